-- Code registries of the accounting system, as a small municipality has them.
SET search_path = corval000000, pg_catalog;

-- SIOPE codes, expense side.
INSERT INTO cfcodgests (codgest, desgest) VALUES
    (1101, 'Competenze fisse per il personale a tempo indeterminato'),
    (1103, 'Straordinario per il personale a tempo indeterminato'),
    (1111, 'Contributi obbligatori per il personale'),
    (1121, 'Indennità e altri compensi al personale'),
    (1207, 'Carburanti, combustibili e lubrificanti'),
    (1210, 'Altri materiali di consumo'),
    (1306, 'Indennità di carica e gettoni di presenza degli amministratori'),
    (1311, 'Utenze e canoni per telefonia e reti di trasmissione'),
    (1312, 'Utenze e canoni per energia elettrica'),
    (1318, 'Servizi informatici e manutenzione software'),
    (1321, 'Manutenzione ordinaria e riparazioni di immobili'),
    (1334, 'Contratti di servizio per lo smaltimento dei rifiuti'),
    (1336, 'Servizi di assistenza domiciliare'),
    (1581, 'Trasferimenti correnti a famiglie'),
    (1582, 'Trasferimenti correnti a istituzioni sociali private'),
    (1701, 'Imposta regionale sulle attività produttive (IRAP)'),
    (3311, 'Rimborso mutui e prestiti alla Cassa Depositi e Prestiti'),
    (4101, 'Versamento ritenute previdenziali e assistenziali al personale'),
    (4102, 'Versamento ritenute erariali'),
    (4103, 'Versamento altre ritenute al personale per conto di terzi');

-- SIOPE codes, revenue side.
INSERT INTO cfcodgeste (codgest, desgest) VALUES
    (1101, 'Imposta municipale propria'),
    (1104, 'Addizionale comunale IRPEF'),
    (1106, 'Tassa sui rifiuti'),
    (2101, 'Trasferimenti correnti dallo Stato - Fondo di solidarietà comunale'),
    (2201, 'Trasferimenti correnti dalla Regione'),
    (3101, 'Proventi da mense scolastiche'),
    (3104, 'Diritti di segreteria e rogito'),
    (3202, 'Fitti attivi di fabbricati'),
    (3121, 'Sanzioni per violazioni al codice della strada'),
    (6101, 'Ritenute previdenziali e assistenziali al personale'),
    (6102, 'Ritenute erariali'),
    (6103, 'Altre ritenute al personale per conto di terzi');

-- Withholding types.
INSERT INTO cftipiritenute (idtiporit, destiporit, aliquota) VALUES
    (1, 'IRPEF LAVORO DIPENDENTE', NULL),
    (2, 'IRPEF LAVORO AUTONOMO', 20.0000),
    (3, 'ADDIZIONALE REGIONALE IRPEF', NULL),
    (4, 'ADDIZIONALE COMUNALE IRPEF', NULL),
    (5, 'CONTRIBUTI PREVIDENZIALI C/DIPENDENTE', NULL),
    (6, 'SPLIT PAYMENT IVA', 22.0000),
    (7, 'RITENUTA 4% SU CONTRIBUTI A IMPRESE', 4.0000),
    (8, 'CESSIONE DEL QUINTO', NULL),
    (9, 'RITENUTE SINDACALI', NULL);

-- Collection types.
INSERT INTO cftipiriscossione (idtiporisc, destiporisc) VALUES
    (1, 'CONTANTI ALLO SPORTELLO'),
    (2, 'BONIFICO BANCARIO'),
    (3, 'VERSAMENTO SU C/C POSTALE'),
    (4, 'PAGOPA'),
    (5, 'MODELLO F24'),
    (6, 'GIROFONDI TESORERIA UNICA'),
    (7, 'REGOLARIZZAZIONE CARTA CONTABILE');

-- Integrated financial plan: a few branches down to level 5, as the chapters below use them,
-- plus their level-4 headings (never offered on a line).
INSERT INTO cfdespianofin (iddespfin, des, numlivello, app) VALUES
    ('U1010100000', 'Retribuzioni lorde', 4, 'S'),
    ('U1010101002', 'Voci stipendiali corrisposte al personale a tempo indeterminato', 5, 'S'),
    ('U1010101004', 'Indennità ed altri compensi, esclusi i rimborsi spesa per missione, corrisposti al personale a tempo indeterminato', 5, 'S'),
    ('U1010200000', 'Contributi sociali a carico dell''ente', 4, 'S'),
    ('U1010201001', 'Contributi obbligatori per il personale', 5, 'S'),
    ('U1020101001', 'Imposta regionale sulle attività produttive (IRAP)', 5, 'S'),
    ('U1030201001', 'Organi istituzionali dell''amministrazione - Indennità', 5, 'S'),
    ('U1030205001', 'Telefonia fissa', 5, 'S'),
    ('U1030205004', 'Energia elettrica', 5, 'S'),
    ('U1030207006', 'Licenze d''uso per software', 5, 'S'),
    ('U1030209004', 'Manutenzione ordinaria e riparazioni di impianti e macchinari', 5, 'S'),
    ('U1030209008', 'Manutenzione ordinaria e riparazioni di beni immobili', 5, 'S'),
    ('U1030215004', 'Contratti di servizio per la raccolta rifiuti', 5, 'S'),
    ('U1030215009', 'Contratti di servizio di assistenza sociale domiciliare', 5, 'S'),
    ('U1040205999', 'Altri trasferimenti a famiglie n.a.c.', 5, 'S'),
    ('U1040401001', 'Trasferimenti correnti a Istituzioni Sociali Private', 5, 'S'),
    ('U4030104001', 'Rimborso mutui e altri finanziamenti a medio lungo termine alla Cassa Depositi e Prestiti', 5, 'S'),
    ('U7010201001', 'Versamento di ritenute previdenziali e assistenziali su redditi da lavoro dipendente riscosse per conto terzi', 5, 'S'),
    ('U7010202001', 'Versamento di ritenute erariali su redditi da lavoro dipendente riscosse per conto terzi', 5, 'S'),
    ('U7010299999', 'Versamento di altre ritenute n.a.c.', 5, 'S'),
    ('E1010100000', 'Imposte, tasse e proventi assimilati', 4, 'E'),
    ('E1010106001', 'Imposta municipale propria riscossa a seguito dell''attività ordinaria di gestione', 5, 'E'),
    ('E1010116001', 'Addizionale comunale IRPEF riscossa a seguito dell''attività ordinaria di gestione', 5, 'E'),
    ('E1010151001', 'Tassa smaltimento rifiuti solidi urbani riscossa a seguito dell''attività ordinaria di gestione', 5, 'E'),
    ('E1030101001', 'Fondi perequativi dallo Stato', 5, 'E'),
    ('E2010102001', 'Trasferimenti correnti da Regioni e province autonome', 5, 'E'),
    ('E3010201008', 'Proventi da mense', 5, 'E'),
    ('E3010203001', 'Diritti di segreteria e rogito', 5, 'E'),
    ('E3010301002', 'Fitti di fabbricati a uso abitativo', 5, 'E'),
    ('E3020201001', 'Proventi da multe, ammende, sanzioni e oblazioni a carico delle famiglie', 5, 'E'),
    ('E9010201001', 'Ritenute previdenziali e assistenziali su redditi da lavoro dipendente riscosse per conto terzi', 5, 'E'),
    ('E9010202001', 'Ritenute erariali su redditi da lavoro dipendente riscosse per conto terzi', 5, 'E'),
    ('E9010299999', 'Altre ritenute n.a.c.', 5, 'E');

-- Spending codes (who bears the bank charges).
INSERT INTO cfcodspese (codspese, desspese) VALUES
    ('ESE', 'Esente da spese'),
    ('BEN', 'Spese a carico del beneficiario'),
    ('ENT', 'Spese a carico dell''ente'),
    ('SPL', 'Spese ripartite');

-- Imputation types (APP null: both sides).
INSERT INTO cftipiimputaz (codtipoimp, destipoimp, app) VALUES
    ('COMP', 'Competenza', NULL),
    ('RES', 'Residui', NULL),
    ('FPV', 'Fondo pluriennale vincolato', 'S'),
    ('PGIRO', 'Partite di giro', 'S'),
    ('VINC', 'Entrate vincolate', 'E');

-- Treasury accounts.
INSERT INTO cfcontitesoreria (codconto, desconto) VALUES
    ('0071234', 'Tesoreria unica - contabilità speciale fruttifera'),
    ('0071235', 'Tesoreria unica - contabilità speciale infruttifera'),
    ('LIBERI', 'Fondi liberi presso il tesoriere'),
    ('VINCOLATI', 'Fondi vincolati presso il tesoriere');

-- COFOG functions by mission and programme. Mission 99 (services on behalf of third parties)
-- has no COFOG function; 0102 maps to two functions (the lowest id is the one used).
INSERT INTO cfcofogmispro (codmispro, idcofog, codcofog, descofog) VALUES
    ('0101', 1, '01.1', 'Organi esecutivi e legislativi, attività finanziari e fiscali e affari esteri'),
    ('0102', 3, '01.3', 'Servizi generali'),
    ('0102', 1, '01.1', 'Organi esecutivi e legislativi, attività finanziari e fiscali e affari esteri'),
    ('0103', 1, '01.1', 'Organi esecutivi e legislativi, attività finanziari e fiscali e affari esteri'),
    ('0108', 3, '01.3', 'Servizi generali'),
    ('0301', 12, '03.1', 'Servizi di polizia'),
    ('0402', 38, '09.2', 'Istruzione secondaria'),
    ('0502', 33, '08.2', 'Attività culturali'),
    ('0903', 24, '05.1', 'Trattamento dei rifiuti'),
    ('1005', 20, '04.5', 'Trasporti'),
    ('1203', 43, '10.2', 'Vecchiaia'),
    ('1204', 48, '10.7', 'Esclusione sociale n.a.c.'),
    ('5002', 7, '01.7', 'Transazioni relative al debito pubblico');

-- Payment methods.
INSERT INTO cftipipagamento (idtipopag, destipopag, flbanca) VALUES
    (1, 'CONTANTI PRESSO LO SPORTELLO DEL TESORIERE', 'N'),
    (2, 'BONIFICO BANCARIO', 'S'),
    (3, 'BONIFICO POSTALE', 'S'),
    (4, 'GIROFONDI BANCA D''ITALIA', 'N'),
    (5, 'MODELLO F24 EP', 'N'),
    (6, 'ASSEGNO CIRCOLARE', 'N');

-- Act types and acts: determinations of the heads of office for each year's commitments, and
-- the act of the automatic generation (type -3, "Retribuzione A") as an earlier use of the
-- program has left it.
INSERT INTO cftipiatto (idtipoatto, destipoatto, flcdrobbl) VALUES
    (-3, 'Retribuzione A', 'N'),
    (1, 'Determinazione', 'S'),
    (2, 'Delibera di Giunta', 'N'),
    (3, 'Delibera di Consiglio', 'N'),
    (4, 'Decreto sindacale', 'N');

INSERT INTO cfatti (idatto, idtipoatto, numatto, dtaatto, oggetto, dtaesec)
SELECT a.idatto, a.idtipoatto, a.numatto,
       least(make_date(y.anno + a.dy, a.mm, a.dd), current_date)::timestamp, a.oggetto,
       least(make_date(y.anno + a.dy, a.mm, a.dd), current_date)::timestamp
  FROM (SELECT extract(year FROM current_date)::int AS anno) y,
       (VALUES
        -- idatto, type, number, year offset, month, day, subject
        (1, 3, 12, -1, 2, 27, 'Approvazione bilancio di previsione'),
        (2, 1, 8, -1, 1, 15, 'Impegni di spesa per utenze e servizi - anno precedente'),
        (3, 1, 45, -1, 3, 10, 'Impegni per retribuzioni e oneri del personale - anno precedente'),
        (4, 1, 3, 0, 1, 10, 'Impegni di spesa per utenze e servizi'),
        (5, 1, 4, 0, 1, 12, 'Impegni per retribuzioni e oneri del personale'),
        (6, 2, 21, 0, 2, 20, 'Contributi ad associazioni e famiglie'),
        (7, 1, 9, 0, 1, 20, 'Accertamenti di entrata'),
        (8, 1, 14, 0, 2, 5, 'Affidamento servizio raccolta rifiuti')
       ) AS a(idatto, idtipoatto, numatto, dy, mm, dd, oggetto);

INSERT INTO cfatti (idatto, idtipoatto, numatto, dtaatto, oggetto, dtaesec)
SELECT 9, -3, NULL, NULL, 'Retribuzione A', make_date(extract(year FROM current_date)::int - 1, 1, 1);
