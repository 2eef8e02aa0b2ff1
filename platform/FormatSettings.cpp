/*
 * Formats and parses numbers and dates as a settings record directs. TFormatSettings::Create fills
 * that record's separators, names and date formats from a locale, and FormatSettings() keeps one
 * process-wide record built from the system locale. The formatters and the float and date parsers
 * take the record to use as an argument. FormatFloat rounds a double to decimal digits, picks the
 * positive, negative or zero section of its pattern and lays the digits out by that section's
 * placeholders. FormatDateTime walks a pattern token by token, expanding the record's own date and
 * time formats as nested patterns. The Try parsers accept only exact forms and leave their output
 * untouched on failure.
 */
#include "FormatSettings.h"

#include <QLocale>
#include <cmath>

namespace zvo {

// ---------------------------------------------------------------- records

TFormatSettings TFormatSettings::Create(const QString &localeName)
{
    // Any locale but en-US takes separators, month and day names and date formats from QLocale;
    // en-US keeps the record's defaults apart from the English names set below.
    if (localeName.compare("en-US", Qt::CaseInsensitive) != 0) {
        TFormatSettings fs;
        const QLocale loc(QString(localeName).replace('-', '_'));
        fs.DecimalSeparator = loc.decimalPoint().at(0);
        // Only the first character of each separator is kept; a locale with no group separator
        // gets a space.
        fs.ThousandSeparator = loc.groupSeparator().isEmpty() ? QChar(' ')
                                                             : loc.groupSeparator().at(0);
        fs.ShortMonthNames.clear();
        fs.LongMonthNames.clear();
        for (int m = 1; m <= 12; ++m) {
            fs.ShortMonthNames << loc.monthName(m, QLocale::ShortFormat);
            fs.LongMonthNames << loc.monthName(m, QLocale::LongFormat);
        }
        for (int d = 0; d < 7; ++d) { // Qt counts Monday as 1 and Sunday as 7
            // Index 0 is Sunday (Qt's day 7), so the lists start on Sunday like the English ones
            // and FormatDateTime can index them with dayOfWeek() % 7.
            const int qtDay = d == 0 ? 7 : d;
            fs.ShortDayNames << loc.dayName(qtDay, QLocale::ShortFormat);
            fs.LongDayNames << loc.dayName(qtDay, QLocale::LongFormat);
        }
        fs.ShortDateFormat = loc.dateFormat(QLocale::ShortFormat);
        fs.LongDateFormat = loc.dateFormat(QLocale::LongFormat);
        return fs;
    }
    TFormatSettings fs;
    fs.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    fs.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
    fs.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    fs.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                       "Saturday"};
    return fs;
}

TFormatSettings TFormatSettings::FromSystem()
{
    return Create(QLocale::system().name());
}

TFormatSettings &FormatSettings()
{
    // Built once, on the first call; the reference is mutable, so a change made through it is seen
    // by every later caller.
    static TFormatSettings settings = TFormatSettings::FromSystem();
    return settings;
}

QDateTime ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// ---------------------------------------------------------------- FormatFloat

namespace {

// A number as decimal digits: value = 0.d1d2d3... x 10^exponent.
struct Decimal {
    QString digits;
    int exponent = 0;
    bool negative = false;
};

// 15 significant digits first, then rounding half away from zero at the wanted place, so
// that 1.005 shown with two decimals gives 1.01 as a person expects, not the 1.00 that the
// binary value would give.
Decimal toDecimal(double v, int fractionDigits)
{
    Decimal d;
    d.negative = std::signbit(v);
    // For 1.005 this gives "1.00500000000000e+00".
    const QString e = QString::number(std::fabs(v), 'e', 14); // d.dddddddddddddde+XX
    const int ePos = e.indexOf('e');
    // The digits without the point and the exponent plus one: "100500000000000" and 1, that is
    // 0.1005 x 10^1.
    d.digits = e.left(1) + e.mid(2, ePos - 2);
    d.exponent = e.mid(ePos + 1).toInt() + 1;
    // keep counts the digits that survive: 1 + 2 = 3 for 1.005 with two decimals.
    const int keep = d.exponent + fractionDigits;
    // Every kept place lies left of the first digit (0.0004 with two decimals has exponent -3,
    // keep -1), so the value becomes zero.
    if (keep < 0) {
        d.digits = "0";
        d.exponent = 1;
    } else if (keep < d.digits.size()) {
        // The first dropped digit decides, then a carry runs left: for 1.005 "100" becomes "101",
        // that is 1.01; for 9.996 the nines turn to zeros and a leading 1 with exponent 2 gives
        // 10.
        const bool up = d.digits.at(keep) >= '5';
        d.digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits.at(i) == '9')
                d.digits[i--] = '0';
            // With keep 0 the carry starts at -1: 0.006 with two decimals becomes digits "1" with
            // exponent -1, that is 0.01.
            if (i < 0) {
                d.digits.prepend('1');
                ++d.exponent;
            } else {
                d.digits[i] = QChar(d.digits.at(i).unicode() + 1);
            }
        }
    }
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
    if (d.digits.isEmpty()) {
        d.exponent = 1;
        d.negative = false; // a value that rounds to zero shows no sign
    }
    return d;
}

// For "#,##0.00" minInt is 1, minFrac and maxFrac are 2 and thousands is set.
struct NumberPattern {
    QString prefix, suffix;
    int minInt = 0;     // '0' placeholders from the first '0' to the decimal point
    int minFrac = 0;    // up to the last '0' after the point
    int maxFrac = 0;    // all placeholders after the point
    bool thousands = false;
};

// Splits off the section for the value's sign (positive;negative;zero).
QStringList splitSections(const QString &pattern)
{
    // A ';' inside single or double quotes is text; the quote characters stay in the section for
    // parsePattern. "0;(0)" gives two sections.
    QStringList sections;
    QString cur;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    return sections;
}

NumberPattern parsePattern(const QString &section)
{
    NumberPattern p;
    bool seenDigit = false, seenPoint = false, seenZero = false;
    QString literalsAfter; // literals met after the first placeholder
    int fracPos = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        QString literal;
        // A quoted run is literal up to its closing quote or the section's end; the loop's ++i
        // then steps past the closing quote.
        if (c == '"' || c == '\'') {
            const qsizetype end = section.indexOf(c, i + 1);
            literal = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
        } else if (c == '0' || c == '#') {
            seenDigit = true;
            p.suffix += literalsAfter; // literals between placeholders stay in order after
            literalsAfter.clear();
            // After the point each placeholder widens maxFrac and a '0' raises minFrac to its
            // place, so "0.0#" gives 1 and 2; before it a '0' and every placeholder after the
            // first '0' count toward minInt.
            if (seenPoint) {
                ++fracPos;
                p.maxFrac = fracPos;
                if (c == '0')
                    p.minFrac = fracPos;
            } else if (c == '0' || seenZero) {
                seenZero = true;
                ++p.minInt;
            }
            continue;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            seenDigit = true;
            continue;
        } else if (c == ',' && !seenPoint) {
            p.thousands = true;
            continue;
        } else {
            literal = c;
        }
        if (seenDigit)
            literalsAfter += literal;
        else
            p.prefix += literal;
    }
    p.suffix += literalsAfter;
    return p;
}

QString groupThousands(const QString &intPart, QChar sep)
{
    QString out;
    const qsizetype n = intPart.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits to its right:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += intPart.at(i);
    }
    return out;
}

} // namespace

QString FormatFloat(const QString &pattern, double value, const TFormatSettings &fs)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    const QStringList sections = splitSections(pattern);
    NumberPattern p = parsePattern(sections.at(0));
    // The first section's rounding makes the choice: a value that rounds to zero takes a non-empty
    // third section, a negative one a non-empty second section, which is rounded again and gives
    // its own sign text instead of "-", so -5 with "0;(0)" shows "(5)".
    Decimal d = toDecimal(value, p.maxFrac);
    bool useOwnSign = false;
    if (d.digits.isEmpty() && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        p = parsePattern(sections.at(2));
        d = toDecimal(0.0, p.maxFrac);
    } else if (d.negative && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        p = parsePattern(sections.at(1));
        d = toDecimal(value, p.maxFrac);
        useOwnSign = true;
    }
    QString intPart, fracPart;
    // The integer part takes the first exponent digits, with zeros past the end; the fraction
    // takes the next maxFrac. For 1234.5 with "#,##0.00", digits "12345" and exponent 4 give
    // "1234" and "50".
    for (int i = 0; i < d.exponent; ++i)
        intPart += i < d.digits.size() ? d.digits.at(i) : QChar('0');
    for (int i = 0; i < p.maxFrac; ++i) {
        const int idx = d.exponent + i;
        fracPart += (idx >= 0 && idx < d.digits.size()) ? d.digits.at(idx) : QChar('0');
    }
    // Leading zeros go and minInt restores as many as the pattern asks for: 0.5 shows ".5" with
    // "#.0" and "0.5" with "0.0".
    while (intPart.startsWith('0'))
        intPart.remove(0, 1);
    while (intPart.size() < p.minInt)
        intPart.prepend('0');
    // Zeros past minFrac come from '#' places and are dropped; with no fraction left the decimal
    // separator is left out as well.
    while (fracPart.size() > p.minFrac && fracPart.endsWith('0'))
        fracPart.chop(1);
    if (p.thousands)
        intPart = groupThousands(intPart, fs.ThousandSeparator);
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += fs.DecimalSeparator + fracPart;
    const QString sign = (d.negative && !useOwnSign) ? QString("-") : QString();
    return p.prefix + sign + number + p.suffix;
}

// ---------------------------------------------------------------- FormatDateTime

namespace {

QString pad(int v, int width)
{
    return QString::number(v).rightJustified(width, '0');
}

// The length of the run of one letter starting at i, case ignored: "yyYY" is a run of 4.
int runLength(const QString &s, qsizetype i)
{
    const QChar c = s.at(i).toLower();
    int n = 0;
    while (i + n < s.size() && s.at(i + n).toLower() == c)
        ++n;
    return n;
}

bool hasAmPm(const QString &pattern)
{
    return pattern.contains("am/pm", Qt::CaseInsensitive)
        || pattern.contains("a/p", Qt::CaseInsensitive)
        || pattern.contains("ampm", Qt::CaseInsensitive);
}

void appendDateTime(QString &out, const QString &pattern, const QDateTime &v,
                    const TFormatSettings &fs, int depth)
{
    const QDate date = v.date();
    const QTime time = v.time();
    // Decided over the whole pattern at this depth, so "hh:nn am/pm" shows 13:05 as "01:05 pm"
    // when ':' is the time separator.
    const bool twelveHour = hasAmPm(pattern);
    QChar lastToken;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar t = c.toUpper();
        // Quoted text is copied without its quotes; an unclosed quote runs to the end.
        if (c == '"' || c == '\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (t == 'A') {
            const QString rest = pattern.mid(i);
            const bool pm = time.hour() >= 12;
            // The case of the token's first letter picks upper or lower case; "ampm" prints the
            // record's own strings.
            if (rest.startsWith("am/pm", Qt::CaseInsensitive)) {
                out += pm ? "pm" : "am";
                if (rest.at(0).isUpper())
                    out.replace(out.size() - 2, 2, pm ? "PM" : "AM");
                i += 5;
                continue;
            }
            if (rest.startsWith("a/p", Qt::CaseInsensitive)) {
                out += rest.at(0).isUpper() ? (pm ? "P" : "A") : (pm ? "p" : "a");
                i += 3;
                continue;
            }
            if (rest.startsWith("ampm", Qt::CaseInsensitive)) {
                out += pm ? fs.TimePMString : fs.TimeAMString;
                i += 4;
                continue;
            }
        }
        // Only the format letters read a run; any other character, an 'A' outside an AM/PM token
        // among them, is one character, copied as is or, for '/' and ':', replaced by the record's
        // separator.
        int n = 1;
        QChar token = t;
        if (QString("YMDHNSZCT").contains(t)) {
            n = runLength(pattern, i);
            // A month run right after an hour run means minutes: in "hh:mm" lastToken is still 'H'
            // at the 'm' run, because separators never change it.
            if (t == 'M' && lastToken == 'H')
                token = 'N';
            lastToken = token;
        }
        // Hours 0 and 12 both show as 12 on a 12-hour clock, and 13 as 1.
        const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        const int hour = twelveHour ? hour12 : time.hour();
        switch (token.unicode()) {
        // "yy" gives the last two digits (2024 gives "24"); three letters or more give the
        // four-digit year.
        case 'Y': out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4); break;
        case 'M':
            if (n <= 2) out += pad(date.month(), n);
            else if (n == 3) out += fs.ShortMonthNames.value(date.month() - 1);
            else out += fs.LongMonthNames.value(date.month() - 1);
            break;
        // One or two letters give the day number, three or four the day name, five the short date
        // format and six or more the long one.
        case 'D':
            if (n <= 2) out += pad(date.day(), n);
            else if (n == 3) out += fs.ShortDayNames.value(date.dayOfWeek() % 7);
            else if (n == 4) out += fs.LongDayNames.value(date.dayOfWeek() % 7);
            else if (depth < 2)
                appendDateTime(out, n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, v, fs,
                               depth + 1);
            break;
        case 'H': out += pad(hour, std::min(n, 2)); break;
        case 'N': out += pad(time.minute(), std::min(n, 2)); break;
        case 'S': out += pad(time.second(), std::min(n, 2)); break;
        // Three letters or more pad to three digits; fewer print the number unpadded.
        case 'Z': out += pad(time.msec(), n >= 3 ? 3 : 1); break;
        case 'C':
            // Nested formats expand only below depth 2, so a record format that names 'c', 't' or
            // 'ddddd' stops there and prints nothing.
            if (depth < 2) {
                appendDateTime(out, fs.ShortDateFormat, v, fs, depth + 1);
                if (time != QTime(0, 0)) {
                    out += ' ';
                    appendDateTime(out, fs.LongTimeFormat, v, fs, depth + 1);
                }
            }
            break;
        case 'T':
            if (depth < 2)
                appendDateTime(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, v, fs,
                               depth + 1);
            break;
        case '/': out += fs.DateSeparator; break;
        case ':': out += fs.TimeSeparator; break;
        default: out += c; break;
        }
        i += n;
    }
}

} // namespace

QString FormatDateTime(const QString &pattern, const QDateTime &value,
                       const TFormatSettings &fs)
{
    QString out;
    appendDateTime(out, pattern, value, fs, 0);
    return out;
}

// ---------------------------------------------------------------- parsing

bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &fs)
{
    // Blanks around the number go; inside it only a sign, ASCII digits, the record's decimal
    // separator and an exponent are read, never a thousands separator. With ',' as separator,
    // "-1,5e3" is rebuilt as "-1.5e3", which gives -1500.
    const QString s = text.trimmed();
    qsizetype i = 0;
    auto digits = [&]() {
        const qsizetype start = i;
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128)
            ++i;
        return i - start;
    };
    QString c; // the number in the C locale's form
    if (i < s.size() && (s.at(i) == '+' || s.at(i) == '-'))
        c += s.at(i++);
    qsizetype start = i;
    qsizetype n = digits();
    c += s.mid(start, n);
    qsizetype fracDigits = 0;
    if (i < s.size() && s.at(i) == fs.DecimalSeparator) {
        ++i;
        start = i;
        fracDigits = digits();
        c += '.' + s.mid(start, fracDigits);
    }
    // A digit is needed on one side of the separator at least: ".5" and "5." pass, while "." and
    // "e5" do not.
    if (n + fracDigits == 0)
        return false;
    if (i < s.size() && (s.at(i) == 'e' || s.at(i) == 'E')) {
        c += 'e';
        ++i;
        if (i < s.size() && (s.at(i) == '+' || s.at(i) == '-'))
            c += s.at(i++);
        start = i;
        const qsizetype e = digits();
        if (e == 0)
            return false;
        c += s.mid(start, e);
    }
    if (i != s.size())
        return false;
    bool ok = false;
    const double v = c.toDouble(&ok); // QString::toDouble always uses the C locale
    // An overflowing text such as "1e999" is rejected rather than stored as infinity.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

namespace {

// Nothing but digits of the base, at least one: QString's own conversions also take blanks
// and a sign, which would let "- 5" or "202\t" through.
bool allDigits(const QString &s, int base)
{
    for (const QChar c : s) {
        const bool digit = c >= '0' && c <= '9';
        const bool hex = base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!digit && !hex)
            return false;
    }
    return !s.isEmpty();
}

} // namespace

bool TryStrToInt(const QString &text, qint64 &value)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith('+') || s.startsWith('-')) {
        negative = s.startsWith('-');
        s.remove(0, 1);
    }
    // "0x" or "$" after the sign means hexadecimal: "-$10" gives -16.
    int base = 10;
    if (s.startsWith("0x", Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    } else if (s.startsWith('$')) {
        base = 16;
        s.remove(0, 1);
    }
    // Digits only from here: no second sign or prefix, no blank inside the number.
    if (!allDigits(s, base))
        return false;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok, base);
    if (!ok)
        return false;
    if (base == 16) {
        // Hexadecimal is a 32-bit pattern, the sign taken in 32 bits: 0xFFFFFFFF is -1 and
        // -0x80000000 the smallest integer.
        if (v > 0xFFFFFFFFLL)
            return false;
        const quint32 bits = static_cast<quint32>(v);
        value = static_cast<qint32>(negative ? 0u - bits : bits);
        return true;
    }
    // A decimal value must fit in 32 bits, with one more allowed below zero: "-2147483648" passes
    // and "2147483648" fails.
    if (v > INT32_MAX + qint64(negative))
        return false;
    value = negative ? -v : v;
    return true;
}

namespace {

// Order of year, month and day in a date pattern, e.g. "YMD".
QString dateOrder(const QString &pattern)
{
    // Each of Y, M and D counts where it first appears, case ignored, so "dd.MM.yyyy" gives "DMY".
    QString order;
    for (const QChar c : pattern) {
        const QChar u = c.toUpper();
        if ((u == 'Y' || u == 'M' || u == 'D') && !order.contains(u))
            order += u;
    }
    return order.size() == 3 ? order : QString("MDY");
}

bool parseTime(const QString &text, QTime &time, const TFormatSettings &fs)
{
    // PM suffixes are tried before AM ones, the record's string before the plain one, and the
    // suffix found is cut off before the numbers are read.
    QString s = text.trimmed();
    int addHours = -1; // -1: no AM/PM
    for (const QString &pm : {fs.TimePMString, QString("PM")})
        if (!pm.isEmpty() && s.endsWith(pm, Qt::CaseInsensitive)) {
            addHours = 12;
            s.chop(pm.size());
            break;
        }
    if (addHours < 0)
        for (const QString &am : {fs.TimeAMString, QString("AM")})
            if (!am.isEmpty() && s.endsWith(am, Qt::CaseInsensitive)) {
                addHours = 0;
                s.chop(am.size());
                break;
            }
    s = s.trimmed();
    QString secPart = s;
    int msec = 0;
    const qsizetype dot = s.indexOf('.');
    if (dot >= 0) {
        const QString ms = s.mid(dot + 1);
        if (!allDigits(ms, 10) || ms.size() > 3)
            return false;
        msec = ms.toInt();
        secPart = s.left(dot);
    }
    const QStringList parts = secPart.split(fs.TimeSeparator);
    // Hours, minutes and optional seconds of one or two digits each; values out of range, such as
    // 25 or 60, fail QTime's validity check.
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        if (!allDigits(parts.at(i), 10) || parts.at(i).size() > 2)
            return false;
        v[i] = parts.at(i).toInt();
    }
    // With AM or PM the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
    if (addHours >= 0) {
        if (v[0] < 1 || v[0] > 12)
            return false;
        v[0] = v[0] % 12 + addHours;
    }
    time = QTime(v[0], v[1], v[2], msec);
    return time.isValid();
}

} // namespace

bool TryStrToDateTime(const QString &text, QDateTime &value, const TFormatSettings &fs)
{
    // The date runs to the first blank and must split into three numbers, ordered as in the short
    // date format. With "dd.MM.yyyy", '.' and ':', "31.12.24 23:59" gives 31 December 2024 at
    // 23:59.
    const QString s = text.trimmed();
    const qsizetype blank = s.indexOf(' ');
    const QString datePart = blank < 0 ? s : s.left(blank);
    const QStringList parts = datePart.split(fs.DateSeparator);
    if (parts.size() != 3)
        return false;
    const QString order = dateOrder(fs.ShortDateFormat);
    int y = 0, m = 0, d = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int n = parts.at(i).toInt(&ok);
        if (!ok || !allDigits(parts.at(i), 10))
            return false;
        (order.at(i) == 'Y' ? y : order.at(i) == 'M' ? m : d) = n;
        // A year of one or two digits becomes 2000 plus its value ("5" gives 2005); a longer one
        // is taken as written.
        if (order.at(i) == 'Y' && parts.at(i).size() <= 2)
            y += 2000; // two-digit years belong to this century
    }
    // Years 1 to 9999, the range of the family's date type; QDate would take more than a
    // date and time can hold.
    const QDate date(y, m, d);
    if (y < 1 || y > 9999 || !date.isValid())
        return false;
    QTime time(0, 0);
    // All that follows the first blank must be a valid time; with no blank the time is midnight.
    if (blank >= 0 && !parseTime(s.mid(blank + 1), time, fs))
        return false;
    value = QDateTime(date, time);
    return true;
}

} // namespace zvo
