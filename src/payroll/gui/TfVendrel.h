#pragma once
// The payroll-file import window fVendrel ("Import dati paghe"): the month that feeds the
// proposed description, "Importa..." (load the export file), "Elabora" (refresh the groups; only
// after a load in the same showing) and "&Chiudi". The work is VendrelImport's; the window sets
// the wait cursor, shows "Riga N di M" on work that lasts more than half a second, and lets errors
// reach the default error box.

#include "payroll/VendrelImport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TdTabelle;

class TfVendrel : public QDialog
{
    Q_OBJECT
public:
    explicit TfVendrel(TdTabelle& dm, QWidget* parent = nullptr);

    VendrelImport& importazione() { return m_import; }

    // On show: "Elabora" disabled, the month of today chosen.
    void FormShow();
    void ImportaClick();
    void ElaboraClick();

    QLabel* lMese;
    QComboBox* cbMese;
    QPushButton* bImporta;
    QPushButton* bElabora;
    QPushButton* bChiudi;

protected:
    void showEvent(QShowEvent* e) override;

private:
    VendrelImport m_import;
};
