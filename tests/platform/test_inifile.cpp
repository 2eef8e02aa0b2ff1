#include "IniFile.h"
#include "TempDrive.h"
#include "TextBytes.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zvo;
using namespace zvo::test;

TEST(IniFile, ReadsWithProfileSemantics)
{
    TempDrive drive;
    drive.WriteFile("s.ini",
                    "; comment\r\n[Main]\r\n  Key One  =  spaced value  \r\nquoted=\"  a b  \"\r\n"
                    "single='x'\r\nhalf=\"open\r\nhex=0x1F\r\ndollar=$10\r\nword=true\r\n"
                    "ansi=Caf\xE9\r\n[main]\r\nlater=ignored\r\n[Other]\nlf=only\rcr=too\n");
    // The path differs in case from the file that was written, and it still opens.
    const TIniFile ini("C:\\S.INI");
    // Section and key match without case, and blanks around both key and value are trimmed.
    EXPECT_EQ(ini.ReadString("MAIN", "key one", "d"), "spaced value");
    EXPECT_EQ(ini.ReadString("Main", "quoted", "d"), "  a b  ");
    EXPECT_EQ(ini.ReadString("Main", "single", "d"), "x");
    // A quote with no partner is kept as part of the value.
    EXPECT_EQ(ini.ReadString("Main", "half", "d"), "\"open");
    // With no byte-order mark, the bytes are read in the file's code page, so the single byte
    // after Caf reads as the accented letter.
    EXPECT_EQ(ini.ReadString("Main", "ansi", "d"), QString::fromUtf8("Café"));
    EXPECT_EQ(ini.ReadString("Main", "later", "d"), "d"); // a repeated section is not read
    EXPECT_EQ(ini.ReadString("Main", "missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("Nope", "x", ""), "");
    // A lone CR ends a line just as LF and CRLF do, so cr is a key of its own.
    EXPECT_EQ(ini.ReadString("Other", "cr", ""), "too");
    EXPECT_EQ(ini.ReadInteger("Main", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Main", "dollar", 0), 16);
    // Text that is no number gives the default.
    EXPECT_EQ(ini.ReadInteger("Main", "word", 7), 7);
    // Main and main count as one section, listed once under the first spelling.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Main", "Other"}));
    EXPECT_EQ(ini.ReadSection("other"), QStringList({"lf", "cr"}));
    EXPECT_TRUE(ini.ValueExists("MAIN", "HEX"));
}

TEST(IniFile, ValuesAreCutAt2047Characters)
{
    TempDrive drive;
    drive.WriteFile("long.ini", "[S]\r\nv=" + QByteArray(100000, 'x') + "\r\n");
    // 100000 characters come back as 2047.
    EXPECT_EQ(TIniFile("C:\\long.ini").ReadString("S", "v", "").size(), 2047);
}

TEST(IniFile, WritesChangeOnlyTheirOwnLine)
{
    TempDrive drive;
    drive.WriteFile("w.ini", "; keep me\n[A]\nx=1\n\n[B]\ny=2\nunrelated line\n");
    TIniFile ini("C:\\W.ini");
    ini.WriteString("a", "X", "one");
    ini.WriteString("A", "new", "n");
    ini.WriteString("C", "z", QString::fromUtf8("é"));
    // The file is written back with CRLF throughout. X keeps the case used by the write, new joins
    // section A before its blank line, and the new section C goes at the end.
    EXPECT_EQ(drive.ReadFile("w.ini"),
              "; keep me\r\n[A]\r\nX=one\r\nnew=n\r\n\r\n[B]\r\ny=2\r\nunrelated line\r\n"
              "[C]\r\nz=\xE9\r\n");
    // A second object sees the first one's writes.
    EXPECT_EQ(TIniFile("C:\\w.ini").ReadString("C", "z", ""), QString::fromUtf8("é"));
}

TEST(IniFile, WriteCreatesTheFileButNotItsFolder)
{
    TempDrive drive;
    TIniFile created("C:\\fresh.ini");
    created.WriteString("S", "k", "v");
    EXPECT_EQ(drive.ReadFile("fresh.ini"), "[S]\r\nk=v\r\n");

    TIniFile missing("C:\\NoFolder\\x.ini");
    EXPECT_THROW(missing.WriteString("S", "k", "v"), EIniFileException);
    // A failed write does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(drive.Host("NoFolder")));
}

TEST(IniFile, ReadOnlyFileIsAnError)
{
    TempDrive drive;
    drive.WriteFile("ro.ini", "[S]\r\nk=old\r\n");
    drive.MakeReadOnly("ro.ini");
    TIniFile ini("C:\\ro.ini");
    EXPECT_THROW(ini.WriteString("S", "k", "new"), EIniFileException);
    // The refused write leaves the old value readable.
    EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
}

TEST(IniFile, SectionHeadersInFileOrderWithRepeats)
{
    TempDrive drive;
    drive.WriteFile("h.ini", "[Main]\r\nk=1\r\n[Other]\r\n[main]\r\nk=2\r\n  [ Spaced ] tail\r\n");
    const TIniFile ini("C:\\h.ini");
    // Headers come in file order with repeats and their own spelling, trimmed and cut at the ].
    // ReadSections drops main as a repeat of Main.
    EXPECT_EQ(ini.ReadSectionHeaders(), QStringList({"Main", "Other", "main", "Spaced"}));
    EXPECT_EQ(ini.ReadSections(), QStringList({"Main", "Other", "Spaced"}));
    // A snapshot answers the same queries from one read, and Problem is empty for a readable text
    // file.
    const TIniSnapshot snapshot = ini.Snapshot();
    EXPECT_EQ(snapshot.ReadSectionHeaders(), ini.ReadSectionHeaders());
    EXPECT_EQ(snapshot.ReadString("MAIN", "K", ""), "1");
    EXPECT_TRUE(snapshot.Problem().isEmpty());
}

// A file with a byte-order mark is read in its encoding, and a write keeps both.
TEST(IniFile, UnicodeFilesKeepTheirEncodingAndMark)
{
    struct Case {
        const char *what;
        std::function<QByteArray(const QString &)> bytes;
    };
    // Each case encodes the text into the bytes that are written, so the file and the expectation
    // use the same encoding.
    const Case cases[] = {
        {"UTF-16 LE", [](const QString &t) { return Utf16LE(t); }},
        {"UTF-16 BE", [](const QString &t) { return Utf16BE(t); }},
        {"UTF-8 mark", [](const QString &t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
    };
    const QString omega = QString::fromUtf8("\xCE\xA9mega"), zhe = QString::fromUtf8("\xD0\xB6");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive;
        drive.WriteFile("u.ini", c.bytes("[S]\r\nk=" + omega + "\r\n"));
        TIniFile ini("C:\\u.ini");
        EXPECT_EQ(ini.ReadSections(), QStringList({"S"}));
        EXPECT_EQ(ini.ReadString("s", "k", "d"), omega);
        ini.WriteString("S", "new", zhe);
        ini.WriteString("S", "k", "plain");
        // The same encoding and mark come back, with k changed in place and new added after it.
        EXPECT_EQ(drive.ReadFile("u.ini"), c.bytes("[S]\r\nk=plain\r\nnew=" + zhe + "\r\n"));
        EXPECT_EQ(TIniFile("C:\\u.ini").ReadString("S", "new", ""), zhe);
    }
}

TEST(IniFile, AWriteThatChangesNothingLeavesTheFileAlone)
{
    TempDrive drive;
    // The file already holds these values, one quoted and spaced, all with LF endings, so none of
    // the calls below has anything to change.
    const QByteArray bytes = "; c\n[S]\nk = \"v\"\nn=1\nb=0\n";
    drive.WriteFile("same.ini", bytes);
    // An old modification time set beforehand shows whether any call rewrote the file.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    QFile f(drive.Host("same.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)
                && f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    TIniFile ini("C:\\same.ini");
    ini.WriteString("s", "K", "v");
    ini.WriteInteger("S", "n", 1);
    ini.WriteBool("S", "b", false);
    ini.EraseSection("Missing");
    ini.DeleteKey("S", "missing");
    EXPECT_EQ(drive.ReadFile("same.ini"), bytes);
    EXPECT_EQ(QFileInfo(drive.Host("same.ini")).lastModified(), old);
}

// Another program rewrites the file with the same size and, as far as the time's resolution
// tells, at the same time: the next read and the next write still see its content.
TEST(IniFile, ReadsSeeWhatTheFileHolds)
{
    TempDrive drive;
    drive.WriteFile("x.ini", "[S]\r\nk=old\r\n");
    const QDateTime stamp(QDate(2020, 1, 1), QTime(0, 0));
    const auto setStamp = [&] {
        QFile f(drive.Host("x.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite)
                    && f.setFileTime(stamp, QFileDevice::FileModificationTime));
    };
    setStamp();
    TIniFile ini("C:\\x.ini");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
    drive.WriteFile("x.ini", "[S]\r\nk=new\r\n");
    setStamp();
    // The size and the stamp match the earlier read, yet the read must return the new value, so it
    // cannot rely on size and time to skip reloading.
    EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
    ini.WriteString("S", "other", "1");
    // The write starts from the new content, not from an earlier read.
    EXPECT_EQ(drive.ReadFile("x.ini"), "[S]\r\nk=new\r\nother=1\r\n");
}

TEST(IniFile, WritesThatWouldNotReadBackAreRefused)
{
    struct Case {
        const char *what;
        QString section, key, value;
        const char *says;
    };
    // Each case would break the file's layout or lose characters when read back, and says must
    // appear in the error text.
    const Case cases[] = {
        {"value with a header in it", "S", "k", "v\r\n[T]\r\nb=x",
         "value of \"k\" holds a line break"},
        {"value with LF", "S", "k", "a\nb", "line break"},
        {"value with CR", "S", "k", "a\rb", "line break"},
        {"value with NUL", "S", "k", QString("a") + QChar(0) + "b", "NUL character"},
        {"section with ]", "A]B", "k", "v", "section name \"A]B\" holds \"]\""},
        {"section with a line break", "A\r\nB", "k", "v", "section name holds a line break"},
        {"key starting with [", "S", " [k", "v", "key name \"[k\" starts with \"[\""},
        {"key starting with ;", "S", ";k", "v", "starts with \";\""},
        {"key with =", "S", "a=b", "v", "key name \"a=b\" holds \"=\""},
        {"key with a line break", "S", "a\nb", "v", "key name holds a line break"},
        {"blank key", "S", "  ", "v", "key name is empty"},
        {"value outside the code page", "S", "k", QString::fromUtf8("C:\\Users\\\xD0\x98"),
         "\"\xD0\x98\" has no place in the file's code page"},
        {"key outside the code page", "S", QString::fromUtf8("\xC4\x81"), "v", "no place"},
    };
    const QByteArray bytes = "[S]\r\nk=1\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive;
        drive.WriteFile("r.ini", bytes);
        TIniFile ini("C:\\r.ini"), fresh("C:\\fresh.ini");
        // Both a file that exists and one that does not yet exist must refuse: the first stays
        // unchanged and the second is not created.
        for (TIniFile *target : {&ini, &fresh}) {
            try {
                target->WriteString(c.section, c.key, c.value);
                ADD_FAILURE() << "written to " << target->FileName().toStdString();
            } catch (const EIniFileException &e) {
                EXPECT_TRUE(e.Message().startsWith("Unable to write to " + target->FileName()))
                    << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
            }
        }
        EXPECT_EQ(drive.ReadFile("r.ini"), bytes);
        EXPECT_FALSE(QFileInfo::exists(drive.Host("fresh.ini")));
        // The header hidden in the first value never reached the file.
        EXPECT_FALSE(ini.SectionExists("T"));
    }
    // Values that the reading would trim or unquote go inside quotes of their own.
    {
        TempDrive drive;
        TIniFile ini("C:\\q.ini");
        // Each value has a blank, quote or tab at an edge, holds quotes, or is empty, and each
        // must read back exactly.
        const QString values[] = {"v ", " v", "\"a\"", "'q'", "\tx", "\"", "a \"b\"", ""};
        for (const QString &v : values) {
            ini.WriteString("S", "k", v);
            EXPECT_EQ(TIniFile("C:\\q.ini").ReadString("S", "k", "?"), v) << v.toStdString();
        }
        ini.WriteString("S", "k", "v ");
        // Worked example: "v " is written inside quotes so that the trailing blank survives the
        // trimming.
        EXPECT_EQ(drive.ReadFile("q.ini"), "[S]\r\nk=\"v \"\r\n");
    }
    // Odd names that do read back are written.
    TempDrive drive;
    TIniFile ini("C:\\odd.ini");
    // A section starting with [, a key holding ] and a value with = and ; all read back, so none
    // of them is refused.
    ini.WriteString("[x", "a]b", "c=d;e");
    EXPECT_EQ(TIniFile("C:\\odd.ini").ReadString("[X", "A]B", ""), "c=d;e");
}

// A file that is not text is never written: the write would drop what could not be read.
TEST(IniFile, FilesThatAreNotTextAreNotWritten)
{
    // The cases are an embedded NUL, a file with a UTF-8 mark but a byte that is not valid UTF-8,
    // and UTF-16 text with one stray byte at the end.
    const QByteArray cases[] = {
        QByteArray("[S]\r\nk=1\r\n\0tail\r\n", 16),
        "\xEF\xBB\xBF[S]\r\nk=1\r\nbad=\xFF\r\n",
        Utf16LE("[S]\r\nk=1\r\n") + "x",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        TempDrive drive;
        drive.WriteFile("b.ini", bytes);
        TIniFile ini("C:\\b.ini");
        // What can be read is still read; only writing is blocked.
        EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
        EXPECT_EQ(ini.Snapshot().Problem(), "The file is not a text file");
        EXPECT_THROW(ini.WriteString("S", "k", "2"), EIniFileException);
        // Erasing a section is refused too, and the bytes stay as they were.
        EXPECT_THROW(ini.EraseSection("S"), EIniFileException);
        EXPECT_EQ(drive.ReadFile("b.ini"), bytes);
    }
}
