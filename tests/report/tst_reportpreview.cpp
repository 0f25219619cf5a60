// The preview window, offscreen: navigation, zoom, search, outline, PDF export and report files.

#include "ReportFixture.h"
#include "ScriptedDialogs.h"
#include "report/GroupSummary.h"
#include "report/GroupSummaryReport.h"
#include "report/ReportPreview.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace ReportFixture;

// Each test builds its own ReportPreview over the shared report, so page, zoom, search and outline
// state never carries from one test into the next.
class TestReportPreview : public QObject
{
    Q_OBJECT
    Workspace m_ws; // its folder is the working folder of the quick export
    // Built once in initTestCase from the sixty-line group and only read afterwards; tests take
    // expected pages, matches and outline entries from it instead of hard-coding them, so they
    // follow the layout.
    PreparedReport m_report;

    // Column-0 texts of the top-level items in tree order, with an empty list for an empty tree;
    // used to check section headings and to compare the outlines of two previews.
    static QStringList topLevelTexts(QTreeWidget* tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    }

private slots:
    void initTestCase()
    {
        // Set before the report is built, so any locale-dependent formatting in the report and the
        // preview is the same on every machine.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        auto c = yearFile(m_ws);
        addGroup(*c, 1, QStringLiteral("Molti"), QStringLiteral("Tante righe"));
        // Indexes 0-29 go under code 1010501 and 30-59 under 1010502, giving two outline sections;
        // i / 15 gives 4000..4003, so the second section holds 4002 (i 30-44) and 4003 (i 45-59).
        // The three-digit padding makes "Creditore 050" match exactly one line.
        for (int i = 0; i < 60; ++i)
            addLine(*c, 1,
                    {i + 1,
                     i < 30 ? "1010501" : "1010502",
                     7000 + i / 15,
                     4000 + i / 15,
                     1,
                     100 + i,
                     2017,
                     1,
                     {},
                     QStringLiteral("Creditore %1").arg(i, 3, 10, QChar(u'0')),
                     "",
                     {}});
        auto q = openReport(*c, 1);
        m_report = GroupSummaryReport::build(*q);
        // Navigation needs at least three pages, so that page 1, the last page and the one before
        // it are distinct states.
        QVERIFY(m_report.pageCount() >= 3);
    }

    void navigatesBetweenPages()
    {
        ReportPreview w(m_report);
        const int n = m_report.pageCount();
        auto* box = w.findChild<QSpinBox*>(QStringLiteral("pageBox"));
        auto* count = w.findChild<QLabel*>(QStringLiteral("pageCount"));
        QCOMPARE(w.currentPage(), 0);
        QCOMPARE(box->value(), 1);
        QCOMPARE(count->text().trimmed(), QStringLiteral("di %1").arg(n));
        // On the first page only the forward actions are enabled.
        QVERIFY(!w.action("actFirst")->isEnabled() && !w.action("actPrior")->isEnabled());
        QVERIFY(w.action("actNext")->isEnabled() && w.action("actLast")->isEnabled());

        w.action("actNext")->trigger();
        QCOMPARE(w.currentPage(), 1);
        QCOMPARE(box->value(), 2);
        w.action("actLast")->trigger();
        QCOMPARE(w.currentPage(), n - 1);
        QVERIFY(!w.action("actNext")->isEnabled() && !w.action("actLast")->isEnabled());
        // On the last page nextPage leaves the page unchanged instead of running past the end.
        w.nextPage();
        QCOMPARE(w.currentPage(), n - 1);
        w.action("actPrior")->trigger();
        QCOMPARE(w.currentPage(), n - 2);
        w.action("actFirst")->trigger();
        QCOMPARE(w.currentPage(), 0);
        // The spin box is 1-based and the page index 0-based: a value of 3 shows page 2.
        box->setValue(3);
        QCOMPARE(w.currentPage(), 2);
        // A page beyond the end is clamped to the last one, and the box follows with the value n.
        w.goToPage(1000);
        QCOMPARE(w.currentPage(), n - 1);
        QCOMPARE(box->value(), n);
    }

    void zooms()
    {
        ReportPreview w(m_report);
        w.resize(1400, 500); // wider than the page's proportions
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Starting from 1.0 makes the steps exact: one zoom-in gives 1.25, and two zoom-outs give
        // 1.0 and then 0.8, so each step multiplies or divides by 1.25.
        w.setZoom(1.0);
        w.action("actZoomIn")->trigger();
        QCOMPARE(w.zoom(), 1.25);
        w.action("actZoomOut")->trigger();
        w.action("actZoomOut")->trigger();
        QCOMPARE(w.zoom(), 0.8);
        // Twenty steps go past the limit: the zoom stops at 0.25 and zoom-out is disabled there.
        for (int i = 0; i < 20; ++i)
            w.zoomOut();
        QCOMPARE(w.zoom(), 0.25);
        QVERIFY(!w.action("actZoomOut")->isEnabled());
        // Fitting the width: the page fills the view's width; the whole page: it is not taller
        // than the view.
        w.action("actFitWidth")->trigger();
        const double width = w.zoom();
        w.action("actFitPage")->trigger();
        const double page = w.zoom();
        QVERIFY(width > 0.25 && page > 0.25);
        // In a window wider than the page's proportions the height limits the whole-page fit, so
        // it is smaller than the width fit.
        QVERIFY(page < width);
        // Fitting follows the window's size.
        w.action("actFitWidth")->trigger();
        // While fit-width is active, the zoom is recomputed once the resize events are processed,
        // so a narrower window gives a smaller zoom.
        w.resize(1000, 500);
        QApplication::processEvents();
        QVERIFY(w.zoom() < width);
    }

    void findsTextAndShowsItsPage()
    {
        ReportPreview w(m_report);
        // The expected match comes from the report's own find; the preview's search is checked
        // against it with a lower-case query, so matching ignores case.
        const QVector<PreparedReport::Match> all = m_report.find(QStringLiteral("Creditore 050"));
        QCOMPARE(all.size(), 1);
        QVERIFY(w.findNext(QStringLiteral("creditore 050")));
        QCOMPARE(w.currentPage(), all[0].page);
        // The highlighted set holds the index of the matching text box, the same index the
        // report's find returns.
        QCOMPARE(w.highlightedTexts(), QSet<int>{all[0].text});
        QCOMPARE(w.statusText(), QStringLiteral("Trovato 1 di 1"));

        // Several matches: each search goes on to the next, over pages, and wraps round.
        const QVector<PreparedReport::Match> totals =
            m_report.find(QStringLiteral("TOTALI per codice"));
        // One total heading per section, so two matches.
        QCOMPARE(totals.size(), 2);
        // Going back to page 0 makes the first search land on totals[0] rather than continuing
        // from the earlier hit.
        w.firstPage();
        QVERIFY(w.findNext(QStringLiteral("TOTALI per codice")));
        QCOMPARE(w.currentPage(), totals[0].page);
        QVERIFY(w.findNext(QStringLiteral("TOTALI per codice")));
        QCOMPARE(w.currentPage(), totals[1].page);
        QVERIFY(w.highlightedTexts().contains(totals[1].text));
        // A third search wraps round to the first match.
        QVERIFY(w.findNext(QStringLiteral("TOTALI per codice")));
        QCOMPARE(w.currentPage(), totals[0].page);

        // A failed search clears the earlier highlight and names the missing text in the status.
        QVERIFY(!w.findNext(QStringLiteral("Nessuno")));
        QVERIFY(w.highlightedTexts().isEmpty());
        QCOMPARE(w.statusText(), QStringLiteral("Testo non trovato: Nessuno"));
    }

    void outlineListsSectionsAndJumps()
    {
        ReportPreview w(m_report);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTreeWidget* tree = w.outline();
        QCOMPARE(topLevelTexts(tree),
                 QStringList({"Codice bilancio: 1010501", "Codice bilancio: 1010502"}));
        QTreeWidgetItem* second = tree->topLevelItem(1);
        QCOMPARE(second->childCount(), 2);
        QCOMPARE(second->child(0)->text(0), QStringLiteral("Capitolo 4002"));
        // The page comes from the model's outline; it must be above 0, so the click really moves
        // away from page 0.
        int expectedPage = -1;
        for (const ReportOutlineEntry& e : m_report.outline)
            if (e.text == QStringLiteral("Codice bilancio: 1010502"))
                expectedPage = e.page;
        QVERIFY(expectedPage > 0);
        // Column 1 shows the page 1-based.
        QCOMPARE(second->text(1), QString::number(expectedPage + 1));
        // A click on the section shows its page.
        tree->scrollToItem(second);
        const QRect r = tree->visualItemRect(second);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(w.currentPage(), expectedPage);
        // The window is shown, so the outline was visible; the action toggles it hidden.
        w.action("actOutline")->trigger();
        QVERIFY(!tree->isVisible());
    }

    void oneClickExportReplacesTheFileInTheWorkingFolder()
    {
        ReportPreview w(m_report);
        // The quick export names the file after the report title and writes it in the workspace
        // folder.
        const QString expected =
            QDir(m_ws.folder())
                .absoluteFilePath(QStringLiteral("Dettagli del gruppo Molti Tante righe.pdf"));
        QCOMPARE(w.defaultPdfPath(), expected);
        {
            // A file already in place proves that the export replaces it; the %PDF- header checked
            // below cannot come from this text.
            QFile old(expected);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older file");
        }
        w.action("actQuickPdf")->trigger();
        QFile f(expected);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
        const QString text = pdfText(expected);
        // The title is expected once per page, that is, the heading repeats on every page.
        QCOMPARE(text.count(QStringLiteral("Dettagli del gruppo Molti Tante righe")),
                 m_report.pageCount());
        QVERIFY(text.contains(QStringLiteral("Creditore 059")));
        QCOMPARE(w.statusText(), QStringLiteral("Esportato in ") + expected);
    }

    void defaultPdfNameIsASafeFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Dettagli del gruppo Affitti ANNO 2017"
                               << "Dettagli del gruppo Affitti ANNO 2017.pdf";
        // Slash, colon and double quote each become an underscore while blanks stay; a title of
        // only dots and an empty title both fall back to a name starting with "Report".
        QTest::newRow("separators") << "Dettagli del gruppo 1/2 sem: \"x\""
                                    << "Dettagli del gruppo 1_2 sem_ _x_.pdf";
        QTest::newRow("dots only") << ".."
                                   << "Report...pdf";
        QTest::newRow("empty") << ""
                               << "Report.pdf";
    }
    void defaultPdfNameIsASafeFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, file);
        // A minimal report: one empty page, with only the title varying.
        PreparedReport r;
        r.title = title;
        r.pages << ReportPage{};
        ReportPreview w(r);
        QCOMPARE(QFileInfo(w.defaultPdfPath()).fileName(), file);
        QCOMPARE(QFileInfo(w.defaultPdfPath()).absolutePath(),
                 QFileInfo(m_ws.folder()).absoluteFilePath());
    }

    void exportErrorsAreShown()
    {
        // The scripted answer must be registered before the call, so the error box is answered
        // with OK instead of blocking; VERIFY_DIALOGS then checks that it appeared.
        ScriptedDialogs d;
        d.expectMessage(Contains(QStringLiteral("Impossibile scrivere il file ")), MsgType::Error,
                        DialogResult::OK);
        ReportPreview w(m_report);
        // A folder that does not exist makes the write fail, and exportPdf reports false.
        QVERIFY(!w.exportPdf(m_ws.filePath(QStringLiteral("no/such/folder/r.pdf"))));
        VERIFY_DIALOGS(d);
    }

    void savesAndOpensReportFiles()
    {
        const QString file = m_ws.filePath(QStringLiteral("molti.vrp"));
        ReportPreview w(m_report);
        QVERIFY(w.saveReport(file));

        PreparedReport one;
        one.title = QStringLiteral("Altro");
        one.pages << ReportPage{};
        // Starting with a one-page report means the page count after opening proves that the saved
        // report replaced it.
        ReportPreview other(one);
        QCOMPARE(other.pageCount(), 1);
        QVERIFY(other.openReport(file));
        QVERIFY(other.report() == m_report);
        QCOMPARE(other.pageCount(), m_report.pageCount());
        QCOMPARE(topLevelTexts(other.outline()), topLevelTexts(w.outline()));
        QCOMPARE(other.windowTitle(), w.windowTitle());

        // A damaged file: the error is shown and the report stays.
        const QString bad = m_ws.filePath(QStringLiteral("bad.vrp"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first 100 bytes of the serialized form, a truncated file.
        f.write(m_report.toBytes().left(100));
        f.close();
        ScriptedDialogs d;
        d.expectMessage(Equals(QStringLiteral("Il file non è un report valido o è danneggiato")),
                        MsgType::Error, DialogResult::OK);
        QVERIFY(!other.openReport(bad));
        VERIFY_DIALOGS(d);
        // After the refused file the previously opened report stays in place.
        QVERIFY(other.report() == m_report);

        // The open command asks through the file picker.
        ScriptedDialogs pick;
        // The file picker is answered with the saved file; its caption must contain "Apri".
        pick.expectFileOpen(file, Contains(QStringLiteral("Apri")));
        ReportPreview third(one);
        third.action("actOpen")->trigger();
        VERIFY_DIALOGS(pick);
        QCOMPARE(third.pageCount(), m_report.pageCount());
    }

    // showGroupSummary returns only when the modal preview closes, so a 20 ms timer finds it,
    // records its title, pages and modality, and then closes it.
    void entryPointShowsTheReportInAModalPreview()
    {
        Workspace ws;
        auto c = yearFile(ws);
        addGroup(*c, 4, QStringLiteral("Affitti"), QStringLiteral("ANNO 2017"));
        addLine(*c, 4, {1, "1010301", 5001, 2010, 1, 1, 2017, 1000, 100, "Alfa", "", {}});
        auto q = openReport(*c, 4);
        QString title;
        int pages = -1;
        bool modal = false;
        int tries = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* w = qobject_cast<ReportPreview*>(QApplication::activeModalWidget())) {
                title = w->report().title;
                pages = w->pageCount();
                modal = w->isModal() && w->isVisible();
                w->action("actClose")->trigger();
            } else if (++tries > 200) { // never hang: close whatever is open
                for (QWidget* t : QApplication::topLevelWidgets())
                    t->close();
            }
        });
        poll.start(20);
        showGroupSummary(nullptr, *q);
        // Stopped once the call returns, so the timer cannot fire during later tests.
        poll.stop();
        QCOMPARE(title, QStringLiteral("Dettagli del gruppo Affitti ANNO 2017"));
        QCOMPARE(pages, 1);
        QVERIFY(modal);
        QVERIFY(q->isActive()); // the caller closes it
    }

    void groupWithoutLinesShowsOnePage()
    {
        Workspace ws;
        auto c = yearFile(ws);
        // With an empty description the title keeps the blank after the name.
        addGroup(*c, 9, QStringLiteral("Vuoto"), QString());
        auto q = openReport(*c, 9);
        ReportPreview w(GroupSummaryReport::build(*q));
        QCOMPARE(w.pageCount(), 1);
        QCOMPARE(w.outline()->topLevelItemCount(), 0);
        QCOMPARE(w.report().title, QStringLiteral("Dettagli del gruppo Vuoto "));
        // Even without lines the report has one page, and its general totals can be found by the
        // search.
        QVERIFY(w.findNext(QStringLiteral("TOTALI GENERALI")));
    }
};

// QTEST_MAIN creates the application object the preview widgets need.
QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
