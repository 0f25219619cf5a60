#pragma once
// Helpers shared by the schema tests: sessions as the three server users, reading result rows
// in a comparable text form, statement texts built from their lines, and the small accounting
// fixture that the statement tests run against (a fresh database cloned from tpl_empty).

#include "TestServer.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "orders/CreditorQuery.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>

namespace SchemaTest
{

using Params = QVector<QPair<QString, QVariant>>;
using Rows = QList<QStringList>;

// The server users and the passwords the program sends.
inline std::unique_ptr<Session> openAs(const QString& user)
{
    auto s = std::make_unique<Session>(user);
    s->setServer(TestServer::serverText());
    s->setUserName(user);
    if (user.compare("VOXA", Qt::CaseInsensitive) == 0)
        s->setPassword("VOXAREG");
    else
        s->setPassword(user);
    s->open();
    return s;
}

// A statement as the program holds it: its lines joined by line breaks.
inline QString lines(const QStringList& l)
{
    return l.join(u'\n');
}

inline Params toParams(const QVariantMap& map)
{
    Params p;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        p.append({it.key(), it.value()});
    return p;
}

// Runs a statement; when the server refuses it, returns false with the server's message, so
// that a test reports the refusal instead of stopping on the exception.
inline bool tryExecute(Session& s, const QString& sql, const Params& params, QSqlQuery& result,
                       QString& error)
{
    try {
        result = s.execute(sql, params);
        return true;
    } catch (const VelbranoError& e) {
        error = e.className() + ": " + e.message();
        return false;
    }
}

// One value as comparable text: NULL for null, numbers without trailing zeros after the point
// (the server's scale is not the point of these tests), timestamps as yyyy-MM-dd hh:mm:ss.
inline QString text(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString s = v.toString();
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (decimal.match(s).hasMatch()) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

inline Rows readRows(QSqlQuery& q)
{
    Rows rows;
    while (q.next()) {
        QStringList row;
        const int n = q.record().count();
        for (int i = 0; i < n; ++i)
            row << text(q.value(i));
        rows << row;
    }
    return rows;
}

inline QStringList columnNames(const QSqlQuery& q)
{
    QStringList names;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i).toLower();
    return names;
}

// The creditor look-up of the runs (payments; with revenue, the collections' form), as the
// program sends it.
inline QString qCredDeb(bool revenue)
{
    return lines(CreditorQuery::sqlLines(revenue));
}

// The accounting fixture, year 2024 (a few rows of 2023 for residues), run as superuser.
//   chapters  101  S 1310/1 ueb 1010203 ueb118 0102103 cdr 1, not fund-covered, 10000 +500 -200
//             102  S 1310/1 the fund-covered part ('S'), 3000
//             103  S 1320/1 same budget unit, cdr 2, 4000 (no description in the registry)
//             104  E 600/1 ueb 3020010 ueb118 3010301, 24000
//             105  S 1310/1 of 2023
//   commitments 201 (2024 n.5, chapter 101, 6000; details creditor 12 4000, creditor 112 1500)
//             202 (2024 n.6, chapter 102, 2000; detail creditor 12 2000)
//             203 (2023 n.9, chapter 105, 800, no details)
//   assessment 301 (2024 n.3, chapter 104, 20000; detail debtor 20 10000)
//   orders    1 (2024, on 201, 1000), 2 (2024, on 201, 250.50), 3 (2023, on 203, 300)
//   creditors 12 company (bank transfer), 112 person (cash), 7 company with an apostrophe
//             (either side), 20 debtor (cash), 41 sole trader without a default method,
//             30 person without names, 31 inactive, 40 of kind 'A'
inline QString accountingFixture()
{
    return QStringLiteral(R"SQL(
SET search_path = corval000000, pg_catalog;
INSERT INTO cfopzioni VALUES ('NOMENTE', 'Comune di Prova'), ('TIPENTE', 'Comune');
INSERT INTO cftipiatto VALUES (1, 'Determinazione', 'S');
INSERT INTO cfatti (idatto, idtipoatto, oggetto) VALUES (1, 1, 'Impegni 2024'), (2, 1, 'Impegni 2023');
INSERT INTO cfcodgests VALUES (1312, 'Utenze e canoni per energia elettrica'), (1311, 'Utenze e canoni per telefonia');
INSERT INTO cfcodgeste VALUES (3202, 'Fitti attivi di fabbricati');
INSERT INTO cftipiritenute VALUES (1, 'IRPEF LAVORO DIPENDENTE', NULL), (2, 'ADDIZIONALE REGIONALE', NULL), (12, 'SPLIT PAYMENT IVA', 22);
INSERT INTO cftipiriscossione VALUES (1, 'CONTANTI'), (2, 'BONIFICO BANCARIO'), (12, 'PAGOPA');
INSERT INTO cfdespianofin VALUES
  ('U1030205004', 'Energia elettrica', 5, 'S'), ('U1030205001', 'Telefonia fissa', 5, 'S'),
  ('U1030200000', 'Acquisto di servizi', 4, 'S'), ('U1010101002', 'Voci stipendiali', 5, 'S'),
  ('E3010301002', 'Fitti di fabbricati a uso abitativo', 5, 'E');
INSERT INTO cfcodspese VALUES ('ESE', 'Esente'), ('BEN', 'A carico del beneficiario');
INSERT INTO cftipiimputaz VALUES ('COMP', 'Competenza', NULL), ('FPV', 'Fondo pluriennale vincolato', 'S'), ('VINC', 'Entrate vincolate', 'E');
INSERT INTO cfcontitesoreria VALUES ('LIBERI', 'Fondi liberi'), ('0071234', 'Tesoreria unica');
INSERT INTO cfcofogmispro VALUES ('0102', 3, '01.3', 'Servizi generali'), ('0102', 1, '01.1', 'Organi esecutivi');
INSERT INTO cftipipagamento VALUES (1, 'CONTANTI', 'N'), (2, 'BONIFICO BANCARIO', 'S');
INSERT INTO cpbanca VALUES (1, '05428', 'BANCA DI PROVA');
INSERT INTO cpagenzia (idragenzia, idrbanca, codcab, desagenzia) VALUES (1, 1, '11101', 'SEDE');
INSERT INTO cfanagrcreddeb (idcreddeb, fltiposogg, ragsoc, cognome, nome, dtanas, codfisc, indirizzo, indattivo, flcreddeb) VALUES
  (12, 'G', 'ELETTRA ENERGIA SPA', NULL, NULL, NULL, '01234567890', 'Via Roma 1', 'S', 'C'),
  (112, 'F', NULL, 'ROSSI', 'MARIO', '1970-05-04', 'RSSMRA70E04H501X', 'Via Verdi 2', 'S', 'C'),
  (7, 'G', 'FARMACIA DELL''OSPEDALE', NULL, NULL, NULL, NULL, NULL, 'S', 'E'),
  (20, 'F', NULL, 'BIANCHI', 'LUCIA', NULL, NULL, NULL, 'S', 'D'),
  (41, 'D', 'VERDI IDRAULICA', 'VERDI', 'GINO', NULL, NULL, NULL, 'S', 'C'),
  (30, 'F', NULL, NULL, NULL, NULL, NULL, NULL, 'S', 'C'),
  (31, 'G', 'DITTA CESSATA SRL', NULL, NULL, NULL, NULL, NULL, 'N', 'C'),
  (40, 'A', 'ALTRO SOGGETTO', NULL, NULL, NULL, NULL, NULL, 'S', 'C');
INSERT INTO cfanagrcredtipipag VALUES
  (12, 1, 2, 1, '60', 'X', '000000123456', 'X0542811101000000123456', 'IT60X0542811101000000123456', 'S'),
  (12, 2, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'N'),
  (112, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'S'),
  (7, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'S'),
  (20, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'S'),
  (41, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 'N');
INSERT INTO cfanagraficacapitoli VALUES ('S', 1310, 1, 'Energia elettrica uffici'), ('E', 600, 1, 'Fitti attivi');
INSERT INTO cfcapitolipeg (idcapitolo, eser, app, cap, art, ueb, ueb118, codcdr, codgest, iddespfin, flcopfplur, stanzini, varaum, vardim, impcassa, varaumcas, vardimcas) VALUES
  (101, 2024, 'S', 1310, 1, 1010203, '0102103', 1, 1312, 'U1030205004', 'N', 10000, 500, 200, 12000, 1000, 500),
  (102, 2024, 'S', 1310, 1, 1010203, '0102103', 1, 1312, 'U1030205004', 'S', 3000, 0, 0, 3000, 0, 0),
  (103, 2024, 'S', 1320, 1, 1010203, '0102103', 2, 1311, 'U1030205001', 'N', 4000, 0, 0, 4000, 0, 0),
  (104, 2024, 'E', 600, 1, 3020010, '3010301', 2, 3202, 'E3010301002', 'N', 24000, 0, 0, 24000, 0, 0),
  (105, 2023, 'S', 1310, 1, 1010203, '0102103', 1, 1312, 'U1030205004', 'N', 9000, 0, 0, 9000, 0, 0);
INSERT INTO cfimpegni VALUES
  (201, 2024, 5, '2024-01-10', 1, 'Energia elettrica 2024', 1, 101, 6000),
  (202, 2024, 6, '2024-01-10', 1, 'Energia elettrica 2024 - fondo', 1, 102, 2000),
  (203, 2023, 9, '2023-01-10', 2, 'Energia elettrica 2023', 1, 105, 800);
INSERT INTO cfdettimpegni VALUES
  (201, 1, '2024-01-10', 1, 'Energia elettrica 2024', 1, 12, 4000, 'U1030205004'),
  (201, 2, '2024-01-10', 1, 'Energia elettrica 2024', 1, 112, 1500, 'U1030205004'),
  (202, 1, '2024-01-10', 1, 'Energia elettrica 2024 - fondo', 1, 12, 2000, 'U1030205004');
INSERT INTO cfaccertamenti VALUES (301, 2024, 3, '2024-01-15', 1, 'Fitti 2024', 2, 104, 20000);
INSERT INTO cfdettaccertamenti VALUES (301, 1, '2024-01-15', 1, 'Fitti 2024', 2, 20, 10000, 'E3010301002');
INSERT INTO cfliquidazioni VALUES
  (1, 2024, 1, '2024-02-01', 1, 'Energia gennaio', 0, 1000),
  (2, 2024, 2, '2024-03-01', 1, 'Energia febbraio', 0, 250.50),
  (3, 2023, 1, '2023-03-01', 2, 'Energia 2023', 0, 300);
INSERT INTO cfimpliq VALUES (201, 1), (201, 2), (203, 3);
INSERT INTO cfdettliquidazioni VALUES
  (1, 1, 201, 1, '2024-02-01', 1, 'Energia gennaio', 0, 1000),
  (2, 1, 201, 1, '2024-03-01', 1, 'Energia febbraio', 0, 250.50);
INSERT INTO cfmandati (idmand, eser, nummand, dtamand, idatto, oggetto, codcdr, codgest, impini, flacopertura) VALUES
  (1, 2024, 1, '2024-02-01', 1, 'Energia gennaio', 0, 1312, 1000, 'N'),
  (2, 2024, 2, '2024-03-01', 1, 'Energia febbraio', 0, 1312, 250.50, 'N'),
  (3, 2023, 1, '2023-03-01', 2, 'Energia 2023', 0, 1312, 300, 'N');
INSERT INTO cfliqmand VALUES (1, 1), (2, 2), (3, 3);
INSERT INTO cfdettmandati (idmand, numdettmand, idliq, numdettliq, dtamov, idatto, oggetto, codcdr, impini, idtipopag) VALUES
  (1, 1, 1, 1, '2024-02-01', 1, 'Energia gennaio', 0, 1000, 2);
)SQL");
}

} // namespace SchemaTest
