#pragma once
// The world of one test or benchmark, built in one line and taken down when it goes out of scope:
//
//     Workspace w;                                   // temporary folder, now the current one,
//                                                    // with the template year file in it
//     w.useServer("tpl_empty", {"orders"});          // fresh server database + named fixtures
//     w.setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
//     w.openYear("2024");                            // data module on the server, main model
//     w.group(1, "ENEL", "U", "Energia", false);
//     w.line(1, 1, {{"Importo", "12,50"}, ...});
//     ... w.main(), w.dm(), w.serverValue("SELECT ..."), w.localValue("SELECT ...") ...
//
// On exit the main model and the data module are closed, the program's clock, the server
// database of new sessions, the installed dialog service and the current folder are put back as
// they were, and the temporary folder is removed.
//
// Accounting fixtures are SQL files in tests/fixtures/accounting, run as the superuser in the
// order given; each sets its own search_path.

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class Dialogs;
class MainModel;
class TdTabelle;

class Workspace
{
public:
    enum class YearTemplate { Copy, None };
    // `yearTemplate`: whether the built template is copied into the folder as dbVelbrano.mdb.
    explicit Workspace(YearTemplate yearTemplate = YearTemplate::Copy);
    // A workspace on a folder that exists already and stays when the workspace ends, with the
    // existing server database `database` for every session opened afterwards: the helper
    // process of a test, working on its parent's year files and server database.
    Workspace(const QString& folder, const QString& database);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The temporary folder (the current one while the workspace lives) and a file in it.
    QString folder() const;
    QString filePath(const QString& name) const;

    // The program's clock stands at `when` until the workspace ends.
    void setClock(const QDateTime& when);

    // A fresh server database cloned from `serverTemplate` ("tpl_empty", "tpl_demo"), with the
    // named accounting fixtures loaded in order; every session opened afterwards uses it.
    // Returns the database's name.
    QString useServer(const QString& serverTemplate = QStringLiteral("tpl_empty"),
                      const QStringList& fixtures = {});
    const QString& database() const { return m_database; }
    // Runs tests/fixtures/accounting/<name>.sql on the workspace's database.
    void loadFixture(const QString& name);
    // The text of tests/fixtures/accounting/<name>.sql (fails the test run when missing).
    static QString fixtureSql(const QString& name);
    // SQL run as the superuser on the workspace's database.
    void serverExec(const QString& sql) const;
    // One committed value as text ("" for null; numbers as the server writes them).
    QString serverValue(const QString& sql) const;
    // Rows of a select as "a|b|c" joined by ";", in the order of `fromWhere` (null as "-").
    QString serverRows(const QStringList& columns, const QString& fromWhere) const;

    // The data module on the workspace's server with the authority `codIstat`; created by
    // openYear() when not yet there. `server`: the server text the accounting session opens on
    // ("host:port", e.g. a relay in front of the test server); empty: the test server itself.
    // Fails the test when the session does not open.
    TdTabelle& connect(const QString& codIstat = QStringLiteral("CORVAL000000"),
                       const QString& server = QString());
    // The data module as the program starts it: `settings` written to velbrano.ini in the folder
    // and read by TdTabelle::DataModuleCreate (sessions opened as the file says, a box for each
    // one that does not open). openYear() then opens the year on it.
    TdTabelle& start(const QByteArray& settings);
    // The main window's model on the year, as the program leaves it after choosing it: the year
    // file is copied from dbVelbrano.mdb when missing (`fresh`: replaced by a copy). Without
    // useServer() the data module has no accounting session (tests of the year file alone).
    void openYear(const QString& year, bool fresh = false);
    // Closes the main model and the data module (the year file stays).
    void closeYear();
    TdTabelle& dm() const;
    MainModel& main() const;
    bool hasYear() const { return static_cast<bool>(m_main); }

    // A group row of the open year file.
    void group(int id, const QString& nome, const QString& tipo,
               const QVariant& descrizione = QVariant(), bool multiplo = false);
    // A line of group `id` with the values given (column to value); Importo and Ritenute given
    // as text are read as Italian amounts ("12,5"), any other value is written as it is.
    void line(int id, int progr, const QVariantMap& values);
    // Re-reads the groups and makes group `id` the current one.
    void select(int id);
    // One value of the open year file as text ("" for null).
    QString localValue(const QString& sql) const;

private:
    void enter();

    std::unique_ptr<QTemporaryDir> m_dir; // none on an existing folder
    QString m_folder;
    QString m_oldCwd;
    QString m_oldDatabaseName;
    Dialogs* m_oldDialogs = nullptr;
    bool m_clockFixed = false;
    QString m_database;
    std::unique_ptr<TdTabelle> m_dm;
    std::unique_ptr<MainModel> m_main;
};
