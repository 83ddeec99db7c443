/*
 * Builds the lookup statements from which the order's parties, farm, currency and slaughter
 * destination are picked. Nothing runs here: each function only returns the SQL and a result
 * column number. That number is 1 where the code or abbreviation is selected first, and 2 for the
 * buyer, whose name comes first, so reordering a SELECT means revisiting it.
 */
#include "pesquisas_partes.h"

namespace valto::ordens {

namespace {

// The text is read as UTF-8 because the column captions carry accents.
Pesquisa pesquisa(const char *sql, int resultado = 1) {
    Pesquisa p;
    p.sql = QString::fromUtf8(sql);
    p.resultado = resultado;
    return p;
}

} // namespace

// DISTINCT is needed because the join yields one row per matching relationship of the entity.
Pesquisa pesquisaAssessor() {
    return pesquisa("SELECT DISTINCT e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.cpf_cnpj /*PRG# 3362*/\n"
                    "  FROM VALTO_VEN.V_ENTIDADE e\n"
                    "  JOIN VALTO_VEN.RELACIONAMENTO_ENTIDADE r ON r.id_entidade = e.id_entidade\n"
                    "  JOIN VALTO_VEN.TIPO_ENTIDADE t ON t.id_tipo_entidade = r.id_tipo_entidade\n"
                    " WHERE t.codigo_tipo_entidade = 6");
}

// Having the rancher type is not enough: an entity without a PECUARISTA row is left out.
Pesquisa pesquisaPecuarista() {
    return pesquisa("SELECT DISTINCT e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.cpf_cnpj /*PRG# 3362*/\n"
                    "  FROM VALTO_VEN.V_ENTIDADE e\n"
                    "  JOIN VALTO_VEN.RELACIONAMENTO_ENTIDADE r ON r.id_entidade = e.id_entidade\n"
                    "  JOIN VALTO_VEN.TIPO_ENTIDADE t ON t.id_tipo_entidade = r.id_tipo_entidade\n"
                    " WHERE t.codigo_tipo_entidade = 5\n"
                    "   AND EXISTS (SELECT 1 FROM VALTO_PEC.PECUARISTA p WHERE p.id_entidade = e.id_entidade)");
}

// Only the newest history row decides, the sequence breaking ties within a date. A farm blocked
// and later released is listed, one whose last row is 'B' is not, and one without history counts
// as 'D' and is listed.
Pesquisa pesquisaPropriedade(qlonglong idProprietario) {
    Pesquisa p = pesquisa(
        "SELECT p.id_propriedade_rural \"Propriedade Rural\", p.descricao \"Descrição\", p.cep \"Cep\",\n"
        "       trim(coalesce(p.endereco, '') || ' ' || coalesce(p.numero, '')) \"Endereço\",\n"
        "       p.telefone \"Telefone\" /*PRG# 3362*/\n"
        "  FROM VALTO_PEC.PROPRIEDADE_RURAL p\n"
        " WHERE p.id_entidade = %1\n"
        "   AND coalesce((SELECT h.tipo FROM VALTO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE h\n"
        "                  WHERE h.id_propriedade_rural = p.id_propriedade_rural\n"
        "                  ORDER BY h.data DESC, h.sequencial_historico_bloqueio DESC LIMIT 1), 'D') <> 'B'");
    p.sql = p.sql.arg(idProprietario); // a number of the program's own
    return p;
}

// :WordSearch stays in the text for the caller to supply. It is compared with the upper-case name,
// so lower-case search text finds nothing.
Pesquisa pesquisaComprador() {
    return pesquisa("SELECT f.nome \"Nome\", f.codigo_funcionario \"Código\" /*PRG #1754*/\n"
                    "  FROM VALTO_RH.FUNCIONARIO f\n"
                    " WHERE f.data_demissao IS NULL\n"
                    "   AND EXISTS (SELECT 1 FROM VALTO_VEN.V_ENTIDADE e WHERE e.id_entidade = f.id_entidade)\n"
                    "   AND upper(f.nome) LIKE :WordSearch\n"
                    "/* Clausula ORDER BY */\n"
                    "ORDER BY \"Nome\"",
                    2);
}

// A currency configured in two of the three columns is still listed once, since IN only tests
// membership, and an empty column adds no row.
Pesquisa pesquisaMoeda() {
    return pesquisa("SELECT i.codigo_indice \"Código\", i.descricao \"Descrição\" /*PRG# 3362*/\n"
                    "  FROM VALTO_FIN.INDICE i\n"
                    " WHERE i.codigo_indice IN (SELECT c.moeda_nacional FROM VALTO.CONFIG_VALTO c\n"
                    "                           UNION ALL SELECT c.moeda_estrangeira1 FROM VALTO.CONFIG_VALTO c\n"
                    "                           UNION ALL SELECT c.moeda_estrangeira2 FROM VALTO.CONFIG_VALTO c)");
}

Pesquisa pesquisaTransportadora() {
    return pesquisa("SELECT t.sequencial_transportadora \"Código\", t.razao_social \"Razão Social\" /*PRG# 3362*/\n"
                    "  FROM VALTO_VEN.TRANSPORTADORA t");
}

// A destination whose active flag is null counts as active.
Pesquisa pesquisaDestinoAbate() {
    return pesquisa("SELECT d.sigla \"Sigla\", d.descricao \"Descrição\" /*PRG# 3362*/\n"
                    "  FROM VALTO_PEC.DESTINO_ABATE d\n"
                    " WHERE d.tipo_destino = 'P' AND coalesce(d.ativo, 1) = 1");
}

// Any active entity qualifies, whatever its type; here a null flag excludes it, unlike the
// destinations above.
Pesquisa pesquisaResponsavelAbate() {
    return pesquisa("SELECT e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.cpf_cnpj /*PRG# 3362*/\n"
                    "  FROM VALTO_VEN.ENTIDADE e\n"
                    " WHERE e.ativa = 1");
}

} // namespace valto::ordens
