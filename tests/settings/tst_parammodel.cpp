/*
 * Exercises ParamModel directly, with no window, on a workspace over the test server. Each test
 * starts the data module from a settings text through start or startConnected, opens the year 2017
 * and builds a fresh model. cleanup drops the model, closes the year and removes the settings
 * file. ScriptedDialogs supplies, in order, the message boxes and file or folder dialogs each
 * sequence is expected to show, and checks them afterwards. The tests cover reading and rewriting
 * the settings, a refused settings file, the registry lists, connecting from the registry, a blank
 * host, the import type set on showing, the export file, hosts taken from browsed paths, and
 * browsing for a server.
 */
#include "ScriptedDialogs.h"
#include "TestServer.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Errors.h"
#include "main/MainModel.h"
#include "settings/ParamModel.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using Pagina = ParamModel::Pagina;

namespace
{
// Returns an empty array when the file is missing or cannot be opened.
QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The parameters dialog's sequences on a real year file and the test server: the demo registry
// lists three accounting connections (CORVAL000000, CORVAL000099, CORVAL000123) and, for these
// tests, CORVAL654321, whose user may log on.
class TestParamModel : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    std::unique_ptr<ParamModel> m_param;

    QString port() const { return QString::number(TestServer::port()); }
    // With the default condition, counts every Parametri row.
    int rows(const QString& where = "1 = 1")
    {
        return m_ws->dm().acAccess.scalar("SELECT COUNT(*) FROM Parametri WHERE " + where).toInt();
    }

    // The data module started on `settings` (sessions opened as the settings say, the boxes of
    // sessions that do not open expected), the year 2017 open, the dialog's model over them.
    void start(const QByteArray& settings, bool corvalBox = false, bool pelmarBox = false)
    {
        ScriptedDialogs d;
        // When both boxes are expected, the accounting one must come before the personnel one;
        // each is answered OK.
        if (corvalBox)
            d.expectMessage(Contains("banca dati di Corval"), DialogResult::OK);
        if (pelmarBox)
            d.expectMessage(Contains("banca dati di Pelmar"), DialogResult::OK);
        m_ws->start(settings);
        m_ws->openYear("2017", true);
        VERIFY_DIALOGS(d);
        m_param = std::make_unique<ParamModel>(m_ws->dm());
    }
    // Both sessions open on the test server with the schema CORVAL000000.
    void startConnected()
    {
        const QByteArray server = TestServer::serverText().toLatin1();
        start(server + "\r\n" + server + "\r\nCORVAL000000\r\n");
    }

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer(QStringLiteral("tpl_demo"), {"montefiore"});
    }
    void cleanup()
    {
        m_param.reset();
        m_ws->closeYear();
        QFile::remove("velbrano.ini");
        QDir().rmdir("velbrano.ini");
    }
    void cleanupTestCase() { m_ws.reset(); }

    // Nothing listens on 127.0.0.9: both sessions stay closed and the registry is not read.
    void settingsShownAndWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("shown"); // host, personnel host, port, schema
        QTest::addColumn<QByteArray>("written");
        // The personnel line's own port (1521) is replaced by the shared port field (1522) when
        // the file is written back.
        QTest::newRow("personnel port follows the shared field")
            << QByteArray("127.0.0.9:1522\r\n127.0.0.9:1521\r\nCORVAL123456\r\n")
            << QStringList{"127.0.0.9", "127.0.0.9", "1522", "CORVAL123456"}
            << QByteArray("127.0.0.9:1522\r\n127.0.0.9:1522\r\nCORVAL123456\r\n");
        // With no colon in a line, the port becomes 1521 for both lines.
        QTest::newRow("a line without port means 1521")
            << QByteArray("127.0.0.9\r\n127.0.0.8\r\nCORVAL123456\r\n")
            << QStringList{"127.0.0.9", "127.0.0.8", "1521", "CORVAL123456"}
            << QByteArray("127.0.0.9:1521\r\n127.0.0.8:1521\r\nCORVAL123456\r\n");
        // An empty port on the first line gives 1521, and the personnel line's 1530 is overwritten
        // with that shared value.
        QTest::newRow("an empty port means 1521")
            << QByteArray("127.0.0.9:\r\n127.0.0.8:1530\r\nCORVAL123456\r\n")
            << QStringList{"127.0.0.9", "127.0.0.8", "1521", "CORVAL123456"}
            << QByteArray("127.0.0.9:1521\r\n127.0.0.8:1521\r\nCORVAL123456\r\n");
    }
    void settingsShownAndWrittenBack()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, written);
        start(settings, true, true);
        QList<QPair<Pagina, bool>> stati;
        connect(m_param.get(), &ParamModel::statoCambiato, this, [&](Pagina p, bool on) {
            stati.append({p, on});
        });
        m_param->Mostra();
        QCOMPARE((QStringList{m_param->HostCorval, m_param->HostPelmar, m_param->Porta,
                              m_param->Utente}),
                 shown);
        // Showing reports both pages as closed, accounting first.
        QCOMPARE(stati,
                 (QList<QPair<Pagina, bool>>{{Pagina::Corval, false}, {Pagina::Pelmar, false}}));
        QVERIFY(!m_param->qConnessioni.isActive());
        m_param->Chiudi();
        QCOMPARE(readAll("velbrano.ini"), written);
        // No other file with "velbrano" in its name is left beside the settings file.
        QCOMPARE(QDir().entryList(QDir::Files).filter("velbrano"), QStringList{"velbrano.ini"});
        // Splitting on '\r' leaves the '\n' at the start of each later piece, so the second line
        // drops its first character.
        const QList<QByteArray> lines = written.split('\r');
        // Closing also pushes the hosts and the schema into the data module.
        QCOMPARE(m_ws->dm().Host.toLatin1(), lines[0]);
        QCOMPARE(m_ws->dm().HostEx.toLatin1(), lines[1].mid(1));
        QCOMPARE(m_ws->dm().CodIstat, shown[3]);
    }

    void unwritableSettingsFileChangesNothing()
    {
        startConnected();
        m_param->Mostra();
        QVERIFY(QFile::remove("velbrano.ini"));
        QVERIFY(QDir().mkdir("velbrano.ini")); // a folder in the way: not writable even for root
        // Changes to the hosts, the schema and the local parameters that a successful close would
        // save.
        m_param->HostCorval = "SRV09";
        m_param->Utente = "CORVAL999999";
        m_ws->dm().tParametri.edit();
        m_ws->dm().tParametri.fieldByName("TipoImport").setValue(2);
        try {
            m_param->Chiudi();
            QFAIL("the settings file was not refused");
        } catch (const EInOutError& e) {
            QVERIFY2(e.message().contains("velbrano.ini"), qPrintable(e.message()));
        }
        // After the refusal, the data module keeps its host and schema.
        QCOMPARE(m_ws->dm().Host, TestServer::serverText());
        QCOMPARE(m_ws->dm().CodIstat, QString("CORVAL000000"));
        QVERIFY(m_ws->dm().tParametri.isEditing()); // the local parameters are not saved either
        // The edited import type never reached the table.
        QCOMPARE(rows("TipoImport = 2"), 0);
    }

    void registryListsPositionedOnTheSchemaIgnoringCase()
    {
        startConnected();
        // The schema is given in lower case: positioning matches USERNAME regardless of case.
        m_ws->dm().CodIstat = "corval000123";
        m_param->Mostra();
        for (DataSet* q : {&m_param->qConnessioni, &m_param->qConnessioniEx}) {
            QVERIFY(q->isActive());
            QCOMPARE(q->recordCount(), 4); // the accounting system's rows only
            QCOMPARE(q->fieldByName("USERNAME").asString(), QString("CORVAL000123"));
        }
        // The registry session that reads the accounting list runs on the test server.
        QCOMPARE(m_ws->dm().acVOXA.server(), TestServer::serverText());
        // The lists stay open between showings, positioned again.
        m_param->qConnessioni.first();
        m_ws->dm().CodIstat = "CORVAL000099";
        m_param->Mostra();
        QCOMPARE(m_param->qConnessioni.fieldByName("USERNAME").asString(), QString("CORVAL000099"));
    }

    void registryDoubleClickConnectsBothSessionsOnTheAccountingHost()
    {
        startConnected();
        m_param->Mostra();
        // This host is not used to connect, only kept for the settings.
        m_param->HostPelmar = "127.0.0.9"; // the personnel page's host, kept for the settings
        QVERIFY(m_param->qConnessioni.locate("USERNAME", "CORVAL654321"));
        int attese = 0;
        // Counts busy-indicator calls: +1 on, -1 off.
        m_param->attesa = [&](bool on) { attese += on ? 1 : -1; };
        m_param->ConnessioneScelta(Pagina::Corval);
        // Every busy-on was matched by a busy-off.
        QCOMPARE(attese, 0);
        QCOMPARE(m_param->Utente, QString("CORVAL654321"));
        QCOMPARE(m_ws->dm().acCorval.scalar("SELECT current_user").toString(),
                 QString("corval654321"));
        QVERIFY(m_ws->dm().CorvalConnesso);
        QVERIFY(m_ws->dm().acPel.connected());
        QCOMPARE(m_ws->dm().acPel.server(), TestServer::serverText());
        QCOMPARE(m_ws->dm().Host, TestServer::serverText());
        // The personnel host stays as typed on its page, with the shared port appended.
        QCOMPARE(m_ws->dm().HostEx, "127.0.0.9:" + port());
        // The personnel page's own "Connetti" uses its host, and fails there.
        m_param->Connetti(Pagina::Pelmar);
        QVERIFY(!m_ws->dm().acPel.connected());
        QVERIFY(m_ws->dm().acCorval.connected());
    }

    void blankHostConnectsNothing()
    {
        startConnected();
        m_param->Mostra();
        // A host of only spaces counts as blank.
        m_param->HostCorval = "   ";
        m_param->Utente = "CORVAL654321";
        QSignalSpy stati(m_param.get(), &ParamModel::statoCambiato);
        m_param->Connetti(Pagina::Corval);
        // No state change is signalled, and the session stays logged on as the previous user.
        QCOMPARE(stati.count(), 0);
        QCOMPARE(m_ws->dm().acCorval.scalar("SELECT current_user").toString(),
                 QString("corval000000"));
        QCOMPARE(m_ws->dm().Host, TestServer::serverText());
    }

    void importTypeSetOnShowOnlyWithThePersonnelSession_data()
    {
        QTest::addColumn<bool>("pelmar");
        // A non-empty value is pasted into the INSERT as the TipoImport literal.
        QTest::addColumn<QString>("row"); // the row before showing: "" none, else TipoImport
        QTest::addColumn<QVariant>("after");
        QTest::newRow("connected, no row") << true << "" << QVariant(1);
        QTest::newRow("connected, empty type") << true << "NULL" << QVariant(1);
        QTest::newRow("connected, payroll files") << true << "2" << QVariant(2);
        // With the personnel session closed, showing neither creates a row nor fills an empty
        // type.
        QTest::newRow("closed, no row") << false << "" << QVariant();
        QTest::newRow("closed, empty type") << false << "NULL" << QVariant();
    }
    void importTypeSetOnShowOnlyWithThePersonnelSession()
    {
        QFETCH(bool, pelmar);
        QFETCH(QString, row);
        QFETCH(QVariant, after);
        startConnected();
        if (!row.isEmpty()) {
            m_ws->dm().acAccess.execute("INSERT INTO Parametri (TipoImport, PathVendrel) VALUES (" +
                                        row + ", 'p')");
            // Requeried so the table's data set sees the row inserted behind it.
            m_ws->dm().tParametri.requery();
        }
        if (!pelmar)
            m_ws->dm().acPel.close();
        m_param->Mostra();
        QCOMPARE(m_param->pelmarSceglibile(), pelmar);
        QVERIFY(!m_ws->dm().tParametri.isEditing());
        // A row exists afterwards unless none was inserted and none was expected to be created.
        QCOMPARE(rows(), row.isEmpty() && !after.isValid() ? 0 : 1);
        const QVariant stored = m_ws->dm().acAccess.scalar("SELECT TipoImport FROM Parametri");
        // The data set's value, or null when the table has no row.
        const QVariant shown = m_ws->dm().tParametri.isEmpty()
                                   ? QVariant()
                                   : m_ws->dm().tParametri.fieldByName("TipoImport").value();
        for (const QVariant& v : {stored, shown}) {
            if (after.isValid())
                QCOMPARE(v.toInt(), after.toInt());
            else
                QVERIFY(v.isNull());
        }
        // The path controls are enabled only for import type 2.
        QCOMPARE(m_param->percorsoAbilitato(), after == QVariant(2));
    }

    void exportFileSavedOnItsOwnRowAndLengthChecked()
    {
        // With two identical rows, the chosen file is expected to go into one of them.
        startConnected();
        // Two identical rows left by hand: the chosen file goes into one of them.
        m_ws->dm().acAccess.execute(
            "INSERT INTO Parametri (TipoImport, PathVendrel) VALUES (2, NULL)");
        m_ws->dm().acAccess.execute(
            "INSERT INTO Parametri (TipoImport, PathVendrel) VALUES (2, NULL)");
        m_ws->dm().tParametri.requery();
        const QString lungo = "/srv/paghe/" + QString(90, u'x'); // 101 characters
        ScriptedDialogs d;
        // Scripted in order: a cancelled dialog, a path that is too long and the error it causes,
        // then two valid files.
        d.expectFileOpenCancel()
            .expectFileOpen(lungo)
            .expectMessage(Contains("PathVendrel"), MsgType::Error, DialogResult::OK)
            .expectFileOpen("/srv/paghe/vendrel 2017.txt")
            .expectFileOpen("/srv/paghe/vendrel.txt");
        // The first call is cancelled and writes nothing; the second picks the long path and gets
        // the error.
        m_param->ScegliFile();
        m_param->ScegliFile();
        // The third dialog shown, index 2, is the error box, and its text gives the length, 11 +
        // 90 = 101.
        QVERIFY(d.shown().at(2).text.contains("101"));
        // The rejected path reached neither row.
        QCOMPARE(rows("PathVendrel IS NOT NULL"), 0);
        m_param->ScegliFile();
        // A name with a space is accepted, then replaced on the same row by the last choice.
        m_param->ScegliFile();
        VERIFY_DIALOGS(d);
        // The first file dialog opens on the root folder.
        QCOMPARE(d.shown().at(0).value, QString("/"));
        QCOMPARE(rows("PathVendrel = '/srv/paghe/vendrel.txt'"), 1);
        // Only one row received the path; the other keeps its null.
        QCOMPARE(rows("PathVendrel IS NULL"), 1);
        // Each accepted choice is posted at once.
        QVERIFY(!m_ws->dm().tParametri.isEditing());
    }

    void firstFileChosenCreatesTheRowAndLaterSavesEditIt()
    {
        startConnected();
        m_ws->dm().acPel.close();
        // With the personnel session closed, showing creates no row.
        m_param->Mostra();
        QCOMPARE(rows(), 0);
        ScriptedDialogs d;
        d.expectFileOpen("/srv/a.txt").expectFileOpen("/srv/b.txt");
        m_param->ScegliFile();
        m_param->ScegliFile();
        VERIFY_DIALOGS(d);
        // The first choice inserted the row and the second edited it, so one row holds the later
        // path.
        QCOMPARE(rows(), 1);
        QCOMPARE(m_ws->dm().acAccess.scalar("SELECT PathVendrel FROM Parametri").toString(),
                 QString("/srv/b.txt"));
        // The closing saves a choice of the radio group on the same row.
        m_ws->dm().tParametri.edit();
        m_ws->dm().tParametri.fieldByName("TipoImport").setValue(2);
        m_param->Chiudi();
        QCOMPARE(rows("TipoImport = 2 AND PathVendrel = '/srv/b.txt'"), 1);
        // The closing edits the same row rather than adding one.
        QCOMPARE(rows(), 1);
    }

    void hostFromBrowsedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("host");
        // In C++ source this is \\SRV01: a UNC root with a computer name. The names found are
        // returned in capitals.
        QTest::newRow("network root and a computer") << "\\\\SRV01"
                                                     << "SRV01";
        QTest::newRow("a share below the computer") << "\\\\srv01\\Condivisa"
                                                    << "SRV01";
        QTest::newRow("desktop network browser") << "smb://srv02/paghe"
                                                 << "SRV02";
        QTest::newRow("mounted network path") << "//srv03/x"
                                              << "SRV03";
        // A typed name is trimmed and put in capitals.
        QTest::newRow("typed host name") << "  corval-db.ente.local "
                                         << "CORVAL-DB.ENTE.LOCAL";
        QTest::newRow("local folder") << "/home/ufficio"
                                      << "";
        QTest::newRow("local folder as URL") << "file:///home/ufficio"
                                             << "";
        QTest::newRow("Windows folder") << "C:\\Programmi"
                                        << "";
        // A bare UNC prefix, \\, names no computer and gives an empty host.
        QTest::newRow("nothing") << "\\\\"
                                 << "";
    }
    void hostFromBrowsedPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, host);
        QCOMPARE(ParamModel::hostDaPercorso(path), host);
    }

    void browsingForAHost()
    {
        startConnected();
        m_param->Mostra();
        ScriptedDialogs d;
        // Scripted in order: a cancel for Corval, a local folder for Pelmar, a UNC computer where
        // nothing listens for Corval with its error box, then localhost for Pelmar.
        d.expectFolderBrowseCancel(Equals("Ricerca Server Corval"))
            .expectFolderBrowse("/home/ufficio", Equals("Ricerca Server Pelmar"))
            .expectFolderBrowse("\\\\127.0.0.9", Equals("Ricerca Server Corval"))
            .expectMessage(
                Equals("Si è verificato un problema durante la scelta del server Corval."),
                MsgType::Error, DialogResult::OK)
            .expectFolderBrowse("\\\\localhost", Equals("Ricerca Server Pelmar"));
        QVERIFY(!m_param->CercaServer(Pagina::Corval));
        // A local folder yields no host, so browsing fails and the page keeps its host.
        QVERIFY(!m_param->CercaServer(Pagina::Pelmar));
        QCOMPARE(m_param->HostPelmar, QString("127.0.0.1"));
        QVERIFY(!m_param->CercaServer(Pagina::Corval));
        // The unreachable computer is refused with the error box, and the host is not changed.
        QCOMPARE(m_param->HostCorval, QString("127.0.0.1"));
        // localhost is accepted and stored in capitals.
        QVERIFY(m_param->CercaServer(Pagina::Pelmar));
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown().at(0).value, QString("\\\\"));
        QCOMPARE(m_param->HostPelmar, QString("LOCALHOST"));
        QCOMPARE(m_ws->dm().acVOXAEx.server(), "LOCALHOST:" + port());
        // The personnel registry session is reopened on the new host with the shared port, and its
        // list is read again with four rows.
        QCOMPARE(m_param->qConnessioniEx.recordCount(), 4);
    }
};

QTEST_GUILESS_MAIN(TestParamModel)
#include "tst_parammodel.moc"
