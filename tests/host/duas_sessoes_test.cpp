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
#include "purchase_orders/editor_janela/adiantamentos_ordem.h"
#include "platform/db/database.h"
#include "platform/db/parentlock.h"
#include "platform/db/query.h"
#include "purchase_orders/core/formas_pagamento_gravadas.h"
#include "purchase_orders/core/liberacao_faturamento.h"
#include "purchase_orders/editor_janela/liberacao_faturamento.h"
#include "purchase_orders/core/preco_contratual.h"
#include "purchase_orders/core/vinculo_recebimento.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/preco_contratual.h"
#include "purchase_orders/workflow/acoes_ordem.h"
#include "support/duas_sessoes.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The two terminals of one row, on a fresh copy of the demo data.
struct Terminais {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database a{QStringLiteral("Data_Base")};
    db::Database b{QStringLiteral("outra")};
    Terminais() {
        tdb.openSession(a);
        b.open(tdb.settings(test::kOther, test::kOtherPassword));
    }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // Where A's write asks the user (a modal search, an editor), the row calls
    // this: B's write runs and commits there.
    std::function<void()> vezDeB = [] {};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

enum class QuandoB {
    AntesDaEscritaDeA,  // B commits between A's read and A's write
    DuranteAEscritaDeA, // B's transaction is open when A writes, commits when A waits on it
    NaPerguntaDeA,      // B commits while A's write waits on the user: at perguntaDeA, or where the row calls Terminais::vezDeB
};

struct CasoDuasSessoes {
    std::string nome;
    std::function<void(Terminais &)> preparo;  // the data, as the administrator
    std::function<void(Terminais &)> leA;      // what terminal A reads (and answers) first
    std::function<void(Terminais &)> escreveB; // what terminal B writes
    QuandoB quando = QuandoB::AntesDaEscritaDeA;
    QString perguntaDeA;                       // the question A answers while B writes (NaPerguntaDeA)
    std::function<void(Terminais &)> escreveA; // A's write
    std::function<std::string(Terminais &)> gravado;
    std::string esperado;  // what gravado reads once both are done
    QString mensagemA;     // what A is told (a dialog or the error raised); empty: nothing refused
};

// ---- purchase orders ---------------------------------------------------------

// One receiving order, two purchase orders linking it at once.
CasoDuasSessoes vinculoRecebimento() {
    CasoDuasSessoes c;
    c.nome = "ordem de recebimento vinculada a duas ordens de compra";
    c.preparo = [](Terminais &t) {
        t.tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL"
                    " WHERE id_ordem_compra_gado IN (1004, 1009)");
    };
    c.leA = [](Terminais &t) { EXPECT_FALSE(compra::estadoVinculo(t.a, 1004).vinculado()); };
    c.escreveB = [](Terminais &t) { compra::vinculaOrdemRecebimento(t.b, nullptr, 1009, 961); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) { compra::vinculaOrdemRecebimento(t.a, nullptr, 1004, 961); };
    c.gravado = [](Terminais &t) {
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
        t.tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
                    "UPDATE valto_pec.forma_pagamento_ordem_compra SET valor_parcela = 0"
                    " WHERE id_ordem_compra_gado = 1001");
    };
    c.leA = [](Terminais &t) { EXPECT_EQ(t.sql("SELECT situacao FROM valto_pec.ordem_compra_gado"
                                               " WHERE id_ordem_compra_gado = 1001"), "PE"); };
    // the terms' dataset removing a line: the order locked, the line gone, the rule on what is stored
    c.escreveB = [](Terminais &t) {
        const auto pais = db::lockParents(
            t.b, {{S("valto_pec.ordem_compra_gado"), {{S("id_ordem_compra_gado"), 1001}}}});
        t.b.exec(S("DELETE FROM valto_pec.forma_pagamento_ordem_compra WHERE id_forma_pagamen_ordem_compra = 2"));
        compra::checaFormasPagamentoGravadas(t.b, pais.front());
    };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) {
        ordens::AcoesOrdemCompra acoes(ordens::Tela::Lista, true, t.a);
        acoes.relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        acoes.Fechar(1001);
    };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT situacao FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001");
    };
    c.esperado = "PE";
    c.mensagemA = S("Percentual informado na Ordem de Compra: 50%!");
    return c;
}

// The order editor on order 1004, the step run with the editor up.
struct EditorOrdem {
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
        atualiza.modifySql = QStringList{QStringLiteral("UPDATE valto_pec.ordem_compra_gado SET id_contrato_mp = :ID_CONTRATO_MP"
                                                        " WHERE id_ordem_compra_gado = :\"OLD_Número Ordem Compra\"")};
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
        test::whenModal([&](QDialog *) {
            passo(*janela);
            passou = true;
        });
        janela->AlteraRegistro(lista);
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
        if (antes) antes();
        ui::guard([&] { editor.B_GravaClick(); });
        if (editor.isVisible()) editor.close();
    };
}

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
    c.escreveA = [](Terminais &t) {
        EditorOrdem e(t.a);
        e.abre([&](ordens::TF_OrdemCompraDetalhe &w) {
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            w.pgContratos->setCurrentWidget(w.TabSheet1);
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
        return t.sql("SELECT coalesce(string_agg(id_contrato_hedge_negociado || ':' || peso_utilizado, ' '"
                     " ORDER BY id_contrato_hedge_negociado_oc), '-') FROM valto_pec.contrato_hedge_negociado_oc"
                     " WHERE id_ordem_compra_gado = 1004");
    };
    c.esperado = esperado;
    c.mensagemA = mensagem;
    return c;
}

// B's hedge row as the contract tab writes it: the order locked, the row, the rules on what is stored.
void bAplicaHedge(Terminais &t, int hedge, int peso) {
    const auto pais = db::lockParents(t.b, {{S("valto_pec.ordem_compra_gado"), {{S("id_ordem_compra_gado"), 1004}}}});
    t.b.exec(S("INSERT INTO valto_pec.contrato_hedge_negociado_oc (id_contrato_hedge_negociado_oc,"
               " id_contrato_hedge_negociado, id_ordem_compra_gado, peso_utilizado)"
               " VALUES (nextval('valto_pec.sq_contrato_hedge_negociado_oc'), :hedge, 1004, :peso)"),
             {{S("hedge"), hedge}, {S("peso"), peso}});
    compra::checaHedgesGravados(t.b, pais.front(), true);
}

// "Gera Título" on one advance from two terminals: B's title is stored while
// A's title editor is open.
CasoDuasSessoes tituloDoAdiantamento() {
    CasoDuasSessoes c;
    c.nome = "segundo título a pagar para um adiantamento";
    c.preparo = [](Terminais &t) {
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
            w.Adiantamentos->abreEditor = editorQueGrava([&] { t.vezDeB(); });
            ui::guard([&] { w.Adiantamentos->SpeedButton7Click(); });
        });
    };
    c.gravado = [](Terminais &t) {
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
        db::lockParents(t.b, {{S("valto_pec.lote_abate"), {{S("id_lote_abate"), 4}}}});
        t.b.exec(S("UPDATE valto_pec.lote_abate SET data_encerramento = NULL, usuario_encerramento = NULL"
                   " WHERE id_lote_abate = 4"));
    };
    c.quando = QuandoB::NaPerguntaDeA;
    c.perguntaDeA = compra::kMsgConfirmaLiberacaoFaturamento;
    c.escreveA = [](Terminais &t) {
        EditorOrdem e(t.a, 1009);
        e.abre([&](ordens::TF_OrdemCompraDetalhe &w) {
            w.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            w.pgContratos->setCurrentWidget(w.TabSheet4);
            QCoreApplication::processEvents();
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

// ---- payables ----------------------------------------------------------------

// Two terminals split the same title into instalments at once.
CasoDuasSessoes parcelasDoMesmoTitulo() {
    CasoDuasSessoes c;
    c.nome = "parcela NF100-2 gravada duas vezes";
    c.preparo = [](Terminais &t) {
        t.tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
                    " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
                    " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, usuario_criacao,"
                    " modalidade_pagamento) VALUES (7000, 102, '2026-12-15', '2027-01-10', '2027-01-10',"
                    " 1000, 'NF100-1', 5, 'D', 1, 1, '.', 1, 'COMPRADOR', '00')");
        for (db::Database *d : {&t.a, &t.b}) d->exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    };
    static const auto pedido = [] {
        titulos::PedidoParcelas p;
        p.origem = 7000;
        p.quantidade = 1;
        p.base = QDate(2027, 1, 10);
        return p;
    };
    c.escreveB = [](Terminais &t) { titulos::geraParcelas(t.b, pedido()); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) { titulos::geraParcelas(t.a, pedido()); };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT string_agg(numero_titulo, ' ' ORDER BY numero_titulo) FROM valto_fin.titulo_pagar"
                     " WHERE numero_titulo LIKE 'NF100-%' AND codigo_fornecedor = 102");
    };
    c.esperado = "NF100-1 NF100-2";
    c.mensagemA = titulos::msg::kParcelaDuplicada;
    return c;
}

} // namespace

TEST(DuasSessoes, NadaGravadoQueUmTerminalSozinhoNaoGravariaEOPerdedorEAvisado) {
    const CasoDuasSessoes casos[] = {
        vinculoRecebimento(),
        fechamentoComPrazosRemovidos(),
        hedgeNaPesquisa("hedges acima do peso abatido", [](Terminais &t) { bAplicaHedge(t, 2, 200); }, "2:200",
                        compra::kMsgSemPesoRestanteHedge),
        hedgeNaPesquisa("hedge incluído em ordem já liberada para acerto",
                        [](Terminais &t) {
                            db::lockParents(t.b, {{S("valto_pec.ordem_compra_gado"), {{S("id_ordem_compra_gado"), 1004}}}});
                            t.b.exec(S("UPDATE valto_pec.ordem_compra_gado SET liberado_para_acerto = 1,"
                                       " usuario_liberacao_acerto = valto.usuario(), data_liberacao_acerto = sysdate()"
                                       " WHERE id_ordem_compra_gado = 1004"));
                        },
                        "-", compra::kMsgAcertoLiberado),
        tituloDoAdiantamento(),
        liberacaoDeLoteReaberto(),
        parcelasDoMesmoTitulo(),
    };
    for (const CasoDuasSessoes &c : casos) {
        SCOPED_TRACE(c.nome);
        Terminais t;
        closeAutonomousDatabase();
        if (c.preparo) c.preparo(t);
        test::RespostasSim respostas;
        QStringList vistas;
        auto escreveA = [&] {
            try {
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
                if (std::exchange(feito, true)) return;
                db::Transaction tx(t.b);
                c.escreveB(t);
                tx.commit();
            };
            if (!c.perguntaDeA.isEmpty())
                respostas.aoMostrar = [&](const QString &texto) {
                    if (texto.contains(c.perguntaDeA)) t.vezDeB();
                };
            escreveA();
            EXPECT_TRUE(feito) << "B never wrote";
        } else if (c.quando == QuandoB::AntesDaEscritaDeA) {
            db::Transaction tx(t.b);
            c.escreveB(t);
            tx.commit();
            escreveA();
        } else {
            test::escreveComBAberta(t.a, t.b, t.tdb.settings(), [&] { c.escreveB(t); }, escreveA);
        }
        EXPECT_EQ(c.gravado(t), c.esperado);
        if (c.mensagemA.isEmpty()) {
            EXPECT_TRUE(vistas.isEmpty()) << vistas.join(QLatin1Char('\n')).toStdString();
        } else {
            vistas << respostas.textos;
            bool avisado = false;
            for (const QString &v : vistas) avisado = avisado || v.contains(c.mensagemA);
            EXPECT_TRUE(avisado) << "shown: " << vistas.join(QLatin1Char('\n')).toStdString();
        }
        closeAutonomousDatabase();
    }
}
