/*
 * Stateless rules for one payment line at a time: the caller supplies stored sums, day counts and
 * parameters, and gets back a value or a refusal text, where empty means accepted. The refusals
 * are independent of one another, so passing one says nothing about the rest. Types are compared
 * by their two-letter codes, which the two conversion functions map to and from the descriptions.
 */
#include "formas_pagamento.h"

namespace valto::compra {

QString recusaPercentual(const std::optional<Decimal> &percentual, const Decimal &somaGravada,
                         const std::optional<Decimal> &percentualGravado) {
    if (!percentual || *percentual <= Decimal(0)) return QStringLiteral("Atenção, Percentual é um campo necessário");
    if (*percentual > Decimal(100)) return kSomaPercentualUltrapassa;
    // The line's own stored share is taken out first, or a change would count it twice. With 100
    // stored, 40 of it from this line, a new 40 gives 100 and passes, while 45 gives 105 and is
    // refused.
    const Decimal soma = somaGravada - percentualGravado.value_or(Decimal()) + *percentual;
    if (soma > Decimal(100)) return kSomaPercentualUltrapassa;
    return {};
}

Decimal valorParcela(const Decimal &percentual, const Decimal &valorTotalOrdem) {
    return percentual * valorTotalOrdem / Decimal(100);
}

QString statusCaixa(const Decimal &valorParcela, const Decimal &caixaDisponivel) {
    return caixaDisponivel >= valorParcela ? QStringLiteral("OK") : QStringLiteral("Excedido");
}

// The match is exact, including case and surrounding spaces; the reverse conversion trims its
// input.
QString formaPagamentoDaDescricao(const QString &descricao, const QString &atual) {
    if (descricao == QLatin1String("A Vista")) return QStringLiteral("VI");
    if (descricao == QLatin1String("A Prazo")) return QStringLiteral("PR");
    return atual;
}

QString descricaoDaFormaPagamento(const QString &tipo, const QString &atual) {
    if (tipo.trimmed() == QLatin1String("VI")) return QStringLiteral("A Vista");
    if (tipo.trimmed() == QLatin1String("PR")) return QStringLiteral("A Prazo");
    return atual;
}

// With no previous days to compare, the date is recalculated even if the line already has one.
bool recalculaVencimento(bool temData, std::optional<int> diasAnteriores, int diasNovos) {
    return !temData || !diasAnteriores || *diasAnteriores != diasNovos;
}

// A transfer purchase wins over the payment form. Otherwise any form but "VI", an empty one
// included, takes the term budget item.
QString empenhoDaLinha(bool compraTransferencia, const QString &formaPagamento, const QString &empenhoTransferencia,
                       const QString &empenhoAVista, const QString &empenhoAPrazo) {
    if (compraTransferencia) return empenhoTransferencia.trimmed();
    return formaPagamento.trimmed() == QLatin1String("VI") ? empenhoAVista.trimmed() : empenhoAPrazo.trimmed();
}

// The account's minimum replaces the default one, even when it is lower: with a default of 30, an
// account minimum of 10 and a line of 15 days, the line is accepted. Days equal to the minimum
// pass, and with neither minimum set nothing is refused.
QString recusaDiasMinimos(std::optional<int> diasPadrao, std::optional<int> diasConta, int diasLinha,
                          const QString &empenho) {
    const QString inicio = QStringLiteral("A forma de pagamento nao será gravada!\r");
    if (!diasConta) {
        if (diasPadrao && *diasPadrao > diasLinha)
            return inicio + QStringLiteral("A data informada deverá ser maior que ") + QString::number(*diasPadrao) +
                   QStringLiteral(" dias! Por favor, verifique a configuração nos Parametros Financeiros, Guia "
                                  "Vencimentos! ");
        return {};
    }
    if (*diasConta > diasLinha)
        return inicio + QStringLiteral("Para a conta contabil ") + empenho +
               QStringLiteral(" a data informada deverá ser maior que ") + QString::number(*diasConta) +
               QStringLiteral(" dias! Por favor, verifique a configuração nos Parametros Financeiros, Guia Vencimentos!");
    return {};
}

bool prazoNegociadoAtivo(const ParametroOrdemCompraGado &p, int diasPrazoNegociado) {
    return p.validar_cota_oc == 2 && p.informar_preco_tabela_oc == 1 && diasPrazoNegociado > 0;
}

// Equal days are accepted: against a negotiated 30, a form of 30 days passes and one of 28 is
// refused. While the negotiated term is inactive, no form is refused here.
QString recusaPrazoNegociado(const ParametroOrdemCompraGado &p, int diasPrazoNegociado, int diasLinha) {
    if (!prazoNegociadoAtivo(p, diasPrazoNegociado) || diasPrazoNegociado <= diasLinha) return {};
    return QStringLiteral("Atenção! Forma de Pagamento não permitida. Esta forma de pagamento possui ") +
           QString::number(diasLinha) + QStringLiteral(" dias de prazo e o Prazo Mínimo negociado é de ") +
           QString::number(diasPrazoNegociado) + QStringLiteral(" dias");
}

} // namespace valto::compra
