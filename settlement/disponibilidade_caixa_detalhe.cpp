/*
 * Shows, for a base date and the current company, a read-only grid of cash figures per day with a
 * row of totals under the money columns. The constructor builds the query, grid and footer but
 * leaves the query closed; a search binds the two parameters, loads the rows and then refreshes
 * the totals. An edited date is checked as it changes, not when the search runs, and a refused one
 * gives way to today. Dates set by the code itself pass under a flag that keeps that check quiet.
 */
#include "disponibilidade_caixa_detalhe.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/faixacolunas.h"
#include "framework/guard.h"
#include "platform/core/brformat.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "settlement/core/disponibilidade_caixa.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::acerto {

// Set by the constructor, so a second instance would take the place of the first; as a QPointer it
// turns null when the window is destroyed.
QPointer<TF_DisponibilidadeCaixaDetalhe> F_DisponibilidadeCaixaDetalhe;

namespace {

// Drives both the number format and the footer totals, so a field added here gets both. Each name
// must match a query field; the date column stays out because it is not summed.
const char *const kValores[] = {"caixa_previsto", "valor_comprado", "valor_faturado",
                                "valor_total",    "realizado",      "caixa_disponivel"};

} // namespace

TF_DisponibilidadeCaixaDetalhe::TF_DisponibilidadeCaixaDetalhe(QWidget *parent) : ui::TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_DisponibilidadeCaixaDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Disponibilidade Caixa para os próximos 7 dias úteis"));
    F_DisponibilidadeCaixaDetalhe = this;
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);
    if (QWidget *divisor = ToolBar1->findChild<QWidget *>(QStringLiteral("ToolButton1"))) divisor->setVisible(false);
    // the buttons left close up, no gap where the hidden ones stood
    ui::OrganizaToolBar(ToolBar1);

    auto *layout = new QVBoxLayout(ClientArea);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Data Base"), ClientArea));
    cxDatalInicioVigencia = new ui::DBDateEdit(ClientArea);
    cxDatalInicioVigencia->setObjectName(QStringLiteral("cxDatalInicioVigencia"));
    linha->addWidget(cxDatalInicioVigencia);
    btnLimpaData = new QToolButton(ClientArea);
    btnLimpaData->setObjectName(QStringLiteral("btnLimpaData"));
    btnLimpaData->setText(QStringLiteral("X"));
    btnLimpaData->setToolTip(QStringLiteral("Limpar"));
    linha->addWidget(btnLimpaData);
    linha->addStretch();
    layout->addLayout(linha);

    Q_AlcadaCompraDiaria = new db::Query(this);
    Q_AlcadaCompraDiaria->setObjectName(QStringLiteral("Q_AlcadaCompraDiaria"));
    Q_AlcadaCompraDiaria->setSql(sqlAlcadaCompraDiaria());
    const std::pair<const char *, const char *> rotulos[] = {
        {"data", "Data"},           {"caixa_previsto", "Caixa Previsto"}, {"valor_comprado", "Valor Comprado"},
        {"valor_faturado", "Valor Faturado"}, {"valor_total", "Total a Pagar"}, {"realizado", "Realizado "},
        {"caixa_disponivel", "Caixa Disponível"}};
    for (const auto &[campo, rotulo] : rotulos) {
        db::FieldDef &d = Q_AlcadaCompraDiaria->fieldSetup(QString::fromLatin1(campo));
        // The labels carry accents, as in "Disponível", and need UTF-8 decoding; the field names
        // are plain ASCII, so Latin-1 is enough for them.
        d.displayLabel = QString::fromUtf8(rotulo);
        d.readOnly = true;
    }
    Q_AlcadaCompraDiaria->fieldSetup(QStringLiteral("data")).displayFormat = QStringLiteral("dd/mm/yyyy");
    for (const char *valor : kValores)
        Q_AlcadaCompraDiaria->fieldSetup(QString::fromLatin1(valor)).displayFormat = QStringLiteral("##,###,##0.00");

    grd_AlcadaCompraDiaria = new ui::DbGrid(ClientArea);
    grd_AlcadaCompraDiaria->setObjectName(QStringLiteral("grd_AlcadaCompraDiaria"));
    grd_AlcadaCompraDiaria->setReadOnly(true);
    grd_AlcadaCompraDiaria->setAlternatingRowColors(true);
    QPalette paleta = grd_AlcadaCompraDiaria->palette();
    paleta.setColor(QPalette::AlternateBase, paleta.color(QPalette::Button));
    grd_AlcadaCompraDiaria->setPalette(paleta);
    grd_AlcadaCompraDiaria->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grd_AlcadaCompraDiaria->setDataset(Q_AlcadaCompraDiaria);
    // Only the three payable columns share a titled band; the others sit in bands with an empty
    // title.
    grd_AlcadaCompraDiaria->setBands({{QString(), {QStringLiteral("data"), QStringLiteral("caixa_previsto")}},
                                      {QStringLiteral("Valor a Pagar"),
                                       {QStringLiteral("valor_comprado"), QStringLiteral("valor_faturado"),
                                        QStringLiteral("valor_total")}},
                                      {QString(), {QStringLiteral("realizado")}},
                                      {QString(), {QStringLiteral("caixa_disponivel")}}});
    rodape_ = new ui::FaixaColunas(grd_AlcadaCompraDiaria, ClientArea);
    rodape_->setObjectName(QStringLiteral("rodape"));
    layout->addWidget(grd_AlcadaCompraDiaria, 1);
    layout->addWidget(rodape_);
    // Connected only after rodape_ exists, because atualizaRodape dereferences it.
    connect(Q_AlcadaCompraDiaria, &db::Query::reset, this, [this] { atualizaRodape(); });

    // Read once at construction; later searches bind this stored value and do not ask for the
    // company again.
    vCodigoEmpresa = db::variantToDouble(EmpresaAtual());
    // Set before dateChanged is connected, so opening the window does not run the date check.
    defineDataBase(DataHoraServidor().date());
    connect(cxDatalInicioVigencia, &QDateEdit::dateChanged, this,
            ui::guarded([this](const QDate &) { cxDatalInicioVigenciaPropertiesEditValueChanged(); }));
    connect(btnLimpaData, &QToolButton::clicked, this, ui::guarded([this](bool) {
                cxDatalInicioVigencia->setData(QDate());
            }));
    resize(900, 420);
}

// Sets the date without validating it: definindo_ makes the change handler return at once, so the
// handler can itself call this to put today back without re-entering its own check.
void TF_DisponibilidadeCaixaDetalhe::defineDataBase(const QDate &data) {
    definindo_ = true;
    cxDatalInicioVigencia->setData(data);
    definindo_ = false;
}

void TF_DisponibilidadeCaixaDetalhe::B_LocalizaClick() {
    ui::TF_Consult_Form5::B_LocalizaClick();
    db::Query &q = *Q_AlcadaCompraDiaria;
    // Closed first so that a repeated search runs again with the new parameter values.
    q.close();
    q.paramByName(QStringLiteral("codigo_empresa")).setValue(vCodigoEmpresa);
    const QDate base = cxDatalInicioVigencia->data();
    // A cleared date is bound as an empty QVariant, not as a QVariant holding an invalid QDate.
    q.paramByName(QStringLiteral("data_base")).setValue(base.isValid() ? QVariant(base) : QVariant());
    q.open();
    // The footer adds up rows held by the query, so they are all fetched before the totals are
    // computed.
    q.fetchAll();
    if (ui::DatasetModel *m = grd_AlcadaCompraDiaria->datasetModel()) m->refresh();
    atualizaRodape();
}

void TF_DisponibilidadeCaixaDetalhe::cxDatalInicioVigenciaPropertiesEditValueChanged() {
    if (definindo_) return;
    const QDate hoje = DataHoraServidor().date();
    const QDate nova = cxDatalInicioVigencia->data();
    if (!dataBaseRecusada(nova, hoje)) return;
    ui::messageBox(kDataBaseMenor, QString(), ui::Icon::Warning, ui::Ok);
    defineDataBase(hoje);
}

// Sums one field over the loaded rows in Decimal, which avoids the binary rounding of doubles. A
// closed query gives zero.
QString TF_DisponibilidadeCaixaDetalhe::totalRodape(const QString &campo) const {
    db::Query &q = *Q_AlcadaCompraDiaria;
    Decimal total;
    if (q.active()) {
        const int f = q.fieldIndex(campo);
        // An unknown field (negative index) skips the loop and totals zero. A value that does not
        // convert counts as zero: 100.00, null and 50.50 give 150.50.
        for (int linha = 0; f >= 0 && linha < q.recordCount(); ++linha)
            total += db::variantToDecimal(q.valueAt(linha, f)).value_or(Decimal());
    }
    return total.toBr(2);
}

void TF_DisponibilidadeCaixaDetalhe::atualizaRodape() {
    std::vector<ui::FaixaColunas::Faixa> faixas;
    for (const char *valor : kValores) {
        const int coluna = grd_AlcadaCompraDiaria->columnOfField(QString::fromLatin1(valor));
        // First and last column are the same, so each total spans just its own column; a field
        // without a grid column gets none.
        if (coluna >= 0) faixas.push_back({coluna, coluna, totalRodape(QString::fromLatin1(valor))});
    }
    rodape_->defineFaixas(std::move(faixas), Qt::AlignRight);
}

VALTO_REGISTRA_JANELA(TF_DisponibilidadeCaixaDetalhe);

} // namespace valto::acerto
