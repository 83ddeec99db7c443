/*
 * Holds the decisions behind the exchange-closing panel and the collection place, plus the two
 * queries that read the user's place and the settlement by compensation. The rule functions touch
 * neither the row nor the database: they return what should be cleared, locked or written, and the
 * caller carries it out. The place read by leLocalCobranca has the type regraLocalCobranca takes
 * as its parameter.
 */
#include "cambio_local_titulo.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::titulos {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

bool fechamentoCambioVisivel(bool temTabela, qlonglong moedaNacional, const QVariant &indice) {
    if (!temTabela || moedaNacional == 0 || db::isNullValue(indice)) return false;
    return db::variantToInt(indice) != moedaNacional;
}

LimpezaCambio limpezaFechamentoCambio(bool visivel, EstadoLinha estado, const QVariant &data, const QVariant &valor) {
    LimpezaCambio l;
    if (visivel || estado == EstadoLinha::Navegacao) return l;
    l.data = !db::isNullValue(data);
    // Zero, null and a value that does not convert all count as nothing to clear. A null date with
    // a rate of 5.25 flags the rate alone.
    l.valor = !db::isNullValue(valor) && !db::variantToDecimal(valor).value_or(Decimal()).isZero();
    return l;
}

std::optional<LocalCobranca> leLocalCobranca(db::Database &database, qlonglong empresa, const QString &usuario) {
    const db::Result r = database.exec(
        S("/*PRG #4044*/ SELECT P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL\n"
          "  FROM VALTO_FIN.PARAMETRO_LOCAL_COBRANCA P\n"
          "  JOIN VALTO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA_LOCAL\n"
          " WHERE P.CODIGO_EMPRESA = :empresa AND upper(P.USUARIO) = upper(trim(:usuario))"),
        db::Params{{S("empresa"), empresa}, {S("usuario"), usuario}});
    // The inner join means a parameter whose company has no row in EMPRESA also counts as no
    // parameter.
    if (r.rowCount() == 0) return std::nullopt;
    return LocalCobranca{db::variantToInt(r.value(0, 0)), r.value(0, 1).toString()};
}

RegraLocalCobranca regraLocalCobranca(const QString &origem, EstadoLinha estado, qlonglong localAtual,
                                      const std::optional<LocalCobranca> &parametro) {
    RegraLocalCobranca r;
    if (origem != QLatin1String("M")) return r;
    r.aplica = true;
    if (!parametro) return r;
    r.fixo = true;
    // a row in browse is never written
    const bool escreve = estado == EstadoLinha::Insercao || (estado == EstadoLinha::Edicao && localAtual == 0);
    // Editing with place 0 and parameter 12 writes 12; editing with place 5 keeps 5, though the
    // field is locked. A new row already at 12 gets no write.
    if (escreve && parametro->codigo != localAtual) r.grava = parametro;
    return r;
}

bool compensadoComReceber(db::Database &database, qlonglong chave) {
    // One match settles the question, hence LIMIT 1; the answer is whether a value came back, not
    // what it is.
    return database
        .scalar(S("/*PRG #4044*/ SELECT 1 FROM VALTO_FIN.TRANSACAO_TITULO_PAGAR TTP\n"
                  "  JOIN VALTO_FIN.TRANSACAO_RECEBER_PAGAR TRP ON TRP.ID_TRANSACAO_TITULO_PAGAR = "
                  "TTP.ID_TRANSACAO_TITULO_PAGAR\n"
                  "  JOIN VALTO_FIN.RECEBIMENTO_FATURA RF ON RF.ID_RECEBIMENTO_FATURA = TRP.ID_RECEBIMENTO_FATURA\n"
                  "  JOIN VALTO_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.ID_TRANSACAO_TIPO_BAIXA = "
                  "TRP.ID_TRANSACAO_TIPO_BAIXA\n"
                  "  JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA\n"
                  " WHERE TTP.SEQUENCIAL_TITULO_PAGAR = :chave AND TB.TIPO = 'CD'\n"
                  " LIMIT 1"),
                db::Params{{S("chave"), chave}})
        .isValid();
}

} // namespace valto::titulos
