/*
 * Checks the pass that turns a bank, a payment mode and a row state into a screen layout. The
 * tests build an EntradaLeiaute with entrada, adjust the row or the title, call leiauteModalidade
 * or leiauteAoMostrar, and read the returned Leiaute: maps for visibility, enabling and captions,
 * the sheets to activate, and the columns to write back. A control with no entry in a map was left
 * alone by the pass, which is not the same as an entry set to false.
 */
#include "payment_instructions/core/leiaute_modalidade.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Gives the starting input: an existing row in edit with an empty layout name, unless the caller
// says otherwise. Purpose, payee and title stay unset, so a test that needs them fills them
// itself.
EntradaLeiaute entrada(int banco, const char *modo, EstadoLinha estado = EstadoLinha::Edicao,
                       const char *leiaute = "") {
    EntradaLeiaute e;
    e.banco = banco;
    e.leiaute = S(leiaute);
    e.estado = estado;
    e.linha[S("modalidade_pagamento")] = S(modo);
    e.linha[S("pagamento_fgts")] = 0;
    return e;
}

// Sheets of the bank shown after the pass, in their order.
QStringList folhasVisiveis(const Leiaute &l, int banco, const char *leiaute = "") {
    // Walks folhasBanco and not the visibility map, so the result follows the bank's sheet order
    // and leaves out shown panels such as pnlFGTSBB. A sheet with no entry counts as not shown,
    // just like a hidden one.
    QStringList r;
    for (const QString &f : folhasBanco(banco, S(leiaute)))
        if (l.visivel.count(f) && l.visivel.at(f)) r << f;
    return r;
}

bool mostra(const Leiaute &l, const char *c) { return l.visivel.count(S(c)) && l.visivel.at(S(c)); }
// Not the negation of mostra: it needs an entry that is false. A control the pass did not touch
// gives false from both helpers.
bool esconde(const Leiaute &l, const char *c) { return l.visivel.count(S(c)) && !l.visivel.at(S(c)); }

} // namespace

TEST(LeiauteModalidade, FolhaPorBancoEModo) {
    struct Caso {
        int banco;
        const char *leiaute, *modo;
        QStringList folhas;
        const char *ativa;   // nullptr: nothing activated
    };
    // The same mode leads to different sheets by bank: 30 is TabDupBancariaItau for 341 and TabDDA
    // for 237. The PIX modes 45 and 47 of 237 show TabPix but activate nothing.
    const Caso casos[] = {
        {1, "", "01", {S("TabCreditoCCBB")}, "TabCreditoCCBB"},
        {1, "", "16", {S("TabTributoBB")}, "TabTributoBB"},
        {1, "", "31", {S("TabDupBancariaBB")}, "TabDupBancariaBB"},
        {33, "", "11", {S("TabContasTributosComCodigoBarrasSantander")}, "TabContasTributosComCodigoBarrasSantander"},
        {33, "", "26", {S("TabIpvaSantander")}, "TabIpvaSantander"},
        {341, "", "30", {S("TabDupBancariaItau")}, "TabDupBancariaItau"},
        {341, "", "27", {S("TabIpvaItau")}, "TabIpvaItau"},
        {356, "", "19", {S("TabTributoReal")}, "TabTributoReal"},
        {409, "", "07", {S("TabTributoUnb")}, "TabTributoUnb"},
        {237, "", "03", {S("TabSheet_doc")}, "TabSheet_doc"},
        {237, "", "30", {S("TabDDA")}, "TabDDA"},
        {237, "CNAB 240", "11", {S("TabContasTributosComCodigoBarras")}, "TabContasTributosComCodigoBarras"},
        {237, "CNAB 240", "45", {S("TabPix")}, nullptr},
        {237, "CNAB 240", "47", {S("TabPix")}, nullptr},
        {745, "", "081", {S("TabDupBancariaCtb")}, "TabDupBancariaCtb"},
    };
    for (const Caso &c : casos) {
        const Leiaute l = leiauteModalidade(entrada(c.banco, c.modo, EstadoLinha::Edicao, c.leiaute));
        EXPECT_EQ(folhasVisiveis(l, c.banco, c.leiaute), c.folhas) << c.banco << " " << c.modo;
        if (c.ativa) {
            // Has to be an ASSERT, because back() on an empty list is undefined and the test must
            // stop before it.
            ASSERT_FALSE(l.ativar.empty()) << c.banco << " " << c.modo;
            // The mode's sheet is expected at the end of the list; an outer page may come first,
            // as TabSantander does for bank 33.
            EXPECT_EQ(l.ativar.back(), S(c.ativa)) << c.banco << " " << c.modo;
        } else {
            EXPECT_TRUE(l.ativar.empty()) << c.banco << " " << c.modo;
        }
    }
}

TEST(LeiauteModalidade, ModoForaDaTabelaNaoMudaFolhaMasFechaOsItens) {
    // These two modes have no Itaú sheet, so none gets a true entry. The service-type items are
    // still set: of the ten listed, only 22 is on, while 98 must have no entry at all.
    for (const char *modo : {"21", "29"}) {
        const Leiaute l = leiauteModalidade(entrada(341, modo));
        EXPECT_TRUE(folhasVisiveis(l, 341).isEmpty()) << modo;
        int ligados = 0;
        for (const char *v : {"10", "15", "20", "22", "30", "40", "50", "60", "80", "90"})
            ligados += l.itens.at(S("rgTipoServicoItau/") + S(v));
        EXPECT_EQ(ligados, 1) << modo;
        EXPECT_TRUE(l.itens.at(S("rgTipoServicoItau/22"))) << modo;
        EXPECT_FALSE(l.itens.count(S("rgTipoServicoItau/98")));
    }
}

TEST(LeiauteModalidade, PixDoItauSomaAFolhaEMantemACredito) {
    // The PIX sheet comes on top of what is shown: the credit sheet gets no entry and so keeps its
    // state, while the slip sheet is hidden outright.
    EntradaLeiaute e = entrada(341, "45");
    const Leiaute l = leiauteModalidade(e);
    EXPECT_TRUE(mostra(l, "tbPIX"));
    EXPECT_FALSE(l.visivel.count(S("TabCreditoCCItau")));
    EXPECT_TRUE(esconde(l, "TabDupBancariaItau"));
    EXPECT_TRUE(l.habilitado.at(S("memoChave")));
    EXPECT_FALSE(l.habilitado.at(S("memoQRCode")));
    EXPECT_EQ(l.escritas.value(S("finalidade_doc")).toString(), S("20"));
    const Leiaute qr = leiauteModalidade(entrada(237, "47", EstadoLinha::Edicao, "CNAB 240"));
    EXPECT_FALSE(qr.habilitado.at(S("DBM_chave_pix")));
    EXPECT_TRUE(qr.habilitado.at(S("DBM_pix_qrcode")));
    EXPECT_EQ(qr.escritas.value(S("finalidade_doc")).toString(), S("01"));
}

TEST(LeiauteModalidade, FinalidadeDoPixSoVoltaAoPadraoForaDaLista) {
    struct Caso {
        int banco;
        const char *leiaute, *modo;
        EstadoLinha estado;
        QVariant antes;
        const char *escreve; // nullptr: the purpose is not written
    };
    const EstadoLinha Nova = EstadoLinha::Insercao, Existente = EstadoLinha::Edicao, Vista = EstadoLinha::Consulta;
    // Lists differ by sheet, so a code good in one is replaced in another: 20 is the default Itaú
    // writes, but on the 237 and 637 sheets it gives way to 01. New and existing rows follow the
    // same rule.
    const Caso casos[] = {
        // a purpose of the sheet's list stays through every pass, also a new row's
        {341, "", "45", Existente, S("15"), nullptr},
        {341, "", "47", Nova, S("98"), nullptr},
        {237, "CNAB 240", "45", Existente, S("19"), nullptr},
        {637, "", "45", Nova, S("07"), nullptr},
        // none, or another sheet's: the list's default
        {341, "", "45", Nova, QVariant(), "20"},
        {341, "", "45", Existente, S("01"), "20"},
        {237, "CNAB 240", "47", Existente, S("20"), "01"},
        {237, "CNAB 240", "45", Nova, S("14"), "01"},
        {637, "", "45", Existente, S("3"), "01"},
        {637, "", "47", Nova, S("20"), "01"},
        // a viewed row is shown as stored
        {341, "", "45", Vista, S("01"), nullptr},
        {637, "", "45", Vista, QVariant(), nullptr},
    };
    for (const Caso &c : casos) {
        EntradaLeiaute e = entrada(c.banco, c.modo, c.estado, c.leiaute);
        e.linha[S("finalidade_doc")] = c.antes;
        const Leiaute l = leiauteModalidade(e);
        const std::string id = std::to_string(c.banco) + "/" + c.modo + "/" + c.antes.toString().toStdString();
        if (c.escreve)
            EXPECT_EQ(l.escritas.value(S("finalidade_doc")).toString(), S(c.escreve)) << id;
        else
            EXPECT_FALSE(l.escritas.contains(S("finalidade_doc"))) << id;
    }
}

TEST(LeiauteModalidade, SantanderContaCamaraEObservacao) {
    // Among these modes the account and clearing panels show for 03 alone, and the observation
    // panel drops out for 31 and 35.
    struct Caso { const char *modo; bool conta, observacao; };
    for (const Caso &c : {Caso{"03", true, true}, Caso{"01", false, true}, Caso{"05", false, true},
                          Caso{"20", false, true}, Caso{"35", false, false}, Caso{"31", false, false}}) {
        const Leiaute l = leiauteModalidade(entrada(33, c.modo));
        if (std::string(c.modo) != "31") {
            EXPECT_EQ(mostra(l, "pnlTipoContaSantander"), c.conta) << c.modo;
            EXPECT_EQ(mostra(l, "pnlCamaraCompensacaoSantander"), c.conta) << c.modo;
        }
        EXPECT_EQ(mostra(l, "pnlObservacao"), c.observacao) << c.modo;
        EXPECT_EQ(l.ativar.front(), S("TabSantander")) << c.modo;
    }
    EntradaLeiaute e = entrada(33, "16");
    // The text chosen in the mode list is put at the end of the tax sheet's caption, after the
    // dash.
    e.textoListaModos = S("DARF");
    const Leiaute l = leiauteModalidade(e);
    EXPECT_EQ(l.legenda.at(S("TabTributoSantander")), S("Tributos e Impostos SEM código de barras - DARF"));
    EXPECT_EQ(l.legenda.at(S("lblExercicioSantander")), S("Exercício (\"DDMMAAAA\")"));
}

TEST(LeiauteModalidade, BancoDoBrasilFgts) {
    EntradaLeiaute e = entrada(1, "11");
    // With the flag at 1, mode 11 shows the tax sheet beside the slip sheet and the stored purpose
    // 20 is left alone. With the flag at 0 the tax sheet goes and 98 is written over that same 20.
    e.linha[S("pagamento_fgts")] = 1;
    e.linha[S("finalidade_doc")] = S("20");
    Leiaute l = leiauteModalidade(e);
    EXPECT_EQ(folhasVisiveis(l, 1), (QStringList{S("TabDupBancariaBB"), S("TabTributoBB")}));
    EXPECT_TRUE(mostra(l, "pnlFGTSBB"));
    EXPECT_FALSE(l.escritas.contains(S("finalidade_doc")));
    e.linha[S("pagamento_fgts")] = 0;
    l = leiauteModalidade(e);
    EXPECT_EQ(folhasVisiveis(l, 1), QStringList{S("TabDupBancariaBB")});
    EXPECT_EQ(l.escritas.value(S("finalidade_doc")).toString(), S("98"));
    EXPECT_TRUE(l.grade);
}

TEST(LeiauteModalidade, LinhaConsultadaNuncaEEscrita) {
    for (const auto &[banco, modo, leiaute] : {std::tuple{1, "11", ""}, std::tuple{33, "11", ""},
                                               std::tuple{237, "01", ""}, std::tuple{237, "07", ""}}) {
        // The supplier name and the visible TabBradesco give the pass something to write, as the
        // inserted 237/07 row below proves. Empty escritas therefore comes from the viewing state
        // and not from a lack of data.
        EntradaLeiaute e = entrada(banco, modo, EstadoLinha::Consulta, leiaute);
        e.visivel[S("TabBradesco")] = true;
        e.titulo.razaoSocialFornecedor = S("FORNECEDOR");
        EXPECT_TRUE(leiauteModalidade(e).escritas.isEmpty()) << banco << " " << modo;
        EXPECT_TRUE(leiauteAoMostrar(e).escritas.isEmpty()) << banco << " " << modo;
    }
    // the same rows inserted do take their defaults
    EntradaLeiaute e = entrada(237, "07", EstadoLinha::Insercao);
    e.visivel[S("TabBradesco")] = true;
    e.titulo.razaoSocialFornecedor = S("FORNECEDOR");
    const Leiaute l = leiauteModalidade(e);
    EXPECT_EQ(l.escritas.value(S("campo_livre")).toString(), S("C"));
    EXPECT_EQ(l.escritas.value(S("razao_social_favorecido")).toString(), S("FORNECEDOR"));
    // edited, the defaults of a new row stay out
    EXPECT_FALSE(leiauteModalidade(entrada(237, "07")).escritas.contains(S("campo_livre")));
}

TEST(LeiauteModalidade, FavorecidoDoTituloEPerdidoQuandoOPainelSome) {
    // The title's payee fills the new row, but columns whose fields the mode hides are cleared in
    // the same pass. Mode 16 ends with bank 341 and account 4321 and a null name and document;
    // mode 01 lets the name and document through.
    EntradaLeiaute e = entrada(1, "16", EstadoLinha::Insercao);
    e.titulo.codigoFavorecido = 104;
    e.titulo.razaoFavorecido = S("PECUARIA RIO VERDE");
    e.titulo.codigoBancoFavorecido = 341;
    e.titulo.contaFavorecido = S("4321");
    e.titulo.cgcFavorecido = S("11.222.333/0001-81");
    e.titulo.tipoPessoaFornecedor = S("J");
    const Leiaute l = leiauteModalidade(e);
    EXPECT_EQ(l.escritas.value(S("codigo_banco_fornecedor")).toInt(), 341);
    EXPECT_EQ(l.escritas.value(S("conta_corrente_fornecedor")).toString(), S("4321"));
    // the tax sheet of the Banco do Brasil hides name and document
    EXPECT_TRUE(l.escritas.contains(S("razao_social_favorecido")));
    // A missing column would also read as null here, so the contains check before it is what tells
    // a written null from a column left alone.
    EXPECT_TRUE(l.escritas.value(S("razao_social_favorecido")).isNull());
    EXPECT_TRUE(l.escritas.value(S("cnpj_cpf_favorecido")).isNull());
    e.linha[S("modalidade_pagamento")] = S("01");
    const Leiaute credito = leiauteModalidade(e);
    EXPECT_EQ(credito.escritas.value(S("razao_social_favorecido")).toString(), S("PECUARIA RIO VERDE"));
    EXPECT_EQ(credito.escritas.value(S("cnpj_cpf_favorecido")).toString(), S("11.222.333/0001-81"));
}

TEST(LeiauteModalidade, ItauPagadorESacadorDaEmpresa) {
    EntradaLeiaute e = entrada(341, "30", EstadoLinha::Edicao);
    // The payer is taken from the title's company and the drawer from the payee in the row, so the
    // two sources carry different names to expose a swap.
    e.linha[S("razao_social_favorecido")] = S("FAVORECIDO");
    e.linha[S("cnpj_cpf_favorecido")] = S("123.456.789-09");
    e.linha[S("tipo_pessoa_favorecido")] = S("F");
    e.titulo.empresaLocal = TituloLeiaute::Empresa{S("EMPRESA"), S("J"), S("45.723.174/0001-10")};
    const Leiaute l = leiauteModalidade(e);
    EXPECT_TRUE(mostra(l, "pnlPagadorItau"));
    EXPECT_EQ(l.escritas.value(S("razao_social_pagador")).toString(), S("EMPRESA"));
    EXPECT_EQ(l.escritas.value(S("razao_social_sacador")).toString(), S("FAVORECIDO"));
    EXPECT_EQ(l.escritas.value(S("cnpj_cpf_sacador")).toString(), S("123.456.789-09"));
}

TEST(LeiauteModalidade, CitibankFilialEHsbcAoMostrar) {
    // Mode 073 shows the branch panel; 071 must hide it with an entry of its own, hence esconde.
    EXPECT_TRUE(mostra(leiauteModalidade(entrada(745, "073")), "pnlFilialCCCtb"));
    EXPECT_TRUE(esconde(leiauteModalidade(entrada(745, "071")), "pnlFilialCCCtb"));
    EntradaLeiaute e = entrada(399, "05");
    // leiauteAoMostrar takes the current visibility as input, so the HSBC page is marked as shown
    // before the call.
    e.visivel[S("TabHSBC")] = true;
    const Leiaute l = leiauteAoMostrar(e);
    EXPECT_TRUE(l.somenteLeitura.at(S("DBEdit7")));
    EXPECT_FALSE(l.somenteLeitura.at(S("DBEdit8")));
    EXPECT_TRUE(esconde(l, "Label17"));
    EXPECT_EQ(l.legenda.at(S("TabSheet1")), S("Crédito em Conta Poupança"));
}
