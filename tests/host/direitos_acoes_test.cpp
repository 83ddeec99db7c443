// The other half of the rights walk: under each profile of a common user (one
// right withdrawn, or insert and delete withdrawn), every action the profile
// still allows is run on the demo as that user would run it, and none may be
// refused. A state action and what it writes for its own bookkeeping need the
// right to update; a new row and what completes it the right to insert; a
// removal the right to delete. (DireitosJanelas is the walk the other way:
// nothing the rights forbid gets written.)
#include <QToolButton>

#include "../purchase_orders/ordens_fixture.h"
#include "farms/core/bloqueio_propriedade.h"
#include "farms/propriedade_rural.h"
#include "farms/propriedade_rural_detalhe.h"
#include "farms/propriedade_rural_detalhe_documentos.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "purchase_orders/core/preco_contratual.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "purchase_orders/workflow/acoes_ordem.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace valto;
using namespace valto::ordens;

namespace {

// Every question answered yes; every message kept, to look for a refusal.
class Respostas : public ui::DialogResponder {
public:
    // Installing happens on construction and undoing on destruction, so the object's scope is
    // exactly the stretch in which dialogs are answered. Scopes must nest: the last one built has
    // to be the first destroyed, or a stale responder is put back.
    Respostas() : anterior_(ui::responder()) { ui::setResponder(this); }
    ~Respostas() override { ui::setResponder(anterior_); }
    // The text is stored before the answer is chosen, so a refusal shown as a plain message is
    // kept too. Yes is returned if the request offers it, otherwise Ok, even when the buttons
    // offer neither.
    int message(const ui::MessageRequest &req) override {
        textos << req.text;
        return (req.buttons & ui::Yes) ? ui::Yes : ui::Ok;
    }
    // Any prompt gets the text "1", whatever it asks for. An action that needs another value must
    // have it supplied through its own callback, as Demo::acoes does for the justifications.
    std::optional<QString> input(const ui::InputRequest &req) override {
        textos << req.prompt;
        return QStringLiteral("1");
    }
    QStringList textos;

private:
    ui::DialogResponder *anterior_;
};

// A refusal is recognised by its wording alone: a fixed Portuguese phrase, or the view-only text
// taken from the db layer. If the phrase is reworded in the application, it must change here too,
// or refusals will pass unnoticed.
bool ehRecusaDeDireito(const QString &t) {
    return t.contains(QStringLiteral("Usuário sem permissão para")) || t.contains(db::textoSomenteConsulta());
}

// The demo, the module's session as the buyer of the Matriz under `perfil`.
struct Demo {
    // Declared before the connection, so it is destroyed after it: the session's Database goes
    // away while the test database still exists.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    // Outcomes are read through the test database's admin access, not through the user's session,
    // so a check doesn't depend on the connection whose rights are being tried.
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    std::string situacao(int ordem) const {
        return sql("SELECT situacao FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = " +
                   std::to_string(ordem));
    }
    // Builds a new action object at each call, with the login and both justifications answered by
    // lambdas. The user name returned matches the one restricted in the test, apart from letter
    // case.
    AcoesOrdemCompra acoes(Tela tela = Tela::Lista) {
        AcoesOrdemCompra a(tela, true, database);
        a.relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        a.justificativaPreco = [] { return std::optional<QString>(QStringLiteral("Mercado em alta")); };
        a.justificativaCancelamento = [](const QString &) { return QStringLiteral("Desistência"); };
        return a;
    }
};

// The order list on the Matriz's line, over the demo orders' fortnight.
std::unique_ptr<TF_OrdemCompra> listaDeOrdens() {
    // The line and the period are filters, so both are set before the search is run; the returned
    // window then has its rows loaded and can be located on by noEditor.
    auto w = std::make_unique<TF_OrdemCompra>();
    w->show();
    w->DBLookupComboBox1->setCurrentIndex(w->DBLookupComboBox1->findText(QStringLiteral("Abate Bovino - Matriz")));
    w->cxDatePeriodo->setDate(QDate(2026, 12, 16));
    w->B_LocalizaClick();
    return w;
}

// The order editor the list opens on `ordem` (or on a new order), with `passo` run in it.
bool noEditor(TF_OrdemCompra &w, QToolButton *botao, int ordem, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
    // Zero stands for a new order, which has no row to find. For an existing order the list must
    // stand on its row before the button is clicked; if the row is missing, false is returned and
    // nothing is opened.
    if (ordem && !w.MainTable->locate(QStringLiteral("Número Ordem Compra"), ordem)) return false;
    bool abriu = false;
    // The watcher is armed before the click because the click does not return while the modal
    // editor is open; the step has to run from inside that nested event loop.
    QPointer<QTimer> espera = test::whenModal([&](QDialog *d) {
        auto *ed = qobject_cast<TF_OrdemCompraDetalhe *>(d);
        // Some other dialog coming up first is rejected and abriu stays false, so the caller sees
        // that the editor never opened instead of hanging on the dialog.
        if (!ed) return d->reject();
        abriu = true;
        if (ed->dados()) ed->dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        passo(*ed);
        // A step that saves may already have closed the editor. If it is still up, for example
        // after a refused save, it is closed here so that the click below can return.
        if (ed->isVisible()) ed->B_Sair->click();
    });
    botao->click();
    // The lambda refers to locals of this function, so a timer still waiting must not outlive it.
    // The QPointer is null if the timer has already gone, and deleting null does nothing.
    delete espera.data();
    return abriu;
}

// Writes the fields straight into the row the dialog is bound to. Each item has 20 head, a number
// the new-order action relies on: two items must give a total of 40.
void preencheItem(db::Query &q, const char *raca, int especie) {
    q.fieldByName(QStringLiteral("CODIGO_RACA")).setValue(QString::fromLatin1(raca));
    q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(especie);
    q.fieldByName(QStringLiteral("QUANTIDADE")).setValue(20);
    q.fieldByName(QStringLiteral("PESO_MEDIO")).setValue(QStringLiteral("15"));
    q.fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(QStringLiteral("300"));
}

// A new item through the items page's button and the item dialog.
void incluiItem(TF_OrdemCompraDetalhe &ed, const char *raca, int especie) {
    // Both page levels are brought forward first, the outer page and then the items tab inside it,
    // so the button is clicked on a visible page as a user would do.
    ed.PageControl2->setCurrentWidget(ed.TabSheet2);
    ed.pageControlItens->setCurrentWidget(ed.tabItens);
    // This runs inside noEditor's step, so a second modal loop is nested in the editor's. The
    // item's fields are filled only once the dialog is up, on the row it has open.
    QPointer<QTimer> espera = test::whenModal([&](QDialog *d) {
        auto *dlg = qobject_cast<TF_OrdemCompraItens *>(d);
        if (!dlg) return d->reject();
        preencheItem(ed.dados()->Q_Item_Ordem_Compra_Gado, raca, especie);
        dlg->B_Grava->click();
        // Still visible after the save means the item was not accepted. Rejecting ends the modal
        // loop, and the missing item shows up later in the stored count.
        if (dlg->isVisible()) dlg->reject();
    });
    ed.Itens->SpeedButton6->click();
    delete espera.data();
}

using namespace valto::propriedades;

// The farm editor the farm list opens (new farm, or farm 1001), with `passo` run in it.
bool naPropriedade(bool nova, const std::function<void(ui::TF_PropriedadeRuralDetalhe &, db::Query &)> &passo) {
    // The list window is local and the editor is reached through its member, so neither may be
    // used after this function returns. The step gets the list's own query as the row to fill.
    ui::TF_PropriedadeRural w;
    w.show();
    w.Edit1->setText(QStringLiteral("101"));
    // Setting the text from code moves no focus, so the exit handler is called by hand to make the
    // list act on the typed code.
    w.Edit1Exit();
    if (!nova && !w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1001)) return false;
    ui::TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
    bool abriu = false;
    // Unlike noEditor, the dialog's type is not checked: the first modal to appear counts as the
    // farm editor, and the step is run on the known editor object.
    QPointer<QTimer> espera = test::whenModal([&](QDialog *) {
        abriu = true;
        passo(*ed, *w.MainTable);
        // Whatever the step left unsaved is dropped before closing, so the close does not meet a
        // row in edit. What the action expects stored must therefore have been saved within the
        // step.
        if (ed->MainTable && ed->MainTable->editing()) ed->MainTable->cancel();
        ed->close();
    });
    (nova ? w.B_Novo : w.B_Altera)->click();
    delete espera.data();
    w.close();
    return abriu;
}

// A new document through the documents tab, with its PDF file when `arquivo` is given.
void novoDocumento(ui::TF_PropriedadeRuralDetalhe &ed, const char *descricao, const QString &arquivo = {}) {
    ui::TF_PropriedadeRuralDetalheDocumentos *dlg = ed.F_PropriedadeRuralDetalheDocumentos;
    QPointer<QTimer> espera = test::whenModal([&](QDialog *) {
        db::Query &doc = *dlg->MainTable;
        doc.fieldByName(QStringLiteral("DESCRICAO")).setValue(QString::fromLatin1(descricao));
        doc.fieldByName(QStringLiteral("SUB_TIPO")).setValue(11);
        // The file chooser is replaced before the button is clicked, so the click gets the given
        // path without a file dialog. With no path the document is saved without a file, which is
        // the other case the new-farm action covers.
        if (!arquivo.isEmpty()) {
            dlg->escolheArquivo = [arquivo] { return arquivo; };
            dlg->btnArquivo->click();
        }
        dlg->B_Grava->click();
        if (dlg->isVisible()) dlg->reject();
    });
    ed.btnInserirDocumento->click();
    delete espera.data();
}

// One action a user takes: the right it needs, and its run on the demo, which
// tells whether the action's outcome is stored.
struct Acao {
    const char *nome;
    db::DataAction direito;
    // True must mean that the outcome was found stored, not merely that the call returned: the
    // test treats false as a failure even when no refusal was seen.
    std::function<bool(Demo &)> roda;
    // an item is removed in the order editor opened to change the order,
    // which without the right to update only shows it
    bool tambemAlterar = false;
};

const std::vector<Acao> &acoes() {
    // Built once and shared by the profiles. The lambdas capture nothing and take the Demo as an
    // argument, so no state passes from one run to the next.
    static const std::vector<Acao> todas = {
        // state actions: update
        {"fechar a ordem pendente 1001 (com o anexo de aprovação)", db::DataAction::Edit,
         [](Demo &d) {
             d.tdb.admin("UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 1 WHERE codigo_empresa = 1");
             d.acoes().Fechar(1001);
             return d.situacao(1001) == "FE" &&
                    d.sql("SELECT count(*) FROM valto_ger.workflow_anexo WHERE chave = 1001") == "1";
         }},
        {"fechar com aprovação automática (histórico)", db::DataAction::Edit,
         [](Demo &d) {
             // The same order and the same call as the action above, but these settings must carry
             // it past closed, "FE", straight to approved, "AP".
             d.tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, aprovacao_preco_acima_wf = 1"
                         " WHERE codigo_empresa = 1");
             d.acoes().Fechar(1001);
             return d.situacao(1001) == "AP";
         }},
        {"desfazer o fechamento da 1003", db::DataAction::Edit,
         [](Demo &d) {
             // Fechar works as a toggle: on a pending order it closes, on a closed one it reopens.
             // The order is put in "FE" first so that the call must bring it back to "PE".
             d.tdb.admin("UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 1003");
             d.acoes().Fechar(1003);
             return d.situacao(1003) == "PE";
         }},
        {"aprovar a ordem fechada 1004", db::DataAction::Edit,
         [](Demo &d) {
             d.acoes().Aprovar(1004);
             return d.situacao(1004) == "AP";
         }},
        {"desfazer a aprovação da 1006", db::DataAction::Edit,
         [](Demo &d) {
             // The same method as the approval above, now on an approved order: 1004 goes from
             // "FE" to "AP", while 1006 goes from "AP" back to "FE".
             d.acoes().Aprovar(1006);
             return d.situacao(1006) == "FE";
         }},
        {"cancelar a 1001 e desfazer", db::DataAction::Edit,
         [](Demo &d) {
             AcoesOrdemCompra a = d.acoes();
             a.Cancelar(1001);
             // The state is read between the two calls because the order ends where it began, at
             // "PE"; a check at the end alone would also pass if neither call had done anything.
             const bool cancelada = d.situacao(1001) == "CA";
             a.Cancelar(1001);
             return cancelada && d.situacao(1001) == "PE";
         }},
        {"modificar a ordem aprovada 1006", db::DataAction::Edit,
         [](Demo &d) { return d.acoes(Tela::Editor).Modificar(1006).executada && d.situacao(1006) == "FE"; }},
        {"bloquear e desbloquear a propriedade 1001", db::DataAction::Edit,
         [](Demo &d) {
             const auto b = registraBloqueio(d.database, 1001, QStringLiteral("B"), QStringLiteral("Vistoria"), {});
             const auto l = registraBloqueio(d.database, 1001, QStringLiteral("D"), QStringLiteral("Liberada"), {});
             return b.situacao == QLatin1String("B") && l.situacao == QLatin1String("D");
         }},
        {"liberar o acerto da ordem de contrato 1004 e desfazer", db::DataAction::Edit,
         [](Demo &d) {
             d.tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 1 WHERE codigo_empresa = 1");
             const db::Result o = d.database.exec(QStringLiteral(
                 "SELECT id_propriedade_rural, data_abate::date FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1004"));
             // The slaughter date picks both the contract in force for the farm and the indicator
             // window, so it is read from the order itself rather than written here.
             const QDate abate = db::variantToDateTime(o.value(0, 1)).date();
             const auto contrato = compra::contratoVigente(d.database, 1, o.value(0, 0), abate);
             // No contract, or no window below, returns false and so fails the action; a demo
             // lacking this data cannot pass as a success.
             if (!contrato) return false;
             const auto janela = compra::janelaIndicadores(d.database, 1, abate, contrato->diasMediaIndicadores);
             if (!janela) return false;
             compra::liberaAcerto(d.database, nullptr, 1004, contrato->id, *janela);
             // Read before the release is undone, for the same reason as in the cancellation: the
             // flag must be seen going to 1 and then back to 0.
             const bool liberada = d.sql("SELECT liberado_para_acerto FROM valto_pec.ordem_compra_gado"
                                         " WHERE id_ordem_compra_gado = 1004") == "1";
             compra::desfazLiberacaoAcerto(d.database, nullptr, 1004);
             return liberada && d.sql("SELECT liberado_para_acerto FROM valto_pec.ordem_compra_gado"
                                      " WHERE id_ordem_compra_gado = 1004") == "0";
         }},
        {"\"Altera\" na ordem pendente 1001: o editor abre e grava", db::DataAction::Edit,
         [](Demo &d) {
             auto w = listaDeOrdens();
             bool editavel = false;
             const bool abriu = noEditor(*w, w->B_Altera, 1001, [&](TF_OrdemCompraDetalhe &ed) {
                 // Taken while the editor is open: an editor that opens but only shows the order
                 // would be a hidden refusal, with no message to catch.
                 editavel = !ed.viewOnly() && ed.B_Grava->isEnabled();
                 // The list's query is also the editor's row, so a value written here is what the
                 // editor's save button stores.
                 w->MainTable->fieldByName(QStringLiteral("Observação")).setValue(QStringLiteral("Conferida"));
                 ed.B_Grava->click();
             });
             return abriu && editavel &&
                    d.sql("SELECT observacao FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001") ==
                        "Conferida";
         }},
        // insertions: insert
        {"nova ordem com um item", db::DataAction::Insert,
         [](Demo &d) {
             // the item checks without the Matriz's price table
             d.tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, informar_preco_tabela_oc = 0"
                         " WHERE codigo_empresa = 1");
             auto w = listaDeOrdens();
             // The clock is fixed only after the list has been loaded, and stays at 5 January 2027
             // until the action ends, so the new order is made under a known date.
             test::RelogioFixo relogio(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
             const bool abriu = noEditor(*w, w->B_Novo, 0, [&](TF_OrdemCompraDetalhe &ed) {
                 db::Query &m = *w->MainTable;
                 m.fieldByName(QStringLiteral("Código Pecuarista")).setValue(101);
                 // Values set from code trigger no exit event, so each exit handler is called by
                 // hand, in the order a user would pass through the fields: rancher, farm, then
                 // origin.
                 ed.DBEdit2Exit();
                 m.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setValue(1001);
                 ed.DBEdit3Exit();
                 m.fieldByName(QStringLiteral("SIGLA")).setValue(QStringLiteral("MI"));
                 ed.DBEdt_ProcedenciaExit();
                 incluiItem(ed, "CRU", 3);
                 incluiItem(ed, "NEL", 1);
                 ed.B_Grava->click();
             });
             // The figures are items, head summed over the items, and head on the order: two items
             // of 20 give "2/40/40". The last one proves that the order's own total was saved
             // along with the items. The new order is picked out by an id above 2006.
             return abriu && d.sql("SELECT count(*) || '/' || sum(i.quantidade) || '/' || min(o.cabeca)"
                                   "  FROM valto_pec.item_ordem_compra_gado i JOIN valto_pec.ordem_compra_gado o"
                                   " USING (id_ordem_compra_gado) WHERE o.id_ordem_compra_gado > 2006") == "2/40/40";
         }},
        {"nova propriedade com um documento", db::DataAction::Insert,
         [](Demo &d) {
             // The postal code lookup by web service is turned off before DBEdit6Exit runs, so the
             // action does not depend on the network.
             d.tdb.admin("UPDATE valto.config_valto SET utiliza_webservice_cep = 0");
             // The folder and its file are deleted when this object goes out of scope, so it must
             // live until the editor has saved the document.
             QTemporaryDir pasta;
             const QString pdf = pasta.filePath(QStringLiteral("licenca.pdf"));
             QFile f(pdf);
             if (!f.open(QIODevice::WriteOnly)) return false;
             f.write("%PDF-1.4 teste\n");
             // Closing flushes the bytes to disk; the dialog opens the file by its path and could
             // otherwise find it empty.
             f.close();
             const bool abriu = naPropriedade(true, [&](ui::TF_PropriedadeRuralDetalhe &ed, db::Query &q) {
                 q.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("FAZENDA DOS PAPEIS"));
                 q.fieldByName(QStringLiteral("INSCRICAO_PRODUTOR")).setValue(QStringLiteral("ISENTO"));
                 q.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL")).setValue(2);
                 q.fieldByName(QStringLiteral("CEP")).setValue(QStringLiteral("79601-001"));
                 ed.DBEdit6Exit();
                 q.fieldByName(QStringLiteral("BAIRRO")).setValue(QStringLiteral("CENTRO"));
                 novoDocumento(ed, "LICENCA DA NOVA");
                 novoDocumento(ed, "MAPA DA NOVA", pdf);
             });
             // Both documents must hang on the new farm, the one without a file included. The
             // second query then checks that the file's bare name was stored, without the
             // temporary folder's path.
             return abriu && d.sql("SELECT count(*) FROM valto_pec.propriedade_rural_documentos d"
                                   " JOIN valto_pec.propriedade_rural p USING (id_propriedade_rural)"
                                   " WHERE p.descricao = 'FAZENDA DOS PAPEIS'") == "2" &&
                    d.sql("SELECT nome_arquivo FROM valto_pec.propriedade_rural_documentos"
                          " WHERE descricao = 'MAPA DA NOVA'") == "licenca.pdf";
         }},
        // removals: delete
        {"excluir um item da ordem pendente 1001", db::DataAction::Delete,
         [](Demo &d) {
             // Counted before the editor opens, so the check is one item fewer than before and
             // does not depend on how many items the demo order has.
             const std::string antes = d.sql("SELECT count(*) FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1001");
             auto w = listaDeOrdens();
             const bool abriu = noEditor(*w, w->B_Altera, 1001, [&](TF_OrdemCompraDetalhe &ed) {
                 ed.PageControl2->setCurrentWidget(ed.TabSheet2);
                 ed.pageControlItens->setCurrentWidget(ed.tabItens);
                 ed.Itens->SpeedButton13->click();
             });
             return abriu && std::stoi(d.sql("SELECT count(*) FROM valto_pec.item_ordem_compra_gado"
                                             " WHERE id_ordem_compra_gado = 1001")) == std::stoi(antes) - 1;
         },
         true},
    };
    return todas;
}

struct Perfil {
    // Shown in failure messages; the test's own name comes from nomeDoPerfil.
    const char *nome;
    // A value of 1 withdraws the right and 0 leaves it, the reverse of what the names suggest.
    // They go into the restriction row in this same order.
    int insert, update, del;
    bool permite(db::DataAction a) const {
        // Anything other than Insert or Edit is judged by the delete flag, so a new kind of action
        // would need its own case here.
        return a == db::DataAction::Insert ? insert == 0 : a == db::DataAction::Edit ? update == 0 : del == 0;
    }
};

// Names are matched to profiles by position, so this list and the Values below must keep the same
// order and length. Perfil::nome cannot serve, since GoogleTest allows no spaces in a parameter
// name.
std::string nomeDoPerfil(const ::testing::TestParamInfo<Perfil> &info) {
    static const char *const nomes[] = {"SemIncluir", "SemAlterar", "SemExcluir", "SemIncluirNemExcluir", "ComTodos"};
    return nomes[info.index];
}

} // namespace

class DireitosAcoes : public ::testing::TestWithParam<Perfil> {};

TEST_P(DireitosAcoes, TodaAcaoQueOPerfilPermiteRoda) {
    const Perfil p = GetParam();
    int rodadas = 0;
    for (const Acao &acao : acoes()) {
        // With update withdrawn, the item removal is skipped too although delete is allowed,
        // because its editor would open only for viewing. That profile runs just the two
        // insertions, while the one with all rights runs all 13 actions.
        if (!p.permite(acao.direito) || (acao.tambemAlterar && !p.permite(db::DataAction::Edit))) continue;
        SCOPED_TRACE(acao.nome);
        ++rodadas;
        // A new demo for each action, since several of them change the same order 1001 and its
        // company's settings.
        Demo d;
        // The restriction is stored before the session is opened, so the session starts with the
        // profile already in place.
        d.tdb.admin("INSERT INTO valto_private.usuario_restricao VALUES ('COMPRADOR', " + std::to_string(p.insert) + ", " +
                    std::to_string(p.update) + ", " + std::to_string(p.del) + ")");
        d.tdb.openSession(d.database);
        d.database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        ui::setErrorHandler(nullptr); // a refusal reaches the user as a message
        // Declared after the Demo and inside the loop: it starts with no texts for each action,
        // and it is removed before the database goes away.
        Respostas respostas;
        bool feita = false;
        QString falha;
        // An exception is turned into text instead of ending the test, so the remaining actions
        // still run and the reason appears in the failure message.
        try {
            feita = acao.roda(d);
        } catch (const Error &e) {
            falha = e.message();
        } catch (const Abort &) {
            falha = QStringLiteral("abortada");
        }
        QStringList recusas;
        for (const QString &t : respostas.textos)
            if (ehRecusaDeDireito(t)) recusas << t;
        // A refusal may arrive as a message or as an exception, so both are searched. An exception
        // of another kind is not counted as a refusal but still leaves feita false.
        if (ehRecusaDeDireito(falha)) recusas << falha;
        EXPECT_TRUE(recusas.isEmpty()) << p.nome << ": " << acao.nome << " recusada: "
                                       << recusas.join(QStringLiteral(" | ")).toStdString();
        // Separate from the refusal check, since an action can end quietly without storing
        // anything; this catches that case.
        EXPECT_TRUE(feita) << p.nome << ": " << acao.nome << " não gravou o que devia; " << falha.toStdString() << " "
                           << respostas.textos.join(QStringLiteral(" | ")).toStdString();
    }
    // Guards against an empty pass: a profile that allowed no action would otherwise succeed
    // without having checked anything.
    EXPECT_GT(rodadas, 0);
}

// The numbers are insert, update and delete. The last profile withdraws nothing, so a failure
// there points to the action itself rather than to a right.
INSTANTIATE_TEST_SUITE_P(Perfis, DireitosAcoes,
                         ::testing::Values(Perfil{"sem incluir", 1, 0, 0}, Perfil{"sem alterar", 0, 1, 0},
                                           Perfil{"sem excluir", 0, 0, 1}, Perfil{"sem incluir e excluir", 1, 0, 1},
                                           Perfil{"com todos", 0, 0, 0}),
                         nomeDoPerfil);
