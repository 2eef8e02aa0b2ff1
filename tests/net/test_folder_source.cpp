// A release tree in a local folder, listed and fetched as a server is.
#include "FolderSource.h"

#include "FtpError.h"
#include "QtPrinters.h"
#include "Sha256Of.h"
#include "TempDrive.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zvo;

namespace {

class FolderSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDrive.WriteFile("Tree/ZVODL/Docs/Docs.zip", "docs package");
        FDrive.WriteFile("Tree/ZVODL/Docs/b.txt", "bb");
        FDrive.WriteFile("Tree/ZVODL/Docs/CON", "a device name on Windows");
        FDrive.WriteFile("Tree/ZVODL/Docs/Sub/x.txt", "x");
        FDrive.WriteFile("Tree/Outside.txt", "above the folder");
        FDrive.WriteFile("Old.zip", "the file there before");
    }

    test::TempDrive FDrive;
    TFolderSource FSource{QStringLiteral("C:\\Tree")};
};

} // namespace

TEST_F(FolderSource, ListsAFolderAsAServerWouldAndCopiesAFileChecked)
{
    const QList<TFtpListItem> items = FSource.List("/ZVODL/Docs/");
    QStringList names;
    for (const TFtpListItem &item : items)
        names << item.FileName + (item.ItemType == TFtpItemType::Directory ? "/" : "")
                     + QString::number(item.Size);
    // Entries come in case-insensitive name order, b.txt before Docs.zip; a folder shows a
    // trailing slash and size -1, files show their byte counts, and CON is left out.
    EXPECT_EQ(names, QStringList({"b.txt2", "Docs.zip12", "Sub/-1"})) << "CON is never offered";

    qint64 work = 0;
    // OnWork reports bytes copied so far; its last value must be the 12 bytes of "docs package".
    FSource.OnWork = [&work](qint64 n) { work = n; };
    const QString sha = test::Sha256Of("docs package");
    TPartialDownload partial;
    // The expected checksum goes in upper case and the returned one is compared with the helper's
    // form, so the check does not depend on letter case.
    EXPECT_EQ(FSource.Get("/ZVODL/Docs/", FSource.EntryNamed("Docs.zip"), "C:\\Docs.zip",
                          TDurability::Durable, partial, sha.toUpper()),
              sha);
    EXPECT_EQ(FDrive.ReadFile("Docs.zip"), "docs package");
    EXPECT_EQ(work, 12);
}

TEST_F(FolderSource, WhatCannotBeHadRaisesTheFaultAndLeavesTheTargetAsItWas)
{
    struct Case {
        const char *name;
        QString dir, file, sha256;
        TFtpFault fault;
    } cases[] = {
        {"missing file", "/ZVODL/Docs/", "None.zip", "", TFtpFault::NotFound},
        {"missing folder", "/ZVODL/None/", "Docs.zip", "", TFtpFault::NotFound},
        {"a folder, not a file", "/ZVODL/", "Docs", "", TFtpFault::NotFound},
        {"climbing out", "/ZVODL/Docs/../../", "Outside.txt", "", TFtpFault::NotFound},
        {"a name Windows takes for a device", "/ZVODL/Docs/", "CON", "", TFtpFault::NotFound},
        {"checksum differs", "/ZVODL/Docs/", "Docs.zip", QString(64, 'a'), TFtpFault::Damaged},
    };
    // Every case targets Old.zip, which must keep its bytes, with no other file whose name holds
    // Old left beside it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TPartialDownload partial;
            FSource.Get(c.dir, FSource.EntryNamed(c.file), "C:\\Old.zip",
                        TDurability::Temporary, partial, c.sha256);
            ADD_FAILURE() << "no error";
        } catch (const EFtpError &e) {
            EXPECT_EQ(e.Fault(), c.fault) << e.Message().toStdString();
        }
        EXPECT_EQ(FDrive.ReadFile("Old.zip"), "the file there before");
        EXPECT_EQ(test::HostTree(FDrive.HostRoot()).filter("Old").size(), 1) << "no side file";
    }
    try {
        // A source folder that does not exist reports Unreachable rather than NotFound.
        TFolderSource("C:\\Gone\\").List("/ZVODL/");
        ADD_FAILURE() << "no error";
    } catch (const EFtpError &e) {
        EXPECT_EQ(e.Fault(), TFtpFault::Unreachable) << "a drive taken out: try the next source";
    }
}

TEST_F(FolderSource, AStopFromTheWaitEndsTheCopyWithNothingInPlace)
{
    // 5 MiB, large enough that the copy reaches a second wait before finishing.
    FDrive.WriteFile("Tree/ZVODL/Big.bin", QByteArray(5 << 20, 'b'));
    int waits = 0;
    // The second wait asks for an abort; the copy must then throw and call OnWait no more.
    FSource.OnWait = [&] {
        if (++waits == 2)
            FSource.Abort();
    };
    TPartialDownload partial;
    EXPECT_THROW(FSource.Get("/ZVODL/", FSource.EntryNamed("Big.bin"), "C:\\Old.zip",
                             TDurability::Temporary, partial),
                 EFtpError);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(FDrive.ReadFile("Old.zip"), "the file there before");
    EXPECT_EQ(test::HostTree(FDrive.HostRoot()).filter("Old").size(), 1);
}
