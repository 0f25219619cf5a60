#pragma once
// The description of a chapter/article in the accounting registry, shown as the hint of the
// group editor's chapter field: the statement and the values it binds.

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

namespace DescrizioneCapitolo
{
// The registry's description of chapter :cap, article :art of side :app.
QString sql();
// The values bound for a line of a group of type `tipoGruppo`: side 'E' for type E, 'S' for any
// other type.
QVector<QPair<QString, QVariant>> parametri(const QString& tipoGruppo, qint64 cap, qint64 art);
} // namespace DescrizioneCapitolo
