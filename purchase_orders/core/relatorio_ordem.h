#pragma once
// The purchase order as it leaves the module: the report data of one order,
// the printed order (also the e-mailed and the futures-acceptance PDF) and the
// approval document stored as a workflow attachment. PDFs are made in memory.

#include "platform/report/report.h"

#include <QByteArray>
#include <QImage>
#include <memory>

namespace valto::db {
class Database;
class Query;
} // namespace valto::db

namespace valto::ordens {

class RelatorioOrdemCompra {
public:
    explicit RelatorioOrdemCompra(db::Database &database);
    ~RelatorioOrdemCompra();

    // Opens the four report queries for the order.
    void abre(qlonglong idOrdem);
    void fecha();

    db::Query *Q_Relatorio;
    db::Query *Q_RelatorioAdiantamento;
    db::Query *QNegociacaoEspecie;
    db::Query *Q_Forma_Pagamento;

    // The company logo, read once; an empty image when there is none.
    void setLogotipo(const QImage &logo) { logo_ = logo; }

    // Built over the open queries (abre first).
    report::Report ppReport1();
    report::Report ppReportAnexo();

    static QByteArray pdf(report::Report &r);

private:
    void cabecalhoOrdem(report::Group &g, bool anexo);
    void blocoAdiantamentos(report::Band &b);

    db::Database &db_;
    qlonglong id_ = 0;
    QImage logo_;
    std::vector<std::shared_ptr<report::Report>> filhos_;
};

// Stores the approval document of the order when the company approves orders
// (replacing an earlier one); writes nothing otherwise. Runs inside the
// caller's transaction.
void gerarAnexoParaAprovacao(db::Database &database, qlonglong idOrdem);

// The printed order as PDF in the order row, for the rancher's acceptance of a
// futures negotiation. Runs inside the caller's transaction.
void gravaPDFOrdemCompra(db::Database &database, qlonglong idOrdem);

} // namespace valto::ordens
