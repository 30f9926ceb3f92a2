#!/usr/bin/env bash
# The main job end to end, as `./dev demo` runs it: the agent simulator starts the plugin,
# the plugin installs the tray from its archive, writes its configuration and starts it in
# the user's desktop session; messages go out, the user answers them in the tray with real
# clicks, sends a ticket and a task, and the agent's side prints what it receives. On its own
# virtual display a stand-in screen saver then holds a message back until it goes off.
#   tools/demo/demo.sh BUILD_DIR            with a display: on it, until Ctrl-C;
#                                           without one: on a virtual display, then ends
#   tools/demo/demo.sh BUILD_DIR --headless the plugin's side only (no display, no clicks)
# Everything lands in BUILD_DIR/demo (BUILD_DIR/demo-headless for the plugin's side only).
#
# Without a display the demo needs root: it makes a private mount namespace with a virtual
# display and the login manager's record of one desktop session on it (this machine runs no
# login manager), so the plugin's own launcher finds the session; nothing outside changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
shots_dir="$here/../screenshots"

# Every mode runs in a network of its own (as root), so that its tray never meets another
# plugin on the trays' port; without root it stops while another plugin holds that port.
mode=""
case "${1:-}" in
  --inside) mode=virtual; shift ;;
  --on-display) mode=desktop; shift ;;
  --plugin-side) mode=headless; shift ;;
esac
build="$(cd "${1:?usage: demo.sh BUILD_DIR [--headless]}" && pwd)"
private_net="$build/bin/tellora-private-net"
if [ -z "$mode" ]; then
  if [ "${2:-}" = "--headless" ]; then
    exec "$private_net" "$0" --plugin-side "$build"
  elif [ -n "${DISPLAY:-}" ]; then
    exec "$private_net" "$0" --on-display "$build"
  else
    [ "$(id -u)" -eq 0 ] || { echo "demo: without a display the demo needs root (for its virtual desktop session)" >&2; exit 1; }
    exec "$private_net" unshare -m --propagation private -- "$0" --inside "$build"
  fi
fi

demo="$build/demo"
[ "$mode" = headless ] && demo="$build/demo-headless"  # the test's, beside a running demo
work="$demo/agent"
contents="$demo/TelloraTray.app/Contents"
rm -rf "$demo"
mkdir -p "$demo/screenshots"
chmod 755 "$demo"
sim_out="$demo/agent-sim.txt"
pids=()
shown=0

step() { printf '\n== %s\n' "$*"; }
say() { printf '   %s\n' "$*"; }
fail() {
  echo "demo: $*" >&2
  if [ "$mode" != headless ] && [ -n "${DISPLAY:-}" ]; then
    import -window root "$demo/screenshots/failed.png" 2>/dev/null && echo "demo: the screen is in $demo/screenshots/failed.png" >&2
  fi
  echo "demo: the plugin's log: $work/log/tellora_plugin.log; the agent's side: $sim_out" >&2
  exit 1
}
agent() { echo "$*" >&3; }
# wait_for SECONDS COMMAND...; in virtual mode, the private /run and /opt and the login
# manager's records of the session.
# shellcheck source=../e2e/session_frame.sh
source "$here/../e2e/session_frame.sh"
in_file() { grep -q "$1" "$2" 2>/dev/null; }
received_at_least() { [ "$(python3 "$here/received.py" "$sim_out" 2>&1 >/dev/null)" -ge "$1" ]; }
# Prints what the agent received since the last call, waiting up to 60 s for COUNT new events.
received() {
  local want=${1:-0}
  wait_for 60 received_at_least $((shown + want)) || true
  python3 "$here/received.py" "$sim_out" "$shown" 2>/dev/null
  shown=$(python3 "$here/received.py" "$sim_out" 2>&1 >/dev/null)
}
screenshot() {
  shot "$demo/screenshots" "$1" | sed 's/^/   /'
}
tray_processes() { "$build/bin/tellora-process-list" --exe "$contents/MacOS/tellora-tray"; }

# Ends the plugin through a shutdown request, as the agent does; prints how it exited.
shutdown_plugin() {
  [ -e /proc/self/fd/3 ] || return 0
  step "shutdown"
  agent "shutdown --reason demo-finished"
  agent "wait-exit --within 60"
  exec 3>&-
  wait_for 90 in_file "plugin exited" "$sim_out" || true
  say "$(grep -m1 "plugin exited" "$sim_out" || echo "the plugin did not report its exit")"
}

cleanup() {
  local status=$?
  trap - EXIT INT TERM
  shutdown_plugin
  plugin=$(sed -n 's/^agent-sim: plugin started, pid \([0-9]*\)$/\1/p' "$sim_out" 2>/dev/null)
  [ -n "$plugin" ] && kill "$plugin" 2>/dev/null || true
  tray_processes 2>/dev/null | while read -r pid _; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "${screen_scratch:-/nonexistent}"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step "1. the agent's working folder ($work)"
"$build/bin/tellora-agent-sim" --work-dir "$work" --help-desk-chat --prepare-only >/dev/null
cp "$build/tellora-tray.zip" "$work/plugin/bin/"
python3 - "$work/tellora_plugin_cfg.json" "$contents" "$shots_dir/sample_configuration.json" <<'PY'
import base64, gzip, json, sys
path, destination, tray_config = sys.argv[1:]
config = json.load(open(path))
tray = config["telloraTray"]
tray["MacOSDstPath"] = destination
tray["configSource"] = base64.b64encode(gzip.compress(open(tray_config, "rb").read())).decode()
json.dump(config, open(path, "w"), indent=2)
PY
say "plugin configuration: $work/tellora_plugin_cfg.json (tray configuration inside, gzip + Base64)"
say "agent core configuration with an encrypted demo key: $work/config/platform_agent_core_cfg.json"
say "tray archive beside the plugin: $work/plugin/bin/tellora-tray.zip"
say "tray destination: $contents"

# shellcheck source=../screenshots/screen.sh
source "$shots_dir/screen.sh"
# shellcheck source=../screenshots/tray_actions.sh
source "$shots_dir/tray_actions.sh"

if [ "$mode" = virtual ]; then
  step "2. a virtual display with a system-tray host, and a desktop session on it"
  start_virtual_desktop
  # The login manager's record of the session (private /run), and a private /opt.
  uid=$(id -u) user=$(id -un)
  private_run_and_opt
  record_session demo1 x11 "$display"
  # The system's language and formats, as an installed desktop has them (a bare machine names
  # none, and the tray would show the C locale's seconds); only in this namespace.
  printf 'LANG=en_GB.UTF-8\n' >"$demo/locale"
  if [ -f /etc/default/locale ]; then
    mount --bind "$demo/locale" /etc/default/locale
  else
    mount -t tmpfs -o mode=755 tmpfs /etc/default && cp "$demo/locale" /etc/default/locale
  fi
  # The session's bus, where the desktop's screen saver answers: a stand-in here (a bare
  # display has none), switched on and off in step 11.
  bus="unix:path=/run/user/$uid/bus"
  dbus-daemon --session --address="$bus" --nofork --nopidfile >"$demo/bus.log" 2>&1 &
  pids+=($!)
  wait_for 30 test -S "/run/user/$uid/bus" || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS="$bus" /usr/bin/python3 "$here/../e2e/screen_saver.py" \
    >"$demo/screen-saver.log" 2>&1 &
  pids+=($!)
  wait_for 30 in_file ready "$demo/screen-saver.log" || fail "the screen saver stand-in did not start"
  say "display $display (1280x800), session demo1 of $user, its bus with a stand-in screen saver"
  sleep 1
elif [ "$mode" = desktop ]; then
  step "2. your display ($DISPLAY)"
fi

step "3. the agent simulator starts the plugin"
mkfifo "$demo/agent-script"
"$build/bin/tellora-agent-sim" --work-dir "$work" \
  --config "$work/tellora_plugin_cfg.json" --script - <"$demo/agent-script" >"$sim_out" 2>&1 &
pids+=($!)
exec 3>"$demo/agent-script"
wait_for 60 in_file "plugin started" "$sim_out" || true
say "$(grep -m1 "plugin started" "$sim_out" || fail "the plugin did not start")"
wait_for 60 in_file "Finished InstallTelloraTray" "$work/log/tellora_plugin.log" || true
[ -x "$contents/MacOS/tellora-tray" ] || fail "the plugin did not install the tray"
say "installed from the archive: $contents (version $(cat "$contents/version"))"
[ -f "$contents/Resources/configuration.json" ] || fail "the plugin wrote no tray configuration"
say "tray configuration written: $contents/Resources/configuration.json"

if [ "$mode" = headless ]; then
  step "4. messages for the tray (the plugin queues them; no display, so no tray answers)"
  later=$(date -u -d '+10 seconds' +%Y-%m-%dT%H:%M:%SZ)
  for command in \
    "send-message --id plain-1 --icon message --title 'Welcome' --text 'Your IT team reaches you here.'" \
    "send-message --id ask-1 --icon message --title 'Software update' --text 'Install version 2.4 now?' --requires-reply --reply-option 'Install now' --reply-option 'Tonight'" \
    "send-message --id warn-1 --icon warning --title 'Restart required' --text 'Please restart to finish the updates.' --requires-reply --reply-option 'Reboot Now' --reply-option 'Delay for 1h'" \
    "send-message --id later-1 --icon message --title 'Coming up' --text 'Shown from $later.' --start $later" \
    "close-notification"; do
    agent "$command"
  done
  wait_for 60 in_file "later-1" "$work/telloraMq.json" || true
  for id in plain-1 ask-1 warn-1 later-1; do
    grep -q "\"$id\"" "$work/telloraMq.json" || fail "message $id is not in the plugin's queue"
    say "queued: $id"
  done
  shutdown_plugin
  grep -q "plugin exited with status 0" "$sim_out" || fail "the plugin did not end with status 0"
  exit 0
fi

tray_layout "$(xdotool getdisplaygeometry | cut -d' ' -f1)"

found=""
tray_found() { found=$(tray_processes || true); [ -n "$found" ]; }
wait_for 60 tray_found || true
[ -n "$found" ] || fail "the plugin did not start the tray in the session"
read -r tray_pid tray_uid _ <<<"$found"
say "the plugin started the tray in the session: pid $tray_pid, user $(id -nu "$tray_uid")"
sleep 3

step "4. a plain message: the user reads it and closes it"
agent "send-message --id plain-1 --icon message --title 'Welcome' --text 'Your IT team reaches you here: messages, warnings and tickets in one place.'"
wait_message_popup >/dev/null || fail "no pop-up"
sleep 0.5
screenshot 1-popup-message
close_popup
received 1

step "5. a message asking for an answer: the user picks one"
agent "send-message --id ask-1 --icon message --title 'Software update' --text 'Version 2.4 of the office suite is ready; it takes about five minutes and closes open documents.' --requires-reply --reply-option 'Install now' --reply-option 'Tonight'"
wait_message_popup >/dev/null || fail "no pop-up"
open_reply
sleep 0.5
screenshot 2-popup-reply-options
choose_reply_option 2
sleep 1
screenshot 3-popup-reply-sent
close_popup
received 1

step "6. a warning with options: the user chooses one"
agent "send-message --id warn-1 --icon warning --title 'Restart required' --text 'Security updates were installed. Please restart to finish.' --requires-reply --reply-option 'Reboot Now' --reply-option 'Delay for 1h' --reply-option 'Decline'"
wait_warning_options
screenshot 4-popup-warning
choose_warning_option 2
received 1

step "7. a message for later, then a close notification"
later=$(date -u -d '+6 seconds' +%Y-%m-%dT%H:%M:%SZ)
agent "send-message --id later-1 --icon message --title 'Maintenance tonight' --text 'The file server restarts at 22:00.' --start $later"
say "valid from $later: the plugin keeps it back until then"
wait_message_popup 40 >/dev/null || fail "the future message never showed"
screenshot 5-popup-future-message
say "it showed when it became current"
agent "close-notification"
say "close notification: the tray lets the next message through"
sleep 1
close_popup
received 1

step "8. the menu and a ticket (first an error, then sent)"
menu_keys
screenshot 6-menu
xdotool key Escape
menu_keys Down Down Down Return  # Create Ticket
send=$(ticket_send_button) || fail "no ticket form"
click_box "$send"
sleep 0.5
screenshot 7-ticket-form-error
fill_ticket "Ada Lovelace" "5550100" "ada@example.com" "Printer jams" \
  "The second-floor printer jams on every double-sided page."
click_box "$send"
received 1

step "9. a task from the menu (Tools > Request software)"
menu_keys Down Down Down Down Down Right Return
received 1

step "10. the history and the system information"
open_history
screenshot 8-history
xdotool key Escape
sleep 0.5
menu_keys Down Down Return  # System information
sleep 3
screenshot 9-system-information
# It opens without taking the keyboard from the user, and without a window manager nothing
# gives it the keyboard: give it, then Escape closes it.
system_information=$(xdotool search --onlyvisible --name '^System information$' | head -1 || true)
if [ -n "$system_information" ]; then
  xdotool windowfocus --sync "$system_information" key Escape
  closed() { ! xdotool search --onlyvisible --name '^System information$' >/dev/null 2>&1; }
  wait_for 10 closed || fail "Escape did not close the system information"
fi

if [ "$mode" = virtual ]; then
  tray_log="$(getent passwd "$uid" | cut -d: -f6)/.local/state/tellora/platform_tellora_tray.log"
  screen_saver() {
    DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply \
      --dest=org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver \
      org.freedesktop.ScreenSaver.SetActive "boolean:$1" >/dev/null
  }
  step "11. quiet delivery: the screen saver comes on, and a new message waits"
  screen_saver true || fail "the screen saver stand-in did not switch on"
  agent "send-message --id quiet-1 --icon message --title 'Password expiry' --text 'Your password expires in 3 days. Change it from the menu: Tools > Change password.'"
  wait_for 60 in_file "holding message quiet-1" "$tray_log" || fail "the tray did not hold the message"
  say "tray: $(grep -o 'holding message quiet-1: .*' "$tray_log" | head -1)"
  say "no pop-up; the icon carries a badge and its tooltip says \"1 message waiting\""
  sleep 1
  screenshot 10-held-badge
  convert "$demo/screenshots/10-held-badge.png" -crop "240x$(px 32)+$((screen_width - 240))+0" \
    +repage -scale 400% "$demo/screenshots/10-held-badge-enlarged.png"
  say "screenshot: $demo/screenshots/10-held-badge-enlarged.png"
  open_history
  say "the history lists it in bold: not yet read"
  screenshot 10-held-history
  xdotool key Escape

  step "12. the screen saver goes off: the held message shows"
  screen_saver false || fail "the screen saver stand-in did not switch off"
  wait_message_popup >/dev/null || fail "the held message did not show"
  say "tray: $(grep -o 'pop-ups may interrupt again.*' "$tray_log" | head -1)"
  sleep 0.5
  screenshot 11-released
  close_popup
  received 1
fi

if [ "$mode" = desktop ]; then
  step "everything keeps running: try the tray icon; Ctrl-C ends the demo"
  while kill -0 "${pids[0]}" 2>/dev/null; do sleep 1; done
fi
