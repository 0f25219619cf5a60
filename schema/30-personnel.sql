-- Personnel schema (Pelmar): user and schema pelmar. Read only by the program.
--
-- Payroll runs (gpelab) hold one payslip per employment relationship (gpcedolino), with item
-- amounts (gpvoxced), social contributions (gpsocced) and taxes (gpfisced). The program's
-- queries name some columns without their table (codmatricola, codtipotass, impvox, codvoce,
-- codannoelab, codprogelab, the payslip totals), so each of those names exists in one table only:
-- codmatricola only in gpraplav, codtipotass only in gpfisced, impvox and codvoce (among the
-- tables joined unqualified) only in gpvoxced, the run's year and progressive only in gpelab,
-- the payslip totals only in gpcedolino.
--
-- Amounts are numeric(15,2): payroll amounts are in cents.
SET ROLE pelmar;
SET search_path = pelmar, oracompat, pg_catalog;

CREATE TABLE gppersona (
    idrpersona  numeric(10) PRIMARY KEY,
    cognome     varchar(60) NOT NULL,
    nome        varchar(60) NOT NULL,
    codfiscale  varchar(16),
    dtanascita  timestamp,
    sesso       varchar(1) CHECK (sesso IN ('M', 'F'))
);

-- Employment relationships; codmatricola is the employee number, which is also the employee's
-- creditor code in the accounting schema.
CREATE TABLE gpraplav (
    idrrlav     numeric(10) PRIMARY KEY,
    idrpersona  numeric(10) NOT NULL REFERENCES gppersona,
    codmatricola numeric(8) NOT NULL UNIQUE,
    dtainizio   timestamp NOT NULL,
    dtafine     timestamp,
    qualifica   varchar(60)
);

-- Cost centres.
CREATE TABLE gplcdc (
    idrcdc      numeric(5) PRIMARY KEY,
    descdc      varchar(100) NOT NULL
);

-- Contributions.
CREATE TABLE gpcontrib (
    idrcontrib  numeric(5) PRIMARY KEY,
    descontrib  varchar(100) NOT NULL
);

-- Accounting assignment of a relationship to a cost centre, in progressive versions; the
-- highest qtaprogcontab is the current one.
CREATE TABLE gpcontabpers (
    idrrlav     numeric(10) NOT NULL REFERENCES gpraplav,
    qtaprogcontab numeric(4) NOT NULL,
    idrcdc      numeric(5) NOT NULL REFERENCES gplcdc,
    dtadecorrenza timestamp,
    PRIMARY KEY (idrrlav, qtaprogcontab)
);

-- Payroll runs: year and progressive (10 January, 20 February, ... 120 December).
CREATE TABLE gpelab (
    idrelab     numeric(10) PRIMARY KEY,
    codannoelab numeric(4) NOT NULL,
    codprogelab numeric(4) NOT NULL,
    deselab     varchar(100),
    dtaelab     timestamp,
    UNIQUE (codannoelab, codprogelab)
);

-- Payroll items; codcolonna 'C' pay (competenze), 'T' deductions (trattenute).
-- 18550 is the income bonus (a negative amount is a recovery of it); 15005, 15006, 18026, 18027,
-- 18028, 18029 are the refunds of the tax return (730).
CREATE TABLE gpvoce (
    codvoce     numeric(6) PRIMARY KEY,
    desvoce     varchar(100) NOT NULL,
    codcolonna  varchar(1) NOT NULL
);

-- Payslips with their totals: gross pay (including bonus and tax-return refunds), deductions,
-- employee social contributions, taxes.
CREATE TABLE gpcedolino (
    idrelab     numeric(10) NOT NULL REFERENCES gpelab,
    idrrlav     numeric(10) NOT NULL REFERENCES gpraplav,
    impcompetenze numeric(15,2) NOT NULL DEFAULT 0,
    imptrattenute numeric(15,2) NOT NULL DEFAULT 0,
    imptrsoc    numeric(15,2) NOT NULL DEFAULT 0,
    imptrfisc   numeric(15,2) NOT NULL DEFAULT 0,
    impnetto    numeric(15,2),
    PRIMARY KEY (idrelab, idrrlav)
);

-- Item amounts of a payslip.
CREATE TABLE gpvoxced (
    idrelab     numeric(10) NOT NULL,
    idrrlav     numeric(10) NOT NULL,
    codvoce     numeric(6) NOT NULL REFERENCES gpvoce,
    impvox      numeric(15,2) NOT NULL,
    PRIMARY KEY (idrelab, idrrlav, codvoce),
    FOREIGN KEY (idrelab, idrrlav) REFERENCES gpcedolino
);

-- Social contributions of a payslip; codtiposociale 'E' employer share, 'D' employee share.
CREATE TABLE gpsocced (
    idrelab     numeric(10) NOT NULL,
    idrrlav     numeric(10) NOT NULL,
    idrcontrib  numeric(5) NOT NULL REFERENCES gpcontrib,
    codtiposociale varchar(1) NOT NULL CHECK (codtiposociale IN ('E', 'D')),
    impimponibile numeric(15,2),
    imptrattenuta numeric(15,2) NOT NULL,
    PRIMARY KEY (idrelab, idrrlav, idrcontrib, codtiposociale),
    FOREIGN KEY (idrelab, idrrlav) REFERENCES gpcedolino
);

-- Taxes of a payslip by taxation type: 'N' income tax, 'R' regional surcharge, 'C' municipal
-- surcharge, 'S' separate taxation. A negative net tax is a refund (year-end adjustment).
CREATE TABLE gpfisced (
    idrelab     numeric(10) NOT NULL,
    idrrlav     numeric(10) NOT NULL,
    codtipotass varchar(1) NOT NULL CHECK (codtipotass IN ('N', 'R', 'C', 'S')),
    impimponibilefisc numeric(15,2),
    impimpostanetta numeric(15,2) NOT NULL,
    PRIMARY KEY (idrelab, idrrlav, codtipotass),
    FOREIGN KEY (idrelab, idrrlav) REFERENCES gpcedolino
);

RESET ROLE;
