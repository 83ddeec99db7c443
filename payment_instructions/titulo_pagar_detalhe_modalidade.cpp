/*
 * Runs the window that edits one payment instruction of a title, with a tab for each paying bank
 * built from the tables of the core. The bank code in DBEdit2 gives leiaute_pagfor, MostraTabBanco
 * picks the tab, and ConfiguraCamposModalidade hands the row, the title and the present visibility
 * to the core rules, whose answer aplica carries out. Field exits copy the row, let a core
 * function check or fill the copy, and write back what changed; a refusal is a message box, mostly
 * followed by Abort. FormShow sets MainTable, which the handlers read, so it comes before them.
 */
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
#include "payment_instructions/core/familias_boleto.h"
#include "payment_instructions/core/folhas_banco.h"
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
#include <QEvent>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Literals here are UTF-8 with accents, so they are decoded as such whatever the system's own
// encoding is.
QString S(const char *s) { return QString::fromUtf8(s); }

// A mode list; the old Bradesco and HSBC lists change only by the mouse.
class ComboModos : public QComboBox {
public:
    ComboModos(QWidget *pai, bool teclado) : QComboBox(pai), teclado_(teclado) {}

protected:
    void keyPressEvent(QKeyEvent *e) override {
        // With teclado_ false the key is marked as handled, so it neither changes the mode nor
        // travels on to the parent widget.
        if (teclado_) QComboBox::keyPressEvent(e);
        else e->accept();
    }
    void wheelEvent(QWheelEvent *e) override {
        // Turning the wheel over a list that has the focus or the pointer would otherwise pick
        // another mode, and with it rewrite the row through modoEscolhido.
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
    // Reached only by a value outside the enumeration, which is then shown as an error.
    return Icon::Critical;
}

struct Filial { const char *codigo, *nome; };
// These rows become the SELECT pieces of SQL_FilialCitiBank, so the branch search reads no table.
// The codes are text, which keeps their leading zeros.
const Filial kFiliais[] = {{"001", "SÃO PAULO"},  {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},
                           {"006", "RECIFE"},     {"007", "SALVADOR"},       {"008", "BRASILIA"},
                           {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},   {"011", "PORTO ALEGRE"},
                           {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"}};

// Doubles the quotes inside the text before adding the outer ones: D'Oeste becomes 'D''Oeste'. It
// serves the constant tables that the constructor turns into SQL; values of the row go as
// parameters instead.
QString literal(const QString &s) { return S("'") + QString(s).replace(S("'"), S("''")) + S("'"); }

} // namespace

// Order matters here: the list queries come before constroi, because lookup controls find them by
// name, and the connections come after it, because the buttons and entries they use are made
// there.
TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(modalidades::InstrucoesTitulo &instrucoes,
                                                                       QWidget *parent)
    : TF_DetailGrid2(parent), instrucoes_(instrucoes) {
    setObjectName(S("F_Titulo_Pagar_Detalhe_Modalidade"));
    setWindowTitle(S("Modalidade de Pagamento"));
    resize(900, 690);
    // Makes one closed query as a child of the window. The object name is what a Lookup control of
    // the tables cites, and montaAba finds the query by it. The lists share the parameter
    // codigo_banco and are opened by AbreTabelasBanco once the bank is known.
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
    // Each code becomes a SELECT of three literals. The pieces are joined by UNION ALL and wrapped
    // in an outer SELECT, so that the ORDER BY sorts the whole list and not just its last piece.
    for (const modalidades::CodigoGps &c : modalidades::codigosGps())
        gps << S("SELECT %1 AS \"Código\", %2 AS \"Descrição\", %3 AS \"Tipo documento\"")
                   .arg(literal(S(c.codigo)), literal(S(c.descricao)), literal(S(c.tipo)));
    SQL_TipoDocUnb = S("/*PRG #6018 */ SELECT * FROM (") + gps.join(S("\nUNION ALL ")) +
                     S(") X ORDER BY \"Tipo documento\"");
    QStringList filiais;
    for (const Filial &f : kFiliais)
        filiais << S("SELECT %1 AS \"Código\", %2 AS \"Filial\"").arg(literal(S(f.codigo)), literal(S(f.nome)));
    SQL_FilialCitiBank = S("/*PRG #6018 */ ") + filiais.join(S("\nUNION ALL "));
    SQL_Boleto = S("/*PRG #6018 */ SELECT :DESCRICAO_CAMPO AS DESCRICAO_CAMPO, :VALOR_CAMPO AS VALOR_CAMPO, "
                   ":NOME_CAMPO AS NOME_CAMPO FROM DUAL");

    // Both hooks capture this window, so the destructor has to take them back. The layout is
    // handed over as a function rather than a value, because leiaute_pagfor changes whenever
    // another bank is chosen. The second hook moves the slip grid into the row and clears payee
    // columns whose fields are hidden, so the checks read what the user sees.
    instrucoes_.leiautePagfor = [this] { return leiaute_pagfor; };
    instrucoes_.antesDasChecagens = [this] {
        SetaValorCampoBoleto(true);
        limpaFavorecidoOculto();
    };
    ComPortLeitor = new serial::LeitorSerial(this);
    // Qt does not support exceptions leaving a slot, and the handlers here may throw Abort or
    // Error, so they run inside guard.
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
    // The reader is a child and is destroyed after this body has run. Without the disconnect, a
    // signal it sends while closing its port would call into a window whose members are already
    // gone.
    disconnect(ComPortLeitor, nullptr, this, nullptr);
    // The instructions object lives longer than the window: its owner deletes the window first.
    // Left in place, these hooks would call a destroyed object on the next check.
    instrucoes_.leiautePagfor = nullptr;
    instrucoes_.antesDasChecagens = nullptr;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::controle(const QString &nome) const {
    return findChild<QWidget *>(nome);
}

// Tells whether the tab itself is shown in the bar, not whether it is the current one. A null or
// foreign widget has index -1 and counts as hidden.
bool TF_Titulo_Pagar_Detalhe_Modalidade::abaVisivel(QWidget *aba) const {
    const int i = PageControl1->indexOf(aba);
    return i >= 0 && PageControl1->isTabVisible(i);
}

// Climbs to the nearest tab widget above the sheet and stops there. A null sheet, one outside any
// tab widget, or a widget that merely lies inside a page gives false.
bool TF_Titulo_Pagar_Detalhe_Modalidade::folhaVisivel(QWidget *folha) {
    for (QWidget *p = folha ? folha->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *t = qobject_cast<QTabWidget *>(p)) {
            const int i = t->indexOf(folha);
            return i >= 0 && t->isTabVisible(i);
        }
    return false;
}

// The object name is the key by which constroi fills the tab members and the layout rules address
// the tab.
QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::abaBanco(const QString &nome, const QString &titulo) {
    auto *w = new QWidget(PageControl1);
    w->setObjectName(nome);
    PageControl1->addTab(w, titulo);
    return w;
}

// Builds the tool buttons, the bank strip and the bank tabs, then resolves the tab members by name
// and wires the controls. ligaControles must come after the loop over abasBanco, as it looks for
// controls by name and throws when an edit or button it needs is absent.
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
    faixa->setContentsMargins(0, 0, 0, 0);
    faixa->addWidget(new QLabel(S("Banco"), Panel1));
    DBEdit2 = new DBEdit(Panel1);
    DBEdit2->setObjectName(S("DBEdit2"));
    DBEdit2->bind(m, S("CODIGO_BANCO_MODALIDADE"));
    DBEdit2->setMaximumWidth(80);
    faixa->addWidget(DBEdit2);
    SpeedButton6 = botaoPesquisa(Panel1, S("SpeedButton6"), S("Pesquisa Banco"));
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
    // Leaving the bank field settles bank name, layout and visible tab; SpeedButton6Click calls
    // the same function after a search, as setting the field from code is no exit.
    DBEdit2->OnExit = [this](QWidget *) { DBEdit2Exit(); };

    PageControl1 = new QTabWidget(ClientArea);
    PageControl1->setObjectName(S("PageControl1"));
    // Adding the first tab below already emits currentChanged, before FormShow has set MainTable.
    // ConfiguraCamposModalidade returns when it finds no open table.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { guard([&] { PageControl1Change(); }); });
    raiz->addWidget(PageControl1, 1);
    // Tab name to caption. Two entries read Bradesco: the old layout and the CNAB 240 one, of
    // which MostraTabBanco shows at most one. A tab name missing here would get an empty caption.
    static const std::pair<const char *, const char *> titulos[] = {
        {"TabBradesco", "Bradesco"}, {"TabHSBC", "HSBC"}, {"TabBrasil", "Banco do Brasil"}, {"TabReal", "Banco Real"},
        {"TabUnibanco", "Unibanco"}, {"TabCitibank", "CitiBank"}, {"TabItau", "Itaú"}, {"TabSantander", "Santander"},
        {"TabBradescoCNAB240", "Bradesco"}, {"TbSSicoob", "SICOOB"}, {"tabSofisa", "Sofisa"},
        {"tabBanrisul", "Banrisul"}, {"tabSafra", "Safra"}};
    for (const modalidades::AbaBanco &a : modalidades::abasBanco()) {
        QString titulo;
        for (const auto &[n, t] : titulos)
            if (a.aba == S(n)) titulo = S(t);
        montaAba(a, abaBanco(a.aba, titulo));
    }
    const auto aba = [this](const char *n) { return controle(S(n)); };
    TabBradesco = aba("TabBradesco");
    TabHSBC = aba("TabHSBC");
    TabBrasil = aba("TabBrasil");
    TabReal = aba("TabReal");
    TabUnibanco = aba("TabUnibanco");
    TabCitibank = aba("TabCitibank");
    TabItau = aba("TabItau");
    TabSantander = aba("TabSantander");
    TabBradescoCNAB240 = aba("TabBradescoCNAB240");
    TbSSicoob = aba("TbSSicoob");
    tabSofisa = aba("tabSofisa");
    tabBanrisul = aba("tabBanrisul");
    tabSafra = aba("tabSafra");
    ligaControles();
    montaFamilias();
}

namespace {

// Where the next control of a container goes: two label-and-field pairs a line.
struct Cursor {
    // coluna counts pairs, not grid columns, and is 0 or 1 between placements: the label of a pair
    // stands in grid column coluna * 2 and its field in the next one.
    int linha = 0, coluna = 0;
};

// Upper case as it is typed.
void emMaiusculas(QLineEdit *e) {
    e->setProperty("maiusculas", true);
    // textEdited comes from typing, not from setText, so values loaded from the row are left as
    // they are stored.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString u = t.toUpper();
        // Also ends the recursion: the emit below calls this function again with text that is
        // already in upper case.
        if (u == t) return;
        // setText puts the cursor at the end, so its place is kept and restored; otherwise typing
        // in the middle of a word would jump.
        const int p = e->cursorPosition();
        e->setText(u);
        e->setCursorPosition(p);
        // setText does not emit textEdited, so it is sent by hand for other listeners to receive
        // the upper-case text as typed input.
        emit e->textEdited(u);
    });
}

// A caption shown and hidden with its field.
class RotuloSegue : public QObject {
public:
    // The follower is a child of the field and goes away with it, so montaAba can create it
    // without keeping a pointer.
    RotuloSegue(QWidget *campo, QLabel *rotulo) : QObject(campo), campo_(campo), rotulo_(rotulo) {
        campo->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override {
        // ShowToParent and HideToParent arrive when the field itself is shown or hidden, even
        // while its page is not on screen. isHidden reads the field's own flag, so a change of tab
        // does not hide the caption by mistake.
        if (o == campo_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
            rotulo_->setVisible(!campo_->isHidden());
        return QObject::eventFilter(o, e);
    }

private:
    QWidget *campo_;
    QLabel *rotulo_;
};


} // namespace

// Builds a bank tab from its table in three passes: the sheets, the controls in table order, and
// the stretch that pushes fields to the top. Order in the table carries meaning: a panel must come
// before the controls inside it, and a label or search button comes after the field it belongs to.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaAba(const modalidades::AbaBanco &a, QWidget *aba) {
    using modalidades::TipoControle;
    db::Query *m = instrucoes_.Q_Titulo_Modalidade;
    auto *lay = new QVBoxLayout(aba);
    lay->setContentsMargins(4, 4, 4, 4);
    auto *topo = new QWidget(aba);
    auto *gTopo = new QGridLayout(topo);
    gTopo->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(topo, 0, Qt::AlignTop);
    auto *pc = new QTabWidget(aba);
    pc->setObjectName(a.paginas);
    lay->addWidget(pc, 1);
    // Containers by name. The strip above the sheets is entered under the tab's own name, so a
    // control whose parent is the tab lands there; sheets and panels are added as they are made.
    std::map<QString, QWidget *> recipientes{{a.aba, topo}};
    std::map<QWidget *, Cursor> cursores;
    for (const modalidades::Folha &f : a.folhas) {
        auto *w = new QWidget(pc);
        w->setObjectName(f.nome);
        pc->addTab(w, f.legenda);
        auto *g = new QGridLayout(w);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        recipientes[f.nome] = w;
    }
    QWidget *ultimoCampo = nullptr;
    const auto coloca = [&](QWidget *pai, QWidget *w, const QString &legenda, const QString &nomeRotulo, bool inteira) {
        auto *g = static_cast<QGridLayout *>(pai->layout());
        Cursor &c = cursores[pai];
        QLabel *rotulo = nullptr;
        // A label with a name but no text is still created, because a layout may set its caption
        // later through that name.
        if (!legenda.isEmpty() || !nomeRotulo.isEmpty()) {
            rotulo = new QLabel(legenda, pai);
            rotulo->setObjectName(nomeRotulo);
            rotulo->setBuddy(w);
            new RotuloSegue(w, rotulo);
        }
        if (inteira && c.coluna > 0) {
            ++c.linha;
            c.coluna = 0;
        }
        const int col = c.coluna * 2;
        if (rotulo) g->addWidget(rotulo, c.linha, col);
        if (inteira) g->addWidget(w, c.linha, rotulo ? 1 : 0, 1, rotulo ? 3 : 4);
        else g->addWidget(w, c.linha, rotulo ? col + 1 : col, 1, rotulo ? 1 : 2);
        if (inteira || ++c.coluna == 2) {
            ++c.linha;
            c.coluna = 0;
        }
    };
    for (const modalidades::Controle &c : a.controles) {
        QWidget *pai = recipientes.count(c.pai) ? recipientes[c.pai] : nullptr;
        // A control citing an unknown parent, or a panel listed after its contents, stops the
        // construction here instead of vanishing from the window.
        if (!pai) throw Error(S("Controle sem recipiente: ") + c.nome);
        QWidget *w = nullptr;
        QString legenda = c.legenda;
        switch (c.tipo) {
        case TipoControle::Painel: {
            auto *p = new QFrame(pai);
            p->setObjectName(c.nome);
            auto *g = new QGridLayout(p);
            g->setContentsMargins(0, 0, 0, 0);
            g->setColumnStretch(1, 1);
            g->setColumnStretch(3, 1);
            // Registered as a container of its own, with its own cursor, so that later controls
            // naming this panel as parent are laid out inside it.
            recipientes[c.nome] = p;
            w = p;
            // A panel gets no label beside it, whatever the table gives as caption.
            legenda.clear();
            break;
        }
        case TipoControle::Modos: w = comboModos(pai, a.banco, a.leiaute); break;
        case TipoControle::Edit: {
            auto *e = new DBEdit(pai);
            e->bind(m, c.coluna);
            if (c.maiusculas) emMaiusculas(e);
            if (c.tamanho > 0) e->setMaxLength(c.tamanho);
            if (c.hora) e->setHora();
            // The exit belongs to this field and gets it as argument, as bancoCreditoExit reads
            // the text shown and may put the focus back on it.
            if (c.bancoCredito) e->OnExit = [this, e](QWidget *) { bancoCreditoExit(e); };
            if (c.somenteLeitura) {
                e->setReadOnly(true);
                // A read-only field is also taken out of the Tab order and cannot be clicked into.
                e->setFocusPolicy(Qt::NoFocus);
            }
            w = e;
            break;
        }
        case TipoControle::Escolha: {
            auto *e = new DBComboBox(pai);
            for (const modalidades::ItemEscolha &i : c.itens) e->addValue(i.texto, i.valor);
            // A Qt combo box selects its first item as soon as it has one. Going back to no
            // selection keeps a null column from looking like the first choice.
            e->setCurrentIndex(-1);
            e->bind(m, c.coluna);
            w = e;
            break;
        }
        case TipoControle::Lookup: {
            auto *e = new DBLookupComboBox(pai);
            // The list source is set before the bind, and the query is found by the object name
            // the constructor gave it.
            e->setListSource(findChild<db::Query *>(c.lista), c.coluna, c.descricao);
            e->bind(m, c.coluna);
            w = e;
            break;
        }
        case TipoControle::Marca: {
            auto *e = new DBCheckBox(c.legenda, pai);
            e->ValueChecked = c.marcado;
            e->ValueUnchecked = c.desmarcado;
            e->bind(m, c.coluna);
            w = e;
            // The check box draws its own caption, so no separate label is made.
            legenda.clear();
            break;
        }
        case TipoControle::Memo: {
            auto *e = new DBMemo(pai);
            // A memo may show a field of the title itself instead of the instruction row; the
            // table says which through fonte.
            e->bind(c.fonte == modalidades::Fonte::Titulo ? instrucoes_.titulo().Q_TituloPagar : m, c.coluna);
            e->setMaximumHeight(54);
            e->setReadOnly(c.somenteLeitura);
            if (c.maiusculas) e->setProperty("maiusculas", true);
            w = e;
            break;
        }
        case TipoControle::Rotulo:
        case TipoControle::Botao: {
            if (c.tipo == TipoControle::Rotulo) {
                auto *l = new QLabel(pai);
                l->setObjectName(c.nome);
                w = l;
            } else {
                w = botaoPesquisa(pai, c.nome, c.legenda);
            }
            // beside the field before it
            if (!ultimoCampo) throw Error(S("Controle sem campo: ") + c.nome);
            juntaAoCampo(ultimoCampo, w);
            // Skips coloca, since the control already sits in the box beside its field and must
            // not take a grid cell as well.
            continue;
        }
        case TipoControle::Boleto:
        case TipoControle::Contas: {
            if (c.tipo == TipoControle::Boleto) montaBoleto(a, pai);
            else montaContas(a, pai);
            // what follows goes below the block
            cursores[pai] = Cursor{static_cast<QGridLayout *>(pai->layout())->rowCount(), 0};
            continue;
        }
        }
        if (!c.nome.isEmpty()) w->setObjectName(c.nome);
        // a panel takes whole lines: a hidden one leaves no hole beside another
        coloca(pai, w, legenda, c.rotulo, c.inteira || c.tipo == TipoControle::Painel);
        if (c.tipo != TipoControle::Painel) ultimoCampo = w;
    }
    // the fields keep to the top of their sheet; the slip sheets get theirs with the families
    for (const modalidades::Folha &f : a.folhas) {
        QWidget *w = recipientes[f.nome];
        if (!modalidades::membroBoleto(a.banco, a.leiaute) || f.nome != S(modalidades::membroBoleto(a.banco, a.leiaute)->folha))
            static_cast<QGridLayout *>(w->layout())->setRowStretch(static_cast<QGridLayout *>(w->layout())->rowCount(), 1);
    }
}

// Puts a control next to a field already in the grid. The first call swaps the field's cell for a
// horizontal box holding both; on a second call for the same field the grid holds that box, which
// is found through indexOf and simply grows. A field whose parent has no grid layout is left
// alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::juntaAoCampo(QWidget *campo, QWidget *w) {
    QWidget *pai = campo->parentWidget();
    auto *g = qobject_cast<QGridLayout *>(pai ? pai->layout() : nullptr);
    if (!g) return;
    for (int i = 0; i < g->count(); ++i) {
        QLayoutItem *it = g->itemAt(i);
        if (it->widget() == campo) {
            int linha, coluna, rs, cs;
            // The position is read while the field is still in the grid; once removed it has no
            // cell, and the box must take over exactly the same cell and span.
            g->getItemPosition(i, &linha, &coluna, &rs, &cs);
            g->removeWidget(campo);
            auto *caixa = new QHBoxLayout;
            caixa->addWidget(campo, 1);
            // A button keeps its natural width, while a label gets stretch 2 against the field's
            // 1, so a long bank name has about two thirds of the spare room.
            caixa->addWidget(w, qobject_cast<QToolButton *>(w) ? 0 : 2);
            g->addLayout(caixa, linha, coluna, rs, cs);
            // The grid's items have just changed, so the loop over their indexes cannot go on.
            return;
        }
        if (auto *caixa = qobject_cast<QBoxLayout *>(it->layout()); caixa && caixa->indexOf(campo) >= 0) {
            caixa->addWidget(w, qobject_cast<QToolButton *>(w) ? 0 : 2);
            return;
        }
    }
}

// Appends the slip block below what the sheet already holds: layout choice, reader state, code
// entry and the grid of pieces. Control names come from membroBoleto and must agree with
// kEntradas, through which the handlers find them again.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaBoleto(const modalidades::AbaBanco &a, QWidget *folha) {
    const modalidades::MembroBoleto *mb = modalidades::membroBoleto(a.banco, a.leiaute);
    if (!mb) throw Error(S("Banco sem folha de boleto: ") + a.aba);
    auto *g = static_cast<QGridLayout *>(folha->layout());
    int l = g->rowCount();
    auto *c = new QComboBox(folha);
    c->setObjectName(S(mb->escolha));
    // The index is used as the layout number when the pieces are read: 0 for the bar code, 1 for
    // the typed line. Changing the order of the items would cut codes by the wrong layout.
    c->addItems({S("Código de Barra"), S("Linha Digitável")});
    escolhasLeiaute.push_back(c);
    g->addWidget(new QLabel(S("Layout"), folha), l, 0);
    g->addWidget(c, l, 1);
    auto *lbl = new QLabel(S("Leitor CodBar desativado"), folha);
    // ComLedChange finds this label by its prefix lblCodBar and writes the reader's state into it.
    lbl->setObjectName(S("lblCodBar") + a.sufixo);
    g->addWidget(lbl, l++, 2, 1, 2);
    auto *e = new QLineEdit(folha);
    e->setObjectName(S(mb->codigo));
    // a typed line is the longest of the two (47 digits)
    e->setMaxLength(47);
    // Not bound to the row: the constructor connects Enter in these entries to
    // SetarCodBarraBoleto, and FormShow empties those that are not to keep their text.
    entradasCodigoBarra.push_back(e);
    g->addWidget(new QLabel(S("Código de Barra"), folha), l, 0);
    g->addWidget(e, l++, 1, 1, 3);
    auto *t = new QTableWidget(0, 2, folha);
    t->setObjectName(S("grdBoleto") + a.sufixo);
    t->setHorizontalHeaderLabels({S("Campo"), S("Valor")});
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setVisible(false);
    t->setMinimumHeight(110);
    connect(t, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        // Column 0 holds the descriptions, which are no values of the row. Filling the grid does
        // not come this way either, as MostraCamposCodBarra blocks the signals meanwhile.
        if (i->column() != 1) return;
        // the edited piece is the grid's current row: it reaches the row at once
        if (i->tableWidget()->currentRow() != i->row()) i->tableWidget()->setCurrentCell(i->row(), 1);
        // With false just the current line is copied, which is why the current cell was moved to
        // the edited one first.
        guard([&] { SetaValorCampoBoleto(false); });
    });
    g->addWidget(t, l++, 0, 1, 4);
}

// Appends the block for collection slips: the code as one field or as four typed blocks, with
// dates and amount. These fields are bound to the row directly, unlike the slip entry of
// montaBoleto, and AlternaEntradaCodBarra decides which of the two ways of entry is open.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaContas(const modalidades::AbaBanco &a, QWidget *folha) {
    const modalidades::MembroContas *mc = modalidades::membroContas(a.banco, a.leiaute);
    if (!mc) throw Error(S("Banco sem folha de contas: ") + a.aba);
    db::Query *m = instrucoes_.Q_Titulo_Modalidade;
    auto *g = static_cast<QGridLayout *>(folha->layout());
    int l = g->rowCount();
    const auto edit = [&](const QString &nome, const char *coluna) {
        auto *e = new DBEdit(folha);
        e->setObjectName(nome);
        e->bind(m, S(coluna));
        return e;
    };
    const auto botao = [&](const QString &nome, const char *dica) {
        auto *b = new QToolButton(folha);
        b->setObjectName(nome);
        b->setText(S("Limpar"));
        b->setToolTip(S(dica));
        return b;
    };
    auto *escolha = new QComboBox(folha);
    escolha->setObjectName(mc->escolha);
    escolha->addItems({S("Código de Barra"), S("Linha Digitável")});
    escolhasLeiaute.push_back(escolha);
    // activated comes from a pick by the user and not from setCurrentIndex, so FormShow can reset
    // the choice without switching the fields. Item 0 gives "B", the other "L".
    connect(escolha, &QComboBox::activated, this,
            [this](int i) { guard([&] { AlternaEntradaCodBarra(i == 0 ? S("B") : S("L")); }); });
    g->addWidget(new QLabel(S("Layout"), folha), l, 0);
    g->addWidget(escolha, l, 1);
    auto *lbl = new QLabel(S("Leitor CodBar desativado"), folha);
    // Starts with lblCodBar too, so ComLedChange covers it along with the slip sheet's label.
    lbl->setObjectName(S("lblCodBarCta") + a.sufixo);
    g->addWidget(lbl, l++, 2, 1, 2);
    auto *codigo = edit(mc->codigo, "CODIGO_BARRA_BOLETO");
    codigo->OnExit = [this](QWidget *) { codigoArrecadacaoExit(); };
    auto *limpaCodigo = botao(mc->limpaCodigo, "Limpar o código de barras");
    connect(limpaCodigo, &QToolButton::clicked, this, [this, codigo] {
        guard([&] {
            codigo->clear();
            codigo->setFocus();
            // Emptying the control is not relied on to reach the table, so the column is cleared
            // as well. The tests keep a row that is merely viewed, or whose column is already
            // null, from being touched.
            if (MainTable->editing() && !MainTable->fieldByName(S("CODIGO_BARRA_BOLETO")).isNull())
                MainTable->fieldByName(S("CODIGO_BARRA_BOLETO")).clear();
        });
    });
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(codigo, 1);
    linhaCodigo->addWidget(limpaCodigo);
    g->addWidget(new QLabel(S("Código de Barra"), folha), l, 0);
    g->addLayout(linhaCodigo, l++, 1, 1, 3);
    auto *blocos = new QHBoxLayout;
    std::vector<DBEdit *> campos;
    for (int n = 0; n < 4; ++n) {
        // n runs from 0 to 3 while the columns are numbered from 1: n = 0 binds
        // LINHA_DIGITAVEL_BLOCO1 and n = 3 LINHA_DIGITAVEL_BLOCO4.
        const QByteArray coluna = "LINHA_DIGITAVEL_BLOCO" + QByteArray::number(n + 1);
        auto *b = edit(mc->blocos[n], coluna.constData());
        // Four blocks of 12 digits make up the 48 digits of a collection slip's typed line.
        b->setMaxLength(12);
        b->OnExit = [this, n](QWidget *) {
            try {
                blocoArrecadacaoExit(n);
            } catch (const valto::Abort &) {
                // The focus is moved while the refusal is on its way out, and the exception then
                // goes on, so whoever called the exit still learns that it was refused.
                focoBlocoRecusado(n);
                throw;
            }
        };
        blocos->addWidget(b);
        campos.push_back(b);
    }
    auto *limpaLinha = botao(mc->limpaLinha, "Limpar a linha digitável");
    connect(limpaLinha, &QToolButton::clicked, this, [this, campos] {
        guard([&] {
            // The blocks are emptied on screen first; the row follows when it is in edit. Besides
            // the four block columns, the joined LINHA_DIGITAVEL_BOLETO goes too, or the row would
            // keep a line that its blocks no longer show. The bar code has its own button and
            // stays.
            for (DBEdit *b : campos) b->clear();
            db::Query &q = *MainTable;
            if (!q.editing()) return;
            for (int n = 1; n <= 4; ++n)
                if (!q.fieldByName(S("LINHA_DIGITAVEL_BLOCO") + QString::number(n)).isNull())
                    q.fieldByName(S("LINHA_DIGITAVEL_BLOCO") + QString::number(n)).clear();
            if (!q.fieldByName(S("LINHA_DIGITAVEL_BOLETO")).isNull()) q.fieldByName(S("LINHA_DIGITAVEL_BOLETO")).clear();
        });
    });
    blocos->addWidget(limpaLinha);
    g->addWidget(new QLabel(S("Linha Digitável"), folha), l, 0);
    g->addLayout(blocos, l++, 1, 1, 3);
    g->addWidget(new QLabel(S("Data Vencimento"), folha), l, 0);
    const auto data = [&](const QString &nome, const char *coluna) {
        auto *e = new DBDateEdit(folha);
        e->setObjectName(nome);
        e->bind(m, S(coluna));
        return e;
    };
    g->addWidget(data(mc->vencimento, "DATA_VENCIMENTO_BOLETO"), l, 1);
    g->addWidget(new QLabel(S("Data Pagamento"), folha), l, 2);
    g->addWidget(data(mc->pagamento, "DATA_PAGAMENTO_BOLETO"), l++, 3);
    g->addWidget(new QLabel(S("Valor"), folha), l, 0);
    g->addWidget(edit(mc->valor, "VALOR"), l++, 1);
}

// Looks up the controls built from the tables and gives them their exits, clicks and F3 keys. The
// helpers edit and botao throw on an absent name, so a renamed control shows when the window is
// built and not when a handler first uses it.
void TF_Titulo_Pagar_Detalhe_Modalidade::ligaControles() {
    db::Query *m = instrucoes_.Q_Titulo_Modalidade;
    const auto edit = [this](const char *n) {
        auto *e = findChild<DBEdit *>(S(n));
        if (!e) throw Error(S("Controle não construído: ") + S(n));
        return e;
    };
    const auto botao = [this](const char *n) {
        auto *b = findChild<QToolButton *>(S(n));
        if (!b) throw Error(S("Controle não construído: ") + S(n));
        return b;
    };
    // Takes the action as a function and runs it inside guard, as the searches may end in an
    // exception.
    const auto clique = [this](QToolButton *b, std::function<void()> f) {
        connect(b, &QToolButton::clicked, this, [f] { guard(f); });
    };
    // Old Bradesco layout.
    PageControl2 = findChild<QTabWidget *>(S("PageControl2"));
    TabSheet_cc = controle(S("TabSheet_cc"));
    TabSheet_doc = controle(S("TabSheet_doc"));
    TabSheet_terceiro = controle(S("TabSheet_terceiro"));
    TabSheet_ChequeOp = controle(S("TabSheet_ChequeOp"));
    TabDDA = controle(S("TabDDA"));
    // An empty layout selects the older Bradesco profile; the CNAB 240 tab has a mode list of its
    // own.
    DBComboBox1 = comboDeModos(237, QString());
    DBEdit1 = edit("DBEdit1");
    DBEdit19 = edit("DBEdit19");
    Edit1 = edit("Edit1");
    Label45 = controle(S("Label45"));
    AdrockRadioGroup5 = controle(S("AdrockRadioGroup5"));
    Label3 = controle(S("Label3"));
    AdrockDBDateTimeEdit1 = controle(S("AdrockDBDateTimeEdit1"));
    Label2 = controle(S("Label2"));
    AdrockDBDateTimeEdit4 = controle(S("AdrockDBDateTimeEdit4"));
    AdrockRadioGroup2 = findChild<DBComboBox *>(S("AdrockRadioGroup2"));
    AdrockRadioGroup3 = findChild<DBComboBox *>(S("AdrockRadioGroup3"));
    AdrockRadioGroup4 = findChild<DBComboBox *>(S("AdrockRadioGroup4"));
    DBText1 = findChild<QLabel *>(S("DBText1"));
    edit("DBEdit32")->OnExit = [this](QWidget *) { nomeFavorecidoExit(); };
    DBEdit19->OnExit = [this](QWidget *) { DBEdit19Exit(); };
    clique(botao("SpeedButton2"), [this] { pesquisaBancoCredito(DBEdit19); });
    aoTeclarF3(DBEdit19, botao("SpeedButton2"));
    {
        DBEdit *banco = edit("DBEdit26");
        // the credit page's name follows only when its field shows a code
        banco->OnExit = [this](QWidget *) {
            if (!DBEdit19->text().trimmed().isEmpty()) DBEdit19Exit();
        };
        clique(botao("SpeedButton3"), [this, banco] { pesquisaBancoCredito(banco); });
        aoTeclarF3(banco, botao("SpeedButton3"));
    }
    {
        DBEdit *banco = edit("DBEdit115");
        banco->OnExit = [this](QWidget *) {
            // Runs first because it writes BANCO_CREDITO, which the label below reads.
            DBEdit19Exit();
            const QVariant v = MainTable->fieldByName(S("CODIGO_BANCO_FORNECEDOR")).value();
            if (auto *l = findChild<QLabel *>(S("DBText19"))) l->setText(MainTable->fieldByName(S("BANCO_CREDITO")).asString());
            // Panel14 shows for a credit bank that is filled in and is not 237, the bank that pays
            // on this tab. An empty code hides it.
            controle(S("Panel14"))->setVisible(!v.isNull() && v.toLongLong() != 237);
        };
        clique(botao("SpeedButton4"), [this, banco] { pesquisaBancoCredito(banco); });
        aoTeclarF3(banco, botao("SpeedButton4"));
    }
    // The pick itself just switches between the two purpose lists; the default purpose is set
    // later, on leaving the field.
    connect(AdrockRadioGroup2, &QComboBox::activated, this, [this] { guard([&] { AdrockRadioGroup2Click(); }); });
    AdrockRadioGroup2->OnExit = [this](QWidget *) { AdrockRadioGroup2Exit(); };
    AdrockRadioGroup3->OnExit = [this](QWidget *) { AdrockRadioGroup3Exit(); };
    edit("AdrockDBDateTimeEdit4")->OnExit = [this](QWidget *) { AdrockDBDateTimeEdit4Exit(); };
    findChild<DBComboBox *>(S("cxDBRadioGroup10"))->OnExit = [this](QWidget *) { cxDBRadioGroup10Exit(); };

    // HSBC.
    PageControl3 = findChild<QTabWidget *>(S("PageControl3"));
    TabSheet1 = controle(S("TabSheet1"));
    TabSheet2 = controle(S("TabSheet2"));
    DBEdit3 = edit("DBEdit3");
    DBEdit7 = edit("DBEdit7");
    DBEdit8 = edit("DBEdit8");
    DBEdit9 = edit("DBEdit9");
    DBEdit10 = edit("DBEdit10");
    DBEdit11 = edit("DBEdit11");
    Label17 = findChild<QLabel *>(S("Label17"));
    DBText4 = findChild<QLabel *>(S("DBText4"));
    SpeedButton9 = botao("SpeedButton9");
    AdrockDBRadioGroup12 = findChild<DBComboBox *>(S("AdrockDBRadioGroup12"));
    edit("DBEdit4")->OnExit = [this](QWidget *) { nomeFavorecidoExit(); };
    // a purpose stays what the user chose; an empty one takes the suppliers' payment
    const auto finalidadePadrao = [m](QWidget *) {
        // An existing purpose or a row not in edit is left alone, so passing through the field
        // does not alter a stored instruction.
        if (!m->editing() || !m->fieldByName(S("FINALIDADE_DOC")).isNull()) return;
        m->fieldByName(S("FINALIDADE_DOC")).setValue(S("20"));
    };
    edit("DBEdit5")->OnExit = finalidadePadrao;
    findChild<DBComboBox *>(S("AdrockDBRadioGroup6"))->OnExit = finalidadePadrao;
    {
        DBEdit *banco = edit("DBEdit6");
        banco->OnExit = [this](QWidget *) {
            // A lookup that fails is passed over here, so a database error does not hold the user
            // in the field; the label then shows the name the row already had.
            nomeBancoCredito(false);
            if (auto *l = findChild<QLabel *>(S("DBText3"))) l->setText(MainTable->fieldByName(S("BANCO_CREDITO")).asString());
        };
        clique(botao("SpeedButton8"), [this, banco] { pesquisaBancoCredito(banco); });
        aoTeclarF3(banco, botao("SpeedButton8"));
    }
    clique(SpeedButton9, [this] { SpeedButton9Click(); });
    aoTeclarF3(DBEdit11, SpeedButton9);
    DBEdit11->OnExit = [this](QWidget *) { DBEdit11Exit(); };

    // Names that are bank names of the row.
    for (const char *n : {"DBText1", "DBText3", "DBText19"})
        if (auto *l = findChild<QLabel *>(S(n))) {
            // The label follows the row through a link of its own. On a closed table, or one
            // without a current record, an empty db::Field stands in and the label goes blank
            // instead of keeping the last row's bank.
            auto *ligacao = new FieldLink(l, [l, m] {
                const db::Field f = m->active() && m->recNo() >= 0 ? m->findField(S("BANCO_CREDITO")) : db::Field();
                l->setText(f.isValid() ? f.asString() : QString());
            });
            ligacao->bind(m, S("BANCO_CREDITO"));
        }

    // The INSS code's description follows the row, as the bank names do.
    {
        auto *ligacao = new FieldLink(DBText4, [this, m] {
            const db::Field f =
                m->active() && m->recNo() >= 0 ? m->findField(S("DESCRICAO_PARAMETRO_PAG_INSS")) : db::Field();
            DBText4->setText(f.isValid() ? f.asString() : QString());
        });
        // Bound by column name, so the text also changes when codigoPagamentoExit writes a new
        // description, without a call from there.
        ligacao->bind(m, S("DESCRICAO_PARAMETRO_PAG_INSS"));
    }

    // Payee names of the tabs that share the old tab's exit.
    for (const char *n : {"edtSofisaFavorecido", "edtBanrisulFavorecido", "edtSafraFavorecido"})
        edit(n)->OnExit = [this](QWidget *) { nomeFavorecidoExit(); };
    // Tax payment codes, PIX keys.
    for (DBEdit *e : findChildren<DBEdit *>())
        if (e != DBEdit11 && e->link()->fieldName().compare(S("CODIGO_PARAMETRO_PAG_INSS"), Qt::CaseInsensitive) == 0)
            e->OnExit = [this](QWidget *) { codigoPagamentoExit(); };
    // These three keys are memos and the Banrisul one below is a line edit, hence the separate
    // lookups; they share the same exit.
    for (const char *n : {"memoChave", "DBM_chave_pix", "edt_Sofisa_chave_pix"})
        findChild<DBMemo *>(S(n))->OnExit = [this](QWidget *) { chavePixExit(); };
    edt_Banrisul_chave_pix = edit("edt_Banrisul_chave_pix");
    edt_Banrisul_chave_pix->OnExit = [this](QWidget *) { chavePixExit(); };
    rgpBanrisulCamaraCompensacao = findChild<QComboBox *>(S("rgpBanrisulCamaraCompensacao"));
    ckb_Banrisul_tipo_chave_pix = findChild<QComboBox *>(S("ckb_Banrisul_tipo_chave_pix"));
    rgpSafraCamaraCompensacao = findChild<QComboBox *>(S("rgpSafraCamaraCompensacao"));
    pnlPagadorItau = controle(S("pnlPagadorItau"));
    TabPix = controle(S("TabPix"));
    // The FGTS boxes: a new row paying FGTS identifies its taxpayer by CPF, then the layout again.
    for (const char *n : {"ckPagFGTSBB", "ckPagFGTSReal", "CkBPgtoFGTSSicoob", "cxDBCheckBox1", "cxDBCheckBox2"}) {
        auto *c = findChild<DBCheckBox *>(S(n));
        if (!c) throw Error(S("Controle não construído: ") + S(n));
        // clicked is sent for an action of the user and not when a row is loaded into the box, so
        // showing a stored row does not change its taxpayer type.
        connect(c, &QCheckBox::clicked, this, [this] { guard([&] { pagamentoFgtsChange(); }); });
    }
    // The Citibank branch and Unibanco's GPS searches.
    DBEdit *filial = edit("dbeFilialCitiBank");
    clique(botao("psqFilialCitiBank"), [this] { psqFilialCitiBankClick(); });
    aoTeclarF3(filial, botao("psqFilialCitiBank"));
    filial->OnExit = [this](QWidget *) { dbeFilialCitiBankExit(); };
    clique(botao("psqCodPagGPSUnb"), [this] { psqCodPagGPSUnbClick(); });
    clique(botao("psqTipoDocUnb"), [this] { psqTipoDocUnbClick(); });
    aoTeclarF3(edit("dbeCodReceitaUnb"), this, [this] {
        // F3 follows the button: where the layout has hidden the search, the key does nothing.
        // isVisibleTo asks whether the button would show within this window, leaving aside whether
        // the window itself is on screen.
        if (controle(S("psqCodPagGPSUnb"))->isVisibleTo(this)) psqCodPagGPSUnbClick();
    });
    aoTeclarF3(edit("dbeTipoDocUnb"), this, [this] {
        if (controle(S("psqTipoDocUnb"))->isVisibleTo(this)) psqTipoDocUnbClick();
    });
}

// Runs after a click on an FGTS box. A stored row keeps its taxpayer type; a new one with
// PAGAMENTO_FGTS = 1 gets "2" unless it has it already. Unticking does not bring the earlier type
// back. The layout is worked out again in either case, as it may depend on the box.
void TF_Titulo_Pagar_Detalhe_Modalidade::pagamentoFgtsChange() {
    db::Query &q = *MainTable;
    if (!q.editing()) return;
    if (q.state() == db::DataSetState::Insert && q.fieldByName(S("PAGAMENTO_FGTS")).asInteger() == 1 &&
        q.fieldByName(S("TIPO_CONTRIBUINTE")).asString() != S("2"))
        q.fieldByName(S("TIPO_CONTRIBUINTE")).setValue(S("2"));
    ConfiguraCamposModalidade();
}

// Shows one of two purpose lists: AdrockRadioGroup4 when CAMPO_LIVRE is "D", otherwise
// AdrockRadioGroup3, also with no row open. AdrockRadioGroup2Exit relies on one of them being
// shown when it chooses where the focus goes.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Click() {
    const bool mesma = MainTable && MainTable->active() && !MainTable->isEmpty() &&
                       MainTable->fieldByName(S("CAMPO_LIVRE")).asString() == S("D");
    AdrockRadioGroup3->setVisible(!mesma);
    AdrockRadioGroup4->setVisible(mesma);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Exit() {
    db::Query &q = *MainTable;
    // A purpose left empty becomes "1"; one already chosen stays.
    if (q.editing() && q.fieldByName(S("FINALIDADE_DOC")).isNull()) q.fieldByName(S("FINALIDADE_DOC")).setValue(S("1"));
    (AdrockRadioGroup3->isVisible() ? AdrockRadioGroup3 : AdrockRadioGroup4)->setFocus();
}

// Leaving the purpose list settles the account type: empty, "1" and "2" become "01" and the focus
// moves to AdrockDBRadioGroup1, while a type such as "02" passes unchanged and leaves the focus
// alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup3Exit() {
    db::Query &q = *MainTable;
    const QString tipo = q.fieldByName(S("TIPO_CONTA")).asString();
    // the credit page's one-digit account types are no account type of a DOC
    if (q.editing() && (tipo.isEmpty() || tipo == S("1") || tipo == S("2"))) {
        q.fieldByName(S("TIPO_CONTA")).setValue(S("01"));
        if (QWidget *w = controle(S("AdrockDBRadioGroup1"))) w->setFocus();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockDBDateTimeEdit4Exit() {
    db::Query &q = *MainTable;
    const QString tipo = q.fieldByName(S("CAMPO_LIVRE")).asString();
    // Whatever is neither "C" nor "D", an empty value included, becomes "C", so the choice between
    // the two purpose lists has a defined value to go by.
    if (q.editing() && tipo != S("C") && tipo != S("D")) q.fieldByName(S("CAMPO_LIVRE")).setValue(S("C"));
    AdrockRadioGroup2->setFocus();
}

// Does nothing when the document type is not part of the present layout, so no hidden default
// enters the row. Otherwise an empty type becomes "01" and the focus goes there.
void TF_Titulo_Pagar_Detalhe_Modalidade::cxDBRadioGroup10Exit() {
    QWidget *documento = controle(S("cxDBRadioGroup18"));
    if (!documento || !documento->isVisibleTo(this)) return;
    db::Query &q = *MainTable;
    if (q.editing() && q.fieldByName(S("TIPO_DOCUMENTO")).isNull()) q.fieldByName(S("TIPO_DOCUMENTO")).setValue(S("01"));
    documento->setFocus();
}

// Settles what depends on the paying bank: the proposed credit bank and its name, the paying
// bank's name and file layout, and then the tab. leiaute_pagfor has to be read before
// MostraTabBanco, which needs it to tell the two Bradesco tabs apart.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit() {
    db::Query &m = *MainTable;
    // With no record and none being entered there is no bank code to read.
    if (m.isEmpty() && !m.editing()) return;
    const QVariant banco = m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).value();
    if (!banco.isNull() && banco.toLongLong() != 0) {
        if (m.editing()) {
            if (const auto proposta = propostaBancoFornecedor()) {
                const db::Field f = m.fieldByName(S("CODIGO_BANCO_FORNECEDOR"));
                const bool insercao = m.state() == db::DataSetState::Insert;
                // A new row takes the proposal just while its credit bank is null: with 341 typed
                // and 237 proposed, 341 stays. An edited row is set to the proposal whenever it
                // differs, and there the proposal starts from the bank stored for that row. A
                // title with its own favoured party is not touched.
                if (!favorecidoTravado_ && (!insercao || f.isNull()) &&
                    (f.value() != *proposta || f.isNull() != proposta->isNull()))
                    f.setValue(*proposta);
                const QVariant nome = f.isNull() ? QVariant()
                                                 : RetornaCampo(S("VALTO_FIN.BANCO"), S("NOME"), S("CODIGO_BANCO"),
                                                                QString(), f.value());
                // An unknown bank leaves an empty text and not the name of the bank chosen before.
                const QVariant texto = nome.isNull() || !nome.isValid() ? QVariant(QString()) : QVariant(nome.toString());
                if (m.fieldByName(S("BANCO_CREDITO")).value() != texto) m.fieldByName(S("BANCO_CREDITO")).setValue(texto);
            }
        }
        // only a bank that sends electronic payment files pays here
        const db::Result r = instrucoes_.titulo().database().exec(
            S("SELECT /*PRG #6018 */ nome, leiaute_pagfor FROM valto_fin.banco WHERE codigo_banco = :banco::numeric"
              " AND remessa_pagamento_eletronico IS NOT NULL"),
            db::Params{{S("banco"), banco}});
        // No record means that the bank is unknown or sends no payment files. Name and layout are
        // then emptied, in the row as well when it is in edit, before the refusal below.
        const QVariant nome = r.rowCount() ? r.value(0, 0) : QVariant();
        leiaute_pagfor = r.rowCount() ? r.value(0, 1).toString() : QString();
        if (m.editing()) {
            m.fieldByName(S("BANCO_MODALIDADE")).setValue(nome);
            m.fieldByName(S("LEIAUTE_PAGFOR")).setValue(r.rowCount() ? r.value(0, 1) : QVariant());
        }
        DBText2->setText(nome.toString());
        // Covers both a bank that was not found and one registered with a blank layout. All tabs
        // are hidden first, so that nothing can be filled in for a bank that cannot pay, and Abort
        // keeps MostraTabBanco from running.
        if (leiaute_pagfor.trimmed().isEmpty()) {
            messageBox(S("Banco não Localizado! Por favor, verifique!"), QString(), Icon::Critical, Ok);
            for (int i = 0; i < PageControl1->count(); ++i) PageControl1->setTabVisible(i, false);
            DBEdit2->setFocus();
            throw valto::Abort();
        }
    } else {
        // A null or zero code is no error: the name goes blank and MostraTabBanco finds no tab for
        // it.
        DBText2->clear();
    }
    MostraTabBanco();
}

// Brings BANCO_CREDITO in line with the credit bank's code. A null code clears the name, whereas
// nomeBancoCredito leaves it alone in that case, and an error of the lookup goes on to the caller.
// The label is filled even for a row that is merely viewed.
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

// Shows the one tab that belongs to the paying bank and hides the others. Switching tabs can emit
// currentChanged and so run ConfiguraCamposModalidade in between; the call at the end works on the
// final state.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco() {
    db::Query *m = MainTable;
    const bool aberta = m && m->active();
    // -1 stands for a closed or empty table and matches no bank, so all tabs are hidden.
    const qlonglong banco = aberta && !m->isEmpty() ? m->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() : -1;
    const bool cnab240 = leiaute_pagfor == S("CNAB 240");
    // Bank 237 has two entries that exclude each other through cnab240, so at most one line of the
    // list is true.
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
    // The previous mode belongs to the bank shown before. It is handed to the layout rules as
    // modoAnterior, so it must not be compared with a mode of the new bank.
    V_ModalidadePagamento.clear();
    // The lookup lists are reopened for the new code before the layout is worked out, so the
    // controls do not offer the modes or purposes of another bank.
    if (banco == 41 || banco == 422 || banco == 637 || banco == 756) AbreTabelasBanco();
    ConfiguraCamposModalidade();
}

// Treats the stored mode of a Banco do Brasil row as if it had just been picked: itemDaLinha finds
// the item from the row and mudancaModo gives the columns that go with it. FormShow calls this
// before laying out the tab, so the layout reads the columns already filled.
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
    // The removed description may still be named in r.ordem; escreveLinha skips names that have no
    // value.
    escreveLinha(r.escritas, r.ordem);
}

// Takes a picture of what is shown, by object name, for the layout rules and for clearing hidden
// payee fields. The bank tabs are entered first and skipped in the general loop. Widgets without a
// name are left out, and of two with the same name the first one found counts.
std::map<QString, bool> TF_Titulo_Pagar_Detalhe_Modalidade::visibilidadeAtual() const {
    std::map<QString, bool> v;
    for (QWidget *aba : {TabBradesco, TabHSBC, TabBrasil, TabReal, TabUnibanco, TabCitibank, TabItau, TabSantander,
                         TabBradescoCNAB240, TbSSicoob, tabSofisa, tabBanrisul, tabSafra})
        v[aba->objectName()] = abaVisivel(aba);
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString n = w->objectName();
        if (n.isEmpty() || v.count(n)) continue;
        // Qt keeps tab pages in a stacked widget, so the tab widget is the page's grandparent. A
        // page is judged by its tab, because isHidden is also true for a page that is merely not
        // the current one.
        if (auto *pc = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            pc && pc->indexOf(w) >= 0)
            v[n] = pc->isTabVisible(pc->indexOf(w));
        else
            v[n] = !w->isHidden();
    }
    return v;
}

// Runs from the antesDasChecagens hook. Three payee columns go into a small copy, the core empties
// those whose fields the present layout hides, and what came back null is cleared in the table. So
// a document typed under one mode does not stay behind unseen after a change to another.
void TF_Titulo_Pagar_Detalhe_Modalidade::limpaFavorecidoOculto() {
    db::Query &m = *MainTable;
    if (!m.editing()) return;
    modalidades::Linha l;
    for (const char *c : {"razao_social_favorecido", "tipo_pessoa_favorecido", "cnpj_cpf_favorecido"})
        l.insert(S(c), m.fieldByName(S(c)).value());
    modalidades::limpaFavorecidoOculto(l, int(m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger()), leiaute_pagfor,
                                       visibilidadeAtual());
    // Only changes to null are carried over; a column that is null already is not written again.
    for (auto it = l.constBegin(); it != l.constEnd(); ++it)
        if (it.value().isNull() && !m.fieldByName(it.key()).isNull()) m.fieldByName(it.key()).clear();
}

modalidades::TituloLeiaute TF_Titulo_Pagar_Detalhe_Modalidade::tituloLeiaute() {
    db::Query &t = *instrucoes_.titulo().Q_TituloPagar;
    modalidades::TituloLeiaute r;
    // A column the title's query does not have gives an invalid QVariant instead of an exception,
    // so the rules see it as no value.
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
    // Stays unset when the title's local company is not found, so the rules can tell a missing
    // company from one with empty fields.
    if (e.rowCount()) r.empresaLocal = modalidades::TituloLeiaute::Empresa{e.value(0, 0), e.value(0, 1), e.value(0, 2)};
    return r;
}

// Gathers what the layout rules need, so that they can decide without touching the window or the
// database. It reads the current row through MainTable and asks the database for the company each
// time, so it expects an open table with a record.
modalidades::EntradaLeiaute TF_Titulo_Pagar_Detalhe_Modalidade::entrada() {
    db::Query *m = MainTable;
    modalidades::EntradaLeiaute e;
    e.banco = int(m->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger());
    e.leiaute = leiaute_pagfor;
    e.estado = m->state() == db::DataSetState::Insert ? modalidades::EstadoLinha::Insercao
               : m->state() == db::DataSetState::Edit ? modalidades::EstadoLinha::Edicao
                                                      : modalidades::EstadoLinha::Consulta;
    // Column names are put in lower case, the form in which the rules look them up in a Linha.
    for (int i = 0; i < m->fieldCount(); ++i) e.linha.insert(m->field(i).fieldName().toLower(), m->field(i).value());
    e.textoListaModos = m->fieldByName(S("DESCRICAO_MODALIDADE")).asString();
    e.visivel = visibilidadeAtual();
    e.titulo = tituloLeiaute();
    e.modoAnterior = V_ModalidadePagamento;
    // These three banks have a separate layout choice on the tax sheet; the suffix completes its
    // object name. For the others contasPorLinhaDigitavel keeps its default.
    const QString suf = e.banco == 756 ? S("Sicoob") : e.banco == 637 ? S("Sofisa") : e.banco == 41 ? S("Banrisul")
                                                                                                  : QString();
    if (!suf.isEmpty())
        if (auto *c = findChild<QComboBox *>(S("RdGTipoLayoutTributos") + suf)) e.contasPorLinhaDigitavel = c->currentIndex() == 1;
    if (e.banco == 41) {
        // The item is known by its position: index 4 is the bank-data type in the Banrisul list,
        // here and in Grava. A change in the order of that list must be made in both places.
        e.tipoChaveDadosBancarios = ckb_Banrisul_tipo_chave_pix->currentIndex() == 4;
        // The supplier's PIX key serves as a proposal for a new row in mode "45". Reading it just
        // then spares two lookups in the many other calls of this function.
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

// The common end of a change of bank, mode or tab: collect, decide, apply. It does nothing without
// an open table and a record, so it can be called while the window is being set up.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraCamposModalidade() {
    db::Query *m = MainTable;
    if (!m || !m->active() || m->isEmpty()) return;
    aplica(modalidades::leiauteModalidade(entrada()));
    // the old Bradesco DOC page shows the purposes of its DOC/TED kind
    if (m->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() == 237 && leiaute_pagfor != S("CNAB 240"))
        AdrockRadioGroup2Click();
    // Comes after aplica, which may have written columns from which the list item is worked out.
    sincronizaModos();
    if (m->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() == 41) ckb_Banrisul_tipo_chave_pixClick();
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::controleDoLeiaute(const QString &nome) const {
    QWidget *w = controle(nome);
    // a name the window does not have is a layout that no longer matches the tabs
    if (!w) throw Error(S("O leiaute da modalidade cita um controle que a janela não tem: ") + nome);
    return w;
}

// Carries out a layout in a fixed order. Visibility, captions and locks come first; the steps up
// to the chosen items still see the row without l.escritas, and the exits run after those writes
// see the new values. A name or item that does not fit the window throws, which leaves the steps
// after it undone.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplica(const modalidades::Leiaute &l) {
    // Finds the tab widget of which the control is itself a page, looking past those that merely
    // contain it. The result is null for an ordinary control.
    const auto paginaDe = [](QWidget *w) -> QTabWidget * {
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (auto *pc = qobject_cast<QTabWidget *>(p); pc && pc->indexOf(w) >= 0) return pc;
        return nullptr;
    };
    for (const auto &[nome, mostra] : l.visivel) {
        QWidget *w = controleDoLeiaute(nome);
        // A page is shown or hidden through its tab. setVisible on the page would leave the tab in
        // the bar and interfere with the stack that shows the pages.
        if (QTabWidget *pc = paginaDe(w)) pc->setTabVisible(pc->indexOf(w), mostra);
        else w->setVisible(mostra);
    }
    for (const auto &[nome, liga] : l.habilitado) controleDoLeiaute(nome)->setEnabled(liga);
    for (const auto &[nome, texto] : l.legenda) {
        QWidget *w = controleDoLeiaute(nome);
        if (auto *lb = qobject_cast<QLabel *>(w)) lb->setText(texto);
        else if (QTabWidget *pc = paginaDe(w)) pc->setTabText(pc->indexOf(w), texto);
        else throw Error(S("O leiaute dá legenda a um controle sem legenda: ") + nome);
    }
    // If two pages of the same tab widget are named, the one named last stays in front.
    for (const QString &nome : l.ativar) {
        QWidget *w = controleDoLeiaute(nome);
        if (QTabWidget *pc = paginaDe(w)) pc->setCurrentWidget(w);
    }
    // a choice's items by their value ("#n": the n-th item)
    for (const auto &[chave, liga] : l.itens) {
        // The key splits at the first slash: "X/01" means the item of control X whose data is 01.
        // With "X/#2" the number is the item's index counted from zero, so it is the third one.
        const QString nome = chave.section(QLatin1Char('/'), 0, 0), valor = chave.section(QLatin1Char('/'), 1);
        auto *c = qobject_cast<QComboBox *>(controleDoLeiaute(nome));
        auto *modelo = c ? qobject_cast<QStandardItemModel *>(c->model()) : nullptr;
        const int i = valor.startsWith(QLatin1Char('#')) ? valor.mid(1).toInt() : (c ? c->findData(valor) : -1);
        if (!modelo || i < 0 || i >= c->count()) throw Error(S("O leiaute cita um item que a escolha não tem: ") + chave);
        // QComboBox cannot disable a single item itself; that goes through its standard item
        // model, hence the test that there is one.
        modelo->item(i)->setEnabled(liga);
    }
    for (const auto &[nome, soLeitura] : l.somenteLeitura) {
        QWidget *w = controleDoLeiaute(nome);
        if (auto *e = qobject_cast<DBEdit *>(w)) {
            // the name of a title's own favoured party stays locked
            const bool nomeTravado = favorecidoTravado_ && e->link()->fieldName().compare(
                                                               S("RAZAO_SOCIAL_FAVORECIDO"), Qt::CaseInsensitive) == 0;
            // The lock of a favoured party wins over the layout, which would otherwise open the
            // name again on the next change of mode.
            e->setReadOnly(soLeitura || nomeTravado);
        } else if (auto *c = qobject_cast<DBComboBox *>(w)) {
            c->setReadOnly(soLeitura);
        } else {
            throw Error(S("O leiaute trava um controle que não se trava: ") + nome);
        }
    }
    if (l.limpaInstrucao && MainTable->editing() && !MainTable->fieldByName(S("INSTRUCAO")).isNull())
        MainTable->fieldByName(S("INSTRUCAO")).clear();
    if (l.saidaBancoFavorecido) saidaBancoBoletoAtual();
    if (l.entradaCodigoBarra) AlternaEntradaCodBarra(S("B"));
    if (l.grade) MostraCamposCodBarra();
    for (const auto &[nome, item] : l.itemEscolhido) {
        auto *c = qobject_cast<QComboBox *>(controleDoLeiaute(nome));
        if (!c) throw Error(S("O leiaute escolhe item de um controle que não é escolha: ") + nome);
        // Setting the index from code does not emit activated, so handlers for a user's pick do
        // not run.
        c->setCurrentIndex(item);
    }
    db::Query &m = *MainTable;
    if (m.editing())
        for (auto it = l.escritas.constBegin(); it != l.escritas.constEnd(); ++it) {
            const db::Field f = m.findField(it.key());
            // The null state is compared besides the value, because a null QVariant can equal an
            // empty text or a zero. Fields that already agree are not written, which keeps an
            // unchanged row from being marked as altered.
            if (f.isValid() && (f.value() != it.value() || f.isNull() != it.value().isNull())) f.setValue(it.value());
        }
    for (const auto &[nome, tamanho] : l.tamanhoMaximo) {
        auto *e = qobject_cast<QLineEdit *>(controleDoLeiaute(nome));
        if (!e) throw Error(S("O leiaute limita um controle que não é campo: ") + nome);
        // setMaxLength is not virtual in QLineEdit, so the call must go through the DBEdit type to
        // reach a version of its own there.
        if (auto *d = qobject_cast<DBEdit *>(e)) d->setMaxLength(tamanho);
        else e->setMaxLength(tamanho);
    }
    // An unset modoAnterior means that the rules leave the remembered mode as it is.
    if (l.modoAnterior) V_ModalidadePagamento = *l.modoAnterior;
    // The entry, Q_Grid and the visible grid are emptied together. SetaValorCampoBoleto pairs grid
    // lines with Q_Grid by index, so they must not disagree.
    if (l.limpaEntradaBoleto) {
        if (QLineEdit *e = entradaCodigoBanco()) e->clear();
        Q_Grid.clear();
        if (QTableWidget *t = gradeBanco()) t->setRowCount(0);
    }
    if (!l.alternaEntrada.isEmpty()) AlternaEntradaCodBarra(l.alternaEntrada);
    if (l.saidaBancoCredito) {
        // Acts as if the user had left the credit bank field of the current tab, so the bank's own
        // rule runs, with its messages and a possible Abort. A bank other than 41, 756 and 637
        // takes Safra's field, and without a field or exit nomeBancoCredito does the lookup and
        // passes errors on.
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

// Prepares the window for the row in hand. The steps build on each other: MainTable and the
// layout, the tab, the emptied entries, the layout on showing, the columns of the mode, the
// supplier's account for a new row, and last the locks of a favoured party, which a layout applied
// later could undo.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow() {
    db::Query &m = *instrucoes_.Q_Titulo_Modalidade;
    FirstTabField = DBEdit2;
    MainTable = &m;
    B_Novo->setEnabled(true);
    // An edited row brings its stored layout along. It must be in place before MostraTabBanco,
    // which uses it to choose between the two tabs of bank 237.
    if (m.state() == db::DataSetState::Edit) leiaute_pagfor = m.fieldByName(S("LEIAUTE_PAGFOR")).asString();
    pnlPagadorItau->setVisible(false);
    DBText2->setText(m.fieldByName(S("BANCO_MODALIDADE")).asString());
    MostraTabBanco();
    TF_DetailGrid2::FormShow();
    const QString modo = m.fieldByName(S("MODALIDADE_PAGAMENTO")).asString();
    // Modes "45" and "47" are PIX and carry no credit bank, so looking up its name is skipped for
    // them.
    if (modo != S("45") && modo != S("47") && !DBEdit19->text().isEmpty()) DBEdit19Exit();
    // Sicoob's code, Sofisa's, Banrisul's and Safra's code and layouts stay from the last showing
    static const QStringList mantidos = {S("EdtCodBarraSicoob"), S("edtSofisaCodBarraTT"), S("edtBanrisulCodBarraTT"),
                                         S("edtSafraCodBarraTT"), S("rgpSofisaTipoLayout"), S("rgpBanrisulTipoLayout"),
                                         S("rgpSafraTipoLayout"), S("RdGTipoLayoutTributosSofisa"),
                                         S("RdGTipoLayoutTributosBanrisul")};
    for (QLineEdit *e : entradasCodigoBarra)
        if (!mantidos.contains(e->objectName())) e->clear();
    // Index 0 is the bar code layout. No activated signal follows from this, so the fields are not
    // switched here.
    for (QComboBox *c : escolhasLeiaute)
        if (!mantidos.contains(c->objectName())) c->setCurrentIndex(0);
    // Dropped together with the grids' lines, so pieces of the row shown before cannot be written
    // into this one.
    Q_Grid.clear();
    for (QTableWidget *t : findChildren<QTableWidget *>()) t->setRowCount(0);

    aplica(modalidades::leiauteAoMostrar(entrada()));
    PageControl1->setTabVisible(PageControl1->indexOf(TabBradescoCNAB240), abaVisivel(TabBradescoCNAB240));
    if (TabPix) {
        auto *pc = qobject_cast<QTabWidget *>(TabPix->parentWidget()->parentWidget());
        // Starts hidden; the call of ConfiguraCamposModalidade below may show it again if the
        // row's mode asks for it.
        pc->setTabVisible(pc->indexOf(TabPix), false);
    }
    PreparaCamposBB();
    ConfiguraCamposModalidade();

    db::Query &t = *instrucoes_.titulo().Q_TituloPagar;
    const bool insercao = m.state() == db::DataSetState::Insert;
    // A new row takes the supplier's account as a proposal, column by column and just where the
    // row has nothing yet, so values set when the row was created are kept. The left name is the
    // row's column, the right one the supplier's.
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
        // Each mode keeps its own means of payment: "45" drops the QR code and "47" drops the key
        // and its type, so a changed mode leaves no second one in the row.
        const QStringList pix = modo == S("45") ? QStringList{S("PIX_QRCODE")} : QStringList{S("TIPO_CHAVE"), S("CHAVE_PIX")};
        for (const QString &c : pix)
            if (!m.fieldByName(c).isNull()) m.fieldByName(c).clear();
    }
    const qlonglong favorecido = t.fieldByName(S("CODIGO_FAVORECIDO")).asInteger();
    // Remembered for later: DBEdit2Exit then makes no bank proposal, and aplica keeps the name
    // locked.
    favorecidoTravado_ = favorecido > 0;
    // The button writes the row's account or key to the supplier. With a separate favoured party
    // these are not the supplier's data, so it is switched off.
    B_AtualizaCadForn->setEnabled(favorecido == 0);
    if (favorecido > 0) {
        for (const char *b : {"SpeedButton29", "SpeedButton2", "SpeedButton8", "psqBancoBB1", "psqBancoReal1",
                              "psqBancoUnb1", "psqBancoCtb1", "psqBancoItau1", "psqBancoSantander1", "psqBancoBradesco"})
            if (QWidget *w = controle(S(b))) w->setEnabled(false);
        static const QStringList travados = {S("CODIGO_BANCO_FORNECEDOR"), S("CODIGO_AGENCIA_FORNECEDOR"),
                                             S("DIGITO_AGENCIA_FORNECEDOR"), S("DIGITO_CONTA_FORNECEDOR"),
                                             S("RAZAO_SOCIAL_FAVORECIDO"), S("CONTA_CORRENTE_FORNECEDOR"),
                                             S("CNPJ_CPF_FAVORECIDO")};
        // Found by column and not by control name, as the bank tabs have their own fields for the
        // same columns.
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

// Opens the bar-code reader with the settings of this company and workstation. FormShow calls it
// on each showing, so the port is closed before it is opened again. A failure ends in a message
// and does not keep the window from being used by hand.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConectaLeitorCodBar() {
    try {
        ComPortLeitor->fecha();
        const db::Result r = instrucoes_.titulo().database().exec(
            S("SELECT /*PRG #6018 */ porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor,\n"
              "       paridade_leitor, controle_fluxo_leitor\n"
              "  FROM valto_pcp.parametro_balanca WHERE codigo_empresa = :codigo_empresa AND estacao = :estacao"),
            db::Params{{S("codigo_empresa"), db::variantToInt(EmpresaAtual())}, {S("estacao"), NomeTerminal().toUpper()}});
        // A workstation without settings has no reader; that is no error and brings no message.
        if (r.rowCount() == 0) return;
        const serial::Configuracao c = serial::configuracaoDoParametro(r.value(0, 0), r.value(0, 1), r.value(0, 2),
                                                                       r.value(0, 3), r.value(0, 4), r.value(0, 5));
        QString erro;
        // Thrown to reach the common message below, which replaces the reader's own error text.
        if (!ComPortLeitor->abre(c, &erro)) throw Error(erro);
    } catch (const std::exception &) {
        messageBox(S("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro "
                     "de parâmetros ou no botão \"Leitor\" desta Tela!"),
                   QString(), Icon::Critical, Ok);
    }
}

// Lets the user change the reader's settings for now. The port is closed during the dialog and
// opened again afterwards, on Cancel with the settings it had before.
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
    // The list index is the enumeration's number and is cast back on OK, so the captions must keep
    // the order of serial::Paridade; the flow control below depends on serial::Fluxo in the same
    // way.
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
    // The new settings go to the reader and not to valto_pcp.parametro_balanca, so the next
    // showing of the window reads the stored ones again.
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

// Sends a reading to the field that suits the paying bank, its layout and the mode, wherever the
// focus is. With no row there is no bank to choose by, and the user is asked to enter it first.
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
        // The entry is not bound to the row. The pieces are cut by SetarCodBarraBoleto, which is
        // connected to Enter in this field.
        l->setText(codigo);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComLedChange(bool ligado) {
    // The prefix matches the labels of the slip sheets and those of the collection sheets, on
    // hidden tabs too, so a tab opened later shows the right state.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->objectName().startsWith(S("lblCodBar")))
            l->setText(ligado ? S("Leitor CodBar ativado") : S("Leitor CodBar desativado"));
}

namespace {
// Entry and layout choice of each paying bank; "237/CNAB 240" is the newer Bradesco tab.
struct EntradaBanco { const char *banco, *entrada, *escolha; };
// The names are those montaBoleto gives its controls from membroBoleto. If the two tables part,
// findChild returns null and SetarCodBarraBoleto returns without doing anything, so a new bank has
// to be entered in both.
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

// Bank 237 with layout "CNAB 240" looks for the key "237/CNAB 240"; any other case uses the plain
// number, such as "341". The result is null without a record or for a bank without an entry, and
// the three functions below pass that on.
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
// The grid has no name in the table. It is found beside the code entry, since montaBoleto puts
// both on the same sheet.
QTableWidget *TF_Titulo_Pagar_Detalhe_Modalidade::gradeBanco() const {
    QLineEdit *e = entradaCodigoBanco();
    return e ? e->parentWidget()->findChild<QTableWidget *>() : nullptr;
}

// Cuts the entered code into the pieces of the row's bar-code type and stores them. The work is
// done on a copy, so a refused code leaves the table as it was. The grid is drawn again before the
// refusal is shown, and from the table, so it shows the stored pieces and not those of the refused
// code.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto() {
    QLineEdit *entrada = entradaCodigoBanco();
    QComboBox *escolha = escolhaLeiauteBanco();
    if (!entrada || !escolha) return;
    const QString texto = entrada->text().trimmed();
    // An empty entry or a lone "!" is not taken as a code, and brings no message.
    if (texto.isEmpty() || texto == S("!")) return;
    db::Query &m = *MainTable;
    std::optional<modalidades::Recusa> recusa;
    if (m.editing()) {
        // The pieces depend on the type of code and on the layout chosen; no selection counts as
        // index 0, the bar code.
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

// Rebuilds Q_Grid and the visible grid from the row. Both are filled in the same order, which
// SetaValorCampoBoleto relies on when it matches them by line number.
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
    // Each cell set below would emit itemChanged, and the handler would write a half-filled grid
    // back into the row.
    const QSignalBlocker bloqueio(grade);
    grade->setRowCount(int(Q_Grid.size()));
    for (int r = 0; r < int(Q_Grid.size()); ++r) {
        auto *rotulo = new QTableWidgetItem(Q_Grid[size_t(r)].descricao);
        // The description names the piece and is not for editing; the value beside it stays
        // editable.
        rotulo->setFlags(rotulo->flags() & ~Qt::ItemIsEditable);
        grade->setItem(r, 0, rotulo);
        grade->setItem(r, 1, new QTableWidgetItem(Q_Grid[size_t(r)].valor));
    }
}

// Carries grid values to the row: true copies the whole grid, as the hook before the checks does,
// and false just the current line, after an edit of a cell. It does nothing unless the row is in
// edit and Q_Grid holds pieces, so an old grid has no effect on a viewed row.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos) {
    db::Query &m = *MainTable;
    QTableWidget *grade = gradeBanco();
    if (!m.editing() || !grade || Q_Grid.empty()) return;
    std::vector<modalidades::LinhaGrade> copiar;
    for (int r = 0; r < grade->rowCount() && r < int(Q_Grid.size()); ++r) {
        if (!todosCampos && r != grade->currentRow()) continue;
        // A cell without an item counts as empty text.
        Q_Grid[size_t(r)].valor = grade->item(r, 1) ? grade->item(r, 1)->text() : QString();
        copiar.push_back(Q_Grid[size_t(r)]);
    }
    // Starts empty on purpose: it ends up with the columns that the copied pieces give, and the
    // loop below therefore leaves the rest of the row alone.
    modalidades::Linha linha;
    modalidades::gradeParaLinha(copiar, linha);
    for (auto it = linha.constBegin(); it != linha.constEnd(); ++it) {
        const db::Field f = m.findField(it.key());
        if (f.isValid() && (f.value() != it.value() || f.isNull() != it.value().isNull())) f.setValue(it.value());
    }
}

// Opens one of the two ways of entering a collection slip. "B" frees the bar code and locks the
// four blocks; another value does the reverse. Banks without such a sheet are left alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::AlternaEntradaCodBarra(const QString &modo) {
    db::Query &m = *MainTable;
    const auto *mc = modalidades::membroContas(int(m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger()), leiaute_pagfor);
    if (!mc) return;
    const bool barra = modo == S("B");
    findChild<DBEdit *>(mc->codigo)->setReadOnly(!barra);
    for (const QString &b : mc->blocos) findChild<DBEdit *>(b)->setReadOnly(barra);
    // The due date is locked when the code itself contains one, in either mode. The title's issue
    // date is passed along for that decision.
    findChild<DBDateEdit *>(mc->vencimento)
        ->setReadOnly(modalidades::TemVencimentoCodBarra(m.fieldByName(S("CODIGO_BARRA_BOLETO")).asString(),
                                                         emissaoTitulo()));
    // The amount on this sheet is not for typing, whichever way of entry is open.
    findChild<DBEdit *>(mc->valor)->setReadOnly(true);
}

// Gives no date when the title's query lacks the column or the column is null, so callers can tell
// a missing date from a real one.
std::optional<QDate> TF_Titulo_Pagar_Detalhe_Modalidade::emissaoTitulo() {
    const db::Field f = instrucoes_.titulo().Q_TituloPagar->findField(S("DATA_EMISSAO"));
    if (!f.isValid() || f.isNull()) return std::nullopt;
    return f.asDate();
}

// Checks a collection slip's bar code and fills the columns that follow from it, on a copy of the
// row. A refusal throws before the copy is written back. It is used for a typed code and for one
// rebuilt from the four blocks.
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
    // The lock of the due date depends on the code, so it is decided again for the one just
    // accepted.
    if (const auto *mc = modalidades::membroContas(int(banco), leiaute_pagfor))
        findChild<DBDateEdit *>(mc->vencimento)->setReadOnly(modalidades::TemVencimentoCodBarra(codigo, emissaoTitulo()));
}

// Checks one block, numbered from 0, on leaving it. It acts just when the typed line is the chosen
// layout (index 1) and the row is in edit; otherwise tabbing through the locked blocks would bring
// refusals for empty ones.
void TF_Titulo_Pagar_Detalhe_Modalidade::blocoArrecadacaoExit(int bloco) {
    db::Query &m = *MainTable;
    const auto *mc = modalidades::membroContas(int(m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger()), leiaute_pagfor);
    if (!mc || !m.editing()) return;
    auto *escolha = findChild<QComboBox *>(mc->escolha);
    if (!escolha || escolha->currentIndex() != 1) return;
    std::array<QString, 4> blocos;
    for (int n = 0; n < 4; ++n)
        blocos[size_t(n)] = m.fieldByName(S("LINHA_DIGITAVEL_BLOCO") + QString::number(n + 1)).asString();
    // Filled by the check when it can give back a whole bar code; until then the block is accepted
    // and nothing else happens.
    std::optional<QString> codigo;
    if (auto r = modalidades::checaBlocoArrecadacao(blocos, bloco, codigo)) {
        messageBox(r->mensagem, r->titulo, iconeDe(r->aviso), Ok);
        throw valto::Abort();
    }
    if (codigo) {
        m.fieldByName(S("CODIGO_BARRA_BOLETO")).setValue(*codigo);
        // From here a rebuilt code takes the same path as a typed one, so both ways of entry fill
        // the row alike.
        codigoArrecadacaoExit();
    }
}

// Chooses where the focus goes after a refused block. The refusal of the block and that of the
// rebuilt code arrive as the same exception, so the check is run once more: if it passes now, the
// block was not at fault and the focus stays. Which field gets it depends on the bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::focoBlocoRecusado(int bloco) {
    db::Query &m = *MainTable;
    const qlonglong banco = m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger();
    std::array<QString, 4> blocos;
    for (int n = 0; n < 4; ++n)
        blocos[size_t(n)] = m.fieldByName(S("LINHA_DIGITAVEL_BLOCO") + QString::number(n + 1)).asString();
    // only the block's own check moves the focus; the rebuilt code's refusal keeps it
    std::optional<QString> codigo;
    if (!modalidades::checaBlocoArrecadacao(blocos, bloco, codigo)) return;
    const auto *mc = modalidades::membroContas(int(banco), leiaute_pagfor);
    if (!mc) return;
    QString nome;
    switch (modalidades::focoRecusaBloco(int(banco), blocos, bloco)) {
    case modalidades::FocoBloco::Proprio: nome = mc->blocos[bloco]; break;
    case modalidades::FocoBloco::CodigoBarra: nome = mc->codigo; break;
    case modalidades::FocoBloco::Bloco1: nome = mc->blocos[0]; break;
    }
    if (QWidget *w = controle(nome)) w->setFocus();
}

// Checks the credit bank when its field is left, by the variant of the paying bank. The name is
// looked up beforehand and stays unset for an empty code or an unknown bank; the core then decides
// on the name to store, the message and whether to stop.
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
    // A message and a stop are separate answers: some cases may warn and put the focus back
    // without throwing.
    if (s.mensagem) {
        messageBox(s.mensagem->mensagem, s.mensagem->titulo, iconeDe(s.mensagem->aviso), Ok);
        campo->setFocus();
    }
    if (s.aborta) throw valto::Abort();
}

// Works out the parameter and description of a tax payment code. Both columns are written before
// the message, also when the code is refused, so they do not keep the values of an earlier code.
// No Abort follows: the user may leave the field and correct the code later.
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

// Checks the key against its type. saidaChavePix receives the key by reference and may rewrite it,
// which is why the result is compared with the row and stored when it differs. B_GravaClick calls
// this too, and there the Abort stops the save.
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

// Adds the Banrisul guard before the common save and turns refusals of the rows' own checks into
// message boxes. Both cases end in Abort, so callers do not go on as if the row had been stored.
void TF_Titulo_Pagar_Detalhe_Modalidade::Grava() {
    db::Query &m = *MainTable;
    if (m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() == 41) {
        modalidades::EscolhaBanrisul e;
        // Index 2 is the PIX clearing choice of this list, so its items must keep their order.
        e.compensacaoPix = rgpBanrisulCamaraCompensacao->currentIndex() == 2;
        // A disabled list may still show an old selection, which does not count as a key type
        // chosen.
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
        // The field is chosen by the wording of the message, so a change to that text in the
        // checks also changes where the focus goes. DBEdit1 and DBComboBox1 belong to the old
        // Bradesco tab, and on other tabs the visibility test leaves the focus where it is.
        if (r.recusa.mensagem.startsWith(S("O valor a pagar")) && DBEdit1->isVisible() && DBEdit1->isEnabled())
            DBEdit1->setFocus();
        else if (r.recusa.mensagem.contains(S("linha digitável do Boleto")) && DBComboBox1->isVisible() &&
                 DBComboBox1->isEnabled())
            DBComboBox1->setFocus();
        throw valto::Abort();
    }
}


// Makes one of two kinds of mode list. Banks with modosDoBanco get a lookup list fed by
// Q_ModalidadePagFor and bound to the column. The rest get a fixed list that is not bound:
// modoEscolhido writes the row from it and sincronizaModos sets it from the row. The caller must
// pass a bank that has a profile.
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
    // Without this the new list would show its first mode although none has been chosen.
    c->setCurrentIndex(-1);
    // Copied from the profile for the handler, so that a pick finds the same profile again however
    // leiaute_pagfor has changed since.
    const QString l = p->leiaute;
    connect(c, &QComboBox::activated, this, [this, banco, l, c] { guard([&] { modoEscolhido(banco, l, c); }); });
    return c;
}

QComboBox *TF_Titulo_Pagar_Detalhe_Modalidade::comboDeModos(int banco, const QString &leiaute) const {
    const modalidades::PerfilBanco *p = modalidades::perfilBanco(banco, leiaute);
    return p ? findChild<QComboBox *>(p->controleModos) : nullptr;
}

// A state that is neither insert nor edit counts as viewing.
modalidades::EstadoLinha TF_Titulo_Pagar_Detalhe_Modalidade::estadoLinha() const {
    const db::Query &m = *MainTable;
    return m.state() == db::DataSetState::Insert ? modalidades::EstadoLinha::Insercao
           : m.state() == db::DataSetState::Edit ? modalidades::EstadoLinha::Edicao
                                                 : modalidades::EstadoLinha::Consulta;
}

// A copy: the rules may change it freely, and nothing reaches the table until it is written back.
modalidades::Linha TF_Titulo_Pagar_Detalhe_Modalidade::linhaAtual() const {
    db::Query &m = *MainTable;
    modalidades::Linha linha;
    for (int i = 0; i < m.fieldCount(); ++i) linha.insert(m.field(i).fieldName().toLower(), m.field(i).value());
    return linha;
}

// Writes values in a given order, for columns where the order matters, and then the rest in
// whatever order the hash gives. With ordem a, b and values for b and c, a is skipped for lack of
// a value, b is written, then c. Unknown columns and unchanged values are passed over.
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

// Proposes the beneficiary's bank by falling back in three steps: the bank stored for this
// instruction, the one on the supplier's record, and the supplier's active account with the lowest
// id. A new row that is not stored yet finds nothing in the first step.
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
    // No result means that the title or its supplier was not found. A result with a null inside
    // means that they were found but no bank is known, and callers treat the two differently.
    if (!r.rowCount()) return std::nullopt;
    return r.value(0, 0);
}

// Handles a mode picked by the user: gathers what mudancaModo needs, writes its answer to the row,
// then lays out the tab. The row is written before the layout is worked out, because
// ConfiguraCamposModalidade reads the new mode from there.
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
    // Stays null for lists that come from the database and for an index outside the profile, and
    // tem then answers false, so no extra lookups are made.
    const modalidades::ItemModo *item =
        !p->modosDoBanco && e.item >= 0 && e.item < int(p->itens.size()) ? &p->itens[size_t(e.item)] : nullptr;
    const auto tem = [&](modalidades::Gancho g) {
        return item && std::find(item->ganchos.begin(), item->ganchos.end(), g) != item->ganchos.end();
    };
    // The supplier's key is read just for an item with this hook, and just when the row can take
    // it.
    if (m.editing() && tem(modalidades::Gancho::PixTransferencia)) {
        const QVariant fornecedor = instrucoes_.titulo().Q_TituloPagar->fieldByName(S("CODIGO_FORNECEDOR")).value();
        e.chavePixFornecedor = RetornaCampo(S("VALTO_MAT.FORNECEDOR"), S("CHAVE_PIX"), S("CODIGO_FORNECEDOR"), QString(),
                                            fornecedor);
        e.tipoChaveFornecedor = RetornaCampo(S("VALTO_MAT.FORNECEDOR"), S("TIPO_CHAVE"), S("CODIGO_FORNECEDOR"),
                                             QString(), fornecedor);
    }
    if (m.editing() && tem(modalidades::Gancho::PropostaBancoSantander) &&
        m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger() == 33) {
        // The name is looked up when there is a bank to name; a missing proposal and a proposal of
        // null both leave it empty.
        e.bancoProposto = propostaBancoFornecedor();
        if (e.bancoProposto && !e.bancoProposto->isNull())
            e.nomeBancoProposto = RetornaCampo(S("VALTO_FIN.BANCO"), S("NOME"), S("CODIGO_BANCO"), QString(),
                                               *e.bancoProposto);
    }
    if (p->avisaObservacao) {
        const db::Field obs = instrucoes_.titulo().Q_TituloPagar->findField(S("OBSERVACAO_PAGFOR"));
        // An absent column leaves the note unset, so the warning depends on what the title really
        // holds.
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
    // The sheets of the former mode are hidden before the new layout decides which ones come back.
    for (const QString &f : p->ocultaAntes)
        if (QWidget *w = controle(f))
            if (auto *pc = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                pc->setTabVisible(pc->indexOf(w), false);
    // the old Bradesco and HSBC tabs lay themselves out by the mode
    if (banco == 399 || (banco == 237 && leiaute != S("CNAB 240"))) aplica(modalidades::leiauteAoMostrar(entrada()));
    if (r.saidaBancoBoleto) saidaBancoBoletoAtual();
    ConfiguraCamposModalidade();
    // Comes last, as the layout applied just before may have hidden this sheet or brought another
    // to the front.
    if (!r.folhaAtiva.isEmpty())
        if (QWidget *w = controle(r.folhaAtiva))
            if (auto *pc = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
                pc->setTabVisible(pc->indexOf(w), true);
                pc->setCurrentWidget(w);
            }
}

// Sets a fixed mode list to the item that matches the row. Lists from the database are bound to
// the column and follow the row by themselves.
void TF_Titulo_Pagar_Detalhe_Modalidade::sincronizaModos() {
    db::Query &m = *MainTable;
    const modalidades::Linha linha = linhaAtual();
    const int banco = int(m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger());
    const modalidades::PerfilBanco *p = modalidades::perfilBanco(banco, leiaute_pagfor);
    if (!p || p->modosDoBanco) return;
    if (QComboBox *c = findChild<QComboBox *>(p->controleModos)) {
        // Keeps the change of index from reaching listeners as if a mode had been chosen; the row
        // is the source here and must not be written.
        const QSignalBlocker b(c);
        c->setCurrentIndex(modalidades::itemDaLinha(*p, linha));
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreTabelasBanco() {
    const QVariant banco = MainTable->fieldByName(S("CODIGO_BANCO_MODALIDADE")).value();
    for (db::Query *q : {Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto}) {
        // A query has to be closed and opened again for the new bank code to take effect.
        q->close();
        q->paramByName(S("codigo_banco")).setValue(banco);
        q->open();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick() {
    db::Query &m = *MainTable;
    // the PIX key is checked before anything is posted
    if (m.fieldByName(S("MODALIDADE_PAGAMENTO")).asString() == S("45")) chavePixExit();
    // Not reached when chavePixExit throws, so a refused key stops the save before the base class
    // begins it.
    TF_DetailGrid2::B_GravaClick();
}

// Copies the row's bank account to the supplier's record. Branch and account pass through numeric
// on their way to text, which drops leading zeros: "0123" is stored as 123. Text that is no number
// makes the statement fail, which B_AtualizaCadFornClick reports.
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

// Updates the supplier's record from the row after a confirmation. For banks 341, 237, 41 and 637
// in mode "45" or "47" the PIX key and its type are written; in other cases it is the bank
// account.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick() {
    if (messageBox(S("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do "
                     "fornecedor?"),
                   QString(), Icon::Information, Yes | No) != Yes)
        return;
    db::Query &m = *MainTable;
    const qlonglong banco = m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger();
    const QString modo = m.fieldByName(S("MODALIDADE_PAGAMENTO")).asString();
    const bool pix = (banco == 341 || banco == 237 || banco == 41 || banco == 637) && (modo == S("45") || modo == S("47"));
    // Ends in Abort, so nothing after a call to it runs and no return is needed there.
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
        // The statement below reads the key from the row, so a key rewritten by the check is
        // stored there first.
        if (m.editing() && chave != m.fieldByName(S("CHAVE_PIX")).asString()) m.fieldByName(S("CHAVE_PIX")).setValue(chave);
        const db::Result r = instrucoes_.titulo().database().exec(
            S("UPDATE /*PRG #6018 */ valto_mat.fornecedor SET tipo_chave = :tipo_chave, chave_pix = :chave_pix"
              " WHERE codigo_fornecedor = :fornecedor::numeric"),
            db::Params{{S("tipo_chave"), m.fieldByName(S("TIPO_CHAVE")).asString()},
                       {S("chave_pix"), m.fieldByName(S("CHAVE_PIX")).asString()},
                       {S("fornecedor"),
                        instrucoes_.titulo().Q_TituloPagar->fieldByName(S("CODIGO_FORNECEDOR")).value()}});
        // A statement that matches no supplier raises no database error, so the count of rows is
        // what shows the failure.
        if (r.affectedRows() == 0) falha();
    } catch (const valto::Abort &) {
        // Passed on unchanged: falha has already shown its message, and going through the handler
        // below could show it twice.
        throw;
    } catch (const std::exception &) {
        falha();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PageControl1Change() { ConfiguraCamposModalidade(); }

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton5Click() {
    // A function set in abreCadastro takes the place of the standard bank register.
    if (abreCadastro) abreCadastro(this);
    else abreCadastroBancos(this);
}

// Searches a paying bank by name. The list is limited to banks that send payment files, the same
// condition that DBEdit2Exit applies, so a bank picked here is not turned away for lacking them.
void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click() {
    DBEdit2->setFocus();
    TF_PesquisaGlobal pesquisa(this);
    pesquisa.Query->setSql(S("SELECT /*PRG #6018 */ nome AS \"Nome\", codigo_banco AS \"Código\" FROM valto_fin.banco"
                             " WHERE upper(nome) LIKE :WordSearch AND remessa_pagamento_eletronico IS NOT NULL"));
    // The second column of the SELECT is the bank code, which is converted to a number below.
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = true;
    const QVariant r = pesquisa.Open();
    // The search was closed without a choice; the row stays as it is and is not put into edit.
    if (r.isNull() || !r.isValid()) return;
    db::Query &m = *MainTable;
    if (!m.editing()) m.edit();
    m.fieldByName(S("CODIGO_BANCO_MODALIDADE")).setValue(r.toLongLong());
    // Called by hand, because writing the field is no exit and the tab would otherwise still
    // belong to the former bank.
    DBEdit2Exit();
}

// The person type follows the beneficiary's document, so a company's CNPJ
// never stands beside "Física".
void TF_Titulo_Pagar_Detalhe_Modalidade::nomeFavorecidoExit() {
    db::Query &m = *MainTable;
    // Without a payee's name there is no one to classify, so the person type stays as it is.
    if (!m.editing() || m.fieldByName(S("RAZAO_SOCIAL_FAVORECIDO")).asString().isEmpty()) return;
    const QString tipo = modalidades::tipoPessoaDoDocumento(m.fieldByName(S("CNPJ_CPF_FAVORECIDO")).asString());
    if (m.fieldByName(S("TIPO_PESSOA_FAVORECIDO")).asString() != tipo) m.fieldByName(S("TIPO_PESSOA_FAVORECIDO")).setValue(tipo);
}

// Looks up the credit bank's name and stores it. A null or zero code leaves the old name alone.
// propagaErro decides about a failing lookup: true passes the error to the caller, as aplica
// wants, and false drops it and keeps the name, as on leaving a field or picking a mode.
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
    // A bank that is not found gives an empty text, so the name of another bank does not stay
    // beside the new code.
    const QVariant texto = nome.isNull() || !nome.isValid() ? QVariant(QString()) : QVariant(nome.toString());
    if (m.editing() && m.fieldByName(S("BANCO_CREDITO")).value() != texto) m.fieldByName(S("BANCO_CREDITO")).setValue(texto);
}

VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_Detalhe_Modalidade);

} // namespace valto::ui
