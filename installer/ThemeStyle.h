#pragma once
// Qt's Fusion style with the check marks of one of our named styles: check boxes (also the
// check box of a group box and of a tree item, with the third, partly-checked state) and
// radio buttons are drawn in the style's own shape and colours, which a style sheet alone
// cannot do without image files.
#include "StyleDefinitions.h"

#include <QProxyStyle>

namespace zvo {

class TThemeStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TThemeStyle(const TStyleDefinition &definition);

    QString StyleName() const { return FName; }
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    void DrawCheckBox(const QStyleOption *option, QPainter *painter) const;
    void DrawRadioButton(const QStyleOption *option, QPainter *painter) const;
    QColor BorderOf(const QStyleOption *option) const;
    QBrush FillOf(const QStyleOption *option, const QRectF &box, bool marked) const;
    QColor MarkOf(const QStyleOption *option) const;

    QString FName;
    TStyleColours FColours;
};

} // namespace zvo
