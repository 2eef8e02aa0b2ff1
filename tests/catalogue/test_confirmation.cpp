// The confirmation summary: its exact lines for the main combinations of choices, the
// selected packages per category in the table's order, and the same text whatever the
// user's locale.
#include "Confirmation.h"
#include "FamilyFormats.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

using namespace zvo;

namespace {

// NodePath is built from the zip name, so every record has its own path; Category, ZipName and
// Install are what the summary reads.
TInstallRecord record(const QString &category, const QString &zipName, bool install)
{
    TInstallRecord r;
    r.Category = category;
    r.NodePath = "Sarvel\\" + zipName + "\\";
    r.ZipName = zipName;
    r.Install = install;
    return r;
}

// Categories spelled in several cases and interleaved, one record of each kind not selected.
TInstallTable sampleTable()
{
    TInstallTable t;
    // The categories differ only in case, so they are matched without regard to case; Core Files
    // lists ALCDEFSubmit and AAVSOBatch in table order.
    t.Append(record("SarvelUtilities", "MPCORB.zip", true));
    t.Append(record("SarvelCoreFiles", "ALCDEFSubmit.zip", true));
    t.Append(record("sarvelexamples", "ExAstrometry.zip", true));
    // Kelmor is not selected, so the Core Files count is 2, not 3.
    t.Append(record("SarvelCoreFiles", "Kelmor.zip", false));
    // The Docs record makes the summary say "Docs: YES".
    t.Append(record("Docs", "Manuals.zip", true));
    t.Append(record("SARVELCOREFILES", "AAVSOBatch.zip", true));
    t.Append(record("SarvelExamples", "ExLightcurve.zip", false));
    t.Append(record("Common", "CommonFiles.zip", true));
    // A Catalogs record is not among the listed program groups, so APASS appears in no Sarvel
    // line.
    t.Append(record("Catalogs", "APASS", true));
    return t;
}

TConfirmChoices allTicked()
{
    TConfirmChoices c;
    // The spaces are trimmed and a backslash is added, giving "C:\ZVOV12\" in head.
    c.V12Directory = "  C:\\ZVOV12  ";
    c.V10Directory = "C:\\ZVOV10\\";
    // The temp folder also gets a closing backslash: "D:\TMP\".
    c.TempDir = "D:\\TMP";
    c.Backup = true;
    c.Programs = true;
    c.PgmSarvel = true;
    c.Catalogs = true;
    c.RIZOV3 = {true, "C:\\RIZOV3\\"};
    c.ATLAS2 = {false, "C:\\ZVOATLAS2\\"};
    c.APASS = {true, "C:\\APASS\\  "};
    // An unticked catalog prints NOT INSTALLED whatever its folder.
    c.CMC15 = {false, ""};
    c.UCAC4 = {true, "e:\\ucac4"};
    return c;
}

// Every combination starts with these ten lines.
const QStringList head = {
    "CONFIRM INSTALLATION OPTIONS",
    "",
    "ZVO ROOT DIRECTORIES",
    "   ZVO V12: C:\\ZVOV12\\",
    "   ZVO V10: C:\\ZVOV10\\",
    "",
    "   TEMP D/L: D:\\TMP\\",
    "Backup user DBs: Yes",
    "",
    "PROGRAMS",
};

// The Examples line keeps the summary's own spelling, so the expected text must match it letter
// for letter.
const QStringList sarvelLines = {
    "   ZVO Sarvel: YES",
    "      Sarvel Core Files Selected: 2",
    "         ALCDEFSubmit.zip",
    "         AAVSOBatch.zip",
    "      Sarvel Examples Seletced: 1",
    "         ExAstrometry.zip",
    "      Sarvel Utilities Selected: 1",
    "         MPCORB.zip",
    "",
    "   Docs: YES",
    "   ImportV10: NO",
    "   ZVO Fendral: NO",
    "   ZVO Pellan Scripter: NO",
    "",
};

// The catalog names are padded to one column before the folder.
const QStringList catalogLines = {
    "CATALOGS",
    "   RIZOV3      C:\\RIZOV3\\",
    "   ATLAS2      NOT INSTALLED",
    "   APASS (DR9) C:\\APASS\\  ",
    "   CMC-15      NOT INSTALLED",
    "   UCAC4       e:\\ucac4",
    "",
};

} // namespace

TEST(Confirmation, WritesTheLinesOfEachCombination)
{
    struct Case {
        const char *name;
        void (*change)(TConfirmChoices &);
        QStringList lines;
    };
    // Unticking Programs drops the whole Sarvel block with its closing empty line, so CATALOGS
    // follows head directly.
    const Case cases[] = {
        {"everything ticked", [](TConfirmChoices &) {}, head + sarvelLines + catalogLines},
        {"programs group unticked: no empty line before CATALOGS",
         [](TConfirmChoices &c) { c.Programs = false; }, head + catalogLines},
        {"Sarvel unticked", [](TConfirmChoices &c) { c.PgmSarvel = false; },
         head + QStringList{"   ZVO Sarvel: NO", "   NONE", ""} + catalogLines},
        {"catalog group unticked", [](TConfirmChoices &c) { c.Catalogs = false; },
         head + sarvelLines + QStringList{"CATALOGS", "   NONE", ""}},
        {"other program groups ticked",
         [](TConfirmChoices &c) { c.PgmFendral = c.PgmScripter = true; c.Backup = false; },
         QStringList(head).replaceInStrings("Backup user DBs: Yes", "Backup user DBs: No")
             + QStringList(sarvelLines)
                   .replaceInStrings("Fendral: NO", "Fendral: YES")
                   .replaceInStrings("Scripter: NO", "Scripter: YES")
             + catalogLines},
    };
    InitFamilyFormats();
    const TInstallTable mtInstall = sampleTable();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from allTicked, so one case's change never carries into the next.
        TConfirmChoices choices = allTicked();
        c.change(choices);
        EXPECT_EQ(BuildConfirmation(choices, mtInstall), c.lines);
    }
}

TEST(Confirmation, EmptyFoldersAndAnEmptyTable)
{
    TConfirmChoices c = allTicked();
    // An empty V12 folder still gets its backslash and prints "\" alone, while an empty V10 prints
    // "<N/A>" and a blank temp folder prints NONE.
    c.V12Directory = "";
    c.V10Directory = "";
    c.TempDir = "   ";
    c.Catalogs = false;
    const QStringList lines = BuildConfirmation(c, TInstallTable());
    EXPECT_EQ(lines.mid(3, 5), QStringList({"   ZVO V12: \\", "   ZVO V10: <N/A>", "",
                                            "   TEMP D/L: NONE", "Backup user DBs: Yes"}));
    // With an empty table each count is 0 and no zip names follow; Docs is NO.
    EXPECT_EQ(lines.mid(10, 6), QStringList({"   ZVO Sarvel: YES",
                                             "      Sarvel Core Files Selected: 0",
                                             "      Sarvel Examples Seletced: 0",
                                             "      Sarvel Utilities Selected: 0", "",
                                             "   Docs: NO"}));
}

TEST(Confirmation, DocsAndImportV10SayWhetherTheListHasThem)
{
    struct Case {
        const char *name;
        QList<TInstallRecord> extra;
        QString docs;
        QString importV10;
    };
    // The categories "docs" and "IMPORTV10" are found without regard to case.
    const Case cases[] = {
        {"none in the list", {}, "   Docs: NO", "   ImportV10: NO"},
        {"both selected",
         {record("docs", "Manuals.zip", true), record("IMPORTV10", "Import.zip", true)},
         "   Docs: YES", "   ImportV10: YES"},
        // Ticked or not: the line says the list has them.
        {"both unticked",
         {record("Docs", "Manuals.zip", false), record("ImportV10", "Import.zip", false)},
         "   Docs: YES", "   ImportV10: YES"},
        {"only docs",
         {record("Docs", "Manuals.zip", false), record("Docs", "Guides.zip", true)},
         "   Docs: YES", "   ImportV10: NO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TInstallTable mtInstall;
        for (const TInstallRecord &r : c.extra)
            mtInstall.Append(r);
        const QStringList lines = BuildConfirmation(allTicked(), mtInstall);
        // The regular expression must match the whole line, so only the Docs line is found; the
        // ImportV10 line comes right after it.
        const int docsAt = int(lines.indexOf(QRegularExpression("   Docs: .*")));
        ASSERT_GT(docsAt, 0);
        EXPECT_EQ(lines.at(docsAt), c.docs);
        EXPECT_EQ(lines.at(docsAt + 1), c.importV10);
    }
}

TEST(Confirmation, IsTheSameUnderACommaDecimalLocale)
{
    InitFamilyFormats();
    TInstallTable mtInstall = sampleTable();
    // The 1000 extra rows give a count of 1001, which a German locale would write with a group
    // separator as "1.001"; equal output shows the counts ignore the locale.
    for (int i = 0; i < 1000; ++i)
        mtInstall.Append(record("SarvelUtilities", QString("Util%1.zip").arg(i), true));
    const QStringList english = BuildConfirmation(allTicked(), mtInstall);

    // The default locale is put back, so later tests do not run under German.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList german = BuildConfirmation(allTicked(), mtInstall);
    QLocale::setDefault(saved);

    EXPECT_EQ(german, english);
    EXPECT_TRUE(german.contains("      Sarvel Utilities Selected: 1001"));
}
