/*
 * Builds the queries behind an order's monitoring requests and turns the reopened list into
 * decisions: consult or file, pending or not, which captions to show. The farm ids must be in key
 * 25 before the list query runs, because its second half reads them from there. The functions that
 * take the list move its cursor, so a caller cannot count on its earlier position. The later
 * functions check the receiving owner and farm and return field values with an optional refusal,
 * showing no message themselves.
 */
#include "monitoramento_ordem.h"

#include "framework/core/routines.h"
#include "integrations/monitoramento_registro.h"
#include "platform/db/values.h"

namespace valto::ordens {
namespace {

// Null and numeric zero both mean "no id", so a field holding 0 is treated like one never filled.
bool vazio(const QVariant &v) { return db::isNullValue(v) || db::variantToDouble(v) == 0; }

const QString kSolicitar = QStringLiteral("Solicitar Monitoramento");
const QString kConsultar = QStringLiteral("Consultar Monitoramento");

} // namespace

// The two halves cannot return the same request: the first needs the order's id on it, the second
// a null one. Both splice in the same column list, so the columns line up under UNION ALL and
// ORDER BY 1 sorts on the first of them. Farm-only requests get NULL in both flags, which
// legendasMonitoramento relies on.
QString sqlSolicitacoesMonitoramento() {
    const QString colunas = integrations::colunasMonitoramento(QStringLiteral("M"));
    return QStringLiteral("SELECT ") + colunas +
           QStringLiteral(",\n       P.DESCRICAO AS PROPRIEDADE_RURAL, E.NOME AS PECUARISTA,\n"
                          "       CASE WHEN O.ID_PROPRIEDADE_RURAL = M.ID_PROPRIEDADE_RURAL THEN 1 END AS PROPRIEDADE_PRINCIPAL,\n"
                          "       CASE WHEN O.ID_PROPRIEDADE_RURAL_RECEB = M.ID_PROPRIEDADE_RURAL THEN 1 END"
                          " AS PROPRIEDADE_RECEBIMENTO\n"
                          "  FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO M\n"
                          "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = M.ID_ORDEM_COMPRA_GADO\n"
                          "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = M.ID_PROPRIEDADE_RURAL\n"
                          "  LEFT JOIN VALTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE\n"
                          " WHERE M.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO::numeric\n"
                          "UNION ALL\nSELECT ") +
           colunas +
           QStringLiteral(",\n       P.DESCRICAO, E.NOME, NULL, NULL\n"
                          "  FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO M\n"
                          "  JOIN VALTO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = M.ID_PROPRIEDADE_RURAL\n"
                          "  JOIN VALTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE\n"
                          " WHERE M.ID_ORDEM_COMPRA_GADO IS NULL\n"
                          "   AND M.ID_PROPRIEDADE_RURAL IN (SELECT C.NUMERO FROM VALTO.CLAUSULA_IN C WHERE C.CHAVE = 25)\n"
                          " ORDER BY 1 DESC");
}

QString sqlMonitoramentoPorNumero() {
    return QStringLiteral("SELECT ") + integrations::colunasMonitoramento(QStringLiteral("M")) +
           QStringLiteral("\n  FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO M\n"
                          " WHERE M.ID_MONITORAMENTO::text = :ID_MONITORAMENTO\n"
                          " ORDER BY M.ID_ORDEM_COMPRA_MONITORAMENTO DESC");
}

void preencheChave25(const QVariant &propriedade, const QVariant &recebimento) {
    // Cleared first, so farms of a previously shown order do not linger and bring in their
    // requests.
    LimpaClausulaIn(25);
    if (!vazio(propriedade)) InsereClausulaIn(25, propriedade);
    if (!vazio(recebimento)) InsereClausulaIn(25, recebimento);
}

// The farm is returned as it came, even when empty: a 0 adds nothing to the list but still comes
// back as 0, so the caller has to test it.
QVariant preencheChave26(BotaoMonitoramento botao, const QVariant &propriedade, const QVariant &recebimento) {
    LimpaClausulaIn(26);
    switch (botao) {
    case BotaoMonitoramento::NovaSolicitacao:
        if (!vazio(propriedade)) InsereClausulaIn(26, propriedade);
        if (!vazio(recebimento)) InsereClausulaIn(26, recebimento);
        return {};
    case BotaoMonitoramento::PropriedadeOrdem:
        if (!vazio(propriedade)) InsereClausulaIn(26, propriedade);
        return propriedade;
    case BotaoMonitoramento::PropriedadeRecebimento:
        if (!vazio(recebimento)) InsereClausulaIn(26, recebimento);
        return recebimento;
    }
    return {};
}

bool consultaPeloBotao(db::Query &lista, BotaoMonitoramento botao, const QVariant &propriedade) {
    if (!lista.active() || lista.isEmpty() || botao == BotaoMonitoramento::NovaSolicitacao) return false;
    // The open test looks at the top row, whichever farm it belongs to. With farm 7 on top in
    // status 1 and farm 9 below in status 2, the button of farm 9 still consults, and the cursor
    // ends on farm 9's row.
    lista.first();
    const db::Field s = lista.fieldByName(QStringLiteral("SITUACAO_SOLICITACAO"));
    if (s.isNull() || (s.asInteger() != 0 && s.asInteger() != 1)) return false;
    return !vazio(propriedade) && lista.locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade);
}

// Depends on the list's descending order, as only the row where locate stops is judged. The cursor
// stays on that row.
bool solicitacaoPendente(db::Query &lista, const QVariant &propriedade) {
    if (!lista.active() || lista.isEmpty() || vazio(propriedade)) return false;
    if (!lista.locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade)) return false;
    return lista.fieldByName(QStringLiteral("ID_MONITORAMENTO")).isNull();
}

LegendasMonitoramento legendasMonitoramento(db::Query &lista) {
    LegendasMonitoramento l;
    if (!lista.active() || lista.isEmpty()) return l;
    lista.first();
    // One caption serves both buttons, taken from the top row alone. If that row is a farm-only
    // request, neither caption is set; if the main and the receiving farm are the same, both get
    // it.
    const QString legenda =
        lista.fieldByName(QStringLiteral("ID_MONITORAMENTO")).isNull() ? kConsultar : kSolicitar;
    if (lista.fieldByName(QStringLiteral("PROPRIEDADE_PRINCIPAL")).asInteger() == 1) l.propriedade = legenda;
    if (lista.fieldByName(QStringLiteral("PROPRIEDADE_RECEBIMENTO")).asInteger() == 1) l.recebimento = legenda;
    return l;
}

QVariant maiorNumeroMonitoramento(db::Database &banco, const QVariant &idOrdem, const QVariant &idSolicitacao) {
    const QVariant v = banco.scalar(
        QStringLiteral("SELECT MAX(ID_MONITORAMENTO) FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO\n"
                       " WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado AND ID_SOLICITACAO = :id_solicitacao"),
        {{QStringLiteral("id_ordem_compra_gado"), idOrdem}, {QStringLiteral("id_solicitacao"), idSolicitacao}});
    // MAX over no rows still gives one row holding NULL, which becomes an invalid QVariant here.
    return db::isNullValue(v) ? QVariant() : v;
}

// ---- receiving farm ---------------------------------------------------------------

namespace {

Recusa recusa(const char *mensagem, TipoMensagem tipo, bool aborta) {
    Recusa r;
    r.mensagem = QString::fromUtf8(mensagem);
    r.tipo = tipo;
    r.aborta = aborta;
    return r;
}

const QString kIdDono = QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB");
const QString kNomeDono = QStringLiteral("NOME_ENTIDADE_RECEB");

} // namespace

// Being an owner is selected as a column instead of filtered on, so an entity of another type
// still returns its id and gets its own refusal. An empty code is accepted and clears both fields.
ResultadoParte verificaPecuaristaRecebimento(db::Database &banco, const QVariant &codigoEntidade) {
    ResultadoParte r;
    if (vazio(codigoEntidade)) {
        r.valores = {{kNomeDono, QVariant()}, {kIdDono, QVariant()}};
        return r;
    }
    db::Result e = banco.exec(
        QStringLiteral("SELECT e.id_entidade, e.nome, coalesce(e.ativa, 0) ativa,\n"
                       "       EXISTS (SELECT 1 FROM VALTO_VEN.RELACIONAMENTO_ENTIDADE re\n"
                       "                 JOIN VALTO_VEN.TIPO_ENTIDADE t ON t.id_tipo_entidade = re.id_tipo_entidade\n"
                       "                WHERE re.id_entidade = e.id_entidade AND t.codigo_tipo_entidade = :tipo) proprietario\n"
                       "  FROM VALTO_VEN.ENTIDADE e\n"
                       " WHERE e.codigo_entidade = :codigo::numeric"),
        {{QStringLiteral("tipo"), 5}, // the owner type
         {QStringLiteral("codigo"), db::variantToDouble(codigoEntidade)}});
    // An unknown code leaves no id: the column refers to an entity.
    r.valores = {{kIdDono, e.rowCount() > 0 ? e.value(0, 0) : QVariant()}};
    // The row count is tested first, as without a row there is no status to read. A null status
    // was made 0 in the query and counts as inactive. The name is not among the values returned
    // here, unlike the non-owner case below, which clears it.
    if (e.rowCount() == 0 || db::variantToInt(e.value(0, 2)) == 0) {
        r.recusa = recusa("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de "
                          "Entidades! ",
                          TipoMensagem::Erro, true);
        return r;
    }
    if (e.value(0, 3).toBool()) {
        r.valores.emplace_back(kNomeDono, e.value(0, 1));
        return r;
    }
    r.valores.emplace_back(kNomeDono, QVariant());
    r.recusa = recusa("O Código selecionado não é um pecuarista válido! ", TipoMensagem::Informacao, false);
    return r;
}

// Ownership is checked before the block, and the description is read only when neither check gave
// a message. A refusal returns no values, which is how the old description survives. An empty farm
// skips both checks and clears the description.
ResultadoParte verificaPropriedadeRecebimento(db::Database &banco, const QVariant &idProprietario,
                                              const QVariant &idPropriedade) {
    ResultadoParte r;
    const QString descricao = QStringLiteral("DESC_PROPRIEDADE_RECEBIMENTO");
    if (vazio(idPropriedade)) {
        r.valores = {{descricao, QVariant()}};
        return r;
    }
    if (std::optional<QString> m = validaPropriedade(banco, idProprietario, idPropriedade)) {
        r.recusa = Recusa{*m, TipoMensagem::Aviso, QString(), false};
        return r;
    }
    if (std::optional<QString> m = bloqueioPropriedade(banco, idPropriedade)) {
        r.recusa = Recusa{*m, TipoMensagem::Aviso, QStringLiteral("Atenção"), false};
        return r;
    }
    r.valores = {{descricao, banco.scalar(QStringLiteral("SELECT descricao FROM VALTO_PEC.PROPRIEDADE_RURAL\n"
                                                          " WHERE id_propriedade_rural = :id::numeric"),
                                           {{QStringLiteral("id"), db::variantToDouble(idPropriedade)}})}};
    return r;
}

std::optional<Recusa> recusaSemPecuaristaRecebimento(const QVariant &codigoEntidade) {
    if (!vazio(codigoEntidade)) return std::nullopt;
    return recusa("Informe o pecuarista!!", TipoMensagem::Aviso, true);
}

} // namespace valto::ordens
