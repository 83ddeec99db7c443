// The save checks of an order as one routine over a snapshot of the row.
#include "purchase_orders/core/checagem_gravacao.h"

#include <gtest/gtest.h>

#include <functional>

using namespace valto::ordens;

namespace {

// Server date and slaughter date in the baseline, fixed because refusal texts spell dates out: a
// five-day limit has to print 11/12/2026 to 21/12/2026 on any machine clock.
const QDate kHoje(2026, 12, 16);
// A refusal the user chose: no message is shown.
const QString kSilenciosa = QStringLiteral("(sem mensagem)");

// Builds an edit that passes the whole chain, so each case states just its deviation. Each
// previous value equals its current one, meaning nothing changed; fields not set here keep the
// defaults of the struct, and the cases rely on those too.
InstantaneoOrdem valida() {
    InstantaneoOrdem o;
    o.situacaoLida = o.situacaoAtual = QStringLiteral("PE");
    o.codigoPecuarista = o.codigoPecuaristaAnterior = 101;
    o.idProprietario = 101;
    o.idPropriedade = o.idPropriedadeAnterior = 1001;
    o.dataServidor = kHoje;
    o.dataAbate = kHoje;
    // Counts in both directions from dataServidor: 16 December gives 11 to 21, so a slaughter date
    // six days ahead (the 22nd) is refused.
    o.diasLimiteAbate = 5;
    o.numeroCar = QStringLiteral("MS-1");
    o.codigoEmpresa = 7;
    o.editorNaTela = true;
    o.consultaSefaz = true;
    o.tipoEntidade = QStringLiteral("J");
    o.nomePecuarista = QStringLiteral("Agropecuária Três Lagoas");
    return o;
}

} // namespace

// Drives the routine through a table. Each row alters the valid snapshot and scripts the two
// outside answers, then the loop compares refusal, focus field, box, propagation and number of
// registry queries.
TEST(ChecagemGravacao, CadaPassoComSuaRecusa) {
    struct Caso {
        const char *oque;
        // std::function gives one member type to both the plain lambdas and those capturing
        // trocaPropriedade.
        std::function<void(InstantaneoOrdem &)> muda;
        // As the rows use it: 0 lets the save go on and may lead to the question, 1 refuses as
        // inactive, -1 refuses as unreachable, and another value such as 3 passes without the
        // question.
        int respostaCnpj; // what the registry answers
        bool sim;         // the answer to the receivings question
        // Since empty stands for a pass, a refusal with empty text needs the marker kSilenciosa to
        // be told apart.
        QString texto;    // empty: passes
        CampoRecusa campo = CampoRecusa::Nenhum;
        CaixaRecusa caixa = CaixaRecusa::Aviso;
        bool propaga = false;
        // The zero default is an assertion too: a row that omits it fails if the registry is
        // consulted.
        int consultas = 0; // registry queries expected
    };
    const QString escala = QStringLiteral("ATENÇÃO! Operação não Permitida!. Escala de Abate já fechada para essa Ordem "
                                          "de Compra, não será possivel alterar Pecuarista e Propriedade Rural.");
    const QString cnpjInativo = QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e "
                                               "tente novamente.");
    const QString semConexao = QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de "
                                              "conexão ocorreu. Por favor, tente novamente mais tarde.");
    const QString validade = QStringLiteral("Operação não Permitida!\r\nA Data do Abate não poderá ser maior que a Data "
                                            "de Validade da Ordem de Compra!");
    // Alters the previous id (1002 against 1001), so the property counts as changed while the
    // current data stays valid. With entity type J and the query enabled, this is enough to reach
    // the registry.
    auto trocaPropriedade = [](InstantaneoOrdem &o) { o.idPropriedadeAnterior = 1002; };
    // Initialisation is positional, so a row expecting a query must also spell out campo, caixa
    // and propaga. A new member of Caso belongs at the end, or existing rows shift.
    const Caso casos[] = {
        {"válida", [](auto &) {}, 0, true, {}},
        {"ação de estado não checa nada",
         [](auto &o) {
             // The two settings below would each cause a refusal on an ordinary save: no supplier
             // code, and a status AP that differs from the PE that was read. Passing shows the
             // flag skips both checks.
             o.atualizandoSituacao = true;
             o.codigoPecuarista = 0;
             o.situacaoAtual = QStringLiteral("AP");
         },
         0, true, {}},
        {"escala fechada e pecuarista trocado",
         [](auto &o) {
             // Needs both conditions, as a closed schedule with unchanged parties passes in the
             // following row. The expected zero queries also place this refusal ahead of the
             // registry.
             o.escalaFechada = true;
             o.codigoPecuaristaAnterior = 102;
         },
         0, true, escala},
        {"escala fechada sem troca de partes", [](auto &o) { o.escalaFechada = true; }, 0, true, {}},
        {"situação mudada por outro processo", [](auto &o) { o.situacaoAtual = QStringLiteral("FE"); }, 0, true,
         QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi atualizada por Outro "
                        "processo!")},
        {"inclusão não compara a situação",
         [](auto &o) {
             // The cleared status differs from situacaoLida yet is accepted. An insertion also
             // queries the registry with unchanged parties, hence the one expected query.
             o.insercao = true;
             o.situacaoAtual.clear();
         },
         0, true, {}, CampoRecusa::Nenhum, CaixaRecusa::Aviso, false, 1},
        {"sem pecuarista", [](auto &o) { o.codigoPecuarista = o.codigoPecuaristaAnterior = 0; }, 0, true,
         QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"), CampoRecusa::CodigoPecuarista},
        {"sem propriedade", [](auto &o) { o.idPropriedade = o.idPropriedadeAnterior = 0; }, 0, true,
         QStringLiteral("ATENÇÃO! É necessário informar a Propriedade Rural!"), CampoRecusa::Propriedade},
        {"recebimento com o pecuarista principal", [](auto &o) { o.recebimentoPecuaristaPrincipal = true; }, 0, true,
         QStringLiteral("Já existe Recebimento para essa Ordem de Compra !\r\nPara alterar o Pecuarista e/ou "
                        "Propriedade da Ordem de Compra, desmarque primeiro o flag de Fornecedor diferente no "
                        "Recebimento!"),
         CampoRecusa::Nenhum, CaixaRecusa::AvisoAtencao},
        {"CNPJ inativo", trocaPropriedade, 1, true, cnpjInativo, CampoRecusa::CodigoPecuarista, CaixaRecusa::Aviso,
         false, 1},
        {"registro sem resposta", trocaPropriedade, -1, true, semConexao, CampoRecusa::Nenhum, CaixaRecusa::Aviso,
         false, 1},
        {"pessoa física não consulta",
         [&](auto &o) {
             // The scripted answer is 1, which would refuse as inactive, so a pass proves that
             // entity type F skips the query.
             trocaPropriedade(o);
             o.tipoEntidade = QStringLiteral("F");
         },
         1, true, {}},
        {"consulta desligada",
         [&](auto &o) {
             trocaPropriedade(o);
             o.consultaSefaz = false;
         },
         1, true, {}},
        {"recebimentos: Não aborta sem mensagem",
         [&](auto &o) {
             // Answering No stops the save through a refusal whose text is empty; the caller must
             // test for the refusal itself, not for its text.
             trocaPropriedade(o);
             o.precisaAtualizarRecebimento = true;
         },
         0, false, kSilenciosa, CampoRecusa::Nenhum, CaixaRecusa::Aviso, false, 1},
        {"recebimentos: Sim propaga",
         [&](auto &o) {
             // The invoice flag alone is enough to raise the question, just as the receiving flag
             // is in the row above. Yes lets the save pass with propagarRecebimentos set.
             trocaPropriedade(o);
             o.precisaAtualizarNotaFiscal = true;
         },
         0, true, {}, CampoRecusa::Nenhum, CaixaRecusa::Aviso, true, 1},
        {"recebimentos com acerto não pergunta",
         [&](auto &o) {
             // The scripted answer is No, which would abort if the question were asked. Passing
             // without propagation shows temAcerto suppresses the question, though the registry is
             // still queried.
             trocaPropriedade(o);
             o.precisaAtualizarRecebimento = true;
             o.temAcerto = true;
         },
         0, false, {}, CampoRecusa::Nenhum, CaixaRecusa::Aviso, false, 1},
        {"outra resposta do registro não propaga",
         [&](auto &o) {
             // Again the scripted No would abort, so the pass shows that answer 3 does not lead to
             // the question.
             trocaPropriedade(o);
             o.precisaAtualizarRecebimento = true;
         },
         3, false, {}, CampoRecusa::Nenhum, CaixaRecusa::Aviso, false, 1},
        {"recusa posterior desfaz a propagação",
         [&](auto &o) {
             // The user has already said Yes when the invoiced check refuses. The flag must come
             // back false, or a caller could propagate changes of an order that was not saved.
             trocaPropriedade(o);
             o.precisaAtualizarRecebimento = true;
             o.faturada = true;
         },
         0, true, QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"), CampoRecusa::Nenhum,
         CaixaRecusa::Aviso, false, 1},
        {"abate depois da validade",
         [](auto &o) {
             // Validity on the 15th against slaughter on the 16th. The row after it leaves
             // dataValidade null, which sorts before any real date and is therefore refused with
             // the same text.
             o.utilizaValidadeOc = true;
             o.dataValidade = kHoje.addDays(-1);
         },
         0, true, validade},
        {"validade vazia conta como a menor", [](auto &o) { o.utilizaValidadeOc = true; }, 0, true, validade},
        {"validade sem editor na tela",
         [](auto &o) {
             // dataValidade is null here as well, which would refuse with the editor on screen;
             // the pass comes from editorNaTela alone.
             o.utilizaValidadeOc = true;
             o.editorNaTela = false;
         },
         0, true, {}},
        {"data fora da janela", [](auto &o) { o.dataAbate = kHoje.addDays(6); }, 0, true,
         QStringLiteral("A Data do Abate deve estar entre: 11/12/2026 A 21/12/2026"), CampoRecusa::DataAbate},
        {"zero dias só o dia do servidor",
         [](auto &o) {
             // Zero is a real limit and not "no limit": the window shrinks to 16/12 on both ends,
             // so the 17th is refused.
             o.diasLimiteAbate = 0;
             o.dataAbate = kHoje.addDays(1);
         },
         0, true, QStringLiteral("A Data do Abate deve estar entre: 16/12/2026 A 16/12/2026"), CampoRecusa::DataAbate},
        {"sem almoxarifado de terceiros", [](auto &o) { o.terceiroValido = false; }, 0, true,
         QStringLiteral("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o Pecuarista 101 - "
                        "Agropecuária Três Lagoas"),
         CampoRecusa::CodigoPecuarista},
        {"rastreado sem procedência", [](auto &o) { o.rastreado = true; }, 0, true,
         QStringLiteral("Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", portanto é obrigatório "
                        "informar a procedência para todas as compras efetuadas, mesmo não sendo animais Rastreados!"),
         CampoRecusa::Procedencia},
        {"regra da procedência", [](auto &o) { o.recusaProcedencia = QStringLiteral("Cartão vencido"); }, 0, true,
         QStringLiteral("Cartão vencido")},
    };
    for (const Caso &c : casos) {
        // A fresh snapshot per row keeps one row's changes from leaking into the next.
        InstantaneoOrdem o = valida();
        c.muda(o);
        int consultas = 0;
        const ResultadoGravacao r = checaGravacaoOrdem(
            o, [&] { ++consultas; return c.respostaCnpj; },
            [&](const QString &pergunta) {
                // Checked inside the callback, so the wording is verified whenever the question is
                // asked; whether it was asked shows through the refusal or the propagation flag.
                EXPECT_EQ(pergunta, kPerguntaPropagacao);
                return c.sim;
            });
        // Compared before the pass/refuse split, so query count and propagation are verified for
        // refused rows too.
        EXPECT_EQ(consultas, c.consultas) << c.oque;
        EXPECT_EQ(r.propagarRecebimentos, c.propaga) << c.oque;
        if (c.texto.isEmpty()) {
            EXPECT_FALSE(r.recusa) << c.oque << ": " << (r.recusa ? r.recusa->texto.toStdString() : "");
            continue;
        }
        // ASSERT leaves the whole test, skipping the remaining rows, because the lines below
        // dereference the refusal.
        ASSERT_TRUE(r.recusa) << c.oque;
        EXPECT_EQ(r.recusa->texto, c.texto == kSilenciosa ? QString() : c.texto) << c.oque;
        EXPECT_EQ(r.recusa->campo, c.campo) << c.oque;
        EXPECT_EQ(r.recusa->caixa, c.caixa) << c.oque;
    }
}

// What a passed chain hands back for the row: planner position and text, the
// price table in force, the contract, the ceiling's recomputation.
TEST(ChecagemGravacao, DerivacoesDaLinha) {
    // Only the id, 7, is compared further down; the dates and the last number just complete the
    // contract.
    const ContratoMp contrato{7, QDate(2026, 12, 1), QDate(2027, 5, 31), 30};
    struct Caso {
        const char *oque;
        std::function<void(InstantaneoOrdem &)> muda;
        QString recusa;                      // empty: passes
        // Empty means the planner position stays as it is, which differs from 0, the position
        // given on a day without orders.
        std::optional<int> campoResource;
        std::optional<qlonglong> tabela;
        std::optional<qlonglong> contrato;
        bool alcada = false;
    };
    const QString semTabela =
        QStringLiteral("Atenção! Não existe tabela de Preço vigente na data 16/12/2026. Por favor verifique!");
    const Caso casos[] = {
        {"edição sem mudanças", [](auto &) {}, {}, {}, {}, {}},
        {"inclusão toma a posição do dia",
         [](auto &o) {
             // The day's order count is used directly as the position: 3 orders give position 3.
             o.insercao = true;
             o.ordensNoDia = 3;
         },
         {}, 3, {}, {}},
        {"data mudada toma a posição do novo dia",
         [](auto &o) {
             // An edit gets a position only when its date changed. A count of 0 must yield a
             // filled 0, not an empty result.
             o.dataAbateMudou = true;
             o.ordensNoDia = 0;
         },
         {}, 0, {}, {}},
        {"cota 2: inclusão sem tabela vigente",
         [](auto &o) {
             // Only the insertion requires a table in force; the same setup as an edit passes in
             // the next row and returns no table.
             o.insercao = true;
             o.validarCotaOc = 2;
             o.dataCota = kHoje;
         },
         semTabela, {}, {}, {}},
        {"cota 2: edição sem tabela vigente passa", [](auto &o) { o.validarCotaOc = 2; }, {}, {}, {}, {}},
        {"cota 2: inclusão toma a tabela",
         [](auto &o) {
             // temTabelaPreco is set, yet the insertion still takes table 4; that flag matters for
             // edits only. Position 0 comes along because it is an insertion with no orders
             // counted.
             o.insercao = true;
             o.validarCotaOc = 2;
             o.tabelaVigente = 4;
             o.temTabelaPreco = true;
         },
         {}, 0, 4, {}},
        {"cota 2: edição sem tabela toma a vigente",
         [](auto &o) {
             o.validarCotaOc = 2;
             o.tabelaVigente = 4;
         },
         {}, {}, 4, {}},
        {"cota 2: edição com tabela a mantém",
         [](auto &o) {
             // An empty result tells the caller to leave the row's own table alone, even though
             // table 4 is in force.
             o.validarCotaOc = 2;
             o.tabelaVigente = 4;
             o.temTabelaPreco = true;
         },
         {}, {}, {}, {}},
        {"cota 1 não procura tabela",
         [](auto &o) {
             o.insercao = true;
             o.validarCotaOc = 1;
             o.tabelaVigente = 4;
         },
         {}, 0, {}, {}},
        {"contrato na inclusão",
         [&](auto &o) {
             // Value 2 here and value 1 in the next row both turn contracts on; leaving the field
             // at its default turns them off, as a later row shows.
             o.insercao = true;
             o.utilizaContratoMp = 2;
             o.contrato = contrato;
         },
         {}, 0, {}, 7},
        {"contrato com partes ou data mudadas",
         [&](auto &o) {
             o.utilizaContratoMp = 1;
             o.partesOuDataMudaram = true;
             o.contrato = contrato;
         },
         {}, {}, {}, 7},
        {"contrato sem mudança não é procurado",
         [&](auto &o) {
             // Without partesOuDataMudaram an edit returns no contract, although one is present in
             // the snapshot.
             o.utilizaContratoMp = 1;
             o.contrato = contrato;
         },
         {}, {}, {}, {}},
        {"contrato desligado",
         [&](auto &o) {
             o.insercao = true;
             o.contrato = contrato;
         },
         {}, 0, {}, {}},
        {"alçada com modificação",
         [](auto &o) {
             o.ativaAlcadaCompra = true;
             o.vModifica = true;
             o.idModificaOc = 3;
         },
         {}, {}, {}, {}, true},
        {"alçada sem modificação no editor",
         [](auto &o) {
             // Differs from the row above just in vModifica, so the recomputation needs that flag
             // besides the active ceiling.
             o.ativaAlcadaCompra = true;
             o.idModificaOc = 3;
         },
         {}, {}, {}, {}},
        {"recusa não deriva nada",
         [](auto &o) {
             // The insertion and the ceiling settings would each fill a result if the order
             // passed; the refusal must leave them all empty.
             o.insercao = true;
             o.ativaAlcadaCompra = o.vModifica = true;
             o.idModificaOc = 3;
             o.faturada = true;
         },
         QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"), {}, {}, {}},
    };
    for (const Caso &c : casos) {
        InstantaneoOrdem o = valida();
        // Both callbacks are passed empty below, and an insertion would otherwise query the
        // registry, so the query has to be off.
        o.consultaSefaz = false;
        c.muda(o);
        const ResultadoGravacao r = checaGravacaoOrdem(o, {}, {});
        if (!c.recusa.isEmpty()) {
            ASSERT_TRUE(r.recusa) << c.oque;
            EXPECT_EQ(r.recusa->texto, c.recusa) << c.oque;
            // The missing price table is reported in an error box, unlike the warnings that most
            // refusals in the first test expect.
            if (c.recusa == semTabela) {
                EXPECT_EQ(r.recusa->caixa, CaixaRecusa::Erro);
            }
            EXPECT_FALSE(r.campoResource || r.idPrecoOriginacao || r.contrato || r.reprocessaAlcada) << c.oque;
            continue;
        }
        // The message dereferences the refusal, which is fine because gtest evaluates it only on
        // failure, when a refusal exists.
        ASSERT_FALSE(r.recusa) << c.oque << ": " << r.recusa->texto.toStdString();
        EXPECT_EQ(r.campoResource, c.campoResource) << c.oque;
        EXPECT_EQ(r.idPrecoOriginacao, c.tabela) << c.oque;
        // Reduces the contract to an optional id, so that "no contract" and "contract 7" compare
        // in one step.
        EXPECT_EQ(r.contrato ? std::optional<qlonglong>(r.contrato->id) : std::nullopt, c.contrato) << c.oque;
        EXPECT_EQ(r.reprocessaAlcada, c.alcada) << c.oque;
    }
}

// The planner's text: names cut at 20 characters, empty without a code.
TEST(ChecagemGravacao, TextoDoPlanner) {
    InstantaneoOrdem o = valida();
    o.consultaSefaz = false;
    o.idOrdem = 1001;
    o.cabecas = 120;
    // Exactly 20 characters (12 + 1 + 4 + 1 + 2), held in its own field apart from the full
    // nomePecuarista that refusal texts use.
    o.nomePecuaristaPlanner = QStringLiteral("Agropecuária Três La");
    // With no value for "Ass:", the label and its trailing space stay, so the text keeps four
    // lines separated by \r\n.
    EXPECT_EQ(checaGravacaoOrdem(o, {}, {}).numeroDescricaoOc,
              QStringLiteral("O.C: Nº 1001\r\nPec: Agropecuária Três La\r\nAss: \r\nCabeças: 120"));
}
