#pragma once
// What the tests of the maintenance tools and of the roll-over share: chapters of 2017 and 2018
// on a fresh server database, a temporary working folder with the template, the data module and
// the main window's model on an open year, groups and lines written straight into the year file.

#include "TestServer.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "main/MainModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace ManutenzioneFixture
{

// tests/fixtures/accounting/maintenance.sql
inline QString accounting()
{
    return Workspace::fixtureSql(QStringLiteral("maintenance"));
}

// A working folder with the template, the server database and the model on an open year.
class Environment
{
public:
    QTemporaryDir dir;
    QString oldCwd;
    std::unique_ptr<TdTabelle> dm;
    std::unique_ptr<MainModel> main;

    void setUpFolder()
    {
        oldCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QVERIFY(QFile::copy(YearFiles::builtTemplate(), "dbVelbrano.mdb"));
        const QString db = TestServer::freshDatabase();
        TestServer::superExec(db, accounting());
    }
    // A fresh file of the year (replacing one left by an earlier test), opened and confirmed.
    void openYear(const QString& year)
    {
        main.reset();
        dm.reset();
        for (const QString& f : QDir().entryList({"*.mdb", "*.txt"}))
            if (f != "dbVelbrano.mdb")
                QFile::remove(f);
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db" + year + ".mdb"));
        dm = std::make_unique<TdTabelle>();
        dm->CodIstat = "CORVAL000000";
        QVERIFY(dm->ApriCorval(TestServer::serverText()));
        main = std::make_unique<MainModel>(*dm);
        main->ApriAnno(year);
        main->Anno = year;
    }
    void tearDown()
    {
        main.reset();
        dm.reset();
    }
    void tearDownFolder() { QDir::setCurrent(oldCwd); }

    void group(int id, const QString& nome, const QString& tipo,
               const QVariant& descrizione = QVariant())
    {
        dm->acAccess.execute("INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione) VALUES "
                             "(:id, :n, :t, :d)",
                             {{"id", id}, {"n", nome}, {"t", tipo}, {"d", descrizione}});
    }
    // A line of group `id` with the values given (column name to value).
    void line(int id, int progr, const QVariantMap& values)
    {
        QStringList cols{"IdGruppo", "Progr"}, marks{":IdGruppo", ":Progr"};
        QVector<QPair<QString, QVariant>> params{{"IdGruppo", id}, {"Progr", progr}};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cols << it.key();
            marks << ":" + it.key();
            params.append({it.key(), it.value()});
        }
        dm->acAccess.execute("INSERT INTO Dettagli (" + cols.join(", ") + ") VALUES (" +
                                 marks.join(", ") + ")",
                             params);
    }
    // A line on chapter cap/art/intervento with a creditor name and an identifier.
    void line(int id, int progr, const QVariant& cap, const QVariant& art,
              const QVariant& intervento, const QVariant& idCap, const QString& ragSoc = "ROSSI",
              const QVariant& flCop = "N")
    {
        line(id, progr,
             {{"Cap", cap},
              {"Art", art},
              {"Intervento", intervento},
              {"IdCap", idCap},
              {"RagSoc", ragSoc},
              {"FlCop", flCop}});
    }
    // One value of the year file, as text ("" for null).
    QString local(const QString& sql) { return dm->acAccess.scalar(sql).toString(); }
    // Columns of one line joined by "|" (null as "-").
    QString lineValues(int id, int progr, const QStringList& columns)
    {
        QStringList c;
        for (const QString& col : columns)
            c << "ifnull(" + col + ", '-')";
        return local("SELECT " + c.join(" || '|' || ") + " FROM Dettagli WHERE IdGruppo = " +
                     QString::number(id) + " AND Progr = " + QString::number(progr));
    }
};

} // namespace ManutenzioneFixture
