#include "planner_ordem_compra.h"

#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "purchase_orders/core/planner_ordens.h"
#include "purchase_orders/core/situacao.h"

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
const QString kSqlEntradas = QStringLiteral(R"SQL(
SELECT o.situacao,
       coalesce(ep.codigo_entidade, 0)::bigint AS codigo_pecuarista,
       coalesce(o.id_entidade_proprietario, 0)::bigint AS id_proprietario,
       coalesce(o.id_propriedade_rural, 0)::bigint AS id_propriedade,
       coalesce(o.id_propriedade_rural_receb, 0)::bigint AS id_propriedade_receb,
       EXISTS (SELECT 1 FROM valto_pec.propriedade_rural x
                WHERE x.id_propriedade_rural = o.id_propriedade_rural
                  AND x.id_entidade = o.id_entidade_proprietario) AS propriedade_do_proprietario,
       coalesce((SELECT min(CASE WHEN NOT EXISTS (SELECT 1 FROM valto_pec.acerto_lote al
                                                    JOIN valto_pec.acerto a ON a.id_acerto = al.id_acerto
                                                   WHERE al.id_lote_abate = l.id_lote_abate
                                                     AND coalesce(a.cancelado, 0) <> 1) THEN 0
                                 WHEN l.data_liberacao_fat IS NOT NULL THEN 1
                                 ELSE 0 END)
                   FROM valto_pec.lote_abate l
                  WHERE l.id_ordem_compra_gado = o.id_ordem_compra_gado), 0) = 1 AS faturada,
       hb.tipo = 'B' AND coalesce(hb.situacao_aprovacao, ' ') <> 'A' AS propriedade_bloqueada,
       hb.motivo AS motivo_bloqueio,
       hr.tipo = 'B' AND coalesce(hr.situacao_aprovacao, ' ') <> 'A' AS receb_bloqueada,
       hr.motivo AS motivo_bloqueio_receb,
       pr.numero_car,
       o.codigo_funcionario IS NOT NULL AS tem_comprador,
       pa.dias_limite_abate::int AS dias_limite_abate,
       pa.codigo_empresa IS NOT NULL AS tem_parametros,
       pc.codigo_empresa IS NOT NULL AS tem_parametro_oc,
       coalesce(pc.valida_cadast_ambiental_rural, 0) = 1 AS valida_cadast_ambiental_rural,
       coalesce(pc.informar_comprador_oc, 0) = 1 AS informar_comprador_oc,
       coalesce(o.rastreado, 0) = 1 AS rastreado,
       coalesce((SELECT c.utiliza_rastreabilidade FROM valto.config_valto c LIMIT 1), 0) = 1 AS utiliza_rastreabilidade,
       d.sigla,
       coalesce(pe.habilitado_ue, 0) = 1 AS habilitado_ue,
       coalesce(o.id_entidade_acessor, 0)::bigint AS id_assessor,
       coalesce(ea.ativa, 0) = 1 AS assessor_ativo,
       coalesce(ep.ativa, 0) = 1 AS pecuarista_ativo,
       sysdate()::date AS data_servidor
  FROM valto_pec.ordem_compra_gado o
  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario
  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor
  LEFT JOIN valto_pec.pecuarista pe ON pe.id_entidade = o.id_entidade_proprietario
  LEFT JOIN valto_pec.destino_abate d ON d.id_destino_abate = o.id_destino_abate
  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural
  LEFT JOIN valto_pec.parametros pa ON pa.codigo_empresa = :empresa
  LEFT JOIN valto_pec.parametro_ordem_compra_gado pc ON pc.codigo_empresa = :empresa
  LEFT JOIN LATERAL (SELECT h.tipo, h.situacao_aprovacao, h.motivo
                       FROM valto_pec.historico_bloqueio_propriedade h
                      WHERE h.id_propriedade_rural = o.id_propriedade_rural
                      ORDER BY h.data DESC, h.sequencial_historico_bloqueio DESC
                      LIMIT 1) hb ON true
  LEFT JOIN LATERAL (SELECT h.tipo, h.situacao_aprovacao, h.motivo
                       FROM valto_pec.historico_bloqueio_propriedade h
                      WHERE h.id_propriedade_rural = o.id_propriedade_rural_receb
                      ORDER BY h.data DESC, h.sequencial_historico_bloqueio DESC
                      LIMIT 1) hr ON true
 WHERE o.id_ordem_compra_gado = :id_ordem_compra_gado
   FOR UPDATE OF o
)SQL");

QColor corRgb(quint32 rgb) { return QColor(QRgb(0xFF000000u | rgb)); }

void mostraRecusa(const RecusaMudanca &r) {
    switch (r.caixa) {
    case CaixaRecusa::Aviso: ui::warning(r.texto); break;
    case CaixaRecusa::AvisoAtencao: ui::messageBox(r.texto, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok); break;
    case CaixaRecusa::Erro: ui::error(r.texto); break;
    }
}

} // namespace

PlannerOrdemCompra::PlannerOrdemCompra(ui::TPlanner *planner, db::Database &database, QObject *parent)
    : QObject(parent), planner_(planner), db_(database) {
    // the status line, four lines of the order and the futures line
    planner_->setItemHeight(planner_->fontMetrics().lineSpacing() * 7 + 10);
    planner_->setMoveCheck([this](const ui::PlannerItem &item, const QDate &dia) {
        bool ok = false;
        ui::guard([&] { ok = mudaDataAbate(item.id, dia); });
        return ok;
    });
    connect(planner_, &ui::TPlanner::selectionChanged, this, &PlannerOrdemCompra::ordemSelecionada);
    connect(planner_, &ui::TPlanner::itemDoubleClicked, this, &PlannerOrdemCompra::ordemAberta);
    connect(planner_, &ui::TPlanner::itemMoved, this, ui::guarded([this](qlonglong, const QDate &, const QDate &) {
                releitura();
            }));
}

PlannerOrdemCompra::~PlannerOrdemCompra() {
    if (planner_) planner_->setMoveCheck({}); // the check points at this binding
}

const OrdemNoPlanner *PlannerOrdemCompra::ordem(qlonglong idOrdem) const {
    for (const auto &o : ordens_)
        if (o.idOrdem == idOrdem) return &o;
    return nullptr;
}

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
    std::vector<OrdemNoPlanner> ordens;
    std::vector<ui::PlannerItem> itens;
    ordens.reserve(size_t(r.rowCount()));
    itens.reserve(size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) {
        OrdemNoPlanner o;
        o.idOrdem = r.value(i, QStringLiteral("id_ordem_compra_gado")).toLongLong();
        o.situacao = r.value(i, QStringLiteral("situacao")).toString();
        o.dataAbate = r.value(i, QStringLiteral("data_abate")).toDate();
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
        item.tooltip = QStringLiteral("%1\n%2\n%3")
                           .arg(descricaoDaSituacao(situacaoDoCodigo(o.situacao)), t.pecuarista, t.assessor)
                           .trimmed();
        item.color = corRgb(corDaSituacaoNoPlanner(o.situacao));
        const bool previsao = r.value(i, QStringLiteral("utiliza_fechamento_previsao")).toInt() == 1;
        if (auto fundo = fundoDoItemNoPlanner(previsao, r.value(i, QStringLiteral("situacao_escala_oc")).toString()))
            item.background = corRgb(*fundo);
        itens.push_back(std::move(item));
        ordens.push_back(std::move(o));
    }
    ordens_ = std::move(ordens);
    planner_->setItems(std::move(itens));
}

EntradasMudancaDataAbate PlannerOrdemCompra::leEntradas(qlonglong idOrdem, const QString &situacaoLida) {
    EntradasMudancaDataAbate e;
    e.situacaoLida = situacaoLida;
    e.codigoEmpresa = empresa_;
    db::Result r = db_.exec(kSqlEntradas, {{QStringLiteral("empresa"), empresa_},
                                           {QStringLiteral("id_ordem_compra_gado"), idOrdem}});
    if (r.rowCount() == 0) return e; // the order is gone: its situation reads as changed
    auto v = [&](const char *coluna) { return r.value(0, QString::fromLatin1(coluna)); };
    e.situacaoAtual = v("situacao").toString();
    e.codigoPecuarista = v("codigo_pecuarista").toLongLong();
    e.idProprietario = v("id_proprietario").toLongLong();
    e.idPropriedade = v("id_propriedade").toLongLong();
    e.idPropriedadeReceb = v("id_propriedade_receb").toLongLong();
    e.propriedadeDoProprietario = v("propriedade_do_proprietario").toBool();
    e.faturada = v("faturada").toBool();
    if (v("propriedade_bloqueada").toBool()) e.bloqueioPropriedade = v("motivo_bloqueio").toString();
    if (v("receb_bloqueada").toBool()) e.bloqueioPropriedadeReceb = v("motivo_bloqueio_receb").toString();
    e.numeroCar = v("numero_car").toString();
    e.temComprador = v("tem_comprador").toBool();
    if (!r.isNull(0, r.columnIndex(QStringLiteral("dias_limite_abate")))) e.diasLimiteAbate = v("dias_limite_abate").toInt();
    e.temParametros = v("tem_parametros").toBool();
    e.temParametroOrdemCompra = v("tem_parametro_oc").toBool();
    e.validaCadastroAmbiental = v("valida_cadast_ambiental_rural").toBool();
    e.informarComprador = v("informar_comprador_oc").toBool();
    e.rastreado = v("rastreado").toBool();
    e.utilizaRastreabilidade = v("utiliza_rastreabilidade").toBool();
    e.siglaDestino = v("sigla").toString();
    e.habilitadoUe = v("habilitado_ue").toBool();
    e.idAssessor = v("id_assessor").toLongLong();
    e.assessorAtivo = v("assessor_ativo").toBool();
    e.pecuaristaAtivo = v("pecuarista_ativo").toBool();
    e.dataServidor = v("data_servidor").toDate();
    return e;
}

bool PlannerOrdemCompra::mudaDataAbate(qlonglong idOrdem, const QDate &novaData) {
    const OrdemNoPlanner *o = ordem(idOrdem);
    if (!o || !novaData.isValid()) return false;
    const QString situacaoLida = o->situacao;
    std::optional<RecusaMudanca> recusa;
    {
        db::Transaction t(db_);
        recusa = recusaMudancaDataAbate(leEntradas(idOrdem, situacaoLida), novaData);
        if (!recusa) {
            db::Result r = db_.exec(QStringLiteral("UPDATE valto_pec.ordem_compra_gado SET data_abate = :data_abate::date"
                                                   " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"
                                                   " AND situacao = :situacao"),
                                    {{QStringLiteral("data_abate"), novaData},
                                     {QStringLiteral("id_ordem_compra_gado"), idOrdem},
                                     {QStringLiteral("situacao"), situacaoLida}});
            if (r.affectedRows() != 1)
                throw Error(QStringLiteral("A Ordem de Compra %1 não foi alterada.").arg(idOrdem));
            t.commit();
        }
    } // a refusal leaves the transaction to roll back before any message waits on the user
    if (recusa) {
        mostraRecusa(*recusa);
        return false;
    }
    Q_EMIT dataAbateAlterada(idOrdem, novaData);
    return true;
}

} // namespace valto::ordens
