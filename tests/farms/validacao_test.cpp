/*
 * Checks what makes a farm record refusable before saving. The pure rules run from a table: each
 * case starts from one valid farm, changes it and compares the whole refusal, including severity
 * and the field to focus. A second group uses a test database for what needs stored data: the
 * configuration that switches checks on or off, and whether a rancher already holds the same
 * registration. An empty result means the farm may be saved.
 */
#include "farms/core/validacao_propriedade.h"
#include "platform/db/database.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace valto;
using namespace valto::propriedades;

namespace {

// A farm that passes every check: an MS registration with right digits.
DadosPropriedade valida() {
    DadosPropriedade d;
    d.novo = true;
    d.idEntidade = 101;
    d.nome = QStringLiteral("FAZENDA NOVA");
    // The final 7 is a check digit: 28346202 weighted by 9 down to 2 sums to 169, 169 mod 11 is 4,
    // and 11 - 4 = 7. Changing the state or the digit therefore makes it invalid.
    d.inscricao = QStringLiteral("28.346.202-7");
    d.uf = QStringLiteral("MS");
    d.endereco = QStringLiteral("RODOVIA BR-262");
    d.bairro = QStringLiteral("ZONA RURAL");
    // The rate is optional as well as numeric: no value and zero lead to different messages, so a
    // valid farm needs one above 0.
    d.aliquotaFunrural = Decimal::parse(QStringLiteral("1.5"));
    return d;
}

const QString kEndereco = QStringLiteral("É necessário informar o Endereço com no máximo 60 caracteres !");
const QString kInscricao = QStringLiteral("Inscrição Estadual Inválida!");
const QString kTamanho = QStringLiteral("É necessário informar a Inscição Estadual com no máximo 14 números !");
const QString kCnpj = QStringLiteral("CNPJ inválido! ");
const QString kBairro = QStringLiteral(
    "É necessário informar o bairro da propriedade Rural! Caso não tenha, preencha como \"Sem Bairro\"!");
const QString kSemAliquota = QStringLiteral(
    "É necessário informar o campo Alíquota DESCONTO da propriedade rural na aba \"Dados Gerais\"!");
const QString kAliquotaZero = QStringLiteral(
    "O campo Alíquota DESCONTO da propriedade rural deve ser maior que 0. Aba \"Dados Gerais\"!");

} // namespace

TEST(ValidacaoPropriedade, TabelaDeCasos) {
    // The first value is the company's country code and the second switches the CNPJ/CPF check.
    // Registration rules apply for 55 and are skipped for 1; semCnpj keeps the country and turns
    // off only the second check.
    const ConfiguracaoValidacao brasil{55, true};
    const ConfiguracaoValidacao exterior{1, false};
    const ConfiguracaoValidacao semCnpj{55, false};
    struct Caso {
        const char *nome;
        // Applied to a fresh valid farm, so a case states only what differs and a refusal can be
        // traced to that change.
        std::function<void(DadosPropriedade &)> muda;
        ConfiguracaoValidacao config;
        // The address length is checked only while the editor is visible: 61 characters are
        // refused with it open and accepted with it closed.
        bool editorVisivel;
        std::optional<Recusa> esperado;
    };
    const auto erro = [](const QString &m, Foco f = Foco::Nenhum) {
        return std::optional<Recusa>(Recusa{m, {}, Aviso::Erro, f});
    };
    // Left empty on purpose: no refusal.
    const std::optional<Recusa> ok;
    const std::optional<Recusa> ieInvalida = Recusa{kInscricao, QStringLiteral("Atenção"), Aviso::Erro, Foco::Inscricao};
    // The only refusal in the table with Informacao instead of Erro; it moves the focus nowhere.
    const std::optional<Recusa> cnpjInvalido = Recusa{kCnpj, {}, Aviso::Informacao, Foco::Nenhum};
    // Makes an edited farm whose registration equals the previous one. That skips the check
    // digits, so a wrong digit passes, but the length limit still applies; this is how the cases
    // below reach the length rule on its own.
    const auto editadaSemMudarInscricao = [](DadosPropriedade &d, const char *ie) {
        d.novo = false;
        d.inscricao = d.inscricaoAnterior = QString::fromUtf8(ie);
    };

    const Caso casos[] = {
        {"valida", [](DadosPropriedade &) {}, brasil, true, ok},
        {"endereco de 60", [](DadosPropriedade &d) { d.endereco = QString(60, u'A'); }, brasil, true, ok},
        {"endereco de 61", [](DadosPropriedade &d) { d.endereco = QString(61, u'A'); }, brasil, true,
         erro(kEndereco, Foco::Endereco)},
        {"endereco de 61 com o editor fechado", [](DadosPropriedade &d) { d.endereco = QString(61, u'A'); }, brasil,
         false, ok},
        {"endereco vem antes do bairro",
         [](DadosPropriedade &d) { d.endereco = QString(61, u'A'); d.bairro.clear(); }, brasil, true,
         erro(kEndereco, Foco::Endereco)},
        {"inscricao com digito errado", [](DadosPropriedade &d) { d.inscricao = QStringLiteral("28.346.202-8"); },
         brasil, true, ieInvalida},
        {"inscricao de outro estado", [](DadosPropriedade &d) { d.uf = QStringLiteral("PA"); }, brasil, true,
         ieInvalida},
        {"inscricao vazia", [](DadosPropriedade &d) { d.inscricao.clear(); }, brasil, true, ieInvalida},
        {"ISENTO", [](DadosPropriedade &d) { d.inscricao = QStringLiteral("ISENTO"); }, brasil, true, ok},
        {"fora do Brasil nada se confere na inscricao",
         [](DadosPropriedade &d) { d.inscricao = QStringLiteral("AR-12-34567890123456-7"); }, exterior, true, ok},
        {"editada sem mudar a inscricao invalida",
         [&](DadosPropriedade &d) { editadaSemMudarInscricao(d, "28.346.202-8"); }, brasil, true, ok},
        {"editada mudando para invalida",
         [](DadosPropriedade &d) { d.novo = false; d.inscricaoAnterior = d.inscricao;
                                   // The old registration was copied just before this assignment;
                                   // in the reverse order both would be equal and the digit check
                                   // would be skipped.
                                   d.inscricao = QStringLiteral("28.346.202-8"); }, brasil, true, ieInvalida},
        {"nove digitos com pontuacao e P",
         [&](DadosPropriedade &d) { editadaSemMudarInscricao(d, " P-28.346/202.7 "); }, brasil, true, ok},
        {"quatorze digitos",
         [&](DadosPropriedade &d) { editadaSemMudarInscricao(d, "123.456.789.012-34"); }, brasil, true, ok},
        {"quinze digitos",
         [&](DadosPropriedade &d) { editadaSemMudarInscricao(d, "123.456.789.012-345"); }, brasil, true,
         erro(kTamanho, Foco::Inscricao)},
        {"quinze digitos fora do Brasil",
         [&](DadosPropriedade &d) { editadaSemMudarInscricao(d, "123.456.789.012-345"); }, exterior, true, ok},
        {"CNPJ valido", [](DadosPropriedade &d) { d.cnpjPropriedade = QStringLiteral("45.723.174/0002-00"); },
         brasil, true, ok},
        {"CPF valido", [](DadosPropriedade &d) { d.cnpjPropriedade = QStringLiteral("456.123.789-55"); }, brasil,
         true, ok},
        {"CNPJ com digito errado",
         [](DadosPropriedade &d) { d.cnpjPropriedade = QStringLiteral("45.723.174/0002-01"); }, brasil, true,
         cnpjInvalido},
        {"CNPJ de noves", [](DadosPropriedade &d) { d.cnpjPropriedade = QStringLiteral(" 99.999.999/9999-99 "); },
         brasil, true, cnpjInvalido},
        {"CNPJ sem conferencia",
         [](DadosPropriedade &d) { d.cnpjPropriedade = QStringLiteral("45.723.174/0002-01"); }, semCnpj, true, ok},
        {"mascara do CNPJ vazia", [](DadosPropriedade &d) { d.cnpjPropriedade = QStringLiteral("  .   .   /    -  "); },
         brasil, true, ok},
        {"bairro vazio", [](DadosPropriedade &d) { d.bairro.clear(); }, brasil, true, erro(kBairro)},
        {"bairro em branco", [](DadosPropriedade &d) { d.bairro = QStringLiteral("   "); }, brasil, true,
         erro(kBairro)},
        {"sem aliquota", [](DadosPropriedade &d) { d.aliquotaFunrural.reset(); }, brasil, true, erro(kSemAliquota)},
        {"aliquota zero", [](DadosPropriedade &d) { d.aliquotaFunrural = Decimal(); }, brasil, true,
         erro(kAliquotaZero)},
        {"aliquota negativa", [](DadosPropriedade &d) { d.aliquotaFunrural = Decimal::parse(QStringLiteral("-1")); },
         brasil, true, erro(kAliquotaZero)},
        {"aliquota minima", [](DadosPropriedade &d) { d.aliquotaFunrural = Decimal::parse(QStringLiteral("0.01")); },
         brasil, true, ok},
    };
    for (const Caso &c : casos) {
        // Built anew for each case so that no change carries over to the next.
        DadosPropriedade d = valida();
        c.muda(d);
        const auto r = validaPropriedade(d, c.config, c.editorVisivel);
        // Presence is compared first, and the contents below only if both sides hold a refusal, so
        // an unexpected result is reported without reading an empty optional.
        EXPECT_EQ(r.has_value(), c.esperado.has_value()) << c.nome << ": " << (r ? r->mensagem.toStdString() : "");
        if (r && c.esperado) {
            EXPECT_EQ(*r, *c.esperado) << c.nome << ": " << r->mensagem.toStdString();
        }
    }
}

class InscricaoRepetida : public ::testing::Test {
protected:
    void SetUp() override { database.open(tdb.settings()); }
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("InscricaoRepetidaDb")};
};

// Santa Clara (1006) of rancher 101 holds 28.346.201-9; Santa Rita and Bela
// Vista of rancher 102 are both exempt.
TEST_F(InscricaoRepetida, SoNaInclusaoEDoMesmoPecuarista) {
    const ConfiguracaoValidacao config = carregaConfiguracao(database);
    // The cases rely on both settings being active in the test data; otherwise the registration
    // and CNPJ checks would be skipped and the test would mean less.
    ASSERT_EQ(config.codigoPaisEmpresa, 55);
    ASSERT_TRUE(config.validarCnpjCpf);
    // %1 is the registration exactly as typed. Surrounding spaces are ignored in the comparison
    // but kept in the message, as the second case shows.
    const QString repetida = QStringLiteral(
        "Não é permitido inserir a Propriedade Rural FAZENDA NOVA Inscrição Produtor %1 já esta em uso!");
    struct Caso {
        const char *nome;
        qlonglong entidade;
        const char *inscricao;
        bool novo;
        std::optional<QString> mensagem;
    };
    // A clash needs a new farm, the same rancher and a registration that is not ISENTO. Each
    // accepted case breaks one of these or uses a number not yet taken.
    const Caso casos[] = {
        {"mesma inscricao", 101, "28.346.201-9", true, repetida.arg(QStringLiteral("28.346.201-9"))},
        {"com espacos em volta", 101, "  28.346.201-9 ", true, repetida.arg(QStringLiteral("  28.346.201-9 "))},
        {"outro pecuarista", 103, "28.346.201-9", true, std::nullopt},
        {"alteracao nunca se compara", 101, "28.346.201-9", false, std::nullopt},
        {"isento repetido", 102, "ISENTO", true, std::nullopt},
        {"inscricao nova", 101, "28.346.202-7", true, std::nullopt},
    };
    for (const Caso &c : casos) {
        DadosPropriedade d = valida();
        d.idEntidade = c.entidade;
        d.novo = c.novo;
        // Both fields get the same text, so the edited case counts as unchanged and is not stopped
        // by the digit check before the comparison matters.
        d.inscricao = d.inscricaoAnterior = QString::fromUtf8(c.inscricao);
        // Goes through the full save check, so the farm must also satisfy the plain rules; that is
        // why it starts from valida().
        const auto r = validaGravacao(database, d, config, true);
        EXPECT_EQ(r ? std::optional<QString>(r->mensagem) : std::nullopt, c.mensagem) << c.nome;
        if (r) {
            EXPECT_EQ(r->aviso, Aviso::Erro) << c.nome;
        }
    }
    // Called directly, the lookup also ignores the trailing space, and a farm without a
    // registration is not reported as a duplicate.
    EXPECT_TRUE(inscricaoEmUso(database, 101, QStringLiteral("28.346.201-9 ")));
    EXPECT_FALSE(inscricaoEmUso(database, 101, QString()));
}

TEST_F(InscricaoRepetida, ConfiguracaoSemLinhaNaoConfereNada) {
    // Removes the configuration through tdb before it is read through database. The missing row
    // must not raise an error: the country falls back to 0 and the CNPJ/CPF check to off.
    tdb.admin("DELETE FROM valto.config_valto");
    const ConfiguracaoValidacao config = carregaConfiguracao(database);
    EXPECT_EQ(config.codigoPaisEmpresa, 0);
    EXPECT_FALSE(config.validarCnpjCpf);
}
