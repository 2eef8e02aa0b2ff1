#pragma once
// The choice in the style list (cmbxVclStylesSelect): the list's text, trimmed, names the style
// to apply; an empty text or one the list does not hold (a stored position of -1 or past the
// end) falls back to "Slate Classico", else "Copper", else the last entry.
#include <QStringList>

class QComboBox;

namespace zvo {

class TStyleSelector {
public:
    explicit TStyleSelector(QStringList items);

    // The position the fallback settles on; -1 for an empty list.
    int FallbackPosition() const;
    // The position a selection of this text settles on; -1 for an empty list.
    int PositionOf(const QString &text) const;
    // The same for a stored position: its text, or the fallback outside the list.
    int PositionAt(int index) const;

    // Apply the style of the settled position and return that position (nothing is applied
    // for an empty list).
    int Select(const QString &text) const;
    int SelectAt(int index) const;

    // cmbxVclStylesSelect: applies the style that the list's text names and selects it.
    static void Select(QComboBox &cmbxVclStyles);

private:
    int IndexOf(const QString &text) const;
    QStringList FItems;
};

} // namespace zvo
