#pragma once
// The data source over a data set (`dsGruppi` over `qGruppi`): what data-aware controls bind to.
// It relays the data set's signals to the controls, runs the state-change handler, and decides
// whether a control may change the record.
//
// `autoEdit` is false unless set: a control never starts editing by itself, and a record enters
// editing only through an explicit edit or insert (a navigator's or the code's). With autoEdit
// on, the first change a user makes in a bound control starts the edit (an insert when the data
// set is empty).
//
// A disabled source (setEnabled(false)) shows its controls as if the data set were closed.
//
// Controls holding text the user typed that is not yet in its field register an updater;
// updateRecord() makes them write it (a navigator calls it before a save or a move), and raises
// the error of a text that does not convert. The data set is not owned.

#include "db/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class DataSource : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(DataSource&)>;

    explicit DataSource(QString name = QString(), DataSet* dataSet = nullptr,
                        QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const { return m_dataSet; }

    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);

    // The data set's state as the controls see it: Inactive without a data set, with the data
    // set closed, or with the source disabled.
    DataSet::State state() const;
    bool isActive() const { return state() != DataSet::State::Inactive; }
    bool isEditing() const;
    // True while the data set holds back its controls' refreshes (DisableControls).
    bool controlsDisabled() const;
    // True when a control may change the record now: the data set is editing, or the source
    // auto-edits an active, writable data set.
    bool canModify() const;
    // Makes the record editable for a control about to write into it: true when the data set is
    // editing (after starting an edit when the source auto-edits). Errors of the data set's
    // edit go on to the caller.
    bool edit();
    // The field of the current data set, or nullptr (no data set, inactive, no such field).
    Field* field(const QString& name) const;

    // Controls write the text typed into them and not yet stored; errors go on to the caller.
    void updateRecord();
    void addUpdater(QObject* control, std::function<void()> write);
    void removeUpdater(QObject* control);

    // The state-change event (`dsGruppiStateChange`): after every change of the data set's
    // state, also while its controls are disabled, and when the source is rebound or toggled.
    Handler onStateChange;

signals:
    void stateChanged();
    // -1: the current record moved or was re-read; otherwise one field of the edit buffer.
    void dataChanged(int fieldIndex);
    // Rows re-read, the data set opened or closed, the source rebound or toggled.
    void layoutChanged();

private:
    void relayState();
    void relayRecord() { emit dataChanged(-1); }
    void relayField(int index) { emit dataChanged(index); }
    void relayLayout() { emit layoutChanged(); }

    struct Updater {
        QPointer<QObject> control;
        std::function<void()> write;
    };

    QString m_name;
    QPointer<DataSet> m_dataSet;
    bool m_autoEdit = false;
    bool m_enabled = true;
    QVector<Updater> m_updaters;
};
