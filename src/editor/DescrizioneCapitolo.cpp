/*
 * Builds the statement that reads a chapter/article's registry description, together with its
 * three bound values. The side test is case-sensitive: only "E" binds "E", while "e" or an empty
 * type binds "S".
 */
#include "editor/DescrizioneCapitolo.h"

QString DescrizioneCapitolo::sql()
{
    return QStringLiteral("SELECT DISTINCT\ndesanagrcap\nFROM\ncfanagraficacapitoli\nWHERE\n"
                          "app = :app AND\ncap = :cap AND\nart = :art");
}

QVector<QPair<QString, QVariant>> DescrizioneCapitolo::parametri(const QString& tipoGruppo,
                                                                 qint64 cap, qint64 art)
{
    const QString app =
        tipoGruppo == QStringLiteral("E") ? QStringLiteral("E") : QStringLiteral("S");
    return {
        {QStringLiteral("app"), app}, {QStringLiteral("cap"), cap}, {QStringLiteral("art"), art}};
}
