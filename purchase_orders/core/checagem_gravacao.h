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

#include <functional>
#include <optional>

namespace valto::ordens {

// The editor's control a refusal puts the focus on.
enum class CampoRecusa { Nenhum, CodigoPecuarista, Propriedade, DataAbate, Procedencia };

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
    // stock of another owner
    bool terceiroValido = true;
    QString nomePecuarista;
    // the destination and signature rule's refusal, already decided by it
    std::optional<QString> recusaProcedencia;
};

struct RecusaGravacao {
    QString texto;
    CaixaRecusa caixa = CaixaRecusa::Aviso;
    CampoRecusa campo = CampoRecusa::Nenhum;
};

struct ResultadoGravacao {
    std::optional<RecusaGravacao> recusa;
    bool propagarRecebimentos = false; // receivings and invoices take the row's rancher and farm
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

