#!/usr/bin/python3
"""A stand-in for the desktop portal's global shortcuts on a private bus.

Usage: stand-in-portal.py BUS_ADDRESS [--name-only]

Owns org.freedesktop.portal.Desktop once everything is in place. With
--name-only it offers no portal interface at all, like a portal without the
global shortcuts. The tests drive it through org.vardelin.test.StandIn at
/org/vardelin/StandIn: how to answer each method (at once, never, or only when
told: a dialog left open, a hung backend), which shortcuts a binding reports
as bound, which Activated and Closed signals to send, and what it has received
so far (JSON).
"""

import json
import sys

from gi.repository import Gio, GLib

PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
SESSION = "org.freedesktop.portal.Session"
CONTROL = "org.vardelin.test.StandIn"
CONTROL_PATH = "/org/vardelin/StandIn"
# Answer codes besides the portal's own 0, 1 and 2: NEVER replies to the call
# but holds back the Response, as a dialog the user leaves open; HANG does not
# even reply to the call, as a portal whose backend hangs. Release sends both.
NEVER = -1
HANG = -2

NODE = Gio.DBusNodeInfo.new_for_xml(f"""
<node>
  <interface name="{SHORTCUTS}">
    <method name="CreateSession">
      <arg type="a{{sv}}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{{sv}})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{{sv}}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{{sv}}" name="options"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="{SESSION}">
    <method name="Close"/>
    <signal name="Closed"/>
  </interface>
  <interface name="{CONTROL}">
    <method name="Answer">
      <arg type="s" name="method" direction="in"/>
      <arg type="i" name="code" direction="in"/>
    </method>
    <method name="BindOnly">
      <arg type="b" name="listed" direction="in"/>
      <arg type="as" name="shortcut_ids" direction="in"/>
    </method>
    <method name="Release">
      <arg type="i" name="code" direction="in"/>
    </method>
    <method name="Activate">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="shortcut_id" direction="in"/>
    </method>
    <method name="CloseSession">
      <arg type="o" name="session_handle" direction="in"/>
    </method>
    <method name="Received">
      <arg type="s" name="json" direction="out"/>
    </method>
  </interface>
</node>""")


def sender_part(sender):
    return sender.lstrip(":").replace(".", "_")


class StandIn:
    def __init__(self, connection):
        self.connection = connection
        # Response code per method; NEVER leaves the request open.
        self.answers = {"CreateSession": 0, "BindShortcuts": 0}
        self.received = {"create_session": [], "bind": [], "close": []}
        self.sessions = {}  # path -> (owner, registration id)
        # Which ids a binding reports as bound: None for all it was given; and
        # whether the Response lists them at all.
        self.bind_only = None
        self.listed = True
        # Requests held back, oldest first: each sends its Response when released.
        self.held = []

    def portal_call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "CreateSession":
            (options,) = parameters.unpack()
            self.received["create_session"].append(options)
            session = f"{PORTAL_PATH}/session/{sender_part(sender)}/{options['session_handle_token']}"

            def results(code):
                if code != 0:
                    return {}
                self.open_session(session, sender)
                return {"session_handle": GLib.Variant("s", session)}
            self.answer(sender, options, method, results, invocation)
        elif method == "BindShortcuts":
            session, shortcuts, parent_window, options = parameters.unpack()
            self.received["bind"].append({
                "session_handle": session,
                "shortcuts": [[id_, properties] for id_, properties in shortcuts],
                "parent_window": parent_window,
                "options": options,
            })
            bound = [(id_, {"description": GLib.Variant("s", properties["description"]),
                            "trigger_description": GLib.Variant("s", id_)})
                     for id_, properties in shortcuts
                     if self.bind_only is None or id_ in self.bind_only]
            listed = self.listed

            def results(code):
                if code != 0 or not listed:
                    return {}
                return {"shortcuts": GLib.Variant("a(sa{sv})", bound)}
            self.answer(sender, options, method, results, invocation)

    def answer(self, sender, options, method, results, invocation):
        request = f"{PORTAL_PATH}/request/{sender_part(sender)}/{options['handle_token']}"
        code = self.answers[method]

        def respond(code):
            self.connection.emit_signal(sender, request, "org.freedesktop.portal.Request",
                                        "Response", GLib.Variant("(ua{sv})", (code, results(code))))

        def reply():
            invocation.return_value(GLib.Variant("(o)", (request,)))

        if code == HANG:
            self.held.append(lambda code: (reply(), respond(code)))
            return
        if code == NEVER:
            self.held.append(respond)
        else:
            # Before the reply, as a portal on a busy bus may: only a client
            # that listened before calling hears it.
            respond(code)
        reply()

    def open_session(self, path, owner):
        registration = self.connection.register_object(
            path, NODE.lookup_interface(SESSION), self.session_call, None, None)
        self.sessions[path] = (owner, registration)

    def session_call(self, connection, sender, path, interface, method, parameters, invocation):
        self.received["close"].append(path)
        self.connection.unregister_object(self.sessions.pop(path)[1])
        invocation.return_value(None)

    def portal_property(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 1)

    def control_call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "Answer":
            name, code = parameters.unpack()
            self.answers[name] = code
        elif method == "BindOnly":
            self.listed, ids = parameters.unpack()
            self.bind_only = set(ids)
        elif method == "Release":
            (code,) = parameters.unpack()
            held, self.held = self.held, []
            for release in held:
                release(code)
        elif method == "Activate":
            session, shortcut_id = parameters.unpack()
            # To everyone, as the portal does: clients tell their sessions apart.
            self.connection.emit_signal(None, PORTAL_PATH, SHORTCUTS, "Activated",
                                        GLib.Variant("(osta{sv})", (session, shortcut_id, 0, {})))
        elif method == "CloseSession":
            (session,) = parameters.unpack()
            owner = self.sessions[session][0] if session in self.sessions else None
            self.connection.emit_signal(owner, session, SESSION, "Closed", None)
        elif method == "Received":
            invocation.return_value(GLib.Variant("(s)", (json.dumps(self.received),)))
            return
        invocation.return_value(None)


def main():
    address = sys.argv[1]
    name_only = "--name-only" in sys.argv[2:]
    connection = Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    stand_in = StandIn(connection)
    connection.register_object(CONTROL_PATH, NODE.lookup_interface(CONTROL),
                               stand_in.control_call, None, None)
    if not name_only:
        connection.register_object(PORTAL_PATH, NODE.lookup_interface(SHORTCUTS),
                                   stand_in.portal_call, stand_in.portal_property, None)
    # Last, so the tests see the name only once everything answers.
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "RequestName", GLib.Variant("(su)", (PORTAL_NAME, 4)),
                         None, Gio.DBusCallFlags.NONE, -1, None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
