#pragma once
// What a payable title costs if paid today, the total already paid outside
// payment instructions, and the interlocks of the charge and discount fields.
// Exact decimals throughout; the payable amount is rounded half-even to cents.

#include "platform/core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace valto::db {
class Database;
class Query;
}

namespace valto::titulos {

// The title columns the amount reads.
struct DadosValor {
    Decimal valor, abatimento, multa, moraDiaria, valorJuros, desconto, descontoDiario, taxaBoleto;
    bool descontoPercentual = true;          // DESC_TIPO_DESCONTO "%"
    std::optional<QDate> vencimentoOriginal; // DATA_VENCIMENTO_ORIGINAL
    std::optional<QDate> dataDesconto;       // DATA_DESCONTO
    bool liquidado = false;                  // DATA_BAIXA set
};

// The amount's columns as the title row holds them now.
DadosValor dadosValor(db::Query &titulo);

// The due date charges count from: a Saturday or Sunday due date moves to the
// Monday only when today is that Monday.
QDate vencimentoEfetivo(const QDate &vencimentoOriginal, const QDate &hoje);

// ValorLiquidoAtual. A title without an original due date is never late: it
// carries no fine, no late interest and no daily discount.
Decimal valorLiquidoAtual(const DadosValor &d, const QDate &hoje);

// TotalBaixado: the gross amount the title has paid outside payment
// instructions, by the database's one total-paid rule (the walk over the
// payment history's movements, a reversal's subtracted).
Decimal totalBaixado(db::Database &database, qlonglong sequencialTitulo, const QDate &hoje);

// arredondaValor: `casas` decimals, halves to the even neighbour.
Decimal arredondaValor(int casas, Decimal valor);

// The charge and discount columns the field exits keep consistent.
struct Encargos {
    Decimal valor;
    Decimal jurosMulta, multa;         // fine: percentage and amount
    Decimal jurosMora, moraDiaria;     // late interest per day: percentage and amount
    Decimal valorJuros;                // fixed interest amount
    Decimal desconto, descontoDiario;
    std::optional<QDate> dataDesconto;
};

// Leaving the fine percentage: a positive percentage becomes the amount.
void saidaPercentualMulta(Encargos &e);
// Leaving the late-interest percentage: the amount follows a positive
// percentage, and a daily interest drops the fixed interest.
void saidaPercentualMora(Encargos &e);
// Leaving the fixed interest: it drops the daily interest and its percentage.
void saidaValorJuros(Encargos &e);
// Leaving the discount: true when a discount is set (its date and kind open
// and the daily discount drops); false clears and locks the date.
bool saidaDesconto(Encargos &e);
// Leaving the daily discount: it drops the fixed discount and its date.
void saidaDescontoDiario(Encargos &e);
// The discount's limit date may not fall after the due date.
bool dataDescontoAposVencimento(const std::optional<QDate> &dataDesconto, const std::optional<QDate> &vencimento);

inline const QString kDataDescontoAposVencimento = QStringLiteral(
    "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!");

} // namespace valto::titulos
