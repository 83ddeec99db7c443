// Saving a payable title through its editor, with a second session at work
// between the editor's read and its save: the minimum due term refused by
// every road that stores the title, an occurrence that never drops what was
// typed, a cost row another session changed that is not deleted by its key,
// and a negative value refused before the post.

#include "editor_titulo_fixture.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_detalhe_ocorrencia.h"
#include "platform/db/query.h"
#include "support/scripted_dialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;
using valto::ui::TF_Titulo_Pagar_Detalhe;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class GravacaoTitulo : public test::EditorTituloComBanco {
protected:
    void SetUp() override {
        // title 7100 is collected at Araguaia (company 2), whose titles need 10 days
        tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
                  " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
                  " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, usuario_criacao,"
                  " modalidade_pagamento, situacao_aprovacao) VALUES (7100, 102, '2026-12-15', '2027-01-10',"
                  " '2027-01-10', 1000, 'NF71', 5, 'D', 1, 1, 'BCO-71', 2, 'COMPRADOR', '00', 'N');"
                  "INSERT INTO valto_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, tipo_complemento,"
                  " campo_modificacao, tipo_modificacao, atualiza_titulo, complemento) VALUES"
                  " (71, 'Troca de número', 'C', 'U', 'A', 1, 1);"
                  "INSERT INTO valto_fin.ocorrencia_pagar_usuario VALUES (71, 'COMPRADOR');"
                  "UPDATE valto_rh.funcionario SET permite_excluir_ocorrencia = 1 WHERE username = 'COMPRADOR'");
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
        outra = tdb.connect();
        ui::setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                erros << QString::fromUtf8(x.what());
            }
        });
    }
    void TearDown() override { ui::setErrorHandler({}); }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    std::string titulo(const std::string &colunas) {
        return admin("SELECT " + colunas + " FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 7100");
    }
    static void digita(db::Query &t, const char *campo, const QVariant &v) { t.fieldByName(S(campo)).setValue(v); }
    static QDateTime dia(int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime()); }

    test::PgConn outra;
    QStringList erros;
};

// Runs `acao` and answers every modal window it opens by closing it; the
// windows' titles, in order.
QStringList janelasAbertas(const std::function<void()> &acao) {
    QStringList abertas;
    const QList<QDialog *> antes = test::visibleModalDialogs();
    QTimer vigia;
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (QDialog *d : test::visibleModalDialogs())
            if (!antes.contains(d)) {
                abertas << d->windowTitle();
                d->reject();
            }
    });
    vigia.start();
    acao();
    vigia.stop();
    return abertas;
}

} // namespace

// A 4-day term under Araguaia's 10 days is refused by every road that stores
// the title, before anything is written; the editor stays on what was typed,
// with the original due date in front.
TEST_F(GravacaoTitulo, PrazoMinimoRecusadoPorTodaGravacao) {
    const int titulosAntes = std::stoi(admin("SELECT count(*) FROM valto_fin.titulo_pagar"));
    const struct {
        const char *caminho;
        std::function<void(TF_Titulo_Pagar_Detalhe &)> clica;
    } caminhos[] = {
        {"Grava", [](TF_Titulo_Pagar_Detalhe &e) { e.B_GravaClick(); }},
        {"&Novo", [](TF_Titulo_Pagar_Detalhe &e) { e.B_NovoClick(); }},
        {"G&erar Parcelas", [](TF_Titulo_Pagar_Detalhe &e) { e.b_parcelaClick(); }},
        {"primeira linha de custo", [](TF_Titulo_Pagar_Detalhe &e) { e.b_adicionaClick(); }},
        {"Ad&iciona instrução", [](TF_Titulo_Pagar_Detalhe &e) { e.SpeedButton1Click(); }},
    };
    for (const auto &c : caminhos) {
        SCOPED_TRACE(c.caminho);
        test::ScriptedDialogs dialogos;
        dialogos.expect(S("O prazo de vencimento deve ser maior que 10 dias!"));
        comEditor(7100, [&](TF_Titulo_Pagar_Detalhe &e) {
            db::Query &t = *e.MainTable;
            e.PageControl1->setCurrentWidget(e.tabDistribuicao);
            digita(t, "DATA_VENCIMENTO_ORIGINAL", dia(2026, 12, 19));
            digita(t, "DATA_VENCIMENTO", dia(2026, 12, 19));
            digita(t, "OBSERVACAO", S("prazo curto"));
            bool ok = true;
            const QStringList janelas = janelasAbertas([&] { ok = ui::guard([&] { c.clica(e); }); });
            EXPECT_FALSE(ok);
            EXPECT_TRUE(janelas.isEmpty()) << janelas.join(S("|")).toStdString();
            EXPECT_EQ(t.state(), db::DataSetState::Edit);
            EXPECT_EQ(t.fieldByName(S("DATA_VENCIMENTO")).asDate(), QDate(2026, 12, 19));
            EXPECT_EQ(t.fieldByName(S("OBSERVACAO")).asString(), S("prazo curto"));
            EXPECT_EQ(e.PageControl1->currentWidget(), e.TabSheet1);
        });
        EXPECT_EQ(titulo("to_char(data_vencimento, 'DD/MM/YYYY') || '|' || coalesce(observacao, '-')"),
                  "10/01/2027|-");
    }
    EXPECT_EQ(std::stoi(admin("SELECT count(*) FROM valto_fin.titulo_pagar")), titulosAntes);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(S("|")).toStdString();
}

// The term is weighed at the save, on what the database holds then: another
// session's cost row whose commitment asks 15 days, stored after the editor
// read the title, refuses a 12-day term that the company's 10 days allowed.
TEST_F(GravacaoTitulo, PrazoMinimoDoEmpenhoGravadoPorOutraSessao) {
    tdb.admin("UPDATE valto_fin.titulo_pagar SET data_vencimento_original = '2026-12-27', data_vencimento = '2026-12-27'"
              " WHERE sequencial_titulo_pagar = 7100");
    {
        test::ScriptedDialogs dialogos;
        dialogos.expect(S("O prazo de vencimento deve ser maior que 15 dias!"));
        comEditor(7100, [&](TF_Titulo_Pagar_Detalhe &e) {
            digita(*e.MainTable, "OBSERVACAO", S("lida antes do custo"));
            test::exec(outra.get(), "INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar,"
                                    " sequencial_titulo_pagar, codigo_empenho, valor, origem)"
                                    " VALUES (7190, 7100, '3.1.01.002', 1000, 'D')");
            EXPECT_FALSE(ui::guard([&] { e.B_GravaClick(); }));
            EXPECT_EQ(e.MainTable->state(), db::DataSetState::Edit);
        });
    }
    EXPECT_EQ(titulo("coalesce(observacao, '-')"), "-");
    // without that row the same term is stored
    test::exec(outra.get(), "DELETE FROM valto_fin.custo_titulo_pagar WHERE id_custo_titulo_pagar = 7190");
    comEditor(7100, [&](TF_Titulo_Pagar_Detalhe &e) {
        digita(*e.MainTable, "OBSERVACAO", S("doze dias"));
        EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
    });
    EXPECT_EQ(titulo("observacao"), "doze dias");
    EXPECT_TRUE(erros.isEmpty()) << erros.join(S("|")).toStdString();
}

// An occurrence on a title with typed values never drops them. A settled
// title is not saved first: after the occurrence (and after its deletion) the
// row shows the database's values (the occurrence's new number, another
// session's bank number) with what was typed still over them, and "Grava"
// stores both.
TEST_F(GravacaoTitulo, OcorrenciaNoTituloLiquidadoMantemODigitado) {
    tdb.admin("UPDATE valto_fin.titulo_pagar SET data_baixa = '2026-12-16' WHERE sequencial_titulo_pagar = 7100");
    test::ScriptedDialogs dialogos;
    comEditor(7100, [&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &t = *e.MainTable;
        e.PageControl1->setCurrentWidget(e.tabOcorrencias);
        digita(t, "OBSERVACAO", S("digitada antes da ocorrência"));
        digita(t, "JUROS_MORA", QVariant::fromValue(Decimal(3)));
        test::exec(outra.get(), "UPDATE valto_fin.titulo_pagar SET numero_titulo_banco = 'BCO-OUTRA'"
                                " WHERE sequencial_titulo_pagar = 7100");
        test::whenModal([&](QDialog *d) {
            auto &o = *qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Ocorrencia *>(d);
            e.Q_HistoricoOcorrencia->fieldByName(S("ID_OCORRENCIA_PAGAR")).setValue(71);
            o.DBEdit1Exit();
            o.AdrockMaskEdit1->setText(S("NF71-A"));
            EXPECT_TRUE(ui::guard([&] { o.B_GravaClick(); }));
        });
        EXPECT_TRUE(ui::guard([&] { e.b_add_ocorrenciaClick(); }));
        const auto confere = [&] {
            EXPECT_EQ(t.state(), db::DataSetState::Edit);
            EXPECT_EQ(t.fieldByName(S("OBSERVACAO")).asString(), S("digitada antes da ocorrência"));
            EXPECT_EQ(t.fieldByName(S("JUROS_MORA")).asDecimal(), Decimal(3));
            EXPECT_EQ(t.fieldByName(S("NUMERO_TITULO")).asString(), S("NF71-A"));
            EXPECT_EQ(t.fieldByName(S("NUMERO_TITULO_BANCO")).asString(), S("BCO-OUTRA"));
        };
        confere();
        EXPECT_EQ(e.Q_HistoricoOcorrencia->recordCount(), 1);
        EXPECT_EQ(titulo("coalesce(observacao, '-')"), "-");
        dialogos.expect(S("Deseja excluir registro?"), ui::Yes);
        EXPECT_TRUE(ui::guard([&] { e.b_del_ocorrenciaClick(); }));
        EXPECT_EQ(e.Q_HistoricoOcorrencia->recordCount(), 0);
        confere();
        EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
    });
    EXPECT_EQ(titulo("numero_titulo || '|' || numero_titulo_banco || '|' || observacao || '|' || (juros_mora = 3)"),
              "NF71-A|BCO-OUTRA|digitada antes da ocorrência|true");
    EXPECT_TRUE(erros.isEmpty()) << erros.join(S("|")).toStdString();
}

// An open title is saved before its occurrence. When that save is refused
// (another session changed the title after the editor read it) no occurrence
// is entered and the typed values stay in the editor.
TEST_F(GravacaoTitulo, OcorrenciaNoTituloEmAbertoGravaAntes) {
    {
        test::ScriptedDialogs dialogos;
        comEditor(7100, [&](TF_Titulo_Pagar_Detalhe &e) {
            digita(*e.MainTable, "OBSERVACAO", S("gravada antes"));
            test::whenModal([&](QDialog *d) {
                auto &o = *qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Ocorrencia *>(d);
                EXPECT_EQ(titulo("observacao"), "gravada antes");
                e.Q_HistoricoOcorrencia->fieldByName(S("ID_OCORRENCIA_PAGAR")).setValue(71);
                o.DBEdit1Exit();
                o.AdrockMaskEdit1->setText(S("NF71-B"));
                EXPECT_TRUE(ui::guard([&] { o.B_GravaClick(); }));
            });
            EXPECT_TRUE(ui::guard([&] { e.b_add_ocorrenciaClick(); }));
            EXPECT_EQ(e.MainTable->fieldByName(S("NUMERO_TITULO")).asString(), S("NF71-B"));
            EXPECT_EQ(e.MainTable->fieldByName(S("OBSERVACAO")).asString(), S("gravada antes"));
        });
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(S("|")).toStdString();
    tdb.admin("DELETE FROM valto_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = 7100");
    test::ScriptedDialogs dialogos;
    comEditor(7100, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.PageControl1->setCurrentWidget(e.tabOcorrencias);
        digita(*e.MainTable, "OBSERVACAO", S("depois da outra sessão"));
        test::exec(outra.get(), "UPDATE valto_fin.titulo_pagar SET numero_titulo_banco = 'BCO-OUTRA'"
                                " WHERE sequencial_titulo_pagar = 7100");
        bool ok = true;
        const QStringList janelas = janelasAbertas([&] { ok = ui::guard([&] { e.b_add_ocorrenciaClick(); }); });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(janelas.isEmpty()) << janelas.join(S("|")).toStdString();
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Edit);
        EXPECT_EQ(e.MainTable->fieldByName(S("OBSERVACAO")).asString(), S("depois da outra sessão"));
    });
    EXPECT_EQ(erros.value(0), db::kRegistroAlterado);
    EXPECT_EQ(titulo("numero_titulo_banco || '|' || observacao"), "BCO-OUTRA|gravada antes");
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = 7100"), "0");
}

// A cost row another session changed or deleted after the editor read it is
// not deleted by its key: the refusal is told and the rows are shown as they
// are stored; a row nobody touched is deleted.
TEST_F(GravacaoTitulo, ExclusaoDeLinhaDeCustoAlteradaPorOutraSessao) {
    const struct {
        const char *caso, *outraSessao, *depois;
    } casos[] = {
        {"alterada", "UPDATE valto_fin.custo_titulo_pagar SET valor = 700 WHERE id_custo_titulo_pagar = 7101",
         "7101=700.00 7102=400.00"},
        {"excluída", "DELETE FROM valto_fin.custo_titulo_pagar WHERE id_custo_titulo_pagar = 7101", "7102=400.00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        tdb.admin("DELETE FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 7100;"
                  "INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                  " codigo_empenho, valor, origem) VALUES (7101, 7100, '3.1.01.001', 600, 'D'),"
                  " (7102, 7100, '3.1.01.001', 400, 'D')");
        test::ScriptedDialogs dialogos;
        dialogos.expect(S("Deseja excluir registro?"), ui::Yes);
        comEditor(7100, [&](TF_Titulo_Pagar_Detalhe &e) {
            e.PageControl1->setCurrentWidget(e.tabDistribuicao);
            ASSERT_TRUE(e.Q_Custo_Titulo_Pagar->locate(S("ID_CUSTO_TITULO_PAGAR"), 7101));
            test::exec(outra.get(), c.outraSessao);
            EXPECT_FALSE(ui::guard([&] { e.b_excluiClick(); }));
            EXPECT_FALSE(e.Q_Custo_Titulo_Pagar->updatesPending());
            EXPECT_EQ(e.Q_Custo_Titulo_Pagar->recordCount(), std::string(c.caso) == "alterada" ? 2 : 1);
        });
        EXPECT_EQ(erros.value(0), db::kRegistroAlterado);
        EXPECT_EQ(admin("SELECT string_agg(id_custo_titulo_pagar || '=' || valor, ' ' ORDER BY id_custo_titulo_pagar)"
                        " FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 7100"),
                  c.depois);
        erros.clear();
    }
    // the row nobody changed goes
    test::ScriptedDialogs dialogos;
    dialogos.expect(S("Deseja excluir registro?"), ui::Yes)
        .expect(S("Atenção! Faltam 1000 a serem distribuídos na apuração dos custos!!!"));
    comEditor(7100, [&](TF_Titulo_Pagar_Detalhe &e) {
        ASSERT_TRUE(e.Q_Custo_Titulo_Pagar->locate(S("ID_CUSTO_TITULO_PAGAR"), 7102));
        EXPECT_TRUE(ui::guard([&] { e.b_excluiClick(); }));
        EXPECT_EQ(e.Q_Custo_Titulo_Pagar->recordCount(), 0);
    });
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 7100"), "0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join(S("|")).toStdString();
}

// A negative value is refused before the post, naming the field, with the
// focus on it; zero and a positive value are stored.
TEST_F(GravacaoTitulo, ValorNegativoRecusadoAntesDoPost) {
    const struct {
        const char *valor;
        bool aceito;
    } casos[] = {{"-100", false}, {"-0.01", false}, {"0", true}, {"250.5", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        test::ScriptedDialogs dialogos;
        if (!c.aceito) dialogos.expect(S("O campo \"Valor\" do título não pode ser negativo!"));
        comEditor(7100, [&](TF_Titulo_Pagar_Detalhe &e) {
            digita(*e.MainTable, "VALOR", QVariant::fromValue(Decimal::parse(S(c.valor)).value()));
            EXPECT_EQ(ui::guard([&] { e.B_GravaClick(); }), c.aceito);
            if (!c.aceito) {
                EXPECT_EQ(e.MainTable->state(), db::DataSetState::Edit);
                EXPECT_EQ(e.focusWidget(), static_cast<QWidget *>(e.DBEdit7));
            }
        });
        EXPECT_EQ(titulo(std::string("valor = ") + (c.aceito ? c.valor : "1000")), "t");
        if (!c.aceito) tdb.admin("UPDATE valto_fin.titulo_pagar SET valor = 1000 WHERE sequencial_titulo_pagar = 7100");
    }
}
