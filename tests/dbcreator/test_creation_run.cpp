/*
 * Runs the database creator end to end. Each test lays out a folder with the marker, the list file
 * and Create<name>Tables.sql scripts, and queues dialog answers. It then types the folder into the
 * window, presses Action, and checks the boxes shown, the status bar, the schemas of the resulting
 * .sdb files and the state of the app's connection. Cases cover a full run over the eleven family
 * databases, runs that stop at the first failing script, bad or unreadable list files, read-only
 * folders and databases locked elsewhere. One test also shows that Action and closing are refused
 * while the question is open.
 */
#include "CodePage.h"
#include "DBCreatorFixture.h"
#include "SQLiteDB.h"

#include <QAbstractButton>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <sqlite3.h>

using namespace zvo;
using namespace zvo::test;

namespace {

// The eleven names of the full run; the start-up session checked in later tests also holds eleven
// databases.
const QStringList Family = {"aavso",       "alcdef",   "asteroids", "astrometry",
                            "catalogs",    "doublestars", "families", "lookups",
                            "photometry",  "searches", "settings"};

const QString Warning = "WARNING!\nThis will destroy existing data\n\nContinue?";

QByteArray tableScript(const QString &name)
{
    // Each script makes <name>_t plus an index <name>_i, so a recreated database is told apart
    // from an old one holding only table old; tableScript("b") gives b_t and b_i.
    return QString("CREATE TABLE %1_t (id INTEGER PRIMARY KEY, label TEXT);\r\n"
                   "CREATE INDEX %1_i ON %1_t (label);\r\n")
        .arg(name)
        .toUtf8();
}

class dbcreator_Run : public TSchemistTest {
protected:
    void SetUp() override
    {
        // The default database folder is made before Start, so it exists while the program starts.
        MakeFolder("ZVOV12/Databases");
        Start();
    }
    TdmSQLiteDB &dm() const { return *App.dmSQLiteDB(); }
    // An old database with one table "old", to see whether a run touched it.
    void WriteOldDB(const QString &relativeFile) const
    {
        // IF NOT EXISTS lets this run on a file that already has old, adding one more row; ExecOn
        // creates the file when it is missing.
        ExecOn(Drive.Host(relativeFile), "CREATE TABLE IF NOT EXISTS old (x); INSERT INTO old VALUES (1);");
    }
    QStringList Tables(const QString &relativeFile) const
    {
        return SchemaNames(Drive.Host(relativeFile));
    }
};

} // namespace

TEST_F(dbcreator_Run, RecreatesEveryListedDatabaseFromItsScript)
{
    // The run goes where the session is open, over old databases and an unlisted one.
    const QString dir = "ZVOV12/Databases/";
    // Every listed database starts out holding the old table, so a missing recreate shows up as
    // "old" in the checks.
    for (const QString &name : Family)
        WriteOldDB(dir + name + ".sdb");
    WriteOldDB(dir + "other.sdb");
    TScripts scripts;
    for (const QString &name : Family)
        scripts << qMakePair(name, tableScript(name));
    // Scripts come in every encoding the family writes.
    scripts[0].second = "CREATE TABLE aavso_t (label TEXT DEFAULT 'caf\xE9');"; // Windows-1252
    // The first, second and fourth scripts are replaced by ones in different encodings; the checks
    // below expect their non-ASCII names back as UTF-8.
    scripts[1].second = Utf16BE("CREATE TABLE alcdef_t (x);");
    scripts[3].second = "\xEF\xBB\xBF" "CREATE TABLE \"astrometry_\xC3\xA9\" (x);";
    // The list is UTF-16LE with CRLF line ends, so the reader has to handle both.
    WriteRunFolder("ZVOV12/Databases", Utf16LE(Family.join("\r\n") + "\r\n"), scripts);
    Dialogs.Press("Yes");

    RunOn(DefaultDBDir());

    // A successful run shows only the warning; success is reported by "Done" in the status bar,
    // not by a box.
    ASSERT_EQ(Dialogs.Messages().size(), 1);
    const TMessageRequest question = Dialogs.Messages().first();
    EXPECT_EQ(question.Text, Warning);
    EXPECT_EQ(question.Kind, TMsgDlgType::mtWarning);
    EXPECT_EQ(question.Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    EXPECT_EQ(question.DefaultButton, TMsgDlgBtn::mbNo);
    EXPECT_EQ(StatusText(), "Done");

    EXPECT_EQ(Tables(dir + "aavso.sdb"), QStringList{"aavso_t"});
    EXPECT_TRUE(SchemaSQL(Drive.Host(dir + "aavso.sdb"), "aavso_t")
                    .contains(QString::fromUtf8("caf\xC3\xA9")));
    EXPECT_EQ(Tables(dir + "alcdef.sdb"), QStringList{"alcdef_t"});
    EXPECT_EQ(Tables(dir + "astrometry.sdb"), QStringList{QString::fromUtf8("astrometry_\xC3\xA9")});
    // From catalogs on, each database keeps the plain tableScript, so it must hold exactly
    // <name>_t and <name>_i.
    for (const QString &name : Family.mid(4)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Tables(dir + name + ".sdb"), QStringList{name + "_t"});
        EXPECT_EQ(SchemaNames(Drive.Host(dir + name + ".sdb"), "index"), QStringList{name + "_i"});
    }
    // other.sdb is not listed, so its surviving old table shows that the run touches listed files
    // only.
    EXPECT_EQ(Tables(dir + "other.sdb"), QStringList{"old"});

    // The run leaves the connection closed on the last database, the session not reopened.
    EXPECT_FALSE(dm().fdcnxSQLite.Connected());
    // settings is the last name in Family, so the connection is left closed on settings.sdb.
    EXPECT_EQ(dm().fdcnxSQLite.Database(), DefaultDBDir() + "settings.sdb");
    EXPECT_EQ(dm().DBPath, DefaultDBDir());
    EXPECT_EQ(dm().CurrentDB, "asteroids");
}

TEST_F(dbcreator_Run, NothingChangesWithoutTheFilesOrTheYes)
{
    WriteRunFolder("R", "a\n", {{"a", tableScript("a")}});
    WriteOldDB("R/a.sdb");
    const QByteArray before = Drive.ReadFile("R/a.sdb");

    // The first run is answered No, which must leave a.sdb unchanged.
    Dialogs.Press("No");
    RunOn("C:\\R\\");
    EXPECT_EQ(Dialogs.MessageTexts(), QStringList{Warning});

    struct Case {
        const char *what;
        const char *missing;
    };
    // Removing either the marker or the list gives the same message, which names the list file.
    const Case cases[] = {{"no marker", "R/CreateDBTables/V12.txt"},
                          {"no list", "R/CreateDBTables/ZVOV12_DBs.txt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // WriteRunFolder rewrites both files on each pass, so each case lacks only its own file.
        WriteRunFolder("R", "a\n", {});
        QFile::remove(Drive.Host(c.missing));
        Dialogs.Press("OK");
        RunOn("C:\\R\\");
        EXPECT_EQ(Dialogs.MessageTexts().last(),
                  "The file ZVOV12_DBs.txt is not in the CreateDBTables subdirectory");
    }
    // Three boxes in all: the warning from the No run plus one per case, so neither missing-file
    // run asked the question.
    EXPECT_EQ(Dialogs.Messages().size(), 3);
    // A byte-for-byte match shows a.sdb was not rewritten by any of the three runs.
    EXPECT_EQ(Drive.ReadFile("R/a.sdb"), before);
    EXPECT_EQ(DatabaseNames(Session()).size(), 11); // the start-up session is still open
    // No run got far enough to set a status.
    EXPECT_TRUE(StatusText().isEmpty());
}

// Each case runs in a folder of its own whose listed databases hold an old table first; the
// run must stop where the case says, leaving earlier databases made and later ones alone. A
// script that cannot be read stops the run before its database is touched.
TEST_F(dbcreator_Run, StopsAtTheFirstFailureAndLeavesTheRestAlone)
{
    struct Case {
        const char *what;
        QByteArray list;
        TScripts scripts;
        QString message; // "%1" is the folder
        QString status;
        QList<QPair<QString, QStringList>> tables; // database, its tables afterwards
        QString openOn;                            // the database left connected, if any
        TMsgDlgType kind = TMsgDlgType::mtCustom;  // of the message
    };
    // The tables list covers every old database written before the run. An old table means the
    // file was untouched, and an empty list means it was recreated but the script's work rolled
    // back. The listed-twice case passes only because the second pass starts from an empty file;
    // otherwise its plain CREATE TABLE a_t would fail.
    const QList<Case> cases = {
        {"script missing for the third name", "a\nb\nc\nd\n",
         {{"a", tableScript("a")}, {"b", tableScript("b")}, {"d", tableScript("d")}},
         "%1CreateDBTables\\CreatecTables.sql is missing. The process will stop",
         "Creating DB: c",
         {{"a", {"a_t"}}, {"b", {"b_t"}}, {"c", {"old"}}, {"d", {"old"}}}, QString()},
        {"script that is not text", "a\nb\n",
         {{"a", tableScript("a")}, {"b", QByteArray("\xFF\xFE\x00\x01\xC0", 5)}},
         "The file \"%1CreateDBTables\\CreatebTables.sql\" is not a text file",
         "Creating DB: b", {{"a", {"a_t"}}, {"b", {"old"}}}, QString(), TMsgDlgType::mtError},
        {"syntax error halfway", "a\nb\nc\n",
         {{"a", tableScript("a")},
          {"b", "CREATE TABLE b1 (x);\nCREATE TABLE b2 (x;\nCREATE TABLE b3 (x);\n"},
          {"c", tableScript("c")}},
         "Error running %1CreateDBTables\\CreatebTables.sql\nThe process will stop",
         "Creating DB: b", {{"a", {"a_t"}}, {"b", {"b1"}}, {"c", {"old"}}}, "b"},
        {"failure inside the script's own transaction", "a\n",
         {{"a", "BEGIN;\nCREATE TABLE a1 (x);\nCREATE TABLE a1 (x);\nCOMMIT;\n"}},
         "Error running %1CreateDBTables\\CreateaTables.sql\nThe process will stop",
         "Creating DB: a", {{"a", {}}}, "a"},
        {"transaction never committed", "a\n",
         {{"a", "BEGIN;\nCREATE TABLE a1 (x);\n"}},
         "Error running %1CreateDBTables\\CreateaTables.sql\nThe process will stop",
         "Creating DB: a", {{"a", {}}}, "a"},
        {"blank line is a database without a name", "a\n\nb\n",
         {{"a", tableScript("a")}, {"b", tableScript("b")}},
         "%1CreateDBTables\\CreateTables.sql is missing. The process will stop",
         "Creating DB: ", {{"a", {"a_t"}}, {"", {"old"}}, {"b", {"old"}}}, QString()},
        {"trailing blank belongs to the name", "a \n", {{"a ", tableScript("a")}}, "", "Done",
         {{"a ", {"a_t"}}, {"a", {"old"}}}, QString()},
        {"a name listed twice starts again from an empty file", "a\r\na\r\n",
         {{"a", "CREATE TABLE a_t (x);"}}, "", "Done", {{"a", {"a_t"}}}, QString()},
        {"empty list", "", {}, "", "Done", {}, QString()},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder R1, R2, and so on, so old files never carry over; dir is
        // its Windows form, e.g. C:\R3\.
        const QString rel = QString("R%1").arg(++n), dir = "C:\\" + rel + "\\";
        WriteRunFolder(rel, c.list, c.scripts);
        for (const auto &t : c.tables)
            WriteOldDB(rel + "/" + t.first + ".sdb");
        // Earlier cases' boxes are skipped by comparing from this index on.
        const qsizetype before = Dialogs.Messages().size();
        Dialogs.Press("Yes");
        // OK is queued only when a second box is expected, so no answer is left pending at
        // teardown.
        if (!c.message.isEmpty())
            Dialogs.Press("OK");

        RunOn(dir);

        QStringList expected{Warning};
        if (!c.message.isEmpty())
            expected << QString(c.message).replace("%1", dir);
        EXPECT_EQ(Dialogs.MessageTexts().mid(before), expected);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(Dialogs.Messages().last().Kind, c.kind);
        }
        EXPECT_EQ(StatusText(), c.status);
        for (const auto &t : c.tables)
            EXPECT_EQ(Tables(rel + "/" + t.first + ".sdb"), t.second) << "in " << t.first.toStdString();
        // Stopped runs stay connected on the database they stopped at, with no transaction
        // left open: another connection can write to it.
        EXPECT_EQ(dm().fdcnxSQLite.Connected(), !c.openOn.isNull());
        if (!c.openOn.isNull()) {
            EXPECT_EQ(dm().fdcnxSQLite.Database(), dir + c.openOn + ".sdb");
            EXPECT_FALSE(dm().fdcnxSQLite.InTransaction());
            // ExecOn fails the test if the left-open connection still holds a lock on the file.
            ExecOn(Drive.Host(rel + "/" + c.openOn + ".sdb"), "CREATE TABLE probe (x);");
        }
    }
}

TEST_F(dbcreator_Run, BadListFilesStopBeforeAnyDatabaseIsTouched)
{
    struct Case {
        const char *what;
        QByteArray list;
        QString message; // "%1" is the folder
        TMsgDlgType kind;
    };
    const Case cases[] = {
        {"not text", QByteArray("a\n\xFF\xFE\x00\x01\xC0", 8),
         "The file \"%1CreateDBTables\\ZVOV12_DBs.txt\" is not a text file",
         TMsgDlgType::mtError},
        {"a name that leaves the folder", "a\n..\\outside\n",
         "The name \"..\\outside\" in ZVOV12_DBs.txt is not a database name. The process will"
         " stop",
         TMsgDlgType::mtCustom},
    };
    // outside.sdb lies where ..\outside would lead from C:\R\, so its old table shows that the
    // name was refused rather than followed.
    WriteOldDB("outside.sdb");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteRunFolder("R", c.list, {{"a", tableScript("a")}});
        WriteOldDB("R/a.sdb");
        // Yes answers the warning and OK the error box that follows it.
        Dialogs.Press("Yes").Press("OK");
        RunOn("C:\\R\\");
        EXPECT_EQ(Dialogs.MessageTexts().last(), QString(c.message).replace("%1", "C:\\R\\"));
        EXPECT_EQ(Dialogs.Messages().last().Kind, c.kind);
        EXPECT_EQ(Tables("R/a.sdb"), QStringList{"old"});
        EXPECT_EQ(Tables("outside.sdb"), QStringList{"old"});
        // The start-up session is untouched, as it is when files are missing.
        EXPECT_EQ(DatabaseNames(Session()).size(), 11);
    }
}

TEST_F(dbcreator_Run, UnreadableListFileShowsTheFileError)
{
    WriteRunFolder("R", "a\n", {{"a", tableScript("a")}});
    const QString list = Drive.Host("R/CreateDBTables/ZVOV12_DBs.txt");
    // Write-only for the owner makes the list unreadable; where that does not bind, as for root,
    // the probe open succeeds and the test is skipped.
    QFile::setPermissions(list, QFile::WriteOwner);
    if (QFile f(list); f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not bind for this user";
    Dialogs.Press("Yes").Press("OK");
    RunOn("C:\\R\\");
    // Only the start is compared, because the rest of the message is the system's error text.
    EXPECT_TRUE(Dialogs.MessageTexts().last().startsWith(
        "Cannot open file \"C:\\R\\CreateDBTables\\ZVOV12_DBs.txt\""));
    EXPECT_EQ(Dialogs.Messages().last().Kind, TMsgDlgType::mtError);
    EXPECT_EQ(DatabaseNames(Session()).size(), 11);
}

TEST_F(dbcreator_Run, ReadOnlyFolderReportsTheEngineOrTheScript)
{
    // The list names only a at first; b's script is there for the second half.
    WriteRunFolder("RO", "a\n", {{"a", tableScript("a")}, {"b", tableScript("b")}});
    WriteOldDB("RO/a.sdb");
    // The folder is locked only after its files are written; CreateDBTables inside it stays
    // writable.
    TReadOnlyFolder readOnly(Drive.Host("RO"));
    if (!readOnly.Effective())
        GTEST_SKIP() << "cannot make a read-only folder here";

    // The old file cannot be deleted and is opened as it is; the script cannot write to it.
    Dialogs.Press("Yes").Press("OK");
    RunOn("C:\\RO\\");
    EXPECT_EQ(Dialogs.MessageTexts().last(),
              "Error running C:\\RO\\CreateDBTables\\CreateaTables.sql\nThe process will stop");
    // The old table survives because the old file could be neither deleted nor written.
    EXPECT_EQ(Tables("RO/a.sdb"), QStringList{"old"});

    // No old file: the database cannot be made at all.
    Drive.WriteFile("RO/CreateDBTables/ZVOV12_DBs.txt", "b\n");
    Dialogs.Press("Yes").Press("OK");
    RunOn("C:\\RO\\");
    EXPECT_EQ(Dialogs.Messages().last().Kind, TMsgDlgType::mtError);
    EXPECT_EQ(Dialogs.MessageTexts().last(),
              "Cannot open the database C:\\RO\\b.sdb: unable to open database file");
    EXPECT_EQ(StatusText(), "Creating DB: b");
    // The failed open must not leave a new empty file behind.
    EXPECT_FALSE(QFile::exists(Drive.Host("RO/b.sdb")));
}

TEST_F(dbcreator_Run, ReplacesBrokenFilesInAnyFolderName)
{
    // The folder name holds an apostrophe, spaces and non-ASCII letters, so it exercises quoting
    // and path encoding.
    const QString rel = QString::fromUtf8("O'Brien/Data B\xC3\xA4ses \xCE\xA9");
    WriteRunFolder(rel, "a\nb\n", {{"a", tableScript("a")}, {"b", tableScript("b")}});
    // 4096 bytes of 'x' have no SQLite header, so a.sdb cannot be opened as a database.
    Drive.WriteFile(rel + "/a.sdb", QByteArray(4096, 'x')); // not a database
    WriteOldDB(rel + "/b.sdb");

    Dialogs.Press("Yes");
    // The host path's slashes become backslashes to give the Windows form the field expects.
    RunOn("C:\\" + QString(rel).replace('/', '\\'));

    EXPECT_EQ(StatusText(), "Done");
    EXPECT_EQ(Tables(rel + "/a.sdb"), QStringList{"a_t"});
    EXPECT_EQ(Tables(rel + "/b.sdb"), QStringList{"b_t"});
}

namespace {

// Another program in the middle of a write transaction on a database: the sqlite3 shell,
// a process of its own.
class TOtherProgram {
public:
    explicit TOtherProgram(const QString &hostFile)
    {
        // The shell reads SQL from its standard input; the trailing SELECT prints a line only
        // after BEGIN IMMEDIATE and the INSERT have run, so Locked means the write lock is held.
        FShell.start("sqlite3", {hostFile});
        Say("BEGIN IMMEDIATE;\nINSERT INTO old VALUES (2);\nSELECT 'locked';\n");
        Locked = Answer() == "locked";
    }
    ~TOtherProgram()
    {
        // Closing standard input ends the shell, which is then given up to 10 s to exit.
        FShell.closeWriteChannel();
        FShell.waitForFinished(10000);
    }
    TOtherProgram(const TOtherProgram &) = delete;
    TOtherProgram &operator=(const TOtherProgram &) = delete;

    // The rows it sees after committing.
    QString Commit()
    {
        // COMMIT is sent first, so the count reflects the committed row.
        Say("COMMIT;\nSELECT count(*) FROM old;\n");
        return Answer();
    }

    bool Locked = false;

private:
    void Say(const char *sql) { FShell.write(sql); }
    QString Answer()
    {
        // Waits up to 10 s per read until a whole line is there; on timeout the line read may be
        // empty, which fails the comparisons.
        while (!FShell.canReadLine() && FShell.waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(FShell.readLine()).trimmed();
    }
    QProcess FShell;
};

// Another connection of this program, in the middle of a write transaction.
class TOtherConnection {
public:
    explicit TOtherConnection(const QString &hostFile)
    {
        sqlite3_open(QFile::encodeName(hostFile).constData(), &FDB);
        // Locked is true only when both statements succeed, and the transaction then stays open
        // until Commit.
        Locked = sqlite3_exec(FDB, "BEGIN IMMEDIATE; INSERT INTO old VALUES (2);", nullptr,
                              nullptr, nullptr)
                 == SQLITE_OK;
    }
    ~TOtherConnection() { sqlite3_close(FDB); }
    TOtherConnection(const TOtherConnection &) = delete;
    TOtherConnection &operator=(const TOtherConnection &) = delete;

    QString Commit()
    {
        // A failed COMMIT returns SQLite's message instead of a count, so the check shows why.
        if (sqlite3_exec(FDB, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(FDB);
        return QueryColumn(FDB, "SELECT count(*) FROM old").value(0);
    }

    bool Locked = false;

private:
    sqlite3 *FDB = nullptr;
};

} // namespace

// A database in use elsewhere cannot be deleted, as on Windows: the run goes on with the old
// file, whose script then fails on the lock, and the other side's work survives.
TEST_F(dbcreator_Run, LeavesADatabaseInUseElsewhereAsItIs)
{
    // auto& lets one check serve both helpers, since each offers Locked and Commit.
    const auto check = [this](const char *rel, auto &other) {
        ASSERT_TRUE(other.Locked);
        const qsizetype before = Dialogs.Messages().size();
        Dialogs.Press("Yes").Press("OK");
        RunOn(QString("C:\\%1\\").arg(rel));

        EXPECT_EQ(Dialogs.MessageTexts().mid(before),
                  QStringList({Warning, QString("Error running C:\\%1\\CreateDBTables\\"
                                                "CreatebTables.sql\nThe process will stop")
                                            .arg(rel)}));
        EXPECT_EQ(StatusText(), "Creating DB: b");
        // a comes before b in the list, so it was recreated before b's script hit the lock.
        EXPECT_EQ(Tables(QString(rel) + "/a.sdb"), QStringList{"a_t"});
        // A count of 2 means the other side's inserted row was committed after the run gave up.
        EXPECT_EQ(other.Commit(), "2");
        const QString b = Drive.Host(QString(rel) + "/b.sdb");
        EXPECT_EQ(SchemaNames(b), QStringList{"old"});
        // Rows 1 and 2 mean the run left b.sdb as it was and the other side's change was kept.
        EXPECT_EQ(QueryColumn(b, "SELECT x FROM old ORDER BY x"), QStringList({"1", "2"}));
    };
    // Both folders are laid out first, so each locker opens an old b.sdb that already has the old
    // table.
    for (const char *rel : {"Program", "Connection"}) {
        WriteRunFolder(rel, "a\nb\n", {{"a", tableScript("a")}, {"b", tableScript("b")}});
        WriteOldDB(QString(rel) + "/b.sdb");
    }
    {
        SCOPED_TRACE("another program");
        TOtherProgram other(Drive.Host("Program/b.sdb"));
        check("Program", other);
    }
    {
        SCOPED_TRACE("another connection of this program");
        TOtherConnection other(Drive.Host("Connection/b.sdb"));
        check("Connection", other);
    }
}

namespace {

// An impatient user: while the run asks its question, presses Action again and tries to
// close the window.
class TImpatientUser : public TDialogResponder {
public:
    TImpatientUser(TScriptedResponder &script, QWidget *window)
        : FScript(script), FWindow(window)
    {
        // The wrapper replaces the scripted responder for its lifetime, and the destructor puts
        // the script back.
        TDialogs::SetResponder(this);
    }
    ~TImpatientUser() override { TDialogs::SetResponder(&FScript); }

    TModalResult AnswerMessage(const TMessageRequest &request) override
    {
        // It acts only once, on the first box, which is the warning shown while the run waits for
        // its answer.
        if (!FActed) {
            FActed = true;
            auto *action = FWindow->findChild<QAbstractButton *>("btnAction");
            ActionEnabled = action->isEnabled();
            QTest::mouseClick(action, Qt::LeftButton);
            // close() returns false when the window refuses to close.
            Closed = FWindow->close();
        }
        // The real answer still comes from the script, so the run goes on as if a plain Yes was
        // pressed.
        return FScript.AnswerMessage(request);
    }
    std::optional<QString> AnswerFolder(const TFolderRequest &request) override
    {
        return FScript.AnswerFolder(request);
    }
    void AnswerText(const TTextRequest &request) override { FScript.AnswerText(request); }

    // Both start as true, so a responder that is never asked leaves both checks failing.
    bool ActionEnabled = true;
    bool Closed = true;

private:
    TScriptedResponder &FScript;
    QWidget *FWindow;
    bool FActed = false;
};

} // namespace

TEST_F(dbcreator_Run, ActionIsDisabledAndClosingRefusedDuringARun)
{
    WriteRunFolder("R", "a\n", {{"a", tableScript("a")}});
    Dialogs.Press("Yes");
    {
        TImpatientUser user(Dialogs, Window());
        RunOn("C:\\R\\");
        EXPECT_FALSE(user.ActionEnabled);
        EXPECT_FALSE(user.Closed);
    }
    // The click made during the question must not have started a second run.
    EXPECT_EQ(Dialogs.MessageTexts(), QStringList{Warning}); // one run, one question
    EXPECT_EQ(StatusText(), "Done");
    EXPECT_TRUE(Window()->isVisible());
    // Action is enabled again once the run is over.
    EXPECT_TRUE(Window()->findChild<QAbstractButton *>("btnAction")->isEnabled());
}
