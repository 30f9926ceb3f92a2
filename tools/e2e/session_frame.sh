# What the end-to-end scenarios share: a throw-away user known only inside the scenario's
# private mount namespace, the login manager's records of that user's session under a private
# /run, and the plugin under the agent simulator with the tray archive beside it. Source this
# file inside the namespace; it needs `build` (the build folder) and, for the functions that
# keep files, `scratch` (the scenario's own folder).
#   wait_for SECONDS COMMAND...   true once COMMAND succeeds, false after SECONDS
#   choose_test_user              sets `user` and a `uid` no account, group or process has
#   add_test_user                 the user in private copies of the user database, with a home
#                                 folder of its own (`home`) in the scratch folder
#   private_run_and_opt           a private /run (with the user's runtime folder) and /opt
#   record_session ID TYPE [DISPLAY]
#                                 logind's records of one active session of the user
#   start_plugin WORK TRAY SIM_OUT
#                                 the plugin under the agent simulator in WORK, installing the
#                                 tray into TRAY (a bundle's Contents folder) with the sample
#                                 configuration; the simulator prints to SIM_OUT, reads its
#                                 script from descriptor 3 and is `agent_sim_pid`
#   tray_runs_as_user EXE         true once the program EXE runs as the user: sets `found`
#                                 (the process list's line), `tray_pid` and `owner`

e2e_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The bounds are generous for a busy machine; the wait ends as soon as the event is there.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.25
  done
}

choose_test_user() {
  user=tellora-e2e
  uid=4242
  while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null ||
    pgrep -u "$uid" >/dev/null; do
    uid=$((uid + 1))
  done
}

add_test_user() {
  home="$scratch/home"
  mkdir -p "$home"
  chown "$uid:$uid" "$home"
  for db in passwd group; do cp "/etc/$db" "$scratch/$db"; done
  echo "$user:x:$uid:$uid:Tellora test user:$home:/bin/sh" >>"$scratch/passwd"
  echo "$user:x:$uid:" >>"$scratch/group"
  mount --bind "$scratch/passwd" /etc/passwd
  mount --bind "$scratch/group" /etc/group
}

private_run_and_opt() {
  mount -t tmpfs -o mode=755 tmpfs /run
  mount -t tmpfs -o mode=755 tmpfs /opt
  mkdir -p /run/systemd/sessions /run/systemd/users "/run/user/$uid"
  chown "$uid:$uid" "/run/user/$uid" && chmod 700 "/run/user/$uid"
}

record_session() {
  local session=$1 type=$2 display=${3:-}
  cat >"/run/systemd/sessions/$session" <<RECORD
# This is private data. Do not parse.
UID=$uid
USER=$user
ACTIVE=1
IS_DISPLAY=1
STATE=active
REMOTE=0
TYPE=$type
ORIGINAL_TYPE=$type
CLASS=user
SCOPE=session-$session.scope
SEAT=seat0
RECORD
  if [ -n "$display" ]; then echo "DISPLAY=$display" >>"/run/systemd/sessions/$session"; fi
  cat >"/run/systemd/users/$uid" <<RECORD
# This is private data. Do not parse.
NAME=$user
STATE=active
RUNTIME=/run/user/$uid
SESSIONS=$session
DISPLAY=$session
RECORD
}

start_plugin() {
  local work=$1 tray=$2 sim_out=$3 config_source
  "$build/bin/tellora-agent-sim" --work-dir "$work" --prepare-only >/dev/null
  cp "$build/tellora-tray.zip" "$work/plugin/bin/"
  config_source=$(gzip -c "$e2e_here/../screenshots/sample_configuration.json" | base64 -w0)
  python3 - "$work/tellora_plugin_cfg.json" "$tray" "$config_source" <<'PY'
import json, sys
path, destination, source = sys.argv[1:]
config = json.load(open(path))
config["telloraTray"]["MacOSDstPath"] = destination
config["telloraTray"]["configSource"] = source
json.dump(config, open(path, "w"), indent=2)
PY
  mkfifo "$work-script"
  "$build/bin/tellora-agent-sim" --work-dir "$work" --config "$work/tellora_plugin_cfg.json" \
    --script - <"$work-script" >"$sim_out" 2>&1 4>&- &
  agent_sim_pid=$!
  exec 3>"$work-script"
}

# Right at its exec, for an instant, /proc shows a process that gave up root as root's (it is
# not yet dumpable): a first sighting is not the last word, so wait for the owner to settle.
tray_runs_as_user() {
  found=$("$build/bin/tellora-process-list" --exe "$1" 2>/dev/null | head -1 || true)
  read -r tray_pid owner _ <<<"$found"
  [ -n "$found" ] && [ "$owner" = "$uid" ]
}
