#pragma once
// How the installer's settings file holds a folder text: as it is where the file's code page
// can hold it, else UTF-7 coded behind "UTF7-coded:".
#include <QString>

namespace zvo {

extern const QString Utf7Prefix; // "UTF7-coded:"

QString EncodeSettingsText(const QString &Text);
// False when the stored form cannot be read; Text is then left alone.
bool DecodeSettingsText(const QString &Stored, QString &Text);

} // namespace zvo
