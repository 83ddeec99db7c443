// The title editor's conversion and entry-invoice tabs; on an advance title
// the latter shows what compensated the advance.

#include "titulo_pagar_detalhe.h"
#include "titulo_pagar_detalhe_anexos.h"
#include "titulo_pagar_vencimentos_notas_entrada.h"

#include "framework/controls.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "payables/core/consultas_titulo.h"
#include "platform/db/values.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBrush>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Builds and fills the conversion and entry-invoice tabs. montaNotaConversao creates the queries,
// grids and buttons without opening a query. abreConversao loads both sides of the title's latest
// conversion and shows that tab only when there is a destination; abreNotaEntrada loads the
// invoices and the titles settled with the advance; abreTotal loads the advance's totals and
// arranges the invoice tab by the title's ORIGEM. Each of them binds dados_.chave() or a value
// found through it before reopening. The button handlers open a modal window on the grid's current
// invoice.
QString S(const char *s) { return QString::fromUtf8(s); }

// Gives the same statement for either side of a conversion, so both results share their columns
// and rotulosConversao fits both. tipo is joined into the SQL text and not bound, so it has to
// stay a constant of the code, as "O" and "D" are. The supplier comes by a left join: a title
// without a matching supplier still appears, with the name empty.
QString sqlConversao(const char *tipo) {
    return S("/*PRG #4044*/ SELECT T.SEQUENCIAL_TITULO_PAGAR AS CHAVE, F.RAZAO_SOCIAL AS FORNECEDOR, T.DATA_EMISSAO,\n"
             "  T.DATA_VENCIMENTO, T.VALOR, T.CODIGO_EMPRESA_LOCAL AS LOCAL, T.CODIGO_EMPRESA AS EMPRESA, T.NUMERO_TITULO,\n"
             "  C.SEQUENCIAL_CONVERSAO AS CONVERSAO, C.DATA, E.CODIGO_ESPECIE AS ESP\n"
             "FROM VALTO_FIN.ITEM_CONVERSAO_PAGAR I\n"
             "JOIN VALTO_FIN.CONVERSAO_TITULO_PAGAR C ON C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO\n"
             "JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR\n"
             "JOIN VALTO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
             "LEFT JOIN VALTO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
             "WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO AND I.TIPO = '") +
           S(tipo) + S("'\nORDER BY T.SEQUENCIAL_TITULO_PAGAR");
}

// Works by field name and so can run before the query is opened.
void rotulosConversao(db::Query &q) {
    const struct {
        const char *campo, *rotulo;
    } colunas[] = {{"CHAVE", "Chave"},       {"FORNECEDOR", "Fornecedor"}, {"DATA_EMISSAO", "Emissão"},
                   {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR", "Valor"}, {"LOCAL", "Local"},
                   {"EMPRESA", "Empresa"},   {"NUMERO_TITULO", "Número Título"}, {"CONVERSAO", "Conversão"},
                   {"DATA", "Data"},         {"ESP", "Esp"}};
    for (const auto &c : colunas) q.fieldSetup(S(c.campo)).displayLabel = S(c.rotulo);
    // The part after the semicolon is the pattern for negative amounts, which keep the same
    // grouping with a minus in front.
    q.fieldSetup(S("VALOR")).displayFormat = S(",0.00;-,0.00");
    for (const char *c : {"DATA_EMISSAO", "DATA_VENCIMENTO", "DATA"}) q.fieldSetup(S(c)).displayFormat = S("dd/mm/yyyy");
}

} // namespace

// Creates both tabs with their queries closed. Visibility and layout that depend on the title are
// left to abreConversao and abreTotal.
void TF_Titulo_Pagar_Detalhe::montaNotaConversao() {
    tabConversao = new QWidget(PageControl1);
    tabConversao->setObjectName(S("tabConversao"));
    PageControl1->addTab(tabConversao, S("Conversão"));
    auto *conv = new QVBoxLayout(tabConversao);
    Q_ConversaoOrigem = new db::Query(&dados_.database(), this);
    Q_ConversaoOrigem->setObjectName(S("Q_ConversaoOrigem"));
    Q_ConversaoOrigem->setPacketRecords(db::Query::kAllRows);
    Q_ConversaoOrigem->setSql(sqlConversao("O"));
    Q_ConversaoDestino = new db::Query(&dados_.database(), this);
    Q_ConversaoDestino->setObjectName(S("Q_ConversaoDestino"));
    Q_ConversaoDestino->setPacketRecords(db::Query::kAllRows);
    Q_ConversaoDestino->setSql(sqlConversao("D"));
    DBGridOrigem = new DbGrid(tabConversao);
    DBGridOrigem->setObjectName(S("DBGridOrigem"));
    DBGridDestino = new DbGrid(tabConversao);
    DBGridDestino->setObjectName(S("DBGridDestino"));
    // Each query is tied to its grid and caption here, so both sides get the same treatment. The
    // row style below captures a copy of the query pointer, which stays valid after the loop
    // variables are gone.
    for (auto [q, g, rotulo] : {std::tuple{Q_ConversaoOrigem, DBGridOrigem, "Origem"},
                                std::tuple{Q_ConversaoDestino, DBGridDestino, "Destino"}}) {
        rotulosConversao(*q);
        g->setReadOnly(true);
        g->setDataset(q);
        // the title being edited: navy and bold
        g->datasetModel()->rowStyle = [this, q = q](int linha, int papel) -> QVariant {
            if (!q->active()) return {};
            const int chave = q->fieldIndex(S("CHAVE"));
            // The key is compared at each call and not stored, so the highlight follows whichever
            // title the editor has loaded.
            const bool proprio = chave >= 0 && db::variantToInt(q->valueAt(linha, chave)) == dados_.chave();
            if (papel == Qt::ForegroundRole) return proprio ? QBrush(QColor(0, 0, 128)) : QBrush(Qt::black);
            // Only the edited title gets a font of its own; for other rows the empty result keeps
            // the grid's font.
            if (papel == Qt::FontRole && proprio) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        };
        conv->addWidget(new QLabel(S(rotulo), tabConversao));
        conv->addWidget(g, 1);
    }

    tabNotaEntrada = new QWidget(PageControl1);
    tabNotaEntrada->setObjectName(S("tabNotaEntrada"));
    PageControl1->addTab(tabNotaEntrada, S("Nota Entrada"));
    auto *aba = new QVBoxLayout(tabNotaEntrada);
    gbNotaEntrada = new QGroupBox(S("Notas de Entrada"), tabNotaEntrada);
    gbNotaEntrada->setObjectName(S("gbNotaEntrada"));
    aba->addWidget(gbNotaEntrada, 1);
    auto *nota = new QVBoxLayout(gbNotaEntrada);
    auto *botoes = new QHBoxLayout;
    B_AnexosNotaEntrada = new QToolButton(gbNotaEntrada);
    B_AnexosNotaEntrada->setObjectName(S("B_AnexosNotaEntrada"));
    B_AnexosNotaEntrada->setText(S(" &Anexos"));
    SpeedButton6 = new QToolButton(gbNotaEntrada);
    SpeedButton6->setObjectName(S("SpeedButton6"));
    SpeedButton6->setText(S("&Vencimentos"));
    botoes->addWidget(B_AnexosNotaEntrada);
    botoes->addWidget(SpeedButton6);
    botoes->addStretch(1);
    nota->addLayout(botoes);
    Q_NotaEntrada = new db::Query(&dados_.database(), this);
    Q_NotaEntrada->setObjectName(S("Q_NotaEntrada"));
    Q_NotaEntrada->setPacketRecords(db::Query::kAllRows);
    // An invoice is reached by three routes: the title's own invoice, the invoice instalments that
    // point to the title, and the settlements paid with it. UNION drops repeats, so an invoice
    // found by two routes is listed once. VALOR_PAGO adds up what was settled on all titles of the
    // invoice, not just the one being edited, and ADIANTAMENTO adds only titles of origin 'A';
    // coalesce turns the lack of such titles into 0. The parameter appears three times under one
    // name and is set once, in abreNotaEntrada.
    Q_NotaEntrada->setSql(
        S("/*PRG #4044*/ SELECT N.ID_NOTA_ENTRADA AS SEQUENCIAL_NOTA_ENTRADA, N.NUMERO_NOTA, N.SERIE, N.DATA_EMISSAO,\n"
          "  N.VALOR_TOTAL,\n"
          "  (SELECT coalesce(sum(VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, sysdate())), 0)\n"
          "     FROM VALTO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.ID_NOTA_ENTRADA) AS VALOR_PAGO,\n"
          "  (SELECT coalesce(sum(T.VALOR), 0) FROM VALTO_FIN.TITULO_PAGAR T\n"
          "    WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.ID_NOTA_ENTRADA AND T.ORIGEM = 'A') AS ADIANTAMENTO\n"
          "FROM VALTO_MAT.NOTA_ENTRADA N\n"
          "WHERE N.ID_NOTA_ENTRADA IN (\n"
          "  SELECT T.SEQUENCIAL_NOTA_ENTRADA FROM VALTO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
          "  UNION SELECT V.SEQUENCIAL_NOTA_ENTRADA FROM VALTO_MAT.VENCIMENTOS_NOTA V\n"
          "         WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
          "  UNION SELECT AN.ID_NOTA_ENTRADA FROM VALTO_PEC.ACERTO_FORMA_PAGAMENTO F\n"
          "          JOIN VALTO_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = F.ID_ACERTO\n"
          "         WHERE F.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)\n"
          "ORDER BY N.DATA_EMISSAO, N.ID_NOTA_ENTRADA"));
    const struct {
        const char *campo, *rotulo;
    } colunas[] = {{"SEQUENCIAL_NOTA_ENTRADA", "Chave"}, {"NUMERO_NOTA", "Nota"},   {"SERIE", "Série"},
                   {"DATA_EMISSAO", "Emissão"},          {"VALOR_TOTAL", "Valor"}, {"VALOR_PAGO", "Pago"},
                   {"ADIANTAMENTO", "Adiantamento"}};
    for (const auto &c : colunas) Q_NotaEntrada->fieldSetup(S(c.campo)).displayLabel = S(c.rotulo);
    for (const char *c : {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"}) Q_NotaEntrada->fieldSetup(S(c)).displayFormat = S(",0.00");
    Q_NotaEntrada->fieldSetup(S("DATA_EMISSAO")).displayFormat = S("dd/mm/yyyy");
    // Runs at each opening, so the attachments button follows the invoices of the title just
    // loaded. The due-dates button has no such switch; its handler returns when the list is empty.
    Q_NotaEntrada->afterOpen = [this](db::Query &q) { B_AnexosNotaEntrada->setEnabled(!q.isEmpty()); };
    DBGridNotaEntrada = new DbGrid(gbNotaEntrada);
    DBGridNotaEntrada->setObjectName(S("DBGridNotaEntrada"));
    DBGridNotaEntrada->setReadOnly(true);
    DBGridNotaEntrada->setDataset(Q_NotaEntrada);
    nota->addWidget(DBGridNotaEntrada, 1);
    connect(B_AnexosNotaEntrada, &QToolButton::clicked, this, guarded([this](bool) { B_AnexosNotaEntradaClick(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton6Click(); }));
    auto *vencimentos = new QAction(S("&Vencimentos"), DBGridNotaEntrada);
    DBGridNotaEntrada->addAction(vencimentos);
    // Qt shows the grid's actions as its popup. The action does not follow the button's state by
    // itself, hence the test in its handler below.
    DBGridNotaEntrada->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(vencimentos, &QAction::triggered, this, guarded([this](bool) {
                if (SpeedButton6->isEnabled()) SpeedButton6Click();
            }));
    // a double click on the invoice list edits the current attachment, as on the attachment grid
    connect(DBGridNotaEntrada, &QAbstractItemView::doubleClicked, this, guarded([this](const QModelIndex &) {
                if (B_ModificaAnexos->isEnabled()) B_ModificaAnexosClick();
            }));

    // Created for any title; abreTotal shows or hides it together with the totals panel.
    gbTipoBaixa = new QGroupBox(S("Títulos Baixados com o Adiantamento"), tabNotaEntrada);
    gbTipoBaixa->setObjectName(S("gbTipoBaixa"));
    aba->addWidget(gbTipoBaixa, 1);
    Q_TipoBaixa = new db::Query(&dados_.database(), this);
    Q_TipoBaixa->setObjectName(S("Q_TipoBaixa"));
    Q_TipoBaixa->setPacketRecords(db::Query::kAllRows);
    Q_TipoBaixa->setSql(titulos::sqlTipoBaixa());
    const struct {
        const char *campo, *rotulo;
    } baixas[] = {{"FORNECEDOR", "Fornecedor"}, {"NUMERO_TITULO", "Número Título"}, {"DATA_BAIXA", "Data Baixa"},
                  {"VALOR_PAGO", "Valor Pago"}};
    for (const auto &c : baixas) Q_TipoBaixa->fieldSetup(S(c.campo)).displayLabel = S(c.rotulo);
    Q_TipoBaixa->fieldSetup(S("VALOR_PAGO")).displayFormat = S(",0.00");
    Q_TipoBaixa->fieldSetup(S("DATA_BAIXA")).displayFormat = S("dd/mm/yyyy");
    DBGridTipoBaixa = new DbGrid(gbTipoBaixa);
    DBGridTipoBaixa->setObjectName(S("DBGridTipoBaixa"));
    DBGridTipoBaixa->setReadOnly(true);
    DBGridTipoBaixa->setDataset(Q_TipoBaixa);
    (new QVBoxLayout(gbTipoBaixa))->addWidget(DBGridTipoBaixa);

    Q_Total = new db::Query(&dados_.database(), this);
    Q_Total->setObjectName(S("Q_Total"));
    Q_Total->setPacketRecords(db::Query::kAllRows);
    Q_Total->setSql(titulos::sqlTotalAdiantamento());
    auto *total = new QFrame(tabNotaEntrada);
    total->setObjectName(S("p_Total"));
    total->setFrameShape(QFrame::StyledPanel);
    p_Total = total;
    auto *totais = new QHBoxLayout(p_Total);
    // Adds one caption and amount pair to the totals row and returns the amount's label. The order
    // of the calls below is the order from left to right. The format is set on the field because
    // the label later receives its displayText().
    const auto valor = [&](const char *nome, const char *rotulo, const char *campo) {
        Q_Total->fieldSetup(S(campo)).displayFormat = S("##,###,##0.00");
        auto *l = new QLabel(p_Total);
        l->setObjectName(S(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(110);
        totais->addWidget(new QLabel(S(rotulo), p_Total));
        totais->addWidget(l);
        totais->addSpacing(16);
        return l;
    };
    DBTextValorAdiantamento = valor("DBTextValorAdiantamento", "Valor Adiantamento", "VALOR_ADIANTAMENTO");
    DBTextCompensado = valor("DBTextCompensado", "Total Compensado", "T_COMPENSADO");
    DBTextResarcido = valor("DBTextResarcido", "Total Ressarcido", "T_RESARCIDO");
    DBTextSaldo = valor("DBTextSaldo", "Saldo", "SALDO");
    totais->addStretch(1);
    aba->addWidget(p_Total);
    // Runs inside the reopen in abreTotal. An empty result clears the four labels, so no amount of
    // a title shown earlier remains. The field names must match those given to valor above, or the
    // formats would not apply.
    Q_Total->afterOpen = [this](db::Query &q) {
        const std::pair<QLabel *, const char *> campos[] = {{DBTextValorAdiantamento, "VALOR_ADIANTAMENTO"},
                                                            {DBTextCompensado, "T_COMPENSADO"},
                                                            {DBTextResarcido, "T_RESARCIDO"},
                                                            {DBTextSaldo, "SALDO"}};
        for (const auto &[l, c] : campos) l->setText(q.isEmpty() ? QString() : q.fieldByName(S(c)).displayText());
    };
}

// Needs MainTable on the title's row, since ORIGEM decides whether the compensation parts appear,
// how tall the invoice group is and what the tab is called.
void TF_Titulo_Pagar_Detalhe::abreTotal() {
    Q_Total->paramByName(S("CHAVE")).setValue(dados_.chave());
    Q_Total->reopen();
    // every showing sets both ways: the same editor shows titles of any origin
    const titulos::AbaNotaEntrada a = titulos::abaNotaEntrada(MainTable->fieldByName(S("ORIGEM")).asString());
    p_Total->setVisible(a.compensacao);
    gbTipoBaixa->setVisible(a.compensacao);
    // The cast is unchecked and relies on montaNotaConversao giving this tab a QVBoxLayout; a
    // layout that is not a box layout there would break it.
    auto *aba = static_cast<QBoxLayout *>(tabNotaEntrada->layout());
    if (a.alturaNotaEntrada > 0) {
        // A given height pins the invoice group, and stretch 0 leaves the remaining room to the
        // group of settled titles.
        gbNotaEntrada->setFixedHeight(a.alturaNotaEntrada);
        aba->setStretchFactor(gbNotaEntrada, 0);
    } else {
        // setFixedHeight sets minimum and maximum alike, so both have to be released before the
        // group can grow again; QWIDGETSIZE_MAX is Qt's value for no maximum.
        gbNotaEntrada->setMinimumHeight(0);
        gbNotaEntrada->setMaximumHeight(QWIDGETSIZE_MAX);
        aba->setStretchFactor(gbNotaEntrada, 1);
    }
    // a tab bar told its text lays every tab out again, even for the same text
    const int indice = PageControl1->indexOf(tabNotaEntrada);
    if (PageControl1->tabText(indice) != a.legenda) PageControl1->setTabText(indice, a.legenda);
}

// Finds the title's conversion, loads its two sides and decides whether the tab is offered.
void TF_Titulo_Pagar_Detalhe::abreConversao() {
    // A title may be in more than one conversion; the descending order with LIMIT 1 takes the
    // highest number. Of conversions 12 and 31, the grids show 31.
    const QVariant conversao = dados_.database().scalar(
        S("/*PRG #4044*/ SELECT SEQUENCIAL_CONVERSAO FROM VALTO_FIN.ITEM_CONVERSAO_PAGAR\n"
          " WHERE SEQUENCIAL_TITULO_PAGAR = :chave ORDER BY SEQUENCIAL_CONVERSAO DESC LIMIT 1"),
        db::Params{{S("chave"), dados_.chave()}});
    for (db::Query *q : {Q_ConversaoOrigem, Q_ConversaoDestino}) {
        // Without a conversion the parameter is null, and an SQL comparison with null matches no
        // row. Both grids then open empty instead of keeping the previous title's rows.
        q->paramByName(S("SEQUENCIAL_CONVERSAO")).setValue(conversao.isValid() ? conversao : QVariant());
        q->reopen();
    }
    // Has to follow the loop, as it depends on the rows just read. The destination side alone
    // decides.
    mostraAba(PageControl1, tabConversao, !Q_ConversaoDestino->isEmpty());
}

// Reloads both lists for the current title. Reopening Q_NotaEntrada also fires its afterOpen,
// which updates the attachments button.
void TF_Titulo_Pagar_Detalhe::abreNotaEntrada() {
    Q_NotaEntrada->paramByName(S("SEQUENCIAL_TITULO_PAGAR")).setValue(dados_.chave());
    Q_NotaEntrada->reopen();
    Q_TipoBaixa->paramByName(S("chave")).setValue(dados_.chave());
    Q_TipoBaixa->reopen();
}

void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick() {
    if (!Q_NotaEntrada->active() || Q_NotaEntrada->isEmpty()) return;
    auto *janela = new TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(dados_.database(), this);
    // The window loads the invoice's attachments before it is shown, and the result says whether
    // there is something to show. If not, the user gets a warning and the window never appears.
    const bool temAnexos = janela->abre(Q_NotaEntrada->fieldByName(S("SEQUENCIAL_NOTA_ENTRADA")).value());
    if (temAnexos)
        janela->exec();
    else
        messageBox(titulos::msg::kNotaSemAnexos, QString(), Icon::Warning, Ok);
    // Reached with or without attachments, so the window created above does not stay behind as a
    // child of the editor.
    destroyWindow(janela);
}

// Serves both the button and the popup's action. It works on the grid's current invoice and does
// nothing when the list is closed or empty.
void TF_Titulo_Pagar_Detalhe::SpeedButton6Click() {
    if (!Q_NotaEntrada->active() || Q_NotaEntrada->isEmpty()) return;
    const qlonglong nota = Q_NotaEntrada->fieldByName(S("SEQUENCIAL_NOTA_ENTRADA")).asInteger();
    // Stops before a window is created when the row carries no positive invoice key.
    if (nota < 1) return;
    auto *janela = new TF_Titulo_Pagar_Vencimentos_Notas_Entrada(dados_.database(), this);
    // The key must be set before exec, which returns only when the window is closed. The invoice
    // list is not reopened afterwards.
    janela->pb_Sequencial_Nota_Entrada = nota;
    janela->exec();
    destroyWindow(janela);
}

} // namespace valto::ui
