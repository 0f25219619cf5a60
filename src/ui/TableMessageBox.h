#pragma once
// A message box with a table under its text (the proposal of a run, a list of problems): the
// text, the table's title, the table with its closing row (the total) in bold, a "Stampa..."
// button that opens the report preview (print or PDF) on the same contents, and the buttons of
// a message box in their order with their defaults: "Si" (else OK, else the first) is the
// default button; Esc means "Annulla", else "No", else OK.

#include "db/Dialogs.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TableMessageBox : public QDialog
{
    Q_OBJECT
public:
    TableMessageBox(const QString& text, const DialogTable& table, MsgType type,
                    DialogButtons buttons, QWidget* parent = nullptr);

    // Shows the box modally; the button chosen (None when closed otherwise).
    DialogResult ask();
    DialogResult result() const { return m_result; }
    // The button of `b`, null when the box does not have it.
    QPushButton* button(DialogButton b) const;
    // Opens the preview of the printed table.
    void stampa();

    QLabel* testo;
    QLabel* titolo;
    QTableWidget* tabella;
    QPushButton* stampaButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_text;
    DialogTable m_table;
    QList<QPair<QPushButton*, DialogButton>> m_buttons;
    QPushButton* m_escape = nullptr;
    DialogResult m_result = DialogResult::None;
};

// Fills `tabella` with the table's columns, rows and closing row (bold, last).
void riempiTabella(QTableWidget* tabella, const DialogTable& table);
