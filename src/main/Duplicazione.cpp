#include "main/Duplicazione.h"

#include "app/TdTabelle.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/Finally.h"
#include "main/MainModel.h"
#include "payroll/Manutenzione.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
// The last year the year field can show.
constexpr int kUltimoAnno = 2100;

QString yearFile(const QString& year)
{
    return QStringLiteral("db") + year + QStringLiteral(".mdb");
}

// Copies `source` over `target` through a temporary file beside the target, renamed over it
// only when the copy is complete: the target is either the old file or the whole copy. False
// with the reason when the copy could not be made (the target then is as it was).
bool copiaControllata(const QString& source, const QString& target, QString& errore)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        errore = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        errore = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            errore = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            errore = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        errore = out.errorString();
        return false;
    }
    // A journal left by the engine beside the old file belongs to the old content: applied to
    // the copy it would damage it.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(target + QLatin1String(suffix));
    return true;
}
} // namespace

Duplicazione::Duplicazione(MainModel& main, Manutenzione& manutenzione)
    : m_main(main), m_manutenzione(manutenzione)
{
}

// ---------------------------------------------------------------- group duplication

void Duplicazione::DuplicaGruppo1Click()
{
    DataSet& g = m_main.qGruppi;
    if (!g.isActive() || g.isEmpty())
        return;
    const QVariant id = g.fieldByName(QStringLiteral("Id")).value();
    const QVariant tipo = g.fieldByName(QStringLiteral("Tipo")).value();
    const QVariant descrizione = g.fieldByName(QStringLiteral("Descrizione")).value();
    QString nome = QStringLiteral("COPIA DI ") + g.fieldByName(QStringLiteral("Nome")).asString();
    if (!dialogs().inputQuery(QStringLiteral("Nuovo Gruppo"), QStringLiteral("Nome del Gruppo"),
                              nome))
        return;

    LocalConnection& c = m_main.dm.acAccess;
    const qlonglong nuovo =
        c.scalar(QStringLiteral("SELECT MAX(Id) + 1 AS LastId FROM Gruppi")).toLongLong();
    try {
        TransactionGuard tx(c);
        c.checkValue(QStringLiteral("Gruppi"), QStringLiteral("Nome"), nome);
        c.execute(QStringLiteral("INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione) VALUES (\n"
                                 ":Id,\n:Nome,\n:Tipo,\n:Descrizione)"),
                  {{QStringLiteral("Id"), nuovo},
                   {QStringLiteral("Nome"), nome},
                   {QStringLiteral("Tipo"), tipo},
                   {QStringLiteral("Descrizione"), descrizione}});
        // Every column of the line after IdGruppo, in the table's order.
        QStringList colonne;
        for (const auto& col : c.columns(QStringLiteral("Dettagli")))
            if (col.first.compare(QStringLiteral("IdGruppo"), Qt::CaseInsensitive) != 0)
                colonne << col.first;
        c.execute(QStringLiteral("INSERT INTO Dettagli (IdGruppo, ") +
                      colonne.join(QStringLiteral(", ")) +
                      QStringLiteral(")\nSELECT :Nuovo AS IdGruppo\n,") +
                      colonne.join(QStringLiteral("\n,")) +
                      QStringLiteral("\nFROM Dettagli\nWHERE IdGruppo = :Id"),
                  {{QStringLiteral("Nuovo"), nuovo}, {QStringLiteral("Id"), id}});
        tx.commit();
    } catch (const std::exception& e) {
        dialogs().showMessage(errorReport(e));
    }
    m_main.rileggiGruppi();
    if (m_main.qDettagli.isActive())
        m_main.qDettagli.refresh();
}

// ---------------------------------------------------------------- year roll-over

bool Duplicazione::BitBtn6Click(const QString& annoMostrato)
{
    const int anno = annoMostrato.toInt();
    const QString successivo = QString::number(anno + 1);
    if (anno >= kUltimoAnno) {
        dialogs().messageDlg(QStringLiteral("Non è possibile generare l'anno ") + successivo +
                                 QStringLiteral(": l'anno di elaborazione arriva al ") +
                                 QString::number(kUltimoAnno) + QStringLiteral("."),
                             MsgType::Warning, DialogButton::OK);
        return false;
    }
    const bool esiste = QFileInfo::exists(yearFile(successivo));
    const QString domanda = esiste ? QStringLiteral("Attenzione, l'anno ") + successivo +
                                         QStringLiteral(" esiste già. Continuo?")
                                   : QStringLiteral("Si sta per generare l'anno ") + successivo +
                                         QStringLiteral(". Continuo?");
    if (dialogs().messageDlg(domanda, esiste ? MsgType::Warning : MsgType::Confirmation,
                             DialogButton::Yes | DialogButton::No) != DialogResult::Yes)
        return false;
    return DuplicaAnno(annoMostrato);
}

bool Duplicazione::DuplicaAnno(const QString& annoMostrato)
{
    const QString anno = QString::number(annoMostrato.toInt());
    const QString successivo = QString::number(anno.toInt() + 1);
    const QString origine = yearFile(anno);
    const QString destinazione = yearFile(successivo);

    if (attesa)
        attesa(true);
    bool aperto = false; // the new year was opened: the commands must follow it
    Finally ripristino([&] {
        if (aperto && abilitaComandi)
            abilitaComandi();
        if (attesa)
            attesa(false);
    });

    if (!QFileInfo(origine).isFile()) {
        dialogs().messageDlg(QStringLiteral("Il file ") + origine + QStringLiteral(" dell'anno ") +
                                 anno + QStringLiteral(" non esiste: l'anno ") + successivo +
                                 QStringLiteral(" non è stato generato."),
                             MsgType::Error, DialogButton::OK);
        return false;
    }

    // The year file is closed during the copy (it may be the source or the target); on failure
    // the year that was open is opened again on the same group.
    const QString annoAperto = m_main.annoAperto();
    const QVariant gruppo = m_main.qGruppi.isActive() && !m_main.qGruppi.isEmpty()
                                ? m_main.qGruppi.fieldByName(QStringLiteral("Id")).value()
                                : QVariant();
    m_main.dm.acAccess.close();
    QString errore;
    if (!copiaControllata(origine, destinazione, errore)) {
        if (!annoAperto.isEmpty()) {
            m_main.ApriAnno(annoAperto);
            if (!gruppo.isNull())
                m_main.qGruppi.locate(QStringLiteral("Id"), gruppo);
        }
        dialogs().messageDlg(QStringLiteral("Non è stato possibile copiare il file ") + origine +
                                 QStringLiteral(" in ") + destinazione + QStringLiteral(": ") +
                                 errore + QStringLiteral(".\rL'anno ") + successivo +
                                 QStringLiteral(" non è stato generato e nessun file è stato "
                                                "modificato."),
                             MsgType::Error, DialogButton::OK);
        return false;
    }

    if (mostraAnno)
        mostraAnno(successivo.toInt());
    aperto = true;
    m_main.ApriAnno(successivo);
    LocalConnection& c = m_main.dm.acAccess;
    c.execute(QStringLiteral("UPDATE Dettagli SET AnnoImp = :Anno"),
              {{QStringLiteral("Anno"), successivo.toLongLong()}});
    c.execute(QStringLiteral("DELETE FROM Dettagli WHERE IdCap = 0 OR IdCap IS NULL"));
    m_manutenzione.RicalcolaIdCap();
    // The lists show the lines as they now are (without the dropped ones).
    m_main.rileggiGruppi();
    if (m_main.qDettagli.isActive())
        m_main.qDettagli.refresh();
    return true;
}
