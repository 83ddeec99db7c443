/*
 * Checks the bank profiles, which hold the list of payment modes for a bank and layout, and what
 * choosing a mode does to the row. The tests fetch a profile with perfilBanco, put it with a row,
 * a state and an item index into an EntradaMudanca, and pass that to mudancaModo. The returned
 * Mudanca carries the columns to write, the sheet to activate and the flags for boxes and
 * warnings. itemDaLinha goes the other way, from a stored row back to the list index.
 */
#include "payment_instructions/core/perfis_banco.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

using Valores = std::vector<std::pair<const char *, QVariant>>;

// A value given as {} still creates the column, with a null in it, and a column listed twice keeps
// the later value.
Linha linhaCom(const Valores &v) {
    Linha l;
    for (const auto &[c, x] : v) l[S(c)] = x;
    return l;
}

// Chooses the item whose code is `modo` on a row with `valores`.
Mudanca escolhe(int banco, const char *leiaute, const char *modo, EstadoLinha estado, const Valores &valores = {},
                EntradaMudanca base = {}) {
    // The bank must have a profile, since p is read right after the check. Profile, state, row and
    // item are overwritten here, so base serves only for the other fields, such as the supplier's
    // PIX key. A mode missing from the list leaves item at -1, and a single blank stands for the
    // last item, which is how the HSBC entry without a code is reached.
    const PerfilBanco *p = perfilBanco(banco, S(leiaute));
    EXPECT_NE(p, nullptr) << banco;
    base.perfil = p;
    base.estado = estado;
    base.linha = linhaCom(valores);
    base.item = -1;
    for (size_t i = 0; i < p->itens.size(); ++i)
        if (p->itens[i].codigo == S(modo)) base.item = int(i);
    if (QLatin1String(modo) == QLatin1String(" ")) base.item = int(p->itens.size()) - 1;
    return mudancaModo(base);
}

// Separates three outcomes: column not written, column cleared with null, and column given a
// value. An expected null matches only a written null, so S("") asks for an empty text and not for
// a cleared column. Other values are compared as text, so the number 356 matches "356".
bool escreve(const Mudanca &m, const char *c, const QVariant &v) {
    if (!m.escritas.contains(S(c))) return false;
    const QVariant w = m.escritas.value(S(c));
    if (v.isNull()) return w.isNull();
    return !w.isNull() && w.toString() == v.toString();
}
bool naoEscreve(const Mudanca &m, const char *c) { return !m.escritas.contains(S(c)); }

const EstadoLinha Nova = EstadoLinha::Insercao, Existente = EstadoLinha::Edicao;

} // namespace

TEST(PerfisBanco, ListasFixasCodigosETextos) {
    struct Caso { int banco; const char *leiaute; int item; const char *texto, *codigo; size_t total; };
    // The item is a zero-based position and total is the list length, so 15 of 16 is the last
    // Banco do Brasil entry. Trailing tabs and blanks belong to the texts: descricao_modalidade
    // stores the text as listed, and trimming it in the list would change what is written.
    const Caso casos[] = {
        {1, "", 0, "Crédito em Conta Corrente", "01", 16},
        {1, "", 15, "Tributo - GARE-SP ITCMD", "24", 16},
        {356, "", 14, "Tributo - DPVAT SP", "27", 19},
        {399, "", 8, " ", "", 9},
        {409, "", 6, "Tributo - DARF Simples", "05", 9},
        {237, "", 7, "Rastreamento de Titulo (DDA)", "30", 8},
        {745, "", 2, "Cheque administrativo", "073", 5},
        {341, "", 2, "DOC \"C\"", "03", 23},
        {341, "", 22, "PIX QR-CODE", "47", 23},
        {33, "", 8, "Caixa \"Autenticação\"", "20", 18},
        {237, "CNAB 240", 0, "Cadastro de favorecidos \t", "99", 33},
        {237, "CNAB 240", 12, "Liquidação de Títulos do Próprio Banco", "30", 33},
        {237, "CNAB 240", 19, "TED - Mesma Titularidade \t", "43", 33},
        {237, "CNAB 240", 31, "Tributo - IPVA\t", "25", 33},
    };
    for (const Caso &c : casos) {
        const PerfilBanco *p = perfilBanco(c.banco, S(c.leiaute));
        ASSERT_NE(p, nullptr) << c.banco;
        EXPECT_EQ(p->itens.size(), c.total) << c.banco;
        EXPECT_EQ(p->itens[size_t(c.item)].texto, S(c.texto)) << c.banco;
        EXPECT_EQ(p->itens[size_t(c.item)].codigo, S(c.codigo)) << c.banco;
        EXPECT_FALSE(p->modosDoBanco);
    }
    // These banks have a profile flagged modosDoBanco, unlike the fixed lists above.
    // ListaDoBancoGuardaOTextoMostrado shows what choosing a mode writes for one of them.
    for (int b : {41, 422, 637, 756}) {
        ASSERT_NE(perfilBanco(b, {}), nullptr);
        EXPECT_TRUE(perfilBanco(b, {})->modosDoBanco);
    }
    // A bank without a profile gives a null pointer, so callers must test the result before using
    // it.
    EXPECT_EQ(perfilBanco(104, {}), nullptr);
    // For 237 the layout name picks between two profiles with different list controls; PAGFOR gets
    // DBComboBox1.
    EXPECT_EQ(perfilBanco(237, S("CNAB 240"))->controleModos, S("DBCBFormaLancamentoBradesco"));
    EXPECT_EQ(perfilBanco(237, S("PAGFOR"))->controleModos, S("DBComboBox1"));
}

TEST(PerfisBanco, EscolhaEscreveCodigoTextoEPadroes) {
    struct Caso {
        int banco;
        const char *leiaute, *modo;
        EstadoLinha estado;
        Valores linha;
        Valores escreve;              // null value: column cleared
        std::vector<const char *> naoEscreve;
    };
    // Rows come in pairs that differ in one thing. State: Banco do Brasil 18 writes purpose and
    // revenue code on a new row and leaves both alone on an existing one. Mode: Itaú 16 keeps
    // codigo_parametro_pag_inss and 17 clears it. Stored data: HSBC 31 clears the supplier bank
    // when it is 399 and leaves bank 1 as it is. Not every default waits for a new row: Real 27
    // writes purpose 22 on an existing one too.
    const Caso casos[] = {
        // Banco do Brasil
        {1, "", "01", Nova, {}, {{"modalidade_pagamento", S("01")}, {"codigo_banco_fornecedor", 1},
                                  {"finalidade_doc", S("20")}, {"tipo_pessoa_favorecido", S("F")}}, {}},
        {1, "", "18", Nova, {}, {{"finalidade_doc", S("98")}, {"codigo_receita_tributo", S("6106")}}, {}},
        {1, "", "18", Existente, {}, {{"modalidade_pagamento", S("18")}}, {"finalidade_doc", "codigo_receita_tributo"}},
        // Real
        {356, "", "16", Nova, {{"razao_social_favorecido", S("X")}},
         {{"tipo_contribuinte", S("2")}, {"finalidade_doc", S("22")}, {"razao_social_favorecido", {}},
          {"tipo_pessoa_favorecido", {}}}, {}},
        {356, "", "20", Existente, {{"razao_social_favorecido", S("X")}},
         {{"razao_social_favorecido", {}}, {"tipo_pessoa_favorecido", {}}}, {"finalidade_doc"}},
        {356, "", "27", Existente, {}, {{"numero_parcela_notificacao", S("5")}, {"finalidade_doc", S("22")}}, {}},
        {356, "", "01", Existente, {{"codigo_banco_fornecedor", 1}},
         {{"codigo_banco_fornecedor", 356}, {"tipo_contribuinte", {}}}, {"razao_social_favorecido"}},
        {356, "", "10", Existente, {{"codigo_banco_fornecedor", 1}},
         {{"codigo_banco_fornecedor", 356}, {"conta_corrente_fornecedor", S("")}}, {}},
        {356, "", "11", Nova, {}, {{"finalidade_doc", S("98")}}, {}},
        {356, "", "11", Nova, {{"pagamento_fgts", 1}}, {{"finalidade_doc", S("22")}}, {}},
        {356, "", "41", Nova, {}, {{"tipo_contribuinte", {}}, {"finalidade_doc", S("20")}}, {"razao_social_favorecido"}},
        // HSBC
        {399, "", "34", Existente, {}, {{"finalidade_doc", S("95")}, {"codigo_banco_fornecedor", 399}},
         {"codigo_parametro_pag_inss"}},
        {399, "", "01", Nova, {{"codigo_banco_fornecedor", 1}}, {{"tipo_conta", S("1")}, {"codigo_parametro_pag_inss", {}}},
         {"codigo_banco_fornecedor"}},
        {399, "", "03", Existente, {}, {{"codigo_parametro_pag_inss", {}}}, {"codigo_banco_fornecedor"}},
        {399, "", "31", Existente, {{"codigo_banco_fornecedor", 399}},
         {{"codigo_banco_fornecedor", {}}, {"tipo_conta", S("1")}, {"finalidade_doc", S("1")}}, {}},
        {399, "", "31", Existente, {{"codigo_banco_fornecedor", 1}}, {{"tipo_conta", S("1")}}, {"codigo_banco_fornecedor"}},
        {399, "", " ", Existente, {}, {}, {"modalidade_pagamento", "descricao_modalidade", "finalidade_doc"}},
        // Unibanco: identification "1" is CPF here
        {409, "", "05", Nova, {}, {{"tipo_contribuinte", S("1")}, {"finalidade_doc", S("6")},
                                    {"codigo_receita_tributo", S("6106")}, {"codigo_compensacao", S("5")}}, {}},
        {409, "", "05", Existente, {}, {{"tipo_contribuinte", S("1")}}, {"codigo_receita_tributo", "codigo_compensacao"}},
        {409, "", "03", Existente, {{"finalidade_doc", S("2")}},
         {{"finalidade_doc", S("")}, {"codigo_banco_fornecedor", 409}}, {}},
        {409, "", "30", Nova, {}, {{"codigo_compensacao", S("5")}}, {}},
        // old Bradesco
        {237, "", "07", Nova, {}, {{"campo_livre", S("C")}}, {}},
        {237, "", "07", Existente, {}, {{"modalidade_pagamento", S("07")}}, {"campo_livre"}},
        {237, "", "08", Nova, {}, {}, {"campo_livre"}},
        {237, "", "01", Existente, {{"instrucao", S("CHEQUE")}}, {{"instrucao", {}}}, {"tipo_documento"}},
        // Citibank
        {745, "", "073", Existente, {{"codigo_filial", S("003")}}, {{"finalidade_doc", {}}, {"codigo_compensacao", {}}},
         {"codigo_filial", "tipo_pessoa_favorecido"}},
        {745, "", "071", Nova, {{"codigo_filial", S("003")}}, {{"codigo_filial", {}}, {"tipo_pessoa_favorecido", S("F")}},
         {}},
        // Itaú
        {341, "", "16", Existente, {{"codigo_parametro_pag_inss", S("2100")}}, {}, {"codigo_parametro_pag_inss"}},
        {341, "", "17", Existente, {{"codigo_parametro_pag_inss", S("2100")}}, {{"codigo_parametro_pag_inss", {}}}, {}},
        {341, "", "02", Nova, {}, {{"conta_corrente_fornecedor", {}}, {"tipo_contribuinte", S("2")}}, {}},
        {341, "", "45", Existente, {{"chave_pix", S("A@B.COM")}, {"tipo_chave", S("02")}, {"pix_qrcode", S("QR")}},
         {{"pix_qrcode", {}}, {"codigo_banco_fornecedor", {}}, {"finalidade_doc", S("20")}}, {"chave_pix", "tipo_chave"}},
        {341, "", "47", Existente, {{"chave_pix", S("A@B.COM")}, {"tipo_chave", S("02")}, {"pix_qrcode", S("QR")}},
         {{"chave_pix", {}}, {"tipo_chave", {}}}, {"pix_qrcode"}},
        // Santander
        {33, "", "03", Nova, {}, {{"codigo_compensacao", S("700")}, {"finalidade_doc", S("20")},
                                   {"codigo_parametro_pag_inss", {}}}, {}},
        {33, "", "10", Existente, {{"codigo_agencia_fornecedor", S("1")}}, {{"codigo_agencia_fornecedor", {}}},
         {"finalidade_doc"}},
        // Bradesco CNAB 240
        {237, "CNAB 240", "99", Nova, {}, {{"modalidade_pagamento", S("99")},
                                            {"descricao_modalidade", S("Cadastro de favorecidos \t")},
                                            {"finalidade_doc", S("01")}, {"tipo_contribuinte", S("2")}}, {}},
        {237, "CNAB 240", "25", Existente, {}, {{"descricao_modalidade", S("Tributo - IPVA\t")}}, {"finalidade_doc"}},
        {237, "CNAB 240", "45", Existente, {{"chave_pix", S("K")}}, {{"pix_qrcode", {}}}, {"chave_pix"}},
    };
    for (const Caso &c : casos) {
        const Mudanca m = escolhe(c.banco, c.leiaute, c.modo, c.estado, c.linha);
        // The tables run in one test, so the bank, layout, mode and state have to be in the
        // message to find the failing row.
        const std::string id = std::to_string(c.banco) + c.leiaute + "/" + c.modo +
                               (c.estado == Nova ? " nova" : " existente");
        for (const auto &[col, v] : c.escreve) EXPECT_TRUE(escreve(m, col, v)) << id << " " << col;
        for (const char *col : c.naoEscreve) EXPECT_TRUE(naoEscreve(m, col)) << id << " " << col;
    }
}

TEST(PerfisBanco, LinhaSoVistaNaoMuda) {
    // A viewed row must stay as stored whatever is chosen. Where a list has no code 31, escolhe
    // passes item -1, which must write nothing either. Bank 756 is added for the modosDoBanco
    // profiles.
    for (int banco : {1, 33, 341, 356, 399, 409, 745, 237})
        EXPECT_TRUE(escolhe(banco, "", "31", EstadoLinha::Consulta).escritas.isEmpty()) << banco;
    EXPECT_TRUE(escolhe(756, "", "01", EstadoLinha::Consulta).escritas.isEmpty());
}

TEST(PerfisBanco, PixDoFornecedorECaixasDoSantander) {
    EntradaMudanca base;
    // The rows below have no PIX key, so the supplier's key and key type are copied in, on a new
    // Itaú row and on an existing Bradesco one alike. The sheet to activate differs: tbPIX for
    // one, TabPix for the other.
    base.chavePixFornecedor = S("11222333000181");
    base.tipoChaveFornecedor = S("03");
    Mudanca m = escolhe(341, "", "45", Nova, {}, base);
    EXPECT_TRUE(escreve(m, "chave_pix", S("11222333000181")));
    EXPECT_TRUE(escreve(m, "tipo_chave", S("03")));
    EXPECT_EQ(m.folhaAtiva, S("tbPIX"));
    m = escolhe(237, "CNAB 240", "45", Existente, {}, base);
    EXPECT_TRUE(escreve(m, "chave_pix", S("11222333000181")));
    EXPECT_EQ(m.folhaAtiva, S("TabPix"));

    // "01" ends with bank 33 and "000"; the box only when the bank was another
    m = escolhe(33, "", "01", Existente, {{"codigo_banco_fornecedor", 341}});
    EXPECT_TRUE(m.caixaContaSantander);
    EXPECT_TRUE(escreve(m, "codigo_banco_fornecedor", 33));
    EXPECT_TRUE(escreve(m, "codigo_compensacao", S("000")));
    // With the bank already at 33 there is nothing to change, so neither the box nor a write of
    // the bank appears.
    m = escolhe(33, "", "01", Existente, {{"codigo_banco_fornecedor", 33}});
    EXPECT_FALSE(m.caixaContaSantander);
    EXPECT_TRUE(naoEscreve(m, "codigo_banco_fornecedor"));
    // A new row with no bank at all counts as having another bank, so the box comes up.
    m = escolhe(33, "", "01", Nova, {});
    EXPECT_TRUE(m.caixaContaSantander);

    // the proposal overwrites the bank on every item but the first
    base = {};
    // On mode 05 the proposed bank 341 replaces the stored 1 and its name goes to banco_credito.
    // Mode 01, the exception, keeps its bank 33 and writes no name, even with a proposal present.
    base.bancoProposto = QVariant(341);
    base.nomeBancoProposto = S("ITAU");
    m = escolhe(33, "", "05", Existente, {{"codigo_banco_fornecedor", 1}}, base);
    EXPECT_TRUE(escreve(m, "codigo_banco_fornecedor", 341));
    EXPECT_TRUE(escreve(m, "banco_credito", S("ITAU")));
    m = escolhe(33, "", "01", Existente, {{"codigo_banco_fornecedor", 33}}, base);
    EXPECT_TRUE(naoEscreve(m, "banco_credito"));

    // the observation warns on the modes that do not carry it, never blocks
    base = {};
    // The title's observation has no place in these modes, so the user is warned, but the mode
    // code is written all the same. The second loop lists modes that give no warning with the same
    // text.
    base.observacaoTitulo = S("PAGAR ATE O MEIO-DIA");
    for (const char *modo : {"11", "16", "27", "30", "31", "35"}) {
        m = escolhe(33, "", modo, Existente, {}, base);
        EXPECT_TRUE(m.avisoObservacao) << modo;
        EXPECT_TRUE(escreve(m, "modalidade_pagamento", S(modo))) << modo;
    }
    for (const char *modo : {"01", "03", "05", "10", "20"})
        EXPECT_FALSE(escolhe(33, "", modo, Existente, {}, base).avisoObservacao) << modo;
    // Mode 11 warns above; without an observation on the title there is nothing to lose and no
    // warning.
    EXPECT_FALSE(escolhe(33, "", "11", Existente, {}, {}).avisoObservacao);
}

TEST(PerfisBanco, ItemDaLinhaPeloTextoGuardado) {
    const PerfilBanco &p = *perfilBanco(237, S("CNAB 240"));
    // The stored text and code together lead to item 12. A row with just a code is found by the
    // code, so 25 gives 31, the position of the IPVA entry in the list test. A code that is not in
    // the list gives -1, which callers must not use as an index.
    EXPECT_EQ(itemDaLinha(p, linhaCom({{"modalidade_pagamento", S("30")},
                                        {"descricao_modalidade", S("Liquidação de Títulos do Próprio Banco")}})), 12);
    EXPECT_EQ(itemDaLinha(p, linhaCom({{"modalidade_pagamento", S("25")}})), 31);
    EXPECT_EQ(itemDaLinha(p, linhaCom({{"modalidade_pagamento", S("ZZ")}})), -1);
}

TEST(PerfisBanco, ListaDoBancoGuardaOTextoMostrado) {
    EntradaMudanca e;
    // No item index is set here: for a modosDoBanco profile the text shown in the list is what
    // arrives. It is stored as the description, and the mode code is not among the writes.
    e.perfil = perfilBanco(422, {});
    e.estado = Existente;
    e.textoEscolhido = S("TED");
    const Mudanca m = mudancaModo(e);
    EXPECT_TRUE(escreve(m, "descricao_modalidade", S("TED")));
    EXPECT_TRUE(naoEscreve(m, "modalidade_pagamento"));
}
