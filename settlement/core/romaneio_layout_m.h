#pragma once
// Weighing list M of a slaughter lot as one band report: the lot's header, per
// species the totals by weight class (from the lot's price lines), by typing
// and by quality (from the weighings, each carcass side half a head), the
// totals per species and of the lot, the value per class and the condemned
// carcasses. Its datasets are its own; the report reads them by pipeline.

#include "platform/report/report.h"

#include <memory>

namespace valto::db {
class Database;
class Query;
}

namespace valto::romaneio {

class RomaneioLayoutM {
public:
    explicit RomaneioLayoutM(db::Database &d);
    ~RomaneioLayoutM();
    RomaneioLayoutM(const RomaneioLayoutM &) = delete;
    RomaneioLayoutM &operator=(const RomaneioLayoutM &) = delete;

    // Opens the lot's datasets; false when the lot has no weighings (nothing to print).
    bool abre(qlonglong idLoteAbate);
    // The report over the open datasets (built once).
    report::Report &relatorio();
    // Opens and lays out; a document without pages, titled all the same, when the lot has no weighings.
    report::Document documento(qlonglong idLoteAbate);

    db::Query *Q_LayoutM, *Q_TotalGeral, *Q_TotalGeral_Classi, *Q_Animais_Detalhe, *Q_Condenados;
    db::Query *Q_Classificacao, *Q_Tipificacao, *Q_Qualidade;

private:
    db::Database &db_;
    std::unique_ptr<QObject> dono_;
    std::unique_ptr<report::Report> relatorio_;
};

} // namespace valto::romaneio
