#include "MainProgramMessage.h"

#include <QLocalSocket>

namespace zvo {

namespace {
// Long enough for a local peer that is busy, short enough not to hold up start-up.
constexpr int kConnectMs = 500;
constexpr int kWriteMs = 500;
} // namespace

QString MainProgramServerName(const QString &WindowClass)
{
    return QStringLiteral("zvo-window-") + WindowClass;
}

QByteArray PostedMessageBytes(quint32 Msg, quint64 WParam, qint64 LParam)
{
    return QByteArray::number(Msg) + ' ' + QByteArray::number(WParam) + ' '
           + QByteArray::number(LParam) + '\n';
}

bool PostToWindowClass(const QString &WindowClass, quint32 Msg, quint64 WParam, qint64 LParam)
{
    QLocalSocket socket;
    socket.connectToServer(MainProgramServerName(WindowClass), QIODevice::WriteOnly);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(PostedMessageBytes(Msg, WParam, LParam));
    const bool written = socket.waitForBytesWritten(kWriteMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return written;
}

} // namespace zvo
