#pragma once
// The line query `qReport` over the open year file: every line of one group (parameter `Id`)
// with its group's name and description, the chapter/article text `CapArt` and the group's total
// `ImpIni` of the lines sharing the chapter, commitment year and commitment number.
//
// It is both the source of the group summary report and the line source of order generation,
// which writes `ManRev` through it; edits go to `Dettagli` by (`IdGruppo`, `Progr`).
// The caller owns the data set; the parameter `Id` is bound by the caller (directly or from a
// master data set whose `Id` field is the current group's).

#include <QString>
#include <QStringList>
#include <memory>

class Connection;
class DataSet;

class GroupLinesQuery
{
public:
    // The SQL lines in order, in the form the year file's engine runs.
    static const QStringList& sqlLines();
    // Gives `ds` the SQL, the currency type of `ImpIni` and the update table with its key.
    static void setUp(DataSet& ds);
    // A new data set named "qReport" on `connection`, set up.
    static std::unique_ptr<DataSet> create(Connection* connection);

    // The group's name and description for the report title: from the current row when the
    // data set has rows, otherwise read from `Gruppi` by the bound parameter `Id` (a group
    // without lines). Empty texts when the group does not exist.
    struct GroupNames {
        QString nome;
        QString descrizione;
    };
    static GroupNames groupNames(DataSet& ds);
};
