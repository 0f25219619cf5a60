#pragma once
// The data-aware navigator: nine buttons (first, prior, next, last, insert, delete, edit, post,
// cancel) that act on a data source's data set, enabled like the original's navigator:
// first/prior while not at the beginning, next/last while not at the end, delete on a writable
// data set with a record, insert on a writable data set, edit when not editing, post and cancel
// only while editing or inserting; all disabled with the data set closed or the source disabled.
//
// A click runs, in order: the before-action hook (`beforeAction`, which may raise EAbort to
// refuse the action silently), the action, then the `clicked` signal (the after-click event).
// Post, insert and the moves first make the bound controls store typed text (updateRecord).
// Delete asks "Elimino il record?" (OK, Annulla) when confirmDelete is on (the default) and
// deletes only on OK; `clicked` is emitted either way. With the data set closed, only
// `clicked` is emitted. An error of the hook or the action is shown by the default error box
// and stops the click before `clicked`.

#include "db/DataSource.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };
    Q_ENUM(Button)
    static constexpr int ButtonCount = 9;

    explicit DBNavigator(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }

    void setVisibleButtons(const QList<Button>& buttons);
    bool isButtonVisible(Button b) const;
    // The hints of the nine buttons, in button order (the platform's defaults unless set).
    void setHints(const QStringList& hints);
    QString hint(Button b) const;
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    bool confirmDelete() const { return m_confirmDelete; }
    void setFlat(bool flat);

    QToolButton* button(Button b) const { return m_buttons[int(b)]; }
    bool isButtonEnabled(Button b) const;

    // What a click on `b` does; errors (EAbort included) go on to the caller.
    void btnClick(Button b);
    // Sets the buttons' enabled state from the data set.
    void refresh();

    // Runs before every action, with the button; raising EAbort refuses the action silently.
    std::function<void(Button)> beforeAction;

signals:
    // After the action of a click (the after-click event).
    void clicked(DBNavigator::Button button);

private:
    void act(DataSet& ds, Button b);
    void sourceChanged();

    QPointer<DataSource> m_source;
    std::array<QToolButton*, ButtonCount> m_buttons{};
    bool m_confirmDelete = true;
    bool m_stale = false;
};
