#pragma once
// The page area of the report viewer: one page of a laid-out report at a
// time, on a dark background, zoomed to the page width, the whole page or a
// percentage, with scrolling and paging.

#include "platform/report/page.h"

#include <QAbstractScrollArea>

namespace valto::ui {

class ReportView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Percent };
    static constexpr int kSpace = 30;   // pixels around the page

    explicit ReportView(QWidget *parent = nullptr);

    void setDocument(const report::Document *doc);
    const report::Document *document() const { return doc_; }
    int pageCount() const { return doc_ ? doc_->pageCount() : 0; }
    int absolutePageNo() const { return page_; }   // 1-based, 0 without pages

    void setZoom(Zoom mode, int percent = 100);
    Zoom zoomMode() const { return zoom_; }
    double pixelsPerMm() const;                  // the current scale
    QSize pageSizePx() const;
    QString statusText() const { return status_; }

    void gotoPage(int page);
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(page_ - 1); }
    void nextPage() { gotoPage(page_ + 1); }
    void lastPage() { gotoPage(pageCount()); }

    // Scrolling by increments of the scroll bars.
    void scrollVertically(int increments);
    void scrollHorizontally(int increments);
    void scrollToTop();
    void scrollToBottom();
    bool atTop() const;
    bool atBottom() const;

signals:
    void pageChanged(int page);
    void statusChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    void updateScrollBars();
    void setStatus(const QString &s);

    const report::Document *doc_ = nullptr;
    int page_ = 0;
    Zoom zoom_ = Zoom::PageWidth;
    int percent_ = 100;
    QString status_;
};

} // namespace valto::ui
