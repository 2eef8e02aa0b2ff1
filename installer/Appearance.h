#pragma once
// How the installer looks and helps: the style list at the bottom of its window, the balloon
// hints of its controls and the two help dialogs. None of it changes what is installed.
#include "BalloonHints.h"

#include <QObject>
#include <QString>

class QComboBox;

namespace zvo {

class TAppearance : public QObject {
    Q_OBJECT
public:
    static const QString StartStyleName; // "Diamond"
    static const QString StyleListHint;

    // Installs the balloon hints for the whole program.
    explicit TAppearance(QObject *parent = nullptr);

    TBalloonHints &bhHints() { return *FbhHints; }

    // The style the program starts in. When it cannot be applied the error is shown and the
    // program goes on in the platform's look; returns whether it was applied.
    static bool ApplyStartStyle();
    // The style list as the window shows it: a drop-down list without typing, holding every
    // registered style sorted by name, the first one selected.
    static void FillStyleList(QComboBox &cmbxVclStyles);
    // A choice in the list (connect it to the list's `activated`, not to index changes: it
    // selects a position itself), and the call after the settings restore.
    static void cmbxVclStylesSelect(QComboBox &cmbxVclStyles);

    static void btnTmpDLInfoClick();
    static void btnCatalogsClick();

private:
    TBalloonHints *FbhHints;
};

} // namespace zvo
