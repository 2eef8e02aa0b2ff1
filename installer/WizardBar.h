#pragma once
// The bar below the wizard's pages (pnlButtons): the style list at the left and the Cancel,
// Prev and Next buttons at the right. It reports the clicks; the wizard decides what they do
// and sets the buttons' states and captions through it.
#include <QWidget>

class QComboBox;
class QPushButton;

namespace zvo {

class TVirtualImageList;

class TWizardBar : public QWidget {
    Q_OBJECT
public:
    // images: the window's list, for the Cancel button's images.
    TWizardBar(TVirtualImageList &images, QWidget *parent);

    void SetCancelEnabled(bool enabled);
    void SetPreviousEnabled(bool enabled);
    void SetNextEnabled(bool enabled);
    void SetNextCaption(const QString &caption);
    // Off during a run: a new style in the middle of one would restyle a window at work.
    void SetStyleListEnabled(bool enabled);
    // Cancel as Stop during a run, and as Cancel again after it.
    void ShowCancelAsStop(bool stop);
    // After a successful run only Next (Finish) is left.
    void HideCancelAndPrevious();
    // Escape's click: Cancel, when it is shown and enabled.
    void ClickCancel();

    // The style list: filled with every style, the position chosen in it, and applying it.
    void FillStyleList();
    int StyleIndex() const;
    void SetStyleIndex(int index);
    void SelectStyle();

signals:
    void CancelClicked();
    void PreviousClicked();
    void NextClicked();

private:
    TVirtualImageList &FImages;
    QComboBox *FcmbxVclStyles;
    QPushButton *FbtnCancel;
    QPushButton *FbtnPrevious;
    QPushButton *FbtnNext;
};

} // namespace zvo
