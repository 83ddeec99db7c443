// The bank register: new-bank defaults, the default account, the slip layout
// rows' order and column check, the copy between banks and the cheque layout.

#include "framework/guard.h"
#include "framework/modal.h"
#include "framework/dbcontrols.h"
#include "framework/pesquisaglobal.h"
#include "payables/bancos.h"
#include "payables/cadastro_bancos.h"
#include "payables/core/bancos.h"
#include "platform/db/database.h"
#include "support/tecla_f3.h"
#include "support/scripted_dialogs.h"
#include "support/tecla_f3.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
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
        // Collects the errors that button clicks raise, so a test can compare them or require that
        // there were none. An exception_ptr can only be read by rethrowing it, hence the try
        // block.
        ui::setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                erros.push_back(QString::fromUtf8(x.what()));
            }
        });
    }
    // The handler captures this and would outlive the fixture if it were not cleared.
    void TearDown() override { ui::setErrorHandler({}); }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    void executa(const std::string &sql) { tdb.admin(sql); }
    // The rows of a bank as "kind:order:column" in the grid's order.
    std::string linhas(int banco) {
        // Each row reads tipo:nome_campo:posicao, so "0:CODIGO_BANCO:1" is kind 0, column
        // CODIGO_BANCO, position 1; ordem only sorts and is not printed. The sequence key breaks
        // ties to keep the string stable, and coalesce turns a bank without rows into an empty
        // string, since string_agg over nothing gives null.
        return admin("SELECT coalesce(string_agg(tipo || ':' || nome_campo || ':' || posicao, ',' ORDER BY tipo, ordem, "
                     "sequencial_config_boleto), '') FROM valto_fin.config_boleto WHERE codigo_banco = " +
                     std::to_string(banco));
    }

    // Declared before database so that it is destroyed after it.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    std::vector<QString> erros;
};

// Answers each question of the copy from a script and records every message.
struct Roteiro {
    // Used up from the front, one answer for each question asked.
    std::vector<bool> respostas;
    QStringList mensagens;
    // The lambdas capture this, so the Roteiro must live as long as the Interacao it hands out.
    // Each message gets a prefix by its kind, which lets a test count only the questions.
    bancos::Interacao interacao() {
        bancos::Interacao i;
        i.recusa = [this](const QString &m) { mensagens << S("recusa: ") + m; };
        i.informa = [this](const QString &m) { mensagens << S("info: ") + m; };
        i.confirma = [this](const QString &m) {
            mensagens << S("pergunta: ") + m;
            // Without an answer left the reply is no. The question has been recorded by then, so
            // an unexpected one still shows up in mensagens.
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
    // An empty table starts at 0, not at 1; otherwise the result is the largest order plus one, 26
    // giving 27.
    EXPECT_EQ(bancos::proximaOrdem(database), 0);
}

TEST_F(Bancos, CampoValidoSoOQueTituloEInstrucaoTem) {
    const struct {
        const char *nome;
        bool valido;
    } casos[] = {{"VALOR", true},           {"valor_documento", true},   {"CAMPO_LIVRE", true},
                 {"NUMERO_TITULO", false},  {"CHAVE_PIX_INEXISTENTE", false}, {"", false},
                 {"VALOR' OR '1'='1", false}, {"valor; DROP TABLE valto_fin.banco", false}};
    // "valor_documento" passes, so the case of the name does not matter, while NUMERO_TITULO fails
    // because only one of the two tables has it. The entries with quotes and a semicolon must be
    // treated as mere names that match no column.
    for (const auto &c : casos)
        EXPECT_EQ(bancos::campoValido(database, S(c.nome)), c.valido) << c.nome;
    // The bank table must still be there and hold its row after the name that carries a DROP
    // TABLE.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.banco WHERE codigo_banco = 1"), "1");
}

TEST_F(Bancos, ContaDefaultSoEntreAsAgenciasDoBanco) {
    // 55501 belongs to an agency of bank 1, not of bank 237
    EXPECT_EQ(bancos::contaDoBanco(database, 1, 55501).value_or(-1), 902);
    EXPECT_FALSE(bancos::contaDoBanco(database, 237, 55501).has_value());
    // A null bank, as on a record whose code is not filled in yet, finds no account at all.
    EXPECT_FALSE(bancos::contaDoBanco(database, QVariant(), 55501).has_value());
    EXPECT_EQ(bancos::nomeContaDoBanco(database, 237, 77120).toString(), S("Bradesco Pagamentos"));
    // An unknown account gives an invalid QVariant, which differs from a valid but empty name.
    EXPECT_FALSE(bancos::nomeContaDoBanco(database, 237, 98765).isValid());
}

TEST_F(Bancos, CopiaPorTiposEPerguntas) {
    // bank 237: four bar-code rows and two typed-line rows; bank 1: one bar-code row
    const std::string origem237 = linhas(237);
    // respostas feeds the Roteiro, and perguntas is the exact number of questions expected, so a
    // case also fails when it asks too often.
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
        {"mesmo banco com zeros à esquerda", "0237", true, true, {true}, false, nullptr, 0},
        {"nenhum tipo", "341", false, false, {}, false, nullptr, 0},
        {"destino vazio", "", true, true, {}, false, nullptr, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Resets both destinations for each case: 341 has no rows and bank 1 has a single one. The
        // cases therefore do not depend on their order, and only those aimed at bank 1 meet the
        // overwrite question.
        executa("DELETE FROM valto_fin.config_boleto WHERE codigo_banco IN (341, 1); "
              "INSERT INTO valto_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo) "
              "VALUES (26, 1, 'CODIGO_BANCO', 1, 3, 'BANCO', 0)");
        // atoi reads "0237" as 237, so that case checks the source's own rows. Its scripted yes
        // would let an overwrite through if the two codes were compared as text and taken for
        // different banks.
        const std::string antes = linhas(std::atoi(c.destino));
        Roteiro r{c.respostas, {}};
        bancos::Copia copia{S("237"), S(c.destino), c.barras, c.linha};
        EXPECT_EQ(bancos::copiaConfiguracao(database, copia, r.interacao()), c.copiou);
        // An empty destination has no bank whose rows could be compared, so only the return value
        // and the question count are checked for it.
        if (*c.destino) EXPECT_EQ(linhas(std::atoi(c.destino)), c.linhasDestino ? c.linhasDestino : antes);
        EXPECT_EQ(r.mensagens.filter(S("pergunta: ")).size(), c.perguntas) << r.mensagens.join('|').toStdString();
        EXPECT_EQ(linhas(237), origem237);
    }
}

TEST_F(Bancos, OrigemSemCodigoDeBarrasSubstituiSoALinhaDigitavel) {
    // Leaves bank 237 with typed-line rows only, kind 1, and gives bank 341 one row of each kind,
    // so it shows which kinds a copy replaces.
    executa("DELETE FROM valto_fin.config_boleto WHERE codigo_banco = 237 AND tipo = 0; "
          "INSERT INTO valto_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo) VALUES "
          "(1, 341, 'MOEDA', 4, 1, 'MOEDA', 0), (2, 341, 'CAMPO_LIVRE', 5, 5, 'LIVRE', 1)");
    // The first yes goes on without the bar code, the second allows the overwrite.
    Roteiro r{{true, true}, {}};
    bancos::Copia copia{S("237"), S("341"), true, true};
    EXPECT_TRUE(bancos::copiaConfiguracao(database, copia, r.interacao()));
    // The copy takes copia by reference and unticks the kind that the source does not have.
    EXPECT_FALSE(copia.codigoBarras);
    ASSERT_EQ(r.mensagens.size(), 3);
    EXPECT_TRUE(r.mensagens[0].contains(S("não possui configurações para Código de Barras")));
    EXPECT_TRUE(r.mensagens[1].contains(S("O Banco Destino já possui configurações! Deseja regravá-las?")));
    EXPECT_EQ(r.mensagens[2], S("info: Copia Efetuada!"));
    // The MOEDA row of kind 0 survives because no bar-code rows were copied over it, while the
    // CAMPO_LIVRE row of kind 1 gave way to the two rows from bank 237.
    EXPECT_EQ(linhas(341), "0:MOEDA:4,1:CODIGO_BANCO:1,1:VALOR_DOCUMENTO:38");
    // copied rows took keys of their own
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.config_boleto WHERE sequencial_config_boleto >= 1000"), "3");
}

TEST_F(Bancos, FalhaNoMeioDaCopiaDeixaODestinoComoEstava) {
    // These rows must go in before the trigger exists, since the second one is just what the
    // trigger refuses.
    executa("INSERT INTO valto_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo) "
          "VALUES (1, 341, 'MOEDA', 4, 1, 'MOEDA', 0), (2, 341, 'CAMPO_LIVRE', 5, 5, 'LIVRE', 1)");
    executa("CREATE FUNCTION public.recusa_campo_livre() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
          "IF NEW.nome_campo = 'CAMPO_LIVRE' AND NEW.codigo_banco = 341 THEN RAISE EXCEPTION 'recusado'; END IF; "
          "RETURN NEW; END $$; "
          "CREATE TRIGGER recusa BEFORE INSERT ON valto_fin.config_boleto FOR EACH ROW "
          "EXECUTE FUNCTION public.recusa_campo_livre()");
    // Only CAMPO_LIVRE is refused, so other rows of the copy can be written before the error
    // comes. The old rows have to be back afterwards.
    const std::string antes = linhas(341);
    Roteiro r{{true}, {}};
    bancos::Copia copia{S("237"), S("341"), true, true};
    // The single yes confirms the overwrite. The error then leaves the function instead of being
    // turned into a false result or a message.
    EXPECT_ANY_THROW(bancos::copiaConfiguracao(database, copia, r.interacao()));
    EXPECT_EQ(linhas(341), antes);
    EXPECT_FALSE(r.mensagens.contains(S("info: Copia Efetuada!")));
}

TEST_F(Bancos, CadastroAbreModalEFecha) {
    // A QPointer becomes null when its object is destroyed, so it tells a released window from one
    // that is merely hidden.
    QPointer<ui::TF_Banco> aberto;
    // the list reads its rows while it shows: it is closed once that is done
    test::whenModal(
        [&](QDialog *lista) {
            aberto = qobject_cast<ui::TF_Banco *>(lista);
            // The zero timer puts the close off until control returns to the event loop. Passing
            // lista as context drops the call if the window is gone by then.
            QTimer::singleShot(0, lista, [lista] { lista->close(); });
        },
        false);
    ui::abreCadastroBancos(nullptr);
    EXPECT_TRUE(aberto.isNull()); // released when it closed
    EXPECT_TRUE(ui::F_Banco.isNull());
}

TEST_F(Bancos, NovoBancoGravaPadroesDoChequeEAbreOCheque) {
    test::ScriptedDialogs dialogos;
    // Set inside the callback, so the test also fails if the cheque window never opens and its
    // checks are never run.
    bool chequeAberto = false;
    ui::TF_Banco banco;
    banco.show();
    // Callbacks for modal windows are registered before the click that opens them, and nested ones
    // from inside the outer callback, because the clicking code waits while the window is open.
    test::whenModal([&](QDialog *detalhe) {
        auto *d = qobject_cast<ui::TF_BancoDetalhe *>(detalhe);
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->DBEdit1, S("900"));
        // Typed in lower case and expected in capitals further down, so the field's conversion is
        // covered too.
        QTest::keyClicks(d->DBEdit2, S("banco do cerrado"));
        QTest::keyClicks(d->DBEdit4, S("98765"));
        test::whenModal([&](QDialog *cheque) {
            chequeAberto = cheque->windowTitle() == S("Cheque");
            // the bank is stored before the cheque layout opens
            EXPECT_EQ(admin("SELECT nome || '/' || quantidade_cheques || '/' || largura || '/' || linha_valor || '/' "
                            "|| coalesce(sequencial_conta_corrente::text, '-') FROM valto_fin.banco "
                            "WHERE codigo_banco = 900"),
                      "BANCO DO CERRADO/1/0/0/-");
            // Closes the cheque window so that the click on B_Grava can return.
            static_cast<ui::TF_BancoDetalheCheque *>(cheque)->B_Sair->click();
        });
        d->B_Grava->click();
    });
    banco.B_Novo->click();
    EXPECT_TRUE(banco.MainTable->locate(S("CODIGO_BANCO"), 900));
    EXPECT_TRUE(chequeAberto);
    // The part after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(erros.empty()) << erros.front().toStdString();
    // no account 98765 at an agency of the new bank: none taken
    EXPECT_EQ(admin("SELECT coalesce(sequencial_conta_corrente::text, '-') FROM valto_fin.banco WHERE codigo_banco = 900"),
              "-");
    banco.close();
}

// A new bank without its code is refused in Portuguese, whether saved by
// itself or by a slip-layout button, which then opens nothing.
TEST_F(Bancos, NovoBancoSemCodigoRecusadoAntesDaTabela) {
    test::ScriptedDialogs dialogos;
    // Scripted ahead for the B_Sair click at the end, where the half-filled record is given up.
    dialogos.expect(S("Dados alterados. Deseja gravar o registro?"), ui::No);
    const std::string antes = admin("SELECT count(*) FROM valto_fin.banco");
    ui::TF_Banco banco;
    banco.show();
    // An ASSERT in the callback returns from the lambda only, not from the test, so this flag
    // proves that the checks below it were reached.
    bool viuDetalhe = false;
    test::whenModal([&](QDialog *detalhe) {
        auto *d = qobject_cast<ui::TF_BancoDetalhe *>(detalhe);
        ASSERT_NE(d, nullptr);
        viuDetalhe = true;
        QTest::keyClicks(d->DBEdit2, S("banco do cerrado"));
        // The three slip-layout buttons need a stored bank and so try to save it first; each has
        // to stop with the same message as B_Grava.
        for (QToolButton *b : {d->B_Adiciona, d->B_Modifica, d->B_Exclui, d->B_Grava}) {
            SCOPED_TRACE(b->objectName().toStdString());
            // Emptied for each button, so that the comparison demands exactly one message per
            // click.
            erros.clear();
            b->click();
            EXPECT_EQ(erros, std::vector<QString>{bancos::kInformeCodigoBanco});
            EXPECT_TRUE(d->isVisible());
            // The record must remain an unsaved insert, with what was typed still in it.
            EXPECT_EQ(banco.MainTable->state(), db::DataSetState::Insert);
        }
        // Drops the message of the last button, so that the check after the dialog covers only the
        // way out.
        erros.clear();
        d->B_Sair->click();
    });
    banco.B_Novo->click();
    EXPECT_TRUE(viuDetalhe);
    EXPECT_TRUE(erros.empty()) << erros.front().toStdString();
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.banco"), antes);
    banco.close();
}

TEST_F(Bancos, CancelaDoCampoDoChequeRestauraLinhaEColuna) {
    test::ScriptedDialogs dialogos;
    // The only scripted answer, given when the changed bank is closed; the year's line reaches the
    // table through this Yes.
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
                    // The spin box writes into the bank's record at once, so cancelling has to put
                    // the old values back and not just close the window.
                    EXPECT_EQ(banco->MainTable->fieldByName(S("LINHA_VALOR")).asInteger(), 8);
                    v->B_Cancela->click();
                });
                c->B_Valor->click();
                EXPECT_EQ(banco->MainTable->fieldByName(S("LINHA_VALOR")).asInteger(), 2);
                // The column was changed to 44 as well; both values must return, not only the
                // line.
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
    // Comes after the two messages because the exit first checks the field and only then asks
    // about the unsaved row.
    dialogos.expect(S("Dados alterados. Deseja gravar o registro?"), ui::No);
    const std::string antes = linhas(237);
    ui::TF_Banco lista;
    lista.show();
    {
        auto *banco = &lista;
        ASSERT_TRUE(banco->MainTable->locate(S("CODIGO_BANCO"), 237));
        test::whenModal([&](QDialog *detalhe) {
            auto *d = static_cast<ui::TF_BancoDetalhe *>(detalhe);
            // Four bar-code rows and two typed-line rows.
            EXPECT_EQ(d->Q_Config_Boleto->recordCount(), 6);
            test::whenModal([&](QDialog *linha) {
                auto *l = static_cast<ui::TF_BancoConfigBoleto *>(linha);
                // The new row is offered the largest order of the whole table plus one, 26 + 1,
                // without regard to the bank.
                EXPECT_EQ(l->MainTable->fieldByName(S("ORDEM")).asInteger(), 27);
                // A column of the title that the instruction row lacks, hence a real name that is
                // still invalid here.
                QTest::keyClicks(l->DBEdit2, S("NUMERO_TITULO"));
                l->B_Grava->click();
                // A refused save must keep the window open so the name can be corrected.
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
    // Must be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(erros.empty());
    EXPECT_EQ(erros.back(), bancos::kCampoInvalido);
}

// The copy as a window: the origin from the bank being edited, both kinds
// ticked, digits only in the destination, the refusal and questions answered
// in the window, the destination found by name; it stays open after a copy.
TEST_F(Bancos, JanelaDeCopiaRecusaPerguntaECopia) {
    test::ScriptedDialogs dialogos;
    const std::string tudo237 =
        "0:CODIGO_BANCO:1,0:FATOR_VENCIMENTO:6,0:VALOR_DOCUMENTO:10,0:CAMPO_LIVRE:20,1:CODIGO_BANCO:1,1:VALOR_DOCUMENTO:38";
    bool abriu = false;
    ui::TF_Banco lista;
    lista.show();
    ASSERT_TRUE(lista.MainTable->locate(S("CODIGO_BANCO"), 237));
    test::whenModal([&](QDialog *detalhe) {
        auto *d = static_cast<ui::TF_BancoDetalhe *>(detalhe);
        test::whenModal([&](QDialog *janela) {
            auto *c = qobject_cast<ui::TF_BancoCopiaConfigBoleto *>(janela);
            ASSERT_NE(c, nullptr);
            abriu = true;
            EXPECT_EQ(c->windowTitle(), S("Copiar Configuração do Boleto de um Banco para Outro"));
            // The window has to fit a screen 1280 pixels wide.
            EXPECT_LE(c->width(), 1280);
            EXPECT_EQ(c->L_BancoOrigem->text(), S("237"));
            EXPECT_EQ(c->L_NomeBancoOrigem->text(), S("Banco Bradesco S.A."));
            EXPECT_TRUE(c->CB_CodigoBarras->isChecked());
            EXPECT_TRUE(c->CB_LinhaDigitavel->isChecked());
            EXPECT_EQ(c->focusWidget(), c->CB_CodigoBarras);

            // a whole number only
            QTest::keyClicks(c->E_BancoDestino, S("2a3.7,"));
            EXPECT_EQ(c->E_BancoDestino->text(), S("237"));
            // the same bank is refused before any question, the focus back on the destination
            dialogos.expect(bancos::kMesmoBanco);
            // Moves the focus away first; otherwise finding it on the destination later would
            // prove nothing.
            c->CB_CodigoBarras->setFocus();
            c->B_Ok->click();
            EXPECT_EQ(c->focusWidget(), c->E_BancoDestino);
            EXPECT_EQ(linhas(237), tudo237);

            // a code not in the register shows no name
            c->E_BancoDestino->setText(S("999"));
            // setText causes no focus change, so the exit handler that looks up the name is called
            // directly.
            c->E_BancoDestinoExit();
            EXPECT_TRUE(c->L_NomeBancoDestino->text().isEmpty());
            c->E_BancoDestino->setText(S("0"));
            c->E_BancoDestinoExit();
            EXPECT_TRUE(c->L_NomeBancoDestino->text().isEmpty());
            // letters that got past the field are refused, never read as bank 0
            c->E_BancoDestino->setText(S("abc"));
            dialogos.expect(bancos::kDestinoNaoNumerico);
            // Called outside a button click, the handler would throw into the test, so guard
            // catches the error and shows its message.
            EXPECT_FALSE(ui::guard([&] { c->E_BancoDestinoExit(); }));
            EXPECT_TRUE(c->L_NomeBancoDestino->text().isEmpty());
            // The message is scripted again because B_Ok makes the same check on its own.
            dialogos.expect(bancos::kDestinoNaoNumerico);
            c->B_Ok->click();
            // A text turned carelessly into a number would give 0, so no rows may have appeared
            // under bank 0.
            EXPECT_EQ(linhas(0), "");
            c->E_BancoDestino->clear();

            // the destination's search by the words of the name
            test::whenModal([](QDialog *s) {
                auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(s);
                ASSERT_NE(p, nullptr);
                // Set to match within the name, so a part of "Itaú Unibanco S.A." is enough to
                // find it.
                p->ComboBox2->setCurrentText(S("Contendo"));
                p->Word_Search->setText(S("Itaú"));
                p->B_Localiza()->click();
            });
            c->B_PesquisaDestino->click();
            EXPECT_EQ(c->E_BancoDestino->text(), S("341"));
            EXPECT_EQ(c->L_NomeBancoDestino->text(), S("Itaú Unibanco S.A."));
            // a cancelled search changes nothing
            test::whenModal([](QDialog *s) { s->reject(); });
            c->B_PesquisaDestino->click();
            EXPECT_EQ(c->E_BancoDestino->text(), S("341"));

            // only the typed line onto an empty bank: no question
            c->CB_CodigoBarras->setChecked(false);
            dialogos.expect(bancos::kCopiaEfetuada);
            c->B_Ok->click();
            EXPECT_EQ(linhas(341), "1:CODIGO_BANCO:1,1:VALOR_DOCUMENTO:38");
            EXPECT_TRUE(c->isVisible());

            // both kinds onto it: one question; No leaves it as it is, Yes replaces it
            c->CB_CodigoBarras->setChecked(true);
            dialogos.expect(S("O Banco Destino já possui configurações! Deseja regravá-las?"), ui::No);
            c->B_Ok->click();
            EXPECT_EQ(linhas(341), "1:CODIGO_BANCO:1,1:VALOR_DOCUMENTO:38");
            dialogos.expect(S("O Banco Destino já possui configurações! Deseja regravá-las?"), ui::Yes)
                .expect(bancos::kCopiaEfetuada);
            c->B_Ok->click();
            EXPECT_EQ(linhas(341), tudo237);
            EXPECT_TRUE(c->isVisible());
            c->B_Cancela->click();
            EXPECT_FALSE(c->isVisible());
        });
        d->B_Copia->click();
        // No answer is scripted for this exit: the copy wrote straight to the slip rows and left
        // the bank itself without pending changes.
        d->B_Sair->click();
    });
    lista.B_Altera->click();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(linhas(237), tudo237);
    EXPECT_TRUE(erros.empty()) << erros.front().toStdString();
}

// The slip procedure's name: "&Cancela" leaves the bank's name as it was,
// "&Ok" puts it into the bank's pending changes, stored with the bank's save.
TEST_F(Bancos, ProcedimentoDoBoletoGravadoComOBanco) {
    test::ScriptedDialogs dialogos;
    const std::string procedimento =
        "SELECT coalesce(procedure_imprime_boleto, '-') FROM valto_fin.banco WHERE codigo_banco = 1";
    ui::TF_Banco lista;
    lista.show();
    ASSERT_TRUE(lista.MainTable->locate(S("CODIGO_BANCO"), 1));
    // The detail and the name window work on this same dataset of the list, so pending changes can
    // be watched from here.
    db::Query &banco = *lista.MainTable;
    // Selecting the text first makes the keys replace the old name instead of being added to it.
    auto digita = [](ui::TF_BancoNomeProcedureBoleto *p, const char *texto) {
        p->DBEdit1->setFocus();
        p->DBEdit1->selectAll();
        QTest::keyClicks(p->DBEdit1, S(texto));
    };
    test::whenModal([&](QDialog *detalhe) {
        auto *d = static_cast<ui::TF_BancoDetalhe *>(detalhe);
        d->PageControl1->setCurrentWidget(d->TabSheet2);
        test::whenModal([&](QDialog *janela) {
            auto *p = qobject_cast<ui::TF_BancoNomeProcedureBoleto *>(janela);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->windowTitle(), S("Impressão de Boletos"));
            bool rotulo = false;
            for (QLabel *l : p->findChildren<QLabel *>())
                rotulo = rotulo || l->text() == S("Nome do procedimento que imprimirá os Boletos");
            EXPECT_TRUE(rotulo);
            EXPECT_EQ(p->DBEdit1->text(), S("VALTO_FIN.IMPRIME_BOLETO_BB"));
            digita(p, "VALTO_FIN.DESCARTADO");
            p->B_Cancela->click();
        });
        d->B_Boleto->click();
        // What was typed must not stay behind in the record, or the next save of the bank would
        // store it.
        EXPECT_EQ(banco.fieldByName(S("PROCEDURE_IMPRIME_BOLETO")).asString(), S("VALTO_FIN.IMPRIME_BOLETO_BB"));

        test::whenModal([&](QDialog *janela) {
            auto *p = qobject_cast<ui::TF_BancoNomeProcedureBoleto *>(janela);
            ASSERT_NE(p, nullptr);
            // The second opening starts from the old name again, not from the text that was
            // cancelled.
            EXPECT_EQ(p->DBEdit1->text(), S("VALTO_FIN.IMPRIME_BOLETO_BB"));
            digita(p, "VALTO_FIN.IMPRIME_BOLETO_BB_V2");
            p->B_Ok->click();
            EXPECT_FALSE(p->isVisible());
        });
        d->B_Boleto->click();
        // B_Ok only closes the small window; the bank stays in edit mode and holds the new name
        // unsaved.
        EXPECT_TRUE(banco.editing());
        EXPECT_EQ(banco.fieldByName(S("PROCEDURE_IMPRIME_BOLETO")).asString(), S("VALTO_FIN.IMPRIME_BOLETO_BB_V2"));
        // only the bank's save stores it
        EXPECT_EQ(admin(procedimento), "VALTO_FIN.IMPRIME_BOLETO_BB");
        // Scripted only now, just before the exit that asks; its Yes saves the bank along with the
        // name.
        dialogos.expect(S("Deseja gravar o registro?"), ui::Yes);
        d->B_Sair->click();
    });
    lista.B_Altera->click();
    EXPECT_TRUE(erros.empty()) << erros.front().toStdString();
    EXPECT_EQ(admin(procedimento), "VALTO_FIN.IMPRIME_BOLETO_BB_V2");
}

// The slip row's column search (button and F3): the columns the title and the
// instruction row both have; the pick goes into "Campo", a cancel changes nothing.
TEST_F(Bancos, PesquisaDoCampoDaLinhaDoBoleto) {
    test::ScriptedDialogs dialogos;
    ui::TF_Banco lista;
    lista.show();
    ASSERT_TRUE(lista.MainTable->locate(S("CODIGO_BANCO"), 237));
    test::whenModal([&](QDialog *detalhe) {
        auto *d = static_cast<ui::TF_BancoDetalhe *>(detalhe);
        test::whenModal([&](QDialog *janela) {
            auto *l = static_cast<ui::TF_BancoConfigBoleto *>(janela);
            db::Query &q = *l->MainTable;
            EXPECT_EQ(l->SpeedButton1->toolTip(), S("Pesquisa Proprietário"));
            // Filled while the search is open and checked after it closes, because the search's
            // query belongs to that window.
            QStringList nomes;
            test::whenModal([&](QDialog *s) {
                auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(s);
                ASSERT_NE(p, nullptr);
                ASSERT_EQ(p->Query->fieldCount(), 1);
                EXPECT_EQ(p->Query->fieldDef(0).name, S("Nome do Campo"));
                // The walk leaves the query past its last row, so the row to be picked has to be
                // located again before B_OK.
                for (p->Query->first(); !p->Query->eof(); p->Query->next())
                    nomes << p->Query->fieldByName(S("Nome do Campo")).asString();
                ASSERT_TRUE(p->Query->locate(S("Nome do Campo"), S("CAMPO_LIVRE")));
                p->B_OK->click();
            });
            l->SpeedButton1->click();
            EXPECT_TRUE(nomes.contains(S("VALOR_DOCUMENTO")));
            EXPECT_TRUE(nomes.contains(S("FATOR_VENCIMENTO")));
            EXPECT_FALSE(nomes.contains(S("NUMERO_TITULO")));   // the instruction row has none
            // Ties the search to the check on saving: each name it offers must also be accepted by
            // campoValido.
            for (const QString &n : nomes) EXPECT_TRUE(bancos::campoValido(database, n)) << n.toStdString();
            EXPECT_EQ(q.fieldByName(S("NOME_CAMPO")).asString(), S("CAMPO_LIVRE"));
            // After the pick the focus is back in the field, so typing can go on from there.
            EXPECT_EQ(l->focusWidget(), l->DBEdit2);

            // F3 in "Campo"; a cancelled search keeps the column
            bool pesquisou = false;
            test::whenModal([&](QDialog *s) {
                pesquisou = qobject_cast<ui::TF_PesquisaGlobal5 *>(s) != nullptr;
                s->reject();
            });
            test::teclaF3(l->DBEdit2);
            EXPECT_TRUE(pesquisou);
            EXPECT_EQ(q.fieldByName(S("NOME_CAMPO")).asString(), S("CAMPO_LIVRE"));

            // Typed in lower case and stored as LIVRE 2. The next two fields are the position, 20,
            // and the size, 25.
            QTest::keyClicks(l->DBEdit3, S("livre 2"));
            QTest::keyClicks(l->DBEdit4, S("20"));
            QTest::keyClicks(l->DBEdit5, S("25"));
            // Chooses the typed line, which is stored as tipo 1.
            l->RadioLinhaDigitavel->click();
            l->B_Grava->click();
            l->B_Sair->click();
        });
        d->B_Adiciona->click();
        d->B_Sair->click();
    });
    lista.B_Altera->click();
    EXPECT_TRUE(erros.empty()) << erros.front().toStdString();
    // ordem = 27 picks out the new row, as the demo's orders end at 26.
    EXPECT_EQ(admin("SELECT nome_campo || ':' || descricao || ':' || posicao || ':' || tamanho || ':' || tipo || ':' || ordem"
                    " FROM valto_fin.config_boleto WHERE codigo_banco = 237 AND ordem = 27"),
              "CAMPO_LIVRE:LIVRE 2:20:25:1:27");
}
