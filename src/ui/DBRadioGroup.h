#pragma once
// The data-aware radio group: a titled box of items laid out in columns (filled column by
// column), bound to a field. Item i stands for value i (the item's own text when no values are
// given). The item whose value equals the field's text is selected; none when no value matches.
//
// A click selects another item only while the record can be changed (editing, or an
// auto-editing source): it writes the item's value into the field. `changed` is emitted
// whenever the selected item changes, from a click or from the field (moving to another record
// included); `itemClicked` only for a click that changed the field.

#include "db/DataSource.h"

#include <QGroupBox>
#include <QStringList>

class FieldLink;
class QGridLayout;
class QRadioButton;

class DBRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    void setDataField(const QString& name);
    const QString& dataField() const;
    Field* field() const;

    void setItems(const QStringList& items);
    const QStringList& items() const { return m_items; }
    void setValues(const QStringList& values);
    const QStringList& values() const { return m_values; }
    void setColumns(int columns);
    int columns() const { return m_columns; }
    void setItemEnabled(int index, bool enabled);
    bool isItemEnabled(int index) const;

    // The selected item, -1 for none.
    int itemIndex() const { return m_index; }
    QString value() const;
    QRadioButton* button(int index) const;

    void refresh();
    // What a click on item `index` does.
    void choose(int index);

signals:
    void changed();
    void itemClicked(int index);

private:
    QString valueOf(int index) const;
    void arrange();
    void select(int index);

    FieldLink* m_link;
    QGridLayout* m_grid;
    QStringList m_items;
    QStringList m_values;
    QList<QRadioButton*> m_buttons;
    int m_columns = 1;
    int m_index = -1;
};
