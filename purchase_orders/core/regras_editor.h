#pragma once
// Which of the editor's header, item, payment-term, discount and negotiation
// controls may be used, from the order's situation, the company's approval
// switches and the user's rights. Three rule sets, run at different moments
// and deliberately not alike: the rules after every state action and at show,
// the lock at the end of the editor's set-up, and the re-enabling after the
// editor's own approval. The state buttons themselves follow botoesEstado().

#include <QString>
#include <map>
#include <optional>

namespace valto::db {
class Database;
}

namespace valto::ordens {

// The controls, by their names on the form.
enum class Controle {
    SpeedButton6,  // add an item
    SpeedButton11, // change an item
    SpeedButton13, // delete an item
    SpeedButton15, // add a payment term
    SpeedButton16, // delete a payment term
    view_FormaPagamento, // the payment-terms grid accepts typing
    btnIncluirTabelaDesconto,
    btnAlterarTabelaDesconto,
    cxGridDBTableView1ValorNegociado, // the negotiated-price column accepts typing
    cxButtonAlteraPrecoNegociado,
    ckbNegociacaoMercadoFuturo,
    DBEdit1, SpeedButton12,                     // advisor
    DBEdit2, SpeedButton9,                      // rancher
    DBEdit3, SpeedButton10,                     // farm
    DBEDT_ResponsavelAbate, BTN_ResponsavelAbate,
    AdrockDBDateTimeEdit1, // shipping date
    AdrockDBDateTimeEdit2, // slaughter date
    cxDBRadioGroup1,       // slaughter type
    DBCheckBox2,           // weigh on the large scale
    cxDBRadioGroupNegociacao, // weight basis of the negotiation
    DBEdit4, b_moeda,      // currency
    AdrockDBRadioGroup1,   // freight payer
    DBEdit6,               // carrier code; false: read-only
    b_transportadora,
    btnAcerto,
};

// The control's name on the form.
QString nomeControle(Controle c);

// What each control is to become; a control not in the map is left as it was.
using EstadoControles = std::map<Controle, bool>;

struct EntradasRegrasEditor {
    QString situacao;                         // the order row's "Situação"
    std::optional<qlonglong> idModificaOc;    // null: not a modification
    bool aprovacaoOrdemCompra = false;        // PARAMETROS.APROVACAO_ORDEM_COMPRA = 1
    bool bloqNegociacaoOcAprovada = false;    // PARAMETROS.BLOQ_NEGOCIACAO_OC_APROVADA = 1
    bool aprovador = false;                   // a PERMISSAO_APROVACAO row for the company
    bool alteraTabDesconto = false;           // FUNCIONARIO.ALTERA_TAB_DESCONTO_GADO = 1
    bool habilitaBotaoInclui = false;         // items may still be added (lot quota rule)
    // the current slaughter lot
    bool temLotes = false;
    bool loteLiberadoFaturamento = false;     // data_liberacao_fat not null
    bool loteExisteAcerto = false;            // existe_acerto = 1
    // the settlement button
    int geraFaturamentoOrdemCompra = 0;
    int linhasPrecoCompletas = 0;             // the order's complete lot-price lines
    struct Acerto {
        bool temNota = false;                 // maximum sequencial_nota_entrada not null
        int encerrado = 0;
    };
    std::optional<Acerto> primeiroAcerto;     // first settlement row, by invoice sequence
};

// The settlement button's inputs as the order has them stored: its complete
// lot-price lines and the first of its settlement rows (none when it has no
// settlement).
void leEntradasAcerto(db::Database &database, qlonglong idOrdem, EntradasRegrasEditor &e);

// After every state action and at show in the list's ordinary mode.
EstadoControles regrasBotoes(const EntradasRegrasEditor &e);
// At the end of the editor's set-up.
EstadoControles travaAprovacaoAoMostrar(const EntradasRegrasEditor &e);
// After the editor's own approval or its undo.
EstadoControles reabilitaAposAprovacao(const EntradasRegrasEditor &e);

} // namespace valto::ordens
