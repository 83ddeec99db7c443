#pragma once
// A strip under a grid with texts under runs of its columns (a footer's sums,
// say). It follows the columns as they are resized or scrolled.

#include <QString>
#include <QWidget>
#include <vector>

class QTableView;

namespace valto::ui {

class FaixaColunas : public QWidget {
public:
    struct Faixa {
        int primeira, ultima; // first and last grid column of the run
        QString texto;
    };
    FaixaColunas(QTableView *grade, QWidget *parent);

    void defineFaixas(std::vector<Faixa> faixas, Qt::Alignment alinhamento);
    const std::vector<Faixa> &faixas() const { return faixas_; }
    // Where a run is drawn, in the strip's coordinates; empty when its
    // columns are not in the grid.
    QRect retangulo(const Faixa &f) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QTableView *grade_;
    std::vector<Faixa> faixas_;
    Qt::Alignment alinhamento_ = Qt::AlignHCenter;
};

} // namespace valto::ui
