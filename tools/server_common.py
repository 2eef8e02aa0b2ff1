"""What the test servers (tools/ftps/ftps_server.py, tools/https/https_server.py)
share: the switches they both take, the drop fault, the event log, the openssl
runs for their certificates, the READY line and the watch on stdin that ends a
server whose parent went away.

Standard library only, so both servers can import it.
"""

import os
import signal
import subprocess
import sys
import threading
import time

# What the server's messages start with: "ftps_server", "https_server".
NAME = os.path.splitext(os.path.basename(sys.argv[0]))[0]


def add_arguments(parser, log_help):
    """The switches both servers take: the folder and port, the drop and stall
    faults, the event log and the watch on stdin."""
    parser.add_argument("--root", required=True, help="folder served as /")
    parser.add_argument("--port", type=int, default=0,
                        help="0 picks a free port")
    parser.add_argument("--drop-after", type=int, default=None,
                        metavar="BYTES")
    parser.add_argument("--drop-times", type=int, default=0, metavar="N")
    parser.add_argument("--stall-after", type=int, default=None,
                        metavar="BYTES")
    parser.add_argument("--log", metavar="FILE", help=log_help)
    parser.add_argument("--exit-on-stdin-eof", action="store_true",
                        help="stop when stdin closes (the parent went away)")


def check_arguments(parser, args):
    """Refuses, through parser, what add_arguments took but cannot be."""
    if not os.path.isdir(args.root):
        parser.error("root folder does not exist: %s" % args.root)
    if args.drop_after is not None and args.drop_after < 0:
        parser.error("--drop-after needs a byte count >= 0")
    if args.drop_times < 0:
        parser.error("--drop-times needs a count >= 0")
    if args.stall_after is not None and args.stall_after < 0:
        parser.error("--stall-after needs a byte count >= 0")


def fail(text):
    """Ends the server with text on stderr, where its starter shows it."""
    sys.exit("%s: %s" % (NAME, text))


class Drops:
    """--drop-after and --drop-times: which downloads are cut short, and
    where. Shared by every connection."""

    def __init__(self, after, times):
        self._lock = threading.Lock()
        self._after = after  # bytes, or None: no drops
        self._left = times   # > 0: drops left before downloads go through

    def limit(self, file_size):
        """Bytes a download of a file this big may send before the drop, or
        None when it goes through."""
        with self._lock:
            if self._after is None or file_size <= self._after:
                return None
            limit = self._after
            if self._left > 0:
                self._left -= 1
                if self._left == 0:
                    self._after = None  # the last drop: then none
            return limit


class EventLog:
    """One flushed line per event, written before the server answers, so a
    client that got its answer can already read the line."""

    def __init__(self, path, times=False):
        self._file = open(path, "a", encoding="utf-8") if path else None
        self._start = time.monotonic() if times else None
        self._lock = threading.Lock()

    def write(self, conn_id, text):
        if not self._file:
            return
        with self._lock:
            if self._start is not None:
                self._file.write("%.4f " % (time.monotonic() - self._start))
            self._file.write("%d %s\n" % (conn_id, text))
            self._file.flush()


def stop_on_signals():
    """SIGTERM and SIGINT end the server cleanly, through SystemExit."""

    def stop(signum, frame):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)


def announce_ready(port, exit_on_stdin_eof):
    """Prints the READY line the starter waits for, once the server listens;
    from then on, with exit_on_stdin_eof, stdin closing stops the server."""
    if exit_on_stdin_eof:
        threading.Thread(target=_watch_stdin, daemon=True).start()
    sys.stdout.write("READY %d\n" % port)
    sys.stdout.flush()


def _watch_stdin():
    try:
        # os.read, not sys.stdin: a daemon thread blocked inside a buffered
        # reader makes the interpreter abort at shutdown.
        while os.read(0, 65536):
            pass
    except OSError:
        pass
    os.kill(os.getpid(), signal.SIGTERM)


def openssl(*arguments):
    """Runs the openssl command; its failure ends the server."""
    try:
        run = subprocess.run(("openssl",) + arguments,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             check=False)
    except OSError as err:
        fail("cannot run openssl: %s" % err)
    if run.returncode != 0:
        fail("openssl failed: %s" % run.stderr.decode(errors="replace").strip())


def write_pem(path, tmp, crt, key):
    """The certificate and its key in one PEM file at path, written in the
    folder tmp first and then moved: a server starting at the same time never
    reads half a file."""
    combined = os.path.join(tmp, "combined.pem")
    with open(combined, "wb") as out:
        for part in (crt, key):
            with open(part, "rb") as f:
                out.write(f.read())
    os.replace(combined, path)
