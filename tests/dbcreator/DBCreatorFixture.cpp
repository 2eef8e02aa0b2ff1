/*
 * Supports the database creator's tests. The base fixture switches the family formats into
 * database-creator mode with no root directories, and on teardown clears them again and switches
 * back to Installer. The Schemist fixture starts the app, drives its window by object names, and
 * at teardown checks that no unexpected box appeared and every queued answer was used. Free
 * helpers read SQLite files through short-lived read-only connections or query a live connection.
 * TReadOnlyFolder blocks writes to a directory, using the immutable flag when running as root.
 */
#include "DBCreatorFixture.h"

#include "CodePage.h"
#include "FamilyFormats.h"
#include "RootDirs.h"
#include "SQLiteDB.h"
#include "SchemistWindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zvo::test {

TDBCreatorTest::TDBCreatorTest()
{
    InitFamilyFormats();
    SetFamilyProgram(TFamilyProgram::DatabaseCreator);
    // Each test starts from an empty root directory set, which is the state DefaultDBDir
    // describes.
    ClearRootDirs();
}

TDBCreatorTest::~TDBCreatorTest()
{
    ClearRootDirs();
    // Clearing the set again and resetting the global program keeps one test's mode from leaking
    // into the next.
    SetFamilyProgram(TFamilyProgram::Installer);
}

void TDBCreatorTest::MakeFolder(const QString &relative) const
{
    // mkpath makes every missing parent and succeeds on an existing folder; a failure returns from
    // this helper only, not from the test body.
    ASSERT_TRUE(QDir().mkpath(Drive.Host(relative)));
}

void TDBCreatorTest::SetDatabaseDir(const QString &winDir) const
{
    // With no settings folder known yet, the load read looks in the current folder (C:\).
    Drive.WriteFile("ROOTDIRS.INI", StringToAnsi("[ROOTDIRS]\r\nZVORootDir=C:\\ZVOv12\\\r\n"
                                                 "ZVODatabaseDir="
                                                 + winDir + "\r\n"));
}

void TSchemistTest::TearDown()
{
    // Finish runs before the checks, so a box shown while the program shuts down counts as
    // unexpected or uses up a queued answer.
    App.Finish();
    EXPECT_TRUE(Dialogs.Unexpected().isEmpty()) << Dialogs.Unexpected().join(" / ").toStdString();
    // A non-zero count means the test queued a Press that no box took.
    EXPECT_EQ(Dialogs.PendingAnswers(), 0);
}

void TSchemistTest::Start()
{
    App.Start();
}

QWidget *TSchemistTest::Window() const
{
    return App.frmSchemist();
}

sqlite3 *TSchemistTest::Session() const
{
    return App.dmSQLiteDB()->fdcnxSQLite.Handle();
}

void TSchemistTest::WriteRunFolder(const QString &relative, const QByteArray &list,
                                   const TScripts &scripts) const
{
    // The marker and list are always written; each script pair becomes Create<name>Tables.sql,
    // e.g. {"a", ...} gives CreateDBTables/CreateaTables.sql.
    Drive.WriteFile(relative + "/CreateDBTables/V12.txt", "V12");
    Drive.WriteFile(relative + "/CreateDBTables/ZVOV12_DBs.txt", list);
    for (const auto &script : scripts)
        Drive.WriteFile(relative + "/CreateDBTables/Create" + script.first + "Tables.sql",
                        script.second);
}

void TSchemistTest::Click(const char *button) const
{
    // A missing control is already reported as a failure by Control, and the click is skipped.
    if (auto *b = Control<QAbstractButton>(Window(), button))
        QTest::mouseClick(b, Qt::LeftButton);
}

void TSchemistTest::RunOn(const QString &winPath) const
{
    if (auto *field = Control<QLineEdit>(Window(), "flxV12DBPath"))
        field->setText(winPath);
    Click("btnAction");
}

QString TSchemistTest::StatusText() const
{
    auto *bar = Control<QStatusBar>(Window(), "sbarMain");
    return bar ? bar->currentMessage() : QString();
}

namespace {

// The first column of a query's rows; `param`, when given, is bound to ?1.
QStringList column(sqlite3 *db, const QString &sql, const QString &param = QString())
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    // A prepare failure records SQLite's message and yields an empty list, so the caller's
    // comparison also fails.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        return out;
    }
    const QByteArray p = param.toUtf8();
    // A null param leaves ?1 unbound, which SQLite treats as NULL; SQLITE_TRANSIENT makes SQLite
    // take its own copy of the text.
    if (!param.isNull())
        sqlite3_bind_text(st, 1, p.constData(), -1, SQLITE_TRANSIENT);
    // Reading stops at the last row or at any step error; a NULL value comes back as an empty
    // string.
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

class TReadConnection {
public:
    explicit TReadConnection(const QString &hostFile)
    {
        // Read-only, so inspecting a path cannot create a missing file or change the database
        // being checked.
        if (sqlite3_open_v2(QFile::encodeName(hostFile).constData(), &FDB, SQLITE_OPEN_READONLY,
                            nullptr)
            != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << hostFile.toStdString();
    }
    ~TReadConnection() { sqlite3_close_v2(FDB); }
    TReadConnection(const TReadConnection &) = delete;
    TReadConnection &operator=(const TReadConnection &) = delete;

    QStringList Column(const QString &sql, const QString &param = QString()) const
    {
        return column(FDB, sql, param);
    }

private:
    sqlite3 *FDB = nullptr;
};

} // namespace

QStringList QueryColumn(const QString &hostFile, const QString &sql)
{
    // The temporary connection is opened, queried and closed before the call returns.
    return TReadConnection(hostFile).Column(sql);
}

QStringList QueryColumn(sqlite3 *db, const QString &sql)
{
    return column(db, sql);
}

QStringList SchemaNames(const QString &hostFile, const QString &type)
{
    return TReadConnection(hostFile).Column(
        "SELECT name FROM sqlite_master WHERE type = ?1 ORDER BY rowid", type);
}

QString SchemaSQL(const QString &hostFile, const QString &name)
{
    // value(0) gives an empty string when no object has that name.
    return TReadConnection(hostFile)
        .Column("SELECT sql FROM sqlite_master WHERE name = ?1", name)
        .value(0);
}

void ExecOn(const QString &hostFile, const QString &sql)
{
    sqlite3 *db = nullptr;
    // sqlite3_open creates the file when it is missing, which WriteOldDB relies on.
    sqlite3_open(QFile::encodeName(hostFile).constData(), &db);
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << hostFile.toStdString() << ": " << (error ? error : "?");
    sqlite3_free(error);
    sqlite3_close(db);
}

QStringList DatabaseNames(sqlite3 *db)
{
    QStringList names;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        // Column 1 of each row is the schema name; temp is dropped so only main and attached
        // databases count.
        if (name != "temp")
            names << name;
    }
    sqlite3_finalize(st);
    return names;
}

QString DatabaseFile(sqlite3 *db, const QString &schema)
{
    const char *file = sqlite3_db_filename(db, schema.toUtf8().constData());
    // sqlite3_db_filename gives null for an unknown schema name, turned into an empty string here.
    return file ? QFile::decodeName(file) : QString();
}

TReadOnlyFolder::TReadOnlyFolder(const QString &hostDir) : FDir(hostDir)
{
    // Read and search stay for everyone so files inside remain readable, but write is removed for
    // all.
    QFile::setPermissions(FDir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (geteuid() == 0)
        SetImmutable(true);
    // The probe settles whether the lock took: if the file can be created, FEffective stays false
    // and the probe is deleted again.
    QFile probe(FDir + "/probe");
    FEffective = !probe.open(QIODevice::WriteOnly);
    if (!FEffective)
        probe.remove();
}

TReadOnlyFolder::~TReadOnlyFolder()
{
    // The immutable flag is removed first, because a directory with that flag cannot have its
    // permissions changed.
    if (FImmutable)
        SetImmutable(false);
    QFile::setPermissions(FDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TReadOnlyFolder::SetImmutable(bool on)
{
    // O_DIRECTORY makes the open fail unless the path is a directory; any failure leaves
    // FImmutable unchanged.
    const int fd = ::open(QFile::encodeName(FDir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // FImmutable is updated only when the kernel accepts the new flags, so the destructor
        // undoes only a flag that was really set.
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0)
            FImmutable = on;
    }
    ::close(fd);
}

} // namespace zvo::test
