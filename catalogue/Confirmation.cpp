/*
 * Builds the confirmation summary as plain lines: the root folders, the temp folder and the backup
 * flag, then a programs section with the selected packages' zip names grouped by category, then
 * one line per catalog. It only reads the choices and the records' Install flags and changes
 * neither.
 */
#include "Confirmation.h"

#include "Conversions.h"
#include "WinPath.h"

namespace zvo {

namespace {

// The summary's indentation levels (the log uses the same three).
const QString SP3 = QStringLiteral("   ");
const QString SP6 = QStringLiteral("      ");
const QString SP9 = QStringLiteral("         ");

QString YesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

// A folder field as the summary shows it: trimmed with a trailing "\", or Empty when the
// field holds nothing but blanks.
QString FolderText(const QString &field, const QString &empty)
{
    // A field of blanks trims to empty and shows the placeholder instead of a bare "\".
    const QString dir = TrimText(field);
    return dir.isEmpty() ? empty : IncludeTrailingBackslash(dir);
}

// The selected records of one category. Rows of one category keep list order in the
// table's Category order, so they come out as that order lists them.
QList<int> SelectedRows(const TInstallTable &mtInstall, const QString &category)
{
    // Keeps only rows whose Install flag is set.
    QList<int> rows;
    for (int row : mtInstall.CategoryRows(category))
        if (mtInstall.Record(row).Install)
            rows.append(row);
    return rows;
}

void AddCategory(QStringList &lines, const TInstallTable &mtInstall, const QString &category,
                 const QString &label)
{
    const QList<int> rows = SelectedRows(mtInstall, category);
    // The count comes before the names, so two selected core files give the label with "2" at six
    // spaces, then two zip names at nine.
    lines << SP6 + label + QString::number(rows.size());
    for (int row : rows)
        lines << SP9 + mtInstall.Record(row).ZipName;
}

void AddPrograms(QStringList &lines, const TConfirmChoices &c, const TInstallTable &mtInstall)
{
    lines << SP3 + QStringLiteral("ZVO Sarvel: ") + YesNo(c.PgmSarvel);
    // With Sarvel off, the Docs, ImportV10, Fendral and Scripter lines are not written at all.
    if (!c.PgmSarvel) {
        lines << SP3 + QStringLiteral("NONE") << QString();
        return;
    }
    AddCategory(lines, mtInstall, QStringLiteral("SarvelCoreFiles"),
                QStringLiteral("Sarvel Core Files Selected: "));
    AddCategory(lines, mtInstall, QStringLiteral("SarvelExamples"),
                QStringLiteral("Sarvel Examples Seletced: "));
    AddCategory(lines, mtInstall, QStringLiteral("SarvelUtilities"),
                QStringLiteral("Sarvel Utilities Selected: "));
    lines << QString();
    // Whether the list offers them at all, ticked or not.
    lines << SP3 + QStringLiteral("Docs: ")
                 + YesNo(!mtInstall.CategoryRows(QStringLiteral("Docs")).isEmpty());
    lines << SP3 + QStringLiteral("ImportV10: ")
                 + YesNo(!mtInstall.CategoryRows(QStringLiteral("ImportV10")).isEmpty());
    lines << SP3 + QStringLiteral("ZVO Fendral: ") + YesNo(c.PgmFendral);
    lines << SP3 + QStringLiteral("ZVO Pellan Scripter: ") + YesNo(c.PgmScripter);
    lines << QString();
}

void AddCatalogs(QStringList &lines, const TConfirmChoices &c)
{
    if (!c.Catalogs) {
        lines << SP3 + QStringLiteral("NONE");
        return;
    }
    // The entries refer to the choices' own members, so the lines reflect them as they are now.
    const struct {
        const char *Label;
        const TConfirmCatalog &Catalog;
    } catalogs[] = {
        {"RIZOV3", c.RIZOV3}, {"ATLAS2", c.ATLAS2}, {"APASS (DR9)", c.APASS},
        {"CMC-15", c.CMC15},  {"UCAC4", c.UCAC4},
    };
    // The label is padded to 12 characters so that the folders line up; the folder is shown
    // exactly as typed, untrimmed and with no backslash added.
    for (const auto &cat : catalogs)
        lines << SP3 + QString::fromLatin1(cat.Label).leftJustified(12)
                     + (cat.Catalog.Selected ? cat.Catalog.Dir : QStringLiteral("NOT INSTALLED"));
}

} // namespace

QStringList BuildConfirmation(const TConfirmChoices &Choices, const TInstallTable &mtInstall)
{
    QStringList lines;
    // Unlike V10 and the temp folder, V12 has no placeholder for a blank field.
    const QString v12 = IncludeTrailingBackslash(TrimText(Choices.V12Directory));
    lines << QStringLiteral("CONFIRM INSTALLATION OPTIONS") << QString()
          << QStringLiteral("ZVO ROOT DIRECTORIES")
          << SP3 + QStringLiteral("ZVO V12: ") + v12
          << SP3 + QStringLiteral("ZVO V10: ") + FolderText(Choices.V10Directory, "<N/A>")
          << QString()
          << SP3 + QStringLiteral("TEMP D/L: ") + FolderText(Choices.TempDir, "NONE")
          << QStringLiteral("Backup user DBs: ") + BoolToText(Choices.Backup)
          << QString()
          << QStringLiteral("PROGRAMS");
    // With programs unticked, the PROGRAMS heading is followed directly by CATALOGS.
    if (Choices.Programs)
        AddPrograms(lines, Choices, mtInstall);
    lines << QStringLiteral("CATALOGS");
    AddCatalogs(lines, Choices);
    lines << QString();
    return lines;
}

} // namespace zvo
