/*
 * Checks how the slip page behaves for different paying banks. membroBoleto picks the bank's
 * member, by layout too where a bank has two, and saidaCodigoBoleto uses it to decide, when the
 * user leaves the code, whether to refuse, send the focus to the bank field, slice the line or
 * hand back a bar code. Around it stand the rules for Enter, for rereading a bank's default slip
 * type and for Banrisul's clearing choice. The last tests run against the demo database, for
 * default types, tax codes and slip layouts.
 */
#include "payment_instructions/core/familias_boleto.h"
#include "payment_instructions/core/fatia_codigo.h"

#include "platform/db/database.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// A slip of bank 341 for 123,45, as its bar code and typed line.
const char *const kBoleto = "34198166600000123451091234567800012345678001";
const char *const kLinha = "34191091233456780001523456780016816660000012345";

const char *const kInforme = "Informe o banco do fornecedor/pagamento para continuar!";
const char *const kDvBarra = "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!";
const char *const kDacs = "Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!";

// Turns the last digit, index 43, one step on, so the code keeps its 44 digits and fails just on
// the general check digit. The text must have at least 44 characters with a digit in that place.
QString errado(const char *s) {
    QString r = S(s);
    r[43] = QChar(u'0' + (r.at(43).digitValue() + 1) % 10);
    return r;
}

} // namespace

TEST(FamiliasBoleto, CadaBancoTemSuaFolhaDeBoleto) {
    for (int banco : {1, 33, 41, 237, 341, 356, 399, 409, 422, 637, 745, 756})
        ASSERT_NE(membroBoleto(banco, {}), nullptr) << banco;
    EXPECT_STREQ(membroBoleto(237, {})->codigo, "ed_Codigo_Barra");
    EXPECT_STREQ(membroBoleto(237, S("CNAB 240"))->codigo, "edtCodBarBradesco");
    EXPECT_EQ(membroBoleto(104, {}), nullptr);
    // Twelve banks make thirteen members because 237 has two, one of them for the "CNAB 240"
    // layout. A new member must be counted here.
    EXPECT_EQ(membrosBoleto().size(), 13u);
}

TEST(FamiliasBoleto, SaidaDoCodigoPorBancoEModo) {
    struct Caso {
        int banco;
        const char *leiaute, *modo;
        bool linha;
        QString texto;
        const char *textoBanco;
        const char *mensagem;
        bool focoBanco, fatia;
    };
    // A wrong code with an empty message means that the mode is not checked there. Modes are
    // compared as text: for bank 745, "081" is checked and "81" is not. The field fatia is true
    // just for a typed line that was not refused; a bar code never asks for slicing in these
    // cases.
    const Caso casos[] = {
        // checked only in the tab's own modes
        {399, "", "31", false, errado(kBoleto), "", kDvBarra, false, false},
        {399, "", "30", false, errado(kBoleto), "", "", false, false},
        {237, "", "31", false, errado(kBoleto), "", kDvBarra, false, false},
        {237, "", "30", false, errado(kBoleto), "", "", false, false},
        {1, "", "30", false, errado(kBoleto), "", kDvBarra, false, false},
        {356, "", "31", false, errado(kBoleto), "", kDvBarra, false, false},
        {409, "", "11", false, errado(kBoleto), "", "", false, false},
        {745, "", "081", false, errado(kBoleto), "", kDvBarra, false, false},
        {745, "", "81", false, errado(kBoleto), "", "", false, false},
        {341, "", "28", false, errado(kBoleto), "", kDvBarra, false, false},
        {237, "CNAB 240", "19", false, errado(kBoleto), "", kDvBarra, false, false},
        {422, "", "CAB", false, errado(kBoleto), "1", kDvBarra, false, false},
        {422, "", "TED", false, errado(kBoleto), "1", "", false, false},
        // a typed line is checked and sliced on leaving; in any mode it is sliced
        {1, "", "31", true, S(kLinha), "", "", false, true},
        {1, "", "31", true, S(kLinha).replace(9, 1, S("0")), "", kDacs, false, false},
        {1, "", "01", true, S("123"), "", "", false, true},
        {1, "", "31", true, S(kLinha) + S("9"), "", "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!",
         false, false},
        {1, "", "31", false, S(kBoleto) + S("1"), "", "Atenção! Quantidade de dígitos do Código de Barra Incorreta!",
         false, false},
        // an empty entry runs nothing
        {1, "", "31", false, S(""), "", "", false, false},
        // the newer tabs ask for the bank first, whatever the mode
        {756, "", "01", false, S(kBoleto), " ", kInforme, true, false},
        {637, "", "31", false, S(kBoleto), "", kInforme, true, false},
        {41, "", "31", false, S(kBoleto), "41", "", false, false},
        {756, "", "31", false, S(""), "", "", false, false},
    };
    for (const Caso &c : casos) {
        const std::string id = std::to_string(c.banco) + c.leiaute + "/" + c.modo + "/" + c.texto.toStdString();
        // The member is dereferenced without a null check, so a new case must use a bank that has
        // one. An empty layout picks the same member as none.
        const auto s = saidaCodigoBoleto(*membroBoleto(c.banco, S(c.leiaute)), S(c.modo), c.linha, c.texto,
                                         S(c.textoBanco));
        EXPECT_EQ(s.recusa ? s.recusa->mensagem : QString(), S(c.mensagem)) << id;
        EXPECT_EQ(s.focoBanco, c.focoBanco) << id;
        EXPECT_EQ(s.fatia, c.fatia) << id;
    }
    const auto r = saidaCodigoBoleto(*membroBoleto(41, {}), S("30"), false, S(kBoleto), {});
    // Stops the test before the refusal is read, as an empty optional must not be dereferenced.
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->titulo, S(".:: Advertência ::."));
    EXPECT_EQ(r.recusa->aviso, Aviso::Advertencia);
}

TEST(FamiliasBoleto, SantanderGuardaOCodigoDeBarras) {
    const MembroBoleto &m = *membroBoleto(33, {});
    auto s = saidaCodigoBoleto(m, S("31"), true, S(kLinha), {});
    ASSERT_TRUE(s.codigoBarraBoleto);
    // A typed line is turned into its bar code before it is handed back, so what is kept has the
    // same form whichever way the code was entered.
    EXPECT_EQ(*s.codigoBarraBoleto, S(kBoleto));
    s = saidaCodigoBoleto(m, S("11"), false, S(kBoleto), {});
    EXPECT_EQ(s.codigoBarraBoleto.value_or(QString()), S(kBoleto));
    // No bar code comes back in mode "01", even though the code is good, nor from a wrong code in
    // a mode that checks it.
    EXPECT_FALSE(saidaCodigoBoleto(m, S("01"), false, S(kBoleto), {}).codigoBarraBoleto);
    EXPECT_FALSE(saidaCodigoBoleto(m, S("31"), false, errado(kBoleto), {}).codigoBarraBoleto);
}

TEST(FamiliasBoleto, EnterEPadraoDoTipo) {
    EXPECT_TRUE(fatiaNoEnter(S(kBoleto)));
    EXPECT_FALSE(fatiaNoEnter(S("!")));
    EXPECT_FALSE(fatiaNoEnter(S("  ")));
    struct Caso { const char *texto; QVariant banco, novo, tipo; bool rele; };
    // The type is read again when the bank differs from the one last seen or when there is no type
    // yet. The last case holds the same bank as text and as a floating number, which must count as
    // equal, or the user's chosen type would be replaced for no reason.
    const Caso casos[] = {
        {"341", 341, 237, 5, true},          // another bank
        {"341", 341, 341, 5, false},         // the bank last seen keeps its type
        {"341", 341, QVariant(), 5, true},
        {"341", 341, 341, QVariant(), true}, // no type yet
        {"", QVariant(), 341, 5, false},
        {"", QVariant(), 341, QVariant(), true},
        {"341", S("341"), 341.0, 5, false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(releTipoPadrao(S(c.texto), c.banco, c.novo, c.tipo), c.rele)
            << c.texto << " " << c.novo.toString().toStdString() << " " << c.tipo.toString().toStdString();
}

TEST(FamiliasBoleto, CliqueDaCamaraDoBanrisul) {
    struct Caso {
        bool habilitada;
        int item;
        const char *modo;
        bool editando;
        std::optional<bool> pix;
        bool limpa;
        bool recusa;
    };
    // Item 2 is the PIX choice and goes through just with mode "45" here; with "01" it is refused,
    // yet pix still comes back true and the key is cleared. While the row is not being edited the
    // key is left alone. With the choice disabled pix has no value, which differs from false: the
    // choice says nothing about PIX.
    const Caso casos[] = {
        {true, 2, "45", true, true, false, false},
        {true, 0, "45", true, false, false, false},
        {true, 2, "01", true, true, true, true},
        {true, 1, "10", true, false, true, false},
        {true, 1, "10", false, false, false, false},
        // Safra's click reads a Banrisul choice that is off
        {false, -1, "TED", true, std::nullopt, true, false},
    };
    for (const Caso &c : casos) {
        const auto r = cliqueCamaraBanrisul(c.habilitada, c.item, S(c.modo), c.editando);
        EXPECT_EQ(r.pix, c.pix) << c.modo << c.item;
        EXPECT_EQ(r.limpaChave, c.limpa) << c.modo << c.item;
        EXPECT_EQ(bool(r.recusa), c.recusa) << c.modo << c.item;
    }
    const auto r = cliqueCamaraBanrisul(true, 2, S("03"), true);
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->mensagem,
              S("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""));
    EXPECT_EQ(r.recusa->titulo, S(".:: Opção Não Disponível ::."));
    EXPECT_EQ(r.recusa->aviso, Aviso::Informacao);
}

TEST(FamiliasBoleto, TipoPadraoEParametroInssDoHsbc) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    // bank 237 with no default type of its own
    tdb.admin("UPDATE valto_fin.tipo_codbar SET codigo_barra_padrao = 0 WHERE codigo_banco = 237;"
              "INSERT INTO valto_fin.tipo_codbar VALUES (81, 'Boleto 341', 341, 0), (82, 'Boleto 341 padrão', 341, 1),"
              " (83, 'Boleto 237', 237, 0);");
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    // Type 82 must win over 81, which has the lower key but is not the default. The demo already
    // has a default for 341, type 1341, so this also fixes which of two defaults is answered.
    EXPECT_EQ(TipoCodBarPadrao(database, 341), 82);
    EXPECT_EQ(TipoCodBarPadrao(database, S("341")), 82);
    // Bank 237 still has type 83, but no default. The answer is then 0 rather than just some type
    // of that bank, and a null bank gives 0 as well.
    EXPECT_EQ(TipoCodBarPadrao(database, 237), 0);
    EXPECT_EQ(TipoCodBarPadrao(database, QVariant()), 0);

    Linha l{{S("codigo_parametro_pag_inss"), 2100}, {S("id_parametro_pagamento_inss"), 3}};
    aplicaCodigoInssHsbc(database, l);
    EXPECT_EQ(l.value(S("id_parametro_pagamento_inss")).toInt(), 115);
    EXPECT_EQ(l.value(S("descricao_parametro_pag_inss")).toString(), S("Empresas em Geral CNPJ"));
    // an unknown code: empty description, the id as it was, no error
    l[S("codigo_parametro_pag_inss")] = 9999;
    aplicaCodigoInssHsbc(database, l);
    // The id of the last good code stays beside the unknown one. aplicaCodigoPagamento behaves
    // otherwise: it clears the id and returns a refusal, so the two are not interchangeable.
    EXPECT_EQ(l.value(S("id_parametro_pagamento_inss")).toInt(), 115);
    EXPECT_EQ(l.value(S("descricao_parametro_pag_inss")).toString(), S(""));
}

// The demo's banks each have a slip type of their own: the bank's default, the
// one its type search lists, laid out as the standard slip.
TEST(FamiliasBoleto, BancosDoDemoTemTipoProprio) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    // The demo numbers these types 1000 plus the bank code, so Sicoob, bank 756, has type 1756.
    for (int banco : {1, 33, 41, 237, 341, 422, 637, 756}) EXPECT_EQ(TipoCodBarPadrao(database, banco), 1000 + banco) << banco;
    // The bank goes in as text, and "%" matches any name, so the bank alone narrows the search
    // down to one row. The columns are then read by position: the name first, the type's key
    // second.
    const db::Result r =
        database.exec(sqlPesquisaTipoCodBar(), db::Params{{S("codigo_banco"), S("756")}, {S("WordSearch"), S("%")}});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toString(), S("Boleto Banco Cooperativo Sicoob S.A."));
    EXPECT_EQ(r.value(0, 1).toLongLong(), 1756);
    for (int tipo : {0, 1}) {
        const auto padrao = leCamposLeiaute(database, 1, tipo), proprio = leCamposLeiaute(database, 1756, tipo);
        // Equal sizes are asserted first because the loop below indexes both lists with the same
        // i. The check for a non-empty list keeps two missing layouts from passing as equal.
        ASSERT_EQ(proprio.size(), padrao.size()) << tipo;
        EXPECT_FALSE(proprio.empty());
        for (size_t i = 0; i < padrao.size(); ++i) {
            EXPECT_EQ(proprio[i].nomeCampo, padrao[i].nomeCampo) << tipo << " " << i;
            EXPECT_EQ(proprio[i].posicao, padrao[i].posicao) << tipo << " " << i;
            EXPECT_EQ(proprio[i].tamanho, padrao[i].tamanho) << tipo << " " << i;
        }
    }
}
