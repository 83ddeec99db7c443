/*
 * Checks the rules that open or close the controls of the payable-title editor, and of its
 * cost-row dialog, without building a window or a connection. The tests fill a plain situation
 * struct, pass it to one function and compare the returned decision with a hand-written
 * expectation. Most run a table of named cases through a loop, and the case name or its inputs are
 * streamed into each assertion so that a failing row can be found. The last tests cover the
 * entry-invoice tab, the cost row and the currencies of the payment summary, which are decided the
 * same way from their own structs.
 */
#include "payables/core/controles_titulo.h"
#include "payables/core/historico_pagamento.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace valto::titulos;

namespace {
using C = Controle;
using E = EstadoLinha;
// Approval codes shared by the tests below; by the case names, N is pending, A approved and V
// stamped. They are QString constants because the situation struct holds the code as text.
const QString A = QStringLiteral("A"), V = QStringLiteral("V"), N = QStringLiteral("N");
} // namespace

// Crosses origin, approval, row state and the view-only flag. The cases are chosen in neighbouring
// pairs, so when a rule changes, look for the pair that differs in the changed input.
TEST(ControlesTitulo, OrigemAprovacaoEstadoEModo) {
    struct Caso {
        const char *nome;
        const char *origem;
        QString aprovacao;
        // The state of the dataset row and the flag below are separate inputs: "aprovado em
        // navegacao" has a row at rest in an editor that may still edit, while "aprovado so para
        // ver" has the same row state with the flag off.
        E estado;
        bool ativa;
        // Controls expected open and controls expected closed. A control in neither list is not
        // checked for that case, and an empty list asserts nothing, so the lists need not cover
        // the whole enum.
        std::vector<C> ligados, desligados;
    };
    // Approval alone does not decide the value field. With origin D in edit, Valor is open under N
    // and closed under A, yet origin P under V keeps it open. A folha title, origin L, closes
    // Valor even though it is pending and in edit.
    const Caso casos[] = {
        {"novo avulso", "D", N, E::Insercao, true,
         {C::Origem, C::Empresa, C::Especie, C::Fornecedor, C::Valor, C::Moeda, C::Novo, C::FechamentoCambio,
          C::Contrato, C::Favorecido, C::OrdemVenda},
         {C::Emissao}},
        {"novo adiantamento", "A", N, E::Insercao, true, {C::Valor, C::Especie, C::Empresa},
         {C::Origem, C::Fornecedor, C::Parcela}},
        {"pendente em edicao", "D", N, E::Edicao, true,
         {C::Origem, C::Especie, C::Valor, C::Desconto, C::DataDesconto, C::CustoAdiciona}, {}},
        // the edit mode opens the cost buttons again; their click checks the right
        {"aprovado em edicao", "D", A, E::Edicao, true, {C::Numero, C::Observacao, C::Moeda, C::CustoAdiciona},
         {C::Especie, C::Valor, C::Fornecedor, C::Desconto, C::Vencimento, C::VencimentoOriginal}},
        {"vistado previsao em edicao", "P", V, E::Edicao, true,
         {C::Origem, C::Especie, C::Valor, C::Vencimento, C::CustoExclui}, {C::Emissao}},
        {"aprovado so para ver", "D", A, E::Navegacao, false, {C::Parcela},
         {C::Numero, C::Observacao, C::Moeda, C::Origem, C::Novo, C::CustoAdiciona, C::LocalCobranca,
          C::FechamentoCambio, C::Contrato, C::Favorecido, C::OrdemVenda}},
        {"pendente so para ver", "T", N, E::Navegacao, false, {C::Parcela},
         {C::FechamentoCambio, C::Contrato, C::Favorecido, C::OrdemVenda}},
        {"aprovado em navegacao", "T", A, E::Navegacao, true,
         {C::FechamentoCambio, C::Contrato, C::Favorecido, C::OrdemVenda}, {C::Valor}},
        {"nota de entrada", "M", N, E::Edicao, true, {C::Valor}, {C::Empresa, C::Fornecedor}},
        {"folha de pagamento", "L", N, E::Edicao, true,
         {C::ObservacaoPagFor, C::FechamentoCambio, C::Contrato, C::Favorecido, C::OrdemVenda},
         {C::Numero, C::Valor, C::Observacao, C::Origem, C::Empresa, C::LocalCobranca}},
    };
    for (const Caso &c : casos) {
        SituacaoEditor s;
        s.origem = QString::fromLatin1(c.origem);
        s.situacaoAprovacao = c.aprovacao;
        s.estado = c.estado;
        s.ativaOuDesativa = c.ativa;
        // Set for every case here, so the expectations describe an installation where payments go
        // through approval; the table does not vary it.
        s.aprovacaoPagamento = true;
        const Habilitacao h = habilitacaoEditor(s);
        // The enum value is printed as its number, so a failure has to be matched against the
        // declaration order of the controls.
        for (C l : c.ligados) EXPECT_TRUE(h.at(l)) << c.nome << " control " << int(l);
        for (C d : c.desligados) EXPECT_FALSE(h.at(d)) << c.nome << " control " << int(d);
    }
}

// The show's rules beyond state and approval, each from a plain title in edit.
TEST(ControlesTitulo, RegrasDaExibicao) {
    struct Caso {
        const char *nome;
        // Changes just the fields the case is about; everything else comes from the base built in
        // the loop, which is origin D, pending, in edit. An empty body therefore tests the base
        // itself, as "outras despesas oferece novo" does.
        std::function<void(SituacaoEditor &)> ajusta;
        std::vector<C> ligados, desligados;
    };
    // The controls a tax entry must close, shared by its edit and view-only cases. It includes
    // adding and deleting cost rows, while CustoModifica is expected open in both, so an entry of
    // this kind may change a cost row but not add or remove one.
    const std::vector<C> cabecalhoEPaginas = {
        C::Origem,      C::Empresa,  C::LocalCobranca, C::Especie,       C::Numero,        C::Fornecedor,
        C::Emissao,     C::Vencimento, C::Moeda,       C::Valor,         C::Multa,         C::Desconto,
        C::BancoPortador, C::Parcela, C::CustoAdiciona, C::CustoExclui,  C::FechamentoCambio, C::Contrato,
        C::Favorecido,  C::OrdemVenda};
    const Caso casos[] = {
        {"entrada de tributação", [](SituacaoEditor &s) { s.tributacao = true; },
         {C::CustoModifica, C::Observacao, C::ObservacaoPagFor, C::Novo}, cabecalhoEPaginas},
        {"entrada de tributação só para ver", [](SituacaoEditor &s) {
             // The view-only flag is turned off on top of the tax entry, and the cost change and
             // both observations must still be open. The tax rule therefore wins over the
             // view-only rule for these controls.
             s.tributacao = true;
             s.ativaOuDesativa = false;
         },
         {C::CustoModifica, C::Observacao, C::ObservacaoPagFor}, cabecalhoEPaginas},
        {"contrato não oferece novo", [](SituacaoEditor &s) { s.origem = QStringLiteral("T"); }, {C::Origem}, {C::Novo}},
        {"outras despesas oferece novo", [](SituacaoEditor &) {}, {C::Novo, C::Origem, C::Favorecido}, {}},
        {"com instruções o favorecido é delas", [](SituacaoEditor &s) { s.semInstrucoes = false; },
         {C::Origem}, {C::Favorecido}},
        {"aprovado trava a origem", [](SituacaoEditor &s) { s.situacaoAprovacao = A; }, {C::Numero}, {C::Origem}},
        {"aprovado integrado mantém a origem", [](SituacaoEditor &s) {
             // Pairs with the case before it: A alone closes the origin, and A together with
             // integrado leaves it open.
             s.situacaoAprovacao = A;
             s.integrado = true;
         },
         {C::Origem}, {}},
        {"integrado só para ver", [](SituacaoEditor &s) {
             // The exception for integrado does not reach a title that is only shown: the origin
             // closes again.
             s.integrado = true;
             s.ativaOuDesativa = false;
         },
         {}, {C::Origem}},
        {"faturamento C: vencimento perto", [](SituacaoEditor &s) {
             // With metodoC on and the title stamped, one day to the due date closes
             // LocalCobranca. The next case moves to two days and expects it open, so the limit
             // lies between 1 and 2; keep both cases when touching the comparison.
             s.metodoC = true;
             s.situacaoAprovacao = V;
             s.diasAteVencimento = 1;
         },
         {}, {C::LocalCobranca}},
        {"faturamento C: vencimento longe", [](SituacaoEditor &s) {
             s.metodoC = true;
             s.situacaoAprovacao = V;
             s.diasAteVencimento = 2;
         },
         {C::LocalCobranca}, {}},
        {"faturamento C: pendente", [](SituacaoEditor &s) {
             // Zero days would be inside the limit, but the title is still pending from the base,
             // and LocalCobranca stays open. The nearness of the due date counts here only after
             // the title has left N.
             s.metodoC = true;
             s.diasAteVencimento = 0;
         },
         {C::LocalCobranca}, {}},
        {"faturamento C: aberto pelo pedido", [](SituacaoEditor &s) {
             // The same method and approval as the near and far cases, now with the editor opened
             // from the order, which must leave LocalCobranca open.
             s.metodoC = true;
             s.situacaoAprovacao = V;
             s.abertoPeloPedido = true;
         },
         {C::LocalCobranca}, {}},
        {"faturamento C: integrado só para ver", [](SituacaoEditor &s) {
             // The flag set here is recnoDataflex, not the integrado used by the origin cases.
             // Together with metodoC it opens LocalCobranca and the supplier although the editor
             // is view-only and the row is at rest, a combination that closes LocalCobranca in the
             // first test's table.
             s.metodoC = true;
             s.recnoDataflex = true;
             s.ativaOuDesativa = false;
             s.estado = E::Navegacao;
         },
         {C::LocalCobranca, C::Fornecedor}, {}},
        {"alterado pela lista", [](SituacaoEditor &s) { s.listaVisivel = true; },
         {C::Observacao, C::Multa, C::BancoPortador},
         {C::Empresa, C::Especie, C::Numero, C::Fornecedor, C::Vencimento, C::VencimentoOriginal, C::Moeda, C::Valor,
          C::NumeroBanco, C::Origem, C::Desconto, C::DataDesconto}},
        {"novo pela lista", [](SituacaoEditor &s) {
             // Insertion lifts the closing that the list brings to a title in edit: value, number
             // and origin, all closed in the case before, are open for a new title.
             s.listaVisivel = true;
             s.estado = E::Insercao;
         },
         {C::Valor, C::Numero, C::Origem}, {}},
        {"previsão pendente pela lista", [](SituacaoEditor &s) {
             // Origin P while pending is a partial exception: value, number, due date and origin
             // reopen, but company and currency stay closed as for other titles changed through
             // the list.
             s.listaVisivel = true;
             s.origem = QStringLiteral("P");
         },
         {C::Valor, C::Numero, C::Vencimento, C::Origem}, {C::Empresa, C::Moeda}},
        {"sem faturamento C: vencimento perto", [](SituacaoEditor &s) {
             // The counterpart of the near due date above: same approval and same single day, but
             // metodoC left off, so LocalCobranca must stay open.
             s.situacaoAprovacao = V;
             s.diasAteVencimento = 1;
         },
         {C::LocalCobranca}, {}},
    };
    for (const Caso &c : casos) {
        SituacaoEditor s;
        // The base goes in first and ajusta runs after it, because a case may replace any of these
        // fields; in the other order the base would overwrite the case.
        s.origem = QStringLiteral("D");
        s.situacaoAprovacao = N;
        s.estado = E::Edicao;
        s.aprovacaoPagamento = true;
        c.ajusta(s);
        const Habilitacao h = habilitacaoEditor(s);
        for (C l : c.ligados) EXPECT_TRUE(h.at(l)) << c.nome << " control " << int(l);
        for (C d : c.desligados) EXPECT_FALSE(h.at(d)) << c.nome << " control " << int(d);
    }
}

// Inputs that come from the user's rights, the configuration and the title's history rather than
// from the origin. Each block starts from a fresh struct and names what it changes, so the
// remaining fields are the struct's defaults.
TEST(ControlesTitulo, DireitosEConfiguracao) {
    SituacaoEditor s;
    s.estado = E::Navegacao;
    s.ativaOuDesativa = false;
    // Without this right, the view-only case of the first test expects CustoAdiciona closed.
    s.alteraDistribuicao = true;
    EXPECT_TRUE(habilitacaoEditor(s).at(C::CustoAdiciona));   // view-only, distribution still open to him

    SituacaoEditor r;
    r.estado = E::Edicao;
    // With data replication on, the company is fixed once the title exists. The same struct is
    // used twice and only the row state changes, which ties the difference to Edicao against
    // Insercao.
    r.replicacaoDados = true;
    EXPECT_FALSE(habilitacaoEditor(r).at(C::Empresa));
    r.estado = E::Insercao;
    EXPECT_TRUE(habilitacaoEditor(r).at(C::Empresa));

    SituacaoEditor pago;
    pago.estado = E::Edicao;
    // A title that already has settlements may not change its currency, even in edit.
    pago.possuiBaixas = true;
    EXPECT_FALSE(habilitacaoEditor(pago).at(C::Moeda));

    SituacaoEditor travado;
    // All four locks are set together, and origin, supplier, new and value must each be closed.
    travado.travas = {true, true, true, true};
    const Habilitacao h = habilitacaoEditor(travado);
    for (C c : {C::Origem, C::Fornecedor, C::Novo, C::Valor}) EXPECT_FALSE(h.at(c)) << int(c);
}

// The tab "Nota Entrada" by the title's origin: an advance's compensation
// under its invoices, every other origin the invoices alone.
TEST(ControlesTitulo, AbaNotaEntradaPorOrigem) {
    struct Caso {
        const char *origem;
        bool compensacao;
        const char *legenda;
        // Expected alturaNotaEntrada: 132 goes with the compensation shown for origin A, and 0
        // with every other case in the table.
        int altura;
    };
    // The empty origin and the lower-case "a" show that the match is exact and that anything else
    // falls back to the plain "Nota Entrada" tab.
    const Caso casos[] = {
        {"A", true, "Compensação", 132},   {"M", false, "Nota Entrada", 0}, {"T", false, "Nota Entrada", 0},
        {"D", false, "Nota Entrada", 0},   {"P", false, "Nota Entrada", 0}, {"", false, "Nota Entrada", 0},
        {"a", false, "Nota Entrada", 0},
    };
    for (const Caso &c : casos) {
        const AbaNotaEntrada a = abaNotaEntrada(QString::fromUtf8(c.origem));
        EXPECT_EQ(a.compensacao, c.compensacao) << c.origem;
        // The legend holds accented letters, so the literal has to be read as UTF-8; Latin-1 would
        // garble "Compensação" and the comparison would fail.
        EXPECT_EQ(a.legenda, QString::fromUtf8(c.legenda)) << c.origem;
        EXPECT_EQ(a.alturaNotaEntrada, c.altura) << c.origem;
    }
}

// Whether the tab shows at all, apart from what it holds. It depends on the row state, the
// payment-approval setting, the approval code and the origin together.
TEST(ControlesTitulo, AbaNotaEntradaVisivel) {
    struct Caso {
        EstadoLinha estado;
        bool aprovacaoPagamento;
        const char *situacao;
        const char *origem;
        bool visivel;
    };
    // These local names hide the file-level E alias and N string, so in this test N is a row state
    // and approval codes must be written as literals.
    const EstadoLinha I = EstadoLinha::Insercao, E = EstadoLinha::Edicao, N = EstadoLinha::Navegacao;
    // In these cases M, T and A show the tab whatever the rest says. Origin D needs an existing
    // row, the setting on and an approval past N: {E, true, "A", "D"} shows it, while the same
    // title in insertion, with the setting off, or still N does not. Origin P stays hidden even
    // when approved.
    const Caso casos[] = {
        {I, false, "N", "M", true},  {I, false, "N", "T", true},  {I, false, "N", "A", true},
        {I, false, "N", "D", false}, {I, true, "A", "D", false},  {E, false, "A", "D", false},
        {E, true, "N", "D", false},  {E, true, "N", "A", true},   {E, true, "A", "D", true},
        {N, true, "V", "O", true},   {E, true, "A", "P", false},  {E, true, "V", "M", true},
    };
    for (const Caso &c : casos) {
        SituacaoEditor s;
        s.estado = c.estado;
        s.aprovacaoPagamento = c.aprovacaoPagamento;
        s.situacaoAprovacao = QString::fromUtf8(c.situacao);
        s.origem = QString::fromUtf8(c.origem);
        EXPECT_EQ(notaEntradaVisivel(s), c.visivel) << int(c.estado) << c.aprovacaoPagamento << c.situacao << c.origem;
    }
}

// The cost-row dialog: row from the advance, the unified chart's account and
// the accounting parameter of the history panel.
TEST(ControlesTitulo, LinhaDeCusto) {
    using K = ControleCusto;
    struct Caso {
        const char *nome;
        SituacaoLinhaCusto s;
        // Expected results in the order they are asserted below: commitment, cost object, account
        // label, history panel, history field.
        bool empenho, objeto, rotulo, painel, historico;
    };
    // Builds a situation from positional arguments so that the table stays one line per case. Five
    // of the six are bools, so a swapped pair would compile; check the order against this
    // signature.
    const auto s = [](bool adiantamento, bool unificado, bool historico, bool lida, bool centro, int objetos) {
        SituacaoLinhaCusto r;
        r.doAdiantamento = adiantamento;
        r.planoContasUnificado = unificado;
        r.visualizaHistorico = historico;
        r.contaLida = lida;
        r.centroCusto = centro;
        r.objetosDaConta = objetos;
        return r;
    };
    // A row from the advance closes commitment and object whatever the chart. With the unified
    // chart the object depends on the account read: open before any read, closed with 0 or 1
    // object, open with 2, since there is then something to choose. The label follows the chart
    // alone, and the panel and its field follow the history setting alone.
    const Caso casos[] = {
        {"comum", s(false, false, false, false, false, 0), true, true, true, false, false},
        {"comum com histórico", s(false, false, true, false, false, 0), true, true, true, true, true},
        {"do adiantamento", s(true, false, true, false, false, 0), false, false, true, true, true},
        {"unificado, conta ainda não lida", s(false, true, false, false, false, 0), true, true, false, false, false},
        {"unificado, um objeto só", s(false, true, false, true, true, 1), true, false, false, false, false},
        {"unificado, vários objetos", s(false, true, true, true, true, 2), true, true, false, true, true},
        {"unificado, sem centro de custo", s(false, true, false, true, false, 0), true, false, false, false, false},
        {"unificado, do adiantamento", s(true, true, true, true, true, 2), false, false, false, true, true},
    };
    for (const Caso &c : casos) {
        const HabilitacaoCusto h = habilitacaoLinhaCusto(c.s);
        EXPECT_EQ(h.at(K::Empenho), c.empenho) << c.nome;
        EXPECT_EQ(h.at(K::ObjetoCusto), c.objeto) << c.nome;
        EXPECT_EQ(h.at(K::RotuloConta), c.rotulo) << c.nome;
        EXPECT_EQ(h.at(K::PainelHistorico), c.painel) << c.nome;
        EXPECT_EQ(h.at(K::Historico), c.historico) << c.nome;
    }
}

// The payment-history summary: panels by the title's currency, and which
// foreign "Liquidado" rows show by the setting and the payments' currencies.
TEST(ControlesTitulo, ResumoDoHistorico) {
    struct Caso {
        const char *nome;
        qlonglong moedaTitulo, estrangeira1;
        // Goes to contaMoedaInternacional; the table uses 0, 1 and 2.
        int conta;
        qlonglong pago1, pago2;
        bool estrangeira;
        int largura;
        QStringList linhas;
        qlonglong resumo1, resumo2;
    };
    // A dollar title narrows the national panel from 608 to 409 and shows the foreign one; a title
    // with no currency counts as national. The rows follow the payments: paid in 3 gives
    // "Liquidado €" and summary currency 3. With no foreign payment, setting 0 falls back to the
    // first foreign currency, while setting 1 shows no row.
    const Caso casos[] = {
        {"nacional, nada estrangeiro", 1, 0, 0, 0, 0, false, 608, {}, 0, 0},
        {"nacional, sem moeda da configuração", 1, 0, 2, 0, 0, false, 608, {}, 0, 0},
        {"nacional, só a primeira estrangeira", 1, 2, 0, 0, 0, false, 608, {QStringLiteral("Liquidado US$")}, 2, 0},
        {"conta 1 sem pagamento estrangeiro", 1, 2, 1, 0, 0, false, 608, {}, 0, 0},
        {"dólar pago em euro", 2, 2, 0, 3, 0, true, 409, {QStringLiteral("Liquidado €")}, 3, 0},
        {"dólar pago nas duas", 2, 2, 1, 2, 3, true, 409,
         {QStringLiteral("Liquidado US$"), QStringLiteral("Liquidado €")}, 2, 3},
        {"sem moeda no título", 0, 2, 0, 0, 0, false, 608, {QStringLiteral("Liquidado US$")}, 2, 0},
    };
    // Test currencies: 1, 2 and 3 have a symbol and any other number gives an empty string, so an
    // absent currency, 0, reaches the function with an empty symbol.
    const auto cifra = [](qlonglong m) {
        return m == 1 ? QStringLiteral("R$") : m == 2 ? QStringLiteral("US$") : m == 3 ? QStringLiteral("€") : QString();
    };
    for (const Caso &c : casos) {
        MoedasResumo m;
        m.moedaTitulo = c.moedaTitulo;
        m.cifraTitulo = cifra(c.moedaTitulo);
        m.moedaNacional = 1;
        m.cifraNacional = cifra(1);
        m.moedaEstrangeira1 = c.estrangeira1;
        m.cifraEstrangeira1 = cifra(c.estrangeira1);
        m.contaMoedaInternacional = c.conta;
        m.moedaPagamento1 = c.pago1;
        m.cifraPagamento1 = cifra(c.pago1);
        m.moedaPagamento2 = c.pago2;
        m.cifraPagamento2 = cifra(c.pago2);
        const ResumoHistorico r = resumoHistorico(m);
        // The trailing space belongs to the label.
        EXPECT_EQ(r.rotuloNacional, QStringLiteral("Moeda Nacional (R$) ")) << c.nome;
        EXPECT_EQ(r.estrangeira, c.estrangeira) << c.nome;
        EXPECT_EQ(r.larguraNacional, c.largura) << c.nome;
        // The foreign label is the title's own symbol even when its panel is not shown, so a
        // national title expects "R$" here and one without a currency expects an empty text.
        EXPECT_EQ(r.rotuloEstrangeira, cifra(c.moedaTitulo)) << c.nome;
        QStringList linhas;
        // Only the labels are gathered, and list equality compares order too, so the first
        // payment's row must come before the second's.
        for (const LinhaLiquidado &l : r.linhas) linhas << l.rotulo;
        EXPECT_EQ(linhas, c.linhas) << c.nome;
        // The summary currencies go with the rows: with one row the second is 0, with none both
        // are.
        EXPECT_EQ(r.moedaResumo1(), c.resumo1) << c.nome;
        EXPECT_EQ(r.moedaResumo2(), c.resumo2) << c.nome;
    }
}
