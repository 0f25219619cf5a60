#pragma once
// The group editor fGestione: the header of the current group and its lines, bound to the main
// window's data sets (dsGruppi, dsDettagli), so that every store goes through the main window's
// rules. A line is stored only through the line navigator's Save, after the line check
// (ValidaDettaglio); which rows show depends on the group's type and payroll category
// (RegoleCampi). Codes are chosen in the lookup dialogs, reached through the `ricerche` hooks
// that the program entry connects.
//
// Created once at start and shown modally by the main window's "Gestione".

#include "editor/ElencoCodici.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>

class DataSet;
class DataSource;
class DBCheckBox;
class DBComboBox;
class DBCtrlGrid;
class DBEdit;
class DBNavigator;
class DBRadioGroup;
class DBText;
class MainModel;
class PanelButton;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTabWidget;
class TDBEditRev;

class TfGestione : public QDialog
{
    Q_OBJECT
public:
    TfGestione(MainModel& model, DataSource* dsGruppi, DataSource* dsDettagli,
               QWidget* parent = nullptr);

    // The chapter chosen in the chapter lookup, as text.
    struct Capitolo {
        QString ueb, ueb118, cap, art, siope, iddespfin, flCop, codCdr;
    };
    // The lookup dialogs as the editor uses them: each sets the dialog's inputs, shows it modally
    // and returns its outputs on OK (nothing on cancel). The two descriptions are found through
    // the dialogs' lists without showing them (nothing when the code is not listed).
    struct Ricerche {
        std::function<std::optional<Capitolo>(const QString& app)> peg;
        std::function<std::optional<QPair<QString, QString>>(const QString& tipo)>
            cerca; // IdCredDeb, RagSoc
        std::function<std::optional<QPair<QString, QString>>(const QString& tipo)>
            siope;                                                        // CodGest, DesGest
        std::function<std::optional<QPair<QString, QString>>()> tipiRit;  // IdTipoRit, DesTipoRit
        std::function<std::optional<QPair<QString, QString>>()> tipiRisc; // IdTipoRisc, DesTipoRisc
        std::function<std::optional<QPair<QString, QString>>()> pianoF;   // Codice, Descr
        std::function<std::optional<QStringList>(int tag)>
            reparti; // IdrCdc, IdrContrib, Contributo
        std::function<std::optional<QPair<QString, QString>>(int tag)> voci; // CodVoce, DesVoce
        std::function<std::optional<QString>(const QString& tipo, const QString& codGest)>
            descrizioneSiope;
        std::function<std::optional<QString>(const QString& iddespfin)> descrizionePianoF;
    };
    Ricerche ricerche;

    // Handlers.
    void FormCreate();
    void FormShow();
    void AggiornaCampi();
    void RiempiTipiImputazione();
    void DBNavigator1Click(int button);
    void DBNavigator2BeforeAction(int button);
    void DBNavigator2Click(int button);
    void DBCtrlGridClick();
    void DuplicaGruppo1Click();
    // The lookup panels by name ("Panel2" to "Panel9"); a click does nothing unless the line is
    // being edited or inserted.
    void PanelClick(PanelButton* panel);
    // The close question; true when the window may close.
    bool FormClose();

    // Controls, named as in the window's design.
    DBNavigator* DBNavigator1;
    TDBEditRev* DBEditRev1;
    DBRadioGroup* DBRadioGroup1;
    TDBEditRev* DBEditRev11;
    TDBEditRev* DBEditRev10;
    DBCheckBox* DBCheckBox1;
    QGroupBox* GroupBox1;
    DBComboBox* DBComboBox1;
    QPushButton* BitBtn1; // "&Chiudi"
    QLabel* Label11;
    DBNavigator* DBNavigator2;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    DBCtrlGrid* DBCtrlGrid1;
    DBCtrlGrid* DBCtrlGrid2;
    QMenu* PopupMenu1;
    QAction* DuplicaGruppo1;

    PanelButton* Panel5; // chapters
    QLabel* LabelBilancio;
    TDBEditRev* DBEditRev2;
    TDBEditRev* DBEditRev3;
    TDBEditRev* DBEditRev4;
    DBCheckBox* DBCheckBox2;
    TDBEditRev* DBEditRev5;
    TDBEditRev* DBEditRev14;
    TDBEditRev* DBEditRev6;
    TDBEditRev* DBEditRev7;
    TDBEditRev* DBEditRev13;
    PanelButton* Panel4; // withholding types
    TDBEditRev* DBEditRev8;
    DBText* DBText1;
    PanelButton* Panel2; // creditors and debtors
    DBText* DBText5;
    TDBEditRev* DBEditRev12;
    DBText* DBText2;
    PanelButton* Panel3; // SIOPE
    TDBEditRev* DBEditRev9;
    TDBEditRev* DBEditRev18;
    DBText* DBText3;
    PanelButton* Panel8; // financial plan
    QLabel* LabelContributo;
    TDBEditRev* DBEditRev15;
    PanelButton* Panel6; // contributions
    QLabel* LabelVoce;
    TDBEditRev* DBEditRev17;
    TDBEditRev* DBEditRev16;
    PanelButton* Panel7; // payroll voices
    QLabel* LabelTassazione;
    DBComboBox* DBComboBox2;
    DBCheckBox* DBCheckBox3;
    QLabel* LabelRiscossione;
    TDBEditRev* DBEditRev19;
    DBText* DBText6;
    PanelButton* Panel9; // collection types

    DBComboBox* DBComboBox3; // stamp duty
    DBComboBox* DBComboBox4; // spending codes
    DBComboBox* DBComboBox5; // imputation types
    DBComboBox* DBComboBox6; // treasury accounts

    ElencoCodici spese, tipiImputazione, conti;

    // The year that chooses the budget-code column (the open year file's, else the working year).
    int annoBilancio() const;
    // The working year Anno as a number.
    int annoLavoro() const;

protected:
    void reject() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeader(QWidget* top);
    void buildMainPage(QWidget* panel);
    void buildOtherPage(QWidget* panel);
    void wireKeys();
    bool riempiElenchi(bool avvisa);
    DataSet& gruppi() const;
    DataSet& dettagli() const;
    QString tipoGruppo() const;
    bool dettaglioInModifica() const;
    void setTesto(const QString& colonna, const QString& testo);
    void capitoloScelto(const Capitolo& c);
    void suggerimentoCapitolo();

    MainModel& m_model;
    DataSource* m_dsGruppi;
    DataSource* m_dsDettagli;
    QHash<QString, QString> m_descrizioniCapitoli; // app|cap|art -> description
    QList<QWidget*> m_testiLunghi;
    bool m_chiudendo = false;
};

class Lookups;
// Connects the editor's lookup panels and its copy command to the eight lookup dialogs.
void collegaRicerche(TfGestione& editor, Lookups& lookups);
