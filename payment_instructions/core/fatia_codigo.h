#pragma once
// A slip's bar code or typed line cut into the instruction row's columns by
// the layout rows of its bar-code type, and the grid of those pieces the user
// may correct. The layout rows are data of the bank register.

#include "payment_instructions/core/regras_modalidade.h"

#include <vector>

namespace valto::db { class Database; }

namespace valto::modalidades {

struct CampoLeiaute {
    int ordem = 0;
    QString nomeCampo, descricao;
    int posicao = 0, tamanho = 0;
};

// The layout rows of a bar-code type, in ORDEM; `tipo` 0 the bar code, 1 the typed line.
std::vector<CampoLeiaute> leCamposLeiaute(db::Database &database, const QVariant &idTipoCodbar, int tipo);

// Cuts `entrada` into `linha`: all or nothing. A code shorter than the
// layout, a piece of an amount or number column that is not digits, or a
// target that is not a column the row may write, is refused and the row is
// left as it was.
std::optional<Recusa> fatiaCodigo(const QString &entrada, const std::vector<CampoLeiaute> &campos, Linha &linha);

// One line of the pieces' grid.
struct LinhaGrade {
    QString descricao, valor, nomeCampo;
    bool operator==(const LinhaGrade &) const = default;
};
// The distinct pieces in ORDEM with the row's current values (amounts "0.##").
std::vector<LinhaGrade> linhasGrade(const std::vector<CampoLeiaute> &campos, const Linha &linha);
// The grid's values back into the row; a blank value stores no value.
void gradeParaLinha(const std::vector<LinhaGrade> &grade, Linha &linha);

} // namespace valto::modalidades
