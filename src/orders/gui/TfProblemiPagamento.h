#pragma once
// The list of the payment-data problems of a group, shown before a run writes anything: one row
// per problem (line, creditor or debtor, amount, what is wrong) and the question
// "Continuo lo stesso?" with "Si" (go on) and "No" (stop, the default button). "Stampa..." opens
// the report preview of the list (print or PDF).

#include "orders/DatiPagamento.h"

#include "report/PreparedReport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TfProblemiPagamento : public QDialog
{
    Q_OBJECT
public:
    explicit TfProblemiPagamento(QWidget* parent = nullptr);

    // Fills the table with `problemi` (without showing the dialog).
    void mostra(const QList<ProblemaPagamento>& problemi);
    // Fills the table and shows the dialog modally; true for "Si".
    bool chiedi(const QList<ProblemaPagamento>& problemi);
    // The list shown, as printed.
    PreparedReport stampato() const;
    // Opens the report preview of the list.
    void stampa();

    QLabel* intestazione;
    QTableWidget* tabella;
    QLabel* domanda;
    QPushButton* stampaButton;
    QPushButton* si;
    QPushButton* no;

private:
    QList<ProblemaPagamento> m_problemi;
};
