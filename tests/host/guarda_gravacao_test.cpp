// Every window's dataset that writes rows it read is guarded against another
// session's change, or says why it need not be: the module's windows and the
// data objects behind them are opened on the demo data and every dataset
// alive is walked.
#include "farms/cep_cadastro.h"
#include "farms/propriedade_rural.h"
#include "farms/propriedade_rural_detalhe.h"
#include "framework/filtroglobal2.h"
#include "payables/bancos.h"
#include "payables/core/anexos_titulo.h"
#include "payables/core/ocorrencias_titulo.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/livedatasets.h"
#include "platform/db/query.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/ordem_compra_adiantamento.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "settlement/acerto.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "slaughter_schedule/reclassificacao_pesagens.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <memory>

using namespace valto;

namespace {

// The datasets alive with an update object that writes rows it read, each
// with why it could overwrite another session's change.
QStringList lacunas(int &escritores) {
    QStringList l;
    escritores = 0;
    for (db::Query *q : db::liveDatasets()) {
        const db::UpdateSql *u = q->updateObject();
        if (!u || !u->writesReadRows()) continue;
        ++escritores;
        const QString gap = db::guardGap(*q);
        if (!gap.isEmpty()) l << gap;
    }
    return l;
}

} // namespace

TEST(GuardaGravacao, EveryWritableDatasetOfTheWindowsIsGuardedOrSaysWhy) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));

    // purchase orders: the list, the editor's datasets, the advances
    auto ordens = std::make_unique<ordens::TF_OrdemCompra>();
    auto dadosOrdem = std::make_unique<ordens::TDadosOrdemCompraDetalhe>(*ordens->MainTable, database);
    auto adiantamento = std::make_unique<ordens::TF_OrdemCompraAdiantamento>();
    // farms and postal codes
    auto propriedades = std::make_unique<ui::TF_PropriedadeRural>();
    auto propriedade = std::make_unique<ui::TF_PropriedadeRuralDetalhe>(propriedades.get());
    auto ceps = std::make_unique<ui::TF_CepCadastro>();
    // the schedule and the weighings of a demo lot
    auto escala = std::make_unique<ui::TF_AlteraEscalaAbate>();
    const qlonglong lote = QString::fromStdString(tdb.adminScalar("SELECT min(id_lote_abate) FROM valto_pec.lote_abate")).toLongLong();
    auto pesagens = std::make_unique<ui::TF_ReclassificacaoPesagens>(database, lote);
    // settlements
    auto acertos = std::make_unique<acerto::TF_Acerto>();
    auto acerto = std::make_unique<acerto::TF_AcertoDetalhe>();
    // payable titles, their satellites and instructions, banks
    auto titulos = std::make_unique<ui::TF_Titulo_Pagar>();
    auto titulo = std::make_unique<titulos::TituloPagarDados>(database);
    titulo->abre(1);
    auto editorTitulo = std::make_unique<ui::TF_Titulo_Pagar_Detalhe>(*titulo);
    auto ocorrencias = std::make_unique<titulos::HistoricoOcorrencias>(*titulo);
    auto anexos = std::make_unique<titulos::AnexosTitulo>(*titulo);
    auto instrucoes = std::make_unique<modalidades::InstrucoesTitulo>(*titulo);
    instrucoes->abre();
    auto editorInstrucao = std::make_unique<ui::TF_Titulo_Pagar_Detalhe_Modalidade>(*instrucoes);
    auto bancos = std::make_unique<ui::TF_Banco>();
    auto banco = std::make_unique<ui::TF_BancoDetalhe>(bancos.get());
    // the shared filter's saved criteria
    auto filtro = std::make_unique<ui::TF_FiltroGlobal2>();

    int escritores = 0;
    const QStringList l = lacunas(escritores);
    EXPECT_TRUE(l.isEmpty()) << l.join(QLatin1Char('\n')).toStdString();
    // the walk reached the windows' writers, not an empty set
    EXPECT_GE(escritores, 20);
}
