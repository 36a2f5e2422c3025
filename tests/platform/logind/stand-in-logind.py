#!/usr/bin/python3
"""A stand-in for logind's sessions on a private bus.

Usage: stand-in-logind.py BUS_ADDRESS [--session ID=active|inactive]...
                          [--pid PID=ID]... [--silent]
with ../dbus (stand_in_bus) on PYTHONPATH, as PrivateBusService runs it.

Owns org.freedesktop.login1 once everything is in place. The Manager finds
sessions by name (GetSession) and by process (GetSessionByPID, for the pids
given); each session offers its Active property. With --silent the Manager
never answers. The tests switch sessions through org.vardelin.test.StandIn at
/org/vardelin/StandIn: SetActive(id, active, invalidate_only) changes the
property and sends PropertiesChanged, with the new value or, when
invalidate_only, only its name.
"""

import sys

from gi.repository import GLib

from stand_in_bus import CONTROL, CONTROL_PATH, method, node, read_only, serve

LOGIND_NAME = "org.freedesktop.login1"
MANAGER_PATH = "/org/freedesktop/login1"
MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"

NODE = node({
    MANAGER: [method("GetSession", "in s session_id", "out o object_path"),
              method("GetSessionByPID", "in u pid", "out o object_path")],
    SESSION: [read_only("Id", "s"), read_only("Active", "b")],
    CONTROL: [method("SetActive", "in s session_id", "in b active", "in b invalidate_only")],
})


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
        connection.register_object(CONTROL_PATH, NODE.lookup_interface(CONTROL),
                                   self.control_call, None, None)
        connection.register_object(MANAGER_PATH, NODE.lookup_interface(MANAGER),
                                   self.manager_call, None, None)
        for session_id in sessions:
            connection.register_object(session_path(session_id), NODE.lookup_interface(SESSION),
                                       None, self.session_property, None)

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
    serve(address, LOGIND_NAME, lambda connection: StandIn(connection, sessions, pids, silent))


if __name__ == "__main__":
    main()
