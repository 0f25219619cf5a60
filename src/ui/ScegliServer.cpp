#include "ui/ScegliServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

ScegliServer::ScegliServer(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* etichetta =
        new QLabel(QStringLiteral("Computer in rete (o scrivere il nome del server):"), this);
    m_campo = new QComboBox(this);
    m_campo->setEditable(true);
    // NoInsert keeps typed text out of the list, so the list holds only what setHosts gave, while
    // scelta() still reads the typed text.
    m_campo->setInsertPolicy(QComboBox::NoInsert);
    m_campo->setAccessibleName(etichetta->text());
    etichetta->setBuddy(m_campo);
    auto* bottoni = new QDialogButtonBox(this);
    bottoni->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bottoni->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    // ActionRole keeps this button from closing the dialog by itself; cartelleDiRete accepts only
    // after a folder is picked.
    QPushButton* rete =
        bottoni->addButton(QStringLiteral("Cartelle di rete..."), QDialogButtonBox::ActionRole);
    rete->setAccessibleName(rete->text());
    rete->setToolTip(QStringLiteral("Sfoglia la rete con la finestra dei file del desktop"));
    rete->setAccessibleDescription(rete->toolTip());
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(rete, &QPushButton::clicked, this, &ScegliServer::cartelleDiRete);
    layout->addWidget(etichetta);
    layout->addWidget(m_campo);
    layout->addWidget(bottoni);
    // Width fixed at 360, height taken from the layout's hint.
    resize(360, sizeHint().height());
}

void ScegliServer::setHosts(const QStringList& hosts)
{
    // clear() also empties the edit text, so whatever was typed is saved here and put back after
    // the list is refilled.
    const QString scritto = m_campo->currentText();
    m_campo->clear();
    m_campo->addItems(hosts);
    m_campo->setEditText(scritto);
}

QString ScegliServer::scelta() const
{
    return m_campo->currentText().trimmed();
}

void ScegliServer::cartelleDiRete()
{
    const QUrl url = QFileDialog::getExistingDirectoryUrl(
        this, windowTitle(), QUrl(QStringLiteral("smb://")), QFileDialog::ShowDirsOnly,
        {QStringLiteral("smb"), QStringLiteral("file")});
    if (url.isEmpty())
        return;
    m_campo->setEditText(url.isLocalFile() ? url.toLocalFile() : url.toString());
    accept();
}

QStringList ScegliServer::hostDaAvahi(const QByteArray& output)
{
    // Resolved lines: =;interface;protocol;name;type;domain;host name;address;port;"txt"
    QStringList hosts;
    // Lines are split on newlines and fields on semicolons; only lines whose first field is "="
    // and that have at least eight fields are used, so blank lines and all other lines are
    // skipped.
    for (const QByteArray& riga : output.split('\n')) {
        const QList<QByteArray> campi = riga.split(';');
        if (campi.size() < 8 || campi[0] != "=")
            continue;
        // Field 6 is the host name; e.g. "nas.local" becomes "nas" once the six characters of
        // ".local" are chopped, matched regardless of case.
        QString host = QString::fromUtf8(campi[6]).trimmed();
        if (host.endsWith(QStringLiteral(".local"), Qt::CaseInsensitive))
            host.chop(6);
        // Duplicates are compared without case, so "NAS" after "nas" is dropped and the first
        // spelling kept.
        if (!host.isEmpty() && !hosts.contains(host, Qt::CaseInsensitive))
            hosts << host;
    }
    hosts.sort(Qt::CaseInsensitive);
    return hosts;
}

QStringList ScegliServer::hostInRete(int ms)
{
    // Without avahi-browse on the PATH the list stays empty, and the dialog offers only typing and
    // the network folder button.
    const QString avahi = QStandardPaths::findExecutable(QStringLiteral("avahi-browse"));
    if (avahi.isEmpty())
        return {};
    QProcess p;
    p.start(avahi, {QStringLiteral("-a"), QStringLiteral("-t"), QStringLiteral("-r"),
                    QStringLiteral("-p")});
    // When it has not finished within `ms` it is killed and given up to half a second more to end;
    // what it had already printed is still parsed.
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(500);
    }
    return hostDaAvahi(p.readAllStandardOutput());
}
