#pragma once
// The checks every post of an order runs, over a snapshot of the row read
// before the post (old and new values, parameters and lookups). Widget-free:
// the caller shows the refusal in its box and focuses the field it names. The
// taxpayer-registry query and the question about receivings and invoices come
// in as callables; the updates that question allows are the caller's, in the
// save's transaction after every check passed.

#include "planner_ordens.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace valto::ordens {

// The editor's control a refusal puts the focus on.
enum class CampoRecusa { Nenhum, CodigoPecuarista, Propriedade, DataAbate, DataEmbarque, Procedencia };

// The raw-material contract the row takes.
struct ContratoMp {
    qlonglong id = 0;
    QDate vigenciaInicial, vigenciaFinal;
    QVariant diasMediaIndicadores;
};

struct InstantaneoOrdem : EntradasMudancaDataAbate {
    bool atualizandoSituacao = false; // a state action posts: nothing is checked
    bool insercao = false;
    bool editorNaTela = false;        // an editor is alive and shown
    // previous values (edit)
    qlonglong codigoPecuaristaAnterior = 0;
    qlonglong idPropriedadeAnterior = 0;
    bool escalaFechada = false;               // a lot of the order has a closed schedule
    bool recebimentoPecuaristaPrincipal = false; // first receiving flags the row's rancher as principal
    // taxpayer registry
    bool consultaSefaz = false;  // the shared rule asks for the query
    QString tipoEntidade;        // 'J' company
    QString cnpj, uf;            // the farm's number and state, else the entity's
    // propagation to receivings and invoices
    bool temAcerto = false;
    bool precisaAtualizarRecebimento = false;
    bool precisaAtualizarNotaFiscal = false;
    // validity date
    bool utilizaValidadeOc = false;
    QDate dataValidade;          // empty counts as the earliest date
    QDate dataAbate;
    QDate dataEmbarque;
    // stock of another owner
    bool terceiroValido = true;
    QString nomePecuarista;
    // the destination and signature rule's refusal, already decided by it
    std::optional<QString> recusaProcedencia;
    // planner position: other orders on the slaughter date
    bool dataAbateMudou = false;
    int ordensNoDia = 0;
    // purchase ceiling
    bool ativaAlcadaCompra = false;
    bool vModifica = false; // the editor's flag: the order's money side changed
    qlonglong idModificaOc = 0;
    // planner text
    qlonglong idOrdem = 0;
    QString nomePecuaristaPlanner, nomeAssessorPlanner; // first 20 characters, empty without a code
    qlonglong cabecas = 0;
    // price table in force
    int validarCotaOc = 0;
    QDate dataCota;                          // the date the table must be in force on
    std::optional<qlonglong> tabelaVigente;  // first active table in force on it
    bool temTabelaPreco = false;             // the row already names a table
    // raw-material contract
    int utilizaContratoMp = 0;
    bool partesOuDataMudaram = false;        // rancher, farm or slaughter date changed
    std::optional<ContratoMp> contrato; // first approved contract of the farm in force on the slaughter date
};

struct RecusaGravacao {
    QString texto;
    CaixaRecusa caixa = CaixaRecusa::Aviso;
    CampoRecusa campo = CampoRecusa::Nenhum;
};

struct ResultadoGravacao {
    std::optional<RecusaGravacao> recusa;
    bool propagarRecebimentos = false; // receivings and invoices take the row's rancher and farm
    std::optional<int> campoResource;  // the row's new planner position
    bool reprocessaAlcada = false;     // the company's purchase ceiling is recomputed for the order
    QString numeroDescricaoOc;         // the planner's text of the row
    std::optional<qlonglong> idPrecoOriginacao; // the price table the row takes
    std::optional<ContratoMp> contrato;         // the contract the row takes
};

// 0 active, 1 not active, -1 no answer, anything else goes on without propagation.
using ConsultaCnpj = std::function<int()>;
// The Yes/No question before receivings and invoices are changed.
using ConfirmaPropagacao = std::function<bool(const QString &pergunta)>;

inline const QString kPerguntaPropagacao = QStringLiteral(
    "Será necessário atualizar o Pecuarista e/ou Propriedade em todos os Recebimentos e Notas Fiscais desta Ordem de "
    "Compra. Deseja continuar?");

ResultadoGravacao checaGravacaoOrdem(const InstantaneoOrdem &o, const ConsultaCnpj &consultaCnpj,
                                     const ConfirmaPropagacao &confirma);

} // namespace valto::ordens

namespace valto::db {
class Database;
}

namespace valto::ordens {

// The row's values the checks read: new ones, and the previous ones on edit.
struct ValoresPost {
    qlonglong idOrdem = 0;
    bool insercao = false;
    QString situacaoAnterior;
    qlonglong codigoPecuarista = 0, codigoPecuaristaAnterior = 0;
    qlonglong idProprietario = 0, idProprietarioAnterior = 0;
    qlonglong idPropriedade = 0, idPropriedadeAnterior = 0;
    qlonglong idPropriedadeReceb = 0;
    qlonglong idAssessor = 0, codigoAssessor = 0;
    qlonglong idDestinoAbate = 0;
    qlonglong cabecas = 0;
    qlonglong idPrecoOriginacao = 0;
    QDate dataCompra;
    bool temComprador = false;
    bool rastreado = false;
    QString tipoAbate;
    QDate dataAbate, dataAbateAnterior;
    QDate dataEmbarque;
    QDate dataValidade;
    qlonglong idModificaOc = 0;
    qlonglong empresaLinha = 0; // company of the production line selected in the list
    qlonglong empresaOrdem = 0; // the row's company
};

// Reads every lookup of the chain in one statement. The row is not locked
// here: the save's version check waits for a row another session holds.
InstantaneoOrdem leInstantaneoOrdem(db::Database &database, const ValoresPost &v);

// The writes a passed chain asks for, in the caller's transaction: receivings
// and producer invoices take the order's rancher and farm, and the purchase
// ceiling is recomputed.
void aplicaEfeitosGravacao(db::Database &database, const ValoresPost &v, qlonglong empresaOrdem,
                           const ResultadoGravacao &r);

} // namespace valto::ordens
