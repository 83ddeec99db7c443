#pragma once
// Which state actions (close, cancel, calculate, approve, each with its undo,
// and the modification of an approved order) a purchase order offers in its
// situation, for the list's workflow bar and for the editor's tool bar.
// Pure functions: the list, the editor and the actions themselves share them,
// so a button that is enabled is exactly an action that will be accepted.

#include "situacao.h"

#include <QString>
#include <optional>

namespace valto::ordens {

enum class AcaoEstado {
    Nenhuma,
    Fechar,
    DesfazerFechamento,
    Cancelar,
    DesfazerCancelamento,
    Calcular,
    DesfazerCalculo,
    Aprovar,
    DesfazerAprovacao,
    Modificar,
};

// Which window shows the buttons: the list's bottom bar or the editor's tool bar.
enum class Tela { Lista, Editor };

// The picture a state button shows: its own action, or the undo arrow.
enum class Imagem { Fechar, Cancelar, Calcular, Aprovar, Retorna };

struct OrdemSituacao {
    QString situacao;           // "PE", "FE", "AP", "AC", "RE", "CA"
    qlonglong idModificaOc = 0; // above 0: an approved order is being modified
};

struct ParametrosAprovacao {
    bool aprovacaoOrdemCompra = false; // PARAMETROS.APROVACAO_ORDEM_COMPRA = 1
};

// Rights of the session's user for the order's company. Everything refused
// unless granted.
struct DireitosUsuario {
    bool podeAlterar = false;   // the session's update permission (NO_UPDATE not 1)
    bool aprovador = false;     // a PERMISSAO_APROVACAO row of the order's company
    bool cancelarOrdem = false; // FUNCIONARIO.CANCELAR_ORDEM_COMPRA_GADO = 1
};

struct BotaoEstado {
    bool habilitado = false;
    AcaoEstado acao = AcaoEstado::Nenhuma; // what a click runs in this situation
    Imagem imagem = Imagem::Fechar;
    QString dica;
};

struct BotoesEstado {
    BotaoEstado fechar;
    BotaoEstado cancelar;
    BotaoEstado calcular;  // never offered: the order's settlement is calculated elsewhere
    BotaoEstado aprovar;
    BotaoEstado modificar; // editor only
    const BotaoEstado &doAcao(AcaoEstado acao) const;
};

BotoesEstado botoesEstado(Tela tela, const OrdemSituacao &ordem, const ParametrosAprovacao &parametros,
                          const DireitosUsuario &direitos);

// Checks an action at the moment it runs: nullopt when it is allowed,
// otherwise the message that refuses it.
std::optional<QString> recusaAcaoEstado(Tela tela, AcaoEstado acao, const OrdemSituacao &ordem,
                                        const ParametrosAprovacao &parametros, const DireitosUsuario &direitos);

inline const QString kSemPermissao = QStringLiteral("Usuário sem permissão para esta operação!");
inline const QString kSituacaoNaoPermite =
    QStringLiteral("Operação não permitida para a situação atual da Ordem de Compra!");

} // namespace valto::ordens
