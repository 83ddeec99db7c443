// The bank register: new-bank defaults, the default account, the slip layout
// rows' order and column check, the copy between banks and the cheque layout.

#include "framework/guard.h"
#include "framework/modal.h"
#include "framework/dbcontrols.h"
#include "payables/bancos.h"
#include "payables/cadastro_bancos.h"
#include "payables/core/bancos.h"
#include "platform/db/database.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class Bancos : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
        ui::setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                erros.push_back(QString::fromUtf8(x.what()));
            }
        });
    }
    void TearDown() override { ui::setErrorHandler({}); }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    void executa(const std::string &sql) { tdb.admin(sql); }
    // The rows of a bank as "kind:order:column" in the grid's order.
    std::string linhas(int banco) {
        return admin("SELECT coalesce(string_agg(tipo || ':' || nome_campo || ':' || posicao, ',' ORDER BY tipo, ordem, "
                     "sequencial_config_boleto), '') FROM valto_fin.config_boleto WHERE codigo_banco = " +
                     std::to_string(banco));
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    std::vector<QString> erros;
};

// Answers each question of the copy from a script and records every message.
struct Roteiro {
    std::vector<bool> respostas;
    QStringList mensagens;
    bancos::Interacao interacao() {
        bancos::Interacao i;
        i.recusa = [this](const QString &m) { mensagens << S("recusa: ") + m; };
        i.informa = [this](const QString &m) { mensagens << S("info: ") + m; };
        i.confirma = [this](const QString &m) {
            mensagens << S("pergunta: ") + m;
            if (respostas.empty()) return false;
            const bool r = respostas.front();
            respostas.erase(respostas.begin());
            return r;
        };
        return i;
    }
};

} // namespace

TEST_F(Bancos, OrdemDeUmaNovaLinhaSegueATabelaInteira) {
    // the demo's largest order is 26, whatever the bank
    EXPECT_EQ(bancos::proximaOrdem(database), 27);
    executa("DELETE FROM valto_fin.config_boleto");
    EXPECT_EQ(bancos::proximaOrdem(database), 0);
}

TEST_F(Bancos, CampoValidoSoOQueTituloEInstrucaoTem) {
    const struct {
        const char *nome;
        bool valido;
    } casos[] = {{"VALOR", true},           {"valor_documento", true},   {"CAMPO_LIVRE", true},
                 {"NUMERO_TITULO", false},  {"CHAVE_PIX_INEXISTENTE", false}, {"", false},
                 {"VALOR' OR '1'='1", false}, {"valor; DROP TABLE valto_fin.banco", false}};
    for (const auto &c : casos)
        EXPECT_EQ(bancos::campoValido(database, S(c.nome)), c.valido) << c.nome;
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.banco WHERE codigo_banco = 1"), "1");
}

TEST_F(Bancos, ContaDefaultSoEntreAsAgenciasDoBanco) {
    // 55501 belongs to an agency of bank 1, not of bank 237
    EXPECT_EQ(bancos::contaDoBanco(database, 1, 55501).value_or(-1), 902);
    EXPECT_FALSE(bancos::contaDoBanco(database, 237, 55501).has_value());
    EXPECT_FALSE(bancos::contaDoBanco(database, QVariant(), 55501).has_value());
    EXPECT_EQ(bancos::nomeContaDoBanco(database, 237, 77120).toString(), S("Bradesco Pagamentos"));
    EXPECT_FALSE(bancos::nomeContaDoBanco(database, 237, 98765).isValid());
}

TEST_F(Bancos, CopiaPorTiposEPerguntas) {
    // bank 237: four bar-code rows and two typed-line rows; bank 1: one bar-code row
    const std::string origem237 = linhas(237);
    const struct {
        const char *nome;
        const char *destino;
        bool barras, linha;
        std::vector<bool> respostas;
        bool copiou;
        const char *linhasDestino;   // nullptr: as they were
        int perguntas;
    } casos[] = {
        {"só linha digitável em banco vazio", "341", false, true, {}, true, "1:CODIGO_BANCO:1,1:VALOR_DOCUMENTO:38", 0},
        {"só código de barras em banco vazio", "341", true, false, {}, true,
         "0:CODIGO_BANCO:1,0:FATOR_VENCIMENTO:6,0:VALOR_DOCUMENTO:10,0:CAMPO_LIVRE:20", 0},
        {"ambos sobre o banco 1, regrava", "1", true, true, {true}, true,
         "0:CODIGO_BANCO:1,0:FATOR_VENCIMENTO:6,0:VALOR_DOCUMENTO:10,0:CAMPO_LIVRE:20,1:CODIGO_BANCO:1,1:VALOR_DOCUMENTO:38",
         1},
        {"ambos sobre o banco 1, não regrava", "1", true, true, {false}, false, nullptr, 1},
        {"mesmo banco", "237", true, true, {}, false, nullptr, 0},
        {"nenhum tipo", "341", false, false, {}, false, nullptr, 0},
        {"destino vazio", "", true, true, {}, false, nullptr, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        executa("DELETE FROM valto_fin.config_boleto WHERE codigo_banco IN (341, 1); "
              "INSERT INTO valto_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo) "
              "VALUES (26, 1, 'CODIGO_BANCO', 1, 3, 'BANCO', 0)");
        const std::string antes = linhas(std::atoi(c.destino));
        Roteiro r{c.respostas, {}};
        bancos::Copia copia{S("237"), S(c.destino), c.barras, c.linha};
        EXPECT_EQ(bancos::copiaConfiguracao(database, copia, r.interacao()), c.copiou);
        if (*c.destino) EXPECT_EQ(linhas(std::atoi(c.destino)), c.linhasDestino ? c.linhasDestino : antes);
        EXPECT_EQ(r.mensagens.filter(S("pergunta: ")).size(), c.perguntas) << r.mensagens.join('|').toStdString();
        EXPECT_EQ(linhas(237), origem237);
    }
}

TEST_F(Bancos, OrigemSemCodigoDeBarrasSubstituiSoALinhaDigitavel) {
    executa("DELETE FROM valto_fin.config_boleto WHERE codigo_banco = 237 AND tipo = 0; "
          "INSERT INTO valto_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo) VALUES "
          "(1, 341, 'MOEDA', 4, 1, 'MOEDA', 0), (2, 341, 'CAMPO_LIVRE', 5, 5, 'LIVRE', 1)");
    Roteiro r{{true, true}, {}};
    bancos::Copia copia{S("237"), S("341"), true, true};
    EXPECT_TRUE(bancos::copiaConfiguracao(database, copia, r.interacao()));
    EXPECT_FALSE(copia.codigoBarras);
    ASSERT_EQ(r.mensagens.size(), 3);
    EXPECT_TRUE(r.mensagens[0].contains(S("não possui configurações para Código de Barras")));
    EXPECT_TRUE(r.mensagens[1].contains(S("O Banco Destino já possui configurações! Deseja regravá-las?")));
    EXPECT_EQ(r.mensagens[2], S("info: Copia Efetuada!"));
    EXPECT_EQ(linhas(341), "0:MOEDA:4,1:CODIGO_BANCO:1,1:VALOR_DOCUMENTO:38");
    // copied rows took keys of their own
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.config_boleto WHERE sequencial_config_boleto >= 1000"), "3");
}

TEST_F(Bancos, FalhaNoMeioDaCopiaDeixaODestinoComoEstava) {
    executa("INSERT INTO valto_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo) "
          "VALUES (1, 341, 'MOEDA', 4, 1, 'MOEDA', 0), (2, 341, 'CAMPO_LIVRE', 5, 5, 'LIVRE', 1)");
    executa("CREATE FUNCTION public.recusa_campo_livre() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
          "IF NEW.nome_campo = 'CAMPO_LIVRE' AND NEW.codigo_banco = 341 THEN RAISE EXCEPTION 'recusado'; END IF; "
          "RETURN NEW; END $$; "
          "CREATE TRIGGER recusa BEFORE INSERT ON valto_fin.config_boleto FOR EACH ROW "
          "EXECUTE FUNCTION public.recusa_campo_livre()");
    const std::string antes = linhas(341);
    Roteiro r{{true}, {}};
    bancos::Copia copia{S("237"), S("341"), true, true};
    EXPECT_ANY_THROW(bancos::copiaConfiguracao(database, copia, r.interacao()));
    EXPECT_EQ(linhas(341), antes);
    EXPECT_FALSE(r.mensagens.contains(S("info: Copia Efetuada!")));
}

TEST_F(Bancos, CadastroAbreModalEFecha) {
    QPointer<ui::TF_Banco> aberto;
    // the list reads its rows while it shows: it is closed once that is done
    test::whenModal(
        [&](QDialog *lista) {
            aberto = qobject_cast<ui::TF_Banco *>(lista);
            QTimer::singleShot(0, lista, [lista] { lista->close(); });
        },
        false);
    ui::abreCadastroBancos(nullptr);
    EXPECT_TRUE(aberto.isNull()); // released when it closed
    EXPECT_TRUE(ui::F_Banco.isNull());
}

TEST_F(Bancos, NovoBancoGravaPadroesDoChequeEAbreOCheque) {
    test::ScriptedDialogs dialogos;
    bool chequeAberto = false;
    ui::TF_Banco banco;
    banco.show();
    test::whenModal([&](QDialog *detalhe) {
        auto *d = qobject_cast<ui::TF_BancoDetalhe *>(detalhe);
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->DBEdit1, S("900"));
        QTest::keyClicks(d->DBEdit2, S("banco do cerrado"));
        QTest::keyClicks(d->DBEdit4, S("98765"));
        test::whenModal([&](QDialog *cheque) {
            chequeAberto = cheque->windowTitle() == S("Cheque");
            // the bank is stored before the cheque layout opens
            EXPECT_EQ(admin("SELECT nome || '/' || quantidade_cheques || '/' || largura || '/' || linha_valor || '/' "
                            "|| coalesce(sequencial_conta_corrente::text, '-') FROM valto_fin.banco "
                            "WHERE codigo_banco = 900"),
                      "BANCO DO CERRADO/1/0/0/-");
            static_cast<ui::TF_BancoDetalheCheque *>(cheque)->B_Sair->click();
        });
        d->B_Grava->click();
    });
    banco.B_Novo->click();
    EXPECT_TRUE(banco.MainTable->locate(S("CODIGO_BANCO"), 900));
    EXPECT_TRUE(chequeAberto);
    EXPECT_TRUE(erros.empty()) << erros.front().toStdString();
    // no account 98765 at an agency of the new bank: none taken
    EXPECT_EQ(admin("SELECT coalesce(sequencial_conta_corrente::text, '-') FROM valto_fin.banco WHERE codigo_banco = 900"),
              "-");
    banco.close();
}

TEST_F(Bancos, CancelaDoCampoDoChequeRestauraLinhaEColuna) {
    test::ScriptedDialogs dialogos;
    dialogos.expect(S("Dados alterados. Deseja gravar o registro?"), ui::Yes);
    ui::TF_Banco lista;
    lista.show();
    {
        auto *banco = &lista;
        ASSERT_TRUE(banco->MainTable->locate(S("CODIGO_BANCO"), 1));
        test::whenModal([&](QDialog *detalhe) {
            auto *d = static_cast<ui::TF_BancoDetalhe *>(detalhe);
            test::whenModal([&](QDialog *cheque) {
                auto *c = static_cast<ui::TF_BancoDetalheCheque *>(cheque);
                test::whenModal([&](QDialog *campo) {
                    auto *v = static_cast<ui::TF_BancoDetalheChequeValores *>(campo);
                    EXPECT_EQ(v->SE_Linha->value(), 2);
                    v->SE_Linha->setValue(8);
                    v->SE_Coluna->setValue(44);
                    EXPECT_EQ(banco->MainTable->fieldByName(S("LINHA_VALOR")).asInteger(), 8);
                    v->B_Cancela->click();
                });
                c->B_Valor->click();
                EXPECT_EQ(banco->MainTable->fieldByName(S("LINHA_VALOR")).asInteger(), 2);
                EXPECT_EQ(banco->MainTable->fieldByName(S("COLUNA_VALOR")).asInteger(), 60);
                test::whenModal([&](QDialog *campo) {
                    auto *v = static_cast<ui::TF_BancoDetalheChequeValores *>(campo);
                    v->SE_Linha->setValue(3);
                    v->B_Ok->click();
                });
                c->B_Ano->click();
                c->B_Sair->click();
            });
            d->B_Cheque->click();
        });
        banco->B_Altera->click();
        banco->B_Sair->click();
    }
    EXPECT_TRUE(erros.empty()) << erros.front().toStdString();
    EXPECT_EQ(admin("SELECT linha_valor || '/' || coluna_valor || '/' || linha_ano FROM valto_fin.banco WHERE codigo_banco = 1"),
              "2/60/3");
}

TEST_F(Bancos, LinhaComCampoInvalidoNaoEGravada) {
    test::ScriptedDialogs dialogos;
    // leaving "Campo" on the save and again on the close, the focus sent back each time
    dialogos.expect(S("Nome de Campo Inválido!"));
    dialogos.expect(S("Nome de Campo Inválido!"));
    dialogos.expect(S("Dados alterados. Deseja gravar o registro?"), ui::No);
    const std::string antes = linhas(237);
    ui::TF_Banco lista;
    lista.show();
    {
        auto *banco = &lista;
        ASSERT_TRUE(banco->MainTable->locate(S("CODIGO_BANCO"), 237));
        test::whenModal([&](QDialog *detalhe) {
            auto *d = static_cast<ui::TF_BancoDetalhe *>(detalhe);
            EXPECT_EQ(d->Q_Config_Boleto->recordCount(), 6);
            test::whenModal([&](QDialog *linha) {
                auto *l = static_cast<ui::TF_BancoConfigBoleto *>(linha);
                EXPECT_EQ(l->MainTable->fieldByName(S("ORDEM")).asInteger(), 27);
                QTest::keyClicks(l->DBEdit2, S("NUMERO_TITULO"));
                l->B_Grava->click();
                EXPECT_TRUE(l->isVisible());
                l->B_Sair->click();
            });
            d->B_Adiciona->click();
            d->B_Sair->click();
        });
        banco->B_Altera->click();
        banco->B_Sair->click();
    }
    EXPECT_EQ(linhas(237), antes);
    ASSERT_FALSE(erros.empty());
    EXPECT_EQ(erros.back(), bancos::kCampoInvalido);
}
