#pragma once
// The data-aware single-line edit: shows its field and writes what the user types into it.
//
// It never starts editing by itself: while the data set is not editing or inserting (and its
// source does not auto-edit) the edit is read-only. While the record is being edited, every
// change of the text is written to the field at once when it converts; a text that does not
// convert yet (a date half typed) stays pending and is written when the focus leaves the edit or
// the source's updateRecord() runs, which raise the conversion error (the focus then returns to
// the edit). Esc drops a pending text.
//
// Unfocused, the edit shows the field's display text (1.500,00); focused while the record can
// be changed, its plain text (1500). A text field limits the length to the field's size.
// Refreshes follow the data source's signals.

#include "db/DataSource.h"

#include <QLineEdit>
#include <functional>

class FieldLink;

class DBEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper, Lower };

    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    void setDataField(const QString& name);
    const QString& dataField() const;
    // The bound field, or nullptr when the data set is not open or the field does not exist.
    Field* field() const;

    // The control's own read-only flag, beside the one that follows the data set's state.
    void setDataReadOnly(bool on);
    bool dataReadOnly() const { return m_dataReadOnly; }
    void setCharCase(CharCase c);
    CharCase charCase() const { return m_charCase; }

    // True while the edit holds typed text that is not in its field.
    bool isPending() const { return m_pending; }
    // Writes a pending text into the field; raises when it does not convert.
    void updateRecord();
    // Shows the field again (dropping a pending text).
    void refresh();

    // Runs first on every key pressed; returning true swallows the key.
    std::function<bool(QKeyEvent&)> onKeyDown;

signals:
    // The text changed, typed by the user or shown from the field (the original's OnChange).
    void changed();
    // The edit took the focus (OnEnter) / lost it after storing its text (OnExit).
    void entered();
    void exited();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The focus came into the control / left it (not a switch to another window or a popup).
    // doExit() stores a pending text first; false when that failed and the focus stays.
    virtual void doEnter();
    virtual bool doExit();
    bool isEntered() const { return m_entered; }

private:
    void textWasChanged(const QString& text);
    void writeTyped(const QString& text, bool raise);
    void showText(const QString& text);

    FieldLink* m_link;
    bool m_dataReadOnly = false;
    CharCase m_charCase = CharCase::Normal;
    bool m_entered = false;
    bool m_pending = false;
    bool m_showing = false; // the text is being set from the field
    bool m_writing = false; // the field is being set from the text
};
