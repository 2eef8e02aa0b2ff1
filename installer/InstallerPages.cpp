// The pages of the wizard that hold texts and folders: welcome, backup, delivery, the
// confirmation memo and the last page.
#include "InstallerPages.h"

#include "Appearance.h"
#include "DirectoryEdit.h"
#include "ImageList.h"
#include "ImagesIcons.h"
#include "InstallerWindow.h"
#include "ShellOpen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvo::InstallerPages {

const QString SupportUrl = QStringLiteral("https://support.zvofamily.example/forum/");
const QString VideoChannelUrl = QStringLiteral("https://video.zvofamily.example/zvosoftware");

namespace {

const QString kV12Hint = QStringLiteral(
    "Must NOT be the v10 directory or a subdirectory the v10 directory tree.");

QWidget *NewPage(TfrmZVOV12Installer &w, const QString &name)
{
    auto *page = new QWidget(&w);
    page->setObjectName(name);
    return page;
}

QLabel *WrappedLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(HintText(text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

TDirectoryEdit *Field(const QString &name, const QString &label, const QString &hint, QWidget *parent)
{
    auto *field = new TDirectoryEdit(name, label, parent);
    field->setToolTip(HintText(hint));
    return field;
}

// A link label that opens its address through the shell.
QLabel *Link(const QString &caption, const QString &name, const QString &url, QWidget *parent)
{
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, caption), parent);
    link->setObjectName(name);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(14);
    font.setBold(true);
    link->setFont(font);
    QObject::connect(link, &QLabel::linkActivated, [](const QString &target) { ShellOpenUrl(target); });
    return link;
}

QLabel *LinkImage(const QString &image, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    if (dmImagesIcons)
        label->setPixmap(QPixmap::fromImage(dmImagesIcons->imgColl().Image(image).scaled(32, 32)));
    label->setFixedSize(32, 32);
    return label;
}

// A label that opens a web address when clicked, like its link beside it.
class TClickableImage : public QObject {
public:
    TClickableImage(QLabel *label, QString url) : QObject(label), FUrl(std::move(url))
    {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ShellOpenUrl(FUrl);
        return false;
    }

private:
    QString FUrl;
};

} // namespace

QCheckBox *CheckBox(const QString &caption, const QString &name, const QString &hint, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    if (!hint.isEmpty())
        box->setToolTip(HintText(hint));
    return box;
}

QWidget *BuildWelcomePage(TfrmZVOV12Installer &w)
{
    QWidget *page = NewPage(w, QStringLiteral("tsWelcome"));
    w.lblIntro = new QLabel(QStringLiteral("Welcome to the ZVO Software v12 Installer!"), page);
    w.lblIntro->setObjectName(QStringLiteral("lblIntro"));
    QFont introFont = w.lblIntro->font();
    introFont.setPointSize(18);
    introFont.setBold(true);
    w.lblIntro->setFont(introFont);
    // Where Segoe UI is missing the fallback font runs wider: wrap rather than clip.
    w.lblIntro->setWordWrap(true);

    auto *warning = LinkImage(QStringLiteral("Warning_48px"), QStringLiteral("imgWarning"), page);
    w.lblNewOnly = WrappedLabel(
        "This is for new installations or to add to an existing one. Existing files, save star "
        "catalogs, are overwritten if selected. The core databases (photometry,  aavso, double "
        "stars, astrometry, user stars) are replaced ONLY if newer than the existing database's.",
        QStringLiteral("lblNewOnly"), page);
    QFont italic = w.lblNewOnly->font();
    italic.setItalic(true);
    w.lblNewOnly->setFont(italic);

    w.flxV12Directory = Field(QStringLiteral("flxV12Directory"), QStringLiteral("ZVO v12 Root Dir"), kV12Hint, page);
    w.flxV10Directory = Field(QStringLiteral("flxV10Directory"), QStringLiteral("ZVO v10 Root Dir"),
                              "Needed to install the v10 to v12 Export program. Leave blank if v10 not installed.",
                              page);
    w.flxTempDir = Field(QStringLiteral("flxTempDir"), QStringLiteral("Temporary D/L Dir"),
                         "Directory where TEMPORARY files will be saved. \rClick button for more information.",
                         page);
    w.btnTmpDLInfo = new QToolButton(page);
    w.btnTmpDLInfo->setObjectName(QStringLiteral("btnTmpDLInfo"));
    w.btnTmpDLInfo->setToolTip(QStringLiteral("CLICK ME!"));
    w.imgVList().SetButtonImage(w.btnTmpDLInfo, QStringLiteral("Literature_48px"));
    QObject::connect(w.btnTmpDLInfo, &QToolButton::clicked, [] { TAppearance::btnTmpDLInfoClick(); });

    w.ckbxDesktopIcon = CheckBox(QStringLiteral("ZVO Sarvel Launcher:    Desktop Icon"),
                                 QStringLiteral("ckbxDesktopIcon"),
                                 "Check to create a desktop icon \rfor the ZVO Sarvel Launcher", page);
    w.ckbxStartMenuIcon = CheckBox(QStringLiteral("Start Menu Item"), QStringLiteral("ckbxStartMenuIcon"),
                                   "Check to put the ZVO Sarvel Launcher\ron the Start menu.", page);

    auto *note = new QHBoxLayout;
    note->addWidget(warning, 0, Qt::AlignTop);
    note->addWidget(w.lblNewOnly, 1);
    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(4);
    int row = 0;
    for (TDirectoryEdit *field : {w.flxV12Directory, w.flxV10Directory, w.flxTempDir}) {
        fields->addWidget(field->Label(), row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    }
    fields->addWidget(w.btnTmpDLInfo, 2, 2);
    auto *icons = new QHBoxLayout;
    icons->addWidget(w.ckbxDesktopIcon);
    icons->addSpacing(16);
    icons->addWidget(w.ckbxStartMenuIcon);
    icons->addStretch(1);

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(6);
    column->addWidget(w.lblIntro);
    column->addLayout(note);
    column->addLayout(fields);
    column->addLayout(icons);
    column->addStretch(1);
    return page;
}

QWidget *BuildBackupPage(TfrmZVOV12Installer &w)
{
    QWidget *page = NewPage(w, QStringLiteral("tsBackup"));
    w.lblBackup = WrappedLabel(
        "If overwriting or adding to an existing v12 installation, it is recommended that a backup "
        "of the user databases and existing programs be made. The backup directory should not be "
        "under the existing v12 installation and, better yet, on a different physical drive.\r\r"
        "Do not check the box is this is a new installation. The installation will continue "
        "regardless, unless there is an error copying the files.",
        QStringLiteral("lblBackup"), page);
    w.ckbxBackup = CheckBox(QStringLiteral("Backup files"), QStringLiteral("ckbxBackup"), QString(), page);
    w.ckbxBackup->setChecked(true);
    w.flxBackupDir = Field(QStringLiteral("flxBackupDir"), QStringLiteral("Backup Dir"), kV12Hint, page);

    auto *folder = new QHBoxLayout;
    folder->addWidget(w.flxBackupDir->Label());
    folder->addWidget(w.flxBackupDir, 1);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(10, 8, 10, 8);
    column->addWidget(w.lblBackup);
    column->addSpacing(8);
    column->addWidget(w.ckbxBackup);
    column->addLayout(folder);
    column->addStretch(1);
    return page;
}

QWidget *BuildDeliveryPage(TfrmZVOV12Installer &w)
{
    QWidget *page = NewPage(w, QStringLiteral("tsDelivery"));
    w.lblDelivery = WrappedLabel(
        "The requested files are downloaded over the Internet to a temporary directory. They are "
        "copied to the final directory or, if a ZIP file, extracted to the final directory. This "
        "includes the ATLAS and UCAC4 catalogs.\r\rThe ZVOSC, CMC15, and PASS catalogs are 2-3 "
        "file downloads that go directly to the specified directory. Those files are not Zipped."
        "\r\rThe star catalogs are the same in v12 as in v10. If you installed them with v10 or "
        "have the ISO images, then there's no need to download them again.\r\rN.B. You are "
        "responsible for any and all Internet connection and data fees.",
        QStringLiteral("lblDelivery"), page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(10, 8, 10, 8);
    column->addWidget(w.lblDelivery);
    column->addStretch(1);
    return page;
}

QWidget *BuildConfirmPage(TfrmZVOV12Installer &w)
{
    QWidget *page = NewPage(w, QStringLiteral("tsConfirm"));
    w.memConfirm = new QPlainTextEdit(page);
    w.memConfirm->setObjectName(QStringLiteral("memConfirm"));
    w.memConfirm->setReadOnly(true);
    w.memConfirm->setLineWrapMode(QPlainTextEdit::NoWrap);
    w.memConfirm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    w.memConfirm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(11);
    w.memConfirm->setFont(mono);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(w.memConfirm);
    return page;
}

QWidget *BuildGoodNightPage(TfrmZVOV12Installer &w)
{
    QWidget *page = NewPage(w, QStringLiteral("tsGoodNight"));
    const QString text = QStringLiteral(
        "The MPCORB database table MUST be updated before running any ZVO Software programs. You "
        "can do that after this form closes or later by starting the ZVO Sarvel launcher, "
        "selecting \"Data Mgmt\", and then clicking the \"MPCORB Update\" button. \r\r\rFor "
        "questions or technical support, please use the ZVOSoftware support page. Subscribe to "
        "our YouTube channel so you can be notified when new tutorials are available.");
    w.lblGoodNight = WrappedLabel(text, QStringLiteral("lblGoodNight"), page);
    w.lblGoodNight->setToolTip(HintText(text));
    w.ckbxRunMPCORB = CheckBox(QStringLiteral("Run MPCORB when done here"),
                               QStringLiteral("ckbxRunMPCORB"), QString(), page);
    w.imgSupport = LinkImage(QStringLiteral("Support_48px"), QStringLiteral("imgSupport"), page);
    w.RzURLLabel1 = Link(QStringLiteral("ZVOSoftware Support"), QStringLiteral("RzURLLabel1"), SupportUrl, page);
    w.imgYouTube2 = LinkImage(QStringLiteral("Video_48px"), QStringLiteral("imgYouTube2"), page);
    new TClickableImage(w.imgYouTube2, VideoChannelUrl);
    w.urlYouTube2 = Link(QStringLiteral("YouTube Channel"), QStringLiteral("urlYouTube2"), VideoChannelUrl, page);
    w.urlYouTube2->setToolTip(HintText(
        "Additional videos. \rUpdated and new videos are added from time-to-time."));

    auto *links = new QHBoxLayout;
    links->addWidget(w.imgSupport);
    links->addWidget(w.RzURLLabel1);
    links->addStretch(1);
    links->addWidget(w.imgYouTube2);
    links->addWidget(w.urlYouTube2);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(10, 8, 10, 8);
    column->addWidget(w.lblGoodNight);
    column->addWidget(w.ckbxRunMPCORB);
    column->addStretch(1);
    column->addLayout(links);
    return page;
}

} // namespace zvo::InstallerPages
