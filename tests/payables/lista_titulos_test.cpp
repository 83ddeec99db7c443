// The payable-title list's search: status boxes to blocks, operators and
// letter cases, the user restricted to his own titles, and values that never
// reach the statement's text.

#include "payables/core/empresas_lista.h"
#include "payables/core/lista_titulos.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <tuple>

using namespace valto;
using namespace valto::titulos;

namespace {

// Decodes the UTF-8 literals, since names such as "Açougue" are compared with text from the
// database.
QString S(const char *s) { return QString::fromUtf8(s); }

// `tdb` is declared before `database` so that, on destruction, the connection goes before the test
// database.
class ListaTitulos : public ::testing::Test {
protected:
    // Title 905 adds what the demo's 901 to 904 lack: it fell due on 01/12/2026, before the
    // searches' today, and its creator is VALTO, not the COMPRADOR who searches. The status tests
    // and the own-titles test both depend on it.
    void SetUp() override {
        database.open(tdb.settings());
        // an open title overdue, created by another user
        tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao, "
                  "data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem, "
                  "codigo_empresa, codigo_indice, codigo_empresa_local, usuario_criacao) VALUES "
                  "(905, 101, '2026-11-01', '2026-12-01', '2026-12-01', 640, 'REC-905', 5, 'D', 1, 1, 1, 'VALTO')");
    }
    // The keys of the demo's receipt titles (900 and up) the search finds.
    std::set<qlonglong> busca(PesquisaTitulos p) {
        // Today and the user are set here, over whatever the caller passed, so expected keys don't
        // change with the calendar.
        p.hoje = QDate(2026, 12, 16);
        p.usuario = S("COMPRADOR");
        // The user's restriction is read from the database on every search, so a test can change
        // the employee's row between two calls.
        const SqlPesquisa s = montaPesquisa(p, usuarioVeSoSeusTitulos(database));
        db::Query q(&database);
        q.setSql(s.sql);
        // The statement holds only named placeholders; the typed values travel separately and are
        // bound here by name.
        for (const db::Param &par : s.parametros) q.paramByName(par.name()).setValue(par.value());
        q.open();
        std::set<qlonglong> r;
        for (q.first(); !q.eof(); q.next()) {
            const qlonglong k = q.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger();
            // Other demo titles also match many searches; dropping keys below 900 lets the
            // expected sets name 901 to 905 only.
            if (k >= 900) r.insert(k);
        }
        return r;
    }
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

// The order is open, settled, overdue, so caixas(true, false, true) asks for open and overdue
// titles.
PesquisaTitulos caixas(bool a, bool l, bool v) {
    PesquisaTitulos p;
    p.abertos = a;
    p.liquidados = l;
    p.vencidos = v;
    return p;
}

} // namespace

TEST(ListaTitulosBlocos, CaixasDeSituacao) {
    // All eight combinations are listed. Blocks in one list narrow each other: against the
    // fixture, A alone finds 903 and 905, C alone finds 901, 902, 904 and 905, and A with C leaves
    // 905, the overdue one. All boxes ticked and none ticked both give no block, so neither
    // restricts the search.
    const struct {
        bool a, l, v;
        QStringList blocos;
    } casos[] = {{true, false, false, {S("CRITERIO-A"), S("CRITERIO-B")}},
                 {true, true, false, {S("CRITERIO-F")}},
                 {true, false, true, {S("CRITERIO-A")}},
                 {false, true, false, {S("CRITERIO-D")}},
                 {false, true, true, {S("CRITERIO-C")}},
                 {false, false, true, {S("CRITERIO-A"), S("CRITERIO-C")}},
                 {true, true, true, {}},
                 {false, false, false, {}}};
    for (const auto &c : casos) EXPECT_EQ(blocosDeSituacao(c.a, c.l, c.v), c.blocos) << c.a << c.l << c.v;
}

TEST(ListaTitulosBlocos, OperadoresPorCampo) {
    EXPECT_EQ(operadoresDoCampo(9), (QStringList{S("="), S("<"), S("<="), S(">"), S(">="), S("<>")}));
    EXPECT_EQ(operadoresDoCampo(0).first(), S("Contendo"));
    EXPECT_EQ(operadoresDoCampo(0).size(), 9);
    // An operator is passed on as its index, and that index has a meaning only together with the
    // field: 0 is "Contendo" for field 0 but "=" for field 9.
    for (int c : {1, 6, 7, 8, 9}) EXPECT_EQ(operadoresDoCampo(c).size(), 6) << c;
}

TEST(ListaTitulosBlocos, IniciadoEmNumeroTituloViraLike) {
    PesquisaTitulos p;
    p.campo = 0;
    p.operador = 1; // Iniciado
    // The blanks around the text are dropped before the wildcard is added, so " 12 " becomes "12%"
    // and not " 12 %".
    p.texto = S(" 12 ");
    const SqlPesquisa s = montaPesquisa(p, false);
    // the letter case is the value's: the column is compared as stored
    EXPECT_TRUE(s.sql.contains(S("AND T.NUMERO_TITULO LIKE :NUMERO_TITULO"))) << s.sql.toStdString();
    EXPECT_EQ(s.parametros.byName(S("NUMERO_TITULO")).value().toString(), S("12%"));
    EXPECT_TRUE(s.blocos.contains(S("CRITERIO-00")));
}

TEST(ListaTitulosBlocos, NadaDigitadoChegaAoTextoDoComando) {
    const QString ataque = S("X' OR '1'='1'; DELETE FROM valto_fin.titulo_pagar; --");
    // Runs all nine operators of a text field, because pattern and comparison operators build
    // their conditions and values differently.
    for (int op = 0; op < 9; ++op) {
        PesquisaTitulos p;
        p.campo = 4;
        p.operador = op;
        // With the case left as typed, the bound value can be compared with the input directly.
        p.caixa = Caixa::Identico;
        p.texto = ataque;
        const SqlPesquisa s = montaPesquisa(p, false);
        EXPECT_FALSE(s.sql.contains(S("DELETE"))) << op;
        EXPECT_FALSE(s.sql.contains(S("'1'='1'"))) << op;
        // a LIKE takes "_" as typed: it reaches the value escaped
        const QString valor = s.parametros.byName(S("FAVORECIDO")).value().toString();
        // The value is searched for the text rather than compared with it, since pattern operators
        // put wildcards around it. The text holds underscores, so it is accepted either as typed
        // or with each one escaped.
        EXPECT_TRUE(valor.contains(ataque.trimmed()) || valor.contains(QString(ataque.trimmed()).replace(S("_"), S("\\_"))))
            << op << " " << valor.toStdString();
    }
    PesquisaTitulos forjado;
    forjado.texto = S("1");
    // Valid indexes end at 8 even for the longest operator list; one below, one just past the end
    // and one far beyond must all be refused before a statement exists.
    for (int op : {-1, 9, 42}) {
        forjado.operador = op;
        EXPECT_THROW(montaPesquisa(forjado, false), Error) << op;
    }
    forjado.campo = 9; // "Valor" offers six operators only
    // Index 6 is valid for a text field but is the first one past the end for field 9, so the
    // limit has to come from the chosen field.
    forjado.operador = 6;
    EXPECT_THROW(montaPesquisa(forjado, false), Error);
}

TEST_F(ListaTitulos, CaixasEncontramOsTitulos) {
    using K = std::set<qlonglong>;
    // On 16/12/2026 the titles divide into 901, 902 and 904 settled, 903 open and due on 28/12,
    // and 905 overdue. The expected sets below are unions of these groups.
    EXPECT_EQ(busca(caixas(true, false, false)), (K{903}));
    EXPECT_EQ(busca(caixas(true, true, false)), (K{901, 902, 903, 904}));
    EXPECT_EQ(busca(caixas(true, false, true)), (K{903, 905}));
    EXPECT_EQ(busca(caixas(false, true, false)), (K{901, 902, 904}));
    EXPECT_EQ(busca(caixas(false, true, true)), (K{901, 902, 904, 905}));
    EXPECT_EQ(busca(caixas(false, false, true)), (K{905}));
    EXPECT_EQ(busca(caixas(true, true, true)), (K{901, 902, 903, 904, 905}));
    // No box ticked finds the same as all ticked, not an empty list.
    EXPECT_EQ(busca(caixas(false, false, false)), (K{901, 902, 903, 904, 905}));
    PesquisaTitulos chave = caixas(true, false, false);
    // Title 901 is settled, so the boxes alone, asking for open titles, would have left it out.
    chave.chave = 901; // a key search ignores the boxes
    EXPECT_EQ(busca(chave), (K{901}));
}

TEST_F(ListaTitulos, OperadoresECaixaDasLetras) {
    using K = std::set<qlonglong>;
    // For text fields 0, 1 and 2 are contains, starts with and ends with, and the six comparisons
    // follow from 3 on; the other fields start with the comparisons at 0. So "=" is 3 for field 0
    // but 0 for field 9, where 3 is ">". For field 10, "greater than 99" must find codes 101 and
    // 102, which a text comparison would miss, and "less than 2" must find none, which a text
    // comparison would not.
    const struct {
        int campo, operador;
        Caixa caixa;
        const char *texto;
        K chaves;
    } casos[] = {
        {0, 1, Caixa::Maiusculas, "rec-90", {901, 902, 903, 904, 905}},
        {0, 1, Caixa::Identico, "rec-90", {}},
        // the case option changes the typed value only, never the column
        {0, 1, Caixa::Minusculas, "REC-90", {}},
        {0, 1, Caixa::Identico, "REC-90", {901, 902, 903, 904, 905}},
        {0, 0, Caixa::Maiusculas, "c-90", {901, 902, 903, 904, 905}},
        {0, 2, Caixa::Maiusculas, "03", {903}},
        {0, 3, Caixa::Maiusculas, "rec-904", {904}},
        {0, 8, Caixa::Maiusculas, "rec-904", {901, 902, 903, 905}},
        {9, 3, Caixa::Maiusculas, "1.000,00", {901, 902}},
        {9, 0, Caixa::Maiusculas, "640", {905}},
        {7, 0, Caixa::Maiusculas, "28/12/2026", {903}},
        {7, 1, Caixa::Maiusculas, "25/11/2026", {901}},
        {1, 4, Caixa::Maiusculas, "903", {903, 904, 905}},
        {4, 0, Caixa::Maiusculas, "moreira", {}},
        {4, 0, Caixa::Identico, "Moreira", {901, 902, 903}},
        {4, 0, Caixa::Minusculas, "JOSÉ", {}},
        // the supplier's code compares as a number, and matches patterns as text
        {10, 6, Caixa::Maiusculas, "99", {901, 902, 903, 904, 905}},
        {10, 4, Caixa::Maiusculas, "2", {}},
        {10, 3, Caixa::Maiusculas, "101", {904, 905}},
        {10, 7, Caixa::Maiusculas, "102", {901, 902, 903}},
        {10, 1, Caixa::Maiusculas, "10", {901, 902, 903, 904, 905}},
        {10, 2, Caixa::Maiusculas, "2", {901, 902, 903}},
    };
    for (const auto &c : casos) {
        // With every box ticked the status adds no condition, so the result depends on the field,
        // operator, case and text alone.
        PesquisaTitulos p = caixas(true, true, true);
        p.campo = c.campo;
        p.operador = c.operador;
        p.caixa = c.caixa;
        p.texto = S(c.texto);
        EXPECT_EQ(busca(p), c.chaves) << c.campo << '/' << c.operador << '/' << c.texto;
    }
}

TEST_F(ListaTitulos, ValorQueNaoConverteNomeiaOCampo) {
    PesquisaTitulos p = caixas(true, true, true);
    p.campo = 7;
    // The date is well formed, but February has no 31st, so it must be refused rather than moved
    // to a day in March.
    p.texto = S("31/02/2026");
    try {
        // The try covers the building, the binding and the opening, so the error may come from any
        // of them; the message must name the field.
        busca(p);
        ADD_FAILURE() << "a malformed date was searched";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(S("Data_Vencimento"))) << e.message().toStdString();
    }
    p.campo = 9;
    p.texto = S("mil");
    EXPECT_THROW(busca(p), Error);
}

TEST_F(ListaTitulos, UsuarioQueNaoVeTitulosVeSoOsSeus) {
    // With the flag at 0 the user sees the titles he created, so 905, created by VALTO, drops out.
    tdb.admin("UPDATE valto_rh.funcionario SET visualizar_titulo_pagar = 0 WHERE username = 'COMPRADOR'");
    EXPECT_EQ(busca(caixas(true, true, true)), (std::set<qlonglong>{901, 902, 903, 904}));
    tdb.admin("DELETE FROM valto_rh.funcionario WHERE username = 'COMPRADOR'");
    // Without an employee row there is nothing that grants the wider view, so the user counts as
    // restricted.
    EXPECT_TRUE(usuarioVeSoSeusTitulos(database));
    tdb.admin("INSERT INTO valto_rh.funcionario (codigo_funcionario, nome, username, visualizar_titulo_pagar) "
              "VALUES (9901, 'Comprador', 'COMPRADOR', 1)");
    // A row with the flag at 1 lifts the restriction, and 905 comes back as the fifth title.
    EXPECT_FALSE(usuarioVeSoSeusTitulos(database));
    EXPECT_EQ(busca(caixas(true, true, true)).size(), 5u);
}

// The list reads the title's own column definitions: a title owed to a
// customer, paid through two banks, with two instruction modes and sales
// orders reached through its invoice and through a due-date row, is shown
// and found as the editor shows it; a dollar title's updated value is in reais.
TEST_F(ListaTitulos, ColunasComoAsDoEditor) {
    // Title 8800 reaches order 9001 through its own invoice 8802, and order 9002 through the
    // due-date row of invoice 8803. Title 8810 has no invoice of its own and reaches 9002 by the
    // due-date row alone. Title 8800 also has a customer besides supplier 101, two instruction
    // modes (600 and 400) and two payments through different accounts. Rows that others refer to
    // are inserted first.
    tdb.admin(
        "INSERT INTO valto_fin.cliente (codigo_cliente, nome, cgc, tipo_pessoa) VALUES "
        "  (8801, 'Curtume Vale Verde Ltda', '33.444.555/0001-66', 'J');"
        "INSERT INTO valto_mat.nota_entrada (id_nota_entrada, numero_nota, serie, data_emissao, codigo_fornecedor,"
        "  valor_total) VALUES (8802, 77, '1', '2026-12-01', 101, 900), (8803, 78, '1', '2026-12-01', 101, 100);"
        "INSERT INTO valto_ven.ordem_venda (id_ordem_venda, descricao, referencia_frigorifico, referencia_cliente)"
        "  VALUES (9002, 'Exportação Miúdos', 'FR-0020', 'CL-9900');"
        "INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, codigo_cliente,"
        "  data_emissao, data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo,"
        "  origem, codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao,"
        "  sequencial_nota_entrada, usuario_criacao) VALUES"
        "  (8800, 101, 8801, '2026-12-01', '2026-12-30', '2026-12-30', 1000, 'CX-1', 5, 'M', 1, 1, '.', 1, 'A',"
        "   8802, 'VALTO'),"
        "  (8810, 101, NULL, '2026-12-01', '2026-12-30', '2026-12-30', 400, 'CX-2', 5, 'D', 1, 1, '.', 1, 'A',"
        "   NULL, 'VALTO');"
        "INSERT INTO valto_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar) VALUES"
        "  (8803, 8800), (8803, 8810);"
        "INSERT INTO valto_ven.nota_fiscal_exportacao (id_nota_fiscal_exportacao, id_nota_entrada, id_ordem_venda)"
        "  VALUES (1, 8802, 9001), (2, 8803, 9002);"
        "INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,"
        "  descricao_modalidade) VALUES (8801, 8800, 600, 'TED'), (8802, 8800, 400, 'Boleto');"
        "INSERT INTO valto_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,"
        "  especie, documento, valor) VALUES (8801, 901, '2026-12-05', 'CH', '100', 300),"
        "  (8802, 903, '2026-12-06', 'TED', '200', 200);"
        "INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
        "  valor_bruto, valor_liquido, codigo_indice, sequencial_movimento_bancario) VALUES"
        "  (8801, 8800, '2026-12-05', 300, 300, 1, 8801), (8802, 8800, '2026-12-06', 200, 200, 1, 8802);");
    // Builds and binds as the fixture's search does, but without the own-titles restriction and
    // without dropping low keys. It returns the open query, held by pointer, so the caller can
    // read any column of the rows.
    const auto linhas = [&](int campo, const char *texto) {
        PesquisaTitulos p;
        p.abertos = p.liquidados = p.vencidos = true;
        p.campo = campo;
        p.operador = 0;   // "Contendo"
        p.texto = S(texto);
        p.hoje = QDate(2026, 12, 16);
        p.usuario = S("COMPRADOR");
        const SqlPesquisa s = montaPesquisa(p, false);
        auto q = std::make_unique<db::Query>(&database);
        q->setSql(s.sql);
        for (const db::Param &par : s.parametros) q->paramByName(par.name()).setValue(par.value());
        q->open();
        q->fetchAll();
        return q;
    };
    const auto coluna = [](db::Query &q, qlonglong chave, const char *nome) {
        q.locate(S("SEQUENCIAL_TITULO_PAGAR"), chave);
        const db::Field f = q.fieldByName(S(nome));
        // A null gets a text of its own, so it can't pass for an empty value.
        if (f.isNull()) return S("<null>");
        // Columns whose names start with VALOR are compared as Brazilian amounts with two
        // decimals, such as "2.000,00"; the rest are compared as text.
        return QString::fromLatin1(nome).startsWith(QLatin1String("VALOR")) ? f.asDecimal().toBr(2) : f.asString();
    };
    // With nothing typed, a single list holds every title that the table below asks for.
    const auto todos = linhas(0, "");
    // Where payments or modes differ, the column shows "DIVERSAS" or "DIVERSOS" instead of picking
    // one; orders and references are joined with commas. The name is the customer's for 8800 and
    // the supplier's for 8810, which has no customer. Title 3 shows 2.000,00 as its value and
    // 6.480,00 updated, 3.24 times as much.
    const std::tuple<qlonglong, const char *, const char *> esperado[] = {
        {8800, "RAZAO_SOCIAL_FORNECEDOR", "Curtume Vale Verde Ltda"},
        {8800, "DESCRICAO_MODALIDADE_PAGAMENTO", "DIVERSAS"},
        {8800, "CODIGO_BANCO_PAGAMENTO", "DIVERSOS"},
        {8800, "CODIGO_AGENCIA_PAGAMENTO", "DIVERSAS"},
        {8800, "NUMERO_CONTA_PAGAMENTO", "DIVERSAS"},
        {8800, "DOCUMENTO_PAGAMENTO", "DIVERSOS"},
        {8800, "NUMERO_ORDEM_VENDA", "9001,9002"},
        {8800, "NUMERO_REFERENCIA_FRIGORIFICO", "FR-0012,FR-0020"},
        {8800, "NUMERO_REFERENCIA_CLIENTE", "CL-7788,CL-9900"},
        {8810, "RAZAO_SOCIAL_FORNECEDOR", "Agropecuária Três Lagoas Ltda"},
        {8810, "NUMERO_ORDEM_VENDA", "9002"},
        {3, "VALOR", "2.000,00"},
        {3, "VALOR_ATUALIZADO", "6.480,00"},
    };
    for (const auto &[chave, nome, valor] : esperado) EXPECT_EQ(coluna(*todos, chave, nome), S(valor)) << chave << nome;

    // the sales-order searches read the same columns, both halves of them
    const struct {
        int campo;
        const char *texto;
        std::set<qlonglong> chaves;
    } buscas[] = {{11, "9001", {8800}}, {11, "9002", {8800, 8810}}, {12, "fr-0020", {8800, 8810}},
                  {13, "cl-7788", {8800}}};
    // Order 9001 hangs on the invoice, so it finds 8800 alone; 9002 hangs on the due-date rows and
    // finds both titles. The references are typed in small letters and still match the stored
    // capitals, because the search's default case option raises them.
    for (const auto &b : buscas) {
        const auto q = linhas(b.campo, b.texto);
        std::set<qlonglong> achados;
        for (q->first(); !q->eof(); q->next()) achados.insert(q->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger());
        EXPECT_EQ(achados, b.chaves) << b.campo << ' ' << b.texto;
    }
}

// A settled title has nothing open, paid or not: the one set against a
// receivable (no payment rows) and one settled by hand read 0 open and 0
// updated; an open one reads its value.
TEST_F(ListaTitulos, TituloLiquidadoNadaEmAberto) {
    const auto coluna = [&](qlonglong chave, const char *nome) {
        PesquisaTitulos p;
        // A search by key ignores the status boxes, so the same call reads a title before and
        // after it is settled.
        p.chave = chave;
        p.hoje = QDate(2026, 12, 16);
        p.usuario = S("COMPRADOR");
        const SqlPesquisa s = montaPesquisa(p, false);
        db::Query q(&database);
        q.setSql(s.sql);
        for (const db::Param &par : s.parametros) q.paramByName(par.name()).setValue(par.value());
        q.open();
        // Links to payments or other rows must not multiply the title, so exactly one row is
        // expected.
        EXPECT_EQ(q.recordCount(), 1) << chave;
        return q.fieldByName(S(nome)).asDecimal().toBr(2);
    };
    // The rows run in order and share the database: 905 is read open at 640,00 first, and the
    // third row then settles it and expects zero. An empty `antes` runs nothing, and a null
    // `atualizado` leaves the updated value unchecked.
    const struct {
        qlonglong chave;
        const char *antes, *aberto, *atualizado;
    } casos[] = {{562, "", "0,00", "0,00"},
                 {905, "", "640,00", nullptr},
                 {905, "UPDATE valto_fin.titulo_pagar SET data_baixa = '2026-12-15' WHERE sequencial_titulo_pagar = 905",
                  "0,00", "0,00"}};
    for (const auto &c : casos) {
        // Tests the first character, so the empty text is skipped and no blank statement is sent.
        if (*c.antes) tdb.admin(c.antes);
        EXPECT_EQ(coluna(c.chave, "VALOR_ABERTO"), S(c.aberto)) << c.chave << c.antes;
        if (c.atualizado) EXPECT_EQ(coluna(c.chave, "VALOR_ATUALIZADO"), S(c.atualizado)) << c.chave << c.antes;
    }
}

// The company selector: "<Todas>" first, then the companies the user may work
// with as "(09) name", ordered by that text, not by name.
TEST_F(ListaTitulos, EmpresasDoSeletor) {
    // Two companies are added but the user is granted only company 3, so company 4 must stay out
    // of the selector.
    tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, uf) VALUES"
              " (3, 'Abatedouro Cerrado Ltda', 'Cerrado', '12.345.678/0003-57', 'GO'),"
              " (4, 'Açougue Central Ltda', 'Central', '12.345.678/0004-38', 'GO');"
              "INSERT INTO valto.permissao_usuario_empresa (usuario, codigo_empresa) VALUES ('COMPRADOR', 3)");
    QStringList nomes;
    QList<qlonglong> codigos;
    for (const EmpresaSelecionavel &e : empresasDaLista(database)) {
        nomes << e.nome;
        codigos << e.codigo;
    }
    // Company 3 comes last because of its "(03)" prefix; ordered by name, "Abatedouro" would have
    // come before "Frigorífico".
    EXPECT_EQ(nomes, (QStringList{S("<Todas>"), S("(01) Frigorífico Serra do Boi S.A."),
                                  S("(02) Frigorífico Serra do Boi S.A. - Filial Araguaia"),
                                  S("(03) Abatedouro Cerrado Ltda")}));
    // The codes run parallel to the names, and "<Todas>" carries 0, which is no company's code.
    EXPECT_EQ(codigos, (QList<qlonglong>{0, 1, 2, 3}));
}

TEST(ListaTitulosCores, CorDaLinha) {
    const QDate hoje(2026, 12, 16);
    // A date before today gives red, and today itself gives blue, so a title due today isn't yet
    // shown as overdue. The third check repeats the red date with the flag set and expects the
    // default colour, so the flag outranks the date.
    EXPECT_EQ(corDaLinha(QDate(2026, 12, 15), false, hoje), CorLinha::Vermelho);
    EXPECT_EQ(corDaLinha(hoje, false, hoje), CorLinha::Azul);
    EXPECT_EQ(corDaLinha(QDate(2026, 12, 15), true, hoje), CorLinha::Padrao);
}
