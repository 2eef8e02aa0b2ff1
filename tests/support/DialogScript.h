#pragma once
// The dialog script every test uses: a scripted responder that fails the test when a dialog
// came that nothing was scripted for, or a scripted answer was never used. Checked when it
// goes out of scope.
#include "Dialogs.h"

#include <gtest/gtest.h>

namespace zvo::test {

class TDialogScript : public TScriptedResponder {
public:
    ~TDialogScript() override
    {
        EXPECT_TRUE(Unexpected().isEmpty())
            << "dialogs nothing was scripted for: " << Unexpected().join(" / ").toStdString();
        EXPECT_EQ(PendingAnswers(), 0) << "scripted answers never used";
    }
};

} // namespace zvo::test
