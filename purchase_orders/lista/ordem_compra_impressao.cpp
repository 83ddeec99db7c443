// The list's printed order on screen. The report itself and the PDFs are the
// widget-free RelatorioOrdemCompra's.

#include "ordem_compra.h"

#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/autentica_senha.h"
#include "framework/dialogs.h"
#include "framework/preview.h"
#include "platform/core/errors.h"
#include "purchase_orders/core/email_ordem.h"
#include "purchase_orders/core/relatorio_ordem.h"

#include <QCheckBox>
#include <QLineEdit>

namespace valto::ordens {

// Prints the current order to a preview window. An id of 0 from ordemAtual means there is no
// current order, so nothing is opened.
void TF_OrdemCompra::B_PrintClick() {
    const qlonglong id = ordemAtual();
    if (id == 0) return;
    RelatorioOrdemCompra rel(sessionDatabase());
    // The logo is optional, and it has to reach rel before ppReport1 builds the report.
    if (auto logo = LogotipoEmpresa()) rel.setLogotipo(*logo);
    rel.abre(id);
    report::Report r = rel.ppReport1();
    ui::TF_Preview viewer(this);
    viewer.Execute(r);
}

// Mails the current order as a PDF. The order of steps matters: the user confirms, the buyer's
// address is checked, the login dialog runs if the settings ask for it, the rancher's address is
// checked, and only then is the PDF built and sent.
void TF_OrdemCompra::b_enviarClick() {
    const qlonglong id = ordemAtual();
    if (id == 0) return;
    const QString numero = QString::number(id);
    if (ui::messageBox(QStringLiteral("Deseja enviar a Ordem de Compra ") + numero + QStringLiteral(" por e-mail ao Fornecedor?"),
                       QStringLiteral("Atenção"), ui::Icon::Warning, ui::Yes | ui::No) != ui::Yes)
        return;
    RelatorioOrdemCompra rel(sessionDatabase());
    rel.abre(id);
    const DadosEmailOrdem dados = leDadosEmail(rel, sessionDatabase(), id);
    if (dados.emailComprador.isEmpty()) {
        ui::error(QStringLiteral("É necessário configurar o mail do comprador."));
        throw Abort();
    }
    // Without the login dialog these defaults stand: the password already in dados is used for
    // sending, and gravaSenhaEmail is called with gravar false.
    bool gravar = false;
    QString senha = dados.senha;
    if (dados.autenticacao) {
        ui::TF_AutenticaSenha dialogo(nullptr);
        dialogo.edtEmail->setText(dados.emailComprador);
        dialogo.cbGravaSenha->setChecked(dados.gravarSenha);
        if (dados.gravarSenha) dialogo.edtSenha->setText(dados.senha);
        // Cleared before exec, so leaving the dialog without a successful login ends the sending
        // with Abort.
        dialogo.Autenticou = false;
        dialogo.exec();
        if (!dialogo.Autenticou) throw Abort();
        gravar = dialogo.cbGravaSenha->isChecked();
        senha = dialogo.edtSenha->text();
    }
    if (dados.emailPecuarista.isEmpty()) {
        ui::error(QStringLiteral("É necessário configurar o mail do fornecedor ") + dados.nomePecuarista + QStringLiteral("."));
        throw Abort();
    }
    // Building the report and the PDF sits inside the try as well, so a failure there is reported
    // to the user as a mailing failure.
    try {
        if (auto logo = LogotipoEmpresa()) rel.setLogotipo(*logo);
        report::Report r = rel.ppReport1();
        enviaEmailOrdem(dados, senha, RelatorioOrdemCompra::pdf(r));
    } catch (const std::exception &) {
        ui::error(QStringLiteral("Problemas no envio do e-mail..."));
        ui::error(QStringLiteral("Problemas no envio do e-mail do fornecedor ..."));
        throw Abort();
    }
    // The e-mail went: a password that cannot be remembered (no right to
    // store it, a refusal of the database) is asked again next time, and is
    // no failure of the sending.
    try {
        gravaSenhaEmail(sessionDatabase(), dados.empresa, gravar, senha);
    } catch (const std::exception &) {
    }
}

} // namespace valto::ordens
