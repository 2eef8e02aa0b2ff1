#!/usr/bin/python3
"""Writes a demo download server's content into a folder, for tools/ftps/ftps_server.py,
and the description of its install list's records for the list builder.

    make_distribution.py --root build/demo/server --records build/demo/InstallRecords.ini
    build/maker/ZVOMakeInstallList --root build/demo/server \
        --records build/demo/InstallRecords.ini --key <private.pem>

The folder then holds what the installer expects on the maker's server, except the install
list, which the builder writes from the description (sizes, times and checksums it takes from
the files):
  /ZVODL/<group>/*.zip        the component packages
  /ZVODL/V10ISO/              the version-10 disk image
  /STARCATS/RIZOV3, APASS, CMC15           plain catalog files
  /STARCATS/ZVOATLAS2/000.zip ... 345.zip  one archive per zone
  /STARCATS/UCAC4/u4i/, u4b/  the index files and the 16 data archives

Everything is generated here (no stored blobs) and small. The output is the same bytes on
every run: fixed time stamps in the archives and on the files, content derived from the file
names.
"""

import argparse
import hashlib
import os
import shutil
import sys
import time
import zipfile

# Every archive entry and every file's last-write time (which the list builder puts into
# the list's Updated keys) carry this moment, in local time.
STAMP = (2026, 11, 30, 12, 0, 0)

def example(folder, data):
    """An example set's files: its data and a note, in a folder of its own."""
    return [folder + "\\" + data, folder + "\\ReadMe.txt"]


# (category, server folder, destination under the family root, tree path, nodes).
# A node is (text, size of its main file in bytes, files of the package). Only nodes that
# install something are here: parents, disabled nodes and the nodes without a check box get
# no section.
GROUPS = [
    ("SarvelCoreFiles", "/ZVODL/Sarvel/", "Programs\\Sarvel\\", "Sarvel\\Core Files\\", [
        ("ALCDEFSubmit", 41000, ["ZVOALCDEFSubmit.exe"]),
        ("AAVSO Batch", 38000, ["ZVOAAVSOBatch.exe"]),
        ("AAVSO Data Management", 52000, ["ZVOAAVSODataMgmt.exe"]),
        ("AAVSO Reporting", 47000, ["ZVOAAVSOReporting.exe"]),
        ("Asteroid LC Analysis", 96000, ["ZVOAsteroidLC.exe"]),
        ("Asteroid MI Photometry", 88000, ["ZVOAsteroidMI.exe"]),
        ("Sarvel Launcher", 64000, ["ZVOSarvel.exe", "ZVOSarvel.chm"]),
        ("Data Backup", 21000, ["ZVODataBackup.exe"]),
        ("Double Stars", 33000, ["ZVODoubleStars.exe"]),
        ("Double Stars Report", 19000, ["ZVODoubleStarsReport.exe"]),
        ("H-G Calculator", 15000, ["ZVOHGCalc.exe"]),
        ("Import V10", 27000, ["ZVOImportV10Data.exe"]),
        ("MI Astrometry", 72000, ["ZVOMIAstrometry.exe"]),
        ("MPC Reporting", 31000, ["ZVOMPCReporting.exe"]),
        ("Kelmor", 58000, ["ZVOKelmor.exe"]),
        ("KelmorTransforms", 44000, ["ZVOKelmorTransforms.exe"]),
        ("Sessions Manager", 36000, ["ZVOSessions.exe"]),
        ("SI Astrometry", 69000, ["ZVOSIAstrometry.exe"]),
        ("VarStar LC Analysis", 91000, ["ZVOVarStarLC.exe"]),
        ("VarStar MI Photometry", 85000, ["ZVOVarStarMI.exe"]),
    ]),
    ("SarvelExamples", "/ZVODL/Examples/", "Examples\\Sarvel\\", "Sarvel\\Examples\\", [
        ("Asteroid Lightcurve", 1500000, example("AsteroidLightcurve", "Images.fts")),
        ("Astrometry", 220000, example("Astrometry", "Images.fts")),
        ("Data Import", 24000, example("DataImport", "Observations.csv")),
        ("Dual Period", 180000, example("DualPeriod", "Observations.csv")),
        ("Kelmor AsteroidCI", 160000, example("KelmorAsteroidCI", "Images.fts")),
        ("Kelmor First Order", 140000, example("KelmorFirstOrder", "Images.fts")),
        ("Kelmor Second Order", 150000, example("KelmorSecondOrder", "Images.fts")),
        ("Kelmor Transforms", 130000, example("KelmorTransforms", "Images.fts")),
        ("Variable Star Multi-Use", 900000, example("VariableStar", "Images.fts")),
    ]),
    ("SarvelUtilities", "/ZVODL/Utilities/", "Programs\\Utilities\\", "Sarvel\\Utilities\\", [
        ("Asteroid Browser", 29000, ["ZVOAsteroidBrowser.exe"]),
        ("Blinker", 26000, ["ZVOBlinker.exe"]),
        ("Catalogs Download", 22000, ["ZVOCatalogsDL.exe"]),
        ("Coordinates Converter", 12000, ["ZVOCoordConvert.exe"]),
        ("Epoch Converter", 11000, ["ZVOEpochConvert.exe"]),
        ("Header Editor", 18000, ["ZVOHeaderEditor.exe"]),
        ("Image Processing", 54000, ["ZVOImageProcessing.exe"]),
        ("JD Calculator", 9000, ["ZVOJDCalc.exe"]),
        ("MPCORB", 17000, ["ZVOMPCORB.exe"]),
        ("Variable Star Search", 23000, ["ZVOVarStarSearch.exe"]),
    ]),
    ("ImportV10", "/ZVODL/ImportV10/", "Programs\\ImportV10\\", "Sarvel\\", [
        ("Import V10", 34000, ["ZVOImportV10.exe"]),
    ]),
    ("ZVOV10DL", "/ZVODL/ZVOV10DL/", "Programs\\ZVOV10DL\\", "Sarvel\\", [
        ("ZVOV10DL", 16000, ["ZVOV10DL.exe"]),
    ]),
    ("Common", "/ZVODL/Common/", "Programs\\", "Common\\", [
        ("Common Files", 48000, ["Common\\ZVOCommon.dll", "Common\\ZVOImages.dll"]),
        ("Extract", 14000, ["Extract\\Extract.exe"]),
        ("SSL", 12000, ["libeay32.dll", "ssleay32.dll"]),
        ("Lookups", 26000, ["Common\\Lookups.txt"]),
    ]),
    ("Databases", "/ZVODL/Databases/", "Databases\\", "Databases\\", [
        # The six databases a backup copies, so a second install can back them up.
        ("Fixed DB", 120000, ["asteroids.sdb", "astrometry.sdb", "doublestars.sdb"]),
        ("User DB", 60000, ["settings.sdb", "aavso.sdb", "photometry.sdb"]),
    ]),
    ("Docs", "/ZVODL/Docs/", "Docs\\", "", [
        ("Documentation", 250000, ["ZVOV12Guide.pdf", "ZVOV12ReleaseNotes.txt"]),
    ]),
]

# The catalogs in the order of the Catalogs page: (node path, server folder, writer).
ATLAS2_ZONES = ["%03d" % (15 * k) for k in range(24)]
UCAC4_ARCHIVES = [
    ("001", "099"), ("100", "150"), ("151", "199"), ("200", "249"), ("250", "299"),
    ("300", "349"), ("350", "399"), ("400", "449"), ("450", "499"), ("500", "549"),
    ("550", "599"), ("600", "649"), ("650", "699"), ("700", "749"), ("750", "799"),
    ("800", "900"),
]


def content(key, size):
    """`size` bytes that depend on `key` only: a readable first line, then bytes that do not
    compress, so a package's size on the server is about the size of what it holds."""
    head = ("ZVO demo content: %s\r\n" % key).encode("ascii")[:size]
    body = hashlib.shake_256(key.encode("utf-8")).digest(max(size - len(head), 0))
    return head + body


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_zip(path, entries):
    """entries: (name with "/" separators, bytes), stored in this order with fixed stamps."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # as a Windows packer writes it: no Unix modes
            info.external_attr = 0x20  # archive bit
            z.writestr(info, data, compresslevel=6)


def host_path(root, server_path, name=""):
    parts = [p for p in server_path.split("/") if p]
    return os.path.join(root, *parts, *([name] if name else []))


def zip_stem(text):
    return "".join(ch for ch in text if ch.isalnum())


def write_package(root, server_path, zip_name, node, main_size, files):
    entries = []
    for i, name in enumerate(files):
        size = main_size if i == 0 else 2048
        entries.append((name.replace("\\", "/"), content(node + "/" + name, size)))
    path = host_path(root, server_path, zip_name)
    write_zip(path, entries)


def numbered(pattern, count):
    return [pattern % i for i in range(count)]


def write_plain_catalog(root, server_path, names, size):
    for name in names:
        write_file(host_path(root, server_path, name), content(server_path + name, size))


def write_atlas2(root, server_path):
    for zone in ATLAS2_ZONES:
        # Extracted into the catalog folder: the zone's .rc2 files land in its own folder.
        entries = [("%s/%s%02d.rc2" % (zone, zone, part),
                    content("atlas2/%s/%d" % (zone, part), 6000)) for part in range(4)]
        write_zip(host_path(root, server_path, zone + ".zip"), entries)


def write_ucac4(root, server_path):
    index = server_path + "u4i/"
    write_file(host_path(root, index, "u4index.asc"), content("u4index.asc", 30000))
    write_file(host_path(root, index, "u4index.unf"), content("u4index.unf", 20000))
    data = server_path + "u4b/"
    for first, last in UCAC4_ARCHIVES:
        entries = [("z%03d" % z, content("ucac4/z%03d" % z, 400))
                   for z in range(int(first), int(last) + 1)]
        write_zip(host_path(root, data, "u4b_%s-%s.zip" % (first, last)), entries)


CATALOGS = [
    ("DVDISO\\", "/ZVODL/V10ISO/",
     lambda root, p: write_plain_catalog(root, p, ["ZVOV10DVD.iso"], 700000)),
    ("RIZOV3\\", "/STARCATS/RIZOV3/",
     lambda root, p: write_plain_catalog(root, p, numbered("RIZOV3_%02d.dat", 6), 40000)),
    ("CMC15\\", "/STARCATS/CMC15/",
     lambda root, p: write_plain_catalog(root, p, numbered("CMC15_%02d.dat", 4), 50000)),
    ("APASS\\", "/STARCATS/APASS/",
     lambda root, p: write_plain_catalog(root, p, numbered("APASS_DR9_%02d.dat", 5), 45000)),
    ("UCAC4\\", "/STARCATS/UCAC4/", write_ucac4),
    ("ZVOATLAS2\\", "/STARCATS/ZVOATLAS2/", write_atlas2),
]


def section(name, install, category, node_path, zip_name, server_path, dest_path):
    """A record as the maker describes it; the builder adds size, time and checksums."""
    lines = ["[%s]" % name]
    if not install:
        lines.append("Install=0")
    return lines + [
        "Category=%s" % category,
        "NodePath=%s" % node_path,
        "ZipName=%s" % zip_name,
        "ServerPath=%s" % server_path,
        "DestPath=%s" % dest_path,
        "",
    ]


def stamp_files(root):
    """Every file's last-write time the fixed moment, so the list's times never change."""
    moment = time.mktime(STAMP + (0, 0, -1))
    for top in ("ZVODL", "STARCATS"):
        for dirpath, _dirs, files in os.walk(os.path.join(root, top)):
            for name in files:
                os.utime(os.path.join(dirpath, name), (moment, moment))


def make_distribution(root, records):
    # Only what this script owns goes first, so a run never leaves stale files behind.
    for top in ("ZVODL", "STARCATS"):
        shutil.rmtree(os.path.join(root, top), ignore_errors=True)
    lines = []
    for category, server_path, dest_path, parent, nodes in GROUPS:
        for node, main_size, files in nodes:
            zip_name = zip_stem(node) + ".zip"
            write_package(root, server_path, zip_name, node, main_size, files)
            lines += section("%s %s" % (category, zip_stem(node)), 1, category,
                             parent + node + "\\", zip_name, server_path, dest_path)
    # A catalog record names its server folder; the builder measures all of it.
    for node_path, server_path, writer in CATALOGS:
        writer(root, server_path)
        lines += section("Catalog " + node_path.rstrip("\\"), 0, "Catalogs", node_path, "",
                         server_path, "")
    os.makedirs(os.path.join(root, "ZVODL"), exist_ok=True)
    stamp_files(root)
    text = "\r\n".join(lines) + "\r\n"
    write_file(os.path.abspath(records), text.encode("cp1252"))


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--root", required=True, help="server root folder (made if missing)")
    p.add_argument("--records", required=True,
                   help="the record description for ZVOMakeInstallList (outside the root)")
    args = p.parse_args(argv)
    os.makedirs(args.root, exist_ok=True)
    make_distribution(args.root, args.records)
    print("Demo distribution written to %s, its records to %s"
          % (os.path.abspath(args.root), os.path.abspath(args.records)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
