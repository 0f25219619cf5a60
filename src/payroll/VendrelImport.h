#pragma once
// The payroll-file import behind the window TfVendrel: loads the export file of the payroll
// program Vendrel (VendrelFile) into the local table VENDREL of the open year, pairs each
// creditor's withholding with its expense record, and refreshes the amounts of the expense lines
// of every group from the loaded records, optionally stamping a new description on every group.
//
// Works on the open year file only (the data module's acAccess); the file's path is the
// PathVendrel of the local table Parametri. Questions and messages go through dialogs().
//
// Saving: the original saves record by record with no transaction. Here the rows are committed in
// batches, and whatever was done before an error is committed before the error goes on, so the
// outcome is the same: rows saved before the failure stay.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class TdTabelle;

class VendrelImport
{
public:
    explicit VendrelImport(TdTabelle& dm);

    // The twelve items of the month list, "01 - GENNAIO" to "12 - DICEMBRE".
    static const QStringList& mesi();
    // "MESE DI " + the month's name (the item without its first five characters) + " " + the
    // four-digit year of `oggi`.
    static QString descrizioneProposta(const QString& mese, const QDate& oggi);

    // The path of the export file: Parametri.PathVendrel, read from the table when asked.
    QString percorsoFile() const;

    // Load ("Importa..."): empties VENDREL in one transaction, reads the file, stores one record a
    // line (ID = the line's number from 1), pairs withholdings with expense records and shows
    // "Importazione terminata.". Returns true when loaded. A file that cannot be opened or read
    // shows "Non è stato trovato il file da importare: " + path and returns false (the table stays
    // empty). A field that does not convert or does not fit, or a 32,768th line, raises
    // EConvertError naming the file, the line and the field; the records before it stay.
    bool Importa();

    // Refresh ("Elabora") with the month item chosen. Warns (counting and naming the groups whose
    // lines the file does not match and will be emptied), asks the description, writes the
    // emptied lines' previous values to a text file beside the year file, refreshes every line of
    // every group whose Tipo is not "E" by the five-field key, stamps the description and shows
    // "Elaborazione terminata." (naming that file). Returns false when the warning is declined
    // (nothing changed). A failing statement goes on to the caller; lines saved before it keep
    // their new values. EInOutError when the emptied lines' file cannot be written, before any
    // line is changed.
    bool Elabora(const QString& mese);

    // The file of the emptied lines written by the last refresh; empty when none was emptied.
    const QString& fileRigheAzzerate() const { return m_fileAzzerate; }

    // Work in progress: `fatti` of `totale` lines. Called often; the window shows "Riga N di M"
    // when the work lasts longer than half a second.
    std::function<void(int fatti, int totale)> avanzamento;
    // The wait cursor of the refresh's work, after its questions: true on, false off (also when
    // an error ends the work).
    std::function<void(bool)> attesa;

private:
    struct Riga;
    struct Piano;
    int carica(const QStringList& righe, const QString& percorso);
    void abbina();
    Piano pianifica();
    QString avviso(const Piano& piano) const;
    QString scriviAzzerate(const Piano& piano);
    void aggiorna(const Piano& piano);
    void passo(int fatti, int totale) const;

    TdTabelle& m_dm;
    QString m_fileAzzerate;
};
