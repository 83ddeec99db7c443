/*
 * Reads a title's payment instructions and sums them in SQL, so the amounts come from stored rows
 * and not from what a screen holds. The row query is only built here, for a caller to run with the
 * title's key bound. The totals are run here, either as a plain read or after the title row is
 * locked, and both ways share one statement so they cannot differ in what they count. The row
 * query carries totals of its own, in which rejected instructions are still part of the launched
 * amount.
 */
#include "payment_instructions/core/dados_modalidade.h"

#include "platform/db/database.h"
#include "platform/db/parentlock.h"
#include "platform/db/values.h"

namespace valto::modalidades {

// Each bank column falls back by itself from the instruction to the supplier to the supplier
// entity's active account, so one row can mix sources. The join to BC repeats the coalesce of
// codigo_banco_fornecedor; change both together, or the bank's name will no longer match its code.
// LIMIT 1 in the lateral join keeps one row per instruction, and TOT, an aggregate without GROUP
// BY, is a single row that neither drops nor multiplies them. The stored line is cut into blocks
// at 1, 13, 25 and 37. versao_registro is PostgreSQL's xmin, which changes whenever the row is
// updated.
QString sqlTituloModalidade() {
    // The entity's account is taken by the lowest key so the fallback does not
    // change between reads.
    return QStringLiteral(R"(/*PRG #4044*/
SELECT M.id_titulo_pagar_modalidade, M.sequencial_titulo_pagar, M.valor, M.modalidade_pagamento,
       M.razao_social_favorecido, M.cnpj_cpf_favorecido, M.tipo_documento, M.campo_livre, M.finalidade_doc,
       M.tipo_conta, M.instrucao, M.carteira, M.valor_documento, M.fator_vencimento, M.codigo_banco,
       M.codigo_empresa_local, M.digito_codigo_barra, M.nosso_numero, M.hora_consulta_saldo,
       M.codigo_banco_modalidade, M.codigo_compensacao, M.id_parametro_pagamento_inss,
       M.descricao_modalidade, M.tipo_contribuinte, M.id_contribuinte, M.nome_contribuinte,
       M.codigo_receita_tributo, M.numero_referencia_tributo, M.codigo_divida_ativa, M.inscricao_estadual,
       M.numero_parcela_notificacao, M.exercicio, M.renavam, M.unidade_federativa, M.codigo_municipio,
       M.placa, M.valor_receita_bruta_acumulada, M.pagamento_fgts, M.id_fgts, M.numero_lacre_conect_social,
       M.digito_lacre_conect_social, M.codigo_filial, M.linha_digitavel_boleto, M.valor_honorario,
       M.codigo_indice, M.codigo_barra_boleto, M.valor_outras_entidades, M.id_tipo_codbar, M.novo_renavam,
       M.codigo_rastreamento, M.reconhecimento_divida, M.codigo_motivo_alegacao, M.moeda,
       M.data_vencimento_boleto, M.data_pagamento_boleto, M.razao_social_pagador, M.tipo_pessoa_pagador,
       M.cnpj_cpf_pagador, M.razao_social_sacador, M.tipo_pessoa_sacador, M.cnpj_cpf_sacador, M.pix_qrcode,
       M.indicativo_forma_pagamento, M.comp_tipo_servico, M.finalidade_ted, M.observacao_pagfor,
       coalesce(M.codigo_banco_fornecedor, F.codigo_banco, CE.codigo_banco) AS codigo_banco_fornecedor,
       coalesce(M.codigo_agencia_fornecedor, F.codigo_agencia::text, CE.agencia::text)::varchar(10)
         AS codigo_agencia_fornecedor,
       coalesce(M.digito_agencia_fornecedor, F.digito_agencia, CE.digito_agencia)::varchar(2) AS digito_agencia_fornecedor,
       coalesce(M.conta_corrente_fornecedor, F.conta_corrente_fornecedor::text, CE.conta::text)::varchar(20)
         AS conta_corrente_fornecedor,
       coalesce(M.digito_conta_fornecedor, F.digito_conta_corrente, CE.digito_conta)::varchar(2) AS digito_conta_fornecedor,
       coalesce(M.tipo_pessoa_favorecido, F.tipo_pessoa)::varchar(1) AS tipo_pessoa_favorecido,
       coalesce(M.tipo_chave, F.tipo_chave)::varchar(2) AS tipo_chave,
       coalesce(M.chave_pix, F.chave_pix)::varchar(100) AS chave_pix,
       BC.nome AS banco_credito, BM.nome AS banco_modalidade, BM.leiaute_pagfor,
       PI.codigo AS codigo_parametro_pag_inss, substr(PI.descricao, 1, 250) AS descricao_parametro_pag_inss,
       TOT.valor_total_liquidado, TOT.valor_total_rejeitado, TOT.valor_total_lancado,
       substr(M.linha_digitavel_boleto, 1, 12) AS linha_digitavel_bloco1,
       substr(M.linha_digitavel_boleto, 13, 12) AS linha_digitavel_bloco2,
       substr(M.linha_digitavel_boleto, 25, 12) AS linha_digitavel_bloco3,
       substr(M.linha_digitavel_boleto, 37, 12) AS linha_digitavel_bloco4,
       M.xmin::text AS versao_registro
  FROM valto_fin.titulo_pagar_modalidade M
  JOIN valto_fin.titulo_pagar T ON T.sequencial_titulo_pagar = M.sequencial_titulo_pagar
  LEFT JOIN valto_mat.fornecedor F ON F.codigo_fornecedor = T.codigo_fornecedor
  LEFT JOIN LATERAL (SELECT C.* FROM valto_fin.conta_corrente_entidade C
                      WHERE C.id_entidade = F.id_entidade AND C.ativa = 1
                      ORDER BY C.id_conta_corrente_entidade LIMIT 1) CE ON true
  LEFT JOIN valto_fin.banco BC
    ON BC.codigo_banco = coalesce(M.codigo_banco_fornecedor, F.codigo_banco, CE.codigo_banco)
  LEFT JOIN valto_fin.banco BM ON BM.codigo_banco = M.codigo_banco_modalidade
  LEFT JOIN valto_rh.parametro_pagamento_inss PI ON PI.id_parametro_pagamento_inss = M.id_parametro_pagamento_inss
  CROSS JOIN (
    SELECT coalesce(sum(M2.valor) FILTER (WHERE EXISTS (
             SELECT 1 FROM valto_fin.item_pagamento_eletronico I
              WHERE I.id_titulo_pagar_modalidade = M2.id_titulo_pagar_modalidade AND I.retorno = 'O')), 0)
             AS valor_total_liquidado,
           coalesce(sum(M2.valor) FILTER (WHERE EXISTS (
             SELECT 1 FROM valto_fin.item_pagamento_eletronico I
              WHERE I.id_titulo_pagar_modalidade = M2.id_titulo_pagar_modalidade AND I.retorno = 'R')), 0)
             AS valor_total_rejeitado,
           coalesce(sum(M2.valor), 0) AS valor_total_lancado
      FROM valto_fin.titulo_pagar_modalidade M2
     WHERE M2.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR) TOT
 WHERE M.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY M.id_titulo_pagar_modalidade)");
}

namespace {
// EXISTS counts an instruction once however many items or payments refer to it; a plain join would
// add its amount several times. Each sum has its own coalesce because a sum over no rows is null,
// and a null rejected part would make the whole subtraction null. With instructions of 100, 50
// rejected and 30 already paid, valor_total is 180 - 50 = 130, valor_modalidade_baixada is 30 and
// restante() gives 100.
const char *kTotais = R"(/*PRG #4044*/
SELECT coalesce(sum(M.valor), 0)
         - coalesce(sum(M.valor) FILTER (WHERE EXISTS (
             SELECT 1 FROM valto_fin.item_pagamento_eletronico I
              WHERE I.id_titulo_pagar_modalidade = M.id_titulo_pagar_modalidade AND I.retorno = 'R')), 0)
         AS valor_total,
       coalesce(sum(M.valor) FILTER (WHERE EXISTS (
             SELECT 1 FROM valto_fin.pagamento_titulo P
              WHERE P.id_titulo_pagar_modalidade = M.id_titulo_pagar_modalidade)), 0)
         AS valor_modalidade_baixada
  FROM valto_fin.titulo_pagar_modalidade M
 WHERE M.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR)";
} // namespace

// Values are read by position, so the order of the two columns in kTotais must stay: total first,
// settled second. A title without instructions gives zero for both.
TotaisModalidade totaisModalidade(db::Database &database, qlonglong sequencialTitulo) {
    const db::Result r = database.exec(QString::fromUtf8(kTotais), {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), sequencialTitulo}});
    TotaisModalidade t;
    if (r.rowCount() > 0) {
        t.valorTotal = db::variantToDecimal(r.value(0, 0)).value_or(Decimal());
        t.valorModalidadeBaixada = db::variantToDecimal(r.value(0, 1)).value_or(Decimal());
    }
    return t;
}

// The title row is locked because instructions another session is about to insert do not exist yet
// and cannot be locked themselves. Both sessions must therefore come through here before saving.
TotaisModalidade totaisComTituloTravado(db::Database &database, qlonglong sequencialTitulo) {
    db::lockParents(database, {{QStringLiteral("valto_fin.titulo_pagar"),
                                {{QStringLiteral("sequencial_titulo_pagar"), sequencialTitulo}}}});
    // Must come after the lock. Read earlier, the sums could miss instructions committed by the
    // session that held the lock while this one was waiting.
    return totaisModalidade(database, sequencialTitulo);
}

} // namespace valto::modalidades
