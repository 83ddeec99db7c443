/*
 * Decides whether a purchase order may be saved and what else must change along with it.
 * leInstantaneoOrdem joins the values being posted with one large query into a snapshot;
 * checaGravacaoOrdem judges that snapshot without touching the database and returns either a
 * refusal or the values and effects to apply; aplicaEfeitosGravacao then runs the updates that the
 * result asks for. The checks stop at the first refusal, so their order decides which message the
 * user sees. The CNPJ lookup and the propagation question come in as callbacks and run in the
 * middle of that sequence.
 */
#include "checagem_gravacao.h"
#include "previsao_abate.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::ordens {

namespace {
RecusaGravacao aviso(const QString &t, CampoRecusa campo = CampoRecusa::Nenhum) {
    return {t, CaixaRecusa::Aviso, campo};
}
QString bloqueada(const QString &motivo) { return QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") + motivo; }
} // namespace

// The snapshot must be complete before this call. leInstantaneoOrdem does not fill
// atualizandoSituacao, consultaSefaz, editorNaTela, recusaProcedencia or vModifica, so those have
// to be set separately for the branches that depend on them to work.
ResultadoGravacao checaGravacaoOrdem(const InstantaneoOrdem &o, const ConsultaCnpj &consultaCnpj,
                                     const ConfirmaPropagacao &confirma) {
    ResultadoGravacao res;
    // A write that just moves the order's status skips the checks and returns an empty result, so
    // it also asks for no propagation, reprocessing or new price table.
    if (o.atualizandoSituacao) return res;
    // A later check can still refuse after the user agreed to the propagation, so the flag is
    // taken back here. Other fields already filled stay as they are: idPrecoOriginacao may be set
    // when the receiving property is refused. Look at recusa before using the rest of the result.
    auto recusa = [&](RecusaGravacao r) {
        res.recusa = std::move(r);
        res.propagarRecebimentos = false;
        return res;
    };
    const bool edicao = !o.insercao;
    // On an insert leInstantaneoOrdem copies the current rancher and property into the previous
    // ones, so both flags come out false and the tests for a change don't fire for a new order.
    const bool pecuaristaMudou = o.codigoPecuarista != o.codigoPecuaristaAnterior;
    const bool propriedadeMudou = o.idPropriedade != o.idPropriedadeAnterior;

    if (o.escalaFechada && (pecuaristaMudou || propriedadeMudou))
        return recusa(aviso(QStringLiteral("ATENÇÃO! Operação não Permitida!. Escala de Abate já fechada para essa Ordem "
                                           "de Compra, não será possivel alterar Pecuarista e Propriedade Rural.")));
    // Guards against overwriting another session's status change: the status the editor loaded
    // must equal the one stored now. The stored one arrives trimmed and this comparison trims
    // nothing, so situacaoLida must come without padding.
    if (edicao && o.situacaoLida != o.situacaoAtual)
        return recusa(aviso(QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi "
                                           "atualizada por Outro processo!")));
    if (o.codigoPecuarista == 0)
        return recusa(aviso(QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"), CampoRecusa::CodigoPecuarista));
    if (o.idPropriedade == 0)
        return recusa(aviso(QStringLiteral("ATENÇÃO! É necessário informar a Propriedade Rural!"), CampoRecusa::Propriedade));
    if (edicao && o.recebimentoPecuaristaPrincipal)
        return recusa({QStringLiteral("Já existe Recebimento para essa Ordem de Compra !\r\nPara alterar o Pecuarista "
                                      "e/ou Propriedade da Ordem de Compra, desmarque primeiro o flag de Fornecedor "
                                      "diferente no Recebimento!"),
                       CaixaRecusa::AvisoAtencao, CampoRecusa::Nenhum});

    bool consultou = false;
    int resposta = 0;
    // The lookup is made for a new order or a changed property, for entities of type J, when it is
    // switched on and a callback was given. An edit that changes just the rancher doesn't trigger
    // it. An answer of 1 or -1 refuses the save; other answers let it go on.
    if ((o.insercao || propriedadeMudou) && o.consultaSefaz && o.tipoEntidade == QLatin1String("J") && consultaCnpj) {
        consultou = true;
        resposta = consultaCnpj();
        if (resposta == 1)
            return recusa(aviso(QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e "
                                               "tente novamente."),
                                CampoRecusa::CodigoPecuarista));
        if (resposta == -1)
            return recusa(aviso(QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de "
                                               "conexão ocorreu. Por favor, tente novamente mais tarde.")));
    }
    // The question is put when an edit changes the rancher or property, no acerto exists and there
    // is a receipt or invoice to bring along. A lookup that answered something other than 0 skips
    // the question, and the save goes on without propagation. For example, a new property with an
    // answer of 0 and a receipt under the old parties asks; the same edit with an answer of 2 does
    // not.
    if ((!consultou || resposta == 0) && edicao && (pecuaristaMudou || propriedadeMudou) && !o.temAcerto &&
        (o.precisaAtualizarRecebimento || o.precisaAtualizarNotaFiscal)) {
        // A missing callback counts as No, so linked records are not changed without an explicit
        // yes. The empty message keeps the refusal present, which is what stops the save.
        if (!confirma || !confirma(kPerguntaPropagacao)) return recusa(aviso(QString())); // No: a silent abort
        res.propagarRecebimentos = true;
    }
    if (o.idProprietario != 0 && o.idPropriedade != 0 && !o.propriedadeDoProprietario)
        return recusa(aviso(QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor.")));
    if (o.faturada) return recusa(aviso(QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!")));
    // With the rule on, a missing validity date refuses as well. A slaughter on the validity date
    // itself passes: validity 10/05 accepts 10/05 and refuses 11/05. An invalid slaughter date is
    // left to the range check below.
    if (o.utilizaValidadeOc && edicao && o.editorNaTela && o.dataAbate.isValid() &&
        (!o.dataValidade.isValid() || o.dataAbate > o.dataValidade))
        return recusa(aviso(QStringLiteral("Operação não Permitida!\r\nA Data do Abate não poderá ser maior que a Data de "
                                           "Validade da Ordem de Compra!")));
    // The presence of the optional marks the block, not its text, so a block recorded without a
    // reason still refuses.
    if (o.bloqueioPropriedade) return recusa({bloqueada(*o.bloqueioPropriedade), CaixaRecusa::AvisoAtencao});
    if (o.idPropriedadeReceb != 0 && o.bloqueioPropriedadeReceb)
        return recusa({bloqueada(*o.bloqueioPropriedadeReceb), CaixaRecusa::AvisoAtencao});
    {
        QString de, ate;
        bool dentro = false;
        // The range is counted from the server's date and includes both ends: 5 days around 10/03
        // accepts 05/03 to 15/03, and 0 days accepts that day alone. Without a limit or a server
        // date, dentro stays false, so the order is refused with blank dates in the message.
        if (o.diasLimiteAbate && o.dataServidor.isValid()) {
            const QDate lo = o.dataServidor.addDays(-*o.diasLimiteAbate);
            const QDate hi = o.dataServidor.addDays(*o.diasLimiteAbate);
            de = lo.toString(QStringLiteral("dd/MM/yyyy"));
            ate = hi.toString(QStringLiteral("dd/MM/yyyy"));
            dentro = o.dataAbate.isValid() && o.dataAbate >= lo && o.dataAbate <= hi;
        }
        if (!dentro)
            return recusa(aviso(QStringLiteral("A Data do Abate deve estar entre: ") + de + QStringLiteral(" A ") + ate,
                                CampoRecusa::DataAbate));
    }
    // the editor's two dates, as the reprogramming dialog checks them
    if (o.editorNaTela)
        if (auto r = recusaEmbarqueDepoisDoAbate(o.dataEmbarque, o.dataAbate, QStringLiteral("Data Abate")))
            return recusa(aviso(*r, CampoRecusa::DataEmbarque));
    if (o.numeroCar.trimmed().isEmpty() && o.validaCadastroAmbiental)
        return recusa(aviso(QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade "
                                           "rural não possui o Cadastro Ambiental.")));
    if (!o.temComprador && o.informarComprador)
        return recusa(aviso(QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade "
                                           "rural não possui o Comprador Informado.")));
    // Without this parameter row the query reports its options as switched off, so the
    // environmental and buyer checks above pass without a word. This check is what stops an order
    // for a company that was never configured.
    if (!o.temParametroOrdemCompra)
        return recusa(aviso(QStringLiteral("Não existe parametros de Ordem de Compra de Gado configurado para a empresa ") +
                            QString::number(o.codigoEmpresa) + QLatin1Char('.')));
    if (!o.temParametros)
        return recusa(aviso(QStringLiteral("Não existe parametros de Compra de Gado configurado para a empresa ") +
                            QString::number(o.codigoEmpresa) + QLatin1Char('.')));
    if (!o.terceiroValido)
        return recusa(aviso(QStringLiteral("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o "
                                           "Pecuarista ") +
                                QString::number(o.codigoPecuarista) + QStringLiteral(" - ") + o.nomePecuarista,
                            CampoRecusa::CodigoPecuarista));
    // Either the order's own mark or the system-wide setting makes the origin compulsory. The
    // sigla is blank both when no destination was chosen and when the chosen one has none.
    if ((o.rastreado || o.utilizaRastreabilidade) && o.siglaDestino.trimmed().isEmpty())
        return recusa(aviso(QStringLiteral("Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", "
                                           "portanto é obrigatório informar a procedência para todas as compras "
                                           "efetuadas, mesmo não sendo animais Rastreados!"),
                            CampoRecusa::Procedencia));
    if (o.habilitadoUe && o.siglaDestino.trimmed().isEmpty())
        return recusa(aviso(QStringLiteral("A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação "
                                           "para União Européia\" marcado.\rÉ obrigatório informar a PROCEDÊNCIA "
                                           "neste caso."),
                            CampoRecusa::Procedencia));
    // An order without an assessor carries id 0, which normally joins no entity and so reads as
    // inactive; the test for 0 keeps such orders from being refused.
    if (o.idAssessor != 0 && !o.assessorAtivo)
        return recusa({QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o "
                                      "Cadastro de Entidades! "),
                       CaixaRecusa::Erro});
    if (o.codigoPecuarista != 0 && !o.pecuaristaAtivo)
        return recusa({QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro "
                                      "de Entidades! "),
                       CaixaRecusa::Erro});
    if (o.recusaProcedencia) return recusa(aviso(*o.recusaProcedencia));
    // Only the value 2 enforces the price table. A new order needs one in force on the quota date
    // and takes it. An edit takes it just when the order has none yet, so an order already priced
    // by table 7 keeps 7 even if table 9 is now in force. An edit with no table in force passes
    // unchanged.
    if (o.validarCotaOc == 2) {
        if (o.insercao && !o.tabelaVigente)
            return recusa({QStringLiteral("Atenção! Não existe tabela de Preço vigente na data ") +
                               o.dataCota.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(". Por favor verifique!"),
                           CaixaRecusa::Erro});
        if (o.tabelaVigente && (o.insercao || !o.temTabelaPreco)) res.idPrecoOriginacao = o.tabelaVigente;
    }
    // A missing receiving property is 0, and a missing negotiated property was refused earlier, so
    // two absent values can't meet here and count as equal.
    if (o.idPropriedadeReceb == o.idPropriedade)
        return recusa({QStringLiteral("Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação. "
                                      "Por favor verifique!"),
                       CaixaRecusa::Erro});
    // The count leaves this order out, so with three other orders on the day the value is 3. An
    // edit that keeps the slaughter date leaves the field unset in the result, and the caller can
    // tell that apart from a new position.
    if (o.insercao || o.dataAbateMudou) res.campoResource = o.ordensNoDia;
    res.reprocessaAlcada = o.ativaAlcadaCompra && o.vModifica && o.idModificaOc > 0;
    // The contract depends on the property and the slaughter date, so it is looked at again when
    // these or the owner change. The snapshot's contract may be empty, which then says that no
    // approved contract covers the order.
    if ((o.utilizaContratoMp == 1 || o.utilizaContratoMp == 2) && (o.insercao || o.partesOuDataMudaram))
        res.contrato = o.contrato;
    // Both names were already cut to 20 characters by the query, which keeps these lines short. An
    // order without an assessor gets an empty name after its label.
    res.numeroDescricaoOc = QStringLiteral("O.C: Nº ") + QString::number(o.idOrdem) + QStringLiteral("\r\nPec: ") +
                            o.nomePecuaristaPlanner + QStringLiteral("\r\nAss: ") + o.nomeAssessorPlanner +
                            QStringLiteral("\r\nCabeças: ") + QString::number(o.cabecas);
    return res;
}


namespace {
// The FROM starts at a one-row subquery and the rest hangs on LEFT JOINs, so a row comes back even
// when the order, owner or parameters don't exist; an inner join would lose it. The cota step
// chooses the purchase date when cota_abate_data_digitacao is 1 and the slaughter date otherwise,
// and it must stay after pc, which it reads. Parameters and price table go by the line's company,
// the contract by the order's.
const QString kSqlInstantaneo = QStringLiteral(R"SQL(
SELECT (SELECT o.situacao FROM valto_pec.ordem_compra_gado o
         WHERE o.id_ordem_compra_gado = :id_ordem) AS situacao,
       EXISTS (SELECT 1 FROM valto_pec.lote_abate l
                WHERE l.id_ordem_compra_gado = :id_ordem AND l.data_fechamento IS NOT NULL) AS escala_fechada,
       coalesce((SELECT trim(r.pecuarista_principal) = '1' AND e.codigo_entidade = :codigo_pecuarista
                   FROM valto_pec.recebimento_gado r
                   JOIN valto_ven.entidade e ON e.id_entidade = r.id_entidade
                  WHERE r.id_ordem_compra_gado = :id_ordem
                  ORDER BY r.id_recebimento_gado LIMIT 1), false) AS recebimento_principal,
       coalesce(nullif(trim(pr.cnpj_propriedade), ''), ep.cpf_cnpj) AS cnpj,
       ci.uf,
       ep.tipo_entidade,
       EXISTS (SELECT 1 FROM valto_pec.acerto a WHERE a.id_ordem_compra_gado = :id_ordem) AS tem_acerto,
       EXISTS (SELECT 1 FROM valto_pec.recebimento_gado r
                WHERE r.id_ordem_compra_gado = :id_ordem
                  AND r.id_propriedade_rural = :id_propriedade_anterior
                  AND r.id_entidade = :id_proprietario_anterior) AS atualiza_recebimento,
       EXISTS (SELECT 1 FROM valto_mat.nota_entrada n WHERE n.id_ordem_compra_gado = :id_ordem) AS atualiza_nota,
       EXISTS (SELECT 1 FROM valto_pec.propriedade_rural x
                WHERE x.id_propriedade_rural = :id_propriedade AND x.id_entidade = :id_proprietario)
         AS propriedade_do_proprietario,
       coalesce((SELECT min(CASE WHEN NOT EXISTS (SELECT 1 FROM valto_pec.acerto_lote al
                                                    JOIN valto_pec.acerto a ON a.id_acerto = al.id_acerto
                                                   WHERE al.id_lote_abate = l.id_lote_abate
                                                     AND coalesce(a.cancelado, 0) <> 1) THEN 0
                                 WHEN l.data_liberacao_fat IS NOT NULL THEN 1
                                 ELSE 0 END)
                   FROM valto_pec.lote_abate l
                  WHERE l.id_ordem_compra_gado = :id_ordem), 0) = 1 AS faturada,
       hb.tipo = 'B' AND coalesce(hb.situacao_aprovacao, ' ') <> 'A' AS propriedade_bloqueada,
       hb.motivo AS motivo_bloqueio,
       hr.tipo = 'B' AND coalesce(hr.situacao_aprovacao, ' ') <> 'A' AS receb_bloqueada,
       hr.motivo AS motivo_bloqueio_receb,
       pr.numero_car,
       pa.dias_limite_abate::int AS dias_limite_abate,
       pa.codigo_empresa IS NOT NULL AS tem_parametros,
       pc.codigo_empresa IS NOT NULL AS tem_parametro_oc,
       coalesce(pa.utiliza_validade_oc, 0) = 1 AS utiliza_validade_oc,
       coalesce(pc.valida_cadast_ambiental_rural, 0) = 1 AS valida_cadast_ambiental_rural,
       coalesce(pc.informar_comprador_oc, 0) = 1 AS informar_comprador_oc,
       coalesce((SELECT c.utiliza_rastreabilidade FROM valto.config_valto c LIMIT 1), 0) = 1 AS utiliza_rastreabilidade,
       (SELECT d.sigla FROM valto_pec.destino_abate d WHERE d.id_destino_abate = :id_destino) AS sigla,
       coalesce(pe.habilitado_ue, 0) = 1 AS habilitado_ue,
       coalesce(ea.ativa, 0) = 1 AS assessor_ativo,
       coalesce(ep.ativa, 0) = 1 AS pecuarista_ativo,
       ep.nome AS nome_pecuarista,
       coalesce(:tipo_abate, '') <> 'T' OR :codigo_pecuarista = 0 OR EXISTS (
           SELECT 1 FROM valto_mat.v_almoxarifado a
             JOIN valto_mat.endereco_almoxarifado en ON en.id_almoxarifado = a.id_almoxarifado
             JOIN valto_ven.entidade er ON er.id_entidade = a.id_entidade_relacionada
            WHERE a.terceiros = 2 AND er.codigo_entidade = :codigo_pecuarista) AS terceiro_valido,
       sysdate()::date AS data_servidor,
       (SELECT count(*) FROM valto_pec.ordem_compra_gado oo
         WHERE oo.data_abate::date = :data_abate::date AND oo.id_ordem_compra_gado <> :id_ordem)::int AS ordens_no_dia,
       coalesce(pa.ativa_alcada_compra, 0) = 1 AS ativa_alcada_compra,
       (SELECT left(x.nome, 20) FROM valto_ven.entidade x
         WHERE x.codigo_entidade = :codigo_pecuarista AND :codigo_pecuarista <> 0 LIMIT 1) AS nome_pecuarista_planner,
       (SELECT left(x.nome, 20) FROM valto_ven.entidade x
         WHERE x.codigo_entidade = :codigo_assessor AND :codigo_assessor <> 0 LIMIT 1) AS nome_assessor_planner,
       coalesce(pc.validar_cota_oc, 0)::int AS validar_cota_oc,
       cota.dia AS data_cota,
       (SELECT p.id_preco_originacao FROM valto_pec.preco_originacao p
         WHERE p.codigo_empresa = :empresa AND p.situacao = 'A' AND coalesce(p.encerrada, 0) = 0
           AND (p.data_inicio IS NULL OR p.data_inicio::date <= cota.dia)
           AND (p.data_fim IS NULL OR p.data_fim::date >= cota.dia)
           AND EXISTS (SELECT 1 FROM valto_pec.preco_originacao_item i
                        WHERE i.id_preco_originacao = p.id_preco_originacao)
         ORDER BY p.id_preco_originacao LIMIT 1)::bigint AS tabela_vigente,
       coalesce(pc.utiliza_contrato_mp, 0)::int AS utiliza_contrato_mp,
       ct.id_contrato_mp::bigint AS id_contrato_mp, ct.data_vigencia_inicial::date AS contrato_inicio,
       ct.data_vigencia_final::date AS contrato_fim, ct.dias_media_indicadores
  FROM (SELECT 1) um
  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = :id_proprietario
  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = :id_assessor
  LEFT JOIN valto_pec.pecuarista pe ON pe.id_entidade = :id_proprietario
  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = :id_propriedade
  LEFT JOIN valto_fin.cep cp ON cp.cep = pr.cep
  LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = cp.codigo_cidade
  LEFT JOIN valto_pec.parametros pa ON pa.codigo_empresa = :empresa
  LEFT JOIN valto_pec.parametro_ordem_compra_gado pc ON pc.codigo_empresa = :empresa
  LEFT JOIN LATERAL (SELECT CASE WHEN pc.cota_abate_data_digitacao = 1 THEN :data_compra::date
                                 ELSE :data_abate::date END AS dia) cota ON true
  LEFT JOIN LATERAL (SELECT c.id_contrato_mp, c.data_vigencia_inicial, c.data_vigencia_final, c.dias_media_indicadores
                       FROM valto_pec.contrato_mp c
                       JOIN valto_pec.contrato_mp_propriedades cp ON cp.id_contrato_mp = c.id_contrato_mp
                      WHERE c.codigo_empresa = :empresa_ordem AND c.situacao_aprovacao = 'A'
                        AND cp.id_propriedade_rural = :id_propriedade
                        AND :data_abate::date BETWEEN c.data_vigencia_inicial::date AND c.data_vigencia_final::date
                      ORDER BY c.id_contrato_mp LIMIT 1) ct ON true
  LEFT JOIN LATERAL (SELECT h.tipo, h.situacao_aprovacao, h.motivo
                       FROM valto_pec.historico_bloqueio_propriedade h
                      WHERE h.id_propriedade_rural = :id_propriedade
                      ORDER BY h.data DESC, h.sequencial_historico_bloqueio DESC
                      LIMIT 1) hb ON true
  LEFT JOIN LATERAL (SELECT h.tipo, h.situacao_aprovacao, h.motivo
                       FROM valto_pec.historico_bloqueio_propriedade h
                      WHERE h.id_propriedade_rural = :id_propriedade_receb
                      ORDER BY h.data DESC, h.sequencial_historico_bloqueio DESC
                      LIMIT 1) hr ON true
)SQL");
} // namespace

// Copies the posted values first and then fills in what the database knows. Because one statement
// answers for it all, the checks work on a single view of the data rather than on values read at
// different moments.
InstantaneoOrdem leInstantaneoOrdem(db::Database &database, const ValoresPost &v) {
    InstantaneoOrdem o;
    o.insercao = v.insercao;
    o.situacaoLida = v.situacaoAnterior;
    o.codigoEmpresa = v.empresaLinha;
    o.codigoPecuarista = v.codigoPecuarista;
    // A new order has no earlier rancher, so the current one stands in and no change is seen. The
    // previous property below follows the same rule.
    o.codigoPecuaristaAnterior = v.insercao ? v.codigoPecuarista : v.codigoPecuaristaAnterior;
    o.idProprietario = v.idProprietario;
    o.idPropriedade = v.idPropriedade;
    o.idPropriedadeAnterior = v.insercao ? v.idPropriedade : v.idPropriedadeAnterior;
    o.idPropriedadeReceb = v.idPropriedadeReceb;
    o.idAssessor = v.idAssessor;
    o.temComprador = v.temComprador;
    o.rastreado = v.rastreado;
    o.dataAbate = v.dataAbate;
    o.dataEmbarque = v.dataEmbarque;
    o.dataValidade = v.dataValidade;
    const db::Result r = database.exec(kSqlInstantaneo, {{QStringLiteral("id_ordem"), v.idOrdem},
                                                         {QStringLiteral("codigo_pecuarista"), v.codigoPecuarista},
                                                         {QStringLiteral("id_propriedade"), v.idPropriedade},
                                                         {QStringLiteral("id_propriedade_anterior"), v.idPropriedadeAnterior},
                                                         {QStringLiteral("id_propriedade_receb"), v.idPropriedadeReceb},
                                                         {QStringLiteral("id_proprietario"), v.idProprietario},
                                                         {QStringLiteral("id_assessor"), v.idAssessor},
                                                         {QStringLiteral("id_destino"), v.idDestinoAbate},
                                                         {QStringLiteral("tipo_abate"), v.tipoAbate},
                                                         {QStringLiteral("id_proprietario_anterior"), v.idProprietarioAnterior},
                                                         {QStringLiteral("data_abate"), v.dataAbate},
                                                         {QStringLiteral("codigo_assessor"), v.codigoAssessor},
                                                         {QStringLiteral("data_compra"), v.dataCompra},
                                                         {QStringLiteral("empresa_ordem"), v.empresaOrdem},
                                                         {QStringLiteral("empresa"), v.empresaLinha}});
    // Reads the first row by column alias, so an alias renamed in the query must be renamed here
    // too. Null turns into false, 0 or empty text in the conversions below; where null has its own
    // meaning, it is tested before converting.
    auto c = [&](const char *coluna) { return r.value(0, QString::fromLatin1(coluna)); };
    o.situacaoAtual = c("situacao").toString().trimmed();
    // One closed lot is enough to close the whole order's schedule.
    o.escalaFechada = c("escala_fechada").toBool();
    // Looks at the order's first receipt by id alone. That receipt must be marked as the main
    // rancher's and its entity must carry the rancher code now being saved.
    o.recebimentoPecuaristaPrincipal = c("recebimento_principal").toBool();
    o.tipoEntidade = c("tipo_entidade").toString().trimmed();
    // The property's own CNPJ wins; a blank one falls back to the owner's cpf_cnpj. The state
    // comes from the city of the property's CEP, so it stays empty when that CEP isn't registered.
    o.cnpj = c("cnpj").toString().trimmed();
    o.uf = c("uf").toString().trimmed();
    o.temAcerto = c("tem_acerto").toBool();
    // True when a receipt still carries both the previous property and the previous owner. A
    // receipt that differs in either one doesn't raise the flag.
    o.precisaAtualizarRecebimento = c("atualiza_recebimento").toBool();
    o.precisaAtualizarNotaFiscal = c("atualiza_nota").toBool();
    o.propriedadeDoProprietario = c("propriedade_do_proprietario").toBool();
    // The query gives a lot 1 when it has an acerto that isn't cancelled and a data_liberacao_fat,
    // otherwise 0, and takes the minimum. Lots at 1 and 0 give 0, so the order counts as invoiced
    // once its last lot is released. An order without lots isn't invoiced.
    o.faturada = c("faturada").toBool();
    // Just the newest history entry counts. It blocks when its type is B and its approval isn't A,
    // so a B with no approval status blocks, and a later entry of another type lifts the block. A
    // property without history gives null, read here as not blocked.
    if (c("propriedade_bloqueada").toBool()) o.bloqueioPropriedade = c("motivo_bloqueio").toString();
    if (c("receb_bloqueada").toBool()) o.bloqueioPropriedadeReceb = c("motivo_bloqueio_receb").toString();
    o.numeroCar = c("numero_car").toString();
    // Null must not become 0, because 0 is a real limit that accepts the server's own day.
    if (!r.isNull(0, r.columnIndex(QStringLiteral("dias_limite_abate")))) o.diasLimiteAbate = c("dias_limite_abate").toInt();
    o.temParametros = c("tem_parametros").toBool();
    o.temParametroOrdemCompra = c("tem_parametro_oc").toBool();
    o.utilizaValidadeOc = c("utiliza_validade_oc").toBool();
    o.validaCadastroAmbiental = c("valida_cadast_ambiental_rural").toBool();
    o.informarComprador = c("informar_comprador_oc").toBool();
    o.utilizaRastreabilidade = c("utiliza_rastreabilidade").toBool();
    o.siglaDestino = c("sigla").toString();
    o.habilitadoUe = c("habilitado_ue").toBool();
    o.assessorAtivo = c("assessor_ativo").toBool();
    o.pecuaristaAtivo = c("pecuarista_ativo").toBool();
    o.nomePecuarista = c("nome_pecuarista").toString();
    // Holds unless tipo_abate is T: then the rancher's code needs a warehouse with terceiros = 2
    // and a registered address. A rancher code of 0 passes here and is refused by its own check.
    o.terceiroValido = c("terceiro_valido").toBool();
    // Taken from the database, so a wrong clock on the workstation doesn't shift the permitted
    // slaughter dates.
    o.dataServidor = c("data_servidor").toDate();
    o.dataAbateMudou = !v.insercao && v.dataAbate != v.dataAbateAnterior;
    o.ordensNoDia = c("ordens_no_dia").toInt();
    o.ativaAlcadaCompra = c("ativa_alcada_compra").toBool();
    o.idModificaOc = v.idModificaOc;
    o.idOrdem = v.idOrdem;
    o.cabecas = v.cabecas;
    o.nomePecuaristaPlanner = c("nome_pecuarista_planner").toString();
    o.nomeAssessorPlanner = c("nome_assessor_planner").toString();
    o.validarCotaOc = c("validar_cota_oc").toInt();
    o.dataCota = c("data_cota").toDate();
    // The query takes the lowest id among the company's tables with status A that aren't closed,
    // cover the quota date and have at least one item. A null start or end leaves that side open.
    if (!db::isNullValue(c("tabela_vigente"))) o.tabelaVigente = c("tabela_vigente").toLongLong();
    o.temTabelaPreco = v.idPrecoOriginacao != 0;
    o.utilizaContratoMp = c("utiliza_contrato_mp").toInt();
    o.partesOuDataMudaram = !v.insercao && (v.idProprietario != v.idProprietarioAnterior ||
                                            v.idPropriedade != v.idPropriedadeAnterior ||
                                            v.dataAbate != v.dataAbateAnterior);
    // An approved contract that lists the property and covers the slaughter date, both ends
    // included; the lowest id wins when several do. Without one, o.contrato stays as it started.
    if (!db::isNullValue(c("id_contrato_mp")))
        o.contrato = ContratoMp{c("id_contrato_mp").toLongLong(), c("contrato_inicio").toDate(),
                                c("contrato_fim").toDate(), c("dias_media_indicadores")};
    return o;
}

// Runs just the propagation and the reprocessing; the price table, contract, day's count and
// description in the result are not written here. No transaction is opened, so a caller that needs
// these statements to stand or fall with the order's own write must provide one.
void aplicaEfeitosGravacao(db::Database &database, const ValoresPost &v, qlonglong empresaOrdem,
                           const ResultadoGravacao &r) {
    if (r.recusa) return;
    if (r.propagarRecebimentos) {
        const db::Params p{{QStringLiteral("id_ordem"), v.idOrdem},
                           {QStringLiteral("id_proprietario"), v.idProprietario},
                           {QStringLiteral("id_propriedade"), v.idPropriedade}};
        // The filter is the order alone, so its receipts all take the new property and owner,
        // including those that didn't carry the previous ones.
        database.exec(QStringLiteral("UPDATE valto_pec.recebimento_gado SET id_propriedade_rural = :id_propriedade,"
                                     " id_entidade = :id_proprietario WHERE id_ordem_compra_gado = :id_ordem"),
                      p);
        database.exec(QStringLiteral("UPDATE valto_pec.nota_fiscal_produtor SET id_propriedade_rural = :id_propriedade,"
                                     " id_entidade = :id_proprietario WHERE id_ordem_compra_gado = :id_ordem"),
                      p);
    }
    // Independent of the propagation above: an edit that keeps its rancher and property can still
    // ask for it.
    if (r.reprocessaAlcada)
        database.exec(QStringLiteral("SELECT valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(:empresa, :id)"),
                      {{QStringLiteral("empresa"), empresaOrdem}, {QStringLiteral("id"), v.idOrdem}});
}

} // namespace valto::ordens
