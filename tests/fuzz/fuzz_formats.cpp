// Number and date formats with the family's start-up settings. What the parsers take is text
// of their grammar, with the value it says, in the range the callers cast to; plain valid text
// is taken; what FormatFloat and FormatDateTime write reads back; any format string is safe.
//
// Input: a mode byte, then the text (UTF-8); for the two format modes a pattern, NUL, and the
// value's bytes.
#include "Conversions.h"
#include "FamilyFormats.h"
#include "FormatSettings.h"
#include "FuzzSupport.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>

using namespace zvo;
using namespace zvo::fuzz;

namespace {

// The grammars, written out apart from the parsers; each must match the whole text ("$"
// alone would let a final line break through).
QRegularExpression anchored(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

const QRegularExpression kPlainInt(anchored(QStringLiteral("[+-]?[0-9]{1,9}")));
const QRegularExpression kPlainHex(anchored(QStringLiteral("(0[xX]|\\$)[0-9A-Fa-f]{1,8}")));
const QRegularExpression kPlainFloat(anchored(QStringLiteral("[+-]?[0-9]{1,15}(\\.[0-9]{0,15})?")));
const QRegularExpression
    kFloat(anchored(QStringLiteral("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?")));
const QRegularExpression kCleaned(anchored(QStringLiteral("[-+0-9E.]*")));
const QRegularExpression kDate(anchored(QStringLiteral(
    "[0-9]+-[0-9]+-[0-9]+"
    "(\\s+[0-9]{1,2}:[0-9]{1,2}(:[0-9]{1,2})?(\\.[0-9]{1,3})?\\s*([AaPp][Mm])?)?")));
const QRegularExpression kPlaceholders(anchored(QStringLiteral("[0#,]*(\\.([0#]*))?")));

bool matches(const QRegularExpression &re, const QString &text)
{
    return re.match(text).hasMatch();
}

// The value of a text of TryStrToInt's grammar: decimal, or hexadecimal as 32 bits.
bool expectedInt(const QString &t, qint64 &value)
{
    static const QRegularExpression re(
        anchored(QStringLiteral("([+-]?)(?:([0-9]+)|(?:0[xX]|\\$)([0-9A-Fa-f]+))")));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    const bool hex = m.capturedLength(3) > 0;
    bool ok = false;
    qint64 n = (hex ? m.captured(3) : m.captured(2)).toULongLong(&ok, hex ? 16 : 10);
    if (!ok || n > 0xFFFFFFFFLL)
        return false;
    const bool negative = m.captured(1) == "-";
    if (hex) // a 32-bit pattern, its sign taken in 32 bits: -0x80000000 is the smallest int
        value = qint32(negative ? 0u - quint32(n) : quint32(n));
    else
        value = negative ? -n : n;
    return true;
}

void checkInt(const QString &text)
{
    const QString t = text.trimmed();
    qint64 v = 0, expected = 0;
    const bool taken = TryStrToInt(text, v), known = expectedInt(t, expected);
    if (taken) {
        FUZZ_CHECK(known, "taken though not an integer: " + Shown(text));
        FUZZ_CHECK(v == expected, Shown(text) + " read as " + QString::number(v));
        FUZZ_CHECK(v >= INT32_MIN && v <= INT32_MAX,
                   Shown(text) + " gives " + QString::number(v) + ", outside an int");
    } else if (known && expected >= INT32_MIN && expected <= INT32_MAX) {
        FUZZ_CHECK(!matches(kPlainInt, t) && !matches(kPlainHex, t),
                   "plain integer refused: " + Shown(text));
    }
}

void checkFloatText(const QString &text)
{
    const QString t = text.trimmed();
    double v = 0;
    const bool taken = TryStrToFloat(text, v);
    if (!taken) {
        FUZZ_CHECK(!matches(kPlainFloat, t), "plain number refused: " + Shown(text));
        FUZZ_CHECK(StrToRoundedFloat(text, 0, 1000) == 0,
                   "unreadable text not the default: " + Shown(text));
        return;
    }
    FUZZ_CHECK(matches(kFloat, t), "taken though not a number: " + Shown(text));
    FUZZ_CHECK(std::isfinite(v), "not finite: " + Shown(text));
    FUZZ_CHECK(v == std::strtod(t.toLatin1().constData(), nullptr),
               Shown(text) + " read as " + QString::number(v, 'g', 17));

    // What FormatFloat writes reads back, to its precision.
    const QString wide = FormatFloat("0.####################", v);
    double back = 0;
    FUZZ_CHECK(TryStrToFloat(wide, back), "FormatFloat wrote unreadable " + Shown(wide));
    FUZZ_CHECK(std::fabs(back - v) <= 1e-14 * std::fabs(v) + 1e-20,
               QString::number(v, 'g', 17) + " written as " + Shown(wide));
    const QString grouped = FormatFloat("#,##0.00", v);
    FUZZ_CHECK(TryStrToFloat(QString(grouped).remove(','), back), "unreadable " + Shown(grouped));
    FUZZ_CHECK(std::fabs(back - v) <= 0.005 + 1e-14 * std::fabs(v),
               QString::number(v, 'g', 17) + " written as " + Shown(grouped));

    for (const uint32_t scale : {1u, 1000u, 1000000u}) {
        const double r = StrToRoundedFloat(text, 0, scale);
        if (!std::isfinite(v * scale))
            continue;
        FUZZ_CHECK(std::isfinite(r) && std::fabs(r - v) <= 0.5 / scale + 1e-15 * std::fabs(v),
                   Shown(text) + " rounded to 1/" + QString::number(scale) + " gives "
                       + QString::number(r, 'g', 17));
    }
}

void checkCleanNumeric(const QString &text, bool emptyResult)
{
    QString s = text;
    if (!CleanNumericText(s, emptyResult)) {
        // Refused for a stranger character it stays as it was; refused as empty or for two
        // separators it keeps the cleaned text.
        FUZZ_CHECK(s == text || s.isEmpty() || s.count('.') > 1,
                   "refused " + Shown(text) + " but changed it to " + Shown(s));
        return;
    }
    FUZZ_CHECK(matches(kCleaned, s), Shown(text) + " cleaned to " + Shown(s));
    FUZZ_CHECK(s.count('.') <= 1 && !s.startsWith('.') && (!s.endsWith('.') || s == "0."),
               Shown(text) + " cleaned to " + Shown(s));
    if (s == "0.")
        return; // a lone separator gets only its leading zero, and "0.0" the next time
    QString again = s;
    FUZZ_CHECK(CleanNumericText(again, emptyResult) && again == s,
               "cleaning " + Shown(s) + " again gives " + Shown(again));
}

void checkDateText(const QString &text)
{
    QDateTime v;
    if (!TryStrToDateTime(text, v))
        return;
    FUZZ_CHECK(v.isValid(), "taken as an invalid date: " + Shown(text));
    FUZZ_CHECK(matches(kDate, text.trimmed()), "taken though not a date: " + Shown(text));
    for (const QString &pattern :
         {QString("yyyy-mm-dd hh:nn:ss.zzz"),
          FormatSettings().ShortDateFormat + ' ' + FormatSettings().ShortTimeFormat}) {
        const QString written = FormatDateTime(pattern, v);
        QDateTime back;
        FUZZ_CHECK(TryStrToDateTime(written, back),
                   "FormatDateTime wrote unreadable " + Shown(written));
        const QDateTime want = pattern.endsWith("zzz") ? v : v.addMSecs(-v.time().msec());
        FUZZ_CHECK(back == want, Shown(text) + " written as " + Shown(written) + " reads back as "
                                     + back.toString(Qt::ISODateWithMs));
    }
}

double doubleFrom(const QByteArray &bytes)
{
    double v = 0;
    std::memcpy(&v, bytes.leftJustified(8, '\0', true).constData(), sizeof v);
    return v;
}

void checkFloatPattern(const QString &pattern, double v)
{
    const QString out = FormatFloat(pattern, v);
    FUZZ_CHECK(out.size() <= 2 * pattern.size() + 450,
               "output of " + QString::number(out.size()) + " characters for " + Shown(pattern));
    // A pattern of placeholders only: the text is the value to its decimals.
    const QRegularExpressionMatch m = kPlaceholders.match(pattern);
    if (!m.hasMatch() || !std::isfinite(v) || std::fabs(v) > 1e300)
        return;
    const QString number = QString(out).remove(',');
    if (number.isEmpty() || number == "-")
        return; // "#" shows nothing for zero
    double back = 0;
    FUZZ_CHECK(TryStrToFloat(number, back), Shown(pattern) + " wrote unreadable " + Shown(out));
    const double step = std::pow(10.0, -double(m.capturedLength(2)));
    FUZZ_CHECK(std::fabs(back - v) <= step / 2 + 1e-14 * std::fabs(v) + 1e-300,
               QString::number(v, 'g', 17) + " as " + Shown(pattern) + " is " + Shown(out));
}

QDateTime dateFrom(const QByteArray &b)
{
    const auto at = [&](int i) {
        return i < b.size() ? int(static_cast<unsigned char>(b.at(i))) : 0;
    };
    const QDate date(1 + (at(0) | at(1) << 8) % 9999, 1 + at(2) % 12, 1 + at(3) % 28);
    const QTime time(at(4) % 24, at(5) % 60, at(6) % 60, (at(7) | at(8) << 8) % 1000);
    return QDateTime(date, time);
}

void checkDatePattern(const QString &pattern, const QDateTime &v)
{
    const QString out = FormatDateTime(pattern, v);
    FUZZ_CHECK(out.size() <= 64 * (pattern.size() + 1),
               "output of " + QString::number(out.size()) + " characters for " + Shown(pattern));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool formats = (InitFamilyFormats(), true);
    (void)formats;
    TFuzzInput in(data, size);
    const int mode = in.TakeMode(6);
    if (mode >= 4) {
        const QString pattern = QString::fromUtf8(in.TakeField());
        const QByteArray value = in.Rest();
        if (mode == 4)
            checkFloatPattern(pattern, doubleFrom(value));
        else
            checkDatePattern(pattern, dateFrom(value));
        return 0;
    }
    const QString text = QString::fromUtf8(in.Rest());
    switch (mode) {
    case 0: checkInt(text); break;
    case 1: checkFloatText(text); break;
    case 2: checkDateText(text); break;
    default: checkCleanNumeric(text, text.size() % 2 == 0); break;
    }
    return 0;
}
