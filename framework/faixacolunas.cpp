/*
 * Draws boxed captions lined up with runs of a table view's columns, working out each box from the
 * header's current geometry at paint time and asking for a repaint when the header reports a
 * change.
 */
#include "faixacolunas.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace valto::ui {

FaixaColunas::FaixaColunas(QTableView *grade, QWidget *parent) : QWidget(parent), grade_(grade) {
    setMinimumHeight(fontMetrics().height() + 6);
    connect(grade->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(grade->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { update(); });
    connect(grade->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { update(); });
}

void FaixaColunas::defineFaixas(std::vector<Faixa> faixas, Qt::Alignment alinhamento) {
    faixas_ = std::move(faixas);
    alinhamento_ = alinhamento;
    update();
}

QRect FaixaColunas::retangulo(const Faixa &f) const {
    const QHeaderView *h = grade_->horizontalHeader();
    if (f.primeira < 0 || f.ultima < 0 || f.primeira >= h->count() || f.ultima >= h->count()) return {};
    // Section positions count from the grid's viewport, so its frame and a visible row header are
    // added to reach the strip's coordinates.
    const int x0 = grade_->frameWidth() + (grade_->verticalHeader()->isVisible() ? grade_->verticalHeader()->width() : 0);
    const int esquerda = x0 + h->sectionViewportPosition(f.primeira);
    const int direita = x0 + h->sectionViewportPosition(f.ultima) + h->sectionSize(f.ultima);
    // drawRect's one-pixel pen adds a pixel at the right and bottom, hence the two -1: edges at 1
    // and 201 give width 199 and cover pixels 1 to 200.
    return QRect(esquerda, 0, direita - esquerda - 1, height() - 1);
}

void FaixaColunas::paintEvent(QPaintEvent *) {
    QPainter p(this);
    for (const Faixa &f : faixas_) {
        const QRect r = retangulo(f);
        if (r.isEmpty()) continue;
        p.drawRect(r);
        p.drawText(r.adjusted(3, 0, -3, 0), int(alinhamento_ | Qt::AlignVCenter), f.texto);
    }
}

} // namespace valto::ui
