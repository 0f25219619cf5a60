#pragma once
// Settles the runs that the journal still holds as pending for the open year file: runs whose
// confirmation was cut short (the program killed, the machine down, the year file's commit
// failed) somewhere between writing their record and marking it done.
//
// For each pending record the accounting database is asked, on a connection of its own with the
// login of the accounting session, whether it holds the run's orders (kind, year, ids and numbers,
// count and amount). A run's orders are committed all together or not at all, so:
//  - all there: the recorded local changes (the group's date stamp, each line's order number) are
//    applied to the year file in one local transaction, unless it already has them; the record
//    becomes "recuperata" (or "confermata" when nothing was missing);
//  - none of them (or orders of another run under those numbers): "non registrata";
//  - the server cannot be asked: the record stays pending, and no group of that year may run
//    until it is settled (another run would take the same numbers).
// Called when a year is opened, before every "Elabora", and by a run whose accounting commit
// failed. Errors of the year file or of the journal go on to the caller.

#include <QString>
#include <QStringList>

class LocalConnection;
class Session;

class RecuperoElaborazioni
{
public:
    RecuperoElaborazioni(LocalConnection& fileAnno, const Session& contabilita,
                         QString giornale = QString());

    // Settles what can be settled; true when no record of the year file stays pending.
    bool risolvi();

    // One Italian message on what was done (empty when nothing was pending).
    QString messaggio() const;
    // Some record stays pending.
    bool irrisolte() const { return !m_irrisolte.isEmpty(); }
    // The year file was changed (the lists must be read again).
    bool fileModificato() const { return m_fileModificato; }

    // risolvi(), then the message when there is one: information, or a warning when something
    // stays pending. True when nothing stays pending.
    static bool risolviEAvvisa(LocalConnection& fileAnno, const Session& contabilita);

private:
    LocalConnection& m_fileAnno;
    const Session& m_contabilita;
    QString m_giornale;
    QStringList m_recuperate;
    QStringList m_nonRegistrate;
    QStringList m_irrisolte;
    bool m_fileModificato = false;
};
