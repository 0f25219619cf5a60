/*
 * Runs one lookup over a read-only data set. The setters store inputs, search text, tag, peg field
 * and sort, and every open rebuilds the data set's lines from that state by the entry's show-time
 * and search rules. It then binds the returned parameters and reads one page. choose() copies the
 * current row into the outputs, which output() later returns by name.
 */
#include "editor/Lookup.h"

#include "db/Connection.h"
#include "db/Field.h"

#include <stdexcept>

Lookup::Lookup(const LookupEntry& entry, Connection* session, QObject* parent)
    : QObject(parent), m_entry(entry), m_list(entry.queryName, session, this)
{
    setObjectName(entry.name);
    m_list.setSql(entry.sql);
    m_list.setReadOnly(true);
}

void Lookup::setInput(const QString& name, const QString& value)
{
    // Names are matched without regard to case. Any name but Tipo or App raises std::logic_error,
    // whatever the entry lists as its inputs.
    if (name.compare(QLatin1String("Tipo"), Qt::CaseInsensitive) == 0)
        m_state.tipo = value;
    else if (name.compare(QLatin1String("App"), Qt::CaseInsensitive) == 0)
        m_state.app = value;
    else
        throw std::logic_error(qPrintable(m_entry.name + ": input sconosciuto " + name));
}

QString Lookup::input(const QString& name) const
{
    if (name.compare(QLatin1String("Tipo"), Qt::CaseInsensitive) == 0)
        return m_state.tipo;
    if (name.compare(QLatin1String("App"), Qt::CaseInsensitive) == 0)
        return m_state.app;
    throw std::logic_error(qPrintable(m_entry.name + ": input sconosciuto " + name));
}

QString Lookup::output(const QString& name) const
{
    for (const LookupOutput& o : m_entry.outputs)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return m_outputs.value(o.name);
    throw std::logic_error(qPrintable(m_entry.name + ": output sconosciuto " + name));
}

bool Lookup::ShowModal()
{
    if (!showModal)
        throw std::logic_error(qPrintable(m_entry.name + ": nessuna finestra installata"));
    return showModal(*this);
}

LookupState Lookup::state() const
{
    LookupState s = m_state;
    // Each installed callback overrides the matching stored value; without one, the stored value
    // stands.
    if (tipoGruppo)
        s.tipoGruppo = tipoGruppo();
    if (ueb118)
        s.ueb118 = ueb118();
    if (anno)
        s.anno = anno();
    return s;
}

LookupStatement Lookup::statement() const
{
    LookupStatement st;
    st.lines = m_list.sql();
    st.params = LookupStatements::applySearchRules(m_entry, state(), st.lines);
    return st;
}

void Lookup::openList()
{
    if (m_list.isActive())
        return;
    QStringList lines = m_list.sql();
    // Show-time rules hold until the next showing, but a hidden open applies them too.
    LookupStatements::applyShowRules(m_entry, state(), lines);
    const auto params = LookupStatements::applySearchRules(m_entry, state(), lines);
    m_list.setSql(lines);
    // The page clause goes last and is never part of the dialog's own lines.
    m_limit = m_pageSize;
    if (m_limit > 0)
        m_list.sql().append(QStringLiteral("FETCH FIRST %1 ROWS ONLY").arg(m_limit + 1));
    try {
        for (const auto& p : params)
            m_list.setParam(p.first, p.second);
        m_list.open();
    } catch (...) {
        // On failure too, the stored lines lose the page clause before the error goes on.
        m_list.setSql(lines);
        throw;
    }
    m_list.setSql(lines);
}

void Lookup::search()
{
    if (!m_list.isActive())
        return;
    m_list.close();
    openList();
}

void Lookup::setSearchText(const QString& text)
{
    // When the text is unchanged and the list is closed, the text is stored and search() does
    // nothing.
    if (m_state.searchText == text && m_list.isActive())
        return;
    m_state.searchText = text;
    search();
}

void Lookup::prepareShow()
{
    m_list.close();
    QStringList lines = m_list.sql();
    LookupStatements::applyShowRules(m_entry, state(), lines);
    m_list.setSql(lines);
    openList();
}

bool Lookup::choose()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return false;
    for (const LookupOutput& o : m_entry.outputs)
        m_outputs[o.name] = m_list.fieldByName(o.column).asString();
    return true;
}

void Lookup::setActiveField(int field)
{
    // The field is only stored here; it takes effect at the next search.
    m_state.pegField = field;
}

void Lookup::setSort(int column)
{
    m_state.pegSort = column;
    search();
}

bool Lookup::canFetchMore() const
{
    return m_limit > 0 && m_list.isActive() && m_list.recordCount() > m_limit;
}

void Lookup::fetchMore(bool all)
{
    if (!canFetchMore())
        return;
    const int at = m_list.recNo();
    m_list.close();
    const int page = m_pageSize;
    // Each call asks for four times the last read, so a page of 50 grows to 200 and then 800. The
    // page size is put back afterwards, on failure too, so a new search starts from the first page
    // again.
    m_pageSize = all ? 0 : m_limit * 4;
    try {
        openList();
    } catch (...) {
        m_pageSize = page;
        throw;
    }
    m_pageSize = page;
    m_list.setRecNo(at);
}
