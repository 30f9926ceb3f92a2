"""Files a local user controls, read by the root plugin: the user's locale.conf, which its owner
can grow without end or reach through a link, and the help-desk passphrase file, which counts
only when the plugin's own account owns it.
"""

import os
import queue
import resource
import stat
import subprocess
import threading

from conftest import environment_of, programs_running, status_field, wait_until

# Waits on the plugin's reads of the user's locale.conf. Once the plugin has read the first
# bytes (and so has looked at the size), the file gets a terabyte more, sparse, at no cost;
# a line on stdin puts the short file back for the next round.
_GROWER = r"""
import ctypes, os, sys
path = sys.argv[1]
content = b"LANG=de_DE.UTF-8\n"
IN_ACCESS = 0x1
libc = ctypes.CDLL(None, use_errno=True)
watch = libc.inotify_init1(0)
if watch < 0 or libc.inotify_add_watch(watch, path.encode(), IN_ACCESS) < 0:
    sys.exit("inotify: " + os.strerror(ctypes.get_errno()))
file = os.open(path, os.O_WRONLY)
print("ready", flush=True)
while True:
    os.read(watch, 4096)
    os.ftruncate(file, 1 << 40)
    print("grown", flush=True)
    if not sys.stdin.readline():
        break
    os.ftruncate(file, 0)
    os.pwrite(file, content, 0)
    # What the plugin read after the growth is past: the next round waits for its next read.
    os.set_blocking(watch, False)
    try:
        while os.read(watch, 4096):
            pass
    except BlockingIOError:
        pass
    os.set_blocking(watch, True)
    print("restored", flush=True)
"""


class _Lines:
    """The lines a process prints, each waited for with a bound."""

    def __init__(self, stream):
        self._lines = queue.Queue()
        threading.Thread(target=lambda: [self._lines.put(line.strip()) for line in stream],
                         daemon=True).start()

    def next(self, within=30):
        try:
            return self._lines.get(timeout=within)
        except queue.Empty:
            return None


def _status_kib(pid, field):
    return int(status_field(pid, field).split()[0])


def test_a_locale_file_grown_while_it_is_read_does_not_take_the_plugin_down(
        plugin_session, logind, hostile):
    config = hostile.home / ".config"
    assert hostile.run(["rm", "-rf", config]).returncode == 0
    assert hostile.run(["mkdir", config]).returncode == 0
    assert hostile.run(["sh", "-c", 'echo LANG=de_DE.UTF-8 >"$0"',
                        config / "locale.conf"]).returncode == 0
    logind.record(hostile, session_id="c1")
    plugin = plugin_session()
    # A reader that does take in the terabyte then fails at once instead of pushing the whole
    # machine into its out-of-memory killer.
    limit = _status_kib(plugin.pid, "VmSize") * 1024 + (2 << 30)
    resource.prlimit(plugin.pid, resource.RLIMIT_AS, (limit, limit))
    peak_before = _status_kib(plugin.pid, "VmHWM")

    grower = hostile.spawn_python(_GROWER, config / "locale.conf", stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
    said = _Lines(grower.stdout)
    assert said.next() == "ready"
    # Each round is a change of the user's session (a lock, say), after which the plugin
    # reads the sessions again, locale files included, before it answers the agent. The
    # growth lands between two reads of the plugin's about every other time.
    for round_number in range(20):
        logind.record(hostile, session_id="c1")
        plugin.request("/closeNotification", request_id=f"round-{round_number}")
        assert said.next() == "grown", "the plugin did not read the file"
        answer = plugin.request("/closeNotification", request_id=f"after-{round_number}")
        assert plugin.alive(), f"the plugin died reading the grown file (round {round_number})"
        assert answer is not None and answer[0] == 200, \
            f"the plugin no longer answers the agent (round {round_number})"
        grower.stdin.write("\n")
        grower.stdin.flush()
        assert said.next() == "restored"
    grower.kill()
    grower.wait()

    growth_mib = (_status_kib(plugin.pid, "VmHWM") - peak_before) / 1024
    assert growth_mib < 64, f"the plugin's memory peak grew by {growth_mib:.0f} MiB"


def test_a_linked_config_folder_does_not_hand_roots_locale_to_the_tray(
        plugin_session, logind, x_display, hostile, tmp_path):
    # A folder only root may enter, with a locale file in it; the user links their ~/.config
    # to it and hopes the plugin, reading as root, passes its values on.
    secret = tmp_path / "root-only"
    secret.mkdir()
    (secret / "locale.conf").write_text("LANG=xx_XX.UTF-8\nLC_TIME=xx_XX.UTF-8\n")
    secret.chmod(0o700)
    assert hostile.run(["rm", "-rf", hostile.home / ".config"]).returncode == 0
    assert hostile.run(["ln", "-s", secret, hostile.home / ".config"]).returncode == 0
    assert hostile.run(["cat", hostile.home / ".config" / "locale.conf"]).returncode != 0
    display = x_display(hostile)
    logind.record(hostile, session_id="c1", display=display)

    plugin = plugin_session(tray=True)
    assert wait_until(lambda: programs_running(plugin.tray_exe), 60), "no tray was started"
    pid, _ = programs_running(plugin.tray_exe)[0]
    # Right at its exec a process that gave up root still shows as root's: let it settle.
    assert wait_until(lambda: (pid, hostile.uid) in programs_running(plugin.tray_exe), 10)
    environment = environment_of(pid)
    assert environment["DISPLAY"] == display
    leaked = {name: value for name, value in environment.items() if "xx_XX" in value}
    assert not leaked, f"root's locale file reached the tray through the link: {leaked}"


def test_a_passphrase_file_another_user_owns_does_not_unlock_the_key(
        plugin_session, hostile):
    def with_help_desk_chat(config):
        config["telloraTray"]["helpDeskChat"] = True

    plugin = plugin_session(sim_args=["--help-desk-chat"], config_edit=with_help_desk_chat)
    # The agent simulator's own file, root's and readable by root only, unlocks the key.
    assert (plugin.poll() or {}).get("HelpDeskChatAuth"), "the good file unlocked nothing"
    assert plugin.stop() == 0

    # The same file given to another user, still readable by its owner only: the simulator
    # writes the next key's passphrase into it at the restart, keeping its owner.
    passphrase = plugin.work / "plugin" / "bin" / "helpdesk_chat_passphrase"
    os.chown(passphrase, hostile.uid, hostile.gid)
    assert stat.S_IMODE(passphrase.stat().st_mode) == 0o600
    plugin.start()
    assert passphrase.stat().st_uid == hostile.uid
    answer = plugin.poll()
    assert answer is not None, "the plugin does not answer trays"
    assert answer.get("HelpDeskChatAuth") == "", "another user's file unlocked the key"
    refusal = f"is owned by uid {hostile.uid}, not by the account the plugin runs as (uid 0)"
    assert wait_until(lambda: any("getPublicKey" in line and refusal in line
                                  for line in plugin.log_text().splitlines()), 10), \
        plugin.log_text()[-2000:]
