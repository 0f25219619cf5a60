-- Creditors and debtors of the demo authority, with their payment methods and bank coordinates.
SET search_path = corval000000, pg_catalog;

-- Banks (ABI) and branches (CAB).
INSERT INTO cpbanca (idrbanca, codabi, desbanca) VALUES
    (1, '03069', 'INTESA SANPAOLO S.P.A.'),
    (2, '02008', 'UNICREDIT S.P.A.'),
    (3, '05034', 'BANCO BPM S.P.A.'),
    (4, '01030', 'BANCA MONTE DEI PASCHI DI SIENA S.P.A.'),
    (5, '07601', 'POSTE ITALIANE S.P.A. - BANCOPOSTA'),
    (6, '08871', 'BANCA DI CREDITO COOPERATIVO DI VALDIROSA'),
    (7, '01000', 'BANCA D''ITALIA');

INSERT INTO cpagenzia (idragenzia, idrbanca, codcab, desagenzia, indagenzia, comagenzia) VALUES
    (1, 1, '38520', 'FILIALE DI VALDIROSA', 'Corso Garibaldi 14', 'VALDIROSA'),
    (2, 1, '03027', 'PERUGIA CENTRO', 'Corso Vannucci 39', 'PERUGIA'),
    (3, 2, '38521', 'AGENZIA DI VALDIROSA', 'Via Roma 2', 'VALDIROSA'),
    (4, 2, '01600', 'ROMA CORSO', 'Via del Corso 307', 'ROMA'),
    (5, 3, '01600', 'MILANO SEDE', 'Piazza Meda 4', 'MILANO'),
    (6, 4, '03000', 'PERUGIA', 'Piazza Italia 8', 'PERUGIA'),
    (7, 5, '03200', 'BANCOPOSTA', NULL, 'ROMA'),
    (8, 6, '38522', 'SEDE DI VALDIROSA', 'Piazza del Municipio 3', 'VALDIROSA'),
    (9, 6, '38530', 'FILIALE DI SAN MARTINO', 'Via della Pieve 21', 'VALDIROSA'),
    (10, 7, '03200', 'TESORERIA PROVINCIALE DELLO STATO', 'Via Oberdan 48', 'PERUGIA');

-- Subjects 1 to 30: suppliers, public bodies, administrators, families, tenants. Deliberate
-- oddities, which the look-ups and runs are expected to handle:
--   15  two payment methods marked as default (a run takes the first row returned)
--   17  no default payment method (a payment to him fails: the order detail has no method)
--   28  no longer active (never listed)
--   29  a natural person without any name (never listed)
--   30  a subject of a kind the look-up does not list ('A')
INSERT INTO cfanagrcreddeb (idcreddeb, fltiposogg, ragsoc, cognome, nome, dtanas, comnas, codfisc,
                            partiva, indirizzo, codpostale, comune, provincia, indattivo,
                            flcreddeb) VALUES
    (1, 'G', 'ELETTRA ENERGIA S.P.A.', NULL, NULL, NULL, NULL, '09876540155', '09876540155', 'Viale Regina Margherita 125', '00198', 'ROMA', 'RM', 'S', 'C'),
    (2, 'G', 'TELECOM NET S.P.A.', NULL, NULL, NULL, NULL, '01234560963', '01234560963', 'Via Gaetano Negri 1', '20123', 'MILANO', 'MI', 'S', 'C'),
    (3, 'G', 'ECOSERVIZI VALDIROSA S.R.L.', NULL, NULL, NULL, NULL, '03456780542', '03456780542', 'Zona Industriale Le Fornaci 7', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (4, 'G', 'DATAPA SOFTWARE S.R.L.', NULL, NULL, NULL, NULL, '02345670547', '02345670547', 'Via dei Tessitori 22', '06128', 'PERUGIA', 'PG', 'S', 'C'),
    (5, 'G', 'COOPERATIVA SOCIALE IL SORRISO', NULL, NULL, NULL, NULL, '02987650546', '02987650546', 'Via San Francesco 9', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (6, 'G', 'EDILSCUOLE S.N.C. DI VERDI & C.', NULL, NULL, NULL, NULL, '01876540549', '01876540549', 'Via delle Querce 40', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (7, 'G', 'ASSOCIAZIONE CULTURALE VALDIROSA IN FESTA', NULL, NULL, NULL, NULL, '94012340545', NULL, 'Piazza del Municipio 5', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (8, 'G', 'CASSA DEPOSITI E PRESTITI S.P.A.', NULL, NULL, NULL, NULL, '80199230584', '07756511007', 'Via Goito 4', '00185', 'ROMA', 'RM', 'S', 'C'),
    (9, 'G', 'INPS - ISTITUTO NAZIONALE DELLA PREVIDENZA SOCIALE', NULL, NULL, NULL, NULL, '80078750587', NULL, 'Via Ciro il Grande 21', '00144', 'ROMA', 'RM', 'S', 'C'),
    (10, 'G', 'AGENZIA DELLE ENTRATE', NULL, NULL, NULL, NULL, '06363391001', NULL, 'Via Giorgione 106', '00147', 'ROMA', 'RM', 'S', 'C'),
    (11, 'G', 'REGIONE UMBRIA', NULL, NULL, NULL, NULL, '80000130544', NULL, 'Corso Vannucci 96', '06121', 'PERUGIA', 'PG', 'S', 'E'),
    (12, 'G', 'MINISTERO DELL''INTERNO', NULL, NULL, NULL, NULL, '80215430580', NULL, 'Piazza del Viminale 1', '00184', 'ROMA', 'RM', 'S', 'D'),
    (13, 'G', 'FARMACIA COMUNALE DI VALDIROSA S.R.L.', NULL, NULL, NULL, NULL, '03112230541', '03112230541', 'Via Roma 18', '06030', 'VALDIROSA', 'PG', 'S', 'E'),
    (14, 'D', 'ROSSI MARIO IDRAULICA', 'ROSSI', 'MARIO', '1968-04-12', 'PERUGIA', 'RSSMRA68D12G478X', '02233440541', 'Via del Lavoro 3', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (15, 'D', 'BIANCHI GIUSEPPE - AUTOFFICINA', 'BIANCHI', 'GIUSEPPE', '1972-09-30', 'VALDIROSA', 'BNCGPP72P30L123K', '02455660549', 'Via Flaminia 77', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (16, 'F', NULL, 'VERDI', 'ANNA', '1975-06-02', 'PERUGIA', 'VRDNNA75H42G478Q', NULL, 'Via dei Gelsi 4', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (17, 'F', NULL, 'NERI', 'LUCA', '1980-01-21', 'FOLIGNO', 'NRELCU80A21D653Z', NULL, 'Via della Stazione 11', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (18, 'F', NULL, 'ESPOSITO', 'MARIA', '1958-11-03', 'NAPOLI', 'SPSMRA58S43F839T', NULL, 'Vicolo del Forno 2', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (19, 'F', NULL, 'COLOMBO', 'GIOVANNI', '1949-02-17', 'VALDIROSA', 'CLMGNN49B17L123W', NULL, 'Via Roma 30', '06030', 'VALDIROSA', 'PG', 'S', 'E'),
    (20, 'F', NULL, 'RICCI', 'FRANCESCA', '1990-07-08', 'ASSISI', 'RCCFNC90L48A475P', NULL, 'Piazza del Municipio 7 int. 2', '06030', 'VALDIROSA', 'PG', 'S', 'D'),
    (21, 'F', NULL, 'MARINO', 'PAOLO', '1985-12-24', 'TERNI', 'MRNPLA85T24L117C', NULL, 'Piazza del Municipio 7 int. 4', '06030', 'VALDIROSA', 'PG', 'S', 'D'),
    (22, 'G', 'CONTRIBUENTI DIVERSI', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'VALDIROSA', 'PG', 'S', 'D'),
    (23, 'G', 'COMUNE DI VALDIROSA - RITENUTE SU STIPENDI', NULL, NULL, NULL, NULL, '80012340567', NULL, 'Piazza del Municipio 1', '06030', 'VALDIROSA', 'PG', 'S', 'D'),
    (24, 'G', 'SINDACATO AUTONOMO DIPENDENTI ENTI LOCALI', NULL, NULL, NULL, NULL, '97012340581', NULL, 'Via Nazionale 89', '00184', 'ROMA', 'RM', 'S', 'C'),
    (25, 'G', 'FINANZIARIA CESSIONI DEL QUINTO S.P.A.', NULL, NULL, NULL, NULL, '05432100961', '05432100961', 'Corso Buenos Aires 54', '20124', 'MILANO', 'MI', 'S', 'C'),
    (26, 'G', 'FONDO PENSIONE PERSEO SIRIO', NULL, NULL, NULL, NULL, '97691020586', NULL, 'Via Cesare Beccaria 29', '00196', 'ROMA', 'RM', 'S', 'C'),
    (27, 'G', 'SCUOLA MATERNA PARROCCHIALE SANT''ANNA', NULL, NULL, NULL, NULL, '91001230545', NULL, 'Via della Pieve 2', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (28, 'G', 'VECCHIA TIPOGRAFIA VALDIROSANA S.R.L.', NULL, NULL, NULL, NULL, '01112220540', '01112220540', 'Via del Mulino 1', '06030', 'VALDIROSA', 'PG', 'N', 'C'),
    (29, 'F', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Via senza nome', '06030', 'VALDIROSA', 'PG', 'S', 'C'),
    (30, 'A', 'ENTE NON CLASSIFICATO', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'S', 'E');

-- Employees (creditor code = employee number of the personnel system, 1001 to 1030).
INSERT INTO cfanagrcreddeb (idcreddeb, fltiposogg, cognome, nome, dtanas, comnas, codfisc,
                            indirizzo, codpostale, comune, provincia, indattivo, flcreddeb)
SELECT e.matricola, 'F', e.cognome, e.nome, e.nascita::timestamp, e.comnas, e.codfisc,
       e.indirizzo, '06030', 'VALDIROSA', 'PG', 'S', 'C'
  FROM (VALUES
    (1001, 'ROSSI', 'ANTONELLA', '1966-03-14', 'PERUGIA', 'RSSNNL66C54G478A', 'Via dei Tigli 3'),
    (1002, 'FERRARI', 'MARCO', '1971-07-22', 'VALDIROSA', 'FRRMRC71L22L123B', 'Via Roma 41'),
    (1003, 'RUSSO', 'GIUSEPPINA', '1963-10-05', 'NAPOLI', 'RSSGPP63R45F839C', 'Via Garibaldi 9'),
    (1004, 'BIANCHI', 'ROBERTO', '1975-01-30', 'ASSISI', 'BNCRRT75A30A475D', 'Via della Pieve 12'),
    (1005, 'ROMANO', 'LAURA', '1980-05-18', 'FOLIGNO', 'RMNLRA80E58D653E', 'Via San Francesco 20'),
    (1006, 'GALLO', 'STEFANO', '1968-12-01', 'PERUGIA', 'GLLSFN68T01G478F', 'Via delle Querce 5'),
    (1007, 'COSTA', 'ELISABETTA', '1977-08-09', 'TERNI', 'CSTLBT77M49L117G', 'Via dei Gelsi 18'),
    (1008, 'FONTANA', 'ALESSANDRO', '1983-02-25', 'VALDIROSA', 'FNTLSN83B25L123H', 'Corso Garibaldi 7'),
    (1009, 'CONTI', 'PATRIZIA', '1965-06-11', 'SPOLETO', 'CNTPRZ65H51I921I', 'Via del Mulino 14'),
    (1010, 'ESPOSITO', 'FRANCESCO', '1972-04-03', 'NAPOLI', 'SPSFNC72D03F839J', 'Via della Stazione 2'),
    (1011, 'RICCI', 'SIMONA', '1979-09-27', 'PERUGIA', 'RCCSMN79P67G478K', 'Via Flaminia 55'),
    (1012, 'BRUNO', 'CLAUDIO', '1961-11-19', 'CITTA DI CASTELLO', 'BRNCLD61S19C745L', 'Via del Lavoro 22'),
    (1013, 'MORETTI', 'DANIELA', '1986-01-08', 'VALDIROSA', 'MRTDNL86A48L123M', 'Vicolo del Forno 6'),
    (1014, 'MARINO', 'LUIGI', '1969-03-29', 'GUBBIO', 'MRNLGU69C29E256N', 'Via dei Tigli 21'),
    (1015, 'GRECO', 'SABRINA', '1974-07-15', 'ORVIETO', 'GRCSRN74L55G148O', 'Via Roma 8'),
    (1016, 'BARBIERI', 'MASSIMO', '1966-10-23', 'PERUGIA', 'BRBMSM66R23G478P', 'Via San Francesco 33'),
    (1017, 'LOMBARDI', 'CRISTINA', '1981-12-12', 'TODI', 'LMBCST81T52L188Q', 'Via della Pieve 40'),
    (1018, 'GIORDANO', 'PAOLO', '1970-02-06', 'VALDIROSA', 'GRDPLA70B06L123R', 'Via delle Querce 17'),
    (1019, 'RIZZO', 'MONICA', '1976-05-31', 'FOLIGNO', 'RZZMNC76E71D653S', 'Corso Garibaldi 29'),
    (1020, 'COLOMBO', 'ANDREA', '1988-08-20', 'PERUGIA', 'CLMNDR88M20G478T', 'Via del Mulino 3'),
    (1021, 'MANCINI', 'ROSSELLA', '1964-04-16', 'ASSISI', 'MNCRSL64D56A475U', 'Via dei Gelsi 27'),
    (1022, 'LONGO', 'GIANLUCA', '1973-09-02', 'TERNI', 'LNGGLC73P02L117V', 'Via Roma 60'),
    (1023, 'LEONE', 'TIZIANA', '1967-06-25', 'VALDIROSA', 'LNETZN67H65L123W', 'Via Flaminia 12'),
    (1024, 'MARTINELLI', 'FABIO', '1984-11-07', 'SPOLETO', 'MRTFBA84S07I921X', 'Via della Stazione 19'),
    (1025, 'VITALE', 'SILVIA', '1978-03-04', 'PERUGIA', 'VTLSLV78C44G478Y', 'Via San Francesco 2'),
    (1026, 'SANTORO', 'GIORGIO', '1962-01-13', 'GUBBIO', 'SNTGRG62A13E256Z', 'Via del Lavoro 8'),
    (1027, 'MARIANI', 'VALENTINA', '1990-10-29', 'VALDIROSA', 'MRNVNT90R69L123A', 'Vicolo del Forno 1'),
    (1028, 'RINALDI', 'SERGIO', '1965-08-18', 'ORVIETO', 'RNLSRG65M18G148B', 'Via dei Tigli 9'),
    (1029, 'CARUSO', 'ELENA', '1982-02-10', 'TODI', 'CRSLNE82B50L188C', 'Via Roma 75'),
    (1030, 'FERRARA', 'DAVIDE', '1987-07-01', 'CITTA DI CASTELLO', 'FRRDVD87L01C745D', 'Via delle Querce 30')
  ) AS e(matricola, cognome, nome, nascita, comnas, codfisc, indirizzo);

-- Italian bank coordinates. The CIN is the control letter of ABI + CAB + account (odd
-- positions weighted by the table below, even positions by their own value, sum modulo 26);
-- the IBAN check digits are 98 minus the remainder modulo 97 of BBAN + "IT00", letters read as
-- 10 to 35.
CREATE FUNCTION pg_temp.cin(abi text, cab text, conto text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT chr(65 + (sum(CASE WHEN s.i % 2 = 1
                              THEN (ARRAY[1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3,
                                          6, 8, 12, 14, 16, 10, 22, 25, 24, 23])[s.v + 1]
                              ELSE s.v END) % 26)::int)
      FROM (SELECT i, CASE WHEN c BETWEEN '0' AND '9' THEN ascii(c) - 48 ELSE ascii(c) - 65 END AS v
              FROM (SELECT i, substr(abi || cab || conto, i, 1) AS c
                      FROM generate_series(1, 22) AS i) AS chars) AS s $$;

CREATE FUNCTION pg_temp.iban_check(bban text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT lpad((98 - (string_agg(CASE WHEN c BETWEEN 'A' AND 'Z' THEN (ascii(c) - 55)::text
                                       ELSE c END, '' ORDER BY i)::numeric % 97))::text, 2, '0')
      FROM (SELECT i, substr(bban || 'IT00', i, 1) AS c
              FROM generate_series(1, length(bban) + 4) AS i) AS chars $$;

-- Payment methods: (subject, progressive, method, branch, account, default). Methods 2 and 3
-- (bank and postal transfer) carry a branch and an account; the others have no bank data.
CREATE TEMPORARY TABLE metodi (idcreddeb int, progtipopag int, idtipopag int, idragenzia int,
                               conto text, fldefault text);
INSERT INTO metodi VALUES
    (1, 1, 2, 4, '000012345678', 'S'),
    (2, 1, 2, 5, '000000456789', 'S'),
    (3, 1, 2, 8, '000000100234', 'S'),
    (3, 2, 2, 1, '100000012877', 'N'),
    (4, 1, 2, 2, '000010203040', 'S'),
    (5, 1, 3, 7, '000012006543', 'S'),
    (6, 1, 2, 9, '000000100876', 'S'),
    (7, 1, 2, 8, '000000101555', 'S'),
    (8, 1, 2, 10, '000000029876', 'S'),
    (9, 1, 5, NULL, NULL, 'S'),
    (10, 1, 5, NULL, NULL, 'S'),
    (11, 1, 4, NULL, NULL, 'S'),
    (13, 1, 2, 3, '000400123456', 'S'),
    (14, 1, 2, 1, '100000054321', 'S'),
    (14, 2, 1, NULL, NULL, 'N'),
    (15, 1, 2, 6, '000000987654', 'S'),
    (15, 2, 3, 7, 'CC0010077123', 'S'),
    (16, 1, 2, 8, '000000102468', 'S'),
    (17, 1, 1, NULL, NULL, 'N'),
    (18, 1, 1, NULL, NULL, 'S'),
    (19, 1, 3, 7, '000010112233', 'S'),
    (24, 1, 2, 4, '000000777001', 'S'),
    (25, 1, 2, 5, '000000333222', 'S'),
    (26, 1, 2, 4, '000000540011', 'S'),
    (27, 1, 2, 9, '000000100999', 'S'),
    (28, 1, 2, 1, '100000099001', 'S');
-- Employees: a bank transfer to an account at one of the branches, a few to postal accounts.
INSERT INTO metodi
SELECT m, 1, CASE WHEN m % 7 = 0 THEN 3 ELSE 2 END,
       CASE WHEN m % 7 = 0 THEN 7 ELSE (ARRAY[1, 3, 8, 9, 2, 6])[m % 6 + 1] END,
       lpad(((m * 7919) % 1000000 + 100000000)::text, 12, '0'), 'S'
  FROM generate_series(1001, 1030) AS m;

INSERT INTO cfanagrcredtipipag (idcreddeb, progtipopag, idtipopag, idragenzia, checkdigit, cin,
                                ccbanc, bban, codiban, fldefault)
SELECT m.idcreddeb, m.progtipopag, m.idtipopag, m.idragenzia, k.checkdigit, k.cin, m.conto,
       k.bban, CASE WHEN k.bban IS NOT NULL THEN 'IT' || k.checkdigit || k.bban END, m.fldefault
  FROM metodi m
  LEFT JOIN cpagenzia a ON a.idragenzia = m.idragenzia
  LEFT JOIN cpbanca b ON b.idrbanca = a.idrbanca
  CROSS JOIN LATERAL (SELECT pg_temp.cin(b.codabi, a.codcab, m.conto) AS cin) AS c
  CROSS JOIN LATERAL (SELECT c.cin || b.codabi || a.codcab || m.conto AS bban) AS bb
  CROSS JOIN LATERAL (SELECT c.cin, bb.bban, pg_temp.iban_check(bb.bban) AS checkdigit) AS k;

DROP TABLE metodi;
