// The one rule for names from outside: what Windows would take for another file, a device,
// a stream or a second path is refused, with the reason; everything else passes unchanged.
#include "OutsideName.h"

#include <gtest/gtest.h>

using namespace zvo;

// Each row names the fault ComponentFault must give. The loop then holds the other two functions
// to the same answer: IsAcceptableComponent is true, and NameFaultText is empty, exactly when the
// fault is None.
TEST(OutsideName, EachComponentIsJudgedAsWindowsWouldTakeIt)
{
    // This is exactly MaxComponentLength units, the longest that passes; adding one more 'n' gives
    // the TooLong row.
    const QString longest(MaxComponentLength, QChar('n'));
    // The rows show that only the part before the first dot is matched against device names,
    // ignoring case and blanks before that dot. So "Prn.txt" and "NUL .txt" are refused, while
    // "CONSOLE.txt", "xcon", "COM0" and "COM10" pass because only COM and LPT with one digit from
    // 1 to 9 count.
    const struct Case {
        QString name;
        TNameFault fault;
    } cases[] = {
        {"", TNameFault::Empty},
        {".", TNameFault::Dot},
        {". ", TNameFault::Dot},
        {"..", TNameFault::Climbs},
        {"...", TNameFault::Climbs},
        {".. ", TNameFault::Climbs},
        {" . . ", TNameFault::Dot},
        {"a/b", TNameFault::Separator},
        {"a\\b", TNameFault::Separator},
        {"C:x", TNameFault::DriveOrStream},
        {"a:b", TNameFault::DriveOrStream},
        {"file.txt:stream", TNameFault::DriveOrStream},
        {"cr\rlf", TNameFault::Control},
        {"line\n", TNameFault::Control},
        {"esc\x1b[31m", TNameFault::Control},
        {"nul" + QString(QChar(0)), TNameFault::Control},
        {"del\x7f", TNameFault::Control},
        {QString::fromUtf8("c1\u0085next"), TNameFault::Control},
        {QString::fromUtf8("c1\u009f"), TNameFault::Control},
        {QString::fromUtf8("line\u2028sep"), TNameFault::Control},
        {QString::fromUtf8("para\u2029sep"), TNameFault::Control},
        {"CON", TNameFault::DeviceName},
        {"con", TNameFault::DeviceName},
        {"Prn.txt", TNameFault::DeviceName},
        {"AUX.tar.gz", TNameFault::DeviceName},
        {"nul ", TNameFault::TrailingDotOrBlank}, // trimmed first, then still a device
        {"NUL .txt", TNameFault::DeviceName},
        {"COM1", TNameFault::DeviceName},
        {"com9.log", TNameFault::DeviceName},
        {"LPT1", TNameFault::DeviceName},
        {"lpt9.dat", TNameFault::DeviceName},
        {"name.", TNameFault::TrailingDotOrBlank},
        {"name ", TNameFault::TrailingDotOrBlank},
        {"name. .", TNameFault::TrailingDotOrBlank},
        {longest + "n", TNameFault::TooLong},
        // Passes: near misses of the above.
        {longest, TNameFault::None},
        {"...hidden but harmless", TNameFault::None},
        {".hidden", TNameFault::None},
        {"a.b.c", TNameFault::None},
        {"CONSOLE.txt", TNameFault::None},
        {"COM0", TNameFault::None},
        {"COM10", TNameFault::None},
        {"LPT", TNameFault::None},
        {"xcon", TNameFault::None},
        {" leading blank", TNameFault::None},
        {"100%.txt", TNameFault::None},
        {"%1%2.dat", TNameFault::None},
        {QString::fromUtf8("\u00a0no-break \u00a0and \u20ac"), TNameFault::None},
        {QString::fromUtf8("Caf\u00e9 \U0001F52D.cat"), TNameFault::None},
    };
    // Because one expected fault drives three checks, a rule changed in one function but not the
    // others fails here.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ComponentFault(c.name), c.fault);
        EXPECT_EQ(IsAcceptableComponent(c.name), c.fault == TNameFault::None);
        // Every fault except None must come with a reason text, so a refused name never reaches
        // its caller without one.
        EXPECT_EQ(NameFaultText(c.fault).isEmpty(), c.fault == TNameFault::None);
    }
}

// A component counts UTF-16 units, as Windows does: a character outside the BMP takes two.
TEST(OutsideName, LengthsCountUtf16Units)
{
    // U+1F52D lies outside the BMP, so QString stores it as a surrogate pair. The assert guards
    // the arithmetic below, which depends on each copy taking 2 units.
    const QString telescope = QString::fromUtf8("\U0001F52D");
    ASSERT_EQ(telescope.size(), 2);
    // With the 255 limit shown below, 127 copies are 254 units and pass, while 128 copies are 256
    // units and fail. Counting characters instead would have let both pass.
    EXPECT_EQ(ComponentFault(telescope.repeated(MaxComponentLength / 2)), TNameFault::None);
    EXPECT_EQ(ComponentFault(telescope.repeated(MaxComponentLength / 2 + 1)), TNameFault::TooLong);

    // PathLengthProblem returns an empty string for a path it accepts and a phrase otherwise. A
    // path of exactly MaxPathLength passes and one more unit fails.
    EXPECT_TRUE(PathLengthProblem(QString(MaxPathLength, 'p')).isEmpty());
    EXPECT_EQ(PathLengthProblem(QString(MaxPathLength + 1, 'p')),
              "is longer than 32767 characters");
    // The TooLong text carries the number 255, the component limit that the sizes in this test are
    // built around.
    EXPECT_EQ(NameFaultText(TNameFault::TooLong), "is longer than 255 characters");
}
