/*
 * Decides which fields an origin shows and which origins stay selectable, computes the amounts
 * that follow a title's value, and checks the emission date. These rules are pure functions over
 * their arguments; three small queries supply the exchange rates and the number of days they work
 * with.
 */
#include "origem_titulo.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::titulos {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

QStringList itensOrigem(bool utilizaAcademico) {
    QStringList l = {S("M"), S("T"), S("A"), S("D"), S("P")};
    if (utilizaAcademico) l << S("C");
    l << S("O") << S("L");
    return l;
}

VisibilidadeOrigem visibilidadeOrigem(const QString &origem, int contratoCambio) {
    VisibilidadeOrigem v;
    v.notaEntrada = origem == S("M") || origem == S("T") || origem == S("A");
    // An origin "T" title with a non-zero contratoCambio still shows the invoice tab but not the
    // contract field.
    v.contrato = origem == S("T") && contratoCambio == 0;
    v.matricula = origem == S("C");
    return v;
}

// Every item starts allowed and the rules run in sequence, so a later one overrides an earlier
// one. That is why the two "D" rules come last: they switch "D" on whatever came before.
OrigensOferecidas origensOferecidas(const SituacaoOrigens &s) {
    OrigensOferecidas o;
    for (const QString &i : itensOrigem(s.utilizaAcademico)) o.itens[i] = true;
    const auto define = [&](const QString &item, bool ligado) {
        // Assigning through the map's operator would create a missing item; the test keeps "C"
        // from appearing without the academic setting.
        if (o.itens.count(item)) o.itens[item] = ligado;
    };
    if (s.editado) {
        if (s.origem == S("O")) {
            o.grupo = false;
        } else {
            if (!s.utilizaAcademico) define(S("C"), false);
            else define(S("O"), false);
        }
        if (!s.utilizaAcademico) define(S("O"), false);
        else define(S("L"), false);
        define(S("A"), false);
    }
    define(S("A"), false);
    if (s.origem == S("O")) o.grupo = false;
    else define(S("O"), false);
    if (s.editandoOuInserindo) define(S("L"), false);
    const auto soOutrasDespesas = [&] {
        for (const char *i : {"M", "T", "A", "P", "C", "O"}) define(S(i), false);
        define(S("D"), true);
    };
    if (s.listaVisivel && (s.origem == S("D") || s.origem == S("P"))) soOutrasDespesas();
    if (s.emEdicao && s.origem == S("P") && (s.situacaoAprovacao == S("N") || s.situacaoAprovacao == S("V")))
        soOutrasDespesas();
    return o;
}

// With a value of 100 and a rate of 5, index 2 gives a total of 100 and a title value of 500,
// while index 1 gives 500 and 100. In both cases the updated value is 500 and the open value 100.
ValoresDoValor valoresAoSairDoValor(const Decimal &valor, qlonglong indice, const Decimal &cotacao) {
    ValoresDoValor v;
    const Decimal convertido = valor * cotacao;
    if (indice != 1) {
        v.valorTotal = valor;
        v.valorTitulo = convertido;
    } else {
        v.valorTotal = convertido;
        v.valorTitulo = valor;
    }
    v.valorAtualizado = convertido;
    v.valorAberto = valor;
    return v;
}

Cotacao leCotacao(db::Database &database, const QString &origem, const QVariant &valorCambio, const QVariant &dia,
                  qlonglong indice) {
    const db::Result r = database.exec(
        S("SELECT CASE WHEN :origem = 'T' THEN :valor::numeric\n"
          "            ELSE VALTO_FIN.VALOR_INDICE(:codigo_indice, :hoje::timestamp) END,\n"
          "       VALTO_FIN.VALOR_INDICE(:codigo_indice, :hoje::timestamp)"),
        db::Params{{S("origem"), origem}, {S("valor"), valorCambio}, {S("codigo_indice"), indice}, {S("hoje"), dia}});
    Cotacao c;
    // A missing rate becomes 0 here, whereas valorIndiceHoje falls back to 1.
    c.valorCambio = db::variantToDecimal(r.value(0, 0)).value_or(Decimal());
    c.cotacaoHoje = db::variantToDecimal(r.value(0, 1)).value_or(Decimal());
    return c;
}

Decimal valorIndiceHoje(db::Database &database, qlonglong indice) {
    const QVariant v = database.scalar(S("SELECT VALTO_FIN.VALOR_INDICE(:indice, date_trunc('day', sysdate()))"),
                                       db::Params{{S("indice"), indice}});
    // a rate of 0 is read as it stands; only a missing one counts as 1
    return db::variantToDecimal(v).value_or(Decimal(1));
}

int diasEmissaoAvulso(db::Database &database) {
    const QVariant v = database.scalar(
        S("SELECT VALOR_N FROM VALTO_FIS.PARAMETRO_CONTABIL WHERE NOME = 'p$dias_emissao_titulo_avulso'"));
    return v.isValid() && !v.isNull() ? int(db::variantToInt(v)) : 0;
}

// With 5 days and today the 10th, the 5th to the 10th pass and the 4th and 11th are refused, as is
// an invalid date. With 0 days today alone passes, so a caller that takes 0 as "no window" has to
// skip this check.
std::optional<QString> recusaDataEmissao(const QDate &emissao, const QDate &hoje, int dias) {
    const QDate de = hoje.addDays(-dias);
    if (emissao.isValid() && emissao >= de && emissao <= hoje) return std::nullopt;
    return S("Data de Emissão não permitida!\n Informe uma data entre ") + de.toString(S("dd/MM/yyyy")) + S(" e ") +
           hoje.toString(S("dd/MM/yyyy"));
}

} // namespace valto::titulos
