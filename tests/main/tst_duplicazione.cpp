/*
 * Tests Duplicazione without any window: it copies a group within the open year and rolls the year
 * file over into the next year. build wires its three callbacks to members that record the years
 * shown, how many times commands were enabled and each wait switched on or off. init clears those
 * records before each test. year2017 builds a confirmed 2017 file on which the tests compare group
 * lines through linesOf, file contents through hash and dialogs through ScriptedDialogs. The
 * roll-over tests check the copy, the new chapters, the corrections summary and the refusals that
 * must leave every file unchanged.
 */
#include "../payroll/ManutenzioneFixture.h"
#include "ScriptedDialogs.h"
#include "db/Errors.h"
#include "db/TextFile.h"
#include "main/Duplicazione.h"
#include "payroll/Manutenzione.h"

#include <QCryptographicHash>
#include <QtTest>

using ManutenzioneFixture::line;
using ManutenzioneFixture::lineValues;

class TestDuplicazione : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    // m_dup holds a reference to *m_tools, so m_tools is declared first and cleanup resets m_dup
    // before it.
    std::unique_ptr<Manutenzione> m_tools;
    std::unique_ptr<Duplicazione> m_dup;
    // Years passed to mostraAnno, how many times abilitaComandi ran, and each attesa switch in
    // order.
    QList<int> m_shown;
    int m_commands = 0;
    QList<bool> m_waits;

    void build()
    {
        m_tools = std::make_unique<Manutenzione>(m_ws->main());
        m_dup = std::make_unique<Duplicazione>(m_ws->main(), *m_tools);
        m_dup->mostraAnno = [this](int y) { m_shown << y; };
        m_dup->abilitaComandi = [this] { ++m_commands; };
        m_dup->attesa = [this](bool on) { m_waits << on; };
    }
    // An unreadable or missing file gives an empty array, which never equals the SHA-1 of an
    // existing file.
    static QByteArray hash(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    // Reads the first value of the query; a non-numeric result counts as 0.
    int count(const QString& sql) { return m_ws->localValue(sql).toInt(); }
    // Every value of a group's lines but the group, in order (lines compared across groups).
    QString linesOf(int id)
    {
        // Columns are read from the table itself, so every column of Dettagli is compared.
        // IdGruppo is skipped so a copy's lines equal its source's. ifnull turns NULL into '-',
        // since in SQLite one NULL in a || chain makes the whole row NULL.
        QStringList cols;
        for (const auto& c : m_ws->dm().acAccess.columns("Dettagli"))
            if (c.first != "IdGruppo")
                cols << "ifnull(" + c.first + ", '-')";
        return m_ws->localValue(
            "SELECT group_concat(r, ';') FROM (SELECT " + cols.join(" || '|' || ") +
            " AS r FROM Dettagli WHERE IdGruppo = " + QString::number(id) + " ORDER BY Progr)");
    }
    // A 2017 year file open and confirmed: group 3 "Stipendi" with three lines (one without a
    // chapter, one with a zero chapter), group 8 "Fitti" (revenue, one line).
    void year2017()
    {
        m_ws = ManutenzioneFixture::workspace("2017");
        build();
        // Each later test requeries qGruppi itself after adding groups, because these rows are
        // written to the file directly.
        m_ws->group(3, "Stipendi", "U", "Mensilità");
        m_ws->group(8, "Fitti", "E");
        m_ws->line(3, 1,
                   {{"Cap", 100},
                    {"Art", 1},
                    {"Intervento", "1010203"},
                    {"IdCap", 503},
                    {"RagSoc", "ROSSI"},
                    {"AnnoImp", 2017},
                    {"ImpAcc", 12},
                    {"Importo", 1500000},
                    {"ManRev", 44},
                    {"FlCop", "N"}});
        // Passing QVariant() leaves IdCap NULL; the next line uses Progr 4, leaving a gap at 3,
        // and chapter 0.
        line(*m_ws, 3, 2, 101, 1, "1010203", QVariant(), "BIANCHI");
        line(*m_ws, 3, 4, 101, 1, "1010203", 0, "VERDI");
        line(*m_ws, 8, 1, 100, 1, "1010203", 77, "NERI");
        // The groups were inserted behind the model, so it is read again before any test locates a
        // group.
        m_ws->main().qGruppi.requery();
    }

private slots:
    void init()
    {
        // The records survive between test functions, so they are cleared here rather than in
        // build.
        m_shown.clear();
        m_commands = 0;
        m_waits.clear();
    }
    void cleanup()
    {
        m_dup.reset();
        m_tools.reset();
        m_ws.reset();
    }

    // ---------------------------------------------------------------- group duplication

    void duplicatingAGroup_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("typed"); // empty: the name offered is accepted
        QTest::addColumn<QString>("offered");
        QTest::newRow("Stipendi") << 3 << ""
                                  << "COPIA DI Stipendi";
        QTest::newRow("apostrophe") << 3 << "Quota dell'ente"
                                    << "COPIA DI Stipendi";
        // Group 9 is added by the test itself and has no lines and no description.
        QTest::newRow("no lines, no description") << 9 << ""
                                                  << "COPIA DI Vuoto";
    }
    void duplicatingAGroup()
    {
        QFETCH(int, source);
        QFETCH(QString, typed);
        QFETCH(QString, offered);
        year2017();
        m_ws->group(9, "Vuoto", "U");
        m_ws->main().qGruppi.requery();
        QVERIFY(m_ws->main().qGruppi.locate("Id", source));
        const QString before = linesOf(source);
        ScriptedDialogs d;
        d.expectInput(Equals("Nuovo Gruppo"), typed.isEmpty() ? offered : typed);
        m_dup->DuplicaGruppo1Click();
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown().first().text, QString("Nome del Gruppo"));
        QCOMPARE(d.shown().first().value, offered);
        const QString name = typed.isEmpty() ? offered : typed;
        // The highest Id is 9, so the copy gets 10. Tipo and Descrizione come from the source,
        // Data and PelCod stay NULL and Multiplo is 0.
        QCOMPARE(
            m_ws->localValue("SELECT Id || '|' || Nome || '|' || Tipo || '|' || "
                             "ifnull(Descrizione, '-') || '|' || ifnull(Data, '-') || '|' || "
                             "ifnull(PelCod, '-') || '|' || Multiplo FROM Gruppi WHERE Id = 10"),
            "10|" + name + "|" +
                m_ws->localValue("SELECT Tipo || '|' || ifnull(Descrizione, "
                                 "'-') FROM Gruppi WHERE Id = " +
                                 QString::number(source)) +
                "|-|-|0");
        // The copy's lines equal the source's, and the source's lines are unchanged.
        QCOMPARE(linesOf(10), before);
        QCOMPARE(linesOf(source), before);
        // The lists are read again, on the same group.
        QCOMPARE(m_ws->main().qGruppi.recordCount(), 4);
        QCOMPARE(m_ws->main().qGruppi.fieldByName("Id").asInteger(), qint64(source));
    }

    void duplicationRefusedCancelledOrWithoutGroup()
    {
        // Cancelling the name does nothing; the 101-character name fails as a database error shown
        // to the user. The counts then prove that neither attempt added a group or a line.
        year2017();
        QVERIFY(m_ws->main().qGruppi.locate("Id", 3));
        ScriptedDialogs d;
        d.expectInputCancel(Equals("Nuovo Gruppo"));
        m_dup->DuplicaGruppo1Click();
        // A name longer than the column is refused like any stored value.
        d.expectInput(Equals("Nuovo Gruppo"), QString(101, 'N'))
            .expectShowMessage(Contains("Si è verificato un errore EDatabaseError: Valore non "
                                        "valido per il campo Gruppi.Nome"));
        m_dup->DuplicaGruppo1Click();
        VERIFY_DIALOGS(d);
        QCOMPARE(count("SELECT COUNT(*) FROM Gruppi"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM Dettagli"), 4);

        // No group: nothing is asked.
        m_ws->dm().acAccess.execute("DELETE FROM Dettagli");
        m_ws->dm().acAccess.execute("DELETE FROM Gruppi");
        m_ws->main().qGruppi.requery();
        // No expectation is queued, so any question here would make VERIFY_DIALOGS fail.
        m_dup->DuplicaGruppo1Click();
        VERIFY_DIALOGS(d);
        QCOMPARE(count("SELECT COUNT(*) FROM Gruppi"), 0);
    }

    // ---------------------------------------------------------------- year roll-over

    void rollingOverANewOrExistingYear_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("db2018.mdb missing") << false;
        QTest::newRow("db2018.mdb replaced") << true;
    }
    void rollingOverANewOrExistingYear()
    {
        QFETCH(bool, exists);
        year2017();
        // Copying the template over 2018 turns the "generate" question into the "already exists"
        // warning.
        if (exists)
            QVERIFY(QFile::copy("dbVelbrano.mdb", "db2018.mdb"));
        // The hash taken here proves after the roll-over that the 2017 file was copied, not
        // changed.
        const QByteArray source = hash("db2017.mdb");
        ScriptedDialogs d;
        if (exists)
            d.expectMessage(Equals("Attenzione, l'anno 2018 esiste già. Continuo?"),
                            MsgType::Warning, DialogResult::Yes);
        else
            d.expectMessage(Equals("Si sta per generare l'anno 2018. Continuo?"),
                            MsgType::Confirmation, DialogResult::Yes);
        // Line 3/1 finds chapter 501 of 2018; the revenue line 8/1 finds 502.
        d.expectShowMessage(Equals("Ricalcolo terminato."));
        // The shown year is passed in, and 2018 is generated from it; true means the roll-over
        // completed.
        QVERIFY(m_dup->BitBtn6Click("2017"));
        VERIFY_DIALOGS(d);
        // The new year is shown once, the commands are enabled once, and the wait cursor goes on
        // then off.
        QCOMPARE(m_shown, QList<int>{2018});
        QCOMPARE(m_commands, 1);
        QCOMPARE(m_waits, QList<bool>({true, false}));
        // The rolled-over file is open, but the confirmed year stays 2017, which is why
        // richiediAnnoConfermato refuses below.
        QCOMPARE(m_ws->main().annoAperto(), QString("2018"));
        QCOMPARE(m_ws->main().Anno, QString("2017"));
        QVERIFY(m_ws->main().title().endsWith("Anno di elaborazione: 2018."));
        QCOMPARE(hash("db2017.mdb"), source);
        QCOMPARE(
            m_ws->localValue("SELECT group_concat(IdGruppo || '/' || Progr || ':' || IdCap || ':' "
                             "|| AnnoImp, ' ') FROM (SELECT * FROM Dettagli ORDER BY IdGruppo, "
                             "Progr)"),
            QString("3/1:501:2018 8/1:502:2018"));
        // The summary lists each group and then each line's old and new chapter, such as 503 ->
        // 501.
        QCOMPARE(TextFile::readLines("riepilogo_correzioni.txt"),
                 QStringList({"Gruppo: Stipendi (S)", "ROSSI, 503 -> 501", "Gruppo: Fitti (E)",
                              "NERI, 77 -> 502"}));
        // The lists show the new year's lines.
        QCOMPARE(m_ws->main().qGruppi.recordCount(), 2);
        QVERIFY(m_ws->main().qGruppi.locate("Id", 3));
        QCOMPARE(m_ws->main().qDettagli.recordCount(), 1);

        // The year opened by the roll-over is not the confirmed one: Elabora and Importa refuse.
        d.expectMessage(Equals("È aperto il file db2018.mdb dell'anno 2018, ma l'anno "
                               "confermato è il 2017.\rConfermare l'anno 2018 con \"Conferma...\" "
                               "prima di continuare."),
                        MsgType::Warning, DialogResult::OK);
        // The refusal shows the warning and then throws EAbort; once Anno is 2018, the same call
        // returns without a dialog.
        QVERIFY_THROWS_EXCEPTION(EAbort, m_ws->main().richiediAnnoConfermato());
        VERIFY_DIALOGS(d);
        m_ws->main().Anno = "2018";
        m_ws->main().richiediAnnoConfermato();
    }

    void declinedSpunMissingOrFailedRollOver()
    {
        year2017();
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db2016.mdb"));
        {
            // The local connection is closed when the block ends, before the roll-over copies
            // db2016.mdb.
            LocalConnection c;
            c.setDataSource("db2016.mdb");
            c.open();
            c.execute("INSERT INTO Gruppi (Id, Nome, Tipo) VALUES (1, 'Del 2016', 'U')");
            c.execute("INSERT INTO Dettagli (IdGruppo, Progr, Cap, Art, Intervento, IdCap) "
                      "VALUES (1, 1, 101, 1, '1010203', 400)");
        }
        ScriptedDialogs d;
        // Declined: nothing happens.
        d.expectMessage(Contains("esiste già"), DialogResult::No);
        // Declining returns false and leaves 2017 open on group 3.
        QVERIFY(!m_dup->BitBtn6Click("2016"));
        VERIFY_DIALOGS(d);
        QVERIFY(m_ws->main().qGruppi.locate("Id", 3));

        // The copy cannot be made (db2018.mdb is a folder): a message, every file as it was,
        // 2017 open again on its group.
        QVERIFY(QDir().mkdir("db2018.mdb"));
        const QByteArray y2017 = hash("db2017.mdb");
        d.expectMessage(Contains("esiste già"), DialogResult::Yes)
            .expectMessage(Contains("Non è stato possibile copiare il file db2017.mdb in "
                                    "db2018.mdb: "),
                           MsgType::Error, DialogResult::OK);
        QVERIFY(!m_dup->BitBtn6Click("2017"));
        VERIFY_DIALOGS(d);
        QVERIFY(d.shown().last().text.endsWith(
            ".\rL'anno 2018 non è stato generato e nessun file è stato modificato."));
        QCOMPARE(hash("db2017.mdb"), y2017);
        QVERIFY(QFileInfo("db2018.mdb").isDir());
        // Apart from the folder, nothing named db2018* exists, so the failed copy left no partial
        // or side file.
        QCOMPARE(QDir().entryList({"db2018*"}, QDir::AllEntries | QDir::Hidden),
                 QStringList{"db2018.mdb"});
        QCOMPARE(m_ws->main().annoAperto(), QString("2017"));
        QCOMPARE(m_ws->main().qGruppi.fieldByName("Id").asInteger(), qint64(3));
        QVERIFY(m_shown.isEmpty());
        // The folder is removed so the later roll-overs start from plain files.
        QVERIFY(QDir().rmdir("db2018.mdb"));

        // The source of a spun year is missing.
        d.expectMessage(Contains("esiste già"), DialogResult::Yes)
            .expectMessage(Equals("Il file db2014.mdb dell'anno 2014 non esiste: l'anno 2015 "
                                  "non è stato generato."),
                           MsgType::Error, DialogResult::OK);
        // db2015.mdb exists, so the "already exists" question is asked before the missing
        // db2014.mdb is found; its hash then proves it was not touched.
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db2015.mdb"));
        const QByteArray y2015 = hash("db2015.mdb");
        QVERIFY(!m_dup->BitBtn6Click("2014"));
        VERIFY_DIALOGS(d);
        QCOMPARE(hash("db2015.mdb"), y2015);
        QCOMPARE(m_ws->main().annoAperto(), QString("2017"));

        // 2100 is the last year: refused before any question.
        d.expectMessage(Equals("Non è possibile generare l'anno 2101: l'anno di elaborazione "
                               "arriva al 2100."),
                        MsgType::Warning, DialogResult::OK);
        // 2101 would follow 2100, so the refusal comes before any question.
        QVERIFY(!m_dup->BitBtn6Click("2100"));
        VERIFY_DIALOGS(d);

        // A spun year: the shown year's file is copied (db2016 over the open db2017).
        d.expectMessage(Equals("Attenzione, l'anno 2017 esiste già. Continuo?"), DialogResult::Yes)
            .expectShowMessage(Equals("Ricalcolo terminato."));
        QVERIFY(m_dup->BitBtn6Click("2016"));
        VERIFY_DIALOGS(d);
        QCOMPARE(m_ws->main().annoAperto(), QString("2017"));
        QCOMPARE(m_ws->localValue("SELECT Nome FROM Gruppi"), QString("Del 2016"));
        QCOMPARE(lineValues(*m_ws, 1, 1, {"IdCap", "AnnoImp"}), QString("401|2017"));
        // Over all the steps above, every wait switched on was switched off again.
        QCOMPARE(m_waits.count(true), m_waits.count(false));
    }
};

QTEST_GUILESS_MAIN(TestDuplicazione)
#include "tst_duplicazione.moc"
