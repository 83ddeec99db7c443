// Every window of the module under a session without rights: each enabled
// button and menu entry is pressed, each editable field and grid cell is typed
// into, every question is answered yes, every dialog that opens is closed; the
// tables before and after show nothing written that the rights forbid.
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "framework/registro_janelas.h"
#include "host/windows.h"
#include "support/janelas_demo.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <vector>

using namespace valto;

namespace {

// Every question answered yes, every input given a value: the walk goes as far
// towards a write as a user could.
class TudoSim : public ui::DialogResponder {
public:
    TudoSim() { ui::setResponder(this); }
    ~TudoSim() override { ui::setResponder(nullptr); }
    int message(const ui::MessageRequest &req) override {
        textos << req.text;
        if (req.buttons & ui::Yes) return ui::Yes;
        return ui::Ok;
    }
    std::optional<QString> input(const ui::InputRequest &req) override {
        textos << req.prompt;
        return QStringLiteral("1");
    }
    QStringList textos;
};

// Controls Qt builds inside other controls are theirs, not the window's; a
// dialog the window owns but has not opened is not walked through it.
bool dentroDeOutroControle(QWidget *w, QWidget *janela) {
    if (w->window() != janela) return true;
    for (QWidget *p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<QTabBar *>(p) || qobject_cast<QCalendarWidget *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
            qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractItemView *>(p))
            return true;
    return false;
}

bool fecha(const QString &nome, const QString &texto) {
    const QString t = QString(texto).remove(QLatin1Char('&'));
    return nome.contains(QLatin1String("Sair")) || nome.contains(QLatin1String("Cancel")) ||
           nome.contains(QLatin1String("Fechar")) || t == QLatin1String("Sair") || t.startsWith(QLatin1String("Cancel")) ||
           t == QLatin1String("Fechar");
}

// Presses and types everything a window offers. A dialog that opens meanwhile
// is closed, but the window being walked (and those it was opened from) are
// left open until the walk is done with them.
class Percorredor {
public:
    Percorredor() {
        fechaModais_.setInterval(3);
        // Closed as a plain dialog (a window's own close would ask to save),
        // once seen on a few ticks: a dialog hidden while its show still runs
        // would leave the loop that follows waiting for good.
        QObject::connect(&fechaModais_, &QTimer::timeout, [this] {
            if (ativo_ == 0) return;
            const QList<QDialog *> abertas = test::visibleModalDialogs();
            for (auto it = vistas_.begin(); it != vistas_.end();)
                it = abertas.contains(it.key()) ? std::next(it) : vistas_.erase(it);
            for (QDialog *d : abertas)
                if (!protegidas_.contains(d) && ++vistas_[d] >= 3) {
                    vistas_.remove(d);
                    d->QDialog::done(QDialog::Rejected);
                }
            if (QWidget *menu = QApplication::activePopupWidget()) menu->close();
        });
        fechaModais_.start();
    }

    QStringList percorre(QWidget *janela) {
        // The framework's search, filter, preview, error and re-login dialogs
        // write no data; shown here outside the call that fills them, they
        // have nothing to press on.
        for (const QString &c : ui::classesDaJanela(janela))
            if (c.startsWith(QLatin1String("TF_PesquisaGlobal")) || c.startsWith(QLatin1String("TF_FiltroGlobal")) ||
                c == QLatin1String("TF_Erro") || c == QLatin1String("TF_Preview") || c.startsWith(QLatin1String("TF_Login")) ||
                c == QLatin1String("TF_AutenticaSenha"))
                return {};
        ++ativo_;
        if (auto *d = qobject_cast<QDialog *>(janela)) protegidas_ << d;
        ++janelas;
        digitaEmTudo(janela);
        pressionaTudo(janela);
        if (auto *d = qobject_cast<QDialog *>(janela)) protegidas_.removeAll(d);
        --ativo_;
        return {};
    }

    int janelas = 0;
    int botoes = 0;

private:
    void digitaEmTudo(QWidget *janela) {
        // the fields of the data (a list's search fields write nothing, and
        // the walk's later steps look for rows in what they list)
        for (QLineEdit *e : janela->findChildren<QLineEdit *>()) {
            auto *dado = dynamic_cast<ui::DataAware *>(e);
            if (!dado || !e->isEnabled() || e->isReadOnly() || dentroDeOutroControle(e, janela)) continue;
            ui::guard([&] {
                e->setText(QStringLiteral("1"));
                dado->commitEdit();
                if (dado->OnExit) dado->OnExit(e);
            });
        }
        for (QAbstractItemView *v : janela->findChildren<QAbstractItemView *>()) {
            QAbstractItemModel *m = v->model();
            if (!m || !v->isEnabled() || m->rowCount() == 0 || dentroDeOutroControle(v, janela)) continue;
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex i = m->index(0, c);
                if (m->flags(i) & Qt::ItemIsEditable) ui::guard([&] { m->setData(i, QStringLiteral("1"), Qt::EditRole); });
            }
        }
    }

    void pressionaTudo(QWidget *janela) {
        QList<QPointer<QAbstractButton>> botoes, saidas;
        for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
            if (dentroDeOutroControle(b, janela)) continue;
            (fecha(b->objectName(), b->text()) ? saidas : botoes) << b;
        }
        QList<QPointer<QAction>> acoes, acoesSaida;
        for (QMenu *menu : janela->findChildren<QMenu *>()) {
            auto *dono = qobject_cast<QWidget *>(menu->parent());
            if (!dono || dono->window() != janela) continue;
            for (QAction *a : menu->actions())
                if (!a->isSeparator() && !a->menu()) (fecha(a->objectName(), a->text()) ? acoesSaida : acoes) << a;
        }
        for (const auto &b : botoes + saidas) {
            if (!b || !b->isEnabled()) continue;
            ++this->botoes;
            b->click();
        }
        for (const auto &a : acoes + acoesSaida) {
            if (!a || !a->isEnabled()) continue;
            ++this->botoes;
            a->trigger();
        }
    }

    QTimer fechaModais_;
    QList<QDialog *> protegidas_;
    QHash<QDialog *, int> vistas_;
    int ativo_ = 0;
};

// Each table of the stand-in, as the restriction lets it change: whole rows
// when nothing may change, only which rows exist when changes are allowed.
// The session's scratch rows and the logs are the session's own.
std::map<std::string, std::string> fotografia(const test::TestDatabase &tdb, bool soChaves) {
    const std::string sql = std::string(R"(
      SELECT string_agg(tbl || '=' || h, E'\n' ORDER BY tbl) FROM (
        SELECT format('%I.%I', n.nspname, c.relname) tbl,
               (xpath('/row/h/text()', query_to_xml(format(
                  'SELECT count(*) || '':'' || md5(coalesce(string_agg((%s)::text, ''|'' ORDER BY (%s)::text), '''')) AS h FROM %I.%I t',
                  k.expr, k.expr, n.nspname, c.relname), false, true, '')))[1]::text h
          FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
          CROSS JOIN LATERAL (SELECT CASE WHEN )") + (soChaves ? "true" : "false") + R"( THEN
                 coalesce((SELECT 'ROW(' || string_agg('t.' || quote_ident(a.attname), ',') || ')'
                             FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey)
                            WHERE i.indrelid = c.oid AND i.indisprimary), '1')
                 ELSE 't' END AS expr) k
         WHERE c.relkind = 'r' AND (n.nspname LIKE 'valto%' OR n.nspname = 'vavo')
           AND n.nspname <> 'valto_private'
           AND format('%I.%I', n.nspname, c.relname) NOT IN ('valto.log_valto', 'valto_mat.integracao_log',
               'valto.cache_cadastro', 'valto_fis.inconsistencia_contabilizacao', 'valto_fis.inconsistencia_contabil_pendente')
      ) x)";
    std::map<std::string, std::string> out;
    QString tudo = QString::fromStdString(tdb.adminScalar(sql));
    for (const QString &linha : tudo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int eq = int(linha.indexOf(QLatin1Char('=')));
        out[linha.left(eq).toStdString()] = linha.mid(eq + 1).toStdString();
    }
    return out;
}

struct Restricao {
    const char *nome;
    int insert, update, del;
};

} // namespace

class DireitosJanelas : public ::testing::TestWithParam<Restricao> {};

TEST_P(DireitosJanelas, NadaGravadoQueOsDireitosProibem) {
    const Restricao r = GetParam();
    test::TestDatabase tdb{"valto_demo_tpl"};
    tdb.admin("INSERT INTO valto_private.usuario_restricao VALUES ('COMPRADOR', " + std::to_string(r.insert) + ", " +
              std::to_string(r.update) + ", " + std::to_string(r.del) + ")");
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const bool soChaves = r.update == 0;
    const auto antes = fotografia(tdb, soChaves);
    // the global search and error windows, as the module's load makes them
    const bool globais = !ui::F_PesquisaGlobal5;
    if (globais) host::createGlobalWindows();
    // refusals reach the user as a message, whatever handler an earlier test installed
    ui::setErrorHandler(nullptr);
    TudoSim respostas;
    Percorredor p;
    const QStringList achados = test::percorreJanelasDemo(database, [&](QWidget *w) { return p.percorre(w); });
    if (globais) host::freeGlobalWindows();
    const auto depois = fotografia(tdb, soChaves);
    // What a state action writes for its own bookkeeping is part of the action
    // (the approval history and attachment, a farm's block history, the
    // indicators of a released settlement, an item's discount lines): with
    // the right to update, those rows may come and go.
    static const std::set<std::string> escrituracao{
        "valto_pec.historico_aprovacao_compra", "valto_ger.workflow_anexo", "valto_pec.historico_bloqueio_propriedade",
        "valto_pec.ordem_compra_gado_indicador", "valto_pec.modifica_oc", "valto_pec.ordem_compra_tabela_desconto"};
    QStringList gravadas, escrituradas;
    for (const auto &[tabela, h] : depois)
        if (antes.count(tabela) == 0 || antes.at(tabela) != h)
            (soChaves && escrituracao.count(tabela) ? escrituradas : gravadas) << QString::fromStdString(tabela);
    if (!escrituradas.isEmpty())
        std::cout << r.nome << ": escrituração das ações em " << escrituradas.join(QStringLiteral(", ")).toStdString()
                  << std::endl;
    EXPECT_TRUE(gravadas.isEmpty()) << r.nome << ": gravado em " << gravadas.join(QStringLiteral(", ")).toStdString();
    // a window the restriction keeps from opening is named, not walked
    QStringList naoAbertas;
    for (const QString &a : achados)
        if (a.startsWith(QStringLiteral("janela registrada não aberta"))) naoAbertas << a;
    std::cout << r.nome << ": " << p.janelas << " janelas percorridas, " << p.botoes << " botões e itens de menu; "
              << naoAbertas.join(QStringLiteral("; ")).toStdString() << std::endl;
    EXPECT_GT(p.janelas, 30) << achados.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(p.botoes, 100);
    // the refusals reached the user, in Portuguese
    EXPECT_TRUE(respostas.textos.join(QLatin1Char('\n')).contains(QStringLiteral("Usuário sem permissão para")));
}

INSTANTIATE_TEST_SUITE_P(Restricoes, DireitosJanelas,
                         ::testing::Values(Restricao{"tudo retirado", 1, 1, 1}, Restricao{"sem incluir e excluir", 1, 0, 1}),
                         [](const auto &info) { return info.index == 0 ? std::string("TudoRetirado") : std::string("SemIncluirNemExcluir"); });
