#pragma once
// What the tests of the payment and collection runs share: a small accounting fixture on a fresh
// server database, a year file in a temporary working folder with the data module and the main
// window's model, groups and lines written straight into the year file, and reads of the rows
// written (as the superuser, so only committed rows are seen).

#include "TestServer.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "main/MainModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace OrdersFixture
{

// tests/fixtures/accounting/orders.sql
inline QString accounting()
{
    return Workspace::fixtureSql(QStringLiteral("orders"));
}

// Every accounting table a run writes.
inline const QStringList& writtenTables()
{
    static const QStringList t{
        "cftipiatto",         "cfatti",        "cfliquidazioni",     "cfimpliq",
        "cfimpegni",          "cfdettimpegni", "cfdettliquidazioni", "cfmandati",
        "cfliqmand",          "cfdettmandati", "cfdettrit",          "cfaccertamenti",
        "cfdettaccertamenti", "cfreversali",   "cfaccrev",           "cfdettreversali"};
    return t;
}

// A working folder with a year file, the data module and the main window's model.
class Environment
{
public:
    QTemporaryDir dir;
    QString oldCwd;
    QString database;
    std::unique_ptr<TdTabelle> dm;
    std::unique_ptr<MainModel> main;

    void setUp(const QString& year = QStringLiteral("2024"))
    {
        oldCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The year files and the journal of runs of the test before.
        for (const QString& f : QDir().entryList({"*.mdb", "*.mdb-journal", "*.db"}))
            QFile::remove(f);
        QVERIFY(QFile::copy(YearFiles::builtTemplate(), "dbVelbrano.mdb"));
        database = TestServer::freshDatabase();
        TestServer::superExec(database, accounting());
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        openYear(year);
    }
    void openYear(const QString& year)
    {
        main.reset();
        dm.reset();
        const QString file = "db" + year + ".mdb";
        if (!QFile::exists(file))
            QVERIFY(QFile::copy("dbVelbrano.mdb", file));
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
        Clock::reset();
        QDir::setCurrent(oldCwd);
    }

    void group(int id, const QString& nome, const QString& tipo, const QString& descrizione,
               bool multiplo)
    {
        dm->acAccess.execute(
            "INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione, Multiplo) "
            "VALUES (:id, :n, :t, :d, :m)",
            {{"id", id}, {"n", nome}, {"t", tipo}, {"d", descrizione}, {"m", multiplo ? 1 : 0}});
    }
    // A line of group `id`: the values given, amounts as Currency (give them as text "12,5").
    void line(int id, int progr, const QVariantMap& values)
    {
        QStringList cols{"IdGruppo", "Progr"}, marks{":IdGruppo", ":Progr"};
        QVector<QPair<QString, QVariant>> params{{"IdGruppo", id}, {"Progr", progr}};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cols << it.key();
            marks << ":" + it.key();
            QVariant v = it.value();
            if (it.key() == "Importo" || it.key() == "Ritenute")
                v = QVariant::fromValue(*Currency::parse(v.toString(), QLocale(QLocale::Italian)));
            params.append({it.key(), v});
        }
        dm->acAccess.execute("INSERT INTO Dettagli (" + cols.join(", ") + ") VALUES (" +
                                 marks.join(", ") + ")",
                             params);
    }
    // Re-reads the lists and makes group `id` the current one, as the driver leaves it.
    void select(int id)
    {
        main->qGruppi.requery();
        QVERIFY(main->qGruppi.locate("Id", id));
    }

    // One value of a committed row, as text ("" for null; numbers without trailing zeros).
    QString value(const QString& sql) const
    {
        // The fixture's search_path stays on the superuser's connection to the database.
        return TestServer::superScalar(database, sql).toString();
    }
    // Rows of a select as "a|b|c" joined by ";", in the order of `fromWhere` (null as "-").
    QString rows(const QStringList& columns, const QString& fromWhere) const
    {
        QStringList c;
        for (const QString& col : columns)
            c << "coalesce((" + col + ")::text, '-')";
        return value("SELECT string_agg(concat_ws('|', " + c.join(", ") + "), ';') FROM (SELECT " +
                     "* " + fromWhere + ") r");
    }
    // The number of rows of every written table.
    QMap<QString, int> counts() const
    {
        QMap<QString, int> c;
        for (const QString& t : writtenTables())
            c[t] = value("SELECT COUNT(*) FROM " + t).toInt();
        return c;
    }
    // ManRev of every line of the year file, "progr=manrev" in order.
    QString manRev(int id) const
    {
        QSqlQuery q = dm->acAccess.execute(
            "SELECT Progr, ManRev FROM Dettagli WHERE IdGruppo = :id ORDER BY Progr", {{"id", id}});
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + "=" + q.value(1).toString();
        return out.join(' ');
    }
    QString groupDate(int id) const
    {
        return dm->acAccess.scalar("SELECT Data FROM Gruppi WHERE Id = " + QString::number(id))
            .toString();
    }
};

// The final question of a run.
inline QString question(const QString& kind, int from, int to, const QString& total)
{
    return "Elaborazione terminata. " + kind + QString::number(from) + " a " + QString::number(to) +
           ", per un totale di € " + total +
           ". Confermi?\rSe rispondi "
           "\"Si\" l'elaborazione "
           "diventerà definitiva.";
}

} // namespace OrdersFixture
