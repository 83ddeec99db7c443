/*
 * Runs the cost-distribution rules of a payable title against a test database: first the checks on
 * one cost row, then the totals that tell how much of the title is still to distribute. A refused
 * row surfaces as a Recusa exception whose text is the user's message, and the first test compares
 * that text in full. The totals test changes stored rows from outside and reopens the query,
 * because the figures come from what was last read.
 */
#include "payables/core/custos_titulo.h"
#include "payables/core/satelites_titulo.h"
#include "platform/db/database.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace valto;
using namespace valto::titulos;

namespace {

// Literals here carry accents, so they are decoded as UTF-8.
QString S(const char *s) { return QString::fromUtf8(s); }

class CustosTitulo : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        // The company is chosen on the connection the test itself uses, right after it opens.
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    // Declared before the connection, so it is destroyed after it: the database outlives whoever
    // is connected to it.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

TEST_F(CustosTitulo, ChecagensDaLinhaDeCusto) {
    const Configuracao config = leConfiguracao(database);
    TituloDoCusto avulso;
    avulso.empresa = avulso.empresaLocal = 1;
    avulso.fornecedor = 102;
    avulso.numero = S("NF-1");
    avulso.origem = S("D");
    avulso.emissao = QDate(2026, 12, 16);
    avulso.vencimento = QDate(2026, 12, 20);
    TituloDoCusto araguaia = avulso;   // its commitment asks 15 days
    araguaia.empresa = araguaia.empresaLocal = 2;
    TituloDoCusto daNota = avulso;     // title 1: the invoice's rows
    daNota.origem = S("M");
    daNota.notaEntrada = 5001;

    // Leaves nova as the struct sets it; the last case of the table counts on the row being a new
    // one.
    const auto linha = [](const char *empenho, qlonglong objeto) {
        LinhaCusto l;
        l.empenho = S(empenho);
        l.objeto = objeto;
        return l;
    };
    struct Caso {
        const char *nome;
        LinhaCusto linha;
        TituloDoCusto titulo;
        QString mensagem;   // empty: accepted
    };
    // "prazo do empenho" has 4 days, from 16 to 20 December, where the commitment asks for more
    // than 15.
    const Caso casos[] = {
        {"valida com objeto", linha("3.1.01.001", 10), avulso, {}},
        {"valida sem objeto", linha("3.1.01.001", 0), avulso, {}},
        {"empenho so com objeto de outro", linha("3.1.01.003", 30), avulso,
         S("Empenho Inexistente ou não permitido para o usuário!")},
        {"objeto fora do empenho", linha("3.1.01.001", 20), avulso,
         S("Objeto Custo Inexistente ou não permitido para o usuário!")},
        {"sem objeto onde o empenho pede um", linha("3.1.01.002", 0), avulso,
         S("Empenho não cadastrado ou não permitido para o objeto de custo!")},
        {"empenho inativo", linha("3.1.01.009", 10), avulso,
         S("Empenho não cadastrado ou não permitido para o objeto de custo!")},
        {"grupo de receitas", linha("4.1.01.001", 10), avulso,
         S("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !")},
        {"grupo nao operacional", linha("5.1.01.001", 10), avulso, {}},
        {"prazo do empenho", linha("3.1.01.002", 20), araguaia, S("O prazo de vencimento deve ser maior que 15 dias!")},
        {"linha nova de titulo de nota", linha("3.1.01.001", 10), daNota,
         S("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, "
           "é necessário ajustar a Distribuição Financeira da Nota!")},
    };
    for (const Caso &c : casos) {
        // Stays empty when nothing is thrown, which is how an accepted row matches its empty
        // expectation. Another kind of exception is not caught and fails the test.
        QString recusa;
        try {
            validaLinhaCusto(database, c.linha, c.titulo, config);
        } catch (const Recusa &r) {
            recusa = r.message();
        }
        EXPECT_EQ(recusa, c.mensagem) << c.nome;
    }

    // a row of the invoice's title whose commitment and object stay may change its value
    LinhaCusto valor = linha("3.1.01.001", 10);
    // The same commitment and object were refused above as a new row on this title; marked as
    // existing, with equal previous values, the row passes.
    valor.nova = false;
    valor.empenhoAnterior = valor.empenho;
    valor.objetoAnterior = valor.objeto;
    EXPECT_NO_THROW(validaLinhaCusto(database, valor, daNota, config));

    // a released due date lets the short term pass
    tdb.admin("INSERT INTO valto_fin.liberacao_vencimento_pagar VALUES (2, 102, 'NF-1', 'COMPRADOR', '2026-12-20')");
    // The release carries the title's company 2, supplier 102, number and due date.
    EXPECT_NO_THROW(validaLinhaCusto(database, linha("3.1.01.002", 20), araguaia, config));
}

// The totals of the distribution: no row for a title without cost rows, whose
// whole value is then still to distribute.
TEST_F(CustosTitulo, TotaisDaDistribuicao) {
    TituloPagarDados dados(database);
    SatelitesTitulo s(dados);
    dados.abre(1);
    s.abreTotalCusto();
    EXPECT_EQ(s.Q_Total_Custo->recordCount(), 1);
    EXPECT_EQ(s.distribuido(), Decimal(12500));
    // The argument is ignored while a totals row exists: 12500 of 12500 leaves zero, whatever 99
    // says.
    EXPECT_TRUE(s.aDistribuir(Decimal(99)).isZero());
    tdb.admin("UPDATE valto_fin.custo_titulo_pagar SET valor = 12000 WHERE id_custo_titulo_pagar = 1");
    s.abreTotalCusto();
    // 12500 less the 12000 just stored, seen only because the totals were reopened.
    EXPECT_EQ(s.aDistribuir(Decimal(99)), Decimal(500));
    dados.abre(2);
    s.abreTotalCusto();
    EXPECT_TRUE(s.Q_Total_Custo->isEmpty());
    EXPECT_TRUE(s.distribuido().isZero());
    // With no totals row the argument is returned whole.
    EXPECT_EQ(s.aDistribuir(Decimal(3000)), Decimal(3000));
}
