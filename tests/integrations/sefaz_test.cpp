#include "integration_fixture.h"
#include "framework/core/settings.h"
#include "integrations/sefaz.h"
#include "support/fake_edoc.h"

#include <QDir>
#include <QFile>

using namespace valto;
using namespace valto::integrations;
using valto::test::FakeHttp;
using valto::test::FakeReply;
using valto::test::IntegrationTest;
using valto::test::RefusedPort;
using valto::test::ScopedSetting;
namespace edoc = valto::test::edoc;

namespace {

constexpr const char *kSenhaManager = "S3nha-Manager!";
constexpr const char *kSenhaCertificado = "Cert-S3gredo#";
const QString kNumero = QStringLiteral("45723174000110");

class SefazTest : public IntegrationTest {
protected:
    void SetUp() override {
        IntegrationTest::SetUp();
        tdb.admin("INSERT INTO valto_mat.estado (uf, nome) VALUES ('MT', 'Mato Grosso'), ('MS', 'Mato Grosso do Sul');"
                  "INSERT INTO valto_fis.empresa (codigo_empresa, razao_social, cgc, uf) VALUES"
                  " (1, 'Frigorífico Teste', '12.345.678/0001-95', 'MS'), (2, 'Outra', '98.765.432/0001-98', 'MT');"
                  "INSERT INTO valto_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) VALUES"
                  " (1, 1, 'Primavera do Leste', 'MT', 5107040), (2, 2, 'Primavera', 'MS', 5107040);"
                  "INSERT INTO valto_fin.cliente (codigo_cliente, nome, cgc, inscricao_estadual) VALUES"
                  " (1, 'Agropecuária Três Lagoas Ltda', '45.723.174/0001-10', '28.345.678-9')");
        parametros("http://127.0.0.1", std::to_string(fake.port()), "M");
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    }

    void parametros(const std::string &host, const std::string &porta, const std::string &mensageiro,
                    const std::string &grupo = "G1") {
        tdb.admin("DELETE FROM valto_nfe.parametros;"
                  "INSERT INTO valto_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario,"
                  " edoc_senha, mensageiro, caminho_certificado, senha_certificado) VALUES (1, '" + host + "', '" +
                  porta + "', '" + grupo + "', 'edoc', '" + kSenhaManager + "', '" + mensageiro +
                  "', '/nao/existe/certificado.pfx', '" + kSenhaCertificado + "')");
    }
    void responde(FakeReply r) { fake.on("GET", edoc::kConsultaCadastro, std::move(r)); }
    void respondeCadastro(const std::string &cStat, const std::vector<edoc::Cadastro> &c) {
        responde(edoc::xml(edoc::resposta(cStat, cStat == "111" ? "Consulta cadastro com uma ocorrência"
                                                                 : "Consulta cadastro com mais de uma ocorrência",
                                          c)));
    }
    std::string sql(const std::string &q) const { return tdb.adminScalar(q); }
    int cacheRows() const { return std::stoi(sql("SELECT count(*) FROM valto.cache_cadastro")); }

    // Nothing the query left behind names a password.
    void semSenha(const TF_SEFAZ &s) const {
        const std::string dump = sql("SELECT coalesce(string_agg(cnpj || uf || xml, ''), '') FROM valto.cache_cadastro") +
                                 (s.XMLCadastro.MotivoRetorno + s.LProgresso + s.XMLCadastro.XML).toStdString();
        for (const char *senha : {kSenhaManager, kSenhaCertificado})
            EXPECT_EQ(dump.find(senha), std::string::npos) << dump;
        EXPECT_EQ(sql("SELECT count(*) FROM valto_mat.integracao_log"), "0");
    }

    TF_SEFAZ sefaz;
};

edoc::Cadastro cadastro(const std::string &cSit, const std::string &nome, const std::string &ie) {
    edoc::Cadastro c;
    c.cSit = cSit;
    c.xNome = nome;
    c.IE = ie;
    return c;
}

} // namespace

TEST_F(SefazTest, ResultadoEMotivoPorResposta) {
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        int resultado;
        std::string situacao, motivo, nomeCadastro;
    };
    RefusedPort recusada;
    const std::vector<Caso> casos = {
        {"uma inscrição ativa", [this] { respondeCadastro("111", {cadastro("1", "Ativa Ltda", "1")}); },
         0, "111", "Consulta cadastro com uma ocorrência", "Ativa Ltda"},
        {"uma inscrição inativa", [this] { respondeCadastro("111", {cadastro("0", "Baixada Ltda", "1")}); },
         1, "111", "Consulta cadastro com uma ocorrência", "Baixada Ltda"},
        {"várias: pára na do cliente, inativa",
         [this] {
             respondeCadastro("112", {cadastro("0", "Primeira", "111"), cadastro("0", "Do Cliente", "283456789"),
                                        cadastro("1", "Terceira", "333")});
         },
         1, "112", "Consulta cadastro com mais de uma ocorrência", "Do Cliente"},
        {"várias: pára na primeira ativa",
         [this] {
             respondeCadastro("112", {cadastro("0", "Primeira", "111"), cadastro("1", "Ativa", "222"),
                                        cadastro("0", "Terceira", "283456789")});
         },
         0, "112", "Consulta cadastro com mais de uma ocorrência", "Ativa"},
        {"várias: nenhuma pára, decide a última",
         [this] {
             respondeCadastro("112", {cadastro("0", "Primeira", "111"), cadastro("0", "Última", "222")});
         },
         1, "112", "Consulta cadastro com mais de uma ocorrência", "Última"},
        {"nenhuma inscrição",
         [this] { responde(edoc::xml(edoc::resposta("259", "Rejeição: CNPJ da consulta não cadastrado", {}))); },
         -1, "259", "Rejeição: CNPJ da consulta não cadastrado", ""},
        {"texto de exceção do gerenciador",
         [this] { responde(edoc::excecao("Certificado digital vencido;")); }, -1, "",
         "Certificado digital vencido", ""},
        {"exceção com status de erro",
         [this] { responde(FakeReply(500, "EXCEPTION|Falha no Web Service da SEFAZ|", "text/plain")); }, -1,
         "", "Falha no Web Service da SEFAZ", ""},
        {"sem parâmetros da empresa", [this] { tdb.admin("DELETE FROM valto_nfe.parametros"); }, -1, "",
         "Parametros NFE não configurado para a empresa", ""},
        {"erro HTTP", [this] { responde(FakeReply(503, "indisponível", "text/plain")); }, -1, "",
         "O serviço de consulta de cadastro respondeu com o status 503.", ""},
        {"resposta sem cStat", [this] { responde(FakeReply(200, "<html>ok</html>", "text/html")); }, -1, "",
         "", ""},
        {"conexão recusada",
         [this, &recusada] { parametros("127.0.0.1", std::to_string(recusada.port()), "M"); }, -1, "",
         "Conexão recusada: o servidor http://127.0.0.1:" + std::to_string(recusada.port()) +
             std::string(edoc::kConsultaCadastro) + " não está online.", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        fake.reset();
        tdb.admin("DELETE FROM valto.cache_cadastro");
        parametros("http://127.0.0.1", std::to_string(fake.port()), "M");
        c.prepara();
        TF_SEFAZ s;
        EXPECT_EQ(s.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), c.resultado);
        EXPECT_EQ(s.resultado(), c.resultado);
        EXPECT_EQ(s.XMLCadastro.SituacaoRetorno.toStdString(), c.situacao);
        EXPECT_EQ(s.XMLCadastro.MotivoRetorno.toStdString(), c.motivo);
        EXPECT_EQ(s.XMLCadastro.Nome.toStdString(), c.nomeCadastro);
        EXPECT_EQ(s.L_nome.toStdString(), c.nomeCadastro);
        EXPECT_EQ(s.LProgresso.toStdString(), "Retorno: " + c.situacao + " - " + c.motivo);
        semSenha(s);
    }
}

TEST_F(SefazTest, TempoEsgotadoDoGerenciador) {
    ScopedSetting limite{"VALTO_HTTP_TIMEOUT", "0.3"};
    parametros("http://127.0.0.1", std::to_string(fake.port()), "S"); // without "M" the installation's limit holds
    responde(edoc::xml(edoc::resposta("111", "ok", {edoc::Cadastro{}})).delay(5000));
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), -1);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno.toStdString().rfind("Tempo esgotado aguardando a resposta", 0), 0u)
        << sefaz.XMLCadastro.MotivoRetorno.toStdString();
    EXPECT_EQ(cacheRows(), 0);
    semSenha(sefaz);
}

TEST_F(SefazTest, CamposDaInscricaoComEntidadesEEnderecoCompleto) {
    edoc::Cadastro c;
    c.xNome = "Agropecu&aacute;ria &amp; Filhos &#8211; Tr&#xEA;s";
    c.xFant = "Fazenda S&atilde;o Jo&atilde;o";
    c.xLgr = "Estrada da Ch&aacute;cara";
    c.xCpl = "Lote 3";
    c.xBairro = "Ros&aacute;rio";
    c.CEP = "78.850-000";
    respondeCadastro("111", {c});
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    const TXMLCadastro &x = sefaz.XMLCadastro;
    EXPECT_EQ(x.Nome, QStringLiteral("Agropecuária & Filhos – Três"));
    EXPECT_EQ(x.Fantasia, QStringLiteral("Fazenda São João"));
    EXPECT_EQ(x.Endereco, QStringLiteral("Estrada da Chácara, Lote 3"));
    EXPECT_EQ(x.Numero, QStringLiteral("km 12"));
    EXPECT_EQ(x.Bairro, QStringLiteral("Rosário"));
    EXPECT_EQ(x.Cidade, QStringLiteral("Primavera do Leste"));
    EXPECT_EQ(x.CEP, QStringLiteral("78850-000"));
    EXPECT_EQ(x.UF, QStringLiteral("MT"));
    EXPECT_EQ(x.IE, QStringLiteral("283456789"));
    EXPECT_EQ(x.CNAE, QStringLiteral("0151201"));
    EXPECT_EQ(x.RegimeApuracao, QStringLiteral("NORMAL - REGIME PERIÓDICO DE APURAÇÃO"));
    EXPECT_EQ(sefaz.R_endereco1, QStringLiteral("Estrada da Chácara, Lote 3 km 12 Rosário Primavera do Leste-MT"));
    EXPECT_EQ(sefaz.L_cep, QStringLiteral("78850-000"));
}

TEST_F(SefazTest, CidadePeloCodigoIbgeQuandoARespostaNaoTraz) {
    for (const char *xMun : {"", "-"}) {
        SCOPED_TRACE(xMun);
        fake.reset();
        tdb.admin("DELETE FROM valto.cache_cadastro");
        edoc::Cadastro c;
        c.xMun = xMun;
        respondeCadastro("111", {c});
        EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
        // the code and the answer's state pick the city; the same code in MS is another
        EXPECT_EQ(sefaz.XMLCadastro.Cidade, QStringLiteral("Primavera do Leste"));
    }
    fake.reset();
    tdb.admin("DELETE FROM valto.cache_cadastro");
    edoc::Cadastro estranho;
    estranho.xMun = "-";
    estranho.cMun = "51A7";
    respondeCadastro("111", {estranho});
    database.startTransaction();
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    EXPECT_EQ(sefaz.XMLCadastro.Cidade, QString());
    database.exec(QStringLiteral("SELECT 1")); // the caller's transaction goes on
    database.commit();
}

TEST_F(SefazTest, PedidoAoGerenciadorComCabecalhosEAutenticacao) {
    parametros("  127.0.0.1 ", std::to_string(fake.port()), "M", "Grupo A&B=1");
    respondeCadastro("111", {edoc::Cadastro{}});
    ASSERT_EQ(sefaz.ConsultaCNPJ(1, QStringLiteral("45.723.174/0001-10"), QStringLiteral("MT")), 0);
    ASSERT_EQ(fake.count(), 1u);
    const auto r = fake.last();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, edoc::kConsultaCadastro);
    const std::multimap<std::string, std::string> esperados = {{"grupo", "Grupo A&B=1"},
                                                               {"cnpj", "12.345.678/0001-95"},
                                                               {"CNPJConsCad", "45.723.174/0001-10"},
                                                               {"UF", "MT"}};
    EXPECT_EQ(r.params, esperados);
    EXPECT_EQ(r.header("encode"), "true");
    EXPECT_EQ(r.header("cnpj"), "12.345.678/0001-95");
    EXPECT_EQ(r.header("grupo"), "Grupo A&B=1");
    EXPECT_EQ(r.header("Authorization"),
              "Basic " + QByteArray(QByteArray("edoc:") + kSenhaManager).toBase64().toStdString());

    // another route through the manager: a plain GET
    fake.reset();
    tdb.admin("DELETE FROM valto.cache_cadastro");
    parametros("127.0.0.1", std::to_string(fake.port()), "");
    respondeCadastro("111", {edoc::Cadastro{}});
    ASSERT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    EXPECT_FALSE(fake.last().hasHeader("Authorization"));
    EXPECT_FALSE(fake.last().hasHeader("grupo"));
    EXPECT_FALSE(fake.last().hasHeader("encode"));
}

TEST_F(SefazTest, GerenciadorEmHttpsComCertificadoVerificado) {
    FakeHttp tls(FakeHttp::Tls);
    tls.on("GET", edoc::kConsultaCadastro, edoc::xml(edoc::resposta("111", "ok", {edoc::Cadastro{}})));
    parametros("https://127.0.0.1", std::to_string(tls.port()), "M");
    {
        // not trusted: refused, and no password in the reason
        EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), -1);
        EXPECT_NE(sefaz.XMLCadastro.MotivoRetorno.indexOf(QStringLiteral("certificado")), -1)
            << sefaz.XMLCadastro.MotivoRetorno.toStdString();
        EXPECT_EQ(tls.count(), 0u);
        semSenha(sefaz);
    }
    ScopedSetting ca{"VALTO_HTTP_CA_FILE", QByteArray::fromStdString(tls.caFile())};
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    EXPECT_EQ(tls.count(), 1u);
}

TEST_F(SefazTest, ConfiguracaoDaEmpresaAtualQualquerQueSejaAPassada) {
    tdb.admin("INSERT INTO valto_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, mensageiro)"
              " VALUES (2, '127.0.0.1', '1', 'M')");
    respondeCadastro("111", {edoc::Cadastro{}});
    EXPECT_EQ(sefaz.ConsultaCNPJ(2, kNumero, QStringLiteral("MT")), 0);
    EXPECT_EQ(fake.last().header("cnpj"), "12.345.678/0001-95");
    EXPECT_EQ(sefaz.codigoEmpresa(), 2);
}

TEST_F(SefazTest, CacheDeUmDia) {
    const std::string antiga = edoc::resposta("111", "da cache", {cadastro("0", "Da Cache", "1")});
    tdb.admin("INSERT INTO valto.cache_cadastro (cnpj, uf, xml, data) VALUES ('" + kNumero.toStdString() +
              "', 'MT', '" + antiga + "', sysdate() - interval '23 hours')");
    respondeCadastro("111", {cadastro("1", "Nova", "1")});

    // within the day: no request
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 1);
    EXPECT_EQ(sefaz.XMLCadastro.Nome, QStringLiteral("Da Cache"));
    EXPECT_EQ(fake.count(), 0u);
    // another state is another entry
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MS")), 0);
    EXPECT_EQ(fake.count(), 1u);

    // a day and more: asked again, and the fresh answer replaces the old one
    tdb.setClockOffset(2 * 3600);
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    EXPECT_EQ(sefaz.XMLCadastro.Nome, QStringLiteral("Nova"));
    EXPECT_EQ(fake.count(), 2u);
    EXPECT_EQ(sql("SELECT string_agg(uf || ':' || (xml LIKE '%Nova%')::text, ',' ORDER BY uf) FROM valto.cache_cadastro"),
              "MS:true,MT:true");
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    EXPECT_EQ(fake.count(), 2u);
}

TEST_F(SefazTest, CacheSemCStatNaoServe) {
    tdb.admin("INSERT INTO valto.cache_cadastro (cnpj, uf, xml) VALUES ('" + kNumero.toStdString() +
              "', 'MT', '<erro/>')");
    respondeCadastro("111", {edoc::Cadastro{}});
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    EXPECT_EQ(fake.count(), 1u);
    EXPECT_EQ(cacheRows(), 1);
}

TEST_F(SefazTest, GravacaoDaCacheApagaOQueTemDoisDiasAMeiaNoite) {
    tdb.admin("INSERT INTO valto.cache_cadastro (cnpj, uf, xml, data) VALUES"
              " ('1', 'MT', '<cStat>111</cStat>', date_trunc('day', sysdate() - interval '2 day')),"
              " ('2', 'MT', '<cStat>111</cStat>', date_trunc('day', sysdate() - interval '2 day') + interval '1 second')");
    respondeCadastro("111", {edoc::Cadastro{}});
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    EXPECT_EQ(sql("SELECT string_agg(cnpj, ',' ORDER BY cnpj) FROM valto.cache_cadastro"),
              "2," + kNumero.toStdString());
}

TEST_F(SefazTest, RespostaLongaUsadaSemIrParaACache) {
    edoc::Cadastro c;
    c.xFant = std::string(4000, 'x');
    respondeCadastro("111", {c});
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    EXPECT_EQ(sefaz.XMLCadastro.Fantasia.size(), 4000);
    EXPECT_EQ(cacheRows(), 0);
}

TEST_F(SefazTest, FalhaAoGravarACacheFalhaAConsultaSemEstragarATransacaoDoChamador) {
    respondeCadastro("111", {edoc::Cadastro{}});
    database.startTransaction();
    database.exec(QStringLiteral("INSERT INTO valto_fin.cliente (codigo_cliente, nome) VALUES (9, 'Antes')"));
    // a number longer than the cache's column: the write fails
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, QStringLiteral("4572317400011045723174000110"), QStringLiteral("MT")), -1);
    EXPECT_EQ(sefaz.XMLCadastro.SituacaoRetorno, QString());
    EXPECT_FALSE(sefaz.XMLCadastro.MotivoRetorno.isEmpty());
    database.exec(QStringLiteral("INSERT INTO valto_fin.cliente (codigo_cliente, nome) VALUES (10, 'Depois')"));
    database.commit();
    EXPECT_EQ(sql("SELECT string_agg(nome, ',' ORDER BY codigo_cliente) FROM valto_fin.cliente WHERE codigo_cliente > 1"),
              "Antes,Depois");
    EXPECT_EQ(cacheRows(), 0);
}

TEST_F(SefazTest, RotaDiretaComESemNfeConfig) {
    const QString ini = QDir(settings::hostFolder()).filePath(QStringLiteral("nfeConfig.ini"));
    QFile::remove(ini);
    parametros("", "", "N");
    fake.on("GET", "/padrao/conscad", edoc::xml(edoc::resposta("111", "ok", {edoc::Cadastro{}})));
    fake.on("GET", "/arquivo/conscad", edoc::xml(edoc::resposta("111", "ok", {cadastro("0", "Pelo Arquivo", "1")})));
    ScopedSetting padrao{"VALTO_SEFAZ_CADASTRO_URL", QByteArray::fromStdString(fake.url("/padrao/conscad"))};

    // without the file: the component's defaults, no certificate
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 0);
    ASSERT_EQ(fake.count(), 1u);
    const std::multimap<std::string, std::string> esperados = {
        {"documento", kNumero.toStdString()}, {"tipo", "CNPJ"}, {"UF", "MT"}};
    EXPECT_EQ(fake.last().params, esperados);
    EXPECT_FALSE(fake.last().hasHeader("Authorization"));

    // with the file: its address, and the company's number and state
    tdb.admin("DELETE FROM valto.cache_cadastro");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[WebService]\nConsultaCadastro=") + QByteArray::fromStdString(fake.url("/arquivo/conscad")) +
                "\n");
    }
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), 1);
    QFile::remove(ini);
    ASSERT_EQ(fake.count(), 2u);
    EXPECT_EQ(fake.last().path, "/arquivo/conscad");
    const auto p = fake.last().params;
    EXPECT_EQ(p.find("cnpj")->second, "12.345.678/0001-95");
    EXPECT_EQ(p.find("UFEmitente")->second, "MS");
    semSenha(sefaz);
}

TEST_F(SefazTest, RotaDiretaSemEnderecoNaoConsulta) {
    parametros("", "", "N");
    EXPECT_EQ(sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT")), -1);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, QStringLiteral("Endereço da consulta de cadastro da SEFAZ não configurado."));
}

TEST_F(SefazTest, ProgressoPassoAPasso) {
    respondeCadastro("111", {edoc::Cadastro{}});
    QStringList passos;
    sefaz.aoProgresso = [&](const QString &t) { passos << t; };
    sefaz.ConsultaCNPJ(1, kNumero, QStringLiteral("MT"));
    EXPECT_EQ(passos, QStringList({QStringLiteral("Incializando variáveis de ambiente"),
                                   QStringLiteral("Manager eDoc Consultando Sefaz"), QStringLiteral("Analisando retorno"),
                                   QStringLiteral("Retorno: 111 - Consulta cadastro com uma ocorrência")}));
}

TEST(SefazTextos, GetValueTagEEntidades) {
    EXPECT_EQ(TF_SEFAZ::GetValueTag(QStringLiteral("a"), QStringLiteral("<a>1</a><a>2</a>")), QStringLiteral("1"));
    EXPECT_EQ(TF_SEFAZ::GetValueTag(QStringLiteral("a"), QStringLiteral("<a>1")), QString());
    EXPECT_EQ(TF_SEFAZ::GetValueTag(QStringLiteral("a"), QStringLiteral("1</a>")), QString());
    EXPECT_EQ(TF_SEFAZ::DecodificaEntidadesHtml(QStringLiteral("A &amp;&amp; B &lt;c&gt; &Ccedil;&eacute; &#65;&#x42; &foo; & ;")),
              QStringLiteral("A && B <c> Çé AB &foo; & ;"));
}
