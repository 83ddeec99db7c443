/*
 * Checks the farms of the demo database against the rules the farm code applies when saving. The
 * fixture opens a connection to a test database, and the first test turns each stored farm into a
 * DadosPropriedade and passes it to validaGravacao. The second test stays in SQL, comparing the
 * stored values of one farm and the answers of a database function. Expected values are literals,
 * so a change to the demo data must be matched here.
 */
#include "farms/core/bloqueio_propriedade.h"
#include "farms/core/validacao_propriedade.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::propriedades;

namespace {

class DemoPropriedades : public ::testing::Test {
protected:
    void SetUp() override { database.open(tdb.settings()); }
    // Declared before the connection so that it is destroyed after it: members go in reverse
    // order.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("DemoPropriedadesDb")};
};

} // namespace

TEST_F(DemoPropriedades, PecuaristasTemPropriedadesQuePassamNasConferencias) {
    // One id:count pair for each rancher; 3+2+2+1+1 gives the nine rows required below.
    EXPECT_EQ(tdb.adminScalar("SELECT string_agg(id_entidade || ':' || n, ',' ORDER BY id_entidade) FROM"
                              " (SELECT id_entidade, count(*) n FROM valto_pec.propriedade_rural GROUP BY 1) x"),
              "101:3,102:2,103:2,104:1,105:1");

    // Changing a demo farm without touching its registration passes every check.
    const ConfiguracaoValidacao config = carregaConfiguracao(database);
    // The LEFT JOINs keep a farm whose postal code or city is not found. It then fails the check
    // on uf by name instead of quietly lowering the row count. The loop reads columns by position,
    // so their order here matters.
    db::Result r = database.exec(QStringLiteral(
        "SELECT p.id_propriedade_rural, p.id_entidade, p.descricao, p.inscricao_produtor, c.uf, p.endereco,"
        " p.bairro, p.cnpj_propriedade, p.aliquota_funrural"
        " FROM valto_pec.propriedade_rural p"
        " LEFT JOIN valto_fin.cep ON cep.cep = p.cep LEFT JOIN valto_fin.cidade c ON c.id_cidade = cep.codigo_cidade"
        " ORDER BY 1"));
    ASSERT_EQ(r.rowCount(), 9);
    for (int i = 0; i < r.rowCount(); ++i) {
        DadosPropriedade d;
        d.idEntidade = db::variantToInt(r.value(i, 1));
        d.nome = db::variantToString(r.value(i, 2));
        // Giving both fields the stored value is what makes the registration count as unchanged.
        d.inscricao = d.inscricaoAnterior = db::variantToString(r.value(i, 3));
        d.uf = db::variantToString(r.value(i, 4));
        EXPECT_FALSE(d.uf.isEmpty()) << d.nome.toStdString();
        d.endereco = db::variantToString(r.value(i, 5));
        d.bairro = db::variantToString(r.value(i, 6));
        d.cnpjPropriedade = db::variantToString(r.value(i, 7));
        d.aliquotaFunrural = db::variantToDecimal(r.value(i, 8));
        // An empty result means accepted; the message may be read only when there is a refusal,
        // hence the conditional in the next statement.
        const auto recusa = validaGravacao(database, d, config, true);
        EXPECT_FALSE(recusa) << d.nome.toStdString() << ": " << (recusa ? recusa->mensagem.toStdString() : "");
    }

    // New farms get keys after the demo ones; Ouro Verde is blocked.
    EXPECT_GT(std::stoll(tdb.adminScalar("SELECT nextval('valto_pec.sq_propriedade_rural')")), 1009);
    EXPECT_EQ(situacaoBloqueio(database, 1007), QStringLiteral("B"));
    EXPECT_EQ(tdb.adminScalar("SELECT tipo_entidade || possui_cnpj FROM valto_ven.entidade e"
                              " JOIN valto_pec.pecuarista p USING (id_entidade) WHERE id_entidade = 105"),
              "F1");
}

TEST_F(DemoPropriedades, PropriedadesAntigasGanhamOsPadroes) {
    // Joining with || gives NULL if any part is NULL, so a match also shows that none of the six
    // columns is NULL.
    EXPECT_EQ(tdb.adminScalar("SELECT tipo_estabelecimento || criacao_alimentacao || tipos_rocada ||"
                              " destino_animal_morto || silos || pecuaria_leite"
                              " FROM valto_pec.propriedade_rural WHERE id_propriedade_rural = 1004"),
              "CIMC00");
    // One letter per call. The fourth number is the first with its last digit changed from 0 to 1,
    // and turns S into N. The last N comes from the function itself, since a NULL result would
    // show as a question mark.
    EXPECT_EQ(tdb.adminScalar("SELECT valto_mat.cnpj('45.723.174/0002-00') || valto_mat.cnpj('456.123.789-55') ||"
                              " valto_mat.cnpj('99.999.999/9999-99') || valto_mat.cnpj('45.723.174/0002-01') ||"
                              " coalesce(valto_mat.cnpj(NULL), '?')"),
              "SSNNN");
}
