#pragma once
// The order's copy of the company's discount table: which company lines a
// filter picks, copying them all or none, and the searches of the discount
// dialogs. Widget-free; the dialogs call it.

#include "platform/db/params.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace valto::db {
class Database;
}

namespace valto::ordens {

inline const QString kEspecieNecessaria = QStringLiteral("É necessário informar a Espécie Gado!");

// The copy filter; 0 (or less) means any.
struct FiltroDesconto {
    qlonglong especie = 0, classificacao = 0, tipificacao = 0, qualidade = 0;
};

struct LinhaDesconto {
    QVariant idTabelaDesconto, percentual;
};

// The company's lines the filter picks that the order does not have yet.
std::vector<LinhaDesconto> linhasDescontoACopiar(db::Database &banco, qlonglong empresa, qlonglong ordem,
                                                 const FiltroDesconto &filtro);
// Copies into the order, in one transaction with the order locked, those of
// the lines it does not hold yet; a failure leaves none. `progresso` hears how
// many lines are done. Returns how many were copied.
int copiaLinhasDesconto(db::Database &banco, qlonglong ordem, const std::vector<LinhaDesconto> &linhas,
                        const std::function<void(int)> &progresso = {});

// Searches of the dialogs' codes ("Código", "Descrição", ...), with the values
// they bind. The classification needs the species (`especieQualquer`: 0 lists
// every classification of the company); without one it is refused.
enum class TabelaPesquisa { Especie, Classificacao, Tipificacao, Qualidade };
QString sqlPesquisaDesconto(TabelaPesquisa t, const QString &marca, qlonglong empresa, const QVariant &especie,
                            bool especieQualquer, db::Params &parametros);
// The description of a code of a table; empty when none.
QString descricaoDesconto(db::Database &banco, TabelaPesquisa t, qlonglong codigo);
// A weight class as a discount line shows it; none when the code has no row.
struct ClassificacaoDesconto {
    QVariant descricao, pesoInicial, pesoFinal;
};
std::optional<ClassificacaoDesconto> classificacaoDesconto(db::Database &banco, qlonglong codigo);

} // namespace valto::ordens
