#include "direitos.h"

#include "platform/core/errors.h"
#include "sqltext.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace valto::db {
namespace {

// Rows a session keeps for itself, or logs of what it did: never the user's data.
const QSet<QString> &escriturasDaSessao() {
    static const QSet<QString> s{
        QStringLiteral("valto.clausula_in"),
        QStringLiteral("valto.valto_session"),
        QStringLiteral("valto.log_valto"),
        QStringLiteral("valto.cache_cadastro"),
        QStringLiteral("valto_mat.integracao_log"),
        QStringLiteral("valto_fis.inconsistencia_contabilizacao"),
        QStringLiteral("valto_fis.inconsistencia_contabil_pendente"),
    };
    return s;
}

// Stored routines that change data, by the right their action needs. Reads,
// session switches, logs and the recalculations that follow a write already
// checked are not listed.
const QHash<QString, DataAction> &rotinasQueEscrevem() {
    static const QHash<QString, DataAction> m = [] {
        QHash<QString, DataAction> r;
        for (const char *n : {"valto_pec.pkg_ordem_compra_gado__fechar", "valto_pec.pkg_ordem_compra_gado__desfazer_fechar",
                              "valto_pec.pkg_ordem_compra_gado__cancelar", "valto_pec.pkg_ordem_compra_gado__desfazer_cancelar",
                              "valto_pec.pkg_ordem_compra_gado__aprovar", "valto_pec.pkg_ordem_compra_gado__desfazer_aprovar",
                              "valto_pec.pkg_ordem_compra_gado__calcular", "valto_pec.pkg_ordem_compra_gado__desfazer_calcular",
                              "valto_pec.pkg_ordem_compra_gado__vincular_ordem_recebimento",
                              "valto_pec.pkg_ordem_compra_gado__desvincular_ordem_recebimento",
                              "valto_pec.pkg_ordem_compra_gado__liberar_acerto",
                              "valto_pec.pkg_ordem_compra_gado__gera_aprov_modificacao_oc",
                              "valto_pec.pkg_ordem_compra_gado__atualiza_ordem_compra_reproc",
                              "valto_pec.pkg_lote_abate__adianta_abate", "valto_pec.pkg_lote_abate__retarda_abate",
                              "valto_pec.pkg_lote_abate__move_abate", "valto_pec.pkg_lote_abate__bloqueia_dia",
                              "valto_pec.pkg_lote_abate__fechar_escala", "valto_pec.pkg_lote_abate__desfaz_fechamento_escala",
                              "valto_pec.pkg_lote_abate__liberar_faturamento",
                              "valto_pec.pkg_lote_abate__desfazer_liberacao_faturamento",
                              "valto_pec.pkg_lote_abate__encerrar_pesagem", "valto_pec.pkg_lote_abate__liberar_pesagem",
                              "valto_pec.pkg_lote_abate__refazer_seq_numero_lote",
                              "valto_pec.pkg_escala_ordem_compra__fechar_previsao_escala",
                              "valto_pec.pkg_escala_ordem_compra__reabrir_previsao_escala",
                              "valto_pec.pkg_carcaca_pesagem__atualiza_bonus_tipificacao"})
            r.insert(QString::fromLatin1(n), DataAction::Edit);
        for (const char *n : {"valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote",
                              "valto_pec.pkg_lote_abate_preco__gera_registros",
                              "valto_pec.pkg_escala_ordem_compra__grava_previsao",
                              "valto_pec.pkg_preco_originacao__carregar_precos_negociacao",
                              "valto_mat.pkg_nota_entrada_custo__gera_custo_titulo_pagar",
                              "valto_ger.pkg_tabela_rateio_item__incluir_custo_titulo_pagar"})
            r.insert(QString::fromLatin1(n), DataAction::Insert);
        return r;
    }();
    return m;
}

bool ehIdent(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The identifier (with its schema) that starts at or after i, lower case.
QString identificadorEm(const QString &s, int i) {
    while (i < s.size() && s[i].isSpace()) ++i;
    int j = i;
    while (j < s.size() && (ehIdent(s[j]) || s[j] == QLatin1Char('.') || s[j] == QLatin1Char('"'))) ++j;
    QString id = s.mid(i, j - i).toLower();
    id.remove(QLatin1Char('"'));
    return id;
}

// Index just past the first keyword (after leading blanks and comments).
int depoisDaPrimeiraPalavra(const QString &s, const QString &kw) {
    const int i = int(s.indexOf(kw, 0, Qt::CaseInsensitive));
    return i < 0 ? int(s.size()) : i + int(kw.size());
}

Escrita escritaDeTabela(DataAction a, const QString &tabela) {
    Escrita e;
    if (tabela.isEmpty() || escriturasDaSessao().contains(tabela)) return e;
    e.escreve = true;
    e.acao = a;
    e.alvo = tabela;
    return e;
}

// The target of a plain write whose verb starts at `depois`.
Escrita alvoDoComando(const QString &kw, const QString &resto) {
    QString t = identificadorEm(resto, 0);
    auto pula = [&](const char *palavra) {
        if (t == QLatin1String(palavra)) {
            const int at = int(resto.indexOf(QString::fromLatin1(palavra), 0, Qt::CaseInsensitive));
            t = identificadorEm(resto, at + int(qstrlen(palavra)));
        }
    };
    if (kw == QLatin1String("INSERT") || kw == QLatin1String("MERGE")) {
        pula("into");
        return escritaDeTabela(kw == QLatin1String("INSERT") ? DataAction::Insert : DataAction::Edit, t);
    }
    if (kw == QLatin1String("UPDATE")) {
        pula("only");
        return escritaDeTabela(DataAction::Edit, t);
    }
    pula("from");
    pula("only");
    return escritaDeTabela(DataAction::Delete, t);
}

} // namespace

QString sqlDireitos() {
    return QStringLiteral("SELECT coalesce(valto.pkg_valto__get_no_insert(), 0) no_insert,"
                          " coalesce(valto.pkg_valto__get_no_update(), 0) no_update,"
                          " coalesce(valto.pkg_valto__get_no_delete(), 0) no_delete from dual");
}

QString textoSemDireito(DataAction a) {
    switch (a) {
    case DataAction::Insert: return QStringLiteral("Usuário sem permissão para incluir registros.");
    case DataAction::Edit: return QStringLiteral("Usuário sem permissão para alterar registros.");
    case DataAction::Delete: break;
    }
    return QStringLiteral("Usuário sem permissão para excluir registros.");
}

void recusaSemDireito(DataAction a) { throw Error(textoSemDireito(a)); }

QString textoSomenteConsulta() {
    return QStringLiteral("Registro aberto somente para consulta: alteração não permitida.");
}

Escrita classificaEscrita(const QByteArray &sql) {
    const QString s = QString::fromUtf8(sql);
    const QString kw = firstKeyword(s);
    if (kw == QLatin1String("INSERT") || kw == QLatin1String("UPDATE") || kw == QLatin1String("DELETE") ||
        kw == QLatin1String("MERGE"))
        return alvoDoComando(kw, s.mid(depoisDaPrimeiraPalavra(s, kw)));
    if (kw != QLatin1String("SELECT") && kw != QLatin1String("WITH") && kw != QLatin1String("DO") &&
        kw != QLatin1String("CALL") && kw != QLatin1String("VALUES"))
        return {};
    // writes inside a block or a data-modifying WITH
    if (kw == QLatin1String("DO") || kw == QLatin1String("WITH")) {
        static const QRegularExpression comando(
            QStringLiteral("\\b(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+([A-Za-z_][A-Za-z_0-9]*\\.[A-Za-z_][A-Za-z_0-9]*)"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = comando.globalMatch(s); it.hasNext();) {
            const auto m = it.next();
            const QString verbo = m.captured(1).left(6).toUpper();
            const DataAction a = verbo == QLatin1String("INSERT") ? DataAction::Insert
                               : verbo == QLatin1String("UPDATE") ? DataAction::Edit
                                                                  : DataAction::Delete;
            Escrita e = escritaDeTabela(a, m.captured(2).toLower());
            if (e.escreve) return e;
        }
    }
    if (!sql.contains("__")) return {};
    static const QRegularExpression rotina(QStringLiteral("\\b([A-Za-z_][A-Za-z_0-9]*\\.pkg_[A-Za-z_0-9]*__[A-Za-z_0-9]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = rotina.globalMatch(s); it.hasNext();) {
        const QString nome = it.next().captured(1).toLower();
        const auto f = rotinasQueEscrevem().constFind(nome);
        if (f != rotinasQueEscrevem().constEnd()) {
            Escrita e;
            e.escreve = true;
            e.acao = f.value();
            e.alvo = nome;
            return e;
        }
    }
    return {};
}

} // namespace valto::db
