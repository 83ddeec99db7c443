// Rules that span rows hold on every write road: two terminals on the demo
// data, terminal B doing exactly what the module does for its action between
// terminal A's read and A's write. What is stored must be what the two actions
// one after the other could have stored, and A is told when it lost.
#include "../framework/modal.h"
#include "framework/core/session.h"
#include "framework/guard.h"
#include "payables/core/parcelas_titulo.h"
#include "payables/core/servico_titulo.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/db/values.h"
#include "purchase_orders/core/adiantamentos.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor/negociacao_ordem.h"
#include "purchase_orders/core/negociacao.h"
#include "purchase_orders/core/previsao_abate.h"
#include "purchase_orders/lista/previsao_reprogramar.h"
#include "purchase_orders/editor_janela/adiantamentos_ordem.h"
#include "platform/db/database.h"
#include "platform/db/parentlock.h"
#include "platform/db/query.h"
#include "purchase_orders/core/formas_pagamento_gravadas.h"
#include "purchase_orders/core/liberacao_faturamento.h"
#include "purchase_orders/core/lot_prices.h"
#include "purchase_orders/editor_janela/liberacao_faturamento.h"
#include "purchase_orders/core/preco_contratual.h"
#include "purchase_orders/core/vinculo_recebimento.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/preco_contratual.h"
#include "purchase_orders/editor_janela/precos_lote.h"
#include "framework/dbgrid.h"
#include "framework/datasetmodel.h"
#include "purchase_orders/workflow/acoes_ordem.h"
#include "support/duas_sessoes.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace valto;

namespace {

// Literals here carry accents, and the expected messages are compared as text with what the
// program shows, so they have to be decoded as UTF-8 and not as Latin-1.
QString S(const char *s) { return QString::fromUtf8(s); }

// The two terminals of one row, on a fresh copy of the demo data.
struct Terminais {
    // Declared ahead of both connections: members are built in this order and destroyed in
    // reverse, so the database exists before a and b open and is still there while they go away.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database a{QStringLiteral("Data_Base")};
    db::Database b{QStringLiteral("outra")};
    Terminais() {
        tdb.openSession(a);
        // B logs in as another user than A. A row that needs the same user on both terminals has
        // to close b and open it again in its preparo, as tituloDoAdiantamento does.
        b.open(tdb.settings(test::kOther, test::kOtherPassword));
    }
    // Reads as the administrator and through neither terminal, so a row's result does not depend
    // on what a or b still holds in its own datasets.
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // Where A's write asks the user (a modal search, an editor), the row calls
    // this: B's write runs and commits there.
    std::function<void()> vezDeB = [] {};
    // The slaughter days written in the rows (17 to 28 December 2026) all lie after this moment.
    // Moving the clock past them would change which dates count as future.
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

// The value picks the branch of the test that runs the row, and with it who commits B. In the
// first and last case the test opens and commits B's transaction itself; in the middle one
// test::escreveComBAberta does the interleaving, since B has to stay open while A is already
// writing.
enum class QuandoB {
    AntesDaEscritaDeA,  // B commits between A's read and A's write
    DuranteAEscritaDeA, // B's transaction is open when A writes, commits when A waits on it
    NaPerguntaDeA,      // B commits while A's write waits on the user: at perguntaDeA, or where the row calls Terminais::vezDeB
};

// One row of the test. It runs as preparo, leA, then escreveB and escreveA interleaved as quando
// says, and ends with gravado compared to esperado and mensagemA looked for in what A saw. preparo
// and leA may be left empty; escreveB, escreveA and gravado are called without a check, so each
// row must set them. escreveB should leave the commit to the test, which decides when B's work
// becomes visible to A.
struct CasoDuasSessoes {
    std::string nome;
    std::function<void(Terminais &)> preparo;  // the data, as the administrator
    std::function<void(Terminais &)> leA;      // what terminal A reads (and answers) first
    std::function<void(Terminais &)> escreveB; // what terminal B writes
    QuandoB quando = QuandoB::AntesDaEscritaDeA;
    // Matched as a part of the dialog's text. Left empty in a NaPerguntaDeA row, the row's own
    // escreveA must call vezDeB, or the test fails because B never wrote.
    QString perguntaDeA;                       // the question A answers while B writes (NaPerguntaDeA)
    std::function<void(Terminais &)> escreveA; // A's write
    std::function<std::string(Terminais &)> gravado;
    std::string esperado;  // what gravado reads once both are done
    // One text that contains this is enough, whether it was raised or shown in a dialog. When it
    // is empty only raised errors fail the row; dialogs shown on the way are not looked at.
    QString mensagemA;     // what A is told (a dialog or the error raised); empty: nothing refused
};

// ---- purchase orders ---------------------------------------------------------

// One receiving order, two purchase orders linking it at once.
CasoDuasSessoes vinculoRecebimento() {
    CasoDuasSessoes c;
    c.nome = "ordem de recebimento vinculada a duas ordens de compra";
    c.preparo = [](Terminais &t) {
        // Clears the billing release on the lots of both orders, so that the two links start from
        // the same footing and the receiving order is the one thing they compete for.
        t.tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL"
                    " WHERE id_ordem_compra_gado IN (1004, 1009)");
    };
    // A sees its order without a link before B starts. The later refusal must therefore come from
    // what the write itself finds and not from this earlier answer.
    c.leA = [](Terminais &t) { EXPECT_FALSE(compra::estadoVinculo(t.a, 1004).vinculado()); };
    c.escreveB = [](Terminais &t) { compra::vinculaOrdemRecebimento(t.b, nullptr, 1009, 961); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) { compra::vinculaOrdemRecebimento(t.a, nullptr, 1004, 961); };
    c.gravado = [](Terminais &t) {
        // Lists the orders that hold 961. Had both links gone through, two numbers would come back
        // and not the single 1009.
        return t.sql("SELECT string_agg(id_ordem_compra_gado::text, ' ' ORDER BY 1) FROM valto_pec.ordem_compra_gado"
                     " WHERE id_ordem_recebimento = 961");
    };
    c.esperado = "1009";
    c.mensagemA = S("Ordem de Recebimento 961 já vinculada a outra Ordem de Compra.");
    return c;
}

// The close checks the terms while another terminal removes half of them.
CasoDuasSessoes fechamentoComPrazosRemovidos() {
    CasoDuasSessoes c;
    c.nome = "ordem fechada sem 100% das formas de pagamento";
    c.preparo = [](Terminais &t) {
        // With the instalment values at zero the terms of order 1001 are judged by their
        // percentages, which is what the expected message quotes: B takes one line away and 50% is
        // left.
        t.tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
                    "UPDATE valto_pec.forma_pagamento_ordem_compra SET valor_parcela = 0"
                    " WHERE id_ordem_compra_gado = 1001");
    };
    c.leA = [](Terminais &t) { EXPECT_EQ(t.sql("SELECT situacao FROM valto_pec.ordem_compra_gado"
                                               " WHERE id_ordem_compra_gado = 1001"), "PE"); };
    // the terms' dataset removing a line: the order locked, the line gone, the rule on what is stored
    c.escreveB = [](Terminais &t) {
        // The lock on the order comes first and is what A's close runs into. Without it B could
        // remove a line while A, having already counted 100%, goes on to close the order.
        const auto pais = db::lockParents(
            t.b, {{S("valto_pec.ordem_compra_gado"), {{S("id_ordem_compra_gado"), 1001}}}});
        t.b.exec(S("DELETE FROM valto_pec.forma_pagamento_ordem_compra WHERE id_forma_pagamen_ordem_compra = 2"));
        // Runs after the DELETE and in the same transaction, so the rule sees the lines that are
        // left. It works on the order row that lockParents returned, not on one read before the
        // lock.
        compra::checaFormasPagamentoGravadas(t.b, pais.front());
    };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) {
        ordens::AcoesOrdemCompra acoes(ordens::Tela::Lista, true, t.a);
        // Answers the request for a user name directly, so that no login window stops the row.
        acoes.relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        acoes.Fechar(1001);
    };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT situacao FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001");
    };
    // The order is still in the state leA read: the refused close must leave no trace of itself.
    c.esperado = "PE";
    c.mensagemA = S("Percentual informado na Ordem de Compra: 50%!");
    return c;
}

// The order editor on order 1004, the step run with the editor up.
struct EditorOrdem {
    // Plays the part of the order list behind the editor. The window takes its record from the
    // list's current row, so the query offers both the captioned columns and the plain key and id
    // columns. Callers pass the order they need; without one it is 1004.
    explicit EditorOrdem(db::Database &d, qlonglong ordem = 1004) : ordem(ordem), lista(&d) {
        lista.setSql(QString::fromUtf8(
            "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
            "       o.situacao AS \"Situação\", o.id_modifica_oc, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\",\n"
            "       ea.nome AS \"Assessor Pecuário\", o.id_entidade_proprietario, ep.codigo_entidade AS \"Código Pecuarista\",\n"
            "       ep.nome AS \"Pecuarista\", o.id_propriedade_rural, o.observacao, o.data_compra AS \"Data\",\n"
            "       o.data_abate AS \"Data Abate\", o.valor_total AS \"Valor Total\", o.id_preco_originacao,\n"
            "       pr.descricao AS \"Propriedade Rural\", o.id_contrato_mp, o.liberado_para_acerto,\n"
            "       o.peso_morto AS \"Peso Morto\", o.valor_comissao,\n"
            "       o.xmin::text AS versao_registro\n"
            "  FROM valto_pec.ordem_compra_gado o\n"
            "  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
            "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
            "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
            " WHERE o.codigo_empresa = 1 ORDER BY o.id_ordem_compra_gado"));
        // Of the whole row only id_contrato_mp is written back. The row is found by the OLD_ value
        // of the key field, that is, the key as it was read, under the caption the list gives it.
        atualiza.modifySql = QStringList{QStringLiteral("UPDATE valto_pec.ordem_compra_gado SET id_contrato_mp = :ID_CONTRATO_MP"
                                                        " WHERE id_ordem_compra_gado = :\"OLD_Número Ordem Compra\"")};
        // Ties the table's key column to the list field that carries it under another name. The
        // list also selects xmin as versao_registro; PostgreSQL gives a row a new xmin on every
        // update, so a changed value shows that another terminal wrote the row after it was read.
        atualiza.version = {QStringLiteral("valto_pec.ordem_compra_gado"),
                            {{QStringLiteral("id_ordem_compra_gado"), QStringLiteral("Número Ordem Compra")}}};
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&atualiza);
        lista.open();
    }
    void abre(const std::function<void(ordens::TF_OrdemCompraDetalhe &)> &passo) {
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
        auto janela = std::make_unique<ordens::TF_OrdemCompraDetalhe>();
        bool passou = false;
        // Has to be registered before AlteraRegistro, because that call keeps control while the
        // window is up. The step runs from inside the modal loop, with the editor already filled
        // from the list.
        test::whenModal([&](QDialog *) {
            passo(*janela);
            passou = true;
        });
        janela->AlteraRegistro(lista);
        // Catches a window that never came up. The step would then be skipped in silence, and a
        // row that expects nothing stored could pass without A having tried anything.
        EXPECT_TRUE(passou);
    }
    qlonglong ordem;
    db::Query lista;
    db::UpdateSql atualiza;
};

// The title editor over a new title, saved with "Grava" once `antes` ran.
titulos::AbreEditor editorQueGrava(std::function<void()> antes) {
    return [antes](titulos::TituloPagarDados &dados, titulos::ModoEditor modo, const titulos::TravasEditor &travas) {
        ui::TF_Titulo_Pagar_Detalhe editor(dados);
        editor.travas = travas;
        editor.AtivaOuDesativa = modo != titulos::ModoEditor::Consulta;
        editor.show();
        // At this point dados is filled and the editor is open, but nothing is stored by it yet.
        // B's write goes here; an empty function means the title is saved straight away, as B
        // itself does.
        if (antes) antes();
        ui::guard([&] { editor.B_GravaClick(); });
        // A save that was refused can leave the editor open, so it is closed here before the local
        // window goes out of scope.
        if (editor.isVisible()) editor.close();
    };
}

// Adds a closed lot of 20 carcasses to order 1004. Each weighs 150 + 150 = 300 kg, together 6000
// kg, which is 400 @ at 15 kg to the arroba. Hedge 1 needs 250 @ and fits on its own; once B has
// taken 200 @ there are 200 @ of this lot left and it no longer does.
const char *kLotePesado =
    "UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 1 WHERE codigo_empresa = 1;"
    "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao, data_abate,"
    " sequencia, numero_lote, quantidade, situacao, data_encerramento, usuario_encerramento)"
    " VALUES (9001, 1004, 1, 1, '2026-12-17', 9, 9, 20, 'A', '2026-12-17 10:00', 'COMPRADOR');"
    "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia, id_especie_gado, peso1, peso2)"
    " SELECT 90000 + g, 9001, g, 1, 150, 150 FROM generate_series(1, 20) g";

// Hedge 1 (10 x 25 @) applied by A from the hedge search while B, on the same
// order, does `b`.
CasoDuasSessoes hedgeNaPesquisa(const char *nome, std::function<void(Terminais &)> b, const char *esperado,
                                const QString &mensagem) {
    CasoDuasSessoes c;
    c.nome = nome;
    c.preparo = [](Terminais &t) { t.tdb.admin(kLotePesado); };
    c.escreveB = std::move(b);
    c.quando = QuandoB::NaPerguntaDeA;
    // The same steps of A serve both hedge rows. What differs is B's write, and with it the rule
    // that turns A down: the weight left in one, the release for settlement in the other.
    c.escreveA = [](Terminais &t) {
        EditorOrdem e(t.a);
        e.abre([&](ordens::TF_OrdemCompraDetalhe &w) {
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            w.pgContratos->setCurrentWidget(w.TabSheet1);
            // Lets the events queued by the two tab changes run, so that the contract tab has
            // settled before its button is clicked.
            QCoreApplication::processEvents();
            ordens::TPrecoContratualOrdemCompra &p = *w.PrecoContratual;
            // the remaining weight and the release were read before the search
            p.escolheHedge = [&](const QString &, const db::Params &) {
                t.vezDeB();
                return QVariant(1);
            };
            p.btnAddContrato->click();
        });
    };
    c.gravado = [](Terminais &t) {
        // Writes each hedge as id:weight, with trailing zeros cut, so B's 200 @ on hedge 2 reads
        // as 2:200. A dash means the order has no hedge at all, which is the result when B only
        // released the order.
        return t.sql("SELECT coalesce(string_agg(id_contrato_hedge_negociado || ':' || trim_scale(peso_utilizado), ' '"
                     " ORDER BY id_contrato_hedge_negociado_oc), '-') FROM valto_pec.contrato_hedge_negociado_oc"
                     " WHERE id_ordem_compra_gado = 1004");
    };
    c.esperado = esperado;
    c.mensagemA = mensagem;
    return c;
}

// B's hedge row as the contract tab writes it: the order locked, the row, the rules on what is stored.
void bAplicaHedge(Terminais &t, int hedge, int peso) {
    // Every hedge of the order is weighed against the same total, so the writers must queue on the
    // order row. Locking only the new hedge row would let two inserts pass the check side by side.
    const auto pais = db::lockParents(t.b, {{S("valto_pec.ordem_compra_gado"), {{S("id_ordem_compra_gado"), 1004}}}});
    t.b.exec(S("INSERT INTO valto_pec.contrato_hedge_negociado_oc (id_contrato_hedge_negociado_oc,"
               " id_contrato_hedge_negociado, id_ordem_compra_gado, peso_utilizado)"
               " VALUES (nextval('valto_pec.sq_contrato_hedge_negociado_oc'), :hedge, 1004, :peso)"),
             {{S("hedge"), hedge}, {S("peso"), peso}});
    // Called after the insert so that the new row is counted too. A refusal raised here leaves the
    // caller's transaction without a commit, and the row goes with it.
    compra::checaHedgesGravados(t.b, pais.front(), true);
}

// "Gera Título" on one advance from two terminals: B's title is stored while
// A's title editor is open.
CasoDuasSessoes tituloDoAdiantamento() {
    CasoDuasSessoes c;
    c.nome = "segundo título a pagar para um adiantamento";
    c.preparo = [](Terminais &t) {
        // Gives the advance a payment date before either terminal opens it, so both find it ready
        // for a title.
        t.tdb.admin("UPDATE valto_pec.adiantamento_compra_gado SET data_pagamento = '2026-12-28'"
                    " WHERE id_adiantamento_compra_gado = 1");
        // B is the buyer at a second terminal
        t.b.close();
        t.tdb.openSession(t.b);
    };
    c.escreveB = [](Terminais &t) {
        db::Query q(&t.b);
        db::UpdateSql upd;
        db::Query total(&t.b);
        // Sets up the query, its update statements and the totals as the editor does. It has to
        // come before paramByName, which needs the statement to know its parameters.
        ordens::configuraAdiantamentos(q, upd, total);
        q.paramByName(S("ID_ORDEM_COMPRA_GADO")).setValue(1004);
        q.open();
        ASSERT_TRUE(q.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1));
        ordens::OrdemAdiantamento o;
        o.idOrdem = 1004;
        o.codigoEmpresa = 1;
        o.idEntidadeProprietario = db::variantToInt(t.b.scalar(
            S("SELECT id_entidade_proprietario FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1004")));
        titulos::ServicoTituloPagar servico(t.b, editorQueGrava({}));
        // B has to succeed here. If its title were not generated, A would have nothing to lose
        // against and the row would prove nothing.
        EXPECT_EQ(ordens::tituloAdiantamento(t.b, q, o, servico), ordens::ResultadoTitulo::Gerado);
    };
    c.quando = QuandoB::NaPerguntaDeA;
    c.escreveA = [](Terminais &t) {
        EditorOrdem e(t.a);
        e.abre([&](ordens::TF_OrdemCompraDetalhe &w) {
            w.PageControl2->setCurrentWidget(w.TabSheet5);
            // the advance as the window read it: no title yet
            ASSERT_TRUE(w.dados()->Q_Adiantamento.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1));
            ASSERT_TRUE(w.dados()->Q_Adiantamento.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).isNull());
            // A's title is fully prepared when B stores its own. The check that the advance has no
            // title was therefore passed long before, and the save has to look at the stored
            // advance again.
            w.Adiantamentos->abreEditor = editorQueGrava([&] { t.vezDeB(); });
            ui::guard([&] { w.Adiantamentos->SpeedButton7Click(); });
        });
    };
    c.gravado = [](Terminais &t) {
        // Counts the titles and, through the LEFT JOIN, how many of them an advance points to. An
        // advance holds one title number, so a second title left behind would read as 2 título(s),
        // 1 vinculado(s).
        return t.sql("SELECT count(*) || ' título(s), ' || count(a.id_adiantamento_compra_gado) || ' vinculado(s)'"
                     "  FROM valto_fin.titulo_pagar x"
                     "  LEFT JOIN valto_pec.adiantamento_compra_gado a ON a.sequencial_titulo_pagar = x.sequencial_titulo_pagar"
                     " WHERE x.origem = 'A' AND x.numero_titulo = '1004'");
    };
    c.esperado = "1 título(s), 1 vinculado(s)";
    c.mensagemA = S("Atenção! Este adiantamento já possui o Título a Pagar");
    return c;
}

// A lot released for billing while another terminal takes its closing back.
CasoDuasSessoes liberacaoDeLoteReaberto() {
    CasoDuasSessoes c;
    c.nome = "lote liberado para faturamento depois de reaberto";
    c.preparo = [](Terminais &t) {
        // Brings lot 4 to a state where its release goes through apart from B's change: no release
        // date yet, and on the price lines a unit price, no discount, a species for the note and a
        // net weight of at least 100. Heavier lines keep their weight, since greatest takes the
        // larger value.
        t.tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 4;"
                    "UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0 WHERE codigo_empresa = 1;"
                    "UPDATE valto_pec.lote_abate_preco p SET especie_pauta = c.id_especie_gado,"
                    "  id_especie_gado_nota = c.id_especie_gado, valor_unitario = 300, desconto = 0,"
                    "  peso_liquido = greatest(coalesce(p.peso_liquido, 0), 100),"
                    "  id_tipificacao_gado = coalesce(p.id_tipificacao_gado, 1)"
                    "  FROM valto_pec.classificacao_pesagem c"
                    " WHERE c.id_classificacao_pesagem = p.id_classificacao_pesagem AND p.id_lote_abate = 4");
    };
    c.escreveB = [](Terminais &t) {
        // Holds the lot row, which is the row A's release writes too, and then takes back both the
        // closing date and its user.
        db::lockParents(t.b, {{S("valto_pec.lote_abate"), {{S("id_lote_abate"), 4}}}});
        t.b.exec(S("UPDATE valto_pec.lote_abate SET data_encerramento = NULL, usuario_encerramento = NULL"
                   " WHERE id_lote_abate = 4"));
    };
    c.quando = QuandoB::NaPerguntaDeA;
    c.perguntaDeA = compra::kMsgConfirmaLiberacaoFaturamento;
    c.escreveA = [](Terminais &t) {
        // Lot 4 is reached through order 1009, so the default order of EditorOrdem does not serve
        // here.
        EditorOrdem e(t.a, 1009);
        e.abre([&](ordens::TF_OrdemCompraDetalhe &w) {
            w.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            w.pgContratos->setCurrentWidget(w.TabSheet4);
            QCoreApplication::processEvents();
            // The button is still enabled because the window loaded the lot as closed. That makes
            // sure the refusal comes after the confirmation, from the write, and not from a
            // disabled button.
            ASSERT_TRUE(w.LiberacaoFaturamento->b_LiberaFaturamento->isEnabled());
            w.LiberacaoFaturamento->b_LiberaFaturamento->click();
        });
    };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT coalesce(data_liberacao_fat::text, '-') FROM valto_pec.lote_abate WHERE id_lote_abate = 4");
    };
    c.esperado = "-";
    c.mensagemA = compra::kMsgLoteNaoEncerrado;
    return c;
}

// Lot 2 of order 1007 with a second live line of 10 heads: A types 120 heads
// on the first line (110) while B takes the second line's heads to 0, so the
// lot holds 110 when A saves.
CasoDuasSessoes cabecasDoLoteReduzidas() {
    CasoDuasSessoes c;
    c.nome = "cabeças do lote reduzidas entre a digitação e a gravação da Qtde";
    c.preparo = [](Terminais &t) {
        t.tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, utiliza_liberacao_preco = 0,"
                    " utiliza_contrato_mp = 0, controle_desconto = 0 WHERE codigo_empresa = 1;"
                    "INSERT INTO valto_pec.lote_abate_preco SELECT (jsonb_populate_record(p,"
                    "  jsonb_build_object('id_lote_abate_preco', 9002, 'quantidade', 10, 'quantidade_acerto', 10,"
                    "                     'peso', 4500))).*"
                    "  FROM valto_pec.lote_abate_preco p WHERE id_lote_abate_preco = 1002");
    };
    // the price grid's write of the second line: the lot locked, the heads gone
    c.escreveB = [](Terminais &t) {
        // Locks the lot and not just the line, because the limit on heads spans all the lines of
        // the lot.
        db::lockParents(t.b, {{S("valto_pec.lote_abate"), {{S("id_lote_abate"), 2}}}});
        t.b.exec(S("UPDATE valto_pec.lote_abate_preco SET quantidade = 0, quantidade_acerto = 0"
                   " WHERE id_lote_abate_preco = 9002"));
    };
    c.quando = QuandoB::NaPerguntaDeA;
    c.escreveA = [](Terminais &t) {
        EditorOrdem e(t.a, 1007);
        // raised again once the editor is gone: nothing may cross its event loop
        std::exception_ptr recusa;
        e.abre([&](ordens::TF_OrdemCompraDetalhe &w) {
            w.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            w.pgContratos->setCurrentWidget(w.TabSheet4);
            QCoreApplication::processEvents();
            ordens::TPrecosLoteOrdemCompra &p = *w.Precos;
            ui::DbGrid *g = p.cxGrid1DBBandedTableView1;
            db::Query &q = w.dados()->Q_LoteAbatePreco;
            p.SpeedButton1->click();
            ASSERT_EQ(q.state(), db::DataSetState::Edit);
            ASSERT_EQ(q.fieldByName(S("ID_LOTE_ABATE_PRECO")).asInteger(), 1002);
            // The cell is addressed by the query's current record and the field's column, so the
            // value enters through the grid's model as typed text does, with the checks that hang
            // on it.
            const QModelIndex i = g->model()->index(q.recNo(), g->columnOfField(S("QUANTIDADE")));
            // Accepted at this moment: the lot holds 110 + 10 = 120 heads. After B's write it
            // holds 110 + 0 = 110, so the same 120 must be refused when it is posted.
            ASSERT_TRUE(g->datasetModel()->setData(i, S("120")));
            t.vezDeB();
            try {
                q.post();
            } catch (...) {
                recusa = std::current_exception();
                // the heads typed stay in edit, to be put right
                EXPECT_EQ(q.state(), db::DataSetState::Edit);
                EXPECT_EQ(q.fieldByName(S("QUANTIDADE")).asDecimal().toString(), "120");
                // Ends the edit after the checks above, so the editor can close without a pending
                // change that would be posted or asked about.
                q.cancel();
            }
        });
        // Hands the refusal on to the test, which records its text among those A was told. Left
        // inside the step, it would be lost and the row would report that A was never warned.
        if (recusa) std::rethrow_exception(recusa);
    };
    c.gravado = [](Terminais &t) {
        // Reads both head counts of the first line. Still at 110/110, they show that neither the
        // typed quantity nor the one for settlement was stored alone.
        return t.sql("SELECT trim_scale(quantidade) || '/' || trim_scale(quantidade_acerto)"
                     "  FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = 1002");
    };
    c.esperado = "110/110";
    c.mensagemA = compra::kMsgQuantidadeMaiorPermitida;
    return c;
}

// ---- negotiation, forecast, ceiling and register ------------------------------

// The lot negotiation of the editor on one lot of order 1007: the farm weight
// typed, the lot written and its prices generated again.
void negociaLote(db::Database &d, qlonglong lote, const QString &peso) {
    // Opens the whole order but edits a single lot. altera must come before the value is set,
    // since it puts the record in edit; post then carries out the write and the new price lines
    // together.
    ordens::TNegociacaoLote n(d);
    n.abre(1007);
    ASSERT_TRUE(n.Q_LoteAbateNegociacao.locate(S("ID_LOTE_ABATE"), lote));
    n.altera();
    n.Q_LoteAbateNegociacao.fieldByName(S("PESO_FAZENDA")).setValue(peso);
    n.Q_LoteAbateNegociacao.post();
}

// Two lots of one order (110 heads bought) negotiated at once: each lot's
// price lines take the heads the other lots have not.
CasoDuasSessoes lotesDaMesmaOrdemNegociados() {
    CasoDuasSessoes c;
    c.nome = "dois lotes da ordem 1007 negociados ao mesmo tempo";
    c.preparo = [](Terminais &t) {
        // Lot 2 loses its price lines and lot 901 is new, so no heads are taken at the start. Both
        // lots ask for 110 heads of an order that bought 110.
        t.tdb.admin("DELETE FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 2;"
                    "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                    " data_abate, sequencia, numero_lote, quantidade, situacao, periodo_abate, id_destino_abate)"
                    " VALUES (901, 1007, 1, 1, '2026-12-23', 2, 2, 110, 'A', 'M', 1)");
    };
    c.escreveB = [](Terminais &t) { negociaLote(t.b, 901, S("40000")); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) { negociaLote(t.a, 2, S("39000")); };
    c.gravado = [](Terminais &t) {
        // Adds up the heads of both lots. If A had shared them out before B's lines were visible,
        // each lot would have taken 110 and the sum would be 220. A waits, finds none left for lot
        // 2, and is refused nothing, so the row names no message.
        return t.sql("SELECT coalesce(sum(p.quantidade), 0)::int FROM valto_pec.lote_abate_preco p"
                     " JOIN valto_pec.lote_abate l ON l.id_lote_abate = p.id_lote_abate"
                     " WHERE l.id_ordem_compra_gado = 1007 AND p.tipo_peso = 'V'");
    };
    c.esperado = "110";
    return c;
}

// The lot's farm weight typed while another terminal releases the lot for
// billing: refused, and the typed weight stays in edit to be looked at.
CasoDuasSessoes negociacaoDeLoteLiberado() {
    CasoDuasSessoes c;
    c.nome = "negociação de lote liberado para faturamento durante a gravação";
    c.escreveB = [](Terminais &t) {
        // Keeps the lot locked until B's commit, so A's post waits and then meets a row that is no
        // longer the one it read. That is why A is told the record changed and not that the lot
        // was released.
        db::lockParents(t.b, {{S("valto_pec.lote_abate"), {{S("id_lote_abate"), 2}}}});
        t.b.exec(S("UPDATE valto_pec.lote_abate SET data_liberacao_fat = sysdate() WHERE id_lote_abate = 2"));
    };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) {
        ordens::TNegociacaoLote n(t.a);
        n.abre(1007);
        db::Query &q = n.Q_LoteAbateNegociacao;
        ASSERT_TRUE(q.locate(S("ID_LOTE_ABATE"), 2));
        n.altera();
        q.fieldByName(S("PESO_FAZENDA")).setValue(S("41000"));
        try {
            q.post();
        } catch (...) {
            // The failed post must not drop the record back to browsing: the user would lose the
            // 41000 typed. The error is then thrown again for the test to record.
            EXPECT_EQ(q.state(), db::DataSetState::Edit);
            EXPECT_EQ(q.fieldByName(S("PESO_FAZENDA")).asDecimal().toString(), "41000");
            throw;
        }
    };
    c.gravado = [](Terminais &t) {
        // A dash stands for no weight stored, which is how lot 2 comes in the demo data.
        return t.sql("SELECT coalesce(peso_fazenda::text, '-') FROM valto_pec.lote_abate WHERE id_lote_abate = 2");
    };
    c.esperado = "-";
    c.mensagemA = db::kRegistroAlterado;
    return c;
}

// Two loads of the negotiated prices of one order.
CasoDuasSessoes precosNegociadosCarregadosDuasVezes() {
    CasoDuasSessoes c;
    c.nome = "preços negociados da ordem 1003 carregados por dois terminais";
    c.preparo = [](Terminais &t) {
        // Both terminals start from an order without negotiated prices, so each of them would
        // insert the full set if it did not see the other's.
        t.tdb.admin("DELETE FROM valto_pec.preco_originacao_item_oc WHERE id_ordem_compra_gado = 1003");
    };
    c.escreveB = [](Terminais &t) { ordens::carregaPrecosNegociacao(t.b, 1003); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) { ordens::carregaPrecosNegociacao(t.a, 1003); };
    c.gravado = [](Terminais &t) {
        // One entry for each stored row: a second load on top of the first would read 1,1,2,2,3,3.
        // The later terminal finds the rows there and ends without an error.
        return t.sql("SELECT string_agg(id_especie_gado::text, ',' ORDER BY id_especie_gado)"
                     " FROM valto_pec.preco_originacao_item_oc WHERE id_ordem_compra_gado = 1003");
    };
    c.esperado = "1,2,3";
    return c;
}

// A negotiated price typed while another terminal stores the order's first
// item: the item took its price from what was stored, so the price is refused
// and stays in edit as typed.
CasoDuasSessoes precoNegociadoComItemNovo() {
    CasoDuasSessoes c;
    c.nome = "preço negociado alterado enquanto outro terminal lança o primeiro item";
    c.preparo = [](Terminais &t) {
        // Leaves order 1003 without items and with 318 as the negotiated price of its species.
        // While there are no items the price may still be changed, so A's edit is allowed when it
        // begins.
        t.tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET informar_preco_tabela_oc = 1 WHERE codigo_empresa = 1;"
                    "DELETE FROM valto_pec.ordem_compra_tabela_desconto WHERE id_ordem_compra_gado = 1003;"
                    "DELETE FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1003;"
                    "UPDATE valto_pec.preco_originacao_item_oc SET valor_negociado = 318 WHERE id_ordem_compra_gado = 1003");
    };
    // the items' dataset writing a row: the order held, the row inserted
    c.escreveB = [](Terminais &t) {
        // The price rule asks whether the order has items, and a row not yet committed cannot be
        // seen by A. The lock on the order is what makes A wait until the answer is final.
        db::lockParents(t.b, {{S("valto_pec.ordem_compra_gado"), {{S("id_ordem_compra_gado"), 1003}}}});
        t.b.exec(S("INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
                   " id_especie_gado, quantidade, peso_medio, valor_arroba, forma_pagamento, situacao)"
                   " VALUES (nextval('valto_pec.sq_item_ordem_compra_gado'), 1003, 1, 10, 18, 318, 'VI', 'O')"));
    };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) {
        db::Query lista(&t.a);
        lista.setSql(S("SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado,"
                       " o.codigo_empresa AS \"Empresa\", o.situacao AS \"Situação\", o.id_preco_originacao"
                       " FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = 1003"));
        lista.open();
        // Builds the editor's data module over a one-row list without opening the window, because
        // the rule under test sits in the dataset's post.
        ordens::TDadosOrdemCompraDetalhe dados(lista, t.a);
        db::Query &q = dados.QNegociacaoEspecie;
        ordens::ligaNegociacaoEspecie(t.a, q);
        q.paramByName(S("ID_ORDEM_COMPRA_GADO")).setValue(1003);
        q.open();
        ASSERT_TRUE(q.locate(S("id_especie_gado"), 1));
        q.edit();
        // Typed with a decimal comma, as the user would; the field reads it as 325, which the
        // check after the refusal compares.
        q.fieldByName(S("VALOR_NEGOCIADO")).setValue(S("325,00"));
        try {
            q.post();
        } catch (...) {
            EXPECT_EQ(q.state(), db::DataSetState::Edit);
            EXPECT_EQ(q.fieldByName(S("VALOR_NEGOCIADO")).asDecimal().toString(), "325");
            throw;
        }
    };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT valor_negociado::numeric(10,2) FROM valto_pec.preco_originacao_item_oc"
                     " WHERE id_ordem_compra_gado = 1003 AND id_especie_gado = 1");
    };
    // Storing 325 would leave B's item at 318 under a negotiated price it was not taken from.
    c.esperado = "318.00";
    c.mensagemA = compra::kMsgNegociacaoComItens;
    return c;
}

// Two saves on the same day's instalments recount the daily cash at once; the
// day ends as a recount on what is stored gives.
CasoDuasSessoes recontagensDoCaixaDiario() {
    CasoDuasSessoes c;
    c.nome = "caixa diário recontado por dois terminais ao mesmo tempo";
    c.preparo = [](Terminais &t) {
        // Moves one instalment of each order to the same day with value zero, and recounts, so
        // that the day starts with neither of them taken off its cash.
        t.tdb.admin("UPDATE valto_pec.forma_pagamento_ordem_compra SET data = '2027-01-20', valor_parcela = 0"
                    " WHERE id_forma_pagamen_ordem_compra IN (4, 8);"
                    "DO $$ BEGIN PERFORM valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(1, 1004); END $$");
    };
    // an instalment stored and the day recounted, as the order's save does
    static const auto parcela = [](db::Database &d, int linha, int ordem, const char *valor) {
        d.exec(S("UPDATE valto_pec.forma_pagamento_ordem_compra SET valor_parcela = :valor"
                 " WHERE id_forma_pagamen_ordem_compra = :linha"),
               {{S("valor"), S(valor)}, {S("linha"), linha}});
        d.exec(S("SELECT valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(1, :ordem)"), {{S("ordem"), ordem}});
    };
    c.escreveB = [](Terminais &t) { parcela(t.b, 4, 1004, "300000"); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) {
        // Keeps A's instalment and its recount in one transaction, so the day is never stored
        // without the value that changed it.
        db::Transaction tx(t.a);
        parcela(t.a, 8, 1007, "336636");
        tx.commit();
    };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT caixa_disponivel::numeric(14,2) FROM valto_pec.alcada_compra_diaria"
                     " WHERE codigo_empresa = 1 AND data = '2027-01-20'");
    };
    // The instalments add up to 300000 + 336636 = 636636, and 863364 + 636636 = 1500000 is the day
    // without them. A recount by A that missed B's instalment would have stored 1163364.
    c.esperado = "863364.00";
    return c;
}

// The slaughter forecast of one line and day closed by two terminals.
CasoDuasSessoes previsaoFechadaDuasVezes() {
    CasoDuasSessoes c;
    c.nome = "previsão de abate do dia fechada por dois terminais";
    // Both calls must return false, the later one included: closing a day that is already closed
    // counts as done and not as an error.
    c.escreveB = [](Terminais &t) { EXPECT_FALSE(ordens::gravaPrevisao(t.b, true, 1, QDate(2026, 12, 23))); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) { EXPECT_FALSE(ordens::gravaPrevisao(t.a, true, 1, QDate(2026, 12, 23))); };
    c.gravado = [](Terminais &t) {
        // Gives the number of rows and their states. A forecast inserted by each terminal would
        // read 2 FF.
        return t.sql("SELECT count(*) || ' ' || string_agg(situacao, '') FROM valto_fin.previsao_escala_empresa"
                     " WHERE id_linha_producao = 1 AND data = '2026-12-23'");
    };
    c.esperado = "1 F";
    return c;
}

// The reprogramming dialog on an order while another terminal changes what
// its check read, at the dialog's question.
CasoDuasSessoes reprogramacao(const char *nome, qlonglong ordem, std::function<void(Terminais &)> b, const char *preparo,
                              const char *mensagem) {
    CasoDuasSessoes c;
    c.nome = nome;
    c.preparo = [preparo](Terminais &t) {
        if (*preparo) t.tdb.admin(preparo);
    };
    c.escreveB = std::move(b);
    c.quando = QuandoB::NaPerguntaDeA;
    c.perguntaDeA = S("Deseja mover a ordem de compra para nova data informada?");
    c.escreveA = [ordem](Terminais &) {
        // The dialog is not shown; its button handler is called directly. Its check runs first,
        // then the question, and B commits while the question is up, so the check has to hold
        // again at the write.
        ordens::TF_OrdemCompraReprogramar d(nullptr, ordem);
        d.edtDataAbate->setDate(QDate(2026, 12, 28));
        d.edtDataEmbarque->setDate(QDate(2026, 12, 27));
        d.btnReprogramarClick();
    };
    c.gravado = [ordem](Terminais &t) {
        return t.sql("SELECT data_abate::date::text FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = " +
                     std::to_string(ordem));
    };
    // The date the order had before: 23 December for 1007 and 22 December for any other number. A
    // row for a third order needs its own date here.
    c.esperado = ordem == 1007 ? "2026-12-23" : "2026-12-22";
    c.mensagemA = S(mensagem);
    return c;
}

// The same new account of the rancher registered from two advances at once.
CasoDuasSessoes contaRegistradaDuasVezes() {
    CasoDuasSessoes c;
    c.nome = "conta nova do pecuarista incluída no cadastro por dois terminais";
    // Both terminals send exactly the same account, so whichever comes second should find it
    // registered and add nothing.
    static const auto registra = [](db::Database &d) {
        ordens::ContaAdiantamento conta;
        conta.entidade = 101;
        conta.banco = 341;
        conta.agencia = S("0877");
        conta.conta = S("44556");
        conta.nome = S("Agropecuária Três Lagoas Ltda");
        conta.tipo = S("COMPRA");
        conta.pessoa = S("J");
        db::Transaction tx(d);
        ordens::incluiContaAdiantamento(d, conta);
        tx.commit();
    };
    c.preparo = [](Terminais &t) {
        // The account refers to bank 341. ON CONFLICT DO NOTHING lets the row run whether or not
        // the demo data already has that bank.
        t.tdb.admin("INSERT INTO valto_fin.banco (codigo_banco, nome) VALUES (341, 'ITAU') ON CONFLICT DO NOTHING");
    };
    c.escreveB = [](Terminais &t) { registra(t.b); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) { registra(t.a); };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT count(*) FROM valto_fin.conta_corrente_entidade WHERE id_entidade = 101"
                     " AND codigo_banco = 341 AND agencia = '0877' AND conta = '44556'");
    };
    // No message is expected: to the second terminal the account being there already is a good
    // outcome, not a refusal.
    c.esperado = "1";
    return c;
}

// ---- payables ----------------------------------------------------------------

// Two terminals split titles into instalments at once: the same title, or two
// titles of one company, supplier and species whose next number is alike
// ("NF100-1" and "NF100/1" both go on as "NF100-2"); or B writes that number
// by hand (as the title editor would) while A splits. The number is stored once.
CasoDuasSessoes parcelasNumeradasIgual(const char *nome, qlonglong origemB, std::function<void(Terminais &)> escreveB,
                                       const std::string &esperado) {
    CasoDuasSessoes c;
    c.nome = nome;
    c.preparo = [](Terminais &t) {
        // Two titles alike in supplier, company and species, differing only in the separator of
        // their number. Title 7000 is the one A splits in all the rows; 7001 is there for B.
        for (const char *titulo : {"7000, 'NF100-1'", "7001, 'NF100/1'"})
            t.tdb.admin(std::string("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo,"
                                    " codigo_fornecedor, data_emissao, data_vencimento_original, data_vencimento, valor,"
                                    " sequencial_especie_titulo, origem, codigo_empresa, codigo_indice, numero_titulo_banco,"
                                    " codigo_empresa_local, usuario_criacao, modalidade_pagamento) VALUES (") +
                        titulo + ", 102, '2026-12-15', '2027-01-10', '2027-01-10', 1000, 5, 'D', 1, 1, '.', 1,"
                                 " 'COMPRADOR', '00')");
        // The company is set on each connection separately, because it belongs to the session and
        // not to the stored data.
        for (db::Database *d : {&t.a, &t.b}) d->exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    };
    // Asks for a single instalment, so each split wants exactly one new number, and from either
    // title that number is NF100-2.
    static const auto pedido = [](qlonglong origem) {
        titulos::PedidoParcelas p;
        p.origem = origem;
        p.quantidade = 1;
        p.base = QDate(2027, 1, 10);
        return p;
    };
    // A write handed in by the row wins, and origemB is then not used; the row that renames a
    // title passes 0 for it.
    if (escreveB) c.escreveB = std::move(escreveB);
    else c.escreveB = [origemB](Terminais &t) { titulos::geraParcelas(t.b, pedido(origemB)); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) { titulos::geraParcelas(t.a, pedido(7000)); };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT string_agg(numero_titulo, ' ' ORDER BY numero_titulo) FROM valto_fin.titulo_pagar"
                     " WHERE numero_titulo LIKE 'NF100%' AND codigo_fornecedor = 102");
    };
    c.esperado = esperado;
    // A loses in all three variants, since B already holds the number by the time A's write can go
    // on.
    c.mensagemA = titulos::msg::kParcelaDuplicada;
    return c;
}

} // namespace

TEST(DuasSessoes, NadaGravadoQueUmTerminalSozinhoNaoGravariaEOPerdedorEAvisado) {
    // Building the table runs nothing: the functions only fill in rows, and all database work
    // waits for the loop. A new row is added here and needs no change to the loop.
    const CasoDuasSessoes casos[] = {
        vinculoRecebimento(),
        fechamentoComPrazosRemovidos(),
        hedgeNaPesquisa("hedges acima do peso abatido", [](Terminais &t) { bAplicaHedge(t, 2, 200); }, "2:200",
                        compra::kMsgSemPesoRestanteHedge),
        hedgeNaPesquisa("hedge incluído em ordem já liberada para acerto",
                        [](Terminais &t) {
                            // B releases the order for settlement and touches no hedge, so the
                            // weight would still suffice for A. Only a fresh look at the order
                            // itself can turn the insert down.
                            db::lockParents(t.b, {{S("valto_pec.ordem_compra_gado"), {{S("id_ordem_compra_gado"), 1004}}}});
                            t.b.exec(S("UPDATE valto_pec.ordem_compra_gado SET liberado_para_acerto = 1,"
                                       " usuario_liberacao_acerto = valto.usuario(), data_liberacao_acerto = sysdate()"
                                       " WHERE id_ordem_compra_gado = 1004"));
                        },
                        "-", compra::kMsgAcertoLiberado),
        tituloDoAdiantamento(),
        liberacaoDeLoteReaberto(),
        cabecasDoLoteReduzidas(),
        parcelasNumeradasIgual("parcela NF100-2 gravada duas vezes", 7000, {}, "NF100-1 NF100-2 NF100/1"),
        parcelasNumeradasIgual("parcela NF100-2 de dois títulos numerados igual", 7001, {}, "NF100-1 NF100-2 NF100/1"),
        parcelasNumeradasIgual("parcela NF100-2 já digitada em outro terminal", 0,
                               [](Terminais &t) {
                                   // Renames title 7001, so two numbers are expected at the end
                                   // and not three: NF100/1 is gone and NF100-2 has taken its
                                   // place.
                                   t.b.exec(S("UPDATE valto_fin.titulo_pagar SET numero_titulo = 'NF100-2'"
                                              " WHERE sequencial_titulo_pagar = 7001"));
                               },
                               "NF100-1 NF100-2"),
        lotesDaMesmaOrdemNegociados(),
        negociacaoDeLoteLiberado(),
        precosNegociadosCarregadosDuasVezes(),
        precoNegociadoComItemNovo(),
        recontagensDoCaixaDiario(),
        previsaoFechadaDuasVezes(),
        reprogramacao("ordem reprogramada depois de iniciado o abate", 1007,
                      [](Terminais &t) {
                          // Records the start of slaughter on lot 2 without touching the order's
                          // own row. A version check on the order would miss this, so the write
                          // has to look at the slaughter records again.
                          t.b.exec(S("INSERT INTO valto_pec.registro_abate (id_registro_abate, id_lote_abate, data)"
                                     " VALUES (9901, 2, sysdate())"));
                      },
                      "", "Operação não permitida! O Abate da Ordem de Compra já foi iniciado!"),
        reprogramacao("ordem reprogramada depois de aceita a negociação no mercado futuro", 1003,
                      [](Terminais &t) {
                          db::lockParents(t.b, {{S("valto_pec.ordem_compra_gado"), {{S("id_ordem_compra_gado"), 1003}}}});
                          t.b.exec(S("UPDATE valto_pec.ordem_compra_gado SET situacao_negociacao_m_futuro = 'A'"
                                     " WHERE id_ordem_compra_gado = 1003"));
                      },
                      "UPDATE valto_pec.parametro_ordem_compra_gado SET aceite_negociacao_futura = 1 WHERE codigo_empresa = 1",
                      "Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!"),
        contaRegistradaDuasVezes(),
    };
    for (const CasoDuasSessoes &c : casos) {
        SCOPED_TRACE(c.nome);
        // New for each row, so what one row stores or leaves locked cannot reach the next, and the
        // rows may reuse the same orders and lots.
        Terminais t;
        // Done before the row and again at its end, because each row has a database of its own and
        // a connection kept open would still belong to the one before.
        closeAutonomousDatabase();
        if (c.preparo) c.preparo(t);
        test::RespostasSim respostas;
        QStringList vistas;
        auto escreveA = [&] {
            try {
                // An Abort carries no text into vistas: it ends an action whose reason was already
                // shown, so that reason has to turn up among the dialogs. Other exceptions are
                // recorded by their message.
                c.escreveA(t);
            } catch (const Abort &) {
            } catch (const std::exception &e) {
                vistas << QString::fromUtf8(e.what());
            }
        };
        if (c.leA) c.leA(t);
        if (c.quando == QuandoB::NaPerguntaDeA) {
            bool feito = false;
            t.vezDeB = [&] {
                // B writes once even if the question appears again or the search is called twice.
                // The flag is raised before the write, so a dialog shown during B's own work
                // cannot start it a second time.
                if (std::exchange(feito, true)) return;
                db::Transaction tx(t.b);
                c.escreveB(t);
                // B is committed before control returns to A's question, so A goes on against
                // stored data and does not wait on a lock.
                tx.commit();
            };
            if (!c.perguntaDeA.isEmpty())
                respostas.aoMostrar = [&](const QString &texto) {
                    if (texto.contains(c.perguntaDeA)) t.vezDeB();
                };
            escreveA();
            // Without this a row could pass with no contest at all, for instance when A was
            // refused before it ever reached its question.
            EXPECT_TRUE(feito) << "B never wrote";
        } else if (c.quando == QuandoB::AntesDaEscritaDeA) {
            db::Transaction tx(t.b);
            c.escreveB(t);
            tx.commit();
            escreveA();
        } else {
            // No commit for B is written here, unlike in the other branches: the helper gets both
            // writes as functions because B's transaction must be open when A starts and end only
            // while A is waiting.
            test::escreveComBAberta(t.a, t.b, t.tdb.settings(), [&] { c.escreveB(t); }, escreveA);
        }
        EXPECT_EQ(c.gravado(t), c.esperado);
        if (c.mensagemA.isEmpty()) {
            EXPECT_TRUE(vistas.isEmpty()) << vistas.join(QLatin1Char('\n')).toStdString();
        } else {
            // The dialogs' texts join the raised errors only now, so a refusal counts whichever
            // way A learned of it. On failure the whole list is printed, which shows what A was
            // told instead.
            vistas << respostas.textos;
            bool avisado = false;
            for (const QString &v : vistas) avisado = avisado || v.contains(c.mensagemA);
            EXPECT_TRUE(avisado) << "shown: " << vistas.join(QLatin1Char('\n')).toStdString();
        }
        closeAutonomousDatabase();
    }
}
