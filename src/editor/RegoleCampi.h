#pragma once
// The rules of the group editor's line fields that need no widget: which rows show for a group's
// type and payroll category (AggiornaCampi), the budget-code column of a year, the code that a
// list item stands for, the columns that Delete or Backspace empties, and the year of the open
// year file.
//
// Nothing here touches a data set except clear(), which raises the data set's own errors.

#include <QString>
#include <QStringList>

class DataSet;
class LocalConnection;

class RegoleCampi
{
public:
    // The rows of the line panels shown for a group (AggiornaCampi).
    struct Righe {
        bool riscossione = false; // "Tipo riscossione:" row (revenue groups)
        bool f24 = false;         // "F24" box (expense groups)
        QString multiplo;         // caption of the multiple-order box
        // The three rows of the payroll category; `categoriaNota` false when the category is
        // outside 0 to 9 and the rows stay as they are.
        bool categoriaNota = true;
        bool contributo = false;
        bool voce = false;
        bool tassazione = false;
    };
    // The category that drives the rows: the group's PelCod when the personnel database was
    // opened at start and payroll data come from the personnel system (TipoImport 1), else 0.
    static int categoria(int pelCod, bool pelmar, int tipoImport);
    static Righe righe(const QString& tipo, int categoria);

    // The line column shown as budget code and compared by the line check: Intervento before
    // 2016, UEB118 from 2016; its label; the column of the accounting chapter table.
    static QString colonnaBilancio(int anno);
    static QString etichettaBilancio(int anno);
    static QString colonnaBilancioServer(int anno);

    // The year of the open year file ("db2016.mdb" gives 2016); 0 when no file is open or its
    // name holds no year.
    static int annoFile(const LocalConnection& acAccess);

    // Codes taken from a chosen item of the fixed lists (empty text: the code is emptied).
    // Category: the text before the first " - " ("6 - 730" gives "6").
    static QString codiceCategoria(const QString& item);
    // Taxation: the first character.
    static QString codiceIrpef(const QString& item);
    // Stamp duty: the second character of an item starting with "(", else empty.
    static QString codiceBollo(const QString& item);

    static const QStringList& categorie();
    static const QStringList& tassazioni();
    static const QStringList& bolli();

    // The commitment year typed in "Anno" is refused above the working year.
    static bool annoOltre(const QString& testo, int annoLavoro);
    static QString messaggioAnno();

    // Empties the columns (a pair, or three for the contribution) of the data set's current
    // record. The caller checks that the record is being edited.
    static void svuota(DataSet& ds, const QStringList& colonne);
};
