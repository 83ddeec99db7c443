#include "ordem_compra.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "framework/planner.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "purchase_orders/core/acoes_estado.h"
#include "purchase_orders/core/direitos_ordem.h"
#include "purchase_orders/core/planner_ordens.h"
#include "purchase_orders/planner/planner_ordem_compra.h"
#include "purchase_orders/workflow/acoes_ordem.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {

namespace {

const char *kEmpresa =
    "SELECT l.id_linha_producao, l.codigo_empresa, l.descricao, l.pesagem_item_recebimento,\n"
    "       l.utiliza_integ_api_tarnwick\n"
    "  FROM valto_pcp.linha_producao l\n"
    "  JOIN valto_fis.empresa e ON e.codigo_empresa = l.codigo_empresa\n"
    " WHERE l.ativa = 1 AND l.tipo_processo = 'M'\n"
    " ORDER BY CASE WHEN l.codigo_empresa = valto.pkg_valto__get_empresa() THEN 0 ELSE 1 END, l.descricao";

const char *kLista =
    "SELECT /*PRG# 3356*/ x.*, coalesce(x.\"Distância Terra\", 0) + coalesce(x.\"Distância Asfalto\", 0) AS \"Distância Total\",\n"
    "       (row_number() OVER (PARTITION BY x.\"Data Abate\" ORDER BY x.\"Número Ordem Compra\") - 1) AS campo_resource\n"
    "  FROM (SELECT o.*, o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.codigo_empresa AS \"Empresa\",\n"
    "               o.data_compra AS \"Data\", o.data_abate AS \"Data Abate\", o.situacao AS \"Situação\",\n"
    "               CASE o.situacao WHEN 'PE' THEN 'Pendente' WHEN 'FE' THEN 'Fechada' WHEN 'AP' THEN 'Aprovada'\n"
    "                    WHEN 'AC' THEN 'Calculada' WHEN 'RE' THEN 'Recebida' WHEN 'CA' THEN 'Cancelada' END\n"
    "                 AS \"Descrição Situação\",\n"
    "               o.valor_total AS \"Valor Total\", ea.codigo_entidade AS \"Código Assessor\",\n"
    "               ea.nome AS \"Assessor Pecuário\", ep.codigo_entidade AS \"Código Pecuarista\",\n"
    "               ep.nome AS \"Pecuarista\", pc.id_pecuarista, f.nome AS \"Comprador Ordem Compra\",\n"
    "               pr.descricao AS \"Propriedade Rural\", ci.descricao AS \"Cidade\", ci.uf, pr.numero_car,\n"
    "               pr.distancia_terra AS \"Distância Terra\", pr.distancia_asfalto AS \"Distância Asfalto\",\n"
    "               i.descricao AS \"Descrição Moeda\", p.utiliza_validade_oc, d.sigla,\n"
    "               d.descricao AS descricao_destino_abate, d.exige_conferencia_assinatura,\n"
    "               pc.habilitado_ue\n"
    "          FROM valto_pec.ordem_compra_gado o\n"
    "          LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "          LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    "          LEFT JOIN valto_pec.pecuarista pc ON pc.id_entidade = o.id_entidade_proprietario\n"
    "          LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
    "          LEFT JOIN valto_fin.cep c ON c.cep = pr.cep\n"
    "          LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = c.codigo_cidade\n"
    "          LEFT JOIN valto_pec.destino_abate d ON d.id_destino_abate = o.id_destino_abate\n"
    "          LEFT JOIN valto_rh.funcionario f ON f.codigo_funcionario = o.codigo_funcionario\n"
    "          JOIN valto_fin.indice i ON i.codigo_indice = o.codigo_indice\n"
    "          JOIN valto_pec.parametros p ON p.codigo_empresa = o.codigo_empresa\n"
    "         WHERE o.codigo_empresa = :EMPRESA AND o.tipo_registro = 'C'\n"
    "           AND (:ID_LINHA_PRODUCAO::numeric = 0 OR o.id_linha_producao = :ID_LINHA_PRODUCAO::numeric)\n"
    "           AND o.situacao IN (:SITUACAO1, :SITUACAO2, :SITUACAO3, :SITUACAO4, :SITUACAO5, :SITUACAO6)\n"
    "           AND (:ORDEM_COMPRA::numeric = 0 OR o.data_compra BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
    "           AND (:ABATE::numeric = 0 OR o.data_abate BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
    "           AND (:FECHAMENTO::numeric = 0 OR o.data_fechamento BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
    "           AND (:EMISSAO::numeric = 0 OR o.data_emissao BETWEEN :DATA_INICIO::date AND :DATA_FIM::date)\n"
    "           AND (:ASSESSOR::numeric = 0 OR coalesce(o.id_entidade_acessor, 0) = :ASSESSOR::numeric)\n"
    "           AND (:ID_ORDEM_COMPRA_GADO::numeric = 0 OR o.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO::numeric)\n"
    "           AND (:ID_ESPECIE_GADO::numeric = 0 OR EXISTS (SELECT 1 FROM valto_pec.item_ordem_compra_gado it\n"
    "                 WHERE it.id_ordem_compra_gado = o.id_ordem_compra_gado\n"
    "                   AND it.id_especie_gado = :ID_ESPECIE_GADO::numeric))\n"
    "           AND ((:PROPRIETARIO_NOTA::numeric = 1 AND EXISTS (SELECT 1 FROM valto_pec.acerto a\n"
    "                   JOIN valto_pec.acerto_nota_fiscal an ON an.id_acerto = a.id_acerto\n"
    "                   JOIN valto_mat.nota_entrada ne ON ne.id_nota_entrada = an.id_nota_entrada\n"
    "                  WHERE a.id_ordem_compra_gado = o.id_ordem_compra_gado AND coalesce(an.tipo_nota, ' ') <> 'C'\n"
    "                    AND (:PROPRIETARIO::numeric = 0 OR ne.codigo_fornecedor = :PROPRIETARIO::numeric)))\n"
    "             OR (:PROPRIETARIO_NOTA::numeric <> 1 AND (:PROPRIETARIO::numeric = 0\n"
    "                   OR coalesce(o.id_entidade_proprietario, 0) = :PROPRIETARIO::numeric)))) x\n"
    " WHERE 1 = 1\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    " ORDER BY \"Número Ordem Compra\"";

QPushButton *botaoEstado(QWidget *pai, QLayout *layout, const char *nome, const QString &texto) {
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setEnabled(false);
    layout->addWidget(b);
    return b;
}

} // namespace

TCF_OrdemCompra::TCF_OrdemCompra(QWidget *parent) : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_OrdemCompra"));
    setWindowTitle(QStringLiteral("Ordens de Compra de Matéria Prima"));
    b_enviar = ui::addToolButton(ToolBar1, QStringLiteral("b_enviar"), QStringLiteral("&Enviar"), QString());
    btnReprogramar = ui::addToolButton(ToolBar1, QStringLiteral("btnReprogramar"), QStringLiteral("&Reprogramar"), QString());
    btnFecharPrevisao = ui::addToolButton(ToolBar1, QStringLiteral("btnFecharPrevisao"), QStringLiteral("&Fechar Previsão Abate"),
                                   QStringLiteral("Fechar previsão de Escala de Abate por linha"));
    // printing, e-mail, reprogramming and forecast closing come with their own dialogs
    b_enviar->hide();
    btnReprogramar->hide();
    btnFecharPrevisao->hide();

    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setSql(QString::fromUtf8(kEmpresa));
    MainTable->setSql(QString::fromUtf8(kLista));

    auto *layout = new QVBoxLayout(ClientArea);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Linha Produção"), ClientArea));
    DBLookupComboBox1 = new QComboBox(ClientArea);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(260);
    topo->addWidget(DBLookupComboBox1);
    topo->addWidget(new QLabel(QStringLiteral("Data Base"), ClientArea));
    cxDatePeriodo = new QDateEdit(ClientArea);
    cxDatePeriodo->setObjectName(QStringLiteral("cxDatePeriodo"));
    cxDatePeriodo->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDatePeriodo->setCalendarPopup(true);
    topo->addWidget(cxDatePeriodo);
    topo->addStretch();
    layout->addLayout(topo);

    PageControl1 = new QTabWidget(ClientArea);
    DBPlanner2 = new ui::TPlanner(PageControl1);
    DBPlanner2->setObjectName(QStringLiteral("DBPlanner2"));
    DBGrid1 = new ui::DbGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataset(MainTable);
    PageControl1->addTab(DBPlanner2, QStringLiteral("Planejamento"));
    PageControl1->addTab(DBGrid1, QStringLiteral("Ordens de Compra"));
    layout->addWidget(PageControl1, 1);
    Grid = DBGrid1;

    auto *rodape = new QHBoxLayout;
    SpeedButton1 = botaoEstado(ClientArea, rodape, "SpeedButton1", QStringLiteral("&Fechar"));
    SpeedButton2 = botaoEstado(ClientArea, rodape, "SpeedButton2", QStringLiteral("&Cancelar"));
    SpeedButton3 = botaoEstado(ClientArea, rodape, "SpeedButton3", QStringLiteral("C&alcular"));
    SpeedButton4 = botaoEstado(ClientArea, rodape, "SpeedButton4", QStringLiteral("A&provar"));
    rodape->addStretch();
    const struct {
        const char *texto;
        const char *situacao;
    } legenda[] = {{"Pendentes", "PE"}, {"Fechadas", "FE"},     {"Aprovadas", "AP"},
                   {"Recebidas", "RE"}, {"Calculadas", "AC"}, {"Canceladas", "CA"}};
    for (const auto &l : legenda) {
        auto *label = new QLabel(QString::fromUtf8(l.texto), ClientArea);
        const quint32 cor = corDaSituacaoNoPlanner(QString::fromLatin1(l.situacao));
        label->setStyleSheet(QStringLiteral("color: #%1").arg(cor, 6, 16, QLatin1Char('0')));
        rodape->addWidget(label);
    }
    layout->addLayout(rodape);
    resize(1100, 700);
}

TF_OrdemCompra::TF_OrdemCompra(QWidget *parent) : TCF_OrdemCompra(parent) {
    planner_ = new PlannerOrdemCompra(DBPlanner2, sessionDatabase(), this);
    MainTable->afterScroll = [this](db::Query &) { AtivaBotoes(); };
    connect(DBLookupComboBox1, QOverload<int>::of(&QComboBox::activated), this,
            ui::guarded([this](int) { B_LocalizaClick(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this](bool) { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, ui::guarded([this](bool) { SpeedButton2Click(); }));
    connect(SpeedButton4, &QPushButton::clicked, this, ui::guarded([this](bool) { SpeedButton4Click(); }));
    connect(planner_, &PlannerOrdemCompra::ordemSelecionada, this, ui::guarded([this](qlonglong id) {
                if (MainTable->active()) MainTable->locate(QStringLiteral("Número Ordem Compra"), id);
            }));
    // a moved order is written by the planner; the list reads it again
    connect(planner_, &PlannerOrdemCompra::dataAbateAlterada, this,
            ui::guarded([this](qlonglong id, const QDate &) { releRow(id); }));
}

TF_OrdemCompra::~TF_OrdemCompra() = default;

qlonglong TF_OrdemCompra::empresaSelecionada() const {
    const int i = DBLookupComboBox1->currentIndex();
    return i < 0 ? 0 : DBLookupComboBox1->itemData(i, Qt::UserRole + 1).toLongLong();
}

qlonglong TF_OrdemCompra::linhaSelecionada() const {
    const int i = DBLookupComboBox1->currentIndex();
    return i < 0 ? 0 : DBLookupComboBox1->itemData(i).toLongLong();
}

void TF_OrdemCompra::FormShow() {
    // the base steps without its event round: a modal run must not see
    // events before its own loop starts
    Q_Criterio_Filtro2->close();
    Q_Criterio_Filtro2->open();
    LePermissoes(*MainTable);
    MainTable->open();
    Ativa_Desativa_Botoes();
    Q_Empresa->close();
    Q_Empresa->open();
    DBLookupComboBox1->clear();
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next()) {
        DBLookupComboBox1->addItem(Q_Empresa->fieldByName(QStringLiteral("descricao")).asString(),
                                   Q_Empresa->fieldByName(QStringLiteral("id_linha_producao")).asInteger());
        DBLookupComboBox1->setItemData(DBLookupComboBox1->count() - 1,
                                       Q_Empresa->fieldByName(QStringLiteral("codigo_empresa")).asInteger(),
                                       Qt::UserRole + 1);
    }
    if (DBLookupComboBox1->count() > 0) DBLookupComboBox1->setCurrentIndex(0);
    cxDatePeriodo->setDate(DataHoraServidor().date());
    B_LocalizaClick();
}

void TF_OrdemCompra::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    MainTable->close();
    auto &p = MainTable->params();
    p.byName(QStringLiteral("EMPRESA")).setAsInteger(empresaSelecionada());
    p.byName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsInteger(linhaSelecionada());
    for (const char *zero : {"ASSESSOR", "PROPRIETARIO_NOTA", "PROPRIETARIO", "ID_ESPECIE_GADO",
                             "ID_ORDEM_COMPRA_GADO", "ORDEM_COMPRA", "FECHAMENTO", "EMISSAO"})
        p.byName(QString::fromLatin1(zero)).setAsInteger(0);
    p.byName(QStringLiteral("ABATE")).setAsInteger(1);
    const char *situacoes[] = {"PE", "FE", "RE", "AC", "AP", "CA"};
    for (int i = 0; i < 6; ++i)
        p.byName(QStringLiteral("SITUACAO%1").arg(i + 1)).setAsString(QString::fromLatin1(situacoes[i]));
    const PeriodoPlanner periodo = periodoDoPlanner(cxDatePeriodo->date());
    p.byName(QStringLiteral("DATA_INICIO")).setAsDate(periodo.inicio);
    p.byName(QStringLiteral("DATA_FIM")).setAsDate(periodo.fim);
    MainTable->open();
    planner_->atualiza(empresaSelecionada(), linhaSelecionada(), cxDatePeriodo->date());
    AtivaBotoes();
}

qlonglong TF_OrdemCompra::ordemAtual() {
    if (!MainTable->active() || MainTable->isEmpty()) return 0;
    return MainTable->fieldByName(QStringLiteral("Número Ordem Compra")).asInteger();
}

void TF_OrdemCompra::AtivaBotoes() {
    const qlonglong id = ordemAtual();
    if (id == 0) {
        for (auto *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) b->setEnabled(false);
        return;
    }
    // rights and approver are those of the order's company, read now
    const EntradasAcaoEstado e = carregaEntradasAcaoEstado(sessionDatabase(), id, !NO_Update);
    const BotoesEstado botoes = botoesEstado(Tela::Lista, e.ordem, e.parametros, e.direitos);
    const std::pair<QPushButton *, const BotaoEstado *> pares[] = {
        {SpeedButton1, &botoes.fechar}, {SpeedButton2, &botoes.cancelar},
        {SpeedButton3, &botoes.calcular}, {SpeedButton4, &botoes.aprovar}};
    for (const auto &[botao, estado] : pares) {
        botao->setEnabled(estado->habilitado);
        botao->setToolTip(estado->dica);
    }
}

void TF_OrdemCompra::releRow(qlonglong idOrdem) {
    MainTable->refresh();
    MainTable->locate(QStringLiteral("Número Ordem Compra"), idOrdem);
    planner_->releitura();
    AtivaBotoes();
}

template <typename Acao> void TF_OrdemCompra::executaAcao(Acao acao) {
    const qlonglong id = ordemAtual();
    if (id == 0) return;
    AcoesOrdemCompra acoes(Tela::Lista, !NO_Update, sessionDatabase(), this);
    if (relogin) acoes.relogin = relogin;
    struct Rele {
        TF_OrdemCompra *w;
        qlonglong id;
        ~Rele() {
            ui::guard([this] { w->releRow(id); });
        }
    } rele{this, id};
    acao(acoes, id);
}

void TF_OrdemCompra::SpeedButton1Click() {
    executaAcao([](AcoesOrdemCompra &a, qlonglong id) { a.Fechar(id); });
}
void TF_OrdemCompra::SpeedButton2Click() {
    executaAcao([](AcoesOrdemCompra &a, qlonglong id) { a.Cancelar(id); });
}
void TF_OrdemCompra::SpeedButton4Click() {
    executaAcao([](AcoesOrdemCompra &a, qlonglong id) { a.Aprovar(id); });
}

} // namespace valto::ordens
