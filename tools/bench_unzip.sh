#!/usr/bin/env bash
# ZIP extraction benchmark: the archive library's ZIP reader (bench_unzip) against `bsdtar -xf` (when
# installed) and `unzip -o -q` on the same archives, same disk, in one run. Three shapes:
#   many   FILES small files (256 B to 32 KiB, half base64 text, half random bytes) in 40
#          folders: the cost per file (system calls, folders, names)
#   mixed  232 files of about 424 MiB in 12 folders: 8 x 32 MiB, 24 x 4 MiB, 80 x 768 KiB
#          and 120 x 96 KiB, half text, half random bytes (stored by zip)
#   large  one entry of LARGE_MB MiB (base64 text, so it deflates to about 3/4): reading,
#          inflating, checking and writing
# Each tool extracts each archive RUNS times, interleaved, into an empty folder after a sync;
# the table shows the median wall time, the median CPU time (user + system), the ratio of the
# median wall time to bsdtar's (to unzip's without bsdtar; above 1: slower than it) and the
# largest peak resident memory (GNU time). Ours is checked against unzip's output in every run.
#
# usage: tools/bench_unzip.sh [BUILD_DIR] [FILES] [LARGE_MB] [RUNS] [WORK_PARENT]
#   defaults: build 3656 1600 3 $TMPDIR; about 4 minutes, and 3 x LARGE_MB MiB of free space
#   under WORK_PARENT (give /dev/shm to take the disk out of the figures).
#   SCALE=N in the environment divides the file count and every size by N for a quick run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
scale=${SCALE:-1}
files=${2:-$((3656 / scale))}
large_mb=${3:-$((1600 / scale))}
runs=${4:-3}
parent=${5:-${TMPDIR:-/tmp}}
ours=$build/tools/bench_unzip
[ -x "$ours" ] || { echo "build the bench_unzip target first ($ours)" >&2; exit 2; }
for tool in zip unzip; do
  command -v $tool > /dev/null || { echo "$tool is needed" >&2; exit 2; }
done
tools=(ours unzip)
reference=unzip
if command -v bsdtar > /dev/null; then tools+=(bsdtar); reference=bsdtar
else echo "bsdtar: not installed, left out"; fi

work=$(mktemp -d "$parent/zvo-bench-unzip.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A file of random bytes of the size given, or of base64 text of about that size; odd
# numbers make text.
make_file() { # path-without-extension bytes number
  if (( $3 % 2 )); then head -c $(( $2 * 3 / 4 )) /dev/urandom | base64 -w 76 > "$1.txt"
  else head -c "$2" /dev/urandom > "$1.bin"; fi
}

# The archives; each source folder goes once its archive is made.
src=$work/src
mkdir -p "$src"
for i in $(seq 1 "$files"); do
  d="$src/dir$((i % 40))"; mkdir -p "$d"
  size=$(( (RANDOM * 32768 + RANDOM) % (32 * 1024 - 256) + 256 ))
  make_file "$d/f$i" "$size" "$i"
done
(cd "$src" && zip -q -r "$work/many.zip" .)
rm -rf "$src"

mkdir -p "$src"
n=0
for spec in 8:32768 24:4096 80:768 120:96; do # count:KiB
  for _ in $(seq 1 "${spec%%:*}"); do
    n=$((n + 1)); d="$src/part$((n % 12))"; mkdir -p "$d"
    size=$(( ${spec##*:} * 1024 / scale ))
    make_file "$d/m$n" "$size" "$n"
  done
done
(cd "$src" && zip -q -r "$work/mixed.zip" .)
rm -rf "$src"

mkdir -p "$src"
make_file "$src/large" $(( large_mb * 1024 * 1024 )) 1
(cd "$src" && zip -q -1 "$work/large.zip" large.txt)
rm -rf "$src"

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

for archive in many mixed large; do
  zip_bytes=$(stat -c %s "$work/$archive.zip")
  echo "== $archive.zip: $(unzip -Z1 "$work/$archive.zip" | wc -l) entries, $(unzip -l "$work/$archive.zip" | tail -1 | awk '{ print $1 }') bytes unpacked, $zip_bytes bytes packed"
  for run in $(seq 1 "$runs"); do
    for tool in "${tools[@]}"; do # interleaved, so that no tool gets a quieter moment
      out="$work/out.$tool"; rm -rf "$out"; mkdir -p "$out"; sync
      /usr/bin/time -f '%e %U %S %M' -o "$work/t" bash -c 'extract "$@"' _ "$tool" "$work/$archive.zip" "$out"
      cat "$work/t" >> "$work/$archive.$tool.times"
    done
    diff -r "$work/out.ours" "$work/out.unzip" > /dev/null || { echo "ours differs from unzip" >&2; exit 1; }
  done
  base=$(awk '{ print $1 }' "$work/$archive.$reference.times" | median_of)
  printf '%-7s %10s %10s %12s %14s\n' tool 'median s' 'cpu s' "/$reference" 'peak RSS KiB'
  for tool in "${tools[@]}"; do
    med=$(awk '{ print $1 }' "$work/$archive.$tool.times" | median_of)
    cpu=$(awk '{ print $2 + $3 }' "$work/$archive.$tool.times" | median_of)
    rss=$(awk '{ print $4 }' "$work/$archive.$tool.times" | sort -g | tail -1)
    printf '%-7s %10s %10s %12s %14s\n' "$tool" "$med" "$cpu" \
      "$(awk -v a="$med" -v b="$base" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" "$rss"
  done
  rm -rf "$work"/out.*
done
echo "output of ours identical to unzip's in every run"
