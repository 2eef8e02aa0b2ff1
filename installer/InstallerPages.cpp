/*
 * Defines the shared link targets and root-folder hint. Also defines small makers that give each
 * control its object name and parent, with "\r" in texts and tooltips turned into line breaks.
 */
#include "InstallerPages.h"

#include "DirectoryEdit.h"
#include "ImageList.h"
#include "ImagesIcons.h"

#include <QCheckBox>
#include <QLabel>

namespace zvo::InstallerPages {

const QString SupportUrl = QStringLiteral("https://support.zvofamily.example/forum/");
const QString VideoChannelUrl = QStringLiteral("https://video.zvofamily.example/zvosoftware");
const QString RootDirHint = QStringLiteral(
    "Must NOT be the v10 directory or a subdirectory the v10 directory tree.");

QCheckBox *CheckBox(const QString &caption, const QString &name, const QString &hint, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    // An empty hint leaves the box with no tooltip.
    if (!hint.isEmpty())
        box->setToolTip(HintText(hint));
    return box;
}

QLabel *WrappedLabel(const QString &text, const QString &name, QWidget *parent)
{
    // Wrapping is on, and the text sits at the top left however tall the label becomes.
    auto *label = new QLabel(HintText(text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

TDirectoryEdit *Field(const QString &name, const QString &label, const QString &hint, QWidget *parent)
{
    auto *field = new TDirectoryEdit(name, label, parent);
    // The tooltip is set even when the hint is empty.
    field->setToolTip(HintText(hint));
    return field;
}

QLabel *LinkImage(const QString &image, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    if (dmImagesIcons)
        label->setPixmap(QPixmap::fromImage(dmImagesIcons->imgColl().Image(image).scaled(32, 32)));
    // The size is fixed even when no image is loaded, so rows of links line up either way.
    label->setFixedSize(32, 32);
    return label;
}

} // namespace zvo::InstallerPages
