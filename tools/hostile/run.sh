#!/usr/bin/env bash
# The hostile-local-user suite: each scenario plays an unprivileged local user against the
# built programs. It runs as root inside private mount, PID and network namespaces, where two
# throw-away users exist and /run and /opt are private, so nothing outside changes and no
# other run's plugin or trays are reached.
#   tools/hostile/run.sh BUILD_DIR [PYTEST_ARGUMENTS...]
# Exits 77 (skipped) when not root, without namespaces or without pytest.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" != "--inside" ]; then
  build="$(cd "${1:?usage: run.sh BUILD_DIR [PYTEST_ARGUMENTS...]}" && pwd)"
  shift
  [ "$(id -u)" -eq 0 ] || { echo "hostile: needs root; skipped"; exit 77; }
  /usr/bin/python3 -c 'import pytest' 2>/dev/null ||
    { echo "hostile: python3-pytest is not installed; skipped"; exit 77; }
  unshare -m --propagation private true 2>/dev/null ||
    { echo "hostile: no mount namespaces here; skipped"; exit 77; }
  exec "$build/bin/tellora-private-net" \
    unshare --mount --propagation private --pid --fork --mount-proc -- "$0" --inside "$build" "$@"
fi
build="$2"
shift 2
cd "$here"
# Debian's pytest belongs to the system's Python, which another python3 on PATH may hide.
# Not exec: this shell is the namespace's first process and reaps the detached programs
# the scenarios start (a tray, for one), as init would.
TELLORA_BUILD="$build" /usr/bin/python3 -m pytest -p no:cacheprovider -q -rs "$here" "$@"
