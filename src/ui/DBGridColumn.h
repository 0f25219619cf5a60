#pragma once
// One column of a DBGrid: the field it shows and how.

#include <QColor>
#include <QString>
#include <Qt>
#include <utility>

struct DBGridColumn {
    DBGridColumn() = default;
    // The column of `field` (the usual four settings; the rest are set by name afterwards).
    DBGridColumn(QString field, QString title_ = QString(), int width_ = -1,
                 Qt::Alignment alignment_ = {})
        : fieldName(std::move(field)), title(std::move(title_)), width(width_),
          alignment(alignment_)
    {
    }

    QString fieldName;
    QString title;                // empty: the field's name
    int width = -1;               // pixels; -1: the grid's default
    Qt::Alignment alignment;      // cells; empty: numbers to the right, the rest to the left
    Qt::Alignment titleAlignment; // empty: to the left
    QString displayFormat;        // "#,0.00" for amounts; empty: the field's own format
    QColor titleColor;            // invalid: the window text colour
    bool titleBold = false;
};
