#include "orders/GenerazioneOrdini.h"

#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/SqlText.h"
#include "main/MainModel.h"
#include "main/QReport.h"

#include <QRegularExpression>

namespace
{
std::function<void(const QString&)> g_log;

const QString kAtto = QStringLiteral("Retribuzione A");
} // namespace

void GenerazioneOrdini::setStatementLog(std::function<void(const QString&)> log)
{
    g_log = std::move(log);
}

GenerazioneOrdini::GenerazioneOrdini(MainModel& main, TdTabelle& module, DataSet& temp)
    : fMain(main), dm(module), qTemp(temp)
{
}

GenerazioneOrdini::~GenerazioneOrdini() = default;

// ---------------------------------------------------------------- statement values

QString GenerazioneOrdini::testo(const QString& t)
{
    return SqlText::quoted(t);
}

QString GenerazioneOrdini::data(const QDate& d)
{
    return QStringLiteral("to_date(") + testo(d.toString(QStringLiteral("dd/MM/yyyy"))) +
           QStringLiteral(", 'DD/MM/YYYY')");
}

QString GenerazioneOrdini::codice(const QString& t)
{
    const QString trimmed = t.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("NULL") : testo(trimmed);
}

QString GenerazioneOrdini::importo(const Field& f)
{
    return f.asCurrency().statement();
}

QString GenerazioneOrdini::insert(const QString& head, const QStringList& values)
{
    return head + values.join(QStringLiteral(", ")) + u')';
}

// ---------------------------------------------------------------- qTemp

void GenerazioneOrdini::registra(const QString& text)
{
    ++m_statements;
    if (g_log)
        g_log(text);
}

DataSet& GenerazioneOrdini::apri(const QStringList& lines)
{
    qTemp.close();
    qTemp.setSql(lines);
    registra(qTemp.sqlText());
    qTemp.open();
    return qTemp;
}

void GenerazioneOrdini::esegui(const QStringList& lines)
{
    qTemp.close();
    qTemp.setSql(lines);
    registra(qTemp.sqlText());
    qTemp.connection()->execute(qTemp.sqlText());
}

qint64 GenerazioneOrdini::valore(const QStringList& lines)
{
    DataSet& q = apri(lines);
    return q.isEmpty() ? 0 : q.field(0).asInteger();
}

DataSet& GenerazioneOrdini::apriCredDeb()
{
    qCredDeb->close();
    if (g_log) {
        // The text the server runs, with the values of this line written in.
        qCredDeb->open();
        QString sql = qCredDeb->sqlText();
        const QStringList names = qCredDeb->paramNames();
        static const QRegularExpression word(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        QString out;
        qsizetype last = 0;
        auto it = word.globalMatch(sql);
        while (it.hasNext()) {
            const auto m = it.next();
            out += sql.mid(last, m.capturedStart() - last);
            const QVariant v = qCredDeb->param(m.captured(1));
            out += v.typeId() == QMetaType::QString ? testo(v.toString()) : v.toString();
            last = m.capturedEnd();
        }
        out += sql.mid(last);
        registra(out);
        return *qCredDeb;
    }
    registra(QString());
    qCredDeb->open();
    return *qCredDeb;
}

void GenerazioneOrdini::chiudiCredDeb()
{
    qCredDeb->close();
}

// ---------------------------------------------------------------- the current line

Field& GenerazioneOrdini::riga(const char* name) const
{
    return qReport->fieldByName(QString::fromLatin1(name));
}

bool GenerazioneOrdini::multiplo() const
{
    return riga("Multiplo").asBoolean();
}

QString GenerazioneOrdini::oggettoRiga() const
{
    return riga("Descrizione").asString() + S.Suffisso;
}

QString GenerazioneOrdini::oggettoOrdine() const
{
    if (multiplo())
        return riga("NomeGruppo").asString() + u' ' + riga("OggettoGruppo").asString();
    return oggettoRiga();
}

void GenerazioneOrdini::registraManRev(qint64 numero)
{
    qReport->edit();
    riga("ManRev").setValue(numero);
    qReport->post();
}

// ---------------------------------------------------------------- the act

void GenerazioneOrdini::PreparaAtto()
{
    S.IdAtto = 0;
    DataSet& q = apri({QStringLiteral("SELECT * FROM cfatti WHERE idtipoatto = -3 AND oggetto = ") +
                       testo(kAtto)});
    if (!q.isEmpty()) {
        S.IdAtto = q.fieldByName(QStringLiteral("idatto")).asInteger();
        if (q.fieldByName(QStringLiteral("dtaesec")).isNull()) {
            // Stored through the act's key, as the row's own update would be.
            esegui({QStringLiteral("UPDATE cfatti SET dtaesec = TO_DATE(") +
                        testo(QStringLiteral("01/01/") + Anno) + QStringLiteral(", 'DD/MM/YYYY')"),
                    QStringLiteral("WHERE idatto = ") + intero(S.IdAtto)});
        }
        return;
    }
    // The act type is inserted only when it is missing: a second insert would be refused by
    // its key and stop every run of an authority that has the type but not the act.
    if (valore({QStringLiteral("SELECT COUNT(*) FROM cftipiatto WHERE idtipoatto = -3")}) == 0)
        esegui({QStringLiteral("INSERT INTO cftipiatto (idtipoatto, destipoatto, flcdrobbl)"),
                QStringLiteral("VALUES (-3, 'Retribuzione A', 'N')")});
    S.IdAtto = valore({QStringLiteral("SELECT NVL(MAX(idatto), 0) FROM cfatti")}) + 1;
    esegui({QStringLiteral("INSERT INTO cfatti (idatto, idtipoatto, oggetto, dtaesec)"),
            QStringLiteral("VALUES (") + intero(S.IdAtto) +
                QStringLiteral(", -3, 'Retribuzione A', TO_DATE(") +
                testo(QStringLiteral("01/01/") + Anno) + QStringLiteral(", 'DD/MM/YYYY'))")});
}

// ---------------------------------------------------------------- the run

void GenerazioneOrdini::esegui()
{
    Anno = fMain.Anno;
    oggi = Clock::today();
    Session& corval = dm.acCorval;
    m_statements = 0;

    // An error here leaves nothing pending in the accounting session.
    try {
        PreparaAtto();
        leggiContatori();
    } catch (...) {
        try {
            corval.rollback();
        } catch (...) {
        }
        throw;
    }

    const QString descrizione = fMain.qGruppi.fieldByName(QStringLiteral("Descrizione")).asString();
    S.Suffisso = descrizione.isEmpty() ? QString() : QStringLiteral(" - ") + descrizione;

    int processed = 0;
    try {
        dm.acAccess.beginTransaction();
        qReport = QReport::create(&dm.acAccess);
        qReport->setParam(QStringLiteral("Id"),
                          fMain.qGruppi.fieldByName(QStringLiteral("Id")).value());
        qReport->close();
        qReport->open();
        qCredDeb = creaCredDeb();
        elaboraRighe(processed);
        concludi(processed);
    } catch (const std::exception& e) {
        try {
            corval.rollback();
        } catch (...) {
        }
        try {
            if (dm.acAccess.inTransaction())
                dm.acAccess.rollback();
        } catch (...) {
        }
        dialogs().showMessage(errorReport(e));
    }
    aggiornaListe();
}

void GenerazioneOrdini::decidiNuovoOrdine(bool primaRiga)
{
    const QString chiave[3] = {riga("IdCap").asString(), riga("AnnoImp").asString(),
                               riga("ImpAcc").asString()};
    S.NuovoOrdine = primaRiga || !multiplo() || chiave[0] != S.ChiavePrec[0] ||
                    chiave[1] != S.ChiavePrec[1] || chiave[2] != S.ChiavePrec[2];
    if (S.NuovoOrdine) {
        for (int i = 0; i < 3; ++i)
            S.ChiavePrec[i] = chiave[i];
        S.apriOrdine();
    }
}

void GenerazioneOrdini::elaboraRighe(int& processed)
{
    for (auto& k : S.ChiavePrec)
        k.clear();
    for (qReport->first(); !qReport->eof(); qReport->next()) {
        if (riga("Importo").asCurrency() <= Currency())
            continue;
        decidiNuovoOrdine(processed == 0);
        elaboraRiga();
        ++processed;
    }
}

void GenerazioneOrdini::concludi(int processed)
{
    Session& corval = dm.acCorval;
    bool conferma = false;
    if (processed > 0) {
        const QString domanda = testoConferma() + intero(primoNumero()) + QStringLiteral(" a ") +
                                intero(ultimoNumero()) + QStringLiteral(", per un totale di € ") +
                                fMain.qGruppi.fieldByName(QStringLiteral("Totale")).asString() +
                                QStringLiteral(". Confermi?") + u'\r' +
                                QStringLiteral("Se rispondi ") + u'"' + QStringLiteral("Si") +
                                u'"' + QStringLiteral(" l'elaborazione diventerà definitiva.");
        conferma = dialogs().messageDlg(domanda, MsgType::Confirmation,
                                        DialogButton::Yes | DialogButton::No) == DialogResult::Yes;
    }
    if (!conferma) {
        corval.rollback();
        dm.acAccess.rollback();
        dialogs().messageDlg(testoAnnullata(), MsgType::Information, DialogButton::OK);
        return;
    }
    qReport->close();
    fMain.qGruppi.edit();
    fMain.qGruppi.fieldByName(QStringLiteral("Data")).setValue(QDateTime(oggi, QTime(0, 0)));
    fMain.qGruppi.post();
    corval.commit();
    try {
        dm.acAccess.commit();
    } catch (const std::exception& e) {
        // The accounting side is final already: say so, with the numbers, and never report
        // success. The local lines are left as they were.
        try {
            dm.acAccess.rollback();
        } catch (...) {
        }
        dialogs().messageDlg(
            QStringLiteral("Attenzione: i ") + nomeOrdini() + QStringLiteral(" dal n. ") +
                intero(primoNumero()) + QStringLiteral(" al n. ") + intero(ultimoNumero()) +
                QStringLiteral(" sono stati creati nella contabilità, ma non è stato possibile "
                               "registrarli nelle righe del gruppo (") +
                errorReport(e) + QStringLiteral("). Le righe non riportano i numeri dei ") +
                nomeOrdini() +
                QStringLiteral(" né la data di elaborazione: non elaborare di nuovo il gruppo "
                               "e annotare i numeri creati."),
            MsgType::Error, DialogButton::OK);
    }
}

void GenerazioneOrdini::aggiornaListe()
{
    if (qReport)
        qReport->close();
    if (qCredDeb)
        qCredDeb->close();
    qTemp.close();
    fMain.rileggiGruppi();
    if (fMain.qDettagli.isActive())
        fMain.qDettagli.refresh();
}
