/*
 * Lists the cattle purchase orders of one production line for the period around a base date, as a
 * grid and as a planner, and runs edits and state changes on them. TCF_OrdemCompra builds the
 * controls and queries, and TF_OrdemCompra attaches the behaviour. FormShow fills the line combo
 * and ends in B_LocalizaClick, which binds the filter, reopens MainTable and updates the planner.
 * MainTable's current row is the shared state that ordemAtual, the buttons and the actions follow.
 * Its insert, post and delete handlers set defaults, check the save and remove dependent rows.
 */
#include "ordem_compra.h"
#include "framework/registro_janelas.h"
#include "platform/core/clock.h"

#include "framework/controls.h"
#include "framework/dialogs.h"
#include "platform/core/errors.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "framework/planner.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "integrations/sefaz.h"
#include "purchase_orders/core/acoes_estado.h"
#include "purchase_orders/core/checagem_gravacao.h"
#include "purchase_orders/core/direitos_ordem.h"
#include "purchase_orders/core/partes_ordem.h"
#include "purchase_orders/core/pesquisa_ordem.h"
#include "purchase_orders/core/planner_ordens.h"
#include "purchase_orders/core/procedencia.h"
#include "purchase_orders/lista/ordem_compra_pesquisa.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/planner/planner_ordem_compra.h"
#include "purchase_orders/workflow/acoes_ordem.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace valto::ordens {

namespace {

// Offers the active lines of process type 'M' whose company passes the permission function. Lines
// of the session's own company sort first, which matters because FormShow selects the first entry.
// Each row carries both the line id and its company code, and the filter needs the two together.
const char *kEmpresa =
    "SELECT l.id_linha_producao, l.codigo_empresa, l.descricao, l.pesagem_item_recebimento,\n"
    "       l.utiliza_integ_api_tarnwick\n"
    "  FROM valto_pcp.linha_producao l\n"
    "  JOIN valto_fis.empresa e ON e.codigo_empresa = l.codigo_empresa\n"
    " WHERE l.ativa = 1 AND l.tipo_processo = 'M' AND valto.permissao_empresa(l.codigo_empresa) = 1\n"
    " ORDER BY CASE WHEN l.codigo_empresa = valto.pkg_valto__get_empresa() THEN 0 ELSE 1 END, l.descricao";

// Every column the order record writes appears once, under the name the
// windows use; the update statements map those names back to the table.
// The orders of the period are numbered and sorted as bare keys first (k); the
// wide columns and per-row functions are joined to each key as the cursor hands
// rows out, so the first page does not pay for the whole period. The day
// numbering therefore counts the period's orders before any grid filter.
const char *kLista =
    "SELECT /*PRG# 3356*/ x.*, coalesce(x.\"Distância Terra\", 0) + coalesce(x.\"Distância Asfalto\", 0) AS \"Distância Total\",\n"
    "       k.campo_resource\n"
    "  FROM (SELECT o.id_ordem_compra_gado AS id_chave_lista,\n"
    "               row_number() OVER (PARTITION BY o.data_abate ORDER BY o.id_ordem_compra_gado) - 1 AS campo_resource\n"
    "          FROM valto_pec.ordem_compra_gado o\n"
    "         WHERE o.codigo_empresa = :EMPRESA AND o.tipo_registro = 'C'\n"
    "           AND (:ID_LINHA_PRODUCAO::numeric = 0 OR o.id_linha_producao = :ID_LINHA_PRODUCAO::numeric)\n"
    "           AND o.situacao IN (:SITUACAO1, :SITUACAO2, :SITUACAO3, :SITUACAO4, :SITUACAO5, :SITUACAO6)\n"
    "           AND (:ORDEM_COMPRA::numeric = 0 OR o.data_compra BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
    "           AND (:ABATE::numeric = 0 OR o.data_abate BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
    "           AND (:FECHAMENTO::numeric = 0 OR o.data_fechamento BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
    "           AND (:EMISSAO::numeric = 0 OR o.data_emissao BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
    "           AND (:ASSESSOR::numeric = 0 OR coalesce(o.id_entidade_acessor, 0) = :ASSESSOR::numeric)\n"
    "           AND (:ID_ORDEM_COMPRA_GADO::numeric = 0 OR o.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO::numeric)\n"
    "           AND (:ID_ESPECIE_GADO::numeric = 0 OR EXISTS (SELECT 1 FROM valto_pec.item_ordem_compra_gado it\n"
    "                 WHERE it.id_ordem_compra_gado = o.id_ordem_compra_gado\n"
    "                   AND it.id_especie_gado = :ID_ESPECIE_GADO::numeric))\n"
    "           AND ((:PROPRIETARIO_NOTA::numeric = 1 AND EXISTS (SELECT 1 FROM valto_pec.acerto a\n"
    "                   JOIN valto_pec.acerto_nota_fiscal an ON an.id_acerto = a.id_acerto\n"
    "                   JOIN valto_mat.nota_entrada ne ON ne.id_nota_entrada = an.id_nota_entrada\n"
    "                  WHERE a.id_ordem_compra_gado = o.id_ordem_compra_gado AND coalesce(an.tipo_nota, ' ') <> 'C'\n"
    "                    AND (:PROPRIETARIO::numeric = 0 OR ne.codigo_fornecedor = :PROPRIETARIO::numeric)))\n"
    "             OR (:PROPRIETARIO_NOTA::numeric <> 1 AND (:PROPRIETARIO::numeric = 0\n"
    "                   OR coalesce(o.id_entidade_proprietario, 0) = :PROPRIETARIO::numeric)))\n"
    "         ORDER BY o.id_ordem_compra_gado) k\n"
    " CROSS JOIN LATERAL (SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado,\n"
    "               o.xmin::text AS versao_registro,\n"
    "               o.data_compra AS \"Data\", o.usuario AS \"Comprador\", o.valor_total AS \"Valor Total\",\n"
    "               o.situacao AS \"Situação\",\n"
    "               substr(valto_pec.pkg_ordem_compra_gado__descricao_situacao(o.situacao), 1, 10) AS \"Descrição Situação\",\n"
    "               o.codigo_empresa AS \"Empresa\", o.id_linha_producao, o.id_propriedade_rural, o.id_entidade_acessor,\n"
    "               o.id_entidade_proprietario, o.data_embarque AS \"Data Embarque\", o.data_abate AS \"Data Abate\",\n"
    "               o.pesar_balanca AS \"Pesar Balança\", o.peso_morto AS \"Peso Morto\", o.funrural_livre AS \"Funrural\",\n"
    "               o.observacao AS \"Observação\", o.observacao_recebimento AS \"Observação Recebimento\",\n"
    "               o.aliquota_icms, o.reducao_icms, o.valor_icms, o.aliquota_funrural, o.valor_funrural,\n"
    "               o.data_fechamento, o.usuario_fechamento, o.data_aprovacao, o.usuario_aprovacao, o.data_emissao,\n"
    "               o.porcentagem_comissao, o.valor_comissao, o.quantidade_caminhao AS \"Quantidade Caminhão\",\n"
    "               o.km_frete, o.valor_total_frete, o.total_pauta, o.cabeca, o.compra_transferencia,\n"
    "               o.codigo_indice AS \"Código Moeda\", o.tipo_frete AS \"Tipo Frete\",\n"
    "               o.sequencial_transportadora AS \"Código Transportadora\", o.tipo_abate, o.participa_programa_bonus,\n"
    "               o.codigo_funcionario AS \"Código Funcionário\", o.justificativa_cancelamento,\n"
    "               o.desconsidera_despesa_acessoria, o.rastreado, o.id_destino_abate, o.numero_monitoramento_tac,\n"
    "               o.id_ordem_compra_integracao, o.peso_origem, o.rendimento_negociado, o.rendimento_real,\n"
    "               o.quebra_peso_viagem_cb, o.quebra_sobra_cb, o.prejuizo_lucro_lote, o.aumento_diminuicao_custo,\n"
    "               o.observacao_transporte, o.id_entidade_responsavel_abate, o.prioridade_solicitacao,\n"
    "               o.id_preco_originacao, o.justificativa_acima_tabela, o.id_propriedade_rural_receb,\n"
    "               o.id_entidade_proprietario_receb, o.numero_monit_tac_receb, o.negociacao_mercado_futuro,\n"
    "               o.situacao_negociacao_m_futuro, o.resposta_negociacao_m_futuro, o.justifica_recusa_negociacao,\n"
    "               o.imprimir_etiqueta_couro, o.dias_prazo_negociado, o.id_contrato_mp, o.peso_aplicado_contrato,\n"
    "               o.valor_base_macho, o.percentual_acrescimo_funrural, o.ajuste_macho_prazo,\n"
    "               o.tipo_ajuste_macho_prazo, o.liberado_para_acerto, o.data_liberacao_acerto,\n"
    "               o.usuario_liberacao_acerto, o.id_modifica_oc, o.data_validade, o.id_ordem_recebimento,\n"
    "               ea.codigo_entidade AS \"Código Assessor\", ea.nome AS \"Assessor Pecuário\",\n"
    "               ep.codigo_entidade AS \"Código Pecuarista\", ep.nome AS \"Pecuarista\",\n"
    "               ep.id_entidade AS id_pecuarista, ep.tipo_entidade, f.nome AS \"Comprador Ordem Compra\",\n"
    "               CASE WHEN pr.cnpj_propriedade IS NOT NULL THEN pr.cnpj_propriedade\n"
    "                    WHEN length(valto.so_numero(ep.cpf_cnpj)) <= 11\n"
    "                    THEN to_char(valto.so_numero(ep.cpf_cnpj)::numeric, 'FM000\".\"000\".\"000\"-\"00')\n"
    "                    ELSE valto.formata_cnpj(valto.so_numero(ep.cpf_cnpj)) END AS cpf_cnpj,\n"
    "               pr.inscricao_produtor AS rg_inscricao,\n"
    "               CASE pc.previdencia_contribuicao WHEN 'I' THEN 'Contribuinte Individual'\n"
    "                    WHEN 'S' THEN 'Segurado Especial' ELSE 'Não Informado' END AS previdencia,\n"
    "               pr.descricao AS \"Propriedade Rural\", ci.descricao AS \"Cidade\", ci.uf, pr.numero_car,\n"
    "               pr.longitude, pr.latitude, pr.cnpj_propriedade,\n"
    "               pr.distancia_terra AS \"Distância Terra\", pr.distancia_asfalto AS \"Distância Asfalto\",\n"
    "               pg.viagens AS \"Viagens\", coalesce(o.km_frete, 0) * pg.viagens AS \"Total Km\",\n"
    "               to_char(sysdate(), 'DD') || ' de ' || (ARRAY['janeiro', 'fevereiro', 'março', 'abril', 'maio',\n"
    "                 'junho', 'julho', 'agosto', 'setembro', 'outubro', 'novembro', 'dezembro'])\n"
    "                 [extract(month FROM sysdate())::int] || ' de ' || to_char(sysdate(), 'YYYY') AS \"Emissão\",\n"
    "               i.descricao AS \"Descrição Moeda\", t.razao_social AS \"Razão Social Transportadora\",\n"
    "               orc.procedencia AS procedencia_ordem_recebimento,\n"
    "               valto_pec.pkg_escala_ordem_compra__situacao_previsao_empresa(o.id_linha_producao, o.data_abate,\n"
    "                 o.codigo_empresa) AS situacao_escala_oc,\n"
    "               valto_pec.pkg_ordem_compra_gado__status_monitoramento(o.id_ordem_compra_gado) AS status_monitoramento,\n"
    "               cmp.dias_media_indicadores, cmp.data_vigencia_inicial, cmp.data_vigencia_final,\n"
    "               p.utiliza_validade_oc, d.sigla, d.descricao AS descricao_destino_abate,\n"
    "               d.exige_conferencia_assinatura, pc.habilitado_ue,\n"
    "               er.nome AS responsavel_abate, er.codigo_entidade AS codigo_responsavel_abate,\n"
    "               prr.descricao AS desc_propriedade_recebimento, eer.codigo_entidade AS codigo_entidade_receb,\n"
    "               eer.nome AS nome_entidade_receb,\n"
    "               CASE o.situacao_negociacao_m_futuro\n"
    "                    WHEN 'A' THEN 'Aceita - ' || to_char(o.resposta_negociacao_m_futuro, 'DD/MM/YYYY HH24:MI')\n"
    "                    WHEN 'R' THEN 'Recusada - ' || to_char(o.resposta_negociacao_m_futuro, 'DD/MM/YYYY HH24:MI')\n"
    "                    ELSE 'Pendente' END AS descr_sit_negociacao_m_futuro,\n"
    "               0 AS media_indicadores, 0 AS peso_aplicado_indicadores, 0 AS media_hedge,\n"
    "               0 AS peso_aplicado_hedge, 0 AS valor_fat_base, 0 AS valor_fat_prazo, 0 AS valor_fat_funrural,\n"
    "               0 AS valor_fat_acerto\n"
    "          FROM valto_pec.ordem_compra_gado o\n"
    "          LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "          LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    "          LEFT JOIN valto_ven.entidade er ON er.id_entidade = o.id_entidade_responsavel_abate\n"
    "          LEFT JOIN valto_ven.entidade eer ON eer.id_entidade = o.id_entidade_proprietario_receb\n"
    "          LEFT JOIN valto_pec.pecuarista pc ON pc.id_entidade = o.id_entidade_proprietario\n"
    "          LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
    "          LEFT JOIN valto_pec.propriedade_rural prr ON prr.id_propriedade_rural = o.id_propriedade_rural_receb\n"
    "          LEFT JOIN valto_fin.cep c ON c.cep = pr.cep\n"
    "          LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = c.codigo_cidade\n"
    "          LEFT JOIN valto_pec.destino_abate d ON d.id_destino_abate = o.id_destino_abate\n"
    "          LEFT JOIN valto_ven.transportadora t ON t.sequencial_transportadora = o.sequencial_transportadora\n"
    "          LEFT JOIN valto_rh.funcionario f ON f.codigo_funcionario = o.codigo_funcionario\n"
    "          LEFT JOIN valto_pec.ordem_compra_gado orc ON orc.id_ordem_compra_gado = o.id_ordem_recebimento\n"
    "          LEFT JOIN valto_pec.contrato_mp cmp ON cmp.id_contrato_mp = o.id_contrato_mp\n"
    "          LEFT JOIN LATERAL (SELECT count(*) AS viagens FROM valto_pec.pesagem_gado g\n"
    "                              WHERE g.id_ordem_compra_gado = o.id_ordem_compra_gado) pg ON true\n"
    "          JOIN valto_fin.indice i ON i.codigo_indice = o.codigo_indice\n"
    "          JOIN valto_pec.parametros p ON p.codigo_empresa = o.codigo_empresa\n"
    "         WHERE o.id_ordem_compra_gado = k.id_chave_lista) x\n"
    " WHERE 1 = 1\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    " ORDER BY \"Número Ordem Compra\"";

// Columns written by both statements (dataset field, table column).
const char *const kColunasGravadas[][2] = {
    {"Data", "data_compra"}, {"Comprador", "usuario"}, {"Valor Total", "valor_total"},
    {"Empresa", "codigo_empresa"}, {"ID_PROPRIEDADE_RURAL", "id_propriedade_rural"},
    {"ID_ENTIDADE_ACESSOR", "id_entidade_acessor"}, {"ID_ENTIDADE_PROPRIETARIO", "id_entidade_proprietario"},
    {"Data Embarque", "data_embarque"}, {"Data Abate", "data_abate"}, {"Pesar Balança", "pesar_balanca"},
    {"Peso Morto", "peso_morto"}, {"Funrural", "funrural_livre"}, {"Observação", "observacao"},
    {"Observação Recebimento", "observacao_recebimento"}, {"ALIQUOTA_ICMS", "aliquota_icms"},
    {"REDUCAO_ICMS", "reducao_icms"}, {"VALOR_ICMS", "valor_icms"}, {"ALIQUOTA_FUNRURAL", "aliquota_funrural"},
    {"VALOR_FUNRURAL", "valor_funrural"}, {"DATA_EMISSAO", "data_emissao"},
    {"PORCENTAGEM_COMISSAO", "porcentagem_comissao"}, {"VALOR_COMISSAO", "valor_comissao"},
    {"Quantidade Caminhão", "quantidade_caminhao"}, {"KM_FRETE", "km_frete"},
    {"VALOR_TOTAL_FRETE", "valor_total_frete"}, {"TOTAL_PAUTA", "total_pauta"}, {"CABECA", "cabeca"},
    {"COMPRA_TRANSFERENCIA", "compra_transferencia"}, {"Código Moeda", "codigo_indice"},
    {"Tipo Frete", "tipo_frete"}, {"Código Transportadora", "sequencial_transportadora"},
    {"TIPO_ABATE", "tipo_abate"}, {"PARTICIPA_PROGRAMA_BONUS", "participa_programa_bonus"},
    {"Código Funcionário", "codigo_funcionario"}, {"DESCONSIDERA_DESPESA_ACESSORIA", "desconsidera_despesa_acessoria"},
    {"RASTREADO", "rastreado"}, {"ID_DESTINO_ABATE", "id_destino_abate"},
    {"NUMERO_MONITORAMENTO_TAC", "numero_monitoramento_tac"}, {"ID_ORDEM_COMPRA_INTEGRACAO", "id_ordem_compra_integracao"},
    {"PESO_ORIGEM", "peso_origem"}, {"RENDIMENTO_NEGOCIADO", "rendimento_negociado"},
    {"RENDIMENTO_REAL", "rendimento_real"}, {"QUEBRA_PESO_VIAGEM_CB", "quebra_peso_viagem_cb"},
    {"QUEBRA_SOBRA_CB", "quebra_sobra_cb"}, {"PREJUIZO_LUCRO_LOTE", "prejuizo_lucro_lote"},
    {"AUMENTO_DIMINUICAO_CUSTO", "aumento_diminuicao_custo"}, {"OBSERVACAO_TRANSPORTE", "observacao_transporte"},
    {"ID_ENTIDADE_RESPONSAVEL_ABATE", "id_entidade_responsavel_abate"},
    {"PRIORIDADE_SOLICITACAO", "prioridade_solicitacao"}, {"ID_PRECO_ORIGINACAO", "id_preco_originacao"},
    {"ID_PROPRIEDADE_RURAL_RECEB", "id_propriedade_rural_receb"},
    {"ID_ENTIDADE_PROPRIETARIO_RECEB", "id_entidade_proprietario_receb"},
    {"NUMERO_MONIT_TAC_RECEB", "numero_monit_tac_receb"}, {"NEGOCIACAO_MERCADO_FUTURO", "negociacao_mercado_futuro"},
    {"IMPRIMIR_ETIQUETA_COURO", "imprimir_etiqueta_couro"}, {"DIAS_PRAZO_NEGOCIADO", "dias_prazo_negociado"},
    {"ID_CONTRATO_MP", "id_contrato_mp"}, {"PESO_APLICADO_CONTRATO", "peso_aplicado_contrato"},
    {"VALOR_BASE_MACHO", "valor_base_macho"}, {"PERCENTUAL_ACRESCIMO_FUNRURAL", "percentual_acrescimo_funrural"},
    {"AJUSTE_MACHO_PRAZO", "ajuste_macho_prazo"},
};
// Only the insert writes these; only the modify statement writes the others.
// The situation and what the state actions stamp with it are written by those
// actions alone, so saving a row read before an action cannot undo it.
const char *const kSoInclusao[][2] = {{"ID_ORDEM_COMPRA_GADO", "id_ordem_compra_gado"},
                                      {"ID_LINHA_PRODUCAO", "id_linha_producao"},
                                      {"Situação", "situacao"},
                                      {"DATA_FECHAMENTO", "data_fechamento"},
                                      {"USUARIO_FECHAMENTO", "usuario_fechamento"},
                                      {"DATA_APROVACAO", "data_aprovacao"},
                                      {"USUARIO_APROVACAO", "usuario_aprovacao"},
                                      {"JUSTIFICATIVA_ACIMA_TABELA", "justificativa_acima_tabela"},
                                      {"SITUACAO_NEGOCIACAO_M_FUTURO", "situacao_negociacao_m_futuro"}};
// These columns appear in the SET list only. The INSERT does not name them, so a value placed in
// one of these fields on a new row is not sent by that statement.
const char *const kSoAlteracao[][2] = {{"TIPO_AJUSTE_MACHO_PRAZO", "tipo_ajuste_macho_prazo"},
                                       {"LIBERADO_PARA_ACERTO", "liberado_para_acerto"},
                                       {"DATA_LIBERACAO_ACERTO", "data_liberacao_acerto"},
                                       {"USUARIO_LIBERACAO_ACERTO", "usuario_liberacao_acerto"}};

// Turns a dataset field name into a quoted parameter, so that names with spaces and accents still
// work: Data Abate becomes :"Data Abate". The name is decoded as UTF-8 because the tables above
// hold accented text.
QString parametro(const char *campo) { return QStringLiteral(":\"") + QString::fromUtf8(campo) + QLatin1Char('"'); }

// Builds the insert, update and delete statements from the three column tables, so a column is
// added in one place. The pair {"Data Abate", "data_abate"} gives data_abate in the column list,
// :"Data Abate" in the value list and data_abate = :"Data Abate" in the SET list.
db::UpdateSql atualizacaoDaLista() {
    QStringList colunas, valores, atribuicoes;
    // Column and value are appended in the same step, so the nth value always belongs to the nth
    // column. Filling the two lists separately would risk shifting values into neighbouring
    // columns.
    auto inclui = [&](const char *const(&par)[2]) {
        colunas << QString::fromLatin1(par[1]);
        valores << parametro(par[0]);
    };
    auto altera = [&](const char *const(&par)[2]) {
        atribuicoes << QString::fromLatin1(par[1]) + QStringLiteral(" = ") + parametro(par[0]);
    };
    for (const auto &par : kSoInclusao) inclui(par);
    for (const auto &par : kColunasGravadas) {
        inclui(par);
        altera(par);
    }
    for (const auto &par : kSoAlteracao) altera(par);
    db::UpdateSql u;
    u.insertSql = QStringList{QStringLiteral("INSERT INTO valto_pec.ordem_compra_gado /*PRG# 3356*/ (") +
                              colunas.join(QStringLiteral(", ")) + QStringLiteral(")\nVALUES (") +
                              valores.join(QStringLiteral(", ")) + QStringLiteral(")")};
    // The row is found by the OLD_ form of the key name, while the values being written use the
    // plain field names.
    u.modifySql = QStringList{QStringLiteral("UPDATE valto_pec.ordem_compra_gado /*PRG# 3356*/\n   SET ") +
                              atribuicoes.join(QStringLiteral(",\n       ")) +
                              QStringLiteral("\n WHERE id_ordem_compra_gado = :\"OLD_Número Ordem Compra\"")};
    u.deleteSql = QStringList{QStringLiteral("DELETE FROM valto_pec.ordem_compra_gado /*PRG# 3356*/\n"
                                             " WHERE id_ordem_compra_gado = :\"OLD_Número Ordem Compra\"")};
    // Here the table column comes first and the dataset field second, the reverse of the pairs in
    // the column tables above.
    u.version = {QStringLiteral("valto_pec.ordem_compra_gado"),
                 {{QStringLiteral("id_ordem_compra_gado"), QStringLiteral("Número Ordem Compra")}}};
    return u;
}

// The grid's columns and their captions; every other column of the row stays
// hidden. Flags show as check boxes.
struct ColunaGrade {
    // Dataset field name in UTF-8, compared without regard to case by colunaGrade.
    const char *campo;
    const char *titulo;
    // True sends the field to DelegadoMarcas, which draws a check box. Entries that give only two
    // strings keep the default and show as text.
    bool marca = false;
};
// The order of the entries is the order on screen, so moving a line here moves the column. An
// entry may rename a field: "Descrição Situação" appears as "Situação", and CABECA as "Cabeças". A
// field of the query that is not listed is hidden when the table opens.
const ColunaGrade kColunasGrade[] = {
    {"Número Ordem Compra", "Número Ordem Compra"},
    {"Data", "Data"},
    {"Descrição Situação", "Situação"},
    {"Data Embarque", "Data Embarque"},
    {"Data Abate", "Data Abate"},
    {"Pesar Balança", "Pesar Balança", true},
    {"Peso Morto", "Peso Morto", true},
    {"Funrural", "Funrural", true},
    {"Valor Total", "Valor Total"},
    {"CABECA", "Cabeças"},
    {"Quantidade Caminhão", "Quantidade Caminhão"},
    {"Código Assessor", "Código Assessor"},
    {"Assessor Pecuário", "Assessor Pecuário"},
    {"Código Pecuarista", "Código Pecuarista"},
    {"Pecuarista", "Pecuarista"},
    {"Comprador Ordem Compra", "Comprador"},
    {"Propriedade Rural", "Propriedade Rural"},
    {"Cidade", "Cidade"},
    {"UF", "UF"},
    {"Distância Terra", "Distância Terra"},
    {"Distância Asfalto", "Distância Asfalto"},
    {"Viagens", "Viagens"},
    {"Total Km", "Total Km"},
    {"Descrição Moeda", "Moeda"},
    {"Razão Social Transportadora", "Transportadora"},
    {"Observação", "Observação"},
    {"Distância Total", "Distância Total"},
};

// Null means the column is not for the grid. The comparison ignores case because PostgreSQL
// returns unquoted names in lower case: the query yields cabeca and uf, while the table above says
// CABECA and UF. The pointer refers to the constant table, so it stays valid.
const ColunaGrade *colunaGrade(const QString &campo) {
    for (const ColunaGrade &c : kColunasGrade)
        if (campo.compare(QString::fromUtf8(c.campo), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// The button starts disabled and stays so until AtivaBotoes has an order to judge, so no state
// action can be clicked before the list is read.
QPushButton *botaoEstado(QWidget *pai, QLayout *layout, const char *nome, const QString &texto) {
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setEnabled(false);
    layout->addWidget(b);
    return b;
}

} // namespace

// Creates the controls and gives the queries their SQL, but opens nothing. Data arrives only when
// FormShow runs in the derived class.
TCF_OrdemCompra::TCF_OrdemCompra(QWidget *parent) : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_OrdemCompra"));
    setWindowTitle(QStringLiteral("Ordens de Compra de Matéria Prima"));
    b_enviar = ui::addToolButton(ToolBar1, QStringLiteral("b_enviar"), QStringLiteral("&Enviar"), QString());
    btnReprogramar = ui::addToolButton(ToolBar1, QStringLiteral("btnReprogramar"), QStringLiteral("&Reprogramar"), QString());
    btnFecharPrevisao = ui::addToolButton(ToolBar1, QStringLiteral("btnFecharPrevisao"), QStringLiteral("&Fechar Previsão Abate"),
                                   QStringLiteral("Fechar previsão de Escala de Abate por linha"));
    // the forecast button shows by the company's setting once the list reads it
    btnFecharPrevisao->hide();

    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setSql(QString::fromUtf8(kEmpresa));
    MainTable->setSql(QString::fromUtf8(kLista));
    // its keys are numbered and sorted first and the wide columns joined per
    // row fetched: the plan for the whole result streams the first page
    MainTable->setPlannedForWholeResult(true);
    Q_Parametro_Compra = new db::Query(this);
    Q_Parametro_Compra->setObjectName(QStringLiteral("Q_Parametro_Compra"));
    Q_Parametro_Compra->setSql(QStringLiteral("SELECT * FROM valto_pec.parametro_ordem_compra_gado /*PRG# 3356*/\n"
                                              " WHERE codigo_empresa = :CODIGO_EMPRESA"));
    Q_TotalOrdemCompra = new db::Query(this);
    Q_TotalOrdemCompra->setObjectName(QStringLiteral("Q_TotalOrdemCompra"));
    Q_TotalOrdemCompra->setSql(sqlTotalOrdemCompra());

    auto *layout = new QVBoxLayout(ClientArea);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Linha Produção"), ClientArea));
    DBLookupComboBox1 = new QComboBox(ClientArea);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(260);
    topo->addWidget(DBLookupComboBox1);
    topo->addWidget(new QLabel(QStringLiteral("Data Base"), ClientArea));
    cxDatePeriodo = new ui::DBDateEdit(ClientArea);
    cxDatePeriodo->setObjectName(QStringLiteral("cxDatePeriodo"));
    topo->addWidget(cxDatePeriodo);
    topo->addStretch();
    layout->addLayout(topo);

    PageControl1 = new QTabWidget(ClientArea);
    DBPlanner2 = new ui::TPlanner(PageControl1);
    DBPlanner2->setObjectName(QStringLiteral("DBPlanner2"));
    DBGrid1 = new ui::DbGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataset(MainTable);
    // The check-box fields are gathered from the column table, so marking a new flag there is
    // enough and the delegate needs no change.
    QSet<QString> marcas;
    for (const ColunaGrade &c : kColunasGrade)
        if (c.marca) marcas.insert(QString::fromUtf8(c.campo));
    DBGrid1->setItemDelegate(new DelegadoMarcas(DBGrid1, marcas));
    // the columns in the order of the table above, whatever the query's order
    connect(DBGrid1->datasetModel(), &QAbstractItemModel::modelReset, DBGrid1, [g = DBGrid1] {
        // moveSection works with visual positions, while columnOfField gives the model's column,
        // hence the visualIndex calls. Placing from left to right keeps the positions already
        // filled untouched. With model columns A, B, C and a table asking for C then A, C moves
        // from 2 to 0, giving C, A, B, and A is then already at 1 and stays.
        QHeaderView *h = g->horizontalHeader();
        int posicao = 0;
        for (const ColunaGrade &c : kColunasGrade) {
            const int coluna = g->columnOfField(QString::fromUtf8(c.campo));
            // A field the query did not return is skipped without using up a position, so the
            // columns after it close the gap.
            if (coluna < 0) continue;
            if (h->visualIndex(coluna) != posicao) h->moveSection(h->visualIndex(coluna), posicao);
            ++posicao;
        }
    });
    PageControl1->addTab(DBPlanner2, QStringLiteral("Planejamento"));
    PageControl1->addTab(DBGrid1, QStringLiteral("Ordens de Compra"));
    layout->addWidget(PageControl1, 1);
    Grid = DBGrid1;

    auto *rodape = new QHBoxLayout;
    SpeedButton1 = botaoEstado(ClientArea, rodape, "SpeedButton1", QStringLiteral("&Fechar"));
    SpeedButton2 = botaoEstado(ClientArea, rodape, "SpeedButton2", QStringLiteral("&Cancelar"));
    SpeedButton3 = botaoEstado(ClientArea, rodape, "SpeedButton3", QStringLiteral("C&alcular"));
    SpeedButton4 = botaoEstado(ClientArea, rodape, "SpeedButton4", QStringLiteral("A&provar"));
    rodape->addStretch();
    const struct {
        const char *texto;
        const char *situacao;
    } legenda[] = {{"Pendentes", "PE"}, {"Fechadas", "FE"},     {"Aprovadas", "AP"},
                   {"Recebidas", "RE"}, {"Calculadas", "AC"}, {"Canceladas", "CA"}};
    for (const auto &l : legenda) {
        auto *label = new QLabel(QString::fromUtf8(l.texto), ClientArea);
        const quint32 cor = corDaSituacaoNoPlanner(QString::fromLatin1(l.situacao));
        // Six hexadecimal digits padded with zeros: 0xFF becomes #0000ff. Without the padding it
        // would be #ff, which is not a valid colour.
        label->setStyleSheet(QStringLiteral("color: #%1").arg(cor, 6, 16, QLatin1Char('0')));
        rodape->addWidget(label);
    }
    layout->addLayout(rodape);
    resize(1100, 700);
}

// Attaches the dataset handlers, the display formats and the signals to what the base constructor
// built. The planner is created here because it draws on DBPlanner2, which exists only after that
// constructor has run.
TF_OrdemCompra::TF_OrdemCompra(QWidget *parent) : TCF_OrdemCompra(parent) {
    planner_ = new PlannerOrdemCompra(DBPlanner2, sessionDatabase(), this);
    F_OrdemCompraPesquisa = new TF_OrdemCompraPesquisa(this);
    // Moving to another row re-evaluates the buttons, and AtivaBotoes reads the order's state from
    // the database to do so. Anything slow added to that method is paid for on each row the user
    // passes.
    MainTable->afterScroll = [this](db::Query &) {
        AtivaBotoes();
        AtualizaBotaoPrevisao();
    };
    Q_Parametro_Compra->afterOpen = [this](db::Query &) { Q_Parametro_CompraAfterOpen(); };
    UPD_MainTable = atualizacaoDaLista();
    // These formats affect display only. Despite the loop variable's name, the list also covers
    // distances, yields and weights that show two decimals.
    for (const char *dinheiro : {"Valor Total", "VALOR_ICMS", "VALOR_FUNRURAL", "VALOR_COMISSAO", "VALOR_TOTAL_FRETE",
                                 "TOTAL_PAUTA", "PREJUIZO_LUCRO_LOTE", "AUMENTO_DIMINUICAO_CUSTO", "VALOR_BASE_MACHO",
                                 "AJUSTE_MACHO_PRAZO", "PESO_APLICADO_CONTRATO", "Distância Terra", "Distância Asfalto",
                                 "Distância Total", "Total Km", "KM_FRETE", "RENDIMENTO_NEGOCIADO", "RENDIMENTO_REAL",
                                 "media_indicadores", "peso_aplicado_indicadores", "media_hedge", "peso_aplicado_hedge",
                                 "valor_fat_base", "valor_fat_prazo", "valor_fat_funrural", "valor_fat_acerto"})
        MainTable->fieldSetup(QString::fromUtf8(dinheiro)).displayFormat = QStringLiteral("##,###,##0.00");
    // These weights show three decimals instead of two.
    for (const char *peso : {"PESO_ORIGEM", "QUEBRA_PESO_VIAGEM_CB", "QUEBRA_SOBRA_CB"})
        MainTable->fieldSetup(QString::fromUtf8(peso)).displayFormat = QStringLiteral("##,###,##0.000");
    MainTable->fieldSetup(QStringLiteral("PERCENTUAL_ACRESCIMO_FUNRURAL")).displayFormat = QStringLiteral("##,###,##0.0");
    MainTable->afterInsert = [this](db::Query &q) { MainTableAfterInsert(q); };
    MainTable->beforePost = [this](db::Query &q) { MainTableBeforePost(q); };
    MainTable->beforeDelete = [this](db::Query &q) { MainTableBeforeDelete(q); };
    // Opening an order from the planner follows the same path as the change button and respects
    // its enabled state. An order that is not in the open list is ignored, since the editor works
    // on MainTable's current row.
    connect(planner_, &PlannerOrdemCompra::ordemAberta, this, ui::guarded([this](qlonglong id) {
                if (!MainTable->active() || !MainTable->locate(QStringLiteral("Número Ordem Compra"), id)) return;
                if (B_Altera->isEnabled()) B_AlteraClick();
            }));
    connect(DBGrid1, &ui::DbGrid::titleClicked, this,
            ui::guarded([this](int coluna, const QString &) { CliqueTitulo(DBGrid1, coluna); }));
    // Qt emits activated only when the user picks an entry. Filling the combo or setting its index
    // in FormShow therefore does not start a search for each change.
    connect(DBLookupComboBox1, QOverload<int>::of(&QComboBox::activated), this,
            ui::guarded([this](int) { B_LocalizaClick(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this](bool) { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, ui::guarded([this](bool) { SpeedButton2Click(); }));
    connect(SpeedButton4, &QPushButton::clicked, this, ui::guarded([this](bool) { SpeedButton4Click(); }));
    connect(b_enviar, &QToolButton::clicked, this, ui::guarded([this](bool) { b_enviarClick(); }));
    connect(btnReprogramar, &QToolButton::clicked, this, ui::guarded([this](bool) { btnReprogramarClick(); }));
    connect(btnFecharPrevisao, &QToolButton::clicked, this, ui::guarded([this](bool) { btnFecharPrevisaoClick(); }));
    // Selecting an order in the planner moves the list to the same row. The state buttons take
    // their order from that row, so they act on what was selected in the planner.
    connect(planner_, &PlannerOrdemCompra::ordemSelecionada, this, ui::guarded([this](qlonglong id) {
                if (MainTable->active()) MainTable->locate(QStringLiteral("Número Ordem Compra"), id);
            }));
    // a moved order is written by the planner; the list reads it again
    connect(planner_, &PlannerOrdemCompra::dataAbateAlterada, this,
            ui::guarded([this](qlonglong id, const QDate &) { releRow(id); }));
}

TF_OrdemCompra::~TF_OrdemCompra() = default;

// Company code of the chosen line, kept in a second data role beside the line id. It is 0 when the
// combo has no selection.
qlonglong TF_OrdemCompra::empresaSelecionada() const {
    const int i = DBLookupComboBox1->currentIndex();
    return i < 0 ? 0 : DBLookupComboBox1->itemData(i, Qt::UserRole + 1).toLongLong();
}

// Line id from the combo's default data role, or 0 without a selection. In kLista a line of 0
// switches the line filter off, but a company of 0 has no such meaning and is compared as it is.
qlonglong TF_OrdemCompra::linhaSelecionada() const {
    const int i = DBLookupComboBox1->currentIndex();
    return i < 0 ? 0 : DBLookupComboBox1->itemData(i).toLongLong();
}

// Shows the columns listed in kColunasGrade with their captions and hides the rest, after the base
// class has done its own work on the opened table.
void TF_OrdemCompra::MainTableAfterOpen(db::Query &q) {
    ui::TF_EntryGrid5::MainTableAfterOpen(q);
    bool mudou = false;
    for (int i = 0; i < q.fieldCount(); ++i) {
        db::FieldDef &f = q.fieldDef(i);
        const ColunaGrade *c = colunaGrade(f.name);
        const QString titulo = c ? QString::fromUtf8(c->titulo) : QString();
        // Skips a field that is already right: its visibility matches and, if shown, its caption
        // does too. When this holds for the whole row, mudou stays false and the grid model is not
        // refreshed for nothing.
        if (f.visible == (c != nullptr) && (!c || f.displayLabel == titulo)) continue;
        // Both the stored setup and the definition in use are written, so the two do not disagree.
        db::FieldDef &guardada = q.fieldSetup(f.name);
        guardada.visible = f.visible = c != nullptr;
        if (c) guardada.displayLabel = f.displayLabel = titulo;
        mudou = true;
    }
    if (mudou && DBGrid1->datasetModel()) DBGrid1->datasetModel()->refresh();
}

DelegadoMarcas::DelegadoMarcas(ui::DbGrid *grade, QSet<QString> campos)
    : QStyledItemDelegate(grade), grade_(grade), campos_(std::move(campos)) {}

// Draws the flag fields as check boxes by changing the paint options alone; nothing is written to
// the model. The base call must come first, because it fills in the text that is cleared further
// down.
void DelegadoMarcas::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const db::Field f = grade_->columnField(index.column());
    // The set compares names with exact case, unlike colunaGrade. The flag columns match because
    // kLista quotes their aliases, which keeps their capitals. A new flag column must be spelt in
    // kColunasGrade just as the query returns it.
    if (!f.isValid() || !campos_.contains(f.fieldName())) return;
    const QVariant v = index.data(Qt::EditRole);
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    // Only the value 1 counts as checked. Null, 0 and other numbers show an empty box, and the
    // null test comes first so that a null is not converted.
    option->checkState = !db::isNullValue(v) && db::variantToInt(v) == 1 ? Qt::Checked : Qt::Unchecked;
    option->text.clear();
    option->displayAlignment = Qt::AlignCenter;
}

// Prepares the window each time it is shown: base queries, permissions, line combo, base date,
// then the first search. B_LocalizaClick has to come last, since it reads both the chosen line and
// the date.
void TF_OrdemCompra::FormShow() {
    // abreEditor hands this value to the editor as modoLista.
    form = QStringLiteral("O");
    // the base steps without its event round: a modal run must not see
    // events before its own loop starts
    Q_Criterio_Filtro2->close();
    Q_Criterio_Filtro2->open();
    LePermissoes(*MainTable);
    MainTable->open();
    Ativa_Desativa_Botoes();
    Q_Empresa->close();
    Q_Empresa->open();
    // Emptied before filling, otherwise showing the window again would list the lines twice.
    DBLookupComboBox1->clear();
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next()) {
        DBLookupComboBox1->addItem(Q_Empresa->fieldByName(QStringLiteral("descricao")).asString(),
                                   Q_Empresa->fieldByName(QStringLiteral("id_linha_producao")).asInteger());
        // addItem stores only the line id, so the company code is attached to the entry just
        // added, at index count() - 1. With three entries in the combo that is index 2.
        DBLookupComboBox1->setItemData(DBLookupComboBox1->count() - 1,
                                       Q_Empresa->fieldByName(QStringLiteral("codigo_empresa")).asInteger(),
                                       Qt::UserRole + 1);
    }
    // The first entry is a line of the session's company when it has one, thanks to the ordering
    // in kEmpresa. An empty combo stays without a selection, and empresaSelecionada and
    // linhaSelecionada then give 0.
    if (DBLookupComboBox1->count() > 0) DBLookupComboBox1->setCurrentIndex(0);
    cxDatePeriodo->setDate(DataHoraServidor().date());
    B_LocalizaClick();
}

// Runs the standard search: one company and line, the six situations, and slaughter dates within
// the planner's period. The table is closed first and reopened once the parameters are set, so the
// query runs with the new values. The planner gets the same company, line and date, which keeps
// both tabs on the same orders.
void TF_OrdemCompra::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    abreParametroCompra();
    MainTable->close();
    auto &p = MainTable->params();
    p.byName(QStringLiteral("EMPRESA")).setAsInteger(empresaSelecionada());
    p.byName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsInteger(linhaSelecionada());
    // In kLista a 0 in one of these turns its condition off. With ORDEM_COMPRA at 0, for instance,
    // the purchase date is not compared at all. PROPRIETARIO_NOTA and PROPRIETARIO work as a pair:
    // both at 0 leave the owner unrestricted.
    for (const char *zero : {"ASSESSOR", "PROPRIETARIO_NOTA", "PROPRIETARIO", "ID_ESPECIE_GADO",
                             "ID_ORDEM_COMPRA_GADO", "ORDEM_COMPRA", "FECHAMENTO", "EMISSAO"})
        p.byName(QString::fromLatin1(zero)).setAsInteger(0);
    // The one date switch turned on, so DATA_INICIO and DATA_FIM apply to the slaughter date and
    // not to the purchase, closing or issue date.
    p.byName(QStringLiteral("ABATE")).setAsInteger(1);
    const char *situacoes[] = {"PE", "FE", "RE", "AC", "AP", "CA"};
    // Fills SITUACAO1 to SITUACAO6, so i = 0 sets SITUACAO1 to PE and i = 5 sets SITUACAO6 to CA.
    // The query has exactly six places, so a seventh situation needs a change there too.
    for (int i = 0; i < 6; ++i)
        p.byName(QStringLiteral("SITUACAO%1").arg(i + 1)).setAsString(QString::fromLatin1(situacoes[i]));
    const PeriodoPlanner periodo = periodoDoPlanner(cxDatePeriodo->date());
    p.byName(QStringLiteral("DATA_INICIO")).setAsDate(periodo.inicio);
    p.byName(QStringLiteral("DATA_FIM")).setAsDate(periodo.fim);
    MainTable->open();
    planner_->atualiza(empresaSelecionada(), linhaSelecionada(), cxDatePeriodo->date());
    AtivaBotoes();
    AtualizaBotaoPrevisao();
}

// The order the window acts on, or 0 when the list is closed or empty. Callers treat 0 as nothing
// to do, and the check comes before the field is read because there may be no row.
qlonglong TF_OrdemCompra::ordemAtual() {
    if (!MainTable->active() || MainTable->isEmpty()) return 0;
    return MainTable->fieldByName(QStringLiteral("Número Ordem Compra")).asInteger();
}

// Sets enabling, hint and icon of the four state buttons for the current order. With no order all
// four go off and the database is not asked. The decision itself is made by botoesEstado; this
// method only carries it to the widgets.
void TF_OrdemCompra::AtivaBotoes() {
    const qlonglong id = ordemAtual();
    if (id == 0) {
        for (auto *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) b->setEnabled(false);
        return;
    }
    // rights and approver are those of the order's company, read now
    const EntradasAcaoEstado e = carregaEntradasAcaoEstado(sessionDatabase(), id, !NO_Update);
    const BotoesEstado botoes = botoesEstado(Tela::Lista, e.ordem, e.parametros, e.direitos);
    // The pairs point into botoes, a local object, so they must not be kept after this method
    // ends.
    const std::pair<QPushButton *, const BotaoEstado *> pares[] = {
        {SpeedButton1, &botoes.fechar}, {SpeedButton2, &botoes.cancelar},
        {SpeedButton3, &botoes.calcular}, {SpeedButton4, &botoes.aprovar}};
    for (const auto &[botao, estado] : pares) {
        botao->setEnabled(estado->habilitado);
        botao->setToolTip(estado->dica);
        botao->setIcon(iconeEstado(estado->imagem));
    }
}

// Reads list and planner again after an order changed, and goes back to that order by its number.
// If the order no longer fits the filter, for example because its slaughter date left the period,
// locate finds nothing and the buttons follow whichever row is then current.
void TF_OrdemCompra::releRow(qlonglong idOrdem) {
    MainTable->refresh();
    MainTable->locate(QStringLiteral("Número Ordem Compra"), idOrdem);
    planner_->releitura();
    AtivaBotoes();
}

// Common frame of the state actions: takes the current order, runs the given call on it and
// rereads the order afterwards. The id is fixed before the action starts, so the reread concerns
// the same order even if the current row has moved meanwhile.
template <typename Acao> void TF_OrdemCompra::executaAcao(Acao acao) {
    const qlonglong id = ordemAtual();
    if (id == 0) return;
    AcoesOrdemCompra acoes(Tela::Lista, !NO_Update, sessionDatabase(), this);
    if (relogin) acoes.relogin = relogin;
    // The reread sits in a destructor so that it happens whether the action returns or throws,
    // because an action that failed halfway may still have changed what the list shows. Being
    // declared after acoes, this object is destroyed first, so the reread runs while acoes still
    // exists.
    struct Rele {
        TF_OrdemCompra *w;
        qlonglong id;
        ~Rele() {
            // The guard is needed here: an exception leaving a destructor would end the program.
            ui::guard([this] { w->releRow(id); });
        }
    } rele{this, id};
    acao(acoes, id);
}

void TF_OrdemCompra::SpeedButton1Click() {
    executaAcao([](AcoesOrdemCompra &a, qlonglong id) { a.Fechar(id); });
}
void TF_OrdemCompra::SpeedButton2Click() {
    executaAcao([](AcoesOrdemCompra &a, qlonglong id) { a.Cancelar(id); });
}
void TF_OrdemCompra::SpeedButton4Click() {
    executaAcao([](AcoesOrdemCompra &a, qlonglong id) { a.Aprovar(id); });
}

// ---------------------------------------------------------------- editor

void TF_OrdemCompra::abreEditor(AcaoEditor acao) {
    // the editor is released however the action ends, before an error is shown
    auto editor = std::make_unique<TF_OrdemCompraDetalhe>();
    editor->modoLista = form;
    switch (acao) {
    // The editor receives the list's own dataset, not a copy. What it inserts, posts or deletes
    // there goes through the handlers attached in the constructor.
    case AcaoEditor::Novo: editor->NovoRegistro(*MainTable); break;
    case AcaoEditor::Altera: editor->AlteraRegistro(*MainTable); break;
    case AcaoEditor::Exclui: {
        // Remembered before the delete, because after a failure the current row may no longer be
        // the order the user chose.
        const qlonglong id = ordemAtual();
        try {
            editor->ExcluiRegistro(*MainTable, true);
        } catch (...) {
            // the order comes back; it stays the current row, so a second
            // delete cannot hit another order
            MainTable->locate(QStringLiteral("Número Ordem Compra"), id);
            throw;
        }
        break;
    }
    }
    // The editor is gone before the planner rereads. When an action throws, this line and the two
    // below are skipped, and the unique_ptr releases the editor instead.
    editor.reset();
    planner_->releitura();
    AtivaBotoes();
}

void TF_OrdemCompra::B_NovoClick() { abreEditor(AcaoEditor::Novo); }

// Needs a current order, as the delete does. Creating one does not, so B_NovoClick has no such
// test.
void TF_OrdemCompra::B_AlteraClick() {
    if (ordemAtual() == 0) return;
    abreEditor(AcaoEditor::Altera);
}

void TF_OrdemCompra::B_ExcluiClick() {
    if (ordemAtual() == 0) return;
    abreEditor(AcaoEditor::Exclui);
}

// Fills a new row with its number, its company and line, and the starting values. It works on the
// row in memory; the order itself reaches the table only when the row is posted.
void TF_OrdemCompra::MainTableAfterInsert(db::Query &q) {
    auto campo = [&q](const char *nome) { return q.fieldByName(QString::fromUtf8(nome)); };
    const qlonglong id = qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_ORDEM_COMPRA_GADO")));
    // The same number goes into two fields because the statements use both: the insert writes
    // ID_ORDEM_COMPRA_GADO, while update and delete find the row by "Número Ordem Compra". Setting
    // only one would leave the other without its key.
    campo("Número Ordem Compra").setValue(id);
    campo("ID_ORDEM_COMPRA_GADO").setValue(id);
    // Company and line come from the combo, so a new order belongs to the line being viewed.
    campo("Empresa").setValue(empresaSelecionada());
    campo("ID_LINHA_PRODUCAO").setValue(linhaSelecionada());
    campo("Situação").setValue(QStringLiteral("PE"));
    // Read once and used for the four dates and the count below, so they agree even if midnight
    // passes meanwhile.
    const QDate hoje = Clock::currentDate();
    campo("Data").setValue(hoje);
    campo("Comprador").setValue(UsuarioBanco());
    campo("Data Embarque").setValue(hoje);
    campo("Data Abate").setValue(hoje);
    campo("DATA_EMISSAO").setValue(hoje);
    for (const char *um : {"Pesar Balança", "Peso Morto", "VALOR_ICMS", "Código Moeda"}) campo(um).setValue(1);
    for (const char *zero : {"Valor Total", "Funrural", "ALIQUOTA_ICMS", "REDUCAO_ICMS", "ALIQUOTA_FUNRURAL",
                             "VALOR_FUNRURAL", "KM_FRETE", "VALOR_TOTAL_FRETE", "TOTAL_PAUTA", "CABECA",
                             "COMPRA_TRANSFERENCIA", "PARTICIPA_PROGRAMA_BONUS", "DESCONSIDERA_DESPESA_ACESSORIA",
                             "RASTREADO", "PRIORIDADE_SOLICITACAO", "NEGOCIACAO_MERCADO_FUTURO",
                             "IMPRIMIR_ETIQUETA_COURO", "VALOR_BASE_MACHO"})
        campo(zero).setValue(0);
    campo("Tipo Frete").setValue(QStringLiteral("C"));
    campo("TIPO_ABATE").setValue(QStringLiteral("P"));
    // Clears the modification id held by the editor's data, so that a new order does not carry one
    // over from an order handled before. Both checks are needed, since the editor or its data may
    // not exist.
    if (F_OrdemCompraDetalhe && F_OrdemCompraDetalhe->dados()) F_OrdemCompraDetalhe->dados()->v_id_modifica_oc = 0;
    db::Database *d = q.database();
    // the currency's name beside its code, as a stored order shows it
    if (d)
        if (auto nome = verificaMoeda(*d, campo("Código Moeda").value()).valor(QStringLiteral("Descrição Moeda")))
            campo("Descrição Moeda").setValue(*nome);
    // Counts the orders already stored for today's slaughter date to give the new one its position
    // in the day. Numbering starts at 0, as in the list's row_number() - 1: with three orders
    // already there, numbered 0 to 2, the new one gets 3.
    const QVariant n = d ? d->scalar(QStringLiteral("SELECT count(*) FROM valto_pec.ordem_compra_gado /*PRG# 3356*/\n"
                                                    " WHERE data_abate = :data_abate::timestamp"),
                                     db::Params({{QStringLiteral("data_abate"), hoje}}))
                         : QVariant();
    // Without a database the count is null and the position falls back to 0.
    campo("CAMPO_RESOURCE").setValue(db::isNullValue(n) ? 0 : db::variantToInt(n));
}

// Every post of an order runs the save checks; a refusal leaves the row in
// edit. The receivings' update and the ceiling run after every check passed,
// inside the save's transaction, so a failing save takes them back too.
void TF_OrdemCompra::MainTableBeforePost(db::Query &q) {
    // Editor and data may both be missing when a row is posted, so each later use tests for them.
    TF_OrdemCompraDetalhe *editor = F_OrdemCompraDetalhe.data();
    TDadosOrdemCompraDetalhe *dados = editor ? editor->dados() : nullptr;
    // A post made while the editor has this flag set skips everything below: no checks, no derived
    // values and no effects.
    if (editor && editor->v_atualizando_situacao) return;
    db::Database *d = q.database();
    if (!d) return;
    auto campo = [&q](const char *nome) { return q.fieldByName(QString::fromUtf8(nome)); };
    // Null becomes 0, so the checks see an empty id and a 0 as the same thing, and need no
    // separate null case.
    auto inteiro = [](const QVariant &v) -> qlonglong { return db::isNullValue(v) ? 0 : db::variantToInt(v); };
    // A null date becomes an invalid QDate rather than some default day.
    auto data = [](const QVariant &v) { return db::isNullValue(v) ? QDate() : v.toDate(); };
    ValoresPost v;
    v.insercao = q.state() == db::DataSetState::Insert;
    v.idOrdem = inteiro(campo("Número Ordem Compra").value());
    // oldValue is the value before the edit, whereas value is what is about to be saved. The
    // checks get both for the supplier, owner, property and slaughter date, so they can tell a
    // changed field from an untouched one.
    v.situacaoAnterior = db::variantToString(campo("Situação").oldValue()).trimmed();
    v.codigoPecuarista = inteiro(campo("Código Pecuarista").value());
    v.codigoPecuaristaAnterior = inteiro(campo("Código Pecuarista").oldValue());
    v.idProprietario = inteiro(campo("ID_ENTIDADE_PROPRIETARIO").value());
    v.idProprietarioAnterior = inteiro(campo("ID_ENTIDADE_PROPRIETARIO").oldValue());
    v.idPropriedade = inteiro(campo("ID_PROPRIEDADE_RURAL").value());
    v.idPropriedadeAnterior = inteiro(campo("ID_PROPRIEDADE_RURAL").oldValue());
    v.idPropriedadeReceb = inteiro(campo("ID_PROPRIEDADE_RURAL_RECEB").value());
    v.idAssessor = inteiro(campo("ID_ENTIDADE_ACESSOR").value());
    v.codigoAssessor = inteiro(campo("Código Assessor").value());
    v.cabecas = inteiro(campo("CABECA").value());
    v.idPrecoOriginacao = inteiro(campo("ID_PRECO_ORIGINACAO").value());
    v.dataCompra = data(campo("Data").value());
    v.idDestinoAbate = inteiro(campo("ID_DESTINO_ABATE").value());
    // Tested for null and not for 0, so a buyer code of 0 still counts as a buyer, unlike the ids
    // above.
    v.temComprador = !campo("Código Funcionário").isNull();
    v.rastreado = inteiro(campo("RASTREADO").value()) == 1;
    v.tipoAbate = campo("TIPO_ABATE").asString();
    v.dataAbate = data(campo("Data Abate").value());
    v.dataAbateAnterior = data(campo("Data Abate").oldValue());
    v.dataEmbarque = data(campo("Data Embarque").value());
    v.dataValidade = data(campo("DATA_VALIDADE").value());
    v.idModificaOc = inteiro(campo("ID_MODIFICA_OC").value());
    // Taken from the combo, while empresaOrdem comes from the row. The two can differ, so they are
    // passed separately.
    v.empresaLinha = empresaSelecionada();
    v.empresaOrdem = inteiro(campo("Empresa").value());
    const qlonglong empresaOrdem = v.empresaOrdem;
    // Gathers what the checks need from the database. The fields set below add what comes from the
    // editor, the document query and the origin check.
    InstantaneoOrdem o = leInstantaneoOrdem(*d, v);
    o.editorNaTela = editor && editor->isVisible();
    o.vModifica = dados && dados->v_modifica;
    o.consultaSefaz = ConsultaSefazDocumento(QStringLiteral("OCORIGINACAO"), double(empresaOrdem), 0);
    o.recusaProcedencia = verificaProcedenciaAssinatura(q);
    // Passed as a callable, so the SEFAZ query is made only if the checks ask for it. It reads
    // cnpj and uf from o, which must stay alive until the checks return.
    auto consulta = [&] {
        integrations::TF_SEFAZ sefaz;
        return sefaz.ConsultaCNPJ(double(empresaOrdem), o.cnpj, o.uf);
    };
    auto confirma = [](const QString &pergunta) { return ui::confirm(pergunta); };
    // Decides without touching the row: the result carries either a refusal or the values to
    // store. The row's fields are written only further down, once there is no refusal.
    const ResultadoGravacao r = checaGravacaoOrdem(o, consulta, confirma);
    if (r.recusa) {
        mostraRecusaGravacao(*r.recusa);
        if (editor && editor->isVisible()) {
            QWidget *foco = nullptr;
            // Maps the refused field to its control in the editor. A refusal tied to no field
            // leaves the pointer null and the focus where it was.
            switch (r.recusa->campo) {
            case CampoRecusa::CodigoPecuarista: foco = editor->DBEdit2; break;
            case CampoRecusa::Propriedade: foco = editor->DBEdit3; break;
            case CampoRecusa::Procedencia: foco = editor->DBEdt_Procedencia; break;
            case CampoRecusa::DataAbate: foco = editor->AdrockDBDateTimeEdit2; break;
            case CampoRecusa::DataEmbarque: foco = editor->AdrockDBDateTimeEdit1; break;
            case CampoRecusa::Nenhum: break;
            }
            // A hidden or disabled control cannot usefully take the focus, so it is left alone.
            if (foco && foco->isVisible() && foco->isEnabled()) foco->setFocus();
        }
        // The reason has already been shown by this point; the exception is what stops the post.
        throw Abort();
    }
    // Optional results are written only when the checks supplied them, so otherwise the row keeps
    // its own value.
    if (r.campoResource) campo("CAMPO_RESOURCE").setValue(*r.campoResource);
    // the planner draws its own text; the row keeps the plain one until the next read
    if (const db::Field texto = q.findField(QStringLiteral("NUMERO_DESCRICAO_OC")); texto.isValid())
        texto.setValue(r.numeroDescricaoOc);
    // Set before the post goes on, so it is saved in the same statement: ID_PRECO_ORIGINACAO is
    // among the written columns.
    if (r.idPrecoOriginacao) campo("ID_PRECO_ORIGINACAO").setValue(*r.idPrecoOriginacao);
    if (r.contrato) {
        // Of these four only ID_CONTRATO_MP is a written column. The validity dates and the days
        // belong to the contract and are filled in so that the row shows them without a new read.
        campo("ID_CONTRATO_MP").setValue(r.contrato->id);
        campo("DATA_VIGENCIA_INICIAL").setValue(r.contrato->vigenciaInicial);
        campo("DATA_VIGENCIA_FINAL").setValue(r.contrato->vigenciaFinal);
        campo("DIAS_MEDIA_INDICADORES").setValue(r.contrato->diasMediaIndicadores);
    }
    // Kept as the last step, because it changes the database. A check added after it could refuse
    // a save whose effects had already been applied.
    aplicaEfeitosGravacao(*d, v, empresaOrdem, r);
}

// Removes the order's modification records before the order itself is deleted. The item and term
// tables are emptied before modifica_oc, and that sequence should be kept if the list grows.
void TF_OrdemCompra::MainTableBeforeDelete(db::Query &q) {
    db::Database *d = q.database();
    if (!d) return;
    const QVariant id = q.fieldByName(QStringLiteral("Número Ordem Compra")).value();
    for (const char *tabela : {"valto_pec.modifica_oc_item", "valto_pec.modifica_oc_prazo", "valto_pec.modifica_oc"})
        d->exec(QStringLiteral("DELETE FROM %1 /*PRG# 3356*/ WHERE id_ordem_compra_gado = :id_ordem_compra_gado")
                    .arg(QString::fromLatin1(tabela)),
                {{QStringLiteral("id_ordem_compra_gado"), id}});
}

VALTO_REGISTRA_JANELA(TF_OrdemCompra);

} // namespace valto::ordens
