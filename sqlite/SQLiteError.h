#pragma once
// The error the database classes raise: the engine's message, with what was being done.
#include "Error.h"

namespace zvo {

class ESQLiteError : public EZVOError {
public:
    explicit ESQLiteError(const QString &message, int code = 1) : EZVOError(message), FCode(code) {}

    int Code() const { return FCode; } // the engine's result code

private:
    int FCode;
};

} // namespace zvo
