/*
 * Exercises the documents attached to a farm, from the editor's grid and the document dialog down
 * to the stored row and its file. In most tests noEditor opens the farm list and the editor on an
 * existing farm, and the step it runs arms a further modal handler before opening the document
 * dialog. What was stored is then read back through tdb, not through the windows' own queries. The
 * link and file-reading functions are also tested directly, with neither window nor database.
 * Handlers must be armed before the click that opens a window, since that click blocks until the
 * window closes.
 */
#include "farms/core/documentos_propriedade.h"
#include "farms/propriedade_rural.h"
#include "farms/propriedade_rural_detalhe.h"
#include "farms/propriedade_rural_detalhe_documentos.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/modal.h"
#include "platform/db/database.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

// Holds a test database, the connection the windows use, and a temporary folder with a small PDF
// for the dialog to attach.
class DocumentosPropriedade : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.admin("UPDATE valto.config_valto SET utiliza_webservice_cep = 0");
        database.open(tdb.settings());
        ASSERT_TRUE(pasta.isValid());
        // The space and the accents are deliberate test material: the name is later compared after
        // its trip through the dialog and the database.
        pdf = pasta.filePath(QStringLiteral("licença prévia.pdf"));
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These exact bytes, newline included, are compared with the stored column later. The
        // local QFile closes at the end of SetUp, which flushes them to disk.
        f.write("%PDF-1.4 teste\n");
    }
    // The opener outlives a single test, and one test installs a lambda that refers to its own
    // local list. Resetting it here keeps a later link from reaching a list that is gone.
    void TearDown() override { propriedades::defineAbridorLink({}); }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }

    // Opens the editor on farm 1001 and runs `passo` inside it.
    void noEditor(const std::function<void(TF_PropriedadeRuralDetalhe *)> &passo) {
        TF_PropriedadeRural w;
        w.show();
        w.Edit1->setText(QStringLiteral("101"));
        // Setting the text moves no focus, so the exit handler that loads this rancher's farms is
        // called by hand.
        w.Edit1Exit();
        ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1001));
        TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
        // Registered first because the click on B_Altera blocks while the editor is open; passo
        // runs during that click.
        test::whenModal([&](QDialog *) {
            passo(ed);
            // Closing the editor lets the click return, so whatever follows noEditor runs with the
            // editor shut.
            ed->close();
        });
        w.B_Altera->click();
        w.close();
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    // The windows are built without being handed a connection, and the window tests all use this
    // name. Tests that pass the object to the functions they call use names of their own.
    db::Database database{QStringLiteral("Data_Base")};
    QTemporaryDir pasta;
    QString pdf;
};

// Gives id:excluido pairs in id order, such as 1:0,2:0. A document marked as excluded shows as
// 1:1, while a deleted one disappears from the text, so one comparison tells the two apart.
const std::string kLista = "SELECT string_agg(id_propriedade_rural_doctos || ':' || excluido, ','"
                           " ORDER BY id_propriedade_rural_doctos) FROM valto_pec.propriedade_rural_documentos"
                           " WHERE id_propriedade_rural = 1001";

} // namespace

TEST(LinkRetornoDocumento, SoEnderecoHttpAbsoluto) {
    // Surrounding blanks and an upper-case scheme are accepted. A missing scheme, a missing host
    // or a scheme other than http and https gives an invalid URL, as does empty text.
    const std::pair<const char *, bool> casos[] = {
        {"https://monitoramento.example/doc/1", true}, {"http://10.0.0.1:8080/a?b=c", true},
        {" HTTPS://host/x ", true},                    {"file:///etc/passwd", false},
        {"/tmp/documento.pdf", false},                 {"www.monitoramento.example/doc", false},
        {"javascript:alert(1)", false},                {"ftp://host/a.pdf", false},
        {"https:///sem-host", false},                  {"", false}};
    for (const auto &[texto, valido] : casos)
        EXPECT_EQ(propriedades::linkRetorno(QString::fromUtf8(texto)).isValid(), valido) << texto;
    EXPECT_EQ(propriedades::nomeArquivoSemPasta(QStringLiteral("/home/u/docs/car.pdf")), QStringLiteral("car.pdf"));
}

// A new document with its file, a type change, the list keeping a document
// whose type left the views, and the link opened only when it is http(s).
TEST_F(DocumentosPropriedade, NovoComArquivoTrocaDeTipoEListaCompleta) {
    // One row serves two checks: its type has no description in the views, and its link is not
    // http. It is inserted before the editor opens so that the editor's query reads it.
    tdb.admin("INSERT INTO valto_pec.propriedade_rural_documentos (id_propriedade_rural_doctos, id_propriedade_rural,"
              " descricao, tipo, sub_tipo, url_retorno_niceplanet, excluido)"
              " VALUES (50, 1001, 'TIPO ANTIGO', 9, 99, 'file:///etc/passwd', 0)");
    QList<QUrl> abertos;
    // Records each link instead of opening it, and reports success to the caller.
    propriedades::defineAbridorLink([&](const QUrl &u) {
        abertos << u;
        return true;
    });
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        db::Query &q = *ed->Q_Documentos;
        // The two documents the farm starts with plus the one inserted above.
        EXPECT_EQ(q.recordCount(), 3); // the one of an unknown type too
        QStringList titulos;
        for (int c = 0; c < ed->grdDocumentos->model()->columnCount(); ++c)
            if (!ed->grdDocumentos->isColumnHidden(c))
                titulos << ed->grdDocumentos->model()->headerData(c, Qt::Horizontal).toString();
        // Hidden columns were skipped, so this fixes both the captions the user sees and their
        // order.
        EXPECT_EQ(titulos, (QStringList{QStringLiteral("Descrição"), QStringLiteral("Nome Arquivo"),
                                        QStringLiteral("Número"), QStringLiteral("Tipo"), QStringLiteral("SubTipo"),
                                        QStringLiteral("Data Validade"), QStringLiteral("Arquivo Retorno NicePlanet")}));
        ASSERT_TRUE(q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), 50));
        // The row is listed even though no description was found for its type; a join that
        // demanded a match would have dropped it.
        EXPECT_TRUE(q.fieldByName(QStringLiteral("DESCRICAO_TIPO")).isNull());

        const int colLink = q.fieldIndex(QStringLiteral("URL_RETORNO_NICEPLANET"));
        // Makes the document current, finds the grid column bound to the link field by its field
        // name, and calls the click handler on that cell. The search by name keeps the test
        // working if columns are reordered.
        auto clicaLink = [&](int id) {
            ASSERT_TRUE(q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), id));
            for (int c = 0; c < ed->grdDocumentos->model()->columnCount(); ++c)
                if (ed->grdDocumentos->columnField(c).fieldName() == q.fieldDef(colLink).name)
                    ed->grdDocumentosClick(ed->grdDocumentos->model()->index(q.recNo(), c));
        };
        clicaLink(50); // not http(s): not opened
        clicaLink(1);
        // Two clicks but one link, so the file: address was held back. ASSERT is needed because
        // the next check reads element zero.
        ASSERT_EQ(abertos.size(), 1);
        EXPECT_EQ(abertos[0].toString(), QStringLiteral("https://monitoramento.example/doc/88121"));

        TF_PropriedadeRuralDetalheDocumentos *dlg = ed->F_PropriedadeRuralDetalheDocumentos;
        // Takes the place of the file picker, which would otherwise wait for a user.
        dlg->escolheArquivo = [&] { return pdf; };
        test::whenModal([&](QDialog *) {
            db::Query &d = *dlg->MainTable;
            EXPECT_EQ(d.state(), db::DataSetState::Insert);
            EXPECT_EQ(d.fieldByName(QStringLiteral("TIPO")).asInteger(), 1);
            EXPECT_EQ(d.fieldByName(QStringLiteral("EXCLUIDO")).asInteger(), 0);
            EXPECT_TRUE(dlg->edtDescricao->isEnabled() && !dlg->edtDescricao->isReadOnly());
            d.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("CAR NOVO"));
            // Assigning the field moves no focus, so the combo's enter and exit handlers are
            // called around the change in the order a user would cause them. The subtype is
            // checked only after the exit handler has run.
            dlg->cmbTipoEnter();
            d.fieldByName(QStringLiteral("TIPO")).setValue(2);
            dlg->cmbTipoExit();
            EXPECT_EQ(d.fieldByName(QStringLiteral("SUB_TIPO")).asInteger(), 21); // the first of the new type
            // This runs inside an event loop, which Qt does not support throwing through; an error
            // is turned into a test failure here instead.
            try {
                dlg->btnArquivoClick();
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
            }
            // Only the file name is kept, without its folder.
            EXPECT_EQ(d.fieldByName(QStringLiteral("NOME_ARQUIVO")).asString(), QStringLiteral("licença prévia.pdf"));
            d.fieldByName(QStringLiteral("NUMERO")).setValue(QStringLiteral("77"));
            dlg->B_Grava->click();
        });
        ed->btnInserirDocumentoClick();
        EXPECT_EQ(q.recordCount(), 4);
        // convert_from turns the stored bytes back into text, so this compares the file's whole
        // content along with the fields. The 21 is the subtype chosen by the type change, not one
        // typed here.
        EXPECT_EQ(admin("SELECT concat_ws('|', descricao, tipo, sub_tipo, numero, nome_arquivo,"
                        " convert_from(arquivo, 'UTF8'), excluido) FROM valto_pec.propriedade_rural_documentos"
                        " WHERE descricao = 'CAR NOVO'"),
                  "CAR NOVO|2|21|77|licença prévia.pdf|%PDF-1.4 teste\n|0");
    });
}

// A sent document is read only and only marked excluded; another is removed.
TEST_F(DocumentosPropriedade, EnviadoSomenteLeituraEExclusaoLogicaOuReal) {
    EXPECT_EQ(admin(kLista), "1:0,2:0");
    test::ScriptedDialogs dialogs;
    // Two answers are queued, one for each deletion further down. Opening the documents in the
    // loop asks nothing.
    dialogs.expect(QStringLiteral("Deseja excluir registro?"), Yes);
    dialogs.expect(QStringLiteral("Deseja excluir registro?"), Yes);
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        db::Query &q = *ed->Q_Documentos;
        TF_PropriedadeRuralDetalheDocumentos *dlg = ed->F_PropriedadeRuralDetalheDocumentos;
        // Document 1 counts as sent and document 2 does not; the same checks run on both with the
        // expectation reversed.
        for (const auto &[id, enviado] : {std::pair{1, true}, std::pair{2, false}}) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), id));
            // The flag is copied under its own name because C++17 does not let a lambda capture a
            // structured binding directly.
            test::whenModal([&, enviado = enviado](QDialog *) {
                EXPECT_EQ(dlg->edtDescricao->isReadOnly(), enviado);
                EXPECT_EQ(dlg->cmbTipo->isEnabled(), !enviado);
                EXPECT_EQ(dlg->cmbSubTipo->isEnabled(), !enviado);
                EXPECT_EQ(dlg->btnArquivo->isEnabled(), !enviado);
                // Leaves without saving, so both documents reach the deletions below unchanged.
                dlg->B_Sair->click();
            });
            ed->btnAlterarDocumentosClick();
        }
        ASSERT_TRUE(q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), 1));
        ed->btnExcluirDocumento->click();
        // The sent document keeps its row with the mark set, but the editor's list drops it,
        // leaving one record.
        EXPECT_EQ(admin(kLista), "1:1,2:0");
        EXPECT_EQ(q.recordCount(), 1);
        ASSERT_TRUE(q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), 2));
        ed->btnExcluirDocumento->click();
        // The unsent document's row is really gone: only the marked one remains in the table, and
        // the list is empty.
        EXPECT_EQ(admin(kLista), "1:1");
        EXPECT_EQ(q.recordCount(), 0);
    });
}

// The file write failing takes the new row back with it.
TEST_F(DocumentosPropriedade, FalhaAoGravarArquivoDeixaOBancoComoEstava) {
    // The trigger fires on UPDATE only, and only when a file is present. The INSERT of the new row
    // therefore passes and the refusal comes when the file is written into it, which is the moment
    // where a half-saved document could be left behind.
    tdb.admin("CREATE FUNCTION valto_pec.recusa_arquivo() RETURNS trigger LANGUAGE plpgsql AS $$"
              " BEGIN IF NEW.arquivo IS NOT NULL THEN RAISE EXCEPTION 'arquivo recusado'; END IF; RETURN NEW; END $$;"
              " CREATE TRIGGER recusa_arquivo BEFORE UPDATE ON valto_pec.propriedade_rural_documentos"
              " FOR EACH ROW EXECUTE FUNCTION valto_pec.recusa_arquivo()");
    const std::string antes = admin(kLista);
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        TF_PropriedadeRuralDetalheDocumentos *dlg = ed->F_PropriedadeRuralDetalheDocumentos;
        dlg->escolheArquivo = [&] { return pdf; };
        test::whenModal([&](QDialog *) {
            db::Query &d = *dlg->MainTable;
            d.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("SEM ARQUIVO"));
            // The error must reach the caller, while the row stays in editing with its text, so
            // the user can try again.
            EXPECT_ANY_THROW(dlg->btnArquivoClick());
            EXPECT_EQ(admin(kLista), antes);
            EXPECT_TRUE(d.editing());
            EXPECT_EQ(d.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("SEM ARQUIVO"));
        });
        ed->btnInserirDocumentoClick();
    });
    // Checked again once the windows have closed, in case leaving them stored the unfinished row.
    EXPECT_EQ(admin(kLista), antes);
}

// The file chosen must be a PDF: an empty file, a text and a ZIP named .pdf are
// refused with a message naming them, and the document stays as typed, unsaved.
TEST_F(DocumentosPropriedade, ArquivoQueNaoEPdfERecusado) {
    // The ZIP case needs its explicit length, since its content has zero bytes at which a plain C
    // string would end. It is 16 characters, and the 17th is the literal's closing zero. There the
    // PDF marker stands at offset 8, and in the last case after one blank, so merely containing
    // the marker is not enough.
    struct Caso {
        const char *nome;
        QByteArray conteudo;
        QString mensagem;
    } casos[] = {
        {"vazio.pdf", QByteArray(),
         QStringLiteral("O arquivo \"vazio.pdf\" está vazio. Escolha o arquivo PDF do documento.")},
        {"texto.pdf", QByteArray("Contrato de arrendamento\n"),
         QStringLiteral("O arquivo \"texto.pdf\" não é um PDF. Escolha o arquivo PDF do documento.")},
        {"compactado.pdf", QByteArray("PK\x03\x04\x14\x00\x00\x00%PDF-1.4", 17),
         QStringLiteral("O arquivo \"compactado.pdf\" não é um PDF. Escolha o arquivo PDF do documento.")},
        {"espaco.pdf", QByteArray(" %PDF-1.4\n"),
         QStringLiteral("O arquivo \"espaco.pdf\" não é um PDF. Escolha o arquivo PDF do documento.")},
    };
    const std::string antes = admin(kLista);
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        TF_PropriedadeRuralDetalheDocumentos *dlg = ed->F_PropriedadeRuralDetalheDocumentos;
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.nome);
            const QString caminho = pasta.filePath(QString::fromLatin1(c.nome));
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.conteudo);
            // Closed before the dialog reads it, so that the bytes are on disk and not in the
            // buffer.
            f.close();
            // Refers to a variable of this loop turn. That holds because the dialog opens and
            // closes within the same turn and the next turn replaces the function.
            dlg->escolheArquivo = [&] { return caminho; };
            test::whenModal([&](QDialog *) {
                db::Query &d = *dlg->MainTable;
                d.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("LAUDO"));
                {
                    // The inner block ends the script right after the click, so the expected
                    // message belongs to that click alone.
                    test::ScriptedDialogs dialogos;
                    dialogos.expect(c.mensagem);
                    dlg->btnArquivo->click();
                }
                // A refusal must change nothing: still inserting, description kept, no file name
                // taken over.
                EXPECT_EQ(d.state(), db::DataSetState::Insert);
                EXPECT_EQ(d.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("LAUDO"));
                EXPECT_TRUE(d.fieldByName(QStringLiteral("NOME_ARQUIVO")).isNull());
                EXPECT_EQ(admin(kLista), antes);
                // The row is dropped before closing, so the dialog is not closed with an insert in
                // progress and the next case starts with a new row.
                d.cancel();
                dlg->close();
            });
            ed->btnInserirDocumentoClick();
        }
    });
    EXPECT_EQ(admin(kLista), antes);
    // The list above covers farm 1001 only; this looks for the description under any farm.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.propriedade_rural_documentos WHERE descricao = 'LAUDO'"), "0");
}

// A document's file over the limit is refused, naming it, before it is read;
// one at the limit is read whole.
TEST(DocumentosArquivo, UmArquivoGrandeDemaisERecusadoAntesDeSerLido) {
    QTemporaryDir pasta;
    // The limit itself and one byte more, so that an off-by-one in the comparison fails one of the
    // two.
    struct Caso { qint64 tamanho; bool recusa; } casos[] = {
        {propriedades::kTamanhoMaximoDocumento, false}, {propriedades::kTamanhoMaximoDocumento + 1, true}};
    for (const Caso &c : casos) {
        const QString caminho = pasta.filePath(QStringLiteral("doc-%1.pdf").arg(c.tamanho));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        // Stretches the file to the wanted size without building that content in memory. The
        // header written first keeps it looking like a PDF, which leaves its size as the only
        // reason to refuse it.
        ASSERT_TRUE(f.resize(c.tamanho));
        f.close();
        try {
            const QByteArray lido = propriedades::leArquivoDocumento(caminho);
            // Both paths check the flag: reaching this line means the file was accepted, and the
            // catch block demands that a refusal was expected.
            EXPECT_FALSE(c.recusa) << c.tamanho;
            EXPECT_EQ(lido.size(), c.tamanho);
        } catch (const Error &e) {
            EXPECT_TRUE(c.recusa) << c.tamanho;
            EXPECT_TRUE(e.message().contains(QStringLiteral("doc-%1.pdf").arg(c.tamanho)));
            EXPECT_TRUE(e.message().contains(QStringLiteral("20 MB")));
        }
    }
}

// A document asked for on a farm being created: the farm is stored first,
// with its checks. A refused farm opens no document and keeps what was typed;
// once it passes, the farm and then its document reach the database.
TEST_F(DocumentosPropriedade, DocumentoDePropriedadeNovaGravaAPropriedadeAntes) {
    // noEditor edits an existing farm, so this test opens the list itself and starts from B_Novo.
    TF_PropriedadeRural w;
    w.show();
    w.Edit1->setText(QStringLiteral("101"));
    w.Edit1Exit();
    TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
    TF_PropriedadeRuralDetalheDocumentos *dlg = ed->F_PropriedadeRuralDetalheDocumentos;
    const std::string fazenda = "SELECT count(*) FROM valto_pec.propriedade_rural WHERE descricao = 'FAZENDA DOS PAPEIS'";
    // A failed ASSERT inside the handler leaves only the handler. This flag, tested at the end,
    // shows that the steps ran to their last line.
    bool passou = false;
    test::whenModal([&](QDialog *) {
        db::Query &q = *w.MainTable;
        ASSERT_EQ(q.state(), db::DataSetState::Insert);
        q.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("FAZENDA DOS PAPEIS"));
        q.fieldByName(QStringLiteral("INSCRICAO_PRODUTOR")).setValue(QStringLiteral("ISENTO"));
        q.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL")).setValue(2);
        q.fieldByName(QStringLiteral("CEP")).setValue(QStringLiteral("79601-001"));
        ed->DBEdit6Exit();
        // Emptied explicitly, so the missing district is what the farm's check refuses.
        q.fieldByName(QStringLiteral("BAIRRO")).setValue(QVariant());

        // the farm's own check refuses it: no document window, nothing stored, nothing lost
        bool abriu = false;
        // No window should open here. If one does, it is noted and rejected at once, so the test
        // fails instead of hanging.
        QPointer<QTimer> espera = test::whenModal([&](QDialog *d) {
            abriu = true;
            d->reject();
        });
        {
            test::ScriptedDialogs d;
            d.expect(QStringLiteral("É necessário informar o bairro da propriedade Rural!"));
            ed->btnInserirDocumento->click();
        }
        // With no window shown the handler is still armed and would seize the next dialog, the one
        // expected to open. If it has already gone, the QPointer is null and the delete does
        // nothing.
        delete espera.data();
        EXPECT_FALSE(abriu);
        EXPECT_EQ(q.state(), db::DataSetState::Insert);
        EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("FAZENDA DOS PAPEIS"));
        EXPECT_EQ(admin(fazenda), "0");

        q.fieldByName(QStringLiteral("BAIRRO")).setValue(QStringLiteral("CENTRO"));
        // The district is now filled, so the same button has to store the farm first and then open
        // the document window.
        test::whenModal([&](QDialog *) {
            db::Query &doc = *dlg->MainTable;
            EXPECT_EQ(doc.state(), db::DataSetState::Insert);
            doc.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("LICENCA DA NOVA"));
            doc.fieldByName(QStringLiteral("SUB_TIPO")).setValue(11);
            // An empty script: no message is expected while the document is saved.
            test::ScriptedDialogs nenhum;
            dlg->B_Grava->click();
        });
        {
            test::ScriptedDialogs nenhum;
            ed->btnInserirDocumento->click();
        }
        EXPECT_EQ(admin(fazenda), "1");
        // Joining through the farm's key shows that the document was stored with the key the new
        // farm received, not merely that both rows exist.
        EXPECT_EQ(admin("SELECT d.descricao FROM valto_pec.propriedade_rural_documentos d"
                        " JOIN valto_pec.propriedade_rural p USING (id_propriedade_rural)"
                        " WHERE p.descricao = 'FAZENDA DOS PAPEIS'"),
                  "LICENCA DA NOVA");
        EXPECT_EQ(ed->Q_Documentos->recordCount(), 1);
        passou = true;
        q.cancel();
        ed->close();
    });
    w.B_Novo->click();
    EXPECT_TRUE(passou);
    w.close();
}
