/*
 * Lists free and allocated corrals, decides whether a corral may enter a slaughter lot, and moves
 * it in or out. The sql functions only build text for a caller to bind and run, while the others
 * query at once through the database passed in. leConfigAlocacao and leCurral gather what
 * validaAlocacao and rastreadoAposAlocar judge without touching the database. alocaCurral and
 * liberaCurral do not call those checks, so a caller that wants them applied runs them first. Both
 * movers check the lot's day, change the corral row and recompute prices in one transaction.
 */
#include "lote_curral.h"

#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::escala {

namespace {

// Shared by the free and the allocated list, so both return the same columns in the same order.
// The text stops before WHERE, and each caller appends its own filter and sort. The inner joins
// drop a corral without a receiving item, receiving or order, while a missing species, owner or
// farm still leaves the row in the list. A null farm registration or description makes the whole
// "Propriedade Rural" text null, because || with null gives null.
const char *kColunasCurral =
    "SELECT C.ID_LOTE_ABATE_CURRAL, RG.ID_RECEBIMENTO_GADO AS \"Recebimento\", C.NUMERO_CURRAL AS \"Número Curral\",\n"
    "       C.QUANTIDADE AS \"Quantidade\", E.DESCRICAO AS \"Espécie\", EO.NOME AS \"Pecuarista OC\",\n"
    "       ER.NOME AS \"Pecuarista Recebimento\",\n"
    "       P.INSCRICAO_PRODUTOR || ' (' || P.DESCRICAO || ')' AS \"Propriedade Rural\", C.OBSERVACAO AS \"Observação\",\n"
    "       CASE WHEN coalesce(C.RASTREADO, 0) = 0 THEN 'Não' ELSE 'Sim' END AS CURRAL_RASTREADO,\n"
    "       C.ID_LOTE_ABATE, C.ID_ITEM_RECEBIMENTO_GADO, RG.ID_ENTIDADE AS PECUARISTA_RECEBIMENTO,\n"
    "       RG.ID_PROPRIEDADE_RURAL, C.SITUACAO, C.RASTREADO, O.ID_ORDEM_COMPRA_GADO, RG.DATA_FECHAMENTO,\n"
    "       E.SEXO\n"
    "  FROM VALTO_PEC.LOTE_ABATE_CURRAL C\n"
    "  JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO\n"
    "  JOIN VALTO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO\n"
    "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO\n"
    "  LEFT JOIN VALTO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO\n"
    "  LEFT JOIN VALTO_VEN.ENTIDADE EO ON EO.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
    "  LEFT JOIN VALTO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = RG.ID_ENTIDADE\n"
    "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = RG.ID_PROPRIEDADE_RURAL\n";

// Opens no transaction of its own: it runs inside the caller's, after the corral row has changed,
// so that the recompute and the move are kept or undone together.
void atualizaPrecos(db::Database &d, qlonglong idLote, const QVariant &pesoMorto, const QVariant &linha) {
    d.exec(QStringLiteral("/*PRG#3282*/ SELECT valto_pec.pkg_lote_abate_curral__atualiza_lote_abate_preco("
                          ":P_ID_LOTE_ABATE, :PESO_MORTO, :ID_LINHA_PRODUCAO)"),
           {{QStringLiteral("P_ID_LOTE_ABATE"), idLote},
            {QStringLiteral("PESO_MORTO"), pesoMorto},
            {QStringLiteral("ID_LINHA_PRODUCAO"), linha}});
}

// A corral moved into or out of a lot changes a published day as a lot move
// does: refused under the day's lock when the lot's day was closed or exported,
// also after the window read it open.
void verificaDiaDoLote(db::Database &d, qlonglong idLote) {
    // Day, company and line are taken from the stored lot row rather than from the caller, so the
    // check judges the lot as the database holds it at this moment.
    d.exec(QStringLiteral("/*PRG#3282*/ SELECT valto_pec.pkg_lote_abate__verifica_dia_aberto(L.DATA, L.CODIGO_EMPRESA,"
                          " L.ID_LINHA_PRODUCAO) FROM VALTO_PEC.LOTE_ABATE L WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE"),
           {{QStringLiteral("ID_LOTE_ABATE"), idLote}});
}

} // namespace

// A null ID_LOTE_ABATE is what marks a corral as free; liberaCurral puts that null back. The
// corral's id breaks ties between equal corral numbers, which keeps the order of rows stable
// between two reads.
QString sqlCurraisDisponiveis() {
    return QStringLiteral("/*PRG#3282*/ ") + QString::fromUtf8(kColunasCurral) +
           QStringLiteral(" WHERE C.ID_LOTE_ABATE IS NULL AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA::numeric\n"
                          "   AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO::numeric\n"
                          " ORDER BY C.NUMERO_CURRAL, C.ID_LOTE_ABATE_CURRAL");
}

// Uses the same columns and sort as the free list, so a corral looks the same on either side of an
// allocation.
QString sqlCurraisAlocados() {
    return QStringLiteral("/*PRG#3282*/ ") + QString::fromUtf8(kColunasCurral) +
           QStringLiteral(" WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE::numeric\n"
                          " ORDER BY C.NUMERO_CURRAL, C.ID_LOTE_ABATE_CURRAL");
}

// A filtered sum over no rows is null, hence the coalesce to 0 around each. Heads whose species is
// missing or has another sex count in TOTAL_GERAL alone: 10 of sex M, 5 of sex F and 3 without a
// species give 10, 5 and 18, so the total must not be derived from the other two.
QString sqlTotalLote() {
    return QStringLiteral("/*PRG#3282*/ SELECT coalesce(sum(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'M'), 0) AS TOTAL_BOI,\n"
                          "       coalesce(sum(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'F'), 0) AS TOTAL_VACA,\n"
                          "       coalesce(sum(C.QUANTIDADE), 0) AS TOTAL_GERAL\n"
                          "  FROM VALTO_PEC.LOTE_ABATE_CURRAL C\n"
                          "  JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO I"
                          " ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO\n"
                          "  LEFT JOIN VALTO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO\n"
                          " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE::numeric");
}

// The inner joins need both the receiving item and its receiving, so a corral lacking either reads
// as not found, just like an unknown id. No lock is taken: the row may change before an
// allocation, which is why alocaCurral tests again that the corral is free.
std::optional<Curral> leCurral(db::Database &d, qlonglong idCurral) {
    db::Result r = d.exec(QStringLiteral("SELECT C.ID_LOTE_ABATE, RG.ID_ENTIDADE, RG.ID_PROPRIEDADE_RURAL, C.SITUACAO,\n"
                                         "       coalesce(C.RASTREADO, 0), RG.DATA_FECHAMENTO\n"
                                         "  FROM VALTO_PEC.LOTE_ABATE_CURRAL C\n"
                                         "  JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO I"
                                         " ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO\n"
                                         "  JOIN VALTO_PEC.RECEBIMENTO_GADO RG"
                                         " ON RG.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO\n"
                                         " WHERE C.ID_LOTE_ABATE_CURRAL = :ID"),
                          {{QStringLiteral("ID"), idCurral}});
    if (r.rowCount() == 0) return std::nullopt;
    Curral c;
    c.id = idCurral;
    // Kept as a QVariant so that null, a corral in no lot, stays distinct from a lot id.
    c.idLote = r.value(0, 0);
    c.proprietario = r.value(0, 1);
    c.propriedade = r.value(0, 2);
    c.situacao = db::variantToString(r.value(0, 3));
    c.rastreado = int(db::variantToInt(r.value(0, 4)));
    c.fechamentoRecebimento = db::variantToDateTime(r.value(0, 5));
    return c;
}

// Both conditions must hold: a release date without any price row, or prices without a release
// date, leave the lot unlocked. A null lot id answers false without a query.
bool loteLiberadoFaturamento(db::Database &d, const QVariant &idLote) {
    if (db::isNullValue(idLote)) return false;
    return db::variantToInt(d.scalar(QStringLiteral("/*PRG#3282*/ SELECT count(*) FROM VALTO_PEC.LOTE_ABATE L\n"
                                                    " WHERE L.ID_LOTE_ABATE = :ID AND L.DATA_LIBERACAO_FAT IS NOT NULL\n"
                                                    "   AND EXISTS (SELECT 1 FROM VALTO_PEC.LOTE_ABATE_PRECO P"
                                                    " WHERE P.ID_LOTE_ABATE = L.ID_LOTE_ABATE)"),
                                     {{QStringLiteral("ID"), idLote}})) > 0;
}

// Reads the order, not a lot. A closed settlement that has rows in ACERTO_LOTE does not count
// here, even though it belongs to the same order. A null order id answers false without a query.
bool acertoEncerrado(db::Database &d, const QVariant &idOrdem) {
    if (db::isNullValue(idOrdem)) return false;
    return db::variantToInt(d.scalar(QStringLiteral("/*PRG#3282*/ SELECT count(*) FROM VALTO_PEC.ACERTO A\n"
                                                    " WHERE A.ID_ORDEM_COMPRA_GADO = :ID AND A.ENCERRADO = 1"
                                                    " AND A.CANCELADO = 0\n"
                                                    "   AND NOT EXISTS (SELECT 1 FROM VALTO_PEC.ACERTO_LOTE AL"
                                                    " WHERE AL.ID_ACERTO = A.ID_ACERTO)"),
                                     {{QStringLiteral("ID"), idOrdem}})) > 0;
}

// One stored weighing is enough, whatever its weights or classification.
bool lotePesado(db::Database &d, const QVariant &idLote) {
    if (db::isNullValue(idLote)) return false;
    return db::variantToInt(d.scalar(QStringLiteral("SELECT count(*) FROM VALTO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :ID"),
                                     {{QStringLiteral("ID"), idLote}})) > 0;
}

// Two settings come from the company's own parameter row. The tracking setting sits in a table
// read without a company filter, so it is the same for all companies.
ConfigAlocacao leConfigAlocacao(db::Database &d, qlonglong empresa) {
    ConfigAlocacao c;
    db::Result r = d.exec(QStringLiteral("SELECT coalesce(OBRIGATORIO_FECHAR_REC_GADO, 0), "
                                         "coalesce(INCLUIR_RASTREADO_MESMO_LOTE, 0),\n"
                                         "       (SELECT coalesce(UTILIZA_RASTREABILIDADE, 0) FROM VALTO.CONFIG_VALTO"
                                         " LIMIT 1)\n"
                                         "  FROM VALTO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :C"),
                          {{QStringLiteral("C"), empresa}});
    // A company without a parameter row keeps the struct's defaults, all false: an open receiving
    // is accepted, and tracked and untracked corrals may not share a lot.
    if (r.rowCount() == 0) return c;
    c.obrigatorioFecharRecebimento = db::variantToInt(r.value(0, 0)) == 1;
    // Any value other than 0 turns this setting on, while the two beside it need exactly 1.
    c.incluirRastreadoMesmoLote = db::variantToInt(r.value(0, 1)) != 0;
    c.utilizaRastreabilidade = db::variantToInt(r.value(0, 2)) == 1;
    return c;
}

// The checks run in a fixed order and the first failure is returned, so a corral with several
// problems reports one at a time. An empty result means the allocation may go on. Nothing is read
// or written here; the answer is as current as the values passed in.
std::optional<Recusa> validaAlocacao(const ConfigAlocacao &c, const Curral &disponivel,
                                     const std::optional<Curral> &alocado, bool rastreado, const QString &sigla) {
    if (c.obrigatorioFecharRecebimento && !disponivel.fechamentoRecebimento.isValid())
        return Recusa{kMsgRecebimentoAberto, Tipo::Aviso, {}, QStringLiteral("Atenção")};
    // The first corral of a lot has nothing to be compared with. After that, one allocated corral
    // stands for the lot, which works as long as the corrals already in it agree with each other.
    if (alocado) {
        const bool mesmo = db::valuesEqual(alocado->proprietario, disponivel.proprietario) &&
                           db::valuesEqual(alocado->propriedade, disponivel.propriedade) &&
                           alocado->situacao == disponivel.situacao;
        // With mixing allowed the flags are not compared. Otherwise they must be equal in both
        // directions: 1 against 0 fails just as 0 against 1 does.
        const bool rastreioConfere = c.incluirRastreadoMesmoLote || alocado->rastreado == disponivel.rastreado;
        // With mixing allowed, tracking cannot be the cause of the refusal, so the message that
        // mentions it is used only when mixing is off. A differing situation gives the same
        // message as a differing owner or farm.
        if (!mesmo || !rastreioConfere)
            return Recusa{c.incluirRastreadoMesmoLote ? kMsgMistura : kMsgMisturaRastreado, Tipo::Informacao, {}, {}};
    }
    // Blanks alone count as empty. When the company uses traceability the destination is required
    // for untracked lots too. "SIGLA" goes along in the refusal beside the message.
    if ((rastreado || c.utilizaRastreabilidade) && sigla.trimmed().isEmpty())
        return Recusa{kMsgProcedenciaObrigatoria, Tipo::Aviso, QStringLiteral("SIGLA"), {}};
    return std::nullopt;
}

// The first corral sets the flag and later ones leave it alone. A lot at 0 that takes in a tracked
// corral, possible when mixing is allowed, stays at 0; an empty lot taking the same corral becomes
// 1.
int rastreadoAposAlocar(bool loteTemCurrais, int rastreadoLote, const Curral &disponivel) {
    if (loteTemCurrais) return rastreadoLote;
    return disponivel.rastreado == 1 ? 1 : 0;
}

// EXISTS rather than a join keeps an order with three free corrals to one row. Entity code 123 is
// shown as 00000123 before the name; an order without an owner entity is still listed, with an
// empty "Pecuarista".
QString sqlPesquisaOrdem() {
    return QStringLiteral(
        "/*PRG#3282*/ SELECT O.ID_ORDEM_COMPRA_GADO AS \"Número Ordem Compra\",\n"
        "       lpad(E.CODIGO_ENTIDADE::text, 8, '0') || ' - ' || E.NOME AS \"Pecuarista\", O.SITUACAO AS \"Situação\"\n"
        "  FROM VALTO_PEC.ORDEM_COMPRA_GADO O\n"
        "  LEFT JOIN VALTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
        " WHERE O.CODIGO_EMPRESA = :CODIGO_EMPRESA::numeric\n"
        "   AND (:ID_LINHA_PRODUCAO::numeric = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO::numeric)\n"
        "   AND EXISTS (SELECT 1 FROM VALTO_PEC.RECEBIMENTO_GADO R\n"
        "                 JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO\n"
        "                 JOIN VALTO_PEC.LOTE_ABATE_CURRAL C ON C.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO\n"
        "                WHERE R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND C.ID_LOTE_ABATE IS NULL)\n"
        " ORDER BY O.ID_ORDEM_COMPRA_GADO DESC");
}

// Comparing the trimmed text with '' drops blank observations and null ones as well. DISTINCT
// works on the untrimmed text, so "A" and "A " both stay, while "A", "B" and a second "A" give "A,
// B".
QString observacaoCurrais(db::Database &d, const QVariant &idOrdem) {
    if (db::isNullValue(idOrdem)) return {};
    return db::variantToString(d.scalar(
        QStringLiteral("/*PRG#3282*/ SELECT string_agg(X.OBSERVACAO, ', ' ORDER BY X.OBSERVACAO) FROM (\n"
                       "  SELECT DISTINCT C.OBSERVACAO FROM VALTO_PEC.RECEBIMENTO_GADO R\n"
                       "    JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO\n"
                       "    JOIN VALTO_PEC.LOTE_ABATE_CURRAL C ON C.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO\n"
                       "   WHERE R.ID_ORDEM_COMPRA_GADO = :ID::numeric AND trim(C.OBSERVACAO) <> '') X"),
        {{QStringLiteral("ID"), idOrdem}}));
}

// The database function chooses the number; this only hands over the criteria. Owner, farm and
// situation come from the corral, and the casts give null arguments a definite type.
qlonglong numeroLoteProposto(db::Database &d, const ConfigAlocacao &cfg, const QVariant &idOrdem, const Curral &c,
                             const QVariant &numeroAtual, const QVariant &idLote, const QDate &data) {
    const QVariant rastreado = cfg.incluirRastreadoMesmoLote ? QVariant() : QVariant(c.rastreado);
    return db::variantToInt(d.scalar(
        QStringLiteral("/*PRG#3282*/ SELECT valto_pec.pkg_lote_abate__numero_lote(:ID_ORDEM_COMPRA::numeric, "
                       ":PECUARISTA::numeric, :ID_PROPRIEDADE_RURAL::numeric, :SITUACAO_LOTE, :NUMERO_LOTE::numeric, "
                       ":RASTREADO::numeric, :ID_LOTE_ABATE::numeric, :DATA_ABATE::date)"),
        {{QStringLiteral("ID_ORDEM_COMPRA"), idOrdem},
         {QStringLiteral("PECUARISTA"), c.proprietario},
         {QStringLiteral("ID_PROPRIEDADE_RURAL"), c.propriedade},
         {QStringLiteral("SITUACAO_LOTE"), c.situacao},
         {QStringLiteral("NUMERO_LOTE"), numeroAtual},
         {QStringLiteral("RASTREADO"), rastreado},
         {QStringLiteral("ID_LOTE_ABATE"), idLote},
         {QStringLiteral("DATA_ABATE"), data}}));
}

// The day check comes first, so a closed day stops the move before any row is touched. An error at
// any step leaves before the commit, and neither the allocation nor the new prices remain.
void alocaCurral(db::Database &d, qlonglong idLote, qlonglong idCurral, const QVariant &pesoMorto,
                 const QVariant &linha) {
    db::Transaction t(d);
    verificaDiaDoLote(d, idLote);
    // only a corral still free is taken: another planner may have taken it meanwhile
    db::Result r = d.exec(QStringLiteral("/*PRG#3282*/ UPDATE VALTO_PEC.LOTE_ABATE_CURRAL SET ID_LOTE_ABATE = :ID_LOTE_ABATE\n"
                                         " WHERE ID_LOTE_ABATE_CURRAL = :ID_LOTE_ABATE_CURRAL AND ID_LOTE_ABATE IS NULL"),
                          {{QStringLiteral("ID_LOTE_ABATE"), idLote}, {QStringLiteral("ID_LOTE_ABATE_CURRAL"), idCurral}});
    // No row updated means the corral is already in a lot, this one included, or no longer exists.
    // Throwing here keeps the prices from being recomputed for a move that did not happen.
    if (r.affectedRows() == 0) throw Error(db::kRegistroAlterado);
    // Must follow the update, so that the recompute finds the corral in the lot.
    atualizaPrecos(d, idLote, pesoMorto, linha);
    t.commit();
}

// Mirrors alocaCurral: day check, row change, price recompute, commit. The prices are those of the
// lot the corral leaves.
void liberaCurral(db::Database &d, qlonglong idLote, qlonglong idCurral, const QVariant &pesoMorto,
                  const QVariant &linha) {
    db::Transaction t(d);
    verificaDiaDoLote(d, idLote);
    // Matching the lot as well as the corral keeps a corral that has meanwhile gone to another lot
    // from being pulled out of it. Unlike in alocaCurral, finding no row is not an error: the
    // prices are still recomputed and the transaction commits.
    d.exec(QStringLiteral("/*PRG#3282*/ UPDATE VALTO_PEC.LOTE_ABATE_CURRAL SET ID_LOTE_ABATE = NULL\n"
                          " WHERE ID_LOTE_ABATE_CURRAL = :ID_LOTE_ABATE_CURRAL AND ID_LOTE_ABATE = :ID_LOTE_ABATE"),
           {{QStringLiteral("ID_LOTE_ABATE"), idLote}, {QStringLiteral("ID_LOTE_ABATE_CURRAL"), idCurral}});
    atualizaPrecos(d, idLote, pesoMorto, linha);
    t.commit();
}

} // namespace valto::escala
