#pragma once
// The order's advances and payee accounts, widget-free: the datasets'
// statements, a new advance's defaults, the checks before an advance or a
// payee account is posted, the rancher's account register and supplier bank
// data they write, the paid-title guard, the payable title of an advance and
// the inactive-account check. Refusals are raised as RecusaAdiantamento; the
// window shows them and keeps the row in edit.

#include "payables/core/servico_titulo.h"
#include "payables/core/titulo_pagar.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace valto::ordens {

enum class AvisoAdiantamento { Advertencia, Erro, Informacao };

class RecusaAdiantamento : public Error {
public:
    RecusaAdiantamento(const QString &mensagem, AvisoAdiantamento aviso, QString campo = {}, QString titulo = {})
        : Error(mensagem), aviso(aviso), campo(std::move(campo)), titulo(std::move(titulo)) {}
    AvisoAdiantamento aviso;
    QString campo;   // the field to focus, when the window has it
    QString titulo;  // the box's title, when not the default
};

namespace msg_adiantamento {
inline const QString kAcertoExistente = QStringLiteral(
    "ATENÇÃO: É necessário desfazer os acertos referentes à esta Ordem de Compra para incluir ou modificar "
    "Adiantamento(s)! ");
// "Gera Título" on an advance another terminal gave a title meanwhile.
inline QString tituloJaGerado(qlonglong chave) {
    return QStringLiteral("Atenção! Este adiantamento já possui o Título a Pagar %1, gerado por outro usuário. "
                          "O novo título não foi gravado.")
        .arg(chave);
}
inline const QString kIcmsCompra =
    QStringLiteral("Para ICMS de COMPRA, é necessário que os dados do Favorecido estejam preenchidos corretamente! ");
inline const QString kBanco = QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! ");
inline const QString kFavorecido = QStringLiteral("ATENÇÃO: Nome do Favorecido não informado! ");
inline const QString kAgencia = QStringLiteral("ATENÇÃO: Agência do Favorecido não informada! ");
inline const QString kConta = QStringLiteral("ATENÇÃO: Conta Corrente do Favorecido não informada! ");
inline const QString kIncluirConta = QStringLiteral("Deseja incluir no cadastro de contas correntes?");
inline const QString kValorNegativo = QStringLiteral("ATENÇÃO: O Valor do Adiantamento não pode ser negativo! ");
inline const QString kTituloBaixado = QStringLiteral(
    "Este adiantamento não pode ser excluído, pois está vinculado a um Título a Pagar Baixado(Liquidado).");
inline const QString &kEspecieNaoPermitida = titulos::msg::kEspecieDeTituloNaoPermitida;
inline const QString kContaInativa = QStringLiteral(
    "Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! Não pode ser utilizada, por "
    "favor verifique.");
inline const QString kExcluiConta =
    QStringLiteral("Deseja reamlmente excluir a conta bancária do favorecido selecionada?");
inline const QString kGeraTitulo = QStringLiteral("Gera Título");
inline const QString kModificaTitulo = QStringLiteral("Modifica Título");
} // namespace msg_adiantamento

// The kinds the advance window offers.
const QStringList &tiposAdiantamento();

// The order as the advance and account rules read it.
struct OrdemAdiantamento {
    qlonglong idOrdem = 0;
    qlonglong codigoEmpresa = 0;
    qlonglong idEntidadeProprietario = 0;  // the rancher
    qlonglong codigoPecuarista = 0;        // the rancher's CODIGO_ENTIDADE
    QString pecuarista;                    // the rancher's name
    bool aprovacaoOrdemCompra = false;     // the company requires approval
    // what the advance's printout names
    QString codigoAssessor, assessor;
    QString idPropriedade, propriedade;
};

// Statements, update objects and field captions of the editor's datasets.
void configuraAdiantamentos(db::Query &adiantamento, db::UpdateSql &upd, db::Query &total);
void configuraContasBancarias(db::Query &contas, db::UpdateSql &upd);

// The add, change and delete buttons: not for a "RE" or "CA" order, nor an
// "AP" one of a company that requires approval.
bool adiantamentosEditaveis(const QString &situacao, bool aprovacaoOrdemCompra);
// The hint of the title button for the current advance.
QString dicaTitulo(db::Query &adiantamento);

// Defaults of the row just inserted.
void novoAdiantamento(db::Database &d, db::Query &q, const OrdemAdiantamento &o);

// What the advance window gives the checks.
struct EntradaAdiantamento {
    std::optional<qlonglong> especie;  // the species chosen, when the window's list is open
    bool deduzir = true;               // "Deduzir do Acerto Final"
    bool planoContasUnificado = false;
};
// The checks before post, in their order; the first failure is raised.
void validaAdiantamento(db::Database &d, db::Query &q, const OrdemAdiantamento &o, const EntradaAdiantamento &e);

// The advance's payee account as the rancher's register would take it.
struct ContaAdiantamento {
    qlonglong entidade = 0;
    QVariant banco, agencia, conta, nome, tipo, cnpj, pessoa, digitoAgencia, digitoConta;
    int tipoConta = 1;
};
// After post, inside the save's transaction: the advance's account, when the
// rancher's register has it, takes the payee's tax number; when it has not,
// the account to offer for the register once the advance is stored.
std::optional<ContaAdiantamento> contaAdiantamentoNaoRegistrada(db::Database &d, db::Query &q,
                                                                const OrdemAdiantamento &o);
// Adds the account to the rancher's register, unless it is there (another
// session's save included, which this one waits for), and returns its key;
// `incluida` tells whether this call added it.
qlonglong incluiContaAdiantamento(db::Database &d, const ContaAdiantamento &c, bool *incluida = nullptr);

// Before delete: an advance whose title is paid stays.
void validaExclusaoAdiantamento(db::Database &d, db::Query &q);

// The payable title of the current advance. A new one is generated through
// the title service and, once stored, linked to the advance in one
// transaction with the title's supplier-advance reference.
enum class ResultadoTitulo { Gerado, NaoGerado, Aberto, Consultado, SemAcesso };
ResultadoTitulo tituloAdiantamento(db::Database &d, db::Query &q, const OrdemAdiantamento &o,
                                   titulos::ServicoTituloPagar &servico);

// False when the entity has that bank, branch and account registered as
// inactive (a null ATIVA counts as active).
bool validaContaFavorecido(db::Database &d, qlonglong idEntidade, const QVariant &banco, const QString &agencia,
                           const QString &conta);

// Payee accounts of the order.
void novaContaBancaria(db::Database &d, db::Query &q, const OrdemAdiantamento &o);
// The account row being edited takes the person type its whole CPF or CNPJ
// fixes; true when the type changed.
bool tipoPessoaSegueDocumento(db::Query &q);
// Whether the payee shows as a person: the type a whole CPF or CNPJ fixes,
// else the type stored (a row only shown is read the same way).
bool favorecidoPessoaFisica(db::Query &q);
// Before post, inside the save's transaction: the checks, then the account
// found or registered, the rancher's supplier bank data and the payee type
// `tipoPessoa` on every account of the rancher.
void gravaContaBancaria(db::Database &d, db::Query &q, const OrdemAdiantamento &o, const QString &tipoPessoa);

// The advance window's "Atualizar Conta no Cadastro do Fornecedor": the
// supplier's bank data and the rancher's payee type.
void atualizaFornecedorAdiantamento(db::Database &d, db::Query &q, const OrdemAdiantamento &o);
namespace msg_adiantamento {
inline const QString kFornecedorNome = QStringLiteral("Atenção! Nome do Favorecido não informado!");
inline const QString kFornecedorBanco = QStringLiteral("Atenção! Banco do Favorecido não informado!");
inline const QString kFornecedorAgencia = QStringLiteral("Atenção! Agência do Favorecido não informado!");
inline const QString kFornecedorConta = QStringLiteral("Atenção! Conta Corrente do Favorecido não informado!");
inline const QString kSemFornecedor = QStringLiteral(
    "Atenção! O Pecuarista da Ordem de Compra não possui cadastro de Fornecedor! Não é possível atualizar a conta "
    "do Favorecido no cadastro do Fornecedor.");
} // namespace msg_adiantamento

} // namespace valto::ordens
