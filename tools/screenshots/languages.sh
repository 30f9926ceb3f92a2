#!/usr/bin/env bash
# Takes take.sh's screenshots once per language the tray ships, with the tray in that
# language, one after the other (each run installs the tray afresh and ends every other
# tray). The English run also takes a message in each script (Chinese, Japanese, Korean,
# Arabic, Hebrew, Hindi, Thai, emoji). Prints where each set went and how long it took.
#   tools/screenshots/languages.sh [BUILD_DIR]
#   LANGUAGES="de ar" tools/screenshots/languages.sh ...   only these languages
# Sets go to BUILD_DIR/screenshots/language-LANGUAGE and BUILD_DIR/screenshots/scripts, each
# run's output to its set's take.txt; SCALE and TEXT_SCALE pass on to take.sh, their sets
# then under BUILD_DIR/screenshots/scale-N or text-scale-N. Exits with 1 if a run failed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
languages="${LANGUAGES:-en de fr es ja ar}"

base="$build/screenshots"
[ "${SCALE:-1}" = 1 ] || base="$base/scale-$SCALE"
[ "${TEXT_SCALE:-100}" = 100 ] || base="$base/text-scale-$TEXT_SCALE"

# Runs take.sh for LANGUAGE into OUT_DIR (and SCRIPTS_DIR, if given); prints one line.
take_language() {
  local language=$1 out=$2 scripts=${3:-} started status=ok
  mkdir -p "$out"
  started=$SECONDS
  if ! TRAY_LANGUAGE="$language" SCRIPT_SHOTS="$scripts" \
    "$here/take.sh" "$build" "$out" >"$out/take.txt" 2>&1; then
    status=FAILED
  fi
  printf '%-2s  %-6s  %4d s  %s  (log %s)\n' "$language" "$status" $((SECONDS - started)) \
    "$out" "$out/take.txt"
  [ -z "$scripts" ] || printf '    %-14s  %s\n' "and scripts" "$scripts"
  [ "$status" = ok ]
}

failed=()
for language in $languages; do
  scripts=""
  [ "$language" != en ] || scripts="$base/scripts"
  take_language "$language" "$base/language-$language" "$scripts" || failed+=("$language")
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "languages.sh: failed: ${failed[*]} (see each take.txt, and failed.png beside it)" >&2
  exit 1
fi
