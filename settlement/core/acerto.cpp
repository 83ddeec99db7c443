/*
 * Holds the rules for splitting a settlement's net value into payment forms, without any window
 * code. Two functions set up the queries for settlements and for split rows; contextoDe takes from
 * a settlement the few values the other rules need. During editing, novaFormaPagamento starts a
 * row, the functions beginning with sai react when a field is left, and validaFormaPagamento has
 * the last word before posting. They read and write the query's current row directly and throw
 * RecusaAcerto to refuse, naming the field. The commitment search and the check of a typed
 * commitment share one SQL text, so both accept the same codes.
 */
#include "acerto.h"

#include "framework/core/empenho.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::acerto {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

db::Field f(db::Query &q, const char *nome) { return q.fieldByName(QString::fromLatin1(nome)); }

// Text made only of spaces counts as blank too.
bool vazio(const db::Field &c) { return c.isNull() || c.asString().trimmed().isEmpty(); }

// Null becomes 0, which the flag tests below rely on: a missing flag reads as off.
qlonglong inteiro(const QVariant &v) { return db::isNullValue(v) ? 0 : db::variantToInt(v); }

// Leaving out formato keeps whatever display format the field already has.
void rotulo(db::Query &q, const char *campo, const char *texto, const char *formato = nullptr) {
    db::FieldDef &def = q.fieldSetup(QString::fromLatin1(campo));
    def.displayLabel = S(texto);
    if (formato) def.displayFormat = QString::fromLatin1(formato);
}

void oculta(db::Query &q, std::initializer_list<const char *> campos) {
    for (const char *c : campos) q.fieldSetup(QString::fromLatin1(c)).visible = false;
}

// A column name cannot be a bound parameter, so it is joined into the text; the callers here pass
// fixed names. The settings are read from a single row.
QVariant config(db::Database &d, const char *coluna) {
    return d.scalar(S("SELECT ") + QString::fromLatin1(coluna) + S(" FROM VALTO.CONFIG_VALTO LIMIT 1"));
}

// Names each column of the settlement select, spelled as its alias, including the mixed-case
// quoted ones. configuraAcertos hides and locks exactly these, so a column added to the select
// needs an entry here as well.
const char *const kCamposAcerto[] = {
    "ID_ACERTO",     "ID_ORDEM_COMPRA_GADO", "DATA",           "USUARIO",          "ID_PROPRIEDADE_RURAL",
    "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_ENTIDADE", "PROPRIETARIO", "INSCRICAO_PRODUTOR", "DESCRICAO",
    "NOTA_ENTRADA",  "SITUACAO",            "VALOR_BRUTO",    "ICMS_ORIGEM",      "VALOR_ADIANTAMENTO",
    "VALOR_FUNRURAL", "VALOR_LIQUIDO",      "VALOR_DESPESAS", "ALIQUOTA_FUNRURAL", "ENCERRADO",
    "SITUACAO_ACERTO", "CANCELADO",         "COMPRA_TRANSFERENCIA", "Empresa",     "NFP",
    "Valor Total",   "DEVOLUCAO",           "DATA_ICMS",      "CIDADE_ICMS",      "ESPECIE_ICMS",
    "DOCUMENTO_ICMS", "SERIE_ICMS",         "UF",             "VALOR_IRRF",       "VALOR_CSLL"};

} // namespace

// Copies the values, so later changes to the settlement row are not seen until it is called again.
// A null net value counts as zero, and the unified chart of accounts is on only when the setting
// is exactly 1.
ContextoAcerto contextoDe(db::Database &d, db::Query &acerto) {
    ContextoAcerto c;
    c.idAcerto = inteiro(acerto.fieldByName(S("ID_ACERTO")).value());
    c.codigoEmpresa = inteiro(acerto.fieldByName(S("Empresa")).value());
    c.compraTransferencia = inteiro(acerto.fieldByName(S("COMPRA_TRANSFERENCIA")).value()) != 0;
    c.valorLiquido = db::variantToDecimal(acerto.fieldByName(S("VALOR_LIQUIDO")).value()).value_or(Decimal());
    c.planoContasUnificado = inteiro(config(d, "plano_contas_unificado")) == 1;
    return c;
}

void configuraAcertos(db::Query &q) {
    // Lists the order's settlements in situation 'C'. The left joins keep a settlement that has no
    // property, owner or entry note. The note text comes from the order's lot with the lowest id,
    // devolucao is 1 when no lot is linked to the settlement, and the two tax sums fall back to 0
    // when the note has no such tax rows.
    q.setSql(S(
        "SELECT a.id_acerto, a.id_ordem_compra_gado, a.data_acerto AS data, a.usuario, e.codigo_entidade,\n"
        "       e.nome AS proprietario, a.id_propriedade_rural, p.descricao, a.sequencial_nota_entrada,\n"
        "       p.inscricao_produtor, ne.numero_nota AS nota_entrada, ne.situacao, a.valor_bruto, a.icms_origem,\n"
        "       a.valor_adiantamento, a.valor_funrural, a.valor_liquido, a.valor_despesas, a.aliquota_funrural,\n"
        "       a.encerrado, a.situacao_acerto, a.cancelado, o.compra_transferencia, o.codigo_empresa AS \"Empresa\",\n"
        "       (SELECT substr(VALTO_PEC.PKG_LOTE_ABATE__NOTAS_FISCAIS(l.id_lote_abate), 1, 70)\n"
        "          FROM VALTO_PEC.LOTE_ABATE l WHERE l.id_ordem_compra_gado = a.id_ordem_compra_gado\n"
        "         ORDER BY l.id_lote_abate LIMIT 1) AS nfp,\n"
        "       a.valor_liquido AS \"Valor Total\",\n"
        "       CASE WHEN EXISTS (SELECT 1 FROM VALTO_PEC.ACERTO_LOTE al WHERE al.id_acerto = a.id_acerto)\n"
        "            THEN 0 ELSE 1 END AS devolucao,\n"
        "       a.data_icms, a.cidade_icms, a.especie_icms, substr(a.documento_icms, 1, 400) AS documento_icms,\n"
        "       a.serie_icms, ci.uf,\n"
        "       coalesce((SELECT sum(t.imposto_creditado) FROM VALTO_MAT.TRIBUTACAO_ENTRADA t\n"
        "                  WHERE t.id_nota_entrada = a.sequencial_nota_entrada AND t.codigo_imposto = 5\n"
        "                    AND t.tipo_tributacao = 1), 0) AS valor_irrf,\n"
        "       coalesce((SELECT sum(t.imposto_creditado) FROM VALTO_MAT.TRIBUTACAO_ENTRADA t\n"
        "                  WHERE t.id_nota_entrada = a.sequencial_nota_entrada AND t.codigo_imposto = 11\n"
        "                    AND t.tipo_tributacao = 1), 0) AS valor_csll\n"
        "  FROM VALTO_PEC.ACERTO a\n"
        "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO o ON o.id_ordem_compra_gado = a.id_ordem_compra_gado\n"
        "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL p ON p.id_propriedade_rural = a.id_propriedade_rural\n"
        "  LEFT JOIN VALTO_VEN.ENTIDADE e ON e.id_entidade = p.id_entidade\n"
        "  LEFT JOIN VALTO_MAT.NOTA_ENTRADA ne ON ne.id_nota_entrada = a.sequencial_nota_entrada\n"
        "  LEFT JOIN VALTO_FIN.CEP cp ON cp.cep = p.cep\n"
        "  LEFT JOIN VALTO_FIN.CIDADE ci ON ci.id_cidade = cp.codigo_cidade\n"
        " WHERE a.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO AND a.situacao_acerto = 'C'\n"
        "/* Clausula WHERE */\n"
        "/* Clausula ORDER BY */\n"
        " ORDER BY a.id_acerto"));
    // Hides and locks everything first; mostra then brings back the five grid columns. The other
    // way round, this loop would hide them again. They stay read-only, as mostra does not touch
    // that flag.
    for (const char *c : kCamposAcerto) {
        db::FieldDef &def = q.fieldSetup(QString::fromUtf8(c));
        def.readOnly = true;
        def.visible = false;
    }
    auto mostra = [&](const char *campo, const char *texto, const char *formato = nullptr) {
        rotulo(q, campo, texto, formato);
        q.fieldSetup(QString::fromLatin1(campo)).visible = true;
    };
    mostra("DATA", "Data", "dd/mm/yyyy");
    mostra("CODIGO_ENTIDADE", "Pecuarista");
    mostra("PROPRIETARIO", "Nome");
    mostra("ID_PROPRIEDADE_RURAL", "Propriedade Rural");
    mostra("DESCRICAO", "Nome");
    // These fields stay hidden in the grid but still need their formats, since the detail window
    // binds most of them to its own controls.
    for (const char *c : {"VALOR_BRUTO", "ICMS_ORIGEM", "VALOR_ADIANTAMENTO", "VALOR_FUNRURAL", "VALOR_LIQUIDO",
                          "VALOR_DESPESAS", "VALOR_IRRF", "VALOR_CSLL"})
        q.fieldSetup(QString::fromLatin1(c)).displayFormat = S("##,###,##0.00");
    q.fieldSetup(S("Valor Total")).displayFormat = S("##,###,##0.00");
    q.fieldSetup(S("ALIQUOTA_FUNRURAL")).displayFormat = S("##,###,##0.0000");
    q.fieldSetup(S("DATA_ICMS")).displayFormat = S("dd/mm/yyyy");
}

void configuraFormasPagamento(db::Query &q, db::UpdateSql &upd) {
    // The inner joins drop a split row whose payment form, species or commitment does not exist,
    // which is why validaFormaPagamento insists on all three. The row version column is selected
    // for the version settings of the update object below.
    q.setSql(S("SELECT fp.id_acerto_forma_pagamento, fp.id_acerto, fp.codigo_forma_pagamento,\n"
               "       f.descricao AS \"Forma Pagamento\", f.dias, fp.sequencial_especie_titulo,\n"
               "       et.codigo_especie AS \"Especie Titulo\", et.descricao AS \"Descrição Espécie Titulo\",\n"
               "       fp.data, fp.percentagem, fp.valor, fp.sequencial_titulo_pagar, fp.codigo_empenho,\n"
               "       em.descricao AS \"Empenho\", fp.situacao_pagamento, ") +
             db::rowVersionColumn(S("fp")) +
             S("\n  FROM VALTO_PEC.ACERTO_FORMA_PAGAMENTO fp /*PRG# 7346*/\n"
               "  JOIN VALTO_MAT.FORMA_PAGAMENTO f ON f.codigo_forma_pagamento = fp.codigo_forma_pagamento\n"
               "  JOIN VALTO_FIN.ESPECIE_TITULO et ON et.sequencial_especie_titulo = fp.sequencial_especie_titulo\n"
               "  JOIN VALTO_GER.EMPENHO em ON em.codigo_empenho = fp.codigo_empenho\n"
               " WHERE fp.id_acerto = :ID_ACERTO AND fp.situacao_pagamento = 'C'\n"
               " ORDER BY fp.id_acerto_forma_pagamento"));
    // Changes are held in the query and written through the three statements of upd, because a
    // select over several tables gives no single table to write to.
    q.setCachedUpdates(true);
    // Finds the row by the key as it was read (OLD_) and leaves its settlement and payment
    // situation alone; those two are written only on insert.
    upd.modifySql = QStringList{
        S("UPDATE VALTO_PEC.ACERTO_FORMA_PAGAMENTO SET codigo_forma_pagamento = :CODIGO_FORMA_PAGAMENTO,\n"
          "       sequencial_especie_titulo = :SEQUENCIAL_ESPECIE_TITULO, data = :DATA, percentagem = :PERCENTAGEM,\n"
          "       valor = :VALOR, codigo_empenho = :CODIGO_EMPENHO\n"
          " WHERE id_acerto_forma_pagamento = :OLD_ID_ACERTO_FORMA_PAGAMENTO")};
    upd.insertSql = QStringList{
        S("INSERT INTO VALTO_PEC.ACERTO_FORMA_PAGAMENTO (id_acerto_forma_pagamento, id_acerto, codigo_forma_pagamento,\n"
          "  sequencial_especie_titulo, data, percentagem, valor, codigo_empenho, situacao_pagamento)\n"
          "VALUES (:ID_ACERTO_FORMA_PAGAMENTO, :ID_ACERTO, :CODIGO_FORMA_PAGAMENTO, :SEQUENCIAL_ESPECIE_TITULO, :DATA,\n"
          "  :PERCENTAGEM, :VALOR, :CODIGO_EMPENHO, :SITUACAO_PAGAMENTO)")};
    upd.deleteSql = QStringList{S("DELETE FROM VALTO_PEC.ACERTO_FORMA_PAGAMENTO\n"
                                  " WHERE id_acerto_forma_pagamento = :OLD_ID_ACERTO_FORMA_PAGAMENTO")};
    // Names the table and its key column, so that the row version selected above can be matched to
    // the right row.
    upd.version = {S("valto_pec.acerto_forma_pagamento"),
                   {{S("id_acerto_forma_pagamento"), S("ID_ACERTO_FORMA_PAGAMENTO")}}};
    q.setUpdateObject(&upd);
    rotulo(q, "CODIGO_FORMA_PAGAMENTO", "Código");
    rotulo(q, "DATA", "Vencimento", "dd/mm/yyyy");
    rotulo(q, "PERCENTAGEM", "Porcentagem", "##,###,##0.00");
    rotulo(q, "VALOR", "Valor", "##,###,##0.00");
    rotulo(q, "CODIGO_EMPENHO", "Código Empenho");
    q.fieldSetup(S("PERCENTAGEM")).meaning = db::FieldMeaning::Percentage;
    q.fieldSetup(S("VALOR")).meaning = db::FieldMeaning::Money;
    // Keys and internal states stay out of the grid but remain available to the rules and to the
    // statements above.
    oculta(q, {"ID_ACERTO_FORMA_PAGAMENTO", "ID_ACERTO", "DIAS", "SEQUENCIAL_ESPECIE_TITULO", "SEQUENCIAL_TITULO_PAGAR",
               "SITUACAO_PAGAMENTO"});
}

// Works on whole units of 1/10000, in 128 bits because the product of two such numbers can outgrow
// 64. Dividing by 100 for the percentage and multiplying by 100 for cents cancel out, so the
// product over 10^8 is already in cents. Example: 2.5% of 100.20 is 25000 x 1002000 = 25050000000,
// or 250.5 cents; half-even gives 250, which times 100 is 25000 units, or 2.50.
Decimal valorDaPercentagem(Decimal percentagem, Decimal valorLiquido) {
    // percentage x value / 100 has eight decimals in units; one rounding to cents
    const __int128 produto = __int128(percentagem.units()) * valorLiquido.units();
    const __int128 porCentavo = __int128(Decimal::kOne) * Decimal::kOne;
    const __int128 centavos = detail::divRound(produto, porCentavo, Rounding::HalfEven);
    return Decimal::fromUnits(detail::checkedUnits(centavos * (Decimal::kOne / 100)));
}

// An empty result means the user sets the due date. Otherwise it is plain calendar days, with no
// shift for weekends: 30 days from 10 March is 9 April.
std::optional<QDate> vencimentoDaForma(int codigoForma, int dias, const QDate &hoje) {
    if (codigoForma == kFormaVencimentoLivre) return std::nullopt;
    return hoje.addDays(dias);
}

// A transfer purchase wins over the term, even if no commitment is set up for it. Otherwise more
// than 10 days counts as deferred: 11 days gives aPrazo, while 10 days or an unknown term gives
// aVista.
QVariant empenhoPadrao(bool compraTransferencia, std::optional<int> dias, const EmpenhosPadrao &e) {
    if (compraTransferencia) return e.transferencia;
    if (dias && *dias > 10) return e.aPrazo;
    return e.aVista;
}

void novaFormaPagamento(db::Database &d, db::Query &q, const ContextoAcerto &c) {
    // The key is drawn from the sequence at once, so the row has its id before it is posted; an
    // abandoned insert leaves a gap in the numbers. The situation 'C' matches the filter of the
    // split select, without which the new row would not be listed.
    f(q, "ID_ACERTO_FORMA_PAGAMENTO").setValue(d.scalar(S("SELECT nextval('valto_pec.sq_acerto_forma_pagamento')")));
    f(q, "ID_ACERTO").setValue(c.idAcerto);
    f(q, "SITUACAO_PAGAMENTO").setValue(S("C"));
}

// Fills in what depends on the payment form. Returns nothing for a blank or zero code, true when
// the user may choose the due date, and false when it was worked out here. Each run replaces the
// commitment, and for a fixed term the due date too, whatever the row held before.
std::optional<bool> saiFormaPagamento(db::Database &d, db::Query &q, const ContextoAcerto &c) {
    const db::Field codigo = f(q, "CODIGO_FORMA_PAGAMENTO");
    if (vazio(codigo) || inteiro(codigo.value()) == 0) return std::nullopt;
    const int forma = int(inteiro(codigo.value()));
    // Today's date comes from the database, in the same round trip, so due dates do not depend on
    // the workstation's clock.
    const db::Result r =
        d.exec(S("SELECT descricao, dias, sysdate()::date FROM VALTO_MAT.FORMA_PAGAMENTO /*PRG# 7347*/\n"
                 " WHERE codigo_forma_pagamento = :forma"),
               {{S("forma"), forma}});
    // An unknown code is not refused here: its description is cleared, its term counts as 0 days,
    // so it falls due today, and validaFormaPagamento turns it down on posting.
    const bool existe = r.rowCount() > 0;
    f(q, "Forma Pagamento").setValue(existe ? r.value(0, 0) : QVariant());
    std::optional<int> dias;
    if (existe && !db::isNullValue(r.value(0, 1))) dias = int(inteiro(r.value(0, 1)));
    const bool livre = forma == kFormaVencimentoLivre;
    if (!livre) {
        // Without a row there is no date in the result, so it is asked for separately.
        const QDate hoje = existe ? r.value(0, 2).toDate() : d.scalar(S("SELECT sysdate()::date")).toDate();
        // The dereference holds because vencimentoDaForma gives no date only for the free form,
        // which livre has already ruled out. With an invalid time Qt uses midnight.
        f(q, "DATA").setValue(QDateTime(*vencimentoDaForma(forma, dias.value_or(0), hoje), QTime()));
    }
    EmpenhosPadrao e;
    // Read only for a transfer purchase, the one case in which empenhoPadrao looks at it.
    if (c.compraTransferencia)
        e.transferencia = d.scalar(S("SELECT empenho_transferencia FROM VALTO_PEC.PARAMETROS WHERE codigo_empresa = :e"),
                                   {{S("e"), c.codigoEmpresa}});
    e.aPrazo = config(d, "empenho_a_prazo");
    e.aVista = config(d, "empenho_a_vista");
    const QVariant empenho = empenhoPadrao(c.compraTransferencia, dias, e);
    f(q, "CODIGO_EMPENHO").setValue(empenho);
    // A missing default also clears the description, so no text of an earlier commitment is left
    // beside an empty code.
    f(q, "Empenho").setValue(db::isNullValue(empenho)
                                 ? QVariant()
                                 : d.scalar(S("SELECT descricao FROM VALTO_GER.EMPENHO WHERE codigo_empenho = :1"),
                                            {{S("1"), empenho}}));
    return livre;
}

// Both ends of the range are accepted, 0 and 100, and so is a value of 0. Nulls pass here; this
// check looks only at numbers that are present.
void checaPercentagemEValor(db::Query &q) {
    const std::optional<Decimal> p = db::variantToDecimal(f(q, "PERCENTAGEM").value());
    if (p && (*p < Decimal(0) || *p > Decimal(100)))
        throw RecusaAcerto(msg_acerto::kPorcentagem, AvisoAcerto::Advertencia, S("PERCENTAGEM"));
    const std::optional<Decimal> v = db::variantToDecimal(f(q, "VALOR").value());
    if (v && *v < Decimal(0)) throw RecusaAcerto(msg_acerto::kValorNegativo, AvisoAcerto::Advertencia, S("VALOR"));
}

// Proposes the value only while it is null or zero, so an amount already there is kept. With a net
// value of 1000.00, entering 50 gives 500.00; changing it to 25 afterwards leaves 500.00 in place.
void saiPercentagem(db::Query &q, const ContextoAcerto &c) {
    checaPercentagemEValor(q);
    const db::Field valor = f(q, "VALOR");
    const std::optional<Decimal> atual = db::variantToDecimal(valor.value());
    if (atual && !atual->isZero()) return;
    const std::optional<Decimal> p = db::variantToDecimal(f(q, "PERCENTAGEM").value());
    if (!p) return;
    valor.setAsDecimal(valorDaPercentagem(*p, c.valorLiquido));
}

QString sqlPesquisaFormaPagamento() {
    return S("SELECT codigo_forma_pagamento AS \"Código\", descricao AS \"Descrição\"\n"
             "  FROM VALTO_MAT.FORMA_PAGAMENTO /*PRG# 7347*/");
}

QString sqlPesquisaEmpenho(bool planoContasUnificado) {
    // Offers active, financial commitments of the configured group. The alias "Código" is also
    // used by empenhoOferecido, so renaming it here breaks that check.
    QString sql = S("SELECT em.codigo_empenho AS \"Código\", em.descricao AS \"Descrição\"\n"
                    "  FROM VALTO_GER.EMPENHO em /*PRG# 7347*/\n"
                    " WHERE em.ativo = 1 AND em.tipo_empenho_financeiro = 1 AND em.id_grupo_empenho = :grupo");
    // With the unified chart the code must also be an account of the company itself or of a
    // company it is registered under as a branch, and one without child accounts. This part adds
    // the :empresa placeholder.
    if (planoContasUnificado)
        sql += S("\n   AND EXISTS (SELECT 1 FROM VALTO_FIS.CONTA_CONTABIL c\n"
                 "                WHERE c.conta = em.codigo_empenho\n"
                 "                  AND (c.codigo_empresa = :empresa\n"
                 "                       OR c.codigo_empresa IN (SELECT fi.codigo_empresa FROM VALTO_FIS.FILIAL fi\n"
                 "                                                WHERE fi.codigo_empresa_filial = :empresa))\n"
                 "                  AND VALTO_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(c.codigo_empresa, c.conta) = 0)");
    return sql;
}

// Counterpart of sqlPesquisaEmpenho: it supplies the company only when that text asks for it, so
// both must be called with the same setting.
db::Params parametrosPesquisaEmpenho(db::Database &d, const ContextoAcerto &c) {
    db::Params p{{S("grupo"), config(d, "grupo_empenho")}};
    if (c.planoContasUnificado) p.set(S("empresa"), c.codigoEmpresa);
    return p;
}

namespace {

// The typed code among what the commitment search offers.
bool empenhoOferecido(db::Database &d, const QString &codigo, const ContextoAcerto &c) {
    // Wraps the search's own SQL in a count, so a change to the search conditions applies to typed
    // codes as well.
    db::Params p = parametrosPesquisaEmpenho(d, c);
    p.set(S("codigo"), codigo);
    return inteiro(d.scalar(S("SELECT count(*) FROM (") + sqlPesquisaEmpenho(c.planoContasUnificado) +
                                S(") oferecidos WHERE \"Código\" = :codigo"),
                            p)) > 0;
}

// The wording depends on the chart of accounts in use, as the same field then means an account or
// a commitment.
[[noreturn]] void recusaEmpenho(const ContextoAcerto &c) {
    throw RecusaAcerto(valto::empenho::empenhoRecusado(c.planoContasUnificado), AvisoAcerto::Advertencia,
                       S("CODIGO_EMPENHO"));
}

} // namespace

// Checks a commitment as the user leaves the field. Blank and "0" pass without a lookup, so the
// user can move on and fill it in later; validaFormaPagamento does not let a blank one through.
void saiEmpenho(db::Database &d, db::Query &q, const ContextoAcerto &c) {
    const db::Field codigo = f(q, "CODIGO_EMPENHO");
    if (vazio(codigo) || codigo.asString().trimmed() == QLatin1String("0")) return;
    const QString texto = codigo.asString().trimmed();
    const db::Result r = d.exec(S("SELECT descricao, ativo, tipo_empenho_financeiro FROM VALTO_GER.EMPENHO\n"
                                  " WHERE codigo_empenho = :codigo"),
                                {{S("codigo"), texto}});
    // The description is set before the checks, so a refused code still shows what it stands for,
    // and an unknown one clears the old text.
    f(q, "Empenho").setValue(r.rowCount() > 0 ? r.value(0, 0) : QVariant());
    // An inactive or non-financial commitment would fail the search check below as well; testing
    // these first gives the user the exact reason. An unknown code skips both and gets the general
    // refusal.
    if (r.rowCount() > 0) {
        if (inteiro(r.value(0, 1)) == 0)
            throw RecusaAcerto(msg_acerto::kEmpenhoDesativado, AvisoAcerto::Advertencia, S("CODIGO_EMPENHO"));
        if (inteiro(r.value(0, 2)) == 0)
            throw RecusaAcerto(msg_acerto::kEmpenhoNaoFinanceiro, AvisoAcerto::Advertencia, S("CODIGO_EMPENHO"));
    }
    // a code typed by hand must be one the search would have offered
    if (!empenhoOferecido(d, texto, c)) recusaEmpenho(c);
}

void validaFormaPagamento(db::Database &d, db::Query &q, const ContextoAcerto &c) {
    checaPercentagemEValor(q);
    // a value typed with more decimals is stored as the payable will carry it
    if (const std::optional<Decimal> v = db::variantToDecimal(f(q, "VALOR").value()); v && v->toCents() != *v)
        f(q, "VALOR").setAsDecimal(v->toCents());
    const db::Field forma = f(q, "CODIGO_FORMA_PAGAMENTO");
    // The blank test comes first, which spares the lookup; a code that is filled in must exist in
    // the table, or the split select would lose the row.
    if (vazio(forma) ||
        inteiro(d.scalar(S("SELECT count(*) FROM VALTO_MAT.FORMA_PAGAMENTO WHERE codigo_forma_pagamento = :forma"),
                         {{S("forma"), forma.value()}})) == 0)
        throw RecusaAcerto(msg_acerto::kFormaPagamento, AvisoAcerto::Advertencia, S("CODIGO_FORMA_PAGAMENTO"));
    if (f(q, "SEQUENCIAL_ESPECIE_TITULO").isNull())
        throw RecusaAcerto(msg_acerto::kEspecie, AvisoAcerto::Advertencia, S("SEQUENCIAL_ESPECIE_TITULO"));
    if (f(q, "DATA").isNull()) throw RecusaAcerto(msg_acerto::kVencimento, AvisoAcerto::Advertencia, S("DATA"));
    const db::Field empenho = f(q, "CODIGO_EMPENHO");
    const QString codigo = vazio(empenho) ? QString() : empenho.asString().trimmed();
    // Runs before the general check so that a code that is no account of the company gets its own
    // message, marked as an error rather than a warning. A blank code skips it and is refused just
    // below.
    if (c.planoContasUnificado && !codigo.isEmpty() && !valto::empenho::contaContabilDaEmpresa(d, codigo, c.codigoEmpresa))
        throw RecusaAcerto(valto::empenho::kContaContabil, AvisoAcerto::Erro, S("CODIGO_EMPENHO"));
    // a split row without a commitment the search offers would drop out of the list
    if (codigo.isEmpty() || !empenhoOferecido(d, codigo, c)) recusaEmpenho(c);
}

} // namespace valto::acerto
