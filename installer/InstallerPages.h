#pragma once
// What the installer window's pages and frame share: the link targets, the hint of the root
// folders, and the makers of the controls every page has (check boxes, wrapped texts, folder
// fields, images), of the header band and of the status panel.
#include <QString>

class QCheckBox;
class QLabel;
class QWidget;

namespace zvo {

class TDirectoryEdit;

namespace InstallerPages {

// The two link targets of the last page.
extern const QString SupportUrl;
extern const QString VideoChannelUrl;
// The hint of the v12 root and the backup folder.
extern const QString RootDirHint;

// A check box with its name and hint ("\r" a line break; none when empty), for every page.
QCheckBox *CheckBox(const QString &caption, const QString &name, const QString &hint, QWidget *parent);
// A text that wraps, top left; "\r" a line break.
QLabel *WrappedLabel(const QString &text, const QString &name, QWidget *parent);
// A folder field with its attached label and hint.
TDirectoryEdit *Field(const QString &name, const QString &label, const QString &hint, QWidget *parent);
// A 32 by 32 image of the shared collection; empty without it.
QLabel *LinkImage(const QString &image, const QString &name, QWidget *parent);

// The frame around the pages: the header band above them and the status panel at the bottom.
QWidget *BuildHeaderBand(QWidget *parent);
QLabel *BuildStatusPanel(QWidget *parent);

} // namespace InstallerPages
} // namespace zvo
