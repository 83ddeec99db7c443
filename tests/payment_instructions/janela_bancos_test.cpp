/*
 * Drives the instruction window through its paying banks: choosing a bank and a mode, filling in
 * the beneficiary, saving, updating the supplier's record and the messages shown on the way. The
 * window is modal, so the steps are handed to whenModal first and run once NovoRegistro opens it.
 * Inside them banco and escolhe make the user's choices, while set and valor write and read fields
 * of the row being edited. The steps end with a save or a cancel, so no row is left in edit. Where
 * messages are expected, they are scripted beforehand in the order they must appear.
 */
#include "../framework/modal.h"
#include "janela_instrucao.h"
#include "framework/guard.h"
#include "payables/core/titulo_pagar.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Title 1: 12.500,00 of supplier 101; the demo's paying banks send electronic files.
class JanelaBancos : public test::JanelaInstrucao {};

} // namespace

TEST_F(JanelaBancos, CadaBancoPagadorEscolheOModoGravaELe) {
    struct Caso {
        int banco;
        const char *leiaute, *modo;
        // A pointer to member, so that the table can name a tab before any window exists;
        // `w.*c.aba` picks it out of the window under test.
        QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::*aba;
        const char *folha; // sheet the mode shows
        // Compared with the stored text character by character, so the tab character that ends the
        // CNAB 240 entry is part of it.
        const char *descricao;
    };
    using W = TF_Titulo_Pagar_Detalhe_Modalidade;
    // Bank 237 stands here twice because its file layout decides between two tabs. For the other
    // banks the layout is empty and the bank's stored one is left alone.
    const Caso casos[] = {
        {1, "", "03", &W::TabBrasil, "TabCreditoCCBB", "DOC/TED - Documento de Crédito"},
        {33, "", "03", &W::TabSantander, "TabCreditoCCSantander",
         "Transferências para outros bancos (DOC, TED CIP e TED STR)"},
        {41, "", "03", &W::tabBanrisul, "tabBanrisulContaCorrente", "DOC"},
        {237, "PAGFOR", "03", &W::TabBradesco, "TabSheet_doc", "DOC - Documento Ordem de Crédito"},
        {237, "CNAB 240", "03", &W::TabBradescoCNAB240, "TabCreditoCCBradesco", "DOC/TED\t"},
        {341, "", "03", &W::TabItau, "TabCreditoCCItau", "DOC \"C\""},
        {356, "", "03", &W::TabReal, "TabCreditoCCReal", "DOC / TED"},
        {399, "", "03", &W::TabHSBC, "TabSheet1", "DOC - Documento de Crédito"},
        {409, "", "01", &W::TabUnibanco, "TabCreditoCCUnb", "Crédito em Conta Corrente de Outros Bancos (DOC / TED)"},
        {422, "", "TED", &W::tabSafra, "tabSafraContaCorrente", "TED"},
        {637, "", "44", &W::tabSofisa, "tabSofisaContaCorrente", "TED para Conta Investimento"},
        {745, "", "083", &W::TabCitibank, "TabCreditoCCCtb", "TED (novo)"},
        {756, "", "41", &W::TbSSicoob, "TbSCreditoCCSicoob", "TED - Outra Titularidade"},
    };
    // Nothing is scripted: these saves are meant to go through without a question or a warning.
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    int gravadas = 0;
    for (const Caso &c : casos) {
        // Names the case in a failure, for example 237PAGFOR, since the bank alone would not tell
        // its two layouts apart.
        const std::string id = std::to_string(c.banco) + c.leiaute;
        // Stored before the window opens and the bank is typed, because the tab shown for 237
        // depends on it.
        if (c.banco == 237)
            tdb.admin(std::string("UPDATE valto_fin.banco SET leiaute_pagfor = '") + c.leiaute +
                      "' WHERE codigo_banco = 237");
        test::whenModal([&](QDialog *) {
            banco(w, c.banco);
            EXPECT_TRUE(w.abaVisivel(w.*c.aba)) << id;
            set("CODIGO_BANCO_FORNECEDOR", 1);
            // One choice has two effects checked below: the mode's sheet shows, and its code goes
            // into the row.
            escolhe(w, c.banco, c.leiaute, c.modo);
            QWidget *folha = w.controle(S(c.folha));
            ASSERT_NE(folha, nullptr) << id;
            EXPECT_TRUE(w.folhaVisivel(folha)) << id;
            EXPECT_EQ(valor("MODALIDADE_PAGAMENTO"), S(c.modo)) << id;
            set("VALOR", QVariant::fromValue(Decimal(100)));
            set("RAZAO_SOCIAL_FAVORECIDO", S("PECUARIA BOA VISTA"));
            set("TIPO_PESSOA_FAVORECIDO", S("F"));
            set("CNPJ_CPF_FAVORECIDO", S("529.982.247-25"));
            set("CODIGO_AGENCIA_FORNECEDOR", S("1234"));
            set("CONTA_CORRENTE_FORNECEDOR", S("5678"));
            // guard gives false when the action is refused. After a save that went through, the
            // window has closed itself, so no cancel is needed here.
            EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); })) << id;
            EXPECT_FALSE(w.isVisible()) << id;
        });
        w.NovoRegistro(linha());
        ++gravadas;
        // The newest instruction has the highest id, so this reads the one just saved while the
        // earlier ones stay in the table. Thirteen of 100 make 1300, well within the title's
        // 12500.
        const std::string lido = admin(
            "SELECT modalidade_pagamento || '|' || descricao_modalidade || '|' || codigo_banco_modalidade"
            " FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"
            " ORDER BY id_titulo_pagar_modalidade DESC LIMIT 1");
        EXPECT_EQ(lido, std::string(c.modo) + "|" + c.descricao + "|" + std::to_string(c.banco)) << id;
    }
    // One row per case: no save was lost and none was stored twice.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"),
              std::to_string(gravadas));
}

TEST_F(JanelaBancos, BancoSemRemessaEletronicaERecusado) {
    test::ScriptedDialogs dialogos;
    dialogos.expect(S("Banco não Localizado! Por favor, verifique!"));
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        // A valid bank comes first, so that a tab is showing and the refusal of 104 has something
        // to hide.
        banco(w, 341);
        EXPECT_TRUE(w.abaVisivel(w.TabItau));
        EXPECT_FALSE(ui::guard([&] { banco(w, 104); }));
        for (int i = 0; i < w.PageControl1->count(); ++i) EXPECT_FALSE(w.PageControl1->isTabVisible(i));
        // Refusing the bank does not end the edit; the user may type another one, so the test has
        // to cancel the row itself.
        EXPECT_TRUE(linha().editing());
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

TEST_F(JanelaBancos, AtualizarFornecedorContaOuChave) {
    // Bank, agency, account, check digit, key type and key in one text. Each part needs its
    // coalesce, since in SQL a single null would make the whole joined text null.
    const std::string conta = "SELECT coalesce(f.codigo_banco::text, '-') || '/' || coalesce(f.codigo_agencia, '-') || '/' ||"
                              " coalesce(f.conta_corrente_fornecedor, '-') || '/' || coalesce(f.digito_conta_corrente, '-')"
                              " || '/' || coalesce(f.tipo_chave, '-') || '/' || coalesce(f.chave_pix, '-')"
                              " FROM valto_mat.fornecedor f JOIN valto_fin.titulo_pagar t USING (codigo_fornecedor)"
                              " WHERE t.sequencial_titulo_pagar = 1";
    const std::string antes = admin(conta);
    const QString pergunta = S("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente");
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::ScriptedDialogs dialogos;
    // Nine dialogs for five clicks: a No; a Yes with success; a Yes that fails on the account; a
    // Yes for the PIX key, which brings no success message; and a Yes that fails on the key, with
    // the reason before the general warning.
    dialogos.expect(pergunta, ui::No)
        .expect(pergunta, ui::Yes)
        .expect(S("Dados atualizados!"))
        .expect(pergunta, ui::Yes)
        .expect(S("Não foi possível atualizar os dados no cad. do forncedor!"))
        .expect(pergunta, ui::Yes)
        .expect(pergunta, ui::Yes)
        .expect(S("O padrão do Tipo Chave E-mail está incorreto"))
        .expect(S("Não foi possível atualizar os dados no cad. do forncedor!"));
    test::whenModal([&](QDialog *) {
        banco(w, 341);
        escolhe(w, 341, "", "01");
        set("CODIGO_BANCO_FORNECEDOR", 1);
        set("CODIGO_AGENCIA_FORNECEDOR", S("0321"));
        set("CONTA_CORRENTE_FORNECEDOR", S("98765"));
        set("DIGITO_CONTA_FORNECEDOR", S("4"));
        // "No" writes nothing
        EXPECT_TRUE(ui::guard([&] { w.B_AtualizaCadFornClick(); }));
        EXPECT_EQ(admin(conta), antes);
        // the account as numbers: the agency loses its leading zero
        EXPECT_TRUE(ui::guard([&] { w.B_AtualizaCadFornClick(); }));
        // The 14 characters cover the four account parts with their slashes; the key type and key
        // after them are not looked at here. The agency typed as 0321 is stored as 321.
        EXPECT_EQ(admin(conta).substr(0, 14), "1/321/98765/4/");
        // an account that is no number fails with the warning
        set("CONTA_CORRENTE_FORNECEDOR", S("98X65"));
        EXPECT_FALSE(ui::guard([&] { w.B_AtualizaCadFornClick(); }));
        // The failed update of the supplier leaves the instruction itself in edit, so the test can
        // go on with the same row.
        EXPECT_TRUE(linha().editing());
        // a PIX transfer writes only the key
        const std::string semChave = admin(conta);
        escolhe(w, 341, "", "45");
        set("TIPO_CHAVE", S("02"));
        set("CHAVE_PIX", S("pix@fazenda.com.br"));
        EXPECT_TRUE(ui::guard([&] { w.B_AtualizaCadFornClick(); }));
        // The account part is as before, and the key typed in small letters is stored in capitals.
        EXPECT_EQ(admin(conta), semChave.substr(0, 14) + "02/PIX@FAZENDA.COM.BR");
        set("CHAVE_PIX", S("SEMARROBA"));
        // A key without an @ does not fit the e-mail type chosen above, so it is refused and the
        // earlier key stays in the supplier's record.
        EXPECT_FALSE(ui::guard([&] { w.B_AtualizaCadFornClick(); }));
        EXPECT_EQ(admin(conta), semChave.substr(0, 14) + "02/PIX@FAZENDA.COM.BR");
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

TEST_F(JanelaBancos, CadastrarBancosEFavorecidoPessoaFisica) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    QWidget *aberto = nullptr;
    // Takes the place of the bank registration, so the test learns that it was asked for, and with
    // which parent, without opening it.
    w.abreCadastro = [&](QWidget *pai) { aberto = pai; };
    test::whenModal([&](QDialog *) {
        // Clicked before any bank is chosen: the button must work on a window that still has no
        // bank.
        w.SpeedButton7->click();
        EXPECT_EQ(aberto, &w);
        EXPECT_TRUE(w.SpeedButton7->isVisibleTo(&w));
        banco(w, 637);
        set("RAZAO_SOCIAL_FAVORECIDO", S("FULANO"));
        set("CNPJ_CPF_FAVORECIDO", S("529.982.247-25"));
        set("TIPO_PESSOA_FAVORECIDO", S("J"));
        // The type was set to J after the CPF was written, so the two disagree at this point.
        // Leaving the name brings the type back to what the eleven digits say.
        w.nomeFavorecidoExit();
        EXPECT_EQ(valor("TIPO_PESSOA_FAVORECIDO"), S("F"));
        // without a name too: the document decides
        set("RAZAO_SOCIAL_FAVORECIDO", QVariant());
        set("TIPO_PESSOA_FAVORECIDO", S("J"));
        w.nomeFavorecidoExit();
        EXPECT_EQ(valor("TIPO_PESSOA_FAVORECIDO"), S("F"));
        // a document half typed leaves the type as chosen
        set("CNPJ_CPF_FAVORECIDO", S("529.982"));
        set("TIPO_PESSOA_FAVORECIDO", S("J"));
        // The name is not left here: this only shows that writing the type beside an incomplete
        // document does not change it back.
        EXPECT_EQ(valor("TIPO_PESSOA_FAVORECIDO"), S("J"));
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

// Title 1 is of a company (CNPJ 45.723.174/0001-10): a new instruction on any
// paying bank shows each party's person type as its document says, whatever
// wrote the document (the title's defaults, the bank's reset, the user).
TEST_F(JanelaBancos, TipoPessoaSegueODocumentoDaNovaInstrucao) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    // The same window serves all eight banks, so nothing from one new instruction may carry over
    // into the next.
    for (int codigo : {422, 341, 237, 399, 1, 33, 756, 637}) {
        SCOPED_TRACE(codigo);
        test::whenModal([&](QDialog *) {
            banco(w, codigo);
            for (const char *parte : {"FAVORECIDO", "SACADOR", "PAGADOR"}) {
                SCOPED_TRACE(parte);
                const QString documento = valor((std::string("CNPJ_CPF_") + parte).c_str());
                // An empty or incomplete document fixes no type, and that party is then passed
                // over.
                if (auto tipo = tipoPessoaFixadoPeloDocumento(documento))
                    EXPECT_EQ(valor((std::string("TIPO_PESSOA_") + parte).c_str()), *tipo)
                        << documento.toStdString();
            }
            // typed by the user
            set("CNPJ_CPF_FAVORECIDO", S("45.723.174/0001-10"));
            // Fourteen digits make a company, and the eleven of the CPF that follows a person.
            // Writing one after the other shows that the type follows in both directions, without
            // leaving a field.
            EXPECT_EQ(valor("TIPO_PESSOA_FAVORECIDO"), S("J"));
            set("CNPJ_CPF_FAVORECIDO", S("529.982.247-25"));
            EXPECT_EQ(valor("TIPO_PESSOA_FAVORECIDO"), S("F"));
            linha().cancel();
        });
        w.NovoRegistro(linha());
    }
    // the company's CNPJ stood on the Safra sheet of a new instruction
    test::whenModal([&](QDialog *) {
        // Nothing is typed this time: the document is the one the new instruction started with,
        // and the type must already agree with it.
        banco(w, 422);
        EXPECT_EQ(valor("CNPJ_CPF_FAVORECIDO"), S("45.723.174/0001-10"));
        EXPECT_EQ(valor("TIPO_PESSOA_FAVORECIDO"), S("J"));
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

TEST_F(JanelaBancos, ModosDoBancoVemDaBaseEOTextoFicaNaLinha) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        banco(w, 756);
        QComboBox *c = w.comboDeModos(756, {});
        ASSERT_NE(c, nullptr);
        // The number of modes offered for bank 756. Adding a mode to the bank or taking one away
        // changes it.
        EXPECT_EQ(c->count(), 11);
        escolhe(w, 756, "", "31");
        // Choosing the mode also writes its description and the purpose that goes with it, and the
        // window remembers the code.
        EXPECT_EQ(valor("DESCRICAO_MODALIDADE"), S("Pagamento de Títulos de Outros Bancos"));
        EXPECT_EQ(valor("FINALIDADE_DOC"), S("3"));
        EXPECT_EQ(w.V_ModalidadePagamento, S("31"));
        set("ID_TIPO_CODBAR", 1);
        // The bar-code type is set first so that there is something to clear: this mode leaves it
        // null and fills the clearing house and the TED purpose instead.
        escolhe(w, 756, "", "41");
        EXPECT_EQ(valor("CODIGO_COMPENSACAO"), S("018"));
        EXPECT_EQ(valor("FINALIDADE_TED"), S("5"));
        EXPECT_TRUE(linha().fieldByName(S("ID_TIPO_CODBAR")).isNull());
        // Safra's mnemonics are codes of three letters
        banco(w, 422);
        escolhe(w, 422, "", "CHQ");
        EXPECT_EQ(valor("MODALIDADE_PAGAMENTO"), S("CHQ"));
        EXPECT_EQ(valor("TIPO_DOCUMENTO"), S("OUT"));
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

TEST_F(JanelaBancos, SantanderAvisaCaixaEObservacao) {
    tdb.admin("UPDATE valto_fin.titulo_pagar SET observacao_pagfor = 'PAGAR NO CAIXA' WHERE sequencial_titulo_pagar = 1");
    // The fixture's objects were made before the note was stored, so the title is read again, and
    // then the instructions that rest on it.
    dadosTitulo->abre(1);
    instrucoesTitulo->abre();
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::ScriptedDialogs dialogos;
    dialogos.expect(S("É necessário que o fornecedor, possua uma conta no Banco Santander"))
        .expect(S("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o envio."));
    test::whenModal([&](QDialog *) {
        banco(w, 33);
        set("CODIGO_BANCO_FORNECEDOR", 341);
        // The supplier's bank was 341. After the warning this mode changes it to 33, the paying
        // bank, with clearing house 000.
        escolhe(w, 33, "", "01");
        EXPECT_EQ(valor("CODIGO_BANCO_FORNECEDOR"), S("33"));
        EXPECT_EQ(valor("CODIGO_COMPENSACAO"), S("000"));
        escolhe(w, 33, "", "16");
        // The messages inform without blocking: the mode chosen last is still in the row.
        EXPECT_EQ(valor("MODALIDADE_PAGAMENTO"), S("16"));
        linha().cancel();
    });
    w.NovoRegistro(linha());
}
