/*
 * Checks the rules of a payable title against a test database: the defaults of a new one, the
 * refusals on post and delete, and the service that creates or changes titles through an editor.
 * The tests work on TituloPagarDados, whose query carries the record, or on ServicoTituloPagar,
 * which gets a callback in place of the editor window. A refused post throws, and the record stays
 * in its editing state. Results are read back with separate SQL, not from the edited query. The
 * connection, the company and the fixed date of 16/12/2026 must be in place before a title is
 * opened.
 */
#include "payables/core/origem_titulo.h"
#include "payables/core/servico_titulo.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace valto;
using namespace valto::titulos;

namespace {

const QString S(const char *s) { return QString::fromUtf8(s); }

// Opens each test as the buyer in company 1. The connection is declared after the test database
// and so is destroyed before it.
class TituloPagar : public ::testing::Test {
protected:
    void SetUp() override { conectaComo(test::kBuyer, test::kBuyerPassword); }

    // Replaces the connection with that of another user. The company is chosen again after each
    // open, since it was set on the connection just closed. Queries opened before the call should
    // not be used after it.
    void conectaComo(const char *usuario, const char *senha) {
        database.close();
        database.open(tdb.settings(usuario, senha));
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    int titulos() { return std::stoi(admin("SELECT count(*) FROM valto_fin.titulo_pagar")); }

    // The values an advance writes over the defaults.
    static ValoresTitulo adiantamento() {
        // Company 2 differs from the company 1 of the connection, and its name is left out, so the
        // service has to look it up. The times of day are deliberate as well: the stored emission
        // date must come back at midnight.
        return {{S("CODIGO_EMPRESA"), 2},
                {S("CODIGO_EMPRESA_LOCAL"), 2},
                {S("CODIGO_FORNECEDOR"), 101},
                {S("RAZAO_SOCIAL_FORNECEDOR"), S("Agropecuária Três Lagoas Ltda")},
                {S("DATA_EMISSAO"), QDateTime(QDate(2026, 12, 16), QTime(15, 42, 10))},
                {S("DATA_VENCIMENTO_ORIGINAL"), QDateTime(QDate(2026, 12, 28), QTime(9, 0))},
                {S("DATA_VENCIMENTO"), QDateTime(QDate(2026, 12, 28), QTime(9, 0))},
                {S("CODIGO_INDICE"), 1},
                {S("ORIGEM"), S("A")},
                {S("VALOR"), QVariant::fromValue(*Decimal::parse(QStringLiteral("15000.50")))},
                {S("NUMERO_TITULO"), S("7")},
                {S("NUMERO_TITULO_BANCO"), S(".")},
                {S("CODIGO_EMPENHO"), S("3.1.01.001")},
                {S("SEQUENCIAL_ESPECIE_TITULO"), 3},
                {S("CODIGO_ESPECIE"), S("AD")},
                {S("DESCRICAO_ESPECIE_TITULO"), S("Adiantamento a Fornecedor")},
                {S("COMPRA_GADO_APROVADA"), 1}};
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

// A new title with the list's defaults, ready to pass every check.
struct NovoTitulo {
    // Opens without a key and then inserts, which fills in the defaults; the fields set afterwards
    // are those without a usable one. The supplier's name is written next to its code because a
    // missing name is refused as an unknown supplier.
    explicit NovoTitulo(db::Database &d) : dados(d) {
        dados.abre(std::nullopt);
        q().insert();
        q().fieldByName(S("CODIGO_FORNECEDOR")).setValue(102);
        q().fieldByName(S("RAZAO_SOCIAL_FORNECEDOR")).setValue(S("José Aparecido Moreira"));
        q().fieldByName(S("NUMERO_TITULO")).setValue(S("NF-1"));
        q().fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).setValue(QDateTime(QDate(2027, 1, 10), QTime()));
        q().fieldByName(S("DATA_VENCIMENTO")).setValue(QDateTime(QDate(2027, 1, 10), QTime()));
        q().fieldByName(S("VALOR")).setAsDecimal(Decimal(500));
    }
    // The query belongs to `dados`, so the reference is good only as long as this object lives.
    db::Query &q() { return *dados.Q_TituloPagar; }
    TituloPagarDados dados;
};

} // namespace

TEST_F(TituloPagar, ValoresDeUmNovoTitulo) {
    NovoTitulo n(database);
    db::Query &q = n.q();
    // The key is there as soon as the record is inserted, before any post.
    EXPECT_GE(q.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger(), 1000);
    EXPECT_EQ(q.fieldByName(S("CODIGO_EMPRESA")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(S("RAZAO_SOCIAL_EMPRESA")).asString(), S("Frigorífico Serra do Boi S.A."));
    EXPECT_EQ(q.fieldByName(S("CODIGO_EMPRESA_LOCAL")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(S("ORIGEM")).asString(), S("D"));
    EXPECT_EQ(q.fieldByName(S("USUARIO_CRIACAO")).asString(), S("COMPRADOR"));
    EXPECT_EQ(q.fieldByName(S("MODALIDADE_PAGAMENTO")).asString(), S("00"));
    EXPECT_EQ(q.fieldByName(S("CODIGO_ESPECIE")).asString(), S("DUP"));
    EXPECT_EQ(q.fieldByName(S("DESC_TIPO_DESCONTO")).asString(), S("%"));
    EXPECT_EQ(q.fieldByName(S("CODIGO_INDICE")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(S("DESCRICAO_INDICE")).asString(), S("Real"));
    // The day comes from the fixed clock, not from the real date.
    EXPECT_EQ(q.fieldByName(S("DATA_EMISSAO")).asDate(), QDate(2026, 12, 16));
    EXPECT_EQ(q.fieldByName(S("MULTA")).asDecimal(), Decimal());

    // OUTRO may use only NP; a user with no species gets none
    conectaComo(test::kOther, test::kOtherPassword);
    {
        NovoTitulo o(database);
        EXPECT_EQ(o.q().fieldByName(S("CODIGO_ESPECIE")).asString(), S("NP"));
    }
    tdb.admin("DELETE FROM valto_fin.especie_titulo_usuario WHERE usuario = 'OUTRO'");
    NovoTitulo sem(database);
    // Having no species is not an error at this point: the number is 0, the code is empty and the
    // insert goes on.
    EXPECT_EQ(sem.q().fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).asInteger(), 0);
    EXPECT_TRUE(sem.q().fieldByName(S("CODIGO_ESPECIE")).asString().isEmpty());
}

TEST_F(TituloPagar, ChecagensAntesDeGravar) {
    // Company 3 has to exist, so that the refusals for it are about the buyer's permission and not
    // about an unknown company.
    tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Outra Empresa')");
    struct Caso {
        const char *nome;
        std::function<void(db::Query &)> muda;
        QString mensagem;
    };
    // Makes a change that sets one field. The value is copied into the returned function, so it is
    // still there when the case runs later.
    const auto set = [](const char *campo, QVariant v) {
        return [campo, v](db::Query &q) { q.fieldByName(S(campo)).setValue(v); };
    };
    // Each case spoils a title that would otherwise pass, so the message shows which check stopped
    // it. The emission window runs from 16/12 back to 11/12, and the two dates tried, 10/12 and
    // 17/12, lie one day outside it.
    const Caso casos[] = {
        {"sem fornecedor", set("RAZAO_SOCIAL_FORNECEDOR", QVariant()), msg::kFornecedorInexistente},
        {"fornecedor inativo", set("CODIGO_FORNECEDOR", 103), msg::kFornecedorInativo},
        {"entidade inativa", set("CODIGO_FORNECEDOR", 104), msg::kEntidadeInativa},
        {"fornecedor bloqueado", set("CODIGO_FORNECEDOR", 105), msg::kFornecedorBloqueado},
        {"contrato obrigatorio", set("ORIGEM", S("T")), msg::kContratoObrigatorio},
        {"contrato de outro fornecedor",
         [](db::Query &q) {
             q.fieldByName(S("ORIGEM")).setValue(S("T"));
             q.fieldByName(S("ID_CONTRATO")).setValue(77);
         },
         msg::kContratoFornecedor},
        {"empresa nao permitida", set("CODIGO_EMPRESA", 3), msg::kEmpresaNaoPermitida},
        {"local nao permitido", set("CODIGO_EMPRESA_LOCAL", 3), msg::kLocalNaoPermitido},
        {"desconto sem data", set("DESCONTO", 5), msg::kDescontoSemData},
        {"especie de outro usuario", set("CODIGO_ESPECIE", S("NP")), msg::kEspecieNaoPermitida},
        {"especie inexistente", set("CODIGO_ESPECIE", S("XYZ")), msg::kEspecieNaoPermitida},
        {"matricula de outra empresa",
         [](db::Query &q) {
             // Origin C makes the document count as an enrolment. 7002 and the unknown 9999 get
             // the same message, while 7001 is accepted in the next test.
             q.fieldByName(S("ORIGEM")).setValue(S("C"));
             q.fieldByName(S("DOCUMENTO")).setValue(S("7002"));
         },
         kMatriculaOutraEmpresa},
        {"matricula inexistente",
         [](db::Query &q) {
             q.fieldByName(S("ORIGEM")).setValue(S("C"));
             q.fieldByName(S("DOCUMENTO")).setValue(S("9999"));
         },
         kMatriculaOutraEmpresa},
        // five days back from the workstation's 16/12/2026, both ends in
        {"emissao antes da janela", set("DATA_EMISSAO", QDateTime(QDate(2026, 12, 10), QTime())),
         S("Data de Emissão não permitida!\n Informe uma data entre 11/12/2026 e 16/12/2026")},
        {"emissao depois de hoje", set("DATA_EMISSAO", QDateTime(QDate(2026, 12, 17), QTime())),
         S("Data de Emissão não permitida!\n Informe uma data entre 11/12/2026 e 16/12/2026")},
    };
    const int antes = titulos();
    for (const Caso &c : casos) {
        // A new title for each case, so that the change made by one does not carry over to the
        // next.
        NovoTitulo n(database);
        c.muda(n.q());
        try {
            n.q().post();
            ADD_FAILURE() << c.nome << ": posted";
        } catch (const Recusa &r) {
            EXPECT_EQ(r.message(), c.mensagem) << c.nome;
        }
        // A refused post leaves the record in insertion with its values, ready to be corrected and
        // posted again.
        EXPECT_EQ(n.q().state(), db::DataSetState::Insert) << c.nome;
    }
    EXPECT_EQ(titulos(), antes);

    // the blocked supplier reads as the field's exit box does
    NovoTitulo b(database);
    b.q().fieldByName(S("CODIGO_FORNECEDOR")).setValue(105);
    try {
        b.q().post();
        FAIL();
    } catch (const Recusa &r) {
        // Besides its text the refusal carries a box title, a severity and the field to blame,
        // which the caller can use to show it.
        EXPECT_EQ(r.titulo, msg::kFornecedorBloqueadoTitulo);
        EXPECT_EQ(r.aviso, Aviso::Advertencia);
        EXPECT_EQ(r.campo, S("CODIGO_FORNECEDOR"));
    }
}

// The academic enrolment of the title's company, and the emission window of a
// new hand-entered title at its ends; other origins and stored titles keep any date.
TEST_F(TituloPagar, MatriculaEJanelaDeEmissaoAceitas) {
    const std::function<void(db::Query &)> casos[] = {
        [](db::Query &q) {
            // With origin C the emission of 02/01/2026 is accepted although it is far outside the
            // window of 11/12 to 16/12, which binds hand-entered titles of origin D. The case with
            // origin P shows the same.
            q.fieldByName(S("ORIGEM")).setValue(S("C"));
            q.fieldByName(S("DOCUMENTO")).setValue(S("7001"));
            q.fieldByName(S("DATA_EMISSAO")).setValue(QDateTime(QDate(2026, 1, 2), QTime()));
        },
        [](db::Query &q) { q.fieldByName(S("DATA_EMISSAO")).setValue(QDateTime(QDate(2026, 12, 11), QTime())); },
        [](db::Query &q) { q.fieldByName(S("DATA_EMISSAO")).setValue(QDateTime(QDate(2026, 12, 16), QTime(23, 0))); },
        [](db::Query &q) {
            q.fieldByName(S("ORIGEM")).setValue(S("P"));
            q.fieldByName(S("DATA_EMISSAO")).setValue(QDateTime(QDate(2026, 11, 1), QTime()));
        },
    };
    for (const auto &muda : casos) {
        NovoTitulo n(database);
        muda(n.q());
        EXPECT_NO_THROW(n.dados.grava());
        // grava stores the record and puts it back into editing, so the next change needs no call
        // to edit().
        EXPECT_EQ(n.q().state(), db::DataSetState::Edit);
        // stored, the date stays open to change
        n.q().fieldByName(S("DATA_EMISSAO")).setValue(QDateTime(QDate(2026, 1, 5), QTime()));
        EXPECT_NO_THROW(n.dados.grava());
    }
    // without the parameter any date goes
    tdb.admin("DELETE FROM valto_fis.parametro_contabil");
    // The window comes from the deleted parameter row, so even a date almost two years back is now
    // accepted.
    NovoTitulo n(database);
    n.q().fieldByName(S("DATA_EMISSAO")).setValue(QDateTime(QDate(2025, 1, 2), QTime()));
    EXPECT_NO_THROW(n.dados.grava());
}

TEST_F(TituloPagar, ChecagensDeUmTituloGravado) {
    // title 1: approved, with a cost row, company 1 allows 180 days ahead
    TituloPagarDados dados(database);
    dados.abre(1);
    db::Query &q = *dados.Q_TituloPagar;
    ASSERT_EQ(q.recordCount(), 1);
    q.edit();
    q.fieldByName(S("DATA_VENCIMENTO")).setValue(QDateTime(QDate(2027, 6, 1), QTime()));
    try {
        q.post();
        FAIL();
    } catch (const Recusa &r) {
        EXPECT_EQ(r.message(), S("Data vencimento maior que 180 dias!"));
    }
    // The due date is brought back into range first, otherwise the post would stop at the same
    // check and never reach the one for the payee.
    q.fieldByName(S("DATA_VENCIMENTO")).setValue(QDateTime(QDate(2026, 12, 20), QTime()));
    q.fieldByName(S("CODIGO_FAVORECIDO")).setValue(102);
    try {
        q.post();
        FAIL();
    } catch (const Recusa &r) {
        EXPECT_EQ(r.message(), msg::kFavorecidoAprovado);
    }
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    // Drops the refused changes before the title is opened again below.
    q.cancel();

    // the rebate follows the occurrences on every post
    tdb.admin("INSERT INTO valto_fin.ocorrencia_pagar VALUES (1, 'Abatimento', 'N', 'A', 'A', 1);"
              "INSERT INTO valto_fin.historico_ocorrencia VALUES (1, 1, 1, '25,40')");
    // Stores a rebate of 3 that does not match the occurrence. The post, made without changing any
    // field, must replace it with 25.40, read from the text '25,40' with its decimal comma.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET abatimento = 3 WHERE sequencial_titulo_pagar = 1");
    dados.abre(1);
    q.edit();
    dados.grava();
    EXPECT_EQ(admin("SELECT abatimento = 25.40 FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "t");
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
}

// The three refusals are met in order on the same title: each step removes the reason for the
// previous one, and since each attempt throws, the title is still there for the next.
TEST_F(TituloPagar, RegrasDeExclusao) {
    TituloPagarDados dados(database);
    dados.v_origem = S("T");
    dados.abre(1);   // origin M
    try {
        dados.Q_TituloPagar->deleteRecord();
        FAIL();
    } catch (const Recusa &r) {
        EXPECT_EQ(r.message(), msg::kExcluiOrigem);
    }
    // Origin O may delete a title of origin M, so the attempt now gets as far as the approval
    // check.
    dados.v_origem = S("O");
    try {
        dados.Q_TituloPagar->deleteRecord();
        FAIL();
    } catch (const Recusa &r) {
        EXPECT_EQ(r.message(), msg::kExcluiAprovado);
    }
    // Changed in the table without opening the title again, so the new message shows that the
    // approval is looked up at the time of deletion.
    tdb.admin("UPDATE valto_fin.titulo_pagar_aprovacao SET tipo = 'R' WHERE sequencial_titulo_pagar = 1");
    try {
        dados.Q_TituloPagar->deleteRecord();
        FAIL();
    } catch (const Recusa &r) {
        EXPECT_EQ(r.message(), msg::kExcluiReprovado);
    }
}

TEST_F(TituloPagar, ServicoGeraOTituloDeUmAdiantamento) {
    int aberturas = 0;
    const QString observacao = QString(1500, u'x');
    // The callback stands in for the editor window. The service inserts the record, writes the
    // caller's values and then calls it; whether anything is stored depends on the callback
    // calling grava().
    ServicoTituloPagar servico(database, [&](TituloPagarDados &dados, ModoEditor modo, const TravasEditor &travas) {
        ++aberturas;
        db::Query &q = *dados.Q_TituloPagar;
        EXPECT_EQ(modo, ModoEditor::Insercao);
        // The locks given to geraTitulo must arrive unchanged, as the editor has to obey them.
        EXPECT_TRUE(travas.origem && travas.fornecedor && travas.novo && travas.valor);
        EXPECT_EQ(q.state(), db::DataSetState::Insert);
        EXPECT_EQ(q.fieldByName(S("ORIGEM")).asString(), S("A"));
        // the names follow the codes the caller wrote
        EXPECT_EQ(q.fieldByName(S("RAZAO_SOCIAL_EMPRESA")).asString(),
                  S("Frigorífico Serra do Boi S.A. - Filial Araguaia"));
        EXPECT_EQ(q.fieldByName(S("RAZAO_SOCIAL_LOCAL")).asString(),
                  S("Frigorífico Serra do Boi S.A. - Filial Araguaia"));
        q.fieldByName(S("OBSERVACAO")).setValue(observacao);
        dados.grava();
    });
    const TravasEditor travas{true, true, true, true};
    const auto chave = servico.geraTitulo(adiantamento(), travas);
    ASSERT_TRUE(chave);
    EXPECT_EQ(aberturas, 1);
    const std::string k = std::to_string(*chave);
    // Joined to text, a boolean reads "true", not the "t" of a plain select. The fine was not
    // among the values given and stays at its default of 0, and the emission time of 15:42:10 is
    // gone.
    EXPECT_EQ(admin("SELECT origem || '|' || (valor = 15000.50) || '|' || (multa = 0) || '|' || numero_titulo_banco || "
                    "'|' || data_emissao || '|' || codigo_empresa || '|' || sequencial_especie_titulo || '|' || "
                    "length(observacao) FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = " + k),
              "A|true|true|.|2026-12-16 00:00:00|2|3|1500");

    // changed through the same service, the long observation stays whole
    ServicoTituloPagar altera(database, [&](TituloPagarDados &dados, ModoEditor modo, const TravasEditor &) {
        EXPECT_EQ(modo, ModoEditor::Edicao);
        EXPECT_EQ(dados.Q_TituloPagar->fieldByName(S("OBSERVACAO")).asString().size(), 1500);
        dados.Q_TituloPagar->fieldByName(S("NUMERO_TITULO")).setValue(S("7-A"));
        dados.grava();
    });
    EXPECT_EQ(altera.modificaTitulo(*chave), ServicoTituloPagar::Resultado::Edicao);
    EXPECT_EQ(admin("SELECT numero_titulo || '|' || length(observacao) FROM valto_fin.titulo_pagar "
                    "WHERE sequencial_titulo_pagar = " + k),
              "7-A|1500");

    // a cancelled editor stores nothing
    const int antes = titulos();
    // Does nothing, like a user who closes the editor: without grava() there is no key to return
    // and the count of titles stays the same.
    ServicoTituloPagar cancela(database, [](TituloPagarDados &, ModoEditor, const TravasEditor &) {});
    EXPECT_FALSE(cancela.geraTitulo(adiantamento(), travas));
    EXPECT_EQ(titulos(), antes);
}

TEST_F(TituloPagar, ServicoAbreEmConsultaQuandoAEmpresaProibe) {
    std::vector<ModoEditor> modos;
    ServicoTituloPagar servico(database, [&](TituloPagarDados &dados, ModoEditor modo, const TravasEditor &) {
        modos.push_back(modo);
        // The record is put into editing only in the mode that allows changes; in consultation it
        // must stay closed to them.
        EXPECT_EQ(dados.Q_TituloPagar->editing(), modo == ModoEditor::Edicao);
    });
    using R = ServicoTituloPagar::Resultado;
    EXPECT_EQ(servico.modificaTitulo(1), R::Edicao);     // approved, company 1 allows changes
    EXPECT_EQ(servico.modificaTitulo(2), R::Consulta);   // stamped, company 2 forbids them
    // An unknown key gets the same answer as a title of a company the user may not see.
    EXPECT_EQ(servico.modificaTitulo(999), R::SemAcesso);
    tdb.admin("DELETE FROM valto.permissao_usuario_empresa WHERE usuario = 'COMPRADOR' AND codigo_empresa = 2");
    EXPECT_EQ(servico.modificaTitulo(2), R::SemAcesso);  // a company the user may not see
    // Four calls but two openings: those answered with SemAcesso never reach the editor.
    EXPECT_EQ(modos.size(), 2u);
}

TEST_F(TituloPagar, ProibicoesDoUsuarioValemNoServico) {
    // Takes both rights from the buyer, so one row serves the refused insertion and the title that
    // can only be viewed.
    tdb.admin("INSERT INTO valto_private.usuario_restricao (usuario, no_insert, no_update) VALUES ('COMPRADOR', 1, 1)");
    bool abriu = false;
    std::vector<ModoEditor> modos;
    ServicoTituloPagar servico(database, [&](TituloPagarDados &, ModoEditor modo, const TravasEditor &) {
        abriu = true;
        modos.push_back(modo);
    });
    const int antes = titulos();
    try {
        servico.geraTitulo(adiantamento(), {});
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), S("Usuário sem permissão para incluir registros."));
    }
    // The refusal comes before the editor opens, so the user does not fill in a title that could
    // not be stored.
    EXPECT_FALSE(abriu);
    EXPECT_EQ(titulos(), antes);
    // without the right to change, a title only shows
    EXPECT_EQ(servico.modificaTitulo(1), ServicoTituloPagar::Resultado::Consulta);
    // Must hold before the first element is read on the next line.
    ASSERT_EQ(modos.size(), 1u);
    EXPECT_EQ(modos[0], ModoEditor::Consulta);
}
