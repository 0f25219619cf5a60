/*
 * Builds the three-page parameters dialog and ties its controls to a ParamModel. The host, port
 * and user fields are copied into the model's strings on each user edit, and copied back from the
 * model whenever it emits campiCambiati; m_mostrando keeps that copy-back from echoing into the
 * model. Buttons and grid double clicks forward to the model's Connetti, CercaServer,
 * ConnessioneScelta and ScegliFile inside Application::guarded, so an exception shows its error
 * box and the dialog stays open. The third page binds a radio group and a path editor to the
 * Parametri row through m_dsParametri. Each showing selects the first page and calls the model's
 * Mostra, and closing only completes when FormClose did not throw.
 */
#include "settings/gui/TfParam.h"

#include "app/TdTabelle.h"
#include "db/DataSource.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"
#include "ui/DBRadioGroup.h"
#include "ui/TDBEditRev.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace
{
// The host, port and schema fields turn typed letters into capitals.
class Maiuscole : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the text in place and never rejects it, so the validator only changes case and
    // never blocks typing, pasting or an empty field.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Caption or label as the accessible name, the hint as the accessible description (and tooltip).
void descrivi(QWidget* w, const QString& objectName, const QString& name,
              const QString& hint = QString())
{
    w->setObjectName(objectName);
    w->setAccessibleName(name);
    // The tooltip and accessible description are set only for a non-empty hint, so calls without
    // one leave the widget's own values in place.
    if (!hint.isEmpty()) {
        w->setToolTip(hint);
        w->setAccessibleDescription(hint);
    }
}

QLineEdit* campoMaiuscolo(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    // The validator is created as a child of its field, so it is deleted together with the field.
    e->setValidator(new Maiuscole(e));
    return e;
}

// Text colours of the status labels set in stato(): green for a connected session, maroon
// otherwise.
const QColor kVerde(0, 128, 0);
const QColor kMarrone(128, 0, 0);
} // namespace

// ---------------------------------------------------------------- port field

PortaSpin::PortaSpin(QWidget* parent) : QSpinBox(parent)
{
    setRange(0, 999999);
    // Without the group separator a value such as 50000 is shown as plain digits rather than with
    // a locale's thousands mark.
    setGroupSeparatorShown(false);
}

void PortaSpin::keyPressEvent(QKeyEvent* e)
{
    // A key whose text starts with a printable non-digit is accepted and dropped before QSpinBox
    // sees it. For example, typing "a" or "-" is swallowed, while Backspace yields a control
    // character and passes through.
    const QString t = e->text();
    // Only characters are filtered (as a key press of a character): arrows and Delete work.
    if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit()) {
        e->accept();
        return;
    }
    QSpinBox::keyPressEvent(e);
}

// ---------------------------------------------------------------- dialog

TfParam::TfParam(ParamModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_model(model),
      m_dsParametri(new DataSource(QStringLiteral("dsParametri"), &model.dm.tParametri, this)),
      m_dsConnessioni(new DataSource(QStringLiteral("dsConnessioni"), &model.qConnessioni, this)),
      m_dsConnessioniEx(
          new DataSource(QStringLiteral("dsConnessioniEx"), &model.qConnessioniEx, this))
{
    setObjectName(QStringLiteral("fParam"));
    setWindowTitle(QStringLiteral("[frParam]"));
    setModal(true);
    // The first change on the third page creates the one row of Parametri, later ones edit it.
    m_dsParametri->setAutoEdit(true);
    // The three data sources are created in the initializer list before buildLayout, because the
    // grids and the import page bind to them while they are being built.
    buildLayout();

    // The model drives the view through these signals: statoCambiato recolours a status label, and
    // campiCambiati rewrites the edit fields.
    connect(&m_model, &ParamModel::statoCambiato, this, &TfParam::stato);
    connect(&m_model, &ParamModel::campiCambiati, this, &TfParam::mostraCampi);
    // The model's attesa hook shows a wait cursor while true and restores it when false. Qt stacks
    // override cursors, so each true needs a matching false.
    m_model.attesa = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

void TfParam::buildLayout()
{
    auto* root = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Parametri"));
    // The order of the tabs fixes their indices, and FormShow relies on index 0 being Corval.
    PageControl->addTab(paginaCorval(), QStringLiteral("Corval"));
    PageControl->addTab(paginaPelmar(), QStringLiteral("Pelmar"));
    PageControl->addTab(paginaImporta(), QStringLiteral("Importa da:"));
    root->addWidget(PageControl);

    BtnChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    descrivi(BtnChiudi, QStringLiteral("BtnChiudi"), QStringLiteral("Chiudi"));
    // With auto-default off, Return pressed in a field does not trigger this button and close the
    // dialog.
    BtnChiudi->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BtnChiudi);
    root->addLayout(bottom);
    // The click goes through done(), the same path that Esc and the close box reach through
    // reject(), so every way of closing runs FormClose.
    connect(BtnChiudi, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // The dialog is fixed at its preferred size but never below 440 by 360. For example, a hint of
    // 420x380 gives a fixed size of 440x380.
    setFixedSize(sizeHint().expandedTo(QSize(440, 360)));
}

QLabel* TfParam::etichettaStato(const QString& name)
{
    // The status label is sunken, bold, centred and auto-filled, so stato() can recolour it
    // through its palette alone.
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

DBGrid* TfParam::listaConnessioni(DataSource* source)
{
    auto* g = new DBGrid(this);
    g->setDataSource(source);
    // Both pages build their lists here, so the two grids show the same single 360-pixel column
    // and differ only in their data source.
    g->addColumn(QStringLiteral("DESCONNESSIONE"), QStringLiteral("Connessione"), 360);
    return g;
}

QWidget* TfParam::paginaCorval()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* lHost = new QLabel(QStringLiteral("Origine dati"), page);
    EditHost = campoMaiuscolo(page);
    // The label's text becomes the field's accessible name, and setBuddy ties the label to the
    // field.
    descrivi(EditHost, QStringLiteral("EditHost"), lHost->text());
    lHost->setBuddy(EditHost);
    BtnCercaCorval = new QToolButton(page);
    BtnCercaCorval->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    descrivi(BtnCercaCorval, QStringLiteral("BtnCercaCorval"),
             QStringLiteral("Cerca computer in rete"), QStringLiteral("Cerca computer in rete"));
    auto* lPorta = new QLabel(QStringLiteral("Porta"), page);
    EditPorta = new PortaSpin(page);
    descrivi(EditPorta, QStringLiteral("EditPorta"), lPorta->text());
    lPorta->setBuddy(EditPorta);
    auto* lUtente = new QLabel(QStringLiteral("Utente"), page);
    EditUtente = campoMaiuscolo(page);
    descrivi(EditUtente, QStringLiteral("EditUtente"), lUtente->text());
    lUtente->setBuddy(EditUtente);
    BtnConnettiCorval = new QToolButton(page);
    BtnConnettiCorval->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    descrivi(BtnConnettiCorval, QStringLiteral("BtnConnettiCorval"), QStringLiteral("Connetti"),
             QStringLiteral("Connetti"));
    auto* lLista = new QLabel(QStringLiteral("Connessioni presenti sul server selezionato"), page);
    // The Corval list reads qConnessioni through m_dsConnessioni, and the Pelmar page uses
    // m_dsConnessioniEx.
    GridCorval = listaConnessioni(m_dsConnessioni);
    descrivi(GridCorval, QStringLiteral("GridCorval"), lLista->text(),
             QStringLiteral("Doppio click per aggangiare la connessione"));
    lLista->setBuddy(GridCorval);
    LabelCorval = etichettaStato(QStringLiteral("LabelCorval"));

    grid->addWidget(lHost, 0, 0);
    grid->addWidget(EditHost, 0, 1);
    grid->addWidget(BtnCercaCorval, 0, 2);
    grid->addWidget(lPorta, 1, 0);
    grid->addWidget(EditPorta, 1, 1);
    grid->addWidget(lUtente, 2, 0);
    grid->addWidget(EditUtente, 2, 1);
    grid->addWidget(BtnConnettiCorval, 2, 2);
    grid->addWidget(lLista, 3, 0, 1, 3);
    grid->addWidget(GridCorval, 4, 0, 1, 3);
    grid->addWidget(LabelCorval, 5, 0, 1, 3);
    // Only the list row stretches, so any extra height goes to the grid.
    grid->setRowStretch(4, 1);

    // textEdited fires only on user edits, not on setText. The port's valueChanged, however, also
    // fires when mostraCampi sets the value, which is why leggiCampi checks m_mostrando.
    connect(EditHost, &QLineEdit::textEdited, this, [this] { leggiCampi(); });
    connect(EditUtente, &QLineEdit::textEdited, this, [this] { leggiCampi(); });
    connect(EditPorta, &QSpinBox::valueChanged, this, [this] { leggiCampi(); });
    // The search goes through cerca(), which moves focus to this page's grid when the model
    // reports a find.
    connect(BtnCercaCorval, &QToolButton::clicked, this,
            [this] { cerca(ParamModel::Pagina::Corval); });
    connect(BtnConnettiCorval, &QToolButton::clicked, this, [this] {
        // Every model call from a click is guarded: an exception shows the error box and the
        // handler simply ends.
        Application::guarded([this] { m_model.Connetti(ParamModel::Pagina::Corval); });
    });
    connect(GridCorval, &DBGrid::dblClick, this, [this] {
        Application::guarded([this] { m_model.ConnessioneScelta(ParamModel::Pagina::Corval); });
    });
    return page;
}

QWidget* TfParam::paginaPelmar()
{
    // Built like the Corval page but without port and user fields, with both tool buttons placed
    // in row 0.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* lHost = new QLabel(QStringLiteral("Origine dati"), page);
    EditHostEx = campoMaiuscolo(page);
    descrivi(EditHostEx, QStringLiteral("EditHostEx"), lHost->text());
    lHost->setBuddy(EditHostEx);
    BtnCercaPelmar = new QToolButton(page);
    BtnCercaPelmar->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    descrivi(BtnCercaPelmar, QStringLiteral("BtnCercaPelmar"),
             QStringLiteral("Cerca computer in rete"), QStringLiteral("Cerca computer in rete"));
    BtnConnettiPelmar = new QToolButton(page);
    BtnConnettiPelmar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    descrivi(BtnConnettiPelmar, QStringLiteral("BtnConnettiPelmar"), QStringLiteral("Connetti"),
             QStringLiteral("Connetti"));
    auto* lLista = new QLabel(QStringLiteral("Connessioni presenti sul server selezionato"), page);
    GridPelmar = listaConnessioni(m_dsConnessioniEx);
    descrivi(GridPelmar, QStringLiteral("GridPelmar"), lLista->text(),
             QStringLiteral("Doppio click per aggangiare la connessione"));
    lLista->setBuddy(GridPelmar);
    LabelPelmar = etichettaStato(QStringLiteral("LabelPelmar"));

    grid->addWidget(lHost, 0, 0);
    grid->addWidget(EditHostEx, 0, 1);
    grid->addWidget(BtnCercaPelmar, 0, 2);
    grid->addWidget(BtnConnettiPelmar, 0, 3);
    grid->addWidget(lLista, 1, 0, 1, 4);
    grid->addWidget(GridPelmar, 2, 0, 1, 4);
    grid->addWidget(LabelPelmar, 3, 0, 1, 4);
    grid->setRowStretch(2, 1);

    // Only the host is edited here, but leggiCampi copies all four fields, so the Corval values
    // are written back unchanged.
    connect(EditHostEx, &QLineEdit::textEdited, this, [this] { leggiCampi(); });
    connect(BtnCercaPelmar, &QToolButton::clicked, this,
            [this] { cerca(ParamModel::Pagina::Pelmar); });
    connect(BtnConnettiPelmar, &QToolButton::clicked, this, [this] {
        Application::guarded([this] { m_model.Connetti(ParamModel::Pagina::Pelmar); });
    });
    connect(GridPelmar, &DBGrid::dblClick, this, [this] {
        Application::guarded([this] { m_model.ConnessioneScelta(ParamModel::Pagina::Pelmar); });
    });
    return page;
}

QWidget* TfParam::paginaImporta()
{
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    RadioTipoImport = new DBRadioGroup(page);
    RadioTipoImport->setTitle(QStringLiteral("Parametri di importazione"));
    descrivi(RadioTipoImport, QStringLiteral("RadioTipoImport"), RadioTipoImport->title());
    RadioTipoImport->setItems({QStringLiteral("<- Pelmar"), QStringLiteral("<- Altri")});
    // Item i stores value i+1 in TipoImport: "<- Pelmar" writes "1" and "<- Altri" writes "2".
    RadioTipoImport->setValues({QStringLiteral("1"), QStringLiteral("2")});
    RadioTipoImport->setColumns(2);
    RadioTipoImport->setDataSource(m_dsParametri);
    RadioTipoImport->setDataField(QStringLiteral("TipoImport"));
    // The bound 2 matches the two items set above, and each radio button takes its item text as
    // its accessible name.
    for (int i = 0; i < 2; ++i)
        RadioTipoImport->button(i)->setAccessibleName(RadioTipoImport->items().at(i));

    LabelPath = new QLabel(QStringLiteral("File contenente i dati paghe"), page);
    LabelPath->setObjectName(QStringLiteral("LabelPath"));
    EditPath = new TDBEditRev(page);
    descrivi(EditPath, QStringLiteral("EditPath"), LabelPath->text());
    LabelPath->setBuddy(EditPath);
    // The radio group and the path both edit the single Parametri row through m_dsParametri, which
    // auto-edits.
    EditPath->setDataSource(m_dsParametri);
    EditPath->setDataField(QStringLiteral("PathVendrel"));
    BtnSfoglia = new QPushButton(QStringLiteral("..."), page);
    descrivi(BtnSfoglia, QStringLiteral("BtnSfoglia"), QStringLiteral("Sfoglia..."),
             QStringLiteral("Sfoglia..."));
    BtnSfoglia->setAutoDefault(false);
    BtnSfoglia->setFixedWidth(32);

    auto* riga = new QHBoxLayout;
    riga->addWidget(EditPath, 1);
    riga->addWidget(BtnSfoglia);
    box->addWidget(RadioTipoImport);
    box->addSpacing(12);
    box->addWidget(LabelPath);
    box->addLayout(riga);
    box->addStretch(1);

    // A change of import type reruns RadioGroupClick, so the path controls follow the new value at
    // once.
    connect(RadioTipoImport, &DBRadioGroup::changed, this, &TfParam::RadioGroupClick);
    connect(BtnSfoglia, &QPushButton::clicked, this, [this] {
        Application::guarded([this] {
            // The text typed in EditPath is posted to its field before ScegliFile runs.
            m_dsParametri->updateRecord();
            m_model.ScegliFile();
        });
    });
    return page;
}

// ---------------------------------------------------------------- fields and statuses

void TfParam::mostraCampi()
{
    // m_mostrando stays raised for the whole refill, so signals fired by the setters do not call
    // leggiCampi halfway through and write the partly refilled fields over the model.
    m_mostrando = true;
    EditHost->setText(m_model.HostCorval);
    EditHostEx->setText(m_model.HostPelmar);
    // The model keeps the port as a string; toInt gives 0 for empty or non-numeric text, so "" is
    // shown as 0.
    EditPorta->setValue(m_model.Porta.toInt());
    EditUtente->setText(m_model.Utente);
    m_mostrando = false;
}

void TfParam::leggiCampi()
{
    // Set only while mostraCampi is refilling the fields.
    if (m_mostrando)
        return;
    m_model.HostCorval = EditHost->text();
    m_model.HostPelmar = EditHostEx->text();
    // The spin value is stored back as text, so a value of 5000 becomes "5000".
    m_model.Porta = QString::number(EditPorta->value());
    m_model.Utente = EditUtente->text();
}

void TfParam::stato(ParamModel::Pagina p, bool connessa)
{
    // Any page other than Corval is treated as Pelmar.
    QLabel* l = p == ParamModel::Pagina::Corval ? LabelCorval : LabelPelmar;
    l->setText(ParamModel::testoStato(p, connessa));
    QPalette pal = l->palette();
    // The palette is copied, changed and set back, because a QLabel takes its text colour from its
    // palette.
    pal.setColor(QPalette::WindowText, connessa ? kVerde : kMarrone);
    l->setPalette(pal);
    // The accessible name follows the shown text, stripped of leading and trailing spaces.
    l->setAccessibleName(l->text().trimmed());
}

void TfParam::Test(ParamModel::Pagina p)
{
    // This only forwards the call. A label changes only when statoCambiato reaches stato().
    m_model.Test(p);
}

void TfParam::RadioGroupClick()
{
    // The model decides from the current row, and the three path controls are enabled or disabled
    // together.
    const bool on = m_model.percorsoAbilitato();
    LabelPath->setEnabled(on);
    EditPath->setEnabled(on);
    BtnSfoglia->setEnabled(on);
}

void TfParam::cerca(ParamModel::Pagina p)
{
    // The grid gets focus only when CercaServer returns true. On false, or on an exception, the
    // focus stays where it was.
    Application::guarded([this, p] {
        if (m_model.CercaServer(p))
            (p == ParamModel::Pagina::Corval ? GridCorval : GridPelmar)->setFocus();
    });
}

// ---------------------------------------------------------------- show and close

void TfParam::ShowModal()
{
    // exec() blocks until done() lets the dialog close, and each showing runs FormShow through
    // showEvent.
    exec();
}

void TfParam::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The base show runs first and FormShow runs after it under guard, so an exception shows its
    // error and the dialog still appears.
    Application::guarded([this] { FormShow(); });
}

void TfParam::FormShow()
{
    // Every showing starts on the first page.
    PageControl->setCurrentIndex(0);
    m_model.Mostra();
    // "<- Pelmar" is enabled only when the model allows it, and RadioGroupClick then reapplies the
    // import-type rule to the refreshed row.
    RadioTipoImport->setItemEnabled(0, m_model.pelmarSceglibile());
    RadioGroupClick();
}

void TfParam::FormClose()
{
    // The edit fields are copied into the model once more before the row is posted and Chiudi
    // runs.
    leggiCampi();
    // A path typed and not yet in its field goes in before the row is saved.
    m_dsParametri->updateRecord();
    // Chiudi runs last. If it throws, the exception travels up to the guard in done().
    m_model.Chiudi();
}

void TfParam::done(int r)
{
    // When FormClose throws, guarded shows the error and returns false, so QDialog::done is
    // skipped and exec() keeps running. Accept and reject both pass through here.
    if (!Application::guarded([this] { FormClose(); }))
        return;
    QDialog::done(r);
}
