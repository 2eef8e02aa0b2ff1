#!/usr/bin/env bash
# Small-file benchmark: COUNT small files from the local FTPS test server, fetched one after
# the other over one control connection, in the same run by our download client
# (bench_small_files) and by the curl command line (one invocation, so one connection, with
# the same settings: explicit TLS on the control connection, clear passive data).
#
# Per file: our client's own clock for each Get, curl's time_total for each URL; the median
# of each and the ratio ours / curl. The whole run of each is timed with /usr/bin/time -v.
# Also counts the transfers that took a second or more, and the control connections the
# server saw for each tool (1 means the connection was reused throughout).
#
# usage: tools/bench_small_files.sh [BUILD_DIR] [COUNT] [SIZE_BYTES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
count=${2:-200}
size=${3:-4096}
client=$build/tools/bench_small_files
[ -x "$client" ] || { echo "build the bench_small_files target first ($client)" >&2; exit 2; }

. "$root/tools/bench_server.sh"
bench_work
mkdir -p "$work/root/ZVODL/Small" "$work/ours" "$work/curl"
names=()
for i in $(seq -w 1 "$count"); do
  head -c "$size" /dev/urandom > "$work/root/ZVODL/Small/f$i.bin"
  names+=("f$i.bin")
done
bench_start_server --log "$work/server.log"

median_of() { sort -g | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
connections() { grep -c ' CONNECT$' "$work/server.log" || true; }

# ours
before=$(connections)
/usr/bin/time -v -o "$work/time.ours" "$client" 127.0.0.1 "$port" "$user" "$password" \
  /ZVODL/Small/ "$work/ours" "${names[@]}" > "$work/ours.out"
ours_conns=$(( $(connections) - before ))
awk '/^file / { print $3 }' "$work/ours.out" > "$work/ours.ms"

# curl: one invocation, URL globbing, so the connection is reused
before=$(connections)
/usr/bin/time -v -o "$work/time.curl" curl -sS --netrc-file "$work/netrc" --ftp-ssl-control -k \
  --tlsv1.0 --tls-max 1.2 --ciphers 'DEFAULT:@SECLEVEL=0' --ftp-pasv \
  -w '%{time_total}\n' -o "$work/curl/f#1.bin" \
  "ftp://127.0.0.1:$port/ZVODL/Small/f[$(printf '%s' "${names[0]}" | tr -dc 0-9)-$(printf '%s' "${names[-1]}" | tr -dc 0-9)].bin" \
  > "$work/curl.s"
curl_conns=$(( $(connections) - before ))
awk '{ printf "%.3f\n", $1 * 1000 }' "$work/curl.s" > "$work/curl.ms"

for n in "${names[@]}"; do
  cmp -s "$work/root/ZVODL/Small/$n" "$work/ours/$n" || { echo "ours: $n differs" >&2; exit 1; }
  cmp -s "$work/root/ZVODL/Small/$n" "$work/curl/$n" || { echo "curl: $n differs" >&2; exit 1; }
done
echo "$count files of $size bytes, all byte-identical for both tools"

printf '%-5s %6s %10s %10s %10s %8s %8s\n' tool files 'median ms' 'mean ms' 'max ms' '>= 1 s' 'wall s'
for tool in ours curl; do
  conns_var=${tool}_conns
  printf '%-5s %6s %10.2f %10.2f %10.1f %8s %8.2f   (%s control connection(s))\n' "$tool" \
    "$(wc -l < "$work/$tool.ms")" "$(median_of < "$work/$tool.ms")" \
    "$(awk '{ s += $1 } END { print s / NR }' "$work/$tool.ms")" \
    "$(sort -g "$work/$tool.ms" | tail -1)" \
    "$(awk '$1 >= 1000' "$work/$tool.ms" | wc -l)" "$(wall_of "$work/time.$tool")" \
    "${!conns_var}"
done
printf 'median per file, ours / curl: %.2f\n' \
  "$(echo "$(median_of < "$work/ours.ms") / $(median_of < "$work/curl.ms")" | bc -l)"
printf 'wall time, ours / curl: %.2f\n' \
  "$(echo "$(wall_of "$work/time.ours") / $(wall_of "$work/time.curl")" | bc -l)"
