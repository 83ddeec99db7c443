#pragma once
// The order search: the filter typed in the search dialog as the parameters of
// the list's statement and of the totals statement, the totals statement, and
// the check of an advisor or rancher code.

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace valto::db {
class Database;
class Params;
} // namespace valto::db

namespace valto::ordens {

struct FiltroPesquisaOrdem {
    qlonglong empresa = 0;
    qlonglong linha = 0;
    qlonglong numero = 0;           // 0: any
    qlonglong assessor = 0;         // entity id, 0: any
    qlonglong proprietario = 0;     // entity id, 0: any
    bool proprietarioNota = false;  // the rancher of the settlement invoices, not of the order
    qlonglong especie = 0;          // 0: every species
    bool selecionaData = false;
    int tipoData = 1;               // 0 order, 1 slaughter, 2 closing, 3 issue
    QDate inicio, fim;
    std::array<bool, 6> situacoes{true, true, true, true, true, true};  // PE FE RE AC AP CA
};

// Sets every parameter the list's and the totals' statements take.
void aplicaFiltro(db::Params &p, const FiltroPesquisaOrdem &f, const QDate &hojeServidor);

// Q_TotalOrdemCompra: QUANTIDADE, TOTAL BOI, TOTAL VACA, TOTAL REAIS.
QString sqlTotalOrdemCompra();

struct EntidadePesquisa {
    qlonglong id = 0;
    QString nome;
};
// The entity of the code when it is an advisor (type code 6) or a rancher
// (type code 5); nullopt when it is not one.
std::optional<EntidadePesquisa> entidadeDoTipo(db::Database &database, qlonglong codigo, bool assessor);

} // namespace valto::ordens
