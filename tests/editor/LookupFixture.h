#pragma once
// A small accounting and personnel registry for the lookup dialogs' tests: the statement tests'
// accounting fixture, creditors whose names hold the characters a search must take literally,
// and a few contributions and payroll voices.

#include "../schema/SchemaTestSupport.h"

namespace LookupFixture
{

inline QString sql()
{
    return SchemaTest::accountingFixture() + QStringLiteral(R"SQL(
SET search_path = corval000000, pg_catalog;
INSERT INTO cfanagrcreddeb (idcreddeb, fltiposogg, ragsoc, indattivo, flcreddeb) VALUES
  (300, 'G', 'RIBASSO 50% SRL', 'S', 'C'),
  (301, 'G', 'SCONTO 50 SRL', 'S', 'C'),
  (302, 'G', 'A_B SERVIZI', 'S', 'C'),
  (303, 'G', 'AXB SERVIZI', 'S', 'C'),
  (304, 'G', 'STUDIO -- LEGALE; ASSOCIATO', 'S', 'C'),
  (305, 'G', 'BARRA \ ROVESCIA', 'S', 'C'),
  (306, 'G', 'FARMACIA CHIUSA', 'N', 'C'),
  (307, 'X', 'FARMACIA ESTERA', 'S', 'C');
SET search_path = pelmar, pg_catalog;
INSERT INTO gppersona (idrpersona, cognome, nome) VALUES (1, 'ROSSI', 'ANNA'), (2, 'VERDI', 'LUCA');
INSERT INTO gpraplav (idrrlav, idrpersona, codmatricola, dtainizio) VALUES
  (1, 1, 501, '2001-01-01'), (2, 2, 502, '2005-01-01');
INSERT INTO gpelab (idrelab, codannoelab, codprogelab) VALUES (1, 2024, 10);
INSERT INTO gpcedolino (idrelab, idrrlav, impcompetenze, imptrattenute, imptrsoc, imptrfisc) VALUES
  (1, 1, 2000, 0, 176, 400), (1, 2, 2000, 0, 15, 300);
INSERT INTO gplcdc VALUES (1, 'SEGRETERIA'), (2, 'RAGIONERIA');
INSERT INTO gpcontrib VALUES (1, 'CPDEL'), (2, 'TFS'), (3, 'INAIL');
INSERT INTO gpcontabpers (idrrlav, qtaprogcontab, idrcdc) VALUES (1, 1, 1), (2, 1, 2);
INSERT INTO gpsocced (idrelab, idrrlav, idrcontrib, codtiposociale, imptrattenuta) VALUES
  (1, 1, 1, 'E', 476), (1, 1, 2, 'E', 72), (1, 1, 1, 'D', 176), (1, 2, 1, 'E', 400),
  (1, 2, 3, 'D', 15);
INSERT INTO gpvoce VALUES (1000, 'STIPENDIO', 'C'), (15005, 'RIMBORSO IRPEF 730', 'C'),
  (18029, 'RIMBORSO ADDIZIONALE 730', 'C'), (20001, 'CESSIONE DEL QUINTO', 'T'),
  (20010, 'QUOTA SINDACALE', 'T');
)SQL");
}

} // namespace LookupFixture
