/*
 * Gives a DBEdit a different look while focused: doEnter saves the Base colour and the font
 * attributes, then shows ColorRev and bold, and doExit puts both back only when the base exit
 * succeeds.
 */
#include "ui/TDBEditRev.h"

TDBEditRev::TDBEditRev(QWidget* parent) : DBEdit(parent) {}

void TDBEditRev::setColorRev(const QColor& c)
{
    // Setting the same colour returns early and leaves m_parentColor unchanged.
    if (c == m_colorRev)
        return;
    m_colorRev = c;
    m_parentColor = false;
    update();
}

void TDBEditRev::doEnter()
{
    DBEdit::doEnter();
    QPalette pal = palette();
    m_colore = pal.color(QPalette::Base);
    pal.setColor(QPalette::Base, m_colorRev);
    setPalette(pal);
    QFont f = font();
    m_stile = {f.weight(), f.italic(), f.underline(), f.strikeOut()};
    f.setBold(true);
    setFont(f);
}

bool TDBEditRev::doExit()
{
    // A refused exit keeps the focused look.
    if (!DBEdit::doExit())
        return false;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_colore);
    setPalette(pal);
    QFont f = font();
    f.setWeight(m_stile.weight);
    f.setItalic(m_stile.italic);
    f.setUnderline(m_stile.underline);
    f.setStrikeOut(m_stile.strikeOut);
    setFont(f);
    return true;
}
