#!/usr/bin/env bash
# End to end in a Wayland session under a real compositor: the plugin, run as root by the agent
# simulator, starts the tray in a user's sway session; a message asking for an answer pops up
# and is answered with pointer clicks through the compositor (wayland_pointer.py), and the
# agent receives the answer. Twice: once with the tray as a native Wayland client (a session
# without X), once through the compositor's X server, XWayland (a session that records that X
# display).
#
# As in session_launch.sh, the session is one described the way logind records it, for a test
# user that exists only inside a private mount namespace, with a network of its own. sway runs
# headless as that user; grim takes the screenshots, which stay in BUILD_DIR/e2e/wayland.
#   tools/e2e/wayland_session.sh BUILD_DIR
# Exits 77 (skipped) when not run as root, without mount namespaces, or without sway, grim,
# ImageMagick (which reads the screenshots) or Qt's Wayland platform plugin. Without Xwayland
# only the native session is tried.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  build="$(cd "${1:?usage: wayland_session.sh BUILD_DIR}" && pwd)"
  [ "$(id -u)" -eq 0 ] || { echo "wayland_session: needs root; skipped"; exit 77; }
  unshare -m --propagation private true 2>/dev/null ||
    { echo "wayland_session: no mount namespaces here; skipped"; exit 77; }
  for tool in sway swaymsg grim convert; do
    command -v "$tool" >/dev/null || { echo "wayland_session: no $tool here; skipped"; exit 77; }
  done
  compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
    { echo "wayland_session: no Qt Wayland platform plugin (qt6-wayland); skipped"; exit 77; }
  # A network of its own too: the tray it starts must meet this plugin, no other.
  exec "$build/bin/tellora-private-net" unshare -m --propagation private -- "$0" --inside "$build"
fi
build="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=session_frame.sh
source "$here/session_frame.sh"
shots="$build/e2e/wayland"
rm -rf "$shots"
mkdir -p "$shots"

# A test user of our own, known only inside this namespace.
choose_test_user
runtime=/run/user/$uid

scratch="$(mktemp -d /tmp/tellora-e2e.XXXXXX)"
chmod 755 "$scratch"
sessions=0 work="" sim_out="" sway_pid="" pointer_pid="" socket="" swaysock=""
cleanup() {
  local status=$?
  trap - EXIT
  stop_case
  pkill -u "$uid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
say() { echo "wayland_session: $*"; }
fail() {
  say "$*" >&2
  [ -z "$sway_pid" ] || screenshot failed >&2 || true
  for f in "$work"/log/tellora_plugin.log "$sim_out" "$scratch/sway.log"; do
    [ -f "$f" ] && { echo "--- $f"; tail -40 "$f"; } >&2
  done
  exit 1
}
add_test_user

# Private /run for the login manager's records and the user's runtime folder, a private /opt,
# and a private X socket folder, so that the only X server there is the compositor's.
private_run_and_opt
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix

# Runs a program as the session's user, in the session's environment. A program to keep
# running is started as "${user_command[@]}" PROGRAM &, so that $! is its own pid.
as_user() {
  user_command_now
  "${user_command[@]}" "$@"
}
user_command_now() {
  user_command=(setpriv --reuid "$uid" --regid "$uid" --clear-groups env -i HOME="$home"
    USER="$user" PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$runtime"
    ${socket:+WAYLAND_DISPLAY=$socket} ${swaysock:+SWAYSOCK=$swaysock})
}
# screenshot NAME: the whole screen, kept as BUILD_DIR/e2e/wayland/CASE-NAME.png.
screenshot() {
  as_user grim - >"$shots/$case-$1.png" || return 1
  echo "screenshot: $shots/$case-$1.png"
}

# The compositor's sockets, once it made them: the Wayland one in the runtime folder and its
# IPC socket. sway avoids wayland-0 (which clients try when told none): the plugin has to find
# the socket, not assume it.
sway_ready() {
  socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | sort | head -1)
  swaysock=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -1)
  [ -n "$socket" ] && [ -n "$swaysock" ] && as_user swaymsg -t get_outputs >/dev/null 2>&1
}
x_socket() {
  x_display=$(find /tmp/.X11-unix -type s -name 'X*' -printf '%f\n' | sed 's/^X/:/' | head -1)
  [ -n "$x_display" ]
}

start_sway() {
  local xwayland=$1
  mkdir -p "$runtime"
  chown "$uid:$uid" "$runtime" && chmod 700 "$runtime"
  # No bar and no wallpaper: only what the tray shows is on the screen. "force" starts the X
  # server at once rather than at its first client, so that its display can be recorded.
  cat >"$scratch/sway.conf" <<CONFIG
xwayland $xwayland
output HEADLESS-1 mode 1280x800
CONFIG
  chmod 644 "$scratch/sway.conf"
  socket="" swaysock=""
  user_command_now
  "${user_command[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$scratch/sway.conf" >"$scratch/sway.log" 2>&1 &
  sway_pid=$!
  wait_for 30 sway_ready || fail "sway did not start"
}

# A mouse for the session: headless sway has no input device of its own (see
# wayland_pointer.py). It comes before the tray, as a desktop's mouse does.
start_pointer() {
  local width height
  read -r width height < <(as_user swaymsg -t get_outputs -r |
    python3 -c 'import json,sys; r=json.load(sys.stdin)[0]["rect"]; print(r["width"], r["height"])')
  rm -f "$scratch/pointer-in"
  mkfifo "$scratch/pointer-in"
  pointer_out="$scratch/pointer-$case.txt"
  commands=0
  user_command_now
  "${user_command[@]}" python3 "$here/wayland_pointer.py" "${width}x$height" \
    <"$scratch/pointer-in" >"$pointer_out" 2>&1 &
  pointer_pid=$!
  exec 4>"$scratch/pointer-in"
  wait_for 30 grep -qx ready "$pointer_out" || fail "no pointer: $(cat "$pointer_out")"
}
pointer_done() { [ "$(grep -c '^done' "$pointer_out")" -ge "$commands" ]; }
pointer() {
  echo "$*" >&4
  commands=$((commands + 1))
  wait_for 30 pointer_done || fail "the pointer did not $*: $(tail -1 "$pointer_out")"
}
# Clicks the box's centre. The pointer stays there: under XWayland (sway 1.7, Xwayland 22.1) a
# pointer that left the X windows for the bare desktop and came back clicks no X window any more
# (a plain X client shows the same), so it never leaves the pop-up.
click_box() {
  local x y w h
  read -r x y w h <<<"$1"
  pointer click $((x + w / 2)) $((y + h / 2))
}

# This case's tray processes, as "PID UID ..." lines.
tray_processes() {
  "$build/bin/tellora-process-list" --exe "$scratch/tray-$case/MacOS/tellora-tray" 2>/dev/null
}

# The tray's window as sway shows it, found by the tray's pid: its place and size in screen
# pixels (its own area, without what sway draws around it), its app_id or X class, whether it
# is a Wayland or an X client, and whether it has the keyboard.
tray_window() {
  window=$(as_user swaymsg -t get_tree -r 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("pid") == int(sys.argv[1]) and node.get("visible"):
        r, w = node["rect"], node["window_rect"]
        name = node.get("app_id") or (node.get("window_properties") or {}).get("class", "?")
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"], name,
              node.get("shell", "?"), node.get("focused"))
        sys.exit(0)
sys.exit(1)' "$tray_pid") || return 1
  read -r win_x win_y win_w win_h win_name win_shell win_focused <<<"$window"
}

# Boxes drawn in one colour in the tray's window, right of and below X Y (relative to the
# window), as the screen shows them now; prints "X Y W H" per box in screen pixels. The window
# may move when it changes size (sway centres a floating X window again), so a picture counts
# only when the window stood still while it was taken.
boxes_in_window() {
  local colour=$1 x=$2 y=$3 min=$4 before
  tray_window || return 1
  before=$window
  as_user grim - >"$scratch/now.png" 2>/dev/null || return 1
  tray_window && [ "$window" = "$before" ] || return 1
  python3 "$here/../screenshots/find_colour.py" "$scratch/now.png" "$colour" \
    --region "$((win_x + x)),$((win_y + y)),$((win_w - x)),$((win_h - y))" --min-size "$min"
}
reply_link() { link=$(boxes_in_window 026ccf 100 0 20,8 | sort -k1,1n | head -1); [ -n "$link" ]; }
# The option buttons sit below the icon and text, across the whole width.
reply_options() { options=$(boxes_in_window 0063c3 5 104 30,20); [ -n "$options" ]; }
# Once the answer is sent, "Reply Sent" shows in green (and the chosen option turns green, under
# the arrow).
reply_sent() { boxes_in_window 58cda0 5 104 40,10 >/dev/null; }
answered() {
  python3 "$here/../demo/received.py" "$sim_out" 2>/dev/null |
    grep -q "MessageRC  message '$message_id' answered 'Yes'"
}

no_user_processes() { ! pgrep -u "$uid" >/dev/null; }

# Ends what the case started: the plugin through a shutdown request, as the agent does (by its
# pid should it not go), then the tray, the pointer and the compositor.
stop_case() {
  if [ -e /proc/self/fd/3 ]; then
    { echo "shutdown"; echo "wait-exit --within 10"; } >&3 2>/dev/null || true
    exec 3>&-
    wait_for 15 grep -q "plugin exited" "$sim_out" || true
    plugin=$(sed -n 's/^agent-sim: plugin started, pid \([0-9]*\)$/\1/p' "$sim_out" 2>/dev/null)
    if [ -n "$plugin" ]; then kill "$plugin" 2>/dev/null || true; fi
  fi
  if [ -n "${case:-}" ]; then
    tray_processes | while read -r pid _; do kill "$pid" 2>/dev/null || true; done
  fi
  if [ -n "$pointer_pid" ]; then
    exec 4>&-
    kill "$pointer_pid" 2>/dev/null || true
    wait "$pointer_pid" 2>/dev/null || true
    pointer_pid=""
  fi
  if [ -n "$sway_pid" ]; then
    kill "$sway_pid" 2>/dev/null || true
    wait "$sway_pid" 2>/dev/null || true
    sway_pid=""
  fi
  # The tray and XWayland end on their own once their compositor is gone; the next session
  # starts without them.
  wait_for 15 no_user_processes || true
  rm -rf "$runtime"
  rm -f /run/systemd/sessions/* "/run/systemd/users/$uid"
}

# What the plugin told the tray: the compositor's socket it really made, and how Qt shows windows
# (through the X server when the session has one, else natively). QT_QPA_PLATFORM may list
# fallbacks after a ";": the first is the one Qt tries.
check_environment() {
  local platform
  environment=$(tr '\0' '\n' <"/proc/$tray_pid/environ")
  grep -qx "WAYLAND_DISPLAY=$socket" <<<"$environment" || fail "the tray is not told the" \
    "compositor's socket $socket: $(grep WAYLAND_DISPLAY <<<"$environment" || echo none)"
  grep -qx "XDG_RUNTIME_DIR=$runtime" <<<"$environment" || fail "the tray has no runtime folder"
  platform=$(sed -n 's/^QT_QPA_PLATFORM=//p' <<<"$environment")
  if [ -n "$x_display" ]; then
    grep -qx "DISPLAY=$x_display" <<<"$environment" || fail "the tray is not on $x_display"
    [ "${platform%%;*}" = xcb ] ||
      fail "the tray does not show its windows through X (QT_QPA_PLATFORM=$platform)"
  else
    if grep -q "^DISPLAY=" <<<"$environment"; then fail "the tray has an X display without X"; fi
    [ "${platform%%;*}" = wayland ] ||
      fail "the tray is not a Wayland client (QT_QPA_PLATFORM=$platform)"
  fi
}

# One session: sway with XWayland "disable" (the tray a Wayland client) or "force" (the plugin
# finds the compositor's X server and the tray shows its windows through it).
run_case() {
  case=$1
  local xwayland=$2
  echo "== $case: sway, headless, as $user (xwayland $xwayland)"
  start_sway "$xwayland"
  start_pointer
  x_display=""
  if [ "$xwayland" = force ]; then
    wait_for 30 x_socket || fail "sway made no X server"
  fi
  # logind records no X display for a Wayland session: the plugin finds the compositor's X
  # server itself, by its socket. (logind's session names are letters and digits only.)
  record_session "e2e$((++sessions))" wayland
  say "compositor socket $runtime/$socket${x_display:+, X display $x_display}"

  echo "== $case: the plugin under the agent simulator, with the tray archive beside it"
  work="$scratch/agent-$case"
  sim_out="$scratch/agent-sim-$case.txt"
  start_plugin "$work" "$scratch/tray-$case" "$sim_out"
  if ! wait_for 60 tray_runs_as_user "$scratch/tray-$case/MacOS/tellora-tray"; then
    [ -n "$found" ] && fail "the tray runs as uid $owner, not $uid"
    fail "no tray process appeared"
  fi
  check_environment
  told=$(grep -E '^(WAYLAND_DISPLAY|DISPLAY|QT_QPA_PLATFORM)=' <<<"$environment" | tr '\n' ' ')
  say "the tray runs as $user (pid $tray_pid): $told"

  echo "== $case: a message asking for an answer"
  message_id="wayland-$case-1"
  echo "send-message --id $message_id --icon message --title 'Software update'" \
    "--text 'Install version 2.4 now?' --requires-reply" \
    "--reply-option 'Yes' --reply-option 'No'" >&3
  wait_for 60 tray_window || fail "the pop-up did not show"
  say "the pop-up: $win_name ($win_shell) at $win_x,$win_y, ${win_w}x$win_h," \
    "keyboard focus: $win_focused"
  wait_for 30 reply_link || fail "the pop-up shows no Reply link"
  screenshot 1-popup || fail "grim took no screenshot"
  # The Reply link and the options take no keyboard focus: only a pointer answers.
  click_box "$link"
  wait_for 30 reply_options || fail "Reply opened no options"
  screenshot 2-reply-options || fail "grim took no screenshot"
  click_box "$(head -1 <<<"$options")"
  wait_for 60 answered || fail "the agent did not receive the answer to $message_id"
  say "$(python3 "$here/../demo/received.py" "$sim_out" 2>/dev/null | grep "'$message_id'")"
  wait_for 30 reply_sent || fail "the pop-up does not show the answer as sent"
  screenshot 3-reply-sent || fail "grim took no screenshot"
  stop_case
}

run_case native disable
if command -v Xwayland >/dev/null; then
  run_case xwayland force
else
  say "no Xwayland here: the session with an X server is not tried"
fi
say "the tray answered a message in a sway session, natively${x_display:+ and through XWayland}"
