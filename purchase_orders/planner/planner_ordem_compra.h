#pragma once
// The planner of purchase orders by slaughter date: fills a ui::TPlanner with
// the orders of a production line around a base date, coloured by situation,
// and moves an order to the day it is dragged to once the checks allow it.

#include "framework/planner.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

namespace valto::db {
class Database;
}

namespace valto::ordens {

struct InstantaneoOrdem;
struct RecusaGravacao;

// Shows a refusal of the order's save checks in its box.
void mostraRecusaGravacao(const RecusaGravacao &r);

// One order as the planner shows it.
struct OrdemNoPlanner {
    qlonglong idOrdem = 0;
    QString situacao;
    QDate dataAbate;
    int posicao = 0; // place within its slaughter day, by order number
};

class PlannerOrdemCompra : public QObject {
    Q_OBJECT
public:
    PlannerOrdemCompra(ui::TPlanner *planner, db::Database &database, QObject *parent = nullptr);
    ~PlannerOrdemCompra() override;

    // Shows the orders of the company's line (0: every line) whose slaughter
    // date falls in the period around `dataBase`, and puts the base date first.
    void atualiza(qlonglong codigoEmpresa, qlonglong idLinhaProducao, const QDate &dataBase);
    // Reads the same orders again, keeping the planner where it is.
    void releitura();

    const std::vector<OrdemNoPlanner> &ordens() const { return ordens_; }
    const OrdemNoPlanner *ordem(qlonglong idOrdem) const;

    // Moves the order to `novaData` when the checks allow it, writing the new
    // slaughter date at once; otherwise shows why and writes nothing.
    bool mudaDataAbate(qlonglong idOrdem, const QDate &novaData);

Q_SIGNALS:
    void ordemSelecionada(qlonglong idOrdem);
    void ordemAberta(qlonglong idOrdem);
    void dataAbateAlterada(qlonglong idOrdem, const QDate &novaData);

private:
    void carrega();
    InstantaneoOrdem leInstantaneo(qlonglong idOrdem, const QString &situacaoLida, const QDate &novaData);

    QPointer<ui::TPlanner> planner_;
    db::Database &db_;
    qlonglong empresa_ = 0;
    qlonglong linha_ = 0;
    QDate dataBase_;
    std::vector<OrdemNoPlanner> ordens_;
};

} // namespace valto::ordens
