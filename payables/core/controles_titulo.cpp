#include "controles_titulo.h"
#include "origem_titulo.h"

#include <initializer_list>

namespace valto::titulos {

namespace {

using C = Controle;

void define(Habilitacao &h, std::initializer_list<C> cs, bool ligado) {
    for (C c : cs) h[c] = ligado;
}

} // namespace

Habilitacao habilitacaoEditor(const SituacaoEditor &s) {
    Habilitacao h;
    // as the window is created: everything on but the emission date, which the
    // show opens only to a new hand-entered title that may be dated back
    for (int i = 0; i <= int(C::Novo); ++i) h[C(i)] = true;
    h[C::Emissao] = s.habilitarDataEmissao;

    const auto regraEmpresa = [&] { h[C::Empresa] = !s.replicacaoDados; };
    const bool insercao = s.estado == EstadoLinha::Insercao;

    // by state and approval
    if (insercao) {
        define(h, {C::Origem, C::Empresa, C::Especie, C::Numero, C::VencimentoOriginal, C::Vencimento, C::Moeda,
                   C::Valor, C::Fornecedor},
               true);
    } else if (s.aprovacaoPagamento) {
        const bool aprovado = s.situacaoAprovacao == QLatin1String("A") || s.situacaoAprovacao == QLatin1String("V");
        if (!aprovado) {
            define(h, {C::Origem, C::Especie, C::Numero, C::VencimentoOriginal, C::Vencimento, C::Moeda, C::Valor,
                       C::Fornecedor, C::Desconto, C::TipoDesconto, C::DataDesconto},
                   true);
        } else if (s.origem != QLatin1String("P")) {
            define(h, {C::LocalCobranca, C::Origem, C::Especie, C::Emissao, C::VencimentoOriginal, C::Vencimento,
                       C::Moeda, C::Valor, C::Fornecedor, C::Desconto, C::TipoDesconto, C::DataDesconto},
                   false);
        } else {
            define(h, {C::Origem, C::Especie, C::Numero, C::VencimentoOriginal, C::Vencimento, C::Moeda, C::Valor},
                   true);
        }
        regraEmpresa();
        if (aprovado) define(h, {C::CustoAdiciona, C::CustoModifica, C::CustoExclui}, s.alteraDistribuicao);
    }

    // a forecast still pending or only stamped stays open in edit
    if (s.estado == EstadoLinha::Edicao && s.origem == QLatin1String("P") &&
        (s.situacaoAprovacao == QLatin1String("N") || s.situacaoAprovacao == QLatin1String("V")))
        define(h, {C::VencimentoOriginal, C::Vencimento, C::Valor, C::Numero, C::Especie, C::Observacao,
                   C::ObservacaoPagFor, C::CustoAdiciona, C::CustoModifica, C::CustoExclui, C::Origem},
               true);

    // edit or view mode
    if (s.ativaOuDesativa) {
        regraEmpresa();
        define(h, {C::LocalCobranca, C::Origem, C::Parcela, C::CustoAdiciona, C::CustoModifica, C::CustoExclui,
                   C::Moeda, C::PercentualMulta, C::PercentualMora, C::ValorJuros, C::Multa, C::MoraDiaria,
                   C::DescontoDiario, C::BancoPortador, C::NumeroBanco, C::Despesas, C::TaxaBoleto, C::Numero,
                   C::Observacao, C::ObservacaoPagFor},
               true);
    } else {
        define(h, {C::LocalCobranca, C::Origem, C::Novo}, false);
        h[C::Parcela] = true;
        if (!s.alteraDistribuicao) define(h, {C::CustoAdiciona, C::CustoModifica, C::CustoExclui}, false);
        define(h, {C::Moeda, C::PercentualMulta, C::PercentualMora, C::ValorJuros, C::Multa, C::MoraDiaria,
                   C::DescontoDiario, C::BancoPortador, C::NumeroBanco, C::Despesas, C::TaxaBoleto},
               false);
        regraEmpresa();
        define(h, {C::Especie, C::Fornecedor, C::Emissao, C::VencimentoOriginal, C::Vencimento, C::Valor, C::Desconto,
                   C::TipoDesconto, C::DataDesconto, C::Numero, C::Observacao, C::ObservacaoPagFor},
               false);
    }

    // a currency already paid in stays
    if (h[C::Moeda] && s.possuiBaixas) h[C::Moeda] = false;
    if (insercao) h[C::Empresa] = true;

    // an entry invoice's collection place: locked when the user has one for
    // the company, open otherwise, but never opened in view mode
    if (s.origem == QLatin1String("M")) h[C::LocalCobranca] = !s.localCobrancaFixo && s.ativaOuDesativa;

    if (s.origem == QLatin1String("L")) {
        for (int i = 0; i <= int(C::Novo); ++i)
            if (C(i) != C::ObservacaoPagFor && C(i) != C::Parcela && C(i) != C::Novo && C(i) != C::CustoAdiciona &&
                C(i) != C::CustoModifica && C(i) != C::CustoExclui && C(i) != C::LocalCobranca)
                h[C(i)] = false;
        h[C::LocalCobranca] = false;
    }
    if (s.origem == QLatin1String("A")) define(h, {C::Origem, C::Fornecedor, C::Parcela}, false);
    if (s.origem == QLatin1String("M")) define(h, {C::Empresa, C::Fornecedor}, false);

    // the opener's locks
    if (s.travas.origem) h[C::Origem] = false;
    if (s.travas.fornecedor) h[C::Fornecedor] = false;
    if (s.travas.novo) h[C::Novo] = false;
    if (s.travas.valor) h[C::Valor] = false;

    // typing into any of these would put a view-only title into edit
    define(h, {C::FechamentoCambio, C::Contrato, C::Favorecido, C::OrdemVenda}, s.ativaOuDesativa);
    // the instructions already name their beneficiary
    if (!s.semInstrucoes) h[C::Favorecido] = false;
    return h;
}

AbaNotaEntrada abaNotaEntrada(const QString &origem) {
    AbaNotaEntrada a;
    a.compensacao = origem == QLatin1String("A");
    a.legenda = a.compensacao ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada");
    a.alturaNotaEntrada = a.compensacao ? 132 : 0;
    return a;
}

bool notaEntradaVisivel(const SituacaoEditor &s) {
    const bool aprovado = s.situacaoAprovacao == QLatin1String("A") || s.situacaoAprovacao == QLatin1String("V");
    if (s.estado != EstadoLinha::Insercao && s.aprovacaoPagamento && aprovado) return s.origem != QLatin1String("P");
    return visibilidadeOrigem(s.origem, 0).notaEntrada;
}

HabilitacaoCusto habilitacaoLinhaCusto(const SituacaoLinhaCusto &s) {
    using K = ControleCusto;
    HabilitacaoCusto h;
    // a row that came with the advance keeps its commitment and cost object
    h[K::Empenho] = !s.doAdiantamento;
    h[K::ObjetoCusto] = !s.doAdiantamento;
    // on the unified chart the account decides: its only object is set and
    // locked, an account without cost centre takes none
    if (s.planoContasUnificado && s.contaLida) {
        if (!s.centroCusto || s.objetosDaConta == 1) h[K::ObjetoCusto] = false;
    }
    h[K::RotuloConta] = !s.planoContasUnificado;
    h[K::PainelHistorico] = s.visualizaHistorico;
    // the history stays open also on the advance's rows
    h[K::Historico] = s.visualizaHistorico;
    return h;
}

} // namespace valto::titulos
