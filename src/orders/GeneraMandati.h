#pragma once
// The payment run of an expense group (type "U"): for each processed line a settlement with its
// commitment link (the commitment created when it does not exist), the creditor's commitment
// detail (increased or created) and the settlement detail; for each order the payment order with
// its settlement link, one order detail per line with the creditor's default payment method and
// bank coordinates (and, from 2016, the financial-plan and COFOG codes), and a withholding row
// for a line with withholdings. The line that opens an order records its number in ManRev.
//
// Entry point for the "Elabora" driver:
//
//     GeneraMandati(fMain, dm, *qTemp);
//
// called after the checks passed and the due date was asked (fMain.DataScadenza), with a fresh
// qTemp (a DataSet on dm.acCorval, owned and freed by the caller) and the group to process as the
// current row of fMain.qGruppi; fMain.Anno is the working year. The run ends its own transactions
// and shows its own messages (see GenerazioneOrdini); it raises only an error of the act or the
// counters, after rolling the accounting session back.

#include "orders/GenerazioneOrdini.h"

class RunMandati : public GenerazioneOrdini
{
public:
    using GenerazioneOrdini::GenerazioneOrdini;

protected:
    void leggiContatori() override;
    qint64 primoNumero() const override { return m_primo; }
    qint64 ultimoNumero() const override { return S.NumMand; }
    qint64 ultimoId() const override { return S.IdMand; }
    void elaboraRiga() override;
    QString testoConferma() const override;
    QString testoAnnullata() const override;
    QString nomeOrdini() const override { return QStringLiteral("mandati"); }
    std::unique_ptr<DataSet> creaCredDeb() override;
    bool entrate() const override { return false; }

private:
    // Settlement and commitment rows.
    void testataLiquidazione();
    void legameImpegnoLiquidazione();
    void dettagliImpegnoLiquidazione();
    // Payment order rows.
    void testataMandato();
    void legameLiquidazioneMandato();
    void dettaglioMandato();
    void ritenuta();
    // A bank field of the creditor's row, quoted (empty when there is no row).
    QString banca(const char* name) const;

    qint64 m_primo = 0;
    // The creditor query's row for the current line.
    DatiCreditore m_creditore;
};

void GeneraMandati(MainModel& fMain, TdTabelle& dm, DataSet& qTemp);
