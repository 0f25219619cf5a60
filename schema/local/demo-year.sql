-- The demo year file: run on a copy of the template (template.sql first) to make the year file of
-- the current year for the demo authority, Comune di Valdirosa. Its lines name the chapters,
-- commitments, assessments, creditors, employees and payroll codes of the demo server
-- (schema/demo), all of the current year, which is taken from the date the script runs.
--
-- Amounts are written in cents and stored as the file keeps currency: ten-thousandths.
-- Ordinary groups (Id 1 to 5) and payroll groups linked to every category 1 to 9 (Id 6 to 16).

CREATE TEMP TABLE anno AS SELECT CAST(strftime('%Y', 'now') AS INTEGER) AS y;

-- Chapters of the demo plan that the lines use (n: the chapter's position in the demo plan; its
-- id in the current year is 100 + n).
CREATE TEMP TABLE cap (n INTEGER PRIMARY KEY, app TEXT, cap INTEGER, art INTEGER, ueb INTEGER,
                       ueb118 TEXT, codcdr INTEGER, codgest INTEGER, iddespfin TEXT, flcop TEXT);
INSERT INTO cap VALUES
    (1, 'S', 1010, 1, 1010201, '0102101', 1, 1101, 'U1010101002', 'N'),
    (4, 'S', 1020, 1, 1010201, '0102101', 1, 1111, 'U1010201001', 'N'),
    (7, 'S', 1110, 1, 1010301, '0103101', 2, 1101, 'U1010101002', 'N'),
    (8, 'S', 1120, 1, 1010301, '0103101', 2, 1111, 'U1010201001', 'N'),
    (9, 'S', 1310, 1, 1010203, '0102103', 1, 1312, 'U1030205004', 'N'),
    (10, 'S', 1320, 1, 1010203, '0102103', 1, 1311, 'U1030205001', 'N'),
    (12, 'S', 1410, 1, 1010803, '0108103', 2, 1318, 'U1030207006', 'N'),
    (13, 'S', 1810, 1, 1030101, '0301101', 4, 1101, 'U1010101002', 'N'),
    (14, 'S', 1820, 1, 1030101, '0301101', 4, 1111, 'U1010201001', 'N'),
    (16, 'S', 2110, 1, 1080203, '1005103', 3, 1312, 'U1030205004', 'N'),
    (17, 'S', 2310, 1, 1090503, '0903103', 3, 1334, 'U1030215004', 'N'),
    (18, 'S', 2310, 1, 1090503, '0903103', 3, 1334, 'U1030215004', 'S'),
    (19, 'S', 2510, 1, 1050205, '0502104', 5, 1582, 'U1040401001', 'N'),
    (20, 'S', 2610, 1, 1100403, '1203103', 6, 1336, 'U1030215009', 'N'),
    (21, 'S', 2620, 1, 1100405, '1204104', 6, 1581, 'U1040205999', 'N'),
    (24, 'S', 4010, 1, 4000002, '9901701', 2, 4102, 'U7010202001', 'N'),
    (25, 'S', 4020, 1, 4000003, '9901701', 2, 4103, 'U7010299999', 'N'),
    (30, 'E', 300, 1, 2020010, '2010102', 6, 2201, 'E2010102001', 'N'),
    (31, 'E', 500, 1, 3010010, '3010201', 5, 3101, 'E3010201008', 'N'),
    (33, 'E', 600, 1, 3020010, '3010301', 2, 3202, 'E3010301002', 'N'),
    (35, 'E', 6000, 1, 6010001, '9010201', 2, 6101, 'E9010201001', 'N'),
    (36, 'E', 6010, 1, 6010002, '9010202', 2, 6102, 'E9010202001', 'N'),
    (37, 'E', 6020, 1, 6010003, '9010299', 2, 6103, 'E9010299999', 'N');

-- SIOPE codes of those chapters ('S' expense, 'E' revenue).
CREATE TEMP TABLE siope (app TEXT, codgest INTEGER, des TEXT);
INSERT INTO siope VALUES
    ('S', 1101, 'Competenze fisse per il personale a tempo indeterminato'),
    ('S', 1111, 'Contributi obbligatori per il personale'),
    ('S', 1311, 'Utenze e canoni per telefonia e reti di trasmissione'),
    ('S', 1312, 'Utenze e canoni per energia elettrica'),
    ('S', 1318, 'Servizi informatici e manutenzione software'),
    ('S', 1334, 'Contratti di servizio per lo smaltimento dei rifiuti'),
    ('S', 1336, 'Servizi di assistenza domiciliare'),
    ('S', 1581, 'Trasferimenti correnti a famiglie'),
    ('S', 1582, 'Trasferimenti correnti a istituzioni sociali private'),
    ('S', 4102, 'Versamento ritenute erariali'),
    ('S', 4103, 'Versamento altre ritenute al personale per conto di terzi'),
    ('E', 2201, 'Trasferimenti correnti dalla Regione'),
    ('E', 3101, 'Proventi da mense scolastiche'),
    ('E', 3202, 'Fitti attivi di fabbricati'),
    ('E', 6101, 'Ritenute previdenziali e assistenziali al personale'),
    ('E', 6102, 'Ritenute erariali'),
    ('E', 6103, 'Altre ritenute al personale per conto di terzi');

-- Financial-plan codes of those chapters (the description as the look-up copies it: at most
-- 100 characters).
CREATE TEMP TABLE pianofin (iddespfin TEXT PRIMARY KEY, des TEXT);
INSERT INTO pianofin VALUES
    ('U1010101002', 'Voci stipendiali corrisposte al personale a tempo indeterminato'),
    ('U1010201001', 'Contributi obbligatori per il personale'),
    ('U1030205001', 'Telefonia fissa'),
    ('U1030205004', 'Energia elettrica'),
    ('U1030207006', 'Licenze d''uso per software'),
    ('U1030215004', 'Contratti di servizio per la raccolta rifiuti'),
    ('U1030215009', 'Contratti di servizio di assistenza sociale domiciliare'),
    ('U1040205999', 'Altri trasferimenti a famiglie n.a.c.'),
    ('U1040401001', 'Trasferimenti correnti a Istituzioni Sociali Private'),
    ('U7010202001', 'Versamento di ritenute erariali su redditi da lavoro dipendente riscosse per conto terzi'),
    ('U7010299999', 'Versamento di altre ritenute n.a.c.'),
    ('E2010102001', 'Trasferimenti correnti da Regioni e province autonome'),
    ('E3010201008', 'Proventi da mense'),
    ('E3010301002', 'Fitti di fabbricati a uso abitativo'),
    ('E9010201001', 'Ritenute previdenziali e assistenziali su redditi da lavoro dipendente riscosse per conto terzi'),
    ('E9010202001', 'Ritenute erariali su redditi da lavoro dipendente riscosse per conto terzi'),
    ('E9010299999', 'Altre ritenute n.a.c.');

CREATE TEMP TABLE tipirit (id INTEGER PRIMARY KEY, des TEXT);
INSERT INTO tipirit VALUES (1, 'IRPEF LAVORO DIPENDENTE'), (6, 'SPLIT PAYMENT IVA');

CREATE TEMP TABLE tipirisc (id INTEGER PRIMARY KEY, des TEXT);
INSERT INTO tipirisc VALUES (2, 'BONIFICO BANCARIO'), (4, 'PAGOPA'), (6, 'GIROFONDI TESORERIA UNICA');

-- Employees k = 1 to 30: employee number and creditor code 1000 + k. Their salary chapter
-- follows their office: 1 to 10 chapter 1010 (commitment 12), 11 to 20 chapter 1110
-- (commitment 13), 21 to 30 chapter 1810 (commitment 14). Gross monthly pay as the payroll of
-- the demo server computes it: 1650 + (137 k mod 900).
CREATE TEMP TABLE dipendenti (k INTEGER PRIMARY KEY, nome TEXT);
INSERT INTO dipendenti VALUES
    (1, 'ROSSI ANTONELLA'), (2, 'FERRARI MARCO'), (3, 'RUSSO GIUSEPPINA'), (4, 'BIANCHI ROBERTO'),
    (5, 'ROMANO LAURA'), (6, 'GALLO STEFANO'), (7, 'COSTA ELISABETTA'), (8, 'FONTANA ALESSANDRO'),
    (9, 'CONTI PATRIZIA'), (10, 'ESPOSITO FRANCESCO'), (11, 'RICCI SIMONA'), (12, 'BRUNO CLAUDIO'),
    (13, 'MORETTI DANIELA'), (14, 'MARINO LUIGI'), (15, 'GRECO SABRINA'), (16, 'BARBIERI MASSIMO'),
    (17, 'LOMBARDI CRISTINA'), (18, 'GIORDANO PAOLO'), (19, 'RIZZO MONICA'), (20, 'COLOMBO ANDREA'),
    (21, 'MANCINI ROSSELLA'), (22, 'LONGO GIANLUCA'), (23, 'LEONE TIZIANA'),
    (24, 'MARTINELLI FABIO'), (25, 'VITALE SILVIA'), (26, 'SANTORO GIORGIO'),
    (27, 'MARIANI VALENTINA'), (28, 'RINALDI SERGIO'), (29, 'CARUSO ELENA'),
    (30, 'FERRARA DAVIDE');
CREATE TEMP VIEW dip AS
SELECT k, 1000 + k AS matricola, nome,
       CASE WHEN k <= 10 THEN 1 WHEN k <= 20 THEN 7 ELSE 13 END AS n,
       CASE WHEN k <= 10 THEN 12 WHEN k <= 20 THEN 13 ELSE 14 END AS numimp,
       (1650 + (k * 137) % 900) * 100 AS lordo
  FROM dipendenti;

INSERT INTO Gruppi (Id, Nome, Tipo, Descrizione, Data, PelCod, PelDesc, Multiplo)
SELECT g.id, g.nome, g.tipo, replace(g.descr, '<anno>', a.y),
       CASE WHEN g.id = 4 THEN min(date('now'), printf('%04d-01-31', a.y)) || ' 00:00:00' END,
       g.pelcod, g.peldesc, g.multiplo
  FROM anno a,
       (SELECT 1 AS id, 'Utenze uffici comunali' AS nome, 'U' AS tipo,
               'Forniture di energia elettrica e telefonia' AS descr, NULL AS pelcod,
               NULL AS peldesc, 0 AS multiplo
        UNION ALL SELECT 2, 'Servizi a contratto', 'U', 'Canoni e contratti di servizio', NULL,
                         NULL, 0
        UNION ALL SELECT 3, 'Contributi e sussidi', 'U', 'Contributi a famiglie e associazioni',
                         NULL, NULL, 0
        UNION ALL SELECT 4, 'Fitti attivi', 'E', 'Canoni di locazione degli alloggi comunali',
                         NULL, NULL, 0
        UNION ALL SELECT 5, 'Trasferimenti e proventi', 'E', 'Entrate correnti diverse', NULL,
                         NULL, 0
        UNION ALL SELECT 6, 'Stipendi - netto', 'U', 'MESE DI GENNAIO <anno>', 4, '4 - Netto', 1
        UNION ALL SELECT 7, 'Contributi a carico dell''ente', 'U', 'MESE DI GENNAIO <anno>', 1,
                         '1 - Contributi Ente', 1
        UNION ALL SELECT 8, 'Cessioni e quote sindacali', 'U', 'MESE DI GENNAIO <anno>', 2,
                         '2 - Cessioni', 0
        UNION ALL SELECT 9, 'Versamento Irpef e addizionali', 'U', 'MESE DI GENNAIO <anno>', 3,
                         '3 - Irpef', 0
        UNION ALL SELECT 10, 'Ritenute Irpef su stipendi', 'E', 'MESE DI GENNAIO <anno>', 3,
                         '3 - Irpef', 0
        UNION ALL SELECT 11, 'Ritenute previdenziali dei dipendenti', 'E',
                         'MESE DI GENNAIO <anno>', 5, '5 - Trattenute sociali', 0
        UNION ALL SELECT 12, 'Rimborsi 730', 'U', 'MESE DI LUGLIO <anno>', 6, '6 - 730', 1
        UNION ALL SELECT 13, 'Bonus DL 3/2020', 'U', 'MESE DI GENNAIO <anno>', 7,
                         '7 - Bonus DL/64', 1
        UNION ALL SELECT 14, 'Conguagli Irpef a credito', 'U', 'MESE DI DICEMBRE <anno>', 8,
                         '8 - Conguagli Irpef', 0
        UNION ALL SELECT 15, 'Recupero conguagli Irpef', 'E', 'MESE DI DICEMBRE <anno>', 8,
                         '8 - Conguagli Irpef', 0
        UNION ALL SELECT 16, 'Recupero bonus DL 3/2020', 'E', 'MESE DI DICEMBRE <anno>', 9,
                         '9 - Trattenute Bonus DL/64', 0) AS g;

-- The lines: group, line number, chapter position, commitment or assessment number (NULL: to be
-- created by the run), creditor or debtor, its name, description, gross amount and withholdings
-- in cents, withholding type, payroll keys, F24 flag, collection type and the order number of a
-- line already processed.
CREATE TEMP TABLE righe (g INTEGER, p INTEGER, n INTEGER, imp INTEGER, cred INTEGER,
                         ragsoc TEXT, descr TEXT, cents INTEGER, rit INTEGER, tiporit INTEGER,
                         cdc INTEGER, contrib INTEGER, descontrib TEXT, voce INTEGER,
                         desvoce TEXT, irpef TEXT, f24 INTEGER, risc INTEGER, manrev INTEGER);
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents, rit, tiporit, risc, manrev) VALUES
    (1, 1, 9, 1, 1, 'ELETTRA ENERGIA S.P.A.', 'Energia elettrica uffici comunali', 185000, NULL, NULL, NULL, NULL),
    (1, 2, 10, 2, 2, 'TELECOM NET S.P.A.', 'Telefonia fissa e mobile - bimestre', 74520, NULL, NULL, NULL, NULL),
    (1, 3, 16, 3, 1, 'ELETTRA ENERGIA S.P.A.', 'Energia elettrica pubblica illuminazione', 583333, NULL, NULL, NULL, NULL),
    (2, 1, 17, 4, 3, 'ECOSERVIZI VALDIROSA S.R.L.', 'Servizio rifiuti - rata mensile', 3166667, NULL, NULL, NULL, NULL),
    (2, 2, 18, 5, 3, 'ECOSERVIZI VALDIROSA S.R.L.', 'Servizio rifiuti - quota coperta dal fondo pluriennale', 333333, NULL, NULL, NULL, NULL),
    (2, 3, 12, 6, 4, 'DATAPA SOFTWARE S.R.L.', 'Canone software gestionale - trimestre', 152500, 27500, 6, NULL, NULL),
    (2, 4, 20, 7, 5, 'COOPERATIVA SOCIALE IL SORRISO', 'Assistenza domiciliare agli anziani', 458333, NULL, NULL, NULL, NULL),
    (3, 1, 21, 9, 18, 'ESPOSITO MARIA', 'Contributo economico straordinario', 30000, NULL, NULL, NULL, NULL),
    (3, 2, 21, 9, 19, 'COLOMBO GIOVANNI', 'Contributo economico straordinario', 40000, NULL, NULL, NULL, NULL),
    (3, 3, 19, NULL, 7, 'ASSOCIAZIONE CULTURALE VALDIROSA IN FESTA', 'Contributo per la festa patronale', 250000, NULL, NULL, NULL, NULL),
    (4, 1, 33, 6, 20, 'RICCI FRANCESCA', 'Canone di locazione - alloggio 2', 100000, NULL, NULL, 2, 1),
    (4, 2, 33, 6, 21, 'MARINO PAOLO', 'Canone di locazione - alloggio 4', 100000, NULL, NULL, 2, 2),
    (5, 1, 30, 5, 11, 'REGIONE UMBRIA', 'Trasferimento per i servizi sociali - acconto', 1500000, NULL, NULL, 6, NULL),
    (5, 2, 31, 10, 22, 'CONTRIBUENTI DIVERSI', 'Proventi della mensa scolastica', 500000, NULL, NULL, 4, NULL);

-- 1 - Contributi Ente: employer contributions per cost centre and contribution, to INPS, on the
-- contribution chapter of the office (commitments 15, 16, 17).
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents, cdc, contrib, descontrib)
VALUES
    (7, 1, 4, 15, 9, 'INPS - ISTITUTO NAZIONALE DELLA PREVIDENZA SOCIALE', 'Contributi CPDEL - segreteria', 412580, 1, 1, 'SEGRETERIA GENERALE CPDEL'),
    (7, 2, 4, 15, 9, 'INPS - ISTITUTO NAZIONALE DELLA PREVIDENZA SOCIALE', 'Contributi TFS - segreteria', 8352, 1, 2, 'SEGRETERIA GENERALE INADEL TFS'),
    (7, 3, 8, 16, 9, 'INPS - ISTITUTO NAZIONALE DELLA PREVIDENZA SOCIALE', 'Contributi CPDEL - ragioneria', 398610, 2, 1, 'SERVIZI FINANZIARI CPDEL'),
    (7, 4, 8, 16, 9, 'INPS - ISTITUTO NAZIONALE DELLA PREVIDENZA SOCIALE', 'Contributi TFS - ragioneria', 13925, 2, 2, 'SERVIZI FINANZIARI INADEL TFS'),
    (7, 5, 14, 17, 9, 'INPS - ISTITUTO NAZIONALE DELLA PREVIDENZA SOCIALE', 'Contributi CPDEL - polizia locale', 337960, 4, 1, 'POLIZIA LOCALE CPDEL');

-- 2 - Cessioni: deduction items of the payroll to their beneficiaries (commitment 21).
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents, voce, desvoce) VALUES
    (8, 1, 25, 21, 25, 'FINANZIARIA CESSIONI DEL QUINTO S.P.A.', 'Cessioni del quinto dello stipendio', 75000, 20001, 'CESSIONE DEL QUINTO'),
    (8, 2, 25, 21, 26, 'FONDO PENSIONE PERSEO SIRIO', 'Delegazioni di pagamento', 30000, 20002, 'DELEGAZIONE DI PAGAMENTO'),
    (8, 3, 25, 21, 24, 'SINDACATO AUTONOMO DIPENDENTI ENTI LOCALI', 'Quote sindacali', 9300, 20010, 'QUOTA SINDACALE');

-- 3 - Irpef: taxes paid with F24 (commitment 20) and the same taxes withheld from the pay
-- (assessment 8).
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents, irpef, f24) VALUES
    (9, 1, 24, 20, 10, 'AGENZIA DELLE ENTRATE', 'Versamento Irpef', 1052340, 'N', 1),
    (9, 2, 24, 20, 10, 'AGENZIA DELLE ENTRATE', 'Versamento addizionale regionale', 86420, 'R', 1),
    (9, 3, 24, 20, 10, 'AGENZIA DELLE ENTRATE', 'Versamento addizionale comunale', 39960, 'C', 1),
    (9, 4, 24, 20, 10, 'AGENZIA DELLE ENTRATE', 'Versamento tassazione separata', NULL, 'S', 1),
    (10, 1, 36, 8, 23, 'COMUNE DI VALDIROSA - RITENUTE SU STIPENDI', 'Ritenute Irpef', 1052340, 'N', 0),
    (10, 2, 36, 8, 23, 'COMUNE DI VALDIROSA - RITENUTE SU STIPENDI', 'Ritenute addizionale regionale', 86420, 'R', 0),
    (10, 3, 36, 8, 23, 'COMUNE DI VALDIROSA - RITENUTE SU STIPENDI', 'Ritenute addizionale comunale', 39960, 'C', 0);

-- 5 - Trattenute sociali: the employees' share of each contribution (assessment 7).
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents, cdc, contrib, descontrib) VALUES
    (11, 1, 35, 7, 23, 'COMUNE DI VALDIROSA - RITENUTE SU STIPENDI', 'Ritenute CPDEL', 546250, 0, 1, 'CPDEL'),
    (11, 2, 35, 7, 23, 'COMUNE DI VALDIROSA - RITENUTE SU STIPENDI', 'Ritenute TFS', 50570, 0, 2, 'INADEL TFS');

-- 8 - Conguagli Irpef, revenue side: one total (assessment 8); 9 - Trattenute Bonus DL/64: one
-- total (assessment 9).
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents, irpef) VALUES
    (15, 1, 36, 8, 23, 'COMUNE DI VALDIROSA - RITENUTE SU STIPENDI', 'Recupero conguagli Irpef', NULL, 'N'),
    (16, 1, 37, 9, 23, 'COMUNE DI VALDIROSA - RITENUTE SU STIPENDI', 'Recupero bonus DL 3/2020', 54000, NULL);

-- 4 - Netto: every employee's January pay (gross and withholdings, income tax as withholding
-- type) on the salary chapter of the office (commitments 12, 13, 14; one order per commitment).
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents, rit, tiporit)
SELECT 6, k, n, numimp, matricola, nome, 'Retribuzione netta',
       lordo + CASE WHEN lordo < 200000 THEN 10000 ELSE 0 END,
       lordo * 3 / 10, 1
  FROM dip;

-- 6 - 730: tax-return refunds, by employee and item.
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents, voce, desvoce)
SELECT 12, row_number() OVER (ORDER BY r.k, r.voce), d.n, d.numimp, d.matricola, d.nome,
       'Rimborso da assistenza fiscale', r.cents, r.voce, r.desvoce
  FROM (SELECT 2 AS k, 15005 AS voce, 17000 AS cents, 'RIMBORSO IRPEF DA 730' AS desvoce
        UNION ALL SELECT 6, 15005, 21000, 'RIMBORSO IRPEF DA 730'
        UNION ALL SELECT 6, 15006, 3540, 'RIMBORSO ADDIZIONALE REGIONALE DA 730'
        UNION ALL SELECT 9, 15005, 24000, 'RIMBORSO IRPEF DA 730'
        UNION ALL SELECT 13, 15005, 28000, 'RIMBORSO IRPEF DA 730'
        UNION ALL SELECT 13, 18026, 2210, 'RIMBORSO ADDIZIONALE COMUNALE DA 730'
        UNION ALL SELECT 21, 15005, 36000, 'RIMBORSO IRPEF DA 730'
        UNION ALL SELECT 27, 15005, 42000, 'RIMBORSO IRPEF DA 730') AS r
  JOIN dip d ON d.k = r.k;

-- 7 - Bonus DL/64: the income bonus of the employees with the lower salaries.
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents)
SELECT 13, row_number() OVER (ORDER BY k), n, numimp, matricola, nome, 'Trattamento integrativo',
       10000
  FROM dip
 WHERE lordo < 200000 AND k <= 10;

-- 8 - Conguagli Irpef, expense side: refunds of the year-end adjustment, per employee.
INSERT INTO righe (g, p, n, imp, cred, ragsoc, descr, cents)
SELECT 14, row_number() OVER (ORDER BY k), n, numimp, matricola, nome, 'Conguaglio Irpef a credito',
       5000 + k * 350
  FROM dip
 WHERE k IN (2, 9, 14, 23);

INSERT INTO Dettagli (IdGruppo, Progr, Intervento, IdCap, Cap, Art, ImpAcc, AnnoImp, Importo,
                      Ritenute, TipoRit, DescrTipoRit, IdCredDeb, RagSoc, Descrizione, Siope,
                      DescrSiope, IdrCdc, IdrContrib, DescrContrib, CodVoce, DesVoce, CodIrpef,
                      DesIrpef, ManRev, FlCop, F24, UEB118, IDDESPFIN, DESCRPFIN, BOLLO,
                      DESBOLLO, IDTIPORISC, DESTIPORISC, CODSPESE, DESSPESE, CODTIPOIMP,
                      DESTIPOIMP, CODCONTOTESOR, DESCONTO, CODCDR)
SELECT r.g, r.p, CAST(c.ueb AS TEXT), 100 + c.n, c.cap, c.art, r.imp, a.y,
       r.cents * 100, r.rit * 100, r.tiporit, t.des, r.cred, r.ragsoc, r.descr, c.codgest,
       s.des, r.cdc, r.contrib, r.descontrib, r.voce, r.desvoce, r.irpef,
       CASE r.irpef WHEN 'C' THEN 'C - Addizionale Comunale'
                    WHEN 'R' THEN 'R - Addizionale Regionale'
                    WHEN 'N' THEN 'N - Irpef'
                    WHEN 'S' THEN 'S - Tassazione Separata' END,
       r.manrev, c.flcop, coalesce(r.f24, 0), c.ueb118, c.iddespfin, substr(f.des, 1, 100),
       CASE WHEN gr.Tipo = 'E' THEN NULL WHEN gr.PelCod IS NULL THEN 'E' ELSE 'N' END,
       CASE WHEN gr.Tipo = 'E' THEN 'Nessun bollo' WHEN gr.PelCod IS NULL THEN '(E) A carico Ente'
            ELSE '(N) Esente' END,
       CASE WHEN gr.Tipo = 'E' THEN coalesce(r.risc, 6) END,
       CASE WHEN gr.Tipo = 'E' THEN (SELECT des FROM tipirisc WHERE id = coalesce(r.risc, 6)) END,
       CASE WHEN gr.Tipo = 'U' THEN 'ESE' END,
       CASE WHEN gr.Tipo = 'U' THEN 'Esente da spese' END,
       'COMP', 'Competenza', 'LIBERI', 'Fondi liberi presso il tesoriere', c.codcdr
  FROM righe r
  JOIN Gruppi gr ON gr.Id = r.g
  JOIN cap c ON c.n = r.n
  LEFT JOIN siope s ON s.app = c.app AND s.codgest = c.codgest
  LEFT JOIN pianofin f ON f.iddespfin = c.iddespfin
  LEFT JOIN tipirit t ON t.id = r.tiporit
 CROSS JOIN anno a;
