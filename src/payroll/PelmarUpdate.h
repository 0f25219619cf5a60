#pragma once
// The group update from the personnel system (the logic of the window TfPelmar): refreshes, for
// one payroll run chosen by its progressive number, the amounts of every line of every group
// linked to a payroll category (Gruppi.PelCod), in eleven steps, and optionally stamps a new
// description on the refreshed groups.
//
// Reads the personnel schema through the personnel session (acPel) and writes the year file
// through its connection (acAccess). Each step opens its local query (the lines of the linked
// groups that carry the step's key), opens the step's personnel query (qPelmar) and saves every
// line with the amounts of the first personnel row whose key equals the line's (exact match on
// every key column at once), or with the amounts empty when there is none.
//
// Saving: the lines are saved one by one as the update has always saved them, but committed in
// batches; whatever stops the run (a personnel query or a local statement failing) first commits
// what was saved before it, so the steps already done and the lines already saved in the failing
// step keep their new values, and then the error goes on to the caller.
//
// Questions and messages go through dialogs(); the progress of a long run through `progress`.
//
// Errors: EConvertError for a progressive that is not an integer (nothing written); EOraError
// from the personnel schema and EDatabaseError from the year file, after the commit above.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class LocalConnection;
class Session;

class PelmarUpdate
{
public:
    // One refresh step.
    struct Step {
        QString name;     // "1", "2", "3U", "3E", ... "9E"
        QString category; // the category's text, "4 - Netto"
        QString side;     // "", "spesa" or "entrata" for the categories split by type
        const QString& (*personnelText)();
        QString groupCondition; // the groups of the local query, "PelCod = 3 AND Gruppi.Tipo = 'U'"
        QString where;          // the groups of the description statement, "WHERE PelCod = 1"
        QStringList columns;    // local columns after IdGruppo and Progr
        QStringList keyTests;   // the local key tests
        QStringList localKeys;  // the key: local columns ...
        QStringList personnelKeys;              // ... equal to these personnel columns
        QList<QPair<QString, QString>> written; // local column := personnel column
        bool oneTotal = false; // 8E, 9E: every line takes the first row's amount when positive
    };
    // The eleven steps in their order: 1, 2, 3U, 3E, 4, 5, 6, 7, 8U, 8E, 9E.
    static const QList<Step>& steps();

    // What one step did: the lines it saved and how many of them ended with no amount (no
    // personnel row for their key, or no positive total).
    struct StepCount {
        QString name;
        QString label; // category, and the side where the category is split
        int lines = 0;
        int empty = 0;
    };

    PelmarUpdate(LocalConnection& acAccess, Session& acPel);

    // Called as each line is saved: the step, the lines saved so far in it, its lines.
    std::function<void(const Step& step, int done, int total)> progress;
    // Called with true before the steps start and with false when they end or stop (before the
    // closing message or the error): the window's wait cursor and progress window.
    std::function<void(bool busy)> attesa;
    // Lines saved between two commits.
    int batchSize = 1000;

    // "Elabora": the confirmation, the progressive read from `progressivo`, the description asked
    // (proposed from the progressive and today's year), the eleven steps on the working year
    // `anno`, the closing message with the counts. A declined confirmation ends it silently.
    void Elabora(const QString& anno, const QString& progressivo);

    // The progressive as an integer; EConvertError when the text is not one.
    static int parseProgressive(const QString& text);
    // "MESE DI " + the month of progressives 10, 20, ... 120 + " " + the year of `today`; empty
    // for any other progressive.
    static QString proposedDescription(int progr, const QDate& today);
    // The eleven steps for the payroll run `progr` of year `anno`; a non-empty description is
    // written into the refreshed groups (and their generation date emptied).
    QList<StepCount> run(const QString& anno, int progr, const QString& description);
    // "Elaborazione terminata." followed by one line per step with its counts.
    static QString closingMessage(const QList<StepCount>& counts);

private:
    StepCount runStep(const Step& step, const QString& anno, int progr, const QString& description,
                      int& sinceCommit);
    void commitBatch();

    LocalConnection& m_local;
    Session& m_personnel;
};
