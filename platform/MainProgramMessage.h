#pragma once
// A window message posted to another program of the family, found by its window class.
// POSIX: the program listens on a local socket named after its window class; the message is
// written there as three numbers and nothing waits for an answer.
#include <QString>
#include <QtGlobal>

namespace zvo {

// The message the installer posts at start to a running main program.
constexpr quint32 WM_ZVO_INSTALLER_STARTED = 0x101C; // WM_USER + 3100

// The local server name a window class listens on.
QString MainProgramServerName(const QString &WindowClass);

// Posts Msg with its two parameters when a window of the class exists; false when none does
// or it could not be reached. Never waits for the receiver to act on it.
bool PostToWindowClass(const QString &WindowClass, quint32 Msg, quint64 WParam, qint64 LParam);

// The bytes of one posted message: "<msg> <wparam> <lparam>\n" in decimal.
QByteArray PostedMessageBytes(quint32 Msg, quint64 WParam, qint64 LParam);

} // namespace zvo
