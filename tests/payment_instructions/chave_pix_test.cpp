/*
 * Checks what a Pix key field lets through while it is typed and what becomes of the key when the
 * user leaves it, by key type. Typing is simulated by passing characters one at a time to
 * teclaChavePix, while saidaChavePix takes the finished text, may rewrite it in place and may
 * answer with a refusal. A last test covers when Banrisul opens the payee's account.
 */
#include "payment_instructions/core/chave_pix.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }

// Typing `teclas` into a key of `tipo`, as the memo's key press lets it through.
QString digita(const QString &tipo, const QString &teclas) {
    QString texto;
    // No value from teclaChavePix means the key press is dropped; otherwise its answer replaces
    // the whole text. That is how the second "1" of "11" can turn "1" into "+5511".
    for (QChar c : teclas)
        if (auto t = teclaChavePix(tipo, texto, c)) texto = *t;
    return texto;
}
} // namespace

TEST(ChavePix, DigitacaoPorTipo) {
    struct Caso { QString tipo; const char *teclas, *resultado; };
    const Caso casos[] = {
        {kChaveTelefone, "11", "+5511"},
        {kChaveTelefone, "1", "1"},
        {kChaveTelefone, "1a-1", "+5511"},
        {kChaveTelefone, "11987654321999", "+5511987654321"},
        {kChaveCpfCnpj, "123.456.789-09", "12345678909"},
        {kChaveEmail, "a@b.com", "a@b.com"},
        {kChaveAleatoria, "abc-123", "abc-123"},
    };
    for (const Caso &c : casos) EXPECT_EQ(digita(c.tipo, S(c.teclas)), S(c.resultado)) << c.teclas;
    // QChar(8) is the backspace character, which takes off the last digit instead of being dropped
    // like other non-digits.
    EXPECT_EQ(teclaChavePix(kChaveCpfCnpj, S("123"), QChar(8)), S("12"));
    EXPECT_EQ(limiteChavePix(kChaveTelefone), 14);
    EXPECT_EQ(limiteChavePix(kChaveEmail), 77);
    EXPECT_EQ(limiteChavePix(kChaveCpfCnpj), 14);
    EXPECT_EQ(limiteChavePix(kChaveAleatoria), 40);
    EXPECT_EQ(limiteChavePix(QString()), 40);
}

TEST(ChavePix, SaidaDaChave) {
    struct Caso { QString tipo; const char *chave, *mensagem, *resultado; };
    const Caso casos[] = {
        {kChaveEmail, "fulano@valto.com.br", "", "FULANO@VALTO.COM.BR"},
        {kChaveEmail, "fulano.valto", "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.", "fulano.valto"},
        {kChaveEmail, "   ", "", ""},
        {kChaveCpfCnpj, "123456789012", "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.",
         "123456789012"},
        {kChaveCpfCnpj, "12345678909", "", "12345678909"},
        {kChaveCpfCnpj, "45723174000110", "", "45723174000110"},
        {kChaveAleatoria, "abc-123", "", "ABC-123"},
    };
    for (const Caso &c : casos) {
        // A copy, because the call may rewrite the key without refusing it: a good e-mail turns to
        // capitals and blanks become empty, while a refused key stays as typed.
        QString chave = S(c.chave);
        const auto r = saidaChavePix(c.tipo, chave);
        EXPECT_EQ(r ? r->mensagem : QString(), S(c.mensagem)) << c.chave;
        EXPECT_EQ(chave, S(c.resultado)) << c.chave;
    }
}

TEST(ChavePix, ContaDoFavorecidoBanrisul) {
    EXPECT_TRUE(contaFavorecidoLiberadaBanrisul(false, 1));
    EXPECT_TRUE(contaFavorecidoLiberadaBanrisul(true, -1));
    EXPECT_TRUE(contaFavorecidoLiberadaBanrisul(true, 4));
    EXPECT_FALSE(contaFavorecidoLiberadaBanrisul(true, 0));
}
