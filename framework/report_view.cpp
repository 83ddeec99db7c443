/*
 * Paints one page of a laid-out report and keeps the scroll bars in step with it. The zoom mode
 * and viewport size give a scale in pixels per millimetre, the scale gives the page size, and from
 * that come the scroll ranges and the paint origin. A change of document, zoom or viewport size
 * therefore recomputes the ranges. Page changes are announced through signals.
 */
#include "report_view.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace valto::ui {

ReportView::ReportView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
}

// The view keeps the bare pointer and paints from it later, so the document must outlive its use
// here. Null is accepted: the page becomes 0 and the status text empty.
void ReportView::setDocument(const report::Document *doc) {
    doc_ = doc;
    page_ = pageCount() > 0 ? 1 : 0;
    updateScrollBars();
    scrollToTop();
    viewport()->update();
    emit pageChanged(page_);
    setStatus(pageCount() > 0 ? QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount()) : QString());
}

void ReportView::setZoom(Zoom mode, int percent) {
    zoom_ = mode;
    // The percentage counts only in Percent mode; the other modes derive their scale from the
    // viewport.
    percent_ = std::clamp(percent, 1, 1000);
    updateScrollBars();
    viewport()->update();
}

double ReportView::pixelsPerMm() const {
    const QSizeF paper = doc_ ? doc_->paperMm : QSizeF(210, 297);
    const double natural = logicalDpiX() / 25.4;
    const QSize area = viewport()->size();
    switch (zoom_) {
    // The margins come off first: a 900 pixel viewport and 210 mm paper give (900 - 60) / 210 = 4
    // pixels per mm. The 0.05 floor keeps the scale positive when the viewport is narrower than
    // its margins.
    case Zoom::PageWidth: return std::max(0.05, (area.width() - 2.0 * kSpace) / paper.width());
    case Zoom::WholePage:
        return std::max(0.05, std::min((area.width() - 2.0 * kSpace) / paper.width(),
                                       (area.height() - 2.0 * kSpace) / paper.height()));
    case Zoom::Percent: break;
    }
    return natural * percent_ / 100.0;
}

QSize ReportView::pageSizePx() const {
    const QSizeF paper = doc_ ? doc_->paperMm : QSizeF(210, 297);
    const double s = pixelsPerMm();
    return QSize(qRound(paper.width() * s), qRound(paper.height() * s));
}

void ReportView::gotoPage(int page) {
    if (pageCount() == 0) return;
    page = std::clamp(page, 1, pageCount());
    // Stepping past either end is clamped back to the current page and stops here, without a
    // repaint or signal.
    if (page == page_) return;
    page_ = page;
    viewport()->update();
    emit pageChanged(page_);
    setStatus(QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount()));
}

void ReportView::scrollVertically(int n) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() + n * verticalScrollBar()->singleStep());
}
void ReportView::scrollHorizontally(int n) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + n * horizontalScrollBar()->singleStep());
}
void ReportView::scrollToTop() { verticalScrollBar()->setValue(verticalScrollBar()->minimum()); }
void ReportView::scrollToBottom() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }
// When the whole page fits, the range is 0 to 0, so atTop and atBottom are both true.
bool ReportView::atTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }
bool ReportView::atBottom() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void ReportView::updateScrollBars() {
    const QSize page = pageSizePx();
    const QSize area = viewport()->size();
    const int w = page.width() + 2 * kSpace, h = page.height() + 2 * kSpace;
    horizontalScrollBar()->setRange(0, std::max(0, w - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, h - area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void ReportView::resizeEvent(QResizeEvent *e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void ReportView::paintEvent(QPaintEvent *) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!doc_ || page_ < 1) return;
    const QSize page = pageSizePx();
    // Centres a narrow page: viewport 1000 and page 600 leave (1000 - 600 - 60) / 2 = 170, so the
    // page starts at 200 with 200 free on its right.
    const int extra = std::max(0, viewport()->width() - page.width() - 2 * kSpace) / 2;
    const QPoint origin(kSpace + extra - horizontalScrollBar()->value(), kSpace - verticalScrollBar()->value());
    p.fillRect(QRect(origin, page), Qt::white);
    p.translate(origin);
    // Page numbers count from 1 here, but renderPage takes an index from 0.
    doc_->renderPage(page_ - 1, p, pixelsPerMm());
}

void ReportView::setStatus(const QString &s) {
    if (s == status_) return;
    status_ = s;
    emit statusChanged(s);
}

} // namespace valto::ui
