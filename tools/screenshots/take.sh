#!/usr/bin/env bash
# Drives the real tray on a virtual display against the plugin run by the agent simulator,
# answers its pop-ups with real clicks and takes screenshots on the way: the status icon,
# its menu and submenus, the message and warning pop-ups, replies sent, the history with
# both groups, the ticket form (with an error, then sent), the text window and the system
# information. At the end it prints what the agent received ("MessageRC" and "Ticket").
#   tools/screenshots/take.sh [BUILD_DIR] [OUT_DIR]
#   SCALE=2 tools/screenshots/take.sh ...   the same with the tray at a scale factor of 2, on a
#                                           display twice as large each way
# Needs the Debian packages xvfb, x11-utils, trayer, xdotool, imagemagick and python3.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
private_net=""
if [ "${1:-}" = "--private-net" ]; then private_net=yes; shift; fi
build="$(cd "${1:-build}" && pwd)"
out="$(mkdir -p "${2:-$build/screenshots}" && cd "${2:-$build/screenshots}" && pwd)"
# A network of its own (as root; elsewhere it stops while another plugin holds the port), so
# that the tray never meets another plugin.
[ -n "$private_net" ] || exec "$build/bin/tellora-private-net" "$0" --private-net "$build" "$out"
app="$out/TelloraTray.app"
scale="${SCALE:-1}"
# shellcheck source=screen.sh
source "$here/screen.sh"
# shellcheck source=tray_actions.sh
source "$here/tray_actions.sh"

pids=()
plugin_of() { sed -n 's/^agent-sim: plugin started, pid \([0-9]*\)$/\1/p' "$1" 2>/dev/null; }
cleanup() {
  # The simulator's plugin outlives a killed simulator: end it by its pid.
  for log in "$out/agent-sim-seed.txt" "$out/agent-sim.txt"; do
    plugin=$(plugin_of "$log")
    [ -n "$plugin" ] && kill "$plugin" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$screen_scratch"
}
trap cleanup EXIT
step() { echo "== $*"; }
fail() {
  echo "take.sh: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$out/failed.png" 2>/dev/null && echo "take.sh: the screen is in $out/failed.png" >&2
  exit 1
}

# The tray from the bundle, with our sample configuration beside its images.
rm -rf "$app" "$out/home" "$out/agent" "$out"/*.png
cp -r "$build/TelloraTray.app" "$app"
cp "$here/sample_configuration.json" "$app/Contents/Resources/configuration.json"
mkdir -p "$out/home"
sim() { "$build/bin/tellora-agent-sim" --work-dir "$out/agent" "$@"; }

step "an earlier message, moved back two days in the plugin's queue"
later=$(date -u -d '+3 hours' +%Y-%m-%dT%H:%M:%SZ)
sim "send-message --id earlier-1 --icon message --title 'Printer moved' --text 'The second-floor printer now stands beside the kitchen.' --expires $later" \
  "shutdown" "wait-exit" >"$out/agent-sim-seed.txt" 2>&1
queue=$(find "$out/agent" -name telloraMq.json | head -1)
[ -n "$queue" ] || fail "no queue file under $out/agent"
python3 - "$queue" <<'PY'
import json, sys
path = sys.argv[1]
state = json.load(open(path))
shift = 2 * 24 * 3600 * 1000
moved = {}
for key, record in (state.get("MessageMap") or {}).items():
    record["Event"]["Date"] -= shift
    moved[str(int(key) - shift)] = record
state["MessageMap"] = moved
json.dump(state, open(path, "w"), indent=2)
PY

step "a virtual display with a system-tray host"
start_virtual_desktop
sleep 1

step "the plugin under the agent simulator, fed step by step"
mkfifo "$screen_scratch/agent"
sim --script - <"$screen_scratch/agent" >"$out/agent-sim.txt" 2>&1 &
pids+=($!)
exec 3>"$screen_scratch/agent"
agent() { echo "$*" >&3; }

# A real desktop sets a locale; without one, times of day would show their seconds.
HOME="$out/home" LANG=en_GB.UTF-8 QT_SCALE_FACTOR="$scale" "$app/Contents/MacOS/tellora-tray" \
  >"$out/tray-stdout.txt" 2>&1 &
tray=$!
pids+=($tray)

tray_layout $((1280 * scale))

step "the earlier message pops up first: read it with the cross"
wait_message_popup >/dev/null || fail "no pop-up"
shot "$out" 1-popup-message
close_popup

step "a message asking for one of two answers"
agent "send-message --id ask-1 --icon message --title 'Software update' --text 'Version 2.4 of the office suite is ready to install; it takes about five minutes and closes open documents.' --requires-reply --reply-option 'Install now' --reply-option 'Tonight'"
wait_message_popup >/dev/null || fail "no pop-up"
sleep 0.5
shot "$out" 2-popup-message-with-reply
open_reply
choose_reply_option 1
sleep 1
shot "$out" 3-popup-reply-sent
close_popup

step "a warning with three options"
agent "send-message --id warn-1 --icon warning --title 'Restart required' --text 'Security updates were installed. Please restart to finish.' --requires-reply --reply-option 'Reboot Now' --reply-option 'Delay for 1h' --reply-option 'Decline'"
wait_warning_options
shot "$out" 4-popup-warning
choose_warning_option 2

step "a message asking for a free-text reply"
agent "send-message --id ask-2 --icon message --title 'Quick question' --text 'Is the new monitor working?' --requires-reply"
sleep 2
open_reply
send_quick_reply "Yes, all good"
sleep 1
shot "$out" 5-popup-quick-reply-sent
close_popup
sleep 1

step "the history with both groups"
open_history
shot "$out" 6-history
xdotool key Escape
sleep 0.5

step "the ticket form: an error first, then a ticket"
menu_keys
shot "$out" 7-menu
# Menu order: Contact details, System information, Create Ticket, ...
xdotool key Down Down Down Return
send=$(ticket_send_button) || fail "no ticket form"
click_box "$send"
shot "$out" 8-ticket-error
fill_ticket "Ada Lovelace" "5550100" "ada@example.com" "Printer jams" \
  "The second-floor printer jams on every double-sided page."
click_box "$send"

step "the text window and the system information"
menu_keys Down Down Down Down Down Down Return
sleep 1.5
shot "$out" 9-text-window
xdotool key Escape
menu_keys Down Down Return
sleep 3
shot "$out" 10-system-information
xdotool key Escape

step "what the agent received"
agent "wait-requests 1 --within 5"
agent "sleep 3"
agent "shutdown"
agent "wait-exit --within 15"
exec 3>&-
for _ in $(seq 40); do grep -q "plugin exited" "$out/agent-sim.txt" && break; sleep 0.5; done
kill "$tray" 2>/dev/null || true
grep -E '"(MessageRC|Ticket)"|"Reply"|"Title"' "$out/agent-sim.txt" || fail "the agent received no answers"
