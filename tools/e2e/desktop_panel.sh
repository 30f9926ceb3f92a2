#!/usr/bin/env bash
# End to end on a desktop whose panel hosts status icons over D-Bus (StatusNotifier), as most
# Linux desktops do now: the plugin, run as root by the agent simulator, installs and starts
# the tray in a user's session on an Xvfb display where xfce4-panel and a window manager run
# as that user on the session's bus. Then, as the user sees it:
#   - the tray's icon is registered with the panel's StatusNotifier watcher;
#   - the icon exports the status menu over D-Bus (dbusmenu), with the configuration's
#     entries, submenus and separators;
#   - the tray is started with the user's language and formats (~/.config/locale.conf);
#   - the icon has a tooltip;
#   - a left click on the icon, where the panel draws it, opens the history window, wholly on
#     the screen and not thrown into a corner at (0,0);
#   - the history's header button pops up the same menu;
#   - a right click on it opens the menu, and an entry chosen there reaches the tray.
# Screenshots of the panel with the icon, the history window and the menu are kept in
# BUILD_DIR/e2e/desktop-panel.
#
# With "quiet" it runs the steps of quiet_delivery.sh instead, once the icon is drawn: messages
# held while a full-screen window is active or the screen saver is on, and shown after
# (screenshots in BUILD_DIR/e2e/quiet-delivery).
#
# With "access" it starts the desktop's accessibility bus before the tray, switched on as a
# screen reader switches it on, and runs the steps of accessibility.sh once the icon is drawn:
# the tray read and worked over AT-SPI and with the keyboard alone (screenshots and the trees
# read from the bus in BUILD_DIR/e2e/accessibility).
#
# As in session_launch.sh, everything happens in a private mount namespace and network, for a
# test user known only there, with logind's records of the session written by hand under a
# private /run.
#   tools/e2e/desktop_panel.sh BUILD_DIR [panel|quiet|access]
# Exits 77 (skipped) when not run as root, without mount namespaces or without the desktop's
# programs (xvfb, xfce4-panel, xfwm4 or openbox, xdotool, imagemagick, x11-utils, python3-dbus;
# for "quiet" also wmctrl, xmessage and python3-gi; for "access" also xmessage, at-spi2-core and
# python3-pyatspi).
set -euo pipefail

skip() { echo "desktop_panel: $*; skipped"; exit 77; }

if [ "${1:-}" != "--inside" ]; then
  build="$(cd "${1:?usage: desktop_panel.sh BUILD_DIR [panel|quiet|access]}" && pwd)"
  part="${2:-panel}"
  case "$part" in
    panel | quiet | access) ;;
    *) echo "desktop_panel: no part $part" >&2; exit 2 ;;
  esac
  [ "$(id -u)" -eq 0 ] || skip "needs root"
  unshare -m --propagation private true 2>/dev/null || skip "no mount namespaces here"
  for program in Xvfb xdpyinfo xwininfo xprop dbus-daemon dbus-send xfce4-panel xdotool import \
    convert setpriv; do
    command -v "$program" >/dev/null || skip "$program is not installed"
  done
  command -v xfwm4 >/dev/null || command -v openbox >/dev/null ||
    skip "no window manager (xfwm4 or openbox)"
  /usr/bin/python3 -c "import dbus" 2>/dev/null || skip "python3-dbus is not installed"
  if [ "$part" = quiet ]; then
    command -v wmctrl >/dev/null || skip "wmctrl is not installed"
    command -v xmessage >/dev/null || skip "xmessage is not installed"
    /usr/bin/python3 -c "from gi.repository import GLib" 2>/dev/null ||
      skip "python3-gi is not installed"
  fi
  if [ "$part" = access ]; then
    command -v xmessage >/dev/null || skip "xmessage is not installed"
    for program in /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
      [ -x "$program" ] || skip "at-spi2-core is not installed (no $program)"
    done
    /usr/bin/python3 -c "import pyatspi" 2>/dev/null || skip "python3-pyatspi is not installed"
  fi
  [ -x "$build/bin/tellora-private-net" ] ||
    { echo "desktop_panel: no $build/bin/tellora-private-net; build first" >&2; exit 1; }
  # A network of its own too: the tray it starts must meet this plugin, no other.
  exec "$build/bin/tellora-private-net" unshare -m --propagation private -- "$0" --inside \
    "$build" "$part"
fi
build="$2"
part="$3"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=session_frame.sh
source "$here/session_frame.sh"
shots_dir="$here/../screenshots"
out="$build/e2e/desktop-panel"
[ "$part" = quiet ] && out="$build/e2e/quiet-delivery"
[ "$part" = access ] && out="$build/e2e/accessibility"
rm -rf "$out"
mkdir -p "$out"

scratch="$(mktemp -d /tmp/tellora-e2e.XXXXXX)"
chmod 755 "$scratch"
pids=()
xvfb=""
display_number=""
# The tray's processes, as "PID UID ..." lines; the plugin installs the tray's bundle
# Contents folder at $scratch/tray.
tray_processes() {
  [ -x "$build/bin/tellora-process-list" ] &&
    "$build/bin/tellora-process-list" --exe "$scratch/tray/MacOS/tellora-tray" 2>/dev/null
}
cleanup() {
  local status=$?
  set +e
  # Let the plugin go through its own shutdown; should it not, end it by its pid.
  if [ -e /proc/self/fd/3 ]; then
    { echo "shutdown"; echo "wait-exit --within 10"; } >&3
    exec 3>&-
    for _ in $(seq 30); do
      grep -q "plugin exited" "$scratch/agent-sim.txt" && break
      sleep 0.5
    done
  fi
  plugin=$(sed -n 's/^agent-sim: plugin started, pid \([0-9]*\)$/\1/p' "$scratch/agent-sim.txt")
  [ -n "$plugin" ] && kill "$plugin" 2>/dev/null
  tray_processes | while read -r pid _; do kill "$pid" 2>/dev/null; done
  # The desktop in the reverse order of its start, the display last; then whatever the bus
  # started for the user (the panel's settings daemon, its plugin wrappers).
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  # The tray and what the bus started are not our children, so not waited for above: give
  # them time to end before their files go.
  if [ -n "${uid:-}" ]; then
    pkill -u "$uid" 2>/dev/null
    for _ in $(seq 40); do ps -u "$uid" -o stat= | grep -qv '^Z' || break; sleep 0.25; done
    pkill -KILL -u "$uid" 2>/dev/null
  fi
  # A killed X server leaves its lock behind, and the next server on that display refuses to
  # start: remove ours should it still be there.
  if [ -n "$display_number" ]; then
    lock="/tmp/.X$display_number-lock"
    [ -n "$xvfb" ] && [ -f "$lock" ] && [ "$(tr -d ' \n' <"$lock")" = "$xvfb" ] &&
      rm -f "$lock" "/tmp/.X11-unix/X$display_number"
  fi
  # The logs beside the screenshots, for a failure seen only in CI.
  mkdir -p "$out/logs"
  cp "$scratch"/*.log "$scratch/agent-sim.txt" "$scratch"/agent/log/*.log "$home"/.local/state/tellora/* \
    "$out/logs/" 2>/dev/null
  rm -rf "$scratch" "${screen_scratch:-/nonexistent}"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() {
  echo "desktop_panel: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$out/failed.png" 2>/dev/null &&
    echo "desktop_panel: the screen is in $out/failed.png" >&2
  for f in "$scratch"/agent/log/tellora_plugin.log "$scratch/agent-sim.txt" "$scratch"/*.log; do
    [ -s "$f" ] && { echo "--- $f"; tail -30 "$f"; } >&2
  done
  exit 1
}
step() { echo "== $*"; }
# A test user of our own, known only inside this namespace, whose uid no process uses.
choose_test_user
add_test_user
# The user's own language and formats, as a desktop's region settings keep them: the tray must
# be started with them.
mkdir -p "$home/.config"
printf 'LANG=de_DE.UTF-8\nLC_TIME=de_DE.UTF-8\n' >"$home/.config/locale.conf"
# The tray speaks the user's language (German here). The screen reader's checks read the
# English names, so that user puts English first in the language list, formats staying German.
if [ "$part" = access ]; then printf 'LANGUAGE=en\n' >>"$home/.config/locale.conf"; fi
chown -R "$uid:$uid" "$home/.config"

# A display no other server holds.
display_number=$((200 + RANDOM % 100))
while [ -e "/tmp/.X$display_number-lock" ] || [ -e "/tmp/.X11-unix/X$display_number" ]; do
  display_number=$((display_number + 1))
done
display=":$display_number"
bus="unix:path=/run/user/$uid/bus"

# Private /run with the login manager's records of one active X11 session, and a private
# /opt.
private_run_and_opt
record_session e2e1 x11 "$display"

# A command prefix that runs a program as the test user in the session's environment, as a
# login would set it up. Run in the background as "${as_user[@]}" PROGRAM &, so that $! is the
# program's own pid (setpriv and env exec it). GTK's accessibility bridge is left off: it
# would start a bus of its own for nothing here.
as_user=(setpriv --reuid "$uid" --regid "$uid" --clear-groups
  env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin
  LANG=C.UTF-8 DISPLAY="$display" XDG_RUNTIME_DIR="/run/user/$uid"
  DBUS_SESSION_BUS_ADDRESS="$bus" NO_AT_BRIDGE=1)
status_item() { "${as_user[@]}" /usr/bin/python3 "$here/status_item.py" "$@"; }

step "an X display owned by $user ($display), with the session's bus"
# The X clients of this script run as root; Xvfb without an authority file lets them in.
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
"${as_user[@]}" Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
export DISPLAY="$display"
wait_for 30 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $display"
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
"${as_user[@]}" dbus-daemon --session --address="$bus" --nofork --nopidfile \
  >"$scratch/bus.log" 2>&1 &
pids+=($!)
wait_for 30 test -S "/run/user/$uid/bus" || fail "the session bus did not start"

step "a window manager and xfce4-panel, as $user on that bus"
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wm=""
for candidate in xfwm4 openbox; do
  command -v "$candidate" >/dev/null || continue
  options=()
  [ "$candidate" = xfwm4 ] && options=(--compositor=off)  # nothing to composite on Xvfb
  "${as_user[@]}" "$candidate" "${options[@]}" >"$scratch/$candidate.log" 2>&1 &
  pids+=($!)
  if wait_for 30 wm_running; then wm=$candidate && break; fi
  kill "${pids[-1]}" 2>/dev/null || true
done
[ -n "$wm" ] || fail "no window manager came up"
echo "   window manager: $wm"
"${as_user[@]}" xfce4-panel >"$scratch/panel.log" 2>&1 &
pids+=($!)
# Qt looks for the watcher once, when the tray creates its icon: the panel's host must be
# there before the tray starts.
host_registered() {
  "${as_user[@]}" dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
    /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierWatcher string:IsStatusNotifierHostRegistered 2>/dev/null |
    grep -q "boolean true"
}
wait_for 60 host_registered || fail "xfce4-panel registered no StatusNotifier host"

# The tray's icon is drawn in the top panel's right half, beside the clock; look for it there
# only, away from the applications menu's logo.
panel_area="$((screen_width / 2)),0,$((screen_width / 2)),40"
import -window root "$scratch/before.png"

if [ "$part" = access ]; then
  # shellcheck source=accessibility.sh
  source "$here/accessibility.sh"
  # Qt looks for the accessibility bus when the tray starts: it must be there, switched on,
  # before the plugin starts the tray, as on the desktop of a screen reader's user.
  start_accessibility_bus
fi

step "the plugin under the agent simulator, with the tray archive beside it"
# The simulator must find the plugin: a plugin that cannot start proves nothing.
for needed in "$build/bin/tellora-agent-sim" "$build/bin/tellora-plugin" \
  "$build/tellora-tray.zip"; do
  [ -f "$needed" ] || fail "no $needed"
done
work="$scratch/agent"
tray_configuration="$shots_dir/sample_configuration.json"  # what start_plugin installs
start_plugin "$work" "$scratch/tray" "$scratch/agent-sim.txt"
pids+=("$agent_sim_pid")

step "waiting for the tray in the session"
found="" tray_pid="" owner=""
wait_for 60 tray_runs_as_user "$scratch/tray/MacOS/tellora-tray" || true
[ -n "$found" ] || fail "no tray process appeared"
[ "$owner" = "$uid" ] || fail "the tray runs as uid $owner, not $uid"
grep -qzx "DBUS_SESSION_BUS_ADDRESS=$bus" "/proc/$tray_pid/environ" ||
  fail "the tray was not given the session's bus ($bus)"
for variable in LANG=de_DE.UTF-8 LC_TIME=de_DE.UTF-8; do
  grep -qzx "$variable" "/proc/$tray_pid/environ" ||
    fail "the tray was not given the user's $variable"
done
echo "   tray pid $tray_pid, as $user on $display"

step "the tray's icon is registered with the panel's StatusNotifier watcher"
item=""
item_registered() { item=$(status_item find "$tray_pid" 2>/dev/null) && [ -n "$item" ]; }
if ! wait_for 60 item_registered; then
  status_item find "$tray_pid" || true
  fail "the tray registered no StatusNotifier item"
fi
read -r item_service item_path <<<"$item"
echo "   item $item_service$item_path"

step "the icon exports the status menu over D-Bus"
# The tray builds its menu once it has read its configuration: give it the time.
menu_check() { status_item menu "$item_service" "$item_path" "$tray_configuration"; }
wait_for 30 menu_check >/dev/null 2>&1 || true
menu_check ||
  fail "the icon exports no menu with the configuration's entries"

step "the icon has a tooltip"
tooltip=$(status_item tooltip "$item_service" "$item_path") || fail "the icon has no tooltip"
echo "   tooltip: $(tr '\n' ' ' <<<"$tooltip")"

step "the panel draws the icon"
# The icon's main colour: the most frequent opaque one of the picture the tray shows.
icon_file="$scratch/tray/Resources/default_icon.png"
[ -f "$icon_file" ] || fail "no icon in the installed tray ($icon_file)"
icon_colour=$(convert "$icon_file" -alpha on txt:- | awk -F'#' '
  NR > 1 && substr($2, 7, 2) == "FF" { count[substr($2, 1, 6)]++ }
  END { for (c in count) if (count[c] > best) { best = count[c]; colour = c }; print colour }')
[ -n "$icon_colour" ] || fail "no opaque colour in $icon_file"
if python3 "$shots_dir/find_colour.py" "$scratch/before.png" "$icon_colour" --region "$panel_area" \
  --min-size 4,4 >/dev/null; then
  fail "the panel shows colour $icon_colour before the tray did: the icon cannot be told apart"
fi
icon_box=""
icon_drawn() {
  import -window root "$scratch/now.png"
  icon_box=$(python3 "$shots_dir/find_colour.py" "$scratch/now.png" "$icon_colour" \
    --region "$panel_area" --min-size 6,6 | head -1)
  [ -n "$icon_box" ]
}
wait_for 30 icon_drawn || fail "the panel shows no icon in colour $icon_colour"
read -r bx by bw bh <<<"$icon_box"
icon_x=$((bx + bw / 2)) icon_y=$((by + bh / 2))
echo "   icon drawn at $bx,$by (${bw}x$bh)"
cp "$scratch/now.png" "$out/panel-with-icon.png"
# The same part of the panel, enlarged, to see the icon in place.
convert "$scratch/now.png" -crop "$((screen_width / 2))x40+$((screen_width / 2))+0" +repage \
  -scale 300% "$out/panel-with-icon-enlarged.png"

# Prints "X Y WIDTH HEIGHT" of a window, X and Y on the screen (inside any frame).
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# Whether the window's part of the screen shows more than a plain fill: it has been drawn,
# not only mapped.
drawn() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  import -window root "$scratch/now.png"
  [ "$(convert "$scratch/now.png" -crop "${w}x$h+$x+$y" +repage -format %k info:)" -gt 16 ]
}

tray_windows() { xdotool search --onlyvisible --pid "$tray_pid" 2>/dev/null | sort; }
# tray_window_appeared BEFORE: a visible window of the tray that is not in BEFORE (an earlier
# tray_windows); sets `appeared`.
appeared=""
tray_window_appeared() {
  appeared=$(comm -13 <(echo "$1") <(tray_windows) | head -1)
  [ -n "$appeared" ]
}

# Menus are override-redirect windows straight under the root: `menu_shown` is true once a new
# one larger than a tooltip is mapped since `mapped_before` (an earlier `mapped`), and sets
# `menu_window`.
mapped() { xdotool search --onlyvisible --maxdepth 1 "" 2>/dev/null | sort; }
mapped_before=""
menu_window=""
menu_shown() {
  local id size best=0
  menu_window=""
  for id in $(comm -13 <(echo "$mapped_before") <(mapped)); do
    size=$(xwininfo -id "$id" 2>/dev/null |
      awk '/Width:|Height:/ { p = p ? p * $2 : $2 } END { print p + 0 }')
    [ "$size" -gt "$best" ] && best=$size && menu_window=$id
  done
  [ "$best" -ge 10000 ]  # larger than a tooltip: a list of entries
}

# What the agent received from the plugin, one event a line (tools/demo/received.py); whether
# the agent heard that message ID was answered ANSWER; a message sent through the simulator.
sim_out="$scratch/agent-sim.txt"
received() { python3 "$here/../demo/received.py" "$sim_out" 2>/dev/null; }
answered() { received | grep -qF "MessageRC  message '$1' answered '$2'"; }
send() { echo "send-message $*" >&3; }

if [ "$part" = quiet ]; then
  # shellcheck source=quiet_delivery.sh
  source "$here/quiet_delivery.sh"
  exit 0
fi
if [ "$part" = access ]; then
  accessibility_steps
  exit 0
fi

step "a left click on the icon opens the history window"
shown_before=$(tray_windows || true)
xdotool mousemove "$icon_x" "$icon_y" click 1
wait_for 30 tray_window_appeared "$shown_before" ||
  fail "no window of the tray appeared after a left click on its icon"
history=$appeared
wait_for 30 drawn "$history" || fail "the history window stays blank"
read -r x y w h < <(window_geometry "$history")
echo "   window $history \"$(xdotool getwindowname "$history")\" at $x,$y (${w}x$h)"
import -window root "$out/history-window.png"
if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_width" ] ||
  [ $((y + h)) -gt "$screen_height" ]; then
  fail "the history window at $x,$y (${w}x$h) is not wholly on the screen" \
    "(${screen_width}x$screen_height)"
fi
[ "$x" -ne 0 ] || [ "$y" -ne 0 ] || fail "the history window is at (0,0), not beside the panel"
# Nor over the icon that opened it: the user could not click it again to close the window.
if [ "$x" -lt $((bx + bw)) ] && [ $((x + w)) -gt "$bx" ] && [ "$y" -lt $((by + bh)) ] &&
  [ $((y + h)) -gt "$by" ]; then
  fail "the history window at $x,$y (${w}x$h) covers the icon"
fi

step "the history's own menu button shows the same menu, drawn by the tray"
# The menu is exported over D-Bus for the panel; the history's header button must still pop it
# up as a window of the tray's own. The button sits at the header's right end, 24 pixels in.
history_x=$x history_y=$y history_w=$w
with_history=$(tray_windows || true)
xdotool mousemove $((history_x + history_w - 24)) $((history_y + 24)) click 1
wait_for 30 tray_window_appeared "$with_history" || fail "the history's menu button shows no menu"
own_menu=$appeared
wait_for 30 drawn "$own_menu" || fail "the history's menu stays blank"
read -r mx my mw mh < <(window_geometry "$own_menu")
echo "   menu window at $mx,$my (${mw}x$mh)"
import -window root "$out/history-menu.png"
xdotool key Escape

# Escape closes the history window, so that the menu is seen alone.
xdotool key Escape
history_hidden() { ! tray_windows | grep -qx "$history"; }
wait_for 10 history_hidden || echo "   (the history window stayed open)"

step "a right click on the icon opens the menu"
mapped_before=$(mapped || true)
xdotool mousemove "$icon_x" "$icon_y" click 3
wait_for 30 menu_shown || fail "no menu appeared after a right click on the icon"
wait_for 30 drawn "$menu_window" || fail "the menu stays blank"
# The panel draws the exported menu itself (its system-tray plugin runs in a process of its
# own); a tray whose menu is not exported draws its own when asked for a context menu.
menu_pid=$(xprop -id "$menu_window" _NET_WM_PID 2>/dev/null | sed -n 's/.* = //p')
if [ "$menu_pid" = "$tray_pid" ]; then
  drawn_by="the tray itself"
else
  drawn_by="$(cat "/proc/$menu_pid/comm" 2>/dev/null || echo "process $menu_pid")"
fi
read -r x y w h < <(window_geometry "$menu_window")
echo "   menu window at $x,$y (${w}x$h), drawn by $drawn_by"
import -window root "$out/status-menu.png"

step "an entry chosen in the panel's menu reaches the tray"
# The second entry, "System information", by keyboard in the panel's menu: the tray opens
# its window.
windows_before=$(tray_windows || true)
xdotool key Down Down Return
wait_for 30 tray_window_appeared "$windows_before" ||
  fail "choosing \"System information\" in the panel's menu opened nothing"
chosen=$appeared
wait_for 30 drawn "$chosen" || fail "the system information window stays blank"
echo "   window $chosen \"$(xdotool getwindowname "$chosen")\""
import -window root "$out/system-information-from-panel-menu.png"
xdotool key Escape

step "screenshots in $out"
ls "$out"/*.png
echo "desktop_panel: the tray's icon, menu, tooltip and history window work on xfce4-panel with $wm"
