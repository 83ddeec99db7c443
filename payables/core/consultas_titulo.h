#pragma once
// What the title editor's read-only tabs read: the titles paid with this
// advance, the cancelled settlements, the approval history and how many
// approval levels the company has; and the favoured party's document as the
// settings' mask for its person type shows it.

#include "platform/core/decimal.h"
#include "platform/db/query.h"

#include <QString>
#include <optional>

namespace valto::titulos {

// Q_TitulosAdiantamento: parameter `chave` (the advance title).
QString sqlTitulosAdiantamento();
// Q_TipoBaixa: parameter `chave` (the advance title); the titles settled with it,
// oldest settlement first.
QString sqlTipoBaixa();
// Q_Total: parameter `CHAVE`; one row for the title: VALOR_ADIANTAMENTO,
// T_COMPENSADO (invoice settlements, rebate occurrences and titles settled
// with the advance), T_RESARCIDO (receivable titles refunding it) and SALDO.
QString sqlTotalAdiantamento();
// The rebate the title's occurrences carry, for parameter `chave`: what the
// title's ABATIMENTO follows and what compensates an advance.
QString sqlAbatimentoOcorrencias();
// An occurrence's complement (text as stored) as the amount it carries: the
// number rule of typed values (Decimal::parseBr: "1.234,56", "25,40", "50"),
// or a dot before one or two decimals as older rows hold it ("25.40"); no
// amount otherwise. The SQL reads 0 for no amount; `coluna` is fixed SQL of
// the caller.
std::optional<Decimal> valorComplemento(const QString &texto);
QString sqlValorComplemento(const QString &coluna);
// Q_HistoricoCancelamento: parameter `chave`; newest first.
QString sqlHistoricoCancelamento();
// Q_HistoricoAprovacao: parameter `chave`; the creation first.
QString sqlHistoricoAprovacao();
// Q_Parametros: parameter `codigo_empresa` (0 or null: every company).
QString sqlParametrosAprovacao();

// The largest number of financial approval levels of the company (of every
// company for 0 or null); 1 when none is set.
int qtdeAprovacaoFinanceira(db::Database &database, const QVariant &empresa);

// Q_Aux: the display mask of the settings for a person type ("J" the CNPJ's,
// "F" the CPF's); empty for any other type.
QString mascaraDocumento(db::Database &database, const QString &tipoPessoa);
// The document through that mask; as stored when it does not fit the mask.
QString documentoComMascara(db::Database &database, const QString &tipoPessoa, const QString &documento);

} // namespace valto::titulos
