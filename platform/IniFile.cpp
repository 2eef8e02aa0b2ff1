#include "IniFile.h"

#include "CodePage.h"
#include "FileSystem.h"
#include "FormatSettings.h"
#include "SaveFile.h"
#include "WinPath.h"

#include <QFile>
#include <QFileInfo>

namespace zvo {

namespace {

const QString kNotText = QStringLiteral("The file is not a text file");

// The value of a key line as the profile functions read it, before the length cut.
QString valueOf(const QString &line)
{
    QString value = TrimText(line.mid(line.indexOf('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// The text written after "=" so that the value reads back as given: blanks or control
// characters at either end, or one pair of enclosing quotes, would be lost on reading, so such
// a value goes inside one pair of quotes of its own (which the reading drops again).
QString writtenValue(const QString &value)
{
    const QString line = QStringLiteral("=") + value;
    return valueOf(line) == value ? value : '"' + value + '"';
}

// The first character the ANSI code page cannot hold, or nothing: written, it would become "?".
QString outsideCodePage(const QString &text)
{
    if (AnsiToString(StringToAnsi(text)) == text)
        return {};
    for (const QChar c : text)
        if (AnsiToString(StringToAnsi(QString(c))) != QString(c))
            return QString(c);
    return {};
}

// What would break a written line in two or end it early, or nothing.
QString breakIn(const QString &text)
{
    if (text.contains('\r') || text.contains('\n'))
        return QStringLiteral("a line break");
    if (text.contains(QChar(0)))
        return QStringLiteral("a NUL character");
    return {};
}

} // namespace

// --- TIniSnapshot: one state of the file ---------------------------------------------------

TIniSnapshot TIniSnapshot::Parse(const TDecodedText &decoded)
{
    TIniSnapshot snapshot;
    snapshot.FBOM = decoded.BOM;
    for (const QString &text : TextLines(decoded.Text))
        snapshot.FLines << ParseLine(text);
    snapshot.Reindex();
    if (!decoded.IsText) {
        snapshot.FProblem = kNotText;
        snapshot.FWritable = false;
    }
    return snapshot;
}

TIniSnapshot::Line TIniSnapshot::ParseLine(const QString &text)
{
    Line line;
    line.text = text;
    const QString t = TrimText(text);
    if (t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        line.isHeader = true;
        line.section = TrimText(t.mid(1, close < 0 ? -1 : close - 1));
        return line;
    }
    const qsizetype eq = t.indexOf('=');
    if (eq > 0 && !t.startsWith(';')) {
        line.isKey = true;
        line.key = TrimText(t.left(eq));
    }
    return line;
}

// Names compare without regard to case; the index holds them folded.
QString TIniSnapshot::Fold(const QString &name)
{
    return TrimText(name).toCaseFolded();
}

// Only the first header of a name counts, and in its section only the first line of a key.
void TIniSnapshot::Reindex()
{
    FSections.clear();
    auto current = FSections.end();
    for (int i = 0; i < FLines.size(); ++i) {
        const Line &line = FLines.at(i);
        if (line.isHeader) {
            const QString name = Fold(line.section);
            current = FSections.contains(name) ? FSections.end()
                                               : FSections.insert(name, Section{i, {}});
        } else if (line.isKey && current != FSections.end()) {
            const QString key = Fold(line.key);
            if (!current->keys.contains(key))
                current->keys.insert(key, i);
        }
    }
}

const TIniSnapshot::Section *TIniSnapshot::FindSection(const QString &section) const
{
    const auto it = FSections.constFind(Fold(section));
    return it == FSections.constEnd() ? nullptr : &*it;
}

int TIniSnapshot::FindKey(const QString &section, const QString &key) const
{
    const Section *s = FindSection(section);
    return s ? s->keys.value(Fold(key), -1) : -1;
}

int TIniSnapshot::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < FLines.size() && !FLines.at(i).isHeader)
        ++i;
    return i;
}

QString TIniSnapshot::ReadString(const QString &section, const QString &key,
                                 const QString &def) const
{
    const int k = FindKey(section, key);
    return (k < 0 ? def : valueOf(FLines.at(k).text)).left(MaxValueLength);
}

int TIniSnapshot::ReadInteger(const QString &section, const QString &key, int def) const
{
    qint64 v = 0;
    return TryStrToInt(ReadString(section, key, QString()), v) ? static_cast<int>(v) : def;
}

bool TIniSnapshot::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QStringList TIniSnapshot::ReadSections() const
{
    QStringList names;
    for (int i = 0; i < FLines.size(); ++i)
        if (FLines.at(i).isHeader && FindSection(FLines.at(i).section)->header == i)
            names << FLines.at(i).section;
    return names;
}

QStringList TIniSnapshot::ReadSectionHeaders() const
{
    QStringList names;
    for (const Line &l : FLines)
        if (l.isHeader)
            names << l.section;
    return names;
}

QStringList TIniSnapshot::ReadSection(const QString &section) const
{
    QStringList keys;
    const Section *s = FindSection(section);
    if (!s)
        return keys;
    const int end = SectionEnd(s->header);
    for (int i = s->header + 1; i < end; ++i)
        if (FLines.at(i).isKey && s->keys.value(Fold(FLines.at(i).key)) == i)
            keys << FLines.at(i).key;
    return keys;
}

bool TIniSnapshot::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TIniSnapshot::ValueExists(const QString &section, const QString &key) const
{
    return FindKey(section, key) >= 0;
}

bool TIniSnapshot::SetValue(const QString &section, const QString &key, const QString &value)
{
    const QString s = TrimText(section), k = TrimText(key);
    const Line line = ParseLine(k + '=' + writtenValue(value));
    const Section *found = FindSection(s);
    if (!found) {
        FLines << ParseLine('[' + s + ']') << line;
    } else if (const int at = found->keys.value(Fold(k), -1); at >= 0) {
        if (valueOf(FLines.at(at).text) == valueOf(line.text))
            return false; // the file already says so
        FLines[at] = line;
    } else {
        // After the section's last non-blank line, so blank lines between sections stay.
        int end = SectionEnd(found->header);
        while (end > found->header + 1 && TrimText(FLines.at(end - 1).text).isEmpty())
            --end;
        FLines.insert(end, line);
    }
    Reindex();
    return true;
}

bool TIniSnapshot::EraseSection(const QString &section)
{
    const Section *found = FindSection(section);
    if (!found)
        return false;
    FLines.erase(FLines.begin() + found->header, FLines.begin() + SectionEnd(found->header));
    Reindex();
    return true;
}

bool TIniSnapshot::DeleteKey(const QString &section, const QString &key)
{
    const int k = FindKey(section, key);
    if (k < 0)
        return false;
    FLines.removeAt(k);
    Reindex();
    return true;
}

QString TIniSnapshot::Text() const
{
    QString text;
    for (const Line &l : FLines)
        text += l.text + "\r\n";
    return text;
}

// --- TIniFile: the file on disk ----------------------------------------------------------

TIniFile::TIniFile(const QString &fileName, const QString &hostPath)
    : FFileName(fileName), FHostPath(hostPath)
{
}

TIniFile::TIniFile(const QString &winPath) : TIniFile(winPath, HostPath(winPath)) {}

TIniFile TIniFile::FromHostPath(const QString &hostPath)
{
    return TIniFile(hostPath, hostPath);
}

// The file is read on every call, so one object sees the writes of another, or of another
// program, at once, as with the profile API; it is parsed again only when it changed. Times
// and sizes are no test of that: a write of the same size within the time's resolution
// keeps both.
const TIniSnapshot &TIniFile::Load() const
{
    QFile f(FHostPath);
    QByteArray bytes;
    const bool opened = !FHostPath.isEmpty() && f.open(QIODevice::ReadOnly)
                        && ReadTextBytes(f, bytes);
    if (FLoaded && opened && FOpened && bytes == FBytes)
        return FContent;
    if (opened) {
        FContent = TIniSnapshot::Parse(DecodeText(bytes, TTextEncoding::ANSI));
    } else {
        FContent = TIniSnapshot();
        FContent.FProblem = f.errorString();
        // A missing file is written new; one that is there but unreadable is left alone.
        FContent.FWritable = !FHostPath.isEmpty() && !QFileInfo::exists(FHostPath);
    }
    FBytes = bytes;
    FOpened = opened;
    FLoaded = true;
    return FContent;
}

void TIniFile::Refuse(const QString &why) const
{
    throw EIniFileException(QStringLiteral("Unable to write to %1: %2").arg(FFileName, why));
}

void TIniFile::Save(TIniSnapshot next)
{
    if (!next.FWritable)
        Refuse(next.FProblem);
    const QByteArray bytes = EncodeText(next.Text(), next.FBOM, TTextEncoding::ANSI);
    TSaveFile f(FHostPath);
    if (FHostPath.isEmpty() || !f.Open() || !f.Write(bytes) || !f.Commit(TDurability::Durable))
        throw EIniFileException(QString("Unable to write to %1").arg(FFileName));
    next.FProblem.clear();
    FContent = std::move(next);
    FBytes = bytes;
    FOpened = true;
    FLoaded = true;
}

// Names and values are written as they come; what would not read back as written is refused.
void TIniFile::CheckWrite(const QString &section, const QString &key, const QString &value) const
{
    const QString s = TrimText(section), k = TrimText(key);
    if (const QString b = breakIn(s); !b.isEmpty())
        Refuse("the section name holds " + b);
    if (s.contains(']'))
        Refuse(QStringLiteral("the section name \"%1\" holds \"]\"").arg(s));
    if (const QString b = breakIn(k); !b.isEmpty())
        Refuse("the key name holds " + b);
    if (k.isEmpty())
        Refuse(QStringLiteral("the key name is empty"));
    if (k.startsWith('[') || k.startsWith(';'))
        Refuse(QStringLiteral("the key name \"%1\" starts with \"%2\"").arg(k, k.left(1)));
    if (k.contains('='))
        Refuse(QStringLiteral("the key name \"%1\" holds \"=\"").arg(k));
    if (const QString b = breakIn(value); !b.isEmpty())
        Refuse(QStringLiteral("the value of \"%1\" holds %2").arg(k, b));
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return Load().ReadString(section, key, def);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    return Load().ReadInteger(section, key, def);
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return Load().ReadBool(section, key, def);
}

QStringList TIniFile::ReadSections() const
{
    return Load().ReadSections();
}

QStringList TIniFile::ReadSectionHeaders() const
{
    return Load().ReadSectionHeaders();
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    return Load().ReadSection(section);
}

bool TIniFile::SectionExists(const QString &section) const
{
    return Load().SectionExists(section);
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return Load().ValueExists(section, key);
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    CheckWrite(section, key, value);
    TIniSnapshot next = Load();
    // Windows would write "?" for such a character; a path so changed points elsewhere.
    if (next.FBOM == TByteOrderMark::None)
        if (const QString c = outsideCodePage(section + key + value); !c.isEmpty())
            Refuse(QStringLiteral("\"%1\" has no place in the file's code page (Windows-1252)")
                       .arg(c));
    if (next.SetValue(section, key, value))
        Save(std::move(next));
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::EraseSection(const QString &section)
{
    TIniSnapshot next = Load();
    if (next.EraseSection(section))
        Save(std::move(next));
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    TIniSnapshot next = Load();
    if (next.DeleteKey(section, key))
        Save(std::move(next));
}

} // namespace zvo
