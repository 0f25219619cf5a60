#pragma once
// The main window's two copying commands.
//
//   DuplicaGruppo1Click  "Duplica Gruppo": a new group of the same year as a copy of the current
//                        group and all its lines, under a name the user types.
//   BitBtn6Click         "Duplica": rolls the year shown in the year field (Y) over into the next
//                        (Y1) after a question; DuplicaAnno does the work: db<Y>.mdb is copied
//                        to db<Y1>.mdb, Y1 is opened, every line's commitment year becomes Y1,
//                        the lines without a chapter are dropped and the others realigned with the
//                        chapters of Y1 (Manutenzione::RicalcolaIdCap). Y1 ends open and not
//                        confirmed (MainModel::Anno unchanged).
//
// The copy is checked: the open year file is closed first, the copy is written under a
// temporary name beside the target and renamed over it only when complete. A missing source or
// a failed copy stops the roll-over with a message naming the file, before any file changes,
// and the year that was open is opened again. A roll-over from 2100 is refused (the year field
// ends there).
//
// Writes Gruppi and Dettagli of the open year file and whole year files; reads and re-reads the
// lists of the MainModel. Questions and messages go through dialogs(); the window's part goes
// through the hooks:
//   mostraAnno      the year field shows the year (red when it differs from Anno)
//   abilitaComandi  the main window's AbilitaComandi
//   attesa          wait cursor on (true) and off (false); off always follows on
//
// Errors: group duplication reports its own errors (rolled back) and raises only from reading
// the highest Id; the roll-over's errors after the copy (opening, the two statements, the
// recalculation) go on to the caller, the cursor restored.

#include <QString>
#include <functional>

class MainModel;
class Manutenzione;

class Duplicazione
{
public:
    Duplicazione(MainModel& main, Manutenzione& manutenzione);

    void DuplicaGruppo1Click();
    // The command with the year shown in the year field; true when the roll-over ran.
    bool BitBtn6Click(const QString& annoMostrato);
    // The roll-over of year `anno` into the next one; false when it stopped with a message
    // before changing anything.
    bool DuplicaAnno(const QString& anno);

    std::function<void(int anno)> mostraAnno;
    std::function<void()> abilitaComandi;
    std::function<void(bool)> attesa;

private:
    MainModel& m_main;
    Manutenzione& m_manutenzione;
};
