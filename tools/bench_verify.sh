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
# package of it (no catalogs) with a copy of the installer, then stops the server. Each tool
# then checks the installed files RUNS times, interleaved, all from the page cache after a
# first read; printed are the median wall time (/usr/bin/time -v) and its ratio to
# sha256sum's (below 1: faster than it).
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
"$python" "$root/tools/demo/make_distribution.py" --root "$work/root" \
  --records "$work/InstallRecords.ini" > /dev/null
"$maker" --root "$work/root" --records "$work/InstallRecords.ini" \
  --key "$root/tests/support/keys/TEST_ONLY_list_signing_key.pem" > /dev/null
mkdir -p "$work/inst" "$work/drive_c/Users/Bench/Desktop" "$work/drive_c/Users/Bench/Start Menu"
cp "$exe" "$work/inst/"
printf '[Drives]\r\nC=%s\r\nZ=/\r\n\r\n[ShellFolders]\r\n%s\r\n%s\r\n' "$work/drive_c" \
  'Desktop=C:\Users\Bench\Desktop\' 'Start Menu=C:\Users\Bench\Start Menu\' \
  > "$work/inst/ZVODrives.ini"
settings=$work/settings.ini
bench_start_server
"$python" "$root/tools/demo/set_ini_keys.py" "$settings" Server Host=127.0.0.1 "Port=$port" \
  "User=$user" "Password=$password"
installer=(env -C "$work/inst" ./ZVOV12Installer --settings "$settings" --root 'C:\ZVOV12\')
"${installer[@]}" --unattended --temp 'C:\ZVOTemp\' --no-backup --catalogs none > "$work/install.out" \
  || { tail -n 20 "$work/install.out" >&2; exit 1; }
bench_stop_server

# The manifest's checksums as sha256sum reads them: paths under the root, with "/".
installed=$work/drive_c/ZVOV12
sqlite3 "$installed/INIFILES/InstallManifest.sdb" "SELECT Sha256 || '  ' || Path FROM Files" \
  | sed 's|\\|/|g' > "$work/SHA256SUMS"
files=$(wc -l < "$work/SHA256SUMS")
bytes=$(cd "$installed" && cut -c67- "$work/SHA256SUMS" | tr '\n' '\0' | du -cb --files0-from=- | tail -1 | cut -f1)

time_one() { # NAME COMMAND...: one timed run; fails when the check does
  local name=$1
  shift
  /usr/bin/time -v -o "$work/t" "$@" > /dev/null || { echo "$name found a fault" >&2; exit 1; }
  wall_of "$work/t" >> "$work/$name.walls"
}
for _ in $(seq "$runs"); do
  time_one quick "${installer[@]}" --verify
  time_one full "${installer[@]}" --verify --full
  time_one sha256sum bash -c "cd '$installed' && sha256sum -c --quiet '$work/SHA256SUMS'"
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
    'BEGIN { printf "  %-28s %7.3f s   %5.2f x sha256sum\n", l, w, w / b }'
done
