/*
 * Checks the layout rules of Sicoob, Sofisa, Banrisul and Safra as plain input and output, with no
 * window or database. Each check describes a row, its state and its payment mode, passes them to
 * leiauteModalidade and reads the Leiaute that comes back. The first test runs a table of cases
 * over the sheet shown and the columns written or left alone; the second looks at captions, length
 * limits, enabled controls and chosen items. No state is kept between passes: whatever a rule
 * needs to know about the past, such as the previous mode, is handed in.
 */
#include "payment_instructions/core/leiaute_modalidade.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

using Valores = std::vector<std::pair<const char *, QVariant>>;

// Column names are the lower-case ones the rules look up. The mode goes in first and the extra
// values after it, so a case that named modalidade_pagamento among its values would replace the
// mode.
Leiaute passa(int banco, const char *modo, EstadoLinha estado, const Valores &valores = {},
              const char *anterior = "", bool dadosBancarios = false) {
    EntradaLeiaute e;
    e.banco = banco;
    e.estado = estado;
    e.linha[S("modalidade_pagamento")] = S(modo);
    for (const auto &[c, v] : valores) e.linha[S(c)] = v;
    e.modoAnterior = S(anterior);
    e.tipoChaveDadosBancarios = dadosBancarios;
    // The supplier's PIX key and its type are the same in every pass. The case of Banrisul's mode
    // 45 expects these two values in chave_pix and tipo_chave, so they must change together with
    // it.
    e.chavePixFornecedor = S("11222333000181");
    e.tipoChaveFornecedor = S("03");
    return leiauteModalidade(e);
}

// Being written as null and not being written are different results: the first clears the column,
// the second leaves the row's value. A null v therefore asks for a column that is present and
// null. Other values are compared as text, so 1 and "1" count as equal.
bool escreve(const Leiaute &l, const char *c, const QVariant &v) {
    if (!l.escritas.contains(S(c))) return false;
    const QVariant w = l.escritas.value(S(c));
    return v.isNull() ? w.isNull() : (!w.isNull() && w.toString() == v.toString());
}
bool naoEscreve(const Leiaute &l, const char *c) { return !l.escritas.contains(S(c)); }
// False covers both a control marked hidden and one the layout does not mention. Where the
// difference matters, a check reads visivel with at, which needs the entry to exist.
bool mostra(const Leiaute &l, const char *c) { return l.visivel.count(S(c)) && l.visivel.at(S(c)); }

const EstadoLinha Nova = EstadoLinha::Insercao, Existente = EstadoLinha::Edicao, Vista = EstadoLinha::Consulta;

} // namespace

TEST(LeiauteBancos, PreparaELimpaPorModo) {
    struct Caso {
        int banco;
        const char *modo;
        EstadoLinha estado;
        // What the row holds before the pass. A column not listed here is absent from the input.
        Valores linha;
        // The mode the last reset ran for. Going to Sicoob's 01 from "31" clears id_tipo_codbar,
        // while from "03" the column is not touched.
        const char *anterior;
        const char *folha;
        // Columns that must be written; {} as the value means written as null. A write that is in
        // neither list does not fail the case.
        Valores escreve;
        std::vector<const char *> naoEscreve;
    };
    // The state decides much of the outcome. Sofisa's 45 empties chave_pix on a new row, leaves it
    // on an existing one, and on a viewed row does not write finalidade_doc either. Values already
    // there count too: Banrisul's 10 gives a new row "018" but does not write over an existing
    // row's "700".
    const Caso casos[] = {
        // Sicoob: the reset only on insert
        {756, "41", Nova, {}, "", "TbSCreditoCCSicoob",
         {{"codigo_compensacao", S("018")}, {"comp_tipo_servico", S("01")}, {"finalidade_ted", S("5")},
          {"finalidade_doc", S("20")}, {"indicativo_forma_pagamento", S("01")}, {"tipo_pessoa_favorecido", S("F")}},
         {}},
        {756, "03", Nova, {}, "", "TbSCreditoCCSicoob", {{"codigo_compensacao", S("700")}}, {}},
        {756, "43", Existente, {}, "", "TbSCreditoCCSicoob", {{"codigo_compensacao", S("018")}},
         {"finalidade_ted", "comp_tipo_servico", "tipo_pessoa_favorecido"}},
        {756, "01", Existente, {{"codigo_compensacao", S("700")}}, "", "TbSCreditoCCSicoob",
         {{"codigo_compensacao", {}}}, {"finalidade_doc"}},
        {756, "01", Nova, {{"id_tipo_codbar", 1}}, "31", "TbSCreditoCCSicoob", {{"id_tipo_codbar", {}}}, {}},
        {756, "01", Nova, {{"id_tipo_codbar", 1}}, "03", "TbSCreditoCCSicoob", {}, {"id_tipo_codbar"}},
        {756, "31", Nova, {}, "", "TbSDupBancariaSicoob", {{"finalidade_doc", S("3")}, {"codigo_compensacao", {}}},
         {"valor_documento"}},
        {756, "17", Nova, {{"numero_referencia_tributo", S("9")}}, "", "TbSTributoSicoob",
         {{"numero_referencia_tributo", {}}, {"finalidade_doc", S("3")}}, {}},
        {756, "16", Nova, {{"numero_referencia_tributo", S("9")}}, "", "TbSTributoSicoob", {},
         {"numero_referencia_tributo"}},
        // Sofisa
        {637, "44", Nova, {}, "", "tabSofisaContaCorrente", {{"codigo_compensacao", S("018")}}, {}},
        {637, "44", Existente, {}, "", "tabSofisaContaCorrente", {{"codigo_compensacao", S("018")}}, {}},
        {637, "04", Nova, {{"finalidade_doc", S("98")}}, "", "tabSofisaContaCorrente", {},
         {"finalidade_doc", "finalidade_ted", "comp_tipo_servico"}},
        {637, "45", Nova, {{"chave_pix", S("K")}, {"pix_qrcode", S("Q")}}, "", "tabSofisaPIX",
         {{"chave_pix", {}}, {"pix_qrcode", {}}, {"finalidade_doc", S("01")}}, {}},
        {637, "45", Existente, {{"chave_pix", S("K")}}, "", "tabSofisaPIX", {{"finalidade_doc", S("01")}},
         {"chave_pix", "pix_qrcode"}},
        {637, "45", Vista, {{"finalidade_doc", S("07")}}, "", "tabSofisaPIX", {}, {"finalidade_doc"}},
        {637, "22", Nova, {}, "", "tabSofisaTributo", {{"finalidade_doc", S("3")}}, {}},
        // Banrisul
        {41, "45", Nova, {{"codigo_banco_fornecedor", 341}}, "", "tabBanrisulContaCorrente",
         {{"codigo_compensacao", S("009")}, {"chave_pix", S("11222333000181")}, {"tipo_chave", S("03")},
          {"codigo_banco_fornecedor", {}}}, {}},
        {41, "10", Nova, {}, "", "tabBanrisulContaCorrente", {{"codigo_compensacao", S("018")}}, {}},
        {41, "10", Existente, {{"codigo_compensacao", S("700")}}, "", "tabBanrisulContaCorrente", {},
         {"codigo_compensacao"}},
        {41, "03", Existente, {}, "", "tabBanrisulContaCorrente", {{"codigo_compensacao", S("700")}}, {}},
        {41, "20", Nova, {}, "", "tabBanrisulTT", {{"finalidade_doc", S("3")}}, {}},
        {41, "01", Nova, {{"finalidade_doc", S("98")}}, "", "tabBanrisulContaCorrente", {{"finalidade_ted", S("5")}},
         {"finalidade_doc"}},
        // Safra: mnemonics, never numbers
        {422, "TED", Existente, {}, "", "tabSafraContaCorrente",
         {{"codigo_compensacao", S("02")}, {"tipo_documento", S("OUT")}, {"indicativo_forma_pagamento", S("01")}}, {}},
        {422, "CC", Nova, {{"codigo_barra_boleto", S("1")}}, "", "tabSafraContaCorrente",
         {{"codigo_compensacao", S("03")}, {"codigo_barra_boleto", {}}, {"finalidade_doc", {}}}, {}},
        {422, "CAB", Nova, {{"id_tipo_codbar", 1}}, "", "tabSafraTitulo",
         {{"id_tipo_codbar", {}}, {"tipo_documento", S("OUT")}}, {"valor_documento"}},
        {422, "COB", Existente, {{"tipo_documento", S("NF")}}, "", "tabSafraTitulo", {}, {"tipo_documento"}},
    };
    for (const Caso &c : casos) {
        // dadosBancarios stays false for the whole table, which is why Banrisul's 45 clears the
        // supplier's bank here; the other test covers the opposite choice.
        const Leiaute l = passa(c.banco, c.modo, c.estado, c.linha, c.anterior);
        const std::string id = std::to_string(c.banco) + "/" + c.modo;
        // Only the expected sheet is checked; another sheet left visible beside it would not fail
        // the case.
        EXPECT_TRUE(mostra(l, c.folha)) << id;
        for (const auto &[col, v] : c.escreve) EXPECT_TRUE(escreve(l, col, v)) << id << " " << col;
        for (const char *col : c.naoEscreve) EXPECT_TRUE(naoEscreve(l, col)) << id << " " << col;
    }
}

TEST(LeiauteBancos, ControlesPorModo) {
    Leiaute l = passa(756, "17", Existente);
    EXPECT_EQ(l.legenda.at(S("LblExercicioSicoob")), S("Exercício (MMAAAA)"));
    // The limit goes with the caption: MMAAAA is six characters, as in 122026. Mode 16 takes eight
    // in the same field, so the limit has to be set again when the mode changes.
    EXPECT_EQ(l.tamanhoMaximo.at(S("DBEditExercicioSicoob")), 6);
    EXPECT_FALSE(mostra(l, "pnlNumReferenciaSicoob"));
    l = passa(756, "16", Existente);
    EXPECT_EQ(l.tamanhoMaximo.at(S("DBEditExercicioSicoob")), 8);
    EXPECT_TRUE(mostra(l, "pnlNumReferenciaSicoob"));
    EXPECT_TRUE(mostra(l, "pnlCodigoPagamentoSicoob"));
    // Read with at and not with mostra: the payee's document must be hidden explicitly, not just
    // left out of the layout.
    EXPECT_FALSE(l.visivel.at(S("PnlFavorecidoCPF_CNPJSicoob")));

    l = passa(756, "43", Existente);
    EXPECT_FALSE(l.habilitado.at(S("cxDBRadioGroup28")));
    l = passa(637, "47", Existente);
    // Mode 47 takes the QR code in place of the key, so one field opens and the other closes in
    // the same pass.
    EXPECT_TRUE(l.habilitado.at(S("edt_sofisa_pix_qrcode")));
    EXPECT_FALSE(l.habilitado.at(S("edt_Sofisa_chave_pix")));
    l = passa(41, "01", Existente);
    EXPECT_TRUE(l.habilitado.at(S("rgpBanrisulCamaraCompensacao")));
    l = passa(41, "05", Existente);
    EXPECT_FALSE(l.habilitado.at(S("rgpBanrisulCamaraCompensacao")));
    // Besides being disabled, the choice is put on its first item, so it does not stay on one left
    // by another mode.
    EXPECT_EQ(l.itemEscolhido.at(S("rgpBanrisulCamaraCompensacao")), 0);
    // "Dados Bancários" keeps the account on a PIX transfer
    l = passa(41, "45", Nova, {{"codigo_banco_fornecedor", 341}}, "", true);
    EXPECT_TRUE(naoEscreve(l, "codigo_banco_fornecedor"));
    EXPECT_EQ(l.itemEscolhido.at(S("rgpBanrisulCamaraCompensacao")), 2);
    l = passa(422, "CHQ", Existente);
    // One sheet serves both the cheque and the DOC, so each mode has to supply its caption;
    // otherwise the previous mode's would stay.
    EXPECT_EQ(l.legenda.at(S("tabSafraContaCorrente")), S("Cheque Administrativo"));
    EXPECT_FALSE(mostra(l, "pnlSafraCamaraCompensacao"));
    l = passa(422, "DOC", Existente);
    EXPECT_EQ(l.legenda.at(S("tabSafraContaCorrente")), S("DOC / TED / Crédito em Conta"));
    EXPECT_EQ(l.itemEscolhido.at(S("rgpSafraCamaraCompensacao")), 0);
    // the reset remembers the mode it ran for; a viewed row has none
    EXPECT_EQ(passa(756, "31", Nova).modoAnterior.value_or(QString()), S("31"));
    EXPECT_FALSE(passa(756, "31", Existente).modoAnterior.has_value());
    // Sofisa's 45 returns no mode to remember even on a new row, unlike Sicoob's 31 above.
    EXPECT_FALSE(passa(637, "45", Nova).modoAnterior.has_value());
    // The entry choice comes back for an existing row too, so it does not depend on the reset of a
    // new one.
    EXPECT_EQ(passa(756, "11", Existente).alternaEntrada, S("B"));
}
