#pragma once
// The copy of a stored line of a group into a new line of the same group for another creditor or
// debtor ("Duplica Dettaglio"): one insert-from-select on the year file, in a transaction, taking
// every column of the stored source line but IdGruppo, Progr, IdCredDeb and RagSoc. The column
// list follows the line data set's fields, which are the columns of Dettagli in table order.
//
// The numbering query's error goes on to the caller (nothing inserted); an error of the insert or
// of the commit is rolled back and shown ("Si è verificato un errore " + class + ": " + text).
// In both outcomes of the insert the line data set is read again and, after a copy, its cursor
// stands on the copy.

#include <QString>
#include <QVector>

class DataSet;
class LocalConnection;

class DuplicaDettaglio
{
public:
    DuplicaDettaglio(LocalConnection& acAccess, DataSet& qDettagli);

    // The statement copying line `:Progr` of group `:IdGruppo` as line `:LastProgr`, with the
    // parameters `:IdCredDeb` and `:RagSoc`.
    QString sqlCopia() const;
    // Copies line `progr` of group `idGruppo`; returns the copy's Progr, 0 when it failed.
    qint64 esegui(qint64 idGruppo, qint64 progr, qint64 idCredDeb, const QString& ragSoc);

private:
    LocalConnection& m_access;
    DataSet& m_dettagli;
};
