/*
 * Runs the demo's distribution maker and then the list builder as child processes, and gives the
 * checkout's root and the test signing key they need. It also inspects what they write. ZipEntries
 * reads every entry of an archive through libzip so that damaged data shows. FilesUnder and
 * SizeOnDisk walk a folder tree for sorted listings and byte totals.
 */
#include "DemoSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

namespace zvo::test {

QString SourceDir()
{
    // The path comes from a macro given at compile time, so it is fixed for the built test.
    return QStringLiteral(ZVO_SOURCE_DIR);
}

namespace {

// Runs one program to the end with stdout and stderr merged, waiting up to 60 seconds. A step
// passes only if it finished in time, was not ended by a signal and exited with code 0. On failure
// the test is marked failed with the merged output, but execution goes on, so callers decide
// whether to continue.
bool RunStep(const QString &program, const QStringList &args, const char *what)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool finished = p.waitForFinished(60000);
    const bool ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    EXPECT_TRUE(ok) << what << " failed: " << p.readAll().toStdString();
    return ok;
}

} // namespace

QString TestListKeyFile()
{
    return SourceDir() + QStringLiteral("/tests/support/keys/TEST_ONLY_list_signing_key.pem");
}

bool MakeDemoDistribution(const QString &rootHostPath)
{
    // The record description is the maker's, not the server's: it stays outside the root.
    QTemporaryDir records;
    EXPECT_TRUE(records.isValid());
    const QString description = records.filePath(QStringLiteral("InstallRecords.ini"));
    // The && runs the list builder only when the maker succeeded. Both get the same description
    // file, which is deleted when the temporary folder goes out of scope on return.
    return RunStep(QStringLiteral("/usr/bin/python3"),
                   {SourceDir() + QStringLiteral("/tools/demo/make_distribution.py"),
                    QStringLiteral("--root"), rootHostPath, QStringLiteral("--records"),
                    description},
                   "make_distribution.py")
           && RunStep(QStringLiteral(ZVO_MAKE_INSTALL_LIST_EXE),
                      {QStringLiteral("--root"), rootHostPath, QStringLiteral("--records"),
                       description, QStringLiteral("--key"), TestListKeyFile()},
                      "ZVOMakeInstallList");
}

QStringList ZipEntries(const QString &hostPath, QString &error)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency when opening; on failure, code
    // holds the libzip error number for the message.
    zip_t *za = zip_open(QFile::encodeName(hostPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS,
                         &code);
    if (!za) {
        error = QStringLiteral("cannot open (libzip error %1)").arg(code);
        return {};
    }
    QStringList names;
    char buffer[65536];
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // The loop stops at the first error, from either opening or reading an entry.
    for (zip_int64_t i = 0; i < count && error.isEmpty(); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f) {
            error = QStringLiteral("cannot open entry ") + name;
            break;
        }
        zip_int64_t n = 0;
        // Data is read to the end and discarded, since decompression and the entry's checksum
        // check happen only while reading.
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) {
        }
        if (n < 0 || zip_fclose(f) != 0)
            error = QStringLiteral("corrupt entry ") + name;
        names << name;
    }
    zip_discard(za);
    // Any error discards all names, so a caller never gets a partial list.
    return error.isEmpty() ? names : QStringList();
}

QStringList FilesUnder(const QString &hostFolder)
{
    QStringList files;
    const QDir base(hostFolder);
    // Hidden files are included and folders themselves are not listed, so an empty folder leaves
    // no trace.
    QDirIterator it(hostFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    // Sorting makes listings of two trees comparable element by element.
    files.sort();
    return files;
}

qint64 SizeOnDisk(const QString &hostPath)
{
    const QFileInfo info(hostPath);
    if (info.isFile())
        return info.size();
    // Anything not a file is walked as a folder; a path that does not exist yields no files and so
    // 0.
    qint64 total = 0;
    for (const QString &file : FilesUnder(hostPath))
        total += QFileInfo(hostPath + '/' + file).size();
    return total;
}

} // namespace zvo::test
