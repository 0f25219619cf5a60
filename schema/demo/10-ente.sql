-- Demo authority: Comune di Valdirosa, a small municipality (about 2,400 inhabitants).
-- Loaded as superuser after the schemas; the demo data never depends on the day it is loaded
-- beyond the years, which are taken from the current date (previous, current and next year).

SET search_path = corval000000, pg_catalog;

-- Options of the accounting system read by the program at start (name and type of the
-- authority) and a few others that the accounting system keeps beside them. The program's title
-- names the authority as type, a blank and name, so the name is given without its type.
INSERT INTO cfopzioni (desopzione, opzione) VALUES
    ('NOMENTE', 'di Valdirosa'),
    ('TIPENTE', 'Comune'),
    ('CODISTAT', '000000'),
    ('CODFISCENTE', '80012340567'),
    ('INDIRIZZOENTE', 'Piazza del Municipio 1 - 06030 Valdirosa (PG)'),
    ('TESORIERE', 'Banca di Credito Cooperativo di Valdirosa'),
    ('CODENTESIOPE', '000712345');

-- Connection registry of the accounting server: the schema of this authority (the one the
-- settings file names), an archive schema of an earlier installation, and rows of other
-- applications that the parameters dialog does not list.
SET search_path = voxa, pg_catalog;
INSERT INTO cfconnessioni (desconnessione, username, pwd, codapplicativo) VALUES
    ('Comune di Valdirosa', 'CORVAL000000', 'CORVAL000000', 'S'),
    ('Comune di Valdirosa - archivio 2015', 'CORVAL000099', 'CORVAL000099', 'S'),
    ('Unione dei Comuni del Lago', 'CORVAL000123', 'CORVAL000123', 'S'),
    ('Personale Comune di Valdirosa', 'PELMAR', 'PELMAR', 'P'),
    ('Protocollo informatico', 'PROTO', 'PROTO', 'A');
