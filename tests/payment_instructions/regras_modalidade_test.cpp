/*
 * Checks the rules applied to a payment instruction before it is saved. Starting from a row and a
 * context that pass, the first test breaks one point per case and compares the message that
 * checaAntesDeGravar returns; no result means the row may be saved. The same call also changes the
 * row it accepts, which the second test reads afterwards. The Banrisul choices, the defaults of a
 * new row, the free amount and the ceiling on the amount are tested through their own functions.
 */
#include "payment_instructions/core/regras_modalidade.h"

#include <gtest/gtest.h>

#include <functional>

using namespace valto;
using namespace valto::modalidades;

namespace {

// Unwraps the parse result without a test, so it is fit only for well-formed literals with a
// decimal point.
Decimal D(const char *s) { return *Decimal::parse(std::string_view(s)); }

// A Bradesco credit to a valid CPF on a title of 1000,00 with nothing else.
Linha linhaBase() {
    return {{"codigo_banco_modalidade", 237}, {"modalidade_pagamento", "01"}, {"valor", "100,00"},
            {"razao_social_favorecido", "JOAO"}, {"tipo_pessoa_favorecido", "F"},
            {"cnpj_cpf_favorecido", "529.982.247-25"}, {"codigo_banco_fornecedor", 237},
            {"codigo_agencia_fornecedor", "1234"}, {"conta_corrente_fornecedor", "56789"}};
}
// The four amounts start equal so that a case can move one and show which of them a rule reads: a
// slip of 950,00 passes when valorAberto alone is lowered to 950.00.
Contexto contextoBase() {
    Contexto c;
    c.validarCnpjCpf = true;
    c.valorLiquido = c.valor = c.valorAberto = c.valorAtualizado = D("1000.00");
    return c;
}

using Muda = std::function<void(Linha &, Contexto &)>;
// Copies the pairs into a vector held by the lambda, because the array behind an initializer_list
// ends with the expression that made it, while the change is applied later in the loop.
Muda campos(std::initializer_list<std::pair<const char *, QVariant>> l) {
    std::vector<std::pair<QString, QVariant>> v;
    for (auto &p : l)
        v.emplace_back(QString::fromLatin1(p.first), p.second);
    return [v](Linha &linha, Contexto &) {
        for (auto &p : v)
            linha[p.first] = p.second;
    };
}

// Comes after the checks on the key itself: an e-mail key without @ on a row that also lacks an
// account type is refused for the @ and not with this text. Itaú accepts the row without an
// account type that Bradesco refuses here.
const QString pixA = QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são "
                                    "obrigatórios para a modalidade 45.\r\nFavor Verificar!");

} // namespace

TEST(RegrasModalidade, AntesDeGravar) {
    struct Caso {
        const char *nome;
        Muda muda;
        QString mensagem; // empty: passes
    };
    // A blank name with a blank document passes, but a name without a document is refused.
    // 111.111.111-11 has matching check digits and must be refused all the same, as a single
    // repeated digit.
    const QString cpf = QStringLiteral("CPF do Favorecido inválido !");
    const QString cnpj = QStringLiteral("CNPJ do Favorecido inválido !");
    // The new amount plus what live instructions hold, less the row's former amount when editing,
    // may reach the net amount but not pass it. With a net of 1000,00, a held 1000,00 plus 100,00
    // is refused, while an edit from 400,00 to 500,00 with 900,00 held gives 900 - 400 + 500 =
    // 1000 and passes.
    const QString teto = QStringLiteral("O valor a pagar não pode ser maior que o valor do título!");
    const QString mesmo = QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco");
    // The two bank rules are opposites for HSBC: mode 01 needs the payee's bank to be 399, so the
    // base row's 237 is refused, and mode 03 needs it to be another bank.
    const QString diferentes =
        QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes");
    const Caso casos[] = {
        {"valida", [](Linha &, Contexto &) {}, {}},
        {"cpf de um digito repetido", campos({{"cnpj_cpf_favorecido", "111.111.111-11"}}), cpf},
        {"cnpj de um digito repetido",
         campos({{"tipo_pessoa_favorecido", "J"}, {"cnpj_cpf_favorecido", "11111111111111"}}), cnpj},
        {"cnpj valido", campos({{"tipo_pessoa_favorecido", "J"}, {"cnpj_cpf_favorecido", "11.222.333/0001-81"}}), {}},
        {"sem nome nem documento passa", campos({{"razao_social_favorecido", "  "}, {"cnpj_cpf_favorecido", ""}}), {}},
        {"nome sem documento", campos({{"cnpj_cpf_favorecido", ""}}), cpf},
        {"configuracao desligada aceita qualquer cpf",
         [](Linha &l, Contexto &c) { l["cnpj_cpf_favorecido"] = "123"; c.validarCnpjCpf = false; }, {}},
        {"banco 275 isenta modo 16", campos({{"codigo_banco_modalidade", 275}, {"modalidade_pagamento", "16"},
                                             {"cnpj_cpf_favorecido", "1"}}), {}},
        {"banco 356 nao checa favorecido", campos({{"codigo_banco_modalidade", 356}, {"cnpj_cpf_favorecido", "1"}}), {}},
        {"banco 1 isenta modo 11", campos({{"codigo_banco_modalidade", 1}, {"modalidade_pagamento", "11"},
                                           {"cnpj_cpf_favorecido", "1"}}), {}},
        {"banco 1 modo 01 checa", campos({{"codigo_banco_modalidade", 1}, {"cnpj_cpf_favorecido", "1"}}), cpf},
        {"banco 409 isenta modo 05", campos({{"codigo_banco_modalidade", 409}, {"modalidade_pagamento", "05"},
                                             {"cnpj_cpf_favorecido", "1"}}), {}},
        {"banco 399 finalidade 22 isenta",
         campos({{"codigo_banco_modalidade", 399}, {"finalidade_doc", "22"}, {"cnpj_cpf_favorecido", "1"},
                 {"codigo_banco_fornecedor", 399}}), {}},
        {"banco 341 modo 22 isenta", campos({{"codigo_banco_modalidade", 341}, {"modalidade_pagamento", "22"},
                                             {"cnpj_cpf_favorecido", "1"}}), {}},
        {"bradesco pix sem tipo de conta", campos({{"modalidade_pagamento", "45"}, {"tipo_chave", "04"},
                                                   {"chave_pix", "abc"}, {"finalidade_doc", "20"}}), pixA},
        {"itau pix sem tipo de conta passa",
         campos({{"codigo_banco_modalidade", 341}, {"modalidade_pagamento", "45"}, {"tipo_chave", "04"},
                 {"chave_pix", "abc"}, {"finalidade_doc", "20"}}), {}},
        {"chave marcada e vazia", campos({{"modalidade_pagamento", "45"}, {"tipo_chave", "01"}}),
         QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix.")},
        {"email sem arroba", campos({{"modalidade_pagamento", "45"}, {"tipo_chave", "02"}, {"chave_pix", "a.b"}}),
         QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.")},
        {"email com arroba", campos({{"modalidade_pagamento", "45"}, {"tipo_chave", "02"}, {"chave_pix", "a@b"},
                                     {"tipo_conta", "1"}, {"finalidade_doc", "20"}}), {}},
        {"cpf/cnpj de 12", campos({{"modalidade_pagamento", "45"}, {"tipo_chave", "03"}, {"chave_pix", "123456789012"}}),
         QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.")},
        {"cpf/cnpj de 11", campos({{"modalidade_pagamento", "45"}, {"tipo_chave", "03"}, {"chave_pix", "12345678901"},
                                   {"tipo_conta", "2"}, {"finalidade_doc", "20"}}), {}},
        {"qr code sem texto", campos({{"modalidade_pagamento", "47"}, {"tipo_conta", "1"}, {"finalidade_doc", "20"}}),
         QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade "
                        "47.\r\nFavor Verificar!")},
        {"valor negativo", campos({{"valor", "-10,00"}}), QStringLiteral("O campo \"Valor\" não pode ser negativo.")},
        {"valor negativo no Itau",
         campos({{"codigo_banco_modalidade", 341}, {"codigo_banco_fornecedor", 341}, {"valor", "-0,01"}}),
         QStringLiteral("O campo \"Valor\" não pode ser negativo.")},
        {"teto: novo valor acima do liquido", campos({{"valor", "1000,01"}}), teto},
        {"teto: instrucoes vivas cobrem o liquido",
         [](Linha &, Contexto &c) { c.restante = D("1000.00"); }, teto},
        {"teto: edicao conta a diferenca",
         [](Linha &l, Contexto &c) { c.restante = D("900.00"); c.valorAnterior = D("400.00"); l["valor"] = "500,00"; },
         {}},
        {"valor do boleto diferente", campos({{"valor_documento", "999,99"}}),
         QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. "
                        "Verifique!")},
        {"valor do boleto igual ao aberto",
         [](Linha &l, Contexto &c) { l["valor_documento"] = "950,00"; c.valorAberto = D("950.00"); }, {}},
        {"237/31 conta com traco", campos({{"modalidade_pagamento", "31"}, {"conta_corrente_fornecedor", "567-8"}}),
         QStringLiteral("Atenção! A Conta Corrente informada(567-8) possui caracteres especiais. Verifique o cadastro de "
                        "Entidades!")},
        {"237/31 conta de 8 digitos",
         campos({{"modalidade_pagamento", "31"}, {"conta_corrente_fornecedor", "12345678"}}),
         QStringLiteral("Atenção! A Conta Corrente informada(12345678) deve ter de 1 a 7 dígitos. Verifique o cadastro "
                        "de Entidades!")},
        {"237/31 agencia com letra", campos({{"modalidade_pagamento", "31"}, {"codigo_agencia_fornecedor", "12A"}}),
         QStringLiteral("Atenção! A Agência informada(12A) deve ter de 1 a 7 dígitos. Verifique o cadastro de "
                        "Entidades!")},
        {"sem banco pagador", campos({{"codigo_banco_modalidade", QVariant()}}),
         QStringLiteral("É necessário informar o Banco! ")},
        {"hsbc 03 no proprio banco",
         campos({{"codigo_banco_modalidade", 399}, {"modalidade_pagamento", "03"}, {"codigo_banco_fornecedor", 399}}),
         diferentes},
        {"hsbc 01 em outro banco", campos({{"codigo_banco_modalidade", 399}}), mesmo},
        {"hsbc 01 no proprio banco",
         campos({{"codigo_banco_modalidade", 399}, {"codigo_banco_fornecedor", 399}}), {}},
        {"unibanco 02 fora do 409", campos({{"codigo_banco_modalidade", 409}, {"modalidade_pagamento", "02"}}),
         QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.")},
        {"cnab 240 modo 11 sem data de pagamento",
         [](Linha &l, Contexto &c) {
             // The layout is read from the context, not from the row. Without this line mode 11 of
             // bank 237 passes even with no bar code, as the next case shows.
             c.leiautePagfor = "CNAB 240";
             l["modalidade_pagamento"] = "11";
             // Bar code and slip due date are both filled, so the payment date is what is left to
             // refuse.
             l["codigo_barra_boleto"] = "23791";
             l["data_vencimento_boleto"] = QDate(2026, 12, 20);
         },
         QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.")},
        {"leiaute antigo modo 11 sem codigo passa", campos({{"modalidade_pagamento", "11"}}), {}},
        {"sicoob modo 11 sem codigo", campos({{"codigo_banco_modalidade", 756}, {"modalidade_pagamento", "11"}}),
         QStringLiteral("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.")},
        {"sicoob checa favorecido", campos({{"codigo_banco_modalidade", 756}, {"cnpj_cpf_favorecido", "1"}}), cpf},
    };
    for (const auto &caso : casos) {
        // Row and context are built afresh for each case, because the check can write into the row
        // and one case would otherwise leak into the next.
        Linha l = linhaBase();
        Contexto c = contextoBase();
        caso.muda(l, c);
        const auto r = checaAntesDeGravar(l, c);
        // A pass is turned into an empty text, so one comparison catches a wrong message, a
        // missing refusal and an unexpected one. Messages must match exactly, line breaks and
        // trailing blanks included.
        EXPECT_EQ(r ? r->mensagem : QString(), caso.mensagem) << caso.nome;
    }
}

TEST(RegrasModalidade, EscritasNaLinha) {
    // PIX widens the account type; 237/31 works out the digits; Santander
    // outside its slip modes drops the bar code; Sicoob fills the slip's bank
    // and drops the social-security fields outside mode 16.
    Linha l = linhaBase();
    l["modalidade_pagamento"] = "45";
    l["tipo_chave"] = "04";
    l["chave_pix"] = "X";
    l["finalidade_doc"] = "20";
    l["tipo_conta"] = "2";
    // Acceptance is asserted first, since the writes below are expected of a row that may be
    // saved. The account type then goes from "2" to "02".
    ASSERT_FALSE(checaAntesDeGravar(l, contextoBase()));
    EXPECT_EQ(l["tipo_conta"].toString(), "02");

    l = linhaBase();
    l["modalidade_pagamento"] = "31";
    ASSERT_FALSE(checaAntesDeGravar(l, contextoBase()));
    // Agency 1234 and account 56789 come without check digits; the test asks only that both get
    // filled, not with which value.
    EXPECT_FALSE(l["digito_agencia_fornecedor"].toString().isEmpty());
    EXPECT_FALSE(l["digito_conta_fornecedor"].toString().isEmpty());

    l = linhaBase();
    l["codigo_banco_modalidade"] = 33;
    l["codigo_barra_boleto"] = "0339";
    // Mode 01 is not a slip mode, so the bar code is dropped on saving and must not be expected
    // back in the row.
    ASSERT_FALSE(checaAntesDeGravar(l, contextoBase()));
    EXPECT_TRUE(l["codigo_barra_boleto"].isNull());

    l = linhaBase();
    l["codigo_banco_modalidade"] = 756;
    l["numero_referencia_tributo"] = "77";
    // The row is still in mode 01, so the tax reference is cleared, and the slip's bank takes the
    // paying bank's number.
    ASSERT_FALSE(checaAntesDeGravar(l, contextoBase()));
    EXPECT_TRUE(l["numero_referencia_tributo"].isNull());
    EXPECT_EQ(l["codigo_banco"].toInt(), 756);
}

TEST(RegrasModalidade, Banrisul) {
    struct Caso {
        const char *nome;
        QString modo;
        EscolhaBanrisul e;
        bool recusa;
    };
    // The refused and accepted rows differ in one point. With mode 45 a key of blanks counts as
    // none, yet an empty key passes once bank data is chosen. Mode 4 is refused with the same
    // empty choices that mode 01 passes with, so a partial match on 45 brings in the PIX
    // requirements.
    const Caso casos[] = {
        {"pix com modo 41", "41", {true, true, false, "K"}, true},
        {"pix com modo 45", "45", {true, true, false, "K"}, false},
        {"45 sem tipo", "45", {false, false, false, "K"}, true},
        {"45 sem chave", "45", {false, true, false, "  "}, true},
        {"45 dados bancarios sem chave", "45", {false, true, true, ""}, false},
        {"modo 4 e parte de 45", "4", {false, false, false, ""}, true},
        {"01 sem pix", "01", {false, false, false, ""}, false},
    };
    for (const auto &c : casos) {
        const auto r = checaBanrisul(c.modo, c.e);
        EXPECT_EQ(bool(r), c.recusa) << c.nome;
        // The title exists only on a refusal, so it is read inside this test and not for accepted
        // choices.
        if (r) {
            EXPECT_EQ(r->titulo, QStringLiteral(".:: Opção Não Disponível ::.")) << c.nome;
        }
    }
}

TEST(RegrasModalidade, NovaLinhaEValorLivre) {
    // Live instructions already covering the updated amount leave 0 to pay.
    struct Caso {
        const char *atualizado, *restante, *valor;
        QString tipoFornecedor, tipoConta;
    };
    // The amount is what live instructions leave free: 1000 - 400 = 600, and 0 when they hold the
    // whole 1000. The account type follows the supplier's and becomes 1 when that is blank.
    const Caso casos[] = {
        {"1000.00", "0", "1000.00", "2", "2"},
        {"1000.00", "400.00", "600.00", "1", "1"},
        {"1000.00", "1000.00", "0", "", "1"},
    };
    for (const auto &c : casos) {
        const Linha l = novaLinha(7, 2, D(c.atualizado), D(c.restante), c.tipoFornecedor);
        // Here the amount sits in the row as a Decimal, not as text with a comma like in
        // linhaBase, so it is read back by that type.
        EXPECT_EQ(l.value("valor").value<Decimal>(), D(c.valor)) << c.atualizado << " " << c.restante;
        EXPECT_EQ(l.value("tipo_conta").toString(), c.tipoConta);
        EXPECT_EQ(l.value("modalidade_pagamento").toString(), "01");
    }
    // A rejected instruction frees its amount again.
    EXPECT_EQ(valorLivre(D("1000"), D("700"), D("300")), D("600"));
    // The sum is total less held plus freed: 1000 - 700 + 300 = 600 above, and 1000 - 1000 + 0
    // here, which must equal a default Decimal.
    EXPECT_EQ(valorLivre(D("1000"), D("1000"), D("0")), Decimal());
}

// The ceiling compares cents, a half going to the even cent on both sides.
TEST(RegrasModalidade, TetoArredondaMetadesAoPar) {
    struct Caso {
        const char *liquido, *restante, *novo;
        bool recusa;
    };
    // The cases rule out other roundings. Rounding halves up would turn 100.005 into 100.01 and
    // accept the first row; cutting off would turn 100.035 into 100.03 and refuse the third. In
    // the fifth, 100.00 + 0.015 = 100.015 goes to 100.02, above 100.01, and is refused.
    const Caso casos[] = {
        {"100.005", "0", "100.01", true},    // the net 100,00
        {"100.025", "0", "100.03", true},    // the net 100,02
        {"100.035", "0", "100.04", false},   // the net 100,04
        {"100.00", "0.005", "100.00", false}, // the total 100,00
        {"100.01", "0.015", "100.00", true},  // the total 100,02
        {"100.02", "0.025", "100.00", false}, // the total 100,02
        {"0.125", "0", "0.13", true},         // the net 0,12
        {"0.375", "0", "0.38", false},        // the net 0,38
    };
    for (const Caso &c : casos) {
        // The empty third argument means there is no former amount to take off, as on a new
        // instruction.
        const auto r = checaTeto(D(c.liquido), D(c.restante), std::nullopt, D(c.novo));
        EXPECT_EQ(r.has_value(), c.recusa) << c.liquido << " " << c.restante << " " << c.novo;
    }
}
