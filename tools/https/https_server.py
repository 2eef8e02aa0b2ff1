#!/usr/bin/python3
"""Read-only HTTPS server on 127.0.0.1 for tests and demos.

Serves one folder as static files: HTTP/1.1 with keep-alive, GET and HEAD,
Content-Length, ETag and Last-Modified, one byte range per request (206 with
Content-Range; If-Range with the ETag or the Last-Modified it sent; 416 for a
range past the end). A folder, or a path with "." or ".." segments, is not
served. Prints "READY <port>" on stdout once the listening socket is up, and
exits cleanly on SIGTERM or SIGINT.

Certificates, made with the openssl command for the test and nothing else:
  --cert-dir DIR       where the test CA (ca.pem, ca.key) and the server
                       certificates it signs are kept; made when missing and
                       reused afterwards (default: a folder that goes with the
                       server). A client trusts DIR/ca.pem. A server given
                       another DIR has a certificate that client does not trust.
  --cert-names LIST    the names the server certificate is made for, comma-
                       separated addresses and host names (default
                       127.0.0.1,localhost)

Fault injection (all off by default):
  --drop-after BYTES   a GET of a file bigger than BYTES sends exactly BYTES
                       bytes of its body, then the connection is closed (no TLS
                       close_notify)
  --drop-times N       only the first N downloads that qualify are dropped; the
                       ones after them go through (0: every one, the default)
  --stall-after BYTES  a GET sends BYTES bytes of its body, then nothing more: the
                       connection stays open and silent until the client gives up
  --no-range           Range and If-Range are ignored: every GET is answered 200
                       with the whole file
  --status PATH=CODE   PATH (as the client names it, decoded, e.g.
                       /release/Docs.zip) is answered with CODE and a short text;
                       may be given more than once

--log FILE appends one flushed line per event, written before the answer goes
out: "<connection> CONNECT", "<connection> TLS failed: <reason>",
"<connection> <METHOD> <target as sent> <Range header or -> <status>",
"<connection> DROP after <n> bytes", "<connection> STALL after <n> bytes".
Connections count from 1.

Standard library only: run it with /usr/bin/python3.
"""

import argparse
import email.utils
import fcntl
import ipaddress
import itertools
import os
import re
import select
import secrets
import socket
import ssl
import sys
import tempfile
import threading
import urllib.parse
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# What both test servers share sits one folder up, in tools/.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                os.pardir))
import server_common  # noqa: E402

# Largest piece handed to send().
DATA_CHUNK = 65536


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    server_common.add_arguments(
        p, log_help="append one line per connection and request")
    p.add_argument("--cert-dir", metavar="DIR")
    p.add_argument("--cert-names", default="127.0.0.1,localhost",
                   metavar="LIST")
    p.add_argument("--no-range", action="store_true")
    p.add_argument("--status", action="append", default=[],
                   metavar="PATH=CODE")
    args = p.parse_args(argv)
    server_common.check_arguments(p, args)
    args.statuses = {}
    for item in args.status:
        path, _, code = item.rpartition("=")
        if not path.startswith("/") or not code.isdigit() \
                or not 100 <= int(code) <= 599:
            p.error("--status needs /PATH=CODE: %s" % item)
        args.statuses[path] = int(code)
    args.names = [n.strip() for n in args.cert_names.split(",") if n.strip()]
    if not args.names:
        p.error("--cert-names needs at least one name")
    return args


# --- certificates ------------------------------------------------------------

# An EC key takes milliseconds where RSA takes most of a second.
EC_KEY = ("-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
          "-nodes")


def subject_alt_names(names):
    parts = []
    for name in names:
        try:
            ipaddress.ip_address(name)
            parts.append("IP:" + name)
        except ValueError:
            parts.append("DNS:" + name)
    return ",".join(parts)


def make_ca(folder, tmp):
    key, crt = os.path.join(tmp, "ca.key"), os.path.join(tmp, "ca.pem")
    server_common.openssl("req", "-x509", *EC_KEY, "-keyout", key, "-out", crt,
            "-days", "3650",
            "-subj", "/CN=ZVO test CA %s (TEST ONLY)" % secrets.token_hex(4),
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-batch")
    # Key first: a ca.pem on disk always has its key beside it.
    os.replace(key, os.path.join(folder, "ca.key"))
    os.replace(crt, os.path.join(folder, "ca.pem"))


def make_server_cert(folder, tmp, names, path):
    key, csr, crt = (os.path.join(tmp, n)
                     for n in ("server.key", "server.csr", "server.crt"))
    ext = os.path.join(tmp, "server.ext")
    with open(ext, "w", encoding="ascii") as f:
        f.write("basicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=serverAuth\n"
                "subjectAltName=%s\n" % subject_alt_names(names))
    server_common.openssl("req", "-new", *EC_KEY, "-keyout", key, "-out", csr,
            "-subj", "/CN=%s" % names[0], "-batch")
    server_common.openssl("x509", "-req", "-in", csr, "-CA", os.path.join(folder, "ca.pem"),
            "-CAkey", os.path.join(folder, "ca.key"),
            "-set_serial", "0x" + secrets.token_hex(8), "-days", "3650",
            "-extfile", ext, "-out", crt)
    server_common.write_pem(path, tmp, crt, key)


def ensure_certificates(folder, names):
    """The server's certificate and key in one PEM file, signed by the CA in
    folder; both made when missing. Returns that file's path."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "server-%s.pem"
                        % re.sub(r"[^A-Za-z0-9.-]", "_", "_".join(names)))
    # Two servers starting at once must not make two CAs.
    with open(os.path.join(folder, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        with tempfile.TemporaryDirectory(dir=folder) as tmp:
            if not os.path.isfile(os.path.join(folder, "ca.pem")):
                make_ca(folder, tmp)
            if not os.path.isfile(path):
                make_server_cert(folder, tmp, names, path)
    return path


# --- serving -----------------------------------------------------------------

class Faults:
    """The fault switches, shared by every connection's thread."""

    def __init__(self, args):
        self.drops = server_common.Drops(args.drop_after, args.drop_times)
        self.stall_after = args.stall_after
        self.no_range = args.no_range
        self.statuses = args.statuses


def http_date(seconds):
    return email.utils.formatdate(seconds, usegmt=True)


def parse_range(header, size):
    """(first, last) of a single "bytes=" range, "unsatisfiable", or None to
    ignore the header (malformed, or several ranges)."""
    m = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", header or "")
    if not m or (m.group(1) == "" and m.group(2) == ""):
        return None
    if m.group(1) == "":
        suffix = int(m.group(2))
        if suffix == 0:
            return "unsatisfiable"
        return (max(0, size - suffix), size - 1)
    first = int(m.group(1))
    last = int(m.group(2)) if m.group(2) else None
    if last is not None and last < first:
        return None
    if first >= size:
        return "unsatisfiable"
    return (first, size - 1 if last is None else min(last, size - 1))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ZVOTestHTTPS/1.0"
    root = "."
    faults = None
    event_log = server_common.EventLog(None)
    _ids = itertools.count(1)
    _ids_lock = threading.Lock()

    # The connection's TLS handshake runs here, in its own thread, so a client
    # that never finishes one holds up nobody else.
    def setup(self):
        with self._ids_lock:
            self.conn_id = next(self._ids)
        self.event("CONNECT")
        self.tls_ok = False
        try:
            self.request.settimeout(15)
            self.request.do_handshake()
            self.request.settimeout(None)
            self.tls_ok = True
        except (ssl.SSLError, OSError) as err:
            self.event("TLS failed: %s" % (getattr(err, "reason", None) or err))
        super().setup()

    def handle(self):
        if self.tls_ok:
            super().handle()

    def event(self, text):
        self.event_log.write(self.conn_id, text)

    def log_message(self, format, *args):
        pass  # the event log says what happened

    def do_HEAD(self):
        self.serve(send_body=False)

    def do_GET(self):
        self.serve(send_body=True)

    def note(self, status):
        self.event("%s %s %s %d" % (self.command, self.path,
                                    self.headers.get("Range") or "-", status))

    def answer_text(self, status, extra_headers=()):
        """A short text answer that keeps the connection open."""
        self.note(status)
        try:
            phrase = HTTPStatus(status).phrase
        except ValueError:
            phrase = ""
        body = ("%d %s\n" % (status, phrase)).encode()
        self.send_response(status)
        for name, value in extra_headers:
            self.send_header(name, value)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def local_file(self):
        """The served file's path, or None when there is none to serve."""
        target = urllib.parse.urlsplit(self.path).path
        try:
            decoded = urllib.parse.unquote(target, errors="strict")
        except UnicodeDecodeError:
            return None, None
        segments = decoded.split("/")[1:]
        if not decoded.startswith("/") or any(
                s in (".", "..") or "\0" in s for s in segments):
            return decoded, None
        path = os.path.join(self.root, *segments)
        real = os.path.realpath(path)
        inside = real.startswith(os.path.realpath(self.root) + os.sep)
        return decoded, path if inside and os.path.isfile(real) else None

    def serve(self, send_body):
        decoded, path = self.local_file()
        if decoded in self.faults.statuses:
            self.answer_text(self.faults.statuses[decoded])
            return
        if path is None:
            self.answer_text(404)
            return
        try:
            f = open(path, "rb")
        except OSError:
            self.answer_text(403)
            return
        with f:
            self.serve_file(f, send_body)

    def serve_file(self, f, send_body):
        st = os.fstat(f.fileno())
        size = st.st_size
        etag = '"%x-%x"' % (st.st_mtime_ns, size)
        modified = http_date(st.st_mtime)
        wanted = None
        if not self.faults.no_range and "Range" in self.headers:
            if_range = self.headers.get("If-Range")
            if if_range is None or if_range.strip() in (etag, modified):
                wanted = parse_range(self.headers["Range"], size)
        if wanted == "unsatisfiable":
            self.answer_text(416, [("Content-Range", "bytes */%d" % size)])
            return
        first, last = wanted if wanted else (0, size - 1)
        status = 206 if wanted else 200
        self.note(status)
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(last - first + 1))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Accept-Ranges",
                         "none" if self.faults.no_range else "bytes")
        if wanted:
            self.send_header("Content-Range",
                             "bytes %d-%d/%d" % (first, last, size))
        self.end_headers()
        if send_body:
            self.send_body(f, first, last - first + 1, size)

    def send_body(self, f, offset, length, file_size):
        drop = self.faults.drops.limit(file_size)
        stall = self.faults.stall_after
        stop = min(x for x in (length, drop, stall) if x is not None)
        f.seek(offset)
        sent = 0
        while sent < stop:
            piece = f.read(min(DATA_CHUNK, stop - sent))
            if not piece:
                break
            self.wfile.write(piece)
            sent += len(piece)
        self.wfile.flush()
        if drop is not None and sent == drop and sent < length:
            self.event("DROP after %d bytes" % sent)
            self.drop()
        elif stall is not None and sent == stall and sent < length:
            self.event("STALL after %d bytes" % sent)
            self.stay_silent()

    def drop(self):
        # No close_notify: the client sees the connection end mid-body.
        try:
            self.request.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.close_connection = True

    def stay_silent(self):
        # Nothing more is sent; the connection ends when the client closes it.
        raw = self.request
        while True:
            ready, _, _ = select.select([raw], [], [], 0.2)
            if not ready:
                continue
            try:
                if not raw.recv(1):
                    break
            except (ssl.SSLError, OSError):
                break
        self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, handler, tls):
        self.tls = tls
        super().__init__(address, handler)

    def get_request(self):
        sock, addr = self.socket.accept()
        # The handshake waits for the handler's thread (Handler.setup).
        return self.tls.wrap_socket(sock, server_side=True,
                                    do_handshake_on_connect=False), addr

    def handle_error(self, request, client_address):
        pass  # a client that went away mid-answer is no error of ours


def build_server(args, scratch):
    cert = ensure_certificates(args.cert_dir or os.path.join(scratch, "certs"),
                               args.names)
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(cert)
    Handler.root = os.path.abspath(args.root)
    Handler.faults = Faults(args)
    Handler.event_log = server_common.EventLog(args.log)
    return Server(("127.0.0.1", args.port), Handler, tls)


def main(argv):
    args = parse_args(argv)
    server_common.stop_on_signals()
    with tempfile.TemporaryDirectory(prefix="zvo-https-") as scratch:
        try:
            server = build_server(args, scratch)
        except (OSError, ssl.SSLError) as err:
            server_common.fail(err)
        server_common.announce_ready(server.server_address[1],
                                     args.exit_on_stdin_eof)
        try:
            server.serve_forever(poll_interval=0.2)
        except (KeyboardInterrupt, SystemExit):
            pass
        finally:
            server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
