#!/usr/bin/python3
"""Read-only FTPS server (explicit TLS) on 127.0.0.1 for tests and demos.

Serves one folder to one account. Clients secure the control connection with
AUTH TLS before logging in; data connections stay in the clear (PROT C).
Prints "READY <port>" on stdout once the listening socket is up, and exits
cleanly on SIGTERM or SIGINT.

Fault injection (all off by default):
  --drop-after BYTES   a RETR of a file bigger than BYTES sends exactly BYTES
                       bytes, then the data connection is closed and the
                       control connection is reset, without a reply
  --drop-times N       only the first N downloads that qualify are dropped; the
                       ones after them go through (0: every one, the default)
  --no-rest            REST is an unknown command: downloads cannot be resumed
  --refuse-login       every PASS is answered with 530
  --slow-ms MS         every command's reply (and the greeting) comes MS ms late;
                       the 226 that ends a transfer comes at once
  --slow-data-ms MS    a RETR pauses MS ms before every data chunk (64 KiB)
  --stall-after BYTES  a RETR sends BYTES bytes, then nothing more: the data
                       connection stays open and silent until the client gives up
  --trickle-ms MS      every transfer (downloads and listings) sends one byte,
                       then pauses MS ms: a link that never stops, barely moves
  --idle-timeout S     an idle control connection is closed after S seconds
  --no-mlsd            MLSD and MLST are unknown commands
  --list-style STYLE   LIST lines as "unix" (ls -l), "dos" (IIS, 2-digit
                       years) or "dos4" (IIS, 4-digit years)
  --name-encoding ENC  names travel in this code page (e.g. cp1252) in commands,
                       replies and listings, as a Windows server sends them; the
                       names on disk stay as they are

A far link (off by default; this kernel has no netem, so the server makes it):
  --rtt-ms MS          a round trip of MS ms between client and server: every
                       command is answered one round trip after the client sent
                       it; a new connection costs the client one more (TCP's
                       handshake): the greeting and the first byte of a data
                       connection come two round trips after the connect, and a
                       command sent while a data connection opens is taken as
                       sent once it is open; the TLS handshake costs two (one
                       when the session is resumed)
  --rate BYTES_PER_SEC the data of all data connections (downloads and listings)
                       shares this pace, as a link's bandwidth is shared: data
                       connections at work side by side each get a part of it
  The server acts at the moment the client would see it act: it takes a line
  up one round trip after it arrived (its way out and the answer's way back)
  and then sends at once, so the 226 that ends a transfer comes with the last
  data byte, as it would over the link.

Symbolic links are served as what they point to (inside the root only); LIST
shows them as links ("l", the link text's length, "name -> target").

Needs the Debian packages python3-pyftpdlib and python3-openssl: run it with
/usr/bin/python3.
"""

import argparse
import collections
import itertools
import logging
import os
import socket
import struct
import sys
import tempfile
import time

from OpenSSL import SSL
from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

# What both test servers share sits one folder up, in tools/.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                os.pardir))
import server_common  # noqa: E402

DEFAULT_USER = "zvodl@zvofamily.example"
DEFAULT_PASSWORD = "V12dlSecret!"

# Largest piece handed to send(); --slow-data-ms pauses before each.
DATA_CHUNK = 65536


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    server_common.add_arguments(
        p, log_help="append one line per connection event and command")
    p.add_argument("--user", default=DEFAULT_USER)
    p.add_argument("--password", default=DEFAULT_PASSWORD)
    p.add_argument("--cert", help="PEM with certificate and key; made here "
                   "when the file does not exist yet (reused afterwards)")
    p.add_argument("--no-rest", action="store_true")
    p.add_argument("--refuse-login", action="store_true")
    p.add_argument("--slow-ms", type=int, default=0, metavar="MS")
    p.add_argument("--slow-data-ms", type=int, default=0, metavar="MS")
    p.add_argument("--trickle-ms", type=int, default=0, metavar="MS")
    p.add_argument("--idle-timeout", type=float, default=0, metavar="SECONDS")
    p.add_argument("--no-mlsd", action="store_true")
    p.add_argument("--list-style", choices=("unix", "dos", "dos4"),
                   default="unix")
    p.add_argument("--name-encoding", default="utf8", metavar="ENC")
    p.add_argument("--rtt-ms", type=float, default=0, metavar="MS")
    p.add_argument("--rate", type=float, default=0, metavar="BYTES_PER_SEC")
    p.add_argument("--log-times", action="store_true",
                   help="start every --log line with the seconds since the "
                   "server started")
    p.add_argument("--verbose", action="store_true",
                   help="pyftpdlib's own log on stderr")
    args = p.parse_args(argv)
    server_common.check_arguments(p, args)
    if args.rtt_ms < 0:
        p.error("--rtt-ms needs a time >= 0")
    if args.rate < 0:
        p.error("--rate needs bytes per second >= 0 (0: no pace)")
    try:
        "".encode(args.name_encoding)
    except LookupError:
        p.error("unknown encoding: %s" % args.name_encoding)
    return args


def ensure_certificate(path):
    """Self-signed certificate and key in one PEM file at path."""
    if os.path.isfile(path) and os.path.getsize(path) > 0:
        return path
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=folder) as tmp:
        key, crt = os.path.join(tmp, "key.pem"), os.path.join(tmp, "crt.pem")
        # An EC key takes milliseconds where RSA takes most of a second, and
        # its ECDHE-ECDSA suites cover TLS 1.0 to 1.2 alike.
        server_common.openssl(
            "req", "-x509", "-newkey", "ec",
            "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", key, "-out", crt, "-days", "3650",
            "-subj", "/CN=127.0.0.1", "-batch")
        server_common.write_pem(path, tmp, crt, key)
    return path


def make_ssl_context(pem):
    ctx = SSL.Context(SSL.TLS_METHOD)
    ctx.set_min_proto_version(SSL.TLS1_VERSION)
    ctx.set_max_proto_version(SSL.TLS1_2_VERSION)
    # OpenSSL 3 refuses TLS 1.0/1.1 at the default security level.
    ctx.set_cipher_list(b"DEFAULT:@SECLEVEL=0")
    ctx.set_options(SSL.OP_NO_SSLv2 | SSL.OP_NO_SSLv3 | SSL.OP_NO_COMPRESSION)
    ctx.use_certificate_chain_file(pem)
    ctx.use_privatekey_file(pem)
    return ctx


def dos_time(st_mtime, use_gmt, four_digit_year):
    t = time.gmtime(st_mtime) if use_gmt else time.localtime(st_mtime)
    date = time.strftime("%m-%d-%Y" if four_digit_year else "%m-%d-%y", t)
    return "%s  %s" % (date, time.strftime("%I:%M%p", t))


class DosListingFS(AbstractedFS):
    """LIST lines as IIS writes them in its MS-DOS style:
    12-11-26  01:02PM       <DIR>          Name
    12-11-26  01:02PM                 1234 file.zip"""

    four_digit_year = False

    def format_list(self, basedir, listing, ignore_err=True):
        use_gmt = self.cmd_channel.use_gmt_times
        for basename in listing:
            try:
                st = self.lstat(os.path.join(basedir, basename))
            except OSError:
                if ignore_err:
                    continue
                raise
            stamp = dos_time(st.st_mtime, use_gmt, self.four_digit_year)
            if os.path.isdir(os.path.join(basedir, basename)):
                field = "       <DIR>         "
            else:
                field = "%21d" % st.st_size
            line = "%s%s %s\r\n" % (stamp, field, basename)
            yield line.encode("utf8", self.cmd_channel.unicode_errors)


class Dos4ListingFS(DosListingFS):
    four_digit_year = True


def code_page_fs(base, encoding):
    """base with its listing lines re-encoded from UTF-8 into encoding."""
    if encoding.replace("-", "").lower() in ("utf8", "utf_8"):
        return base

    class CodePageFS(base):
        def format_list(self, basedir, listing, ignore_err=True):
            for line in super().format_list(basedir, listing, ignore_err):
                yield line.decode("utf8").encode(encoding, "replace")

        def format_mlsx(self, basedir, listing, perms, facts,
                        ignore_err=True):
            for line in super().format_mlsx(basedir, listing, perms, facts,
                                            ignore_err):
                yield line.decode("utf8").encode(encoding, "replace")

    return CodePageFS


class RefusingAuthorizer(DummyAuthorizer):
    def validate_authentication(self, username, password, handler):
        raise AuthenticationFailed("Login refused.")


class FaultDTPHandler(TLS_DTPHandler):
    drops = server_common.Drops(None, 0)
    stall_after = None  # bytes, or None
    slow_data_s = 0.0
    trickle_s = 0.0
    link_rtt_s = 0.0
    rate = 0.0          # bytes per second, shared by all data connections; 0: no pace
    link_free_at = 0.0  # when the link has carried every chunk booked on it so far

    def __init__(self, sock, cmd_channel):
        # The client's connect took a round trip, its request another: no byte
        # can reach it sooner. A client that waits for its data connection
        # before the next command (libcurl does) sends it a round trip late.
        now = time.monotonic()
        self._link_open_at = now + 2 * self.link_rtt_s
        if self.link_rtt_s:
            cmd_channel._link_ready = max(cmd_channel._link_ready,
                                          now + self.link_rtt_s)
        self._chunk_due = None  # when the chunk booked on the link has crossed it
        self._dropping = False
        self._drop_decided = None
        self._stalled = False
        self._paused_once = False
        self._pause = None
        super().__init__(sock, cmd_channel)

    def use_sendfile(self):
        # sendfile() bypasses send(), where the faults live.
        return False

    def _is_retr(self):
        # Listings carry no file object; only file downloads get the faults.
        return self.file_obj is not None and not self.receive

    def _drop_limit(self):
        """Bytes this transfer may send before the drop, or None."""
        if self._drop_decided is None:
            self._drop_decided = (self._decide_drop(),)
        return self._drop_decided[0]

    def _decide_drop(self):
        if not self._is_retr():
            return None
        try:
            size = os.fstat(self.file_obj.fileno()).st_size
        except (OSError, ValueError):
            return None
        return self.drops.limit(size)

    def send(self, data):
        if self._dropping:
            return 0
        if self._held_by_link():
            return 0
        if self.trickle_s:
            sent = super().send(data[:1]) if data else 0
            if sent:
                self._sleep(self.trickle_s)
            return sent
        if self.stall_after is not None and self._is_retr():
            data = data[:max(0, self.stall_after - self.tot_bytes_sent)]
            if not data:
                self._stall()
                return 0
        if self.slow_data_s and self._is_retr() and not self._paused_once:
            # Stall before the first byte too, so a client's low-speed
            # check fires without an initial burst to average in.
            self._paused_once = True
            self._sleep(self.slow_data_s)
            return 0
        limit = self._drop_limit()
        data = data[:DATA_CHUNK]
        if limit is not None:
            data = data[:max(0, limit - self.tot_bytes_sent)]
        if data and self.rate and self._paced_later(len(data)):
            return 0
        sent = super().send(data) if data else 0
        if self.rate:
            self._chunk_due = None
        if limit is not None and self.tot_bytes_sent >= limit:
            self._dropping = True
            # Not from inside send(): asynchat still holds the buffer.
            self.ioloop.call_later(0, self._drop, _errback=self.handle_error)
        elif self.slow_data_s and sent and self._is_retr():
            self._sleep(self.slow_data_s)
        return sent

    def _held_by_link(self):
        wait = self._link_open_at - time.monotonic()
        if wait > 0.0005:
            self._sleep(wait)
            return True
        return False

    def _paced_later(self, size):
        """True when `size` more bytes would outrun the pace (the pause is
        set): a chunk is booked on the link after every chunk booked before
        it, on any data connection, and leaves when the link would have
        delivered its last byte, so N bytes take N / rate seconds however
        many connections share the link."""
        now = time.monotonic()
        if self._chunk_due is None:
            start = max(now, FaultDTPHandler.link_free_at)
            self._chunk_due = start + size / self.rate
            FaultDTPHandler.link_free_at = self._chunk_due
        wait = self._chunk_due - now
        if wait > 0.0005:
            self._sleep(wait)
            return True
        return False

    def _stall(self):
        if not self._stalled:
            self._stalled = True
            self.cmd_channel.event("STALL after %d bytes" % self.tot_bytes_sent)
            # Off the loop for good: the connection stays open and silent.
            self.del_channel()

    def _sleep(self, seconds):
        self.del_channel()

        def wake():
            self._pause = None
            if not self._closed:
                self.add_channel(events=self.ioloop.WRITE)

        self._pause = self.ioloop.call_later(seconds, wake,
                                             _errback=self.handle_error)

    def _drop(self):
        cmd = self.cmd_channel
        cmd.event("DROP after %d bytes" % self.tot_bytes_sent)
        self._resp = ()  # no 226 or 426 reply
        if cmd._closed:
            self.close()
            return
        try:
            # Linger 0: the close sends RST, no TLS close_notify.
            cmd.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                  struct.pack("ii", 1, 0))
        except OSError:
            pass
        cmd._error = True
        # Control first: the client may give up as soon as the data ends, and
        # by then the log must already say the connection is gone. Closing it
        # closes this data connection too (a FIN after what was sent).
        cmd.close()

    def close(self):
        if self._pause is not None and not self._pause.cancelled:
            self._pause.cancel()
            self._pause = None
        if self._is_retr() and not self._closed:
            self.cmd_channel.event("SENT %d bytes" % self.tot_bytes_sent)
        super().close()


class Handler(TLS_FTPHandler):
    tls_control_required = True
    auth_failed_timeout = 0  # refusals answer at once; tests stay fast
    slow_s = 0.0
    link_rtt_s = 0.0
    name_encoding = "utf8"
    event_log = server_common.EventLog(None)
    _ids = itertools.count(1)

    def __init__(self, conn, server, ioloop=None):
        self.conn_id = next(self._ids)
        self._queued = collections.deque()
        # Before this moment the client cannot have sent a line: its connect
        # takes a round trip.
        self._link_ready = time.monotonic() + self.link_rtt_s
        super().__init__(conn, server, ioloop)

    def event(self, text):
        self.event_log.write(self.conn_id, text)

    def decode(self, data):
        return data.decode(self.name_encoding, self.unicode_errors)

    def push(self, s):
        # Replies carry names too (PWD), in the same code page as commands.
        # FTPHandler.push would encode them as UTF-8: skip it.
        super(FTPHandler, self).push(s.encode(self.name_encoding,
                                              self.unicode_errors))

    def handle(self):
        self.event("CONNECT")
        if self.slow_s or self.link_rtt_s:
            self.call_later(self.slow_s + 2 * self.link_rtt_s, self._greet)
        else:
            super().handle()

    def _greet(self):
        if not self._closed:
            super().handle()

    def found_terminator(self):
        if not self.slow_s and not self.link_rtt_s:
            return super().found_terminator()
        # Hold the line and answer later; commands keep their order. Over the
        # link a line is taken up one round trip after it came; lines sent
        # together stay together (latency, not a queue).
        due = max(time.monotonic(), self._link_ready) + self.link_rtt_s
        self._queued.append((due, self._in_buffer, self._in_buffer_len))
        self._in_buffer, self._in_buffer_len = [], 0
        if len(self._queued) == 1:
            self._call_queued()

    def _call_queued(self):
        due = self._queued[0][0]
        self.call_later(self.slow_s + max(0.0, due - time.monotonic()),
                        self._run_queued)

    def _run_queued(self):
        if self._closed or not self._queued:
            return
        partial = (self._in_buffer, self._in_buffer_len)
        self._in_buffer, self._in_buffer_len = self._queued.popleft()[1:]
        try:
            super().found_terminator()
        finally:
            self._in_buffer, self._in_buffer_len = partial
        if self._queued and not self._closed:
            self._call_queued()

    def handle_ssl_established(self):
        super().handle_ssl_established()
        if self.link_rtt_s:
            # TLS 1.2 takes two round trips before the client may send again,
            # one when it resumes a session.
            self._link_ready = time.monotonic() + \
                tls_round_trips(self.socket) * self.link_rtt_s

    def pre_process_command(self, line, cmd, arg):
        self.event("PASS ******" if cmd == "PASS" else line)
        super().pre_process_command(line, cmd, arg)

    def close(self):
        if not self._closed:
            self.event("CLOSE")
        super().close()


def tls_round_trips(connection):
    try:
        from OpenSSL.SSL import _lib
        resumed = bool(_lib.SSL_session_reused(connection._ssl))
    except (ImportError, AttributeError):
        resumed = False
    return 1 if resumed else 2


def build_server(args, scratch):
    pem = ensure_certificate(args.cert or os.path.join(scratch, "server.pem"))

    authorizer = RefusingAuthorizer() if args.refuse_login \
        else DummyAuthorizer()
    # e: CWD/CDUP, l: LIST/NLST/MLSD/MLST/SIZE/MDTM/STAT, r: RETR.
    authorizer.add_user(args.user, args.password, os.path.abspath(args.root),
                        perm="elr")

    FaultDTPHandler.drops = server_common.Drops(args.drop_after,
                                                args.drop_times)
    FaultDTPHandler.slow_data_s = args.slow_data_ms / 1000.0
    FaultDTPHandler.stall_after = args.stall_after
    FaultDTPHandler.trickle_s = args.trickle_ms / 1000.0
    FaultDTPHandler.link_rtt_s = args.rtt_ms / 1000.0
    FaultDTPHandler.rate = args.rate

    handler = Handler
    handler.authorizer = authorizer
    handler.ssl_context = make_ssl_context(pem)
    handler.dtp_handler = FaultDTPHandler
    handler.banner = "ZVO test download server ready."
    handler.slow_s = args.slow_ms / 1000.0
    handler.link_rtt_s = args.rtt_ms / 1000.0
    handler.event_log = server_common.EventLog(args.log, args.log_times)
    handler.name_encoding = args.name_encoding
    if args.idle_timeout > 0:
        handler.timeout = args.idle_timeout
    unknown = (("MLSD", "MLST") if args.no_mlsd else ()) + \
        (("REST",) if args.no_rest else ())
    if unknown:
        handler.proto_cmds = {k: v for k, v in handler.proto_cmds.items()
                              if k not in unknown}
    handler.abstracted_fs = code_page_fs(
        {"unix": AbstractedFS, "dos": DosListingFS,
         "dos4": Dos4ListingFS}[args.list_style], args.name_encoding)

    server = FTPServer(("127.0.0.1", args.port), handler)
    return server


def main(argv):
    args = parse_args(argv)
    logging.basicConfig(level=logging.DEBUG if args.verbose
                        else logging.WARNING,
                        format="ftps_server: %(levelname)s %(message)s")
    server_common.stop_on_signals()
    with tempfile.TemporaryDirectory(prefix="zvo-ftps-") as scratch:
        try:
            server = build_server(args, scratch)
        except (OSError, SSL.Error) as err:
            server_common.fail(err)
        serve(server, args)
    return 0


def serve(server, args):
    server_common.announce_ready(server.socket.getsockname()[1],
                                 args.exit_on_stdin_eof)
    # Our own loop instead of serve_forever(): with a fixed poll timeout, timed
    # calls (pauses, slow replies, the idle timer) only run at that granularity;
    # without one, pyftpdlib's epoll turns a due-now timeout of 0 into "wait
    # forever". So: run what is due, then wait no longer than the next call.
    ioloop = server.ioloop
    try:
        while ioloop.socket_map:
            soonest = ioloop.sched.poll()
            wait = 1.0 if soonest is None else min(max(soonest, 0.001), 1.0)
            ioloop.poll(wait)
    except (KeyboardInterrupt, SystemExit):
        pass
    finally:
        server.close_all()

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
