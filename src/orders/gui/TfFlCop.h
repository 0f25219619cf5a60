#pragma once
// The chapter chooser fFlCop: the chapter rows (qFlCop) among which a line's chapter must be
// chosen, under the name of the line's creditor (RagSoc of qTotali). A double click on the grid
// closes it with OK and the chosen row current in qFlCop; any other way of closing is cancel.
//
// The data sets are the checks' own (Elabora); the dialog only binds its data sources to them
// for the time it is shown.

#include <QDialog>

class DataSet;
class DataSource;
class DBGrid;
class DBText;
class Elabora;

class TfFlCop : public QDialog
{
    Q_OBJECT
public:
    explicit TfFlCop(QWidget* parent = nullptr);

    // Shows the dialog modally over the two data sets; true for OK (a double click).
    bool scegli(DataSet& qFlCop, DataSet& qTotali);

    void DBGrid3DblClick();

    DBText* DBText1;
    DBGrid* DBGrid3;
    DataSource* dsTotali() const { return m_dsTotali; }
    DataSource* dsFlCop() const { return m_dsFlCop; }

private:
    DataSource* m_dsTotali;
    DataSource* m_dsFlCop;
};

// Gives the command its user-interface hooks: the chooser (a TfFlCop owned by `parent`), the
// list of payment-data problems (a TfProblemiPagamento owned by `parent`) and the wait cursor.
// The runs' hooks are the program entry's to set.
void collegaElaboraGui(Elabora& elabora, QWidget* parent);
