/*
 * Checks the rules for picking a rancher by typed code: parsing the text, loading the entity
 * behind the code, turning it into the farm list's filter value and refusing entities that may not
 * be used. The lookups run against a test database opened afresh for each test, so the expected
 * names and codes are rows of that data. An entity found by code is not yet a usable rancher: the
 * filter and the refusal each apply their own condition to it.
 */
#include "farms/core/pecuarista.h"
#include "farms/core/validacao_propriedade.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::propriedades;

namespace {

class PecuaristaTest : public ::testing::Test {
protected:
    void SetUp() override { database.open(tdb.settings()); }
    // Declared before database, so it is constructed first and destroyed last; the Database object
    // that uses its settings is gone before it is torn down.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("PecuaristaDb")};
};

} // namespace

TEST_F(PecuaristaTest, CodigoDigitado) {
    EXPECT_EQ(codigoPecuarista(QStringLiteral(" 101 ")), 101);
    for (const char *texto : {"", "abc", "10a", "1.5"}) {
        try {
            // Reaching the next line means no Error was thrown, which is itself the failure;
            // without ADD_FAILURE a silently accepted text would pass the loop.
            codigoPecuarista(QString::fromLatin1(texto));
            ADD_FAILURE() << texto;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("O código do Pecuarista deve ser um número! ")) << texto;
        }
    }
    EXPECT_TRUE(verificaPecuaristaAoSair(QStringLiteral("101")));
    EXPECT_FALSE(verificaPecuaristaAoSair(QStringLiteral("0")));
    EXPECT_FALSE(verificaPecuaristaAoSair(QString()));
}

TEST_F(PecuaristaTest, EntidadeDoCodigoEFiltroDaLista) {
    const auto p = entidadePorCodigo(database, 105);
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->idEntidade, 105);
    EXPECT_TRUE(p->pecuarista);
    EXPECT_EQ(p->nome, QStringLiteral("Luiz Fernando Tavares"));
    EXPECT_EQ(entidadeDaLista(p).toLongLong(), 105);

    // A code that matches nobody lists no farm at all.
    const auto ninguem = entidadePorCodigo(database, 0);
    EXPECT_FALSE(ninguem);
    // The missing entity becomes a null value, not 0. In SQL, id_entidade = NULL is true for no
    // row, so the count below is 0 without a special case in the query.
    const QVariant filtro = entidadeDaLista(ninguem);
    EXPECT_TRUE(db::isNullValue(filtro));
    EXPECT_EQ(db::variantToInt(database.scalar(
                  QStringLiteral("SELECT count(*) FROM valto_pec.propriedade_rural WHERE id_entidade = :entidade"),
                  {{QStringLiteral("entidade"), filtro}})),
              0);
    // ... and neither does an entity that is not a rancher.
    tdb.admin("INSERT INTO valto_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao)"
              " VALUES (5001, 203, 'CHACARA DO FRIGORIFICO')");
    const auto cliente = entidadePorCodigo(database, 203);
    // Entity 203 now exists and owns farm 5001, so a null filter here can only come from its not
    // being a rancher.
    ASSERT_TRUE(cliente);
    EXPECT_FALSE(cliente->pecuarista);
    EXPECT_TRUE(db::isNullValue(entidadeDaLista(cliente)));
    EXPECT_TRUE(entidadePorCodigo(database, 104)->pecuarista);   // inactive, still a rancher
    EXPECT_EQ(descricaoTipoPecuarista(database), QStringLiteral("Proprietario"));
}

TEST_F(PecuaristaTest, SoPecuaristaAtivo) {
    EXPECT_EQ(recusaPecuarista(database, 101), std::nullopt);
    EXPECT_EQ(recusaPecuarista(database, 105), std::nullopt);
    // The two refusals differ in severity as well as text: a non-rancher gets Informacao, an
    // inactive rancher gets Erro. An empty optional means the rancher is accepted.
    const auto cliente = recusaPecuarista(database, 203);
    ASSERT_TRUE(cliente);
    EXPECT_EQ(cliente->mensagem, QStringLiteral("O Código selecionado não é um pecuarista valido! "));
    EXPECT_EQ(cliente->aviso, Aviso::Informacao);
    const auto inativo = recusaPecuarista(database, 104);
    ASSERT_TRUE(inativo);
    EXPECT_EQ(inativo->mensagem, QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. "
                                                "Verificar o Cadastro de Entidades! "));
    EXPECT_EQ(inativo->aviso, Aviso::Erro);
    // A code with no entity must be refused too; only the presence of a refusal is checked, not
    // its text.
    EXPECT_TRUE(recusaPecuarista(database, 999999));
}
