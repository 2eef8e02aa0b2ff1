/*
 * Builds the two fixed step tables once each, as function-local statics. Small helpers give the
 * category and catalog log lines their shapes: indentation by SP3, the divider flags, and whether
 * a failure ends the run. The tables' order is the order a run goes through them, and the callers
 * only read them through the returned references.
 */
#include "RunSequences.h"

#include "LogStrings.h"

namespace zvo {

namespace {

// The first five categories log their failure indented with a divider and the run goes on only
// after "Common"; the program categories share one unindented failure line and end the run.
TCategoryStep Files(const char *Header, const char *Category, const char *Failure,
                    bool FailureEndsRun, const char *Success,
                    TAfterCategory After = TAfterCategory::None)
{
    // The fields are in TCategoryStep order: Header, Category, FailureLine, FailureDivider,
    // FailureEndsRun, SuccessLine, SuccessDivider, After. Both lines are indented and both show a
    // divider.
    return {QString::fromLatin1(Header), QString::fromLatin1(Category),
            SP3 + QString::fromLatin1(Failure), true, FailureEndsRun,
            SP3 + QString::fromLatin1(Success), true, After};
}

TCategoryStep Programs(const char *Header, const char *Category, const char *Success,
                       TAfterCategory After = TAfterCategory::None)
{
    // All program categories share this failure line, with no indentation and no divider, and a
    // failure always ends the run.
    return {QString::fromLatin1(Header), QString::fromLatin1(Category),
            QStringLiteral("Error installing programs. Stopping installation"), false, true,
            SP3 + QString::fromLatin1(Success), false, After};
}

TCatalogStep Catalog(TRunCatalog TRunOptions::*Box, const char *Header, TCatalogRoutine Routine,
                     const char *ServerPath, const char *Name, const char *NodePath)
{
    // Name is used only in the log lines. For example, "RIZOV3" gives "Error copying RIZOV3" and
    // "RIZOV3 copied", each indented by SP3.
    const QString name = QString::fromLatin1(Name);
    return {Box, QString::fromLatin1(Header), Routine, QString::fromLatin1(ServerPath),
            QString::fromLatin1(NodePath), SP3 + QStringLiteral("Error copying ") + name, SP3 + name + QStringLiteral(" copied")};
}

} // namespace

const QList<TCategoryStep> &CategorySequence()
{
    // Built on the first call; the returned reference stays valid for the rest of the program. The
    // Category strings must match the categories as the install list names them.
    static const QList<TCategoryStep> steps = {
        Files("CHECKING DOCUMENTATION SETTINGS", "Docs", "Error copying manuals, guides, etc.",
              true, "Documentation reviewed and/or processed"),
        Files("CHECKING COMMON FILES AND PROGRAMS SETTINGS", "Common",
              "Error copying common files", false,
              "Common files and programs reviewed and/or processed",
              TAfterCategory::LibraryCheck),
        Files("CHECKING UTILITY APPLICATIONS SETTINGS", "SarvelUtilities",
              "Error copying utility applications", true,
              "Utility applications reviewed and/or processed"),
        Files("CHECKING FIXED AND USER DBs SETTINGS", "Databases",
              "Error copying Fixed and/or User DBs", true,
              "Fixed and User DBs reviewed and/or processed"),
        Files("CHECKING EXAMPLE FILES SETTINGS", "SarvelExamples", "Error copying example files",
              true, "Example files reviewed and/or processed"),
        Programs("CHECKING SARVEL CORE PROGRAMS SETTINGS", "SarvelCoreFiles",
                 "Savrel core programs reviewed and/or processed", TAfterCategory::Shortcuts),
        Programs("CHECKING IMPORTV10 SETTINGS", "ImportV10",
                 "Import10 programs reviewed and/or processed"),
        Programs("CHECKING ZVOV10DL SETTINGS", "ZVOV10DL",
                 "ZVOV10DL programs reviewed and/or processed"),
    };
    return steps;
}

const QList<TCatalogStep> &CatalogSequence()
{
    using R = TCatalogRoutine;
    // Some ServerPaths end with a slash and some do not. TOfflineCopy::LocalDir drops the
    // resulting empty parts. UCAC4's path gets "/u4i/" and "/u4b/" appended. NodePath is looked up
    // with FindNodePath to find the catalog's size.
    static const QList<TCatalogStep> steps = {
        Catalog(&TRunOptions::RIZOV3, "COPYING RIZOV3", R::CopyCatalog, "/STARCATS/RIZOV3",
                "RIZOV3", "RIZOV3\\"),
        Catalog(&TRunOptions::APASS, "COPYING APASS", R::CopyCatalog, "/STARCATS/APASS",
                "APASS", "APASS\\"),
        Catalog(&TRunOptions::CMC15, "COPYING CMC15", R::CopyCatalog, "/STARCATS/CMC15",
                "CMC15", "CMC15\\"),
        Catalog(&TRunOptions::ATLAS, "COPYING ATLAS", R::DownloadATLAS2, "/STARCATS/ZVOATLAS2/",
                "ZVOATLAS2", "ZVOATLAS2\\"),
        Catalog(&TRunOptions::UCAC4, "COPYING UCAC4", R::DownloadUCAC4, "/STARCATS/UCAC4/",
                "UCAC4", "UCAC4\\"),
        Catalog(&TRunOptions::DVDISO, "COPYING V10 DVD ISO", R::CopyCatalog, "/ZVODL/V10ISO/",
                "V10 DVD ISO", "DVDISO\\"),
    };
    return steps;
}

} // namespace zvo
