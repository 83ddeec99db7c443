/*
 * Works out the settlement's figures as plain functions on exact decimals, sharing nothing but the
 * constants 15 and 100. The forward contract is a chain the caller links: valorBase,
 * valorNegociado, valorAcerto, then valorTotalContrato. Line values, levies and bonus stand
 * outside it. Where the rounding falls matters: shares and bonus rows are rounded before they are
 * summed.
 */
#include "acerto_calculos.h"

#include "platform/core/errors.h"

namespace valto::acerto::calculo {

namespace {
const Decimal k15(15);
const Decimal k100(100);
// Exact quotient for the intermediate steps SQL keeps at full precision
// before its ROUND: four decimals here are more than the money needs.
Decimal div(const Decimal &a, const Decimal &b) { return a / b; }
} // namespace

Decimal arredonda(const Decimal &v, int casas) { return v.rounded(casas, Rounding::HalfAwayFromZero); }

bool porArroba(const QString &unidade) { return unidade.trimmed() == QLatin1String("@"); }

Decimal valorLinha(const Decimal &pesoLiquido, const Decimal &valorUnitario, const QString &unidade) {
    const Decimal bruto = pesoLiquido * valorUnitario;
    return porArroba(unidade) ? div(bruto, k15) : bruto;
}

Decimal adiantamento(bool informado, const Decimal &digitado, const std::optional<Decimal> &somaAcertos) {
    // The flag decides, not the amount: a typed 0 still replaces the settlements' sum.
    if (informado) return digitado;
    return somaAcertos.value_or(Decimal());
}

std::map<qlonglong, Decimal> funruralLiquidado(const std::vector<AcertoFunrural> &acertos, bool funruralLivre) {
    std::map<qlonglong, Decimal> out;
    if (funruralLivre) return out;
    for (const AcertoFunrural &a : acertos) {
        // A settlement without lots has no first lot, so begin() below depends on this skip.
        if (a.valorFunrural <= Decimal(0) || a.valorLotes.empty()) continue;
        Decimal soma;
        for (const auto &[lote, valor] : a.valorLotes) {
            const Decimal parte = arredonda(div(valor * a.aliquota, k100), 2);
            out[lote] += parte;
            soma += parte;
        }
        // The map is ordered by lot, so the smallest id takes the rest, which may be negative.
        // Shares 1.50 and 3.00 against a stored 4.51 leave 0.01: that lot ends at 1.51.
        out[a.valorLotes.begin()->first] += a.valorFunrural - soma;
    }
    return out;
}

std::optional<Decimal> fundesa(const Decimal &quantidade, const std::vector<Decimal> &valoresCabeca) {
    if (valoresCabeca.empty()) return std::nullopt;
    for (const Decimal &v : valoresCabeca)
        if (v != valoresCabeca.front()) throw Error(QStringLiteral("more than one row returned by a subquery used as an expression"));
    return arredonda(quantidade * valoresCabeca.front(), 2);
}

std::optional<Decimal> fundoNotas(const std::vector<ItemPauta> &itens, const Decimal &aliquotaEmpresa) {
    if (itens.empty()) return std::nullopt;
    std::optional<Decimal> notas;
    Decimal pauta;
    for (const ItemPauta &i : itens) {
        if (i.valorUnitPauta) notas = notas.value_or(Decimal()) + div(*i.valorUnitPauta * i.quantidade * i.aliquotaAcerto, k100);
        pauta += div(i.valorPauta * i.quantidade * aliquotaEmpresa, k100);
    }
    // Tested after rounding: 0.004 becomes 0.00 and gives way to the state's reference prices.
    if (notas && !arredonda(*notas, 2).isZero()) return arredonda(*notas, 2);
    return arredonda(pauta, 2);
}

std::optional<Decimal> fundoUnico(const std::vector<std::optional<Decimal>> &candidatos) {
    std::optional<Decimal> achado;
    for (const auto &c : candidatos) {
        if (!c || *c <= Decimal(0)) continue;
        if (achado) throw Error(QStringLiteral("more than one row returned by a subquery used as an expression"));
        achado = c;
    }
    return achado;
}

Decimal bonus(const std::vector<LinhaBonus> &linhas, bool programa, bool participa, bool somenteUe) {
    Decimal total;
    if (!programa || !participa) return total;
    // Rounded row by row: two rows of 10.10 at 5% give 0.51 each, 1.02 in all, while 5% of their
    // sum is 1.01.
    for (const LinhaBonus &l : linhas)
        if (!somenteUe || l.habilitadaUe) total += arredonda(div(l.base * l.percentual, k100), 2);
    return total;
}

Decimal valorBase(const Contrato &c) {
    // One missing input makes the whole base 0. Otherwise 200 with 1.5% and an adjustment of 5
    // gives 208 for type V and 213 as a percentage.
    if (!c.valorBaseMacho || !c.percentualAcrescimoFunrural || !c.ajusteMachoPrazo) return Decimal();
    const Decimal b = *c.valorBaseMacho;
    const Decimal ajuste = c.tipoAjusteMachoPrazo == QLatin1String("V") ? *c.ajusteMachoPrazo : div(b * *c.ajusteMachoPrazo, k100);
    return b + div(b * *c.percentualAcrescimoFunrural, k100) + ajuste;
}

Decimal valorNegociado(const Decimal &base, const Decimal &bonusValor, bool bonusEmValor, const Decimal &acrescimo, bool acrescimoEmValor) {
    // Both percentages apply to the base, not to each other: 208 with a 2% bonus and a surcharge
    // of 3 in value gives 215.16.
    const Decimal b = bonusEmValor ? bonusValor : div(bonusValor * base, k100);
    const Decimal a = acrescimoEmValor ? acrescimo : div(acrescimo * base, k100);
    return arredonda(base + b + a, 2);
}

Decimal valorAcerto(const Decimal &negociado, const Decimal &descontoClasse, bool descontoClasseValor, const Decimal &descontoTipificacao) {
    // Both discounts come off the negotiated price: 215.16 less 1% and 2% is 208.7052, returned as
    // 208.71.
    const Decimal classe = descontoClasseValor ? descontoClasse : div(descontoClasse * negociado, k100);
    return arredonda(negociado - classe - div(descontoTipificacao * negociado, k100), 2);
}

Decimal valorTotalContrato(const Decimal &pesoLiquido, const Decimal &valorAcerto) {
    return arredonda(div(pesoLiquido * valorAcerto, k15), 4);
}

} // namespace valto::acerto::calculo
