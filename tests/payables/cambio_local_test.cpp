#include "framework/core/sqlroutines.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "payables/core/cambio_local_titulo.h"
#include "payables/core/controles_titulo.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace valto;
using namespace valto::titulos;
using valto::ui::TF_Titulo_Pagar_Detalhe;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

constexpr auto Nav = EstadoLinha::Navegacao;
constexpr auto Edi = EstadoLinha::Edicao;
constexpr auto Ins = EstadoLinha::Insercao;

} // namespace

// ---------------------------------------------------------------- rules as tables

TEST(FechamentoCambio, PainelPorMoedaETabela) {
    struct Caso {
        bool tabela;
        qlonglong nacional;
        QVariant indice;
        bool visivel;
    } casos[] = {
        {true, 1, 2, true},          // dollar title
        {true, 1, 1, false},         // national title
        {false, 1, 2, false},        // no main table
        {true, 0, 2, false},         // the national currency could not be read
        {true, 1, QVariant(), false} // no currency yet
    };
    for (const Caso &c : casos)
        EXPECT_EQ(fechamentoCambioVisivel(c.tabela, c.nacional, c.indice), c.visivel)
            << c.tabela << " " << c.nacional << " " << c.indice.toString().toStdString();
}

TEST(FechamentoCambio, PainelOcultoLimpaSoLinhaEmEdicao) {
    const QVariant data = QDateTime(QDate(2026, 12, 10), QTime());
    const QVariant valor = QVariant::fromValue(*Decimal::parse(QStringLiteral("5.35")));
    const QVariant zero = QVariant::fromValue(Decimal());
    struct Caso {
        bool visivel;
        EstadoLinha estado;
        QVariant data, valor;
        bool limpaData, limpaValor;
    } casos[] = {
        {false, Edi, data, valor, true, true},
        {false, Ins, data, valor, true, true},
        {false, Nav, data, valor, false, false},    // a browse row is never put into edit
        {true, Edi, data, valor, false, false},     // shown: kept
        {false, Edi, QVariant(), zero, false, false}, // nothing to clear: the row stays unchanged
        {false, Edi, QVariant(), QVariant(), false, false},
        {false, Edi, QVariant(), valor, false, true},
    };
    for (const Caso &c : casos) {
        const LimpezaCambio l = limpezaFechamentoCambio(c.visivel, c.estado, c.data, c.valor);
        EXPECT_EQ(l.data, c.limpaData) << c.visivel << int(c.estado);
        EXPECT_EQ(l.valor, c.limpaValor) << c.visivel << int(c.estado);
    }
}

TEST(LocalCobranca, RegraPorOrigemParametroEEstado) {
    const LocalCobranca matriz{1, S("Frigorífico Serra do Boi S.A.")};
    struct Caso {
        const char *origem;
        bool parametro;
        EstadoLinha estado;
        qlonglong localAtual;
        bool aplica, fixo;
        bool grava;
    } casos[] = {
        {"M", true, Ins, 2, true, true, true},    // a new title takes the user's place
        {"M", true, Ins, 1, true, true, false},   // already there
        {"M", true, Edi, 2, true, true, false},   // a stored place is kept
        {"M", true, Edi, 0, true, true, true},    // a row without a place takes it
        {"M", true, Nav, 0, true, true, false},   // a browse row is never written
        {"M", false, Ins, 2, true, false, false}, // no parameter: the field is open
        {"M", false, Edi, 0, true, false, false},
        {"D", true, Ins, 2, false, false, false}, // other origins: the rule does nothing
        {"T", true, Edi, 0, false, false, false},
        {"A", false, Ins, 0, false, false, false},
    };
    for (const Caso &c : casos) {
        const RegraLocalCobranca r = regraLocalCobranca(
            S(c.origem), c.estado, c.localAtual, c.parametro ? std::optional(matriz) : std::nullopt);
        SCOPED_TRACE(std::string(c.origem) + " " + std::to_string(c.parametro) + " " + std::to_string(int(c.estado)) +
                     " " + std::to_string(c.localAtual));
        EXPECT_EQ(r.aplica, c.aplica);
        EXPECT_EQ(r.fixo, c.fixo);
        ASSERT_EQ(r.grava.has_value(), c.grava);
        if (c.grava) EXPECT_EQ(r.grava->codigo, 1);
    }
}

TEST(LocalCobranca, HabilitacaoNaPolitica) {
    struct Caso {
        const char *origem;
        bool fixo;
        bool ativa;
        EstadoLinha estado;
        bool habilitado;
    } casos[] = {
        {"M", true, true, Edi, false},   // the user's place locks it
        {"M", false, true, Edi, true},
        {"M", true, true, Ins, false},
        {"M", false, true, Ins, true},
        {"M", false, false, Nav, false}, // view mode keeps it locked
        {"M", true, false, Nav, false},
        {"D", true, true, Edi, true},    // the flag means nothing to other origins
        {"D", false, false, Nav, false},
        {"L", false, true, Edi, false},
    };
    for (const Caso &c : casos) {
        SituacaoEditor s;
        s.origem = S(c.origem);
        s.localCobrancaFixo = c.fixo;
        s.ativaOuDesativa = c.ativa;
        s.estado = c.estado;
        EXPECT_EQ(habilitacaoEditor(s).at(Controle::LocalCobranca), c.habilitado)
            << c.origem << " " << c.fixo << " " << c.ativa << " " << int(c.estado);
    }
}

// ---------------------------------------------------------------- against the database

namespace {

class CambioLocal : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    TituloPagarDados &dados() {
        if (!dadosPtr) dadosPtr = std::make_unique<TituloPagarDados>(database);
        return *dadosPtr;
    }
    // The editor on a stored title, in edit or in browse, driven by `acao` while it shows.
    void comEditor(qlonglong chave, bool edicao, const std::function<void(TF_Titulo_Pagar_Detalhe &)> &acao) {
        dados().abre(chave);
        if (edicao) dados().Q_TituloPagar->edit();
        TF_Titulo_Pagar_Detalhe editor(dados());
        editor.AtivaOuDesativa = edicao;
        editor.show();
        acao(editor);
        if (dados().Q_TituloPagar->editing()) dados().Q_TituloPagar->cancel();
        editor.hide();
    }
    // A new title of company `empresa` in the open editor.
    void comNovo(qlonglong empresa, const std::function<void(TF_Titulo_Pagar_Detalhe &)> &acao) {
        dados().abre(std::nullopt);
        db::Query &q = *dados().Q_TituloPagar;
        q.insert();
        q.fieldByName(S("CODIGO_EMPRESA")).setValue(empresa);
        q.fieldByName(S("CODIGO_EMPRESA_LOCAL")).setValue(2);
        TF_Titulo_Pagar_Detalhe editor(dados());
        editor.show();
        acao(editor);
        if (q.editing()) q.cancel();
        editor.hide();
    }
    static QAbstractButton *item(TF_Titulo_Pagar_Detalhe &e, const char *valor) {
        for (QAbstractButton *b : e.origens_->buttons())
            if (b->property("valor").toString() == S(valor)) return b;
        return nullptr;
    }
    static Decimal dec(const char *s) { return *Decimal::parse(S(s)); }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    std::unique_ptr<TituloPagarDados> dadosPtr;
};

} // namespace

TEST_F(CambioLocal, ParametroDoUsuarioPorEmpresa) {
    // user names compared in upper case
    for (const char *usuario : {"COMPRADOR", "comprador", " Comprador "}) {
        const auto l = leLocalCobranca(database, 2, S(usuario));
        ASSERT_TRUE(l) << usuario;
        EXPECT_EQ(l->codigo, 1);
        EXPECT_EQ(l->razaoSocial, S("Frigorífico Serra do Boi S.A."));
    }
    EXPECT_FALSE(leLocalCobranca(database, 1, S("COMPRADOR")));
    EXPECT_FALSE(leLocalCobranca(database, 2, S("OUTRO")));
}

TEST_F(CambioLocal, CompensacaoComReceberSoPorTipoCD) {
    EXPECT_TRUE(compensadoComReceber(database, 562));
    EXPECT_FALSE(compensadoComReceber(database, 561));
    // the same pairing under another settlement type is no compensation
    tdb.admin("UPDATE valto_fin.transacao_tipo_baixa SET codigo_tipo_baixa = '5' WHERE id_transacao_tipo_baixa = 1");
    EXPECT_FALSE(compensadoComReceber(database, 562));
}

TEST_F(CambioLocal, ContratoDeCambioNasColunasDoTitulo) {
    // origin "T" in dollars: the contract's rate, counted as the title's contract
    tdb.admin("UPDATE valto_fin.indice SET cotacao = 5.40 WHERE codigo_indice = 2");
    struct Caso {
        const char *preparo;
        qlonglong chave;
        int contratos;
        const char *cambio, *valorTitulo;
    } casos[] = {
        {"", 561, 1, "5.35", "53500"},
        // a contract without its rate: the day's rate
        {"UPDATE valto_fin.contrato_cambio SET valor_cambio = NULL", 561, 1, "5.40", "54000"},
        // another origin never takes the contract's rate
        {"UPDATE valto_fin.contrato_cambio SET valor_cambio = 5.35;"
         "UPDATE valto_fin.titulo_pagar SET origem = 'D' WHERE sequencial_titulo_pagar = 561",
         561, 1, "5.40", "54000"},
        // the dollar title without a contract
        {"", 3, 0, "5.40", "10800"},
        // a national title
        {"", 1, 0, "1", "12500"},
        // a contract that names the title, without the title naming it
        {"UPDATE valto_fin.titulo_pagar SET origem = 'T', id_contrato_cambio = NULL WHERE sequencial_titulo_pagar = 561",
         561, 1, "5.40", "54000"},
    };
    for (const Caso &c : casos) {
        if (*c.preparo) tdb.admin(c.preparo);
        dados().abre(c.chave);
        db::Query &q = *dados().Q_TituloPagar;
        SCOPED_TRACE(std::string(c.preparo) + " " + std::to_string(c.chave));
        ASSERT_FALSE(q.isEmpty());
        EXPECT_EQ(q.fieldByName(S("CONTRATO_CAMBIO")).asInteger(), c.contratos);
        EXPECT_EQ(q.fieldByName(S("VALOR_CAMBIO")).asDecimal(), dec(c.cambio));
        EXPECT_EQ(q.fieldByName(S("VALOR_TITULO")).asDecimal(), dec(c.valorTitulo));
    }
}

TEST_F(CambioLocal, ContratoSoExigidoSemContratoDeCambio) {
    test::ScriptedDialogs dialogos;
    // the exchange contract stands for the contract
    dados().abre(561);
    db::Query &q = *dados().Q_TituloPagar;
    q.edit();
    q.fieldByName(S("OBSERVACAO")).setValue(S("Importação de vacinas - lote 2"));
    EXPECT_NO_THROW(dados().grava());
    q.cancel();
    EXPECT_EQ(admin("SELECT observacao FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 561"),
              "Importação de vacinas - lote 2");
    // without it the contract is required
    tdb.admin("UPDATE valto_fin.titulo_pagar SET id_contrato_cambio = NULL WHERE sequencial_titulo_pagar = 561;"
          "DELETE FROM valto_fin.contrato_cambio");
    dados().abre(561);
    q.edit();
    try {
        dados().grava();
        ADD_FAILURE() << "saved without a contract";
    } catch (const Recusa &r) {
        EXPECT_EQ(r.message(), msg::kContratoObrigatorio);
        EXPECT_EQ(r.aviso, Aviso::Advertencia);
    }
    EXPECT_TRUE(q.editing());
    q.cancel();
}

TEST_F(CambioLocal, EditorMostraPainelDeCambioEOcultaContrato) {
    test::ScriptedDialogs nenhum;
    comEditor(561, true, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_TRUE(e.pnlFechamentoCambio->isVisible());
        db::Query &q = *e.MainTable;
        EXPECT_EQ(q.fieldByName(S("VALOR_FECHAMENTO_CAMBIO")).asDecimal(), dec("5.35"));
        EXPECT_FALSE(q.fieldByName(S("DATA_FECHAMENTO_CAMBIO")).isNull());
        // a contract title with an exchange contract asks for no contract
        EXPECT_FALSE(e.DBEdit18->isVisible());
        EXPECT_FALSE(e.Label40->isVisible());
        EXPECT_FALSE(RegistroAlterado(&q));
        // leaving the closing rate runs the value's exit: the fine follows its percentage
        q.fieldByName(S("JUROS_MULTA")).setAsDecimal(Decimal(2));
        e.DBEdit3->OnExit(e.DBEdit3);
        EXPECT_EQ(q.fieldByName(S("MULTA")).asDecimal(), Decimal(200));
        // the currency back to the Real hides the panel and clears its columns
        q.fieldByName(S("CODIGO_INDICE")).setValue(1);
        e.DBEdit4Exit();
        EXPECT_FALSE(e.pnlFechamentoCambio->isVisible());
        EXPECT_TRUE(q.fieldByName(S("DATA_FECHAMENTO_CAMBIO")).isNull());
        EXPECT_TRUE(q.fieldByName(S("VALOR_FECHAMENTO_CAMBIO")).asDecimal().isZero());
        q.fieldByName(S("CODIGO_INDICE")).setValue(3);
        e.DBEdit4Exit();
        EXPECT_TRUE(e.pnlFechamentoCambio->isVisible());
    });
    // the contract field shows again once the title has no exchange contract
    tdb.admin("UPDATE valto_fin.titulo_pagar SET id_contrato_cambio = NULL WHERE sequencial_titulo_pagar = 561;"
          "DELETE FROM valto_fin.contrato_cambio");
    comEditor(561, true, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_TRUE(e.DBEdit18->isVisible());
        EXPECT_TRUE(e.Label40->isVisible());
    });
}

TEST_F(CambioLocal, ShowNuncaPoeEmEdicaoUmaLinhaEmNavegacao) {
    test::ScriptedDialogs nenhum;
    // a national title carrying closing values
    tdb.admin("UPDATE valto_fin.titulo_pagar SET data_fechamento_cambio = '2026-11-20', valor_fechamento_cambio = 5.1"
          " WHERE sequencial_titulo_pagar = 1");
    comEditor(1, false, [&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        EXPECT_FALSE(e.pnlFechamentoCambio->isVisible());
        EXPECT_EQ(q.state(), db::DataSetState::Browse);
        EXPECT_FALSE(q.fieldByName(S("DATA_FECHAMENTO_CAMBIO")).isNull());
        EXPECT_EQ(q.fieldByName(S("VALOR_FECHAMENTO_CAMBIO")).asDecimal(), dec("5.1"));
        // the currency exit of a browse row neither
        e.DBEdit4Exit();
        EXPECT_EQ(q.state(), db::DataSetState::Browse);
        EXPECT_FALSE(q.fieldByName(S("DATA_FECHAMENTO_CAMBIO")).isNull());
    });
    // in edit the show clears them; the close then has something to save
    comEditor(1, true, [&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        EXPECT_FALSE(e.pnlFechamentoCambio->isVisible());
        EXPECT_TRUE(q.fieldByName(S("DATA_FECHAMENTO_CAMBIO")).isNull());
        EXPECT_TRUE(q.fieldByName(S("VALOR_FECHAMENTO_CAMBIO")).asDecimal().isZero());
    });
    // a national title without closing values stays untouched in edit
    comEditor(2, true, [&](TF_Titulo_Pagar_Detalhe &e) { EXPECT_FALSE(RegistroAlterado(e.MainTable)); });
}

TEST_F(CambioLocal, LocalDeCobrancaDoUsuarioNasNotasDeEntrada) {
    test::ScriptedDialogs nenhum;
    comNovo(2, [&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        // a hand-entered title: the place stays open and as it was
        EXPECT_TRUE(e.DBEdit13->isEnabled());
        EXPECT_EQ(q.fieldByName(S("CODIGO_EMPRESA_LOCAL")).asInteger(), 2);
        // "Notas de Entradas": the user's place for the branch, locked
        item(e, "M")->click();
        EXPECT_EQ(q.fieldByName(S("ORIGEM")).asString(), S("M"));
        EXPECT_EQ(q.fieldByName(S("CODIGO_EMPRESA_LOCAL")).asInteger(), 1);
        EXPECT_EQ(q.fieldByName(S("RAZAO_SOCIAL_LOCAL")).asString(), S("Frigorífico Serra do Boi S.A."));
        EXPECT_EQ(e.DBText16->text(), S("Frigorífico Serra do Boi S.A."));
        EXPECT_FALSE(e.DBEdit13->isEnabled());
        EXPECT_FALSE(e.B_Local->isEnabled());
        // the head office has no parameter: the company's exit opens the place again
        q.fieldByName(S("CODIGO_EMPRESA")).setValue(1);
        EXPECT_TRUE(ui::guard([&] { e.DBEdit20Exit(); }));
        EXPECT_TRUE(e.DBEdit13->isEnabled());
        EXPECT_TRUE(e.B_Local->isEnabled());
        // back to the branch: locked again, and the new title takes the user's place again
        q.fieldByName(S("CODIGO_EMPRESA_LOCAL")).setValue(2);
        q.fieldByName(S("CODIGO_EMPRESA")).setValue(2);
        EXPECT_TRUE(ui::guard([&] { e.DBEdit20Exit(); }));
        EXPECT_FALSE(e.DBEdit13->isEnabled());
        EXPECT_EQ(q.fieldByName(S("CODIGO_EMPRESA_LOCAL")).asInteger(), 1);
    });
}

TEST_F(CambioLocal, LocalDeCobrancaAoMostrar) {
    test::ScriptedDialogs nenhum;
    // an entry-invoice title of the branch: its stored place is kept, but locked
    tdb.admin("UPDATE valto_fin.titulo_pagar SET codigo_empresa = 2, codigo_empresa_local = 2"
          " WHERE sequencial_titulo_pagar = 1");
    comEditor(1, true, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_EQ(e.MainTable->fieldByName(S("CODIGO_EMPRESA_LOCAL")).asInteger(), 2);
        EXPECT_FALSE(e.DBEdit13->isEnabled());
        EXPECT_FALSE(RegistroAlterado(e.MainTable));
    });
    // without a parameter in view mode the place stays locked
    tdb.admin("DELETE FROM valto_fin.parametro_local_cobranca");
    comEditor(1, false, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_FALSE(e.DBEdit13->isEnabled());
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Browse);
    });
    comEditor(1, true, [&](TF_Titulo_Pagar_Detalhe &e) { EXPECT_TRUE(e.DBEdit13->isEnabled()); });
}

TEST_F(CambioLocal, PainelOrdemVendaSoParaCompensados) {
    test::ScriptedDialogs nenhum;
    comEditor(562, false, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_TRUE(e.pnlOrdemVenda->isVisible());
        EXPECT_EQ(e.lblOrdemVenda->text(), S("Exportação Carne Bovina - Lote 12"));
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Browse);
    });
    comEditor(561, true, [&](TF_Titulo_Pagar_Detalhe &e) { EXPECT_FALSE(e.pnlOrdemVenda->isVisible()); });
    comNovo(1, [&](TF_Titulo_Pagar_Detalhe &e) { EXPECT_FALSE(e.pnlOrdemVenda->isVisible()); });
}
