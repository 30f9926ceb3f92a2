#!/usr/bin/env bash
# End to end on a Linux desktop: the plugin, run as root by the agent simulator, installs the
# tray from its archive and starts it in a user's graphical session, with that user's rights,
# on that session's display.
#
# This machine runs no login manager, so the script describes one session the way logind
# records it (/run/systemd/sessions/ID and /run/systemd/users/UID), for a test user that
# exists only here, inside a private mount namespace made with unshare: /run, /opt and the
# user database are private copies there, nothing outside changes. The session's display is
# an Xvfb server owned by the test user.
#   tools/e2e/session_launch.sh BUILD_DIR
# Exits 77 (skipped) when not run as root or when mount namespaces are not available.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  build="$(cd "${1:?usage: session_launch.sh BUILD_DIR}" && pwd)"
  [ "$(id -u)" -eq 0 ] || { echo "session_launch: needs root; skipped"; exit 77; }
  unshare -m --propagation private true 2>/dev/null ||
    { echo "session_launch: no mount namespaces here; skipped"; exit 77; }
  # A network of its own too: the tray it starts must meet this plugin, no other.
  exec "$build/bin/tellora-private-net" unshare -m --propagation private -- "$0" --inside "$build"
fi
build="$2"
# shellcheck source=session_frame.sh
source "$(dirname "$0")/session_frame.sh"

scratch="$(mktemp -d /tmp/tellora-e2e.XXXXXX)"
chmod 755 "$scratch"
pids=()
cleanup() {
  local status=$?
  # Let the plugin go through its own shutdown; should it not, end it by its pid.
  { echo "shutdown"; echo "wait-exit --within 10"; } >&3 2>/dev/null || true
  exec 3>&- 2>/dev/null || true
  for _ in $(seq 30); do grep -q "plugin exited" "$scratch/agent-sim.txt" 2>/dev/null && break; sleep 0.5; done
  plugin=$(sed -n 's/^agent-sim: plugin started, pid \([0-9]*\)$/\1/p' "$scratch/agent-sim.txt" 2>/dev/null)
  [ -n "$plugin" ] && kill "$plugin" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  pkill -u "$uid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
fail() {
  echo "session_launch: $*" >&2
  for f in "$scratch"/agent/log/tellora_plugin.log "$scratch/agent-sim.txt"; do
    [ -f "$f" ] && { echo "--- $f"; tail -40 "$f"; } >&2
  done
  exit 1
}

# A test user of our own, known only inside this namespace, with private /run and /opt and
# the login manager's records of one active X11 session.
choose_test_user
add_test_user
private_run_and_opt
display=":$((200 + RANDOM % 100))"
record_session e2e1 x11 "$display"

echo "== an X display owned by $user ($display)"
setpriv --reuid "$uid" --regid "$uid" --clear-groups \
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

echo "== the plugin under the agent simulator, with the tray archive beside it"
work="$scratch/agent"
start_plugin "$work" "$scratch/tray" "$scratch/agent-sim.txt"
pids+=("$agent_sim_pid")

echo "== waiting for the tray in the session"
tray_exe="$scratch/tray/MacOS/tellora-tray"  # the destination is the bundle's Contents folder
wait_for 20 tray_runs_as_user "$tray_exe" || true
[ -n "$found" ] || fail "no tray process appeared"
echo "$found"
[ "$owner" = "$uid" ] || fail "the tray runs as uid $owner, not $uid"
pid=$tray_pid
environment=$(tr '\0' '\n' <"/proc/$pid/environ")
grep -qx "DISPLAY=$display" <<<"$environment" || fail "the tray is not on $display"
grep -qx "XDG_RUNTIME_DIR=/run/user/$uid" <<<"$environment" || fail "the tray has no runtime folder"
grep -qx "HOME=$home" <<<"$environment" || fail "the tray has the wrong home"
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the tray did not stay up"
echo "session_launch: the tray runs as $user on $display (pid $pid)"
