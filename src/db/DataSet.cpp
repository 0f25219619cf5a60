/*
 * Reads a query's whole result into memory when it opens. It keeps a current row and an edit
 * buffer, and writes edits, inserts and deletes back to one update table, finding each record by
 * its key fields. open binds the parameters (from the master's current record when there is one),
 * runs the query through the connection, builds typed Field objects and converts every value with
 * the connection's fromEngine. The navigation methods move m_cur and the bof/eof flags and then
 * call scrolled, which runs afterScroll and emits recordChanged; any move made while editing posts
 * first through checkBrowseMode. While controls are disabled, record notices are held back, and
 * the outermost enableControls emits layoutChanged and any held recordChanged once.
 */
#include "db/DataSet.h"

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/SqlText.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

DataSet::DataSet(QString name, Connection* connection, QObject* parent)
    : QObject(parent), m_name(std::move(name))
{
    // Goes through setConnection so the data set is attached to the connection from the start.
    setConnection(connection);
}

DataSet::~DataSet()
{
    // Detaches before destruction; after connectionGone the pointer is null and nothing is
    // detached.
    if (m_connection)
        m_connection->detach(this);
}

void DataSet::setConnection(Connection* c)
{
    // Detaches from the old connection before switching, so this method leaves the data set
    // attached to at most one connection.
    if (m_connection)
        m_connection->detach(this);
    m_connection = c;
    if (m_connection)
        m_connection->attach(this);
}

void DataSet::connectionGone()
{
    // Drops the pointer without detaching and sets the state directly, bypassing setState, so no
    // stateChanged is emitted and the rows and fields stay in memory.
    m_connection = nullptr;
    m_state = State::Inactive;
}

// Every message gets the data set name as a prefix. The connection's raise is tried first and may
// throw its own error; if it returns, EDatabaseError is thrown, so this never returns.
[[noreturn]] void DataSet::fail(const QString& message) const
{
    if (m_connection)
        m_connection->raise(m_name + QStringLiteral(": ") + message);
    throw EDatabaseError(m_name + QStringLiteral(": ") + message);
}

// ---------------------------------------------------------------- parameters

QStringList DataSet::paramNames() const
{
    // Names are taken from the current SQL text on every call, so editing sql() changes them; open
    // caches them in m_paramNames.
    return SqlText::parameterNames(sqlText());
}

void DataSet::setParam(int index, const QVariant& value)
{
    // Negative positions fail. A position past the end grows m_params with nulls, e.g. setParam(3,
    // x) on an empty list gives four entries with only the last one set. Positions are not checked
    // against the SQL's parameter count.
    if (index < 0)
        fail(QStringLiteral("parametro %1 inesistente").arg(index));
    if (m_params.size() <= index)
        m_params.resize(index + 1);
    m_params[index] = value;
}

void DataSet::setParam(const QString& name, const QVariant& value)
{
    // Finds the name's position among the SQL's parameter names, ignoring case, and binds by
    // position; an unknown name fails.
    const QStringList names = paramNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
            setParam(i, value);
            return;
        }
    fail(QStringLiteral("parametro '%1' inesistente").arg(name));
}

QVariant DataSet::param(const QString& name) const
{
    // Gives a null variant both for a name the SQL does not use and for a parameter not yet set.
    const QStringList names = paramNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i < m_params.size() ? m_params[i] : QVariant();
    return QVariant();
}

void DataSet::setMaster(DataSet* master)
{
    // Removes every connection from the old master to this object, recordChanged included, before
    // connecting to the new master.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    if (m_master)
        connect(m_master, &DataSet::recordChanged, this, &DataSet::masterChanged);
}

void DataSet::masterChanged()
{
    // A closed detail data set stays closed; an open one re-opens so that open rebinds its
    // parameters from the master's new current record.
    if (!isActive())
        return;
    close();
    open();
}

void DataSet::declareField(const QString& name, FieldType type, int size)
{
    // Declarations are appended, not replaced: buildFields takes the last match for a name on the
    // server path, while typeOf takes the first on the local path.
    m_declared.append({name, ColumnType{type, size}});
}

void DataSet::setDisplayFormat(const QString& field, const QString& format)
{
    // Kept in m_formats so buildFields applies it again after each open, and applied now to an
    // existing field of that name.
    m_formats.append({field, format});
    if (Field* f = findField(field))
        f->setDisplayFormat(format);
}

void DataSet::setUpdateTable(const QString& table, const QStringList& keyFields)
{
    // Only stored here: the writes read it at post or delete time, and the next open uses its
    // columns to mark which fields are written.
    m_updateTable = table;
    m_keyFields = keyFields;
}

// ---------------------------------------------------------------- open and close

void DataSet::open()
{
    // Opening an open data set does nothing, so parameters changed in the meantime need a close
    // and an open (requery).
    if (isActive())
        return;
    // A missing or closed connection fails before any state changes.
    if (!m_connection || !m_connection->isOpen()) {
        if (m_connection)
            m_connection->raise(m_name + QStringLiteral(": connessione non aperta"));
        throw EDatabaseError(m_name + QStringLiteral(": connessione non aperta"));
    }
    // Caches the parameter names for loadRows and grows m_params to at least their count, so every
    // position can be read.
    m_paramNames = paramNames();
    if (m_params.size() < m_paramNames.size())
        m_params.resize(m_paramNames.size());
    // Each parameter named like a master field takes that field's current value, or null when the
    // master is closed or empty; the other parameters keep what was set. beforeOpen runs after
    // this, so its handler can still override them.
    if (m_master) {
        for (int i = 0; i < m_paramNames.size(); ++i)
            if (Field* f = m_master->findField(m_paramNames[i]))
                m_params[i] =
                    m_master->isActive() && m_master->recordCount() > 0 ? f->value() : QVariant();
    }
    if (beforeOpen)
        beforeOpen(*this);
    // Rows and fields are rebuilt before the position is set: 5 rows give m_cur 0, bof true and
    // eof false; no rows give m_cur -1 with both flags true.
    loadRows();
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setState(State::Browse);
    // While controls are disabled the layout change is only marked; the outermost enableControls
    // emits layoutChanged in any case.
    if (m_disableCount > 0)
        m_pendingLayout = true;
    else
        emit layoutChanged();
    if (afterOpen)
        afterOpen(*this);
    // scrolled runs afterScroll and emits recordChanged, which re-opens any open detail data set.
    scrolled();
}

void DataSet::loadRows()
{
    // Parameters are passed by name in SQL order, with null for positions never set.
    QVector<QPair<QString, QVariant>> params;
    for (int i = 0; i < m_paramNames.size(); ++i)
        params.append({m_paramNames[i], i < m_params.size() ? m_params[i] : QVariant()});
    QSqlQuery q = m_connection->execute(sqlText(), params);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    // Every row is read raw first, so buildFields can sample its values to choose types before any
    // conversion.
    QVector<QVector<QVariant>> raw;
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c)
            row[c] = q.value(c);
        raw.append(std::move(row));
    }
    // Fields must exist before conversion because fromEngine needs each column's type and name;
    // m_fields gets one entry per record column, in the same order.
    buildFields(rec, raw);
    m_rows.clear();
    m_rows.reserve(raw.size());
    for (auto& r : raw) {
        for (int c = 0; c < n; ++c)
            r[c] = m_connection->fromEngine(r[c], m_fields[c]->type(), m_fields[c]->name());
        m_rows.append(std::move(r));
    }
}

QStringList DataSet::referencedTables() const
{
    // Static, so the pattern is compiled only once. It takes the plain identifier after each FROM
    // or JOIN: "FROM A a JOIN B b" gives A and B. A quoted or qualified name does not match, and
    // after "FROM A, B" only A is taken.
    static const QRegularExpression re(
        QStringLiteral("\\b(?:FROM|JOIN)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    auto it = re.globalMatch(sqlText());
    while (it.hasNext()) {
        const QString t = it.next().captured(1);
        if (!tables.contains(t, Qt::CaseInsensitive))
            tables << t;
    }
    return tables;
}

ColumnType DataSet::typeOf(const QString& name, const QString& table,
                           const QVector<QVariant>& sample, int col) const
{
    // Order of preference: a declared type, then the column's own table as the driver reports it,
    // then the update table, then each table in the SQL in order, and last the sampled values.
    for (const auto& d : m_declared)
        if (d.first.compare(name, Qt::CaseInsensitive) == 0)
            return d.second;
    ColumnType t;
    if (!table.isEmpty() && m_connection->columnType(table, name, t))
        return t;
    if (!m_updateTable.isEmpty() && m_connection->columnType(m_updateTable, name, t))
        return t;
    for (const QString& tb : referencedTables())
        if (m_connection->columnType(tb, name, t))
            return t;
    // A computed column: its type from the values.
    (void)col;
    // The first non-null sample decides: integers give Long, doubles give Float, anything else
    // gives Text. With samples null then 3 the result is Long; all nulls or no rows give Text.
    for (const QVariant& v : sample) {
        if (v.isNull())
            continue;
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return {FieldType::Long, 0};
        case QMetaType::Double:
            return {FieldType::Float, 0};
        default:
            return {FieldType::Text, 0};
        }
    }
    return {FieldType::Text, 0};
}

void DataSet::buildFields(const QSqlRecord& rec, const QVector<QVector<QVariant>>& raw)
{
    m_fields.clear();
    // Local connections type columns through typeOf's schema lookups and samples; other
    // connections use declarations or the value type the driver reports.
    const bool local = m_connection->isLocal();
    QStringList baseColumns;
    // Fields named like a column of the update table are the ones writeInsert and writeUpdate
    // send; with no update table no field is marked.
    if (!m_updateTable.isEmpty())
        baseColumns = m_connection->tableColumns(m_updateTable);
    for (int c = 0; c < rec.count(); ++c) {
        const QSqlField f = rec.field(c);
        ColumnType t;
        if (local) {
            QVector<QVariant> sample;
            // At most the first 20 rows are sampled for this column.
            for (int r = 0; r < raw.size() && sample.size() < 20; ++r)
                sample.append(raw[r][c]);
            t = typeOf(f.name(), f.tableName(), sample, c);
        } else {
            bool declared = false;
            // There is no break, so when a name is declared twice the later declaration wins.
            for (const auto& d : m_declared)
                if (d.first.compare(f.name(), Qt::CaseInsensitive) == 0) {
                    t = d.second;
                    declared = true;
                }
            if (!declared) {
                switch (f.metaType().id()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                    t = {FieldType::Long, 0};
                    break;
                case QMetaType::Short:
                    t = {FieldType::Short, 0};
                    break;
                case QMetaType::Double:
                    t = {FieldType::Float, 0};
                    break;
                case QMetaType::Bool:
                    t = {FieldType::Bool, 0};
                    break;
                case QMetaType::QDate:
                case QMetaType::QDateTime:
                    t = {FieldType::Date, 0};
                    break;
                default:
                    // Text keeps the length the driver reports when it is positive, else 0.
                    t = {FieldType::Text, f.length() > 0 ? int(f.length()) : 0};
                }
            }
        }
        auto field = std::make_unique<Field>(this, c, f.name(), t);
        field->setInBaseTable(baseColumns.contains(f.name(), Qt::CaseInsensitive));
        // Every matching format is applied in order, so the latest setDisplayFormat for the name
        // wins.
        for (const auto& fmt : m_formats)
            if (fmt.first.compare(f.name(), Qt::CaseInsensitive) == 0)
                field->setDisplayFormat(fmt.second);
        m_fields.push_back(std::move(field));
    }
}

void DataSet::close()
{
    if (!isActive())
        return;
    // Fields are kept until the next open rebuilds them. The buffer is cleared, so an edit in
    // progress is dropped without posting.
    m_rows.clear();
    m_buffer.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    setState(State::Inactive);
    if (m_disableCount > 0)
        m_pendingLayout = true;
    else
        emit layoutChanged();
    if (afterClose)
        afterClose(*this);
}

void DataSet::requery()
{
    // Posts any edit first, so a refused post stops the requery.
    checkBrowseMode();
    close();
    open();
}

void DataSet::refresh()
{
    checkBrowseMode();
    QVariantList key;
    // Remembers the key values of the current record and its 1-based position before the rows are
    // read again. The guard lets the controls refresh once, after the data set is back on its
    // record.
    const int pos = recNo();
    if (!m_keyFields.isEmpty() && m_cur >= 0)
        for (const QString& k : m_keyFields)
            key << fieldByName(k).value();
    ControlsDisabled held(*this);
    close();
    open();
    // Falls back to the old position clamped to the new count: position 7 with 5 rows left goes to
    // 5. setRecNo ignores 0, so an empty result stays as opened.
    if (key.isEmpty() || !locate(m_keyFields, key))
        setRecNo(qMin(pos, recordCount()));
}

// ---------------------------------------------------------------- navigation

void DataSet::requireActive() const
{
    if (!isActive())
        fail(QStringLiteral("operazione non consentita su un data set chiuso"));
}

int DataSet::recordCount() const
{
    // Rows are counted only while the data set is active, so a data set made inactive by
    // connectionGone reports 0 even with rows still held.
    return isActive() ? int(m_rows.size()) : 0;
}

int DataSet::recNo() const
{
    // m_cur is -1 when there is no current record, which gives 0.
    return m_cur + 1;
}

void DataSet::scrolled()
{
    if (afterScroll)
        afterScroll(*this);
    notifyRecord();
}

void DataSet::notifyRecord()
{
    // While controls are disabled the notice is only marked; enableControls emits it once.
    if (m_disableCount > 0) {
        m_pendingMasterChange = true;
        return;
    }
    emit recordChanged();
}

void DataSet::first()
{
    requireActive();
    checkBrowseMode();
    // On an empty set this leaves m_cur at -1, with both bof and eof true.
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_cur = m_rows.isEmpty() ? -1 : 0;
    scrolled();
}

void DataSet::last()
{
    requireActive();
    checkBrowseMode();
    m_eof = true;
    m_bof = m_rows.isEmpty();
    // With no rows this gives -1, and bof is set true as well.
    m_cur = int(m_rows.size()) - 1;
    scrolled();
}

void DataSet::next()
{
    requireActive();
    checkBrowseMode();
    // At the last row this does not move: it only sets eof, without calling scrolled, and leaves
    // bof as it was.
    if (m_cur + 1 < m_rows.size()) {
        ++m_cur;
        m_bof = m_eof = false;
        scrolled();
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    requireActive();
    checkBrowseMode();
    // At the first row, or with none, this does not move: it only sets bof, without calling
    // scrolled.
    if (m_cur > 0) {
        --m_cur;
        m_bof = m_eof = false;
        scrolled();
    } else {
        m_bof = true;
    }
}

void DataSet::moveBy(int distance)
{
    // Moves one step at a time, so each step posts, runs afterScroll and notifies; a move past an
    // end stops there with eof or bof set.
    for (; distance > 0; --distance)
        next();
    for (; distance < 0; ++distance)
        prior();
}

void DataSet::setRecNo(int n)
{
    requireActive();
    // Out-of-range numbers are ignored before any post, so setRecNo(0) on a record being edited
    // neither posts nor moves.
    if (n < 1 || n > m_rows.size())
        return;
    checkBrowseMode();
    m_cur = n - 1;
    m_bof = m_eof = false;
    scrolled();
}

namespace
{
bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    // Two nulls are equal; a null never equals a non-null value.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int ta = a.metaType().id(), tb = b.metaType().id();
    const bool intA = ta == QMetaType::Int || ta == QMetaType::LongLong;
    const bool intB = tb == QMetaType::Int || tb == QMetaType::LongLong;
    if (intA && intB)
        return a.toLongLong() == b.toLongLong();
    // If either side is Currency, both are compared as currency, and the result is false when
    // either side yields no currency value.
    if (a.metaType() == QMetaType::fromType<Currency>() ||
        b.metaType() == QMetaType::fromType<Currency>()) {
        const auto ca = Currency::fromVariant(a);
        const auto cb = Currency::fromVariant(b);
        return ca && cb && *ca == *cb;
    }
    // Otherwise, values whose text parses as an integer compare as integers, e.g. "007" equals 7;
    // everything else compares as text.
    bool okA = false, okB = false;
    const qlonglong na = a.toString().toLongLong(&okA);
    const qlonglong nb = b.toString().toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString().compare(b.toString(),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}
} // namespace

bool DataSet::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive)
{
    requireActive();
    checkBrowseMode();
    // An unknown field name fails; a field with no matching value is compared against null.
    QVector<int> cols;
    QVariantList wanted;
    for (const QString& f : fields) {
        cols << fieldByName(f).index();
        wanted << values.value(wanted.size());
    }
    // Indexing through a const reference keeps Qt's implicitly shared row vector from detaching.
    const auto& rows = std::as_const(m_rows);
    for (int r = 0; r < rows.size(); ++r) {
        const QVector<QVariant>& row = rows[r];
        bool match = true;
        for (int i = 0; i < cols.size() && match; ++i)
            match = sameValue(row[cols[i]], wanted[i], caseInsensitive);
        if (match) {
            m_cur = r;
            m_bof = m_eof = false;
            scrolled();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- fields

Field* DataSet::findField(const QString& name)
{
    for (auto& f : m_fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name)
{
    if (Field* f = findField(name))
        return *f;
    fail(QStringLiteral("campo '%1' non trovato").arg(name));
}

QVariant DataSet::currentValue(int col) const
{
    // While editing, every read of the current record sees the buffer; value() gives null for a
    // column outside it.
    if (isEditing())
        return m_buffer.value(col);
    if (m_cur < 0 || m_cur >= m_rows.size())
        return QVariant();
    return m_rows[m_cur].value(col);
}

void DataSet::setCurrentValue(int col, const QVariant& v)
{
    // Writes go only to the buffer; post copies it into the row.
    if (!isEditing())
        fail(QStringLiteral("il data set non è in modifica o inserimento"));
    m_buffer[col] = v;
    if (m_disableCount == 0)
        emit fieldChanged(col);
}

QVariant DataSet::rowValue(int row, int col) const
{
    // Grids see the buffer in the current row while editing, so values not yet posted are shown.
    if (isEditing() && row == m_cur)
        return m_buffer.value(col);
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows[row].value(col);
}

// ---------------------------------------------------------------- editing

void DataSet::setState(State s)
{
    // stateChanged is emitted only when the state really changes.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void DataSet::requireUpdatable() const
{
    // Edit, insert and delete need a writable data set with an update table; the key fields are
    // checked later, in keyParams.
    if (m_readOnly)
        fail(QStringLiteral("il data set è di sola lettura"));
    if (m_updateTable.isEmpty())
        fail(QStringLiteral("nessuna tabella da aggiornare"));
}

void DataSet::edit()
{
    requireActive();
    if (isEditing())
        return;
    // Editing an empty data set starts an insert instead.
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
    requireUpdatable();
    if (beforeEdit)
        beforeEdit(*this);
    // The buffer starts as a copy of the current row; writeUpdate compares the two to find the
    // changed fields.
    m_buffer = m_rows[m_cur];
    setState(State::Edit);
    if (afterEdit)
        afterEdit(*this);
}

void DataSet::insert()
{
    requireActive();
    checkBrowseMode();
    // The new row goes at the current position and pushes the current row down; with no current
    // row it goes at position 0.
    insertAt(m_cur < 0 ? 0 : m_cur);
}

void DataSet::append()
{
    requireActive();
    checkBrowseMode();
    insertAt(int(m_rows.size()));
}

// A new empty record at `pos`, in insert state: before the current record (insert) or after
// the last one (append).
void DataSet::insertAt(int pos)
{
    requireUpdatable();
    // The blank row is added to m_rows at once so grids count it; cancel removes it again.
    m_buffer = QVector<QVariant>(fieldCount());
    m_rows.insert(pos, m_buffer);
    m_cur = pos;
    m_bof = m_eof = false;
    setState(State::Insert);
    if (m_disableCount == 0)
        emit layoutChanged();
    if (afterInsert)
        afterInsert(*this);
    notifyRecord();
}

void DataSet::checkBrowseMode()
{
    if (isEditing())
        post();
}

void DataSet::post()
{
    if (!isEditing())
        return;
    // A throw from beforePost or from the write leaves the state and the row unchanged, so the
    // record stays in edit or insert.
    if (beforePost)
        beforePost(*this); // EAbort leaves the record in editing
    if (m_state == State::Insert)
        writeInsert();
    else
        writeUpdate();
    // The row takes the buffer only after the write has succeeded.
    m_rows[m_cur] = m_buffer;
    setState(State::Browse);
    if (afterPost)
        afterPost(*this);
    notifyRecord();
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    // A cancelled insert removes its blank row and moves to the row after it, or to the new last
    // row. Cancelling an append to 4 rows removes index 4 and goes back to index 3.
    if (m_state == State::Insert) {
        m_rows.removeAt(m_cur);
        if (m_cur >= m_rows.size())
            m_cur = int(m_rows.size()) - 1;
        if (m_disableCount == 0)
            emit layoutChanged();
    }
    m_buffer.clear();
    // Both flags are true only when no rows remain.
    m_eof = m_bof = m_rows.isEmpty();
    setState(State::Browse);
    if (afterCancel)
        afterCancel(*this);
    notifyRecord();
}

void DataSet::deleteRecord()
{
    requireActive();
    // Deleting an insert not yet posted just drops it, without touching the table.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.isEmpty())
        fail(QStringLiteral("nessun record da cancellare"));
    requireUpdatable();
    // An edit is discarded, not posted, before the delete, so the key comes from the stored row.
    if (m_state == State::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this); // EAbort leaves the record where it is
    // The row leaves m_rows only after the database delete succeeds. The position then stays at
    // the same index, or moves to the new last row.
    writeDelete();
    m_rows.removeAt(m_cur);
    if (m_cur >= m_rows.size())
        m_cur = int(m_rows.size()) - 1;
    m_eof = m_bof = m_rows.isEmpty();
    if (m_disableCount == 0)
        emit layoutChanged();
    if (afterDelete)
        afterDelete(*this);
    scrolled();
}

QVector<QPair<QString, QVariant>> DataSet::keyParams(const QVector<QVariant>& row,
                                                     QString& where) const
{
    // Builds a WHERE clause over the key fields from the given row. Keys A and B with values 5 and
    // null give "A = :k0 AND B IS NULL" and the single parameter k0.
    if (m_keyFields.isEmpty())
        fail(QStringLiteral("nessuna chiave per aggiornare la tabella %1").arg(m_updateTable));
    QVector<QPair<QString, QVariant>> params;
    QStringList conds;
    for (int i = 0; i < m_keyFields.size(); ++i) {
        // findField is non-const, so the cast lets this const method use it; the field is only
        // read.
        const Field* f = const_cast<DataSet*>(this)->findField(m_keyFields[i]);
        if (!f)
            fail(QStringLiteral("campo chiave '%1' non trovato").arg(m_keyFields[i]));
        const QVariant v = row.value(f->index());
        if (v.isNull()) {
            conds << f->name() + QStringLiteral(" IS NULL");
        } else {
            const QString p = QStringLiteral("k%1").arg(i);
            conds << f->name() + QStringLiteral(" = :") + p;
            params.append({p, v});
        }
    }
    where = conds.join(QStringLiteral(" AND "));
    return params;
}

void DataSet::writeInsert()
{
    QStringList cols, marks;
    QVector<QPair<QString, QVariant>> params;
    for (const auto& f : m_fields) {
        const QVariant v = m_buffer.value(f->index());
        // Only base-table columns that have a value are sent, so null columns are left out of the
        // INSERT. Parameters are numbered p0, p1 and so on, in order.
        if (!f->inBaseTable() || v.isNull())
            continue;
        m_connection->checkWritable(m_updateTable, f->name(), v);
        const QString p = QStringLiteral("p%1").arg(params.size());
        cols << f->name();
        marks << u':' + p;
        params.append({p, v});
    }
    m_connection->execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(m_updateTable, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        params);
}

void DataSet::writeUpdate()
{
    const QVector<QVariant>& old = m_rows[m_cur];
    QStringList sets;
    QVector<QPair<QString, QVariant>> params;
    for (const auto& f : m_fields) {
        const QVariant v = m_buffer.value(f->index());
        const QVariant o = old.value(f->index());
        // A column is written only if it is in the base table and changed: null to a value, a
        // value to null, or one value to a different one.
        if (!f->inBaseTable() || (v.isNull() && o.isNull()) ||
            (!v.isNull() && !o.isNull() && v == o))
            continue;
        m_connection->checkWritable(m_updateTable, f->name(), v);
        const QString p = QStringLiteral("p%1").arg(params.size());
        sets << f->name() + QStringLiteral(" = :") + p;
        params.append({p, v});
    }
    // When no column changed, no statement is run and post still succeeds.
    if (sets.isEmpty())
        return;
    QString where;
    // The key comes from the stored row, not the buffer, so a changed key still finds its old
    // record.
    params += keyParams(old, where);
    QSqlQuery q =
        m_connection->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(m_updateTable, sets.join(QStringLiteral(", ")), where),
                              params);
    // Any result other than exactly one affected row fails, which leaves the record in edit.
    if (q.numRowsAffected() != 1)
        fail(QStringLiteral("il record da aggiornare non è stato trovato: è stato modificato o "
                            "cancellato da un altro utente"));
}

void DataSet::writeDelete()
{
    QString where;
    // The key is taken from the stored current row.
    const auto params = keyParams(m_rows[m_cur], where);
    m_connection->execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_updateTable, where),
                          params);
}

// ---------------------------------------------------------------- controls

void DataSet::disableControls()
{
    ++m_disableCount;
}

void DataSet::enableControls()
{
    // Extra enable calls with no matching disable are ignored; only the call that brings the count
    // to zero refreshes the controls.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // The controls refresh whole, whatever changed while they were held back.
    m_pendingLayout = false;
    emit layoutChanged();
    // recordChanged follows layoutChanged only when a record notice was held back.
    if (m_pendingMasterChange) {
        m_pendingMasterChange = false;
        emit recordChanged();
    }
}
