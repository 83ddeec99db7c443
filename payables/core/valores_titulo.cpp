/*
 * Works out what a title costs on a given day and keeps its charge and discount fields from
 * contradicting each other. dadosValor copies the row into a plain struct, so valorLiquidoAtual
 * can do its sums without touching the dataset. totalBaixado instead leaves its figure to a
 * database function. The exit rules change the Encargos they are given in place and store nothing,
 * so the caller must carry the result back to the row.
 */
#include "valores_titulo.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"

namespace valto::titulos {

DadosValor dadosValor(db::Query &t) {
    const auto d = [&](const char *c) { return t.fieldByName(QString::fromLatin1(c)).asDecimal(); };
    // A null date becomes an empty optional, which is how the later rules tell "no date" from a
    // real one.
    const auto dia = [&](const char *c) {
        const db::Field f = t.fieldByName(QString::fromLatin1(c));
        return f.isNull() ? std::optional<QDate>() : std::optional<QDate>(f.asDate());
    };
    DadosValor v;
    v.valor = d("VALOR");
    v.abatimento = d("ABATIMENTO");
    v.multa = d("MULTA");
    v.moraDiaria = d("MORA_DIARIA");
    v.valorJuros = d("VALOR_JUROS");
    v.desconto = d("DESCONTO");
    v.descontoDiario = d("DESCONTO_DIARIO");
    v.taxaBoleto = d("TAXA_BOLETO");
    v.descontoPercentual = t.fieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).asString() == QStringLiteral("%");
    v.vencimentoOriginal = dia("DATA_VENCIMENTO_ORIGINAL");
    v.dataDesconto = dia("DATA_DESCONTO");
    v.liquidado = !t.fieldByName(QStringLiteral("DATA_BAIXA")).isNull();
    return v;
}

// For a Saturday due date, the Monday two days later counts as on time, while on the Tuesday the
// original date applies again and three days of interest are due.
QDate vencimentoEfetivo(const QDate &vencimentoOriginal, const QDate &hoje) {
    if (hoje.dayOfWeek() != Qt::Monday) return vencimentoOriginal;
    if (vencimentoOriginal.dayOfWeek() == Qt::Saturday) return vencimentoOriginal.addDays(2);
    if (vencimentoOriginal.dayOfWeek() == Qt::Sunday) return vencimentoOriginal.addDays(1);
    return vencimentoOriginal;
}

Decimal valorLiquidoAtual(const DadosValor &d, const QDate &hoje) {
    if (d.liquidado) return Decimal();
    const Decimal zero;
    Decimal base = d.valor;
    if (d.abatimento > zero) base -= d.abatimento;

    Decimal multa, mora, descontoFixo, descontoDiario;
    if (d.vencimentoOriginal) {
        const QDate efetivo = vencimentoEfetivo(*d.vencimentoOriginal, hoje);
        if (hoje > efetivo) {
            if (d.multa > zero) multa = d.multa;
            if (d.moraDiaria > zero) mora = d.moraDiaria * Decimal(int(efetivo.daysTo(hoje)));
        }
        // Counted from the original date, not the shifted one. On the due day itself neither the
        // late charges nor this discount apply.
        if (*d.vencimentoOriginal > hoje && d.descontoDiario > zero)
            descontoDiario = d.descontoDiario * Decimal(int(hoje.daysTo(*d.vencimentoOriginal)));
    }
    const Decimal juros = d.valorJuros > zero ? d.valorJuros : zero;
    // The limit day still earns the discount. A percentage is taken on the gross value: 10% of
    // 1000 is 100, even when an abatement of 50 has lowered the base to 950.
    if (d.dataDesconto && hoje <= *d.dataDesconto && d.desconto > zero)
        descontoFixo = d.descontoPercentual ? d.desconto / Decimal(100) * d.valor : d.desconto;

    Decimal total = base + multa + mora + juros;
    // Without an abatement both discounts add up; with one, a single discount counts and the fixed
    // one wins.
    if (d.abatimento <= zero) total -= descontoFixo + descontoDiario;
    else if (descontoFixo > zero) total -= descontoFixo;
    else total -= descontoDiario;
    // Rounded once, at the end, so fractions of a cent from the percentage or the daily amounts
    // are not lost midway.
    return (total + d.taxaBoleto).toCents();
}

Decimal totalBaixado(db::Database &database, qlonglong sequencialTitulo, const QDate &hoje) {
    // the one total paid every figure of a title reads, less what its
    // payment instructions paid
    return db::variantToDecimal(
               database.scalar(QStringLiteral("SELECT VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO(:sequencial::numeric, "
                                              ":HOJE::timestamp, NULL, true)"),
                               {{QStringLiteral("sequencial"), sequencialTitulo},
                                {QStringLiteral("HOJE"), QDateTime(hoje, QTime())}}))
        .value_or(Decimal());
}

Decimal arredondaValor(int casas, Decimal valor) { return valor.rounded(casas, Rounding::HalfEven); }

// 2% on a value of 500 gives a fine of 10; a zero percentage leaves a typed amount alone.
void saidaPercentualMulta(Encargos &e) {
    if (e.jurosMulta > Decimal()) e.multa = e.jurosMulta * e.valor / Decimal(100);
}

void saidaPercentualMora(Encargos &e) {
    if (e.jurosMora > Decimal()) e.moraDiaria = e.jurosMora * e.valor / Decimal(100);
    if (!e.moraDiaria.isZero() && !e.valorJuros.isZero()) e.valorJuros = Decimal();
}

void saidaValorJuros(Encargos &e) {
    if (!e.valorJuros.isZero() && !e.moraDiaria.isZero()) {
        e.moraDiaria = Decimal();
        e.jurosMora = Decimal();
    }
}

bool saidaDesconto(Encargos &e) {
    if (!e.desconto.isZero()) {
        e.descontoDiario = Decimal();
        return true;
    }
    e.dataDesconto.reset();
    return false;
}

void saidaDescontoDiario(Encargos &e) {
    if (e.descontoDiario > Decimal() && e.desconto > Decimal()) {
        e.desconto = Decimal();
        e.dataDesconto.reset();
    }
}

// A missing date on either side passes, and so do equal dates.
bool dataDescontoAposVencimento(const std::optional<QDate> &dataDesconto, const std::optional<QDate> &vencimento) {
    return dataDesconto && vencimento && *dataDesconto > *vencimento;
}

} // namespace valto::titulos
