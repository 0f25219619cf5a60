#pragma once
// The connection to the open year file (a SQLite 3 file named like the original "dbYYYY.mdb").
//
// Columns are declared with the Jet type words (LONG, SHORT, TEXT(n), CURRENCY, DATETIME, YESNO),
// so the connection knows each column's type from the schema and enforces it on every value
// written through a data set: a 16-bit column refuses 40000 and a text of 100 refuses 101
// characters with EDatabaseError, never truncating. Currency columns hold INTEGER ten-thousandths,
// dates the text "yyyy-MM-dd hh:mm:ss", yes/no 1 or 0.
//
// The file is opened in shared mode: other processes may open it at the same time. Opening a
// file that does not exist raises (nothing is created); a file of the Windows original (Access/Jet)
// is recognised and refused by name with its own message.

#include "db/Connection.h"
#include "db/FieldType.h"

#include <QHash>
#include <QList>
#include <QString>

class DataSet;

class LocalConnection : public Connection
{
public:
    explicit LocalConnection(QString name = QStringLiteral("acAccess"));
    ~LocalConnection() override;

    // The file to open ("db2017.mdb"); takes effect at the next open().
    void setDataSource(const QString& fileName) { m_file = fileName; }
    const QString& dataSource() const { return m_file; }

    void open();
    // Closes the file and every data set on it.
    void close();

    QSqlDatabase database() const override;
    bool isOpen() const override;
    bool isLocal() const override { return true; }
    [[noreturn]] void raise(const QString& message) const override;

    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const { return m_inTransaction; }

protected:
    bool explicitTransactionOpen() const override { return m_inTransaction; }

public:
    // Columns of a table with their types, in table order (empty when the table is missing).
    QList<QPair<QString, ColumnType>> columns(const QString& table);
    QStringList tableColumns(const QString& table) override;
    // The type of a column; false when the table or the column does not exist.
    bool columnType(const QString& table, const QString& column, ColumnType& out) override;
    // Raises EDatabaseError when `value` (as the file stores it) does not fit the column's type.
    void checkValue(const QString& table, const QString& column, const QVariant& value);
    // The same for a value as the program holds it (converted to storage first).
    void checkWritable(const QString& table, const QString& column, const QVariant& value) override;

    // Data sets register themselves so that closing the connection closes them.
    void attach(DataSet* ds) override;
    void detach(DataSet* ds) override;

    // Value conversions between the program's types and the file's storage. A currency column
    // holds whole ten-thousandths: anything else raises EDatabaseError naming `column`.
    static QVariant toStorage(const QVariant& v);
    static QVariant fromStorage(const QVariant& v, FieldType type,
                                const QString& column = QString());

    // True when the file starts like an Access/Jet database of the Windows original.
    static bool isJetFile(const QString& fileName);

    QVariant fromEngine(const QVariant& v, FieldType type, const QString& column) const override
    {
        return fromStorage(v, type, column);
    }

protected:
    QVariant toEngine(const QVariant& v) const override { return toStorage(v); }
    void statementSucceeded(bool changes, const QString& sql) override;

private:
    QString m_name;
    QString m_file;
    bool m_inTransaction = false;
    QHash<QString, QList<QPair<QString, ColumnType>>> m_columns;
    QList<DataSet*> m_dataSets;
};
