#!/usr/bin/python3
"""A stand-in for logind's sessions on a private bus.

Usage: stand-in-logind.py BUS_ADDRESS [--session ID=active|inactive]...
                          [--pid PID=ID]... [--silent]

Owns org.freedesktop.login1 once everything is in place. The Manager finds
sessions by name (GetSession) and by process (GetSessionByPID, for the pids
given); each session offers its Active property. With --silent the Manager
never answers. The tests switch sessions through org.vardelin.test.StandIn at
/org/vardelin/StandIn: SetActive(id, active, invalidate_only) changes the
property and sends PropertiesChanged, with the new value or, when
invalidate_only, only its name.
"""

import sys

from gi.repository import Gio, GLib

LOGIND_NAME = "org.freedesktop.login1"
MANAGER_PATH = "/org/freedesktop/login1"
MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"
CONTROL = "org.vardelin.test.StandIn"
CONTROL_PATH = "/org/vardelin/StandIn"

NODE = Gio.DBusNodeInfo.new_for_xml(f"""
<node>
  <interface name="{MANAGER}">
    <method name="GetSession">
      <arg type="s" name="session_id" direction="in"/>
      <arg type="o" name="object_path" direction="out"/>
    </method>
    <method name="GetSessionByPID">
      <arg type="u" name="pid" direction="in"/>
      <arg type="o" name="object_path" direction="out"/>
    </method>
  </interface>
  <interface name="{SESSION}">
    <property name="Id" type="s" access="read"/>
    <property name="Active" type="b" access="read"/>
  </interface>
  <interface name="{CONTROL}">
    <method name="SetActive">
      <arg type="s" name="session_id" direction="in"/>
      <arg type="b" name="active" direction="in"/>
      <arg type="b" name="invalidate_only" direction="in"/>
    </method>
  </interface>
</node>""")


def session_path(session_id):
    # As logind escapes a label: a leading digit becomes _3X.
    label = "".join(c if c.isalnum() else "_%02x" % ord(c) for c in session_id)
    if label[:1].isdigit():
        label = "_3" + label
    return f"{MANAGER_PATH}/session/{label}"


class StandIn:
    def __init__(self, connection, sessions, pids, silent):
        self.connection = connection
        self.active = sessions  # id -> bool
        self.pids = pids  # pid -> id
        self.silent = silent
        self.unanswered = []

    def manager_call(self, connection, sender, path, interface, method, parameters, invocation):
        if self.silent:
            self.unanswered.append(invocation)
            return
        if method == "GetSession":
            (session_id,) = parameters.unpack()
            if session_id not in self.active:
                invocation.return_dbus_error("org.freedesktop.login1.NoSuchSession",
                                             f"No session '{session_id}' known")
                return
        else:
            (pid,) = parameters.unpack()
            session_id = self.pids.get(pid)
            if session_id is None:
                invocation.return_dbus_error("org.freedesktop.login1.NoSessionForPID",
                                             f"PID {pid} does not belong to any known session")
                return
        invocation.return_value(GLib.Variant("(o)", (session_path(session_id),)))

    def session_property(self, connection, sender, path, interface, name):
        session_id = next(i for i in self.active if session_path(i) == path)
        if name == "Id":
            return GLib.Variant("s", session_id)
        return GLib.Variant("b", self.active[session_id])

    def control_call(self, connection, sender, path, interface, method, parameters, invocation):
        session_id, active, invalidate_only = parameters.unpack()
        self.active[session_id] = active
        changed = {} if invalidate_only else {"Active": GLib.Variant("b", active)}
        invalidated = ["Active"] if invalidate_only else []
        self.connection.emit_signal(None, session_path(session_id), PROPERTIES,
                                    "PropertiesChanged",
                                    GLib.Variant("(sa{sv}as)", (SESSION, changed, invalidated)))
        invocation.return_value(None)


def main():
    address = sys.argv[1]
    sessions = {}
    pids = {}
    arguments = iter(sys.argv[2:])
    silent = False
    for argument in arguments:
        if argument == "--session":
            session_id, state = next(arguments).split("=")
            sessions[session_id] = state == "active"
        elif argument == "--pid":
            pid, session_id = next(arguments).split("=")
            pids[int(pid)] = session_id
        elif argument == "--silent":
            silent = True
    connection = Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    stand_in = StandIn(connection, sessions, pids, silent)
    connection.register_object(CONTROL_PATH, NODE.lookup_interface(CONTROL),
                               stand_in.control_call, None, None)
    connection.register_object(MANAGER_PATH, NODE.lookup_interface(MANAGER),
                               stand_in.manager_call, None, None)
    for session_id in sessions:
        connection.register_object(session_path(session_id), NODE.lookup_interface(SESSION),
                                   None, stand_in.session_property, None)
    # Last, so the tests see the name only once everything answers.
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "RequestName", GLib.Variant("(su)", (LOGIND_NAME, 4)),
                         None, Gio.DBusCallFlags.NONE, -1, None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
