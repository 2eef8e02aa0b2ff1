// The one reader of text files: byte-order marks, encodings without a mark, line ends, and
// files that are not text.
#include "TempDrive.h"
#include "TextBytes.h"
#include "TextFile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zvo;
using namespace zvo::test;

class TextFile : public ::testing::Test {
protected:
    TempDrive Drive;
};

// CR, LF and CR LF each end a line, even mixed in one file. A final break adds no extra entry, but
// "\r\n" alone is one blank entry, while an empty file and a lone mark give no entries. Blanks
// inside lines are kept.
TEST_F(TextFile, ListFileEncodingsAndLineBreaks)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QStringList lines;
    };
    // The é is written as UTF-8 escapes so the result does not depend on the encoding of the
    // source file.
    const QString eAcute = QString::fromUtf8("caf\xC3\xA9");
    const Case cases[] = {
        {"UTF-8 without mark, CR LF", "aavso\r\nalcdef\r\n", {"aavso", "alcdef"}},
        {"UTF-8 mark, LF, no final break", "\xEF\xBB\xBF" + eAcute.toUtf8() + "\nb",
         {eAcute, "b"}},
        {"UTF-16 LE mark, CR", Utf16LE("a\rb\r"), {"a", "b"}},
        {"UTF-16 BE mark, mixed breaks", Utf16BE(eAcute + "\r\nb\nc\r"), {eAcute, "b", "c"}},
        {"blank lines and blanks are entries", "a\n\n b \n", {"a", "", " b "}},
        {"one line break is one blank entry", "\r\n", {""}},
        {"empty file", "", {}},
        {"only a mark", "\xEF\xBB\xBF", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Drive.WriteFile("list.txt", c.bytes);
        // UTF8 is used only when the bytes carry no mark; the UTF-16 rows are decoded by their
        // mark.
        EXPECT_EQ(TextLines(ReadTextFile("C:\\list.txt", TTextEncoding::UTF8)), c.lines);
    }
}

// Without a mark, the ANSI choice reads bytes as Windows-1252, so 0xE9 becomes é and 0x80 the euro
// sign. With a UTF-8 mark, the mark wins over ANSI.
TEST_F(TextFile, ScriptsWithoutMarkAreWindows1252)
{
    Drive.WriteFile("s.sql", "INSERT INTO t VALUES('\xE9\x80');");
    EXPECT_EQ(ReadTextFile("C:\\s.sql", TTextEncoding::ANSI),
              QString::fromUtf8("INSERT INTO t VALUES('\xC3\xA9\xE2\x82\xAC');"));
    Drive.WriteFile("s.sql", "\xEF\xBB\xBF" "CREATE TABLE \xC3\xA9(x);");
    EXPECT_EQ(ReadTextFile("C:\\s.sql", TTextEncoding::ANSI),
              QString::fromUtf8("CREATE TABLE \xC3\xA9(x);"));
}

TEST_F(TextFile, WhatIsNotTextIsRefusedWithTheFileName)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        TTextEncoding encoding;
    };
    const Case cases[] = {
        {"invalid UTF-8", "aavso\n\xFF\xFE\xFD\x80", TTextEncoding::UTF8},
        {"UTF-16 without mark", Utf16LE("aavso", false), TTextEncoding::UTF8},
        {"UTF-16 with an odd byte count", Utf16LE("ab") + "x", TTextEncoding::UTF8},
        {"a NUL byte would end the script early",
         QByteArray("CREATE TABLE a(x);\0DROP TABLE b;", 32), TTextEncoding::ANSI},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Drive.WriteFile("f.txt", c.bytes);
        // This uses try and catch rather than EXPECT_THROW so that the message can be checked as
        // well. The message names the file by the path the caller gave.
        try {
            ReadTextFile("C:\\f.txt", c.encoding);
            ADD_FAILURE() << "read as text";
        } catch (const ETextFileError &e) {
            EXPECT_EQ(e.Message(), "The file \"C:\\f.txt\" is not a text file");
        }
    }
    // A missing file throws the same exception type.
    EXPECT_THROW(ReadTextFile("C:\\missing.txt", TTextEncoding::UTF8), ETextFileError);
}

// The decoder behind every reader: it never throws, names the mark it found (a writer keeps
// it), and says whether the bytes were text; text written back gives the same bytes.
TEST_F(TextFile, DecodeNamesTheMarkAndWhetherItWasText)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        TTextEncoding encoding;
        TByteOrderMark bom;
        QString text;
        bool isText;
    };
    const QString cafe = QString::fromUtf8("caf\xC3\xA9");
    // Text is expected even when IsText is false. Invalid UTF-8 leaves U+FFFD in place of the bad
    // byte, odd UTF-16 drops the stray last byte, and a NUL stays in the text.
    const Case cases[] = {
        {"UTF-8 without mark", cafe.toUtf8(), TTextEncoding::UTF8, TByteOrderMark::None, cafe,
         true},
        {"ANSI without mark", "caf\xE9", TTextEncoding::ANSI, TByteOrderMark::None, cafe, true},
        {"UTF-8 mark", "\xEF\xBB\xBF" + cafe.toUtf8(), TTextEncoding::ANSI, TByteOrderMark::UTF8,
         cafe, true},
        {"UTF-16 LE", Utf16LE(cafe), TTextEncoding::ANSI, TByteOrderMark::UTF16LE, cafe, true},
        {"UTF-16 BE", Utf16BE(cafe), TTextEncoding::UTF8, TByteOrderMark::UTF16BE, cafe, true},
        {"only a mark", "\xFF\xFE", TTextEncoding::UTF8, TByteOrderMark::UTF16LE, "", true},
        {"invalid UTF-8", "a\xFF", TTextEncoding::UTF8, TByteOrderMark::None,
         QString("a") + QChar(0xFFFD), false},
        {"odd UTF-16", Utf16LE("ab") + "x", TTextEncoding::UTF8, TByteOrderMark::UTF16LE, "ab",
         false},
        {"NUL", QByteArray("a\0b", 3), TTextEncoding::ANSI, TByteOrderMark::None,
         QString("a") + QChar(0) + "b", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TDecodedText d = DecodeText(c.bytes, c.encoding);
        EXPECT_EQ(d.BOM, c.bom);
        EXPECT_EQ(d.Text, c.text);
        EXPECT_EQ(d.IsText, c.isText);
        // The round trip is checked only for text. Encoding with the mark that was found and the
        // same fallback must give back the original bytes, mark included.
        if (c.isText) {
            EXPECT_EQ(EncodeText(d.Text, d.BOM, c.encoding), c.bytes);
        }
    }
}

// A binary file is read only up to its first NUL byte; UTF-16 is read whole, NULs and all.
TEST_F(TextFile, ReadingStopsAtTheFirstNulUnlessTheFileIsUtf16)
{
    // Read counts the bytes kept, including the first NUL. For example, "ab\0" keeps 3, and 200000
    // 'x' followed by NULs keeps 200001. The UTF-16 row is its 2-byte mark plus 200000 bytes, all
    // kept, and the 13 bytes with no NUL are kept whole.
    const struct {
        QByteArray bytes;
        qsizetype read;
    } cases[] = {
        {QByteArray("ab\0", 3) + QByteArray(300000, 'x'), 3},
        {QByteArray(200000, 'x') + QByteArray("\0\0", 2), 200001},
        {Utf16LE(QString(100000, 'x')), 200002},
        {"no NUL at all", 13},
    };
    for (const auto &c : cases) {
        Drive.WriteFile("b.bin", c.bytes);
        QFile f(Drive.Host("b.bin"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes;
        // The bytes read must equal the start of the file up to the expected count.
        ASSERT_TRUE(ReadTextBytes(f, bytes));
        EXPECT_EQ(bytes, c.bytes.left(c.read));
    }
}
