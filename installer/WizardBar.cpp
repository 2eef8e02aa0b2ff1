/*
 * Builds the row below the wizard's pages: the style label and list at the left, then a stretch,
 * then Cancel, Prev and Next. The button clicks are passed on as the bar's own signals, and the
 * wizard drives the buttons' states and captions through the setters. The style list is filled and
 * applied through TAppearance, and only a choice made in the list applies a style.
 */
#include "WizardBar.h"

#include "Appearance.h"
#include "ImageList.h"
#include "ImagesIcons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zvo {

namespace {

// The bar's fixed height in pixels.
constexpr int BarHeight = 37;

QPushButton *BarButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Keeps a bar button from becoming the default button when it takes focus.
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}

} // namespace

TWizardBar::TWizardBar(TVirtualImageList &images, QWidget *parent) : QWidget(parent), FImages(images)
{
    setObjectName(QStringLiteral("pnlButtons"));
    setFixedHeight(BarHeight);

    auto *styleLabel = new QLabel(QStringLiteral("Style"), this);
    styleLabel->setObjectName(QStringLiteral("lblStyle"));
    FcmbxVclStyles = new QComboBox(this);
    FcmbxVclStyles->setObjectName(QStringLiteral("cmbxVclStyles"));
    FcmbxVclStyles->setMinimumWidth(130);
    styleLabel->setBuddy(FcmbxVclStyles);

    FbtnCancel = BarButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);
    if (dmImagesIcons)
        FImages.SetButtonImage(FbtnCancel, QStringLiteral("Cancel_48px"));
    FbtnPrevious = BarButton(QStringLiteral("< Prev"), QStringLiteral("btnPrevious"), this);
    // Off at the start, on the first page; TWizardFlow::Arrive turns it on for every later page.
    FbtnPrevious->setEnabled(false);
    FbtnNext = BarButton(QStringLiteral("Next >"), QStringLiteral("btnNext"), this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(styleLabel);
    row->addWidget(FcmbxVclStyles);
    row->addStretch(1);
    row->addWidget(FbtnCancel);
    row->addWidget(FbtnPrevious);
    row->addWidget(FbtnNext);

    // The bar only reports; TWizardFlow decides what each click does.
    connect(FbtnPrevious, &QPushButton::clicked, this, &TWizardBar::PreviousClicked);
    connect(FbtnNext, &QPushButton::clicked, this, &TWizardBar::NextClicked);
    connect(FbtnCancel, &QPushButton::clicked, this, &TWizardBar::CancelClicked);
    // A choice in the list, not an index change: restoring a position applies it separately.
    connect(FcmbxVclStyles, qOverload<int>(&QComboBox::activated), this, [this] { SelectStyle(); });
}

void TWizardBar::SetCancelEnabled(bool enabled)
{
    FbtnCancel->setEnabled(enabled);
}

void TWizardBar::SetPreviousEnabled(bool enabled)
{
    FbtnPrevious->setEnabled(enabled);
}

void TWizardBar::SetNextEnabled(bool enabled)
{
    FbtnNext->setEnabled(enabled);
}

void TWizardBar::SetNextCaption(const QString &caption)
{
    FbtnNext->setText(caption);
}

void TWizardBar::ShowCancelAsStop(bool stop)
{
    FbtnCancel->setText(stop ? QStringLiteral("Stop") : QStringLiteral("Cancel"));
    // The caption and the image change together, so Stop never shows the Cancel image.
    FImages.SetButtonImage(FbtnCancel, stop ? QStringLiteral("Stop Sign_48px") : QStringLiteral("Cancel_48px"));
}

void TWizardBar::HideCancelAndPrevious()
{
    FbtnCancel->hide();
    FbtnPrevious->hide();
}

void TWizardBar::ClickCancel()
{
    // click() emits clicked, so Escape takes the same path as a mouse click; once the button is
    // hidden after a successful run, or disabled, Escape does nothing.
    if (FbtnCancel->isVisible() && FbtnCancel->isEnabled())
        FbtnCancel->click();
}

void TWizardBar::SetStyleListEnabled(bool enabled)
{
    FcmbxVclStyles->setEnabled(enabled);
}

void TWizardBar::FillStyleList()
{
    TAppearance::FillStyleList(*FcmbxVclStyles);
}

int TWizardBar::StyleIndex() const
{
    // -1 while the list is empty.
    return FcmbxVclStyles->currentIndex();
}

void TWizardBar::SetStyleIndex(int index)
{
    // Moving the position emits no activated signal, so no style is applied; SelectStyle does that
    // separately.
    FcmbxVclStyles->setCurrentIndex(index);
}

void TWizardBar::SelectStyle()
{
    TAppearance::cmbxVclStylesSelect(*FcmbxVclStyles);
}

} // namespace zvo
