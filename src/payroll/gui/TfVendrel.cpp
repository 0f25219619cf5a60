/*
 * Builds the payroll import window over a VendrelImport, with a month list and the buttons
 * Importa..., Elabora and Chiudi. Each showing selects the current month and disables Elabora,
 * which only a load that returns true enables again. Both commands run through
 * Application::guarded with a scoped Avanzamento that hooks the import's progress callback to a
 * delayed progress dialog. The load holds the wait cursor throughout, while the refresh hands the
 * cursor to the import's attesa callback.
 */
#include "payroll/gui/TfVendrel.h"

#include "db/Clock.h"
#include "ui/Application.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace
{
// The wait cursor for the length of a scope, restored also when an error ends it.
class CursoreAttesa
{
public:
    // Paired calls: each object sets one override cursor and restores exactly that one, also when
    // an exception ends the scope.
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
    CursoreAttesa(const CursoreAttesa&) = delete;
    CursoreAttesa& operator=(const CursoreAttesa&) = delete;
};

// "Riga N di M" in a progress window, once the work has lasted half a second; hooked to the
// import's progress for the length of a scope.
class Avanzamento
{
public:
    Avanzamento(QWidget* finestra, VendrelImport& import) : m_finestra(finestra), m_import(import)
    {
        m_tempo.start();
        m_import.avanzamento = [this](int fatti, int totale) { mostra(fatti, totale); };
    }
    ~Avanzamento() { m_import.avanzamento = nullptr; }
    Avanzamento(const Avanzamento&) = delete;
    Avanzamento& operator=(const Avanzamento&) = delete;

private:
    void mostra(int fatti, int totale)
    {
        if (!m_dialogo) {
            // No window in the first 500 ms, nor for a call that reports the work complete; once
            // the window is open, each call updates it.
            if (m_tempo.elapsed() < 500 || fatti >= totale)
                return;
            m_dialogo = std::make_unique<QProgressDialog>(m_finestra);
            m_dialogo->setWindowTitle(m_finestra->windowTitle());
            m_dialogo->setWindowModality(Qt::WindowModal);
            m_dialogo->setCancelButton(nullptr); // rows are saved as they go: nothing to undo
            m_dialogo->setMinimumDuration(0);
            m_dialogo->setAutoClose(false);
            m_dialogo->setAutoReset(false);
        }
        const QString testo = QStringLiteral("Riga %1 di %2").arg(fatti).arg(totale);
        m_dialogo->setLabelText(testo);
        m_dialogo->setAccessibleDescription(testo);
        // At least 1, so a total of zero keeps a determinate bar.
        m_dialogo->setMaximum(std::max(1, totale));
        m_dialogo->setValue(fatti);
    }

    QWidget* m_finestra;
    VendrelImport& m_import;
    QElapsedTimer m_tempo;
    // Owned here, so the window closes when the scope that made this object ends.
    std::unique_ptr<QProgressDialog> m_dialogo;
};

QPushButton* pulsante(const QString& testo, const QString& nome, const QString& suggerimento,
                      QWidget* parent)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    // "&Chiudi" gives the accessible name "Chiudi"; a tooltip and description are set only when
    // suggerimento is not empty.
    b->setAccessibleName(QString(testo).remove(u'&'));
    if (!suggerimento.isEmpty()) {
        b->setToolTip(suggerimento);
        b->setAccessibleDescription(suggerimento);
    }
    b->setAutoDefault(false);
    return b;
}
} // namespace

TfVendrel::TfVendrel(TdTabelle& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_import(dm)
{
    setObjectName(QStringLiteral("fVendrel"));
    setWindowTitle(QStringLiteral("Import dati paghe"));
    setModal(true);

    lMese = new QLabel(QStringLiteral("Mese"), this);
    lMese->setObjectName(QStringLiteral("lMese"));
    cbMese = new QComboBox(this);
    cbMese->setObjectName(QStringLiteral("cbMese"));
    cbMese->setEditable(false); // a drop-down list: no free text
    cbMese->addItems(VendrelImport::mesi());
    cbMese->setAccessibleName(QStringLiteral("Mese"));
    lMese->setBuddy(cbMese);

    bImporta = pulsante(QStringLiteral("Importa..."), QStringLiteral("bImporta"), QString(), this);
    bElabora = pulsante(QStringLiteral("Elabora"), QStringLiteral("bElabora"),
                        QStringLiteral("Avvia l'elaborazione"), this);
    bChiudi = pulsante(QStringLiteral("&Chiudi"), QStringLiteral("bChiudi"), QString(), this);

    auto* mese = new QHBoxLayout;
    mese->addWidget(lMese);
    mese->addWidget(cbMese, 1);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(bImporta);
    comandi->addWidget(bElabora);
    comandi->addStretch(1);
    comandi->addWidget(bChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mese);
    layout->addSpacing(8);
    layout->addLayout(comandi);
    setFixedSize(340, 110);

    connect(bImporta, &QPushButton::clicked, this,
            [this] { Application::guarded([this] { ImportaClick(); }); });
    connect(bElabora, &QPushButton::clicked, this,
            [this] { Application::guarded([this] { ElaboraClick(); }); });
    connect(bChiudi, &QPushButton::clicked, this, &QDialog::close);
}

void TfVendrel::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore from minimised; only a show
    // by the program resets the month and Elabora.
    if (!e->spontaneous())
        FormShow();
}

void TfVendrel::FormShow()
{
    bElabora->setEnabled(false);
    // Months run 1 to 12 and items 0 to 11: a date in March selects item 2, the third.
    cbMese->setCurrentIndex(Clock::today().month() - 1);
}

void TfVendrel::ImportaClick()
{
    CursoreAttesa attesa;
    // Disabled before the load, so a load that fails or throws leaves Elabora off.
    bElabora->setEnabled(false);
    // Declared after the cursor, so the progress window goes before the cursor is restored.
    Avanzamento avanzamento(this, m_import);
    if (m_import.Importa())
        bElabora->setEnabled(true);
}

void TfVendrel::ElaboraClick()
{
    // The questions come first, with the normal cursor; the wait cursor covers the work.
    Avanzamento avanzamento(this, m_import);
    // The cursor is left to the import, so its questions are asked with the normal cursor.
    m_import.attesa = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    m_import.Elabora(cbMese->currentText());
}
