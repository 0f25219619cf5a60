#pragma once
// The eight lookup dialogs of the program, created once at start and reused until exit, each
// named after its dialog: TfCerca, TfSiope, TfTipiRit, TfTipiRisc, TfPianoF, TfPeg (accounting
// session acCorval) and TfReparti, TfVoci (personnel session acPel).
//
// TfPianoF reads the current group's type and the current line's UEB118, TfPeg the working
// year, from the main window's data sets (MainModel). The windows (editor/gui/TfLookup) are
// attached by the program entry; the core never shows one by itself.
//
// Use from the group editor:
//   Lookup& d = lookups().TfCerca;
//   d.setInput("Tipo", "C");
//   if (d.ShowModal()) { ...d.output("IdCredDeb")..., ...d.output("RagSoc")... }

#include "editor/Lookup.h"

class MainModel;
class TdTabelle;

class Lookups
{
public:
    // `model` may be null (tests): then the context readers of TfPianoF and TfPeg are left for
    // the caller to set.
    Lookups(TdTabelle& dm, MainModel* model);

    Lookup TfCerca;
    Lookup TfSiope;
    Lookup TfTipiRit;
    Lookup TfTipiRisc;
    Lookup TfPianoF;
    Lookup TfPeg;
    Lookup TfReparti;
    Lookup TfVoci;

    // The eight in the order the program creates them.
    QVector<Lookup*> all();
};

// The single instance, set by the program entry after the main window (tests set their own).
// lookups() raises std::logic_error when none is set.
Lookups& lookups();
void setLookups(Lookups* instance);
