#pragma once
// The payable-title list's printed list and its cheque request: the report of
// the titles asked for, and the request mark written only once it printed.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QImage>
#include <QList>
#include <memory>

namespace valto::titulos {

struct CabecalhoLista {
    bool abertos = false, liquidados = false, vencidos = false, pagFor = false;
    QString empresa;   // the company's name
    QString usuario;   // the database user
    QImage logotipo;
};
// "Listagem de Títulos a Pagar" over the list's dataset as it is.
report::Report relatorioListaTitulos(db::Query &lista, const CabecalhoLista &c);

// The cheque request of the chosen titles: each title with its late interest
// (never below zero) and its discount by type (percent of the value or value).
class SolicitacaoCheque {
public:
    SolicitacaoCheque(db::Database &d, const QList<qlonglong> &chaves);
    ~SolicitacaoCheque();
    report::Report &relatorio() { return *report_; }
    db::Query &titulos() { return *query_; }
    // PEDIDO_CHEQUE := 1 on every chosen title, all or none.
    void marcaPedido();

private:
    db::Database &d_;
    QList<qlonglong> chaves_;
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<report::Report> report_;
};

} // namespace valto::titulos
