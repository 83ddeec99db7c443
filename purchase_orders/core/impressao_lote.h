#pragma once
// The lot-price panel's printing: which weighing list the installation's layout
// setting selects (and the page of a dot-matrix job), and the lots the
// settlement statement prints, listed under key 1 of VALTO.CLAUSULA_IN.

#include <QString>
#include <QVariant>
#include <vector>

namespace valto::db {
class Database;
}

namespace valto::compra {

inline const QString kMsgSemDadosRomaneio = QString::fromUtf8("Não há dados para impressão do relatório!");

// Where a weighing list goes.
enum class SaidaRomaneio {
    LayoutH,   // band report previewed by the settlement's entry point
    LayoutM,   // band report of the order editor, previewed
    LayoutN,   // the slaughter schedule's report
    Matricial, // dot-matrix text page of the settlement's printers
};
struct EscolhaRomaneio {
    SaidaRomaneio saida = SaidaRomaneio::Matricial;
    QString layout;  // the setting upper-cased and trimmed; "" when empty
    int linhas = 0;  // page of the dot-matrix job (0 for band reports)
    int colunas = 0;
};
// `LAYOUT_ROMANEIO_ORDEM_COMPRA` as read: compared in upper case; empty or any
// value not named gives the default 90-column list.
EscolhaRomaneio escolheRomaneio(const QVariant &layoutRomaneio);

// The lot has carcass weighings.
bool loteTemPesagens(db::Database &db, qlonglong lote);

// The lots of the live settlements (not cancelled) that contain `lote`, by lot
// number; the lot itself when no settlement has it.
std::vector<qlonglong> lotesDoAcerto(db::Database &db, qlonglong lote);

// Which lots of the order the statement prints.
struct SelecaoAcerto {
    bool reciboUnico = false;               // cbxReciboUnico
    qlonglong loteFocado = 0;               // the lots grid's current lot
    std::vector<qlonglong> selecionados;    // the lots grid's selected rows
    std::vector<qlonglong> lotesOrdem;      // every lot of the order, in the grid's order
};
// A receipt per lot: the focused lot's settlements' lots. A single receipt: for
// every lot of the order (at most one row selected) or each selected lot, its
// settlements' lots or itself. Each lot once, in the order first reached.
std::vector<qlonglong> lotesRelatorioAcerto(db::Database &db, const SelecaoAcerto &s);

// Key 1 of the session's VALTO.CLAUSULA_IN replaced by `lotes`, in one transaction.
void gravaLotesRelatorioAcerto(db::Database &db, const std::vector<qlonglong> &lotes);

} // namespace valto::compra
