#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: set up, build, and start the installer against a
# demo download server on this machine.
#
#   tools/run.sh                  set up, build, serve the demo, start the installer
#   tools/run.sh --server-only    no setup or build: serve the demo until Ctrl-C
#   tools/run.sh --server-only --check
#                                 serve it, fetch the install list over FTPS, stop
#   --no-build                    no setup or build: start what the build folder holds
#   --build-dir DIR               build folder (default: build)
#   --seconds N                   without a display: how long the installer runs (default 8)
#
# The demo: tools/demo/make_distribution.py writes a server root under <build>/demo/server
# and its record description, the list builder <build>/maker/ZVOMakeInstallList (or the one
# $ZVO_MAKE_INSTALL_LIST names) writes the install list from them, signed with the test key
# tests/support/keys/TEST_ONLY_list_signing_key.pem, tools/ftps/ftps_server.py serves it
# with explicit TLS on 127.0.0.1 on a free port, and
# <build>/installer/ZVOV12InstallSettings.ini (section "Server") and ZVODrives.ini (C: is
# <build>/demo/drive_c) point the installer at it. Without a display the installer runs under
# Xvfb for a few seconds and a screenshot is saved. The server stops when the installer ends
# or this script does, however it ends. Until the installer is built, the database creator
# demo (tools/demo/start_schemist.sh) starts instead. $ZVO_DEMO_SERVER_ARGS, when set, is
# passed on to the server (a slow link: "--slow-data-ms 62" is about 1 MB/s).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

build=build
server_only=0
no_build=0
check=0
seconds=8
while [ $# -gt 0 ]; do
  case $1 in
    --server-only) server_only=1 ;;
    --check) check=1 ;;
    --no-build) no_build=1 ;;
    --build-dir) build=${2:?--build-dir needs a folder}; shift ;;
    --seconds) seconds=${2:?--seconds needs a number}; shift ;;
    -h|--help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
if [ $check -eq 1 ] && [ $server_only -eq 0 ]; then
  echo "run.sh: --check goes with --server-only" >&2
  exit 2
fi
mkdir -p "$build"
build=$(cd "$build" && pwd)

python=/usr/bin/python3 # the Debian interpreter, which has pyftpdlib and pyOpenSSL
demo=$build/demo
installer_dir=$build/installer
exe=$installer_dir/ZVOV12Installer
user=zvodl@zvofamily.example
password='V12dlSecret!'

if [ $server_only -eq 0 ]; then
  if [ $no_build -eq 0 ]; then
    tools/setup.sh
    # The installer takes only a list signed with the demo's key (the test key).
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZVO_LIST_PUBLIC_KEY="$(cat tests/support/keys/TEST_ONLY_list_signing_key.pub.hex)" >/dev/null
    cmake --build "$build"
  fi
  if [ ! -x "$exe" ]; then
    echo "The installer window is not built yet ($exe is missing)."
    if [ ! -x "$build/dbcreator/Schemist" ]; then
      echo "The database creator is not built either: nothing to start."
      exit 0
    fi
    echo "Starting the database creator demo instead (tools/demo/start_schemist.sh)."
    exec tools/demo/start_schemist.sh "$build"
  fi
fi

# The list as a maker publishes it: the builder measures, checksums and signs.
maker=${ZVO_MAKE_INSTALL_LIST:-$build/maker/ZVOMakeInstallList}
if [ ! -x "$maker" ]; then
  echo "The list builder is not built yet ($maker is missing): run tools/run.sh without" \
    "--server-only or --no-build first." >&2
  exit 1
fi
"$python" tools/demo/make_distribution.py --root "$demo/server" --records "$demo/InstallRecords.ini"
"$maker" --root "$demo/server" --records "$demo/InstallRecords.ini" \
  --key tests/support/keys/TEST_ONLY_list_signing_key.pem

# --- the server -----------------------------------------------------------------------------
# What the server and Xvfb leave while they run (a run killed outright leaves it to the next).
run_dir=$demo/run
rm -rf "$run_dir"
mkdir -p "$run_dir"
server_pid=
stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    echo "FTPS server stopped (pid $server_pid)."
  fi
  server_pid=
  rm -rf "$run_dir"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The server reads a pipe that only this script holds open: if the script dies in any way,
# even by SIGKILL, the pipe closes and the server ends itself (--exit-on-stdin-eof).
mkfifo "$run_dir/hold"
"$python" tools/ftps/ftps_server.py --root "$demo/server" --port 0 \
  --user "$user" --password "$password" --cert "$demo/server.pem" --exit-on-stdin-eof \
  ${ZVO_DEMO_SERVER_ARGS:-} <"$run_dir/hold" >"$run_dir/out" 2>"$run_dir/err" &
server_pid=$!
exec 3>"$run_dir/hold"

port=
for _ in $(seq 150); do
  port=$(sed -n 's/^READY \([0-9]*\)$/\1/p' "$run_dir/out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The FTPS server did not start:" >&2
  cat "$run_dir/err" >&2
  exit 1
fi
echo "FTPS server (pid $server_pid) serving $demo/server on 127.0.0.1:$port"

# --- the installer's settings files ---------------------------------------------------------
mkdir -p "$installer_dir" "$demo/drive_c"
# The launcher's shortcuts go into existing shell folders only.
mkdir -p "$demo/drive_c/Users/Demo/Desktop" "$demo/drive_c/Users/Demo/Start Menu" \
  "$demo/drive_c/Users/Demo/SendTo" "$demo/drive_c/Users/Demo/Quick Launch"
"$python" tools/demo/set_ini_keys.py "$installer_dir/ZVOV12InstallSettings.ini" Server \
  Host=127.0.0.1 "Port=$port" "User=$user" "Password=$password"
# A first demo start gets a temporary download folder; a person's later choice stays.
if ! grep -qi '^flxTempDir\.Text=.' "$installer_dir/ZVOV12InstallSettings.ini"; then
  "$python" tools/demo/set_ini_keys.py "$installer_dir/ZVOV12InstallSettings.ini" Components \
    'flxTempDir.Text=C:\ZVOTemp\'
fi
printf '[Drives]\r\nC=%s\r\nZ=/\r\n\r\n[ShellFolders]\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
  "$demo/drive_c" \
  'Desktop=C:\Users\Demo\Desktop\' \
  'Start Menu=C:\Users\Demo\Start Menu\' \
  'SendTo=C:\Users\Demo\SendTo\' \
  'Quick Launch=C:\Users\Demo\Quick Launch\' >"$installer_dir/ZVODrives.ini"
echo "Installer settings: $installer_dir/ZVOV12InstallSettings.ini (section Server)"
echo "Drive C: of the installer is $demo/drive_c"

if [ $server_only -eq 1 ]; then
  if [ $check -eq 1 ]; then
    "$python" tools/demo/check_server.py --port "$port" --root "$demo/server" \
      --user "$user" --password "$password"
    exit $?
  fi
  echo "Press Ctrl-C to stop the server."
  wait "$server_pid" || true
  exit 0
fi

# --- the installer --------------------------------------------------------------------------
# fd 3 stays with this script: the server lives exactly as long as the script.
cd "$installer_dir"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  set +e
  "$exe" 3>&-
  rc=$?
  set -e
  exit $rc
fi

shot=$demo/installer.png
echo "No display here: starting the installer under Xvfb for $seconds seconds for a screenshot."
# Xvfb keeps its screen as a file in this folder (a path without blanks: xvfb-run splits
# the server's arguments on them).
fb=$(mktemp -d /tmp/zvo-xvfb-XXXXXX)
set +e
xvfb-run -a -s "-screen 0 1280x900x24 -fbdir $fb" bash -c '
  "$1" &
  pid=$!
  sleep "$2"
  cp "$3/Xvfb_screen0" "$3/screen.xwd"
  if kill -0 $pid 2>/dev/null; then
    kill $pid
    wait $pid 2>/dev/null
  else
    wait $pid
    echo "The installer ended by itself within $2 seconds (exit code $?)."
  fi
  exit 0' _ "$exe" "$seconds" "$fb" 3>&-
set -e
mv "$fb/screen.xwd" "$run_dir/screen.xwd" 2>/dev/null || true
rm -rf "$fb"
if "$python" "$src/tools/demo/xwd_to_png.py" "$run_dir/screen.xwd" "$shot"; then
  echo "Screenshot of the installer window: $shot"
  echo "On a desktop the window stays open until you close it."
else
  echo "No screenshot could be taken." >&2
  exit 1
fi
