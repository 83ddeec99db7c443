/*
 * Builds, as plain data, the description of the payment sheets of thirteen bank tabs, and finds a
 * tab or its bills sheet by bank number and layout. Small helpers make one Controle at a time,
 * larger ones return whole groups of controls, and one builder function for each tab joins these
 * into an AbaBanco. The tables are created on the first call of abasBanco, membrosContas or
 * codigosGps and kept for the life of the program, so the references and pointers handed out stay
 * valid. A control's pai names the sheet or panel that holds it, and coluna the column it is bound
 * to.
 */
#include "payment_instructions/core/folhas_banco.h"

#include <initializer_list>

namespace valto::modalidades {

namespace {

// Captions hold accented Portuguese text, so the bytes must be read as UTF-8; read as Latin-1 they
// would show two characters for an accented letter.
QString S(const char *s) { return QString::fromUtf8(s); }

using T = TipoControle;

// A control of the tables, with the few settings that differ made readable.
struct C {
    // The control under construction: the setters below change it in place, and the conversion at
    // the end hands out a copy.
    Controle c;
    // Type, name and parent have to be given. A control with no caption or column, such as a
    // T::Boleto, leaves the last two empty.
    C(T tipo, const QString &nome, const QString &pai, const QString &legenda = {}, const QString &coluna = {}) {
        c.tipo = tipo;
        c.nome = nome;
        c.pai = pai;
        c.legenda = legenda;
        c.coluna = coluna;
        // Panels, slip sheets, bills sheets and memos start with inteira set and the other types
        // start without it; meia() and linha() override this for a single control.
        c.inteira = tipo == T::Painel || tipo == T::Boleto || tipo == T::Contas || tipo == T::Memo;
    }
    // The setters return the object itself so that several can be chained on a temporary, as in
    // edit(...).mai().linha().
    C &mai() { c.maiusculas = true; return *this; }
    // A length is set just where a table calls this; elsewhere Controle's own default stands.
    C &tam(int n) { c.tamanho = n; return *this; }
    C &leitura() { c.somenteLeitura = true; return *this; }
    C &hora() { c.hora = true; return *this; }
    // Undoes the inteira a panel starts with, as painelCampo does for its one-field panels.
    C &meia() { c.inteira = false; return *this; }
    C &linha() { c.inteira = true; return *this; }
    // Takes the name of a label, such as "lblExercicioBB"; the text to show goes in legenda
    // instead.
    C &rotulo(const QString &r) { c.rotulo = r; return *this; }
    C &itens(const std::vector<ItemEscolha> &i) { c.itens = i; return *this; }
    // l names the source of the choices, such as Q_FinalidadeDocPagto, and d the description
    // column that goes with the code in coluna.
    C &lista(const QString &l, const QString &d) { c.lista = l; c.descricao = d; return *this; }
    // Binds the control to the Titulo source in place of the default one; in these tables the
    // read-only remark of bank 33 is the one control that uses it.
    C &titulo() { c.fonte = Fonte::Titulo; return *this; }
    // Lets a C stand wherever a Controle is expected, which is how the brace lists and the
    // push_back calls below can fill a V.
    operator Controle() const { return c; }
};

// The tables are written caption first, as {"Física", "F"}, but ItemEscolha is filled value first.
// New pairs must keep the caption, value order, or the caption would be stored and the code shown.
std::vector<ItemEscolha> I(std::initializer_list<std::pair<const char *, const char *>> l) {
    std::vector<ItemEscolha> r;
    for (const auto &[texto, valor] : l) r.push_back({S(valor), S(texto)});
    return r;
}

C painel(const QString &nome, const QString &pai, const QString &legenda = {}) { return C(T::Painel, nome, pai, legenda); }
// A text field bound to a column. Upper case, length, width and label name are not arguments, so
// the caller chains them on.
C edit(const QString &nome, const QString &pai, const QString &legenda, const QString &coluna) {
    return C(T::Edit, nome, pai, legenda, coluna);
}
// What reaches the column is the code of the chosen item, the second text of a pair in the I()
// tables, and not its caption.
C escolha(const QString &nome, const QString &pai, const QString &legenda, const QString &coluna,
          const std::vector<ItemEscolha> &itens) {
    return C(T::Escolha, nome, pai, legenda, coluna).itens(itens);
}
// In these tables the boxes made here are bound to PAGAMENTO_FGTS; the values for checked and
// unchecked are not set at this point.
C marca(const QString &nome, const QString &pai, const QString &legenda, const QString &coluna) {
    return C(T::Marca, nome, pai, legenda, coluna);
}
C memo(const QString &nome, const QString &pai, const QString &legenda, const QString &coluna) {
    return C(T::Memo, nome, pai, legenda, coluna);
}
// lista comes before coluna here, while the constructor takes coluna and lista() takes the source.
// As these are strings alike, the compiler does not notice a swap.
C lookup(const QString &nome, const QString &pai, const QString &legenda, const QString &lista, const QString &coluna,
         const QString &descricao) {
    return C(T::Lookup, nome, pai, legenda, coluna).lista(lista, descricao);
}
// The hint travels in legenda, since a button has no column and no caption of its own in these
// tables.
C botao(const QString &nome, const QString &pai, const QString &dica) { return C(T::Botao, nome, pai, dica); }
// A bare label: it has a name to be found by, but no caption, column or items.
C rotulo(const QString &nome, const QString &pai) { return C(T::Rotulo, nome, pai); }
// The mode choice has an empty name, so it cannot be found by nome and has to be recognised by its
// type. Each tab lists exactly one.
C modos(const QString &pai, const QString &legenda) { return C(T::Modos, "", pai, legenda); }

// The shared lists are built inside functions, on first use, so they do not depend on the order in
// which globals are initialised. Callers get a reference to the one copy.
const std::vector<ItemEscolha> &pessoa() {
    static const auto i = I({{"Física", "F"}, {"Jurídica", "J"}});
    return i;
}
// The taxpayer identification types, CNPJ first: "1" and "2" for CNPJ and CPF, or the other way round.
std::vector<ItemEscolha> contribuinte(bool cnpjUm) {
    // Built anew for a call and not kept in a static, because the first two values depend on the
    // argument and a static would freeze those of the first caller. With cnpjUm true CNPJ is "1"
    // and CPF "2"; with false CNPJ is "2" and CPF "1". A wrong flag raises no error: it stores a
    // CNPJ under the code of a CPF.
    return I({{"CNPJ", cnpjUm ? "1" : "2"}, {"CPF", cnpjUm ? "2" : "1"}, {"NIT / PIS / PASEP", "3"}, {"CEI", "4"},
              {"NB", "6"}, {"Nº do Título", "7"}, {"DEBCAD", "8"}, {"REFERÊNCIA", "9"}});
}
// Serves the tax sheets of banks 1, 356, 409 and 33, and also the slip sheets of banks 1 and 356,
// so a new item here appears in six choices.
const std::vector<ItemEscolha> &servicoTributo() {
    static const auto i = I({{"Consulta de Tributos a pagar", "14"},
                             {"Pagamento de Contas, Tributos e Impostos", "22"},
                             {"Pagamento Benefícios", "90"},
                             {"Pagamentos Diversos", "98"}});
    return i;
}
// For bank 341 and the CNAB 240 tab of bank 237. "14" is not offered and "22" has a shorter
// caption, but the codes that remain mean the same as in servicoTributo.
const std::vector<ItemEscolha> &servicoTributoNovo() {
    static const auto i = I({{"Pagamento de Tributos", "22"}, {"Pagamento Benefícios", "90"},
                             {"Pagamentos Diversos", "98"}});
    return i;
}
// For the slip sheets of bank 341 and of the CNAB 240 tab of bank 237; "22" is the same tax code
// that their tax sheets store.
const std::vector<ItemEscolha> &servicoDup() {
    static const auto i = I({{"Pagamento Fornecedores", "20"}, {"Pagamentos Diversos", "98"}, {"Tributos", "22"}});
    return i;
}
// The value is not the instalment number. "0" is DPVAT and the two single payments take "1" and
// "2", so instalment n is stored as n + 2: Parcela Nº 4 is "6".
const std::vector<ItemEscolha> &parcelaIpva() {
    static const auto i = I({{"Pagamento de DPVAT", "0"}, {"Parcela Única com Desconto", "1"},
                             {"Parcela Única sem Desconto", "2"}, {"Parcela Nº 1", "3"}, {"Parcela Nº 2", "4"},
                             {"Parcela Nº 3", "5"}, {"Parcela Nº 4", "6"}, {"Parcela Nº 5", "7"},
                             {"Parcela Nº 6", "8"}});
    return i;
}
// Shared by the Pix sheets of banks 341, 237 and 637. Bank 41 keeps a list of its own because it
// adds a fifth type, "05".
const std::vector<ItemEscolha> &tipoChave() {
    static const auto i = I({{"Telefone", "01"}, {"E-mail", "02"}, {"CPF/CNPJ", "03"}, {"Chave Aleatória", "04"}});
    return i;
}
// Used at banks 756 and 637. Bank 422 writes occurrence codes into the same column, so "01" cannot
// be read there by this list.
const std::vector<ItemEscolha> &indicativoForma() {
    static const auto i = I({{"Débito em Conta Corrente", "01"}, {"Débito Empréstimo/Financiamento", "02"},
                             {"Débito Cartão de Crédito", "03"}});
    return i;
}
// Shared by the credit and slip sheets of bank 33. Both write FINALIDADE_DOC, so a code chosen on
// one sheet is also an item of the other.
const std::vector<ItemEscolha> &servicoSantander() {
    static const auto i = I({{"Bloqueto Eletrônico", "03"}, {"Pagamento Dividendos", "10"},
                             {"Consulta de Tributos a Pagar", "14"}, {"Pagamento Fornecedor", "20"},
                             {"Pagamento de Contas, Tributos e Impostos", "22"}, {"Alegação do Sacado", "29"},
                             {"Pagamento Sinistros Segurados", "50"},
                             {"Pagamento Despesas Viajante em Trânsito", "60"}, {"Pagamento Autorizado", "70"},
                             {"Pagamento Credenciados", "75"}, {"Pagamento Representantes/Vendedores ", "80"},
                             {"Pagamento Benefícios", "90"}, {"Pagamentos Diversos", "98"}});
    return i;
}
// The digit in the caption is the stored value. Bank 33 stores "CC" and "PP" for the same two
// account types and so cannot share this list.
const std::vector<ItemEscolha> &tipoContaAntigo() {
    static const auto i = I({{"1 - Conta Corrente", "1"}, {"2 - Poupança", "2"}});
    return i;
}
// The values are text with a leading zero: a row holding "1" would match no item.
const std::vector<ItemEscolha> &tipoDocumentoAntigo() {
    static const auto i = I({{"01- Nota Fiscal / Fatura", "01"}, {"02 - Fatura", "02"}, {"03 - Nota Fiscal", "03"},
                             {"04 - Duplicata", "04"}, {"05 - Outros", "05"}});
    return i;
}

using V = std::vector<Controle>;
// Appends in the order given. mais must be another vector than v, since insert may not take its
// range from the vector it grows.
void junta(V &v, const V &mais) { v.insert(v.end(), mais.begin(), mais.end()); }

// A credit sheet whose supplier bank (its first field) has the exit that names the bank.
V comSaidaBanco(V v) {
    // front() needs a list that is not empty and begins with the supplier's bank, which is what
    // conta returns. With another control put first in conta, the flag would land on that one.
    v.front().bancoCredito = true;
    return v;
}

// The beneficiary bank and account of a credit sheet (searches and names come with the families).
V conta(const QString &pai, const QString &banco, const QString &ag, const QString &dag, const QString &cc, const QString &dcc,
        const char *const *rotulos = nullptr) {
    // The bank field has to stay first, because comSaidaBanco marks the first control. linha()
    // gives it the inteira flag that an edit starts without.
    V v = {edit(banco, pai, "Banco do Fornecedor", "CODIGO_BANCO_FORNECEDOR").linha()};
    // Name, caption and column of the four fields after the bank. Their order, agency, agency
    // digit, account, account digit, is also the order in which rotulos must list its label names.
    QString campos[4][3] = {{ag, "Agência", "CODIGO_AGENCIA_FORNECEDOR"},
                                {dag, "Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR"},
                                {cc, "Conta Corrente", "CONTA_CORRENTE_FORNECEDOR"},
                                {dcc, "Dígito Conta", "DIGITO_CONTA_FORNECEDOR"}};
    for (int i = 0; i < 4; ++i) {
        C e = edit(campos[i][0], pai, campos[i][1], campos[i][2]);
        // rotulos, when given, must hold four names, as the loop reads indexes 0 to 3. Left null,
        // no label name is set.
        if (rotulos) e.rotulo(rotulos[i]);
        v.push_back(e);
    }
    return v;
}

// The beneficiary panel holding, where the bank has one, the document panel.
V favorecido(const QString &aba, const QString &painelNome, const QString &painelDoc, const QString &nome, const QString &tipo,
             const QString &doc) {
    // The panel goes in before the fields that name it as their parent. Bank 356 relies on the
    // name field being the second element of this list and replaces it by index, so the order must
    // stay.
    V v = {painel(painelNome, aba), edit(nome, painelNome, "Favorecido", "RAZAO_SOCIAL_FAVORECIDO").mai().linha()};
    QString onde = painelNome;
    // Banks 637, 41 and 422 pass an empty document panel; person type and document then sit
    // straight on the beneficiary panel, because onde keeps its first value.
    if (!painelDoc.isEmpty()) {
        v.push_back(painel(painelDoc, painelNome));
        onde = painelDoc;
    }
    v.push_back(escolha(tipo, onde, "Tipo Pessoa", "TIPO_PESSOA_FAVORECIDO", pessoa()));
    v.push_back(edit(doc, onde, "CNPJ/CPF", "CNPJ_CPF_FAVORECIDO"));
    return v;
}

// A panel of one upper-case field.
V painelCampo(const QString &pnl, const QString &pai, const QString &nome, const QString &legenda, const QString &coluna,
              const QString &rot = {}) {
    // Upper case is applied whatever the column is, amounts included. The field stays a C for now,
    // so that a label name can still be chained on before it turns into a Controle.
    C e = edit(nome, pnl, legenda, coluna).mai();
    if (!rot.isEmpty()) e.rotulo(rot);
    // Gives two controls, panel first. The panel starts with inteira set, and meia() clears it for
    // these small groups.
    return {painel(pnl, pai).meia(), e};
}

// Used on the tax sheets and, through fgtsContas, on the bills sheets. Both bind the same three
// columns, so the caller gives each use its own control names.
V fgts(const QString &pnl, const QString &pai, const QString &id, const QString &lacre, const QString &digito) {
    return {painel(pnl, pai), edit(id, pnl, "Identificação do FGTS", "ID_FGTS").mai(),
            edit(lacre, pnl, "Lacre Conectividade Social", "NUMERO_LACRE_CONECT_SOCIAL").mai(),
            edit(digito, pnl, "Dígito Lacre", "DIGITO_LACRE_CONECT_SOCIAL").mai()};
}

// The vehicle-tax sheet of the newer banks (names by the bank's suffix).
V ipva(const QString &suf, const QString &folha, bool cnpjUm, bool parcela, bool novoRenavam) {
    // Names are a fixed stem plus the bank's suffix: "dbPlaca" with "Santander" gives
    // "dbPlacaSantander". A stem changed here is changed for the three banks that use this sheet.
    const auto n = [&](const char *b) { return QString::fromUtf8(b) + suf; };
    // Taxpayer, revenue code and year are bound to the columns the tax sheet uses too, so the row
    // holds one value for both sheets.
    V v = {escolha(n("rgTipoContribuinteIpva"), folha, "Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE",
                   contribuinte(cnpjUm)),
           edit(n("dbCodReceitaIpva"), folha, "Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO").mai(),
           edit(n("dbIdContribuinteIpva"), folha, "Identificação Contribuinte", "ID_CONTRIBUINTE").mai(),
           edit(n("dbNomeContribuinteIpva"), folha, "Nome Contribuinte", "NOME_CONTRIBUINTE").mai(),
           edit(n("dbExercicioIpva"), folha, "Exercício/Ano Base (AAAA)", "EXERCICIO").mai(),
           edit(n("dbRenavam"), folha, "Renavam", "RENAVAM").mai(),
           edit(n("dbUf"), folha, "Unidade Federativa", "UNIDADE_FEDERATIVA").mai(),
           edit(n("dbCodMunicipio"), folha, "Código Município", "CODIGO_MUNICIPIO").mai(),
           edit(n("dbPlaca"), folha, "Placa", "PLACA").mai()};
    // Bank 33 is the caller that asks for this field, and it is also the one that does without the
    // instalment choice.
    if (novoRenavam) v.push_back(edit(n("dbNovoRenavam"), folha, "Novo Renavam", "NOVO_RENAVAM").mai());
    // NUMERO_PARCELA_NOTIFICACAO is a typed number on the tax sheet but takes a code from
    // parcelaIpva here, so "3" on this sheet means the first instalment.
    if (parcela)
        v.push_back(escolha(n("rgParcelaIpva"), folha, "Parcela", "NUMERO_PARCELA_NOTIFICACAO", parcelaIpva()));
    return v;
}

// The tax sheet of Itaú, Santander and Bradesco CNAB 240: each group on its own panel.
V tributoNovo(const QString &suf, const QString &folha, bool cnpjUm, bool completo,
              const std::vector<ItemEscolha> &servicos) {
    const auto n = [&](const char *b) { return QString::fromUtf8(b) + suf; };
    // Kept in a variable because the panel and the four taxpayer fields on it must agree on the
    // name.
    const QString dados = n("pnlDadosTributo");
    V v = {painel(dados, folha),
           escolha(n("rgTipoContribuinte"), dados, "Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE",
                   contribuinte(cnpjUm)),
           edit(n("dbCodReceita"), dados, "Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO").mai(),
           edit(n("dbIdContribuinte"), dados, "Identificação Contribuinte", "ID_CONTRIBUINTE").mai(),
           edit(n("dbNomeContribuinte"), dados, "Nome Contribuinte", "NOME_CONTRIBUINTE").mai()};
    // From here each one-field group has its own panel on the sheet. Reference and year also pass
    // a label name, so their labels can be reached by name; the other groups pass none.
    junta(v, painelCampo(n("pnlNumReferencia"), folha, n("dbReferenciaTributo"), "Nº Referência (Tributo)",
                         "NUMERO_REFERENCIA_TRIBUTO", n("lblReferenciaTributo")));
    junta(v, painelCampo(n("pnlDataExercicio"), folha, n("dbExercicio"), "Exercício", "EXERCICIO", n("lblExercicio")));
    junta(v, painelCampo(n("pnlParcelaTributo"), folha, n("dbParcelaTributo"), "N° Parcela/Notificação",
                         "NUMERO_PARCELA_NOTIFICACAO"));
    // This column, like VALOR_OUTRAS_ENTIDADES and VALOR_HONORARIO below, is also one of the
    // amount columns of fatiaCodigo, where its pieces must be digits.
    junta(v, painelCampo(n("pnlReceitaTributo"), folha, n("dbReceitaBruta"), "Receita Bruta Acumulada",
                         "VALOR_RECEITA_BRUTA_ACUMULADA"));
    junta(v, painelCampo(n("pnlValorOutrasEntidades"), folha, n("dbOutrasEntidades"), "Valor Outras Entidades",
                         "VALOR_OUTRAS_ENTIDADES"));
    junta(v, painelCampo(n("pnlIeTributo"), folha, n("dbInscricaoEstadual"), "Inscrição Estadual",
                         "INSCRICAO_ESTADUAL"));
    junta(v, painelCampo(n("pnlDividaAtivaTributo"), folha, n("dbDividaAtiva"), "Dívida Ativa / N° Etiqueta",
                         "CODIGO_DIVIDA_ATIVA"));
    // Fees and payment code are made for bank 341 and for the CNAB 240 tab of bank 237. Bank 33
    // passes false and gets neither panel.
    if (completo) {
        junta(v, painelCampo(n("pnlHonorario"), folha, n("dbHonorario"), "Valor Honorários", "VALOR_HONORARIO"));
        // For bank 341 this panel is named without a suffix, while the field, button and
        // description on it do carry one. Code that looks the panel up has to use the bare
        // "pnlCodigoPagamento".
        const bool itau = suf == "Itau";
        const QString pnl = itau ? QStringLiteral("pnlCodigoPagamento") : n("pnlCodigoPagamento");
        const QString campo = n("dbtCodigoPagamento");
        v.push_back(painel(pnl, folha));
        v.push_back(edit(campo, pnl, "Código Pagamento", "CODIGO_PARAMETRO_PAG_INSS"));
        v.push_back(botao(n("psqCodigoPagamento"), pnl, "Pesquisa Código de Pagamento"));
        // Read-only, because the text describes the code above it and is not something to type.
        v.push_back(edit(n("dbDescricaoCodigoPagamento"), pnl, "Descrição", "DESCRICAO_PARAMETRO_PAG_INSS").leitura());
    }
    // Stands after the completo branch, so bank 33 gets the FGTS group as well.
    junta(v, fgts(n("pnlFGTS"), folha, n("dbIdFgts"), n("dbLacreFgts"), n("dbDigitoLacreFgts")));
    v.push_back(painel(n("pnlTipoServicoTributo"), folha));
    // FINALIDADE_DOC is also the column of the service choice on the credit and slip sheets. The
    // list is an argument because the codes on offer differ from bank to bank.
    v.push_back(escolha(n("rgTipoServicoTributo"), n("pnlTipoServicoTributo"), "Tipo do Serviço", "FINALIDADE_DOC",
                        servicos));
    return v;
}

// The tax sheet of the banks whose lists come from the database.
V tributoLista(const QString &suf, const QString &folha, const QString &codReceita, const QString &referencia,
               const QString &exercicio, const QString &lblExercicio, const QString &codPag, const QString &psqPag) {
    // Names that do not follow the stem and suffix rule come in as arguments instead: bank 756,
    // for one, calls its reference field "DBEdit189".
    const auto n = [&](const char *b) { return QString::fromUtf8(b) + suf; };
    const QString dados = n("pnlDadosTributo");
    // The contributor list is fixed to contribuinte(false), so for banks 756, 637 and 41 CNPJ is
    // stored as "2" and CPF as "1".
    V v = {painel(dados, folha),
           edit(codReceita, dados, "Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO").mai(),
           escolha(n("rgTipoContribuinte"), dados, "Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE",
                   contribuinte(false)),
           edit(n("dbIdContribuinte"), dados, "Identificação Contribuinte", "ID_CONTRIBUINTE").mai(),
           edit(n("dbNomeContribuinte"), dados, "Nome Contribuinte", "NOME_CONTRIBUINTE").mai()};
    // Compared with tributoNovo this sheet has no panel for instalment, gross revenue, state
    // registration, active debt or fees.
    junta(v, painelCampo(n("pnlNumReferencia"), folha, referencia, "Nº Referência (Tributo)",
                         "NUMERO_REFERENCIA_TRIBUTO"));
    junta(v, painelCampo(n("pnlDataExercicio"), folha, exercicio, "Exercício", "EXERCICIO", lblExercicio));
    junta(v, painelCampo(n("pnlValorOutrasEntidades"), folha, n("dbOutrasEntidades"), "Valor Outras Entidades",
                         "VALOR_OUTRAS_ENTIDADES"));
    // The panel and the description take the suffix, while the code field and its button carry the
    // names the caller passes.
    const QString pnl = n("pnlCodigoPagamento");
    v.push_back(painel(pnl, folha));
    v.push_back(edit(codPag, pnl, "Código Pagamento", "CODIGO_PARAMETRO_PAG_INSS"));
    v.push_back(botao(psqPag, pnl, "Pesquisa Código de Pagamento"));
    v.push_back(edit(n("dbDescricaoCodigoPagamento"), pnl, "Descrição", "DESCRICAO_PARAMETRO_PAG_INSS").leitura());
    junta(v, fgts(n("pnlFGTS"), folha, n("dbIdFgts"), n("dbLacreFgts"), n("dbDigitoLacreFgts")));
    // The services come from Q_FinalidadeDocPagto and not from a fixed table, so there is no list
    // of codes to maintain here. linha() is needed because a lookup starts without inteira.
    v.push_back(lookup(n("lkpFinalidadeDocTributo"), folha, "Tipo do Serviço", "Q_FinalidadeDocPagto",
                       "FINALIDADE_DOC", "DESCRICAO_FINALIDADE_DOC")
                    .linha());
    return v;
}

// The credit sheet's lookups of the banks whose lists come from the database.
V listasCredito(const QString &suf, const QString &folha) {
    // A lookup here pairs a code column with the description column of the same stem, as
    // FINALIDADE_TED with DESCRICAO_FINALIDADE_TED. Keep the two in step when adding one, or the
    // text shown would belong to another code.
    const auto n = [&](const char *b) { return QString::fromUtf8(b) + suf; };
    return {lookup(n("lkpFinalidadeDoc"), folha, "Tipo do Serviço / Tipo do Pagamento", "Q_FinalidadeDocPagto",
                   "FINALIDADE_DOC", "DESCRICAO_FINALIDADE_DOC"),
            lookup(n("lkpCompTipoServico"), folha, "Complemento Tipo Serviço", "Q_CompTipoServicoPagto",
                   "COMP_TIPO_SERVICO", "DESCRICAO_COMP_TIPO_SERVICO"),
            lookup(n("lkpFinalidadeTed"), folha, "Finalidade TED", "Q_FinalidadeTedPagto", "FINALIDADE_TED",
                   "DESCRICAO_FINALIDADE_TED")};
}

// The FGTS box and fields of a bills sheet.
V fgtsContas(const QString &suf, const QString &folha, const QString &caixa) {
    const auto n = [&](const char *b) { return QString::fromUtf8(b) + suf; };
    // The box's name is an argument because it follows no rule: banks 637 and 41 call it
    // "cxDBCheckBox1" and "cxDBCheckBox2".
    V v = {marca(caixa, folha, "Pagamento de FGTS", "PAGAMENTO_FGTS").linha()};
    // "Contas" in the stems keeps these names apart from the FGTS group on the tax sheet of the
    // same tab, which uses "pnlFGTS" and "dbIdFgts" with the same suffix.
    junta(v, fgts(n("pnlFGTSContas"), folha, n("dbIdFgtsContas"), n("dbLacreFgtsContas"),
                  n("dbDigitoLacreFgtsContas")));
    return v;
}

// The tab of bank 237 for layouts other than "CNAB 240". Its control names follow no pattern, so
// the list is written out instead of being built by favorecido and conta.
AbaBanco bradescoAntigo() {
    // The braces give bank, layout, tab, page control and the sheets with their captions; the
    // control list starts empty. The layout is left empty on purpose of the search: abaBanco takes
    // this entry when the layout asked for is not "CNAB 240".
    AbaBanco a{237, QString(), S("TabBradesco"), S("PageControl2"),
               {{S("TabSheet_cc"), S("Crédito em Conta Corrente")},
                {S("TabSheet_doc"), S("DOC - Documento de Ordem de Crédito")},
                {S("TabSheet_terceiro"), S("Título de Terceiro")},
                {S("TabSheet_ChequeOp"), S("Cheque OP")},
                {S("TabDDA"), S("Rastreamento de Títulos (DDA)")}},
               {}};
    // An alias into a, so whatever is put in v is already part of the result.
    V &v = a.controles;
    // Beneficiary fields sit on the top panel and so serve the five sheets alike. The two purpose
    // lists of the DOC sheet both write FINALIDADE_DOC and agree on their common codes, "1" and
    // "12". Other columns change meaning with the sheet: TIPO_CONTA takes "1" or "2" for a credit
    // but two-digit codes such as "11" for a DOC, and CAMPO_LIVRE holds "C" or "D" for a DOC but
    // up to 25 characters of free text on the tracking sheet.
    v = {painel("Panel7", "TabBradesco"), modos("Panel7", "Modalidade"), edit("DBEdit1", "Panel7", "Valor", "VALOR"),
         edit("DBEdit32", "Panel7", "Favorecido", "RAZAO_SOCIAL_FAVORECIDO").mai().linha(),
         escolha("AdrockDBRadioGroup2", "Panel7", "Tipo Pessoa", "TIPO_PESSOA_FAVORECIDO", pessoa()),
         edit("DBEdit33", "Panel7", "CNPJ/CPF", "CNPJ_CPF_FAVORECIDO"),
         // credit
         edit("DBEdit19", "TabSheet_cc", "Banco do Fornecedor", "CODIGO_BANCO_FORNECEDOR").linha(),
         botao("SpeedButton2", "TabSheet_cc", "Pesquisa Banco"), rotulo("DBText1", "TabSheet_cc"),
         edit("DBEdit22", "TabSheet_cc", "Agência do Fornecedor", "CODIGO_AGENCIA_FORNECEDOR"),
         edit("DBEdit24", "TabSheet_cc", "Dígito", "DIGITO_AGENCIA_FORNECEDOR"),
         edit("DBEdit23", "TabSheet_cc", "Conta Corrente Fornecedor", "CONTA_CORRENTE_FORNECEDOR"),
         edit("DBEdit25", "TabSheet_cc", "Dígito", "DIGITO_CONTA_FORNECEDOR"),
         escolha("AdrockDBRadioGroup3", "TabSheet_cc", "Tipo da Conta", "TIPO_CONTA", tipoContaAntigo()),
         escolha("AdrockRadioGroup5", "TabSheet_cc", "Tipo de Documento", "TIPO_DOCUMENTO", tipoDocumentoAntigo())
             .rotulo("Label45"),
         edit("AdrockDBDateTimeEdit1", "TabSheet_cc", "Hora Consulta Saldo", "HORA_CONSULTA_SALDO").hora().rotulo("Label3"),
         // DOC and TED
         edit("DBEdit26", "TabSheet_doc", "Banco", "CODIGO_BANCO_FORNECEDOR").linha(),
         botao("SpeedButton3", "TabSheet_doc", "Pesquisa Banco"),
         edit("DBEdit27", "TabSheet_doc", "Agência", "CODIGO_AGENCIA_FORNECEDOR"),
         edit("DBEdit29", "TabSheet_doc", "Dígito", "DIGITO_AGENCIA_FORNECEDOR"),
         edit("DBEdit28", "TabSheet_doc", "Conta Corrente", "CONTA_CORRENTE_FORNECEDOR"),
         edit("DBEdit30", "TabSheet_doc", "Dígito", "DIGITO_CONTA_FORNECEDOR"),
         escolha("AdrockRadioGroup2", "TabSheet_doc", "Tipo DOC/TED", "CAMPO_LIVRE",
                 I({{"C (Outra Titularidade)", "C"}, {"D (Mesma Titularidade)", "D"}})),
         escolha("AdrockRadioGroup3", "TabSheet_doc", "Finalidade", "FINALIDADE_DOC",
                 I({{"Crédito em Conta Corrente", "1"}, {"Pagamento de Aluguel/Condomínios", "2"},
                    {"Pagamento de Duplicatas/Títulos", "3"}, {"Pagamento de Dividendos", "4"},
                    {"Pagamento de Mensalidades Escolares", "5"}, {"Pagamento de Salários", "6"},
                    {"Pagamento de Fornec/Honor.", "7"}, {"Operações de Câmbio/Fundos/Bolsa Valores", "8"},
                    {"Repasse Arrec./Pagto Tributos", "9"}, {"Transferência Internac. em Reais", "10"},
                    {"DOC/TED para Poupança", "11"}, {"DOC/TED para Depósito Judicial", "12"},
                    {"Pensão Alimentícia", "13"}, {"Restituição de Imposto de Renda", "14"}, {"Outros", "99"}})),
         escolha("AdrockRadioGroup4", "TabSheet_doc", "Finalidade", "FINALIDADE_DOC",
                 I({{"Crédito em Conta Corrente", "1"}, {"DOC para Depósito Judicial", "12"}})),
         escolha("AdrockDBRadioGroup1", "TabSheet_doc", "Tipo Conta", "TIPO_CONTA",
                 I({{"Conta Corrente Individual", "01"}, {"Conta Poupança Individual", "02"},
                    {"Cota Depósito judicial/Dep. consignação Individual", "03"}, {"Conta Corrente Conjunta", "11"},
                    {"Conta Poupança Conjunta", "12"}, {"Conta depósito judicial/Dep. consignação conjunta", "13"}}))
             .linha(),
         edit("AdrockDBDateTimeEdit4", "TabSheet_doc", "Hora Consulta Saldo", "HORA_CONSULTA_SALDO").hora().rotulo("Label2"),
         C(T::Boleto, "ed_Codigo_Barra", "TabSheet_terceiro"),
         // cheque or payment order
         edit("Edit1", "TabSheet_ChequeOp", "Instrução", "INSTRUCAO").linha(),
         edit("DBEdit18", "TabSheet_ChequeOp", "Agência Fornecedor", "CODIGO_AGENCIA_FORNECEDOR"),
         edit("DBEdit21", "TabSheet_ChequeOp", "Dígito", "DIGITO_AGENCIA_FORNECEDOR"),
         edit("cxDBTimeEdit1", "TabSheet_ChequeOp", "Hora Consulta Saldo", "HORA_CONSULTA_SALDO").hora(),
         // DDA
         edit("DBEdit115", "TabDDA", "Banco", "CODIGO_BANCO_FORNECEDOR").linha(), botao("SpeedButton4", "TabDDA", "Pesquisa Banco"),
         rotulo("DBText19", "TabDDA"), edit("DBEdit116", "TabDDA", "Agência", "CODIGO_AGENCIA_FORNECEDOR"),
         edit("DBEdit118", "TabDDA", "Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR"),
         edit("DBEdit117", "TabDDA", "Conta Corrente", "CONTA_CORRENTE_FORNECEDOR"),
         edit("DBEdit119", "TabDDA", "Dígito Conta", "DIGITO_CONTA_FORNECEDOR"),
         escolha("cxDBRadioGroup10", "TabDDA", "Tipo da Conta", "TIPO_CONTA", tipoContaAntigo()),
         escolha("cxDBRadioGroup18", "TabDDA", "Tipo de Documento", "TIPO_DOCUMENTO", tipoDocumentoAntigo()),
         edit("DBEdit120", "TabDDA", "Código Rastreamento", "CODIGO_RASTREAMENTO"), painel("Panel14", "TabDDA"),
         edit("DBEdit121", "Panel14", "Moeda", "MOEDA").tam(1), edit("DBEdit125", "Panel14", "Campo Livre", "CAMPO_LIVRE").tam(25),
         edit("DBEdit135", "Panel14", "Dígito Código Barra", "DIGITO_CODIGO_BARRA").tam(1),
         edit("DBEdit136", "Panel14", "Reconhecimento Dívida", "RECONHECIMENTO_DIVIDA").tam(2),
         edit("DBEdit148", "Panel14", "Código Motivo Alegação", "CODIGO_MOTIVO_ALEGACAO").tam(4)};
    // Differs from the suffix of the CNAB 240 tab, so the two tabs of bank 237 can be told apart
    // by it.
    a.sufixo = S("Brd");
    return a;
}

// Bank 399, with a credit and a slip sheet. The beneficiary fields stand on the top panel next to
// the amount and have no panel of their own.
AbaBanco hsbc() {
    AbaBanco a{399, QString(), S("TabHSBC"), S("PageControl3"),
               {{S("TabSheet1"), S("Crédito em Conta Corrente")},
                {S("TabSheet2"), S("Liquidação de Títulos em Carteira de Cobrança no HSBC")}},
               {}};
    // The clearing codes are text, so the zero of "018" counts. The service list is not sorted by
    // code: "30" to "33" and "39" come after "95", so search the whole list before adding a code.
    // The INSS payment code stands on the credit sheet here, whereas tributoNovo and tributoLista
    // place it among the taxes.
    a.controles = {
        painel("pnlTopoHSBC", "TabHSBC"), modos("pnlTopoHSBC", "Forma de Lançamento"),
        edit("DBEdit3", "pnlTopoHSBC", "Valor", "VALOR"),
        edit("DBEdit4", "pnlTopoHSBC", "Favorecido", "RAZAO_SOCIAL_FAVORECIDO").mai().linha(),
        escolha("AdrockDBRadioGroup4", "pnlTopoHSBC", "Tipo Pessoa", "TIPO_PESSOA_FAVORECIDO", pessoa()),
        edit("DBEdit5", "pnlTopoHSBC", "CNPJ/CPF", "CNPJ_CPF_FAVORECIDO"),
        edit("DBEdit6", "TabSheet1", "Banco do Fornecedor", "CODIGO_BANCO_FORNECEDOR").linha(),
        botao("SpeedButton8", "TabSheet1", "Pesquisa Banco"), rotulo("DBText3", "TabSheet1"),
        edit("DBEdit7", "TabSheet1", "Agência do Fornecedor", "CODIGO_AGENCIA_FORNECEDOR"),
        edit("DBEdit9", "TabSheet1", "Dígito", "DIGITO_AGENCIA_FORNECEDOR"),
        edit("DBEdit8", "TabSheet1", "C/C Fornecedor", "CONTA_CORRENTE_FORNECEDOR"),
        edit("DBEdit10", "TabSheet1", "Dígito", "DIGITO_CONTA_FORNECEDOR"),
        escolha("AdrockDBRadioGroup6", "TabSheet1", "Tipo da Conta", "TIPO_CONTA", tipoContaAntigo()),
        escolha("AdrockDBRadioGroup16", "TabSheet1", "Câmara de Compensação", "CODIGO_COMPENSACAO",
                I({{"DOC", "700"}, {"TED", "018"}})),
        escolha("AdrockDBRadioGroup12", "TabSheet1", "Tipo do Serviço / Tipo do Pagamento", "FINALIDADE_DOC",
                I({{"Pagamento de Dividendos", "10"}, {"Pagamento de Fornecedores", "20"},
                   {"Paramento de Tributos de Impostos", "22"}, {"Pagamento de Empréstimos", "34"},
                   {"Pagamento de Comissões", "36"}, {"Pagamento de Lojistas ", "40"},
                   {"Pagamento Despesas Viajante em Trânsito", "60"},
                   {"Pag. Adiantamento/Acerto despesa de Viagens", "61"}, {"Reembolso de Despesas", "62"},
                   {"Reembolso Autorizado", "70"}, {"Pagamento de Benefícios (Complementação Aposentaria/Pensão)", "90"},
                   {"Pagamento Assistência Médica/Odontológica", "91"}, {"Pagamento PIS/PASEP", "92"},
                   {"Pagamento da Guia da Previdência Social", "95"}, {"Pagamento Salário", "30"},
                   {"Pagamento Adiantamento Salário", "31"}, {"Pagamento Décimo Terceiro", "32"},
                   {"Pagamento de Férias", "33"}, {"Pagamento Aposentadoria/Outras", "39"}}))
            .linha(),
        edit("DBEdit11", "TabSheet1", "Código Pagamento INSS", "CODIGO_PARAMETRO_PAG_INSS").linha().rotulo("Label17"),
        botao("SpeedButton9", "TabSheet1", "Pesquisa Código de Pagamento INSS"), rotulo("DBText4", "TabSheet1"),
        C(T::Boleto, "edtCodBarHSBC", "TabSheet2")};
    a.sufixo = S("HSBC");
    return a;
}

// Bank 1, with credit, slip and tax sheets. Groups shared with other tabs come from the helpers;
// controls with names or codes of their own are listed between those calls.
AbaBanco brasil() {
    AbaBanco a{1, QString(), S("TabBrasil"), S("PageControlBB"),
               {{S("TabCreditoCCBB"), S("Crédito em Conta Corrente")},
                {S("TabDupBancariaBB"), S("Liquidação de Títulos em Carteira de Cobrança")},
                {S("TabTributoBB"), S("Tributo")}},
               {}};
    V &v = a.controles;
    // Top panel, mode choice and amount: the thirteen tabs begin with these three controls, in
    // this order.
    v = {painel("pnlTopoBB", "TabBrasil"), modos("pnlTopoBB", "Forma de Lançamento"),
         edit("DBEdit14", "pnlTopoBB", "Valor", "VALOR")};
    // The parent is the tab and not one of its sheets, so the beneficiary is common to the three
    // sheets.
    junta(v, favorecido("TabBrasil", "pnlFavorecidoBB", "pnlDadosFavorecidoBB", "DBEdit15", "rgTipoPessoaBB",
                        "DBEdit16"));
    // The list is joined as conta returns it, without comSaidaBanco, so bancoCredito is not set on
    // the bank field. Banks 356 and 409 do the same.
    junta(v, conta("TabCreditoCCBB", "dbeCodBancoForn", "dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"));
    // Fills three sheets in one go. The slip sheet is a single T::Boleto control named after its
    // code entry. The reference number stands among the taxpayer fields, where tributoNovo gives
    // it its own panel. The service choices of the credit and slip sheets have different lists but
    // write the same FINALIDADE_DOC.
    junta(v, {escolha("rgCamaraCompensacaoBB", "TabCreditoCCBB", "Câmara de Compensação", "CODIGO_COMPENSACAO",
                      I({{"DOC", "700"}, {"TED", "018"}})),
              painel("pnlTipoServPagBB", "TabCreditoCCBB"),
              escolha("rgTipoServicoBB", "pnlTipoServPagBB", "Tipo do Serviço / Tipo do Pagamento", "FINALIDADE_DOC",
                      I({{"Pagamento Fornecedor", "20"}, {"Pagamento Salários", "30"},
                         {"Pagamento Sinistros Segurados", "50"}, {"Pagamento Despesas Viajante em Trânsito", "60"},
                         {"Pagamento Autorizado", "70"}, {"Pagamento Credenciados", "75"},
                         {"Pagto Representantes/Vendedores Autorizados", "80"}, {"Pagamento Benefícios", "90"},
                         {"Pagamento Diversos", "98"}, {"Pagamento de Contas, Tributos e Impostos", "22"}}))
                  .linha(),
              C(T::Boleto, "edtCodBarBB", "TabDupBancariaBB"), painel("pnlDupBancariaServicoBB", "TabDupBancariaBB"),
              escolha("rgTipoServicoDupBB", "pnlDupBancariaServicoBB", "Tipo do Serviço", "FINALIDADE_DOC",
                      servicoTributo()),
              marca("ckPagFGTSBB", "TabDupBancariaBB", "Pagamento de FGTS", "PAGAMENTO_FGTS"),
              painel("pnlDadosTributoBB", "TabTributoBB"),
              escolha("cxDBRadioGroup5", "pnlDadosTributoBB", "Tipo de Identificação do Contribuinte",
                      "TIPO_CONTRIBUINTE", contribuinte(true)),
              edit("DBEdit38", "pnlDadosTributoBB", "Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO").mai(),
              edit("DBEdit41", "pnlDadosTributoBB", "Identificação Contribuinte", "ID_CONTRIBUINTE").mai(),
              edit("DBEdit78", "pnlDadosTributoBB", "Nome Contribuinte", "NOME_CONTRIBUINTE").mai(),
              edit("DBEdit79", "pnlDadosTributoBB", "Nº Referência (Tributo)", "NUMERO_REFERENCIA_TRIBUTO").mai()});
    // After panel and parent come the FGTS id, the seal and the seal's digit; with names like
    // these only their position tells them apart.
    junta(v, fgts("pnlFGTSBB", "TabTributoBB", "DBEdit80", "DBEdit81", "DBEdit82"));
    // Of the one-field panels of this tab, the year is the one that passes a label name.
    junta(v, painelCampo("pnlDataExercicioBB", "TabTributoBB", "DBEdit83", "Exercício", "EXERCICIO", "lblExercicioBB"));
    junta(v, painelCampo("pnlParcelaTributoBB", "TabTributoBB", "DBEdit84", "N° Parcela/Notificação",
                         "NUMERO_PARCELA_NOTIFICACAO"));
    junta(v, painelCampo("pnlReceitaTributoBB", "TabTributoBB", "DBEdit86", "Receita Bruta Acumulada",
                         "VALOR_RECEITA_BRUTA_ACUMULADA"));
    junta(v, painelCampo("pnlIeTributoBB", "TabTributoBB", "DBEdit94", "Inscrição Estadual", "INSCRICAO_ESTADUAL"));
    junta(v, painelCampo("pnlDividaAtivaTributoBB", "TabTributoBB", "DBEdit95", "Dívida Ativa / N° Etiqueta",
                         "CODIGO_DIVIDA_ATIVA"));
    junta(v, painelCampo("pnlValorOutrasEntidadesBB", "TabTributoBB", "DBEdit96", "Valor Outras Entidades",
                         "VALOR_OUTRAS_ENTIDADES"));
    // Offers the same four codes as the slip sheet of this tab, since both take servicoTributo.
    junta(v, {painel("pnlTipoServicoTributoBB", "TabTributoBB"),
              escolha("cxDBRadioGroup6", "pnlTipoServicoTributoBB", "Tipo do Serviço", "FINALIDADE_DOC",
                      servicoTributo())});
    a.sufixo = S("BB");
    return a;
}

// Bank 356, which adds a vehicle-tax sheet to credit, slip and taxes. Several names lack the tab's
// suffix, such as "pnlDupBancariaServico" and "pnlDataExercicio", so they have to be copied as
// they stand and cannot be built.
AbaBanco real() {
    AbaBanco a{356, QString(), S("TabReal"), S("PageControlReal"),
               {{S("TabCreditoCCReal"), S("Crédito em Conta Corrente")},
                {S("TabDupBancariaReal"), S("Liquidação de Títulos em Carteira de Cobrança")},
                {S("TabTributoReal"), S("Tributo ")},
                {S("TabIpvaReal"), S("Ipva")}},
               {}};
    V &v = a.controles;
    v = {painel("pnlTopoReal", "TabReal"), modos("pnlTopoReal", "Forma de Lançamento"),
         edit("DBEdit17", "pnlTopoReal", "Valor", "VALOR")};
    // Adds five controls at indexes 3 to 7: panel, name, document panel, person type, document.
    junta(v, favorecido("TabReal", "pnlFavorecidoReal", "pnlDadosFavorecidoReal", "DBEdit20", "rgTipoPessoaReal",
                        "DBEdit34"));
    // Index 4 is the beneficiary's name: the top of the tab fills 0 to 2, the panel is 3, the name
    // 4. The field is replaced to give it a label name, for which favorecido has no argument. A
    // control inserted earlier in the list would shift the index, and this line would then
    // overwrite a different one.
    v[4] = C(T::Edit, "DBEdit20", "pnlFavorecidoReal", "Favorecido", "RAZAO_SOCIAL_FAVORECIDO")
               .mai()
               .linha()
               .rotulo("lblFavorecidoContribuinteReal");
    junta(v, conta("TabCreditoCCReal", "dbeCodBancoFornReal", "dbAgFornReal", "dbDigAgFornReal", "dbCcFornReal",
                   "dbDigCcFornReal"));
    // The credit services are those of bank 1 plus "03", "10", "14" and "29". The FGTS box lies on
    // the service panel of the slip sheet, while bank 1 has it on the sheet itself. Taxpayer id
    // and name get label names, which the same fields of bank 1 do not have.
    junta(v, {escolha("rgCamaraCompensacaoReal", "TabCreditoCCReal", "Câmara de Compensação", "CODIGO_COMPENSACAO",
                      I({{"DOC", "700"}, {"TED", "018"}})),
              painel("Panel3", "TabCreditoCCReal"),
              escolha("rgTipoServicoReal", "Panel3", "Tipo do Serviço / Tipo do Pagamento", "FINALIDADE_DOC",
                      I({{"Bloqueto Eletrônico", "03"}, {"Pagamento Dividendos", "10"},
                         {"Consulta de Tributos a pagar", "14"}, {"Pagamento Fornecedor", "20"},
                         {"Pagamento de Contas, Tributos e Impostos", "22"}, {"Alegação do Sacado", "29"},
                         {"Pagamento Salários", "30"}, {"Pagamento Sinistros Segurados", "50"},
                         {"Pagamento Despesas Viajante em Trânsito", "60"}, {"Pagamento Autorizado", "70"},
                         {"Pagamento Credenciados", "75"}, {"Pagamento Representantes/Vendedores Autorizados", "80"},
                         {"Pagamento Benefícios", "90"}, {"Pagamentos Diversos", "98"}}))
                  .linha(),
              C(T::Boleto, "edtCodBarReal", "TabDupBancariaReal"), painel("pnlDupBancariaServico", "TabDupBancariaReal"),
              escolha("rgTipoServicoDupReal", "pnlDupBancariaServico", "Tipo do Serviço", "FINALIDADE_DOC",
                      servicoTributo()),
              marca("ckPagFGTSReal", "pnlDupBancariaServico", "Pagamento de FGTS", "PAGAMENTO_FGTS"),
              painel("pnlDadosTributoReal", "TabTributoReal"),
              escolha("cxDBRadioGroup1", "pnlDadosTributoReal", "Tipo de Identificação do Contribuinte",
                      "TIPO_CONTRIBUINTE", contribuinte(true)),
              edit("DBEdit42", "pnlDadosTributoReal", "Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO").mai(),
              edit("dbeIdentContribuinte", "pnlDadosTributoReal", "Identificação Contribuinte", "ID_CONTRIBUINTE")
                  .mai()
                  .rotulo("lblIdentContribuinte"),
              edit("DBEdit35", "pnlDadosTributoReal", "Nome Contribuinte", "NOME_CONTRIBUINTE")
                  .mai()
                  .rotulo("lblNomeContribuinteReal")});
    // "lblReferenciaTributo" is the bare stem here, where tributoNovo would add a suffix; gross
    // revenue has a label name too in this tab.
    junta(v, painelCampo("pnlNumReferenciaReal", "TabTributoReal", "dbeReferenciaTributo", "Nº Referência (Tributo)",
                         "NUMERO_REFERENCIA_TRIBUTO", "lblReferenciaTributo"));
    junta(v, painelCampo("pnlReceitaTributoReal", "TabTributoReal", "dbeReceitaBrutaAc", "Receita Bruta Acumulada",
                         "VALOR_RECEITA_BRUTA_ACUMULADA", "lblReceitaBrutaAc"));
    junta(v, painelCampo("pnlIeTributoReal", "TabTributoReal", "DBEdit43", "Inscrição Estadual", "INSCRICAO_ESTADUAL"));
    junta(v, painelCampo("pnlDividaAtivaTributoReal", "TabTributoReal", "DBEdit44", "Dívida Ativa / N° Etiqueta",
                         "CODIGO_DIVIDA_ATIVA"));
    junta(v, painelCampo("pnlParcelaTributoReal", "TabTributoReal", "DBEdit45", "N° Parcela/Notificação",
                         "NUMERO_PARCELA_NOTIFICACAO"));
    // Panel and label are again bare stems, while the field has a name that tributoNovo could not
    // build.
    junta(v, painelCampo("pnlDataExercicio", "TabTributoReal", "DBEdit53", "Exercício", "EXERCICIO", "lblExercicio"));
    junta(v, painelCampo("pnlValorOutrasEntidadesReal", "TabTributoReal", "DBEdit105", "Valor Outras Entidades",
                         "VALOR_OUTRAS_ENTIDADES"));
    junta(v, fgts("pnlFGTSReal", "TabTributoReal", "DBEdit54", "DBEdit55", "DBEdit56"));
    // The vehicle sheet is listed by hand because ipva cannot make names like "DBEdit46" from a
    // suffix. Its instalment list has no "0" but otherwise agrees with parcelaIpva: Parcela Nº 1
    // is "3" in both. The choice has a panel of its own, where ipva puts it straight on the sheet.
    junta(v, {painel("pnlTipoServicoTributoReal", "TabTributoReal"),
              escolha("cxDBRadioGroup2", "pnlTipoServicoTributoReal", "Tipo do Serviço", "FINALIDADE_DOC",
                      servicoTributo()),
              escolha("cxDBRadioGroup3", "TabIpvaReal", "Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE",
                      contribuinte(true)),
              edit("DBEdit46", "TabIpvaReal", "Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO").mai(),
              edit("DBEdit47", "TabIpvaReal", "Identificação Contribuinte", "ID_CONTRIBUINTE").mai(),
              edit("DBEdit48", "TabIpvaReal", "Exercício/Ano Base (AAAA)", "EXERCICIO").mai(),
              edit("DBEdit49", "TabIpvaReal", "Renavam", "RENAVAM").mai(),
              edit("DBEdit50", "TabIpvaReal", "Unidade Federativa", "UNIDADE_FEDERATIVA").mai(),
              edit("DBEdit51", "TabIpvaReal", "Código Município", "CODIGO_MUNICIPIO").mai(),
              edit("DBEdit52", "TabIpvaReal", "Placa", "PLACA").mai(),
              edit("DBEdit57", "TabIpvaReal", "Nome Contribuinte", "NOME_CONTRIBUINTE").mai(),
              painel("pnlParcelaIpvaReal", "TabIpvaReal"),
              escolha("cxDBRadioGroup4", "pnlParcelaIpvaReal", "Parcela", "NUMERO_PARCELA_NOTIFICACAO",
                      I({{"Parcela Única com Desconto", "1"}, {"Parcela Única sem Desconto", "2"},
                         {"Parcela Nº 1", "3"}, {"Parcela Nº 2", "4"}, {"Parcela Nº 3", "5"}, {"Parcela Nº 4", "6"},
                         {"Parcela Nº 5", "7"}, {"Parcela Nº 6", "8"}}))});
    a.sufixo = S("Real");
    return a;
}

// Bank 409. Its clearing and credit service codes are single digits of its own, so the tables of
// other banks cannot stand in for them.
AbaBanco unibanco() {
    AbaBanco a{409, QString(), S("TabUnibanco"), S("PageControlUnb"),
               {{S("TabCreditoCCUnb"), S("Crédito em Conta Corrente")},
                {S("TabDupBancariaUnb"), S("Liquidação de Títulos em Carteira de Cobrança")},
                {S("TabTributoUnb"), S("Tributo ")}},
               {}};
    V &v = a.controles;
    v = {painel("pnlTopoUnb", "TabUnibanco"), modos("pnlTopoUnb", "Forma de Lançamento"),
         edit("DBEdit58", "pnlTopoUnb", "Valor", "VALOR")};
    junta(v, favorecido("TabUnibanco", "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb", "DBEdit59", "rgTipoPessoaUnb",
                        "DBEdit60"));
    // conta takes bank, agency, agency digit, account, account digit. The numbers in these names
    // do not run that way: "DBEdit64" is the agency's digit and "DBEdit63" the account, so sorting
    // them would swap two columns.
    junta(v, conta("TabCreditoCCUnb", "dbeCodBancoFornUnb", "DBEdit62", "DBEdit64", "DBEdit63", "DBEdit65"));
    // A code has meaning only within its column: "7" is TED in CODIGO_COMPENSACAO but a payment
    // order in FINALIDADE_DOC. The revenue code has a search button on this tab.
    // contribuinte(false) makes CNPJ "2", the reverse of banks 1 and 356.
    junta(v, {escolha("rgCamaraCompensacaoUnb", "TabCreditoCCUnb", "Câmara de Compensação", "CODIGO_COMPENSACAO",
                      I({{"DOC", "5"}, {"TED", "7"}, {"TED Especial", "8"}})),
              escolha("rgTipoServicoUnb", "TabCreditoCCUnb", "Tipo do Serviço / Tipo do Pagamento", "FINALIDADE_DOC",
                      I({{"Pagamento Salários", "1"}, {"Pagamento de Fornecedores", "2"},
                         {"Pagamento de Terceiros", "3"}, {"Seviços", "4"}, {"Ordem de Pagamento", "7"},
                         {"Cheque Administrativo", "8"}})),
              C(T::Boleto, "edtCodBarUnb", "TabDupBancariaUnb"), painel("pnlDadosTributoUnb", "TabTributoUnb"),
              edit("dbeCodReceitaUnb", "pnlDadosTributoUnb", "Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO").mai(),
              botao("psqCodPagGPSUnb", "pnlDadosTributoUnb", "Pesquisa Código de Pagamento GPS"),
              escolha("cxDBRadioGroup8", "pnlDadosTributoUnb", "Tipo de Identificação do Contribuinte",
                      "TIPO_CONTRIBUINTE", contribuinte(false)),
              edit("DBEdit70", "pnlDadosTributoUnb", "Identificação Contribuinte", "ID_CONTRIBUINTE").mai(),
              edit("DBEdit71", "pnlDadosTributoUnb", "Nome Contribuinte", "NOME_CONTRIBUINTE").mai()});
    // The panel follows the usual stem and suffix, but the field starts with "dbe" where
    // tributoNovo would write "db", so the group is spelled out.
    junta(v, painelCampo("pnlNumReferenciaUnb", "TabTributoUnb", "dbeReferenciaTributoUnb", "Nº Referência (Tributo)",
                         "NUMERO_REFERENCIA_TRIBUTO", "lblReferenciaTributoUnb"));
    junta(v, painelCampo("pnlReceitaTributoUnb", "TabTributoUnb", "DBEdit72", "Receita Bruta Acumulada",
                         "VALOR_RECEITA_BRUTA_ACUMULADA"));
    junta(v, painelCampo("pnlIeTributoUnb", "TabTributoUnb", "DBEdit73", "Inscrição Estadual", "INSCRICAO_ESTADUAL"));
    junta(v, painelCampo("pnlDividaAtivaTributoUnb", "TabTributoUnb", "DBEdit74", "Dívida Ativa / N° Etiqueta",
                         "CODIGO_DIVIDA_ATIVA"));
    junta(v, painelCampo("pnlParcelaTributoUnb", "TabTributoUnb", "DBEdit75", "N° Parcela/Notificação",
                         "NUMERO_PARCELA_NOTIFICACAO"));
    junta(v, painelCampo("pnlDataExercicioUnb", "TabTributoUnb", "DBEdit76", "Exercício", "EXERCICIO",
                         "lblExercicioUnb"));
    // painelCampo makes one field and no button, so this group is listed in full; meia() keeps its
    // panel like those around it. TIPO_DOCUMENTO is a typed or searched code here, while banks 237
    // and 422 offer fixed choices for it.
    junta(v, {painel("pnlTipoDocumentoTribUnb", "TabTributoUnb").meia(),
              edit("dbeTipoDocUnb", "pnlTipoDocumentoTribUnb", "Tipo Documento", "TIPO_DOCUMENTO"),
              botao("psqTipoDocUnb", "pnlTipoDocumentoTribUnb", "Pesquisa Tipo de Documento GPS")});
    junta(v, painelCampo("pnlValorOutrasEntidadesUnb", "TabTributoUnb", "DBEdit106", "Valor Outras Entidades",
                         "VALOR_OUTRAS_ENTIDADES"));
    junta(v, fgts("pnlFGTSUnb", "TabTributoUnb", "DBEdit107", "DBEdit108", "DBEdit109"));
    // These are two-digit codes, although the credit sheet of this bank writes single digits to
    // the same column. Reading FINALIDADE_DOC therefore needs the sheet as well as the bank.
    junta(v, {painel("pnlTipoServicoTributoUnb", "TabTributoUnb"),
              escolha("cxDBRadioGroup7", "pnlTipoServicoTributoUnb", "Tipo do Serviço", "FINALIDADE_DOC",
                      servicoTributo())});
    a.sufixo = S("Unb");
    return a;
}

// Bank 745, with a credit and a slip sheet. It is the one tab with a field for CODIGO_FILIAL, and
// it has no choice of service or clearing.
AbaBanco citibank() {
    AbaBanco a{745, QString(), S("TabCitibank"), S("PageControlCtb"),
               {{S("TabCreditoCCCtb"), S("Crédito em Conta Corrente")},
                {S("TabDupBancariaCtb"), S("Liquidação de Títulos em Carteira de Cobrança")}},
               {}};
    V &v = a.controles;
    v = {painel("pnlTopoCtb", "TabCitibank"), modos("pnlTopoCtb", "Forma de Lançamento"),
         edit("DBEdit36", "pnlTopoCtb", "Valor", "VALOR")};
    junta(v, favorecido("TabCitibank", "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb", "DBEdit37", "rgTipoPessoaCtb",
                        "DBEdit39"));
    // The exit flag goes on "dbeCodBancoFornCtb", the first control that conta returns.
    junta(v, comSaidaBanco(conta("TabCreditoCCCtb", "dbeCodBancoFornCtb", "DBEdit61", "DBEdit67", "DBEdit66",
                               "DBEdit68")));
    // Branch code, its search button and the bare label for the result share one panel on the
    // credit sheet.
    junta(v, {painel("pnlFilialCCCtb", "TabCreditoCCCtb"),
              edit("dbeFilialCitiBank", "pnlFilialCCCtb", "Código Filial", "CODIGO_FILIAL"),
              botao("psqFilialCitiBank", "pnlFilialCCCtb", "Pesquisa Filial"),
              rotulo("lblFilialCitiBank", "pnlFilialCCCtb"), C(T::Boleto, "edtCodBarCtb", "TabDupBancariaCtb")});
    a.sufixo = S("Ctb");
    return a;
}

// Bank 341, with five sheets. Taxes and vehicle tax come whole from tributoNovo and ipva; credit,
// slip and Pix are put together here.
AbaBanco itau() {
    AbaBanco a{341, QString(), S("TabItau"), S("PageControlItau"),
               {{S("TabCreditoCCItau"), S("Crédito em Conta Corrente")},
                {S("TabDupBancariaItau"), S("Liquidação de Títulos em Carteira de Cobrança")},
                {S("TabTributoItau"), S("Tributo ")},
                {S("TabIpvaItau"), S("Ipva")},
                {S("tbPIX"), S("Pix")}},
               {}};
    V &v = a.controles;
    v = {painel("pnlTopoItau", "TabItau"), modos("pnlTopoItau", "Forma de Lançamento"),
         edit("DBEdit40", "pnlTopoItau", "Valor", "VALOR")};
    junta(v, favorecido("TabItau", "pnlFavorecidoItau", "pnlDadosFavorecidoItau", "dbFavorecidoItau",
                        "rgTipoPessoaItau", "dbCnpjCpfItau"));
    // Label names in the order of conta's loop: agency, agency digit, account, account digit.
    // conta reads four entries and copies the texts into the controls, so a local array is enough.
    const char *rotulos[4] = {"lblAgFornItau", "lblDigAgFornItau", "lblContaFornItau", "lblDigContaFornItau"};
    junta(v, comSaidaBanco(conta("TabCreditoCCItau", "dbeCodBancoFornItau", "dbAgFornItau", "dbDigAgFornItau",
                               "dbCcFornItau", "dbDigCcFornItau", rotulos)));
    // The credit sheet takes the list that the Pix sheet uses as well. The panel on the slip sheet
    // holds two parties, Pagador and Sacador; each has name, person type and document in columns
    // of its own, so neither touches the beneficiary's data.
    junta(v, {escolha("rgTipoServicoItau", "TabCreditoCCItau", "Tipo do Serviço", "FINALIDADE_DOC",
                      finalidadesPix(341))
                  .linha(),
              C(T::Boleto, "edtCodBarItau", "TabDupBancariaItau"),
              escolha("rgTipoServicoDupItau", "TabDupBancariaItau", "Tipo do Serviço", "FINALIDADE_DOC", servicoDup()),
              painel("pnlPagadorItau", "TabDupBancariaItau"),
              edit("dbPagadorItau", "pnlPagadorItau", "Pagador", "RAZAO_SOCIAL_PAGADOR").mai(),
              escolha("rgTipoPessoaPagadorItau", "pnlPagadorItau", "Tipo Pessoa", "TIPO_PESSOA_PAGADOR", pessoa()),
              edit("dbCnpjPagadorItau", "pnlPagadorItau", "CPF/CNPJ", "CNPJ_CPF_PAGADOR"),
              edit("dbSacadorItau", "pnlPagadorItau", "Sacador", "RAZAO_SOCIAL_SACADOR").mai(),
              escolha("rgTipoPessoaSacadorItau", "pnlPagadorItau", "Tipo Pessoa", "TIPO_PESSOA_SACADOR", pessoa()),
              edit("dbCnpjSacadorItau", "pnlPagadorItau", "CPF/CNPJ", "CNPJ_CPF_SACADOR")});
    // The flags are cnpjUm false and completo true: CNPJ is "2" on this tax sheet, and the fees
    // and payment code panels are made.
    junta(v, tributoNovo("Itau", "TabTributoItau", false, true, servicoTributoNovo()));
    // cnpjUm is true here, so within one tab the vehicle sheet stores CNPJ as "1" and the tax
    // sheet as "2", both in TIPO_CONTRIBUINTE. The other two flags ask for the instalment choice
    // and leave out the new vehicle number.
    junta(v, ipva("Itau", "TabIpvaItau", true, true, false));
    // These controls lie directly on the sheet, with no panel. Key and QR code are memos and so
    // start with inteira set; the service choice gets it through linha().
    junta(v, {escolha("dbTipoContaPixItau", "tbPIX", "Tipo de Conta", "TIPO_CONTA", tiposContaPix()),
              escolha("cxTipoChave", "tbPIX", "Tipo de Chave", "TIPO_CHAVE", tipoChave()),
              memo("memoChave", "tbPIX", "Chave Pix", "CHAVE_PIX"), memo("memoQRCode", "tbPIX", "Pix QR-CODE", "PIX_QRCODE"),
              escolha("cxDBRG_itau_pix", "tbPIX", "Tipo do Serviço", "FINALIDADE_DOC", finalidadesPix(341)).linha()});
    a.sufixo = S("Itau");
    return a;
}

// Bank 33, with a bills sheet and no Pix sheet, and with a remark that is shown on the tab beside
// the beneficiary.
AbaBanco santander() {
    AbaBanco a{33, QString(), S("TabSantander"), S("PageControlSantander"),
               {{S("TabCreditoCCSantander"), S("Crédito em Conta Corrente")},
                {S("TabDupBancariaSantander"), S("Liquidação de Títulos em Carteira de Cobrança")},
                {S("TabTributoSantander"), S("Tributo ")},
                {S("TabIpvaSantander"), S("Ipva")},
                {S("TabContasTributosComCodigoBarrasSantander"), S("Contas e Tributos com Código de Barras")}},
               {}};
    V &v = a.controles;
    v = {painel("Panel28", "TabSantander"), modos("Panel28", "Forma de Lançamento"),
         edit("DBEdit147", "Panel28", "Valor", "VALOR")};
    junta(v, favorecido("TabSantander", "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander",
                        "dbFavorecidoSantander", "rgTipoPessoaSantander", "dbCnpjCpfSantander"));
    // The remark lies on the tab, outside the sheets. leitura() and titulo() belong together: the
    // text comes from the Titulo source and is shown here without being edited.
    junta(v, {painel("pnlObservacao", "TabSantander", "Observação"),
              memo("edtObservacaoPagFor", "pnlObservacao", "Observação", "OBSERVACAO_PAGFOR").mai().leitura().titulo()});
    // The wrapped call marks the bank field before the list is joined to v, at a point where it is
    // still the first element.
    junta(v, comSaidaBanco(conta("TabCreditoCCSantander", "dbeCodBancoFornSantander", "dbAgFornSantander",
                               "dbDigAgFornSantander", "dbCcFornSantander", "dbDigCcFornSantander")));
    // Account type, clearing and service each have their own panel, and the first two are narrowed
    // with meia(). TIPO_CONTA takes "CC" or "PP" here. The clearing list splits TED into "018" and
    // "810", with "888" for either of the two.
    junta(v, {painel("pnlTipoContaSantander", "TabCreditoCCSantander").meia(),
              escolha("rgTipoContaSantander", "pnlTipoContaSantander", "Tipo da Conta", "TIPO_CONTA",
                      I({{"1 - Conta Corrente", "CC"}, {"2 - Poupança", "PP"}})),
              painel("pnlCamaraCompensacaoSantander", "TabCreditoCCSantander").meia(),
              escolha("rgCamaraCompensacaoSantander", "pnlCamaraCompensacaoSantander", "Câmara de Compensação",
                      "CODIGO_COMPENSACAO",
                      I({{"TED CIP", "018"}, {"TED STR", "810"}, {"DOC", "700"}, {"TED CIP ou STR", "888"}})),
              painel("pnlTipoServicoSantander", "TabCreditoCCSantander"),
              escolha("rgTipoServicoSantander", "pnlTipoServicoSantander", "Tipo do Serviço / Tipo do Pagamento",
                      "FINALIDADE_DOC", servicoSantander()),
              C(T::Boleto, "edtCodBarSantander", "TabDupBancariaSantander"),
              escolha("rgTipoServicoDupSantander", "TabDupBancariaSantander", "Tipo do Serviço / Tipo do Pagamento",
                      "FINALIDADE_DOC", servicoSantander())});
    // Both flags are false: CNPJ is "2", and there are no panels for fees or payment code. The
    // service list is the longer one, which includes "14".
    junta(v, tributoNovo("Santander", "TabTributoSantander", false, false, servicoTributo()));
    // CNPJ is "1" on this sheet although it is "2" on the tax sheet; there is no instalment
    // choice, and the new vehicle number is added.
    junta(v, ipva("Santander", "TabIpvaSantander", true, false, true));
    // The bills sheet is one control. Its name and parent are repeated in the bank's row of
    // membrosContas, which lists the names of the sheet's other controls, so a rename has to be
    // made in both places.
    v.push_back(C(T::Contas, "edtCodBarraSantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander"));
    a.sufixo = S("Santander");
    return a;
}

// The second tab of bank 237, with six sheets. Unlike the older one it is put together from the
// shared groups.
AbaBanco bradesco240() {
    // The layout text is compared exactly in abaBanco and in membroContas. With another spelling
    // here, bank 237 would have no tab for "CNAB 240".
    AbaBanco a{237, S("CNAB 240"), S("TabBradescoCNAB240"), S("PageControlBradesco"),
               {{S("TabCreditoCCBradesco"), S("Crédito em Conta Corrente")},
                {S("TabDupBancariaBradesco"), S("Liquidação de Títulos em Carteira de Cobrança")},
                {S("TabTributoBradesco"), S("Tributo ")},
                {S("TabIpvaBradeco"), S("Ipva")},
                {S("TabContasTributosComCodigoBarras"), S("Contas e Tributos com Código de Barras")},
                {S("TabPix"), S("Pix")}},
               {}};
    V &v = a.controles;
    v = {painel("Panel15", "TabBradescoCNAB240"), modos("Panel15", "Forma de Lançamento"),
         edit("DBEdit149", "Panel15", "Valor", "VALOR")};
    junta(v, favorecido("TabBradescoCNAB240", "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco",
                        "dbFavorecidoBradesco", "rgTipoPessoaBradesco", "dbCnpjCpfBradesco"));
    // Four label names in the order of conta's loop, as for bank 341.
    const char *rotulos[4] = {"lblAgFornBradesco", "lblDigAgFornBradesco", "lblContaFornBradesco",
                              "lblDigContaFornBradesco"};
    junta(v, comSaidaBanco(conta("TabCreditoCCBradesco", "dbeCodBancoFornBradesco", "dbAgFornBradesco",
                               "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco", rotulos)));
    // The list of the credit sheet is also that of the Pix sheet below, so both offer the same
    // codes for FINALIDADE_DOC.
    junta(v, {escolha("rgTipoServicoBradesco", "TabCreditoCCBradesco", "Tipo do Serviço", "FINALIDADE_DOC",
                      finalidadesPix(237))
                  .linha(),
              C(T::Boleto, "edtCodBarBradesco", "TabDupBancariaBradesco"),
              escolha("rgTipoServicoDupBradesco", "TabDupBancariaBradesco", "Tipo do Serviço", "FINALIDADE_DOC",
                      servicoDup())});
    // cnpjUm is true, unlike at banks 341 and 33, so this tab stores CNPJ as "1" on the tax sheet
    // and the vehicle sheet alike.
    junta(v, tributoNovo("Bradesco", "TabTributoBradesco", true, true, servicoTributoNovo()));
    // The suffix is spelled "Bradeco", as in the name of the sheet, and the fields become
    // "dbPlacaBradeco" and so on. Changing it renames ten controls.
    junta(v, ipva("Bradeco", "TabIpvaBradeco", true, true, false));
    // The sheet's remaining bill controls are named in the CNAB 240 row of membrosContas. Pix key
    // and QR code are memos, in contrast to the single-line key of bank 41.
    junta(v, {C(T::Contas, "edtCodBarraBradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras"),
              escolha("cxDBRG_tipo_do_pagamento", "TabPix", "Tipo do Serviço", "FINALIDADE_DOC", finalidadesPix(237))
                  .linha(),
              escolha("cxDBRG_tipo_conta", "TabPix", "Tipo de Conta", "TIPO_CONTA", tiposContaPix()),
              escolha("cxDBRG_tipo_chave_pix", "TabPix", "Tipo de Chave", "TIPO_CHAVE", tipoChave()),
              memo("DBM_chave_pix", "TabPix", "Chave Pix", "CHAVE_PIX"),
              memo("DBM_pix_qrcode", "TabPix", "Pix QR-CODE", "PIX_QRCODE")});
    // This suffix has an "s" more than the one given to ipva, so names on the vehicle sheet cannot
    // be derived from sufixo.
    a.sufixo = S("Bradesco");
    return a;
}

// Bank 756. Services and purposes are lookups on database lists here, in place of the fixed tables
// of the tabs above.
AbaBanco sicoob() {
    AbaBanco a{756, QString(), S("TbSSicoob"), S("PgCSicoob"),
               {{S("TbSCreditoCCSicoob"), S("Crédito em Conta Corrente")},
                {S("TbSDupBancariaSicoob"), S("Liquidação de Títulos em Carteira de Cobrança")},
                {S("TbSContasTributosComCodigoBarrasSicoob"), S("Contas e Tributos com Código de Barras")},
                {S("TbSTributoSicoob"), S("Tributo ")}},
               {}};
    V &v = a.controles;
    v = {painel("PnlModalidade", "TbSSicoob"), modos("PnlModalidade", "Forma de Lançamento"),
         edit("DBEditValorSicoob", "PnlModalidade", "Valor", "VALOR")};
    junta(v, favorecido("TbSSicoob", "PnlFavorecidoSicoob", "PnlFavorecidoCPF_CNPJSicoob", "DBEditFavorecidoSicoob",
                        "rgTipoPessoaSicoob", "DBEditCnpjCpfSicoob"));
    // "DBEdit156" is the supplier's bank: it is the first name after the parent, and so the
    // control that gets the exit flag.
    junta(v, comSaidaBanco(conta("TbSCreditoCCSicoob", "DBEdit156", "dbAgFornSicoob", "dbDigAgFornSicoob",
                               "dbCcFornSicoob", "dbDigCcFornSicoob")));
    // Clearing stays a fixed choice of two codes, although the services next to it are looked up.
    v.push_back(escolha("cxDBRadioGroup28", "TbSCreditoCCSicoob", "Câmara de Compensação", "CODIGO_COMPENSACAO",
                        I({{"DOC", "700"}, {"TED", "018"}})));
    // The first of these lookups saves to FINALIDADE_DOC, as does the slip sheet's own lookup
    // below; the two are told apart by "Dup" in the name.
    junta(v, listasCredito("Sicoob", "TbSCreditoCCSicoob"));
    // Ends the credit sheet with the payment form, then gives the slip sheet its code entry and
    // service lookup, and the bills sheet its single control.
    junta(v, {escolha("rgIndicativoFormaPagamentoSicoob", "TbSCreditoCCSicoob", "Indicativo Forma Pagamento",
                      "INDICATIVO_FORMA_PAGAMENTO", indicativoForma()),
              C(T::Boleto, "EdtCodBarraSicoob", "TbSDupBancariaSicoob"),
              lookup("lkpFinalidadeDocDupSicoob", "TbSDupBancariaSicoob", "Tipo Serviço / Tipo do Pagamento",
                     "Q_FinalidadeDocPagto", "FINALIDADE_DOC", "DESCRICAO_FINALIDADE_DOC"),
              C(T::Contas, "EdtCodBarraSicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob")});
    // Joined after the T::Contas control of the same sheet, so the FGTS box and its fields follow
    // it in the list.
    junta(v, fgtsContas("Sicoob", "TbSContasTributosComCodigoBarrasSicoob", "CkBPgtoFGTSSicoob"));
    // After the sheet come revenue code, reference, year, year label, payment code and search
    // button. They are six texts in a row, so a swap would compile and bind a field to the wrong
    // column.
    junta(v, tributoLista("Sicoob", "TbSTributoSicoob", "dbCodReceitaSicoob", "DBEdit189", "DBEditExercicioSicoob",
                          "LblExercicioSicoob", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob"));
    a.sufixo = S("Sicoob");
    return a;
}

// Bank 637, put together like bank 756 with a Pix sheet added.
AbaBanco sofisa() {
    AbaBanco a{637, QString(), S("tabSofisa"), S("pgcSofisaTipoDocumentos"),
               {{S("tabSofisaContaCorrente"), S("Crédito em Conta Corrente")},
                {S("tabSofisaTT"), S("Liquidação de Títulos em Carteira de Cobrança")},
                {S("tabSofisaContasTributosComCodigoBarras"), S("Contas e Tributos com Código de Barras")},
                {S("tabSofisaTributo"), S("Tributo")},
                {S("tabSofisaPIX"), S("PIX")}},
               {}};
    V &v = a.controles;
    v = {painel("pnlTopoSofisa", "tabSofisa"), modos("pnlTopoSofisa", "Forma de Lançamento"),
         edit("edtSofisaValor", "pnlTopoSofisa", "Valor", "VALOR")};
    // The empty third name means there is no document panel, so person type and document become
    // children of the beneficiary panel.
    junta(v, favorecido("tabSofisa", "pnlSofisaFavorecido", "", "edtSofisaFavorecido", "rgpSofisaTipoFavorecido",
                        "edtSofisaCPF_CNPJ"));
    junta(v, comSaidaBanco(conta("tabSofisaContaCorrente", "edtSofisaBancoFornecedor", "dbAgFornSofisa",
                               "dbDigAgFornSofisa", "dbCcFornSofisa", "dbDigCcFornSofisa")));
    v.push_back(escolha("rgpSofisaCamaraCompensacao", "tabSofisaContaCorrente", "Câmara de Compensação",
                        "CODIGO_COMPENSACAO", I({{"DOC", "700"}, {"TED", "018"}})));
    junta(v, listasCredito("Sofisa", "tabSofisaContaCorrente"));
    // Takes the same form codes as bank 756. The slip sheet's lookup shares its source and column
    // with the first lookup of the credit sheet.
    junta(v, {escolha("rgSofisaIndicativoFormaPagamento", "tabSofisaContaCorrente", "Indicativo Forma Pagamento",
                      "INDICATIVO_FORMA_PAGAMENTO", indicativoForma()),
              C(T::Boleto, "edtSofisaCodBarraTT", "tabSofisaTT"),
              lookup("lkpFinalidadeDocDupSofisa", "tabSofisaTT", "Tipo Serviço / Tipo do Pagamento",
                     "Q_FinalidadeDocPagto", "FINALIDADE_DOC", "DESCRICAO_FINALIDADE_DOC"),
              C(T::Contas, "EdtCodBarraSofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras")});
    // The box has a generic name here, but the panel and fields still get the usual stems with the
    // tab's suffix.
    junta(v, fgtsContas("Sofisa", "tabSofisaContasTributosComCodigoBarras", "cxDBCheckBox1"));
    junta(v, tributoLista("Sofisa", "tabSofisaTributo", "dbCodReceitaSofisa", "edtSofisaTributoNumeroReferencia",
                          "edtExercicioSofisa", "LblExercicioSofisa", "edtSofisaTributoCodPagamento",
                          "btnSofisaTributoCodPagamento"));
    // The service list of this sheet is fixed by finalidadesPix(637), although the other sheets of
    // the tab look their codes up. Both kinds end in FINALIDADE_DOC, so the two sources need to
    // agree on what a code means.
    junta(v, {escolha("ckb_sofisa_tipo_do_pagamento", "tabSofisaPIX", "Tipo do Serviço", "FINALIDADE_DOC",
                      finalidadesPix(637))
                  .linha(),
              escolha("dbTipoContaPixSofisa", "tabSofisaPIX", "Tipo de Conta", "TIPO_CONTA", tiposContaPix()),
              escolha("ckb_Sofisa_tipo_chave_pix", "tabSofisaPIX", "Tipo de Chave", "TIPO_CHAVE", tipoChave()),
              memo("edt_Sofisa_chave_pix", "tabSofisaPIX", "Chave Pix", "CHAVE_PIX"),
              memo("edt_sofisa_pix_qrcode", "tabSofisaPIX", "Pix QR-CODE", "PIX_QRCODE")});
    a.sufixo = S("Sofisa");
    return a;
}

// Bank 41 has no Pix sheet. Pix is a clearing choice on the credit sheet, and a panel there holds
// the key.
AbaBanco banrisul() {
    AbaBanco a{41, QString(), S("tabBanrisul"), S("pgcBanrisulTipoDocumentos"),
               {{S("tabBanrisulContaCorrente"), S("Crédito em Conta Corrente")},
                {S("tabBanrisulTT"), S("Liquidação de Títulos em Carteira de Cobrança")},
                {S("tabBanrisulContasTributosComCodigoBarras"), S("Contas e Tributos com Código de Barras")},
                {S("tabBanrisulTributo"), S("Tributo")}},
               {}};
    V &v = a.controles;
    v = {painel("pnlTopoBanrisul", "tabBanrisul"), modos("pnlTopoBanrisul", "Forma de Lançamento"),
         edit("edtBanrisulValor", "pnlTopoBanrisul", "Valor", "VALOR")};
    junta(v, favorecido("tabBanrisul", "PnlBanrisulFavorecido", "", "edtBanrisulFavorecido",
                        "rgpBanrisulTipoFavorecido", "edtBanrisulCPF_CNPJ"));
    // "009" is the choice that the Pix panel below belongs to; DOC and TED keep the codes used by
    // banks 1, 356, 756 and 637.
    v.push_back(escolha("rgpBanrisulCamaraCompensacao", "tabBanrisulContaCorrente", "Câmara de Compensação",
                        "CODIGO_COMPENSACAO", I({{"DOC", "700"}, {"TED", "018"}, {"PIX", "009"}})));
    // tipoChave() is not used because of the fifth type, "05", for payment by bank details. The
    // key is a single-line edit on this panel.
    junta(v, {painel("pnlBanrisulPix", "tabBanrisulContaCorrente"),
              escolha("ckb_Banrisul_tipo_chave_pix", "pnlBanrisulPix", "Tipo PIX", "TIPO_CHAVE",
                      I({{"Telefone", "01"}, {"E-mail", "02"}, {"CPF/CNPJ", "03"}, {"Chave Aleatória", "04"},
                         {"Dados Bancários", "05"}})),
              edit("edt_Banrisul_chave_pix", "pnlBanrisulPix", "Chave PIX", "CHAVE_PIX"),
              escolha("ckb_Banrisul_tipo_conta_pix", "pnlBanrisulPix", "Tipo de Conta", "TIPO_CONTA", tiposContaPix())});
    // conta's list is marked before it is joined, so front() is the bank field even though v
    // already holds the top, beneficiary, clearing and Pix controls.
    junta(v, comSaidaBanco(conta("tabBanrisulContaCorrente", "edtBanrisulBancoFornecedor",
                               "edtBanrisulAgenciaFornecedor", "edtBanrisulDigitoAgenciaFornecedor",
                               "edtBanrisulContaCorrenteFornecedor", "edtBanrisulDigitoContaCorrenteFornecedor")));
    // conta has no argument for a length, so the agency gets its limit of 5 afterwards, found by
    // name. If the field were renamed above but not here, the limit would vanish without an error.
    for (Controle &c : v)
        if (c.nome == S("edtBanrisulAgenciaFornecedor")) c.tamanho = 5;
    junta(v, listasCredito("Banrisul", "tabBanrisulContaCorrente"));
    junta(v, {C(T::Boleto, "edtBanrisulCodBarraTT", "tabBanrisulTT"),
              lookup("lkpFinalidadeDocDupBanrisul", "tabBanrisulTT", "Tipo Serviço / Tipo do Pagamento",
                     "Q_FinalidadeDocPagto", "FINALIDADE_DOC", "DESCRICAO_FINALIDADE_DOC"),
              C(T::Contas, "EdtCodBarraBanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras")});
    // The last argument is the box; the parent is the bills sheet, so these FGTS fields are
    // separate controls from those that tributoLista adds to the tax sheet.
    junta(v, fgtsContas("Banrisul", "tabBanrisulContasTributosComCodigoBarras", "cxDBCheckBox2"));
    junta(v, tributoLista("Banrisul", "tabBanrisulTributo", "dbCodReceitaBanrisul",
                          "edtBanrisulTributoNumeroReferencia", "edtExercicioBanrisul", "LblExercicioBanrisul",
                          "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento"));
    a.sufixo = S("Banrisul");
    return a;
}

// Bank 422, with a credit and a slip sheet. Its clearing, document and occurrence codes are its
// own.
AbaBanco safra() {
    AbaBanco a{422, QString(), S("tabSafra"), S("pgcSafraTipoDocumentos"),
               {{S("tabSafraContaCorrente"), S("DOC / TED / Crédito em Conta")},
                {S("tabSafraTitulo"), S("Liquidação de cobrança")}},
               {}};
    // Local lists suffice, since both sheets that use them are built here. The codes are letters
    // such as "DUP", whereas the older tab of bank 237 stores "01" to "05" in TIPO_DOCUMENTO.
    const auto tipoDocumento = I({{"Duplicata", "DUP"}, {"Nota Fiscal", "NF"}, {"Recibo", "REC"}, {"NFF", "NFF"},
                                  {"Bloqueto", "BLQ"}, {"Outros", "OUT"}, {"Nota Promissória", "NP"}});
    // These go into INDICATIVO_FORMA_PAGAMENTO, where "02" means a change at this bank but a loan
    // debit in indicativoForma.
    const auto ocorrencia = I({{"Inclusão", "01"}, {"Alteração", "02"}, {"Exclusão", "03"}, {"Autorização", "04"},
                               {"Bloqueio", "05"}, {"Desbloqueio", "06"}});
    V &v = a.controles;
    v = {painel("pnlTopoSafra", "tabSafra"), modos("pnlTopoSafra", "Forma de Lançamento"),
         edit("edtSafraValor", "pnlTopoSafra", "Valor", "VALOR")};
    junta(v, favorecido("tabSafra", "PnlSafraFavorecido", "", "edtSafraFavorecido", "rgpSafraTipoFavorecido",
                        "edtSafraCPF_CNPJ"));
    // "01" is DOC and "02" TED here, against "700" and "018" at bank 41, so a clearing code can be
    // read only together with its bank.
    junta(v, {painel("pnlSafraCamaraCompensacao", "tabSafraContaCorrente").meia(),
              escolha("rgpSafraCamaraCompensacao", "pnlSafraCamaraCompensacao", "Câmara de Compensação",
                      "CODIGO_COMPENSACAO", I({{"DOC", "01"}, {"TED", "02"}, {"CC", "03"}}))});
    junta(v, comSaidaBanco(conta("tabSafraContaCorrente", "edtSafraBancoFornecedor", "dbAgFornSafra",
                               "dbDigAgFornSafra", "dbCcFornSafra", "dbDigCcFornSafra")));
    // Document type and occurrence appear on both sheets under different control names but with
    // the same columns and lists, so the row keeps one value of each, whichever sheet it was
    // entered on.
    junta(v, {escolha("rgSafraCodigoOcorrencia", "tabSafraContaCorrente", "Código Ocorrência",
                      "INDICATIVO_FORMA_PAGAMENTO", ocorrencia),
              escolha("rgSafraTipoDocumento", "tabSafraContaCorrente", "Tipo Documento", "TIPO_DOCUMENTO",
                      tipoDocumento),
              C(T::Boleto, "edtSafraCodBarraTT", "tabSafraTitulo"),
              escolha("rgSafraTipoDocumentoTT", "tabSafraTitulo", "Tipo Documento", "TIPO_DOCUMENTO", tipoDocumento),
              escolha("rgSafraCodigoOcorrenciaTT", "tabSafraTitulo", "Código Ocorrência", "INDICATIVO_FORMA_PAGAMENTO",
                      ocorrencia)});
    a.sufixo = S("Safra");
    return a;
}

} // namespace

const std::vector<AbaBanco> &abasBanco() {
    // Built once, on the first call; the language makes a second thread wait until that is done.
    // Bank 237 is listed twice, and abaBanco separates the two entries by layout, so their places
    // in the list do not matter.
    static const std::vector<AbaBanco> abas = {bradescoAntigo(), hsbc(),      brasil(),   real(),     unibanco(),
                                               citibank(),       itau(),      santander(), bradesco240(), sicoob(),
                                               sofisa(),         banrisul(),  safra()};
    return abas;
}

// The result points into the static table, so it must not be deleted. It is null when no tab has
// the bank number, and callers have to check for that.
const AbaBanco *abaBanco(int banco, const QString &leiaute) {
    // The layout counts for bank 237 alone. Asked for 237 with "CNAB 240", the older entry fails
    // because true is not equal to false, and the newer one matches. Asked for 237 with an empty
    // layout, false equals false on the older entry. For bank 341 the second test is skipped,
    // whatever the layout.
    const bool cnab240 = leiaute == S("CNAB 240");
    for (const AbaBanco &a : abasBanco())
        if (a.banco == banco && (banco != 237 || cnab240 == (a.leiaute == S("CNAB 240")))) return &a;
    return nullptr;
}

const std::vector<MembroContas> &membrosContas() {
    // Five rows, one for each tab that has a T::Contas control, with sheet and code entry spelled
    // as in the builders. The inner braces hold the four parts of the typed line in order. Names
    // are written out because they follow no common rule: the dates and amount of bank 237 lack
    // the suffix, and bank 637 calls its payment date "cxDBDateEdit2".
    static const std::vector<MembroContas> membros = {
        {33, QString(), S("TabContasTributosComCodigoBarrasSantander"), S("rgTipoLayoutSantanderCtaTriComCodigoBarra"),
         S("edtCodBarraSantanderCtaTriComCodigoBarra"),
         {S("edtLinDig1SantanderCtaTriComCodigoBarra"), S("edtLinDig2SantanderCtaTriComCodigoBarra"),
          S("edtLinDig3SantanderCtaTriComCodigoBarra"), S("edtLinDig4SantanderCtaTriComCodigoBarra")},
         S("edtDataVencimentoSantanderCtaTriComCodigoBarra"), S("edtDataPagamentoSantanderCtaTriComCodigoBarra"),
         S("edtValorSantanderCtaTriComCodigoBarra"), S("SpeedButton24"), S("SpeedButton28")},
        {237, S("CNAB 240"), S("TabContasTributosComCodigoBarras"), S("rgTipoLayoutBradescoCtaTriComCodigoBarra"),
         S("edtCodBarraBradescoCtaTriComCodigoBarra"),
         {S("edtLinDig1BradescoCtaTriComCodigoBarra"), S("edtLinDig2BradescoCtaTriComCodigoBarra"),
          S("edtLinDig3BradescoCtaTriComCodigoBarra"), S("edtLinDig4BradescoCtaTriComCodigoBarra")},
         S("edtDataVencimentoCtaTriComCodigoBarra"), S("edtDataPagamentoCtaTriComCodigoBarra"),
         S("edtValorCtaTriComCodigoBarra"), S("SpeedButton27"), S("SpeedButton13")},
        {756, QString(), S("TbSContasTributosComCodigoBarrasSicoob"), S("RdGTipoLayoutTributosSicoob"),
         S("EdtCodBarraSicoobCtaTriComCodigoBarra"),
         {S("EdtLinDig1SicoobCtaTriComCodigoBarra"), S("EdtLinDig2SicoobCtaTriComCodigoBarra"),
          S("EdtLinDig3SicoobCtaTriComCodigoBarra"), S("EdtLinDig4SicoobCtaTriComCodigoBarra")},
         S("EdtDataVencimentoSicoobCtaTriComCodigoBarra"), S("EdtDataPagamentoSicoobCtaTriComCodigoBarra"),
         S("edtValorSicoobCtaTriComCodigoBarra"), S("SpeedButton30"), S("SpeedButton32")},
        {637, QString(), S("tabSofisaContasTributosComCodigoBarras"), S("RdGTipoLayoutTributosSofisa"),
         S("EdtCodBarraSofisaCtaTriComCodigoBarra"),
         {S("EdtLinDig1SofisaCtaTriComCodigoBarra"), S("EdtLinDig2SofisaCtaTriComCodigoBarra"),
          S("EdtLinDig3SofisaCtaTriComCodigoBarra"), S("EdtLinDig4SofisaCtaTriComCodigoBarra")},
         S("EdtDataVencimentoSofisaCtaTriComCodigoBarra"), S("cxDBDateEdit2"), S("edtValorSofisaCtaTriComCodigoBarra"),
         S("btnCodBarraSofisaCtaTriComCodigoBarra"), S("btnSofisaCodBrrasLimpaLinhaDigitavel")},
        {41, QString(), S("tabBanrisulContasTributosComCodigoBarras"), S("RdGTipoLayoutTributosBanrisul"),
         S("EdtCodBarraBanrisulCtaTriComCodigoBarra"),
         {S("EdtLinDig1BanrisulCtaTriComCodigoBarra"), S("edtLinDig2BanrisulCtaTriComCodigoBarra"),
          S("edtLinDig3BanrisulCtaTriComCodigoBarra"), S("edtLinDig4BanrisulCtaTriComCodigoBarra")},
         S("edtDataVencimentoBanrisulCtaTriComCodigoBarra"), S("edtDatapagamentoBanrisulCtaTriComCodigoBarra"),
         S("edtValorBanrisulCtaTriComCodigoBarra"), S("SpeedButton39"), S("btnBanrisulCodBrrasLimpaLinhaDigitavel")},
    };
    return membros;
}

// Unlike abaBanco, this gives null for bank 237 with another layout than "CNAB 240", because the
// older tab has no bills sheet. It also gives null for banks without a row, such as 341.
const MembroContas *membroContas(int banco, const QString &leiaute) {
    const bool cnab240 = leiaute == S("CNAB 240");
    // With 237 and an empty layout the number matches but cnab240 is false, so the loop runs out.
    // For the other four banks the number alone decides.
    for (const MembroContas &m : membrosContas())
        if (m.banco == banco && (banco != 237 || cnab240)) return &m;
    return nullptr;
}

// True for the INSS payment code and the four blocks of the typed line; the description that goes
// with the payment code is not in the list.
bool colunaDerivada(const QString &coluna) {
    static const QStringList derivadas = {S("CODIGO_PARAMETRO_PAG_INSS"), S("LINHA_DIGITAVEL_BLOCO1"),
                                          S("LINHA_DIGITAVEL_BLOCO2"), S("LINHA_DIGITAVEL_BLOCO3"),
                                          S("LINHA_DIGITAVEL_BLOCO4")};
    // Case is ignored because these tables write column names in upper case, while the row's keys
    // in the code-cutting functions are lower case.
    return derivadas.contains(coluna, Qt::CaseInsensitive);
}


// The third text is the kind of identifier, and it agrees with the wording of the description: "3"
// for CNPJ, "6" for CEI, "7" for NIT/PIS/PASEP, "1" for DEBCAD, "2" for a reference, "8" for NB,
// "9" for a title number. These are not the values of contribuinte, where "3" is NIT / PIS / PASEP
// and CEI is "4", so one cannot be stored for the other without translating it.
const std::vector<CodigoGps> &codigosGps() {
    // Kept in ascending order of code, with no code twice. The code settles the identifier:
    // companies in general pay under "2100" with a CNPJ, kind "3", but under "2208" with a CEI,
    // kind "6".
    static const std::vector<CodigoGps> codigos = {
        {"1007", "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP", "7"},
        {"1104", "Contribuinte Individual - Recolhimento Trimestral - NIT/PIS/PASEP", "7"},
        {"1120", "Contribuinte Individual - Recolhimento Mensal - Com dedução de 45% (Lei nº 9.876/99) - NIT/PIS/PASEP", "7"},
        {"1147", "Contribuinte Individual - Recolhimento Trimestral - Com dedução de 45% (Lei nº 9.876/99) - NIT/PIS/PASEP", "7"},
        {"1201", "Contribuinte Individual - Recolhimento de Débito - DEBCAD (Preenchimento exclusivo pelo INSS)", "1"},
        {"1406", "Segurado Facultativo - Recolhimento Mensal - NIT/PIS/PASEP", "7"},
        {"1457", "Segurado Facultativo - Recolhimento Trimestral - NIT/PIS/PASEP", "7"},
        {"1503", "Segurado Especial - Recolhimento Mensal - NIT/PIS/PASEP", "7"},
        {"1554", "Segurado Especial - Recolhimento Trimestral - NIT/PIS/PASEP", "7"},
        {"1600", "Empregado Doméstico - Recolhimento Mensal - NIT/PIS/PASEP", "7"},
        {"1651", "Empregado Doméstico - Recolhimento Trimestral - NIT/PIS/PASEP", "7"},
        {"1708", "Recolhimento de Reclamatória Trabalhista - NIT/PIS/PASEP", "7"},
        {"2003", "Empresas Optantes pelo SIMPLES - CNPJ", "3"},
        {"2011", "Empresas Optantes pelo SIMPLES - Reclamatória Trabalhista - CNPJ", "3"},
        {"2100", "Empresas em Geral CNPJ", "3"},
        {"2119", "Empresas em Geral - CNPJ - Recolhimento exclusivo para Outras Entidades (SESC, SESI, SENAI, etc.)", "3"},
        {"2208", "Empresas em Geral CEI", "6"},
        {"2216", "Empresas em Geral - CEI - Recolhimento exclusivo para Outras Entidades (SESC, SESI, SENAI, etc.)", "6"},
        {"2305", "Entidades Filantrópicas com isenção total ou parcial - CNPJ", "3"},
        {"2321", "Entidades Filantrópicas com isenção total ou parcial - CEI", "6"},
        {"2402", "Órgãos do Poder Público - CNPJ", "3"},
        {"2429", "Órgãos do Poder Público - CEI", "6"},
        {"2437", "Órgãos do Poder Público - CNPJ - Recolhimento sobre aquisição de produto rural do Produtor Rural Pessoa Física", "3"},
        {"2445", "Órgãos do Poder Público - CNPJ - Recolhimento sobre contratação de transportador rodoviário autônomo", "3"},
        {"2500", "Recolhimento sobre Receita Bruta de Espetáculos Desportivos - CNPJ", "3"},
        {"2607", "Recolhimento sobre Comercialização de Produto Rural - CNPJ", "3"},
        {"2615", "Recolhimento sobre Comercialização de Produto Rural - CNPJ - Recolhimento exclusivo para o SENAR", "3"},
        {"2631", "Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço - CNPJ", "3"},
        {"2640", "Contribuição retida sobre a NF/Fatura da Prestadora de Serviço - CNPJ (uso exclusivo do Órgão do Poder Público)", "3"},
        {"2682", "Contribuição retida sobre a NF/Fatura da Prestadora de Serviço - CEI", "6"},
        {"2704", "Recolhimento sobre Comercialização de Produto Rural - CEI", "6"},
        {"2712", "Recolhimento sobre Comercialização de Produto Rural - CEI - Recolhimento exclusivo para o SENAR", "6"},
        {"2801", "Reclamatória Trabalhista - CEI", "6"},
        {"2810", "Reclamatória Trabalhista - CEI - Recolhimento exclusivo para Outras Entidades", "6"},
        {"2909", "Reclamatória Trabalhista - CNPJ", "3"},
        {"2917", "Reclamatória Trabalhista - CNPJ - Recolhimento exclusivo para Outras Entidades", "3"},
        {"3000", "Recolhimento de Acréscimos Legais (ACAL) - CNPJ", "3"},
        {"3107", "Recolhimento de Acréscimos Legais (ACAL) - CEI", "6"},
        {"3204", "Recolhimento de Acréscimos Legais (ACAL) - DEBCAD (Preenchimento exclusivo pelo INSS)", "1"},
        {"4006", "Pagamento de Débito DEBCAD (Preenchimento exclusivo pelo INSS)", "1"},
        {"4103", "Pagamento de Débito - CNPJ", "3"},
        {"4200", "Pagamento de Débito - Número do Título de Cobrança", "9"},
        {"4308", "Parcelamento de Débito - Número do Título de Cobrança", "9"},
        {"4316", "Parcelamento de Débito - CNPJ", "3"},
        {"5037", "Recolhimento de Contribuição Patronal de Clube de Futebol Profissional - CNPJ", "3"},
        {"5045", "Recolhimento de Contribuição sobre Patrocínio a Clube de Futebol Profissional - CNPJ", "3"},
        {"5053", "Recolhimento de Cooperativa de Trabalho - CNPJ", "3"},
        {"5061", "Recolhimento de Cooperativa de Produção Rural - CNPJ", "3"},
        {"5088", "Recolhimento de Agroindústria - CNPJ", "3"},
        {"5096", "Recolhimento de Agroindústria - CNPJ - Recolhimento exclusivo para o SENAR", "3"},
        {"5100", "Recolhimento de Consórcio Simplificado de Produtores Rurais - CNPJ", "3"},
        {"5118", "Recolhimento de Produtor Rural Pessoa Jurídica - CNPJ", "3"},
        {"5126", "Recolhimento de Produtor Rural Pessoa Jurídica - CNPJ - Recolhimento exclusivo para o SENAR", "3"},
        {"5134", "Recolhimento sobre Aquisição de Produção Rural - CNPJ", "3"},
        {"6009", "Parcelamento Especial - Referência", "2"},
        {"6106", "Parcelamento Especial - Contribuinte Individual - Referência", "2"},
        {"6203", "Parcelamento Especial - Empregado Doméstico - Referência", "2"},
        {"6300", "Parcelamento Especial - Órgãos do Poder Público - Referência", "2"},
        {"6408", "Parcelamento de Débito - Empresas em Geral - CNPJ", "3"},
        {"6432", "Parcelamento de Débito - Empresas em Geral - CEI", "6"},
        {"6440", "Parcelamento de Débito - DEBCAD (Preenchimento exclusivo pelo INSS)", "1"},
        {"6459", "Parcelamento de Débito - Devolução de Benefício - NB", "8"},
        {"6467", "Parcelamento de Débito - Contribuinte Individual - NIT/PIS/PASEP", "7"},
        {"8001", "Parcelamento de Débito - Lei nº 11.941/09 - Referência", "2"},
        {"8109", "Parcelamento de Débito - Lei nº 11.941/09 - Saldo Remanescente - Referência", "2"},
        {"8133", "Parcelamento de Débito - Órgãos do Poder Público - Referência", "2"},
        {"8141", "Parcelamento de Débito - Municípios - Referência", "2"},
        {"8150", "Parcelamento de Débito - Entidades Filantrópicas - Referência", "2"},
        {"8168", "Parcelamento de Débito - Clubes de Futebol - Referência", "2"},
        {"8176", "Parcelamento de Débito - Empresas Optantes pelo SIMPLES - Referência", "2"},
        {"8206", "Parcelamento de Débito - Reparcelamento - Referência", "2"},
        {"8257", "Parcelamento de Débito - Pagamento à vista - Referência", "2"},
        {"9008", "Devolução de Benefício pago indevidamente - NB", "8"},
        {"9016", "Devolução de Benefício pago indevidamente - Pagamento parcelado - NB", "8"},
    };
    return codigos;
}

} // namespace valto::modalidades
