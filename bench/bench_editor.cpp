// The group editor over a group of 2,000 lines, against an accounting server with the demo
// schema (the editor fills its lists from it when shown).
//
//   bench_editor                     the test cluster of a ctest run (VELBRANO_TEST_PGSTATE set,
//                                    as `ctest` sets it; start one with scripts/test-server.sh)
//   bench_editor HOST:PORT [DATABASE]
//                                    another server (the demo cluster: 127.0.0.1:1521)
//
// Figures: median time to show the editor (lists read, field rules, first paint), median time of
// the line navigator's "Fine archivio" from the first line (cursor moved, both control grids and
// the bound controls repainted), and median time of a move of the main window's group cursor
// with the editor hidden but bound.
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "editor/gui/TfGestione.h"
#include "main/MainModel.h"
#include "ui/DBNavigator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace
{
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// `server` empty: a fresh copy of the test cluster's demo database; else that server with the
// database `database`.
int run(const QString& server, const QString& database)
{
    Workspace w;
    if (server.isEmpty())
        w.useServer("tpl_demo");
    else
        Session::setDatabaseName(database); // put back by the workspace
    const QString anno = QString::number(QDate::currentDate().year());
    ScriptedDialogs d;
    w.connect(QStringLiteral("CORVAL000000"), server);
    w.openYear(anno);
    MainModel& model = w.main();
    TdTabelle& dm = w.dm();
    YearFiles::insertGroup(dm.acAccess, 1, "STIPENDI", "U");
    YearFiles::insertLines(dm.acAccess, 1, 2000);
    YearFiles::insertGroup(dm.acAccess, 2, "UTENZE", "E");
    YearFiles::insertLines(dm.acAccess, 2, 100);
    w.select(1);
    DataSource dsGruppi("dsGruppi", &model.qGruppi), dsDettagli("dsDettagli", &model.qDettagli);
    TfGestione editor(model, &dsGruppi, &dsDettagli);

    std::vector<double> shows;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer t;
        t.start();
        editor.show();
        editor.repaint();
        QCoreApplication::processEvents();
        shows.push_back(t.nsecsElapsed() / 1e6);
        editor.hide();
    }
    editor.show();
    QCoreApplication::processEvents();
    std::vector<double> moves;
    for (int i = 0; i < 21; ++i) {
        editor.DBNavigator2->btnClick(DBNavigator::Button::First);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        editor.DBNavigator2->btnClick(DBNavigator::Button::Last);
        editor.repaint();
        QCoreApplication::processEvents();
        moves.push_back(t.nsecsElapsed() / 1e6);
    }
    if (model.qDettagli.recNo() != 2000 || !d.clean()) {
        std::fprintf(stderr, "the editor did not reach the last of 2,000 lines\n%s\n",
                     qPrintable(d.problems()));
        return 1;
    }
    // The editor is created at start and stays bound to the main window's data sets while
    // hidden: what it adds to a move of the group cursor (lines re-read, controls refreshed).
    editor.hide();
    std::vector<double> groups;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        model.qGruppi.locate("Id", i % 2 ? 1 : 2);
        QCoreApplication::processEvents();
        groups.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("group editor over a group of 2,000 lines (server %s)\n",
                qPrintable(server.isEmpty() ? TestServer::serverText() : server));
    std::printf("  show the editor (lists, field rules, paint), median of 11: %.1f ms\n",
                median(shows));
    std::printf("  line navigator first -> last (both grids repainted), median of 21: %.1f ms\n",
                median(moves));
    std::printf(
        "  group cursor between groups of 100 and 2,000 lines, editor hidden, median of 21: "
        "%.1f ms\n",
        median(groups));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    if (argc >= 2)
        return run(argv[1], argc >= 3 ? argv[2] : "velbrano");
    if (qEnvironmentVariableIsEmpty("VELBRANO_TEST_PGSTATE")) {
        std::fprintf(stderr,
                     "usage: bench_editor HOST:PORT [DATABASE], or set VELBRANO_TEST_PGSTATE\n");
        return 2;
    }
    return run(QString(), QString());
}
