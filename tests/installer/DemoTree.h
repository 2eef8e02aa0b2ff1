#pragma once
// What a whole installation of the demo distribution must leave: every package extracted
// where it belongs under the root, byte for byte, and nothing else but the root-directory
// file. The window's and the console's installations are held to the same tree.
#include <QByteArray>
#include <QString>

namespace zvo::test {

// Extracts every package (not the catalogs) of the served distribution into Reference at
// the place its record's DestPath names; the number of packages.
int ExtractPackagesForReference(const QString &serverHostDir, const QString &referenceHostDir);

// The installed root (a host folder) holds the reference's files with the same bytes, and
// only INIFILES/ROOTDIRS.ini and the installation manifest besides.
void ExpectTreeAsPackages(const QString &referenceHostDir, const QString &rootHostDir);

// The root's installation manifest records every file of the reference, with its size and
// SHA-256, and nothing else under the root.
void ExpectManifestAsPackages(const QString &referenceHostDir, const QString &rootHostDir);

// A file's bytes; empty when it cannot be read.
QByteArray ReadHost(const QString &hostPath);

} // namespace zvo::test
