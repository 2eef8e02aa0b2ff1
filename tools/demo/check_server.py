#!/usr/bin/python3
"""Checks that a demo download server answers as the installer will talk to it.

    check_server.py --port PORT --root SERVED_FOLDER [--user U --password P]

Connects to 127.0.0.1 with explicit TLS on the control connection (data in the clear),
logs in, fetches /ZVODL/InstallList.ini and compares it with the served file, and counts
the ATLAS2 zone archives. Prints one line per check; exit code 0 when all pass.
"""

import argparse
import ftplib
import io
import os
import ssl
import sys

DEFAULT_USER = "zvodl@zvofamily.example"
DEFAULT_PASSWORD = "V12dlSecret!"


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--root", required=True)
    p.add_argument("--user", default=DEFAULT_USER)
    p.add_argument("--password", default=DEFAULT_PASSWORD)
    args = p.parse_args(argv)

    # The demo server's certificate is self-signed, as the installer expects (no checking).
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    ftp = ftplib.FTP_TLS(context=context, timeout=15)
    try:
        ftp.connect("127.0.0.1", args.port)
        ftp.auth()
        ftp.login(args.user, args.password)
        ftp.cwd("/ZVODL/")
        got = io.BytesIO()
        ftp.retrbinary("RETR InstallList.ini", got.write)
        with open(os.path.join(args.root, "ZVODL", "InstallList.ini"), "rb") as f:
            expected = f.read()
        if got.getvalue() != expected:
            print("FAIL: /ZVODL/InstallList.ini differs from the served file")
            return 1
        print("ok: /ZVODL/InstallList.ini (%d bytes) over explicit TLS" % len(expected))
        zones = [n for n in ftp.nlst("/STARCATS/ZVOATLAS2/") if n.endswith(".zip")]
        if len(zones) != 24:
            print("FAIL: /STARCATS/ZVOATLAS2/ holds %d zone archives, not 24" % len(zones))
            return 1
        print("ok: /STARCATS/ZVOATLAS2/ holds 24 zone archives")
        ftp.quit()
    except (OSError, ftplib.Error, EOFError) as err:
        print("FAIL: %s" % err)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
