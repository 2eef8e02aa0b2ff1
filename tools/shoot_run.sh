#!/usr/bin/env bash
# Pictures of the installer window during a run on a slow link (about 1 MB/s) and at each of
# the three ways a run ends: completed, stopped by the user, failed (the server drops every
# transfer). Each run installs the demo afresh into the demo's drive C:. The pictures go to
# <build>/demo/shots as <ending>-during.png and <ending>-end.png.
#
# usage: tools/shoot_run.sh [BUILD_DIR]    (after tools/run.sh has built the demo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$build/demo/shots
tool=$build/tools/shoot_run
[ -x "$tool" ] || { echo "build the shoot_run target first ($tool)" >&2; exit 2; }
mkdir -p "$out"

shoot() { # ENDING SERVER_ARGS SHOOT_MS [STOP_MS]
  local log=$out/$1.server.txt
  ZVO_DEMO_SERVER_ARGS=$2 "$root/tools/run.sh" --server-only --no-build --build-dir "$build" \
    >"$log" 2>&1 &
  local server=$!
  for _ in $(seq 100); do grep -q 'Press Ctrl-C' "$log" && break; sleep 0.2; done
  rm -rf "$build/demo/drive_c/ZVOV12" "$build/demo/drive_c/ZVOV12_Backup"
  xvfb-run -a -s "-screen 0 1280x900x24" "$tool" "$build/installer" "$build/demo/drive_c" \
    "$out/$1" "$3" ${4:-} || echo "the $1 run's tool ended with $?" >&2
  kill -TERM $server 2>/dev/null || true
  wait $server 2>/dev/null || true
}

shoot complete "--slow-data-ms 62" 4000
shoot stopped "--slow-data-ms 62" 2500 3000
shoot failed "--drop-after 150000 --drop-times 100000" 1500
ls -1 "$out"/*.png
