#pragma once
// Gives the main window's copying commands their window: "Duplica Gruppo" of the group grid's
// menu and the "Duplica" button call the Duplicazione, whose roll-over shows the new year in the
// year field, re-evaluates the commands and shows the wait cursor through the window.

class Duplicazione;
class TfMain;

void collegaDuplicazioneGui(Duplicazione& duplicazione, TfMain& fMain);
