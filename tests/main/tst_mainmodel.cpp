/*
 * Tests how MainModel handles a year file. They cover opening an existing year, creating or
 * declining a missing one, errors from damaged files, the numbering and defaults of groups and
 * lines on insert, deleting a group together with its lines, the enabling of commands, and
 * navigator locking. A single workspace on the tpl_demo template serves the whole case. Each test
 * connects, builds a fresh MainModel on the data module, and opens a year by copying
 * dbVelbrano.mdb to dbYYYY.mdb. Expected messages are listed on a ScriptedDialogs and checked with
 * VERIFY_DIALOGS, and cleanup drops the model before it closes the year.
 */
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "db/Errors.h"
#include "main/MainModel.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestMainModel : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    // The model under test, made on the workspace's data module before any year is open.
    std::unique_ptr<MainModel> m_main;

    TdTabelle& dm() { return m_ws->dm(); }
    // Runs one scalar SQL on the accounting connection and reads it as an int. It also reads
    // values that are not counts, such as max(Progr) or AnnoImp.
    int count(const QString& sql) { return dm().acAccess.scalar(sql).toInt(); }

    // A year open on the current template, the accounting session connected.
    void openYear(const QString& year)
    {
        // QFile::copy does not overwrite an existing file, so a file left by an earlier test is
        // removed first.
        QFile::remove("db" + year + ".mdb");
        QVERIFY(QFile::copy("dbVelbrano.mdb", "db" + year + ".mdb"));
        // No messages are expected: opening an existing year must ask nothing.
        ScriptedDialogs d;
        m_main->ApriAnno(year);
        VERIFY_DIALOGS(d);
        m_main->Anno = year;
    }
    // Inserts through qGruppi rather than with SQL, so the model's insert handling assigns Id and
    // Tipo.
    void addGroup(const QString& nome)
    {
        m_main->qGruppi.insert();
        m_main->qGruppi.fieldByName("Nome").setValue(nome);
        m_main->qGruppi.post();
    }
    // Inserts through qDettagli, the lines of the current group. A QVariantMap iterates its keys
    // in sorted order, so the fields are set alphabetically.
    void addLine(const QVariantMap& values)
    {
        m_main->qDettagli.insert();
        for (auto it = values.begin(); it != values.end(); ++it)
            m_main->qDettagli.fieldByName(it.key()).setValue(it.value());
        m_main->qDettagli.post();
    }

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        // The template server is chosen once for the whole case; init then connects on it before
        // each test.
        m_ws->useServer(QStringLiteral("tpl_demo"));
    }
    void init()
    {
        m_ws->connect().Ente();
        m_main = std::make_unique<MainModel>(dm());
    }
    void cleanup()
    {
        // The model goes first because its data sets are built on the data module whose year is
        // closed next.
        m_main.reset();
        m_ws->closeYear();
    }
    void cleanupTestCase() { m_ws.reset(); }

    // The title must begin with the version prefix, contain the entity name and end with the year.
    // Both the group table and tVENDREL must be open.
    void openingAnExistingYearAsksNothingAndNamesIt()
    {
        openYear("2017");
        QVERIFY(m_main->title().startsWith("[Velbrano v" + QString(VELBRANO_VERSION) + "] "));
        QVERIFY(m_main->title().endsWith("- Anno di elaborazione: 2017."));
        QVERIFY(m_main->title().contains(dm().NomEnte));
        QVERIFY(m_main->qGruppi.isActive());
        QVERIFY(dm().tVENDREL.isActive());
    }

    // Declining the creation of a missing year shows a confirmation and then an error, and it
    // creates no file. The title still names 2030, and conferma is the only command left on.
    // Accepting the creation then makes the file and enables gestione.
    void creatingOrDecliningAMissingYear()
    {
        QFile::remove("db2030.mdb");
        {
            ScriptedDialogs d;
            d.expectMessage(Equals("Anno di elaborazione 2030 non ancora generato. Lo creo?"),
                            MsgType::Confirmation, DialogResult::No)
                .expectMessage(Equals("Non è stato possibile aprire l'anno 2030."), MsgType::Error,
                               DialogResult::OK);
            m_main->ApriAnno("2030");
            VERIFY_DIALOGS(d);
        }
        QVERIFY(!QFile::exists("db2030.mdb"));
        QVERIFY(m_main->title().endsWith("Anno di elaborazione: 2030."));
        QVERIFY(!m_main->qGruppi.isActive());
        const auto c = m_main->AbilitaComandi();
        QVERIFY(!c.gestione && !c.stampa && !c.elabora && !c.duplica);
        QVERIFY(c.conferma);

        ScriptedDialogs d;
        // This overload matches on the text and the answer only, without a message type.
        d.expectMessage(Contains("2030 non ancora generato"), DialogResult::Yes);
        m_main->ApriAnno("2030");
        VERIFY_DIALOGS(d);
        QVERIFY(QFile::exists("db2030.mdb"));
        QVERIFY(m_main->qGruppi.isActive());
        QVERIFY(m_main->AbilitaComandi().gestione);
    }

    // The first row is 8192 bytes of filler. The second is 4096 zero bytes whose first 19 bytes
    // are replaced by a header, for which the error must mention Access/Jet.
    void damagedOrJetYearFileReachesTheCallerAndKeepsTheTitle_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged") << QByteArray(8192, 'x') << "db2019.mdb";
        QByteArray jet(4096, '\0');
        jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
        QTest::newRow("jet") << jet << "Access/Jet";
    }
    // The unreadable file must not be shown as a dialog, because no messages are scripted. It
    // reaches the caller as EDatabaseError, the title stays the one of 2017, and the group table
    // ends up closed.
    void damagedOrJetYearFileReachesTheCallerAndKeepsTheTitle()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        openYear("2017");
        const QString title = m_main->title();
        {
            // The inner scope closes the QFile, so the content is on disk before ApriAnno reads
            // it.
            QFile f("db2019.mdb");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ScriptedDialogs d;
        try {
            m_main->ApriAnno("2019");
            QFAIL("opened");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        VERIFY_DIALOGS(d);
        QCOMPARE(m_main->title(), title);
        QVERIFY(!m_main->qGruppi.isActive());
    }

    // When creation is declined, confirmYear returns the year already confirmed. Anno, the title
    // and the open file all stay on 2017.
    void decliningTheConfirmationKeepsTheConfirmedYear()
    {
        openYear("2017");
        QFile::remove("db2031.mdb");
        ScriptedDialogs d;
        d.expectMessage(Contains("2031 non ancora generato"), DialogResult::No);
        QCOMPARE(m_main->confirmYear("2031"), QString("2017"));
        VERIFY_DIALOGS(d);
        QCOMPARE(m_main->Anno, QString("2017"));
        QVERIFY(m_main->title().endsWith("2017."));
        QCOMPARE(dm().acAccess.dataSource(), QString("db2017.mdb"));
    }

    // The first group gets Id 1 and Tipo "U". An edit keeps the Id, and the next insert takes 2.
    void groupsAreNumberedAndTypedOnInsert()
    {
        openYear("2017");
        addGroup("Stipendi");
        QCOMPARE(m_main->qGruppi.fieldByName("Id").asInteger(), 1);
        QCOMPARE(m_main->qGruppi.fieldByName("Tipo").asString(), QString("U"));
        m_main->qGruppi.edit();
        m_main->qGruppi.fieldByName("Nome").setValue("Stipendi ruolo");
        m_main->qGruppi.post();
        QCOMPARE(m_main->qGruppi.fieldByName("Id").asInteger(), 1); // an edit keeps its Id
        addGroup("Affitti");
        QCOMPARE(m_main->qGruppi.fieldByName("Id").asInteger(), 2);
        QCOMPARE(count("SELECT count(*) FROM Gruppi"), 2);
    }

    void linesAreNumberedDefaultedAndCleaned()
    {
        openYear("2017");
        addGroup("Stipendi");
        for (int i = 0; i < 3; ++i)
            addLine({{"RagSoc", QString("CRED %1").arg(i)}});
        QVERIFY(m_main->qDettagli.locate("Progr", 2));
        m_main->qDettagli.deleteRecord();
        addLine({{"ImpAcc", 0},
                 {"Art", 0},
                 {"Importo", 0},
                 {"Cap", 1010},
                 {"FlCop", "0"},
                 {"Ritenute", QVariant::fromValue(Currency::fromUnits(12345))}});
        QCOMPARE(m_main->qDettagli.fieldByName("Progr").asInteger(), 4);
        QCOMPARE(count("SELECT max(Progr) FROM Dettagli WHERE IdGruppo = 1"), 4);
        QCOMPARE(count("SELECT count(*) FROM Dettagli WHERE Progr = 2"), 0);
        QCOMPARE(count("SELECT AnnoImp FROM Dettagli WHERE Progr = 4"), 2017);
        QCOMPARE(count("SELECT count(*) FROM Dettagli WHERE Progr = 4 AND ImpAcc IS NULL AND "
                       "Importo IS NULL AND FlCop IS NULL AND Art = 0 AND Cap = 1010 AND "
                       "Ritenute = 12345"),
                 1);
        // A year set by hand is kept.
        addLine({{"AnnoImp", 2016}});
        QCOMPARE(count("SELECT AnnoImp FROM Dettagli WHERE Progr = 5"), 2016);
    }

    // With a line in edit and Click at 1, moving to the next line shows an error and throws
    // EAbort. The line stays in edit with its unsaved value, and nothing reaches the table.
    // Cancelling sets Click back to 0.
    void aLinePendingInTheEditorIsNotSavedByMovingAway()
    {
        openYear("2017");
        addGroup("Stipendi");
        addLine({{"RagSoc", "ROSSI"}});
        addLine({{"RagSoc", "BIANCHI"}});
        m_main->qDettagli.edit();
        m_main->Click = 1;
        m_main->qDettagli.fieldByName("RagSoc").setValue("VERDI");
        ScriptedDialogs d;
        d.expectMessage(Equals("Devi prima registrare o annullare le modifiche."), MsgType::Error,
                        DialogResult::OK);
        // EAbort is expected to leave the data set unchanged, which the three checks after it
        // confirm.
        QVERIFY_THROWS_EXCEPTION(EAbort, m_main->qDettagli.next());
        VERIFY_DIALOGS(d);
        QCOMPARE(m_main->qDettagli.state(), DataSet::State::Edit);
        QCOMPARE(m_main->qDettagli.fieldByName("RagSoc").asString(), QString("VERDI"));
        QCOMPARE(count("SELECT count(*) FROM Dettagli WHERE RagSoc = 'VERDI'"), 0);
        m_main->qDettagli.cancel();
        QCOMPARE(m_main->Click, 0);
    }

    void deletingAGroupDeletesItsLinesFirst()
    {
        openYear("2017");
        // Groups and lines are written with SQL, so requery is needed before qGruppi can locate
        // group 5.
        for (int g = 1; g <= 5; ++g)
            YearFiles::insertGroup(dm().acAccess, g, QString("G%1").arg(g), "U");
        YearFiles::insertLines(dm().acAccess, 5, 4);
        YearFiles::insertLines(dm().acAccess, 4, 2);
        m_main->qGruppi.requery();
        QVERIFY(m_main->qGruppi.locate("Id", 5));
        // Group 5 loses its 4 lines, and group 4 keeps its 2, so only the deleted group's lines
        // go.
        m_main->qGruppi.deleteRecord();
        QCOMPARE(count("SELECT count(*) FROM Dettagli WHERE IdGruppo = 5"), 0);
        QCOMPARE(count("SELECT count(*) FROM Dettagli WHERE IdGruppo = 4"), 2);
        QCOMPARE(count("SELECT count(*) FROM Gruppi WHERE Id = 5"), 0);
    }

    // A trigger makes every delete on Dettagli fail. Deleting the group must then show the error
    // text, throw EAbort, keep the group and its 3 lines, keep the record in the data set, and
    // leave no transaction open.
    void aFailedDeletionOfTheLinesKeepsTheGroup()
    {
        openYear("2017");
        YearFiles::insertGroup(dm().acAccess, 1, "G1", "U");
        YearFiles::insertLines(dm().acAccess, 1, 3);
        dm().acAccess.execute("CREATE TRIGGER blocca BEFORE DELETE ON Dettagli "
                              "BEGIN SELECT RAISE(ABORT, 'righe bloccate'); END");
        m_main->qGruppi.requery();
        ScriptedDialogs d;
        d.expectShowMessage(Equals("Si è verificato un errore EDatabaseError: righe bloccate"));
        QVERIFY_THROWS_EXCEPTION(EAbort, m_main->qGruppi.deleteRecord());
        VERIFY_DIALOGS(d);
        QCOMPARE(count("SELECT count(*) FROM Gruppi"), 1);
        QCOMPARE(count("SELECT count(*) FROM Dettagli"), 3);
        QCOMPARE(m_main->qGruppi.recordCount(), 1);
        QVERIFY(!dm().acAccess.inTransaction());
    }

    // The expected string has one digit per flag, in the order of the comment on that column, and
    // each bool formats as 1 or 0. With no groups, stampa goes off. Without accounting, everything
    // goes off. importaVisible needs either an open Pelmar session with TipoImport 1, or
    // TipoImport 2 with a path.
    void commandsFollowTheConnectionState_data()
    {
        QTest::addColumn<bool>("corval");
        QTest::addColumn<int>("groups");
        QTest::addColumn<bool>("pelmar");
        QTest::addColumn<QVariant>("tipoImport");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // gestione stampa conferma importa anno
        QTest::newRow("all on") << true << 1 << true << QVariant(1) << ""
                                << "11111";
        QTest::newRow("no groups") << true << 0 << true << QVariant() << ""
                                   << "10111";
        QTest::newRow("no accounting") << false << 1 << false << QVariant(1) << ""
                                       << "00000";
        QTest::newRow("file import") << true << 1 << false << QVariant(2) << "/srv/paghe.txt"
                                     << "11111";
        QTest::newRow("file import without path") << true << 1 << false << QVariant(2) << ""
                                                  << "11101";
        QTest::newRow("personnel chosen, closed") << true << 1 << false << QVariant(1) << "/x"
                                                  << "11101";
    }
    void commandsFollowTheConnectionState()
    {
        QFETCH(bool, corval);
        QFETCH(int, groups);
        QFETCH(bool, pelmar);
        QFETCH(QVariant, tipoImport);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        openYear("2017");
        for (int g = 1; g <= groups; ++g)
            YearFiles::insertGroup(dm().acAccess, g, "G", "U");
        // A null tipoImport leaves Parametri without a row.
        if (!tipoImport.isNull())
            dm().acAccess.execute("INSERT INTO Parametri (TipoImport, PathVendrel) VALUES (:t, :p)",
                                  {{"t", tipoImport}, {"p", path}});
        // Both data sets are re-read so that AbilitaComandi sees the rows just written.
        m_main->qGruppi.requery();
        dm().tParametri.requery();
        dm().CorvalConnesso = corval;
        if (pelmar)
            QVERIFY(dm().ApriPelmar(TestServer::serverText()));
        const auto c = m_main->AbilitaComandi();
        const QString got = QString("%1%2%3%4%5")
                                .arg(c.gestione)
                                .arg(c.stampa)
                                .arg(c.conferma)
                                .arg(c.importaVisible)
                                .arg(c.anno);
        QCOMPARE(got, expected);
        // In every row, elabora follows stampa and duplica follows gestione.
        QCOMPARE(c.elabora, c.stampa);
        QCOMPARE(c.duplica, c.gestione);
    }

    // The caption names the current line as "Dettaglio n." with its Progr. While a line is in edit
    // the group navigator is disabled, and while a group is in edit the line navigator is
    // disabled. Cancelling re-enables each one.
    void lineCaptionAndNavigatorCrossLocking()
    {
        openYear("2017");
        YearFiles::insertGroup(dm().acAccess, 1, "G1", "U");
        YearFiles::insertLines(dm().acAccess, 1, 3);
        QStringList captions;
        QList<bool> groupNav, lineNav;
        connect(m_main.get(), &MainModel::lineCaptionChanged, this,
                [&](const QString& c) { captions << c; });
        connect(m_main.get(), &MainModel::groupNavigatorEnabled, this,
                [&](bool on) { groupNav << on; });
        connect(m_main.get(), &MainModel::lineNavigatorEnabled, this,
                [&](bool on) { lineNav << on; });
        m_main->qGruppi.requery();
        QCOMPARE(captions.last(), QString("Dettaglio n. 1"));
        m_main->qDettagli.last();
        QCOMPARE(captions.last(), QString("Dettaglio n. 3"));
        m_main->qDettagli.edit();
        QCOMPARE(groupNav.last(), false);
        m_main->qDettagli.cancel();
        QCOMPARE(groupNav.last(), true);
        m_main->qGruppi.edit();
        QCOMPARE(lineNav.last(), false);
        m_main->qGruppi.cancel();
        QCOMPARE(lineNav.last(), true);
    }

    // Group "A primo" is added with kind E, and the lines of group 2 are written after it was
    // located. rileggiGruppi must still keep group 2 current, fill Totale and show its 2 new
    // lines.
    void reReadingTheGroupsKeepsTheCurrentOne()
    {
        openYear("2017");
        for (int g = 1; g <= 3; ++g)
            YearFiles::insertGroup(dm().acAccess, g, QString("G%1").arg(g), "U");
        m_main->qGruppi.requery();
        QVERIFY(m_main->qGruppi.locate("Id", 2));
        YearFiles::insertLines(dm().acAccess, 2, 2);
        YearFiles::insertGroup(dm().acAccess, 4, "A primo", "E");
        m_main->rileggiGruppi();
        QCOMPARE(m_main->qGruppi.fieldByName("Id").asInteger(), 2);
        QVERIFY(!m_main->qGruppi.fieldByName("Totale").isNull());
        QCOMPARE(m_main->qDettagli.recordCount(), 2);
    }
};

// The test runs with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMainModel)
#include "tst_mainmodel.moc"
