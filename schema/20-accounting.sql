-- Accounting schema (Corval) of the authority: user and schema corval000000.
--
-- Only what the program reads and writes, with the keys and constraints an accounting system
-- keeps, so that a wrong write is refused here as it would be at the authority. Types follow the
-- Oracle originals: NUMBER -> numeric, VARCHAR2 -> varchar, DATE -> timestamp. Identifiers are
-- unquoted (folded to lower case; the program writes them in either case). Ids are the maximum
-- plus one, numbers the maximum within the year plus one (no sequences).
--
-- Every amount is numeric(18,4): the program's amounts have four decimal places, and a narrower
-- scale would round them silently.
--
-- Foreign keys follow the order in which a generation run writes (act, settlement, commitment,
-- commitment detail, settlement detail, order, order link, order detail, withholding), so a run
-- that writes in that order never meets them, while a row that points at nothing is refused.
--
-- Tables that the program writes carry the trigger oracompat.empty_text_is_null: an empty quoted
-- value ('') is stored as null, as on Oracle, and a NOT NULL column refuses it.
--
-- Created as the role itself, which therefore owns every table.
SET ROLE corval000000;
SET search_path = corval000000, oracompat, pg_catalog;

-- Authority options: NOMENTE (name) and TIPENTE (type) are read at start. No key: the program
-- takes the first row with the option's name.
CREATE TABLE cfopzioni (
    desopzione  varchar(35) NOT NULL,
    opzione     varchar(500)
);

------------------------------------------------------------------------------------------------
-- Code registries read by the look-ups and lists of the group editor
------------------------------------------------------------------------------------------------

-- SIOPE codes, expense (cfcodgests) and revenue (cfcodgeste).
CREATE TABLE cfcodgests (
    codgest     numeric(6) PRIMARY KEY,
    desgest     varchar(255) NOT NULL
);
CREATE TABLE cfcodgeste (
    codgest     numeric(6) PRIMARY KEY,
    desgest     varchar(255) NOT NULL
);

-- Withholding types.
CREATE TABLE cftipiritenute (
    idtiporit   numeric(6) PRIMARY KEY,
    destiporit  varchar(255) NOT NULL,
    aliquota    numeric(7,4)
);

-- Collection types.
CREATE TABLE cftipiriscossione (
    idtiporisc  numeric(6) PRIMARY KEY,
    destiporisc varchar(255) NOT NULL
);

-- Integrated financial plan (piano dei conti finanziario). Codes are the letter of the side
-- (U expense, E revenue) followed by the digits of the levels, e.g. U1030205004: title 1,
-- macro-aggregate 03, then levels 3 to 5. Only level 5 is chosen on a line.
CREATE TABLE cfdespianofin (
    iddespfin   varchar(20) PRIMARY KEY,
    des         varchar(255) NOT NULL,
    numlivello  numeric(1) NOT NULL CHECK (numlivello BETWEEN 1 AND 5),
    app         varchar(1) NOT NULL CHECK (app IN ('S', 'E'))
);

-- Spending codes (who bears the bank charges of a payment).
CREATE TABLE cfcodspese (
    codspese    varchar(10) PRIMARY KEY,
    desspese    varchar(255) NOT NULL
);

-- Imputation types, per side ('S' expense, 'E' revenue) or for both (APP null).
CREATE TABLE cftipiimputaz (
    codtipoimp  varchar(6) PRIMARY KEY,
    destipoimp  varchar(255) NOT NULL,
    app         varchar(1) CHECK (app IN ('S', 'E'))
);

-- Treasury accounts.
CREATE TABLE cfcontitesoreria (
    codconto    varchar(10) PRIMARY KEY,
    desconto    varchar(255) NOT NULL
);

-- COFOG classification by mission and programme (the first four characters of UEB118).
-- A mission/programme may map to more than one COFOG function; the program takes the lowest id.
CREATE TABLE cfcofogmispro (
    codmispro   varchar(4) NOT NULL,
    idcofog     numeric(6) NOT NULL,
    codcofog    varchar(10) NOT NULL,
    descofog    varchar(255) NOT NULL,
    PRIMARY KEY (codmispro, idcofog)
);

-- Payment methods (cash, bank transfer, postal transfer, ...).
CREATE TABLE cftipipagamento (
    idtipopag   numeric(4) PRIMARY KEY,
    destipopag  varchar(100) NOT NULL,
    flbanca     varchar(1) NOT NULL DEFAULT 'N' CHECK (flbanca IN ('S', 'N'))
);

------------------------------------------------------------------------------------------------
-- Creditors and debtors, with their payment methods and bank coordinates
------------------------------------------------------------------------------------------------

-- Subjects. fltiposogg: 'F' natural person, 'G' legal person, 'D' sole trader, other letters for
-- subjects the look-up does not list. flcreddeb: 'C' creditor, 'D' debtor, 'E' either.
CREATE TABLE cfanagrcreddeb (
    idcreddeb   numeric(10) PRIMARY KEY,
    fltiposogg  varchar(1) NOT NULL,
    ragsoc      varchar(255),
    cognome     varchar(100),
    nome        varchar(100),
    dtanas      timestamp,
    comnas      varchar(60),
    codfisc     varchar(30),
    partiva     varchar(11),
    indirizzo   varchar(85),
    codpostale  varchar(5),
    comune      varchar(60),
    provincia   varchar(2),
    indattivo   varchar(1) NOT NULL DEFAULT 'S' CHECK (indattivo IN ('S', 'N')),
    flcreddeb   varchar(1) NOT NULL CHECK (flcreddeb IN ('C', 'D', 'E'))
);

-- Banks (ABI code) and their branches (CAB code).
CREATE TABLE cpbanca (
    idrbanca    numeric(10) PRIMARY KEY,
    codabi      varchar(5) NOT NULL,
    desbanca    varchar(100) NOT NULL
);
CREATE TABLE cpagenzia (
    idragenzia  numeric(10) PRIMARY KEY,
    idrbanca    numeric(10) NOT NULL REFERENCES cpbanca,
    codcab      varchar(5) NOT NULL,
    desagenzia  varchar(100) NOT NULL,
    indagenzia  varchar(85),
    comagenzia  varchar(60)
);

-- Payment methods of a subject. The one with fldefault 'S' is used by payment orders. Bank
-- coordinates: bban = cin + abi + cab + account (ccbanc); codiban = 'IT' + checkdigit + bban.
CREATE TABLE cfanagrcredtipipag (
    idcreddeb   numeric(10) NOT NULL REFERENCES cfanagrcreddeb,
    progtipopag numeric(4) NOT NULL,
    idtipopag   numeric(4) NOT NULL REFERENCES cftipipagamento,
    idragenzia  numeric(10) REFERENCES cpagenzia,
    checkdigit  varchar(2),
    cin         varchar(1),
    ccbanc      varchar(35),
    bban        varchar(30),
    codiban     varchar(34),
    fldefault   varchar(1) NOT NULL DEFAULT 'N' CHECK (fldefault IN ('S', 'N')),
    PRIMARY KEY (idcreddeb, progtipopag)
);

------------------------------------------------------------------------------------------------
-- Budget: chapters of each year and their registry
------------------------------------------------------------------------------------------------

-- Chapter descriptions, shared by all years.
CREATE TABLE cfanagraficacapitoli (
    app         varchar(1) NOT NULL CHECK (app IN ('S', 'E')),
    cap         numeric(7) NOT NULL,
    art         numeric(4) NOT NULL,
    desanagrcap varchar(255) NOT NULL,
    PRIMARY KEY (app, cap, art)
);

-- Chapters of the executive plan (PEG), one row per year. The same chapter and article may have
-- two rows in a year, told apart by flcopfplur (covered by the multi-year fund or not) or by the
-- responsibility centre codcdr.
--   ueb     budget code of the old layout (title, function, service, intervention: 1010203)
--   ueb118  harmonised budget code, digits only: expense mission (2), programme (2), title (1),
--           macro-aggregate (2); revenue title (1), typology (2), category (2) and further digits
CREATE TABLE cfcapitolipeg (
    idcapitolo  numeric(10) PRIMARY KEY,
    eser        numeric(4) NOT NULL,
    app         varchar(1) NOT NULL CHECK (app IN ('S', 'E')),
    cap         numeric(7) NOT NULL,
    art         numeric(4) NOT NULL,
    ueb         numeric(8) NOT NULL,
    ueb118      varchar(15),
    codcdr      numeric(6),
    codgest     numeric(6),
    iddespfin   varchar(20) REFERENCES cfdespianofin,
    flcopfplur  varchar(1) NOT NULL DEFAULT 'N' CHECK (flcopfplur IN ('S', 'N')),
    stanzini    numeric(18,4) NOT NULL DEFAULT 0,
    varaum      numeric(18,4) NOT NULL DEFAULT 0,
    vardim      numeric(18,4) NOT NULL DEFAULT 0,
    impcassa    numeric(18,4) NOT NULL DEFAULT 0,
    varaumcas   numeric(18,4) NOT NULL DEFAULT 0,
    vardimcas   numeric(18,4) NOT NULL DEFAULT 0
);
CREATE INDEX cfcapitolipeg_capitolo ON cfcapitolipeg (eser, app, cap, art);

------------------------------------------------------------------------------------------------
-- Acts
------------------------------------------------------------------------------------------------

CREATE TABLE cftipiatto (
    idtipoatto  numeric(6) PRIMARY KEY,
    destipoatto varchar(100) NOT NULL,
    flcdrobbl   varchar(1) NOT NULL DEFAULT 'N' CHECK (flcdrobbl IN ('S', 'N'))
);

CREATE TABLE cfatti (
    idatto      numeric(10) PRIMARY KEY,
    idtipoatto  numeric(6) NOT NULL REFERENCES cftipiatto,
    numatto     numeric(8),
    dtaatto     timestamp,
    oggetto     varchar(1000) NOT NULL,
    dtaesec     timestamp
);

------------------------------------------------------------------------------------------------
-- Expense: commitments, settlements, payment orders
------------------------------------------------------------------------------------------------

CREATE TABLE cfimpegni (
    idimp       numeric(10) PRIMARY KEY,
    eser        numeric(4) NOT NULL,
    numimp      numeric(8) NOT NULL,
    dtaimp      timestamp NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    idcapitolo  numeric(10) NOT NULL REFERENCES cfcapitolipeg,
    impini      numeric(18,4) NOT NULL,
    UNIQUE (eser, numimp)
);
CREATE INDEX cfimpegni_capitolo ON cfimpegni (idcapitolo);

-- Commitment details: the share of a commitment owed to one creditor under one act.
CREATE TABLE cfdettimpegni (
    idimp       numeric(10) NOT NULL REFERENCES cfimpegni,
    numdettimp  numeric(6) NOT NULL,
    dtamov      timestamp NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    idcreddeb   numeric(10) NOT NULL REFERENCES cfanagrcreddeb,
    impini      numeric(18,4) NOT NULL,
    iddespfin   varchar(20),
    PRIMARY KEY (idimp, numdettimp)
);
CREATE INDEX cfdettimpegni_creddeb ON cfdettimpegni (idcreddeb);

CREATE TABLE cfliquidazioni (
    idliq       numeric(10) PRIMARY KEY,
    eser        numeric(4) NOT NULL,
    numliq      numeric(8) NOT NULL,
    dtaliq      timestamp NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    impini      numeric(18,4) NOT NULL,
    UNIQUE (eser, numliq)
);

-- Settlement -> commitment.
CREATE TABLE cfimpliq (
    idimp       numeric(10) NOT NULL REFERENCES cfimpegni,
    idliq       numeric(10) NOT NULL REFERENCES cfliquidazioni,
    PRIMARY KEY (idimp, idliq)
);

CREATE TABLE cfdettliquidazioni (
    idliq       numeric(10) NOT NULL REFERENCES cfliquidazioni,
    numdettliq  numeric(6) NOT NULL,
    idimp       numeric(10) NOT NULL,
    numdettimp  numeric(6) NOT NULL,
    dtamov      timestamp NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    impini      numeric(18,4) NOT NULL,
    PRIMARY KEY (idliq, numdettliq),
    FOREIGN KEY (idimp, numdettimp) REFERENCES cfdettimpegni
);

-- Payment orders. bollo: stamp duty letter (N exempt, E charged to the authority, C to the
-- payee, I exempt for VAT, T charged to the treasury).
CREATE TABLE cfmandati (
    idmand      numeric(10) PRIMARY KEY,
    eser        numeric(4) NOT NULL,
    nummand     numeric(8) NOT NULL,
    dtamand     timestamp NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    codgest     numeric(6) NOT NULL REFERENCES cfcodgests,
    impini      numeric(18,4) NOT NULL,
    stanzini    numeric(18,4),
    varaum      numeric(18,4),
    vardim      numeric(18,4),
    totmandprec numeric(18,4),
    bollo       varchar(1) CHECK (bollo IN ('N', 'E', 'C', 'I', 'T')),
    dtascad     timestamp,
    flacopertura varchar(1) NOT NULL CHECK (flacopertura IN ('S', 'N')),
    codcontotesor varchar(10) REFERENCES cfcontitesoreria,
    codspese    varchar(10) REFERENCES cfcodspese,
    codtipoimp  varchar(6) REFERENCES cftipiimputaz,
    UNIQUE (eser, nummand)
);

-- Settlement -> payment order.
CREATE TABLE cfliqmand (
    idliq       numeric(10) NOT NULL REFERENCES cfliquidazioni,
    idmand      numeric(10) NOT NULL REFERENCES cfmandati,
    PRIMARY KEY (idliq, idmand)
);
CREATE INDEX cfliqmand_mandato ON cfliqmand (idmand);

-- Payment order details, one per payee, with the payee's payment method and bank coordinates.
-- idragenzia is written as a quoted text (empty when the method has no branch), which Oracle
-- turns into a number or null; here it is kept as the digits of the branch id.
CREATE TABLE cfdettmandati (
    idmand      numeric(10) NOT NULL REFERENCES cfmandati,
    numdettmand numeric(6) NOT NULL,
    idliq       numeric(10) NOT NULL,
    numdettliq  numeric(6) NOT NULL,
    dtamov      timestamp NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    impini      numeric(18,4) NOT NULL,
    idtipopag   numeric(4) NOT NULL REFERENCES cftipipagamento,
    codabi      varchar(5),
    codcab      varchar(5),
    ccbanc      varchar(35),
    idragenzia  varchar(10) CHECK (idragenzia ~ '^[0-9]+$'),
    cin         varchar(1),
    checkdigit  varchar(2),
    bban        varchar(30),
    codiban     varchar(34),
    idallegpag  numeric(4),
    iddespfin   varchar(20),
    idcofog     numeric(6),
    PRIMARY KEY (idmand, numdettmand),
    FOREIGN KEY (idliq, numdettliq) REFERENCES cfdettliquidazioni
);

-- Withholdings on a payment order detail.
CREATE TABLE cfdettrit (
    idmand      numeric(10) NOT NULL,
    numdettmand numeric(6) NOT NULL,
    idtiporit   numeric(6) NOT NULL REFERENCES cftipiritenute,
    importo     numeric(18,4) NOT NULL,
    imprit      numeric(18,4) NOT NULL,
    impnsogg    numeric(18,4),
    PRIMARY KEY (idmand, numdettmand, idtiporit),
    FOREIGN KEY (idmand, numdettmand) REFERENCES cfdettmandati
);

------------------------------------------------------------------------------------------------
-- Revenue: assessments and collection orders
------------------------------------------------------------------------------------------------

CREATE TABLE cfaccertamenti (
    idacc       numeric(10) PRIMARY KEY,
    eser        numeric(4) NOT NULL,
    numacc      numeric(8) NOT NULL,
    dtaacc      timestamp NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    idcapitolo  numeric(10) NOT NULL REFERENCES cfcapitolipeg,
    impini      numeric(18,4) NOT NULL,
    UNIQUE (eser, numacc)
);
CREATE INDEX cfaccertamenti_capitolo ON cfaccertamenti (idcapitolo);

CREATE TABLE cfdettaccertamenti (
    idacc       numeric(10) NOT NULL REFERENCES cfaccertamenti,
    numdettacc  numeric(6) NOT NULL,
    dtamov      timestamp NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    idcreddeb   numeric(10) NOT NULL REFERENCES cfanagrcreddeb,
    impini      numeric(18,4) NOT NULL,
    iddespfin   varchar(20),
    PRIMARY KEY (idacc, numdettacc)
);
CREATE INDEX cfdettaccertamenti_creddeb ON cfdettaccertamenti (idcreddeb);

CREATE TABLE cfreversali (
    idrev       numeric(10) PRIMARY KEY,
    eser        numeric(4) NOT NULL,
    numrev      numeric(8) NOT NULL,
    dtarev      timestamp NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    impini      numeric(18,4) NOT NULL,
    stanzini    numeric(18,4),
    totrevprec  numeric(18,4),
    bollo       varchar(1) CHECK (bollo IN ('N', 'E', 'C', 'I', 'T')),
    codgest     numeric(6) NOT NULL REFERENCES cfcodgeste,
    impdest     numeric(18,4),
    flacopertura varchar(1) NOT NULL CHECK (flacopertura IN ('S', 'N')),
    codcontotesor varchar(10) REFERENCES cfcontitesoreria,
    codspese    varchar(10) REFERENCES cfcodspese,
    codtipoimp  varchar(6) REFERENCES cftipiimputaz,
    UNIQUE (eser, numrev)
);

-- Assessment -> collection order.
CREATE TABLE cfaccrev (
    idacc       numeric(10) NOT NULL REFERENCES cfaccertamenti,
    idrev       numeric(10) NOT NULL REFERENCES cfreversali,
    PRIMARY KEY (idacc, idrev)
);

CREATE TABLE cfdettreversali (
    idrev       numeric(10) NOT NULL REFERENCES cfreversali,
    numdettrev  numeric(6) NOT NULL,
    dtamov      timestamp NOT NULL,
    idacc       numeric(10) NOT NULL,
    numdettacc  numeric(6) NOT NULL,
    idatto      numeric(10) REFERENCES cfatti,
    oggetto     varchar(1000),
    codcdr      numeric(6),
    impini      numeric(18,4) NOT NULL,
    flselrit    varchar(1) CHECK (flselrit IN ('S', 'N')),
    idtiporisc  numeric(6) REFERENCES cftipiriscossione,
    iddespfin   varchar(20),
    PRIMARY KEY (idrev, numdettrev),
    FOREIGN KEY (idacc, numdettacc) REFERENCES cfdettaccertamenti
);

------------------------------------------------------------------------------------------------
-- Oracle has no empty text: on every table the program writes, '' is stored as null.
------------------------------------------------------------------------------------------------
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['cftipiatto', 'cfatti', 'cfimpegni', 'cfdettimpegni',
                             'cfliquidazioni', 'cfdettliquidazioni', 'cfmandati', 'cfdettmandati',
                             'cfaccertamenti', 'cfdettaccertamenti', 'cfreversali',
                             'cfdettreversali']
    LOOP
        EXECUTE format('CREATE TRIGGER %I BEFORE INSERT OR UPDATE ON %I FOR EACH ROW '
                       'EXECUTE FUNCTION oracompat.empty_text_is_null()', t || '_empty_text', t);
    END LOOP;
END
$$;

RESET ROLE;
