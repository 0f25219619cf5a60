#pragma once
// What the tests of the maintenance tools and of the roll-over share: chapters of 2017 and 2018
// on a fresh server database, a temporary working folder with the template, the data module and
// the main window's model on an open year, groups and lines written straight into the year file.

#include "TestServer.h"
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

// Chapters of 2018 (ids 5xx) and 2017 (4xx):
//   501 S 100/1 ueb 1010203 fund N   (502 to 507 differ from it in one value each)
//   502 E 100/1 1010203 N   503 = 501 of 2017   504 S 101/1   505 S 100/1 ueb 1010204
//   506 S 100/2   507 S 100/1 fund S (no CODCDR)
//   510, 511 S 200/1 1010205 N: a double chapter       520 S 300/1 1010206 N: a long plan text
//   401 S 101/1 1010203 N (2017)
//   3000000000 S 400/1 1010207 N: an identifier too large for a line's IdCap
inline QString accounting()
{
    return QStringLiteral(R"SQL(
SET search_path = corval000000, pg_catalog;
INSERT INTO cfdespianofin VALUES ('U1030205004', 'Energia elettrica', 5, 'S'),
  ('E3010301002', 'Fitti attivi', 5, 'E'),
  ('U1010101001', repeat('a', 99) || ' coda oltre i cento caratteri', 5, 'S');
INSERT INTO cfcapitolipeg (idcapitolo, eser, app, cap, art, ueb, ueb118, codcdr, iddespfin,
                           flcopfplur, stanzini) VALUES
  (501, 2018, 'S', 100, 1, 1010203, '0102103', 7, 'U1030205004', 'N', 1000),
  (502, 2018, 'E', 100, 1, 1010203, '3010301', 8, 'E3010301002', 'N', 2000),
  (503, 2017, 'S', 100, 1, 1010203, '0102103', 7, 'U1030205004', 'N', 3000),
  (504, 2018, 'S', 101, 1, 1010203, '0102104', 7, 'U1030205004', 'N', 4000),
  (505, 2018, 'S', 100, 1, 1010204, '0102105', 7, 'U1030205004', 'N', 5000),
  (506, 2018, 'S', 100, 2, 1010203, '0102106', 7, 'U1030205004', 'N', 6000),
  (507, 2018, 'S', 100, 1, 1010203, '0102107', NULL, 'U1030205004', 'S', 7000),
  (510, 2018, 'S', 200, 1, 1010205, '0102110', 1, 'U1030205004', 'N', 100),
  (511, 2018, 'S', 200, 1, 1010205, '0102111', 2, 'U1030205004', 'N', 200),
  (520, 2018, 'S', 300, 1, 1010206, '0102120', 7, 'U1010101001', 'N', 300),
  (401, 2017, 'S', 101, 1, 1010203, '0102104', 7, 'U1030205004', 'N', 400),
  (3000000000, 2018, 'S', 400, 1, 1010207, '0102130', 7, 'U1030205004', 'N', 500);
)SQL");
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
