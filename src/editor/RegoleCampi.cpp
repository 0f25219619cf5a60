/*
 * Rules for the group editor's line fields that work from their arguments alone: which rows show
 * for a group's type and payroll category, the budget-code column and label of a year, the year
 * taken from the year file's name, the codes read back from the fixed list items, and the
 * commitment-year check. Only svuota touches a data set. The dialog calls these on each show,
 * navigator click or list choice, so nothing here keeps state between calls.
 */
#include "editor/RegoleCampi.h"

#include "db/DataSet.h"
#include "db/LocalConnection.h"

#include <QFileInfo>
#include <QRegularExpression>

int RegoleCampi::categoria(int pelCod, bool pelmar, int tipoImport)
{
    // Example: PelCod 6 with pelmar true and TipoImport 1 gives 6; the same group with TipoImport
    // 2 gives 0, which righe turns into all three category rows off.
    return pelmar && tipoImport == 1 ? pelCod : 0;
}

RegoleCampi::Righe RegoleCampi::righe(const QString& tipo, int c)
{
    Righe r;
    const bool entrate = tipo == QStringLiteral("E");
    r.riscossione = entrate;
    r.multiplo =
        entrate ? QStringLiteral("Reversale multipla?") : QStringLiteral("Mandato multiplo?");
    r.f24 = tipo == QStringLiteral("U");
    // Out of range, the three category flags keep their false defaults and categoriaNota tells the
    // caller to leave those rows as they are; the type-driven fields above are already set.
    if (c < 0 || c > 9) {
        r.categoriaNota = false;
        return r;
    }
    // Categories 1 and 5 show the contribution row, 2 and 6 the item row, 3 alone the taxation
    // row; 0, 4 and 7 to 9 show none of the three.
    r.contributo = c == 1 || c == 5;
    r.voce = c == 2 || c == 6;
    r.tassazione = c == 3;
    return r;
}

QString RegoleCampi::colonnaBilancio(int anno)
{
    return anno < 2016 ? QStringLiteral("Intervento") : QStringLiteral("UEB118");
}

QString RegoleCampi::etichettaBilancio(int anno)
{
    return anno < 2016 ? QStringLiteral("UEB") : QStringLiteral("UEB 118");
}

QString RegoleCampi::colonnaBilancioServer(int anno)
{
    return anno < 2016 ? QStringLiteral("ueb") : QStringLiteral("ueb118");
}

int RegoleCampi::annoFile(const LocalConnection& acAccess)
{
    if (!acAccess.isOpen())
        return 0;
    static const QRegularExpression re(QStringLiteral("^db(\\d{4})\\.mdb$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Only the file name is matched, in any case: a path ending in "DB2019.MDB" gives 2019, while
    // "db19.mdb" or "archivio.mdb" gives 0, which the caller replaces with the working year.
    const auto m = re.match(QFileInfo(acAccess.dataSource()).fileName());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString RegoleCampi::codiceCategoria(const QString& item)
{
    // Without " - " the whole item is the code; an empty item gives empty text, which empties the
    // column it is stored into.
    const int i = item.indexOf(QStringLiteral(" - "));
    return i < 0 ? item : item.left(i);
}

QString RegoleCampi::codiceIrpef(const QString& item)
{
    return item.left(1);
}

QString RegoleCampi::codiceBollo(const QString& item)
{
    // "(E) A carico Ente" gives "E"; "Nessun bollo" gives empty text, so choosing it stores no
    // stamp code.
    return item.startsWith(u'(') ? item.mid(1, 1) : QString();
}

const QStringList& RegoleCampi::categorie()
{
    static const QStringList l{
        "1 - Contributi Ente", "2 - Cessioni",           "3 - Irpef",
        "4 - Netto",           "5 - Trattenute sociali", "6 - 730",
        "7 - Bonus DL/64",     "8 - Conguagli Irpef",    "9 - Trattenute Bonus DL/64"};
    return l;
}

const QStringList& RegoleCampi::tassazioni()
{
    static const QStringList l{"C - Addizionale Comunale", "R - Addizionale Regionale", "N - Irpef",
                               "S - Tassazione Separata"};
    return l;
}

const QStringList& RegoleCampi::bolli()
{
    static const QStringList l{"Nessun bollo",       "(N) Esente",
                               "(E) A carico Ente",  "(C) A carico Cliente",
                               "(I) Esente per IVA", "(T) A carico Tesoreria"};
    return l;
}

bool RegoleCampi::annoOltre(const QString& testo, int annoLavoro)
{
    bool ok = false;
    const int anno = testo.trimmed().toInt(&ok);
    // Text that is not an integer counts as 0 and so is never refused against a positive working
    // year: with working year 2020, " 2021 " is refused, while "2019", "20a1" and blank text pass.
    return (ok ? anno : 0) > annoLavoro;
}

QString RegoleCampi::messaggioAnno()
{
    return QStringLiteral(
        "L'anno dell'impegno/accertamento non può essere superiore all'anno di elaborazione.");
}

void RegoleCampi::svuota(DataSet& ds, const QStringList& colonne)
{
    // Columns are emptied in the order given; if one of them raises, those before it stay emptied.
    for (const QString& c : colonne)
        ds.fieldByName(c).clear();
}
