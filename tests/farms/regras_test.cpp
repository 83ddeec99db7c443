/*
 * Checks the farm screens' decision rules as plain functions, with no database or window involved.
 * Each rule takes the current state as arguments and returns a colour, a label, a yes or no, or a
 * refusal text, where an empty optional means go ahead. Rules with several interacting inputs are
 * driven by tables of cases, so a changed rule shows up as the exact combination that broke.
 */
#include "farms/core/regras_propriedade.h"

#include <gtest/gtest.h>

using namespace valto::propriedades;

TEST(RegrasPropriedade, CorDoTextoNaLista) {
    struct Caso {
        bool linha, selecionada, foco;
        const char *situacao;
        CorTexto cor;
    };
    // Rows are in order of precedence. A cell outside a data row is left alone whatever else is
    // set; then selection with focus gives white, even for status B; only after that does B give
    // red and the remaining statuses black.
    const Caso casos[] = {
        {false, true, true, "B", CorTexto::SemAlteracao},
        {true, true, true, "B", CorTexto::Branco},
        {true, true, true, "", CorTexto::Branco},
        {true, true, false, "B", CorTexto::Vermelho},   // selection of a grid without focus
        {true, false, true, "B", CorTexto::Vermelho},
        {true, false, true, "D", CorTexto::Preto},
        {true, false, false, "", CorTexto::Preto},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(corTextoCelula(c.linha, c.selecionada, c.foco, QString::fromLatin1(c.situacao)), c.cor)
            << c.linha << c.selecionada << c.foco << c.situacao;
}

TEST(RegrasPropriedade, RotuloDaInscricao) {
    const QString rut = QStringLiteral("RUT");
    // The custom label wins only when it is filled and the first argument is not 55: 598 with RUT
    // shows RUT, while 55 with the same text falls back to the standard label.
    EXPECT_EQ(rotuloInscricao(598, rut, QStringLiteral("J"), 0), rut);
    EXPECT_EQ(rotuloInscricao(55, rut, QStringLiteral("J"), 0), QStringLiteral("Inscrição Produtor"));
    EXPECT_EQ(rotuloInscricao(598, QString(), QStringLiteral("J"), 0), QStringLiteral("Inscrição Produtor"));
    // The Estadual label needs both F and 1. The last two cases change one of them at a time, and
    // each falls back to Produtor.
    EXPECT_EQ(rotuloInscricao(598, QString(), QStringLiteral("F"), 1), QStringLiteral("Inscrição Estadual"));
    EXPECT_EQ(rotuloInscricao(55, QString(), QStringLiteral("F"), 1), QStringLiteral("Inscrição Estadual"));
    EXPECT_EQ(rotuloInscricao(55, QString(), QStringLiteral("F"), 0), QStringLiteral("Inscrição Produtor"));
    EXPECT_EQ(rotuloInscricao(55, QString(), QStringLiteral("J"), 1), QStringLiteral("Inscrição Produtor"));
}

TEST(RegrasPropriedade, ValoresDeUmaNovaPropriedade) {
    const auto v = valoresNovaPropriedade();
    int zeros = 0;
    for (const auto &[campo, valor] : v) {
        // Only values stored as Int are counted, so a flag left out or stored under another type
        // lowers the total: 1 + 16 + 4 must give 21. The text defaults are checked below as exact
        // name and value pairs.
        if (valor.typeId() == QMetaType::Int) {
            EXPECT_EQ(valor.toInt(), 0) << campo.toStdString();
            ++zeros;
        }
    }
    EXPECT_EQ(zeros, 21);   // HABILITADO_UE, sixteen infrastructure and four cattle-raising flags
    EXPECT_TRUE(v.contains(qMakePair(QStringLiteral("TIPO_ESTABELECIMENTO"), QVariant(QStringLiteral("C")))));
    EXPECT_TRUE(v.contains(qMakePair(QStringLiteral("CRIACAO_ALIMENTACAO"), QVariant(QStringLiteral("I")))));
    EXPECT_TRUE(v.contains(qMakePair(QStringLiteral("TIPOS_ROCADA"), QVariant(QStringLiteral("M")))));
    EXPECT_TRUE(v.contains(qMakePair(QStringLiteral("DESTINO_ANIMAL_MORTO"), QVariant(QStringLiteral("C")))));
}

TEST(RegrasPropriedade, SaidaDoCep) {
    const QString cep = QStringLiteral("79601-001"), outro = QStringLiteral("79620-000");
    // What an edit mask leaves when nothing is typed: only blanks and the hyphen. It must count as
    // no postal code, although the string is not empty.
    const QString mascara = QStringLiteral("     -   ");
    EXPECT_TRUE(consultaCepAoSair(EstadoLinha::Insercao, cep, QString()));
    EXPECT_FALSE(consultaCepAoSair(EstadoLinha::Insercao, mascara, QString()));
    EXPECT_FALSE(consultaCepAoSair(EstadoLinha::Insercao, QString(), QString()));
    // While editing, the lookup depends on the difference from the previous code; on insertion, a
    // filled code is enough. In Consulta even a changed code triggers nothing.
    EXPECT_FALSE(consultaCepAoSair(EstadoLinha::Edicao, cep, cep));      // unchanged
    EXPECT_TRUE(consultaCepAoSair(EstadoLinha::Edicao, outro, cep));
    EXPECT_FALSE(consultaCepAoSair(EstadoLinha::Edicao, mascara, cep));  // cleared
    EXPECT_FALSE(consultaCepAoSair(EstadoLinha::Consulta, outro, cep));
}

TEST(RegrasPropriedade, CamposQueAparecemEFiltros) {
    EXPECT_TRUE(exibeNumeroAdepara(QStringLiteral("PA")));
    EXPECT_FALSE(exibeNumeroAdepara(QStringLiteral("MS")));
    EXPECT_FALSE(exibeNumeroAdepara(QString()));
    EXPECT_TRUE(exibeDestinoMortoOutros(QStringLiteral("O")));
    EXPECT_FALSE(exibeDestinoMortoOutros(QStringLiteral("C")));
    // Backspace arrives as a character, so it has to be accepted along with the digits or typing
    // mistakes could not be erased.
    for (QChar c : QStringLiteral("0123456789\b")) EXPECT_TRUE(teclaAceitaNumeroAdepara(c)) << int(c.unicode());
    // The last character is an Arabic-Indic three. QChar::isDigit would accept it, so the rule has
    // to compare against 0 to 9 instead.
    for (QChar c : QStringLiteral("aZ -.,/٣")) EXPECT_FALSE(teclaAceitaNumeroAdepara(c)) << int(c.unicode());
}

TEST(RegrasPropriedade, FechamentoEGravacaoDoEditor) {
    // The second argument is -1 when the postal code was not found. That blocks closing only if a
    // code was really typed; an empty mask or empty text closes normally, and 0 is already a valid
    // result.
    EXPECT_EQ(recusaFechamento(QStringLiteral("79601-001"), -1), QStringLiteral("CEP não encontrado!"));
    EXPECT_EQ(recusaFechamento(QStringLiteral("79601-001"), 0), std::nullopt);
    EXPECT_EQ(recusaFechamento(QStringLiteral("     -   "), -1), std::nullopt);
    EXPECT_EQ(recusaFechamento(QString(), -1), std::nullopt);

    const QString semDistancia = QStringLiteral("É necessário informar a distância da propriedade rural");
    struct Caso {
        EstadoLinha linha;
        int distancias;
        std::optional<QString> recusa;
        bool edita;
    };
    // With no distance, saving is refused in whatever state the row is. With at least one, only a
    // row in Consulta has to be put into edit first; Insercao and Edicao are already open for
    // writing.
    const Caso casos[] = {
        {EstadoLinha::Insercao, 0, semDistancia, false},
        {EstadoLinha::Consulta, 0, semDistancia, false},
        {EstadoLinha::Insercao, 2, std::nullopt, false},
        {EstadoLinha::Edicao, 1, std::nullopt, false},
        {EstadoLinha::Consulta, 1, std::nullopt, true},   // a distance post may have saved the row already
    };
    for (const Caso &c : casos) {
        const PlanoGravacao p = planoGravacao({c.linha, c.distancias});
        EXPECT_EQ(p.recusa, c.recusa) << int(c.linha) << " " << c.distancias;
        EXPECT_EQ(p.editaLinha, c.edita) << int(c.linha) << " " << c.distancias;
    }
}

TEST(RegrasPropriedade, PostDeUmaDistancia) {
    // Equal flags have a clear outcome: both false saves, both true discards the row. One without
    // the other is refused, in either order.
    EXPECT_EQ(postDistancia(false, false), PostDistancia::Grava);
    EXPECT_EQ(postDistancia(true, true), PostDistancia::Descarta);
    EXPECT_EQ(postDistancia(false, true), PostDistancia::Recusa);
    EXPECT_EQ(postDistancia(true, false), PostDistancia::Recusa);
}
