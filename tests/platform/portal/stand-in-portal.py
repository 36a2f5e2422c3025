#!/usr/bin/python3
"""A stand-in for the desktop portal's global shortcuts on a private bus.

Usage: stand-in-portal.py BUS_ADDRESS [--name-only | --registry]
with ../dbus (stand_in_bus) on PYTHONPATH, as PrivateBusService runs it.

Owns org.freedesktop.portal.Desktop once everything is in place. With
--name-only it offers no portal interface at all, like a portal without the
global shortcuts. With --registry it also offers the host registry, where a
program names itself before its first portal call, as newer portals do. The
tests drive it through org.vardelin.test.StandIn at
/org/vardelin/StandIn: how to answer each method (at once, never, or only when
told: a dialog left open, a hung backend; the read of the shortcuts'
version too, as "version"), which shortcuts a binding reports
as bound, which Activated and Closed signals to send, and what it has received
so far (JSON).
"""

import json
import sys

from gi.repository import GLib

from stand_in_bus import CONTROL, CONTROL_PATH, method, node, read_only, serve, signal

PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
SESSION = "org.freedesktop.portal.Session"
REGISTRY = "org.freedesktop.host.portal.Registry"
# Answer codes besides the portal's own 0, 1 and 2: NEVER replies to the call
# but holds back the Response, as a dialog the user leaves open; HANG does not
# even reply to the call, as a portal whose backend hangs. Release sends both.
NEVER = -1
HANG = -2
# A BindShortcuts answered 2 that still lists the keys bound, as GNOME 48's
# portal answers after its dialog although the keys are bound and fire.
FAILED_LISTING = -3

NODE = node({
    SHORTCUTS: [
        method("CreateSession", "in a{sv} options", "out o handle"),
        method("BindShortcuts", "in o session_handle", "in a(sa{sv}) shortcuts",
               "in s parent_window", "in a{sv} options", "out o request_handle"),
        signal("Activated", "o session_handle", "s shortcut_id", "t timestamp", "a{sv} options"),
        read_only("version", "u"),
    ],
    SESSION: [method("Close"), signal("Closed")],
    REGISTRY: [method("Register", "in s app_id", "in a{sv} options"), read_only("version", "u")],
    CONTROL: [
        method("Answer", "in s method", "in i code"),
        method("BindOnly", "in b listed", "in as shortcut_ids"),
        method("Release", "in i code"),
        method("Activate", "in o session_handle", "in s shortcut_id"),
        method("CloseSession", "in o session_handle"),
        method("Received", "out s json"),
    ],
})


def sender_part(sender):
    return sender.lstrip(":").replace(".", "_")


class StandIn:
    def __init__(self, connection, name_only, registry):
        self.connection = connection
        # Response code per method; NEVER leaves the request open. Register
        # answers at once unless told HANG.
        self.answers = {"CreateSession": 0, "BindShortcuts": 0, "Register": 0, "version": 0}
        # "calls": every portal method and property read, in the order received.
        self.received = {"create_session": [], "bind": [], "close": [], "register": [],
                         "calls": []}
        # Who has made a portal call: they may no longer register.
        self.callers = set()
        self.sessions = {}  # path -> (owner, registration id)
        # Which ids a binding reports as bound: None for all it was given; and
        # whether the Response lists them at all.
        self.bind_only = None
        self.listed = True
        # Requests held back, oldest first: each sends its Response when released.
        self.held = []
        connection.register_object(CONTROL_PATH, NODE.lookup_interface(CONTROL),
                                   self.control_call, None, None)
        if not name_only:
            # Without a property getter GDBus hands the property reads to
            # portal_call, which may hold them back.
            connection.register_object(PORTAL_PATH, NODE.lookup_interface(SHORTCUTS),
                                       self.portal_call, None, None)
        if registry:
            connection.register_object(PORTAL_PATH, NODE.lookup_interface(REGISTRY),
                                       self.registry_call, self.portal_property, None)

    def registry_call(self, connection, sender, path, interface, method, parameters, invocation):
        app_id, options = parameters.unpack()
        self.received["calls"].append(method)
        self.received["register"].append([app_id, options])
        # As the portal does: a name once per connection, and never after a call.
        if sender in self.callers:
            invocation.return_dbus_error("org.freedesktop.portal.Error.Failed",
                                         "Connection already associated with an application ID")
            return
        self.callers.add(sender)
        if self.answers["Register"] == HANG:
            self.held.append(lambda code: invocation.return_value(None))
        else:
            invocation.return_value(None)

    def portal_call(self, connection, sender, path, interface, method, parameters, invocation):
        if interface == "org.freedesktop.DBus.Properties":
            self.read_property(method, parameters, invocation)
            return
        self.received["calls"].append(method)
        self.callers.add(sender)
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
                if code not in (0, FAILED_LISTING) or not listed:
                    return {}
                return {"shortcuts": GLib.Variant("a(sa{sv})", bound)}
            self.answer(sender, options, method, results, invocation)

    def answer(self, sender, options, method, results, invocation):
        request = f"{PORTAL_PATH}/request/{sender_part(sender)}/{options['handle_token']}"
        code = self.answers[method]

        def respond(code):
            sent = 2 if code == FAILED_LISTING else code
            self.connection.emit_signal(sender, request, "org.freedesktop.portal.Request",
                                        "Response", GLib.Variant("(ua{sv})", (sent, results(code))))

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

    def read_property(self, method, parameters, invocation):
        interface, name = (parameters.unpack() + ("",))[:2]
        self.received["calls"].append(f"{interface}.{name}" if method == "Get" else method)

        def reply(code):
            if method == "Get":
                invocation.return_value(GLib.Variant("(v)", (GLib.Variant("u", 1),)))
            else:
                invocation.return_value(GLib.Variant("(a{sv})", ({"version": GLib.Variant("u", 1)},)))
        if self.answers["version"] == HANG:
            self.held.append(reply)
        else:
            reply(0)

    def portal_property(self, connection, sender, path, interface, name):
        self.received["calls"].append(f"{interface}.{name}")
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
    registry = "--registry" in sys.argv[2:]
    serve(address, PORTAL_NAME, lambda connection: StandIn(connection, name_only, registry))


if __name__ == "__main__":
    main()
