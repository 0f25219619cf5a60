// The demo year file the build makes (demo-year.mdb): at the current layout, every value fitting
// its column, and every line naming chapters, commitments, assessments, creditors and payroll
// codes that exist on the demo server in the current year.

#include "Workspace.h"
#include "YearFiles.h"
#include "db/DataSet.h"
#include "db/LocalConnection.h"
#include "db/SqlText.h"
#include "localdb/AggiornaStruttura.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace
{

// Looks for the demo file in the same directory as the built year template.
QString demoFile()
{
    return QFileInfo(YearFiles::builtTemplate()).absolutePath() + QStringLiteral("/demo-year.mdb");
}

// Renders a value as an SQL string literal for the server queries, or the bare word NULL when the
// column is empty.
QString text(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("NULL") : SqlText::quoted(v.toString());
}
// Renders a value as an integer literal through toLongLong, or NULL when the column is empty.
QString number(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toLongLong());
}

// One Dettagli row with every column stored under its field name, plus its group's Tipo and
// PelCod. When the group's PelCod is NULL, pelCod ends up as 0, which matches none of the payroll
// codes 1 to 9 tested below.
struct Line {
    QVariantMap v;
    QString tipo;
    int pelCod = 0;
    QString where() const
    {
        return QStringLiteral("group %1 line %2")
            .arg(v["IdGruppo"].toInt())
            .arg(v["Progr"].toInt());
    }
};

} // namespace

// Checks the demo year file against the local layout and against the demo server. The file is
// copied into a workspace and opened once, its lines are loaded once, and each later test reads
// them from memory. The server queries are counts that must be exactly 1, so a missing row and a
// duplicate row both fail.
class TestDemoYear : public QObject
{
    Q_OBJECT
    std::unique_ptr<Workspace> m_ws;
    // The connection to the copied file, not to the built demo file itself.
    std::unique_ptr<LocalConnection> m_c;
    // Filled once in initTestCase, ordered by group and line, and read by every server check.
    QList<Line> m_lines;

    // Runs the query on the server chosen with useServer in initTestCase and takes its first value
    // as an int.
    int serverCount(const QString& sql) { return m_ws->serverValue(sql).toInt(); }

private slots:
    // The copy is named db2099.mdb, so tests that write to it never touch the built file. Its
    // permissions are set to owner read and write, so the copy can be written even if the source
    // was read-only.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(demoFile()), qPrintable(demoFile() + " is missing"));
        m_ws = std::make_unique<Workspace>(Workspace::YearTemplate::None);
        const QString file = m_ws->filePath("db2099.mdb");
        QVERIFY(QFile::copy(demoFile(), file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        m_c = std::make_unique<LocalConnection>();
        m_c->setDataSource(file);
        m_c->open();
        // The inner join gives each line its group's Tipo and PelCod. A line whose group is
        // missing is left out here, which is why groupsCoverEveryCategory counts such lines
        // separately.
        QSqlQuery q = m_c->execute("SELECT Dettagli.*, Gruppi.Tipo AS GTipo, Gruppi.PelCod AS GPel "
                                   "FROM Dettagli JOIN Gruppi ON Gruppi.Id = Dettagli.IdGruppo "
                                   "ORDER BY IdGruppo, Progr");
        while (q.next()) {
            Line l;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                l.v[r.fieldName(i)] = q.value(i);
            l.tipo = l.v["GTipo"].toString();
            l.pelCod = l.v["GPel"].toInt();
            m_lines << l;
        }
        // A near-empty demo file fails here, before any test that loops over the lines could pass
        // vacuously.
        QVERIFY(m_lines.size() > 20);
        // The server is chosen only after the local load; every serverCount call depends on it.
        m_ws->useServer(QStringLiteral("tpl_demo"));
    }
    // The connection is closed before the workspace holding its file is released.
    void cleanupTestCase()
    {
        m_c.reset();
        m_ws.reset();
    }

    // Opening it upgrades nothing and finds no empty fund flag.
    void isAtTheCurrentLayout()
    {
        // Runs as the first test, before anything has written to the copy. Any schema change would
        // bump schema_version. total_changes counts the rows this connection has changed, so 0
        // shows the upgrade wrote nothing.
        const int version = m_c->scalar("PRAGMA schema_version").toInt();
        DataSet q("qAggiorna", m_c.get());
        AggiornaStruttura a(*m_c, q);
        a.run();
        QCOMPARE(a.stepsApplied(), QList<int>());
        QCOMPARE(a.defaultsRemoved(), QStringList());
        QCOMPARE(m_c->scalar("PRAGMA schema_version").toInt(), version);
        QCOMPARE(m_c->scalar("SELECT total_changes()").toInt(), 0);
    }

    // Values stored as the program stores them and within each column's type.
    void valuesFitTheirColumns()
    {
        // Relies on SELECT * returning columns in the same order as columns() lists them, since
        // values are matched to columns by index.
        for (const QString& table : {QStringLiteral("Gruppi"), QStringLiteral("Dettagli")}) {
            const auto cols = m_c->columns(table);
            QSqlQuery q = m_c->execute("SELECT * FROM " + table);
            int rows = 0;
            while (q.next()) {
                ++rows;
                for (int i = 0; i < cols.size(); ++i) {
                    const QVariant v = q.value(i);
                    m_c->checkValue(table, cols[i].first, v); // raises when it does not fit
                    if (v.isNull())
                        continue;
                    const QString what = table + "." + cols[i].first + " = " + v.toString();
                    switch (cols[i].second.type) {
                    case FieldType::Currency:
                    case FieldType::Short:
                    case FieldType::Long:
                    case FieldType::Bool:
                        // Currency, integer and boolean columns must hold 64-bit integers, not
                        // text or reals.
                        QVERIFY2(v.metaType().id() == QMetaType::LongLong, qPrintable(what));
                        break;
                    case FieldType::Date:
                        // Dates must be text that parses in exactly this format.
                        QVERIFY2(
                            QDateTime::fromString(v.toString(), "yyyy-MM-dd hh:mm:ss").isValid(),
                            qPrintable(what));
                        break;
                    default:
                        break;
                    }
                }
            }
            QVERIFY(rows > 0);
        }
        // FlCop must be S or N on every line; NULL fails too, because NOT IN on a NULL is not
        // true.
        QCOMPARE(m_c->scalar("SELECT count(*) FROM Dettagli WHERE FlCop NOT IN ('S', 'N') "
                             "OR FlCop IS NULL")
                     .toInt(),
                 0);
    }

    // Ordinary groups of both kinds, and payroll groups linked to every category.
    void groupsCoverEveryCategory()
    {
        // Indexed by PelCod minus 1, so PelCod 3 expects the description "3 - Irpef".
        const QStringList categories = {
            "1 - Contributi Ente", "2 - Cessioni",           "3 - Irpef",
            "4 - Netto",           "5 - Trattenute sociali", "6 - 730",
            "7 - Bonus DL/64",     "8 - Conguagli Irpef",    "9 - Trattenute Bonus DL/64"};
        for (int cod = 1; cod <= 9; ++cod) {
            // For each payroll code, every group with that code must have the expected description
            // and at least one line, and its Tipo is collected.
            QSqlQuery q = m_c->execute("SELECT Tipo, PelDesc, (SELECT count(*) FROM Dettagli "
                                       "WHERE IdGruppo = Gruppi.Id) FROM Gruppi WHERE PelCod = :c",
                                       {{"c", cod}});
            QStringList kinds;
            while (q.next()) {
                QCOMPARE(q.value(1).toString(), categories[cod - 1]);
                QVERIFY2(q.value(2).toInt() > 0, qPrintable(categories[cod - 1]));
                kinds << q.value(0).toString();
            }
            QVERIFY2(!kinds.isEmpty(), qPrintable(categories[cod - 1]));
            // Code 9 groups must all be of kind E, while codes 3 and 8 need at least one group of
            // each kind.
            if (cod == 9)
                QCOMPARE(kinds, QStringList{"E"});
            if (cod == 3 || cod == 8) {
                QVERIFY(kinds.contains("U"));
                QVERIFY(kinds.contains("E"));
            }
        }
        // There must also be non-payroll groups of each kind that have lines.
        for (const char* tipo : {"U", "E"})
            QVERIFY(m_c->scalar(QString("SELECT count(*) FROM Gruppi WHERE PelCod IS NULL AND "
                                        "Tipo = '%1' AND Id IN (SELECT IdGruppo FROM Dettagli)")
                                    .arg(tipo))
                        .toInt() > 0);
        // No line may point to a missing group; the join in initTestCase would silently drop such
        // lines.
        QCOMPARE(m_c->scalar("SELECT count(*) FROM Dettagli WHERE IdGruppo NOT IN "
                             "(SELECT Id FROM Gruppi)")
                     .toInt(),
                 0);
    }

    // Every line's chapter is a chapter of the current year with the codes copied from it, as
    // the chapter look-up fills them and the save check finds them.
    void linesNameTheServersChapters()
    {
        // The year comes from today's date, so the file has to name the year the test runs in.
        const int year = QDate::currentDate().year();
        for (const Line& l : m_lines) {
            QCOMPARE(l.v["AnnoImp"].toInt(), year);
            // The chapter must match on every code copied onto the line. app is 'S' for U groups
            // and 'E' otherwise, and descriptions are compared on their first 100 characters. The
            // first arg call fills markers %1 to %10; the second fills the lowest ones left, %11
            // and %12.
            const QString sql =
                QStringLiteral("SELECT count(*) FROM corval000000.cfcapitolipeg c "
                               "JOIN corval000000.cfdespianofin f ON f.iddespfin = c.iddespfin "
                               "WHERE c.idcapitolo = %1 AND c.eser = %2 AND c.app = %3 AND "
                               "c.cap = %4 AND c.art = %5 AND c.ueb = %6 AND c.ueb118 = %7 AND "
                               "c.codcdr = %8 AND c.codgest = %9 AND c.iddespfin = %10 AND "
                               "c.flcopfplur = %11 AND substr(f.des, 1, 100) = %12")
                    .arg(number(l.v["IdCap"]), QString::number(year), l.tipo == "U" ? "'S'" : "'E'",
                         number(l.v["Cap"]), number(l.v["Art"]), number(l.v["Intervento"]),
                         text(l.v["UEB118"]), number(l.v["CODCDR"]), number(l.v["Siope"]),
                         text(l.v["IDDESPFIN"]))
                    .arg(text(l.v["FlCop"]), text(l.v["DESCRPFIN"]));
            QVERIFY2(serverCount(sql) == 1, qPrintable(l.where() + ": chapter"));
            // The SIOPE table is picked by the group's kind.
            const QString siope = l.tipo == "U" ? "cfcodgests" : "cfcodgeste";
            QVERIFY2(serverCount(QStringLiteral("SELECT count(*) FROM corval000000.%1 WHERE "
                                                "codgest = %2 AND substr(desgest, 1, 100) = %3")
                                     .arg(siope, number(l.v["Siope"]), text(l.v["DescrSiope"]))) ==
                         1,
                     qPrintable(l.where() + ": SIOPE"));
        }
    }

    // Commitments and assessments exist on the line's chapter; a line without a number asks
    // the run to create one in the working year.
    void linesNameTheServersCommitments()
    {
        // Lines without ImpAcc are skipped, but at least one line must carry a number.
        int withNumber = 0;
        for (const Line& l : m_lines) {
            if (l.v["ImpAcc"].isNull())
                continue;
            ++withNumber;
            // U lines are looked up among commitments and the others among assessments, by year,
            // number and chapter.
            const QString sql =
                l.tipo == "U"
                    ? QStringLiteral("SELECT count(*) FROM corval000000.cfimpegni WHERE eser = %1 "
                                     "AND numimp = %2 AND idcapitolo = %3")
                    : QStringLiteral("SELECT count(*) FROM corval000000.cfaccertamenti WHERE "
                                     "eser = %1 AND numacc = %2 AND idcapitolo = %3");
            QVERIFY2(serverCount(sql.arg(number(l.v["AnnoImp"]), number(l.v["ImpAcc"]),
                                         number(l.v["IdCap"]))) == 1,
                     qPrintable(l.where() + ": commitment or assessment"));
        }
        QVERIFY(withNumber > 0);
    }

    // Creditors and debtors exist, are active and have the name on the line; withholding and
    // collection types, payroll items and contributions are the server's.
    void linesNameTheServersRegistries()
    {
        for (const Line& l : m_lines) {
            // The creditor must be active, and the name on the line is ragsoc, or "cognome nome"
            // when ragsoc is NULL.
            const QString cred = number(l.v["IdCredDeb"]);
            QVERIFY2(serverCount(
                         QStringLiteral("SELECT count(*) FROM corval000000.cfanagrcreddeb WHERE "
                                        "idcreddeb = %1 AND indattivo = 'S' AND coalesce(ragsoc, "
                                        "cognome || ' ' || nome) = %2")
                             .arg(cred, text(l.v["RagSoc"]))) == 1,
                     qPrintable(l.where() + ": creditor"));
            if (!l.v["TipoRit"].isNull())
                QVERIFY2(serverCount(QStringLiteral("SELECT count(*) FROM corval000000."
                                                    "cftipiritenute WHERE idtiporit = %1 AND "
                                                    "destiporit = %2")
                                         .arg(number(l.v["TipoRit"]), text(l.v["DescrTipoRit"]))) ==
                             1,
                         qPrintable(l.where() + ": withholding type"));
            if (!l.v["IDTIPORISC"].isNull())
                QVERIFY2(
                    serverCount(QStringLiteral("SELECT count(*) FROM corval000000."
                                               "cftipiriscossione WHERE idtiporisc = %1 AND "
                                               "destiporisc = %2")
                                    .arg(number(l.v["IDTIPORISC"]), text(l.v["DESTIPORISC"]))) == 1,
                    qPrintable(l.where() + ": collection type"));
            // A collection type is present exactly on the lines whose group is not of kind U.
            QCOMPARE(l.v["IDTIPORISC"].isNull(), l.tipo == "U");
            if (!l.v["CODSPESE"].isNull())
                QVERIFY(
                    serverCount("SELECT count(*) FROM corval000000.cfcodspese WHERE codspese = " +
                                text(l.v["CODSPESE"])) == 1);
            // CODTIPOIMP and CODCONTOTESOR are checked on every line, with no NULL skip.
            QVERIFY(
                serverCount("SELECT count(*) FROM corval000000.cftipiimputaz WHERE codtipoimp = " +
                            text(l.v["CODTIPOIMP"])) == 1);
            QVERIFY(
                serverCount("SELECT count(*) FROM corval000000.cfcontitesoreria WHERE codconto = " +
                            text(l.v["CODCONTOTESOR"])) == 1);
            if (!l.v["CodVoce"].isNull())
                QVERIFY2(serverCount(QStringLiteral("SELECT count(*) FROM pelmar.gpvoce WHERE "
                                                    "codvoce = %1 AND desvoce = %2")
                                         .arg(number(l.v["CodVoce"]), text(l.v["DesVoce"]))) == 1,
                         qPrintable(l.where() + ": payroll item"));
            if (!l.v["IdrContrib"].isNull()) {
                // For PelCod 5 the line carries the contribution description alone. For other
                // codes it carries the cost centre description, a space, then the contribution
                // description.
                const QString des = l.pelCod == 5
                                        ? QStringLiteral("k.descontrib")
                                        : QStringLiteral("c.descdc || ' ' || k.descontrib");
                QVERIFY2(serverCount(QStringLiteral(
                                         "SELECT count(*) FROM pelmar.gpcontrib k LEFT JOIN "
                                         "pelmar.gplcdc c ON c.idrcdc = %1 WHERE k.idrcontrib = %2 "
                                         "AND %3 = %4")
                                         .arg(number(l.v["IdrCdc"]), number(l.v["IdrContrib"]), des,
                                              text(l.v["DescrContrib"]))) == 1,
                         qPrintable(l.where() + ": contribution"));
            }
            // Lines matched by employee carry the employee number as creditor.
            if (QList<int>{4, 6, 7}.contains(l.pelCod) || (l.pelCod == 8 && l.tipo == "U"))
                QVERIFY2(serverCount("SELECT count(*) FROM pelmar.gpraplav WHERE codmatricola = " +
                                     cred) == 1,
                         qPrintable(l.where() + ": employee"));
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDemoYear)
#include "tst_demoyear.moc"
