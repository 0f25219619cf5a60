/*
 * Builds the maintenance dialog over a Manutenzione object and relays its work. The two grids show
 * Manutenzione's dsLocali and dsCapitoli. The first three buttons call its methods through
 * Application::guarded, and layout or record changes in qLocali or qCapitoli re-evaluate whether
 * "<- Associa" may be pressed. Manutenzione reports back through three callbacks set here and
 * cleared in the destructor: a caption for the first button, the wait cursor, and row progress.
 * The progress opens a dialog after 500 ms and refreshes it at most every 50 ms, except on the
 * last row.
 */
#include "payroll/gui/TfTools.h"

#include "payroll/Manutenzione.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
// Work shorter than this shows no progress window.
constexpr qint64 kSogliaProgressoMs = 500;
// The progress text is refreshed at most this often (a refresh repaints).
constexpr qint64 kPassoProgressoMs = 50;

QPushButton* bottone(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    // The accessible name drops the mnemonic marker: "&Chiudi" becomes "Chiudi".
    b->setAccessibleName(QString(caption).remove(u'&'));
    b->setAutoDefault(false);
    return b;
}

// Read-only, whole-row selection, the selection shown also without the focus.
DBGrid* lista(const QString& name, const QString& description, QWidget* parent)
{
    auto* g = new DBGrid(parent);
    g->setAccessibleName(name);
    g->setAccessibleDescription(description);
    QPalette p = g->palette();
    // The inactive highlight colours copy the active ones, so the selected row looks the same when
    // the grid lacks the focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    g->setPalette(p);
    return g;
}
} // namespace

TfTools::TfTools(Manutenzione& manutenzione, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_manutenzione(manutenzione)
{
    setObjectName(QStringLiteral("fTools"));
    setWindowTitle(QStringLiteral("Manutenzione"));
    setModal(true);

    Button1 = bottone(QStringLiteral("Ricalcolo idcap"), this);
    Button2 = bottone(QStringLiteral("Controllo capitoli doppi"), this);
    Button3 = bottone(QStringLiteral("<- Associa"), this);
    Button4 = bottone(QStringLiteral("&Chiudi"), this);
    Button1->setAccessibleDescription(
        QStringLiteral(
            "Riallinea le righe dell'anno aperto con i capitoli di Corval e scrive il riepilogo ") +
        Manutenzione::fileRiepilogo());
    Button2->setAccessibleDescription(QStringLiteral(
        "Elenca i capitoli usati dalle righe e i capitoli di Corval corrispondenti"));
    Button3->setAccessibleDescription(QStringLiteral(
        "Assegna il capitolo di Corval selezionato a tutte le righe con quei numeri"));

    DBGrid1 = lista(QStringLiteral("Capitoli delle righe"),
                    QStringLiteral("Tipo, codice di bilancio, capitolo, articolo, id capitolo e "
                                   "copertura da fondo usati dalle righe dell'anno"),
                    this);
    DBGrid1->setDataSource(&m_manutenzione.dsLocali);
    DBGrid1->setColumns({{QStringLiteral("Tipo"), {}, 40, Qt::AlignCenter},
                         {QStringLiteral("Intervento"), {}, 80},
                         {QStringLiteral("Cap"), {}, 70},
                         {QStringLiteral("Art"), {}, 50},
                         {QStringLiteral("IdCap"), {}, 80},
                         {QStringLiteral("FlCop"), {}, 50, Qt::AlignCenter}});
    DBGrid2 =
        lista(QStringLiteral("Capitoli di Corval"),
              QStringLiteral("I capitoli di Corval con i numeri del capitolo selezionato"), this);
    DBGrid2->setDataSource(&m_manutenzione.dsCapitoli);
    DBGrid2->setColumns({{QStringLiteral("IDCAPITOLO"), {}, 80},
                         {QStringLiteral("APP"), {}, 40, Qt::AlignCenter},
                         {QStringLiteral("CAP"), {}, 70},
                         {QStringLiteral("ART"), {}, 50},
                         {QStringLiteral("UEB"), {}, 80},
                         {QStringLiteral("CODCDR"), {}, 60},
                         {QStringLiteral("STANZINI"), {}, 100}});

    auto* comandi = new QHBoxLayout;
    comandi->addWidget(Button1);
    comandi->addWidget(Button2);
    comandi->addStretch(1);
    comandi->addWidget(Button4);
    auto* associa = new QHBoxLayout;
    associa->addWidget(Button3);
    associa->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(comandi);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(associa);
    layout->addWidget(DBGrid2, 1);
    setFixedSize(560, 470);

    // Each handler is a member pointer, called through Application::guarded when its button is
    // clicked.
    auto on = [this](QPushButton* b, void (TfTools::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { Application::guarded([&] { (this->*handler)(); }); });
    };
    on(Button1, &TfTools::Button1Click);
    on(Button2, &TfTools::Button2Click);
    on(Button3, &TfTools::Button3Click);
    // Chiudi, Esc and the title bar all end in done, which closes the lists.
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    // Any layout or record change in either list re-evaluates "<- Associa".
    for (DataSet* ds : {&m_manutenzione.qLocali, &m_manutenzione.qCapitoli}) {
        connect(ds, &DataSet::layoutChanged, this, &TfTools::aggiornaAssocia);
        connect(ds, &DataSet::recordChanged, this, &TfTools::aggiornaAssocia);
    }

    m_manutenzione.didascalia = [this](const QString& c) {
        Button1->setText(c);
        Button1->setAccessibleName(c);
        // repaint paints at once rather than waiting for the event loop.
        Button1->repaint();
    };
    m_manutenzione.attesa = [this](bool on) { attesa(on); };
    m_manutenzione.avanzamento = [this](int riga, int righe) { avanzamento(riga, righe); };
}

TfTools::~TfTools()
{
    // Cleared so that later calls from m_manutenzione, which this window only refers to, reach no
    // destroyed widget.
    m_manutenzione.didascalia = nullptr;
    m_manutenzione.attesa = nullptr;
    m_manutenzione.avanzamento = nullptr;
}

int TfTools::ShowModal()
{
    // Disabled on each showing; only aggiornaAssocia turns it back on, after a list change or a
    // double-chapter check.
    Button3->setEnabled(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    return exec();
}

void TfTools::done(int result)
{
    // Every way of closing passes here, so the lists are closed before the dialog ends.
    m_manutenzione.chiudiListe();
    QDialog::done(result);
}

void TfTools::aggiornaAssocia()
{
    // Ignored while hidden, so work run with the window hidden leaves the button as it is.
    if (isVisible())
        Button3->setEnabled(m_manutenzione.associaAbilitato());
}

void TfTools::Button1Click()
{
    m_manutenzione.RicalcolaIdCap();
}

void TfTools::Button2Click()
{
    m_manutenzione.ControlloCapitoliDoppi();
    // The button's state is read again after the check.
    aggiornaAssocia();
}

void TfTools::Button3Click()
{
    m_manutenzione.Associa();
}

// ---------------------------------------------------------------- cursor and progress

void TfTools::attesa(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Each run restarts the clock that decides when the progress window appears and when it is
        // refreshed.
        m_durata.start();
        m_ultimoAggiornamento = 0;
        return;
    }
    // m_progress is a QPointer: deleting a null one does nothing, and after the delete it is null,
    // so the next run starts without a window.
    delete m_progress;
    QApplication::restoreOverrideCursor();
}

void TfTools::avanzamento(int riga, int righe)
{
    const qint64 trascorsi = m_durata.elapsed();
    // Examples: a call at 480 ms does nothing; at 510 ms the window opens; at 530 ms a row before
    // the last is skipped (20 < 50); the last row is always shown.
    if (!m_progress) {
        if (trascorsi < kSogliaProgressoMs)
            return;
        // Over the main window when this one is hidden (the year roll-over).
        QWidget* sopra = isVisible() ? this : parentWidget();
        m_progress = new QProgressDialog(sopra);
        m_progress->setWindowTitle(QStringLiteral("Ricalcolo idcap"));
        m_progress->setCancelButton(nullptr);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(0);
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setAccessibleName(QStringLiteral("Avanzamento del ricalcolo"));
        m_progress->show();
    } else if (riga != righe && trascorsi - m_ultimoAggiornamento < kPassoProgressoMs) {
        return;
    }
    m_ultimoAggiornamento = trascorsi;
    // At least 1, so zero rows still give a determinate bar.
    m_progress->setMaximum(qMax(1, righe));
    m_progress->setLabelText(QStringLiteral("Riga %1 di %2").arg(riga).arg(righe));
    m_progress->setValue(riga);
}
