#pragma once
// The network browser of the parameters dialog's host buttons ("Ricerca Server Corval"): the
// computers that the desktop's network browsing finds (the zeroconf services avahi-browse lists,
// where the desktop has it), a field where any host name can be typed, and "Cartelle di rete...",
// the desktop's own file dialog open on the network (smb://), for the desktops that browse it.
// The answer is the text chosen or typed, or the network folder picked; the caller takes the bare
// host name from it (a local folder gives none).

#include <QByteArray>
#include <QDialog>
#include <QStringList>

class QComboBox;

class ScegliServer : public QDialog
{
    Q_OBJECT
public:
    ScegliServer(const QString& caption, QWidget* parent = nullptr);

    void setHosts(const QStringList& hosts);
    QString scelta() const;
    QComboBox* campo() const { return m_campo; }

    // The host names in the parseable output of "avahi-browse -a -t -r -p", sorted, each once,
    // without the ".local" of zeroconf names.
    static QStringList hostDaAvahi(const QByteArray& output);
    // The computers the desktop's network browsing lists now (empty when it has none); waits at
    // most `ms` milliseconds.
    static QStringList hostInRete(int ms = 3000);

private:
    void cartelleDiRete();

    QComboBox* m_campo;
};
