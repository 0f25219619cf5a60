#pragma once
// The journal of runs: a small SQLite file of the program's own, "giornale-elaborazioni.db" in the
// working folder beside the year files, apart from them so that what it holds survives a year
// file's transaction.
//
// A confirmed run writes its record here, synced to disk, before the accounting commit: what the
// local commit will do (the group's date stamp and each line's order number) and how to recognise
// its orders in the accounting database (kind, year, first and last number and id, how many, their
// amount). After the local commit the record is marked confirmed. A record still pending when a
// year is opened, or before a run, is settled by RecuperoElaborazioni. Refused and failed runs are
// recorded too, so that the file is the office's journal of every run, exported as CSV or text.
//
// Every write is one transaction of the journal file with full syncing: when it returns, the
// record is on disk. Errors raise EDatabaseError naming the file.

#include "db/Currency.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

// How a run ended, as the journal records it.
enum class EsitoElaborazione {
    InSospeso,     // written before the accounting commit, not yet settled
    Confermata,    // both databases committed
    Rifiutata,     // the user answered No (or nothing to process)
    Fallita,       // an error stopped it; nothing was committed
    Recuperata,    // committed in accounting only; the year file was brought up to date later
    NonRegistrata, // pending, and the accounting database turned out not to hold its orders
};

struct ElaborazioneRegistrata {
    qint64 id = 0;
    QDateTime quando; // when the run ended (was confirmed, refused or failed)
    QString anno;     // the working year
    QString fileAnno; // the year file ("db2024.mdb")
    qint64 idGruppo = 0;
    QString nomeGruppo;
    bool mandati = true; // payment orders; false for collection orders
    qint64 primo = 0;    // first and last order number (0 when none was created)
    qint64 ultimo = 0;
    qint64 idPrimo = 0; // ids of the first and last order
    qint64 idUltimo = 0;
    Currency importoOrdini; // the orders' amounts added up
    int righe = 0;          // lines processed
    Currency totale;        // the group's total, as the question showed it
    EsitoElaborazione esito = EsitoElaborazione::InSospeso;
    QString nota;                        // the error of a failed run, how a pending one was settled
    QDateTime dataGruppo;                // the group's date stamp, as the local commit writes it
    QList<QPair<qint64, qint64>> numeri; // Progr and ManRev of each line the run numbered

    qint64 ordini() const { return primo > 0 && ultimo >= primo ? ultimo - primo + 1 : 0; }
    // "i mandati dal n. 2 al n. 3" / "la reversale n. 4".
    QString descrizioneOrdini() const;
};

class GiornaleElaborazioni
{
public:
    // The journal beside the year files of the working folder.
    static QString nomeFile();
    static QString testoEsito(EsitoElaborazione e);

    // Opens the journal (created when missing, unless `crea` is false: then a missing file is an
    // empty journal and nothing is created).
    explicit GiornaleElaborazioni(const QString& file = nomeFile(), bool crea = true);
    ~GiornaleElaborazioni();
    GiornaleElaborazioni(const GiornaleElaborazioni&) = delete;
    GiornaleElaborazioni& operator=(const GiornaleElaborazioni&) = delete;

    const QString& file() const { return m_file; }

    // Writes a record with its line numbers in one synced transaction; returns its id.
    qint64 registra(const ElaborazioneRegistrata& e);
    // Settles a record: its outcome and a note, with the time.
    void concludi(qint64 id, EsitoElaborazione esito, const QString& nota = QString());

    // Pending records of a year file, oldest first, with their line numbers.
    QList<ElaborazioneRegistrata> inSospeso(const QString& fileAnno);
    // Every record, oldest first (without line numbers).
    QList<ElaborazioneRegistrata> tutte();

    // The journal as CSV (";" separated, header line, UTF-8) or as aligned plain text.
    QString csv();
    QString testo();
    // Writes csv() (a name ending in ".csv") or testo() into `file`; raises EInOutError.
    void esporta(const QString& file);

    // The main window's command: asks for a folder and writes the journal of the working folder
    // there as "giornale-elaborazioni.csv" and "giornale-elaborazioni.txt", then names both
    // files in a message. Errors are shown, not raised.
    static void esportaConDialogo();

private:
    QList<ElaborazioneRegistrata> leggi(const QString& where, const QString& fileAnno);
    void crea();

    QString m_file;
    QString m_name;
    bool m_aperto = false;
};
