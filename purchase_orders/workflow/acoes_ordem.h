#pragma once
// The state actions of a purchase order (close, cancel, approve, each with its
// undo, and the modification of an approved order), shared by the order list
// and the order editor. Each action asks its questions, runs the package
// procedure and writes its outcome to the order in the database; the windows
// only re-read the row afterwards.
//
// Every action is all or nothing: what it checks and asks comes first, then one
// transaction holds the procedure and every write that follows from it.

#include "purchase_orders/core/acoes_estado.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace valto::db {
class Database;
}

namespace valto::ordens {

struct ResultadoAcao {
    bool executada = false;  // false: the user answered no
    QString situacao;        // the order's situation in the database afterwards
    qlonglong idModificaOc = 0;
};

class AcoesOrdemCompra {
public:
    // `tela`: which window runs the actions (their rules differ a little);
    // `podeAlterar`: the session's update permission, which the window holds.
    AcoesOrdemCompra(Tela tela, bool podeAlterar, QWidget *parent = nullptr);
    AcoesOrdemCompra(Tela tela, bool podeAlterar, db::Database &database, QWidget *parent = nullptr);

    // The re-login: the user confirmed by a new password, or nullopt when the
    // dialog did not connect. By default the dialog TF_LoginOrdemCompra.
    std::function<std::optional<QString>()> relogin;
    // The justification of a price above the table: the text typed, or nullopt
    // when the user cancelled. By default TF_OrdemCompraJustificativaPreco.
    std::function<std::optional<QString>()> justificativaPreco;
    // The cancellation text, starting from the stored one; the cancellation
    // goes on however the dialog is left. By default TF_JustificativaOrdemCompraGado.
    std::function<QString(const QString &atual)> justificativaCancelamento;
    // Runs inside the action's transaction once the package procedure and the
    // order's writes are done (before the approval's webhook): the editor
    // writes the order back into the list's row here, so the row commits or
    // rolls back with the action. Empty: nothing.
    std::function<void(qlonglong idOrdem)> aposProcedimento;

    // Close, or undo the closing of a closed order.
    ResultadoAcao Fechar(qlonglong idOrdem);
    // Cancel, or undo the cancellation of a cancelled order.
    ResultadoAcao Cancelar(qlonglong idOrdem);
    // Approve a closed order, or undo the approval of an approved one; the
    // order webhook is posted before the approval commits.
    ResultadoAcao Aprovar(qlonglong idOrdem);
    // Opens an approved or received order for modification (editor only); an
    // approved one goes back to closed. Never throws: a failure is shown.
    ResultadoAcao Modificar(qlonglong idOrdem, const QString &tituloJanela = QString());

    // SITUACAO of the order, "PE" when blank.
    QString situacao_ordem_compra(qlonglong idOrdem);
    // A row of the approval history: "AP" approved, "CA" approval undone.
    void InsereLog(qlonglong idOrdem, const QString &tipo);

    // The checks the windows also run on their own before an action; each
    // shows its message and throws valto::Abort when it refuses.
    void ValidaPlanejamentos(qlonglong idOrdem);
    void validaFormaPagamento(qlonglong idOrdem);

private:
    struct Ordem;
    Ordem leOrdem(qlonglong idOrdem);
    Ordem travaOrdem(const Ordem &lida, AcaoEstado acao);
    void confereDireitos(AcaoEstado acao, qlonglong idOrdem);
    void validaPercentuais(qlonglong idOrdem);
    void validaNumeroMonitoramento(const Ordem &o);
    void validarParametrizacaoAprovacaoPrecoAcimaTabela(const Ordem &o);
    bool precoAcimaDaTabela(qlonglong idOrdem);
    bool aprovaAutomaticamente(const Ordem &o);
    void validaAcertoAberto(qlonglong idOrdem);
    void confereAprovador(qlonglong idOrdem);
    void notificaOrdemCompraAnimais(qlonglong idOrdem, const QString &operacao);
    void procedimento(const char *rotina, qlonglong idOrdem);
    void releSituacao(qlonglong idOrdem);

    Tela tela_;
    bool podeAlterar_;
    db::Database &db_;
    QWidget *parent_;
};

} // namespace valto::ordens
