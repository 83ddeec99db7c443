/*
 * Runs the payment-instruction window against a test database and checks refusals, bank tabs,
 * field resets, bar codes and the serial reader. A test prepares its database rows, builds the
 * window, and hands test::whenModal a callback that acts while NovoRegistro, AlteraRegistro or
 * ConsultaRegistro holds the window open. The callback must therefore be registered before that
 * call, and checks on stored rows come after it. Inside the callback, values are mostly written
 * straight into the row returned by linha(), so the test then calls the handler a user's action
 * would have reached. Window and test share that one row, and what one step leaves in it is seen
 * by the next.
 */
#include "../framework/modal.h"
#include "janela_instrucao.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "payables/core/titulo_pagar.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "platform/serial/leitor_serial.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include "framework/core/sqlroutines.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Title 1: 12.500,00 of supplier 101 (a valid CNPJ), nothing paid yet.
class JanelaModalidade : public test::JanelaInstrucao {
protected:
    // The banks go in before the base SetUp opens the connection and the title. The insert is an
    // upsert, so a bank the demo template already holds is overwritten and not a key conflict.
    // Bank 275 gets null in both payment columns, which AbaDoBancoPagador relies on for its
    // refusal.
    void SetUp() override {
        // every paying bank sends electronic files; 275 does not
        tdb.admin("INSERT INTO valto_fin.banco (codigo_banco, nome, leiaute_pagfor, remessa_pagamento_eletronico) VALUES"
                  " (1, 'BANCO DO BRASIL', 'PAGFOR', 'R'), (33, 'SANTANDER', 'PAGFOR', 'R'),"
                  " (41, 'BANRISUL', 'PAGFOR', 'R'), (237, 'BRADESCO', 'PAGFOR', 'R'), (275, 'ABN', NULL, NULL),"
                  " (341, 'ITAU', 'PAGFOR', 'R'), (399, 'HSBC', 'PAGFOR', 'R'), (409, 'UNIBANCO', 'PAGFOR', 'R'),"
                  " (756, 'SICOOB', 'PAGFOR', 'R')"
                  " ON CONFLICT (codigo_banco) DO UPDATE SET nome = excluded.nome, leiaute_pagfor = excluded.leiaute_pagfor,"
                  " remessa_pagamento_eletronico = excluded.remessa_pagamento_eletronico;");
        JanelaInstrucao::SetUp();
    }
};

} // namespace

// All refusals happen in one opening of the window and on one inserted row, so a case starts with
// whatever the case before it left there. The four assignments closing the loop body put back a
// valid document, person type, branch and account; other fields carry over, so reordering the
// cases or adding one can change which check fires first.
TEST_F(JanelaModalidade, CadaBancoRecusaComSuaMensagemENadaEGravado) {
    // A null leiaute stands for PAGFOR on bank 237. The pairs in campos are applied in the order
    // listed, after the bank is chosen and a default amount of 100 is set, so a case can override
    // that amount.
    struct Caso {
        int banco;
        const char *leiaute;
        std::vector<std::pair<const char *, QVariant>> campos;
        const char *mensagem;
    };
    // Each case breaks one rule. For example, 12.345-6 fails for its dot and hyphen, 12345678 has
    // eight digits where seven are the limit, and an amount of 12501 is one more than the title's
    // 12500.
    const Caso casos[] = {
        {237, nullptr, {{"MODALIDADE_PAGAMENTO", S("31")}, {"CODIGO_BANCO_FORNECEDOR", 237},
                        {"CONTA_CORRENTE_FORNECEDOR", S("12.345-6")}},
         "Atenção! A Conta Corrente informada(12.345-6) possui caracteres especiais. Verifique o cadastro de Entidades!"},
        {237, nullptr, {{"MODALIDADE_PAGAMENTO", S("31")}, {"CODIGO_BANCO_FORNECEDOR", 237},
                        {"CODIGO_AGENCIA_FORNECEDOR", S("12345678")}, {"CONTA_CORRENTE_FORNECEDOR", S("123")}},
         "Atenção! A Agência informada(12345678) deve ter de 1 a 7 dígitos. Verifique o cadastro de Entidades!"},
        {237, "CNAB 240", {{"MODALIDADE_PAGAMENTO", S("11")}, {"CODIGO_BARRA_BOLETO", S("8364000000123")},
                           {"DATA_VENCIMENTO_BOLETO", QDateTime(QDate(2026, 12, 20), QTime())},
                           {"DATA_PAGAMENTO_BOLETO", QVariant()}},
         "Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."},
        {341, nullptr, {{"MODALIDADE_PAGAMENTO", S("45")}, {"TIPO_CHAVE", S("02")}, {"CHAVE_PIX", S("SEMARROBA")}},
         "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."},
        {399, nullptr, {{"MODALIDADE_PAGAMENTO", S("03")}, {"CODIGO_BANCO_FORNECEDOR", 399}},
         "Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"},
        {409, nullptr, {{"MODALIDADE_PAGAMENTO", S("02")}, {"CODIGO_BANCO_FORNECEDOR", 1}},
         "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."},
        // every layout pass of a new row makes the payee an individual (the save's exit runs one)
        {756, nullptr, {{"MODALIDADE_PAGAMENTO", S("11")}, {"CODIGO_BARRA_BOLETO", S("")},
                        {"CNPJ_CPF_FAVORECIDO", S("529.982.247-25")}},
         "Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."},
        {41, nullptr, {{"MODALIDADE_PAGAMENTO", S("41")}, {"CNPJ_CPF_FAVORECIDO", S("529.982.247-25")}},
         "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""},
        {341, nullptr, {{"MODALIDADE_PAGAMENTO", S("01")}, {"VALOR", QVariant::fromValue(Decimal(12501))}},
         "O valor a pagar não pode ser maior que o valor do título!"},
        // one repeated digit is no document
        {341, nullptr, {{"MODALIDADE_PAGAMENTO", S("01")}, {"TIPO_PESSOA_FAVORECIDO", S("F")},
                        {"RAZAO_SOCIAL_FAVORECIDO", S("FULANO")}, {"CNPJ_CPF_FAVORECIDO", S("111.111.111-11")}},
         "CPF do Favorecido inválido !"},
        {341, nullptr, {{"MODALIDADE_PAGAMENTO", S("01")}, {"TIPO_PESSOA_FAVORECIDO", S("J")},
                        {"RAZAO_SOCIAL_FAVORECIDO", S("FULANO")}, {"CNPJ_CPF_FAVORECIDO", S("11.111.111/1111-11")}},
         "CNPJ do Favorecido inválido !"},
    };
    test::ScriptedDialogs dialogos;
    // The expected messages are queued in the same order in which the loop below provokes them, so
    // both walks must go over the same array.
    for (const Caso &c : casos) dialogos.expect(S(c.mensagem));
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    // Only registers the callback; it runs once NovoRegistro, further down, has put the window on
    // screen with the row already in insert.
    test::whenModal([&](QDialog *) {
        EXPECT_EQ(linha().state(), db::DataSetState::Insert);
        for (const Caso &c : casos) {
            // The layout is changed before banco() because leaving the bank field is what makes
            // the window choose a tab. Cases for other banks put 237 back to PAGFOR, so a CNAB 240
            // case does not leak into later ones.
            tdb.admin(std::string("UPDATE valto_fin.banco SET leiaute_pagfor = ") +
                      (c.leiaute ? "'" + std::string(c.leiaute) + "'" : "'PAGFOR'") + " WHERE codigo_banco = 237");
            banco(w, c.banco);
            set("VALOR", QVariant::fromValue(Decimal(100)));
            // Values go directly to the row and not through the controls, so no exit handler runs
            // between them; the checks under test are those of the save.
            for (const auto &[campo, valor] : c.campos) set(campo, valor);
            // This choice is made on a control and not in a row field, so it cannot be listed in
            // campos. It has to follow banco() and precede the save.
            if (c.banco == 41) w.rgpBanrisulCamaraCompensacao->setCurrentIndex(2);
            // guard returns false when the handler inside it is refused. The checks that follow
            // pin down what a refusal means: the row is still being edited, the window is still
            // open and the table has no row for the title.
            EXPECT_FALSE(ui::guard([&] { w.B_GravaClick(); })) << c.mensagem;
            EXPECT_TRUE(linha().editing()) << c.mensagem;
            EXPECT_TRUE(w.isVisible()) << c.mensagem;
            EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"), "0") << c.mensagem;
            set("CNPJ_CPF_FAVORECIDO", S("45.723.174/0001-10"));
            set("TIPO_PESSOA_FAVORECIDO", S("J"));
            set("CODIGO_AGENCIA_FORNECEDOR", S("1234"));
            set("CONTA_CORRENTE_FORNECEDOR", S("5678"));
        }
        // a valid row is stored and the window closes
        banco(w, 341);
        set("MODALIDADE_PAGAMENTO", S("01"));
        set("CODIGO_BANCO_FORNECEDOR", 1);
        set("VALOR", QVariant::fromValue(Decimal(300)));
        // The same row that was refused all along is now accepted, which shows that earlier
        // refusals leave nothing behind that blocks a later save.
        EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); }));
        EXPECT_FALSE(w.isVisible());
    });
    w.NovoRegistro(linha());
    // The document is the one restored at the end of the last case, in place of the repeated-digit
    // CNPJ. The amount set as 300 reads back as 300.00.
    EXPECT_EQ(admin("SELECT valor || '/' || modalidade_pagamento || '/' || codigo_banco_modalidade || '/' ||"
                    " codigo_banco_fornecedor || '/' || cnpj_cpf_favorecido FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"),
              "300.00/01/341/1/45.723.174/0001-10");
}

TEST_F(JanelaModalidade, AbaDoBancoPagador) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    struct Caso { int banco; const char *leiaute; QWidget *aba; };
    // Built after the window because the cases hold pointers to its tabs. Bank 237 comes twice to
    // show that the layout, and not just the bank number, decides the tab; a null aba marks the
    // bank that must be refused.
    const Caso casos[] = {{237, nullptr, w.TabBradesco}, {237, "CNAB 240", w.TabBradescoCNAB240},
                          {1, nullptr, w.TabBrasil},     {399, nullptr, w.TabHSBC},
                          {41, nullptr, w.tabBanrisul},  {275, nullptr, nullptr}};
    // a bank without electronic payment files is refused and every tab hidden
    test::ScriptedDialogs dialogos;
    // One message is enough, since 275 is the only bank in the list that is refused.
    dialogos.expect(S("Banco não Localizado! Por favor, verifique!"));
    test::whenModal([&](QDialog *) {
        for (const Caso &c : casos) {
            tdb.admin(std::string("UPDATE valto_fin.banco SET leiaute_pagfor = ") +
                      (c.leiaute ? "'" + std::string(c.leiaute) + "'" : "'PAGFOR'") + " WHERE codigo_banco = 237");
            // The guard must succeed exactly when the case names a tab, so this one comparison
            // covers accepted banks and the refused one.
            EXPECT_EQ(ui::guard([&] { banco(w, c.banco); }), c.aba != nullptr) << c.banco;
            int visiveis = 0;
            // isTabVisible yields a bool, so the sum is the number of tabs shown. A total of 1
            // proves that the previous bank's tab was hidden again, and 0 after bank 275 proves
            // that Banrisul's tab did not stay.
            for (int i = 0; i < w.PageControl1->count(); ++i) visiveis += w.PageControl1->isTabVisible(i);
            EXPECT_EQ(visiveis, c.aba ? 1 : 0) << c.banco;
            if (c.aba) EXPECT_TRUE(w.abaVisivel(c.aba)) << c.banco;
        }
        // The row is still in insert here; cancelling drops it so that nothing is left pending
        // when the callback returns.
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

// Both rows start with an account, a QR code and a key filled in, so each null found later is the
// work of the show step. Mode 45 keeps the key and loses the QR code, mode 47 does the reverse,
// and both lose the account.
TEST_F(JanelaModalidade, MostrarPixLimpaAContaEOQrCodeSoEmEdicao) {
    tdb.admin("INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar,"
              " valor, modalidade_pagamento, codigo_banco_modalidade, codigo_banco_fornecedor,"
              " conta_corrente_fornecedor, pix_qrcode, tipo_chave, chave_pix) VALUES"
              " (31, 1, 100, '45', 341, 1, '999', 'QR', '04', 'CHAVE'),"
              " (32, 1, 100, '47', 341, 1, '999', 'QR', '04', 'CHAVE')");
    // The instructions were already opened in SetUp, before these rows existed; without reopening,
    // the window would have no row to show.
    instrucoes().abre();
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    // a viewed row stays as stored
    test::whenModal([&](QDialog *) {
        EXPECT_EQ(linha().fieldByName(S("CONTA_CORRENTE_FORNECEDOR")).asString(), S("999"));
        // Clearing fields needs a row in edit, so a consultation must neither enter that state nor
        // touch the stored 999.
        EXPECT_FALSE(linha().editing());
    });
    w.ConsultaRegistro(linha());
    test::whenModal([&](QDialog *) {
        EXPECT_TRUE(linha().fieldByName(S("CONTA_CORRENTE_FORNECEDOR")).isNull());
        EXPECT_TRUE(linha().fieldByName(S("PIX_QRCODE")).isNull());
        EXPECT_EQ(linha().fieldByName(S("CHAVE_PIX")).asString(), S("CHAVE"));
        // Cancelling throws away the cleared values along with the edit, so the stored row keeps
        // its account and QR code.
        linha().cancel();
    });
    w.AlteraRegistro(linha());
    // Moves from the mode 45 row to the mode 47 row. This must wait until the first edit has been
    // cancelled.
    linha().next();
    test::whenModal([&](QDialog *) {
        EXPECT_TRUE(linha().fieldByName(S("CONTA_CORRENTE_FORNECEDOR")).isNull());
        EXPECT_TRUE(linha().fieldByName(S("CHAVE_PIX")).isNull());
        EXPECT_EQ(linha().fieldByName(S("PIX_QRCODE")).asString(), S("QR"));
        linha().cancel();
    });
    w.AlteraRegistro(linha());
}

// Opens a stored row instead of choosing the mode by hand, so the sheet, its caption and the
// locked edits have to come from the show step alone.
TEST_F(JanelaModalidade, HsbcTributosMostraOInssETravaAgenciaEConta) {
    tdb.admin("INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar,"
              " valor, modalidade_pagamento, codigo_banco_modalidade, codigo_banco_fornecedor) VALUES"
              " (31, 1, 100, '34', 399, 399)");
    instrucoes().abre();
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        EXPECT_TRUE(w.abaVisivel(w.TabHSBC));
        EXPECT_EQ(w.PageControl3->currentWidget(), w.TabSheet1);
        // Index 1 is the second sheet; being current is not enough for the first one, the other
        // must also be out of reach.
        EXPECT_FALSE(w.PageControl3->isTabVisible(1));
        EXPECT_EQ(w.PageControl3->tabText(0), S("Arrecadação de Tributos Federeais"));
        // isHidden reports whether the label itself was hidden, whereas isVisible would also
        // depend on every parent being on screen.
        EXPECT_FALSE(w.Label17->isHidden());
        EXPECT_TRUE(w.DBEdit7->isReadOnly());
        EXPECT_TRUE(w.DBEdit8->isReadOnly());
        linha().cancel();
    });
    w.AlteraRegistro(linha());
}

TEST_F(JanelaModalidade, TituloComFavorecidoTravaOsDadosDoFavorecido) {
    tdb.admin("UPDATE valto_fin.titulo_pagar SET codigo_favorecido = 104 WHERE sequencial_titulo_pagar = 1");
    // SetUp loaded the title before it had a payee, so it is read again; otherwise the window
    // would work with the old title and leave the edits open.
    titulo().abre(1);
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        banco(w, 1);
        int travados = 0;
        // findChildren goes through the whole widget tree, so edits on the tabs of other banks,
        // hidden at this point, are checked as well.
        for (ui::DBEdit *e : w.findChildren<ui::DBEdit *>())
            if (e->link()->fieldName() == S("CNPJ_CPF_FAVORECIDO")) {
                EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
                ++travados;
            }
        // Without this count the loop would pass even if no edit matched the column. At least four
        // must be found.
        EXPECT_GT(travados, 3);
        EXPECT_FALSE(w.B_AtualizaCadForn->isEnabled());
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

// The modes are applied one after another to the same row, so each step also shows what
// PreparaCamposBB does with the values the previous mode left.
TEST_F(JanelaModalidade, BancoDoBrasilPreparaOsCamposPelaForma) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        banco(w, 1);
        set("MODALIDADE_PAGAMENTO", S("18"));
        w.PreparaCamposBB();
        EXPECT_EQ(linha().fieldByName(S("FINALIDADE_DOC")).asString(), S("98"));
        EXPECT_EQ(linha().fieldByName(S("CODIGO_RECEITA_TRIBUTO")).asString(), S("6106"));
        set("MODALIDADE_PAGAMENTO", S("01"));
        set("CNPJ_CPF_FAVORECIDO", QVariant()); // no document: the reset's type stands
        w.PreparaCamposBB();
        // Mode 01 fills in the paying bank's own number as supplier bank. The check for mode 10
        // below needs this value in place, since only then does a null show that the field was
        // cleared.
        EXPECT_EQ(linha().fieldByName(S("CODIGO_BANCO_FORNECEDOR")).asInteger(), 1);
        EXPECT_EQ(linha().fieldByName(S("TIPO_PESSOA_FAVORECIDO")).asString(), S("F"));
        // a company's CNPJ: the type follows it, reset or not
        set("CNPJ_CPF_FAVORECIDO", S("45.723.174/0001-10"));
        // Same mode as before, but now with a document of a company in the row: the person type
        // becomes J, where the empty document had left F.
        w.PreparaCamposBB();
        EXPECT_EQ(linha().fieldByName(S("TIPO_PESSOA_FAVORECIDO")).asString(), S("J"));
        set("MODALIDADE_PAGAMENTO", S("10"));
        w.PreparaCamposBB();
        EXPECT_TRUE(linha().fieldByName(S("CODIGO_BANCO_FORNECEDOR")).isNull());
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

// Covers both directions on one row: first the 44-digit code produces the 48-digit line, then a
// typed line produces the code. In either case the due date is taken from the code, so the two
// parts use different dates, 20 and 15 December, to show that it was worked out again.
TEST_F(JanelaModalidade, ContasComCodigoDeBarrasDoCodigoABlocosEDeVolta) {
    tdb.admin("UPDATE valto_fin.banco SET leiaute_pagfor = 'CNAB 240' WHERE codigo_banco = 237");
    test::ScriptedDialogs dialogos;
    // Belongs to the altered block at the end of the callback; the two valid entries before it
    // must raise no message.
    dialogos.expect(S("Atenção! Dígito Verificardo não confere!"));
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    const auto texto = [&](const char *c) { return linha().fieldByName(S(c)).asString(); };
    test::whenModal([&](QDialog *) {
        banco(w, 237);
        set("MODALIDADE_PAGAMENTO", S("11"));
        // The mode was set on the row and not picked from the list, so the window is told
        // explicitly to lay out its fields for it.
        w.ConfiguraCamposModalidade();
        set("CODIGO_BARRA_BOLETO", S("82690000001507501792026122000000000000000000"));
        w.codigoArrecadacaoExit();
        // The code is cut into four pieces of 11 digits, and each gains a check digit. 82690000001
        // becomes 826900000017, 50750179202 becomes 507501792026, and the last two gain a 0, which
        // gives 48 digits.
        EXPECT_EQ(texto("LINHA_DIGITAVEL_BOLETO"), S("826900000017507501792026612200000000000000000000"));
        EXPECT_EQ(texto("LINHA_DIGITAVEL_BLOCO2"), S("507501792026"));
        // Digits 20 to 27 of the code are 20261220, read as year, month and day.
        EXPECT_EQ(linha().fieldByName(S("DATA_VENCIMENTO_BOLETO")).asDate(), QDate(2026, 12, 20));
        // Digits 5 to 15 are 00000015075, an amount in cents, hence 150.75.
        EXPECT_EQ(linha().fieldByName(S("VALOR")).asDecimal(), *Decimal::parse(std::string_view("150.75")));
        auto *vencimento = w.findChild<ui::DBDateEdit *>(S("edtDataVencimentoCtaTriComCodigoBarra"));
        ASSERT_TRUE(vencimento);
        EXPECT_TRUE(vencimento->isReadOnly());
        // typed line: the blocks rebuild the code, and the code the rest of the row
        auto *escolha = w.findChild<QComboBox *>(S("rgTipoLayoutBradescoCtaTriComCodigoBarra"));
        ASSERT_TRUE(escolha);
        escolha->setCurrentIndex(1);
        // With "L" the typed line becomes the source and the code is derived from it, so the
        // code's own edit must turn read-only.
        w.AlternaEntradaCodBarra(S("L"));
        EXPECT_TRUE(w.findChild<ui::DBEdit *>(S("edtCodBarraBradescoCtaTriComCodigoBarra"))->isReadOnly());
        const QString l = S("838000000017507501792022612151111113111111111112");
        // Block n takes the 12 digits starting at n * 12, and the column names count from 1, so n
        // = 3 fills LINHA_DIGITAVEL_BLOCO4 with digits 37 to 48.
        for (int n = 0; n < 4; ++n) set(QByteArray("LINHA_DIGITAVEL_BLOCO" + QByteArray::number(n + 1)).constData(),
                                        l.mid(n * 12, 12));
        // The argument counts from 0, so 3 is the last block. The code is rebuilt by dropping the
        // twelfth digit of each block: 838000000017 gives 83800000001, and the four pieces join
        // into 44 digits.
        w.blocoArrecadacaoExit(3);
        EXPECT_EQ(texto("CODIGO_BARRA_BOLETO"), S("83800000001507501792026121511111111111111111"));
        EXPECT_EQ(linha().fieldByName(S("DATA_VENCIMENTO_BOLETO")).asDate(), QDate(2026, 12, 15));
        set("LINHA_DIGITAVEL_BLOCO2", S("507501792023"));
        // Index 1 is the second block, whose check digit was changed from 2 to 3. The refusal must
        // leave the code built from the valid blocks untouched, as the next line checks.
        EXPECT_FALSE(ui::guard([&] { w.blocoArrecadacaoExit(1); }));
        EXPECT_EQ(texto("CODIGO_BARRA_BOLETO"), S("83800000001507501792026121511111111111111111"));
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

// Follows a slip's code from the entry to the stored row: Enter slices it by the layout rows, the
// grid shows the pieces, and the save writes them, including one corrected by hand.
TEST_F(JanelaModalidade, CodigoDoBoletoFatiadoPeloLeiauteEGravado) {
    // posicao counts from 1 and tamanho is a length, so position 6 with length 4 covers digits 6
    // to 9. Digits 4 and 5 belong to no field, which is why the five pieces add up to 42 of the 44
    // digits.
    tdb.admin("INSERT INTO valto_fin.tipo_codbar VALUES (71, 'Boleto');"
              "INSERT INTO valto_fin.config_boleto (sequencial_config_boleto, ordem, nome_campo, posicao, tamanho,"
              " descricao, tipo, id_tipo_codbar) VALUES"
              " (1, 1, 'CODIGO_BANCO', 1, 3, 'Banco', 0, 71), (2, 2, 'FATOR_VENCIMENTO', 6, 4, 'Fator', 0, 71),"
              " (3, 3, 'VALOR_DOCUMENTO', 10, 10, 'Valor', 0, 71), (4, 4, 'NOSSO_NUMERO', 20, 11, 'Nosso Número', 0, 71),"
              " (5, 5, 'CAMPO_LIVRE', 31, 14, 'Campo Livre', 0, 71)");
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        banco(w, 341);
        set("MODALIDADE_PAGAMENTO", S("31"));
        set("ID_TIPO_CODBAR", 71);
        set("CODIGO_BANCO_FORNECEDOR", 1);
        set("VALOR", QVariant::fromValue(Decimal(12500)));
        w.ConfiguraCamposModalidade();
        auto *entrada = w.findChild<QLineEdit *>(S("edtCodBarItau"));
        ASSERT_TRUE(entrada);
        entrada->setText(S("34192166600012500001091234567800012345678001"));
        // setText does not emit returnPressed, so the signal is sent by hand; it is what triggers
        // the slicing.
        Q_EMIT entrada->returnPressed();
        // Digits 10 to 19 are 0001250000, whose last two are cents, giving 12500.00. The next
        // eleven digits, 10912345678, go to NOSSO_NUMERO.
        EXPECT_EQ(linha().fieldByName(S("VALOR_DOCUMENTO")).asDecimal(), Decimal(12500));
        EXPECT_EQ(linha().fieldByName(S("NOSSO_NUMERO")).asString(), S("10912345678"));
        ASSERT_EQ(w.Q_Grid.size(), 5u);
        // a piece corrected in the grid reaches the row when it is saved
        auto *grade = w.gradeBanco();
        ASSERT_TRUE(grade);
        ASSERT_EQ(grade->rowCount(), 5);
        // Grid rows follow the layout's order, so row 2 is the third field, the amount, and column
        // 1 holds its value.
        EXPECT_EQ(grade->item(2, 1)->text(), S("12500"));
        grade->item(3, 1)->setText(S("99999999999"));
        EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); }));
    });
    w.NovoRegistro(linha());
    // The fourth part is the value typed into the grid and not the sliced 10912345678. The last
    // part keeps its leading zeros, so it was stored as text.
    EXPECT_EQ(admin("SELECT codigo_banco || '/' || fator_vencimento || '/' || valor_documento || '/' || nosso_numero"
                    " || '/' || campo_livre FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"),
              "341/1666/12500.00/99999999999/00012345678001");
}

namespace {
// A pseudo-terminal the test writes the reader's bytes into.
struct Pty {
    // Stays at -1 when no terminal could be opened, so the destructor knows there is nothing to
    // close.
    int mestre = -1;
    QString escravo;
    Pty() {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        mestre = posix_openpt(O_RDWR | O_NOCTTY);
        // The path is filled in only if every step worked, so an empty escravo is the sign of
        // failure that the test asserts on. ptsname may return a static buffer, hence the
        // immediate copy into a QString.
        if (mestre >= 0 && grantpt(mestre) == 0 && unlockpt(mestre) == 0) escravo = QString::fromLocal8Bit(ptsname(mestre));
    }
    ~Pty() { if (mestre >= 0) ::close(mestre); }
    // A short write would cut a reading in the middle, so the whole length is required. A failed
    // ASSERT returns from this method only, not from the calling test.
    void envia(const char *s) { ASSERT_EQ(::write(mestre, s, strlen(s)), ssize_t(strlen(s))); }
};

// Waits for a condition the event loop brings about.
bool espera(const std::function<bool()> &pronto) {
    // Up to 1000 waits of 10 ms, so about ten seconds before giving up. qWait keeps processing
    // events, without which the bytes from the port would not be handled.
    for (int i = 0; i < 1000 && !pronto(); ++i) QTest::qWait(10);
    return pronto();
}
} // namespace

TEST_F(JanelaModalidade, LeitorSerialPreencheOCampoDoBancoEOEnterFatia) {
    // Declared before the window, so it is destroyed after it, and the terminal's master end
    // outlives the window's use of the port.
    Pty pty;
    ASSERT_FALSE(pty.escravo.isEmpty());
    tdb.admin("INSERT INTO valto_fin.tipo_codbar VALUES (71, 'Boleto');"
              "INSERT INTO valto_fin.config_boleto (sequencial_config_boleto, ordem, nome_campo, posicao, tamanho,"
              " descricao, tipo, id_tipo_codbar) VALUES"
              " (1, 1, 'VALOR_DOCUMENTO', 10, 10, 'Valor', 0, 71), (2, 2, 'NOSSO_NUMERO', 20, 11, 'Nosso Número', 0, 71)");
    // The reader's settings are stored per terminal, under the machine's name in upper case, with
    // the pseudo-terminal's path as the port. The row must exist before the window opens and looks
    // for its port.
    tdb.admin("INSERT INTO valto_pcp.parametro_balanca VALUES (1, '" + NomeTerminal().toUpper().toStdString() + "', '" +
              pty.escravo.toStdString() + "', 9600, 8, '1', 'Nenhum', 'Nenhum')");
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        EXPECT_TRUE(w.ComPortLeitor->aberto());
        EXPECT_EQ(w.findChild<QLabel *>(S("lblCodBarSicoob"))->text(), S("Leitor CodBar ativado"));
        banco(w, 756);
        set("MODALIDADE_PAGAMENTO", S("30"));
        set("ID_TIPO_CODBAR", 71);
        set("VALOR", QVariant::fromValue(Decimal(12500)));
        auto *entrada = w.findChild<QLineEdit *>(S("EdtCodBarraSicoob"));
        // One reading is sent in three writes, cut inside the code, padded with spaces and with CR
        // and LF apart, because a serial port gives no promise about how bytes are grouped. The
        // entry must still receive exactly the 44 digits.
        pty.envia("  3419216660001");
        pty.envia("2500001091234567800012345678001  \r");
        pty.envia("\n");
        EXPECT_TRUE(espera([&] { return !entrada->text().isEmpty(); }));
        EXPECT_EQ(entrada->text(), S("34192166600012500001091234567800012345678001"));
        // the reading itself slices nothing
        EXPECT_TRUE(linha().fieldByName(S("NOSSO_NUMERO")).isNull());
        Q_EMIT entrada->returnPressed();
        EXPECT_EQ(linha().fieldByName(S("NOSSO_NUMERO")).asString(), S("10912345678"));
        // the bills panel of mode "11" takes it in its data field
        set("MODALIDADE_PAGAMENTO", S("11"));
        pty.envia("82690000001507501792026122000000000000000000\r\n");
        // The wait works because the field is still null at this point; the earlier reading went
        // to the plain entry and left the row's column alone.
        EXPECT_TRUE(espera([&] { return !linha().fieldByName(S("CODIGO_BARRA_BOLETO")).isNull(); }));
        EXPECT_EQ(linha().fieldByName(S("CODIGO_BARRA_BOLETO")).asString(),
                  S("82690000001507501792026122000000000000000000"));
        set("CODIGO_BARRA_BOLETO", QVariant());
        set("MODALIDADE_PAGAMENTO", S("30"));
        set("DATA_VENCIMENTO_BOLETO", QVariant());
        // the save's exit passes the new row's reset again, which makes the payee an individual
        set("CNPJ_CPF_FAVORECIDO", S("529.982.247-25"));
        EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); }));
    });
    w.NovoRegistro(linha());
    // The stored amount and number come from the first reading, sliced on Enter; the second
    // reading was cleared from the row before the save.
    EXPECT_EQ(admin("SELECT valor_documento || '/' || nosso_numero FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"),
              "12500.00/10912345678");
    // the port stays open after the window closes
    EXPECT_TRUE(w.ComPortLeitor->aberto());
}

// Uses two windows because the first must open while no reader is configured. The inner block ends
// the first window and its dialog script before the settings row is added and the second window is
// built.
TEST_F(JanelaModalidade, LeitorSemParametroCalaEPortaAusenteAvisaUmaVez) {
    {
        TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
        // No message is queued here: a terminal without reader settings has to open the window
        // without any warning.
        test::ScriptedDialogs dialogos;
        test::whenModal([&](QDialog *) {
            EXPECT_FALSE(w.ComPortLeitor->aberto());
            linha().cancel();
        });
        w.NovoRegistro(linha());
    }
    tdb.admin("INSERT INTO valto_pcp.parametro_balanca VALUES (1, '" + NomeTerminal().toUpper().toStdString() +
              "', '/dev/nao-existe-leitor', 9600, 8, '1', 'Nenhum', 'Nenhum')");
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::ScriptedDialogs dialogos;
    // The order matters: the port's failure is reported as the window opens, and the refusal of
    // the reading comes later, from inside the callback. The port message is queued once, as the
    // warning is expected a single time.
    dialogos.expect(S("Problemas ao abrir conexão com o leitor de CodBar!"));
    dialogos.expect(S("Informe o Banco da Modalidade para Ler o Codbar!"));
    // banco() is deliberately not called in this callback, so the row has no paying bank when the
    // reading arrives.
    test::whenModal([&](QDialog *) {
        EXPECT_FALSE(w.ComPortLeitor->aberto());
        // a reading without a paying bank is refused and dropped
        w.ComDataPacketLeitorPacket(S("123"));
        linha().cancel();
    });
    w.NovoRegistro(linha());
}
