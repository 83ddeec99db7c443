#pragma once
// Instalments of a stored title: new titles that repeat it with their own
// number, due date, value and origin, each with a copy of its cost rows.
// Every number is checked before anything is written; then all titles and
// cost rows go in one transaction, each title through the title dataset's
// own checks and insert right, so a refusal leaves nothing behind.

#include "titulo_pagar.h"

#include "platform/core/decimal.h"

#include <QDate>
#include <optional>
#include <vector>

namespace valto::titulos {

// The due-date rules in the order the dialog lists them.
enum class RegraVencimento { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };

namespace msg {
inline const QString kDigiteQuantidadeParcelas = QStringLiteral("Digite a quantidade de parcelas !");
inline const QString kValorDeveSerDigitado = QStringLiteral("Valor deve ser digitado !");
inline const QString kConfirmaParcelas = QStringLiteral("Confirma a criação das parcelas?");
inline const QString kParcelasGeradas = QStringLiteral("Parcelas geradas com sucesso !");
inline const QString kInformeEmpresaLocal = QStringLiteral("É necessário informar a Empresa Local!  ");
inline const QString kInformeDataEmissao = QStringLiteral("É necessário informar data de Emissão!  ");
inline const QString kParcelaDuplicada = QStringLiteral(
    "Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e empresa!");
} // namespace msg

// The numbers of `quantidade` instalments of a title numbered `numero`: the
// part between the first and second separator ("-" or "/") counts on from
// itself (from 0 when it is not a whole number), the prefix and the suffix
// after the second separator stay.
QStringList numerosParcelas(const QString &numero, int quantidade);

// The due dates of `quantidade` instalments from `base`. The fixed-day rule
// asks the server's ADD_MONTHS, as the stored titles' month ends follow it.
std::vector<QDate> vencimentosParcelas(db::Database &database, RegraVencimento regra, const QDate &base, int dias,
                                       int quantidade);

// The cost rows of the source (value by key, in key order) copied onto an
// instalment of `valor`: the row with the greatest key takes up the
// difference, then the rows before it, no row going below zero.
std::vector<Decimal> copiaCustos(const std::vector<Decimal> &custos, const Decimal &valor);

struct PedidoParcelas {
    qlonglong origem = 0;                 // the source title's key
    int quantidade = 1;
    RegraVencimento regra = RegraVencimento::ProjecaoDias;
    QDate base;
    int dias = 30;
    bool previsao = false;                // origin "P" instead of the source's
    QVariant empresaLocal;                // for a forecast
    std::optional<QDate> emissao;         // for a forecast
};

struct Parcela {
    qlonglong chave = 0;
    QString numero;
    QDate vencimento;
    Decimal valor;
};

// Writes the instalments; the last one of a title that keeps its origin takes
// what its entry invoice still lacks, when positive. Refusals are raised as
// Recusa (the title's own checks included) and leave the database as it was.
std::vector<Parcela> geraParcelas(db::Database &database, const PedidoParcelas &pedido);

} // namespace valto::titulos
