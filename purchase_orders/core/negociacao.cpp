/*
 * Holds the rules of an order's price negotiation as plain functions: they take values and return
 * a refusal text, a set of figures or control states, and leave reading data and changing widgets
 * to the caller. An empty refusal text means accepted. The weight calculations start from a
 * default result and fill a figure once its divisor is known to be usable, so an order or lot
 * without weighings gets zeros instead of an error.
 */
#include "purchase_orders/core/negociacao.h"

#include "purchase_orders/core/exact.h"

namespace valto::compra {

using detail::Exato;

QString recusaDiasPrazoNegociado(std::optional<int> dias) {
    // A missing term is refused just like 0 or a negative one; 1 is the smallest value accepted.
    if (!dias || *dias <= 0)
        return QStringLiteral("Atenção! Prazo de pagamento precisa ser maior ou igual a 1 dia ");
    return {};
}

bool precoNegociadoAcimaTabela(Decimal negociado, Decimal tabela, Decimal tolerancia) {
    // The tolerance is an amount, not a percentage, and the limit itself passes: with a table
    // price of 300 and a tolerance of 5, 305 is accepted and 305.01 is above.
    return negociado > tabela + tolerancia;
}

ResultadoPesoVivo resultadoPesoVivo(Decimal peso_origem, Decimal rendimento_negociado, Decimal peso_liquido_balancao,
                                    const PesagensPesoVivo &pesagens) {
    ResultadoPesoVivo r;
    // The head count divides both losses below, so it must be positive before anything is
    // computed.
    if (pesagens.cabecas <= 0)
        return r;
    // The database rounds halves away from zero; the real yield keeps the
    // precision of the value type.
    if (!peso_origem.isZero())
        r.rendimento_real = (Exato(pesagens.peso_abate) * Exato(100))
                                .arredondado(4, Rounding::HalfEven, Exato(peso_origem));
    // Loss per head on the trip: 15000 at origin and 14400 on the scale over 30 head gives 20.00.
    r.quebra_peso_viagem = (Exato(peso_origem) - Exato(peso_liquido_balancao))
                               .arredondado(2, Rounding::HalfAwayFromZero, pesagens.cabecas);
    // The percentage becomes a fraction of two places before it is multiplied, so 53.5 counts as
    // 0.54.
    const Decimal fracao = Exato(rendimento_negociado).porCento().arredondado(2, Rounding::HalfAwayFromZero);
    // Expected minus actual carcass weight per head; negative when the cattle yielded more than
    // negotiated. With 15000, a fraction of 0.53, 8100 slaughtered and 30 head: (7950 - 8100) / 30
    // = -5.00.
    r.quebra_sobra = (Exato(peso_origem) * Exato(fracao) - Exato(pesagens.peso_abate))
                         .arredondado(2, Rounding::HalfAwayFromZero, pesagens.cabecas);
    return r;
}

ResultadoPesoVivoLote resultadoPesoVivoLote(Decimal peso_fazenda, Decimal desconto_quilos, Decimal peso_abate) {
    ResultadoPesoVivoLote r;
    // Without a positive farm weight the net stays 0 instead of turning into a negative discount.
    // For 9000 less 200 the net is 8800, and 4752 slaughtered then yields 54.00.
    if (peso_fazenda > Decimal())
        r.peso_fazenda_liquido = peso_fazenda - desconto_quilos;
    // A discount as large as the farm weight leaves nothing to divide by.
    if (peso_fazenda > Decimal() && peso_abate > Decimal() && r.peso_fazenda_liquido > Decimal())
        r.rendimento = (Exato(peso_abate) * Exato(100))
                           .arredondado(2, Rounding::HalfEven, Exato(r.peso_fazenda_liquido));
    return r;
}

bool negociacaoLoteAlterada(std::optional<Decimal> peso_antes, std::optional<Decimal> peso_depois,
                            std::optional<Decimal> rendimento_antes, std::optional<Decimal> rendimento_depois) {
    // Optionals compare presence as well as value: filling in or clearing a field is a change,
    // even from null to 0, while null on both sides is not.
    return peso_antes != peso_depois || rendimento_antes != rendimento_depois;
}

QString recusaNegociacaoLoteLiberado(bool liberado_faturamento) {
    if (!liberado_faturamento)
        return {};
    return QStringLiteral("Atenção! Operção não permitida, os dados da negociação não podem ser alterados com o "
                          "Lote Liberado para Faturamento!");
}

EstadoMercadoFuturo estadoMercadoFuturo(bool habilita, bool em_edicao, const QString &situacao) {
    EstadoMercadoFuturo e;
    if (!habilita) {
        // Switching the option off clears the fields only during editing, so merely viewing an
        // order changes nothing.
        e.limpa = em_edicao;
        return e;
    }
    e.mostra_situacao = true;
    e.pendente = em_edicao && situacao.trimmed().isEmpty();
    // A blank situation under edit is coloured as if it were already 'P', which falls to the
    // yellow of the last branch.
    const QString s = e.pendente ? QStringLiteral("P") : situacao;
    if (s == QLatin1String("A"))
        e.cor = QColor(158, 189, 121);
    else if (s == QLatin1String("R"))
        e.cor = QColor(189, 113, 118);
    else
        e.cor = QColor(255, 244, 147);
    return e;
}

std::vector<ControleNegociacao> liberaDadosNegociacao(bool libera, bool escala_fechada) {
    std::vector<ControleNegociacao> c;
    for (const char *n : {"DBEdit1", "SpeedButton12"})
        c.push_back({QString::fromLatin1(n), libera});
    // The parties stay open until a schedule is closed, whatever the lock says.
    for (const char *n : {"DBEdit2", "SpeedButton9", "DBEdit3", "SpeedButton10", "DBEDT_ResponsavelAbate",
                          "BTN_ResponsavelAbate"})
        c.push_back({QString::fromLatin1(n), !escala_fechada});
    for (const char *n : {"DBEdit4", "b_moeda", "AdrockDBDateTimeEdit1", "AdrockDBDateTimeEdit2", "cxDBRadioGroup1",
                          "DBEdt_Procedencia", "b_destino_abate", "DBCheckBox2", "cxDBRadioGroupNegociacao",
                          "DBCheckBox4", "DBCheckBox1", "SpeedButton15", "SpeedButton16", "edtPesoOrigem",
                          "edtRendimentoNegociado", "edtLucroLote", "edtReducaoCusto"})
        c.push_back({QString::fromLatin1(n), libera});
    // Advances are paid against a closed schedule only; the add, change and
    // delete buttons then follow the advances' own rule when their tab opens.
    c.push_back({QStringLiteral("Panel40"), escala_fechada, true});
    return c;
}

} // namespace valto::compra
