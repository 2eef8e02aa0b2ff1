/*
 * Builds a reference tree by extracting each non-catalog package named in the served install list,
 * then holds an installed root to it in two ways: file by file, byte for byte, and against the
 * sizes and SHA-256 digests the installation manifest records. ExtractPackagesForReference must
 * run first, since both checks read the reference folder. ExpectTreeAsPackages ends by calling
 * ExpectManifestAsPackages, so one call covers both. File names are matched without regard to
 * case.
 */
#include "DemoTree.h"

#include "../tools/DemoSupport.h"
#include "FileSystem.h"
#include "IniFile.h"
#include "InstallManifest.h"
#include "Sha256Of.h"
#include "ZipReader.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace zvo::test {

QByteArray ReadHost(const QString &hostPath)
{
    QFile f(hostPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int ExtractPackagesForReference(const QString &serverHostDir, const QString &referenceHostDir)
{
    const TIniFile list = TIniFile::FromHostPath(serverHostDir + "/ZVODL/InstallList.ini");
    int packages = 0;
    for (const QString &section : list.ReadSections()) {
        // Catalog records are skipped, so both the reference and the returned count cover only the
        // other packages.
        if (list.ReadString(section, "Category", "") == "Catalogs")
            continue;
        // The host folder and ServerPath are joined with no separator added, so ServerPath must
        // start and end with a slash: "/ZVODL/Sarvel/" plus "Sarvel.zip" gives serverHostDir +
        // "/ZVODL/Sarvel/Sarvel.zip".
        const QString zip = serverHostDir + list.ReadString(section, "ServerPath", "")
                            + list.ReadString(section, "ZipName", "");
        // DestPath is Windows-style; "Programs\Sarvel\" becomes "Programs/Sarvel/" so it can
        // follow the host reference folder before WindowsPath turns the whole path back.
        const QString dest = QString(list.ReadString(section, "DestPath", "")).replace('\\', '/');
        TZipReader(WindowsPath(zip)).ExtractAll(WindowsPath(referenceHostDir + '/' + dest));
        ++packages;
    }
    return packages;
}

void ExpectTreeAsPackages(const QString &referenceHostDir, const QString &rootHostDir)
{
    const QStringList expected = FilesUnder(referenceHostDir);
    ASSERT_FALSE(expected.isEmpty());
    // Each match is taken out of this map, so whatever is left afterwards was installed but has no
    // counterpart in the reference.
    QMap<QString, QString> installed; // lower case -> as on disk
    for (const QString &file : FilesUnder(rootHostDir))
        installed.insert(file.toLower(), file);
    for (const QString &file : expected) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(installed.contains(file.toLower()));
        EXPECT_EQ(ReadHost(rootHostDir + '/' + installed.take(file.toLower())),
                  ReadHost(referenceHostDir + '/' + file));
    }
    // QMap keys come out sorted, so the two files the installer adds itself must be the only ones
    // left, in this order.
    EXPECT_EQ(installed.keys(),
              QStringList({"inifiles/installmanifest.sdb", "inifiles/rootdirs.ini"}));
    ExpectManifestAsPackages(referenceHostDir, rootHostDir);
}

void ExpectManifestAsPackages(const QString &referenceHostDir, const QString &rootHostDir)
{
    // The trailing backslash lets mid(root.size()) give a relative path with no leading separator,
    // and it stops the prefix test from also matching a sibling folder whose name starts with the
    // root's.
    const QString root = WindowsPath(rootHostDir) + '\\';
    TInstallManifest manifest(root);
    manifest.Open();
    QMap<QString, TManifestFile> recorded; // lower case, with "/", under the root
    for (const TManifestPackage &package : manifest.Packages())
        for (const TManifestFile &file : manifest.FilesOf(package.NodePath))
            if (file.Path.startsWith(root, Qt::CaseInsensitive)) // not a catalog's
                recorded.insert(file.Path.mid(root.size()).replace('\\', '/').toLower(), file);
    const QStringList expected = FilesUnder(referenceHostDir);
    // Together with finding every expected file below, an equal count shows the manifest records
    // nothing under the root that the reference lacks.
    EXPECT_EQ(recorded.size(), expected.size());
    for (const QString &file : expected) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(recorded.contains(file.toLower()));
        const TManifestFile &entry = recorded.value(file.toLower());
        const QByteArray bytes = ReadHost(referenceHostDir + '/' + file);
        EXPECT_EQ(entry.Size, bytes.size());
        EXPECT_EQ(entry.Sha256, Sha256Of(bytes));
    }
}

} // namespace zvo::test
