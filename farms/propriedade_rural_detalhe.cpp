/*
 * Builds the farm editing window and runs its saving, postal-code lookup and closing checks. The
 * base constructor creates the widgets and records in ligacoes_ which field belongs to which one,
 * and FormShow later binds those pairs to MainTable, so nothing is tied to data before the window
 * is shown. The derived class adds behaviour and reads settings and the blocking history from the
 * list that opened it. Lookups leave their result in F_CEP->Dados, from which preencheDoCep fills
 * the row. Both save buttons pass through preparaGravacao first, and FormClose has its own check
 * that can keep the window open.
 */
#include "propriedade_rural_detalhe.h"
#include "framework/acao_da_gravacao.h"
#include "framework/controls.h"
#include "framework/registro_janelas.h"

#include "cep_cadastro.h"

#include "farms/cep_pesquisa.h"
#include "farms/core/regras_propriedade.h"
#include "farms/propriedade_rural.h"
#include "farms/propriedade_rural_detalhe_documentos.h"
#include "farms/prioridade_monitoramento.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace valto::ui {

namespace {

using propriedades::EstadoLinha;

// Reduces the dataset's states to the three the farm rules know; a closed dataset, like one that
// is just browsing, falls to the default and counts as Consulta.
EstadoLinha estadoDe(const db::Query &q) {
    switch (q.state()) {
    case db::DataSetState::Insert: return EstadoLinha::Insercao;
    case db::DataSetState::Edit: return EstadoLinha::Edicao;
    default: return EstadoLinha::Consulta;
    }
}

// Digits and backspace only.
class FiltroNumeroAdepara : public QObject {
public:
    using QObject::QObject;
    // Returning true consumes the key press, so the edit does not receive it; other events go on
    // to the normal handling.
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            const QString t = k->text();
            // Keys that carry no text, such as the arrows or Shift alone, are let through before
            // the character test, which also keeps t.at(0) off an empty string.
            if (!t.isEmpty() && !propriedades::teclaAceitaNumeroAdepara(t.at(0))) return true;
        }
        return QObject::eventFilter(o, e);
    }
};

} // namespace

// Lays out the window without touching a dataset. Widgets get a Qt parent and are freed with it,
// so the members are plain pointers. A field added here also needs its entry in ligacoes_, or
// FormShow will not bind it.
TCF_PropriedadeRuralDetalhe::TCF_PropriedadeRuralDetalhe(QWidget *parent) : TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("F_PropriedadeRuralDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes das Propriedades Rurais"));
    B_Novo->setToolTip(QStringLiteral("Gravar e inserir um registro"));
    B_Grava->setToolTip(QStringLiteral("Gravar e fechar a tela"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    auto *lay = new QVBoxLayout(ClientArea);
    PageControl1 = new QTabWidget(ClientArea);
    lay->addWidget(PageControl1);
    // Takes the tab widget as a parameter because both the outer PageControl1 and the inner
    // PageControl2 use it. Tabs appear in the order of the calls.
    auto pagina = [](QTabWidget *tabs, const QString &nome, const QString &titulo) {
        auto *w = new QWidget(tabs);
        w->setObjectName(nome);
        tabs->addTab(w, titulo);
        return w;
    };
    TabSheet1 = pagina(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Dados G&erais"));
    TabSheet3 = pagina(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("Dados &Complementares"));
    tabDocumentos = pagina(PageControl1, QStringLiteral("tabDocumentos"), QStringLiteral("Documentos"));
    TabSheet9 = pagina(PageControl1, QStringLiteral("TabSheet9"), QStringLiteral("D&istância"));
    TabSheet4 = pagina(PageControl1, QStringLiteral("TabSheet4"), QStringLiteral("C&aracterização do Sistema Produtivo"));
    TabSheet2 = pagina(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("&Histórico Bloqueio"));
    tabHistoricoMonitoramento =
        pagina(PageControl1, QStringLiteral("tabHistoricoMonitoramento"), QStringLiteral("Histórico Monitoramento"));

    // Creates an edit and queues its field name in ligacoes_; the binding itself waits for
    // FormShow. With maiusculas set, typed text is turned to upper case as it is entered.
    auto edit = [this](QWidget *pai, const QString &nome, const QString &campo, bool maiusculas = false) {
        auto *e = new DBEdit(pai);
        e->setObjectName(nome);
        if (maiusculas)
            connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
                if (t != t.toUpper()) {
                    const int pos = e->cursorPosition();
                    // setText moves the cursor to the end, so the position saved above is put
                    // back; otherwise correcting a letter in the middle of a word would throw the
                    // user to its end.
                    e->setText(t.toUpper());
                    e->setCursorPosition(pos);
                    // setText does not emit textEdited, so it is emitted by hand to give other
                    // listeners the upper-case text. This re-enters the handler once: typing "a"
                    // after "F" gives "Fa", which becomes "FA", and the second pass finds "FA"
                    // equal to its upper case and stops.
                    emit e->textEdited(e->text());
                }
            });
        ligacoes_.append({e, campo});
        return e;
    };
    auto memo = [this](QWidget *pai, const QString &campo) {
        auto *m = new DBMemo(pai);
        ligacoes_.append({m, campo});
        return m;
    };
    // Takes pairs of shown text and stored code, in that order. Callers that need the code, such
    // as the DBRadioGroup20 handler, read it with currentData, not from the visible text.
    auto escolha = [this](QWidget *pai, const QString &campo, const QList<QPair<QString, QString>> &itens) {
        auto *c = new DBComboBox(pai);
        for (const auto &[texto, valor] : itens) c->addValue(texto, valor);
        ligacoes_.append({c, campo});
        return c;
    };

    // Dados gerais
    auto *g = new QFormLayout(TabSheet1);
    Label1 = new QLabel(QStringLiteral("Pecuarista"), TabSheet1);
    // A plain label with no entry in ligacoes_, so FormShow has to set its text by hand.
    DBText1 = new QLabel(TabSheet1);
    g->addRow(Label1, DBText1);
    DBEdit2 = edit(TabSheet1, QStringLiteral("DBEdit2"), QStringLiteral("DESCRICAO"), true);
    g->addRow(QStringLiteral("Propriedade Rural"), DBEdit2);
    auto *linhaCep = new QHBoxLayout;
    DBEdit6 = edit(TabSheet1, QStringLiteral("DBEdit6"), QStringLiteral("CEP"), true);
    DBEdit6->setEditMask(QStringLiteral("99999\\-999;1;_"));
    SpeedButton8 = new QToolButton(TabSheet1);
    SpeedButton8->setText(QStringLiteral("..."));
    SpeedButton8->setToolTip(QStringLiteral("Consulta código do CEP"));
    sbCadastroCep = new QToolButton(TabSheet1);
    sbCadastroCep->setObjectName(QStringLiteral("sbCadastroCep"));
    sbCadastroCep->setText(QStringLiteral("+"));
    sbCadastroCep->setToolTip(QStringLiteral("Cadastrar Cep"));
    linhaCep->addWidget(DBEdit6);
    linhaCep->addWidget(SpeedButton8);
    linhaCep->addWidget(sbCadastroCep);
    g->addRow(QStringLiteral("Cep"), linhaCep);
    DBEdit3 = edit(TabSheet1, QStringLiteral("DBEdit3"), QStringLiteral("ENDERECO"), true);
    g->addRow(QStringLiteral("Endereço"), DBEdit3);
    DBEdit10 = edit(TabSheet1, QStringLiteral("DBEdit10"), QStringLiteral("NUMERO"));
    g->addRow(QStringLiteral("Nro."), DBEdit10);
    DBEdit8 = edit(TabSheet1, QStringLiteral("DBEdit8"), QStringLiteral("BAIRRO"), true);
    g->addRow(QStringLiteral("Bairro"), DBEdit8);
    // City and state are also unbound labels. FormShow and preencheDoCep write them, and other
    // code that changes CIDADE or UF has to refresh them too.
    DBText3 = new QLabel(TabSheet1);
    DBText4 = new QLabel(TabSheet1);
    g->addRow(QStringLiteral("Cidade"), DBText3);
    g->addRow(QStringLiteral("UF"), DBText4);
    // Kept as a member, unlike the captions passed as bare strings, because ExibeNumeroADEPARA
    // shows and hides it together with DBEdit5.
    lblNumeroADEPARA = new QLabel(QStringLiteral("Número ADEPARA"), TabSheet1);
    DBEdit5 = edit(TabSheet1, QStringLiteral("DBEdit5"), QStringLiteral("NUMERO_ADEPARA"));
    // installEventFilter does not take ownership; making the edit the filter's parent ties their
    // lifetimes together.
    DBEdit5->installEventFilter(new FiltroNumeroAdepara(DBEdit5));
    g->addRow(lblNumeroADEPARA, DBEdit5);
    edtCNPJProdutor = edit(TabSheet1, QStringLiteral("edtCNPJProdutor"), QStringLiteral("CNPJ_PROPRIEDADE"));
    g->addRow(QStringLiteral("CNPJ Propriedade"), edtCNPJProdutor);
    Label2 = new QLabel(QStringLiteral("Inscrição Produtor"), TabSheet1);
    DBEdit1 = edit(TabSheet1, QStringLiteral("DBEdit1"), QStringLiteral("INSCRICAO_PRODUTOR"), true);
    g->addRow(Label2, DBEdit1);
    dbeCAEPF = edit(TabSheet1, QStringLiteral("dbeCAEPF"), QStringLiteral("CAEPF"));
    g->addRow(QStringLiteral("CAEPF"), dbeCAEPF);
    DBEdit7 = edit(TabSheet1, QStringLiteral("DBEdit7"), QStringLiteral("TELEFONE"));
    g->addRow(QStringLiteral("Telefone"), DBEdit7);
    DBMemo1 = memo(TabSheet1, QStringLiteral("ROTEIRO"));
    g->addRow(QStringLiteral("Roteiro"), DBMemo1);
    DBMemo2 = memo(TabSheet1, QStringLiteral("OBSERVACAO"));
    g->addRow(QStringLiteral("Observação"), DBMemo2);
    DBEdit4 = edit(TabSheet1, QStringLiteral("DBEdit4"), QStringLiteral("ALIQUOTA_FUNRURAL"));
    g->addRow(QStringLiteral("Alíquota DESCONTO (%)"), DBEdit4);
    DBCheckBox1 = new DBCheckBox(QStringLiteral("Habilitada para União Européia"), TabSheet1);
    // Check boxes are not made by the helper lambdas above, so the binding is queued by hand.
    ligacoes_.append({DBCheckBox1, QStringLiteral("HABILITADO_UE")});
    g->addRow(DBCheckBox1);
    FirstTabField = DBEdit2;

    // Dados complementares
    auto *c = new QFormLayout(TabSheet3);
    DBEdit11 = edit(TabSheet3, QStringLiteral("DBEdit11"), QStringLiteral("NIRF"));
    c->addRow(QStringLiteral("NIRF"), DBEdit11);
    DBEdit12 = edit(TabSheet3, QStringLiteral("DBEdit12"), QStringLiteral("INCRA"));
    c->addRow(QStringLiteral("INCRA"), DBEdit12);
    DBEdit13 = edit(TabSheet3, QStringLiteral("DBEdit13"), QStringLiteral("AREA_PROPRIEDADE"));
    c->addRow(QStringLiteral("Área Propriedade (Hectare)"), DBEdit13);
    // A combo box in spite of the member's name, like the other DBRadioGroup members. The stored
    // codes are C for Criação and O for Confinamento.
    DBRadioGroup1 = escolha(TabSheet3, QStringLiteral("TIPO_ESTABELECIMENTO"),
                            {{QStringLiteral("Criação"), QStringLiteral("C")}, {QStringLiteral("Confinamento"), QStringLiteral("O")}});
    c->addRow(QStringLiteral("Tipo Estabelecimento"), DBRadioGroup1);
    DBEdit14 = edit(TabSheet3, QStringLiteral("DBEdit14"), QStringLiteral("LATITUDE"));
    c->addRow(QStringLiteral("Latitude"), DBEdit14);
    DBEdit15 = edit(TabSheet3, QStringLiteral("DBEdit15"), QStringLiteral("LONGITUDE"));
    c->addRow(QStringLiteral("Longitude"), DBEdit15);
    DBEdit16 = edit(TabSheet3, QStringLiteral("DBEdit16"), QStringLiteral("MUNICIPIO_PROXIMO"));
    c->addRow(QStringLiteral("Município mais Próximo"), DBEdit16);
    DBMemo3 = memo(TabSheet3, QStringLiteral("ACESSO_PROPRIEDADE"));
    c->addRow(QStringLiteral("Acesso a Propriedade"), DBMemo3);
    // Here the shown text is also the stored value. Rewording an entry changes what is written to
    // CLASSIFICACAO_PRODUTOR, and rows saved with the earlier wording would no longer match it.
    QList<QPair<QString, QString>> classificacoes;
    for (const char *t : {"Proprietário", "Condomínio", "Arrendatário", "Comodatário", "Posseiro", "Filiação", "Cônjude",
                          "Sócio", "Outros"})
        classificacoes.append({QString::fromUtf8(t), QString::fromUtf8(t)});
    DBComboBox1 = escolha(TabSheet3, QStringLiteral("CLASSIFICACAO_PRODUTOR"), classificacoes);
    c->addRow(QStringLiteral("Classificação Produtor"), DBComboBox1);
    DBEdit17 = edit(TabSheet3, QStringLiteral("DBEdit17"), QStringLiteral("NUMERO_CAR"));
    c->addRow(QStringLiteral("Cadastro Ambiental Rura(CAR)"), DBEdit17);
    DBEdit18 = edit(TabSheet3, QStringLiteral("DBEdit18"), QStringLiteral("NUMERO_TITULO"));
    c->addRow(QStringLiteral("No. Título Propriedade"), DBEdit18);
    edtInscricaoFundepec = edit(TabSheet3, QStringLiteral("edtInscricaoFundepec"), QStringLiteral("NUMERO_INSCRICAO_FUNDEPEC"));
    c->addRow(QStringLiteral("Cred. Fundepec"), edtInscricaoFundepec);
    edtCCIR = edit(TabSheet3, QStringLiteral("edtCCIR"), QStringLiteral("CCIR"));
    c->addRow(QStringLiteral("CCIR"), edtCCIR);
    edtNrMatricula = edit(TabSheet3, QStringLiteral("edtNrMatricula"), QStringLiteral("NUMERO_MATRICULA"));
    c->addRow(QStringLiteral("Nr. Matrícula"), edtNrMatricula);

    // Caracterização do sistema produtivo
    auto *l4 = new QVBoxLayout(TabSheet4);
    PageControl2 = new QTabWidget(TabSheet4);
    l4->addWidget(PageControl2);
    auto *tab5 = pagina(PageControl2, QStringLiteral("TabSheet5"), QStringLiteral("Inf&ra-estrutura e Logística da Produção"));
    auto *g5 = new QFormLayout(tab5);
    // Caption and column of each yes/no item. One loop builds the rows, so a new item needs just a
    // line here and its column in the table; the order is both the order on screen and the order
    // in Infraestrutura.
    const QList<QPair<const char *, const char *>> infra = {
        {"Curral de Apartação", "CURRAL_APARTACAO"}, {"Embarcadouro", "EMBARCADOURO"},
        {"Conchos para Suplementação", "CONCHOS"}, {"Depósito para Insumos", "INSUMOS"}, {"Silos", "SILOS"},
        {"Máquinas e Equipamentos", "MAQUINAS_EQUIPAMENTO"}, {"Depósito de Dejetos", "DEJETOS"},
        {"Suinocultura", "SUINOCULTURA"}, {"Brete de Contentação", "BRETE_CONTENTACAO"},
        {"Instalação para Confinamento", "INSTALACAO_CONFINAMENTO"}, {"Balança", "BALANCA"},
        {"Farmácia Veterinária", "FARMACIA_VETERINARIA"}, {"Fábrica de Ração", "FABRICA_RACAO"},
        {"Escritório", "ESCRITORIO"}, {"Coletores de Lixo", "COLETORES_LIXO"}, {"Avicultura", "AVICULTURA"}};
    for (const auto &[titulo, campo] : infra) {
        // Stores "1" for yes and "0" for no.
        auto *cb = escolha(tab5, QString::fromUtf8(campo),
                           {{QStringLiteral("Sim "), QStringLiteral("1")}, {QStringLiteral("Não"), QStringLiteral("0")}});
        Infraestrutura.append(cb);
        g5->addRow(QString::fromUtf8(titulo), cb);
    }
    auto *tab6 = pagina(PageControl2, QStringLiteral("TabSheet6"), QStringLiteral("&Tipos da Exploração Pecuária"));
    auto *g6 = new QVBoxLayout(tab6);
    // Same scheme as the infrastructure table, with a check box for each column; several may be
    // ticked at once because each has its own field.
    for (const auto &[titulo, campo] : QList<QPair<const char *, const char *>>{
             {"Cria", "PECUARIA_CRIA"}, {"Recria", "PECUARIA_RECRIA"}, {"Engorda", "PECUARIA_ENGORDA"}, {"Leite", "PECUARIA_LEITE"}}) {
        auto *cb = new DBCheckBox(QString::fromUtf8(titulo), tab6);
        ligacoes_.append({cb, QString::fromUtf8(campo)});
        Exploracao.append(cb);
        g6->addWidget(cb);
    }
    auto *tab7 = pagina(PageControl2, QStringLiteral("TabSheet7"), QStringLiteral("Siste&mas de Criação e Alimentação"));
    DBRadioGroup18 = escolha(tab7, QStringLiteral("CRIACAO_ALIMENTACAO"),
                             {{QStringLiteral("Intensivo"), QStringLiteral("I")},
                              {QStringLiteral("Semi-intensivo"), QStringLiteral("S")},
                              {QStringLiteral("Extensivo"), QStringLiteral("E")}});
    (new QVBoxLayout(tab7))->addWidget(DBRadioGroup18);
    auto *tab8 = pagina(PageControl2, QStringLiteral("TabSheet8"), QStringLiteral("&Pastagem/ Aguada/ Roçada"));
    auto *g8 = new QFormLayout(tab8);
    DBMemoPastagem = memo(tab8, QStringLiteral("PASTAGEM"));
    g8->addRow(QStringLiteral("Pastagem (Descrever)"), DBMemoPastagem);
    DBMemoAguada = memo(tab8, QStringLiteral("TIPOS_AGUADA"));
    g8->addRow(QStringLiteral("Tipos de Aguada (Descrever)"), DBMemoAguada);
    // Mecânica is stored as E, since M already stands for Manual. The letters have meaning only
    // within their own column: E is Extensivo in CRIACAO_ALIMENTACAO and Enterramento in
    // DESTINO_ANIMAL_MORTO.
    DBRadioGroupRocada = escolha(tab8, QStringLiteral("TIPOS_ROCADA"),
                                 {{QStringLiteral("Manual"), QStringLiteral("M")},
                                  {QStringLiteral("Mecânica"), QStringLiteral("E")},
                                  {QStringLiteral("Herbicida"), QStringLiteral("H")},
                                  {QStringLiteral("Outros"), QStringLiteral("O")}});
    g8->addRow(QStringLiteral("Tipos de Roçada"), DBRadioGroupRocada);
    auto *tab11 = pagina(PageControl2, QStringLiteral("TabSheet11"), QStringLiteral("&Destino dos animais mortos"));
    auto *g11 = new QVBoxLayout(tab11);
    DBRadioGroup20 = escolha(tab11, QStringLiteral("DESTINO_ANIMAL_MORTO"),
                             {{QStringLiteral("Cremação"), QStringLiteral("C")},
                              {QStringLiteral("Enterramento"), QStringLiteral("E")},
                              {QStringLiteral("Outros"), QStringLiteral("O")}});
    // Free text that goes with the destination above. Its visibility follows the chosen code, set
    // on change by the derived constructor and on opening by FormShow.
    DBMemo6 = memo(tab11, QStringLiteral("DESTINO_MORTO_OUTROS"));
    g11->addWidget(DBRadioGroup20);
    g11->addWidget(DBMemo6);

    // Distâncias
    {
        auto *v = new QVBoxLayout(TabSheet9);
        auto *barra = new QHBoxLayout;
        SpeedButton5 = new QToolButton(TabSheet9);
        SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
        SpeedButton5->setText(QStringLiteral("+"));
        SpeedButton5->setToolTip(QStringLiteral("Inclui a Distancia da Propriedade"));
        SpeedButton7 = new QToolButton(TabSheet9);
        SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
        SpeedButton7->setText(QStringLiteral("-"));
        SpeedButton7->setToolTip(QStringLiteral("Exclui a Distancia da Propriedade"));
        barra->addWidget(SpeedButton5);
        barra->addWidget(SpeedButton7);
        barra->addStretch();
        v->addLayout(barra);
        DBGrid2 = new DbGrid(TabSheet9);
        DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
        // Cells cannot be typed into directly; the buttons above are there for adding and removing
        // rows.
        DBGrid2->setReadOnly(true);
        v->addWidget(DBGrid2);
        PopupMenu3 = new QMenu(DBGrid2);
    }

    // Documentos
    {
        auto *v = new QVBoxLayout(tabDocumentos);
        auto *barra = new QHBoxLayout;
        auto botao = [this](const QString &nome, const QString &texto, const QString &dica) {
            auto *b = new QToolButton(tabDocumentos);
            b->setObjectName(nome);
            b->setText(texto);
            b->setToolTip(dica);
            return b;
        };
        btnInserirDocumento = botao(QStringLiteral("btnInserirDocumento"), QStringLiteral("+"), QStringLiteral("Incluir arquivo"));
        btnExcluirDocumento = botao(QStringLiteral("btnExcluirDocumento"), QStringLiteral("-"), QStringLiteral("Excluir Arquivo"));
        btnAlterarDocumentos = botao(QStringLiteral("btnAlterarDocumentos"), QStringLiteral("..."), QStringLiteral("Altera Item"));
        naoPesquisa(btnAlterarDocumentos); // opens the document, searches nothing
        barra->addWidget(btnInserirDocumento);
        barra->addWidget(btnExcluirDocumento);
        barra->addWidget(btnAlterarDocumentos);
        barra->addStretch();
        v->addLayout(barra);
        grdDocumentos = new DbGrid(tabDocumentos);
        grdDocumentos->setObjectName(QStringLiteral("grdDocumentos"));
        grdDocumentos->setReadOnly(true);
        v->addWidget(grdDocumentos);
    }

    // Histórico de bloqueio
    DBGrid1 = new DbGrid(TabSheet2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    (new QVBoxLayout(TabSheet2))->addWidget(DBGrid1);

    // room for every field of the first tab and for the distances' columns
    const QSize minimo = minimumSizeHint();
    // Takes the larger of the layout's minimum and 900 by 680 in each direction separately: a
    // minimum of 1040 by 600 opens at 1040 by 680. It has to come after the pages are filled,
    // because the size hint depends on their contents.
    resize(std::max(minimo.width(), 900), std::max(minimo.height(), 680));
}

// The list is both the Qt parent and the source of the settings read through lista_, so it must
// not be null: FormShow and the lookups use it without a test.
TF_PropriedadeRuralDetalhe::TF_PropriedadeRuralDetalhe(TF_PropriedadeRural *lista)
    : TCF_PropriedadeRuralDetalhe(lista), lista_(lista) {
    // Makes this a top-level window even though it has the list as its parent.
    setWindowFlag(Qt::Window);
    // Created without a parent, so the destructor has to delete it. The postal-code handlers below
    // use it without a null test.
    F_CEP = new integrations::TF_CEP;
    DBEdit6->OnExit = [this](QWidget *) { DBEdit6Exit(); };
    connect(SpeedButton8, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton8Click(); }));
    connect(sbCadastroCep, &QToolButton::clicked, this, guarded([this](bool) { sbCadastroCepClick(); }));
    // Follows the choice while the user edits, taking the code from the combo itself. The signal
    // fires just when the index changes, so FormShow sets the initial state separately.
    connect(DBRadioGroup20, &QComboBox::currentIndexChanged, this, [this](int) {
        DBMemo6->setVisible(propriedades::exibeDestinoMortoOutros(DBRadioGroup20->currentData().toString()));
    });
    ligaDistancias();
    ligaDocumentos();
    ligaMonitoramento();
    // Moves the focus to the main control of the page entered, and returns the production-system
    // page to its first inner tab. Documents, distances and monitoring history have no case here
    // and leave the focus alone. Connected after the tabs were added, so building them does not
    // trigger it.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        QWidget *t = PageControl1->currentWidget();
        if (t == TabSheet1) DBEdit2->setFocus();
        else if (t == TabSheet3) DBEdit11->setFocus();
        else if (t == TabSheet2) DBGrid1->setFocus();
        else if (t == TabSheet4) PageControl2->setCurrentIndex(0);
    });
}

// Frees the objects this window does not leave to Qt parenting; deleting a null pointer does
// nothing, so one that was not created is no problem.
TF_PropriedadeRuralDetalhe::~TF_PropriedadeRuralDetalhe() {
    delete F_CEP;
    delete F_PropriedadeRuralDetalheDocumentos;
    delete F_OrdemCompraDetalhePrioridadeMonitoramento;
}

// Binds first, then lets the base class show the form, then fills what binding does not cover: the
// plain labels, the detail lists and the conditional fields.
void TF_PropriedadeRuralDetalhe::FormShow() {
    // The pairs hold QWidget pointers, so the cast finds the binding interface, and a widget
    // without it is skipped. Doing this at each showing picks up the MainTable in force at that
    // moment.
    for (const auto &[w, campo] : ligacoes_)
        if (auto *d = dynamic_cast<DataAware *>(w)) d->bind(MainTable, campo);
    // This is the list's own query, not a second one; DS_HistoricoBloqueioPropriedade is a
    // reference to the pointer Q_HistoricoBloqueioPropriedade.
    DBGrid1->setDataset(lista_->DS_HistoricoBloqueioPropriedade);
    edtCNPJProdutor->setEditMask(lista_->MASK_CNPJ);
    TF_DetailGrid5::FormShow();
    if (MainTable && MainTable->active()) {
        DBText1->setText(MainTable->fieldByName(QStringLiteral("PECUARISTA")).asString());
        DBText3->setText(MainTable->fieldByName(QStringLiteral("CIDADE")).asString());
        DBText4->setText(MainTable->fieldByName(QStringLiteral("UF")).asString());
        // Uses the stored value, because loading a row whose choice equals the one already
        // displayed would not emit currentIndexChanged.
        DBMemo6->setVisible(propriedades::exibeDestinoMortoOutros(
            MainTable->fieldByName(QStringLiteral("DESTINO_ANIMAL_MORTO")).asString()));
    }
    AbreDistancias();
    AbreDocumentos();
    AbreMonitoramento();
    PageControl1->setCurrentWidget(TabSheet1);
    // The tab handler sets this focus just when the page actually changes; if the first tab was
    // already current, no signal comes, so it is set here as well.
    DBEdit2->setFocus();
    ExibeNumeroADEPARA();
}

// Shows the number and its caption according to the farm's state (UF); without an open table both
// are hidden. It must run again whenever UF changes, as preencheDoCep does.
void TF_PropriedadeRuralDetalhe::ExibeNumeroADEPARA() {
    const bool exibe = MainTable && MainTable->active() &&
                       propriedades::exibeNumeroAdepara(MainTable->fieldByName(QStringLiteral("UF")).asString());
    lblNumeroADEPARA->setVisible(exibe);
    DBEdit5->setVisible(exibe);
}

int TF_PropriedadeRuralDetalhe::ConsultaCepLocal(const QString &cep) { return F_CEP->ConsultaCepLocal(cep); }

// Copies the last lookup's result from F_CEP->Dados into the farm row. Call it after a lookup
// returned kEncontrado and with MainTable set, since the pointer is dereferenced at once. comCep
// is for a code that came from the search and is not yet in the row; comBairro says whether the
// district is to be replaced.
void TF_PropriedadeRuralDetalhe::preencheDoCep(bool comCep, bool comBairro) {
    db::Query &q = *MainTable;
    // A row being inserted or edited already accepts values; edit() is needed just when the table
    // is browsing.
    if (q.state() == db::DataSetState::Browse) q.edit();
    const auto &d = F_CEP->Dados;
    if (comCep) q.fieldByName(QStringLiteral("CEP")).setValue(d.CEP);
    q.fieldByName(QStringLiteral("ENDERECO")).setValue(d.Endereco);
    if (comBairro) q.fieldByName(QStringLiteral("BAIRRO")).setValue(d.Bairro);
    q.fieldByName(QStringLiteral("CIDADE")).setValue(d.Municipio);
    q.fieldByName(QStringLiteral("UF")).setValue(d.UF);
    // The city and state labels are not bound, so they are written along with the fields.
    DBText3->setText(d.Municipio);
    DBText4->setText(d.UF);
    ExibeNumeroADEPARA();
}

// Completes the address when the user leaves the postal code. It works from the field's value, not
// the edit's text, so SpeedButton8Click can call it after storing a code. The local branch fills
// the row or warns; the web branch also aborts when it fails.
void TF_PropriedadeRuralDetalhe::DBEdit6Exit() {
    if (!MainTable) return;
    db::Query &q = *MainTable;
    const db::Field cep = q.fieldByName(QStringLiteral("CEP"));
    // The rule receives the row state with the current and the previous code, so it can tell a
    // changed code from one merely passed over.
    if (!propriedades::consultaCepAoSair(estadoDe(q), cep.asString(), cep.oldValue().toString())) return;
    // Exactly 1 selects the web service; any other value, including the default 0, uses the local
    // register.
    if (lista_->UtilizaWebserviceCep != 1) {
        // the local register fills street, city and state; the district stays as typed
        if (F_CEP->ConsultaCepLocal(cep.asString()) == integrations::TF_CEP::kEncontrado) {
            preencheDoCep(false, false);
        } else {
            // This branch warns but neither moves the focus nor throws, so the user can go on to
            // another field. FormClose looks the code up again before the window may close.
            messageBox(QString::fromUtf16(propriedades::kCepInvalido), QString(), Icon::Warning, Ok);
        }
        return;
    }
    // r is declared outside the block so that acao ends with the lookup and is no longer alive
    // while a message box waits for the user.
    int r;
    {
        // the address copied into the postal-code register completes the farm
        std::optional<db::AcaoDoUsuario> acao;
        declaraAcaoDaGravacao(*this, acao);
        r = F_CEP->Consulta(cep.asString());
    }
    if (r == integrations::TF_CEP::kNaoEncontrado) {
        messageBox(QString::fromUtf16(propriedades::kCepNaoEncontrado), QString(), Icon::Warning, Ok);
        DBEdit6->setFocus();
        // Leaves before preencheDoCep, so the address already in the row is not overwritten by a
        // failed lookup.
        throw valto::Abort();
    }
    // Any result other than found or not found is reported as a communication failure.
    if (r != integrations::TF_CEP::kEncontrado) {
        messageBox(QString::fromUtf16(propriedades::kFalhaComunicacao), QString(), Icon::Critical, Ok);
        DBEdit6->setFocus();
        throw valto::Abort();
    }
    // The code is already in the row because the user typed it; the district is taken from the
    // service, unlike in the local branch.
    preencheDoCep(false, true);
    DBEdit3->setFocus();
}

// Runs modally and reads nothing back: a code registered there fills the farm's address at a later
// lookup, not on return.
void TF_PropriedadeRuralDetalhe::sbCadastroCepClick() {
    TF_CepCadastro cadastro(this);
    cadastro.exec();
}

// Searches for a postal code when the user does not know it. The local search yields just a code
// and lets DBEdit6Exit find the address; the web search yields the whole address, which is copied
// directly.
void TF_PropriedadeRuralDetalhe::SpeedButton8Click() {
    if (!SpeedButton8->isEnabled() || !MainTable) return;
    if (lista_->UtilizaWebserviceCep != 1) {
        DBEdit6->setFocus();
        const QVariant cep = F_PesquisaGlobal5->Open(
            QStringLiteral("SELECT CEP.CEP AS \"CEP\", CEP.LOGRADOURO AS \"Logradouro\", C.DESCRICAO AS \"Cidade\",\n"
                           "  C.UF AS \"Estado\"\n"
                           "FROM VALTO_FIN.CEP CEP JOIN VALTO_FIN.CIDADE C ON C.ID_CIDADE = CEP.CODIGO_CIDADE"),
            1, 3, 1, pgWordSearch);
        // An invalid or null result means there is no code to use; returning here leaves the row
        // out of edit mode.
        if (!cep.isValid() || cep.isNull()) return;
        if (MainTable->state() == db::DataSetState::Browse) MainTable->edit();
        MainTable->fieldByName(QStringLiteral("CEP")).setValue(cep);
        // Has to come after setValue, because DBEdit6Exit reads the code from the field. The
        // chosen code then gets the same treatment as a typed one.
        DBEdit6Exit();
        return;
    }
    int r;
    {
        std::optional<db::AcaoDoUsuario> acao;
        declaraAcaoDaGravacao(*this, acao);
        r = F_CEP->Pesquisa(TF_CEPPesquisa::janela(this));
    }
    // An unconfirmed search is not an error, so it ends without a message.
    if (r == integrations::TF_CEP::kNaoConfirmado) return;
    if (r != integrations::TF_CEP::kEncontrado) {
        messageBox(QString::fromUtf16(r == integrations::TF_CEP::kNaoEncontrado ? propriedades::kCepNaoEncontrado
                                                                                  : propriedades::kFalhaComunicacao),
                   QString(), Icon::Critical, Ok);
        // The edit may be on a tab that is not showing, in which case the focus stays where it is.
        if (DBEdit6->isVisible()) DBEdit6->setFocus();
        return;
    }
    // Here the code is written too, since it came from the search and not from the edit.
    preencheDoCep(true, true);
    DBEdit3->setFocus();
}

// Takes the user to the field behind a refusal. Endereco leads to the street; any other value
// except Nenhum leads to the producer registration in DBEdit1, so a new Foco value needs a case of
// its own.
void TF_PropriedadeRuralDetalhe::focaRecusa(propriedades::Foco foco) {
    if (foco == propriedades::Foco::Nenhum) return;
    // Must precede the isVisible test below: widgets on a page that is not current are not visible
    // and would not get the focus.
    PageControl1->setCurrentWidget(TabSheet1);
    QWidget *w = foco == propriedades::Foco::Endereco ? static_cast<QWidget *>(DBEdit3) : DBEdit1;
    if (w->isVisible() && w->isEnabled()) w->setFocus();
}

// Common gate of both save buttons: gathers the editor's state, asks the rules for a plan and
// carries it out. Returns false after showing the refusal, and the caller must then not go on to
// the base class's save.
bool TF_PropriedadeRuralDetalhe::preparaGravacao() {
    // Posted first because both values read below can change with it: the number of distances and
    // the farm's own state.
    postaDistanciaPendente();
    propriedades::EstadoEditor estado;
    estado.linha = MainTable ? estadoDe(*MainTable) : EstadoLinha::Consulta;
    // A closed distance query counts as zero distances, so the rules see the same as for a farm
    // without them.
    estado.distancias = Q_Propriedade_Rural_Distancia->active() ? Q_Propriedade_Rural_Distancia->recordCount() : 0;
    const propriedades::PlanoGravacao plano = propriedades::planoGravacao(estado);
    if (plano.recusa) {
        messageBox(*plano.recusa, QString(), Icon::Warning, Ok);
        return false;
    }
    // a distance post may already have saved the farm
    if (plano.editaLinha && MainTable) MainTable->edit();
    return true;
}

// On a refusal the base handler is not reached, so the window stays open with what was typed.
void TF_PropriedadeRuralDetalhe::B_GravaClick() {
    if (!preparaGravacao()) return;
    TF_DetailGrid5::B_GravaClick();
}

void TF_PropriedadeRuralDetalhe::B_NovoClick() {
    // Refreshes the rows before they are counted, but just while browsing: reopening during an
    // insert or edit would lose the distance being typed, which preparaGravacao posts instead.
    if (Q_Propriedade_Rural_Distancia->state() == db::DataSetState::Browse) AbreDistancias();
    if (!preparaGravacao()) return;
    TF_DetailGrid5::B_NovoClick();
    PageControl1->setCurrentWidget(TabSheet1);
    // The base handler has moved on to a new farm, so the distances are opened again for it in
    // place of the previous farm's.
    AbreDistancias();
}

// Returning false keeps the window open. The pending distance is posted before the postal code is
// checked, so it has been posted even when closing is then refused.
bool TF_PropriedadeRuralDetalhe::FormClose() {
    postaDistanciaPendente();
    if (MainTable && MainTable->active()) {
        const QString cep = MainTable->fieldByName(QStringLiteral("CEP")).asString();
        // An empty code skips the lookup and passes 0; otherwise the local register's result is
        // passed. The rule gets the code as well, so it can tell an empty one from a failed
        // lookup. The local register is asked even when the web service is in use.
        if (auto r = propriedades::recusaFechamento(cep, propriedades::cepVazio(cep) ? 0 : ConsultaCepLocal(cep))) {
            messageBox(*r, QString(), Icon::Critical, Ok);
            return false;
        }
    }
    return TF_DetailGrid5::FormClose();
}

VALTO_REGISTRA_JANELA(TF_PropriedadeRuralDetalhe);

} // namespace valto::ui
