/*
 * Builds the folder field: a line edit whose trailing action is the browse button, with a caption
 * label that has the field as its buddy. Triggering the action only re-emits ButtonClick.
 */
#include "DirectoryEdit.h"

#include "ImagesIcons.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>

namespace zvo {

QString HintText(const QString &text)
{
    QString hint = text;
    // Example: "a\rb" becomes "a\nb"; every other character is kept.
    return hint.replace('\r', '\n');
}

TDirectoryEdit::TDirectoryEdit(const QString &Name, const QString &LabelCaption, QWidget *parent)
    : QLineEdit(parent), FLabel(new QLabel(LabelCaption, parent)), FButton(new QAction(this))
{
    setObjectName(Name);
    FLabel->setObjectName(Name + QStringLiteral("Label1"));
    FLabel->setBuddy(this);
    FButton->setObjectName(Name + QStringLiteral("Button"));
    // Without the shared image module, the button has no icon.
    if (dmImagesIcons)
        FButton->setIcon(QIcon(dmImagesIcons->imgVList().Pixmap(QStringLiteral("Open Folder_48px"))));
    FButton->setToolTip(QStringLiteral("Choose a folder"));
    addAction(FButton, QLineEdit::TrailingPosition);
    connect(FButton, &QAction::triggered, this, &TDirectoryEdit::ButtonClick);
    // This runs after addAction because SetFolderName finds the visible button through the
    // action's associated objects, and that button only exists once the action is added.
    if (!LabelCaption.isEmpty())
        SetFolderName(LabelCaption);
}

void TDirectoryEdit::SetFolderName(const QString &name)
{
    setAccessibleName(name);
    // The button is the one the line edit made for the action; it shows only the icon.
    for (QObject *shown : FButton->associatedObjects())
        if (auto *button = qobject_cast<QAbstractButton *>(shown))
            button->setAccessibleName(QStringLiteral("Browse for the ") + name);
}

} // namespace zvo
