/*
 * Keeps the install records in a list in the order they were appended. A store checks each text
 * field against its width before changing anything, so an Append or SetDestPath that fails leaves
 * the table as it was. Lookups by Category or by NodePath go through KeyOf, which picks the field
 * for the order asked for, and compare without regard to case. RowsInOrder sorts row numbers
 * rather than records, while FindNodePath and CategoryRows scan every row.
 */
#include "InstallTable.h"

#include <algorithm>
#include <numeric>

namespace zvo {

namespace {

// The error names the field and its width and shows the value's first width characters followed by
// "..."; for example, a 120-character DestPath shows its first 100.
void checkWidth(const char *field, const QString &value, int width)
{
    if (value.size() > width)
        throw EInstallTableError(QStringLiteral("%1 is longer than %2 characters: %3")
                                     .arg(QString::fromLatin1(field)).arg(width)
                                     .arg(value.left(width) + QStringLiteral("...")));
}

} // namespace

void TInstallTable::Append(const TInstallRecord &record)
{
    checkWidth("Category", record.Category, TInstallRecord::CategoryWidth);
    checkWidth("NodePath", record.NodePath, TInstallRecord::NodePathWidth);
    checkWidth("ZipName", record.ZipName, TInstallRecord::ZipNameWidth);
    checkWidth("ServerPath", record.ServerPath, TInstallRecord::ServerPathWidth);
    checkWidth("DestPath", record.DestPath, TInstallRecord::DestPathWidth);
    // All five checks run before the append, so a record with any field too long appends nothing.
    FRecords.append(record);
}

void TInstallTable::SetInstall(int row, bool value)
{
    FRecords[row].Install = value;
}

void TInstallTable::SetDestPath(int row, const QString &value)
{
    checkWidth("DestPath", value, TInstallRecord::DestPathWidth);
    FRecords[row].DestPath = value;
}

const QString &TInstallTable::KeyOf(int row, TOrder order) const
{
    const TInstallRecord &r = FRecords.at(row);
    return order == TOrder::Category ? r.Category : r.NodePath;
}

QList<int> TInstallTable::RowsInOrder(TOrder order) const
{
    QList<int> rows(FRecords.size());
    std::iota(rows.begin(), rows.end(), 0);
    // stable_sort keeps equal keys (ignoring case) in list order; for example, keys "b", "A", "a"
    // in rows 0, 1, 2 give rows 1, 2, 0.
    std::stable_sort(rows.begin(), rows.end(), [this, order](int a, int b) {
        return KeyOf(a, order).compare(KeyOf(b, order), Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QList<int> TInstallTable::RowsWithKey(TOrder order, const QString &key) const
{
    QList<int> rows;
    for (int row = 0; row < FRecords.size(); ++row)
        if (KeyOf(row, order).compare(key, Qt::CaseInsensitive) == 0)
            rows.append(row);
    return rows;
}

int TInstallTable::FindNodePath(const QString &nodePath) const
{
    const QList<int> rows = RowsWithKey(TOrder::NodePath, nodePath);
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> TInstallTable::CategoryRows(const QString &category) const
{
    return RowsWithKey(TOrder::Category, category);
}

} // namespace zvo
