/*
 * Drives the payment detail window through its bank-specific sheets, with rows of a test database
 * behind it. Each test registers its steps with whenModal and then calls NovoRegistro, which shows
 * the window and runs them before returning. Inside the steps a bank and a mode are chosen, values
 * go into the row's columns or the widgets, and handlers are fired so that both sides can be
 * compared. A search dialog is answered the same way, by a callback registered just before the
 * action that opens it. A failed ASSERT leaves only the callback, so the steps count themselves in
 * rodou at their end and the test compares that number once the window has returned.
 */
#include "../framework/modal.h"
#include "janela_instrucao.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "payables/core/titulo_pagar.h"
#include "payment_instructions/core/familias_boleto.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/core/regras_modalidade.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/database.h"
#include "support/tecla_f3.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/tecla_f3.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;
using valto::ui::DBEdit;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

// The literals carry accents ("Itaú", "Código"), so they are decoded as UTF-8; column names,
// object names and messages all have to match exactly.
QString S(const char *s) { return QString::fromUtf8(s); }

// A slip of bank 341 for 123,45, as its bar code.
const char *const kBoleto = "34198166600000123451091234567800012345678001";

// Title 1 of supplier 101; the window edits a new instruction row.
class JanelaFamilias : public test::JanelaInstrucao {
protected:
    // After this, bank 341 has two types, 91 marked as its default and 92 not, while bank 237 has
    // 93 and no default at all. The UPDATE clears the marks 237 already had. The rows go in ahead
    // of the base SetUp, so whatever that reads finds them in place.
    void SetUp() override {
        // bank 237 with no default type of its own
        tdb.admin("UPDATE valto_fin.tipo_codbar SET codigo_barra_padrao = 0 WHERE codigo_banco = 237;"
                  "INSERT INTO valto_fin.tipo_codbar VALUES (91, 'Boleto Itaú', 341, 1), (92, 'Boleto Itaú avulso', 341, 0),"
                  " (93, 'Boleto Bradesco', 237, 0);");
        JanelaInstrucao::SetUp();
    }
    static void f3(QWidget *campo) { test::teclaF3(campo); }
    // Fires the exit handler by hand, without moving the focus, so the window need not be active.
    // The result of the guard is dropped, and callers look at the row or the labels instead. A
    // failed ASSERT returns from this helper only; the calling test goes on.
    static void sai(QWidget *w) {
        auto *e = qobject_cast<DBEdit *>(w);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(bool(e->OnExit)) << e->objectName().toStdString();
        ui::guard([&] { e->OnExit(e); });
    }
    // Looks the widget up by object name and by class, so a widget of another class under the same
    // name counts as missing. A function returning a value cannot use ASSERT, hence a missing
    // widget is reported and null is still returned to the caller.
    template <class T> static T *de(TF_Titulo_Pagar_Detalhe_Modalidade &w, const char *nome) {
        T *t = w.findChild<T *>(S(nome));
        EXPECT_NE(t, nullptr) << nome;
        return t;
    }
    // The next search dialog: the row whose column holds `valor` is taken.
    static void escolheNaPesquisa(const char *palavra, const char *coluna, const char *valor, int linhas = -1) {
        // Register this before the F3 or click that opens the search, because the dialog blocks
        // that call until it is answered. The arguments are captured by value, since the callback
        // runs after this function has returned.
        test::whenModal([=](QDialog *d) {
            auto *p = qobject_cast<ui::TF_PesquisaGlobal *>(d);
            ASSERT_NE(p, nullptr);
            // Without a word the dialog must come up with its word panel hidden, already listing
            // its rows; with one, the panel must be there and the search is run before the rows
            // are counted.
            if (palavra) {
                EXPECT_FALSE(p->Panel1->isHidden());
                p->Word_Search->setText(S(palavra));
                p->B_Pesquisa->click();
            } else {
                EXPECT_TRUE(p->Panel1->isHidden());
            }
            // The default of -1 leaves the number of rows unchecked.
            if (linhas >= 0) EXPECT_EQ(p->Query->recordCount(), linhas);
            // locate makes the wanted row the current one, and the button then takes that row; OK
            // is not pressed when the value is missing.
            ASSERT_TRUE(p->Query->locate(S(coluna), S(valor)));
            p->B_OK->click();
        });
    }

    int rodou = 0; // the steps inside the window ran to their end
};

} // namespace

// Each paying bank's slip sheet: the bank found by its search, the bank's
// default bar-code type, a code checked in the sheet's modes.
TEST_F(JanelaFamilias, FolhaDeBoletoDeCadaBanco) {
    // Only bank 237 has a layout here, and it comes twice, so failures are labelled with both
    // parts: "237PAGFOR" and "237CNAB 240". A null modoSemChecagem skips the second pass over the
    // wrong bar code.
    struct Caso {
        int banco;
        const char *leiaute, *modo, *modoSemChecagem;
    };
    const Caso casos[] = {
        {1, "", "31", "11"},     {356, "", "30", "11"}, {409, "", "31", "01"},   {399, "", "31", "30"},
        {237, "PAGFOR", "31", nullptr}, {745, "", "081", nullptr}, {341, "", "31", nullptr},
        {33, "", "31", nullptr}, {237, "CNAB 240", "31", nullptr}, {756, "", "31", nullptr},
        {637, "", "30", nullptr}, {41, "", "31", nullptr},    {422, "", "COB", nullptr},
    };
    // One window serves all the banks, so what a case leaves in it is met by the next one. That is
    // why every case ends by cancelling the row and removing its hook.
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    for (const Caso &c : casos) {
        const std::string id = std::to_string(c.banco) + c.leiaute;
        // The layout of 237 is also held in the bank table, and it has to agree with the one
        // passed to membroBoleto and escolhe below.
        if (c.banco == 237)
            tdb.admin(std::string("UPDATE valto_fin.banco SET leiaute_pagfor = '") + c.leiaute +
                      "' WHERE codigo_banco = 237");
        const MembroBoleto &mb = *membroBoleto(c.banco, S(c.leiaute));
        // Capturing by reference works because NovoRegistro runs these steps within the same turn
        // of the loop, while the case, id and mb are still alive.
        test::whenModal([&](QDialog *) {
            test::ScriptedDialogs dialogos;
            banco(w, c.banco);
            set("CODIGO_BANCO_FORNECEDOR", QVariant());
            escolhe(w, c.banco, c.leiaute, c.modo);
            ASSERT_TRUE(w.folhaVisivel(w.controle(S(mb.folha)))) << id;
            // the sheet with its new rows still fits the screen
            EXPECT_LE(w.minimumSizeHint().height(), 800) << id;
            EXPECT_LE(w.minimumSizeHint().width(), 1280) << id;
            auto *bancoForn = de<DBEdit>(w, mb.bancoFornecedor);
            // the bank by the words of its name, then its default type
            escolheNaPesquisa("ita", "Código", "341");
            f3(bancoForn);
            EXPECT_EQ(valor("CODIGO_BANCO_FORNECEDOR"), S("341")) << id;
            // 91 is the type SetUp marks as default for 341; 92 belongs to the same bank but is
            // unmarked, so it must not come up by itself.
            EXPECT_EQ(valor("ID_TIPO_CODBAR"), S("91")) << id;
            EXPECT_EQ(de<QLabel>(w, mb.nomeBanco)->text(), S("Itaú Unibanco S.A.")) << id;
            EXPECT_EQ(de<QLabel>(w, mb.rotuloTipo)->text(), S("Boleto Itaú")) << id;
            // the type searched among the bank's own; the bank seen last keeps it
            escolheNaPesquisa("avulso", "Código", "92", 1);
            de<QToolButton>(w, mb.pesquisaTipo)->click();
            EXPECT_EQ(valor("ID_TIPO_CODBAR"), S("92")) << id;
            EXPECT_EQ(de<QLabel>(w, mb.rotuloTipo)->text(), S("Boleto Itaú avulso")) << id;
            // The bank is still 341, whose default is 91. Leaving the field without having changed
            // it must not put 91 back over the 92 just chosen.
            sai(bancoForn);
            EXPECT_EQ(valor("ID_TIPO_CODBAR"), S("92")) << id;
            // a bank without a default type keeps the old one
            set("CODIGO_BANCO_FORNECEDOR", 237);
            // 237 has no default to offer, so the column stays at 92, a type of 341, while the
            // label is emptied. Column and label are therefore not expected to agree at this
            // point.
            sai(bancoForn);
            EXPECT_EQ(valor("ID_TIPO_CODBAR"), S("92")) << id;
            EXPECT_EQ(de<QLabel>(w, mb.rotuloTipo)->text(), S("")) << id;
            // a wrong check digit is refused in the sheet's modes, the focus back in the code
            auto *codigo = de<QLineEdit>(w, mb.codigo);
            QString errado = S(kBoleto);
            // Changes the last of the 44 digits from 1 to 2 and keeps the length. The general
            // check digit is the fifth, 8 here: the modulo 11 sum of the others is 784, remainder
            // 3, and 11 - 3 = 8. The change makes the sum 786, remainder 5, which would need a 6.
            errado[43] = u'2';
            codigo->setText(errado);
            dialogos.expect(S("Dígito verificador do Código de Barras não confere!"));
            // guard gives false when the handler refuses, so the test sees the refusal as a value
            // as well as in the expected message.
            EXPECT_FALSE(ui::guard([&] { w.saidaCodigoBoleto(mb); })) << id;
            if (c.modoSemChecagem) {
                // The same wrong code has to pass in this mode, which shows that the check depends
                // on the mode and not just on the bank.
                escolhe(w, c.banco, c.leiaute, c.modoSemChecagem);
                codigo->setText(errado);
                EXPECT_TRUE(ui::guard([&] { w.saidaCodigoBoleto(mb); })) << id;
            }
            // the sheet's "Cadastrar Bancos" opens the bank register
            QWidget *aberto = nullptr;
            // Takes the place of the bank register and only notes the parent it was given. The
            // pointer stays null if the sheet has no button with that tooltip, so the comparison
            // with &w also proves that the button exists.
            w.abreCadastro = [&](QWidget *pai) { aberto = pai; };
            for (QToolButton *b : w.controle(S(mb.folha))->findChildren<QToolButton *>())
                if (b->toolTip() == S("Cadastrar Bancos")) b->click();
            EXPECT_EQ(aberto, &w) << id;
            // The hook refers to a local of this callback and the window outlives it, so it has to
            // be removed before the steps end.
            w.abreCadastro = nullptr;
            // the clear button empties the code
            de<QToolButton>(w, mb.limpa)->click();
            EXPECT_TRUE(codigo->text().isEmpty()) << id;
            linha().cancel();
            ++rodou;
        });
        w.NovoRegistro(linha());
    }
    // One run for each entry of casos; a bank added there changes this number.
    EXPECT_EQ(rodou, 13);
}

// With the supplier's bank empty, neither the code nor the type can be left. The bar code used is
// the valid one, so the missing bank is the reason for the refusal, and the 341 at the start of
// the code is not taken as the answer.
TEST_F(JanelaFamilias, BancoPedidoAntesDoCodigoEDoTipo) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        test::ScriptedDialogs dialogos;
        // The same message is expected twice, once for each of the two exits below.
        dialogos.expect(S("Informe o banco do fornecedor/pagamento para continuar!"))
            .expect(S("Informe o banco do fornecedor/pagamento para continuar!"));
        banco(w, 756);
        set("CODIGO_BANCO_FORNECEDOR", QVariant());
        escolhe(w, 756, "", "31");
        const MembroBoleto &mb = *membroBoleto(756, {});
        de<QLineEdit>(w, mb.codigo)->setText(S(kBoleto));
        EXPECT_FALSE(ui::guard([&] { w.saidaCodigoBoleto(mb); }));
        EXPECT_FALSE(ui::guard([&] { w.saidaTipoCodBar(mb); }));
        EXPECT_EQ(dialogos.shown().back().title, S(".:: Advertência ::."));
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// A pick from the search fills three columns together: code, parameter id and description. Typing
// a code and leaving the field goes another way, where an unknown code empties the description
// alone.
TEST_F(JanelaFamilias, InssDoHsbcPorPesquisaEPorCodigo) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        test::ScriptedDialogs dialogos;
        banco(w, 399);
        escolhe(w, 399, "", "34");
        EXPECT_TRUE(w.SpeedButton9->isVisibleTo(&w));
        escolheNaPesquisa("Empresas em Geral CNPJ", "Código", "2100", 1);
        f3(w.DBEdit11);
        EXPECT_EQ(valor("CODIGO_PARAMETRO_PAG_INSS"), S("2100"));
        EXPECT_EQ(valor("ID_PARAMETRO_PAGAMENTO_INSS"), S("115"));
        EXPECT_EQ(valor("DESCRICAO_PARAMETRO_PAG_INSS"), S("Empresas em Geral CNPJ"));
        // a code of no parameter: no description, the id as it was, no message
        set("CODIGO_PARAMETRO_PAG_INSS", 5555);
        // 5555 was written straight into the row, so the id still belongs to 2100. Only the
        // description shows that the code was not found.
        sai(w.DBEdit11);
        EXPECT_EQ(valor("DESCRICAO_PARAMETRO_PAG_INSS"), S(""));
        EXPECT_EQ(valor("ID_PARAMETRO_PAGAMENTO_INSS"), S("115"));
        // a cancelled search changes nothing
        test::whenModal([](QDialog *d) { d->reject(); });
        // The callback above rejects the dialog, so the 5555 written earlier must still be there.
        w.SpeedButton9->click();
        EXPECT_EQ(valor("CODIGO_PARAMETRO_PAG_INSS"), S("5555"));
        // the newer tabs' tribute code: search, then its exit
        struct Caso { int banco; const char *modo, *campo, *botao; };
        // Three banks with a field and a button of their own, all writing the same two columns as
        // the HSBC sheet.
        for (const Caso &c : {Caso{341, "16", "dbtCodigoPagamentoItau", "psqCodigoPagamentoItau"},
                              Caso{756, "16", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob"},
                              Caso{41, "16", "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento"}}) {
            banco(w, c.banco);
            escolhe(w, c.banco, "", c.modo);
            set("CODIGO_PARAMETRO_PAG_INSS", QVariant());
            set("ID_PARAMETRO_PAGAMENTO_INSS", QVariant());
            // Both columns were emptied just before, so 1007 and 101 can only come from this
            // bank's search and not from the previous turn of the loop.
            escolheNaPesquisa("Individual - Recolhimento Mensal - NIT", "Código", "1007", 1);
            f3(de<QWidget>(w, c.campo));
            EXPECT_EQ(valor("CODIGO_PARAMETRO_PAG_INSS"), S("1007")) << c.banco;
            EXPECT_EQ(valor("ID_PARAMETRO_PAGAMENTO_INSS"), S("101")) << c.banco;
            EXPECT_TRUE(de<QToolButton>(w, c.botao)->isVisibleTo(&w)) << c.banco;
        }
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// Two searches open the same list of 74 rows, but each one fills a single column. Each pick is
// followed by a look at the other column, which must not have moved.
TEST_F(JanelaFamilias, GpsDoUnibancoPreencheUmaColunaCada) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        test::ScriptedDialogs dialogos;
        banco(w, 409);
        escolhe(w, 409, "", "07");
        auto *codigo = de<QToolButton>(w, "psqCodPagGPSUnb");
        EXPECT_TRUE(codigo->isVisibleTo(&w));
        set("CODIGO_RECEITA_TRIBUTO", QVariant());
        set("TIPO_DOCUMENTO", S("X"));
        // TIPO_DOCUMENTO holds an "X" by now, a marker that would disappear if this search wrote
        // there too.
        escolheNaPesquisa(nullptr, "Código", "2100", 74);
        f3(de<QWidget>(w, "dbeCodReceitaUnb"));
        EXPECT_EQ(valor("CODIGO_RECEITA_TRIBUTO"), S("2100"));
        EXPECT_EQ(valor("TIPO_DOCUMENTO"), S("X"));
        escolheNaPesquisa(nullptr, "Código", "1007", 74);
        de<QToolButton>(w, "psqTipoDocUnb")->click();
        // Picking 1007 stores "7" here and not the whole code, while the revenue code keeps the
        // 2100 of the first search.
        EXPECT_EQ(valor("TIPO_DOCUMENTO"), S("7"));
        EXPECT_EQ(valor("CODIGO_RECEITA_TRIBUTO"), S("2100"));
        // outside the GPS mode the search is hidden and F3 does nothing
        escolhe(w, 409, "", "06");
        // The button is asked for its visibility relative to the window, so the answer reflects
        // what the mode hides inside the sheet.
        EXPECT_FALSE(codigo->isVisibleTo(&w));
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

TEST_F(JanelaFamilias, FilialDoCitibankSemFiltro) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        test::ScriptedDialogs dialogos;
        banco(w, 745);
        escolhe(w, 745, "", "073");
        // The list opens complete, with its 11 branches and no word to type. Branch codes are
        // compared as text, so the zeros of "008" count.
        escolheNaPesquisa(nullptr, "Código", "008", 11);
        f3(de<QWidget>(w, "dbeFilialCitiBank"));
        EXPECT_EQ(valor("CODIGO_FILIAL"), S("008"));
        EXPECT_EQ(de<QLabel>(w, "lblFilialCitiBank")->text(), S("BRASILIA"));
        // an unknown branch is kept with an empty name
        set("CODIGO_FILIAL", S("999"));
        // The exit only looks up the name. A code that is not found stays in the row, and the
        // label loses the "BRASILIA" of the pick before.
        sai(de<QWidget>(w, "dbeFilialCitiBank"));
        EXPECT_EQ(valor("CODIGO_FILIAL"), S("999"));
        EXPECT_EQ(de<QLabel>(w, "lblFilialCitiBank")->text(), S(""));
        // a branch code written into the text cannot reach the statement
        set("CODIGO_FILIAL", S("008' OR '1'='1"));
        sai(de<QWidget>(w, "dbeFilialCitiBank"));
        // If the quotes took part in the condition, it would hold for any branch and a name would
        // appear. The empty label shows that the text was compared as one value.
        EXPECT_EQ(de<QLabel>(w, "lblFilialCitiBank")->text(), S(""));
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// Follows the credit bank through three paying banks in one window: 1, 409 and then 237 with its
// PAGFOR layout. The order matters, since a later step may use what an earlier one left in the
// row.
TEST_F(JanelaFamilias, BancoDoCreditoPorPesquisaENome) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        test::ScriptedDialogs dialogos;
        banco(w, 1);
        escolhe(w, 1, "", "03");
        set("CODIGO_COMPENSACAO", S("018"));
        escolheNaPesquisa("bradesco", "Código", "237", 1);
        f3(de<QWidget>(w, "dbeCodBancoForn"));
        EXPECT_EQ(valor("CODIGO_BANCO_FORNECEDOR"), S("237"));
        EXPECT_EQ(valor("BANCO_CREDITO"), S("Banco Bradesco S.A."));
        // Paying bank 1 and credit bank 237 differ, so the clearing house set beforehand is kept.
        EXPECT_EQ(valor("CODIGO_COMPENSACAO"), S("018"));
        // a payment to an account of the paying bank itself has no clearing house
        set("CODIGO_BANCO_FORNECEDOR", 1);
        sai(de<QWidget>(w, "dbeCodBancoForn"));
        // Now both are bank 1, and the exit clears the 018 that the previous step had kept.
        EXPECT_TRUE(linha().fieldByName(S("CODIGO_COMPENSACAO")).isNull());
        // Unibanco: no code, no name
        banco(w, 409);
        escolhe(w, 409, "", "01");
        set("CODIGO_BANCO_FORNECEDOR", QVariant());
        sai(de<QWidget>(w, "dbeCodBancoFornUnb"));
        EXPECT_TRUE(linha().fieldByName(S("BANCO_CREDITO")).isNull());
        // the old Bradesco credit page
        tdb.admin("UPDATE valto_fin.banco SET leiaute_pagfor = 'PAGFOR' WHERE codigo_banco = 237");
        banco(w, 237);
        escolhe(w, 237, "PAGFOR", "01");
        // Two bank names contain "unibanco", so the row is chosen by its code and not by being the
        // first found.
        escolheNaPesquisa("unibanco", "Código", "341", 2);
        w.findChild<QToolButton *>(S("SpeedButton2"))->click();
        EXPECT_EQ(valor("BANCO_CREDITO"), S("Itaú Unibanco S.A."));
        EXPECT_EQ(w.DBText1->text(), S("Itaú Unibanco S.A."));
        // the DDA page's slip details only for a bank other than 237
        escolhe(w, 237, "PAGFOR", "30");
        auto *dda = de<QWidget>(w, "DBEdit115");
        QWidget *detalhes = w.controle(S("Panel14"));
        // No bank is set before this exit; it relies on the 341 taken in the search above.
        sai(dda);
        EXPECT_TRUE(detalhes->isVisibleTo(&w));
        // An empty bank hides the panel just as 237 does, so "different from 237" alone would not
        // be a sufficient condition.
        for (const QVariant &b : {QVariant(237), QVariant()}) {
            set("CODIGO_BANCO_FORNECEDOR", b);
            sai(dda);
            EXPECT_FALSE(detalhes->isVisibleTo(&w)) << b.toString().toStdString();
        }
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// The credit sheet's supplier bank of each bank with a layout of its own:
// leaving it typed names the bank; an unknown one is emptied (Citibank, Itaú,
// Santander), reported with the focus back (Bradesco CNAB 240) or refused,
// the focus kept and the row not stored (Sicoob, Sofisa, Banrisul, Safra);
// a bank picked by the search is named too.
TEST_F(JanelaFamilias, BancoDoFornecedorNaFolhaDeCredito) {
    const QString naoEncontrado = S("Banco não encontrado. Verifique!");
    const QString naoLocalizado = S("Banco do Fornecedor não Localizado! Por favor, verifique!");
    // The messages are held as pointers to the two strings above, so entries can share a text, and
    // null means that no message is due.
    struct Caso {
        int banco;
        const char *leiaute, *modo, *campo;
        const QString *mensagem; // for bank 999; none: the name emptied, no word
        // True only together with a message: the "Grava" step dereferences mensagem without
        // testing it.
        bool recusa;
    };
    const Caso casos[] = {
        {745, "", "083", "dbeCodBancoFornCtb", nullptr, false},
        {341, "", "03", "dbeCodBancoFornItau", nullptr, false},
        {33, "", "03", "dbeCodBancoFornSantander", nullptr, false},
        {237, "CNAB 240", "03", "dbeCodBancoFornBradesco", &naoEncontrado, false},
        {756, "", "41", "DBEdit156", &naoLocalizado, true},
        {637, "", "44", "edtSofisaBancoFornecedor", &naoLocalizado, true},
        {41, "", "03", "edtBanrisulBancoFornecedor", &naoLocalizado, true},
        {422, "", "TED", "edtSafraBancoFornecedor", &naoLocalizado, true},
    };
    tdb.admin("UPDATE valto_fin.banco SET leiaute_pagfor = 'CNAB 240' WHERE codigo_banco = 237");
    // Counts the stored instructions of title 1. The number taken before the window opens is what
    // every refused "Grava" is measured against.
    const auto gravadas = [&] {
        return admin("SELECT count(*) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1");
    };
    const std::string antes = gravadas();
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    for (const Caso &c : casos) {
        const std::string id = std::to_string(c.banco);
        test::whenModal([&](QDialog *) {
            w.activateWindow();
            // This test types real keys and moves the focus with Tab instead of calling OnExit. Qt
            // gives keyboard focus only in an active window, so the steps wait for it; otherwise
            // the hasFocus checks would fail for the wrong reason.
            QApplication::setActiveWindow(&w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << id;
            test::ScriptedDialogs dialogos;
            banco(w, c.banco);
            set("CODIGO_BANCO_FORNECEDOR", QVariant());
            escolhe(w, c.banco, c.leiaute, c.modo);
            set("VALOR", QVariant::fromValue(Decimal(100)));
            set("RAZAO_SOCIAL_FAVORECIDO", S("PECUARIA BOA VISTA"));
            set("TIPO_PESSOA_FAVORECIDO", S("F"));
            set("CNPJ_CPF_FAVORECIDO", S("529.982.247-25"));
            auto *campo = de<DBEdit>(w, c.campo);
            ASSERT_TRUE(campo && campo->isVisible()) << id;
            // an unknown bank typed and left: the name shown before goes
            set("BANCO_CREDITO", S("BANCO ANTERIOR"));
            ui::focusControl(campo);
            ASSERT_TRUE(campo->hasFocus()) << id;
            // The selection makes the typed 999 replace what the field holds instead of being
            // added to it.
            campo->selectAll();
            QTest::keyClicks(campo, S("999"));
            // The message comes up while Tab is being handled, so it has to be announced before
            // the key is sent.
            if (c.mensagem) dialogos.expect(*c.mensagem);
            QTest::keyClick(campo, Qt::Key_Tab);
            // Focus and message go together: the three banks without a message let the focus move
            // on, the five with one hold it in the field.
            EXPECT_EQ(campo->hasFocus(), c.mensagem != nullptr) << id;
            EXPECT_EQ(valor("BANCO_CREDITO"), S("")) << id;
            if (c.recusa) {
                // "Grava" takes the same refusal and stores nothing
                dialogos.expect(*c.mensagem);
                // The amount and the payee were filled in earlier, which leaves the unknown bank
                // as the thing for "Grava" to stop at.
                w.B_Grava->click();
                EXPECT_TRUE(w.isVisible()) << id;
                EXPECT_TRUE(campo->hasFocus()) << id;
                EXPECT_EQ(gravadas(), antes) << id;
            }
            // a known bank typed and left is named
            ui::focusControl(campo);
            // The focus may have stayed here or moved on after 999, depending on the bank, so it
            // is asked for again before the next number is typed.
            ASSERT_TRUE(campo->hasFocus()) << id;
            campo->selectAll();
            QTest::keyClicks(campo, S("341"));
            QTest::keyClick(campo, Qt::Key_Tab);
            // With a bank that exists the focus leaves the field for all eight cases, including
            // those that had just refused 999.
            EXPECT_FALSE(campo->hasFocus()) << id;
            EXPECT_EQ(valor("BANCO_CREDITO"), S("Itaú Unibanco S.A.")) << id;
            // and one picked by the search
            escolheNaPesquisa("bradesco", "Código", "237", 1);
            f3(campo);
            EXPECT_EQ(valor("CODIGO_BANCO_FORNECEDOR"), S("237")) << id;
            EXPECT_EQ(valor("BANCO_CREDITO"), S("Banco Bradesco S.A.")) << id;
            linha().cancel();
            ++rodou;
        });
        w.NovoRegistro(linha());
    }
    // One run for each of the eight banks in casos.
    EXPECT_EQ(rodou, 8);
}

// Checks how the clearing house, the PIX key and the supplier's account fields act on one another.
// The first half is in a mode that is not the PIX transfer, the second in mode 45, and the last
// step repeats the clearing of the key on Safra's sheet.
TEST_F(JanelaFamilias, CamaraEChaveDoBanrisul) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        test::ScriptedDialogs dialogos;
        banco(w, 41);
        escolhe(w, 41, "", "01");
        ASSERT_TRUE(w.rgpBanrisulCamaraCompensacao->isEnabled());
        set("TIPO_CHAVE", S("02"));
        set("CHAVE_PIX", S("A@B.COM"));
        // PIX outside the PIX transfer: refused, the key already gone
        dialogos.expect(S("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""));
        w.rgpBanrisulCamaraCompensacao->setCurrentIndex(2);
        // Qt sends activated only when a user chooses, not on setCurrentIndex, so the signal is
        // emitted by hand after the index is set. The other combo boxes in these tests are handled
        // the same way.
        emit w.rgpBanrisulCamaraCompensacao->activated(2);
        EXPECT_EQ(dialogos.shown().back().title, S(".:: Opção Não Disponível ::."));
        EXPECT_TRUE(linha().fieldByName(S("CHAVE_PIX")).isNull());
        EXPECT_TRUE(linha().fieldByName(S("TIPO_CHAVE")).isNull());
        w.rgpBanrisulCamaraCompensacao->setCurrentIndex(1);
        emit w.rgpBanrisulCamaraCompensacao->activated(1);
        EXPECT_EQ(valor("CODIGO_COMPENSACAO"), S("018"));
        // Either state will do, disabled or read-only; what matters is that no key can be typed
        // once the clearing house is 018.
        EXPECT_FALSE(w.edt_Banrisul_chave_pix->isEnabled() && !w.edt_Banrisul_chave_pix->isReadOnly());

        // the PIX transfer: the key type decides whether the account is typed
        escolhe(w, 41, "", "45");
        // Nobody picks the clearing house here: choosing mode 45 replaces the 018 of the step
        // before with 009.
        EXPECT_EQ(valor("CODIGO_COMPENSACAO"), S("009"));
        auto *agencia = de<DBEdit>(w, "edtBanrisulAgenciaFornecedor");
        auto *pesquisa = de<QToolButton>(w, "btnBanrisulBancoFornecedor");
        w.ckb_Banrisul_tipo_chave_pix->setCurrentIndex(4);
        emit w.ckb_Banrisul_tipo_chave_pix->activated(4);
        // The stored type is the index plus one in two digits: index 4 gives "05", and index 1
        // further down gives "02".
        EXPECT_EQ(valor("TIPO_CHAVE"), S("05"));
        EXPECT_FALSE(agencia->isReadOnly());
        EXPECT_TRUE(pesquisa->isEnabled());
        w.ckb_Banrisul_tipo_chave_pix->setCurrentIndex(1);
        emit w.ckb_Banrisul_tipo_chave_pix->activated(1);
        EXPECT_EQ(valor("TIPO_CHAVE"), S("02"));
        // With type "02" the key is enough, so the branch is locked and the bank search is off;
        // with "05" both were open.
        EXPECT_TRUE(agencia->isReadOnly());
        EXPECT_FALSE(pesquisa->isEnabled());
        // Safra's clearing house clears the key through the same handler
        banco(w, 422);
        escolhe(w, 422, "", "TED");
        set("CHAVE_PIX", S("X"));
        // Only the signal is sent, without changing the index, since what is under test is the
        // handler emptying the key.
        emit w.rgpSafraCamaraCompensacao->activated(1);
        EXPECT_TRUE(linha().fieldByName(S("CHAVE_PIX")).isNull());
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// Types keys character by character to see what each key type lets through, what it adds and how
// long it may be. It then compares Itaú, which empties the key when the type changes, with Sofisa,
// which keeps it.
TEST_F(JanelaFamilias, ChavePixDigitada) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    w.show();
    test::whenModal([&](QDialog *) {
        test::ScriptedDialogs dialogos;
        banco(w, 341);
        escolhe(w, 341, "", "45");
        auto *tipo = de<QComboBox>(w, "cxTipoChave");
        auto *memo = de<ui::DBMemo>(w, "memoChave");
        set("CHAVE_PIX", S("ANTIGA"));
        tipo->setCurrentIndex(0);
        emit tipo->activated(0);
        // Itaú empties the key for every type
        EXPECT_EQ(valor("TIPO_CHAVE"), S("01"));
        EXPECT_TRUE(linha().fieldByName(S("CHAVE_PIX")).isNull());
        // The limit counts the prefix as well: "+55" and eleven digits make 14.
        EXPECT_EQ(memo->maxLength(), 14);
        memo->setFocus();
        QTest::keyClicks(memo, S("1a1"));
        // The "a" is dropped and the two digits are put behind "+55", so "1a1" ends up as "+5511".
        EXPECT_EQ(valor("CHAVE_PIX"), S("+5511"));
        // CPF/CNPJ: letters are not typed
        tipo->setCurrentIndex(2);
        emit tipo->activated(2);
        // The type change has emptied the field again, so the result starts from nothing: "12x3"
        // loses its letter and gets no prefix.
        QTest::keyClicks(memo, S("12x3"));
        EXPECT_EQ(valor("CHAVE_PIX"), S("123"));
        // e-mail: free text, longer limit
        tipo->setCurrentIndex(1);
        emit tipo->activated(1);
        EXPECT_EQ(memo->maxLength(), 77);
        QTest::keyClicks(memo, S("a@b"));
        EXPECT_EQ(valor("CHAVE_PIX"), S("a@b"));

        // Sofisa keeps the key when its type changes
        banco(w, 637);
        escolhe(w, 637, "", "45");
        set("CHAVE_PIX", S("12345678901"));
        auto *tipoSofisa = de<QComboBox>(w, "ckb_Sofisa_tipo_chave_pix");
        tipoSofisa->setCurrentIndex(2);
        emit tipoSofisa->activated(2);
        EXPECT_EQ(valor("CHAVE_PIX"), S("12345678901"));
        // The limit follows the new type although the key was kept; the eleven digits fit within
        // the 14.
        EXPECT_EQ(de<ui::DBMemo>(w, "edt_Sofisa_chave_pix")->maxLength(), 14);
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// Checks that the combo boxes show the names behind the keys in the row and write the key back
// when a name is chosen. The second part does the same for the payer and drawer of Itaú's sheet.
TEST_F(JanelaFamilias, ListasDoBancoEPagadorDoItau) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        test::ScriptedDialogs dialogos;
        struct Caso { int banco; const char *modo, *ted, *doc, *comp; };
        // Banrisul first: its reset fills only empty columns
        for (const Caso &c : {Caso{41, "41", "lkpFinalidadeTedBanrisul", "lkpFinalidadeDocBanrisul",
                                   "lkpCompTipoServicoBanrisul"},
                              Caso{756, "41", "lkpFinalidadeTedSicoob", "lkpFinalidadeDocSicoob", "lkpCompTipoServicoSicoob"},
                              Caso{637, "41", "lkpFinalidadeTedSofisa", "lkpFinalidadeDocSofisa", "lkpCompTipoServicoSofisa"}}) {
            banco(w, c.banco);
            escolhe(w, c.banco, "", c.modo);
            EXPECT_EQ(valor("FINALIDADE_TED"), S("5")) << c.banco;
            auto *ted = de<QComboBox>(w, c.ted);
            EXPECT_EQ(ted->count(), 3) << c.banco;
            EXPECT_EQ(ted->currentText(), S("Pagamento a Fornecedores")) << c.banco;
            EXPECT_EQ(de<QComboBox>(w, c.doc)->currentText(), S("Pagamento a Fornecedores")) << c.banco;
            auto *comp = de<QComboBox>(w, c.comp);
            // The turn before ended with "07" in this column, so from the second bank on this also
            // shows that choosing bank and mode puts the initial value back.
            EXPECT_EQ(comp->currentText(), S("Crédito em Conta")) << c.banco;
            // a choice writes the key into the row
            const int i = comp->findText(S("Pagamento a Fornecedores"));
            // The entry is found by its text, so the test does not depend on the order of the
            // list; the key stored for it is "07".
            comp->setCurrentIndex(i);
            emit comp->activated(i);
            EXPECT_EQ(valor("COMP_TIPO_SERVICO"), S("07")) << c.banco;
        }
        // Sicoob's clearing house follows the row
        banco(w, 756);
        escolhe(w, 756, "", "03");
        EXPECT_EQ(de<QComboBox>(w, "cxDBRadioGroup28")->currentText(), S("DOC"));

        // Itaú's payer and drawer
        banco(w, 341);
        escolhe(w, 341, "", "30");
        EXPECT_TRUE(w.pnlPagadorItau->isVisibleTo(&w));
        set("TIPO_PESSOA_SACADOR", S("J"));
        set("CNPJ_CPF_SACADOR", S("11.222.333/0001-81"));
        // the payer is the company with its CNPJ: "Física" does not stand beside it
        ASSERT_EQ(tipoPessoaFixadoPeloDocumento(valor("CNPJ_CPF_PAGADOR")).value_or(QString()), S("J"));
        set("TIPO_PESSOA_PAGADOR", S("F"));
        EXPECT_EQ(de<QComboBox>(w, "rgTipoPessoaSacadorItau")->currentText(), S("Jurídica"));
        // The row was just given "F", yet the box shows "Jurídica": the payer's document is a CNPJ
        // and settles the type. The ASSERT above makes sure of that premise, without which this
        // line would prove nothing.
        EXPECT_EQ(de<QComboBox>(w, "rgTipoPessoaPagadorItau")->currentText(), S("Jurídica"));
        EXPECT_EQ(de<QLineEdit>(w, "dbCnpjSacadorItau")->text(), S("11.222.333/0001-81"));
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// Shows the same window twice. The first showing leaves a text and a layout choice in the bar-code
// entries, the second looks at which of them were reset. Cancelling the row in between does not
// clear them all, so what a tab forgets is decided when the window is shown again.
TEST_F(JanelaFamilias, EntradasDeBoletoAoMostrarDeNovo) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    const char *const entradas[] = {"edtCodBarBB", "EdtCodBarraSicoob", "edtSofisaCodBarraTT", "edtSafraCodBarraTT"};
    const char *const escolhas[] = {"rgTipoLayoutBB", "RdGTipoLayoutSicoob", "rgpSofisaTipoLayout",
                                    "rgpBanrisulTipoLayout"};
    test::whenModal([&](QDialog *) {
        for (const char *e : entradas) de<QLineEdit>(w, e)->setText(S("123"));
        for (const char *c : escolhas) de<QComboBox>(w, c)->setCurrentIndex(1);
        linha().cancel();
        ++rodou;
    });
    // The first showing ends here, before the second set of steps is registered, so each showing
    // meets its own callback.
    w.NovoRegistro(linha());
    test::whenModal([&](QDialog *) {
        // the older tabs and Sicoob's layout start again; Sicoob's code and the three newer tabs keep theirs
        EXPECT_EQ(de<QLineEdit>(w, "edtCodBarBB")->text(), S(""));
        // Sicoob is the mixed case: its code survives while its layout goes back to index 0.
        EXPECT_EQ(de<QLineEdit>(w, "EdtCodBarraSicoob")->text(), S("123"));
        EXPECT_EQ(de<QLineEdit>(w, "edtSofisaCodBarraTT")->text(), S("123"));
        EXPECT_EQ(de<QLineEdit>(w, "edtSafraCodBarraTT")->text(), S("123"));
        EXPECT_EQ(de<QComboBox>(w, "rgTipoLayoutBB")->currentIndex(), 0);
        EXPECT_EQ(de<QComboBox>(w, "RdGTipoLayoutSicoob")->currentIndex(), 0);
        EXPECT_EQ(de<QComboBox>(w, "rgpSofisaTipoLayout")->currentIndex(), 1);
        EXPECT_EQ(de<QComboBox>(w, "rgpBanrisulTipoLayout")->currentIndex(), 1);
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    // One count for each showing.
    EXPECT_EQ(rodou, 2);
}
