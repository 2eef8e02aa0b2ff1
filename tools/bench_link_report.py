#!/usr/bin/python3
"""Reads the FTPS test server's command log of one installation (written with --log and
--log-times) and prints what tools/bench_link.sh reports: the files fetched and their bytes,
the lower bound of the time on the link, the commands per file with their breakdown, and
where the time went (the link's round trips and data, the client's own time).

    bench_link_report.py --log FILE --wall SECONDS [--rtt-ms MS] [--rate BYTES_PER_SEC]

Log lines: "<seconds> <connection> <command line or event>". The server takes a command up
when the client would see its answer (a round trip after it was sent), so the times are the
client's times: what is left between one answer and the next command, less the round trip,
is the client's own work.
"""

import argparse
import collections
import posixpath
import sys

EVENTS = {"CONNECT", "CLOSE", "SENT", "DROP", "STALL"}
LOGIN = {"AUTH", "USER", "PASS", "PBSZ", "PROT", "QUIT", "FEAT", "SYST", "OPTS"}


def parse(path):
    """[(time, connection, word, argument)]"""
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 3)
            if len(parts) < 3:
                continue
            arg = parts[3] if len(parts) > 3 else ""
            out.append((float(parts[0]), int(parts[1]), parts[2].upper(), arg))
    return out


def kind_of(path):
    if posixpath.basename(path).startswith("InstallList.ini"):
        return "install list"
    if path.startswith("/ZVODL/") and not path.startswith("/ZVODL/V10ISO/") \
            and path.lower().endswith(".zip"):
        return "package"
    return "catalog file"


def analyse(events, rtt):
    """Files, commands per file and the client's time, from the log."""
    cwd = {}
    pending = collections.defaultdict(list)  # commands waiting for their RETR, per connection
    files = []        # (connection, server path, kind, commands of it)
    sent = {}         # index into files -> bytes
    open_retr = {}    # connection -> index into files
    overhead = collections.Counter()  # login and goodbye, per command
    first_pwd_seen = set()
    totals = collections.Counter()
    connections = data_connections = 0
    # The client's own time: from the moment it had what it waited for to its next command.
    ready_at = {}
    client_time = after_download = 0.0
    last_close = None
    between_connections = 0.0
    for t, conn, word, arg in events:
        if word == "CONNECT":
            connections += 1
            if last_close is not None:
                between_connections += t - last_close
            ready_at[conn] = (t + 2 * rtt, False)  # TCP's handshake, then the greeting
            cwd[conn] = "/"
            continue
        if word == "SENT":
            if conn in open_retr:
                sent[open_retr.pop(conn)] = int(arg.split()[0])
                ready_at[conn] = (t, True)
            continue
        if word == "CLOSE":
            last_close = t
            continue
        if word in EVENTS:
            continue
        totals[word] += 1
        if conn in ready_at:
            since, downloaded = ready_at[conn]
            think = t - rtt - since
            client_time += think
            if downloaded:
                after_download += think
        ready_at[conn] = (t, False)
        if word == "AUTH":
            ready_at[conn] = (t + 2 * rtt, False)  # the TLS handshake
        elif word in ("EPSV", "PASV"):
            data_connections += 1
            ready_at[conn] = (t + rtt, False)  # the data connection's TCP handshake
        if word == "CWD":
            cwd[conn] = posixpath.normpath(posixpath.join(cwd.get(conn, "/"), arg))
        # The first PWD is the client's look at where the login left it.
        if word in LOGIN or (word == "PWD" and conn not in first_pwd_seen):
            if word == "PWD":
                first_pwd_seen.add(conn)
            overhead[word] += 1
            continue
        pending[conn].append(word)
        if word == "RETR":
            path = posixpath.normpath(posixpath.join(cwd.get(conn, "/"), arg))
            files.append((conn, path, kind_of(path), pending.pop(conn)))
            open_retr[conn] = len(files) - 1
            ready_at[conn] = (t, False)  # until its SENT
    for words in pending.values():  # commands after the last download
        overhead.update(words)
    return {
        "files": files, "sent": sent, "overhead": overhead, "totals": totals,
        "connections": connections, "data_connections": data_connections,
        "client_time": client_time, "after_download": after_download,
        "between_connections": between_connections,
        "span": events[-1][0] - events[0][0] if events else 0.0,
    }


def breakdown(commands, per):
    counts = collections.Counter(commands)
    order = sorted(counts, key=lambda w: (-counts[w], w))
    return "  ".join("%s %.2f" % (w, counts[w] / per) for w in order)


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--log", required=True)
    p.add_argument("--wall", type=float, required=True,
                   help="the installation's wall-clock seconds")
    p.add_argument("--rtt-ms", type=float, default=0)
    p.add_argument("--rate", type=float, default=0, help="0: no pace (loopback)")
    args = p.parse_args(argv)
    rtt = args.rtt_ms / 1000.0
    a = analyse(parse(args.log), rtt)

    files = a["files"]
    nbytes = sum(a["sent"].values())
    unique = len({path for _, path, _, _ in files})
    print("  files fetched          %d (%d different), %d bytes" % (len(files), unique, nbytes))
    print("  installation           %.2f s" % args.wall)
    if args.rate > 0 or rtt > 0:
        bound = (nbytes / args.rate if args.rate > 0 else 0.0) + len(files) * rtt
        print("  lower bound            %.2f s  (bytes / rate + one round trip per file)"
              % bound)
        print("  ratio                  %.2f" % (args.wall / bound if bound else 0.0))

    commands = sum(a["totals"].values())
    print("  commands               %d, %.2f per file; all of them per file: %s"
          % (commands, commands / max(1, len(files)),
             breakdown(collections.Counter(a["totals"]).elements(), max(1, len(files)))))
    by_kind = collections.OrderedDict()
    for _, _, kind, words in files:
        by_kind.setdefault(kind, []).append(words)
    for kind, lists in by_kind.items():
        flat = [w for words in lists for w in words]
        print("  per %-18s %.2f commands over %d files: %s"
              % (kind, len(flat) / len(lists), len(lists), breakdown(flat, len(lists))))
    print("  login and goodbye      %d commands over %d control connections: %s"
          % (sum(a["overhead"].values()), a["connections"],
             breakdown(a["overhead"].elements(), 1)))

    if rtt > 0 or args.rate > 0:
        trips = commands + a["data_connections"] + 4 * a["connections"]
        data_s = nbytes / args.rate if args.rate > 0 else 0.0
        print("  round trips            %d = %d commands + %d data connections' handshakes"
              " + %d control connections x 4 (handshake, greeting, TLS)"
              % (trips, commands, a["data_connections"], a["connections"]))
        print("  link time              %.2f s = %.2f s round trips + %.2f s file data"
              % (trips * rtt + data_s, trips * rtt, data_s))
    print("  client's own time      %.2f s between an answer and the next command"
          " (%.2f s of it after a download), %.2f s between connections"
          % (a["client_time"], a["after_download"], a["between_connections"]))
    print("  first to last event    %.2f s; outside them (start, list check, exit) %.2f s"
          % (a["span"], args.wall - a["span"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
