/*
 * Holds the data side of the parameters dialog. It reads host, port and user from the data
 * module's settings, points the two registry sessions at the chosen servers, opens the accounting
 * and personnel sessions, and writes tParametri and the settings back. Mostra() fills the fields
 * when the dialog shows. CercaServer, Connetti and ConnessioneScelta then act on one page, and
 * Chiudi() writes everything back. server(), hostDi() and portaDi() build and split server texts
 * around the one shared Porta field. Changes reach the dialog through statoCambiato and
 * campiCambiati.
 */
#include "settings/ParamModel.h"

#include "app/TdTabelle.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "db/Field.h"

#include <QRegularExpression>
#include <QUrl>

namespace
{
// portaDi returns this when a server text has no usable port.
const int kPortaPredefinita = 1521;
// Seconds the registry reads on show may wait for a server: showing the dialog must not hang
// on a host that does not answer.
const int kAttesaRegistro = 2;
// The longest PathVendrel value ScegliFile accepts.
const int kLunghezzaPath = 100;

QString porta(int n)
{
    return QString::number(n);
}
} // namespace

ParamModel::ParamModel(TdTabelle& dm_, QObject* parent)
    : QObject(parent), qConnessioni(QStringLiteral("qConnessioni"), &dm_.acVOXA),
      qConnessioniEx(QStringLiteral("qConnessioniEx"), &dm_.acVOXAEx), dm(dm_)
{
    // Both registry lists run the same statement, each on its own registry session.
    const QStringList sql = sqlConnessioni();
    qConnessioni.setSql(sql);
    qConnessioniEx.setSql(sql);
    qConnessioni.setReadOnly(true);
    qConnessioniEx.setReadOnly(true);
}

QStringList ParamModel::sqlConnessioni()
{
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM CFCONNESSIONI"),
            QStringLiteral("WHERE CODAPPLICATIVO = 'S'"),
            QStringLiteral("ORDER BY DESCONNESSIONE")};
}

// ---------------------------------------------------------------- server texts

QString ParamModel::server(const QString& host) const
{
    // Both pages join their host with the one shared Porta. Example: SRV01 and Porta 1521 give
    // SRV01:1521.
    return host + u':' + Porta;
}

QString ParamModel::hostDi(const QString& server)
{
    const qsizetype colon = server.indexOf(u':');
    // Example: SRV01:1521 gives SRV01; a text without a colon comes back whole.
    return colon < 0 ? server : server.left(colon);
}

QString ParamModel::portaDi(const QString& server)
{
    const qsizetype colon = server.indexOf(u':');
    if (colon < 0)
        return porta(kPortaPredefinita);
    const QString p = server.mid(colon + 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    // Only 1 to 6 digits count, and toInt drops leading zeros. Example: SRV:01521 gives 1521,
    // while SRV:abc or SRV: give the default.
    return digits.match(p).hasMatch() ? QString::number(p.toInt()) : porta(kPortaPredefinita);
}

QString ParamModel::hostDaPercorso(const QString& path)
{
    QString p = path.trimmed();
    QString host;
    // A file URL yields no host, so a local folder ends with an empty result.
    if (p.contains(QStringLiteral("://"))) {
        const QUrl url(p);
        if (!url.isLocalFile())
            host = url.host();
    } else if (p.startsWith(QStringLiteral("\\\\")) || p.startsWith(QStringLiteral("//"))) {
        // A network path: the computer is its first part (a share below it is not a host).
        p.replace(u'\\', u'/');
        // Example: \\srv01\share becomes //srv01/share, and its first part srv01 is the host.
        host = p.split(u'/', Qt::SkipEmptyParts).value(0);
    } else if (!p.contains(u'/') && !p.contains(u'\\')) {
        host = p; // a host name typed in the browser
    }
    // The host must start with a letter or digit and hold only letters, digits, dots and dashes.
    // Anything else, an empty host included, gives an empty text.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.-]*$"));
    return name.match(host).hasMatch() ? host.toUpper() : QString();
}

// ---------------------------------------------------------------- status

QString ParamModel::testoStato(Pagina p, bool connessa)
{
    const QString nome = p == Pagina::Corval ? QStringLiteral("CORVAL") : QStringLiteral("PELMAR");
    return QStringLiteral(" ") + nome +
           (connessa ? QStringLiteral(" CONNESSA ") : QStringLiteral(" NON CONNESSA "));
}

bool ParamModel::Test(Pagina p)
{
    // Only the accounting state is stored in the data module; the personnel state is only
    // announced.
    const bool connessa = p == Pagina::Corval ? dm.acCorval.connected() : dm.acPel.connected();
    if (p == Pagina::Corval)
        dm.CorvalConnesso = connessa;
    emit statoCambiato(p, connessa);
    return connessa;
}

bool ParamModel::pelmarSceglibile() const
{
    return dm.acPel.connected();
}

bool ParamModel::percorsoAbilitato() const
{
    const DataSet& t = dm.tParametri;
    if (!t.isActive() || t.isEmpty())
        return false;
    // An inactive or empty table, a missing field or a null value all disable the path; only
    // TipoImport 2 enables it. The const_cast is there because findField is called on a non-const
    // DataSet.
    Field* f = const_cast<DataSet&>(t).findField(QStringLiteral("TipoImport"));
    return f && !f->isNull() && f->asInteger() == 2;
}

// ---------------------------------------------------------------- show

Session& ParamModel::registro(Pagina p) const
{
    return p == Pagina::Corval ? dm.acVOXA : dm.acVOXAEx;
}

DataSet& ParamModel::lista(Pagina p)
{
    return p == Pagina::Corval ? qConnessioni : qConnessioniEx;
}

void ParamModel::apriLista(Pagina p, int timeout)
{
    Session& s = registro(p);
    DataSet& q = lista(p);
    // The list is closed before its session and reopened after it. The timeout is set while the
    // session is closed, so the new open uses it.
    q.close();
    s.close();
    s.setConnectTimeout(timeout);
    s.open();
    q.open();
}

void ParamModel::posiziona(DataSet& q)
{
    q.locate({QStringLiteral("USERNAME"), QStringLiteral("PWD")}, {dm.CodIstat, dm.CodIstat}, true);
}

void ParamModel::Mostra()
{
    // Hosts come from both settings, but the port only from the accounting one. Later writes of
    // HostEx therefore carry the shared Porta.
    HostCorval = hostDi(dm.Host);
    HostPelmar = hostDi(dm.HostEx);
    Porta = portaDi(dm.Host);
    Utente = dm.CodIstat;
    emit campiCambiati();
    Test(Pagina::Corval);
    Test(Pagina::Pelmar);
    const QString serverCorval = server(HostCorval);
    const QString serverPelmar = server(HostPelmar);
    // The lists are read only while the accounting session is connected. Both pages share one try,
    // so a failure on the accounting page also skips the personnel page.
    if (dm.acCorval.connected()) {
        try {
            for (Pagina p : {Pagina::Corval, Pagina::Pelmar}) {
                Session& s = registro(p);
                const QString nuovo = p == Pagina::Corval ? serverCorval : serverPelmar;
                // A list already read from the same server stays as it is, only positioned.
                if (!(lista(p).isActive() && s.connected() && s.server() == nuovo)) {
                    s.setServer(nuovo);
                    apriLista(p, kAttesaRegistro);
                }
                posiziona(lista(p));
            }
        } catch (const VelbranoError&) {
            // As the lists are only a help to choose, a registry that cannot be read is ignored.
        }
    }
    // The registry sessions are pointed at the fields' servers whether or not the lists were read.
    dm.acVOXA.setServer(serverCorval);
    dm.acVOXAEx.setServer(serverPelmar);
    DataSet& t = dm.tParametri;
    // TipoImport defaults to 1 only when the table is open and the personnel session is connected.
    // An empty table gets a new row appended by impostaParametro, and the row is saved at once.
    if (t.isActive() && dm.acPel.connected() &&
        (t.isEmpty() || t.fieldByName(QStringLiteral("TipoImport")).isNull())) {
        impostaParametro(QStringLiteral("TipoImport"), 1);
        salvaParametri();
    }
}

// ---------------------------------------------------------------- browse and connect

bool ParamModel::CercaServer(Pagina p)
{
    QString& host = p == Pagina::Corval ? HostCorval : HostPelmar;
    const QString prima = host;
    // The network root, where the browser starts.
    QString percorso = QStringLiteral("\\\\");
    const QString titolo = p == Pagina::Corval ? QStringLiteral("Ricerca Server Corval")
                                               : QStringLiteral("Ricerca Server Pelmar");
    if (!dialogs().folderBrowse(titolo, percorso))
        return false;
    const QString scelto = hostDaPercorso(percorso);
    // A local folder or an unusable name leaves the host and the fields unchanged.
    if (scelto.isEmpty())
        return false;
    host = scelto;
    emit campiCambiati();
    // The registry session gets the new server before the list opens. Here it keeps its own
    // connect timeout, not the short wait that Mostra uses.
    registro(p).setServer(server(host));
    try {
        occupato(true);
        apriLista(p, registro(p).connectTimeout());
        occupato(false);
    } catch (const VelbranoError&) {
        // Busy is switched off on both paths. A failure also restores the previous host field and
        // announces it.
        occupato(false);
        dialogs().messageDlg(
            p == Pagina::Corval
                ? QStringLiteral("Si è verificato un problema durante la scelta del server Corval.")
                : QStringLiteral(
                      "Si è verificato un problema durante la scelta del server Pelmar."),
            MsgType::Error, DialogButton::OK);
        host = prima;
        emit campiCambiati();
        return false;
    }
    return true;
}

void ParamModel::apri(Session& s, const QString& user, const QString& srv)
{
    s.close();
    s.setUserName(user);
    s.setPassword(user);
    s.setServer(srv);
    try {
        // A failed open is caught and the session closed, so callers learn the outcome only from
        // Test().
        s.open();
    } catch (const VelbranoError&) {
        s.close();
    }
}

void ParamModel::occupato(bool on)
{
    // With attesa unset, switching busy on or off does nothing.
    if (attesa)
        attesa(on);
}

void ParamModel::Connetti(Pagina p)
{
    const QString& host = p == Pagina::Corval ? HostCorval : HostPelmar;
    // A blank host changes nothing: no busy indicator, no session change and no settings change.
    if (host.trimmed().isEmpty())
        return;
    occupato(true);
    if (p == Pagina::Corval) {
        apri(dm.acCorval, Utente, server(HostCorval));
        Test(Pagina::Corval);
        // The personnel session follows the accounting host (the personnel page keeps its own
        // host for the settings file).
        apri(dm.acPel, QStringLiteral("PELMAR"), server(HostCorval));
        Test(Pagina::Pelmar);
        // Host and HostEx follow the fields even when a session failed to open, since apri reports
        // no failure.
        dm.Host = server(HostCorval);
        dm.HostEx = server(HostPelmar);
    } else {
        apri(dm.acPel, QStringLiteral("PELMAR"), server(HostPelmar));
        Test(Pagina::Pelmar);
        dm.HostEx = server(HostPelmar);
    }
    occupato(false);
}

void ParamModel::ConnessioneScelta(Pagina p)
{
    // Only the accounting page takes a user from its list, from the list's current row. The
    // personnel page connects with Utente unchanged.
    if (p == Pagina::Corval && qConnessioni.isActive() && !qConnessioni.isEmpty()) {
        Utente = qConnessioni.fieldByName(QStringLiteral("USERNAME")).asString();
        emit campiCambiati();
    }
    Connetti(p);
}

// ---------------------------------------------------------------- local parameters

void ParamModel::impostaParametro(const QString& campo, const QVariant& valore)
{
    DataSet& t = dm.tParametri;
    // An empty table gets a new row and otherwise the current row is edited. A row already being
    // edited just takes the new value.
    if (!t.isEditing()) {
        if (t.isEmpty())
            t.append();
        else
            t.edit();
    }
    t.fieldByName(campo).setValue(valore);
}

void ParamModel::salvaParametri()
{
    DataSet& t = dm.tParametri;
    if (!t.isEditing())
        return;
    // The state is read before post(), because post() ends the insert.
    const bool nuova = t.state() == DataSet::State::Insert;
    t.post();
    if (nuova)
        t.refresh();
}

void ParamModel::ScegliFile()
{
    QString scelto;
    if (!dialogs().fileOpen(QStringLiteral("Apri"), QString(), QStringLiteral("/"), scelto))
        return;
    // The length is checked in characters, as the message reports it, before the table is touched.
    if (scelto.size() > kLunghezzaPath) {
        dialogs().messageDlg(QStringLiteral("Il percorso scelto è lungo %1 caratteri: il campo "
                                            "PathVendrel (File contenente i dati paghe) ne "
                                            "contiene al massimo %2. Spostare il file in una "
                                            "cartella con un percorso più breve.\n%3")
                                 .arg(scelto.size())
                                 .arg(kLunghezzaPath)
                                 .arg(scelto),
                             MsgType::Error, DialogButton::OK);
        return;
    }
    // With tParametri closed the chosen file is dropped without a message.
    if (!dm.tParametri.isActive())
        return;
    impostaParametro(QStringLiteral("PathVendrel"), scelto);
    salvaParametri();
}

// ---------------------------------------------------------------- close

void ParamModel::Chiudi()
{
    // The old values are kept so that a failing write restores the data module and rethrows to the
    // dialog. salvaParametri runs only after a successful write.
    const QString host = dm.Host, hostEx = dm.HostEx, codIstat = dm.CodIstat;
    dm.Host = server(HostCorval);
    dm.HostEx = server(HostPelmar);
    dm.CodIstat = Utente;
    try {
        dm.writeSettings();
    } catch (...) {
        dm.Host = host;
        dm.HostEx = hostEx;
        dm.CodIstat = codIstat;
        throw;
    }
    salvaParametri();
}
