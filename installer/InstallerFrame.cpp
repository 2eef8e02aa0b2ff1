// The frame around the wizard pages: the header band above them and the status panel at the
// bottom. The bar between them is TWizardBar.
#include "ImageList.h"
#include "ImagesIcons.h"
#include "InstallerPages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace zvo::InstallerPages {

namespace {

// Both heights are fixed, so neither band grows when the window is resized.
constexpr int kHeaderHeight = 109;
constexpr int kStatusHeight = 30;

// Black at the top, navy at the bottom, behind the logo and the title.
class THeaderBand : public QWidget {
public:
    explicit THeaderBand(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient spans y from 0 to the band's current height, so each repaint covers the
        // full band at its present size.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, QColor(0, 0, 128));
        painter.fillRect(rect(), gradient);
    }
};

QLabel *WhiteLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // The transparent background lets the painted gradient show behind the text.
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

} // namespace

QWidget *BuildHeaderBand(QWidget *parent)
{
    auto *band = new THeaderBand(parent);
    band->setObjectName(QStringLiteral("pnlHeader"));
    band->setFixedHeight(kHeaderHeight);

    auto *logo = new QLabel(band);
    logo->setObjectName(QStringLiteral("imgLogo"));
    // Without the shared image module, the logo stays empty but keeps its fixed 64 by 64 space.
    if (dmImagesIcons)
        logo->setPixmap(QPixmap::fromImage(
            dmImagesIcons->imgColl().Image(QStringLiteral("Install_48px")).scaled(64, 64)));
    logo->setFixedSize(64, 64);

    auto *title = WhiteLabel(QStringLiteral("ZVO Software Installer"), QStringLiteral("lblHeaderTitle"), band);
    QFont titleFont(QStringLiteral("Segoe UI Black"));
    titleFont.setPointSize(26);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *subtitle = WhiteLabel(QStringLiteral("Photometry software for asteroids and variable stars, version 12"),
                                QStringLiteral("lblSubtitle"), band);
    // The link colour is set inline on the anchor itself.
    auto *credit = WhiteLabel(QStringLiteral("<a style=\"color:#9fc5ff\" href=\"%1\">Artwork: ZVO Software</a>")
                                  .arg(SupportUrl),
                              QStringLiteral("urlImageCredit"), band);
    QFont small = credit->font();
    small.setPointSize(8);
    credit->setFont(small);
    // With external opening off, a click only emits linkActivated, and nothing in this file
    // connects to that signal.
    credit->setOpenExternalLinks(false);

    auto *text = new QVBoxLayout;
    // Zero spacing keeps the title, subtitle and credit stacked tightly.
    text->setSpacing(0);
    text->addWidget(title);
    text->addWidget(subtitle);
    text->addWidget(credit, 0, Qt::AlignRight);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(12, 6, 12, 6);
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    // Stretch factor 1 gives the text column all the width left after the logo and the spacing.
    row->addLayout(text, 1);
    return band;
}

QLabel *BuildStatusPanel(QWidget *parent)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(QStringLiteral("pnlStats"));
    panel->setFixedHeight(kStatusHeight);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The styled frame marks the panel off from the wizard above it.
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setContentsMargins(6, 0, 6, 0);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(11);
    panel->setFont(font);
    return panel;
}

} // namespace zvo::InstallerPages
