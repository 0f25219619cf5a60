/*
 * Keeps the journal of order-generation runs in a SQLite file, with one row of Elaborazioni per
 * run and the Progr/ManRev pairs of its numbered lines in NumeriOrdine. Each instance registers
 * its own named connection and removes it in the destructor. When the file is missing and creation
 * was not asked for, the instance stays closed: writes raise an error and reads return empty
 * lists. registra writes a record and its numbers in one transaction, concludi later settles a
 * pending record, and inSospeso returns a year file's pending records with their numbers. tutte
 * feeds csv and testo, which esporta writes to disk and esportaConDialogo offers to the user.
 */
#include "orders/GiornaleElaborazioni.h"

#include "db/Clock.h"
#include "db/Dialogs.h"
#include "db/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace
{
// Gives each instance a distinct connection name, because Qt registers connections globally by
// name; the first instance uses "giornale-1", the next "giornale-2".
int g_counter = 0;
// Times are stored as fixed-width text in this format, so the text order of Quando matches time
// order.
const char* kTime = "yyyy-MM-dd hh:mm:ss";

// Indexed by the numeric value of EsitoElaborazione, so this order must follow the enum's; these
// strings are what the Esito column holds.
const char* const kCodiciEsito[] = {"in sospeso", "confermata", "rifiutata",
                                    "fallita",    "recuperata", "non registrata"};

QString codiceEsito(EsitoElaborazione e)
{
    return QString::fromLatin1(kCodiciEsito[int(e)]);
}

// A code that matches no entry reads as InSospeso.
EsitoElaborazione esitoDaCodice(const QString& code)
{
    for (int i = 0; i < int(std::size(kCodiciEsito)); ++i)
        if (code == QLatin1String(kCodiciEsito[i]))
            return EsitoElaborazione(i);
    return EsitoElaborazione::InSospeso;
}

// An invalid time is stored as NULL, which is how Concluso stays empty for a pending record.
QVariant quando(const QDateTime& t)
{
    return t.isValid() ? QVariant(t.toString(QString::fromLatin1(kTime))) : QVariant();
}

// NULL, or text that does not match kTime, gives an invalid QDateTime.
QDateTime daTesto(const QVariant& v)
{
    return v.isNull() ? QDateTime()
                      : QDateTime::fromString(v.toString(), QString::fromLatin1(kTime));
}

// Amounts as the office reads them: two decimals, decimal comma, no grouping.
QString importo(Currency c)
{
    // The code treats 100 units as one cent and rounds half away from zero: 123456 units give
    // (123456 + 50) / 100 = 1235 cents, printed "12,35", and -123456 gives "-12,35".
    const qint64 centesimi = (qAbs(c.units()) + 50) / 100;
    return (c.units() < 0 ? QStringLiteral("-") : QString()) + QString::number(centesimi / 100) +
           QStringLiteral(",%1").arg(centesimi % 100, 2, 10, QChar(u'0'));
}

// Quotes a field only when it holds the separator, a quote or a line break, doubling inner quotes:
// a"b becomes "a""b".
QString csvCampo(const QString& s)
{
    if (!s.contains(u';') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}
} // namespace

// Exactly one order gives the singular form with primo alone; any other count gives the "dal n.
// ... al n." range.
QString ElaborazioneRegistrata::descrizioneOrdini() const
{
    const qint64 n = ordini();
    if (n == 1)
        return (mandati ? QStringLiteral("il mandato n. ") : QStringLiteral("la reversale n. ")) +
               QString::number(primo);
    return (mandati ? QStringLiteral("i mandati dal n. ")
                    : QStringLiteral("le reversali dal n. ")) +
           QString::number(primo) + QStringLiteral(" al n. ") + QString::number(ultimo);
}

QString GiornaleElaborazioni::nomeFile()
{
    // A relative name, so SQLite resolves it against the process's current directory.
    return QStringLiteral("giornale-elaborazioni.db");
}

QString GiornaleElaborazioni::testoEsito(EsitoElaborazione e)
{
    return codiceEsito(e);
}

// With creaFile, opening the connection creates a missing file; without it, a missing file returns
// here before any connection is registered, and m_aperto is not set.
GiornaleElaborazioni::GiornaleElaborazioni(const QString& file, bool creaFile)
    : m_file(file), m_name(QStringLiteral("giornale-%1").arg(++g_counter))
{
    if (!creaFile && !QFileInfo::exists(file))
        return;
    {
        // The handle lives in this block only; crea and the other methods fetch the connection
        // again by m_name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // Another connection holding a lock is waited on for up to 5000 ms before a statement
        // fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            throw EDatabaseError(QStringLiteral("Il giornale delle elaborazioni %1 non si apre: %2")
                                     .arg(file, db.lastError().text()));
    }
    m_aperto = true;
    crea();
}

// The contains check covers the instance that returned early without registering a connection;
// closing comes before removeDatabase so no open handle stays behind.
GiornaleElaborazioni::~GiornaleElaborazioni()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
}

namespace
{
// Every failed statement becomes an EDatabaseError naming the journal file; a failed prepare
// surfaces here too.
void esegui(QSqlQuery& q, const QString& file)
{
    if (!q.exec())
        throw EDatabaseError(QStringLiteral("Il giornale delle elaborazioni %1 non è stato "
                                            "aggiornato: %2")
                                 .arg(file, q.lastError().text()));
}
void esegui(QSqlDatabase db, const QString& sql, const QString& file)
{
    QSqlQuery q(db);
    q.prepare(sql);
    esegui(q, file);
}
} // namespace

// IF NOT EXISTS lets an existing journal keep its rows when it is reopened.
void GiornaleElaborazioni::crea()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    // Every commit reaches the disk before it returns (the record must outlive a power cut).
    esegui(db, QStringLiteral("PRAGMA synchronous = FULL"), m_file);
    esegui(db,
           QStringLiteral("CREATE TABLE IF NOT EXISTS Elaborazioni ("
                          "Id INTEGER PRIMARY KEY, Quando TEXT NOT NULL, Anno TEXT NOT NULL, "
                          "FileAnno TEXT NOT NULL, IdGruppo INTEGER NOT NULL, NomeGruppo TEXT, "
                          "Tipo TEXT NOT NULL, Primo INTEGER, Ultimo INTEGER, IdPrimo INTEGER, "
                          "IdUltimo INTEGER, ImportoOrdini INTEGER, Righe INTEGER, Totale INTEGER, "
                          "Esito TEXT NOT NULL, Nota TEXT, DataGruppo TEXT, Concluso TEXT)"),
           m_file);
    // The key allows one ManRev per line Progr within a record.
    esegui(db,
           QStringLiteral("CREATE TABLE IF NOT EXISTS NumeriOrdine ("
                          "IdElaborazione INTEGER NOT NULL, Progr INTEGER NOT NULL, "
                          "ManRev INTEGER NOT NULL, PRIMARY KEY (IdElaborazione, Progr))"),
           m_file);
}

// The record and its numbers are written in one transaction, and any exception rolls it back, so a
// record never exists without its numbers.
qint64 GiornaleElaborazioni::registra(const ElaborazioneRegistrata& e)
{
    if (!m_aperto)
        throw EDatabaseError(
            QStringLiteral("Il giornale delle elaborazioni %1 non esiste.").arg(m_file));
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.transaction())
        throw EDatabaseError(QStringLiteral("Il giornale delle elaborazioni %1 non è stato "
                                            "aggiornato: %2")
                                 .arg(m_file, db.lastError().text()));
    try {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO Elaborazioni (Quando, Anno, FileAnno, IdGruppo, NomeGruppo, Tipo, Primo, "
            "Ultimo, IdPrimo, IdUltimo, ImportoOrdini, Righe, Totale, Esito, Nota, DataGruppo, "
            "Concluso) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // A record without its own time takes the current clock time, used both for Quando and,
        // when settled, for Concluso.
        const QDateTime ora = e.quando.isValid() ? e.quando : Clock::now();
        // The values are bound by position, so their order must follow the column list of the
        // INSERT.
        for (const QVariant& v :
             {quando(ora), QVariant(e.anno), QVariant(e.fileAnno), QVariant(e.idGruppo),
              QVariant(e.nomeGruppo),
              QVariant(e.mandati ? QStringLiteral("mandati") : QStringLiteral("reversali")),
              QVariant(e.primo), QVariant(e.ultimo), QVariant(e.idPrimo), QVariant(e.idUltimo),
              QVariant(e.importoOrdini.units()), QVariant(e.righe), QVariant(e.totale.units()),
              QVariant(codiceEsito(e.esito)), QVariant(e.nota), quando(e.dataGruppo),
              e.esito == EsitoElaborazione::InSospeso ? QVariant() : quando(ora)})
            q.addBindValue(v);
        esegui(q, m_file);
        // Id is INTEGER PRIMARY KEY, so the inserted rowid is the record's Id that concludi and
        // NumeriOrdine refer to.
        const qint64 id = q.lastInsertId().toLongLong();
        QSqlQuery n(db);
        n.prepare(QStringLiteral("INSERT OR REPLACE INTO NumeriOrdine (IdElaborazione, Progr, "
                                 "ManRev) VALUES (?, ?, ?)"));
        // INSERT OR REPLACE means a Progr that appears twice in e.numeri keeps its last ManRev
        // instead of failing the whole record.
        for (const auto& [progr, manRev] : e.numeri) {
            n.addBindValue(id);
            n.addBindValue(progr);
            n.addBindValue(manRev);
            esegui(n, m_file);
        }
        // A failed commit throws inside the try, so it is rolled back like any other failure.
        if (!db.commit())
            throw EDatabaseError(QStringLiteral("Il giornale delle elaborazioni %1 non è stato "
                                                "aggiornato: %2")
                                     .arg(m_file, db.lastError().text()));
        return id;
    } catch (...) {
        db.rollback();
        throw;
    }
}

// A single UPDATE needs no explicit transaction; an id that matches no row changes nothing and
// raises no error.
void GiornaleElaborazioni::concludi(qint64 id, EsitoElaborazione esito, const QString& nota)
{
    if (!m_aperto)
        throw EDatabaseError(
            QStringLiteral("Il giornale delle elaborazioni %1 non esiste.").arg(m_file));
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(
        QStringLiteral("UPDATE Elaborazioni SET Esito = ?, Nota = ?, Concluso = ? WHERE Id = ?"));
    q.addBindValue(codiceEsito(esito));
    q.addBindValue(nota);
    q.addBindValue(quando(Clock::now()));
    q.addBindValue(id);
    esegui(q, m_file);
}

// The where text is pasted into the SQL, and fileAnno is bound to a single placeholder only when
// it is not null, so where must contain exactly one "?" when fileAnno is given and none otherwise.
QList<ElaborazioneRegistrata> GiornaleElaborazioni::leggi(const QString& where,
                                                          const QString& fileAnno)
{
    QList<ElaborazioneRegistrata> out;
    if (!m_aperto)
        return out;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT Id, Quando, Anno, FileAnno, IdGruppo, NomeGruppo, Tipo, Primo, "
                       "Ultimo, IdPrimo, IdUltimo, ImportoOrdini, Righe, Totale, Esito, "
                       "Nota, DataGruppo FROM Elaborazioni ") +
        where + QStringLiteral(" ORDER BY Id"));
    if (!fileAnno.isNull())
        q.addBindValue(fileAnno);
    esegui(q, m_file);
    while (q.next()) {
        ElaborazioneRegistrata e;
        e.id = q.value(0).toLongLong();
        e.quando = daTesto(q.value(1));
        e.anno = q.value(2).toString();
        e.fileAnno = q.value(3).toString();
        e.idGruppo = q.value(4).toLongLong();
        e.nomeGruppo = q.value(5).toString();
        // Any Tipo other than "mandati" reads as a collection run.
        e.mandati = q.value(6).toString() == QLatin1String("mandati");
        e.primo = q.value(7).toLongLong();
        e.ultimo = q.value(8).toLongLong();
        e.idPrimo = q.value(9).toLongLong();
        e.idUltimo = q.value(10).toLongLong();
        e.importoOrdini = Currency::fromUnits(q.value(11).toLongLong());
        e.righe = q.value(12).toInt();
        e.totale = Currency::fromUnits(q.value(13).toLongLong());
        e.esito = esitoDaCodice(q.value(14).toString());
        e.nota = q.value(15).toString();
        e.dataGruppo = daTesto(q.value(16));
        out.append(e);
    }
    return out;
}

// Only records still pending for this year file, in Id order, are returned, each with its numbers
// in Progr order.
QList<ElaborazioneRegistrata> GiornaleElaborazioni::inSospeso(const QString& fileAnno)
{
    QList<ElaborazioneRegistrata> out =
        leggi(QStringLiteral("WHERE Esito = '") + codiceEsito(EsitoElaborazione::InSospeso) +
                  QStringLiteral("' AND FileAnno = ?"),
              fileAnno);
    // With no pending record the second query is never prepared.
    if (out.isEmpty())
        return out;
    QSqlQuery n(QSqlDatabase::database(m_name, false));
    n.prepare(QStringLiteral(
        "SELECT Progr, ManRev FROM NumeriOrdine WHERE IdElaborazione = ? ORDER BY Progr"));
    // One prepared query is reused for each record, binding that record's Id each time.
    for (ElaborazioneRegistrata& e : out) {
        n.addBindValue(e.id);
        esegui(n, m_file);
        while (n.next())
            e.numeri.append({n.value(0).toLongLong(), n.value(1).toLongLong()});
    }
    return out;
}

// Every record in Id order, without a filter and without its numbers.
QList<ElaborazioneRegistrata> GiornaleElaborazioni::tutte()
{
    return leggi(QString(), QString());
}

namespace
{
// Eleven headings, in the same order as the values campi returns.
QStringList intestazione()
{
    return {QStringLiteral("Data e ora"),  QStringLiteral("Anno"),   QStringLiteral("Gruppo"),
            QStringLiteral("Nome gruppo"), QStringLiteral("Ordini"), QStringLiteral("Primo"),
            QStringLiteral("Ultimo"),      QStringLiteral("Righe"),  QStringLiteral("Totale"),
            QStringLiteral("Esito"),       QStringLiteral("Nota")};
}

// Primo and Ultimo are blank when the run created no orders; the amount shown is totale, not
// importoOrdini.
QStringList campi(const ElaborazioneRegistrata& e)
{
    const bool numeri = e.ordini() > 0;
    return {e.quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
            e.anno,
            QString::number(e.idGruppo),
            e.nomeGruppo,
            e.mandati ? QStringLiteral("mandati") : QStringLiteral("reversali"),
            numeri ? QString::number(e.primo) : QString(),
            numeri ? QString::number(e.ultimo) : QString(),
            QString::number(e.righe),
            importo(e.totale),
            GiornaleElaborazioni::testoEsito(e.esito),
            QString(e.nota).replace(u'\r', u' ').replace(u'\n', u' ')};
}
} // namespace

// Semicolon-separated with CRLF line endings; the heading row comes first.
QString GiornaleElaborazioni::csv()
{
    QString out;
    QStringList riga;
    for (const QString& c : intestazione())
        riga << csvCampo(c);
    out += riga.join(u';') + QStringLiteral("\r\n");
    for (const ElaborazioneRegistrata& e : tutte()) {
        riga.clear();
        for (const QString& c : campi(e))
            riga << csvCampo(c);
        out += riga.join(u';') + QStringLiteral("\r\n");
    }
    return out;
}

QString GiornaleElaborazioni::testo()
{
    QList<QStringList> righe{intestazione()};
    for (const ElaborazioneRegistrata& e : tutte())
        righe.append(campi(e));
    // Every column as wide as its widest value; numbers to the right, the note last and free.
    const qsizetype colonne = righe.first().size();
    // The last column, the note, takes no width, so the loop below stops one column short.
    QList<qsizetype> larghezza(colonne, 0);
    for (const QStringList& r : righe)
        for (qsizetype i = 0; i + 1 < colonne; ++i)
            larghezza[i] = qMax(larghezza[i], r[i].size());
    // Gruppo, Primo, Ultimo, Righe and Totale are right-aligned.
    const QList<int> destra{2, 5, 6, 7, 8};
    QString out;
    for (const QStringList& r : righe) {
        QStringList celle;
        for (qsizetype i = 0; i < colonne; ++i) {
            if (i + 1 == colonne)
                celle << r[i];
            else
                celle << (destra.contains(int(i)) ? r[i].rightJustified(larghezza[i])
                                                  : r[i].leftJustified(larghezza[i]));
        }
        // trimmed drops the padding left at the end of a row whose note is empty.
        out += celle.join(QStringLiteral("  ")).trimmed() + u'\n';
    }
    return out;
}

// A name ending in .csv, in any letter case, gets the CSV form; any other name gets the aligned
// text.
void GiornaleElaborazioni::esporta(const QString& file)
{
    const QString text =
        file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? csv() : testo();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile f(file);
    const QByteArray bytes = text.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EInOutError(QStringLiteral("Non è stato possibile scrivere il file %1: %2")
                              .arg(file, f.errorString()));
}

void GiornaleElaborazioni::esportaConDialogo()
{
    QString cartella = QDir::currentPath();
    // The dialog starts at the current directory; cancelling it exports nothing.
    if (!dialogs().folderBrowse(QStringLiteral("Cartella in cui esportare il giornale delle "
                                               "elaborazioni"),
                                cartella))
        return;
    const QString base = QDir(cartella).filePath(QStringLiteral("giornale-elaborazioni"));
    try {
        // Opened without creating the file: a missing journal stays closed, so both exports hold
        // only the heading row and the message reports 0 elaborazioni.
        GiornaleElaborazioni giornale(nomeFile(), false);
        giornale.esporta(base + QStringLiteral(".csv"));
        giornale.esporta(base + QStringLiteral(".txt"));
        const qsizetype n = giornale.tutte().size();
        dialogs().messageDlg(
            QStringLiteral("Il giornale delle elaborazioni (") + QString::number(n) +
                (n == 1 ? QStringLiteral(" elaborazione") : QStringLiteral(" elaborazioni")) +
                QStringLiteral(") è stato esportato nei file ") + base + QStringLiteral(".csv e ") +
                base + QStringLiteral(".txt."),
            MsgType::Information, DialogButton::OK);
    } catch (const std::exception& e) {
        // Errors are shown to the user and are not passed on to the caller.
        dialogs().messageDlg(errorReport(e), MsgType::Error, DialogButton::OK);
    }
}
