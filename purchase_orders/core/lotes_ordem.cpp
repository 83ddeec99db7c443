/*
 * Decides from the order's and lot's situation codes what the editor may do, without touching any
 * state. Codes are trimmed before comparison; the order's are also upper-cased, the lot's are not.
 */
#include "lotes_ordem.h"

namespace valto::compra {

std::optional<QString> recusaSituacaoOrdem(const QString &situacao, qlonglong id_modifica_oc, bool validar_recebimento,
                                           bool habilitaInclui) {
    // An order with a modification id skips every check below, even the one for cancelled orders.
    if (id_modifica_oc > 0) return std::nullopt;
    const QString s = situacao.trimmed().toUpper();
    // habilitaInclui lifts the refusal for "AP" and "RE" only; "CA" and "AC" are refused
    // regardless.
    if (s == QLatin1String("AP") && !habilitaInclui)
        return QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!");
    if (s == QLatin1String("CA")) return QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Cancelada!");
    if (s == QLatin1String("AC")) return QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Calculada!");
    if (s == QLatin1String("RE") && validar_recebimento && !habilitaInclui)
        return QStringLiteral(
            "ATENÇÃO! Operação não permitida! Esta Ordem de Compra não pode ser alterada pois já foi recebida!");
    return std::nullopt;
}

BotoesLote botoesCancelaRetornaLote(int ativa_alcada_compra, const std::optional<Decimal> &quantidade_alocada,
                                    bool tem_linhas_preco, const QString &situacao_lote) {
    BotoesLote b;
    if (ativa_alcada_compra != 1) return b;
    // A blank situation counts as active, so the cancel button shows; a code other than "A" or "C"
    // shows neither.
    const QString s = situacao_lote.trimmed().isEmpty() ? QStringLiteral("A") : situacao_lote.trimmed();
    // No allocated quantity counts the same as zero.
    b.habilitados = (!quantidade_alocada || *quantidade_alocada == Decimal()) && !tem_linhas_preco;
    b.cancelaVisivel = s == QLatin1String("A");
    b.retornaVisivel = s == QLatin1String("C");
    return b;
}

bool reprocessaAlcadaCompra(int ativa_alcada_compra, const QString &situacao_ordem) {
    const QString s = situacao_ordem.trimmed().toUpper();
    return ativa_alcada_compra == 1 && s != QLatin1String("PE") && s != QLatin1String("CA");
}

} // namespace valto::compra
