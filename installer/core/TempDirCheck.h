#pragma once
// The checks before a run that the window and the console share. The temporary download
// folder is emptied before every category and deleted with all it holds at the end, so a
// folder whose loss would take the user's own files with it is refused.
#include "RunOptions.h"

#include <QString>
#include <QStringList>

namespace zvo {

struct TTempDirTexts {
    static const QString CreateError;
    static const QString EmptyError;
    static const QString DriveRootError; // %1: the folder
    static const QString RootDirError;   // %1
    static const QString HomeError;      // %1
    static const QString ProgramError;   // %1
    static const QString NotEmptyQuestion;
};

// Why the typed temporary folder cannot be used, or empty. `RootDirs`: the v12 and v10 root
// fields and the family root; `ProgramFolder`: the installer's own.
QString TempDirProblem(const QString &Text, const QStringList &RootDirs,
                       const QString &ProgramFolder);

// True when the folder holds no file or folder, hidden ones included.
bool IsEmptyFolder(const QString &Dir);

// The box text for the first ticked catalog without a folder, or empty.
QString CatalogPathProblem(const TRunOptions &Options);

} // namespace zvo
