# Sourced by the download benchmarks: a work folder removed at exit, the account, the local
# FTPS server started on it, and a reader of /usr/bin/time -v reports.
#
#   bench_work                     makes $work and the trap that cleans up (server included)
#   bench_start_server [ARGS...]   serves $work/root; sets $port (extra ARGS go to the server)
#   bench_stop_server              stops it, so another can serve the same work folder
#   bench_demo                     the demo distribution and its signed list in $work/root,
#                                  and a copy of the installer ($exe) in $work/inst
#   wall_of FILE                   wall seconds of one /usr/bin/time -v report

user=zvodl@zvofamily.example
password='V12dlSecret!'
server_pid=

bench_work() {
  work=$(mktemp -d)
  trap bench_cleanup EXIT
  printf 'machine 127.0.0.1 login %s password %s\n' "$user" "$password" > "$work/netrc"
}

bench_cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}

bench_start_server() {
  /usr/bin/python3 "$root/tools/ftps/ftps_server.py" --root "$work/root" "$@" \
    > "$work/server.out" 2> "$work/server.err" &
  server_pid=$!
  for _ in $(seq 100); do
    grep -q '^READY ' "$work/server.out" 2>/dev/null && break
    sleep 0.1
  done
  port=$(sed -n 's/^READY //p' "$work/server.out")
  [ -n "$port" ] || { cat "$work/server.err" >&2; exit 1; }
}

bench_demo() {
  /usr/bin/python3 "$root/tools/demo/make_distribution.py" --root "$work/root" \
    --records "$work/InstallRecords.ini" > /dev/null
  "$maker" --root "$work/root" --records "$work/InstallRecords.ini" \
    --key "$root/tests/support/keys/TEST_ONLY_list_signing_key.pem" > /dev/null
  # The installer reads ZVODrives.ini and writes LOGS\ beside itself: a copy of its own.
  mkdir -p "$work/inst"
  cp "$exe" "$work/inst/"
}

wall_of() {
  awk -F': ' '/Elapsed \(wall clock\)/ {
    n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"
}

bench_stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=
}
