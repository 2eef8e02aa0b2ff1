#include "Shortcuts.h"

namespace zvo {

QString CreateShortcut(const QString &, TShortcutLocation, const QString &, const QString &,
                       const QString &, const QString &)
{
    return QString();
}

} // namespace zvo
