#!/usr/bin/env bash
# Responsiveness benchmark: a download through the installer's client events, once at full
# speed and once through a server paced to about 1 MB/s (a pause of 62 ms per 64 KiB), with a
# Stop click queued into it (0.3 s in at full speed, 2 s in on the slow link). Prints, for each, the longest gap between two chances for input and
# the time from the click to its handling (where the window asks "Do you want to cancel?"),
# with the wait callback (now) and without it (input only at the status panel's 5 MB updates,
# as before). The bars: a gap under 50 ms and the click answered under 200 ms at 1 MB/s.
#
# usage: tools/bench_responsiveness.sh [BUILD_DIR] [SIZE_MB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
size_mb=${2:-400}
client=$build/tools/bench_responsiveness
[ -x "$client" ] || { echo "build the bench_responsiveness target first ($client)" >&2; exit 2; }

. "$root/tools/bench_server.sh"
bench_work
mkdir -p "$work/root/ZVODL"
head -c $((size_mb * 1024 * 1024)) /dev/urandom > "$work/root/ZVODL/Big.bin"

measure() { # LABEL [--no-wait-callback]
  local out stop_ms=300
  [ "$pace" = full ] || stop_ms=2000
  out=$("$client" 127.0.0.1 "$port" "$user" "$password" /ZVODL/Big.bin "$work/got.bin" \
        "$stop_ms" ${2:-})
  printf '%-10s %-8s %14s %20s %16s\n' "$pace" "$1" \
    "$(sed -n 's/^longest_gap_ms //p' <<<"$out")" \
    "$(sed -n 's/^click_to_question_ms //p' <<<"$out")" \
    "$(sed -n 's/^received_bytes //p' <<<"$out")"
  rm -f "$work/got.bin"
}

printf '%-10s %-8s %14s %20s %16s\n' pace input 'longest gap ms' 'click->question ms' 'bytes by then'
for pace in full 1MB/s; do
  [ -n "$server_pid" ] && kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
  if [ "$pace" = full ]; then bench_start_server; else bench_start_server --slow-data-ms 62; fi
  measure now
  measure before --no-wait-callback
done
