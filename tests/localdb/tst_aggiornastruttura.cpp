#include "YearFiles.h"
#include "db/DataSet.h"
#include "db/Errors.h"
#include "db/LocalConnection.h"
#include "db/SqlText.h"
#include "localdb/AggiornaStruttura.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The current layout, column by column in table order, with the declared type words.
const QStringList kGruppi = {
    "Id LONG",       "Nome TEXT(100)", "Tipo TEXT(1)",      "Descrizione TEXT(255)",
    "Data DATETIME", "PelCod SHORT",   "PelDesc TEXT(100)", "Multiplo YESNO"};
const QStringList kDettagli = {"IdGruppo LONG",
                               "Progr LONG",
                               "Intervento TEXT(7)",
                               "IdCap LONG",
                               "Cap LONG",
                               "Art LONG",
                               "ImpAcc LONG",
                               "AnnoImp LONG",
                               "Importo CURRENCY",
                               "Ritenute CURRENCY",
                               "TipoRit LONG",
                               "DescrTipoRit TEXT(100)",
                               "IdCredDeb LONG",
                               "RagSoc TEXT(100)",
                               "Descrizione TEXT(100)",
                               "Siope LONG",
                               "DescrSiope TEXT(100)",
                               "IdrCdc SHORT",
                               "IdrContrib SHORT",
                               "DescrContrib TEXT(255)",
                               "CodVoce LONG",
                               "DesVoce TEXT(255)",
                               "CodIrpef TEXT(1)",
                               "DesIrpef TEXT(100)",
                               "ManRev LONG",
                               "FlCop TEXT(1)",
                               "F24 YESNO",
                               "UEB118 TEXT(15)",
                               "IDDESPFIN TEXT(20)",
                               "DESCRPFIN TEXT(100)",
                               "BOLLO TEXT(1)",
                               "DESBOLLO TEXT(30)",
                               "IDTIPORISC LONG",
                               "DESTIPORISC TEXT(255)",
                               "CODSPESE TEXT(10)",
                               "DESSPESE TEXT(255)",
                               "CODTIPOIMP TEXT(6)",
                               "DESTIPOIMP TEXT(255)",
                               "CODCONTOTESOR TEXT(10)",
                               "DESCONTO TEXT(255)",
                               "CODCDR LONG"};
const QStringList kParametri = {"TipoImport SHORT", "PathVendrel TEXT(100)"};
const QStringList kVendrel = {
    "ID SHORT",         "Anno SHORT",       "NumOrd SHORT",       "Des TEXT(100)",
    "Eser SHORT",       "Cap LONG",         "Art LONG",           "UEB LONG",
    "VoceEc SHORT",     "CentroRes SHORT",  "Responsabile SHORT", "Tipo TEXT(1)",
    "CCosto SHORT",     "EserImpAcc SHORT", "ImpAcc LONG",        "CredDeb LONG",
    "TipoAtto LONG",    "NumAtto LONG",     "DataAtto DATETIME",  "DataScad DATETIME",
    "Importo CURRENCY", "Siope SHORT",      "Ritenute CURRENCY"};
// The columns an old template already had: the ones every year file holds.
const int kTemplateDettagliColumns = 17;
const QStringList kStep1Dettagli = {"IdrCdc",  "IdrContrib", "DescrContrib", "CodVoce",
                                    "DesVoce", "CodIrpef",   "DesIrpef"};

struct Upgrade {
    QList<int> steps;
    QStringList defaults;
};

Upgrade upgrade(LocalConnection& c)
{
    DataSet q(QStringLiteral("qAggiorna"), &c);
    AggiornaStruttura a(c, q);
    a.run();
    return {a.stepsApplied(), a.defaultsRemoved()};
}

QStringList columnNames(const QStringList& layout)
{
    QStringList out;
    for (const QString& c : layout)
        out << c.section(u' ', 0, 0);
    return out;
}

// "name TYPE" of every column, in table order.
QStringList declared(LocalConnection& c, const QString& table)
{
    QStringList out;
    QSqlQuery q = c.execute(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        out << q.value(1).toString() + u' ' + q.value(2).toString();
    return out;
}

// Everything PRAGMA table_info says of every column.
QStringList tableInfo(LocalConnection& c, const QString& table)
{
    QStringList out;
    QSqlQuery q = c.execute(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).isNull() ? QStringLiteral("<none>") : q.value(4).toString(),
                        q.value(5).toString());
    return out;
}

// The schema as the engine keeps it, and every column of every table.
QStringList schema(LocalConnection& c)
{
    QStringList out, tables;
    {
        QSqlQuery q = c.execute(
            "SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_master ORDER BY type, name");
        while (q.next()) {
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString());
            if (q.value(0).toString() == QLatin1String("table"))
                tables << q.value(1).toString();
        }
    }
    for (const QString& t : tables)
        for (const QString& col : tableInfo(c, t))
            out << t + u'.' + col;
    return out;
}

// Every row of a table, each value with its storage class, in key order.
QStringList rows(LocalConnection& c, const QString& table, const QStringList& columns,
                 const QString& orderBy)
{
    QStringList parts;
    for (const QString& col : columns)
        parts << QStringLiteral("typeof(%1) || ':' || quote(%1)").arg(col);
    QStringList out;
    QSqlQuery q = c.execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                .arg(parts.join(QStringLiteral(" || '|' || ")), table, orderBy));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList allRows(LocalConnection& c)
{
    QStringList out;
    out << rows(c, "Gruppi", columnNames(declared(c, "Gruppi")), "Id");
    out << rows(c, "Dettagli", columnNames(declared(c, "Dettagli")), "IdGruppo, Progr");
    return out;
}

int count(LocalConnection& c, const QString& sql)
{
    return c.scalar(sql).toInt();
}

} // namespace

class TestAggiornaStruttura : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_file;

    // A year file from an old-layout script, or a copy of the template the build made.
    void makeYearFile(const QString& source)
    {
        m_file = m_dir.filePath(QStringLiteral("db2017.mdb"));
        QFile::remove(m_file);
        if (source == QLatin1String("template")) {
            QVERIFY2(QFile::exists(YearFiles::builtTemplate()),
                     qPrintable(YearFiles::builtTemplate() + " is missing"));
            QVERIFY(QFile::copy(YearFiles::builtTemplate(), m_file));
            QFile(m_file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else {
            YearFiles::createFromScript(m_file, YearFiles::fixture(source));
        }
    }

    std::unique_ptr<LocalConnection> openYearFile()
    {
        auto c = std::make_unique<LocalConnection>();
        c->setDataSource(m_file);
        c->open();
        return c;
    }

    static void addSources()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("old template") << "old-template.sql";
        QTest::newRow("partly upgraded") << "partial.sql";
        QTest::newRow("Dettagli ahead of Gruppi") << "dettagli-ahead.sql";
        QTest::newRow("current template") << "template";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(YearFiles::builtTemplate()),
                 qPrintable(YearFiles::builtTemplate() + " is missing: set VELBRANO_BUILD_DIR"));
    }

    // The first open brings any file to the current layout, adding only what its probes miss.
    void firstOpenCompletesTheLayout_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QStringList>("defaultsRemoved");
        QTest::addColumn<QStringList>("stillMissing");
        const QStringList four = {"ImpAcc", "Importo", "Ritenute", "TipoRit"};
        QTest::newRow("old template")
            << "old-template.sql" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << four
            << QStringList();
        // Step 1 looks at Gruppi.PelCod only: the payroll columns of Dettagli stay missing, and
        // every later step still runs.
        QTest::newRow("partly upgraded")
            << "partial.sql" << QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << four
            << kStep1Dettagli;
        // Dettagli already has a column of step 1 while Gruppi lacks its own: the step adds
        // what is missing and leaves the column there, so such a file upgrades.
        QTest::newRow("Dettagli ahead of Gruppi")
            << "dettagli-ahead.sql" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << four
            << QStringList();
        QTest::newRow("current template")
            << "template" << QList<int>() << QStringList() << QStringList();
    }
    void firstOpenCompletesTheLayout()
    {
        QFETCH(QString, source);
        QFETCH(QList<int>, steps);
        QFETCH(QStringList, defaultsRemoved);
        QFETCH(QStringList, stillMissing);
        makeYearFile(source);
        auto c = openYearFile();
        if (count(*c, "SELECT count(*) FROM Gruppi WHERE Id = 9") == 0)
            YearFiles::insertGroup(*c, 9, "Gruppo di prova", "U");
        YearFiles::insertLines(*c, 9, 25);
        const QStringList templateColumns = kDettagli.mid(0, kTemplateDettagliColumns);
        const QStringList before =
            rows(*c, "Dettagli", columnNames(templateColumns), "IdGruppo, Progr");
        const int lines = count(*c, "SELECT count(*) FROM Dettagli");

        const Upgrade done = upgrade(*c);
        QCOMPARE(done.steps, steps);
        QCOMPARE(done.defaults, defaultsRemoved);

        QCOMPARE(declared(*c, "Gruppi"), kGruppi);
        QStringList expectedDettagli;
        for (const QString& col : kDettagli)
            if (!stillMissing.contains(col.section(u' ', 0, 0)))
                expectedDettagli << col;
        QCOMPARE(declared(*c, "Dettagli"), expectedDettagli);
        QCOMPARE(declared(*c, "Parametri"), kParametri);
        QCOMPARE(declared(*c, "VENDREL"), kVendrel);
        QCOMPARE(count(*c, "SELECT count(*) FROM Parametri"), 0);
        QCOMPARE(count(*c, "SELECT count(*) FROM VENDREL"), 0);

        // Keys, defaults and null rules as the template has them.
        LocalConnection tpl;
        tpl.setDataSource(YearFiles::builtTemplate());
        tpl.open();
        for (const char* table : {"Gruppi", "Parametri", "VENDREL"})
            QCOMPARE(tableInfo(*c, table), tableInfo(tpl, table));
        QStringList templateDettagli;
        for (const QString& col : tableInfo(tpl, "Dettagli"))
            if (!stillMissing.contains(col.section(u'|', 0, 0)))
                templateDettagli << col;
        QCOMPARE(tableInfo(*c, "Dettagli"), templateDettagli);
        QCOMPARE(count(*c, "SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                           "AND name = 'IdxDettagliIdGruppo' AND tbl_name = 'Dettagli'"),
                 1);

        // The connection knows the new columns' types.
        ColumnType t;
        QVERIFY(c->columnType("Dettagli", "CODCDR", t));
        QCOMPARE(t.type, FieldType::Long);
        QVERIFY(c->columnType("Dettagli", "DESBOLLO", t));
        QCOMPARE(t.type, FieldType::Text);
        QCOMPARE(t.size, 30);
        QVERIFY(c->columnType("Gruppi", "Multiplo", t));
        QCOMPARE(t.type, FieldType::Bool);

        // Every line kept as it was, with the fund flag "N".
        QCOMPARE(count(*c, "SELECT count(*) FROM Dettagli"), lines);
        QCOMPARE(count(*c, "SELECT count(*) FROM Dettagli WHERE FlCop = 'N'"), lines);
        QCOMPARE(rows(*c, "Dettagli", columnNames(templateColumns), "IdGruppo, Progr"), before);
    }

    // A second open runs the probes again and writes nothing: same schema, same rows.
    void secondOpenChangesNothing_data() { addSources(); }
    void secondOpenChangesNothing()
    {
        QFETCH(QString, source);
        makeYearFile(source);
        {
            auto c = openYearFile();
            upgrade(*c);
        }
        auto c = openYearFile();
        const QStringList schemaBefore = schema(*c);
        const QStringList rowsBefore = allRows(*c);
        const int versionBefore = c->scalar("PRAGMA schema_version").toInt();

        const Upgrade again = upgrade(*c);
        QCOMPARE(again.steps, QList<int>());
        QCOMPARE(again.defaults, QStringList());
        QCOMPARE(schema(*c), schemaBefore);
        QCOMPARE(c->scalar("PRAGMA schema_version").toInt(), versionBefore);
        QCOMPARE(allRows(*c), rowsBefore);
        QCOMPARE(c->scalar("SELECT total_changes()").toInt(), 0);
    }

    // The template the build made passes every probe: only step 13 runs and it changes nothing.
    void builtTemplatePassesEveryProbe()
    {
        makeYearFile("template");
        auto c = openYearFile();
        for (int step = 1; step <= 12; ++step) {
            DataSet probe("qAggiorna", c.get());
            probe.setSql(AggiornaStruttura::probe(step));
            probe.open(); // raises if the template lacks what the step adds
            QVERIFY(probe.isActive());
        }
        const QStringList schemaBefore = schema(*c);
        const int versionBefore = c->scalar("PRAGMA schema_version").toInt();
        const Upgrade done = upgrade(*c);
        QCOMPARE(done.steps, QList<int>());
        QCOMPARE(done.defaults, QStringList());
        QCOMPARE(schema(*c), schemaBefore);
        QCOMPARE(c->scalar("PRAGMA schema_version").toInt(), versionBefore);
        QCOMPARE(c->scalar("SELECT total_changes()").toInt(), 0);
    }

    // After the upgrade a new line starts with ImpAcc, Importo, Ritenute and TipoRit empty,
    // while the yes/no columns keep their default No.
    void newLineHasNoDefaultAmounts_data()
    {
        QTest::addColumn<bool>("throughDataSet");
        QTest::newRow("INSERT statement") << false;
        QTest::newRow("data set insert and post") << true;
    }
    void newLineHasNoDefaultAmounts()
    {
        QFETCH(bool, throughDataSet);
        makeYearFile("old-template.sql");
        auto c = openYearFile();
        {
            // The old layout's defaults would have filled them with 0.
            TransactionGuard g(*c);
            c->execute("INSERT INTO Dettagli (IdGruppo, Progr) VALUES (1, 50)");
            QCOMPARE(c->scalar("SELECT Importo FROM Dettagli WHERE Progr = 50").toInt(), 0);
            QVERIFY(!c->scalar("SELECT Importo FROM Dettagli WHERE Progr = 50").isNull());
        }
        upgrade(*c);

        if (throughDataSet) {
            DataSet q("qDettagli", c.get());
            q.setSql({"SELECT * FROM Dettagli", "WHERE IdGruppo = :Id",
                      "ORDER BY Intervento, Cap, Art, RagSoc, Progr"});
            q.setUpdateTable("Dettagli", {"IdGruppo", "Progr"});
            q.setParam(0, 1);
            q.open();
            q.append();
            q.fieldByName("IdGruppo").setValue(1);
            q.fieldByName("Progr").setValue(50);
            q.fieldByName("RagSoc").setValue("Nuovo creditore");
            q.post();
        } else {
            c->execute("INSERT INTO Dettagli (IdGruppo, Progr, RagSoc) "
                       "VALUES (1, 50, 'Nuovo creditore')");
        }
        QSqlQuery r = c->execute("SELECT ImpAcc, Importo, Ritenute, TipoRit, F24 FROM Dettagli "
                                 "WHERE IdGruppo = 1 AND Progr = 50");
        QVERIFY(r.next());
        for (int i = 0; i < 4; ++i)
            QVERIFY2(r.value(i).isNull(),
                     qPrintable(AggiornaStruttura::columnsWithoutDefault()[i]));
        QCOMPARE(r.value(4).toInt(), 0);
        r = QSqlQuery();

        DataSet check("qDettagli", c.get());
        check.setSql({"SELECT * FROM Dettagli", "WHERE IdGruppo = 1 AND Progr = 50"});
        check.open();
        QCOMPARE(check.recordCount(), 1);
        for (const QString& col : AggiornaStruttura::columnsWithoutDefault())
            QVERIFY2(check.fieldByName(col).isNull(), qPrintable(col));
        QCOMPARE(check.fieldByName("F24").type(), FieldType::Bool);
        QVERIFY(!check.fieldByName("F24").asBoolean());

        YearFiles::insertGroup(*c, 20, "Nuovo gruppo", "U");
        QCOMPARE(c->scalar("SELECT Multiplo FROM Gruppi WHERE Id = 20").toInt(), 0);
    }

    // An empty or blank fund flag reads back "N" after the next open; a set one is kept.
    void emptyFundFlagBecomesN_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("null") << QVariant() << "N";
        QTest::newRow("empty") << QVariant("") << "N";
        QTest::newRow("blanks") << QVariant("   ") << "N";
        QTest::newRow("S") << QVariant("S") << "S";
        QTest::newRow("N") << QVariant("N") << "N";
    }
    void emptyFundFlagBecomesN()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, readBack);
        makeYearFile("template");
        {
            auto c = openYearFile();
            YearFiles::insertGroup(*c, 1, "Affitti", "E");
            c->execute("INSERT INTO Dettagli (IdGruppo, Progr, FlCop) VALUES (1, 1, :f)",
                       {{"f", stored}});
            c->execute("INSERT INTO Dettagli (IdGruppo, Progr, FlCop) VALUES (1, 2, 'S')");
        }
        auto c = openYearFile();
        upgrade(*c);
        DataSet q("qDettagli", c.get());
        q.setSql({"SELECT * FROM Dettagli", "WHERE IdGruppo = :Id", "ORDER BY Progr"});
        q.setParam(0, 1);
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.fieldByName("FlCop").asString(), readBack);
        q.next();
        QCOMPARE(q.fieldByName("FlCop").asString(), QString("S"));
    }

    // Removing the old defaults rebuilds Dettagli: rows, key, null rules and index stay.
    void rebuildKeepsRowsKeyAndIndex()
    {
        makeYearFile("old-template.sql");
        auto c = openYearFile();
        YearFiles::insertLines(*c, 2, 300, 10);
        const QStringList templateColumns = columnNames(kDettagli.mid(0, kTemplateDettagliColumns));
        const QStringList linesBefore = rows(*c, "Dettagli", templateColumns, "IdGruppo, Progr");
        const QStringList groupsBefore =
            rows(*c, "Gruppi", {"Id", "Nome", "Tipo", "Descrizione", "Data"}, "Id");

        upgrade(*c);
        QCOMPARE(rows(*c, "Dettagli", templateColumns, "IdGruppo, Progr"), linesBefore);
        QCOMPARE(rows(*c, "Gruppi", {"Id", "Nome", "Tipo", "Descrizione", "Data"}, "Id"),
                 groupsBefore);

        // The values as the program reads them.
        DataSet q("qDettagli", c.get());
        q.setSql({"SELECT * FROM Dettagli", "WHERE IdGruppo = :Id", "ORDER BY Progr"});
        q.setParam(0, 2);
        q.open();
        QCOMPARE(q.fieldByName("Importo").asCurrency(), Currency::fromUnits(922337203685477));
        QCOMPARE(q.fieldByName("Ritenute").asCurrency(), Currency::fromUnits(-12500));
        QCOMPARE(q.fieldByName("RagSoc").asString(), QString("Ente \"previdenziale\""));
        QCOMPARE(q.fieldByName("Descrizione").asString(), QString("  spazi  "));
        QVERIFY(q.fieldByName("ImpAcc").isNull());
        QCOMPARE(q.recordCount(), 301);
        QVERIFY(q.locate("Progr", 11));
        QCOMPARE(q.fieldByName("RagSoc").asString(), QString("Creditore 2 dell'ente"));
        QCOMPARE(q.fieldByName("Importo").asCurrency(), Currency::fromUnits(24690));
        QCOMPARE(
            c->scalar("SELECT RagSoc FROM Dettagli WHERE IdGruppo = 1 AND Progr = 2").toString(),
            QString("D'Angelo Società Cooperativa €"));
        QCOMPARE(c->scalar("SELECT Data FROM Gruppi WHERE Id = 3").toString(),
                 QString("2017-02-28 16:45:12"));

        // The key still refuses a second line with the same number, and a line with no group.
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError, c->execute("INSERT INTO Dettagli (IdGruppo, Progr) VALUES (1, 1)"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 c->execute("INSERT INTO Dettagli (Progr) VALUES (99)"));
        QCOMPARE(c->scalar("SELECT count(*) FROM pragma_index_list('Dettagli') "
                           "WHERE origin = 'pk'")
                     .toInt(),
                 1);
        QCOMPARE(
            c->scalar("SELECT group_concat(name) FROM pragma_index_info('IdxDettagliIdGruppo')")
                .toString(),
            QString("IdGruppo"));
        QVERIFY(c->scalar("SELECT sql FROM sqlite_master WHERE name = 'Dettagli'")
                    .toString()
                    .contains("PRIMARY KEY (IdGruppo, Progr)"));
        QCOMPARE(
            c->scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE '%ricostruita%'").toInt(),
            0);
        QCOMPARE(c->scalar("PRAGMA integrity_check").toString(), QString("ok"));
    }

    // A change statement that fails stops the upgrade and reaches the caller as the engine's
    // error; the step it belonged to is not left half done.
    // A step whose probe fails finds one of its columns already there (PelDesc without
    // PelCod): it adds the others and keeps that one, instead of failing on every open with
    // "duplicate column name".
    void aColumnOfAStepAlreadyThereIsKept()
    {
        makeYearFile(QStringLiteral("old-template.sql"));
        auto c = openYearFile();
        c->execute("ALTER TABLE Gruppi ADD COLUMN PelDesc TEXT(100)");
        DataSet q("qAggiorna", c.get());
        AggiornaStruttura a(*c, q);
        a.run();
        QCOMPARE(a.stepsApplied(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        const QStringList gruppi = declared(*c, "Gruppi");
        QVERIFY(gruppi.contains("PelCod SHORT"));
        QCOMPARE(gruppi.count("PelDesc TEXT(100)"), 1);
        QCOMPARE(declared(*c, "Dettagli"), kDettagli);
        DataSet q2("qAggiorna", c.get());
        AggiornaStruttura again(*c, q2);
        again.run();
        QCOMPARE(again.stepsApplied(), QList<int>());
    }

    void failingChangeReachesTheCaller_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        // Told as the file's own problem, naming it.
        QTest::newRow("read-only file") << "old-template.sql"
                                        << "readonly"
                                        << "db2017\\.mdb è di sola lettura";
        // The probe cannot read the locked file, so the change statements run: their own error
        // is the one reported (the layout is known to the connection, so adding a column it
        // already has is refused before the lock is even asked for).
        QTest::newRow("table locked by another user") << "template"
                                                      << "locked"
                                                      << "duplicate column name: PelCod";
    }
    void failingChangeReachesTheCaller()
    {
        QFETCH(QString, source);
        QFETCH(QString, situation);
        QFETCH(QString, message);
        makeYearFile(source);
        auto c = openYearFile();
        QStringList gruppiBefore = declared(*c, "Gruppi");
        const QString other = QStringLiteral("tst-other-user");
        if (situation == "readonly") {
            c->execute("PRAGMA query_only = 1");
        } else if (situation == "locked") {
            // Another process holds the file: the probe cannot read and the change cannot write.
            c->execute("PRAGMA busy_timeout = 50");
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", other);
            db.setDatabaseName(m_file);
            QVERIFY(db.open());
            QSqlQuery lock(db);
            QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
        }

        DataSet q("qAggiorna", c.get());
        AggiornaStruttura a(*c, q);
        try {
            a.run();
            QFAIL("the upgrade did not report the failure");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(QRegularExpression(message)), qPrintable(e.message()));
            QCOMPARE(errorClassName(e), QString("EDatabaseError"));
        }
        QCOMPARE(a.stepsApplied(), QList<int>());

        if (QSqlDatabase::contains(other)) {
            {
                QSqlDatabase db = QSqlDatabase::database(other);
                QSqlQuery(db).exec("ROLLBACK");
                db.close();
            }
            QSqlDatabase::removeDatabase(other);
        }
        c->execute("PRAGMA query_only = 0");
        QCOMPARE(declared(*c, "Gruppi"), gruppiBefore); // nothing of step 1 stays
        QCOMPARE(c->inTransaction(), false);
    }
};

QTEST_GUILESS_MAIN(TestAggiornaStruttura)
#include "tst_aggiornastruttura.moc"
