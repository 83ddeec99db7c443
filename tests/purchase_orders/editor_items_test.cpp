#include "framework/core/session.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "framework/core/funcionario.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// The order list's row as the editor reads it: the list's own field names.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.data_compra AS \"Data\", o.data_abate AS \"Data Abate\", o.situacao AS \"Situação\",\n"
    "       o.valor_total AS \"Valor Total\", ea.codigo_entidade AS \"Código Assessor\", o.id_propriedade_rural,\n"
    "       ci.uf, o.id_modifica_oc, o.id_preco_originacao, o.total_pauta, o.cabeca, o.valor_icms, o.valor_funrural,\n"
    "       o.aliquota_icms, o.aliquota_funrural, o.reducao_icms\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
    "  LEFT JOIN valto_fin.cep c ON c.cep = pr.cep\n"
    "  LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = c.codigo_cidade\n"
    " WHERE o.codigo_empresa IN (1, 2)\n"
    " ORDER BY o.id_ordem_compra_gado";

// The demo company as the buyer, the order list open, the editor's data on it.
class EditorItensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // item audit rows go on a connection of their own, opened from the session's
        closeAutonomousDatabase();
        tdb.openSession(database);
        lista.setSql(QString::fromUtf8(kLista));
        lista.open();
        dados = std::make_unique<TDadosOrdemCompraDetalhe>(lista, database);
        dados->relogin = [this] { return login; };
        setAuditFlag(true);
        tdb.admin("UPDATE valto.config_valto SET ativa_log_auditoria = 0");
        // the item checks without the Matriz's price table, which a case switches on itself
        if (!comoEntregue())
            tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, informar_preco_tabela_oc = 0"
                      " WHERE codigo_empresa = 1");
    }
    virtual bool comoEntregue() const { return false; }
    void TearDown() override {
        dados.reset();
        setAuditFlag(false);
        closeAutonomousDatabase();
    }

    void abre(int ordem) {
        lista.refresh();
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
        ScriptedDialogs nenhum;
        dados->Abre();
    }

    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // What an order holds in the database: items, discount lines, totals, audit rows.
    std::string estado(int ordem) const {
        const std::string o = std::to_string(ordem);
        return sql("SELECT (SELECT string_agg(id_especie_gado || ':' || quantidade || ':' || situacao, ' '"
                   "          ORDER BY id_item_ordem_compra_gado) FROM valto_pec.item_ordem_compra_gado"
                   "        WHERE id_ordem_compra_gado = " + o + ")"
                   " || ' | ' || (SELECT count(*) FROM valto_pec.ordem_compra_tabela_desconto WHERE id_ordem_compra_gado = " + o + ")"
                   " || ' | ' || (SELECT valor_total || '/' || cabeca || '/' || total_pauta FROM valto_pec.ordem_compra_gado"
                   "               WHERE id_ordem_compra_gado = " + o + ")"
                   " || ' | ' || (SELECT count(*) FROM valto.log_valto)");
    }
    // The same without the audit rows.
    std::string semAuditoria(int ordem) const {
        const std::string e = estado(ordem);
        return e.substr(0, e.rfind(" | "));
    }
    // The stored total agrees with the stored items.
    void totaisConferem(int ordem) const {
        const std::string o = std::to_string(ordem);
        EXPECT_EQ(sql("SELECT valor_total = (SELECT coalesce(round(sum(peso_medio * valor_arroba * quantidade), 2), 0)"
                      "  FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = " + o + ")"
                      " AND cabeca = (SELECT coalesce(sum(quantidade), 0) FROM valto_pec.item_ordem_compra_gado"
                      "                WHERE id_ordem_compra_gado = " + o + ")"
                      " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = " + o),
                  "t");
        EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.forma_pagamento_ordem_compra f JOIN valto_pec.ordem_compra_gado o"
                      " USING (id_ordem_compra_gado) WHERE o.id_ordem_compra_gado = " + o +
                      " AND f.valor_parcela <> f.porcentagem * o.valor_total / 100"),
                  "0");
    }

    db::Query &itens() { return dados->Q_Item_Ordem_Compra_Gado; }
    void preenche(const char *raca, int especie, int quantidade, const char *peso, const char *valor,
                  const char *forma = "VI") {
        db::Query &q = itens();
        q.fieldByName(QStringLiteral("CODIGO_RACA")).setValue(QString::fromLatin1(raca));
        q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(especie ? QVariant(especie) : QVariant());
        q.fieldByName(QStringLiteral("QUANTIDADE")).setValue(quantidade ? QVariant(quantidade) : QVariant());
        q.fieldByName(QStringLiteral("PESO_MEDIO")).setValue(peso ? QVariant(QString::fromLatin1(peso)) : QVariant());
        q.fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(valor ? QVariant(QString::fromLatin1(valor)) : QVariant());
        q.fieldByName(QStringLiteral("FORMA_PAGAMENTO")).setValue(QString::fromLatin1(forma));
    }
    bool localizaItem(int id) { return itens().locate(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"), id); }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    std::unique_ptr<TDadosOrdemCompraDetalhe> dados;
    std::optional<QString> login = QStringLiteral("comprador");
};

// The same on the demo as shipped.
class EditorItensDemoTest : public EditorItensTest {
protected:
    bool comoEntregue() const override { return true; }
};

} // namespace

TEST_F(EditorItensTest, DatasetsAbremParaAOrdemESeguemALinhaDaLista) {
    abre(1001);
    EXPECT_EQ(itens().recordCount(), 2);
    EXPECT_EQ(dados->Q_Forma_Pagamento.recordCount(), 2);
    EXPECT_EQ(dados->Q_TabelaDesconto.recordCount(), 6); // the Matriz controls discounts
    EXPECT_EQ(dados->Q_LoteAbate.recordCount(), 0);
    EXPECT_EQ(dados->Q_Parametros.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 1);
    EXPECT_EQ(dados->Q_Funcionario.fieldByName(QStringLiteral("USERNAME")).asString(), QStringLiteral("COMPRADOR"));
    EXPECT_TRUE(dados->lotesAbateVisivel);
    EXPECT_EQ(dados->descricaoSituacao, QStringLiteral("Pendente"));
    EXPECT_EQ(dados->digita_funrural_ordem_compra, 1);
    EXPECT_FALSE(dados->Q_PropriedadeRural.fieldByName(QStringLiteral("ROTEIRO")).asString().isEmpty());
    EXPECT_EQ(dados->Q_EspecieGado.recordCount(), 0); // no producer invoice yet
    EXPECT_EQ(db::variantToInt(database.scalar(QStringLiteral("SELECT valto_pec.pkg_lote_abate_preco__g_gerar_registros()"))), 1);
    EXPECT_EQ(itens().fieldByName(QStringLiteral("PESO_MEDIO")).displayLabel(), QStringLiteral("Média de Peso"));

    // The list moves to an approved order with a lot: every child follows it.
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1006));
    EXPECT_EQ(itens().recordCount(), 2);
    EXPECT_EQ(itens().fieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).asInteger(), 7);
    EXPECT_EQ(dados->Q_Forma_Pagamento.recordCount(), 2);
    EXPECT_EQ(dados->Q_TabelaDesconto.recordCount(), 0);
    ASSERT_EQ(dados->Q_LoteAbate.recordCount(), 1);
    dados->Q_LoteAbatePreco.paramByName(QStringLiteral("ID_LOTE_ABATE")).setValue(1);
    dados->Q_LoteAbatePreco.open();
    EXPECT_GT(dados->Q_LoteAbatePreco.recordCount(), 0);
    EXPECT_EQ(dados->Q_LoteAbatePreco.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger(), 1);
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1007));
    EXPECT_EQ(dados->Q_LoteAbate.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger(), 2);
    EXPECT_EQ(dados->Q_LoteAbatePreco.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger(), 2);
    EXPECT_EQ(itens().recordCount(), 1);

    {
        ScriptedDialogs nenhum;
        dados->Fecha();
    }
    EXPECT_EQ(db::variantToInt(database.scalar(QStringLiteral("SELECT valto_pec.pkg_lote_abate_preco__g_gerar_registros()"))), 0);
}

// A price line whose net weight no longer follows its weight and discounts is
// corrected on closing, with the same formula the check uses.
TEST_F(EditorItensTest, FechamentoCorrigePesosDivergentes) {
    tdb.admin("UPDATE valto_pec.lote_abate_preco SET peso_liquido = peso_liquido + 1, quantidade_acerto = 1"
              " WHERE id_lote_abate = 1");
    abre(1006);
    {
        ScriptedDialogs d;
        d.expect(QStringLiteral("Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?"),
                 ui::Yes);
        dados->Fecha();
    }
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 1 AND (quantidade_acerto <> quantidade"
                  " OR peso_liquido <> round((peso - desconto_peso - peso * desconto / 100) * percentual_aproveitamento / 100, 3))"),
              "0");
}

// Each check refuses with its message, leaves the item in edit and the order as it was.
TEST_F(EditorItensTest, ChecagensDoItemRecusamComSuasMensagens) {
    abre(1001);
    const std::string antes = estado(1001);
    struct Caso {
        const char *raca;
        int especie, quantidade;
        const char *peso, *valor, *mensagem;
        bool erro;
    };
    const Caso casos[] = {
        {"", 3, 20, "15", "300", "ATENÇÃO: Raça não informada! ", false},
        {"NEL", 0, 20, "15", "300", "ATENÇÃO: Espécie não informada! ", false},
        {"NEL", 3, 0, "15", "300", "ATENÇÃO: Quantidade não informada! ", false},
        {"NEL", 3, 20, nullptr, "300", "ATENÇÃO: Média de peso não informada! ", false},
        {"NEL", 3, 20, "15", nullptr, "ATENÇÃO: Valor unitário não informado! ", false},
        {"NEL", 3, -3, "15", "300", "O campo \"Quantidade\" não pode ser negativo.", false},
        {"NEL", 3, 20, "-15", "300", "O campo \"Média de Peso\" não pode ser negativo.", false},
        {"NEL", 3, 20, "15", "-0,01", "O campo \"Valor Unitário\" não pode ser negativo.", false},
        {"XYZ", 3, 20, "15", "300", "Atenção: Raça não cadastrada!", false},
        {"NEL", 99, 20, "15", "300", "Atenção: Espécie não cadastrada!", false},
        {"NEL", 1, 20, "15", "300", "Atenção: A espécie informada já foi cadastrada para esta ordem de compra.", true},
        {"NEL", 5, 20, "15", "300", "Atenção! Não existe classificação pesagem para a Espécie Informada!", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        dados->IncluiItem();
        preenche(c.raca, c.especie, c.quantidade, c.peso, c.valor);
        ScriptedDialogs d;
        d.expect(QString::fromUtf8(c.mensagem));
        EXPECT_THROW(dados->GravaItem(), Abort);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.shown()[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(d.shown()[0].icon, c.erro ? ui::Icon::Critical : ui::Icon::Warning);
        EXPECT_EQ(itens().state(), db::DataSetState::Insert);
        dados->CancelaItem();
    }
    EXPECT_EQ(estado(1001), antes);
    EXPECT_EQ(itens().recordCount(), 2);
}

// A new item is stored with its derived values, the discount lines of its
// species, and the order's totals and instalments recomputed, in one piece.
TEST_F(EditorItensTest, InclusaoGravaItemLinhasDeDescontoETotais) {
    abre(1001);
    dados->IncluiItem();
    EXPECT_EQ(itens().fieldByName(QStringLiteral("FORMA_PAGAMENTO")).asString(), QStringLiteral("VI"));
    EXPECT_EQ(itens().fieldByName(QStringLiteral("SITUACAO")).asString(), QStringLiteral("O"));
    EXPECT_EQ(itens().fieldByName(QStringLiteral("USUARIO_CRIACAO")).asString(), QStringLiteral("COMPRADOR"));
    EXPECT_EQ(itens().fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).asInteger(), 1001);
    const qlonglong id = itens().fieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).asInteger();
    EXPECT_GT(id, 1000);
    preenche("CRU", 3, 20, "15,0000", "300,0000");
    {
        ScriptedDialogs nenhum;
        dados->GravaItem();
    }
    EXPECT_EQ(itens().state(), db::DataSetState::Browse);
    EXPECT_EQ(sql("SELECT id_raca || '/' || valor_pauta || '/' || aliquota_comissao || '/' || situacao"
                  " FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = " + std::to_string(id)),
              "3/3600.00/1.25/O");
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.ordem_compra_tabela_desconto WHERE id_ordem_compra_gado = 1001"), "7");
    EXPECT_EQ(dados->Q_TabelaDesconto.recordCount(), 7);
    EXPECT_EQ(sql("SELECT valor_total FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
              sql("SELECT round(80 * 18.5 * 320 + 40 * 14 * 299 + 20 * 15 * 300, 2)"));
    totaisConferem(1001);
    // The list's row shows the stored totals.
    EXPECT_EQ(lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).asInteger(), 1001);
    EXPECT_EQ(lista.fieldByName(QStringLiteral("CABECA")).asInteger(), 140);
    EXPECT_EQ(sql("SELECT count(*) FROM valto.log_valto"), "0"); // an insert is not audited
}

// The daily quota with the blocking method: the limit itself is accepted, one
// cent above is refused; with the warning method it is stored waiting for release.
TEST_F(EditorItensTest, CotaDoDia) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 1, validar_cota_metodo = 'G'"
              " WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.ordem_compra_gado SET data_abate = '2026-12-18' WHERE id_ordem_compra_gado = 1002");
    abre(1002);
    const std::string antes = estado(1002);
    dados->IncluiItem();
    preenche("NEL", 1, 10, "18", "320,01");
    {
        ScriptedDialogs d;
        d.expect(QStringLiteral("Valor ultrapassa a Cota! O Valor à Vista permitido é 320,00"));
        EXPECT_THROW(dados->GravaItem(), Abort);
    }
    EXPECT_EQ(estado(1002), antes);
    itens().fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(QStringLiteral("320,00"));
    {
        ScriptedDialogs nenhum;
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT situacao FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1002"), "O");
    EXPECT_EQ(itens().fieldByName(QStringLiteral("DESCRICAO_SITUACAO")).asString(), QStringLiteral("Ok"));

    // Novilha has no quota that day.
    dados->IncluiItem();
    preenche("NEL", 3, 10, "15", "300");
    {
        ScriptedDialogs d;
        d.expect(QStringLiteral("Não existe Cota para esta data! "));
        EXPECT_THROW(dados->GravaItem(), Abort);
    }
    dados->CancelaItem();
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_metodo = 'F' WHERE codigo_empresa = 1");
    dados->Abre();
    dados->IncluiItem();
    preenche("NEL", 3, 10, "15", "300");
    {
        ScriptedDialogs nenhum;
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT situacao FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1002"
                  " AND id_especie_gado = 3"),
              "A");
    totaisConferem(1002);
}

// A quota release of the order is found whatever lot-price line it also
// names: the item above the quota but within the release is released ("L").
TEST_F(EditorItensTest, LiberacaoDaCotaQueNomeiaUmaLinhaValeParaOItem) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 1, validar_cota_metodo = 'G'"
              " WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.ordem_compra_gado SET data_abate = '2026-12-18' WHERE id_ordem_compra_gado = 1002;"
              "INSERT INTO valto_pec.liberacao_cota (chave, codigo_empresa, id_ordem_compra_gado, id_especie_gado,"
              " forma_pagamento, data_vencimento, valor_arroba_liberado, id_lote_abate_preco)"
              " VALUES (90, 1, 1002, 1, 'VI', '2026-12-18', 325.00, 1002)");
    abre(1002);
    dados->IncluiItem();
    preenche("NEL", 1, 10, "18", "325");
    {
        ScriptedDialogs nenhum;
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT situacao FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1002"), "L");
}

// The price table: up to base + margin is within the margin, above it is not.
TEST_F(EditorItensTest, TabelaDePreco) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, informar_preco_tabela_oc = 0"
              " WHERE codigo_empresa = 1");
    abre(1003);
    ASSERT_TRUE(localizaItem(3));
    struct Caso {
        const char *valor, *situacao, *texto;
    };
    for (const Caso &c : {Caso{"315", "PO", "Preço Ok"}, Caso{"320", "DM", "Preço Dentro da Margem"},
                          Caso{"320,01", "AM", "Preço Acima da Margem"}}) {
        dados->AlteraItem(false);
        itens().fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(QString::fromLatin1(c.valor));
        ScriptedDialogs nenhum;
        dados->GravaItem();
        EXPECT_EQ(sql("SELECT situacao FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = 3"), c.situacao);
        EXPECT_EQ(itens().fieldByName(QStringLiteral("DESCRICAO_SITUACAO")).asString(), QString::fromUtf8(c.texto));
    }
    // A species outside the table.
    dados->IncluiItem();
    preenche("NEL", 4, 10, "20", "330");
    itens().fieldByName(QStringLiteral("ESPECIE_GADO")).setValue(QStringLiteral("Touro"));
    ScriptedDialogs d;
    d.expect(QStringLiteral("Atenção! Espécie 4-Touro não localizada na Tabela de Preço Originação 1 - "
                            "Tabela de Compra Dezembro/2026"));
    EXPECT_THROW(dados->GravaItem(), Abort);
}

// A change writes its audit row at once, the item as it was, before any
// check: also when it changes nothing, and when its save is refused.
TEST_F(EditorItensTest, AlteracaoGravaAuditoriaAntesDeTudo) {
    abre(1001);
    ASSERT_TRUE(localizaItem(1));
    {
        ScriptedDialogs nenhum;
        dados->AlteraItem(true);
        // written and committed before the save, on a connection of its own
        EXPECT_EQ(sql("SELECT usuario || '|' || form || '|' || action || '|' || observacao FROM valto.log_valto"),
                  "COMPRADOR|F_OrdemCompraItens|update|Espécie: Boi - Quantidade: 80 - Peso: 18,5000 - Valor: 320,0000");
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT count(*) FROM valto.log_valto"), "1");

    {
        ScriptedDialogs nenhum;
        dados->AlteraItem(true);
        itens().fieldByName(QStringLiteral("QUANTIDADE")).setValue(90);
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT count(*) || '|' || count(DISTINCT observacao) FROM valto.log_valto"), "2|1");
    EXPECT_EQ(sql("SELECT quantidade FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = 1"), "90");
    totaisConferem(1001);

    // Switching the item to the other item's species is refused; only the audit row stays.
    const std::string antes = semAuditoria(1001);
    {
        ScriptedDialogs d;
        dados->AlteraItem(true);
        itens().fieldByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(2);
        d.expect(QStringLiteral("Atenção: A espécie informada já foi cadastrada para esta ordem de compra."));
        EXPECT_THROW(dados->GravaItem(), Abort);
        EXPECT_EQ(itens().state(), db::DataSetState::Edit);
    }
    dados->CancelaItem();
    EXPECT_EQ(semAuditoria(1001), antes);
    EXPECT_EQ(sql("SELECT count(*) FROM valto.log_valto WHERE action = 'update'"
                  " AND observacao = 'Espécie: Boi - Quantidade: 90 - Peso: 18,5000 - Valor: 320,0000'"),
              "1");

    // Switching it to a new species moves the discount lines with it.
    {
        ScriptedDialogs nenhum;
        dados->AlteraItem(true);
        itens().fieldByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(3);
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT string_agg(t.id_tabela_desconto::text, ',' ORDER BY t.id_tabela_desconto)"
                  " FROM valto_pec.ordem_compra_tabela_desconto o JOIN valto_pec.tabela_desconto t USING (id_tabela_desconto)"
                  " WHERE o.id_ordem_compra_gado = 1001"),
              "5,6,7");
}

// The settlement guard of a change and of a removal: open settlement, re-login, right.
TEST_F(EditorItensTest, GuardaDoAcertoNaAlteracaoENaExclusao) {
    abre(1001);
    ASSERT_TRUE(localizaItem(2));
    const std::string antes = semAuditoria(1001);
    using Acao = std::function<void()>;
    const std::pair<const char *, Acao> acoes[] = {{"altera", [this] { dados->AlteraItem(true); }},
                                                   {"exclui", [this] { dados->ExcluiItem(true); }}};
    for (const auto &[nome, acao] : acoes) {
        SCOPED_TRACE(nome);
        login = std::nullopt; // the re-login was cancelled: silent
        {
            ScriptedDialogs nenhum;
            EXPECT_THROW(acao(), Abort);
        }
        login = QStringLiteral("outro"); // another user's login counts as failed
        {
            ScriptedDialogs nenhum;
            EXPECT_THROW(acao(), Abort);
        }
        login = QStringLiteral("comprador");
        tdb.admin("UPDATE valto_rh.funcionario SET alterar_valor_negociado = 0 WHERE username = 'COMPRADOR'");
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Usuário sem permissão para alterar o Valor e Prazo Negociado! Verifique as permissões "
                                    "no cadastro de funcionário."));
            EXPECT_THROW(acao(), Abort);
        }
        tdb.admin("UPDATE valto_rh.funcionario SET alterar_valor_negociado = 1 WHERE username = 'COMPRADOR';"
                  "INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, cancelado)"
                  " VALUES (50, 1001, 1, 0)");
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de Compra!"));
            EXPECT_THROW(acao(), Abort);
        }
        tdb.admin("DELETE FROM valto_pec.acerto WHERE id_acerto = 50");
        EXPECT_EQ(itens().state(), db::DataSetState::Browse);
    }
    EXPECT_EQ(semAuditoria(1001), antes);
    // every refused attempt left the item's audit row, written before the guard
    EXPECT_EQ(sql("SELECT count(*) || '|' || string_agg(DISTINCT action || ':' || observacao, ',') FROM valto.log_valto"),
              "8|update:Espécie: Vaca - Quantidade: 40 - Peso: 14,0000 - Valor: 299,0000");
}

// A removal deletes the item, the discount lines no other item keeps and the
// totals, together, after its audit row (action "update").
TEST_F(EditorItensTest, ExclusaoGravaTudoJunto) {
    abre(1001);
    ASSERT_TRUE(localizaItem(2));
    {
        ScriptedDialogs nenhum;
        dados->ExcluiItem(true);
    }
    EXPECT_EQ(itens().recordCount(), 1);
    EXPECT_EQ(estado(1001), "1:80:O | 4 | " + sql("SELECT round(80 * 18.5 * 320, 2)") + "/80/" +
                                sql("SELECT 80 * 4200.00") + " | 1");
    EXPECT_EQ(sql("SELECT action || '|' || observacao FROM valto.log_valto"),
              "update|Espécie: Vaca - Quantidade: 40 - Peso: 14,0000 - Valor: 299,0000");
    totaisConferem(1001);
}

// A save the database refuses after every check passed leaves nothing behind:
// no item, no discount line, no total; the item stays in edit.
TEST_F(EditorItensTest, GravacaoRecusadaPeloBancoNaoDeixaNada) {
    tdb.admin("ALTER TABLE valto_pec.item_ordem_compra_gado ADD CONSTRAINT limite_teste CHECK (quantidade < 1000)");
    abre(1001);
    const std::string antes = estado(1001);
    dados->IncluiItem();
    preenche("NEL", 3, 5000, "15", "300");
    {
        ScriptedDialogs nenhum;
        EXPECT_THROW(dados->GravaItem(), db::DbError);
    }
    EXPECT_EQ(estado(1001), antes);
    EXPECT_NE(itens().state(), db::DataSetState::Browse);
    // Corrected, the same item saves.
    itens().fieldByName(QStringLiteral("QUANTIDADE")).setValue(500);
    {
        ScriptedDialogs nenhum;
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1001"), "3");
    totaisConferem(1001);

    // A change the database refuses keeps the old row; its audit row, written
    // before, stays.
    ASSERT_TRUE(localizaItem(1));
    const std::string depois = semAuditoria(1001);
    {
        ScriptedDialogs nenhum;
        dados->AlteraItem(true);
        itens().fieldByName(QStringLiteral("QUANTIDADE")).setValue(2000);
        EXPECT_THROW(dados->GravaItem(), db::DbError);
    }
    EXPECT_EQ(semAuditoria(1001), depois);
    EXPECT_EQ(sql("SELECT count(*) FROM valto.log_valto"), "1");
}

// Rights are read from the employee row of exactly the user given.
TEST(EditorFuncionarioTest, DireitosPorNomeExato) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    struct Caso {
        const char *usuario;
        bool existe;
        int alterar;
    };
    for (const Caso &c : {Caso{"COMPRADOR", true, 1}, Caso{"COMPRAD_R", false, 0}, Caso{"COMPRADOR%", false, 0},
                          Caso{"OUTRO", true, 0}, Caso{"", false, 0}}) {
        const DireitosFuncionario d = leDireitosFuncionario(database, QString::fromLatin1(c.usuario));
        EXPECT_EQ(d.existe, c.existe) << c.usuario;
        EXPECT_EQ(d.alterar_valor_negociado, c.alterar) << c.usuario;
    }
}

// Negotiated prices: an order without them takes no item; a species outside
// them is refused; the negotiated row prices the item.
TEST_F(EditorItensTest, PrecosNegociados) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, informar_preco_tabela_oc = 1"
              " WHERE codigo_empresa = 1");
    abre(1001);
    {
        ScriptedDialogs d;
        d.expect(QStringLiteral("Atenção! Preços negociados não informados!"));
        EXPECT_THROW(dados->IncluiItem(), Abort);
    }
    EXPECT_EQ(itens().state(), db::DataSetState::Browse);

    abre(1003);
    dados->IncluiItem();
    preenche("NEL", 2, 10, "14", "290");
    {
        ScriptedDialogs d;
        d.expect(QStringLiteral("Atenção! Espécie não informada em \"Preços Negociados\""));
        EXPECT_THROW(dados->GravaItem(), Abort);
    }
    dados->CancelaItem();
    ASSERT_TRUE(localizaItem(3));
    dados->AlteraItem(false);
    itens().fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(QStringLiteral("321"));
    {
        ScriptedDialogs nenhum;
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT situacao FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = 3"), "AM");
}

// While the order row is being edited, the totals go into it as well.
TEST_F(EditorItensTest, LinhaDaListaEmEdicaoRecebeOsTotais) {
    abre(1001);
    lista.edit();
    ASSERT_TRUE(localizaItem(1));
    {
        ScriptedDialogs nenhum;
        dados->AlteraItem(false);
        itens().fieldByName(QStringLiteral("QUANTIDADE")).setValue(100);
        dados->GravaItem();
    }
    EXPECT_EQ(lista.state(), db::DataSetState::Edit);
    EXPECT_EQ(lista.fieldByName(QStringLiteral("Valor Total")).asDecimal().toFixed(2),
              QString::fromStdString(sql("SELECT valor_total FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001")));
    EXPECT_EQ(lista.fieldByName(QStringLiteral("CABECA")).asInteger(), 140);
    lista.cancel();
}

// Every statement of the editor's datasets runs against the stand-in, for a
// settled order with a lot, a receiving and an ICMS slip.
TEST_F(EditorItensTest, TodasAsConsultasRodam) {
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1008));
    const std::pair<const char *, QVariant> valores[] = {
        {"ID_ORDEM_COMPRA_GADO", 1008}, {"CODIGO_EMPRESA", 1}, {"ID_LOTE_ABATE", 3}, {"lote_abate", 3},
        {"ENTIDADE", QStringLiteral("102")}, {"CODIGO_TIPO_ASSESSOR", 6}, {"CODIGO_TIPO_POPRIETARIO", 5},
        {"ID_PROPRIEDADE_RURAL", 1002}, {"id_entidade_proprietario", 102}, {"UF", QStringLiteral("MS")},
        {"ID_ESPECIE_GADO", 1}, {"id_preco_originacao", 1}, {"DATA", QDate(2026, 12, 18)},
        {"FORMA_PAGAMENTO", QStringLiteral("VI")}, {"TIPO", QStringLiteral("I")}, {"ID_ITEM_ORDEM_COMPRA_GADO", 0},
        {"username", QStringLiteral("COMPRADOR")}, {"ID_RECEBIMENTO_GADO", 1}};
    const QList<db::Query *> consultas = dados->findChildren<db::Query *>();
    EXPECT_GE(consultas.size(), 38);
    for (db::Query *q : consultas) {
        SCOPED_TRACE(q->objectName().toStdString());
        for (db::Param &p : q->params())
            for (const auto &[nome, valor] : valores)
                if (p.name().compare(QString::fromLatin1(nome), Qt::CaseInsensitive) == 0) p.setValue(valor);
        q->close();
        EXPECT_NO_THROW(q->open());
    }
    EXPECT_EQ(dados->Qr_OrdemComprasGuia.recordCount(), 1);
    EXPECT_EQ(dados->Q_VerificaAcerto.recordCount(), 1);
    EXPECT_EQ(dados->Q_Consulta_Acerto.recordCount(), 1);
    EXPECT_EQ(dados->Q_Recebimento.recordCount(), 1);
    EXPECT_GT(dados->Q_GadoRecebido.recordCount(), 0);
}

// The advisor works with rates per species and has none for Touro: the save
// stops with the rate's own error and nothing is written.
TEST_F(EditorItensTest, EspecieSemAliquotaDeComissao) {
    abre(1001);
    const std::string antes = estado(1001);
    dados->IncluiItem();
    preenche("NEL", 4, 10, "20", "330");
    ScriptedDialogs nenhum;
    try {
        dados->GravaItem();
        ADD_FAILURE() << "saved";
    } catch (const Abort &) {
        ADD_FAILURE() << "silent";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Atenção Alíquota de Comissão não cadastrada para a Espécie! Verifique as "
                                              "Espécies informadas nos itens no Tipo de Comissão [1]"));
    }
    EXPECT_EQ(itens().state(), db::DataSetState::Insert);
    EXPECT_EQ(estado(1001), antes);
}

// The lot's price lines against the day's quota and the price releases: each
// refusal leaves the order's items waiting ("A"), all lines passing release
// them ("L"); with the check off, or no payment form, the items stay.
TEST_F(EditorItensTest, ValidaPrecoLoteCota) {
    // Lot 2 of order 1007: every line negotiated and calculated at 300.00, a
    // quota row for the slaughter date and the order's state, terms only.
    tdb.admin("UPDATE valto_pec.lote_abate_preco SET valor_unitario_original = 300, valor_bonus = 0,"
              " id_tipificacao_gado = NULL, quantidade = greatest(quantidade, 1) WHERE id_lote_abate = 2;"
              "INSERT INTO valto_pec.cota_compra_gado (id_cota_compra_gado, codigo_empresa, data) VALUES (90, 1, '2026-12-23');"
              "INSERT INTO valto_pec.item_cota_compra_gado (id_item_cota_compra_gado, id_cota_compra_gado, id_especie_gado,"
              " uf, preco_avista, preco_aprazo)"
              " SELECT 900 + row_number() OVER (), 90, e.id_especie_gado, u.uf, 0, 0"
              "   FROM (SELECT DISTINCT c.id_especie_gado FROM valto_pec.lote_abate_preco p"
              "           JOIN valto_pec.classificacao_pesagem c USING (id_classificacao_pesagem)"
              "          WHERE p.id_lote_abate = 2) e,"
              "        (SELECT ci.uf FROM valto_pec.ordem_compra_gado o"
              "           JOIN valto_pec.propriedade_rural pr USING (id_propriedade_rural)"
              "           JOIN valto_fin.cep c ON c.cep = pr.cep JOIN valto_fin.cidade ci ON ci.id_cidade = c.codigo_cidade"
              "          WHERE o.id_ordem_compra_gado = 1007) u");
    struct Caso {
        int validarCota;
        const char *metodo;
        int liberacao;
        bool formas;
        const char *cota;     // term price of the quota; null: no quota row
        const char *preco;    // every line's adjusted price
        const char *liberado; // every line's price release; null: none
        const char *mensagem;
        const char *itens;
    } casos[] = {
        {1, "G", 0, true, "305", "310", nullptr, "", "O"}, // the gate closed: nothing checked
        {0, "F", 1, false, "305", "310", nullptr,
         "É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!", "O"},
        {1, "F", 0, true, nullptr, "300", nullptr, "Não Existe Cota Cadastrada para esta Data!", "A"},
        {1, "F", 0, true, "290", "300", nullptr, "O Valor Negociado Ultrapassa o valor da cota 290,00 !", "A"},
        {1, "F", 0, true, "320", "310", nullptr, "", "L"}, // above calculated, within the quota
        {1, "F", 0, true, "305", "310", nullptr, "É Necessário Fazer a Liberação de Preço para este Lote!", "A"},
        {1, "F", 0, true, "305", "310", "308",
         "Valor ultrapassa a Liberação de Preço! O Valor à Prazo permitido é 308,00", "A"},
        {1, "F", 0, true, "305", "310", "312", "", "L"},
        {0, "F", 1, true, nullptr, "300", nullptr, "", "L"}, // at the calculated price
        {0, "F", 1, true, nullptr, "301", nullptr, "É Necessário Fazer a Liberação de Preço para este Lote!", "A"},
    };
    const std::string itens = "SELECT string_agg(DISTINCT situacao, ',') FROM valto_pec.item_ordem_compra_gado"
                              " WHERE id_ordem_compra_gado = 1007";
    for (const Caso &c : casos) {
        std::string s = "UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = " +
                        std::to_string(c.validarCota) + ", validar_cota_metodo = '" + c.metodo +
                        "', utiliza_liberacao_preco = " + std::to_string(c.liberacao) +
                        ", utiliza_contrato_mp = 0 WHERE codigo_empresa = 1;"
                        "UPDATE valto_pec.item_ordem_compra_gado SET situacao = 'O' WHERE id_ordem_compra_gado = 1007;"
                        "UPDATE valto_pec.forma_pagamento_ordem_compra SET forma_pagamento = " +
                        (c.formas ? "'PR'" : "NULL") + " WHERE id_ordem_compra_gado = 1007;"
                        "UPDATE valto_pec.item_cota_compra_gado SET preco_aprazo = " + (c.cota ? c.cota : "0") +
                        " WHERE id_cota_compra_gado = 90;"
                        "UPDATE valto_pec.cota_compra_gado SET data = '" + (c.cota ? "2026-12-23" : "2000-01-01") +
                        "' WHERE id_cota_compra_gado = 90;"
                        "UPDATE valto_pec.lote_abate_preco SET valor_unitario = " + c.preco + " WHERE id_lote_abate = 2;"
                        "DELETE FROM valto_pec.lote_abate_preco_liberado WHERE id_lote_abate_preco IN"
                        " (SELECT id_lote_abate_preco FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 2);";
        if (c.liberado)
            s += std::string("INSERT INTO valto_pec.lote_abate_preco_liberado (id_lote_abate_preco, preco_liberado)"
                             " SELECT id_lote_abate_preco, ") + c.liberado +
                 " FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 2";
        tdb.admin(s);
        abre(1007);
        dados->AbreLotes();
        ASSERT_GT(dados->Q_LoteAbatePreco.recordCount(), 0);
        const compra::ResultadoValidacaoLote r = dados->validaPrecoLoteCota();
        EXPECT_EQ(r.mensagem.toStdString(), c.mensagem) << c.preco << " " << (c.cota ? c.cota : "-");
        EXPECT_EQ(sql(itens), c.itens) << c.preco << " " << (c.cota ? c.cota : "-");
    }
}

// Two sessions on one item: what the other stored after the editor read the
// item is never written over, by a change or by a removal; read again, the
// change goes through. The editor's own writes of the items' situation leave
// its items its own.
TEST_F(EditorItensTest, ItemMudadoPorOutraSessaoNaoEhSobrescrito) {
    abre(1001);
    ASSERT_TRUE(localizaItem(1));
    tdb.admin("UPDATE valto_pec.item_ordem_compra_gado SET quantidade = 77 WHERE id_item_ordem_compra_gado = 1");
    const std::string antes = semAuditoria(1001);
    {
        ScriptedDialogs nenhum;
        dados->AlteraItem(true);
        itens().fieldByName(QStringLiteral("QUANTIDADE")).setValue(90);
        try {
            dados->GravaItem();
            ADD_FAILURE() << "the change went through";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), db::kRegistroAlterado);
        }
        EXPECT_EQ(itens().state(), db::DataSetState::Edit);
    }
    dados->CancelaItem();
    EXPECT_EQ(semAuditoria(1001), antes);
    {
        ScriptedDialogs nenhum;
        try {
            dados->ExcluiItem(true);
            ADD_FAILURE() << "the removal went through";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), db::kRegistroAlterado);
        }
    }
    EXPECT_EQ(semAuditoria(1001), antes);

    // read again, the editor's change is written
    dados->AtivaQuery();
    ASSERT_TRUE(localizaItem(1));
    EXPECT_EQ(itens().fieldByName(QStringLiteral("QUANTIDADE")).asInteger(), 77);
    {
        ScriptedDialogs nenhum;
        dados->AlteraItem(true);
        itens().fieldByName(QStringLiteral("QUANTIDADE")).setValue(90);
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT quantidade FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = 1"), "90");

    // the situation a lot check writes is the editor's own: a later change is not refused
    dados->atualizaSituacaoItens(QStringLiteral("A"));
    ASSERT_TRUE(localizaItem(1));
    {
        ScriptedDialogs nenhum;
        dados->AlteraItem(true);
        itens().fieldByName(QStringLiteral("QUANTIDADE")).setValue(85);
        dados->GravaItem();
    }
    EXPECT_EQ(sql("SELECT quantidade FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = 1"), "85");
    totaisConferem(1001);
}

// The demo as shipped, nothing switched on: the Araguaia plant checks the day's
// quota when an item is saved, order 2001 having the cash price released above
// it; the Matriz prices against the order's negotiated prices (order 1003).
TEST_F(EditorItensDemoTest, CotaDaAraguaiaEPrecosNegociadosDaMatriz) {
    struct Caso {
        int ordem, item;
        const char *valor, *recusa, *situacao, *texto;
    } casos[] = {
        {2001, 14, "21,51", "Valor ultrapassa a Cota! O Valor à Vista permitido é 21,50", nullptr, nullptr},
        {2001, 14, "21,50", nullptr, "L", "Liberado"},
        {2001, 14, "21,00", nullptr, "O", "Ok"},
        {1003, 3, "315", nullptr, "PO", "Preço Ok"},
        {1003, 3, "320", nullptr, "DM", "Preço Dentro da Margem"},
        {1003, 3, "320,01", nullptr, "AM", "Preço Acima da Margem"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.ordem) + " " + c.valor);
        abre(c.ordem);
        ASSERT_TRUE(localizaItem(c.item));
        dados->AlteraItem(false);
        itens().fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(QString::fromLatin1(c.valor));
        ScriptedDialogs d;
        if (c.recusa) {
            d.expect(QString::fromUtf8(c.recusa));
            EXPECT_THROW(dados->GravaItem(), Abort);
            dados->CancelaItem();
            continue;
        }
        dados->GravaItem();
        EXPECT_EQ(sql("SELECT situacao FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = " +
                      std::to_string(c.item)),
                  c.situacao);
        EXPECT_EQ(itens().fieldByName(QStringLiteral("DESCRICAO_SITUACAO")).asString(), QString::fromUtf8(c.texto));
    }
    // a species without a negotiated price is refused on the Matriz
    abre(1003);
    dados->IncluiItem();
    preenche("NEL", 2, 10, "14", "290");
    ScriptedDialogs d;
    d.expect(QStringLiteral("Atenção! Espécie não informada em \"Preços Negociados\""));
    EXPECT_THROW(dados->GravaItem(), Abort);
    dados->CancelaItem();
}
