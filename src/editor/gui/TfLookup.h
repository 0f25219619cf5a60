#pragma once
// The window of a lookup dialog (TfCerca, TfSiope, TfTipiRit, TfTipiRisc, TfPianoF, TfPeg,
// TfReparti, TfVoci): one class for the eight, laid out from the dialog's entry. A top panel
// with the search field Edit1 (letters turned to capitals; TfPeg has four fields Edit1, Edit4,
// Edit2, Edit3), a navigator with the four move buttons, "OK" (default) and "Annulla"
// (cancel); below, the read-only grid of the dialog's list.
//
// Every change of a search field runs the search again at the next turn of the event loop, so
// keystrokes that arrive while a search runs are answered by one search on the latest text and
// an older text's result is never shown. Up and Down in a search field move the grid. A double
// click on the grid chooses (TfPeg: not after a click on a title). OK over an empty list acts as
// Annulla. The list is closed whenever the dialog closes.
//
// The window installs itself as its Lookup's modal show (Lookup::ShowModal()).

#include <QDialog>
#include <QTimer>
#include <QVector>

class DataSource;
class DBGrid;
class DBNavigator;
class Lookup;
class Lookups;
class QLineEdit;
class QPushButton;

class TfLookup : public QDialog
{
    Q_OBJECT
public:
    TfLookup(Lookup& lookup, QWidget* parent = nullptr);

    Lookup& lookup() const { return m_lookup; }

    // Shows modally (what Lookup::ShowModal() runs); true for OK with a row chosen.
    bool esegui();

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr; // TfPeg: chapter
    QLineEdit* Edit3 = nullptr; // TfPeg: article
    QLineEdit* Edit4 = nullptr; // TfPeg: UEB118
    DBNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "OK"
    QPushButton* BitBtn2 = nullptr; // "Annulla"
    DBGrid* DBGrid1 = nullptr;
    DataSource* dataSource() const { return m_ds; }

    // TfPeg: true after a click on a title, false after a click on a cell; the highlighted title.
    bool ClickTitolo = false;
    int OldColumn = 1;

    // The search fields in the order of their searches (TfPeg: UEB, UEB118, chapter, article).
    const QVector<QLineEdit*>& searchFields() const { return m_fields; }

    void accept() override;
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addSearchField(const QString& name, const QString& label, int width);
    void searchChanged();
    void runSearch();
    void fieldEntered(int index);
    void titleClicked(int column);
    void gridDblClick();
    void maybeFetchMore();
    void showSequence();

    Lookup& m_lookup;
    DataSource* m_ds;
    QVector<QLineEdit*> m_fields;
    QTimer m_searchTimer;
    bool m_quiet = false; // fields emptied by the dialog itself run no search of their own
};

// Creates the eight windows (owned by `parent`) and installs them in their Lookups.
void creaLookupGui(Lookups& lookups, QWidget* parent);
