#pragma once
// The module's windows and editors opened on the demo data, for checks that
// read every window a user can reach: each is shown at its opening size and
// handed to `verifica`; a modal editor is read inside its own loop.
#include "../framework/modal.h"
#include "farms/cep_cadastro.h"
#include "farms/propriedade_rural.h"
#include "payables/bancos.h"
#include "payables/gerar_parcelas_contas_pagar.h"
#include "framework/pesquisaglobal.h"
#include "payables/core/pesquisas_titulo.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "purchase_orders/editor_janela/adiantamentos_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra_pesquisa.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "settlement/acerto.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "slaughter_schedule/altera_escala_abate_detalhe.h"
#include "slaughter_schedule/reclassificacao_pesagens.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <memory>

namespace valto::test {

using VerificaJanela = std::function<QStringList(QWidget *)>;

// What `verifica` finds in the modal window `abre` shows.
inline QStringList noModal(const VerificaJanela &verifica, const std::function<void()> &abre) {
    QStringList l;
    bool abriu = false;
    QPointer<QTimer> espera = whenModal([&](QDialog *d) {
        abriu = true;
        l << verifica(d);
    });
    abre();
    if (!abriu) {
        delete espera.data();
        l << QStringLiteral("nenhuma janela abriu");
    }
    return l;
}

// `database` is a session on the demo data with its company set.
inline QStringList percorreJanelasDemo(db::Database &database, const VerificaJanela &verifica) {
    QStringList achados;
    {
        // the order list and the editor of a calculated order, with its lots and settlement
        ordens::TF_OrdemCompra w;
        w.show();
        w.DBLookupComboBox1->setCurrentIndex(w.DBLookupComboBox1->findText(QStringLiteral("Abate Bovino - Matriz")));
        w.cxDatePeriodo->setDate(QDate(2026, 12, 16));
        w.B_LocalizaClick();
        achados << verifica(&w);
        for (int ordem : {1001, 1008}) {
            if (!w.MainTable->locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem)) {
                achados << QStringLiteral("ordem %1 fora da lista").arg(ordem);
                continue;
            }
            ordens::TF_OrdemCompraDetalhe ed;
            achados << noModal(verifica, [&] { ed.AlteraRegistro(*w.MainTable); });
        }
        // the advance window of a closed order, on a new advance
        if (w.MainTable->locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1004)) {
            ordens::TF_OrdemCompraDetalhe ed;
            achados << noModal(
                [&](QWidget *) {
                    ed.PageControl2->setCurrentWidget(ed.TabSheet5);
                    return noModal(verifica, [&] { ed.Adiantamentos->SpeedButton18->click(); });
                },
                [&] { ed.AlteraRegistro(*w.MainTable); });
        } else {
            achados << QStringLiteral("ordem 1004 fora da lista");
        }
        // the order search of the list
        w.F_OrdemCompraPesquisa->show();
        achados << verifica(w.F_OrdemCompraPesquisa);
        w.F_OrdemCompraPesquisa->hide();
    }
    {
        // the farm list and a farm's editor with its monitoring requests
        ui::TF_PropriedadeRural w;
        w.show();
        w.Edit1->setText(QStringLiteral("101"));
        w.Edit1Exit();
        achados << verifica(&w);
        if (w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1001))
            achados << noModal(verifica, [&] { w.B_Altera->click(); });
        else
            achados << QStringLiteral("propriedade 1001 fora da lista");
    }
    {
        // the schedule and the lot editor on the day's first lot, with its corrals
        ui::TF_AlteraEscalaAbate w;
        w.show();
        w.AdrockDateTimeEdit1->setDate(QDate(2027, 1, 20));
        w.B_LocalizaClick();
        achados << verifica(&w);
        if (!w.MainTable->isEmpty()) {
            ui::TF_AlteraEscalaAbateDetalhe ed(&w);
            ed.show();
            achados << verifica(&ed);
        }
    }
    // the weighing review of a slaughtered lot
    achados << noModal(verifica, [&] { ui::abreReclassificacaoPesagens(database, 3); });
    {
        // the title editor on a title with instructions, and an instruction of it
        titulos::TituloPagarDados dados(database);
        dados.abre(3);
        dados.Q_TituloPagar->edit();
        ui::TF_Titulo_Pagar_Detalhe ed(dados);
        ed.show();
        achados << verifica(&ed);
        // its instalments, of a forecast (which shows the collection place)
        achados << noModal(
            [&](QWidget *d) {
                if (auto *g = qobject_cast<ui::TF_GerarParcelasContasPagar *>(d)) g->setPrevisao(true);
                return verifica(d);
            },
            [&] { ed.b_parcelaClick(); });
        ed.hide();
        dados.Q_TituloPagar->cancel();
        modalidades::InstrucoesTitulo instrucoes(dados);
        instrucoes.abre();
        ui::TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes);
        if (instrucoes.Q_Titulo_Modalidade->locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 901))
            achados << noModal(verifica, [&] { w.AlteraRegistro(*instrucoes.Q_Titulo_Modalidade); });
        else
            achados << QStringLiteral("instrução 901 fora da lista");
    }
    {
        // the shared search dialog on the company search and on an owner's accounts
        const titulos::PesquisaTitulo empresa = titulos::pesquisaEmpresa();
        ui::TF_PesquisaGlobal5 pesquisa;
        pesquisa.setObjectName(QStringLiteral("F_PesquisaGlobal5"));
        achados << noModal(verifica, [&] {
            pesquisa.Open(empresa.sql, empresa.parametros, empresa.resultado, empresa.campoPadrao,
                          empresa.operadorPadrao, ui::pgWordSearch);
        });
        achados << noModal(verifica, [&] {
            pesquisa.Open(QStringLiteral("SELECT c.codigo_banco AS \"Banco\", c.agencia AS \"Agência\", c.conta AS \"Conta\","
                                         " c.id_entidade AS \"Código Favorecido\", c.tipo_conta AS \"Tipo Conta\""
                                         " FROM valto_fin.conta_corrente_entidade c WHERE c.id_entidade = :entidade"),
                          {{QStringLiteral("entidade"), 101}}, 1, 1, 1, ui::pgWordSearch);
        });
    }
    for (auto make : std::initializer_list<std::function<std::unique_ptr<QWidget>()>>{
             [] { return std::make_unique<ui::TF_Titulo_Pagar>(); },
             [] { return std::make_unique<ui::TF_Banco>(); },
             [] { return std::make_unique<ui::TF_CepCadastro>(); },
             [] { return std::make_unique<acerto::TF_Acerto>(); }}) {
        std::unique_ptr<QWidget> w = make();
        w->show();
        achados << verifica(w.get());
    }
    return achados;
}

} // namespace valto::test
