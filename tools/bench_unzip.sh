#!/usr/bin/env bash
# ZIP extraction benchmark: the platform's ZIP reader (bench_unzip) against `unzip -o -q` and
# `bsdtar -xf` (when installed) on the same archives, same disk, in one run:
#   many   FILES files (1 KiB to 256 KiB, half text, half random bytes) in 20 folders
#   large  one entry of LARGE_MB MiB (base64 text, so it deflates to about 3/4)
# Each tool extracts each archive RUNS times into an empty folder; the table shows the median
# wall time, its ratio to ours, and the largest peak resident memory (GNU time %e and %M).
# Ours is checked byte for byte against unzip's output.
#
# usage: tools/bench_unzip.sh [BUILD_DIR] [FILES] [LARGE_MB] [RUNS] [WORK_PARENT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
files=${2:-400}
large_mb=${3:-2048}
runs=${4:-3}
parent=${5:-${TMPDIR:-/tmp}}
ours=$build/tools/bench_unzip
[ -x "$ours" ] || { echo "build the bench_unzip target first ($ours)" >&2; exit 2; }
command -v zip > /dev/null || { echo "zip is needed to make the archives" >&2; exit 2; }
tools=(ours unzip)
if command -v bsdtar > /dev/null; then tools+=(bsdtar); else echo "bsdtar: not installed, left out"; fi

work=$(mktemp -d "$parent/zvo-bench-unzip.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The archives.
mkdir -p "$work/src/many"
for i in $(seq 1 "$files"); do
  d="$work/src/many/dir$((i % 20))"; mkdir -p "$d"
  size=$(( (RANDOM * 32768 + RANDOM) % (256 * 1024) + 1024 ))
  if (( i % 2 )); then head -c $(( size * 3 / 4 )) /dev/urandom | base64 > "$d/f$i.txt"
  else head -c "$size" /dev/urandom > "$d/f$i.bin"; fi
done
(cd "$work/src/many" && zip -q -r "$work/many.zip" .)
mkdir -p "$work/src/large"
head -c $(( large_mb * 1024 * 1024 * 3 / 4 )) /dev/urandom | base64 -w 76 > "$work/src/large/large.txt"
(cd "$work/src/large" && zip -q -1 "$work/large.zip" large.txt)
rm -rf "$work/src/large"

extract() { # tool archive dest
  case $1 in
    ours) "$ours" "$2" "$3" > /dev/null ;;
    unzip) unzip -o -q "$2" -d "$3" ;;
    bsdtar) bsdtar -xf "$2" -C "$3" ;;
  esac
}
export -f extract; export ours

median_of() { sort -g | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for archive in many large; do
  zip_bytes=$(stat -c %s "$work/$archive.zip")
  echo "== $archive.zip: $(unzip -Z1 "$work/$archive.zip" | wc -l) entries, $(unzip -l "$work/$archive.zip" | tail -1 | awk '{ print $1 }') bytes unpacked, $zip_bytes bytes packed"
  for run in $(seq 1 "$runs"); do
    for tool in "${tools[@]}"; do # interleaved, so that no tool gets a quieter moment
      out="$work/out.$tool"; rm -rf "$out"; mkdir -p "$out"
      /usr/bin/time -f '%e %M' -o "$work/t" bash -c 'extract "$@"' _ "$tool" "$work/$archive.zip" "$out"
      echo "$(cat "$work/t")" >> "$work/$archive.$tool.times"
    done
    diff -r "$work/out.ours" "$work/out.unzip" > /dev/null || { echo "ours differs from unzip" >&2; exit 1; }
  done
  base=$(awk '{ print $1 }' "$work/$archive.ours.times" | median_of)
  printf '%-7s %10s %12s %14s\n' tool 'median s' 'ratio/ours' 'peak RSS KiB'
  for tool in "${tools[@]}"; do
    med=$(awk '{ print $1 }' "$work/$archive.$tool.times" | median_of)
    rss=$(awk '{ print $2 }' "$work/$archive.$tool.times" | sort -g | tail -1)
    printf '%-7s %10s %12s %14s\n' "$tool" "$med" "$(awk -v a="$med" -v b="$base" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" "$rss"
  done
  rm -rf "$work"/out.*
done
echo "output of ours identical to unzip's in every run"
