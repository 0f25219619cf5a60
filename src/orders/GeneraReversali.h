#pragma once
// The collection run of a revenue group (any type but "U"): for each order a collection order
// linked to its assessment (the assessment created when it does not exist); for each processed
// line the debtor's assessment detail (increased or created) and one order detail. Every
// processed line records its order's number in ManRev. No settlement, no bank data, no COFOG,
// no withholdings.
//
// Entry point for the "Elabora" driver:
//
//     GeneraReversali(fMain, dm, *qTemp);
//
// called after the checks passed, with a fresh qTemp (a DataSet on dm.acCorval, owned and freed
// by the caller) and the group as the current row of fMain.qGruppi; fMain.Anno is the working
// year. Transactions, messages and errors as in GenerazioneOrdini.

#include "orders/GenerazioneOrdini.h"

class RunReversali : public GenerazioneOrdini
{
public:
    using GenerazioneOrdini::GenerazioneOrdini;

protected:
    void leggiContatori() override;
    qint64 primoNumero() const override { return m_primo; }
    qint64 ultimoNumero() const override { return S.NumRev; }
    qint64 ultimoId() const override { return S.IdRev; }
    void elaboraRiga() override;
    QString testoConferma() const override;
    QString testoAnnullata() const override;
    QString nomeOrdini() const override { return QStringLiteral("reversali"); }
    std::unique_ptr<DataSet> creaCredDeb() override;
    bool entrate() const override { return true; }

private:
    void testataReversale();
    void legameAccertamentoReversale();
    void dettagliAccertamentoReversale();

    qint64 m_primo = 0;
};

void GeneraReversali(MainModel& fMain, TdTabelle& dm, DataSet& qTemp);
