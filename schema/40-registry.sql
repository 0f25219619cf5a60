-- Connection registry of the accounting system's installation: user and schema voxa.
-- One row per schema known on the server; codapplicativo names the application ('S' the
-- accounting system, whose rows the parameters dialog lists). pwd only positions that list.
SET ROLE voxa;
SET search_path = voxa, oracompat, pg_catalog;

CREATE TABLE cfconnessioni (
    desconnessione varchar(35) NOT NULL,
    username    varchar(25),
    pwd         varchar(25),
    codapplicativo varchar(3) NOT NULL,
    PRIMARY KEY (codapplicativo, desconnessione)
);

RESET ROLE;
