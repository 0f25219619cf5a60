// Data sets over a year file of 50,000 lines: open and walk, locate on a key, and posting 10,000
// edited rows one by one (each its own commit) and inside one transaction.
#include "Workspace.h"
#include "db/DataSet.h"
#include "db/LocalConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace
{
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void fill(LocalConnection& c, int lines)
{
    c.execute(
        "CREATE TABLE Dettagli (IdGruppo LONG NOT NULL, Progr LONG NOT NULL, Intervento TEXT(7), "
        "IdCap LONG, Cap LONG, Art LONG, ImpAcc LONG, AnnoImp LONG, Importo CURRENCY, "
        "Ritenute CURRENCY, TipoRit LONG, DescrTipoRit TEXT(100), IdCredDeb LONG, "
        "RagSoc TEXT(100), Descrizione TEXT(100), Siope LONG, DescrSiope TEXT(100), "
        "FlCop TEXT(1), F24 YESNO DEFAULT 0, UEB118 TEXT(15), IDDESPFIN TEXT(20), "
        "DESCRPFIN TEXT(100), ManRev LONG, PRIMARY KEY (IdGruppo, Progr))");
    // A single transaction around all the inserts keeps the fill from committing each row on its
    // own.
    c.beginTransaction();
    // The keys split the rows into groups of 100. For example, i = 12345 gives IdGruppo 124 and
    // Progr 46, so every (IdGruppo, Progr) pair is unique and 50,000 lines fill groups 1 to 500.
    for (int i = 0; i < lines; ++i)
        c.execute(
            "INSERT INTO Dettagli (IdGruppo, Progr, Intervento, IdCap, Cap, Art, ImpAcc, AnnoImp, "
            "Importo, Ritenute, IdCredDeb, RagSoc, Descrizione, Siope, FlCop, UEB118) VALUES "
            "(:g, :p, '1010203', :cap, 1010, 0, :imp, 2017, :amt, 0, :cred, :rag, "
            "'STIPENDIO MESE DI MARZO', 1101, 'N', '01021.03.010')",
            {{"g", i / 100 + 1},
             {"p", i % 100 + 1},
             {"cap", 100 + i % 50},
             {"imp", i % 300},
             {"amt", qint64(150000000 + i)},
             {"cred", 1000 + i % 900},
             {"rag", QString("CREDITORE NUMERO %1").arg(i)}});
    c.commit();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Workspace w(Workspace::YearTemplate::None); // a temporary folder for the files
    const QString file = w.filePath("db2017.mdb");
    // Opening the path for writing leaves an empty file there before the connection is pointed at
    // it.
    QFile(file).open(QIODevice::WriteOnly);
    LocalConnection conn;
    conn.setDataSource(file);
    conn.open();
    const int lines = 50000;
    fill(conn, lines);

    DataSet q("qDettagli", &conn);
    q.setSql({"SELECT * FROM Dettagli", "ORDER BY IdGruppo, Progr"});
    q.setUpdateTable("Dettagli", {"IdGruppo", "Progr"});

    std::vector<double> openWalk, locates;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        // Closing before opening makes each timed run read the rows again.
        q.close();
        q.open();
        Currency sum;
        for (q.first(); !q.eof(); q.next())
            sum += q.fieldByName("Importo").asCurrency();
        openWalk.push_back(t.nsecsElapsed() / 1e6);
        // Every Importo is at least 150000000, so a zero sum means the walk read no rows.
        if (sum.isZero())
            return 1;
    }
    for (int run = 0; run < 50; ++run) {
        QElapsedTimer t;
        t.start();
        // Because 37 and 500 share no factor, the 50 runs hit 50 different groups; for example,
        // run 3 gives 1 + 111 = 112. Progr 50 exists in every group of 100.
        const int g = 1 + (run * 37) % (lines / 100);
        if (!q.locate({"IdGruppo", "Progr"}, {g, 50}))
            return 1;
        locates.push_back(t.nsecsElapsed() / 1e6);
    }

    const int edits = 10000;
    auto postEdits = [&](bool oneTransaction) {
        QElapsedTimer t;
        t.start();
        if (oneTransaction)
            conn.beginTransaction();
        q.first();
        for (int i = 0; i < edits; ++i) {
            q.edit();
            // The two passes write different values (i + 2, then i + 1), so the second pass really
            // changes every row it touches.
            q.fieldByName("ManRev").setValue(i + (oneTransaction ? 1 : 2));
            q.post();
            // The cursor steps through the first 10,000 rows in key order, which are groups 1 to
            // 100.
            q.next();
        }
        if (oneTransaction)
            conn.commit();
        return t.nsecsElapsed() / 1e6;
    };
    const double oneByOne = postEdits(false);
    const double inTransaction = postEdits(true);

    std::printf("data set over %d lines of the year file layout\n", lines);
    std::printf("  open and walk (sum of Importo), median of 5: %.1f ms\n", median(openWalk));
    std::printf("  locate on IdGruppo+Progr, median of 50:     %.3f ms\n", median(locates));
    std::printf("  post %d edited rows one by one:          %.0f ms (%.3f ms a row)\n", edits,
                oneByOne, oneByOne / edits);
    std::printf("  post %d edited rows in one transaction:  %.0f ms (%.3f ms a row)\n", edits,
                inTransaction, inTransaction / edits);
    // ru_maxrss is read as kilobytes, so dividing by 1024 gives MiB.
    std::printf("  peak memory: %ld MiB\n", peakKb() / 1024);
    return 0;
}
