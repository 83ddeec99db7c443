/*
 * Builds the contract price tab of a purchase order and keeps its figures in step with the stored
 * contract, price indicators and hedges. atualizaPrecosContratos is the centre: it finds the
 * contract and the indicator window, reloads both grids, calculates, writes differing values into
 * an editable order row and has mostra display them. Adding or deleting a hedge is stored at once
 * and then runs it again; releasing the settlement runs it first and stores its outcome. contrato,
 * janela and precos carry the last result between these methods. montaDatasets must run before any
 * dataset is opened.
 */
#include "utilitarios_janela.h"
#include "preco_contratual.h"

#include "framework/core/routines.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "itens_ordem.h"
#include "ordem_compra_detalhe.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {

namespace {

const QString kAtencao = QString::fromUtf8("Atenção");

// Null and text that does not convert both count as zero, so comparisons and sums need no separate
// null case.
Decimal dec(const QVariant &v) { return db::isNullValue(v) ? Decimal() : db::variantToDecimal(v).value_or(Decimal()); }

// Makes a label for a value: right-aligned, as suits figures, with a minimum width that keeps the
// row from collapsing while it is empty. The object name lets the label be found with findChild.
QLabel *valor(QWidget *pai, const char *nome) {
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    return l;
}

// Writes a stored value into the order row only when it differs, so an order
// whose prices did not move is not taken as changed.
void escreve(db::Query &m, const char *campo, const QVariant &v) {
    const db::Field f = m.findField(QString::fromLatin1(campo));
    // A column the row does not carry is skipped silently, so the same calls serve rows with
    // different column sets.
    if (!f.isValid()) return;
    // The variant's own type picks the branch: a QString is compared as text, anything else is
    // read as Decimal. Numbers must therefore come in through QVariant::fromValue of a Decimal.
    if (v.metaType().id() == QMetaType::QString) {
        // An empty new text is written as null, not as an empty string.
        if (db::variantToString(f.value()) != v.toString()) f.setValue(v.toString().isEmpty() ? QVariant() : v);
        return;
    }
    // an empty stored value is the 0 of an order without contract prices: no change
    const Decimal novo = v.value<Decimal>();
    // With null stored, a new 0 is left out and a new 310.50 is written. With 310.50 stored, a new
    // 0 is written, since the price really changed.
    if (f.isNull() ? !novo.isZero() : dec(f.value()) != novo) f.setAsDecimal(novo);
}

} // namespace

// The object is a Qt child of the editor, so the editor deletes it. Only widgets and connections
// are made here; the datasets wait for montaDatasets, because the database is reached through the
// editor's data module, which may not be there yet.
TPrecoContratualOrdemCompra::TPrecoContratualOrdemCompra(TF_OrdemCompraDetalhe &editor) : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("PrecoContratualOrdemCompra"));
    QWidget *aba = editor.TabSheet1;
    // two columns, so the tab adds no height to the editor
    auto *colunas = new QHBoxLayout(aba);
    auto *raiz = new QVBoxLayout;
    auto *direita = new QVBoxLayout;
    colunas->addLayout(raiz, 1);
    colunas->addLayout(direita, 1);

    auto *cabecalho = new QGridLayout;
    // Each caption and value pair takes two grid columns. Logical column 1, for example, puts the
    // caption in grid column 2 and the value in column 3.
    auto rotulo = [&](const char *texto, QWidget *campo, int linha, int coluna) {
        cabecalho->addWidget(new QLabel(S(texto), aba), linha, coluna * 2);
        cabecalho->addWidget(campo, linha, coluna * 2 + 1);
    };
    lblContrato = valor(aba, "lblContrato");
    lblVigencia = valor(aba, "lblVigencia");
    lblFornecedor = valor(aba, "lblFornecedor");
    // Name and dates read from the left, so the right alignment given by valor is undone for them.
    lblFornecedor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblVigencia->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rotulo("Contrato", lblContrato, 0, 0);
    rotulo("Vigência", lblVigencia, 0, 1);
    // the supplier's name needs the whole width of the column
    cabecalho->addWidget(new QLabel(S("Fornecedor"), aba), 1, 0);
    cabecalho->addWidget(lblFornecedor, 1, 1, 1, 3);
    // Spare width goes to the last column, which the supplier's name reaches into.
    cabecalho->setColumnStretch(3, 1);
    raiz->addLayout(cabecalho);

    auto *indicadores = new QGroupBox(S("Média de Indicadores"), aba);
    indicadores->setObjectName(QStringLiteral("gbIndicadores"));
    auto *vi = new QVBoxLayout(indicadores);
    auto *janela = new QHBoxLayout;
    lblDiasMedia = valor(indicadores, "lblDiasMedia");
    lblDataAbate = valor(indicadores, "lblDataAbate");
    janela->addWidget(new QLabel(S("Indicadores referente aos último"), indicadores));
    janela->addWidget(lblDiasMedia);
    janela->addWidget(new QLabel(S("anteriores à data de abate"), indicadores));
    janela->addWidget(lblDataAbate);
    janela->addStretch();
    vi->addLayout(janela);
    auto *mediaI = new QHBoxLayout;
    lblMediaIndicadores = valor(indicadores, "lblMediaIndicadores");
    lblPesoAplicadoIndicadores = valor(indicadores, "lblPesoAplicadoIndicadores");
    mediaI->addWidget(new QLabel(S("Média Indicadores (R$)"), indicadores));
    mediaI->addWidget(lblMediaIndicadores);
    mediaI->addWidget(new QLabel(S("Peso Aplicado (@)"), indicadores));
    mediaI->addWidget(lblPesoAplicadoIndicadores);
    mediaI->addStretch();
    vi->addLayout(mediaI);
    gridIndicadores = new ui::DbGrid(indicadores);
    gridIndicadores->setObjectName(QStringLiteral("gridIndicadores"));
    vi->addWidget(gridIndicadores, 1);
    raiz->addWidget(indicadores, 1);

    auto *hedge = new QGroupBox(S("Contratos HEDGE"), aba);
    hedge->setObjectName(QStringLiteral("gbHedge"));
    auto *vh = new QVBoxLayout(hedge);
    auto *mediaH = new QHBoxLayout;
    lblMediaHedge = valor(hedge, "lblMediaHedge");
    lblPesoAplicadoContrato = valor(hedge, "lblPesoAplicadoContrato");
    mediaH->addWidget(new QLabel(S("Média Hedge (R$)"), hedge));
    mediaH->addWidget(lblMediaHedge);
    mediaH->addWidget(new QLabel(S("Peso Aplicado (@)"), hedge));
    mediaH->addWidget(lblPesoAplicadoContrato);
    mediaH->addStretch();
    btnAddContrato = botao(hedge, "btnAddContrato", "Incluir", "Inclui Adiantamento na Ordem de Compra");
    btnExcluirContrato = botao(hedge, "btnExcluirContrato", "Excluir", "Exclui Adiantamento da Ordem de Compra");
    mediaH->addWidget(btnAddContrato);
    mediaH->addWidget(btnExcluirContrato);
    vh->addLayout(mediaH);
    gridHedge = new ui::DbGrid(hedge);
    gridHedge->setObjectName(QStringLiteral("gridHedge"));
    vh->addWidget(gridHedge, 1);
    direita->addWidget(hedge, 1);

    auto *fat = new QGroupBox(S("Valor Arroba para Faturamento"), aba);
    fat->setObjectName(QStringLiteral("gbValorFaturamento"));
    auto *hf = new QGridLayout(fat);
    lblValorBase = valor(fat, "lblValorBase");
    lblAjustePrazo = valor(fat, "lblAjustePrazo");
    lblAjusteFunrural = valor(fat, "lblAjusteFunrural");
    lblValorFatAcerto = valor(fat, "lblValorFatAcerto");
    const std::pair<const char *, QLabel *> valores[] = {{"Base", lblValorBase},
                                                         {"Ajuste Prazo (R$)", lblAjustePrazo},
                                                         {"Ajuste Funrural (%)", lblAjusteFunrural},
                                                         {"Valor Acerto (à Vista)", lblValorFatAcerto}};
    int i = 0;
    // Two pairs per row. Item 0 goes to row 0, columns 0 and 1; item 1 to row 0, columns 2 and 3;
    // item 2 starts row 1 at column 0; item 3 ends there in columns 2 and 3.
    for (const auto &[texto, rotuloValor] : valores) {
        hf->addWidget(new QLabel(S(texto), fat), i / 2, (i % 2) * 2);
        hf->addWidget(rotuloValor, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    btnLiberarAcerto = botao(fat, "btnLiberarAcerto", "Liberar Acerto", "Liberar Acerto");
    // Column 4 is the first one free of the pairs above, and the button spans both of their rows.
    hf->addWidget(btnLiberarAcerto, 0, 4, 2, 1);
    direita->addWidget(fat);

    // The hedge search is held as a function, so another can be put in its place;
    // btnAddContratoClick treats an empty one as nothing chosen. The dialog is created at the
    // first search and kept. Null results become an invalid QVariant.
    escolheHedge = [this](const QString &sql, const db::Params &parametros) -> QVariant {
        if (!pesquisa_) pesquisa_ = new ui::TF_PesquisaGlobal5(&editor_);
        const QVariant v = pesquisa_->Open(sql, parametros, 1, 2, 3, ui::pgWordSearch);
        return db::isNullValue(v) ? QVariant() : v;
    };

    connect(btnAddContrato, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { btnAddContratoClick(); }));
    connect(btnExcluirContrato, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { btnExcluirContratoClick(); }));
    connect(btnLiberarAcerto, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { btnLiberarAcertoClick(); }));
    // The signal comes for every page of the tab control; pgContratosChange picks out the one that
    // matters.
    connect(editor.pgContratos, &QTabWidget::currentChanged, this, ui::guarded([this](int) { pgContratosChange(); }));
}

TPrecoContratualOrdemCompra::~TPrecoContratualOrdemCompra() = default;

TDadosOrdemCompraDetalhe &TPrecoContratualOrdemCompra::dados() {
    // Abort ends the current action when the data module is gone, so callers always receive a
    // valid reference. Methods that should merely do nothing in that case, such as abre and
    // pgContratosChange, test editor_.dados() first.
    if (!editor_.dados()) throw Abort();
    return *editor_.dados();
}

// Uses the connection of the editor's own Q_LoteAbate, so this tab reads and writes through the
// same session as the rest of the editor.
db::Database &TPrecoContratualOrdemCompra::banco() { return *dados().Q_LoteAbate.database(); }

bool TPrecoContratualOrdemCompra::usaContrato() {
    // Values 1 and 2 both turn contract prices on; with any other value atualizaPrecosContratos
    // does nothing.
    const int u = dados().parametroCompra.preco.utiliza_contrato_mp;
    return u == 1 || u == 2;
}

void TPrecoContratualOrdemCompra::montaDatasets() {
    // The set-up runs once. Every entry point may call this method freely, so none depends on
    // another having been used before it.
    if (montado_) return;
    montado_ = true;
    db::Database *b = &banco();
    for (db::Query *q : {&Q_Indice, &Q_ContratoHedge, &Q_ContratoVenda}) q->setDatabase(b);
    // The upper limit is the day after data_final, exclusive, so the last day counts in full: with
    // 10 March as the end, a movement on the 10th at 15:30 is included and one on the 11th at
    // 00:00 is not. DISTINCT keeps a movement to one row if the contract links its index more than
    // once, and the LEFT JOIN keeps movements without a region.
    Q_Indice.setSql(QString::fromUtf8(
        "SELECT DISTINCT m.id_indice_preco_mp_movimento, m.data, i.descricao AS indice, m.uf, r.descricao AS regiao,\n"
        "       m.valor_macho, m.valor_femea\n"
        "  FROM valto_pec.contrato_mp_indice_preco_mp ci /*PRG# 3362*/\n"
        "  JOIN valto_pec.indice_preco_mp i ON i.id_indice_preco_mp = ci.id_indice_preco_mp\n"
        "  JOIN valto_pec.indice_preco_mp_movimento m ON m.id_indice_preco_mp = ci.id_indice_preco_mp\n"
        "  LEFT JOIN valto_pec.regiao_compra_materia_prima r\n"
        "    ON r.id_regiao_compra_materia_prima = m.id_regiao_compra_materia_prima\n"
        " WHERE ci.id_contrato_mp = :id_contrato_mp\n"
        "   AND m.data >= :data_inicial::date AND m.data < :data_final::date + 1\n"
        " ORDER BY m.data, i.descricao"));
    const std::pair<const char *, const char *> indice[] = {
        {"DATA", "Data"}, {"INDICE", "Índice"}, {"UF", "UF"}, {"REGIAO", "Região"}, {"VALOR_MACHO", "Macho"}};
    for (const auto &[c, t] : indice) Q_Indice.fieldSetup(QString::fromLatin1(c)).displayLabel = S(t);
    // The key and the female price stay in the dataset but are not shown in the grid.
    for (const char *c : {"ID_INDICE_PRECO_MP_MOVIMENTO", "VALOR_FEMEA"}) Q_Indice.fieldSetup(QString::fromLatin1(c)).visible = false;
    Q_Indice.fieldSetup(QStringLiteral("DATA")).displayFormat = QStringLiteral("dd/mm/yyyy");
    Q_Indice.fieldSetup(QStringLiteral("VALOR_MACHO")).displayFormat = QStringLiteral("##,###,##0.00");

    // One row per hedge linked to this order, with the negotiation and the hedge it belongs to.
    // The row version column is selected for the version entry set on updContratoHedge below.
    Q_ContratoHedge.setSql(QStringLiteral(
        "SELECT oc.id_contrato_hedge_negociado_oc, oc.id_contrato_hedge_negociado, oc.id_ordem_compra_gado,\n"
        "       oc.peso_utilizado, cn.observacao, cn.valor_arroba_liberado, cn.data_trava, cn.valor_arroba,\n"
        "       hg.id_contrato_hedge, hg.codigo_hedge, ") + db::rowVersionColumn(QStringLiteral("oc")) + QStringLiteral("\n"
        "  FROM valto_pec.contrato_hedge_negociado_oc oc /*PRG# 3362*/\n"
        "  JOIN valto_pec.contrato_hedge_negociado cn ON cn.id_contrato_hedge_negociado = oc.id_contrato_hedge_negociado\n"
        "  JOIN valto_pec.contrato_hedge hg ON hg.id_contrato_hedge = cn.id_contrato_hedge\n"
        " WHERE oc.id_ordem_compra_gado = :id_ordem_compra_gado\n"
        " ORDER BY oc.id_contrato_hedge_negociado_oc"));
    updContratoHedge.insertSql = QStringList{QStringLiteral(
        "INSERT INTO valto_pec.contrato_hedge_negociado_oc (id_contrato_hedge_negociado_oc, id_contrato_hedge_negociado,\n"
        "  id_ordem_compra_gado, peso_utilizado)\n"
        "VALUES (:ID_CONTRATO_HEDGE_NEGOCIADO_OC, :ID_CONTRATO_HEDGE_NEGOCIADO, :ID_ORDEM_COMPRA_GADO, :PESO_UTILIZADO)")};
    // Changes and deletions find the row by the OLD_ key, the value it was loaded with, so they
    // reach the same row even if the key field was altered.
    updContratoHedge.modifySql = QStringList{QStringLiteral(
        "UPDATE valto_pec.contrato_hedge_negociado_oc SET id_contrato_hedge_negociado = :ID_CONTRATO_HEDGE_NEGOCIADO,\n"
        "       id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO, peso_utilizado = :PESO_UTILIZADO\n"
        " WHERE id_contrato_hedge_negociado_oc = :OLD_ID_CONTRATO_HEDGE_NEGOCIADO_OC")};
    updContratoHedge.deleteSql = QStringList{QStringLiteral(
        "DELETE FROM valto_pec.contrato_hedge_negociado_oc\n"
        " WHERE id_contrato_hedge_negociado_oc = :OLD_ID_CONTRATO_HEDGE_NEGOCIADO_OC")};
    updContratoHedge.version = {QStringLiteral("valto_pec.contrato_hedge_negociado_oc"),
                                {{QStringLiteral("id_contrato_hedge_negociado_oc"), QStringLiteral("ID_CONTRATO_HEDGE_NEGOCIADO_OC")}}};
    // what the button read before the hedge search may have changed meanwhile:
    // the order row is held and its rules run again on what is stored
    updContratoHedge.parents = [](db::Query &q) {
        // The order id is taken from the query's parameter and not from a field of the row.
        // Q_ContratoHedge must therefore have its parameter set before anything is stored through
        // it.
        return std::vector<db::ParentRow>{
            {QStringLiteral("valto_pec.ordem_compra_gado"),
             {{QStringLiteral("id_ordem_compra_gado"), q.paramByName(QStringLiteral("id_ordem_compra_gado")).value()}}}};
    };
    // The last argument is true for an inserted or changed link and false for a deleted one. Only
    // one parent is listed above, so the front result is the order row.
    updContratoHedge.storedRule = [](db::Query &q, const std::vector<db::Result> &pais) {
        const db::UpdateStatus s = q.updateStatus();
        if (!pais.empty())
            compra::checaHedgesGravados(*q.database(), pais.front(),
                                        s == db::UpdateStatus::Inserted || s == db::UpdateStatus::Modified);
    };
    // With cached updates a post or delete reaches only the dataset's memory. Nothing is in the
    // database until applyUpdates runs, here through aplicaHedges or btnExcluirContratoClick.
    Q_ContratoHedge.setCachedUpdates(true);
    Q_ContratoHedge.setUpdateObject(&updContratoHedge);
    const std::pair<const char *, const char *> hedge[] = {{"ID_CONTRATO_HEDGE", "ID"}, {"CODIGO_HEDGE", "Código"},
                                                           {"OBSERVACAO", "Observação"}, {"VALOR_ARROBA", "Negociação"},
                                                           {"VALOR_ARROBA_LIBERADO", "Valor@"}, {"PESO_UTILIZADO", "Peso@"}};
    for (const auto &[c, t] : hedge) Q_ContratoHedge.fieldSetup(QString::fromLatin1(c)).displayLabel = S(t);
    for (const char *c : {"ID_CONTRATO_HEDGE_NEGOCIADO_OC", "ID_CONTRATO_HEDGE_NEGOCIADO", "ID_ORDEM_COMPRA_GADO",
                          "DATA_TRAVA"})
        Q_ContratoHedge.fieldSetup(QString::fromLatin1(c)).visible = false;
    for (const char *c : {"VALOR_ARROBA", "PESO_UTILIZADO", "VALOR_ARROBA_LIBERADO"})
        Q_ContratoHedge.fieldSetup(QString::fromLatin1(c)).displayFormat = QStringLiteral("##,###,##0.00");
    // Key and order id are supplied on insert, so btnAddContratoClick has only the hedge and its
    // weight to fill in.
    Q_ContratoHedge.onNewRecord = [this](db::Query &q) {
        q.fieldByName(QStringLiteral("ID_CONTRATO_HEDGE_NEGOCIADO_OC"))
            .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.sq_contrato_hedge_negociado_oc"))));
        q.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(dados().idOrdem());
    };
    // every post is stored at once
    Q_ContratoHedge.afterPost = [this](db::Query &q) { aplicaHedges(q); };

    // Status and type codes are turned into text for display; a code outside the lists gives null,
    // as neither CASE has an ELSE. The LEFT JOINs keep a contract that lacks a client, a trader or
    // a currency index, and the last one falls back to the plain mask.
    Q_ContratoVenda.setSql(QString::fromUtf8(
        "SELECT oc.id_ordem_compra_gado_contrato, oc.id_ordem_compra_gado, oc.id_contrato, c.descricao, c.data, c.valor,\n"
        "       CASE c.situacao WHEN 1 THEN 'Ag. Liberação' WHEN 2 THEN 'Em Produção' WHEN 3 THEN 'Suspenso'\n"
        "                       WHEN 4 THEN 'Concluído' END AS situacao,\n"
        "       CASE c.tipo WHEN 'I' THEN 'Consumo Interno' WHEN 'E' THEN 'Exportação' END AS tipo,\n"
        "       cl.nome AS cliente, r.nome AS trader, coalesce(i.mascara_moeda, ',0.00') AS mascara, ") +
                           db::rowVersionColumn(QStringLiteral("oc")) + QStringLiteral("\n"
        "  FROM valto_pec.ordem_compra_gado_contrato oc /*PRG# 3362*/\n"
        "  JOIN valto_pcp.contrato c ON c.id_contrato = oc.id_contrato\n"
        "  LEFT JOIN valto_ven.entidade cl ON cl.id_entidade = c.id_entidade\n"
        "  LEFT JOIN valto_fin.representante r ON r.id_representante = c.id_representante\n"
        "  LEFT JOIN valto_fin.indice i ON i.codigo_indice = c.codigo_indice\n"
        " WHERE oc.id_ordem_compra_gado = :id_ordem_compra_gado\n"
        " ORDER BY oc.id_contrato"));
    UpdContratoVenda.insertSql = QStringList{QStringLiteral(
        "INSERT INTO valto_pec.ordem_compra_gado_contrato (id_ordem_compra_gado_contrato, id_ordem_compra_gado, id_contrato)\n"
        "VALUES (:ID_ORDEM_COMPRA_GADO_CONTRATO, :ID_ORDEM_COMPRA_GADO, :ID_CONTRATO)")};
    UpdContratoVenda.modifySql = QStringList{QStringLiteral(
        "UPDATE valto_pec.ordem_compra_gado_contrato SET id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO,\n"
        "       id_contrato = :ID_CONTRATO WHERE id_ordem_compra_gado_contrato = :OLD_ID_ORDEM_COMPRA_GADO_CONTRATO")};
    UpdContratoVenda.deleteSql = QStringList{QStringLiteral(
        "DELETE FROM valto_pec.ordem_compra_gado_contrato WHERE id_ordem_compra_gado_contrato = :OLD_ID_ORDEM_COMPRA_GADO_CONTRATO")};
    UpdContratoVenda.version = {QStringLiteral("valto_pec.ordem_compra_gado_contrato"),
                                {{QStringLiteral("id_ordem_compra_gado_contrato"), QStringLiteral("ID_ORDEM_COMPRA_GADO_CONTRATO")}}};
    // Also cached, but without an afterPost here: a posted row waits in memory until someone
    // applies it. b_exclui_contratoClick applies its own deletion.
    Q_ContratoVenda.setCachedUpdates(true);
    Q_ContratoVenda.setUpdateObject(&UpdContratoVenda);
    // The key comes from the table's sequence and the order id from the data module, as for the
    // hedges.
    Q_ContratoVenda.onNewRecord = [this](db::Query &q) {
        q.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO_CONTRATO"))
            .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.sq_ordem_compra_gado_contrato"))));
        q.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(dados().idOrdem());
    };

    // Both grids only display. Hedges change through the buttons, which check the release state
    // before they touch the dataset.
    gridIndicadores->setDataset(&Q_Indice);
    gridIndicadores->setReadOnly(true);
    gridHedge->setDataset(&Q_ContratoHedge);
    gridHedge->setReadOnly(true);
}

// Stores the cached hedge changes as one unit. On failure the cache is emptied, otherwise the
// rejected row would be sent again with the next hedge. The transaction object is destroyed before
// the handler runs, so cancelUpdates works after it has ended. The error is passed on, through
// post, to the caller.
void TPrecoContratualOrdemCompra::aplicaHedges(db::Query &q) {
    try {
        db::Transaction t(*q.database());
        q.applyUpdates();
        t.commit();
    } catch (...) {
        q.cancelUpdates();
        throw;
    }
}

bool TPrecoContratualOrdemCompra::liberadoParaAcerto() {
    // Reads the database on each call instead of trusting liberado_ or the order row, since
    // another session may have released the order meanwhile. Null counts as not released, any
    // non-zero value as released.
    return inteiro(banco().scalar(QStringLiteral("SELECT coalesce(liberado_para_acerto, 0) FROM valto_pec.ordem_compra_gado\n"
                                                 " WHERE id_ordem_compra_gado = :id /*PRG# 3362*/"),
                                  {{QStringLiteral("id"), dados().idOrdem()}})) != 0;
}

// Records the state and makes the button offer the opposite action. It changes nothing in the
// database.
void TPrecoContratualOrdemCompra::botaoLiberacao(bool liberado) {
    liberado_ = liberado;
    btnLiberarAcerto->setText(liberado ? compra::kCaptionDesfazerAcerto : compra::kCaptionLiberarAcerto);
    btnLiberarAcerto->setToolTip(btnLiberarAcerto->text());
}

// Loads the tab for the current order. The sales contracts are read whether or not the company
// uses contract prices; the calculation runs only when it does.
void TPrecoContratualOrdemCompra::abre() {
    if (!editor_.dados()) return;
    montaDatasets();
    Q_ContratoVenda.close();
    // Closed first and given the current order's id, since the datasets outlive a change of order.
    Q_ContratoVenda.paramByName(QStringLiteral("id_ordem_compra_gado")).setValue(dados().idOrdem());
    Q_ContratoVenda.open();
    if (usaContrato()) atualizaPrecosContratos();
    // Set from the stored state, so the caption is right from the start.
    botaoLiberacao(liberadoParaAcerto());
}

void TPrecoContratualOrdemCompra::pgContratosChange() {
    // Recalculates only when the contract price page is the one now in front; the other pages need
    // nothing from here.
    if (!editor_.dados() || editor_.pgContratos->currentWidget() != editor_.TabSheet1) return;
    atualizaPrecosContratos();
}

void TPrecoContratualOrdemCompra::atualizaPrecosContratos() {
    // Returns quietly when there is no order or when contract prices are off. In that case
    // contrato, janela and precos keep their earlier values.
    if (!editor_.dados() || !editor_.MainTable || !usaContrato()) return;
    montaDatasets();
    TDadosOrdemCompraDetalhe &d = dados();
    db::Database &b = banco();
    db::Query &m = *editor_.MainTable;
    const qlonglong ordem = d.idOrdem();
    const QDate dataAbate = db::variantToDateTime(campo(m, "Data Abate", "DATA_ABATE")).date();
    // The stored order supplies the contract already fixed on it, 0 when none, and the farm in
    // case the row on screen has no value for it.
    const db::Result o = b.exec(QStringLiteral("SELECT id_propriedade_rural, coalesce(id_contrato_mp, 0)\n"
                                               "  FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = :id"),
                                {{QStringLiteral("id"), ordem}});
    QVariant propriedade = campo(m, "ID_PROPRIEDADE_RURAL");
    qlonglong contratoOrdem = 0;
    if (o.rowCount()) {
        // The row on screen comes first, so a farm chosen but not yet saved is the one that
        // counts.
        if (!propriedade.isValid()) propriedade = o.value(0, 0);
        contratoOrdem = db::variantToInt(o.value(0, 1));
    }
    contrato = compra::contratoVigente(b, d.codigoEmpresa(), propriedade, dataAbate);
    // Dropped before the search, so that an order without a contract does not keep the window of
    // the previous calculation.
    janela.reset();
    if (contrato) {
        janela = compra::janelaIndicadores(b, d.codigoEmpresa(), dataAbate, contrato->diasMediaIndicadores);
        // A missing window is reported but does not stop the method: it goes on with an average of
        // zero and an empty indicator grid.
        if (!janela)
            ui::messageBox(compra::mensagemJanelaSemDiasUteis(contrato->diasMediaIndicadores, dataAbate), kAtencao,
                           ui::Icon::Warning, ui::Ok);
    }
    // A contract already fixed on the order goes before the one in force. Stored 12 with 15 in
    // force gives 12; stored 0 with 15 in force gives 15; with neither the id is 0.
    const qlonglong idContrato = contratoOrdem > 0 ? contratoOrdem : (contrato ? contrato->id : 0);
    Q_Indice.close();
    Q_Indice.paramByName(QStringLiteral("id_contrato_mp")).setValue(idContrato);
    // Without a window the dates are set to contradict each other, which empties the grid. For a
    // slaughter on 10 March they are the 10th and the 9th, so the query asks for dates from the
    // 10th on and before the 10th.
    Q_Indice.paramByName(QStringLiteral("data_inicial")).setValue(janela ? janela->inicio : dataAbate);
    Q_Indice.paramByName(QStringLiteral("data_final")).setValue(janela ? janela->fim : dataAbate.addDays(-1));
    Q_Indice.open();
    Q_ContratoHedge.close();
    Q_ContratoHedge.paramByName(QStringLiteral("id_ordem_compra_gado")).setValue(ordem);
    Q_ContratoHedge.open();

    compra::EntradasPrecoContrato e;
    // Without a window, or without an indicator in it, the average is zero.
    if (janela) e.media_indicadores = compra::mediaIndicadores(b, idContrato, *janela).value_or(Decimal());
    // Weight and hedges are read from the database, so a hedge just added or deleted is counted as
    // soon as it is stored.
    e.peso_abate_arroba = compra::pesoAbateArroba(b, ordem);
    e.hedges = compra::hedgesDaOrdem(b, ordem);
    // Without a contract in force the adjustments keep the default values of the input structure.
    if (contrato) {
        e.ajuste_contrato = contrato->ajustePrecoMachoAprazo;
        e.tipo_ajuste = contrato->tipoAjuste;
        e.acrescimo_funrural = contrato->acrescimoPercentualFunrural;
    }
    db::Query &formas = d.Q_Forma_Pagamento;
    // Cash payment is recognised by the code VI on the current payment row. A closed or empty
    // payment dataset counts as not cash.
    e.a_vista = formas.active() && !formas.isEmpty() &&
                db::variantToString(campo(formas, "FORMA_PAGAMENTO")).trimmed() == QLatin1String("VI");
    precos = compra::calculaPrecosContrato(e);

    // a row the editor only shows (consultation, view only) keeps what is
    // stored: the prices are shown, not written into it
    if (!m.editing() && (!editor_.B_Grava->isEnabled() || editor_.NO_Update)) {
        mostra();
        return;
    }
    // Entering edit changes no field by itself; escreve then touches only the values that differ.
    if (!m.editing()) m.edit();
    // Only these five results belong to the order row. The averages, the indicator weight and the
    // settlement value are recalculated each time and just shown.
    escreve(m, "PESO_APLICADO_CONTRATO", QVariant::fromValue(precos.peso_aplicado_contrato));
    escreve(m, "VALOR_BASE_MACHO", QVariant::fromValue(precos.valor_base_macho));
    escreve(m, "AJUSTE_MACHO_PRAZO", QVariant::fromValue(precos.ajuste_macho_prazo));
    escreve(m, "PERCENTUAL_ACRESCIMO_FUNRURAL", QVariant::fromValue(precos.percentual_acrescimo_funrural));
    escreve(m, "TIPO_AJUSTE_MACHO_PRAZO", precos.tipo_ajuste_macho_prazo);
    mostra();
}

// Displays the last calculation without doing any of its own. Without a contract its labels are
// blanked, so nothing of a previous order remains, while the figures still come from precos.
void TPrecoContratualOrdemCompra::mostra() {
    lblContrato->setText(contrato ? QString::number(contrato->id) : QString());
    lblVigencia->setText(contrato ? br::formatDate(contrato->vigenciaInicial) + S(" à ") + br::formatDate(contrato->vigenciaFinal)
                                  : QString());
    lblFornecedor->setText(contrato ? contrato->fornecedor : QString());
    lblDiasMedia->setText(contrato ? QString::number(contrato->diasMediaIndicadores) : QString());
    if (editor_.MainTable)
        lblDataAbate->setText(br::formatDate(db::variantToDateTime(campo(*editor_.MainTable, "Data Abate", "DATA_ABATE")).date()));
    lblMediaIndicadores->setText(br::formatDecimal(precos.media_indicadores, 2));
    lblPesoAplicadoIndicadores->setText(br::formatDecimal(precos.peso_aplicado_indicadores, 2));
    lblMediaHedge->setText(br::formatDecimal(precos.media_hedge, 2));
    lblPesoAplicadoContrato->setText(br::formatDecimal(precos.peso_aplicado_contrato, 2));
    lblValorBase->setText(br::formatDecimal(precos.valor_base_macho, 2));
    lblAjustePrazo->setText(br::formatDecimal(precos.ajuste_macho_prazo, 2));
    lblAjusteFunrural->setText(br::formatDecimal(precos.percentual_acrescimo_funrural, 2));
    lblValorFatAcerto->setText(br::formatDecimal(precos.valor_fat_acerto, 2));
}

// The checks go from cheap to costly for the user: release state, closed lots and remaining weight
// are tested before the search opens. They can go stale while the dialog is up, so the stored rule
// set in montaDatasets checks again when the link is saved.
void TPrecoContratualOrdemCompra::btnAddContratoClick() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Database &b = banco();
    montaDatasets();
    const qlonglong ordem = d.idOrdem();
    if (liberadoParaAcerto()) {
        ui::messageBox(compra::kMsgAcertoLiberado, kAtencao, ui::Icon::Critical, ui::Ok);
        return;
    }
    if (!compra::lotesEncerrados(b, ordem)) {
        ui::messageBox(compra::kMsgEncerrarAbateHedge, kAtencao, ui::Icon::Information, ui::Ok);
        return;
    }
    // What is left to cover, in arrobas. With 300 slaughtered and 220 already hedged 80 remain;
    // with 300 hedged nothing remains and the user is warned.
    const Decimal restante = compra::pesoAbateArroba(b, ordem) - compra::pesoAplicadoHedges(b, ordem);
    if (restante <= Decimal()) {
        ui::messageBox(compra::kMsgSemPesoRestanteHedge, kAtencao, ui::Icon::Warning, ui::Ok);
        return;
    }
    // The owner is read from the stored order, not from the row on screen, which may hold unsaved
    // changes.
    const QVariant pecuarista = b.scalar(QStringLiteral("SELECT id_entidade_proprietario FROM valto_pec.ordem_compra_gado\n"
                                                        " WHERE id_ordem_compra_gado = :id"),
                                         {{QStringLiteral("id"), ordem}});
    db::Params p;
    p.add(QStringLiteral("id_pecuarista"), pecuarista);
    p.add(QStringLiteral("data_abate"),
          db::variantToDateTime(campo(*editor_.MainTable, "Data Abate", "DATA_ABATE")).date());
    p.add(QStringLiteral("id_ordem_compra_gado"), ordem);
    const QVariant escolhido = escolheHedge ? escolheHedge(compra::sqlPesquisaHedges(), p) : QVariant();
    // A closed search, or no search function at all, ends here with nothing written.
    if (!escolhido.isValid() || db::isNullValue(escolhido)) return;
    const qlonglong hedge = db::variantToInt(escolhido);
    // The weight is worked out from what the order still needs and what the hedge can still give.
    // With no value returned, no link is created.
    const std::optional<Decimal> peso = compra::pesoNovoHedge(restante, compra::capacidadeHedge(b, hedge));
    if (!peso) return;
    // The dataset may never have been opened, for instance when contract prices are off, and an
    // insert needs it open.
    if (!Q_ContratoHedge.active()) {
        Q_ContratoHedge.paramByName(QStringLiteral("id_ordem_compra_gado")).setValue(ordem);
        Q_ContratoHedge.open();
    }
    Q_ContratoHedge.insert();
    Q_ContratoHedge.fieldByName(QStringLiteral("ID_CONTRATO_HEDGE_NEGOCIADO")).setValue(hedge);
    // Passed as decimal text, so the weight does not go through binary floating point.
    Q_ContratoHedge.fieldByName(QStringLiteral("PESO_UTILIZADO")).setValue(peso->toString());
    try {
        // The post triggers aplicaHedges, so errors from the database and from the stored rule
        // come out here and not at some later save.
        Q_ContratoHedge.post();
    } catch (...) {
        // Depending on where the failure happened the new row may still be open for editing;
        // cancel is called only then, and the error goes on to the user.
        if (Q_ContratoHedge.editing()) Q_ContratoHedge.cancel();
        throw;
    }
    // The new hedge changes the average and the applied weight, so the prices are worked out again
    // from what is now stored.
    atualizaPrecosContratos();
}

void TPrecoContratualOrdemCompra::btnExcluirContratoClick() {
    montaDatasets();
    // A released order keeps its hedges, because its prices were fixed with them. The release has
    // to be undone first.
    if (liberadoParaAcerto()) {
        ui::messageBox(compra::kMsgAcertoLiberado, kAtencao, ui::Icon::Critical, ui::Ok);
        return;
    }
    db::Query &q = Q_ContratoHedge;
    if (!q.active() || q.isEmpty()) return;
    if (ui::messageBox(compra::kMsgExcluirRegistro, kAtencao, ui::Icon::Question, ui::Yes | ui::No) != ui::Yes) return;
    try {
        // A deletion does not pass through post, so afterPost does not store it and the apply is
        // done here, with the same handling as aplicaHedges: on failure cancelUpdates brings the
        // row back and the error is passed on.
        db::Transaction t(*q.database());
        q.deleteRecord();
        q.applyUpdates();
        t.commit();
    } catch (...) {
        q.cancelUpdates();
        throw;
    }
    atualizaPrecosContratos();
}

// Switches the release on or off. Pending edits are saved, the release is stored or undone, and
// the row is reloaded and put back into edit. Each early return before the reload leaves the
// release state and the caption unchanged.
void TPrecoContratualOrdemCompra::btnLiberarAcertoClick() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Database &b = banco();
    db::Query *m = editor_.MainTable.data();
    if (!m) return;
    // the stored state decides, not the caption
    const bool liberado = liberadoParaAcerto();
    if (ui::messageBox(liberado ? compra::kMsgConfirmaDesfazerAcerto : compra::kMsgConfirmaLiberacaoAcerto, kAtencao,
                       ui::Icon::Question, ui::Yes | ui::No) != ui::Yes)
        return;
    // The calculation and the release work from the stored order, so what is on screen is saved
    // first. Altera then puts the row back into edit.
    if (m->editing()) {
        editor_.Grava();
        editor_.Altera();
    }
    const qlonglong ordem = d.idOrdem();
    if (liberado) {
        compra::desfazLiberacaoAcerto(b, m, ordem);
    } else {
        const QDate dataAbate = db::variantToDateTime(campo(*m, "Data Abate", "DATA_ABATE")).date();
        // Refreshes contrato, janela and the indicator dataset, which the tests below rely on;
        // values from an earlier calculation could belong to another date or farm.
        atualizaPrecosContratos();
        if (!contrato) {
            ui::messageBox(compra::mensagemSemContrato(dataAbate), kAtencao, ui::Icon::Warning, ui::Ok);
            return;
        }
        // A window without a single indicator is refused too, as its average would be zero and the
        // price would be fixed on nothing.
        if (!janela || Q_Indice.isEmpty()) {
            ui::messageBox(compra::kMsgIndicadoresNaoLocalizados, kAtencao, ui::Icon::Warning, ui::Ok);
            return;
        }
        // the prices just worked out are stored with the release
        if (m->editing()) {
            editor_.Grava();
            editor_.Altera();
        }
        // Taken from the query's parameter because that is the id the calculation settled on: the
        // contract fixed on the order if there is one, otherwise the one in force. contrato->id
        // may differ from it.
        const qlonglong idContrato = db::variantToInt(Q_Indice.paramByName(QStringLiteral("id_contrato_mp")).value());
        compra::liberaAcerto(b, m, ordem, idContrato, *janela);
    }
    // the row as now stored, back in edit
    const QString chave = m->findField(S("Número Ordem Compra")).isValid() ? S("Número Ordem Compra")
                                                                              : S("ID_ORDEM_COMPRA_GADO");
    // anything typed since is saved first: the reload never drops it
    if (m->editing() && m->modified()) editor_.Grava();
    // Brings in what the release or its undoing stored, so the row on screen does not keep older
    // values. The key goes by either of two names, depending on how the row was selected.
    m->reloadCurrentRow(chave);
    editor_.Altera();
    // Reached only when nothing above threw or returned, so the new state is the opposite of the
    // one read at the start.
    botaoLiberacao(!liberado);
}

// Removes the link between the order and a sales contract. The order's items must allow a change
// first, which VerificaSituacao decides. The prices are not recalculated, because sales contracts
// are not among their inputs.
void TPrecoContratualOrdemCompra::b_exclui_contratoClick() {
    montaDatasets();
    if (editor_.Itens && !editor_.Itens->VerificaSituacao(true)) return;
    db::Query &q = Q_ContratoVenda;
    if (!q.active() || q.isEmpty()) return;
    if (ui::messageBox(S("Deseja excluir registro?"), kAtencao, ui::Icon::Question, ui::Yes | ui::No) != ui::Yes) return;
    // Deletes and stores in one transaction. If that fails the cached deletion is dropped, so the
    // row shows again and is not sent with a later apply.
    try {
        db::Transaction t(*q.database());
        q.deleteRecord();
        q.applyUpdates();
        t.commit();
    } catch (...) {
        q.cancelUpdates();
        throw;
    }
}

} // namespace valto::ordens
