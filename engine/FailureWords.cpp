/*
 * Turns an exception raised during a download into text for the user. FTP errors are sorted by
 * their fault into a sentence naming the file, and any other exception gets the general sentence.
 * FailureText adds the exception's own message after a blank line made of two carriage returns.
 * WithReason does the same with a caller's reason, and leaves the head alone when the reason is
 * empty.
 */
#include "FailureWords.h"

#include "Error.h"
#include "FtpError.h"

namespace zvo {

QString FailureWords(const std::exception &Error, const QString &File)
{
    // A non-FTP exception, such as std::bad_alloc, takes the Other path.
    const auto *ftp = dynamic_cast<const EFtpError *>(&Error);
    const TFtpFault fault = ftp ? ftp->Fault() : TFtpFault::Other;
    switch (fault) {
    case TFtpFault::ConnectionLost:
        return QStringLiteral("The connection to the server was lost while downloading %1")
            .arg(File);
    case TFtpFault::TimedOut:
        return QStringLiteral("The server stopped answering while downloading %1").arg(File);
    case TFtpFault::Unreachable:
        return QStringLiteral("The server could not be reached to download %1").arg(File);
    case TFtpFault::Refused:
        return QStringLiteral("The server refused the download of %1").arg(File);
    case TFtpFault::NotFound:
        return QStringLiteral("The server has no %1").arg(File);
    case TFtpFault::LocalFile:
        return QStringLiteral("%1 could not be written to this computer's disk").arg(File);
    case TFtpFault::Damaged:
        return QStringLiteral("%1 arrived damaged: it is not the file the install list names")
            .arg(File);
    case TFtpFault::Changed:
        return QStringLiteral("%1 changed on the server while it was downloading").arg(File);
    // Other leaves the switch for the general sentence after it.
    case TFtpFault::Other:
        break;
    }
    return QStringLiteral("%1 could not be downloaded").arg(File);
}

QString FailureText(const std::exception &Error, const QString &File)
{
    return FailureWords(Error, File) + QStringLiteral("\r\r") + ErrorMessage(Error);
}

QString WithReason(const QString &Head, const QString &Reason)
{
    return Reason.isEmpty() ? Head : Head + QStringLiteral("\r\r") + Reason;
}

} // namespace zvo
