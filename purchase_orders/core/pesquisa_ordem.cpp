/*
 * Turns the order search filter into statement parameters, supplies the totals statement that
 * reads them, and resolves a typed advisor or rancher code to an entity. Codes and flags share one
 * convention: 0 switches the matching SQL condition off, so a single fixed statement serves every
 * combination of filters. The situations work differently, since an unselected one is passed as
 * null.
 */
#include "pesquisa_ordem.h"

#include "platform/db/database.h"
#include "platform/db/params.h"
#include "platform/db/values.h"

namespace valto::ordens {

void aplicaFiltro(db::Params &p, const FiltroPesquisaOrdem &f, const QDate &hojeServidor) {
    auto inteiro = [&p](const char *nome, qlonglong v) { p.byName(QString::fromLatin1(nome)).setAsInteger(v); };
    inteiro("EMPRESA", f.empresa);
    inteiro("ID_LINHA_PRODUCAO", f.linha);
    inteiro("ASSESSOR", f.assessor);
    inteiro("PROPRIETARIO", f.proprietario);
    // The invoice search is switched on only together with a rancher. With the flag at 1 and no
    // rancher, the totals would keep just the orders that have a settlement invoice.
    inteiro("PROPRIETARIO_NOTA", f.proprietario != 0 && f.proprietarioNota ? 1 : 0);
    inteiro("ID_ESPECIE_GADO", f.especie);
    inteiro("ID_ORDEM_COMPRA_GADO", f.numero);
    // The period counts only when both ends are valid; with one missing, both become the server's
    // day. The dates are set even when no date is selected, and the four flags below then keep
    // them from filtering.
    const bool datas = f.inicio.isValid() && f.fim.isValid();
    p.byName(QStringLiteral("DATA_INICIO")).setAsDate(datas ? f.inicio : hojeServidor);
    p.byName(QStringLiteral("DATA_FIM")).setAsDate(datas ? f.fim : hojeServidor);
    const char *tipos[] = {"ORDEM_COMPRA", "ABATE", "FECHAMENTO", "EMISSAO"};
    // The position in the list is the value of tipoData, so at most one flag is 1: tipoData 2 with
    // selecionaData on sets FECHAMENTO to 1 and the others to 0.
    for (int i = 0; i < 4; ++i) inteiro(tipos[i], f.selecionaData && f.tipoData == i ? 1 : 0);
    const char *situacoes[] = {"PE", "FE", "RE", "AC", "AP", "CA"};
    // With only PE and AC selected, SITUACAO1 and SITUACAO4 carry text and the rest are null. A
    // null inside IN matches no row, so a filter with no situation selected totals zero orders.
    for (int i = 0; i < 6; ++i) {
        db::Param &s = p.byName(QStringLiteral("SITUACAO%1").arg(i + 1));
        if (f.situacoes[size_t(i)])
            s.setAsString(QString::fromLatin1(situacoes[i]));
        else
            s.setValue(QVariant());
    }
}

// The item join repeats an order once per item, hence the distinct count, while the sums need
// those repeated rows. An item of 10 head at 18 average weight and 300 per arroba adds 10 * 18 *
// 300 = 54000.00. The species condition acts on the item, so the totals then cover only that
// species' items. The invoices are tested with EXISTS because joining them would multiply the item
// sums.
QString sqlTotalOrdemCompra() {
    return QStringLiteral(
        "SELECT count(DISTINCT o.id_ordem_compra_gado) AS \"QUANTIDADE\",\n"
        "       coalesce(sum(CASE WHEN es.sexo = 'M' THEN it.quantidade END), 0) AS \"TOTAL BOI\",\n"
        "       coalesce(sum(CASE WHEN es.sexo = 'F' THEN it.quantidade END), 0) AS \"TOTAL VACA\",\n"
        "       round(coalesce(sum(it.peso_medio * it.valor_arroba * it.quantidade), 0), 2) AS \"TOTAL REAIS\"\n"
        "  FROM valto_pec.ordem_compra_gado o\n"
        "  LEFT JOIN valto_pec.item_ordem_compra_gado it ON it.id_ordem_compra_gado = o.id_ordem_compra_gado\n"
        "  LEFT JOIN valto_pec.especie_gado es ON es.id_especie_gado = it.id_especie_gado\n"
        " WHERE o.codigo_empresa = :EMPRESA AND o.tipo_registro = 'C'\n"
        "   AND (:ID_LINHA_PRODUCAO::numeric = 0 OR o.id_linha_producao = :ID_LINHA_PRODUCAO::numeric)\n"
        "   AND o.situacao IN (:SITUACAO1, :SITUACAO2, :SITUACAO3, :SITUACAO4, :SITUACAO5, :SITUACAO6)\n"
        "   AND (:ORDEM_COMPRA::numeric = 0 OR o.data_compra BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
        "   AND (:ABATE::numeric = 0 OR o.data_abate BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
        "   AND (:FECHAMENTO::numeric = 0 OR o.data_fechamento BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
        "   AND (:EMISSAO::numeric = 0 OR o.data_emissao BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
        "   AND (:ASSESSOR::numeric = 0 OR coalesce(o.id_entidade_acessor, 0) = :ASSESSOR::numeric)\n"
        "   AND (:ID_ORDEM_COMPRA_GADO::numeric = 0 OR o.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO::numeric)\n"
        "   AND (:ID_ESPECIE_GADO::numeric = 0 OR it.id_especie_gado = :ID_ESPECIE_GADO::numeric)\n"
        "   AND ((:PROPRIETARIO_NOTA::numeric = 1 AND EXISTS (SELECT 1 FROM valto_pec.acerto a\n"
        "           JOIN valto_pec.acerto_nota_fiscal an ON an.id_acerto = a.id_acerto\n"
        "           JOIN valto_mat.nota_entrada ne ON ne.id_nota_entrada = an.id_nota_entrada\n"
        "          WHERE a.id_ordem_compra_gado = o.id_ordem_compra_gado AND coalesce(an.tipo_nota, ' ') <> 'C'\n"
        "            AND (:PROPRIETARIO::numeric = 0 OR ne.codigo_fornecedor = :PROPRIETARIO::numeric)))\n"
        "     OR (:PROPRIETARIO_NOTA::numeric <> 1 AND (:PROPRIETARIO::numeric = 0\n"
        "           OR coalesce(o.id_entidade_proprietario, 0) = :PROPRIETARIO::numeric)))");
}

// The code typed by the user is not the id the filter needs; the id answered here is. EXISTS keeps
// one row per entity even when it has several relationships of the type.
std::optional<EntidadePesquisa> entidadeDoTipo(db::Database &database, qlonglong codigo, bool assessor) {
    const db::Result r = database.exec(
        QStringLiteral("SELECT e.id_entidade, e.nome FROM valto_ven.entidade e\n"
                       " WHERE e.codigo_entidade = :codigo\n"
                       "   AND EXISTS (SELECT 1 FROM valto_ven.relacionamento_entidade r\n"
                       "                 JOIN valto_ven.tipo_entidade t ON t.id_tipo_entidade = r.id_tipo_entidade\n"
                       "                WHERE r.id_entidade = e.id_entidade AND t.codigo_tipo_entidade = :tipo)"),
        {{QStringLiteral("codigo"), codigo}, {QStringLiteral("tipo"), assessor ? 6 : 5}});
    if (r.rowCount() == 0) return std::nullopt;
    return EntidadePesquisa{db::variantToInt(r.value(0, 0)), db::variantToString(r.value(0, 1))};
}

} // namespace valto::ordens
