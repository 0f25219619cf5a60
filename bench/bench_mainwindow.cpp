// The main window over a large year, and the program's start-up against a running server.
//
//   bench_mainwindow                 a year of 500 groups and 50,000 lines: time to open the
//                                    year, median time of moving the group cursor (the line
//                                    list re-read and both grids refreshed) over 100 groups
//   bench_mainwindow startup HOST:PORT [DATABASE]
//                                    start-up to the main window's first show: data module
//                                    (settings, both sessions, authority), windows, year opened,
//                                    against the server given (the demo cluster: 127.0.0.1:1521)
#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/LocalConnection.h"
#include "db/Session.h"
#include "main/MainModel.h"
#include "main/gui/TfMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

int largeYear()
{
    Workspace w;
    w.setClock(QDateTime(QDate(2017, 3, 1), QTime(9, 0)));
    // The year file as the program makes it from the template, filled before the window opens.
    if (!QFile::copy(w.filePath("dbVelbrano.mdb"), w.filePath("db2017.mdb"))) {
        std::fprintf(stderr, "no year file\n");
        return 1;
    }
    {
        LocalConnection c;
        c.setDataSource(w.filePath("db2017.mdb"));
        c.open();
        for (int g = 1; g <= 500; ++g)
            YearFiles::insertGroup(c, g, QString("GRUPPO %1").arg(g, 3, 10, QChar('0')),
                                   g % 3 ? "U" : "E");
        for (int g = 1; g <= 500; ++g)
            YearFiles::insertLines(c, g, 100);
    }
    ScriptedDialogs d;
    // No server: the window over the year file alone (the workspace's data module always opens
    // an accounting session).
    TdTabelle dm;
    MainModel model(dm);
    TfMain win(model);
    win.show();
    std::vector<double> opens;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        model.ApriAnno("2017");
        QCoreApplication::processEvents();
        opens.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> moves;
    model.qGruppi.first();
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer t;
        t.start();
        model.qGruppi.next();
        QCoreApplication::processEvents();
        moves.push_back(t.nsecsElapsed() / 1e6);
    }
    const int lines = model.qDettagli.recordCount();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("year of 500 groups and 50,000 lines\n");
    std::printf("  open the year (upgrade probes, lists, tables), median of 5: %.0f ms\n",
                median(opens));
    std::printf(
        "  move the group cursor (line list of %d re-read, grids), median of 100: %.2f ms\n", lines,
        median(moves));
    std::printf("  peak memory: %ld MiB\n", u.ru_maxrss / 1024);
    return 0;
}

int startup(const QString& server, const QString& database)
{
    // The program starts in the workspace's folder, reading its settings file there.
    Workspace w;
    Session::setDatabaseName(database); // put back by the workspace
    const QString year = QString::number(Clock::today().year());
    const QString demo = QFileInfo(YearFiles::builtTemplate()).dir().filePath("demo-year.mdb");
    QFile::copy(QFile::exists(demo) ? demo : YearFiles::builtTemplate(),
                w.filePath("db" + year + ".mdb"));
    {
        QFile ini(w.filePath("velbrano.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write((server + "\r\n" + server + "\r\nCORVAL000000\r\n").toLatin1());
    }
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        ScriptedDialogs d;
        QElapsedTimer t;
        t.start();
        TdTabelle dm;
        dm.DataModuleCreate("velbrano");
        MainModel model(dm);
        TfMain win(model);
        win.show();
        QCoreApplication::processEvents();
        runs.push_back(t.nsecsElapsed() / 1e6);
        if (!dm.acCorval.connected() || !model.qGruppi.isActive()) {
            std::fprintf(stderr, "start-up did not connect or open the year\n");
            return 1;
        }
    }
    std::printf("start-up to the main window's first show (server %s, database %s)\n",
                qPrintable(server), qPrintable(database));
    std::printf("  median of 7: %.0f ms (min %.0f, max %.0f)\n", median(runs),
                *std::min_element(runs.begin(), runs.end()),
                *std::max_element(runs.begin(), runs.end()));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 3 && QString(argv[1]) == "startup")
        return startup(argv[2], argc >= 4 ? argv[3] : "velbrano");
    return largeYear();
}
