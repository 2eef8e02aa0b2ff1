/*
 * Builds the installer's three named styles as colour sets, each paired with its display name and
 * style-sheet resource, and turns a colour set into a QPalette. OwnStyleDefinitions builds the
 * list once and keeps it for the program's life. PaletteOf maps the palette roles and gives the
 * disabled group its own text and highlight colours. The indicator fields are left for
 * TThemeStyle's check marks.
 */
#include "StyleDefinitions.h"

#include <utility>

namespace zvo {

namespace {

// QColor::fromRgb ignores the alpha byte of a QRgb, so these six-digit values still give opaque
// colours.
QColor Rgb(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

// IndicatorCheckedFill stays an invalid QColor here, so a ticked box keeps the top-to-bottom
// gradient; the corner radius is 3.
TStyleDefinition Diamond()
{
    TStyleColours c;
    c.Window = Rgb(0xE9EEF5u);
    c.WindowText = Rgb(0x1B2A41u);
    c.Base = Rgb(0xFFFFFFu);
    c.AlternateBase = Rgb(0xF3F6FBu);
    c.Text = Rgb(0x1B2A41u);
    c.Button = Rgb(0xE4EAF2u);
    c.ButtonText = Rgb(0x1B2A41u);
    c.Light = Rgb(0xFFFFFFu);
    c.Midlight = Rgb(0xF2F5FAu);
    c.Mid = Rgb(0xAEBBCDu);
    c.Dark = Rgb(0x7D8DA6u);
    c.Shadow = Rgb(0x4A5A73u);
    c.Highlight = Rgb(0x2F6FC9u);
    c.HighlightedText = Rgb(0xFFFFFFu);
    c.Link = Rgb(0x1F5FBFu);
    c.LinkVisited = Rgb(0x5B3FA8u);
    c.ToolTipBase = Rgb(0xF7FAFEu);
    c.ToolTipText = Rgb(0x1B2A41u);
    c.PlaceholderText = Rgb(0x8593A8u);
    c.DisabledText = Rgb(0x9AA6B6u);
    c.IndicatorBorder = Rgb(0x7F95B4u);
    c.IndicatorHoverBorder = Rgb(0x2F6FC9u);
    c.IndicatorTop = Rgb(0xFFFFFFu);
    c.IndicatorBottom = Rgb(0xD9E3F0u);
    c.IndicatorMark = Rgb(0x1F57A8u);
    c.IndicatorRadius = 3;
    return {QStringLiteral("Diamond"), QStringLiteral(":/zvo/styles/Diamond.qss"), c};
}

// Also without a checked fill; its indicator corners are rounded by 1 only.
TStyleDefinition SlateClassico()
{
    TStyleColours c;
    c.Window = Rgb(0x3A4350u);
    c.WindowText = Rgb(0xE3E6EAu);
    c.Base = Rgb(0x252B33u);
    c.AlternateBase = Rgb(0x2B323Bu);
    c.Text = Rgb(0xE6E8EBu);
    c.Button = Rgb(0x4B5563u);
    c.ButtonText = Rgb(0xF1F2F4u);
    c.Light = Rgb(0x77828Fu);
    c.Midlight = Rgb(0x5B6676u);
    c.Mid = Rgb(0x2F3640u);
    c.Dark = Rgb(0x1C2026u);
    c.Shadow = Rgb(0x111418u);
    c.Highlight = Rgb(0xC8A04Au);
    c.HighlightedText = Rgb(0x1B1E23u);
    c.Link = Rgb(0xE2BE6Bu);
    c.LinkVisited = Rgb(0xC9A0DCu);
    c.ToolTipBase = Rgb(0xFBF3DAu);
    c.ToolTipText = Rgb(0x2A2620u);
    c.PlaceholderText = Rgb(0x8C95A2u);
    c.DisabledText = Rgb(0x7B8491u);
    c.IndicatorBorder = Rgb(0x737E8Du);
    c.IndicatorHoverBorder = Rgb(0xC8A04Au);
    c.IndicatorTop = Rgb(0x1B1F25u);
    c.IndicatorBottom = Rgb(0x2C333Cu);
    c.IndicatorMark = Rgb(0xE0B95Cu);
    c.IndicatorRadius = 1;
    return {QStringLiteral("Slate Classico"), QStringLiteral(":/zvo/styles/SlateClassico.qss"),
            c};
}

// The one style with a checked fill, so a ticked box is filled solid and the mark is drawn on it.
// IndicatorTop and IndicatorBottom are equal, so an unticked box is flat, and its corners are
// square.
TStyleDefinition Windows10()
{
    TStyleColours c;
    c.Window = Rgb(0xF0F0F0u);
    c.WindowText = Rgb(0x000000u);
    c.Base = Rgb(0xFFFFFFu);
    c.AlternateBase = Rgb(0xF7F7F7u);
    c.Text = Rgb(0x000000u);
    c.Button = Rgb(0xE1E1E1u);
    c.ButtonText = Rgb(0x000000u);
    c.Light = Rgb(0xFFFFFFu);
    c.Midlight = Rgb(0xE3E3E3u);
    c.Mid = Rgb(0xA0A0A0u);
    c.Dark = Rgb(0x696969u);
    c.Shadow = Rgb(0x404040u);
    c.Highlight = Rgb(0x0078D7u);
    c.HighlightedText = Rgb(0xFFFFFFu);
    c.Link = Rgb(0x0066CCu);
    c.LinkVisited = Rgb(0x6B2FA0u);
    c.ToolTipBase = Rgb(0xFFFFFFu);
    c.ToolTipText = Rgb(0x575757u);
    c.PlaceholderText = Rgb(0x767676u);
    c.DisabledText = Rgb(0x838383u);
    c.IndicatorBorder = Rgb(0x333333u);
    c.IndicatorHoverBorder = Rgb(0x0078D7u);
    c.IndicatorTop = Rgb(0xFFFFFFu);
    c.IndicatorBottom = Rgb(0xFFFFFFu);
    c.IndicatorCheckedFill = Rgb(0x0078D7u);
    c.IndicatorMark = Rgb(0xFFFFFFu);
    c.IndicatorRadius = 0;
    return {QStringLiteral("Windows10"), QStringLiteral(":/zvo/styles/Windows10.qss"), c};
}

} // namespace

const QList<TStyleDefinition> &OwnStyleDefinitions()
{
    // A function-local static, built on the first call with the language's one-time initialisation
    // and then shared by reference; the order here is the list's order.
    static const QList<TStyleDefinition> definitions{Diamond(), SlateClassico(), Windows10()};
    return definitions;
}

QPalette PaletteOf(const TStyleColours &c)
{
    QPalette palette;
    // BrightText borrows Light; DisabledText and the indicator fields have no role here.
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, c.Window},
        {QPalette::WindowText, c.WindowText},
        {QPalette::Base, c.Base},
        {QPalette::AlternateBase, c.AlternateBase},
        {QPalette::Text, c.Text},
        {QPalette::Button, c.Button},
        {QPalette::ButtonText, c.ButtonText},
        {QPalette::BrightText, c.Light},
        {QPalette::Light, c.Light},
        {QPalette::Midlight, c.Midlight},
        {QPalette::Mid, c.Mid},
        {QPalette::Dark, c.Dark},
        {QPalette::Shadow, c.Shadow},
        {QPalette::Highlight, c.Highlight},
        {QPalette::HighlightedText, c.HighlightedText},
        {QPalette::Link, c.Link},
        {QPalette::LinkVisited, c.LinkVisited},
        {QPalette::ToolTipBase, c.ToolTipBase},
        {QPalette::ToolTipText, c.ToolTipText},
        {QPalette::PlaceholderText, c.PlaceholderText},
    };
    // setColor without a group sets every colour group, so the disabled overrides below must come
    // after this loop or they would be overwritten.
    for (const auto &[role, colour] : roles)
        palette.setColor(role, colour);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text,
                                           QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, c.DisabledText);
    // A disabled selection is drawn in Mid rather than the active highlight.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.Mid);
    return palette;
}

} // namespace zvo
