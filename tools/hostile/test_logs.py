"""The logs against a local user: the plugin's log takes a user's text as one entry, never as
lines of their making, and each user's tray keeps its log in a file of that user's alone, which
nothing another user put in a shared folder can read, redirect or block.

Two copies of one tray appending to the same log (each entry lands whole) are proven by the
log library's unit test (RotatingFileTest.TwoWritersOfOneFileKeepEveryEntryWhole): one user's
tray refuses a second copy, so two trays never share a log here.
"""

import os
import shutil
import stat
import subprocess

import pytest

from conftest import wait_until

FORGED = "2026/01/01 00:00:00.000000 host tellora-plugin TXN plugin/main.cpp:1: INFO   forged"
OLD_SHARED_LOG = "/opt/Quenlo/log/platform_tellora_tray.log"


def _lines(text):
    return text.split("\n")  # only a line feed ends an entry, as the log's readers split it


def test_a_reply_cannot_write_lines_of_its_own_into_the_plugins_log(plugin_session, hostile):
    plugin = plugin_session()
    assert plugin.send_message("m-log", requires_reply=True, options=["Yes", "No"])[0] == 200

    # An answer whose code and message ID carry line breaks and whole entries in the log's
    # layout, sent on the trays' channel from the hostile user's own socket in their own name.
    reply = {"Name": "MessageRC", "Date": 0, "IsNew": False, "Replies": None,
             "Parameters": {"MessageId": "m-log\n" + FORGED + " id",
                            "RC": "Yes\n" + FORGED + " code\r\n" + FORGED + " crlf\x1b[2K",
                            "UserName": hostile.name}}
    assert hostile.poll(events=[reply]) is not None, "the plugin did not answer the reply"
    assert wait_until(lambda: "forged code" in plugin.log_text(), 30), \
        "the plugin did not log the reply"

    log = plugin.log_text()
    planted = [line for line in _lines(log) if line.startswith(FORGED[:27])]
    assert planted == [], "lines of the hostile user's making in the plugin's log"
    assert "\x1b" not in log and "\r" not in log
    assert "Yes\\n" + FORGED + " code\\r\\n" + FORGED + " crlf\\x1b[2K" in log


def _mode(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


@pytest.mark.parametrize("planted", ["fifo", "readable file"])
def test_the_old_shared_log_path_neither_blocks_nor_reads_the_victims_tray(
        plugin_session, hostile, victim, planted):
    # The shared folder everyone could write, as trays once had it, with the hostile user's
    # FIFO (a tray opening it waits for a reader forever) or their file open to all.
    os.makedirs(os.path.dirname(OLD_SHARED_LOG), exist_ok=True)
    os.chmod(os.path.dirname(OLD_SHARED_LOG), 0o1777)
    if os.path.lexists(OLD_SHARED_LOG):
        os.unlink(OLD_SHARED_LOG)
    shutil.rmtree(victim.home / ".local", ignore_errors=True)  # the victim's tray never ran
    code = ("import os, sys\n"
            "path = sys.argv[2]\n"
            "os.mkfifo(path, 0o666) if sys.argv[1] == 'fifo' else os.close(os.open(path, "
            "os.O_CREAT | os.O_WRONLY, 0o666))\n"
            "os.chmod(path, 0o666)\n")
    made = hostile.python(code, planted, OLD_SHARED_LOG)
    assert made.returncode == 0, made.stderr

    # The tray installed by the plugin, started by hand as the victim, headless.
    plugin = plugin_session(tray=True)
    assert wait_until(plugin.tray_exe.exists, 60), "the plugin did not install the tray"
    tray = victim.spawn([plugin.tray_exe], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                        text=True)
    said = ""
    try:
        own_log = victim.tray_log
        started = f"TelloraTray Started for user: {victim.name}"
        assert wait_until(lambda: own_log.exists() and started in own_log.read_text(), 60), \
            "the victim's tray did not log its start to a file of its own"
        assert tray.poll() is None, "the victim's tray ended"

        info = os.lstat(own_log)
        assert (info.st_uid, _mode(own_log)) == (victim.uid, 0o600)
        for folder in (own_log.parent, own_log.parent.parent, own_log.parent.parent.parent):
            assert _mode(folder) == 0o700, folder
        read = hostile.run(["cat", own_log])
        assert read.returncode != 0 and started not in read.stdout

        # Nothing of the victim's reached what the hostile user planted.
        if planted == "readable file":
            assert os.path.getsize(OLD_SHARED_LOG) == 0
    finally:
        tray.terminate()
        try:
            said = tray.communicate(timeout=30)[1]
        except subprocess.TimeoutExpired:
            tray.kill()
            said = tray.communicate()[1]
        print("the tray said:", said)
