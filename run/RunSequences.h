#pragma once
// The fixed sequences of the installation run as tables: the categories of the main program
// group with their log lines, and the catalogs with their server folders.
#include "RunOptions.h"

#include <QList>
#include <QString>

namespace zvo {

// Work that follows one category's success line.
enum class TAfterCategory { None, LibraryCheck, Shortcuts };

struct TCategoryStep {
    QString Header;       // logged before the category, no indentation
    QString Category;     // as the install list names it
    QString FailureLine;
    bool FailureDivider;
    bool FailureEndsRun;
    QString SuccessLine;
    bool SuccessDivider;
    TAfterCategory After;
};

enum class TCatalogRoutine { CopyCatalog, DownloadATLAS2, DownloadUCAC4 };

struct TCatalogStep {
    TRunCatalog TRunOptions::*Box;
    QString Header;
    TCatalogRoutine Routine;
    QString ServerPath;
    QString NodePath;     // the install-list record of the catalog, for its size
    QString FailureLine;  // no divider
    QString SuccessLine;  // with divider
};

// In the order the run goes through them.
const QList<TCategoryStep> &CategorySequence();
const QList<TCatalogStep> &CatalogSequence();

} // namespace zvo
