// The parties of the order header against the demo company, as the buyer role:
// each check's accepted and refused codes with their messages, the commission
// by species, the Funrural rate, the item rewrites held for the save and the
// signature card.

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "purchase_orders/core/cartao_assinatura.h"
#include "purchase_orders/core/partes_ordem.h"
#include "purchase_orders/core/pesquisas_partes.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace valto;
using namespace valto::ordens;

namespace {

// Column names and messages carry accents, and the sources are UTF-8. Reading "Código Assessor" as
// Latin-1 would give another name, and the lookup of the column would miss.
QString U(const char *text) { return QString::fromUtf8(text); }

// A column's new value as text: "<keep>" when untouched, "<null>" when cleared.
QString txt(const std::optional<QVariant> &v) {
    // No value at all means the check left the column alone, which differs from a null that
    // empties it. The tables below spell the two "<keep>" and "<null>".
    if (!v) return QStringLiteral("<keep>");
    if (db::isNullValue(*v)) return QStringLiteral("<null>");
    // Decimal is the program's own type inside the QVariant, so it is taken out and formatted by
    // its own toString.
    if (v->userType() == qMetaTypeId<Decimal>()) return v->value<Decimal>().toString();
    return v->toString();
}

// The text must parse, since the result is dereferenced without a test; use it on literals.
Decimal dec(const char *text) { return *Decimal::parse(std::string_view(text)); }

// Works on a database made from the valto_demo_tpl template. The codes in the tables below, such
// as advisor 201 or rancher 101, are rows of that demo company, and a change to the template can
// change the expected values.
class PartesTest : public ::testing::Test {
protected:
    PartesTest() : tdb("valto_demo_tpl") {}
    void SetUp() override { database.open(tdb.settings()); }

    QString um(const QString &sql) {
        db::Result r = database.exec(sql);
        if (r.rowCount() == 0) return QStringLiteral("<none>");
        if (r.isNull(0, 0)) return QStringLiteral("<null>");
        const QVariant v = r.value(0, 0);
        return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString();
    }

    // Must stay above the connection: members are destroyed in reverse order, so the connection
    // goes first.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("PartesDb")};
};

// The space at the end belongs to the message, as the texts are compared whole.
const char *const kAssessorInativo =
    "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
const char *const kAssessorInvalido = "O Código selecionado não é um assessor valido! ";
const char *const kPecuaristaInativo =
    "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
const char *const kPecuaristaInvalido = "O Código selecionado não é um pecuarista válido! ";

} // namespace

TEST_F(PartesTest, Assessor) {
    // The texts are in the form txt returns. A null mensagem means the code is accepted, and then
    // tipo and aborta are not looked at.
    struct Caso {
        QVariant codigo;
        const char *idEntidade, *nome, *codigo_limpo, *mensagem;
        TipoMensagem tipo;
        bool aborta, digita, atualiza;
    };
    // A code may come as number or text and is trimmed, so " 202 " finds 202. Null, 0 and "" all
    // mean no advisor: id and name are emptied without a message and no commission update is asked
    // for. An unknown code also empties the typed code and does ask for the update, while an
    // inactive advisor aborts and asks for nothing.
    const Caso casos[] = {
        {201, "201", "Carlos Eduardo Nogueira Assessoria Pecuária", "<keep>", nullptr, {}, false, false, true},
        {QStringLiteral(" 202 "), "202", "Marcos Vinícius Ribeiro", "<keep>", nullptr, {}, false, true, true},
        {QVariant(), "<null>", "<null>", "<keep>", nullptr, {}, false, false, false},
        {0, "<null>", "<null>", "<keep>", nullptr, {}, false, false, false},
        {QStringLiteral(""), "<null>", "<null>", "<keep>", nullptr, {}, false, false, false},
        // inactive: aborts keeping the code and the id, the name as it was
        {204, "204", "<keep>", "<keep>", kAssessorInativo, TipoMensagem::Erro, true, false, false},
        // a rancher, an unknown code and text are no advisor
        {101, "<null>", "<null>", "<null>", kAssessorInvalido, TipoMensagem::Informacao, false, false, true},
        {999, "<null>", "<null>", "<null>", kAssessorInvalido, TipoMensagem::Informacao, false, false, true},
        {QStringLiteral("2x1"), "<null>", "<null>", "<null>", kAssessorInvalido, TipoMensagem::Informacao, false,
         false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo.toString().toStdString());
        const ResultadoAssessor r = verificaAssessor(database, c.codigo);
        // The id is written even on a refusal: 204 stays as the id of the inactive advisor, and
        // 999 turns it to null.
        EXPECT_EQ(txt(r.valor(U("ID_ENTIDADE_ACESSOR"))), U(c.idEntidade));
        EXPECT_EQ(txt(r.valor(U("Assessor Pecuário"))), U(c.nome));
        EXPECT_EQ(txt(r.valor(U("Código Assessor"))), U(c.codigo_limpo));
        // ASSERT leaves the whole test, so a wrong accept or refuse also ends the remaining cases.
        // It comes first so that the message is compared only when both sides have one.
        ASSERT_EQ(r.recusa.has_value(), c.mensagem != nullptr);
        if (r.recusa) {
            EXPECT_EQ(r.recusa->mensagem, U(c.mensagem));
            EXPECT_EQ(r.recusa->tipo, c.tipo);
            EXPECT_EQ(r.recusa->aborta, c.aborta);
        }
        // True just for 202, whose commission is a value typed on the order; ComissaoPorEspecie
        // checks the same advisor through digitaComissao.
        EXPECT_EQ(r.digitaComissao, c.digita);
        EXPECT_EQ(r.atualizaComissao, c.atualiza);
    }
}

TEST_F(PartesTest, Pecuarista) {
    // gravado is the rancher already stored on the order. Together with linhaNova it tells whether
    // the rancher changed, which decides if the Funrural exemption is reset.
    struct Caso {
        QVariant codigo;
        bool linhaNova;
        QVariant gravado;
        const char *tipoAbate;
        const char *id, *nome, *previdencia, *funrural;
        std::optional<bool> mostraFunrural;
        const char *mensagem;
        bool aborta;
    };
    // Moving a stored 101 to 102 resets the exemption to 0, whereas 102 over a stored 102 keeps
    // what the order has. The warehouse is asked for only with slaughter type "T": 102 passes with
    // "P" and aborts with "T", although the name and the other values found are still returned.
    const Caso casos[] = {
        // a company that does not highlight Funrural: the exemption is off, the box hidden
        {101, false, 101, "P", "101", "Agropecuária Três Lagoas Ltda", "Não Informado", "0", false, nullptr, false},
        // a person who highlights it: 0 on a new row or a changed rancher, kept on the same one
        {102, true, QVariant(), "P", "102", "José Aparecido Moreira", "Segurado Especial", "0", true, nullptr, false},
        {102, false, 101, "P", "102", "José Aparecido Moreira", "Segurado Especial", "0", true, nullptr, false},
        {102, false, 102, "P", "102", "José Aparecido Moreira", "Segurado Especial", "<keep>", true, nullptr, false},
        {103, false, 101, "P", "103", "Fazenda Boa Esperança (Maria Helena Duarte)", "Contribuinte Individual", "0",
         true, nullptr, false},
        // slaughtered for a third party: 101 has a warehouse of its stock, 102's has no address
        {101, false, 101, "T", "101", "Agropecuária Três Lagoas Ltda", "Não Informado", "0", false, nullptr, false},
        {102, false, 102, "T", "102", "José Aparecido Moreira", "Segurado Especial", "<keep>", true,
         "É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o Pecuarista 102 - José "
         "Aparecido Moreira",
         true},
        {104, false, 104, "P", "104", "<keep>", "<keep>", "<keep>", std::nullopt, kPecuaristaInativo, true},
        {201, false, 101, "P", "<null>", "<null>", "<keep>", "<keep>", std::nullopt, kPecuaristaInvalido, false},
        {999, false, 101, "P", "<null>", "<null>", "<keep>", "<keep>", std::nullopt, kPecuaristaInvalido, false},
        {0, false, 101, "P", "<null>", "<null>", "<keep>", "<keep>", std::nullopt, nullptr, false},
        {QVariant(), false, 101, "T", "<null>", "<null>", "<keep>", "<keep>", std::nullopt, nullptr, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo.toString().toStdString() + " " + c.tipoAbate);
        const ResultadoPecuarista r =
            verificaPecuarista(database, c.codigo, {c.linhaNova, c.gravado, QString::fromLatin1(c.tipoAbate)});
        // Both id columns must receive the same value, in the refused cases too.
        EXPECT_EQ(txt(r.valor(U("ID_ENTIDADE_PROPRIETARIO"))), U(c.id));
        EXPECT_EQ(txt(r.valor(U("ID_PECUARISTA"))), U(c.id));
        EXPECT_EQ(txt(r.valor(U("Pecuarista"))), U(c.nome));
        EXPECT_EQ(txt(r.valor(U("PREVIDENCIA"))), U(c.previdencia));
        EXPECT_EQ(txt(r.valor(U("Funrural"))), U(c.funrural));
        // No value means the check ended before it read the rancher's Funrural data, so it says
        // nothing about the box. That differs from false, which hides it.
        EXPECT_EQ(r.mostraFunrural, c.mostraFunrural);
        ASSERT_EQ(r.recusa.has_value(), c.mensagem != nullptr);
        if (r.recusa) {
            EXPECT_EQ(r.recusa->mensagem, U(c.mensagem));
            EXPECT_EQ(r.recusa->aborta, c.aborta);
        }
        // The signature card is refreshed whatever the outcome, even after an abort. The party
        // responsible for the slaughter is refreshed unless the check aborts, so a refusal such as
        // 201, which only empties the fields, still refreshes it.
        EXPECT_TRUE(r.atualizaCartao);
        EXPECT_EQ(r.atualizaResponsavel, !c.aborta);
    }
}

// Plain rules without a database, so combinations that the demo ranchers do not have can be tried.
TEST(PartesRegras, FunruralDoPecuaristaEPrevidencia) {
    struct Caso {
        int destaca;
        const char *tipo;
        bool nova, mudou;
        bool mostra;
        std::optional<int> funrural;
    };
    // Only the value 1 highlights Funrural; with 0 or 2 the box is hidden and the exemption goes
    // to 0 even on an unchanged row. When highlighted, a new or changed rancher gives 0 for type
    // "F" and 1 for "J" or an empty type. An unchanged one gives no value, so the order keeps its
    // own.
    const Caso casos[] = {
        {0, "F", true, true, false, 0},   {2, "J", false, false, false, 0}, {1, "F", true, false, true, 0},
        {1, "J", false, true, true, 1},   {1, "", false, true, true, 1},    {1, "J", false, false, true, std::nullopt},
    };
    for (const Caso &c : casos) {
        const FunruralPecuarista f = funruralDoPecuarista(c.destaca, QString::fromLatin1(c.tipo), c.nova, c.mudou);
        EXPECT_EQ(f.mostraCheck, c.mostra) << c.destaca << c.tipo << c.nova << c.mudou;
        EXPECT_EQ(f.funrural, c.funrural) << c.destaca << c.tipo << c.nova << c.mudou;
    }
    EXPECT_EQ(textoPrevidencia(QStringLiteral("I")), U("Contribuinte Individual"));
    EXPECT_EQ(textoPrevidencia(QStringLiteral("S")), U("Segurado Especial"));
    // An unknown letter and a null both read as not informed, not as an error.
    EXPECT_EQ(textoPrevidencia(QStringLiteral("X")), U("Não Informado"));
    EXPECT_EQ(textoPrevidencia(QVariant()), U("Não Informado"));
}

TEST_F(PartesTest, Propriedade) {
    // The newest history row tells: Água Limpa blocked and released, Boa Esperança released and blocked again.
    tdb.admin("INSERT INTO valto_pec.historico_bloqueio_propriedade (sequencial_historico_bloqueio,"
              " id_propriedade_rural, data, tipo, motivo, situacao_aprovacao) VALUES"
              " (21, 1005, '2026-01-10', 'B', 'Bloqueio antigo.', NULL), (22, 1005, '2026-02-10', 'D', 'Liberada.', 'A'),"
              " (23, 1003, '2026-01-10', 'D', 'Liberada.', 'A'), (24, 1003, '2026-12-01', 'B', 'Sem GTA.', 'P')");
    // A nullptr mensagem means the farm is accepted. The distances are written as plain numbers
    // and pass through Decimal before they are compared.
    struct Caso {
        QVariant proprietario, propriedade;
        int empresa;
        const char *descricao, *cidade, *uf, *asfalto, *terra, *total, *mensagem;
    };
    const char *const naoPertence = "ATENÇÃO! A proriedade rural informada não pertence a este produtor.";
    // The distance depends on the company as well as the farm: 1001 is 114 of asphalt and 12 of
    // dirt from company 1, total 126, and 628 plus 12, total 640, from company 2. No farm, as 0 or
    // null, empties the texts and sets the distances to 0, while a refused farm leaves all these
    // columns untouched.
    const Caso casos[] = {
        // blocked once and released; distances to each plant, not the farm row's
        {101, 1001, 1, "Fazenda Três Lagoas", "Três Lagoas", "MS", "114", "12", "126", nullptr},
        {101, 1001, 2, "Fazenda Três Lagoas", "Três Lagoas", "MS", "628", "12", "640", nullptr},
        // a block approved is no block
        {102, 1002, 1, "Sítio Santa Rita", "Dourados", "MS", "56", "8", "64", nullptr},
        {104, 1004, 1, "<keep>", "<keep>", "<keep>", "<keep>", "<keep>", "<keep>",
         "Atenção! Propriedade Rural Bloqueada!\rMotivo: Embargo ambiental do IBAMA sobre a área de pastagem."},
        {101, 1005, 1, "Fazenda Água Limpa", "Ribas do Rio Pardo", "MS", "185", "3", "188", nullptr},
        {103, 1003, 1, "<keep>", "<keep>", "<keep>", "<keep>", "<keep>", "<keep>",
         "Atenção! Propriedade Rural Bloqueada!\rMotivo: Sem GTA."},
        {101, 1003, 1, "<keep>", "<keep>", "<keep>", "<keep>", "<keep>", "<keep>", naoPertence},
        {QVariant(), 1001, 1, "<keep>", "<keep>", "<keep>", "<keep>", "<keep>", "<keep>", naoPertence},
        {101, 9999, 1, "<keep>", "<keep>", "<keep>", "<keep>", "<keep>", "<keep>", naoPertence},
        {101, 0, 1, "<null>", "<null>", "<null>", "0", "0", "0", nullptr},
        {101, QVariant(), 1, "<null>", "<null>", "<null>", "0", "0", "0", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.propriedade.toString().toStdString() + "/" + std::to_string(c.empresa));
        const ResultadoPropriedade r = verificaPropriedade(database, c.proprietario, c.propriedade, c.empresa);
        EXPECT_EQ(txt(r.valor(U("Propriedade Rural"))), U(c.descricao));
        EXPECT_EQ(txt(r.valor(U("cidade"))), U(c.cidade));
        EXPECT_EQ(txt(r.valor(U("UF"))), U(c.uf));
        // A null distance is turned into -1, which no case expects, so it shows up as a failure
        // and is not taken for 0.
        auto num = [&](const char *coluna) {
            const std::optional<QVariant> v = r.valor(U(coluna));
            return v ? db::variantToDecimal(*v).value_or(Decimal(-1)).toString() : QStringLiteral("<keep>");
        };
        // Markers such as "<keep>" pass through unchanged. Numbers go through Decimal so that both
        // sides are formatted alike.
        const auto esperado = [](const char *t) {
            return QString::fromLatin1(t).startsWith(QLatin1Char('<')) ? QString::fromLatin1(t) : dec(t).toString();
        };
        EXPECT_EQ(num("Distância Asfalto"), esperado(c.asfalto));
        EXPECT_EQ(num("Distância Terra"), esperado(c.terra));
        EXPECT_EQ(num("Distância Total"), esperado(c.total));
        ASSERT_EQ(r.recusa.has_value(), c.mensagem != nullptr);
        if (r.recusa) {
            EXPECT_EQ(r.recusa->mensagem, U(c.mensagem));
            // A blocked farm and one of another owner both give a warning that does not abort,
            // unlike an inactive rancher.
            EXPECT_EQ(r.recusa->tipo, TipoMensagem::Aviso);
            EXPECT_FALSE(r.recusa->aborta);
        }
    }
    // Reads again a farm that is accepted, for the columns and the flag that the table does not
    // cover.
    const ResultadoPropriedade r = verificaPropriedade(database, 101, 1001, 1);
    EXPECT_EQ(txt(r.valor(U("NUMERO_CAR"))), U("MS-5008305-1A2B3C4D5E6F"));
    EXPECT_EQ(txt(r.valor(U("LATITUDE"))), U("-20.7849"));
    EXPECT_TRUE(r.recarregaRoteiro);
    EXPECT_EQ(verificaPropriedade(database, 104, 1004, 1).recusa->titulo, U("Atenção"));

    EXPECT_TRUE(propriedadeMudou(QStringLiteral("1001"), QStringLiteral("1005")));
    EXPECT_TRUE(propriedadeMudou(QString(), QStringLiteral("1005"))); // after a search both were emptied
    EXPECT_FALSE(propriedadeMudou(QStringLiteral("1001"), QStringLiteral("1001")));
    // An empty second argument is not a change, though it differs from the first; an empty first
    // argument with a filled second one is.
    EXPECT_FALSE(propriedadeMudou(QStringLiteral("1001"), QString()));
}

TEST_F(PartesTest, CompradorMoedaTransportadoraEFrete) {
    // The employee row itself has no active flag here. Employee 5 counts as inactive through the
    // entity 215 it is linked to, so both rows are needed.
    tdb.admin("INSERT INTO valto_ven.entidade (id_entidade, codigo_entidade, nome, ativa) VALUES (215, 215, 'Inativo', 0);"
              "INSERT INTO valto_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (5, 'Luiz Inativo', 215);");
    struct Caso {
        QVariant codigo;
        const char *nome, *codigoLimpo, *mensagem;
        TipoMensagem tipo;
        bool aborta;
    };
    // The inactive buyer's name is filled in although the check aborts; the advisor check leaves
    // the name as it was in that case. Code 4 is accepted here, while the buyer search in
    // PesquisasDasPartes does not return it.
    const Caso casos[] = {
        {1, "João Batista Ferreira", "<keep>", nullptr, {}, false},
        {QStringLiteral("4"), "Pedro Henrique Lima", "<keep>", nullptr, {}, false},
        {QVariant(), "<null>", "<keep>", nullptr, {}, false},
        {0, "<null>", "<keep>", nullptr, {}, false},
        {5, "Luiz Inativo", "<keep>",
         "Atenção! Esse Comprador encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         TipoMensagem::Erro, true},
        {77, "<null>", "<null>", "O Código selecionado não é um Funcionário Comprador válido! ",
         TipoMensagem::Informacao, false},
        {QStringLiteral("abc"), "<null>", "<null>", "O Código selecionado não é um Funcionário Comprador válido! ",
         TipoMensagem::Informacao, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo.toString().toStdString());
        const ResultadoParte r = verificaComprador(database, c.codigo);
        EXPECT_EQ(txt(r.valor(U("Comprador Ordem Compra"))), U(c.nome));
        EXPECT_EQ(txt(r.valor(U("Código Funcionário"))), U(c.codigoLimpo));
        ASSERT_EQ(r.recusa.has_value(), c.mensagem != nullptr);
        if (r.recusa) {
            EXPECT_EQ(r.recusa->mensagem, U(c.mensagem));
            EXPECT_EQ(r.recusa->tipo, c.tipo);
            EXPECT_EQ(r.recusa->aborta, c.aborta);
        }
    }

    // Only the three configured currencies have a description.
    const std::pair<QVariant, const char *> moedas[] = {
        {1, "Real"}, {2, "Dólar Americano"}, {QStringLiteral("3"), "Euro"}, {4, "<null>"}, {99, "<null>"}, {QVariant(), "<null>"}};
    // Unlike the checks above, an unknown currency is expected simply to empty the description.
    // The code may be text, as "3" shows.
    for (const auto &[codigo, descricao] : moedas)
        EXPECT_EQ(txt(verificaMoeda(database, codigo).valor(U("Descrição Moeda"))), U(descricao)) << codigo.toString().toStdString();

    // Same rule as for the currency: a code that yields no carrier, here 3, empties the name.
    const std::pair<QVariant, const char *> transportadoras[] = {
        {1, "Transportes Pantanal Boiadeiro Ltda"}, {2, "Rodoboi Logística de Gado S.A."}, {3, "<null>"}, {QVariant(), "<null>"}};
    for (const auto &[codigo, razao] : transportadoras)
        EXPECT_EQ(txt(verificaTransportadora(database, codigo).valor(U("Razão Social Transportadora"))), U(razao));

    // With "P" the carrier cannot be edited, and the rule carries two columns to set to null so
    // that no earlier carrier stays on the order. With "C" the field is open and nothing is
    // overwritten.
    const RegraFrete produtor = regraFrete(QStringLiteral("P"));
    EXPECT_FALSE(produtor.transportadoraEditavel);
    EXPECT_EQ(produtor.valores.size(), 2u);
    for (const auto &[coluna, valor] : produtor.valores) EXPECT_TRUE(db::isNullValue(valor)) << coluna.toStdString();
    const RegraFrete comprador = regraFrete(QStringLiteral("C"));
    EXPECT_TRUE(comprador.transportadoraEditavel);
    EXPECT_TRUE(comprador.valores.empty());
}

TEST_F(PartesTest, DestinoAbate) {
    struct Caso {
        QVariant sigla;
        const char *id, *sigla_, *descricao, *rastreado, *exige, *mensagem;
    };
    // The code is trimmed but its case counts: " UE" is found, "ue" is not. For CN the signature
    // flag comes out null, not 0, as does that of an empty code. An empty code clears the
    // destination without a message, and RASTREADO is left alone wherever no destination is found.
    const Caso casos[] = {
        {QStringLiteral("MI"), "1", "<keep>", "Mercado Interno", "0", "0", nullptr},
        {QStringLiteral(" UE"), "2", "<keep>", "União Européia", "1", "1", nullptr},
        {QStringLiteral("CN"), "3", "<keep>", "China", "1", "<null>", nullptr},
        // inactive or unknown: the code and the destination go, the check is off
        {QStringLiteral("HL"), "<null>", "<null>", "<null>", "<keep>", "0", "Sigla não cadastrada ou inativa!!"},
        {QStringLiteral("XX"), "<null>", "<null>", "<null>", "<keep>", "0", "Sigla não cadastrada ou inativa!!"},
        {QStringLiteral("ue"), "<null>", "<null>", "<null>", "<keep>", "0", "Sigla não cadastrada ou inativa!!"},
        {QStringLiteral(""), "<null>", "<null>", "<null>", "<keep>", "<null>", nullptr},
        {QVariant(), "<null>", "<null>", "<null>", "<keep>", "<null>", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sigla.toString().toStdString());
        const ResultadoParte r = verificaDestino(database, c.sigla);
        EXPECT_EQ(txt(r.valor(U("ID_DESTINO_ABATE"))), U(c.id));
        EXPECT_EQ(txt(r.valor(U("SIGLA"))), U(c.sigla_));
        EXPECT_EQ(txt(r.valor(U("Descricao_Destino_Abate"))), U(c.descricao));
        EXPECT_EQ(txt(r.valor(U("RASTREADO"))), U(c.rastreado));
        // This column later decides whether the signature card is asked for, so a refused code
        // must set it to 0 and not leave the flag of the destination chosen before.
        EXPECT_EQ(txt(r.valor(U("EXIGE_CONFERENCIA_ASSINATURA"))), U(c.exige));
        ASSERT_EQ(r.recusa.has_value(), c.mensagem != nullptr);
        if (r.recusa) {
            EXPECT_EQ(r.recusa->mensagem, U(c.mensagem));
            EXPECT_EQ(r.recusa->tipo, TipoMensagem::Aviso);
        }
    }
}

TEST_F(PartesTest, ResponsavelAbate) {
    // The slaughter type decides; for 'T' the rancher is the default responsible.
    ResultadoResponsavel t = atualizaResponsavelAbate(database, QStringLiteral("T"), QVariant(), 101, 101);
    // Type "T" shows the panel, and since no responsible party was named, the order's rancher 101
    // is written to all three columns.
    EXPECT_TRUE(t.painelVisivel);
    EXPECT_EQ(txt(t.valor(U("ID_ENTIDADE_RESPONSAVEL_ABATE"))), U("101"));
    EXPECT_EQ(txt(t.valor(U("CODIGO_RESPONSAVEL_ABATE"))), U("101"));
    EXPECT_EQ(txt(t.valor(U("RESPONSAVEL_ABATE"))), U("Agropecuária Três Lagoas Ltda"));
    t = atualizaResponsavelAbate(database, QStringLiteral("T"), 203, 101, 101); // already named: kept
    EXPECT_TRUE(t.painelVisivel);
    // No values means that nothing is written, so a responsible party chosen by hand, here 203, is
    // not replaced by the rancher.
    EXPECT_TRUE(t.valores.empty());
    t = atualizaResponsavelAbate(database, QStringLiteral("T"), QVariant(), 101, 101, false); // field disabled
    EXPECT_TRUE(t.valores.empty());
    // Without a rancher there is no default to offer, and the columns are left alone rather than
    // set to null.
    t = atualizaResponsavelAbate(database, QStringLiteral("T"), QVariant(), QVariant(), QVariant());
    EXPECT_TRUE(t.valores.empty());
    // Any type but "T" would leave a hidden name behind, so with "P" the panel goes and all three
    // columns are emptied, although 203 had been named.
    t = atualizaResponsavelAbate(database, QStringLiteral("P"), 203, 101, 101);
    EXPECT_FALSE(t.painelVisivel);
    for (const char *coluna : {"ID_ENTIDADE_RESPONSAVEL_ABATE", "CODIGO_RESPONSAVEL_ABATE", "RESPONSAVEL_ABATE"})
        EXPECT_EQ(txt(t.valor(U(coluna))), U("<null>")) << coluna;

    struct Caso {
        const char *texto;
        QVariant proprietario;
        const char *id, *nome, *codigo, *mensagem;
        TipoMensagem tipo;
    };
    // The owner is looked at besides the typed code: 203 is accepted for owner 101 and for no
    // owner, yet owner 104 is inactive and aborts with the rancher's message. In that case the id
    // 203 is already among the values, and the name is kept as it was. Blank text means nobody and
    // gives no message.
    const Caso casos[] = {
        {"203", 101, "203", "Frigorífico Boi Forte Ltda", "<keep>", nullptr, {}},
        {"  ", 101, "<null>", "<null>", "<keep>", nullptr, {}},
        {"888", 101, "<null>", "<null>", "<null>", "Responsável não encontrado, ou não cadastrado", TipoMensagem::Aviso},
        {"x", 101, "<null>", "<null>", "<null>", "Responsável não encontrado, ou não cadastrado", TipoMensagem::Aviso},
        {"203", 104, "203", "<keep>", "<keep>", kPecuaristaInativo, TipoMensagem::Erro},
        {"203", QVariant(), "203", "Frigorífico Boi Forte Ltda", "<keep>", nullptr, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.texto) + "/" + c.proprietario.toString().toStdString());
        const ResultadoParte r = verificaResponsavelAbate(database, QString::fromLatin1(c.texto), c.proprietario);
        EXPECT_EQ(txt(r.valor(U("ID_ENTIDADE_RESPONSAVEL_ABATE"))), U(c.id));
        EXPECT_EQ(txt(r.valor(U("RESPONSAVEL_ABATE"))), U(c.nome));
        EXPECT_EQ(txt(r.valor(U("CODIGO_RESPONSAVEL_ABATE"))), U(c.codigo));
        ASSERT_EQ(r.recusa.has_value(), c.mensagem != nullptr);
        if (r.recusa) {
            EXPECT_EQ(r.recusa->mensagem, U(c.mensagem));
            EXPECT_EQ(r.recusa->tipo, c.tipo);
            // Every refusal in this table aborts, also for a code that is not found; the advisor
            // and buyer checks go on in that case.
            EXPECT_TRUE(r.recusa->aborta);
        }
    }
}

TEST_F(PartesTest, ComissaoPorEspecie) {
    struct Caso {
        const char *codigo;
        int tipo, utiliza, permite;
    };
    // An advisor that is missing, blank or not a number gives type 0 with both flags off, not an
    // error, so callers can ask before a valid code has been typed.
    const Caso casos[] = {
        {"201", 1, 1, 1}, // per species
        {"202", 3, 0, 0}, // a value typed on the order
        {"204", 2, 0, 0}, // one rate
        {"101", 0, 0, 0}, // no advisor row
        {" ", 0, 0, 0},   {"", 0, 0, 0}, {"z", 0, 0, 0},
    };
    for (const Caso &c : casos) {
        const ComissaoEspecie e = comissaoEspecie(database, QString::fromLatin1(c.codigo));
        EXPECT_EQ(e.idEspecieComissao, c.tipo) << c.codigo;
        EXPECT_EQ(e.utiliza, c.utiliza) << c.codigo;
        EXPECT_EQ(e.permite_alterar_aliquota, c.permite) << c.codigo;
    }
    // Both letters have to fit: "P" with "E" gives 1, and changing either one gives 0.
    EXPECT_EQ(utilizaComissaoEspecie(QStringLiteral("P"), QStringLiteral("E")), 1);
    EXPECT_EQ(utilizaComissaoEspecie(QStringLiteral("P"), QStringLiteral("G")), 0);
    EXPECT_EQ(utilizaComissaoEspecie(QStringLiteral("F"), QStringLiteral("E")), 0);

    EXPECT_TRUE(digitaComissao(database, 202));
    EXPECT_FALSE(digitaComissao(database, 201));
    EXPECT_FALSE(digitaComissao(database, 101));
    EXPECT_FALSE(digitaComissao(database, QVariant()));

    // The rate is found by commission type and species together: type 1 gives 1.5, 1 and 1.25 for
    // the species 1, 2 and 3.
    const std::tuple<int, int, const char *> aliquotas[] = {{1, 1, "1.5"}, {1, 2, "1"}, {1, 3, "1.25"}};
    for (const auto &[tipo, especie, aliquota] : aliquotas)
        EXPECT_EQ(aliquotaComissaoEspecie(database, tipo, especie), dec(aliquota)) << tipo << "/" << especie;
    // A missing rate must stop the work: a silent 0 would look like an agreed commission of
    // nothing. The number in brackets is the commission type, not the species.
    try {
        aliquotaComissaoEspecie(database, 1, 4);
        ADD_FAILURE() << "a species without a rate was accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), U("Atenção Alíquota de Comissão não cadastrada para a Espécie! Verifique as Espécies "
                                 "informadas nos itens no Tipo de Comissão [1]"));
    }
}

TEST(PartesRegras, QuandoAComissaoDosItensMuda) {
    // anterior is the advisor before the change and codigo the one after it. modifica above 0
    // stands for a modification of an order that is already approved.
    struct Caso {
        const char *situacao;
        qlonglong modifica;
        bool podeIncluir;
        int validarEspecie;
        const char *codigo, *anterior;
        bool temItens, reescreve;
    };
    // Normally all must hold: items exist, items may still be added, species are not checked and
    // the advisor differs. The row with modifica 3 rewrites although podeIncluir is false and
    // validarEspecie is 1, so a modification passes over those two conditions. The same "FE" row
    // with modifica 0 does not rewrite.
    const Caso casos[] = {
        {"AP", 0, true, 0, "201", "202", true, true},
        {"AP", 0, true, 0, "201", "201", true, false},  // same advisor
        {"AP", 0, true, 0, "201", "202", false, false}, // no items
        {"AP", 0, false, 0, "201", "202", true, false}, // items can no longer be added
        {"AP", 0, true, 1, "201", "202", true, false},  // negotiated species are checked
        {"FE", 3, false, 1, "201", "202", true, true},  // modification of an approved order
        {"FE", 0, false, 0, "201", "202", true, false},
        {"AP", 0, true, 0, "", "0", true, false},       // empty and 0 are the same no advisor
        {"AP", 0, true, 0, "", "201", true, true},      // advisor removed: rates back to 0
    };
    for (const Caso &c : casos) {
        CasoComissao caso{QString::fromLatin1(c.situacao), c.modifica, c.podeIncluir, c.validarEspecie,
                          QString::fromLatin1(c.codigo), QString::fromLatin1(c.anterior), c.temItens};
        EXPECT_EQ(reescreveComissao(caso), c.reescreve) << c.situacao << c.modifica << c.codigo << "/" << c.anterior;
    }
}

TEST(PartesRegras, AliquotaFunrural) {
    // An empty aliquota means that the order keeps its rate, which is not the same as a rate of 0.
    struct Caso {
        int destaca;
        const char *tipoPessoa, *incidencia, *aliquotaPecuarista;
        bool isento;
        std::optional<const char *> aliquota;
    };
    // The exemption is decided first: the last row gives 0 although the rancher does not highlight
    // Funrural. After it comes the highlight, then the incidence: "F" takes the rancher's own
    // rate, "R" or nothing the company's rate by type of person, and any other letter gives no
    // rate.
    const Caso casos[] = {
        {1, "F", "R", "0", false, "1.5"},   // a person: the company's rate for people
        {1, "J", "R", "0", false, "2.05"},  // a company
        {1, "", "", "0", false, "2.05"},    // no incidence reads as the company's; no person type as a company
        {1, "F", "F", "1.2", false, "1.2"}, // the rancher's own rate
        {1, "F", "F", "0", false, "0"},     // own rate missing reads as 0
        {1, "F", "X", "1.2", false, std::nullopt},
        {0, "F", "R", "1.2", false, std::nullopt}, // no highlight: the rate stays
        {1, "F", "F", "1.2", true, "0"},           // exempt order
        {0, "J", "R", "0", true, "0"},
    };
    for (const Caso &c : casos) {
        // The company's two rates and the rancher's 1.2 are all different, so the result shows
        // which source was used.
        CasoFunrural caso;
        caso.destacaFunrural = c.destaca;
        caso.tipoPessoa = QString::fromLatin1(c.tipoPessoa);
        caso.incidencia = QString::fromLatin1(c.incidencia);
        caso.aliquotaPecuarista = dec(c.aliquotaPecuarista);
        caso.funruralPessoaFisica = dec("1.5");
        caso.funruralPessoaJuridica = dec("2.05");
        caso.isento = c.isento;
        const std::optional<Decimal> a = aliquotaFunrural(caso);
        SCOPED_TRACE(std::to_string(c.destaca) + c.tipoPessoa + "/" + c.incidencia + (c.isento ? " isento" : ""));
        ASSERT_EQ(a.has_value(), c.aliquota.has_value());
        if (a) {
            EXPECT_EQ(*a, dec(*c.aliquota));
        }
    }
}

// Puts the reading and the rule together, so it also shows that the person type, incidence and
// rates are read from the right rows.
TEST_F(PartesTest, FunruralLidoDoPecuaristaEDaEmpresa) {
    struct Caso {
        QVariant entidade;
        int empresa;
        bool isento;
        std::optional<const char *> aliquota;
    };
    const Caso casos[] = {
        {102, 1, false, "1.5"},          // person, company rate
        {103, 1, false, "1.2"},          // own rate
        {103, 1, true, "0"},             // exempt
        {101, 1, false, std::nullopt},   // does not highlight Funrural
        {201, 1, false, std::nullopt},   // no rancher row: nothing changes
        {QVariant(), 1, false, std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entidade.toString().toStdString());
        const std::optional<CasoFunrural> caso = leCasoFunrural(database, c.entidade, c.empresa, c.isento);
        // There are two ways to get no rate: no rancher row to build the case from, as for 201, or
        // a case whose rancher does not highlight Funrural, as for 101. Both leave the order's
        // rate as it is.
        const std::optional<Decimal> a = caso ? aliquotaFunrural(*caso) : std::nullopt;
        ASSERT_EQ(a.has_value(), c.aliquota.has_value());
        if (a) {
            EXPECT_EQ(*a, dec(*c.aliquota));
        }
    }
    // Only the highlight changes, and 101 moves from no rate to 2.05. The case has to exist before
    // it is dereferenced, which holds because 101 has a rancher row.
    tdb.admin("UPDATE valto_pec.pecuarista SET destaca_funrural = 1 WHERE id_entidade = 101");
    EXPECT_EQ(aliquotaFunrural(*leCasoFunrural(database, 101, 1, false)), dec("2.05"));
}

TEST(PartesRegras, ReescritaDosItens) {
    // Each item is its id and its species, so item 3 has species 4. That species has a commission
    // rate below but no reference price, which lets the two kinds of gap be told apart.
    const std::vector<ItemOrdem> itens{{1, 1}, {2, 2}, {3, 4}};
    const std::vector<std::pair<qlonglong, Decimal>> pautas{{1, dec("4050")}, {2, dec("3150")}};
    const std::vector<std::pair<qlonglong, Decimal>> aliquotas{{1, dec("1.5")}, {2, dec("1")}, {4, dec("2")}};

    // With neither a state nor a commission pending no item is rewritten, even though prices and
    // rates are at hand.
    EXPECT_TRUE(calculaReescritaItens(itens, {}, pautas, aliquotas).empty());

    ReescritaPendente pauta;
    pauta.ufPauta = QStringLiteral("MT");
    std::vector<ReescritaItem> r = calculaReescritaItens(itens, pauta, pautas, aliquotas);
    ASSERT_EQ(r.size(), 3u);
    // The two flags say which columns to write. With just a state pending the commission flag
    // stays off, so the items' rates are not touched.
    EXPECT_TRUE(r[0].pauta && !r[0].comissao);
    EXPECT_EQ(r[0].valorPauta, dec("4050"));
    EXPECT_EQ(r[1].valorPauta, dec("3150"));
    // The price is still flagged for writing, but without a value, so a missing reference price
    // does not stop the rewrite.
    EXPECT_EQ(r[2].valorPauta, std::nullopt); // no reference price for the species

    ReescritaPendente porEspecie;
    // Type 1 with the per-species flag on: item 3 takes the 2 of species 4, not a rate looked up
    // by its own id.
    porEspecie.comissao = ComissaoEspecie{1, 1, 0};
    r = calculaReescritaItens(itens, porEspecie, pautas, aliquotas);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[2].comissao && !r[2].pauta);
    EXPECT_EQ(r[0].aliquotaComissao, dec("1.5"));
    EXPECT_EQ(r[2].aliquotaComissao, dec("2"));

    ReescritaPendente unica; // not per species: every rate goes to 0
    // The list of rates is empty in this call, which shows that none is looked up when the
    // commission is not per species.
    unica.comissao = ComissaoEspecie{2, 0, 0};
    for (const ReescritaItem &i : calculaReescritaItens(itens, unica, pautas, {})) EXPECT_EQ(i.aliquotaComissao, Decimal());

    // Species 4 has lost its rate here. A missing rate throws, whereas a missing price above was
    // let through, because the commission would otherwise be wrong without notice.
    try {
        calculaReescritaItens(itens, porEspecie, pautas, {{1, dec("1.5")}, {2, dec("1")}});
        ADD_FAILURE() << "a species without a rate was accepted";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("[1]"))) << e.message().toStdString();
    }
}

TEST_F(PartesTest, ReescritaDosItensSoNaGravacao) {
    // Puts all items of order 1003 in one text, as id:price:rate in id order, so a single
    // comparison shows a change in any of them.
    const QString itens = QStringLiteral(
        "SELECT string_agg(id_item_ordem_compra_gado || ':' || coalesce(valor_pauta::text, '-') || ':' ||"
        " coalesce(aliquota_comissao::text, '-'), ' ' ORDER BY id_item_ordem_compra_gado)"
        "  FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1003");
    const QString antes = um(itens);
    EXPECT_EQ(antes, U("3:4200.00:0.00 4:3600.00:0.00"));

    // The farm moved to Mato Grosso and the advisor to one with rates per species.
    ReescritaPendente pendente;
    // Both rewrites wait in one object until the save. Nothing is asked of the database until
    // leReescritaItens works out the new values.
    pendente.ufPauta = QStringLiteral("MT");
    pendente.comissao = comissaoEspecie(database, QStringLiteral("201"));
    const std::vector<ReescritaItem> r = leReescritaItens(database, 1003, pendente);
    EXPECT_EQ(um(itens), antes); // worked out, nothing written yet

    // A save the database refuses takes the rewrites back with it.
    database.startTransaction();
    // Items 3 and 4 take the Mato Grosso prices 4050 and 3450 and the rates 1.50 and 1.25, which
    // ComissaoPorEspecie lists for the species 1 and 3 of commission type 1.
    aplicaReescritaItens(database, r);
    EXPECT_EQ(um(itens), U("3:4050.00:1.50 4:3450.00:1.25"));
    // The rewrites have no transaction of their own that outlives this one, so the caller's
    // rollback restores the old prices and rates.
    database.rollback();
    EXPECT_EQ(um(itens), antes);

    {
        // The list worked out before the rollback is applied again without a new read. Without the
        // commit the rewrite would not be kept.
        db::Transaction gravacao(database);
        aplicaReescritaItens(database, r);
        gravacao.commit();
    }
    EXPECT_EQ(um(itens), U("3:4050.00:1.50 4:3450.00:1.25"));

    // A species without a rate stops the save before any item is written.
    tdb.admin("INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
              " id_especie_gado, quantidade, valor_pauta, aliquota_comissao) VALUES (90, 1003, 4, 2, 4800, 0)");
    // The state changes too, so the prices of items 3 and 4 would also be due for a rewrite, and
    // unchanged text below means that no part was written.
    pendente.ufPauta = QStringLiteral("MS");
    const QString comTouro = um(itens);
    // The error comes from the reading step, before aplicaReescritaItens is called, so there is
    // nothing to roll back.
    EXPECT_THROW(leReescritaItens(database, 1003, pendente), Error);
    EXPECT_EQ(um(itens), comTouro);
}

TEST_F(PartesTest, EstadoDoCartaoDeAssinatura) {
    // painel says whether the panel shows, decidido whether the state of the card could be
    // settled, and anexado whether a valid card is there.
    struct Caso {
        QVariant pecuarista, exige;
        bool painel, decidido, anexado;
        const char *texto;
    };
    // The destination's flag decides first: with 0 or null the panel is hidden and nothing is
    // settled, even for 101, who has a card. With the flag on but no rancher the panel shows
    // without text and undecided. An expired card counts as not attached and has its own text with
    // the date.
    const Caso casos[] = {
        {101, 1, true, true, true, "Cartão de Assinatura Anexado"},
        {103, 1, true, true, false, "Cartão de Assinatura Expirado em 30/11/2026"},
        {102, 1, true, true, false, "Cartão de Assinatura não Anexado no Cadastro de Pecuarista"},
        {101, 0, false, false, false, ""},
        {101, QVariant(), false, false, false, ""},
        {QVariant(), 1, true, false, false, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pecuarista.toString().toStdString() + "/" + c.exige.toString().toStdString());
        const EstadoCartao e = estadoCartaoAssinatura(database, c.pecuarista, c.exige);
        EXPECT_EQ(e.painelVisivel, c.painel);
        EXPECT_EQ(e.decidido, c.decidido);
        EXPECT_EQ(e.anexado, c.anexado);
        EXPECT_EQ(e.texto, U(c.texto));
    }
}

TEST(PartesRegras, TipoDoCartaoPeloConteudo) {
    // The contents with zero bytes pass their length, otherwise the array would end at the first
    // zero. "\x7F" is split from "ELF" because the E would be read as part of the hex number. The
    // mark must stand at the very start and be whole: a space before %PDF, or just the first four
    // bytes of the PNG mark, gives no type.
    const std::pair<QByteArray, const char *> casos[] = {
        {QByteArray("%PDF-1.7\n..."), "pdf"},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "png"},
        {QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), "jpg"},
        {QByteArray("\x7F" "ELF\x02\x01\x01", 7), nullptr},
        {QByteArray("#!/bin/sh\nrm -rf ~\n"), nullptr},
        {QByteArray("MZ\x90\0", 4), nullptr},
        {QByteArray(" %PDF-1.4"), nullptr},
        {QByteArray("\x89PNG", 4), nullptr},
        {QByteArray(), nullptr},
    };
    for (const auto &[conteudo, tipo] : casos) {
        const std::optional<QString> t = tipoCartao(conteudo);
        EXPECT_EQ(t.has_value(), tipo != nullptr) << conteudo.toHex().toStdString();
        // The check above does not leave the test, so both sides are tested again before the type
        // is read.
        if (t && tipo) {
            EXPECT_EQ(*t, QString::fromLatin1(tipo));
        }
    }
}

namespace {

// Puts a recorder in place of the program that opens cards, so a test sees which file would be
// opened and starts no viewer.
class CartaoTest : public PartesTest {
protected:
    void SetUp() override {
        PartesTest::SetUp();
        // The lambda holds this fixture's address and answers with the value of aceita at the time
        // of the call, so a test can change it after SetUp.
        defineAbridorCartao([this](const QUrl &url) {
            abertos.push_back(url);
            return aceita;
        });
    }
    // Needed after every test: the recorder would otherwise point to a fixture that no longer
    // exists when a card is next opened.
    void TearDown() override { defineAbridorCartao({}); }

    // Files of the card folder.
    QStringList arquivos() { return QDir(pastaCartoes()).entryList(QDir::Files); }

    std::vector<QUrl> abertos;
    // Set to false to act as a desktop on which no program opens the file.
    bool aceita = true;
};

} // namespace

TEST_F(CartaoTest, PdfAbertoNumaPastaPrivada) {
    const ResultadoAberturaCartao r = abreCartaoAssinatura(database, 101);
    ASSERT_FALSE(r.aviso.has_value());
    ASSERT_EQ(abertos.size(), 1u);
    // The path handed to the opener and the one returned to the caller have to be the same file.
    EXPECT_EQ(abertos[0], QUrl::fromLocalFile(r.arquivo));

    // Our own name in our own folder; the stored name is not used.
    const QFileInfo arquivo(r.arquivo);
    // The ending follows from the type found in the content, and the rest of the name is made by
    // the program, so a stored name cannot choose the path.
    EXPECT_EQ(arquivo.fileName(), U("cartao_assinatura_1.pdf"));
    EXPECT_EQ(arquivo.absolutePath(), QDir(pastaCartoes()).absolutePath());
    QFile f(r.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), U("%PDF-1.4 cartão de assinatura"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pastaCartoes()).constData(), &st), 0);
    // Only the owner may list or enter the folder, whatever umask the test runs under.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    ASSERT_EQ(::stat(QFile::encodeName(r.arquivo).constData(), &st), 0);
    // The card shows a person's signature, so neither the group nor others get any right to the
    // file.
    EXPECT_EQ(st.st_mode & 0077, 0u); // nobody else reads it
    EXPECT_EQ(st.st_mode & 0111, 0u); // and it is no program

    // Opened again: the same file, rewritten.
    EXPECT_EQ(abreCartaoAssinatura(database, 101).arquivo, r.arquivo);
    // The second call goes through the opener too; a file left by the first one does not make it
    // skip that step.
    EXPECT_EQ(abertos.size(), 2u);
}

TEST_F(CartaoTest, ConteudoQueNaoEPdfPngOuJpegNaoEGravadoNemAberto) {
    // The names promise a PDF or a JPEG and the contents are something else, so these cases pass
    // only if the content decides and the name does not.
    const std::pair<const char *, const char *> cartoes[] = {
        {"7f454c4602010100000000000000000003003e00", "cartao.pdf"},      // a program named as a PDF
        {"23212f62696e2f73680a726d202d7266207e0a", "cartao.pdf"},        // a shell script
        {"4d5a90000300000004000000ffff0000", "cartao_assinatura.jpg"},   // a Windows program
    };
    // Every pass adds one more card to rancher 102, so each row needs an id of its own; earlier
    // rows stay in the table.
    int id = 50;
    for (const auto &[hex, nome] : cartoes) {
        SCOPED_TRACE(nome);
        tdb.admin("INSERT INTO valto_pec.pecuarista_assinatura (id_pecuarista_assinatura, id_pecuarista, data_inclusao,"
                  " cartao_assinatura_nome, cartao_assinatura_arquivo) VALUES (" +
                  std::to_string(id++) + ", 2, now(), '" + nome + "', decode('" + hex + "', 'hex'))");
        // The folder may already hold cards from other tests, so the list is compared with the one
        // before the call and not with an empty folder.
        const QStringList antes = arquivos();
        try {
            abreCartaoAssinatura(database, 102);
            ADD_FAILURE() << "the card was opened";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), U("Erro ao Carregar o Cartão de Assinatura!\nO arquivo anexado não é um PDF, PNG ou "
                                     "JPEG e não será aberto. Anexe novamente o cartão no Cadastro de Pecuarista."));
        }
        EXPECT_EQ(arquivos(), antes);
        EXPECT_TRUE(abertos.empty());
    }
}

TEST_F(CartaoTest, SemCartaoOuSemProgramaQueAbra) {
    // A missing card is an ordinary answer: it comes back as a notice in the result, whereas
    // content of the wrong type or a failed opening throws.
    ResultadoAberturaCartao r = abreCartaoAssinatura(database, 102); // no card
    ASSERT_TRUE(r.aviso.has_value());
    EXPECT_EQ(r.aviso->mensagem, U("Cartão de Assinatura não Anexado! Verifique."));
    EXPECT_EQ(r.aviso->tipo, TipoMensagem::Informacao);
    r = abreCartaoAssinatura(database, QVariant());
    EXPECT_TRUE(r.aviso.has_value());
    // A name of blanks counts as no card, although the row and its content are still there.
    tdb.admin("UPDATE valto_pec.pecuarista_assinatura SET cartao_assinatura_nome = ' ' WHERE id_pecuarista = 1");
    EXPECT_TRUE(abreCartaoAssinatura(database, 101).aviso.has_value());
    EXPECT_TRUE(abertos.empty());

    tdb.admin("UPDATE valto_pec.pecuarista_assinatura SET cartao_assinatura_nome = 'c.png',"
              " cartao_assinatura_arquivo = decode('89504e470d0a1a0a0000000d49484452', 'hex') WHERE id_pecuarista = 1");
    // The content is now accepted, so the failure below can come only from the opener's answer.
    aceita = false;
    try {
        abreCartaoAssinatura(database, 101);
        ADD_FAILURE() << "a card nobody opened was reported as opened";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(U("Erro ao Carregar o Cartão de Assinatura!\n"))) << e.message().toStdString();
    }
    // The opener was called this once, and with the .png ending: the type was settled before the
    // opening failed. The notices above never reached it.
    EXPECT_EQ(abertos.size(), 1u);
    EXPECT_TRUE(abertos[0].toLocalFile().endsWith(QStringLiteral("cartao_assinatura_1.png")));
}

TEST_F(PartesTest, PesquisasDasPartes) {
    // The first column of every row, in order.
    auto coluna = [&](const Pesquisa &p, const db::Params &params = {}) {
        // The search is run as a subquery to give it a fixed order, so its SQL has to be valid
        // inside parentheses. ORDER BY 1 sorts by its first column.
        db::Result r = database.exec(QStringLiteral("SELECT * FROM (") + p.sql + QStringLiteral(") s ORDER BY 1"),
                                     params);
        QStringList out;
        // resultado counts columns from 1 and the result from 0. It names the column whose value
        // the search hands back, which need not be the first.
        for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, p.resultado - 1).toString();
        return out.join(QLatin1Char(' '));
    };
    // The inactive advisor 204 and rancher 104 are still listed by these two searches;
    // verificaAssessor and verificaPecuarista are what refuse them.
    EXPECT_EQ(coluna(pesquisaAssessor()), U("201 202 204"));
    EXPECT_EQ(coluna(pesquisaPecuarista()), U("101 102 103 104 105"));
    // Três Lagoas was released, Água Limpa and Santa Clara never blocked; Santa Rita's approved block
    // still hides it, not the owner's other farm.
    EXPECT_EQ(coluna(pesquisaPropriedade(101)), U("1001 1005 1006"));
    EXPECT_EQ(coluna(pesquisaPropriedade(102)), U("1008"));
    EXPECT_EQ(coluna(pesquisaPropriedade(104)), U(""));
    EXPECT_EQ(coluna(pesquisaMoeda()), U("1 2 3"));
    EXPECT_EQ(coluna(pesquisaTransportadora()), U("1 2"));
    EXPECT_EQ(coluna(pesquisaDestinoAbate()), U("CN MI UE"));
    // Just the start of the list is fixed, so entities with higher codes can be there as well.
    // Unlike the rancher search, this one leaves out 104.
    EXPECT_TRUE(coluna(pesquisaResponsavelAbate()).startsWith(U("101 102 103 105 201 202 203 211")));
    EXPECT_FALSE(coluna(pesquisaResponsavelAbate()).contains(U("104")));

    // The buyers' words are bound; Pedro left the company.
    const Pesquisa comprador = pesquisaComprador();
    // The code is in the second column here, which is why the rows below are read at index 1.
    EXPECT_EQ(comprador.resultado, 2);
    db::Result r = database.exec(comprador.sql, {{QStringLiteral("WordSearch"), QStringLiteral("%A%")}});
    QStringList nomes;
    for (int i = 0; i < r.rowCount(); ++i) nomes << r.value(i, 1).toString();
    // This query runs without the ORDER BY of the helper above, so 3 2 1 is the order the search
    // itself gives.
    EXPECT_EQ(nomes.join(QLatin1Char(' ')), U("3 2 1"));
    // Bound as a value, the quote and the OR are just letters to look for in a name, and no buyer
    // matches. Pasted into the SQL, they would change the condition.
    r = database.exec(comprador.sql, {{QStringLiteral("WordSearch"), QStringLiteral("%' OR 1=1 --%")}});
    EXPECT_EQ(r.rowCount(), 0);
}
