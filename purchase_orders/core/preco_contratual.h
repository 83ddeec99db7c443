#pragma once
// Supply-contract pricing of an order: the contract in force for its farm and
// slaughter date, the business-day window of the price indicators, the price
// per arroba for billing mixed from the indicators and the hedges applied to
// the order, the hedges' remaining weight, and the release of the order for
// settlement with the indicators it used (and its undo), each in one
// transaction.

#include "platform/core/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace valto::db {
class Database;
class Query;
class Result;
} // namespace valto::db

namespace valto::compra {

inline const QString kMsgAcertoLiberado = QString::fromUtf8("Atenção! Acerto liberado!");
inline const QString kMsgEncerrarAbateHedge =
    QString::fromUtf8("Atenção! É Necessário encerrar o abate para que seja possível incluir Contratos Hedge!");
inline const QString kMsgSemPesoRestanteHedge = QString::fromUtf8(
    "Atenção! Não há peso abatido restante na Ordem de Compra para aplicar Contrato Hedge.");
inline const QString kMsgExcluirRegistro = QStringLiteral("Deseja Excluir o registro?");
inline const QString kMsgConfirmaLiberacaoAcerto = QString::fromUtf8("Confirma a Liberação do Acerto?");
inline const QString kMsgConfirmaDesfazerAcerto = QString::fromUtf8("Confirma Desfazer a Liberação do Acerto?");
inline const QString kMsgIndicadoresNaoLocalizados = QString::fromUtf8("Atenção! Indicadores não Localizado!");
inline const QString kCaptionLiberarAcerto = QStringLiteral("Liberar Acerto");
inline const QString kCaptionDesfazerAcerto = QString::fromUtf8("Desfazer Liberação Acerto");

// "Atenção! Não foi localizado contrato vigente em dd/mm/yyyy"
QString mensagemSemContrato(const QDate &dataAbate);

// The approved contract covering the farm and the date, with its terms.
struct ContratoMP {
    qlonglong id = 0;
    QDate vigenciaInicial, vigenciaFinal;
    QString fornecedor;
    int diasMediaIndicadores = 0;
    Decimal ajustePrecoMachoAprazo;
    QString tipoAjuste; // 'P' percent, otherwise value
    Decimal acrescimoPercentualFunrural;
};
std::optional<ContratoMP> contratoVigente(db::Database &db, qlonglong empresa, const QVariant &propriedade,
                                          const QDate &dataAbate);

// The N business days of the company before the slaughter date: from
// D - N to D - 1, the start moved back a day while fewer than N business days
// lie in it. The walk goes back at most `limiteDias` calendar days beyond
// the first start; nothing when the calendar never gives N days.
struct JanelaIndicadores {
    QDate inicio, fim;
};
inline constexpr int kLimiteDiasJanela = 366;
std::optional<JanelaIndicadores> janelaIndicadores(db::Database &db, qlonglong empresa, const QDate &dataAbate, int dias,
                                                   int limiteDias = kLimiteDiasJanela);
QString mensagemJanelaSemDiasUteis(int dias, const QDate &dataAbate, int limiteDias = kLimiteDiasJanela);

// Average male price of the contract's indicators in the window; nothing
// when no indicator lies in it.
std::optional<Decimal> mediaIndicadores(db::Database &db, qlonglong contrato, const JanelaIndicadores &janela);

// The order's slaughtered carcass weight in arrobas, one decimal.
Decimal pesoAbateArroba(db::Database &db, qlonglong ordem);

// The hedges applied to the order: released price per arroba and weight.
std::vector<std::pair<Decimal, Decimal>> hedgesDaOrdem(db::Database &db, qlonglong ordem);

struct EntradasPrecoContrato {
    Decimal media_indicadores;   // 0 without indicators
    Decimal peso_abate_arroba;
    std::vector<std::pair<Decimal, Decimal>> hedges; // released price, weight
    Decimal ajuste_contrato;
    QString tipo_ajuste;
    Decimal acrescimo_funrural;
    bool a_vista = false;        // the current payment term is cash
};
struct PrecosContrato {
    Decimal media_indicadores;
    Decimal peso_aplicado_contrato;
    Decimal media_hedge;
    Decimal peso_aplicado_indicadores;
    Decimal valor_base_macho;
    Decimal ajuste_macho_prazo;
    QString tipo_ajuste_macho_prazo;
    Decimal percentual_acrescimo_funrural;
    Decimal valor_fat_acerto;
};
// No division by zero: an average over no weight is 0.
PrecosContrato calculaPrecosContrato(const EntradasPrecoContrato &e);

// Every lot of the order is closed at slaughter.
bool lotesEncerrados(db::Database &db, qlonglong ordem);
// The hedges' rules over the order, on what is stored once a hedge row is
// written with the order row locked (`ordem`, as lockParents gives it): no
// hedge row changes once the order is released for settlement, and an added
// or changed row needs the order's lots closed and the hedges' weight within
// the slaughtered weight. Raises Error with the message the user is shown.
void checaHedgesGravados(db::Database &db, const db::Result &ordem, bool inclusao);
// Weight of the hedges already applied to the order.
Decimal pesoAplicadoHedges(db::Database &db, qlonglong ordem);
// The search of the rancher's locked hedges, for the global search: SQL and
// its bound values.
QString sqlPesquisaHedges();
// Capacity of a negotiated hedge: arrobas per contract x contracts.
Decimal capacidadeHedge(db::Database &db, qlonglong hedgeNegociado);
// The weight a new hedge row takes: the smaller of what remains of the order's
// slaughtered weight and the hedge's capacity; nothing when no weight remains.
std::optional<Decimal> pesoNovoHedge(Decimal restante, Decimal capacidade);

// Release for settlement: the order's indicators of the window replace any
// stored, the database's settlement release runs and the order's release
// columns are written, all in one transaction. `linhaOrdem` is the row the
// caller holds (its row version is checked and kept). Returns the indicators
// stored.
int liberaAcerto(db::Database &db, db::Query *linhaOrdem, qlonglong ordem, qlonglong contrato,
                 const JanelaIndicadores &janela);
// The undo: release columns cleared and indicators removed, together.
void desfazLiberacaoAcerto(db::Database &db, db::Query *linhaOrdem, qlonglong ordem);

} // namespace valto::compra
