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
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/DataSource.h"
#include "db/LocalConnection.h"
#include "db/Session.h"
#include "editor/gui/TfGestione.h"
#include "main/MainModel.h"
#include "ui/DBNavigator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace
{
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int run(const QString& server)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString anno = QString::number(QDate::currentDate().year());
    QFile::copy(YearFiles::builtTemplate(), "db" + anno + ".mdb");
    {
        LocalConnection c;
        c.setDataSource("db" + anno + ".mdb");
        c.open();
        YearFiles::insertGroup(c, 1, "STIPENDI", "U");
        YearFiles::insertLines(c, 1, 2000);
        YearFiles::insertGroup(c, 2, "UTENZE", "E");
        YearFiles::insertLines(c, 2, 100);
    }
    ScriptedDialogs d;
    TdTabelle dm;
    dm.CodIstat = "CORVAL000000";
    if (!dm.ApriCorval(server)) {
        std::fprintf(stderr, "the accounting server %s did not answer\n", qPrintable(server));
        return 1;
    }
    MainModel model(dm);
    model.Anno = anno;
    model.ApriAnno(anno);
    model.qGruppi.locate("Id", 1);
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
    std::printf("group editor over a group of 2,000 lines (server %s)\n", qPrintable(server));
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
    if (argc >= 2) {
        Session::setDatabaseName(argc >= 3 ? argv[2] : "velbrano");
        return run(argv[1]);
    }
    if (qEnvironmentVariableIsEmpty("VELBRANO_TEST_PGSTATE")) {
        std::fprintf(stderr,
                     "usage: bench_editor HOST:PORT [DATABASE], or set VELBRANO_TEST_PGSTATE\n");
        return 2;
    }
    TestServer::freshDatabase("tpl_demo");
    return run(TestServer::serverText());
}
