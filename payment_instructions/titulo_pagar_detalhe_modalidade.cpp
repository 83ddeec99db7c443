#include "titulo_pagar_detalhe_modalidade.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "payment_instructions/core/chave_pix.h"
#include "payment_instructions/core/codigos_barra.h"
#include "payment_instructions/core/entrada_boleto.h"
#include "payment_instructions/core/regras_modalidade.h"
#include "payables/cadastro_bancos.h"
#include "payables/core/titulo_pagar.h"
#include "platform/db/values.h"
#include "platform/serial/leitor_serial.h"
#include "framework/core/sqlroutines.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// The caption a sheet shows until the mode's own caption replaces it: what the
// sheet holds, by its family.
QString legendaFolha(const QString &nome) {
    const auto tem = [&](const char *t) { return nome.contains(QLatin1String(t), Qt::CaseInsensitive); };
    if (tem("CreditoCC") || tem("ContaCorrente")) return QStringLiteral("Crédito em Conta");
    if (tem("ContasTributosComCodigoBarras")) return QStringLiteral("Contas e Tributos com Código de Barras");
    if (tem("Tributo")) return QStringLiteral("Tributos");
    if (tem("Ipva")) return QStringLiteral("IPVA");
    if (tem("PIX")) return QStringLiteral("PIX");
    if (tem("DupBancaria") || tem("Titulo") || nome.endsWith(QLatin1String("TT"))) return QStringLiteral("Títulos");
    return nome;
}

QString S(const char *s) { return QString::fromUtf8(s); }

// A mode list; the old Bradesco and HSBC lists change only by the mouse.
class ComboModos : public QComboBox {
public:
    ComboModos(QWidget *pai, bool teclado) : QComboBox(pai), teclado_(teclado) {}

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (teclado_) QComboBox::keyPressEvent(e);
        else e->accept();
    }
    void wheelEvent(QWheelEvent *e) override {
        if (teclado_) QComboBox::wheelEvent(e);
    }

private:
    bool teclado_;
};

Icon iconeDe(modalidades::Aviso a) {
    switch (a) {
    case modalidades::Aviso::Erro: return Icon::Critical;
    case modalidades::Aviso::Advertencia: return Icon::Warning;
    case modalidades::Aviso::Informacao: return Icon::Information;
    }
    return Icon::Critical;
}

// Codes, descriptions and the identification each social-security payment code needs.
const char *const kCodigosGps[] = {
    "1007", "1104", "1120", "1147", "1201", "1406", "1457", "1503", "1554", "1600", "1651", "1708", "2003", "2011",
    "2100", "2119", "2208", "2216", "2305", "2321", "2402", "2429", "2437", "2445", "2500", "2607", "2615", "2631",
    "2640", "2682", "2704", "2712", "2801", "2810", "2909", "2917", "3000", "3107", "3204", "4006", "4103", "4200",
    "4308", "4316", "5037", "5045", "5053", "5061", "5088", "5096", "5100", "5118", "5126", "5134", "6009", "6106",
    "6203", "6300", "6408", "6432", "6440", "6459", "6467", "8001", "8109", "8133", "8141", "8150", "8168", "8176",
    "8206", "8257", "9008", "9016"};

struct Filial { const char *codigo, *nome; };
const Filial kFiliais[] = {{"001", "SÃO PAULO"},  {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},
                           {"006", "RECIFE"},     {"007", "SALVADOR"},       {"008", "BRASILIA"},
                           {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},   {"011", "PORTO ALEGRE"},
                           {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"}};

QString literal(const QString &s) { return S("'") + QString(s).replace(S("'"), S("''")) + S("'"); }

// The kind of identification a GPS code asks for: companies' codes (2xxx,
// 1[1-2]xx ...) a CNPJ, the individual contributor's codes a NIT/PIS/PASEP;
// the register keeps the finer kinds.
int tipoDocumentoGps(const QString &codigo) {
    if (codigo.startsWith(QLatin1Char('1'))) return 7;
    if (codigo.startsWith(QLatin1Char('2')) || codigo.startsWith(QLatin1Char('4'))) return 3;
    if (codigo.startsWith(QLatin1Char('5'))) return 6;
    if (codigo.startsWith(QLatin1Char('6'))) return 1;
    if (codigo.startsWith(QLatin1Char('8'))) return 2;
    return 9;
}

// One labelled field on a grid; returns the field.
template <class W> W *campo(QGridLayout *g, int &linha, const QString &rotulo, W *w) {
    auto *l = new QLabel(rotulo, w->parentWidget());
    l->setBuddy(w);
    g->addWidget(l, linha, 0);
    g->addWidget(w, linha, 1);
    ++linha;
    return w;
}

// A choice of fixed items bound to a column of the instruction row.
DBComboBox *escolhaLigada(QWidget *pai, const QString &nome, db::Query *m, const char *fieldName,
                          std::initializer_list<std::pair<const char *, const char *>> itens) {
    auto *c = new DBComboBox(pai);
    c->setObjectName(nome);
    for (const auto &[t, v] : itens) c->addValue(S(t), S(v));
    c->bind(m, S(fieldName));
    return c;
}

// The credit bank's name as the row holds it: shown with a stored row, not
// only after its code is left.
QLabel *nomeDoBanco(QWidget *pai, const QString &nome, db::Query *m) {
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    auto *ligacao = new FieldLink(l, [l, m] {
        const db::Field f = m->active() && m->recNo() >= 0 ? m->findField(S("BANCO_CREDITO")) : db::Field();
        l->setText(f.isValid() ? f.asString() : QString());
    });
    ligacao->bind(m, S("BANCO_CREDITO"));
    return l;
}

} // namespace

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(modalidades::InstrucoesTitulo &instrucoes,
                                                                       QWidget *parent)
    : TF_DetailGrid2(parent), instrucoes_(instrucoes) {
    setObjectName(S("F_Titulo_Pagar_Detalhe_Modalidade"));
    setWindowTitle(S("Modalidade de Pagamento"));
    resize(900, 690);
    const auto lista = [this](const char *nome, const char *sql) {
        auto *q = new db::Query(&instrucoes_.titulo().database(), this);
        q->setObjectName(S(nome));
        q->setSql(S(sql));
        return q;
    };
    Q_ModalidadePagFor = lista("Q_ModalidadePagFor",
                               "SELECT /*PRG #6018 */ modalidade_pagamento, descricao_modalidade, codigo_banco, tipo,"
                               " eviar_observacao FROM valto_fin.v_descricao_modalidade_pagto"
                               " WHERE codigo_banco = :codigo_banco::numeric ORDER BY descricao_modalidade");
    Q_FinalidadeDocPagto = lista("Q_FinalidadeDocPagto",
                                 "SELECT /*PRG #6018 */ finalidade_doc, descricao_finalidade_doc, codigo_banco"
                                 " FROM valto_fin.v_finalidade_doc_pagto WHERE codigo_banco = :codigo_banco::numeric");
    Q_CompTipoServicoPagto = lista("Q_CompTipoServicoPagto",
                                   "SELECT /*PRG #6018 */ comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco"
                                   " FROM valto_fin.v_comp_tipo_servico_pagto WHERE codigo_banco = :codigo_banco::numeric");
    Q_FinalidadeTedPagto = lista("Q_FinalidadeTedPagto",
                                 "SELECT /*PRG #6018 */ finalidade_ted, descricao_finalidade_ted, codigo_banco"
                                 " FROM valto_fin.v_finalidade_ted_pagto WHERE codigo_banco = :codigo_banco::numeric");
    constroi();

    QStringList gps;
    for (const char *c : kCodigosGps)
        gps << S("SELECT %1 AS \"Código\", %2 AS \"Descrição\", %3 AS \"Tipo documento\"")
                   .arg(literal(S(c)), literal(S("Código de pagamento GPS ") + S(c)))
                   .arg(tipoDocumentoGps(S(c)));
    SQL_TipoDocUnb = S("/*PRG #6018 */ SELECT * FROM (") + gps.join(S("\nUNION ALL ")) +
                     S(") X ORDER BY \"Tipo documento\"");
    QStringList filiais;
    for (const Filial &f : kFiliais)
        filiais << S("SELECT %1 AS \"Código\", %2 AS \"Filial\"").arg(literal(S(f.codigo)), literal(S(f.nome)));
    SQL_FilialCitiBank = S("/*PRG #6018 */ ") + filiais.join(S("\nUNION ALL "));
    SQL_Boleto = S("/*PRG #6018 */ SELECT :DESCRICAO_CAMPO AS DESCRICAO_CAMPO, :VALOR_CAMPO AS VALOR_CAMPO, "
                   ":NOME_CAMPO AS NOME_CAMPO FROM DUAL");

    instrucoes_.leiautePagfor = [this] { return leiaute_pagfor; };
    instrucoes_.antesDasChecagens = [this] { SetaValorCampoBoleto(true); };
    ComPortLeitor = new serial::LeitorSerial(this);
    connect(ComPortLeitor, &serial::LeitorSerial::pacote, this,
            [this](const QString &t) { guard([&] { ComDataPacketLeitorPacket(t); }); });
    connect(ComPortLeitor, &serial::LeitorSerial::conexao, this, &TF_Titulo_Pagar_Detalhe_Modalidade::ComLedChange);
    connect(B_Leitor, &QToolButton::clicked, this, [this] { guard([&] { B_LeitorClick(); }); });
    connect(B_AtualizaCadForn, &QToolButton::clicked, this, [this] { guard([&] { B_AtualizaCadFornClick(); }); });
    aoTeclarF3(DBEdit2, SpeedButton6);
    for (QLineEdit *e : entradasCodigoBarra)
        connect(e, &QLineEdit::returnPressed, this, [this] { guard([&] { SetarCodBarraBoleto(); }); });
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() {
    disconnect(ComPortLeitor, nullptr, this, nullptr);
    instrucoes_.leiautePagfor = nullptr;
    instrucoes_.antesDasChecagens = nullptr;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::controle(const QString &nome) const {
    return findChild<QWidget *>(nome);
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::abaVisivel(QWidget *aba) const {
    const int i = PageControl1->indexOf(aba);
    return i >= 0 && PageControl1->isTabVisible(i);
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::folhaVisivel(QWidget *folha) {
    for (QWidget *p = folha ? folha->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *t = qobject_cast<QTabWidget *>(p)) {
            const int i = t->indexOf(folha);
            return i >= 0 && t->isTabVisible(i);
        }
    return false;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::abaBanco(const QString &nome, const QString &titulo) {
    auto *w = new QWidget(PageControl1);
    w->setObjectName(nome);
    PageControl1->addTab(w, titulo);
    return w;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::constroi() {
    db::Query *m = instrucoes_.Q_Titulo_Modalidade;
    B_AtualizaCadForn = addToolButton(ToolBar1, S("B_AtualizaCadForn"), S("&Atualizar Fornecedor"),
                                      S("Atualizar dados de conta corrente no cadastro do fornecedor"));
    B_Leitor = addToolButton(ToolBar1, S("B_Leitor"), S("&Leitor"),
                             S("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));

    auto *raiz = new QVBoxLayout(ClientArea);
    Panel1 = new QFrame(ClientArea);
    Panel1->setObjectName(S("Panel1"));
    auto *faixa = new QHBoxLayout(Panel1);
    faixa->addWidget(new QLabel(S("Banco"), Panel1));
    DBEdit2 = new DBEdit(Panel1);
    DBEdit2->setObjectName(S("DBEdit2"));
    DBEdit2->bind(m, S("CODIGO_BANCO_MODALIDADE"));
    DBEdit2->setMaximumWidth(80);
    faixa->addWidget(DBEdit2);
    SpeedButton6 = new QToolButton(Panel1);
    SpeedButton6->setObjectName(S("SpeedButton6"));
    SpeedButton6->setText(S("..."));
    SpeedButton6->setToolTip(S("Pesquisa Banco"));
    SpeedButton7 = new QToolButton(Panel1);
    SpeedButton7->setObjectName(S("SpeedButton7"));
    SpeedButton7->setText(S("+"));
    SpeedButton7->setToolTip(S("Cadastrar Bancos"));
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { guard([&] { SpeedButton6Click(); }); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { guard([&] { SpeedButton5Click(); }); });
    faixa->addWidget(SpeedButton6);
    faixa->addWidget(SpeedButton7);
    DBText2 = new QLabel(Panel1);
    DBText2->setObjectName(S("DBText2"));
    QFont negrito = DBText2->font();
    negrito.setBold(true);
    DBText2->setFont(negrito);
    DBText2->setStyleSheet(S("color: navy"));
    faixa->addWidget(DBText2, 1);
    raiz->addWidget(Panel1);
    DBEdit2->OnExit = [this](QWidget *) { DBEdit2Exit(); };

    PageControl1 = new QTabWidget(ClientArea);
    PageControl1->setObjectName(S("PageControl1"));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { guard([&] { PageControl1Change(); }); });
    raiz->addWidget(PageControl1, 1);
    TabBradesco = abaBanco(S("TabBradesco"), S("Bradesco"));
    TabHSBC = abaBanco(S("TabHSBC"), S("HSBC"));
    TabBrasil = abaBanco(S("TabBrasil"), S("Banco do Brasil"));
    TabReal = abaBanco(S("TabReal"), S("Banco Real"));
    TabUnibanco = abaBanco(S("TabUnibanco"), S("Unibanco"));
    TabCitibank = abaBanco(S("TabCitibank"), S("CitiBank"));
    TabItau = abaBanco(S("TabItau"), S("Itaú"));
    TabSantander = abaBanco(S("TabSantander"), S("Santander"));
    TabBradescoCNAB240 = abaBanco(S("TabBradescoCNAB240"), S("Bradesco"));
    TbSSicoob = abaBanco(S("TbSSicoob"), S("SICOOB"));
    tabSofisa = abaBanco(S("tabSofisa"), S("Sofisa"));
    tabBanrisul = abaBanco(S("tabBanrisul"), S("Banrisul"));
    tabSafra = abaBanco(S("tabSafra"), S("Safra"));

    // Data edits of one row on a grid.
    const auto edit = [m](QWidget *pai, const QString &nome, const char *fieldName) {
        auto *e = new DBEdit(pai);
        e->setObjectName(nome);
        e->bind(m, S(fieldName));
        return e;
    };
    const auto pessoa = [m](QWidget *pai, const QString &nome, const char *fieldName) {
        return escolhaLigada(pai, nome, m, fieldName, {{"Física", "F"}, {"Jurídica", "J"}});
    };
    const auto painel = [](QWidget *pai, const QString &nome) {
        auto *p = new QFrame(pai);
        p->setObjectName(nome);
        return p;
    };
    const auto escolhaLeiaute = [this](QWidget *pai, const QString &nome) {
        auto *c = new QComboBox(pai);
        c->setObjectName(nome);
        c->addItems({S("Código de Barra"), S("Linha Digitável")});
        escolhasLeiaute.push_back(c);
        return c;
    };
    const auto entradaCodigo = [this](QWidget *pai, const QString &nome) {
        auto *e = new QLineEdit(pai);
        e->setObjectName(nome);
        e->setMaxLength(60);
        entradasCodigoBarra.push_back(e);
        return e;
    };
    const auto grade = [this](QWidget *pai, QGridLayout *g, int &l, const QString &nome) {
        auto *t = new QTableWidget(0, 2, pai);
        t->setObjectName(nome);
        t->setHorizontalHeaderLabels({S("Campo"), S("Valor")});
        t->horizontalHeader()->setStretchLastSection(true);
        t->verticalHeader()->setVisible(false);
        t->setMinimumHeight(120);
        connect(t, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
            if (i->column() != 1) return;
            // the edited piece is the grid's current row: it reaches the row at once
            if (i->tableWidget()->currentRow() != i->row()) i->tableWidget()->setCurrentCell(i->row(), 1);
            guard([&] { SetaValorCampoBoleto(false); });
        });
        g->addWidget(t, l++, 0, 1, 2);
        return t;
    };

    // A choice of the bank's lookup view, keyed by the row's column.
    const auto lookup = [m](QWidget *pai, const QString &nome, db::Query *lista, const char *fieldName,
                            const char *descricao) {
        auto *c = new DBLookupComboBox(pai);
        c->setObjectName(nome);
        c->setListSource(lista, S(fieldName), S(descricao));
        c->bind(m, S(fieldName));
        return c;
    };
    // A choice whose items are the values a column takes.
    const auto escolhaDaLinha = [m](QWidget *pai, const QString &nome, const char *fieldName,
                                    const std::vector<modalidades::ItemEscolha> &itens) {
        auto *c = new DBComboBox(pai);
        c->setObjectName(nome);
        for (const modalidades::ItemEscolha &i : itens) c->addValue(i.texto, i.valor);
        c->bind(m, S(fieldName));
        return c;
    };
    const auto camara = [m](QWidget *pai, const QString &nome,
                            std::initializer_list<std::pair<const char *, const char *>> itens) {
        return escolhaLigada(pai, nome, m, "CODIGO_COMPENSACAO", itens);
    };
    // The beneficiary panel (name) holding the document panel (person type, CPF/CNPJ).
    const auto favorecido = [&](QWidget *pai, QGridLayout *g, int &linha, const QString &nomePainel,
                                const QString &nomeDocumento, const QString &suf) {
        auto *p = painel(pai, nomePainel);
        auto *pg = new QGridLayout(p);
        pg->setContentsMargins(0, 0, 0, 0);
        int l = 0;
        auto *nome = edit(p, S("dbFavorecido") + suf, "RAZAO_SOCIAL_FAVORECIDO");
        if (suf == S("Sofisa") || suf == S("Banrisul") || suf == S("Safra"))
            nome->OnExit = [this](QWidget *) { nomeFavorecidoExit(); };
        campo(pg, l, S("Favorecido"), nome);
        auto *d = painel(p, nomeDocumento);
        auto *dg = new QGridLayout(d);
        dg->setContentsMargins(0, 0, 0, 0);
        int k = 0;
        campo(dg, k, S("Tipo Pessoa"), pessoa(d, S("rgTipoPessoa") + suf, "TIPO_PESSOA_FAVORECIDO"));
        campo(dg, k, S("CPF/CNPJ"), edit(d, S("dbCnpjCpf") + suf, "CNPJ_CPF_FAVORECIDO"));
        pg->addWidget(d, l, 0, 1, 2);
        g->addWidget(p, linha++, 0, 1, 2);
    };
    // The beneficiary's bank account.
    const auto conta = [&](QWidget *pai, QGridLayout *g, int &linha, const QStringList &nomes) {
        const char *campos[] = {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
        const char *rotulos[] = {"Banco", "Agência", "Dígito Agência", "Conta Corrente", "Dígito Conta"};
        for (int i = 0; i < 5; ++i) {
            auto *e = edit(pai, nomes.value(i), campos[i]);
            auto *l = new QLabel(S(rotulos[i]), pai);
            if (i > 0 && nomes.size() > 5) l->setObjectName(nomes.value(4 + i));
            g->addWidget(l, linha, 0);
            g->addWidget(e, linha++, 1);
        }
    };
    const auto valor = [&](QWidget *pai, QGridLayout *g, int &linha, const QString &nome) {
        return campo(g, linha, S("Valor"), edit(pai, nome, "VALOR"));
    };
    // A tax panel with its one field; the year panel's label is named for its caption.
    const auto painelTributo = [&](QWidget *pai, QGridLayout *g, int &linha, const QString &nome,
                                   const QString &rotulo, const char *fieldName, const QString &nomeRotulo = {}) {
        auto *p = painel(pai, nome);
        auto *pg = new QHBoxLayout(p);
        pg->setContentsMargins(0, 0, 0, 0);
        auto *l = new QLabel(rotulo, p);
        if (!nomeRotulo.isEmpty()) l->setObjectName(nomeRotulo);
        pg->addWidget(l);
        pg->addWidget(edit(p, nome + S("_campo"), fieldName), 1);
        g->addWidget(p, linha++, 0, 1, 2);
    };
    // Sheets of a bank's page control, named as the layout function names them.
    const auto paginas = [&](QWidget *aba, const QString &nome, int banco, const QString &leiaute) {
        auto *lay = new QVBoxLayout(aba);
        auto *pc = new QTabWidget(aba);
        pc->setObjectName(nome);
        lay->addWidget(pc);
        for (const QString &f : modalidades::folhasBanco(banco, leiaute)) {
            auto *w = new QWidget(pc);
            w->setObjectName(f);
            pc->addTab(w, legendaFolha(f));
        }
        return pc;
    };
    const auto folha = [&](QTabWidget *pc, const char *nome) {
        for (int i = 0; i < pc->count(); ++i)
            if (pc->widget(i)->objectName() == S(nome)) return pc->widget(i);
        return static_cast<QWidget *>(nullptr);
    };

    // The sheets that share the new banks' form: credit, slip, tax, vehicle tax, bills, PIX.
    struct Suf { QWidget *aba; const char *pc; int banco; const char *leiaute; const char *suf; const char *codBar;
                 const char *tipoLeiaute; const char *pnlFav; const char *pnlDoc; };
    const Suf novos[] = {
        {TabBrasil, "PageControlBB", 1, "", "BB", "edtCodBarBB", "rgTipoLayoutBB", "pnlFavorecidoBB",
         "pnlDadosFavorecidoBB"},
        {TabSantander, "PageControlSantander", 33, "", "Santander", "edtCodBarSantander", "rgTipoLayoutSantander",
         "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"},
        {TabItau, "PageControlItau", 341, "", "Itau", "edtCodBarItau", "rgTipoLayoutItau", "pnlFavorecidoItau",
         "pnlDadosFavorecidoItau"},
        {TabReal, "PageControlReal", 356, "", "Real", "edtCodBarReal", "rgTipoLayoutReal", "pnlFavorecidoReal",
         "pnlDadosFavorecidoReal"},
        {TabUnibanco, "PageControlUnb", 409, "", "Unb", "edtCodBarUnb", "rgTipoLayoutUnb", "pnlFavorecidoUnb",
         "pnlDadosFavorecidoUnb"},
        {TabCitibank, "PageControlCtb", 745, "", "Ctb", "edtCodBarCtb", "rgTipoLayoutCtb", "pnlFavorecidoCtb",
         "pnlDadosFavorecidoCtb"},
        {TabBradescoCNAB240, "PageControlBradesco", 237, "CNAB 240", "Bradesco", "edtCodBarBradesco",
         "rgTipoLayoutBradesco", "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco"},
        {TbSSicoob, "PageControlSicoob", 756, "", "Sicoob", "EdtCodBarraSicoob", "RdGTipoLayoutSicoob",
         "PnlFavorecidoSicoob", "PnlFavorecidoCPF_CNPJSicoob"},
        {tabSofisa, "pgcSofisaTipoDocumentos", 637, "", "Sofisa", "edtSofisaCodBarraTT", "rgpSofisaTipoLayout",
         "pnlSofisaFavorecido", "pnlSofisaFavorecidoDocumento"},
        {tabBanrisul, "pgcBanrisulTipoDocumentos", 41, "", "Banrisul", "edtBanrisulCodBarraTT",
         "rgpBanrisulTipoLayout", "PnlBanrisulFavorecido", "PnlBanrisulFavorecidoDocumento"},
        {tabSafra, "pgcSafraTipoDocumentos", 422, "", "Safra", "edtSafraCodBarraTT", "rgpSafraTipoLayout",
         "PnlSafraFavorecido", "PnlSafraFavorecidoDocumento"},
    };
    for (const Suf &b : novos) {
        const QString suf = S(b.suf);
        // the mode and the beneficiary sit above the sheets
        auto *topo = new QWidget(b.aba);
        auto *tg = new QGridLayout(topo);
        int tl = 0;
        campo(tg, tl, S("Forma de Lançamento"), comboModos(topo, b.banco, S(b.leiaute)));
        favorecido(topo, tg, tl, S(b.pnlFav), S(b.pnlDoc), suf);
        tg->setColumnStretch(1, 1); // a field beside its caption, not half the tab away
        auto *pc = paginas(b.aba, S(b.pc), b.banco, S(b.leiaute));
        // kept at its own height: with no sheet shown its rows would spread over the tab
        static_cast<QVBoxLayout *>(b.aba->layout())->insertWidget(0, topo, 0, Qt::AlignTop);
        for (int i = 0; i < pc->count(); ++i) {
            QWidget *f = pc->widget(i);
            const QString nome = f->objectName();
            auto *g = new QGridLayout(f);
            int l = 0;
            if (nome.contains(S("Credito")) || nome.contains(S("ContaCorrente"))) {
                QStringList nomes;
                if (b.banco == 1)
                    nomes = {S("dbeCodBancoForn"), S("dbAgFornBB"), S("dbDigAgFornBB"), S("dbCcFornBB"),
                             S("dbDigCcFornBB")};
                else if (b.banco == 341 || b.banco == 237)
                    nomes = {S("dbeCodBancoForn") + suf, S("dbAgForn") + suf, S("dbDigAgForn") + suf,
                             S("dbCcForn") + suf, S("dbDigCcForn") + suf, S("lblAgForn") + suf,
                             S("lblDigAgForn") + suf, S("lblContaForn") + suf, S("lblDigContaForn") + suf};
                else if (b.banco == 41)
                    nomes = {S("edtBanrisulBancoFornecedor"), S("edtBanrisulAgenciaFornecedor"),
                             S("edtBanrisulDigitoAgenciaFornecedor"), S("edtBanrisulContaCorrenteFornecedor"),
                             S("edtBanrisulDigitoContaCorrenteFornecedor")};
                else if (b.banco == 756 || b.banco == 637 || b.banco == 422)
                    nomes = {b.banco == 756 ? S("DBEdit156") : S("edt") + suf + S("BancoFornecedor"),
                             S("dbAgForn") + suf, S("dbDigAgForn") + suf, S("dbCcForn") + suf, S("dbDigCcForn") + suf};
                else
                    nomes = {S("dbeCodBancoForn") + suf, S("dbAgForn") + suf, S("dbDigAgForn") + suf,
                             S("dbCcForn") + suf, S("dbDigCcForn") + suf};
                conta(f, g, l, nomes);
                if (modalidades::varianteBancoCredito(b.banco) != modalidades::VarianteBancoCredito::Nenhuma &&
                    !(b.banco == 237 && S(b.leiaute).isEmpty()))
                    if (auto *banco = f->findChild<DBEdit *>(nomes.value(0)))
                        banco->OnExit = [this, banco](QWidget *) { bancoCreditoExit(banco); };
                valor(f, g, l, S("dbValor") + suf);
                // Banrisul's account type is the PIX destination's, by its key below
                if (b.banco != 41) campo(g, l, S("Tipo de Conta"), edit(f, S("dbTipoConta") + suf, "TIPO_CONTA"));
                if (b.banco == 756 || b.banco == 637 || b.banco == 41) {
                    if (b.banco != 41)
                        campo(g, l, S("Câmara de Compensação"),
                              camara(f, b.banco == 756 ? S("cxDBRadioGroup28") : S("rgpSofisaCamaraCompensacao"),
                                     {{"DOC", "700"}, {"TED", "018"}}));
                    campo(g, l, S("Tipo do Serviço / Tipo do Pagamento"),
                          lookup(f, S("lkpFinalidadeDoc") + suf, Q_FinalidadeDocPagto, "FINALIDADE_DOC",
                                 "DESCRICAO_FINALIDADE_DOC"));
                    campo(g, l, S("Complemento Tipo Serviço"),
                          lookup(f, S("lkpCompTipoServico") + suf, Q_CompTipoServicoPagto, "COMP_TIPO_SERVICO",
                                 "DESCRICAO_COMP_TIPO_SERVICO"));
                    campo(g, l, S("Finalidade TED"),
                          lookup(f, S("lkpFinalidadeTed") + suf, Q_FinalidadeTedPagto, "FINALIDADE_TED",
                                 "DESCRICAO_FINALIDADE_TED"));
                } else if (b.banco == 422) {
                    rgpSafraCamaraCompensacao =
                        camara(f, S("rgpSafraCamaraCompensacao"), {{"DOC", "01"}, {"TED", "02"}, {"CC", "03"}});
                    auto *p = painel(f, S("pnlSafraCamaraCompensacao"));
                    auto *pg = new QHBoxLayout(p);
                    pg->setContentsMargins(0, 0, 0, 0);
                    pg->addWidget(new QLabel(S("Câmara de Compensação"), p));
                    rgpSafraCamaraCompensacao->setParent(p);
                    pg->addWidget(rgpSafraCamaraCompensacao, 1);
                    g->addWidget(p, l++, 0, 1, 2);
                } else {
                    campo(g, l, S("Tipo de Serviço"), edit(f, S("rgTipoServico") + suf, "FINALIDADE_DOC"));
                }
                if (b.banco == 745) {
                    auto *p = painel(f, S("pnlFilialCCCtb"));
                    auto *pg = new QHBoxLayout(p);
                    pg->addWidget(new QLabel(S("Filial"), p));
                    pg->addWidget(edit(p, S("dbFilialCtb"), "CODIGO_FILIAL"));
                    g->addWidget(p, l++, 0, 1, 2);
                }
                if (b.banco == 33) {
                    auto *p = painel(f, S("pnlObservacao"));
                    auto *pg = new QHBoxLayout(p);
                    pg->addWidget(new QLabel(S("Observação"), p));
                    auto *obs = new DBMemo(p);
                    obs->setObjectName(S("dbObservacaoSantander"));
                    obs->bind(m, S("OBSERVACAO_PAGFOR"));
                    pg->addWidget(obs);
                    g->addWidget(p, l++, 0, 1, 2);
                }
                if (b.banco == 41) {
                    rgpBanrisulCamaraCompensacao = new QComboBox(f);
                    rgpBanrisulCamaraCompensacao->setObjectName(S("rgpBanrisulCamaraCompensacao"));
                    rgpBanrisulCamaraCompensacao->addItems({S("DOC"), S("TED"), S("PIX")});
                    rgpBanrisulCamaraCompensacao->setCurrentIndex(-1);
                    campo(g, l, S("Câmara de Compensação"), rgpBanrisulCamaraCompensacao);
                    ckb_Banrisul_tipo_chave_pix = new QComboBox(f);
                    ckb_Banrisul_tipo_chave_pix->setObjectName(S("ckb_Banrisul_tipo_chave_pix"));
                    ckb_Banrisul_tipo_chave_pix->addItems({S("Telefone"), S("E-mail"), S("CPF/CNPJ"),
                                                            S("Chave Aleatória"), S("Dados Bancários")});
                    ckb_Banrisul_tipo_chave_pix->setCurrentIndex(-1);
                    campo(g, l, S("Tipo PIX"), ckb_Banrisul_tipo_chave_pix);
                    edt_Banrisul_chave_pix = edit(f, S("edt_Banrisul_chave_pix"), "CHAVE_PIX");
                    edt_Banrisul_chave_pix->OnExit = [this](QWidget *) { chavePixExit(); };
                    campo(g, l, S("Chave PIX"), edt_Banrisul_chave_pix);
                    campo(g, l, S("Tipo de Conta"), escolhaDaLinha(f, S("ckb_Banrisul_tipo_conta_pix"), "TIPO_CONTA",
                                                                   modalidades::tiposContaPix()));
                }
            } else if (nome.contains(S("Dup")) || nome.contains(S("TT")) || nome.contains(S("Titulo"))) {
                campo(g, l, S("Código de Barras"), entradaCodigo(f, S(b.codBar)));
                campo(g, l, S("Layout"), escolhaLeiaute(f, S(b.tipoLeiaute)));
                grade(f, g, l, S("grdBoleto") + suf);
                auto *lbl = new QLabel(S("Leitor CodBar desativado"), f);
                lbl->setObjectName(S("lblCodBar") + suf);
                g->addWidget(lbl, l++, 0, 1, 2);
                valor(f, g, l, S("dbValorBoleto") + suf);
                if (b.banco == 756 || b.banco == 637 || b.banco == 41)
                    campo(g, l, S("Tipo Serviço / Tipo do Pagamento"),
                          lookup(f, S("lkpFinalidadeDocDup") + suf, Q_FinalidadeDocPagto, "FINALIDADE_DOC",
                                 "DESCRICAO_FINALIDADE_DOC"));
                else
                    campo(g, l, S("Tipo de Serviço"), edit(f, S("rgTipoServicoDup") + suf, "FINALIDADE_DOC"));
                if (b.banco == 341) {
                    pnlPagadorItau = painel(f, S("pnlPagadorItau"));
                    // payer and drawer one line each: name, person type, document
                    auto *pg = new QGridLayout(pnlPagadorItau);
                    pg->setContentsMargins(0, 0, 0, 0);
                    const auto parte = [&](int k, const char *rotulo, const char *suf2, const char *nome,
                                           const char *tipo, const char *documento) {
                        pg->addWidget(new QLabel(S(rotulo), pnlPagadorItau), k, 0);
                        pg->addWidget(edit(pnlPagadorItau, S("db") + S(suf2) + S("Itau"), nome), k, 1);
                        pg->addWidget(pessoa(pnlPagadorItau, S("rgTipoPessoa") + S(suf2) + S("Itau"), tipo), k, 2);
                        pg->addWidget(new QLabel(S("CPF/CNPJ"), pnlPagadorItau), k, 3);
                        pg->addWidget(edit(pnlPagadorItau, S("dbCnpj") + S(suf2) + S("Itau"), documento), k, 4);
                    };
                    parte(0, "Pagador", "Pagador", "RAZAO_SOCIAL_PAGADOR", "TIPO_PESSOA_PAGADOR", "CNPJ_CPF_PAGADOR");
                    parte(1, "Sacador", "Sacador", "RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_SACADOR", "CNPJ_CPF_SACADOR");
                    pg->setColumnStretch(1, 2);
                    pg->setColumnStretch(4, 1);
                    g->addWidget(pnlPagadorItau, l++, 0, 1, 2);
                }
            } else if (nome.contains(S("Tributo")) && !nome.contains(S("Barra"))) {
                const QString sfx = b.banco == 356 ? QString() : suf;
                painelTributo(f, g, l, S("pnlDataExercicio") + sfx, S("Exercício"), "EXERCICIO",
                              S("lblExercicio") + suf);
                painelTributo(f, g, l, S("pnlParcelaTributo") + suf, S("N° Parcela"), "NUMERO_PARCELA_NOTIFICACAO");
                painelTributo(f, g, l, S("pnlReceitaTributo") + suf, S("Receita Bruta Acumulada"),
                              "VALOR_RECEITA_BRUTA_ACUMULADA");
                painelTributo(f, g, l, S("pnlValorOutrasEntidades") + suf, S("Valor Outras Entidades"),
                              "VALOR_OUTRAS_ENTIDADES");
                painelTributo(f, g, l, S("pnlIeTributo") + suf, S("Inscrição Estadual"), "INSCRICAO_ESTADUAL");
                painelTributo(f, g, l, S("pnlDividaAtivaTributo") + suf, S("Dívida Ativa / N° Etiqueta"),
                              "CODIGO_DIVIDA_ATIVA");
                painelTributo(f, g, l, S("pnlHonorario") + suf, S("Valor Honorários"), "VALOR_HONORARIO");
                painelTributo(f, g, l, b.banco == 341 ? S("pnlCodigoPagamento") : S("pnlCodigoPagamento") + suf,
                              S("Código Pagamento"), "CODIGO_PARAMETRO_PAG_INSS");
                if (b.banco == 756 || b.banco == 637 || b.banco == 41)
                    campo(g, l, S("Tipo de Serviço"),
                          lookup(f, S("lkpFinalidadeDocTributo") + suf, Q_FinalidadeDocPagto, "FINALIDADE_DOC",
                                 "DESCRICAO_FINALIDADE_DOC"));
                else
                    painelTributo(f, g, l, S("pnlTipoServicoTributo") + suf, S("Tipo de Serviço"), "FINALIDADE_DOC");
                painelTributo(f, g, l, S("pnlNumReferencia") + suf, S("Número Referência"),
                              "NUMERO_REFERENCIA_TRIBUTO", S("lblReferenciaTributo") + suf);
                painelTributo(f, g, l, S("pnlFGTS") + suf, S("Identificador FGTS"), "ID_FGTS");
                for (DBEdit *e : f->findChildren<DBEdit *>())
                    if (e->link()->fieldName() == S("CODIGO_PARAMETRO_PAG_INSS"))
                        e->OnExit = [this](QWidget *) { codigoPagamentoExit(); };
                campo(g, l, S("Código Receita"), edit(f, S("dbCodReceita") + suf, "CODIGO_RECEITA_TRIBUTO"));
                valor(f, g, l, S("dbValorTributo") + suf);
            } else if (nome.contains(S("Ipva"))) {
                campo(g, l, S("RENAVAM"), edit(f, S("dbRenavam") + suf, "RENAVAM"));
                campo(g, l, S("UF"), edit(f, S("dbUf") + suf, "UNIDADE_FEDERATIVA"));
                campo(g, l, S("Placa"), edit(f, S("dbPlaca") + suf, "PLACA"));
                painelTributo(f, g, l, S("pnlParcelaIpva") + suf, S("Parcela"), "NUMERO_PARCELA_NOTIFICACAO");
                valor(f, g, l, S("dbValorIpva") + suf);
            } else if (nome.contains(S("Barra"))) {
                auto *codigo = edit(f, S("edtCodBarra") + suf + S("CtaTriComCodigoBarra"), "CODIGO_BARRA_BOLETO");
                codigo->OnExit = [this](QWidget *) { codigoArrecadacaoExit(); };
                campo(g, l, S("Código de Barras"), codigo);
                auto *tipo = escolhaLeiaute(f, b.banco == 756 || b.banco == 637 || b.banco == 41
                                                   ? S("RdGTipoLayoutTributos") + suf
                                                   : S("rgTipoLayout") + suf + S("CtaTriComCodigoBarra"));
                connect(tipo, &QComboBox::activated, this,
                        [this](int i) { guard([&] { AlternaEntradaCodBarra(i == 0 ? S("B") : S("L")); }); });
                campo(g, l, S("Layout"), tipo);
                auto *blocos = new QHBoxLayout;
                for (int n = 1; n <= 4; ++n) {
                    const QByteArray coluna = "LINHA_DIGITAVEL_BLOCO" + QByteArray::number(n);
                    auto *b4 = edit(f, S("edtLinDig") + QString::number(n) + suf + S("CtaTriComCodigoBarra"),
                                    coluna.constData());
                    b4->setMaxLength(12);
                    b4->OnExit = [this, n](QWidget *) {
                        try {
                            blocoArrecadacaoExit(n - 1);
                        } catch (const valto::Abort &) {
                            focoBlocoRecusado(n - 1);
                            throw;
                        }
                    };
                    blocos->addWidget(b4);
                }
                g->addWidget(new QLabel(S("Linha Digitável"), f), l, 0);
                g->addLayout(blocos, l++, 1);
                auto *lbl = new QLabel(S("Leitor CodBar desativado"), f);
                lbl->setObjectName(S("lblCodBarCta") + suf);
                g->addWidget(lbl, l++, 0, 1, 2);
                campo(g, l, S("Vencimento"),
                      edit(f, S("edtDataVencimento") + suf + S("CtaTriComCodigoBarra"), "DATA_VENCIMENTO_BOLETO"));
                campo(g, l, S("Pagamento"),
                      edit(f, S("edtDataPagamento") + suf + S("CtaTriComCodigoBarra"), "DATA_PAGAMENTO_BOLETO"));
                valor(f, g, l, S("edtValor") + suf + S("CtaTriComCodigoBarra"));
            } else if (nome.contains(S("PIX"), Qt::CaseInsensitive)) {
                const bool itau = b.banco == 341, sofisa = b.banco == 637;
                auto *tipo = new DBComboBox(f);
                tipo->setObjectName(itau ? S("cxTipoChave") : sofisa ? S("ckb_Sofisa_tipo_chave_pix")
                                                                     : S("cxDBRG_tipo_chave_pix"));
                for (const auto &[t, v] : {std::pair{"Telefone", "01"}, std::pair{"E-mail", "02"},
                                          std::pair{"CPF/CNPJ", "03"}, std::pair{"Chave Aleatória", "04"}})
                    tipo->addValue(S(t), S(v));
                tipo->bind(m, S("TIPO_CHAVE"));
                campo(g, l, S("Tipo de Chave"), tipo);
                auto *chave = new DBMemo(f);
                chave->setObjectName(itau ? S("memoChave") : sofisa ? S("edt_Sofisa_chave_pix") : S("DBM_chave_pix"));
                chave->bind(m, S("CHAVE_PIX"));
                chave->OnExit = [this](QWidget *) { chavePixExit(); };
                campo(g, l, S("Chave Pix"), chave);
                auto *qr = new DBMemo(f);
                qr->setObjectName(itau ? S("memoQRCode") : sofisa ? S("edt_sofisa_pix_qrcode") : S("DBM_pix_qrcode"));
                qr->bind(m, S("PIX_QRCODE"));
                campo(g, l, S("Pix QR-CODE"), qr);
                campo(g, l, S("Tipo de Conta"),
                      escolhaDaLinha(f, b.banco == 237 ? S("cxDBRG_tipo_conta") : S("dbTipoContaPix") + suf,
                                     "TIPO_CONTA", modalidades::tiposContaPix()));
                campo(g, l, S("Tipo de serviço"),
                      escolhaDaLinha(f, itau     ? S("cxDBRG_itau_pix")
                                        : sofisa ? S("ckb_sofisa_tipo_do_pagamento")
                                                 : S("cxDBRG_tipo_do_pagamento"),
                                     "FINALIDADE_DOC", modalidades::finalidadesPix(b.banco)));
                valor(f, g, l, S("dbValorPix") + suf);
            }
            if (!nome.contains(S("Dup")) && !nome.contains(S("TT")) && !nome.contains(S("Titulo")))
                g->setRowStretch(l, 1);
        }
        if (b.banco == 237) TabPix = folha(pc, "TabPix");
    }

    folhasBradescoAntigo();
    folhasHSBC();
    montaFamilias();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::folhasBradescoAntigo() {
    db::Query *m = instrucoes_.Q_Titulo_Modalidade;
    auto *lay = new QVBoxLayout(TabBradesco);
    auto *topo = new QWidget(TabBradesco);
    auto *tg = new QGridLayout(topo);
    int tl = 0;
    DBComboBox1 = comboModos(topo, 237, QString());
    campo(tg, tl, S("Modalidade"), DBComboBox1);
    lay->addWidget(topo);
    PageControl2 = new QTabWidget(TabBradesco);
    PageControl2->setObjectName(S("PageControl2"));
    lay->addWidget(PageControl2, 1);
    const auto folha = [&](const char *nome, const char *titulo) {
        auto *w = new QWidget(PageControl2);
        w->setObjectName(S(nome));
        PageControl2->addTab(w, S(titulo));
        return w;
    };
    const auto edit = [&](QWidget *pai, const char *nome, const char *fieldName) {
        auto *e = new DBEdit(pai);
        e->setObjectName(S(nome));
        e->bind(m, S(fieldName));
        return e;
    };
    const auto rotulado = [](QWidget *pai, const char *nome, const char *texto) {
        auto *l = new QLabel(S(texto), pai);
        l->setObjectName(S(nome));
        return l;
    };
    TabSheet_cc = folha("TabSheet_cc", "Crédito em Conta Corrente");
    TabSheet_doc = folha("TabSheet_doc", "DOC - Documento de Ordem de Crédito");
    TabSheet_terceiro = folha("TabSheet_terceiro", "Título de Terceiro");
    TabSheet_ChequeOp = folha("TabSheet_ChequeOp", "Cheque OP");
    TabDDA = folha("TabDDA", "Rastreamento de Titulos (DDA)");

    // the value and the beneficiary sit above the sheets, as every mode uses them
    int tl2 = tl;
    DBEdit1 = edit(topo, "DBEdit1", "VALOR");
    campo(tg, tl2, S("Valor"), DBEdit1);
    auto *favorecidoAntigo = edit(topo, "dbFavorecidoBradescoAntigo", "RAZAO_SOCIAL_FAVORECIDO");
    favorecidoAntigo->OnExit = [this](QWidget *) { nomeFavorecidoExit(); };
    campo(tg, tl2, S("Favorecido"), favorecidoAntigo);
    auto *tipoPessoa = new DBComboBox(topo);
    tipoPessoa->setObjectName(S("AdrockDBRadioGroup1"));
    tipoPessoa->addValue(S("Física"), S("F"));
    tipoPessoa->addValue(S("Jurídica"), S("J"));
    tipoPessoa->bind(m, S("TIPO_PESSOA_FAVORECIDO"));
    campo(tg, tl2, S("Tipo Pessoa"), tipoPessoa);
    campo(tg, tl2, S("CPF/CNPJ"), edit(topo, "dbCnpjCpfBradescoAntigo", "CNPJ_CPF_FAVORECIDO"));

    {
        auto *g = new QGridLayout(TabSheet_cc);
        int l = 0;
        DBEdit19 = edit(TabSheet_cc, "DBEdit19", "CODIGO_BANCO_FORNECEDOR");
        DBEdit19->OnExit = [this](QWidget *) { DBEdit19Exit(); };
        DBText1 = new QLabel(TabSheet_cc);
        DBText1->setObjectName(S("DBText1"));
        {
            auto *linha = new QHBoxLayout;
            linha->addWidget(DBEdit19);
            auto *b = botaoPesquisa(TabSheet_cc, S("SpeedButton2"), S("Pesquisa Banco"));
            connect(b, &QToolButton::clicked, this, [this] { guard([&] { pesquisaBancoCredito(DBEdit19); }); });
            aoTeclarF3(DBEdit19, b);
            linha->addWidget(b);
            linha->addWidget(DBText1, 1);
            g->addWidget(new QLabel(S("Banco do Fornecedor"), TabSheet_cc), l, 0);
            g->addLayout(linha, l++, 1);
        }
        for (const auto &[n, c, r] : {std::tuple{"dbAgenciaCC", "CODIGO_AGENCIA_FORNECEDOR", "Agência"},
                                      std::tuple{"dbContaCC", "CONTA_CORRENTE_FORNECEDOR", "Conta Corrente"},
                                      std::tuple{"dbDigitoCC", "DIGITO_CONTA_FORNECEDOR", "Dígito"}})
            campo(g, l, S(r), edit(TabSheet_cc, n, c));
        Label45 = rotulado(TabSheet_cc, "Label45", "Tipo de Documento");
        AdrockRadioGroup5 = edit(TabSheet_cc, "AdrockRadioGroup5", "TIPO_DOCUMENTO");
        g->addWidget(Label45, l, 0);
        g->addWidget(AdrockRadioGroup5, l++, 1);
        Label3 = rotulado(TabSheet_cc, "Label3", "Hora Consulta Saldo");
        AdrockDBDateTimeEdit1 = edit(TabSheet_cc, "AdrockDBDateTimeEdit1", "HORA_CONSULTA_SALDO");
        g->addWidget(Label3, l, 0);
        g->addWidget(AdrockDBDateTimeEdit1, l++, 1);
        Edit1 = new QLineEdit(TabSheet_cc);
        Edit1->setObjectName(S("Edit1"));
        campo(g, l, S("Instrução"), Edit1);
        g->setRowStretch(l, 1);
    }
    {
        auto *g = new QGridLayout(TabSheet_doc);
        int l = 0;
        {
            auto *banco = edit(TabSheet_doc, "DBEdit26", "CODIGO_BANCO_FORNECEDOR");
            auto *linha = new QHBoxLayout;
            linha->addWidget(banco);
            auto *b = botaoPesquisa(TabSheet_doc, S("SpeedButton3"), S("Pesquisa Banco"));
            // the credit page's name follows only when its field shows a code
            banco->OnExit = [this](QWidget *) {
                if (!DBEdit19->text().trimmed().isEmpty()) DBEdit19Exit();
            };
            connect(b, &QToolButton::clicked, this, [this, banco] { guard([&] { pesquisaBancoCredito(banco); }); });
            aoTeclarF3(banco, b);
            linha->addWidget(b);
            linha->addStretch(1);
            g->addWidget(new QLabel(S("Banco"), TabSheet_doc), l, 0);
            g->addLayout(linha, l++, 1);
        }
        for (const auto &[n, c, r] : {std::tuple{"dbAgenciaDoc", "CODIGO_AGENCIA_FORNECEDOR", "Agência"},
                                      std::tuple{"dbContaDoc", "CONTA_CORRENTE_FORNECEDOR", "Conta Corrente"}})
            campo(g, l, S(r), edit(TabSheet_doc, n, c));
        const auto escolha = [&](const char *nome, const char *fieldName, const char *rotulo,
                                 std::initializer_list<std::pair<const char *, const char *>> itens) {
            return campo(g, l, S(rotulo), escolhaLigada(TabSheet_doc, S(nome), m, fieldName, itens));
        };
        AdrockRadioGroup2 = escolha("AdrockRadioGroup2", "CAMPO_LIVRE", "Tipo DOC/TED",
                                    {{"Outra titularidade", "C"}, {"Mesma titularidade", "D"}});
        AdrockRadioGroup3 = escolha("AdrockRadioGroup3", "FINALIDADE_DOC", "Finalidade",
                                    {{"Pagamento a Fornecedores", "20"}, {"Diversos", "98"}});
        AdrockRadioGroup4 = escolha("AdrockRadioGroup4", "TIPO_CONTA", "Tipo de Conta",
                                    {{"Conta Corrente", "1"}, {"Poupança", "2"}});
        Label2 = rotulado(TabSheet_doc, "Label2", "Hora Consulta Saldo");
        AdrockDBDateTimeEdit4 = edit(TabSheet_doc, "AdrockDBDateTimeEdit4", "HORA_CONSULTA_SALDO");
        g->addWidget(Label2, l, 0);
        g->addWidget(AdrockDBDateTimeEdit4, l++, 1);
        g->setRowStretch(l, 1);
    }
    {
        auto *g = new QGridLayout(TabSheet_terceiro);
        int l = 0;
        auto *e = new QLineEdit(TabSheet_terceiro);
        e->setObjectName(S("ed_Codigo_Barra"));
        e->setMaxLength(60);
        entradasCodigoBarra.push_back(e);
        campo(g, l, S("Código de Barras"), e);
        auto *c = new QComboBox(TabSheet_terceiro);
        c->setObjectName(S("rg_Linha_Barra"));
        c->addItems({S("Código de Barra"), S("Linha Digitável")});
        escolhasLeiaute.push_back(c);
        campo(g, l, S("Layout"), c);
        auto *t = new QTableWidget(0, 2, TabSheet_terceiro);
        t->setObjectName(S("grdBoletoBradescoAntigo"));
        t->setHorizontalHeaderLabels({S("Campo"), S("Valor")});
        t->horizontalHeader()->setStretchLastSection(true);
        connect(t, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
            if (i->column() != 1) return;
            // the edited piece is the grid's current row: it reaches the row at once
            if (i->tableWidget()->currentRow() != i->row()) i->tableWidget()->setCurrentCell(i->row(), 1);
            guard([&] { SetaValorCampoBoleto(false); });
        });
        g->addWidget(t, l++, 0, 1, 2);
        auto *lbl = new QLabel(S("Leitor CodBar desativado"), TabSheet_terceiro);
        lbl->setObjectName(S("lblCodBarBrd"));
        g->addWidget(lbl, l++, 0, 1, 2);
        campo(g, l, S("Agência"), edit(TabSheet_terceiro, "dbAgenciaTerceiro", "CODIGO_AGENCIA_FORNECEDOR"));
        campo(g, l, S("Conta Corrente"), edit(TabSheet_terceiro, "dbContaTerceiro", "CONTA_CORRENTE_FORNECEDOR"));
    }
    {
        auto *g = new QGridLayout(TabSheet_ChequeOp);
        int l = 0;
        campo(g, l, S("Instrução"), edit(TabSheet_ChequeOp, "dbInstrucaoCheque", "INSTRUCAO"));
        g->setRowStretch(l, 1);
    }
    {
        auto *g = new QGridLayout(TabDDA);
        int l = 0;
        {
            auto *banco = edit(TabDDA, "DBEdit115", "CODIGO_BANCO_FORNECEDOR");
            auto *nome = nomeDoBanco(TabDDA, S("DBText19"), instrucoes_.Q_Titulo_Modalidade);
            auto *b = botaoPesquisa(TabDDA, S("SpeedButton4"), S("Pesquisa Banco"));
            banco->OnExit = [this](QWidget *) {
                DBEdit19Exit();
                const QVariant v = MainTable->fieldByName(S("CODIGO_BANCO_FORNECEDOR")).value();
                controle(S("Panel14"))->setVisible(!v.isNull() && v.toLongLong() != 237);
            };
            connect(b, &QToolButton::clicked, this, [this, banco] { guard([&] { pesquisaBancoCredito(banco); }); });
            aoTeclarF3(banco, b);
            auto *linha = new QHBoxLayout;
            linha->addWidget(banco);
            linha->addWidget(b);
            linha->addWidget(nome, 1);
            g->addWidget(new QLabel(S("Banco"), TabDDA), l, 0);
            g->addLayout(linha, l++, 1);
        }
        campo(g, l, S("Código Rastreamento"), edit(TabDDA, "dbRastreamento", "CODIGO_RASTREAMENTO"));
        auto *p = new QFrame(TabDDA);
        p->setObjectName(S("Panel14"));
        auto *pg = new QGridLayout(p);
        int k = 0;
        campo(pg, k, S("Moeda"), edit(p, "dbMoedaDDA", "MOEDA"));
        campo(pg, k, S("Campo Livre"), edit(p, "dbCampoLivreDDA", "CAMPO_LIVRE"));
        campo(pg, k, S("Dígito Código Barra"), edit(p, "dbDigitoDDA", "DIGITO_CODIGO_BARRA"));
        campo(pg, k, S("Reconhecimento Dívida"), edit(p, "dbReconhecimentoDDA", "RECONHECIMENTO_DIVIDA"));
        campo(pg, k, S("Motivo Alegação"), edit(p, "dbMotivoDDA", "CODIGO_MOTIVO_ALEGACAO"));
        g->addWidget(p, l++, 0, 1, 2);
        g->setRowStretch(l, 1);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::folhasHSBC() {
    db::Query *m = instrucoes_.Q_Titulo_Modalidade;
    auto *lay = new QVBoxLayout(TabHSBC);
    auto *topo = new QWidget(TabHSBC);
    auto *tg = new QGridLayout(topo);
    int tl = 0;
    const auto edit = [&](QWidget *pai, const char *nome, const char *fieldName) {
        auto *e = new DBEdit(pai);
        e->setObjectName(S(nome));
        e->bind(m, S(fieldName));
        return e;
    };
    // a purpose stays what the user chose; an empty one takes the suppliers' payment
    const auto finalidadePadrao = [m](QWidget *) {
        if (!m->editing() || !m->fieldByName(S("FINALIDADE_DOC")).isNull()) return;
        m->fieldByName(S("FINALIDADE_DOC")).setValue(S("20"));
    };
    const auto escolha = [m](QWidget *pai, const char *nome, const char *fieldName,
                             std::initializer_list<std::pair<const char *, const char *>> itens) {
        return escolhaLigada(pai, S(nome), m, fieldName, itens);
    };
    campo(tg, tl, S("Forma de Lançamento"), comboModos(topo, 399, QString()));
    DBEdit3 = campo(tg, tl, S("Valor"), edit(topo, "DBEdit3", "VALOR"));
    auto *favorecidoHsbc = edit(topo, "DBEdit4", "RAZAO_SOCIAL_FAVORECIDO");
    favorecidoHsbc->OnExit = [this](QWidget *) { nomeFavorecidoExit(); };
    campo(tg, tl, S("Favorecido"), favorecidoHsbc);
    campo(tg, tl, S("Tipo Pessoa"), escolha(topo, "AdrockDBRadioGroup4", "TIPO_PESSOA_FAVORECIDO",
                                             {{"Física", "F"}, {"Jurídica", "J"}}));
    auto *documentoHsbc = edit(topo, "DBEdit5", "CNPJ_CPF_FAVORECIDO");
    documentoHsbc->OnExit = finalidadePadrao;
    campo(tg, tl, S("CPF/CNPJ"), documentoHsbc);
    lay->addWidget(topo);
    PageControl3 = new QTabWidget(TabHSBC);
    PageControl3->setObjectName(S("PageControl3"));
    lay->addWidget(PageControl3, 1);
    TabSheet1 = new QWidget(PageControl3);
    TabSheet1->setObjectName(S("TabSheet1"));
    PageControl3->addTab(TabSheet1, S("Crédito em Conta Corrente"));
    TabSheet2 = new QWidget(PageControl3);
    TabSheet2->setObjectName(S("TabSheet2"));
    PageControl3->addTab(TabSheet2, S("Liquidação de Títulos"));
    {
        auto *g = new QGridLayout(TabSheet1);
        int l = 0;
        auto *bancoHsbc = edit(TabSheet1, "DBEdit6", "CODIGO_BANCO_FORNECEDOR");
        auto *nomeHsbc = nomeDoBanco(TabSheet1, S("DBText3"), instrucoes_.Q_Titulo_Modalidade);
        bancoHsbc->OnExit = [this](QWidget *) { nomeBancoCredito(false); };
        {
            auto *b = botaoPesquisa(TabSheet1, S("SpeedButton8"), S("Pesquisa Banco"));
            connect(b, &QToolButton::clicked, this, [this, bancoHsbc] { guard([&] { pesquisaBancoCredito(bancoHsbc); }); });
            aoTeclarF3(bancoHsbc, b);
            auto *linha = new QHBoxLayout;
            linha->addWidget(bancoHsbc);
            linha->addWidget(b);
            linha->addWidget(nomeHsbc, 1);
            g->addWidget(new QLabel(S("Banco do Fornecedor"), TabSheet1), l, 0);
            g->addLayout(linha, l++, 1);
        }
        DBEdit7 = campo(g, l, S("Agência"), edit(TabSheet1, "DBEdit7", "CODIGO_AGENCIA_FORNECEDOR"));
        DBEdit9 = campo(g, l, S("Dígito Agência"), edit(TabSheet1, "DBEdit9", "DIGITO_AGENCIA_FORNECEDOR"));
        DBEdit8 = campo(g, l, S("Conta Corrente"), edit(TabSheet1, "DBEdit8", "CONTA_CORRENTE_FORNECEDOR"));
        DBEdit10 = campo(g, l, S("Dígito Conta"), edit(TabSheet1, "DBEdit10", "DIGITO_CONTA_FORNECEDOR"));
        auto *tipoConta = escolha(TabSheet1, "AdrockDBRadioGroup6", "TIPO_CONTA",
                                  {{"1 - Conta Corrente", "1"}, {"2 - Poupança", "2"}});
        tipoConta->OnExit = finalidadePadrao;
        campo(g, l, S("Tipo da Conta"), tipoConta);
        campo(g, l, S("Câmara de Compensação"),
              escolha(TabSheet1, "AdrockDBRadioGroup16", "CODIGO_COMPENSACAO", {{"DOC", "700"}, {"TED", "018"}}));
        AdrockDBRadioGroup12 = escolha(
            TabSheet1, "AdrockDBRadioGroup12", "FINALIDADE_DOC",
            {{"Pagamento de Dividendos", "10"}, {"Pagamento de Fornecedores", "20"},
             {"Paramento de Tributos de Impostos", "22"}, {"Pagamento de Empréstimos", "34"},
             {"Pagamento de Comissões", "36"}, {"Pagamento de Lojistas ", "40"},
             {"Pagamento Despesas Viajante em Trânsito", "60"}, {"Pag. Adiantamento/Acerto despesa de Viagens", "61"},
             {"Reembolso de Despesas", "62"}, {"Reembolso Autorizado", "70"},
             {"Pagamento de Benefícios (Complementação Aposentaria/Pensão)", "90"},
             {"Pagamento Assistência Médica/Odontológica", "91"}, {"Pagamento PIS/PASEP", "92"},
             {"Pagamento da Guia da Previdência Social", "95"}, {"Pagamento Salário", "30"},
             {"Pagamento Adiantamento Salário", "31"}, {"Pagamento Décimo Terceiro", "32"},
             {"Pagamento de Férias", "33"}, {"Pagamento Aposentadoria/Outras", "39"}});
        campo(g, l, S("Tipo do Serviço / Tipo do Pagamento"), AdrockDBRadioGroup12);
        Label17 = new QLabel(S("Código Pagamento INSS"), TabSheet1);
        Label17->setObjectName(S("Label17"));
        DBEdit11 = edit(TabSheet1, "DBEdit11", "CODIGO_PARAMETRO_PAG_INSS");
        SpeedButton9 = new QToolButton(TabSheet1);
        SpeedButton9->setObjectName(S("SpeedButton9"));
        SpeedButton9->setText(S("..."));
        DBText4 = new QLabel(TabSheet1);
        DBText4->setObjectName(S("DBText4"));
        g->addWidget(Label17, l, 0);
        auto *linha = new QHBoxLayout;
        linha->addWidget(DBEdit11);
        linha->addWidget(SpeedButton9);
        linha->addWidget(DBText4, 1);
        g->addLayout(linha, l++, 1);
        g->setRowStretch(l, 1);
        connect(SpeedButton9, &QToolButton::clicked, this, [this] { guard([&] { SpeedButton9Click(); }); });
        aoTeclarF3(DBEdit11, SpeedButton9);
        DBEdit11->OnExit = [this](QWidget *) { DBEdit11Exit(); };
    }
    {
        auto *g = new QGridLayout(TabSheet2);
        int l = 0;
        auto *e = new QLineEdit(TabSheet2);
        e->setObjectName(S("edtCodBarHSBC"));
        e->setMaxLength(60);
        entradasCodigoBarra.push_back(e);
        campo(g, l, S("Código de Barras"), e);
        auto *c = new QComboBox(TabSheet2);
        c->setObjectName(S("rgTipoLayoutHSBC"));
        c->addItems({S("Código de Barra"), S("Linha Digitável")});
        escolhasLeiaute.push_back(c);
        campo(g, l, S("Layout"), c);
        auto *t = new QTableWidget(0, 2, TabSheet2);
        t->setObjectName(S("grdBoletoHSBC"));
        t->setHorizontalHeaderLabels({S("Campo"), S("Valor")});
        t->horizontalHeader()->setStretchLastSection(true);
        connect(t, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
            if (i->column() != 1) return;
            // the edited piece is the grid's current row: it reaches the row at once
            if (i->tableWidget()->currentRow() != i->row()) i->tableWidget()->setCurrentCell(i->row(), 1);
            guard([&] { SetaValorCampoBoleto(false); });
        });
        g->addWidget(t, l++, 0, 1, 2);
        auto *lbl = new QLabel(S("Leitor CodBar desativado"), TabSheet2);
        lbl->setObjectName(S("lblCodBarHSBC"));
        g->addWidget(lbl, l++, 0, 1, 2);
        campo(g, l, S("Valor"), edit(TabSheet2, "dbValorDupHSBC", "VALOR"));
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit() {
    db::Query &m = *MainTable;
    if (m.isEmpty() && !m.editing()) return;
    const QVariant banco = m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).value();
    if (!banco.isNull() && banco.toLongLong() != 0) {
        if (m.editing()) {
            if (const auto proposta = propostaBancoFornecedor()) {
                const db::Field f = m.fieldByName(S("CODIGO_BANCO_FORNECEDOR"));
                const bool insercao = m.state() == db::DataSetState::Insert;
                if (!favorecidoTravado_ && (!insercao || f.isNull()) &&
                    (f.value() != *proposta || f.isNull() != proposta->isNull()))
                    f.setValue(*proposta);
                const QVariant nome = f.isNull() ? QVariant()
                                                 : RetornaCampo(S("VALTO_FIN.BANCO"), S("NOME"), S("CODIGO_BANCO"),
                                                                QString(), f.value());
                const QVariant texto = nome.isNull() || !nome.isValid() ? QVariant(QString()) : QVariant(nome.toString());
                if (m.fieldByName(S("BANCO_CREDITO")).value() != texto) m.fieldByName(S("BANCO_CREDITO")).setValue(texto);
            }
        }
        // only a bank that sends electronic payment files pays here
        const db::Result r = instrucoes_.titulo().database().exec(
            S("SELECT /*PRG #6018 */ nome, leiaute_pagfor FROM valto_fin.banco WHERE codigo_banco = :banco::numeric"
              " AND remessa_pagamento_eletronico IS NOT NULL"),
            db::Params{{S("banco"), banco}});
        const QVariant nome = r.rowCount() ? r.value(0, 0) : QVariant();
        leiaute_pagfor = r.rowCount() ? r.value(0, 1).toString() : QString();
        if (m.editing()) {
            m.fieldByName(S("BANCO_MODALIDADE")).setValue(nome);
            m.fieldByName(S("LEIAUTE_PAGFOR")).setValue(r.rowCount() ? r.value(0, 1) : QVariant());
        }
        DBText2->setText(nome.toString());
        if (leiaute_pagfor.trimmed().isEmpty()) {
            messageBox(S("Banco não Localizado! Por favor, verifique!"), QString(), Icon::Critical, Ok);
            for (int i = 0; i < PageControl1->count(); ++i) PageControl1->setTabVisible(i, false);
            DBEdit2->setFocus();
            throw valto::Abort();
        }
    } else {
        DBText2->clear();
    }
    MostraTabBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit19Exit() {
    db::Query &m = *MainTable;
    const QVariant banco = m.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).value();
    const QVariant nome = banco.isNull() ? QVariant()
                                         : RetornaCampo(S("VALTO_FIN.BANCO"), S("NOME"), S("CODIGO_BANCO"), QString(),
                                                        banco);
    if (m.editing() && m.fieldByName(S("BANCO_CREDITO")).value() != nome)
        m.fieldByName(S("BANCO_CREDITO")).setValue(nome.isValid() ? nome : QVariant());
    if (DBText1) DBText1->setText(nome.toString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco() {
    db::Query *m = MainTable;
    const bool aberta = m && m->active();
    const qlonglong banco = aberta && !m->isEmpty() ? m->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() : -1;
    const bool cnab240 = leiaute_pagfor == S("CNAB 240");
    const std::pair<QWidget *, bool> abas[] = {
        {TabBrasil, banco == 1},      {TabSantander, banco == 33},       {tabBanrisul, banco == 41},
        {TabBradesco, banco == 237 && !cnab240}, {TabBradescoCNAB240, banco == 237 && cnab240},
        {TabItau, banco == 341},      {TabReal, banco == 356},           {TabHSBC, banco == 399},
        {TabUnibanco, banco == 409},  {tabSafra, banco == 422},          {tabSofisa, banco == 637},
        {TabCitibank, banco == 745},  {TbSSicoob, banco == 756}};
    QWidget *atual = nullptr;
    for (const auto &[aba, mostra] : abas) {
        PageControl1->setTabVisible(PageControl1->indexOf(aba), mostra);
        if (mostra) atual = aba;
    }
    if (atual) PageControl1->setCurrentWidget(atual);
    V_ModalidadePagamento.clear();
    if (banco == 41 || banco == 422 || banco == 637 || banco == 756) AbreTabelasBanco();
    ConfiguraCamposModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PreparaCamposBB() {
    db::Query &m = *MainTable;
    // a viewed row is shown as stored
    if (!m.editing() || m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() != 1) return;
    modalidades::EntradaMudanca e;
    e.perfil = modalidades::perfilBanco(1, QString());
    e.estado = estadoLinha();
    e.linha = linhaAtual();
    e.item = modalidades::itemDaLinha(*e.perfil, e.linha);
    modalidades::Mudanca r = modalidades::mudancaModo(e);
    // the stored text stays as it is shown
    r.escritas.remove(S("descricao_modalidade"));
    escreveLinha(r.escritas, r.ordem);
}

std::map<QString, bool> TF_Titulo_Pagar_Detalhe_Modalidade::visibilidadeAtual() const {
    std::map<QString, bool> v;
    for (QWidget *aba : {TabBradesco, TabHSBC, TabBrasil, TabReal, TabUnibanco, TabCitibank, TabItau, TabSantander,
                         TabBradescoCNAB240, TbSSicoob, tabSofisa, tabBanrisul, tabSafra})
        v[aba->objectName()] = abaVisivel(aba);
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString n = w->objectName();
        if (n.isEmpty() || v.count(n)) continue;
        if (auto *pc = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            pc && pc->indexOf(w) >= 0)
            v[n] = pc->isTabVisible(pc->indexOf(w));
        else
            v[n] = !w->isHidden();
    }
    return v;
}

modalidades::TituloLeiaute TF_Titulo_Pagar_Detalhe_Modalidade::tituloLeiaute() {
    db::Query &t = *instrucoes_.titulo().Q_TituloPagar;
    modalidades::TituloLeiaute r;
    const auto v = [&](const char *c) {
        const db::Field f = t.findField(S(c));
        return f.isValid() ? f.value() : QVariant();
    };
    r.razaoSocialFornecedor = v("RAZAO_SOCIAL_FORNECEDOR");
    r.tipoPessoaFornecedor = v("TIPO_PESSOA_FORNECEDOR");
    r.cgcFornecedor = v("CGC_FORNECEDOR");
    r.codigoFavorecido = db::variantToInt(v("CODIGO_FAVORECIDO"));
    r.cgcFavorecido = v("CGC_FAVORECIDO");
    r.razaoFavorecido = v("RAZAO_FAVORECIDO");
    r.codigoBancoFavorecido = v("CODIGO_BANCO_FAVORECIDO_CCE");
    r.agenciaFavorecido = v("AGENCIA_FAVORECIDO_CCE");
    r.digitoAgenciaFavorecido = v("DIGITO_AGENCIA_CCE");
    r.contaFavorecido = v("CONTA_FAVORECIDO_CCE");
    r.digitoContaFavorecido = v("DIGITO_CONTA_FAVORECIDO_CCE");
    const db::Result e = instrucoes_.titulo().database().exec(
        S("SELECT razao_social, tipo_pessoa, cgc FROM valto_fis.empresa WHERE codigo_empresa = :codigo_empresa::numeric"),
        db::Params{{S("codigo_empresa"), v("CODIGO_EMPRESA_LOCAL")}});
    if (e.rowCount()) r.empresaLocal = modalidades::TituloLeiaute::Empresa{e.value(0, 0), e.value(0, 1), e.value(0, 2)};
    return r;
}

modalidades::EntradaLeiaute TF_Titulo_Pagar_Detalhe_Modalidade::entrada() {
    db::Query *m = MainTable;
    modalidades::EntradaLeiaute e;
    e.banco = int(m->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger());
    e.leiaute = leiaute_pagfor;
    e.estado = m->state() == db::DataSetState::Insert ? modalidades::EstadoLinha::Insercao
               : m->state() == db::DataSetState::Edit ? modalidades::EstadoLinha::Edicao
                                                      : modalidades::EstadoLinha::Consulta;
    for (int i = 0; i < m->fieldCount(); ++i) e.linha.insert(m->field(i).fieldName().toLower(), m->field(i).value());
    e.textoListaModos = m->fieldByName(S("DESCRICAO_MODALIDADE")).asString();
    e.visivel = visibilidadeAtual();
    e.titulo = tituloLeiaute();
    e.modoAnterior = V_ModalidadePagamento;
    const QString suf = e.banco == 756 ? S("Sicoob") : e.banco == 637 ? S("Sofisa") : e.banco == 41 ? S("Banrisul")
                                                                                                  : QString();
    if (!suf.isEmpty())
        if (auto *c = findChild<QComboBox *>(S("RdGTipoLayoutTributos") + suf)) e.contasPorLinhaDigitavel = c->currentIndex() == 1;
    if (e.banco == 41) {
        e.tipoChaveDadosBancarios = ckb_Banrisul_tipo_chave_pix->currentIndex() == 4;
        if (e.estado == modalidades::EstadoLinha::Insercao &&
            e.linha.value(S("modalidade_pagamento")).toString() == S("45")) {
            const QVariant fornecedor = instrucoes_.titulo().Q_TituloPagar->fieldByName(S("CODIGO_FORNECEDOR")).value();
            e.chavePixFornecedor = RetornaCampo(S("VALTO_MAT.FORNECEDOR"), S("CHAVE_PIX"), S("CODIGO_FORNECEDOR"),
                                                QString(), fornecedor);
            e.tipoChaveFornecedor = RetornaCampo(S("VALTO_MAT.FORNECEDOR"), S("TIPO_CHAVE"), S("CODIGO_FORNECEDOR"),
                                                 QString(), fornecedor);
        }
    }
    return e;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraCamposModalidade() {
    db::Query *m = MainTable;
    if (!m || !m->active() || m->isEmpty()) return;
    aplica(modalidades::leiauteModalidade(entrada()));
    sincronizaModos();
    if (m->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() == 41) ckb_Banrisul_tipo_chave_pixClick();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::aplica(const modalidades::Leiaute &l) {
    for (const auto &[nome, mostra] : l.visivel) {
        QWidget *w = controle(nome);
        if (!w) continue;
        auto *pc = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
        if (pc && pc->indexOf(w) >= 0)
            pc->setTabVisible(pc->indexOf(w), mostra);
        else
            w->setVisible(mostra);
    }
    for (const auto &[nome, liga] : l.habilitado)
        if (QWidget *w = controle(nome)) w->setEnabled(liga);
    for (const auto &[nome, texto] : l.legenda) {
        QWidget *w = controle(nome);
        if (auto *lb = qobject_cast<QLabel *>(w))
            lb->setText(texto);
        else if (w) {
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (auto *pc = qobject_cast<QTabWidget *>(p); pc && pc->indexOf(w) >= 0) {
                    pc->setTabText(pc->indexOf(w), texto);
                    break;
                }
        }
    }
    for (const QString &nome : l.ativar) {
        QWidget *w = controle(nome);
        if (w == nullptr) continue;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (auto *pc = qobject_cast<QTabWidget *>(p); pc && pc->indexOf(w) >= 0) {
                pc->setCurrentWidget(w);
                break;
            }
    }
    for (const auto &[nome, soLeitura] : l.somenteLeitura) {
        QWidget *w = controle(nome);
        if (auto *e = qobject_cast<DBEdit *>(w)) {
            e->setReadOnly(soLeitura);
        } else if (auto *c = qobject_cast<DBComboBox *>(w)) {
            c->setReadOnly(soLeitura);
        }
    }
    if (l.limpaInstrucao) Edit1->clear();
    if (l.saidaBancoFavorecido) saidaBancoBoletoAtual();
    if (l.entradaCodigoBarra) AlternaEntradaCodBarra(S("B"));
    if (l.grade) MostraCamposCodBarra();
    for (const auto &[nome, item] : l.itemEscolhido)
        if (auto *c = findChild<QComboBox *>(nome)) c->setCurrentIndex(item);
    db::Query &m = *MainTable;
    if (m.editing())
        for (auto it = l.escritas.constBegin(); it != l.escritas.constEnd(); ++it) {
            const db::Field f = m.findField(it.key());
            if (f.isValid() && (f.value() != it.value() || f.isNull() != it.value().isNull())) f.setValue(it.value());
        }
    for (const auto &[nome, tamanho] : l.tamanhoMaximo)
        if (auto *e = findChild<QLineEdit *>(nome)) e->setMaxLength(tamanho);
    if (l.modoAnterior) V_ModalidadePagamento = *l.modoAnterior;
    if (l.limpaEntradaBoleto) {
        if (QLineEdit *e = entradaCodigoBanco()) e->clear();
        Q_Grid.clear();
        if (QTableWidget *t = gradeBanco()) t->setRowCount(0);
    }
    if (!l.alternaEntrada.isEmpty()) AlternaEntradaCodBarra(l.alternaEntrada);
    if (l.saidaBancoCredito) {
        const qlonglong banco = m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger();
        const QString nome = banco == 41 ? S("edtBanrisulBancoFornecedor")
                             : banco == 756 ? S("DBEdit156")
                             : banco == 637 ? S("edtSofisaBancoFornecedor") : S("edtSafraBancoFornecedor");
        if (auto *campo = findChild<DBEdit *>(nome); campo && campo->OnExit) campo->OnExit(campo);
        else nomeBancoCredito(true);
    }
    if (l.saidaBancoBoleto) saidaBancoBoletoAtual();
    if (l.filialCitibank) dbeFilialCitiBankExit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow() {
    db::Query &m = *instrucoes_.Q_Titulo_Modalidade;
    FirstTabField = DBEdit2;
    MainTable = &m;
    B_Novo->setEnabled(true);
    if (m.state() == db::DataSetState::Edit) leiaute_pagfor = m.fieldByName(S("LEIAUTE_PAGFOR")).asString();
    pnlPagadorItau->setVisible(false);
    DBText2->setText(m.fieldByName(S("BANCO_MODALIDADE")).asString());
    MostraTabBanco();
    TF_DetailGrid2::FormShow();
    const QString modo = m.fieldByName(S("MODALIDADE_PAGAMENTO")).asString();
    if (modo != S("45") && modo != S("47") && !DBEdit19->text().isEmpty()) DBEdit19Exit();
    // Sicoob's code, and Sofisa's, Banrisul's and Safra's code and layout, stay from the last showing
    static const QStringList mantidos = {S("EdtCodBarraSicoob"), S("edtSofisaCodBarraTT"), S("edtBanrisulCodBarraTT"),
                                         S("edtSafraCodBarraTT"), S("rgpSofisaTipoLayout"), S("rgpBanrisulTipoLayout"),
                                         S("rgpSafraTipoLayout")};
    for (QLineEdit *e : entradasCodigoBarra)
        if (!mantidos.contains(e->objectName())) e->clear();
    for (QComboBox *c : escolhasLeiaute)
        if (!mantidos.contains(c->objectName())) c->setCurrentIndex(0);
    Q_Grid.clear();
    for (QTableWidget *t : findChildren<QTableWidget *>()) t->setRowCount(0);

    aplica(modalidades::leiauteAoMostrar(entrada()));
    PageControl1->setTabVisible(PageControl1->indexOf(TabBradescoCNAB240), abaVisivel(TabBradescoCNAB240));
    if (TabPix) {
        auto *pc = qobject_cast<QTabWidget *>(TabPix->parentWidget()->parentWidget());
        pc->setTabVisible(pc->indexOf(TabPix), false);
    }
    PreparaCamposBB();
    ConfiguraCamposModalidade();

    db::Query &t = *instrucoes_.titulo().Q_TituloPagar;
    const bool insercao = m.state() == db::DataSetState::Insert;
    if (insercao) {
        const std::pair<const char *, const char *> contas[] = {
            {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO"},
            {"CONTA_CORRENTE_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR"},
            {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_CORRENTE"},
            {"CODIGO_AGENCIA_FORNECEDOR", "CODIGO_AGENCIA"},
            {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA"}};
        for (const auto &[campoLinha, campoFornecedor] : contas) {
            const db::Field f = m.fieldByName(S(campoLinha));
            if (!f.asString().isEmpty()) continue;
            try {
                const QVariant v = RetornaCampo(S("VALTO_MAT.FORNECEDOR"), S(campoFornecedor), S("CODIGO_FORNECEDOR"),
                                                QString(), t.fieldByName(S("CODIGO_FORNECEDOR")).value());
                if (v.isValid() && !v.isNull()) f.setValue(v);
            } catch (const std::exception &) {
                // one missing column or value does not stop the others
            }
        }
    }
    // PIX rows carry no bank account; a QR code row keeps what it is given while new
    if (m.editing() && (modo == S("45") || (modo == S("47") && m.state() == db::DataSetState::Edit))) {
        for (const char *c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
                              "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            if (!m.fieldByName(S(c)).isNull()) m.fieldByName(S(c)).clear();
        const QStringList pix = modo == S("45") ? QStringList{S("PIX_QRCODE")} : QStringList{S("TIPO_CHAVE"), S("CHAVE_PIX")};
        for (const QString &c : pix)
            if (!m.fieldByName(c).isNull()) m.fieldByName(c).clear();
    }
    const qlonglong favorecido = t.fieldByName(S("CODIGO_FAVORECIDO")).asInteger();
    favorecidoTravado_ = favorecido > 0;
    B_AtualizaCadForn->setEnabled(favorecido == 0);
    if (favorecido > 0) {
        for (const char *b : {"SpeedButton29", "SpeedButton2", "SpeedButton8", "psqBancoBB1", "psqBancoReal1",
                              "psqBancoUnb1", "psqBancoCtb1", "psqBancoItau1", "psqBancoSantander1", "psqBancoBradesco"})
            if (QWidget *w = controle(S(b))) w->setEnabled(false);
        static const QStringList travados = {S("CODIGO_BANCO_FORNECEDOR"), S("CODIGO_AGENCIA_FORNECEDOR"),
                                             S("DIGITO_AGENCIA_FORNECEDOR"), S("DIGITO_CONTA_FORNECEDOR"),
                                             S("RAZAO_SOCIAL_FAVORECIDO"), S("CONTA_CORRENTE_FORNECEDOR"),
                                             S("CNPJ_CPF_FAVORECIDO")};
        for (DBEdit *e : findChildren<DBEdit *>())
            if (travados.contains(e->link()->fieldName(), Qt::CaseInsensitive)) e->setReadOnly(true);
        for (DBComboBox *c : findChildren<DBComboBox *>())
            if (c->link()->fieldName().compare(S("TIPO_PESSOA_FAVORECIDO"), Qt::CaseInsensitive) == 0)
                c->setReadOnly(true);
    }
    mostraNomesBoleto();
    ConectaLeitorCodBar();
    NovoCodBanco = m.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).value();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ConectaLeitorCodBar() {
    try {
        ComPortLeitor->fecha();
        const db::Result r = instrucoes_.titulo().database().exec(
            S("SELECT /*PRG #6018 */ porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor,\n"
              "       paridade_leitor, controle_fluxo_leitor\n"
              "  FROM valto_pcp.parametro_balanca WHERE codigo_empresa = :codigo_empresa AND estacao = :estacao"),
            db::Params{{S("codigo_empresa"), db::variantToInt(EmpresaAtual())}, {S("estacao"), NomeTerminal().toUpper()}});
        if (r.rowCount() == 0) return;
        const serial::Configuracao c = serial::configuracaoDoParametro(r.value(0, 0), r.value(0, 1), r.value(0, 2),
                                                                       r.value(0, 3), r.value(0, 4), r.value(0, 5));
        QString erro;
        if (!ComPortLeitor->abre(c, &erro)) throw Error(erro);
    } catch (const std::exception &) {
        messageBox(S("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro "
                     "de parâmetros ou no botão \"Leitor\" desta Tela!"),
                   QString(), Icon::Critical, Ok);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick() {
    ComPortLeitor->fecha();
    serial::Configuracao c = ComPortLeitor->configuracao();
    QDialog d(this);
    d.setObjectName(S("F_ConfiguraLeitor"));
    d.setWindowTitle(S("Leitor CodBar"));
    auto *f = new QFormLayout(&d);
    // the workstation's ports to pick from; any other device is typed
    auto *porta = new QComboBox(&d);
    porta->setObjectName(S("edtPorta"));
    porta->setEditable(true);
    porta->setInsertPolicy(QComboBox::NoInsert);
    porta->addItems(serial::portasDisponiveis());
    porta->setCurrentText(c.porta);
    auto *baud = new QComboBox(&d);
    for (int b : {2400, 4800, 9600, 14400, 19200, 38400}) baud->addItem(QString::number(b), b);
    baud->setCurrentIndex(baud->findData(c.baud));
    auto *dados = new QComboBox(&d);
    for (int b : {5, 6, 7, 8}) dados->addItem(QString::number(b), b);
    dados->setCurrentIndex(dados->findData(c.bitsDados));
    auto *parada = new QComboBox(&d);
    parada->addItems({S("1"), S("2")});
    parada->setCurrentIndex(c.parada == serial::Parada::Um ? 0 : 1);
    auto *paridade = new QComboBox(&d);
    paridade->addItems({S("Nenhum"), S("Par"), S("Ímpar"), S("Marca"), S("Espaço")});
    paridade->setCurrentIndex(int(c.paridade));
    auto *fluxo = new QComboBox(&d);
    fluxo->addItems({S("Nenhum"), S("Hardware"), S("Software")});
    fluxo->setCurrentIndex(int(c.fluxo));
    f->addRow(S("Porta"), porta);
    f->addRow(S("Bits por segundo"), baud);
    f->addRow(S("Bits de dados"), dados);
    f->addRow(S("Bits de parada"), parada);
    f->addRow(S("Paridade"), paridade);
    f->addRow(S("Controle de fluxo"), fluxo);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    f->addRow(botoes);
    if (d.exec() == QDialog::Accepted) {
        c.porta = porta->currentText().trimmed();
        c.baud = baud->currentData().toInt();
        c.bitsDados = dados->currentData().toInt();
        c.parada = parada->currentIndex() == 0 ? serial::Parada::Um : serial::Parada::Dois;
        c.paridade = serial::Paridade(paridade->currentIndex());
        c.fluxo = serial::Fluxo(fluxo->currentIndex());
    }
    // a port that cannot be opened leaves the reader off without a word
    if (!ComPortLeitor->aberto()) ComPortLeitor->abre(c);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(const QString &texto) {
    db::Query *m = MainTable;
    if (!m || !m->active()) return;
    const QString nome = m->isEmpty() ? QString()
                                      : modalidades::campoDoLeitor(
                                            int(m->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger()),
                                            leiaute_pagfor, m->fieldByName(S("MODALIDADE_PAGAMENTO")).asString());
    QWidget *campo = nome.isEmpty() ? nullptr : controle(nome);
    if (!campo) {
        messageBox(S("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!"), QString(), Icon::Critical, Ok);
        return;
    }
    const QString codigo = texto.trimmed();
    // a data field takes the reading as typed text; no exit runs
    if (auto *e = qobject_cast<DBEdit *>(campo)) {
        e->link()->write(codigo);
        e->setText(codigo);
    } else if (auto *l = qobject_cast<QLineEdit *>(campo)) {
        l->setText(codigo);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComLedChange(bool ligado) {
    for (QLabel *l : findChildren<QLabel *>())
        if (l->objectName().startsWith(S("lblCodBar")))
            l->setText(ligado ? S("Leitor CodBar ativado") : S("Leitor CodBar desativado"));
}

namespace {
// Entry and layout choice of each paying bank; "237/CNAB 240" is the newer Bradesco tab.
struct EntradaBanco { const char *banco, *entrada, *escolha; };
const EntradaBanco kEntradas[] = {
    {"1", "edtCodBarBB", "rgTipoLayoutBB"},
    {"33", "edtCodBarSantander", "rgTipoLayoutSantander"},
    {"41", "edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout"},
    {"237", "ed_Codigo_Barra", "rg_Linha_Barra"},
    {"237/CNAB 240", "edtCodBarBradesco", "rgTipoLayoutBradesco"},
    {"341", "edtCodBarItau", "rgTipoLayoutItau"},
    {"356", "edtCodBarReal", "rgTipoLayoutReal"},
    {"399", "edtCodBarHSBC", "rgTipoLayoutHSBC"},
    {"409", "edtCodBarUnb", "rgTipoLayoutUnb"},
    {"422", "edtSafraCodBarraTT", "rgpSafraTipoLayout"},
    {"637", "edtSofisaCodBarraTT", "rgpSofisaTipoLayout"},
    {"745", "edtCodBarCtb", "rgTipoLayoutCtb"},
    {"756", "EdtCodBarraSicoob", "RdGTipoLayoutSicoob"},
};
} // namespace

static const EntradaBanco *entradaDe(db::Query *m, const QString &leiaute) {
    if (!m || !m->active() || m->isEmpty()) return nullptr;
    const qlonglong banco = m->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger();
    const QString chave = banco == 237 && leiaute == S("CNAB 240") ? S("237/CNAB 240") : QString::number(banco);
    for (const EntradaBanco &e : kEntradas)
        if (chave == S(e.banco)) return &e;
    return nullptr;
}

QLineEdit *TF_Titulo_Pagar_Detalhe_Modalidade::entradaCodigoBanco() const {
    const EntradaBanco *e = entradaDe(MainTable, leiaute_pagfor);
    return e ? findChild<QLineEdit *>(S(e->entrada)) : nullptr;
}
QComboBox *TF_Titulo_Pagar_Detalhe_Modalidade::escolhaLeiauteBanco() const {
    const EntradaBanco *e = entradaDe(MainTable, leiaute_pagfor);
    return e ? findChild<QComboBox *>(S(e->escolha)) : nullptr;
}
QTableWidget *TF_Titulo_Pagar_Detalhe_Modalidade::gradeBanco() const {
    QLineEdit *e = entradaCodigoBanco();
    return e ? e->parentWidget()->findChild<QTableWidget *>() : nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto() {
    QLineEdit *entrada = entradaCodigoBanco();
    QComboBox *escolha = escolhaLeiauteBanco();
    if (!entrada || !escolha) return;
    const QString texto = entrada->text().trimmed();
    if (texto.isEmpty() || texto == S("!")) return;
    db::Query &m = *MainTable;
    std::optional<modalidades::Recusa> recusa;
    if (m.editing()) {
        const auto campos = modalidades::leCamposLeiaute(instrucoes_.titulo().database(),
                                                         m.fieldByName(S("ID_TIPO_CODBAR")).value(),
                                                         escolha->currentIndex() < 0 ? 0 : escolha->currentIndex());
        modalidades::Linha linha;
        for (int i = 0; i < m.fieldCount(); ++i) linha.insert(m.field(i).fieldName().toLower(), m.field(i).value());
        recusa = modalidades::fatiaCodigo(texto, campos, linha);
        if (!recusa)
            for (auto it = linha.constBegin(); it != linha.constEnd(); ++it) {
                const db::Field f = m.findField(it.key());
                if (f.isValid() && (f.value() != it.value() || f.isNull() != it.value().isNull()))
                    f.setValue(it.value());
            }
    }
    MostraCamposCodBarra();
    if (recusa) {
        messageBox(recusa->mensagem, recusa->titulo, iconeDe(recusa->aviso), Ok);
        throw valto::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraCamposCodBarra() {
    QComboBox *escolha = escolhaLeiauteBanco();
    QTableWidget *grade = gradeBanco();
    db::Query &m = *MainTable;
    // a row without a bar-code type has no pieces: an old grid must not write into it
    if (m.fieldByName(S("ID_TIPO_CODBAR")).asString().isEmpty()) {
        Q_Grid.clear();
        for (QTableWidget *t : findChildren<QTableWidget *>()) t->setRowCount(0);
    }
    if (!escolha || !grade || m.fieldByName(S("ID_TIPO_CODBAR")).asString().isEmpty()) return;
    const auto campos = modalidades::leCamposLeiaute(instrucoes_.titulo().database(),
                                                     m.fieldByName(S("ID_TIPO_CODBAR")).value(),
                                                     escolha->currentIndex() < 0 ? 0 : escolha->currentIndex());
    modalidades::Linha linha;
    for (int i = 0; i < m.fieldCount(); ++i) linha.insert(m.field(i).fieldName().toLower(), m.field(i).value());
    Q_Grid = modalidades::linhasGrade(campos, linha);
    const QSignalBlocker bloqueio(grade);
    grade->setRowCount(int(Q_Grid.size()));
    for (int r = 0; r < int(Q_Grid.size()); ++r) {
        auto *rotulo = new QTableWidgetItem(Q_Grid[size_t(r)].descricao);
        rotulo->setFlags(rotulo->flags() & ~Qt::ItemIsEditable);
        grade->setItem(r, 0, rotulo);
        grade->setItem(r, 1, new QTableWidgetItem(Q_Grid[size_t(r)].valor));
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos) {
    db::Query &m = *MainTable;
    QTableWidget *grade = gradeBanco();
    if (!m.editing() || !grade || Q_Grid.empty()) return;
    std::vector<modalidades::LinhaGrade> copiar;
    for (int r = 0; r < grade->rowCount() && r < int(Q_Grid.size()); ++r) {
        if (!todosCampos && r != grade->currentRow()) continue;
        Q_Grid[size_t(r)].valor = grade->item(r, 1) ? grade->item(r, 1)->text() : QString();
        copiar.push_back(Q_Grid[size_t(r)]);
    }
    modalidades::Linha linha;
    modalidades::gradeParaLinha(copiar, linha);
    for (auto it = linha.constBegin(); it != linha.constEnd(); ++it) {
        const db::Field f = m.findField(it.key());
        if (f.isValid() && (f.value() != it.value() || f.isNull() != it.value().isNull())) f.setValue(it.value());
    }
}

namespace {
// The bills-and-taxes sheet's own suffix by paying bank; empty for a bank without it.
QString sufixoContas(qlonglong banco, const QString &leiaute) {
    switch (banco) {
    case 33: return S("Santander");
    case 41: return S("Banrisul");
    case 237: return leiaute == S("CNAB 240") ? S("Bradesco") : QString();
    case 637: return S("Sofisa");
    case 756: return S("Sicoob");
    default: return {};
    }
}
} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::AlternaEntradaCodBarra(const QString &modo) {
    db::Query &m = *MainTable;
    const QString suf = sufixoContas(m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger(), leiaute_pagfor);
    if (suf.isEmpty()) return;
    const QString fim = suf + S("CtaTriComCodigoBarra");
    const bool barra = modo == S("B");
    if (auto *c = findChild<DBEdit *>(S("edtCodBarra") + fim)) c->setReadOnly(!barra);
    for (int n = 1; n <= 4; ++n)
        if (auto *b = findChild<DBEdit *>(S("edtLinDig") + QString::number(n) + fim)) b->setReadOnly(barra);
    if (auto *v = findChild<DBEdit *>(S("edtDataVencimento") + fim))
        v->setReadOnly(modalidades::TemVencimentoCodBarra(m.fieldByName(S("CODIGO_BARRA_BOLETO")).asString(),
                                                          emissaoTitulo()));
    if (auto *v = findChild<DBEdit *>(S("edtValor") + fim)) v->setReadOnly(true);
}

std::optional<QDate> TF_Titulo_Pagar_Detalhe_Modalidade::emissaoTitulo() {
    const db::Field f = instrucoes_.titulo().Q_TituloPagar->findField(S("DATA_EMISSAO"));
    if (!f.isValid() || f.isNull()) return std::nullopt;
    return f.asDate();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::codigoArrecadacaoExit() {
    db::Query &m = *MainTable;
    const QString codigo = m.fieldByName(S("CODIGO_BARRA_BOLETO")).asString();
    if (codigo.isEmpty() || !m.editing()) return;
    const qlonglong banco = m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger();
    modalidades::Linha linha;
    for (int i = 0; i < m.fieldCount(); ++i) linha.insert(m.field(i).fieldName().toLower(), m.field(i).value());
    if (auto r = modalidades::aplicaCodigoArrecadacao(linha, codigo, emissaoTitulo(), banco == 33)) {
        messageBox(r->mensagem, r->titulo, iconeDe(r->aviso), Ok);
        throw valto::Abort();
    }
    for (auto it = linha.constBegin(); it != linha.constEnd(); ++it) {
        const db::Field f = m.findField(it.key());
        if (f.isValid() && (f.value() != it.value() || f.isNull() != it.value().isNull())) f.setValue(it.value());
    }
    const QString fim = sufixoContas(banco, leiaute_pagfor) + S("CtaTriComCodigoBarra");
    if (auto *v = findChild<DBEdit *>(S("edtDataVencimento") + fim))
        v->setReadOnly(modalidades::TemVencimentoCodBarra(codigo, emissaoTitulo()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::blocoArrecadacaoExit(int bloco) {
    db::Query &m = *MainTable;
    const QString suf = sufixoContas(m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger(), leiaute_pagfor);
    if (suf.isEmpty() || !m.editing()) return;
    const QString nomeEscolha = suf == S("Santander") || suf == S("Bradesco")
                                    ? S("rgTipoLayout") + suf + S("CtaTriComCodigoBarra")
                                    : S("RdGTipoLayoutTributos") + suf;
    auto *escolha = findChild<QComboBox *>(nomeEscolha);
    if (!escolha || escolha->currentIndex() != 1) return;
    std::array<QString, 4> blocos;
    for (int n = 0; n < 4; ++n)
        blocos[size_t(n)] = m.fieldByName(S("LINHA_DIGITAVEL_BLOCO") + QString::number(n + 1)).asString();
    std::optional<QString> codigo;
    if (auto r = modalidades::checaBlocoArrecadacao(blocos, bloco, codigo)) {
        messageBox(r->mensagem, r->titulo, iconeDe(r->aviso), Ok);
        throw valto::Abort();
    }
    if (codigo) {
        m.fieldByName(S("CODIGO_BARRA_BOLETO")).setValue(*codigo);
        codigoArrecadacaoExit();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::focoBlocoRecusado(int bloco) {
    db::Query &m = *MainTable;
    const qlonglong banco = m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger();
    std::array<QString, 4> blocos;
    for (int n = 0; n < 4; ++n)
        blocos[size_t(n)] = m.fieldByName(S("LINHA_DIGITAVEL_BLOCO") + QString::number(n + 1)).asString();
    // only the block's own check moves the focus; the rebuilt code's refusal keeps it
    std::optional<QString> codigo;
    if (!modalidades::checaBlocoArrecadacao(blocos, bloco, codigo)) return;
    const QString fim = sufixoContas(banco, leiaute_pagfor) + S("CtaTriComCodigoBarra");
    QString nome;
    switch (modalidades::focoRecusaBloco(int(banco), blocos, bloco)) {
    case modalidades::FocoBloco::Proprio: nome = S("edtLinDig") + QString::number(bloco + 1) + fim; break;
    case modalidades::FocoBloco::CodigoBarra: nome = S("edtCodBarra") + fim; break;
    case modalidades::FocoBloco::Bloco1: nome = S("edtLinDig1") + fim; break;
    }
    if (QWidget *w = controle(nome)) w->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::bancoCreditoExit(DBEdit *campo) {
    db::Query &m = *MainTable;
    const auto variante =
        modalidades::varianteBancoCredito(int(m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger()));
    const QVariant codigo = m.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).value();
    std::optional<QString> nome;
    if (!codigo.isNull() && !codigo.toString().trimmed().isEmpty()) {
        const QVariant n = instrucoes_.titulo().database().scalar(
            S("SELECT nome FROM valto_fin.banco WHERE codigo_banco = :codigo_banco::numeric"),
            db::Params{{S("codigo_banco"), codigo}});
        if (n.isValid() && !n.isNull()) nome = n.toString();
    }
    const auto s = modalidades::saidaBancoCredito(variante, campo->text(), codigo, nome);
    if (s.altera && m.editing()) {
        const db::Field f = m.fieldByName(S("BANCO_CREDITO"));
        if (f.value() != s.bancoCredito || f.isNull() != s.bancoCredito.isNull()) f.setValue(s.bancoCredito);
    }
    if (s.mensagem) {
        messageBox(s.mensagem->mensagem, s.mensagem->titulo, iconeDe(s.mensagem->aviso), Ok);
        campo->setFocus();
    }
    if (s.aborta) throw valto::Abort();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::codigoPagamentoExit() {
    db::Query &m = *MainTable;
    if (!m.editing()) return;
    modalidades::Linha linha;
    for (int i = 0; i < m.fieldCount(); ++i) linha.insert(m.field(i).fieldName().toLower(), m.field(i).value());
    const auto r = modalidades::aplicaCodigoPagamento(instrucoes_.titulo().database(), linha);
    for (const char *c : {"id_parametro_pagamento_inss", "descricao_parametro_pag_inss"}) {
        const db::Field f = m.fieldByName(S(c));
        const QVariant v = linha.value(S(c));
        if (f.value() != v || f.isNull() != v.isNull()) f.setValue(v);
    }
    if (r) messageBox(r->mensagem, r->titulo, iconeDe(r->aviso), Ok);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::chavePixExit() {
    db::Query &m = *MainTable;
    if (!m.editing()) return;
    QString chave = m.fieldByName(S("CHAVE_PIX")).asString();
    if (auto r = modalidades::saidaChavePix(m.fieldByName(S("TIPO_CHAVE")).asString(), chave)) {
        messageBox(r->mensagem, r->titulo, iconeDe(r->aviso), Ok);
        throw valto::Abort();
    }
    if (chave != m.fieldByName(S("CHAVE_PIX")).asString()) m.fieldByName(S("CHAVE_PIX")).setValue(chave);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava() {
    db::Query &m = *MainTable;
    if (m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() == 41) {
        modalidades::EscolhaBanrisul e;
        e.compensacaoPix = rgpBanrisulCamaraCompensacao->currentIndex() == 2;
        e.tipoPixEscolhido = ckb_Banrisul_tipo_chave_pix->isEnabled() && ckb_Banrisul_tipo_chave_pix->currentIndex() >= 0;
        e.tipoPixDadosBancarios = ckb_Banrisul_tipo_chave_pix->currentIndex() == 4;
        e.chavePix = m.fieldByName(S("CHAVE_PIX")).asString();
        if (auto r = modalidades::checaBanrisul(m.fieldByName(S("MODALIDADE_PAGAMENTO")).asString(), e)) {
            messageBox(r->mensagem, r->titulo, iconeDe(r->aviso), Ok);
            throw valto::Abort();
        }
    }
    try {
        TF_DetailGrid2::Grava();
    } catch (const modalidades::RecusaInstrucao &r) {
        messageBox(r.recusa.mensagem, r.recusa.titulo, iconeDe(r.recusa.aviso), Ok);
        if (r.recusa.mensagem.startsWith(S("O valor a pagar")) && DBEdit1->isVisible() && DBEdit1->isEnabled())
            DBEdit1->setFocus();
        else if (r.recusa.mensagem.contains(S("linha digitável do Boleto")) && DBComboBox1->isVisible() &&
                 DBComboBox1->isEnabled())
            DBComboBox1->setFocus();
        throw valto::Abort();
    }
}


QComboBox *TF_Titulo_Pagar_Detalhe_Modalidade::comboModos(QWidget *pai, int banco, const QString &leiaute) {
    const modalidades::PerfilBanco *p = modalidades::perfilBanco(banco, leiaute);
    if (p->modosDoBanco) {
        auto *c = new DBLookupComboBox(pai);
        c->setObjectName(p->controleModos);
        c->setListSource(Q_ModalidadePagFor, S("MODALIDADE_PAGAMENTO"), S("DESCRICAO_MODALIDADE"));
        c->bind(instrucoes_.Q_Titulo_Modalidade, S("MODALIDADE_PAGAMENTO"));
        connect(c, &QComboBox::activated, this, [this, banco, c] { guard([&] { modoEscolhido(banco, QString(), c); }); });
        return c;
    }
    auto *c = new ComboModos(pai, p->teclado);
    c->setObjectName(p->controleModos);
    for (const modalidades::ItemModo &i : p->itens) c->addItem(i.texto, i.codigo);
    c->setCurrentIndex(-1);
    const QString l = p->leiaute;
    connect(c, &QComboBox::activated, this, [this, banco, l, c] { guard([&] { modoEscolhido(banco, l, c); }); });
    return c;
}

QComboBox *TF_Titulo_Pagar_Detalhe_Modalidade::comboDeModos(int banco, const QString &leiaute) const {
    const modalidades::PerfilBanco *p = modalidades::perfilBanco(banco, leiaute);
    return p ? findChild<QComboBox *>(p->controleModos) : nullptr;
}

modalidades::EstadoLinha TF_Titulo_Pagar_Detalhe_Modalidade::estadoLinha() const {
    const db::Query &m = *MainTable;
    return m.state() == db::DataSetState::Insert ? modalidades::EstadoLinha::Insercao
           : m.state() == db::DataSetState::Edit ? modalidades::EstadoLinha::Edicao
                                                 : modalidades::EstadoLinha::Consulta;
}

modalidades::Linha TF_Titulo_Pagar_Detalhe_Modalidade::linhaAtual() const {
    db::Query &m = *MainTable;
    modalidades::Linha linha;
    for (int i = 0; i < m.fieldCount(); ++i) linha.insert(m.field(i).fieldName().toLower(), m.field(i).value());
    return linha;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::escreveLinha(const modalidades::Linha &valores,
                                                      const std::vector<QString> &ordem) {
    db::Query &m = *MainTable;
    if (!m.editing()) return;
    std::vector<QString> colunas = ordem;
    for (auto it = valores.constBegin(); it != valores.constEnd(); ++it)
        if (std::find(colunas.begin(), colunas.end(), it.key()) == colunas.end()) colunas.push_back(it.key());
    for (const QString &c : colunas) {
        if (!valores.contains(c)) continue;
        const QVariant v = valores.value(c);
        const db::Field f = m.findField(c);
        if (f.isValid() && (f.value() != v || f.isNull() != v.isNull())) f.setValue(v);
    }
}

std::optional<QVariant> TF_Titulo_Pagar_Detalhe_Modalidade::propostaBancoFornecedor() {
    db::Query &m = *MainTable;
    const db::Result r = instrucoes_.titulo().database().exec(
        S("SELECT /*PRG #6018 */ coalesce((SELECT tm.codigo_banco_fornecedor FROM valto_fin.titulo_pagar_modalidade tm"
          "  WHERE tm.id_titulo_pagar_modalidade = :titulo_modalidade::numeric LIMIT 1),"
          " f.codigo_banco, cc.codigo_banco) AS codigo_banco_fornecedor"
          " FROM valto_fin.titulo_pagar t JOIN valto_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
          " LEFT JOIN LATERAL (SELECT c.codigo_banco FROM valto_fin.conta_corrente_entidade c"
          "  WHERE c.id_entidade = f.id_entidade AND c.ativa = 1 ORDER BY c.id_conta_corrente_entidade LIMIT 1) cc"
          " ON true WHERE t.sequencial_titulo_pagar = :titulo::numeric"),
        db::Params{{S("titulo"), m.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asString()},
                   {S("titulo_modalidade"), m.fieldByName(S("ID_TITULO_PAGAR_MODALIDADE")).asString()}});
    if (!r.rowCount()) return std::nullopt;
    return r.value(0, 0);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::modoEscolhido(int banco, const QString &leiaute, QComboBox *combo) {
    db::Query &m = *MainTable;
    if (!m.active() || m.isEmpty()) return;
    const modalidades::PerfilBanco *p = modalidades::perfilBanco(banco, leiaute);
    if (!p) return;
    modalidades::EntradaMudanca e;
    e.perfil = p;
    e.item = combo->currentIndex();
    e.textoEscolhido = combo->currentText();
    e.estado = estadoLinha();
    e.linha = linhaAtual();
    const modalidades::ItemModo *item =
        !p->modosDoBanco && e.item >= 0 && e.item < int(p->itens.size()) ? &p->itens[size_t(e.item)] : nullptr;
    const auto tem = [&](modalidades::Gancho g) {
        return item && std::find(item->ganchos.begin(), item->ganchos.end(), g) != item->ganchos.end();
    };
    if (m.editing() && tem(modalidades::Gancho::PixTransferencia)) {
        const QVariant fornecedor = instrucoes_.titulo().Q_TituloPagar->fieldByName(S("CODIGO_FORNECEDOR")).value();
        e.chavePixFornecedor = RetornaCampo(S("VALTO_MAT.FORNECEDOR"), S("CHAVE_PIX"), S("CODIGO_FORNECEDOR"), QString(),
                                            fornecedor);
        e.tipoChaveFornecedor = RetornaCampo(S("VALTO_MAT.FORNECEDOR"), S("TIPO_CHAVE"), S("CODIGO_FORNECEDOR"),
                                             QString(), fornecedor);
    }
    if (m.editing() && tem(modalidades::Gancho::PropostaBancoSantander) &&
        m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() == 33) {
        e.bancoProposto = propostaBancoFornecedor();
        if (e.bancoProposto && !e.bancoProposto->isNull())
            e.nomeBancoProposto = RetornaCampo(S("VALTO_FIN.BANCO"), S("NOME"), S("CODIGO_BANCO"), QString(),
                                               *e.bancoProposto);
    }
    if (p->avisaObservacao) {
        const db::Field obs = instrucoes_.titulo().Q_TituloPagar->findField(S("OBSERVACAO_PAGFOR"));
        if (obs.isValid()) e.observacaoTitulo = obs.asString();
    }
    const modalidades::Mudanca r = modalidades::mudancaModo(e);
    if (r.caixaContaSantander)
        messageBox(S("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o "
                     "pagamento!!"),
                   S(".:: Somente Transferência Bancária ::."), Icon::Information, Ok);
    escreveLinha(r.escritas, r.ordem);
    if (r.avisoObservacao)
        messageBox(S("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o "
                     "envio.\r\nPor Favor verificar."),
                   QString(), Icon::Warning, Ok);
    if (r.saidaBancoCredito) nomeBancoCredito(false);
    for (const QString &f : p->ocultaAntes)
        if (QWidget *w = controle(f))
            if (auto *pc = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                pc->setTabVisible(pc->indexOf(w), false);
    // the old Bradesco and HSBC tabs lay themselves out by the mode
    if (banco == 399 || (banco == 237 && leiaute != S("CNAB 240"))) aplica(modalidades::leiauteAoMostrar(entrada()));
    if (r.saidaBancoBoleto) saidaBancoBoletoAtual();
    ConfiguraCamposModalidade();
    if (!r.folhaAtiva.isEmpty())
        if (QWidget *w = controle(r.folhaAtiva))
            if (auto *pc = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
                pc->setTabVisible(pc->indexOf(w), true);
                pc->setCurrentWidget(w);
            }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::sincronizaModos() {
    db::Query &m = *MainTable;
    const modalidades::Linha linha = linhaAtual();
    const int banco = int(m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger());
    const modalidades::PerfilBanco *p = modalidades::perfilBanco(banco, leiaute_pagfor);
    if (!p || p->modosDoBanco) return;
    if (QComboBox *c = findChild<QComboBox *>(p->controleModos)) {
        const QSignalBlocker b(c);
        c->setCurrentIndex(modalidades::itemDaLinha(*p, linha));
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreTabelasBanco() {
    const QVariant banco = MainTable->fieldByName(S("CODIGO_BANCO_MODALIDADE")).value();
    for (db::Query *q : {Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto}) {
        q->close();
        q->paramByName(S("codigo_banco")).setValue(banco);
        q->open();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick() {
    db::Query &m = *MainTable;
    // the PIX key is checked before anything is posted
    if (m.fieldByName(S("MODALIDADE_PAGAMENTO")).asString() == S("45")) chavePixExit();
    TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaContaFornecedor() {
    db::Query &m = *MainTable;
    const db::Result r = instrucoes_.titulo().database().exec(
        S("UPDATE /*PRG #6018 */ valto_mat.fornecedor SET codigo_banco = :banco::numeric,"
          " codigo_agencia = (:agencia::numeric)::text, digito_agencia = :digito_agencia,"
          " conta_corrente_fornecedor = (:conta::numeric)::text, digito_conta_corrente = :digito_conta"
          " WHERE codigo_fornecedor = :fornecedor::numeric"),
        db::Params{{S("banco"), m.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).asString()},
                   {S("agencia"), m.fieldByName(S("CODIGO_AGENCIA_FORNECEDOR")).asString()},
                   {S("digito_agencia"), m.fieldByName(S("DIGITO_AGENCIA_FORNECEDOR")).asString()},
                   {S("conta"), m.fieldByName(S("CONTA_CORRENTE_FORNECEDOR")).asString()},
                   {S("digito_conta"), m.fieldByName(S("DIGITO_CONTA_FORNECEDOR")).asString()},
                   {S("fornecedor"), instrucoes_.titulo().Q_TituloPagar->fieldByName(S("CODIGO_FORNECEDOR")).value()}});
    // no supplier row updated is no update: the caller says it failed
    if (r.affectedRows() == 0) throw Error(S("Nenhum fornecedor atualizado."));
    messageBox(S("Dados atualizados!"), QString(), Icon::Warning, Ok);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick() {
    if (messageBox(S("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do "
                     "fornecedor?"),
                   QString(), Icon::Information, Yes | No) != Yes)
        return;
    db::Query &m = *MainTable;
    const qlonglong banco = m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger();
    const QString modo = m.fieldByName(S("MODALIDADE_PAGAMENTO")).asString();
    const bool pix = (banco == 341 || banco == 237 || banco == 41 || banco == 637) && (modo == S("45") || modo == S("47"));
    const auto falha = [] {
        messageBox(S("Não foi possível atualizar os dados no cad. do forncedor!"), QString(), Icon::Warning, Ok);
        throw valto::Abort();
    };
    try {
        if (!pix) {
            AtualizaContaFornecedor();
            return;
        }
        QString chave = m.fieldByName(S("CHAVE_PIX")).asString();
        if (auto r = modalidades::saidaChavePix(m.fieldByName(S("TIPO_CHAVE")).asString(), chave)) {
            messageBox(r->mensagem, r->titulo, iconeDe(r->aviso), Ok);
            falha();
        }
        if (m.editing() && chave != m.fieldByName(S("CHAVE_PIX")).asString()) m.fieldByName(S("CHAVE_PIX")).setValue(chave);
        const db::Result r = instrucoes_.titulo().database().exec(
            S("UPDATE /*PRG #6018 */ valto_mat.fornecedor SET tipo_chave = :tipo_chave, chave_pix = :chave_pix"
              " WHERE codigo_fornecedor = :fornecedor::numeric"),
            db::Params{{S("tipo_chave"), m.fieldByName(S("TIPO_CHAVE")).asString()},
                       {S("chave_pix"), m.fieldByName(S("CHAVE_PIX")).asString()},
                       {S("fornecedor"),
                        instrucoes_.titulo().Q_TituloPagar->fieldByName(S("CODIGO_FORNECEDOR")).value()}});
        if (r.affectedRows() == 0) falha();
    } catch (const valto::Abort &) {
        throw;
    } catch (const std::exception &) {
        falha();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PageControl1Change() { ConfiguraCamposModalidade(); }

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton5Click() {
    if (abreCadastro) abreCadastro(this);
    else abreCadastroBancos(this);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click() {
    DBEdit2->setFocus();
    TF_PesquisaGlobal pesquisa(this);
    pesquisa.Query->setSql(S("SELECT /*PRG #6018 */ nome AS \"Nome\", codigo_banco AS \"Código\" FROM valto_fin.banco"
                             " WHERE upper(nome) LIKE :WordSearch AND remessa_pagamento_eletronico IS NOT NULL"));
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = true;
    const QVariant r = pesquisa.Open();
    if (r.isNull() || !r.isValid()) return;
    db::Query &m = *MainTable;
    if (!m.editing()) m.edit();
    m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).setValue(r.toLongLong());
    DBEdit2Exit();
}

// The person type follows the beneficiary's document, so a company's CNPJ
// never stands beside "Física".
void TF_Titulo_Pagar_Detalhe_Modalidade::nomeFavorecidoExit() {
    db::Query &m = *MainTable;
    if (!m.editing() || m.fieldByName(S("RAZAO_SOCIAL_FAVORECIDO")).asString().isEmpty()) return;
    const QString tipo = modalidades::tipoPessoaDoDocumento(m.fieldByName(S("CNPJ_CPF_FAVORECIDO")).asString());
    if (m.fieldByName(S("TIPO_PESSOA_FAVORECIDO")).asString() != tipo) m.fieldByName(S("TIPO_PESSOA_FAVORECIDO")).setValue(tipo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::nomeBancoCredito(bool propagaErro) {
    db::Query &m = *MainTable;
    const QVariant banco = m.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).value();
    if (banco.isNull() || banco.toLongLong() == 0) return;
    QVariant nome;
    try {
        nome = RetornaCampo(S("VALTO_FIN.BANCO"), S("NOME"), S("CODIGO_BANCO"), QString(), banco);
    } catch (const std::exception &) {
        if (propagaErro) throw;
        return;
    }
    const QVariant texto = nome.isNull() || !nome.isValid() ? QVariant(QString()) : QVariant(nome.toString());
    if (m.editing() && m.fieldByName(S("BANCO_CREDITO")).value() != texto) m.fieldByName(S("BANCO_CREDITO")).setValue(texto);
}

VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_Detalhe_Modalidade);

} // namespace valto::ui
