// Every bank, every mode of its own list, on a new row of title 1: each
// control the bank's table gives for the sheets shown is there, bound to its
// column and shown unless the layout hides it; every control shown that can
// be edited is bound to a column the save writes; every name the layout uses
// is a control of the window.

#include "../framework/modal.h"
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "janela_instrucao.h"
#include "payment_instructions/core/entrada_boleto.h"
#include "payment_instructions/core/folhas_banco.h"
#include "payment_instructions/core/leiaute_modalidade.h"
#include "payment_instructions/core/perfis_banco.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <set>

using namespace valto;
using namespace valto::modalidades;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Answers every box with its first button; the walk is about controls, not messages.
class RespondeTudo : public ui::DialogResponder {
public:
    int message(const ui::MessageRequest &r) override {
        for (int b : {ui::Ok, ui::Yes, ui::No})
            if (r.buttons & b) return b;
        return ui::Ok;
    }
    std::optional<QString> input(const ui::InputRequest &) override { return std::nullopt; }
};

class JanelaFolhas : public test::JanelaInstrucao {
protected:
    void SetUp() override {
        test::JanelaInstrucao::SetUp();
        ui::setResponder(&respostas);
        ui::setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const Error &err) {
                erros << err.message();
            } catch (const std::exception &x) {
                erros << S(x.what());
            }
        });
    }
    void TearDown() override {
        ui::setErrorHandler(nullptr);
        ui::setResponder(nullptr);
    }

    // The modes of the bank's own list: its fixed items, or its rows of the modes view.
    std::vector<QString> modos(const AbaBanco &a) {
        std::vector<QString> r;
        const PerfilBanco *p = perfilBanco(a.banco, a.leiaute);
        if (!p->modosDoBanco) {
            for (const ItemModo &i : p->itens)
                if (!i.codigo.trimmed().isEmpty()) r.push_back(i.codigo);
            return r;
        }
        const db::Result q = database.exec(
            S("SELECT modalidade_pagamento FROM valto_fin.v_descricao_modalidade_pagto"
              " WHERE codigo_banco = :b::numeric ORDER BY descricao_modalidade"),
            db::Params{{S("b"), a.banco}});
        for (int i = 0; i < q.rowCount(); ++i) r.push_back(q.value(i, 0).toString());
        return r;
    }

    // What the layout has hidden so far on this tab: a mode its table does not
    // list keeps the panels of the mode before (the same pure passes as the window's).
    std::set<QString> ocultosPeloLeiaute(const AbaBanco &a) {
        EntradaLeiaute e;
        e.banco = a.banco;
        e.leiaute = a.leiaute;
        e.estado = EstadoLinha::Insercao;
        e.visivel[a.aba] = true;
        for (int i = 0; i < linha().fieldCount(); ++i)
            e.linha.insert(linha().field(i).fieldName().toLower(), linha().field(i).value());
        for (const Leiaute &l : {leiauteAoMostrar(e), leiauteModalidade(e)})
            for (const auto &[nome, mostra] : l.visivel) acumulado[nome] = mostra;
        std::set<QString> r;
        for (const auto &[nome, mostra] : acumulado)
            if (!mostra) r.insert(nome);
        return r;
    }

    // Checks one layout pass; `passo` names it in failures.
    void confere(TF_Titulo_Pagar_Detalhe_Modalidade &w, const AbaBanco &a, const std::string &passo) {
        EXPECT_TRUE(erros.isEmpty()) << passo << ": " << erros.join(S(" | ")).toStdString();
        erros.clear();
        auto *pc = w.findChild<QTabWidget *>(a.paginas);
        ASSERT_NE(pc, nullptr) << passo;
        const std::set<QString> ocultos = ocultosPeloLeiaute(a);
        std::map<QString, QString> paiDe;
        for (const Controle &c : a.controles) paiDe[c.nome] = c.pai;
        // the sheet (or the tab, for the controls above the sheets) a control sits on
        const auto folhaDe = [&](QString nome) {
            while (paiDe.count(nome)) {
                nome = paiDe[nome];
                for (const Folha &f : a.folhas)
                    if (f.nome == nome) return nome;
            }
            return nome;
        };
        const auto mostrada = [&](const QString &folha) {
            if (folha == a.aba) return true;
            const int i = pc->indexOf(w.controle(folha));
            return !pc->isHidden() && i >= 0 && pc->isTabVisible(i);
        };
        // shown within its sheet, or hidden by a name the layout hides
        const auto visivelNaFolha = [&](QWidget *c, const QString &folha) {
            for (QWidget *p = c; p && p->objectName() != folha && p != pc; p = p->parentWidget())
                if (p->isHidden()) return false;
            return true;
        };
        const auto ocultoPeloLeiaute = [&](QWidget *c, const QString &folha) {
            for (QWidget *p = c; p && p->objectName() != folha; p = p->parentWidget())
                if (ocultos.count(p->objectName())) return true;
            return false;
        };
        std::map<QString, std::set<QString>> colunasVisiveis; // sheet -> columns shown
        std::vector<std::pair<const Controle *, QWidget *>> ocultosSemLeiaute;
        for (const Controle &c : a.controles) {
            if (c.coluna.isEmpty() || c.tipo == TipoControle::Modos) continue;
            QWidget *x = w.controle(c.nome);
            ASSERT_NE(x, nullptr) << passo << ": " << c.nome.toStdString();
            auto *d = dynamic_cast<ui::DataAware *>(x);
            ASSERT_NE(d, nullptr) << passo << ": " << c.nome.toStdString();
            EXPECT_EQ(d->link()->fieldName().toUpper(), c.coluna) << passo << ": " << c.nome.toStdString();
            // the column is one the row (or, for the remark, the title) has
            db::Query &fonte = c.fonte == Fonte::Titulo ? *titulo().Q_TituloPagar : linha();
            EXPECT_TRUE(fonte.findField(c.coluna).isValid()) << passo << ": " << c.coluna.toStdString();
            const QString folha = folhaDe(c.nome);
            if (!mostrada(folha)) continue;
            if (visivelNaFolha(x, folha)) colunasVisiveis[folha].insert(c.coluna);
            else if (!ocultoPeloLeiaute(x, folha)) ocultosSemLeiaute.push_back({&c, x});
        }
        // a control hidden by its own handler is fine when another one of the sheet shows its column
        for (const auto &[c, x] : ocultosSemLeiaute)
            EXPECT_TRUE(colunasVisiveis[folhaDe(c->nome)].count(c->coluna))
                << passo << ": " << c->nome.toStdString() << " (" << c->coluna.toStdString() << ") hidden";

        // every control shown that takes typing is bound to a column the save writes
        QWidget *aba = w.controle(a.aba);
        const QStringList &gravadas = colunasInstrucao();
        for (QWidget *x : aba->findChildren<QWidget *>()) {
            if (!x->isVisibleTo(&w) || !x->isEnabled()) continue;
            // a date field's own line edit is the date field's
            if (qobject_cast<QAbstractSpinBox *>(x->parentWidget())) continue;
            auto *d = dynamic_cast<ui::DataAware *>(x);
            bool editavel = false;
            if (auto *e = qobject_cast<QLineEdit *>(x)) editavel = !e->isReadOnly();
            else if (auto *m = qobject_cast<QPlainTextEdit *>(x)) editavel = !m->isReadOnly();
            else if (auto *c = qobject_cast<ui::DBComboBox *>(x)) editavel = !c->isReadOnly();
            else if (qobject_cast<QCheckBox *>(x)) editavel = true;
            if (!editavel) continue;
            if (!d) {
                // the slip's code is typed into a plain entry and cut into the row
                EXPECT_TRUE(std::find(w.entradasCodigoBarra.begin(), w.entradasCodigoBarra.end(), x) !=
                            w.entradasCodigoBarra.end())
                    << passo << ": " << x->objectName().toStdString() << " editable and unbound";
                continue;
            }
            const QString coluna = d->link()->fieldName();
            EXPECT_TRUE(gravadas.contains(coluna, Qt::CaseInsensitive) || colunaDerivada(coluna))
                << passo << ": " << x->objectName().toStdString() << " edits " << coluna.toStdString()
                << ", which the save does not write";
        }
    }

    RespondeTudo respostas;
    QStringList erros;
    std::map<QString, bool> acumulado;
};

} // namespace

TEST_F(JanelaFolhas, CadaBancoCadaModoMostraOsControlesDaSuaTabela) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    w.resize(1280, 800);
    for (const AbaBanco &a : abasBanco()) {
        if (a.banco == 237)
            tdb.admin(std::string("UPDATE valto_fin.banco SET leiaute_pagfor = '") +
                      (a.leiaute.isEmpty() ? "PAGFOR" : "CNAB 240") + "' WHERE codigo_banco = 237");
        // the credit sheet's supplier bank has its exit (the name, or the refusal of an unknown bank) on every
        // bank whose credit sheet names the bank that way; every supplier-bank field of the table has an exit
        const bool saidaBanco =
            varianteBancoCredito(a.banco) != VarianteBancoCredito::Nenhuma && !(a.banco == 237 && a.leiaute.isEmpty());
        int marcados = 0;
        for (const Controle &c : a.controles) {
            if (c.bancoCredito) ++marcados;
            if (c.tipo != TipoControle::Edit || c.coluna != S("CODIGO_BANCO_FORNECEDOR")) continue;
            auto *e = qobject_cast<ui::DBEdit *>(w.controle(c.nome));
            ASSERT_NE(e, nullptr) << c.nome.toStdString();
            EXPECT_TRUE(bool(e->OnExit)) << a.aba.toStdString() << ": " << c.nome.toStdString() << " has no exit";
        }
        EXPECT_EQ(marcados, saidaBanco ? 1 : 0) << a.aba.toStdString();
        const std::vector<QString> lista = modos(a);
        acumulado.clear();
        EXPECT_FALSE(lista.empty()) << a.banco;
        test::whenModal([&](QDialog *) {
            banco(w, a.banco);
            ASSERT_TRUE(w.abaVisivel(w.controle(a.aba))) << a.aba.toStdString();
            for (const QString &modo : lista) {
                const std::string passo = a.aba.toStdString() + " " + modo.toStdString();
                escolhe(w, a.banco, a.leiaute.toUtf8().constData(), modo.toUtf8().constData());
                EXPECT_EQ(valor("MODALIDADE_PAGAMENTO"), modo) << passo;
                confere(w, a, passo);
                // the FGTS boxes lay the sheets out again
                for (auto *c : w.controle(a.aba)->findChildren<ui::DBCheckBox *>())
                    if (c->isVisibleTo(&w) && c->link()->fieldName() == S("PAGAMENTO_FGTS")) {
                        c->click();
                        confere(w, a, passo + " FGTS");
                        c->click();
                    }
            }
            linha().cancel();
        });
        w.NovoRegistro(linha());
    }
}

TEST(FolhasBanco, CodigosGpsPorTipoDeIdentificacao) {
    const std::map<std::string, std::vector<const char *>> esperado = {
        {"7", {"1007", "1104", "1120", "1147", "1406", "1457", "1503", "1554", "1600", "1651", "1708", "6467"}},
        {"1", {"1201", "3204", "4006", "6440"}},
        {"3", {"2003", "2011", "2100", "2119", "2305", "2402", "2437", "2445", "2500", "2607", "2615", "2631", "2640",
               "2909", "2917", "3000", "4103", "4316", "5037", "5045", "5053", "5061", "5088", "5096", "5100", "5118",
               "5126", "5134", "6408"}},
        {"6", {"2208", "2216", "2321", "2429", "2682", "2704", "2712", "2801", "2810", "3107", "6432"}},
        {"9", {"4200", "4308"}},
        {"2", {"6009", "6106", "6203", "6300", "8001", "8109", "8133", "8141", "8150", "8168", "8176", "8206", "8257"}},
        {"8", {"6459", "9008", "9016"}}};
    std::map<std::string, std::string> tipo;
    for (const auto &[t, codigos] : esperado)
        for (const char *c : codigos) tipo[c] = t;
    ASSERT_EQ(codigosGps().size(), tipo.size());
    for (const CodigoGps &c : codigosGps()) {
        EXPECT_EQ(tipo[c.codigo], c.tipo) << c.codigo;
        EXPECT_FALSE(QString::fromUtf8(c.descricao).startsWith(S("Código"))) << c.codigo;
    }
    const std::map<std::string, std::string> descricoes = {
        {"1007", "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
        {"2100", "Empresas em Geral CNPJ"},
        {"2208", "Empresas em Geral CEI"},
        {"4006", "Pagamento de Débito DEBCAD (Preenchimento exclusivo pelo INSS)"}};
    for (const CodigoGps &c : codigosGps())
        if (descricoes.count(c.codigo)) EXPECT_EQ(descricoes.at(c.codigo), c.descricao);
}
