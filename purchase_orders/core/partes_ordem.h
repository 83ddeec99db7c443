#pragma once
// The parties of an order's header: advisor, rancher, farm, buyer, currency,
// carrier, slaughter destination and slaughter responsible. Each check reads
// the database and answers the values to write into the order row and, when it
// refuses, the message to show and whether the field keeps the focus or the
// action aborts. The editor applies the values first, then shows the message.
// Also the advisor's commission by species, the Funrural rules and the pending
// rewrites of the items that a farm or advisor change asks for, which the
// order's save applies inside its own transaction.

#include "platform/core/decimal.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace valto::db {
class Database;
}

namespace valto::ordens {

enum class TipoMensagem { Informacao, Aviso, Erro };

struct Recusa {
    QString mensagem;
    TipoMensagem tipo = TipoMensagem::Aviso;
    QString titulo;      // message box caption when not the default one
    bool aborta = false; // the action stops (valto::Abort) after the message
};

// Columns of the order row (the list query's names) and their new values; an
// invalid QVariant clears the column.
using ValoresOrdem = std::vector<std::pair<QString, QVariant>>;

struct ResultadoParte {
    ValoresOrdem valores;
    std::optional<Recusa> recusa; // the focus goes back to the field
    bool aceito() const { return !recusa.has_value(); }
    // The value given to a column, or nullopt when the column is left as it is.
    std::optional<QVariant> valor(const QString &coluna) const;
};

// ---- advisor ------------------------------------------------------------------

struct ResultadoAssessor : ResultadoParte {
    bool digitaComissao = false;   // the advisor's commission is a value typed on the order
    bool atualizaComissao = false; // the items' commission rates follow the advisor
};

ResultadoAssessor verificaAssessor(db::Database &database, const QVariant &codigoAssessor);

// ---- rancher ------------------------------------------------------------------

struct ContextoPecuarista {
    bool linhaNova = false;     // the order row is being inserted
    QVariant codigoGravado;     // the rancher code as the row holds it in the database
    QString tipoAbate;          // TIPO_ABATE of the order
};

struct ResultadoPecuarista : ResultadoParte {
    std::optional<bool> mostraFunrural; // the Funrural check box; nullopt: as it was
    bool atualizaCartao = false;        // the signature card follows the rancher
    bool atualizaResponsavel = true;    // the slaughter responsible follows the rancher
};

ResultadoPecuarista verificaPecuarista(db::Database &database, const QVariant &codigoPecuarista,
                                       const ContextoPecuarista &contexto);

// The Funrural exemption of a rancher's order: `destacaFunrural` and
// `tipoPessoa` of the rancher, whether the row is new or the rancher changed.
struct FunruralPecuarista {
    bool mostraCheck = false;
    std::optional<int> funrural; // new "Funrural" value; nullopt keeps it
};
FunruralPecuarista funruralDoPecuarista(int destacaFunrural, const QString &tipoPessoa, bool linhaNova,
                                        bool pecuaristaMudou);

// "Contribuinte Individual", "Segurado Especial" or "Não Informado".
QString textoPrevidencia(const QVariant &previdenciaContribuicao);

// Stock of another owner: an order slaughtered for a third party ('T') needs a
// warehouse of the rancher's kind "Estoque de Terceiro" with an address.
bool validarOCTerceiro(db::Database &database, const QString &tipoAbate, const QVariant &codigoPecuarista);

// ---- farm ---------------------------------------------------------------------

// "ATENÇÃO! A proriedade rural informada não pertence a este produtor." when
// the farm is not the owner's; nullopt when it is.
std::optional<QString> validaPropriedade(db::Database &database, const QVariant &idProprietario,
                                         const QVariant &idPropriedade);

// The farm's latest block-history row is a block not approved: its message
// ("Atenção! Propriedade Rural Bloqueada!\rMotivo: ..."); nullopt otherwise.
std::optional<QString> bloqueioPropriedade(db::Database &database, const QVariant &idPropriedade);

struct ResultadoPropriedade : ResultadoParte {
    bool recarregaRoteiro = false;
};

ResultadoPropriedade verificaPropriedade(db::Database &database, const QVariant &idProprietario,
                                         const QVariant &idPropriedade, const QVariant &codigoEmpresa);

// The reference prices of the items follow a new farm: only when a farm is
// given and its id differs from the one the field held when entered.
bool propriedadeMudou(const QString &textoEntrada, const QString &textoSaida);

// ---- buyer, currency, freight, carrier ------------------------------------------

ResultadoParte verificaComprador(db::Database &database, const QVariant &codigoFuncionario);

// "Descrição Moeda": the description of one of the three configured currencies.
ResultadoParte verificaMoeda(db::Database &database, const QVariant &codigoMoeda);

// An order is saved only with one of the configured currencies: the refusal
// naming the field, or nullopt when the code is one of them.
inline const QString kMsgSemMoeda = QStringLiteral("ATENÇÃO! É necessário informar a Moeda!");
std::optional<Recusa> recusaMoedaDaOrdem(db::Database &database, const QVariant &codigoMoeda);

struct RegraFrete {
    bool transportadoraEditavel = true;
    ValoresOrdem valores; // the carrier cleared when the producer pays
};
// 'P' ("Produtor") or 'C' ("Comprador").
RegraFrete regraFrete(const QString &tipoFrete);

ResultadoParte verificaTransportadora(db::Database &database, const QVariant &codigoTransportadora);

// ---- slaughter destination and responsible -----------------------------------------

// Always refreshes the signature card afterwards.
ResultadoParte verificaDestino(db::Database &database, const QVariant &sigla);

struct ResultadoResponsavel : ResultadoParte {
    bool painelVisivel = false;
};
// The slaughter type decides whether the order names a responsible party; for
// 'T' the rancher is the default one. `campoHabilitado`: the field takes input.
ResultadoResponsavel atualizaResponsavelAbate(db::Database &database, const QString &tipoAbate,
                                              const QVariant &codigoResponsavel, const QVariant &codigoPecuarista,
                                              const QVariant &idPecuarista, bool campoHabilitado = true);

ResultadoParte verificaResponsavelAbate(db::Database &database, const QString &textoCodigo,
                                        const QVariant &idEntidadeProprietario);

// ---- commission -----------------------------------------------------------------------

struct ComissaoEspecie {
    int idEspecieComissao = 0;        // the commission type
    int utiliza = 0;                  // 1: rates per species
    int permite_alterar_aliquota = 0; // the type lets the rate be changed in the negotiation
};

// Per species when the type is a percentage ('P') by species ('E').
int utilizaComissaoEspecie(const QString &metodoCalculo, const QString &tipoValorPercentual);

ComissaoEspecie comissaoEspecie(db::Database &database, const QString &codigoAssessor);

// The advisor's commission method is 'F': the value is typed on the order.
bool digitaComissao(db::Database &database, const QVariant &idEntidadeAssessor);

// The rate of a species; a missing one raises valto::Error with the message
// naming the commission type.
Decimal aliquotaComissaoEspecie(db::Database &database, int idTipoComissao, int idEspecieGado);
QString mensagemSemAliquotaComissao(int idTipoComissao);

// Whether the items' commission rates are rewritten now.
struct CasoComissao {
    QString situacao;
    qlonglong idModificaOc = 0;
    bool podeIncluirItens = false;   // items may still be added to the order
    int validarEspecieNegociada = 0; // VALIDAR_ESPECIE_NEGOCIADA_OC of the company
    QString codigoAssessor;
    QString assessorAnterior;
    bool temItens = false;
};
bool reescreveComissao(const CasoComissao &caso);

// ---- Funrural rate -----------------------------------------------------------------

struct CasoFunrural {
    int destacaFunrural = 0;
    QString tipoPessoa;             // 'F' a person
    QString incidencia;             // 'R' the company's rate (empty read as 'R'), 'F' the rancher's own
    Decimal aliquotaPecuarista;     // null read as 0
    Decimal funruralPessoaFisica;   // of the company
    Decimal funruralPessoaJuridica; // of the company
    bool isento = false;            // the order's "Funrural" = 1
};
// The rate in force (also the label's text; an exempt order shows none and
// takes 0), or nullopt when it stays as it was.
std::optional<Decimal> aliquotaFunrural(const CasoFunrural &caso);

// The rancher's and the company's values; nullopt when the rancher has no
// rancher row (nothing changes then).
std::optional<CasoFunrural> leCasoFunrural(db::Database &database, const QVariant &idEntidadePecuarista,
                                           const QVariant &codigoEmpresa, bool isento);

// The rate in force for a stored order, by its rancher, company and exemption
// (0 when the rancher has no rancher row): what the order's printouts charge,
// since the order's own rate column is stored as 0.
Decimal aliquotaFunruralOrdem(db::Database &database, const QVariant &idOrdem);

// ---- item rewrites held until the order's save -----------------------------------------

struct ItemOrdem {
    qlonglong idItem = 0;
    qlonglong idEspecie = 0;
};

// What a header change asks of the items.
struct ReescritaPendente {
    std::optional<QString> ufPauta;            // the farm changed: reference prices of this state
    std::optional<ComissaoEspecie> comissao;   // the advisor changed: commission rates of this type
    bool vazia() const { return !ufPauta && !comissao; }
};

struct ReescritaItem {
    qlonglong idItem = 0;
    bool pauta = false;
    std::optional<Decimal> valorPauta; // none: no reference price for the state and species
    bool comissao = false;
    Decimal aliquotaComissao;
};

// Pure: the rewrite of each item from the reference prices and commission
// rates by species. A species without a rate, when rates are per species,
// raises valto::Error and nothing is rewritten.
std::vector<ReescritaItem> calculaReescritaItens(const std::vector<ItemOrdem> &itens, const ReescritaPendente &pendente,
                                                 const std::vector<std::pair<qlonglong, Decimal>> &pautaPorEspecie,
                                                 const std::vector<std::pair<qlonglong, Decimal>> &aliquotaPorEspecie);

// Reads the order's items, the reference prices and the rates.
std::vector<ReescritaItem> leReescritaItens(db::Database &database, qlonglong idOrdem,
                                            const ReescritaPendente &pendente);

// Writes the rewrites with bound updates, all or none (a savepoint inside the
// save's transaction).
void aplicaReescritaItens(db::Database &database, const std::vector<ReescritaItem> &reescritas);

} // namespace valto::ordens
