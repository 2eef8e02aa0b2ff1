/*
 * Builds the confirmation page's read-only monospace memo and fills it from the run's log. A count
 * of lines already shown lets later calls add only the new lines. The page's validation is left to
 * the check given at construction.
 */
#include "ConfirmPage.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <utility>

namespace zvo {

TConfirmPage::TConfirmPage(std::function<bool()> checksBeforeRun, QWidget *parent)
    : TInstallerPage(TWizardPage::Confirm, QStringLiteral("tsConfirm"), parent),
      FChecksBeforeRun(std::move(checksBeforeRun))
{
    FmemConfirm = new QPlainTextEdit(this);
    FmemConfirm->setObjectName(QStringLiteral("memConfirm"));
    FmemConfirm->setReadOnly(true);
    FmemConfirm->setAccessibleName(QStringLiteral("Installation summary and log"));
    FmemConfirm->setLineWrapMode(QPlainTextEdit::NoWrap);
    FmemConfirm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FmemConfirm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(11);
    FmemConfirm->setFont(mono);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(FmemConfirm);
}

void TConfirmPage::ShowLog(const QStringList &lines)
{
    // The log only grows between clears: append what is new instead of refilling the memo.
    if (lines.size() < FShownLines || FShownLines == 0) {
        // A shorter list means the log was cleared. When nothing has been shown yet, the whole
        // list is also set at once.
        FmemConfirm->setPlainText(lines.join('\n'));
    } else {
        for (int i = FShownLines; i < lines.size(); ++i)
            FmemConfirm->appendPlainText(lines.at(i));
    }
    FShownLines = lines.size();
}

void TConfirmPage::MoveToStart()
{
    FmemConfirm->moveCursor(QTextCursor::Start);
}

bool TConfirmPage::Validate()
{
    // With no check supplied, the page always lets the wizard go on.
    return !FChecksBeforeRun || FChecksBeforeRun();
}

} // namespace zvo
