/*
 * Edits the payee-account row that the caller's query is inserting and stores it. Bound edits
 * write straight into that row, while the radio buttons are synchronised by hand: leRadios copies
 * row to buttons and escreve copies buttons to row, with lendo_ keeping the first from setting off
 * the second. A pick from the account search fills the row field by field, then refreshes the
 * buttons and the document label from it. Saving commits the focused edit, validates, stores and
 * only then accepts; the other ways out cancel the pending insert, so the caller's query is not
 * left in edit.
 */
#include "conta_favorecido.h"
#include "framework/registro_janelas.h"

#include "utilitarios_janela.h"
#include "purchase_orders/core/linha_recusada.h"

#include "framework/controls.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace valto::ordens {

// Points to the window built last and turns null by itself when that window is destroyed, so test
// it before use.
QPointer<TF_OrdemCompraContaFavorecido> F_OrdemCompraContaFavorecido;

namespace {

// The owner's active registered accounts, then its supplier's account once,
// unless the register has it; that one has no register id until the save
// registers it.
const char *kContas =
    "SELECT * FROM (\n"
    "SELECT x.\"Banco\", x.\"Descrição\", x.\"Agência\", x.\"Dígito Agência\", x.\"Conta\", x.\"Dígito Conta\",\n"
    "       x.\"Favorecido\", x.\"CNPJ/CPF\", x.\"Código Favorecido\", x.\"Tipo Conta\", x.\"Tipo Pessoa\",\n"
    "       x.\"ID Conta Corrente\", row_number() OVER (ORDER BY x.ordem, x.\"ID Conta Corrente\") AS \"Seq\" FROM (\n"
    "SELECT 1 AS ordem, c.codigo_banco AS \"Banco\", b.nome AS \"Descrição\", c.agencia AS \"Agência\",\n"
    "       c.digito_agencia AS \"Dígito Agência\", c.conta AS \"Conta\", c.digito_conta AS \"Dígito Conta\",\n"
    "       c.nome AS \"Favorecido\", c.cnpj_cpf_favorecido AS \"CNPJ/CPF\", c.id_entidade AS \"Código Favorecido\",\n"
    "       c.tipo_conta AS \"Tipo Conta\", c.tipo_pessoa_favorecido AS \"Tipo Pessoa\",\n"
    "       c.id_conta_corrente_entidade AS \"ID Conta Corrente\"\n"
    "  FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE c\n"
    "  JOIN VALTO_FIN.BANCO b ON b.codigo_banco = c.codigo_banco\n"
    " WHERE c.id_entidade = :entidade AND c.ativa = 1\n"
    "UNION ALL\n"
    "SELECT 2, f.codigo_banco, b.nome, f.codigo_agencia, f.digito_agencia, f.conta_corrente_fornecedor,\n"
    "       f.digito_conta_corrente, f.razao_social, f.cgc, f.id_entidade,\n"
    "       CASE WHEN f.tipo_conta = '2' THEN 2 ELSE 1 END, 'J', NULL::numeric\n"
    "  FROM VALTO_MAT.FORNECEDOR f\n"
    "  JOIN VALTO_FIN.BANCO b ON b.codigo_banco = f.codigo_banco\n"
    " WHERE f.id_entidade = :entidade\n"
    "   AND NOT EXISTS (SELECT 1 FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE c3\n"
    "                    WHERE c3.id_entidade = f.id_entidade AND c3.codigo_banco = f.codigo_banco\n"
    "                      AND c3.agencia IS NOT DISTINCT FROM f.codigo_agencia\n"
    "                      AND c3.digito_agencia IS NOT DISTINCT FROM f.digito_agencia\n"
    "                      AND c3.conta IS NOT DISTINCT FROM f.conta_corrente_fornecedor\n"
    "                      AND c3.digito_conta IS NOT DISTINCT FROM f.digito_conta_corrente)\n"
    ") x) contas";

} // namespace

// The query is kept by reference and must outlive the window; the order is kept as a copy, so
// later changes in the editor don't reach it.
TF_OrdemCompraContaFavorecido::TF_OrdemCompraContaFavorecido(db::Query &contas, OrdemAdiantamento ordem,
                                                             QWidget *parent)
    : QDialog(parent), contas_(contas), ordem_(std::move(ordem)) {
    setObjectName(QStringLiteral("F_OrdemCompraContaFavorecido"));
    setWindowTitle(S("Contas Bancárias do Favorecido"));
    F_OrdemCompraContaFavorecido = this;
    auto *raiz = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    B_Grava = botao(this, "B_Grava", "&Grava", "Gravar e fechar a tela");
    B_Sair = botao(this, "B_Sair", "&Sair", "Fechar a janela");
    barra->addWidget(B_Grava);
    barra->addWidget(B_Sair);
    barra->addStretch();
    raiz->addLayout(barra);
    auto *grupo = new QGroupBox(S(" Favorecido "), this);
    raiz->addWidget(grupo);
    auto *f = new QFormLayout(grupo);
    DBEdit2 = edit(grupo, "DBEdit2");
    SpeedButton3 = botao(grupo, "SpeedButton3", "...", "Pesquisa Bancos");
    f->addRow(S("Nome"), linha({DBEdit2, SpeedButton3}));
    // the whole payee's account search, not a search of the name
    ui::naoPesquisa(SpeedButton3);
    DBEdit3 = edit(grupo, "DBEdit3", 80);
    SpeedButton12 = botao(grupo, "SpeedButton12", "...", "Pesquisa Bancos");
    DBText2 = edit(grupo, "DBText2", 0, true);
    f->addRow(S("Banco"), linha({DBEdit3, SpeedButton12, DBText2}));
    DBEdit4 = edit(grupo, "DBEdit4", 120);
    DBEdit8 = edit(grupo, "DBEdit8", 40);
    f->addRow(S("Agência"), linha({DBEdit4, new QLabel(S("Dígito"), grupo), DBEdit8}, true));
    DBEdit5 = edit(grupo, "DBEdit5", 160);
    DBEdit9 = edit(grupo, "DBEdit9", 40);
    f->addRow(S("Conta"), linha({DBEdit5, new QLabel(S("Dígito"), grupo), DBEdit9}, true));
    // Each pair of radio buttons gets a group box as its own parent. Qt makes radio buttons
    // exclusive among siblings, so choosing an account type leaves the person type alone.
    auto *tipo = new QGroupBox(S("Tipo"), grupo);
    rbContaCorrente = new QRadioButton(S("Conta Corrente"), tipo);
    rbContaPoupanca = new QRadioButton(S("Conta Poupança"), tipo);
    auto *h1 = new QHBoxLayout(tipo);
    h1->addWidget(rbContaCorrente);
    h1->addWidget(rbContaPoupanca);
    f->addRow(tipo);
    auto *pessoa = new QGroupBox(S("Tipo Favorecido"), grupo);
    pessoa->setObjectName(QStringLiteral("rdgTipoFavorecido"));
    rbPessoaJuridica = new QRadioButton(S("Pessoa Jurídica"), pessoa);
    rbPessoaFisica = new QRadioButton(S("Pessoa Física"), pessoa);
    auto *h2 = new QHBoxLayout(pessoa);
    h2->addWidget(rbPessoaJuridica);
    h2->addWidget(rbPessoaFisica);
    f->addRow(pessoa);
    lblCnpjCpf = new QLabel(S("CNPJ/CPF"), grupo);
    edtCnpjCpf = edit(grupo, "edtCnpjCpf", 200);
    f->addRow(lblCnpjCpf, edtCnpjCpf);
    // Every control is bound to the same row, so a value set by a search shows up in the edits
    // without further code. The account type and person type are absent here because radio buttons
    // have no such binding.
    const std::pair<ui::DataAware *, const char *> campos[] = {
        {DBEdit2, "FAVORECIDO"}, {DBEdit3, "CODIGO_BANCO"}, {DBText2, "DESCRICAO"},     {DBEdit4, "AGENCIA"},
        {DBEdit8, "DIGITO_AGENCIA"}, {DBEdit5, "CONTA"},     {DBEdit9, "DIGITO_CONTA"}, {edtCnpjCpf, "CNPJ_CPF_FAVORECIDO"}};
    for (const auto &[controle, campo] : campos) controle->bind(&contas_, QString::fromLatin1(campo));
    DBEdit3->OnExit = [this](QWidget *) { DBEdit3Exit(); };
    // Leaving the document edit is the moment its person type is worked out, since a half-typed
    // number can't decide it.
    edtCnpjCpf->OnExit = [this](QWidget *) { tipoSegueDocumento(); };
    connect(B_Grava, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { B_GravaClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { B_SairClick(); }));
    connect(SpeedButton12, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton12Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton3Click(); }));
    // A switch raises toggled twice, once for the button going off and once for the one going on.
    // Acting only on the latter writes the field once, with the new value: 1 for Conta Corrente, 2
    // for Conta Poupança.
    connect(rbContaCorrente, &QRadioButton::toggled, this, [this](bool on) { if (on) escreve("TIPO_CONTA", 1); });
    connect(rbContaPoupanca, &QRadioButton::toggled, this, [this](bool on) { if (on) escreve("TIPO_CONTA", 2); });
    connect(rbPessoaJuridica, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        escreve("TIPO_PESSOA_FAVORECIDO", S("J"));
        AtualizaTipoFavorecido();
    });
    connect(rbPessoaFisica, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        escreve("TIPO_PESSOA_FAVORECIDO", S("F"));
        AtualizaTipoFavorecido();
    });
    // The handlers are already connected here, so the first reading of the row relies on lendo_ to
    // avoid writing its own values back.
    leRadios();
    // Needed even after leRadios, which returns early on an empty row and then toggles no button,
    // leaving the label and edit unprepared.
    AtualizaTipoFavorecido();
    resize(560, 380);
}

// Takes the connection from the row's own query, so lookups, checks and the save all go to the
// database the row came from. Throws instead of returning null, so callers use the result
// directly.
db::Database &TF_OrdemCompraContaFavorecido::banco() const {
    db::Database *d = contas_.database();
    if (!d) throw Error(S("Banco de dados não conectado"));
    return *d;
}

// With neither button checked the answer is J.
QString TF_OrdemCompraContaFavorecido::tipoFavorecido() const {
    return rbPessoaFisica->isChecked() ? S("F") : S("J");
}

// An inactive or empty query leaves the buttons as they are. The account type is accepted as a
// code or as text: "2" and "Poupança" both check the savings button, and anything else, empty
// included, checks the current-account one.
void TF_OrdemCompraContaFavorecido::leRadios() {
    if (!contas_.active() || contas_.isEmpty()) return;
    // setChecked raises toggled at once, inside these calls; the flag must be up before them and
    // down after, or showing the row would count as editing it.
    lendo_ = true;
    const QString tipo = contas_.fieldByName(S("TIPO_CONTA")).asString();
    (tipo == QLatin1String("2") || tipo.startsWith(S("Poup")) ? rbContaPoupanca : rbContaCorrente)->setChecked(true);
    (favorecidoPessoaFisica(contas_) ? rbPessoaFisica : rbPessoaJuridica)->setChecked(true);
    lendo_ = false;
}

// Drops the write while leRadios is running or when the row is not in edit, so a radio button
// clicked after the row was posted or cancelled changes nothing.
void TF_OrdemCompraContaFavorecido::escreve(const char *campo, const QVariant &valor) {
    if (lendo_ || !contas_.editing()) return;
    contas_.fieldByName(QString::fromLatin1(campo)).setValue(valor);
}

// Reads the radio button, not the row, so after the row changes leRadios has to run before this.
void TF_OrdemCompraContaFavorecido::AtualizaTipoFavorecido() {
    mostraDocumentoFavorecido(banco(), rbPessoaFisica->isChecked(), lblCnpjCpf, edtCnpjCpf);
}

// A whole CPF or CNPJ typed decides the payee's person type and its mask.
void TF_OrdemCompraContaFavorecido::tipoSegueDocumento() {
    // False means the document settled nothing, and the person type chosen by hand stays.
    if (!tipoPessoaSegueDocumento(contas_)) return;
    leRadios();
    AtualizaTipoFavorecido();
}

// Also called directly by both searches, as setting the code from a program moves no focus and
// would leave the old bank name showing.
void TF_OrdemCompraContaFavorecido::DBEdit3Exit() {
    if (!contas_.editing()) return;
    db::Field codigo = contas_.fieldByName(S("CODIGO_BANCO"));
    // A null code and a zero are treated alike: the message is shown and the name is not looked
    // up.
    if (codigo.isNull() || inteiro(codigo.value()) == 0) {
        ui::error(S("Este Banco não existe!"));
        return;
    }
    contas_.fieldByName(S("DESCRICAO"))
        .setValue(banco().scalar(S("SELECT nome FROM VALTO_FIN.BANCO WHERE codigo_banco = :1"), {{S("1"), codigo.value()}}));
}

void TF_OrdemCompraContaFavorecido::SpeedButton12Click() {
    DBEdit3->setFocus();
    const QVariant codigo = ui::F_PesquisaGlobal5->Open(
        S("SELECT codigo_banco AS \"Banco\", nome AS \"Nome\" FROM VALTO_FIN.BANCO"), 1, 2, 3, ui::pgWordSearch);
    // A cancelled search gives null or empty text, and the bank already in the row is kept.
    if (db::isNullValue(codigo) || codigo.toString().isEmpty() || !contas_.editing()) return;
    contas_.fieldByName(S("CODIGO_BANCO")).setValue(codigo);
    DBEdit3Exit();
}

// Seq, not the register id, identifies the picked account, because the supplier's own account has
// a null id. Seq numbers the registered accounts first and the supplier's last: with three
// registered, the supplier's is 4.
void TF_OrdemCompraContaFavorecido::SpeedButton3Click() {
    const db::Params p{{S("entidade"), ordem_.idEntidadeProprietario}};
    // 13 is the position of Seq in the select list; adding or moving a column in kContas means
    // changing it too.
    const QVariant seq = ui::F_PesquisaGlobal5->Open(S(kContas), p, 13, 2, 1, ui::pgWordSearch);
    if (!db::isNullValue(seq) && !seq.toString().isEmpty() && contas_.editing()) {
        // The search hands back a single value, so the same query runs again for the same owner,
        // narrowed to that Seq, to get the other columns. The filter can be appended because
        // kContas ends in a named outer subquery.
        const db::Result r = banco().exec(S(kContas) + S(" WHERE \"Seq\" = :seq"),
                                          {{S("entidade"), ordem_.idEntidadeProprietario}, {S("seq"), seq}});
        if (r.rowCount() > 0) {
            auto poe = [&](const char *campo, const char *coluna) {
                contas_.fieldByName(QString::fromLatin1(campo)).setValue(r.value(0, S(coluna)));
            };
            poe("FAVORECIDO", "Favorecido");
            poe("CNPJ_CPF_FAVORECIDO", "CNPJ/CPF");
            poe("CODIGO_BANCO", "Banco");
            // Has to follow the bank code, which it reads back from the row to find the name.
            DBEdit3Exit();
            // Null when the supplier's own account was picked, which also clears an id left by an
            // earlier pick.
            poe("ID_CONTA_CORRENTE_ENTIDADE", "ID Conta Corrente");
            poe("AGENCIA", "Agência");
            poe("DIGITO_AGENCIA", "Dígito Agência");
            poe("CONTA", "Conta");
            poe("DIGITO_CONTA", "Dígito Conta");
            poe("TIPO_CONTA", "Tipo Conta");
            poe("TIPO_PESSOA_FAVORECIDO", "Tipo Pessoa");
            // Comes after the stored person type is copied, so that a complete document has the
            // last word; leRadios then shows whichever type resulted.
            tipoPessoaSegueDocumento(contas_);
            leRadios();
        }
    }
    // Runs after a cancelled search too, where it just redraws the label and edit for the current
    // choice.
    AtualizaTipoFavorecido();
}

void TF_OrdemCompraContaFavorecido::B_GravaClick() {
    // A tool button by default takes no focus when clicked, so the edit being typed in has not
    // been left and may still hold text the row lacks. Without this the checks and the save would
    // use the previous value.
    if (QWidget *w = focusWidget()) {
        if (auto *d = dynamic_cast<ui::DataAware *>(w)) d->commitEdit();
    }
    // a failing check is an error to show, never a silent stop
    const bool ativa = validaContaFavorecido(banco(), ordem_.idEntidadeProprietario,
                                             contas_.fieldByName(S("CODIGO_BANCO")).value(),
                                             contas_.fieldByName(S("AGENCIA")).asString(),
                                             contas_.fieldByName(S("CONTA")).asString());
    // An inactive account is reported and the window stays open with the row still in edit, so
    // another account can be entered.
    if (!ativa) {
        ui::messageBox(msg_adiantamento::kContaInativa, S("Atenção"), ui::Icon::Warning, ui::Ok);
        activateWindow();
        return;
    }
    // An exception here skips accept, so the window reports success to its caller only once the
    // row is stored.
    gravaLinha(banco(), contas_, S("ID_ACERTO_CONTA_BANCARIA"));
    accept();
}

void TF_OrdemCompraContaFavorecido::B_SairClick() { reject(); }

// The Sair button and the Esc key both end here. The test matters because cancel is meant only for
// a row still pending, not for one already stored.
void TF_OrdemCompraContaFavorecido::reject() {
    if (contas_.editing()) contas_.cancel();
    QDialog::reject();
}

// Cancels before the base class handles the close; QDialog then calls reject for a visible dialog,
// which finds nothing left to cancel.
void TF_OrdemCompraContaFavorecido::closeEvent(QCloseEvent *e) {
    if (contas_.editing()) contas_.cancel();
    QDialog::closeEvent(e);
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraContaFavorecido);

} // namespace valto::ordens
