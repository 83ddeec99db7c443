// Rules that span rows hold on every write road: two terminals on the demo
// data, terminal B doing exactly what the module does for its action between
// terminal A's read and A's write. What is stored must be what the two actions
// one after the other could have stored, and A is told when it lost.
#include "framework/core/session.h"
#include "platform/db/database.h"
#include "platform/db/parentlock.h"
#include "platform/db/query.h"
#include "purchase_orders/core/formas_pagamento_gravadas.h"
#include "purchase_orders/core/vinculo_recebimento.h"
#include "purchase_orders/workflow/acoes_ordem.h"
#include "support/duas_sessoes.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The two terminals of one row, on a fresh copy of the demo data.
struct Terminais {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database a{QStringLiteral("Data_Base")};
    db::Database b{QStringLiteral("outra")};
    Terminais() {
        tdb.openSession(a);
        b.open(tdb.settings(test::kOther, test::kOtherPassword));
    }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
};

enum class QuandoB {
    AntesDaEscritaDeA,  // B commits between A's read and A's write
    DuranteAEscritaDeA, // B's transaction is open when A writes, commits when A waits on it
};

struct CasoDuasSessoes {
    std::string nome;
    std::function<void(Terminais &)> preparo;  // the data, as the administrator
    std::function<void(Terminais &)> leA;      // what terminal A reads (and answers) first
    std::function<void(Terminais &)> escreveB; // what terminal B writes
    QuandoB quando = QuandoB::AntesDaEscritaDeA;
    std::function<void(Terminais &)> escreveA; // A's write
    std::function<std::string(Terminais &)> gravado;
    std::string esperado;  // what gravado reads once both are done
    QString mensagemA;     // what A is told (a dialog or the error raised); empty: nothing refused
};

// ---- purchase orders ---------------------------------------------------------

// One receiving order, two purchase orders linking it at once.
CasoDuasSessoes vinculoRecebimento() {
    CasoDuasSessoes c;
    c.nome = "ordem de recebimento vinculada a duas ordens de compra";
    c.preparo = [](Terminais &t) {
        t.tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL"
                    " WHERE id_ordem_compra_gado IN (1004, 1009)");
    };
    c.leA = [](Terminais &t) { EXPECT_FALSE(compra::estadoVinculo(t.a, 1004).vinculado()); };
    c.escreveB = [](Terminais &t) { compra::vinculaOrdemRecebimento(t.b, nullptr, 1009, 961); };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) { compra::vinculaOrdemRecebimento(t.a, nullptr, 1004, 961); };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT string_agg(id_ordem_compra_gado::text, ' ' ORDER BY 1) FROM valto_pec.ordem_compra_gado"
                     " WHERE id_ordem_recebimento = 961");
    };
    c.esperado = "1009";
    c.mensagemA = S("Ordem de Recebimento 961 já vinculada a outra Ordem de Compra.");
    return c;
}

// The close checks the terms while another terminal removes half of them.
CasoDuasSessoes fechamentoComPrazosRemovidos() {
    CasoDuasSessoes c;
    c.nome = "ordem fechada sem 100% das formas de pagamento";
    c.preparo = [](Terminais &t) {
        t.tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
                    "UPDATE valto_pec.forma_pagamento_ordem_compra SET valor_parcela = 0"
                    " WHERE id_ordem_compra_gado = 1001");
    };
    c.leA = [](Terminais &t) { EXPECT_EQ(t.sql("SELECT situacao FROM valto_pec.ordem_compra_gado"
                                               " WHERE id_ordem_compra_gado = 1001"), "PE"); };
    // the terms' dataset removing a line: the order locked, the line gone, the rule on what is stored
    c.escreveB = [](Terminais &t) {
        const auto pais = db::lockParents(
            t.b, {{S("valto_pec.ordem_compra_gado"), {{S("id_ordem_compra_gado"), 1001}}}});
        t.b.exec(S("DELETE FROM valto_pec.forma_pagamento_ordem_compra WHERE id_forma_pagamen_ordem_compra = 2"));
        compra::checaFormasPagamentoGravadas(t.b, pais.front());
    };
    c.quando = QuandoB::DuranteAEscritaDeA;
    c.escreveA = [](Terminais &t) {
        ordens::AcoesOrdemCompra acoes(ordens::Tela::Lista, true, t.a);
        acoes.relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        acoes.Fechar(1001);
    };
    c.gravado = [](Terminais &t) {
        return t.sql("SELECT situacao FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001");
    };
    c.esperado = "PE";
    c.mensagemA = S("Percentual informado na Ordem de Compra: 50%!");
    return c;
}

} // namespace

TEST(DuasSessoes, NadaGravadoQueUmTerminalSozinhoNaoGravariaEOPerdedorEAvisado) {
    const CasoDuasSessoes casos[] = {
        vinculoRecebimento(),
        fechamentoComPrazosRemovidos(),
    };
    for (const CasoDuasSessoes &c : casos) {
        SCOPED_TRACE(c.nome);
        Terminais t;
        closeAutonomousDatabase();
        if (c.preparo) c.preparo(t);
        test::RespostasSim respostas;
        QStringList vistas;
        auto escreveA = [&] {
            try {
                c.escreveA(t);
            } catch (const Abort &) {
            } catch (const std::exception &e) {
                vistas << QString::fromUtf8(e.what());
            }
        };
        if (c.leA) c.leA(t);
        if (c.quando == QuandoB::AntesDaEscritaDeA) {
            db::Transaction tx(t.b);
            c.escreveB(t);
            tx.commit();
            escreveA();
        } else {
            test::escreveComBAberta(t.a, t.b, t.tdb.settings(), [&] { c.escreveB(t); }, escreveA);
        }
        EXPECT_EQ(c.gravado(t), c.esperado);
        if (c.mensagemA.isEmpty()) {
            EXPECT_TRUE(vistas.isEmpty()) << vistas.join(QLatin1Char('\n')).toStdString();
        } else {
            vistas << respostas.textos;
            bool avisado = false;
            for (const QString &v : vistas) avisado = avisado || v.contains(c.mensagemA);
            EXPECT_TRUE(avisado) << "shown: " << vistas.join(QLatin1Char('\n')).toStdString();
        }
        closeAutonomousDatabase();
    }
}
