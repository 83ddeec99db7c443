#pragma once
// What the tests of the payment-instruction window share: the demo's title 1
// (12.500,00 of supplier 101) with its instructions open, a fixed clock, and
// the row the window edits.

#include "payables/core/titulo_pagar.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace valto::test {

class JanelaInstrucao : public ::testing::Test {
protected:
    static QString S(const char *s) { return QString::fromUtf8(s); }
    // A fixture that adds rows of its own does so before calling this.
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
        dadosTitulo = std::make_unique<titulos::TituloPagarDados>(database);
        dadosTitulo->abre(1);
        instrucoesTitulo = std::make_unique<modalidades::InstrucoesTitulo>(*dadosTitulo);
        instrucoesTitulo->abre();
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    db::Query &linha() { return *instrucoes().Q_Titulo_Modalidade; }
    titulos::TituloPagarDados &titulo() { return *dadosTitulo; }
    modalidades::InstrucoesTitulo &instrucoes() { return *instrucoesTitulo; }
    void set(const char *campo, const QVariant &v) { linha().fieldByName(S(campo)).setValue(v); }
    QString valor(const char *campo) { return linha().fieldByName(S(campo)).asString(); }
    // The paying bank typed and left, as the user does.
    void banco(ui::TF_Titulo_Pagar_Detalhe_Modalidade &w, int codigo) {
        set("CODIGO_BANCO_MODALIDADE", codigo);
        w.DBEdit2Exit();
    }
    // The mode picked from the bank's own list, as the user picks it.
    void escolhe(ui::TF_Titulo_Pagar_Detalhe_Modalidade &w, int banco, const char *leiaute, const char *modo) {
        QComboBox *c = w.comboDeModos(banco, S(leiaute));
        ASSERT_NE(c, nullptr) << banco;
        const int i = c->findData(S(modo));
        ASSERT_GE(i, 0) << banco << " " << modo;
        c->setCurrentIndex(i);
        emit c->activated(i);
    }

    TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    std::unique_ptr<titulos::TituloPagarDados> dadosTitulo;
    std::unique_ptr<modalidades::InstrucoesTitulo> instrucoesTitulo;
};

} // namespace valto::test
