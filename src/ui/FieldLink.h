#pragma once
// The binding of one data-aware control to one field of a data source. It follows the source's
// signals and calls the control's refresh when the control's field, the current record, the
// state or the layout changes. While the data set holds back its controls (DisableControls) the
// refresh waits for the next signal after they are enabled again.
//
// The field is looked up by name at every use: a data set rebuilds its fields when it opens.

#include "db/DataSource.h"

#include <QObject>
#include <QPointer>
#include <functional>

class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QObject* control);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return m_fieldName; }

    // The bound field, or nullptr (no source, data set closed, source disabled, no such field).
    Field* field() const;
    // True when the control may change its field now.
    bool canModify() const;
    // Makes the record editable (starting an edit when the source auto-edits); true when it is.
    bool edit();

    // Called to show the field's value and state again.
    std::function<void()> onRefresh;
    // Called by the source's updateRecord(): store what the user typed (may raise).
    std::function<void()> onUpdate;

    void refresh();

private:
    void sourceData(int fieldIndex);
    void sourceChanged();

    QObject* m_control;
    QPointer<DataSource> m_source;
    QString m_fieldName;
};
