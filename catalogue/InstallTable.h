#pragma once
// The install table mtInstall: the records of the install list in list order, with lookups by
// Category and by NodePath that ignore case and allow equal keys. Lookups keep no state: each
// says which key it goes by. A store that fails leaves the table as it was.
#include "InstallRecord.h"

#include <QList>
#include <QString>
#include "Error.h"

namespace zvo {

class EInstallTableError : public EZVOError {
public:
    using EZVOError::EZVOError;
};

class TInstallTable {
public:
    enum class TOrder { Category, NodePath };

    int RecordCount() const { return int(FRecords.size()); }
    const TInstallRecord &Record(int row) const { return FRecords.at(row); } // list order
    const QList<TInstallRecord> &Records() const { return FRecords; }

    // Stores a copy at the end; raises EInstallTableError (storing nothing) when a text is
    // longer than its field.
    void Append(const TInstallRecord &record);
    void SetInstall(int row, bool value);
    // Raises EInstallTableError, leaving the old value, when the path is too long.
    void SetDestPath(int row, const QString &value);
    void EmptyDataSet() { FRecords.clear(); }

    // Row numbers sorted by the key without regard to case; equal keys keep list order.
    QList<int> RowsInOrder(TOrder order) const;
    // The first record in list order with this node path (ignoring case), or -1.
    int FindNodePath(const QString &nodePath) const;
    // The rows of one category (ignoring case), in list order.
    QList<int> CategoryRows(const QString &category) const;

private:
    const QString &KeyOf(int row, TOrder order) const;
    QList<int> RowsWithKey(TOrder order, const QString &key) const;

    QList<TInstallRecord> FRecords;
};

} // namespace zvo
