#pragma once
// Entry point through which the order editor prints the settlement statement
// ("Relatório de Acerto") of the lots it listed under key 1 of VALTO.CLAUSULA_IN.

class QWidget;
namespace valto::db { class Database; }

namespace valto::acerto {

// What the order editor hands the statement window.
struct ParametrosRelatorioAcerto {
    double vORDEM_COMPRA = 0;         // the order
    double vFILTRA_LOTE_ABATE = 1;    // 1: only the lots listed under key 1
    bool vPOSSUI_CONTRATO = false;    // the order has a supply contract
    double vIMPRIME_RECIBO_UNICO = 0; // 1: one receipt for all listed lots, 0: one per lot
};

// Creates the statement window, shows it modally and releases it; errors go to the caller.
void imprimeRelatorioAcerto(db::Database &d, const ParametrosRelatorioAcerto &p, QWidget *parent);

}  // namespace valto::acerto
