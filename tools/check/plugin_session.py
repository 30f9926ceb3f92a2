"""A plugin started by the agent simulator on a working folder, driven directly: agent requests
on its agent-to-plugin socket, tray requests on its UDP port, and what the system shows of the
process (memory, descriptors). The checks of this folder share it.
"""

import gzip
import json
import os
import pwd
import re
import socket
import subprocess
import threading
import time
from pathlib import Path

TRAY_PORT = 49151
USER = pwd.getpwuid(os.geteuid()).pw_name
O_CLOEXEC = 0o2000000


def rfc3339(seconds_from_now):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() + seconds_from_now))


def message_body(message_id, text="hello", expires_in=3600, requires_reply=False, options=()):
    return json.dumps({"title": "Check", "icon": "message", "message": text,
                       "messageID": message_id, "expirationDate": rfc3339(expires_in),
                       "requiresReply": requires_reply, "replyOptions": list(options)}).encode()


def reply_event(message_id, code, user=USER):
    return {"Name": "MessageRC", "Date": 0, "IsNew": False, "Replies": None,
            "Parameters": {"MessageId": message_id, "RC": code, "UserName": user}}


def wait_until(condition, within, step=0.05):
    deadline = time.monotonic() + within
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return bool(condition())


class PluginSession:
    def __init__(self, agent_sim, work, sim_args=(), config=None, wait_for_udp=True):
        self.agent_sim = agent_sim
        self.wait_for_udp = wait_for_udp
        self.work = Path(work)
        self.sim_args = list(sim_args)
        self.config = config
        self.pid = None
        self.output = []
        self.sim = None

    # --- life ---

    def start(self):
        command = [self.agent_sim, "--work-dir", str(self.work), "--script", "-"] + self.sim_args
        if self.config:
            command += ["--config", str(self.config)]
        self.sim = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True)
        started = threading.Event()

        def read():
            for line in self.sim.stdout:
                self.output.append(line)
                found = re.search(r"plugin started, pid (\d+)", line)
                if found:
                    self.pid = int(found.group(1))
                    started.set()
            started.set()

        threading.Thread(target=read, daemon=True).start()
        if not started.wait(30) or self.pid is None:
            raise RuntimeError("the plugin did not start:\n" + "".join(self.output))
        if not wait_until(lambda: self.request("/closeNotification") is not None, 20):
            raise RuntimeError("the plugin does not answer on its agent socket")
        if self.wait_for_udp and not wait_until(lambda: self.poll(timeout=0.5) is not None, 20):
            raise RuntimeError("the plugin does not answer trays")
        return self

    def stop(self, within=15):
        """Asks the plugin to shut down; its exit status, or None when it did not end."""
        try:
            self.sim.stdin.write(f"shutdown\nwait-exit --within {within}\n")
            self.sim.stdin.close()
        except (BrokenPipeError, ValueError):
            pass
        try:
            self.sim.wait(timeout=within + 30)
        except subprocess.TimeoutExpired:
            self.sim.kill()
        found = re.findall(r"plugin exited with status (-?\d+)", "".join(self.output))
        return int(found[-1]) if found else None

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        if self.sim and self.sim.poll() is None:
            self.stop()
        if self.alive():
            os.kill(self.pid, 9)

    def alive(self):
        if self.pid is None:
            return False
        try:
            state = Path(f"/proc/{self.pid}/stat").read_text().split(")")[-1].split()[0]
        except OSError:
            return False
        return state != "Z"

    # --- files ---

    @property
    def queue_file(self):
        return self.work / "telloraMq.json"

    def queue(self):
        return json.loads(self.queue_file.read_bytes())

    def queue_ids(self):
        state = self.queue()
        current = [m["Event"]["Parameters"].get("id") for m in (state.get("MessageMap") or {}).values()]
        future = [m["Event"]["Parameters"].get("id") for m in (state.get("FutureMessages") or [])]
        return (set(current) | set(future)) - {None}  # control events carry no id

    def reply_of(self, message_id, user=USER):
        for message in (self.queue().get("MessageMap") or {}).values():
            if message["Event"]["Parameters"].get("id") == message_id:
                return (message["Event"].get("Replies") or {}).get(user)
        return None

    def log_text(self):
        return (self.work / "log" / "tellora_plugin.log").read_text(errors="replace")

    def log_count(self, text):
        return self.log_text().count(text)

    # --- the agent's side ---

    def request(self, path, body=b"", request_id="check", timeout=10):
        """(status, body) of one agent request, or None when the plugin gave no answer."""
        head = (f"POST {path} HTTP/1.1\r\nHost: \r\nContent-Length: {len(body)}\r\n"
                f"X-Request-Id: {request_id}\r\n\r\n").encode()
        return self.raw(head + body, timeout)

    def raw(self, data, timeout=10):
        """(status, body) of the plugin's answer to `data` on one connection, or None."""
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
                connection.settimeout(timeout)
                connection.connect(str(self.work / "agent-to-plugin.sock"))
                connection.sendall(data)
                connection.shutdown(socket.SHUT_WR)
                answer = b""
                while chunk := connection.recv(65536):
                    answer += chunk
        except OSError:
            return None
        if not answer.startswith(b"HTTP/1.1 "):
            return None
        head, _, payload = answer.partition(b"\r\n\r\n")
        return int(head.split()[1]), payload

    def send_message(self, message_id, **fields):
        return self.request("/sendMessage", message_body(message_id, **fields), message_id)

    # --- a tray's side ---

    def poll(self, user=USER, events=(), timeout=2.0, kind="eventList"):
        """The plugin's answer to one tray request, decoded; None without one."""
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as tray:
            tray.settimeout(timeout)
            try:
                tray.sendto(f"/{kind}/{user}\n{json.dumps(list(events))}".encode(),
                            ("127.0.0.1", TRAY_PORT))
                return json.loads(gzip.decompress(tray.recv(65536)))
            except (OSError, ValueError, EOFError):
                return None

    # --- the process ---

    def rss_kib(self):
        for line in Path(f"/proc/{self.pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
        return 0

    def descriptors(self):
        return sorted(int(fd) for fd in os.listdir(f"/proc/{self.pid}/fd"))

    def lasting_descriptors(self, samples=20):
        """The descriptors open throughout a short while: those a request in flight opens
        for a moment (a connection to the agent, a library being read) are left out."""
        lasting = set(self.descriptors())
        for _ in range(samples):
            time.sleep(0.05)
            lasting &= set(self.descriptors())
        return sorted(lasting)

    def descriptors_without_cloexec(self):
        """Descriptors above the standard three that a started program would inherit."""
        open_anyway = []
        for fd in self.descriptors():
            if fd < 3:
                continue
            try:
                info = Path(f"/proc/{self.pid}/fdinfo/{fd}").read_text()
            except OSError:
                continue  # closed meanwhile
            flags = int(re.search(r"flags:\s*(\d+)", info).group(1), 8)
            if not flags & O_CLOEXEC:
                open_anyway.append((fd, os.readlink(f"/proc/{self.pid}/fd/{fd}")))
        return open_anyway
