/*
 * Derives the five state buttons of a purchase order from its situation, the window, the approval
 * parameter and the user's rights. botoesEstado first gives each button its action, hint and
 * picture, and afterwards enables those the situation and rights allow. Nothing is stored between
 * calls, so the result has to be computed again when an input changes.
 */
#include "acoes_estado.h"

namespace valto::ordens {

// An action and its undo share one button, so a caller must also compare the button's acao with
// the action it asked for. Nenhuma ends at modificar, whose acao is Modificar, and so never
// matches.
const BotaoEstado &BotoesEstado::doAcao(AcaoEstado acao) const {
    switch (acao) {
    case AcaoEstado::Fechar:
    case AcaoEstado::DesfazerFechamento: return fechar;
    case AcaoEstado::Cancelar:
    case AcaoEstado::DesfazerCancelamento: return cancelar;
    case AcaoEstado::Calcular:
    case AcaoEstado::DesfazerCalculo: return calcular;
    case AcaoEstado::Aprovar:
    case AcaoEstado::DesfazerAprovacao: return aprovar;
    case AcaoEstado::Modificar:
    case AcaoEstado::Nenhuma: break;
    }
    return modificar;
}

BotoesEstado botoesEstado(Tela tela, const OrdemSituacao &ordem, const ParametrosAprovacao &parametros,
                          const DireitosUsuario &direitos) {
    const Situacao s = situacaoDoCodigo(ordem.situacao);
    const bool emModificacao = ordem.idModificaOc > 0;
    const bool editor = tela == Tela::Editor;

    BotoesEstado b;
    // Each routine decides between its action and its undo by the situation alone.
    b.fechar.acao = s == Situacao::Fechada ? AcaoEstado::DesfazerFechamento : AcaoEstado::Fechar;
    b.cancelar.acao = s == Situacao::Cancelada ? AcaoEstado::DesfazerCancelamento : AcaoEstado::Cancelar;
    b.calcular.acao = s == Situacao::Calculada ? AcaoEstado::DesfazerCalculo : AcaoEstado::Calcular;
    b.aprovar.acao = s == Situacao::Aprovada ? AcaoEstado::DesfazerAprovacao : AcaoEstado::Aprovar;
    b.modificar.acao = AcaoEstado::Modificar;

    b.fechar.dica = s == Situacao::Fechada ? QStringLiteral("Desfazer fechamento") : QStringLiteral("Fecha Ordem Compra");
    b.cancelar.dica =
        s == Situacao::Cancelada ? QStringLiteral("Desfazer cancelamento") : QStringLiteral("Cancela Aprovação");
    b.calcular.dica =
        s == Situacao::Calculada ? QStringLiteral("Desfazer calculo de acerto") : QStringLiteral("Calcula Ordem Compra");
    b.aprovar.dica = s == Situacao::Aprovada ? QStringLiteral("Desfazer aprovação") : QStringLiteral("Aprova Ordem Compra");

    // A modified order that was closed again cannot be reopened from the editor,
    // so its close button keeps the close picture.
    const bool fechaComoDesfazer = s == Situacao::Fechada && !(editor && emModificacao);
    b.fechar.imagem = fechaComoDesfazer ? Imagem::Retorna : Imagem::Fechar;
    b.cancelar.imagem = s == Situacao::Cancelada ? Imagem::Retorna : Imagem::Cancelar;
    // Unlike the other pictures, the undo arrow for a calculated order appears in the list only;
    // the editor keeps the calculation picture.
    b.calcular.imagem = s == Situacao::Calculada && !editor ? Imagem::Retorna : Imagem::Calcular;
    b.aprovar.imagem = s == Situacao::Aprovada ? Imagem::Retorna : Imagem::Aprovar;
    b.modificar.imagem = Imagem::Fechar;

    // Returns after the labels are set, so a read-only session still sees the right hints and
    // pictures on disabled buttons.
    if (!direitos.podeAlterar) return b; // a read-only session changes no order

    // Approving and undoing an approval follow the same rule: the parameter must be on and the
    // user must be an approver.
    const bool regraAprovar = parametros.aprovacaoOrdemCompra && direitos.aprovador;
    const bool direitoCancelar = direitos.cancelarOrdem;

    switch (s) {
    case Situacao::Pendente:
        b.fechar.habilitado = true;
        b.cancelar.habilitado = direitoCancelar;
        break;
    case Situacao::Fechada:
        // A closed order with idModificaOc = 7 can be reopened from the list but not from the
        // editor.
        b.fechar.habilitado = !(editor && emModificacao);
        // Cancelling a closed or approved order is offered in the editor only, whereas a pending
        // one can be cancelled from both windows.
        b.cancelar.habilitado = editor && direitoCancelar;
        b.aprovar.habilitado = regraAprovar;
        break;
    case Situacao::Cancelada:
        b.cancelar.habilitado = direitoCancelar;
        break;
    case Situacao::Aprovada:
        b.cancelar.habilitado = editor && direitoCancelar;
        b.aprovar.habilitado = regraAprovar;
        b.modificar.habilitado = editor;
        break;
    case Situacao::Recebida:
        b.modificar.habilitado = editor;
        break;
    // Nothing is enabled in these situations, whatever the rights.
    case Situacao::Calculada:
    case Situacao::Desconhecida:
        break;
    }
    return b;
}

std::optional<QString> recusaAcaoEstado(Tela tela, AcaoEstado acao, const OrdemSituacao &ordem,
                                        const ParametrosAprovacao &parametros, const DireitosUsuario &direitos) {
    const BotaoEstado &botao = botoesEstado(tela, ordem, parametros, direitos).doAcao(acao);
    if (botao.acao == acao && botao.habilitado) return std::nullopt;
    // Would the situation allow it to a user with every right?
    const DireitosUsuario todos{true, true, true};
    const BotaoEstado &comTodos = botoesEstado(tela, ordem, parametros, todos).doAcao(acao);
    if (comTodos.acao == acao && comTodos.habilitado) return kSemPermissao;
    return kSituacaoNaoPermite;
}

} // namespace valto::ordens
