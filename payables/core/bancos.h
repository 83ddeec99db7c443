#pragma once
// The bank register's rules: the bank row with its cheque form, the default
// current account sought among the bank's own agencies, the slip field layout
// rows (their order and the column they fill) and the copy of one bank's rows
// to another, all or nothing.

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace valto::bancos {

// Cheque layout columns of the bank row, as the register writes them.
const QStringList &colunasCheque();
// The list's statement (a derived table, so a column sort can reorder it) and
// the bank row's writes: on insert every empty cheque number is stored as 0,
// QUANTIDADE_CHEQUES as 1; an update finds the row by the code as read.
QString sqlBancos();
db::UpdateSql atualizacaoBancos();

// Key of the current account numbered `numeroConta` at an agency of `codigoBanco`
// (the first by key when several share the number); none when there is none.
std::optional<qlonglong> contaDoBanco(db::Database &d, const QVariant &codigoBanco, const QVariant &numeroConta);
// Name of that account; an invalid QVariant when there is none.
QVariant nomeContaDoBanco(db::Database &d, const QVariant &codigoBanco, const QVariant &numeroConta);
// Before a bank row is posted: SEQUENCIAL_CONTA_CORRENTE follows NUMERO_CONTA
// when the bank has such an account, otherwise it stays as it was.
void derivaContaDefault(db::Query &banco);
// Refuses a bank row without its code (the message below) before it reaches the table.
void confereBanco(db::Query &banco);
inline const QString kInformeCodigoBanco = QStringLiteral("Informe o Código do Banco!");
// The search of the default account: the accounts of the bank's agencies.
QString sqlPesquisaConta();

// Slip layout rows of one bank, bar-code rows first, each kind by ORDEM.
QString sqlConfigBoleto();
db::UpdateSql atualizacaoConfigBoleto();
// ORDEM of a new row: one past the largest of the whole table, 0 when it is empty.
qlonglong proximaOrdem(db::Database &d);
// New row: key from the sequence, bar-code kind, the bank, the next order.
void novaLinhaBoleto(db::Query &linhas, const QVariant &codigoBanco);
// The columns a row may fill: those the title and the payment instruction both have.
QString sqlPesquisaCampo();
bool campoValido(db::Database &d, const QString &nome);
inline const QString kCampoInvalido = QStringLiteral("Nome de Campo Inválido!");
// Refuses a row whose column is not valid (the message above).
void confereLinhaBoleto(db::Database &d, db::Query &linhas);

// Copy of slip rows from one bank to another.
struct Copia {
    QString origem;        // the origin's code as shown
    QString destino;       // the destination as typed
    bool codigoBarras = true;
    bool linhaDigitavel = true;
};
enum class Resposta { Sim, Nao };
struct Interacao {
    // An error message; the copy stops.
    std::function<void(const QString &)> recusa;
    // A Yes/No question.
    std::function<bool(const QString &)> confirma;
    // The closing information.
    std::function<void(const QString &)> informa;
};
// Runs the copy: the refusals and questions first, then the delete of the
// destination's rows and the inserts in one transaction. The kinds given up
// through the questions are unticked in `c`. True when rows were copied.
bool copiaConfiguracao(db::Database &d, Copia &c, const Interacao &ui);

inline const QString kMesmoBanco = QStringLiteral("Não é permitido fazer a copia para o mesmo banco!");
inline const QString kSemTipo = QStringLiteral("Marque ao menos um Tipo Origem para copiar!");
inline const QString kDestinoInvalido = QStringLiteral("Informe o Banco Destino!");
inline const QString kDestinoNaoNumerico =
    QStringLiteral("Banco Destino inválido: informe o código do banco, somente com números.");
inline const QString kCopiaEfetuada = QStringLiteral("Copia Efetuada!");
// The destination's layouts changed between the question and the copy (another
// terminal copied into it): the user decides again on what is stored now.
inline const QString kDestinoAlterado = QStringLiteral(
    "As configurações do Banco Destino foram alteradas por outro usuário! Faça a cópia novamente.");

} // namespace valto::bancos
