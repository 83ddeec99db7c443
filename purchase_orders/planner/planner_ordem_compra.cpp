/*
 * Loads purchase orders for a period into a planner widget and writes a new slaughter date when
 * one is dragged to another day. A full load sets company, line and base date, and later rereads
 * reuse those three values. Each load builds the order records and the widget's items side by side
 * from one query, then replaces both. A drag goes through the move check, which takes a snapshot
 * of the order, runs the save checks on it and updates the row within one transaction; once the
 * item has moved, the orders are read again.
 */
#include "planner_ordem_compra.h"

#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "purchase_orders/core/checagem_gravacao.h"
#include "purchase_orders/core/planner_ordens.h"
#include "purchase_orders/core/situacao.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"

namespace valto::ordens {

namespace {

// The list's refresh: every situation, slaughter date within the period.
const QString kSqlOrdens = QStringLiteral(R"SQL(
SELECT o.id_ordem_compra_gado::bigint AS id_ordem_compra_gado,
       o.situacao,
       o.data_abate::date AS data_abate,
       (row_number() OVER (PARTITION BY o.data_abate::date ORDER BY o.id_ordem_compra_gado) - 1)::int AS campo_resource,
       pec.nome AS pecuarista,
       ass.nome AS assessor,
       coalesce(o.cabeca, 0)::bigint AS cabeca,
       coalesce(o.negociacao_mercado_futuro, 0)::int AS negociacao_mercado_futuro,
       o.situacao_negociacao_m_futuro,
       coalesce(pc.utiliza_fechamento_previsao, 0)::int AS utiliza_fechamento_previsao,
       valto_pec.pkg_escala_ordem_compra__situacao_previsao_empresa(o.id_linha_producao, o.data_abate,
                                                                    o.codigo_empresa) AS situacao_escala_oc,
       valto_pec.pkg_ordem_compra_gado__status_monitoramento(o.id_ordem_compra_gado) AS status_monitoramento
  FROM valto_pec.ordem_compra_gado o
  LEFT JOIN valto_ven.entidade pec ON pec.id_entidade = o.id_entidade_proprietario
  LEFT JOIN valto_ven.entidade ass ON ass.id_entidade = o.id_entidade_acessor
  LEFT JOIN valto_pec.parametro_ordem_compra_gado pc ON pc.codigo_empresa = o.codigo_empresa
 WHERE o.codigo_empresa = :empresa
   AND o.tipo_registro = 'C'
   AND (:id_linha_producao::numeric = 0 OR o.id_linha_producao = :id_linha_producao::numeric)
   AND o.situacao IN (:situacao1, :situacao2, :situacao3, :situacao4, :situacao5, :situacao6)
   AND o.data_abate >= :data_inicio::date
   AND o.data_abate < :data_fim::date + 1
 ORDER BY o.data_abate, o.id_ordem_compra_gado
)SQL");

// What the checks of a slaughter-date change read; the order row stays locked
// until the change is written or given up.
const QString kSqlValores = QStringLiteral(R"SQL(
SELECT o.situacao,
       coalesce(ep.codigo_entidade, 0)::bigint AS codigo_pecuarista,
       coalesce(o.id_entidade_proprietario, 0)::bigint AS id_proprietario,
       coalesce(o.id_propriedade_rural, 0)::bigint AS id_propriedade,
       coalesce(o.id_propriedade_rural_receb, 0)::bigint AS id_propriedade_receb,
       coalesce(o.id_entidade_acessor, 0)::bigint AS id_assessor,
       coalesce(o.id_destino_abate, 0)::bigint AS id_destino_abate,
       o.codigo_funcionario IS NOT NULL AS tem_comprador,
       coalesce(o.rastreado, 0) = 1 AS rastreado,
       o.tipo_abate, o.data_validade::date AS data_validade, o.data_abate::date AS data_abate,
       coalesce(o.id_modifica_oc, 0)::bigint AS id_modifica_oc,
       coalesce(ea.codigo_entidade, 0)::bigint AS codigo_assessor, coalesce(o.cabeca, 0)::bigint AS cabeca,
       coalesce(o.id_preco_originacao, 0)::bigint AS id_preco_originacao, o.data_compra::date AS data_compra,
       o.codigo_empresa::bigint AS codigo_empresa
  FROM valto_pec.ordem_compra_gado o
  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario
  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor
 WHERE o.id_ordem_compra_gado = :id_ordem_compra_gado
)SQL");

// Fills the top byte, the alpha of a QRgb, so that a plain 0xRRGGBB number is opaque: 0x00FF00
// becomes 0xFF00FF00.
QColor corRgb(quint32 rgb) { return QColor(QRgb(0xFF000000u | rgb)); }

} // namespace

// The refusal itself carries the kind of box to use, so callers need only pass it on.
void mostraRecusaGravacao(const RecusaGravacao &r) {
    if (r.texto.isEmpty()) return; // the user declined: nothing more to say
    switch (r.caixa) {
    case CaixaRecusa::Aviso: ui::warning(r.texto); break;
    case CaixaRecusa::AvisoAtencao: ui::messageBox(r.texto, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok); break;
    case CaixaRecusa::Erro: ui::error(r.texto); break;
    }
}

PlannerOrdemCompra::PlannerOrdemCompra(ui::TPlanner *planner, db::Database &database, QObject *parent)
    : QObject(parent), planner_(planner), db_(database) {
    // the status line, four lines of the order and the futures line
    planner_->setItemHeight(planner_->fontMetrics().lineSpacing() * 7 + 10);
    // The planner asks this before it lets an item move. ok starts as false, so an error inside
    // mudaDataAbate counts as a refusal and the item is not moved.
    planner_->setMoveCheck([this](const ui::PlannerItem &item, const QDate &dia) {
        bool ok = false;
        ui::guard([&] { ok = mudaDataAbate(item.id, dia); });
        return ok;
    });
    // Signal joined to signal: this and the next connection pass the widget's events on under the
    // binding's own names.
    connect(planner_, &ui::TPlanner::selectionChanged, this, &PlannerOrdemCompra::ordemSelecionada);
    connect(planner_, &ui::TPlanner::itemDoubleClicked, this, &PlannerOrdemCompra::ordemAberta);
    // A move changes places in two days, since positions follow the order number. If order 7 joins
    // a day holding 3 and 9, it takes position 1 and 9 goes from 1 to 2, so everything is read
    // again.
    connect(planner_, &ui::TPlanner::itemMoved, this, ui::guarded([this](qlonglong, const QDate &, const QDate &) {
                releitura();
            }));
}

PlannerOrdemCompra::~PlannerOrdemCompra() {
    // The widget may be destroyed before this object; the QPointer is then null and there is
    // nothing to clear.
    if (planner_) planner_->setMoveCheck({}); // the check points at this binding
}

// The pointer leads into ordens_ and holds only until the next load replaces that vector. Copy
// what is needed before anything that may reread; nullptr means the order is not among those
// loaded.
const OrdemNoPlanner *PlannerOrdemCompra::ordem(qlonglong idOrdem) const {
    for (const auto &o : ordens_)
        if (o.idOrdem == idOrdem) return &o;
    return nullptr;
}

// The three values are stored first because carrega works from them. The period is set before the
// items arrive, and the scroll comes last, when they are in place.
void PlannerOrdemCompra::atualiza(qlonglong codigoEmpresa, qlonglong idLinhaProducao, const QDate &dataBase) {
    empresa_ = codigoEmpresa;
    linha_ = idLinhaProducao;
    dataBase_ = dataBase;
    PeriodoPlanner p = periodoDoPlanner(dataBase);
    planner_->setPeriod(p.inicio, p.fim);
    carrega();
    planner_->scrollToDay(dataBase);
}

void PlannerOrdemCompra::releitura() {
    // Until atualiza has been given a valid base date there is no period to read.
    if (!dataBase_.isValid()) return;
    carrega();
}

void PlannerOrdemCompra::carrega() {
    PeriodoPlanner p = periodoDoPlanner(dataBase_);
    db::Params params{{QStringLiteral("empresa"), empresa_},
                      {QStringLiteral("id_linha_producao"), linha_},
                      {QStringLiteral("situacao1"), QStringLiteral("PE")},
                      {QStringLiteral("situacao2"), QStringLiteral("FE")},
                      {QStringLiteral("situacao3"), QStringLiteral("RE")},
                      {QStringLiteral("situacao4"), QStringLiteral("AC")},
                      {QStringLiteral("situacao5"), QStringLiteral("AP")},
                      {QStringLiteral("situacao6"), QStringLiteral("CA")},
                      {QStringLiteral("data_inicio"), p.inicio},
                      {QStringLiteral("data_fim"), p.fim}};
    db::Result r = db_.exec(kSqlOrdens, params);
    // Both lists are built aside, so an error while reading leaves the orders and items of the
    // previous load in place.
    std::vector<OrdemNoPlanner> ordens;
    std::vector<ui::PlannerItem> itens;
    ordens.reserve(size_t(r.rowCount()));
    itens.reserve(size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) {
        OrdemNoPlanner o;
        o.idOrdem = r.value(i, QStringLiteral("id_ordem_compra_gado")).toLongLong();
        o.situacao = r.value(i, QStringLiteral("situacao")).toString();
        o.dataAbate = r.value(i, QStringLiteral("data_abate")).toDate();
        // Counted from zero within each day, because the statement subtracts 1 from the row
        // number.
        o.posicao = r.value(i, QStringLiteral("campo_resource")).toInt();

        DadosTextoPlanner t;
        t.idOrdem = o.idOrdem;
        t.pecuarista = r.value(i, QStringLiteral("pecuarista")).toString();
        t.assessor = r.value(i, QStringLiteral("assessor")).toString();
        t.cabecas = r.value(i, QStringLiteral("cabeca")).toLongLong();
        t.mercadoFuturo = r.value(i, QStringLiteral("negociacao_mercado_futuro")).toInt() == 1;
        t.situacaoMercadoFuturo = r.value(i, QStringLiteral("situacao_negociacao_m_futuro")).toString();
        t.statusMonitoramento = r.value(i, QStringLiteral("status_monitoramento")).toString();

        ui::PlannerItem item;
        item.id = o.idOrdem;
        item.day = o.dataAbate;
        item.position = o.posicao;
        item.caption = textoDoItemNoPlanner(t);
        item.note = notaDoItemNoPlanner(t);
        // The three texts go in through a single arg call, so a percent sign and digit inside a
        // name is not taken for a placeholder. Trimming removes the empty lines left at the end
        // when names are missing.
        item.tooltip = QStringLiteral("%1\n%2\n%3")
                           .arg(descricaoDaSituacao(situacaoDoCodigo(o.situacao)), t.pecuarista, t.assessor)
                           .trimmed();
        item.color = corRgb(corDaSituacaoNoPlanner(o.situacao));
        const bool previsao = r.value(i, QStringLiteral("utiliza_fechamento_previsao")).toInt() == 1;
        // The background is set only when the function returns a colour; otherwise the item keeps
        // its default.
        if (auto fundo = fundoDoItemNoPlanner(previsao, r.value(i, QStringLiteral("situacao_escala_oc")).toString()))
            item.background = corRgb(*fundo);
        itens.push_back(std::move(item));
        ordens.push_back(std::move(o));
    }
    // From here on, pointers handed out earlier by ordem() are no longer valid.
    ordens_ = std::move(ordens);
    planner_->setItems(std::move(itens));
}

// Builds what the save checks expect for a change of slaughter date alone. The situation is the
// one the planner last loaded, not the one in the row, so that the checks can notice a change made
// since then.
InstantaneoOrdem PlannerOrdemCompra::leInstantaneo(qlonglong idOrdem, const QString &situacaoLida,
                                                  const QDate &novaData) {
    ValoresPost v;
    v.idOrdem = idOrdem;
    v.situacaoAnterior = situacaoLida;
    // The company chosen in the planner; empresaOrdem below is the one stored in the order.
    v.empresaLinha = empresa_;
    v.dataAbate = novaData;
    db::Result r = db_.exec(kSqlValores, {{QStringLiteral("id_ordem_compra_gado"), idOrdem}});
    if (r.rowCount() > 0) {
        auto c = [&](const char *coluna) { return r.value(0, QString::fromLatin1(coluna)); };
        // Current and previous values are set alike here and in the next two lines, since a drag
        // does not touch them. Only the slaughter date differs: the new one in dataAbate, the
        // stored one in dataAbateAnterior.
        v.codigoPecuarista = v.codigoPecuaristaAnterior = c("codigo_pecuarista").toLongLong();
        v.idProprietario = v.idProprietarioAnterior = c("id_proprietario").toLongLong();
        v.idPropriedade = v.idPropriedadeAnterior = c("id_propriedade").toLongLong();
        v.idPropriedadeReceb = c("id_propriedade_receb").toLongLong();
        v.idAssessor = c("id_assessor").toLongLong();
        v.idDestinoAbate = c("id_destino_abate").toLongLong();
        v.temComprador = c("tem_comprador").toBool();
        v.rastreado = c("rastreado").toBool();
        v.tipoAbate = c("tipo_abate").toString();
        v.dataValidade = c("data_validade").toDate();
        v.dataAbateAnterior = c("data_abate").toDate();
        v.idModificaOc = c("id_modifica_oc").toLongLong();
        v.codigoAssessor = c("codigo_assessor").toLongLong();
        v.cabecas = c("cabeca").toLongLong();
        v.idPrecoOriginacao = c("id_preco_originacao").toLongLong();
        v.dataCompra = c("data_compra").toDate();
        v.empresaOrdem = c("codigo_empresa").toLongLong();
    }
    return leInstantaneoOrdem(db_, v); // a vanished order reads as changed elsewhere
}

// Returns true only after the commit. A refusal by the checks is shown and gives false, while a
// database error leaves as an exception, which the move check's guard deals with.
bool PlannerOrdemCompra::mudaDataAbate(qlonglong idOrdem, const QDate &novaData) {
    const OrdemNoPlanner *o = ordem(idOrdem);
    if (!o || !novaData.isValid()) return false;
    // A copy, because o points into ordens_, which a reread would replace while this method still
    // needs the situation.
    const QString situacaoLida = o->situacao;
    // the drag posts the slaughter date alone; an editor still alive lends its flags
    const TF_OrdemCompraDetalhe *editor = F_OrdemCompraDetalhe.data();
    // Declared outside the block so that the refusal outlives the transaction and can be shown
    // after it has ended.
    std::optional<RecusaGravacao> recusa;
    {
        db::Transaction t(db_);
        InstantaneoOrdem instantaneo = leInstantaneo(idOrdem, situacaoLida, novaData);
        // Without an editor these flags are all false, as is vModifica when the editor has no data
        // module.
        instantaneo.atualizandoSituacao = editor && editor->v_atualizando_situacao;
        instantaneo.editorNaTela = editor && editor->isVisible();
        instantaneo.vModifica = editor && editor->dados() && editor->dados()->v_modifica;
        const ResultadoGravacao resultado = checaGravacaoOrdem(instantaneo, {}, {});
        recusa = resultado.recusa;
        if (!recusa) {
            // with the price table and the contract the checks hand out
            const ContratoMp contrato = resultado.contrato.value_or(ContratoMp{});
            // A null price or contract keeps the stored value through coalesce: with price 40 in
            // the row and none from the checks, 40 stays. The condition on the situation makes the
            // update miss an order whose situation has changed since the planner read it.
            db::Result r = db_.exec(
                QStringLiteral("UPDATE valto_pec.ordem_compra_gado SET data_abate = :data_abate::date,"
                               " id_preco_originacao = coalesce(:id_preco_originacao::numeric, id_preco_originacao),"
                               " id_contrato_mp = coalesce(:id_contrato_mp::numeric, id_contrato_mp)"
                               " WHERE id_ordem_compra_gado = :id_ordem_compra_gado AND situacao = :situacao"),
                {{QStringLiteral("data_abate"), novaData},
                 {QStringLiteral("id_preco_originacao"),
                  resultado.idPrecoOriginacao ? QVariant(*resultado.idPrecoOriginacao) : QVariant()},
                 {QStringLiteral("id_contrato_mp"), resultado.contrato ? QVariant(contrato.id) : QVariant()},
                 {QStringLiteral("id_ordem_compra_gado"), idOrdem},
                 {QStringLiteral("situacao"), situacaoLida}});
            // No row matched, so the order is gone or its situation has changed. The throw skips
            // the commit, and nothing is written.
            if (r.affectedRows() != 1)
                throw Error(QStringLiteral("A Ordem de Compra %1 não foi alterada.").arg(idOrdem));
            ValoresPost v;
            v.idOrdem = idOrdem;
            // Runs before the commit, so the new date and its effects are kept or dropped
            // together.
            aplicaEfeitosGravacao(db_, v, empresa_, resultado);
            t.commit();
        }
    } // a refusal leaves the transaction to roll back before any message waits on the user
    if (recusa) {
        mostraRecusaGravacao(*recusa);
        return false;
    }
    // Emitted after the commit, so a listener that reads the order finds the new date. ordens_
    // still holds the old one at this point: after a drag the itemMoved handler rereads it, but a
    // direct caller has to call releitura itself.
    Q_EMIT dataAbateAlterada(idOrdem, novaData);
    return true;
}

} // namespace valto::ordens
