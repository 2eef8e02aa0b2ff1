/*
 * A QDialog holding one read-only QPlainTextEdit in a vertical layout above a Close button. The
 * memo is created in the initializer list, so every method can use it from the start. Execute runs
 * the dialog modally.
 */
#include "MemoDialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zvo {

TMemoDialog::TMemoDialog(QWidget *parent, const QString &objectName, const QString &caption)
    : QDialog(parent), FMemo(new QPlainTextEdit(this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    // 600 by 600 pixels is only the starting size; the size grip lets the user change it.
    resize(600, 600);
    FMemo->setObjectName(QStringLiteral("memText"));
    FMemo->setReadOnly(true);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Lucida Console"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    FMemo->setFont(font);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so pressing it ends exec() just as Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FMemo);
    layout->addWidget(buttons);
}

void TMemoDialog::Clear()
{
    FMemo->clear();
}

void TMemoDialog::SetText(const QString &text)
{
    FMemo->setPlainText(text);
}

QString TMemoDialog::Text() const
{
    return FMemo->toPlainText();
}

void TMemoDialog::Execute()
{
    exec();
}

} // namespace zvo
