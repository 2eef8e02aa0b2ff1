#!/usr/bin/env bash
# Download benchmark: one large file from the local FTPS test server, fetched in the same run
# by our download client (bench_download) and by the curl command line with the same
# settings (explicit TLS on the control connection, clear passive data). Prints each
# round's wall time and peak memory (max RSS, from /usr/bin/time -v), checks both copies
# byte for byte, and gives the throughput ratio of the best rounds.
#
# Our client writes beside the target and renames when complete (never a half file under the
# real name). A download into the temporary folder is not forced to disk: "ours" against
# "curl" is the bar (0.95 or better). A file that stays is forced to disk first: "durable"
# is compared with curl followed by a sync of curl's file. Written data is flushed between
# runs, so no run pays for the previous one's writeback.
#
# Our client takes the file's SHA-256 while it writes it; "nosha" is the same download with
# that turned off, so "ours" / "nosha" is what the checksum costs (the bar: under 1.10). The
# digest "ours" reports is checked against sha256sum of the source. For the figure of record
# give SIZE_MB 1024. Over loopback the download itself keeps the CPUs busy (server and client
# on one machine), so the hashing competes with it for them; the last lines repeat the pair
# once through a paced server (a pause of 1 ms per 64 KiB sent, tens of MB/s, as a real link
# is at best), where the hashing thread has a processor of its own.
#
# usage: tools/bench_download.sh [BUILD_DIR] [SIZE_MB] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
size_mb=${2:-300}
rounds=${3:-3}
client=$build/tools/bench_download
[ -x "$client" ] || { echo "build the bench_download target first ($client)" >&2; exit 2; }

. "$root/tools/bench_server.sh"
bench_work
mkdir -p "$work/root/ZVODL"
head -c $((size_mb * 1024 * 1024)) /dev/urandom > "$work/root/ZVODL/Big.bin"
cat "$work/root/ZVODL/Big.bin" > /dev/null # into the page cache: both read it warm
bench_start_server

# max RSS in kB of one /usr/bin/time -v report
rss_of() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }

run_ours() {
  /usr/bin/time -v -o "$work/time" "$client" 127.0.0.1 "$port" "$user" "$password" \
    /ZVODL/Big.bin "$work/ours.bin" > /dev/null
}
run_nosha() {
  /usr/bin/time -v -o "$work/time" "$client" 127.0.0.1 "$port" "$user" "$password" \
    /ZVODL/Big.bin "$work/ours.bin" --no-sha256 > /dev/null
}
run_durable() {
  /usr/bin/time -v -o "$work/time" "$client" 127.0.0.1 "$port" "$user" "$password" \
    /ZVODL/Big.bin "$work/ours.bin" --durable > /dev/null
}
curl_command() {
  echo curl -sS --netrc-file "$work/netrc" --ftp-ssl-control -k \
    --tlsv1.0 --tls-max 1.2 --ciphers "'DEFAULT:@SECLEVEL=0'" --ftp-pasv \
    -o "$work/curl.bin" "ftp://127.0.0.1:$port/ZVODL/Big.bin"
}
run_curl() { /usr/bin/time -v -o "$work/time" sh -c "$(curl_command)"; }
run_curlsync() { /usr/bin/time -v -o "$work/time" sh -c "$(curl_command) && sync $work/curl.bin"; }

declare -A best rss
tools="curl ours nosha curlsync durable"
for tool in $tools; do best[$tool]=999999; rss[$tool]=0; done
printf '%-6s %-9s %10s %12s %10s\n' round tool seconds 'MB/s' 'maxRSS kB'
for r in $(seq "$rounds"); do
  for tool in $tools; do
    rm -f "$work/ours.bin" "$work/curl.bin"
    sync
    "run_$tool"
    s=$(wall_of "$work/time"); k=$(rss_of "$work/time")
    printf '%-6s %-9s %10.2f %12.1f %10s\n' "$r" "$tool" "$s" \
      "$(echo "$size_mb / $s" | bc -l)" "$k"
    best[$tool]=$(echo "if ($s < ${best[$tool]}) $s else ${best[$tool]}" | bc -l)
    [ "$k" -gt "${rss[$tool]}" ] && rss[$tool]=$k
  done
done

cmp "$work/root/ZVODL/Big.bin" "$work/ours.bin" # the durable copy of the last round
digest=$("$client" 127.0.0.1 "$port" "$user" "$password" /ZVODL/Big.bin "$work/ours.bin" |
  awk '/^sha256 / { print $2 }')
[ "$digest" = "$(sha256sum "$work/root/ZVODL/Big.bin" | cut -d' ' -f1)" ] ||
  { echo "the client's SHA-256 is not the file's" >&2; exit 1; }
echo "the client's SHA-256 taken while writing equals sha256sum of the source"
run_ours && cmp "$work/root/ZVODL/Big.bin" "$work/ours.bin"
run_curl && cmp "$work/root/ZVODL/Big.bin" "$work/curl.bin"
echo "the copies of both tools are byte-identical to the ${size_mb} MiB source"
printf 'peak RSS: ours %s kB, curl %s kB (ratio %.2f)\n' "${rss[ours]}" "${rss[curl]}" \
  "$(echo "${rss[ours]} / ${rss[curl]}" | bc -l)"
printf 'download of %s MiB, best rounds: with SHA-256 %.2f s, without %.2f s, ratio %.3f\n' \
  "$size_mb" "${best[ours]}" "${best[nosha]}" "$(echo "${best[ours]} / ${best[nosha]}" | bc -l)"
printf 'peak RSS: with SHA-256 %s kB, without %s kB\n' "${rss[ours]}" "${rss[nosha]}"
printf 'throughput of the best rounds, ours / curl: %.2f\n' \
  "$(echo "${best[curl]} / ${best[ours]}" | bc -l)"
printf 'throughput of the best rounds, durable / (curl + sync): %.2f\n' \
  "$(echo "${best[curlsync]} / ${best[durable]}" | bc -l)"

# The same pair through a paced server.
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
bench_start_server --slow-data-ms 1
run_nosha; paced_nosha=$(wall_of "$work/time")
run_ours; paced_ours=$(wall_of "$work/time"); paced_rss=$(rss_of "$work/time")
cmp "$work/root/ZVODL/Big.bin" "$work/ours.bin"
printf 'paced download of %s MiB: with SHA-256 %.2f s, without %.2f s, ratio %.3f, peak RSS %s kB\n' \
  "$size_mb" "$paced_ours" "$paced_nosha" "$(echo "$paced_ours / $paced_nosha" | bc -l)" "$paced_rss"
