/*
 * Decides whether a slaughter lot can be released for billing, and runs the release or its undo.
 * estadoFaturamentoLote works from flags alone; the other checks query the database or judge
 * values already loaded, as when linhasPrecoFaturamento fetches the lines that recusaLinhasPreco
 * examines. The recusa functions answer with a worded message, or std::nullopt when they find
 * nothing against the release. The two writes repeat none of these checks: they pass the lot to a
 * database routine and commit, so the checks have to run before them.
 */
#include "liberacao_faturamento.h"

#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::compra {

namespace {

// Keeps null apart from zero, which the price checks rely on: a discount of 0 is a filled-in value
// and passes, a null one is refused.
std::optional<Decimal> decimal(const QVariant &v) {
    if (db::isNullValue(v)) return std::nullopt;
    return db::variantToDecimal(v);
}
std::optional<qlonglong> chave(const QVariant &v) {
    if (db::isNullValue(v)) return std::nullopt;
    return db::variantToInt(v);
}
QString texto(const QVariant &v) { return db::isNullValue(v) ? QString() : db::variantToString(v); }

} // namespace

// The tests run from the most restrictive down, and each return leaves the fields it did not set
// at false, or at nothing for liberaNegociacao. Their order matters: a lot with a closed
// settlement must stop at the first test even if it is also released.
EstadoFaturamentoLote estadoFaturamentoLote(const LoteFaturamento &l) {
    EstadoFaturamentoLote e;
    if (l.acertoEncerrado) return e;
    // Dead-weight lots wait for the slaughter to close, while live-weight ones go on. A
    // dead-weight order without lots also stops here when encerrado is false, so the next test is
    // left for live weight.
    if (!l.encerrado && l.pesoMorto) return e;
    if (!l.existe) {
        // a live-weight order without lots has nothing released to hold
        e.liberaNegociacao = true;
        return e;
    }
    if (!l.liberado) {
        e.habilitado = e.libera = e.alteraPrecos = e.comissao = true;
        e.liberaNegociacao = true;
        return e;
    }
    // released: the undo only while no live settlement uses the lot, and the
    // negotiation is held while the undo is offered
    e.habilitado = !l.acertoNaoCancelado;
    // When a live settlement blocks the undo, liberaNegociacao stays empty and the negotiation
    // lock is left as it was, neither held nor freed.
    if (e.habilitado) e.liberaNegociacao = false;
    return e;
}

// A pen counts as unallocated while its id_lote_abate is null. The casts to date drop the time of
// day, so a data_abate stored with a time still matches. The entidade joins return no column, but
// being inner joins they leave out pens whose order owner or receiving entity has no row there.
QStringList curraisNaoAlocados(db::Database &db, qlonglong ordem, qlonglong empresa, const QDate &dataAbate) {
    const db::Result r = db.exec(
        QStringLiteral("SELECT c.numero_curral || ' - ' || '( ' || e.descricao || ' )'\n"
                       "  FROM valto_pec.lote_abate_curral c /*PRG# 3362*/\n"
                       "  JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado\n"
                       "  JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado\n"
                       "  JOIN valto_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado\n"
                       "  JOIN valto_pec.propriedade_rural p ON p.id_propriedade_rural = r.id_propriedade_rural\n"
                       "  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = r.id_ordem_compra_gado\n"
                       "  JOIN valto_ven.entidade eo ON eo.id_entidade = o.id_entidade_proprietario\n"
                       "  JOIN valto_ven.entidade er ON er.id_entidade = r.id_entidade\n"
                       " WHERE r.id_ordem_compra_gado = :id_ordem_compra_gado\n"
                       "   AND o.codigo_empresa = :codigo_empresa\n"
                       "   AND o.data_abate::date = :data_abate::date\n"
                       "   AND c.id_lote_abate IS NULL\n"
                       " ORDER BY c.numero_curral"),
        {{QStringLiteral("id_ordem_compra_gado"), ordem},
         {QStringLiteral("codigo_empresa"), empresa},
         {QStringLiteral("data_abate"), dataAbate}});
    QStringList currais;
    for (int i = 0; i < r.rowCount(); ++i) currais << texto(r.value(i, 0));
    return currais;
}

// Doesn't test for an empty list: the warning would come out with no pen named, so check
// curraisNaoAlocados' result before calling.
QString mensagemCurralNaoAlocado(const QStringList &currais) {
    return QString::fromUtf8("Atenção!\r\rExiste Curral não alocado para o Abate:\r") + currais.join(QLatin1Char('\r')) +
           QStringLiteral("\r\r") + QStringLiteral("Verifique a Escala do Abate!");
}

bool loteEncerrado(db::Database &db, qlonglong lote) {
    const QVariant v = db.scalar(QStringLiteral("SELECT DISTINCT 1 AS encerrado FROM valto_pec.lote_abate /*PRG# 3362*/\n"
                                                " WHERE data_encerramento IS NOT NULL AND usuario_encerramento IS NOT NULL\n"
                                                "   AND id_lote_abate = :id_lote_abate"),
                                 {{QStringLiteral("id_lote_abate"), lote}});
    // An open or unknown lot matches no row, which is read as null and means not closed.
    return !db::isNullValue(v) && db::variantToInt(v) == 1;
}

// Mode 1 asks for the settlement release when the order carries a contract, mode 2 with or without
// one. With liberado_para_acerto at 0, mode 1 and contract 0 gives false, while mode 2 and
// contract 0 gives true.
bool exigeLiberacaoAcerto(int utiliza_contrato_mp, qlonglong id_contrato_mp, int liberado_para_acerto) {
    const bool contrato = (utiliza_contrato_mp == 1 && id_contrato_mp > 0) || utiliza_contrato_mp == 2;
    return contrato && liberado_para_acerto == 0;
}

// A price line with no typing or no quality is refused as well: a null never equals anything in
// SQL, so NOT EXISTS holds for it. The LEFT JOINs keep such a line in the result, and the message
// shows the missing name as blank. The sort makes LIMIT 1 pick the first line by name.
std::optional<QString> recusaTabelaDesconto(db::Database &db, qlonglong ordem) {
    const db::Result r = db.exec(
        QStringLiteral("SELECT e.descricao AS especie, c.descricao AS classificacao, t.descricao AS tipificacao,\n"
                       "       q.descricao AS qualidade\n"
                       "  FROM valto_pec.lote_abate_preco p /*PRG# 3362*/\n"
                       "  JOIN valto_pec.lote_abate l ON l.id_lote_abate = p.id_lote_abate\n"
                       "  JOIN valto_pec.classificacao_pesagem c ON c.id_classificacao_pesagem = p.id_classificacao_pesagem\n"
                       "  JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado\n"
                       "  LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = p.id_tipificacao_gado\n"
                       "  LEFT JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = p.id_qualidade_carcaca\n"
                       " WHERE l.id_ordem_compra_gado = :id_ordem_compra_gado\n"
                       "   AND NOT EXISTS (SELECT 1 FROM valto_pec.ordem_compra_tabela_desconto ot\n"
                       "                     JOIN valto_pec.tabela_desconto td ON td.id_tabela_desconto = ot.id_tabela_desconto\n"
                       "                    WHERE ot.id_ordem_compra_gado = l.id_ordem_compra_gado\n"
                       "                      AND td.id_classificacao_pesagem = p.id_classificacao_pesagem\n"
                       "                      AND td.id_tipificacao_gado = p.id_tipificacao_gado\n"
                       "                      AND td.id_qualidade_carcaca = p.id_qualidade_carcaca)\n"
                       " ORDER BY e.descricao, c.descricao, t.descricao, q.descricao\n"
                       " LIMIT 1"),
        {{QStringLiteral("id_ordem_compra_gado"), ordem}});
    if (r.rowCount() == 0) return std::nullopt;
    return QString::fromUtf8("Operação não permitida! Não existe negociação de desconto cadastrada para a \rEspécie: ") +
           texto(r.value(0, 0)) + QStringLiteral("\r") + QString::fromUtf8("Classificação: ") + texto(r.value(0, 1)) +
           QStringLiteral("\r") + QString::fromUtf8("Tipificação: ") + texto(r.value(0, 2)) + QStringLiteral("\r") +
           QStringLiteral("Qualidade: ") + texto(r.value(0, 3)) + QStringLiteral("\r") + QStringLiteral("Processo Interrompido");
}

// Lines without a typing are kept on purpose: the LEFT JOIN gives a null graxaria, coalesce turns
// it into 0, and recusaLinhasPreco can then report the missing typing. Lines with a null or zero
// quantity drop out and are not checked at all.
std::vector<LinhaPrecoFaturamento> linhasPrecoFaturamento(db::Database &db, qlonglong lote, bool pesoMorto) {
    const db::Result r = db.exec(
        QStringLiteral("SELECT p.valor_unitario, p.id_especie_gado_nota, p.especie_pauta, p.desconto, p.peso_liquido,\n"
                       "       c.id_especie_gado, p.id_tipificacao_gado\n"
                       "  FROM valto_pec.lote_abate_preco p /*PRG# 3362*/\n"
                       "  JOIN valto_pec.classificacao_pesagem c ON c.id_classificacao_pesagem = p.id_classificacao_pesagem\n"
                       "  LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = p.id_tipificacao_gado\n"
                       " WHERE p.id_lote_abate = :id_lote_abate AND p.tipo_peso = :tipo_peso\n"
                       "   AND p.quantidade > 0 AND coalesce(t.graxaria, 0) <> 1\n"
                       " ORDER BY p.id_lote_abate_preco"),
        {{QStringLiteral("id_lote_abate"), lote},
         {QStringLiteral("tipo_peso"), pesoMorto ? QStringLiteral("M") : QStringLiteral("V")}});
    std::vector<LinhaPrecoFaturamento> linhas;
    for (int i = 0; i < r.rowCount(); ++i) {
        LinhaPrecoFaturamento l;
        // Columns are read by position, so a change to the SELECT list must be matched in these
        // indexes.
        l.valor_unitario = decimal(r.value(i, 0));
        l.especie_nota = chave(r.value(i, 1));
        l.especie_pauta = chave(r.value(i, 2));
        l.desconto = decimal(r.value(i, 3));
        l.peso_liquido = decimal(r.value(i, 4));
        l.especie = chave(r.value(i, 5)).value_or(0);
        l.tipificacao = chave(r.value(i, 6));
        linhas.push_back(l);
    }
    return linhas;
}

// An empty list passes every check, so a lot with no lines of the order's weight type is not
// refused here.
std::optional<QString> recusaLinhasPreco(const std::vector<LinhaPrecoFaturamento> &linhas, const QString &situacaoLote) {
    auto algum = [&](auto falha) {
        for (const LinhaPrecoFaturamento &l : linhas)
            if (falha(l)) return true;
        return false;
    };
    const QString fim = QStringLiteral("\rProcesso Interrompido");
    // The price is judged as rounded to cents: 0.004 becomes 0.00 and is refused, 0.005 becomes
    // 0.01 and passes.
    if (algum([](const LinhaPrecoFaturamento &l) { return !l.valor_unitario || l.valor_unitario->rounded(2, Rounding::HalfAwayFromZero) <= Decimal(); }))
        return QString::fromUtf8("Existe Classificação sem Valor Unitário Preenchido ou Valor Unitário menor ou igual a zero.") + fim;
    // The invoice species is required just for lots in situation "C"; for others a missing one is
    // let through.
    if (situacaoLote.trimmed() == QLatin1String("C") &&
        algum([](const LinhaPrecoFaturamento &l) { return !l.especie_nota; }))
        return QString::fromUtf8("Existe Classificação sem Espécie Nota Preenchida.") + fim;
    if (algum([](const LinhaPrecoFaturamento &l) { return !l.especie_pauta; }))
        return QString::fromUtf8("Existe Classificação sem Espécie Pauta Preenchida.") + fim;
    if (algum([](const LinhaPrecoFaturamento &l) { return !l.desconto; }))
        return QString::fromUtf8("Existe Classificação sem Desconto Preenchido.") + fim;
    // Truncation makes the limit one whole unit: 0.99 becomes 0 and is refused, although the
    // message speaks of zero; 1.00 passes.
    if (algum([](const LinhaPrecoFaturamento &l) { return !l.peso_liquido || l.peso_liquido->rounded(0, Rounding::TowardZero) < Decimal(1); }))
        return QString::fromUtf8("Existe Classificação sem Peso Líquido Preenchido ou Peso Líquido menor ou igual a zero.") +
               fim;
    // Unlike the checks above, these two share one pass, so line order decides the message: a
    // missing typing on the first line is reported before a species mismatch on the second.
    for (const LinhaPrecoFaturamento &l : linhas) {
        if (l.especie_pauta && *l.especie_pauta != l.especie)
            return QString::fromUtf8("Existe Espécie Pauta diferente da Espécie Abatida.") + fim;
        if (!l.tipificacao) return QString::fromUtf8("Tipificação das Pesagens não informada.") + fim;
    }
    return std::nullopt;
}

// Heads are added up per invoice species name, and carcass lines count only when they have weight.
// Ten live heads against eleven carcasses is refused; ten against nine passes, since fewer
// carcasses are accepted. Lines without an invoice species fall out in the join.
std::optional<QString> recusaQuantidadesVivoMorto(db::Database &db, qlonglong lote) {
    const QVariant especie = db.scalar(
        QStringLiteral("SELECT e.descricao FROM valto_pec.lote_abate_preco p /*PRG# 3362*/\n"
                       "  JOIN valto_pec.especie_gado e ON e.id_especie_gado = p.id_especie_gado_nota\n"
                       " WHERE p.id_lote_abate = :id_lote_abate\n"
                       " GROUP BY e.descricao\n"
                       "HAVING sum(CASE WHEN p.tipo_peso = 'M' AND p.peso > 0 THEN coalesce(p.quantidade, 0) ELSE 0 END)\n"
                       "     > sum(CASE WHEN p.tipo_peso = 'V' THEN coalesce(p.quantidade, 0) ELSE 0 END)\n"
                       " ORDER BY e.descricao\n"
                       " LIMIT 1"),
        {{QStringLiteral("id_lote_abate"), lote}});
    if (db::isNullValue(especie)) return std::nullopt;
    return QString::fromUtf8("Quantidades divergentes entre peso vivo e peso morto da Espécie ") + texto(especie) +
           QStringLiteral(".") + QStringLiteral("\r") + QStringLiteral("Processo Interrompido");
}

// An error raised by the database routine leaves before the commit and reaches the caller, so a
// refused release is never committed.
void liberaFaturamento(db::Database &db, qlonglong lote) {
    db::Transaction t(db);
    db.exec(QStringLiteral("SELECT valto_pec.pkg_lote_abate__liberar_faturamento(:id_lote_abate)"),
            {{QStringLiteral("id_lote_abate"), lote}});
    t.commit();
}

void desfazLiberacaoFaturamento(db::Database &db, qlonglong lote) {
    db::Transaction t(db);
    db.exec(QStringLiteral("SELECT valto_pec.pkg_lote_abate__desfazer_liberacao_faturamento(:id_lote_abate)"),
            {{QStringLiteral("id_lote_abate"), lote}});
    t.commit();
}

} // namespace valto::compra
