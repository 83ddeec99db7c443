#pragma once
// A settlement of a purchase order and the split of its net value into
// payment forms, widget-free: the list's and the split's statements, a new
// split row's key and situation, the value from a percentage, the due date
// from the payment form, the default commitment and the checks before a split
// row is stored. Refusals are raised as RecusaAcerto; the windows show them
// and keep the row in edit.

#include "platform/core/decimal.h"
#include "platform/core/recusas.h"
#include "platform/core/errors.h"
#include "platform/db/params.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace valto::acerto {

enum class AvisoAcerto { Advertencia, Erro };

class RecusaAcerto : public Error {
public:
    RecusaAcerto(const QString &mensagem, AvisoAcerto aviso, QString campo = {})
        : Error(mensagem), aviso(aviso), campo(std::move(campo)) {}
    AvisoAcerto aviso;
    QString campo;  // the field to focus
};

namespace msg_acerto {
inline const QString kEmpenhoDesativado = QStringLiteral("Empenho Desativado!!");
inline const QString kEmpenhoNaoFinanceiro = QStringLiteral("Empenho não ativado para Financeiro!!");
inline const QString kFormaPagamento = QStringLiteral("Forma de Pagamento não informada ou inexistente!");
inline const QString kEspecie = QStringLiteral("Espécie do Título não informada!");
inline const QString kVencimento = QStringLiteral("Data de Vencimento não informada!");
inline const QString kPorcentagem = recusa::percentual(QStringLiteral("Porcentagem"));
inline const QString kValorNegativo = recusa::negativo(QStringLiteral("Valor"));
} // namespace msg_acerto

// The payment form whose due date is typed freely.
inline constexpr int kFormaVencimentoLivre = 99;

// What the split reads of its settlement (the list's current row).
struct ContextoAcerto {
    qlonglong idAcerto = 0;
    qlonglong codigoEmpresa = 0;
    bool compraTransferencia = false;
    Decimal valorLiquido;
    bool planoContasUnificado = false;
};
ContextoAcerto contextoDe(db::Database &d, db::Query &acerto);

// The list of an order's current settlements (parameter ID_ORDEM_COMPRA_GADO);
// the settlement's own fields are read-only: only the database writes them.
void configuraAcertos(db::Query &q);
// The settlement's split rows that count (parameter ID_ACERTO), with their
// update statements and row version.
void configuraFormasPagamento(db::Query &q, db::UpdateSql &upd);

// Cents of `percentagem` % of `valorLiquido`, halves to the even cent, worked
// out exactly.
Decimal valorDaPercentagem(Decimal percentagem, Decimal valorLiquido);

// The due date of a payment form of `dias` days counted from `hoje`; none for
// the form of free due date.
std::optional<QDate> vencimentoDaForma(int codigoForma, int dias, const QDate &hoje);

// The commitment a split row starts with: the transfer commitment for a
// transfer purchase, else the term commitment above 10 days, else the cash one.
struct EmpenhosPadrao {
    QVariant transferencia, aPrazo, aVista;
};
QVariant empenhoPadrao(bool compraTransferencia, std::optional<int> dias, const EmpenhosPadrao &e);

// A new split row: its key from the sequence, its settlement and situation "C".
void novaFormaPagamento(db::Database &d, db::Query &q, const ContextoAcerto &c);

// Leaving the payment-form code: its description, the due date (none for the
// free form) and the default commitment with its description. Returns true
// when the due date is free to type; nullopt when the code is empty or 0.
std::optional<bool> saiFormaPagamento(db::Database &d, db::Query &q, const ContextoAcerto &c);

// A split row's percentage holds 0 to 100 and its value is never negative:
// either would become a payable the settlement does not owe.
void checaPercentagemEValor(db::Query &q);

// Leaving the percentage: the range check, then the value, only when it is
// empty or 0.
void saiPercentagem(db::Query &q, const ContextoAcerto &c);

// Leaving the commitment code: its description; a deactivated or
// non-financial commitment, or one its search does not offer, is refused.
void saiEmpenho(db::Database &d, db::Query &q, const ContextoAcerto &c);

// The searches of the split dialog and their bound values.
QString sqlPesquisaFormaPagamento();
QString sqlPesquisaEmpenho(bool planoContasUnificado);
db::Params parametrosPesquisaEmpenho(db::Database &d, const ContextoAcerto &c);

// Before a split row is posted, in order: payment form, species, due date,
// the ledger-account check of a unified chart, then the commitment as its
// search offers it.
void validaFormaPagamento(db::Database &d, db::Query &q, const ContextoAcerto &c);

} // namespace valto::acerto
