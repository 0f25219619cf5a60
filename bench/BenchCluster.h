#pragma once
// What the benchmarks that need the server share: stopping with a reason, running a helper
// script, and the cluster they run against (a throwaway one started here, or the running one
// named by VELBRANO_PGPORT, with its statement log in VELBRANO_PGLOG).

#include "TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace bench
{

inline const QString kScripts = QStringLiteral(VELBRANO_SOURCE_DIR "/scripts");

[[noreturn]] inline void die(const QString& why)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(why));
    std::exit(1);
}

// Runs a program to its end; stops the benchmark when it fails. Returns its standard output.
inline QString run(const QString& program, const QStringList& args, const QStringList& env = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : env)
        e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(e);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        die(program + " " + args.join(u' ') + " failed:\n" + p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A throwaway cluster, or the running one named by the environment; the stand-in schemas are
// loaded into the template database `tpl`, from which TestServer clones a database per use.
struct Cluster {
    QTemporaryDir dir{QStringLiteral("/tmp/velbrano-bench.XXXXXX")};
    int port = 0;
    QString log;
    QString state;
    bool own = false;

    void start(const QString& tpl)
    {
        const QString given = qEnvironmentVariable("VELBRANO_PGPORT");
        if (!given.isEmpty()) {
            port = given.toInt();
            log = qEnvironmentVariable("VELBRANO_PGLOG");
        } else {
            own = true;
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup);
            run(kScripts + "/pg-cluster.sh", {"init", dir.path()});
            for (int i = 0; i < 20 && !port; ++i) {
                const int p = 20000 + std::rand() % 20000;
                QProcess s;
                s.start(kScripts + "/pg-cluster.sh", {"start", dir.path(), QString::number(p)});
                s.waitForFinished(120000);
                if (s.exitCode() == 0)
                    port = p;
            }
            if (!port)
                die("the cluster did not start");
            log = dir.filePath("server.log");
        }
        // TestServer's helpers read the port from a state file.
        state = QDir::temp().filePath(
            QStringLiteral("velbrano-bench-%1.env").arg(QCoreApplication::applicationPid()));
        QFile f(state);
        if (!f.open(QIODevice::WriteOnly))
            die("cannot write " + state);
        f.write(QStringLiteral("PORT=%1\n").arg(port).toUtf8());
        f.close();
        qputenv("VELBRANO_TEST_PGSTATE", state.toUtf8());
        run(kScripts + "/pg-cluster.sh", {"load", QString::number(port), tpl});
    }
    ~Cluster()
    {
        QFile::remove(state);
        if (own)
            QProcess::execute(kScripts + "/pg-cluster.sh", {"stop", dir.path()});
    }
};

} // namespace bench
