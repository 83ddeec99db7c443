/*
 * Handles the advances paid on a cattle purchase order and the bank accounts of its payee. The
 * configura functions prepare the queries and their save statements, the novo and nova functions
 * fill a fresh row, and the valida functions refuse bad rows by throwing RecusaAdiantamento. Payee
 * accounts are looked up or added through one register, shared by the advances and the account
 * links. tituloAdiantamento opens or creates the payable title of an advance and links the two.
 * Most functions work on the current row of the query they receive, so the caller must position it
 * first.
 */
#include "adiantamentos.h"

#include "framework/core/empenho.h"
#include "platform/checkdigits/checkdigits.h"
#include "platform/core/clock.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::ordens {

namespace {

// Literals here hold accented text such as "Não", so they are read as UTF-8.
QString S(const char *s) { return QString::fromUtf8(s); }

db::Field f(db::Query &q, const char *nome) { return q.fieldByName(QString::fromLatin1(nome)); }

// A value of blanks alone counts as empty, just like null.
bool vazio(const db::Field &c) { return c.isNull() || c.asString().trimmed().isEmpty(); }

// Null becomes 0, which lets callers treat a missing row and a count of zero alike.
qlonglong inteiro(const QVariant &v) { return db::isNullValue(v) ? 0 : db::variantToInt(v); }

QString texto(const QVariant &v) { return db::isNullValue(v) ? QString() : v.toString(); }

[[noreturn]] void recusa(const QString &m, const char *campo = nullptr) {
    throw RecusaAdiantamento(m, AvisoAdiantamento::Advertencia, campo ? QString::fromLatin1(campo) : QString());
}

// A negative advance would be paid back to the company: never stored, never a title.
void recusaValorNegativo(db::Query &q) {
    const db::Field valor = f(q, "VALOR");
    if (!valor.isNull() && valor.asDecimal() < Decimal(0)) recusa(msg_adiantamento::kValorNegativo, "VALOR");
}

bool bancoExiste(db::Database &d, const QVariant &banco) {
    // A missing bank is answered without a query.
    if (db::isNullValue(banco)) return false;
    return inteiro(d.scalar(S("SELECT count(*) FROM VALTO_FIN.BANCO WHERE codigo_banco = :banco"),
                            {{S("banco"), banco}})) > 0;
}

void label(db::Query &q, const char *campo, const char *rotulo, const char *formato = nullptr) {
    db::FieldDef &def = q.fieldSetup(QString::fromLatin1(campo));
    def.displayLabel = S(rotulo);
    if (formato) def.displayFormat = QString::fromLatin1(formato);
}

void oculta(db::Query &q, std::initializer_list<const char *> campos) {
    for (const char *c : campos) q.fieldSetup(QString::fromLatin1(c)).visible = false;
}

// Finds a payee account by owner, bank, branch and account number. Branch and account go through
// texto, exactly as incluiContaAdiantamento writes them, so a row stored there is found here. If
// several rows match, the lowest id is taken, which keeps the answer stable.
std::optional<qlonglong> contaDoRegistro(db::Database &d, qlonglong entidade, const QVariant &banco,
                                         const QVariant &agencia, const QVariant &conta) {
    const QVariant id = d.scalar(S("SELECT id_conta_corrente_entidade FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE\n"
                                   " WHERE codigo_banco = :banco AND conta = :conta AND agencia = :agencia\n"
                                   "   AND id_entidade = :entidade\n"
                                   " ORDER BY id_conta_corrente_entidade LIMIT 1"),
                                 {{S("banco"), banco}, {S("conta"), texto(conta)}, {S("agencia"), texto(agencia)},
                                  {S("entidade"), entidade}});
    if (db::isNullValue(id)) return std::nullopt;
    return db::variantToInt(id);
}

void atualizaCnpjConta(db::Database &d, qlonglong conta, const QVariant &cnpj) {
    d.exec(S("UPDATE VALTO_FIN.CONTA_CORRENTE_ENTIDADE SET cnpj_cpf_favorecido = :cnpj\n"
             " WHERE id_conta_corrente_entidade = :id"),
           {{S("cnpj"), cnpj}, {S("id"), conta}});
}

// 1 checking, 2 savings; the account link's grid shows them as words.
int tipoConta(const QVariant &v) {
    const QString t = texto(v).trimmed();
    return (t == QLatin1String("2") || t.startsWith(S("Poup"), Qt::CaseInsensitive)) ? 2 : 1;
}

} // namespace

const QStringList &tiposAdiantamento() {
    // validaAdiantamento compares the type with the exact text "ICMS COMPRA", so renaming that
    // entry here would switch off its stricter check.
    static const QStringList t{S("COMPRA"), S("ICMS COMPRA"), S("FRETE"), S("ICMS FRETE"),
                               S("TAXA"),   S("GTA"),         S("OUTROS")};
    return t;
}

// Prepares the advances query, its save statements and the totals query; both queries take the
// order through ID_ORDEM_COMPRA_GADO. The bank is an inner join, so an advance whose bank code has
// no BANCO row does not appear in the list, while a missing commitment or company only leaves its
// description empty.
void configuraAdiantamentos(db::Query &q, db::UpdateSql &upd, db::Query &total) {
    q.setSql(S("SELECT a.id_adiantamento_compra_gado, a.id_ordem_compra_gado, a.data_pagamento, a.valor, a.tipo,\n"
               "       a.favorecido, a.cnpj_cpf_favorecido, a.tipo_pessoa_favorecido, a.codigo_banco,\n"
               "       b.nome AS nome_banco, a.agencia, a.digito_agencia, a.conta_corrente, a.digito_conta_corrente,\n"
               "       a.tipo_conta, CASE WHEN a.deduz_acerto_final = 0 THEN 'Não' ELSE 'Sim' END AS deduzir,\n"
               "       a.deduz_acerto_final, a.sequencial_especie_titulo, a.codigo_empenho,\n"
               "       em.descricao AS descricao_empenho, a.sequencial_titulo_pagar, a.codigo_empresa_local,\n"
               "       emp.razao_social AS razao_social_empresa, ") +
             db::rowVersionColumn(S("a")) +
             S("\n  FROM VALTO_PEC.ADIANTAMENTO_COMPRA_GADO a /*PRG# 3362*/\n"
               "  JOIN VALTO_FIN.BANCO b ON b.codigo_banco = a.codigo_banco\n"
               "  LEFT JOIN VALTO_GER.EMPENHO em ON em.codigo_empenho = a.codigo_empenho\n"
               "  LEFT JOIN VALTO_FIS.EMPRESA emp ON emp.codigo_empresa = a.codigo_empresa_local\n"
               " WHERE a.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
               " ORDER BY a.data_pagamento, a.id_adiantamento_compra_gado"));
    q.setCachedUpdates(true);
    q.fieldSetup(S("VALOR")).meaning = db::FieldMeaning::Money;
    // The title key is not part of the insert: a new advance is stored without a title, and the
    // key arrives later through vinculaTitulo or the update statement.
    upd.insertSql = QStringList{S(
        "INSERT INTO VALTO_PEC.ADIANTAMENTO_COMPRA_GADO (data_pagamento, valor, tipo, favorecido, codigo_banco,\n"
        "  agencia, conta_corrente, deduz_acerto_final, id_adiantamento_compra_gado, id_ordem_compra_gado,\n"
        "  sequencial_especie_titulo, codigo_empenho, codigo_empresa_local, digito_agencia, digito_conta_corrente,\n"
        "  tipo_conta, cnpj_cpf_favorecido, tipo_pessoa_favorecido)\n"
        "VALUES (:DATA_PAGAMENTO, :VALOR, :TIPO, :FAVORECIDO, :CODIGO_BANCO, :AGENCIA, :CONTA_CORRENTE,\n"
        "  :DEDUZ_ACERTO_FINAL, :ID_ADIANTAMENTO_COMPRA_GADO, :ID_ORDEM_COMPRA_GADO, :SEQUENCIAL_ESPECIE_TITULO,\n"
        "  :CODIGO_EMPENHO, :CODIGO_EMPRESA_LOCAL, :DIGITO_AGENCIA, :DIGITO_CONTA_CORRENTE, :TIPO_CONTA,\n"
        "  :CNPJ_CPF_FAVORECIDO, :TIPO_PESSOA_FAVORECIDO)")};
    // the account type is written on a change too, or a changed type would be lost
    upd.modifySql = QStringList{S(
        "UPDATE VALTO_PEC.ADIANTAMENTO_COMPRA_GADO SET data_pagamento = :DATA_PAGAMENTO, valor = :VALOR,\n"
        "       tipo = :TIPO, favorecido = :FAVORECIDO, codigo_banco = :CODIGO_BANCO, agencia = :AGENCIA,\n"
        "       digito_agencia = :DIGITO_AGENCIA, conta_corrente = :CONTA_CORRENTE,\n"
        "       digito_conta_corrente = :DIGITO_CONTA_CORRENTE, deduz_acerto_final = :DEDUZ_ACERTO_FINAL,\n"
        "       sequencial_especie_titulo = :SEQUENCIAL_ESPECIE_TITULO, codigo_empenho = :CODIGO_EMPENHO,\n"
        "       sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR, codigo_empresa_local = :CODIGO_EMPRESA_LOCAL,\n"
        "       tipo_conta = :TIPO_CONTA, cnpj_cpf_favorecido = :CNPJ_CPF_FAVORECIDO,\n"
        "       tipo_pessoa_favorecido = :TIPO_PESSOA_FAVORECIDO\n"
        " WHERE id_adiantamento_compra_gado = :OLD_ID_ADIANTAMENTO_COMPRA_GADO")};
    upd.deleteSql = QStringList{
        S("DELETE FROM VALTO_PEC.ADIANTAMENTO_COMPRA_GADO\n"
          " WHERE id_adiantamento_compra_gado = :OLD_ID_ADIANTAMENTO_COMPRA_GADO")};
    upd.version = {S("valto_pec.adiantamento_compra_gado"),
                   {{S("id_adiantamento_compra_gado"), S("ID_ADIANTAMENTO_COMPRA_GADO")}}};
    // The query receives a pointer, so the caller must keep upd alive for as long as q uses it.
    q.setUpdateObject(&upd);
    label(q, "DATA_PAGAMENTO", "Data Pagamento", "dd/mm/yyyy");
    label(q, "VALOR", "Valor", "##,###,##0.00");
    label(q, "TIPO", "Tipo");
    label(q, "FAVORECIDO", "Favorecido");
    label(q, "CODIGO_BANCO", "Banco");
    label(q, "NOME_BANCO", "Nome Banco");
    label(q, "AGENCIA", "Agência");
    label(q, "CONTA_CORRENTE", "Conta Corrente");
    label(q, "DEDUZIR", "Deduzir");
    // named in refusals, though the grid hides them
    label(q, "DIGITO_AGENCIA", "Dígito Agência");
    label(q, "DIGITO_CONTA_CORRENTE", "Dígito Conta");
    label(q, "CNPJ_CPF_FAVORECIDO", "CNPJ/CPF");
    label(q, "TIPO_PESSOA_FAVORECIDO", "Tipo Pessoa");
    label(q, "CODIGO_EMPENHO", "Empenho");
    oculta(q, {"ID_ADIANTAMENTO_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", "CNPJ_CPF_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO",
               "DIGITO_AGENCIA", "DIGITO_CONTA_CORRENTE", "TIPO_CONTA", "DEDUZ_ACERTO_FINAL",
               "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_EMPENHO", "DESCRICAO_EMPENHO", "SEQUENCIAL_TITULO_PAGAR",
               "CODIGO_EMPRESA_LOCAL", "RAZAO_SOCIAL_EMPRESA"});

    // The totals read the table, so edits still pending in the advances query are not counted.
    // With advances of 1000 (deducted) and 500 (not deducted), valor_total is 1500 and total_sim
    // is 1000. Without advances both are 0 instead of null.
    total.setSql(S("SELECT coalesce(sum(valor), 0) AS valor_total,\n"
                   "       coalesce(sum(CASE WHEN deduz_acerto_final = 1 THEN valor END), 0) AS total_sim\n"
                   "  FROM VALTO_PEC.ADIANTAMENTO_COMPRA_GADO /*PRG# 3362*/\n"
                   " WHERE id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO"));
    label(total, "VALOR_TOTAL", "Valor Total", "##,###,##0.00");
    label(total, "TOTAL_SIM", "TOTAL SIM", "##,###,##0.00");
}

// Prepares the query that links accounts to an order. Bank, branch, number and payee come from
// joined tables, and the save statements write just the link's three keys. Changes to the account
// itself are therefore saved separately, by gravaContaBancaria.
void configuraContasBancarias(db::Query &q, db::UpdateSql &upd) {
    q.setSql(S("SELECT acb.id_acerto_conta_bancaria, acb.id_ordem_compra_gado, acb.id_conta_corrente_entidade,\n"
               "       c.codigo_banco, b.nome AS descricao, c.agencia, c.digito_agencia, c.conta, c.digito_conta,\n"
               "       CASE WHEN c.tipo_conta = 1 THEN 'Corrente' ELSE 'Poupança' END AS tipo_conta, c.tipo,\n"
               "       c.tipo_pessoa_favorecido, c.cnpj_cpf_favorecido, e.nome AS favorecido, ") +
             db::rowVersionColumn(S("acb")) +
             S("\n  FROM VALTO_PEC.ACERTO_CONTA_BANCARIA acb /*PRG# 3362*/\n"
               "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO o ON o.id_ordem_compra_gado = acb.id_ordem_compra_gado\n"
               "  JOIN VALTO_FIN.CONTA_CORRENTE_ENTIDADE c\n"
               "    ON c.id_conta_corrente_entidade = acb.id_conta_corrente_entidade\n"
               "  JOIN VALTO_FIN.BANCO b ON b.codigo_banco = c.codigo_banco\n"
               "  JOIN VALTO_VEN.ENTIDADE e ON e.id_entidade = c.id_entidade\n"
               " WHERE acb.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
               " ORDER BY acb.id_acerto_conta_bancaria"));
    q.setCachedUpdates(true);
    // ID_CONTA_CORRENTE_ENTIDADE has to be filled before the row is saved; gravaContaBancaria sets
    // it once the account's key is known.
    upd.insertSql = QStringList{
        S("INSERT INTO VALTO_PEC.ACERTO_CONTA_BANCARIA (id_acerto_conta_bancaria, id_ordem_compra_gado,\n"
          "  id_conta_corrente_entidade)\n"
          "VALUES (:ID_ACERTO_CONTA_BANCARIA, :ID_ORDEM_COMPRA_GADO, :ID_CONTA_CORRENTE_ENTIDADE)")};
    upd.modifySql = QStringList{
        S("UPDATE VALTO_PEC.ACERTO_CONTA_BANCARIA SET id_acerto_conta_bancaria = :ID_ACERTO_CONTA_BANCARIA,\n"
          "       id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO, id_conta_corrente_entidade = :ID_CONTA_CORRENTE_ENTIDADE\n"
          " WHERE id_acerto_conta_bancaria = :OLD_ID_ACERTO_CONTA_BANCARIA")};
    upd.deleteSql = QStringList{
        S("DELETE FROM VALTO_PEC.ACERTO_CONTA_BANCARIA WHERE id_acerto_conta_bancaria = :OLD_ID_ACERTO_CONTA_BANCARIA")};
    upd.version = {S("valto_pec.acerto_conta_bancaria"), {{S("id_acerto_conta_bancaria"), S("ID_ACERTO_CONTA_BANCARIA")}}};
    q.setUpdateObject(&upd);
    label(q, "CODIGO_BANCO", "Banco");
    label(q, "DESCRICAO", "Descrição");
    label(q, "AGENCIA", "Agência");
    label(q, "DIGITO_AGENCIA", "DV");
    label(q, "CONTA", "Conta");
    label(q, "DIGITO_CONTA", "DV");
    label(q, "TIPO_CONTA", "Tipo");
    label(q, "CNPJ_CPF_FAVORECIDO", "CNPJ/CPF");
    label(q, "FAVORECIDO", "Favorecido");
    oculta(q, {"ID_ACERTO_CONTA_BANCARIA", "ID_ORDEM_COMPRA_GADO", "ID_CONTA_CORRENTE_ENTIDADE", "TIPO",
               "TIPO_PESSOA_FAVORECIDO"});
}

bool adiantamentosEditaveis(const QString &situacao, bool aprovacaoOrdemCompra) {
    // Approval locks the advances only where the company uses approval: "AP" with the parameter
    // off stays editable. "RE" and "CA" are locked in both cases.
    if (aprovacaoOrdemCompra && situacao == QLatin1String("AP")) return false;
    return situacao != QLatin1String("RE") && situacao != QLatin1String("CA");
}

QString dicaTitulo(db::Query &q) {
    // Tested before the field is read, since without a current row there is no title key to look
    // at. The hint is then the one for generating a title.
    if (!q.active() || q.isEmpty()) return msg_adiantamento::kGeraTitulo;
    return f(q, "SEQUENCIAL_TITULO_PAGAR").isNull() ? msg_adiantamento::kGeraTitulo
                                                    : msg_adiantamento::kModificaTitulo;
}

// Fills the defaults of a new advance. The row must already be in edit, because
// tipoPessoaSegueDocumento does nothing otherwise. The key is drawn from the sequence at once, so
// an abandoned row leaves a gap in the numbers.
void novoAdiantamento(db::Database &d, db::Query &q, const OrdemAdiantamento &o) {
    f(q, "ID_ADIANTAMENTO_COMPRA_GADO").setValue(d.scalar(S("SELECT nextval('valto_pec.sq_adiantamento_compra_gado')")));
    f(q, "ID_ORDEM_COMPRA_GADO").setValue(o.idOrdem);
    // A date from the application's Clock with no time of day, so the due date of a title made
    // from it has none either.
    f(q, "DATA_PAGAMENTO").setValue(QDateTime(Clock::currentDate(), QTime()));
    f(q, "DEDUZ_ACERTO_FINAL").setValue(1);
    f(q, "CODIGO_EMPRESA_LOCAL").setValue(o.codigoEmpresa);
    f(q, "RAZAO_SOCIAL_EMPRESA")
        .setValue(d.scalar(S("SELECT razao_social FROM VALTO_FIS.EMPRESA WHERE codigo_empresa = :1"),
                           {{S("1"), o.codigoEmpresa}}));
    f(q, "FAVORECIDO").setValue(o.pecuarista);
    f(q, "CNPJ_CPF_FAVORECIDO")
        .setValue(d.scalar(S("SELECT cpf_cnpj FROM VALTO_VEN.ENTIDADE WHERE codigo_entidade = :1"),
                           {{S("1"), o.codigoPecuarista}}));
    f(q, "TIPO_CONTA").setValue(1);
    // "J" is only the starting value. It must be set before the call below, which replaces it when
    // the payee's document determines another type; in the reverse order the default would
    // overwrite that result.
    f(q, "TIPO_PESSOA_FAVORECIDO").setValue(S("J"));
    // a person rancher's CPF makes the payee a person, as on a payee account
    tipoPessoaSegueDocumento(q);
}

// Checks an advance before it is saved and throws at the first rule it breaks. The choices made
// outside the row, species and deduction, are written into it first, so they remain there even
// when the check refuses.
void validaAdiantamento(db::Database &d, db::Query &q, const OrdemAdiantamento &o, const EntradaAdiantamento &e) {
    if (e.especie) f(q, "SEQUENCIAL_ESPECIE_TITULO").setValue(*e.especie);
    f(q, "DEDUZ_ACERTO_FINAL").setValue(e.deduzir ? 1 : 0);
    // DEDUZIR is a computed column of the select, so it is set by hand to keep the grid in step
    // with the flag until the row is read again.
    f(q, "DEDUZIR").setValue(e.deduzir ? S("Sim") : S("Não"));
    // One settlement that is not cancelled and already carries an advance amount is enough to
    // refuse the change.
    if (inteiro(d.scalar(S("SELECT count(*) FROM VALTO_PEC.ACERTO WHERE id_ordem_compra_gado = :ordem\n"
                           "   AND valor_adiantamento > 0 AND cancelado = 0"),
                         {{S("ordem"), o.idOrdem}})) > 0)
        recusa(msg_adiantamento::kAcertoExistente);
    // For this type the four payment fields are tested together and answered with a single error
    // message. Other types fall through to the checks below, which name one field at a time.
    if (texto(f(q, "TIPO").value()) == QLatin1String("ICMS COMPRA") &&
        (vazio(f(q, "FAVORECIDO")) || f(q, "CODIGO_BANCO").isNull() || vazio(f(q, "AGENCIA")) ||
         vazio(f(q, "CONTA_CORRENTE"))))
        throw RecusaAdiantamento(msg_adiantamento::kIcmsCompra, AvisoAdiantamento::Erro);
    // The accounting check runs only with the unified chart of accounts and a commitment filled
    // in; an empty commitment passes.
    if (e.planoContasUnificado && !vazio(f(q, "CODIGO_EMPENHO")) &&
        !valto::empenho::contaContabilDaEmpresa(d, f(q, "CODIGO_EMPENHO").asString(), o.codigoEmpresa))
        throw RecusaAdiantamento(valto::empenho::kContaContabil, AvisoAdiantamento::Erro, S("CODIGO_EMPENHO"));
    // Also catches an empty bank, which bancoExiste reports as not existing.
    if (!bancoExiste(d, f(q, "CODIGO_BANCO").value())) recusa(msg_adiantamento::kBanco, "CODIGO_BANCO");
    if (vazio(f(q, "FAVORECIDO"))) recusa(msg_adiantamento::kFavorecido, "FAVORECIDO");
    if (vazio(f(q, "AGENCIA"))) recusa(msg_adiantamento::kAgencia, "AGENCIA");
    if (vazio(f(q, "CONTA_CORRENTE"))) recusa(msg_adiantamento::kConta, "CONTA_CORRENTE");
    recusaValorNegativo(q);
    // values put in by a search or the register are not limited as typing is:
    // the column's length is checked here, so the database never refuses one unnamed
    for (const char *campo : {"TIPO", "FAVORECIDO", "AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE",
                              "CODIGO_EMPENHO", "CNPJ_CPF_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO"}) {
        const db::Field c = f(q, campo);
        const int tamanho = c.def().size;
        // A size of 0 sets no limit. With a size of 5, "12345-6" has 7 characters and is refused,
        // and the message names the field by its display label.
        if (tamanho > 0 && !c.isNull() && c.asString().size() > tamanho)
            recusa(QStringLiteral("O valor informado é maior que o tamanho permitido para o campo %1 (%2 caracteres).")
                       .arg(c.displayLabel())
                       .arg(tamanho),
                   campo);
    }
}

// Answers whether the advance's account is still missing from the owner's register. Despite its
// form this is not a pure query: if the account is found, its document is updated and nullopt
// returned. Otherwise the result holds the data of the account to add, which the caller can pass
// to incluiContaAdiantamento.
std::optional<ContaAdiantamento> contaAdiantamentoNaoRegistrada(db::Database &d, db::Query &q,
                                                                const OrdemAdiantamento &o) {
    const QVariant banco = f(q, "CODIGO_BANCO").value();
    const QVariant cnpj = f(q, "CNPJ_CPF_FAVORECIDO").value();
    if (auto conta = contaDoRegistro(d, o.idEntidadeProprietario, banco, f(q, "AGENCIA").value(),
                                     f(q, "CONTA_CORRENTE").value())) {
        // An empty document in the advance never erases the one already registered.
        if (!vazio(f(q, "CNPJ_CPF_FAVORECIDO"))) atualizaCnpjConta(d, *conta, cnpj);
        return std::nullopt;
    }
    ContaAdiantamento c;
    c.entidade = o.idEntidadeProprietario;
    c.banco = banco;
    c.agencia = f(q, "AGENCIA").value();
    c.conta = f(q, "CONTA_CORRENTE").value();
    c.nome = f(q, "FAVORECIDO").value();
    c.tipo = f(q, "TIPO").value();
    c.cnpj = cnpj;
    c.pessoa = f(q, "TIPO_PESSOA_FAVORECIDO").value();
    c.digitoAgencia = f(q, "DIGITO_AGENCIA").value();
    c.digitoConta = f(q, "DIGITO_CONTA_CORRENTE").value();
    c.tipoConta = tipoConta(f(q, "TIPO_CONTA").value());
    return c;
}

// Returns the id of the account, adding it if needed. An account that already exists is returned
// unchanged; incluida tells the caller which case occurred, so it can update the existing row
// itself, as gravaContaBancaria does.
qlonglong incluiContaAdiantamento(db::Database &d, const ContaAdiantamento &c, bool *incluida) {
    // Set first, so the flag is also false on the early return and when the function throws.
    if (incluida) *incluida = false;
    if (auto existente = contaDoRegistro(d, c.entidade, c.banco, c.agencia, c.conta)) return *existente;
    // The register's unique index decides between two saves offering the same
    // account: the second waits for the first and takes its row.
    const QVariant id = d.scalar(
        S("INSERT INTO VALTO_FIN.CONTA_CORRENTE_ENTIDADE (id_conta_corrente_entidade, codigo_banco, id_entidade,\n"
          "  conta, agencia, nome, ativa, tipo, cnpj_cpf_favorecido, tipo_pessoa_favorecido, digito_agencia,\n"
          "  digito_conta, tipo_conta)\n"
          "VALUES (nextval('valto_fin.sq_conta_corrente_entidade'), :banco, :entidade, :conta, :agencia, :nome, 1, :tipo,\n"
          "  :cnpj, :pessoa, :dig_agencia, :dig_conta, :tipo_conta)\n"
          "ON CONFLICT (id_entidade, codigo_banco, agencia, conta) DO NOTHING\n"
          "RETURNING id_conta_corrente_entidade"),
        {{S("banco"), c.banco},
         {S("entidade"), c.entidade},
         {S("conta"), texto(c.conta)},
         {S("agencia"), texto(c.agencia)},
         {S("nome"), c.nome},
         {S("tipo"), c.tipo},
         {S("cnpj"), c.cnpj},
         {S("pessoa"), c.pessoa},
         {S("dig_agencia"), c.digitoAgencia},
         {S("dig_conta"), c.digitoConta},
         {S("tipo_conta"), c.tipoConta}});
    // With DO NOTHING, a conflict returns no row, so a null id means another session added the
    // same account after the first lookup.
    if (!db::isNullValue(id)) {
        if (incluida) *incluida = true;
        return db::variantToInt(id);
    }
    // A second lookup fetches the row that caused the conflict. If it cannot be found even now,
    // there is no id to return and the save is refused as a changed record.
    if (auto existente = contaDoRegistro(d, c.entidade, c.banco, c.agencia, c.conta)) return *existente;
    throw Error(db::kRegistroAlterado);
}

// Refuses the deletion of an advance whose title has been settled, meaning data_baixa is filled.
// An advance without a title, or with one still open, passes this check.
void validaExclusaoAdiantamento(db::Database &d, db::Query &q) {
    const QVariant titulo = f(q, "SEQUENCIAL_TITULO_PAGAR").value();
    if (db::isNullValue(titulo)) return;
    const bool baixado =
        inteiro(d.scalar(S("SELECT count(*) FROM VALTO_FIN.TITULO_PAGAR WHERE sequencial_titulo_pagar = :t\n"
                           "   AND data_baixa IS NOT NULL"),
                         {{S("t"), titulo}})) > 0;
    if (baixado)
        throw RecusaAdiantamento(msg_adiantamento::kTituloBaixado + QLatin1Char('\r') + S("Titulo a Pagar Chave: ") +
                                     QString::number(db::variantToInt(titulo)),
                                 AvisoAdiantamento::Advertencia, {}, S("Atenção"));
}

namespace {

// The title's key in the advance, inside the title's own save.
void vinculaTitulo(db::Database &d, db::Query &q, qlonglong chave) {
    const QVariant id = f(q, "ID_ADIANTAMENTO_COMPRA_GADO").value();
    db::Transaction tx(d);
    q.lockRowVersion();
    d.exec(S("UPDATE VALTO_PEC.ADIANTAMENTO_COMPRA_GADO SET sequencial_titulo_pagar = :titulo\n"
             " WHERE id_adiantamento_compra_gado = :id"),
           {{S("titulo"), chave}, {S("id"), id}});
    // The update above went past q's own save statements, so q takes over the resulting row
    // version; the next save of this advance would otherwise start from the previous one.
    q.adoptRowVersion();
    tx.commit();
}

// Once the editor is closed: the title's reference to a supplier advance that
// names it (one may have been made while the editor was open).
void referenciaAdiantamentoFornecedor(db::Database &d, qlonglong chave) {
    db::Transaction tx(d);
    // If no supplier advance names the title, the inner select is empty and the update touches no
    // row. If several do, the one with the lowest id is used.
    d.exec(S("UPDATE VALTO_FIN.TITULO_PAGAR t SET id_adiantamento_fornecedor = af.id_adiantamento_fornecedor\n"
             "  FROM (SELECT id_adiantamento_fornecedor FROM VALTO_FIN.ADIANTAMENTO_FORNECEDOR\n"
             "         WHERE sequencial_titulo_pagar = :titulo ORDER BY id_adiantamento_fornecedor LIMIT 1) af\n"
             " WHERE t.sequencial_titulo_pagar = :titulo"),
           {{S("titulo"), chave}});
    tx.commit();
}

} // namespace

// Opens the advance's title if it has one, otherwise creates it. Creation runs in a fixed order:
// the refusals, the proposed values, the editor with the link to the advance, the supplier advance
// reference and finally the refresh of the row.
ResultadoTitulo tituloAdiantamento(db::Database &d, db::Query &q, const OrdemAdiantamento &o,
                                   titulos::ServicoTituloPagar &servico) {
    const QVariant existente = f(q, "SEQUENCIAL_TITULO_PAGAR").value();
    if (!db::isNullValue(existente)) {
        titulos::TravasEditor travas;
        travas.origem = true;
        travas.novo = true;
        // An existing title skips the amount and species checks below. Missing access is reported
        // as an exception, while view-only access is an ordinary result.
        switch (servico.modificaTitulo(db::variantToInt(existente), travas)) {
        case titulos::ServicoTituloPagar::Resultado::SemAcesso:
            throw RecusaAdiantamento(titulos::kSemDireitoAlterar, AvisoAdiantamento::Informacao);
        case titulos::ServicoTituloPagar::Resultado::Consulta: return ResultadoTitulo::Consultado;
        default: return ResultadoTitulo::Aberto;
        }
    }
    recusaValorNegativo(q);
    const QVariant especie = f(q, "SEQUENCIAL_ESPECIE_TITULO").value();
    // An empty species is refused here as well: comparing with null matches no row, so the count
    // is 0.
    const bool permitida =
        inteiro(d.scalar(S("SELECT count(*) FROM VALTO_FIN.ESPECIE_TITULO_USUARIO\n"
                           " WHERE usuario = upper(trim(valto.usuario())) AND id_especie_titulo = :especie"),
                         {{S("especie"), especie}})) > 0;
    if (!permitida) recusa(msg_adiantamento::kEspecieNaoPermitida);

    // An owner without a supplier row gives 0, and the title is then proposed without supplier
    // fields instead of being refused. If there are several supplier rows, the lowest code is
    // taken.
    const qlonglong fornecedor = inteiro(
        d.scalar(S("SELECT codigo_fornecedor FROM VALTO_MAT.FORNECEDOR WHERE id_entidade = :entidade\n"
                   " ORDER BY codigo_fornecedor LIMIT 1"),
                 {{S("entidade"), o.idEntidadeProprietario}}));
    const db::Result esp = d.exec(S("SELECT codigo_especie, descricao FROM VALTO_FIN.ESPECIE_TITULO\n"
                                    " WHERE sequencial_especie_titulo = :especie"),
                                  {{S("especie"), especie}});
    // The payment date without its time serves as both the original and the current due date.
    const QDateTime vencimento(f(q, "DATA_PAGAMENTO").asDate(), QTime());
    titulos::ValoresTitulo v{{S("CODIGO_EMPRESA"), o.codigoEmpresa},
                             {S("CODIGO_EMPRESA_LOCAL"), f(q, "CODIGO_EMPRESA_LOCAL").value()}};
    if (fornecedor != 0) {
        v.append({S("CODIGO_FORNECEDOR"), fornecedor});
        v.append({S("RAZAO_SOCIAL_FORNECEDOR"),
                  d.scalar(S("SELECT razao_social FROM VALTO_MAT.FORNECEDOR WHERE codigo_fornecedor = :1"),
                           {{S("1"), fornecedor}})});
    }
    // The issue date comes from the database server, not from the workstation's clock.
    v.append({S("DATA_EMISSAO"), d.scalar(S("SELECT sysdate()"))});
    v.append({S("DATA_VENCIMENTO_ORIGINAL"), vencimento});
    v.append({S("DATA_VENCIMENTO"), vencimento});
    v.append({S("CODIGO_INDICE"), 1});
    v.append({S("ORIGEM"), S("A")});
    v.append({S("VALOR"), f(q, "VALOR").value()});
    // The order's id becomes the title number, so titles from different advances of order 4711 all
    // carry "4711".
    v.append({S("NUMERO_TITULO"), QString::number(o.idOrdem)});
    v.append({S("NUMERO_TITULO_BANCO"), S(".")});
    v.append({S("CODIGO_EMPENHO"), f(q, "CODIGO_EMPENHO").value()});
    v.append({S("SEQUENCIAL_ESPECIE_TITULO"), especie});
    // 1 where orders need no approval, 0 where they do.
    v.append({S("COMPRA_GADO_APROVADA"), o.aprovacaoOrdemCompra ? 0 : 1});
    // An unknown species leaves out its code and description; the species key itself has already
    // been added.
    if (esp.rowCount() > 0) {
        v.append({S("DESCRICAO_ESPECIE_TITULO"), esp.value(0, 1)});
        v.append({S("CODIGO_ESPECIE"), esp.value(0, 0)});
    }
    // "no title yet" was read with the window; the title's save decides it
    // again on the advance as stored, and writes the link with the title
    titulos::VinculoTitulo vinculo{
        {{S("valto_pec.adiantamento_compra_gado"),
          {{S("id_adiantamento_compra_gado"), f(q, "ID_ADIANTAMENTO_COMPRA_GADO").value()}}}},
        [&d, &q](const std::vector<db::Result> &origem, qlonglong chave) {
            const QVariant gravado = origem.front().value(0, S("sequencial_titulo_pagar"));
            // A key equal to the new title's own is accepted. Only a different one means that
            // another title was linked in the meantime, and the exception then names that title.
            if (!db::isNullValue(gravado) && db::variantToInt(gravado) != chave)
                throw Error(msg_adiantamento::tituloJaGerado(db::variantToInt(gravado)));
            vinculaTitulo(d, q, chave);
        }};
    const std::optional<qlonglong> chave = servico.geraTitulo(v, titulos::TravasEditor{true, true, true, true}, &vinculo);
    // Without a key no title was made, so there is nothing to reference and the row stays
    // untouched.
    if (!chave) return ResultadoTitulo::NaoGerado;
    referenciaAdiantamentoFornecedor(d, *chave);
    // Reloading would discard what the user has typed, so a modified row receives just the new
    // key. A row without pending changes is read again from the database.
    if (q.editing() && q.modified()) {
        // what is typed stays in edit, with the title it is now linked to
        f(q, "SEQUENCIAL_TITULO_PAGAR").setValue(*chave);
    } else {
        q.reloadCurrentRow(S("ID_ADIANTAMENTO_COMPRA_GADO"));
    }
    return ResultadoTitulo::Gerado;
}

// False only when the register holds this account for the owner and marks it inactive. An account
// that is not registered passes, and so does one with a null ativa, which coalesce reads as 1.
bool validaContaFavorecido(db::Database &d, qlonglong idEntidade, const QVariant &banco, const QString &agencia,
                           const QString &conta) {
    return inteiro(d.scalar(S("SELECT count(*) FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE c\n"
                              "  JOIN VALTO_VEN.ENTIDADE e ON e.id_entidade = c.id_entidade\n"
                              " WHERE e.id_entidade = :entidade AND c.codigo_banco = :banco\n"
                              "   AND c.agencia = :agencia AND c.conta = :conta AND coalesce(c.ativa, 1) = 0"),
                            {{S("entidade"), idEntidade},
                             {S("banco"), banco},
                             {S("agencia"), agencia},
                             {S("conta"), conta}})) == 0;
}

// Fills the defaults of a new account link, which must already be in edit. The link's own key is
// set here, but the key of the account stays open until gravaContaBancaria has found or added the
// account.
void novaContaBancaria(db::Database &d, db::Query &q, const OrdemAdiantamento &o) {
    f(q, "ID_ACERTO_CONTA_BANCARIA").setValue(d.scalar(S("SELECT nextval('valto_pec.sq_acerto_conta_bancaria')")));
    f(q, "ID_ORDEM_COMPRA_GADO").setValue(o.idOrdem);
    f(q, "FAVORECIDO").setValue(o.pecuarista);
    f(q, "CNPJ_CPF_FAVORECIDO")
        .setValue(d.scalar(S("SELECT cpf_cnpj FROM VALTO_VEN.ENTIDADE WHERE codigo_entidade = :1"),
                           {{S("1"), o.codigoPecuarista}}));
    // Stored as a number although the query shows this column in words; tipoConta understands
    // both.
    f(q, "TIPO_CONTA").setValue(1);
    f(q, "TIPO_PESSOA_FAVORECIDO").setValue(S("J"));
    tipoPessoaSegueDocumento(q);
}

// Aligns the payee's person type with the document and returns true only if the field was changed.
// If the document does not determine a type, the user's choice stands.
bool tipoPessoaSegueDocumento(db::Query &q) {
    if (!q.editing()) return false;
    const std::optional<QString> tipo = checkdigits::tipoPessoaFixadoPeloDocumento(f(q, "CNPJ_CPF_FAVORECIDO").asString());
    db::Field campo = f(q, "TIPO_PESSOA_FAVORECIDO");
    // An equal value is not written again, so the row is not marked as modified for nothing.
    if (!tipo || campo.asString() == *tipo) return false;
    campo.setValue(*tipo);
    return true;
}

bool favorecidoPessoaFisica(db::Query &q) {
    const std::optional<QString> tipo = checkdigits::tipoPessoaFixadoPeloDocumento(f(q, "CNPJ_CPF_FAVORECIDO").asString());
    // The type given by the document outranks the one in the field; the field counts only when the
    // document leaves the type open.
    return tipo.value_or(f(q, "TIPO_PESSOA_FAVORECIDO").asString()) == QLatin1String("F");
}

namespace {

// The supplier's bank data is written in the same save as what needs it; an
// owner without a supplier row is refused before anything is written.
void exigeFornecedor(db::Database &d, qlonglong entidade) {
    if (inteiro(d.scalar(S("SELECT count(*) FROM VALTO_MAT.FORNECEDOR WHERE id_entidade = :entidade"),
                         {{S("entidade"), entidade}})) == 0)
        recusa(msg_adiantamento::kSemFornecedor);
}

// Writes the bank data to all supplier rows of the owner. Without such a row the update would
// change nothing and raise no error, which is why callers run exigeFornecedor first. The account
// type is passed as text, "1" or "2".
void gravaFornecedor(db::Database &d, qlonglong entidade, const QVariant &banco, const QVariant &conta,
                     const QVariant &agencia, const QVariant &digitoConta, const QVariant &digitoAgencia, int tipo) {
    d.exec(S("UPDATE VALTO_MAT.FORNECEDOR SET codigo_banco = :banco, conta_corrente_fornecedor = :conta,\n"
             "       codigo_agencia = :agencia, digito_conta_corrente = :dig_conta, digito_agencia = :dig_agencia,\n"
             "       tipo_conta = :tipo\n"
             " WHERE id_entidade = :entidade"),
           {{S("banco"), banco},
            {S("conta"), conta},
            {S("agencia"), agencia},
            {S("dig_conta"), digitoConta},
            {S("dig_agencia"), digitoAgencia},
            {S("tipo"), QString::number(tipo)},
            {S("entidade"), entidade}});
}

// Applies to all registered accounts of the owner, not just the one being edited.
void tipoPessoaDasContas(db::Database &d, qlonglong entidade, const QString &tipoPessoa) {
    d.exec(S("UPDATE VALTO_FIN.CONTA_CORRENTE_ENTIDADE SET tipo_pessoa_favorecido = :tipo_entidade\n"
             " WHERE id_entidade = :id_entidade"),
           {{S("tipo_entidade"), tipoPessoa}, {S("id_entidade"), entidade}});
}

} // namespace

// Saves the account behind a link row: it finds or adds the register entry, puts its key in the
// row, then updates the supplier and the person type of the owner's accounts. The function opens
// no transaction, so the caller must wrap it, together with the save of q, for the writes to
// succeed or fail as one.
void gravaContaBancaria(db::Database &d, db::Query &q, const OrdemAdiantamento &o, const QString &tipoPessoa) {
    if (!bancoExiste(d, f(q, "CODIGO_BANCO").value())) recusa(msg_adiantamento::kBanco, "CODIGO_BANCO");
    if (vazio(f(q, "FAVORECIDO"))) recusa(msg_adiantamento::kFavorecido, "FAVORECIDO");
    if (vazio(f(q, "AGENCIA"))) recusa(msg_adiantamento::kAgencia, "AGENCIA");
    if (vazio(f(q, "CONTA"))) recusa(msg_adiantamento::kConta, "CONTA");
    exigeFornecedor(d, o.idEntidadeProprietario);

    const QVariant banco = f(q, "CODIGO_BANCO").value();
    ContaAdiantamento c;
    c.entidade = o.idEntidadeProprietario;
    c.banco = banco;
    c.agencia = f(q, "AGENCIA").value();
    c.conta = f(q, "CONTA").value();
    c.nome = f(q, "FAVORECIDO").value();
    c.cnpj = f(q, "CNPJ_CPF_FAVORECIDO").value();
    c.pessoa = f(q, "TIPO_PESSOA_FAVORECIDO").value();
    c.digitoAgencia = f(q, "DIGITO_AGENCIA").value();
    c.digitoConta = f(q, "DIGITO_CONTA").value();
    c.tipoConta = tipoConta(f(q, "TIPO_CONTA").value());
    bool incluida = false;
    const qlonglong id = incluiContaAdiantamento(d, c, &incluida);
    // An account added just now already carries the document; one that existed gets it here,
    // unless the row's document is empty.
    if (!incluida && !vazio(f(q, "CNPJ_CPF_FAVORECIDO"))) atualizaCnpjConta(d, id, c.cnpj);
    if (id > 0) f(q, "ID_CONTA_CORRENTE_ENTIDADE").setValue(id);
    gravaFornecedor(d, o.idEntidadeProprietario, banco, f(q, "CONTA").value(), f(q, "AGENCIA").value(),
                    f(q, "DIGITO_CONTA").value(), f(q, "DIGITO_AGENCIA").value(), tipoConta(f(q, "TIPO_CONTA").value()));
    // Runs after the account is in the register, so a new account also ends up with tipoPessoa,
    // replacing the type taken from the row.
    tipoPessoaDasContas(d, o.idEntidadeProprietario, tipoPessoa);
}

// Copies the bank data of an advance to the owner's supplier row. All refusals come before the
// first write. The account register gets no new entry here, only the person type of the accounts
// the owner already has.
void atualizaFornecedorAdiantamento(db::Database &d, db::Query &q, const OrdemAdiantamento &o) {
    if (f(q, "FAVORECIDO").asString().trimmed().isEmpty()) recusa(msg_adiantamento::kFornecedorNome, "FAVORECIDO");
    if (f(q, "CODIGO_BANCO").isNull()) recusa(msg_adiantamento::kFornecedorBanco, "CODIGO_BANCO");
    if (vazio(f(q, "AGENCIA"))) recusa(msg_adiantamento::kFornecedorAgencia, "AGENCIA");
    if (vazio(f(q, "CONTA_CORRENTE"))) recusa(msg_adiantamento::kFornecedorConta, "CONTA_CORRENTE");
    exigeFornecedor(d, o.idEntidadeProprietario);
    gravaFornecedor(d, o.idEntidadeProprietario, f(q, "CODIGO_BANCO").value(), f(q, "CONTA_CORRENTE").value(),
                    f(q, "AGENCIA").value(), f(q, "DIGITO_CONTA_CORRENTE").value(), f(q, "DIGITO_AGENCIA").value(),
                    tipoConta(f(q, "TIPO_CONTA").value()));
    tipoPessoaDasContas(d, o.idEntidadeProprietario, texto(f(q, "TIPO_PESSOA_FAVORECIDO").value()));
}

} // namespace valto::ordens
