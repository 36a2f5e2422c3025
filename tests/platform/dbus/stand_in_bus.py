"""What every stand-in service on a private bus does the same way.

A stand-in is a Python script that PrivateBusService starts with the bus's
address first; this module, which PrivateBusService puts on PYTHONPATH, joins
it to that bus and serves until the test kills it.
"""

from gi.repository import Gio, GLib

# Where each stand-in takes the tests' orders, besides its service's own
# interfaces.
CONTROL = "org.vardelin.test.StandIn"
CONTROL_PATH = "/org/vardelin/StandIn"

# RequestName's flag: fail rather than wait in line behind another owner.
DO_NOT_QUEUE = 4


def node(interfaces):
    """The introspection data of interfaces, {name: [member, ...]}, each member
    written with method, signal or read_only."""
    xml = "".join(f'<interface name="{name}">{"".join(members)}</interface>'
                  for name, members in interfaces.items())
    return Gio.DBusNodeInfo.new_for_xml(f"<node>{xml}</node>")


def method(name, *arguments):
    """A method; each argument written "in TYPE NAME" or "out TYPE NAME"."""
    return f'<method name="{name}">{_arguments(arguments)}</method>'


def signal(name, *arguments):
    """A signal; each argument written "TYPE NAME"."""
    return f'<signal name="{name}">{_arguments(arguments)}</signal>'


def read_only(name, type_):
    return f'<property name="{name}" type="{type_}" access="read"/>'


def _arguments(arguments):
    xml = ""
    for argument in arguments:
        *direction, type_, name = argument.split()
        direction = f' direction="{direction[0]}"' if direction else ""
        xml += f'<arg type="{type_}" name="{name}"{direction}/>'
    return xml


def serve(address, name, set_up):
    """Connects to the bus at address, has set_up(connection) register the
    stand-in's objects, then owns name and runs until killed.

    The name comes last, so the tests see it only once everything answers.
    """
    connection = Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    # Held here, so the stand-in lives as long as it serves.
    stand_in = set_up(connection)
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "RequestName", GLib.Variant("(su)", (name, DO_NOT_QUEUE)),
                         None, Gio.DBusCallFlags.NONE, -1, None)
    GLib.MainLoop().run()
    del stand_in
