/*
 * Holds the working year and the group and line data sets of the open year file, installs the
 * rules that run on their inserts, saves and deletes, and opens, confirms and checks year files.
 * The constructor builds qGruppi first and then makes qDettagli and qReport its details, so they
 * follow the current group's Id. ApriAnno closes the connection, points it at db<year>.mdb, offers
 * to create the file from the template, then checks, opens and upgrades it, settles an interrupted
 * run and opens the lists. confirmYear calls ApriAnno and then records Anno. annoAperto reads the
 * year back from the file name, and richiediAnnoConfermato compares that year with Anno.
 */
#include "main/MainModel.h"

#include "app/TdTabelle.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "localdb/AggiornaStruttura.h"
#include "localdb/YearFileCheck.h"
#include "main/GroupLinesQuery.h"
#include "orders/RecuperoElaborazioni.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{
// A bare file name without a directory, for example "2018" gives db2018.mdb.
QString yearFile(const QString& year)
{
    return QStringLiteral("db") + year + QStringLiteral(".mdb");
}
const char* kTemplate = "dbVelbrano.mdb";

QString creationQuestion(const QString& year)
{
    return QStringLiteral("Anno di elaborazione ") + year +
           QStringLiteral(" non ancora generato. Lo creo?");
}

// Copies the template over the year file; a failed copy is not reported (the opening that
// follows finds no file and says so).
void copyTemplate(const QString& target)
{
    // Any old file under the target name is removed first, because QFile::copy does not overwrite
    // an existing file.
    if (QFile::exists(target))
        QFile::remove(target);
    QFile::copy(QString::fromLatin1(kTemplate), target);
}
} // namespace

MainModel::MainModel(TdTabelle& dmodule, QObject* parent)
    : QObject(parent), dm(dmodule), qGruppi(QStringLiteral("qGruppi"), &dm.acAccess),
      qDettagli(QStringLiteral("qDettagli"), &dm.acAccess),
      qReport(QStringLiteral("qReport"), &dm.acAccess)
{
    // qGruppi is set up before qDettagli and qReport are made its details, so both read with the
    // current group's Id.
    setupGruppi();
    setupDettagli();
    GroupLinesQuery::setUp(qReport);
    qReport.setMaster(&qGruppi);
}

void MainModel::setupGruppi()
{
    qGruppi.setSql(
        {"SELECT",
         "  Id,",
         "  Nome,",
         "  Tipo,",
         "  Gruppi.Descrizione,",
         "  Data,",
         "  SUM(Dettagli.Importo) AS Totale,",
         "  PelCod,",
         "  PelDesc,",
         "  Multiplo",
         "FROM Gruppi ",
         "LEFT OUTER JOIN Dettagli ON Gruppi.Id = Dettagli.IdGruppo",
         "GROUP BY",
         "  Id,",
         "  Nome,",
         "  Tipo,",
         "  Gruppi.Descrizione,",
         "  Data,",
         "  PelCod,",
         "  PelDesc,",
         "  Multiplo",
         "ORDER BY Gruppi.Tipo COLLATE ITALIAN, Gruppi.Nome COLLATE ITALIAN, Gruppi.Id"});
    qGruppi.declareField(QStringLiteral("Totale"), FieldType::Currency);
    qGruppi.setUpdateTable(QStringLiteral("Gruppi"), {QStringLiteral("Id")});
    qGruppi.afterInsert = [this](DataSet& ds) { qGruppiAfterInsert(ds); };
    qGruppi.beforePost = [this](DataSet& ds) { qGruppiBeforePost(ds); };
    qGruppi.beforeDelete = [this](DataSet& ds) { qGruppiBeforeDelete(ds); };
    qGruppi.setDisplayFormat(QStringLiteral("Totale"), QStringLiteral("#,0.00"));
    // While a group is being edited the line navigator is disabled, and setupDettagli does the
    // reverse, so the editor never edits a group and a line at once.
    connect(&qGruppi, &DataSet::stateChanged, this,
            [this] { emit lineNavigatorEnabled(!qGruppi.isEditing()); });
}

void MainModel::setupDettagli()
{
    qDettagli.setSql(
        {"SELECT * FROM Dettagli", "WHERE IdGruppo = :Id",
         "ORDER BY Intervento COLLATE ITALIAN, Cap, Art, RagSoc COLLATE ITALIAN, Progr"});
    qDettagli.setUpdateTable(QStringLiteral("Dettagli"),
                             {QStringLiteral("IdGruppo"), QStringLiteral("Progr")});
    qDettagli.setMaster(&qGruppi);
    qDettagli.beforePost = [this](DataSet& ds) { qDettagliBeforePost(ds); };
    qDettagli.setDisplayFormat(QStringLiteral("Importo"), QStringLiteral("#,0.00"));
    // Click goes back to 0 whenever the lines are opened, saved or cancelled; qDettagliBeforePost
    // refuses a save while it is 1.
    qDettagli.afterOpen = [this](DataSet&) { Click = 0; };
    qDettagli.afterPost = [this](DataSet&) { Click = 0; };
    qDettagli.afterCancel = [this](DataSet&) { Click = 0; };
    qDettagli.afterScroll = [this](DataSet& ds) {
        // recNo is the line's position in the group's list as currently ordered, not its Progr.
        emit lineCaptionChanged(QStringLiteral("Dettaglio n. ") + QString::number(ds.recNo()));
    };
    connect(&qDettagli, &DataSet::stateChanged, this,
            [this] { emit groupNavigatorEnabled(!qDettagli.isEditing()); });
}

void MainModel::setTitle(const QString& t)
{
    m_title = t;
    emit titleChanged(t);
}

// ---------------------------------------------------------------- year

void MainModel::LeggiVersione()
{
    // The version of the build: major.minor.release.
    const QStringList parts = QStringLiteral(VELBRANO_VERSION).split(u'.');
    if (parts.size() >= 3)
        Versione = parts.mid(0, 3).join(u'.');
}

void MainModel::ApriAnno(const QString& year)
{
    LeggiVersione();
    // The connection is closed before its source changes, so the previous year's file is let go
    // before the new one is opened.
    dm.acAccess.close();
    const QString file = yearFile(year);
    dm.acAccess.setDataSource(file);
    // A link to nothing is not a missing year: it is told, never replaced by a new file.
    if (!YearFileCheck::present(file)) {
        // The question is asked only when the file is absent; a No leaves no file, and exists
        // below is false.
        if (dialogs().messageDlg(creationQuestion(year), MsgType::Confirmation,
                                 DialogButton::Yes | DialogButton::No) == DialogResult::Yes)
            copyTemplate(file);
    }
    // Checked again because the copy may have been declined or may have failed.
    const bool exists = YearFileCheck::present(file);
    try {
        // Without a file the lists are still opened on the closed connection; if they fail, the
        // catch below shows a message instead of raising.
        if (exists) {
            // A damaged, foreign, locked or read-only file is told naming it, before anything
            // could write into it.
            YearFileCheck::beforeOpen(file);
            dm.acAccess.open();
            YearFileCheck::afterOpen(dm.acAccess);
            // The structure is upgraded only after both checks have passed on the file.
            AggiornaStruttura(dm.acAccess, dm.qAggiorna).run();
            // A run cut short between its two commits is settled before the lists are read. A
            // journal that cannot be read is reported without keeping the year closed: "Elabora"
            // tries again and refuses to run until it can.
            try {
                RecuperoElaborazioni::risolviEAvvisa(dm.acAccess, dm.acCorval);
            } catch (const std::exception& e) {
                dialogs().messageDlg(errorReport(e), MsgType::Error, DialogButton::OK);
            }
        }
        qGruppi.open();
        qDettagli.open();
        dm.tDettagli.open();
        dm.tParametri.open();
        dm.tVENDREL.open();
    } catch (const std::exception&) {
        // Only an existing file's failure goes to the caller; a missing year ends in the message
        // below and the title is still set.
        if (exists) {
            // The file's problem leaves the year closed, with the commands that need it.
            dm.acAccess.close();
            throw;
        }
        dialogs().messageDlg(QStringLiteral("Non è stato possibile aprire l'anno ") + year +
                                 QStringLiteral("."),
                             MsgType::Error, DialogButton::OK);
    }
    // Reached after success or after the missing-year message; an existing file's failure has
    // already left by the rethrow and leaves the old title.
    setTitle(QStringLiteral("[Velbrano v") + Versione + QStringLiteral("] ") + dm.TipEnte +
             QStringLiteral(" ") + dm.NomEnte + QStringLiteral(" - Anno di elaborazione: ") + year +
             QStringLiteral("."));
}

QString MainModel::titoloParametri(const QString& shownYear) const
{
    // The same text as ApriAnno's title, with the year shown in the field in place of the opened
    // one.
    return QStringLiteral("[Velbrano v") + Versione + QStringLiteral("] ") + dm.TipEnte +
           QStringLiteral(" ") + dm.NomEnte + QStringLiteral(" - Anno di elaborazione: ") +
           shownYear;
}

QString MainModel::annoAperto() const
{
    if (!dm.acAccess.isOpen())
        return QString();
    // Anchored and case-insensitive on the bare file name, so C:/x/DB2018.MDB gives 2018, while
    // db18.mdb or dbVelbrano.mdb give empty text.
    static const QRegularExpression nome(QStringLiteral("^db(\\d{4})\\.mdb$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = nome.match(QFileInfo(dm.acAccess.dataSource()).fileName());
    return m.hasMatch() ? m.captured(1) : QString();
}

void MainModel::richiediAnnoConfermato() const
{
    const QString aperto = annoAperto();
    // No open file, or the open file is the confirmed year: there is nothing to refuse.
    if (aperto.isEmpty() || aperto == Anno)
        return;
    dialogs().messageDlg(QStringLiteral("È aperto il file ") + yearFile(aperto) +
                             QStringLiteral(" dell'anno ") + aperto +
                             QStringLiteral(", ma l'anno confermato è il ") + Anno +
                             QStringLiteral(".\rConfermare l'anno ") + aperto +
                             QStringLiteral(" con \"Conferma...\" prima di continuare."),
                         MsgType::Warning, DialogButton::OK);
    // Raised after the warning so the command stops without writing; the message has already been
    // shown.
    throw EAbort();
}

QString MainModel::confirmYear(const QString& shownYear)
{
    QString shown = shownYear;
    const QString file = yearFile(shownYear);
    // An existing file is opened directly, without any question.
    if (YearFileCheck::present(file)) {
        ApriAnno(shownYear);
    } else if (dialogs().messageDlg(creationQuestion(shownYear), MsgType::Confirmation,
                                    DialogButton::Yes | DialogButton::No) == DialogResult::Yes) {
        // After the copy, ApriAnno finds the file present and does not ask again.
        copyTemplate(file);
        ApriAnno(shownYear);
    } else {
        // Declined: the year confirmed before stays, with its file and title.
        shown = Anno;
    }
    // An empty shown, which happens when the user declines while Anno is empty, leaves Anno as it
    // was; if ApriAnno raises, Anno is not updated at all.
    if (!shown.isEmpty())
        Anno = shown;
    return Anno;
}

MainModel::Commands MainModel::AbilitaComandi() const
{
    Commands c;
    const bool connected = dm.CorvalConnesso;
    const bool local = dm.acAccess.isOpen();
    c.gestione = connected && local;
    // Stampa and Elabora also need at least one group listed; Duplica needs only the connection
    // and an open file.
    c.stampa = c.gestione && local && qGruppi.isActive() && qGruppi.recordCount() >= 1;
    c.elabora = c.stampa;
    c.conferma = connected;
    c.duplica = c.gestione;
    bool vendrel = false;
    // Import from the payroll file is shown only for TipoImport 2 with a non-empty PathVendrel; a
    // connected personnel source shows Importa on its own.
    if (dm.tParametri.isActive() && dm.tParametri.recordCount() > 0) {
        auto& t = const_cast<DataSet&>(dm.tParametri);
        vendrel = t.fieldByName(QStringLiteral("TipoImport")).asInteger() == 2 &&
                  !t.fieldByName(QStringLiteral("PathVendrel")).asString().isEmpty();
    }
    c.importaVisible = dm.acPel.connected() || vendrel;
    c.anno = connected;
    return c;
}

int MainModel::tipoImport() const
{
    if (!dm.acAccess.isOpen())
        return 0;
    // Read straight from the table rather than from tParametri; an empty table gives a null value,
    // which toInt turns into 0.
    return dm.acAccess.scalar(QStringLiteral("SELECT TipoImport FROM Parametri")).toInt();
}

void MainModel::rileggiGruppi()
{
    // The current Id is kept so the cursor can return to the same group after the requery; with
    // the list closed it is null and no locate follows.
    const QVariant id =
        qGruppi.isActive() ? qGruppi.fieldByName(QStringLiteral("Id")).value() : QVariant();
    // Bound controls stay frozen until held leaves scope at the end of the method.
    ControlsDisabled held(qGruppi);
    qGruppi.requery();
    if (!id.isNull())
        qGruppi.locate(QStringLiteral("Id"), id);
}

// ---------------------------------------------------------------- rules on groups and lines

void MainModel::qGruppiAfterInsert(DataSet& ds)
{
    // Every group created through qGruppi starts with Tipo U; the list sorts by Tipo first.
    ds.fieldByName(QStringLiteral("Tipo")).setValue(QStringLiteral("U"));
}

void MainModel::qGruppiBeforePost(DataSet& ds)
{
    // Only a new group gets an Id; an edited group keeps its own.
    if (ds.state() != DataSet::State::Insert)
        return;
    const QVariant max = dm.acAccess.scalar(QStringLiteral("SELECT MAX(Id) FROM Gruppi"));
    // The new Id is one past the highest: an empty table gives 1, and a highest Id of 41 gives 42.
    ds.fieldByName(QStringLiteral("Id")).setValue(max.isNull() ? 1 : max.toLongLong() + 1);
}

void MainModel::qGruppiBeforeDelete(DataSet& ds)
{
    // The group's lines are deleted in their own transaction, committed inside this hook.
    const QString id = QString::number(ds.fieldByName(QStringLiteral("Id")).asInteger());
    try {
        TransactionGuard tx(dm.acAccess);
        dm.acAccess.execute(QStringLiteral("DELETE FROM Dettagli") + QStringLiteral("\n") +
                            QStringLiteral("WHERE IdGruppo = ") + id);
        tx.commit();
    } catch (const std::exception& e) {
        dialogs().showMessage(errorReport(e));
        // The group stays, so that no line is left without its group.
        throw EAbort();
    }
}

void MainModel::qDettagliBeforePost(DataSet& ds)
{
    // While Click is 1 any save of a line is refused with a message, and EAbort stops the post.
    if (Click == 1) {
        dialogs().messageDlg(QStringLiteral("Devi prima registrare o annullare le modifiche."),
                             MsgType::Error, DialogButton::OK);
        throw EAbort();
    }
    if (ds.state() == DataSet::State::Insert) {
        // A new line takes the current group's Id and the next Progr within that group: no lines
        // gives 1, and a highest Progr of 7 gives 8.
        const QString id = QString::number(qGruppi.fieldByName(QStringLiteral("Id")).asInteger());
        const QVariant max =
            dm.acAccess.scalar(QStringLiteral("SELECT MAX(Progr) FROM Dettagli") +
                               QStringLiteral("\n") + QStringLiteral("WHERE IdGruppo = ") + id);
        ds.fieldByName(QStringLiteral("IdGruppo")).setValue(id.toLongLong());
        ds.fieldByName(QStringLiteral("Progr")).setValue(max.isNull() ? 1 : max.toLongLong() + 1);
    }
    Field& annoImp = ds.fieldByName(QStringLiteral("AnnoImp"));
    // A line with no commitment year gets the working year Anno.
    if (annoImp.isNull())
        annoImp.setValue(Anno);
    // Every field except Art whose value reads as the text "0" is cleared to null; for example Cap
    // "0" becomes null while Art "0" stays.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field& f = ds.field(i);
        if (f.name().compare(QStringLiteral("Art"), Qt::CaseInsensitive) != 0 && !f.isNull() &&
            f.asString() == QStringLiteral("0"))
            f.clear();
    }
}
