#pragma once
// Text routines for fixed-width layouts (dot-matrix lists, bank files) and the
// check digits of bank slips, bank agencies and accounts, and state
// registrations. None touches the database. Lengths count characters (code
// points), and "blank" means the space character only.

#include <QChar>
#include <QString>

namespace valto {

QString SomenteNumeros(const QString &texto);
QString TiraBrancosDireita(const QString &texto);
QString TiraBrancosEsquerda(const QString &texto);
QString TiraBrancos(const QString &texto);
QString Replica(QChar caractere, int quantidade);
// The text on one line: each line break ("\r\n", "\n", "\r", U+2028/9) becomes a blank.
QString umaLinha(const QString &texto);

// The padding routines trim the text, but the padding is `tamanho` minus the
// length of the text as given, so surrounding blanks shorten it.
QString AlinhaDireita(const QString &texto, int tamanho);   // cut to `tamanho` when longer
QString AlinhaEsquerda(const QString &texto, int tamanho);  // cut to `tamanho` when longer
QString CompletaDireita(const QString &texto, int tamanho); // never cut
QString CompletaZeros(const QString &texto, int tamanho);   // never cut
QString Centraliza(const QString &texto, int tamanho);      // half the padding, on the left only

// Bank-slip checks. Callers check the length first (44 and 47 digits); missing
// positions count as 0 and a non-digit in the checked part raises Error.
bool ValidaDVCodigoBarras(const QString &codigoBarras);
bool ValidaLinhaDigitavel(const QString &linha);

// Check digit of an agency or account number of up to 7 digits.
QString CalculaDigitoAgenciaConta(const QString &numero);

// Modulus-10 or modulus-11 check digit of the digits of `numero` (other
// characters are skipped); 0 for any other modulus.
int CalculaDigito(const QString &numero, int modulo);

// 0 when the state registration is valid for the state (and for "ISENTO"),
// 1 otherwise.
int ValidaInscricaoEstadual(const QString &ie, const QString &uf);

// An edit mask as the registers store it ("99.999.999/9999-99;1;_": the mask,
// whether the literals are stored, the blank character), in the form a line
// edit takes.
struct MascaraEdicao {
    QString inputMask;          // empty: no mask
    bool gravaLiterais = true;
    // The value to store for the text an edit shows with this mask (blanks
    // already removed): empty when nothing but literals was typed, literals
    // dropped when the mask does not store them.
    QString valor(const QString &texto) const;
    // A stored value shown through the mask (a read-only display): its
    // characters, literals of the mask dropped, fill the mask's positions; a
    // value with more or fewer characters than the mask takes is shown as
    // stored.
    QString formata(const QString &valor) const;

    QString mascara;            // the mask part, as written
};
MascaraEdicao converteMascaraEdicao(const QString &mascara);

} // namespace valto
