// Pictures of the installer window during and after a run, for people to look at: the real
// window against the demo server (tools/run.sh --server-only), clicked through to Install,
// grabbed a few seconds into the run and again when it has ended. Boxes are answered here:
// Yes to the Install question and to Stop's question, No to the offer of the log, OK to the
// rest. With a stop time the Stop button is clicked then.
//
// usage: shoot_run INSTALLER_DIR DRIVE_C OUT_PREFIX SHOOT_AFTER_MS [STOP_AFTER_MS]
#include "Drives.h"
#include "FamilyFormats.h"
#include "Dialogs.h"
#include "ImagesIcons.h"
#include "InstallerWindow.h"
#include "WizardPage.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

class TAnswers : public zvo::TDialogResponder {
public:
    zvo::TModalResult AnswerMessage(const zvo::TMessageRequest &request) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.Text.left(120)));
        using zvo::TMsgDlgBtn;
        if (request.Buttons.contains(TMsgDlgBtn::mbYes))
            return request.Text.contains(QStringLiteral("log"), Qt::CaseInsensitive)
                       ? zvo::ModalResultOf(TMsgDlgBtn::mbNo)
                       : zvo::ModalResultOf(TMsgDlgBtn::mbYes);
        return zvo::ModalResultOf(request.Buttons.contains(TMsgDlgBtn::mbOK)
                                      ? TMsgDlgBtn::mbOK
                                      : request.DefaultButton);
    }
    std::optional<QString> AnswerFolder(const zvo::TFolderRequest &) override
    {
        return std::nullopt;
    }
    void AnswerText(const zvo::TTextRequest &) override {}
};

void Shoot(QWidget &window, const QString &file)
{
    window.grab().save(file);
    std::fprintf(stderr, "saved %s\n", qPrintable(file));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fputs("usage: shoot_run INSTALLER_DIR DRIVE_C OUT_PREFIX SHOOT_AFTER_MS "
                   "[STOP_AFTER_MS]\n",
                   stderr);
        return 2;
    }
    zvo::InitFamilyFormats();
    QApplication app(argc, argv);
    const QString installerDir = QString::fromLocal8Bit(argv[1]);
    const QString driveC = QString::fromLocal8Bit(argv[2]);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int shootMs = QString::fromLatin1(argv[4]).toInt();
    const int stopMs = argc > 5 ? QString::fromLatin1(argv[5]).toInt() : -1;

    // The demo's drives, and its shell folders from the same file.
    zvo::TDriveTable &drives = zvo::TDriveTable::Instance();
    drives.Clear();
    drives.SetDrive('C', driveC);
    drives.SetDrive('Z', QStringLiteral("/"));
    drives.SetSourceFile(installerDir + QStringLiteral("/ZVODrives.ini"));
    TAnswers answers;
    zvo::TDialogs::SetResponder(&answers);
    zvo::TdmImagesIcons images;
    zvo::TfrmZVOV12Installer window(drives.ToWindows(installerDir));
    if (!window.StartUp())
        return 1;
    window.show();
    auto *next = window.findChild<QPushButton *>(QStringLiteral("btnNext"));
    while (window.CurrentPage() != zvo::TWizardPage::Confirm) {
        const zvo::TWizardPage before = window.CurrentPage();
        next->click();
        if (window.CurrentPage() == before) {
            std::fputs("the wizard did not move on; check the demo settings\n", stderr);
            return 1;
        }
    }
    QTimer::singleShot(shootMs, &window, [&] { Shoot(window, prefix + QStringLiteral("-during.png")); });
    if (stopMs >= 0)
        QTimer::singleShot(stopMs, &window, [&] {
            window.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        });
    QTimer::singleShot(0, &window, [&] {
        next->click(); // Install; returns when the run has ended
        QApplication::processEvents();
        Shoot(window, prefix + QStringLiteral("-end.png"));
        window.hide();
        QApplication::quit();
    });
    return app.exec();
}
