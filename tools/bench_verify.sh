#!/usr/bin/env bash
# The check of an installation against its manifest: `ZVOV12Installer --verify` (sizes and
# times, the hash only where they changed) and `--verify --full` (every file's hash), against
# `sha256sum -c` over the same files with the same checksums, in one run.
#
# usage: tools/bench_verify.sh [BUILD_DIR] [RUNS]
#   defaults: build 7
#
# Builds nothing: it needs BUILD_DIR to hold installer/ZVOV12Installer, built with the demo's
# test key as tools/run.sh builds it, and maker/ZVOMakeInstallList; and sqlite3, to read the
# manifest for sha256sum. As tools/bench_link.sh does, it writes the demo distribution and its
# signed list into a work folder, serves it with the FTPS test server and installs every
# package and catalog of it with a copy of the installer, then stops the server. Each tool
# then checks the installed files RUNS times, interleaved, all from the page cache after a
# first read; printed are the median wall time per check (/usr/bin/time -v over ten in a row)
# and its ratio to sha256sum's (below 1: faster than it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-7}
python=/usr/bin/python3
exe=$build/installer/ZVOV12Installer
maker=$build/maker/ZVOMakeInstallList
for tool in "$exe" "$maker"; do
  [ -x "$tool" ] || { echo "build $(basename "$tool") first ($tool is missing)" >&2; exit 2; }
done
command -v sqlite3 > /dev/null || { echo "sqlite3 is needed (apt-get install sqlite3)" >&2; exit 2; }

. "$root/tools/bench_server.sh"
bench_work
bench_demo
mkdir -p "$work/drive_c/Users/Bench/Desktop" "$work/drive_c/Users/Bench/Start Menu" "$work/drive_c/ZVOISO"
printf '[Drives]\r\nC=%s\r\nZ=/\r\n\r\n[ShellFolders]\r\n%s\r\n%s\r\n' "$work/drive_c" \
  'Desktop=C:\Users\Bench\Desktop\' 'Start Menu=C:\Users\Bench\Start Menu\' \
  > "$work/inst/ZVODrives.ini"
settings=$work/settings.ini
bench_start_server
"$python" "$root/tools/demo/set_ini_keys.py" "$settings" Server Host=127.0.0.1 "Port=$port" \
  "User=$user" "Password=$password"
"$python" "$root/tools/demo/set_ini_keys.py" "$settings" Components 'flxDVDISO.Text=C:\ZVOISO\'
installer=(env -C "$work/inst" ./ZVOV12Installer --settings "$settings" --root 'C:\ZVOV12\')
"${installer[@]}" --unattended --temp 'C:\ZVOTemp\' --no-backup \
  --catalogs RIZOV3,APASS,CMC15,ATLAS,UCAC4,DVDISO > "$work/install.out" \
  || { tail -n 20 "$work/install.out" >&2; exit 1; }
bench_stop_server

# The manifest's checksums as sha256sum reads them: host paths, from the root (the packages')
# or whole (the catalogs', C:\...).
installed=$work/drive_c/ZVOV12
sqlite3 "$installed/INIFILES/InstallManifest.sdb" "SELECT Sha256 || '  ' || Path FROM Files" \
  | sed -e 's|\\|/|g' -e "s|  C:/|  $work/drive_c/|" > "$work/SHA256SUMS"
files=$(wc -l < "$work/SHA256SUMS")
bytes=$(cd "$installed" && cut -c67- "$work/SHA256SUMS" | tr '\n' '\0' | du -cb --files0-from=- | tail -1 | cut -f1)

# The checks take tens of milliseconds: each measurement is ten checks in a row, for a
# resolution /usr/bin/time's hundredths of a second can show, and is given per check.
time_one() { # NAME COMMAND...: one measurement; fails when a check does
  local name=$1
  shift
  /usr/bin/time -v -o "$work/t" bash -c 'for _ in 1 2 3 4 5 6 7 8 9 10; do "$@" > /dev/null || exit 1; done' \
    check "$@" || { echo "$name found a fault" >&2; exit 1; }
  awk -v w="$(wall_of "$work/t")" 'BEGIN { print w / 10 }' >> "$work/$name.walls"
}
for _ in $(seq "$runs"); do
  time_one quick "${installer[@]}" --verify
  time_one full "${installer[@]}" --verify --full
  time_one sha256sum env -C "$installed" sha256sum -c --quiet "$work/SHA256SUMS"
done
median() { sort -g "$work/$1.walls" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
base=$(median sha256sum)
echo "Checking the demo installation: $files files, $bytes bytes, median of $runs runs"
for name in quick full sha256sum; do
  case $name in
    quick) label='--verify (sizes and times)' ;;
    full) label='--verify --full (hashes)' ;;
    sha256sum) label='sha256sum -c' ;;
  esac
  awk -v l="$label" -v w="$(median $name)" -v b="$base" \
    'BEGIN { printf "  %-28s %7.4f s   %5.2f x sha256sum\n", l, w, w / b }'
done
