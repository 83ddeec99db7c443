/*
 * Drives the payment-instruction window through its modal sheets, against a test database, and
 * checks that what the sheets show, what the current row holds and what the table stores agree.
 * Each test queues a callback with whenModal and then calls NovoRegistro, AlteraRegistro or
 * ConsultaRegistro; the callback works the open sheet, so results kept for later travel out
 * through captured variables. The fixture supplies the lookup, picking and comparison helpers and
 * the counter rodou, which each test compares at its end with the number of callbacks that had to
 * finish. One test also feeds the bar-code reader through pseudo-terminals.
 */
#include "../framework/modal.h"
#include "janela_instrucao.h"
#include "payment_instructions/core/folhas_banco.h"
#include "framework/dbcontrols.h"
#include "framework/core/sqlroutines.h"
#include "framework/guard.h"
#include "payment_instructions/core/familias_boleto.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "platform/serial/leitor_serial.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace valto;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {


using Itens = std::vector<std::pair<const char *, const char *>>; // value, caption

// Itaú's eleven purposes, "Fornecedores" the third.
const Itens kFinalidadesItau = {
    {"10", "Dividendos"}, {"15", "Debêntures "}, {"20", "Fornecedores"}, {"22", "Tributos"}, {"30", "Salários"},
    {"40", "Fundos De Investimentos"}, {"50", "Sinistros De Seguros"}, {"60", "Despesas Viajante Em Trânsito"},
    {"80", "Representantes Autorizados"}, {"90", "Benefícios"}, {"98", "Diversos"}};
// Bradesco CNAB 240's purposes, which Sofisa's PIX sheet repeats.
const Itens kFinalidadesCnab240 = {
    {"01", " Crédito em Conta"}, {"02", "Pagamento de Aluguel/Condomínio"}, {"03", "Pagamento de Duplicata/Títulos"},
    {"04", "Pagamento de Dividendos"}, {"05", "Pagamento de Mensalidade Escolar"}, {"06", "Pagamento de Salários"},
    {"07", "Pagamento a Fornecedores"}, {"08", "Operações de Câmbios/Fundos/Bolsa de Valores"},
    {"09", "Repasse de Arrecadação/Pagamento de Tributos"}, {"10", "Transferência Internacional em Real"},
    {"11", "DOC para Poupança"}, {"12", "DOC para Depósito Judicial"}, {"13", "Outros"},
    {"16", "Pagamento de bolsa auxílio"}, {"17", "Remuneração à cooperado"}, {"18", "Pagamento de honorários"},
    {"19", "Pagamento de prebenda (Remuneração a padres e sacerdotes)"}};
// Both the order and the captions matter, because itensIguais compares position by position. The
// first test also relies on "02" reading "Conta Pagamento" when it views a stored row.
const Itens kTiposConta = {{"01", "Conta Corrente"}, {"02", "Conta Pagamento"}, {"03", "Conta Poupança"}};

// A pseudo-terminal standing in for a serial port.
struct Pty {
    // Owns the master descriptor, closed in the destructor. The slave name stays empty when
    // opening, granting or unlocking fails, so a test has to check it before using the port.
    int mestre = -1;
    QString escravo;
    Pty() {
        mestre = posix_openpt(O_RDWR | O_NOCTTY);
        // ptsname may reuse its buffer on the next call; turning the name into a QString at once
        // keeps the first port's name intact when a second Pty is made.
        if (mestre >= 0 && grantpt(mestre) == 0 && unlockpt(mestre) == 0) escravo = QString::fromLocal8Bit(ptsname(mestre));
    }
    ~Pty() { if (mestre >= 0) ::close(mestre); }
    // What is written on the master side arrives as input for whoever has the slave device open. A
    // short write fails the assertion as well as an error does.
    void envia(const char *s) { ASSERT_EQ(::write(mestre, s, strlen(s)), ssize_t(strlen(s))); }
};

// Polls up to 1000 times with 10 ms between, so it gives up after about ten seconds. QTest::qWait
// keeps the Qt event loop running meanwhile, which a plain sleep would not, and the condition is
// asked once more at the end to give the result.
bool espera(const std::function<bool()> &pronto) {
    for (int i = 0; i < 1000 && !pronto(); ++i) QTest::qWait(10);
    return pronto();
}

// Title 1 of the demo (supplier 101); Bradesco pays in its CNAB 240 layout.
class JanelaPix : public test::JanelaInstrucao {
protected:
    // The layout is written before the base set-up runs, so anything that set-up loads already
    // finds bank 237 on CNAB 240. This needs tdb to be usable before JanelaInstrucao::SetUp.
    void SetUp() override {
        tdb.admin("UPDATE valto_fin.banco SET leiaute_pagfor = 'CNAB 240' WHERE codigo_banco = 237");
        JanelaInstrucao::SetUp();
    }
    // Finds a child by its Qt object name and type. A missing child is recorded as a failure but
    // still returned as null, since gtest's fatal assertions work only in functions returning
    // void; a caller that goes on to use the pointer in several steps asserts it first.
    template <class T> static T *de(TF_Titulo_Pagar_Detalhe_Modalidade &w, const QString &nome) {
        T *t = w.findChild<T *>(nome);
        EXPECT_NE(t, nullptr) << nome.toStdString();
        return t;
    }
    // The item the user picks with the mouse.
    static void escolheItem(QComboBox *c, const char *valor) {
        const int i = c->findData(S(valor));
        ASSERT_GE(i, 0) << c->objectName().toStdString() << " " << valor;
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand. It goes out even when the item picked was already the
        // current one.
        emit c->activated(i);
    }
    static void itensIguais(QComboBox *c, const Itens &esperados) {
        // The count is asserted first so that the loop cannot index past the expected list. Texts
        // are compared exactly, including the space before "Crédito em Conta" and the one after
        // "Debêntures".
        ASSERT_EQ(c->count(), int(esperados.size())) << c->objectName().toStdString();
        for (int i = 0; i < c->count(); ++i) {
            EXPECT_EQ(c->itemData(i).toString(), S(esperados[size_t(i)].first)) << c->objectName().toStdString();
            EXPECT_EQ(c->itemText(i), S(esperados[size_t(i)].second)) << c->objectName().toStdString();
        }
    }
    // Reads the column straight from the table, past the window's own data. A NULL comes back as
    // "-", so it can be told from an empty text. The column name is pasted into the SQL as it
    // stands and must be a plain column name.
    std::string guardada(qlonglong id, const char *coluna) {
        return admin(std::string("SELECT coalesce(") + coluna + ", '-') FROM valto_fin.titulo_pagar_modalidade"
                     " WHERE id_titulo_pagar_modalidade = " + std::to_string(id));
    }
    void vaiPara(qlonglong id) { ASSERT_TRUE(linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), id)); }
    // Raised as the last step of each outer callback. A failed ASSERT inside a lambda leaves only
    // that lambda, so the final comparison also catches a callback that stopped early or never
    // ran.
    int rodou = 0;
};

} // namespace

// Every purpose of each PIX list is stored, read back and shown, and the
// account type with it; showing a stored row for a change keeps its purpose.
TEST_F(JanelaPix, FinalidadeETipoDeContaGravadosLidosEMostrados) {
    struct Caso {
        int banco;
        const char *finalidade, *conta; // the choices' names
        const Itens *finalidades;
        const char *padrao;             // the purpose a new PIX transfer starts with
    };
    const Caso casos[] = {
        {341, "cxDBRG_itau_pix", "dbTipoContaPixItau", &kFinalidadesItau, "20"},
        {237, "cxDBRG_tipo_do_pagamento", "cxDBRG_tipo_conta", &kFinalidadesCnab240, "01"},
        {637, "ckb_sofisa_tipo_do_pagamento", "dbTipoContaPixSofisa", &kFinalidadesCnab240, "01"},
    };
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    for (const Caso &c : casos) {
        const std::string id = std::to_string(c.banco);
        qlonglong chave = 0;
        // Queued before NovoRegistro because that call shows the sheet, and the lines after it
        // already depend on what the callback did.
        test::whenModal([&](QDialog *) {
            banco(w, c.banco);
            escolhe(w, c.banco, c.banco == 237 ? "CNAB 240" : "", "45");
            auto *finalidade = de<QComboBox>(w, S(c.finalidade));
            auto *conta = de<QComboBox>(w, S(c.conta));
            ASSERT_TRUE(finalidade && conta);
            itensIguais(finalidade, *c.finalidades);
            itensIguais(conta, kTiposConta);
            // The default has to be in the row as well as in the combo box; checking one alone
            // would miss a sheet that shows a purpose it never writes.
            EXPECT_EQ(valor("FINALIDADE_DOC"), S(c.padrao)) << id;
            EXPECT_EQ(finalidade->currentData().toString(), S(c.padrao)) << id;
            escolheItem(conta, "02");
            EXPECT_EQ(valor("TIPO_CONTA"), S("02")) << id;
            set("VALOR", QVariant::fromValue(Decimal(100)));
            set("RAZAO_SOCIAL_FAVORECIDO", S("PECUARIA BOA VISTA"));
            set("CNPJ_CPF_FAVORECIDO", S("529.982.247-25"));
            set("TIPO_CHAVE", S("03"));
            set("CHAVE_PIX", S("52998224725"));
            // The key is taken while the new row is still current and carried out by reference. It
            // starts at 0, so the assertion after NovoRegistro fails if the callback did not get
            // this far.
            chave = linha().fieldByName(S("ID_TITULO_PAGAR_MODALIDADE")).asInteger();
            EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); })) << id;
            ++rodou;
        });
        w.NovoRegistro(linha());
        ASSERT_GT(chave, 0) << id;
        EXPECT_EQ(guardada(chave, "finalidade_doc"), c.padrao) << id;
        EXPECT_EQ(guardada(chave, "tipo_conta"), "02") << id;

        // Holds the purpose the next change must find. For Itaú it starts at "20"; the first round
        // picks "10", the second must then open on "10" and picks "15", and so on. For the other
        // two banks the first pick equals the default "01", which covers saving an unchanged
        // purpose.
        QString anterior = S(c.padrao);
        for (const auto &[v, texto] : *c.finalidades) {
            const std::string caso = id + "/" + v;
            vaiPara(chave);
            // the change shows the stored purpose and the user picks the next one
            test::whenModal([&](QDialog *) {
                auto *finalidade = de<QComboBox>(w, S(c.finalidade));
                EXPECT_EQ(valor("FINALIDADE_DOC"), anterior) << caso;
                EXPECT_EQ(finalidade->currentData().toString(), anterior) << caso;
                escolheItem(finalidade, v);
                EXPECT_EQ(valor("FINALIDADE_DOC"), S(v)) << caso;
                EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); })) << caso;
                ++rodou;
            });
            w.AlteraRegistro(linha());
            EXPECT_EQ(guardada(chave, "finalidade_doc"), v) << caso;
            // Reopening the data set makes the next view start from the stored rows, and the row
            // has to be located again afterwards.
            instrucoes().abre();
            vaiPara(chave);
            // read back and shown as stored
            test::whenModal([&](QDialog *) {
                EXPECT_EQ(de<QComboBox>(w, S(c.finalidade))->currentText(), S(texto)) << caso;
                EXPECT_EQ(de<QComboBox>(w, S(c.conta))->currentText(), S("Conta Pagamento")) << caso;
                EXPECT_FALSE(linha().editing()) << caso;
                ++rodou;
            });
            w.ConsultaRegistro(linha());
            anterior = S(v);
        }
        // The account type was picked once, before the first save, and must have survived every
        // later change of purpose.
        EXPECT_EQ(guardada(chave, "tipo_conta"), "02") << id;
    }
    // Three new rows, plus a change and a view for each purpose: 3 + 2 * (11 + 2 * 17) = 93.
    EXPECT_EQ(rodou, int(3 + 2 * (kFinalidadesItau.size() + 2 * kFinalidadesCnab240.size())));
}

// Banrisul's PIX transfer sits on its credit sheet: the account type is a
// choice there, open only for the PIX transfer.
TEST_F(JanelaPix, TipoDeContaDoPixDoBanrisul) {
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        banco(w, 41);
        escolhe(w, 41, "", "01");
        auto *conta = de<QComboBox>(w, S("ckb_Banrisul_tipo_conta_pix"));
        ASSERT_TRUE(conta);
        itensIguais(conta, kTiposConta);
        // The sheet is first opened with another payment mode, so the switch to "45" below is seen
        // to enable the field rather than finding it enabled from the start.
        EXPECT_FALSE(conta->isEnabled());
        escolhe(w, 41, "", "45");
        EXPECT_TRUE(conta->isEnabled());
        escolheItem(conta, "03");
        EXPECT_EQ(valor("TIPO_CONTA"), S("03"));
        set("TIPO_CONTA", S("01"));
        // The opposite direction from the pick above: a value set on the row has to move the combo
        // box, just as a pick has to reach the row.
        EXPECT_EQ(conta->currentText(), S("Conta Corrente"));
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// A stored slip instruction shows its slip bank's name and its bar-code
// type's description as soon as it is shown, on every paying bank's slip sheet;
// a row of an unknown bank without a type leaves no names of another row behind.
TEST_F(JanelaPix, NomesDoBoletoAoMostrarALinha) {
    struct Caso { int banco; const char *leiaute, *modo; };
    // The layout is filled in only for bank 237, which appears twice because its slip sheet is
    // looked up by bank and layout together.
    const Caso casos[] = {{1, "", "31"},   {33, "", "31"},  {41, "", "31"},  {237, "CNAB 240", "31"},
                          {237, "PAGFOR", "31"}, {341, "", "31"}, {356, "", "31"}, {399, "", "31"},
                          {409, "", "31"}, {422, "", "COB"}, {637, "", "31"}, {745, "", "081"}, {756, "", "31"}};
    // the slips were issued by Bradesco (237), of its own bar-code type (1237)
    const QString nomeBanco = S("Banco Bradesco S.A."), nomeTipo = S("Boleto Banco Bradesco S.A.");
    test::ScriptedDialogs dialogos;
    for (const Caso &c : casos) {
        const std::string id = std::to_string(c.banco) + c.leiaute;
        // Written on every round, so the PAGFOR set for one round does not carry over into the
        // banks after it.
        tdb.admin(std::string("UPDATE valto_fin.banco SET leiaute_pagfor = '") + (c.banco == 237 ? c.leiaute : "CNAB 240") +
                  "' WHERE codigo_banco = 237");
        // 41 and 42 are row keys here, not banks. Both rows are paid by the bank of the round; the
        // first slip comes from bank 237 with type 1237, the second from the unknown bank 999 with
        // no type.
        tdb.admin("DELETE FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1;"
                  "INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar,"
                  " valor, modalidade_pagamento, codigo_banco_modalidade, codigo_banco_fornecedor, id_tipo_codbar)"
                  " VALUES (41, 1, 100, '" + std::string(c.modo) + "', " + std::to_string(c.banco) + ", 237, 1237),"
                  " (42, 1, 50, '" + c.modo + "', " + std::to_string(c.banco) + ", 999, NULL)");
        // The rows were inserted behind the data set's back, so it has to be reopened before
        // vaiPara can find them.
        instrucoes().abre();
        const modalidades::MembroBoleto *mb = modalidades::membroBoleto(c.banco, S(c.leiaute));
        ASSERT_NE(mb, nullptr) << id;
        TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
        vaiPara(41);
        test::whenModal([&](QDialog *) {
            EXPECT_EQ(de<QLabel>(w, S(mb->nomeBanco))->text(), nomeBanco) << id;
            EXPECT_EQ(de<QLabel>(w, S(mb->rotuloTipo))->text(), nomeTipo) << id;
            EXPECT_FALSE(linha().editing()) << id;
            ++rodou;
        });
        w.ConsultaRegistro(linha());
        // The second row is shown in the same window on purpose: its labels still hold the first
        // row's names unless showing a row clears them.
        vaiPara(42);
        test::whenModal([&](QDialog *) {
            EXPECT_EQ(de<QLabel>(w, S(mb->nomeBanco))->text(), QString()) << id;
            EXPECT_EQ(de<QLabel>(w, S(mb->rotuloTipo))->text(), QString()) << id;
            ++rodou;
        });
        w.ConsultaRegistro(linha());
    }
    EXPECT_EQ(rodou, int(2 * std::size(casos)));
}

// The reader's set-up offers the workstation's serial ports and still takes a
// device typed by hand; the port typed is the one read from then on.
TEST_F(JanelaPix, LeitorOfereceAsPortasDaEstacao) {
    Pty primeira, segunda;
    ASSERT_FALSE(primeira.escravo.isEmpty());
    ASSERT_FALSE(segunda.escravo.isEmpty());
    // The station's row is keyed by the terminal name in upper case and names the first port, so
    // the reader should already be open when the sheet appears.
    tdb.admin("INSERT INTO valto_pcp.parametro_balanca VALUES (1, '" + NomeTerminal().toUpper().toStdString() + "', '" +
              primeira.escravo.toStdString() + "', 9600, 8, '1', 'Nenhum', 'Nenhum')");
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        EXPECT_TRUE(w.ComPortLeitor->aberto());
        banco(w, 341);
        // A second callback, queued while the sheet is still open, for the set-up dialog that
        // B_LeitorClick brings up.
        test::whenModal([&](QDialog *d) {
            auto *porta = d->findChild<QComboBox *>(S("edtPorta"));
            ASSERT_NE(porta, nullptr);
            EXPECT_TRUE(porta->isEditable());
            QStringList oferecidas;
            for (int i = 0; i < porta->count(); ++i) oferecidas << porta->itemText(i);
            EXPECT_EQ(oferecidas, serial::portasDisponiveis());
            EXPECT_EQ(porta->currentText(), primeira.escravo);
            // The box starts with the configured port; selecting its text makes the typed device
            // replace that name instead of being added to it.
            porta->lineEdit()->selectAll();
            QTest::keyClicks(porta->lineEdit(), segunda.escravo);
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        w.B_LeitorClick();
        EXPECT_TRUE(w.ComPortLeitor->aberto());
        EXPECT_EQ(w.ComPortLeitor->configuracao().porta, segunda.escravo);
        auto *entrada = de<QLineEdit>(w, S("edtCodBarItau"));
        segunda.envia("34191790010104351004791020150008291070026000\r\n");
        // The wait ends at the first text to appear, so the comparison after it expects the 44
        // digits to arrive in one go, without the closing carriage return and line feed.
        EXPECT_TRUE(espera([&] { return !entrada->text().isEmpty(); }));
        EXPECT_EQ(entrada->text(), S("34191790010104351004791020150008291070026000"));
        linha().cancel();
        ++rodou;
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(rodou, 1);
}

// Leaving a typed-line block that is refused: Sofisa and Banrisul send an
// incomplete block 1 back to the sheet's code field and a wrong digit to
// block 1; a block of the wrong length keeps the focus.
TEST_F(JanelaPix, FocoDoBlocoRecusadoNoSofisaENoBanrisul) {
    // 48 digits in four blocks of 12: 838000000017, 507501792022, 612151111113 and 111111111112.
    const QString linhaBoa = S("838000000017507501792022612151111113111111111112");
    for (const auto &[banco_, suf] : {std::pair{637, "Sofisa"}, std::pair{41, "Banrisul"}}) {
        const std::string id = suf;
        test::ScriptedDialogs dialogos;
        // The messages stand in the order the three steps below provoke them, and the script is
        // built afresh for each bank.
        dialogos.expect(S("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos."))
            .expect(S("Atenção! Dígito Verificardo não confere!"))
            .expect(S("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos."));
        TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
        // The pair is copied into named captures because C++17 does not let a lambda capture
        // structured bindings directly. The trailing underscore keeps the bank number apart from
        // the helper banco called inside.
        test::whenModal([&, banco_ = banco_, suf = suf](QDialog *d) {
            d->activateWindow();
            // Focus events reach a widget only in an active window, and leaving a block is what
            // sets off its check, so the test stops here if the window does not become active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            banco(w, banco_);
            escolhe(w, banco_, "", "11");
            auto *layout = de<QComboBox>(w, S("RdGTipoLayoutTributos") + S(suf));
            ASSERT_TRUE(layout);
            layout->setCurrentIndex(1);
            emit layout->activated(1);
            const modalidades::MembroContas *contas = modalidades::membroContas(banco_, QString());
            ASSERT_TRUE(contas);
            auto *codigo = de<ui::DBEdit>(w, contas->codigo);
            ui::DBEdit *bloco[4];
            for (int n = 0; n < 4; ++n) {
                bloco[n] = de<ui::DBEdit>(w, contas->blocos[n]);
                ASSERT_TRUE(bloco[n]);
            }
            ASSERT_TRUE(codigo);
            ASSERT_TRUE(bloco[1]->isVisibleTo(d)) << id;
            // Taking the focus also leaves the field that had it, so each call may trigger the
            // check of the previous block before any key is typed.
            const auto digita = [&](ui::DBEdit *e, const QString &t) {
                e->setFocus();
                QTest::keyClicks(e, t);
            };
            // block 2 before block 1: back to the code field
            digita(bloco[1], linhaBoa.mid(12, 12));
            bloco[2]->setFocus();
            EXPECT_EQ(d->focusWidget(), codigo) << id;
            // a wrong digit in block 2: to block 1
            digita(bloco[0], linhaBoa.left(12));
            bloco[1]->setFocus();
            // Block 1 is complete and right, so leaving it raises no message and the focus stays
            // where it was sent.
            EXPECT_EQ(d->focusWidget(), bloco[1]) << id;
            bloco[1]->selectAll();
            // The last digit is 3 where the good line has 2. Block 2 is the wrong one, yet the
            // focus goes to block 1.
            QTest::keyClicks(bloco[1], S("507501792023"));
            bloco[2]->setFocus();
            EXPECT_EQ(d->focusWidget(), bloco[0]) << id;
            // a short block keeps the focus
            digita(bloco[2], S("61215"));
            bloco[3]->setFocus();
            EXPECT_EQ(d->focusWidget(), bloco[2]) << id;
            // Refused blocks must not leave a bar code in the row.
            EXPECT_TRUE(linha().fieldByName(S("CODIGO_BARRA_BOLETO")).isNull()) << id;
            linha().cancel();
            ++rodou;
        });
        w.NovoRegistro(linha());
        // One message for each refused step; an extra one, for instance from leaving the good
        // block 1, would raise the count.
        EXPECT_EQ(dialogos.shown().size(), 3u) << id;
    }
    EXPECT_EQ(rodou, 2);
}
