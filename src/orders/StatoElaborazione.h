#pragma once
// The state of one generation run, shared by every step of a payment or collection run. Ids and
// numbers are read once at the start of the run (the maxima plus one) and counted in memory.

#include <QString>
#include <QtGlobal>

struct StatoElaborazione {
    // The generation act "Retribuzione A" (act type -3).
    qint64 IdAtto = 0;
    // " - " + the group's description, or empty.
    QString Suffisso;
    // IdCap, AnnoImp, ImpAcc (text forms, empty when null) of the last line that opened an order.
    QString ChiavePrec[3];
    // The current line opens a new order (and, for payments, a new settlement).
    bool NuovoOrdine = false;

    // Payments.
    qint64 IdLiq = 0;
    qint64 NumLiq = 0;
    qint64 IdMand = 0;
    qint64 NumMand = 0;
    QString IdImp;
    qint64 NumImp = 0;
    QString NumDettImp;
    QString NumDettMand;

    // Collections.
    qint64 IdRev = 0;
    qint64 NumRev = 0;
    QString IdAcc;
    qint64 NumAcc = 0;
    QString NumDettAcc;
};
