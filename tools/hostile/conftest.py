"""What the hostile-local-user scenarios share: two throw-away users known only inside this
run's private mount namespace (one plays the attacker, one the person attacked), logind's
records of their desktop sessions under a private /run, X displays they own, and the plugin
under the agent simulator, with the tray archive beside it where a scenario needs a tray.

run.sh enters the namespaces (mount, PID, network) before pytest starts: every mount and
process made here ends with the run.
"""

import base64
import gzip
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
TOOLS = HERE.parent
sys.path.insert(0, str(TOOLS / "check"))

from plugin_session import PluginSession, wait_until  # noqa: E402  (the path is set above)

SYSTEM_PYTHON = "/usr/bin/python3"
SAMPLE_CONFIGURATION = TOOLS / "screenshots" / "sample_configuration.json"
X11_FOLDER = "/tmp/.X11-unix"


def _mount(*arguments):
    subprocess.run(["mount", *arguments], check=True)


def _free_id(taken):
    """A uid and gid that no account, group or process of the machine has."""
    candidate = 4300
    while True:
        try:
            import grp
            import pwd
            pwd.getpwuid(candidate)
        except KeyError:
            try:
                grp.getgrgid(candidate)
            except KeyError:
                if candidate not in taken and subprocess.run(
                        ["pgrep", "-u", str(candidate)], capture_output=True).returncode != 0:
                    return candidate
        candidate += 1


# One tray request on the trays' UDP port, as the user running it: prints the plugin's answer
# decoded, or null without one.
_POLL = r"""
import gzip, json, socket, sys
kind, name, events, timeout = sys.argv[1:5]
with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as tray:
    tray.settimeout(float(timeout))
    tray.sendto(f"/{kind}/{name}\n{events}".encode(), ("127.0.0.1", 49151))
    try:
        print(json.dumps(json.loads(gzip.decompress(tray.recv(65536)))))
    except (OSError, ValueError, EOFError):
        print("null")
"""


class LocalUser:
    """An unprivileged local user: its own uid, gid and home folder, no other groups."""

    def __init__(self, name, uid, home):
        self.name = name
        self.uid = uid
        self.gid = uid
        self.home = home

    def environment(self, extra=None):
        environment = {"HOME": str(self.home), "USER": self.name, "LOGNAME": self.name,
                       "PATH": "/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8"}
        environment.update(extra or {})
        return environment

    def _as_user(self, keywords):
        keywords.setdefault("cwd", str(self.home))
        keywords["env"] = self.environment(keywords.pop("env", None))
        return dict(user=self.uid, group=self.gid, extra_groups=[], **keywords)

    def run(self, argv, timeout=30, **keywords):
        keywords.setdefault("capture_output", True)
        keywords.setdefault("text", True)
        return subprocess.run([str(a) for a in argv], timeout=timeout,
                              **self._as_user(keywords))

    def spawn(self, argv, **keywords):
        return subprocess.Popen([str(a) for a in argv], **self._as_user(keywords))

    def python(self, code, *arguments, **keywords):
        return self.run([SYSTEM_PYTHON, "-c", code, *arguments], **keywords)

    def spawn_python(self, code, *arguments, **keywords):
        return self.spawn([SYSTEM_PYTHON, "-c", code, *arguments], **keywords)

    def poll(self, name=None, events=(), kind="eventList", timeout=2.0, raw_events=None):
        """The plugin's answer to a tray request sent from a socket of this user's, naming
        `name` (this user unless given); `raw_events` is sent verbatim instead of `events`."""
        events_text = raw_events if raw_events is not None else json.dumps(list(events))
        done = self.python(_POLL, kind, name or self.name, events_text, str(timeout),
                           timeout=timeout + 30)
        return json.loads(done.stdout) if done.returncode == 0 and done.stdout.strip() else None

    @property
    def tray_log(self):
        """Where this user's tray writes its log."""
        return self.home / ".local" / "state" / "tellora" / "platform_tellora_tray.log"

    def end_processes(self):
        subprocess.run(["pkill", "-KILL", "-u", str(self.uid)], capture_output=True)


@pytest.fixture(scope="session")
def build_dir():
    build = os.environ.get("TELLORA_BUILD")
    if not build:
        pytest.exit("TELLORA_BUILD is not set: run the suite through tools/hostile/run.sh", 2)
    return Path(build)


@pytest.fixture(scope="session")
def scratch():
    folder = Path(tempfile.mkdtemp(prefix="tellora-hostile."))
    folder.chmod(0o755)  # the users must reach their homes and the installed tray below it
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture(scope="session")
def _private_system(scratch):
    """Private copies of the user database with the two users, and a private /run and /opt."""
    if os.getpid() != 1 and os.getppid() != 1:
        # Not inside run.sh's PID namespace: mounts here would change the machine.
        pytest.exit("run the suite through tools/hostile/run.sh", 2)
    taken = set()
    users = {}
    database = {name: Path(f"/etc/{name}").read_text() for name in ("passwd", "group")}
    for role in ("hostile", "victim"):
        uid = _free_id(taken)
        taken.add(uid)
        name = f"tellora-{role}"
        home = scratch / f"home-{role}"
        home.mkdir()
        os.chown(home, uid, uid)
        home.chmod(0o700)
        database["passwd"] += f"{name}:x:{uid}:{uid}:Tellora {role} user:{home}:/bin/sh\n"
        database["group"] += f"{name}:x:{uid}:\n"
        users[role] = LocalUser(name, uid, home)
    for name, text in database.items():
        copy = scratch / name
        copy.write_text(text)
        copy.chmod(0o644)
        _mount("--bind", str(copy), f"/etc/{name}")
    _mount("-t", "tmpfs", "-o", "mode=755", "tmpfs", "/run")
    _mount("-t", "tmpfs", "-o", "mode=755", "tmpfs", "/opt")
    for folder in ("/run/systemd/sessions", "/run/systemd/users"):
        os.makedirs(folder)
    # X servers' sockets of this run only: a socket a scenario plants must not reach the machine.
    os.makedirs(X11_FOLDER, exist_ok=True)
    _mount("-t", "tmpfs", "-o", "mode=1777", "tmpfs", X11_FOLDER)
    yield users
    for user in users.values():
        user.end_processes()


@pytest.fixture
def hostile(_private_system):
    user = _private_system["hostile"]
    yield user
    user.end_processes()


@pytest.fixture
def victim(_private_system):
    user = _private_system["victim"]
    yield user
    user.end_processes()


class Logind:
    """logind's records of active desktop sessions, as sd-login reads them."""

    def __init__(self):
        self.sessions = {}  # uid -> [session id]

    def record(self, user, session_id="c1", type="x11", display=":0"):
        runtime = Path(f"/run/user/{user.uid}")
        runtime.mkdir(parents=True, exist_ok=True)
        os.chown(runtime, user.uid, user.gid)
        runtime.chmod(0o700)
        lines = ["# This is private data. Do not parse.", f"UID={user.uid}", f"USER={user.name}",
                 "ACTIVE=1", "IS_DISPLAY=1", "STATE=active", "REMOTE=0", f"TYPE={type}",
                 f"ORIGINAL_TYPE={type}", "CLASS=user", f"SCOPE=session-{session_id}.scope",
                 "SEAT=seat0"]
        if display:
            lines.append(f"DISPLAY={display}")
        Path(f"/run/systemd/sessions/{session_id}").write_text("\n".join(lines) + "\n")
        ids = self.sessions.setdefault(user.uid, [])
        if session_id not in ids:
            ids.append(session_id)
        Path(f"/run/systemd/users/{user.uid}").write_text(
            "# This is private data. Do not parse.\n"
            f"NAME={user.name}\nSTATE=active\nRUNTIME={runtime}\n"
            f"SESSIONS={' '.join(ids)}\nDISPLAY={ids[0]}\n")
        return session_id

    def forget_all(self):
        for folder in ("/run/systemd/sessions", "/run/systemd/users"):
            for entry in Path(folder).iterdir():
                entry.unlink()
        self.sessions.clear()


@pytest.fixture
def logind(_private_system):
    records = Logind()
    yield records
    records.forget_all()


@pytest.fixture
def x_display(_private_system):
    """Starts an X server owned by a user and gives its display name (":N")."""
    started = []

    def start(user):
        for _ in range(50):
            number = random.randint(300, 899)
            if not Path(f"/tmp/.X{number}-lock").exists() and \
                    not Path(f"/tmp/.X11-unix/X{number}").exists():
                break
        server = user.spawn(["Xvfb", f":{number}", "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        started.append((server, number))
        if not wait_until(lambda: Path(f"/tmp/.X11-unix/X{number}").exists(), 20):
            raise RuntimeError(f"Xvfb :{number} did not start")
        return f":{number}"

    yield start
    for server, number in started:
        server.kill()
        server.wait()
        for leftover in (f"/tmp/.X{number}-lock", f"/tmp/.X11-unix/X{number}"):
            Path(leftover).unlink(missing_ok=True)


def programs_running(executable):
    """(pid, uid) of every process of this run that executes `executable`."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if os.readlink(entry / "exe") == str(executable):
                found.append((int(entry.name), entry.stat().st_uid))
        except OSError:
            continue  # ended meanwhile, or a kernel thread
    return found


def status_field(pid, name):
    """A field of /proc/PID/status as its text ("0022", "1234 kB"), or None."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split(":", 1)[1].strip()
    return None


def environment_of(pid):
    """A process's environment as a dict."""
    text = Path(f"/proc/{pid}/environ").read_bytes().decode(errors="replace")
    return dict(item.split("=", 1) for item in text.split("\0") if "=" in item)


def _tray_configuration_source():
    return base64.b64encode(gzip.compress(SAMPLE_CONFIGURATION.read_bytes())).decode()


@pytest.fixture
def plugin_session(build_dir, scratch, _private_system):
    """Starts the plugin under the agent simulator in a fresh working folder.

    plugin_session(tray=False, config_edit=None, **PluginSession keywords) -> PluginSession.
    With tray=True the tray archive lies beside the plugin and the tray is installed into the
    session's `tray_contents` folder (its program: `tray_exe`). config_edit(dict) edits the
    plugin configuration before the start.
    """
    sessions = []
    agent_sim = build_dir / "bin" / "tellora-agent-sim"

    def start(tray=False, config_edit=None, umask=None, **keywords):
        work = Path(tempfile.mkdtemp(prefix="agent.", dir=scratch))
        work.chmod(0o755)
        subprocess.run([agent_sim, "--work-dir", work, "--prepare-only"], check=True,
                       capture_output=True)
        config_path = work / "tellora_plugin_cfg.json"
        config = json.loads(config_path.read_text())
        tray_contents = work / "tray" / "Contents"
        if tray:
            shutil.copy(build_dir / "tellora-tray.zip", work / "plugin" / "bin")
            config["telloraTray"]["MacOSDstPath"] = str(tray_contents)
            config["telloraTray"]["configSource"] = _tray_configuration_source()
        if config_edit:
            config_edit(config)
        config_path.write_text(json.dumps(config, indent=2))
        session = PluginSession(str(agent_sim), work, config=config_path, **keywords)
        session.tray_contents = tray_contents
        session.tray_exe = tray_contents / "MacOS" / "tellora-tray"
        sessions.append(session)
        previous = os.umask(umask) if umask is not None else None
        try:
            session.start()
        finally:
            if previous is not None:
                os.umask(previous)
        return session

    yield start
    for session in sessions:
        session.__exit__(None, None, None)
