/*
 * Tests how attachments of a payable title are named, written out for viewing, saved elsewhere,
 * limited in size and stored. The naming checks run on a plain table; the rest use the Anexos
 * fixture, which starts with an empty attachment table and replaces the viewer and the
 * save-location prompt with lambdas that record their argument. Dialog tests go through comEditor,
 * which shows the editor on title 1 and cancels the title's edit afterwards, so a row that remains
 * was stored by the attachment dialog itself. Stored rows are then checked with SQL through tdb.
 */
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "payables/core/anexos_titulo.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_detalhe_anexos.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;
using valto::ui::TF_Titulo_Pagar_Detalhe;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The parent folder is made first because nome may hold a subfolder, as in "sub.pasta/nota
// fiscal.v1.pdf", and opening a QFile does not create directories. The data is flushed when f is
// destroyed on return, so the caller gets the path of a closed file.
QString escreve(const QTemporaryDir &pasta, const QString &nome, const QByteArray &conteudo) {
    QDir().mkpath(QFileInfo(pasta.filePath(nome)).absolutePath());
    QFile f(pasta.filePath(nome));
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return f.fileName();
}

QByteArray le(const QString &caminho) {
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class Anexos : public ::testing::Test {
protected:
    void SetUp() override {
        // the demo's attachment of title 1 is not one of these tests'
        tdb.admin("DELETE FROM valto_fin.titulo_pagar_anexos");
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
        // Both lambdas capture this and are installed outside the fixture, which is why TearDown
        // has to take them out again. Returning true reports the file as opened without starting a
        // viewer.
        ui::defineAbridorAnexo([this](const QString &c) {
            abertos << c;
            return true;
        });
        ui::defineDestinoAnexo([this](const QString &nome) {
            oferecidos << nome;
            return destino;
        });
    }
    void TearDown() override {
        ui::defineAbridorAnexo({});
        ui::defineDestinoAnexo({});
        // The environment belongs to the whole process, so a limit left set here would also apply
        // to the tests that run later.
        qunsetenv("VALTO_ANEXO_TAMANHO_MAXIMO_KB");
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    // Inserts a row for title 1 without passing through the code under test, so names such as
    // "../boleto.pdf" arrive unaltered. The name is dollar-quoted, but conteudo sits in an
    // ordinary quoted literal cast to bytea and must hold no single quote or backslash.
    void anexo(int id, const char *nome, const char *conteudo) {
        tdb.admin("INSERT INTO valto_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao,"
                  " nome_arquivo, arquivo) VALUES (" + std::to_string(id) + ", 1, 'Doc', $$" + nome + "$$, '" +
                  conteudo + "'::bytea)");
    }

    // Members are destroyed in reverse order, so declaring tdb before database means the
    // connection object goes away first.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    QTemporaryDir pasta;
    QStringList abertos, oferecidos;
    // What the save-location lambda answers; it stays empty until a test sets a path.
    QString destino;
};

// The editor on title 1, driven by `acao` while it shows.
void comEditor(TituloPagarDados &dados, const std::function<void(TF_Titulo_Pagar_Detalhe &)> &acao) {
    // The title is opened and put into edit before the editor is built on it. The cancel at the
    // end drops pending changes to the title, but not attachment rows already saved.
    dados.abre(1);
    dados.Q_TituloPagar->edit();
    TF_Titulo_Pagar_Detalhe editor(dados);
    editor.show();
    acao(editor);
    dados.Q_TituloPagar->cancel();
    editor.hide();
}

} // namespace

TEST(NomeAnexo, SemPastaNemPontosNemCaracteresReservados) {
    const struct {
        const char *nome, *seguro;
        bool documento;
    } casos[] = {
        {"nota.pdf", "nota.pdf", true},
        {"../../etc/passwd", "passwd", false},
        {"C:\\Users\\ana\\Documentos\\boleto.PDF", "boleto.PDF", true},
        {".bashrc", "bashrc", false},
        {"...", "anexo", false},
        {"", "anexo", false},
        {"a:b*c?<>|\".pdf", "abc.pdf", true},
        {"relatorio.final.v2.xlsx", "relatorio.final.v2.xlsx", true},
        {"fatura.pdf.exe", "fatura.pdf.exe", false},
        {"instalar.sh", "instalar.sh", false},
        {"atalho.desktop", "atalho.desktop", false},
        {"pasta/", "anexo", false},
        {"linha\nquebrada.txt", "linhaquebrada.txt", true},
    };
    // Both functions get the raw name. "C:\Users\ana\Documentos\boleto.PDF" is cut at the last
    // backslash and keeps its upper-case extension, "..." leaves nothing and becomes "anexo", and
    // "fatura.pdf.exe" keeps its name but is no document, since the last extension decides.
    for (const auto &c : casos) {
        EXPECT_EQ(nomeSeguroAnexo(S(c.nome)), S(c.seguro)) << c.nome;
        EXPECT_EQ(tipoDocumentoPermitido(S(c.nome)), c.documento) << c.nome;
    }
}

TEST_F(Anexos, AbertosComNomesUnicosNumaPastaPrivada) {
    // Stripped of its path this name equals that of 7202, so the two rows compete for the same
    // file name in the folder.
    anexo(7201, "../boleto.pdf", "primeiro");
    anexo(7202, "boleto.pdf", "segundo");
    anexo(7203, "programa.exe", "MZ");
    const AnexoAberto a = escreveAnexo(database, OrigemAnexo::Titulo, 7201);
    const AnexoAberto b = escreveAnexo(database, OrigemAnexo::Titulo, 7202);
    const AnexoAberto c = escreveAnexo(database, OrigemAnexo::Titulo, 7202);
    // the same name never overwrites a file already written
    EXPECT_NE(a.caminho, b.caminho);
    EXPECT_NE(b.caminho, c.caminho);
    EXPECT_EQ(QFileInfo(a.caminho).fileName(), S("boleto.pdf"));
    // The number goes before the extension, so the second "boleto.pdf" is still recognised as a
    // PDF. The exact names also require that no earlier boleto.pdf is left in pastaAnexos().
    EXPECT_EQ(QFileInfo(b.caminho).fileName(), S("boleto (2).pdf"));
    EXPECT_EQ(le(a.caminho), QByteArray("primeiro"));
    EXPECT_EQ(le(b.caminho), QByteArray("segundo"));
    for (const AnexoAberto &x : {a, b, c}) {
        EXPECT_EQ(QFileInfo(x.caminho).absolutePath(), QFileInfo(pastaAnexos()).absoluteFilePath());
        EXPECT_TRUE(x.documento);
        EXPECT_FALSE(QFileInfo(x.caminho).isExecutable());
    }
    // The masked bits must be zero: neither the group nor others may list the folder, and others
    // may not enter it.
    EXPECT_EQ(QFile::permissions(pastaAnexos()) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);

    // a document opens in the viewer; a program is only offered for saving
    test::ScriptedDialogs dialogos;
    ui::abreAnexo(database, OrigemAnexo::Titulo, 7201);
    // Must be an ASSERT, because the next line indexes the list.
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos[0].startsWith(pastaAnexos()));
    destino = pasta.filePath(S("copia.exe"));
    dialogos.expect(S("não é de um tipo que possa ser aberto aqui"), ui::Yes);
    ui::abreAnexo(database, OrigemAnexo::Titulo, 7203);
    // Still 1 from the PDF: the program never reached the opener, even though the user answered
    // Yes. Yes leads to the save prompt instead.
    EXPECT_EQ(abertos.size(), 1);
    EXPECT_EQ(oferecidos, QStringList{S("programa.exe")});
    EXPECT_EQ(le(destino), QByteArray("MZ"));
    EXPECT_FALSE(QFileInfo(destino).isExecutable());
    // declined: nothing is saved
    dialogos.expect(S("não é de um tipo que possa ser aberto aqui"), ui::No);
    ui::abreAnexo(database, OrigemAnexo::Titulo, 7203);
    // Still the one name from the Yes answer, so a No ends before a destination is even asked for.
    EXPECT_EQ(oferecidos.size(), 1);
}

TEST_F(Anexos, ArquivoAcimaDoLimiteRecusado) {
    // 2 KB means 2048 bytes and the limit is inclusive: 2048 bytes are read, 2049 are refused.
    qputenv("VALTO_ANEXO_TAMANHO_MAXIMO_KB", "2");
    EXPECT_EQ(tamanhoMaximoAnexoKb(), 2);
    const QString pequeno = escreve(pasta, S("pequeno.pdf"), QByteArray(2048, 'a'));
    const QString grande = escreve(pasta, S("grande.pdf"), QByteArray(2049, 'a'));
    EXPECT_EQ(leArquivoAnexo(pequeno).size(), 2048);
    try {
        leArquivoAnexo(grande);
        FAIL();
    } catch (const Recusa &r) {
        EXPECT_EQ(r.message(), S("OPERAÇÃO NÃO PERMITIDA! O arquivo excede o tamanho máximo de 2 KB para anexos. Por "
                                 "favor verifique."));
    }
    // Checks the Portuguese thousands separator, 10240 becoming 10.240, which the limit of 2 above
    // cannot show.
    EXPECT_EQ(msg::arquivoGrande(10240), S("OPERAÇÃO NÃO PERMITIDA! O arquivo excede o tamanho máximo de 10.240 KB "
                                           "para anexos. Por favor verifique."));
    EXPECT_THROW(leArquivoAnexo(pasta.filePath(S("nao-existe.pdf"))), Error);
}

TEST_F(Anexos, DialogoGravaLinhaEBytesJuntos) {
    TituloPagarDados dados(database);
    // The dot in the folder and the extra dot in the name catch code that splits the path at the
    // wrong place; only "nota fiscal.v1.pdf" may be stored.
    const QString arquivo = escreve(pasta, S("sub.pasta/nota fiscal.v1.pdf"), QByteArray("%PDF-1.4 conteudo"));
    test::ScriptedDialogs dialogos;
    comEditor(dados, [&](TF_Titulo_Pagar_Detalhe &e) {
        // With no attachment yet only adding is possible; the other buttons need a row to act on.
        EXPECT_TRUE(e.B_AdicionaAnexos->isEnabled());
        EXPECT_FALSE(e.B_ModificaAnexos->isEnabled());
        EXPECT_FALSE(e.B_ExcluiAnexos->isEnabled());
        // the two checks, then a stored row with its bytes
        dialogos.expect(msg::kAnexeArquivo).expect(msg::kInformeDescricaoArquivo);
        test::whenModal([&](QDialog *d) {
            auto &a = *qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Anexos *>(d);
            // guard gives false when the call fails. The first save lacks a file and the second a
            // description, matching the order of the two scripted messages.
            EXPECT_FALSE(ui::guard([&] { a.B_GravaClick(); }));
            a.escolheArquivo = [&] { return arquivo; };
            a.B_AnexoClick();
            EXPECT_EQ(a.edtArquivo->text(), S("nota fiscal.v1.pdf"));
            EXPECT_FALSE(ui::guard([&] { a.B_GravaClick(); }));
            // The description is set on the editor's query because the dialog edits that same
            // dataset rather than a copy.
            e.Q_TituloPagarAnexos->fieldByName(S("DESCRICAO")).setValue(S("Nota do frete"));
            EXPECT_TRUE(ui::guard([&] { a.B_GravaClick(); }));
        });
        e.B_AdicionaAnexosClick();
        EXPECT_EQ(e.Q_TituloPagarAnexos->recordCount(), 1);
        EXPECT_TRUE(e.B_ModificaAnexos->isEnabled());
    });
    // convert_from turns the bytea back into text, so one string compares name, description and
    // content together.
    EXPECT_EQ(admin("SELECT nome_arquivo || '|' || descricao || '|' || convert_from(arquivo, 'UTF8')"
                    " FROM valto_fin.titulo_pagar_anexos WHERE sequencial_titulo_pagar = 1"),
              "nota fiscal.v1.pdf|Nota do frete|%PDF-1.4 conteudo");

    // a change of the description alone keeps the bytes
    comEditor(dados, [&](TF_Titulo_Pagar_Detalhe &e) {
        // No file is chosen this time, so the save has to succeed with the bytes already stored
        // and must not blank them.
        test::whenModal([&](QDialog *d) {
            auto &a = *qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Anexos *>(d);
            e.Q_TituloPagarAnexos->fieldByName(S("DESCRICAO")).setValue(S("Nota do frete (2ª via)"));
            EXPECT_TRUE(ui::guard([&] { a.B_GravaClick(); }));
        });
        e.B_ModificaAnexosClick();
    });
    EXPECT_EQ(admin("SELECT descricao || '|' || convert_from(arquivo, 'UTF8') FROM valto_fin.titulo_pagar_anexos"
                    " WHERE sequencial_titulo_pagar = 1"),
              "Nota do frete (2ª via)|%PDF-1.4 conteudo");
}

TEST_F(Anexos, FalhaEntreLinhaEBytesNaoDeixaNada) {
    // the database refuses the bytes after the row went in
    tdb.admin("CREATE FUNCTION valto_fin.recusa_bytes() RETURNS trigger LANGUAGE plpgsql AS $$"
              " BEGIN RAISE EXCEPTION 'disco cheio'; END $$;"
              "CREATE TRIGGER recusa_bytes BEFORE UPDATE OF arquivo ON valto_fin.titulo_pagar_anexos"
              " FOR EACH ROW EXECUTE FUNCTION valto_fin.recusa_bytes()");
    // The trigger fires on an update of arquivo and not on the insert, so the row goes in and the
    // failure strikes in the second step of the save.
    TituloPagarDados dados(database);
    const QString arquivo = escreve(pasta, S("recibo.pdf"), QByteArray("bytes"));
    qputenv("VALTO_ANEXO_TAMANHO_MAXIMO_KB", "1");
    // One byte above the limit of 1 KB, which is 1024 bytes.
    const QString grande = escreve(pasta, S("grande.pdf"), QByteArray(1025, 'x'));
    test::ScriptedDialogs dialogos;
    comEditor(dados, [&](TF_Titulo_Pagar_Detalhe &e) {
        test::whenModal([&](QDialog *d) {
            auto &a = *qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Anexos *>(d);
            // a file above the limit is refused when chosen
            dialogos.expect(S("excede o tamanho máximo de 1 KB"));
            a.escolheArquivo = [&] { return grande; };
            EXPECT_FALSE(ui::guard([&] { a.B_AnexoClick(); }));
            // The refused choice must leave no trace in the record, or a later save could store a
            // name without its file.
            EXPECT_TRUE(e.Q_TituloPagarAnexos->fieldByName(S("NOME_ARQUIVO")).isNull());
            a.escolheArquivo = [&] { return arquivo; };
            a.B_AnexoClick();
            e.Q_TituloPagarAnexos->fieldByName(S("DESCRICAO")).setValue(S("Recibo"));
            dialogos.expect(S("disco cheio"));
            EXPECT_FALSE(ui::guard([&] { a.B_GravaClick(); }));
            // The failed save leaves the record pending, so closing still asks about it; No
            // discards it.
            dialogos.expect(S("Deseja gravar o registro?"), ui::No);
            a.B_SairClick();
        });
        e.B_AdicionaAnexosClick();
        EXPECT_EQ(e.Q_TituloPagarAnexos->recordCount(), 0);
    });
    // Asked of the database and not of the dataset, to show that the inserted row was undone
    // together with the failed bytes.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.titulo_pagar_anexos"), "0");
}
