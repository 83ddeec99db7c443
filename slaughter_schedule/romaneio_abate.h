#pragma once
// Weighing list N of a slaughter lot: the animals in slaughter order with the
// lot's weights and yields, the carcass-weight summary, the negotiation and
// the occurrences, as one band report.

#include "framework/print_form5.h"
#include "platform/db/database.h"

#include <memory>

namespace valto::db { class Query; }

namespace valto::ui {

class TF_OrdemCompraDetalheRomaneioAbate : public TF_Print_Form5 {
    Q_OBJECT
public:
    TF_OrdemCompraDetalheRomaneioAbate(db::Database &d, QWidget *parent = nullptr);
    ~TF_OrdemCompraDetalheRomaneioAbate() override;

    db::Query *QRelatorio, *Q_ResumoAbate, *Q_Negociacao, *Q_Ocorrencias;

    // Opens the lot's four datasets and previews the list.
    void visualizarRomaneio(double id_lote_abate);
    // Opens the datasets and lays the list out (no viewer).
    report::Document documento(qlonglong idLote);

private:
    void abre(qlonglong idLote);
    report::Report &relatorio();

    db::Database &db_;
    std::unique_ptr<report::Report> relatorio_;
};

// What the order editor's print selection calls for layout N.
void visualizarRomaneioAbate(db::Database &d, qlonglong idLote, QWidget *parent = nullptr);

} // namespace valto::ui
