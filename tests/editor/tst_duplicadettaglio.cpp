#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "YearFiles.h"
#include "app/TdTabelle.h"
#include "editor/DuplicaDettaglio.h"
#include "main/MainModel.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Copies of a line of group 1 (lines 1 and 3: line 2 was deleted) in a year file made from the
// template, every column of line 1 set.
class TestDuplicaDettaglio : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;

    // Reads a line of group 1 straight from the database with a bound parameter, not through
    // qDettagli; gives an empty record when no row matches, which the isEmpty check on the copy
    // relies on.
    QSqlRecord riga(int progr)
    {
        QSqlQuery q = m_ws->dm().acAccess.execute(
            "SELECT * FROM Dettagli WHERE IdGruppo = 1 AND Progr = :p", {{"p", progr}});
        return q.next() ? q.record() : QSqlRecord();
    }

private slots:
    void init()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->openYear("2026");
        LocalConnection& db = m_ws->dm().acAccess;
        YearFiles::insertGroup(db, 1, "CESSIONI", "U");
        YearFiles::insertGroup(db, 2, "ALTRO", "U");
        db.execute(
            "INSERT INTO Dettagli VALUES (1, 1, '1010203', 109, 1310, 1, 7, 2025, 1234567, 8900, "
            "3, "
            "'RITENUTA D''ACCONTO', 40, 'ROSSI MARIO', 'LUCE UFFICI', 1312, 'ENERGIA', 2, 5, "
            "'CONTRIBUTO', 15005, 'VOCE', 'C', 'C - Addizionale Comunale', 88, 'S', 1, '0102103', "
            "'U1030205004', 'ENERGIA ELETTRICA', 'T', '(T) A carico Tesoreria', 2, 'BONIFICO', "
            "'BEN', "
            "'BEN-Spese a carico del beneficiario', 'FPV', 'FPV-Fondo pluriennale vincolato', "
            "'LIBERI', 'LIBERI-Fondi liberi presso il tesoriere', 3)");
        YearFiles::insertLines(db, 1, 2, 2);
        db.execute("DELETE FROM Dettagli WHERE IdGruppo = 1 AND Progr = 2");
        // A line in group 2 makes the final total of 4 also prove that rows outside group 1 are
        // untouched.
        YearFiles::insertLines(db, 2, 1);
        m_ws->select(1);
        QCOMPARE(m_ws->main().qDettagli.recordCount(), 2);
    }
    // Dropping the workspace after each test means the next init builds a new year file, so a copy
    // made here never leaks into another test.
    void cleanup() { m_ws.reset(); }

    void copiesEveryColumnForTheNewCreditor_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("salvato");
        QTest::newRow("plain") << "BIANCHI ANNA"
                               << "BIANCHI ANNA";
        QTest::newRow("apostrophe") << "L'ALBERO DI D'ANNUNZIO S.R.L."
                                    << "L'ALBERO DI D'ANNUNZIO S.R.L.";
        QTest::newRow("statement text") << "X'); DELETE FROM Dettagli; --"
                                        << "X'); DELETE FROM Dettagli; --";
        // Names with quotes or statement text must be stored as typed; a 255-character name is
        // expected back cut to 100 characters.
        QTest::newRow("longer than the column") << QString(255, 'N') << QString(100, 'N');
    }
    void copiesEveryColumnForTheNewCreditor()
    {
        QFETCH(QString, nome);
        QFETCH(QString, salvato);
        ScriptedDialogs d;
        // Positions qDettagli on the source line before the copy is made.
        QVERIFY(m_ws->main().qDettagli.locate({"IdGruppo", "Progr"}, {1, 1}));
        const qint64 progr =
            DuplicaDettaglio(m_ws->dm().acAccess, m_ws->main().qDettagli).esegui(1, 1, 77, nome);
        VERIFY_DIALOGS(d);
        QCOMPARE(progr, qint64(4)); // after 3, though 2 is free
        QCOMPARE(m_ws->main().qDettagli.recordCount(), 3);
        QCOMPARE(m_ws->main().qDettagli.fieldByName("Progr").asInteger(), 4);
        QCOMPARE(m_ws->main().qDettagli.fieldByName("RagSoc").asString(), salvato);
        const QSqlRecord source = riga(1), copy = riga(4);
        QVERIFY(!copy.isEmpty());
        QCOMPARE(copy.value("IdGruppo").toInt(), 1);
        QCOMPARE(copy.value("IdCredDeb").toInt(), 77);
        QCOMPARE(copy.value("RagSoc").toString(), salvato);
        int compared = 0;
        // Compares every column except the four the copy sets itself; the count check after the
        // loop fails if any of those four names is missing from the record.
        for (int i = 0; i < source.count(); ++i) {
            const QString name = source.fieldName(i);
            if (QStringList{"IdGruppo", "Progr", "IdCredDeb", "RagSoc"}.contains(
                    name, Qt::CaseInsensitive))
                continue;
            QVERIFY2(!source.isNull(i), qPrintable(name)); // the source sets every column
            QCOMPARE(copy.value(i), source.value(i));
            ++compared;
        }
        QCOMPARE(compared, source.count() - 4);
        // Nothing else changed.
        QCOMPARE(m_ws->dm().acAccess.scalar("SELECT COUNT(*) FROM Dettagli").toInt(), 4);
    }

    void aFailedInsertIsRolledBackAndTold()
    {
        // A trigger refuses any insert for creditor 66, so the copy fails inside the database
        // rather than in the test.
        m_ws->dm().acAccess.execute(
            "CREATE TRIGGER rifiuta BEFORE INSERT ON Dettagli WHEN NEW.IdCredDeb = 66 "
            "BEGIN SELECT RAISE(ABORT, 'creditore bloccato'); END");
        QVERIFY(m_ws->main().qDettagli.locate({"IdGruppo", "Progr"}, {1, 3}));
        ScriptedDialogs d;
        // The message text carries the trigger's RAISE text after the error class name.
        d.expectShowMessage(Equals("Si è verificato un errore EDatabaseError: creditore bloccato"));
        const qint64 progr =
            DuplicaDettaglio(m_ws->dm().acAccess, m_ws->main().qDettagli).esegui(1, 3, 66, "X");
        VERIFY_DIALOGS(d);
        QCOMPARE(progr, qint64(0));
        QCOMPARE(m_ws->main().qDettagli.recordCount(), 2);
        QCOMPARE(
            m_ws->dm().acAccess.scalar("SELECT COUNT(*) FROM Dettagli WHERE IdGruppo = 1").toInt(),
            2);
    }
};

QTEST_MAIN(TestDuplicaDettaglio)
#include "tst_duplicadettaglio.moc"
