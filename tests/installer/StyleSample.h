#pragma once
// A window with the kinds of controls the installer shows (header, group boxes with their own
// check box, check boxes, folder fields, a tri-state tree, a memo, the bottom bar with the
// style list, the status panel), to look at and test the styles on.
#include "FormZVO.h"

class QComboBox;

namespace zvo::test {

class TfrmStyleSample : public TfrmZVO {
public:
    TfrmStyleSample();
    QComboBox *StyleList() const { return FStyleList; }

private:
    QWidget *Header();
    QWidget *Catalogs();
    QWidget *Components();
    QWidget *BottomBar();

    QComboBox *FStyleList = nullptr;
};

} // namespace zvo::test
