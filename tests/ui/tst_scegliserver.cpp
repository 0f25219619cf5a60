/*
 * Tests ScegliServer's static hostDaAvahi, which turns semicolon-separated browser lines into an
 * ordered host list with one entry per host. It also tests the dialog, which lists given hosts in
 * an editable combo box whose trimmed text is the choice, accepted with Return.
 */
#include "ui/ScegliServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The network browser of the parameters dialog's host buttons.
class TestScegliServer : public QObject
{
    Q_OBJECT
private slots:
    void hostsFromTheDesktopsNetworkBrowsing()
    {
        // Only the '=' lines yield names, from the seventh field: '.local' is dropped, so
        // 'Corval-DB.local' gives 'Corval-DB', while archivio.ente.it is kept whole. The IPv4 and
        // IPv6 lines give one srv01, and the result is ordered ignoring case.
        const QByteArray output =
            "+;eth0;IPv4;SRV01;Microsoft Windows Network;local\n"
            "=;eth0;IPv4;SRV01;Microsoft Windows Network;local;srv01.local;192.168.1.10;445;\n"
            "=;eth0;IPv6;SRV01;Microsoft Windows Network;local;srv01.local;fe80::1;445;\n"
            "=;eth0;IPv4;corval-db [aa:bb];Workstation;local;Corval-DB.local;192.168.1.20;9;\n"
            "=;eth0;IPv4;stampante;Internet Printer;local;archivio.ente.it;192.168.1.30;631;\"x\"\n"
            "garbage line\n";
        QCOMPARE(ScegliServer::hostDaAvahi(output),
                 (QStringList{"archivio.ente.it", "Corval-DB", "srv01"}));
        QCOMPARE(ScegliServer::hostDaAvahi(""), QStringList());
    }

    void hostsListedAndATypedNameAccepted()
    {
        ScegliServer d("Ricerca Server Corval");
        d.setHosts({"SRV01", "SRV02"});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QString("Ricerca Server Corval"));
        QCOMPARE(d.campo()->count(), 2);
        // scelta stays empty until an entry is picked or typed, even with two hosts listed.
        QCOMPARE(d.scelta(), QString());
        d.campo()->setCurrentIndex(1);
        QCOMPARE(d.scelta(), QString("SRV02"));
        d.campo()->lineEdit()->selectAll();
        // The typed text replaces the selected entry and scelta returns it trimmed, 'srv09'.
        QTest::keyClicks(d.campo()->lineEdit(), " srv09 ");
        QCOMPARE(d.scelta(), QString("srv09"));
        QTest::keyClick(d.campo()->lineEdit(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestScegliServer)
#include "tst_scegliserver.moc"
