#include "payroll/VendrelImport.h"

#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/Currency.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/TextFile.h"
#include "db/TextOrder.h"
#include "payroll/VendrelFile.h"
#include "payroll/VendrelIstruzione.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

namespace
{
// Rows saved between two disk commits: a commit a row would cost about 40 s for a full file.
constexpr int kLotto = 4096;
// Groups named one by one in the warning; the rest are counted.
constexpr int kGruppiNominati = 10;

// The records in the order of the pairing and of the refresh's search, with the columns they use.
QString selectVendrel(const char* colonne)
{
    return QStringLiteral(
               "SELECT %1 FROM VENDREL ORDER BY VENDREL.CredDeb, VENDREL.Tipo COLLATE ITALIAN, "
               "VENDREL.Importo DESC")
        .arg(QLatin1String(colonne));
}

// Commits every kLotto rows, and commits what was done when it goes out of scope, also while an
// error unwinds (the error is the one to report; a failing commit then is swallowed).
class SalvataggioALotti
{
public:
    explicit SalvataggioALotti(LocalConnection& c) : m_c(c) { m_c.beginTransaction(); }
    ~SalvataggioALotti()
    {
        try {
            if (m_c.inTransaction())
                m_c.commit();
        } catch (...) {
        }
    }
    SalvataggioALotti(const SalvataggioALotti&) = delete;
    SalvataggioALotti& operator=(const SalvataggioALotti&) = delete;

    void riga()
    {
        if (++m_righe < kLotto)
            return;
        m_c.commit();
        m_c.beginTransaction();
        m_righe = 0;
    }
    void fine() { m_c.commit(); }

private:
    LocalConnection& m_c;
    int m_righe = 0;
};

using Numero = std::optional<qint64>;

// A value as the pairing compares it: its text, null as empty text.
QString testo(const Numero& v)
{
    return v ? QString::number(*v) : QString();
}

// The key by which the refresh finds a line's record: Anno, Cap, Art and CredDeb of a record
// whose Tipo is "S".
struct Chiave {
    qint64 anno, cap, art, credDeb;
    bool operator==(const Chiave&) const = default;
};
size_t qHash(const Chiave& k, size_t seed = 0)
{
    return qHashMulti(seed, k.anno, k.cap, k.art, k.credDeb);
}

// Calls a wait hook on (true) for the length of a scope and off (false) at its end.
class Attesa
{
public:
    explicit Attesa(const std::function<void(bool)>& hook) : m_hook(hook)
    {
        if (m_hook)
            m_hook(true);
    }
    ~Attesa()
    {
        if (m_hook)
            m_hook(false);
    }
    Attesa(const Attesa&) = delete;
    Attesa& operator=(const Attesa&) = delete;

private:
    const std::function<void(bool)>& m_hook;
};

struct Record {
    Numero impAcc, importo, ritenute;
};

QString importoTesto(const Numero& unita)
{
    return unita ? Currency::fromUnits(*unita).plain(QLocale(QLocale::Italian, QLocale::Italy))
                 : QString();
}

// A field of the emptied lines' file: quoted when it holds the separator, a quote or a line end.
QString campoCsv(const QString& s)
{
    if (!s.contains(u';') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString q = s;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// The text with every character Windows-1252 cannot hold replaced by "?", so that a name from the
// year file never stops the listing of what is about to be lost.
QString in1252(const QString& s)
{
    try {
        TextFile::encode(s);
        return s;
    } catch (const EInOutError&) {
    }
    QString out;
    for (const QChar c : s) {
        try {
            TextFile::encode(QString(c));
            out += c;
        } catch (const EInOutError&) {
            out += u'?';
        }
    }
    return out;
}

QString plurale(int n, const char* uno, const char* molti)
{
    return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? uno : molti);
}
} // namespace

struct VendrelImport::Riga {
    Numero idGruppo, progr, annoImp, cap, art, idCredDeb;
    QString ragSoc;
    Numero importo, ritenute, impAcc;                // before the refresh
    Numero nuovoImporto, nuoveRitenute, nuovoImpAcc; // after it
};

struct VendrelImport::Piano {
    QVector<Riga> righe;   // the lines of every group whose Tipo is not "E"
    QVector<int> azzerate; // those that no record matches and that hold a value to lose
    // The groups of the emptied lines: name and count, by name.
    QVector<QPair<QString, int>> gruppi;
    QHash<qint64, QString> nomi;
};

VendrelImport::VendrelImport(TdTabelle& dm) : m_dm(dm) {}

const QStringList& VendrelImport::mesi()
{
    static const QStringList voci{QStringLiteral("01 - GENNAIO"),  QStringLiteral("02 - FEBBRAIO"),
                                  QStringLiteral("03 - MARZO"),    QStringLiteral("04 - APRILE"),
                                  QStringLiteral("05 - MAGGIO"),   QStringLiteral("06 - GIUGNO"),
                                  QStringLiteral("07 - LUGLIO"),   QStringLiteral("08 - AGOSTO"),
                                  QStringLiteral("09 - SETTEMRE"), QStringLiteral("10 - OTTOBRE"),
                                  QStringLiteral("11 - NOVEMBRE"), QStringLiteral("12 - DICEMBRE")};
    return voci;
}

QString VendrelImport::descrizioneProposta(const QString& mese, const QDate& oggi)
{
    return QStringLiteral("MESE DI ") + mese.mid(5) + u' ' +
           QStringLiteral("%1").arg(oggi.year(), 4, 10, QLatin1Char('0'));
}

QString VendrelImport::percorsoFile() const
{
    return m_dm.acAccess.scalar(QStringLiteral("SELECT PathVendrel FROM Parametri")).toString();
}

void VendrelImport::passo(int fatti, int totale) const
{
    if (avanzamento && (fatti % 256 == 0 || fatti == totale))
        avanzamento(fatti, totale);
}

// ---------------------------------------------------------------- load

bool VendrelImport::Importa()
{
    const QString percorso = percorsoFile();
    {
        TransactionGuard svuota(m_dm.acAccess);
        m_dm.acAccess.execute(QStringLiteral("DELETE FROM VENDREL"));
        svuota.commit();
    }
    QStringList righe;
    try {
        // Read whole and closed at once: a load stopped by a bad record leaves no file open.
        righe = TextFile::readLines(percorso);
    } catch (const EInOutError&) {
        dialogs().messageDlg(QStringLiteral("Non è stato trovato il file da importare: ") +
                                 percorso,
                             MsgType::Error, DialogButton::OK);
        return false;
    }
    carica(righe, percorso);
    abbina();
    dialogs().showMessage(QStringLiteral("Importazione terminata."));
    return true;
}

int VendrelImport::carica(const QStringList& righe, const QString& percorso)
{
    LocalConnection& c = m_dm.acAccess;
    const QStringList& colonne = VendrelFile::colonne();
    QVector<ColumnType> tipi;
    for (const QString& colonna : colonne) {
        ColumnType t;
        if (!c.columnType(QStringLiteral("VENDREL"), colonna, t))
            c.raise(QStringLiteral("Nella tabella VENDREL del file %1 manca la colonna %2.")
                        .arg(c.dataSource(), colonna));
        tipi.append(t);
    }
    VendrelIstruzione inserisci(c, QStringLiteral("INSERT INTO VENDREL (ID, ") +
                                       colonne.join(QStringLiteral(", ")) +
                                       QStringLiteral(") VALUES (?") +
                                       QStringLiteral(", ?").repeated(VendrelFile::Campi) + u')');
    const int totale = int(righe.size());
    auto interrotta = [&](int numero, const QString& perche) {
        const int salvati = numero - 1;
        return EConvertError(
            QStringLiteral("Riga %1 del file %2, %3. Importazione interrotta: %4.")
                .arg(numero)
                .arg(percorso, perche,
                     salvati == 1
                         ? QStringLiteral("il record precedente resta caricato")
                         : QStringLiteral("i %1 record precedenti restano caricati").arg(salvati)));
    };
    SalvataggioALotti lotti(c);
    for (int i = 0; i < totale; ++i) {
        const int numero = i + 1;
        if (numero > VendrelFile::MaxRecord)
            throw interrotta(numero,
                             QStringLiteral("campo ID: %1 è fuori dall'intervallo da 1 a %2 "
                                            "(intero a 16 bit): il file può contenere al "
                                            "massimo %2 record")
                                 .arg(numero)
                                 .arg(VendrelFile::MaxRecord));
        const VendrelFile::Campi21 campi = VendrelFile::campi(righe[i]);
        inserisci.lega(1, Numero(numero));
        for (int f = 0; f < VendrelFile::Campi; ++f) {
            QString errore;
            const QVariant v = VendrelFile::converti(campi[f], tipi[f], errore);
            if (!errore.isEmpty())
                throw interrotta(
                    numero, QStringLiteral("campo %1 (%2): %3").arg(f + 1).arg(colonne[f], errore));
            inserisci.lega(f + 2, v);
        }
        inserisci.esegui(
            [&] { return QStringLiteral("Riga %1 del file %2").arg(numero).arg(percorso); });
        lotti.riga();
        passo(numero, totale);
    }
    lotti.fine();
    return totale;
}

// For each creditor, the amount of its largest "E" record becomes the withholding of its largest
// "S" record on the same chapter and article: values compared as their texts, null as empty text,
// over the records in the order of kSelectVendrel.
void VendrelImport::abbina()
{
    LocalConnection& c = m_dm.acAccess;
    QVector<QPair<qint64, Numero>> abbinati; // ID, Ritenute
    {
        VendrelIstruzione q(c, selectVendrel("ID, Tipo, CredDeb, Importo, Cap, Art"));
        Numero importo;
        QString cap, art, credDeb;
        while (q.riga()) {
            const QString tipo = q.testo(1);
            const QString cred = testo(q.numero(2));
            if (tipo == QLatin1String("E") && cred != credDeb) {
                importo = q.numero(3);
                cap = testo(q.numero(4));
                art = testo(q.numero(5));
                credDeb = cred;
            }
            if (cred == credDeb && tipo == QLatin1String("S") && testo(q.numero(4)) == cap &&
                testo(q.numero(5)) == art) {
                abbinati.append({*q.numero(0), importo});
                importo.reset();
                cap.clear();
                art.clear();
                credDeb.clear();
            }
        }
    }
    VendrelIstruzione u(c, QStringLiteral("UPDATE VENDREL SET Ritenute = ? WHERE ID = ?"));
    SalvataggioALotti lotti(c);
    for (const auto& [id, ritenute] : std::as_const(abbinati)) {
        u.lega(1, ritenute);
        u.lega(2, Numero(id));
        u.esegui([&c] { return c.dataSource(); });
        lotti.riga();
    }
    lotti.fine();
}

// ---------------------------------------------------------------- refresh

VendrelImport::Piano VendrelImport::pianifica()
{
    LocalConnection& c = m_dm.acAccess;
    // The first "S" record of each key in the query's order: among several, the largest amount.
    QHash<Chiave, Record> record;
    {
        VendrelIstruzione q(
            c, selectVendrel("Tipo, Anno, Cap, Art, CredDeb, ImpAcc, Importo, Ritenute"));
        while (q.riga()) {
            // A record with an empty key value never equals a line's value (searched as 0 at
            // least).
            if (q.testo(0) != QLatin1String("S") || q.nullo(1) || q.nullo(2) || q.nullo(3) ||
                q.nullo(4))
                continue;
            const Chiave k{*q.numero(1), *q.numero(2), *q.numero(3), *q.numero(4)};
            if (!record.contains(k))
                record.insert(k, {q.numero(5), q.numero(6), q.numero(7)});
        }
    }

    Piano piano;
    {
        QSqlQuery q = c.execute(QStringLiteral("SELECT Id, Nome FROM Gruppi"));
        while (q.next())
            piano.nomi.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    // Every line with its group's Tipo; only the columns the refresh reads and writes.
    VendrelIstruzione q(
        c, QStringLiteral("SELECT Dettagli.IdGruppo, Dettagli.Progr, Dettagli.AnnoImp, "
                          "Dettagli.Cap, Dettagli.Art, Dettagli.IdCredDeb, Dettagli.RagSoc, "
                          "Dettagli.Importo, Dettagli.Ritenute, Dettagli.ImpAcc, Gruppi.Tipo\n"
                          "FROM\n  Dettagli\n"
                          "INNER JOIN Gruppi ON Dettagli.IdGruppo = Gruppi.Id"));
    QHash<qint64, int> perGruppo;
    while (q.riga()) {
        if (q.testo(10) == QLatin1String("E"))
            continue; // lines of revenue groups stay as they are
        Riga riga{q.numero(0), q.numero(1), q.numero(2), q.numero(3), q.numero(4),
                  q.numero(5), q.testo(6),  q.numero(7), q.numero(8), q.numero(9),
                  {},          {},          {}};
        // A null line value is searched as 0.
        const auto trovato = record.constFind({riga.annoImp.value_or(0), riga.cap.value_or(0),
                                               riga.art.value_or(0), riga.idCredDeb.value_or(0)});
        if (trovato != record.constEnd()) {
            if (trovato->impAcc.value_or(0) > 0)
                riga.nuovoImpAcc = trovato->impAcc;
            riga.nuovoImporto = trovato->importo;
            riga.nuoveRitenute = trovato->ritenute;
        } else if (riga.importo || riga.ritenute || riga.impAcc) {
            piano.azzerate.append(int(piano.righe.size()));
            ++perGruppo[riga.idGruppo.value_or(0)];
        }
        piano.righe.append(riga);
    }
    for (auto it = perGruppo.constBegin(); it != perGruppo.constEnd(); ++it)
        piano.gruppi.append({piano.nomi.value(it.key()), it.value()});
    std::sort(piano.gruppi.begin(), piano.gruppi.end(), [](const auto& a, const auto& b) {
        const int d = TextOrder::compare(a.first, b.first);
        return d != 0 ? d < 0 : a.second > b.second;
    });
    return piano;
}

QString VendrelImport::avviso(const Piano& piano) const
{
    QString testo = QStringLiteral("Si stanno per aggiornare i gruppi in base ai dati presenti nei "
                                   "file di Vendrel. L'operazione è irreversibile, continuo?");
    if (piano.azzerate.isEmpty())
        return testo;
    QStringList nomi;
    for (int i = 0; i < int(piano.gruppi.size()) && i < kGruppiNominati; ++i)
        nomi.append(QStringLiteral("\"%1\" (%2)")
                        .arg(piano.gruppi[i].first, QString::number(piano.gruppi[i].second)));
    const int altri = int(piano.gruppi.size()) - int(nomi.size());
    QString elenco = nomi.join(QStringLiteral(", "));
    if (altri > 0)
        elenco += QStringLiteral(" e altri ") + plurale(altri, "gruppo", "gruppi");
    const int n = int(piano.azzerate.size());
    testo += QStringLiteral("\n\n") +
             (n == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(n)) +
             QStringLiteral(" di ") + plurale(int(piano.gruppi.size()), "gruppo", "gruppi") +
             (n == 1 ? QStringLiteral(" non trova corrispondenza nel file e verrà azzerata")
                     : QStringLiteral(" non trovano corrispondenza nel file e verranno azzerate")) +
             QStringLiteral(" (Importo, Ritenute e Imp-Acc.): ") + elenco +
             QStringLiteral(".\nI valori attuali saranno elencati in un file di testo accanto "
                            "all'archivio dell'anno.");
    return testo;
}

QString VendrelImport::scriviAzzerate(const Piano& piano)
{
    const QFileInfo anno(m_dm.acAccess.dataSource());
    const QString base = anno.completeBaseName() + QStringLiteral("-righe-azzerate-") +
                         Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString nome = anno.absoluteDir().filePath(base + QStringLiteral(".txt"));
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = anno.absoluteDir().filePath(base + QStringLiteral("-%1.txt").arg(n));
    QVector<int> ordine = piano.azzerate;
    std::sort(ordine.begin(), ordine.end(), [&piano](int a, int b) {
        const Riga& x = piano.righe[a];
        const Riga& y = piano.righe[b];
        return std::pair(x.idGruppo, x.progr) < std::pair(y.idGruppo, y.progr);
    });
    QStringList righe{QStringLiteral("Gruppo;Nome gruppo;Riga;Creditore;Ragione sociale;Anno;"
                                     "Capitolo;Articolo;Importo;Ritenute;Imp-Acc.")};
    for (int i : std::as_const(ordine)) {
        const Riga& r = piano.righe[i];
        righe.append(QStringList{testo(r.idGruppo),
                                 campoCsv(in1252(piano.nomi.value(r.idGruppo.value_or(0)))),
                                 testo(r.progr), testo(r.idCredDeb), campoCsv(in1252(r.ragSoc)),
                                 testo(r.annoImp), testo(r.cap), testo(r.art),
                                 importoTesto(r.importo), importoTesto(r.ritenute), testo(r.impAcc)}
                         .join(u';'));
    }
    TextFile::writeLines(nome, righe);
    return nome;
}

void VendrelImport::aggiorna(const Piano& piano)
{
    LocalConnection& c = m_dm.acAccess;
    VendrelIstruzione u(c,
                        QStringLiteral("UPDATE Dettagli SET Importo = ?, Ritenute = ?, ImpAcc = ? "
                                       "WHERE IdGruppo = ? AND Progr = ?"));
    const int totale = int(piano.righe.size());
    SalvataggioALotti lotti(c);
    for (int i = 0; i < totale; ++i) {
        const Riga& r = piano.righe[i];
        u.lega(1, r.nuovoImporto);
        u.lega(2, r.nuoveRitenute);
        u.lega(3, r.nuovoImpAcc);
        u.lega(4, r.idGruppo);
        u.lega(5, r.progr);
        u.esegui([&] {
            return QStringLiteral("Gruppo %1, riga %2 del file %3")
                .arg(testo(r.idGruppo), testo(r.progr), c.dataSource());
        });
        lotti.riga();
        passo(i + 1, totale);
    }
    lotti.fine();
}

bool VendrelImport::Elabora(const QString& mese)
{
    m_fileAzzerate.clear();
    const Piano piano = pianifica();
    if (dialogs().messageDlg(avviso(piano), MsgType::Warning,
                             DialogButton::Yes | DialogButton::No) != DialogResult::Yes)
        return false;
    QString descrizione = descrizioneProposta(mese, Clock::today());
    if (dialogs().inputQuery(QStringLiteral("DESCRIZIONE AGGIUNTIVA"),
                             QStringLiteral("Nuova descrizione:"), descrizione))
        descrizione = descrizione.toUpper();
    else
        descrizione.clear();
    {
        Attesa inAttesa(attesa);
        LocalConnection& c = m_dm.acAccess;
        // A description too long for the column is refused before any line changes.
        if (!descrizione.isEmpty())
            c.checkValue(QStringLiteral("Gruppi"), QStringLiteral("Descrizione"), descrizione);
        // What the refresh empties is written down before it is lost.
        if (!piano.azzerate.isEmpty())
            m_fileAzzerate = scriviAzzerate(piano);
        aggiorna(piano);
        if (!descrizione.isEmpty())
            c.execute(QStringLiteral("UPDATE Gruppi SET Descrizione = :Descrizione,\nData = NULL"),
                      {{QStringLiteral("Descrizione"), descrizione}});
    }
    QString fine = QStringLiteral("Elaborazione terminata.");
    if (!m_fileAzzerate.isEmpty())
        fine +=
            QStringLiteral("\n\n") +
            (piano.azzerate.size() == 1
                 ? QStringLiteral("La riga azzerata è elencata, con i valori che aveva, nel file ")
                 : QStringLiteral("Le %1 righe azzerate sono elencate, con i valori che avevano, "
                                  "nel file ")
                       .arg(piano.azzerate.size())) +
            QDir::toNativeSeparators(m_fileAzzerate) + u'.';
    dialogs().messageDlg(fine, MsgType::Information, DialogButton::OK);
    return true;
}
