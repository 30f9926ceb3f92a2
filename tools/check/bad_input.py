#!/usr/bin/env python3
"""Bad input at the plugin's edges, as tables: each row an input and the reaction it must get.

    bad_input.py AGENT_SIM

  agent requests   raw bytes on the agent-to-plugin socket -> status, body, log entry
  tray datagrams   one datagram on UDP port 49151 -> a reply or none, log entry
  configurations   the plugin's configuration file at start -> exit status, log entry

Afterwards the plugin must still serve: a good message is queued and a tray gets it. Prints
one line per row; exits 1 when any row failed.
"""

import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from plugin_session import (TRAY_PORT, USER, PluginSession,  # noqa: E402
                            reply_event, wait_until)


def http(path, body=b"", head=b""):
    return (b"POST " + path + b" HTTP/1.1\r\nHost: \r\n" + head +
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def text(value):
    return json.dumps(value).encode()


# (name, bytes, status, start of the body, log entry)
AGENT_REQUESTS = [
    ("not HTTP", b"\x01\x02 nonsense\r\n\r\n", 500, b"ErrEventLogMsgListener bad method",
     "request failed with error ErrEventLogMsgListener bad method"),
    ("length not a number", b"POST /sendMessage HTTP/1.1\r\nContent-Length: x\r\n\r\n", 500,
     b"ErrEventLogMsgListener bad Content-Length", "ErrEventLogMsgListener bad Content-Length"),
    ("body shorter than its length",
     b"POST /sendMessage HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", 500,
     b"ErrEventLogMsgListener partial message", "ErrEventLogMsgListener partial message"),
    ("a length of 100 TB, 3 bytes sent",
     b"POST /sendMessage HTTP/1.1\r\nContent-Length: 99999999999999\r\n\r\nabc", 500,
     b"ErrEventLogMsgListener partial message", "ErrEventLogMsgListener partial message"),
    ("broken chunking",
     b"POST /sendMessage HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
     500, b"ErrEventLogMsgListener bad chunk", "ErrEventLogMsgListener bad chunk"),
    ("unknown path", http(b"/nowhere"), 404, b"ErrInvalidPluginPath",
     "route is nill error ErrInvalidPluginPath"),
    ("message without a body", http(b"/sendMessage"), 500, b"malformed JSON",
     "failed to Unmarshal"),
    ("message that is not JSON", http(b"/sendMessage", b'{"title":'), 500, b"malformed JSON",
     "failed to Unmarshal"),
    ("message with text after it",
     http(b"/sendMessage", b'{"messageID": "x", "message": "hi"} trailing garbage'), 500,
     b"malformed JSON", "failed to Unmarshal"),
    ("message that is an array", http(b"/sendMessage", b"[]"), 500,
     b"cannot decode array into value of type record", "failed to Unmarshal"),
    ("message with a wrong type", http(b"/sendMessage", text({"requiresReply": "yes"})), 500,
     b"cannot decode string into field requiresReply", "failed to Unmarshal"),
    ("message with a bad date",
     http(b"/sendMessage", text({"messageID": "x", "expirationDate": "2026-13-01T00:00:00Z"})),
     500, b"cannot decode string into field expirationDate", "failed to Unmarshal"),
    ("deleting a message that does not exist",
     http(b"/sendMessage", text({"icon": "_DELETE_", "messageID": "nope"})), 200, b"SENT", None),
]

# (name, datagram, answered, log entry). Datagrams come from this process's user, or from
# nobody (uid 65534) where the name says so; those rows need root and are skipped without.
OTHER = "daemon" if USER != "daemon" else "bin"
NOBODY = 65534
DATAGRAMS = [
    ("empty", b"", False, None),
    ("no line feed", f"/eventList/{USER}".encode(), False, None),
    ("command in other letter case", f"/EventList/{USER}\n[]".encode(), False, None),
    ("unknown command", f"/eventsList/{USER}\n[]".encode(), False, None),
    ("user name not UTF-8", b"/eventList/\xff\xfe\n[]", False, None),
    ("body not an array", f"/eventList/{USER}\n{{}}".encode(), False, None),
    ("body nested 5000 deep", f"/eventList/{USER}\n".encode() + b"[" * 5000, False, None),
    ("keys that differ in letter case only",
     f"/eventList/{USER}\n".encode() + b'[{"NAME":"Ticket","name":"MessageRC"}]', False, None),
    ("a key given twice",
     f"/eventList/{USER}\n".encode() + b'[{"Name":"Ticket","Name":"MessageRC"}]', False, None),
    ("the largest datagram, all garbage", b"\xff" * 65507, False, None),
    ("nobody naming an account that does not exist", b"/eventList/no-such-account-here\n[]",
     False, "SenderCheck"),
    ("nobody naming another user", f"/eventList/{OTHER}\n[]".encode(), False, "SenderCheck"),
    ("another user's reply code",
     f"/eventList/{USER}\n".encode() + text([reply_event("m1", "Yes", OTHER)]), True,
     f'dropped a MessageRC event for user "{OTHER}"'),
    ("a null body", f"/eventList/{USER}\nnull".encode(), True, None),
    ("dequeue", f"/events/{USER}\n[]".encode(), True, None),
]

GOOD_CONFIG = {"pluginPath": {"shutdown": "/shutdown", "refreshConfig": "/refreshConfig",
                              "sendMessage": "/sendMessage",
                              "closeNotification": "/closeNotification"}}
# (name, file content or None for no file, exit status, log entry)
CONFIGURATIONS = [
    ("no file", None, 1, "ConfigLoadFailed"),
    ("empty file", b"", 1, "ReadingConfigFailed"),
    ("not JSON", b"{pluginPath:", 1, "ReadingConfigFailed"),
    ("an array", b"[1, 2]", 1, "ReadingConfigFailed"),
    ("a field of the wrong type", text({"scheduler": {"enable": "yes"}}), 1,
     "ReadingConfigFailed"),
    ("invalid UTF-8", b'{"logLevel": "\xff"}', 1, "ReadingConfigFailed"),
    # Read, then the start goes on: it ends at the missing logger socket.
    ("a good file followed by more", text(GOOD_CONFIG) + b" {} trailing", 0, "AppInitFailed"),
]


class Table:
    def __init__(self, name):
        self.name = name
        self.failed = 0

    def row(self, ok, what, detail=""):
        print(f"{'ok    ' if ok else 'FAILED'} {self.name}: {what}{'' if ok else ' - ' + detail}",
              flush=True)
        self.failed += 0 if ok else 1


def agent_requests(session):
    table = Table("agent request")
    for name, data, status, body, entry in AGENT_REQUESTS:
        before = session.log_text()
        answer = session.raw(data)
        logged = entry is None or wait_until(lambda: entry in session.log_text()[len(before):], 3)
        ok = answer is not None and answer[0] == status and answer[1].startswith(body) and logged
        table.row(ok, name, f"answer {answer!r}, log entry {entry!r} found: {logged}")
    return table.failed


SEND_ONE = """
import socket, sys
tray = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
tray.settimeout(1.0)
tray.sendto(sys.stdin.buffer.read(), ("127.0.0.1", %d))
try:
    tray.recv(65536)
    print("answered")
except socket.timeout:
    print("no reply")
""" % TRAY_PORT


def send_datagram(datagram, uid=None):
    """Whether the plugin answered `datagram`, sent by this process's user or by `uid`."""
    extra = {"user": uid, "group": uid, "extra_groups": []} if uid is not None else {}
    # The system's interpreter: one below root's home would be out of the other user's reach.
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    run = subprocess.run([python, "-c", SEND_ONE], input=datagram, capture_output=True,
                         timeout=30, **extra)
    return run.stdout.strip() == b"answered"


def datagrams(session):
    table = Table("datagram")
    for name, datagram, answered, entry in DATAGRAMS:
        uid = None
        if name.startswith("nobody"):
            if os.geteuid() != 0:
                print(f"skipped datagram: {name} (sending as another user needs root)")
                continue
            uid = NOBODY
        before = session.log_text()
        got = send_datagram(datagram, uid)
        logged = entry is None or wait_until(lambda: entry in session.log_text()[len(before):], 3)
        table.row(got == answered and logged, name,
                  f"answered: {got}, log entry {entry!r} found: {logged}")
    return table.failed


def configurations(plugin, scratch):
    table = Table("configuration")
    for number, (name, content, status, entry) in enumerate(CONFIGURATIONS):
        folder = Path(scratch) / f"config-{number}"
        folder.mkdir()
        config = folder / "tellora_plugin_cfg.json"
        if content is not None:
            config.write_bytes(content)
        log = folder / "plugin.log"
        run = subprocess.run([plugin, str(config), str(log), str(folder / "a2p.sock"),
                              str(folder / "p2a.sock"), str(folder / "logger.sock")],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        written = log.read_text(errors="replace") if log.exists() else ""
        table.row(run.returncode == status and entry in written, name,
                  f"exit status {run.returncode}, log entry {entry!r} found: {entry in written}")
    return table.failed


def main():
    agent_sim = sys.argv[1]
    plugin = str(Path(agent_sim).resolve().parent / "tellora-plugin")
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        with PluginSession(agent_sim, Path(scratch) / "agent") as session:
            failed += agent_requests(session)
            failed += datagrams(session)
            still = Table("afterwards")
            still.row(session.send_message("good") == (200, b"SENT"), "a good message is queued")
            answer = session.poll()
            ids = {(e.get("Parameters") or {}).get("id") for e in (answer or {}).get("Events") or []}
            still.row("good" in ids, "a tray gets it")
            still.row(session.stop() == 0, "the plugin ends normally on shutdown")
            failed += still.failed
        failed += configurations(plugin, scratch)
    print(f"bad input: {failed} rows failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
