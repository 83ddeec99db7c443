/*
 * Decides, from the text of an SQL statement, which table or stored routine it writes and which
 * right (insert, edit or delete) that takes. classificaComando drives it: text holding several
 * statements is turned away first, then the first keyword picks the path. Plain writes read their
 * target right after the verb, WITH and DO are searched by pattern over text that soCodigo has
 * blanked, and what remains is matched against the table of writing routines. The outcome is an
 * empty Classificacao, one carrying the first write and the distinct rights needed, or one marked
 * indeterminada. The public functions around it supply the query for the session's rights and the
 * refusal messages.
 */
#include "direitos.h"
#include "classificacao.h"

#include "acao_usuario.h"

#include "platform/core/errors.h"
#include "sqltext.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace valto::db {
namespace {

// Rows a session keeps for itself, or logs of what it did: never the user's data.
const QSet<QString> &escriturasDaSessao() {
    // Entries are matched whole against the lower-cased name found in the statement, so each must
    // be lower case and carry its schema. A statement naming just clausula_in would not match and
    // would count as a write of user data.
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
    // Keys must be lower case and schema-qualified, because classificaComando lower-cases each
    // name before looking it up. Both loops fill the same hash, so a name put in both lists would
    // end up as Insert, the later one.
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
                              "valto_pec.pkg_carcaca_pesagem__atualiza_bonus_tipificacao",
                              // the remembered mailbox password is a change of the company's row
                              "valto_fis.grava_senha_email"})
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

// The routines outside a package, by their own names: a statement that names
// none of them (nor a package routine) calls no routine that writes.
const QList<QByteArray> &rotinasSoltas() {
    // Derived from the table above, so a new entry without "__" is picked up here by itself. From
    // "valto_fis.grava_senha_email" the part after the first dot is kept: "grava_senha_email".
    static const QList<QByteArray> l = [] {
        QList<QByteArray> r;
        for (auto it = rotinasQueEscrevem().cbegin(); it != rotinasQueEscrevem().cend(); ++it)
            if (!it.key().contains(QLatin1String("__"))) r.push_back(it.key().section(QLatin1Char('.'), 1).toLatin1());
        return r;
    }();
    return l;
}

// A cheap test that spares most statements the regular expression scan. It may say yes to text
// that calls nothing listed, since any "__" is enough; the hash lookup afterwards decides.
bool citaRotina(const QByteArray &sql) {
    if (sql.contains("__")) return true;
    const QLatin1StringView texto(sql);
    for (const QByteArray &n : rotinasSoltas())
        if (texto.contains(QLatin1StringView(n), Qt::CaseInsensitive)) return true;
    return false;
}

// The dollar sign counts as part of a name, which lets soCodigo tell a "$" inside an identifier
// from one that opens a dollar-quoted body.
bool ehIdent(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The identifier (with its schema) that starts at or after i, lower case.
QString identificadorEm(const QString &s, int i) {
    while (i < s.size() && s[i].isSpace()) ++i;
    // Quotes are taken in and then dropped, so "Valto"."Item" comes back as valto.item. When the
    // next character cannot belong to a name, such as "(", the result is empty.
    int j = i;
    while (j < s.size() && (ehIdent(s[j]) || s[j] == QLatin1Char('.') || s[j] == QLatin1Char('"'))) ++j;
    QString id = s.mid(i, j - i).toLower();
    id.remove(QLatin1Char('"'));
    return id;
}

// Index just past the first keyword (after leading blanks and comments).
int depoisDaPrimeiraPalavra(const QString &s, const QString &kw) {
    // A missing keyword gives the text's length, so the caller's mid() yields an empty remainder.
    // For "  insert into t" the keyword is found at 2 and the result is 8.
    const int i = int(s.indexOf(kw, 0, Qt::CaseInsensitive));
    return i < 0 ? int(s.size()) : i + int(kw.size());
}

// For an empty name or a session table the default Escrita is returned untouched; callers look at
// escreve before using the action or target.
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
    // Steps over an optional word only if it is the name just read, then reads the next one. For
    // DELETE FROM ONLY valto.item, t goes from "from" to "only" to "valto.item", which is why the
    // calls must follow the grammar's order.
    auto pula = [&](const char *palavra) {
        if (t == QLatin1String(palavra)) {
            const int at = int(resto.indexOf(QString::fromLatin1(palavra), 0, Qt::CaseInsensitive));
            t = identificadorEm(resto, at + int(qstrlen(palavra)));
        }
    };
    // MERGE is held to the edit right, whatever its WHEN branches do.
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
    // coalesce turns a null from any of the three functions into 0, so each column always holds a
    // value.
    return QStringLiteral("SELECT coalesce(valto.pkg_valto__get_no_insert(), 0) no_insert,"
                          " coalesce(valto.pkg_valto__get_no_update(), 0) no_update,"
                          " coalesce(valto.pkg_valto__get_no_delete(), 0) no_delete from dual");
}

QString textoSemDireito(DataAction a) {
    switch (a) {
    case DataAction::Insert: return QStringLiteral("Usuário sem permissão para incluir registros.");
    case DataAction::Edit: return QStringLiteral("Usuário sem permissão para alterar registros.");
    // Delete leaves the switch to reach the final return, so every path yields a text.
    case DataAction::Delete: break;
    }
    return QStringLiteral("Usuário sem permissão para excluir registros.");
}

void recusaSemDireito(DataAction a) { throw RecusaDeDireito(textoSemDireito(a)); }

QString textoSomenteConsulta() {
    return QStringLiteral("Registro aberto somente para consulta: alteração não permitida.");
}

QString textoComandoNaoReconhecido() {
    return QStringLiteral("Comando não reconhecido pela verificação de permissões: não enviado.");
}

namespace {

// The comparison is exact, so the list must be written in upper case, as the keywords compared in
// classificaComando are.
bool ehComando(const QString &kw, std::initializer_list<const char *> lista) {
    for (const char *k : lista)
        if (kw == QLatin1String(k)) return true;
    return false;
}

// The text with quoted strings, quoted names, comments and dollar-quoted
// bodies blanked out (a body's own text is kept when `corpos` is set).
QString soCodigo(const QString &s, bool corpos) {
    // Blanking writes spaces over a copy, so the length and every offset stay as in the input and
    // the words on either side do not run together.
    QString out = s;
    const int n = int(s.size());
    int i = 0;
    // The bound on k matters: an unterminated literal asks for one position past the end.
    auto apaga = [&](int de, int ate) {
        for (int k = de; k < ate && k < n; ++k) out[k] = QLatin1Char(' ');
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // E'...' takes backslash escapes
            const bool escapes = c == QLatin1Char('\'') && i > 0 && s[i - 1].toUpper() == QLatin1Char('E') &&
                                 (i == 1 || !ehIdent(s[i - 2]));
            // Finds the closing quote. A doubled quote stays inside, so 'a''b' is one literal, and
            // under E'...' a backslash takes the next character with it, so E'a\'b' is one too.
            int j = i + 1;
            while (j < n) {
                if (escapes && s[j] == QLatin1Char('\\')) { j += 2; continue; }
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            apaga(i, j + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            int j = int(s.indexOf(QLatin1Char('\n'), i));
            if (j < 0) j = n;
            apaga(i, j);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int j = int(s.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            apaga(i, j);
            i = j;
        } else if (c == QLatin1Char('$') && (i == 0 || !ehIdent(s[i - 1]))) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_'))) ++j;
            // A second "$" makes this a quote tag, possibly the empty "$$"; the body runs to the
            // next identical tag. A placeholder such as $1 has no second "$" and is merely stepped
            // over.
            if (j < n && s[j] == QLatin1Char('$')) {
                const QString tag = s.mid(i, j - i + 1);
                int fim = int(s.indexOf(tag, j + 1));
                fim = fim < 0 ? n : fim + int(tag.size());
                // Only the tags go when the body is kept. The scan then jumps past it, so literals
                // and comments inside stay readable and a verb within them can still match in
                // classificaComando.
                if (corpos) {
                    apaga(i, j + 1);
                    apaga(fim - int(tag.size()), fim);
                } else {
                    apaga(i, fim);
                }
                i = fim;
            } else {
                i = j;
            }
        } else {
            ++i;
        }
    }
    return out;
}

// True when the text holds a second statement after a ";".
bool variosComandos(const QString &s) {
    // Working on blanked text keeps a ";" inside a literal or a DO body from counting. "select 1;
    // ;" is one statement, "select 1; select 2" is several.
    const QString codigo = soCodigo(s, false);
    const int i = int(codigo.indexOf(QLatin1Char(';')));
    if (i < 0) return false;
    for (int k = i + 1; k < codigo.size(); ++k)
        if (!codigo[k].isSpace() && codigo[k] != QLatin1Char(';')) return true;
    return false;
}

// The first write found fixes escrita; later ones only add their right, once each. A WITH that
// deletes from a and then inserts into b reports a as the target, with both Delete and Insert in
// acoes.
void junta(Classificacao &c, DataAction a, const QString &alvo) {
    if (!c.escrita.escreve) {
        c.escrita.escreve = true;
        c.escrita.acao = a;
        c.escrita.alvo = alvo;
    }
    if (std::find(c.acoes.begin(), c.acoes.end(), a) == c.acoes.end()) c.acoes.push_back(a);
}

} // namespace

Classificacao classificaComando(const QByteArray &sql) {
    const QString s = QString::fromUtf8(sql);
    Classificacao indeterminada;
    indeterminada.indeterminada = true;
    // This has to come first: everything below judges the text by its first keyword, which says
    // nothing about a second statement.
    if (variosComandos(s)) return indeterminada;
    const QString kw = firstKeyword(s);
    if (kw.isEmpty()) return {};
    if (kw == QLatin1String("INSERT") || kw == QLatin1String("UPDATE") || kw == QLatin1String("DELETE") ||
        kw == QLatin1String("MERGE")) {
        Classificacao c;
        c.escrita = alvoDoComando(kw, s.mid(depoisDaPrimeiraPalavra(s, kw)));
        if (c.escrita.escreve) c.acoes = {c.escrita.acao};
        return c;
    }
    // reads, transaction control and session settings
    if (ehComando(kw, {"SHOW", "SET", "RESET", "BEGIN", "START", "COMMIT", "END", "ROLLBACK", "ABORT", "SAVEPOINT",
                       "RELEASE", "DECLARE", "FETCH", "CLOSE", "MOVE", "LOCK", "LISTEN", "UNLISTEN"}))
        return {};
    // Works as a list of what is known: a verb named neither here nor above, such as CREATE, is
    // indeterminate instead of passing as a read.
    if (!ehComando(kw, {"SELECT", "WITH", "DO", "CALL", "VALUES", "TABLE"})) return indeterminada;
    Classificacao e;
    // every write inside a block or a data-modifying WITH
    if (kw == QLatin1String("DO") || kw == QLatin1String("WITH")) {
        // A DO block's code sits in its dollar-quoted body, so that body is kept; in a WITH it is
        // just a string and is blanked.
        const QString codigo = soCodigo(s, kw == QLatin1String("DO"));
        // EXECUTE can run text put together at run time, which cannot be classified from here, so
        // a block containing one of these words is indeterminate.
        static const QRegularExpression proibido(QStringLiteral("\\b(EXECUTE|TRUNCATE|COPY|PREPARE)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (kw == QLatin1String("DO") && proibido.match(codigo).hasMatch()) return indeterminada;
        static const QRegularExpression comando(
            QStringLiteral("\\b(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|MERGE\\s+INTO)\\s+(?:ONLY\\s+)?"
                           "([A-Za-z_][A-Za-z_0-9$]*(?:\\.[A-Za-z_][A-Za-z_0-9$]*)?)"),
            QRegularExpression::CaseInsensitiveOption);
        // Tested against the text before an UPDATE. In ON CONFLICT DO UPDATE SET the pattern would
        // otherwise take "set" for a table name.
        static const QRegularExpression antesDeUpdate(QStringLiteral("\\b(FOR|KEY|DO)\\s*$"),
                                                      QRegularExpression::CaseInsensitiveOption);
        for (auto it = comando.globalMatch(codigo); it.hasNext();) {
            const auto m = it.next();
            // Five letters tell the four verbs apart, however much white space the capture holds
            // between INSERT and INTO.
            const QString verbo = m.captured(1).left(5).toUpper();
            // FOR UPDATE, FOR NO KEY UPDATE, ON CONFLICT DO UPDATE: no statement of their own
            if (verbo == QLatin1String("UPDAT") &&
                antesDeUpdate.match(codigo.left(m.capturedStart(1))).hasMatch())
                continue;
            const DataAction a = verbo == QLatin1String("INSER") ? DataAction::Insert
                               : verbo == QLatin1String("DELET") ? DataAction::Delete
                                                                  : DataAction::Edit;
            const Escrita w = escritaDeTabela(a, m.captured(2).toLower());
            if (w.escreve) junta(e, a, w.alvo);
        }
    }
    // Reached by SELECT, CALL, VALUES and TABLE as well as WITH and DO. It scans the full text,
    // not the blanked one, so a listed name inside a literal counts too. SELECT
    // valto_pec.pkg_lote_abate__move_abate(...) comes out as Edit with that routine as target.
    if (citaRotina(sql)) {
        static const QRegularExpression rotina(QStringLiteral("\\b([A-Za-z_][A-Za-z_0-9]*\\.[A-Za-z_][A-Za-z_0-9]*)"),
                                               QRegularExpression::CaseInsensitiveOption);
        for (auto it = rotina.globalMatch(s); it.hasNext();) {
            const QString nome = it.next().captured(1).toLower();
            const auto f = rotinasQueEscrevem().constFind(nome);
            if (f != rotinasQueEscrevem().constEnd()) junta(e, f.value(), nome);
        }
    }
    return e;
}

// Gives the first write alone. The further rights in acoes and the indeterminada mark are lost
// here, so a caller that depends on them needs classificaComando.
Escrita classificaEscrita(const QByteArray &sql) { return classificaComando(sql).escrita; }

} // namespace valto::db
