#pragma once
// A data set over the local year file or a server session: SQL kept as a list of lines, named
// parameters, typed fields, a current record, and edit/insert/post/cancel/delete written through
// one base table and its key even when the select joins or aggregates (only the base table's
// columns are written).
//
// The whole result is read at open (a static, editable result set). Parameters are the ":name"
// words of the SQL, in order of first appearance; a before-open handler sets them by position,
// and a master data set fills those named like its fields from its current record (and the data
// set re-opens when the master's current record changes).
//
// Events are plain handlers, as the windows attach them: a handler may raise EAbort to refuse an
// action silently — raised in beforePost or beforeDelete it cancels that action and leaves the
// record as it was (still in edit or insert for a post), and the EAbort goes on to the caller.
// Moving to another record while editing posts first (so a refused post also refuses the move).
//
// Errors: EDatabaseError (local) or EOraError (server) with the engine's message; EDatabaseError
// for a field that does not exist or a change outside edit/insert state.

#include "db/Field.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <exception>
#include <functional>
#include <memory>

class Connection;
class LocalConnection;

class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Handler = std::function<void(DataSet&)>;

    DataSet(QString name, Connection* connection = nullptr, QObject* parent = nullptr);
    ~DataSet() override;

    // The component name ("qGruppi"); handlers shared by two data sets tell them apart by it.
    const QString& name() const { return m_name; }
    void setConnection(Connection* c);
    Connection* connection() const { return m_connection; }

    // SQL as a list of lines (a line may be rebuilt while the data set is closed).
    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    void setSql(const QStringList& lines) { m_sql = lines; }
    QString sqlText() const { return m_sql.join(u'\n'); }

    // Parameters, named by the SQL. Setting a value by position is how handlers bind them.
    QStringList paramNames() const;
    void setParam(int index, const QVariant& value);
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void setMaster(DataSet* master);
    DataSet* master() const { return m_master; }

    // Types of fields the columns cannot tell (computed columns such as SUM(...) AS Totale).
    void declareField(const QString& name, FieldType type, int size = 0);
    // The display format of a field ("#,0.00"), kept across opens.
    void setDisplayFormat(const QString& field, const QString& format);
    const QString& updateTable() const { return m_updateTable; }
    // The table that edits, inserts and deletes are written to, and its key fields.
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool readOnly() const { return m_readOnly; }

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    // Reads the rows again; the current record becomes the first.
    void requery();
    // Reads the rows again and stays on the same record (by key, else by number).
    void refresh();

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    // Position of the current record, 1 for the first; 0 when there is none.
    int recNo() const;
    void setRecNo(int n);
    // Moves to the first record whose fields equal the values (numbers compared as numbers,
    // texts exactly, or ignoring case); false (and no move) when there is none.
    bool locate(const QStringList& fields, const QVariantList& values,
                bool caseInsensitive = false);
    bool locate(const QString& field, const QVariant& value)
    {
        return locate(QStringList{field}, {value});
    }

    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int i) { return *m_fields[i]; }
    Field& fieldByName(const QString& name);
    Field* findField(const QString& name);

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Posts when editing (what moving away from a record does).
    void checkBrowseMode();

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Value of field `col` in row `row` (0-based), as shown to the grids; the edit buffer for the
    // current row while editing.
    QVariant rowValue(int row, int col) const;
    int currentRow() const { return m_cur; }

    Handler beforeOpen, afterOpen, afterClose, afterInsert, beforeEdit, afterEdit, beforePost,
        afterPost, afterCancel, beforeDelete, afterDelete, afterScroll;

    // Used by Field and the connection.
    QVariant currentValue(int col) const;
    void setCurrentValue(int col, const QVariant& v);
    void connectionGone();

signals:
    void stateChanged();          // the data source's state-change event
    void recordChanged();         // current record moved or its values changed
    void fieldChanged(int index); // one field of the edit buffer changed
    void layoutChanged();         // rows re-read, opened or closed

private:
    void loadRows();
    void buildFields(const class QSqlRecord& rec, const QVector<QVector<QVariant>>& rawRows);
    ColumnType typeOf(const QString& name, const QString& table, const QVector<QVariant>& sample,
                      int col) const;
    QStringList referencedTables() const;
    void setState(State s);
    void scrolled();
    void notifyRecord();
    void masterChanged();
    void requireActive() const;
    void requireUpdatable() const;
    void insertAt(int pos);
    void writeInsert();
    void writeUpdate();
    void writeDelete();
    QVector<QPair<QString, QVariant>> keyParams(const QVector<QVariant>& row, QString& where) const;
    [[noreturn]] void fail(const QString& message) const;

    QString m_name;
    Connection* m_connection = nullptr;
    QStringList m_sql;
    QVector<QVariant> m_params;
    QStringList m_paramNames;
    DataSet* m_master = nullptr;
    QVector<QPair<QString, ColumnType>> m_declared;
    QVector<QPair<QString, QString>> m_formats;
    QString m_updateTable;
    QStringList m_keyFields;
    bool m_readOnly = false;

    State m_state = State::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    QVector<QVector<QVariant>> m_rows;
    QVector<QVariant> m_buffer; // edit/insert buffer
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_disableCount = 0;
    bool m_pendingMasterChange = false;
    bool m_pendingLayout = false;
};

// Holds a data set's controls back for a scope and lets them refresh once when it ends, however
// it ends. Guards nest: the controls refresh when the outermost one ends. When the scope ends by
// an error, a failure of the refresh itself is swallowed so that the first error is reported.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(DataSet& ds) : m_ds(ds), m_errors(std::uncaught_exceptions())
    {
        m_ds.disableControls();
    }
    ~ControlsDisabled() noexcept(false)
    {
        if (std::uncaught_exceptions() > m_errors) {
            try {
                m_ds.enableControls();
            } catch (...) {
            }
        } else {
            m_ds.enableControls();
        }
    }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    DataSet& m_ds;
    int m_errors;
};
