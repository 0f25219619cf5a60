-- Budget of the demo authority: chapters of the previous, current and next year, commitments
-- and assessments with their creditor and debtor details, and the first orders of the year.
-- Years are taken from the current date, so the demo stays valid; chapter ids are 1-99 for the
-- previous year, 101-199 for the current one and 201-299 for the next one (ids run over all
-- years, as the accounting system numbers them).
SET search_path = corval000000, pg_catalog;

-- Chapter templates: one row per chapter and article of the plan (n is the chapter's position).
-- Rows 2/3 and 17/18 are the same chapter split between the part covered by the multi-year fund
-- (flcopfplur 'S') and the rest; rows 10/11 are the same chapter under two responsibility centres
-- (a "double chapter" for the maintenance tools).
CREATE TEMPORARY TABLE capitoli (n int, app text, cap int, art int, des text, ueb int,
                                 ueb118 text, codcdr int, codgest int, iddespfin text,
                                 flcop text, stanzini numeric);
INSERT INTO capitoli VALUES
    (1, 'S', 1010, 1, 'Stipendi ed altri assegni fissi al personale - segreteria generale', 1010201, '0102101', 1, 1101, 'U1010101002', 'N', 160000),
    (2, 'S', 1011, 1, 'Fondo per il salario accessorio del personale', 1010201, '0102101', 1, 1121, 'U1010101004', 'N', 18000),
    (3, 'S', 1011, 1, 'Fondo per il salario accessorio del personale', 1010201, '0102101', 1, 1121, 'U1010101004', 'S', 6000),
    (4, 'S', 1020, 1, 'Contributi obbligatori a carico dell''ente - segreteria generale', 1010201, '0102101', 1, 1111, 'U1010201001', 'N', 48000),
    (5, 'S', 1030, 1, 'IRAP sulle retribuzioni del personale', 1010207, '0102102', 1, 1701, 'U1020101001', 'N', 25000),
    (6, 'S', 1050, 1, 'Indennità di carica al sindaco e agli assessori', 1010103, '0101103', 1, 1306, 'U1030201001', 'N', 36000),
    (7, 'S', 1110, 1, 'Stipendi ed altri assegni fissi al personale - ragioneria', 1010301, '0103101', 2, 1101, 'U1010101002', 'N', 120000),
    (8, 'S', 1120, 1, 'Contributi obbligatori a carico dell''ente - ragioneria', 1010301, '0103101', 2, 1111, 'U1010201001', 'N', 36000),
    (9, 'S', 1310, 1, 'Spese per energia elettrica degli uffici comunali', 1010203, '0102103', 1, 1312, 'U1030205004', 'N', 22000),
    (10, 'S', 1320, 1, 'Spese telefoniche degli uffici comunali', 1010203, '0102103', 1, 1311, 'U1030205001', 'N', 9000),
    (11, 'S', 1320, 1, 'Spese telefoniche degli uffici comunali', 1010203, '0102103', 3, 1311, 'U1030205001', 'N', 5000),
    (12, 'S', 1410, 1, 'Canoni per licenze d''uso del software gestionale', 1010803, '0108103', 2, 1318, 'U1030207006', 'N', 15000),
    (13, 'S', 1810, 1, 'Stipendi ed altri assegni fissi al personale - polizia locale', 1030101, '0301101', 4, 1101, 'U1010101002', 'N', 95000),
    (14, 'S', 1820, 1, 'Contributi obbligatori a carico dell''ente - polizia locale', 1030101, '0301101', 4, 1111, 'U1010201001', 'N', 28000),
    (15, 'S', 1910, 1, 'Manutenzione ordinaria degli edifici scolastici', 1040203, '0402103', 3, 1321, 'U1030209008', 'N', 30000),
    (16, 'S', 2110, 1, 'Energia elettrica per la pubblica illuminazione', 1080203, '1005103', 3, 1312, 'U1030205004', 'N', 70000),
    (17, 'S', 2310, 1, 'Servizio di raccolta e smaltimento dei rifiuti', 1090503, '0903103', 3, 1334, 'U1030215004', 'N', 380000),
    (18, 'S', 2310, 1, 'Servizio di raccolta e smaltimento dei rifiuti', 1090503, '0903103', 3, 1334, 'U1030215004', 'S', 40000),
    (19, 'S', 2510, 1, 'Contributi ad associazioni culturali e ricreative', 1050205, '0502104', 5, 1582, 'U1040401001', 'N', 12000),
    (20, 'S', 2610, 1, 'Servizio di assistenza domiciliare agli anziani', 1100403, '1203103', 6, 1336, 'U1030215009', 'N', 55000),
    (21, 'S', 2620, 1, 'Contributi economici a famiglie in difficoltà', 1100405, '1204104', 6, 1581, 'U1040205999', 'N', 20000),
    (22, 'S', 3010, 1, 'Quota capitale dei mutui con la Cassa Depositi e Prestiti', 3010803, '5002403', 2, 3311, 'U4030104001', 'N', 85000),
    (23, 'S', 4000, 1, 'Versamento ritenute previdenziali e assistenziali al personale', 4000001, '9901701', 2, 4101, 'U7010201001', 'N', 150000),
    (24, 'S', 4010, 1, 'Versamento ritenute erariali', 4000002, '9901701', 2, 4102, 'U7010202001', 'N', 220000),
    (25, 'S', 4020, 1, 'Versamento altre ritenute al personale per conto di terzi', 4000003, '9901701', 2, 4103, 'U7010299999', 'N', 40000),
    (26, 'E', 10, 1, 'Imposta municipale propria', 1010010, '1010106', 2, 1101, 'E1010106001', 'N', 850000),
    (27, 'E', 20, 1, 'Addizionale comunale all''IRPEF', 1010020, '1010116', 2, 1104, 'E1010116001', 'N', 210000),
    (28, 'E', 30, 1, 'Tassa sui rifiuti (TARI)', 1010030, '1010151', 2, 1106, 'E1010151001', 'N', 420000),
    (29, 'E', 200, 1, 'Fondo di solidarietà comunale', 1030010, '1030101', 2, 2101, 'E1030101001', 'N', 310000),
    (30, 'E', 300, 1, 'Trasferimenti correnti dalla Regione per i servizi sociali', 2020010, '2010102', 6, 2201, 'E2010102001', 'N', 45000),
    (31, 'E', 500, 1, 'Proventi del servizio di mensa scolastica', 3010010, '3010201', 5, 3101, 'E3010201008', 'N', 60000),
    (32, 'E', 510, 1, 'Diritti di segreteria e di rogito', 3010020, '3010203', 1, 3104, 'E3010203001', 'N', 8000),
    (33, 'E', 600, 1, 'Fitti attivi di fabbricati comunali', 3020010, '3010301', 2, 3202, 'E3010301002', 'N', 24000),
    (34, 'E', 700, 1, 'Sanzioni per violazioni al codice della strada', 3010030, '3020201', 4, 3121, 'E3020201001', 'N', 15000),
    (35, 'E', 6000, 1, 'Ritenute previdenziali e assistenziali al personale', 6010001, '9010201', 2, 6101, 'E9010201001', 'N', 150000),
    (36, 'E', 6010, 1, 'Ritenute erariali', 6010002, '9010202', 2, 6102, 'E9010202001', 'N', 220000),
    (37, 'E', 6020, 1, 'Altre ritenute al personale per conto di terzi', 6010003, '9010299', 2, 6103, 'E9010299999', 'N', 40000);

-- The three years: offset from the current year and the first chapter id of the year.
CREATE TEMPORARY TABLE anni AS
SELECT o AS yoff, extract(year FROM current_date)::int + o AS eser, (o + 1) * 100 AS base
  FROM generate_series(-1, 1) AS o;

INSERT INTO cfanagraficacapitoli (app, cap, art, desanagrcap)
SELECT DISTINCT app, cap, art, des FROM capitoli;

-- Appropriations move a little from year to year; in the current year a few chapters have been
-- varied. Cash appropriations are the appropriation plus the expected residues.
INSERT INTO cfcapitolipeg (idcapitolo, eser, app, cap, art, ueb, ueb118, codcdr, codgest,
                           iddespfin, flcopfplur, stanzini, varaum, vardim, impcassa, varaumcas,
                           vardimcas)
SELECT a.base + c.n, a.eser, c.app, c.cap, c.art, c.ueb, c.ueb118, c.codcdr, c.codgest,
       c.iddespfin, c.flcop, round(c.stanzini * (1 + 0.02 * a.yoff), 2),
       CASE WHEN a.yoff = 0 AND c.n IN (9, 20) THEN 2500 ELSE 0 END,
       CASE WHEN a.yoff = 0 AND c.n = 19 THEN 1500 ELSE 0 END,
       round(c.stanzini * (1 + 0.02 * a.yoff) * 1.08, 2),
       CASE WHEN a.yoff = 0 AND c.n = 9 THEN 2500 ELSE 0 END,
       CASE WHEN a.yoff = 0 AND c.n = 16 THEN 5000 ELSE 0 END
  FROM capitoli c CROSS JOIN anni a;

-- Commitments: (year offset, number, chapter position, act, subject, amount). Ids are 1-99 in
-- the previous year, 101-199 in the current one, 201-299 in the next one.
CREATE TEMPORARY TABLE impegni (yoff int, numimp int, n int, idatto int, oggetto text,
                                impini numeric);
INSERT INTO impegni VALUES
    (-1, 1, 9, 2, 'Fornitura di energia elettrica per gli uffici comunali', 21000),
    (-1, 2, 10, 2, 'Servizi di telefonia fissa e mobile', 8500),
    (-1, 3, 17, 2, 'Servizio di raccolta e smaltimento dei rifiuti', 370000),
    (-1, 4, 1, 3, 'Retribuzioni del personale della segreteria generale', 150000),
    (-1, 5, 20, 2, 'Servizio di assistenza domiciliare agli anziani', 52000),
    (-1, 6, 15, 2, 'Manutenzione ordinaria degli edifici scolastici', 12000),
    (0, 1, 9, 4, 'Fornitura di energia elettrica per gli uffici comunali', 22000),
    (0, 2, 10, 4, 'Servizi di telefonia fissa e mobile', 9000),
    (0, 3, 16, 4, 'Energia elettrica per la pubblica illuminazione', 70000),
    (0, 4, 17, 8, 'Servizio di raccolta e smaltimento dei rifiuti - contratto', 380000),
    (0, 5, 18, 8, 'Servizio di raccolta e smaltimento dei rifiuti - quota coperta dal fondo pluriennale', 40000),
    (0, 6, 12, 4, 'Canone annuale del software gestionale', 15000),
    (0, 7, 20, 4, 'Servizio di assistenza domiciliare agli anziani', 55000),
    (0, 8, 19, 6, 'Contributi ad associazioni culturali e ricreative', 12000),
    (0, 9, 21, 6, 'Contributi economici a famiglie in difficoltà', 20000),
    (0, 10, 22, 4, 'Rate di ammortamento dei mutui con la Cassa Depositi e Prestiti', 85000),
    (0, 11, 6, 4, 'Indennità di carica al sindaco e agli assessori', 36000),
    (0, 12, 1, 5, 'Retribuzioni del personale della segreteria generale', 160000),
    (0, 13, 7, 5, 'Retribuzioni del personale della ragioneria', 120000),
    (0, 14, 13, 5, 'Retribuzioni del personale della polizia locale', 95000),
    (0, 15, 4, 5, 'Contributi a carico dell''ente - segreteria generale', 48000),
    (0, 16, 8, 5, 'Contributi a carico dell''ente - ragioneria', 36000),
    (0, 17, 14, 5, 'Contributi a carico dell''ente - polizia locale', 28000),
    (0, 18, 5, 5, 'IRAP sulle retribuzioni del personale', 25000),
    (0, 19, 23, 5, 'Versamento delle ritenute previdenziali e assistenziali', 150000),
    (0, 20, 24, 5, 'Versamento delle ritenute erariali', 220000),
    (0, 21, 25, 5, 'Versamento delle altre ritenute al personale', 40000),
    (0, 22, 15, 4, 'Manutenzione ordinaria degli edifici scolastici', 23000),
    (0, 23, 2, 5, 'Salario accessorio del personale', 18000),
    (1, 1, 17, 8, 'Servizio di raccolta e smaltimento dei rifiuti - contratto', 387600),
    (1, 2, 22, 4, 'Rate di ammortamento dei mutui con la Cassa Depositi e Prestiti', 86700);

-- Commitment details: (year offset, commitment number, detail number, subject, amount).
-- Salary commitments have none: the payroll groups' runs add one detail per employee.
CREATE TEMPORARY TABLE dettimpegni (yoff int, numimp int, numdett int, idcreddeb int,
                                    impini numeric);
INSERT INTO dettimpegni VALUES
    (-1, 1, 1, 1, 21000), (-1, 2, 1, 2, 8500), (-1, 3, 1, 3, 370000), (-1, 5, 1, 5, 52000),
    (-1, 6, 1, 6, 12000),
    (0, 1, 1, 1, 22000), (0, 2, 1, 2, 9000), (0, 3, 1, 1, 70000), (0, 4, 1, 3, 380000),
    (0, 5, 1, 3, 40000), (0, 6, 1, 4, 15000), (0, 7, 1, 5, 55000), (0, 8, 1, 7, 5000),
    (0, 8, 2, 27, 7000), (0, 9, 1, 18, 1200), (0, 9, 2, 19, 1500), (0, 10, 1, 8, 85000),
    (0, 11, 1, 16, 24000), (0, 11, 2, 17, 12000), (0, 15, 1, 9, 48000), (0, 16, 1, 9, 36000),
    (0, 17, 1, 9, 28000), (0, 18, 1, 10, 25000), (0, 19, 1, 9, 150000), (0, 20, 1, 10, 220000),
    (0, 21, 1, 24, 5000), (0, 21, 2, 25, 30000), (0, 21, 3, 26, 5000), (0, 22, 1, 6, 15000),
    (0, 22, 2, 14, 8000),
    (1, 1, 1, 3, 387600), (1, 2, 1, 8, 86700);

INSERT INTO cfimpegni (idimp, eser, numimp, dtaimp, idatto, oggetto, codcdr, idcapitolo, impini)
SELECT a.base + i.numimp, a.eser, i.numimp, least(make_date(a.eser, 1, 2) + i.numimp, current_date)::timestamp, i.idatto,
       i.oggetto, c.codcdr, a.base + i.n, i.impini
  FROM impegni i JOIN anni a ON a.yoff = i.yoff JOIN capitoli c ON c.n = i.n;

INSERT INTO cfdettimpegni (idimp, numdettimp, dtamov, idatto, oggetto, codcdr, idcreddeb,
                           impini, iddespfin)
SELECT a.base + d.numimp, d.numdett, i.dtaimp, i.idatto, i.oggetto, i.codcdr, d.idcreddeb,
       d.impini, c.iddespfin
  FROM dettimpegni d
  JOIN anni a ON a.yoff = d.yoff
  JOIN cfimpegni i ON i.idimp = a.base + d.numimp
  JOIN cfcapitolipeg c ON c.idcapitolo = i.idcapitolo;

-- Assessments and their debtor details, in the same layout.
CREATE TEMPORARY TABLE accertamenti (yoff int, numacc int, n int, idatto int, oggetto text,
                                     impini numeric);
INSERT INTO accertamenti VALUES
    (-1, 1, 26, 2, 'Gettito dell''imposta municipale propria', 820000),
    (-1, 2, 33, 2, 'Canoni di locazione degli alloggi comunali', 24000),
    (0, 1, 26, 7, 'Gettito dell''imposta municipale propria', 850000),
    (0, 2, 27, 7, 'Gettito dell''addizionale comunale all''IRPEF', 210000),
    (0, 3, 28, 7, 'Gettito della tassa sui rifiuti', 420000),
    (0, 4, 29, 7, 'Fondo di solidarietà comunale', 310000),
    (0, 5, 30, 7, 'Trasferimento regionale per i servizi sociali', 45000),
    (0, 6, 33, 7, 'Canoni di locazione degli alloggi comunali', 24000),
    (0, 7, 35, 7, 'Ritenute previdenziali e assistenziali sulle retribuzioni', 150000),
    (0, 8, 36, 7, 'Ritenute erariali sulle retribuzioni', 220000),
    (0, 9, 37, 7, 'Altre ritenute sulle retribuzioni', 40000),
    (0, 10, 31, 7, 'Proventi del servizio di mensa scolastica', 60000),
    (0, 11, 34, 7, 'Sanzioni al codice della strada', 15000);

CREATE TEMPORARY TABLE dettaccertamenti (yoff int, numacc int, numdett int, idcreddeb int,
                                         impini numeric);
INSERT INTO dettaccertamenti VALUES
    (-1, 1, 1, 22, 820000), (-1, 2, 1, 20, 12000), (-1, 2, 2, 21, 12000),
    (0, 1, 1, 22, 850000), (0, 2, 1, 22, 210000), (0, 3, 1, 22, 420000), (0, 4, 1, 12, 310000),
    (0, 5, 1, 11, 45000), (0, 6, 1, 20, 12000), (0, 6, 2, 21, 12000), (0, 7, 1, 23, 150000),
    (0, 8, 1, 23, 220000), (0, 9, 1, 23, 40000), (0, 10, 1, 22, 60000), (0, 11, 1, 22, 15000);

INSERT INTO cfaccertamenti (idacc, eser, numacc, dtaacc, idatto, oggetto, codcdr, idcapitolo,
                            impini)
SELECT a.base + x.numacc, a.eser, x.numacc, least(make_date(a.eser, 1, 15) + x.numacc, current_date)::timestamp, x.idatto,
       x.oggetto, c.codcdr, a.base + x.n, x.impini
  FROM accertamenti x JOIN anni a ON a.yoff = x.yoff JOIN capitoli c ON c.n = x.n;

INSERT INTO cfdettaccertamenti (idacc, numdettacc, dtamov, idatto, oggetto, codcdr, idcreddeb,
                                impini, iddespfin)
SELECT a.base + d.numacc, d.numdett, x.dtaacc, x.idatto, x.oggetto, x.codcdr, d.idcreddeb,
       d.impini, c.iddespfin
  FROM dettaccertamenti d
  JOIN anni a ON a.yoff = d.yoff
  JOIN cfaccertamenti x ON x.idacc = a.base + d.numacc
  JOIN cfcapitolipeg c ON c.idcapitolo = x.idcapitolo;

-- The current year's commitments and assessments keep a share not yet assigned to creditors
-- and debtors: the room that the demo year's recurring groups draw on when they are processed.
UPDATE cfimpegni i SET impini = i.impini + 0.5 * COALESCE((SELECT sum(d.impini) FROM cfdettimpegni d
                                                    WHERE d.idimp = i.idimp), i.impini)
 WHERE i.eser = extract(year FROM current_date);
UPDATE cfaccertamenti x SET impini = x.impini + 0.5 * COALESCE((SELECT sum(d.impini) FROM cfdettaccertamenti d
                                                         WHERE d.idacc = x.idacc), x.impini)
 WHERE x.eser = extract(year FROM current_date);

-- Payment orders already issued: one settlement per order, one detail each, paid to the
-- creditor's default method. (year offset, number, commitment number, commitment detail,
-- month, amount, subject). Dates never lie after today.
CREATE TEMPORARY TABLE mandati (yoff int, num int, numimp int, numdettimp int, mese int,
                                impini numeric, oggetto text);
INSERT INTO mandati VALUES
    (-1, 1, 1, 1, 6, 10250.40, 'Energia elettrica uffici - primo semestre'),
    (-1, 2, 2, 1, 6, 4180.00, 'Telefonia - primo semestre'),
    (-1, 3, 3, 1, 12, 370000.00, 'Servizio rifiuti - saldo annuale'),
    (0, 1, 1, 1, 1, 1830.50, 'Energia elettrica uffici - gennaio'),
    (0, 2, 1, 1, 2, 1920.00, 'Energia elettrica uffici - febbraio'),
    (0, 3, 2, 1, 2, 745.20, 'Telefonia - primo bimestre'),
    (0, 4, 4, 1, 1, 31666.67, 'Servizio rifiuti - gennaio'),
    (0, 5, 10, 1, 1, 42500.00, 'Mutui Cassa Depositi e Prestiti - prima rata');

CREATE TEMPORARY TABLE mandati_x AS
SELECT m.*, a.eser, a.base + m.num AS idmand, a.base + m.numimp AS idimp,
       least(make_date(a.eser, m.mese, 28), current_date)::timestamp AS dta
  FROM mandati m JOIN anni a ON a.yoff = m.yoff;

INSERT INTO cfliquidazioni (idliq, eser, numliq, dtaliq, idatto, oggetto, codcdr, impini)
SELECT x.idmand, x.eser, x.num, x.dta, i.idatto, x.oggetto, i.codcdr, x.impini
  FROM mandati_x x JOIN cfimpegni i ON i.idimp = x.idimp;

INSERT INTO cfimpliq (idimp, idliq) SELECT idimp, idmand FROM mandati_x;

INSERT INTO cfdettliquidazioni (idliq, numdettliq, idimp, numdettimp, dtamov, idatto, oggetto,
                                codcdr, impini)
SELECT x.idmand, 1, x.idimp, x.numdettimp, x.dta, i.idatto, x.oggetto, i.codcdr, x.impini
  FROM mandati_x x JOIN cfimpegni i ON i.idimp = x.idimp;

INSERT INTO cfmandati (idmand, eser, nummand, dtamand, idatto, oggetto, codcdr, codgest, impini,
                       stanzini, varaum, vardim, totmandprec, bollo, dtascad, flacopertura,
                       codcontotesor, codspese, codtipoimp)
SELECT x.idmand, x.eser, x.num, x.dta, i.idatto, x.oggetto, i.codcdr, c.codgest, x.impini,
       c.stanzini, 0, 0, 0, 'E', NULL, 'N', 'LIBERI', 'ESE', 'COMP'
  FROM mandati_x x
  JOIN cfimpegni i ON i.idimp = x.idimp
  JOIN cfcapitolipeg c ON c.idcapitolo = i.idcapitolo;

INSERT INTO cfliqmand (idliq, idmand) SELECT idmand, idmand FROM mandati_x;

INSERT INTO cfdettmandati (idmand, numdettmand, idliq, numdettliq, dtamov, idatto, oggetto,
                           codcdr, impini, idtipopag, codabi, codcab, ccbanc, idragenzia, cin,
                           checkdigit, bban, codiban, idallegpag, iddespfin, idcofog)
SELECT x.idmand, 1, x.idmand, 1, x.dta, i.idatto, x.oggetto, i.codcdr, x.impini, p.idtipopag,
       b.codabi, g.codcab, p.ccbanc, p.idragenzia::text, p.cin, p.checkdigit, p.bban,
       p.codiban, NULL, c.iddespfin,
       (SELECT min(idcofog) FROM cfcofogmispro WHERE codmispro = substr(c.ueb118, 1, 4))
  FROM mandati_x x
  JOIN cfimpegni i ON i.idimp = x.idimp
  JOIN cfcapitolipeg c ON c.idcapitolo = i.idcapitolo
  JOIN cfdettimpegni d ON d.idimp = x.idimp AND d.numdettimp = x.numdettimp
  JOIN cfanagrcredtipipag p ON p.idcreddeb = d.idcreddeb AND p.fldefault = 'S'
  LEFT JOIN cpagenzia g ON g.idragenzia = p.idragenzia
  LEFT JOIN cpbanca b ON b.idrbanca = g.idrbanca;

-- Collection orders already issued: the January rents of the two tenants.
INSERT INTO cfreversali (idrev, eser, numrev, dtarev, idatto, oggetto, codcdr, impini, stanzini,
                         totrevprec, bollo, codgest, impdest, flacopertura, codcontotesor,
                         codspese, codtipoimp)
SELECT a.base + d.numdett, a.eser, d.numdett, least(make_date(a.eser, 1, 31), current_date)::timestamp,
       x.idatto, 'Canone di locazione - gennaio', x.codcdr, 1000, c.stanzini, 0, NULL,
       c.codgest, 0, 'N', 'LIBERI', NULL, 'COMP'
  FROM dettaccertamenti d
  JOIN anni a ON a.yoff = d.yoff
  JOIN cfaccertamenti x ON x.idacc = a.base + d.numacc
  JOIN cfcapitolipeg c ON c.idcapitolo = x.idcapitolo
 WHERE d.yoff = 0 AND d.numacc = 6;

INSERT INTO cfaccrev (idacc, idrev)
SELECT a.base + 6, a.base + d.numdett
  FROM dettaccertamenti d JOIN anni a ON a.yoff = d.yoff
 WHERE d.yoff = 0 AND d.numacc = 6;

INSERT INTO cfdettreversali (idrev, numdettrev, dtamov, idacc, numdettacc, idatto, oggetto,
                             codcdr, impini, flselrit, idtiporisc, iddespfin)
SELECT r.idrev, d.numdett, r.dtarev, r.idrev - d.numdett + 6, d.numdett, r.idatto, r.oggetto,
       r.codcdr, r.impini, 'N', 2, 'E3010301002'
  FROM dettaccertamenti d
  JOIN anni a ON a.yoff = d.yoff
  JOIN cfreversali r ON r.idrev = a.base + d.numdett
 WHERE d.yoff = 0 AND d.numacc = 6;

DROP TABLE capitoli, anni, impegni, dettimpegni, accertamenti, dettaccertamenti, mandati,
           mandati_x;
