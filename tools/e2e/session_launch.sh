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
here="$(cd "$(dirname "$0")" && pwd)"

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

# A test user of our own, known only inside this namespace.
user=tellora-e2e
uid=4242
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
home="$scratch/home"
mkdir -p "$home"
chown "$uid:$uid" "$home"
for db in passwd group; do cp "/etc/$db" "$scratch/$db"; done
echo "$user:x:$uid:$uid:Tellora test user:$home:/bin/sh" >>"$scratch/passwd"
echo "$user:x:$uid:" >>"$scratch/group"
mount --bind "$scratch/passwd" /etc/passwd
mount --bind "$scratch/group" /etc/group

# Private /run with the login manager's records of one active X11 session, and a private
# /opt where the tray keeps its log.
mount -t tmpfs -o mode=755 tmpfs /run
mount -t tmpfs -o mode=755 tmpfs /opt
mkdir -p /opt/Quenlo/log && chmod 1777 /opt/Quenlo/log
mkdir -p /run/systemd/sessions /run/systemd/users /run/user/"$uid"
chown "$uid:$uid" /run/user/"$uid" && chmod 700 /run/user/"$uid"
display=":$((200 + RANDOM % 100))"
session=e2e1
cat >/run/systemd/sessions/$session <<RECORD
# This is private data. Do not parse.
UID=$uid
USER=$user
ACTIVE=1
IS_DISPLAY=1
STATE=active
REMOTE=0
TYPE=x11
ORIGINAL_TYPE=x11
CLASS=user
SCOPE=session-$session.scope
SEAT=seat0
DISPLAY=$display
RECORD
cat >/run/systemd/users/$uid <<RECORD
# This is private data. Do not parse.
NAME=$user
STATE=active
RUNTIME=/run/user/$uid
SESSIONS=$session
DISPLAY=$session
RECORD

echo "== an X display owned by $user ($display)"
setpriv --reuid "$uid" --regid "$uid" --clear-groups \
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

echo "== the plugin under the agent simulator, with the tray archive beside it"
work="$scratch/agent"
"$build/bin/tellora-agent-sim" --work-dir "$work" --prepare-only >/dev/null
cp "$build/tellora-tray.zip" "$work/plugin/bin/"
config_source=$(gzip -c "$here/../screenshots/sample_configuration.json" | base64 -w0)
python3 - "$work/tellora_plugin_cfg.json" "$scratch/tray" "$config_source" <<'PY'
import json, sys
path, destination, source = sys.argv[1:]
config = json.load(open(path))
config["telloraTray"]["MacOSDstPath"] = destination
config["telloraTray"]["configSource"] = source
json.dump(config, open(path, "w"), indent=2)
PY
mkfifo "$scratch/agent-script"
"$build/bin/tellora-agent-sim" --work-dir "$work" --config "$work/tellora_plugin_cfg.json" \
  --script - <"$scratch/agent-script" >"$scratch/agent-sim.txt" 2>&1 &
pids+=($!)
exec 3>"$scratch/agent-script"

echo "== waiting for the tray in the session"
tray_exe="$scratch/tray/MacOS/tellora-tray"  # the destination is the bundle's Contents folder
# At the instant of its exec a process that just gave up root can still show as root's in
# /proc: wait for the owner to settle, then judge it.
found="" owner=""
for _ in $(seq 100); do
  found=$("$build/bin/tellora-process-list" --exe "$tray_exe" 2>/dev/null || true)
  read -r pid owner _ <<<"$found"
  [ "$owner" = "$uid" ] && break
  sleep 0.2
done
[ -n "$found" ] || fail "no tray process appeared"
echo "$found"
[ "$owner" = "$uid" ] || fail "the tray runs as uid $owner, not $uid"
environment=$(tr '\0' '\n' <"/proc/$pid/environ")
grep -qx "DISPLAY=$display" <<<"$environment" || fail "the tray is not on $display"
grep -qx "XDG_RUNTIME_DIR=/run/user/$uid" <<<"$environment" || fail "the tray has no runtime folder"
grep -qx "HOME=$home" <<<"$environment" || fail "the tray has the wrong home"
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the tray did not stay up"
echo "session_launch: the tray runs as $user on $display (pid $pid)"
