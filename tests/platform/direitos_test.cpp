// The session's insert, update and delete rights held where the data layer
// writes: a statement of any window, a dataset's write back and a routine
// that changes data are refused before they reach the server.
#include "platform/db/classificacao.h"
#include "platform/db/direitos.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::db;

TEST(Direitos, OQueCadaComandoEscreve) {
    struct Caso {
        const char *sql;
        bool escreve;
        DataAction acao;
        const char *alvo;
    } casos[] = {
        {"INSERT INTO valto_pec.item_ordem_compra_gado (x) VALUES (1)", true, DataAction::Insert, "valto_pec.item_ordem_compra_gado"},
        {"/*PRG# 3362*/ update VALTO_PEC.ORDEM_COMPRA_GADO set x = 1", true, DataAction::Edit, "valto_pec.ordem_compra_gado"},
        {"DELETE valto_fin.custo_titulo_pagar WHERE x = 1", true, DataAction::Delete, "valto_fin.custo_titulo_pagar"},
        {"delete from only valto_pec.lote_abate where x = 1", true, DataAction::Delete, "valto_pec.lote_abate"},
        {"MERGE INTO valto_fin.banco b USING dual ON (1 = 1)", true, DataAction::Edit, "valto_fin.banco"},
        {"SELECT * FROM valto_pec.ordem_compra_gado WHERE x = 1 FOR UPDATE", false, DataAction::Edit, ""},
        {"SELECT VALTO_PEC.PKG_ORDEM_COMPRA_GADO__fechar(:id)", true, DataAction::Edit, "valto_pec.pkg_ordem_compra_gado__fechar"},
        {"SELECT valto_pec.pkg_lote_abate__retarda_abate(1, 2)", true, DataAction::Edit, "valto_pec.pkg_lote_abate__retarda_abate"},
        {"SELECT valto_ger.pkg_tabela_rateio_item__incluir_custo_titulo_pagar(1)", true, DataAction::Insert,
         "valto_ger.pkg_tabela_rateio_item__incluir_custo_titulo_pagar"},
        {"SELECT valto_pec.pkg_lote_abate__verifica_dia_aberto(1)", false, DataAction::Edit, ""},
        {"SELECT VALTO_FIS.GRAVA_SENHA_EMAIL(:codigo_empresa, 1, :senha)", true, DataAction::Edit, "valto_fis.grava_senha_email"},
        {"SELECT gravar_senha_autenticacao FROM valto_fis.empresa", false, DataAction::Edit, ""},
        {"DO $$ BEGIN UPDATE valto_pec.lote_abate SET x = 1; END $$", true, DataAction::Edit, "valto_pec.lote_abate"},
        {"WITH a AS (DELETE FROM valto_fin.banco RETURNING *) SELECT 1", true, DataAction::Delete, "valto_fin.banco"},
        // the session's own bookkeeping
        {"INSERT INTO valto.clausula_in (chave, numero) VALUES (1, 2)", false, DataAction::Edit, ""},
        {"DELETE FROM VALTO.CLAUSULA_IN WHERE chave = 1", false, DataAction::Edit, ""},
        {"insert into valto.log_valto values (1)", false, DataAction::Edit, ""},
        {"UPDATE VALTO_MAT.INTEGRACAO_LOG SET x = 1", false, DataAction::Edit, ""},
        {"SELECT valto.grava_log_auditoria('f', 'a', 'o')", false, DataAction::Edit, ""},
        {"SAVEPOINT s1", false, DataAction::Edit, ""},
    };
    for (const Caso &c : casos) {
        EXPECT_FALSE(classificaComando(QByteArray(c.sql)).indeterminada) << c.sql;
        const Escrita e = classificaEscrita(QByteArray(c.sql));
        EXPECT_EQ(e.escreve, c.escreve) << c.sql;
        if (!c.escreve) continue;
        EXPECT_EQ(int(e.acao), int(c.acao)) << c.sql;
        EXPECT_EQ(e.alvo.toStdString(), c.alvo) << c.sql;
    }
}

// A form the check cannot judge is refused, never let through as a read; a
// block or a WITH needs the right of every write it holds.
TEST(Direitos, OQueNaoSeClassificaERecusado) {
    for (const char *sql : {
             "SELECT 1; DELETE FROM valto_fin.banco",
             "SELECT E'\\''; DELETE FROM valto_fin.banco; SELECT ''",
             "UPDATE valto_fin.banco SET x = 1; /* e mais */ DELETE FROM valto_fin.banco",
             "PREPARE p AS DELETE FROM valto_fin.banco",
             "EXECUTE p",
             "TRUNCATE valto_fin.banco",
             "COPY valto_fin.banco FROM STDIN",
             "EXPLAIN ANALYZE DELETE FROM valto_fin.banco",
             "CREATE TABLE x (a int)",
             "DO $$ BEGIN EXECUTE 'DELETE FROM valto_fin.banco'; END $$",
             "DO $$ BEGIN TRUNCATE valto_fin.banco; END $$",
         })
        EXPECT_TRUE(classificaComando(QByteArray(sql)).indeterminada) << sql;
    struct Caso {
        const char *sql;
        std::vector<DataAction> acoes;
    } casos[] = {
        {"WITH a AS (INSERT INTO valto.clausula_in VALUES (1)), b AS (UPDATE valto_fin.banco SET x = 1),"
         " c AS (DELETE FROM item) SELECT 1",
         {DataAction::Edit, DataAction::Delete}},
        {"DO $$ BEGIN INSERT INTO valto_fin.banco VALUES (1); DELETE FROM valto_fin.banco; END $$",
         {DataAction::Insert, DataAction::Delete}},
        {"DO $$ BEGIN PERFORM valto_pec.pkg_ordem_compra_gado__fechar(1);"
         " PERFORM valto_pec.pkg_lote_abate_preco__gera_registros(1); END $$",
         {DataAction::Edit, DataAction::Insert}},
        // a ';' in a string or a body, a lock or an upsert's update: one statement, nothing more
        {"SELECT ';' || x FROM item FOR UPDATE; ", {}},
        {"WITH a AS (SELECT * FROM item FOR NO KEY UPDATE) SELECT 1", {}},
        {"WITH a AS (INSERT INTO item VALUES (1) ON CONFLICT (id) DO UPDATE SET nome = 'x') SELECT 1", {DataAction::Insert}},
        {"BEGIN", {}}, {"SAVEPOINT s1", {}}, {"ROLLBACK TO SAVEPOINT s1", {}}, {"SET lock_timeout = 5000", {}},
    };
    for (const Caso &c : casos) {
        const Classificacao k = classificaComando(QByteArray(c.sql));
        EXPECT_FALSE(k.indeterminada) << c.sql;
        EXPECT_EQ(k.acoes, c.acoes) << c.sql;
    }
}

namespace {

class DireitosTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.admin("CREATE TABLE public.item (id integer PRIMARY KEY, nome varchar(40));"
                  "INSERT INTO public.item SELECT g, 'item ' || g FROM generate_series(1, 3) g;"
                  "GRANT ALL ON public.item TO valto_user;");
        database.open(tdb.settings());
        u.modifySql = {QStringLiteral("update item set nome = :NOME where id = :OLD_ID")};
        u.insertSql = {QStringLiteral("insert into item (id, nome) values (:ID, :NOME)")};
        u.deleteSql = {QStringLiteral("delete from item where id = :OLD_ID")};
        u.unguarded = QStringLiteral("tabela de teste de uma só sessão");
    }
    void restringe(int insert, int update, int del) {
        tdb.admin("DELETE FROM valto_private.usuario_restricao; INSERT INTO valto_private.usuario_restricao VALUES"
                  " ('COMPRADOR', " + std::to_string(insert) + ", " + std::to_string(update) + ", " +
                  std::to_string(del) + ")");
        database.leDireitos();
    }
    std::string itens() { return tdb.adminScalar("SELECT string_agg(id || ':' || nome, ' ' ORDER BY id) FROM public.item"); }
    // The refusal an action met, empty when it ran.
    static QString recusa(const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    test::TestDatabase tdb;
    Database database{QStringLiteral("DireitosDb")};
    UpdateSql u;
};

} // namespace

TEST_F(DireitosTest, CadaEscritaPedeOSeuDireito) {
    const QString semIncluir = QStringLiteral("Usuário sem permissão para incluir registros.");
    const QString semAlterar = QStringLiteral("Usuário sem permissão para alterar registros.");
    const QString semExcluir = QStringLiteral("Usuário sem permissão para excluir registros.");
    struct Caso {
        const char *o_que;
        int insert, update, del;
        std::function<void(Query &)> acao;
        QString esperada;
    };
    auto exec = [this](const char *sql) { return [this, sql](Query &) { database.exec(QString::fromLatin1(sql)); }; };
    const std::vector<Caso> casos = {
        {"comando de inclusão", 1, 0, 0, exec("insert into item values (9, 'novo')"), semIncluir},
        {"comando de alteração", 0, 1, 0, exec("update item set nome = 'x'"), semAlterar},
        {"comando de exclusão", 0, 0, 1, exec("delete from item"), semExcluir},
        {"rotina que fecha uma ordem", 0, 1, 0, exec("SELECT valto_pec.pkg_ordem_compra_gado__fechar(0)"), semAlterar},
        {"inclusão no conjunto", 1, 0, 0, [](Query &q) { q.insert(); }, semIncluir},
        {"alteração no conjunto", 0, 1, 0,
         [](Query &q) {
             q.edit();
             q.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("mudou"));
             q.post();
         },
         semAlterar},
        {"exclusão no conjunto", 0, 0, 1, [](Query &q) { q.deleteRecord(); }, semExcluir},
        {"alteração em cache, gravada depois", 0, 0, 0,
         [this](Query &q) {
             q.setCachedUpdates(true);
             q.edit();
             q.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("mudou"));
             q.post();
             restringe(0, 1, 0);
             Transaction t(database);
             q.applyUpdates();
             t.commit();
         },
         semAlterar},
        {"várias escritas num bloco", 0, 0, 1,
         exec("DO $$ BEGIN UPDATE item SET nome = 'x'; DELETE FROM item WHERE id = 1; END $$"), semExcluir},
        {"dois comandos num texto", 0, 0, 0, exec("select 1; delete from item"),
         QStringLiteral("Comando não reconhecido pela verificação de permissões: não enviado.")},
        {"esvaziar a tabela", 0, 0, 0, exec("truncate item"),
         QStringLiteral("Comando não reconhecido pela verificação de permissões: não enviado.")},
        // the scratch key list is the session's own
        {"lista de chaves da sessão", 1, 1, 1, exec("insert into valto.clausula_in (chave, numero) values (1, 1)"), {}},
        {"leitura", 1, 1, 1, exec("select * from item for update"), {}},
    };
    for (const Caso &c : casos) {
        restringe(c.insert, c.update, c.del);
        const std::string antes = itens();
        Query q(&database);
        q.sql() << QStringLiteral("select id, nome from item order by id");
        q.setUpdateObject(&u);
        q.open();
        EXPECT_EQ(recusa([&] { c.acao(q); }), c.esperada) << c.o_que;
        if (!c.esperada.isEmpty()) EXPECT_EQ(itens(), antes) << c.o_que;
    }
}
