#pragma once
// Running the demo's scripts from tests, and reading the ZIP files they write.
#include <QString>
#include <QStringList>

namespace zvo::test {

// The checkout's root folder.
QString SourceDir();

// The private key of the tests' and the demo's list signatures (a test key, public).
QString TestListKeyFile();

// Runs tools/demo/make_distribution.py with /usr/bin/python3 into rootHostPath, then the list
// builder ZVOMakeInstallList on it, signing with the test key; fails the test (and returns
// false) when either fails.
bool MakeDemoDistribution(const QString &rootHostPath);

// Names of the entries of a ZIP file in archive order, each read to the end so that a
// corrupt entry shows. Empty with `error` set when the archive is not sound.
QStringList ZipEntries(const QString &hostPath, QString &error);

// Paths of all files under a folder, relative to it with "/", sorted.
QStringList FilesUnder(const QString &hostFolder);

// Sum of the sizes of a file, or of all files under a folder.
qint64 SizeOnDisk(const QString &hostPath);

} // namespace zvo::test
