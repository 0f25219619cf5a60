#pragma once
// Checks of an account's international code (IBAN, ISO 13616) and of the Italian form of it:
// "IT", two check digits, then the national code (BBAN) of 23 characters: the CIN (one letter),
// ABI (5 digits), CAB (5 digits) and the account (12 letters or digits).
//
// Every function takes the code as stored or typed: spaces are ignored and letters compared
// without case.

#include <QString>

namespace Iban
{
// The code without spaces, in capitals.
QString normalizzato(const QString& iban);
// True when the code has a two-letter country, two check digits and 11 to 30 letters or digits
// after them, and moving the first four characters to the end and reading letters as 10-35
// gives a number whose remainder by 97 is 1.
bool cifreControlloValide(const QString& iban);
// What is wrong with an Italian code ("IT..."), empty when nothing is: length, the CIN's,
// ABI's, CAB's or account's form, or a CIN that does not match ABI, CAB and account.
QString erroreStrutturaItaliana(const QString& iban);
// The CIN of ABI + CAB + account (22 letters or digits); a null character when the text has
// another length or other characters.
QChar cin(const QString& abi, const QString& cab, const QString& conto);
} // namespace Iban
