#pragma once
// The installer's own named styles: for each, its colours (the palette and the drawing of
// check marks) and the resource that holds its style sheet.
#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

namespace zvo {

struct TStyleColours {
    QColor Window, WindowText, Base, AlternateBase, Text, Button, ButtonText;
    QColor Light, Midlight, Mid, Dark, Shadow;
    QColor Highlight, HighlightedText, Link, LinkVisited;
    QColor ToolTipBase, ToolTipText, PlaceholderText, DisabledText;
    // Check boxes, radio buttons and the check marks of trees.
    QColor IndicatorBorder, IndicatorHoverBorder, IndicatorTop, IndicatorBottom;
    QColor IndicatorCheckedFill; // the box behind a check mark; invalid keeps the gradient
    QColor IndicatorMark;
    qreal IndicatorRadius = 0;
};

struct TStyleDefinition {
    QString Name;
    QString SheetResource; // ":/zvo/styles/..."
    TStyleColours Colours;
};

// Diamond, Slate Classico and Windows10.
const QList<TStyleDefinition> &OwnStyleDefinitions();

QPalette PaletteOf(const TStyleColours &colours);

} // namespace zvo
