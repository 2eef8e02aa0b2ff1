#pragma once
// The one base of the project's errors. Callers catch it around a step and show or log
// Message(); what() gives the same text as UTF-8 for code that only knows std::exception.
#include <QByteArray>
#include <QString>
#include <exception>

namespace zvo {

class EZVOError : public std::exception {
public:
    explicit EZVOError(const QString &message) : FMessage(message), FWhat(message.toUtf8()) {}

    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};

// The text to show or log for any error: what() is UTF-8 for ours and for the library's.
inline QString ErrorMessage(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace zvo
