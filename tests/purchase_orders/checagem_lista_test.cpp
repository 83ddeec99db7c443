// The order's save checks as the list runs them on every post: through the
// editor's save, with the taxpayer registry behind a local fake manager, and
// the receivings' update the question allows.
#include "../framework/modal.h"
#include "framework/detailgrid5.h"
#include "framework/dialogs.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "ordens_fixture.h"
#include "support/scripted_dialogs.h"

#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// The tests' "today". The slaughter window expected in the first test, 16/11/2026 to 15/01/2027,
// is this date less and plus 30 days, so moving it changes that message and the dates picked in
// the cases.
const QDate kHoje(2026, 12, 16);

// Tests type through the list's own dataset while the modal editor is open on it, click the
// editor's save, then read the rows back by SQL as short strings that are easy to compare before
// and after.
class ChecagemListaTest : public test::ListaOrdensTest {
protected:
    void SetUp() override {
        // The offset is the number of seconds from the real clock to 10:00 on kHoje, worked out
        // afresh for each test. It is set before the base SetUp so that the rest of the
        // preparation already runs on the shifted date.
        tdb.setClockOffset(QDateTime::currentDateTime().secsTo(QDateTime(kHoje, QTime(10, 0))));
        ListaOrdensTest::SetUp();
    }

    // Opens order `id` in the editor, runs `passo` inside it, then leaves it
    // dropping what was typed.
    void noEditor(TF_OrdemCompra &w, qlonglong id, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        // A failed ASSERT here returns from this helper only; the calling test carries on with its
        // next statement.
        ASSERT_TRUE(w.MainTable->locate(QStringLiteral("Número Ordem Compra"), id));
        // Stays false if the editor never opens or the cast below fails, since that ASSERT only
        // leaves the callback. The check after the click turns both into a failure.
        bool passou = false;
        // The callback has to be registered before B_Altera is clicked, because the click does not
        // return until the modal editor closes.
        test::whenModal([&](QDialog *d) {
            auto *ed = qobject_cast<TF_OrdemCompraDetalhe *>(d);
            ASSERT_NE(ed, nullptr);
            passo(*ed);
            // A step whose save succeeded has already closed the editor. Only one still open has
            // to be left through B_Sair, answering No to its question.
            if (ed->isVisible()) {
                ScriptedDialogs sair;
                sair.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
                ed->B_Sair->click();
            }
            passou = true;
        });
        w.B_Altera->click();
        ASSERT_TRUE(passou);
    }

    // Calls edit() only from Browse, so a record already being edited or inserted keeps its state
    // and several fields can be written in a row. The name is read as UTF-8 because some fields
    // carry accents, such as "Código Pecuarista".
    static void escreve(TF_OrdemCompra &w, const char *nome, const QVariant &v) {
        db::Query &m = *w.MainTable;
        if (m.state() == db::DataSetState::Browse) m.edit();
        m.fieldByName(QString::fromUtf8(nome)).setValue(v);
    }

    // Gives rancher, farm, slaughter destination and slaughter date, as in
    // "101|1005|2|2026-12-22". concat_ws skips nulls, so an empty column shortens the string
    // instead of leaving a gap.
    std::string ordem(qlonglong id) {
        return sql("SELECT concat_ws('|', id_entidade_proprietario, id_propriedade_rural, id_destino_abate, data_abate::date)"
                   " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = " + std::to_string(id));
    }
    // Rancher/farm pairs of order 1003, receivings first and producer invoices after: "103/1003
    // 103/1003" is one receiving and one invoice. If either table had no row for the order, its
    // string_agg would be null and so would the whole result.
    std::string recebimentos() {
        return sql("SELECT (SELECT string_agg(id_entidade || '/' || id_propriedade_rural, ' ')"
                   "          FROM valto_pec.recebimento_gado WHERE id_ordem_compra_gado = 1003) || ' ' ||"
                   "       (SELECT string_agg(id_entidade || '/' || id_propriedade_rural, ' ')"
                   "          FROM valto_pec.nota_fiscal_produtor WHERE id_ordem_compra_gado = 1003)");
    }
};

} // namespace

// A refused save shows the check's message in its box, puts the focus on the
// field named, keeps the editor open on what was typed and writes nothing.
TEST_F(ChecagemListaTest, RecusaDoEditorMostraFocaENaoGrava) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    // Each case edits order 1001 and expects one refusal. The blocked-farm case changes only the
    // observation, which shows that the block is checked even when the farm itself is not touched.
    struct Caso {
        const char *oque;
        std::string preparo;
        std::vector<std::pair<const char *, QVariant>> campos;
        QString texto;
        ui::Icon icone;
        std::function<QWidget *(TF_OrdemCompraDetalhe &)> foco; // empty: the focus stays
    } casos[] = {
        {"sem pecuarista", "", {{"Código Pecuarista", QVariant()}},
         QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"), ui::Icon::Warning,
         [](TF_OrdemCompraDetalhe &ed) -> QWidget * { return ed.DBEdit2; }},
        {"propriedade de outro produtor", "", {{"ID_PROPRIEDADE_RURAL", 1002}},
         QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor."), ui::Icon::Warning,
         nullptr},
        {"propriedade bloqueada", "INSERT INTO valto_pec.historico_bloqueio_propriedade (sequencial_historico_bloqueio,"
         " id_propriedade_rural, data, tipo, situacao_aprovacao, motivo) VALUES (9001, 1001, '2026-12-15', 'B', 'P',"
         " 'Pendência sanitária')", {{"Observação", QStringLiteral("só a observação")}},
         QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: Pendência sanitária"), ui::Icon::Warning, nullptr},
        {"abate fora da janela", "", {{"Data Abate", QDate(2027, 1, 20)}},
         QStringLiteral("A Data do Abate deve estar entre: 16/11/2026 A 15/01/2027"), ui::Icon::Warning,
         [](TF_OrdemCompraDetalhe &ed) -> QWidget * { return ed.AdrockDBDateTimeEdit2; }},
        {"embarque depois do abate", "", {{"Data Abate", QDate(2026, 12, 18)}, {"Data Embarque", QDate(2026, 12, 22)}},
         QStringLiteral("A Data Embarque não pode ser maior que a Data Abate!"), ui::Icon::Warning,
         [](TF_OrdemCompraDetalhe &ed) -> QWidget * { return ed.AdrockDBDateTimeEdit1; }},
        {"pecuarista exporta para a UE sem procedência", "", {{"ID_DESTINO_ABATE", QVariant()}, {"SIGLA", QVariant()}},
         QStringLiteral("É obrigatório informar a PROCEDÊNCIA neste caso."), ui::Icon::Warning,
         [](TF_OrdemCompraDetalhe &ed) -> QWidget * { return ed.DBEdt_Procedencia; }},
        {"recebimento igual à negociação", "", {{"ID_PROPRIEDADE_RURAL_RECEB", 1001}},
         QStringLiteral("Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação."),
         ui::Icon::Critical, nullptr},
    };
    // Read once for all cases: since every refused save must leave the row alone, the same string
    // holds from the first case to the last.
    const std::string antes = ordem(1001);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        if (!c.preparo.empty()) tdb.admin(c.preparo);
        noEditor(*w, 1001, [&](TF_OrdemCompraDetalhe &ed) {
            for (const auto &[nome, valor] : c.campos) escreve(*w, nome, valor);
            {
                // The inner block ends this script before noEditor sets up its own for leaving the
                // editor.
                ScriptedDialogs dialogos;
                dialogos.expect(c.texto);
                ed.B_Grava->click();
                // Exactly one box is expected, so the save stops at the check that failed. The
                // ASSERT also guards the index on the next line.
                ASSERT_EQ(dialogos.shown().size(), 1u);
                EXPECT_EQ(dialogos.shown()[0].icon, c.icone);
            }
            EXPECT_TRUE(ed.isVisible());
            EXPECT_EQ(w->MainTable->state(), db::DataSetState::Edit);
            if (c.foco) {
                EXPECT_EQ(ed.focusWidget(), c.foco(ed));
            } else {
                // For a check that names no field, the test only makes sure the focus did not land
                // on one of these three.
                for (QWidget *campo : {static_cast<QWidget *>(ed.DBEdit2), static_cast<QWidget *>(ed.DBEdit3),
                                       static_cast<QWidget *>(ed.DBEdt_Procedencia)})
                    EXPECT_NE(ed.focusWidget(), campo);
            }
            // Read while the editor is still open, so an unchanged row is due to the refusal and
            // not to dropping the edits on the way out.
            EXPECT_EQ(ordem(1001), antes);
        });
        // Runs after every case and deletes nothing where no block was inserted. Without it the
        // blocked farm would still be in force for the later cases on this order.
        tdb.admin("DELETE FROM valto_pec.historico_bloqueio_propriedade WHERE sequencial_historico_bloqueio = 9001");
    }
    // A refused save must not leave a transaction open on the application's connection.
    EXPECT_FALSE(database.inTransaction());
}

// A company's new order asks the registry: an inactive registration or no
// answer refuse it with their messages; an active one saves it.
TEST_F(ChecagemListaTest, RegistroDoContribuinteNaInclusao) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    struct Caso {
        const char *oque;
        std::function<void()> preparo;
        QString texto; // empty: saved
    } casos[] = {
        {"CNPJ inativo", [this] { registroResponde("0"); },
         QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente.")},
        {"sem resposta", [this] { registro.on("GET", test::edoc::kConsultaCadastro, test::FakeReply(500, "falha")); },
         QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão ocorreu. Por "
                        "favor, tente novamente mais tarde.")},
        {"ativo", [this] { registroResponde("1"); }, {}},
    };
    // The saving case has to stay last: the order it creates would otherwise be counted by the
    // refused cases, which expect none.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        // An answer kept from the previous case could stand in for a new request, and the count
        // below wants exactly one per case.
        tdb.admin("DELETE FROM valto.cache_cadastro");
        registro.reset();
        c.preparo();
        bool passou = false;
        test::whenModal([&](QDialog *d) {
            auto *ed = qobject_cast<TF_OrdemCompraDetalhe *>(d);
            ASSERT_NE(ed, nullptr);
            // These values are enough for every other check to pass, as the active case shows by
            // saving, so the registry's answer alone decides the outcome.
            escreve(*w, "Código Pecuarista", 101);
            escreve(*w, "ID_ENTIDADE_PROPRIETARIO", 101);
            escreve(*w, "ID_PROPRIEDADE_RURAL", 1001);
            escreve(*w, "ID_DESTINO_ABATE", 1);
            escreve(*w, "SIGLA", QStringLiteral("MI"));
            {
                ScriptedDialogs dialogos;
                if (!c.texto.isEmpty()) dialogos.expect(c.texto);
                ed->B_Grava->click();
            }
            // One request in every case: the 500 reply is not retried.
            EXPECT_EQ(registro.count(), 1u);
            // The editor closes on a successful save and stays open on a refusal.
            EXPECT_EQ(ed->isVisible(), !c.texto.isEmpty());
            if (ed->isVisible()) {
                ScriptedDialogs sair;
                sair.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
                ed->B_Sair->click();
            }
            passou = true;
        });
        w->B_Novo->click();
        ASSERT_TRUE(passou);
        // Ids above 2006 belong to orders created here; the refused cases, which expect zero,
        // confirm that the demo data has none.
        EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado > 2006"),
                  c.texto.isEmpty() ? "1" : "0");
    }
}

// Moving an order with a receiving and an invoice to another rancher and farm
// asks first: No writes nothing; Yes updates them with the order in the same
// transaction, so a save the database then refuses leaves them as they were.
TEST_F(ChecagemListaTest, RecebimentosENotasSeguemAOrdem) {
    auto w = abre(QStringLiteral("Abate Bovino - Exportação"));
    const QString pergunta = QStringLiteral("Será necessário atualizar o Pecuarista e/ou Propriedade em todos os "
                                            "Recebimentos e Notas Fiscais desta Ordem de Compra. Deseja continuar?");
    const std::string antes = ordem(1003);
    ASSERT_EQ(recebimentos(), "103/1003 103/1003");
    // Changes both rancher fields and the farm together, because a farm of another producer would
    // be refused before the question. The question is scripted first and the database's error, if
    // one is expected, after it.
    auto troca = [&](TF_OrdemCompraDetalhe &ed, int resposta, const QString &erro) {
        escreve(*w, "Código Pecuarista", 101);
        escreve(*w, "ID_ENTIDADE_PROPRIETARIO", 101);
        escreve(*w, "ID_PROPRIEDADE_RURAL", 1005);
        ScriptedDialogs dialogos;
        dialogos.expect(pergunta, resposta);
        if (!erro.isEmpty()) dialogos.expect(erro);
        ed.B_Grava->click();
    };
    // No calls off the whole save: the order is not written either, and the editor stays open.
    noEditor(*w, 1003, [&](TF_OrdemCompraDetalhe &ed) {
        troca(ed, ui::No, {});
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(ordem(1003), antes);
        EXPECT_EQ(recebimentos(), "103/1003 103/1003");
    });

    // The trigger refuses updates of the order table alone. Receivings and invoices could still be
    // updated, so finding them unchanged afterwards shows that they were undone along with the
    // order.
    tdb.admin("CREATE FUNCTION valto_pec.t_recusa() RETURNS trigger LANGUAGE plpgsql AS"
              " $$BEGIN RAISE EXCEPTION 'Ordem bloqueada para teste'; END$$;"
              "CREATE TRIGGER t_recusa BEFORE UPDATE ON valto_pec.ordem_compra_gado"
              " FOR EACH ROW EXECUTE FUNCTION valto_pec.t_recusa()");
    noEditor(*w, 1003, [&](TF_OrdemCompraDetalhe &ed) {
        troca(ed, ui::Yes, QStringLiteral("Ordem bloqueada para teste"));
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(ordem(1003), antes);
        EXPECT_EQ(recebimentos(), "103/1003 103/1003");
    });
    // Dropped before the last pass, which repeats the same change and needs the order's update to
    // go through.
    tdb.admin("DROP TRIGGER t_recusa ON valto_pec.ordem_compra_gado");

    noEditor(*w, 1003, [&](TF_OrdemCompraDetalhe &ed) {
        troca(ed, ui::Yes, {});
        EXPECT_FALSE(ed.isVisible());
    });
    // Only rancher and farm were typed; the destination and the slaughter date come through the
    // save as they were.
    EXPECT_EQ(ordem(1003), "101|1005|2|2026-12-22");
    EXPECT_EQ(recebimentos(), "101/1005 101/1005");
    EXPECT_FALSE(database.inTransaction());
}

// With the price-table check on, a saved order without a table takes the one in force on its slaughter
// date; with contracts on, a new slaughter date brings in the approved contract listing the order's farm.
TEST_F(ChecagemListaTest, TabelaDePrecoEContratoDaPropriedade) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, cota_abate_data_digitacao = 0,"
              " utiliza_contrato_mp = 1 WHERE codigo_empresa = 1");
    // Both references are emptied first, so the ids found after the save can only have been filled
    // in by the editor.
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET id_preco_originacao = NULL, id_contrato_mp = NULL"
              " WHERE id_ordem_compra_gado = 1001");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    noEditor(*w, 1001, [&](TF_OrdemCompraDetalhe &ed) {
        ScriptedDialogs nenhuma;
        // typed in the editor's own date fields
        ed.AdrockDBDateTimeEdit1->setDate(QDate(2026, 12, 15));
        ed.AdrockDBDateTimeEdit2->setFocus();
        // The 17th is inside the slaughter window and after the shipping date of the 15th, so
        // neither date check gets in the way.
        ed.AdrockDBDateTimeEdit2->setDate(QDate(2026, 12, 17));
        ed.B_Grava->click();
        EXPECT_FALSE(ed.isVisible());
    });
    // A missing id is shown as 0 because concat_ws would drop a null: "0|1|..." tells a missing
    // price table from a missing contract.
    EXPECT_EQ(sql("SELECT concat_ws('|', coalesce(id_preco_originacao, 0), coalesce(id_contrato_mp, 0), data_abate::date,"
                  " data_embarque::date) FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
              "1|1|2026-12-17|2026-12-15");
    // The list's dataset must carry the contract too, not just the table; the order is made
    // current again before its field is read.
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1001));
    EXPECT_EQ(w->MainTable->fieldByName(QStringLiteral("ID_CONTRATO_MP")).asInteger(), 1);
}

// A post made by a state action checks nothing: a blocked farm does not stop
// the order from closing.
TEST_F(ChecagemListaTest, AcaoDeEstadoNaoChecaNada) {
    // The same kind of block that refuses the save of order 1001 in the first test, here on farm
    // 1002.
    tdb.admin("INSERT INTO valto_pec.historico_bloqueio_propriedade (sequencial_historico_bloqueio,"
              " id_propriedade_rural, data, tipo, situacao_aprovacao, motivo) VALUES (9001, 1002, '2026-12-15', 'B',"
              " 'P', 'Pendência sanitária')");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    noEditor(*w, 1002, [&](TF_OrdemCompraDetalhe &ed) {
        // Raised before the save and lowered before the step ends, so noEditor's own way out runs
        // without it.
        ed.v_atualizando_situacao = true;
        escreve(*w, "Observação", QStringLiteral("gravada por uma ação"));
        {
            ScriptedDialogs nenhum;
            ed.B_Grava->click();
        }
        ed.v_atualizando_situacao = false;
    });
    // The stored text proves that the post really took place and was not just skipped without a
    // message.
    EXPECT_EQ(sql("SELECT observacao FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1002"),
              "gravada por uma ação");
}
