// The lot's billing release: the button's state by lot, the checks as tables,
// and the editor's button driven offscreen on order 1009 (lot 4, weighed and
// closed at slaughter) against the demo database.

#include "../framework/modal.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/core/liberacao_faturamento.h"
#include "purchase_orders/editor_janela/liberacao_faturamento.h"
#include "purchase_orders/editor_janela/lotes_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/precos_lote.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>

using namespace valto;
using namespace valto::compra;
using valto::test::ScriptedDialogs;

// Table test of the rules that turn a lot's data into the button's state; it needs no database and
// no window.
TEST(LiberacaoFaturamentoRegras, EstadoDoBotaoPorLote) {
    struct Caso {
        const char *nome;
        LoteFaturamento lote;
        bool habilitado, libera, precos;
        std::optional<bool> negociacao; // the lock the lot sets, if any
    };
    // Builds an existing lot from five flags, in the order settlement closed, lot closed, dead
    // weight, released, live settlement. Being all bool, swapped arguments would still compile.
    auto lote = [](bool acertoEncerrado, bool encerrado, bool pesoMorto, bool liberado, bool acerto) {
        LoteFaturamento l;
        l.existe = true;
        l.acertoEncerrado = acertoEncerrado;
        l.encerrado = encerrado;
        l.pesoMorto = pesoMorto;
        l.liberado = liberado;
        l.acertoNaoCancelado = acerto;
        return l;
    };
    // Differs from the plain "sem lote" case in the weight type alone, and that is enough to set
    // the negotiation lock even though there is no lot.
    LoteFaturamento semLoteVivo;
    semLoteVivo.pesoMorto = false;
    // The weight type decides whether an open lot can be released. With all five flags false the
    // lot is live weight and may be released while open; with dead weight alone set the button
    // stays off until the lot is closed. Once released, the button undoes, unless a live
    // settlement uses the lot.
    const Caso casos[] = {
        {"sem lote", LoteFaturamento{}, false, false, false, std::nullopt},
        {"sem lote, peso vivo", semLoteVivo, false, false, false, true},
        {"acerto encerrado", lote(true, true, true, false, true), false, false, false, std::nullopt},
        {"morto aberto", lote(false, false, true, false, false), false, false, false, std::nullopt},
        {"vivo aberto libera", lote(false, false, false, false, false), true, true, true, true},
        {"morto encerrado libera", lote(false, true, true, false, false), true, true, true, true},
        {"liberado desfaz", lote(false, true, true, true, false), true, false, false, false},
        {"liberado com acerto", lote(false, true, true, true, true), false, false, false, std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const EstadoFaturamentoLote e = estadoFaturamentoLote(c.lote);
        EXPECT_EQ(e.habilitado, c.habilitado);
        // The mode means something only on an enabled button, so disabled cases leave it
        // unchecked.
        if (e.habilitado) EXPECT_EQ(e.libera, c.libera);
        EXPECT_EQ(e.alteraPrecos, c.precos);
        // Commission follows price editing in every row of the table, so one expected value serves
        // both.
        EXPECT_EQ(e.comissao, c.precos);
        EXPECT_EQ(e.liberaNegociacao, c.negociacao);
    }
    // contract orders need the settlement release first
    EXPECT_TRUE(exigeLiberacaoAcerto(1, 5, 0));
    // The first argument picks the rule: 0 asks for nothing, 1 asks only when the second is not
    // zero, and 2 asks whatever the second is. In the case of mode 1, a third argument of 1 lifts
    // the demand: (1, 5, 0) requires the release and (1, 5, 1) does not.
    EXPECT_FALSE(exigeLiberacaoAcerto(1, 0, 0));
    EXPECT_FALSE(exigeLiberacaoAcerto(1, 5, 1));
    EXPECT_TRUE(exigeLiberacaoAcerto(2, 0, 0));
    EXPECT_FALSE(exigeLiberacaoAcerto(0, 5, 0));
}

TEST(LiberacaoFaturamentoRegras, LinhasDePrecoNaOrdemDasVerificacoes) {
    // A line that passes each check; the cases spoil a copy of it. Its discount is zero and not
    // missing, which counts as filled in.
    LinhaPrecoFaturamento boa;
    boa.valor_unitario = Decimal(300);
    boa.especie_nota = 1;
    boa.especie_pauta = 1;
    boa.desconto = Decimal();
    boa.peso_liquido = Decimal(250);
    boa.especie = 1;
    boa.tipificacao = 1;
    // The messages break their lines with a carriage return, so the expected texts must carry the
    // same character.
    const QString fim = QStringLiteral("\rProcesso Interrompido");
    const QString valor =
        QString::fromUtf8("Existe Classificação sem Valor Unitário Preenchido ou Valor Unitário menor ou igual a zero.") + fim;
    const QString nota = QString::fromUtf8("Existe Classificação sem Espécie Nota Preenchida.") + fim;
    const QString pauta = QString::fromUtf8("Existe Classificação sem Espécie Pauta Preenchida.") + fim;
    const QString desconto = QString::fromUtf8("Existe Classificação sem Desconto Preenchido.") + fim;
    const QString peso =
        QString::fromUtf8("Existe Classificação sem Peso Líquido Preenchido ou Peso Líquido menor ou igual a zero.") + fim;
    const QString diferente = QString::fromUtf8("Existe Espécie Pauta diferente da Espécie Abatida.") + fim;
    const QString tipificacao = QString::fromUtf8("Tipificação das Pesagens não informada.") + fim;
    struct Caso {
        const char *nome;
        // Changes the good line in place. The situation beside it is the lot's, and an empty
        // message means the lines are accepted.
        std::function<void(LinhaPrecoFaturamento &)> muda;
        const char *situacao;
        QString mensagem;
    };
    // The price is rounded to cents before it is tested: 0.004 becomes 0.00 and is refused, while
    // 0.005 becomes 0.01 and passes. The weight is compared as it stands, so 0.999 is refused
    // although it would round to 1.00. A missing invoice species is refused in situation "C" but
    // not in "A".
    const Caso casos[] = {
        {"completa", [](auto &) {}, "A", {}},
        {"sem valor", [](auto &l) { l.valor_unitario.reset(); }, "A", valor},
        {"valor arredonda a zero", [](auto &l) { l.valor_unitario = *Decimal::parse(QStringLiteral("0.004")); }, "A", valor},
        {"valor arredonda a um centavo", [](auto &l) { l.valor_unitario = *Decimal::parse(QStringLiteral("0.005")); }, "A", {}},
        {"sem nota em lote ativo", [](auto &l) { l.especie_nota.reset(); }, "A", {}},
        {"sem nota em lote cancelado", [](auto &l) { l.especie_nota.reset(); }, "C", nota},
        {"sem pauta", [](auto &l) { l.especie_pauta.reset(); }, "A", pauta},
        {"sem desconto", [](auto &l) { l.desconto.reset(); }, "A", desconto},
        {"peso abaixo de 1 kg", [](auto &l) { l.peso_liquido = *Decimal::parse(QStringLiteral("0.999")); }, "A", peso},
        {"peso de 1 kg", [](auto &l) { l.peso_liquido = Decimal(1); }, "A", {}},
        {"pauta diferente", [](auto &l) { l.especie_pauta = 2; }, "A", diferente},
        {"sem tipificacao", [](auto &l) { l.tipificacao.reset(); }, "A", tipificacao},
        // the checks run in order: the price before the discount
        {"sem desconto e sem valor", [](auto &l) { l.desconto.reset(); l.valor_unitario = Decimal(); }, "A", valor},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Copied anew for each case, so one case's damage does not carry over into the next.
        LinhaPrecoFaturamento ruim = boa;
        c.muda(ruim);
        // the failing line comes second: every line is looked at
        EXPECT_EQ(recusaLinhasPreco({boa, ruim}, QString::fromLatin1(c.situacao)).value_or(QString()), c.mensagem);
    }
    // A lot without price lines has nothing to refuse. The comparison is with nullopt itself,
    // since the value_or in the loop cannot tell an empty message from no message.
    EXPECT_EQ(recusaLinhasPreco({}, QStringLiteral("A")), std::nullopt);
}

namespace {

// Stands in for the order list that opens the editor. The order id appears twice, once under its
// display name and once under its column name, which is the one naOrdem searches by. The xmin
// column is PostgreSQL's mark of the transaction that wrote the row; it changes with an update and
// so serves as the row's version.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\", o.id_entidade_proprietario,\n"
    "       ep.codigo_entidade AS \"Código Pecuarista\", o.id_propriedade_rural, o.data_compra AS \"Data\",\n"
    "       o.data_abate AS \"Data Abate\", o.peso_morto AS \"Peso Morto\", o.valor_comissao, o.xmin::text AS versao_registro\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

// Lot 4 not yet released, its price lines complete, discount tables off.
const char *kLoteCompleto =
    "UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 4;"
    "UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0 WHERE codigo_empresa = 1;"
    "UPDATE valto_pec.lote_abate_preco p SET especie_pauta = c.id_especie_gado, id_especie_gado_nota = c.id_especie_gado,"
    "  valor_unitario = 300, desconto = 0, peso_liquido = greatest(coalesce(p.peso_liquido, 0), 100),"
    "  id_tipificacao_gado = coalesce(p.id_tipificacao_gado, 1)"
    "  FROM valto_pec.classificacao_pesagem c"
    " WHERE c.id_classificacao_pesagem = p.id_classificacao_pesagem AND p.id_lote_abate = 4";

// The first of lot 4's carcass lines, to spoil one line at a time.
const char *kPrimeiraLinha = "(SELECT min(id_lote_abate_preco) FROM valto_pec.lote_abate_preco"
                             " WHERE id_lote_abate = 4 AND tipo_peso = 'M' AND quantidade > 0)";

// Opens the real editor over a small order list and hands it to the test while its modal loop
// runs. GoogleTest builds a new fixture object for each test, so the members and SetUp start over
// every time.
class LiberacaoFaturamentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before the list is opened so that the tests begin with a lot that passes the price
        // checks. Both species columns are taken from the classification, which makes them agree
        // with the slaughtered species. A null weight or one under 100 becomes 100, while 250
        // stays 250.
        tdb.admin(kLoteCompleto);
        database.open(tdb.settings());
        lista.setSql(QString::fromUtf8(kLista));
        atualiza.modifySql = QStringList{QStringLiteral(
            "UPDATE valto_pec.ordem_compra_gado SET id_entidade_acessor = :ID_ENTIDADE_ACESSOR"
            " WHERE id_ordem_compra_gado = :OLD_ID_ORDEM_COMPRA_GADO")};
        // Edits stay in the list until they are applied, and are then written through the update
        // statement given above.
        lista.setCachedUpdates(true);
        // the stand-in list writes its rows under their version, as the order list does
        atualiza.version = {QStringLiteral("valto_pec.ordem_compra_gado"),
                            {{QStringLiteral("id_ordem_compra_gado"), QStringLiteral("ID_ORDEM_COMPRA_GADO")}}};
        lista.setUpdateObject(&atualiza);
        lista.open();
    }

    // The editor on `ordem`, on the lot-price page, with `passo` run inside its modal loop.
    void naOrdem(int ordem, const std::function<void(ordens::TF_OrdemCompraDetalhe &)> &passo) {
        // Stops this helper alone if the order is not in the list; the calling test goes on with
        // its next statement.
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
        auto janela = std::make_unique<ordens::TF_OrdemCompraDetalhe>();
        // Shows that the modal loop was entered and the step was run. Without it, a window that
        // did not open would skip the step's checks and the test would still pass.
        bool passou = false;
        // Has to be registered before AlteraRegistro, which blocks in the window's own loop until
        // the window closes.
        test::whenModal([&](QDialog *) {
            // Replaces the login prompt with a fixed user, so actions that ask for a login go on
            // without a dialog.
            janela->dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
            janela->PageControl2->setCurrentWidget(janela->TabSheet12);
            janela->pgContratos->setCurrentWidget(janela->TabSheet4);
            // Lets the events queued by the two page changes be handled before the step looks at
            // the buttons.
            QCoreApplication::processEvents();
            passo(*janela);
            passou = true;
        });
        janela->AlteraRegistro(lista);
        EXPECT_TRUE(passou);
    }
    // Asks the test database directly and not the window's dataset, so it tells what was really
    // stored. A dash stands for a lot that is not released.
    std::string liberacao() const {
        return tdb.adminScalar("SELECT coalesce(data_liberacao_fat::text, '-') FROM valto_pec.lote_abate WHERE id_lote_abate = 4");
    }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }

    // The declaration order matters: members are destroyed in reverse, so the query goes before
    // the connection it uses, and the connection before the test database.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

// Each check stops the release with its message and stores nothing; the
// stopping condition is set in the database before the click and taken back after.
TEST_F(LiberacaoFaturamentoTest, CadaVerificacaoRecusaSemGravar) {
    // The species name is read from the database, so the expected message follows the demo data
    // and not a copy of it.
    const std::string curral = sql("SELECT 'C09 - ( ' || descricao || ' )' FROM valto_pec.especie_gado WHERE id_especie_gado = 1");
    // This is a subquery and not a fixed id, so it is evaluated again in each statement. The cases
    // change none of the columns it filters on, which is why the undo reaches the same line as the
    // change.
    const std::string linha = kPrimeiraLinha;
    struct Caso {
        const char *nome;
        std::string ajusta, desfaz;
        QString mensagem;
        bool confirma; // the confirmation comes before this check
    };
    const QString fim = QStringLiteral("\rProcesso Interrompido");
    // The first two cases stop before the confirmation is asked and the others after it. In "pauta
    // diferente da abatida" the expression 3 - especie_pauta swaps species 1 and 2, so the same
    // statement also takes the change back: 1 becomes 2, then 1 again.
    const std::vector<Caso> casos = {
        {"curral nao alocado",
         "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado,"
         " numero_curral, quantidade) VALUES (9001, NULL, 2, 'C09', 3)",
         "DELETE FROM valto_pec.lote_abate_curral WHERE id_lote_abate_curral = 9001",
         QString::fromUtf8("Atenção!\r\rExiste Curral não alocado para o Abate:\r") + QString::fromStdString(curral) +
             QStringLiteral("\r\rVerifique a Escala do Abate!"),
         false},
        {"lote nao encerrado", "UPDATE valto_pec.lote_abate SET usuario_encerramento = NULL WHERE id_lote_abate = 4",
         "UPDATE valto_pec.lote_abate SET usuario_encerramento = 'COMPRADOR' WHERE id_lote_abate = 4",
         kMsgLoteNaoEncerrado, false},
        {"contrato sem liberacao de acerto",
         "UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 2 WHERE codigo_empresa = 1",
         "UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 0 WHERE codigo_empresa = 1",
         kMsgOrdemSemLiberacaoAcerto, true},
        {"sem tabela de desconto",
         "UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 1 WHERE codigo_empresa = 1",
         "UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0 WHERE codigo_empresa = 1",
         QString::fromUtf8("Operação não permitida! Não existe negociação de desconto cadastrada para a \rEspécie: "), true},
        {"valor unitario", "UPDATE valto_pec.lote_abate_preco SET valor_unitario = 0 WHERE id_lote_abate_preco = " + linha,
         "UPDATE valto_pec.lote_abate_preco SET valor_unitario = 300 WHERE id_lote_abate_preco = " + linha,
         QString::fromUtf8("Existe Classificação sem Valor Unitário Preenchido ou Valor Unitário menor ou igual a zero.") + fim,
         true},
        {"especie pauta", "UPDATE valto_pec.lote_abate_preco SET especie_pauta = NULL WHERE id_lote_abate_preco = " + linha,
         "UPDATE valto_pec.lote_abate_preco p SET especie_pauta = c.id_especie_gado FROM valto_pec.classificacao_pesagem c"
         " WHERE c.id_classificacao_pesagem = p.id_classificacao_pesagem AND p.id_lote_abate_preco = " + linha,
         QString::fromUtf8("Existe Classificação sem Espécie Pauta Preenchida.") + fim, true},
        {"desconto", "UPDATE valto_pec.lote_abate_preco SET desconto = NULL WHERE id_lote_abate_preco = " + linha,
         "UPDATE valto_pec.lote_abate_preco SET desconto = 0 WHERE id_lote_abate_preco = " + linha,
         QString::fromUtf8("Existe Classificação sem Desconto Preenchido.") + fim, true},
        {"peso liquido", "UPDATE valto_pec.lote_abate_preco SET peso_liquido = 0.9 WHERE id_lote_abate_preco = " + linha,
         "UPDATE valto_pec.lote_abate_preco SET peso_liquido = 100 WHERE id_lote_abate_preco = " + linha,
         QString::fromUtf8("Existe Classificação sem Peso Líquido Preenchido ou Peso Líquido menor ou igual a zero.") + fim,
         true},
        {"pauta diferente da abatida",
         "UPDATE valto_pec.lote_abate_preco SET especie_pauta = 3 - especie_pauta WHERE id_lote_abate_preco = " + linha,
         "UPDATE valto_pec.lote_abate_preco SET especie_pauta = 3 - especie_pauta WHERE id_lote_abate_preco = " + linha,
         QString::fromUtf8("Existe Espécie Pauta diferente da Espécie Abatida.") + fim, true},
        {"tipificacao", "UPDATE valto_pec.lote_abate_preco SET id_tipificacao_gado = NULL WHERE id_lote_abate_preco = " + linha,
         "UPDATE valto_pec.lote_abate_preco SET id_tipificacao_gado = 1 WHERE id_lote_abate_preco = " + linha,
         QString::fromUtf8("Tipificação das Pesagens não informada.") + fim, true},
    };
    // Sorted by item id, so that the texts taken before and after can be compared as they are.
    const std::string itens = "SELECT string_agg(situacao, ',' ORDER BY id_item_ordem_compra_gado)"
                              " FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1009";
    const std::string itensAntes = sql(itens);
    naOrdem(1009, [&](ordens::TF_OrdemCompraDetalhe &w) {
        QToolButton *b = w.LiberacaoFaturamento->b_LiberaFaturamento;
        // Clicking a disabled button does nothing in Qt, so the cases below would wait for
        // messages that do not come.
        ASSERT_TRUE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), kHintLiberaFaturamento);
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.nome);
            // The condition is set behind the open editor, whose button stays enabled. The message
            // can come up only if the check reads the database at the moment of the click.
            tdb.admin(c.ajusta);
            {
                // The inner block ends this script before the next case starts its own.
                ScriptedDialogs d;
                if (c.confirma) d.expect(kMsgConfirmaLiberacaoFaturamento, ui::Yes);
                d.expect(c.mensagem);
                b->click();
                // Two dialogs when the confirmation comes first, otherwise one. It must stop the
                // step here, because the next line takes the last dialog shown.
                ASSERT_EQ(d.shown().size(), c.confirma ? 2u : 1u);
                const ui::MessageRequest &m = d.shown().back();
                // The discount message ends in ": " and goes on with a species name, so for that
                // case the full text is not compared.
                if (!c.mensagem.endsWith(QStringLiteral(": "))) EXPECT_EQ(m.text, c.mensagem);
                EXPECT_EQ(m.title, QString::fromUtf8("Atenção"));
                EXPECT_EQ(m.icon, ui::Icon::Warning);
            }
            EXPECT_EQ(liberacao(), "-");
            // The flag is true while the lot is still to be released and turns false once it has
            // been, as the release test below shows.
            EXPECT_TRUE(w.Lotes->liberado_faturamento);
            // Taken back before the next case, since a condition left behind could stop the
            // release earlier and hide the check under test.
            tdb.admin(c.desfaz);
        }
        // all passes again: a "No" changes nothing
        ScriptedDialogs d;
        // With the last condition removed the release would go ahead, so here the answer "No" is
        // what stops it.
        d.expect(kMsgConfirmaLiberacaoFaturamento, ui::No);
        b->click();
    });
    EXPECT_EQ(liberacao(), "-");
    // Compared after the editor has closed, so a change to the items' situations made on closing
    // would show up too.
    EXPECT_EQ(sql(itens), itensAntes);
}

// Released: the price grid is closed for good and the button undoes; the undo
// gives the lot back. A settlement that uses the lot makes the database refuse
// the undo: the message reaches the user and the button keeps its mode.
TEST_F(LiberacaoFaturamentoTest, LiberaTravaAGradeEDesfaz) {
    // the release itself: without the supply contracts, whose price check it would run
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 0 WHERE codigo_empresa = 1");
    // a rendering-plant typing line without price does not block the release
    tdb.admin("UPDATE valto_pec.tipificacao_gado SET graxaria = 1 WHERE id_tipificacao_gado = 3;"
              "UPDATE valto_pec.lote_abate_preco SET id_tipificacao_gado = 3, valor_unitario = 0 WHERE id_lote_abate_preco = " +
              std::string(kPrimeiraLinha));
    // The data is prepared before the editor opens. The first carcass line has a zero price, which
    // the refusal test above saw turned down, but here it belongs to a type marked graxaria and
    // must not hold the lot back.
    naOrdem(1009, [&](ordens::TF_OrdemCompraDetalhe &w) {
        QToolButton *b = w.LiberacaoFaturamento->b_LiberaFaturamento;
        ordens::TPrecosLoteOrdemCompra &p = *w.Precos;
        ASSERT_TRUE(b->isEnabled());
        EXPECT_TRUE(p.SpeedButton1->isEnabled());
        // the price edit was open: the release closes it
        p.SpeedButton1->click();
        // The login was answered by the fixture, so the click opens the price edit without a
        // dialog. This must hold first, or the later check that the release closes the edit would
        // prove nothing.
        ASSERT_TRUE(p.login_alteracao_LoteAbatePreco);
        {
            ScriptedDialogs d;
            d.expect(kMsgConfirmaLiberacaoFaturamento, ui::Yes);
            b->click();
        }
        // The release has to show in the stored date, in the lot page's flag and in the button's
        // hint; the checks that follow look at the price grid and the window's own copy of the
        // lot.
        EXPECT_NE(liberacao(), "-");
        EXPECT_FALSE(w.Lotes->liberado_faturamento);
        EXPECT_EQ(b->toolTip(), kHintDesfazFaturamento);
        EXPECT_TRUE(b->isEnabled());
        EXPECT_FALSE(p.SpeedButton1->isEnabled());
        EXPECT_FALSE(p.login_alteracao_LoteAbatePreco);
        // The mark for a release in progress has to be cleared once it is over.
        EXPECT_FALSE(w.dados()->vLiberandoFaturamento);
        // The window must have reloaded the lot: the date is checked in its own dataset, not just
        // in the database.
        EXPECT_FALSE(w.dados()->Q_LoteAbate.fieldByName(QStringLiteral("DATA_LIBERACAO_FAT")).isNull());
        db::Query &q = w.dados()->Q_LoteAbatePreco;
        // With no row, index(0, c) would name no cell and the loop over the columns would prove
        // nothing.
        ASSERT_GT(q.recordCount(), 0);
        ui::DatasetModel *modelo = p.cxGrid1DBBandedTableView1->datasetModel();
        for (int c = 0; c < modelo->columnCount(); ++c)
            EXPECT_FALSE(modelo->flags(modelo->index(0, c)) & Qt::ItemIsEditable) << c;

        // a live settlement on the lot: the database refuses the undo
        tdb.admin("INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, encerrado, cancelado)"
                  " VALUES (9001, 1009, 1, 0, 0);"
                  "INSERT INTO valto_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (9001, 4)");
        // The settlement was added while the window was open, so the button still offers the undo.
        // Opened afresh, the lot would have it disabled, as the "liberado com acerto" rule shows.
        // The date kept here must be the same after the refusal.
        const std::string liberado = liberacao();
        {
            ScriptedDialogs d;
            d.expect(kMsgConfirmaDesfazerFaturamento, ui::Yes);
            // Comes after the confirmation: the user agrees first, and the database's refusal then
            // appears as a second dialog.
            d.expect(QString::fromUtf8("Lote utilizado em acerto"));
            b->click();
        }
        EXPECT_EQ(liberacao(), liberado);
        EXPECT_FALSE(w.Lotes->liberado_faturamento);
        EXPECT_EQ(b->toolTip(), kHintDesfazFaturamento);

        // settlement cancelled: the undo goes through
        tdb.admin("UPDATE valto_pec.acerto SET cancelado = 1 WHERE id_acerto = 9001");
        {
            ScriptedDialogs d;
            d.expect(kMsgConfirmaDesfazerFaturamento, ui::Yes);
            b->click();
        }
        // The undo brings back the starting state: no date, the flag true, the release hint, and
        // the price edit available again.
        EXPECT_EQ(liberacao(), "-");
        EXPECT_TRUE(w.Lotes->liberado_faturamento);
        EXPECT_EQ(b->toolTip(), kHintLiberaFaturamento);
        EXPECT_TRUE(p.SpeedButton1->isEnabled());
    });
}

// The focused lot sets the button: a lot released and used by a live
// settlement offers no undo; a dead-weight lot not closed offers nothing.
TEST_F(LiberacaoFaturamentoTest, BotaoSegueOLoteFocado) {
    struct Caso {
        const char *nome;
        std::string ajusta;
        bool habilitado;
        // Compared only when the button is enabled; the disabled cases leave it empty.
        QString dica;
    };
    const std::vector<Caso> casos = {
        {"liberado", "UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-10' WHERE id_lote_abate = 4", true,
         kHintDesfazFaturamento},
        {"liberado e em acerto",
         "UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-10' WHERE id_lote_abate = 4;"
         "INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, encerrado, cancelado)"
         " VALUES (9002, 1009, 1, 0, 0); INSERT INTO valto_pec.acerto_lote VALUES (9002, 4)",
         false, {}},
        {"nao encerrado", "UPDATE valto_pec.lote_abate SET data_encerramento = NULL WHERE id_lote_abate = 4", false, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // One transaction for the whole setup, so the case that sets the date and adds the
        // settlement takes effect at once.
        tdb.admin("BEGIN;" + c.ajusta + "; COMMIT");
        // Each case opens a new editor, so the button's state comes from loading the lot and not
        // from an earlier click.
        naOrdem(1009, [&](ordens::TF_OrdemCompraDetalhe &w) {
            QToolButton *b = w.LiberacaoFaturamento->b_LiberaFaturamento;
            EXPECT_EQ(b->isEnabled(), c.habilitado);
            if (c.habilitado) EXPECT_EQ(b->toolTip(), c.dica);
            // Prices stay closed in all three cases: two lots are already released and the third
            // is dead weight not yet closed.
            EXPECT_FALSE(w.Precos->SpeedButton1->isEnabled());
        });
        // Clears the release date and completes the price lines for the next case. The statement
        // after it closes the lot again, ten hours after its slaughter date, and removes the
        // test's settlements, which are the ones numbered above 9000, with their lot lines going
        // first.
        tdb.admin(kLoteCompleto);
        tdb.admin("UPDATE valto_pec.lote_abate SET data_encerramento = data_abate + interval '10 hours' WHERE id_lote_abate = 4;"
                  "DELETE FROM valto_pec.acerto_lote WHERE id_acerto > 9000; DELETE FROM valto_pec.acerto WHERE id_acerto > 9000");
    }
}

// Live-weight lots: more carcass heads than live heads of an invoice species
// stop the release, naming the first such species by name.
TEST_F(LiberacaoFaturamentoTest, QuantidadesDivergentesVivoEMorto) {
    // Carcass lines with no live lines to match count as a divergence.
    EXPECT_EQ(recusaQuantidadesVivoMorto(database, 4).has_value(), true) << "lot 4 has carcass lines only";
    // one empty live line per invoice species of the lot
    tdb.admin("INSERT INTO valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
              " quantidade, peso, id_especie_gado_nota)"
              " SELECT 9000 + row_number() OVER (ORDER BY id_especie_gado_nota), 4, 'V', min(id_classificacao_pesagem), 0, 0,"
              "        id_especie_gado_nota"
              "   FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 4 AND tipo_peso = 'M' GROUP BY id_especie_gado_nota");
    // The expected name is the first in alphabetical order among the species whose carcass lines
    // have both weight and heads. The live lines just added have zero heads, so each of these
    // species diverges.
    const std::string primeira = sql("SELECT min(e.descricao) FROM valto_pec.lote_abate_preco p JOIN valto_pec.especie_gado e"
                                     " ON e.id_especie_gado = p.id_especie_gado_nota"
                                     " WHERE p.id_lote_abate = 4 AND p.tipo_peso = 'M' AND p.peso > 0 AND p.quantidade > 0");
    EXPECT_EQ(recusaQuantidadesVivoMorto(database, 4).value_or(QString()),
              QString::fromUtf8("Quantidades divergentes entre peso vivo e peso morto da Espécie ") +
                  QString::fromStdString(primeira) + QStringLiteral(".\rProcesso Interrompido"));
    // as many live heads as carcass heads: no refusal
    tdb.admin("UPDATE valto_pec.lote_abate_preco v SET quantidade = (SELECT sum(m.quantidade) FROM valto_pec.lote_abate_preco m"
              " WHERE m.id_lote_abate = 4 AND m.tipo_peso = 'M' AND m.peso > 0"
              "   AND m.id_especie_gado_nota = v.id_especie_gado_nota) WHERE v.id_lote_abate_preco > 9000");
    // The update gave each added live line the heads of its species' carcass lines. If a species
    // has 30 carcass heads, 0 live heads are refused and 30 are accepted, since equal counts do
    // not diverge.
    EXPECT_EQ(recusaQuantidadesVivoMorto(database, 4), std::nullopt);
}
