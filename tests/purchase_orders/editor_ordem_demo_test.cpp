// The order editor opened by the order list on the demo orders, as the buyer
// of the Matriz: the ICMS collection slips, the header parties after a
// closing and its undo, the item dialog's lock after a modification, the
// missing negotiated prices and a person rancher's new payee account. Each
// test sets the company switch it depends on.

#include "../framework/modal.h"
#include "framework/controls.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "purchase_orders/editor_janela/adiantamentos_ordem.h"
#include "purchase_orders/editor_janela/conta_favorecido.h"
#include "purchase_orders/editor_janela/ordem_compra_adiantamento.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "purchase_orders/editor_janela/negociacao_janela.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "ordens_fixture.h"
#include "support/scripted_dialogs.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

const QString kMatriz = QStringLiteral("Abate Bovino - Matriz");
const QString kExportacao = QStringLiteral("Abate Bovino - Exportação");

class EditorOrdemDemoTest : public test::ListaOrdensTest {
protected:
    // The header parties' controls, each with whether it is enabled: "DBEdit1:1 ...".
    static std::string partes(TF_OrdemCompraDetalhe &ed) {
        std::string s;
        const std::pair<const char *, QWidget *> ws[] = {
            {"DBEdit1", ed.DBEdit1}, {"SpeedButton12", ed.SpeedButton12}, {"DBEdit2", ed.DBEdit2},
            {"SpeedButton9", ed.SpeedButton9}, {"DBEdit3", ed.DBEdit3}, {"SpeedButton10", ed.SpeedButton10},
            {"DBEDT_ResponsavelAbate", ed.DBEDT_ResponsavelAbate}, {"BTN_ResponsavelAbate", ed.BTN_ResponsavelAbate}};
        for (const auto &[nome, w] : ws) s += std::string(s.empty() ? "" : " ") + nome + ":" + (w->isEnabled() ? "1" : "0");
        return s;
    }
    static std::string todas(const char *valor) {
        std::string s;
        for (const char *n : {"DBEdit1", "SpeedButton12", "DBEdit2", "SpeedButton9", "DBEdit3", "SpeedButton10",
                              "DBEDT_ResponsavelAbate", "BTN_ResponsavelAbate"})
            s += std::string(s.empty() ? "" : " ") + n + ":" + valor;
        return s;
    }
};

} // namespace

// The slips of order 1008 on their own tab: read only, captioned, money in
// the Brazilian form with two decimals.
TEST_F(EditorOrdemDemoTest, GuiasDeRecolhimentoIcmsNaSuaAba) {
    noEditorDaOrdem(kMatriz, 1008, [&](TF_OrdemCompraDetalhe &ed) {
        const int aba = ed.PageControl2->indexOf(ed.TbS_GuiaRecolhimentoICMS);
        ASSERT_TRUE(ed.PageControl2->isTabVisible(aba));
        ed.PageControl2->setCurrentIndex(aba);
        ui::DbGrid *g = ed.cxGridGuiaRecolhimento;
        ASSERT_EQ(g->dataset(), &ed.dados()->Qr_OrdemComprasGuia);
        EXPECT_TRUE(g->readOnly());
        ASSERT_EQ(g->model()->rowCount(), 1);
        QStringList titulos;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c)) titulos << g->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos.join(QLatin1Char('|')),
                  QString::fromUtf8("Nota Entrada|Série|Emissão|Fornecedor|Guia|Pagamento|Valor ICMS|ICMS Pauta|Frete|"
                                    "Taxa|Aproveitamento|Valor Pagamento|Chave NF-e"));
        const struct {
            const char *campo, *texto;
        } celulas[] = {{"VALOR_ICMS", "2.796,00"},   {"VALOR_PAGAMENTO", "2.841,35"}, {"FRETE", "1.250,00"},
                       {"ICMS_PAUTA", "2.654,40"},   {"TAXA", "45,35"},               {"APROVEITAMENTO", "1.398,00"},
                       {"NUMERO_GUIA", "GR-2026-118834"}, {"DATA_PAGAMENTO", "05/12/2026"}};
        for (const auto &c : celulas) {
            SCOPED_TRACE(c.campo);
            const int col = g->columnOfField(QString::fromLatin1(c.campo));
            ASSERT_GE(col, 0);
            EXPECT_EQ(g->model()->index(0, col).data().toString(), QString::fromUtf8(c.texto));
            EXPECT_FALSE(g->model()->flags(g->model()->index(0, col)) & Qt::ItemIsEditable);
        }
    });
}

// Order 1004 is closed, so the approval lock holds its parties when it shows;
// undoing the closing gives them back, closing it again takes them.
TEST_F(EditorOrdemDemoTest, PartesDoCabecalhoSeguemFechamentoEDesfazer) {
    tdb.admin("UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 1 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, informar_preco_tabela_oc = 0"
              " WHERE codigo_empresa = 1");
    noEditorDaOrdem(kMatriz, 1004, [&](TF_OrdemCompraDetalhe &ed) {
        EXPECT_EQ(partes(ed), todas("0"));
        EXPECT_TRUE(ed.DBEdit6->isReadOnly()) << "a transportadora de uma ordem fechada só se lê";
        EXPECT_EQ(ed.DBEdit6->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(ed.DBEdit6->palette().color(QPalette::Base), ui::corSomenteLeitura());
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Deseja desfazer o fechamento?"), ui::Yes);
            ed.SpeedButton25->click();
        }
        EXPECT_EQ(situacao(1004), "PE");
        EXPECT_EQ(partes(ed), todas("1"));
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Deseja fechar a ordem selecionada?"), ui::Yes);
            ed.SpeedButton25->click();
        }
        EXPECT_EQ(situacao(1004), "FE");
        EXPECT_EQ(partes(ed), todas("0"));
    });
}

// With approval not in use, "Modificar" on approved order 1006 makes it a
// closed order under modification at once: changing an item in the same
// editor keeps breed, species and average weight closed. The daily ceiling,
// which freezes the items of an order out of "PE", is off.
TEST_F(EditorOrdemDemoTest, ItemTravadoLogoAposModificarNoMesmoEditor) {
    tdb.admin("UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0, ativa_alcada_compra = 0"
              " WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, informar_preco_tabela_oc = 0"
              " WHERE codigo_empresa = 1");
    noEditorDaOrdem(kExportacao, 1006, [&](TF_OrdemCompraDetalhe &ed) {
        auto travas = [&] {
            std::string s;
            QPointer<QTimer> espera = test::whenModal([&](QDialog *d) {
                auto *dlg = qobject_cast<TF_OrdemCompraItens *>(d);
                ASSERT_NE(dlg, nullptr);
                for (QWidget *w : {static_cast<QWidget *>(dlg->DBEdit5), static_cast<QWidget *>(dlg->b_raca),
                                   static_cast<QWidget *>(dlg->DBEdit1), static_cast<QWidget *>(dlg->SpeedButton12),
                                   static_cast<QWidget *>(dlg->DBEdit3), static_cast<QWidget *>(dlg->DBEdit2)})
                    s += w->isEnabled() ? "1" : "0";
                ScriptedDialogs nenhum;
                dlg->B_Sair->click();
            });
            ed.Itens->SpeedButton11->click();
            delete espera.data(); // no item dialog: nothing left to fire on a later window
            return s;
        };
        EXPECT_EQ(travas(), "111111");
        ASSERT_TRUE(ed.btnModificar->isEnabled());
        {
            ScriptedDialogs nenhum;
            test::respondeLogin();
            ed.btnModificar->click();
        }
        ASSERT_EQ(situacao(1006), "FE");
        ASSERT_NE(col(1006, "id_modifica_oc"), "<null>");
        // breed, species and weight closed; the quantity stays open
        EXPECT_EQ(travas(), "000001");
    });
}

// Adding an item before any negotiated price: the message, then the price
// page with the term panel the order's table asks for and the term field
// focused; no item dialog opens.
TEST_F(EditorOrdemDemoTest, PrecosNegociadosNaoInformadosLevamAoPrazo) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET informar_preco_tabela_oc = 1, validar_cota_oc = 0"
              " WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 1 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.ordem_compra_gado SET id_preco_originacao = 1 WHERE id_ordem_compra_gado = 1001;"
              "DELETE FROM valto_pec.preco_originacao_item_oc WHERE id_ordem_compra_gado = 1001");
    for (const int prazo : {1, 0}) {
        SCOPED_TRACE(prazo);
        tdb.admin("UPDATE valto_pec.preco_originacao SET utiliza_preco_dias_prazo = " + std::to_string(prazo) +
                  " WHERE id_preco_originacao = 1");
        noEditorDaOrdem(kMatriz, 1001, [&](TF_OrdemCompraDetalhe &ed) {
            ed.PageControl2->setCurrentWidget(ed.TabSheet2);
            ed.pageControlItens->setCurrentWidget(ed.tabItens);
            bool dialogo = false;
            QPointer<QTimer> espera = test::whenModal([&](QDialog *d) {
                dialogo = true;
                d->reject();
            });
            {
                ScriptedDialogs d;
                d.expect(QStringLiteral("Atenção! Preços negociados não informados!"));
                ed.Itens->SpeedButton6->click();
            }
            delete espera.data();
            EXPECT_FALSE(dialogo);
            TNegociacaoOrdemCompra &n = *ed.Negociacao;
            EXPECT_EQ(n.pnlPrecoNegociadoDiasPrazo->isVisibleTo(ed.TabSheetPrecosNegociados), prazo == 1);
            if (prazo == 1) {
                EXPECT_EQ(ed.pageControlItens->currentWidget(), ed.TabSheetPrecosNegociados);
                EXPECT_EQ(ed.focusWidget(), n.DBEdit5);
            } else {
                EXPECT_EQ(ed.pageControlItens->currentWidget(), ed.tabItens);
            }
        });
    }
}

// A new payee account for rancher 102, a person: it opens as "Pessoa Física"
// with the CPF under the CPF mask and is stored with type "F"; a CNPJ typed
// whole turns it into "Pessoa Jurídica".
TEST_F(EditorOrdemDemoTest, ContaNovaDePessoaFisicaSegueOCpf) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET conta_bancaria_favorecido = 1 WHERE codigo_empresa = 1");
    noEditorDaOrdem(kMatriz, 1002, [&](TF_OrdemCompraDetalhe &ed) {
        ed.PageControl2->setCurrentWidget(ed.tabContaBancaria);
        db::Query &q = ed.dados()->Q_AcertoContasBancarias;
        auto naJanela = [&](const std::function<void(TF_OrdemCompraContaFavorecido &)> &passo) {
            bool abriu = false;
            test::whenModal([&](QDialog *d) {
                auto *j = qobject_cast<TF_OrdemCompraContaFavorecido *>(d);
                ASSERT_NE(j, nullptr);
                abriu = true;
                passo(*j);
            });
            ed.ContasBancarias->btn_NovoContaBancaria->click();
            EXPECT_TRUE(abriu);
        };
        naJanela([&](TF_OrdemCompraContaFavorecido &j) {
            EXPECT_TRUE(j.rbPessoaFisica->isChecked());
            EXPECT_EQ(j.lblCnpjCpf->text(), QStringLiteral("CPF"));
            EXPECT_EQ(j.edtCnpjCpf->text(), QStringLiteral("123.456.789-09"));
            EXPECT_EQ(q.fieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).asString(), QStringLiteral("F"));
            q.fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(1);
            q.fieldByName(QStringLiteral("AGENCIA")).setValue(QStringLiteral("3321"));
            q.fieldByName(QStringLiteral("CONTA")).setValue(QStringLiteral("778812"));
            ScriptedDialogs nenhum;
            j.B_GravaClick();
        });
        EXPECT_EQ(sql("SELECT string_agg(tipo_pessoa_favorecido || ':' || cnpj_cpf_favorecido, ',')"
                      " FROM valto_fin.conta_corrente_entidade WHERE id_entidade = 102 AND conta = '778812'"),
                  "F:123.456.789-09");
        // the type follows a whole document typed, not a half one
        naJanela([&](TF_OrdemCompraContaFavorecido &j) {
            j.rbPessoaJuridica->setChecked(true);
            EXPECT_EQ(j.lblCnpjCpf->text(), QStringLiteral("CNPJ"));
            q.fieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).setValue(QStringLiteral("12.345"));
            j.tipoSegueDocumento();
            EXPECT_TRUE(j.rbPessoaJuridica->isChecked());
            q.fieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).setValue(QStringLiteral("987.654.321-00"));
            j.tipoSegueDocumento();
            EXPECT_TRUE(j.rbPessoaFisica->isChecked());
            EXPECT_EQ(j.lblCnpjCpf->text(), QStringLiteral("CPF"));
            q.fieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).setValue(QStringLiteral("45.723.174/0001-10"));
            j.tipoSegueDocumento();
            EXPECT_TRUE(j.rbPessoaJuridica->isChecked());
            EXPECT_EQ(q.fieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).asString(), QStringLiteral("J"));
            j.B_SairClick();
        });
    });
}

namespace {

// How far the "Dígito" caption of each row stands from the box it names.
std::vector<int> distanciasDosDigitos(QWidget *janela, std::initializer_list<QWidget *> caixas) {
    std::vector<int> d;
    for (QWidget *caixa : caixas) {
        const QLabel *rotulo = nullptr;
        for (QLabel *l : janela->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("Dígito") && l->isVisible() &&
                std::abs(l->mapTo(janela, QPoint(0, 0)).y() - caixa->mapTo(janela, QPoint(0, 0)).y()) < caixa->height())
                rotulo = l;
        EXPECT_NE(rotulo, nullptr) << caixa->objectName().toStdString();
        if (!rotulo) continue;
        const int fimDoTexto = rotulo->mapTo(janela, QPoint(0, 0)).x() + rotulo->fontMetrics().horizontalAdvance(rotulo->text());
        d.push_back(caixa->mapTo(janela, QPoint(0, 0)).x() - fimDoTexto);
    }
    return d;
}

} // namespace

// Rancher 102 is a person: a new advance's payee shows as "Pessoa Física" with
// the CPF in the CPF mask, the account dialog's rule by document; in both
// windows each "Dígito" stands right beside its box.
TEST_F(EditorOrdemDemoTest, AdiantamentoDePessoaFisicaMostraOCpfEDigitosJuntoDasCaixas) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET conta_bancaria_favorecido = 1 WHERE codigo_empresa = 1");
    noEditorDaOrdem(kMatriz, 1002, [&](TF_OrdemCompraDetalhe &ed) {
        ed.PageControl2->setCurrentWidget(ed.TabSheet5);
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            auto *j = qobject_cast<TF_OrdemCompraAdiantamento *>(d);
            ASSERT_NE(j, nullptr);
            abriu = true;
            EXPECT_TRUE(j->rbPessoaFisica->isChecked());
            EXPECT_EQ(j->lblCnpjCpf->text(), QStringLiteral("CPF"));
            EXPECT_EQ(j->edtCnpjCpf->text(), QStringLiteral("123.456.789-09"));
            EXPECT_EQ(j->MainTable->fieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).asString(), QStringLiteral("F"));
            for (int d : distanciasDosDigitos(j, {j->DBEdit8, j->DBEdit9})) {
                EXPECT_GE(d, 0);
                EXPECT_LE(d, 12);
            }
            j->MainTable->cancel();
        });
        ed.Adiantamentos->SpeedButton18->click();
        EXPECT_TRUE(abriu);

        ed.PageControl2->setCurrentWidget(ed.tabContaBancaria);
        bool conta = false;
        test::whenModal([&](QDialog *d) {
            auto *j = qobject_cast<TF_OrdemCompraContaFavorecido *>(d);
            ASSERT_NE(j, nullptr);
            conta = true;
            for (int d : distanciasDosDigitos(j, {j->DBEdit8, j->DBEdit9})) {
                EXPECT_GE(d, 0);
                EXPECT_LE(d, 12);
            }
            j->B_SairClick();
        });
        ed.ContasBancarias->btn_NovoContaBancaria->click();
        EXPECT_TRUE(conta);
    });
}
