#pragma once
// Slaughter destinations ("procedência") that need the rancher's signature
// checked: such a destination may be given to an order only when the order has
// no cattle receiving yet, or one of its receivings has accepted documentation.
// Checked whenever a destination is set or changed on a row of an order.

#include <QString>
#include <optional>

namespace valto::db {
class Query;
}

namespace valto::ordens {

struct CasoProcedencia {
    std::optional<int> exigeConferenciaAssinatura; // of the destination; none counts as 0
    bool linhaInserida = false;                    // the row is being inserted
    bool destinoAlterado = false;                  // an edited row whose destination changed
    int recebimentos = 0;                          // cattle receivings of the order
    int maiorDocumentacaoAceita = 0;               // greatest NVL(DOCUMENTACAO_ACEITA, 0) of them
};

// Whether the receivings must be looked at: a destination that needs the
// check, on a new row or a changed destination.
bool procedenciaExigeConferencia(const CasoProcedencia &caso);

// nullopt lets the post go on; otherwise the warning that refuses it.
std::optional<QString> recusaProcedencia(const CasoProcedencia &caso, const QString &sigla,
                                         const QString &numeroOrdem);

// The rule on a dataset being posted (fields id_destino_abate,
// id_ordem_compra_gado and SIGLA), read on the dataset's database.
std::optional<QString> verificaProcedenciaAssinatura(db::Query &dataSet);

} // namespace valto::ordens
