/*
 * Cuts a slip's code into the columns of an instruction row by positions read from the database,
 * and turns those columns into an editable grid and back. leCamposLeiaute supplies the
 * CampoLeiaute rows that fatiaCodigo and linhasGrade both work from; gradeParaLinha then writes
 * the grid's corrections into the row. Layout names are lowered before they are looked up, and two
 * name sets decide which columns are amounts and which must hold digits. An empty layout leaves
 * the row untouched.
 */
#include "payment_instructions/core/fatia_codigo.h"

#include "payment_instructions/core/instrucoes_titulo.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

#include <QSet>

namespace valto::modalidades {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

const QSet<QString> &colunasValor() {
    static const QSet<QString> c = {S("valor"), S("valor_documento"), S("valor_receita_bruta_acumulada"),
                                    S("valor_honorario"), S("valor_outras_entidades")};
    return c;
}
// Pieces for these columns must be digits but are stored as text, so leading zeros survive the
// cut.
const QSet<QString> &colunasNumero() {
    static const QSet<QString> c = {S("codigo_banco"), S("codigo_banco_fornecedor"), S("codigo_banco_modalidade"),
                                    S("id_parametro_pagamento_inss"), S("pagamento_fgts"), S("codigo_indice"),
                                    S("id_tipo_codbar")};
    return c;
}
// Accepts ASCII digits only; an empty piece, a sign or a space fails.
bool soDigitos(const QString &s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}
// "0.##" of an amount column's value.
QString textoValor(const QVariant &v) {
    if (v.isNull()) return {};
    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().rounded(2).toString();
    const auto d = db::variantToDecimal(v);
    return d ? d->rounded(2).toString() : v.toString();
}

} // namespace

std::vector<CampoLeiaute> leCamposLeiaute(db::Database &database, const QVariant &idTipoCodbar, int tipo) {
    std::vector<CampoLeiaute> r;
    // An unset type gives no layout, which fatiaCodigo takes as nothing to cut. The test also
    // keeps empty text away from the ::numeric cast.
    if (idTipoCodbar.isNull() || idTipoCodbar.toString().isEmpty()) return r;
    const db::Result q = database.exec(
        S("SELECT /*PRG #6018 */ ordem, nome_campo, descricao, posicao, tamanho FROM valto_fin.v_config_boleto\n"
          " WHERE id_tipo_codbar = :id_tipo_codbar::numeric AND tipo = :tipo ORDER BY ordem, sequencial_config_boleto"),
        db::Params{{S("id_tipo_codbar"), idTipoCodbar}, {S("tipo"), tipo}});
    for (int i = 0; i < q.rowCount(); ++i)
        r.push_back({int(db::variantToInt(q.value(i, 0))), q.value(i, 1).toString().trimmed(), q.value(i, 2).toString(),
                     int(db::variantToInt(q.value(i, 3))), int(db::variantToInt(q.value(i, 4)))});
    return r;
}

std::optional<Recusa> fatiaCodigo(const QString &entrada, const std::vector<CampoLeiaute> &campos, Linha &linha) {
    if (campos.empty()) return std::nullopt;
    int maxima = 0;
    // Last position the layout reads, counted from 1: a piece at 10 of length 5 ends at 10 + 5 - 1
    // = 14, so 13 characters are too few.
    for (const CampoLeiaute &c : campos) maxima = std::max(maxima, c.posicao + c.tamanho - 1);
    if (entrada.size() < maxima)
        return Recusa{S("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse "
                        "banco!\rExistem campos parametrizados que vão até a posição ") +
                          QString::number(maxima) + S(" e o código de barras informado possui apenas ") +
                          QString::number(entrada.size()) + S(" posições."),
                      Aviso::Erro, {}};
    // The two columns taken out stay out of reach of the layout: a layout row that names either is
    // refused.
    static const QSet<QString> gravaveis = [] {
        QSet<QString> s(colunasInstrucao().begin(), colunasInstrucao().end());
        s.remove(S("id_titulo_pagar_modalidade"));
        s.remove(S("sequencial_titulo_pagar"));
        return s;
    }();
    // worked out on a copy: a refused piece leaves the row as it was
    Linha nova = linha;
    // The targets are emptied before the first cut because later pieces of a column are appended;
    // without this pass an old value would be joined to the new code.
    for (const CampoLeiaute &c : campos) {
        const QString nome = c.nomeCampo.toLower();
        if (!gravaveis.contains(nome))
            return Recusa{S("Atenção! O campo \"") + c.nomeCampo + S("\" do leiaute do código de barras (") +
                              c.descricao + S(") não é um campo da modalidade. Verifique o cadastro do banco!"),
                          Aviso::Erro, {}};
        nova[nome] = QVariant();
    }
    for (const CampoLeiaute &c : campos) {
        const QString nome = c.nomeCampo.toLower();
        const QString peca = entrada.mid(c.posicao - 1, c.tamanho);
        const bool numero = colunasValor().contains(nome) || colunasNumero().contains(nome);
        if (numero && !soDigitos(peca))
            return Recusa{S("Atenção! O trecho \"") + peca + S("\" do código de barras para o campo ") + c.descricao +
                              S(" não é um número. Verifique o código informado!"),
                          Aviso::Erro, {}};
        const QVariant atual = nova.value(nome);
        if (atual.isNull()) {
            if (nome == S("valor_documento")) {
                const auto centavos = Decimal::parse(peca);
                if (!centavos)
                    return Recusa{S("Atenção! O trecho \"") + peca + S("\" do código de barras para o campo ") +
                                      c.descricao + S(" não forma um valor. Verifique o cadastro do banco!"),
                                  Aviso::Erro, {}};
                // The first piece counts in centavos: "0000012345" becomes 12345 / 100 = 123.45.
                nova[nome] = QVariant::fromValue(*centavos / Decimal(100));
            } else
                nova[nome] = peca;
        } else if (colunasValor().contains(nome)) {
            const auto junto = Decimal::parse(textoValor(atual) + peca);
            if (!junto)
                return Recusa{S("Atenção! O trecho \"") + peca + S("\" do código de barras para o campo ") +
                                  c.descricao + S(" não forma um valor. Verifique o cadastro do banco!"),
                              Aviso::Erro, {}};
            nova[nome] = QVariant::fromValue(*junto);
        } else {
            // Pieces of one text column join in layout order: "12" then "34" give "1234".
            nova[nome] = atual.toString() + peca;
        }
    }
    linha = nova;
    return std::nullopt;
}

std::vector<LinhaGrade> linhasGrade(const std::vector<CampoLeiaute> &campos, const Linha &linha) {
    std::vector<LinhaGrade> r;
    QSet<QString> vistos;
    for (const CampoLeiaute &c : campos) {
        // The separator keeps pairs apart: without it "AB" + "C" and "A" + "BC" would count as the
        // same piece.
        const QString chave = c.descricao + QLatin1Char('\x1f') + c.nomeCampo;
        if (vistos.contains(chave)) continue;
        vistos.insert(chave);
        const QString nome = c.nomeCampo.toLower();
        QString valor = colunasValor().contains(nome) ? textoValor(linha.value(nome)) : linha.value(nome).toString();
        // A blank is shown as one space, which gradeParaLinha trims back to no value.
        if (valor.isEmpty()) valor = S(" ");
        r.push_back({c.descricao, valor, c.nomeCampo});
    }
    return r;
}

void gradeParaLinha(const std::vector<LinhaGrade> &grade, Linha &linha) {
    for (const LinhaGrade &g : grade) {
        if (g.nomeCampo.isEmpty()) continue;
        const QString nome = g.nomeCampo.toLower();
        const QString v = g.valor.trimmed();
        // An amount that does not parse is kept as trimmed text; other columns keep the spaces
        // typed around them.
        if (v.isEmpty())
            linha[nome] = QVariant();
        else if (colunasValor().contains(nome))
            linha[nome] = Decimal::parse(v) ? QVariant::fromValue(*Decimal::parse(v)) : QVariant(v);
        else
            linha[nome] = g.valor;
    }
}

} // namespace valto::modalidades
