# shellcheck shell=bash
# Screen helpers for scripts that drive the tray on a virtual display: screenshots, finding a
# control by the colour it is drawn in, clicking and waiting. Source this file; it needs
# DISPLAY, ImageMagick's `import`, xdotool and python3.
#   shot OUT_DIR NAME                 saves OUT_DIR/NAME.png and prints its path
#   find_boxes COLOUR REGION MINSIZE [TOLERANCE]
#                                     prints "X Y W H" per box of that colour (find_colour.py;
#                                     TOLERANCE per channel, 12 unless given), in reading order:
#                                     each line from right to left when `direction` is rtl
#   wait_boxes SECONDS COLOUR REGION MINSIZE [TOLERANCE]
#                                     find_boxes, retried until something shows or time is up
#   click_box "X Y W H" [DX DY]       clicks the box's centre (or the point DX, DY inside it)
#   click X Y [BUTTON]
#   wait_settled [SECONDS]            waits until two screenshots half a second apart are the
#                                     same (an opened or expanded window has finished drawing);
#                                     status 1 if the screen still changes after SECONDS (5)
#   start_virtual_desktop            Xvfb (1280x800) with trayer as system-tray host at the top
#                                     right; sets and exports DISPLAY, adds both pids to `pids`
#   set_font_dpi DPI                  sets the display's Xft.dpi resource, as a desktop's text
#                                     scaling does; programs started afterwards read it
# A `scale` set before (2, say) makes the display and the tray host that many times larger,
# for a tray run with QT_SCALE_FACTOR at that scale.

screen_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
screen_scratch="$(mktemp -d)"

shot() {
  import -window root "$1/$2.png"
  echo "screenshot: $1/$2.png"
}

find_boxes() {
  local order=()
  [ "${direction:-ltr}" = rtl ] && order=(--right-to-left)
  import -window root "$screen_scratch/now.png"
  python3 "$screen_here/find_colour.py" "$screen_scratch/now.png" "$1" --region "$2" --min-size "$3" \
    --gap $((6 * ${scale:-1})) --tolerance "${4:-12}" "${order[@]}"
}

wait_boxes() {
  local deadline=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    find_boxes "$@" && return 0
    sleep 0.5
  done
  return 1
}

wait_settled() {
  local deadline=$((SECONDS + ${1:-5})) before now
  before=$(import -window root rgb:- | md5sum)
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.5
    now=$(import -window root rgb:- | md5sum)
    [ "$now" = "$before" ] && return 0
    before=$now
  done
  return 1
}

click() {
  xdotool mousemove "$1" "$2" click "${3:-1}"
  sleep 0.5
}

click_box() {
  local x y w h
  read -r x y w h <<<"$1"
  if [ $# -ge 3 ]; then
    click $((x + $2)) $((y + $3))
  else
    click $((x + w / 2)) $((y + h / 2))
  fi
}

start_virtual_desktop() {
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 "$((1280 * ${scale:-1}))x$((800 * ${scale:-1}))x24" -nolisten tcp \
    >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  trayer --edge top --align right --widthtype request --height $((32 * ${scale:-1})) --transparent false \
    --tint 0xeeeeee >/dev/null 2>&1 &
  pids+=($!)
}

# The resource lives on the root window (RESOURCE_MANAGER, as xrdb writes it). The X server
# clears it when its last client leaves; trayer stays connected for the whole run.
set_font_dpi() {
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s' "$1")"
  xprop -root RESOURCE_MANAGER | grep -q "Xft.dpi:\\\\t$1\""
}
