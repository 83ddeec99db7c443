#pragma once
// The statement's arithmetic in the exact decimal type, as the statement's
// statements work it out in the database (rounding as SQL ROUND does, halves
// away from zero). The reports show the database's figures; these are their
// reference, the checks of the formulas run against both.

#include "platform/core/decimal.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace valto::acerto::calculo {

// SQL ROUND(x, places).
Decimal arredonda(const Decimal &v, int casas);

// Purchase unit "@" (per arroba of 15 kg) or anything else (per kilogram).
bool porArroba(const QString &unidade);
// Value of a price line: net weight × unit price, divided by 15 per arroba.
Decimal valorLinha(const Decimal &pesoLiquido, const Decimal &valorUnitario, const QString &unidade);

// The advance: the typed one when it replaces the settlements', else their sum (0 when none).
Decimal adiantamento(bool informado, const Decimal &digitado, const std::optional<Decimal> &somaAcertos);

// One current settlement with a stored Funrural and the line values of each of its lots.
struct AcertoFunrural {
    Decimal valorFunrural;
    Decimal aliquota;                        // percent
    std::map<qlonglong, Decimal> valorLotes; // lot -> sum of its line values of the order's weight type
};
// Settled Funrural per lot: each lot's share at the settlement's rate, the
// settlement's first lot taking the rest so the lots add up to the stored value.
std::map<qlonglong, Decimal> funruralLiquidado(const std::vector<AcertoFunrural> &acertos, bool funruralLivre);

// Fundesa of a lot: heads of the order's weight type × the settlements' per-head value;
// none without a settlement; a lot under two different per-head values is refused.
std::optional<Decimal> fundesa(const Decimal &quantidade, const std::vector<Decimal> &valoresCabeca);

// A levy base item: heads, the invoice's unit reference price (may be missing) and the state's reference price.
struct ItemPauta {
    Decimal quantidade;
    std::optional<Decimal> valorUnitPauta;
    Decimal valorPauta;
    Decimal aliquotaAcerto;   // the settlement's rate
};
// Candidate from invoices: the invoices' reference prices at the settlements' rates, or, when
// that is 0 or missing, the state's reference prices at the company's rate.
std::optional<Decimal> fundoNotas(const std::vector<ItemPauta> &itens, const Decimal &aliquotaEmpresa);
// The levy (Fundepec, Fundeinfra) of layout A: the one positive candidate, none when no
// candidate is positive; two positive candidates throw.
std::optional<Decimal> fundoUnico(const std::vector<std::optional<Decimal>> &candidatos);

// Bonus of the rows that take part (programme and order both 1): sum of ROUND(base × percent / 100, 2).
struct LinhaBonus {
    Decimal base;
    Decimal percentual;
    bool habilitadaUe = true;  // only counted for the EU bonus
};
Decimal bonus(const std::vector<LinhaBonus> &linhas, bool programa, bool participa, bool somenteUe = false);

// The forward contract's price build-up.
struct Contrato {
    std::optional<Decimal> valorBaseMacho, percentualAcrescimoFunrural, ajusteMachoPrazo;
    QString tipoAjusteMachoPrazo;   // 'V' value, else percent
};
Decimal valorBase(const Contrato &c);
Decimal valorNegociado(const Decimal &base, const Decimal &bonus, bool bonusValor, const Decimal &acrescimo, bool acrescimoValor);
Decimal valorAcerto(const Decimal &negociado, const Decimal &descontoClasse, bool descontoClasseValor, const Decimal &descontoTipificacao);
Decimal valorTotalContrato(const Decimal &pesoLiquido, const Decimal &valorAcerto);

} // namespace valto::acerto::calculo
