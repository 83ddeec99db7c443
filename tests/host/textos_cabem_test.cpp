// No window of the module cuts a grid column's caption or a label's text: the
// module's windows and editors are shown on the demo data at their opening
// size within a 1280x800 screen, every tab page in turn.
#include "../framework/modal.h"
#include "farms/cep_cadastro.h"
#include "farms/propriedade_rural.h"
#include "payables/bancos.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "settlement/acerto.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "slaughter_schedule/altera_escala_abate_detalhe.h"
#include "slaughter_schedule/reclassificacao_pesagens.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"
#include "support/textos_cortados.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace valto;

namespace {

// What the modal window `abre` shows cuts, read inside its own loop.
QStringList noModal(const std::function<void()> &abre) {
    QStringList l;
    bool abriu = false;
    test::whenModal([&](QDialog *d) {
        abriu = true;
        l << test::textosCortados(d);
    });
    abre();
    if (!abriu) l << QStringLiteral("nenhuma janela abriu");
    return l;
}

} // namespace

TEST(TextosCabem, NoWindowCutsACaptionOrALabel) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    QStringList cortados;

    {
        // the order list and the editor of a calculated order, with its lots and settlement
        ordens::TF_OrdemCompra w;
        w.show();
        w.DBLookupComboBox1->setCurrentIndex(w.DBLookupComboBox1->findText(QStringLiteral("Abate Bovino - Matriz")));
        w.cxDatePeriodo->setDate(QDate(2026, 12, 16));
        w.B_LocalizaClick();
        cortados << test::textosCortados(&w);
        for (int ordem : {1001, 1008}) {
            if (!w.MainTable->locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem)) {
                cortados << QStringLiteral("ordem %1 fora da lista").arg(ordem);
                continue;
            }
            ordens::TF_OrdemCompraDetalhe ed;
            cortados << noModal([&] { ed.AlteraRegistro(*w.MainTable); });
        }
    }
    {
        // the farm list and a farm's editor with its monitoring requests
        ui::TF_PropriedadeRural w;
        w.show();
        w.Edit1->setText(QStringLiteral("101"));
        w.Edit1Exit();
        cortados << test::textosCortados(&w);
        if (w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1001))
            cortados << noModal([&] { w.B_Altera->click(); });
        else
            cortados << QStringLiteral("propriedade 1001 fora da lista");
    }
    {
        // the schedule and a lot's editor
        ui::TF_AlteraEscalaAbate w;
        w.show();
        w.AdrockDateTimeEdit1->setDate(QDate(2027, 1, 20));
        w.B_LocalizaClick();
        cortados << test::textosCortados(&w);
        if (!w.MainTable->isEmpty()) {
            ui::TF_AlteraEscalaAbateDetalhe ed(&w);
            ed.show();
            cortados << test::textosCortados(&ed);
        }
    }
    // the weighing review of a slaughtered lot
    cortados << noModal([&] { ui::abreReclassificacaoPesagens(database, 3); });
    {
        // the title editor on a title with instructions, and an instruction of it
        titulos::TituloPagarDados dados(database);
        dados.abre(3);
        dados.Q_TituloPagar->edit();
        ui::TF_Titulo_Pagar_Detalhe ed(dados);
        ed.show();
        cortados << test::textosCortados(&ed);
        ed.hide();
        dados.Q_TituloPagar->cancel();
        modalidades::InstrucoesTitulo instrucoes(dados);
        instrucoes.abre();
        ui::TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes);
        if (instrucoes.Q_Titulo_Modalidade->locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 901))
            cortados << noModal([&] { w.AlteraRegistro(*instrucoes.Q_Titulo_Modalidade); });
        else
            cortados << QStringLiteral("instrução 901 fora da lista");
    }
    for (auto make : std::initializer_list<std::function<std::unique_ptr<QWidget>()>>{
             [] { return std::make_unique<ui::TF_Titulo_Pagar>(); },
             [] { return std::make_unique<ui::TF_Banco>(); },
             [] { return std::make_unique<ui::TF_CepCadastro>(); },
             [] { return std::make_unique<acerto::TF_Acerto>(); }}) {
        std::unique_ptr<QWidget> w = make();
        w->show();
        cortados << test::textosCortados(w.get());
    }
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
}
