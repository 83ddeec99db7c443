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
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("PecuaristaDb")};
};

} // namespace

TEST_F(PecuaristaTest, CodigoDigitado) {
    EXPECT_EQ(codigoPecuarista(QStringLiteral(" 101 ")), 101);
    for (const char *texto : {"", "abc", "10a", "1.5"}) {
        try {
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
    ASSERT_TRUE(p);
    EXPECT_EQ(p->idEntidade, 105);
    EXPECT_EQ(p->nome, QStringLiteral("Luiz Fernando Tavares"));
    EXPECT_EQ(entidadeDaLista(p).toLongLong(), 105);

    // A code that matches nobody lists no farm at all.
    const auto ninguem = entidadePorCodigo(database, 0);
    EXPECT_FALSE(ninguem);
    const QVariant filtro = entidadeDaLista(ninguem);
    EXPECT_TRUE(db::isNullValue(filtro));
    EXPECT_EQ(db::variantToInt(database.scalar(
                  QStringLiteral("SELECT count(*) FROM valto_pec.propriedade_rural WHERE id_entidade = :entidade"),
                  {{QStringLiteral("entidade"), filtro}})),
              0);
    EXPECT_EQ(descricaoTipoPecuarista(database), QStringLiteral("Proprietario"));
}

TEST_F(PecuaristaTest, SoPecuaristaAtivo) {
    EXPECT_EQ(recusaPecuarista(database, 101), std::nullopt);
    EXPECT_EQ(recusaPecuarista(database, 105), std::nullopt);
    const auto cliente = recusaPecuarista(database, 203);
    ASSERT_TRUE(cliente);
    EXPECT_EQ(cliente->mensagem, QStringLiteral("O Código selecionado não é um pecuarista valido! "));
    EXPECT_EQ(cliente->aviso, Aviso::Informacao);
    const auto inativo = recusaPecuarista(database, 104);
    ASSERT_TRUE(inativo);
    EXPECT_EQ(inativo->mensagem, QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. "
                                                "Verificar o Cadastro de Entidades! "));
    EXPECT_EQ(inativo->aviso, Aviso::Erro);
    EXPECT_TRUE(recusaPecuarista(database, 999999));
}

TEST_F(PecuaristaTest, CepDoCadastroLocal) {
    DadosCep d;
    ASSERT_EQ(consultaCepLocal(database, QStringLiteral("79601-001"), d), 0);
    EXPECT_EQ(d.idCidade, 5008305);
    EXPECT_EQ(d.codigoMunicipio, QStringLiteral("5008305"));
    EXPECT_EQ(d.cep, QStringLiteral("79601-001"));
    EXPECT_EQ(d.endereco, QStringLiteral("AVENIDA CAPITAO OLINTO MANCINI"));
    EXPECT_EQ(d.bairro, QStringLiteral("CENTRO"));
    EXPECT_EQ(d.municipio, QStringLiteral("Três Lagoas"));
    EXPECT_EQ(d.uf, QStringLiteral("MS"));

    DadosCep semRua;
    ASSERT_EQ(consultaCepLocal(database, QStringLiteral("68500-000"), semRua), 0);
    EXPECT_TRUE(semRua.endereco.isEmpty());
    EXPECT_EQ(semRua.uf, QStringLiteral("PA"));

    // A city whose CODIGO differs from its key is still found through the key.
    tdb.admin("INSERT INTO valto_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (9000001, 77, 'Aquidauana', 'MS');"
              "INSERT INTO valto_fin.cep (cep, codigo_cidade) VALUES ('79200-000', 9000001);");
    DadosCep outra;
    EXPECT_EQ(consultaCepLocal(database, QStringLiteral("79200-000"), outra), 0);
    EXPECT_EQ(outra.municipio, QStringLiteral("Aquidauana"));

    DadosCep nada;
    EXPECT_EQ(consultaCepLocal(database, QStringLiteral("00000-000"), nada), -1);
    EXPECT_EQ(consultaCepLocal(database, QString(), nada), -1);
}
