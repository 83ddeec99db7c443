/*
 * Holds the payment modes of each bank as tables and turns the choice of a mode into column writes
 * on the payment row. The builder functions fill one PerfilBanco per bank and layout; perfilBanco
 * keeps them in a static map, itemDaLinha finds the item a stored row stands for, and mudancaModo
 * works out what choosing an item changes. Writes come in layers: the profile-wide ones, the
 * mode's text and code, the item's own, its hooks, and last the INSS clearing, so a later layer
 * overrides an earlier one. The row passed in is left alone; the writes and the requests to the
 * window come back in a Mudanca.
 */
#include "payment_instructions/core/perfis_banco.h"

#include <initializer_list>
#include <map>

namespace valto::modalidades {

namespace {

// The tables hold accented text, so the literals must reach this as UTF-8; mode texts are compared
// exactly in itemDaLinha.
QString S(const char *s) { return QString::fromUtf8(s); }

// Null, empty and blank-only values count as empty. A numeric 0 does not, since its text is "0",
// so a bank code of 0 passes for a filled one.
bool vazio(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Applies in edition and insertion alike. Without a value it writes a null variant, which is how
// the tables clear a column.
Escrita sempre(const char *c, const QVariant &v = {}) { return {S(c), v, Quando::Sempre}; }
// Skipped while editing, so a default never replaces what an existing row already holds.
Escrita naInsercao(const char *c, const QVariant &v = {}) { return {S(c), v, Quando::Insercao}; }
// The test is made on the row as changed so far, not as it came in: an earlier write in the same
// change can fill the column and stop this one.
Escrita seVazio(const char *c, const QVariant &v) { return {S(c), v, Quando::SeVazio}; }

// These two are cleared by three routes: a profile's common writes, an item's own writes, or the
// inssSempreLimpo and inssMantidoEm settings read in mudancaModo.
const std::vector<Escrita> kLimpaInss = {sempre("codigo_parametro_pag_inss"), sempre("id_parametro_pagamento_inss")};
const std::vector<Escrita> kLimpaContribuinte = {sempre("tipo_contribuinte"), sempre("id_contribuinte")};
// Covers branch and account but not the bank code; a mode that must drop the bank as well adds
// that itself, as mode 10 of bank 1 does.
const std::vector<Escrita> kLimpaConta = {sempre("codigo_agencia_fornecedor"), sempre("digito_agencia_fornecedor"),
                                          sempre("conta_corrente_fornecedor"), sempre("digito_conta_fornecedor")};

// Keeps the order of the parts, which matters: when two parts write the same column, the later
// value is the one that stays.
std::vector<Escrita> junta(std::initializer_list<std::vector<Escrita>> partes) {
    std::vector<Escrita> r;
    for (const auto &p : partes) r.insert(r.end(), p.begin(), p.end());
    return r;
}

ItemModo item(const char *texto, const char *codigo, std::vector<Escrita> escritas = {},
              std::vector<Gancho> ganchos = {}) {
    return {S(texto), S(codigo), std::move(escritas), std::move(ganchos), true};
}

// Insertion defaults are set for all modes and then corrected per item. A new row in mode 16 first
// gets finalidade_doc "20" and ends with "98"; an edited row keeps the purpose it had, except in
// mode 04, which forces "30".
PerfilBanco bancoDoBrasil() {
    PerfilBanco p;
    p.banco = 1;
    p.controleModos = S("dbFormaLancamento");
    p.antes = junta({kLimpaInss, {naInsercao("tipo_pessoa_favorecido", S("F")), naInsercao("finalidade_doc", S("20"))}});
    const std::vector<Escrita> tributo = {naInsercao("finalidade_doc", S("98"))};
    // The account fields of mode 02 are written as empty strings while mode 10 writes nulls; vazio
    // treats both as empty.
    p.itens = {
        item("Crédito em Conta Corrente", "01", junta({{sempre("codigo_banco_fornecedor", 1)}, kLimpaContribuinte})),
        item("Crédito Administrativo", "02",
             junta({{sempre("conta_corrente_fornecedor", QString()), sempre("digito_conta_fornecedor", QString())},
                    kLimpaContribuinte})),
        item("DOC/TED - Documento de Crédito", "03", kLimpaContribuinte),
        item("Cartão Salário", "04", junta({{sempre("finalidade_doc", S("30"))}, kLimpaContribuinte})),
        item("Crédito em Conta Poupança", "05", {naInsercao("finalidade_doc", S("20"))}),
        item("OP à disposição", "10",
             junta({{sempre("codigo_banco_fornecedor"), sempre("banco_credito")}, kLimpaConta})),
        item("Liquidação de Títulos do próprio Banco", "30", tributo),
        item("Pagamento de Títulos de outros Bancos", "31", tributo),
        item("Pagamento de Contas e Tributos com Código de Barras", "11", tributo),
        item("Tributo - DARF Normal", "16", tributo),
        item("Tributo - GPS (Guia da Previdência Social)", "17", tributo),
        item("Tributo - DARF Simples", "18",
             junta({tributo, {naInsercao("codigo_receita_tributo", S("6106")),
                              naInsercao("valor_receita_bruta_acumulada", 0)}})),
        item("Tributo - DARJ", "21", tributo),
        item("Tributo - GARE-SP ICMS", "22", tributo),
        item("Tributo - GARE-SP DR", "23", tributo),
        item("Tributo - GARE-SP ITCMD", "24", tributo),
    };
    return p;
}

// A new row starts with tipo_contribuinte "2", which the credit modes clear again through
// kLimpaContribuinte. The items built by the tributo helper do not clear it, so they keep the
// default.
PerfilBanco real() {
    PerfilBanco p;
    p.banco = 356;
    p.controleModos = S("dbFormaLancamentoReal");
    p.antes = junta({kLimpaInss, {naInsercao("tipo_pessoa_favorecido", S("F")), naInsercao("tipo_contribuinte", S("2")),
                                  naInsercao("finalidade_doc", S("20"))}});
    // These are unconditional, so they also undo the "F" that the common writes have just put in
    // tipo_pessoa_favorecido on a new row.
    const std::vector<Escrita> semFavorecido = {sempre("razao_social_favorecido"), sempre("tipo_pessoa_favorecido")};
    // Builds a tax item with purpose "22" on insertion, then any extra writes, then the payee
    // clearing.
    const auto tributo = [&](const char *t, const char *c, std::vector<Escrita> mais = {}) {
        return item(t, c, junta({{naInsercao("finalidade_doc", S("22"))}, mais, semFavorecido}));
    };
    // Modes 26 and 27 bypass the tributo helper because they force purpose "22" while editing too,
    // where the helper sets it on insertion. Mode 11 carries no fixed purpose: its hook picks one
    // from the row's FGTS mark.
    p.itens = {
        item("Crédito em Conta Corrente", "01", junta({{sempre("codigo_banco_fornecedor", 356)}, kLimpaContribuinte})),
        item("Cheque Pagamento / Administrativo", "02",
             junta({{sempre("conta_corrente_fornecedor", QString()), sempre("digito_conta_fornecedor", QString())},
                    kLimpaContribuinte})),
        item("DOC / TED", "03", kLimpaContribuinte),
        item("Recibo (OP à Disposição)", "10",
             junta({{sempre("codigo_banco_fornecedor", 356), sempre("conta_corrente_fornecedor", QString()),
                     sempre("digito_conta_fornecedor", QString())},
                    kLimpaContribuinte})),
        item("Pagamento de Contas e Tributos com Código de Barras", "11", {}, {Gancho::FinalidadeFgtsReal}),
        tributo("Tributo - DARF Normal", "16"),
        tributo("Tributo - GPS (Guia da Previdência Social)", "17"),
        tributo("Tributo - DARF Simples", "18",
                {naInsercao("codigo_receita_tributo", S("6106")), naInsercao("valor_receita_bruta_acumulada", 0)}),
        item("Pagamento com Autenticação", "20", semFavorecido),
        tributo("Tributo - GARE SP ICMS", "22"),
        tributo("Tributo - GARE SP DR", "23"),
        tributo("Tributo - GARE SP ITCMD", "24"),
        tributo("Tributo - IPVA SP", "25"),
        item("Tributo - Licenciamento SP", "26", junta({{sempre("finalidade_doc", S("22"))}, semFavorecido})),
        item("Tributo - DPVAT SP", "27",
             junta({{sempre("finalidade_doc", S("22")), sempre("numero_parcela_notificacao", S("5"))}, semFavorecido})),
        item("Liquidação de Títulos do Próprio Banco", "30", {sempre("finalidade_doc", S("98"))}),
        item("Pagamento de Títulos de Outros Bancos", "31",
             junta({{sempre("finalidade_doc", S("98"))}, kLimpaContribuinte})),
        item("TED - Outra Titularidade", "41", kLimpaContribuinte),
        item("TED - Mesma Titularidade", "43", kLimpaContribuinte),
    };
    return p;
}

// Has no common writes, so each item states its whole effect. Modes 30, 31 and 34 leave the INSS
// columns as they are, while the other coded modes clear them.
PerfilBanco hsbc() {
    PerfilBanco p;
    p.banco = 399;
    p.controleModos = S("DBComboBox2");
    p.teclado = false;
    // Shared by the modes paid through the bank itself: the hook proposes 399 when the row has no
    // bank and asks for the supplier-bank exit of the credit sheet.
    const std::vector<Gancho> proprio = {Gancho::BancoProprioHsbc};
    // Modes 30 and 31 mirror each other. Choosing 30 fills an empty bank with 399; moving on to 31
    // removes that 399 but leaves another bank, say 1, untouched. The last item has an empty code,
    // on which mudancaModo returns without writing.
    p.itens = {
        item("Crédito Conta Corrente", "01", junta({{naInsercao("tipo_conta", S("1"))}, kLimpaInss}), proprio),
        item("Crédito Administrativo", "02", kLimpaInss, proprio),
        item("DOC - Documento de Crédito", "03", kLimpaInss),
        item("Crédito em Conta Poupança", "05", junta({{sempre("tipo_conta", S("2"))}, kLimpaInss}), proprio),
        item("Emissão de Cheque Salário", "07", kLimpaInss, proprio),
        item("Arrecadação de Tributos Federais", "34", {sempre("finalidade_doc", S("95"))}, proprio),
        item("Liquidação de Títulos em Carteira de Cobrança no HSBC", "30",
             {sempre("tipo_conta", S("1")), sempre("finalidade_doc", S("1")), seVazio("codigo_banco_fornecedor", 399)}),
        item("Liquidação de Títulos em Carteira em outros Bancos", "31",
             {sempre("tipo_conta", S("1")), sempre("finalidade_doc", S("1"))}, {Gancho::LimpaBancoHsbc}),
        item(" ", ""),
    };
    return p;
}

// The common writes give a new row "F" and compensation "5"; the purpose is left to the items,
// since it differs between them.
PerfilBanco unibanco() {
    PerfilBanco p;
    p.banco = 409;
    p.controleModos = S("dbFormaLancamentoUnb");
    p.antes = junta({kLimpaInss, {naInsercao("tipo_pessoa_favorecido", S("F")), naInsercao("codigo_compensacao", S("5"))}});
    // Unlike the tax writes of bank 1, these also apply while editing, so choosing a tax mode on
    // an existing row replaces its contributor type and purpose.
    const std::vector<Escrita> tributo = {sempre("tipo_contribuinte", S("1")), sempre("finalidade_doc", S("6"))};
    p.itens = {
        item("Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01",
             junta({kLimpaContribuinte, {naInsercao("finalidade_doc", S("2"))}})),
        item("Crédito em Conta Corrente do Unibanco", "02",
             junta({kLimpaContribuinte, {naInsercao("finalidade_doc", S("2")), naInsercao("codigo_compensacao", S("5")),
                                         sempre("codigo_banco_fornecedor", 409)}})),
        item("OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03",
             junta({kLimpaContribuinte, {sempre("finalidade_doc", QString()), sempre("codigo_banco_fornecedor", 409)}})),
        item("Ordem Pagamento/Cheque Administrativo", "04",
             junta({kLimpaContribuinte, {sempre("codigo_banco_fornecedor", 409), naInsercao("finalidade_doc", S("7"))}})),
        item("Liquidação de Títulos do Próprio Banco", "30", kLimpaContribuinte),
        item("Pagamento de Títulos de Outros Bancos", "31", junta({kLimpaContribuinte, {sempre("finalidade_doc", S("9"))}})),
        item("Tributo - DARF Simples", "05", junta({tributo, {naInsercao("codigo_receita_tributo", S("6106"))}})),
        item("Tributo - DARF Normal", "06", tributo),
        item("Tributo - GPS (Guia da Previdência Social)", "07", tributo),
    };
    return p;
}

// Leaves leiaute unset, so it is stored under "237/" and serves bank 237 for any layout other than
// "CNAB 240". Modes without writes of their own change just the text and the code, and values left
// by a former mode stay on the row.
PerfilBanco bradescoAntigo() {
    PerfilBanco p;
    p.banco = 237;
    p.controleModos = S("DBComboBox1");
    p.teclado = false;
    p.itens = {
        item("Crédito Conta Corrente", "01", {sempre("instrucao"), naInsercao("tipo_documento", S("05"))}),
        item("Cheque OP - Ordem Pagamento", "02"),
        item("DOC - Documento Ordem de Crédito", "03"),
        item("Crédito Conta Corrente Real Time", "05"),
        item("TED CIP", "07", {naInsercao("campo_livre", S("C"))}),
        item("TED STR", "08"),
        item("Título de Terceiro (Boleto Bancário)", "31"),
        item("Rastreamento de Titulo (DDA)", "30"),
    };
    return p;
}

// Mode codes have three digits here, unlike the two of the other tables, and are compared as text,
// so the leading zero counts. Purpose and compensation are cleared on edited rows too.
PerfilBanco citibank() {
    PerfilBanco p;
    p.banco = 745;
    p.controleModos = S("dbFormaLancamentoCtb");
    p.antes = junta({kLimpaInss, {sempre("finalidade_doc"), sempre("codigo_compensacao"),
                                  naInsercao("tipo_pessoa_favorecido", S("F"))}});
    // Mode 073 is the one item without this write, so it alone keeps the branch on the row.
    const std::vector<Escrita> semFilial = {sempre("codigo_filial")};
    p.itens = {
        item("DOC COMPE", "071", semFilial),
        item("Transf. de fundos de uma conta Citibank para outra conta Citibank", "072", semFilial),
        item("Cheque administrativo", "073"),
        item("Pagamento de título bancário (Ficha de Compensação)", "081", semFilial),
        item("TED (novo)", "083", semFilial),
    };
    return p;
}

// The common writes leave the INSS columns out, because clearing them depends on the mode chosen:
// the inssMantidoEm step at the end of mudancaModo handles it.
PerfilBanco itau() {
    PerfilBanco p;
    p.banco = 341;
    p.controleModos = S("dbFormaLancamentoItau");
    p.antes = {naInsercao("tipo_pessoa_favorecido", S("F")), naInsercao("tipo_contribuinte", S("2")),
               naInsercao("finalidade_doc", S("20"))};
    p.inssMantidoEm = S("16");
    p.ocultaAntes = {S("TabCreditoCCItau")};
    // The insertion default already gives "20"; this repeats it unconditionally so that a row
    // edited into a Pix mode gets it as well.
    const std::vector<Escrita> fornecedores = {sempre("finalidade_doc", S("20"))};
    p.itens = {
        item("CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"),
        item("CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", kLimpaConta),
        item("DOC \"C\"", "03"),
        item("CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"),
        item("CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"),
        item("DOC \"D\"", "07"),
        item("ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", kLimpaConta),
        item("PAGAMENTO DE CONCESSIONÁRIAS", "13"),
        item("DARF NORMAL", "16"),
        item("GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"),
        item("DARF SIMPLES", "18"),
        item("IPTU", "19"),
        item("GARE - SP ICMS", "22"),
        item("IPVA", "25"),
        item("DPVAT", "27"),
        item("GR-PR - COM CÓDIGO DE BARRAS", "28"),
        item("PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"),
        item("PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"),
        item("TED - OUTRO TITULAR", "41"),
        item("TED - MESMO TITULAR", "43"),
        item("CARTÃO SALÁRIO", "60"),
        item("PIX TRANSFERÊNCIA", "45", fornecedores, {Gancho::PixTransferencia}),
        item("PIX QR-CODE", "47", fornecedores, {Gancho::PixQrCode}),
    };
    return p;
}

// The modes share one insertion default; the rest comes from the item helper below, the bank
// proposal and the INSS clearing, which here happens for any mode.
PerfilBanco santander() {
    PerfilBanco p;
    p.banco = 33;
    p.controleModos = S("dbFormaLancamentoSantander");
    p.avisaObservacao = true;
    p.inssSempreLimpo = true;
    // Wraps item() with the note flag and the bank proposal. Code "01" is left out of the proposal
    // because its ContaSantander hook settles the bank as 33; proposing another one first would
    // make that hook see a foreign bank.
    const auto it = [](const char *t, const char *c, bool obs, std::vector<Escrita> e = {}, std::vector<Gancho> g = {}) {
        ItemModo i = item(t, c, std::move(e), std::move(g));
        // With false, choosing the mode for a title that has a note raises avisoObservacao.
        i.observacao = obs;
        if (QLatin1String(c) != QLatin1String("01")) i.ganchos.insert(i.ganchos.begin(), Gancho::PropostaBancoSantander);
        return i;
    };
    // the proposal comes before the purpose default, the item's writes after both
    p.antes = {naInsercao("finalidade_doc", S("20"))};
    p.itens = {
        it("Crédito em Conta Corrente", "01", true, {sempre("codigo_compensacao", S("000"))}, {Gancho::ContaSantander}),
        it("Transferências para outros bancos (DOC, TED CIP e TED STR)", "03", true,
           {sempre("codigo_compensacao", S("700"))}),
        it("Crédito em Conta Poupança", "05", true),
        it("Ordem de Pagamento/Recibo", "10", true, kLimpaConta),
        it("Pagamento de Contas e Tributos com Código de Barras", "11", false),
        it("Tributo - DARF Normal", "16", false),
        it("Tributo - GPS (Guia da Previdência Social)", "17", false),
        it("Tributo - DARF Simples", "18", false),
        it("Caixa \"Autenticação\"", "20", true),
        it("Tributo - GARE SP ICMS", "22", false),
        it("Tributo - GARE SP DR", "23", false),
        it("Tributo - GARE SP ITCMD", "24", false),
        it("Tributo - IPVA SP, RS e MG", "25", false),
        it("Tributo - LICENCIAMENTO SP, RS e MG", "26", false),
        it("Tributo - DPVAT SP, RS e MG", "27", false),
        it("Liquidação de Títulos do Próprio Banco", "30", false),
        it("Liquidação de Títulos outros Bancos", "31", false),
        it("Ordem de Crédito por Teleprocessamento - OCT", "35", false),
    };
    return p;
}

// The leiaute text must stay equal to the literal in perfilBanco, as both form the key "237/CNAB
// 240"; a difference would make the lookup return null for this layout.
PerfilBanco bradescoCnab240() {
    PerfilBanco p;
    p.banco = 237;
    p.leiaute = S("CNAB 240");
    p.controleModos = S("DBCBFormaLancamentoBradesco");
    p.antes = {naInsercao("tipo_pessoa_favorecido", S("F")), naInsercao("tipo_contribuinte", S("2")),
               naInsercao("finalidade_doc", S("01"))};
    // Mode 16 keeps the INSS columns; choosing another item clears them, on edited rows too.
    p.inssMantidoEm = S("16");
    // the list is alphabetical; most texts end with a tab, which the row stores
    p.itens = {
        item("Cadastro de favorecidos \t", "99"),
        item("Cartão Salário\t", "04"),
        item("Cheque Pagamento / Administrativo\t", "02", kLimpaConta),
        item("Crédito em Conta Corrente\t", "01"),
        item("Crédito em Conta Poupança\t", "05"),
        item("Débito em Conta Corrente\t", "50"),
        item("Depósito Judicial em Conta Corrente\t", "71"),
        item("Depósito Judicial em Poupança\t", "72"),
        item("DOC/TED\t", "03"),
        item("Extrato de Conta Corrente\t", "40"),
        item("Extrato de Conta Investimento\t", "73"),
        item("Extrato para Gestão de Caixa\t", "70"),
        item("Liquidação de Títulos do Próprio Banco", "30"),
        item("OP à Disposição\t", "10"),
        item("Pagamento com Autenticação\t", "20"),
        item("Pagamento de Contas e Tributos com Código de Barras\t", "11"),
        item("Pagamento de Títulos de Outros Bancos", "31"),
        item("Pix QR-CODE", "47", {}, {Gancho::PixQrCode}),
        item("Pix Transferência", "45", {}, {Gancho::PixTransferencia}),
        item("TED - Mesma Titularidade \t", "43"),
        item("TED - Outra Titularidade \t", "41"),
        item("TED para Transferência de Conta Investimento\t", "44"),
        item("Tributo - DARF Normal\t", "16"),
        item("Tributo - DARF Simples\t", "18"),
        item("Tributo - DARJ\t", "21"),
        item("Tributo - DPVAT\t", "27"),
        item("Tributo - GARE-SP DR\t", "23"),
        item("Tributo - GARE-SP ICMS\t", "22"),
        item("Tributo - GARE-SP ITCMD\t", "24"),
        item("Tributo - GPS (Guia da Previdência Social)\t", "17"),
        item("Tributo - IPTU - Prefeituras\t", "19"),
        item("Tributo - IPVA\t", "25"),
        item("Tributo - Licenciamento\t", "26"),
    };
    return p;
}

// The item list stays empty, so itemDaLinha gives -1 for these banks and mudancaModo takes its
// modosDoBanco branch instead of looking for an item.
PerfilBanco doBanco(int banco, const char *controle) {
    PerfilBanco p;
    p.banco = banco;
    p.controleModos = S(controle);
    p.modosDoBanco = true;
    return p;
}

} // namespace

// Returns null for a bank without a profile, which mudancaModo accepts as "no change". The map is
// built on the first call and not altered afterwards, so the pointers handed out stay valid and
// can be kept.
const PerfilBanco *perfilBanco(int banco, const QString &leiaute) {
    static const std::map<QString, PerfilBanco> perfis = [] {
        std::map<QString, PerfilBanco> m;
        for (PerfilBanco p : {bancoDoBrasil(), real(), hsbc(), unibanco(), bradescoAntigo(), citibank(), itau(),
                              santander(), bradescoCnab240(), doBanco(756, "DBLkC_ModalidadeSicoob"),
                              doBanco(637, "cmbSofisaModalidade"), doBanco(41, "cmbBanrisulModalidade"),
                              doBanco(422, "cmbSafraModalidade")})
            m.emplace(QString::number(p.banco) + S("/") + p.leiaute, std::move(p));
        return m;
    }();
    // The layout matters for bank 237 alone. Bank 341 with any layout looks up "341/", and 237
    // with an unknown layout falls back to "237/", the older table.
    const QString chave = QString::number(banco) + S("/") +
                          (banco == 237 && leiaute == S("CNAB 240") ? S("CNAB 240") : QString());
    const auto it = perfis.find(chave);
    return it == perfis.end() ? nullptr : &it->second;
}

// Finds the list item for a stored row, or -1 when none fits; mudancaModo treats -1 as no item
// chosen.
int itemDaLinha(const PerfilBanco &perfil, const Linha &linha) {
    // The text is not trimmed, while the code is: many texts of the "CNAB 240" table end in a tab
    // and would fail the exact comparison without it.
    const QString texto = linha.value(S("descricao_modalidade")).toString();
    const QString codigo = linha.value(S("modalidade_pagamento")).toString().trimmed();
    // Text and code together come first. This is also the one way to reach the blank HSBC item,
    // whose text is a single space and whose code is empty.
    for (size_t i = 0; i < perfil.itens.size(); ++i)
        if (!texto.isEmpty() && perfil.itens[i].texto == texto && perfil.itens[i].codigo == codigo) return int(i);
    // Falls back to the code for rows whose stored text differs from the table, for instance one
    // saved without the closing tab. An empty code is refused, or it would match the blank item.
    for (size_t i = 0; i < perfil.itens.size(); ++i)
        if (!codigo.isEmpty() && perfil.itens[i].codigo == codigo) return int(i);
    return -1;
}

// Works out the effect of choosing a mode without touching the window. A missing profile or a row
// that is just being viewed yields an empty Mudanca.
Mudanca mudancaModo(const EntradaMudanca &e) {
    Mudanca r;
    if (!e.perfil || e.estado == EstadoLinha::Consulta) return r;
    const PerfilBanco &p = *e.perfil;
    const bool insere = e.estado == EstadoLinha::Insercao;
    // A working copy, so that the conditions and hooks below see the writes made earlier in this
    // same change.
    Linha linha = e.linha;
    // A column enters ordem at its first write and keeps that place, while its value is the last
    // one written. A new row of bank 1 in mode 16 lists finalidade_doc once, before
    // descricao_modalidade, although its "98" is written after that text.
    const auto escreve = [&](const QString &coluna, const QVariant &v) {
        if (!r.escritas.contains(coluna)) r.ordem.push_back(coluna);
        r.escritas[coluna] = v;
        linha[coluna] = v;
    };
    const auto aplica = [&](const std::vector<Escrita> &lista) {
        for (const Escrita &w : lista) {
            if (w.quando == Quando::Insercao && !insere) continue;
            if (w.quando == Quando::SeVazio && !vazio(linha.value(w.coluna))) continue;
            escreve(w.coluna, w.valor);
        }
    };

    // Returns before any clearing or default, so for these banks the text is the single column
    // changed here.
    if (p.modosDoBanco) {
        // the lookup list writes the code; the row keeps the text it shows
        escreve(S("descricao_modalidade"), e.textoEscolhido);
        return r;
    }
    // An index outside the list, -1 included, becomes null rather than an error; the steps up to
    // the common writes still run for it.
    const ItemModo *it = e.item >= 0 && e.item < int(p.itens.size()) ? &p.itens[size_t(e.item)] : nullptr;
    if (it && it->codigo.isEmpty()) return r; // the blank item does nothing
    if (p.inssSempreLimpo) aplica(kLimpaInss);
    const auto tem = [&](Gancho g) {
        return it && std::find(it->ganchos.begin(), it->ganchos.end(), g) != it->ganchos.end();
    };
    // Must come before the item's own writes, so that mode 10, for instance, clears the account
    // after the bank is proposed. Code and name are written together, with an empty string for a
    // null name, so the former bank's name does not remain beside the new code.
    if (tem(Gancho::PropostaBancoSantander) && e.bancoProposto) {
        escreve(S("codigo_banco_fornecedor"), *e.bancoProposto);
        escreve(S("banco_credito"), e.nomeBancoProposto.isNull() ? QVariant(QString()) : e.nomeBancoProposto);
    }
    aplica(p.antes);
    // Without an item the common writes stand, but the row's mode text and code are left as they
    // were.
    if (!it) return r;
    escreve(S("descricao_modalidade"), it->texto);
    escreve(S("modalidade_pagamento"), it->codigo);
    aplica(it->escritas);
    // Nulls the columns through escreve, so they appear in the result even if they were already
    // empty.
    const auto limpa = [&](std::initializer_list<const char *> colunas) {
        for (const char *c : colunas) escreve(S(c), QVariant());
    };
    for (Gancho g : it->ganchos) {
        switch (g) {
        case Gancho::ContaSantander:
            // An empty bank reads as 0 and is replaced as well. A row that already has 33 gets
            // neither the write nor the caixaContaSantander request.
            if (linha.value(S("codigo_banco_fornecedor")).toLongLong() != 33 ||
                vazio(linha.value(S("codigo_banco_fornecedor")))) {
                r.caixaContaSantander = true;
                escreve(S("codigo_banco_fornecedor"), 33);
            }
            break;
        // Handled earlier, ahead of the common writes; the case is listed so the switch covers the
        // hook without repeating it.
        case Gancho::PropostaBancoSantander: break;
        case Gancho::PixTransferencia:
            // A key already on the row wins over the supplier's. Key and type are tested
            // separately, so a row with a key but no type gets just the supplier's type.
            if (vazio(linha.value(S("chave_pix"))))
                escreve(S("chave_pix"), e.chavePixFornecedor.isNull() ? QString() : e.chavePixFornecedor.toString());
            if (vazio(linha.value(S("tipo_chave"))))
                escreve(S("tipo_chave"), e.tipoChaveFornecedor.isNull() ? QString() : e.tipoChaveFornecedor.toString());
            // A transfer by key uses no bank account and no QR code, so values left from another
            // mode are removed.
            limpa({"codigo_banco_fornecedor", "banco_credito", "codigo_agencia_fornecedor", "digito_agencia_fornecedor",
                   "conta_corrente_fornecedor", "digito_conta_fornecedor", "pix_qrcode"});
            r.folhaAtiva = p.banco == 341 ? S("tbPIX") : S("TabPix");
            break;
        case Gancho::PixQrCode:
            // The reverse of the transfer: key and key type go, and pix_qrcode is left out of the
            // list so that its content survives.
            limpa({"codigo_banco_fornecedor", "banco_credito", "codigo_agencia_fornecedor", "digito_agencia_fornecedor",
                   "conta_corrente_fornecedor", "digito_conta_fornecedor", "tipo_chave", "chave_pix"});
            r.folhaAtiva = p.banco == 341 ? S("tbPIX") : S("TabPix");
            break;
        case Gancho::FinalidadeFgtsReal:
            // Replaces the insertion default "20": a row marked with pagamento_fgts 1 gets "22",
            // and any other value, null included, gets "98". An edited row keeps its purpose.
            if (insere)
                escreve(S("finalidade_doc"), linha.value(S("pagamento_fgts")).toInt() == 1 ? S("22") : S("98"));
            break;
        case Gancho::BancoProprioHsbc:
            // A bank already on the row is respected, yet the exit is requested either way.
            if (vazio(linha.value(S("codigo_banco_fornecedor")))) escreve(S("codigo_banco_fornecedor"), 399);
            r.saidaBancoCredito = true;
            break;
        case Gancho::LimpaBancoHsbc:
            // Removes the bank's own code alone, since this mode pays slips of other banks; a
            // different code was entered for it and stays.
            if (!vazio(linha.value(S("codigo_banco_fornecedor"))) &&
                linha.value(S("codigo_banco_fornecedor")).toLongLong() == 399)
                escreve(S("codigo_banco_fornecedor"), QVariant());
            break;
        }
    }
    // Mode 30 has no BancoProprioHsbc hook, so it asks for the slip sheet's exit where the credit
    // modes ask for the credit sheet's.
    if (p.banco == 399 && it->codigo == S("30")) r.saidaBancoBoleto = true;
    // Runs after the item and its hooks, so the clearing has the last word. An empty inssMantidoEm
    // means the profile does not use this rule.
    if (!p.inssMantidoEm.isEmpty() && it->codigo != p.inssMantidoEm) aplica(kLimpaInss);
    // Raises a flag and blocks nothing: the writes above are returned all the same. A note made of
    // blanks does not count.
    if (p.avisaObservacao && !it->observacao && !e.observacaoTitulo.trimmed().isEmpty()) r.avisoObservacao = true;
    return r;
}

} // namespace valto::modalidades
