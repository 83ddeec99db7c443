/*
 * Lets the user edit one advance of a purchase order through controls bound to MainTable, and
 * saves it, with the supplier's bank data if asked, in one transaction. The layout class builds
 * the widgets and the derived class wires them. A search button writes the picked code to the row
 * and then calls the exit handler of that code, so typed and picked codes take the same path.
 * FormShow binds the dataset and has to run before the handlers have a row to work on. Handlers
 * that need the order call the `ordem` callback and return early while it is unset.
 */
#include "ordem_compra_adiantamento.h"
#include "framework/registro_janelas.h"

#include "utilitarios_janela.h"

#include "framework/controls.h"
#include "framework/core/empenho.h"
#include "framework/core/routines.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "framework/preview.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "purchase_orders/core/linha_recusada.h"
#include "purchase_orders/core/relatorio_adiantamento.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace valto::ordens {

// Does not own the window: the order editor keeps it in a unique_ptr and assigns it here, and
// QPointer becomes null by itself when the window is destroyed.
QPointer<TF_OrdemCompraAdiantamento> F_OrdemCompraAdiantamento;

namespace {

QToolButton *pesquisa(QWidget *pai, const char *nome, const char *dica) {
    QToolButton *b = botao(pai, nome, "...", dica);
    // A click does not take the focus from the field being typed in, so the click handlers have to
    // call the field's exit handler themselves after writing a code.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Candidate accounts of the owner: its active registered accounts, then its
// supplier's account unless the register already has it.
const char *kContasDoDono =
    "SELECT * FROM (\n"
    "SELECT c.codigo_banco AS \"Banco\", b.nome AS \"Descrição\", c.agencia AS \"Agência\",\n"
    "       c.digito_agencia AS \"Dígito Agência\", c.conta AS \"Conta\", c.digito_conta AS \"Dígito Conta\",\n"
    "       c.nome AS \"Favorecido\", coalesce(c.cnpj_cpf_favorecido, e.cpf_cnpj) AS \"CNPJ/CPF\",\n"
    "       c.id_entidade AS \"Código Favorecido\", c.tipo_conta AS \"Tipo Conta\",\n"
    "       c.tipo_pessoa_favorecido AS \"Tipo Pessoa\", row_number() OVER (ORDER BY c.id_conta_corrente_entidade) AS \"Seq\"\n"
    "  FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE c /*PRG# 3357*/\n"
    "  JOIN VALTO_FIN.BANCO b ON b.codigo_banco = c.codigo_banco\n"
    "  JOIN VALTO_VEN.ENTIDADE e ON e.id_entidade = c.id_entidade\n"
    " WHERE c.id_entidade = :entidade AND c.ativa = 1\n"
    "UNION ALL\n"
    "SELECT f.codigo_banco, b.nome, f.codigo_agencia, f.digito_agencia, f.conta_corrente_fornecedor,\n"
    "       f.digito_conta_corrente, f.razao_social, f.cgc, f.id_entidade,\n"
    "       CASE WHEN f.tipo_conta = '2' THEN 2 ELSE 1 END, 'J',\n"
    "       (SELECT count(*) FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE c2\n"
    "         WHERE c2.id_entidade = :entidade AND c2.ativa = 1) + 1\n"
    "  FROM VALTO_MAT.FORNECEDOR f\n"
    "  JOIN VALTO_FIN.BANCO b ON b.codigo_banco = f.codigo_banco\n"
    " WHERE f.id_entidade = :entidade\n"
    "   AND NOT EXISTS (SELECT 1 FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE c3\n"
    "                    WHERE c3.id_entidade = f.id_entidade AND c3.codigo_banco = f.codigo_banco\n"
    "                      AND c3.agencia IS NOT DISTINCT FROM f.codigo_agencia\n"
    "                      AND c3.digito_agencia IS NOT DISTINCT FROM f.digito_agencia\n"
    "                      AND c3.conta IS NOT DISTINCT FROM f.conta_corrente_fornecedor\n"
    "                      AND c3.digito_conta IS NOT DISTINCT FROM f.digito_conta_corrente)\n"
    ") contas";

// The commitments (or ledger accounts) the advance may take; a typed code
// must be one of them.
const char *sqlEmpenhos(bool unificado) {
    // Both variants bind :empresa and return the description first and the code second;
    // SpeedButton1Click relies on that order and DBEdit6Exit on the code's alias. The unified
    // variant takes accounts of the company, or of a company that has it as a branch, for which
    // the function returns 0. The other one takes commitments tied to the database user through
    // the cost objects of that user's employee record. DISTINCT is needed because the joins can
    // repeat a commitment.
    return unificado
               ? "SELECT DISTINCT em.descricao AS \"Descrição\", em.codigo_empenho AS \"Código Conta Contábil\"\n"
                 "  FROM VALTO_GER.EMPENHO em /*PRG# 3357*/\n"
                 "  JOIN VALTO_FIS.CONTA_CONTABIL c ON c.conta = em.codigo_empenho\n"
                 " WHERE em.ativo = 1 AND em.tipo_empenho_financeiro = 1\n"
                 "   AND (c.codigo_empresa = :empresa\n"
                 "        OR c.codigo_empresa IN (SELECT fi.codigo_empresa FROM VALTO_FIS.FILIAL fi\n"
                 "                                 WHERE fi.codigo_empresa_filial = :empresa))\n"
                 "   AND VALTO_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(c.codigo_empresa, c.conta) = 0"
               : "SELECT DISTINCT em.descricao AS \"Descrição\", em.codigo_empenho AS \"Código Empenho\"\n"
                 "  FROM VALTO_GER.EMPENHO em /*PRG# 3357*/\n"
                 "  JOIN VALTO_GER.GRUPO_EMPENHO g ON g.id_grupo_empenho = em.id_grupo_empenho\n"
                 "  JOIN VALTO_GER.EMPENHO_CONTA ec ON ec.codigo_empenho = em.codigo_empenho\n"
                 "   AND ec.codigo_empresa = :empresa\n"
                 "  JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO ocf ON ocf.codigo_objeto_custo = ec.codigo_objeto_custo\n"
                 "  JOIN VALTO_RH.FUNCIONARIO fu ON fu.codigo_funcionario = ocf.codigo_funcionario\n"
                 "   AND upper(fu.username) = upper(valto.usuario())\n"
                 " WHERE em.ativo = 1 AND em.tipo_empenho_financeiro = 1";
}

} // namespace

// No control gets a dataset here. The window is created before any advance is chosen, so vincula
// does the binding when the window is shown.
TCF_OrdemCompraAdiantamento::TCF_OrdemCompraAdiantamento(QWidget *parent) : ui::TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("CF_OrdemCompraAdiantamento"));
    setWindowTitle(QStringLiteral("Adiantamentos"));
    B_Imprimir = ui::addToolButton(ToolBar1, QStringLiteral("B_Imprimir"), S("&Imprimir"), S("Imprimir"));

    auto *raiz = new QVBoxLayout(ClientArea);
    auto *form = new QFormLayout;
    raiz->addLayout(form);
    DBDateEdit1 = new ui::DBDateEdit(ClientArea);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    form->addRow(S("Data Pagamento"), DBDateEdit1);
    DBEdit1 = edit(ClientArea, "DBEdit1", 160);
    form->addRow(S("Valor"), DBEdit1);
    DBComboBox1 = new ui::DBComboBox(ClientArea);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    // The chosen text ends up in TIPO, where DBComboBox1Exit compares it with a literal and uses
    // it to look up an account, so these texts cannot be reworded on their own.
    for (const QString &t : tiposAdiantamento()) DBComboBox1->addItem(t);
    form->addRow(S("Tipo"), DBComboBox1);
    DBCheckBox1 = new ui::DBCheckBox(S("Deduzir do Acerto Final"), ClientArea);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    form->addRow(QString(), DBCheckBox1);
    DBLookupComboBox1 = new ui::DBLookupComboBox(ClientArea);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    form->addRow(S("Espécie do Título"), DBLookupComboBox1);
    // Kept as a member because FormShow changes the caption to the ledger account one when the
    // chart of accounts is unified.
    Label7 = new QLabel(S("Empenho"), ClientArea);
    DBEdit6 = edit(ClientArea, "DBEdit6", 140);
    SpeedButton1 = pesquisa(ClientArea, "SpeedButton1", "Pesquisa Empenhos");
    DBEditEmpenho = edit(ClientArea, "DBEditEmpenho", 0, true);
    form->addRow(Label7, linha({DBEdit6, SpeedButton1, DBEditEmpenho}));
    DBEdit7 = edit(ClientArea, "DBEdit7", 80);
    SpeedButton2 = pesquisa(ClientArea, "SpeedButton2", "Pesquisa Empresas");
    DBEditEmpresa = edit(ClientArea, "DBEditEmpresa", 0, true);
    form->addRow(S("Local"), linha({DBEdit7, SpeedButton2, DBEditEmpresa}));

    GroupBox1 = new QGroupBox(S("Favorecido"), ClientArea);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    raiz->addWidget(GroupBox1);
    auto *fav = new QFormLayout(GroupBox1);
    DBEdit2 = edit(GroupBox1, "DBEdit2");
    SpeedButton3 = pesquisa(GroupBox1, "SpeedButton3", "Pesquisa Bancos");
    fav->addRow(S("Nome"), linha({DBEdit2, SpeedButton3}));
    // the whole payee's account search, not a search of the name
    ui::naoPesquisa(SpeedButton3);
    DBEdit3 = edit(GroupBox1, "DBEdit3", 80);
    SpeedButton12 = pesquisa(GroupBox1, "SpeedButton12", "Pesquisa Bancos");
    DBEditNomeBanco = edit(GroupBox1, "DBEditNomeBanco", 0, true);
    fav->addRow(S("Banco"), linha({DBEdit3, SpeedButton12, DBEditNomeBanco}));
    DBEdit4 = edit(GroupBox1, "DBEdit4", 120);
    DBEdit8 = edit(GroupBox1, "DBEdit8", 40);
    fav->addRow(S("Agência"), linha({DBEdit4, new QLabel(S("Dígito"), GroupBox1), DBEdit8}, true));
    DBEdit5 = edit(GroupBox1, "DBEdit5", 160);
    DBEdit9 = edit(GroupBox1, "DBEdit9", 40);
    fav->addRow(S("Conta"), linha({DBEdit5, new QLabel(S("Dígito"), GroupBox1), DBEdit9}, true));
    // Qt makes radio buttons exclusive among those with the same parent. Each pair therefore needs
    // its own group box: with a shared parent, choosing the account type would uncheck the person
    // type.
    auto *tipoConta = new QGroupBox(GroupBox1);
    rbContaCorrente = new QRadioButton(S("Conta Corrente"), tipoConta);
    rbContaPoupanca = new QRadioButton(S("Conta Poupança"), tipoConta);
    auto *h1 = new QHBoxLayout(tipoConta);
    h1->addWidget(rbContaCorrente);
    h1->addWidget(rbContaPoupanca);
    fav->addRow(QString(), tipoConta);
    auto *tipoPessoa = new QGroupBox(GroupBox1);
    tipoPessoa->setObjectName(QStringLiteral("rdgTipoFavorecido"));
    rbPessoaJuridica = new QRadioButton(S("Pessoa Jurídica"), tipoPessoa);
    rbPessoaFisica = new QRadioButton(S("Pessoa Física"), tipoPessoa);
    auto *h2 = new QHBoxLayout(tipoPessoa);
    h2->addWidget(rbPessoaJuridica);
    h2->addWidget(rbPessoaFisica);
    fav->addRow(QString(), tipoPessoa);
    lblCnpjCpf = new QLabel(S("CNPJ/CPF"), GroupBox1);
    edtCnpjCpf = edit(GroupBox1, "edtCnpjCpf", 200);
    fav->addRow(lblCnpjCpf, edtCnpjCpf);
    ChkBxIncluirContaCorrenteEntidade = new QCheckBox(S("Atualizar Conta no Cadastro do Fornecedor"), GroupBox1);
    ChkBxIncluirContaCorrenteEntidade->setObjectName(QStringLiteral("ChkBxIncluirContaCorrenteEntidade"));
    fav->addRow(QString(), ChkBxIncluirContaCorrenteEntidade);
    FirstTabField = DBDateEdit1;
    resize(640, 600);
}

// Only wiring happens here, and none of it needs MainTable. The handlers look at the dataset when
// they run, so the window can be built long before it is shown.
TF_OrdemCompraAdiantamento::TF_OrdemCompraAdiantamento(QWidget *parent) : TCF_OrdemCompraAdiantamento(parent) {
    setObjectName(QStringLiteral("F_OrdemCompraAdiantamento"));
    // Offers only the species that have a row for this user in the user table. EXISTS keeps a
    // species from showing twice, and :usuario is filled in FormShow before the query is opened.
    Q_Especie_Titulo.setSql(S("SELECT e.sequencial_especie_titulo, e.descricao FROM VALTO_FIN.ESPECIE_TITULO e /*PRG# 3357*/\n"
                              " WHERE EXISTS (SELECT 1 FROM VALTO_FIN.ESPECIE_TITULO_USUARIO u\n"
                              "                WHERE u.id_especie_titulo = e.sequencial_especie_titulo\n"
                              "                  AND u.usuario = :usuario)\n"
                              " ORDER BY e.descricao"));
    DBLookupComboBox1->setListSource(&Q_Especie_Titulo, S("SEQUENCIAL_ESPECIE_TITULO"), S("DESCRICAO"));
    DBComboBox1->OnExit = [this](QWidget *) { DBComboBox1Exit(); };
    DBEdit3->OnExit = [this](QWidget *) { DBEdit3Exit(); };
    DBEdit6->OnExit = [this](QWidget *) { DBEdit6Exit(); };
    DBEdit7->OnExit = [this](QWidget *) { DBEdit7Exit(); };
    edtCnpjCpf->OnExit = [this](QWidget *) { tipoSegueDocumento(); };
    // These handlers can end in Abort or a database error, and Qt does not support an exception
    // leaving a slot, so each click goes through the guarded wrapper.
    connect(SpeedButton12, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton12Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton3Click(); }));
    connect(B_Imprimir, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { B_ImprimirClick(); }));
    // A change fires toggled on both buttons of the pair, so only the one switched on may write.
    // Going from current to savings account sends false from the first button and true from the
    // second, and just the 2 is stored.
    connect(rbContaCorrente, &QRadioButton::toggled, this, [this](bool on) { if (on) escreveRadio("TIPO_CONTA", 1); });
    connect(rbContaPoupanca, &QRadioButton::toggled, this, [this](bool on) { if (on) escreveRadio("TIPO_CONTA", 2); });
    // The row gets the type first, then the document's label and field follow. When leRadios is
    // what checks the button, escreveRadio skips the write but the label is still updated.
    connect(rbPessoaJuridica, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        escreveRadio("TIPO_PESSOA_FAVORECIDO", S("J"));
        AtualizaTipoFavorecido();
    });
    connect(rbPessoaFisica, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        escreveRadio("TIPO_PESSOA_FAVORECIDO", S("F"));
        AtualizaTipoFavorecido();
    });
}

TF_OrdemCompraAdiantamento::~TF_OrdemCompraAdiantamento() = default;

// Takes the connection from the row's own dataset, so the lookups here and the transaction in
// B_GravaClick work on the connection that saves the advance. It throws when there is none, which
// spares the callers a null check.
db::Database &TF_OrdemCompraAdiantamento::banco() const {
    db::Database *d = MainTable ? MainTable->database() : nullptr;
    if (!d) throw Error(S("Banco de dados não conectado"));
    return *d;
}

// Runs at each show, since MainTable may be another dataset by then. The radios and the title
// species are not in the list: leRadios and escreveRadio carry the radios, and entrada hands the
// species to the editor.
void TF_OrdemCompraAdiantamento::vincula() {
    db::Query *q = MainTable.data();
    const std::pair<ui::DataAware *, const char *> campos[] = {
        {DBDateEdit1, "DATA_PAGAMENTO"}, {DBEdit1, "VALOR"},          {DBComboBox1, "TIPO"},
        {DBCheckBox1, "DEDUZ_ACERTO_FINAL"}, {DBEdit6, "CODIGO_EMPENHO"}, {DBEditEmpenho, "DESCRICAO_EMPENHO"},
        {DBEdit7, "CODIGO_EMPRESA_LOCAL"}, {DBEditEmpresa, "RAZAO_SOCIAL_EMPRESA"}, {DBEdit2, "FAVORECIDO"},
        {DBEdit3, "CODIGO_BANCO"},      {DBEditNomeBanco, "NOME_BANCO"}, {DBEdit4, "AGENCIA"},
        {DBEdit8, "DIGITO_AGENCIA"},    {DBEdit5, "CONTA_CORRENTE"},  {DBEdit9, "DIGITO_CONTA_CORRENTE"},
        {edtCnpjCpf, "CNPJ_CPF_FAVORECIDO"}};
    for (const auto &[controle, campo] : campos) controle->bind(q, QString::fromLatin1(campo));
}

void TF_OrdemCompraAdiantamento::leRadios() {
    // setChecked fires toggled, which calls escreveRadio. Without this flag, merely showing a row
    // in edit would write to it: a TIPO_CONTA that is not 2 shows as a current account, and that
    // default would be stored as 1.
    lendo_ = true;
    db::Query &q = *MainTable;
    (inteiro(q.fieldByName(S("TIPO_CONTA")).value()) == 2 ? rbContaPoupanca : rbContaCorrente)->setChecked(true);
    (favorecidoPessoaFisica(q) ? rbPessoaFisica : rbPessoaJuridica)->setChecked(true);
    lendo_ = false;
}

// Stores a radio choice only when the user made it. Writes are dropped while leRadios is running
// and while the row is not in edit or insert.
void TF_OrdemCompraAdiantamento::escreveRadio(const char *campo, const QVariant &valor) {
    if (lendo_ || !MainTable || !MainTable->editing()) return;
    MainTable->fieldByName(QString::fromLatin1(campo)).setValue(valor);
}

// Prepares the one window again for each advance it shows. Binding comes first because the steps
// after it read the row, and the radios are read before the document label, which follows them.
void TF_OrdemCompraAdiantamento::FormShow() {
    TF_DetailGrid5::FormShow();
    if (!MainTable) return;
    vincula();
    Q_Especie_Titulo.setDatabase(&banco());
    Q_Especie_Titulo.close();
    // The query compares the user name exactly, so the database's own name for the user is passed
    // trimmed and in upper case. The query is closed before the parameter changes and opened again
    // after it.
    Q_Especie_Titulo.paramByName(S("usuario"))
        .setValue(db::variantToString(banco().scalar(S("SELECT upper(trim(valto.usuario()))"))));
    Q_Especie_Titulo.open();
    // The state tells an existing advance (Edit) from a new one (Insert). A new one starts with no
    // species chosen and cannot be printed; an existing one keeps its local company, so that field
    // and its search are disabled.
    const bool existente = MainTable->state() == db::DataSetState::Edit;
    DBLookupComboBox1->setKeyValue(existente ? MainTable->fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).value()
                                             : QVariant());
    DBEdit7->setEnabled(!existente);
    SpeedButton2->setEnabled(!existente);
    B_Imprimir->setEnabled(existente);
    // Read at each show, because it decides the label, the search query and the check in
    // DBEdit6Exit. Only the value 1 counts as unified.
    plano_contas_unificado =
        inteiro(banco().scalar(S("SELECT plano_contas_unificado FROM VALTO.CONFIG_VALTO LIMIT 1")));
    Label7->setText(plano_contas_unificado == 1 ? S("Conta Contábil") : S("Empenho"));
    // shown by its document; what is stored changes only when the user edits it
    leRadios();
    // Needed even though the radio handlers call it too: checking a button that is already checked
    // fires no toggled. If the previous advance also had a company as payee, the document field
    // would otherwise not be refreshed for this row.
    AtualizaTipoFavorecido();
}

// A whole CPF or CNPJ decides the payee's person type and its mask, as in the
// payee account dialog.
void TF_OrdemCompraAdiantamento::tipoSegueDocumento() {
    // The row is changed first and the radios are then read back from it, so the row stays the one
    // source of the person type and the toggles do not write it a second time.
    if (MainTable) tipoPessoaSegueDocumento(*MainTable);
    leRadios();
    AtualizaTipoFavorecido();
}

// Gathers what the row does not tell the editor's checks. The species keeps its default when the
// list is not open or nothing is chosen, because the key is read only for a real choice.
EntradaAdiantamento TF_OrdemCompraAdiantamento::entrada() {
    EntradaAdiantamento e;
    if (Q_Especie_Titulo.active() && DBLookupComboBox1->currentIndex() >= 0)
        e.especie = db::variantToInt(DBLookupComboBox1->keyValue());
    e.deduzir = DBCheckBox1->isChecked();
    e.planoContasUnificado = plano_contas_unificado == 1;
    return e;
}

// The radio button, not the row, decides which document is shown, so after a change of row
// leRadios has to run first. Without a dataset only the caption can change, since the full update
// needs the connection.
void TF_OrdemCompraAdiantamento::AtualizaTipoFavorecido() {
    if (!MainTable) {
        lblCnpjCpf->setText(rbPessoaFisica->isChecked() ? S("CPF") : S("CNPJ"));
        return;
    }
    mostraDocumentoFavorecido(banco(), rbPessoaFisica->isChecked(), lblCnpjCpf, edtCnpjCpf);
}

// Fills in what the chosen kind implies without replacing what the user typed. The payee is looked
// up only while name, bank, branch and account are all blank, and text made only of spaces counts
// as blank.
void TF_OrdemCompraAdiantamento::DBComboBox1Exit() {
    if (!MainTable || !MainTable->editing() || !ordem) return;
    db::Query &q = *MainTable;
    const OrdemAdiantamento o = ordem();
    auto f = [&](const char *c) { return q.fieldByName(QString::fromLatin1(c)); };
    auto vazio = [&](const char *c) { return f(c).isNull() || f(c).asString().trimmed().isEmpty(); };
    if (vazio("FAVORECIDO") && vazio("CODIGO_BANCO") && vazio("AGENCIA") && vazio("CONTA_CORRENTE")) {
        // Takes the owner's account registered for this kind, and the one with the lowest id when
        // there are several.
        const db::Result r = banco().exec(
            S("SELECT codigo_banco, agencia, conta, nome FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE\n"
              " WHERE tipo = :tipo AND id_entidade = :entidade ORDER BY id_conta_corrente_entidade LIMIT 1"),
            {{S("tipo"), f("TIPO").value()}, {S("entidade"), o.idEntidadeProprietario}});
        // With no account found the four fields are set to null, and DBEdit3Exit is skipped
        // because it would report a missing bank for the null code. With one found, that call adds
        // the bank's name.
        const bool achou = r.rowCount() > 0;
        f("FAVORECIDO").setValue(achou ? r.value(0, 3) : QVariant());
        f("CODIGO_BANCO").setValue(achou ? r.value(0, 0) : QVariant());
        f("AGENCIA").setValue(achou ? r.value(0, 1) : QVariant());
        f("CONTA_CORRENTE").setValue(achou ? r.value(0, 2) : QVariant());
        if (achou) DBEdit3Exit();
    }
    // Only a null amount is filled, so a typed one is kept, and 0 counts as typed. The SELECT has
    // no FROM and so gives exactly one row: a company without parameters yields a null commitment,
    // not an empty result, and row 0 can be read without a count.
    if (f("TIPO").asString() == QLatin1String("ICMS COMPRA") && f("VALOR").isNull()) {
        const db::Result r = banco().exec(
            S("SELECT (SELECT p.empenho_adiantamento_icms FROM VALTO_PEC.PARAMETROS p WHERE p.codigo_empresa = :empresa),\n"
              "       VALTO_PEC.PKG_ADIANTAMENTO_COMPRA_GADO__VALOR_ADIANTAMENTO_ICMS(:ordem)"),
            {{S("empresa"), o.codigoEmpresa}, {S("ordem"), o.idOrdem}});
        f("VALOR").setValue(r.value(0, 1));
        f("CODIGO_EMPENHO").setValue(r.value(0, 0));
        // Adds the description and puts the commitment from the parameters through the same check
        // as a typed one, so this can also end in Abort.
        DBEdit6Exit();
    }
}

// Completes the bank's name from its code. A null or 0 code gets a message and leaves NOME_BANCO
// as it was; unlike DBEdit6Exit it does not throw, so the caller goes on.
void TF_OrdemCompraAdiantamento::DBEdit3Exit() {
    if (!MainTable || !MainTable->editing()) return;
    db::Field banco_ = MainTable->fieldByName(S("CODIGO_BANCO"));
    if (banco_.isNull() || inteiro(banco_.value()) == 0) {
        ui::error(S("Este Banco não existe!"));
        return;
    }
    MainTable->fieldByName(S("NOME_BANCO"))
        .setValue(banco().scalar(S("SELECT nome FROM VALTO_FIN.BANCO WHERE codigo_banco = :1"), {{S("1"), banco_.value()}}));
}

// Fetches the description, then checks the code. An empty code clears the description and is not
// checked, since there is nothing to refuse; without an order there is no company to check
// against.
void TF_OrdemCompraAdiantamento::DBEdit6Exit() {
    if (!MainTable || !MainTable->editing()) return;
    db::Field codigo = MainTable->fieldByName(S("CODIGO_EMPENHO"));
    const QString texto = codigo.isNull() ? QString() : codigo.asString().trimmed();
    MainTable->fieldByName(S("DESCRICAO_EMPENHO"))
        .setValue(texto.isEmpty() ? QVariant()
                                  : banco().scalar(S("SELECT descricao FROM VALTO_GER.EMPENHO WHERE codigo_empenho = :1"),
                                                   {{S("1"), texto}}));
    if (texto.isEmpty() || !ordem) return;
    // a code typed by hand must be one the search would have offered
    const bool unificado = plano_contas_unificado == 1;
    // Must match the alias of the code column in the chosen variant of sqlEmpenhos, because the
    // count below filters on that alias from outside the query.
    const QString coluna = unificado ? S("Código Conta Contábil") : S("Código Empenho");
    // Wraps the search's own query and counts the typed code in it, so the rule for what is
    // allowed lives in one place. A count of 0 means the search would not have listed the code.
    const bool oferecido =
        inteiro(banco().scalar(S("SELECT count(*) FROM (") + S(sqlEmpenhos(unificado)) + S(") oferecidos WHERE \"") +
                                   coluna + S("\" = :codigo"),
                               {{S("empresa"), ordem().codigoEmpresa}, {S("codigo"), texto}})) > 0;
    if (oferecido) return;
    ui::messageBox(valto::empenho::empenhoRecusado(unificado), QString(), ui::Icon::Warning, ui::Ok);
    if (DBEdit6->isEnabled()) DBEdit6->setFocus();
    // Unwinds the caller as well, so neither a pick nor a save goes on with a refused code. The
    // message and the focus come first because nothing after the throw runs.
    throw Abort();
}

void TF_OrdemCompraAdiantamento::DBEdit7Exit() {
    if (!MainTable || !MainTable->editing()) return;
    db::Field codigo = MainTable->fieldByName(S("CODIGO_EMPRESA_LOCAL"));
    MainTable->fieldByName(S("RAZAO_SOCIAL_EMPRESA"))
        .setValue(codigo.isNull() ? QVariant()
                                  : banco().scalar(S("SELECT razao_social FROM VALTO_FIS.EMPRESA WHERE codigo_empresa = :1"),
                                                   {{S("1"), codigo.value()}}));
}

void TF_OrdemCompraAdiantamento::SpeedButton12Click() {
    if (!MainTable || !MainTable->editing()) return;
    DBEdit3->setFocus();
    // The first number is the column whose value comes back, here 1 for codigo_banco.
    // SpeedButton1Click passes 2 instead, because its query puts the description before the code.
    const QVariant codigo = ui::F_PesquisaGlobal5->Open(
        S("SELECT codigo_banco AS \"Banco\", nome AS \"Nome\" FROM VALTO_FIN.BANCO /*PRG# 3357*/"), 1, 2, 3,
        ui::pgWordSearch);
    // Closing the search without a choice leaves the row as it was.
    if (db::isNullValue(codigo) || codigo.toString().isEmpty()) return;
    MainTable->fieldByName(S("CODIGO_BANCO")).setValue(codigo);
    // Writing the field from code does not count as leaving it, so the exit handler is called to
    // bring in the bank's name.
    DBEdit3Exit();
}

void TF_OrdemCompraAdiantamento::SpeedButton1Click() {
    if (!MainTable || !MainTable->editing() || !ordem) return;
    const db::Params p{{S("empresa"), ordem().codigoEmpresa}};
    const QVariant codigo =
        ui::F_PesquisaGlobal5->Open(S(sqlEmpenhos(plano_contas_unificado == 1)), p, 2, 1, 3, ui::pgWordSearch);
    if (db::isNullValue(codigo) || codigo.toString().isEmpty()) return;
    MainTable->fieldByName(S("CODIGO_EMPENHO")).setValue(codigo);
    DBEdit6Exit();
}

void TF_OrdemCompraAdiantamento::SpeedButton2Click() {
    if (!MainTable || !MainTable->editing()) return;
    const QVariant codigo = ui::F_PesquisaGlobal5->Open(
        S("SELECT codigo_empresa AS \"Código\", razao_social AS \"Razão Social\" FROM VALTO_FIS.EMPRESA /*PRG# 3357*/"),
        1, 2, 3, ui::pgWordSearch);
    if (db::isNullValue(codigo) || codigo.toString().isEmpty()) return;
    MainTable->fieldByName(S("CODIGO_EMPRESA_LOCAL")).setValue(codigo);
    DBEdit7Exit();
}

// Lets the user pick one of the owner's accounts and copies all of it to the row. The search gives
// back a single value, so it returns column 12, the sequence number, and the same query is run
// again to fetch the whole account.
void TF_OrdemCompraAdiantamento::SpeedButton3Click() {
    if (!MainTable || !MainTable->editing() || !ordem) return;
    const qlonglong dono = ordem().idEntidadeProprietario;
    const db::Params p{{S("entidade"), dono}};
    const QVariant seq = ui::F_PesquisaGlobal5->Open(S(kContasDoDono), p, 12, 2, 1, ui::pgWordSearch);
    if (db::isNullValue(seq) || seq.toString().isEmpty()) return;
    // The filter can simply be appended because the query ends in a named subselect. Registered
    // accounts are numbered from 1 and the supplier's own comes after them: with 3 active accounts
    // they are 1, 2 and 3, and the supplier's is 4.
    const db::Result r = banco().exec(S(kContasDoDono) + S(" WHERE \"Seq\" = :seq"),
                                      {{S("entidade"), dono}, {S("seq"), seq}});
    if (r.rowCount() == 0) return;
    db::Query &q = *MainTable;
    q.fieldByName(S("FAVORECIDO")).setValue(r.value(0, S("Favorecido")));
    q.fieldByName(S("CNPJ_CPF_FAVORECIDO")).setValue(r.value(0, S("CNPJ/CPF")));
    q.fieldByName(S("CODIGO_BANCO")).setValue(r.value(0, S("Banco")));
    // Has to follow the write of CODIGO_BANCO, which it reads to find the name.
    DBEdit3Exit();
    q.fieldByName(S("AGENCIA")).setValue(r.value(0, S("Agência")));
    q.fieldByName(S("DIGITO_AGENCIA")).setValue(r.value(0, S("Dígito Agência")));
    q.fieldByName(S("CONTA_CORRENTE")).setValue(r.value(0, S("Conta")));
    q.fieldByName(S("DIGITO_CONTA_CORRENTE")).setValue(r.value(0, S("Dígito Conta")));
    q.fieldByName(S("TIPO_CONTA")).setValue(r.value(0, S("Tipo Conta")));
    q.fieldByName(S("TIPO_PESSOA_FAVORECIDO")).setValue(r.value(0, S("Tipo Pessoa")));
    // Comes last because it reads the document just written. The query gives J for the supplier's
    // own account whatever its document is, so a whole CPF there has to turn the type into a
    // person.
    tipoSegueDocumento();
}

// Runs the pending exits, checks the payee's account, saves in one transaction and only then
// closes the window. The exits come before anything is read because they write to the row.
void TF_OrdemCompraAdiantamento::B_GravaClick() {
    ExecutaOnExit();
    if (!MainTable || !ordem) return;
    db::Query &q = *MainTable;
    const OrdemAdiantamento o = ordem();
    // a failing check is an error to show, never a silent stop
    const bool ativa = validaContaFavorecido(banco(), o.idEntidadeProprietario,
                                             q.fieldByName(S("CODIGO_BANCO")).value(),
                                             q.fieldByName(S("AGENCIA")).asString(),
                                             q.fieldByName(S("CONTA_CORRENTE")).asString());
    // An inactive account stops the save before the transaction starts; the window stays open with
    // the row as typed.
    if (!ativa) {
        ui::messageBox(msg_adiantamento::kContaInativa, S("Atenção"), ui::Icon::Warning, ui::Ok);
        if (DBEdit3->isEnabled()) DBEdit3->setFocus();
        return;
    }
    // the supplier's bank data goes with the advance: both or neither
    try {
        // Leaving this block without reaching commit, through Abort or an error in Grava, gives up
        // the supplier's update together with the advance.
        db::Transaction tx(banco());
        if (ChkBxIncluirContaCorrenteEntidade->isChecked()) {
            // The refusal is shown here, where its text is known, and then turned into Abort, so
            // the outer handler still sees an exception and the transaction is not committed.
            try {
                atualizaFornecedorAdiantamento(banco(), q, o);
            } catch (const RecusaAdiantamento &r) {
                ui::messageBox(r.message(), S("Atenção"), ui::Icon::Warning, ui::Ok);
                throw Abort();
            }
        }
        Grava();
        // Grava has already taken the row out of edit by now. If the commit itself fails, the
        // handler below finds it not editing and reopens it; a failure before that point leaves
        // the row still in edit.
        tx.commit();
    } catch (...) {
        // a refused COMMIT stored nothing: the advance stays as typed, to be saved again
        if (!q.editing()) ui::guard([this] { Altera(); });
        // Passes on the first failure. Reopening the row runs inside a guard so that an error
        // there does not replace this one, and accept is not reached.
        throw;
    }
    accept();
}

// The special path is for a row that was posted but never stored: open, not empty, not in edit and
// still marked as inserted. That is how a failed commit leaves a new advance. An ordinary edit
// would treat it as a row the database already has, so its values are kept and the insert is
// resumed.
void TF_OrdemCompraAdiantamento::Altera() {
    db::Query *q = MainTable.data();
    if (!q || q->editing() || !q->active() || q->isEmpty() || q->updateStatus() != db::UpdateStatus::Inserted) {
        TCF_OrdemCompraAdiantamento::Altera();
        return;
    }
    // a new advance whose save was refused is still being inserted
    retomaLinha(*q, guardaLinha(*q, S("ID_ADIANTAMENTO_COMPRA_GADO")));
}

// Collects the report's data from the window as it stands, so changes typed but not yet saved are
// printed too. A new advance is turned away by its state, even if the button were enabled.
void TF_OrdemCompraAdiantamento::B_ImprimirClick() {
    if (!B_Imprimir->isEnabled() || !MainTable || MainTable->state() != db::DataSetState::Edit) return;
    db::Query &q = *MainTable;
    // Takes the text as the field formats it, so dates and amounts print as they are displayed.
    const auto mostra = [&q](const char *c) { return q.fieldByName(S(c)).displayText(); };
    DadosRelatorioAdiantamento d;
    if (auto logo = LogotipoEmpresa()) d.logotipo = *logo;
    // Without an order the heading keeps its defaults and the advance is still printed.
    if (ordem) {
        const OrdemAdiantamento o = ordem();
        d.ordem = o.idOrdem;
        d.codigoAssessor = o.codigoAssessor;
        d.assessor = o.assessor;
        d.codigoPecuarista = QString::number(o.codigoPecuarista);
        d.pecuarista = o.pecuarista;
        d.idPropriedade = o.idPropriedade;
        d.propriedade = o.propriedade;
    }
    d.dataPagamento = mostra("DATA_PAGAMENTO");
    d.codigoEmpresaLocal = mostra("CODIGO_EMPRESA_LOCAL");
    d.empresaLocal = mostra("RAZAO_SOCIAL_EMPRESA");
    d.tipo = mostra("TIPO");
    d.valor = mostra("VALOR");
    // Read from the combo because the species is not bound to the row; with nothing chosen it
    // prints empty.
    d.especieTitulo = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->currentText() : QString();
    d.codigoEmpenho = mostra("CODIGO_EMPENHO");
    d.empenho = mostra("DESCRICAO_EMPENHO");
    d.favorecido = mostra("FAVORECIDO");
    d.codigoBanco = mostra("CODIGO_BANCO");
    d.banco = mostra("NOME_BANCO");
    d.agencia = mostra("AGENCIA");
    d.digitoAgencia = mostra("DIGITO_AGENCIA");
    d.conta = mostra("CONTA_CORRENTE");
    d.digitoConta = mostra("DIGITO_CONTA_CORRENTE");
    d.tipoConta = textoTipoConta(q.fieldByName(S("TIPO_CONTA")).value());
    d.cnpjCpf = edtCnpjCpf->text();
    d.usuario = UsuarioBanco();
    report::Report r = relatorioAdiantamento(d);
    ui::TF_Preview viewer(this);
    viewer.Execute(r);
    // the advance stays in edit in this window
    if (q.state() != db::DataSetState::Edit) q.edit();
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraAdiantamento);

} // namespace valto::ordens
