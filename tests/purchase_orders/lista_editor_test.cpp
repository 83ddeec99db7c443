// The order editor opened by the purchase-order list on the demo orders, as the
// buyer of the Matriz: new, change, view-only and delete, and the header parties.
#include "../framework/modal.h"
#include "framework/core/session.h"
#include "framework/dbcontrols.h"
#include "framework/detailgrid5.h"
#include "framework/dialogs.h"
#include "framework/planner.h"
#include "host/module.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "purchase_orders/core/cartao_assinatura.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/tabela_desconto.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "ordens_fixture.h"
#include "support/duas_sessoes.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

class ListaEditorTest : public test::ListaOrdensTest {};

// The editor a list action opened, inside its modal loop.
void noEditor(std::function<void(TF_OrdemCompraDetalhe &)> passo) {
    test::whenModal([passo](QDialog *d) {
        auto *editor = qobject_cast<TF_OrdemCompraDetalhe *>(d);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(F_OrdemCompraDetalhe.data(), editor);
        passo(*editor);
    });
}

QString campo(TF_OrdemCompra &w, const char *nome) { return w.MainTable->fieldByName(QString::fromUtf8(nome)).asString(); }

void escreve(TF_OrdemCompra &w, const char *nome, const QVariant &v) {
    db::Query &m = *w.MainTable;
    if (m.state() == db::DataSetState::Browse) m.edit();
    m.fieldByName(QString::fromUtf8(nome)).setValue(v);
}

} // namespace

// A new order from the list starts with the record's defaults, names the
// session's employee as buyer and is written as a cattle purchase of the line.
TEST_F(ListaEditorTest, NovaOrdemComOsPadroesGravada) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    const qlonglong linha = w->linhaSelecionada();
    qlonglong id = 0;
    bool passou = false;
    noEditor([&](TF_OrdemCompraDetalhe &ed) {
        db::Query &m = *w->MainTable;
        EXPECT_EQ(m.state(), db::DataSetState::Insert);
        id = m.fieldByName(QStringLiteral("Número Ordem Compra")).asInteger();
        EXPECT_EQ(id, 2007); // the demo sequence's next value
        EXPECT_EQ(m.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).asInteger(), id);
        const std::pair<const char *, QString> padroes[] = {
            {"Situação", QStringLiteral("PE")}, {"Empresa", QStringLiteral("1")},
            {"ID_LINHA_PRODUCAO", QString::number(linha)}, {"Comprador", QStringLiteral("COMPRADOR")},
            {"VALOR_ICMS", QStringLiteral("1")}, {"Peso Morto", QStringLiteral("1")},
            {"Pesar Balança", QStringLiteral("1")}, {"Código Moeda", QStringLiteral("1")},
            {"Descrição Moeda", QStringLiteral("Real")},
            {"Tipo Frete", QStringLiteral("C")}, {"TIPO_ABATE", QStringLiteral("P")},
            {"Funrural", QStringLiteral("0")}, {"Valor Total", QStringLiteral("0")}, {"CABECA", QStringLiteral("0")},
            {"Código Funcionário", QStringLiteral("1")},
            {"Comprador Ordem Compra", QStringLiteral("João Batista Ferreira")}};
        for (const auto &[nome, esperado] : padroes) EXPECT_EQ(campo(*w, nome), esperado) << nome;
        EXPECT_EQ(m.fieldByName(QStringLiteral("Data Abate")).asDate(), QDate(2027, 1, 5)); // the local clock's day
        EXPECT_TRUE(ed.rbFreteComprador->isChecked());
        {
            ScriptedDialogs nenhum;
            escreve(*w, "Código Pecuarista", 101);
            ed.DBEdit2Exit();
            escreve(*w, "ID_PROPRIEDADE_RURAL", 1001);
            ed.DBEdit3Exit();
            // the rancher exports to the European Union: the order names its destination
            escreve(*w, "SIGLA", QStringLiteral("MI"));
            ed.DBEdt_ProcedenciaExit();
            ed.B_Grava->click();
        }
        EXPECT_FALSE(ed.isVisible());
        passou = true;
    });
    {
        test::RelogioFixo relogio(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
        w->B_Novo->click();
    }
    ASSERT_TRUE(passou);
    EXPECT_TRUE(F_OrdemCompraDetalhe.isNull()); // released after the action
    const std::string i = std::to_string(id);
    EXPECT_EQ(sql("SELECT concat_ws('|', tipo_registro, situacao, codigo_empresa, id_linha_producao, usuario, trim_scale(valor_icms),"
                  " peso_morto, pesar_balanca, codigo_indice, tipo_frete, tipo_abate, funrural_livre, trim_scale(valor_total),"
                  " codigo_funcionario, id_entidade_proprietario, id_propriedade_rural,"
                  " data_abate::date = date '2027-01-05', data_compra::date = date '2027-01-05')"
                  " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = " + i),
              "C|PE|1|" + std::to_string(linha) + "|COMPRADOR|1|1|1|1|C|P|0|0|1|101|1001|t|t");
}

// A discount table chosen on a new order saves the order first, with its
// checks, so the copied lines have their order and the choice is kept.
TEST_F(ListaEditorTest, TabelaDeDescontoNaNovaOrdemGravaAOrdemAntes) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 1 WHERE codigo_empresa = 1");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    qlonglong id = 0;
    bool copiou = false;
    noEditor([&](TF_OrdemCompraDetalhe &ed) {
        id = w->MainTable->fieldByName(QStringLiteral("Número Ordem Compra")).asInteger();
        {
            ScriptedDialogs nenhum;
            escreve(*w, "Código Pecuarista", 101);
            ed.DBEdit2Exit();
            escreve(*w, "ID_PROPRIEDADE_RURAL", 1001);
            ed.DBEdit3Exit();
            escreve(*w, "SIGLA", QStringLiteral("MI"));
            ed.DBEdt_ProcedenciaExit();
        }
        ASSERT_NE(ed.TabelaDesconto, nullptr);
        ASSERT_TRUE(ed.TabelaDesconto->btnIncluirTabelaDesconto->isEnabled());
        test::whenModal([&](QDialog *d) {
            auto *j = dynamic_cast<TF_OrdemCompraDetalheInsereTabelaDesconto *>(d);
            ASSERT_NE(j, nullptr);
            // the order is stored by now: the copy has its key
            EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = " +
                          std::to_string(id)),
                      "1");
            ScriptedDialogs pergunta;
            pergunta.expect(QStringLiteral("registro(s) a ser(em) gerados. Deseja continuar?"), ui::Yes);
            j->btnConfirma->click();
            copiou = true;
        });
        ed.TabelaDesconto->btnIncluirTabelaDesconto->click();
        EXPECT_EQ(w->MainTable->state(), db::DataSetState::Edit);
        EXPECT_GT(ed.dados()->Q_TabelaDesconto.recordCount(), 0);
        ScriptedDialogs nenhum;
        ed.B_Sair->click();
    });
    {
        test::RelogioFixo relogio(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
        w->B_Novo->click();
    }
    ASSERT_TRUE(copiou);
    // every company line, copied once, with its own percentage
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.ordem_compra_tabela_desconto o"
                  "  JOIN valto_pec.tabela_desconto t ON t.id_tabela_desconto = o.id_tabela_desconto"
                  " WHERE o.percentual_desconto = t.percentual_desconto AND o.id_ordem_compra_gado = " + std::to_string(id)),
              sql("SELECT count(*) FROM valto_pec.tabela_desconto WHERE codigo_empresa = 1"));
}

// A save the database refuses writes nothing: the error is shown, the editor
// stays open on the typed row, and answering No on closing drops it.
TEST_F(ListaEditorTest, NovaOrdemRecusadaPeloBancoNaoGravaNada) {
    tdb.admin("CREATE FUNCTION valto_pec.t_recusa() RETURNS trigger LANGUAGE plpgsql AS"
              " $$BEGIN RAISE EXCEPTION 'Ordem bloqueada para teste'; END$$;"
              "CREATE TRIGGER t_recusa BEFORE INSERT ON valto_pec.ordem_compra_gado"
              " FOR EACH ROW EXECUTE FUNCTION valto_pec.t_recusa()");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    const int antes = w->MainTable->recordCount();
    bool passou = false;
    noEditor([&](TF_OrdemCompraDetalhe &ed) {
        {
            ScriptedDialogs dialogos;
            // parties the save checks accept, so that the database is what refuses
            escreve(*w, "Código Pecuarista", 102);
            ed.DBEdit2Exit();
            escreve(*w, "ID_PROPRIEDADE_RURAL", 1002);
            ed.DBEdit3Exit();
            dialogos.expect(QStringLiteral("Ordem bloqueada para teste"));
            ed.B_Grava->click();
        }
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(w->MainTable->state(), db::DataSetState::Edit);
        EXPECT_EQ(campo(*w, "Situação"), QStringLiteral("PE"));
        EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado > 2006"), "0");
        ScriptedDialogs dialogos;
        dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
        ed.B_Sair->click();
        passou = true;
    });
    w->B_Novo->click();
    ASSERT_TRUE(passou);
    EXPECT_EQ(w->MainTable->recordCount(), antes);
    EXPECT_FALSE(w->MainTable->updatesPending());
}

// Changing an existing order's parties through the list's editor: each party
// refuses an invalid code with its message and takes a valid one; the advisor
// comes from its search button; closing asks and saves.
TEST_F(ListaEditorTest, AlteraPartesPesquisaEFechaGravando) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1001));
    QUrl aberto;
    defineAbridorCartao([&](const QUrl &u) {
        aberto = u;
        return true;
    });
    bool passou = false;
    noEditor([&](TF_OrdemCompraDetalhe &ed) {
        EXPECT_EQ(w->MainTable->state(), db::DataSetState::Edit);
        EXPECT_EQ(ed.DBEdit1->text(), QStringLiteral("201"));
        struct Caso {
            const char *campo;
            QVariant valor;
            void (TF_OrdemCompraDetalhe::*saida)();
            const char *mensagem; // nullptr: accepted
            const char *nome;     // the name column afterwards
            const char *esperado;
        };
        const Caso casos[] = {
            {"Código Pecuarista", 201, &TF_OrdemCompraDetalhe::DBEdit2Exit,
             "O Código selecionado não é um pecuarista válido! ", "Pecuarista", ""},
            {"Código Pecuarista", 102, &TF_OrdemCompraDetalhe::DBEdit2Exit, nullptr, "Pecuarista",
             "José Aparecido Moreira"},
            {"ID_PROPRIEDADE_RURAL", 1001, &TF_OrdemCompraDetalhe::DBEdit3Exit,
             "ATENÇÃO! A proriedade rural informada não pertence a este produtor.", nullptr, nullptr},
            {"ID_PROPRIEDADE_RURAL", 1002, &TF_OrdemCompraDetalhe::DBEdit3Exit, nullptr, "Propriedade Rural",
             "Sítio Santa Rita"},
            {"Código Funcionário", 99, &TF_OrdemCompraDetalhe::DBEdit7Exit,
             "O Código selecionado não é um Funcionário Comprador válido! ", "Comprador Ordem Compra", ""},
            {"Código Funcionário", 2, &TF_OrdemCompraDetalhe::DBEdit7Exit, nullptr, "Comprador Ordem Compra",
             "Ana Paula Souza"},
            {"SIGLA", QStringLiteral("HL"), &TF_OrdemCompraDetalhe::DBEdt_ProcedenciaExit,
             "Sigla não cadastrada ou inativa!!", "Descricao_Destino_Abate", ""},
            {"SIGLA", QStringLiteral("UE"), &TF_OrdemCompraDetalhe::DBEdt_ProcedenciaExit, nullptr,
             "Descricao_Destino_Abate", "União Européia"},
            {"Código Transportadora", 2, &TF_OrdemCompraDetalhe::DBEdit6Exit, nullptr, "Razão Social Transportadora",
             "Rodoboi Logística de Gado S.A."},
        };
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.campo) + " = " + c.valor.toString().toStdString());
            ScriptedDialogs dialogos;
            if (c.mensagem) dialogos.expect(QString::fromUtf8(c.mensagem));
            escreve(*w, c.campo, c.valor);
            try {
                (ed.*c.saida)();
            } catch (const Abort &) {
            }
            if (c.nome) {
                EXPECT_EQ(campo(*w, c.nome), QString::fromUtf8(c.esperado));
            }
        }
        // the destination asks for the signature check; rancher 102 has no card
        EXPECT_FALSE(ed.pnlCartaoAssinatura->isHidden());
        EXPECT_EQ(ed.lblCartaoAssinatura->text(), QStringLiteral("Cartão de Assinatura não Anexado no Cadastro de Pecuarista"));
        EXPECT_TRUE(ed.bVisualizarCartaoAssinatura->isHidden());

        // The advisor through its search button: one row found is taken at once.
        test::whenModal([](QDialog *d) {
            auto *pesquisa = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
            ASSERT_NE(pesquisa, nullptr);
            pesquisa->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            pesquisa->Word_Search->setText(QStringLiteral("Marcos"));
            pesquisa->B_Localiza()->click();
        });
        {
            ScriptedDialogs nenhum;
            ed.SpeedButton12->click();
        }
        EXPECT_EQ(campo(*w, "Código Assessor"), QStringLiteral("202"));
        EXPECT_EQ(campo(*w, "Assessor Pecuário"), QString::fromUtf8("Marcos Vinícius Ribeiro"));

        // The rancher through his search button: rancher 101, whose card is attached.
        test::whenModal([](QDialog *d) {
            auto *pesquisa = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
            ASSERT_NE(pesquisa, nullptr);
            pesquisa->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            pesquisa->Word_Search->setText(QStringLiteral("Três Lagoas"));
            pesquisa->B_Localiza()->click();
        });
        {
            ScriptedDialogs nenhum;
            ed.SpeedButton9->click();
        }
        EXPECT_EQ(campo(*w, "Código Pecuarista"), QStringLiteral("101"));
        EXPECT_EQ(ed.lblCartaoAssinatura->text(), QStringLiteral("Cartão de Assinatura Anexado"));
        ASSERT_FALSE(ed.bVisualizarCartaoAssinatura->isHidden());
        ed.bVisualizarCartaoAssinatura->click();
        EXPECT_TRUE(aberto.isLocalFile());

        // the farm of the rancher now chosen: the save refuses a farm of another
        {
            ScriptedDialogs nenhum;
            escreve(*w, "ID_PROPRIEDADE_RURAL", 1005);
            ed.DBEdit3Exit();
        }
        EXPECT_EQ(campo(*w, "Propriedade Rural"), QStringLiteral("Fazenda Água Limpa"));

        // a cancelled search changes nothing
        test::whenModal([](QDialog *d) { d->reject(); });
        ed.SpeedButton12->click();
        EXPECT_EQ(campo(*w, "Código Assessor"), QStringLiteral("202"));

        // the producer pays the freight: no carrier
        ed.rbFreteProdutor->click();
        EXPECT_EQ(campo(*w, "Tipo Frete"), QStringLiteral("P"));
        EXPECT_TRUE(campo(*w, "Código Transportadora").isEmpty());
        EXPECT_TRUE(ed.DBEdit6->isReadOnly());
        EXPECT_FALSE(ed.b_transportadora->isEnabled());

        ScriptedDialogs dialogos;
        dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::Yes);
        ed.B_Sair->click();
        EXPECT_FALSE(ed.isVisible());
        passou = true;
    });
    w->B_Altera->click();
    defineAbridorCartao({});
    ASSERT_TRUE(passou);
    EXPECT_EQ(sql("SELECT concat_ws('|', id_entidade_acessor, id_entidade_proprietario, id_propriedade_rural,"
                  " codigo_funcionario, id_destino_abate, tipo_frete, coalesce(sequencial_transportadora, 0))"
                  " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
              "202|101|1005|2|2|P|0");
    // the list shows the order as saved
    EXPECT_EQ(campo(*w, "Número Ordem Compra"), QStringLiteral("1001"));
    EXPECT_EQ(campo(*w, "Propriedade Rural"), QStringLiteral("Fazenda Água Limpa"));
}

// Without the right to change, a double click on the planner opens the order
// view-only: nothing can be saved, closing asks nothing, nothing changes.
TEST_F(ListaEditorTest, SemDireitoDeAlterarAbreSoParaConsulta) {
    tdb.admin("INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    bool passou = false;
    noEditor([&](TF_OrdemCompraDetalhe &ed) {
        EXPECT_EQ(campo(*w, "Número Ordem Compra"), QStringLiteral("1002"));
        EXPECT_EQ(w->MainTable->state(), db::DataSetState::Browse);
        EXPECT_FALSE(ed.B_Grava->isEnabled());
        EXPECT_FALSE(ed.B_Novo->isEnabled());
        EXPECT_FALSE(ed.SpeedButton12->isEnabled());
        EXPECT_TRUE(ed.B_Sair->isEnabled());
        ScriptedDialogs nenhum;
        ed.B_Sair->click();
        passou = true;
    });
    emit w->DBPlanner2->itemDoubleClicked(1002);
    ASSERT_TRUE(passou);
    EXPECT_FALSE(w->MainTable->updatesPending());
    EXPECT_EQ(sql("SELECT id_entidade_proprietario FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1002"),
              "102");
}

// Deleting asks first; the order goes with its modification rows, in one
// transaction.
TEST_F(ListaEditorTest, ExcluiComPerguntaEAsModificacoes) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    const std::string linha = std::to_string(w->linhaSelecionada());
    tdb.admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
              " situacao, data_compra, data_abate) VALUES (3001, 1, " + linha + ", 'PE', '2026-12-16', '2026-12-16');"
              "INSERT INTO valto_pec.modifica_oc (id_modifica_oc, id_ordem_compra_gado) VALUES (901, 3001);"
              "INSERT INTO valto_pec.modifica_oc_item (id_modifica_oc, id_ordem_compra_gado) VALUES (901, 3001);"
              "INSERT INTO valto_pec.modifica_oc_prazo (id_modifica_oc, id_ordem_compra_gado) VALUES (901, 3001)");
    w->B_LocalizaClick();
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 3001));
    const std::string conta = "SELECT (SELECT count(*) FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 3001)"
                              " + (SELECT count(*) FROM valto_pec.modifica_oc WHERE id_ordem_compra_gado = 3001)"
                              " + (SELECT count(*) FROM valto_pec.modifica_oc_item WHERE id_ordem_compra_gado = 3001)"
                              " + (SELECT count(*) FROM valto_pec.modifica_oc_prazo WHERE id_ordem_compra_gado = 3001)";
    {
        ScriptedDialogs dialogos;
        dialogos.expect(ui::TF_DetailGrid5::IDS_0(), ui::No);
        w->B_Exclui->click();
    }
    EXPECT_EQ(sql(conta), "4");
    // a refused delete of the order keeps its modification rows too
    tdb.admin("CREATE FUNCTION valto_pec.t_recusa() RETURNS trigger LANGUAGE plpgsql AS"
              " $$BEGIN RAISE EXCEPTION 'Exclusão bloqueada para teste'; END$$;"
              "CREATE TRIGGER t_recusa BEFORE DELETE ON valto_pec.ordem_compra_gado"
              " FOR EACH ROW EXECUTE FUNCTION valto_pec.t_recusa()");
    {
        ScriptedDialogs dialogos;
        dialogos.expect(ui::TF_DetailGrid5::IDS_0(), ui::Yes);
        dialogos.expect(QString::fromUtf8("Exclusão bloqueada para teste"));
        w->B_Exclui->click();
    }
    EXPECT_EQ(sql(conta), "4");
    EXPECT_EQ(campo(*w, "Número Ordem Compra"), QStringLiteral("3001"));
    tdb.admin("DROP TRIGGER t_recusa ON valto_pec.ordem_compra_gado");
    {
        ScriptedDialogs dialogos;
        dialogos.expect(ui::TF_DetailGrid5::IDS_0(), ui::Yes);
        w->B_Exclui->click();
    }
    EXPECT_EQ(sql(conta), "0");
    EXPECT_FALSE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 3001));
    EXPECT_TRUE(F_OrdemCompraDetalhe.isNull());
}

// The header's Funrural rate, the commission value typed for an advisor who
// works that way, and the buyer's and destination's searches, saved.
TEST_F(ListaEditorTest, FunruralComissaoEPesquisasDoCabecalho) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1002));
    bool passou = false;
    noEditor([&](TF_OrdemCompraDetalhe &ed) {
        // rancher 102: a person who highlights Funrural at the company's rate
        EXPECT_EQ(ed.Label27->text(), QString::fromUtf8("Funrural Pessoa Física"));
        EXPECT_EQ(ed.lblFunrural->text(), QStringLiteral("1,50"));
        EXPECT_FALSE(ed.DBCheckBox4->isHidden());
        EXPECT_EQ(ed.DBCheckBox4->text(), QStringLiteral("Desconto Livre"));
        EXPECT_TRUE(ed.DBE_Comissao->isHidden());
        {
            ScriptedDialogs nenhum;
            // rancher 103 has a rate of his own
            escreve(*w, "Código Pecuarista", 103);
            ed.DBEdit2Exit();
            escreve(*w, "ID_PROPRIEDADE_RURAL", 1003); // his farm: the save refuses another's
            ed.DBEdit3Exit();
            ed.atualizaAliquotaFunrural();
            EXPECT_EQ(ed.lblFunrural->text(), QStringLiteral("1,20"));
            EXPECT_EQ(ed.v_aliquota_funrural.toString(), QStringLiteral("1.2"));
            // Marcos's commission is a value typed on the order
            escreve(*w, "Código Assessor", 202);
            ed.DBEdit1Exit();
            EXPECT_TRUE(ed.digita_comissao);
            EXPECT_FALSE(ed.DBE_Comissao->isHidden());
            EXPECT_FALSE(ed.lb_Comissao->isHidden());
            escreve(*w, "VALOR_COMISSAO", QVariant::fromValue(Decimal::parseBr(QStringLiteral("150,50")).value()));
            EXPECT_EQ(ed.DBE_Comissao->text(), QStringLiteral("150,50")); // its display format
        }
        // the buyer in the older search, by a word of the name
        test::whenModal([](QDialog *d) {
            auto *pesquisa = qobject_cast<ui::TF_PesquisaGlobal *>(d);
            ASSERT_NE(pesquisa, nullptr);
            pesquisa->Word_Search->setText(QStringLiteral("ana"));
            pesquisa->B_Pesquisa->click();
            ASSERT_EQ(pesquisa->Query->recordCount(), 1);
            pesquisa->B_OK->click();
        });
        {
            ScriptedDialogs nenhum;
            ed.SpeedButton14->click();
        }
        EXPECT_EQ(campo(*w, "Código Funcionário"), QStringLiteral("2"));
        EXPECT_EQ(campo(*w, "Comprador Ordem Compra"), QStringLiteral("Ana Paula Souza"));
        // the destination's search returns its code as text
        test::whenModal([](QDialog *d) {
            auto *pesquisa = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
            ASSERT_NE(pesquisa, nullptr);
            pesquisa->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            pesquisa->Word_Search->setText(QStringLiteral("Mercado"));
            pesquisa->B_Localiza()->click();
        });
        {
            ScriptedDialogs nenhum;
            ed.b_destino_abate->click();
        }
        EXPECT_EQ(campo(*w, "SIGLA"), QStringLiteral("MI"));
        EXPECT_EQ(campo(*w, "Descricao_Destino_Abate"), QStringLiteral("Mercado Interno"));
        EXPECT_TRUE(ed.pnlCartaoAssinatura->isHidden()); // no signature check for this destination
        ScriptedDialogs nenhum;
        ed.B_Grava->click();
        passou = true;
    });
    w->B_Altera->click();
    ASSERT_TRUE(passou);
    EXPECT_EQ(sql("SELECT concat_ws('|', id_entidade_proprietario, id_entidade_acessor, trim_scale(valor_comissao),"
                  " codigo_funcionario, id_destino_abate)"
                  " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1002"),
              "103|202|150.5|2|1");
}

// "Valor Comissão" is money: a fraction of a cent and an amount wider than its
// column, typed and saved with "Grava", are refused naming the field and never
// stored; cents are stored.
TEST_F(ListaEditorTest, ValorComissaoEhDinheiro) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1002));
    const std::string comissao =
        "SELECT coalesce(valor_comissao::text, '-') FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1002";
    const std::string antes = sql(comissao);
    bool passou = false;
    noEditor([&](TF_OrdemCompraDetalhe &ed) {
        test::RespostasSim respostas;
        escreve(*w, "Código Assessor", 202);
        ed.DBEdit1Exit();
        ASSERT_FALSE(ed.DBE_Comissao->isHidden());
        auto digita = [&](const char *texto) {
            ui::focusControl(ed.DBE_Comissao);
            ed.DBE_Comissao->selectAll();
            QTest::keyClicks(ed.DBE_Comissao, QString::fromLatin1(texto));
            respostas.textos.clear();
            ed.B_Grava->click();
        };
        for (const char *texto : {"1250,555", "99999999999999"}) {
            SCOPED_TRACE(texto);
            digita(texto);
            const QString vistos = respostas.textos.join(QLatin1Char('|'));
            EXPECT_TRUE(vistos.contains(QStringLiteral("\"Valor Comissão\""))) << vistos.toStdString();
            EXPECT_TRUE(ed.isVisible());
            EXPECT_EQ(ed.focusWidget(), ed.DBE_Comissao);
            EXPECT_EQ(sql(comissao), antes);
        }
        digita("1250,55");
        EXPECT_FALSE(ed.isVisible()) << respostas.textos.join(QLatin1Char('|')).toStdString();
        passou = true;
    });
    w->B_Altera->click();
    ASSERT_TRUE(passou);
    EXPECT_EQ(sql(comissao), "1250.55");
}

// A party code typed as text, or a currency that is none of the configured
// ones: the row keeps no stale key behind the screen, and the order is not
// saved without its currency, so it never drops out of the list.
TEST_F(ListaEditorTest, CodigoDeParteRecusadoNaoDeixaChaveParaTras) {
    struct Caso {
        const char *campo;   // the edit typed into
        const char *coluna;  // its column in the row
        const char *texto;   // typed over what was there
        const char *mensagem; // shown when the field is left; nullptr: none
        bool gravaRecusada;   // the save then refuses the order
    } casos[] = {
        {"DBEdit1", "Código Assessor", "20x", "O Código selecionado não é um assessor valido! ", false},
        {"DBEdit4", "Código Moeda", "xyz", nullptr, true},
        {"DBEdit4", "Código Moeda", "99", nullptr, true},
        {"DBEdit6", "Código Transportadora", "t1", nullptr, false},
    };
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1001));
        const std::string antes = col(1001, "codigo_indice") + "/" + col(1001, "id_entidade_acessor");
        bool passou = false;
        noEditor([&](TF_OrdemCompraDetalhe &ed) {
            auto *campo = ed.findChild<ui::DBEdit *>(QString::fromLatin1(c.campo));
            ASSERT_NE(campo, nullptr);
            campo->selectAll();
            QTest::keyClicks(campo, QString::fromLatin1(c.texto));
            ASSERT_EQ(campo->text(), QString::fromLatin1(c.texto));
            {
                ScriptedDialogs dialogos;
                if (c.mensagem) dialogos.expect(QString::fromUtf8(c.mensagem));
                QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(campo, &saida);
                ASSERT_EQ(dialogos.shown().size(), c.mensagem ? 1u : 0u);
                if (c.mensagem) { EXPECT_EQ(dialogos.shown()[0].text, QString::fromUtf8(c.mensagem)); }
            }
            // screen and row agree
            const db::Field f = w->MainTable->fieldByName(QString::fromUtf8(c.coluna));
            if (f.isNull()) {
                EXPECT_TRUE(campo->text().isEmpty()) << campo->text().toStdString();
            } else {
                EXPECT_EQ(campo->text(), f.asString());
            }
            if (QString::fromUtf8(c.coluna) == QStringLiteral("Código Assessor")) {
                EXPECT_TRUE(w->MainTable->fieldByName(QStringLiteral("ID_ENTIDADE_ACESSOR")).isNull());
            }
            if (c.gravaRecusada) {
                ScriptedDialogs dialogos;
                dialogos.expect(QStringLiteral("ATENÇÃO! É necessário informar a Moeda!"));
                EXPECT_THROW(ed.Grava(), Abort);
                EXPECT_EQ(dialogos.shown().size(), 1u);
            }
            ScriptedDialogs descarta;
            descarta.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
            ed.B_Sair->click();
            passou = true;
        });
        w->B_AlteraClick();
        EXPECT_TRUE(passou);
        // nothing stored, and the order is still in the list
        EXPECT_EQ(col(1001, "codigo_indice") + "/" + col(1001, "id_entidade_acessor"), antes);
        w->B_LocalizaClick();
        const auto ids = ordens(*w);
        EXPECT_NE(std::find(ids.begin(), ids.end(), 1001), ids.end());
    }
}
