#pragma once
// The parameters dialog fParam ("[frParam]"): the accounting server and schema, the personnel
// server, and how payroll data reach the groups. Its sequences are ParamModel's; the window binds
// the controls, forwards the clicks and shows the statuses. Created once at start and shown
// modally by the main window's "Parametri" command; its fields are refilled at every showing.
//
// Closing it (the "&Chiudi" button, Esc or the window's close box) rewrites the settings file;
// when that fails the error is shown and the dialog stays open.

#include "settings/ParamModel.h"

#include <QDialog>
#include <QSpinBox>

class DataSource;
class DBGrid;
class DBRadioGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBEditRev;

// The shared port field: arrows, 0 to 999999, no thousands separator, and from the keyboard only
// the digits and Backspace (any other character typed is discarded).
class PortaSpin : public QSpinBox
{
    Q_OBJECT
public:
    explicit PortaSpin(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TfParam : public QDialog
{
    Q_OBJECT
public:
    explicit TfParam(ParamModel& model, QWidget* parent = nullptr);

    ParamModel& model() { return m_model; }

    // Sets a status label from its session's state (green connected, maroon not).
    void Test(ParamModel::Pagina p);
    // Shows the dialog modally (the main window's "Parametri").
    void ShowModal();

    void FormShow();
    // The close sequence; raises when the settings file cannot be written.
    void FormClose();
    // The import-type rule: the path, its label and "..." only for "<- Altri".
    void RadioGroupClick();

    QTabWidget* PageControl;
    // Page "Corval"
    QLineEdit* EditHost;
    PortaSpin* EditPorta;
    QLineEdit* EditUtente;
    QToolButton* BtnCercaCorval;
    QToolButton* BtnConnettiCorval;
    DBGrid* GridCorval;
    QLabel* LabelCorval;
    // Page "Pelmar"
    QLineEdit* EditHostEx;
    QToolButton* BtnCercaPelmar;
    QToolButton* BtnConnettiPelmar;
    DBGrid* GridPelmar;
    QLabel* LabelPelmar;
    // Page "Importa da:"
    DBRadioGroup* RadioTipoImport;
    QLabel* LabelPath;
    TDBEditRev* EditPath;
    QPushButton* BtnSfoglia;
    QPushButton* BtnChiudi;

    DataSource* dsParametri() const { return m_dsParametri; }

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildLayout();
    QWidget* paginaCorval();
    QWidget* paginaPelmar();
    QWidget* paginaImporta();
    QLabel* etichettaStato(const QString& name);
    DBGrid* listaConnessioni(DataSource* source);
    void mostraCampi();
    void leggiCampi();
    void stato(ParamModel::Pagina p, bool connessa);
    void cerca(ParamModel::Pagina p);

    ParamModel& m_model;
    DataSource* m_dsParametri;
    DataSource* m_dsConnessioni;
    DataSource* m_dsConnessioniEx;
    bool m_mostrando = false;
};
