#!/usr/bin/env bash
# Catalog download benchmark: the installer's catalog routines (bench_catalogs) against the
# standard tools on the same files, the same local FTPS server and the same disk, in one run:
#   folder  a catalog folder of four files totalling TOTAL_MB MiB, copied by our whole-folder
#           copy (listing, then one download per file, each forced to disk before it takes
#           its name) against curl (the listing, then one curl per file), and curl followed
#           by a sync of its files, which is the same promise as ours
#   atlas2  24 zone archives 000.zip ... 345.zip (three ".rc2" files each: one of random
#           bytes, two of base64 text) of about TOTAL_MB MiB unpacked, fetched and extracted
#           zone by zone by our ATLAS2 download against curl + `unzip -o -q` and curl +
#           `bsdtar -xf` (when installed), zone by zone as well
# curl runs with our client's settings: TLS on the control connection only (AUTH TLS, PBSZ 0,
# PROT C), TLS 1.0 to 1.2 at security level 0, no certificate checks, passive, one CWD per
# path. One curl per file: a reused connection hits a race of Debian's libcurl that can stall
# a transfer for a second, which would not be curl's fair time.
# Each tool runs RUNS times, interleaved, into an empty folder after a sync; the tables show
# the median wall time, its ratio to ours (above 1: slower than ours) and the largest peak
# resident memory (GNU time %e and %M). Every run's outputs are compared: ours with the
# server's files and with each tool's. Ours also runs on a SMALL_MB MiB set of the same
# shape: its peak memory must not grow with the size (the script fails when it grows by
# 8 MiB or more).
#
# usage: tools/bench_catalogs.sh [BUILD_DIR] [TOTAL_MB] [RUNS] [WORK_PARENT] [SMALL_MB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
total_mb=${2:-1024}
runs=${3:-3}
parent=${4:-${TMPDIR:-/tmp}}
small_mb=${5:-100}
ours=$build/tools/bench_catalogs
[ -x "$ours" ] || { echo "build the bench_catalogs target first ($ours)" >&2; exit 2; }
[ -d "$parent" ] || { echo "no folder $parent for the work folder" >&2; exit 2; }
for tool in curl zip unzip; do
  command -v $tool > /dev/null || { echo "$tool is needed" >&2; exit 2; }
done
atlas_tools=(ours unzip)
if command -v bsdtar > /dev/null; then atlas_tools+=(bsdtar); else echo "bsdtar: not installed, left out"; fi
folder_tools=(ours curl curlsync)

. "$root/tools/bench_server.sh"
TMPDIR=$parent bench_work # $work, removed at exit with the server

# ---- the server's files: /STARCATS/... at full size, /SMALL/STARCATS/... for the memory check
make_folder() { # dir MiB: four files of 40, 30, 20 and 10 percent
  mkdir -p "$1"
  local part=1
  for pct in 40 30 20 10; do
    head -c $(( $2 * 1024 * 1024 * pct / 100 )) /dev/urandom > "$1/part$part.cat"
    part=$((part + 1))
  done
}
zones() { for k in $(seq 0 23); do printf '%03d\n' $((15 * k)); done; }
make_atlas() { # dir MiB
  local src=$1.src each=$(( $2 * 1024 * 1024 / 24 / 3 ))
  mkdir -p "$1"
  for z in $(zones); do
    mkdir -p "$src/$z"
    head -c "$each" /dev/urandom > "$src/$z/${z}a.rc2"
    head -c $(( each * 3 / 4 )) /dev/urandom | base64 -w 76 > "$src/$z/${z}b.rc2"
    head -c $(( each * 3 / 4 )) /dev/urandom | base64 -w 76 > "$src/$z/${z}c.rc2"
  done
  zones | xargs -P 2 -I '{}' sh -c "cd '$src' && zip -q -1 -D -r '$1/{}.zip' '{}'"
  rm -rf "$src"
}
echo "making the files ($total_mb MiB and $small_mb MiB sets)"
make_folder "$work/root/STARCATS/RIZOV3" "$total_mb"
make_atlas "$work/root/STARCATS/ZVOATLAS2" "$total_mb"
make_folder "$work/root/SMALL/STARCATS/RIZOV3" "$small_mb"
make_atlas "$work/root/SMALL/STARCATS/ZVOATLAS2" "$small_mb"
cat "$work"/root/STARCATS/*/* "$work"/root/SMALL/STARCATS/*/* > /dev/null # all read warm
bench_start_server

# ---- the tools: each writes into $out (ours: the C: drive $out, its catalog folder inside)
fetch() {
  curl -sS --netrc-file "$work/netrc" --ftp-ssl-control -k --tlsv1.0 --tls-max 1.2 \
    --ciphers 'DEFAULT:@SECLEVEL=0' --ftp-pasv --ftp-method singlecwd "$@"
}
folder_ours() { "$ours" folder 127.0.0.1 "$port" "$user" "$password" "$1/RIZOV3/" "$2" > /dev/null; }
folder_curl() {
  local url="ftp://127.0.0.1:$port$1/RIZOV3/"
  for name in $(fetch -l "$url" | tr -d '\r'); do fetch -o "$2/$name" "$url$name"; done
}
folder_curlsync() { folder_curl "$@" && sync "$2"/*; }
atlas2_ours() { "$ours" atlas2 127.0.0.1 "$port" "$user" "$password" "$1/ZVOATLAS2/" "$2" > /dev/null; }
atlas2_ref() { # set out extractor
  local url="ftp://127.0.0.1:$port$1/ZVOATLAS2/" dl=$work/dl
  mkdir -p "$dl"
  for z in $(zones); do
    fetch -o "$dl/$z.zip" "$url$z.zip"
    case $3 in
      unzip) unzip -o -q "$dl/$z.zip" -d "$2" ;;
      bsdtar) bsdtar -xf "$dl/$z.zip" -C "$2" ;;
    esac
    rm -f "$dl/$z.zip"
  done
}
atlas2_unzip() { atlas2_ref "$1" "$2" unzip; }
atlas2_bsdtar() { atlas2_ref "$1" "$2" bsdtar; }
export -f fetch zones folder_ours folder_curl folder_curlsync atlas2_ours atlas2_ref \
  atlas2_unzip atlas2_bsdtar
export ours port user password work

# One timed run of one tool on one set (full or small) into a fresh folder; appends
# "seconds KiB" to the tool's times file.
timed() { # job set tool
  local out=$work/out.$1.$3 dir=/STARCATS
  if [ "$2" = small ]; then dir=/SMALL/STARCATS; fi
  rm -rf "$out"; mkdir -p "$out"; sync
  /usr/bin/time -f '%e %M' -o "$work/t" bash -c "$1_$3"' "$@"' _ "$dir" "$out"
  cat "$work/t" >> "$work/times.$1.$2.$3"
}

median_of() { sort -g | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
peak_of() { awk '{ print $2 }' "$1" | sort -g | tail -1; }

same() { # a b what
  diff -r "$1" "$2" > /dev/null || { echo "$3: outputs differ ($1, $2)" >&2; exit 1; }
}

table() { # job tools...
  local job=$1; shift
  local base; base=$(awk '{ print $1 }' "$work/times.$job.full.ours" | median_of)
  printf '%-12s %10s %12s %14s\n' tool 'median s' 'ratio/ours' 'peak RSS KiB'
  for tool in "$@"; do
    local med; med=$(awk '{ print $1 }' "$work/times.$job.full.$tool" | median_of)
    printf '%-12s %10s %12s %14s\n' "$(label_of "$job" "$tool")" "$med" \
      "$(awk -v a="$med" -v b="$base" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" \
      "$(peak_of "$work/times.$job.full.$tool")"
  done
}
label_of() {
  case $1/$2 in
    */ours) echo ours ;;
    folder/curlsync) echo curl+sync ;;
    atlas2/*) echo "curl+$2" ;;
    *) echo "$2" ;;
  esac
}

# ---- full size, interleaved
for run in $(seq 1 "$runs"); do
  echo "run $run of $runs"
  for tool in "${folder_tools[@]}"; do timed folder full "$tool"; done
  same "$work/root/STARCATS/RIZOV3" "$work/out.folder.ours/RIZOV3" "folder copy: ours against the server's"
  for tool in "${folder_tools[@]:1}"; do
    same "$work/out.folder.ours/RIZOV3" "$work/out.folder.$tool" "folder copy: ours against $tool"
  done
  for tool in "${atlas_tools[@]}"; do timed atlas2 full "$tool"; done
  for tool in "${atlas_tools[@]:1}"; do
    same "$work/out.atlas2.ours/ZVOATLAS2" "$work/out.atlas2.$tool" "ATLAS2: ours against $tool"
  done
  rm -rf "$work"/out.*
done

# ---- the small set, ours only, for its memory
for run in $(seq 1 "$runs"); do
  timed folder small ours
  same "$work/root/SMALL/STARCATS/RIZOV3" "$work/out.folder.ours/RIZOV3" "folder copy (small)"
  timed atlas2 small ours
  [ "$(find "$work/out.atlas2.ours/ZVOATLAS2" -name '*.rc2' | wc -l)" -eq 72 ] ||
    { echo "ATLAS2 (small): not every zone's files are there" >&2; exit 1; }
  rm -rf "$work"/out.*
done

# ---- the report
bytes_of() { du -cb "$@" | tail -1 | cut -f1; }
echo
echo "== folder copy: 4 files, $(bytes_of "$work"/root/STARCATS/RIZOV3/*) bytes; runs: $runs"
table folder "${folder_tools[@]}"
atlas_unpacked=$(unzip -l "$work/root/STARCATS/ZVOATLAS2/*.zip" 2> /dev/null | awk '/ files$/ { s += $1 } END { print s }')
echo
echo "== ATLAS2: 24 archives, $(bytes_of "$work"/root/STARCATS/ZVOATLAS2/*.zip) bytes packed, $atlas_unpacked bytes unpacked in 72 .rc2 files; runs: $runs"
table atlas2 "${atlas_tools[@]}"
echo
echo "== peak RSS of ours (KiB) against the size"
printf '%-12s %12s %12s %10s\n' routine "${small_mb} MiB" "${total_mb} MiB" growth
grown=
for job in folder atlas2; do
  small=$(peak_of "$work/times.$job.small.ours")
  full=$(peak_of "$work/times.$job.full.ours")
  printf '%-12s %12s %12s %10s\n' "$job" "$small" "$full" "$((full - small))"
  [ $((full - small)) -lt 8192 ] || grown="$grown $job"
done
echo "outputs of ours identical to the server's files and to every other tool's in every run"
[ -z "$grown" ] || { echo "memory of ours grows with the size:$grown" >&2; exit 1; }
echo "memory of ours flat: under 8 MiB more for ${total_mb} MiB than for ${small_mb} MiB"
