# The tray as a screen reader's user meets it: desktop_panel.sh ("access") sources this file,
# calls start_accessibility_bus before the plugin starts the tray, and accessibility_steps once
# the tray's icon is drawn on xfce4-panel, with the plugin under the agent simulator (its script
# on descriptor 3). The steps check that:
#   - the tray found the desktop's accessibility bus by itself and is on it as "tellora-tray";
#   - a message pop-up is announced (an alert shows), leaves the keyboard focus where the user
#     works, and reads as the contract of accessibility_client.py says; its answer, chosen by
#     the bus's "Press" action, reaches the agent, and its Close button closes it;
#   - a message asking for free text is answered with the keyboard alone, from Tab to Return,
#     and Escape closes pop-ups;
#   - the history lists the messages with their dates and states, its links in Tab order;
#   - the ticket form's fields and its error on an empty form are on the bus;
#   - the system information's rows are read with their values.
# A check that fails is recorded and the scenario goes on where the next steps do not depend on
# it; the scenario fails at its end, listing the failed checks. In $out: checks.txt (one line a
# check), tree-*.txt (every window the client checked, as the bus shows it) and screenshots.

access_dir=""  # the client's own folder: it runs as the user
passed=""  # "yes" when the last check or client command passed: the next step may depend on it

start_accessibility_bus() {
  step "the desktop's accessibility bus, switched on as a screen reader does"
  "${as_user[@]}" /usr/libexec/at-spi-bus-launcher --launch-immediately \
    >"$scratch/at-spi-bus.log" 2>&1 &
  pids+=($!)
  a11y_bus_published() {
    "${as_user[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null |
      grep -q "boolean true"
  }
  wait_for 30 a11y_bus_published || fail "at-spi-bus-launcher published no org.a11y.Bus"
  root_names_the_bus() { xprop -root AT_SPI_BUS 2>/dev/null | grep -q '= "unix:'; }
  wait_for 30 root_names_the_bus || fail "at-spi-bus-launcher set no AT_SPI_BUS on the X root"
  local property
  for property in IsEnabled ScreenReaderEnabled; do
    "${as_user[@]}" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.freedesktop.DBus.Properties.Set string:org.a11y.Status "string:$property" \
      variant:boolean:true >/dev/null || fail "org.a11y.Bus refused $property"
    "${as_user[@]}" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.freedesktop.DBus.Properties.Get string:org.a11y.Status "string:$property" |
      grep -q "boolean true" || fail "org.a11y.Bus does not keep $property true"
  done
  echo "   $(xprop -root AT_SPI_BUS)"
}

# access_client COMMAND ARGS...: one command of accessibility_client.py, as the user; its
# "ok"/"FAIL" lines go to checks.txt, its trees to $out. Sets `passed`.
access_client() {
  local status=0 output="$access_dir/output.txt"
  "${as_user[@]}" /usr/bin/python3 "$here/accessibility_client.py" --pid "$tray_pid" \
    --dumps "$access_dir" "$@" >"$output" 2>&1 || status=$?
  keep_client_output "$output" "$status" "$1"
}
# The client's OUTPUT after it ended with STATUS, running COMMAND.
keep_client_output() {
  sed 's/^/   /' "$1"
  grep -E '^(ok|FAIL): ' "$1" >>"$out/checks.txt" || true
  cp "$access_dir"/tree-*.txt "$out/" 2>/dev/null || true
  if [ "$2" -ne 0 ] && ! grep -q '^FAIL: ' "$1"; then
    echo "FAIL: accessibility_client.py $3 ended with status $2" | tee -a "$out/checks.txt"
  fi
  [ "$2" -ne 2 ] || fail "the client cannot reach the tray on the accessibility bus"
  passed=$([ "$2" -eq 0 ] && echo yes || echo no)
}
# check WHAT COMMAND...: a check of the desktop's side, recorded as the client's are.
check() {
  local what=$1 line
  shift
  if "$@"; then line="ok: $what" passed=yes; else line="FAIL: $what" passed=no; fi
  echo "   $line"
  echo "$line" >>"$out/checks.txt"
}

active_window() {
  xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}
active_is() {
  local active
  active=$(active_window)
  [ -n "$active" ] && [ $((active)) -eq $(($1)) ]
}
window_gone() { ! tray_windows | grep -qx "$1"; }
# Switches to WINDOW as the window manager's switcher does (Alt+Tab), then checks it is active.
switch_to() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  wait_for 10 active_is "$1"
}
# Whatever failed before, the next message shows only once this pop-up is gone.
dismiss() {
  window_gone "$1" && return 0
  switch_to "$1" || true
  xdotool key Escape
  wait_for 30 window_gone "$1" || fail "pop-up $1 stays open, and the next message cannot show"
}
# Switches to WINDOW and presses Escape: it should close.
escape_closes() {
  switch_to "$1" || true
  xdotool key Escape
  wait_for 30 window_gone "$1"
}
# new_tray_window WHAT COMMAND...: runs COMMAND, then waits for a new window of the tray (the
# one showing WHAT), drawn; sets `appeared`.
new_tray_window() {
  local before what=$1
  shift
  before=$(tray_windows || true)
  "$@"
  wait_for 60 tray_window_appeared "$before" || fail "no window of the tray showed $what"
  wait_for 30 drawn "$appeared" || fail "the window showing $what stays blank"
}
send_file() { send "--file '$1'"; }
# Opens the panel's menu with a right click on the icon and walks it with KEYS.
panel_menu() {
  mapped_before=$(mapped || true)
  xdotool mousemove "$icon_x" "$icon_y" click 3
  wait_for 30 menu_shown || fail "no menu appeared after a right click on the icon"
  wait_for 30 drawn "$menu_window" || fail "the menu stays blank"
  xdotool key "$@"
}
# The name the window manager shows for WINDOW.
title_of() { xdotool getwindowname "$1" 2>/dev/null || true; }
snap() { import -window root "$out/$1.png"; }

accessibility_steps() {
  local started=$SECONDS
  access_dir="$scratch/access"
  mkdir -p "$access_dir"
  chown "$uid:$uid" "$access_dir"
  : >"$out/checks.txt"

  step "the tray found the accessibility bus by itself"
  grep -qz '^QT_LINUX_ACCESSIBILITY_ALWAYS_ON=' "/proc/$tray_pid/environ" &&
    fail "the tray was told to switch accessibility on: this would prove nothing"
  access_client application
  registry_runs() { pgrep -u "$uid" -f /usr/libexec/at-spi2-registryd >/dev/null; }
  check "the bus launcher's registry daemon (at-spi2-registryd) runs" wait_for 30 registry_runs

  step "an ordinary window has the keyboard focus"
  "${as_user[@]}" xmessage -title Notes -geometry 420x160+60+140 "Meeting notes, draft 3" \
    >"$scratch/xmessage.log" 2>&1 &
  pids+=($!)
  notes=""
  notes_mapped() {
    notes=$(xdotool search --onlyvisible --name '^Notes$' | head -1)
    [ -n "$notes" ]
  }
  wait_for 30 notes_mapped || fail "the Notes window did not appear"
  switch_to "$notes" || fail "the window manager did not activate the Notes window"
  snap 01-notes-focused

  step "a message with reply options: announced, shown without taking the focus, read over the bus"
  local title="Disk space"
  local text=$'Your home folder is 95% full.\nPlease delete files you no longer need.'
  local body="$scratch/a11y-options.json"
  python3 - "$body" "$title" "$text" <<'PY'
import datetime, json, sys
path, title, text = sys.argv[1:]
expires = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=1)
json.dump({"title": title, "icon": "message", "message": text, "messageID": "a11y-options",
           "expirationDate": expires.strftime("%Y-%m-%dT%H:%M:%SZ"), "requiresReply": True,
           "replyOptions": ["Yes", "No"]}, open(path, "w"))
PY
  "${as_user[@]}" /usr/bin/python3 "$here/accessibility_client.py" --pid "$tray_pid" \
    --dumps "$access_dir" announce "$title" >"$access_dir/announce.txt" 2>&1 &
  local listener=$! status=0
  wait_for 30 grep -qx listening "$access_dir/announce.txt" ||
    fail "the client does not listen to the bus: $(cat "$access_dir/announce.txt")"
  new_tray_window "for a11y-options" send_file "$body"
  local popup=$appeared
  snap 02-popup-shown-focus-kept
  check "the pop-up leaves the keyboard focus in the window the user works in" active_is "$notes"
  wait "$listener" || status=$?
  keep_client_output "$access_dir/announce.txt" "$status" announce
  access_client popup "$title" "$text" --options Yes No --answer Yes
  check "the agent received the answer chosen over the bus" wait_for 60 answered a11y-options Yes
  snap 03-popup-answered-over-the-bus
  access_client close "$title"
  check "pressing Close over the bus closes the pop-up" wait_for 30 window_gone "$popup"
  dismiss "$popup"

  step "a message asking for free text, answered with the keyboard alone"
  title=Printer
  local typed="The one by the kitchen, please"
  new_tray_window "for a11y-free-text" send "--id a11y-free-text --icon message" \
    "--title '$title' --text 'Which printer should be your default one?' --requires-reply"
  popup=$appeared
  check "the window manager's switcher activates the pop-up" switch_to "$popup"
  access_client tab-to "$title" reply --max 10
  snap 04-keyboard-on-reply-link
  if [ "$passed" = yes ]; then
    xdotool key Return
    access_client tab-to "$title" "reply field" --max 4
    snap 05-keyboard-in-reply-field
  fi
  if [ "$passed" = yes ]; then
    xdotool type --delay 30 "$typed"
    access_client reply-field "$title" "$typed"
    access_client tab-to "$title" "send reply" --max 4
    snap 06-keyboard-on-send-reply
  fi
  if [ "$passed" = yes ]; then xdotool key Return; fi
  check "the agent received the reply typed with the keyboard" \
    wait_for 60 answered a11y-free-text "$typed"
  snap 07-typed-reply-sent
  check "Escape closes the answered pop-up" escape_closes "$popup"
  dismiss "$popup"

  step "a message closed unanswered with Escape"
  title=Restart
  new_tray_window "for a11y-later" send "--id a11y-later --icon message --title '$title'" \
    "--text 'Please restart your computer before Friday.' --requires-reply"
  popup=$appeared
  check "Escape closes the pop-up" escape_closes "$popup"
  dismiss "$popup"
  check "the agent heard that a11y-later was read" wait_for 60 answered a11y-later _READ_

  step "the history, read over the bus and walked with Tab"
  new_tray_window "after a left click on the icon" xdotool mousemove "$icon_x" "$icon_y" click 1
  local history=$appeared
  snap 08-history
  access_client history --window "$(title_of "$history")" \
    --item "Your home folder is 95% full.=replied: Yes" \
    --item "Which printer should be your default one?=replied: $typed" \
    --item "Please restart your computer before Friday.=read"
  switch_to "$history" || true
  access_client history-tabs --window "$(title_of "$history")"
  snap 09-history-after-tabs
  check "Escape closes the history" escape_closes "$history"

  step "the ticket form, from the panel's menu"
  new_tray_window "for Create Ticket" panel_menu Down Down Down Return
  local form=$appeared
  access_client ticket --window "$(title_of "$form")"
  snap 10-ticket-sent-empty
  check "Escape closes the ticket form" escape_closes "$form"

  step "the system information, from the panel's menu"
  new_tray_window "for System information" panel_menu Down Down Return
  local information=$appeared
  access_client system-information "Computer Name=$(hostname)" "Username=$user" \
    --window "$(title_of "$information")"
  snap 11-system-information
  check "Escape closes the system information" escape_closes "$information"

  local passing failed
  passing=$(grep -c '^ok' "$out/checks.txt" || true)
  failed=$(grep -c '^FAIL' "$out/checks.txt" || true)
  step "$passing checks passed, $failed failed, in $((SECONDS - started)) s; screenshots and the" \
    "trees read from the bus in $out"
  if [ "$failed" -gt 0 ]; then
    grep '^FAIL' "$out/checks.txt" | sed 's/^/   /' >&2
    fail "the tray fails $failed accessibility checks (all of them: $out/checks.txt)"
  fi
  echo "accessibility: the tray is read and worked over AT-SPI and with the keyboard alone"
}
