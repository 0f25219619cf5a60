#pragma once
// A drop-down list of the group editor filled from the accounting schema: items of the form
// code + "-" + description (no blanks around the "-"), and beside each item its code, kept by
// position so that a code or a description holding "-" is never split wrongly.
//
// Items are cut to the size of the text column that stores them, so that choosing one can always
// be stored. leggi() raises the session's EOraError and then leaves the list empty.

#include <QString>
#include <QStringList>

class Connection;

class ElencoCodici
{
public:
    // The statements of the three lists.
    static QString sqlSpese();
    static QString sqlConti();
    // Imputation types of a group's kind: 'S' for type U, 'E' for any other type.
    static QString sqlTipiImputazione(const QString& tipoGruppo);

    // Runs `sql` (two columns: code, description) and keeps one item per row.
    void leggi(Connection& session, const QString& sql, int dimensioneTesto);
    void svuota();

    const QStringList& voci() const { return m_voci; }
    bool isEmpty() const { return m_voci.isEmpty(); }
    // The code of item `index`; empty for no item.
    QString codice(int index) const;
    // The code of the item whose text is `voce` (the first such); empty when none is.
    QString codiceDi(const QString& voce) const;

private:
    QStringList m_voci;
    QStringList m_codici;
};
