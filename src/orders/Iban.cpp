/*
 * Checks account codes in two ways, both on one normalised form with spaces dropped and letters in
 * capitals. cifreControlloValide applies the international remainder-by-97 test to any country.
 * erroreStrutturaItaliana walks the Italian layout field by field, stops at the first problem and
 * ends by recomputing the CIN with cin. The helpers accept only ASCII capitals and digits, so any
 * other character fails every check.
 */
#include "orders/Iban.h"

namespace
{
bool lettera(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool cifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}
// True on an empty text, since no character can fail the test.
bool tutte(const QString& s, bool (*test)(QChar))
{
    for (QChar c : s)
        if (!test(c))
            return false;
    return true;
}
bool alfanumerico(QChar c)
{
    return lettera(c) || cifra(c);
}
} // namespace

QString Iban::normalizzato(const QString& iban)
{
    QString s;
    s.reserve(iban.size());
    for (QChar c : iban)
        if (!c.isSpace())
            s += c.toUpper();
    return s;
}

bool Iban::cifreControlloValide(const QString& iban)
{
    const QString s = normalizzato(iban);
    if (s.size() < 15 || s.size() > 34)
        return false;
    if (!lettera(s[0]) || !lettera(s[1]) || !cifra(s[2]) || !cifra(s[3]))
        return false;
    if (!tutte(s, alfanumerico))
        return false;
    // The country and the check digits move behind the national part before the remainder is
    // taken.
    const QString riordinato = s.mid(4) + s.left(4);
    int resto = 0;
    for (QChar c : riordinato) {
        const int v = cifra(c) ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
        // Reduces as it reads, so the running value stays below 97 * 100 + 35. A letter stands for
        // two decimal digits, hence the factor 100. From remainder 5, 'B' (11) gives 511 % 97 =
        // 26, then '3' gives 263 % 97 = 69.
        resto = v >= 10 ? (resto * 100 + v) % 97 : (resto * 10 + v) % 97;
    }
    return resto == 1;
}

QChar Iban::cin(const QString& abi, const QString& cab, const QString& conto)
{
    // Characters in odd places (first, third, ...) weigh by this table, digits 0-9 as the
    // letters A-J; characters in even places weigh their own value (digits 0-9, letters 0-25).
    static const int dispari[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                    20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    const QString s = normalizzato(abi + cab + conto);
    if (s.size() != 22 || !tutte(s, alfanumerico))
        return QChar();
    int somma = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const int v = cifra(c) ? c.unicode() - u'0' : c.unicode() - u'A';
        // i counts from zero, so even i are the odd places (first, third, ...). v is at most 25,
        // which stays inside the table.
        somma += i % 2 == 0 ? dispari[v] : v;
    }
    // A sum of 53 leaves 1 and gives 'B'.
    return QChar(u'A' + somma % 26);
}

QString Iban::erroreStrutturaItaliana(const QString& iban)
{
    const QString s = normalizzato(iban);
    if (!s.startsWith(QLatin1String("IT")))
        return QStringLiteral("non è un IBAN italiano");
    if (s.size() != 27)
        return QStringLiteral("un IBAN italiano ha 27 caratteri, questo ne ha ") +
               QString::number(s.size());
    if (!cifra(s[2]) || !cifra(s[3]))
        return QStringLiteral("le cifre di controllo non sono due cifre");
    if (!lettera(s[4]))
        return QStringLiteral("il CIN non è una lettera");
    if (!tutte(s.mid(5, 5), cifra))
        return QStringLiteral("l'ABI non è di 5 cifre");
    if (!tutte(s.mid(10, 5), cifra))
        return QStringLiteral("il CAB non è di 5 cifre");
    if (!tutte(s.mid(15), alfanumerico))
        return QStringLiteral("il conto contiene caratteri non ammessi");
    // The checks above leave exactly 22 letters or digits, so cin cannot return a null character
    // here. The check digits are only tested for being digits, not verified.
    const QChar atteso = cin(s.mid(5, 5), s.mid(10, 5), s.mid(15));
    if (atteso != s[4])
        return QStringLiteral("il CIN ") + s[4] +
               QStringLiteral(" non corrisponde ad ABI, CAB e conto (atteso ") + atteso +
               QStringLiteral(")");
    return {};
}
