/*
 * Tests the generation of further installments from an existing title: their numbers, due dates,
 * values and copied cost rows. The fixture stores source title 7000 with two cost rows, pedido()
 * builds a request for it, and geraParcelas turns the request into new rows and returns their
 * keys, numbers and values. Most refusals are checked through recusa(), which also compares row
 * counts, because a failed generation must leave no title or cost behind. The number and cost
 * rules are also tested alone, on plain values without a database.
 */
#include "payables/core/parcelas_titulo.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
// parse gives an optional that is dereferenced unchecked, so only well-formed decimal texts may be
// passed.
Decimal D(const char *s) { return *Decimal::parse(QString::fromUtf8(s)); }

class Parcelas : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
        // a hand-entered title of 1000,00 with cost rows of 600 and 400
        tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
                  " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
                  " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, usuario_criacao,"
                  " modalidade_pagamento, multa, observacao) VALUES (7000, 102, '2026-12-15', '2027-01-10', '2027-01-10',"
                  " 1000, 'NF100-1', 5, 'D', 1, 1, '.', 1, 'COMPRADOR', '00', 12.5, 'Aluguel do curral');"
                  "INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                  " codigo_empenho, codigo_objeto_custo, valor, origem) VALUES"
                  " (7001, 7000, '3.1.01.001', 10, 600, 'D'), (7002, 7000, '3.1.01.002', 20, 400, 'D')");
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    int titulos() { return std::stoi(admin("SELECT count(*) FROM valto_fin.titulo_pagar")); }
    int custos() { return std::stoi(admin("SELECT count(*) FROM valto_fin.custo_titulo_pagar")); }
    // Leaves the rule and the interval at their defaults, which give due dates 30 days apart
    // counted from 10/01/2027, as the generation test shows.
    PedidoParcelas pedido(int n) {
        PedidoParcelas p;
        p.origem = 7000;
        p.quantidade = n;
        p.base = QDate(2027, 1, 10);
        return p;
    }
    // Generation that must be refused with `mensagem`, leaving every row as it was.
    void recusa(const PedidoParcelas &p, const QString &mensagem) {
        const int t = titulos(), c = custos();
        try {
            geraParcelas(database, p);
            // ADD_FAILURE records the error without leaving the function, so the row counts below
            // are still compared.
            ADD_FAILURE() << "no refusal";
        } catch (const Recusa &r) {
            EXPECT_EQ(r.message(), mensagem);
        }
        EXPECT_EQ(titulos(), t);
        EXPECT_EQ(custos(), c);
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

} // namespace

TEST(NumerosParcelas, ContamDaParteEntreSeparadores) {
    // The part after the first separator, - or /, is the counter, and what follows the next
    // separator is kept unchanged. The results write the first separator as - and the second as /:
    // A/B/C gives A-1/C, and X-5-7-9 counts 5 up to 6 and keeps 7-9. Without a separator the whole
    // text is counted after an empty prefix, so 123 gives -124. Text that is no number counts from
    // 0, an empty part from 1, and blanks around the digits are ignored.
    const struct {
        const char *origem;
        int n;
        QStringList esperado;
    } casos[] = {
        {"NF100-1", 3, {S("NF100-2"), S("NF100-3"), S("NF100-4")}},
        {"NF100-1/3", 2, {S("NF100-2/3"), S("NF100-3/3")}},
        {"123", 2, {S("-124"), S("-125")}},
        {"NF100-A", 2, {S("NF100-1"), S("NF100-2")}},
        {"NF/7", 1, {S("NF-8")}},
        {"A/B/C", 1, {S("A-1/C")}},
        {"X-5-7-9", 2, {S("X-6/7-9"), S("X-7/7-9")}},
        {"NF-", 1, {S("NF-2")}},
        {"2026/ 9 ", 1, {S("2026-10")}},
        {"9-1", 0, {}},
    };
    for (const auto &c : casos) EXPECT_EQ(numerosParcelas(S(c.origem), c.n), c.esperado) << c.origem;
}

// Each row takes its source amount or what is left of the value, whichever is smaller, and the
// last row takes all that remains. For 500 over 333.33, 333.33 and 333.34 that gives 333.33, then
// 166.67, then 0; for 1000.01 the last row grows from 333.34 to 333.35. No source rows give no
// copies, even with a value of 100.
TEST(CopiaCustos, UltimaLinhaAbsorveADiferencaSemFicarNegativa) {
    const struct {
        std::vector<const char *> origem;
        const char *valor;
        std::vector<const char *> esperado;
    } casos[] = {
        {{"600", "400"}, "1000", {"600", "400"}},
        {{"600", "400"}, "800", {"600", "200"}},
        {{"600", "400"}, "1200", {"600", "600"}},
        {{"600", "400"}, "300", {"300", "0"}},
        {{"600", "400"}, "0", {"0", "0"}},
        {{"333.33", "333.33", "333.34"}, "500", {"333.33", "166.67", "0"}},
        {{"333.33", "333.33", "333.34"}, "1000.01", {"333.33", "333.33", "333.35"}},
        {{"1000"}, "250.5", {"250.5"}},
        {{}, "100", {}},
    };
    for (const auto &c : casos) {
        std::vector<Decimal> origem, esperado;
        for (const char *v : c.origem) origem.push_back(D(v));
        for (const char *v : c.esperado) esperado.push_back(D(v));
        EXPECT_EQ(copiaCustos(origem, D(c.valor)), esperado) << c.valor;
    }
}

TEST_F(Parcelas, VencimentosPelasTresRegras) {
    const auto d = [](int dia, int mes, int ano) { return QDate(ano, mes, dia); };
    // ProjecaoDias adds the interval each time: 10/01 plus 30 days is 09/02, and another 30 is
    // 11/03, because February 2027 has 28 days. DataFixa repeats the base and ignores the
    // interval. DiaFixo keeps to the day of the base and not of the previous date: 30/01 gives
    // 28/02 and then 30/03, where stepping from 28/02, a month end, would give 31/03.
    const struct {
        RegraVencimento regra;
        QDate base;
        int dias, n;
        std::vector<QDate> esperado;
    } casos[] = {
        {RegraVencimento::ProjecaoDias, d(10, 1, 2027), 30, 3, {d(9, 2, 2027), d(11, 3, 2027), d(10, 4, 2027)}},
        {RegraVencimento::ProjecaoDias, d(31, 1, 2028), 29, 1, {d(29, 2, 2028)}},
        {RegraVencimento::DataFixa, d(10, 1, 2027), 30, 2, {d(10, 1, 2027), d(10, 1, 2027)}},
        {RegraVencimento::DiaFixo, d(15, 1, 2027), 0, 2, {d(15, 2, 2027), d(15, 3, 2027)}},
        // a day the shorter month lacks becomes its last; a month end stays one
        {RegraVencimento::DiaFixo, d(31, 1, 2027), 0, 4, {d(28, 2, 2027), d(31, 3, 2027), d(30, 4, 2027), d(31, 5, 2027)}},
        {RegraVencimento::DiaFixo, d(30, 4, 2027), 0, 2, {d(31, 5, 2027), d(30, 6, 2027)}},
        {RegraVencimento::DiaFixo, d(30, 1, 2027), 0, 2, {d(28, 2, 2027), d(30, 3, 2027)}},
        // leap years
        {RegraVencimento::DiaFixo, d(31, 1, 2028), 0, 2, {d(29, 2, 2028), d(31, 3, 2028)}},
        {RegraVencimento::DiaFixo, d(29, 2, 2028), 0, 2, {d(31, 3, 2028), d(30, 4, 2028)}},
        {RegraVencimento::DiaFixo, d(28, 2, 2027), 0, 12, {d(31, 3, 2027), d(30, 4, 2027), d(31, 5, 2027),
                                                            d(30, 6, 2027), d(31, 7, 2027), d(31, 8, 2027),
                                                            d(30, 9, 2027), d(31, 10, 2027), d(30, 11, 2027),
                                                            d(31, 12, 2027), d(31, 1, 2028), d(29, 2, 2028)}},
        {RegraVencimento::DiaFixo, d(28, 2, 2028), 0, 1, {d(28, 3, 2028)}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(vencimentosParcelas(database, c.regra, c.base, c.dias, c.n), c.esperado)
            << c.base.toString(Qt::ISODate).toStdString() << " regra " << int(c.regra);
}

TEST_F(Parcelas, GeraTitulosECustosNumaTransacao) {
    const int antes = titulos();
    const std::vector<Parcela> p = geraParcelas(database, pedido(3));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(titulos(), antes + 3);
    const std::string chaves = std::to_string(p[0].chave) + "," + std::to_string(p[1].chave) + "," +
                               std::to_string(p[2].chave);
    // Joining with || gives null if one column is null, and string_agg skips nulls, so a column
    // left unfilled would drop its whole row from the text. Both due dates move to the new day,
    // while issue date, fine and note are the source's.
    EXPECT_EQ(admin("SELECT string_agg(numero_titulo || ' ' || to_char(data_vencimento, 'DD/MM/YYYY') || ' ' ||"
                    " to_char(data_vencimento_original, 'DD/MM/YYYY') || ' ' || valor::numeric(12,2) || ' ' || origem"
                    " || ' ' || multa::numeric(6,2) || ' ' || observacao || ' ' || usuario_criacao || ' ' ||"
                    " to_char(data_emissao, 'DD/MM/YYYY'), '; ' ORDER BY sequencial_titulo_pagar)"
                    " FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar IN (" + chaves + ")"),
              "NF100-2 09/02/2027 09/02/2027 1000.00 D 12.50 Aluguel do curral COMPRADOR 15/12/2026; "
              "NF100-3 11/03/2027 11/03/2027 1000.00 D 12.50 Aluguel do curral COMPRADOR 15/12/2026; "
              "NF100-4 10/04/2027 10/04/2027 1000.00 D 12.50 Aluguel do curral COMPRADOR 15/12/2026");
    // each copy keeps commitment and cost object
    EXPECT_EQ(admin("SELECT string_agg(codigo_empenho || ':' || codigo_objeto_custo || ':' || valor::numeric(12,2), ' '"
                    " ORDER BY id_custo_titulo_pagar) FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = " +
                    std::to_string(p[2].chave)),
              "3.1.01.001:10:600.00 3.1.01.002:20:400.00");
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar IN (" + chaves + ")"),
              "6");
}

TEST_F(Parcelas, PrevisaoLevaLocalEEmissaoDoPainel) {
    PedidoParcelas p = pedido(1);
    p.previsao = true;
    // The local company is checked before the issue date, so filling one field more brings up the
    // next refusal.
    recusa(p, msg::kInformeEmpresaLocal);
    p.empresaLocal = 2;
    recusa(p, msg::kInformeDataEmissao);
    p.emissao = QDate(2026, 12, 16);
    p.regra = RegraVencimento::DataFixa;
    const auto r = geraParcelas(database, p);
    ASSERT_EQ(r.size(), 1u);
    // The source has origin D, local company 1 and issue date 15/12; the forecast takes P, 2 and
    // 16/12 instead. DataFixa keeps the due date at the request's base.
    EXPECT_EQ(admin("SELECT origem || ' ' || codigo_empresa_local || ' ' || to_char(data_emissao, 'DD/MM/YYYY') || ' ' ||"
                    " to_char(data_vencimento, 'DD/MM/YYYY') FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = " +
                    std::to_string(r[0].chave)),
              "P 2 16/12/2026 10/01/2027");
}

TEST_F(Parcelas, QuantidadeAbaixoDeUmRecusada) {
    recusa(pedido(0), msg::kDigiteQuantidadeParcelas);
    recusa(pedido(-2), msg::kDigiteQuantidadeParcelas);
}

TEST_F(Parcelas, NumeroRepetidoNaUltimaNadaGrava) {
    tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, valor, numero_titulo,"
              " sequencial_especie_titulo, origem, codigo_empresa, codigo_indice, codigo_empresa_local) VALUES"
              " (7050, 102, 10, 'NF100-4', 5, 'D', 1, 1, 1)");
    // Three copies of NF100-1 are numbered NF100-2 to NF100-4, and row 7050 already holds the
    // last. The unchanged row count shows that the first two are not kept either.
    recusa(pedido(3), msg::kParcelaDuplicada);
    // another supplier's number does not count
    tdb.admin("UPDATE valto_fin.titulo_pagar SET codigo_fornecedor = 101 WHERE sequencial_titulo_pagar = 7050");
    EXPECT_EQ(geraParcelas(database, pedido(3)).size(), 3u);
}

TEST_F(Parcelas, CadaTituloPassaPelasPropriasChecagensEPeloDireitoDeIncluir) {
    // an inactive supplier is refused by the title's own checks
    tdb.admin("UPDATE valto_fin.titulo_pagar SET codigo_fornecedor = 103 WHERE sequencial_titulo_pagar = 7000");
    recusa(pedido(2), msg::kFornecedorInativo);
    // The supplier is put back so that the inactive one can't be the cause of the next failure.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET codigo_fornecedor = 102 WHERE sequencial_titulo_pagar = 7000");
    tdb.admin("INSERT INTO valto_private.usuario_restricao (usuario, no_insert) VALUES ('COMPRADOR', 1)");
    const int t = titulos();
    // recusa() catches only Recusa, so the missing insert right, expected as Error, is tested
    // directly.
    EXPECT_THROW(geraParcelas(database, pedido(2)), Error);
    EXPECT_EQ(titulos(), t);
}

TEST_F(Parcelas, DistribuicaoQueNaoFechaRecusada) {
    // DUP demands the distribution: 1000 against 600 + 300
    tdb.admin("UPDATE valto_fin.titulo_pagar SET sequencial_especie_titulo = 4 WHERE sequencial_titulo_pagar = 7000;"
              "UPDATE valto_fin.custo_titulo_pagar SET valor = 300 WHERE id_custo_titulo_pagar = 7002");
    const int t = titulos();
    EXPECT_THROW(geraParcelas(database, pedido(1)), Recusa);
    EXPECT_EQ(titulos(), t);
}

TEST_F(Parcelas, UltimaDeNotaDeEntradaLevaOQueFaltaDaNota) {
    tdb.admin("INSERT INTO valto_mat.nota_entrada (id_nota_entrada, numero_nota, valor_total) VALUES (7901, 77, 2500);"
              "UPDATE valto_fin.titulo_pagar SET origem = 'M', sequencial_nota_entrada = 7901"
              " WHERE sequencial_titulo_pagar = 7000");
    // The note is worth 2500: the source covers 1000 and the first copy another 1000, so the last
    // one gets the remaining 500.
    const auto r = geraParcelas(database, pedido(2));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].valor, Decimal(1000));
    EXPECT_EQ(r[1].valor, Decimal(500));
    // The 600 and 400 of the source are cut to fit 500, so the second cost row is stored with 0
    // and not left out.
    EXPECT_EQ(admin("SELECT string_agg(valor::numeric(12,2)::text, ' ' ORDER BY id_custo_titulo_pagar)"
                    " FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = " + std::to_string(r[1].chave)),
              "500.00 0.00");
    // nothing left to cover: the last one repeats its source's value
    PedidoParcelas outra = pedido(1);
    // The source is now the last copy, numbered NF100-3 with a value of 500, and the note's 2500
    // are used up.
    outra.origem = r[1].chave;
    const auto s = geraParcelas(database, outra);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].numero, S("NF100-4"));
    EXPECT_EQ(s[0].valor, Decimal(500));
}
