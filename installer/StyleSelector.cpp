/*
 * Turns a style name, or a stored position, into a position in a list of style names and applies
 * that style through TVisualStyles. Names are trimmed and matched without regard to case.
 */
#include "StyleSelector.h"

#include "VisualStyles.h"

#include <QComboBox>

#include <utility>

namespace zvo {

TStyleSelector::TStyleSelector(QStringList items) : FItems(std::move(items)) {}

int TStyleSelector::IndexOf(const QString &text) const
{
    // The first case-insensitive match wins, so duplicate names resolve to the earlier one.
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TStyleSelector::FallbackPosition() const
{
    for (const QString &name : {QStringLiteral("Slate Classico"), QStringLiteral("Copper")})
        if (const int position = IndexOf(name); position >= 0)
            return position;
    // For an empty list size()-1 is -1, which Select then treats as nothing to apply.
    return FItems.size() - 1;
}

int TStyleSelector::PositionOf(const QString &text) const
{
    const QString wanted = text.trimmed();
    // Example: with items Windows10, Diamond, Slate Classico, " diamond " settles on 1 and
    // "Copper" falls back to 2.
    const int position = wanted.isEmpty() ? -1 : IndexOf(wanted);
    return position >= 0 ? position : FallbackPosition();
}

int TStyleSelector::PositionAt(int index) const
{
    return PositionOf(index >= 0 && index < FItems.size() ? FItems.at(index) : QString());
}

int TStyleSelector::Select(const QString &text) const
{
    const int position = PositionOf(text);
    if (position >= 0)
        TVisualStyles::TrySetStyle(FItems.at(position));
    return position;
}

int TStyleSelector::SelectAt(int index) const
{
    return Select(index >= 0 && index < FItems.size() ? FItems.at(index) : QString());
}

void TStyleSelector::Select(QComboBox &cmbxVclStyles)
{
    // An empty combo box is left alone, since setCurrentIndex would get -1.
    if (cmbxVclStyles.count() == 0)
        return;
    QStringList items;
    for (int i = 0; i < cmbxVclStyles.count(); ++i)
        items << cmbxVclStyles.itemText(i);
    const int position = TStyleSelector(items).Select(cmbxVclStyles.currentText());
    cmbxVclStyles.setCurrentIndex(position);
}

} // namespace zvo
