/*
 * Checks slip and utility codes and converts them between bar code and typed line. A slip line is
 * verified by its field digits, then rearranged into its bar code so the general digit can be
 * verified too. A utility code is taken apart into a local record that reaches the caller only
 * after its general digit agrees; aplicaCodigoArrecadacao copies that record to the row. Typed
 * utility blocks go the opposite way, each checked as it is left and joined once they are
 * complete. No state is kept between calls.
 */
#include "payment_instructions/core/codigos_barra.h"

#include "framework/core/textroutines.h"

namespace valto::modalidades {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

Recusa erro(const QString &m) { return {m, Aviso::Erro, {}}; }
Recusa advertencia(const QString &m) { return {m, Aviso::Advertencia, {}}; }

bool soDigitos(const QString &s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// 1-based slice, as the layouts count.
QString trecho(const QString &s, int posicao, int tamanho) { return s.mid(posicao - 1, tamanho); }

// Value types 6 and 7 use modulus 10; the others, 8 and 9 in an accepted code, use 11.
int modulo(int tipoValor) { return tipoValor == 6 || tipoValor == 7 ? 10 : 11; }

// Reads a yyyyMMdd date from the free field, which starts at position 24 when the second digit is
// 6 and at 20 otherwise. The text "20250310..." gives 10 March 2025, while month 13 gives no date.
// The caller must pass at least two characters, because c.at(1) is read without a test.
std::optional<QDate> vencimento(const QString &c, const std::optional<QDate> &emissao) {
    const QString texto = c.at(1) == u'6' ? trecho(c, 24, 21) : trecho(c, 20, 25);
    bool okA = false, okM = false, okD = false;
    const int ano = texto.mid(0, 4).toInt(&okA), mes = texto.mid(4, 2).toInt(&okM), dia = texto.mid(6, 2).toInt(&okD);
    if (!okA || !okM || !okD || texto.size() < 8) return std::nullopt;
    const QDate d(ano, mes, dia);
    if (!d.isValid()) return std::nullopt;
    // digits of the free field that only look like a date
    if (emissao && *emissao > d) return std::nullopt;
    return d;
}

const QString kSoDigitos =
    S("Atenção! O Código de Barras deve conter somente dígitos. Por favor verifique.");
const QString kBlocoSoDigitos =
    S("Atenção! O Bloco da Linha digitável deve conter somente dígitos. Por favor verifique.");

} // namespace

// Positions 10, 21 and 32, the check digits of the three fields, are left out. The pieces taken
// add up to 3+1+1+14+5+10+10 = 44; position 33 is the general digit and 34 to 47 hold the factor
// and amount.
QString LinhaDigitavelParaCodBarra(const QString &l) {
    return trecho(l, 1, 3) + trecho(l, 4, 1) + trecho(l, 33, 1) + trecho(l, 34, 14) + trecho(l, 5, 5) +
           trecho(l, 11, 10) + trecho(l, 22, 10);
}

std::optional<Recusa> checaCodigoBoleto(const QString &codigo, bool linhaDigitavel) {
    const QString c = codigo.trimmed();
    if (linhaDigitavel) {
        if (c.size() > 47) return erro(S("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"));
        // The digit test comes before the check-digit routines, so those receive digits only.
        if (!soDigitos(c))
            return erro(S("Atenção! A Linha Digitável deve conter somente dígitos. Por favor verifique."));
        if (!ValidaLinhaDigitavel(c))
            return erro(S("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!"));
        // the field digits leave the amount unchecked; the bar code's general digit covers it
        if (c.size() == 47 && !ValidaDVCodigoBarras(LinhaDigitavelParaCodBarra(c)))
            return erro(S("Atenção! Linha Digitável Incorreta!\rDígito verificador do Código de Barras não confere!"));
        return std::nullopt;
    }
    if (c.size() > 44) return erro(S("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
    if (!soDigitos(c)) return erro(kSoDigitos);
    if (!ValidaDVCodigoBarras(c))
        return erro(S("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"));
    return std::nullopt;
}

// Day 9999 is 21/02/2025 and keeps factor 9999; day 10000 gives 1000 again, and from there the
// factor repeats every 9000 days. A date before 07/10/1997 gives a negative number, which
// vencimentoDoFator answers with a null date.
int fatorDoVencimento(const QDate &vencimento) {
    const qint64 dias = QDate(1997, 10, 7).daysTo(vencimento);
    return dias <= 9999 ? int(dias) : int(1000 + (dias - 10000) % 9000);
}

QDate vencimentoDoFator(int fator, const QDate &referencia) {
    if (fator <= 0) return {};
    // of the dates the factor may stand for, the one nearest the reference
    QDate melhor = QDate(1997, 10, 7).addDays(fator);
    // Later candidates lie 9000 days apart. Factor 1000 may be 03/07/2000 or 22/02/2025; with a
    // reference of 01/03/2025 the second wins, being 7 days away. Once a candidate passes the
    // reference, later ones are only farther off, so the loop stops.
    for (QDate base = QDate(2025, 2, 22).addDays(fator - 1000); base.year() < 2200; base = base.addDays(9000)) {
        if (std::abs(base.daysTo(referencia)) < std::abs(melhor.daysTo(referencia))) melhor = base;
        if (base > referencia) break;
    }
    return melhor;
}

std::optional<Recusa> DecompoeCodBarraArrecadacao(const QString &codigo, const std::optional<QDate> &emissao,
                                                  TCodBarFEBRABAN &r) {
    // Cleared first, so after a refusal the caller holds an empty record and not the previous
    // code's data.
    r = TCodBarFEBRABAN{};
    const QString c = codigo;
    if (c.size() > 44) return erro(S("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
    if (!soDigitos(c)) return erro(kSoDigitos);
    const int tipo = c.size() >= 3 ? c.at(2).digitValue() : -1;
    if (c.size() < 4 || c.at(0) != u'8' || tipo < 6 || tipo > 9)
        return erro(S("Atenção! O Código de Barras não é de conta ou tributo: começa por 8 e tem o tipo de valor "
                      "6, 7, 8 ou 9. Por favor verifique."));
    TCodBarFEBRABAN t;
    t.codigoBarra = c;
    t.linhaDigitavelBloco1 = trecho(c, 1, 11);
    t.linhaDigitavelBloco2 = trecho(c, 12, 11);
    t.linhaDigitavelBloco3 = trecho(c, 23, 11);
    t.linhaDigitavelBloco4 = trecho(c, 34, 11);
    t.tipoValor = tipo;
    // Eleven digits in cents: "00000012345" becomes 123.45.
    t.Valor = (Decimal::parse(trecho(c, 5, 11)).value_or(Decimal()) / Decimal(100));
    t.DataVencimento = vencimento(c, emissao);
    const int m = modulo(tipo);
    // The digit at position 4 is computed over all the others, so it is cut out before the
    // calculation.
    if (CalculaDigito(trecho(c, 1, 3) + c.mid(4), m) != c.at(3).digitValue())
        return erro(S("Atenção! Dígito Verificador não confere!"));
    // Each block grows from 11 to 12 characters with its own digit, under the same modulus as the
    // general digit, making a line of 48.
    for (QString *b : {&t.linhaDigitavelBloco1, &t.linhaDigitavelBloco2, &t.linhaDigitavelBloco3,
                       &t.linhaDigitavelBloco4})
        *b += QString::number(CalculaDigito(*b, m));
    r = t;
    return std::nullopt;
}

// Asks only for 44 digits and a plausible date; neither the leading 8 nor the general digit is
// tested here.
bool TemVencimentoCodBarra(const QString &codigo, const std::optional<QDate> &emissao) {
    if (codigo.size() != 44 || !soDigitos(codigo)) return false;
    return vencimento(codigo, emissao).has_value();
}

std::optional<Recusa> checaBlocoArrecadacao(const std::array<QString, 4> &blocos, int indice,
                                            std::optional<QString> &codigo) {
    codigo.reset();
    const QString &bloco = blocos.at(size_t(indice));
    if (bloco.isEmpty()) return std::nullopt;
    if (bloco.size() != 12)
        return advertencia(S("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."));
    // Block 1 is needed first because its third digit selects the modulus for every block.
    if (blocos[0].size() < 12)
        return advertencia(S("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor "
                             "verifique."));
    if (!soDigitos(bloco) || !soDigitos(blocos[0])) return erro(kBlocoSoDigitos);
    const int m = modulo(blocos[0].at(2).digitValue());
    if (CalculaDigito(bloco.left(11), m) != bloco.at(11).digitValue())
        return erro(S("Atenção! Dígito Verificardo não confere!"));
    // Dropping the twelfth character of each block leaves 4 x 11 = 44, the bar code.
    if ((blocos[0] + blocos[1] + blocos[2] + blocos[3]).size() == 48)
        codigo = blocos[0].left(11) + blocos[1].left(11) + blocos[2].left(11) + blocos[3].left(11);
    return std::nullopt;
}

// The tests follow the order of checaBlocoArrecadacao: with a block of 12 characters, the refusal
// came from an incomplete block 1 or from the digits.
FocoBloco focoRecusaBloco(int banco, const std::array<QString, 4> &blocos, int indice) {
    if (banco != 637 && banco != 41) return FocoBloco::Proprio;
    if (blocos.at(size_t(indice)).size() != 12) return FocoBloco::Proprio;
    return blocos[0].size() < 12 ? FocoBloco::CodigoBarra : FocoBloco::Bloco1;
}

std::optional<Recusa> aplicaCodigoArrecadacao(Linha &linha, const QString &codigo,
                                              const std::optional<QDate> &emissao, bool santander) {
    TCodBarFEBRABAN r;
    if (auto recusa = DecompoeCodBarraArrecadacao(codigo, emissao, r)) return recusa;
    linha[S("codigo_barra_boleto")] = r.codigoBarra;
    // A code without a date leaves the row's due date as it was. The invalid QTime makes the
    // moment midnight.
    if (r.DataVencimento) linha[S("data_vencimento_boleto")] = QDateTime(*r.DataVencimento, QTime());
    linha[S("linha_digitavel_bloco1")] = r.linhaDigitavelBloco1;
    linha[S("linha_digitavel_bloco2")] = r.linhaDigitavelBloco2;
    linha[S("linha_digitavel_bloco3")] = r.linhaDigitavelBloco3;
    linha[S("linha_digitavel_bloco4")] = r.linhaDigitavelBloco4;
    linha[S("linha_digitavel_boleto")] = r.linhaDigitavel();
    if (const auto v = r.valorAPagar()) {
        linha[S("valor")] = QVariant::fromValue(*v);
        if (santander) linha[S("valor_documento")] = QVariant::fromValue(*v);
    }
    return std::nullopt;
}

} // namespace valto::modalidades
