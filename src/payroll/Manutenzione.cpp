/*
 * Maintains the chapter link of the local year file's Dettagli lines. RicalcolaIdCap reads every
 * line and looks up the chapters of its key (side, chapter, article, budget code, fund flag) in
 * the open year, reading each key once. Where exactly one chapter matches, it writes that
 * chapter's data in batched transactions. At the end it writes a report file of corrections and of
 * lines left as they were. ControlloCapitoliDoppi opens a master-detail pair: the distinct local
 * keys, and the schema chapters of the current key. Associa writes the current chapter onto every
 * local line of that key.
 */
#include "payroll/Manutenzione.h"

#include "app/TdTabelle.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/Finally.h"
#include "db/TextFile.h"
#include "main/MainModel.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>
#include <optional>

namespace
{

// The group type on the chapter side of the accounting schema: 'E' stays 'E', 'U' becomes 'S',
// any other type has no side (null).
const char* kLatoCapitolo =
    "CASE WHEN Gruppi.Tipo = 'E' THEN 'E' WHEN Gruppi.Tipo = 'U' THEN 'S' END";

// Lines saved in one local transaction at most (a batch is also committed before any box).
constexpr int kRigheLotto = 2000;

// A number of the chapter key: the value as a whole number, none for an empty value or a text
// that is not a number (such a line matches no chapter).
std::optional<qlonglong> numero(const QVariant& v)
{
    // A null value has no number. The caller turns that into "no chapter" for the line.
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    // Trimming lets " 100" parse as 100. Text such as "1.5" or "12a" fails and gives no number.
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

QString testo(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The line as the report file can hold it: a character that Windows-1252 has no byte for is
// written as "?" (a creditor's name must not stop the run).
QString perRiepilogo(const QString& text)
{
    // Fast path: if the whole text encodes, it is returned unchanged. Otherwise each code point is
    // tried on its own. Working on UCS-4 turns a surrogate pair into one "?" rather than two.
    try {
        TextFile::encode(text);
        return text;
    } catch (const EInOutError&) {
    }
    QString out;
    for (const uint c : text.toUcs4()) {
        const char32_t code = c;
        const QString ch = QString::fromUcs4(&code, 1);
        try {
            TextFile::encode(ch);
            out += ch;
        } catch (const EInOutError&) {
            out += u'?';
        }
    }
    return out;
}

struct Riga {
    QVariant idGruppo, progr;
    QString tipo, nome, ragSoc;
    QVariant intervento, cap, art, idCap;
    QString flCop;

    // "S-100/1-1010203", as the doubles message names a chapter.
    QString capitolo() const
    {
        // Null parts print as empty. A line with no chapter numbers shows as "S-/-".
        return tipo + u'-' + testo(cap) + u'/' + testo(art) + u'-' + testo(intervento);
    }
};

struct Capitolo {
    QString idCapitolo;
    QVariant ueb118, idDesPFin;
    QString des;
};

// Lines of the year file saved in batches of one transaction each.
class Salvataggi
{
public:
    explicit Salvataggi(LocalConnection& c) : m_c(c) {}
    // Commits whatever a stop left in the open batch, so the lines saved before an exception stay
    // saved. Errors are swallowed because a destructor must not throw during unwinding.
    ~Salvataggi()
    {
        try {
            conferma();
        } catch (...) {
        }
    }
    void salva(const Riga& r, const Capitolo& cap)
    {
        // The description keeps at most its first 100 characters, with spaces trimmed afterwards.
        const QString descr = cap.des.left(100).trimmed();
        // Every value goes through checkValue for its column before a transaction is opened for
        // the line.
        m_c.checkValue(QStringLiteral("Dettagli"), QStringLiteral("IdCap"), cap.idCapitolo);
        m_c.checkValue(QStringLiteral("Dettagli"), QStringLiteral("UEB118"), cap.ueb118);
        m_c.checkValue(QStringLiteral("Dettagli"), QStringLiteral("IDDESPFIN"), cap.idDesPFin);
        // The transaction opens lazily, at the first line of each batch.
        if (!m_aperto) {
            m_c.beginTransaction();
            m_aperto = true;
        }
        // One statement prepared for the whole run, its values bound line by line.
        if (!m_update) {
            m_update.emplace(m_c.database());
            if (!m_update->prepare(QStringLiteral(
                    "UPDATE Dettagli SET IdCap = ?, UEB118 = ?, IDDESPFIN = ?, DESCRPFIN = ? "
                    "WHERE IdGruppo = ? AND Progr = ?")))
                m_c.raise(m_update->lastError().text());
        }
        // The order must match the placeholders: IdCap, UEB118, IDDESPFIN, DESCRPFIN, then the
        // WHERE keys IdGruppo and Progr. An id text that is not a number becomes 0 through
        // QString::toLongLong.
        const QVariantList valori{
            cap.idCapitolo.toLongLong(), cap.ueb118, cap.idDesPFin, descr, r.idGruppo, r.progr};
        for (int i = 0; i < valori.size(); ++i)
            m_update->bindValue(i, valori[i]);
        if (!m_update->exec())
            m_c.raise(
                QStringLiteral("Dettagli, gruppo %1 riga %2: %3")
                    .arg(r.idGruppo.toString(), r.progr.toString(), m_update->lastError().text()));
        if (++m_righe >= kRigheLotto)
            conferma();
    }
    // Commits the lines saved so far.
    void conferma()
    {
        if (!m_aperto)
            return;
        // The flags are reset before the commit. If the commit throws, the destructor does not try
        // it a second time.
        m_aperto = false;
        m_righe = 0;
        m_c.commit();
    }

private:
    LocalConnection& m_c;
    std::optional<QSqlQuery> m_update;
    bool m_aperto = false;
    int m_righe = 0;
};

QVector<Riga> leggiRighe(LocalConnection& c)
{
    // All lines are read at once, ordered by group and line. Lines of one group are therefore
    // consecutive, which the group headings in the corrections rely on.
    QSqlQuery q = c.execute(
        QStringLiteral("SELECT Dettagli.IdGruppo, Dettagli.Progr,\n") +
        QLatin1String(kLatoCapitolo) +
        QStringLiteral(" AS Tipo,\n"
                       "Gruppi.Nome, Dettagli.RagSoc,\n"
                       "Dettagli.Intervento, Dettagli.Cap, Dettagli.Art, Dettagli.IdCap, "
                       "Dettagli.FlCop\n"
                       "FROM Dettagli INNER JOIN Gruppi ON Dettagli.IdGruppo = Gruppi.Id\n"
                       "ORDER BY Dettagli.IdGruppo, Dettagli.Progr"));
    QVector<Riga> righe;
    while (q.next()) {
        Riga r;
        r.idGruppo = q.value(0);
        r.progr = q.value(1);
        r.tipo = testo(q.value(2));
        r.nome = testo(q.value(3));
        r.ragSoc = testo(q.value(4));
        r.intervento = q.value(5);
        r.cap = q.value(6);
        r.art = q.value(7);
        r.idCap = q.value(8);
        // A blank flag is compared as "N" against flcopfplur.
        r.flCop = testo(q.value(9)).trimmed();
        if (r.flCop.isEmpty())
            r.flCop = QStringLiteral("N");
        righe.append(r);
    }
    return righe;
}

// The chapters of the accounting schema for one key, read once per key in a run.
class Capitoli
{
public:
    Capitoli(Session& s, QString anno) : m_s(s), m_anno(std::move(anno)) {}

    // Null when the line cannot name a chapter (type other than U or E, a number missing).
    const QVector<Capitolo>* per(const Riga& r)
    {
        // A line cannot name a chapter when its side is empty (group type neither U nor E) or any
        // of its three numbers is missing.
        const auto cap = numero(r.cap), art = numero(r.art), ueb = numero(r.intervento);
        if (r.tipo.isEmpty() || !cap || !art || !ueb)
            return nullptr;
        // Example key: "S|100|1|1010203|N". Lines sharing a key share one query.
        const QString chiave = r.tipo + u'|' + QString::number(*cap) + u'|' +
                               QString::number(*art) + u'|' + QString::number(*ueb) + u'|' +
                               r.flCop;
        auto it = m_letti.find(chiave);
        // An empty result is cached as well, so a key that has no chapter is not asked for again.
        if (it == m_letti.end())
            it = m_letti.insert(chiave, leggi(r.tipo, *cap, *art, *ueb, r.flCop));
        return &it.value();
    }

private:
    QVector<Capitolo> leggi(const QString& tipo, qlonglong cap, qlonglong art, qlonglong ueb,
                            const QString& flCop)
    {
        QSqlQuery q =
            m_s.execute(Manutenzione::sqlRicalcolo(),
                        Manutenzione::parametriRicalcolo(tipo, m_anno, cap, art, ueb, flCop));
        QVector<Capitolo> out;
        // Only the first four columns are read: idcapitolo, ueb118, iddespfin and the upper-cased
        // description.
        while (q.next())
            out.append({testo(q.value(0)), q.value(1), q.value(2), testo(q.value(3))});
        return out;
    }

    Session& m_s;
    QString m_anno;
    QHash<QString, QVector<Capitolo>> m_letti;
};

} // namespace

QString Manutenzione::sqlRicalcolo()
{
    // The inner join drops a chapter that has no row in cfdespianofin, so such a chapter counts as
    // not found.
    return QStringLiteral("SELECT idcapitolo, ueb118, cfcapitolipeg.iddespfin, "
                          "UPPER(cfdespianofin.des) AS Des, flcopfplur\n"
                          "FROM cfcapitolipeg\n"
                          "join cfdespianofin on cfcapitolipeg.iddespfin = "
                          "cfdespianofin.iddespfin\n"
                          "WHERE cfcapitolipeg.APP = :tipo and eser = :eser and cap = :cap and "
                          "ueb = :intervento and art = :art and flcopfplur = :flcop");
}

QVector<QPair<QString, QVariant>>
Manutenzione::parametriRicalcolo(const QString& tipo, const QString& anno, qlonglong cap,
                                 qlonglong art, qlonglong ueb, const QString& flCop)
{
    // The budget code `ueb` is bound to the :intervento placeholder.
    return {{QStringLiteral("tipo"), tipo}, {QStringLiteral("eser"), anno},
            {QStringLiteral("cap"), cap},   {QStringLiteral("intervento"), ueb},
            {QStringLiteral("art"), art},   {QStringLiteral("flcop"), flCop}};
}

QStringList Manutenzione::sqlCapitoli()
{
    // :eser is not a column of qLocali. qCapitoliBeforeOpen sets it from the open year.
    return {"SELECT",
            "  IDCAPITOLO,",
            "  APP,",
            "  CAP,",
            "  ART,",
            "  UEB,",
            "  CODCDR,",
            "  STANZINI",
            "FROM",
            "  cfcapitolipeg",
            "WHERE",
            "  APP = :tipo AND",
            "  ESER = :eser AND",
            "  CAP = :cap AND",
            "  ART = :art AND",
            "  UEB = :intervento"};
}

Manutenzione::Manutenzione(MainModel& main)
    : qLocali(QStringLiteral("qLocali"), &main.dm.acAccess),
      qCapitoli(QStringLiteral("qCapitoli"), &main.dm.acCorval),
      dsLocali(QStringLiteral("dsLocali"), &qLocali),
      dsCapitoli(QStringLiteral("dsCapitoli"), &qCapitoli), m_main(main)
{
    // The same CASE as in the run, so the list shows the schema's side (S or E) rather than the
    // local group type.
    const QString lato = QLatin1String(kLatoCapitolo);
    qLocali.setSql({QStringLiteral("SELECT DISTINCT"), lato + QStringLiteral(" AS Tipo,"),
                    QStringLiteral("Dettagli.Intervento, Dettagli.Cap, Dettagli.Art, "
                                   "Dettagli.IdCap, Dettagli.FlCop"),
                    QStringLiteral("FROM Dettagli INNER JOIN Gruppi ON Dettagli.IdGruppo = "
                                   "Gruppi.Id"),
                    QStringLiteral("ORDER BY ") + lato +
                        QStringLiteral(", Dettagli.Cap, "
                                       "Dettagli.Art")});
    qLocali.declareField(QStringLiteral("Tipo"), FieldType::Text, 1);
    qLocali.setReadOnly(true);

    qCapitoli.setSql(sqlCapitoli());
    qCapitoli.setReadOnly(true);
    // qCapitoli follows the current row of qLocali. Before each open, the hook adds the year and
    // turns the key parameters into numbers.
    qCapitoli.setMaster(&qLocali);
    qCapitoli.beforeOpen = [this](DataSet& ds) { qCapitoliBeforeOpen(ds); };
}

QString Manutenzione::anno() const
{
    return m_main.annoAperto();
}

void Manutenzione::qCapitoliBeforeOpen(DataSet& ds)
{
    ds.setParam(QStringLiteral("eser"), anno());
    // The numbers as numbers: a budget code that is not a number matches no chapter (instead of
    // an error of the server on every move in the list).
    for (const char* p : {"cap", "art", "intervento"}) {
        // A non-numeric code becomes null. A comparison with NULL is never true in SQL, so the
        // list shows no chapters instead of failing.
        const auto n = numero(ds.param(QLatin1String(p)));
        ds.setParam(QLatin1String(p), n ? QVariant(*n) : QVariant());
    }
}

Manutenzione::Esito Manutenzione::RicalcolaIdCap()
{
    TdTabelle& dm = m_main.dm;
    Esito esito;
    if (didascalia)
        didascalia(QStringLiteral("...elaboro..."));
    bool inAttesa = false;
    // inAttesa makes this idempotent. The normal path calls it before the final message, and the
    // Finally calls it again without a second restore.
    auto fineAttesa = [&] {
        if (inAttesa && attesa)
            attesa(false);
        inAttesa = false;
    };
    if (attesa)
        attesa(true);
    inAttesa = true;
    bool finito = false;
    // After a stop this restores the cursor and the caption. On the normal path `finito` skips the
    // caption, which has already been set at the end.
    Finally ripristino([&] {
        fineAttesa();
        if (!finito && didascalia)
            didascalia(QStringLiteral("Ricalcolo idcap"));
    });

    const QString anno = this->anno();
    TextFile riepilogo(fileRiepilogo());
    riepilogo.rewrite();
    QStringList nonRiallineate;
    auto nonRiallineata = [&](const Riga& r, const QString& motivo) {
        nonRiallineate << QStringLiteral("Gruppo: ") + r.nome + QStringLiteral(" (") + r.tipo +
                              QStringLiteral(") - riga ") + testo(r.progr) + QStringLiteral(" - ") +
                              r.ragSoc + QStringLiteral(" - capitolo ") + r.capitolo() +
                              QStringLiteral(": ") + motivo;
    };
    // The file is written in one piece at the end, also after a stop: the corrections, then
    // the lines that stayed as they were.
    QStringList correzioni;
    // Declared before `salvataggi`, so during unwinding the pending batch is committed first, and
    // only then is the file written and closed.
    Finally scrittura([&] {
        if (!nonRiallineate.isEmpty()) {
            // Example: one correction and one line left as it was give a group heading, the
            // correction, a blank line, "Righe non riallineate: 1" and the line itself.
            correzioni << QString()
                       << QStringLiteral("Righe non riallineate: ") +
                              QString::number(nonRiallineate.size());
            correzioni += nonRiallineate;
        }
        if (!correzioni.isEmpty())
            riepilogo.writeLine(perRiepilogo(correzioni.join(QStringLiteral("\r\n"))));
        riepilogo.close();
    });

    const QVector<Riga> righe = leggiRighe(dm.acAccess);
    Capitoli capitoli(dm.acCorval, anno);
    Salvataggi salvataggi(dm.acAccess);
    qlonglong gruppoScritto = 0;
    for (int i = 0; i < righe.size(); ++i) {
        const Riga& r = righe[i];
        const QVector<Capitolo>* trovati = capitoli.per(r);
        if (!trovati) {
            nonRiallineata(r, r.tipo.isEmpty()
                                  ? QStringLiteral("il tipo del gruppo non è U né E")
                                  : QStringLiteral("capitolo, articolo o codice di bilancio "
                                                   "mancante o non numerico"));
        } else if (trovati->size() == 1) {
            const Capitolo& c = trovati->first();
            salvataggi.salva(r, c);
            if (c.idCapitolo != testo(r.idCap)) {
                // Because lines are ordered by group, the heading appears once for each group that
                // has corrections.
                if (r.idGruppo.toLongLong() != gruppoScritto) {
                    correzioni << QStringLiteral("Gruppo: ") + r.nome + QStringLiteral(" (") +
                                      r.tipo + QStringLiteral(")");
                    gruppoScritto = r.idGruppo.toLongLong();
                }
                correzioni << r.ragSoc + QStringLiteral(", ") + testo(r.idCap) +
                                  QStringLiteral(" -> ") + c.idCapitolo;
                ++esito.corrette;
            }
        } else if (trovati->isEmpty()) {
            nonRiallineata(r, QStringLiteral("nessun capitolo corrispondente nel ") + anno);
        } else {
            // The open batch is committed before the message box, so no local transaction stays
            // open while the user reads it.
            salvataggi.conferma();
            // The message is shown for every line of a duplicated key, not once per key.
            dialogs().showMessage(QStringLiteral("Presenza di capitoli doppi: ") + r.capitolo());
            nonRiallineata(r, QString::number(trovati->size()) +
                                  QStringLiteral(" capitoli corrispondenti (capitolo doppio)"));
        }
        // Example: after the 3rd of 10 lines the hook receives (3, 10).
        if (avanzamento)
            avanzamento(i + 1, int(righe.size()));
    }
    salvataggi.conferma();
    esito.nonRiallineate = int(nonRiallineate.size());
    fineAttesa();
    QString fine = QStringLiteral("Ricalcolo terminato.");
    // With no lines left as they were, the message is only "Ricalcolo terminato.". One line gets
    // the singular text, and more lines the plural with the count.
    if (esito.nonRiallineate == 1)
        fine += QStringLiteral("\r1 riga non riallineata: è elencata nel file ") + fileRiepilogo() +
                QStringLiteral(".");
    else if (esito.nonRiallineate > 1)
        fine += QStringLiteral("\r") + QString::number(esito.nonRiallineate) +
                QStringLiteral(" righe non riallineate: sono elencate nel file ") +
                fileRiepilogo() + QStringLiteral(".");
    dialogs().showMessage(fine);
    finito = true;
    if (didascalia)
        didascalia(QStringLiteral("Ricalcolo idcap"));
    return esito;
}

// ---------------------------------------------------------------- double chapters

void Manutenzione::chiudiListe()
{
    // The detail list closes before its master.
    qCapitoli.close();
    qLocali.close();
}

void Manutenzione::ControlloCapitoliDoppi()
{
    // Both lists are closed and reopened so they reread the data, with the master left on its
    // first key.
    chiudiListe();
    qLocali.open();
    qCapitoli.open();
    qLocali.first();
}

bool Manutenzione::associaAbilitato() const
{
    return qLocali.isActive() && !qLocali.isEmpty() && qCapitoli.isActive() && !qCapitoli.isEmpty();
}

void Manutenzione::Associa()
{
    // Nothing is written unless both lists are open and not empty.
    if (!associaAbilitato())
        return;
    LocalConnection& c = m_main.dm.acAccess;
    const QVariant id = qCapitoli.fieldByName(QStringLiteral("IDCAPITOLO")).value();
    const QVariant cdr = qCapitoli.fieldByName(QStringLiteral("CODCDR")).value();
    const QString app = qCapitoli.fieldByName(QStringLiteral("APP")).asString();
    // Reverses kLatoCapitolo: the schema's S goes back to the local group type U, and E stays E.
    const QString tipo = app == QLatin1String("S") ? QStringLiteral("U") : app;
    c.checkValue(QStringLiteral("Dettagli"), QStringLiteral("IdCap"), id);
    c.checkValue(QStringLiteral("Dettagli"), QStringLiteral("CODCDR"), cdr);
    // Every line with this key in any group of that type is overwritten, not only the lines
    // without a chapter.
    c.execute(QStringLiteral("UPDATE Dettagli SET IdCap = :id,\n"
                             "CodCdr = :cdr\n"
                             "WHERE\n"
                             "Intervento = :ueb AND\n"
                             "Cap = :cap AND\n"
                             "Art = :art AND\n"
                             "IdGruppo IN (SELECT ID FROM Gruppi WHERE Tipo = :tipo)"),
              {{QStringLiteral("id"), id.isNull() ? QVariant() : QVariant(id.toLongLong())},
               {QStringLiteral("cdr"), cdr.isNull() ? QVariant() : QVariant(cdr.toLongLong())},
               {QStringLiteral("ueb"), qCapitoli.fieldByName(QStringLiteral("UEB")).asString()},
               {QStringLiteral("cap"), qCapitoli.fieldByName(QStringLiteral("CAP")).asInteger()},
               {QStringLiteral("art"), qCapitoli.fieldByName(QStringLiteral("ART")).asInteger()},
               {QStringLiteral("tipo"), tipo}});
    dialogs().showMessage(QStringLiteral("ID Capitolo assegnato: ") +
                          qCapitoli.fieldByName(QStringLiteral("IDCAPITOLO")).asString());
}
