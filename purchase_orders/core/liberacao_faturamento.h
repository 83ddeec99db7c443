#pragma once
// Release of a slaughter lot for billing and its undo: the mode and state of
// the billing button for the focused lot, the checks run before a release,
// in their order, and the two writes, each in a transaction of its own.

#include "platform/core/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace valto::db {
class Database;
}

namespace valto::compra {

inline const QString kHintLiberaFaturamento = QStringLiteral("Libera Ordem de Compra para o Faturamento.");
inline const QString kHintDesfazFaturamento =
    QStringLiteral("Desfaz Liberação da Ordem de Compra para o Faturamento.");
inline const QString kMsgConfirmaLiberacaoFaturamento =
    QStringLiteral("Deseja liberar a ordem de compra para o faturamento?");
inline const QString kMsgConfirmaDesfazerFaturamento =
    QStringLiteral("Deseja desfazer a liberação da ordem de compra para o faturamento?");
inline const QString kMsgLoteNaoEncerrado = QString::fromUtf8(
    "Atenção!! \r\rEste lote não pode ser liberado para o faturamento, pois não foi encerrado no Abate.");
inline const QString kMsgOrdemSemLiberacaoAcerto = QString::fromUtf8(
    "Atenção! Ordem de Compra não liberada para acerto, verifique na aba Preço Contratual.\rProcesso Interrompido");
inline const QString kMsgValorComissao = QString::fromUtf8(
    "É necessário informar o Valor da Comissão para poder liberar a Ordem de Compra para Faturamento!\r"
    "Processo Interrompido");

// What the focused lot gives the billing button, the price-edit button and the
// commission value.
struct EstadoFaturamentoLote {
    bool habilitado = false;  // b_LiberaFaturamento
    bool libera = false;      // true: the button releases; false: it undoes
    bool alteraPrecos = false; // SpeedButton1
    bool comissao = false;    // the commission value may be typed
    // The negotiation lock the lot sets (liberaDadosNegociacao's argument);
    // nothing when the lot leaves the lock as it is.
    std::optional<bool> liberaNegociacao;
};
struct LoteFaturamento {
    bool existe = false;              // the order has a lot at all
    bool acertoEncerrado = false;     // EXISTE_ACERTO: a closed, live settlement uses it
    bool encerrado = false;           // closed at slaughter
    bool pesoMorto = true;            // the order's "Peso Morto"
    bool liberado = false;            // DATA_LIBERACAO_FAT (direct or by workflow)
    bool acertoNaoCancelado = false;  // any live settlement uses it
};
EstadoFaturamentoLote estadoFaturamentoLote(const LoteFaturamento &l);

// Received corrals of the order, on orders of that slaughter date and company,
// not yet allocated to a lot: "C07 - ( Boi )". Empty when all are.
QStringList curraisNaoAlocados(db::Database &db, qlonglong ordem, qlonglong empresa, const QDate &dataAbate);
QString mensagemCurralNaoAlocado(const QStringList &currais);

// The lot is closed at slaughter (date and user set).
bool loteEncerrado(db::Database &db, qlonglong lote);

// Contract orders must be released for settlement first.
bool exigeLiberacaoAcerto(int utiliza_contrato_mp, qlonglong id_contrato_mp, int liberado_para_acerto);

// The first price line of the order's lots with no discount table of its
// class, typing and quality on the order, worded; nothing when all have one.
std::optional<QString> recusaTabelaDesconto(db::Database &db, qlonglong ordem);

// A price line of the lot as the release checks it.
struct LinhaPrecoFaturamento {
    std::optional<Decimal> valor_unitario;
    std::optional<qlonglong> especie_nota;
    std::optional<qlonglong> especie_pauta;
    std::optional<Decimal> desconto;
    std::optional<Decimal> peso_liquido;
    qlonglong especie = 0;        // the slaughtered species (the line's weight class)
    std::optional<qlonglong> tipificacao;
};
// The lines of the lot by the order's weight type, with heads, not of a
// rendering-plant typing.
std::vector<LinhaPrecoFaturamento> linhasPrecoFaturamento(db::Database &db, qlonglong lote, bool pesoMorto);
// Each check over every line, in order; the first failing one's message.
std::optional<QString> recusaLinhasPreco(const std::vector<LinhaPrecoFaturamento> &linhas, const QString &situacaoLote);

// Live-weight orders: the first invoice species (by name) of the lot with more
// carcass heads than live heads, worded.
std::optional<QString> recusaQuantidadesVivoMorto(db::Database &db, qlonglong lote);

// The release and its undo, each in one transaction; the database's refusal
// (a settlement using the lot, a lot released already) goes on as an error.
void liberaFaturamento(db::Database &db, qlonglong lote);
void desfazLiberacaoFaturamento(db::Database &db, qlonglong lote);

} // namespace valto::compra
