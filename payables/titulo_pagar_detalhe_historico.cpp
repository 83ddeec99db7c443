// The title editor's payment history: the tab, its summary panels and the
// printed history.

#include "titulo_pagar_detalhe.h"

#include "framework/core/routines.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/preview.h"
#include "payables/core/historico_pagamento.h"
#include "platform/core/clock.h"
#include "platform/db/values.h"
#include "platform/report/report.h"

#include <algorithm>

#include <QAction>
#include <QBrush>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Builds, fills and prints the payment history of the title being edited. montaHistorico creates
// the queries, grid and panels without opening a query; abreHistorico then binds the title's key,
// runs Q_Baixa and calls mostraResumo, which settles the currencies and runs Q_Resumo. The printed
// report takes its rows from Q_Baixa but its totals from the texts and visibility of the tab's
// labels, so abreHistorico has to run before relatorioHistorico. montaPaineis sets the national or
// foreign arrangement, both at construction and after each load.
QString S(const char *s) { return QString::fromUtf8(s); }

// The label starts without text; abreHistorico or mostraResumo fills it. The parent given here may
// be provisional, since a label later added to a panel's layout becomes that panel's child.
QLabel *rotulo(QWidget *pai, const char *nome) {
    auto *l = new QLabel(pai);
    l->setObjectName(S(nome));
    return l;
}

// A caption passed as legenda is reused and takes titulo as its first text; otherwise a new label
// is made that no member points to. That is why lbMoedaEstrangeira reads "Liquidado" until
// mostraResumo gives it the currency's label. Adding both labels to the frame's layout makes the
// frame their parent, so they hide together with it.
QWidget *painel(QWidget *pai, const char *nome, const QString &titulo, QLabel *valor, QLabel *legenda = nullptr) {
    auto *p = new QFrame(pai);
    p->setObjectName(S(nome));
    p->setFrameShape(QFrame::StyledPanel);
    auto *lay = new QHBoxLayout(p);
    auto *t = legenda ? legenda : new QLabel(titulo, p);
    if (legenda) legenda->setText(titulo);
    lay->addWidget(t);
    lay->addWidget(valor);
    return p;
}

} // namespace

// Needs PageControl1 and dados_ ready. It sets SQL, captions and formats but binds no parameter,
// so the grid and the amounts stay blank until abreHistorico.
void TF_Titulo_Pagar_Detalhe::montaHistorico() {
    tabHistorico = new QWidget(PageControl1);
    tabHistorico->setObjectName(S("tabHistorico"));
    PageControl1->addTab(tabHistorico, S("Histórico Pagamento"));
    auto *lay = new QVBoxLayout(tabHistorico);
    auto *topo = new QHBoxLayout;
    b_imprimir = new QToolButton(tabHistorico);
    b_imprimir->setObjectName(S("b_imprimir"));
    b_imprimir->setText(S("Im&prime"));
    topo->addWidget(b_imprimir);
    topo->addStretch(1);
    lay->addLayout(topo);

    Q_Baixa = new db::Query(&dados_.database(), this);
    Q_Baixa->setObjectName(S("Q_Baixa"));
    Q_Baixa->setPacketRecords(db::Query::kAllRows);
    Q_Baixa->setSql(titulos::sqlHistoricoPagamento());
    const struct {
        const char *campo, *rotulo;
    } colunas[] = {{"CONCILIADO", "Conc."},      {"DATA", "Data"},           {"TIPO", "Tipo"},
                   {"MOEDA", "Moeda"},           {"VALOR_BRUTO", "Bruto"},   {"ACRESCIMOS", "Acréscimos"},
                   {"DESCONTOS", "Descontos"},   {"VALOR_LIQUIDO", "Líquido"}, {"BANCO", "Banco"},
                   {"AGENCIA", "Agência"},       {"CONTA", "Conta"},         {"DOCUMENTO", "Documento"},
                   {"USUARIO", "Usuário"},       {"VALOR_COTACAO", "Cotação"}, {"OBSERVACAO", "Observação"},
                   {"DESCRICAO_ORIGEM", "Origem"}, {"SITUACAO", "Situação"}};
    for (const auto &c : colunas) Q_Baixa->fieldSetup(S(c.campo)).displayLabel = S(c.rotulo);
    // Hidden in the grid but still needed in the dataset: ESTORNO decides the red rows on screen
    // and on paper, and VALOR_ABERTO feeds the "Em Aberto" label.
    for (const char *oculto : {"ESTORNO", "DATA_CRIACAO", "VALOR_ABERTO", "VALOR_LIQUIDADO", "ORIGEM"})
        Q_Baixa->fieldSetup(S(oculto)).visible = false;
    Q_Baixa->fieldSetup(S("DATA")).displayFormat = S("dd/mm/yyyy");
    // Q_BaixaAfterOpen's formats
    for (const char *c : {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "VALOR_ABERTO", "VALOR_COTACAO",
                          "VALOR_LIQUIDADO"})
        Q_Baixa->fieldSetup(S(c)).displayFormat = S("##,###,##0.00");
    DBGridBaixa = new DbGrid(tabHistorico);
    DBGridBaixa->setObjectName(S("DBGridBaixa"));
    DBGridBaixa->setReadOnly(true);
    DBGridBaixa->setDataset(Q_Baixa);
    // a reversal's row in red
    DBGridBaixa->datasetModel()->rowStyle = [this](int linha, int papel) -> QVariant {
        // An empty result leaves the grid's own style in place. Rows can only be read while the
        // query is open, hence the test before the field lookup.
        if (papel != Qt::ForegroundRole || !Q_Baixa->active()) return {};
        const int estorno = Q_Baixa->fieldIndex(S("ESTORNO"));
        if (estorno < 0) return {};
        return db::variantToInt(Q_Baixa->valueAt(linha, estorno)) == 1 ? QBrush(Qt::red) : QBrush(Qt::black);
    };
    lay->addWidget(DBGridBaixa, 1);

    Q_Resumo = new db::Query(&dados_.database(), this);
    Q_Resumo->setObjectName(S("Q_Resumo"));
    Q_Resumo->setPacketRecords(db::Query::kAllRows);
    Q_Resumo->setSql(titulos::sqlResumoPagamento());
    // mostraResumo copies these columns with displayText(), so the format given here is the one
    // that reaches the labels and, through them, the printed totals.
    for (const char *c : {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"})
        Q_Resumo->fieldSetup(S(c)).displayFormat = S(",0.00");

    auto *resumo = new QHBoxLayout;
    pnlLegenda = new QLabel(S("Estorno em vermelho"), tabHistorico);
    pnlLegenda->setObjectName(S("pnlLegenda"));
    lbLiquidadoNacional = rotulo(tabHistorico, "lbLiquidadoNacional");
    DBText11 = rotulo(tabHistorico, "DBText11");
    pnlNacional = new QFrame(tabHistorico);
    pnlNacional->setObjectName(S("pnlNacional"));
    lbMoedaNacional = new QLabel(S("Moeda Nacional"), pnlNacional);
    lbMoedaNacional->setObjectName(S("lbMoedaNacional"));
    lbLiquidado1 = rotulo(pnlNacional, "lbLiquidado1");
    lbLiquidado1Valor = rotulo(pnlNacional, "lbLiquidado1Valor");
    lbLiquidado2 = rotulo(pnlNacional, "lbLiquidado2");
    lbLiquidado2Valor = rotulo(pnlNacional, "lbLiquidado2Valor");
    {
        auto *l = new QGridLayout(pnlNacional);
        l->addWidget(lbMoedaNacional, 0, 0, 1, 4);
        l->addWidget(new QLabel(S("Liquidado"), pnlNacional), 1, 0);
        l->addWidget(lbLiquidadoNacional, 1, 1);
        l->addWidget(new QLabel(S("Em Aberto"), pnlNacional), 1, 2);
        l->addWidget(DBText11, 1, 3);
        l->addWidget(lbLiquidado1, 2, 0);
        l->addWidget(lbLiquidado1Valor, 2, 1);
        l->addWidget(lbLiquidado2, 3, 0);
        l->addWidget(lbLiquidado2Valor, 3, 1);
    }
    // These rows stay hidden until mostraResumo finds a foreign currency to put in them. A hidden
    // widget takes no room in the grid layout, which lets the panel's height follow the rows in
    // use.
    for (QLabel *l : {lbLiquidado1, lbLiquidado1Valor, lbLiquidado2, lbLiquidado2Valor}) l->hide();
    Q_ConfigValto = new db::Query(&dados_.database(), this);
    Q_ConfigValto->setObjectName(S("Q_ConfigValto"));
    Q_ConfigValto->setPacketRecords(db::Query::kAllRows);
    Q_ConfigValto->setSql(titulos::sqlConfigValto());
    lbCotacaoHoje = rotulo(tabHistorico, "lbCotacaoHoje");
    pnlCotacao = painel(tabHistorico, "pnlCotacao", S("Cotação"), lbCotacaoHoje);
    lbMoedaEstrangeira = rotulo(tabHistorico, "lbMoedaEstrangeira");
    lbLiquidadoEstrangeira = rotulo(tabHistorico, "lbLiquidadoEstrangeira");
    pnlEstrangeira = painel(tabHistorico, "pnlEstrangeira", S("Liquidado"), lbLiquidadoEstrangeira, lbMoedaEstrangeira);
    for (QWidget *w : {pnlLegenda, pnlNacional, pnlCotacao, pnlEstrangeira}) resumo->addWidget(w);
    resumo->addStretch(1);
    lay->addLayout(resumo);
    // Starts in the national arrangement, as no title has been read yet to say otherwise.
    montaPaineis(false);

    connect(b_imprimir, &QToolButton::clicked, this, guarded([this](bool) { b_imprimirClick(); }));
    // the popup's "Imprime" acts while the button is enabled
    auto *imprime = new QAction(S("Imprime"), DBGridBaixa);
    DBGridBaixa->addAction(imprime);
    // With this policy Qt builds the popup from the grid's own actions, so adding the action to
    // the grid is enough to offer it.
    DBGridBaixa->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(imprime, &QAction::triggered, this, guarded([this](bool) {
                if (b_imprimir->isEnabled()) b_imprimirClick();
            }));
}

// Sets each panel both ways, so a call fully replaces the arrangement left by the previous title.
// The national panel is narrowed from 608 to 409 when the two foreign panels have to fit beside
// it. Only the width is fixed here; the height belongs to mostraResumo.
void TF_Titulo_Pagar_Detalhe::montaPaineis(bool estrangeira) {
    pnlLegenda->setVisible(true);
    pnlNacional->setVisible(true);
    pnlCotacao->setVisible(estrangeira);
    pnlEstrangeira->setVisible(estrangeira);
    if (estrangeira) {
        pnlNacional->setFixedWidth(409);
    } else {
        pnlNacional->setFixedWidth(608);
    }
}

// Loads the history of the current title; MainTable must already stand on its row. Q_Baixa is
// reopened first because the print button and the "Em Aberto" amount both depend on whether it has
// rows.
void TF_Titulo_Pagar_Detalhe::abreHistorico() {
    db::Query &t = *MainTable;
    Q_Baixa->paramByName(S("sequencial")).setValue(dados_.chave());
    // A date with an empty QTime becomes midnight in Qt, so the query receives the start of the
    // current day and not the present moment.
    Q_Baixa->paramByName(S("HOJE")).setValue(QDateTime(Clock::currentDate(), QTime()));
    Q_Baixa->reopen();
    // Printing needs at least one payment row and travadoTributacao_ off. The popup's action looks
    // at this same enabled state.
    b_imprimir->setEnabled(!Q_Baixa->isEmpty() && !travadoTributacao_);
    mostraResumo();
    // "Em Aberto": the current payment row's, or the title's updated value without payments
    DBText11->setText(Q_Baixa->isEmpty() ? t.fieldByName(S("VALOR_ATUALIZADO")).asDecimal().toBr(2)
                                         : Q_Baixa->fieldByName(S("VALOR_ABERTO")).asDecimal().toBr(2));
    // a settled title's rate reads 0: shown only, the row is not touched
    const bool aberto = !t.fieldByName(S("VALOR_ABERTO")).asDecimal().isZero();
    // Four decimals here, against two for the amounts. With 150.00 open the label shows
    // COTACAO_HOJE; with 0.00 open it shows a zero, also to four places.
    lbCotacaoHoje->setText(aberto ? t.fieldByName(S("COTACAO_HOJE")).asDecimal().toBr(4) : Decimal().toBr(4));
}

// Works in three steps: gathers currency codes and symbols, lets resumoHistorico decide what is
// shown, then runs Q_Resumo for the chosen currencies and fills the labels. The order matters,
// since Q_Resumo's currency parameters come out of the second step.
void TF_Titulo_Pagar_Detalhe::mostraResumo() {
    db::Query &t = *MainTable;
    Q_ConfigValto->paramByName(S("sequencial")).setValue(dados_.chave());
    Q_ConfigValto->reopen();
    // Without a configuration row each code reads 0 and each symbol is empty, so the summary is
    // still worked out and no field of an empty query is read.
    const auto codigo = [&](const char *c) {
        return Q_ConfigValto->isEmpty() ? 0 : Q_ConfigValto->fieldByName(S(c)).asInteger();
    };
    const auto texto = [&](const char *c) {
        return Q_ConfigValto->isEmpty() ? QString() : Q_ConfigValto->fieldByName(S(c)).asString();
    };
    titulos::MoedasResumo m;
    // the row's currency, which may not be stored yet
    m.moedaTitulo = t.fieldByName(S("CODIGO_INDICE")).isNull() ? 0 : t.fieldByName(S("CODIGO_INDICE")).asInteger();
    // The symbol read with the configuration belongs to the stored currency. If the stored code is
    // 1 and the row being edited now has 3, the codes differ and the symbol of 3 is looked up
    // instead.
    m.cifraTitulo = m.moedaTitulo == codigo("MOEDA_TITULO") ? texto("CIFRA_TITULO") : titulos::RetornaCifra(dados_.database(), m.moedaTitulo);
    m.moedaNacional = codigo("MOEDA_NACIONAL");
    m.cifraNacional = texto("CIFRA_NACIONAL");
    m.moedaEstrangeira1 = codigo("MOEDA_ESTRANGEIRA1");
    m.cifraEstrangeira1 = texto("CIFRA_ESTRANGEIRA1");
    m.contaMoedaInternacional = int(codigo("CONTA_MOEDA_INTERNACIONAL"));
    m.moedaPagamento1 = codigo("MOEDA1");
    m.cifraPagamento1 = texto("CIFRA1");
    m.moedaPagamento2 = codigo("MOEDA2");
    m.cifraPagamento2 = texto("CIFRA2");
    const titulos::ResumoHistorico r = titulos::resumoHistorico(m);

    // Code 0 means no currency and is bound as null; a code such as 2 is bound as it is.
    const auto moeda = [](qlonglong c) { return c == 0 ? QVariant() : QVariant(c); };
    Q_Resumo->paramByName(S("sequencial")).setValue(dados_.chave());
    Q_Resumo->paramByName(S("moeda_internacional1")).setValue(moeda(r.moedaResumo1()));
    Q_Resumo->paramByName(S("moeda_internacional2")).setValue(moeda(r.moedaResumo2()));
    Q_Resumo->reopen();

    lbMoedaNacional->setText(r.rotuloNacional);
    montaPaineis(r.estrangeira);
    lbMoedaEstrangeira->setText(r.rotuloEstrangeira);
    lbLiquidadoNacional->setText(Q_Resumo->fieldByName(S("VALOR_LIQUIDADO_N")).displayText());
    lbLiquidadoEstrangeira->setText(Q_Resumo->fieldByName(S("VALOR_LIQUIDADO1_E")).displayText());
    // The three arrays run in parallel: entry 0 of r.linhas goes with lbLiquidado1 and
    // VALOR_LIQUIDADO1_E, entry 1 with the second pair. Changing the order of one means changing
    // the others.
    QLabel *rotulos[] = {lbLiquidado1, lbLiquidado2};
    QLabel *valores[] = {lbLiquidado1Valor, lbLiquidado2Valor};
    const char *colunas[] = {"VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"};
    // Goes through both rows even when fewer are needed, so rows left by another title are
    // cleared. With one entry in r.linhas, row 0 is shown and row 1 is hidden and emptied.
    for (size_t i = 0; i < 2; ++i) {
        const bool mostra = i < r.linhas.size();
        rotulos[i]->setVisible(mostra);
        valores[i]->setVisible(mostra);
        rotulos[i]->setText(mostra ? r.linhas[i].rotulo : QString());
        valores[i]->setText(mostra ? Q_Resumo->fieldByName(S(colunas[i])).displayText() : QString());
    }
    // the panel grows to the rows it shows; measured again only when they change
    if (int(r.linhas.size()) != linhasResumo_) {
        linhasResumo_ = int(r.linhas.size());
        // Drops the layout's cached size, so the hint on the next line counts the rows just shown
        // or hidden.
        pnlNacional->layout()->invalidate();
        pnlNacional->setFixedHeight(pnlNacional->layout()->sizeHint().height());
    }
}

// Builds the report without running it. Totals and the title's head are copied as text at this
// point, while the payment rows are read later through the pointer to Q_Baixa, which must
// therefore stay open for as long as the report is used.
std::unique_ptr<report::Report> TF_Titulo_Pagar_Detalhe::relatorioHistorico() {
    using namespace report;
    db::Query &t = *MainTable;
    auto r = std::make_unique<Report>();
    r->title = S("Histórico Pagamento");
    r->data = Q_Baixa;
    const double w = r->printableWidthMm();
    // logo, title and the title's head on every page, the column heads below them
    Band &titulo = r->pageHeader;
    titulo.height = 28;
    if (auto logo = LogotipoEmpresa()) titulo.add(image({0, 0, 28, 14}, *logo));
    // Leaving 30 mm on each side centres the heading on the page and keeps it clear of the 28 mm
    // logo.
    titulo.add(text({30, 3, w - 60, 7}, S("Histórico Pagamento"))).size(13).setBold().center();
    const QString cabecalho[] = {S("Empresa"), S("Fornecedor"), S("Vencimento"), S("N° Título"), S("Valor")};
    const QString valores[] = {t.fieldByName(S("CODIGO_EMPRESA")).asString() + S(" - ") +
                                   t.fieldByName(S("RAZAO_SOCIAL_EMPRESA")).asString(),
                               t.fieldByName(S("CODIGO_FORNECEDOR")).asString() + S(" - ") +
                                   t.fieldByName(S("RAZAO_SOCIAL_FORNECEDOR")).asString(),
                               t.fieldByName(S("DATA_VENCIMENTO")).asDate().toString(S("dd/MM/yyyy")),
                               t.fieldByName(S("NUMERO_TITULO")).asString(),
                               t.fieldByName(S("VALOR")).asDecimal().toBr(2)};
    // Left edges of the five head columns, in millimetres. A width is the distance to the next
    // edge less 1.5: the first gets 62 - 0 - 1.5 = 60.5, and the last runs to the printable width.
    const double xs[] = {0, 62, 124, 148, 170};
    for (int i = 0; i < 5; ++i) {
        // a blank between one head's text and the next
        const double largura = (i < 4 ? xs[i + 1] : w) - xs[i] - 1.5;
        titulo.add(text({xs[i], 16, largura, 5}, cabecalho[i])).size(7).setBold();
        titulo.add(text({xs[i], 21, largura, 5}, valores[i])).size(7);
    }
    struct Coluna {
        const char *rotulo, *campo;
        double largura;
        bool numero;
    };
    // Widths are in millimetres and add up to 190, so widening one column means narrowing another
    // or checking the page. The grid's rate, observation, origin and situation columns are not
    // printed.
    const Coluna colunas[] = {{"Conc.", "CONCILIADO", 8, false},  {"Data", "DATA", 15, false},
                              {"Tipo", "TIPO", 25, false},       {"Moeda", "MOEDA", 10, false},
                              {"Bruto", "VALOR_BRUTO", 16, true}, {"Acréscimos", "ACRESCIMOS", 15, true},
                              {"Descontos", "DESCONTOS", 16, true}, {"Líquido", "VALOR_LIQUIDO", 16, true},
                              {"Banco", "BANCO", 10, false},     {"Agência", "AGENCIA", 12, false},
                              {"Conta", "CONTA", 14, false},     {"Documento", "DOCUMENTO", 20, false},
                              {"Usuário", "USUARIO", 13, false}};
    Band &cab = titulo;
    // cab is the same band as titulo, so the old height is kept before it grows: the column heads
    // start at 28 and the band ends at 34.
    const double topo = titulo.height;
    cab.height = topo + 6;
    Band &det = r->detail;
    det.height = 5;
    double x = 0;
    // a reversal prints red and italic, as the grid shows it red
    const auto estorno = [](Context &c) { return db::variantToInt(c.value(S("ESTORNO"))) != 0; };
    for (const Coluna &c : colunas) {
        // each column keeps a blank before the next: a right-aligned amount
        // never touches the bank beside it
        const double largura = c.largura - 1.5;
        Element &e = cab.add(text({x, topo, largura, 5}, S(c.rotulo)));
        e.size(6.5).setBold();
        const QString campo = S(c.campo);
        // a payment without a bank movement has no bank, agency or account to print
        const bool daConta = campo == S("BANCO") || campo == S("AGENCIA") || campo == S("CONTA");
        // a settlement type's long name goes on over more lines rather than cut;
        // its first line level with the line's other values
        Element d = daConta ? computed({x, 0, largura, 5},
                                       [campo](Context &ctx) {
                                           // These columns also print blank when the value is "0"
                                           // once trimmed.
                                           const QString v = ctx.text(campo).trimmed();
                                           return v == S("0") ? QString() : v;
                                       })
                    : campo == S("TIPO") ? memo({x, 1, largura, 4}, campo)
                                         : field({x, 0, largura, 5}, campo);
        d.size(6.5);
        if (campo == S("DATA")) d.date();
        if (c.numero) {
            e.right();
            d.number(2).right();
        }
        // Each value is placed twice at the same spot under opposite conditions, so a row prints
        // either the plain or the red one. The copy is taken after the date, number and alignment
        // settings, which both versions need.
        Element vermelho = d;
        vermelho.color = Qt::red;
        vermelho.setItalic();
        det.add(std::move(d)).when([estorno](Context &ctx) { return !estorno(ctx); });
        det.add(std::move(vermelho)).when(estorno);
        // Advances by the full width, not the reduced one, which leaves the gap: "Conc." covers 0
        // to 6.5 and "Data" starts at 8.
        x += c.largura;
    }
    cab.add(hline(0, w, topo + 5.8));
    Band &soma = r->summary;
    soma.height = 14;
    // the totals the tab shows, placed as it shows them
    const titulos::TotaisImpressos tot = titulos::totaisImpressos(
        pnlEstrangeira->isVisibleTo(this), pnlNacional->isVisibleTo(this), S("Liquidado"), lbMoedaEstrangeira->text());
    soma.add(hline(0, w, 1));
    // y is the top of the next total; each printed row moves it down 5 mm, so absent totals leave
    // no hole.
    double y = 2;
    if (tot.nacional) {
        soma.add(text({0, y, 40, 5}, tot.legendaNacional)).size(7).setBold();
        soma.add(text({40, y, 30, 5}, lbLiquidadoNacional->text())).size(7).right();
        y += 5;
    }
    if (tot.estrangeira) {
        soma.add(text({0, y, 40, 5}, S("Liquidado ") + tot.legendaEstrangeira)).size(7).setBold();
        soma.add(text({40, y, 30, 5}, lbLiquidadoEstrangeira->text())).size(7).right();
        y += 5;
    } else if (lbLiquidado1->isVisibleTo(this)) {
        // a national title paid in a foreign currency: that currency's row as the tab shows it
        soma.add(text({0, y, 40, 5}, lbLiquidado1->text())).size(7).setBold();
        soma.add(text({40, y, 30, 5}, lbLiquidado1Valor->text())).size(7).right();
        y += 5;
    }
    // the second foreign currency the payments used, below the first
    if (lbLiquidado2->isVisibleTo(this)) {
        soma.add(text({0, y, 40, 5}, lbLiquidado2->text())).size(7).setBold();
        soma.add(text({40, y, 30, 5}, lbLiquidado2Valor->text())).size(7).right();
        y += 5;
    }
    // 14 mm is the minimum. Two totals end at y = 12 and still fit; three end at 17 and raise the
    // band to 19.
    soma.height = std::max(soma.height, y + 2);
    Element &legenda = soma.add(text({145, 2, w - 145, 5}, S("Estorno em vermelho")));
    legenda.size(7).setItalic();
    legenda.color = Qt::red;
    // The totals on the left end at 70 mm, so the open amount starts at 80 and the legend at 145,
    // all on the first row.
    soma.add(text({80, 2, 30, 5}, S("Em Aberto"))).size(7).setBold();
    soma.add(text({110, 2, 30, 5}, DBText11->text())).size(7).right();
    r->pageFooter.height = 6;
    r->pageFooter.add(text({0, 0, w, 5}, S("Página {page} de {pages}"))).size(6.5).right();
    return r;
}

// Opens the history first if it was never loaded, which also fills the labels the report copies.
// The emptiness test comes after that, because the load may find no payments.
void TF_Titulo_Pagar_Detalhe::b_imprimirClick() {
    if (!Q_Baixa->active()) abreHistorico();
    if (Q_Baixa->isEmpty()) {
        messageBox(titulos::msg::kSemDadosImprimir, QString(), Icon::Information, Ok);
        return;
    }
    // Held in this method because the viewer gets the report by reference and needs it for the
    // whole of Execute.
    const std::unique_ptr<report::Report> r = relatorioHistorico();
    TF_Preview viewer(this);
    viewer.Execute(*r);
}

} // namespace valto::ui
