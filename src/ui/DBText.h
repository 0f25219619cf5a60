#pragma once
// The data-aware label: shows its field's display text, empty when the data set is closed.

#include "db/DataSource.h"

#include <QLabel>

class FieldLink;

class DBText : public QLabel
{
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    void setDataField(const QString& name);
    const QString& dataField() const;
    Field* field() const;

    void refresh();

private:
    FieldLink* m_link;
};
