/*
 * Group editor dialog over the main window's qGruppi and qDettagli: a header bound to the groups
 * data source and two tabbed grid pages bound to the lines data source. A line Save passes
 * DBNavigator2BeforeAction, which runs ValidaDettaglio and lets its EAbort stop the save; the
 * navigators' clicks then enable the editing controls and rerun AggiornaCampi, which shows the
 * rows for the group's type and payroll category. The lookup panels call the functions in
 * ricerche, filled by collegaRicerche from Lookups, and store the chosen codes through setTesto.
 * Each show reruns FormShow for the year's column, the link rows and the server lists.
 */
#include "editor/gui/TfGestione.h"

#include "app/TdTabelle.h"
#include "db/DataSource.h"
#include "db/Dialogs.h"
#include "db/Errors.h"
#include "editor/DescrizioneCapitolo.h"
#include "editor/DuplicaDettaglio.h"
#include "editor/Lookups.h"
#include "editor/RegoleCampi.h"
#include "editor/ValidaDettaglio.h"
#include "main/MainModel.h"
#include "ui/Application.h"
#include "ui/DBCheckBox.h"
#include "ui/DBComboBox.h"
#include "ui/DBCtrlGrid.h"
#include "ui/DBNavigator.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"
#include "ui/PanelButton.h"
#include "ui/TDBEditRev.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolTip>

namespace
{
// One hint per navigator button, shared by the group and the line navigator.
const QStringList kHints{"Inizio archivio", "Indietro", "Avanti",   "Fine archivio",    "Inserisce",
                         "Elimina",         "Modifica", "Registra", "Annulla modifiche"};

// With w 0 the label takes its text's size; with w set it keeps that width and the text's height,
// so the row labels at the left end at the same column.
QLabel* etichetta(QWidget* parent, const QString& text, int x, int y, int w = 0)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    if (w > 0)
        l->resize(w, l->sizeHint().height());
    else
        l->adjustSize();
    return l;
}

// An empty hint leaves tooltip and description untouched, so naming a widget never clears a hint
// set on it elsewhere.
void descrivi(QWidget* w, const QString& name, const QString& hint = QString())
{
    w->setAccessibleName(name);
    if (!hint.isEmpty()) {
        w->setToolTip(hint);
        w->setAccessibleDescription(hint);
    }
}

bool tastoCancella(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Delete || e.key() == Qt::Key_Backspace;
}
} // namespace

TfGestione::TfGestione(MainModel& model, DataSource* dsGruppi, DataSource* dsDettagli,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_model(model), m_dsGruppi(dsGruppi), m_dsDettagli(dsDettagli)
{
    setObjectName(QStringLiteral("fGestione"));
    setWindowTitle(QStringLiteral("[frGestione]"));
    setModal(true);
    // The fixed size fits the hand-placed geometries of all the children below, none of which sits
    // in a layout.
    setFixedSize(945, 741);

    auto* top = new QWidget(this);
    top->setGeometry(0, 0, 945, 128);
    buildHeader(top);

    Label11 = new QLabel(QStringLiteral("Dettagli"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setGeometry(8, 134, 180, 20);
    QFont bold = Label11->font();
    bold.setBold(true);
    Label11->setFont(bold);
    QPalette maroon = Label11->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label11->setPalette(maroon);
    descrivi(Label11, QStringLiteral("Dettagli"));

    DBNavigator2 = new DBNavigator(this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setHints(kHints);
    DBNavigator2->setFlat(true);
    DBNavigator2->setDataSource(m_dsDettagli);
    DBNavigator2->setGeometry(200, 130, 240, 25);
    descrivi(DBNavigator2, QStringLiteral("Navigatore dei dettagli"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(2, 158, 941, 581);
    descrivi(PageControl1, QStringLiteral("Pagine del dettaglio"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Dati principali"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Altri dati"));

    DBCtrlGrid1 = new DBCtrlGrid(TabSheet1);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid2 = new DBCtrlGrid(TabSheet2);
    DBCtrlGrid2->setObjectName(QStringLiteral("DBCtrlGrid2"));
    // Both grids show two line panels at a time and share the line data source, so the two pages
    // always show the same current line.
    for (DBCtrlGrid* g : {DBCtrlGrid1, DBCtrlGrid2}) {
        g->move(0, 0);
        g->setRowCount(2);
        g->setPanelSize(QSize(920, 260));
        g->setDataSource(m_dsDettagli);
        descrivi(g, g == DBCtrlGrid1 ? QStringLiteral("Dati principali dei dettagli")
                                     : QStringLiteral("Altri dati dei dettagli"));
        connect(g, &DBCtrlGrid::clicked, this, [this] { DBCtrlGridClick(); });
    }
    // The pages are built only after the grids exist, because their controls are children of each
    // grid's panel.
    buildMainPage(DBCtrlGrid1->panel());
    buildOtherPage(DBCtrlGrid2->panel());

    PopupMenu1 = new QMenu(this);
    DuplicaGruppo1 = PopupMenu1->addAction(QStringLiteral("Duplica Dettaglio"));
    DuplicaGruppo1->setObjectName(QStringLiteral("DuplicaGruppo1"));
    connect(DuplicaGruppo1, &QAction::triggered, this,
            [this] { Application::guarded([this] { DuplicaGruppo1Click(); }); });
    // The menu opens on the grids and on their panels alike, at the click point turned into screen
    // coordinates of the widget that was clicked.
    for (QWidget* w : {static_cast<QWidget*>(DBCtrlGrid1), static_cast<QWidget*>(DBCtrlGrid2),
                       DBCtrlGrid1->panel(), DBCtrlGrid2->panel()}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { PopupMenu1->popup(w->mapToGlobal(p)); });
    }

    // The main window keeps the two navigators apart while something is being edited.
    connect(&m_model, &MainModel::groupNavigatorEnabled, DBNavigator1, &QWidget::setEnabled);
    // The duplicate item is enabled and disabled together with the line navigator.
    connect(&m_model, &MainModel::lineNavigatorEnabled, this, [this](bool on) {
        DBNavigator2->setEnabled(on);
        DuplicaGruppo1->setEnabled(on);
    });
    connect(&m_model, &MainModel::lineCaptionChanged, Label11, &QLabel::setText);

    DBNavigator1->beforeAction = [this](DBNavigator::Button) { DBNavigator1->setFocus(); };
    connect(DBNavigator1, &DBNavigator::clicked, this, [this](DBNavigator::Button b) {
        Application::guarded([&] { DBNavigator1Click(int(b)); });
    });
    // Unlike the click handlers this is not wrapped in guarded, so the EAbort of a refused line
    // reaches the navigator's action instead of being caught here.
    DBNavigator2->beforeAction = [this](DBNavigator::Button b) {
        DBNavigator2BeforeAction(int(b));
    };
    connect(DBNavigator2, &DBNavigator::clicked, this, [this](DBNavigator::Button b) {
        Application::guarded([&] { DBNavigator2Click(int(b)); });
    });
    // The controls follow the main window's groups even while the editor is hidden; the list is
    // refilled when the editor is shown, so a hidden editor asks the server nothing.
    connect(DBRadioGroup1, &DBRadioGroup::changed, this, [this] {
        // A handler error goes to guarded, so a server failure while the editor is open does not
        // leave the slot.
        if (isVisible())
            Application::guarded([this] { RiempiTipiImputazione(); });
    });
    wireKeys();
    FormCreate();
}

DataSet& TfGestione::gruppi() const
{
    return m_model.qGruppi;
}
DataSet& TfGestione::dettagli() const
{
    return m_model.qDettagli;
}

// Empty text when the groups data set is closed, which the rules that read the type then handle as
// a type that is not U.
QString TfGestione::tipoGruppo() const
{
    return gruppi().isActive() ? gruppi().fieldByName(QStringLiteral("Tipo")).asString()
                               : QString();
}

// The line rules, the key handlers and the lookup panels act only while this holds.
bool TfGestione::dettaglioInModifica() const
{
    return m_dsDettagli->isEditing();
}

int TfGestione::annoLavoro() const
{
    return m_model.Anno.toInt();
}

// The year of the open year file, or the working year when its name gives none; the same value
// picks the budget column for display and for the check.
int TfGestione::annoBilancio() const
{
    const int anno = RegoleCampi::annoFile(m_model.dm.acAccess);
    return anno > 0 ? anno : annoLavoro();
}

// ---------------------------------------------------------------- layout

void TfGestione::buildHeader(QWidget* top)
{
    DBNavigator1 = new DBNavigator(top);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setHints(kHints);
    DBNavigator1->setFlat(true);
    DBNavigator1->setDataSource(m_dsGruppi);
    DBNavigator1->setGeometry(8, 6, 240, 25);
    descrivi(DBNavigator1, QStringLiteral("Navigatore dei gruppi"));

    BitBtn1 = new QPushButton(QStringLiteral("&Chiudi"), top);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(850, 6, 85, 27);
    descrivi(BitBtn1, QStringLiteral("Chiudi"));
    // Chiudi goes through reject, as the close box does, so FormClose asks about unsaved edits
    // first.
    connect(BitBtn1, &QPushButton::clicked, this, &TfGestione::reject);

    // Each header edit gets its label 16 pixels above it and is bound to a column of the groups
    // data source.
    auto edit = [this, top](TDBEditRev*& e, const char* name, const QString& label,
                            const QString& field, QRect r) {
        etichetta(top, label, r.x(), r.y() - 16);
        e = new TDBEditRev(top);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(r);
        e->setDataSource(m_dsGruppi);
        e->setDataField(field);
        descrivi(e, label);
    };
    edit(DBEditRev1, "DBEditRev1", QStringLiteral("Nome gruppo"), QStringLiteral("Nome"),
         QRect(8, 54, 300, 21));
    DBEditRev1->setCharCase(DBEdit::CharCase::Upper);
    edit(DBEditRev11, "DBEditRev11", QStringLiteral("Elaborato in data"), QStringLiteral("Data"),
         QRect(510, 54, 110, 21));
    edit(DBEditRev10, "DBEditRev10", QStringLiteral("Descrizione aggiuntiva"),
         QStringLiteral("Descrizione"), QRect(8, 98, 490, 21));
    DBEditRev10->setCharCase(DBEdit::CharCase::Upper);
    // Texts that may not fit their edits; eventFilter shows the whole text as a hint when it is
    // wider than the edit.
    m_testiLunghi << DBEditRev1 << DBEditRev10;

    DBRadioGroup1 = new DBRadioGroup(top);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->setTitle(QStringLiteral("Tipo gruppo"));
    DBRadioGroup1->setItems({QStringLiteral("Entrate"), QStringLiteral("Uscite")});
    // E and U are what the Tipo column stores, and what AggiornaCampi and the line check compare.
    DBRadioGroup1->setValues({QStringLiteral("E"), QStringLiteral("U")});
    DBRadioGroup1->setColumns(2);
    DBRadioGroup1->setGeometry(320, 30, 180, 54);
    DBRadioGroup1->setDataSource(m_dsGruppi);
    DBRadioGroup1->setDataField(QStringLiteral("Tipo"));
    descrivi(DBRadioGroup1, QStringLiteral("Tipo gruppo"));

    DBCheckBox1 = new DBCheckBox(top);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Mandato multiplo?"));
    DBCheckBox1->setGeometry(510, 98, 160, 21);
    DBCheckBox1->setDataSource(m_dsGruppi);
    DBCheckBox1->setDataField(QStringLiteral("Multiplo"));
    descrivi(DBCheckBox1, DBCheckBox1->text());

    GroupBox1 = new QGroupBox(QStringLiteral("Collegamento con Pelmar"), top);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(680, 40, 255, 58);
    descrivi(GroupBox1, GroupBox1->title());
    DBComboBox1 = new DBComboBox(GroupBox1);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->setGeometry(10, 24, 235, 22);
    DBComboBox1->setMaxVisibleItems(10);
    // PelDesc keeps the chosen item's text; the changed handler in wireKeys stores its code in
    // PelCod.
    DBComboBox1->setItems(RegoleCampi::categorie());
    DBComboBox1->setDataSource(m_dsGruppi);
    DBComboBox1->setDataField(QStringLiteral("PelDesc"));
    descrivi(DBComboBox1, QStringLiteral("Categoria Pelmar"));
}

void TfGestione::buildMainPage(QWidget* p)
{
    // Edits marked read-only in the data are filled only by the lookup panels and cleared by the
    // Delete and Backspace handlers.
    auto lineEdit = [this, p](TDBEditRev*& e, const char* name, const QString& field, QRect r,
                              bool upper, bool readOnly, const QString& accessible) {
        e = new TDBEditRev(p);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(r);
        e->setDataSource(m_dsDettagli);
        e->setDataField(field);
        if (upper)
            e->setCharCase(DBEdit::CharCase::Upper);
        e->setDataReadOnly(readOnly);
        descrivi(e, accessible);
    };
    auto text = [this, p](DBText*& t, const char* name, const QString& field, QRect r,
                          const QString& accessible) {
        t = new DBText(p);
        t->setObjectName(QString::fromLatin1(name));
        t->setGeometry(r);
        t->setDataSource(m_dsDettagli);
        t->setDataField(field);
        descrivi(t, accessible);
    };
    auto panel = [this, p](PanelButton*& b, const char* name, const QString& caption,
                           const QString& hint, QPoint at) {
        b = new PanelButton(caption, p);
        b->setObjectName(QString::fromLatin1(name));
        b->move(at);
        descrivi(b, hint, hint);
        // Every panel goes to PanelClick, which picks its lookup by comparing the button pointer
        // with the members.
        connect(b, &PanelButton::clicked, this,
                [this, b] { Application::guarded([&] { PanelClick(b); }); });
    };

    // Row 1: budget data and amounts, labels above the fields.
    panel(Panel5, "Panel5", QStringLiteral("->"), QStringLiteral("Cerca codici di bilancio"),
          QPoint(8, 20));
    QFont boldFont = Panel5->font();
    boldFont.setBold(true);
    Panel5->setFont(boldFont);
    // The caption and the edit's column are both set again on every show from the year.
    LabelBilancio = etichetta(p, QStringLiteral("UEB 118"), 40, 4, 110);
    // Bound to UEB118 here; FormShow rebinds it to Intervento when the year is before 2016.
    lineEdit(DBEditRev2, "DBEditRev2", QStringLiteral("UEB118"), QRect(40, 22, 110, 21), true, true,
             QStringLiteral("Codice bilancio"));
    etichetta(p, QStringLiteral("Capitolo"), 158, 4);
    lineEdit(DBEditRev3, "DBEditRev3", QStringLiteral("Cap"), QRect(158, 22, 70, 21), false, true,
             QStringLiteral("Capitolo"));
    etichetta(p, QStringLiteral("Articolo"), 236, 4);
    lineEdit(DBEditRev4, "DBEditRev4", QStringLiteral("Art"), QRect(236, 22, 50, 21), false, true,
             QStringLiteral("Articolo"));
    DBCheckBox2 = new DBCheckBox(p);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    DBCheckBox2->setText(QStringLiteral("Coperto da fondo"));
    DBCheckBox2->setGeometry(296, 22, 125, 21);
    // The fund flag is stored as S or N, the same texts the line check compares with flcopfplur.
    DBCheckBox2->setValueChecked(QStringLiteral("S"));
    DBCheckBox2->setValueUnchecked(QStringLiteral("N"));
    DBCheckBox2->setDataSource(m_dsDettagli);
    DBCheckBox2->setDataField(QStringLiteral("FlCop"));
    descrivi(DBCheckBox2, DBCheckBox2->text());
    etichetta(p, QStringLiteral("Imp-Acc."), 428, 4);
    lineEdit(DBEditRev5, "DBEditRev5", QStringLiteral("ImpAcc"), QRect(428, 22, 80, 21), false,
             false, QStringLiteral("Imp-Acc."));
    etichetta(p, QStringLiteral("Anno"), 516, 4);
    lineEdit(DBEditRev14, "DBEditRev14", QStringLiteral("AnnoImp"), QRect(516, 22, 50, 21), false,
             false, QStringLiteral("Anno"));
    etichetta(p, QStringLiteral("Importo"), 574, 4);
    lineEdit(DBEditRev6, "DBEditRev6", QStringLiteral("Importo"), QRect(574, 22, 110, 21), false,
             false, QStringLiteral("Importo"));
    DBEditRev6->setAlignment(Qt::AlignRight);
    etichetta(p, QStringLiteral("Ritenute"), 692, 4);
    lineEdit(DBEditRev7, "DBEditRev7", QStringLiteral("Ritenute"), QRect(692, 22, 100, 21), false,
             false, QStringLiteral("Ritenute"));
    DBEditRev7->setAlignment(Qt::AlignRight);
    etichetta(p, QStringLiteral("Tipo Riten."), 800, 4);
    lineEdit(DBEditRev13, "DBEditRev13", QStringLiteral("TipoRit"), QRect(800, 22, 70, 21), false,
             false, QStringLiteral("Tipo Riten."));
    panel(Panel4, "Panel4", QStringLiteral("..."), QStringLiteral("Cerca tipo ritenuta"),
          QPoint(876, 20));

    // Rows of codes with their descriptions, label at the left.
    const int lx = 8, fx = 120, fw = 430, cx = 556, bx = 652;
    auto riga = [&](int y, const QString& label) {
        return etichetta(p, label, lx, y + 3, fx - lx - 4);
    };
    riga(52, QStringLiteral("Ragione sociale:"));
    lineEdit(DBEditRev8, "DBEditRev8", QStringLiteral("RagSoc"), QRect(fx, 52, fw, 21), true, true,
             QStringLiteral("Ragione sociale:"));
    text(DBText1, "DBText1", QStringLiteral("IdCredDeb"), QRect(cx, 55, 92, 17),
         QStringLiteral("Codice anagrafica"));
    panel(Panel2, "Panel2", QStringLiteral("..."), QStringLiteral("Cerca nell'anagrafica"),
          QPoint(bx, 50));
    etichetta(p, QStringLiteral("UEB:"), 700, 55);
    // This text always shows Intervento, whatever column the budget-code edit above is bound to by
    // the year.
    text(DBText5, "DBText5", QStringLiteral("Intervento"), QRect(736, 55, 100, 17),
         QStringLiteral("UEB:"));

    riga(82, QStringLiteral("Siope:"));
    lineEdit(DBEditRev12, "DBEditRev12", QStringLiteral("DescrSiope"), QRect(fx, 82, fw, 21), true,
             true, QStringLiteral("Siope:"));
    text(DBText2, "DBText2", QStringLiteral("Siope"), QRect(cx, 85, 92, 17),
         QStringLiteral("Codice SIOPE"));
    panel(Panel3, "Panel3", QStringLiteral("..."), QStringLiteral("Cerca codice gestionale"),
          QPoint(bx, 80));

    riga(112, QStringLiteral("Descrizione"));
    lineEdit(DBEditRev9, "DBEditRev9", QStringLiteral("Descrizione"), QRect(fx, 112, 700, 21), true,
             false, QStringLiteral("Descrizione"));

    riga(142, QStringLiteral("Piano finanziario:"));
    lineEdit(DBEditRev18, "DBEditRev18", QStringLiteral("DESCRPFIN"), QRect(fx, 142, fw, 21), true,
             true, QStringLiteral("Piano finanziario:"));
    text(DBText3, "DBText3", QStringLiteral("IDDESPFIN"), QRect(cx, 145, 92, 17),
         QStringLiteral("Codice piano finanziario"));
    panel(Panel8, "Panel8", QStringLiteral("..."), QStringLiteral("Cerca piano finanziario"),
          QPoint(bx, 140));

    // These labels are kept so that AggiornaCampi can show or hide their rows with the fields.
    LabelContributo = riga(172, QStringLiteral("Oneri/Contributi"));
    lineEdit(DBEditRev15, "DBEditRev15", QStringLiteral("DescrContrib"), QRect(fx, 172, fw, 21),
             true, true, QStringLiteral("Oneri/Contributi"));
    panel(Panel6, "Panel6", QStringLiteral("..."), QStringLiteral("Ricerca oneri/contributi"),
          QPoint(bx, 170));

    LabelVoce = riga(202, QStringLiteral("Voce:"));
    lineEdit(DBEditRev17, "DBEditRev17", QStringLiteral("CodVoce"), QRect(fx, 202, 70, 21), true,
             true, QStringLiteral("Voce: codice"));
    lineEdit(DBEditRev16, "DBEditRev16", QStringLiteral("DesVoce"),
             QRect(fx + 76, 202, fw - 76, 21), true, true, QStringLiteral("Voce: descrizione"));
    panel(Panel7, "Panel7", QStringLiteral("..."), QStringLiteral("Ricerca voci collettive"),
          QPoint(bx, 200));

    LabelTassazione = riga(232, QStringLiteral("Tassazione"));
    DBComboBox2 = new DBComboBox(p);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->setGeometry(fx, 231, 230, 22);
    DBComboBox2->setItems(RegoleCampi::tassazioni());
    DBComboBox2->setDataSource(m_dsDettagli);
    DBComboBox2->setDataField(QStringLiteral("DesIrpef"));
    descrivi(DBComboBox2, QStringLiteral("Tassazione"));
    DBCheckBox3 = new DBCheckBox(p);
    DBCheckBox3->setObjectName(QStringLiteral("DBCheckBox3"));
    DBCheckBox3->setText(QStringLiteral("F24"));
    DBCheckBox3->setGeometry(fx + 240, 232, 50, 21);
    DBCheckBox3->setDataSource(m_dsDettagli);
    DBCheckBox3->setDataField(QStringLiteral("F24"));
    descrivi(DBCheckBox3, QStringLiteral("F24"));
    // The collection row is shown by AggiornaCampi for revenue groups only.
    LabelRiscossione = etichetta(p, QStringLiteral("Tipo riscossione:"), 420, 235);
    lineEdit(DBEditRev19, "DBEditRev19", QStringLiteral("DESTIPORISC"), QRect(520, 232, 250, 21),
             true, true, QStringLiteral("Tipo riscossione:"));
    text(DBText6, "DBText6", QStringLiteral("IDTIPORISC"), QRect(776, 235, 60, 17),
         QStringLiteral("Codice tipo riscossione"));
    panel(Panel9, "Panel9", QStringLiteral("..."), QStringLiteral("Cerca tipo riscossione"),
          QPoint(840, 230));

    m_testiLunghi << DBEditRev8 << DBEditRev9 << DBEditRev12 << DBEditRev18 << DBEditRev15
                  << DBEditRev19 << DBEditRev17 << DBEditRev16;
    // Mouse tracking lets MouseMove reach eventFilter without a button pressed, which is where the
    // hints are set.
    for (QWidget* w : m_testiLunghi) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // The chapter edit gets the chapter's description as a hint on mouse move; the
    // withholding-type edit gets its description on mouse release.
    DBEditRev3->setMouseTracking(true);
    DBEditRev3->installEventFilter(this);
    DBEditRev13->installEventFilter(this);
}

void TfGestione::buildOtherPage(QWidget* p)
{
    auto lista = [this, p](DBComboBox*& c, const char* name, const QString& label,
                           const QString& field, int y) {
        etichetta(p, label, 8, y + 3);
        c = new DBComboBox(p);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(140, y, 500, 22);
        c->setDataSource(m_dsDettagli);
        c->setDataField(field);
        descrivi(c, label);
    };
    lista(DBComboBox3, "DBComboBox3", QStringLiteral("Bollo"), QStringLiteral("DESBOLLO"), 12);
    // Only Bollo has a fixed list; the other three are filled from the accounting server by
    // riempiElenchi and RiempiTipiImputazione.
    DBComboBox3->setItems(RegoleCampi::bolli());
    lista(DBComboBox4, "DBComboBox4", QStringLiteral("Cod. Spesa"), QStringLiteral("DESSPESE"), 44);
    lista(DBComboBox5, "DBComboBox5", QStringLiteral("Tipo imputazione"),
          QStringLiteral("DESTIPOIMP"), 76);
    lista(DBComboBox6, "DBComboBox6", QStringLiteral("Conto di Tesoreria"),
          QStringLiteral("DESCONTO"), 108);
}

// ---------------------------------------------------------------- lists and keys

bool TfGestione::riempiElenchi(bool avvisa)
{
    // With both lists already read the server is not asked again; a single empty list makes both
    // be read anew.
    if (!spese.isEmpty() && !conti.isEmpty())
        return true;
    try {
        spese.leggi(m_model.dm.acCorval, ElencoCodici::sqlSpese(), 255);
        conti.leggi(m_model.dm.acCorval, ElencoCodici::sqlConti(), 255);
    } catch (const VelbranoError& e) {
        spese.svuota();
        conti.svuota();
        // Only FormShow asks for the message; at start the failure stays silent.
        if (avvisa)
            dialogs().messageDlg(
                QStringLiteral(
                    "Non è stato possibile leggere gli elenchi dal server di contabilità: "
                    "\"Cod. Spesa\", \"Tipo imputazione\" e \"Conto di Tesoreria\" "
                    "restano vuoti. Controllare la connessione con \"Parametri\" e "
                    "riaprire la gestione.\n") +
                    e.message(),
                MsgType::Error, DialogButton::OK);
        DBComboBox4->setItems({});
        DBComboBox6->setItems({});
        // False tells FormShow to leave the imputation types empty as well.
        return false;
    }
    DBComboBox4->setItems(spese.voci());
    DBComboBox6->setItems(conti.voci());
    return true;
}

void TfGestione::FormCreate()
{
    // At start the accounting server may be down: the lists are filled again when the window
    // is shown, and only then is a failure reported.
    if (m_model.dm.acCorval.connected())
        riempiElenchi(false);
}

// Reads the types for the current group's type; errors go to the caller, where FormShow catches
// them and the radio handler passes them to guarded.
void TfGestione::RiempiTipiImputazione()
{
    tipiImputazione.leggi(m_model.dm.acCorval, ElencoCodici::sqlTipiImputazione(tipoGruppo()), 255);
    DBComboBox5->setItems(tipiImputazione.voci());
}

// Text columns with a size are cut to it: a 100-character description into a column of 60 keeps
// the first 60; other columns take the whole text.
void TfGestione::setTesto(const QString& colonna, const QString& testo)
{
    Field& f = dettagli().fieldByName(colonna);
    if (f.type() == FieldType::Text && f.size() > 0)
        f.setAsString(testo.left(f.size()));
    else
        f.setAsString(testo);
}

void TfGestione::wireKeys()
{
    // Delete or Backspace empties the columns of a control, only while its record is in editing.
    auto svuota = [this](QWidget* w, DataSource* ds, QStringList colonne,
                         std::function<void()> dopo = {}) {
        // The handler answers true for Delete and Backspace even when nothing is emptied, and
        // false for every other key.
        auto handler = [this, ds, colonne, dopo](QKeyEvent& e) {
            if (!tastoCancella(e))
                return false;
            if (ds->isEditing()) {
                RegoleCampi::svuota(*ds->dataSet(), colonne);
                if (dopo)
                    dopo();
            }
            return true;
        };
        // Only combo boxes and DBEdit controls get the handler; any other widget passed in gets
        // none.
        if (auto* c = qobject_cast<DBComboBox*>(w))
            c->onKeyDown = handler;
        else if (auto* e = qobject_cast<DBEdit*>(w))
            e->onKeyDown = handler;
    };
    // The category is emptied through the groups data source; the popup is then closed and the
    // selection cleared, so the box shows no item.
    svuota(DBComboBox1, m_dsGruppi, {"PelCod", "PelDesc"}, [this] {
        DBComboBox1->hidePopup();
        DBComboBox1->setCurrentIndex(-1);
    });
    svuota(DBComboBox2, m_dsDettagli, {"CodIrpef", "DesIrpef"});
    svuota(DBComboBox3, m_dsDettagli, {"BOLLO", "DESBOLLO"});
    svuota(DBComboBox4, m_dsDettagli, {"CODSPESE", "DESSPESE"});
    svuota(DBComboBox5, m_dsDettagli, {"CODTIPOIMP", "DESTIPOIMP"});
    svuota(DBComboBox6, m_dsDettagli, {"CODCONTOTESOR", "DESCONTO"});
    svuota(DBEditRev12, m_dsDettagli, {"DescrSiope", "Siope"});
    svuota(DBEditRev18, m_dsDettagli, {"DESCRPFIN", "IDDESPFIN"});
    // The contribution empties three columns: its text and both of its codes.
    svuota(DBEditRev15, m_dsDettagli, {"DescrContrib", "IdrCdc", "IdrContrib"});
    // The item's code edit and its description edit empty the same two columns.
    svuota(DBEditRev17, m_dsDettagli, {"CodVoce", "DesVoce"});
    svuota(DBEditRev16, m_dsDettagli, {"CodVoce", "DesVoce"});
    svuota(DBEditRev19, m_dsDettagli, {"DESTIPORISC", "IDTIPORISC"});

    // A choice stores the item's code beside its text.
    connect(DBComboBox1, &DBComboBox::changed, this, [this] {
        // The code stored is the text before " - ": choosing "6 - 730" stores 6 in PelCod, which
        // AggiornaCampi reads back to choose the rows.
        const QString c = RegoleCampi::codiceCategoria(DBComboBox1->currentText());
        gruppi().fieldByName(QStringLiteral("PelCod")).setAsString(c);
    });
    connect(DBComboBox2, &DBComboBox::changed, this, [this] {
        dettagli()
            .fieldByName(QStringLiteral("CodIrpef"))
            .setAsString(RegoleCampi::codiceIrpef(DBComboBox2->currentText()));
    });
    connect(DBComboBox3, &DBComboBox::changed, this, [this] {
        dettagli()
            .fieldByName(QStringLiteral("BOLLO"))
            .setAsString(RegoleCampi::codiceBollo(DBComboBox3->currentText()));
    });
    // These lists store by position: the item index picks the code from the list read with those
    // items. elenco is captured by reference; it is a member, so it lives as long as the
    // connections.
    auto codice = [this](DBComboBox* c, const ElencoCodici& elenco, const char* colonna) {
        connect(c, &DBComboBox::changed, this, [this, c, &elenco, colonna] {
            dettagli()
                .fieldByName(QString::fromLatin1(colonna))
                .setAsString(elenco.codice(c->currentIndex()));
        });
    };
    codice(DBComboBox4, spese, "CODSPESE");
    codice(DBComboBox5, tipiImputazione, "CODTIPOIMP");
    codice(DBComboBox6, conti, "CODCONTOTESOR");

    // Field rules while a line is being edited or inserted.
    connect(DBEditRev14, &DBEdit::changed, this, [this] {
        // A year past the working year is undone at once: the message is shown, the field is set
        // back to the working year and the edit refreshed; blank or non-numeric text passes.
        if (!dettaglioInModifica() || !RegoleCampi::annoOltre(DBEditRev14->text(), annoLavoro()))
            return;
        dialogs().messageDlg(RegoleCampi::messaggioAnno(), MsgType::Error, DialogButton::OK);
        dettagli().fieldByName(QStringLiteral("AnnoImp")).setAsString(m_model.Anno);
        DBEditRev14->refresh();
    });
    connect(DBEditRev4, &DBEdit::exited, this, [this] {
        // An article left blank becomes 0 instead of an empty column.
        if (dettaglioInModifica() && DBEditRev4->text().isEmpty())
            dettagli().fieldByName(QStringLiteral("Art")).setValue(0);
    });
    connect(DBEditRev5, &DBEdit::changed, this, [this] {
        // A typed 0 becomes an empty ImpAcc, which the line check reads as no number named and so
        // requires the working year in AnnoImp.
        if (dettaglioInModifica() && DBEditRev5->text() == QStringLiteral("0")) {
            dettagli().fieldByName(QStringLiteral("ImpAcc")).clear();
            DBEditRev5->refresh();
        }
    });
}

// ---------------------------------------------------------------- showing and field rules

void TfGestione::FormShow()
{
    // Each show starts on the first page and rebinds the budget-code edit to the year's column: a
    // year file of 2015 shows Intervento labelled UEB, one of 2016 or later UEB118.
    PageControl1->setCurrentWidget(TabSheet1);
    const int anno = annoBilancio();
    DBEditRev2->setDataField(RegoleCampi::colonnaBilancio(anno));
    LabelBilancio->setText(RegoleCampi::etichettaBilancio(anno));
    DBEditRev2->setAccessibleName(QStringLiteral("Codice bilancio (") + LabelBilancio->text() +
                                  QStringLiteral(")"));

    TdTabelle& dm = m_model.dm;
    const int tipoImport =
        dm.tParametri.isActive() && !dm.tParametri.isEmpty()
            ? int(dm.tParametri.fieldByName(QStringLiteral("TipoImport")).asInteger())
            : 0;
    // The personnel rows show only when the personnel session is connected and payroll comes from
    // it (TipoImport 1); AggiornaCampi, run at the end, sets the contribution, item and taxation
    // rows again from the category.
    const bool link = dm.acPel.connected() && tipoImport == 1;
    for (QWidget* w : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(DBComboBox1),
                       static_cast<QWidget*>(LabelContributo), static_cast<QWidget*>(LabelVoce),
                       static_cast<QWidget*>(DBEditRev15), static_cast<QWidget*>(Panel6),
                       static_cast<QWidget*>(DBEditRev17), static_cast<QWidget*>(DBEditRev16),
                       static_cast<QWidget*>(Panel7)})
        w->setVisible(link);
    // Group and line editing controls start disabled on every show; the navigators' Insert and
    // Edit enable them again.
    GroupBox1->setEnabled(false);
    DBComboBox2->setEnabled(false);
    // The item code cannot be typed when payroll comes from the personnel system.
    DBEditRev17->setDataReadOnly(tipoImport == 1);
    TabSheet2->setEnabled(false);
    // Chapter descriptions are cached only for this show, so a change on the server is seen the
    // next time the editor opens.
    m_descrizioniCapitoli.clear();

    // The lists may have stayed empty at start (server down, reconnected since in Parametri);
    // a failure is told once and leaves them empty.
    if (riempiElenchi(true)) {
        try {
            RiempiTipiImputazione();
        } catch (const VelbranoError& e) {
            tipiImputazione.svuota();
            DBComboBox5->setItems({});
            dialogs().messageDlg(QStringLiteral("Non è stato possibile leggere dal server di "
                                                "contabilità i tipi imputazione: l'elenco \"Tipo "
                                                "imputazione\" resta vuoto.\n") +
                                     e.message(),
                                 MsgType::Error, DialogButton::OK);
        }
    } else {
        // The imputation types also come from the server, so they are emptied with the other
        // lists.
        tipiImputazione.svuota();
        DBComboBox5->setItems({});
    }
    AggiornaCampi();
}

void TfGestione::AggiornaCampi()
{
    TdTabelle& dm = m_model.dm;
    const QString tipo = tipoGruppo();
    const int tipoImport =
        dm.tParametri.isActive() && !dm.tParametri.isEmpty()
            ? int(dm.tParametri.fieldByName(QStringLiteral("TipoImport")).asInteger())
            : 0;
    const int pelCod =
        gruppi().isActive() ? int(gruppi().fieldByName(QStringLiteral("PelCod")).asInteger()) : 0;
    // Rows follow both the type and the category: with the personnel link in use, a U group of
    // category 3 shows F24 and taxation, while a revenue group shows the collection row and
    // "Reversale multipla?".
    const RegoleCampi::Righe r =
        RegoleCampi::righe(tipo, RegoleCampi::categoria(pelCod, dm.Pelmar, tipoImport));
    for (QWidget* w : {static_cast<QWidget*>(LabelRiscossione), static_cast<QWidget*>(DBEditRev19),
                       static_cast<QWidget*>(DBText6), static_cast<QWidget*>(Panel9)})
        w->setVisible(r.riscossione);
    DBCheckBox1->setText(r.multiplo);
    DBCheckBox1->setAccessibleName(r.multiplo);
    // For a category outside 0 to 9 the three category rows keep the visibility they had.
    if (r.categoriaNota) {
        for (QWidget* w : {static_cast<QWidget*>(LabelContributo),
                           static_cast<QWidget*>(DBEditRev15), static_cast<QWidget*>(Panel6)})
            w->setVisible(r.contributo);
        for (QWidget* w : {static_cast<QWidget*>(LabelVoce), static_cast<QWidget*>(DBEditRev17),
                           static_cast<QWidget*>(DBEditRev16), static_cast<QWidget*>(Panel7)})
            w->setVisible(r.voce);
        LabelTassazione->setVisible(r.tassazione);
        DBComboBox2->setVisible(r.tassazione);
    }
    DBCheckBox3->setVisible(r.f24);
    DBCtrlGrid1->update();
}

// ---------------------------------------------------------------- navigators and grids

void TfGestione::DBNavigator1Click(int button)
{
    const auto b = DBNavigator::Button(button);
    // Every group action first disables the category box and the taxation list; Insert and Edit
    // enable the category again and move the focus to the group name.
    GroupBox1->setEnabled(false);
    DBComboBox2->setEnabled(false);
    if (b == DBNavigator::Button::Insert || b == DBNavigator::Button::Edit) {
        DBEditRev1->setFocus();
        GroupBox1->setEnabled(true);
    }
    AggiornaCampi();
}

void TfGestione::DBNavigator2BeforeAction(int button)
{
    DBNavigator2->setFocus();
    // The record is updated before any button's action, and so before the check reads the line.
    m_dsDettagli->updateRecord();
    // Only a Save of a line in editing is checked; other buttons, and a Save with nothing edited,
    // pass through.
    if (DBNavigator::Button(button) != DBNavigator::Button::Post || !dettaglioInModifica())
        return;
    const int anno = annoBilancio();
    // The working year goes to :eser and the year file's year picks the column; Click is reset
    // only when the check passes, since a refusal raises out of esegui.
    ValidaDettaglio check(m_model.dm.acCorval, m_model.Anno, anno);
    check.esegui(ValidaDettaglio::daDettaglio(dettagli(), tipoGruppo(), anno), dettagli());
    m_model.Click = 0;
}

void TfGestione::DBNavigator2Click(int button)
{
    const auto b = DBNavigator::Button(button);
    // The second page is disabled after any button and enabled again only for Insert and Edit.
    TabSheet2->setEnabled(false);
    switch (b) {
    case DBNavigator::Button::Insert:
    case DBNavigator::Button::Edit: {
        TabSheet2->setEnabled(true);
        m_model.Click = 1;
        if (PageControl1->currentWidget() == TabSheet2)
            DBComboBox3->setFocus();
        else
            DBEditRev2->setFocus();
        // A line without a year gets the working year, which the line check compares when no
        // number is named.
        if (dettaglioInModifica()) {
            Field& anno = dettagli().fieldByName(QStringLiteral("AnnoImp"));
            if (anno.isNull())
                anno.setAsString(m_model.Anno);
        }
        DBComboBox2->setEnabled(true);
        break;
    }
    case DBNavigator::Button::Delete:
    case DBNavigator::Button::Post:
    case DBNavigator::Button::Cancel:
        // After Delete, Save or Cancel the lines are reread and the visible rows recomputed.
        if (dettagli().isActive())
            dettagli().refresh();
        DBComboBox2->setEnabled(false);
        AggiornaCampi();
        break;
    default:
        break;
    }
}

void TfGestione::DBCtrlGridClick()
{
    m_model.Click = 1;
}

void TfGestione::DuplicaGruppo1Click()
{
    DataSet& q = dettagli();
    // Only a stored line can be copied.
    if (!q.isActive() || q.isEmpty() || q.state() == DataSet::State::Insert || !ricerche.cerca)
        return;
    // Expense groups search creditors (C), any other type debtors (D); Progr is taken from the
    // current line before the lookup opens.
    const QString tipo =
        tipoGruppo() == QStringLiteral("U") ? QStringLiteral("C") : QStringLiteral("D");
    const qint64 progr = q.fieldByName(QStringLiteral("Progr")).asInteger();
    const auto scelta = ricerche.cerca(tipo);
    if (!scelta)
        return;
    if (dialogs().messageDlg(QStringLiteral("Nuovo Dettaglio ") + scelta->second,
                             MsgType::Confirmation,
                             DialogButton::Yes | DialogButton::No) != DialogResult::Yes)
        return;
    // A chosen row whose code is not a whole number is refused after the confirmation.
    bool ok = false;
    const qint64 idCredDeb = scelta->first.trimmed().toLongLong(&ok);
    if (!ok) {
        dialogs().messageDlg(
            QStringLiteral("Nessun creditore/debitore scelto: il dettaglio non è stato duplicato."),
            MsgType::Error, DialogButton::OK);
        return;
    }
    // The copy goes through the year file session, with the group's Id, the source line's Progr,
    // and the chosen code and name.
    DuplicaDettaglio(m_model.dm.acAccess, q)
        .esegui(gruppi().fieldByName(QStringLiteral("Id")).asInteger(), progr, idCredDeb,
                scelta->second);
}

// ---------------------------------------------------------------- lookup panels

void TfGestione::PanelClick(PanelButton* panel)
{
    // Outside editing only the raise happens; in editing, the focus moves to the panel's field
    // even when its lookup is not connected.
    panel->raise();
    if (!dettaglioInModifica())
        return;
    const QString tipo = tipoGruppo();
    const bool uscita = tipo == QStringLiteral("U");
    // Descriptions are cut to 100 characters, then trimmed, and setTesto cuts them again to the
    // column's size.
    auto trimmed100 = [](const QString& s) { return s.left(100).trimmed(); };
    // PelCod picks the list variant: category 5 opens the departments with tag 1, category 6 the
    // items with tag 1, and any other category tag 0.
    const int pelCod = int(gruppi().fieldByName(QStringLiteral("PelCod")).asInteger());

    if (panel == Panel5) {
        DBEditRev2->setFocus();
        if (!ricerche.peg)
            return;
        // The chapter dialog gets S for expense groups and E otherwise; the chosen chapter fills
        // eight columns at once through capitoloScelto.
        if (const auto c = ricerche.peg(uscita ? QStringLiteral("S") : QStringLiteral("E")))
            capitoloScelto(*c);
    } else if (panel == Panel2) {
        DBEditRev8->setFocus();
        if (!ricerche.cerca)
            return;
        if (const auto r = ricerche.cerca(uscita ? QStringLiteral("C") : QStringLiteral("D"))) {
            setTesto(QStringLiteral("IdCredDeb"), r->first);
            setTesto(QStringLiteral("RagSoc"), r->second);
        }
    } else if (panel == Panel3) {
        DBEditRev12->setFocus();
        if (!ricerche.siope)
            return;
        // SIOPE takes the kind in lower case, s or e.
        if (const auto r = ricerche.siope(uscita ? QStringLiteral("s") : QStringLiteral("e"))) {
            setTesto(QStringLiteral("Siope"), r->first);
            setTesto(QStringLiteral("DescrSiope"), trimmed100(r->second));
        }
    } else if (panel == Panel4) {
        DBEditRev13->setFocus();
        if (!ricerche.tipiRit)
            return;
        if (const auto r = ricerche.tipiRit()) {
            setTesto(QStringLiteral("TipoRit"), r->first);
            setTesto(QStringLiteral("DescrTipoRit"), r->second);
        }
    } else if (panel == Panel6) {
        DBEditRev15->setFocus();
        if (!ricerche.reparti)
            return;
        if (const auto r = ricerche.reparti(pelCod == 5 ? 1 : 0)) {
            // The department lookup returns three values in a fixed order: centre, contribution
            // code, contribution text.
            setTesto(QStringLiteral("IdrCdc"), r->value(0));
            setTesto(QStringLiteral("IdrContrib"), r->value(1));
            setTesto(QStringLiteral("DescrContrib"), r->value(2).trimmed());
        }
    } else if (panel == Panel7) {
        DBEditRev17->setFocus();
        if (!ricerche.voci)
            return;
        if (const auto r = ricerche.voci(pelCod == 6 ? 1 : 0)) {
            setTesto(QStringLiteral("CodVoce"), r->first);
            setTesto(QStringLiteral("DesVoce"), r->second.trimmed());
        }
    } else if (panel == Panel8) {
        DBEditRev18->setFocus();
        if (!ricerche.pianoF)
            return;
        if (const auto r = ricerche.pianoF()) {
            setTesto(QStringLiteral("IDDESPFIN"), r->first);
            setTesto(QStringLiteral("DESCRPFIN"), trimmed100(r->second));
        }
    } else if (panel == Panel9) {
        DBEditRev19->setFocus();
        if (!ricerche.tipiRisc)
            return;
        if (const auto r = ricerche.tipiRisc()) {
            setTesto(QStringLiteral("IDTIPORISC"), r->first);
            setTesto(QStringLiteral("DESTIPORISC"), r->second.trimmed());
        }
    }
}

void TfGestione::capitoloScelto(const Capitolo& c)
{
    // Both budget codes are stored whatever the year, so the chosen chapter shows in whichever
    // column the edit is bound to.
    setTesto(QStringLiteral("Intervento"), c.ueb);
    setTesto(QStringLiteral("UEB118"), c.ueb118);
    setTesto(QStringLiteral("Cap"), c.cap);
    setTesto(QStringLiteral("Art"), c.art);
    setTesto(QStringLiteral("Siope"), c.siope);
    setTesto(QStringLiteral("IDDESPFIN"), c.iddespfin);
    setTesto(QStringLiteral("FlCop"), c.flCop);
    setTesto(QStringLiteral("CODCDR"), c.codCdr);
    // The chapter's descriptions, found in the two lists without showing them.
    const QString tipo =
        tipoGruppo() == QStringLiteral("U") ? QStringLiteral("s") : QStringLiteral("e");
    // The descriptions are looked up after the codes are stored; a code that is not found leaves
    // the old description in place.
    if (ricerche.descrizioneSiope)
        if (const auto d = ricerche.descrizioneSiope(tipo, c.siope.trimmed()))
            setTesto(QStringLiteral("DescrSiope"), d->left(100).trimmed());
    if (ricerche.descrizionePianoF)
        if (const auto d = ricerche.descrizionePianoF(c.iddespfin.trimmed()))
            setTesto(QStringLiteral("DESCRPFIN"), d->left(100).trimmed());
}

// ---------------------------------------------------------------- hints

void TfGestione::suggerimentoCapitolo()
{
    // Nothing to describe when there is no current line.
    if (!dettagli().isActive() || dettagli().recNo() < 1)
        return;
    const QString app =
        tipoGruppo() == QStringLiteral("E") ? QStringLiteral("E") : QStringLiteral("S");
    const qint64 cap = dettagli().fieldByName(QStringLiteral("Cap")).asInteger();
    const qint64 art = dettagli().fieldByName(QStringLiteral("Art")).asInteger();
    // Key example: chapter 12, article 3 of an expense group gives "S|12|3"; any type but E counts
    // as S.
    const QString key = app + u'|' + QString::number(cap) + u'|' + QString::number(art);
    auto it = m_descrizioniCapitoli.find(key);
    if (it == m_descrizioniCapitoli.end()) {
        // Read once per chapter while the window is shown; a failure is reported once.
        it = m_descrizioniCapitoli.insert(key, QString());
        // If this read raises, the empty entry already inserted stays, so later moves over the
        // same chapter show an empty hint and do not ask the server again.
        const QVariant d = m_model.dm.acCorval.scalar(
            DescrizioneCapitolo::sql(), DescrizioneCapitolo::parametri(tipoGruppo(), cap, art));
        it.value() = d.toString();
    }
    DBEditRev3->setToolTip(it.value());
    DBEditRev3->setAccessibleDescription(it.value());
}

bool TfGestione::eventFilter(QObject* watched, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && e->type() == QEvent::MouseMove) {
        if (w == DBEditRev3) {
            Application::guarded([this] { suggerimentoCapitolo(); });
        } else if (m_testiLunghi.contains(w)) {
            auto* edit = static_cast<QLineEdit*>(w);
            // Width is measured with the dialog's font, not the edit's, and the whole text becomes
            // the hint only when it is wider than the edit.
            const QFontMetrics fm(font());
            if (fm.horizontalAdvance(edit->text()) > edit->width()) {
                edit->setToolTip(edit->text());
                edit->setAccessibleDescription(edit->text());
            }
        }
    } else if (w && e->type() == QEvent::Leave && m_testiLunghi.contains(w)) {
        // Leaving clears the hint, so a shorter text typed later does not keep an old one.
        w->setToolTip(QString());
        w->setAccessibleDescription(QString());
    } else if (w == DBEditRev13 && e->type() == QEvent::MouseButtonRelease) {
        // The withholding-type hint comes from DescrTipoRit, which Panel4 stores beside TipoRit.
        if (dettagli().isActive()) {
            const QString hint = dettagli().fieldByName(QStringLiteral("DescrTipoRit")).asString();
            DBEditRev13->setToolTip(hint);
            DBEditRev13->setAccessibleDescription(hint);
        }
    }
    // Events are never consumed here; each one goes on to the base filter.
    return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------- closing

bool TfGestione::FormClose()
{
    const bool gruppo = m_dsGruppi->isEditing();
    const bool righe = m_dsDettagli->isEditing();
    // With nothing in editing the window closes without asking.
    if (!gruppo && !righe)
        return true;
    switch (dialogs().messageDlg(QStringLiteral("Vuoi salvare le modifiche prima di uscire?"),
                                 MsgType::Confirmation,
                                 DialogButton::Yes | DialogButton::No | DialogButton::Cancel)) {
    case DialogResult::Yes: {
        // A line is stored only through Save: here the line rule refuses it and the window stays.
        bool ok = Application::guarded([&] {
            // The group is posted before the line.
            if (gruppo)
                gruppi().post();
            if (righe)
                dettagli().post();
        });
        // The window closes only if the posts ran without error and neither data source is still
        // in editing.
        return ok && !m_dsGruppi->isEditing() && !m_dsDettagli->isEditing();
    }
    case DialogResult::No:
        // No cancels both data sets and closes only when that succeeds.
        return Application::guarded([this] {
            gruppi().cancel();
            dettagli().cancel();
        });
    // Cancel, or closing the question, keeps the window open.
    default:
        return false;
    }
}

void TfGestione::reject()
{
    // The dialog closes only when FormClose agrees.
    if (FormClose())
        QDialog::reject();
}

void TfGestione::keyPressEvent(QKeyEvent* e)
{
    // Esc belongs to the edits (it drops a text being typed); the window closes through
    // "&Chiudi" or its close box.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfGestione::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred on the primary screen's free area on every show, then FormShow refreshes the
    // columns, lists and rows.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    Application::guarded([this] { FormShow(); });
}

// ---------------------------------------------------------------- the lookup dialogs

namespace
{
using Coppia = std::optional<QPair<QString, QString>>;

Coppia coppia(Lookup& d, const char* codice, const char* testo)
{
    // No pair when the dialog is cancelled; otherwise the two outputs named, code first.
    if (!d.ShowModal())
        return std::nullopt;
    return qMakePair(d.output(QString::fromLatin1(codice)), d.output(QString::fromLatin1(testo)));
}

// A description found in a dialog's list without showing it, searched with an empty search
// text (never the user's last search in that dialog).
std::optional<QString> descrizione(Lookup& d, const char* colonnaCodice, const QString& codice,
                                   const char* colonnaTesto)
{
    d.setSearchText(QString());
    d.openList();
    std::optional<QString> found;
    try {
        // An empty code is never searched; the list is closed on every path, also when locate or
        // the read raises.
        if (!codice.isEmpty() && d.list().locate(QString::fromLatin1(colonnaCodice), codice))
            found = d.list().fieldByName(QString::fromLatin1(colonnaTesto)).asString();
    } catch (...) {
        d.closeList();
        throw;
    }
    d.closeList();
    return found;
}
} // namespace

// The functions capture the Lookups by reference, so that object must outlive the editor's calls
// to them.
void collegaRicerche(TfGestione& g, Lookups& l)
{
    TfGestione::Ricerche& r = g.ricerche;
    // TfPeg's App and TfSiope's Tipo are set together to the same kind: S gives s, E gives e.
    r.peg = [&l](const QString& app) -> std::optional<TfGestione::Capitolo> {
        l.TfPeg.setInput(QStringLiteral("App"), app);
        l.TfSiope.setInput(QStringLiteral("Tipo"), app.toLower());
        Lookup& d = l.TfPeg;
        if (!d.ShowModal())
            return std::nullopt;
        auto o = [&d](const char* n) { return d.output(QString::fromLatin1(n)); };
        return TfGestione::Capitolo{o("Ueb"),   o("Ueb118"),    o("Cap"),   o("Art"),
                                    o("Siope"), o("iddespfin"), o("FlCop"), o("CodCdr")};
    };
    r.cerca = [&l](const QString& tipo) {
        l.TfCerca.setInput(QStringLiteral("Tipo"), tipo);
        return coppia(l.TfCerca, "IdCredDeb", "RagSoc");
    };
    r.siope = [&l](const QString& tipo) {
        l.TfSiope.setInput(QStringLiteral("Tipo"), tipo);
        return coppia(l.TfSiope, "CodGest", "DesGest");
    };
    r.tipiRit = [&l] { return coppia(l.TfTipiRit, "IdTipoRit", "DesTipoRit"); };
    r.tipiRisc = [&l] { return coppia(l.TfTipiRisc, "IdTipoRisc", "DesTipoRisc"); };
    r.pianoF = [&l] { return coppia(l.TfPianoF, "Codice", "Descr"); };
    // The department lookup yields its three outputs as a list, in the order PanelClick reads
    // them.
    r.reparti = [&l](int tag) -> std::optional<QStringList> {
        l.TfReparti.setTag(tag);
        if (!l.TfReparti.ShowModal())
            return std::nullopt;
        return QStringList{l.TfReparti.output(QStringLiteral("IdrCdc")),
                           l.TfReparti.output(QStringLiteral("IdrContrib")),
                           l.TfReparti.output(QStringLiteral("Contributo"))};
    };
    r.voci = [&l](int tag) {
        l.TfVoci.setTag(tag);
        return coppia(l.TfVoci, "CodVoce", "DesVoce");
    };
    // The kind is set as for a visible search; then the list is searched for the code in CODGEST
    // and DESGEST is read.
    r.descrizioneSiope = [&l](const QString& tipo, const QString& codice) {
        l.TfSiope.setInput(QStringLiteral("Tipo"), tipo);
        return descrizione(l.TfSiope, "CODGEST", codice, "DESGEST");
    };
    r.descrizionePianoF = [&l](const QString& codice) {
        // The financial plan needs no kind; its list is searched for the code in IDDESPFIN and DES
        // is read.
        return descrizione(l.TfPianoF, "IDDESPFIN", codice, "DES");
    };
}
