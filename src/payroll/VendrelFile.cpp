/*
 * Turns the fields of one export line into values for the VENDREL table. campi cuts a line into 21
 * views on ";", colonne gives the target column of each field in the same order, and converti
 * sends each field, by its column type, to a helper: intero for 16- and 32-bit integers, importo
 * for Italian amounts, data for dd/mm/yyyy dates with an optional time. A helper either returns
 * the value, or returns a null QVariant and writes an Italian reason into the error text. converti
 * clears that text first, so an empty error means success.
 */
#include "payroll/VendrelFile.h"

#include "db/SqlText.h"

#include "db/Currency.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cstdio>
#include <limits>

namespace
{
const QLocale& italiano()
{
    // Built once, on the first call, and shared by every amount parse after that.
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

// Decimal digits, with an optional sign in front.
bool soloCifre(QStringView t)
{
    // A lone sign gives inizio equal to the size, so "-" and an empty text are refused, like any
    // sign followed by a non-digit.
    const qsizetype inizio = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    if (inizio >= t.size())
        return false;
    for (qsizetype i = inizio; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9')
            return false;
    return true;
}

QVariant intero(QStringView testo, FieldType tipo, QString& errore)
{
    const QStringView t = testo.trimmed();
    if (!soloCifre(t)) {
        errore = QStringLiteral("\"%1\" non è un numero intero").arg(testo);
        return {};
    }
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok); // fails only past 19 digits: out of range as well
    const bool corto = tipo == FieldType::Short;
    // Short allows -32768 to 32767 and Long allows -2147483648 to 2147483647. For example, "40000"
    // read as Short exceeds hi and gets the range message with the type's name.
    const qlonglong lo =
        corto ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
    const qlonglong hi =
        corto ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    if (!ok || n < lo || n > hi) {
        errore = QStringLiteral("%1 è fuori dall'intervallo da %2 a %3 (%4)")
                     .arg(t)
                     .arg(lo)
                     .arg(hi)
                     .arg(fieldTypeName(tipo));
        return {};
    }
    // The range check above guarantees that n fits an int for both types.
    return QVariant(int(n));
}

QVariant importo(QStringView testo, QString& errore)
{
    const auto c = Currency::parse(testo.toString(), italiano());
    if (!c) {
        errore =
            QStringLiteral("\"%1\" non è un importo nella forma italiana (1.234,56 oppure 1234,56)")
                .arg(testo);
        return {};
    }
    return QVariant(c->units());
}

// A number of 1 to `max` digits at `pos`, moving past it; -1 when there is none.
int numero(QStringView t, qsizetype& pos, int max)
{
    int n = 0;
    int cifre = 0;
    // Reading stops after max digits. With max 2, "123" gives 12 and leaves pos on the 3, which
    // then fails the separator that follows.
    while (pos < t.size() && t[pos] >= u'0' && t[pos] <= u'9' && cifre < max) {
        n = n * 10 + (t[pos].unicode() - u'0');
        ++pos;
        ++cifre;
    }
    return cifre > 0 ? n : -1;
}

bool separatore(QStringView t, qsizetype& pos, QChar c)
{
    if (pos >= t.size() || t[pos] != c)
        return false;
    ++pos;
    return true;
}

// dd/mm/yyyy (day and month of one or two digits), optionally followed by a blank and the time
// h:mm:ss, as the Italian regional settings write a date.
QVariant data(QStringView testo, QString& errore)
{
    const QStringView t = testo.trimmed();
    qsizetype pos = 0;
    const int g = numero(t, pos, 2);
    const int m = separatore(t, pos, u'/') ? numero(t, pos, 2) : -1;
    // This is the position just past the second "/". The check below uses it to demand exactly
    // four year digits, so "1/2/24" is refused even though a is read.
    const qsizetype inizioAnno = pos + 1;
    const int a = separatore(t, pos, u'/') ? numero(t, pos, 4) : -1;
    QDate giorno;
    QTime ora(0, 0);
    if (g >= 0 && m >= 0 && a >= 0 && pos - inizioAnno == 4) {
        // An impossible day such as 31/02 gives an invalid QDate, which is rejected below.
        giorno = QDate(a, m, g);
        if (pos < t.size()) {
            int h = -1, min = -1, s = -1;
            if (separatore(t, pos, u' ')) {
                h = numero(t, pos, 2);
                min = separatore(t, pos, u':') ? numero(t, pos, 2) : -1;
                s = separatore(t, pos, u':') ? numero(t, pos, 2) : -1;
            }
            // The whole rest must be a blank and h:mm:ss. A time without seconds leaves s at -1,
            // and text left over leaves pos short of the size; either case, like an hour of 25,
            // makes ora invalid.
            ora = pos == t.size() && s >= 0 && min >= 0 && h >= 0 ? QTime(h, min, s) : QTime();
        }
    }
    if (!giorno.isValid() || !ora.isValid()) {
        errore = QStringLiteral("\"%1\" non è una data nella forma gg/mm/aaaa").arg(testo);
        return {};
    }
    // The year file's own date text, written directly: the local time zone plays no part.
    char testoData[64];
    // The year has four digits and every other part two, so the text is always 19 characters and
    // fits the buffer.
    std::snprintf(testoData, sizeof testoData, "%04d-%02d-%02d %02d:%02d:%02d", a, m, g, ora.hour(),
                  ora.minute(), ora.second());
    return QVariant(QString::fromLatin1(testoData));
}
} // namespace

const QStringList& VendrelFile::colonne()
{
    static const QStringList nomi{
        QStringLiteral("Anno"),         QStringLiteral("NumOrd"),  QStringLiteral("Des"),
        QStringLiteral("Eser"),         QStringLiteral("Cap"),     QStringLiteral("Art"),
        QStringLiteral("UEB"),          QStringLiteral("VoceEc"),  QStringLiteral("CentroRes"),
        QStringLiteral("Responsabile"), QStringLiteral("Tipo"),    QStringLiteral("CCosto"),
        QStringLiteral("EserImpAcc"),   QStringLiteral("ImpAcc"),  QStringLiteral("CredDeb"),
        QStringLiteral("TipoAtto"),     QStringLiteral("NumAtto"), QStringLiteral("DataAtto"),
        QStringLiteral("DataScad"),     QStringLiteral("Importo"), QStringLiteral("Siope")};
    return nomi;
}

VendrelFile::Campi21 VendrelFile::campi(QStringView riga)
{
    Campi21 campi{};
    qsizetype inizio = 0;
    // Takes fields 1 to 20, each ending at the next ";".
    for (int n = 0; n < Campi - 1; ++n) {
        const qsizetype fine = riga.indexOf(u';', inizio);
        if (fine < 0) {
            // Fewer fields: this is the last one, the rest stay empty.
            campi[n] = riga.mid(inizio);
            return campi;
        }
        campi[n] = riga.mid(inizio, fine - inizio);
        inizio = fine + 1;
    }
    // The 21st is the text after the last separator, however many come before it.
    campi[Campi - 1] = riga.mid(riga.lastIndexOf(u';') + 1);
    return campi;
}

QVariant VendrelFile::converti(QStringView testo, ColumnType tipo, QString& errore)
{
    errore.clear();
    // An empty text is null for every type, Text included. Blank-only text is null only for the
    // numeric and date types; a Text column keeps the blanks.
    if (testo.isEmpty())
        return {};
    switch (tipo.type) {
    case FieldType::Short:
    case FieldType::Long:
        if (testo.trimmed().isEmpty())
            return {};
        return intero(testo, tipo.type, errore);
    case FieldType::Currency:
        if (testo.trimmed().isEmpty())
            return {};
        return importo(testo, errore);
    case FieldType::Date:
        if (testo.trimmed().isEmpty())
            return {};
        return data(testo, errore);
    case FieldType::Text:
        // A size of 0 or less means no length limit. The length is counted in UTF-16 code units.
        if (tipo.size > 0 && testo.size() > tipo.size) {
            errore = QStringLiteral("il testo \"%1\" ha %2 caratteri, al massimo %3")
                         .arg(testo, QString::number(testo.size()), QString::number(tipo.size));
            return {};
        }
        if (SqlText::hasNul(testo)) {
            errore = QStringLiteral("il testo \"%1\" contiene il carattere nullo (NUL)")
                         .arg(SqlText::shownWithNul(testo));
            return {};
        }
        return QVariant(testo.toString());
    // These types have no conversion here and reach the error below.
    case FieldType::Bool:
    case FieldType::Float:
        break;
    }
    errore = QStringLiteral("tipo di colonna non previsto per \"%1\"").arg(testo);
    return {};
}
