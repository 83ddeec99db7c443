#pragma once
// The demo orders with the module's session open as the buyer of the Matriz,
// who approves its orders and may cancel them; the order list shown on them;
// answers to the re-login dialog.

#include "framework/core/session.h"
#include "framework/login.h"
#include "platform/db/database.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "../framework/modal.h"
#include "support/scripted_dialogs.h"
#include "support/fake_edoc.h"
#include "support/fake_http.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace valto::test {

inline const std::string kRotaWebhook = "/webhooks/ordemcompra";
inline const std::string kWebhookOk = R"({"status":"OK","message":"ok"})";

class OrdensDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        closeAutonomousDatabase();
    }
    void TearDown() override { closeAutonomousDatabase(); }

    // The order webhook pointed at `url` (any earlier set-up and log replaced).
    void configuraWebhook(const std::string &url) {
        tdb.admin("DELETE FROM valto_mat.integracao_log; DELETE FROM valto_mat.integracao_recurso;"
                  "DELETE FROM valto_mat.integracao_api;"
                  "INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES (1, "
                  "'TarnwickWebhooks', '" + url + "', 'integrador', 'Pa55-webhook');"
                  "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                  " stored_procedure) VALUES (10, 1, 'OrdemCompraAnimais', 'webhooks/ordemcompra')");
    }
    std::string col(long long id, const std::string &expr) const {
        return tdb.adminScalar("SELECT coalesce((" + expr + ")::text, '<null>') FROM valto_pec.ordem_compra_gado"
                               " WHERE id_ordem_compra_gado = " + std::to_string(id));
    }
    std::string situacao(long long id) const { return col(id, "situacao"); }
    // The approval history written by the test, oldest first: "AP/COMPRADOR CA/COMPRADOR".
    std::string historico(long long id) const {
        return tdb.adminScalar("SELECT coalesce(string_agg(tipo || '/' || usuario, ' ' ORDER BY id_historico_aprovacao_compra),"
                               " '') FROM valto_pec.historico_aprovacao_compra WHERE id_historico_aprovacao_compra > 9"
                               " AND id_ordem_compra_gado = " + std::to_string(id));
    }
    int logRows() const { return std::stoi(tdb.adminScalar("SELECT count(*) FROM valto_mat.integracao_log")); }
    std::string hoje() const { return tdb.adminScalar("SELECT date_trunc('day', sysdate())::text"); }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }

    TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    FakeHttp fake;
};

// The same, with the Matriz as the session's company and the order list at hand.
// The Matriz asks the taxpayer registry before saving an order: its e-document
// manager is a local fake that finds every registration active.
class ListaOrdensTest : public OrdensDemoTest {
protected:
    void SetUp() override {
        OrdensDemoTest::SetUp();
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        tdb.admin("UPDATE valto_ven.parametros SET consultar_sefaz_oc_originacao = 1 WHERE codigo_empresa = 1;"
                  "DELETE FROM valto_nfe.parametros;"
                  "INSERT INTO valto_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario,"
                  " edoc_senha, mensageiro) VALUES (1, 'http://127.0.0.1', '" + std::to_string(registro.port()) +
                  "', 'G1', 'edoc', 'S3nha-Edoc', 'M')");
        registroResponde("1");
    }

    // What the registry answers: cSit "1" active, anything else not.
    void registroResponde(const std::string &cSit) {
        edoc::Cadastro c;
        c.cSit = cSit;
        registro.on("GET", edoc::kConsultaCadastro,
                    edoc::xml(edoc::resposta("111", "Consulta cadastro com uma ocorrência", {c})));
    }
    FakeHttp registro;

    // The list shown, on the production line called `linha`.
    std::unique_ptr<ordens::TF_OrdemCompra> abre(const QString &linha) {
        auto w = std::make_unique<ordens::TF_OrdemCompra>();
        w->show();
        const int i = w->DBLookupComboBox1->findText(linha);
        EXPECT_GE(i, 0) << linha.toStdString();
        w->DBLookupComboBox1->setCurrentIndex(i);
        w->cxDatePeriodo->setDate(QDate(2026, 12, 16)); // the demo orders' fortnight
        w->B_LocalizaClick();
        return w;
    }

    // The editor the list's "Altera" opens on `ordem` of the line `linha`, with
    // `passo` run in it; closed without saving afterwards.
    void noEditorDaOrdem(const QString &linha, qlonglong ordem, const std::function<void(ordens::TF_OrdemCompraDetalhe &)> &passo) {
        auto w = abre(linha);
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
        bool abriu = false;
        whenModal([&](QDialog *d) {
            auto *ed = qobject_cast<ordens::TF_OrdemCompraDetalhe *>(d);
            ASSERT_NE(ed, nullptr);
            abriu = true;
            passo(*ed);
            if (ed->MainTable && ed->MainTable->editing()) ed->MainTable->cancel();
            ScriptedDialogs nenhum;
            ed->B_Sair->click();
        });
        w->B_Altera->click();
        EXPECT_TRUE(abriu);
    }

    static std::vector<qlonglong> ordens(ordens::TF_OrdemCompra &w) {
        std::vector<qlonglong> ids;
        db::Query &q = *w.MainTable;
        for (q.first(); !q.eof(); q.next()) ids.push_back(q.fieldByName(QStringLiteral("Número Ordem Compra")).asInteger());
        return ids;
    }
};

// Types the password into the re-login dialog as soon as it shows; a refused
// password gives up.
inline void respondeLogin(const QString &senha = QString::fromLatin1(kBuyerPassword)) {
    QTimer::singleShot(0, [senha] {
        auto *dlg = qobject_cast<ui::TF_LoginOrdemCompra *>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "re-login dialog not shown";
            return;
        }
        dlg->Edit2->setText(senha);
        dlg->B_Ok->click();
        if (dlg->isVisible()) dlg->B_Cancel->click();
    });
}

} // namespace valto::test
