#pragma once
// What the tests of the payment and collection runs share: a small accounting fixture on a fresh
// server database, a year file in a temporary working folder with the data module and the main
// window's model, groups and lines written straight into the year file, and reads of the rows
// written (as the superuser, so only committed rows are seen).

#include "TestServer.h"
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

// Year 2024 (a few rows of 2023). Act 1 is an ordinary act, the generation act is missing.
//   chapters    101 S 1310/1 ueb 1010203 ueb118 0102103 (COFOG 1 and 3), 10000 +500 -200
//               102 S 1320/1 ueb 1010204 ueb118 9901103 (no COFOG row), 4000
//               104 E 600/1 ueb 3020010, 24000          105 S 1310/1 of 2023
//   commitments 201 2024 n.5 chapter 101, act 1, 6000; detail 1 creditor 12 (act 1) 4000
//               203 2023 n.9 chapter 105, act 1, 800
//   assessment  301 2024 n.3 chapter 104, act 1, 20000; detail 1 debtor 20 (act 1) 10000
//   orders      payments 1 (2024 n.1) and 3 (2023 n.1); collection 1 (2024 n.1)
//   creditors   12 bank transfer, 112 cash, 13 two default methods, 41 no default method,
//               20 21 22 debtors (cash)
inline QString accounting()
{
    return QStringLiteral(R"SQL(
SET search_path = corval000000, pg_catalog;
INSERT INTO cftipiatto VALUES (1, 'Determinazione', 'S');
INSERT INTO cfatti (idatto, idtipoatto, oggetto) VALUES (1, 1, 'Impegni 2024');
INSERT INTO cfcodgests VALUES (1312, 'Energia elettrica'), (1102, 'Stipendi');
INSERT INTO cfcodgeste VALUES (3202, 'Fitti attivi');
INSERT INTO cftipiritenute VALUES (1, 'IRPEF', NULL);
INSERT INTO cftipiriscossione VALUES (2, 'BONIFICO BANCARIO');
INSERT INTO cfdespianofin VALUES ('U1030205004', 'Energia elettrica', 5, 'S'),
  ('E3010301002', 'Fitti', 5, 'E');
INSERT INTO cfcodspese VALUES ('ESE', 'Esente');
INSERT INTO cftipiimputaz VALUES ('COMP', 'Competenza', NULL);
INSERT INTO cfcontitesoreria VALUES ('LIBERI', 'Fondi liberi');
INSERT INTO cfcofogmispro VALUES ('0102', 3, '01.3', 'Servizi generali'), ('0102', 1, '01.1', 'Organi');
INSERT INTO cftipipagamento VALUES (1, 'CONTANTI', 'N'), (2, 'BONIFICO BANCARIO', 'S');
INSERT INTO cpbanca VALUES (1, '05428', 'BANCA DI PROVA');
INSERT INTO cpagenzia (idragenzia, idrbanca, codcab, desagenzia) VALUES (1, 1, '11101', 'SEDE');
INSERT INTO cfanagrcreddeb (idcreddeb, fltiposogg, ragsoc, flcreddeb) VALUES
  (12, 'G', 'ELETTRA SPA', 'C'), (112, 'F', 'ROSSI MARIO', 'C'), (13, 'G', 'DOPPIA SRL', 'C'),
  (41, 'D', 'VERDI IDRAULICA', 'C'), (20, 'F', 'BIANCHI LUCIA', 'D'), (21, 'F', 'NERI ADA', 'D'),
  (22, 'F', 'BRUNI EVA', 'D');
INSERT INTO cfanagrcredtipipag VALUES
  (12, 1, 2, 1, '60', 'X', '000000123456', 'X0542811101000000123456', 'IT60X0542811101000000123456', 'S'),
  (12, 2, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'N'),
  (112, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'S'),
  (13, 1, 2, 1, '11', 'Y', '000000999999', 'Y0542811101000000999999', 'IT11Y0542811101000000999999', 'S'),
  (13, 2, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'S'),
  (41, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'N'),
  (20, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'S'),
  (21, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'S'),
  (22, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'S');
INSERT INTO cfcapitolipeg (idcapitolo, eser, app, cap, art, ueb, ueb118, flcopfplur, stanzini, varaum, vardim) VALUES
  (101, 2024, 'S', 1310, 1, 1010203, '0102103', 'N', 10000, 500, 200),
  (102, 2024, 'S', 1320, 1, 1010204, '9901103', 'N', 4000, 0, 0),
  (104, 2024, 'E', 600, 1, 3020010, '3010301', 'N', 24000, 0, 0),
  (105, 2023, 'S', 1310, 1, 1010203, '0102103', 'N', 9000, 0, 0);
INSERT INTO cfimpegni VALUES
  (201, 2024, 5, '2024-01-10', 1, 'Energia 2024', 1, 101, 6000),
  (203, 2023, 9, '2023-01-10', 1, 'Energia 2023', 1, 105, 800);
INSERT INTO cfdettimpegni VALUES (201, 1, '2024-01-10', 1, 'Energia 2024', 1, 12, 4000, 'U1030205004');
INSERT INTO cfaccertamenti VALUES (301, 2024, 3, '2024-01-15', 1, 'Fitti 2024', 2, 104, 20000);
INSERT INTO cfdettaccertamenti VALUES (301, 1, '2024-01-15', 1, 'Fitti 2024', 2, 20, 10000, 'E3010301002');
INSERT INTO cfliquidazioni VALUES (1, 2024, 1, '2024-02-01', 1, 'Energia gennaio', 0, 1000),
  (3, 2023, 1, '2023-03-01', 1, 'Energia 2023', 0, 300);
INSERT INTO cfimpliq VALUES (201, 1), (203, 3);
INSERT INTO cfmandati (idmand, eser, nummand, dtamand, idatto, oggetto, codcdr, codgest, impini, flacopertura) VALUES
  (1, 2024, 1, '2024-02-01', 1, 'Energia gennaio', 0, 1312, 1000, 'N'),
  (3, 2023, 1, '2023-03-01', 1, 'Energia 2023', 0, 1312, 300, 'N');
INSERT INTO cfliqmand VALUES (1, 1), (3, 3);
INSERT INTO cfreversali (idrev, eser, numrev, dtarev, idatto, oggetto, codcdr, impini, codgest, flacopertura) VALUES
  (1, 2024, 1, '2024-02-01', 1, 'Fitti gennaio', 0, 500, 3202, 'N');
)SQL");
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
