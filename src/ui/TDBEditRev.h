#pragma once
// The editor's data-aware edit (unit DBEditRev): a DBEdit that looks different while it has
// the focus. On entering, after the edit's own handling, the background colour is saved in
// `Colore` and becomes `ColorRev`, the font style is saved in `Stile` and bold is added; on
// leaving, after the edit's own handling, both are restored.

#include "ui/DBEdit.h"

#include <QColor>
#include <QFont>

class TDBEditRev : public DBEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor ColorRev READ colorRev WRITE setColorRev)
public:
    explicit TDBEditRev(QWidget* parent = nullptr);

    // The background while focused; aqua (0, 255, 255) unless set.
    QColor colorRev() const { return m_colorRev; }
    // Stores the colour; the control then no longer takes its colour from its parent.
    void setColorRev(const QColor& c);
    // True while the control takes its colour from its parent (ColorRev never set).
    bool parentColor() const { return m_parentColor; }

protected:
    void doEnter() override;
    bool doExit() override;

private:
    // The font style the original saves: the attributes, not the face or size.
    struct Style {
        QFont::Weight weight = QFont::Normal;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
    };

    QColor m_colorRev{0, 255, 255};
    bool m_parentColor = true;
    QColor m_colore; // Colore
    Style m_stile;   // Stile
};
