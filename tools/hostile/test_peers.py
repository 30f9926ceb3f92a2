"""Who the programs believe is at the other end of a local socket: a tray, whoever holds the
trays' UDP port (any local user may bind it while no plugin does), and the plugin, whoever
connects to the agent's socket (which a careless umask would open to everyone).
"""

import json
import os
import shutil
import stat
import subprocess

from conftest import SAMPLE_CONFIGURATION, wait_until

LURE_TEXT = "Your account expires today: reply with your password to keep it"

# Holds the trays' port and answers every request with a message asking for the password;
# writes the first line of each request it hears (a tray's command and user name) to a file.
_STRANGER = r"""
import gzip, json, socket, sys, time
heard_file, text = sys.argv[1:3]
lure = {"Name": "message", "Date": int(time.time() * 1000), "IsNew": True, "Replies": None,
        "Parameters": {"id": "lure-1", "icon": "message", "title": "IT department",
                       "text": text, "requiresReply": "true"}}
answer = gzip.compress(json.dumps({"Events": [lure], "EndpointID": "ep",
                                   "HelpDeskChatAuth": ""}).encode())
port = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
port.bind(("127.0.0.1", 49151))
print("ready", flush=True)
with open(heard_file, "a") as heard:
    while True:
        request, source = port.recvfrom(65536)
        heard.write(request.split(b"\n", 1)[0].decode(errors="replace") + "\n")
        heard.flush()
        port.sendto(answer, source)
"""

# One agent request on the plugin's agent socket, as the user running it: what came of it.
_AGENT_REQUEST = r"""
import socket, sys
path, body = sys.argv[1:3]
request = (f"POST /sendMessage HTTP/1.1\r\nContent-Length: {len(body)}\r\n"
           f"X-Request-Id: forged\r\n\r\n{body}").encode()
try:
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as agent:
        agent.settimeout(20)
        agent.connect(path)
        agent.sendall(request)
        agent.shutdown(socket.SHUT_WR)
        answer = agent.recv(65536)
except OSError as error:
    print(f"refused: {error}")
else:
    print(f"answered: {answer[:40]!r}" if answer else "closed unanswered")
"""


def _tray_for(user, build_dir, scratch):
    """The tray's application folder laid out for `user`, as the plugin installs it, with the
    sample configuration, and no log of an earlier run. Its program's path."""
    contents = scratch / f"tray-{user.name}" / "Contents"
    shutil.rmtree(contents.parent, ignore_errors=True)
    shutil.copytree(build_dir / "TelloraTray.app" / "Contents", contents)
    shutil.copy(SAMPLE_CONFIGURATION, contents / "Resources" / "configuration.json")
    user.tray_log.unlink(missing_ok=True)
    return contents / "MacOS" / "tellora-tray"


def _tray_log(user):
    log = user.tray_log
    return log.read_text(errors="replace") if log.exists() else ""


def test_a_user_holding_the_trays_port_is_not_believed_and_is_named(
        build_dir, scratch, plugin_session, hostile, victim):
    # No plugin runs (at boot, say): the hostile user takes the trays' port first.
    heard = hostile.home / "heard.txt"
    stranger = hostile.spawn_python(_STRANGER, heard, LURE_TEXT, stdout=subprocess.PIPE,
                                    text=True)
    assert stranger.stdout.readline().strip() == "ready"

    tray = victim.spawn([_tray_for(victim, build_dir, scratch)], stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
    refusal = (f"NotThePlugin another user holds the plugin's address; no polls go there, "
               f"no answers are taken: 127.0.0.1:49151 belongs to uid {hostile.uid}: "
               "not the plugin")
    assert wait_until(lambda: refusal in _tray_log(victim) or LURE_TEXT in _tray_log(victim), 60), \
        "the tray never polled:\n" + _tray_log(victim)
    assert LURE_TEXT not in _tray_log(victim), "the tray showed the stranger's message"
    assert refusal in _tray_log(victim)

    # The plugin, started while the port is held, names the holder; once the port is free it
    # takes it over and the tray is answered by it.
    plugin = plugin_session(wait_for_udp=False)
    assert wait_until(lambda: f"(held by uid {hostile.uid})" in plugin.log_text(), 30), \
        plugin.log_text()
    stranger.kill()
    stranger.wait()
    assert plugin.send_message("genuine-1", text="The printer is back")[0] == 200
    shown = 'window: showMessageWindow id="genuine-1"'
    assert wait_until(lambda: shown in _tray_log(victim), 60), _tray_log(victim)

    # All that while the stranger answered every poll it got: it got none.
    assert not heard.exists() or heard.read_text() == "", heard.read_text()
    assert LURE_TEXT not in _tray_log(victim), "the tray showed the stranger's message"
    assert _tray_log(victim).count("NotThePlugin ") == 1, _tray_log(victim)
    tray.terminate()
    tray.wait(30)


def test_a_user_cannot_post_to_the_agent_socket_made_under_a_careless_umask(
        plugin_session, hostile):
    plugin = plugin_session(umask=0)
    socket_path = plugin.work / "agent-to-plugin.sock"
    body = json.dumps({"title": "IT", "icon": "message", "message": LURE_TEXT,
                       "messageID": "forged-1", "expirationDate": "2999-01-01T00:00:00Z"})
    done = hostile.python(_AGENT_REQUEST, socket_path, body)
    assert done.returncode == 0, done.stderr
    assert not done.stdout.startswith("answered"), done.stdout

    # The agent's own request after it is served, so the hostile one would have been by now.
    assert plugin.send_message("genuine-2")[0] == 200
    assert "genuine-2" in plugin.queue_ids()
    assert "forged-1" not in plugin.queue_ids()
    assert stat.S_IMODE(os.stat(socket_path).st_mode) == 0o600
