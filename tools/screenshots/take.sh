#!/usr/bin/env bash
# Screenshots of the tray under a virtual display, against the plugin run by the agent
# simulator: the status icon, its menu and submenus, the text window, the
# system-information list window and the history window.
#   tools/screenshots/take.sh [BUILD_DIR] [OUT_DIR]
# Needs the Debian packages xvfb, x11-utils, trayer, xdotool and imagemagick.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
out="$(mkdir -p "${2:-$build/screenshots}" && cd "${2:-$build/screenshots}" && pwd)"
app="$out/TelloraTray.app"
pids=()
cleanup() {
  # The simulator's plugin outlives a killed simulator: end it by its pid.
  plugin=$(sed -n 's/^agent-sim: plugin started, pid \([0-9]*\)$/\1/p' "$out/agent-sim.txt" 2>/dev/null)
  [ -n "$plugin" ] && kill "$plugin" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# The tray from the bundle, with our sample configuration beside its images.
rm -rf "$app" "$out/home"
cp -r "$build/TelloraTray.app" "$app"
cp "$here/sample_configuration.json" "$app/Contents/Resources/configuration.json"
mkdir -p "$out/home"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge top --align right --widthtype request --height 32 --transparent false \
  --tint 0xeeeeee >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The plugin, run by the agent simulator, with one message waiting for the tray.
"$build/bin/tellora-agent-sim" --work-dir "$out/agent" \
  "send-message --id shot-1 --icon message --title 'Maintenance tonight' --text 'Please save your work by 18:00. The update takes about 20 minutes.'" \
  "sleep 60" "shutdown" "wait-exit" >"$out/agent-sim.txt" 2>&1 &
pids+=($!)

HOME="$out/home" "$app/Contents/MacOS/tellora-tray" >"$out/tray-stdout.txt" 2>&1 &
tray=$!
pids+=($tray)
sleep 5

shot() { import -window root "$out/$1.png"; echo "screenshot: $out/$1.png"; }
# The icon sits at the right end of trayer's panel, 32 pixels high.
icon_x=$((1280 - 16)); icon_y=16

xdotool mousemove 600 600 key Escape; sleep 0.5
shot 1-status-icon
xdotool mousemove "$icon_x" "$icon_y" click 3; sleep 1
shot 2-menu
# Down to "Tools", then into its submenu and the nested one.
xdotool key Down Down Down Down Down Right Down Down Right; sleep 1
shot 3-submenus
xdotool key Escape Escape Escape; sleep 0.5
xdotool mousemove "$icon_x" "$icon_y" click 3; sleep 1
# Menu order: Contact details, System information, Create Ticket, Support portal, Tools, About.
xdotool key Down Down Down Down Down Down Return; sleep 1.5
shot 4-text-window
xdotool key Escape; sleep 0.5
xdotool mousemove "$icon_x" "$icon_y" click 3; sleep 1
xdotool key Down Down Return; sleep 3
shot 5-system-information
xdotool key Escape; sleep 0.5
xdotool mousemove "$icon_x" "$icon_y" click 1; sleep 2
shot 6-history-window
kill "$tray" 2>/dev/null || true
