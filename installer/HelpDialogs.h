#pragma once
// The installer's two read-only help texts, shown modally through the dialog service: one on
// the temporary download folder, one on the V10 disk image and the star catalogs.
#include "Dialogs.h"

#include <QStringList>

namespace zvo {

class THelpDialogs {
public:
    // The texts line by line; an empty item is an empty line.
    static QStringList TempDLDirLines();
    static QStringList CatalogsLines();

    // The requests the two dialogs are shown with: name, caption, text, size and font.
    static TTextRequest mdlgTempDLDir();
    static TTextRequest mdlgCatalogs();

    // Show them modally; each returns when the user closes its dialog.
    static void btnTmpDLInfoClick();
    static void btnCatalogsClick();
};

} // namespace zvo
