/*
 * Builds the eight lookup dialogs over the two sessions and keeps one process-wide instance that
 * lookups() returns once setLookups() has installed it. With a model, TfPianoF and TfPeg get
 * readers that fetch the group's type, the line's UEB118 and the working year from the main window
 * each time they are called, not once at construction.
 */
#include "editor/Lookups.h"

#include "app/TdTabelle.h"
#include "db/Field.h"
#include "main/MainModel.h"

#include <stdexcept>

namespace
{
Lookups* g_lookups = nullptr;

// Empty text when the data set is closed, has no record or lacks the column, so a reader called
// before any group or line is loaded yields empty text instead of failing.
QString currentText(DataSet& ds, const QString& field)
{
    if (!ds.isActive() || ds.isEmpty())
        return QString();
    Field* f = ds.findField(field);
    return f ? f->asString() : QString();
}
} // namespace

Lookups::Lookups(TdTabelle& dm, MainModel* model)
    : TfCerca(LookupEntries::TfCerca(), &dm.acCorval),
      TfSiope(LookupEntries::TfSiope(), &dm.acCorval),
      TfTipiRit(LookupEntries::TfTipiRit(), &dm.acCorval),
      TfTipiRisc(LookupEntries::TfTipiRisc(), &dm.acCorval),
      TfPianoF(LookupEntries::TfPianoF(), &dm.acCorval),
      TfPeg(LookupEntries::TfPeg(), &dm.acCorval), TfReparti(LookupEntries::TfReparti(), &dm.acPel),
      TfVoci(LookupEntries::TfVoci(), &dm.acPel)
{
    if (!model)
        return;
    TfPianoF.tipoGruppo = [model] { return currentText(model->qGruppi, QStringLiteral("Tipo")); };
    TfPianoF.ueb118 = [model] { return currentText(model->qDettagli, QStringLiteral("UEB118")); };
    TfPeg.anno = [model] { return model->Anno; };
}

QVector<Lookup*> Lookups::all()
{
    // The order here is the creation order the header promises, not the order of the members
    // above.
    return {&TfCerca, &TfSiope, &TfTipiRit, &TfPeg, &TfReparti, &TfVoci, &TfPianoF, &TfTipiRisc};
}

Lookups& lookups()
{
    if (!g_lookups)
        throw std::logic_error("lookups(): nessuna istanza");
    return *g_lookups;
}

void setLookups(Lookups* instance)
{
    g_lookups = instance;
}
