#include "SchemistWindow.h"

#include "CreationRun.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "FormatSettings.h"
#include "Messages.h"
#include "ProgramInfo.h"
#include "RootDirs.h"
#include "WinPath.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace zvo {

namespace {

// The window as drawn for Segoe UI at 13 pixels. In a wider font the controls move apart and
// grow, and the window with them, never below these.
constexpr int ClientWidth = 330, ClientHeight = 118;
constexpr int LabelLeft = 9, LabelGap = 6;
constexpr int FieldLeft = 88, FieldTop = 22, FieldWidth = 210, RowHeight = 25;
constexpr int BrowseGap = 1, BrowseWidth = 21, RightMargin = 10;
constexpr int ActionGap = 10, ActionWidth = 75, StatusGap = 15, StatusHeight = 21;

// Marks a run under way, with the Action button disabled, for as long as it lives.
class TRunUnderWay {
public:
    TRunUnderWay(bool &processing, QWidget *button)
        : FProcessing(processing), FButton(button),
          FHadFocus(button->window()->focusWidget() == button)
    {
        FProcessing = true;
        FButton->setEnabled(false);
    }
    ~TRunUnderWay()
    {
        FButton->setEnabled(true);
        FProcessing = false;
        // Disabling the button passed the focus on to the path field with all its text
        // selected; the user pressed Action, so the focus goes back there.
        if (FHadFocus)
            FButton->setFocus(Qt::OtherFocusReason);
    }
    TRunUnderWay(const TRunUnderWay &) = delete;
    TRunUnderWay &operator=(const TRunUnderWay &) = delete;

private:
    bool &FProcessing;
    QWidget *FButton;
    bool FHadFocus;
};

// The font a desktop draws the window's title in: the one the platform names, else the
// window's own in bold, as most Linux desktops draw titles.
QFont titleFont(const QWidget &window)
{
    const QFont named = QApplication::font("QMdiSubWindowTitleBar");
    if (named != QApplication::font())
        return named;
    QFont bold = window.font();
    bold.setBold(true);
    return bold;
}

} // namespace

TfrmSchemist::TfrmSchemist(TdmSQLiteDB &dmSQLiteDB, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      dmSQLiteDB(dmSQLiteDB)
{
    setObjectName("frmSchemist");
    setWindowTitle("Create / Import Data");
    QFont font("Segoe UI");
    font.setPixelSize(13);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    CreateControls();
    FormCreate();
    LayoutControls();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSchemist::CreateControls()
{
    flxV12DBPath = new QLineEdit(this);
    flxV12DBPath->setObjectName("flxV12DBPath");

    flxV12DBPathLabel1 = new QLabel("V12 DB Path", this);
    flxV12DBPathLabel1->setObjectName("flxV12DBPathLabel1");
    flxV12DBPathLabel1->setBuddy(flxV12DBPath);

    abtnDBPath = new QToolButton(this);
    abtnDBPath->setObjectName("abtnDBPath");
    abtnDBPath->setText("...");
    connect(abtnDBPath, &QToolButton::clicked, this, [this] { abtnDBPathClick(); });

    btnAction = new QPushButton("Action", this);
    btnAction->setObjectName("btnAction");
    connect(btnAction, &QPushButton::clicked, this, [this] { btnActionClick(); });

    sbarMain = new QStatusBar(this);
    sbarMain->setObjectName("sbarMain");
    sbarMain->setSizeGripEnabled(false);

    setTabOrder(flxV12DBPath, abtnDBPath);
    setTabOrder(abtnDBPath, btnAction);
}

// Places the controls from the window's font, so that no text is cut and no control covers
// another whatever font the desktop has; the window is as large as they and the title need.
void TfrmSchemist::LayoutControls()
{
    const QFontMetrics fm(font());
    const QString title = windowTitle();
    const int labelWidth = fm.horizontalAdvance(flxV12DBPathLabel1->text());
    const int fieldLeft = std::max(FieldLeft, LabelLeft + labelWidth + LabelGap);
    const int rowHeight = std::max(RowHeight, flxV12DBPath->sizeHint().height());
    const int browseWidth = std::max(BrowseWidth, fm.horizontalAdvance(abtnDBPath->text()) + 8);
    const int actionWidth =
        std::max(ActionWidth, fm.horizontalAdvance(btnAction->text()) + 2 * fm.height());
    const int actionHeight = std::max(RowHeight, btnAction->sizeHint().height());
    const int statusHeight = std::max(StatusHeight, sbarMain->sizeHint().height());
    // Beside the title a desktop draws the window's icon and its close box.
    const int titleWidth = QFontMetrics(titleFont(*this)).horizontalAdvance(title)
                           + 3 * style()->pixelMetric(QStyle::PM_TitleBarHeight);

    const int width = std::max({ClientWidth, titleWidth,
                                fieldLeft + FieldWidth + BrowseGap + browseWidth + RightMargin});
    const int actionTop = FieldTop + rowHeight + ActionGap;
    const int height =
        std::max(ClientHeight, actionTop + actionHeight + StatusGap + statusHeight);
    const int fieldWidth = width - fieldLeft - BrowseGap - browseWidth - RightMargin;

    setFixedSize(width, height);
    flxV12DBPath->setGeometry(fieldLeft, FieldTop, fieldWidth, rowHeight);
    flxV12DBPathLabel1->setGeometry(LabelLeft, FieldTop, labelWidth, rowHeight);
    abtnDBPath->setGeometry(fieldLeft + fieldWidth + BrowseGap, FieldTop, browseWidth,
                            rowHeight);
    btnAction->setGeometry((width - actionWidth + 1) / 2, actionTop, actionWidth, actionHeight);
    sbarMain->setGeometry(0, height - statusHeight, width, statusHeight);
}

// A new font or title may need more room; the controls exist once CreateControls has run.
void TfrmSchemist::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    const bool resized =
        event->type() == QEvent::FontChange || event->type() == QEvent::WindowTitleChange;
    if (resized && sbarMain)
        LayoutControls();
}

void TfrmSchemist::FormCreate()
{
    // The process-wide formats are the family's fixed English ones, so months read
    // "Jan" to "Dec" whatever the user's regional settings.
    setWindowTitle("ZVO Create DBs   v" + ProgramVersionText() + "  "
                   + FormatDateTime("yyyy mmm dd  hh:nn", ProgramFileTime()));
}

void TfrmSchemist::abtnDBPathClick()
{
    if (TrimText(FDBPath).isEmpty())
        FDBPath = ZVODatabaseDir;
    if (!DirectoryExists(FDBPath))
        FDBPath.clear();
    TFolderRequest request;
    request.Caption = "Path to Databases (*.sbd)";
    request.AllowNewFolder = false;
    request.InitialFolder = FDBPath;
    request.ShowFiles = true;
    const std::optional<QString> folder = TDialogs::BrowseForFolder(request);
    if (!folder)
        return;
    flxV12DBPath->setText(IncludeTrailingBackslash(*folder));
    FDBPath = TrimText(flxV12DBPath->text());
}

void TfrmSchemist::btnActionClick()
{
    const QString path = TrimText(flxV12DBPath->text());
    if (path.isEmpty()) {
        ShowPlainMessage("No path specified");
        return;
    }
    FDBPath = IncludeTrailingBackslash(path);
    if (!DirectoryExists(FDBPath)) {
        ShowPlainMessage("Invalid directory");
        return;
    }
    try {
        DoCreateDBsAndTables();
    } catch (const std::exception &e) { // nothing may leave a Qt event handler
        ShowExceptionDlg(e);
    }
}

void TfrmSchemist::DoCreateDBsAndTables()
{
    // The run lets the window process messages at each status change: a second click
    // must not start a second run inside the first.
    const TRunUnderWay underWay(FProcessing, btnAction);
    TCreationRun(dmSQLiteDB, [this](const QString &text) { SetStatusText(text); })
        .Execute(FDBPath);
}

void TfrmSchemist::SetStatusText(const QString &text)
{
    sbarMain->showMessage(text);
    QCoreApplication::processEvents();
}

// Closing during a run would pull the session from under it.
void TfrmSchemist::closeEvent(QCloseEvent *event)
{
    if (FProcessing)
        event->ignore();
    else
        event->accept();
}

} // namespace zvo
