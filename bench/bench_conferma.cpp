// Kills during the confirmation of a 2,000-line run. For a payment group and a collection group
// (2,000 lines, one order per line), 20 times each: the run is started in a child process, which
// answers "Si" and kills itself after a random delay spread over the confirmation (from the "Si"
// to the end of the run, as measured by an uncut run first). Then the year is opened again (the
// journal's pending record settled) and the group is run again through "Elabora" as a careful user
// would: declined when the program warns that the group was already processed this month,
// confirmed otherwise. After each kill it prints where the kill landed, the orders in accounting
// against the order numbers in the year file, and the orders created twice (must be 0).
//
//     bench_conferma [kills per kind, default 20] [seed]
//
// Starts its own throwaway cluster (scripts/test-server.sh) and removes it at the end.

#include "PayrollGroup.h"
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/DataSet.h"
#include "db/Dialogs.h"
#include "db/LocalConnection.h"
#include "db/Session.h"
#include "main/MainModel.h"
#include "orders/Elabora.h"
#include "orders/GeneraMandati.h"
#include "orders/GeneraReversali.h"
#include "orders/GiornaleElaborazioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace
{

constexpr int kLines = bench::kPayrollLines;
const QDateTime kNow(QDate(2024, 3, 20), QTime(9, 0));
const QString kScripts = QStringLiteral(VELBRANO_SOURCE_DIR "/scripts");

[[noreturn]] void die(const QString& why)
{
    std::fprintf(stderr, "bench_conferma: %s\n", qPrintable(why));
    std::exit(1);
}

struct Cluster {
    QString state = QDir::temp().filePath(
        QStringLiteral("velbrano-bench-conferma-%1.env").arg(QCoreApplication::applicationPid()));
    void start()
    {
        if (QProcess::execute(kScripts + "/test-server.sh", {"start", state}) != 0)
            die("the cluster did not start");
        qputenv("VELBRANO_TEST_PGSTATE", state.toUtf8());
    }
    ~Cluster() { QProcess::execute(kScripts + "/test-server.sh", {"stop", state}); }
};

// ---------------------------------------------------------------- the child

// Answers "Si" to the final question, then (delay >= 0) kills the process after `delay` µs.
class ChildDialogs : public Dialogs
{
public:
    qint64 delayUs = -1;
    QElapsedTimer sinceYes;
    DialogResult messageDlg(const QString& text, MsgType, DialogButtons) override
    {
        if (!text.startsWith(QLatin1String("Elaborazione terminata.")))
            return DialogResult::OK;
        std::printf("si\n");
        std::fflush(stdout);
        sinceYes.start();
        if (delayUs >= 0)
            std::thread([d = delayUs] {
                std::this_thread::sleep_for(std::chrono::microseconds(d));
                ::kill(::getpid(), SIGKILL);
            }).detach();
        return DialogResult::Yes;
    }
    void showMessage(const QString& text) override
    {
        std::fprintf(stderr, "child message: %s\n", qPrintable(text));
    }
    bool inputQuery(const QString&, const QString&, QString&, bool) override { return false; }
    bool fileOpen(const QString&, const QString&, const QString&, QString&) override
    {
        return false;
    }
    bool folderBrowse(const QString&, QString&) override { return false; }
};

// The program as a user starts it in the try's folder (its working folder, given by the parent),
// on the try's database; it ends by itself or is killed, so nothing it sets is put back.
int childRun(const QString& database, const QString& kind, qint64 delayUs)
{
    Session::setDatabaseName(database);
    Clock::setFixed(kNow);
    ChildDialogs d;
    d.delayUs = delayUs;
    setDialogs(&d);
    TdTabelle dm;
    dm.CodIstat = "CORVAL000000";
    if (!dm.ApriCorval(TestServer::serverText()))
        die("no accounting session");
    MainModel main(dm);
    main.ApriAnno("2024");
    main.Anno = "2024";
    main.DataScadenza = "31/03/2024";
    main.qGruppi.locate("Id", 1);
    // Each point reached, as it is reached (a pipe write, seen by the parent even after a kill).
    GenerazioneOrdini::setOsservatoreConferma([&d](GenerazioneOrdini::PuntoConferma p) {
        std::printf("punto %d %lld\n", int(p), qint64(d.sinceYes.nsecsElapsed() / 1000));
        std::fflush(stdout);
    });
    DataSet qTemp("qTemp", &dm.acCorval);
    if (kind == "U")
        GeneraMandati(main, dm, qTemp);
    else
        GeneraReversali(main, dm, qTemp);
    std::printf("fine %lld\n", qint64(d.sinceYes.nsecsElapsed() / 1000));
    std::fflush(stdout);
    setDialogs(nullptr);
    return 0;
}

// ---------------------------------------------------------------- the parent

struct ChildResult {
    bool killed = false;
    int lastPoint = -1; // -1: none reached; 0, 1, 2 the points; 3: the run ended
    qint64 endUs = 0;   // from "Si" to the end of the run (uncut runs)
};

ChildResult runChild(const Workspace& w, const QString& kind, qint64 delayUs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setReadChannel(QProcess::StandardOutput);
    child.setWorkingDirectory(w.folder());
    child.start(QCoreApplication::applicationFilePath(),
                {"--child", w.database(), kind, QString::number(delayUs)});
    if (!child.waitForStarted() || !child.waitForFinished(600000))
        die("the child did not run");
    ChildResult r;
    r.killed = child.exitStatus() == QProcess::CrashExit;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w[0] == "punto")
            r.lastPoint = w[1].toInt();
        else if (w[0] == "fine") {
            r.lastPoint = 3;
            r.endUs = w[1].toLongLong();
        }
    }
    const QByteArray err = child.readAllStandardError();
    if (!err.isEmpty())
        std::fprintf(stderr, "%s", err.constData());
    return r;
}

// The year opened again, and the group run again through "Elabora" as a careful user would.
// Returns the outcome of the journal's first record.
QString reopenAndRunAgain(Workspace& w, const QString& kind, bool& ranAgain)
{
    {
        ScriptedDialogs d;
        d.expectMessage(Anything(), DialogResult::OK); // the recovery message, when there is one
        w.openYear("2024");
        d.clean();
    }
    MainModel& main = w.main();
    TdTabelle& dm = w.dm();
    main.qGruppi.locate("Id", 1);
    const bool processed = !main.qGruppi.fieldByName("Data").isNull();
    {
        Elabora elabora(main, dm);
        elabora.generaMandati = [&](DataSet& q) { GeneraMandati(main, dm, q); };
        elabora.generaReversali = [&](DataSet& q) { GeneraReversali(main, dm, q); };
        ScriptedDialogs d;
        if (processed) {
            d.expectMessage(Contains("è stato già elaborato in questo mese."), DialogResult::No);
        } else {
            d.expectMessage(Contains("Inizio l'elaborazione?"), DialogResult::Yes);
            if (kind == "U")
                d.expectInput(Contains("Data di scadenza mandati?"), "31/03/2024");
            d.expectMessage(Contains("Elaborazione terminata."), DialogResult::Yes);
        }
        elabora.BitBtn5Click();
        if (!d.clean())
            die("run again: " + d.problems());
        ranAgain = !processed;
    }
    const auto records = GiornaleElaborazioni().tutte();
    w.closeYear();
    return records.isEmpty() ? QStringLiteral("(nessun record)")
                             : GiornaleElaborazioni::testoEsito(records.first().esito);
}

struct Check {
    int ordersInAccounting = 0;
    int numbersInYearFile = 0;
    bool sameNumbers = false;
    int createdTwice = 0;
};

Check check(const Workspace& w, const QString& kind)
{
    const bool u = kind == "U";
    Check c;
    const QString accounting =
        w.serverValue(u ? "SELECT string_agg(nummand::text, ' ' ORDER BY nummand) FROM "
                          "corval000000.cfmandati WHERE eser = 2024"
                        : "SELECT string_agg(numrev::text, ' ' ORDER BY numrev) FROM "
                          "corval000000.cfreversali WHERE eser = 2024");
    c.ordersInAccounting = accounting.isEmpty() ? 0 : int(accounting.split(' ').size());
    c.createdTwice =
        w.serverValue(
             // Every creditor of the group has an IBAN of its own, so an order detail paying an
             // IBAN a second time is a line paid twice.
             u ? "SELECT COALESCE(SUM(n - 1), 0) FROM (SELECT COUNT(*) n FROM "
                 "corval000000.cfdettmandati GROUP BY codiban) c WHERE n > 1"
               : "SELECT COALESCE(SUM(n - 1), 0) FROM (SELECT COUNT(*) n FROM "
                 "corval000000.cfdettreversali d JOIN corval000000.cfdettaccertamenti a ON "
                 "a.idacc = d.idacc AND a.numdettacc = d.numdettacc GROUP BY a.idcreddeb) c "
                 "WHERE n > 1")
            .toInt();
    LocalConnection year("check");
    year.setDataSource(w.filePath("db2024.mdb"));
    year.open();
    QSqlQuery q = year.execute("SELECT DISTINCT ManRev FROM Dettagli WHERE IdGruppo = 1 "
                               "AND ManRev IS NOT NULL ORDER BY 1");
    QStringList local;
    while (q.next())
        local << q.value(0).toString();
    c.numbersInYearFile = int(local.size());
    c.sameNumbers = local.join(' ') == accounting;
    return c;
}

const char* puntoTesto(int p)
{
    switch (p) {
    case -1:
        return "before the journal's record";
    case 0:
        return "before the accounting commit";
    case 1:
        return "between the commits";
    case 2:
        return "after both commits";
    default:
        return "after the end of the run";
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0)
        return childRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QByteArray(argv[4]).toLongLong());
    const int kills = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const quint32 seed = argc > 2 ? quint32(strtoul(argv[2], nullptr, 10)) : 20261212u;
    Cluster cluster;
    cluster.start();
    // The accounting rows every try starts from, in a database each one copies.
    Workspace accounting(Workspace::YearTemplate::None);
    accounting.setClock(kNow);
    const QString tpl =
        accounting.useServer("tpl_empty", {"bench-payroll", "bench-payroll-revenue"});
    QSqlDatabase::removeDatabase("test-super-" + tpl);

    QRandomGenerator random(seed);
    std::printf(
        "kills during the confirmation of a run of %d lines (one order per line), seed %u\n",
        kLines, seed);
    int totalTwice = 0, totalMismatch = 0;
    for (const QString& kind : {QStringLiteral("U"), QStringLiteral("E")}) {
        const char* name = kind == "U" ? "payment" : "collection";
        // The master year file of the kind, copied for every try.
        Workspace master;
        master.useServer(tpl);
        {
            ScriptedDialogs quiet;
            master.openYear("2024");
            if (!quiet.clean())
                die(quiet.problems());
        }
        bench::payrollGroup(master, kind == "E", false, QStringLiteral("N"));
        master.closeYear();
        // A try: its own folder with the master's year file, its own copy of the database.
        auto prepare = [&](Workspace& w) {
            if (!QFile::copy(master.filePath("db2024.mdb"), w.filePath("db2024.mdb")))
                die("no year file");
            w.useServer(tpl);
        };

        // An uncut run: how long the confirmation lasts.
        ChildResult uncut;
        Check base;
        {
            Workspace w;
            prepare(w);
            uncut = runChild(w, kind, -1);
            if (uncut.killed || uncut.lastPoint != 3)
                die("the uncut run did not end");
            base = check(w, kind);
        }
        std::printf("\n%s run: uncut, %d orders, confirmation (from \"Si\" to the end) %.1f ms\n",
                    name, base.ordersInAccounting, uncut.endUs / 1000.0);
        std::printf("%4s %10s  %-30s %-15s %6s %6s %6s %5s\n", "kill", "after ms", "landed",
                    "journal", "run2", "acc.", "file", "twice");

        int landed[5] = {0, 0, 0, 0, 0};
        int recovered = 0;
        for (int i = 1; i <= kills; ++i) {
            Workspace w;
            prepare(w);
            const qint64 delay = qint64(random.bounded(double(uncut.endUs)));
            const ChildResult r = runChild(w, kind, delay);
            ++landed[r.lastPoint + 1];
            bool ranAgain = false;
            const QString outcome = reopenAndRunAgain(w, kind, ranAgain);
            if (outcome == QLatin1String("recuperata"))
                ++recovered;
            const Check c = check(w, kind);
            totalTwice += c.createdTwice;
            if (!c.sameNumbers || c.ordersInAccounting != base.ordersInAccounting)
                ++totalMismatch;
            std::printf("%4d %10.1f  %-30s %-15s %6s %6d %6d %5d%s\n", i, delay / 1000.0,
                        r.killed ? puntoTesto(r.lastPoint) : "not killed (run ended)",
                        qPrintable(outcome), ranAgain ? "yes" : "no", c.ordersInAccounting,
                        c.numbersInYearFile, c.createdTwice,
                        c.sameNumbers ? "" : "  ** year file and accounting differ **");
            std::fflush(stdout);
        }
        std::printf("%s: kills before the journal's record %d, before the accounting commit %d, "
                    "between the commits %d, after both commits %d, after the end %d; "
                    "recovered at the reopening %d\n",
                    name, landed[0], landed[1], landed[2], landed[3], landed[4], recovered);
    }
    std::printf("\ntotal: orders created twice %d, tries where the year file and accounting "
                "differ %d\n",
                totalTwice, totalMismatch);
    return totalTwice == 0 && totalMismatch == 0 ? 0 : 1;
}
