// The tax and account sheets of the instruction window as a user types into
// them: a length the layout or the sheet sets holds after another field of
// the row changed; the balance-query time takes only a time; the INSS code's
// description follows the row shown; a payee name whose document is hidden
// is not left to fail the save.
#include "../framework/modal.h"
#include "janela_instrucao.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "payment_instructions/core/folhas_banco.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "support/scripted_dialogs.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace valto;
using valto::ui::DBEdit;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

class JanelaTributos : public test::JanelaInstrucao {
protected:
    static DBEdit *campo(TF_Titulo_Pagar_Detalhe_Modalidade &w, const char *nome) {
        auto *e = w.findChild<DBEdit *>(S(nome));
        EXPECT_NE(e, nullptr) << nome;
        return e;
    }
    int rodou = 0;
};

} // namespace

// Type another field of the row first (every field is read again), then more
// characters than the field takes: only its limit is stored.
TEST_F(JanelaTributos, LimiteDoCampoResisteAOutroCampoDaLinha) {
    struct Caso {
        int banco;
        const char *leiaute, *modo, *outro, *campo, *digitado, *guardado;
    } casos[] = {
        {756, "", "17", "dbNomeContribuinteSicoob", "DBEditExercicioSicoob", "12202699", "122026"},
        {756, "", "16", "dbNomeContribuinteSicoob", "DBEditExercicioSicoob", "1512202699", "15122026"},
        {637, "", "17", "dbNomeContribuinteSofisa", "edtExercicioSofisa", "12202699", "122026"},
        {41, "", "17", "dbNomeContribuinteBanrisul", "edtExercicioBanrisul", "12202699", "122026"},
        {41, "", "18", "dbNomeContribuinteBanrisul", "edtExercicioBanrisul", "1512202699", "15122026"},
        // Banrisul's agency, though the query hands the agency over as text
        {41, "", "01", "edtBanrisulFavorecido", "edtBanrisulAgenciaFornecedor", "12345678", "12345"},
        // the old Bradesco DDA fields, the typed-line blocks of the bills sheet
        {237, "", "30", "DBEdit120", "DBEdit121", "12", "1"},
        {237, "", "30", "DBEdit120", "DBEdit148", "123456", "1234"},
        {756, "", "11", "DBEditFavorecidoSicoob", "EdtLinDig1SicoobCtaTriComCodigoBarra", "83800000001799",
         "838000000017"},
    };
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        for (const Caso &c : casos) {
            tdb.admin("UPDATE valto_fin.banco SET leiaute_pagfor = 'PAGFOR' WHERE codigo_banco = 237");
            banco(w, c.banco);
            escolhe(w, c.banco, c.leiaute, c.modo);
            DBEdit *outro = campo(w, c.outro), *limitado = campo(w, c.campo);
            if (!outro || !limitado) continue;
            // from empty: a text stored longer than the limit is shown whole (the previous case's)
            set(limitado->link()->fieldName().toUtf8().constData(), QVariant());
            QTest::keyClicks(outro, S("CONTRIBUINTE"));
            // the blocks take typing when the sheet reads the typed line
            if (limitado->isReadOnly()) w.AlternaEntradaCodBarra(S("L"));
            EXPECT_FALSE(limitado->isReadOnly()) << c.campo;
            limitado->selectAll();
            QTest::keyClicks(limitado, S(c.digitado));
            EXPECT_EQ(valor(limitado->link()->fieldName().toUtf8().constData()), S(c.guardado))
                << c.banco << ' ' << c.modo << ' ' << c.campo;
            EXPECT_EQ(limitado->text(), S(c.guardado)) << c.banco << ' ' << c.modo << ' ' << c.campo;
        }
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// The three "Hora Consulta Saldo" fields take hours and minutes.
TEST_F(JanelaTributos, HoraConsultaSaldoEHora) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        banco(w, 237);
        for (const char *nome : {"AdrockDBDateTimeEdit1", "AdrockDBDateTimeEdit4", "cxDBTimeEdit1"}) {
            DBEdit *e = campo(w, nome);
            if (!e) continue;
            set("HORA_CONSULTA_SALDO", QVariant());
            e->setCursorPosition(0);
            QTest::keyClicks(e, S("AB:CD"));
            EXPECT_TRUE(linha().fieldByName(S("HORA_CONSULTA_SALDO")).isNull()) << nome;
            e->setCursorPosition(0);
            QTest::keyClicks(e, S("2561"));
            EXPECT_TRUE(linha().fieldByName(S("HORA_CONSULTA_SALDO")).isNull()) << nome;
            bool recusou = false;
            try {
                e->checkExit(e);
            } catch (const std::exception &x) {
                recusou = true;
                EXPECT_TRUE(QString::fromUtf8(x.what()).contains(S("Hora Consulta Saldo"))) << x.what();
            }
            EXPECT_TRUE(recusou) << nome;
            e->selectAll();
            e->setCursorPosition(0);
            QTest::keyClicks(e, S("1430"));
            EXPECT_EQ(valor("HORA_CONSULTA_SALDO"), S("14:30")) << nome;
        }
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// Two stored "Arrecadação de Tributos Federais" rows of HSBC with the demo's
// codes: the description is the shown row's, when opened and after a move
// and a refresh.
TEST_F(JanelaTributos, DescricaoDoCodigoInssSegueALinha) {
    tdb.admin("INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,"
              " modalidade_pagamento, codigo_banco_modalidade, descricao_modalidade, finalidade_doc,"
              " id_parametro_pagamento_inss) VALUES"
              " (7001, 1, 10, '34', 399, 'Arrecadação de Tributos Federais', '95',"
              "  (SELECT id_parametro_pagamento_inss FROM valto_rh.parametro_pagamento_inss WHERE codigo = '2100')),"
              " (7002, 1, 10, '34', 399, 'Arrecadação de Tributos Federais', '95',"
              "  (SELECT id_parametro_pagamento_inss FROM valto_rh.parametro_pagamento_inss WHERE codigo = '1007'))");
    instrucoes().abre();
    ASSERT_TRUE(linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), 7001));
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        EXPECT_EQ(valor("CODIGO_PARAMETRO_PAG_INSS"), S("2100"));
        EXPECT_EQ(w.DBText4->text(), S("Empresas em Geral CNPJ"));
        EXPECT_TRUE(w.DBText4->isVisibleTo(&w));
        if (linha().editing()) linha().cancel();
        linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), 7002);
        EXPECT_EQ(w.DBText4->text(), S("Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"));
        linha().close();
        linha().open();
        linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), 7001);
        EXPECT_EQ(w.DBText4->text(), S("Empresas em Geral CNPJ"));
        ++rodou;
    });
    w.AlteraRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// The demo ships the GPS codes the searches list, with their descriptions.
TEST_F(JanelaTributos, DemoTemOsCodigosGps) {
    const db::Result r = database.exec(S("SELECT codigo, descricao FROM valto_rh.parametro_pagamento_inss ORDER BY codigo"));
    const auto &codigos = modalidades::codigosGps();
    ASSERT_EQ(r.rowCount(), int(codigos.size()));
    std::map<QString, QString> demo;
    for (int i = 0; i < r.rowCount(); ++i) demo[r.value(i, 0).toString()] = r.value(i, 1).toString();
    for (const auto &c : codigos) EXPECT_EQ(demo[S(c.codigo)], S(c.descricao)) << c.codigo;
}

// Sicoob's tax modes and Bradesco CNAB 240's hide the payee's document: the
// name cannot be typed there, and a name typed before the mode changed on a
// stored row does not block the save.
TEST_F(JanelaTributos, NomeSemDocumentoNaoBarraAGravacao) {
    struct Caso {
        int banco;
        const char *leiaute, *modo, *nome;
    } casos[] = {{756, "", "16", "DBEditFavorecidoSicoob"},  {756, "", "17", "DBEditFavorecidoSicoob"},
                 {756, "", "18", "DBEditFavorecidoSicoob"},  {237, "CNAB 240", "16", "dbFavorecidoBradesco"},
                 {237, "CNAB 240", "17", "dbFavorecidoBradesco"}, {237, "CNAB 240", "18", "dbFavorecidoBradesco"},
                 {237, "CNAB 240", "22", "dbFavorecidoBradesco"}, {237, "CNAB 240", "25", "dbFavorecidoBradesco"},
                 {237, "CNAB 240", "27", "dbFavorecidoBradesco"}};
    for (const Caso &c : casos) {
        tdb.admin(std::string("UPDATE valto_fin.banco SET leiaute_pagfor = '") +
                  (*c.leiaute ? c.leiaute : "PAGFOR") + "' WHERE codigo_banco = 237");
        tdb.admin("DELETE FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1");
        instrucoes().abre();
        TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
        test::ScriptedDialogs dialogos;
        test::whenModal([&](QDialog *) {
            banco(w, c.banco);
            escolhe(w, c.banco, c.leiaute, "01");
            DBEdit *nome = campo(w, c.nome);
            if (!nome) return;
            EXPECT_FALSE(nome->isReadOnly()) << c.banco << ' ' << c.modo;
            escolhe(w, c.banco, c.leiaute, c.modo);
            EXPECT_TRUE(nome->isVisibleTo(&w)) << c.banco << ' ' << c.modo;
            EXPECT_TRUE(nome->isReadOnly()) << c.banco << ' ' << c.modo;
            EXPECT_TRUE(linha().fieldByName(S("RAZAO_SOCIAL_FAVORECIDO")).isNull()) << c.banco << ' ' << c.modo;
            // a name the row still holds (a stored row's, set before the mode changed)
            set("RAZAO_SOCIAL_FAVORECIDO", S("FULANO DE TAL"));
            set("VALOR", QVariant::fromValue(Decimal(10)));
            set("NUMERO_REFERENCIA_TRIBUTO", S("1"));
            EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); })) << c.banco << ' ' << c.modo;
            if (linha().editing()) linha().cancel();
        });
        w.NovoRegistro(linha());
        EXPECT_EQ(admin("SELECT count(*) || '/' || coalesce(max(razao_social_favorecido), '-') FROM"
                        " valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"),
                  "1/-")
            << c.banco << ' ' << c.modo;
    }
}
