/*
 * Checks the number and date formatting and parsing functions, each of which takes a
 * TFormatSettings record instead of reading machine settings. fixed() builds that record from
 * en-US, then forces a dash date separator and a year-first short date, so the expected texts hold
 * on any machine. Pattern tables go through FormatFloat and FormatDateTime. The parsing tables
 * check both the success flag of TryStrToFloat, TryStrToInt and TryStrToDateTime and, where it
 * succeeds, the value.
 */
#include "FormatSettings.h"

#include <gtest/gtest.h>

using namespace zvo;

namespace {
// Only the two date fields are overridden, so the decimal separator stays the dot that en-US
// gives, as the FormatFloat cases expect.
TFormatSettings fixed()
{
    TFormatSettings fs = TFormatSettings::Create("en-US");
    fs.DateSeparator = '-';
    fs.ShortDateFormat = "yyyy-mm-dd";
    return fs;
}
} // namespace

TEST(Formats, FloatPatterns)
{
    const TFormatSettings fs = fixed();
    struct Case { const char *pattern; double value; const char *text; };
    // Worked cases: 1.005 has no exact binary form, yet it still becomes 1.01. With "000", 1234.6
    // keeps every integer digit and rounds to 1235. A lone "#" prints nothing for zero. The part
    // after ";" is used for negatives and carries no sign of its own, so -3 gives (3.00).
    const Case cases[] = {
        {"####0.00", 123.5, "123.50"},
        {"####0.00", 0.0, "0.00"},
        {"####0.00", 5.125, "5.13"},   // halves away from zero, on the decimal digits
        {"####0.00", 1.005, "1.01"},
        {"####0.00", -0.001, "0.00"},  // no sign on a value shown as zero
        {"####0.00", -12.345, "-12.35"},
        {"###0.000", 12.3456, "12.346"},
        {"000", 7, "007"},
        {"000", 1234.6, "1235"},
        {"####0.00\" MB\"", 5.1234, "5.12 MB"},
        {"#,##0.0", 1234567.89, "1,234,567.9"},
        {"0.##", 2.5, "2.5"},
        {"#", 0, ""},
        {"0.00;(0.00)", -3, "(3.00)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value, fs), c.text) << c.pattern << " " << c.value;
}

TEST(Formats, DatePatternsUseEnglishNames)
{
    const TFormatSettings fs = fixed();
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 30, 7));
    EXPECT_EQ(FormatDateTime("yyyy mmm dd  hh:nn", t, fs), "2024 Mar 05  14:30");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd_hhnn", t, fs), "2024-03-05_1430");
    EXPECT_EQ(FormatDateTime("hh:mm:ss", t, fs), "14:30:07"); // mm after hh is minutes
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", t, fs), "2024-03-05");
    EXPECT_EQ(FormatDateTime("dddd d mmmm yy", t, fs), "Tuesday 5 March 24");
    // ddddd expands to the record's ShortDateFormat, here yyyy-mm-dd. am/pm turns hour 14 into 2
    // with a lowercase pm, and the quoted word is copied as it stands.
    EXPECT_EQ(FormatDateTime("h:nn am/pm \"at\" ddddd", t, fs), "2:30 pm at 2024-03-05");
}

TEST(Formats, CommaLocaleOnlyWhereAsked)
{
    // A record built from a comma locale formats with a comma; the fixed one never does.
    TFormatSettings german = TFormatSettings::Create("de-DE");
    EXPECT_EQ(german.DecimalSeparator, ',');
    EXPECT_EQ(FormatFloat("####0.00", 123.5, german), "123,50");
    EXPECT_EQ(FormatFloat("####0.00", 123.5, fixed()), "123.50");
    EXPECT_EQ(FormatDateTime("mmm", QDateTime(QDate(2024, 3, 5), QTime()), fixed()), "Mar");
}

TEST(Formats, ParseFloat)
{
    const TFormatSettings fs = fixed();
    struct Case { const char *text; bool ok; double value; };
    // Blanks around the number and a bare leading or trailing dot are accepted. A comma fails as
    // the decimal mark because fixed() uses a dot, and no thousands separator is taken. An
    // exponent needs digits, so 1e fails.
    const Case cases[] = {
        {"12.3456", true, 12.3456}, {" -1.5E3 ", true, -1500}, {".5", true, 0.5},
        {"5.", true, 5},            {"12,3456", false, 0},     {"1,000.0", false, 0},
        {"", false, 0},             {"abc", false, 0},         {"1e", false, 0},
        {"1.2.3", false, 0},
    };
    for (const Case &c : cases) {
        double v = 0;
        EXPECT_EQ(TryStrToFloat(c.text, v, fs), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Formats, ParseIntegerAndDate)
{
    struct IntCase { const char *text; bool ok; qint64 value; };
    // 0xFFFFFFFF is 4294967295, which read as a 32-bit pattern gives -1. Decimal 2147483648 is one
    // past INT32_MAX and fails, and so does 0x100000000, which needs more than 32 bits.
    const IntCase ints[] = {{"42", true, 42},     {"0x1F", true, 31}, {"$ff", true, 255},
                            {" -7 ", true, -7},   {"no", false, 0},   {"1.0", false, 0},
                            {"0xFFFFFFFF", true, -1}, {"99999999999", false, 0}, {"", false, 0},
                            // every result fits the 32 bits its callers cast to
                            {"-0x80000000", true, INT32_MIN}, {"-$80000000", true, INT32_MIN},
                            {"-0x10", true, -16}, {"-2147483648", true, INT32_MIN},
                            {"2147483648", false, 0}, {"0x100000000", false, 0},
                            // blanks around a number, none inside it
                            {"\t+12 ", true, 12}, {"- 5", false, 0}, {"+ 5", false, 0},
                            {"0x 5", false, 0}, {"$ 5", false, 0}, {"-0x 5", false, 0},
                            {"5 6", false, 0},
                            // one sign, one prefix
                            {"--5", false, 0}, {"0x0x5", false, 0}, {"$0x5", false, 0},
                            {"0x-5", false, 0}, {"0x", false, 0}, {"-", false, 0}};
    for (const IntCase &c : ints) {
        qint64 v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_TRUE(v >= INT32_MIN && v <= INT32_MAX) << c.text;
        }
    }

    const TFormatSettings fs = fixed();
    QDateTime t;
    // The order follows ShortDateFormat's year-month-day with the dash separator. A date with no
    // time parses as midnight, and one-digit months and days are taken.
    ASSERT_TRUE(TryStrToDateTime("2024-03-05", t, fs));
    EXPECT_EQ(t, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ASSERT_TRUE(TryStrToDateTime("2024-3-5 14:30", t, fs));
    EXPECT_EQ(t, QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    // PM adds twelve to hour 2, giving 14:30:15.
    ASSERT_TRUE(TryStrToDateTime("2024-03-05 2:30:15 PM", t, fs));
    EXPECT_EQ(t.time(), QTime(14, 30, 15));
    ASSERT_TRUE(TryStrToDateTime("9999-12-31 23:59:59", t, fs));
    EXPECT_TRUE(t.isValid());
    // Day-first text, 30 February and hour 25 are all rejected, even though each piece is a
    // number.
    for (const char *bad : {"05/03/2024", "2024-02-30", "2024-03-05 25:00", "yesterday", "",
                            // no blank inside a number of the date or the time
                            "202\t-03-05", "2024-3\t-05", "2024-03-05 1\t:30",
                            "2024-03-05 14:30:15. 25",
                            // years 1 to 9999
                            "2024967295-03-05", "10000-01-01", "0000-01-01"})
        EXPECT_FALSE(TryStrToDateTime(bad, t, fs)) << bad;
}
