/*
 * The log's lines and their file bytes are kept side by side: Append adds each line to both,
 * AddToLog time-stamps a line, tells the host and saves the whole log at once, while AppendLines
 * and Clear only tell the host. SaveLog writes in place when Grown shows the same file still holds
 * exactly the last save, and replaces the file otherwise. It records what it left so the next save
 * can choose, and throws ELogFileError when the write fails. SwitchLogFile saves a non-empty log
 * to the old name before choosing a new one.
 */
#include "InstallLog.h"

#include "CodePage.h"
#include "Dialogs.h"
#include "FileReplace.h"
#include "FileSystem.h"
#include "FormatSettings.h"
#include "Helpers.h"
#include "InstallerHost.h"
#include "LogStrings.h"
#include "TextFile.h"
#include "WinPath.h"

namespace zvo {

TInstallLog::TInstallLog(const QString &LogDir, TClock Clock)
    : FLogDirValue(IncludeTrailingBackslash(LogDir)), FClock(std::move(Clock))
{
    ForceDirectories(FLogDirValue);
}

QString TInstallLog::DefaultLogDir()
{
    return IncludeTrailingBackslash(ProgramDir()) + QStringLiteral("LOGS\\");
}

QString TInstallLog::LogLine(const QString &Text, const QDateTime &time)
{
    // A blank or all-space text gives just the indent, with no time stamp.
    if (TrimText(Text).isEmpty())
        return SP3;
    return SP3 + FormatDateTime(QStringLiteral("hh:mm:ss"), time) + SP3 + Text;
}

void TInstallLog::Append(const QString &line)
{
    // A text with line breaks of its own becomes several lines, as a memo shows it.
    for (const QString &part : TextLines(line.isEmpty() ? QStringLiteral("\n") : line)) {
        FLines << part;
        // Each part is encoded once and appended, so FBytes mirrors FLines with CR LF after every
        // line.
        FBytes += StringToAnsi(part) + "\r\n";
    }
}

void TInstallLog::Changed()
{
    if (FHost)
        FHost->LogChanged(); // shown now, not at the next turn of the event loop
}

void TInstallLog::AddToLog(const QString &Text, bool AddDivider, bool AddBlankLine)
{
    Append(LogLine(Text, FClock()));
    if (AddDivider)
        Append(SP3 + Divider);
    if (AddBlankLine)
        Append(QString());
    Changed();
    SaveLog();
}

void TInstallLog::AppendLines(const QStringList &Lines)
{
    for (const QString &line : Lines)
        Append(line);
    Changed();
}

void TInstallLog::Clear()
{
    FLines.clear();
    FBytes.clear();
    FSavedSize = -1; // no longer an extension of the file
    Changed();
}

bool TInstallLog::Grown() const
{
    // True only when this name was the last one saved successfully, the bytes have not shrunk
    // since, and the file on disk still has the saved size; e.g. saved 120 bytes, now 150, file
    // still 120: written in place.
    return FSavedName == FLogNameValue && FSavedSize >= 0 && FSavedSize <= FBytes.size()
        && FileSize(FLogNameValue) == FSavedSize;
}

void TInstallLog::SaveLog()
{
    const bool saved = Grown() ? RewriteFileInPlace(FLogNameValue, FBytes)
                               : ReplaceFileContents(FLogNameValue, FBytes);
    // Even a failed save records the name, but the size -1 makes the next save replace the file
    // whole.
    FSavedName = FLogNameValue;
    FSavedSize = saved ? FBytes.size() : -1;
    if (!saved)
        throw ELogFileError(QStringLiteral("Cannot write the log file %1").arg(FLogNameValue));
}

void TInstallLog::SaveLogAndTell()
{
    SaveLog();
    if (FileExists(FLogNameValue))
        ShowMessageDlg(QStringLiteral("Log file saved as ") + FLogNameValue, {TMsgDlgBtn::mbOK},
                       TMsgDlgBtn::mbOK, TMsgDlgType::mtInformation);
}

void TInstallLog::SwitchLogFile(bool Install)
{
    if (!IsEmpty())
        SaveLog();
    const QString kind = Install ? QStringLiteral("InstallLog_") : QStringLiteral("ConfirmationLog_");
    // The name carries the clock's date, hour and minute, so two switches within one minute give
    // the same name.
    FLogNameValue = FLogDirValue + kind + FormatDateTime(QStringLiteral("yyyy-mm-dd_hhnn"), FClock())
                  + QStringLiteral(".txt");
}

void TInstallLog::OfferLogView()
{
    const TModalResult answer =
        ShowMessageDlg(QStringLiteral("Log saved to \r") + FLogNameValue + QStringLiteral("\r\rView it now"),
                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo,
                       TMsgDlgType::mtConfirmation);
    if (answer != mrYes)
        return;
    // Saved again so the viewer reads what the model holds at this moment.
    SaveLog();
    // The viewer shows the file as written, read back in the code page it was written in.
    TDialogs::ShowText({QStringLiteral("mdlgLog"), QStringLiteral("Installation Log"),
                        TextLines(ReadTextFile(FLogNameValue, TTextEncoding::ANSI)).join('\n')});
}

} // namespace zvo
