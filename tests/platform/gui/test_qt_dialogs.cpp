// The Qt message boxes behind the dialog service.
#include "QtDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace zvo;

namespace {

// Runs `look` on the message box once it is on screen, then presses its first button.
TModalResult ShowAndLook(const TMessageRequest &request,
                         const std::function<void(QMessageBox *)> &look)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        look(box);
        box->buttons().first()->click();
    });
    poll.start();
    return TQtDialogs().AnswerMessage(request);
}

// The lines the label's text is broken into at its width, as the label lays it out.
QStringList ShownLines(const QLabel *label)
{
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    doc.setPlainText(label->text());
    doc.setTextWidth(label->contentsRect().width());
    doc.size(); // lays the text out
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines << block.text().mid(layout->lineAt(i).textStart(),
                                      layout->lineAt(i).textLength());
    }
    return lines;
}

QString Visible(QString text)
{
    return text.remove(QChar(0x200B)).trimmed();
}

} // namespace

// A long path wraps at its separators, never between the drive and the rest; what the box
// reports and what Ctrl+C copies is the text as given.
TEST(QtDialogs, LongPathsWrapAtTheirSeparators)
{
    const QString path = "C:\\Users\\observer\\Documents\\ZVOV12\\Databases\\CreateDBTables\\"
                         "CreatedoublestarsTables.sql";
    TMessageRequest request;
    request.Text = "Error running " + path + "\nThe process will stop";
    request.Kind = TMsgDlgType::mtCustom;
    request.Buttons = {TMsgDlgBtn::mbOK};

    QStringList lines;
    QString copied;
    const TModalResult result = ShowAndLook(request, [&](QMessageBox *box) {
        const auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        ASSERT_TRUE(label);
        lines = ShownLines(label);
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(box, &copy);
        copied = QApplication::clipboard()->text();
    });

    EXPECT_EQ(result, mrOk);
    ASSERT_GE(lines.size(), 3) << lines.join(" | ").toStdString(); // the path did wrap
    for (const QString &line : lines.mid(0, lines.size() - 1)) {
        SCOPED_TRACE(line.toStdString());
        const QString shown = Visible(line);
        EXPECT_TRUE(shown.endsWith('\\') || shown.endsWith("running") || shown.endsWith(".sql"));
    }
    EXPECT_TRUE(copied.contains(request.Text)) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QChar(0x200B)));
}

// The spaces that let a path wrap are for the eye only: a screen reader spelled each one out.
// Nothing the box or its parts report carries them, while the text shown does.
TEST(QtDialogs, AScreenReaderGetsTheTextWithoutItsWrapPoints)
{
    TMessageRequest request;
    request.Text = "Unable to create directory C:\\ZVOV12\\Databases\\";
    request.Kind = TMsgDlgType::mtError;
    request.Buttons = {TMsgDlgBtn::mbOK};

    QString shown;
    QStringList names;
    QStringList carrying;
    ShowAndLook(request, [&](QMessageBox *box) {
        shown = box->text();
        const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *iface) {
            for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description,
                                                 QAccessible::Value, QAccessible::Help}) {
                if (iface->text(kind).contains(QChar(0x200B)))
                    carrying << QStringLiteral("role %1, text %2: %3")
                                    .arg(int(iface->role()))
                                    .arg(int(kind))
                                    .arg(iface->text(kind));
            }
            names << iface->text(QAccessible::Name);
            for (int i = 0; i < iface->childCount(); ++i)
                walk(iface->child(i));
        };
        QAccessibleInterface *boxInterface = QAccessible::queryAccessibleInterface(box);
        ASSERT_TRUE(boxInterface);
        EXPECT_EQ(boxInterface->text(QAccessible::Name), "Error");
        EXPECT_EQ(boxInterface->text(QAccessible::Value), request.Text);
        walk(boxInterface);
    });

    EXPECT_TRUE(shown.contains(QChar(0x200B))) << shown.toStdString();
    EXPECT_TRUE(carrying.isEmpty()) << carrying.join('\n').toStdString();
    EXPECT_TRUE(names.contains(request.Text)) << names.join(" | ").toStdString(); // the label
}
