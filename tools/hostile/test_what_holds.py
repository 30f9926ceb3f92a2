"""What already held against a local user, kept proven: the trays' channel answers a request
only from a socket of the user it names, and a desktop session is only ever given displays its
own user owns.
"""

import subprocess

from conftest import environment_of, programs_running, wait_until


def test_another_users_name_gets_neither_their_messages_nor_their_answers(
        plugin_session, hostile, victim):
    plugin = plugin_session()
    assert plugin.send_message("held-1", requires_reply=True, options=["Yes", "No"])[0] == 200

    # Polling in the victim's name from the hostile user's socket gets no answer at all, so
    # nothing of the victim's (the message flagged new for them, their name) leaks.
    assert hostile.poll(name=victim.name) is None
    # An answer in the victim's name from the hostile user's socket is not taken either.
    forged = {"Name": "MessageRC", "Date": 0, "IsNew": False, "Replies": None,
              "Parameters": {"MessageId": "held-1", "RC": "Yes", "UserName": victim.name}}
    hostile.poll(events=[forged])
    hostile.poll(name=victim.name, events=[forged])

    # The victim's own poll still finds the message new, and the agent heard no answer.
    answer = victim.poll()
    assert answer is not None, "the victim's own poll got no answer"
    new = [e for e in answer.get("Events") or [] if e.get("IsNew")]
    assert [e["Parameters"].get("id") for e in new] == ["held-1"]
    assert plugin.reply_of("held-1", user=victim.name) is None
    assert "MessageRC" not in "".join(plugin.output)


def _listening_socket(user, path):
    """A Unix socket of `user` at `path` that accepts and never answers, as a compositor that
    has not yet replied: a client connected to it waits, so its environment can be read."""
    code = (
        "import socket, sys, time\n"
        "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
        "s.bind(sys.argv[1]); s.listen(8)\n"
        "print('ready', flush=True)\n"
        "held = []\n"
        "while True: held.append(s.accept()[0])\n")
    server = user.spawn_python(code, path, stdout=subprocess.PIPE, text=True)
    assert server.stdout.readline().strip() == "ready"
    return server


def test_a_planted_x_server_is_not_given_to_another_users_wayland_session(
        plugin_session, logind, hostile, victim):
    # The victim sits at a Wayland session; the hostile user runs an X server socket of
    # their own, the only one there is, in the X socket folder.
    _listening_socket(victim, f"/run/user/{victim.uid}/wayland-0")
    logind.record(victim, session_id="w1", type="wayland", display=None)
    _listening_socket(hostile, "/tmp/.X11-unix/X0")

    plugin = plugin_session(tray=True)
    assert wait_until(lambda: programs_running(plugin.tray_exe), 60), "no tray was started"
    pid, _ = programs_running(plugin.tray_exe)[0]
    # Right at its exec a process that gave up root still shows as root's: let it settle.
    assert wait_until(lambda: (pid, victim.uid) in programs_running(plugin.tray_exe), 10)
    environment = environment_of(pid)
    assert environment["WAYLAND_DISPLAY"] == "wayland-0"
    assert "DISPLAY" not in environment, "the hostile user's X server was given to the victim"
    assert environment["QT_QPA_PLATFORM"] == "wayland"
