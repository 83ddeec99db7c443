/*
 * Checks the review of a lot's weighings at three levels: the plain rules, the function that
 * stores the reviewed list and closes the lot, and the two dialogs built on them. The database
 * tests share lot 9600, which SetUp inserts, and follow one path: read the list, change it, store
 * it, then compare text summaries of the weighings and the lot. Refusals and injected failures are
 * proved by taking the summary before and after. Message boxes are answered by a script and the
 * dead-count window by a timer callback, and both must be prepared before the click that opens
 * them.
 */
#include "framework/dbgrid.h"
#include "framework/dbcontrols.h"
#include "framework/lookupdelegate.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include <QRegularExpression>
#include "slaughter_schedule/core/reclassificacao.h"
#include "slaughter_schedule/reclassificacao_pesagens.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::escala;

namespace {

// faltaObrigatorio gives back the first missing column, or nothing when the row is complete. Side
// B counts just when the second argument is true, and its typing is reported before its quality.
// The empty classification of p is not reported by any of these calls.
TEST(ReclassificacaoRegras, RequiredValuesPerSide) {
    PesagemRevista p;
    p.especie = 1;
    p.tipificacaoA = 1;
    p.qualidadeA = 1;
    EXPECT_FALSE(faltaObrigatorio(p, false));
    EXPECT_EQ(faltaObrigatorio(p, true), ColunaObrigatoria::TipificacaoB);
    p.tipificacaoB = 1;
    EXPECT_EQ(faltaObrigatorio(p, true), ColunaObrigatoria::QualidadeB);
    p.qualidadeA = QVariant();
    EXPECT_EQ(faltaObrigatorio(p, false), ColunaObrigatoria::QualidadeA);
    // The wording differs slightly between the sides ("é um campo" for typing A, "é campo" for
    // typing B), so the two texts cannot be merged without failing here.
    const std::vector<std::pair<ColunaObrigatoria, const char *>> msgs = {
        {ColunaObrigatoria::Especie, "Espécie é um campo obrigatório. Por favor, verifique!"},
        {ColunaObrigatoria::TipificacaoA, "Tipificação é um campo obrigatório. Por favor, verifique!"},
        {ColunaObrigatoria::TipificacaoB, "Tipificação é campo obrigatório. Por favor, verifique!"},
        {ColunaObrigatoria::QualidadeB, "Qualidade é um campo obrigatório. Por favor, verifique!"},
        {ColunaObrigatoria::Classificacao, "Classificação da Pesagem é um campo obrigatório. Por favor, verifique!"}};
    for (auto [c, m] : msgs)
        EXPECT_EQ(msgObrigatorio(c), QString::fromUtf8(m));
}

TEST(ReclassificacaoRegras, DeadCountRefusalsInTheirOrder) {
    // In order: the destination for dead in transit, the one for dead in sequestro, the dead
    // expected in each of the two, and the heads received. A count holds the two dead figures and
    // the heads weighed, so {1, 2, 10} matches, and 10 weighed of 10 received is still accepted.
    const DadosMortos ok{60, 61, 1, 2, 10};
    struct Caso {
        DadosMortos dados;
        ContagemMortos contagem;
        const char *inicio; // empty: accepted
    };
    // The order of the refusals shows in {2, 1, 10}: both dead counts are wrong and sequestro is
    // the one named. With {2, 2, 10} just transit differs, so it is named instead. 11 weighed
    // against 10 received is refused even though both dead counts match.
    const std::vector<Caso> casos = {
        {ok, {1, 2, 10}, ""},
        {{QVariant(), 61, 1, 2, 10}, {1, 2, 10}, "Atenção! Não existe Destino parametrizado para Animais Mortos em Viagem"},
        {{60, QVariant(), 1, 2, 10}, {1, 2, 10}, "Atenção! Não existe Destino parametrizado para Animais Mortos em Sequestro"},
        {ok, {2, 1, 10}, "\"Atenção! A quantidade de animais mortos em sequestro não confere"},
        {ok, {2, 2, 10}, "\"Atenção! A quantidade de animais mortos em Viagem não confere"},
        {ok, {1, 2, 11}, "\"Operação não permitida! Quantidade de animais Pesadas(11) ultrapassou a quantidade Recebida(10)!"},
    };
    for (const Caso &c : casos) {
        const auto m = recusaMortos(c.dados, c.contagem);
        // An empty expected text stands for acceptance. Otherwise just the start of the message is
        // compared.
        if (!*c.inicio)
            EXPECT_FALSE(m);
        else
            EXPECT_TRUE(m && m->startsWith(QString::fromUtf8(c.inicio))) << (m ? m->toStdString() : "none");
    }
}

class Reclassificacao : public ::testing::Test {
protected:
    void SetUp() override {
        // Slaughter order differs from id order: the register puts 9602 first, 9603 second and
        // 9601 third, and 9604 has no register row. Weighing 9603, with typing 60, is the one that
        // counts as dead in transit. The register rows leave species, typing and quality out, so
        // values found there later come from the code under test.
        tdb.openSession(database);
        // lot 9600: 4 heads received (2 dead in the corral), 4 weighings, three in the register
        tdb.admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                  " situacao, data_abate, id_entidade_proprietario, id_propriedade_rural)"
                  " VALUES (9600, 1, 1, 'AP', '2027-01-10', 101, 1001);"
                  "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate)"
                  " VALUES (9600, 9600, 1, '2027-01-10');"
                  "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, curral, quantidade,"
                  " quantidade_morto) VALUES (9600, 9600, 'C99', 3, 2);"
                  "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
                  " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, peso1, peso2, carcaca1, carcaca2)"
                  " VALUES (9601, 9600, 1, 11, 1, 1, 120, 121, '1', '2'), (9602, 9600, 1, 11, 1, 1, 140, 141, '3', '4'),"
                  "        (9603, 9600, 1, 11, 60, 1, 100, 100, '5', '6'), (9604, 9600, 2, 13, 3, 2, 110, 110, '7', '8');"
                  "INSERT INTO valto_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem,"
                  " sequencia_abate) VALUES (9601, 9600, 9601, 3), (9602, 9600, 9602, 1), (9603, 9600, 9603, 2)");
    }
    std::string s(const std::string &sql) { return tdb.adminScalar(sql); }
    // One entry per weighing, sorted by id: species, class, typing, quality, typing B, quality B
    // and the modified mark, as in "9602:1/11/1/1/-/-/1". Just the side B columns are guarded
    // against null. A null in another column would make the whole entry null, and string_agg would
    // drop that weighing from the text.
    std::string pesagens() {
        return s("SELECT string_agg(id_carcaca_pesagem || ':' || id_especie_gado || '/' || id_classificacao_pesagem || '/'"
                 " || id_tipificacao_gado || '/' || id_qualidade_carcaca || '/' || coalesce(id_tipificacao_gado_b::text, '-')"
                 " || '/' || coalesce(id_qualidade_carcaca_b::text, '-') || '/' || modificado, ' '"
                 " ORDER BY id_carcaca_pesagem) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9600");
    }
    // Dead in transit, dead in sequestro, and whether the lot is closed. An open lot without
    // counts reads "-/-/false"; a dash means null and differs from a stored 0.
    std::string lote() {
        return s("SELECT coalesce(qtde_mortos_viagem::text, '-') || '/' || coalesce(qtde_mortos_sequestro::text, '-')"
                 " || '/' || (data_encerramento IS NOT NULL) FROM valto_pec.lote_abate WHERE id_lote_abate = 9600");
    }
    // Builds the reviewed list from the query the list tests use, in slaughter order, so index 0
    // is 9602 and index 3 is 9604. Each entry carries the record version as it was at this read,
    // which the write later relies on. Side B is fixed at typing 2 and quality 3 and does not come
    // from the database.
    std::vector<PesagemRevista> revistas() {
        std::vector<PesagemRevista> v;
        db::Result r = database.exec(sqlPesagensLote(), {{QStringLiteral("ID_LOTE_ABATE"), 9600}});
        for (int i = 0; i < r.rowCount(); ++i)
            v.push_back({db::variantToInt(r.value(i, "ID_CARCACA_PESAGEM")), r.value(i, "VERSAO_REGISTRO"),
                         r.value(i, "ESPECIE_A"), db::variantToString(r.value(i, "DESCRICAO_ESPECIE")),
                         r.value(i, "TIPIFICACAO_A"), r.value(i, "QUALIDADE_A"), 2, 3,
                         db::variantToDouble(r.value(i, "PESO_TOTAL"))});
        return v;
    }
    // Runs fn once the next modal dialog runs its loop; closes it if fn left it open.
    void quandoModal(std::function<void(QWidget *)> fn) {
        // One timer serves every call, so the callback of an earlier call must be dropped or it
        // would run again.
        modal_.disconnect();
        modal_.setSingleShot(true);
        QObject::connect(&modal_, &QTimer::timeout, [fn] {
            QWidget *w = QApplication::activeModalWidget();
            // The timer may fire in an event loop where no modal dialog is open; that is reported
            // as a failure and fn is not run.
            if (!w) {
                ADD_FAILURE() << "no modal dialog";
                return;
            }
            fn(w);
            // A dialog left open would keep its loop running and the click that opened it would
            // never return. The pointer is compared with the active window first, so w is not
            // touched if fn caused it to be deleted.
            if (QApplication::activeModalWidget() == w && w->isVisible()) static_cast<QDialog *>(w)->reject();
        });
        // A zero timeout fires once an event loop runs, which here is the loop of the dialog
        // opened after this call. That is why quandoModal comes before the click.
        modal_.start(0);
    }

    QTimer modal_;
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

TEST_F(Reclassificacao, ListsInSlaughterOrderWithTheLotsDeadFigures) {
    db::Result r = database.exec(sqlPesagensLote(), {{QStringLiteral("ID_LOTE_ABATE"), 9600}});
    ASSERT_EQ(r.rowCount(), 4);
    QStringList seq;
    for (int i = 0; i < 4; ++i)
        seq << db::variantToString(r.value(i, "ID_CARCACA_PESAGEM")) + QLatin1Char('@') + db::variantToString(r.value(i, "SEQ"));
    // the unregistered weighing takes its row number (4)
    EXPECT_EQ(seq.join(QLatin1Char(' ')), QStringLiteral("9602@1 9603@2 9601@3 9604@4"));
    // These are figures of the whole lot although they are read from the row of 9602. The dead
    // weight of 200 is the 100 + 100 of weighing 9603, while the 2 dead are those recorded in the
    // corral.
    EXPECT_EQ(db::variantToInt(r.value(0, "PESADAS")), 4);
    EXPECT_EQ(db::variantToInt(r.value(0, "QUANTIDADE_MORTOS_VIAGEM")), 1);
    EXPECT_DOUBLE_EQ(db::variantToDouble(r.value(0, "PESO_MORTOS_VIAGEM")), 200);
    EXPECT_EQ(db::variantToInt(r.value(0, "QUANTIDADE_MORTO")), 2);
    EXPECT_EQ(db::variantToString(r.value(0, "DESCRICAO_ESPECIE")), QStringLiteral("1-Boi"));
}

TEST_F(Reclassificacao, WritesClassesRegisterAndSideBOnlyPerSide) {
    std::vector<PesagemRevista> v = revistas();
    // Just the species is changed; the class is not part of the list and is found by the write.
    // The entry therefore goes from 1/11/1/1 to 2/13/1/1.
    v[0].especie = 2; // 9602 becomes a cow: class 13
    // With the last argument false the side B values 2 and 3 held in v are ignored, so both
    // columns remain null.
    reclassificaPesagens(database, 9600, 1, v, false);
    EXPECT_EQ(pesagens(), "9601:1/11/1/1/-/-/1 9602:2/13/1/1/-/-/1 9603:1/11/60/1/-/-/1 9604:2/13/3/2/-/-/1");
    // The register receives the same species, typing and quality as the weighings. It has three
    // entries because 9604 has no register row, and the write does not create one.
    EXPECT_EQ(s("SELECT string_agg(id_carcaca_pesagem || ':' || id_especie || '/' || id_tipificacao || '/' || id_qualidade"
                " || '/' || coalesce(id_tipificacao_b::text, '-'), ' ' ORDER BY id_carcaca_pesagem)"
                " FROM valto_pec.registro_abate WHERE id_lote_abate = 9600"),
              "9601:1/1/1/- 9602:2/1/1/- 9603:1/60/1/-");
    EXPECT_EQ(s("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9600 AND liberado_entrada = 1"), "4");
    // Storing the list also closes the lot, but it leaves the dead counts null.
    EXPECT_EQ(lote(), "-/-/true");
    EXPECT_NE(s("SELECT count(*) FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 9600"), "0");

    tdb.admin("UPDATE valto_pec.parametros SET utiliza_desclassificacao_banda = 1 WHERE codigo_empresa = 1");
    // The list must be read again: the first call changed the weighings, and entries read before a
    // change are refused as altered. This call also shows that the function accepts a lot that is
    // already closed.
    reclassificaPesagens(database, 9600, 1, revistas(), true);
    // DISTINCT folds equal pairs together, so a single "2/3" means that no weighing holds another
    // pair. Rows with a null on side B would be skipped.
    EXPECT_EQ(s("SELECT string_agg(DISTINCT id_tipificacao_gado_b || '/' || id_qualidade_carcaca_b, ' ')"
                " FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9600"),
              "2/3");
    EXPECT_EQ(s("SELECT string_agg(DISTINCT id_tipificacao_b || '/' || id_qualidade_b, ' ')"
                " FROM valto_pec.registro_abate WHERE id_lote_abate = 9600"),
              "2/3");
}

TEST_F(Reclassificacao, ATotalWithoutClassOrAFailureMidWriteChangesNothing) {
    const std::string antes = pesagens() + lote();
    std::vector<PesagemRevista> v = revistas();
    // Index 3 is weighing 9604, the last in the list, so the entries before it can all be
    // classified. Its weight in the message, 220,00, is 110 + 110.
    v[3].especie = 5; // no class of species 5
    v[3].descricaoEspecie = QStringLiteral("5-Bezerro");
    try {
        reclassificaPesagens(database, 9600, 1, v, false);
        ADD_FAILURE() << "no refusal";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Atenção! Classificação Pesagem não localizada! Espécie: 5-Bezerro Peso: "
                                              "220,00 Empresa: 1"));
    }
    // Weighings and closing date are compared together, so neither a partial write nor a closed
    // lot can go unnoticed.
    EXPECT_EQ(pesagens() + lote(), antes);
    // the register's update fails after the weighings were written
    tdb.admin("CREATE FUNCTION falha_injetada() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
              " RAISE EXCEPTION 'falha injetada'; END $$;"
              "CREATE TRIGGER falha BEFORE UPDATE ON valto_pec.registro_abate"
              " FOR EACH ROW EXECUTE FUNCTION falha_injetada()");
    // Any exception will do here. What matters is the comparison that follows: the weighings
    // already written must be undone together with the failed register update.
    EXPECT_THROW(reclassificaPesagens(database, 9600, 1, revistas(), false), std::exception);
    EXPECT_EQ(pesagens() + lote(), antes);
}

TEST_F(Reclassificacao, AWeighingAnotherTerminalChangedIsNotWrittenOver) {
    // Read before the other change, so the entry of 9604 carries the old record version.
    const std::vector<PesagemRevista> v = revistas();
    tdb.admin("UPDATE valto_pec.carcaca_pesagem SET id_qualidade_carcaca = 3 WHERE id_carcaca_pesagem = 9604");
    // Taken after the other terminal's change, so the final comparison expects quality 3 to
    // survive on 9604 and the other three weighings to remain unwritten as well.
    const std::string antes = pesagens();
    try {
        reclassificaPesagens(database, 9600, 1, v, false);
        ADD_FAILURE() << "no refusal";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), db::kRegistroAlterado);
    }
    EXPECT_EQ(pesagens(), antes);
}

TEST_F(Reclassificacao, DialogChangesAConfirmsAndRefusesAnEmptyLookup) {
    ui::TF_ReclassificacaoPesagens f(database, 9600);
    f.show();
    ui::DbGrid *g = f.CXG_PesagensDBTV;
    EXPECT_EQ(g->columnOfField(QStringLiteral("TIPIFICACAO_B")), -1); // per side off
    QStringList titulos;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        titulos << g->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos.join(QLatin1Char('|')),
              QStringLiteral("Seq.|Espécie|Tipificação|Qualidade|Peso Banda A|Peso Banda B|Peso Total|Classificação Pesagem"));
    EXPECT_TRUE(f.btnEncerrarLote->isEnabled());
    // The species is changed through the column's delegate, the path a user's choice takes, so the
    // refusal of an empty value is exercised too.
    const int cEsp = g->columnOfField(QStringLiteral("ESPECIE_A"));
    auto *dl = qobject_cast<ui::LookupDelegate *>(g->itemDelegateForColumn(cEsp));
    ASSERT_TRUE(dl);
    const QModelIndex primeira = g->model()->index(0, cEsp); // weighing 9602
    // The first row is 9602, and 140 + 141 gives 281,00.
    EXPECT_EQ(g->model()->index(0, g->columnOfField(QStringLiteral("PESO_TOTAL"))).data().toString(), QStringLiteral("281,00"));
    QStyleOptionViewItem opt;
    {
        // an empty species is refused with its message and the row keeps its value
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Espécie é um campo obrigatório. Por favor, verifique!"));
        QWidget *ed = dl->createEditor(g, opt, primeira);
        // Entry 0 of the list is the empty choice.
        static_cast<QComboBox *>(ed)->setCurrentIndex(0);
        dl->setModelData(ed, g->model(), primeira);
        // The editor was made by calling the delegate directly and not opened by the grid, so the
        // test has to delete it.
        delete ed;
    }
    {
        QWidget *ed = dl->createEditor(g, opt, primeira);
        auto *cb = static_cast<QComboBox *>(ed);
        cb->setCurrentIndex(cb->findText(QStringLiteral("2-Vaca")));
        dl->setModelData(ed, g->model(), primeira);
        delete ed;
    }
    {
        test::ScriptedDialogs dlg;
        dlg.expect(kMsgCarcacasAtualizadas);
        f.B_Confirma->click();
    }
    EXPECT_FALSE(f.pnlmensagem->isVisible());
    // Same outcome as calling reclassificaPesagens with the species of 9602 set to 2. Had the
    // refused empty species reached the row, this entry would differ.
    EXPECT_EQ(pesagens(), "9601:1/11/1/1/-/-/1 9602:2/13/1/1/-/-/1 9603:1/11/60/1/-/-/1 9604:2/13/3/2/-/-/1");
    // the lot is closed now: the list reopened says so
    EXPECT_FALSE(f.btnEncerrarLote->isEnabled());
    f.close();
}

// A refused confirmation shows why and keeps every change the user made in the
// list; once corrected, the next confirmation stores them all and reopens it.
TEST_F(Reclassificacao, ARefusedConfirmationKeepsTheUsersChanges) {
    ui::TF_ReclassificacaoPesagens f(database, 9600);
    f.show();
    ui::DbGrid *g = f.CXG_PesagensDBTV;
    db::Query &q = *f.Q_Pesagens;
    const std::string antes = pesagens() + lote();
    const int cEsp = g->columnOfField(QStringLiteral("ESPECIE_A"));
    const int cQual = g->columnOfField(QStringLiteral("QUALIDADE_A"));
    // rows in slaughter order: 9602, 9603, 9601, then 9604
    ASSERT_TRUE(g->model()->setData(g->model()->index(0, cQual), 3, Qt::EditRole));
    // Two changes are pending now: a valid one on 9602 and one on 9604 that cannot be stored. The
    // valid one must neither be saved alone nor be lost.
    ASSERT_TRUE(g->model()->setData(g->model()->index(3, cEsp), 5, Qt::EditRole)); // no class of species 5
    // Reads the rows held in memory by the query, not the database, as id:species/quality. This
    // tells what the user still sees from what is stored.
    auto linhas = [&] {
        std::string s;
        for (int r = 0; r < q.loadedRowCount(); ++r)
            s += (s.empty() ? "" : " ") + db::variantToString(q.valueAt(r, q.fieldIndex(QStringLiteral("ID_CARCACA_PESAGEM")))).toStdString() +
                 ":" + db::variantToString(q.valueAt(r, q.fieldIndex(QStringLiteral("ESPECIE_A")))).toStdString() + "/" +
                 db::variantToString(q.valueAt(r, q.fieldIndex(QStringLiteral("QUALIDADE_A")))).toStdString();
        return s;
    };
    const std::string digitado = linhas();
    ASSERT_EQ(digitado, "9602:1/3 9603:1/1 9601:1/1 9604:5/2");
    {
        test::ScriptedDialogs dlg;
        // The script gives just the start of the message; the full text also names the species,
        // the weight and the company.
        dlg.expect(QStringLiteral("Atenção! Classificação Pesagem não localizada!"));
        f.B_Confirma->click();
    }
    EXPECT_EQ(pesagens() + lote(), antes);
    EXPECT_EQ(linhas(), digitado);
    // The failed confirmation has to undo its own preparations as well: the changes still count as
    // pending, the message panel is hidden and the grid is connected to its data again.
    EXPECT_TRUE(q.updatesPending());
    EXPECT_FALSE(f.pnlmensagem->isVisible());
    EXPECT_FALSE(q.controlsDisabled());
    // Just the faulty row is corrected. The quality typed on 9602 before the refusal must be
    // stored by the next confirmation without being typed again.
    ASSERT_TRUE(g->model()->setData(g->model()->index(3, cEsp), 2, Qt::EditRole));
    {
        test::ScriptedDialogs dlg;
        dlg.expect(kMsgCarcacasAtualizadas);
        f.B_Confirma->click();
    }
    // 9602 ends with class 12 instead of the inserted 11 although just its quality was typed: the
    // write looks the class up again and does not keep the stored one.
    EXPECT_EQ(pesagens(), "9601:1/11/1/1/-/-/1 9602:1/12/1/3/-/-/1 9603:1/11/60/1/-/-/1 9604:2/13/3/2/-/-/1");
    EXPECT_FALSE(q.updatesPending());
    f.close();
}

// Answering No keeps the window open with its change still pending, which is why the second close
// asks the same question again before Yes lets it go.
TEST_F(Reclassificacao, CloseWithChangesAsksFirst) {
    ui::TF_ReclassificacaoPesagens f(database, 9600);
    f.show();
    ui::DbGrid *g = f.CXG_PesagensDBTV;
    g->model()->setData(g->model()->index(0, g->columnOfField(QStringLiteral("QUALIDADE_A"))), 3, Qt::EditRole);
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("As alterações realizadas não serão salvas. Deseja realmente sair?"), ui::No);
        f.close();
    }
    EXPECT_TRUE(f.isVisible());
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("As alterações realizadas não serão salvas. Deseja realmente sair?"), ui::Yes);
        f.close();
    }
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Reclassificacao, ClosingAsksTheDeadCountsAndSavesThemWithTheClosing) {
    ui::TF_ReclassificacaoPesagens f(database, 9600);
    f.show();
    // 2 dead in the corrals but 1 weighing typed as dead in transit: refused, nothing saved
    quandoModal([&](QWidget *w) {
        auto *m = qobject_cast<ui::TF_LoteAbateQuantidadeMortos *>(w);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->EdtMortosViagem->text(), QStringLiteral("2"));
        EXPECT_EQ(m->EdtMortosSequestro->text(), QStringLiteral("0"));
        // The weight comes from the weighings, 100 + 100 of 9603, and not from the 2 dead recorded
        // in the corral.
        EXPECT_DOUBLE_EQ(m->Q_Mortos->fieldByName(QStringLiteral("PESO_MORTOS_VIAGEM")).asFloat(), 200);
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("\"Atenção! A quantidade de animais mortos em Viagem não confere"));
        m->B_Grava->click();
        EXPECT_FALSE(m->vConfirmado);
        EXPECT_TRUE(m->isVisible());
        // the counts the window filled in itself are no change: leaving asks nothing
        m->reject();
    });
    {
        test::ScriptedDialogs dlg;
        // This question comes before the count window, so the outer script answers it and the
        // inner one handles the messages raised inside the window.
        dlg.expect(QStringLiteral("Deseja Encerrar o Lote?"), ui::Yes);
        f.btnEncerrarLote->click();
    }
    EXPECT_EQ(lote(), "-/-/false");
    EXPECT_TRUE(f.isVisible());

    // the closing block fails after the counts were written: counts and lot stay as they were
    tdb.admin("CREATE FUNCTION falha_injetada() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
              " RAISE EXCEPTION 'falha injetada'; END $$;"
              "CREATE TRIGGER falha BEFORE UPDATE OF data_encerramento ON valto_pec.lote_abate"
              " FOR EACH ROW EXECUTE FUNCTION falha_injetada()");
    // Prepares the count window to store one dead in transit, the number that agrees with the
    // weighings. espera tells whether the injected failure is expected.
    auto umMorto = [&](bool espera) {
        // espera is captured by value because the callback runs after umMorto has returned.
        quandoModal([&, espera](QWidget *w) {
            auto *m = qobject_cast<ui::TF_LoteAbateQuantidadeMortos *>(w);
            ASSERT_TRUE(m);
            m->Q_Mortos->fieldByName(QStringLiteral("QTDE_MORTOS_VIAGEM")).setValue(1);
            test::ScriptedDialogs dlg;
            if (espera)
                dlg.expect(QStringLiteral("falha injetada"));
            m->B_Grava->click();
            EXPECT_EQ(m->vConfirmado, !espera);
            if (espera) {
                // The count typed above is a change of the user's, so leaving the window asks
                // first, unlike the earlier round where the window had filled in the counts
                // itself.
                dlg.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
                m->reject();
            }
        });
    };
    umMorto(true);
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja Encerrar o Lote?"), ui::Yes);
        f.btnEncerrarLote->click();
    }
    // The count of 1 was written before the trigger failed, so the dashes prove that counts and
    // closing are saved or undone together.
    EXPECT_EQ(lote(), "-/-/false");
    // Without the trigger the same steps must succeed in the same dialog, which the earlier
    // failure left open and usable.
    tdb.admin("DROP TRIGGER falha ON valto_pec.lote_abate");
    umMorto(false);
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja Encerrar o Lote?"), ui::Yes);
        f.btnEncerrarLote->click();
    }
    // One dead in transit, none in sequestro, and closed.
    EXPECT_EQ(lote(), "1/0/true");
    EXPECT_FALSE(f.isVisible());

    // a closed lot refuses another closing
    ui::TF_ReclassificacaoPesagens outra(database, 9600);
    outra.show();
    EXPECT_FALSE(outra.btnEncerrarLote->isEnabled());
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja Encerrar o Lote?"), ui::Yes).expect(QStringLiteral("Este Lote já foi encerrado."));
        // The button is disabled, so a click would do nothing; the handler is called directly to
        // reach its own check. The confirmation is still asked first, and Abort comes straight to
        // the test because no event handling lies between.
        EXPECT_THROW(outra.btnEncerrarLoteClick(), valto::Abort);
    }
}

TEST_F(Reclassificacao, WithoutDeadCountsTheLotClosesAtOnce) {
    // Has to be set before the dialog is used. With the parameter at 0 no count window opens, so
    // no callback is prepared, and the counts are still null in the closed lot.
    tdb.admin("UPDATE valto_pec.parametros SET informar_animais_mortos = 0 WHERE codigo_empresa = 1");
    ui::TF_ReclassificacaoPesagens f(database, 9600);
    f.show();
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja Encerrar o Lote?"), ui::Yes);
        f.btnEncerrarLote->click();
    }
    EXPECT_EQ(lote(), "-/-/true");
}

TEST_F(Reclassificacao, AnOrderReleasedForSettlementIsRefused) {
    // The flag sits on the purchase order and not on the lot, yet it blocks the review of the lot.
    // No callback is prepared for a review window, because the call should show the message and
    // return.
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET liberado_para_acerto = 1 WHERE id_ordem_compra_gado = 9600");
    test::ScriptedDialogs dlg;
    dlg.expect(kMsgAcertoLiberado);
    ui::abreReclassificacaoPesagens(database, 9600);
}

} // namespace
