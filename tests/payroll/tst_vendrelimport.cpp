/*
 * Tests loading a Vendrel export file into the VENDREL table and refreshing payroll lines from it.
 * Each case starts with a fresh workspace that has year 2017 open, a clock at 10 March 2017 9:00,
 * and a Parametri row pointing at the export file, on which a VendrelImport is built. load writes
 * the export lines and runs Importa, which must end with the completion message. group and line
 * seed Gruppi and Dettagli, and stored, ritenute and amounts read the results back as text. The
 * refresh cases drive Elabora through scripted dialogs: confirmation, description input, then a
 * closing message.
 */
#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Errors.h"
#include "db/TextFile.h"
#include "payroll/VendrelImport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace
{
// A record of the export file: the key fields given, the others filled with plain values.
QString record(const QString& anno, const QString& tipo, const QString& credDeb, const QString& cap,
               const QString& art, const QString& importo, const QString& impAcc = QString())
{
    // 21 empty fields, indexed from zero, so f[10] is field 11 (Tipo), f[13] field 14, f[14] field
    // 15 (CredDeb) and f[19] field 20 (Importo) in the numbering the error messages use; the year
    // goes into fields 1 and 4.
    QStringList f(21);
    f[0] = anno;
    f[1] = "1";
    f[2] = "STIPENDI";
    f[3] = anno;
    f[4] = cap;
    f[5] = art;
    f[10] = tipo;
    f[13] = impAcc;
    f[14] = credDeb;
    f[19] = importo;
    // Joined this gives 21 fields with 20 separators, so a default impAcc leaves field 14 empty.
    return f.join(u';');
}

// Written wherever a column is null, so a null and an empty text read differently in the compared
// strings.
const QString kNull = "<null>";
} // namespace

class TestVendrelImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    // Path of the export file; init also stores it as PathVendrel, which is where the import looks
    // for it.
    QString m_paghe;
    std::unique_ptr<VendrelImport> m_import;

    LocalConnection& db() { return m_ws->dm().acAccess; }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }

    // Every stored value of a VENDREL record as text, from ID to Siope, null as <null>.
    QString stored(int id)
    {
        // ID is the key, and a missing record yields "missing" rather than a row of nulls.
        QSqlQuery q = db().execute("SELECT * FROM VENDREL WHERE ID = :id", {{"id", id}});
        if (!q.next())
            return "missing";
        QStringList values;
        // The loop stops one short of the column count, so the table's last column is left out and
        // the text ends at Siope.
        for (int i = 0; i < q.record().count() - 1; ++i)
            values << (q.isNull(i) ? kNull : q.value(i).toString());
        return values.join(u'|');
    }
    // Ritenute of every record that has one, by ID.
    QMap<int, qint64> ritenute()
    {
        QMap<int, qint64> out;
        // Amounts are in ten-thousandths: a withholding of 50,00 reads as 500000.
        QSqlQuery q = db().execute("SELECT ID, Ritenute FROM VENDREL WHERE Ritenute IS NOT NULL");
        while (q.next())
            out.insert(q.value(0).toInt(), q.value(1).toLongLong());
        return out;
    }
    // A line's Importo, Ritenute and ImpAcc as stored (ten-thousandths for the amounts).
    QString amounts(int idGruppo, int progr)
    {
        QSqlQuery q = db().execute("SELECT Importo, Ritenute, ImpAcc FROM Dettagli "
                                   "WHERE IdGruppo = :g AND Progr = :p",
                                   {{"g", idGruppo}, {"p", progr}});
        if (!q.next())
            return "missing";
        QStringList v;
        for (int i = 0; i < 3; ++i)
            v << (q.isNull(i) ? kNull : q.value(i).toString());
        return v.join(u'|');
    }
    // Writing replaces the whole file. Any other dialog, or a false result from Importa, fails the
    // calling test.
    void load(const QStringList& lines)
    {
        TextFile::writeLines(m_paghe, lines);
        ScriptedDialogs d;
        d.expectShowMessage(Equals("Importazione terminata."));
        QVERIFY(m_import->Importa());
        VERIFY_DIALOGS(d);
    }
    // Every group starts as 'VECCHIA' with a date, so the refresh cases can see whether Elabora
    // replaced the description and cleared Data.
    void group(int id, const QString& nome, const QString& tipo)
    {
        db().execute("INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione, Data) "
                     "VALUES (:id, :nome, :tipo, 'VECCHIA', '2017-02-27 00:00:00')",
                     {{"id", id}, {"nome", nome}, {"tipo", tipo}});
    }
    // A line: commitment year, chapter, article, creditor, then Importo, Ritenute (as
    // ten-thousandths) and ImpAcc; an invalid QVariant stores null.
    void line(int idGruppo, int progr, QVariant annoImp, QVariant cap, QVariant art, QVariant cred,
              QVariant importo, QVariant rit, QVariant impAcc,
              const QString& ragSoc = "ROSSI MARIO")
    {
        // An invalid QVariant binds as null, which is how a line leaves Importo, Ritenute or
        // ImpAcc empty.
        db().execute(
            "INSERT INTO Dettagli (IdGruppo, Progr, AnnoImp, Cap, Art, IdCredDeb, Importo, "
            "Ritenute, ImpAcc, RagSoc) VALUES (:g, :p, :a, :c, :r, :d, :i, :t, :m, :s)",
            {{"g", idGruppo},
             {"p", progr},
             {"a", annoImp},
             {"c", cap},
             {"r", art},
             {"d", cred},
             {"i", importo},
             {"t", rit},
             {"m", impAcc},
             {"s", ragSoc}});
    }

    // The records and groups of the refresh tests.
    void refreshFixture()
    {
        // Expected pairings: the 2017 "S" and "E" of creditor 100 on 10/1 pair their withholding;
        // the 2016 record has ImpAcc "0"; creditor 400 has two expenses; creditor 500 has article
        // 0; and the lowercase "s" of creditor 600 matches nothing.
        load({record("2017", "S", "100", "10", "1", "800,00", "45"),
              record("2017", "E", "100", "10", "1", "50,00"),
              record("2016", "S", "100", "10", "1", "700,00", "0"),
              record("2017", "S", "400", "10", "1", "300,00", "61"),
              record("2017", "S", "400", "10", "1", "500,00", "62"),
              record("2017", "S", "500", "12", "0", "10,00"),
              record("2017", "s", "600", "20", "1", "1,00", "5")});
        // Tipo "E" marks group 2 as revenue; group 4 has no lines and still gets the new
        // description.
        group(1, "STIPENDI", "U");
        group(2, "RITENUTE", "E");
        group(3, "UTENZE", "U");
        group(4, "VUOTO", "U");
        line(1, 1, 2017, 10, 1, 100, 10000, {}, 9);
        line(1, 2, 2016, 10, 1, 100, {}, {}, 12);
        line(1, 3, 2017, 10, 1, 400, {}, {}, {});
        line(1, 4, 2017, 12, {}, 500, {}, {}, {});
        // This line already holds values but has no matching record, so it is emptied and listed;
        // the semicolon in its name tests quoting in that list.
        line(1, 5, 2017, 10, 1, 300, 995000, 10000, 7, "Rossi; Bianchi è");
        line(2, 1, 2017, 10, 1, 100, 50000, {}, 3);
        line(3, 1, 2017, 20, 1, 600, 1200000, {}, 88);
        // Unmatched as well, but all its amounts are null, so it is not counted among the emptied
        // lines.
        line(3, 2, 2017, 20, 1, 700, {}, {}, {});
    }
    QString emptiedFile() const
    {
        // The timestamp in the name is the clock set in init, 10 March 2017 9:00:00.
        return m_ws->filePath("db2017-righe-azzerate-20170310-090000.txt");
    }
    static QString warning()
    {
        // Only the opening of the confirmation. When lines will be emptied, the refresh appends a
        // paragraph naming them.
        return "Si stanno per aggiornare i gruppi in base ai dati presenti nei file di Vendrel. "
               "L'operazione è irreversibile, continuo?";
    }

private slots:
    void init()
    {
        // Created per case, not once per test class, so each case sees an empty VENDREL table and
        // an untouched year file.
        m_ws = std::make_unique<Workspace>();
        // The clock gives the year of the proposed description (2017) and the timestamp of the
        // emptied-lines file.
        m_ws->setClock(QDateTime(QDate(2017, 3, 10), QTime(9, 0)));
        m_ws->openYear("2017");
        m_paghe = m_ws->filePath("paghe marzo.txt");
        // TipoImport 2 is stored as given; PathVendrel makes the import read m_paghe.
        db().execute("INSERT INTO Parametri (TipoImport, PathVendrel) VALUES (2, :p)",
                     {{"p", m_paghe}});
        m_import = std::make_unique<VendrelImport>(m_ws->dm());
    }
    void cleanup()
    {
        // The import is released first because it was built on the workspace's data module.
        m_import.reset();
        m_ws.reset();
    }

    void fieldsOfALine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("values"); // ID to Siope

        // The 21 fields joined, and the stored values of record 2 (null where not given).
        auto line = [](const QMap<int, QString>& f) {
            QStringList l(21);
            for (auto it = f.begin(); it != f.end(); ++it)
                l[it.key() - 1] = it.value();
            return l.join(u';');
        };
        // Starts every field at null; the "2|" prefix is the ID of the tested line, which follows
        // the one load always puts first.
        auto values = [](const QMap<int, QString>& v) {
            QStringList l(21, kNull);
            for (auto it = v.begin(); it != v.end(); ++it)
                l[it.key() - 1] = it.value();
            return "2|" + l.join(u'|');
        };
        // Field 18 is empty and stored null; 28/02/2017 is stored as a timestamp; 1.234,56 becomes
        // 12345600 ten-thousandths.
        const QString full = "2017;5;STIPENDI MARZO è €;2017;10;1;1010;3;4;5;S;6;2017;45;100;1;77;"
                             ";28/02/2017;1.234,56;1103";
        const QString fullValues = "2|2017|5|STIPENDI MARZO è €|2017|10|1|1010|3|4|5|S|6|2017|45|"
                                   "100|1|77|<null>|2017-02-28 00:00:00|12345600|";
        QTest::newRow("18th empty") << full << fullValues + "1103";
        // With 23 fields the stored field 21 is 1104, the line's last field, and the extra "X" is
        // dropped.
        QTest::newRow("more than 21") << full + ";X;1104" << fullValues + "1104";
        // Missing trailing fields are null; the spaces around the text of field 3 are kept.
        QTest::newRow("fewer than 21") << "2017;5; testo con spazi "
                                       << values({{1, "2017"}, {2, "5"}, {3, " testo con spazi "}});
        // An empty line still loads a record, with every field null.
        QTest::newRow("empty line") << "" << values({});
        // A leading minus is kept and a plus dropped, a blank Cap is null, dates are day first
        // (1/2/2017 is 1 February), and -12,5 becomes -125000.
        QTest::newRow("other Italian forms") << line({{1, "-1"},
                                                      {2, "+2"},
                                                      {5, " "},
                                                      {18, "1/2/2017"},
                                                      {19, "05/11/2016 13:45:00"},
                                                      {20, "-12,5"},
                                                      {21, "1500"}})
                                             << values({{1, "-1"},
                                                        {2, "2"},
                                                        {18, "2017-02-01 00:00:00"},
                                                        {19, "2016-11-05 13:45:00"},
                                                        {20, "-125000"},
                                                        {21, "1500"}});
        // A point is read as a thousands separator, so 1.500 is 1500 units, or 15000000
        // ten-thousandths.
        QTest::newRow("amount with thousands points only")
            << line({{20, "1.500"}}) << values({{20, "15000000"}});
    }
    void fieldsOfALine()
    {
        QFETCH(QString, line);
        QFETCH(QString, values);
        // The first record takes ID 1, so the tested line becomes ID 2; a count of 2 shows each
        // line gives one record.
        load({record("2017", "S", "1", "1", "1", "1,00"), line});
        QCOMPARE(stored(2), values);
        QCOMPARE(count("SELECT COUNT(*) FROM VENDREL"), 2);
    }

    void aFieldThatDoesNotConvertStopsTheLoadKeepingEarlierRecords_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        // Anno is checked against the 16-bit range and CredDeb against the 32-bit one. Rows that
        // give only the start of a reason are compared as prefixes.
        QTest::newRow("point-decimal amount")
            << 20 << "1234.56"
            << "campo 20 (Importo): \"1234.56\" non è un importo nella forma italiana (1.234,56 "
               "oppure 1234,56)";
        QTest::newRow("amount with letters") << 20 << "12,3x"
                                             << "campo 20 (Importo): \"12,3x\" non";
        QTest::newRow("not an integer") << 5 << "10a"
                                        << "campo 5 (Cap): \"10a\" non è un numero intero";
        QTest::newRow("integer with a point") << 15 << "1.000"
                                              << "campo 15 (CredDeb): \"1.000\" non";
        QTest::newRow("16-bit range")
            << 1 << "40000"
            << "campo 1 (Anno): 40000 è fuori dall'intervallo da -32768 a 32767";
        QTest::newRow("32-bit range") << 15 << "3000000000"
                                      << "campo 15 (CredDeb): 3000000000 è fuori";
        QTest::newRow("text too long")
            << 11 << "SS"
            << "campo 11 (Tipo): il testo \"SS\" ha 2 caratteri, al massimo 1";
        QTest::newRow("text with NUL")
            << 3 << QStringLiteral("Stip\0endi")
            << "campo 3 (Des): il testo \"Stip<NUL>endi\" contiene il carattere nullo (NUL)";
        QTest::newRow("date form")
            << 18 << "2017-02-28"
            << "campo 18 (DataAtto): \"2017-02-28\" non è una data nella forma "
               "gg/mm/aaaa";
        QTest::newRow("no such date") << 19 << "31/02/2017"
                                      << "campo 19 (DataScad): \"31/02/2017\" non";
    }
    void aFieldThatDoesNotConvertStopsTheLoadKeepingEarlierRecords()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QStringList lines;
        for (int i = 1; i < 1000; ++i)
            lines << record("2017", "S", QString::number(i), "10", "1", "1,00");
        QStringList bad = record("2017", "S", "1000", "10", "1", "1,00").split(u';');
        bad[field - 1] = text;
        lines << bad.join(u';') << record("2017", "S", "1001", "10", "1", "1,00");
        TextFile::writeLines(m_paghe, lines);

        // With nothing scripted, VERIFY_DIALOGS fails if the completion message, or any other
        // dialog, appears.
        ScriptedDialogs d; // no "Importazione terminata."
        try {
            m_import->Importa();
            QFAIL("the load went through");
        } catch (const EConvertError& e) {
            const QString start = "Riga 1000 del file " + m_paghe + ", " + reason;
            QVERIFY2(e.message().startsWith(start), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(". Importazione interrotta: i 999 record precedenti "
                                          "restano caricati."),
                     qPrintable(e.message()));
        }
        VERIFY_DIALOGS(d);
        QVERIFY(!db().inTransaction());
        // Committed: another connection to the file sees them.
        LocalConnection other("other");
        other.setDataSource("db2017.mdb");
        other.open();
        QCOMPARE(other.scalar("SELECT COUNT(*) FROM VENDREL").toInt(), 999);
        QCOMPARE(other.scalar("SELECT MAX(ID) FROM VENDREL").toInt(), 999);
    }

    void the32768thLineStopsTheLoad()
    {
        QStringList lines;
        for (int i = 1; i <= 32768; ++i)
            lines << record("2017", "S", QString::number(i), "10", "1", "1,00");
        TextFile::writeLines(m_paghe, lines);
        ScriptedDialogs d;
        try {
            m_import->Importa();
            QFAIL("the load went through");
        } catch (const EConvertError& e) {
            QVERIFY2(e.message().startsWith("Riga 32768 del file " + m_paghe +
                                            ", campo ID: 32768 è "
                                            "fuori dall'intervallo da 1 a 32767"),
                     qPrintable(e.message()));
        }
        VERIFY_DIALOGS(d);
        LocalConnection other("other");
        other.setDataSource("db2017.mdb");
        other.open();
        QCOMPARE(other.scalar("SELECT COUNT(*) FROM VENDREL").toInt(), 32767);
    }

    void aMissingFileIsNamedAndTheTableStaysEmpty()
    {
        // Loading one record first shows that the table is emptied even when the next file is
        // missing.
        load({record("2017", "S", "1", "1", "1", "1,00")});
        QVERIFY(QFile::remove(m_paghe));
        ScriptedDialogs d;
        d.expectMessage(Equals("Non è stato trovato il file da importare: " + m_paghe),
                        MsgType::Error, DialogResult::OK);
        QVERIFY(!m_import->Importa());
        VERIFY_DIALOGS(d);
        // The error offers only OK, and Importa returns false.
        QCOMPARE(d.shown().first().buttons, DialogButtons(DialogButton::OK));
        QCOMPARE(count("SELECT COUNT(*) FROM VENDREL"), 0);
    }

    // Creditor 100 on 10/1 has expenses of 800 and 100 and withholdings of 20 and 50; only the 50
    // goes to the 800. Creditor 300's withholding is on 10/1 and its expense on 11/1, so they are
    // not paired.
    void pairingGivesEachCreditorsLargestWithholdingToItsLargestExpense()
    {
        // Lines out of the pairing's order, so that only the ordered walk pairs them right.
        load({record("2017", "S", "100", "10", "1", "800,00"), // 1: gets 50,00
              record("2017", "E", "100", "10", "1", "20,00"),  // 2
              record("2017", "S", "100", "10", "2", "900,00"), // 3: other article
              record("2017", "E", "100", "10", "1", "50,00"),  // 4: the largest withholding
              record("2017", "S", "100", "10", "1", "100,00"), // 5: smaller expense
              record("2017", "S", "200", "10", "1", "300,00"), // 6: creditor 200, expenses only
              record("2017", "S", "200", "10", "1", "100,00"), // 7
              record("2017", "E", "300", "10", "1", "30,00"),  // 8: creditor 300, 10/1
              record("2017", "S", "300", "11", "1", "400,00"), // 9: its only expense, 11/1
              record("2017", "E", "400", "7", "3", "12,3456"), // 10
              record("2017", "S", "400", "7", "3", "")});      // 11: an empty amount still pairs
        // Only two records get Ritenute: record 1 (50,00) and record 11 (12,3456, the amount kept
        // to four decimals).
        const QMap<int, qint64> expected{{1, 500000}, {11, 123456}};
        QCOMPARE(ritenute(), expected);
    }

    void refreshUpdatesExpenseLinesByTheFiveFieldKey()
    {
        refreshFixture();
        ScriptedDialogs d;
        d.expectMessage(
             Equals(warning() +
                    "\n\n2 righe di 2 gruppi non trovano corrispondenza nel file e "
                    "verranno azzerate (Importo, Ritenute e Imp-Acc.): \"STIPENDI\" (1), "
                    "\"UTENZE\" (1).\nI valori attuali saranno elencati in un file di "
                    "testo accanto all'archivio dell'anno."),
             MsgType::Warning, DialogResult::Yes)
            .expectInput(Equals("DESCRIZIONE AGGIUNTIVA"), "Mese di marzo 2017 (bis) l'ultimo")
            .expectMessage(
                Equals("Elaborazione terminata.\n\nLe 2 righe azzerate sono elencate, con "
                       "i valori che avevano, nel file " +
                       emptiedFile() + "."),
                MsgType::Information, DialogResult::OK);
        // The month name is the text after the dash, and the clock adds the year: "MESE DI MARZO
        // 2017".
        QVERIFY(m_import->Elabora("03 - MARZO"));
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown()[0].buttons, DialogButton::Yes | DialogButton::No);
        QCOMPARE(d.shown()[1].text, QString("Nuova descrizione:"));
        QCOMPARE(d.shown()[1].value, QString("MESE DI MARZO 2017"));

        QCOMPARE(amounts(1, 1), QString("8000000|500000|45"));     // paired withholding
        QCOMPARE(amounts(1, 2), QString("7000000|<null>|<null>")); // 2016 record; its ImpAcc 0
        QCOMPARE(amounts(1, 3), QString("5000000|<null>|62"));     // the largest of two
        QCOMPARE(amounts(1, 4), QString("100000|<null>|<null>"));  // empty article searched as 0
        QCOMPARE(amounts(1, 5), QString("<null>|<null>|<null>"));  // no "S" record
        QCOMPARE(amounts(2, 1), QString("50000|<null>|3"));        // revenue group untouched
        QCOMPARE(amounts(3, 1), QString("<null>|<null>|<null>"));  // only an "s" record
        QCOMPARE(amounts(3, 2), QString("<null>|<null>|<null>"));

        // All four groups are restamped, including the revenue group and the empty one. The text
        // is upper-cased with its apostrophe kept, and Data is cleared.
        QCOMPARE(count("SELECT COUNT(*) FROM Gruppi WHERE Descrizione = "
                       "'MESE DI MARZO 2017 (BIS) L''ULTIMO' AND Data IS NULL"),
                 4);
        QCOMPARE(m_import->fileRigheAzzerate(), emptiedFile());
        // The old values are written in Italian form (995000 is 99,5, 10000 is 1); a null Ritenute
        // is an empty field, and a name holding a semicolon is quoted.
        QCOMPARE(TextFile::readLines(emptiedFile()),
                 QStringList({"Gruppo;Nome gruppo;Riga;Creditore;Ragione sociale;Anno;Capitolo;"
                              "Articolo;Importo;Ritenute;Imp-Acc.",
                              "1;STIPENDI;5;300;\"Rossi; Bianchi è\";2017;10;1;99,5;1;7",
                              "3;UTENZE;1;600;ROSSI MARIO;2017;20;1;120;;88"}));
    }

    void refreshDeclinedOrWithoutDescription()
    {
        refreshFixture();
        {
            ScriptedDialogs d;
            d.expectMessage(Contains(warning()), DialogResult::No);
            // Declining makes Elabora return false and write nothing, not even the emptied-lines
            // file.
            QVERIFY(!m_import->Elabora("03 - MARZO"));
            VERIFY_DIALOGS(d);
        }
        QCOMPARE(amounts(1, 5), QString("995000|10000|7"));
        QCOMPARE(amounts(1, 1), QString("10000|<null>|9"));
        QVERIFY(!QFile::exists(emptiedFile()));

        ScriptedDialogs d;
        // Cancelling the description still refreshes the amounts but leaves every group's
        // description and date as they were.
        d.expectMessage(Contains(warning()), DialogResult::Yes)
            .expectInputCancel(Equals("DESCRIZIONE AGGIUNTIVA"))
            .expectMessage(Contains("Elaborazione terminata."), DialogResult::OK);
        QVERIFY(m_import->Elabora("12 - DICEMBRE"));
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown()[1].value, QString("MESE DI DICEMBRE 2017"));
        QCOMPARE(amounts(1, 1), QString("8000000|500000|45"));
        QCOMPARE(
            count("SELECT COUNT(*) FROM Gruppi WHERE Descrizione = 'VECCHIA' AND Data IS NOT NULL"),
            4);
    }

    void refreshWithEveryLineMatchedAsksAndEndsWithThePlainTexts()
    {
        load({record("2017", "S", "100", "10", "1", "800,00", "45")});
        group(1, "STIPENDI", "U");
        line(1, 1, 2017, 10, 1, 100, {}, {}, {});
        // Unmatched, but with every amount null this line adds no paragraph to the warning and no
        // emptied-lines file.
        line(1, 2, 2017, 10, 1, 999, {}, {}, {}); // unmatched but holds nothing to lose
        ScriptedDialogs d;
        d.expectMessage(Equals(warning()), MsgType::Warning, DialogResult::Yes)
            .expectInput(Equals("DESCRIZIONE AGGIUNTIVA"), "")
            .expectMessage(Equals("Elaborazione terminata."), MsgType::Information,
                           DialogResult::OK);
        // The month text is taken as written, misspelling included, into the proposed description.
        QVERIFY(m_import->Elabora("09 - SETTEMRE"));
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown()[1].value, QString("MESE DI SETTEMRE 2017"));
        QVERIFY(m_import->fileRigheAzzerate().isEmpty());
        // The check lists the current directory and expects no file with the emptied-lines prefix.
        QCOMPARE(QDir().entryList({"db2017-righe-azzerate*"}), QStringList());
        QCOMPARE(amounts(1, 1), QString("8000000|<null>|45"));
        // An empty description, like a cancelled one, leaves the group's 'VECCHIA' in place.
        QCOMPARE(count("SELECT COUNT(*) FROM Gruppi WHERE Descrizione = 'VECCHIA'"), 1);
    }

    void aFailingSaveKeepsTheLinesSavedBeforeIt()
    {
        refreshFixture();
        // The fourth line written is refused by the file itself.
        db().execute("CREATE TABLE Scritte (n LONG)");
        // Conta adds a row to Scritte after each updated line, and Blocca aborts any update once
        // three rows are there, so the fourth line written fails.
        db().execute("CREATE TRIGGER Conta AFTER UPDATE ON Dettagli BEGIN "
                     "INSERT INTO Scritte VALUES (1); END");
        db().execute("CREATE TRIGGER Blocca BEFORE UPDATE ON Dettagli "
                     "WHEN (SELECT COUNT(*) FROM Scritte) >= 3 BEGIN "
                     "SELECT RAISE(ABORT, 'riga bloccata'); END");
        ScriptedDialogs d;
        d.expectMessage(Contains(warning()), DialogResult::Yes)
            .expectInput(Equals("DESCRIZIONE AGGIUNTIVA"), "NUOVA");
        try {
            m_import->Elabora("03 - MARZO");
            QFAIL("the refresh went through");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains("riga bloccata"), qPrintable(e.message()));
            // The error names both the trigger's text and the year file.
            QVERIFY2(e.message().contains("db2017.mdb"), qPrintable(e.message()));
        }
        VERIFY_DIALOGS(d);
        QVERIFY(!db().inTransaction());
        LocalConnection other("other");
        other.setDataSource("db2017.mdb");
        other.open();
        // Three rows on a second connection mean the three lines saved before the failure were
        // committed.
        QCOMPARE(other.scalar("SELECT COUNT(*) FROM Scritte").toInt(), 3);
        // No group has the new description, so the descriptions are written only after every line
        // is saved.
        QCOMPARE(other.scalar("SELECT COUNT(*) FROM Gruppi WHERE Descrizione = 'NUOVA'").toInt(),
                 0);
        // What was about to be emptied was written down first.
        QVERIFY(QFile::exists(emptiedFile()));
    }
};

QTEST_GUILESS_MAIN(TestVendrelImport)
#include "tst_vendrelimport.moc"
