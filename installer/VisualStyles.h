#pragma once
// The registered visual styles: our own "Diamond", "Slate Classico" and "Windows10" (a palette
// and a style sheet over Qt's Fusion) and the platform's plain "Windows". Applying one sets
// the application's style, palette and style sheet, which restyles every window at once.
#include <QString>
#include <QStringList>

namespace zvo {

class TVisualStyles {
public:
    static const QString PlatformStyleName; // "Windows"

    // The names of all registered styles, sorted alphabetically.
    static QStringList StyleNames();
    static bool IsRegistered(const QString &name);
    // Applies the named style (names compare without regard to case); false, and nothing
    // changed, for a name that is not registered.
    static bool TrySetStyle(const QString &name);
    // The style applied last, empty before the first.
    static QString ActiveStyleName();
    // The style sheet of one of our styles, empty for the platform's or an unknown name.
    static QString StyleSheetOf(const QString &name);
};

} // namespace zvo
