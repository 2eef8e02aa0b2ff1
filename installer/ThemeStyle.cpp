/*
 * Draws check boxes, item-view check marks and radio buttons itself and passes every other
 * primitive to the Fusion base; the palette also comes from the definition's colours. Each
 * indicator takes a centred square on half pixels, then a border from BorderOf, a fill from FillOf
 * and a mark colour from MarkOf. All three are read from the option's state flags, and the
 * painter's state is saved and restored around each drawing.
 */
#include "ThemeStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace zvo {

namespace {

// The largest square in the middle of the option's rectangle, on half pixels so that a
// one-pixel border is sharp.
QRectF IndicatorBox(const QRect &rect)
{
    // Example: a 13 by 13 rectangle gives side 12 at offset 0, from the integer halving of 1. Its
    // edges then lie at 0.5 and 11.5 on each axis, so the one-pixel pen covers whole pixels.
    const int side = qMin(rect.width(), rect.height()) - 1;
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                       side, side);
    return QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5);
}

bool IsEnabled(const QStyleOption *option)
{
    return option->state & QStyle::State_Enabled;
}

} // namespace

TThemeStyle::TThemeStyle(const TStyleDefinition &definition)
    : QProxyStyle(QStringLiteral("Fusion")), FName(definition.Name), FColours(definition.Colours)
{
}

QPalette TThemeStyle::standardPalette() const
{
    return PaletteOf(FColours);
}

void TThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
        DrawCheckBox(option, painter);
        return;
    case PE_IndicatorRadioButton:
        DrawRadioButton(option, painter);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

QColor TThemeStyle::BorderOf(const QStyleOption *option) const
{
    // Disabled wins over hover.
    if (!IsEnabled(option))
        return FColours.DisabledText;
    return option->state & State_MouseOver ? FColours.IndicatorHoverBorder
                                           : FColours.IndicatorBorder;
}

QBrush TThemeStyle::FillOf(const QStyleOption *option, const QRectF &box, bool marked) const
{
    // Where the style has a checked fill, it replaces the gradient for ticked and partly ticked
    // boxes and for selected radio buttons, and it turns DisabledText when disabled.
    if (marked && FColours.IndicatorCheckedFill.isValid())
        return IsEnabled(option) ? FColours.IndicatorCheckedFill : FColours.DisabledText;
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    // While pressed the gradient runs the other way.
    const bool pressed = option->state & State_Sunken;
    gradient.setColorAt(0, pressed ? FColours.IndicatorBottom : FColours.IndicatorTop);
    gradient.setColorAt(1, pressed ? FColours.IndicatorTop : FColours.IndicatorBottom);
    // Disabled boxes without a checked fill are flat in the window colour.
    if (!IsEnabled(option))
        return FColours.Window;
    return gradient;
}

QColor TThemeStyle::MarkOf(const QStyleOption *option) const
{
    // With a checked fill the mark keeps its colour even when disabled, so it stays visible on the
    // DisabledText fill.
    if (IsEnabled(option) || FColours.IndicatorCheckedFill.isValid())
        return FColours.IndicatorMark;
    return FColours.DisabledText;
}

void TThemeStyle::DrawCheckBox(const QStyleOption *option, QPainter *painter) const
{
    const QRectF box = IndicatorBox(option->rect);
    const bool checked = option->state & State_On;
    const bool partly = option->state & State_NoChange;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(BorderOf(option), 1));
    painter->setBrush(FillOf(option, box, checked || partly));
    painter->drawRoundedRect(box, FColours.IndicatorRadius, FColours.IndicatorRadius);
    const QColor mark = MarkOf(option);
    // Checked wins over partly checked when both flags are set.
    if (checked) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.28);
        // Pen width scales with the box but never drops below 1.6: an 11-pixel box gives 11/7,
        // about 1.57, so 1.6.
        painter->setPen(QPen(mark, qMax(1.6, box.width() / 7.0), Qt::SolidLine, Qt::RoundCap,
                             Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else if (partly) {
        // The partly-checked state is a filled square inset 28% on each side: for an 11-pixel box
        // about 3.1, leaving about 4.8.
        const qreal inset = box.width() * 0.28;
        painter->setPen(Qt::NoPen);
        painter->setBrush(mark);
        painter->drawRect(box.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

void TThemeStyle::DrawRadioButton(const QStyleOption *option, QPainter *painter) const
{
    const QRectF box = IndicatorBox(option->rect);
    const bool checked = option->state & State_On;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(BorderOf(option), 1));
    painter->setBrush(FillOf(option, box, checked));
    painter->drawEllipse(box);
    if (checked) {
        // The dot is inset 30% on each side, so its width is 40% of the box's.
        const qreal inset = box.width() * 0.3;
        painter->setPen(Qt::NoPen);
        painter->setBrush(MarkOf(option));
        painter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

} // namespace zvo
