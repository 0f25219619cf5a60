/*
 * Builds the main window and the spin arrows of its year field, and turns its clicks into calls on
 * MainModel or on hooks set from outside. buildLayout places the command band, the year box and
 * the two grids, which show qGruppi and qDettagli through their DataSources, and connects each
 * button through Application::guarded. On the first show, FormShow sets the year to today's, opens
 * it, enables the commands and fits the group columns; after that, the splitter and list re-reads
 * keep Nome's width adjusted through GruppoNomeWidth. The year field turns red whenever it shows a
 * year other than the confirmed Anno.
 */
#include "main/gui/TfMain.h"

#include "app/TdTabelle.h"
#include "db/Clock.h"
#include "db/DataSource.h"
#include "db/Dialogs.h"
#include "orders/GiornaleElaborazioni.h"
#include "report/GroupSummary.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// ---------------------------------------------------------------- spin arrows

UpDown::UpDown(QLineEdit* associate, int min, int max, QWidget* parent)
    : QWidget(parent), m_associate(associate), m_min(min), m_max(max), m_position(min)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    // Both arrows repeat while held, and each step goes through setPosition with its range clamp.
    for (QToolButton* b : {m_up, m_down}) {
        b->setFixedSize(17, 11);
        b->setAutoRepeat(true);
        lay->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { setPosition(m_position + 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { setPosition(m_position - 1); });
}

void UpDown::setPosition(int p)
{
    // Clamped to the range, so with 2005..2100 an up step at 2100 stays at 2100.
    p = qBound(m_min, p, m_max);
    // changed fires when the position moves or the field's text differs, so setting the same year
    // still repaints a field whose text no longer matched.
    const bool changedNow = p != m_position || m_associate->text() != QString::number(p);
    m_position = p;
    // No thousands separator: the year reads 2017, not 2.017.
    m_associate->setText(QString::number(p));
    if (changedNow)
        emit changed(p);
}

// ---------------------------------------------------------------- main window

TfMain::TfMain(MainModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    // Each grid sees its data set only through these DataSources, which the window owns.
    m_dsGruppi = new DataSource(QStringLiteral("dsGruppi"), &m_model.qGruppi, this);
    m_dsDettagli = new DataSource(QStringLiteral("dsDettagli"), &m_model.qDettagli, this);
    buildLayout();
    connect(&m_model, &MainModel::titleChanged, this, &TfMain::setTitle);
}

void TfMain::setTitle(const QString& t)
{
    setWindowTitle(t);
    repaint();
}

void TfMain::buildLayout()
{
    resize(965, 649);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    auto* top = new QWidget(this);
    top->setFixedHeight(97);
    auto* band = new QHBoxLayout(top);
    band->setContentsMargins(4, 4, 4, 4);

    BitBtn1 = new QPushButton(QStringLiteral("Parametri"), top);
    band->addWidget(BitBtn1);

    GroupBoxAnno = new QGroupBox(QStringLiteral("Anno di elaborazione"), top);
    auto* anno = new QHBoxLayout(GroupBoxAnno);
    // The field is read-only, so the year changes only through the arrows or through code, always
    // within the arrows' range.
    Edit1 = new QLineEdit(QStringLiteral("2005"), GroupBoxAnno);
    Edit1->setReadOnly(true);
    Edit1->setMaxLength(4);
    Edit1->setFixedWidth(48);
    Edit1->setAutoFillBackground(true);
    UpDown1 = new UpDown(Edit1, 2005, 2100, GroupBoxAnno);
    Button1 = new QPushButton(QStringLiteral("Conferma..."), GroupBoxAnno);
    BitBtn6 = new QPushButton(QStringLiteral("Duplica"), GroupBoxAnno);
    BitBtn6->setToolTip(QStringLiteral("Duplica i dati dell'anno corrente in quello successivo"));
    anno->addWidget(Edit1);
    anno->addWidget(UpDown1);
    anno->addWidget(Button1);
    anno->addWidget(BitBtn6);
    band->addWidget(GroupBoxAnno);

    BitBtn2 = new QPushButton(QStringLiteral("Gestione"), top);
    BitBtn4 = new QPushButton(QStringLiteral("Stampa"), top);
    BitBtn4->setToolTip(QStringLiteral("Stampa riepilogativa del gruppo selezionato"));
    BitBtn5 = new QPushButton(QStringLiteral("Elabora"), top);
    BitBtn5->setToolTip(
        QStringLiteral("Genera automaticamente mandati/reversali del gruppo selezionato"));
    BitBtn7 = new QPushButton(QStringLiteral("Importa"), top);
    BitBtn7->setToolTip(QStringLiteral("Aggiorna i gruppi importando dal software di paghe"));
    BitBtn8 = new QPushButton(QStringLiteral("Tools"), top);
    BitBtn3 = new QPushButton(QStringLiteral("Esci"), top);
    for (QPushButton* b : {BitBtn2, BitBtn4, BitBtn5, BitBtn7, BitBtn8})
        band->addWidget(b);
    band->addStretch(1);
    band->addWidget(BitBtn3);
    root->addWidget(top);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    auto* boxGruppi = new QGroupBox(QStringLiteral("Gruppi"), Splitter1);
    auto* lg = new QVBoxLayout(boxGruppi);
    DBGrid1 = new DBGrid(boxGruppi);
    DBGrid1->setDataSource(m_dsGruppi);
    DBGrid1->setToolTip(
        QStringLiteral("Clicca con il tasto destro del mouse per duplicare il gruppo selezionato"));
    DBGrid1->addColumn(QStringLiteral("Nome"), QString(), 246);
    DBGrid1->addColumn(QStringLiteral("Tipo"), QString(), 27, Qt::AlignCenter);
    DBGrid1->addColumn(QStringLiteral("Data"), QString(), 68);
    const int totale = DBGrid1->addColumn(QStringLiteral("Totale"));
    DBGridColumn c = DBGrid1->column(totale);
    c.titleAlignment = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1->setColumn(totale, c);
    lg->addWidget(DBGrid1);
    boxGruppi->setMinimumWidth(120);

    auto* boxDettagli = new QGroupBox(QStringLiteral("Dettagli"), Splitter1);
    auto* ld = new QVBoxLayout(boxDettagli);
    DBGrid2 = new DBGrid(boxDettagli);
    DBGrid2->setDataSource(m_dsDettagli);
    DBGrid2->addColumn(QStringLiteral("Importo"), QString(), 60);
    DBGrid2->addColumn(QStringLiteral("RagSoc"), QStringLiteral("Ragione sociale"), 231);
    DBGrid2->addColumn(QStringLiteral("Descrizione"), QString(), 300);
    ld->addWidget(DBGrid2);
    Splitter1->addWidget(boxGruppi);
    Splitter1->addWidget(boxDettagli);
    // A first split; fitGroupGrid corrects it to the group grid's design width once the window is
    // shown.
    Splitter1->setSizes({451 + 16, 965 - 451 - 16});
    root->addWidget(Splitter1, 1);

    PopupMenu1 = new QMenu(this);
    QAction* duplica = PopupMenu1->addAction(QStringLiteral("Duplica Gruppo"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the clicked point, translated to screen coordinates.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->mapToGlobal(p)); });
    connect(duplica, &QAction::triggered, this, [this] {
        Application::guarded([this] {
            if (duplicaGruppo)
                duplicaGruppo();
        });
    });
    // The journal of runs (every run with its outcome), written as CSV and text for the office.
    QAction* giornale = PopupMenu1->addAction(QStringLiteral("Esporta giornale elaborazioni..."));
    connect(giornale, &QAction::triggered, this,
            [] { Application::guarded([] { GiornaleElaborazioni::esportaConDialogo(); }); });

    // Each button runs its handler inside Application::guarded.
    auto on = [this](QPushButton* b, void (TfMain::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { Application::guarded([&] { (this->*handler)(); }); });
    };
    on(Button1, &TfMain::Button1Click);
    on(BitBtn1, &TfMain::BitBtn1Click);
    on(BitBtn2, &TfMain::BitBtn2Click);
    on(BitBtn3, &TfMain::BitBtn3Click);
    on(BitBtn4, &TfMain::BitBtn4Click);
    on(BitBtn5, &TfMain::BitBtn5Click);
    on(BitBtn6, &TfMain::BitBtn6Click);
    on(BitBtn7, &TfMain::BitBtn7Click);
    on(BitBtn8, &TfMain::BitBtn8Click);
    connect(UpDown1, &UpDown::changed, this, [this] { Edit1Change(); });
    // A re-read may list a longer total: its column widens, Nome gives up the room.
    connect(m_dsGruppi, &DataSource::layoutChanged, this, [this] {
        if (m_columnsFitted)
            fitGroupColumns(false);
    });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
}

void TfMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // FormShow runs only on the first show; later shows do nothing here.
    if (!m_shown) {
        m_shown = true;
        Application::guarded([this] { FormShow(); });
    }
}

void TfMain::FormShow()
{
    // Today's year becomes both Anno and the field's year before the colour check, so the field
    // starts without red when the two match.
    const QString year = QString::number(Clock::today().year());
    m_model.Anno = year;
    UpDown1->setPosition(year.toInt());
    Edit1Change();
    if (testParametri)
        testParametri();
    // The grid is sized before the columns are fitted, so fitGroupColumns(true) divides its final
    // width.
    fitGroupGrid();
    // The year opened is the field's text, which is today's year after the clamp to 2005..2100.
    m_model.ApriAnno(Edit1->text());
    AbilitaComandi();
    fitGroupColumns(true);
    // GruppoNomeWidth is the part of the splitter's left side not taken by Nome: a left side of
    // 467 with Nome at 300 gives 167. Splitter1Moved keeps that difference.
    GruppoNomeWidth = Splitter1->sizes().value(0) - DBGrid1->column(0).width;
    // From here on, a re-read of the groups may refit the columns.
    m_columnsFitted = true;
}

// The group grid is 451 pixels wide at the window's design size, whatever room the frame of
// its box takes.
void TfMain::fitGroupGrid()
{
    // For example, with the grid 431 pixels wide, delta is 20 and 20 pixels move from the right
    // part to the left; nothing moves if the right part would go negative.
    const int delta = 451 - DBGrid1->width();
    QList<int> sizes = Splitter1->sizes();
    if (delta == 0 || sizes.size() != 2 || sizes[1] - delta < 0)
        return;
    sizes[0] += delta;
    sizes[1] -= delta;
    Splitter1->setSizes(sizes);
    // The box's layout is activated at once so the grid has its new width before the columns are
    // fitted.
    if (QLayout* l = DBGrid1->parentWidget()->layout())
        l->activate();
}

// Tipo, Data and Totale are never narrower than their design widths (27, 68 pixels, and the
// grid's default for Totale) nor than their title and texts need in the font in use: a whole
// date and a total up to hundreds of millions, or the longest total listed. With `wholeGrid`
// Nome takes what is left of the grid, the vertical scroll bar's room kept aside, so the four
// columns fit with no horizontal scroll bar; afterwards Nome only gives up the room another
// column gains. GruppoNomeWidth follows, so the splitter keeps the other columns' room.
void TfMain::fitGroupColumns(bool wholeGrid)
{
    // The style's focus-frame margin plus one pixel, counted on both sides of the cell.
    const int margins =
        2 * (DBGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBGrid1) + 1);
    const QFontMetrics fm(DBGrid1->font());
    const int least[4] = {0, 27,
                          qMax(68, fm.horizontalAdvance(QStringLiteral("00/00/0000")) + margins),
                          qMax(DBGrid1->horizontalHeader()->defaultSectionSize(),
                               fm.horizontalAdvance(QStringLiteral("999.999.999,99")) + margins)};
    int others = 0;
    int gained = 0;
    // Columns 1 to 3 only ever widen, each to the largest of its current width, its floor and what
    // its contents need.
    for (int c = 1; c < 4; ++c) {
        DBGridColumn col = DBGrid1->column(c);
        const int w = std::max({col.width, least[c], DBGrid1->fittingWidth(c)});
        if (w != col.width) {
            gained += w - col.width;
            col.width = w;
            DBGrid1->setColumn(c, col);
        }
        others += w;
    }
    // After the first fit, Nome changes only when some other column widened.
    if (!wholeGrid && gained == 0)
        return;
    DBGridColumn nome = DBGrid1->column(0);
    const int room =
        DBGrid1->contentsRect().width() - DBGrid1->verticalScrollBar()->sizeHint().width();
    // Nome never goes below 40. On the whole-grid fit, room 430 with others 200 gives 230; later,
    // if Totale gains 15, Nome goes from 230 to 215.
    nome.width = qMax(40, wholeGrid ? room - others : nome.width - gained);
    DBGrid1->setColumn(0, nome);
    if (!wholeGrid)
        GruppoNomeWidth = Splitter1->sizes().value(0) - nome.width;
}

void TfMain::Edit1Change()
{
    QPalette p = Edit1->palette();
    // Red whenever the field's text differs from the confirmed Anno, for example after the arrows
    // move or after a roll-over.
    p.setColor(QPalette::Base, Edit1->text() != m_model.Anno
                                   ? QColor(Qt::red)
                                   : QApplication::palette().color(QPalette::Base));
    Edit1->setPalette(p);
}

void TfMain::Splitter1Moved()
{
    DBGridColumn c = DBGrid1->column(0);
    // Nome takes the splitter's left part minus GruppoNomeWidth, never less than 10: a left part
    // of 500 with 167 gives 333.
    c.width = qMax(10, Splitter1->sizes().value(0) - GruppoNomeWidth);
    DBGrid1->setColumn(0, c);
}

void TfMain::Button1Click()
{
    // The model decides which year stands; the field then shows what it returns, which is the
    // previous Anno if creation was declined.
    const QString shown = m_model.confirmYear(Edit1->text());
    AbilitaComandi();
    UpDown1->setPosition(shown.toInt());
    Edit1Change();
}

void TfMain::AbilitaComandi()
{
    const MainModel::Commands c = m_model.AbilitaComandi();
    BitBtn2->setEnabled(c.gestione);
    BitBtn4->setEnabled(c.stampa);
    BitBtn5->setEnabled(c.elabora);
    Button1->setEnabled(c.conferma);
    BitBtn6->setEnabled(c.duplica);
    BitBtn7->setVisible(c.importaVisible);
    Edit1->setEnabled(c.anno);
    UpDown1->setEnabled(c.anno);
    GroupBoxAnno->setEnabled(c.anno);
}

void TfMain::BitBtn1Click()
{
    if (showParametri)
        showParametri();
    TdTabelle& dm = m_model.dm;
    // After the parameters window the connection is reopened with the saved Host, and the entity
    // is read again under the wait cursor.
    dm.ApriCorval(dm.Host);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dm.Ente();
    AbilitaComandi();
    // The title uses the field's year, which may not be the confirmed one.
    setTitle(m_model.titoloParametri(Edit1->text()));
    QApplication::restoreOverrideCursor();
}

void TfMain::BitBtn2Click()
{
    if (!showGestione)
        return;
    // The group list is re-read after the editor closes, keeping the same current group.
    showGestione();
    m_model.rileggiGruppi();
}

void TfMain::BitBtn3Click()
{
    close();
}

void TfMain::BitBtn4Click()
{
    if (stampa) {
        stampa();
        return;
    }
    // The report query is reopened for the current group and closed again on every path, including
    // when the report raises.
    DataSet& q = m_model.qReport;
    q.close();
    q.open();
    try {
        showGroupSummary(this, q);
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
}

void TfMain::BitBtn5Click()
{
    // Refused with a warning while the open file's year is not Anno.
    m_model.richiediAnnoConfermato();
    if (elabora)
        elabora();
}

void TfMain::BitBtn6Click()
{
    if (duplicaAnno)
        duplicaAnno();
}

void TfMain::BitBtn7Click()
{
    // TipoImport 1 chooses the personnel import; any other value, 0 included, chooses the payroll
    // file import.
    const std::function<void()>& showImporta = m_model.tipoImport() == 1 ? showPelmar : showVendrel;
    if (!showImporta)
        return;
    // The year check follows the hook test, so with no import window set the command ends without
    // a warning.
    m_model.richiediAnnoConfermato();
    {
        // The controls stay frozen while the import runs and the groups are re-read, and are
        // released at the block's end, before the lines are refreshed.
        ControlsDisabled held(m_model.qGruppi);
        showImporta();
        m_model.rileggiGruppi();
    }
    if (m_model.qDettagli.isActive())
        m_model.qDettagli.refresh();
}

void TfMain::BitBtn8Click()
{
    QString code;
    // Cancelling the prompt ends the command.
    if (!dialogs().inputQuery(QStringLiteral("Manutenzione"), QStringLiteral("Password:"), code,
                              true))
        return;
    // Tools opens only when the typed code matches and a Tools window is set.
    if (code == QStringLiteral("tulipano") && showTools)
        showTools();
}
