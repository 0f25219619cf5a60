-- The template year file "dbVelbrano.mdb" at the current layout. A new year's file is a copy of it.
-- Columns are declared with the Jet type words (LONG, SHORT, TEXT(n), CURRENCY, DATETIME, YESNO):
-- the program reads each column's type from them. Currency columns hold INTEGER ten-thousandths,
-- dates the text 'yyyy-MM-dd hh:mm:ss', yes/no 1 or 0.
-- The layout upgrade run on every open finds every column here, so it only normalises FlCop.

CREATE TABLE Gruppi (
    Id LONG NOT NULL PRIMARY KEY,
    Nome TEXT(100),
    Tipo TEXT(1),
    Descrizione TEXT(255),
    Data DATETIME,
    PelCod SHORT,
    PelDesc TEXT(100),
    Multiplo YESNO DEFAULT 0
);

-- ImpAcc, Importo, Ritenute and TipoRit have no default: a new line starts with them empty.
CREATE TABLE Dettagli (
    IdGruppo LONG NOT NULL,
    Progr LONG NOT NULL,
    Intervento TEXT(7),
    IdCap LONG,
    Cap LONG,
    Art LONG,
    ImpAcc LONG,
    AnnoImp LONG,
    Importo CURRENCY,
    Ritenute CURRENCY,
    TipoRit LONG,
    DescrTipoRit TEXT(100),
    IdCredDeb LONG,
    RagSoc TEXT(100),
    Descrizione TEXT(100),
    Siope LONG,
    DescrSiope TEXT(100),
    IdrCdc SHORT,
    IdrContrib SHORT,
    DescrContrib TEXT(255),
    CodVoce LONG,
    DesVoce TEXT(255),
    CodIrpef TEXT(1),
    DesIrpef TEXT(100),
    ManRev LONG,
    FlCop TEXT(1),
    F24 YESNO DEFAULT 0,
    UEB118 TEXT(15),
    IDDESPFIN TEXT(20),
    DESCRPFIN TEXT(100),
    BOLLO TEXT(1),
    DESBOLLO TEXT(30),
    IDTIPORISC LONG,
    DESTIPORISC TEXT(255),
    CODSPESE TEXT(10),
    DESSPESE TEXT(255),
    CODTIPOIMP TEXT(6),
    DESTIPOIMP TEXT(255),
    CODCONTOTESOR TEXT(10),
    DESCONTO TEXT(255),
    CODCDR LONG,
    PRIMARY KEY (IdGruppo, Progr)
);

CREATE INDEX IdxDettagliIdGruppo ON Dettagli (IdGruppo);
-- The sums of the availability checks and of the line query of the report and the runs look up
-- the group's lines by budget code, chapter and article, by commitment, and by chapter id.
CREATE INDEX IdxDettagliCapitolo ON Dettagli (IdGruppo, Intervento, Cap, Art);
CREATE INDEX IdxDettagliImpegno ON Dettagli (IdGruppo, ImpAcc);
CREATE INDEX IdxDettagliIdCap ON Dettagli (IdGruppo, IdCap, AnnoImp);

-- One row, added by the parameters window.
CREATE TABLE Parametri (TipoImport SHORT DEFAULT 1, PathVendrel TEXT(100));

-- Records of the payroll program's export file.
CREATE TABLE VENDREL (
    ID SHORT NOT NULL PRIMARY KEY,
    Anno SHORT,
    NumOrd SHORT,
    Des TEXT(100),
    Eser SHORT,
    Cap LONG,
    Art LONG,
    UEB LONG,
    VoceEc SHORT,
    CentroRes SHORT,
    Responsabile SHORT,
    Tipo TEXT(1),
    CCosto SHORT,
    EserImpAcc SHORT,
    ImpAcc LONG,
    CredDeb LONG,
    TipoAtto LONG,
    NumAtto LONG,
    DataAtto DATETIME,
    DataScad DATETIME,
    Importo CURRENCY,
    Siope SHORT,
    Ritenute CURRENCY
);
