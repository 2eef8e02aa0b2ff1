#!/usr/bin/python3
"""Sets keys of one section in a Windows INI file and keeps everything else.

    set_ini_keys.py FILE SECTION KEY=VALUE [KEY=VALUE ...]

The file is Windows-1252 text with CR LF line ends, as the programs read and write it.
Section and key names match without regard to case; a key that is not there goes to the end
of its section, a section that is not there to the end of the file. The file and its folder
are made when missing. So the demo can point the installer at its server without wiping the
settings the installer saved last time.
"""

import os
import sys


def set_keys(lines, section, pairs):
    want = section.lower()
    start = None
    end = len(lines)
    for i, line in enumerate(lines):
        text = line.strip()
        if text.startswith("[") and "]" in text:
            name = text[1:text.index("]")].strip().lower()
            if start is not None:
                end = i
                break
            if name == want:
                start = i
    if start is None:
        if lines and lines[-1].strip():
            lines.append("")
        lines.append("[%s]" % section)
        start, end = len(lines) - 1, len(lines)
    pending = dict((k.lower(), (k, v)) for k, v in pairs)
    for i in range(start + 1, end):
        key = lines[i].split("=", 1)[0].strip().lower() if "=" in lines[i] else None
        if key in pending:
            k, v = pending.pop(key)
            lines[i] = "%s=%s" % (k, v)
    # New keys after the last non-blank line of the section.
    insert_at = end
    while insert_at > start + 1 and not lines[insert_at - 1].strip():
        insert_at -= 1
    lines[insert_at:insert_at] = ["%s=%s" % kv for kv in pending.values()]
    return lines


def main(argv):
    if len(argv) < 3 or any("=" not in a for a in argv[2:]):
        sys.exit(__doc__.strip())
    path, section = argv[0], argv[1]
    pairs = [tuple(a.split("=", 1)) for a in argv[2:]]
    lines = []
    if os.path.exists(path):
        with open(path, "rb") as f:
            lines = f.read().decode("cp1252", "replace").replace("\r\n", "\n").split("\n")
        if lines and lines[-1] == "":
            lines.pop()
    lines = set_keys(lines, section, pairs)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252", "replace"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
