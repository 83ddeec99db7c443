#pragma once
// Situations of a cattle purchase order, as the two-letter codes of
// ORDEM_COMPRA_GADO.SITUACAO.

#include <QString>

namespace valto::ordens {

enum class Situacao { Pendente, Fechada, Aprovada, Calculada, Recebida, Cancelada, Desconhecida };

// "PE", "FE", "AP", "AC", "RE", "CA"; anything else is Desconhecida.
Situacao situacaoDoCodigo(const QString &codigo);
QString codigoDaSituacao(Situacao situacao);

// The text the state actions write into "Descrição Situação".
QString descricaoDaSituacao(Situacao situacao);

} // namespace valto::ordens
