#include "QtDialogs.h"

#include "FileSystem.h"
#include "MemoDialog.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zvo {

namespace {

QMessageBox::Icon iconOf(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

QString titleOf(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::mtWarning: return "Warning";
    case TMsgDlgType::mtError: return "Error";
    case TMsgDlgType::mtInformation: return "Information";
    case TMsgDlgType::mtConfirmation: return "Confirm";
    case TMsgDlgType::mtCustom: break;
    }
    return QCoreApplication::applicationName();
}

QMessageBox::ButtonRole roleOf(TMsgDlgBtn b)
{
    switch (b) {
    case TMsgDlgBtn::mbYes: case TMsgDlgBtn::mbYesToAll: case TMsgDlgBtn::mbAll:
        return QMessageBox::YesRole;
    case TMsgDlgBtn::mbNo: case TMsgDlgBtn::mbNoToAll:
        return QMessageBox::NoRole;
    case TMsgDlgBtn::mbCancel: case TMsgDlgBtn::mbClose: case TMsgDlgBtn::mbAbort:
        return QMessageBox::RejectRole;
    case TMsgDlgBtn::mbHelp:
        return QMessageBox::HelpRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

// Qt wraps a long path only where the line-breaking rules allow, which is after a drive's
// colon: "C:" ends one line and the rest of the path starts the next. A zero-width space after
// each separator lets the path wrap between its folders instead.
QString wrappableAtSeparators(QString text)
{
    return text.replace('\\', QStringLiteral("\\\u200B"));
}

// The text as given, without the spaces that let it wrap.
QString unwrapped(QString shown)
{
    return shown.remove(QChar(0x200B));
}

// A message box that shows its text wrappable at path separators; Ctrl+C copies the text as
// given, laid out as Windows message boxes copy theirs, and a screen reader reads it as given.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(Icon icon, const QString &title, const QString &text)
        : QMessageBox(icon, title, wrappableAtSeparators(text)), FText(text)
    {
        for (QLabel *label : findChildren<QLabel *>())
            if (label->text() == QMessageBox::text())
                label->setAccessibleName(text);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Copy))
            QApplication::clipboard()->setText(CopyText());
        else
            QMessageBox::keyPressEvent(event);
    }

private:
    QString CopyText() const
    {
        const QString rule = "---------------------------\n";
        QStringList captions;
        for (const QAbstractButton *b : buttons())
            captions << b->text();
        return rule + windowTitle() + '\n' + rule + FText + '\n' + rule
               + captions.join("   ") + '\n' + rule;
    }

    QString FText;
};

// A message box as Qt's own interface reports it, but with its text as given: Qt's reads the
// text shown, spaces for the wrapping included.
class TAccessibleMessageBox : public QAccessibleWidget {
public:
    explicit TAccessibleMessageBox(QMessageBox *box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        const QString given = unwrapped(static_cast<const QMessageBox *>(widget())->text());
        switch (t) {
        case QAccessible::Name:
            return own.isEmpty() ? given : own; // the title, or the text without one
        case QAccessible::Value:
            return given;
        default:
            return own;
        }
    }
};

QAccessibleInterface *AccessibleMessageBox(const QString &className, QObject *object)
{
    if (className == QLatin1String(QMessageBox::staticMetaObject.className()))
        if (auto *box = qobject_cast<QMessageBox *>(object))
            return new TAccessibleMessageBox(box);
    return nullptr;
}

TModalResult showQt(const TMessageRequest &r)
{
    // Before any box is made: the first interface made for a box is the one kept.
    static const bool installed = (QAccessible::installFactory(AccessibleMessageBox), true);
    Q_UNUSED(installed);
    TMessageBox box(iconOf(r.Kind), titleOf(r.Kind), r.Text);
    QList<QPushButton *> buttons;
    for (int i = 0; i < r.Buttons.size(); ++i) {
        QPushButton *b = box.addButton(r.Captions.value(i, DefaultCaption(r.Buttons.at(i))),
                                       roleOf(r.Buttons.at(i)));
        buttons << b;
        if (r.Buttons.at(i) == r.DefaultButton)
            box.setDefaultButton(b);
    }
    box.exec();
    const int pressed = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    if (pressed < 0) // closed with Escape or the title bar: Cancel as the box would
        return mrCancel;
    return ModalResultOf(r.Buttons.at(pressed));
}

} // namespace

TModalResult TQtDialogs::AnswerMessage(const TMessageRequest &request)
{
    return showQt(request);
}

std::optional<QString> TQtDialogs::AnswerFolder(const TFolderRequest &request)
{
    QFileDialog dialog(nullptr, request.Caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, !request.ShowFiles);
    // Qt's own dialog, so the folder lists keep to what is asked (files shown, no new folder).
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!request.InitialFolder.isEmpty())
        dialog.setDirectory(HostPath(request.InitialFolder));
    if (!request.AllowNewFolder)
        for (QWidget *w : dialog.findChildren<QWidget *>("newFolderButton"))
            w->hide();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return WindowsPath(dialog.selectedFiles().first());
}

void TQtDialogs::AnswerText(const TTextRequest &request)
{
    TMemoDialog viewer(QApplication::activeWindow(), request.ObjectName, request.Caption);
    QFont font(request.FontFamily);
    font.setStyleHint(QFont::Monospace);
    if (request.FontPointSize > 0)
        font.setPointSize(request.FontPointSize);
    else
        font.setPixelSize(request.FontPixelSize);
    viewer.Memo()->setFont(font);
    viewer.resize(request.Size);
    viewer.SetText(request.Text);
    viewer.Execute();
}

void UseQtDialogs()
{
    static TQtDialogs dialogs;
    TDialogs::SetPresenter(&dialogs);
}

} // namespace zvo
