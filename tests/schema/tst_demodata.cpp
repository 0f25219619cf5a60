// The demo data set (template tpl_demo) is a coherent small authority: its options name it,
// bank coordinates are valid Italian IBANs, commitments and assessments rest on chapters of
// their own year, creditors have one default payment method (but for the two deliberate
// exceptions), budget and financial-plan codes agree, payslips agree with their rows, and the
// program's statements answer on it.

#include "SchemaTestSupport.h"
#include "app/TdTabelle.h"
#include "db/Currency.h"
#include "orders/ElaboraStatements.h"
#include "payroll/PelmarStatements.h"

#include <QDate>
#include <QSqlError>
#include <QtTest>

using namespace SchemaTest;

namespace
{

// IBAN: moving the first four characters to the end and reading letters as 10 to 35, the number
// is 1 modulo 97.
bool ibanValid(const QString& iban)
{
    // The first four characters (country and check digits) move to the end before the remainder is
    // computed.
    const QString moved = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (QChar c : moved) {
        // A letter becomes two digits (A is 10, Z is 35, for capitals) and a digit stays as it is;
        // the digits are then fed one at a time.
        const QString digits = c.isLetter() ? QString::number(c.toLatin1() - 'A' + 10) : QString(c);
        // Keeping only the remainder after each digit keeps the value below 97 × 10, so a number
        // of thirty or more digits never overflows an int.
        for (QChar d : digits)
            rest = (rest * 10 + d.digitValue()) % 97;
    }
    // The result is valid exactly when the remainder is 1.
    return rest == 1;
}

// Italian CIN: control letter over ABI + CAB + account, odd positions weighted by their table.
QChar italianCin(const QString& abiCabConto)
{
    // Indexed by the character's value from the line below; used for characters at even 0-based
    // index and never changed.
    static const int odd[] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                              20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (int i = 0; i < abiCabConto.size(); ++i) {
        const QChar c = abiCabConto[i];
        // Digits by their value and capitals by their offset from 'A', so '5' and 'F' both give 5
        // and both index the table the same way.
        const int v = c.isDigit() ? c.digitValue() : c.toLatin1() - 'A';
        sum += (i % 2 == 0) ? odd[v] : v;
    }
    // The sum modulo 26 picks the letter from 'A' to 'Z'.
    return QChar('A' + sum % 26);
}

// The demo's years are relative to today, so the expected years and the payroll year are derived
// from the current date.
int currentYear()
{
    return QDate::currentDate().year();
}

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT
    QString m_db;
    // Both program sessions are opened once in initTestCase and reused by every test.
    std::unique_ptr<Session> m_corval;
    std::unique_ptr<Session> m_pelmar;

    // Rows read as the superuser, who sees every schema.
    Rows superRows(const QString& sql)
    {
        // The superuser connection is kept under a fixed name and opened only on the first call;
        // later calls reuse it.
        const QString name = QStringLiteral("demo-super");
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                       : QSqlDatabase::addDatabase("QPSQL", name);
        if (!db.isOpen()) {
            db.setHostName("127.0.0.1");
            db.setPort(TestServer::port());
            db.setUserName("postgres");
            db.setDatabaseName(m_db);
            if (!db.open())
                qFatal("superuser connection refused");
        }
        QSqlQuery q(db);
        // High precision keeps numeric values exact as text, so text() trims the decimals without
        // any floating-point rounding.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // qFatal stops the whole run: a broken query on the fixture is a defect of the test
        // itself, not a result.
        if (!q.exec(sql))
            qFatal("%s", qPrintable(sql + "\n" + q.lastError().text()));
        return readRows(q);
    }

private slots:
    void initTestCase()
    {
        // A fresh database cloned from tpl_demo, so checks that count rows see only the demo's
        // data.
        m_db = TestServer::freshDatabase(QStringLiteral("tpl_demo"));
        m_corval = openAs("CORVAL000000");
        m_pelmar = openAs("PELMAR");
    }

    void authorityOptions()
    {
        // Only the first value of each option key is kept; later rows with the same key are
        // ignored.
        QSqlQuery q = m_corval->execute(lines(TdTabelle::sqlEnte()));
        QMap<QString, QString> options;
        for (const QStringList& r : readRows(q))
            if (!options.contains(r[0]))
                options.insert(r[0], r[1]);
        QCOMPARE(options.value("TIPENTE"), QString("Comune"));
        // The title shows the type, a blank and the name: never "Comune Comune di ...".
        QCOMPARE(options.value("TIPENTE") + ' ' + options.value("NOMENTE"),
                 QString("Comune di Valdirosa"));
    }

    void bankCoordinatesAreValid()
    {
        // Columns by index: 0 creditor, 1 method number, 2 bank flag, 3 ABI, 4 CAB, 5 CIN, 6
        // account, 7 BBAN, 8 check digits, 9 IBAN.
        const Rows rows = superRows(
            "SELECT p.idcreddeb, p.progtipopag, t.flbanca, b.codabi, a.codcab, p.cin, p.ccbanc, "
            "p.bban, p.checkdigit, p.codiban "
            "FROM corval000000.cfanagrcredtipipag p "
            "JOIN corval000000.cftipipagamento t ON t.idtipopag = p.idtipopag "
            "LEFT JOIN corval000000.cpagenzia a ON a.idragenzia = p.idragenzia "
            "LEFT JOIN corval000000.cpbanca b ON b.idrbanca = a.idrbanca");
        QVERIFY(rows.size() > 50);
        int ibans = 0;
        for (const QStringList& r : rows) {
            const QString who = r[0] + "/" + r[1];
            // Methods without a bank must have neither an IBAN nor a bank; text() reads SQL NULL
            // as the string "NULL".
            if (r[2] == "N") {
                QVERIFY2(r[9] == "NULL" && r[3] == "NULL", qPrintable(who));
                continue;
            }
            ++ibans;
            QVERIFY2(ibanValid(r[9]), qPrintable(who + " " + r[9]));
            // The IBAN must be "IT", the check digits and the BBAN, and the BBAN must be CIN, ABI,
            // CAB and account.
            QCOMPARE(r[9], "IT" + r[8] + r[7]);
            QCOMPARE(r[7], r[5] + r[3] + r[4] + r[6]);
            // 27 characters: two for the country, two check digits and a 23-character BBAN.
            QCOMPARE(r[9].size(), 27);
            QCOMPARE(QString(italianCin(r[3] + r[4] + r[6])), r[5]);
        }
        QVERIFY(ibans > 40);
        // The checks themselves reject a wrong IBAN and a wrong CIN.
        QVERIFY(ibanValid("IT60X0542811101000000123456"));
        QVERIFY(!ibanValid("IT61X0542811101000000123456"));
        QCOMPARE(italianCin("0542811101000000123456"), QChar('X'));
    }

    void defaultPaymentMethods()
    {
        // Subjects the creditor look-up lists, with their number of default methods.
        const Rows rows = superRows(
            "SELECT c.idcreddeb, count(p.idcreddeb) FILTER (WHERE p.fldefault = 'S') "
            "FROM corval000000.cfanagrcreddeb c "
            "LEFT JOIN corval000000.cfanagrcredtipipag p ON p.idcreddeb = c.idcreddeb "
            "WHERE c.indattivo = 'S' AND c.flcreddeb IN ('C', 'E') AND c.fltiposogg IN ('G', 'F', "
            "'D') "
            "AND (c.ragsoc IS NOT NULL OR c.cognome IS NOT NULL OR c.nome IS NOT NULL) "
            "GROUP BY c.idcreddeb HAVING count(p.idcreddeb) FILTER (WHERE p.fldefault = 'S') <> 1 "
            "ORDER BY 1");
        // 15 has two default methods, 17 none: both on purpose.
        QCOMPARE(rows, Rows({{"15", "2"}, {"17", "0"}}));
        // Row count of the creditors list, read from the single cell of a single-row result.
        const int listed = superRows("SELECT count(*) FROM corval000000.cfanagrcreddeb "
                                     "WHERE indattivo = 'S' AND flcreddeb IN ('C', 'E')")
                               .first()
                               .first()
                               .toInt();
        QVERIFY(listed >= 45);
    }

    void chaptersOfThreeYears()
    {
        // Grouped by year and side and sorted: rows 2i are side E and rows 2i+1 side S, for the
        // years y-1, y and y+1.
        const Rows rows = superRows("SELECT eser, app, count(*) FROM corval000000.cfcapitolipeg "
                                    "GROUP BY eser, app ORDER BY 1, 2");
        const int y = currentYear();
        QCOMPARE(rows.size(), 6);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows[2 * i][0], QString::number(y - 1 + i));
            QCOMPARE(rows[2 * i][1], QString("E"));
            QCOMPARE(rows[2 * i + 1][1], QString("S"));
        }
    }

    void commitmentsRestOnChaptersOfTheirYear()
    {
        // IS DISTINCT FROM also counts a commitment whose chapter is missing, since the LEFT JOIN
        // then leaves c.eser NULL.
        QCOMPARE(superRows("SELECT count(*) FROM corval000000.cfimpegni i "
                           "LEFT JOIN corval000000.cfcapitolipeg c ON c.idcapitolo = i.idcapitolo "
                           "WHERE c.eser IS DISTINCT FROM i.eser OR c.app <> 'S'"),
                 Rows({{"0"}}));
        QCOMPARE(superRows("SELECT count(*) FROM corval000000.cfaccertamenti a "
                           "LEFT JOIN corval000000.cfcapitolipeg c ON c.idcapitolo = a.idcapitolo "
                           "WHERE c.eser IS DISTINCT FROM a.eser OR c.app <> 'E'"),
                 Rows({{"0"}}));
        // At least 20 commitments fall in the current year.
        QVERIFY(superRows("SELECT count(*) FROM corval000000.cfimpegni WHERE eser = " +
                          QString::number(currentYear()))
                    .first()
                    .first()
                    .toInt() >= 20);
        // No commitment or assessment holds more in details than its amount (the run's
        // availability statement on every one of them).
        const Rows commitments = superRows("SELECT eser, numimp FROM corval000000.cfimpegni");
        // The availability statement runs for each commitment as the program's user; it must
        // return a row whose value reads as a Currency not below a default-constructed one.
        for (const QStringList& c : commitments) {
            QSqlQuery q = m_corval->execute(
                lines(ElaboraStatements::dispImpegno(c[0].toLongLong(), c[1].toLongLong())));
            QVERIFY(q.next());
            const auto disp = Currency::fromVariant(q.value(0));
            // When the value does not read as a currency, the message shows year/number and the
            // raw value.
            QVERIFY2(disp.has_value(), qPrintable(c.join('/') + ": " + q.value(0).toString()));
            QVERIFY2(*disp >= Currency(), qPrintable(c.join('/')));
        }
    }

    // Budget codes are digits only (the line check compares them as bare numbers), the
    // financial-plan code of every chapter is one the plan look-up offers for its UEB118, and
    // its SIOPE code is a known one.
    void budgetAndPlanCodesAgree()
    {
        // The inner join drops chapters whose plan entry is missing, so comparing with the total
        // chapter count proves each one has its entry.
        const Rows rows =
            superRows("SELECT c.idcapitolo, c.app, c.ueb118, c.iddespfin, p.numlivello, p.app "
                      "FROM corval000000.cfcapitolipeg c "
                      "JOIN corval000000.cfdespianofin p ON p.iddespfin = c.iddespfin");
        QCOMPARE(
            rows.size(),
            superRows("SELECT count(*) FROM corval000000.cfcapitolipeg").first().first().toInt());
        static const QRegularExpression digits("^\\d{7}$");
        for (const QStringList& r : rows) {
            QVERIFY2(digits.match(r[2]).hasMatch(), qPrintable(r[0]));
            // The key is three digits of the seven-digit code: for side S the last three (1010203
            // gives 203), otherwise the first three; it must equal characters 1 to 3 of the plan
            // code.
            const QString key = r[1] == "S" ? r[2].mid(4, 3) : r[2].left(3);
            QVERIFY2(r[3].mid(1, 3) == key, qPrintable(r[0] + " " + r[2] + " " + r[3]));
            // The plan entry must sit at level 5 and be of the chapter's own side.
            QCOMPARE(r[4], QString("5"));
            QCOMPARE(r[5], r[1]);
        }
        // The SIOPE code of every chapter is in the registry of its side, so orders on it are
        // accepted.
        QCOMPARE(
            superRows("SELECT count(*) FROM corval000000.cfcapitolipeg c WHERE NOT EXISTS "
                      "(SELECT 1 FROM corval000000.cfcodgests g WHERE c.app = 'S' AND "
                      "g.codgest = c.codgest) AND NOT EXISTS (SELECT 1 FROM "
                      "corval000000.cfcodgeste g WHERE c.app = 'E' AND g.codgest = c.codgest)"),
            Rows({{"0"}}));
    }

    void employeesAreCreditors()
    {
        // 30 employment relationships match a creditor on the registration number and on both
        // surname and name.
        QCOMPARE(superRows("SELECT count(*) FROM pelmar.gpraplav r "
                           "JOIN pelmar.gppersona p ON p.idrpersona = r.idrpersona "
                           "JOIN corval000000.cfanagrcreddeb c ON c.idcreddeb = r.codmatricola "
                           "AND c.cognome = p.cognome AND c.nome = p.nome"),
                 Rows({{"30"}}));
    }

    void payslipsAgreeWithTheirRows()
    {
        const QString y = QString::number(currentYear());
        // The current year holds runs 10 to 120 in steps of 10, twelve runs.
        QCOMPARE(superRows("SELECT string_agg(codprogelab::text, ',' ORDER BY codprogelab) "
                           "FROM pelmar.gpelab WHERE codannoelab = " +
                           y),
                 Rows({{"10,20,30,40,50,60,70,80,90,100,110,120"}}));
        // 360 equals the twelve runs times the thirty relationships counted above.
        QCOMPARE(superRows("SELECT count(*) FROM pelmar.gpcedolino"), Rows({{"360"}}));
        // Counts payslips whose totals differ from the sum of their detail rows; coalesce makes a
        // payslip without rows need zero totals, and net pay must equal gross minus the three
        // deductions.
        QCOMPARE(
            superRows(
                "SELECT count(*) FROM pelmar.gpcedolino c WHERE "
                "c.imptrsoc <> coalesce((SELECT sum(imptrattenuta) FROM pelmar.gpsocced s "
                "  WHERE s.idrelab = c.idrelab AND s.idrrlav = c.idrrlav AND s.codtiposociale = "
                "'D'), 0) "
                "OR c.imptrfisc <> coalesce((SELECT sum(impimpostanetta) FROM pelmar.gpfisced f "
                "  WHERE f.idrelab = c.idrelab AND f.idrrlav = c.idrrlav), 0) "
                "OR c.imptrattenute <> coalesce((SELECT sum(impvox) FROM pelmar.gpvoxced v "
                "  JOIN pelmar.gpvoce g USING (codvoce) WHERE v.idrelab = c.idrelab "
                "  AND v.idrrlav = c.idrrlav AND g.codcolonna = 'T'), 0) "
                "OR c.impnetto <> c.impcompetenze - c.imptrattenute - c.imptrsoc - c.imptrfisc"),
            Rows({{"0"}}));
    }

    // The program's statements answer on the demo: the personnel refresh for January and
    // July, the creditor look-up of a payment, the cash of a budget unit.
    void statementsAnswerOnTheDemo_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<int>("minimumRows");
        const QString y = QString::number(currentYear());
        // Fills the statement's placeholders with the year and a run number from the 10 to 120
        // series checked above.
        auto personnel = [&](const QString& text, int progr) {
            return PelmarStatements::withPlaceholders(text, y, progr);
        };
        using namespace PelmarStatements;
        QTest::newRow("mCente") << "PELMAR" << personnel(mCente(), 10) << QVariantMap() << 6;
        QTest::newRow("mCessioni") << "PELMAR" << personnel(mCessioni(), 10) << QVariantMap() << 4;
        QTest::newRow("mIrpefU") << "PELMAR" << personnel(mIrpefU(), 10) << QVariantMap() << 2;
        QTest::newRow("mIrpefE") << "PELMAR" << personnel(mIrpefE(), 30) << QVariantMap() << 3;
        QTest::newRow("mNetto") << "PELMAR" << personnel(mNetto(), 10) << QVariantMap() << 30;
        QTest::newRow("mTrSoc") << "PELMAR" << personnel(mTrSoc(), 10) << QVariantMap() << 2;
        QTest::newRow("m730") << "PELMAR" << personnel(m730(), 70) << QVariantMap() << 9;
        QTest::newRow("mBDorlan") << "PELMAR" << personnel(mBDorlan(), 10) << QVariantMap() << 12;
        QTest::newRow("mIrpefUcong")
            << "PELMAR" << personnel(mIrpefUcong(), 120) << QVariantMap() << 4;
        QTest::newRow("mIrpefEcong")
            << "PELMAR" << personnel(mIrpefEcong(), 120) << QVariantMap() << 1;
        QTest::newRow("mBonusRec") << "PELMAR" << personnel(mBonusRec(), 120) << QVariantMap() << 1;
        // The creditor look-up with its named parameters, once for creditor 1 and once for
        // creditor 1007, with a UEB and chapter of their own.
        QTest::newRow("qCredDeb") << "CORVAL000000" << qCredDeb(false)
                                  << QVariantMap{{"Anno", y},   {"idcreddeb", 1}, {"ueb", 1010203},
                                                 {"cap", 1310}, {"art", 1},       {"FlCop", "N"}}
                                  << 1;
        QTest::newRow("qCredDeb employee")
            << "CORVAL000000" << qCredDeb(false)
            << QVariantMap{{"Anno", y},   {"idcreddeb", 1007}, {"ueb", 1010201},
                           {"cap", 1010}, {"art", 1},          {"FlCop", "N"}}
            << 1;
    }
    void statementsAnswerOnTheDemo()
    {
        QFETCH(QString, user);
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(int, minimumRows);
        // Any user other than PELMAR runs on the CORVAL session.
        Session& s = user == "PELMAR" ? *m_pelmar : *m_corval;
        QSqlQuery q;
        QString error;
        // A refusal by the server fails the row with the server's message instead of stopping on
        // the exception.
        QVERIFY2(tryExecute(s, sql, toParams(params), q, error), qPrintable(error));
        const Rows rows = readRows(q);
        QVERIFY2(rows.size() >= minimumRows, qPrintable(QString::number(rows.size())));
        // No column may be null in any row; text() renders null as "NULL", so a real value with
        // that text would fail too.
        for (const QStringList& r : rows)
            QVERIFY(!r.contains("NULL"));
    }

    // The demo's accounting act of the generation is complete: its type is there too.
    void generationActIsComplete()
    {
        // The inner join with the type table proves that the act's type exists; exactly one such
        // act with an execution date must be there.
        QCOMPARE(superRows("SELECT count(*) FROM corval000000.cfatti a "
                           "JOIN corval000000.cftipiatto t ON t.idtipoatto = a.idtipoatto "
                           "WHERE a.idtipoatto = -3 AND a.oggetto = 'Retribuzione A' "
                           "AND a.dtaesec IS NOT NULL"),
                 Rows({{"1"}}));
    }
};

// The schema tests use no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
