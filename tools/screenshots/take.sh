#!/usr/bin/env bash
# Drives the real tray on a virtual display against the plugin run by the agent simulator,
# answers its pop-ups with real clicks and takes screenshots on the way: the message pop-up
# (short, a long text expanded, with reply options, with the reply field open and sent), the
# warning, the history with both groups and with a reply opened in it, the status menu, the
# ticket form (with an error, then sent), the text window and the system information. At the
# end it prints what the agent received ("MessageRC" and "Ticket").
#   tools/screenshots/take.sh [BUILD_DIR] [OUT_DIR]
#                                           in English, into BUILD_DIR/screenshots unless given
#   TRAY_LANGUAGE=de tools/screenshots/take.sh ...
#                                           the same with the tray in that language (LANGUAGE=de,
#                                           LANG=de_DE.UTF-8) and the messages, the menu's own
#                                           entries and the ticket written in it (texts/de.json);
#                                           right to left (ar) the clicks look for the mirrored
#                                           controls; OUT_DIR defaults to
#                                           BUILD_DIR/screenshots/language-de
#   SCRIPT_SHOTS=DIR tools/screenshots/take.sh ...
#                                           adds a message in each script (texts/scripts.json:
#                                           Chinese, Japanese, Korean, Arabic, Hebrew, Hindi,
#                                           Thai, emoji), each in DIR as SCRIPT-1-popup,
#                                           -2-expanded, -3-options, -4-reply-sent, -5-history
#   SCALE=2 tools/screenshots/take.sh ...   the same with the tray at a scale factor of 2, on a
#                                           display twice as large each way
#   TEXT_SCALE=150 tools/screenshots/take.sh ...
#                                           the same with the desktop asking for text at 150 %
#                                           (Xft.dpi 144, as GNOME's text scaling and Xfce's DPI
#                                           set it); OUT_DIR defaults to
#                                           BUILD_DIR/screenshots/text-scale-150
# Qt 6 turns Xft.dpi into a scale factor of the whole window by default (the SCALE case); the
# text scale runs keep Qt's scaling off (QT_ENABLE_HIGHDPI_SCALING=0), so the DPI reaches the
# fonts alone: the text grows and the layout does not, which shows what does not make room.
# tools/screenshots/languages.sh takes one set per shipped language and the scripts' set.
# Needs the Debian packages xvfb, x11-utils, trayer, xdotool, imagemagick and python3.
# The helpers' arguments are optional (a time limit, say): calls without them are meant.
# shellcheck disable=SC2119
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
private_net=""
if [ "${1:-}" = "--private-net" ]; then private_net=yes; shift; fi
build="$(cd "${1:-build}" && pwd)"
text_scale="${TEXT_SCALE:-100}"
if ! [[ "$text_scale" =~ ^[0-9]+$ ]] || [ "$text_scale" -lt 100 ] || [ "$text_scale" -gt 300 ]; then
  echo "take.sh: TEXT_SCALE is a percentage from 100 to 300" >&2
  exit 2
fi
if [ "$text_scale" != 100 ] && [ "${SCALE:-1}" != 1 ]; then
  echo "take.sh: SCALE and TEXT_SCALE do not go together" >&2
  exit 2
fi
language="${TRAY_LANGUAGE:-}"
texts="$here/texts/${language:-en}.json"
if ! [[ "$language" =~ ^([a-z]{2,3})?$ ]] || ! [ -f "$texts" ] ||
  { [ -n "$language" ] && [ "$language" != en ] &&
    ! [ -f "$build/TelloraTray.app/Contents/Resources/tellora_$language.qm" ]; }; then
  echo "take.sh: TRAY_LANGUAGE=$language is not a language the tray ships with texts here" >&2
  exit 2
fi
default_out="$build/screenshots"
[ "$text_scale" = 100 ] || default_out="$build/screenshots/text-scale-$text_scale"
[ -z "$language" ] || default_out="$default_out/language-$language"
out="$(mkdir -p "${2:-$default_out}" && cd "${2:-$default_out}" && pwd)"
# A network of its own (as root; elsewhere it stops while another plugin holds the port), so
# that the tray never meets another plugin.
[ -n "$private_net" ] || exec "$build/bin/tellora-private-net" "$0" --private-net "$build" "$out"
app="$out/TelloraTray.app"
scale="${SCALE:-1}"
script_shots="${SCRIPT_SHOTS:-}"
[ -z "$script_shots" ] || script_shots="$(mkdir -p "$script_shots" && cd "$script_shots" && pwd)"
direction=ltr
case "$language" in ar | fa | he | ur) direction=rtl ;; esac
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
    if [ -n "$plugin" ]; then kill "$plugin" 2>/dev/null || true; fi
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

# The tray from the bundle, with our sample configuration beside its images: its own texts
# (titles, contact details) in the session's language, as its administrators would write them.
rm -rf "$app" "${out:?}/home" "$out/agent" "$out/messages" "$out"/*.png
[ -z "$script_shots" ] || rm -f "$script_shots"/*.png
cp -r "$build/TelloraTray.app" "$app"
session_texts() { python3 "$here/session_texts.py" "$@"; }
session_texts configuration "$texts" "$here/sample_configuration.json" \
  >"$app/Contents/Resources/configuration.json"
mkdir -p "$out/home" "$out/messages"
sim() { "$build/bin/tellora-agent-sim" --work-dir "$out/agent" "$@"; }
later=$(date -u -d '+3 hours' +%Y-%m-%dT%H:%M:%SZ)
# Writes the message ID of the session's texts as a request body; prints the file's path.
message_file() {
  session_texts message "$texts" "$1" "$later" >"$out/messages/$1.json"
  echo "$out/messages/$1.json"
}
# A text of the session (quickReply, ticket.name, ...).
text() { session_texts text "$texts" "$1"; }

step "an earlier message, moved back two days in the plugin's queue"
sim "send-message --file $(message_file earlier-1)" "shutdown" "wait-exit" \
  >"$out/agent-sim-seed.txt" 2>&1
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
# The tray reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG: only ours count.
tray_env=(-u LANGUAGE -u LC_ALL -u LC_MESSAGES HOME="$out/home" QT_SCALE_FACTOR="$scale")
tray_env+=(LANG="$(text locale).UTF-8")
[ -z "$language" ] || tray_env+=(LANGUAGE="$language")
if [ "$text_scale" != 100 ]; then
  step "the desktop asks for text at $text_scale %"
  set_font_dpi $((96 * text_scale / 100)) || fail "cannot set Xft.dpi on $DISPLAY"
  tray_env+=(QT_ENABLE_HIGHDPI_SCALING=0)
fi

step "the plugin under the agent simulator, fed step by step"
mkfifo "$screen_scratch/agent"
sim --script - <"$screen_scratch/agent" >"$out/agent-sim.txt" 2>&1 &
pids+=($!)
exec 3>"$screen_scratch/agent"
agent() { echo "$*" >&3; }

# A real desktop sets a locale; without one, times of day would show their seconds.
env "${tray_env[@]}" "$app/Contents/MacOS/tellora-tray" >"$out/tray-stdout.txt" 2>&1 &
tray=$!
pids+=("$tray")

tray_layout $((1280 * scale)) "$direction"

step "the earlier message pops up first: read it with the cross"
wait_message_popup >/dev/null || fail "no pop-up"
shot "$out" 1-popup-message
close_popup

step "a long message, expanded with \"more\""
agent "send-message --file $(message_file long-1)"
wait_message_popup >/dev/null || fail "no pop-up"
open_more
sleep 0.5
shot "$out" 2-popup-long-expanded
close_popup

step "a message asking for one of two answers"
agent "send-message --file $(message_file ask-1)"
wait_message_popup >/dev/null || fail "no pop-up"
sleep 0.5
shot "$out" 3-popup-message-with-reply
open_reply
sleep 0.5
shot "$out" 4-popup-reply-options
choose_reply_option 1
sleep 1
shot "$out" 5-popup-reply-sent
close_popup

step "a warning with three options"
agent "send-message --file $(message_file warn-1)"
wait_warning_options
shot "$out" 6-popup-warning
choose_warning_option 2

step "a message asking for a free-text reply"
agent "send-message --file $(message_file ask-2)"
sleep 2
open_reply
type_quick_reply "$(text quickReply)"
shot "$out" 7-popup-quick-reply-open
send_typed_reply
sleep 1
shot "$out" 8-popup-quick-reply-sent
close_popup
sleep 1

step "a question left for later: read with the cross, its reply opened in the history"
agent "send-message --file $(message_file ask-3)"
wait_message_popup >/dev/null || fail "no pop-up"
close_popup
sleep 1

step "the history with both groups, then a reply opened in it"
open_history
shot "$out" 9-history
open_history_reply
sleep 0.5
shot "$out" 10-history-reply-open
xdotool key Escape
sleep 0.5

step "the ticket form: an error first, then a ticket"
menu_keys
shot "$out" 11-menu
# Menu order: Contact details, System information, Create Ticket, ...
xdotool key Down Down Down Return
# press_send first|again: Send on the empty form (leaving the focus on the name), then on the
# filled one.
if send=$(ticket_send_button); then
  press_send() { click_box "$send"; }
else
  # Larger text can make the form taller than the screen: it scrolls, and the keyboard goes
  # the way that brings each control into view, Tab down to Send and Shift+Tab back up.
  [ "$text_scale" != 100 ] || fail "no ticket form"
  echo "take.sh: the ticket form scrolls: Send is reached with the keyboard" >&2
  press_send() {
    if [ "$1" = first ]; then
      xdotool key Tab Tab Tab Tab Tab Tab space
      xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
    else
      xdotool key Tab space
    fi
  }
fi
press_send first
park_pointer
shot "$out" 12-ticket-error
fill_ticket "$(text ticket.name)" "$(text ticket.phone)" "$(text ticket.email)" \
  "$(text ticket.subject)" "$(text ticket.description)"
park_pointer
shot "$out" 13-ticket-filled
press_send again

# Each message of texts/scripts.json with its reply options, in SCRIPT_SHOTS: the pop-up,
# its text expanded, the options, the reply sent, and the history with it on top.
script_messages() {
  local scripts="$here/texts/scripts.json" names name file
  names=$(session_texts scripts "$scripts")
  for name in $names; do
    step "a message in $name"
    file="$out/messages/script-$name.json"
    session_texts script-message "$scripts" "$name" "$later" >"$file"
    agent "send-message --file $file"
    wait_message_popup >/dev/null || fail "no pop-up in $name"
    park_pointer
    wait_settled || true
    shot "$script_shots" "$name-1-popup"
    open_more
    park_pointer
    wait_settled || true
    shot "$script_shots" "$name-2-expanded"
    open_reply
    wait_settled || true
    shot "$script_shots" "$name-3-options"
    choose_reply_option 2
    park_pointer
    wait_settled || true
    shot "$script_shots" "$name-4-reply-sent"
    close_popup
    open_history
    shot "$script_shots" "$name-5-history"
    xdotool key Escape
    wait_settled || true
  done
}
[ -z "$script_shots" ] || script_messages

step "the text window and the system information"
menu_keys Down Down Down Down Down Down Return
sleep 1.5
shot "$out" 14-text-window
xdotool key Escape
menu_keys Down Down Return
sleep 3
shot "$out" 15-system-information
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
