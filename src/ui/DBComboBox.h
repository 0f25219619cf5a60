#pragma once
// The data-aware drop-down list (no free text) bound to a text column: shows the item equal to
// the field's text, none when no item is. Choosing an item writes its text into the field and
// then emits `changed` (the original's change event, where the window stores the item's code in
// another column). The list opens and the selection moves only while the record can be changed
// (editing, or an auto-editing source).

#include "db/DataSource.h"

#include <QComboBox>
#include <functional>

class FieldLink;

class DBComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    void setDataField(const QString& name);
    const QString& dataField() const;
    Field* field() const;

    // Replaces the items and shows the field again.
    void setItems(const QStringList& items);
    QStringList items() const;

    void refresh();
    // What choosing item `index` does (a click in the list, a key).
    void choose(int index);

    void showPopup() override;

    // Runs first on every key pressed; returning true swallows the key.
    std::function<bool(QKeyEvent&)> onKeyDown;

signals:
    // The user chose an item; the field already holds its text.
    void changed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    FieldLink* m_link;
    bool m_showing = false;
};
