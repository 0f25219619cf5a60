#pragma once
// What the tests of the maintenance tools and of the roll-over share: a workspace whose server
// holds the chapters of 2017 and 2018 (accounting fixture "maintenance") with a year open, and
// lines written straight into the year file.

#include "Workspace.h"
#include "app/TdTabelle.h"
#include "main/MainModel.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace ManutenzioneFixture
{

// A fresh workspace on the chapters of 2017 and 2018, with `year` open.
inline std::unique_ptr<Workspace> workspace(const QString& year)
{
    auto w = std::make_unique<Workspace>();
    w->useServer(QStringLiteral("tpl_empty"), {QStringLiteral("maintenance")});
    w->openYear(year);
    return w;
}

// A line of group `id` on chapter cap/art/intervento with a creditor name and an identifier.
inline void line(Workspace& w, int id, int progr, const QVariant& cap, const QVariant& art,
                 const QVariant& intervento, const QVariant& idCap,
                 const QString& ragSoc = QStringLiteral("ROSSI"),
                 const QVariant& flCop = QStringLiteral("N"))
{
    w.line(id, progr,
           {{"Cap", cap},
            {"Art", art},
            {"Intervento", intervento},
            {"IdCap", idCap},
            {"RagSoc", ragSoc},
            {"FlCop", flCop}});
}

// Columns of one line of the open year joined by "|" (null as "-").
inline QString lineValues(const Workspace& w, int id, int progr, const QStringList& columns)
{
    QStringList c;
    for (const QString& col : columns)
        c << "ifnull(" + col + ", '-')";
    return w.localValue("SELECT " + c.join(" || '|' || ") + " FROM Dettagli WHERE IdGruppo = " +
                        QString::number(id) + " AND Progr = " + QString::number(progr));
}

} // namespace ManutenzioneFixture
