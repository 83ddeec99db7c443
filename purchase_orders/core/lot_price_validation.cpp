/*
 * Checks the prices of a lot's lines against the day's quota and the released price, and turns the
 * outcome into a situation for the item. validaPrecoLoteCota first asks whether any rule applies,
 * then passes each line to validaPrecoLinhaCota and stops at the first message.
 */
#include "purchase_orders/core/lot_price_validation.h"

#include "platform/core/brformat.h"

namespace valto::compra {

bool validaPrecoLoteCotaAtiva(const ParametroOrdemCompraGado &p) {
    return p.utiliza_liberacao_preco == 1 || p.utiliza_contrato_mp > 0 ||
           (p.validar_cota_oc == 1 && p.validar_cota_metodo == QLatin1String("F"));
}

std::optional<QString> validaPrecoLinhaCota(const ParametroOrdemCompraGado &p, bool a_vista,
                                            const LinhaValidacaoCota &l) {
    // Stays zero when quota checking is off, so a positive price above the calculated one then
    // needs a release.
    Decimal precoCota;
    if (p.validar_cota_oc == 1) {
        if (!l.cota) return QStringLiteral("Não Existe Cota Cadastrada para esta Data!");
        precoCota = a_vista ? l.cota->preco_avista : l.cota->preco_aprazo;
        if (l.valor_unitario_original > precoCota)
            return QStringLiteral("O Valor Negociado Ultrapassa o valor da cota ") + br::formatDecimal(precoCota, 2) +
                   QStringLiteral(" !");
    }
    const bool acimaCalculado = l.valor_unitario > l.unitario_calculado;
    Decimal liberado = l.valor_arroba_liberado.value_or(Decimal());
    if (!l.valor_arroba_liberado && acimaCalculado) {
        if (l.valor_unitario > precoCota)
            return QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!");
        // Without a release the quota is the ceiling: calculated 280, price 290 and quota 300
        // passes, while 310 is refused above.
        liberado = precoCota;
    }
    if (acimaCalculado && l.valor_unitario > liberado) {
        return (a_vista ? QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é ")
                        : QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Prazo permitido é ")) +
               br::formatDecimal(liberado, 2);
    }
    return std::nullopt;
}

ResultadoValidacaoLote validaPrecoLoteCota(const ParametroOrdemCompraGado &p, const FormasPagamentoOrdem &formas,
                                           const std::vector<LinhaValidacaoCota> &linhas) {
    if (!validaPrecoLoteCotaAtiva(p)) return {};
    if (formas.avista == 0 && formas.aprazo == 0)
        return {QString(), QStringLiteral("É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!")};
    // An order with both kinds of terms is checked at the cash price.
    const bool aVista = formas.avista == 1;
    for (const LinhaValidacaoCota &l : linhas) {
        if (auto falha = validaPrecoLinhaCota(p, aVista, l)) return {situacao_item::AgLiberacao, *falha};
    }
    // Also reached with no lines at all.
    return {situacao_item::Liberado, QString()};
}

// The situation must be "AP" or "RE", and at least one of the two validations switched on.
bool habilitaBotaoInclui(const QString &situacao, int validar_cota_oc, int validar_especie_negociada_oc) {
    if (situacao != QLatin1String("AP") && situacao != QLatin1String("RE")) return false;
    return validar_cota_oc == 1 || validar_especie_negociada_oc == 1;
}

} // namespace valto::compra
