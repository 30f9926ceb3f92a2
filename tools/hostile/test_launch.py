"""A local user against the tray's launch into desktop sessions: stopping the new process before
it runs the tray (the plugin must go on answering the agent), the standing the tray is started
with (not the root service's), and a process of their own at the id where the plugin recorded
another user's tray (that tray must still be started again).
"""

import os
import signal
import subprocess
from pathlib import Path

from conftest import programs_running, status_field, wait_until

# Every process the user may signal, again and again: a new process that has just become the
# user's is stopped before it gets to run its program as often as the race is won.
_STOP_EVERYTHING = r"""
import os, signal
print("stopping", flush=True)
while True:
    try:
        os.kill(-1, signal.SIGSTOP)
    except ProcessLookupError:
        pass
"""

# Launches tried before giving up on catching one: about one in ten is caught here, and a
# launch that is not costs a tenth of a second.
ATTEMPTS = 300


def _processes_of(uid, executable):
    """(pid, state) of the processes of `uid` that run `executable`."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if entry.stat().st_uid != uid or os.readlink(entry / "exe") != str(executable):
                continue
            state = (entry / "stat").read_text().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue  # ended meanwhile
        if state != "Z":
            found.append((int(entry.name), state))
    return found


def _plugin_program(plugin):
    return os.readlink(f"/proc/{plugin.pid}/exe")


def test_a_stopped_launch_does_not_freeze_the_agent(plugin_session, logind, hostile):
    # The hostile user sits at a desktop; no X server is needed, the launch is what counts.
    logind.record(hostile, session_id="h1", display=":77")
    plugin = plugin_session(tray=True)
    plugin_program = _plugin_program(plugin)
    stopper = hostile.spawn_python(_STOP_EVERYTHING, stdout=subprocess.PIPE, text=True)
    assert stopper.stdout.readline().strip() == "stopping"

    caught = None
    for attempt in range(ATTEMPTS):
        # A tray of the hostile user (stopped, most likely) would keep the plugin from launching
        # again: end it, so that the next request launches once more.
        for pid, _ in _processes_of(hostile.uid, plugin.tray_exe):
            os.kill(pid, signal.SIGKILL)
        assert wait_until(lambda: not _processes_of(hostile.uid, plugin.tray_exe), 10)

        answer = plugin.request("/closeNotification", timeout=10)
        assert answer is not None and answer[0] == 200, \
            f"the agent's request went unanswered (attempt {attempt + 1})"
        # Either the launch was caught (a process of the user's, still the plugin's copy, is
        # stopped before it ran the tray) or the tray ran (and was most likely stopped then;
        # one that ended at once is seen as nothing, and the next attempt follows).
        def outcome():
            stopped = [pid for pid, state in _processes_of(hostile.uid, plugin_program)
                       if state == "T"]
            if stopped:
                return stopped[0]
            return "ran" if _processes_of(hostile.uid, plugin.tray_exe) else None

        seen = []
        wait_until(lambda: seen.append(outcome()) or seen[-1], 5)
        if seen[-1] not in ("ran", None):
            caught = seen[-1]
            break
    assert caught is not None, f"no launch was caught in {ATTEMPTS} attempts"

    # While the caught launch waits, the agent's requests are answered at once.
    answer = plugin.request("/closeNotification", timeout=5)
    assert answer is not None and answer[0] == 200, "the agent's next request went unanswered"
    # The plugin ends the stopped process itself, and says so.
    assert wait_until(lambda: not _processes_of(hostile.uid, plugin_program), 30), \
        "the stopped process was left"
    assert wait_until(lambda: "did not run within" in plugin.log_text(), 10)
    stopper.kill()
    stopper.wait()


def _oom_score_adj(pid="self"):
    return Path(f"/proc/{pid}/oom_score_adj").read_text().strip()


def _set_oom_score_adj(value):
    """True when this process's OOM score adjustment could be set to `value`."""
    file = os.open("/proc/self/oom_score_adj", os.O_WRONLY)
    try:
        os.write(file, str(value).encode())
        return True
    except PermissionError:
        return False
    finally:
        os.close(file)


def _trays_of(user, plugin):
    return [pid for pid, uid in programs_running(plugin.tray_exe) if uid == user.uid]


def test_the_tray_keeps_nothing_of_the_root_services_mask_or_oom_protection(
        plugin_session, logind, victim, x_display):
    logind.record(victim, session_id="v1", display=x_display(victim))
    # A root service may run with a mask that lets everyone write what it creates, and shielded
    # from the OOM killer (or, where root here may not lower its own mark, marked to go first).
    own = _oom_score_adj()
    try:
        if not _set_oom_score_adj(-500):
            assert _set_oom_score_adj(500)
        plugin = plugin_session(tray=True, umask=0)
    finally:
        _set_oom_score_adj(own)
    assert status_field(plugin.pid, "Umask") == "0000"
    assert _oom_score_adj(plugin.pid) in ("-500", "500")

    assert wait_until(lambda: _trays_of(victim, plugin), 60), "no tray was started"
    tray = _trays_of(victim, plugin)[0]
    assert status_field(tray, "Umask") == "0022", "the tray would create files others may write"
    assert _oom_score_adj(tray) == "0", "the tray has the service's standing with the OOM killer"


def _spawn_at(pid, spawn, tries=100):
    """A process started by `spawn` that got the process id `pid`, or None."""
    for _ in range(tries):
        Path("/proc/sys/kernel/ns_last_pid").write_text(str(pid - 1))
        process = spawn()
        if process.pid == pid:
            return process
        process.kill()
        process.wait()
    return None


def test_a_process_of_the_hostile_user_at_the_trays_old_id_does_not_keep_the_tray_down(
        plugin_session, logind, hostile, victim, x_display):
    logind.record(victim, session_id="v2", display=x_display(victim))
    plugin = plugin_session(tray=True)
    assert wait_until(lambda: _trays_of(victim, plugin), 60), "no tray was started"
    recorded = _trays_of(victim, plugin)[0]

    # The victim's tray ends, and the hostile user runs the same program under its process id.
    os.kill(recorded, signal.SIGKILL)
    assert wait_until(lambda: not Path(f"/proc/{recorded}").exists(), 10)
    impostor = _spawn_at(recorded, lambda: hostile.spawn(
        [plugin.tray_exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    assert impostor is not None, f"process id {recorded} could not be taken"
    assert wait_until(lambda: (recorded, hostile.uid) in programs_running(plugin.tray_exe), 10)

    # The tray check of the agent's next request starts the victim's tray again.
    answer = plugin.request("/closeNotification")
    assert answer is not None and answer[0] == 200
    assert wait_until(lambda: _trays_of(victim, plugin), 30), \
        "the victim's tray was not started again"
    impostor.kill()
    impostor.wait()
