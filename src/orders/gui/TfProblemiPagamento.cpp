/*
 * Builds a modal yes/no dialog that lists the payment-data problems of a group. It stacks a
 * heading, a read-only table, the question and the Stampa, Si and No buttons. chiedi stores the
 * list through mostra, fills the table, puts the focus on No and returns true only when Si accepts
 * the dialog. The stored list is what stampa and stampato turn into a report. Their title joins
 * the heading and the question, so the printout matches the screen.
 */
#include "orders/gui/TfProblemiPagamento.h"

#include "report/TableReport.h"
#include "ui/TableMessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfProblemiPagamento::TfProblemiPagamento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fProblemiPagamento"));
    setWindowTitle(QStringLiteral("Problemi nei dati di pagamento"));
    setModal(true);

    // The accessible name repeats the visible text so that screen readers announce the heading.
    intestazione = new QLabel(DatiPagamento::intestazione(), this);
    intestazione->setAccessibleName(intestazione->text());

    tabella = new QTableWidget(this);
    tabella->setObjectName(QStringLiteral("tabella"));
    // The table is for reading only: cells cannot be edited, and a click selects the whole row.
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

    stampaButton = new QPushButton(QStringLiteral("S&tampa..."), this);
    stampaButton->setObjectName(QStringLiteral("stampa"));
    stampaButton->setAccessibleName(QStringLiteral("Stampa"));
    stampaButton->setAccessibleDescription(
        QStringLiteral("Anteprima dell'elenco dei problemi, da stampare o salvare in PDF"));
    stampaButton->setToolTip(stampaButton->accessibleDescription());
    // With autoDefault off, Stampa does not become the default button when it has focus. Enter
    // therefore still reaches No.
    stampaButton->setAutoDefault(false);
    connect(stampaButton, &QPushButton::clicked, this, &TfProblemiPagamento::stampa);

    si = new QPushButton(QStringLiteral("&Si"), this);
    si->setAccessibleName(QStringLiteral("Si"));
    si->setAccessibleDescription(QStringLiteral("Continua l'elaborazione nonostante i problemi"));
    si->setToolTip(si->accessibleDescription());
    no = new QPushButton(QStringLiteral("&No"), this);
    no->setAccessibleName(QStringLiteral("No"));
    no->setAccessibleDescription(QStringLiteral("Interrompe l'elaborazione senza scrivere nulla"));
    no->setToolTip(no->accessibleDescription());
    // No is the default button, so Enter stops the run.
    no->setDefault(true);
    // Si is the only path to Accepted. No, Escape and the close button all reject, and chiedi
    // returns false.
    connect(si, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(stampaButton);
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
    // The list is kept so that a later Stampa prints exactly the rows now in the table.
    m_problemi = problemi;
    riempiTabella(tabella, DatiPagamento::tabella(problemi));
}

PreparedReport TfProblemiPagamento::stampato() const
{
    // The heading and the question become one title text, separated by a carriage return. stampa
    // uses the same title for its preview.
    return TableReport::build(intestazione->text() + u'\r' + domanda->text(),
                              DatiPagamento::tabella(m_problemi));
}

void TfProblemiPagamento::stampa()
{
    TableReport::preview(intestazione->text() + u'\r' + domanda->text(),
                         DatiPagamento::tabella(m_problemi), this);
}

bool TfProblemiPagamento::chiedi(const QList<ProblemaPagamento>& problemi)
{
    mostra(problemi);
    // Focus goes to No before the dialog opens, so the keyboard starts on the choice that writes
    // nothing.
    no->setFocus();
    return exec() == QDialog::Accepted;
}
