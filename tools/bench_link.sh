#!/usr/bin/env bash
# A whole unattended installation of the demo distribution over a far link, against the
# least time that link allows, and the same installation over loopback for reference.
#
# usage: tools/bench_link.sh [BUILD_DIR]
#   RTT_MS=50 RATE=12500000 (the defaults: 50 ms round trip, 100 Mbit/s) set the link.
#
# Builds nothing: it needs BUILD_DIR (default build) to hold installer/ZVOV12Installer, built
# with the demo's test key as tools/run.sh builds it, and maker/ZVOMakeInstallList. As
# tools/run.sh does, it writes the demo distribution (tools/demo/make_distribution.py) and
# its signed install list into a work folder, and serves it with the FTPS test server
# (tools/ftps/ftps_server.py). A copy of the installer in the work folder gets its own
# ZVOV12InstallSettings.ini (section Server) and ZVODrives.ini (a fresh drive C: per run),
# so the build folder is left as it is. Each run is
#   ZVOV12Installer --unattended --root C:\ZVOV12\ --temp C:\ZVOTemp\ --no-backup
#       --catalogs RIZOV3,APASS,CMC15,ATLAS,UCAC4,DVDISO
# (every component the list chooses and every catalog), timed with /usr/bin/time -v.
#
# The link is the server's own (--rtt-ms, --rate; this kernel has no netem): every command
# is answered a round trip after it was sent, a new connection costs one more round trip
# (TCP's handshake), the TLS handshake two, and the data connections share RATE as they
# would share a link's bandwidth: the installer's connections side by side get no more.
#
# Printed for each run, from the server's command log (--log --log-times) and the report of
# /usr/bin/time (tools/bench_link_report.py does the counting):
#   files fetched        downloads (RETR) and the bytes they carried
#   installation         wall-clock seconds of the whole installation
#   lower bound          bytes / RATE + one round trip per file (link run only)
#   ratio                installation / lower bound
#   commands             commands per file, with the breakdown by command name, for all of
#                        them and per kind of file (install list, package, catalog file);
#                        a command counts for the download that follows it; the login, the
#                        first PWD and QUIT per control connection apart
#   round trips          what the link charges: commands, data connections' handshakes and
#                        four per control connection; link time = that x RTT + bytes / RATE
#   client's own time    from an answer (or a download's last byte) to the next command,
#                        the round trip taken off, summed; and between two connections
#   first to last event  the server's view of the installation; the rest is the program's
#                        start, exit and work before it connects
# and at the end the installation's time over the link against loopback.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rtt_ms=${RTT_MS:-50}
rate=${RATE:-12500000}
python=/usr/bin/python3 # the Debian interpreter, which has pyftpdlib and pyOpenSSL
exe=$build/installer/ZVOV12Installer
maker=$build/maker/ZVOMakeInstallList
for tool in "$exe" "$maker"; do
  [ -x "$tool" ] || { echo "build $(basename "$tool") first ($tool is missing)" >&2; exit 2; }
done

. "$root/tools/bench_server.sh"
bench_work
bench_demo

set_keys() { "$python" "$root/tools/demo/set_ini_keys.py" "$@"; }

# install_over NAME [SERVER ARGS...]: one installation into a fresh drive C: from a server
# started with the given arguments.
install_over() {
  local name=$1
  shift
  bench_start_server --log "$work/$name.log" --log-times "$@"
  local drive=$work/$name/drive_c settings=$work/$name/settings.ini
  mkdir -p "$drive/ZVOISO" "$drive/Users/Bench/Desktop" "$drive/Users/Bench/Start Menu"
  printf '[Drives]\r\nC=%s\r\nZ=/\r\n\r\n[ShellFolders]\r\n%s\r\n%s\r\n' "$drive" \
    'Desktop=C:\Users\Bench\Desktop\' 'Start Menu=C:\Users\Bench\Start Menu\' \
    > "$work/inst/ZVODrives.ini"
  set_keys "$settings" Server Host=127.0.0.1 "Port=$port" "User=$user" "Password=$password"
  set_keys "$settings" Components 'flxDVDISO.Text=C:\ZVOISO\'
  local rc=0
  (cd "$work/inst" && /usr/bin/time -v -o "$work/$name.time" ./ZVOV12Installer --unattended \
    --settings "$settings" --root 'C:\ZVOV12\' --temp 'C:\ZVOTemp\' --no-backup \
    --catalogs RIZOV3,APASS,CMC15,ATLAS,UCAC4,DVDISO > "$work/$name.out" 2> "$work/$name.err") \
    || rc=$?
  bench_stop_server
  if [ $rc -ne 0 ]; then
    echo "the installation over $name ended with code $rc:" >&2
    tail -n 20 "$work/$name.err" >&2
    exit 1
  fi
  find "$drive" -type f | sed "s|^$drive/||" | sort > "$work/$name.files"
}

report() { # NAME [REPORT ARGS...]
  local name=$1
  shift
  "$python" "$root/tools/bench_link_report.py" --log "$work/$name.log" \
    --wall "$(wall_of "$work/$name.time")" "$@"
}

install_over loopback
install_over link --rtt-ms "$rtt_ms" --rate "$rate"
cmp -s "$work/loopback.files" "$work/link.files" \
  || { echo "the two installations left different files" >&2; exit 1; }

echo "Whole unattended installation of the demo ($(wc -l < "$work/link.files") files installed)"
echo
echo "Over the link: round trip $rtt_ms ms, $rate bytes/s shared by the data connections"
report link --rtt-ms "$rtt_ms" --rate "$rate"
echo
echo "Over loopback (no link switches)"
report loopback
echo
link_s=$(wall_of "$work/link.time")
loop_s=$(wall_of "$work/loopback.time")
awk -v l="$link_s" -v b="$loop_s" 'BEGIN {
  printf "Installation: %.2f s over the link, %.2f s over loopback (%.1f x)\n", l, b, l / b }'
