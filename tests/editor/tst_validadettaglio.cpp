#include "ScriptedDialogs.h"
#include "Workspace.h"
#include "app/TdTabelle.h"
#include "db/Errors.h"
#include "editor/ValidaDettaglio.h"
#include "main/MainModel.h"

#include <QtTest>

// The line check against the demo authority's plan (previous, current and next year, chapter ids
// 100 + position in the current year) and a copy of the current year's chapters as 2015 (ids
// 1100 + position), with a line being inserted in a year file.
class TestValidaDettaglio : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    int Y = 0;

private slots:
    void initTestCase()
    {
        m_ws = std::make_unique<Workspace>();
        m_ws->useServer(QStringLiteral("tpl_demo"));
        Y = QDate::currentDate().year();
        m_ws->serverExec(
            QString("INSERT INTO corval000000.cfcapitolipeg SELECT idcapitolo + 1000, 2015, app, "
                    "cap, art, ueb, ueb118, codcdr, codgest, iddespfin, flcopfplur, stanzini, "
                    "varaum, vardim, impcassa, varaumcas, vardimcas FROM "
                    "corval000000.cfcapitolipeg WHERE eser = %1")
                .arg(Y));
        m_ws->openYear("2015");
        m_ws->group(1, "G", "U");
        m_ws->select(1);
    }
    void cleanupTestCase() { m_ws.reset(); }

    void checks_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("annoColonna"); // the year that picks the budget-code column
        QTest::addColumn<QString>("bilancio");
        QTest::addColumn<QString>("cap");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("annoImp"); // "Y" the working year, "Y-1" the one before
        QTest::addColumn<QString>("ritenute");
        QTest::addColumn<QString>("tipoRit");
        QTest::addColumn<QString>("siope");
        QTest::addColumn<QString>("codCdr");
        QTest::addColumn<QString>("flCop");
        QTest::addColumn<QString>("messaggio"); // refusal message; empty: passes
        QTest::addColumn<int>("idCap");         // IdCap stored by the check, 0: none

        const QString obbl =
            "Il codice di bilancio, il capitolo e l'articolo sono obbligatori, non posso salvare.";
        const QString rit =
            "Il tipo ritenuta è obbligatorio in presenza di ritenute, non posso salvare.";
        // clang-format off
        QTest::newRow("no article") << "U" << Y << "0102103" << "1310" << "" << "" << "Y" << "" << "" << "1312" << "" << "" << obbl << 0;
        QTest::newRow("no budget code") << "U" << Y << "" << "1310" << "1" << "" << "Y" << "" << "" << "1312" << "" << "" << obbl << 0;
        QTest::newRow("zero withholdings") << "U" << Y << "0102103" << "1310" << "1" << "" << "Y" << "0" << "" << "1312" << "" << "" << "" << 109;
        QTest::newRow("empty withholdings") << "U" << Y << "0102103" << "1310" << "1" << "" << "Y" << "" << "" << "1312" << "" << "" << "" << 109;
        QTest::newRow("tiny withholdings") << "U" << Y << "0102103" << "1310" << "1" << "" << "Y" << "0,0001" << "" << "1312" << "" << "" << rit << 0;
        QTest::newRow("withholdings, type 0") << "U" << Y << "0102103" << "1310" << "1" << "" << "Y" << "12,50" << "0" << "1312" << "" << "" << rit << 0;
        QTest::newRow("withholdings with type") << "U" << Y << "0102103" << "1310" << "1" << "" << "Y" << "12,50" << "3" << "1312" << "" << "" << "" << 109;
        QTest::newRow("unknown budget code") << "U" << Y << "9999999" << "1310" << "1" << "" << "Y" << "" << "" << "1312" << "" << "" << "Non esiste il codice di bilancio 9999999." << 0;
        QTest::newRow("revenue code on expense") << "U" << Y << "3010301" << "600" << "1" << "" << "Y" << "" << "" << "1312" << "" << "" << "Non esiste il codice di bilancio 3010301." << 0;
        QTest::newRow("chapter under another code") << "U" << Y << "0102101" << "1310" << "1" << "" << "Y" << "" << "" << "1312" << "" << "" << "Non esiste il capitolo/articolo 1310/1." << 0;
        QTest::newRow("without CODCDR: lowest id") << "U" << Y << "0102103" << "1320" << "1" << "" << "Y" << "" << "" << "1311" << "" << "" << "" << 110;
        QTest::newRow("with CODCDR 3") << "U" << Y << "0102103" << "1320" << "1" << "" << "Y" << "" << "" << "1311" << "3" << "" << "" << 111;
        QTest::newRow("with CODCDR 5: none") << "U" << Y << "0102103" << "1320" << "1" << "" << "Y" << "" << "" << "1311" << "5" << "" << "Non esiste il capitolo/articolo 1320/1." << 0;
        QTest::newRow("fund flag S") << "U" << Y << "0102101" << "1011" << "1" << "" << "Y" << "" << "" << "1121" << "" << "S" << "" << 103;
        QTest::newRow("fund flag N") << "U" << Y << "0102101" << "1011" << "1" << "" << "Y" << "" << "" << "1121" << "" << "N" << "" << 102;
        QTest::newRow("fund flag empty") << "U" << Y << "0102101" << "1011" << "1" << "" << "Y" << "" << "" << "1121" << "" << "" << "" << 102;
        QTest::newRow("2015 compares ueb") << "U" << 2015 << "1010203" << "1310" << "1" << "" << "Y" << "" << "" << "1312" << "" << "" << "" << 109;
        QTest::newRow("2015 and a UEB118 code") << "U" << 2015 << "0102103" << "1310" << "1" << "" << "Y" << "" << "" << "1312" << "" << "" << "Non esiste il codice di bilancio 0102103." << 0;
        QTest::newRow("2015 and a text code") << "U" << 2015 << "ABC" << "1310" << "1" << "" << "Y" << "" << "" << "1312" << "" << "" << "Non esiste il codice di bilancio ABC." << 0;
        QTest::newRow("2016 and an old code") << "U" << 2016 << "1010203" << "1310" << "1" << "" << "Y" << "" << "" << "1312" << "" << "" << "Non esiste il codice di bilancio 1010203." << 0;
        QTest::newRow("earlier-year commitment") << "U" << Y << "0102103" << "1310" << "1" << "1" << "Y-1" << "" << "" << "1312" << "" << "" << "" << 109;
        QTest::newRow("commitment without its year") << "U" << Y << "0102103" << "1310" << "1" << "1" << "" << "" << "" << "1312" << "" << "" << "" << 109;
        QTest::newRow("commitment on another chapter") << "U" << Y << "0102103" << "1310" << "1" << "2" << "Y" << "" << "" << "1312" << "" << "" << "Non esiste l'impegno 2 per l'anno ed il capitolo/articolo/ueb indicati." << 0;
        QTest::newRow("no number, earlier year") << "U" << Y << "0102103" << "1310" << "1" << "" << "Y-1" << "" << "" << "1312" << "" << "" << "Non si possono creare impegni a residuo." << 0;
        QTest::newRow("no number, no year") << "U" << Y << "0102103" << "1310" << "1" << "" << "" << "" << "" << "1312" << "" << "" << "Non si possono creare impegni a residuo." << 0;
        QTest::newRow("assessment of an earlier year") << "E" << Y << "3010301" << "600" << "1" << "2" << "Y-1" << "" << "" << "3202" << "" << "" << "" << 133;
        QTest::newRow("assessment on another chapter") << "E" << Y << "3010301" << "600" << "1" << "2" << "Y" << "" << "" << "3202" << "" << "" << "" << 133;
        QTest::newRow("unknown assessment") << "E" << Y << "3010301" << "600" << "1" << "99" << "Y" << "" << "" << "3202" << "" << "" << "Non esiste l'accertamento 99." << 0;
        QTest::newRow("revenue, no number, earlier year") << "E" << Y << "3010301" << "600" << "1" << "" << "Y-1" << "" << "" << "3202" << "" << "" << "Non si possono creare accertamenti a residuo." << 0;
        // clang-format on
    }
    void checks()
    {
        QFETCH(QString, tipo);
        QFETCH(int, annoColonna);
        QFETCH(QString, bilancio);
        QFETCH(QString, cap);
        QFETCH(QString, art);
        QFETCH(QString, numero);
        QFETCH(QString, annoImp);
        QFETCH(QString, ritenute);
        QFETCH(QString, tipoRit);
        QFETCH(QString, siope);
        QFETCH(QString, codCdr);
        QFETCH(QString, flCop);
        QFETCH(QString, messaggio);
        QFETCH(int, idCap);
        const int anno = annoColonna == 2015 ? 2015 : Y;
        ValidaDettaglio::Riga r{bilancio,
                                cap,
                                art,
                                numero,
                                ritenute,
                                tipoRit,
                                siope,
                                codCdr,
                                annoImp == "Y"     ? QString::number(anno)
                                : annoImp == "Y-1" ? QString::number(anno - 1)
                                                   : annoImp,
                                flCop,
                                tipo};
        DataSet& q = m_ws->main().qDettagli;
        q.insert();
        ScriptedDialogs d;
        if (!messaggio.isEmpty())
            d.expectMessage(Equals(messaggio), MsgType::Error, DialogResult::OK);
        ValidaDettaglio check(m_ws->dm().acCorval, QString::number(anno), annoColonna);
        bool passed = false;
        try {
            check.esegui(r, q);
            passed = true;
        } catch (const EAbort&) {
        }
        VERIFY_DIALOGS(d);
        QCOMPARE(passed, messaggio.isEmpty());
        if (idCap > 0)
            QCOMPARE(q.fieldByName("IdCap").asInteger(),
                     qint64(idCap >= 100 && anno == 2015 ? idCap + 1000 : idCap));
        QVERIFY(q.isEditing());
        q.cancel();
    }

    void missingSiopeAsksFirst_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("No") << false;
        QTest::newRow("Si") << true;
    }
    void missingSiopeAsksFirst()
    {
        QFETCH(bool, si);
        DataSet& q = m_ws->main().qDettagli;
        q.insert();
        ScriptedDialogs d;
        d.expectMessage(Equals("Manca il codice SIOPE, Salvo lo stesso?"), MsgType::Confirmation,
                        si ? DialogResult::Yes : DialogResult::No);
        // With Si the checks go on, and the unknown budget code is the next refusal.
        if (si)
            d.expectMessage(Equals("Non esiste il codice di bilancio 7777777."), MsgType::Error,
                            DialogResult::OK);
        ValidaDettaglio check(m_ws->dm().acCorval, QString::number(Y), Y);
        ValidaDettaglio::Riga r{"7777777",          "1310", "1", "", "", "", "", "",
                                QString::number(Y), "",     "U"};
        QVERIFY_THROWS_EXCEPTION(EAbort, check.esegui(r, q));
        VERIFY_DIALOGS(d);
        QCOMPARE(d.shown().size(), si ? 2 : 1);
        q.cancel();
    }

    void readsTheShownBudgetCodeByYear()
    {
        DataSet& q = m_ws->main().qDettagli;
        q.insert();
        q.fieldByName("Intervento").setValue("1010203");
        q.fieldByName("UEB118").setValue("0102103");
        q.fieldByName("Ritenute").setAsString("1,5");
        q.fieldByName("AnnoImp").setValue(2015);
        QCOMPARE(ValidaDettaglio::daDettaglio(q, "U", 2015).bilancio, QString("1010203"));
        QCOMPARE(ValidaDettaglio::daDettaglio(q, "U", 2016).bilancio, QString("0102103"));
        const auto r = ValidaDettaglio::daDettaglio(q, "E", 2016);
        QCOMPARE(r.annoImp, QString("2015"));
        QCOMPARE(r.ritenute, QString("1,5"));
        QCOMPARE(r.tipo, QString("E"));
        q.cancel();
    }
};

QTEST_MAIN(TestValidaDettaglio)
#include "tst_validadettaglio.moc"
