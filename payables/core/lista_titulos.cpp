/*
 * Builds the title list's search statement by switching marked blocks of one fixed text off and
 * on. The text is written with its blocks in place, sqlListaTitulos turns the optional ones off,
 * and montaPesquisa turns on those a search needs, binds their parameters and puts the chosen
 * operator on the field's line. The field and operator tables also drive the selector lists, the
 * block numbers and the reading of typed values, so their order is shared by the whole path. Typed
 * text enters only as a bound parameter, while columns and operators come from the tables.
 */
#include "lista_titulos.h"

#include "framework/core/searchsql.h"
#include "framework/core/sqlroutines.h"
#include "titulo_pagar.h"
#include "platform/core/decimal.h"
#include "platform/core/errors.h"

namespace valto::titulos {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Search field: the column its block compares (one line, "=" the operator's
// place), the parameter and how the typed text is read.
struct CampoPesquisa {
    // Serves both as the caption in the field selector and as the field's name in the messages
    // about invalid values.
    const char *item;
    const char *coluna;
    const char *parametro;
    // Codigo: a number compared as one, but searched as text by the
    // "Contendo", "Iniciado" and "Finalizado" patterns
    enum Tipo { Texto, Numero, Data, Codigo } tipo;
};

// The position in this table is the field's index everywhere: in the selector, in the block number
// and in the fixed list of soComparacoes. A field inserted in the middle shifts those after it, so
// soComparacoes must change with it.
const CampoPesquisa kCampos[] = {
    {"Numero_Titulo", "T.NUMERO_TITULO", "NUMERO_TITULO", CampoPesquisa::Texto},
    {"Sequencial_Titulo_Pagar", "T.SEQUENCIAL_TITULO_PAGAR", "CHAVE_PESQUISA", CampoPesquisa::Numero},
    {"Codigo_Especie", "E.CODIGO_ESPECIE", "CODIGO_ESPECIE", CampoPesquisa::Texto},
    {"Numero_Titulo_Banco", "T.NUMERO_TITULO_BANCO", "NUMERO_TITULO_BANCO", CampoPesquisa::Texto},
    {"Favorecido", "F.RAZAO_SOCIAL", "FAVORECIDO", CampoPesquisa::Texto},
    {"Nome_Fantasia_Fornecedor", "F.NOME_FANTASIA", "NOME_FANTASIA", CampoPesquisa::Texto},
    {"Data_Emissao", "T.DATA_EMISSAO::date", "DATA_EMISSAO", CampoPesquisa::Data},
    {"Data_Vencimento", "T.DATA_VENCIMENTO::date", "DATA_VENCIMENTO", CampoPesquisa::Data},
    {"Data_Baixa", "T.DATA_BAIXA::date", "DATA_BAIXA", CampoPesquisa::Data},
    {"Valor", "T.VALOR", "VALOR", CampoPesquisa::Numero},
    {"Código Fornecedor", "T.CODIGO_FORNECEDOR", "CODIGO_FORNECEDOR", CampoPesquisa::Codigo},
    {"No. Ordem Venda", "OVS.NUMERO_ORDEM_VENDA", "NUMERO_ORDEM_VENDA", CampoPesquisa::Texto},
    {"No. Referência Frigorifico", "OVS.NUMERO_REFERENCIA_FRIGORIFICO", "NUMERO_REFERENCIA_FRIGORIFICO",
     CampoPesquisa::Texto},
    {"No. Referência Cliente", "OVS.NUMERO_REFERENCIA_CLIENTE", "NUMERO_REFERENCIA_CLIENTE", CampoPesquisa::Texto},
};

// The block's condition (the column is a fixed name of the table above). The
// letter case is the typed value's only: the column is compared as stored.
QString condicao(const CampoPesquisa &c, bool padrao = false) {
    QString coluna = QString::fromUtf8(c.coluna);
    // LIKE needs text on both sides, so a pattern search on a code casts the column to text and
    // leaves the parameter without its numeric cast.
    if (c.tipo == CampoPesquisa::Codigo && padrao) coluna += QStringLiteral("::text");
    const char *cast = c.tipo == CampoPesquisa::Numero || (c.tipo == CampoPesquisa::Codigo && !padrao) ? "::numeric"
                       : c.tipo == CampoPesquisa::Data                                                  ? "::date"
                                                                                                        : "";
    // montaPesquisa finds this exact text again in the finished statement to replace it, so both
    // uses must go through this function.
    return coluna + QStringLiteral(" = :") + QString::fromUtf8(c.parametro) + QString::fromUtf8(cast);
}

constexpr int kNumCampos = int(sizeof kCampos / sizeof kCampos[0]);

// The operators by index, with the SQL each one stands for.
struct Operador {
    const char *nome;
    const char *sql;
};
// An operator's index has meaning only within its own list: "<" is 1 here and 4 in kTodos. The
// selector and montaPesquisa therefore both choose the list by soComparacoes.
const Operador kComparacoes[] = {{"=", "="}, {"<", "<"}, {"<=", "<="}, {">", ">"}, {">=", ">="}, {"<>", "<>"}};
const Operador kTodos[] = {{"Contendo", "LIKE"}, {"Iniciado", "LIKE"}, {"Finalizado", "LIKE"}, {"=", "="},
                           {"<", "<"},           {"<=", "<="},         {">", ">"},             {">=", ">="},
                           {"<>", "<>"}};

// These are the positions in kCampos of the Numero and Data fields. The Codigo field, at 10, is
// left out because it also accepts the text patterns.
bool soComparacoes(int campo) { return campo == 1 || campo == 6 || campo == 7 || campo == 8 || campo == 9; }

// Pads to two digits, so field 3 has the block "CRITERIO-03".
QString bloco(int campo) { return S("CRITERIO-%1").arg(campo, 2, 10, QLatin1Char('0')); }

const QStringList &todosOsBlocos() {
    static const QStringList b = [] {
        QStringList l = {S("CRITERIO-A"), S("CRITERIO-B"), S("CRITERIO-C"), S("CRITERIO-D"), S("CRITERIO-F"),
                         S("CRITERIO-E"), S("CRITERIO-U"), S("CRITERIO-U2"), S("CRITERIO-R")};
        for (int i = 0; i < kNumCampos; ++i) l << bloco(i);
        return l;
    }();
    return b;
}

QString textoAtivo() {
    QString criterios;
    // Each field's block is a single line holding its opening marker and its condition, because
    // montaPesquisa looks for the marker line by line and changes the operator only there.
    for (int i = 0; i < kNumCampos; ++i)
        criterios += S("/*%1(I)*/ AND %2 /*%1(F)*/\n").arg(bloco(i), condicao(kCampos[i]));
    // the title's own column definitions, in the grid's order, then those the
    // window and the printed list read besides
    static const char *const colunas[] = {
        "CODIGO_EMPRESA", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_ESPECIE", "NUMERO_TITULO", "CODIGO_FORNECEDOR",
        "RAZAO_SOCIAL_FORNECEDOR", "DATA_VENCIMENTO", "CIFRA", "VALOR", "SITUACAO", "RETORNO", "VALOR_ATUALIZADO",
        "VALOR_PAGO", "NUMERO_TITULO_BANCO", "DATA_VENCIMENTO_ORIGINAL", "DATA_BAIXA", "DESCRICAO_TIPO_BAIXA",
        "DESCRICAO_MODALIDADE_PAGAMENTO", "CODIGO_BANCO_PAGAMENTO", "CODIGO_AGENCIA_PAGAMENTO",
        "NUMERO_CONTA_PAGAMENTO", "DOCUMENTO_PAGAMENTO", "NUMERO_ORDEM_VENDA", "NUMERO_REFERENCIA_FRIGORIFICO",
        "NUMERO_REFERENCIA_CLIENTE", "NOME_FANTASIA_FORNECEDOR", "DATA_EMISSAO", "VALOR_ABERTO", "VALOR_TITULO",
        "VALOR_LIQUIDO", "CODIGO_CLIENTE_FORNECEDOR", "CODIGO_INDICE", "ID_ORDEM_VENDA", "PEDIDO_CHEQUE"};
    QStringList selecao;
    // Overrides two columns for this list and takes the others from the shared expressaoColuna.
    // The TB alias exists only through the join added further down, so the two must stay together.
    const auto expressaoDe = [](const QString &nome) {
        // the amount paid by the title's one total-paid rule
        if (nome == S("VALOR_PAGO"))
            return S("VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, H.HOJE)");
        if (nome == S("DESCRICAO_TIPO_BAIXA")) return S("TB.DESCRICAO");
        return expressaoColuna(nome);
    };
    for (const char *c : colunas) selecao << expressaoDe(S(c)) + S(" AS ") + S(c);
    // the printed totals add a foreign title's amounts in reais
    for (const char *c : {"VALOR_ABERTO", "VALOR_PAGO"})
        selecao << emReais(expressaoDe(S(c))) + S(" AS ") + S(c) + S("_REAIS");
    // The filter values are also selected as columns, so their parameters appear in the statement
    // even when the matching blocks are off. "WHERE 1 = 1" lets each block start with AND,
    // whichever of them are active. A due date equal to HOJE counts as not overdue, by >= in block
    // B and < in block C.
    return S("/*PRG #4043*/ SELECT ") + selecao.join(S(",\n  ")) + S(",\n"
             "  :EMPRESA::numeric AS P_EMPRESA, :ABERTO::text AS P_ABERTO, :LIQUIDADO::text AS P_LIQUIDADO,\n"
             "  :VENCIDO::text AS P_VENCIDO, :RETORNO_PAGFOR::numeric AS P_RETORNO_PAGFOR\n") +
           juncoesTitulo(S(":HOJE::timestamp")) +
           S("LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = T.CODIGO_TIPO_BAIXA\n"
             "WHERE 1 = 1\n"
             "/*CRITERIO-A(I)*/ AND T.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/\n"
             "/*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= H.HOJE /*CRITERIO-B(F)*/\n"
             "/*CRITERIO-C(I)*/ AND T.DATA_VENCIMENTO < H.HOJE /*CRITERIO-C(F)*/\n"
             "/*CRITERIO-D(I)*/ AND T.DATA_BAIXA > DATE '1500-01-01' /*CRITERIO-D(F)*/\n"
             "/*CRITERIO-F(I)*/ AND (T.DATA_VENCIMENTO >= H.HOJE OR T.DATA_BAIXA IS NOT NULL) /*CRITERIO-F(F)*/\n"
             "/*CRITERIO-E(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA::numeric /*CRITERIO-E(F)*/\n"
             "/*CRITERIO-U(I)*/ AND T.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/\n"
             "/*CRITERIO-U2(I)*/ AND EXISTS (SELECT 1 FROM VALTO_FIN.ESPECIE_TITULO_USUARIO EU\n"
             "    WHERE EU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO) /*CRITERIO-U2(F)*/\n"
             "/*CRITERIO-R(I)*/ AND T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM VALTO_FIN.TITULO_PAGAR_MODALIDADE M2\n"
             "    JOIN VALTO_FIN.ITEM_PAGAMENTO_ELETRONICO I2 ON I2.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE\n"
             "    WHERE M2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND I2.RETORNO IS NULL) /*CRITERIO-R(F)*/\n"
             "/*CRITERIO-01K(I)*/ AND T.SEQUENCIAL_TITULO_PAGAR = :CHAVE::numeric /*CRITERIO-01K(F)*/\n") +
           criterios + S("ORDER BY T.SEQUENCIAL_TITULO_PAGAR");
}

QVariant valorDoCampo(const CampoPesquisa &c, const QString &texto) {
    const QString t = texto.trimmed();
    const QString nome = S(c.item);
    switch (c.tipo) {
    case CampoPesquisa::Numero:
    case CampoPesquisa::Codigo: {
        // The number is bound as the text of the parsed decimal, which the ::numeric cast in the
        // condition converts back, so no binary floating-point step comes between.
        auto d = Decimal::parseBr(t);
        if (!d) throw Error(S("'%1' não é um valor válido para %2!").arg(t, nome));
        return d->toString();
    }
    case CampoPesquisa::Data: {
        // The pattern is strict and the date must exist: "31/02/2024" raises the refusal.
        const QDate d = QDate::fromString(t, S("dd/MM/yyyy"));
        if (!d.isValid()) throw Error(S("'%1' não é uma data válida para %2!").arg(t, nome));
        return d;
    }
    default: return t;
    }
}

} // namespace

const QStringList &camposPesquisa() {
    // Built once, on first use, and returned by reference; its order is that of kCampos, so a
    // selected position can be passed on as PesquisaTitulos' campo.
    static const QStringList l = [] {
        QStringList r;
        for (const auto &c : kCampos) r << S(c.item);
        return r;
    }();
    return l;
}

QStringList operadoresDoCampo(int campo) {
    QStringList r;
    if (soComparacoes(campo))
        for (const auto &o : kComparacoes) r << S(o.nome);
    else
        for (const auto &o : kTodos) r << S(o.nome);
    return r;
}

QString sqlListaTitulos() {
    QStringList blocos = todosOsBlocos();
    blocos << S("CRITERIO-01K");
    return AtivaBlocoSQLTexto(textoAtivo(), blocos, false);
}

QStringList blocosDeSituacao(bool aberto, bool liquidado, bool vencido) {
    // With only open titles chosen, A and B together keep the unsettled ones not yet overdue;
    // adding the overdue ones drops B and leaves A alone. None or all three of the choices return
    // no block, so the situation does not restrict the list.
    if (aberto && !liquidado && !vencido) return {S("CRITERIO-A"), S("CRITERIO-B")};
    if (aberto && liquidado && !vencido) return {S("CRITERIO-F")};
    if (aberto && !liquidado && vencido) return {S("CRITERIO-A")};
    if (!aberto && liquidado && !vencido) return {S("CRITERIO-D")};
    if (!aberto && liquidado && vencido) return {S("CRITERIO-C")};
    if (!aberto && !liquidado && vencido) return {S("CRITERIO-A"), S("CRITERIO-C")};
    return {};
}

SqlPesquisa montaPesquisa(const PesquisaTitulos &p, bool soCriados) {
    SqlPesquisa r;
    // The restriction to the user's own species applies to every search, including one by key, as
    // do the creator, company and electronic payment blocks when they are chosen.
    r.blocos << S("CRITERIO-U2");
    if (soCriados) r.blocos << S("CRITERIO-U");
    if (p.empresa != 0) r.blocos << S("CRITERIO-E");
    if (p.pagFor) r.blocos << S("CRITERIO-R");
    // These are added whatever blocks are active, because the SELECT list and the joins refer to
    // them too.
    r.parametros.add(S("HOJE"), p.hoje);
    r.parametros.add(S("USUARIO"), p.usuario.trimmed());
    r.parametros.add(S("EMPRESA"), p.empresa);
    r.parametros.add(S("ABERTO"), p.abertos ? S("S") : S("N"));
    r.parametros.add(S("LIQUIDADO"), p.liquidados ? S("S") : S("N"));
    r.parametros.add(S("VENCIDO"), p.vencidos ? S("S") : S("N"));
    r.parametros.add(S("RETORNO_PAGFOR"), p.pagFor ? 1 : 0);
    QStringList linhasOperador;
    QString op;
    // A key replaces the situation and text filters: the title is found whether it is open or
    // settled, and the typed text is ignored.
    if (p.chave > 0) {
        r.blocos << S("CRITERIO-01K");
        r.parametros.add(S("CHAVE"), p.chave);
    } else {
        r.blocos << blocosDeSituacao(p.abertos, p.liquidados, p.vencidos);
        // Blank text skips the index checks as well, so the field and operator are validated only
        // when they are used. It also leaves op empty, which skips the operator rewrite below.
        if (!p.texto.trimmed().isEmpty()) {
            if (p.campo < 0 || p.campo >= kNumCampos) throw Error(S("Campo de pesquisa inválido!"));
            const CampoPesquisa &c = kCampos[p.campo];
            const bool comparacoes = soComparacoes(p.campo);
            // The limit depends on the field: operator 7 is ">=" for a text field but is refused
            // for Valor, whose list ends at 5.
            const int n = comparacoes ? int(std::size(kComparacoes)) : int(std::size(kTodos));
            if (p.operador < 0 || p.operador >= n) throw Error(S("Operador de pesquisa inválido!"));
            const Operador &o = comparacoes ? kComparacoes[p.operador] : kTodos[p.operador];
            op = S(o.sql);
            r.blocos << bloco(p.campo);
            QString texto = p.texto;
            if (p.caixa == Caixa::Maiusculas) texto = texto.toUpper();
            else if (p.caixa == Caixa::Minusculas) texto = texto.toLower();
            texto = texto.trimmed();
            QVariant valor;
            // A pattern is bound as text without going through valorDoCampo, so a partial code can
            // be searched without having to parse as a number.
            if (op == QLatin1String("LIKE")) {
                const QString nome = S(o.nome);
                valor = search::padraoLike(texto, nome == QLatin1String("Contendo")   ? search::Encaixe::Meio
                                                  : nome == QLatin1String("Iniciado") ? search::Encaixe::Inicio
                                                                                      : search::Encaixe::Fim);
            } else {
                valor = valorDoCampo(c, texto);
            }
            // Bound only here because the parameter occurs only in this field's block, which is
            // off in other searches.
            r.parametros.add(S(c.parametro), valor);
        }
    }
    // The blocks are turned on before the operator is changed, so the rewrite works on the field's
    // line in its active form.
    QString sql = AtivaBlocoSQLTexto(sqlListaTitulos(), r.blocos, true);
    if (!op.isEmpty()) {
        // the chosen operator, from the table above, takes the place of "=" on its block's line
        const CampoPesquisa &c = kCampos[p.campo];
        const QString nome = bloco(p.campo) + S("(I)");
        QStringList linhas = sql.split(QLatin1Char('\n'));
        for (QString &l : linhas)
            if (l.contains(nome)) {
                // This must come before the operator replacement, which destroys the " = " that
                // condicao(c) is matched by. For a code searched by pattern, the line becomes
                // "T.CODIGO_FORNECEDOR::text LIKE :CODIGO_FORNECEDOR"; for Valor with ">=", this
                // step changes nothing and the next gives "T.VALOR >= :VALOR::numeric".
                l.replace(condicao(c), condicao(c, op == QLatin1String("LIKE")));
                // Replaces every " = " on the line, so a column expression in kCampos must not
                // contain one itself.
                l.replace(S(" = "), S(" ") + op + S(" "));
            }
        sql = linhas.join(QLatin1Char('\n'));
    }
    r.sql = sql;
    return r;
}

bool usuarioVeSoSeusTitulos(db::Database &d) {
    const QVariant v = d.scalar(S("SELECT F.VISUALIZAR_TITULO_PAGAR FROM VALTO_RH.FUNCIONARIO F\n"
                                  " WHERE F.USERNAME = trim(valto.usuario()) LIMIT 1"));
    // A null setting is treated like 0, so the user sees only the titles they created unless the
    // setting is filled in with another value.
    return db::isNullValue(v) || v.toLongLong() == 0;
}

CorLinha corDaLinha(const QDate &vencimento, bool liquidado, const QDate &hoje) {
    // Settlement is tested first, so a title paid late is not shown in red. Of the open ones, a
    // title due yesterday is red, while one due today or without a valid due date is blue.
    if (liquidado) return CorLinha::Padrao;
    if (vencimento.isValid() && vencimento < hoje) return CorLinha::Vermelho;
    return CorLinha::Azul;
}

} // namespace valto::titulos
