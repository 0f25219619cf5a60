#pragma once
// The main window: the working year, the groups of that year with their totals and, beside
// them, the lines of the selected group; it starts every other function. Closing it ends the
// program. Its logic (year opening, commands, the rules on groups and lines) is MainModel's.

#include "main/MainModel.h"

#include <QWidget>
#include <functional>

class DataSource;
class DBGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class QMenu;

// Spin arrows bound to a year field (UpDown1): the only way to change the year.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    UpDown(QLineEdit* associate, int min, int max, QWidget* parent = nullptr);
    int position() const { return m_position; }
    void setPosition(int p);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void changed(int position);

private:
    QLineEdit* m_associate;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_min, m_max, m_position;
};

class TfMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfMain(MainModel& model, QWidget* parent = nullptr);

    MainModel& model() { return m_model; }
    DataSource* dsGruppi() const { return m_dsGruppi; }
    DataSource* dsDettagli() const { return m_dsDettagli; }

    // Windows that later issues add are opened through these hooks; unset, the buttons open
    // nothing and say nothing.
    std::function<void()> showParametri;
    // Refreshes the parameters window's two connection indicators (at start).
    std::function<void()> testParametri;
    std::function<void()> showGestione;
    // Importa opens the personnel update when Parametri.TipoImport is 1, the payroll-file
    // import otherwise.
    std::function<void()> showPelmar;
    std::function<void()> showVendrel;
    std::function<void()> showTools;
    std::function<void()> stampa; // replaces the summary report's preview (tests)
    std::function<void()> elabora;
    std::function<void()> duplicaAnno;
    std::function<void()> duplicaGruppo;

    void FormShow();
    void Button1Click();
    void Edit1Change();
    void Splitter1Moved();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void AbilitaComandi();

    QLineEdit* Edit1;
    UpDown* UpDown1;
    QGroupBox* GroupBoxAnno;
    QPushButton* Button1; // "Conferma..."
    QPushButton* BitBtn1; // "Parametri"
    QPushButton* BitBtn2; // "Gestione"
    QPushButton* BitBtn3; // "Esci"
    QPushButton* BitBtn4; // "Stampa"
    QPushButton* BitBtn5; // "Elabora"
    QPushButton* BitBtn6; // "Duplica"
    QPushButton* BitBtn7; // "Importa"
    QPushButton* BitBtn8; // "Tools"
    DBGrid* DBGrid1;
    DBGrid* DBGrid2;
    QSplitter* Splitter1;
    QMenu* PopupMenu1;
    int GruppoNomeWidth = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildLayout();
    void setTitle(const QString& t);
    // Gives the group grid its design width and fits its columns (see the definition).
    void fitGroupGrid();
    void fitGroupColumns(bool wholeGrid);

    MainModel& m_model;
    DataSource* m_dsGruppi;
    DataSource* m_dsDettagli;
    bool m_shown = false;
    bool m_columnsFitted = false;
};
