#include "SettingsText.h"

#include "CodePage.h"
#include "WinPath.h"

namespace zvo {

const QString Utf7Prefix = QStringLiteral("UTF7-coded:");

QString EncodeSettingsText(const QString &Text)
{
    const QString text = TrimText(Text);
    // A text that only looks coded is coded too, so that it reads back as itself.
    if (AnsiToString(StringToAnsi(text)) == text && !text.startsWith(Utf7Prefix))
        return text;
    return Utf7Prefix + QString::fromLatin1(StringToUtf7(text));
}

bool DecodeSettingsText(const QString &Stored, QString &Text)
{
    if (!Stored.startsWith(Utf7Prefix)) {
        Text = Stored;
        return true;
    }
    const QString coded = Stored.mid(Utf7Prefix.size());
    for (const QChar c : coded)
        if (c.unicode() > 0x7E || c.unicode() < 0x20) // UTF-7 is printable ASCII
            return false;
    // What does not decode comes back with replacement characters.
    const QString text = Utf7ToString(coded.toLatin1());
    if (text.contains(QChar::ReplacementCharacter))
        return false;
    Text = text;
    return true;
}

} // namespace zvo
