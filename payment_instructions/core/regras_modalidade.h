#pragma once
// Checks a payment instruction row must pass before it is posted, in the order
// the user meets them, and the save guard of the Banrisul tab. Pure functions
// on the row's values; the caller reads the title's amounts (under a lock on
// the title row) and shows the refusal.

#include "platform/checkdigits/checkdigits.h"
#include "platform/core/decimal.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace valto::modalidades {

enum class Aviso { Erro, Advertencia, Informacao };

struct Recusa {
    QString mensagem;
    Aviso aviso = Aviso::Erro;
    QString titulo; // empty: the dialog's own title
    bool operator==(const Recusa &) const = default;
};

// The instruction row: lower-case column name -> value. Checks may write to it
// (account type widened, digits worked out, fields cleared) before refusing,
// as the row stays in edit either way.
using Linha = QHash<QString, QVariant>;

// What the checks read besides the row.
struct Contexto {
    bool validarCnpjCpf = false;    // setting validar_cnpj_cpf = 1
    QString leiautePagfor;          // the paying bank's file layout
    // The title's amounts.
    Decimal valorLiquido, valor, valorAberto, valorAtualizado;
    // Live instructions of the title not yet paid: total less rejected, less
    // those with a payment.
    Decimal restante;
    // The row's stored amount when an existing row is edited; empty for a new row.
    std::optional<Decimal> valorAnterior;
};

// The beneficiary's CPF or CNPJ, when the setting asks for it.
std::optional<Recusa> validaFavorecido(const Linha &linha, bool validarCnpjCpf);

// All checks of a post, in order; the first refusal stops them.
std::optional<Recusa> checaAntesDeGravar(Linha &linha, const Contexto &contexto);

// The amount ceiling alone: the row's new amount is not negative, and the live
// instructions with it must not pass the title's net amount (both rounded to
// cents).
std::optional<Recusa> checaTeto(Decimal valorLiquido, Decimal restante, std::optional<Decimal> valorAnterior,
                                Decimal valorNovo);

// Defaults of a new instruction: mode "01", the part of the updated title
// amount no live instruction covers yet (`restante`), the supplier's account
// type when it is savings.
Linha novaLinha(qlonglong id, qlonglong sequencialTitulo, Decimal valorAtualizado, Decimal restante,
                const QString &tipoContaFornecedor);

// What a further instruction may still take of the title's open amount:
// the open amount less the live (not rejected) instructions.
Decimal valorLivre(Decimal valorAberto, Decimal totalLancado, Decimal totalRejeitado);

// The beneficiary's person type its CPF/CNPJ says (shared with every payee's account).
using checkdigits::tipoPessoaDoDocumento;
using checkdigits::tipoPessoaFixadoPeloDocumento;

// The Banrisul tab's own guard before the save.
struct EscolhaBanrisul {
    bool compensacaoPix = false;       // clearing-house choice "009"
    bool tipoPixEscolhido = false;     // a PIX key type chosen
    bool tipoPixDadosBancarios = false; // that type is "Dados Bancários"
    QString chavePix;
};
std::optional<Recusa> checaBanrisul(const QString &modalidade, const EscolhaBanrisul &escolha);

} // namespace valto::modalidades
