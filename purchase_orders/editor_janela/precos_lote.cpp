/*
 * Shows, edits and totals the price lines of the current slaughter lot in a cattle purchase order.
 * One grid serves both the carcass and the live-weight page, and vincula has to hook the price
 * query up before lines are opened. When a lot gets the focus, the order's settings are read
 * first, then lines and totals are opened, because column visibility, sums and arithmetic rely on
 * those settings. Editing is unlocked by a fresh login; from then on a typed value is recalculated
 * at once, checked before posting and written to the database after it. A flag shared by these
 * steps keeps the program's own writes from being taken for typing.
 */
#include "utilitarios_janela.h"
#include "precos_lote.h"

#include "framework/core/bonus_lote.h"
#include "framework/core/routines.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "lotes_ordem.h"
#include "ordem_compra_detalhe.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "purchase_orders/core/colunas_preco_lote.h"
#include "framework/core/funcionario.h"
#include "purchase_orders/core/partes_ordem.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/workflow/justificativas.h"

#include <QScopedValueRollback>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {

namespace {

// A null or unreadable value comes out as a default Decimal, used as zero throughout. Where null
// and zero mean different things, the caller has to test for null first, as leLinha does with the
// settled heads.
Decimal dec(const QVariant &v) { return db::variantToDecimal(v).value_or(Decimal()); }

// A column the query does not have also reads as zero, so a misspelt name gives a zero here and no
// error.
Decimal dec(db::Query &q, const char *campo) {
    const db::Field f = q.findField(QString::fromLatin1(campo));
    return f.isValid() ? dec(f.value()) : Decimal();
}

// Null stays apart from key 0, so that comparing the old and new species of a line can tell "none
// chosen" from a real key.
std::optional<qint64> chave(const QVariant &v) {
    if (db::isNullValue(v)) return std::nullopt;
    return qint64(db::variantToInt(v));
}

// The columns the grid shows, in this order, with their captions.
const std::pair<const char *, const char *> kColunas[] = {
    {"ESPECIE_PESAGEM", "Espécie"},          {"CLASSIFICACAO", "Clas."},
    {"DESCONTO_CLASSIFICACAO", "Desc"},      {"UNIDADE_DESCONTO", "Desc"},
    {"TIPIFICACAO", "Tipif."},
    {"DESCONTO_TIPIFICACAO", "Desc(%)"},     {"QUALIDADE", "Qualid"},
    {"DESC_IDADE", "Idade"},                 {"QUANTIDADE", "Qtde"},
    {"PESO", "Peso Bruto"},                  {"RAS", "Ras."},
    {"ESPECIE_PAUTA", "Espécie Pauta"},      {"ID_ESPECIE_GADO_NOTA", "Espécie Nota"},
    {"QUANTIDADE_ACERTO", "Qtde"},           {"DESCONTO", "Desc(%)"},
    {"VALOR_BONUS", "Bônus"},                {"UNIDADE_BONUS", "Bônus"},
    {"PESO_LIQUIDO", "Peso Líq.(Kg)"},
    {"VALOR_BASE", "Valor Base"},            {"VALOR_BONUS_DESCONTO", "Bônus/Desconto"},
    {"UNIDADE_BONUS_DESCONTO", "Bônus/Desconto"},
    {"LINHA_ABATE", "Classificação"},        {"HABILITACAO", "Habilitação"},
    {"ACRESCIMO_HABILITACAO", "Bônus"},      {"UNIDADE_ACRESCIMO_HABILITACAO", "Bônus"},
    {"VALOR_NEGOCIADO", "Unit. Negociado"},
    {"UNITARIO_CALCULADO", "Unit. Calculado"}, {"VALOR_UNITARIO", "Unit. Ajustado"},
    {"TOTAL", "Total"},                      {"VALOR_DESCONTO_FUNRURAL", "Vlr.Funrural"},
    {"PERCENTUAL_ESPECIE", "% Esp."},        {"PERCENTUAL_TOTAL", "% Total"},
    {"DESCONTO_PESO", "Desc(Kg)"}};

// Columns only the carcass page shows.
const char *kSoMorto[] = {"CLASSIFICACAO", "DESCONTO_CLASSIFICACAO", "UNIDADE_DESCONTO", "QUALIDADE",
                          "DESC_IDADE",    "RAS",                    "VALOR_BONUS",      "UNIDADE_BONUS"};
// The line's own bonus shows for orders without a supply contract; the
// contract's price parts only for orders with one.
const char *kSemContrato[] = {"VALOR_BONUS", "UNIDADE_BONUS"};
const char *kComContrato[] = {"VALOR_BASE",  "VALOR_BONUS_DESCONTO",  "UNIDADE_BONUS_DESCONTO",       "LINHA_ABATE",
                              "HABILITACAO", "ACRESCIMO_HABILITACAO", "UNIDADE_ACRESCIMO_HABILITACAO"};

// Takes a copy of the current row for the price arithmetic. The calculating functions change this
// copy, and nothing reaches the dataset until escreveLinha is called with it.
compra::LoteAbatePreco leLinha(db::Query &q) {
    compra::LoteAbatePreco l;
    l.quantidade = dec(q, "QUANTIDADE");
    const db::Field acerto = q.fieldByName(QStringLiteral("QUANTIDADE_ACERTO"));
    // Settled heads that were not filled in count as the line's heads, the same rule the sums in
    // SQL follow with coalesce. With QUANTIDADE 20, a null QUANTIDADE_ACERTO gives 20, while a
    // stored 0 stays 0.
    l.quantidade_acerto = acerto.isNull() ? l.quantidade : acerto.asDecimal();
    l.peso = dec(q, "PESO");
    l.peso_liquido = dec(q, "PESO_LIQUIDO");
    l.desconto_peso = dec(q, "DESCONTO_PESO");
    l.percentual_aproveitamento = dec(q, "PERCENTUAL_APROVEITAMENTO");
    // Two discounts travel side by side: desconto comes from DESCONTO_TIPIFICACAO and is input
    // alone, while desconto_efetuado comes from DESCONTO and is written back by escreveLinha.
    l.desconto = dec(q, "DESCONTO_TIPIFICACAO");
    l.desconto_efetuado = dec(q, "DESCONTO");
    l.valor_unitario = dec(q, "VALOR_UNITARIO");
    l.valor_unitario_original = dec(q, "VALOR_UNITARIO_ORIGINAL");
    l.unitario_calculado = dec(q, "UNITARIO_CALCULADO");
    l.total = dec(q, "TOTAL");
    l.valor_desconto_funrural = dec(q, "VALOR_DESCONTO_FUNRURAL");
    l.tipo_bonus = q.fieldByName(QStringLiteral("TIPO_BONUS")).asString().trimmed();
    l.valor_bonus = dec(q, "VALOR_BONUS");
    return l;
}

// Writes back what the arithmetic may have changed, only where it differs.
void escreveLinha(db::Query &q, const compra::LoteAbatePreco &l) {
    // The members of the line missing here, such as desconto_peso, percentual_aproveitamento and
    // valor_bonus, are inputs that the row keeps as it had them. A newly calculated member has to
    // be added to this list or its result is lost.
    const std::pair<const char *, Decimal> valores[] = {
        {"QUANTIDADE", l.quantidade},
        {"QUANTIDADE_ACERTO", l.quantidade_acerto},
        {"PESO", l.peso},
        {"PESO_LIQUIDO", l.peso_liquido},
        {"DESCONTO", l.desconto_efetuado},
        {"VALOR_UNITARIO", l.valor_unitario},
        {"VALOR_UNITARIO_ORIGINAL", l.valor_unitario_original},
        {"UNITARIO_CALCULADO", l.unitario_calculado},
        {"TOTAL", l.total},
        {"VALOR_DESCONTO_FUNRURAL", l.valor_desconto_funrural}};
    for (const auto &[nome, v] : valores) {
        db::Field f = q.fieldByName(QString::fromLatin1(nome));
        // A null field is filled even when the result is zero, because dec would otherwise make
        // the two look equal. Leaving equal values alone keeps value and old value the same, and
        // linhaAlterada depends on that to recognise an untouched line.
        if (f.isNull() || f.asDecimal() != v) f.setAsDecimal(v);
    }
}

// The columns the line's modify statement writes.
const char *kGravadas[] = {"QUANTIDADE", "DESCONTO", "PESO_LIQUIDO", "ID_ESPECIE_GADO_NOTA", "ESPECIE_PAUTA",
                           "VALOR_UNITARIO", "QUANTIDADE_ACERTO", "PESO", "VALOR_DESCONTO_FUNRURAL",
                           "PERCENTUAL_APROVEITAMENTO", "VALOR_UNITARIO_ORIGINAL", "JUSTIFICATIVA_ALTERACAO_VALOR",
                           "DESCONTO_PESO"};

// Compares each stored column with its old value. TOTAL and UNITARIO_CALCULADO are not in the
// list, so a difference in just those two does not make the line count as changed; columns absent
// from the query are passed over.
bool linhaAlterada(db::Query &q) {
    for (const char *c : kGravadas) {
        const db::Field f = q.findField(QString::fromLatin1(c));
        if (f.isValid() && f.value() != f.oldValue()) return true;
    }
    return false;
}

} // namespace

// The species names are read once, here, so painting a cell needs no query; a species created
// later shows as its number until a new delegate is built. The two list queries are kept as bare
// pointers and have to outlive the delegate.
DelegadoEspecies::DelegadoEspecies(ui::DbGrid *grade, db::Database &banco, db::Query *notas, db::Query *pautas)
    : ui::NumberCellDelegate(grade), grade_(grade), notas_(notas), pautas_(pautas) {
    const db::Result r = banco.exec(QStringLiteral("SELECT id_especie_gado, descricao FROM VALTO_PEC.ESPECIE_GADO"));
    for (int i = 0; i < r.rowCount(); ++i)
        nomes_.insert(db::variantToInt(r.value(i, 0)), db::variantToString(r.value(i, 1)));
}

// Null means the column is not a species column, and the editing methods then hand the cell to the
// number delegate. The decision goes by field name because the column numbers shift with the page
// and with the contract.
db::Query *DelegadoEspecies::lista(const QModelIndex &index) const {
    const db::Field f = grade_->columnField(index.column());
    if (!f.isValid()) return nullptr;
    const QString nome = f.fieldName().toUpper();
    if (nome == QLatin1String("ID_ESPECIE_GADO_NOTA")) return notas_;
    if (nome == QLatin1String("ESPECIE_PAUTA")) return pautas_;
    return nullptr;
}

// For a species column the editor is a list showing the description and carrying the species key
// as item data; setEditorData and setModelData work on that key and not on the text.
QWidget *DelegadoEspecies::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
    db::Query *q = lista(index);
    if (!q) return ui::NumberCellDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cmbEspecie"));
    // The list is opened on first use and stays open for later cells. Filling the combo moves the
    // query's own cursor, so the position is noted before the walk and put back after it for
    // whoever else reads that query.
    if (!q->active()) q->open();
    const int posicao = q->recNo();
    for (q->first(); !q->eof(); q->next())
        combo->addItem(q->fieldByName(QStringLiteral("DESCRICAO")).asString(),
                       q->fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asInteger());
    if (posicao >= 0) q->setRecNo(posicao);
    // a species picked from the list is taken at once
    connect(combo, &QComboBox::activated, this, [this, combo](int) {
        // The value has to be committed before the editor is closed, since the commit reads the
        // combo through setModelData. The casts are there because createEditor is const and the
        // signals are not.
        Q_EMIT const_cast<DelegadoEspecies *>(this)->commitData(combo);
        Q_EMIT const_cast<DelegadoEspecies *>(this)->closeEditor(combo);
    });
    return combo;
}

void DelegadoEspecies::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || !lista(index)) return ui::NumberCellDelegate::setEditorData(editor, index);
    const QVariant v = index.data(Qt::EditRole);
    // A null species selects nothing, and so does a species missing from the list, as findData
    // returns -1 for it. In both cases setModelData leaves the line alone unless the user picks an
    // entry.
    combo->setCurrentIndex(db::isNullValue(v) ? -1 : combo->findData(db::variantToInt(v)));
}

void DelegadoEspecies::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || !lista(index)) return ui::NumberCellDelegate::setModelData(editor, model, index);
    // nothing chosen leaves the line as it was
    if (combo->currentIndex() < 0) return;
    const QVariant escolhida = combo->currentData();
    if (escolhida != index.data(Qt::EditRole)) model->setData(index, escolhida, Qt::EditRole);
}

void DelegadoEspecies::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    ui::NumberCellDelegate::initStyleOption(option, index);
    const db::Field f = grade_->columnField(index.column());
    if (!f.isValid()) return;
    const QString nome = f.fieldName().toUpper();
    if (nome != QLatin1String("ID_ESPECIE_GADO_NOTA") && nome != QLatin1String("ESPECIE_PAUTA")) return;
    const QVariant v = index.data(Qt::EditRole);
    // The cell holds the species key and shows its name. A key without a known name falls back to
    // the key itself as text, and null shows as blank; the base class has already set the rest of
    // the style.
    option->text = db::isNullValue(v) ? QString() : nomes_.value(db::variantToInt(v), db::variantToString(v));
}

// Builds the controls of the page and the default dialog for the reason of a price change. The
// object is a child of the editor, which deletes it; hooking up the price query is left to
// vincula.
TPrecosLoteOrdemCompra::TPrecosLoteOrdemCompra(TF_OrdemCompraDetalhe &editor) : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("PrecosLoteOrdemCompra"));
    QWidget *aba = editor.TabSheet4;
    auto *layout = new QVBoxLayout(aba);
    auto *barra = new QHBoxLayout;
    SpeedButton1 = new QToolButton(aba);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(S("Alterar Preços"));
    SpeedButton1->setToolTip(S("Altera Preços do Lote "));
    barra->addWidget(SpeedButton1);
    barra->addStretch();
    layout->addLayout(barra);

    PageControlPrecosLote = new QTabWidget(aba);
    PageControlPrecosLote->setObjectName(QStringLiteral("PageControlPrecosLote"));
    TabSheetPesoMorto = new QWidget(PageControlPrecosLote);
    TabSheetPesoMorto->setObjectName(QStringLiteral("TabSheetPesoMorto"));
    TabSheetPesoVivo = new QWidget(PageControlPrecosLote);
    TabSheetPesoVivo->setObjectName(QStringLiteral("TabSheetPesoVivo"));
    PageControlPrecosLote->addTab(TabSheetPesoMorto, S("Peso Morto"));
    PageControlPrecosLote->addTab(TabSheetPesoVivo, S("Peso Vivo"));
    new QVBoxLayout(TabSheetPesoMorto);
    new QVBoxLayout(TabSheetPesoVivo);
    // The grid starts on the carcass page and is moved, not duplicated: focoLote and
    // PageControlPrecosLoteChange put it into the layout of whichever page is current.
    cxGrid1DBBandedTableView1 = new ui::DbGrid(TabSheetPesoMorto);
    cxGrid1DBBandedTableView1->setObjectName(QStringLiteral("cxGrid1DBBandedTableView1"));
    TabSheetPesoMorto->layout()->addWidget(cxGrid1DBBandedTableView1);
    layout->addWidget(PageControlPrecosLote, 1);
    montaPesquisas(barra);

    auto *totaisLote = new QGridLayout;
    int coluna = 0;
    // Lays the totals out four to a row, each taking two grid columns, caption then value. The
    // sixth call has coluna 5, which gives row 5 / 4 = 1, the caption in column 2 and the value in
    // column 3.
    auto rotulo = [&](const char *nome, const char *titulo) {
        auto *l = new QLabel(aba);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totaisLote->addWidget(new QLabel(S(titulo), aba), coluna / 4, (coluna % 4) * 2);
        totaisLote->addWidget(l, coluna / 4, (coluna % 4) * 2 + 1);
        ++coluna;
        return l;
    };
    lblPesoLiquido = rotulo("lblPesoLiquido", "Peso Líquido (Kg):");
    lblArrobas = rotulo("lblArrobas", "Arrobas:");
    lblTotalGeral = rotulo("lblTotalGeral", "Total:");
    lblValorFunrural = rotulo("lblValorFunrural", "Funrural:");
    lblBonusFidelidade = rotulo("lblBonusFidelidade", "Bônus Fidelidade:");
    lblBonusUE = rotulo("lblBonusUE", "Bônus UE:");
    lblBonusQualidade = rotulo("lblBonusQualidade", "Bônus Qualidade:");
    lblValorLiquido = rotulo("lblValorLiquido", "Valor Líquido:");
    layout->addLayout(totaisLote);

    // Kept in a replaceable function so the reason can come from somewhere other than this dialog.
    // An empty result, whether from a missing database or a dialog not accepted, makes beforePost
    // refuse the line.
    justificativa = [&editor](qlonglong linha) -> std::optional<qlonglong> {
        db::Database *banco = editor.MainTable ? editor.MainTable->database() : nullptr;
        if (!banco) return std::nullopt;
        TF_OrdemCompraDetalheJustificativa dialogo(*banco, linha, &editor);
        if (editor.dados()) dialogo.linhaPreco = &editor.dados()->Q_LoteAbatePreco;
        if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
        return dialogo.motivo;
    };

    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton1Click(); }));
    connect(PageControlPrecosLote, &QTabWidget::currentChanged, this,
            ui::guarded([this](auto &&...) { PageControlPrecosLoteChange(); }));
    // Stays off until habilitaEdicao has looked at a lot and found its prices open to change.
    SpeedButton1->setEnabled(false);
}

// Gives up the running action when the editor has no data yet, so callers can use the reference
// without a test. Code that may run that early and should simply do nothing tests editor_.dados()
// itself.
TDadosOrdemCompraDetalhe &TPrecosLoteOrdemCompra::dados() {
    if (!editor_.dados()) throw Abort();
    return *editor_.dados();
}

// Reads from the parameter query already open in the data module. A closed or empty query and an
// unknown column all give 0, so a setting cannot be told apart from one that was not found.
int TPrecosLoteOrdemCompra::parametro(const char *coluna) {
    db::Query &p = dados().Q_Parametros;
    if (!p.active() || p.isEmpty()) return 0;
    const db::Field f = p.findField(QString::fromLatin1(coluna));
    return f.isValid() ? inteiro(f.value()) : 0;
}

// Unlike parametro, this runs a query on each call, for the order's company, and gives 0 when the
// company has no row. Put it behind cheaper tests where it is called often.
int TPrecosLoteOrdemCompra::parametroCompra(const char *coluna) {
    const db::Result r = dados().Q_LoteAbatePreco.database()->exec(
        QStringLiteral("SELECT * FROM VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE codigo_empresa = :codigo_empresa"),
        {{QStringLiteral("codigo_empresa"), dados().codigoEmpresa()}});
    if (r.rowCount() == 0) return 0;
    return inteiro(r.value(0, QString::fromLatin1(coluna)));
}

compra::UnidadeCompra TPrecosLoteOrdemCompra::unidade() { return compra::unidadeCompra(dados().parametroCompra.unidade_compra); }

// Gathers what the line arithmetic needs to know about the order and the company. It uses ordem_
// and the Funrural rate as leOrdem left them, and the weight lookup holds a reference to the price
// query, so the result is for immediate use and not for keeping.
compra::EdicaoPrecoLote TPrecosLoteOrdemCompra::edicao() {
    compra::EdicaoPrecoLote e;
    e.unidade = unidade();
    e.peso_morto = ordem_.peso_morto;
    e.funrural.v_aliquota_funrural = v_aliquota_funrural;
    e.funrural.digita_funrural_ordem_compra = dados().digita_funrural_ordem_compra;
    e.funrural.funrural_livre = ordem_.funrural_livre;
    db::Query &q = dados().Q_LoteAbatePreco;
    db::Database *banco = q.database();
    // The weighings of the line, newest first, at most its settled heads.
    e.buscaPeso = [&q, banco](const compra::LoteAbatePreco &linha) -> std::optional<Decimal> {
        // No value here means that no weight was looked up, which differs from the zero returned
        // when the line has no weighings.
        if (!q.editing()) return std::nullopt;
        // The inner query picks the newest weighings up to the settled heads and the outer one
        // adds both weights of each. With 2 settled heads and weighings of 120+121, 118+119 and
        // 130+128 from newest to oldest, the result is 241 + 237 = 478. IS NOT DISTINCT FROM lets
        // a line without typification or quality match weighings that have none, where a plain
        // equals would find nothing.
        const QVariant soma = banco->scalar(
            QStringLiteral("SELECT coalesce(sum(x.peso1 + x.peso2), 0) FROM (\n"
                           "  SELECT c.peso1, c.peso2 FROM VALTO_PEC.CARCACA_PESAGEM c\n"
                           "   WHERE c.id_lote_abate = :id_lote_abate\n"
                           "     AND c.id_classificacao_pesagem = :id_classificacao_pesagem\n"
                           "     AND c.id_tipificacao_gado IS NOT DISTINCT FROM :id_tipificacao_gado::numeric\n"
                           "     AND c.id_especie_gado = :id_especie_gado\n"
                           "     AND c.id_qualidade_carcaca IS NOT DISTINCT FROM :id_qualidade_carcaca::numeric\n"
                           "   ORDER BY c.id_carcaca_pesagem DESC\n"
                           "   LIMIT :quantidade::numeric) x"),
            {{QStringLiteral("id_lote_abate"), q.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value()},
             {QStringLiteral("id_classificacao_pesagem"), q.fieldByName(QStringLiteral("ID_CLASSIFICACAO_PESAGEM")).value()},
             {QStringLiteral("id_tipificacao_gado"), q.fieldByName(QStringLiteral("ID_TIPIFICACAO_GADO")).value()},
             {QStringLiteral("id_especie_gado"), q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).value()},
             {QStringLiteral("id_qualidade_carcaca"), q.fieldByName(QStringLiteral("ID_QUALIDADE_CARCACA")).value()},
             {QStringLiteral("quantidade"), linha.quantidade_acerto.toString()}});
        return dec(soma);
    };
    return e;
}

// Reads the order's settings straight from the database. It has to run before the lines are opened
// and before any sum, since weight type, contract and Funrural are taken from ordem_ from then on.
void TPrecosLoteOrdemCompra::leOrdem() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Database &banco = *d.Q_LoteAbatePreco.database();
    const db::Result r = banco.exec(
        QStringLiteral("SELECT coalesce(peso_morto, 1) AS peso_morto, coalesce(funrural_livre, 0) AS funrural_livre,\n"
                       "       coalesce(id_contrato_mp, 0) AS id_contrato_mp,\n"
                       "       coalesce(participa_programa_bonus, 0) AS participa_programa_bonus, id_entidade_proprietario\n"
                       "  FROM VALTO_PEC.ORDEM_COMPRA_GADO WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
        {{QStringLiteral("id_ordem_compra_gado"), d.idOrdem()}});
    // Cleared before the row is looked for, so ordem_ holds nothing of the order shown before if
    // this one is not found.
    ordem_ = {};
    if (r.rowCount() == 0) return;
    // An order with no weight type stored counts as carcass weight: null becomes 1 in the query
    // and gives true, while 0 gives false.
    ordem_.peso_morto = inteiro(r.value(0, QStringLiteral("peso_morto"))) == 1;
    ordem_.funrural_livre = inteiro(r.value(0, QStringLiteral("funrural_livre")));
    ordem_.id_contrato_mp = db::variantToInt(r.value(0, QStringLiteral("id_contrato_mp")));
    ordem_.participa_programa_bonus = inteiro(r.value(0, QStringLiteral("participa_programa_bonus")));
    ordem_.id_entidade_proprietario = r.value(0, QStringLiteral("id_entidade_proprietario"));
    v_aliquota_funrural = aliquotaFunruralOrdem(banco, d.idOrdem());
}

// Connects the price query to the grid and to the handlers that recalculate, check and store a
// line. It has to run before abreLinhas, because column visibility is settled in the handler that
// runs on opening.
void TPrecosLoteOrdemCompra::vincula() {
    db::Query &q = dados().Q_LoteAbatePreco;
    for (const auto &[nome, rotulo] : kColunas) {
        db::FieldDef &f = q.fieldSetup(QString::fromLatin1(nome));
        f.displayLabel = S(rotulo);
        f.visible = true;
    }
    for (const char *c : {"QUANTIDADE", "QUANTIDADE_ACERTO"}) q.fieldSetup(QString::fromLatin1(c)).displayFormat = S("##,###,##0.0");
    q.fieldSetup(QStringLiteral("PESO")).displayFormat = S("##,###,##0.00");
    q.fieldSetup(QStringLiteral("VALOR_UNITARIO")).displayFormat = S("##,########,##0.00######");
    q.fieldSetup(QStringLiteral("TOTAL")).displayFormat = S("##,###,##0.0000");
    for (const char *c : {"TOTAL_GERAL", "DESCONTO", "DESCONTO_TIPIFICACAO", "PESO_LIQUIDO", "VALOR_DESCONTO_FUNRURAL",
                          "VALOR_BONUS", "VALOR_NEGOCIADO", "UNITARIO_CALCULADO", "DESCONTO_PESO",
                          "PERCENTUAL_APROVEITAMENTO", "DESCONTO_CLASSIFICACAO", "VALOR_BASE", "VALOR_BONUS_DESCONTO",
                          "ACRESCIMO_HABILITACAO"})
        q.fieldSetup(QString::fromLatin1(c)).displayFormat = S("##,###,##0.00");
    // Visibility is settled on each opening because it depends on the page and on the contract,
    // which change while the query stays the same. A column starts hidden, is shown if kColunas
    // lists it, and each later test can just hide it again, so the order of those tests does not
    // matter.
    q.afterOpen = [this](db::Query &qq) {
        const bool morto = PageControlPrecosLote->currentWidget() == TabSheetPesoMorto;
        for (int i = 0; i < qq.fieldCount(); ++i) {
            db::FieldDef &f = qq.fieldDef(i);
            bool mostra = false;
            for (const auto &[nome, rotulo] : kColunas)
                if (f.name.compare(QString::fromLatin1(nome), Qt::CaseInsensitive) == 0) mostra = true;
            for (const char *c : kSoMorto)
                if (!morto && f.name.compare(QString::fromLatin1(c), Qt::CaseInsensitive) == 0) mostra = false;
            const bool contrato = ordem_.id_contrato_mp > 0;
            for (const char *c : kSemContrato)
                if (contrato && f.name.compare(QString::fromLatin1(c), Qt::CaseInsensitive) == 0) mostra = false;
            for (const char *c : kComContrato)
                if (!contrato && f.name.compare(QString::fromLatin1(c), Qt::CaseInsensitive) == 0) mostra = false;
            // The reverse of kSoMorto: the discount in kilos is left to the live-weight page.
            if (morto && f.name.compare(QStringLiteral("DESCONTO_PESO"), Qt::CaseInsensitive) == 0) mostra = false;
            // the Funrural of a line shows only where the company types it on the order
            if (f.name.compare(QStringLiteral("VALOR_DESCONTO_FUNRURAL"), Qt::CaseInsensitive) == 0 &&
                dados().digita_funrural_ordem_compra != 1)
                mostra = false;
            f.visible = mostra;
        }
        // Starts again with each opening of the lines; beforePost adds the total of each line that
        // reaches its calculation.
        total_lote_abate_preco = Decimal();
        // the grid takes the columns just chosen, not every column of the query
        if (ui::DatasetModel *m = cxGrid1DBBandedTableView1->datasetModel()) m->refresh();
    };
    // A price line is made by the database only.
    q.beforeInsert = [](db::Query &) { throw Abort(); };
    q.beforePost = [this](db::Query &qq) { beforePost(qq); };
    q.afterPost = [this](db::Query &qq) { afterPost(qq); };
    q.onFieldChange = [this](db::Query &qq, const db::Field &f) { campoAlterado(qq, f); };
    // Remembers the settled heads the line had on arrival, which the check of permitted heads
    // needs later. Which columns may be edited depends on the line, so once editing is unlocked
    // the set is worked out again for each line reached.
    q.afterScroll = [this](db::Query &qq) {
        const db::Field f = qq.findField(QStringLiteral("QUANTIDADE_ACERTO"));
        quantidade_anterior = f.isValid() ? dec(f.value()) : Decimal();
        if (login_alteracao_LoteAbatePreco) ajustaColunas(false);
    };
    // The values have to be noted before the first key is typed, since campoAlterado runs when the
    // row already holds the new value.
    q.beforeEdit = [this](db::Query &qq) { guardaAnteriores(qq); };
    // a refused line given up goes back to the values as read
    q.afterCancel = [](db::Query &qq) {
        // A line that was posted but failed to reach the database is still marked as modified
        // after the edit is cancelled. Without this its typed values would stay in the grid and
        // could go out with a later applyUpdates.
        if (qq.updateStatus() == db::UpdateStatus::Modified) qq.cancelUpdates();
    };
    cxGrid1DBBandedTableView1->setDataset(&q);
    // The former delegate is fetched before it is replaced, because Qt does not delete it on
    // setItemDelegate. It is disposed of below if it is one of ours from an earlier call; the
    // grid's own delegate is left alone.
    QAbstractItemDelegate *anterior = cxGrid1DBBandedTableView1->itemDelegate();
    cxGrid1DBBandedTableView1->setItemDelegate(new DelegadoEspecies(cxGrid1DBBandedTableView1, *q.database(),
                                                                    &dados().Q_EspecieGado, &dados().Q_EspecieGadoPauta));
    if (qobject_cast<DelegadoEspecies *>(anterior)) anterior->deleteLater();
    // the columns in the order above, each wide enough for its whole caption
    // (the caption's width is known once the grid is shown)
    connect(cxGrid1DBBandedTableView1->datasetModel(), &QAbstractItemModel::modelReset, this,
            [this] { ordenaColunas(); });
    cxGrid1DBBandedTableView1->installEventFilter(this);
    if (ui::DatasetModel *m = cxGrid1DBBandedTableView1->datasetModel()) {
        // Both conditions are needed: the login opens the grid as a whole and editaveis_ narrows
        // it to the columns allowed for the current line. The names in that set are compared in
        // upper case.
        m->cellEditable = [this, &q](int, int campo) {
            return login_alteracao_LoteAbatePreco && editaveis_.contains(q.fieldDef(campo).name.toUpper());
        };
        // Reads the value by row number and not through the current record, so that painting does
        // not move the cursor. Rows whose SITUACAO_APROVACAO is R are written in red; without that
        // column the style is left to the grid.
        m->rowStyle = [&q](int row, int role) -> QVariant {
            if (role != Qt::ForegroundRole) return {};
            const int f = q.fieldIndex(QStringLiteral("SITUACAO_APROVACAO"));
            if (f < 0) return {};
            return db::variantToString(q.valueAt(row, f)).trimmed() == QLatin1String("R") ? QColor(Qt::red)
                                                                                           : QColor(Qt::black);
        };
    }
}

// Puts the columns in the order of kColunas. A field the grid has no column for is skipped without
// using up a position, so if the first one were absent, CLASSIFICACAO would go to place 0. Moving
// a section changes its visual place and not its logical index, so the lookups by field stay right
// during the loop.
void TPrecosLoteOrdemCompra::ordenaColunas() {
    ui::DbGrid *g = cxGrid1DBBandedTableView1;
    QHeaderView *h = g->horizontalHeader();
    int posicao = 0;
    for (const auto &[nome, rotulo] : kColunas) {
        const int coluna = g->columnOfField(QString::fromLatin1(nome));
        if (coluna < 0) continue;
        if (h->visualIndex(coluna) != posicao) h->moveSection(h->visualIndex(coluna), posicao);
        ++posicao;
        // Columns are widened to fit their caption and not narrowed, so a wider one keeps its
        // width. A hidden grid is left out because the caption's width is not reliable yet; the
        // show event brings the method back.
        if (g->isVisible() && g->columnWidth(coluna) < h->sectionSizeHint(coluna))
            g->setColumnWidth(coluna, h->sectionSizeHint(coluna));
    }
}

bool TPrecosLoteOrdemCompra::eventFilter(QObject *o, QEvent *e) {
    // Queued so that the ordering runs after the grid has finished handling the show event and its
    // header can be measured. The event itself is passed on as usual.
    if (o == cxGrid1DBBandedTableView1 && e->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, [this] { ordenaColunas(); }, Qt::QueuedConnection);
    return QObject::eventFilter(o, e);
}

// Keeps the five fields that campoAlterado watches. It runs when editing starts and again after
// each recalculation, so the values are those before the latest typing and not those stored. They
// are kept as raw variants so that a null can be put back as null.
void TPrecosLoteOrdemCompra::guardaAnteriores(db::Query &q) {
    anteriores_.clear();
    for (const char *c : {"QUANTIDADE", "PESO", "QUANTIDADE_ACERTO", "DESCONTO", "VALOR_UNITARIO"}) {
        const db::Field f = q.findField(QString::fromLatin1(c));
        if (f.isValid()) anteriores_[QString::fromLatin1(c)] = f.value();
    }
}

// Closes the lines in every case, so a missing lot leaves the grid empty and not showing the
// former lot's lines.
void TPrecosLoteOrdemCompra::abreLinhas() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &q = d.Q_LoteAbatePreco;
    db::Query &l = d.Q_LoteAbate;
    q.close();
    if (!l.active() || l.isEmpty()) return;
    q.paramByName(QStringLiteral("ID_LOTE_ABATE")).setValue(l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value());
    // The lines follow the page on view, while the totals and head counts follow the order's own
    // weight type. Looking at the other page therefore changes the grid and leaves the totals as
    // they are.
    q.paramByName(QStringLiteral("TIPO_PESO"))
        .setValue(PageControlPrecosLote->currentWidget() == TabSheetPesoMorto ? QStringLiteral("M") : QStringLiteral("V"));
    q.open();
}

// Adds up the settled heads as stored, so a value still being typed is not in the sum. Lines with
// no weight are left out. A line with 10 heads and null settled heads plus one with 9 heads and 8
// settled gives 10 + 8 = 18.
Decimal TPrecosLoteOrdemCompra::somaAcertoLote() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    if (!l.active() || l.isEmpty()) return {};
    return dec(d.Q_LoteAbatePreco.database()->scalar(
        QStringLiteral("SELECT coalesce(sum(coalesce(quantidade_acerto, quantidade)), 0)\n"
                       "  FROM VALTO_PEC.LOTE_ABATE_PRECO\n"
                       " WHERE id_lote_abate = :id_lote_abate AND peso <> 0 AND tipo_peso = :tipo_peso"),
        {{QStringLiteral("id_lote_abate"), l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value()},
         {QStringLiteral("tipo_peso"), ordem_.peso_morto ? QStringLiteral("M") : QStringLiteral("V")}}));
}

// Adds up the heads themselves and not the settled ones: the lines of 10 and 9 heads used as the
// example above give 19 here. The result becomes the number of heads permitted when lines are
// checked.
Decimal TPrecosLoteOrdemCompra::somaQuantidadeLote() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    if (!l.active() || l.isEmpty()) return {};
    return dec(d.Q_LoteAbatePreco.database()->scalar(
        QStringLiteral("SELECT coalesce(sum(quantidade), 0) FROM VALTO_PEC.LOTE_ABATE_PRECO\n"
                       " WHERE id_lote_abate = :id_lote_abate AND peso <> 0 AND tipo_peso = :tipo_peso"),
        {{QStringLiteral("id_lote_abate"), l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value()},
         {QStringLiteral("tipo_peso"), ordem_.peso_morto ? QStringLiteral("M") : QStringLiteral("V")}}));
}

// Works the totals out from the stored lines, so changes have to be written before it is called.
// It also reopens Q_TotalLoteAbatePreco, from which focoLote takes the starting weight.
void TPrecosLoteOrdemCompra::abreTotais() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    QLabel *rotulos[] = {lblPesoLiquido, lblArrobas,  lblTotalGeral,     lblValorFunrural,
                         lblBonusFidelidade, lblBonusUE, lblBonusQualidade, lblValorLiquido};
    totais = {};
    if (!l.active() || l.isEmpty()) {
        // Without a lot the labels are blanked, so the former lot's figures do not stay on view.
        for (QLabel *r : rotulos) r->clear();
        return;
    }
    d.Q_TotalLoteAbatePreco.close();
    d.Q_TotalLoteAbatePreco.paramByName(QStringLiteral("ID_LOTE_ABATE")).setValue(l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value());
    d.Q_TotalLoteAbatePreco.open();

    db::Database &banco = *d.Q_LoteAbatePreco.database();
    const QVariant lote = l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value();
    const QString tipo = ordem_.peso_morto ? QStringLiteral("M") : QStringLiteral("V");
    const db::Result linhas = banco.exec(
        QStringLiteral("SELECT id_especie_gado_nota, peso_liquido, valor_unitario,\n"
                       "       coalesce(quantidade_acerto, quantidade) AS quantidade_acerto\n"
                       "  FROM VALTO_PEC.LOTE_ABATE_PRECO\n"
                       " WHERE id_lote_abate = :id_lote_abate AND tipo_peso = :tipo_peso AND quantidade > 0"),
        {{QStringLiteral("id_lote_abate"), lote}, {QStringLiteral("tipo_peso"), tipo}});
    std::vector<compra::LinhaTotalLote> ls;
    Decimal pesoLiquido;
    for (int i = 0; i < linhas.rowCount(); ++i) {
        compra::LinhaTotalLote t;
        t.id_especie_gado_nota = chave(linhas.value(i, QStringLiteral("id_especie_gado_nota")));
        t.peso_liquido = dec(linhas.value(i, QStringLiteral("peso_liquido")));
        t.valor_unitario = dec(linhas.value(i, QStringLiteral("valor_unitario")));
        t.quantidade_acerto = dec(linhas.value(i, QStringLiteral("quantidade_acerto")));
        pesoLiquido += t.peso_liquido;
        ls.push_back(t);
    }
    // The Funrural is stored for the settlement as a whole, which may cover several lots, so the
    // number of lots goes along with each amount. Cancelled settlements are left out.
    const db::Result acertos = banco.exec(
        QStringLiteral("SELECT coalesce(a.valor_funrural, 0) AS valor_funrural,\n"
                       "       (SELECT count(*) FROM VALTO_PEC.ACERTO_LOTE x WHERE x.id_acerto = a.id_acerto) AS lotes\n"
                       "  FROM VALTO_PEC.ACERTO a JOIN VALTO_PEC.ACERTO_LOTE al ON al.id_acerto = a.id_acerto\n"
                       " WHERE al.id_lote_abate = :id_lote_abate AND a.cancelado = 0"),
        {{QStringLiteral("id_lote_abate"), lote}});
    std::vector<compra::AcertoFunrural> as;
    for (int i = 0; i < acertos.rowCount(); ++i)
        as.push_back({dec(acertos.value(i, QStringLiteral("valor_funrural"))),
                      inteiro(acertos.value(i, QStringLiteral("lotes")))});
    const compra::BonusLote bonus = valto::bonus::percentuaisLote(banco, lote);
    compra::ParametrosTotalLote p;
    p.unidade = unidade();
    p.aliquota_funrural = v_aliquota_funrural;
    p.funrural_livre = ordem_.funrural_livre;
    p.imprime_inss = parametro("IMPRIME_INSS");
    p.programa_bonus = parametroCompra("programa_bonus");
    p.participa_programa_bonus = ordem_.participa_programa_bonus;
    p.propriedade_habilitado_ue = inteiro(l.fieldByName(QStringLiteral("HABILITADO_UE")).value());
    totais = compra::totalLAPreco(ls, as, bonus, p);

    lblPesoLiquido->setText(br::formatDecimal(pesoLiquido, 3));
    // One arroba is 15 kg of net weight, so 4500 kg shows as 300 arrobas. The division is done on
    // the summed weight and rounded once, not line by line.
    lblArrobas->setText(br::formatDecimal(compra::arredondaValor(2, pesoLiquido / Decimal(15)), 2));
    const Decimal valores[] = {totais.total_geral, totais.valor_funrural, totais.bonus_fidelidade,
                               totais.bonus_ue, totais.bonus_qualidade, totais.valor_liquido};
    // The first two labels are already filled, hence the offset: value 0 goes to rotulos[2], the
    // grand total. The order of valores has to match the labels from the third one on.
    for (int i = 0; i < 6; ++i) rotulos[i + 2]->setText(br::formatDecimal(valores[i], 2));
}

// Brings the whole page to the current lot. The order matters: settings, page, lines, totals, then
// the reference weight and heads taken from what was just opened, and last the edit button.
void TPrecosLoteOrdemCompra::focoLote() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    leOrdem();
    // a live-weight order is priced on its live lines
    QWidget *pagina = ordem_.peso_morto ? TabSheetPesoMorto : TabSheetPesoVivo;
    if (PageControlPrecosLote->currentWidget() != pagina) {
        // The change of page is kept silent, as its handler would open the lines and they are
        // opened below anyway. That is why the grid has to be moved here by hand.
        QSignalBlocker b(PageControlPrecosLote);
        PageControlPrecosLote->setCurrentWidget(pagina);
        pagina->layout()->addWidget(cxGrid1DBBandedTableView1);
    }
    abreLinhas();
    abreTotais();
    peso_inicial = d.Q_TotalLoteAbatePreco.active() && !d.Q_TotalLoteAbatePreco.isEmpty()
                       ? dec(d.Q_TotalLoteAbatePreco, "PESO")
                       : Decimal();
    db::Query &q = d.Q_LoteAbatePreco;
    // Just a positive total replaces the number of permitted heads; with no lines or a zero total
    // the former number stays.
    if (q.active() && !q.isEmpty() && dec(q, "QUANTIDADE_TOTAL") > Decimal()) quantidade_inicial = dec(q, "QUANTIDADE_TOTAL");
    habilitaEdicao();
    (void)l;
}

// A lot with a settlement or with a release date for billing is closed to price changes. Apart
// from that, a live-weight order can be edited at any time, while a carcass order needs the lot to
// be ended first: with no DATA_ENCERRAMENTO the button stays off.
void TPrecosLoteOrdemCompra::habilitaEdicao() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    bool habilita = false;
    if (l.active() && !l.isEmpty() && inteiro(l.fieldByName(QStringLiteral("EXISTE_ACERTO")).value()) != 1) {
        const bool encerrado = !l.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull();
        const bool liberado = !l.fieldByName(QStringLiteral("DATA_LIBERACAO_FAT")).isNull();
        if (encerrado || !ordem_.peso_morto) habilita = !liberado;
    }
    SpeedButton1->setEnabled(habilita);
    // Lotes gets the same answer as the button, so the flag is true while prices may still be
    // changed and false once DATA_LIBERACAO_FAT is filled.
    if (editor_.Lotes) editor_.Lotes->liberado_faturamento = habilita;
}

void TPrecosLoteOrdemCompra::PageControlPrecosLoteChange() {
    QWidget *pagina = PageControlPrecosLote->currentWidget();
    if (cxGrid1DBBandedTableView1->parentWidget() != pagina) {
        // Adding the grid to the other page's layout gives it a new parent, and Qt hides a widget
        // when its parent changes, so it is shown again explicitly.
        pagina->layout()->addWidget(cxGrid1DBBandedTableView1);
        cxGrid1DBBandedTableView1->show();
    }
    // The page can change while the editor has no data yet. Returning here avoids the Abort that
    // dados would throw.
    if (!editor_.dados()) return;
    abreLinhas();
}

// Works out which columns and searches are open for the current line. With entrando true it is the
// moment of unlocking, when the user's right may be read; on a mere change of line it is false and
// the right found earlier is used.
void TPrecosLoteOrdemCompra::ajustaColunas(bool entrando) {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &q = d.Q_LoteAbatePreco;
    // Emptied before anything else, so that a closed or empty query leaves nothing open to
    // editing.
    editaveis_.clear();
    pesquisas_.clear();
    habilitaPesquisas();
    if (!q.active() || q.isEmpty()) return;
    compra::EntradasColunasPrecoLote e;
    e.preco = d.parametroCompra.preco;
    e.semDesconto = d.parametroCompra.controle_desconto == 0;
    e.ordemPesoMorto = ordem_.peso_morto;
    e.linhaMorto = q.fieldByName(QStringLiteral("TIPO_PESO")).asString() == QLatin1String("M");
    e.condenacao = !q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO_CONDENACAO")).isNull();
    e.pesagemItemRecebimento =
        inteiro(q.database()->scalar(
            QStringLiteral("SELECT coalesce(lp.pesagem_item_recebimento, 0) FROM VALTO_PEC.LOTE_ABATE l\n"
                           "  JOIN VALTO_PCP.LINHA_PRODUCAO lp ON lp.id_linha_producao = l.id_linha_producao\n"
                           " WHERE l.id_lote_abate = :id_lote_abate"),
            {{QStringLiteral("id_lote_abate"), q.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value()}})) != 0;
    // The order's weight type is tested first, which spares carcass orders the query that
    // parametroCompra runs, on each change of line.
    e.segmentarAcertoVivoDestino = !ordem_.peso_morto && parametroCompra("segmentar_acerto_vivo_destino") == 1;
    e.loteLiberado = !d.Q_LoteAbate.fieldByName(QStringLiteral("DATA_LIBERACAO_FAT")).isNull();
    e.entrando = entrando;
    // the right is read only where it decides
    if (entrando && (ordem_.peso_morto || e.preco.validar_cota_oc == 2))
        e.direitoAlterarPrecos = leDireitosFuncionario(*q.database(), UsuarioBanco()).permite_alterar_precos_lote == 1;
    // The right goes in as last known and comes back from the rules, so what was decided on
    // unlocking carries over to the lines visited afterwards.
    e.permiteAlterarPrecosLote = permite_alterar_precos_lote;
    const compra::ColunasPrecoLote r = compra::colunasPrecoLote(e);
    editaveis_ = r.editaveis;
    permite_alterar_precos_lote = r.permiteAlterarPrecosLote;
    pesquisas_ = compra::pesquisasAbertas(e);
    habilitaPesquisas();
}

// Unlocks the grid for price changes. Pending edits of the lot and the line are posted first,
// since reopening the lines would otherwise drop them, and the user is asked to log in after that.
void TPrecosLoteOrdemCompra::SpeedButton1Click() {
    if (!SpeedButton1->isEnabled()) return;
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &q = d.Q_LoteAbatePreco;
    for (db::Query *c : {&d.Q_LoteAbate, &q})
        if (c->editing()) c->post();
    abreLinhas();
    // Without a login function, or when the login gives no user, the result is empty and editing
    // stays locked.
    const std::optional<QString> usuario = d.relogin ? d.relogin() : std::nullopt;
    // A login as anyone but the session's own user counts as failed.
    login_alteracao_LoteAbatePreco = usuario && usuario->trimmed().compare(UsuarioBanco(), Qt::CaseInsensitive) == 0;
    if (ui::DatasetModel *m = cxGrid1DBBandedTableView1->datasetModel()) m->setEditable(login_alteracao_LoteAbatePreco);
    if (!login_alteracao_LoteAbatePreco) {
        editaveis_.clear();
        pesquisas_.clear();
        habilitaPesquisas();
        return;
    }
    quantidade_anterior = q.active() && !q.isEmpty() ? dec(q, "QUANTIDADE_ACERTO") : Decimal();
    ajustaColunas(true);
    // Entering edit mode at once makes beforeEdit note the current values, so the first value
    // typed already has something to be compared with.
    if (q.active() && !q.isEmpty()) q.edit();
    cxGrid1DBBandedTableView1->setFocus();
}

// Undoes the unlocking: with the login flag off, cells refuse editing and a change of line no
// longer opens columns. Prices can be changed again after another login through the button.
void TPrecosLoteOrdemCompra::bloqueiaGradePrecosLote() {
    login_alteracao_LoteAbatePreco = false;
    editaveis_.clear();
    pesquisas_.clear();
    habilitaPesquisas();
    if (ui::DatasetModel *m = cxGrid1DBBandedTableView1->datasetModel()) m->setEditable(false);
}

// Recalculates the line after a value is typed in one of the five watched fields. The row is
// copied, the arithmetic for that field is applied to the copy, and the results are written back,
// which raises this same event for other fields; recalculando_ makes those calls return at once.
void TPrecosLoteOrdemCompra::campoAlterado(db::Query &q, const db::Field &f) {
    if (recalculando_ || q.state() != db::DataSetState::Edit) return;
    const QString nome = f.fieldName().toUpper();
    static const QSet<QString> vigiados = {QStringLiteral("QUANTIDADE"), QStringLiteral("PESO"),
                                           QStringLiteral("QUANTIDADE_ACERTO"), QStringLiteral("DESCONTO"),
                                           QStringLiteral("VALOR_UNITARIO")};
    if (!vigiados.contains(nome)) return;
    // Put back on leaving the method, also when Abort is thrown, so a refused value does not leave
    // later typing without recalculation.
    const QScopedValueRollback<bool> volta(recalculando_, true);
    const Decimal novo = dec(f.value());
    compra::LoteAbatePreco linha = leLinha(q);
    // the arithmetic compares with the value before this one was typed
    const auto anterior = anteriores_.find(nome);
    // Without a noted value the new one stands in for it, so the arithmetic sees no difference.
    const Decimal antes = anterior != anteriores_.end() ? dec(anterior->second) : novo;
    // Needed when the cell is cleared: leLinha reads a null as the line's heads, say 20, but what
    // the user typed counts as 0.
    if (nome == QLatin1String("QUANTIDADE_ACERTO")) linha.quantidade_acerto = novo;
    if (nome == QLatin1String("VALOR_UNITARIO")) linha.valor_unitario = novo;
    // refused before the weighings are read for it: the value typed goes back
    if (const std::optional<QString> r = compra::recusaNegativo(linha)) {
        // The noted variant is put back as it was, null included, while recalculando_ is still on,
        // so this write does not start another calculation.
        f.setValue(anterior != anteriores_.end() ? anterior->second : f.oldValue());
        ui::warning(*r);
        throw Abort();
    }
    const compra::EdicaoPrecoLote e = edicao();
    // the heads permitted are the lot's heads as stored, never what is being typed
    if (nome == QLatin1String("QUANTIDADE")) {
        compra::editaQuantidade(linha, novo, e);
        quantidade_inicial = somaQuantidadeLote();
    } else if (nome == QLatin1String("PESO")) {
        // The copy already holds the weight just typed, so the former one is put back and the new
        // one handed over separately. Typing 480 over 500 calls editaPeso with 500 in the line and
        // 480 as the new value.
        linha.peso = antes;
        if (compra::editaPeso(linha, novo, e)) quantidade_inicial = somaQuantidadeLote();
    } else if (nome == QLatin1String("QUANTIDADE_ACERTO")) {
        compra::editaQuantidadeAcerto(linha, novo, e);
    } else if (nome == QLatin1String("DESCONTO")) {
        // As with the weight, the line carries the former discount and the new one comes as an
        // argument, so the arithmetic can compare the two.
        linha.desconto_efetuado = antes;
        if (compra::editaDescontoEfetuado(linha, novo, e)) quantidade_inicial = somaQuantidadeLote();
    } else {
        compra::editaValorUnitario(linha, novo, e);
    }
    escreveLinha(q, linha);
    // From here on the results just written are what the next typing is compared with: after 500,
    // 480 and then 470, the last step sees 480 and not 500.
    guardaAnteriores(q);
}

// Checks and completes the line before it is posted: release of the lot, negative values, final
// calculation, negotiated price, permitted heads and reason for the price, in that order. Each
// refusal throws Abort, which keeps the line from being posted. marcaItensA_ is the message to
// afterPost, so it is cleared at the start and again on the refusals that come after it is set.
void TPrecosLoteOrdemCompra::beforePost(db::Query &q) {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Database &banco = *q.database();
    marcaItensA_ = false;
    const QVariant lote = q.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value();
    // Asked of the database and not of the open lot query, because the lot may have been released
    // from another station since it was loaded. Either of the two dates is enough to refuse.
    const QVariant liberacao = banco.scalar(QStringLiteral("SELECT coalesce(data_liberacao_fat, data_liberacao_fat_wf)\n"
                                                           "  FROM VALTO_PEC.LOTE_ABATE WHERE id_lote_abate = :id_lote_abate"),
                                            {{QStringLiteral("id_lote_abate"), lote}});
    if (!db::isNullValue(liberacao)) {
        ui::error(compra::kMsgLoteLiberadoFaturamento);
        // the line's changes are given up
        recalculando_ = true;
        // With recalculando_ on, the values put back are not taken for typing and are not
        // recalculated.
        for (int i = 0; i < q.fieldCount(); ++i) {
            db::Field f = q.field(i);
            if (f.value() != f.oldValue()) f.setValue(f.oldValue());
        }
        recalculando_ = false;
        throw Abort();
    }
    const QScopedValueRollback<bool> volta(recalculando_, true);

    compra::LoteAbatePreco linha = leLinha(q);
    if (const std::optional<QString> r = compra::recusaNegativo(linha)) {
        ui::warning(*r);
        cxGrid1DBBandedTableView1->setFocus();
        throw Abort();
    }
    // The calculation is done once more on saving, so the stored totals fit the final values
    // whichever field was typed last. It has to come before linhaAlterada, which then sees the
    // calculated columns too.
    compra::calculaLinhaAoGravar(linha, ordem_.peso_morto, unidade());
    total_lote_abate_preco += linha.total;
    escreveLinha(q, linha);

    const compra::ParametroOrdemCompraGado &p = d.parametroCompra.preco;
    // When the line needs no price check it is stored as it stands: the negotiated price, the
    // release, the permitted heads and the reason below are all skipped, and marcaItensA_ stays
    // false.
    if (!compra::verificaPrecoLinhaAlterada(linhaAlterada(q), p.validar_cota_oc)) return;

    if (ordem_.id_contrato_mp <= 0) {
        const db::Field nota = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO_NOTA"));
        const db::Field pauta = q.fieldByName(QStringLiteral("ESPECIE_PAUTA"));
        // Old and new keys of both species decide whether the negotiated price has to be read
        // again. A line whose species were left alone keeps the price the user gave it.
        const compra::ReleituraValorNegociado r = compra::releituraValorNegociado(
            chave(nota.oldValue()), chave(nota.value()), chave(pauta.oldValue()), chave(pauta.value()));
        const std::optional<qint64> especie = compra::especieValorNegociado(chave(nota.value()), chave(pauta.value()));
        if (r != compra::ReleituraValorNegociado::Nenhuma && especie) {
            const db::Result item = banco.exec(
                QStringLiteral("SELECT valor_arroba FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO\n"
                               " WHERE id_ordem_compra_gado = :id_ordem_compra_gado AND id_especie_gado = :id_especie_gado"),
                {{QStringLiteral("id_ordem_compra_gado"), d.idOrdem()}, {QStringLiteral("id_especie_gado"), *especie}});
            // A species with no item on the order has no negotiated price to offer, so the line
            // keeps its own.
            if (item.rowCount()) {
                compra::aplicaValorNegociado(linha, dec(item.value(0, QStringLiteral("valor_arroba"))), r);
                escreveLinha(q, linha);
                // without a contract the negotiated price shown is the line's own
                const db::Field negociado = q.findField(QStringLiteral("VALOR_NEGOCIADO"));
                if (negociado.isValid() && dec(negociado.value()) != linha.valor_unitario_original)
                    negociado.setAsDecimal(linha.valor_unitario_original);
            }
        }
    }
    // A release already recorded for this very line is passed on to the rule below as a yes or no;
    // how many there are makes no difference.
    const QVariant liberado = banco.scalar(
        QStringLiteral("SELECT count(*) FROM VALTO_PEC.LOTE_ABATE_PRECO_LIBERADO WHERE id_lote_abate_preco = :id"),
        {{QStringLiteral("id"), q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).value()}});
    marcaItensA_ = compra::itensAguardamLiberacaoPreco(p, linha.valor_unitario, linha.unitario_calculado,
                                                       inteiro(liberado) > 0);

    // The stored sum still counts this line with its former heads, so the former number goes in
    // beside the new one. With 50 stored, 20 before and 25 now, the lot would stand at 50 - 20 +
    // 25 = 55 heads, to be held against the permitted number.
    if (compra::quantidadeMaiorQuePermitida(linha.quantidade_acerto, somaAcertoLote(), quantidade_anterior,
                                            quantidade_inicial)) {
        marcaItensA_ = false;
        ui::warning(compra::kMsgQuantidadeMaiorPermitida);
        // the settled heads' column, where the heads are put right
        ui::DbGrid *g = cxGrid1DBBandedTableView1;
        g->setFocus();
        const int coluna = g->columnOfField(QStringLiteral("QUANTIDADE_ACERTO"));
        if (coluna >= 0 && q.recNo() >= 0) g->setCurrentIndex(g->model()->index(q.recNo(), coluna));
        throw Abort();
    }

    // Uses the value as read and not the one noted in anteriores_, so several typings before
    // saving count as a single change, and a price typed back to its former value shows no
    // difference.
    const Decimal anterior = dec(q.fieldByName(QStringLiteral("VALOR_UNITARIO")).oldValue());
    if (compra::exigeJustificativaValorUnitario(ordem_.id_contrato_mp > 0, ordem_.peso_morto,
                                                parametro("UTILIZA_MOTIVO_RECLASSIFICACAO"), linha.valor_unitario,
                                                anterior)) {
        // Asked last, so the user gives a reason just for a line that has passed the other checks.
        // With no function set, the line is refused as if the dialog had been cancelled.
        const std::optional<qlonglong> motivo =
            justificativa ? justificativa(q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger()) : std::nullopt;
        if (!motivo) {
            marcaItensA_ = false;
            ui::error(compra::kMsgJustificativaValorUnitario);
            throw Abort();
        }
        // the line's own write keeps the reason just stored
        q.fieldByName(QStringLiteral("ID_MOTIVO_RECLASSIFICACAO")).setValue(*motivo);
    }
}

// Posting changes the row in memory; this is where it reaches the database. Line and items share
// one transaction, so the items are not marked as waiting while the line's new price is missing,
// or the other way round.
void TPrecosLoteOrdemCompra::afterPost(db::Query &q) {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Database &banco = *q.database();
    {
        // The line, and the items waiting for a price release it calls for, together.
        try {
            db::Transaction t(banco);
            q.applyUpdates();
            // Marks all items of the order and not just those of the line's species, since the
            // condition names the order alone.
            if (marcaItensA_)
                banco.exec(QStringLiteral("UPDATE VALTO_PEC.ITEM_ORDEM_COMPRA_GADO SET situacao = :situacao\n"
                                          " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                           {{QStringLiteral("situacao"), QStringLiteral("A")},
                            {QStringLiteral("id_ordem_compra_gado"), d.idOrdem()}});
            t.commit();
        } catch (...) {
            // back to editing the values as typed, to be looked at and stored again
            marcaItensA_ = false;
            // Going back to edit mode also runs beforeEdit, so the typed values become the basis
            // for the next comparison. The flag was cleared because beforePost decides it anew
            // when the line is saved again. The error itself goes on to the caller.
            q.edit();
            throw;
        }
    }
    // The items on screen are read again to show their new situation, except while one of them is
    // being edited, so that the typing is not disturbed.
    if (marcaItensA_ && d.Q_Item_Ordem_Compra_Gado.active() && !d.Q_Item_Ordem_Compra_Gado.editing())
        d.Q_Item_Ordem_Compra_Gado.refresh();
    marcaItensA_ = false;
    // Comes after the commit because the totals are read from the stored lines and not from the
    // grid.
    abreTotais();
}

} // namespace valto::ordens
