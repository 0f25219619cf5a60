// The creditor and debtor lookup TfCerca over a registry of 100,000 subjects on the stand-in
// server, driven as a user drives it: the window is shown (the whole list, empty search text),
// then names and codes are typed one key at a time and erased again. For every keystroke the
// time from the key to the grid showing the new list is taken (the search runs at the next turn
// of the event loop); the figures are the median, the 90th percentile and the slowest, per
// scenario and over all keystrokes.
//
// The server: VELBRANO_PGPORT of a running cluster (its superuser reachable from loopback
// without password), or, without it, a throwaway cluster started here with
// scripts/pg-cluster.sh and removed at the end.
//
//   ./bench_lookups            (from the build folder; offscreen is chosen by itself)

#include "BenchCluster.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Session.h"
#include "editor/Lookups.h"
#include "editor/gui/TfLookup.h"
#include "ui/DBGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

using bench::die;

// The shared cluster, with the bench's own template and copy, which are dropped again from a
// running cluster so that it is left as it was found.
struct Cluster : bench::Cluster {
    QString db; // the bench's own copy of the template
    QString tpl = QStringLiteral("bench_lookups_%1").arg(QCoreApplication::applicationPid());

    void start() { bench::Cluster::start(tpl); }
    ~Cluster()
    {
        if (!own) {
            TestServer::superExec(
                QStringLiteral("postgres"),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
            TestServer::superExec(
                QStringLiteral("postgres"),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(tpl));
        }
    }
};

// The subjects of the fixture bench-lookups: 100,000 of them, a third companies, a few sole
// traders, the rest people with common Italian surnames and names; 2% inactive; creditors,
// debtors and both in equal parts.
constexpr int kSubjects = 100000;

struct Scenario {
    const char* name;
    QString typed; // keys typed one at a time, then erased one at a time when `erase`
    bool erase;
};

double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const int i = std::min<int>(int(v.size()) - 1, int(p * (v.size() - 1) + 0.5));
    return v[i];
}

void print(const char* name, const QList<double>& ms, int rows)
{
    std::printf("  %-34s %4lld keys  median %6.1f ms  p90 %6.1f ms  slowest %6.1f ms  (%d rows "
                "shown at the end)\n",
                name, static_cast<long long>(ms.size()), percentile(ms, 0.5), percentile(ms, 0.9),
                percentile(ms, 1.0), rows);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Cluster cluster;
    cluster.start();
    Workspace ws(Workspace::YearTemplate::None);
    std::printf("Loading %d subjects...\n", kSubjects);
    cluster.db = ws.useServer(cluster.tpl, {"bench-lookups"});
    TdTabelle& dm = ws.connect();
    Lookups lookups(dm, nullptr);
    QWidget owner;
    creaLookupGui(lookups, &owner);
    Lookup& cerca = lookups.TfCerca;
    cerca.setInput(QStringLiteral("Tipo"), QStringLiteral("C"));
    TfLookup* w = owner.findChild<TfLookup*>(QStringLiteral("fCerca"));
    if (!w)
        die("no TfCerca window");

    const QList<Scenario> scenarios{
        {"surname (ROSSI), typed and erased", QStringLiteral("ROSSI"), true},
        {"company (FARMACIA), typed and erased", QStringLiteral("FARMACIA"), true},
        {"a longer name (ESPOSITO MARIO)", QStringLiteral("ESPOSITO MARIO"), false},
        {"apostrophe (D'ANGELO)", QStringLiteral("D'ANGELO"), false},
        {"code (12345), typed and erased", QStringLiteral("12345"), true},
        {"nothing found (XYZW)", QStringLiteral("XYZW"), false},
    };

    QList<double> all;
    QList<double> shows;
    QElapsedTimer t;
    for (int round = 0; round < 3; ++round) {
        for (const Scenario& s : scenarios) {
            QList<double> ms;
            int rows = 0;
            // Showing: the whole list for an empty search text.
            t.start();
            QTimer::singleShot(0, w, [&] {
                shows << t.nsecsElapsed() / 1e6;
                // One key: the time until the search for the new text has run and the grid
                // has been repainted.
                auto key = [&](auto&& press) {
                    t.start();
                    press();
                    while (cerca.searchText() != w->Edit1->text())
                        QCoreApplication::processEvents(QEventLoop::AllEvents);
                    w->DBGrid1->viewport()->repaint();
                    ms << t.nsecsElapsed() / 1e6;
                };
                for (const QChar c : s.typed)
                    key([&] { QTest::keyClick(w->Edit1, c.toLatin1()); });
                if (s.erase)
                    for (int i = 0; i < s.typed.size(); ++i)
                        key([&] { QTest::keyClick(w->Edit1, Qt::Key_Backspace); });
                rows = cerca.list().recordCount();
                w->reject();
            });
            cerca.ShowModal();
            if (round == 2)
                print(s.name, ms, rows);
            all << ms;
        }
    }
    std::printf("\n  %-34s %4lld shows median %6.1f ms  p90 %6.1f ms  slowest %6.1f ms\n",
                "showing (empty search)", static_cast<long long>(shows.size()),
                percentile(shows, 0.5), percentile(shows, 0.9), percentile(shows, 1.0));
    std::printf("  %-34s %4lld keys  median %6.1f ms  p90 %6.1f ms  slowest %6.1f ms\n",
                "every keystroke, three rounds", static_cast<long long>(all.size()),
                percentile(all, 0.5), percentile(all, 0.9), percentile(all, 1.0));
    std::printf("\nTfCerca over %d subjects: median per keystroke %.1f ms (goal: under 100 ms)\n",
                kSubjects, percentile(all, 0.5));
    return 0;
}
