#pragma once
// The data side of the purchase-order editor: every dataset the editor and its
// satellite dialogs work on, their update objects and links, the opening and
// closing of the editor's data, and the rules of the order's items. The order
// itself is not copied: its fields are the current row of the order list's
// dataset, which is handed in and edited in place.

#include "platform/core/decimal.h"
#include "platform/db/query.h"
#include "purchase_orders/core/lot_price_validation.h"
#include "purchase_orders/core/partes_ordem.h"
#include "purchase_orders/core/pricing.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace valto::db {
class Database;
}

namespace valto::ordens {

// The company's purchase switches that the item rules read.
struct ParametroCompra {
    compra::ParametroOrdemCompraGado preco;
    int controle_desconto = 0;
    QString unidade_compra;
    int visualiza_negociacao_peso_vivo = 0;
    int negociacao_peso_vivo_lote = 0;
    int informar_guia_recolhimento = 0;
    int conta_bancaria_favorecido = 0;
    int programa_bonus = 0;
    int visualiza_compra_transferencia = 0;
    int aceite_negociacao_futura = 0;
};
ParametroCompra leParametroCompra(db::Database &database, qlonglong codigoEmpresa);

// The situation's text as the editor shows it; a situation it does not name
// keeps `atual`.
QString descricaoSituacaoEditor(const QString &situacao, const QString &atual);

class TDadosOrdemCompraDetalhe : public QObject {
    Q_OBJECT
public:
    // `mainTable`: the order list's dataset; its current row is the order.
    explicit TDadosOrdemCompraDetalhe(db::Query &mainTable, QObject *parent = nullptr);
    TDadosOrdemCompraDetalhe(db::Query &mainTable, db::Database &database, QObject *parent = nullptr);
    ~TDadosOrdemCompraDetalhe() override;

    db::Query &MainTable;

    // Company and user
    db::Query Q_Parametros;
    db::Query Q_Funcionario;
    // Order, parties and lookups
    db::Query Q_Consulta_Acerto;
    db::Query Qr_OrdemComprasGuia;
    db::Query Q_ValidaFormaPagamento;
    db::Query Q_Entidade;
    db::Query Q_Tipo_Entidade;
    db::Query Q_PropriedadeRural;
    db::Query Q_PecuaristaCartaoAssinatura;
    db::Query Q_RetornaKM;
    db::Query Q_AtualizaPauta;
    db::Query Q_OrdemCompraMonitoramento;
    // Items
    db::Query Q_Item_Ordem_Compra_Gado;
    db::Query QPrecoOriginacaoItem;
    // Payment terms and totals
    db::Query Q_Forma_Pagamento;
    db::Query Q_Porcentagem;
    db::Query Q_DiaUtil;
    db::Query Q_CaixaDisponivel;
    db::Query Q_Totais;
    // Discount tables
    db::Query Q_TabelaDesconto;
    db::Query Q_ConsultaTabelaDesconto;
    // Price negotiation
    db::Query QPrecoOriginacao;
    db::Query QNegociacaoEspecie;
    // Advances and payee accounts
    db::Query Q_Adiantamento;
    db::Query Q_Total_Adiantamento;
    db::Query Q_Empresa;
    db::Query Q_AcertoContasBancarias;
    // Receivings
    db::Query Q_Recebimento;
    db::Query Q_GadoRecebido;
    // Slaughter lots and their prices
    db::Query Q_LoteAbate;
    db::Query Q_VerificaAcerto;
    db::Query Q_AdiantamentoAcerto;
    db::Query Q_LoteAbatePreco;
    db::Query Q_TotalLoteAbatePreco;
    db::Query Q_ValorCota;
    db::Query Q_LiberacaoCota;
    // Species of the order's invoices and priced lots
    db::Query Q_EspecieGado;
    db::Query Q_EspecieGadoPauta;

    db::UpdateSql UpdateSQLOrdemCompraMonitoramento;
    db::UpdateSql Upd_Item_Ordem_Compra;
    db::UpdateSql UpdForma_Pagamento;
    db::UpdateSql UDT_TabelaDesconto;
    db::UpdateSql UpdateSQLNegociacaoEspecie;
    db::UpdateSql UpdAdiantamento;
    db::UpdateSql UpdAcertoContasBancarias;
    db::UpdateSql Upd_LoteAbate_obsAcerto;
    db::UpdateSql Upd_LoteAbatePreco;

    // State the editor keeps while it is open.
    bool v_modifica = false;
    qlonglong v_id_modifica_oc = 0;
    int digita_funrural_ordem_compra = 0;
    int gera_faturamento_ordem_compra = 0;
    bool vLiberandoFaturamento = false;
    ParametroCompra parametroCompra;
    // Read when the data opens, for the window's tabs and locks.
    bool lotesAbateVisivel = true;    // the user's permissao_ordem_compra_gado
    bool acertoEncerrado = false;     // the current lot has a closed settlement: view only
    QString descricaoSituacao;        // "Descrição Situação"

    // The re-login: the user confirmed by a new password, or nullopt when the
    // dialog did not connect. By default the dialog TF_LoginOrdemCompra.
    std::function<std::optional<QString>()> relogin;
    // Set by the item dialog while its justification memo is shown.
    bool justificativaVisivel = false;
    // Told after "Preços negociados não informados!", with the order's price
    // table just read into QPrecoOriginacao, before the add is abandoned.
    std::function<void()> precosNegociadosNaoInformados;

    // Opens the editor's data for the list's current row (the window's show).
    void Abre();
    // Closes it (the window's close, after its save question): the lot-price
    // switch goes back, diverging net weights are offered for correction,
    // pending child rows are posted, a modification is approved and the list
    // is read again, keeping its row.
    void Fecha();
    // Reads the list again and puts it back on the order, wherever it now sorts.
    void reabreLista(qlonglong ordem);

    // Reopens the items for the order.
    void AtivaQuery();
    // A new order: the lookups and the order's children open again with the
    // parameters they hold, the items for the new row.
    void AbreNovo();
    // After the order's own save: pending payment terms, lots and lot prices
    // are posted and written.
    void GravaFilhos();
    // Entering the lots: the lots are read again and, for a live-weight order
    // with lots, the current lot's price lines.
    void AbreLotes();

    // Items. Each shows its messages through the dialog service and throws
    // valto::Abort when it refuses.
    // Starts a new item with its defaults; the caller fills it and calls GravaItem.
    void IncluiItem();
    // Writes the current item's audit row ("update") at once, on a connection
    // of its own, before any check: a change or removal that is then refused
    // or given up still leaves it.
    void registraAuditoriaItem();
    // A change of the current item: its audit row, then, with `validaAcerto`,
    // the settlement guard (the window asks for it when adding is locked for
    // the order), then the item in edit.
    void AlteraItem(bool validaAcerto);
    // Puts the current item in edit (the item dialog's change protocol).
    void editaItem();
    // Saves the item in edit: checks, then one transaction with the item, the
    // discount lines it copies or removes, the order's totals and the
    // instalment values. On any failure nothing is written and the item stays
    // in edit.
    void GravaItem();
    // Gives up the item in edit.
    void CancelaItem();
    // Removes the current item (after the confirmation the window asks): its
    // audit row first, the same guard as a change, then one transaction like a
    // save.
    void ExcluiItem(bool validaAcerto);
    // The same removal in steps, for the item dialog's delete protocol: the
    // guard and what the removal must remember before the row goes; what is
    // written with it inside the protocol's transaction; the totals after.
    struct ItemExcluido {
        qlonglong item = 0, especie = 0, ordem = 0, empresa = 0;
    };
    ItemExcluido preparaExclusaoItem(bool validaAcerto);
    void gravaExclusaoItem(const ItemExcluido &e);
    void aposExclusaoItem();

    // Settlement guard with re-login: refuses when the order has an open
    // settlement, when the re-login fails, or without the right to change
    // negotiated values.
    void validaAcertoAberto();

    // Writes the order's totals from its stored items into the order row (in
    // the database, inside the caller's transaction when one is open, and into
    // the list's row) and refreshes the instalment values.
    void CalculaTotais();

    // Checks every line of the open lot prices against the day's quota and the
    // price releases. The items' situation ("A" at the first failing line, "L"
    // when all pass) is written and committed at once: a price release looks
    // for the items waiting for it, whatever the caller does next.
    compra::ResultadoValidacaoLote validaPrecoLoteCota();
    void atualizaSituacaoItens(const QString &situacao);
    qlonglong idOrdem() const;
    qlonglong codigoEmpresa() const;

    // The order as the database holds it now.
    // Its situation ("PE" when it has none); empty when it is not stored.
    QString situacaoGravada() const;
    // It has a settlement that was not cancelled.
    bool existeAcerto() const;
    // A lot of it is on a closed slaughter schedule.
    bool escalaAbateFechada() const;
    // A lot of it has a carcass weighing released for entry.
    bool existeAbateLiberado() const;

private:
    void montaDatasets();
    void segueMestre(db::Query &detalhe, db::Query &mestre);
    void checaItem(db::Query &q);
    void situacaoPreco(db::Query &q);
    std::optional<compra::CotaCompraGado> leCota(const QVariant &especie, const QDate &data);
    void abreLiberacaoCota(const QVariant &especie, const QString &forma, const QDate &data, const QVariant &idLotePreco);
    void insereTabelaDescontoEspecie(qlonglong empresa, qlonglong especie, qlonglong ordem);
    void excluiTabelaDescontoEspecie(qlonglong empresa, qlonglong especie, qlonglong ordem, qlonglong item);
    void gravaTotais();
    void espelhaTotaisNaLista(const compra::TotaisOrdem &t);
    QString textoLogItem();
    QVariant campoOrdem(const char *nome, const char *coluna) const;
    void reabre(db::Query &q);

    db::Database &db_;
    QString logItem_;              // the item as it was when its change or removal began
    bool itemInserido_ = false;
    compra::TotaisOrdem totais_;
};

} // namespace valto::ordens
