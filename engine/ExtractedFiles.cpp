#include "ExtractedFiles.h"

namespace zvo {

void TExtractedFiles::FileStarted(const QString &WinTarget)
{
    FTarget = WinTarget;
    FSha.FinalHex(); // anything of a file that failed before is let go
}

void TExtractedFiles::FileBytes(const char *Data, qint64 Size)
{
    FSha.Add(Data, Size);
}

void TExtractedFiles::FileWritten(qint64 Size, qint64 LastWrite)
{
    FFiles.append({FTarget, Size, LastWrite, FSha.FinalHex()});
}

} // namespace zvo
