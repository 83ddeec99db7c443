#pragma once
// The payable title's dataset (the one every title of the module is read and
// written through), its update statements, the new-title defaults, the checks
// before a title is posted, the rules after an edit and before a delete, and
// the store of a title that keeps the editor open (Gravar).

#include "platform/core/errors.h"
#include "platform/db/query.h"

#include <QDate>
#include <QObject>
#include <optional>
#include <vector>

namespace valto::titulos {

enum class Aviso { Erro, Advertencia, Informacao };

// A refusal of a check: the window shows it with its icon (and title, when
// set) and puts the focus on the field named, when it can.
class Recusa : public Error {
public:
    Recusa(const QString &mensagem, Aviso aviso, QString campo = {}, QString titulo = {})
        : Error(mensagem), aviso(aviso), campo(std::move(campo)), titulo(std::move(titulo)) {}
    Aviso aviso;
    QString campo;
    QString titulo;
};

// Settings of VALTO.CONFIG_VALTO the titles read.
struct Configuracao {
    qlonglong moedaNacional = 0, moedaEstrangeira1 = 0;
    bool aprovacaoPagamento = false, utilizaReplicacaoDados = false, utilizaAcademico = false;
    bool planoContasUnificado = false;
    QString calculoFaturamento;
    std::optional<QDate> dataSistemaCustoNE;
};
Configuracao leConfiguracao(db::Database &database);

// A contract of a kind a title may pay ("FO", "DP", "CG") whose supplier is
// empty or `fornecedor`.
bool contratoDoFornecedor(db::Database &database, const QVariant &contrato, const QVariant &fornecedor);

// Refusals the checks raise, as the user reads them.
namespace msg {
inline const QString kValorNegativo = QStringLiteral("O campo \"Valor\" do título não pode ser negativo!");
inline const QString kFornecedorInexistente = QStringLiteral("Fornecedor inexistente ou inativo!");
inline const QString kFornecedorInativo = QStringLiteral("ATENÇÃO: Este fornecedor está inativo !");
inline const QString kEntidadeInativa = QStringLiteral(
    "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
inline const QString kFornecedorBloqueadoTitulo = QStringLiteral("Fornecedor bloqueado");
inline const QString kFornecedorBloqueado =
    QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado");
inline const QString kContratoObrigatorio = QStringLiteral("É necessário informar o contrato !");
inline const QString kContratoFornecedor = QStringLiteral("Este contrato não pertence a este fornecedor !");
inline const QString kEmpresaNaoPermitida = QStringLiteral("Empresa não permitida para este usuário! ");
inline const QString kLocalNaoPermitido = QStringLiteral("Local de Cobrança não permitido para este usuário! ");
inline const QString kDescontoSemData = QStringLiteral(
    "Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, verifique!");
inline const QString kEspecieNaoPermitida =
    QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!");
// the save button and the order's "Gera Título" spell it with a capital
inline const QString kEspecieDeTituloNaoPermitida =
    QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!");
inline const QString kFavorecidoAprovado = QStringLiteral(
    "Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de "
    "aprovação!");
inline const QString kExcluiOrigem = QStringLiteral(
    "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por "
    "suas respectivas Telas!");
inline const QString kExcluiAprovado = QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!");
inline const QString kExcluiVistado = QStringLiteral("Atenção! Não é permitido excluir um título já vistado!");
inline const QString kExcluiReprovado = QStringLiteral("Atenção! Não é permitido excluir um título reprovado!");
QString vencimentoFuturo(int dias);
} // namespace msg

// The title row's columns the update statements write.
const QStringList &colunasInsercao();     // 68
const QStringList &colunasAlteracao();    // 64
QString sqlTituloPagar();
// What the title's statement reads besides the row's own columns, each by its
// name: the list builds its own statement from the same definitions.
struct ColunaTitulo {
    QString nome, expressao;
};
const std::vector<ColunaTitulo> &colunasTitulo();
// A derived column's expression, or the row's own column ("T." name).
QString expressaoColuna(const QString &nome);
// An amount of the title's currency in reais: a foreign title's times the
// exchange contract's rate (origin "T") or the currency's index value.
QString emReais(const QString &valor);
// The joins the definitions read, from the title "T"; `hoje` is the day's SQL.
QString juncoesTitulo(const QString &hoje);

class TituloPagarDados : public QObject {
    Q_OBJECT
public:
    explicit TituloPagarDados(db::Database &database, QObject *parent = nullptr);

    db::Database &database() { return database_; }
    db::Query *Q_TituloPagar;
    db::UpdateSql UpdateSQL1;

    // The list's company selector: 0 is "<Todas>" (the session's company is used).
    qlonglong empresaSelecionada = 0;
    // "O" while the list was never shown; "T" once it is a window of its own.
    QString v_origem = QStringLiteral("O");
    // Set by a caller inserting a title for an advance.
    bool titulo = false;
    // Set by the editor closing after it generated instalments.
    bool gerouParcelas = false;

    // Opens the dataset on one title; without a key it opens on no row (an insert).
    void abre(std::optional<qlonglong> chave);
    qlonglong chave();

    // The names that follow the company and collection-place codes.
    void atualizaNomesEmpresa();

    // The checks before post, in their order; the first failure is raised
    // and the row stays as it is.
    void validaAntesDeGravar();
    // The delete rules.
    void validaExclusao();
    // Gravar: post, apply and commit in one transaction; the row is back in
    // edit afterwards, also when the store fails (the error is raised again).
    // Returns whether it also unlinked the entry invoices (below).
    bool grava();
    // The entry invoices the title leaves when moved to an origin without
    // them: unlinked, both ways, by the next save of the title row, whichever
    // saves it; a cancel before that keeps them.
    void pedeDesvinculoNotas() { desvinculoPendente_ = true; }
    bool desvinculoPendente() const { return desvinculoPendente_; }
    void descartaDesvinculo() { desvinculoPendente_ = false; }
    // Inside the saving transaction, after the row is applied: the pending
    // unlink (true when there was one).
    bool aplicaDesvinculoNotas();
    // A new hand-entered title ("D") may be dated back within the days of the
    // accounting parameter; its emission date is then open to the user.
    bool habilitarDataEmissao();
    // Whether the title is stored.
    bool existe(qlonglong chave);
    // Number of cost rows the title has in the database.
    int quantidadeCustos();
    // ALTERA_TITULO_PAGAR of the company's financial parameters (true when unset).
    bool empresaPermiteAlterarAprovado(qlonglong empresa);

    const Configuracao &configuracao() const { return config_; }

private:
    bool desvinculoPendente_ = false;
    void novosValores();
    void aposEditar();

    db::Database &database_;
    Configuracao config_;
};

} // namespace valto::titulos
