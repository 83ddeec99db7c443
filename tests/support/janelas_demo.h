#pragma once
// The module's windows and editors opened on the demo data, for checks that
// read every window a user can reach: each is shown at its opening size and
// handed to `verifica`; a modal editor is read inside its own loop. A window
// class registered with VALTO_REGISTRA_JANELA that no step hands to `verifica`
// is itself a finding, so a new window cannot slip past the checks.
#include "../framework/modal.h"
#include "framework/guard.h"
#include "framework/registro_janelas.h"
#include "farms/cep_cadastro.h"
#include "farms/propriedade_rural.h"
#include "payables/bancos.h"
#include "framework/pesquisaglobal.h"
#include "payables/core/pesquisas_titulo.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "framework/autentica_senha.h"
#include "framework/errorwindow.h"
#include "framework/filtroglobal.h"
#include "framework/filtroglobal2.h"
#include "framework/login.h"
#include "framework/pesquisaglobal5report.h"
#include "framework/preview.h"
#include "framework/relatorio_exportar.h"
#include "farms/cep_pesquisa.h"
#include "farms/prioridade_monitoramento.h"
#include "farms/propriedade_rural_detalhe.h"
#include "farms/propriedade_rural_detalhe_documentos.h"
#include "farms/r_propriedade_rural.h"
#include "farms/sefaz_consulta.h"
#include "integrations/cep.h"
#include "integrations/sefaz.h"
#include "payables/gerar_parcelas_contas_pagar.h"
#include "payables/titulo_pagar_detalhe_anexos.h"
#include "payables/titulo_pagar_detalhe_custo.h"
#include "payables/titulo_pagar_detalhe_ocorrencia.h"
#include "payables/titulo_pagar_vencimentos_notas_entrada.h"
#include "platform/textprint/dialogo_impressao_texto.h"
#include "platform/textprint/pagina_texto.h"
#include "platform/textprint/previa_texto.h"
#include "purchase_orders/editor_janela/adiantamentos_ordem.h"
#include "purchase_orders/editor_janela/conta_favorecido.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_adiantamento.h"
#include "purchase_orders/editor_janela/tabela_desconto.h"
#include "purchase_orders/lista/ordem_compra_pesquisa.h"
#include "purchase_orders/lista/previsao_reprogramar.h"
#include "purchase_orders/workflow/justificativas.h"
#include "settlement/acerto.h"
#include "settlement/disponibilidade_caixa_detalhe.h"
#include "settlement/relatorio_acerto.h"
#include "slaughter_schedule/gera_pesagem_carcaca.h"
#include "slaughter_schedule/ordem_compra_altera_escala_abate.h"
#include "slaughter_schedule/relatorios_escala.h"
#include "slaughter_schedule/romaneio_abate.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "slaughter_schedule/altera_escala_abate_detalhe.h"
#include "slaughter_schedule/reclassificacao_pesagens.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QTest>
#include <QLineEdit>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace valto::test {

using VerificaJanela = std::function<QStringList(QWidget *)>;

// What `verifica` finds in the modal window `abre` shows; `dentro`, when
// given, runs first in that window's loop (to open the windows it leads to
// while it is open: a check that saves the window closes it).
inline QStringList noModal(const VerificaJanela &verifica, const std::function<void()> &abre,
                           const std::function<QStringList(QDialog *)> &dentro = {}) {
    QStringList l;
    bool abriu = false;
    QPointer<QTimer> espera = whenModal([&](QDialog *d) {
        abriu = true;
        try {
            if (dentro) l << dentro(d);
            if (d->isVisible()) l << verifica(d);
        } catch (const std::exception &e) {
            l << d->windowTitle() + QStringLiteral(": exceção: ") + QString::fromUtf8(e.what());
        }
    });
    // as a click would: a refusal's abort or an error ends the step, not the walk
    ui::guard(abre);
    if (!abriu) {
        delete espera.data();
        l << QStringLiteral("nenhuma janela abriu");
    }
    return l;
}

// What `verifica` finds in a window made by `faz`, shown without its own loop.
template <typename Janela>
QStringList mostrada(const VerificaJanela &verifica, const std::function<std::unique_ptr<Janela>()> &faz) {
    try {
        std::unique_ptr<Janela> w = faz();
        w->show();
        QStringList l = verifica(w.get());
        w->hide();
        return l;
    } catch (const std::exception &e) {
        return {QStringLiteral("exceção ao abrir: ") + QString::fromUtf8(e.what())};
    }
}

// `database` is a session on the demo data with its company set. `renova`,
// when given, runs before each group of windows after the first: a check that
// saves what it typed gives each group fresh demo data there, so one group's
// saves cannot move the rows the next one opens.
inline QStringList percorreJanelasDemo(db::Database &database, const VerificaJanela &verificaJanela,
                                       const std::function<void()> &renova = {}) {
    QStringList achados;
    const auto novoGrupo = [&] {
        if (renova) renova();
    };
    QSet<QString> abertas;
    const VerificaJanela verifica = [&](QWidget *w) {
        for (const QString &c : ui::classesDaJanela(w)) abertas.insert(c);
        return verificaJanela(w);
    };
    const auto S = [](const char *t) { return QString::fromUtf8(t); };
    // the modal window a click on `b` opens, when `b` is enabled
    const auto clica = [&](QAbstractButton *b, const std::function<QStringList(QDialog *)> &dentro = {}) {
        if (!b->isEnabled()) return QStringList{S("botão desabilitado: ") + b->objectName()};
        return noModal(verifica, [b] { b->click(); }, dentro);
    };
    {
        // the order list, its search, and the editor of a calculated order with its lots and settlement
        ordens::TF_OrdemCompra w;
        w.show();
        w.DBLookupComboBox1->setCurrentIndex(w.DBLookupComboBox1->findText(S("Abate Bovino - Matriz")));
        w.cxDatePeriodo->setDate(QDate(2026, 12, 16));
        w.B_LocalizaClick();
        achados << verifica(&w);
        w.F_OrdemCompraPesquisa->show();
        achados << verifica(w.F_OrdemCompraPesquisa);
        w.F_OrdemCompraPesquisa->hide();
        // each line's orders, searched on their slaughter day
        struct Busca {
            const char *linha;
            QDate dia;
            int ordem;
        };
        for (const Busca &b : {Busca{"Abate Bovino - Matriz", QDate(2026, 12, 16), 1001}, Busca{"Abate Bovino - Matriz", QDate(2026, 12, 16), 1004},
                               Busca{"Abate Bovino - Matriz", QDate(2026, 12, 16), 1007}, Busca{"Abate Bovino - Matriz", QDate(2026, 12, 16), 1008},
                               Busca{"Abate Bovino - Exportação", QDate(2026, 12, 22), 1003}}) {
            const int ordem = b.ordem;
            if (w.DBLookupComboBox1->currentText() != S(b.linha) || w.cxDatePeriodo->date() != b.dia) {
                w.DBLookupComboBox1->setCurrentIndex(w.DBLookupComboBox1->findText(S(b.linha)));
                w.cxDatePeriodo->setDate(b.dia);
                w.B_LocalizaClick();
            }
            if (!w.MainTable->locate(S("ID_ORDEM_COMPRA_GADO"), ordem)) {
                achados << S("ordem %1 fora da lista").arg(ordem);
                continue;
            }
            ordens::TF_OrdemCompraDetalhe ed;
            achados << noModal(verifica, [&] { ed.AlteraRegistro(*w.MainTable); }, [&](QDialog *) {
                QStringList l;
                if (ordem == 1001) {
                    // an item, and the discount table's insertion and change
                    if (ed.Itens && !ed.DBGridItens->dataset()->isEmpty()) l << clica(ed.Itens->SpeedButton11);
                    if (ed.TabelaDesconto) {
                        l << clica(ed.TabelaDesconto->btnIncluirTabelaDesconto);
                        if (!ed.dados()->Q_TabelaDesconto.isEmpty()) l << clica(ed.TabelaDesconto->btnAlterarTabelaDesconto);
                    }
                }
                if (ordem == 1004 && ed.Adiantamentos && ed.ContasBancarias) {
                    // an advance and a new account of the rancher
                    ed.PageControl2->setCurrentWidget(ed.TabSheet5);
                    if (ed.dados()->Q_Adiantamento.active() && ed.dados()->Q_Adiantamento.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1))
                        l << clica(ed.Adiantamentos->SpeedButton19);
                    l << clica(ed.ContasBancarias->btn_NovoContaBancaria);
                }
                if (ed.MainTable && ed.MainTable->editing()) ed.MainTable->cancel();
                return l;
            });
        }
        // the order's schedule change, the forecast closing and the reprogramming
        {
            db::Query ordem(&database), lotes(&database);
            ordem.setSql(S("SELECT o.* FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = 1001"));
            ordem.open();
            lotes.setSql(S("SELECT l.* FROM valto_pec.lote_abate l WHERE l.id_ordem_compra_gado = 1001 ORDER BY l.id_lote_abate"));
            lotes.open();
            achados << mostrada<ui::TF_OrdemCompraAlteraEscalaAbate>(verifica, [&] {
                return std::make_unique<ui::TF_OrdemCompraAlteraEscalaAbate>(ordem, lotes, [](qlonglong) { return false; });
            });
        }
        achados << mostrada<ordens::TF_OrdemCompraFecharPrevisaoEscala>(verifica, [] {
            auto p = std::make_unique<ordens::TF_OrdemCompraFecharPrevisaoEscala>();
            p->vDataAbate = QDate(2026, 12, 18);
            p->vIdLinhaProducao = 1;
            return p;
        });
        achados << mostrada<ordens::TF_OrdemCompraReprogramar>(verifica, [] {
            return std::make_unique<ordens::TF_OrdemCompraReprogramar>(nullptr, 1003);
        });
        // the justifications a price or a step asks for
        achados << mostrada<ordens::TF_JustificativaOrdemCompraGado>(verifica, [] { return std::make_unique<ordens::TF_JustificativaOrdemCompraGado>(); });
        achados << mostrada<ordens::TF_OrdemCompraJustificativaPreco>(verifica, [] { return std::make_unique<ordens::TF_OrdemCompraJustificativaPreco>(); });
        const qlonglong linhaPreco = database.exec(S("SELECT min(id_lote_abate_preco) FROM valto_pec.lote_abate_preco")).value(0, 0).toLongLong();
        achados << mostrada<ordens::TF_OrdemCompraDetalheJustificativa>(verifica, [&] {
            return std::make_unique<ordens::TF_OrdemCompraDetalheJustificativa>(database, linhaPreco);
        });
    }
    novoGrupo();
    {
        // the farm list, its report, and a farm's editor with its monitoring requests
        ui::TF_PropriedadeRural w;
        w.show();
        w.Edit1->setText(S("101"));
        w.Edit1Exit();
        achados << verifica(&w);
        // what a check typed into the search is given up: rancher 101's farms again
        if (w.MainTable->editing()) w.MainTable->cancel();
        w.Edit1->setText(S("101"));
        w.Edit1Exit();
        if (w.MainTable->locate(S("ID_PROPRIEDADE_RURAL"), 1001))
            achados << clica(w.B_Altera, [&](QDialog *d) {
                // a document of the farm, a new one when it has none
                auto *ed = static_cast<ui::TF_PropriedadeRuralDetalhe *>(d);
                return ed->Q_Documentos->active() && !ed->Q_Documentos->isEmpty()
                           ? noModal(verifica, [ed] { ed->btnAlterarDocumentosClick(); })
                           : noModal(verifica, [ed] { ed->btnInserirDocumentoClick(); });
            });
        else
            achados << S("propriedade 1001 fora da lista");
        achados << mostrada<ui::TF_RPropriedadeRural>(verifica, [] { return std::make_unique<ui::TF_RPropriedadeRural>(); });
        achados << mostrada<ui::TF_OrdemCompraDetalhePrioridadeMonitoramento>(verifica, [] {
            return std::make_unique<ui::TF_OrdemCompraDetalhePrioridadeMonitoramento>();
        });
        integrations::TF_CEP cep;
        achados << mostrada<ui::TF_CEPPesquisa>(verifica, [&] { return std::make_unique<ui::TF_CEPPesquisa>(cep); });
        integrations::TF_SEFAZ sefaz;
        achados << mostrada<ui::TF_SEFAZConsulta>(verifica, [&] { return std::make_unique<ui::TF_SEFAZConsulta>(sefaz); });
    }
    novoGrupo();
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
        escala::Selecao sel;
        sel.data = QDate(2027, 1, 20);
        sel.empresa = 1;
        sel.linha = 1;
        achados << mostrada<ui::TF_SelTipoEscalaAbate>(verifica, [&] { return std::make_unique<ui::TF_SelTipoEscalaAbate>(database, sel); });
    }
    novoGrupo();
    // the weighing review of a slaughtered lot, an open lot's dead count, the
    // carcass weighing generation and the slaughter slip
    achados << noModal(verifica, [&] { ui::abreReclassificacaoPesagens(database, 3); });
    achados << mostrada<ui::TF_LoteAbateQuantidadeMortos>(verifica, [&] { return std::make_unique<ui::TF_LoteAbateQuantidadeMortos>(database, 531); });
    achados << mostrada<ui::TF_GeraPesagemCarcaca>(verifica, [&] {
        return std::make_unique<ui::TF_GeraPesagemCarcaca>(database, ui::contextoGeraPesagem(database, 531));
    });
    achados << mostrada<ui::TF_OrdemCompraDetalheRomaneioAbate>(verifica, [&] { return std::make_unique<ui::TF_OrdemCompraDetalheRomaneioAbate>(database); });
    novoGrupo();
    {
        // the title editor on a title with instructions, its tabs' editors, and an instruction of it
        titulos::TituloPagarDados dados(database);
        dados.abre(3);
        // a session without the right to change sees the title as it is
        ui::guard([&] { dados.Q_TituloPagar->edit(); });
        ui::TF_Titulo_Pagar_Detalhe ed(dados);
        ed.show();
        achados << verifica(&ed);
        // the instalment generator as the editor sets it, and a cost, an occurrence and an
        // attachment row of the title (the buttons would store the title first)
        achados << mostrada<ui::TF_GerarParcelasContasPagar>(verifica, [&] {
            auto g = std::make_unique<ui::TF_GerarParcelasContasPagar>(dados, &ed);
            g->Edit1->setText(S("1"));
            g->Label7->setText(dados.Q_TituloPagar->fieldByName(S("VALOR")).asDecimal().toBr(2));
            g->cxDateEdit1->setDate(dados.Q_TituloPagar->fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).asDate());
            g->setRegra(titulos::RegraVencimento::ProjecaoDias);
            return g;
        });
        if (!ed.Q_Custo_Titulo_Pagar->active()) ed.Q_Custo_Titulo_Pagar->open();
        ui::TF_Titulo_Pagar_Detalhe_Custo custo(dados, &ed);
        achados << noModal(verifica, [&] {
            if (ed.Q_Custo_Titulo_Pagar->isEmpty()) custo.NovoRegistro(*ed.Q_Custo_Titulo_Pagar);
            else custo.AlteraRegistro(*ed.Q_Custo_Titulo_Pagar);
        });
        if (ed.Q_Custo_Titulo_Pagar->editing()) ed.Q_Custo_Titulo_Pagar->cancel();
        if (!ed.Q_HistoricoOcorrencia->active()) ed.Ocorrencias->abre();
        ui::TF_Titulo_Pagar_Detalhe_Ocorrencia ocorrencia(dados, *ed.Ocorrencias, &ed);
        achados << noModal(verifica, [&] { ocorrencia.NovoRegistro(*ed.Q_HistoricoOcorrencia); });
        if (ed.Q_HistoricoOcorrencia->editing()) ed.Q_HistoricoOcorrencia->cancel();
        // a check that saved the title leaves it closed: it is opened again, as the user would
        if (!dados.Q_TituloPagar->editing()) ui::guard([&] { dados.Q_TituloPagar->edit(); });
        achados << noModal(verifica, [&] { ed.B_AdicionaAnexosClick(); });
        ed.hide();
        if (dados.Q_TituloPagar->editing()) dados.Q_TituloPagar->cancel();
        achados << mostrada<ui::TF_Titulo_Pagar_Ocorrencia>(verifica, [] { return std::make_unique<ui::TF_Titulo_Pagar_Ocorrencia>(); });
        achados << mostrada<ui::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(verifica, [&] {
            return std::make_unique<ui::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(database);
        });
        achados << mostrada<ui::TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(verifica, [&] {
            return std::make_unique<ui::TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(database);
        });
        modalidades::InstrucoesTitulo instrucoes(dados);
        instrucoes.abre();
        ui::TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes);
        if (instrucoes.Q_Titulo_Modalidade->locate(S("ID_TITULO_PAGAR_MODALIDADE"), 901))
            achados << noModal(verifica, [&] { w.AlteraRegistro(*instrucoes.Q_Titulo_Modalidade); });
        else
            achados << S("instrução 901 fora da lista");
    }
    novoGrupo();
    {
        // the shared search dialogs on the company search and on an owner's accounts
        const titulos::PesquisaTitulo empresa = titulos::pesquisaEmpresa();
        ui::TF_PesquisaGlobal5 pesquisa;
        pesquisa.setObjectName(S("F_PesquisaGlobal5"));
        achados << noModal(verifica, [&] {
            pesquisa.Open(empresa.sql, empresa.parametros, empresa.resultado, empresa.campoPadrao,
                          empresa.operadorPadrao, ui::pgWordSearch);
        });
        achados << noModal(verifica, [&] {
            pesquisa.Open(S("SELECT c.codigo_banco AS \"Banco\", c.agencia AS \"Agência\", c.conta AS \"Conta\","
                            " c.id_entidade AS \"Código Favorecido\", c.tipo_conta AS \"Tipo Conta\""
                            " FROM valto_fin.conta_corrente_entidade c WHERE c.id_entidade = :entidade"),
                          {{S("entidade"), 101}}, 1, 1, 1, ui::pgWordSearch);
        });
        ui::TF_PesquisaGlobal2 pesquisa2;
        achados << noModal(verifica, [&] {
            pesquisa2.Open(empresa.sql, empresa.parametros, empresa.resultado, empresa.campoPadrao,
                           empresa.operadorPadrao, ui::pgWordSearch);
        });
        ui::TF_PesquisaGlobal antiga;
        antiga.Query->setSql(S("SELECT codigo_banco AS \"Banco\", nome AS \"Nome\" FROM valto_fin.banco"
                               " WHERE upper(nome) LIKE :WordSearch ORDER BY codigo_banco"));
        achados << noModal(verifica, [&] { antiga.Open(); });
    }
    novoGrupo();
    {
        // the bank register: a bank, a slip-layout row, the copy, the slip routine and the cheque layout
        ui::TF_Banco w;
        w.show();
        achados << verifica(&w);
        // what a check typed into the bank's own fields is given up
        if (w.MainTable->editing()) w.MainTable->cancel();
        if (w.MainTable->locate(S("CODIGO_BANCO"), 237)) {
            achados << clica(w.B_Altera, [&](QDialog *d) {
                auto *b = static_cast<ui::TF_BancoDetalhe *>(d);
                QStringList l = clica(b->B_Modifica);
                l << clica(b->B_Copia);
                l << clica(b->B_Boleto);
                return l;
            });
        } else {
            achados << S("banco 237 fora da lista");
        }
        achados << mostrada<ui::TF_BancoDetalheCheque>(verifica, [&] { return std::make_unique<ui::TF_BancoDetalheCheque>(&w); });
        achados << mostrada<ui::TF_BancoDetalheChequeValores>(verifica, [&] {
            return std::make_unique<ui::TF_BancoDetalheChequeValores>(&w, S("Valor"), S("LINHA_VALOR"), S("COLUNA_VALOR"));
        });
    }
    novoGrupo();
    {
        // the postal-code register and a code's editor, with the filter of a list
        ui::TF_CepCadastro w;
        w.show();
        achados << verifica(&w);
        if (!w.Q_Cep->isEmpty()) achados << clica(w.B_Altera);
        achados << mostrada<ui::TF_FiltroGlobal>(verifica, [] { return std::make_unique<ui::TF_FiltroGlobal>(); });
    }
    novoGrupo();
    {
        // the title list and its payment-date question, with the filter of a list
        ui::TF_Titulo_Pagar w;
        w.show();
        achados << verifica(&w);
        if (auto *data = w.findChild<ui::TF_Titulo_Pagar_DataPagamento *>()) {
            data->show();
            achados << verifica(data);
            data->hide();
        }
        achados << mostrada<ui::TF_FiltroGlobal2>(verifica, [&] { return std::make_unique<ui::TF_FiltroGlobal2>(&w); });
    }
    novoGrupo();
    {
        // the settlement of a slaughtered order, its detail and a payment split
        acerto::TF_Acerto w;
        w.FIdOrdemCompraGado = 2004;
        w.show();
        QTest::qWait(50);
        achados << verifica(&w);
        if (w.MainTable->active() && !w.MainTable->isEmpty())
            achados << clica(w.B_Altera, [&](QDialog *d) { return clica(static_cast<acerto::TF_AcertoDetalhe *>(d)->SpeedButton1); });
        else
            achados << S("acerto da ordem 2004 fora da lista");
        achados << mostrada<acerto::TF_DisponibilidadeCaixaDetalhe>(verifica, [] {
            // with its days listed, as the order editor opens it
            auto c = std::make_unique<acerto::TF_DisponibilidadeCaixaDetalhe>();
            c->B_LocalizaClick();
            return c;
        });
        achados << mostrada<acerto::TF_OrdemCompraDetalheRelAdiantamento>(verifica, [&] {
            return std::make_unique<acerto::TF_OrdemCompraDetalheRelAdiantamento>(database);
        });
    }
    novoGrupo();
    {
        // the windows every part shares: error, accounting inconsistencies, report search,
        // password, logins, export, preview, and the text page's preview and print dialogs
        achados << mostrada<ui::TF_Erro>(verifica, [] { return std::make_unique<ui::TF_Erro>(); });
        achados << mostrada<ui::TF_ProcessarContabilizacaoInconsistencia>(verifica, [] { return std::make_unique<ui::TF_ProcessarContabilizacaoInconsistencia>(); });
        achados << mostrada<ui::TF_PesquisaGlobal5Report>(verifica, [] { return std::make_unique<ui::TF_PesquisaGlobal5Report>(); });
        achados << mostrada<ui::TF_AutenticaSenha>(verifica, [] { return std::make_unique<ui::TF_AutenticaSenha>(); });
        achados << mostrada<ui::TF_LoginOrdemCompra>(verifica, [] { return std::make_unique<ui::TF_LoginOrdemCompra>(); });
        achados << mostrada<ui::TF_LoginFaturamento>(verifica, [] { return std::make_unique<ui::TF_LoginFaturamento>(); });
        achados << mostrada<ui::TF_RelatorioExportar>(verifica, [] { return std::make_unique<ui::TF_RelatorioExportar>(); });
        achados << mostrada<ui::TF_Preview>(verifica, [] { return std::make_unique<ui::TF_Preview>(); });
        texto::PaginaTexto pagina;
        pagina.abrir();
        pagina.imp(1, 1, S("ROMANEIO"));
        achados << mostrada<texto::PreviaTexto>(verifica, [&] { return std::make_unique<texto::PreviaTexto>(pagina); });
        achados << mostrada<texto::DialogoImpressaoTexto>(verifica, [&] { return std::make_unique<texto::DialogoImpressaoTexto>(pagina); });
        pagina.descartar();
    }
    for (const QString &c : ui::janelasRegistradas())
        if (!abertas.contains(c)) achados << S("janela registrada não aberta: %1").arg(c);
    return achados;
}

} // namespace valto::test
