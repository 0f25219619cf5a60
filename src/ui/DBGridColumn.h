#pragma once
// One column of a DBGrid: the field it shows and how.

#include <QColor>
#include <QString>
#include <Qt>

struct DBGridColumn {
    QString fieldName;
    QString title;                // empty: the field's name
    int width = -1;               // pixels; -1: the grid's default
    Qt::Alignment alignment;      // cells; empty: numbers to the right, the rest to the left
    Qt::Alignment titleAlignment; // empty: to the left
    QString displayFormat;        // "#,0.00" for amounts; empty: the field's own format
    QColor titleColor;            // invalid: the window text colour
    bool titleBold = false;
};
