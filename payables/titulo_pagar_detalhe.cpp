/*
 * Edits one payable title in a tabbed window and keeps its cost rows, derived amounts and enabled
 * controls in step with the title's row. The constructor binds widgets to the dataset that dados_
 * owns, FormShow loads what belongs to the title, field exits check and rewrite the row, and Grava
 * or FormClose passes it to the base window's save. Refusals from the widget-free rules arrive as
 * titulos::Recusa, are shown by mostraRecusa and usually end the action with Abort.
 * valorCarregado_, the amount last loaded or stored, tells the cost buttons whether the title must
 * be saved before its rows are touched. Calcula_Valor_Liquido must run before aplicaHabilitacao,
 * because it refreshes possuiBaixas_ and semInstrucoes_, which the enabling policy receives.
 */
#include "titulo_pagar_detalhe.h"
#include "framework/registro_janelas.h"
#include "titulo_pagar_detalhe_custo.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/core/sqlroutines.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "payables/core/campos_titulo.h"
#include "payables/core/custos_titulo.h"
#include "payables/core/historico_pagamento.h"
#include "payables/core/valores_titulo.h"
#include "payables/instrucoes_editor_titulo.h"
#include "platform/core/clock.h"
#include "platform/db/values.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

using titulos::Controle;
// Literals here are UTF-8 text with accents, as in "Título", so they are decoded explicitly
// instead of depending on a default conversion.
QString S(const char *s) { return QString::fromUtf8(s); }

const QString kNumeroVazio = S("Numero do Titulo Precisa Ser Preenchido !");

// The updated value, whether the payment history has rows, whether the title
// has payment instructions.
QString sqlValorAtualizado() {
    // Calcula_Valor_Liquido reads the three columns by position, 0 to 2, so a new column belongs
    // at the end. The amount is reckoned for the database's day, taken from sysdate(), while HOJE
    // in the parameters carries the workstation's day.
    return S("SELECT VALTO_FIN.PKG_TITULO_PAGAR__VALOR_ATUALIZADO(:sequencial, date_trunc('day', sysdate())),\n") +
           titulos::sqlPossuiHistoricoPagamento() +
           S(",\n       EXISTS (SELECT 1 FROM VALTO_FIN.TITULO_PAGAR_MODALIDADE M"
             " WHERE M.SEQUENCIAL_TITULO_PAGAR = :sequencial)");
}
// A valid date with an empty QTime gives midnight, so HOJE holds the day with no time of day. Both
// users of the statement take their parameters from here, which keeps the batched read and the
// later one identical.
db::Params parametrosValorAtualizado(const QVariant &chave) {
    return db::Params{{S("sequencial"), chave}, {S("HOJE"), QDateTime(Clock::currentDate(), QTime())}};
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when Aviso gains one. The return after it serves a value outside the three and picks the gravest
// icon.
Icon iconeDe(titulos::Aviso a) {
    switch (a) {
    case titulos::Aviso::Erro: return Icon::Critical;
    case titulos::Aviso::Advertencia: return Icon::Warning;
    case titulos::Aviso::Informacao: return Icon::Information;
    }
    return Icon::Critical;
}

} // namespace

// Widgets, datasets and handlers are made once here, while what depends on the title at hand is
// left to FormShow. Configuration is the exception: it decides here whether the "Acadêmico" origin
// exists and how the CODIGO_EMPENHO column is captioned, so a later change of those settings does
// not reach a window already built.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(titulos::TituloPagarDados &dados, QWidget *parent)
    : TF_DetailGrid2(parent), dados_(dados) {
    setObjectName(S("F_Titulo_Pagar_Detalhe"));
    setWindowTitle(S("Título Pagar Detalhe"));
    resize(1000, 700);
    db::Query *q = dados_.Q_TituloPagar;
    MainTable = q;
    // FormShow takes the shortcut away from Novo1 for a contract's title and gives it back for
    // others, so the original must be kept before the first show.
    atalhoNovo_ = Novo1->shortcut();
    // the title's payment instructions, which the instruction window edits in place
    Instrucoes = criaInstrucoesEditor(dados_, this);
    Q_Titulo_Modalidade = Instrucoes->Q_Titulo_Modalidade;
    // Calcula_Valor_Liquido also rereads whether the title has instructions, so a call from the
    // instruction side renews semInstrucoes_ along with the amounts shown.
    Instrucoes->calculaValorLiquido = [this] { Calcula_Valor_Liquido(); };

    // These small makers capture the constructor's locals by reference. That holds because they
    // are called while the constructor runs; a handler that outlives it must capture `this`
    // instead, as the ones further down do.
    auto edit = [&](QWidget *pai, const char *nome, const char *campo) {
        auto *e = new DBEdit(pai);
        e->setObjectName(S(nome));
        e->bind(q, S(campo));
        return e;
    };
    auto data = [&](QWidget *pai, const char *nome, const char *campo) {
        auto *e = new DBDateEdit(pai);
        e->setObjectName(S(nome));
        e->bind(q, S(campo));
        return e;
    };
    auto busca = [](QWidget *pai, const char *nome) {
        auto *b = new QToolButton(pai);
        b->setObjectName(S(nome));
        b->setText(S("..."));
        return b;
    };
    auto texto = [](QWidget *pai) { return new QLabel(pai); };

    auto *lay = new QVBoxLayout(ClientArea);
    auto *cab = new QGridLayout;
    lay->addLayout(cab);
    DBText1 = texto(ClientArea);
    cab->addWidget(new QLabel(S("Chave"), ClientArea), 0, 0);
    cab->addWidget(DBText1, 0, 1);
    // Header grid: caption in column 0, field in 1, search button in 2, description in 3. A null
    // button or description leaves its cell empty, as the "Número" row does.
    const auto linha = [&](int r, const QString &rotulo, QWidget *e, QWidget *b, QWidget *t) {
        cab->addWidget(new QLabel(rotulo, ClientArea), r, 0);
        cab->addWidget(e, r, 1);
        if (b) cab->addWidget(b, r, 2);
        if (t) cab->addWidget(t, r, 3);
    };
    DBEdit20 = edit(ClientArea, "DBEdit20", "CODIGO_EMPRESA");
    b_Empresa = busca(ClientArea, "b_Empresa");
    DBText2 = texto(ClientArea);
    linha(1, S("Empresa"), DBEdit20, b_Empresa, DBText2);
    DBEdit13 = edit(ClientArea, "DBEdit13", "CODIGO_EMPRESA_LOCAL");
    B_Local = busca(ClientArea, "B_Local");
    DBText16 = texto(ClientArea);
    linha(2, S("Local"), DBEdit13, B_Local, DBText16);
    DBEdit15 = edit(ClientArea, "DBEdit15", "CODIGO_ESPECIE");
    B_Especie = busca(ClientArea, "B_Especie");
    DBText3 = texto(ClientArea);
    linha(3, S("Espécie"), DBEdit15, B_Especie, DBText3);
    DBEdit1 = edit(ClientArea, "DBEdit1", "NUMERO_TITULO");
    linha(4, S("Número"), DBEdit1, nullptr, nullptr);
    DBEdit2 = edit(ClientArea, "DBEdit2", "CODIGO_FORNECEDOR");
    b_Fornecedor = busca(ClientArea, "b_Fornecedor");
    DBText4 = texto(ClientArea);
    linha(5, S("Fornecedor"), DBEdit2, b_Fornecedor, DBText4);

    RG_Origem = new QGroupBox(S("Origem"), ClientArea);
    RG_Origem->setObjectName(S("RG_Origem"));
    origens_ = new QButtonGroup(this);
    auto *rg = new QGridLayout(RG_Origem);
    // The second string of a pair is the code stored in ORIGEM. The position is no stable key:
    // "Conversão" is button 5 without the academic option and 6 with it. That is why the code
    // travels in the "valor" property and is read back from there, while the index serves as
    // button id and grid place, four to a line: button 5 sits in row 1, column 1.
    QList<QPair<QString, QString>> itens = {{S("Notas de Entradas"), S("M")}, {S("Contratos"), S("T")},
                                            {S("Adiantamento"), S("A")},      {S("Outras Despesas"), S("D")},
                                            {S("Previsões"), S("P")}};
    if (dados_.configuracao().utilizaAcademico) itens.append({S("Acadêmico"), S("C")});
    itens.append({S("Conversão"), S("O")});
    itens.append({S("Folha Pagamento"), S("L")});
    for (int i = 0; i < itens.size(); ++i) {
        auto *r = new QRadioButton(itens[i].first, RG_Origem);
        r->setProperty("valor", itens[i].second);
        origens_->addButton(r, i);
        rg->addWidget(r, i / 4, i % 4);
    }
    // idClicked comes from a user's click and not from setChecked, so origemParaLinha can move the
    // selection without asking this question again. When the handler runs the new button is
    // already checked, while the row still holds the old origin; that old value is what a "No"
    // restores.
    connect(origens_, &QButtonGroup::idClicked, this, guarded([this](int id) {
                db::Query &t = *MainTable;
                const QString valor = origens_->button(id)->property("valor").toString();
                // Origins M, T and A may keep linked entry invoices; the other codes may not. The
                // question is put when invoices are loaded and no unlinking is pending, so going
                // from M to D asks once and then from D to P does not ask again.
                const bool semNotas = valor != S("M") && valor != S("T") && valor != S("A");
                if (semNotas && !dados_.desvinculoPendente() && Q_NotaEntrada->active() && !Q_NotaEntrada->isEmpty()) {
                    if (messageBox(S("As notas relacionadas ao título serão excluidas!\nConfirma a exclusão?"),
                                   QString(), Icon::Warning, Yes | No) != Yes) {
                        origemParaLinha();
                        RG_Origem->setFocus();
                        return;
                    }
                    // unlinked, both ways, by the save that stores the new origin; a cancel keeps them
                    dados_.pedeDesvinculoNotas();
                }
                // back to an origin that carries invoices: they stay linked
                if (!semNotas) dados_.descartaDesvinculo();
                // The row must take the new origin before the calls below, because
                // aplicaHabilitacao builds its picture from the row's ORIGEM and not from the
                // checked button.
                if (t.editing()) t.fieldByName(S("ORIGEM")).setValue(valor);
                VerificaLocalCobranca();
                aplicaHabilitacao();
                RG_OrigemChange();
            }));
    cab->addWidget(RG_Origem, 0, 4, 6, 1);

    PageControl1 = new QTabWidget(ClientArea);
    lay->addWidget(PageControl1, 1);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(S("TabSheet1"));
    PageControl1->addTab(TabSheet1, S("Documento"));
    auto *doc = new QGridLayout(TabSheet1);
    doc->setHorizontalSpacing(12); // a caption stands apart from the field before it
    int r = 0;
    // Puts the caption at `col` and the field beside it at col + 1, so columns 0, 2 and 4 start
    // the three pairs of a line. `r` is captured by reference: a ++r between calls moves the
    // following fields one line down.
    const auto campo = [&](const QString &rotulo, QWidget *w, int col = 0) {
        doc->addWidget(new QLabel(rotulo, TabSheet1), r, col);
        doc->addWidget(w, r, col + 1);
    };
    DBDateEdit1 = data(TabSheet1, "DBDateEdit1", "DATA_EMISSAO");
    // Placed by hand instead of through campo, because FormShow rewrites this caption to
    // "Movimento" or "Emissão" and needs the pointer.
    Label6 = new QLabel(S("Emissão"), TabSheet1);
    Label6->setObjectName(S("Label6"));
    doc->addWidget(Label6, r, 0);
    doc->addWidget(DBDateEdit1, r, 1);
    DBDateEdit2 = data(TabSheet1, "DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL");
    campo(S("Vencimento Original"), DBDateEdit2, 2);
    DBDateEdit3 = data(TabSheet1, "DBDateEdit3", "DATA_VENCIMENTO");
    campo(S("Vencimento"), DBDateEdit3, 4);
    ++r;
    DBEdit4 = edit(TabSheet1, "DBEdit4", "CODIGO_INDICE");
    campo(S("Moeda"), DBEdit4);
    b_indice = busca(TabSheet1, "b_indice");
    doc->addWidget(b_indice, r, 2);
    DBText5 = texto(TabSheet1);
    doc->addWidget(DBText5, r, 3);
    DBEdit7 = edit(TabSheet1, "DBEdit7", "VALOR");
    campo(S("Valor"), DBEdit7, 4);
    ++r;
    // Kept as a member so that FormShow can hide caption and quotation together when the title's
    // currency calls for no daily rate.
    Label45 = new QLabel(S("Cotação Dia"), TabSheet1);
    DBText28 = texto(TabSheet1);
    DBText28->setObjectName(S("DBText28"));
    doc->addWidget(Label45, r, 0);
    doc->addWidget(DBText28, r, 1);
    ++r;
    dbMultaPerc = edit(TabSheet1, "dbMultaPerc", "JUROS_MULTA");
    campo(S("% Multa"), dbMultaPerc);
    DBEdit8 = edit(TabSheet1, "DBEdit8", "MULTA");
    campo(S("Multa"), DBEdit8, 2);
    DBEdit12 = edit(TabSheet1, "DBEdit12", "VALOR_JUROS");
    campo(S("Valor Juros"), DBEdit12, 4);
    ++r;
    dbMoraPerc = edit(TabSheet1, "dbMoraPerc", "JUROS_MORA");
    campo(S("% Mora"), dbMoraPerc);
    DBEdit9 = edit(TabSheet1, "DBEdit9", "MORA_DIARIA");
    campo(S("Mora Diária"), DBEdit9, 2);
    dbEdtTaxaBoleto = edit(TabSheet1, "dbEdtTaxaBoleto", "TAXA_BOLETO");
    campo(S("Taxa de Boleto"), dbEdtTaxaBoleto, 4);
    ++r;
    AdrockDBCalcEdit4 = edit(TabSheet1, "AdrockDBCalcEdit4", "DESCONTO");
    campo(S("Desconto"), AdrockDBCalcEdit4);
    DBComboBox1 = new DBComboBox(TabSheet1);
    DBComboBox1->setObjectName(S("DBComboBox1"));
    DBComboBox1->addValue(S("%"), S("%"));
    DBComboBox1->addValue(S("$"), S("$"));
    DBComboBox1->bind(q, S("DESC_TIPO_DESCONTO"));
    doc->addWidget(DBComboBox1, r, 2);
    DBDateEdit4 = data(TabSheet1, "DBDateEdit4", "DATA_DESCONTO");
    campo(S("Até"), DBDateEdit4, 4);
    ++r;
    DBEdit16 = edit(TabSheet1, "DBEdit16", "DESCONTO_DIARIO");
    {
        // The field and its trailing caption share one grid cell through this small container;
        // adding DBEdit16 to the container's layout also makes the container its parent.
        auto *ate = new QWidget(TabSheet1);
        auto *h = new QHBoxLayout(ate);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(DBEdit16, 1);
        h->addWidget(new QLabel(S("Até Vencimento"), ate));
        campo(S("Desconto Diário"), ate);
    }
    DBEdit14 = edit(TabSheet1, "DBEdit14", "DESPESAS");
    campo(S("Despesas"), DBEdit14, 4); // beside "Até Vencimento" the caption would run into it
    ++r;
    DBEdit10 = edit(TabSheet1, "DBEdit10", "CODIGO_BANCO");
    campo(S("Banco Portador"), DBEdit10);
    b_Banco = busca(TabSheet1, "b_Banco");
    doc->addWidget(b_Banco, r, 2);
    DBEdit11 = edit(TabSheet1, "DBEdit11", "NUMERO_TITULO_BANCO");
    campo(S("Nº Título Banco"), DBEdit11, 4);
    ++r;
    DBText7 = texto(TabSheet1);
    campo(S("Valor Atualizado"), DBText7);
    lblValorLiquido = texto(TabSheet1);
    lblValorLiquido->setObjectName(S("lblValorLiquido"));
    campo(S("Valor Líquido"), lblValorLiquido, 2);
    ++r;
    edmObservacao = new DBMemo(TabSheet1);
    edmObservacao->setObjectName(S("edmObservacao"));
    edmObservacao->setMaxLength(1024);
    edmObservacao->bind(q, S("OBSERVACAO"));
    campo(S("Observação"), edmObservacao);
    edmObservacaoPagEletronico = new DBMemo(TabSheet1);
    edmObservacaoPagEletronico->setObjectName(S("edmObservacaoPagEletronico"));
    edmObservacaoPagEletronico->setMaxLength(40);
    edmObservacaoPagEletronico->bind(q, S("OBSERVACAO_PAGFOR"));
    campo(S("Observação Pagamento Eletrônico"), edmObservacaoPagEletronico, 2);

    // the cost distribution
    tabDistribuicao = new QWidget(PageControl1);
    tabDistribuicao->setObjectName(S("tabDistribuicao"));
    PageControl1->addTab(tabDistribuicao, S("Distribuição Financeira"));
    auto *dist = new QVBoxLayout(tabDistribuicao);
    auto *totais = new QHBoxLayout;
    lblValorTitulo = texto(tabDistribuicao);
    lblValorTitulo->setObjectName(S("lblValorTitulo"));
    lblTotalDistribuido = texto(tabDistribuicao);
    lblADistribuir = texto(tabDistribuicao);
    lblADistribuir->setObjectName(S("lblADistribuir"));
    totais->addWidget(new QLabel(S("Valor Título"), tabDistribuicao));
    totais->addWidget(lblValorTitulo);
    totais->addWidget(new QLabel(S("Distribuído"), tabDistribuicao));
    totais->addWidget(lblTotalDistribuido);
    totais->addWidget(new QLabel(S("A Distribuir"), tabDistribuicao));
    totais->addWidget(lblADistribuir);
    totais->addStretch(1);
    dist->addLayout(totais);
    Panel12 = new QWidget(tabDistribuicao);
    Panel12->setObjectName(S("Panel12"));
    auto *tabela = new QHBoxLayout(Panel12);
    tabela->setContentsMargins(0, 0, 0, 0);
    Edit2 = new QLineEdit(tabDistribuicao);
    Edit2->setObjectName(S("Edit2"));
    SpeedButton5 = new QToolButton(tabDistribuicao);
    SpeedButton5->setObjectName(S("SpeedButton5"));
    SpeedButton5->setText(S("Aplicar"));
    lblTabela = texto(tabDistribuicao);
    lblTabela->setObjectName(S("lblTabela"));
    tabela->addWidget(new QLabel(S("Tabela"), tabDistribuicao));
    tabela->addWidget(Edit2);
    tabela->addWidget(SpeedButton5);
    tabela->addWidget(lblTabela, 1);
    dist->addWidget(Panel12);
    auto *botoes = new QHBoxLayout;
    b_adiciona = busca(tabDistribuicao, "b_adiciona");
    b_adiciona->setText(S("A&diciona"));
    b_modifica = busca(tabDistribuicao, "b_modifica");
    b_modifica->setText(S("M&odifica"));
    b_exclui = busca(tabDistribuicao, "b_exclui");
    b_exclui->setText(S("E&xclui"));
    b_parcela = addToolButton(ToolBar1, S("b_parcela"), S("G&erar Parcelas"), QString());
    for (QToolButton *b : {b_adiciona, b_modifica, b_exclui}) botoes->addWidget(b);
    botoes->addStretch(1);
    dist->addLayout(botoes);
    cxGridCusto = new DbGrid(tabDistribuicao);
    cxGridCusto->setReadOnly(true);
    dist->addWidget(cxGridCusto, 1);

    Satelites = new titulos::SatelitesTitulo(dados_, this);
    Q_Total_Custo = Satelites->Q_Total_Custo;
    Q_Conversao = Satelites->Q_Conversao;
    Q_Custo_Titulo_Pagar = new db::Query(&dados_.database(), this);
    Q_Custo_Titulo_Pagar->setObjectName(S("Q_Custo_Titulo_Pagar"));
    Q_Custo_Titulo_Pagar->setPacketRecords(db::Query::kAllRows);
    // The statement waits for :chave, which reabreCustos and leiturasDaExibicao set to the title's
    // key. The left joins keep a cost row that has no cost object or no history, and the CASE
    // leaves the object's description null when there is no object. The secondary order by
    // ID_CUSTO_TITULO_PAGAR gives rows of the same cost object a fixed order.
    Q_Custo_Titulo_Pagar->setSql(
        S("/*PRG #4044*/ SELECT C.VALOR, C.CODIGO_OBJETO_CUSTO, C.CODIGO_EMPENHO,\n"
          "  C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.ORIGEM, C.OBSERVACAO,\n"
          "  '(' || trim(C.CODIGO_EMPENHO) || ') ' || trim(E.DESCRICAO) AS DESCRICAO_EMPENHO,\n"
          "  CASE WHEN C.CODIGO_OBJETO_CUSTO IS NOT NULL\n"
          "       THEN '(' || C.CODIGO_OBJETO_CUSTO || ') ' || trim(O.DESCRICAO) END AS DESCRICAO_OBJETO_CUSTO,\n"
          "  C.ID_HISTORICO, H.CODIGO_HISTORICO,\n"
          "  H.DESCRICAO AS DESCRICAO_HISTORICO, ") +
        db::rowVersionColumn(S("C")) +
        S("\nFROM VALTO_FIN.CUSTO_TITULO_PAGAR C\n"
          "LEFT JOIN VALTO_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
          "LEFT JOIN VALTO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO\n"
          "LEFT JOIN VALTO_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO\n"
          "WHERE C.SEQUENCIAL_TITULO_PAGAR = :chave\n"
          "ORDER BY C.CODIGO_OBJETO_CUSTO, C.ID_CUSTO_TITULO_PAGAR"));
    // A null amount is stored as 0 on insert. The casts to numeric give the nullable codes a type
    // even when the parameter carries null.
    Upd_Custo_Titulo_Pagar.insertSql = QStringList{
        S("INSERT INTO VALTO_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,\n"
          "  CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ORIGEM, OBSERVACAO, ID_HISTORICO)\n"
          "VALUES (:ID_CUSTO_TITULO_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO::numeric,\n"
          "  trim(:CODIGO_EMPENHO), coalesce(:VALOR::numeric, 0), :ORIGEM, :OBSERVACAO, :ID_HISTORICO::numeric)")};
    // ORIGEM and the title's key are not in the update, so changing them in the dataset has no
    // effect on a stored row. The row is found by its old identifier, the value it had when it was
    // read.
    Upd_Custo_Titulo_Pagar.modifySql = QStringList{
        S("UPDATE VALTO_FIN.CUSTO_TITULO_PAGAR SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO::numeric,\n"
          "  CODIGO_EMPENHO = trim(:CODIGO_EMPENHO), VALOR = :VALOR, OBSERVACAO = :OBSERVACAO,\n"
          "  ID_HISTORICO = :ID_HISTORICO::numeric\n"
          "WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR")};
    Upd_Custo_Titulo_Pagar.deleteSql = QStringList{
        S("DELETE FROM VALTO_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR")};
    Upd_Custo_Titulo_Pagar.version = {S("VALTO_FIN.CUSTO_TITULO_PAGAR"),
                                      {{S("ID_CUSTO_TITULO_PAGAR"), S("ID_CUSTO_TITULO_PAGAR")}}};
    Q_Custo_Titulo_Pagar->setCachedUpdates(true);
    Q_Custo_Titulo_Pagar->setUpdateObject(&Upd_Custo_Titulo_Pagar);
    // The identifier is drawn from the sequence as soon as the row is begun, so the row has its
    // key before it is stored. The proposed amount is aDistribuir_, what reabreCustos last found
    // still to be distributed; b_adicionaClick therefore reopens the costs just before asking for
    // a new row.
    Q_Custo_Titulo_Pagar->onNewRecord = [this](db::Query &c) {
        c.fieldByName(S("ID_CUSTO_TITULO_PAGAR"))
            .setValue(qlonglong(ProximoSequencial(S("VALTO_FIN.SQ_CUSTO_TITULO_PAGAR"))));
        c.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).setValue(dados_.chave());
        c.fieldByName(S("VALOR")).setAsDecimal(aDistribuir_);
    };
    // Gathers the row into a plain LinhaCusto, lets the widget-free rule judge it together with
    // its title, then copies the rule's corrections back before the row is posted. The previous
    // codes are filled in for an existing row alone, since a new one has no earlier values to
    // compare with.
    Q_Custo_Titulo_Pagar->beforePost = [this](db::Query &c) {
        titulos::LinhaCusto linha;
        linha.nova = c.state() == db::DataSetState::Insert;
        linha.empenho = c.fieldByName(S("CODIGO_EMPENHO")).asString().trimmed();
        linha.objeto = c.fieldByName(S("CODIGO_OBJETO_CUSTO")).asInteger();
        if (!linha.nova) {
            linha.empenhoAnterior = c.fieldByName(S("CODIGO_EMPENHO")).oldValue().toString().trimmed();
            linha.objetoAnterior = c.fieldByName(S("CODIGO_OBJETO_CUSTO")).oldValue().toLongLong();
        }
        linha.codigoHistorico = c.fieldByName(S("CODIGO_HISTORICO")).value();
        const titulos::ResultadoLinhaCusto r =
            titulos::validaLinhaCusto(dados_.database(), linha, tituloDoCusto(), dados_.configuracao());
        // The object's code and its description are cleared together, otherwise the description of
        // a cost object the row no longer has would remain. An object that is already null is left
        // untouched.
        if (r.limpaObjeto && !c.fieldByName(S("CODIGO_OBJETO_CUSTO")).isNull()) {
            c.fieldByName(S("CODIGO_OBJETO_CUSTO")).clear();
            c.fieldByName(S("DESCRICAO_OBJETO_CUSTO")).clear();
        }
        // Compared as text because the two variants may hold the same identifier in different
        // types, say the number 12 and the text "12". Equal identifiers are not written again.
        if (db::variantToString(r.idHistorico) != db::variantToString(c.fieldByName(S("ID_HISTORICO")).value()))
            c.fieldByName(S("ID_HISTORICO")).setValue(r.idHistorico);
    };
    // Hides the keys and helper columns, which leaves the amount, the cost object and the
    // CODIGO_EMPENHO code for the grid. The hidden fields are still needed: beforePost reads
    // CODIGO_HISTORICO and writes ID_HISTORICO, and the update statements take their keys from
    // here.
    for (const char *oculto : {"ID_CUSTO_TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "ORIGEM", "OBSERVACAO",
                               "DESCRICAO_EMPENHO", "DESCRICAO_OBJETO_CUSTO", "ID_HISTORICO", "CODIGO_HISTORICO",
                               "DESCRICAO_HISTORICO", "VERSAO_REGISTRO"})
        Q_Custo_Titulo_Pagar->fieldSetup(S(oculto)).visible = false;
    Q_Custo_Titulo_Pagar->fieldSetup(S("VALOR")).displayLabel = S("Valor");
    Q_Custo_Titulo_Pagar->fieldSetup(S("VALOR")).displayFormat = S("##,###,##0.00");
    Q_Custo_Titulo_Pagar->fieldSetup(S("VALOR")).meaning = db::FieldMeaning::Money;
    Q_Custo_Titulo_Pagar->fieldSetup(S("CODIGO_OBJETO_CUSTO")).displayLabel = S("Objeto Custo");
    Q_Custo_Titulo_Pagar->fieldSetup(S("CODIGO_EMPENHO")).displayLabel =
        dados_.configuracao().planoContasUnificado ? S("Conta Contábil") : S("Empenho");
    cxGridCusto->setDataset(Q_Custo_Titulo_Pagar);
    // an entry invoice's title takes its cost rows in the save that stores it
    OnCommit = [this](bool excluiu) {
        // A deleted title needs no cost rows. When the save has just unlinked the invoices,
        // generation is skipped too, since the title no longer takes its costs from them. Grava
        // moves valorCarregado_ on after the base save returns, so the value handed over below is
        // the amount from before this edit.
        if (excluiu) return;
        if (dados_.aplicaDesvinculoNotas()) return;
        titulos::geraCustoTituloPagar(dados_, valorCarregado_);
    };

    // exits
    DBEdit2->OnExit = [this](QWidget *) { DBEdit2Exit(); };
    DBEdit15->OnExit = [this](QWidget *) { DBEdit15Exit(); };
    DBEdit20->OnExit = [this](QWidget *) { DBEdit20Exit(); };
    DBEdit13->OnExit = [this](QWidget *) { DBEdit13Exit(); };
    // Turns a charge rule into an exit handler: read the amounts from the row, let the rule change
    // the copy, write the differences back and refresh the net amount. A rule is a plain function
    // pointer copied into the handler, so it does not depend on this constructor's locals. Outside
    // an edit the handler does nothing.
    const auto comEncargos = [this](void (*regra)(titulos::Encargos &)) {
        return [this, regra](QWidget *) {
            if (!MainTable->editing()) return;
            titulos::Encargos e = encargos();
            regra(e);
            gravaEncargos(e);
            Calcula_Valor_Liquido();
        };
    };
    dbMultaPerc->OnExit = comEncargos(&titulos::saidaPercentualMulta);
    dbMoraPerc->OnExit = comEncargos(&titulos::saidaPercentualMora);
    DBEdit12->OnExit = comEncargos(&titulos::saidaValorJuros);
    DBEdit16->OnExit = comEncargos(&titulos::saidaDescontoDiario);
    // Written out instead of using comEncargos because saidaDesconto also tells whether a discount
    // remains. That answer opens or shuts the kind and the limit date and chooses where the focus
    // goes. The enabling comes before setFocus, as a disabled widget cannot take the focus.
    AdrockDBCalcEdit4->OnExit = [this](QWidget *) {
        if (!MainTable->editing()) return;
        titulos::Encargos e = encargos();
        const bool comDesconto = titulos::saidaDesconto(e);
        gravaEncargos(e);
        DBDateEdit4->setEnabled(comDesconto);
        HabilitaComCor(DBComboBox1, comDesconto);
        // the discount's kind comes next, or the daily discount that replaces it
        (comDesconto ? static_cast<QWidget *>(DBComboBox1) : DBEdit16)->setFocus();
        Calcula_Valor_Liquido();
    };
    // the fine's exit checks the discount's limit date again, as the date's own does
    const auto confereDataDesconto = [this](QWidget *) {
        db::Query &t = *MainTable;
        // Tells an empty field from a date: null becomes an empty optional, so the rule can treat
        // "no limit date" or "no due date" apart from a real day.
        const auto dia = [&](const char *c) {
            const db::Field f = t.fieldByName(S(c));
            return f.isNull() ? std::optional<QDate>() : std::optional<QDate>(f.asDate());
        };
        // A discount date beyond the due date is reported, cleared if the row is being edited, and
        // given the focus if its field is open. The net amount is refreshed in either case, since
        // it must also follow a changed fine or date that passed the check.
        if (titulos::dataDescontoAposVencimento(dia("DATA_DESCONTO"), dia("DATA_VENCIMENTO"))) {
            messageBox(titulos::kDataDescontoAposVencimento, QString(), Icon::Information, Ok);
            if (t.editing()) t.fieldByName(S("DATA_DESCONTO")).clear();
            if (DBDateEdit4->isEnabled()) DBDateEdit4->setFocus();
        }
        Calcula_Valor_Liquido();
    };
    DBEdit8->OnExit = confereDataDesconto;
    DBDateEdit4->OnExit = confereDataDesconto;
    for (DBEdit *e : {DBEdit9, dbEdtTaxaBoleto}) e->OnExit = [this](QWidget *) { Calcula_Valor_Liquido(); };
    DBEdit1->OnExit = [this](QWidget *) {
        db::Query &t = *MainTable;
        const QString numero = t.fieldByName(S("NUMERO_TITULO")).asString();
        // The normalised number is written back when it differs from what was typed, so passing
        // through the field with a number already in its stored form does not mark the row as
        // changed.
        const QString gravado = titulos::normalizaNumeroTitulo(numero);
        if (t.editing() && gravado != numero) t.fieldByName(S("NUMERO_TITULO")).setValue(gravado);
    };
    DBDateEdit2->OnExit = [this](QWidget *) {
        db::Query &t = *MainTable;
        // A due date whose field is shut must not move by way of the original one, so the disabled
        // state of DBDateEdit3 ends the handler as well as a row not being edited.
        if (!t.editing() || !DBDateEdit3->isEnabled()) return;
        const auto dia = [&](const char *c) {
            const db::Field f = t.fieldByName(S(c));
            return f.isNull() ? std::optional<QDate>() : std::optional<QDate>(f.asDate());
        };
        const auto antes = dia("DATA_VENCIMENTO");
        // The rule receives both dates and returns the due date to use, or nothing. An empty or
        // equal result leaves the field alone; a new day is stored at midnight.
        const auto depois = titulos::vencimentoAoSairDoOriginal(dia("DATA_VENCIMENTO_ORIGINAL"), antes);
        if (depois && depois != antes) t.fieldByName(S("DATA_VENCIMENTO")).setValue(QDateTime(*depois, QTime()));
    };

    connect(b_adiciona, &QToolButton::clicked, this, guarded([this](bool) { b_adicionaClick(); }));
    connect(b_exclui, &QToolButton::clicked, this, guarded([this](bool) { b_excluiClick(); }));
    connect(b_modifica, &QToolButton::clicked, this, guarded([this](bool) { b_modificaClick(); }));
    connect(cxGridCusto, &QAbstractItemView::doubleClicked, this,
            guarded([this](const QModelIndex &) { b_modificaClick(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton5Click(); }));
    // the table's label shows its description
    connect(Edit2, &QLineEdit::textChanged, this, guarded([this](const QString &t) {
                bool ok = false;
                // Runs on each change of the text. Empty text or something like "12a" sets ok to
                // false, so no query is sent and the label is emptied; an unknown table number
                // also leaves it empty. SpeedButton5Click quotes this label in its question.
                const qlonglong id = t.trimmed().toLongLong(&ok);
                const QVariant d = ok ? dados_.database().scalar(
                                            S("SELECT DESCRICAO FROM VALTO_GER.TABELA_RATEIO WHERE ID_TABELA_RATEIO = :id"),
                                            db::Params{{S("id"), id}})
                                      : QVariant();
                lblTabela->setText(d.isValid() ? d.toString() : QString());
            }));
    montaPesquisas();
    montaUsuarios();
    montaCambio();
    montaAbas();
    montaCancelamentoPagFor();
}

std::map<Controle, std::vector<QWidget *>> TF_Titulo_Pagar_Detalhe::controles() const {
    using C = Controle;
    // Ties the policy's abstract controls to real widgets. A field and its search button stand in
    // one entry, so they open and shut together. The enabling methods and mostraRecusa walk this
    // map without testing for null, so the widgets must exist before the first call. A new control
    // also needs its value in the policy's result: the lookups use at(), which throws for an
    // absent key.
    return {{C::Origem, {RG_Origem}},
            {C::Empresa, {DBEdit20, b_Empresa}},
            {C::LocalCobranca, {DBEdit13, B_Local}},
            {C::Especie, {DBEdit15, B_Especie}},
            {C::Numero, {DBEdit1}},
            {C::Fornecedor, {DBEdit2, b_Fornecedor}},
            {C::Emissao, {DBDateEdit1}},
            {C::VencimentoOriginal, {DBDateEdit2}},
            {C::Vencimento, {DBDateEdit3}},
            {C::Moeda, {DBEdit4, b_indice}},
            {C::Valor, {DBEdit7}},
            {C::PercentualMulta, {dbMultaPerc}},
            {C::PercentualMora, {dbMoraPerc}},
            {C::ValorJuros, {DBEdit12}},
            {C::Multa, {DBEdit8}},
            {C::MoraDiaria, {DBEdit9}},
            {C::Desconto, {AdrockDBCalcEdit4}},
            {C::TipoDesconto, {DBComboBox1}},
            {C::DataDesconto, {DBDateEdit4}},
            {C::DescontoDiario, {DBEdit16}},
            {C::BancoPortador, {DBEdit10, b_Banco}},
            {C::NumeroBanco, {DBEdit11}},
            {C::Despesas, {DBEdit14}},
            {C::TaxaBoleto, {dbEdtTaxaBoleto}},
            {C::Observacao, {edmObservacao}},
            {C::ObservacaoPagFor, {edmObservacaoPagEletronico}},
            {C::Parcela, {b_parcela}},
            {C::CustoAdiciona, {b_adiciona}},
            {C::CustoModifica, {b_modifica}},
            {C::CustoExclui, {b_exclui}},
            {C::Novo, {B_Novo}},
            {C::FechamentoCambio, {cxDBDateEdit1, DBEdit3}},
            {C::Contrato, {DBEdit18, B_Contrato}},
            {C::Favorecido, {edtFavorecido, btnFavorecido}},
            {C::OrdemVenda, {edtOrdemExp, btnOrdemVenda}}};
}

titulos::EstadoLinha TF_Titulo_Pagar_Detalhe::estadoLinha() const {
    // States other than Insert and Edit, a closed dataset included, count as browsing.
    const db::DataSetState e = MainTable->state();
    return e == db::DataSetState::Insert ? titulos::EstadoLinha::Insercao
           : e == db::DataSetState::Edit ? titulos::EstadoLinha::Edicao
                                         : titulos::EstadoLinha::Navegacao;
}

// Takes a snapshot of what the enabling policy needs, so the policy itself knows neither widgets
// nor datasets. Its sources are the row, the configuration and members filled earlier by other
// methods; a member that is out of date gives a wrong picture here without any error.
titulos::SituacaoEditor TF_Titulo_Pagar_Detalhe::situacaoEditor() {
    db::Query &t = *MainTable;
    titulos::SituacaoEditor s;
    s.estado = estadoLinha();
    s.origem = t.fieldByName(S("ORIGEM")).asString();
    s.situacaoAprovacao = t.fieldByName(S("SITUACAO_APROVACAO")).asString();
    s.aprovacaoPagamento = dados_.configuracao().aprovacaoPagamento;
    s.replicacaoDados = dados_.configuracao().utilizaReplicacaoDados;
    s.ativaOuDesativa = AtivaOuDesativa;
    s.alteraDistribuicao = altera_distribuicao;
    s.possuiBaixas = possuiBaixas_;
    s.travas = travas;
    s.habilitarDataEmissao = dados_.habilitarDataEmissao();
    // Integrated needs both an integration date and a record number other than zero, while
    // recnoDataflex below asks merely that the number is not null. A row with number 0 therefore
    // has recnoDataflex true and integrado false.
    s.localCobrancaFixo = localCobrancaFixo_;
    s.integrado = !t.fieldByName(S("DATA_INTEGRACAO")).isNull() &&
                  t.fieldByName(S("NUMERO_RECNO_DATAFLEX")).asInteger() != 0;
    s.metodoC = dados_.configuracao().calculoFaturamento == S("METODO_C");
    s.recnoDataflex = !t.fieldByName(S("NUMERO_RECNO_DATAFLEX")).isNull();
    // The count is signed and uses the workstation's day: 3 for a title due in three days, -2 for
    // one two days past its date. Without an original due date the member keeps its initial value.
    if (!t.fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).isNull())
        s.diasAteVencimento = int(Clock::currentDate().daysTo(t.fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).asDate()));
    // dados_.v_origem is a value of the data object and is separate from the row's ORIGEM read
    // above, although both use one-letter codes.
    s.abertoPeloPedido = dados_.v_origem == S("O");
    s.tributacao = !t.fieldByName(S("SEQUENCIAL_TRIBUTACAO_ENTRADA")).isNull();
    s.semInstrucoes = semInstrucoes_;
    s.listaVisivel = dados_.v_origem == S("T");
    return s;
}

// Asks the policy once and spreads its answer over the widgets. Novo1 is outside the map, so it
// gets the same answer as B_Novo by hand. The call sets enabled states from scratch, which is why
// FormShow applies the taxation lock after it.
void TF_Titulo_Pagar_Detalhe::aplicaHabilitacao() {
    const titulos::Habilitacao h = titulos::habilitacaoEditor(situacaoEditor());
    for (const auto &[controle, widgets] : controles())
        for (QWidget *w : widgets) w->setEnabled(h.at(controle));
    Novo1->setEnabled(h.at(Controle::Novo));
    aplicaOrigens();
}

// Refreshes the beneficiary's field and button alone. The rest of the window, including what
// aplicaTravaTributacao has shut, keeps its present state, which a full aplicaHabilitacao would
// not respect.
void TF_Titulo_Pagar_Detalhe::aplicaFavorecido() {
    const bool livre = titulos::habilitacaoEditor(situacaoEditor()).at(Controle::Favorecido);
    const auto todos = controles();
    for (QWidget *w : todos.at(Controle::Favorecido)) w->setEnabled(livre);
}

void TF_Titulo_Pagar_Detalhe::aplicaTravaTributacao() {
    if (!travadoTributacao_) return;
    // what the policy opened stays open; everything else on the window is shut
    const titulos::Habilitacao h = titulos::habilitacaoEditor(situacaoEditor());
    // The open widgets are collected before the sweep below, which shuts the whole client area in
    // one go. Reopening also lifts read-only from line edits, since enabling a widget does not by
    // itself make it writable again.
    std::vector<QWidget *> abertos;
    for (const auto &[controle, widgets] : controles())
        if (h.at(controle))
            for (QWidget *w : widgets) abertos.push_back(w);
    HabilitaControles(ClientArea, false);
    for (QWidget *w : abertos) {
        w->setEnabled(true);
        if (auto *e = qobject_cast<QLineEdit *>(w)) e->setReadOnly(false);
    }
    // Fixed exceptions that override the policy for a title born of an entry taxation: existing
    // cost rows may still be modified, but not added or deleted, and no instalments are generated.
    // They come after the loop above so that they have the last word.
    for (QWidget *w : std::initializer_list<QWidget *>{b_modifica, SpeedButton2, SpeedButton3}) w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{b_adiciona, b_parcela, b_exclui}) w->setEnabled(false);
    HabilitaControles(tabOcorrencias, true);
}

// Data goes from the row to the buttons here. It serves both the show and a refused change of
// origin, and does not set off the click handler.
void TF_Titulo_Pagar_Detalhe::origemParaLinha() {
    const QString origem = MainTable->fieldByName(S("ORIGEM")).asString();
    for (QAbstractButton *b : origens_->buttons()) b->setChecked(b->property("valor").toString() == origem);
}

void TF_Titulo_Pagar_Detalhe::reabreCustos() {
    // The order matters: the key is set before reopening, and the total is opened before
    // distribuido() and aDistribuir() are asked. aDistribuir_ is kept as a number for the next new
    // cost row, while the label texts are what dialogoCusto hands to the cost window. Call this
    // after a change of cost rows or of the title's amount.
    Q_Custo_Titulo_Pagar->paramByName(S("chave")).setValue(dados_.chave());
    Q_Custo_Titulo_Pagar->reopen();
    Satelites->abreTotalCusto();
    lblValorTitulo->setText(MainTable->fieldByName(S("VALOR")).asDecimal().toBr(2));
    lblTotalDistribuido->setText(Satelites->distribuido().toBr(2));
    aDistribuir_ = Satelites->aDistribuir(MainTable->fieldByName(S("VALOR")).asDecimal());
    lblADistribuir->setText(aDistribuir_.toBr(2));
}

// The show's reads of this title that depend on nothing read before them,
// keyed as the show's own reopens key them: sent to the server together, they
// cost one round trip instead of one each.
std::vector<db::Statement> TF_Titulo_Pagar_Detalhe::leiturasDaExibicao() {
    const QVariant chave = dados_.chave();
    // Pairs each dataset with its own name for the title's key; the names differ from query to
    // query, so a dataset added here must come with the parameter its SQL really uses.
    const std::pair<db::Query *, const char *> chaveadas[] = {
        {Q_Custo_Titulo_Pagar, "chave"},    {Satelites->Q_Total_Custo, "chave"},
        {Satelites->Q_HistoricoCancelamentoPagFor, "chave"}, {Ocorrencias->Q_HistoricoOcorrencia, "chave"},
        {Anexos->Q_TituloPagarAnexos, "chave"}, {Q_Baixa, "sequencial"},
        {Q_ConfigValto, "sequencial"},      {Q_Total, "CHAVE"},
        {Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR"}, {Q_TipoBaixa, "chave"},
        {Q_TitulosAdiantamento, "chave"},   {Q_HistoricoCancelamento, "chave"},
        {Q_HistoricoAprovacao, "chave"}};
    // Q_Baixa has a second parameter, and it must be set before the loop turns the query into a
    // statement.
    Q_Baixa->paramByName(S("HOJE")).setValue(QDateTime(Clock::currentDate(), QTime()));
    std::vector<db::Statement> leituras;
    for (const auto &[q, parametro] : chaveadas) {
        q->paramByName(S(parametro)).setValue(chave);
        // openStatement may return nothing, and such a dataset is simply left out of the batch.
        if (std::optional<db::Statement> st = q->openStatement()) leituras.push_back(std::move(*st));
    }
    leituras.push_back(db::Database::statement(sqlValorAtualizado(), parametrosValorAtualizado(chave)));
    return leituras;
}

void TF_Titulo_Pagar_Detalhe::FormShow() {
    // Resets what belongs to the title shown before, fills the captions, then loads the dependent
    // data and settles what is enabled. The loaded amount becomes the baseline for later
    // comparisons, and a pending request to unlink invoices is dropped so that it cannot pass to
    // this title.
    db::Query &t = *MainTable;
    valorCarregado_ = t.fieldByName(S("VALOR")).asDecimal();
    dados_.descartaDesvinculo();
    gerou_parcela = false;
    PageControl1->setCurrentWidget(TabSheet1);
    // A row being edited without an origin starts as M. This precedes origemParaLinha and the
    // enabling, which both read the field.
    if (t.editing() && t.fieldByName(S("ORIGEM")).asString().isEmpty()) t.fieldByName(S("ORIGEM")).setValue(S("M"));
    const QString situacao = t.fieldByName(S("SITUACAO_APROVACAO")).asString();
    // The user's right to change the distribution is looked up just for a title already stored,
    // with payment approval in use and the approval situation A or V. Other titles cost no query.
    if (t.state() != db::DataSetState::Insert && dados_.configuracao().aprovacaoPagamento &&
        (situacao == S("A") || situacao == S("V"))) {
        const QVariant direito = dados_.database().scalar(
            S("SELECT ALTERAR_DISTRIBUICAO FROM VALTO_RH.FUNCIONARIO WHERE USERNAME = :usuario LIMIT 1"),
            db::Params{{S("usuario"), UsuarioBanco()}});
        if (direito.isValid()) altera_distribuicao = db::variantToInt(direito) != 0;
    }
    origemParaLinha();
    DBText1->setText(t.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asString());
    DBText2->setText(t.fieldByName(S("RAZAO_SOCIAL_EMPRESA")).asString());
    DBText16->setText(t.fieldByName(S("RAZAO_SOCIAL_LOCAL")).asString());
    DBText3->setText(t.fieldByName(S("DESCRICAO_ESPECIE_TITULO")).asString());
    DBText4->setText(t.fieldByName(S("RAZAO_SOCIAL_FORNECEDOR")).asString());
    DBText5->setText(t.fieldByName(S("DESCRICAO_INDICE")).asString());
    const bool cotacao = titulos::mostraCotacaoDia(t.fieldByName(S("CODIGO_INDICE")).asInteger(),
                                                   dados_.configuracao().moedaNacional,
                                                   dados_.configuracao().moedaEstrangeira1);
    Label45->setVisible(cotacao);
    DBText28->setVisible(cotacao);
    Label6->setText(dados_.configuracao().calculoFaturamento == S("METODO_C") ? S("Movimento") : S("Emissão"));
    {
        // a contract's title offers no new title
        const bool contrato = t.fieldByName(S("ORIGEM")).asString() == S("T");
        B_Novo->setVisible(!contrato);
        Novo1->setVisible(!contrato);
        Novo1->setShortcut(contrato ? QKeySequence() : atalhoNovo_);
        OrganizaToolBar(ToolBar1);
    }
    DBText28->setText(t.fieldByName(S("COTACAO_DIA")).asString());
    {
        // `juntas` lives until the end of this block, so calls that use the batched reads belong
        // inside it. reabreCustos comes first to supply the totals, and aplicaTravaTributacao
        // comes last because aplicaHabilitacao and the tab methods may set enabled states that the
        // lock has to override.
        db::Prefetch juntas(dados_.database(), leiturasDaExibicao());
        reabreCustos();
        Calcula_Valor_Liquido();
        mostraUsuarios();
        aplicaPlanoContas();
        abreCancelamentoPagFor();
        VerificaLocalCobranca();
        // a title locked before is opened again for this one's own rules
        if (travadoTributacao_) HabilitaControles(ClientArea, true);
        // Must follow the test above, which needs the flag as the previous show left it: a locked
        // title followed by a free one first gets its controls back and then loses the flag.
        travadoTributacao_ = !t.fieldByName(S("SEQUENCIAL_TRIBUTACAO_ENTRADA")).isNull();
        aplicaHabilitacao();
        RG_OrigemChange();
        mostraNomes();
        abasAoMostrar();
        VerificaFechamentoCambio();
        mostraPainelOrdemVenda();
        aplicaTravaTributacao();
    }
    TF_DetailGrid2::FormShow();
    if (t.fieldByName(S("PEDIDO_CHEQUE")).asInteger() == 1)
        messageBox(S("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"), QString(), Icon::Information,
                   Ok);
}

// The braces fill Encargos by position and most members have the same type, so exchanging two of
// them would compile and mix up amounts. The limit date starts empty and is set when the row has
// one.
titulos::Encargos TF_Titulo_Pagar_Detalhe::encargos() {
    db::Query &t = *MainTable;
    const auto d = [&](const char *c) { return t.fieldByName(S(c)).asDecimal(); };
    titulos::Encargos e{d("VALOR"), d("JUROS_MULTA"), d("MULTA"), d("JUROS_MORA"), d("MORA_DIARIA"),
                        d("VALOR_JUROS"), d("DESCONTO"), d("DESCONTO_DIARIO"), std::nullopt};
    if (!t.fieldByName(S("DATA_DESCONTO")).isNull()) e.dataDesconto = t.fieldByName(S("DATA_DESCONTO")).asDate();
    return e;
}

// The counterpart of encargos(), for a row already in edit; its callers test that first. VALOR and
// JUROS_MULTA are read there but not written here, so a rule's change to either would not reach
// the row.
void TF_Titulo_Pagar_Detalhe::gravaEncargos(const titulos::Encargos &e) {
    db::Query &t = *MainTable;
    const auto set = [&](const char *c, const Decimal &v) {
        // Equal amounts are skipped so the row is not marked as changed for nothing. A null field
        // is written even if it reads as the same decimal, which turns an empty amount into an
        // explicit one such as 0.
        if (t.fieldByName(S(c)).asDecimal() != v || t.fieldByName(S(c)).isNull()) t.fieldByName(S(c)).setAsDecimal(v);
    };
    set("MULTA", e.multa);
    set("JUROS_MORA", e.jurosMora);
    set("MORA_DIARIA", e.moraDiaria);
    set("VALOR_JUROS", e.valorJuros);
    set("DESCONTO", e.desconto);
    set("DESCONTO_DIARIO", e.descontoDiario);
    // The date travels one way: a rule can remove it, but a date that a rule put in would not be
    // stored.
    if (!e.dataDesconto && !t.fieldByName(S("DATA_DESCONTO")).isNull()) t.fieldByName(S("DATA_DESCONTO")).clear();
}

// The net amount is worked out from the row as it stands on screen, unsaved edits included, while
// the updated amount is asked of the database by the title's key. After changing a fine, the first
// can therefore move while the second waits for the save.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido() {
    db::Query &t = *MainTable;
    const titulos::DadosValor v = titulos::dadosValor(t);
    // the workstation's day
    const Decimal liquido = titulos::valorLiquidoAtual(v, Clock::currentDate());
    const db::Result r = dados_.database().exec(sqlValorAtualizado(), parametrosValorAtualizado(dados_.chave()));
    // A null result counts as zero.
    const Decimal valorAtualizado = db::variantToDecimal(r.value(0, 0)).value_or(Decimal());
    possuiBaixas_ = r.value(0, 1).toBool();
    // The query answers whether instructions exist and the member holds the opposite, hence the
    // negation. This flag and the one above feed situacaoEditor, so enabling that depends on them
    // must be refreshed after this call.
    semInstrucoes_ = !r.value(0, 2).toBool();
    // shown only: written into the row they would make an untouched title
    // read as changed at close. A row not being edited shows the list's figures.
    if (t.editing()) {
        lblValorLiquido->setText(liquido.toBr(2));
        DBText7->setText(valorAtualizado.toBr(2));
    } else {
        lblValorLiquido->setText(t.fieldByName(S("VALOR_LIQUIDO")).asDecimal().toBr(2));
        DBText7->setText(t.fieldByName(S("VALOR_ATUALIZADO")).asDecimal().toBr(2));
    }
}

// Shows the refusal, then looks for the field it names. The cast to DataAware skips buttons and
// other unbound widgets, and a disabled field is passed over because it could not take the focus.
// Fields in the header lie outside the tabs, so for them the current tab stays. Without a match,
// the message is all that happens.
void TF_Titulo_Pagar_Detalhe::mostraRecusa(const titulos::Recusa &r) {
    messageBox(r.message(), r.titulo, iconeDe(r.aviso), Ok);
    for (const auto &[controle, widgets] : controles())
        for (QWidget *w : widgets)
            if (auto *a = dynamic_cast<DataAware *>(w); a && a->link()->fieldName() == r.campo && w->isEnabled()) {
                // the field's tab comes to the front first
                for (int i = 0; i < PageControl1->count(); ++i)
                    if (PageControl1->widget(i)->isAncestorOf(w)) PageControl1->setCurrentIndex(i);
                w->setFocus();
                return;
            }
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit() {
    db::Query &t = *MainTable;
    if (!t.editing() || t.fieldByName(S("CODIGO_FORNECEDOR")).isNull()) return;
    // Columns by position: 0 name, 1 CGC, 2 situation, 3 kind of person, 4 entity. The filter on
    // SITUACAO = 'A' means that a supplier in another situation is treated like an unknown code:
    // the name is emptied and the exit ends without a message.
    const db::Result r = dados_.database().exec(
        S("SELECT RAZAO_SOCIAL, CGC, VALTO_MAT.SITUACAO_FORNECEDOR(CODIGO_FORNECEDOR), TIPO_PESSOA, ID_ENTIDADE\n"
          "  FROM VALTO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :fornecedor::numeric AND SITUACAO = 'A'"),
        db::Params{{S("fornecedor"), t.fieldByName(S("CODIGO_FORNECEDOR")).value()}});
    if (r.rowCount() == 0) {
        t.fieldByName(S("RAZAO_SOCIAL_FORNECEDOR")).clear();
        DBText4->clear();
        return;
    }
    // The names are filled in before the two checks below, so a refused supplier is still shown by
    // name while the user reads why.
    t.fieldByName(S("RAZAO_SOCIAL_FORNECEDOR")).setValue(r.value(0, 0));
    t.fieldByName(S("CGC_FORNECEDOR")).setValue(r.value(0, 1));
    t.fieldByName(S("TIPO_PESSOA_FORNECEDOR")).setValue(r.value(0, 3));
    DBText4->setText(r.value(0, 0).toString());
    // A supplier without an entity skips this check. EntidadeAtiva returning 0 stands for an
    // inactive one; Abort then stops whatever was running the exit, a save included.
    if (!r.isNull(0, 4) && EntidadeAtiva(db::variantToDouble(r.value(0, 4))) == 0) {
        messageBox(titulos::msg::kEntidadeInativa, QString(), Icon::Critical, Ok);
        throw valto::Abort();
    }
    if (r.value(0, 2).toString() == S("B")) {
        messageBox(titulos::msg::kFornecedorBloqueado, titulos::msg::kFornecedorBloqueadoTitulo, Icon::Warning, Ok);
        DBEdit2->setFocus();
        throw valto::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit() {
    db::Query &t = *MainTable;
    // only a row being edited is checked and cleared
    if (!t.editing()) return;
    QVariant descricao;
    if (!t.fieldByName(S("CODIGO_ESPECIE")).asString().isEmpty())
        descricao = dados_.database().scalar(
            S("SELECT E.DESCRICAO FROM VALTO_FIN.ESPECIE_TITULO E WHERE E.CODIGO_ESPECIE = :codigo\n"
              "   AND EXISTS (SELECT 1 FROM VALTO_FIN.ESPECIE_TITULO_USUARIO U\n"
              "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = upper(trim(:usuario)))"),
            db::Params{{S("codigo"), t.fieldByName(S("CODIGO_ESPECIE")).asString()}, {S("usuario"), UsuarioBanco()}});
    // Three cases meet here: an empty code, for which no query was sent, a code unknown or not
    // granted to the user, and a null description. The code is cleared with its description so
    // that neither survives alone.
    if (!descricao.isValid() || descricao.isNull()) {
        messageBox(titulos::msg::kEspecieNaoPermitida, QString(), Icon::Information, Ok);
        t.fieldByName(S("CODIGO_ESPECIE")).clear();
        t.fieldByName(S("DESCRICAO_ESPECIE_TITULO")).clear();
        DBText3->clear();
        throw valto::Abort();
    }
    t.fieldByName(S("DESCRICAO_ESPECIE_TITULO")).setValue(descricao);
    DBText3->setText(descricao.toString());
}

// Both company fields accept only a company the user may work in.
void TF_Titulo_Pagar_Detalhe::saiEmpresa(const char *coluna, QWidget *campo, QLabel *rotulo, const char *razao) {
    db::Query &t = *MainTable;
    // Shared by the company and the collection place; the caller passes the code's column together
    // with the name column and label that belong to it. A null code is accepted without a check.
    if (!t.editing() || t.fieldByName(S(coluna)).isNull()) return;
    if (!dados_.database()
             .scalar(S("SELECT 1 FROM VALTO.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :e::numeric"),
                     db::Params{{S("e"), t.fieldByName(S(coluna)).value()}})
             .isValid()) {
        campo->setFocus();
        throw Error(S("Empresa não permitida!"));
    }
    // The names in the row must be refreshed before the label copies one of them.
    dados_.atualizaNomesEmpresa();
    rotulo->setText(t.fieldByName(S(razao)).asString());
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit() {
    saiEmpresa("CODIGO_EMPRESA", DBEdit20, DBText2, "RAZAO_SOCIAL_EMPRESA");
    // The collection place is checked again after a change of company. If saiEmpresa refuses the
    // company its exception skips this line.
    if (MainTable->editing() && !MainTable->fieldByName(S("CODIGO_EMPRESA")).isNull()) VerificaLocalCobranca();
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit() {
    saiEmpresa("CODIGO_EMPRESA_LOCAL", DBEdit13, DBText16, "RAZAO_SOCIAL_LOCAL");
}

void TF_Titulo_Pagar_Detalhe::Grava() {
    // Turns a rule's refusal into a message and a quiet Abort. On that path the lines after the
    // block do not run, so the loaded amount and the pending request to unlink invoices stay as
    // they were for the next attempt.
    try {
        TF_DetailGrid2::Grava();
    } catch (const titulos::Recusa &r) {
        mostraRecusa(r);
        throw valto::Abort();
    }
    valorCarregado_ = MainTable->fieldByName(S("VALOR")).asDecimal();
    // Read before descartaDesvinculo clears the request; afterwards there would be no telling that
    // the invoice list has to be opened again.
    const bool desvinculou = dados_.desvinculoPendente();
    dados_.descartaDesvinculo();
    reabreCustos();
    if (desvinculou) abreNotaEntrada();
}

void TF_Titulo_Pagar_Detalhe::B_GravaClick() {
    db::Query &t = *MainTable;
    // The exits run before the tests because they can alter the very fields tested: the number's
    // exit normalises it, and DBEdit15Exit clears a kind that is not permitted.
    ExecutaOnExit();
    if (t.fieldByName(S("NUMERO_TITULO")).asString().isEmpty()) {
        messageBox(kNumeroVazio, QString(), Icon::Critical, Ok);
        throw valto::Abort();
    }
    if (t.fieldByName(S("CODIGO_ESPECIE")).asString().isEmpty()) {
        messageBox(titulos::msg::kEspecieDeTituloNaoPermitida, QString(), Icon::Critical, Ok);
        throw valto::Abort();
    }
    // A title merely being browsed is put into edit first, so the save starts from an editing row
    // in either case. accept() is reached when Grava did not throw; a refusal leaves the window
    // open.
    if (!t.editing()) t.edit();
    Grava();
    accept();
}

bool TF_Titulo_Pagar_Detalhe::FormClose() {
    db::Query &t = *MainTable;
    // the minimum term is the save's own check: "Yes" meets it, "No" discards
    const bool temLinha = !t.isEmpty();
    const qlonglong chave = temLinha ? dados_.chave() : 0;
    const qlonglong especie = temLinha ? t.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).asInteger() : 0;
    const Decimal valor = temLinha ? t.fieldByName(S("VALOR")).asDecimal() : Decimal();
    bool fecha = false;
    // Closing can save, so it can meet the same refusals as Grava. Returning false keeps the
    // window open with the focus on the field at fault.
    try {
        fecha = TF_DetailGrid2::FormClose();
    } catch (const titulos::Recusa &r) {
        mostraRecusa(r);
        return false;
    }
    if (!fecha) return false;
    // Checked in editing mode and for a title that really is in the database; a new title the user
    // discarded has no distribution to complain about.
    if (AtivaOuDesativa && temLinha && dados_.existe(chave)) {
        if (auto m = titulos::verificaRateio(dados_.database(), chave, especie, valor)) {
            // The row goes back into edit before the message, so the user can correct the
            // distribution at once in the window that stays open.
            if (!t.editing() && !t.isEmpty()) t.edit();
            messageBox(*m, QString(), Icon::Critical, Ok);
            return false;
        }
    }
    // the list shows the new instalments with its search started again
    if (AtivaOuDesativa && gerou_parcela) dados_.gerouParcelas = true;
    // The dataset belongs to dados_ and outlives this window, so an edit still open is cancelled
    // instead of being left to the caller.
    if (t.editing()) t.cancel();
    return true;
}

void TF_Titulo_Pagar_Detalhe::b_adicionaClick() {
    db::Query &t = *MainTable;
    try {
        titulos::verificaPermissaoCusto(dados_.database(), S("adicionar"), t.fieldByName(S("SITUACAO_APROVACAO")).asString(),
                                        t.fieldByName(S("ORIGEM")).asString(), dados_.configuracao());
    } catch (const titulos::Recusa &r) {
        mostraRecusa(r);
        throw valto::Abort();
    }
    // For a title being browsed whose amount is unchanged, this click opens the edit and ends; the
    // cost window comes with the next click, when the row is already in edit.
    if (!t.editing() && t.fieldByName(S("VALOR")).asDecimal() == valorCarregado_) {
        t.edit();
        aplicaOrigens();
        return;
    }
    // the title is stored before its first cost row, in one transaction
    try {
        if (dados_.grava()) abreNotaEntrada();
    } catch (const titulos::Recusa &r) {
        mostraRecusa(r);
        throw valto::Abort();
    }
    // Reopening before the dialog gives the new row its proposed amount and the dialog its totals;
    // reopening after it shows the result. The title then returns to edit if the save took it out
    // of that state.
    reabreCustos();
    dialogoCusto().NovoRegistro(*Q_Custo_Titulo_Pagar);
    reabreCustos();
    if (!t.editing()) t.edit();
    aplicaOrigens();
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick() {
    db::Query &t = *MainTable;
    try {
        titulos::verificaPermissaoCusto(dados_.database(), S("alterar"),
                                        t.fieldByName(S("SITUACAO_APROVACAO")).asString(),
                                        t.fieldByName(S("ORIGEM")).asString(), dados_.configuracao());
    } catch (const titulos::Recusa &r) {
        mostraRecusa(r);
        throw valto::Abort();
    }
    // A double click on the grid leads here too and is not stopped by a disabled button, so the
    // button's state is tested explicitly.
    if (!b_modifica->isEnabled() || Q_Custo_Titulo_Pagar->isEmpty()) return;
    // The title is stored first when it is new or its amount has moved, for example loaded with
    // 500.00 and now 650.00, so the cost row is edited against the stored amount. The row's
    // identifier is noted beforehand because reopening loses the position, and locate finds the
    // row again.
    if (t.state() == db::DataSetState::Insert || t.fieldByName(S("VALOR")).asDecimal() != valorCarregado_) {
        const qlonglong id = Q_Custo_Titulo_Pagar->fieldByName(S("ID_CUSTO_TITULO_PAGAR")).asInteger();
        try {
            if (dados_.grava()) abreNotaEntrada();
        } catch (const titulos::Recusa &r) {
            mostraRecusa(r);
            throw valto::Abort();
        }
        // Without this new baseline the next click would take the stored amount for a change and
        // save again.
        valorCarregado_ = t.fieldByName(S("VALOR")).asDecimal();
        reabreCustos();
        Q_Custo_Titulo_Pagar->locate(S("ID_CUSTO_TITULO_PAGAR"), id);
    }
    dialogoCusto().AlteraRegistro(*Q_Custo_Titulo_Pagar);
    reabreCustos();
}

titulos::TituloDoCusto TF_Titulo_Pagar_Detalhe::tituloDoCusto() {
    // A copy of the title's facts for the cost rules, used when a cost row is posted and when one
    // is deleted. It reads the current row, so unsaved edits count. Settled means that DATA_BAIXA
    // is filled in.
    db::Query &t = *MainTable;
    titulos::TituloDoCusto titulo;
    titulo.empresa = t.fieldByName(S("CODIGO_EMPRESA")).asInteger();
    titulo.empresaLocal = t.fieldByName(S("CODIGO_EMPRESA_LOCAL")).asInteger();
    titulo.fornecedor = t.fieldByName(S("CODIGO_FORNECEDOR")).asInteger();
    titulo.numero = t.fieldByName(S("NUMERO_TITULO")).asString();
    titulo.origem = t.fieldByName(S("ORIGEM")).asString();
    titulo.emissao = t.fieldByName(S("DATA_EMISSAO")).asDate();
    titulo.vencimento = t.fieldByName(S("DATA_VENCIMENTO")).asDate();
    titulo.liquidado = !t.fieldByName(S("DATA_BAIXA")).isNull();
    titulo.notaEntrada = t.fieldByName(S("SEQUENCIAL_NOTA_ENTRADA")).asInteger();
    return titulo;
}

TF_Titulo_Pagar_Detalhe_Custo &TF_Titulo_Pagar_Detalhe::dialogoCusto() {
    // Made on first use and kept; as a child of this window it is deleted with it. The totals are
    // copied from the labels on each call, so reabreCustos has to have brought them up to date.
    if (!F_Titulo_Pagar_Detalhe_Custo) F_Titulo_Pagar_Detalhe_Custo = new TF_Titulo_Pagar_Detalhe_Custo(dados_, this);
    F_Titulo_Pagar_Detalhe_Custo->mostraTotais(lblTotalDistribuido->text(), lblADistribuir->text());
    return *F_Titulo_Pagar_Detalhe_Custo;
}

void TF_Titulo_Pagar_Detalhe::b_excluiClick() {
    db::Query &t = *MainTable;
    try {
        titulos::verificaPermissaoCusto(dados_.database(), S("excluir"), t.fieldByName(S("SITUACAO_APROVACAO")).asString(),
                                        t.fieldByName(S("ORIGEM")).asString(), dados_.configuracao());
        // The permission is tested before the empty check, so a user without it gets the refusal
        // even when there is no row to delete. The title's facts are gathered before the question
        // and passed on for the rule's own checks.
        if (Q_Custo_Titulo_Pagar->isEmpty()) return;
        const titulos::TituloDoCusto titulo = tituloDoCusto();
        if (!confirm(S("Deseja excluir registro?"))) return;
        titulos::excluiLinhaCusto(*Q_Custo_Titulo_Pagar, titulo, dados_.configuracao());
    } catch (const titulos::Recusa &r) {
        mostraRecusa(r);
        throw valto::Abort();
    } catch (...) {
        // the rows as another session left them
        reabreCustos();
        // Rethrown unchanged, so the error is still reported further up once the grid shows the
        // rows as they are. A Recusa does not pass here; the handler above catches it first.
        throw;
    }
    reabreCustos();
    // Deleting a row can leave part of the amount without a cost. The user is warned of it, but
    // the deletion stands.
    if (auto aviso = titulos::avisoFaltaDistribuir(dados_.database(), dados_.chave(), t.fieldByName(S("VALOR")).asDecimal()))
        messageBox(*aviso, QString(), Icon::Warning, Ok);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click() {
    db::Query &t = *MainTable;
    const bool inalterado = t.fieldByName(S("VALOR")).asDecimal() == valorCarregado_;
    // The save is skipped when the amount is unchanged and the title is either not in edit or
    // already has a DATA_BAIXA. A changed amount is therefore saved in any state, and an open edit
    // of an unsettled title is saved even with the same amount. Saving comes first because
    // aplicaTabelaRateio works in the database from the title's key.
    if (!(inalterado && (!t.editing() || !t.fieldByName(S("DATA_BAIXA")).isNull()))) {
        try {
            if (dados_.grava()) abreNotaEntrada();
        } catch (const titulos::Recusa &r) {
            mostraRecusa(r);
            throw valto::Abort();
        }
    }
    // Reached after the save above, so an empty table number ends the click with the title
    // possibly stored but its distribution untouched.
    if (Edit2->text().trimmed().isEmpty()) return;
    bool ok = false;
    const qlonglong tabela = Edit2->text().trimmed().toLongLong(&ok);
    if (!ok) throw Error(S("'") + Edit2->text() + S("' não é um número válido"));
    if (!confirm(S("Deseja incluir a Distribuição Financeira com base na Tabela ") + lblTabela->text() + S("?")))
        return;
    titulos::aplicaTabelaRateio(dados_.database(), tabela, dados_.chave());
    reabreCustos();
}

titulos::AbreEditor abreEditorTitulo(QWidget *parent) {
    // The editor lives on the stack for the length of the modal exec(), so the function returns
    // when the window has closed. The locks and the mode are set before exec() because FormShow
    // reads them through situacaoEditor. Modes other than Consulta open the window for changes.
    // `parent` is captured as a bare pointer and must outlive the returned function.
    return [parent](titulos::TituloPagarDados &dados, titulos::ModoEditor modo, const titulos::TravasEditor &travas) {
        TF_Titulo_Pagar_Detalhe editor(dados, parent);
        editor.travas = travas;
        editor.AtivaOuDesativa = modo != titulos::ModoEditor::Consulta;
        editor.exec();
    };
}

VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_Detalhe);

} // namespace valto::ui
