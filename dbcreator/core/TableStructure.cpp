/*
 * Reads a table's CREATE statement and the statements of its indexes from its database's schema
 * table. CreateSQL then turns them into one script that builds the same table and indexes under
 * another name. Read must come first. CreateSQL only rewrites the stored texts through
 * RenameCreateTable and RenameCreateIndex, so a text those functions cannot parse throws
 * ESQLiteError at that point.
 */
#include "TableStructure.h"

namespace zvo {

namespace {

QString masterOf(const TTableName &table)
{
    // The schema name is quoted and the table name is not. Schema aux gives "aux".sqlite_master,
    // and the main database gives the bare sqlite_master.
    return table.Schema.isEmpty() ? QString("sqlite_master")
                                  : QuoteIdentifier(table.Schema) + ".sqlite_master";
}

} // namespace

TTableStructure TTableStructure::Read(const TSQLiteConnection &connection,
                                      const TTableName &table)
{
    const QString master = masterOf(table);
    // The name is bound as ?1 and matched without regard to case, and the stored spelling is kept.
    // "PEOPLE" finds a table stored as People, and FTableName becomes People.
    const QList<QStringList> tables = connection.SelectRows(
        "SELECT name, sql FROM " + master + " WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
        {table.Name});
    if (tables.isEmpty())
        throw ESQLiteError("no such table: " + table.Name);
    TTableStructure s;
    s.FTableName = tables.first().value(0);
    s.FTableSQL = tables.first().value(1);
    // Indexes made by PRIMARY KEY and UNIQUE constraints have no text: the table's own
    // statement makes them again.
    const QList<QStringList> indexes = connection.SelectRows(
        "SELECT name, sql FROM " + master + " WHERE type = 'index' AND tbl_name = ?1"
        " COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid",
        {s.FTableName});
    // The indexes are kept in the rowid order of the schema table, and CreateSQL writes them out
    // in that same order.
    for (const QStringList &row : indexes)
        s.FIndexes << TIndex{row.value(0), row.value(1)};
    return s;
}

QString TTableStructure::CreateSQL(const TTableName &target) const
{
    // Each statement ends with ";\n", so the result runs as one script.
    QString sql = RenameCreateTable(FTableSQL, target.Quoted()) + ";\n";
    for (const TIndex &index : FIndexes)
        sql += RenameCreateIndex(index.SQL, target.QuotedInSchema(index.Name + "_" + target.Name),
                                 QuoteIdentifier(target.Name))
               + ";\n";
    return sql;
}

} // namespace zvo
