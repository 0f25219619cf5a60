// The payroll-file import on a full export file: 32,767 records (the most the table's 16-bit ID
// can number), Windows-1252, Italian amounts and dates.
//
// 1. "Importa...": VENDREL emptied, the file read and converted record by record, stored, the
//    withholdings paired; against sqlite3's own ".import" of the same records into the same table
//    of a copy of the same year file (the record's line number put in front of each line, since
//    .import cannot number them; sqlite3 stores the texts as they are, converting nothing).
// 2. "Elabora": the refresh of 5,000 expense lines (4,750 matched by the file, 250 not, which
//    are listed in the emptied lines' file), warning, description and closing message answered.
// Prints the median, the fastest and the slowest of several runs, in milliseconds.

#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/TextFile.h"
#include "payroll/VendrelImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kRecords = 32767;
constexpr int kLines = 5000;
constexpr int kRuns = 7;

double median(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void report(const char* what, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %8.1f ms   min %8.1f   max %8.1f   (%lld runs)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), static_cast<long long>(ms.size()));
}

// Creditor i: its expense record (S) and, for two creditors in three, a withholding (E) on the
// same chapter and article; a few records with a second expense on another article.
QStringList exportFile()
{
    QStringList lines;
    for (int i = 0; lines.size() < kRecords; ++i) {
        const int cred = 10000 + i;
        const int cap = 1000 + i % 300;
        const QString art = QString::number(i % 7);
        const QString data = QStringLiteral("%1/%2/2017")
                                 .arg(1 + i % 28, 2, 10, QChar(u'0'))
                                 .arg(1 + i % 12, 2, 10, QChar(u'0'));
        auto line = [&](const char* tipo, const QString& capArt, int cents, int impAcc) {
            const QString importo =
                QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0'));
            return QStringLiteral("2017;%1;STIPENDIO MESE DI MARZO - DIPENDENTE N. %2 è;2017;%3;%4;"
                                  "10101;%5;3;12;%6;4;2017;%7;%8;3;%9;%10;%10;%11;1103")
                .arg(i % 300)
                .arg(i)
                .arg(cap)
                .arg(capArt)
                .arg(i % 50)
                .arg(QLatin1String(tipo))
                .arg(impAcc)
                .arg(cred)
                .arg(100 + i % 900)
                .arg(data)
                .arg(cents > 99999 ? QStringLiteral("%1.%2")
                                         .arg(cents / 100000)
                                         .arg(importo.mid(importo.size() - 6))
                                   : importo);
        };
        lines << line("S", art, 150000 + (i * 37) % 250000, 100 + i % 400);
        if (i % 3 != 0 && lines.size() < kRecords)
            lines << line("E", art, 20000 + (i * 13) % 40000, 0);
        if (i % 10 == 0 && lines.size() < kRecords)
            lines << line("S", QString::number(i % 7 + 1), 5000, 0);
    }
    return lines;
}

// A fresh year file from the workspace's template, reading the payroll file `paghe`.
void prepareYear(const Workspace& w, const QString& year, const QString& paghe)
{
    QFile::remove(year);
    QFile::copy(w.filePath(QStringLiteral("dbVelbrano.mdb")), year);
    QFile(year).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    LocalConnection c;
    c.setDataSource(year);
    c.open();
    c.execute(QStringLiteral("INSERT INTO Parametri (TipoImport, PathVendrel) VALUES (2, :p)"),
              {{QStringLiteral("p"), paghe}});
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Workspace w;
    w.setClock(QDateTime(QDate(2017, 3, 10), QTime(9, 0)));
    const QString paghe = w.filePath(QStringLiteral("paghe.txt"));
    const QString numbered = w.filePath(QStringLiteral("paghe-numerate.txt"));
    const QString year = w.filePath(QStringLiteral("db2017.mdb"));

    const QStringList lines = exportFile();
    TextFile::writeLines(paghe, lines);
    QStringList withIds;
    for (int i = 0; i < lines.size(); ++i)
        withIds << QString::number(i + 1) + u';' + lines[i] + u';'; // Ritenute left empty
    TextFile::writeLines(numbered, withIds);
    std::printf("export file: %lld records, %.1f MB\n", static_cast<long long>(lines.size()),
                QFile(paghe).size() / 1048576.0);

    // 1. Load and pairing against sqlite3's .import.
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::fprintf(stderr, "sqlite3 not found\n");
        return 1;
    }
    QList<double> load, reference;
    int paired = 0;
    for (int run = 0; run < kRuns; ++run) {
        prepareYear(w, year, paghe);
        QProcess p;
        p.setProgram(sqlite3);
        p.setArguments({year});
        p.start();
        p.waitForStarted();
        QElapsedTimer t;
        t.start();
        p.write(QStringLiteral(".separator ;\n.import '%1' VENDREL\n").arg(numbered).toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        reference << t.nsecsElapsed() / 1e6;
        if (p.exitCode() != 0) {
            std::fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
            return 1;
        }

        // The data module over the year file alone: the import needs no server.
        TdTabelle dm;
        dm.acAccess.setDataSource(year);
        dm.acAccess.open();
        VendrelImport import(dm);
        ScriptedDialogs d;
        d.expectShowMessage(Equals(QStringLiteral("Importazione terminata.")));
        t.restart();
        if (!import.Importa() || !d.clean()) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(d.problems()));
            return 1;
        }
        load << t.nsecsElapsed() / 1e6;
        if (dm.acAccess.scalar(QStringLiteral("SELECT COUNT(*) FROM VENDREL")).toInt() !=
            kRecords) {
            std::fprintf(stderr, "unexpected: not every record loaded\n");
            return 1;
        }
        paired =
            dm.acAccess
                .scalar(QStringLiteral("SELECT COUNT(*) FROM VENDREL WHERE Ritenute IS NOT NULL"))
                .toInt();
    }
    report("sqlite3 .import of the same records (same table)", reference);
    report("Importa...: load, conversion and pairing", load);
    std::printf("  %d withholdings paired; ratio to sqlite3 .import (medians): %.2f (limit 3)\n",
                paired, median(load) / median(reference));

    // 2. Refresh of 5,000 lines from the loaded file.
    QList<double> refresh;
    for (int run = 0; run < kRuns; ++run) {
        TdTabelle dm;
        dm.acAccess.setDataSource(year);
        dm.acAccess.open();
        dm.acAccess.execute(QStringLiteral("DELETE FROM Dettagli"));
        dm.acAccess.execute(QStringLiteral("DELETE FROM Gruppi"));
        for (const QString& f : QDir(w.folder()).entryList({QStringLiteral("*-righe-azzerate-*")}))
            QFile::remove(w.filePath(f));
        {
            TransactionGuard g(dm.acAccess);
            for (int gr = 1; gr <= 50; ++gr)
                YearFiles::insertGroup(dm.acAccess, gr, QStringLiteral("STIPENDI %1").arg(gr),
                                       QStringLiteral("U"));
            for (int n = 0; n < kLines; ++n) {
                // Creditor n's expense record (chapter and article as the file has them), or, for
                // one line in twenty, a creditor the file does not have.
                const int i = n * 3;
                const int cred = n % 20 == 0 ? 900000 + n : 10000 + i;
                dm.acAccess.execute(
                    QStringLiteral(
                        "INSERT INTO Dettagli (IdGruppo, Progr, AnnoImp, Cap, Art, IdCredDeb, "
                        "Importo, ImpAcc, RagSoc) VALUES (:g, :p, 2017, :c, :a, :d, 1000000, 5, "
                        "'ROSSI MARIO')"),
                    {{QStringLiteral("g"), 1 + n % 50},
                     {QStringLiteral("p"), 1 + n / 50},
                     {QStringLiteral("c"), 1000 + i % 300},
                     {QStringLiteral("a"), i % 7},
                     {QStringLiteral("d"), cred}});
            }
            g.commit();
        }
        VendrelImport import(dm);
        ScriptedDialogs d;
        d.expectMessage(Contains(QStringLiteral("250 righe di 5 gruppi")), DialogResult::Yes)
            .expectInput(Equals(QStringLiteral("DESCRIZIONE AGGIUNTIVA")),
                         QStringLiteral("MESE DI MARZO 2017"))
            .expectMessage(Contains(QStringLiteral("Elaborazione terminata.")), DialogResult::OK);
        QElapsedTimer t;
        t.start();
        if (!import.Elabora(QStringLiteral("03 - MARZO")) || !d.clean()) {
            std::fprintf(stderr, "refresh failed: %s\n", qPrintable(d.problems()));
            return 1;
        }
        refresh << t.nsecsElapsed() / 1e6;
        const int matched =
            dm.acAccess
                .scalar(QStringLiteral("SELECT COUNT(*) FROM Dettagli WHERE Importo IS NOT NULL"))
                .toInt();
        if (matched != kLines - 250) {
            std::fprintf(stderr, "unexpected: %d lines refreshed from the file\n", matched);
            return 1;
        }
    }
    report("Elabora: refresh of 5,000 lines (limit 1000 ms)", refresh);
    return 0;
}
