/*
 * Builds the two help texts line by line and wraps each into a TTextRequest with a fixed size and
 * a monospace font. The click handlers pass these requests to TDialogs::ShowText. Each request is
 * built anew on every call, so nothing is kept between showings.
 */
#include "HelpDialogs.h"

namespace zvo {

namespace {

TTextRequest HelpRequest(const QString &objectName, const QString &caption,
                         const QStringList &lines, int width, int height)
{
    // Joining with newlines makes each empty item an empty line in the shown text.
    TTextRequest request{objectName, caption, lines.join('\n')};
    request.Size = QSize(width, height);
    // Both help dialogs use the same monospace font, so the dash rows and indented lines keep
    // their columns.
    request.FontFamily = QStringLiteral("Consolas");
    request.FontPointSize = 11;
    return request;
}

} // namespace

QStringList THelpDialogs::TempDLDirLines()
{
    // Seven items, two of them empty to separate the paragraphs.
    return {
        QStringLiteral("The Temporary D/L directory is NOT the final destination for files."),
        QString(),
        QStringLiteral("Any ZIP is first downloaded to this directory and the files extracted."),
        QStringLiteral("Then the files are copied to their final destination."),
        QString(),
        QStringLiteral("Once all files are processed the ZIP file, the extracted files in"),
        QStringLiteral("the temporary directory are DELETED."),
    };
}

QStringList THelpDialogs::CatalogsLines()
{
    // Five spaces, the width of "N.B. ", so the note's continuation lines align under its text.
    const QString indent(5, ' ');
    // The list ends with an empty item, so the text closes on a blank line.
    return {
        QStringLiteral("This tab is for downloading and installing one or more of the star"),
        QStringLiteral("catalogs used by the ZVO programs. It also allows downloading the"),
        QStringLiteral("last full release of v10 as an ISO image."),
        QString(),
        QStringLiteral("There is NO CHANGE to the catalogs from v10 to v12."),
        QString(),
        QStringLiteral("If you have already installed a given catalog, e.g., C:\\APASS,"),
        QStringLiteral("or it's available on the v10 DVD you have, then, unless the"),
        QStringLiteral("catalog has been corrupted, DO NOT check the catalog's box or"),
        QStringLiteral("enter a path. This will save LOTS of time!"),
        QString(),
        QStringLiteral("If you don't want to manage any of the catalogs for now,"),
        QStringLiteral("uncheck the \"Catalogs\" box to disable all the controls in the"),
        QStringLiteral("group. Their settings will be ignored during installation."),
        QString(),
        QString(),
        QStringLiteral("ATLAS2 AND UCAC4 CATALOGS"),
        QString(67, '-'),
        QStringLiteral("IMPORTANT! The UCAC4 catalog has a VERY long download time. Consider"),
        QStringLiteral("using only the ATLAS2 catalog in conjunction with the RIZOV3, CMC-15,"),
        QStringLiteral("and/or APASS catalogs. The ATLAS2 catalog includes GAIA proper motions"),
        QStringLiteral("and the positions are automatically updated to the current date, or"),
        QStringLiteral("the dates of images taken sometime before."),
        QString(),
        QStringLiteral("Because of the large number of files in each catalog, installing these"),
        QStringLiteral("catalogs is different from the other star catalogs."),
        QString(),
        QStringLiteral("The ATLAS2 and UCAC4 catalogs are sets of ZIP files, each ZIP containing"),
        QStringLiteral("the catalog for a specific \"zone.\" These ZIP files are downloaded"),
        QStringLiteral("one at a time. Each ZIP is then extracted to the directory or appropriate"),
        QStringLiteral("subdirectories."),
        QString(),
        QString(),
        QStringLiteral("SAVING THE ZIP FILES"),
        QString(70, '-'),
        QStringLiteral("If the \"SAVE\" box next to the ATLAS2 and UCAC4 is checked, then the ZIP"),
        QStringLiteral("files for the catalog are NOT deleted from the temporary directory."),
        QStringLiteral("Instead they are copied to a \"ZIPFILES\" directory under the base"),
        QStringLiteral("directory for the catalog, e.g., C:\\ZVOATLAS2\\ZIPFILES."),
        QString(),
        QStringLiteral("N.B. This will increase the amount of disc space used for the"),
        indent + QStringLiteral("installation. Make sure that the hard drive(s) for the temporary"),
        indent + QStringLiteral("and destination directories has sufficient room."),
        QString(),
    };
}

TTextRequest THelpDialogs::mdlgTempDLDir()
{
    // The temporary-folder help is shown at 600 by 600.
    return HelpRequest(QStringLiteral("mdlgTempDLDir"), QStringLiteral("ATLAS2 and UCAC4 Catalogs"),
                       TempDLDirLines(), 600, 600);
}

TTextRequest THelpDialogs::mdlgCatalogs()
{
    // The catalogs help is shown at the larger size of 675 by 650.
    return HelpRequest(QStringLiteral("mdlgCatalogs"), QStringLiteral("V10 ISO + Star Catalogs"),
                       CatalogsLines(), 675, 650);
}

void THelpDialogs::btnTmpDLInfoClick()
{
    // A fresh request is built on every click.
    TDialogs::ShowText(mdlgTempDLDir());
}

// The viewer has no Save button to hide.
void THelpDialogs::btnCatalogsClick()
{
    TDialogs::ShowText(mdlgCatalogs());
}

} // namespace zvo
