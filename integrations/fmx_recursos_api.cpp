/*
 * Finds the path of a service operation in the database and holds the tables that translate
 * dataset columns into JSON members. BuscaRecurso runs a query on each call and leaves the
 * resource's id in ULTIMOIDINTEGRACAO, so that field describes the latest lookup only. The maps
 * need no database: each is a function-local static, built on its first call and handed out by
 * const reference. The same column can have another member name or type in another map, so a map
 * has to be chosen by operation.
 */
#include "fmx_recursos_api.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::integrations {
namespace {

using T = TJSONTipoCampo;
// One-letter aliases keep each map entry short enough to read as a table row: column, member,
// type.
constexpr T S = T::tpString, N = T::tpNumeric, I = T::tpInteger, D = T::tpDate;

TDeDadosParaJSON m(const char *coluna, const char *membro, T tipo) {
    return TDeDadosParaJSON(QString::fromLatin1(coluna), QString::fromLatin1(membro), tipo);
}

} // namespace

TFMXRecursosAPI::TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, int AIDAPI)
    : DBNAME(ADBNAME), NOMEAPI(ANomeAPI), IDAPI(AIDAPI) {}

// Looks the resource up by exact name within the API chosen at construction, by id or, when IDAPI
// is 0, by name. If several rows match, the lowest ID_INTEGRACAO_RECURSO wins. The database is
// resolved by name on each call, so no pointer to it is kept between calls.
QString TFMXRecursosAPI::BuscaRecurso(const QString &ANomeRecurso) {
    db::Database *d = db::Database::byName(DBNAME);
    if (!d) throw Error(QStringLiteral("Banco de dados '%1' não encontrado").arg(DBNAME));
    const db::Result r = d->exec(
        QStringLiteral("SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE\n"
                       "  FROM VALTO_MAT.INTEGRACAO_RECURSO R\n"
                       "  JOIN VALTO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
                       " WHERE R.NOME_RECURSO = :NOME_RECURSO\n"
                       "   AND ((CAST(:ID_INTEGRACAO_API AS numeric) = 0 AND UPPER(A.NOME) = UPPER(:NOME))\n"
                       "        OR A.ID_INTEGRACAO_API = :ID_INTEGRACAO_API)\n"
                       " ORDER BY R.ID_INTEGRACAO_RECURSO LIMIT 1"),
        {{QStringLiteral("NOME_RECURSO"), ANomeRecurso},
         {QStringLiteral("NOME"), NOMEAPI},
         {QStringLiteral("ID_INTEGRACAO_API"), IDAPI}});
    // Set before the path is checked, so the id is already there when the exception below is
    // thrown: a registered resource with a blank path leaves its own id, an unregistered one
    // leaves 0.
    ULTIMOIDINTEGRACAO = r.rowCount() > 0 ? db::variantToInt(r.value(0, 0)) : 0;
    const QString caminho = r.rowCount() > 0 ? r.value(0, QStringLiteral("STORED_PROCEDURE")).toString().trimmed()
                                             : QString();
    if (caminho.isEmpty()) throw Error(QStringLiteral("%1 , Recurso não encontrado/não cadastrado").arg(ANomeRecurso));
    return caminho;
}

// A linear search in which the first match wins, so the order of the entries matters if a column
// appears twice. The pointer refers into itens_ and is valid only as long as the map lives.
const TDeDadosParaJSON *MapaCampos::porColuna(const QString &coluna) const {
    for (const TDeDadosParaJSON &i : itens_)
        if (i.NomeColunaDataSet().compare(coluna, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

// Slaughter schedule with its farm and producer data. Nearly everything travels as text, even
// SEQUENCIA, which goes out as nr_escala_abate here but as the integer in_nr_sequencial in the
// weight maps; QUANTIDADE is the one integer.
const MapaCampos &MapaEscalaAbate() {
    // A blank column matches no dataset column: its member always carries the type's default.
    static const MapaCampos mapa{
        m("NUMERO_ORDEM_PRODUCAO", "nr_op", S), m("DATA_ABATE", "dt_abate", D),
        m("CNPJ_FRIGORIFICO", "cnpj_emp_destino", S), m("PROPRIEDADE_RURAL", "faz_nome", S),
        m("NUMERO_CAR", "faz_num_car", S), m("INCRA", "faz_num_incra", S), m(" ", "faz_num_lar_lau", S),
        m(" ", "faz_num_licenca_ambiental", S), m(" ", "faz_num_licenca_operacao", S), m("NIRF", "faz_num_nirf", S),
        m(" ", "faz_num_sisbov", S), m("PROPRIEDADE_ENDERECO", "faz_endereco", S),
        m("PROPRIEDADE_CIDADE", "faz_cidade", S), m("PROPRIEDADE_ESTADO", "faz_estado", S),
        m("PROPRIEDADE_CEP", "faz_cep", S), m("ID_LOTE_ECOTRACE", "nr_lote_abate", S),
        m("SEQUENCIA", "nr_escala_abate", S), m("SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", S),
        m("CURRAIS", "nr_currais", S), m("SIGLA", "mercado", S), m("QUANTIDADE", "qtde", I),
        m("ESPECIE", "tipo_animal", S), m("GTAS", "gtas", S), m("NOME_PRODUTOR", "prod_nome_razaosocial", S),
        m("CNPJ_PROPRIEDADE", "prod_cpf_cnpj", S), m("INSCRICAO_PRODUTOR", "prod_num_ie", S),
        m("NUMERO_RG", "prod_rg", S), m("RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", S),
        m("DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", D), m("ENDERECO", "prod_endereco", S),
        m("CIDADE", "prod_cidade", S), m("UF", "prod_estado", S), m("CEP", "prod_cep", S),
        m("E_MAIL", "prod_email", S), m(" ", "dt_alteracao_escala", D),
        m("NUMERO_MONITORAMENTO_TAC", "id_monitoramento", S)};
    return mapa;
}

// The producer's invoice, three text members; the number is sent as text as well.
const MapaCampos &MapaNotaFiscal() {
    static const MapaCampos mapa{m("CHAVE_ACESSO", "chave", S), m("NUMERO_NOTA_FISCAL_PRODUTOR", "numero", S),
                                 m("SERIE", "serie", S)};
    return mapa;
}

// Members are mostly the column name with "in_" in front. The exceptions are data_abate
// (in_dt_abate), id_contusao (in_flag_contusao), id_escala_abate (in_nr_escala_abate) and in_dif,
// which keeps its name. The id_ columns are integers except id_destino_mercado, a numeric, and
// id_empresa_abate, a text.
const MapaCampos &MapaClassificacaoAbate() {
    static const MapaCampos mapa{
        m("id_acabamento", "in_id_acabamento", I), m("id_conformacao", "in_id_conformacao", I),
        m("id_contusao", "in_flag_contusao", I), m("data_abate", "in_dt_abate", D),
        m("id_destino_abate", "in_id_destino_abate", I), m("id_destino_mercado", "in_id_destino_mercado", N),
        m("st_genero_animal", "in_st_genero_animal", S), m("st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", S),
        m("id_escala_abate", "in_nr_escala_abate", I), m("id_empresa_abate", "in_id_empresa_abate", S),
        m("st_forn_ie", "in_st_forn_ie", S), m("id_status_integracao", "in_id_status_integracao", I),
        m("nr_banda", "in_nr_banda", I), m("id_maturidade", "in_id_maturidade", I),
        m("nr_lote_abate", "in_nr_lote_abate", S), m("id_raca", "in_id_raca", I),
        m("nr_sequencial", "in_nr_sequencial", I), m("nr_sequencial_final", "in_nr_sequencial_final", I),
        m("st_sisbov", "in_st_sisbov", S), m("st_chip", "in_st_chip", S), m("peso", "in_peso", N),
        m("in_dif", "in_dif", S), m("cod_barra_ind", "in_cod_barra_ind", S)};
    return mapa;
}

// Carries both the weight and the lot. The two maps below each leave one of them out, so the three
// are not interchangeable.
const MapaCampos &MapaPesoResgate() {
    static const MapaCampos mapa{m("DATA_ABATE", "in_dt_abate", D), m("SEQUENCIA", "in_nr_sequencial", I),
                                 m("CARCACA", "in_nr_banda", I), m("PESO", "in_peso", N),
                                 m("ID_LOTE_ECOTRACE", "in_nr_lote_abate", S)};
    return mapa;
}

// Date, sequence and carcass side by side with the new weight; no lot is sent.
const MapaCampos &MapaAtualizaPeso() {
    static const MapaCampos mapa{m("DATA_ABATE", "in_dt_abate", D), m("SEQUENCIA", "in_nr_sequencial", I),
                                 m("CARCACA", "in_nr_banda", I), m("PESO", "in_peso", N)};
    return mapa;
}

// Identifies the weighing by date, sequence, carcass and lot; PESO is absent because a
// cancellation has no weight to send.
const MapaCampos &MapaCancelaPeso() {
    static const MapaCampos mapa{m("DATA_ABATE", "in_dt_abate", D), m("SEQUENCIA", "in_nr_sequencial", I),
                                 m("CARCACA", "in_nr_banda", I), m("ID_LOTE_ECOTRACE", "in_nr_lote_abate", S)};
    return mapa;
}

// This operation's members start with "v_" instead of "in_", so entries copied from another map
// need their member names changed. forn_nfs becomes v_forn_nfes, a single text member.
const MapaCampos &MapaCorrelacionamento() {
    static const MapaCampos mapa{
        m("data_abate", "v_dt_abate", D), m("st_forn_cpf_cnpj", "v_forn_cpf_cnpj", S),
        m("st_forn_ie", "v_forn_ie", S), m("forn_nfs", "v_forn_nfes", S), m("nr_lote_abate", "v_nr_lote_abate", S),
        m("nr_sequencial", "v_nr_sequencial", I), m("nr_sequencial_final", "v_nr_sequencial_final", I),
        m("id_escala_abate", "v_nr_escala_abate", I)};
    return mapa;
}

// The date column is dt_abate here, not data_abate as in the classification map. Since porColuna
// ignores case but not spelling, a dataset for this map must use that name.
const MapaCampos &MapaCodigoBarras() {
    static const MapaCampos mapa{m("dt_abate", "in_dt_abate", D), m("nr_sequencial", "in_nr_sequencial", I),
                                 m("nr_lote_abate", "in_nr_lote_abate", S), m("nr_lado", "in_nr_lado", I)};
    return mapa;
}

} // namespace valto::integrations
