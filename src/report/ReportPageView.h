#pragma once
// One page of a prepared report on screen, at a zoom factor (1 = the page's real size on the
// screen), with search results highlighted. Lives inside the preview's scroll area.

#include "report/PreparedReport.h"

#include <QSet>
#include <QWidget>

class ReportPageView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Margin = 12; // grey border around the page, pixels

    explicit ReportPageView(QWidget* parent = nullptr);

    // The report is not owned; it must outlive the view or be replaced first.
    void setReport(const PreparedReport* report);
    void setPage(int page);
    int page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Search results on the page; `current` (or -1) is the one the search stands on.
    void setHighlighted(const QSet<int>& texts, int current = -1);
    const QSet<int>& highlighted() const { return m_highlighted; }

    double pixelsPerMm() const;
    // Where a point of the page (mm) is in the widget.
    QPoint toWidget(double xMm, double yMm) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ReportPage* currentPage() const;

    const PreparedReport* m_report = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    QSet<int> m_highlighted;
    int m_current = -1;
};
