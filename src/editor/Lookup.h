#pragma once
// One lookup dialog's logic, driven by its entry (LookupEntries::TfCerca() ...): inputs,
// outputs, the search text and the list (its query) with the rebuild rules applied on every
// open. Created once at start (see Lookups) and reused; inputs and outputs are kept between
// uses. No widget here: the window (editor/gui/TfLookup) binds its controls to list() and
// installs `showModal`.
//
// A caller sets the inputs (setInput("Tipo", "C"); setTag(1) for TfReparti and TfVoci), calls
// ShowModal() and, when it returns true (OK with a row chosen), reads the outputs
// (output("IdCredDeb")), always as text, untrimmed. On Cancel, and on OK over an empty list
// (which acts as Annulla, so that a line is never wiped), the outputs keep their earlier values
// and ShowModal() returns false.
//
// The list usable while hidden (TfSiope, TfPianoF for the editor's description look-ups):
//   openList(); if (list().locate("CODGEST", code)) ...list().fieldByName("DESGEST")...;
//   closeList();
// openList() applies the show-time and search rules and reads the whole list.
//
// Errors: the session's (EOraError) from openList() and setSearchText(), not caught here;
// ShowModal() without a window installed raises std::logic_error.

#include "db/DataSet.h"
#include "editor/LookupEntry.h"
#include "editor/LookupStatement.h"

#include <QMap>
#include <QObject>
#include <functional>

class Connection;

class Lookup : public QObject
{
public:
    Lookup(const LookupEntry& entry, Connection* session, QObject* parent = nullptr);

    const LookupEntry& entry() const { return m_entry; }
    const QString& name() const { return m_entry.name; }

    // Inputs (the entry's names: Tipo, App) and outputs (IdCredDeb, RagSoc, CodGest, ...).
    void setInput(const QString& name, const QString& value);
    QString input(const QString& name) const;
    QString output(const QString& name) const;
    void setTag(int tag) { m_state.tag = tag; }
    int tag() const { return m_state.tag; }

    // What TfPianoF and TfPeg read from the main window: the current group's type, the current
    // line's UEB118 and the working year (set by Lookups; tests may set them).
    std::function<QString()> tipoGruppo, ueb118, anno;

    // Shows the dialog modally; true on OK with a row (outputs copied).
    bool ShowModal();
    // The window's modal loop, installed by the window: returns true for OK.
    std::function<bool(Lookup&)> showModal;

    // The query (qAnagrafica, qSiope, ...) the grid binds to.
    DataSet& list() { return m_list; }
    void openList();
    void closeList() { m_list.close(); }

    // The search text; a change re-runs the search when the list is open.
    const QString& searchText() const { return m_state.searchText; }
    void setSearchText(const QString& text);
    // Runs the search again (closes and opens the list) when the list is open.
    void search();

    // What the window does when it is shown: close the list, apply the show-time rules, open it.
    void prepareShow();
    // OK: copies the current row's result columns into the outputs; false (nothing copied) when
    // the list has no row. Closing closes the list in every case.
    bool choose();

    // TfPeg: the active search field (0 UEB, 1 UEB118, 2 chapter, 3 article, -1 none) and the
    // sort by UEB (0) or UEB118 (1). Both re-run the search when the list is open.
    void setActiveField(int field);
    int activeField() const { return m_state.pegField; }
    void setSort(int column);
    int sort() const { return m_state.pegSort; }

    // Rows read per page while the window shows the list (0: the whole list). The window reads
    // the first page and asks for more (fetchMore) as the user scrolls to its end.
    void setPageSize(int rows) { m_pageSize = rows; }
    int pageSize() const { return m_pageSize; }
    // True when the last read filled its page, so more rows may follow.
    bool canFetchMore() const;
    // Reads a longer page (`all`: the whole list) and stays on the same row.
    void fetchMore(bool all = false);

    // The state the statement is built from (tests, and the statement tests).
    LookupState state() const;
    // The statement as it would be sent now.
    LookupStatement statement() const;

private:
    const LookupEntry& m_entry;
    DataSet m_list;
    LookupState m_state;
    QMap<QString, QString> m_outputs;
    int m_pageSize = 0;
    int m_limit = 0; // rows asked for by the last read (0: all)
};
