#pragma once
// The data-aware check box. Checked when the field's text equals one of `valueChecked`
// (alternatives separated by ";", compared ignoring case), unchecked otherwise (an empty field
// included). A yes/no field reads "True" and "False", the defaults. A click changes the field
// only while the record can be changed (editing, or an auto-editing source); otherwise the box
// does not change. A click writes the first value of the list of the new state.

#include "db/DataSource.h"

#include <QCheckBox>

class FieldLink;

class DBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    void setDataField(const QString& name);
    const QString& dataField() const;
    Field* field() const;

    void setValueChecked(const QString& v);
    const QString& valueChecked() const { return m_checked; }
    void setValueUnchecked(const QString& v);
    const QString& valueUnchecked() const { return m_unchecked; }

    void refresh();

protected:
    void nextCheckState() override;

private:
    static bool listed(const QString& list, const QString& text);
    static QString firstOf(const QString& list);

    FieldLink* m_link;
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
};
