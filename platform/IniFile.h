#pragma once
// INI profile files with the semantics of the Windows profile API: section and key names
// without regard to case, values trimmed with one pair of enclosing quotes dropped, at most
// 2047 characters read, a write that changes only its own line, text in the ANSI code page.
// A file that starts with a byte-order mark (UTF-16 or UTF-8) is read in that encoding and
// written back in it, mark first.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include "Error.h"
#include "TextFile.h"

namespace zvo {

class EIniFileException : public EZVOError {
public:
    using EZVOError::EZVOError;
};

// One state of a profile file, parsed, with an index from section and key names to their
// lines: a read costs the same however long the file is. TIniFile hands these out for many
// reads against one state of a file (the install list reads thousands of values).
class TIniSnapshot {
public:
    static constexpr int MaxValueLength = 2047;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // An integer (decimal, or hexadecimal with "0x" or "$"); anything else gives the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    // Section names in file order, each once (the first spelling).
    QStringList ReadSections() const;
    // Every section header in file order as spelled there, repeated names included.
    QStringList ReadSectionHeaders() const;
    // Key names of the section in file order, each once.
    QStringList ReadSection(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // Empty when the file was read as text. Otherwise why not: the system's reason when it
    // could not be opened (a missing file too), or "The file is not a text file" (a NUL
    // character, or bytes that do not decode in its encoding).
    const QString &Problem() const { return FProblem; }
    TByteOrderMark ByteOrderMark() const { return FBOM; }

private:
    friend class TIniFile;

    struct Line {
        QString text;
        QString section; // for a header line: the section's name
        QString key;     // for a key line: the key
        bool isHeader = false;
        bool isKey = false;
    };
    struct Section {
        int header = -1;          // the first header of the name; a later one is never read
        QHash<QString, int> keys; // folded key name -> its first line in the section
    };

    static TIniSnapshot Parse(const TDecodedText &decoded);
    static Line ParseLine(const QString &text);
    static QString Fold(const QString &name);
    void Reindex();
    const Section *FindSection(const QString &section) const;
    int FindKey(const QString &section, const QString &key) const;
    int SectionEnd(int header) const;

    // The edits of TIniFile's writes; false when the file already is as asked.
    bool SetValue(const QString &section, const QString &key, const QString &value);
    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &key);
    QString Text() const; // every line followed by CR LF

    QList<Line> FLines;
    QHash<QString, Section> FSections; // folded section name -> section
    TByteOrderMark FBOM = TByteOrderMark::None;
    QString FProblem;
    bool FWritable = true; // missing, or read as text: a write loses nothing
};

class TIniFile {
public:
    static constexpr int MaxValueLength = TIniSnapshot::MaxValueLength;

    explicit TIniFile(const QString &winPath);
    static TIniFile FromHostPath(const QString &hostPath);

    const QString &FileName() const { return FFileName; }

    // Every read sees what the file holds at that moment, whoever wrote it.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    QStringList ReadSections() const;
    QStringList ReadSectionHeaders() const;
    QStringList ReadSection(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // The file as it is now, for many reads against that one state.
    TIniSnapshot Snapshot() const { return Load(); }

    // Writes raise EIniFileException and write nothing when the file cannot be written (its
    // folder does not exist: the file is created, its folder is not), when it exists but
    // cannot be read or is not text, or when the line would not read back as written: a
    // section name with "]", a key that is empty, starts with "[" or ";" or holds "=", or
    // any of the three with a line break or NUL. A write that changes nothing leaves the
    // file untouched.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

private:
    TIniFile(const QString &fileName, const QString &hostPath);

    const TIniSnapshot &Load() const;
    void Save(TIniSnapshot next);
    [[noreturn]] void Refuse(const QString &why) const;
    void CheckWrite(const QString &section, const QString &key, const QString &value) const;

    QString FFileName;
    QString FHostPath;
    // The bytes last read or written, and what they hold: read again and compared, the file
    // is parsed again only when its content changed.
    mutable QByteArray FBytes;
    mutable bool FOpened = false;
    mutable bool FLoaded = false;
    mutable TIniSnapshot FContent;
};

} // namespace zvo
