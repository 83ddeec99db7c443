/*
 * Loads, fills, checks and stores the payment instruction rows of one payable title. The
 * constructor builds the write statements and hooks the query's events, so opening, inserting,
 * changing a field and posting each run their own step here. Opening works out what is still free
 * to instruct and may store a new VALOR_CARTEIRA through the title's own save; posting runs the
 * checks and throws when they refuse. The title's query is shared: it must stand on the right
 * title before abre() is called, since amounts and key are read from it.
 */
#include "payment_instructions/core/instrucoes_titulo.h"

#include "framework/core/routines.h"
#include "payables/core/titulo_pagar.h"
#include "payables/core/valores_titulo.h"
#include "payment_instructions/core/dados_modalidade.h"
#include "platform/core/clock.h"
#include "platform/db/transaction.h"

namespace valto::modalidades {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// A null amount counts as zero, so the sums below need no null checks of their own.
Decimal decimal(const db::Field &f) { return f.isNull() ? Decimal() : f.asDecimal(); }
Decimal naoNegativo(const Decimal &d) { return d < Decimal() ? Decimal() : d; }

} // namespace

// One text split at each single space, so every literal but the last must end in a space: without
// it two names would merge into one, and a doubled space would give an empty name. The insert and
// the update are both built from this list, so a column added here is written by both.
const QStringList &colunasInstrucao() {
    static const QStringList c = S(
        "id_titulo_pagar_modalidade sequencial_titulo_pagar valor modalidade_pagamento razao_social_favorecido "
        "tipo_pessoa_favorecido cnpj_cpf_favorecido codigo_banco_fornecedor codigo_agencia_fornecedor "
        "digito_agencia_fornecedor conta_corrente_fornecedor digito_conta_fornecedor tipo_documento campo_livre "
        "finalidade_doc tipo_conta instrucao carteira valor_documento fator_vencimento codigo_banco "
        "codigo_empresa_local digito_codigo_barra nosso_numero hora_consulta_saldo codigo_banco_modalidade "
        "codigo_compensacao id_parametro_pagamento_inss descricao_modalidade tipo_contribuinte id_contribuinte "
        "nome_contribuinte codigo_receita_tributo numero_referencia_tributo codigo_divida_ativa inscricao_estadual "
        "numero_parcela_notificacao exercicio renavam unidade_federativa codigo_municipio placa "
        "valor_receita_bruta_acumulada pagamento_fgts id_fgts numero_lacre_conect_social digito_lacre_conect_social "
        "codigo_filial linha_digitavel_boleto valor_honorario codigo_indice codigo_barra_boleto "
        "valor_outras_entidades id_tipo_codbar novo_renavam codigo_rastreamento reconhecimento_divida "
        "codigo_motivo_alegacao moeda data_vencimento_boleto data_pagamento_boleto razao_social_pagador "
        "tipo_pessoa_pagador cnpj_cpf_pagador razao_social_sacador tipo_pessoa_sacador cnpj_cpf_sacador tipo_chave "
        "chave_pix pix_qrcode indicativo_forma_pagamento comp_tipo_servico finalidade_ted")
                                 .split(QLatin1Char(' '));
    return c;
}

InstrucoesTitulo::InstrucoesTitulo(titulos::TituloPagarDados &titulo, QObject *parent)
    : QObject(parent), titulo_(titulo) {
    Q_Titulo_Modalidade = new db::Query(&titulo_.database(), this);
    Q_Titulo_Modalidade->setObjectName(S("Q_Titulo_Modalidade"));
    Q_Titulo_Modalidade->setSql(sqlTituloModalidade());
    Q_Titulo_Modalidade->setCachedUpdates(true);

    const QStringList &colunas = colunasInstrucao();
    QStringList valores, sets;
    for (const QString &c : colunas) {
        valores << S(":") + c;
        // The key is bound on insert but kept out of SET; the WHERE finds the row by its old key.
        // A column such as "valor" becomes "valor = :valor".
        if (c != S("id_titulo_pagar_modalidade")) sets << c + S(" = :") + c;
    }
    Upd_Titulo_Modalidade.insertSql = {S("/*PRG #4044*/ INSERT INTO valto_fin.titulo_pagar_modalidade (") +
                                       colunas.join(S(", ")) + S(") VALUES (") + valores.join(S(", ")) + S(")")};
    Upd_Titulo_Modalidade.modifySql = {S("/*PRG #4044*/ UPDATE valto_fin.titulo_pagar_modalidade SET ") +
                                       sets.join(S(", ")) +
                                       S(" WHERE id_titulo_pagar_modalidade = :OLD_id_titulo_pagar_modalidade")};
    Upd_Titulo_Modalidade.deleteSql = {S("/*PRG #4044*/ DELETE FROM valto_fin.titulo_pagar_modalidade "
                                         "WHERE id_titulo_pagar_modalidade = :OLD_id_titulo_pagar_modalidade")};
    Upd_Titulo_Modalidade.version = {S("valto_fin.titulo_pagar_modalidade"),
                                     {{S("id_titulo_pagar_modalidade"), S("id_titulo_pagar_modalidade")}}};
    Q_Titulo_Modalidade->setUpdateObject(&Upd_Titulo_Modalidade);
    Q_Titulo_Modalidade->fieldSetup(db::kRowVersionField).visible = false;
    for (const char *c : {"valor", "valor_documento", "valor_receita_bruta_acumulada", "valor_honorario",
                          "valor_outras_entidades"})
        Q_Titulo_Modalidade->fieldSetup(S(c)).displayFormat = S("##,###,##0.00");
    for (const char *c : {"valor", "valor_documento", "valor_receita_bruta_acumulada", "valor_honorario",
                          "valor_outras_entidades"})
        Q_Titulo_Modalidade->fieldSetup(S(c)).meaning = db::FieldMeaning::Money;
    Q_Titulo_Modalidade->fieldSetup(S("CODIGO_AGENCIA_FORNECEDOR")).meaning = db::FieldMeaning::Digits;

    Q_Titulo_Modalidade->afterOpen = [this](db::Query &) { depoisDeAbrir(); };
    Q_Titulo_Modalidade->afterInsert = [this](db::Query &) { depoisDeInserir(); };
    Q_Titulo_Modalidade->beforePost = [this](db::Query &) { antesDeGravar(); };
    // whatever writes a document or a person type (the title's defaults, a
    // bank's reset, the user), a whole CPF/CNPJ decides the type; a stored row
    // takes it when opened for a change
    Q_Titulo_Modalidade->onFieldChange = [this](db::Query &, const db::Field &f) {
        // Reacting to the type as well as the document means that a type set against a whole
        // CPF/CNPJ is put back at once.
        const QString n = f.fieldName().toLower();
        if (n.startsWith(QLatin1String("cnpj_cpf_")) || n.startsWith(QLatin1String("tipo_pessoa_")))
            tipoPessoaSegueDocumento();
    };
    Q_Titulo_Modalidade->afterEdit = [this](db::Query &) { tipoPessoaSegueDocumento(); };
}

// Goes over all three parties on each call, whichever field changed. When the document decides
// nothing, the type stays as it was chosen.
void InstrucoesTitulo::tipoPessoaSegueDocumento() {
    db::Query &m = *Q_Titulo_Modalidade;
    if (!m.editing()) return;
    for (const char *parte : {"favorecido", "sacador", "pagador"}) {
        const db::Field documento = m.findField(S("cnpj_cpf_") + S(parte));
        const db::Field tipo = m.findField(S("tipo_pessoa_") + S(parte));
        if (!documento.isValid() || !tipo.isValid()) continue;
        const std::optional<QString> t = tipoPessoaFixadoPeloDocumento(documento.asString());
        // Writing only a different type matters: this write is itself a change to a tipo_pessoa_
        // field and may come back here through onFieldChange, where the equal value ends the
        // round.
        if (t && tipo.asString() != *t) tipo.setValue(*t);
    }
}

// Closing first lets the same call load another title or reread the current one. The open then
// runs depoisDeAbrir(), which refreshes the amounts and flags.
void InstrucoesTitulo::abre() {
    Q_Titulo_Modalidade->close();
    Q_Titulo_Modalidade->paramByName(S("SEQUENCIAL_TITULO_PAGAR")).setValue(titulo_.chave());
    Q_Titulo_Modalidade->open();
}

void InstrucoesTitulo::depoisDeAbrir() {
    db::Query &t = *titulo_.Q_TituloPagar;
    db::Query &m = *Q_Titulo_Modalidade;
    const QDate hoje = Clock::currentDate();
    // What is open is the net value as of today less what has been settled up to today.
    valorAberto = titulos::valorLiquidoAtual(titulos::dadosValor(t), hoje) -
                  titulos::totalBaixado(titulo_.database(), titulo_.chave(), hoje);
    // The totals come as columns of the instruction rows, so with no row there is nothing to read
    // and both count as zero.
    const bool semLinhas = m.isEmpty();
    const Decimal lancado = semLinhas ? Decimal() : decimal(m.fieldByName(S("valor_total_lancado")));
    const Decimal rejeitado = semLinhas ? Decimal() : decimal(m.fieldByName(S("valor_total_rejeitado")));
    adicionaHabilitado = valorLivre(valorAberto, lancado, rejeitado) > Decimal();
    // Only a title without a settlement date is adjusted. Rejected amounts become free again: with
    // 1000 open, 600 instructed and 100 rejected, 1000 - (600 - 100) leaves 500. With 1200
    // instructed and none rejected the result is -200, stored as 0. If rows exist and nothing is
    // open, the stored value is left alone.
    if (t.fieldByName(S("DATA_BAIXA")).isNull()) {
        if (semLinhas)
            ajustaValorCarteira(naoNegativo(valorAberto));
        else if (valorAberto > Decimal())
            ajustaValorCarteira(naoNegativo(valorAberto - (lancado - rejeitado)));
    }
    favorecidoHabilitado = semLinhas;
    // Called last, so the callback sees the amounts and both flags already set.
    if (aposAbrir) aposAbrir(*this);
}

// Other routines read valor_carteira, so it is stored through the title's
// own save. A title this session may not change keeps its stored value.
void InstrucoesTitulo::ajustaValorCarteira(const Decimal &valor) {
    db::Query &t = *titulo_.Q_TituloPagar;
    const db::Field carteira = t.fieldByName(S("VALOR_CARTEIRA"));
    // A null is not taken as equal to zero, so it is replaced even when the new value is 0.
    if (!carteira.isNull() && carteira.asDecimal() == valor) return;
    // a title not stored yet gets its amounts with its own first save
    if (t.state() == db::DataSetState::Insert) return;
    // Remembers who opened the edit: on a refusal, only an edit begun here is cancelled, while one
    // already under way stays open with just this field put back.
    const bool estavaEditando = t.editing();
    try {
        if (!estavaEditando) t.edit();
    } catch (const std::exception &) {
        return;
    }
    const QVariant anterior = carteira.value();
    carteira.setAsDecimal(valor);
    // The net value is recalculated after the new amount is in and before the save, so both go out
    // together.
    if (calculaValorLiquido) calculaValorLiquido();
    try {
        titulo_.grava();
    } catch (const std::exception &) {
        // the title's own checks refused it: the stored value stays
        carteira.setValue(anterior);
        if (!estavaEditando && t.editing()) t.cancel();
    }
}

// Fills the new row from novaLinha(), giving it a fresh id, the title's updated value, what
// remains to instruct and the supplier's account type. A null account type is passed as an empty
// text.
void InstrucoesTitulo::depoisDeInserir() {
    db::Query &m = *Q_Titulo_Modalidade;
    db::Query &t = *titulo_.Q_TituloPagar;
    const qlonglong id = qlonglong(ProximoSequencial(S("VALTO_FIN.SQ_TITULO_PAGAR_MODALIDADE")));
    const TotaisModalidade totais = totaisModalidade(titulo_.database(), titulo_.chave());
    const QVariant tipoConta = titulo_.database().scalar(
        S("SELECT tipo_conta FROM valto_mat.fornecedor WHERE codigo_fornecedor = :fornecedor::numeric"),
        db::Params{{S("fornecedor"), t.fieldByName(S("CODIGO_FORNECEDOR")).value()}});
    const Linha linha = novaLinha(id, titulo_.chave(), decimal(t.fieldByName(S("VALOR_ATUALIZADO"))),
                                  totais.restante(), tipoConta.toString());
    for (auto it = linha.begin(); it != linha.end(); ++it) m.fieldByName(it.key()).setValue(it.value());
}

void InstrucoesTitulo::antesDeGravar() {
    db::Query &m = *Q_Titulo_Modalidade;
    db::Query &t = *titulo_.Q_TituloPagar;
    // Runs before the row is copied, so whatever the callback changes in it is checked too.
    if (antesDasChecagens) antesDasChecagens();

    Linha linha;
    // The checks work on this copy, keyed by lower-case column name, and may change it; the loop
    // after them carries the changes back.
    for (int i = 0; i < m.fieldCount(); ++i) linha.insert(m.field(i).fieldName().toLower(), m.field(i).value());

    Contexto c;
    c.validarCnpjCpf = ParametroConfig(S("validar_cnpj_cpf")).toString().trimmed() == S("1");
    // The callback, when set, takes precedence over the layout held in the row.
    c.leiautePagfor = leiautePagfor ? leiautePagfor() : m.fieldByName(S("leiaute_pagfor")).asString();
    c.valorLiquido = decimal(t.fieldByName(S("VALOR_LIQUIDO")));
    c.valor = decimal(t.fieldByName(S("VALOR")));
    c.valorAberto = decimal(t.fieldByName(S("VALOR_ABERTO")));
    c.valorAtualizado = decimal(t.fieldByName(S("VALOR_ATUALIZADO")));
    // read after the title row is locked: a second session saving an
    // instruction of this title waits here and then counts ours
    c.restante = totaisComTituloTravado(titulo_.database(), titulo_.chave()).restante();
    // An edited row also hands over its amount from before the change, null as zero; an inserted
    // row has no earlier amount to give.
    if (m.state() == db::DataSetState::Edit)
        c.valorAnterior = db::variantToDecimal(m.fieldByName(S("valor")).oldValue()).value_or(Decimal());

    const std::optional<Recusa> recusa = checaAntesDeGravar(linha, c);
    // what the checks worked out stays in the row, refused or not
    for (auto it = linha.constBegin(); it != linha.constEnd(); ++it) {
        const db::Field f = m.findField(it.key());
        if (!f.isValid() || f.def().calculated) continue;
        const QVariant atual = f.value();
        // Null flags are compared first, so going from null to zero counts as a change. Equal
        // values are not written, which avoids needless change events.
        if (atual.isNull() != it.value().isNull() || (!atual.isNull() && atual != it.value())) f.setValue(it.value());
    }
    // Thrown from beforePost, this stops the post; grava() then rolls back and passes the refusal
    // on to its caller.
    if (recusa) throw RecusaInstrucao(*recusa);
}

// The transaction starts before the post because antesDeGravar() locks the title row during it,
// and the lock has to last until the commit. Rows posted earlier are still sent by applyUpdates()
// when nothing is being edited.
void InstrucoesTitulo::grava() {
    db::Query &m = *Q_Titulo_Modalidade;
    db::Transaction tx(titulo_.database());
    try {
        if (m.editing()) m.post();
        m.applyUpdates();
        tx.commit();
    } catch (...) {
        // A failing rollback or edit is swallowed so that the caller gets the first error. The row
        // goes back to editing, so the user can correct it and save again.
        try { tx.rollback(); } catch (...) {}
        try { if (!m.editing() && !m.isEmpty()) m.edit(); } catch (...) {}
        throw;
    }
}

} // namespace valto::modalidades
