#pragma once
// The state of one generation run, shared by every step of a payment or collection run. Ids and
// numbers are read once at the start of the run (the maxima plus one) and counted in memory.

#include <QSet>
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
    // Detail numbers already given in the current order (emptied when a line opens an order).
    QSet<qint64> DettagliOrdine;
    qint64 MaxDettaglioOrdine = 0;

    // The number of the current line's detail in its order, recorded as used: the usual number
    // when no earlier detail of the same order has it, otherwise the order's highest number plus
    // one. Two details of one order never share a number, which the order's key would refuse
    // (e.g. a later line whose commitment detail is 1, or two lines of one creditor).
    QString numeroDettaglioOrdine(const QString& usuale)
    {
        qint64 n = usuale.toLongLong();
        if (DettagliOrdine.contains(n))
            n = MaxDettaglioOrdine + 1;
        DettagliOrdine.insert(n);
        MaxDettaglioOrdine = qMax(MaxDettaglioOrdine, n);
        return QString::number(n);
    }
    void apriOrdine()
    {
        DettagliOrdine.clear();
        MaxDettaglioOrdine = 0;
    }

    // Payments.
    qint64 IdLiq = 0;
    qint64 NumLiq = 0;
    qint64 IdMand = 0;
    qint64 NumMand = 0;
    QString IdImp;
    qint64 NumImp = 0;
    QString NumDettImp;
    // The number of the current line's settlement detail, which its order detail shares.
    QString NumDettLiq;
    QString NumDettMand;

    // Collections.
    qint64 IdRev = 0;
    qint64 NumRev = 0;
    QString IdAcc;
    qint64 NumAcc = 0;
    QString NumDettAcc;
    // The number of the current line's order detail.
    QString NumDettRev;
};
