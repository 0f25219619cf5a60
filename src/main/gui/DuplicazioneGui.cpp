/*
 * Connects a Duplicazione to the main window in both directions. Its hooks drive the year field,
 * the command states and the wait cursor, and the window's two copy hooks call its commands.
 */
#include "main/gui/DuplicazioneGui.h"

#include "main/Duplicazione.h"
#include "main/gui/TfMain.h"

#include <QApplication>
#include <QLineEdit>

void collegaDuplicazioneGui(Duplicazione& duplicazione, TfMain& fMain)
{
    duplicazione.mostraAnno = [&fMain](int anno) {
        fMain.UpDown1->setPosition(anno);
        fMain.Edit1Change();
        fMain.Edit1->repaint();
    };
    duplicazione.abilitaComandi = [&fMain] { fMain.AbilitaComandi(); };
    duplicazione.attesa = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    fMain.duplicaGruppo = [&duplicazione] { duplicazione.DuplicaGruppo1Click(); };
    // The year passed is the field's text at click time, which can differ from the confirmed Anno.
    fMain.duplicaAnno = [&duplicazione, &fMain] { duplicazione.BitBtn6Click(fMain.Edit1->text()); };
}
