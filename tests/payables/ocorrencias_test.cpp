/*
 * Exercises the occurrences recorded on a payable title: how the complement field behaves for a
 * type, which new rows may be posted, and which stored rows may be deleted. The fixture seeds
 * types and rights by direct SQL, opens the connection, and only then opens title 1 and its
 * history. Tests act through the history dataset, whose refusals arrive as Recusa exceptions, and
 * then read the tables back with admin() to see what was stored. The complement test stands apart,
 * since complementoDoTipo needs no database.
 */
#include "payables/core/ocorrencias_titulo.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <memory>

using namespace valto;
using namespace valto::titulos;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class Ocorrencias : public ::testing::Test {
protected:
    void SetUp() override {
        // types: 71 changes the number, 72 the bank number, 73 a plain note,
        // 74 a date, 75 without complement; COMPRADOR may not use 76
        tdb.admin(
            "INSERT INTO valto_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, tipo_complemento, campo_modificacao,"
            " tipo_modificacao, atualiza_titulo, complemento) VALUES"
            " (71, 'Troca de número', 'C', 'U', 'A', 1, 1), (72, 'Número no banco', 'C', 'R', 'A', 1, 1),"
            " (73, 'Anotação', 'C', NULL, NULL, 0, 1), (74, 'Prorrogação', 'D', 'V', NULL, 0, 1),"
            " (75, 'Protesto', NULL, NULL, NULL, 0, 0), (76, 'Baixa manual', 'C', 'G', NULL, 0, 1);"
            "INSERT INTO valto_fin.ocorrencia_pagar_usuario (codigo_ocorrencia, usuario)"
            " SELECT c, 'COMPRADOR' FROM generate_series(71, 75) c;"
            "UPDATE valto_rh.funcionario SET permite_excluir_ocorrencia = 1 WHERE username = 'COMPRADOR'");
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
        dadosPtr = std::make_unique<TituloPagarDados>(database);
        // HistoricoOcorrencias is built on the title's data object, so it comes second here; title
        // 1 is likewise opened before its history.
        historicoPtr = std::make_unique<HistoricoOcorrencias>(*dadosPtr);
        dados().abre(1);
        historico().abre();
    }
    TituloPagarDados &dados() { return *dadosPtr; }
    HistoricoOcorrencias &historico() { return *historicoPtr; }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    // xmin is PostgreSQL's id of the transaction that wrote the current row version, so equal
    // texts before and after a step mean that no other transaction rewrote the title in between.
    std::string versaoTitulo() {
        return admin("SELECT xmin::text FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1");
    }
    // A stored history row of title 1.
    void linha(int id, int tipo, const char *criacao, const char *extra = "NULL, NULL, NULL, NULL") {
        // extra fills the last four columns in the order of the list, from sequencial_nota_entrada
        // to id_ocorrencia_logistica; its default leaves all four null.
        tdb.admin("INSERT INTO valto_fin.historico_ocorrencia (id_historico_ocorrencia, sequencial_titulo_pagar,"
                  " codigo_ocorrencia, complemento, data, usuario, data_criacao, sequencial_nota_entrada, origem,"
                  " observacao, id_ocorrencia_logistica) VALUES (" + std::to_string(id) + ", 1, " +
                  std::to_string(tipo) + ", 'X', '2026-12-10', 'COMPRADOR', '" + criacao + "', " + extra + ")");
    }
    // Deletes the row `id` through the dataset; the refusal's text, empty when deleted.
    QString exclui(int id) {
        historico().abre();
        db::Query &q = *historico().Q_HistoricoOcorrencia;
        // A missing row gives a text of its own, so a wrong id can't be mistaken for a deletion,
        // which returns an empty string.
        if (!q.locate(S("ID_HISTORICO_OCORRENCIA"), id)) return S("não encontrada");
        try {
            historico().verificaExclusao();
            q.deleteRecord();
            q.applyUpdates();
        } catch (const Recusa &r) {
            // The refusal may come from the check or, with the deletion already pending, from
            // applyUpdates; cancelling drops whatever is pending in either case.
            q.cancelUpdates();
            return r.message();
        }
        return {};
    }

    // Members are destroyed in reverse order: the history goes before the title data it was built
    // on, both before the connection, and the connection before the test database.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    std::unique_ptr<TituloPagarDados> dadosPtr;
    std::unique_ptr<HistoricoOcorrencias> historicoPtr;
};

} // namespace

TEST(ComplementoOcorrencia, PorTipo) {
    const auto tipo = [](bool complemento, const char *t, const char *campo) {
        TipoOcorrencia o;
        o.existe = true;
        o.permitido = true;
        o.complemento = complemento;
        o.tipoComplemento = S(t);
        o.campoModificacao = S(campo);
        return o;
    };
    // texto and valor are optional: nullopt means that none is returned, while a dot is a real
    // value. Type C with field U offers the title number NF-9 and with R the bank number BCO-77; G
    // gives a dot and locks the field. The first case shows that complemento = false wins over the
    // type, since C with U then ends up disabled.
    const struct {
        TipoOcorrencia tipo;
        bool habilitado;
        CorComplemento cor;
        const char *mascara;
        std::optional<QString> texto, valor;
    } casos[] = {
        {tipo(false, "C", "U"), false, CorComplemento::Menu, "", std::nullopt, S(".")},
        {tipo(true, "D", ""), true, CorComplemento::Janela, "!99/99/0000;0;", std::nullopt, std::nullopt},
        {tipo(true, "C", "U"), true, CorComplemento::Janela, "", S("NF-9"), std::nullopt},
        {tipo(true, "C", "R"), true, CorComplemento::Janela, "", S("BCO-77"), std::nullopt},
        {tipo(true, "C", "G"), false, CorComplemento::FaceBotao, "", S("."), std::nullopt},
        {tipo(true, "C", "A"), true, CorComplemento::Janela, "", std::nullopt, std::nullopt},
        {tipo(true, "V", ""), false, CorComplemento::Janela, "", std::nullopt, S(".")},
        {tipo(true, "N", "A"), true, CorComplemento::Janela, "", std::nullopt, std::nullopt},
    };
    for (const auto &c : casos) {
        const Complemento r = complementoDoTipo(c.tipo, S("NF-9"), S("BCO-77"));
        const std::string nome = (c.tipo.tipoComplemento + c.tipo.campoModificacao).toStdString();
        EXPECT_EQ(r.habilitado, c.habilitado) << nome;
        EXPECT_EQ(r.cor, c.cor) << nome;
        EXPECT_EQ(r.mascara, S(c.mascara)) << nome;
        EXPECT_EQ(r.texto, c.texto) << nome;
        EXPECT_EQ(r.valor, c.valor) << nome;
    }
}

TEST_F(Ocorrencias, NovaLinhaChecadaEGravadaEOTituloRelidoSemEscrita) {
    db::Query &q = *historico().Q_HistoricoOcorrencia;
    const auto posta = [&](const QVariant &tipo, const QVariant &complemento) -> QString {
        // When a refused post leaves the dataset in Insert, the next call corrects the same
        // pending row; append is called only when none is open.
        if (q.state() != db::DataSetState::Insert) q.append();
        q.fieldByName(S("ID_OCORRENCIA_PAGAR")).setValue(tipo);
        q.fieldByName(S("COMPLEMENTO")).setValue(complemento);
        try {
            q.post();
        } catch (const Recusa &r) {
            return r.message();
        }
        return {};
    };
    // Type 76 exists, but the setup grants COMPRADOR only 71 to 75.
    EXPECT_EQ(posta(76, S("x")), msg::semPermissaoTipo(S("COMPRADOR"), S("Baixa manual")));
    EXPECT_EQ(msg::semPermissaoTipo(S("COMPRADOR"), S("Baixa manual")),
              S("Operação não permitida! Usuário: \"COMPRADOR\", não tem permissão na oocorrencia a pagar: "
                "\"Baixa manual\".  Por favor, verifique!"));
    EXPECT_EQ(posta(71, QVariant()), msg::kInformeComplemento);
    EXPECT_EQ(posta(999, S("x")), S("Informe uma Ocorrência válida!"));
    // the new row's defaults
    EXPECT_EQ(q.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(S("USUARIO")).asString(), S("COMPRADOR"));
    EXPECT_EQ(q.fieldByName(S("DATA")).asDateTime().time(), QTime(0, 0));
    EXPECT_GE(q.fieldByName(S("ID_HISTORICO_OCORRENCIA")).asInteger(), 1000);
    EXPECT_EQ(posta(71, S("1520-A")), QString());
    q.applyUpdates();
    // the database changed the title's number; the cached row is read again
    db::Query &t = *dados().Q_TituloPagar;
    // The title enters Edit while its cached row still holds 1520; the reload has to replace the
    // value without leaving that state.
    t.edit();
    EXPECT_EQ(t.fieldByName(S("NUMERO_TITULO")).asString(), S("1520"));
    // Both values are taken before the reload and compared after it, so a reload that rewrote the
    // title or left rows in clausula_in would be noticed.
    const std::string versao = versaoTitulo();
    const std::string clausulas = admin("SELECT count(*) FROM valto_private.clausula_in");
    ASSERT_TRUE(recarregaTitulo(dados()));
    EXPECT_EQ(t.fieldByName(S("NUMERO_TITULO")).asString(), S("1520-A"));
    EXPECT_EQ(t.state(), db::DataSetState::Edit);
    // The new number must count as the stored one and not as a user's edit, or the next save would
    // treat it as a change.
    EXPECT_EQ(t.updateStatus(), db::UpdateStatus::Unmodified);
    EXPECT_FALSE(t.modified());
    EXPECT_EQ(versaoTitulo(), versao);
    EXPECT_EQ(admin("SELECT count(*) FROM valto_private.clausula_in"), clausulas);
    // a save afterwards is not taken for another session's change
    dados().grava();
    EXPECT_EQ(admin("SELECT numero_titulo FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "1520-A");
}

// Types 71 and 72 update the title and 73 does not, so only 7101 and 7103 depend on each other;
// 7102, created between them, is outside the order. Once 7103 is gone, 7101 is the newest of its
// kind and the call that was refused before succeeds.
TEST_F(Ocorrencias, ExclusaoNaOrdemDeCriacaoDasQueAtualizamOTitulo) {
    linha(7101, 71, "2026-12-10 08:00:00");
    linha(7102, 73, "2026-12-10 09:00:00");
    linha(7103, 72, "2026-12-10 10:00:00");
    // the older title-updating one waits for the newer
    EXPECT_EQ(exclui(7101), msg::kOrdemExclusaoOcorrencia);
    // one that updates nothing goes at any time
    EXPECT_EQ(exclui(7102), QString());
    EXPECT_EQ(exclui(7103), QString());
    EXPECT_EQ(exclui(7101), QString());
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.historico_ocorrencia WHERE id_historico_ocorrencia > 7100"), "0");
}

TEST_F(Ocorrencias, ExclusoesRecusadas) {
    linha(7111, 73, "2026-12-10 08:00:00", "5001, 'A', '(CVF) vencimento em dia fixo', NULL");
    linha(7112, 73, "2026-12-10 08:00:00", "NULL, NULL, NULL, 88");
    tdb.admin("INSERT INTO valto_fin.historico_ocorrencia (id_historico_ocorrencia, sequencial_titulo_pagar,"
              " codigo_ocorrencia, complemento, data_criacao) VALUES (7113, 1, 76, '.', '2026-12-10')");
    EXPECT_EQ(exclui(7111), msg::kOcorrenciaAutomatica);
    EXPECT_EQ(exclui(7112), msg::ocorrenciaDeLogistica(88));
    EXPECT_EQ(msg::ocorrenciaDeLogistica(88),
              S("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (88). Por favor, efetue a "
                "exclusão pela tela de Ocorrência de Logística."));
    EXPECT_EQ(exclui(7113), msg::semPermissaoExcluirTipo(S("COMPRADOR")));
    // without the employee's right nothing is deleted
    tdb.admin("UPDATE valto_rh.funcionario SET permite_excluir_ocorrencia = 0 WHERE username = 'COMPRADOR'");
    // A type 73 row with no links can otherwise be deleted, as 7102 is in the test above, so the
    // employee's flag alone causes this refusal.
    linha(7114, 73, "2026-12-10 08:00:00");
    EXPECT_EQ(exclui(7114), msg::kSemPermissaoExcluirOcorrencia);
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.historico_ocorrencia WHERE id_historico_ocorrencia > 7110"), "4");
}
