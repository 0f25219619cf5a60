-- Personnel system of the demo authority: 30 employees and the twelve monthly payroll runs of
-- the current year (progressives 10 to 120). Amounts are computed from the employee and the month
-- so that every payslip's totals agree with its items, contributions and taxes.
SET search_path = pelmar, pg_catalog;

INSERT INTO gplcdc (idrcdc, descdc) VALUES
    (1, 'SEGRETERIA GENERALE'),
    (2, 'SERVIZI FINANZIARI'),
    (3, 'UFFICIO TECNICO'),
    (4, 'POLIZIA LOCALE'),
    (5, 'SERVIZI DEMOGRAFICI'),
    (6, 'SERVIZI SOCIALI');

INSERT INTO gpcontrib (idrcontrib, descontrib) VALUES
    (1, 'CPDEL'),
    (2, 'INADEL TFS'),
    (3, 'INAIL'),
    (4, 'FONDO CREDITO'),
    (6, 'PERSEO SIRIO');

-- Payroll items. Column 'C' pay, 'T' deductions. 18550 is the income bonus, 15005 to 18029 the
-- refunds of the tax return.
INSERT INTO gpvoce (codvoce, desvoce, codcolonna) VALUES
    (1000, 'STIPENDIO TABELLARE', 'C'),
    (1010, 'INDENNITA DI COMPARTO', 'C'),
    (1500, 'LAVORO STRAORDINARIO', 'C'),
    (15005, 'RIMBORSO IRPEF DA 730', 'C'),
    (15006, 'RIMBORSO ADDIZIONALE REGIONALE DA 730', 'C'),
    (18026, 'RIMBORSO ADDIZIONALE COMUNALE DA 730', 'C'),
    (18027, 'RIMBORSO ACCONTO IRPEF DA 730', 'C'),
    (18028, 'RIMBORSO CEDOLARE SECCA DA 730', 'C'),
    (18029, 'RIMBORSO IRPEF DA 730 CONIUGE', 'C'),
    (18550, 'TRATTAMENTO INTEGRATIVO DL 3/2020 (BONUS)', 'C'),
    (20001, 'CESSIONE DEL QUINTO', 'T'),
    (20002, 'DELEGAZIONE DI PAGAMENTO', 'T'),
    (20010, 'QUOTA SINDACALE', 'T'),
    (20020, 'PIGNORAMENTO PRESSO TERZI', 'T');

-- Persons and employment relationships: employee k (1 to 30) is person k, relationship k and
-- employee number 1000 + k, which is also the employee's creditor code in the accounting schema.
-- Names agree with the accounting registry.
INSERT INTO gppersona (idrpersona, cognome, nome, codfiscale, dtanascita, sesso)
SELECT k, e.cognome, e.nome, e.codfisc, e.nascita::timestamp, e.sesso
  FROM (VALUES
    (1, 'ROSSI', 'ANTONELLA', 'RSSNNL66C54G478A', '1966-03-14', 'F'),
    (2, 'FERRARI', 'MARCO', 'FRRMRC71L22L123B', '1971-07-22', 'M'),
    (3, 'RUSSO', 'GIUSEPPINA', 'RSSGPP63R45F839C', '1963-10-05', 'F'),
    (4, 'BIANCHI', 'ROBERTO', 'BNCRRT75A30A475D', '1975-01-30', 'M'),
    (5, 'ROMANO', 'LAURA', 'RMNLRA80E58D653E', '1980-05-18', 'F'),
    (6, 'GALLO', 'STEFANO', 'GLLSFN68T01G478F', '1968-12-01', 'M'),
    (7, 'COSTA', 'ELISABETTA', 'CSTLBT77M49L117G', '1977-08-09', 'F'),
    (8, 'FONTANA', 'ALESSANDRO', 'FNTLSN83B25L123H', '1983-02-25', 'M'),
    (9, 'CONTI', 'PATRIZIA', 'CNTPRZ65H51I921I', '1965-06-11', 'F'),
    (10, 'ESPOSITO', 'FRANCESCO', 'SPSFNC72D03F839J', '1972-04-03', 'M'),
    (11, 'RICCI', 'SIMONA', 'RCCSMN79P67G478K', '1979-09-27', 'F'),
    (12, 'BRUNO', 'CLAUDIO', 'BRNCLD61S19C745L', '1961-11-19', 'M'),
    (13, 'MORETTI', 'DANIELA', 'MRTDNL86A48L123M', '1986-01-08', 'F'),
    (14, 'MARINO', 'LUIGI', 'MRNLGU69C29E256N', '1969-03-29', 'M'),
    (15, 'GRECO', 'SABRINA', 'GRCSRN74L55G148O', '1974-07-15', 'F'),
    (16, 'BARBIERI', 'MASSIMO', 'BRBMSM66R23G478P', '1966-10-23', 'M'),
    (17, 'LOMBARDI', 'CRISTINA', 'LMBCST81T52L188Q', '1981-12-12', 'F'),
    (18, 'GIORDANO', 'PAOLO', 'GRDPLA70B06L123R', '1970-02-06', 'M'),
    (19, 'RIZZO', 'MONICA', 'RZZMNC76E71D653S', '1976-05-31', 'F'),
    (20, 'COLOMBO', 'ANDREA', 'CLMNDR88M20G478T', '1988-08-20', 'M'),
    (21, 'MANCINI', 'ROSSELLA', 'MNCRSL64D56A475U', '1964-04-16', 'F'),
    (22, 'LONGO', 'GIANLUCA', 'LNGGLC73P02L117V', '1973-09-02', 'M'),
    (23, 'LEONE', 'TIZIANA', 'LNETZN67H65L123W', '1967-06-25', 'F'),
    (24, 'MARTINELLI', 'FABIO', 'MRTFBA84S07I921X', '1984-11-07', 'M'),
    (25, 'VITALE', 'SILVIA', 'VTLSLV78C44G478Y', '1978-03-04', 'F'),
    (26, 'SANTORO', 'GIORGIO', 'SNTGRG62A13E256Z', '1962-01-13', 'M'),
    (27, 'MARIANI', 'VALENTINA', 'MRNVNT90R69L123A', '1990-10-29', 'F'),
    (28, 'RINALDI', 'SERGIO', 'RNLSRG65M18G148B', '1965-08-18', 'M'),
    (29, 'CARUSO', 'ELENA', 'CRSLNE82B50L188C', '1982-02-10', 'F'),
    (30, 'FERRARA', 'DAVIDE', 'FRRDVD87L01C745D', '1987-07-01', 'M')
  ) AS e(k, cognome, nome, codfisc, nascita, sesso);

-- The first ten were hired before 2001 (they still accrue the TFS contribution).
INSERT INTO gpraplav (idrrlav, idrpersona, codmatricola, dtainizio, qualifica)
SELECT k, k, 1000 + k,
       make_date(CASE WHEN k <= 10 THEN 1985 + k ELSE 2000 + k - 10 END, 1 + k % 12, 1)::timestamp,
       CASE WHEN k % 6 = 3 THEN 'AGENTE DI POLIZIA LOCALE'
            WHEN k % 5 = 0 THEN 'ISTRUTTORE DIRETTIVO'
            ELSE 'ISTRUTTORE AMMINISTRATIVO' END
  FROM generate_series(1, 30) AS k;

-- Cost centre of each relationship; four employees moved to another office during their career
-- (a second version, which is the one that counts).
INSERT INTO gpcontabpers (idrrlav, qtaprogcontab, idrcdc, dtadecorrenza)
SELECT k, 1, k % 6 + 1, make_date(2010, 1, 1)::timestamp FROM generate_series(1, 30) AS k;
INSERT INTO gpcontabpers (idrrlav, qtaprogcontab, idrcdc, dtadecorrenza)
SELECT k, 2, (k + 2) % 6 + 1, make_date(2020, 7, 1)::timestamp FROM unnest(ARRAY[3, 8, 14, 22]) AS k;

-- The twelve monthly runs of the current year.
INSERT INTO gpelab (idrelab, codannoelab, codprogelab, deselab, dtaelab)
SELECT m, extract(year FROM current_date)::int, m * 10,
       'STIPENDI ' || (ARRAY['GENNAIO', 'FEBBRAIO', 'MARZO', 'APRILE', 'MAGGIO', 'GIUGNO', 'LUGLIO',
                             'AGOSTO', 'SETTEMBRE', 'OTTOBRE', 'NOVEMBRE', 'DICEMBRE'])[m]
           || ' ' || extract(year FROM current_date)::int,
       make_date(extract(year FROM current_date)::int, m, 23)::timestamp
  FROM generate_series(1, 12) AS m;

-- Working table of payslips: employee k, month m, gross pay of the month.
CREATE TEMPORARY TABLE buste AS
SELECT k, m, (1650 + (k * 137) % 900)::numeric(15,2) AS lordo
  FROM generate_series(1, 30) AS k CROSS JOIN generate_series(1, 12) AS m;

-- Items: income bonus every month for the lower salaries (two of them have it recovered at the
-- year-end adjustment instead), tax-return refunds in July and August, deductions every month.
CREATE TEMPORARY TABLE voci (k int, m int, codvoce int, impvox numeric(15,2));
INSERT INTO voci
SELECT b.k, b.m, 18550, 100.00 FROM buste b
 WHERE b.lordo < 2000 AND NOT (b.m = 12 AND b.k IN (5, 17));
INSERT INTO voci VALUES (5, 12, 18550, -300.00), (17, 12, 18550, -240.00);
INSERT INTO voci VALUES
    (2, 7, 15005, 170.00), (6, 7, 15005, 210.00), (9, 7, 15005, 240.00), (13, 7, 15005, 280.00),
    (21, 7, 15005, 360.00), (27, 7, 15005, 420.00), (6, 7, 15006, 35.40), (21, 7, 15006, 35.40),
    (13, 7, 18026, 22.10), (9, 8, 18027, 80.00), (27, 8, 18028, 55.50), (2, 8, 18029, 40.00);
INSERT INTO voci
SELECT d.k, m, d.codvoce, d.imp
  FROM (VALUES (4, 20001, 250.00), (11, 20001, 250.00), (19, 20001, 250.00),
               (7, 20002, 150.00), (25, 20002, 150.00),
               (1, 20010, 15.50), (3, 20010, 15.50), (8, 20010, 15.50), (12, 20010, 15.50),
               (20, 20010, 15.50), (24, 20010, 15.50), (16, 20020, 180.00)) AS d(k, codvoce, imp)
 CROSS JOIN generate_series(1, 12) AS m;

-- Social contributions on the gross pay: CPDEL for everybody, TFS for the first ten;
-- 'D' is withheld from the employee, 'E' is borne by the authority.
CREATE TEMPORARY TABLE sociali (k int, m int, idrcontrib int, tipo text, imponibile numeric(15,2),
                                importo numeric(15,2));
INSERT INTO sociali
SELECT b.k, b.m, c.idrcontrib, c.tipo, b.lordo, round(b.lordo * c.aliquota / 100, 2)
  FROM buste b
  JOIN (VALUES (1, 'D', 8.80), (1, 'E', 23.80), (2, 'D', 2.50), (2, 'E', 3.60))
       AS c(idrcontrib, tipo, aliquota) ON c.idrcontrib = 1 OR b.k <= 10;

-- Taxes: income tax every month (a refund at the year-end adjustment for four employees),
-- regional surcharge from January to November, municipal surcharge from March to November,
-- separate taxation of arrears in May for three employees.
CREATE TEMPORARY TABLE fiscali (k int, m int, tipo text, imponibile numeric(15,2),
                                importo numeric(15,2));
INSERT INTO fiscali
SELECT b.k, b.m, 'N', b.lordo - s.dip,
       CASE WHEN b.m = 12 AND b.k IN (2, 9, 14, 23) THEN -(50 + b.k * 3.5)
            ELSE round((b.lordo - s.dip) * 0.27 - 170, 2) END
  FROM buste b
  JOIN (SELECT k, m, sum(importo) AS dip FROM sociali WHERE tipo = 'D' GROUP BY k, m) s
    ON s.k = b.k AND s.m = b.m;
INSERT INTO fiscali
SELECT k, m, 'R', imponibile, round(imponibile * 0.0173, 2) FROM fiscali
 WHERE tipo = 'N' AND m <= 11;
INSERT INTO fiscali
SELECT k, m, 'C', imponibile, round(imponibile * 0.008, 2) FROM fiscali
 WHERE tipo = 'N' AND m BETWEEN 3 AND 11;
INSERT INTO fiscali VALUES (1, 5, 'S', 1830.00, 421.80), (12, 5, 'S', 2415.60, 555.59),
                           (26, 5, 'S', 960.00, 220.80);

-- Payslips with totals that agree with the rows above.
INSERT INTO gpcedolino (idrelab, idrrlav, impcompetenze, imptrattenute, imptrsoc, imptrfisc,
                        impnetto)
SELECT t.m, t.k, t.comp, t.tratt, t.soc, t.fisc, t.comp - t.tratt - t.soc - t.fisc
  FROM (SELECT b.k, b.m,
               b.lordo + coalesce((SELECT sum(v.impvox) FROM voci v JOIN gpvoce g USING (codvoce)
                                    WHERE v.k = b.k AND v.m = b.m AND g.codcolonna = 'C'), 0) AS comp,
               coalesce((SELECT sum(v.impvox) FROM voci v JOIN gpvoce g USING (codvoce)
                          WHERE v.k = b.k AND v.m = b.m AND g.codcolonna = 'T'), 0) AS tratt,
               coalesce((SELECT sum(s.importo) FROM sociali s
                          WHERE s.k = b.k AND s.m = b.m AND s.tipo = 'D'), 0) AS soc,
               coalesce((SELECT sum(f.importo) FROM fiscali f
                          WHERE f.k = b.k AND f.m = b.m), 0) AS fisc
          FROM buste b) AS t;

INSERT INTO gpvoxced (idrelab, idrrlav, codvoce, impvox) SELECT m, k, codvoce, impvox FROM voci;
INSERT INTO gpsocced (idrelab, idrrlav, idrcontrib, codtiposociale, impimponibile, imptrattenuta)
SELECT m, k, idrcontrib, tipo, imponibile, importo FROM sociali;
INSERT INTO gpfisced (idrelab, idrrlav, codtipotass, impimponibilefisc, impimpostanetta)
SELECT m, k, tipo, imponibile, importo FROM fiscali;

DROP TABLE buste, voci, sociali, fiscali;
