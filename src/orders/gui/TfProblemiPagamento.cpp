#include "orders/gui/TfProblemiPagamento.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfProblemiPagamento::TfProblemiPagamento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fProblemiPagamento"));
    setWindowTitle(QStringLiteral("Problemi nei dati di pagamento"));
    setModal(true);

    intestazione = new QLabel(
        QStringLiteral("Nei dati di pagamento del gruppo ci sono questi problemi:"), this);
    intestazione->setAccessibleName(intestazione->text());

    tabella = new QTableWidget(0, 4, this);
    tabella->setObjectName(QStringLiteral("tabella"));
    tabella->setHorizontalHeaderLabels({QStringLiteral("Riga"),
                                        QStringLiteral("Creditore/Debitore"),
                                        QStringLiteral("Importo"), QStringLiteral("Problema")});
    tabella->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabella->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabella->verticalHeader()->hide();
    tabella->horizontalHeader()->setStretchLastSection(true);
    tabella->setAccessibleName(QStringLiteral("Problemi nei dati di pagamento"));
    tabella->setAccessibleDescription(
        QStringLiteral("Una riga per problema: riga del gruppo, creditore o debitore, importo e "
                       "cosa non va"));
    tabella->setToolTip(tabella->accessibleDescription());

    domanda = new QLabel(DatiPagamento::domanda(), this);
    domanda->setAccessibleName(domanda->text());

    si = new QPushButton(QStringLiteral("&Si"), this);
    si->setAccessibleName(QStringLiteral("Si"));
    si->setAccessibleDescription(QStringLiteral("Continua l'elaborazione nonostante i problemi"));
    si->setToolTip(si->accessibleDescription());
    no = new QPushButton(QStringLiteral("&No"), this);
    no->setAccessibleName(QStringLiteral("No"));
    no->setAccessibleDescription(QStringLiteral("Interrompe l'elaborazione senza scrivere nulla"));
    no->setToolTip(no->accessibleDescription());
    no->setDefault(true);
    connect(si, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(si);
    pulsanti->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intestazione);
    layout->addWidget(tabella, 1);
    layout->addWidget(domanda);
    layout->addLayout(pulsanti);
    resize(760, 380);
}

void TfProblemiPagamento::mostra(const QList<ProblemaPagamento>& problemi)
{
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    tabella->setRowCount(problemi.size());
    for (int r = 0; r < problemi.size(); ++r) {
        const ProblemaPagamento& p = problemi[r];
        auto* riga = new QTableWidgetItem(QString::number(p.riga));
        riga->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* importo = new QTableWidgetItem(p.importo.display(italiano));
        importo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tabella->setItem(r, 0, riga);
        tabella->setItem(r, 1, new QTableWidgetItem(p.soggetto));
        tabella->setItem(r, 2, importo);
        tabella->setItem(r, 3, new QTableWidgetItem(p.problema));
    }
    tabella->resizeColumnsToContents();
    tabella->horizontalHeader()->setStretchLastSection(true);
}

bool TfProblemiPagamento::chiedi(const QList<ProblemaPagamento>& problemi)
{
    mostra(problemi);
    no->setFocus();
    return exec() == QDialog::Accepted;
}
