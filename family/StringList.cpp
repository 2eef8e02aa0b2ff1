/*
 * Reads and writes a TStringList as text in the encoding its Encoding names, with a CRLF after
 * every line. NewStringList makes lists in the family's encoding that are written without a BOM.
 */
#include "StringList.h"

#include "FamilyFormats.h"
#include "FileSystem.h"
#include "SaveFile.h"
#include "TextFile.h"

#include <QFile>

namespace zvo {

namespace {

TTextEncoding encodingOf(const QString &name)
{
    // Any name but ANSI, the empty one included, means UTF-8.
    return name == "ANSI" ? TTextEncoding::ANSI : TTextEncoding::UTF8;
}

} // namespace

bool TStringList::LoadFromFile(const QString &winPath)
{
    // Cleared first, so a file that cannot be opened leaves the list empty and returns false.
    clear();
    QFile f(HostPath(winPath));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A list takes what it can: bytes that do not decode become U+FFFD, a NUL is a character.
    append(TextLines(DecodeText(f.readAll(), encodingOf(Encoding)).Text));
    return true;
}

QString TStringList::Text() const
{
    QString text;
    // Every line, the last included, ends with CRLF; an empty list gives empty text.
    for (const QString &line : *this)
        text += line + "\r\n";
    return text;
}

bool TStringList::SaveToFile(const QString &winPath) const
{
    const TTextEncoding encoding = encodingOf(Encoding);
    // A BOM is written only for UTF-8, and only when WriteBOM asks for one.
    const bool bom = WriteBOM && encoding == TTextEncoding::UTF8;
    const QByteArray bytes = EncodeText(Text(), bom ? TByteOrderMark::UTF8 : TByteOrderMark::None,
                                        encoding);
    const QString host = HostPath(winPath);
    TSaveFile f(host);
    // False when the path maps to nothing, or when opening, writing or committing fails; each step
    // is skipped once an earlier one has failed.
    return !host.isEmpty() && f.Open() && f.Write(bytes) && f.Commit(TDurability::Durable);
}

std::unique_ptr<TStringList> NewStringList()
{
    auto list = std::make_unique<TStringList>();
    list->Encoding = FamilyEncoding;
    list->WriteBOM = false;
    return list;
}

} // namespace zvo
