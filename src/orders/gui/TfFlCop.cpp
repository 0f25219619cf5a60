/*
 * Builds the chapter chooser and connects the command to its dialogs. The dialog shows a bold
 * label bound to RagSoc of the totals data set and a five-column grid over the chapter rows.
 * scegli binds both data sources to the caller's data sets, centres the dialog, runs it modally
 * and unbinds them afterwards. collegaElaboraGui creates one chooser and one problems dialog, both
 * owned by `parent`. It gives the command closures that reuse those two dialogs on every call,
 * plus a hook that sets or clears the wait cursor.
 */
#include "orders/gui/TfFlCop.h"

#include "db/DataSource.h"
#include "orders/Elabora.h"
#include "orders/gui/TfProblemiPagamento.h"
#include "ui/DBGrid.h"
#include "ui/DBText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

// Both data sources start with no data set and belong to the dialog. CustomizeWindowHint with only
// the title, system menu and close hints leaves out the minimize and maximize buttons.
TfFlCop::TfFlCop(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_dsTotali(new DataSource(QStringLiteral("dsTotali"), nullptr, this)),
      m_dsFlCop(new DataSource(QStringLiteral("dsFlCop"), nullptr, this))
{
    setObjectName(QStringLiteral("fFlCop"));
    setWindowTitle(QStringLiteral("[fFlCop] Scegli il capitolo"));
    setModal(true);

    DBText1 = new DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    QFont bold = DBText1->font();
    bold.setBold(true);
    DBText1->setFont(bold);
    DBText1->setDataSource(m_dsTotali);
    DBText1->setDataField(QStringLiteral("RagSoc"));

    DBGrid3 = new DBGrid(this);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setToolTip(QStringLiteral("Fare doppio click sul capitolo scelto"));
    const auto centro = Qt::AlignHCenter;
    DBGridColumn cap{QStringLiteral("CAP"), QStringLiteral("CAP"), 60, centro};
    DBGridColumn art{QStringLiteral("ART"), QStringLiteral("ART"), 60, centro};
    DBGridColumn ueb{QStringLiteral("UEB"), QStringLiteral("UEB"), 60, centro};
    DBGridColumn fondo{QStringLiteral("FLCOPFPLUR"), QStringLiteral("Coperto da fondo"), 92,
                       centro};
    DBGridColumn stanziato{QStringLiteral("STANZINI"), QStringLiteral("Stanziato"), 82,
                           Qt::AlignRight};
    stanziato.titleAlignment = Qt::AlignRight;
    stanziato.displayFormat = QStringLiteral(",#.00");
    DBGrid3->setColumns({cap, art, ueb, fondo, stanziato});
    DBGrid3->setDataSource(m_dsFlCop);
    // A double click is the only path to Accepted. Any other close ends exec with Rejected, so
    // scegli returns false.
    connect(DBGrid3, &DBGrid::dblClick, this, &TfFlCop::DBGrid3DblClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBText1);
    layout->addWidget(DBGrid3);
    resize(420, 240);
}

void TfFlCop::DBGrid3DblClick()
{
    done(QDialog::Accepted);
}

bool TfFlCop::scegli(DataSet& qFlCop, DataSet& qTotali)
{
    m_dsTotali->setDataSet(&qTotali);
    m_dsFlCop->setDataSet(&qFlCop);
    // primaryScreen can return null when there is no screen. In that case the dialog opens
    // wherever Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    const bool ok = exec() == QDialog::Accepted;
    // Unbinding after exec means the dialog keeps no pointer to the caller's data sets once scegli
    // returns, on OK or on cancel.
    m_dsTotali->setDataSet(nullptr);
    m_dsFlCop->setDataSet(nullptr);
    return ok;
}

void collegaElaboraGui(Elabora& elabora, QWidget* parent)
{
    // The dialog is created once and lives as long as `parent`. The closure holds a raw pointer to
    // it, so the hook may only be called while `parent` exists.
    auto* dialog = new TfFlCop(parent);
    elabora.scegliCapitolo = [dialog](DataSet& qFlCop, DataSet& qTotali) {
        return dialog->scegli(qFlCop, qTotali);
    };
    auto* problemi = new TfProblemiPagamento(parent);
    elabora.problemiPagamento = [problemi](const QList<ProblemaPagamento>& elenco) {
        return problemi->chiedi(elenco);
    };
    // The override cursor is a stack in Qt: each attesa(true) needs one attesa(false), otherwise
    // the wait cursor stays on screen.
    elabora.attesa = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}
