#include "purchase_orders/core/acoes_estado.h"
#include "purchase_orders/core/regras_editor.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace valto::ordens;

namespace {

enum class Regra { Botoes, AoMostrar, AposAprovar };

// Switches and rights of a case, one letter each when present:
// A approval in use, B negotiation blocked once approved, P approver,
// C cancel right, D discount right, I items may still be added,
// L the current lot is released for billing, S the current lot is settled.
EntradasRegrasEditor entradas(const char *situacao, std::optional<qlonglong> idModifica, const char *chaves) {
    const QString k = QString::fromLatin1(chaves);
    EntradasRegrasEditor e;
    e.situacao = QString::fromLatin1(situacao);
    e.idModificaOc = idModifica;
    e.aprovacaoOrdemCompra = k.contains('A');
    e.bloqNegociacaoOcAprovada = k.contains('B');
    e.aprovador = k.contains('P');
    e.alteraTabDesconto = k.contains('D');
    e.habilitaBotaoInclui = k.contains('I');
    e.temLotes = k.contains('L') || k.contains('S');
    e.loteLiberadoFaturamento = k.contains('L');
    e.loteExisteAcerto = k.contains('S');
    return e;
}

// "name=1" enabled/editable, "name=0" locked, "name=-" left as it was.
QString esperadoReal(const EstadoControles &m, const QString &esperado) {
    QStringList saida;
    for (const QString &item : esperado.split(' ', Qt::SkipEmptyParts)) {
        const QString nome = item.section('=', 0, 0);
        QString valor = QStringLiteral("?");
        for (int i = 0; i <= static_cast<int>(Controle::btnAcerto); ++i) {
            const auto c = static_cast<Controle>(i);
            if (nomeControle(c) != nome) continue;
            const auto it = m.find(c);
            valor = it == m.end() ? QStringLiteral("-") : QString::number(it->second ? 1 : 0);
        }
        saida << nome + '=' + valor;
    }
    return saida.join(' ');
}

const char *imagem(Imagem i) {
    switch (i) {
    case Imagem::Fechar: return "F";
    case Imagem::Cancelar: return "C";
    case Imagem::Calcular: return "K";
    case Imagem::Aprovar: return "A";
    case Imagem::Retorna: return "R";
    }
    return "?";
}

struct Caso {
    Regra regra;
    const char *situacao;
    std::optional<qlonglong> idModifica;
    const char *chaves;
    const char *esperado;
    const char *imagens; // close, cancel, approve pictures after the button rules
};

} // namespace

TEST(RegrasEditor, TresConjuntosDeRegras) {
    const auto R = Regra::Botoes, M = Regra::AoMostrar, P = Regra::AposAprovar;
    const std::optional<qlonglong> nulo;
    const Caso casos[] = {
        // pending: everything of the negotiation open, discounts without the right
        {R, "PE", nulo, "A",
         "SpeedButton6=1 SpeedButton15=1 view_FormaPagamento=1 btnIncluirTabelaDesconto=1 "
         "ckbNegociacaoMercadoFuturo=1 cxGridDBTableView1ValorNegociado=1 DBEdit1=- AdrockDBDateTimeEdit1=-",
         "FCA"},
        // closed: the close button undoes; discounts by the right
        {R, "FE", nulo, "", "btnIncluirTabelaDesconto=0 ckbNegociacaoMercadoFuturo=0 SpeedButton6=-", "RCA"},
        {R, "FE", nulo, "D", "btnAlterarTabelaDesconto=1", "RCA"},
        // closed as a modification of an approved order: items and terms open again
        {R, "FE", 7, "D",
         "SpeedButton6=1 SpeedButton16=1 cxGridDBTableView1ValorNegociado=1 btnIncluirTabelaDesconto=1 "
         "ckbNegociacaoMercadoFuturo=0",
         "FCA"},
        // closed with ID_MODIFICA_OC 0: nothing changes
        {R, "FE", 0, "D", "SpeedButton6=- btnIncluirTabelaDesconto=- ckbNegociacaoMercadoFuturo=-", "RCA"},
        // cancelled: not in the approval tail, discounts whatever the right
        {R, "CA", nulo, "AB", "btnIncluirTabelaDesconto=1 SpeedButton6=- DBEdit1=- AdrockDBDateTimeEdit1=-", "FRA"},
        {R, "AC", nulo, "", "btnAlterarTabelaDesconto=1 ckbNegociacaoMercadoFuturo=0", "FCA"},
        // received: new items by the quota rule, the negotiated price locked
        {R, "RE", nulo, "I",
         "SpeedButton6=1 SpeedButton11=1 cxButtonAlteraPrecoNegociado=0 cxGridDBTableView1ValorNegociado=0 "
         "btnIncluirTabelaDesconto=0",
         "FCA"},
        // approved under approval, negotiation blocked: dates open, the rest locked
        {R, "AP", nulo, "ABPD",
         "SpeedButton6=0 SpeedButton11=0 DBEdit1=0 SpeedButton12=0 BTN_ResponsavelAbate=0 "
         "AdrockDBDateTimeEdit1=1 AdrockDBDateTimeEdit2=1 cxDBRadioGroup1=0 DBEdit4=0 b_moeda=0 "
         "SpeedButton15=0 view_FormaPagamento=0 btnIncluirTabelaDesconto=1",
         "FCR"},
        // approved, negotiation not blocked: the terms open again after a state action
        {R, "AP", nulo, "AI",
         "SpeedButton6=1 AdrockDBDateTimeEdit1=0 cxDBRadioGroupNegociacao=1 DBCheckBox2=1 SpeedButton15=1 "
         "SpeedButton16=1 view_FormaPagamento=1",
         "FCR"},
        // without approval in use the tail does not run
        {R, "AP", nulo, "", "SpeedButton6=- DBEdit1=- view_FormaPagamento=-", "FCR"},
        // a lot released for billing locks the discounts even with the right
        {R, "PE", nulo, "DL", "btnIncluirTabelaDesconto=0 btnAlterarTabelaDesconto=0 SpeedButton6=1", "FCA"},

        // the set-up lock: cancelled orders too
        {M, "CA", nulo, "A",
         "SpeedButton6=0 SpeedButton13=0 DBEdit2=0 AdrockDBRadioGroup1=0 b_transportadora=0 DBEdit6=0 "
         "AdrockDBDateTimeEdit1=0 view_FormaPagamento=0 SpeedButton15=- cxDBRadioGroup1=1 b_moeda=1",
         ""},
        // approved, not blocked: terms locked when the editor opens
        {M, "AP", nulo, "AI", "SpeedButton6=1 SpeedButton15=0 SpeedButton16=0 view_FormaPagamento=0 DBEdit4=1", ""},
        // received: terms locked only with a settled lot
        {M, "RE", nulo, "A", "SpeedButton15=- view_FormaPagamento=0", ""},
        {M, "RE", nulo, "AS", "SpeedButton15=0 SpeedButton16=0", ""},
        {M, "FE", nulo, "AB",
         "AdrockDBDateTimeEdit2=1 cxDBRadioGroupNegociacao=0 DBCheckBox2=0 SpeedButton16=0 view_FormaPagamento=0", ""},
        {M, "PE", nulo, "AB", "SpeedButton6=- AdrockDBDateTimeEdit1=- DBEdit6=-", ""},
        {M, "AP", nulo, "B", "SpeedButton6=- DBEdit6=-", ""},

        // after the editor's approval undone (back to closed): tail without the block step
        {P, "FE", nulo, "AB",
         "SpeedButton6=0 DBEdit3=0 AdrockDBDateTimeEdit1=0 view_FormaPagamento=0 SpeedButton15=- cxDBRadioGroup1=-",
         ""},
        {P, "AP", nulo, "A", "SpeedButton15=0 SpeedButton16=0 view_FormaPagamento=0 DBEdit6=-", ""},
        // a situation out of the approval: parties and items open again, terms grid stays locked
        {P, "PE", nulo, "A",
         "SpeedButton6=1 cxGridDBTableView1ValorNegociado=1 DBEdit1=1 SpeedButton10=1 AdrockDBDateTimeEdit2=1 "
         "view_FormaPagamento=0 SpeedButton15=-",
         ""},
        {P, "AP", nulo, "", "SpeedButton6=- view_FormaPagamento=-", ""},
    };
    for (const Caso &c : casos) {
        const EntradasRegrasEditor e = entradas(c.situacao, c.idModifica, c.chaves);
        const EstadoControles m = c.regra == R   ? regrasBotoes(e)
                                  : c.regra == M ? travaAprovacaoAoMostrar(e)
                                                 : reabilitaAposAprovacao(e);
        const QString esperado = QString::fromLatin1(c.esperado);
        const QString rotulo = QStringLiteral("%1 %2 %3").arg(static_cast<int>(c.regra)).arg(c.situacao, c.chaves);
        EXPECT_EQ(esperadoReal(m, esperado), esperado) << rotulo.toStdString();
        if (*c.imagens) {
            const BotoesEstado b = botoesEstado(Tela::Editor, OrdemSituacao{e.situacao, e.idModificaOc.value_or(0)},
                                                ParametrosAprovacao{e.aprovacaoOrdemCompra},
                                                DireitosUsuario{true, e.aprovador, true});
            const std::string imgs =
                std::string(imagem(b.fechar.imagem)) + imagem(b.cancelar.imagem) + imagem(b.aprovar.imagem);
            EXPECT_EQ(imgs, c.imagens) << rotulo.toStdString();
        }
    }
}

// The settlement button, only when the order generates its billing.
TEST(RegrasEditor, BotaoAcerto) {
    using A = EntradasRegrasEditor::Acerto;
    struct {
        int gera;
        const char *situacao;
        int linhas;
        std::optional<A> acerto;
        const char *esperado;
    } casos[] = {
        {0, "AC", 0, std::nullopt, "btnAcerto=-"},
        {1, "AC", 0, A{false, 0}, "btnAcerto=0"},        // no complete price line
        {1, "AC", 3, std::nullopt, "btnAcerto=0"},        // no settlement
        {1, "AC", 3, A{false, 0}, "btnAcerto=1"},         // settlement without invoice
        {1, "AC", 3, A{true, 1}, "btnAcerto=1"},          // invoiced and closed
        {1, "AC", 3, A{true, 0}, "btnAcerto=-"},          // invoiced, open: as it was
        {1, "RE", 3, A{false, 0}, "btnAcerto=-"},         // only a calculated order decides
    };
    for (const auto &c : casos) {
        EntradasRegrasEditor e = entradas(c.situacao, std::nullopt, "");
        e.geraFaturamentoOrdemCompra = c.gera;
        e.linhasPrecoCompletas = c.linhas;
        e.primeiroAcerto = c.acerto;
        EXPECT_EQ(esperadoReal(regrasBotoes(e), QString::fromLatin1(c.esperado)), QString::fromLatin1(c.esperado))
            << c.gera << c.situacao << c.linhas;
    }
}
