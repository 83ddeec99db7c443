#pragma once
// Rules of the slaughter-lot editor, free of widgets: the received corrals
// free for a lot and those allocated to it, the billing-release and
// settlement locks, the checks before a corral is allocated, and allocating
// or releasing a corral together with the recompute of the lot's prices.

#include "escala_abate.h"

#include <QDateTime>
#include <QVariant>
#include <optional>

namespace valto::escala {

// The corrals of the order's receivings not yet in a lot, for the company.
QString sqlCurraisDisponiveis();
// The corrals allocated to the lot.
QString sqlCurraisAlocados();
// Heads of the lot by sex and in all.
QString sqlTotalLote();

// A received corral as the checks read it.
struct Curral {
    qlonglong id = 0;
    QVariant idLote;
    QVariant proprietario, propriedade; // of the receiving
    QString situacao;
    int rastreado = 0;
    QDateTime fechamentoRecebimento;
};
std::optional<Curral> leCurral(db::Database &d, qlonglong idCurral);

// The lot was released for billing and has prices: its corrals stay as they are.
bool loteLiberadoFaturamento(db::Database &d, const QVariant &idLote);
inline const QString kMsgLiberadoFaturamento = QStringLiteral(
    "ATENÇÃO!\r\rEste lote já foi liberado para o Faturamento.\rPara alterar a Alocação de Currais, desfaça a Liberação "
    "no programa de Ordem de Compra\rDetalhes da Ordem de Compra, Aba Lote Abate, Grupo Preços do Lote");
// A closed, not cancelled settlement of the order without settlement lots.
bool acertoEncerrado(db::Database &d, const QVariant &idOrdem);
// Whether the lot has carcass weighings.
bool lotePesado(db::Database &d, const QVariant &idLote);

inline const QString kMsgSemCurral = QStringLiteral(
    "Não é possível incluir um novo Lote.\rTodos os Currais Disponíveis para esta Ordem Compra já foram alocados ou esta "
    "Ordem de Compra ainda não foi recebida.");
inline const QString kMsgRecebimentoAberto = QStringLiteral(
    "ATENÇÃO!\r\rO Recebimento Gado deste Lote ainda não foi fechado. Por favor feche-o antes de alocá-lo para o abate.");
inline const QString kMsgMistura = QStringLiteral(
    "Operação não permitida! Verifique se o proprietário e Propriedade Rural são os mesmos!");
inline const QString kMsgMisturaRastreado = QStringLiteral(
    "Operação não permitida! Verifique se o proprietário e Propriedade Rural são os mesmos, ou se está tentando alocar "
    "Gado Rastreado e não Rastreado no mesmo lote!");
inline const QString kMsgProcedenciaObrigatoria = QStringLiteral(
    "Atenção! Operação não permitida, para lotes rastreados é obrigatório informar a procedência.");

// The company settings the allocation reads.
struct ConfigAlocacao {
    bool obrigatorioFecharRecebimento = false;
    bool incluirRastreadoMesmoLote = false;
    bool utilizaRastreabilidade = false;
};
ConfigAlocacao leConfigAlocacao(db::Database &d, qlonglong empresa);

// The checks of an allocation after the lot was saved: the receiving closed,
// the same owner, farm and situation (and tracking) as an allocated corral,
// a destination for a tracked lot. `rastreado` is the lot's flag once the
// corral is in.
std::optional<Recusa> validaAlocacao(const ConfigAlocacao &c, const Curral &disponivel,
                                     const std::optional<Curral> &alocado, bool rastreado, const QString &sigla);
// The lot's tracked flag after allocating `disponivel`.
int rastreadoAposAlocar(bool loteTemCurrais, int rastreadoLote, const Curral &disponivel);

// The search of the lot's order: the company's orders of the line (0 = all)
// with received corrals not yet in a lot, newest first; binds
// :CODIGO_EMPRESA and :ID_LINHA_PRODUCAO.
QString sqlPesquisaOrdem();

// The distinct observations of the corrals of all the order's receivings,
// joined with ", " (empty when none).
QString observacaoCurrais(db::Database &d, const QVariant &idOrdem);

// The number the database proposes for the lot (0 for none). Where the
// company lets tracked and untracked corrals share a lot, the corral's tracked
// flag is no criterion and goes as null.
qlonglong numeroLoteProposto(db::Database &d, const ConfigAlocacao &cfg, const QVariant &idOrdem, const Curral &c,
                             const QVariant &numeroAtual, const QVariant &idLote, const QDate &data);

// Allocating or releasing a corral and recomputing the lot's prices, all or nothing.
void alocaCurral(db::Database &d, qlonglong idLote, qlonglong idCurral, const QVariant &pesoMorto,
                 const QVariant &linha);
void liberaCurral(db::Database &d, qlonglong idLote, qlonglong idCurral, const QVariant &pesoMorto,
                  const QVariant &linha);

} // namespace valto::escala
