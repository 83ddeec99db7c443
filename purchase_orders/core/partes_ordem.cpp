/*
 * Checks the parties, farm, currency, carrier and destination entered on a cattle purchase order
 * and works out the commission and Funrural rates that follow from them. The checks turn raw form
 * values into codes or ids, query the database and return column/value pairs, with a refusal where
 * one applies; they do not update the order themselves. Item rewrites go through three steps:
 * leReescritaItens loads items and rates, calculaReescritaItens decides the new values in memory,
 * and aplicaReescritaItens stores them in one transaction.
 */
#include "partes_ordem.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <map>

namespace valto::ordens {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// Both numbers are matched against codigo_tipo_entidade, not against the key id_tipo_entidade.
const int kTipoProprietario = 5;
const int kTipoAssessor = 6;

// A typed code: null, empty text and 0 are no code; text that is not a whole
// number is a code nobody has (`numero` empty).
struct Codigo {
    // `vazio` false does not promise a number. Callers must also test `numero` before
    // dereferencing it, because an unreadable code is filled in and yet has none.
    bool vazio = true;
    std::optional<qlonglong> numero;
};

// Separates "nothing typed" from "typed but unusable", so that callers clear the field in the
// first case and refuse in the second. " 12 " gives 12, "0" and blanks give an empty code, and
// "12a" gives a filled code without a number.
Codigo leCodigo(const QVariant &v) {
    Codigo c;
    if (db::isNullValue(v)) return c;
    if (v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray) {
        const QString texto = v.toString().trimmed();
        if (texto.isEmpty()) return c;
        bool ok = false;
        // The conversion also fails on a number too large for 64 bits, which is then treated like
        // any other unreadable text.
        const qlonglong n = texto.toLongLong(&ok);
        if (ok && n == 0) return c;
        c.vazio = false;
        if (ok) c.numero = n;
        return c;
    }
    const qlonglong n = db::variantToInt(v);
    if (n == 0) return c;
    c.vazio = false;
    c.numero = n;
    return c;
}

std::optional<qlonglong> idInformado(const QVariant &v) {
    const Codigo c = leCodigo(v);
    // Merges the two cases that leCodigo keeps apart: an unreadable id counts as no id here. Use
    // it where the caller has no separate message for bad text.
    return c.vazio ? std::nullopt : c.numero;
}

QVariant nulo() { return QVariant(); }

QVariant valorOuNulo(const db::Result &r, int linha, const char *coluna) {
    const QVariant v = r.value(linha, QString::fromLatin1(coluna));
    // Turns whatever the database layer regards as null into an invalid QVariant, the same form
    // nulo() returns.
    return db::isNullValue(v) ? QVariant() : v;
}

int inteiro(const db::Result &r, int linha, const char *coluna) {
    const QVariant v = r.value(linha, QString::fromLatin1(coluna));
    // Null reads as 0, so a caller that must tell the two apart cannot use this helper.
    return db::isNullValue(v) ? 0 : int(db::variantToInt(v));
}

Decimal decimal(const QVariant &v) { return db::variantToDecimal(v).value_or(Decimal()); }

struct Entidade {
    qlonglong id = 0;
    QString nome;
    bool ativa = false;
    bool temTipo = false;
};

// The entity with a code and whether it holds the entity type of the given code.
std::optional<Entidade> entidadePorCodigo(db::Database &database, qlonglong codigo, int codigoTipo) {
    // The entity type is selected as a column rather than used as a filter. That way a caller can
    // tell an unknown code (no row) from an existing entity that is inactive or of another type.
    db::Result r = database.exec(
        S("SELECT e.id_entidade, e.nome, coalesce(e.ativa, 0) ativa,\n"
          "       EXISTS (SELECT 1 FROM VALTO_VEN.RELACIONAMENTO_ENTIDADE r\n"
          "                 JOIN VALTO_VEN.TIPO_ENTIDADE t ON t.id_tipo_entidade = r.id_tipo_entidade\n"
          "                WHERE r.id_entidade = e.id_entidade AND t.codigo_tipo_entidade = :tipo) tem_tipo\n"
          "  FROM VALTO_VEN.ENTIDADE e\n"
          " WHERE e.codigo_entidade = :codigo"),
        {{S("codigo"), codigo}, {S("tipo"), codigoTipo}});
    if (r.rowCount() == 0) return std::nullopt;
    Entidade e;
    e.id = db::variantToInt(r.value(0, 0));
    e.nome = db::variantToString(r.value(0, 1));
    // A null flag was already coalesced to 0 in the query and therefore counts as inactive.
    e.ativa = inteiro(r, 0, "ativa") != 0;
    e.temTipo = r.value(0, 3).toBool();
    return e;
}

bool entidadeAtiva(db::Database &database, qlonglong idEntidade) {
    const QVariant v = database.scalar(S("SELECT ativa FROM VALTO_VEN.ENTIDADE WHERE id_entidade = :id"),
                                       {{S("id"), idEntidade}});
    // A missing entity and a null flag both count as inactive.
    return !db::isNullValue(v) && db::variantToInt(v) != 0;
}

Recusa recusa(const QString &mensagem, TipoMensagem tipo, bool aborta = false) {
    Recusa r;
    r.mensagem = mensagem;
    r.tipo = tipo;
    r.aborta = aborta;
    return r;
}

const char *const kAssessorInativo =
    "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
const char *const kAssessorInvalido = "O Código selecionado não é um assessor valido! ";
const char *const kPecuaristaInativo =
    "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
const char *const kPecuaristaInvalido = "O Código selecionado não é um pecuarista válido! ";
const char *const kCompradorInativo =
    "Atenção! Esse Comprador encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
const char *const kCompradorInvalido = "O Código selecionado não é um Funcionário Comprador válido! ";

} // namespace

std::optional<QVariant> ResultadoParte::valor(const QString &coluna) const {
    std::optional<QVariant> v;
    // The outer optional tells whether the column is written at all; a present but null QVariant
    // means it is written as null.
    for (const auto &[c, valor] : valores)
        if (c == coluna) v = valor; // the last write counts
    return v;
}

// ---- advisor ------------------------------------------------------------------

ResultadoAssessor verificaAssessor(db::Database &database, const QVariant &codigoAssessor) {
    ResultadoAssessor r;
    const Codigo codigo = leCodigo(codigoAssessor);
    // Clearing the advisor returns before `atualizaComissao` is set and raises no refusal.
    if (codigo.vazio) {
        r.valores = {{S("ID_ENTIDADE_ACESSOR"), nulo()}, {S("Assessor Pecuário"), nulo()}};
        return r;
    }
    const std::optional<Entidade> e =
        codigo.numero ? entidadePorCodigo(database, *codigo.numero, kTipoAssessor) : std::nullopt;
    // Activity is tested before type, so an inactive entity that is no advisor either gets the
    // inactive message. Its id is written but its name is not, and the commission is left alone.
    if (e && !e->ativa) {
        r.valores = {{S("ID_ENTIDADE_ACESSOR"), e->id}};
        r.recusa = recusa(S(kAssessorInativo), TipoMensagem::Erro, true);
        return r;
    }
    if (e && e->temTipo) {
        r.valores = {{S("ID_ENTIDADE_ACESSOR"), e->id}, {S("Assessor Pecuário"), e->nome}};
        // Looked up by entity id, not by the typed code, since the commission type hangs on the
        // advisor's entity.
        r.digitaComissao = digitaComissao(database, e->id);
    } else {
        // Neither the code nor the id of someone who is no advisor stays on the order.
        r.valores = {{S("ID_ENTIDADE_ACESSOR"), nulo()},
                     {S("Código Assessor"), nulo()},
                     {S("Assessor Pecuário"), nulo()}};
        r.recusa = recusa(S(kAssessorInvalido), TipoMensagem::Informacao);
    }
    // Reached both for an accepted advisor and for one refused as not being an advisor, because in
    // either case the order's advisor values were rewritten.
    r.atualizaComissao = true;
    return r;
}

// ---- rancher ------------------------------------------------------------------

FunruralPecuarista funruralDoPecuarista(int destacaFunrural, const QString &tipoPessoa, bool linhaNova,
                                        bool pecuaristaMudou) {
    FunruralPecuarista f;
    // Any value other than 1 hides the check box and forces the flag to 0, even on an order whose
    // rancher did not change.
    if (destacaFunrural != 1) {
        f.mostraCheck = false;
        f.funrural = 0;
        return f;
    }
    f.mostraCheck = true;
    // The flag is proposed only for a new row or another rancher: 0 for person type "F", 1 for
    // anything else, blank included. Otherwise `funrural` stays unset and the value already on the
    // order survives.
    if (linhaNova || pecuaristaMudou) f.funrural = tipoPessoa.trimmed() == QLatin1String("F") ? 0 : 1;
    return f;
}

QString textoPrevidencia(const QVariant &previdenciaContribuicao) {
    // Null, blank and unknown letters all end in the last text; the comparison is case-sensitive.
    const QString p = db::isNullValue(previdenciaContribuicao) ? QString() : previdenciaContribuicao.toString().trimmed();
    if (p == QLatin1String("I")) return S("Contribuinte Individual");
    if (p == QLatin1String("S")) return S("Segurado Especial");
    return S("Não Informado");
}

bool validarOCTerceiro(db::Database &database, const QString &tipoAbate, const QVariant &codigoPecuarista) {
    const Codigo codigo = leCodigo(codigoPecuarista);
    // The warehouse requirement concerns slaughter type "T" with a rancher filled in; everything
    // else passes without a query.
    if (tipoAbate.trimmed() != QLatin1String("T") || codigo.vazio) return true;
    if (!codigo.numero) return false;
    // A warehouse counts only if it is linked to the rancher's entity, has `terceiros` equal to 2
    // and owns at least one address row. One such warehouse is enough.
    const QVariant n = database.scalar(
        S("SELECT count(*)\n"
          "  FROM VALTO_MAT.V_ALMOXARIFADO a\n"
          "  JOIN VALTO_VEN.ENTIDADE e ON e.id_entidade = a.id_entidade_relacionada\n"
          " WHERE a.terceiros = 2\n"
          "   AND e.codigo_entidade = :codigo\n"
          "   AND EXISTS (SELECT 1 FROM VALTO_MAT.ENDERECO_ALMOXARIFADO d WHERE d.id_almoxarifado = a.id_almoxarifado)"),
        {{S("codigo"), *codigo.numero}});
    return db::variantToInt(n) > 0;
}

ResultadoPecuarista verificaPecuarista(db::Database &database, const QVariant &codigoPecuarista,
                                       const ContextoPecuarista &contexto) {
    ResultadoPecuarista r;
    const Codigo codigo = leCodigo(codigoPecuarista);
    // Set ahead of the first return, so the flag holds for every outcome, refusals and a cleared
    // code included.
    r.atualizaCartao = true;
    if (codigo.vazio) {
        // A cleared code leaves no rancher behind on the order.
        r.valores = {{S("ID_ENTIDADE_PROPRIETARIO"), nulo()}, {S("ID_PECUARISTA"), nulo()}, {S("Pecuarista"), nulo()}};
        return r;
    }
    const std::optional<Entidade> e =
        codigo.numero ? entidadePorCodigo(database, *codigo.numero, kTipoProprietario) : std::nullopt;
    // An inactive rancher's id goes into both id columns while the name is not written, and the
    // method stops before Funrural and the warehouse are looked at.
    if (e && !e->ativa) {
        r.valores = {{S("ID_ENTIDADE_PROPRIETARIO"), e->id}, {S("ID_PECUARISTA"), e->id}};
        r.recusa = recusa(S(kPecuaristaInativo), TipoMensagem::Erro, true);
        r.atualizaResponsavel = false;
        return r;
    }
    // Covers an unreadable code, an unknown one and an active entity that lacks the rancher type;
    // from here on `e` is known to hold a value.
    if (!e || !e->temTipo) {
        r.valores = {{S("ID_ENTIDADE_PROPRIETARIO"), nulo()}, {S("ID_PECUARISTA"), nulo()}, {S("Pecuarista"), nulo()}};
        r.recusa = recusa(S(kPecuaristaInvalido), TipoMensagem::Informacao);
        return r;
    }
    r.valores = {{S("ID_ENTIDADE_PROPRIETARIO"), e->id}, {S("ID_PECUARISTA"), e->id}, {S("Pecuarista"), e->nome}};

    db::Result p = database.exec(
        S("SELECT previdencia_contribuicao, coalesce(destaca_funrural, 0) destaca_funrural, tipo_pessoa\n"
          "  FROM VALTO_PEC.PECUARISTA WHERE id_entidade = :id_entidade"),
        {{S("id_entidade"), e->id}});
    // An entity may have the rancher type without a PECUARISTA row. It is still accepted, but
    // social security and Funrural are then not written.
    if (p.rowCount() > 0) {
        r.valores.emplace_back(S("PREVIDENCIA"), textoPrevidencia(p.value(0, 0)));
        const Codigo gravado = leCodigo(contexto.codigoGravado);
        // Compares numbers, not text, so a stored 15 and a typed "015" are the same rancher. An
        // order without a stored code counts as changed.
        const bool mudou = gravado.vazio || gravado.numero != codigo.numero;
        const FunruralPecuarista f = funruralDoPecuarista(inteiro(p, 0, "destaca_funrural"),
                                                          db::variantToString(p.value(0, 2)), contexto.linhaNova, mudou);
        r.mostraFunrural = f.mostraCheck;
        // Tests whether a value is present, not whether it is non-zero: a proposed 0 must be
        // written too.
        if (f.funrural) r.valores.emplace_back(S("Funrural"), *f.funrural);
    }

    // Runs last, so this refusal is returned together with the rancher's values already collected
    // above. Dereferencing `codigo.numero` is valid because `e` was found through it.
    if (!validarOCTerceiro(database, contexto.tipoAbate, codigoPecuarista)) {
        r.recusa = recusa(S("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o Pecuarista ") +
                              QString::number(*codigo.numero) + S(" - ") + e->nome,
                          TipoMensagem::Aviso, true);
        r.atualizaResponsavel = false;
    }
    return r;
}

// ---- farm ---------------------------------------------------------------------

std::optional<QString> validaPropriedade(db::Database &database, const QVariant &idProprietario,
                                         const QVariant &idPropriedade) {
    const std::optional<qlonglong> dono = idInformado(idProprietario);
    const std::optional<qlonglong> fazenda = idInformado(idPropriedade);
    // Both ids are needed to prove ownership. If either is missing or unreadable the query is
    // skipped and the refusal below is returned.
    if (dono && fazenda) {
        const QVariant n = database.scalar(S("SELECT count(*) FROM VALTO_PEC.PROPRIEDADE_RURAL\n"
                                             " WHERE id_propriedade_rural = :id_propriedade AND id_entidade = :id_entidade"),
                                           {{S("id_propriedade"), *fazenda}, {S("id_entidade"), *dono}});
        if (db::variantToInt(n) > 0) return std::nullopt;
    }
    return S("ATENÇÃO! A proriedade rural informada não pertence a este produtor.");
}

std::optional<QString> bloqueioPropriedade(db::Database &database, const QVariant &idPropriedade) {
    const std::optional<qlonglong> fazenda = idInformado(idPropriedade);
    if (!fazenda) return std::nullopt;
    // Only the newest history row decides; within the same date the highest sequence number wins.
    // Older blocks have no effect once a later row exists.
    db::Result r = database.exec(S("SELECT tipo, situacao_aprovacao, motivo\n"
                                   "  FROM VALTO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE\n"
                                   " WHERE id_propriedade_rural = :id_propriedade\n"
                                   " ORDER BY data DESC, sequencial_historico_bloqueio DESC LIMIT 1"),
                                 {{S("id_propriedade"), *fazenda}});
    if (r.rowCount() == 0) return std::nullopt;
    // The farm is blocked when that row has type "B" and its approval is anything but "A". A "B"
    // row with a blank approval therefore blocks, and a farm without history does not.
    if (db::variantToString(r.value(0, 0)).trimmed() != QLatin1String("B")) return std::nullopt;
    if (db::variantToString(r.value(0, 1)).trimmed() == QLatin1String("A")) return std::nullopt;
    return S("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") + db::variantToString(r.value(0, 2));
}

ResultadoPropriedade verificaPropriedade(db::Database &database, const QVariant &idProprietario,
                                         const QVariant &idPropriedade, const QVariant &codigoEmpresa) {
    ResultadoPropriedade r;
    const std::optional<qlonglong> fazenda = idInformado(idPropriedade);
    // With no farm there is nothing to check: the texts are cleared, the distances become 0 rather
    // than null, and no route reload is requested.
    if (!fazenda) {
        r.valores = {{S("Propriedade Rural"), nulo()}, {S("cidade"), nulo()},           {S("UF"), nulo()},
                     {S("Distância Asfalto"), 0},      {S("Distância Terra"), 0},      {S("Distância Total"), 0}};
        return r;
    }
    // Ownership is checked before blocking, so a farm of another rancher is reported as such
    // without revealing its block reason. Either refusal returns without any column values.
    if (std::optional<QString> m = validaPropriedade(database, idProprietario, idPropriedade)) {
        r.recusa = recusa(*m, TipoMensagem::Aviso);
        return r;
    }
    if (std::optional<QString> m = bloqueioPropriedade(database, idPropriedade)) {
        r.recusa = recusa(*m, TipoMensagem::Aviso);
        r.recusa->titulo = S("Atenção");
        return r;
    }
    // The joins to postal code and city are outer joins: a farm whose postal code is missing or
    // unknown still returns its row, with city and state null.
    db::Result f = database.exec(
        S("SELECT p.descricao, c.descricao cidade, c.uf, p.numero_car, p.latitude, p.longitude,\n"
          "       VALTO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC__DISTANCIA_PROPRIEDADE_RURAL(p.id_propriedade_rural,\n"
          "         :codigo_empresa::numeric, 'T') terra,\n"
          "       VALTO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC__DISTANCIA_PROPRIEDADE_RURAL(p.id_propriedade_rural,\n"
          "         :codigo_empresa::numeric, 'A') asfalto\n"
          "  FROM VALTO_PEC.PROPRIEDADE_RURAL p\n"
          "  LEFT JOIN VALTO_FIN.CEP ce ON ce.cep = p.cep\n"
          "  LEFT JOIN VALTO_FIN.CIDADE c ON c.id_cidade = ce.codigo_cidade\n"
          " WHERE p.id_propriedade_rural = :id_propriedade"),
        {{S("id_propriedade"), *fazenda}, {S("codigo_empresa"), codigoEmpresa}});
    // The distances are those to the order's plant, not the farm row's own.
    const Decimal terra = decimal(f.value(0, QStringLiteral("terra")));
    // A null distance reads as 0, so the total can still be added up: 80 on asphalt and an unknown
    // dirt stretch give 80.
    const Decimal asfalto = decimal(f.value(0, QStringLiteral("asfalto")));
    r.valores = {{S("Propriedade Rural"), valorOuNulo(f, 0, "descricao")},
                 {S("cidade"), valorOuNulo(f, 0, "cidade")},
                 {S("UF"), valorOuNulo(f, 0, "uf")},
                 {S("NUMERO_CAR"), valorOuNulo(f, 0, "numero_car")},
                 {S("LATITUDE"), valorOuNulo(f, 0, "latitude")},
                 {S("LONGITUDE"), valorOuNulo(f, 0, "longitude")},
                 {S("Distância Asfalto"), QVariant::fromValue(asfalto)},
                 {S("Distância Terra"), QVariant::fromValue(terra)},
                 {S("Distância Total"), QVariant::fromValue(asfalto + terra)}};
    // Requested only after the farm passed both checks and its values were loaded.
    r.recarregaRoteiro = true;
    return r;
}

bool propriedadeMudou(const QString &textoEntrada, const QString &textoSaida) {
    const Codigo saida = leCodigo(textoSaida);
    // An empty field on leaving is not a change, even if it held a farm on entry.
    if (saida.vazio) return false;
    const Codigo entrada = leCodigo(textoEntrada);
    // The comparison is by number, so "7" and "007" are equal. Two different unreadable texts also
    // count as equal, since neither has a number.
    return entrada.vazio || entrada.numero != saida.numero;
}

// ---- buyer, currency, freight, carrier ------------------------------------------

ResultadoParte verificaComprador(db::Database &database, const QVariant &codigoFuncionario) {
    ResultadoParte r;
    const Codigo codigo = leCodigo(codigoFuncionario);
    if (codigo.vazio) {
        r.valores = {{S("Comprador Ordem Compra"), nulo()}};
        return r;
    }
    // For an unreadable code no query runs and the default result is used, which has to report
    // zero rows so that the refusal below covers this case too.
    db::Result f;
    if (codigo.numero)
        f = database.exec(S("SELECT nome, id_entidade FROM VALTO_RH.FUNCIONARIO WHERE codigo_funcionario = :codigo"),
                          {{S("codigo"), *codigo.numero}});
    if (f.rowCount() == 0) {
        r.valores = {{S("Código Funcionário"), nulo()}, {S("Comprador Ordem Compra"), nulo()}};
        r.recusa = recusa(S(kCompradorInvalido), TipoMensagem::Informacao);
        return r;
    }
    r.valores = {{S("Comprador Ordem Compra"), db::variantToString(f.value(0, 0))}};
    const QVariant entidade = f.value(0, 1);
    // An employee without a linked entity is accepted, as there is no active flag to read. For an
    // inactive one the name is returned along with the aborting refusal.
    if (!db::isNullValue(entidade) && !entidadeAtiva(database, db::variantToInt(entidade)))
        r.recusa = recusa(S(kCompradorInativo), TipoMensagem::Erro, true);
    return r;
}

ResultadoParte verificaMoeda(db::Database &database, const QVariant &codigoMoeda) {
    ResultadoParte r;
    const std::optional<qlonglong> codigo = idInformado(codigoMoeda);
    QVariant descricao;
    // A currency is recognised only if it is one of the three set in CONFIG_VALTO. Any other index
    // finds no row, even when it exists in INDICE.
    if (codigo)
        descricao = database.scalar(
            S("SELECT i.descricao FROM VALTO_FIN.INDICE i\n"
              " WHERE i.codigo_indice = :codigo\n"
              "   AND i.codigo_indice IN (SELECT c.moeda_nacional FROM VALTO.CONFIG_VALTO c\n"
              "                           UNION ALL SELECT c.moeda_estrangeira1 FROM VALTO.CONFIG_VALTO c\n"
              "                           UNION ALL SELECT c.moeda_estrangeira2 FROM VALTO.CONFIG_VALTO c)"),
            {{S("codigo"), *codigo}});
    // An unknown currency yields a null description and no refusal; recusaMoedaDaOrdem turns that
    // null into one.
    r.valores = {{S("Descrição Moeda"), db::isNullValue(descricao) ? QVariant() : descricao}};
    return r;
}

std::optional<Recusa> recusaMoedaDaOrdem(db::Database &database, const QVariant &codigoMoeda) {
    // Reuses the lookup above so that field check and order check agree on which currencies are
    // valid. An index whose own description is null is refused as well.
    const std::optional<QVariant> descricao = verificaMoeda(database, codigoMoeda).valor(S("Descrição Moeda"));
    if (descricao && !db::isNullValue(*descricao)) return std::nullopt;
    return recusa(kMsgSemMoeda, TipoMensagem::Aviso, true);
}

RegraFrete regraFrete(const QString &tipoFrete) {
    RegraFrete f;
    // Freight type "P" takes no carrier: the field is locked and code and name are cleared
    // together. Other types write nothing, so a carrier already entered stays.
    if (tipoFrete.trimmed() == QLatin1String("P")) {
        f.transportadoraEditavel = false;
        f.valores = {{S("Código Transportadora"), nulo()}, {S("Razão Social Transportadora"), nulo()}};
    }
    return f;
}

ResultadoParte verificaTransportadora(db::Database &database, const QVariant &codigoTransportadora) {
    ResultadoParte r;
    const std::optional<qlonglong> codigo = idInformado(codigoTransportadora);
    QVariant razao;
    if (codigo)
        razao = database.scalar(
            S("SELECT razao_social FROM VALTO_VEN.TRANSPORTADORA WHERE sequencial_transportadora = :codigo"),
            {{S("codigo"), *codigo}});
    // The name is written in every case, so an empty or unknown code wipes the previous carrier's
    // name without a refusal.
    r.valores = {{S("Razão Social Transportadora"), db::isNullValue(razao) ? QVariant() : razao}};
    return r;
}

// ---- slaughter destination and responsible -----------------------------------------

ResultadoParte verificaDestino(db::Database &database, const QVariant &sigla) {
    ResultadoParte r;
    const QString texto = db::isNullValue(sigla) ? QString() : sigla.toString().trimmed();
    if (texto.isEmpty()) {
        r.valores = {{S("ID_DESTINO_ABATE"), nulo()},
                     {S("SIGLA"), nulo()},
                     {S("Descricao_Destino_Abate"), nulo()},
                     {S("EXIGE_CONFERENCIA_ASSINATURA"), nulo()}};
        return r;
    }
    // A null `ativo` counts as active. If several active destinations share the code, the lowest
    // id is taken, which keeps the choice stable between calls.
    db::Result d = database.exec(S("SELECT id_destino_abate, descricao, rastreado, exige_conferencia_assinatura\n"
                                   "  FROM VALTO_PEC.DESTINO_ABATE\n"
                                   " WHERE sigla = :sigla AND tipo_destino = 'P' AND coalesce(ativo, 1) = 1\n"
                                   " ORDER BY id_destino_abate LIMIT 1"),
                                 {{S("sigla"), texto}});
    if (d.rowCount() == 0) {
        // The emptied code takes the destination id along, so no old destination stays.
        r.valores = {{S("Descricao_Destino_Abate"), nulo()},
                     {S("SIGLA"), nulo()},
                     {S("ID_DESTINO_ABATE"), nulo()},
                     {S("EXIGE_CONFERENCIA_ASSINATURA"), 0}};
        r.recusa = recusa(S("Sigla não cadastrada ou inativa!!"), TipoMensagem::Aviso);
        return r;
    }
    // The traceability flag is written only on this path; clearing or refusing a destination
    // leaves the order's value as it was.
    r.valores = {{S("RASTREADO"), valorOuNulo(d, 0, "rastreado")},
                 {S("Descricao_Destino_Abate"), valorOuNulo(d, 0, "descricao")},
                 {S("ID_DESTINO_ABATE"), valorOuNulo(d, 0, "id_destino_abate")},
                 {S("EXIGE_CONFERENCIA_ASSINATURA"), valorOuNulo(d, 0, "exige_conferencia_assinatura")}};
    return r;
}

ResultadoResponsavel atualizaResponsavelAbate(db::Database &database, const QString &tipoAbate,
                                              const QVariant &codigoResponsavel, const QVariant &codigoPecuarista,
                                              const QVariant &idPecuarista, bool campoHabilitado) {
    ResultadoResponsavel r;
    // For any type but "T" the responsible is wiped from the order and `painelVisivel` is not set.
    if (tipoAbate.trimmed() != QLatin1String("T")) {
        r.valores = {{S("ID_ENTIDADE_RESPONSAVEL_ABATE"), nulo()},
                     {S("CODIGO_RESPONSAVEL_ABATE"), nulo()},
                     {S("RESPONSAVEL_ABATE"), nulo()}};
        return r;
    }
    r.painelVisivel = true;
    // The rancher is a default proposal, so it must not replace a responsible already on the
    // order, nor fill a disabled field. Without a rancher code there is nothing to propose.
    if (!campoHabilitado || !db::isNullValue(codigoResponsavel) || leCodigo(codigoPecuarista).vazio) return r;
    QVariant nome;
    if (const std::optional<qlonglong> id = idInformado(idPecuarista))
        nome = database.scalar(S("SELECT nome FROM VALTO_VEN.ENTIDADE WHERE id_entidade = :id"), {{S("id"), *id}});
    // Id and code come straight from the arguments; only the name is looked up, and it is null
    // when the id finds no entity.
    r.valores = {{S("ID_ENTIDADE_RESPONSAVEL_ABATE"), db::isNullValue(idPecuarista) ? QVariant() : idPecuarista},
                 {S("CODIGO_RESPONSAVEL_ABATE"), codigoPecuarista},
                 {S("RESPONSAVEL_ABATE"), db::isNullValue(nome) ? QVariant() : nome}};
    return r;
}

ResultadoParte verificaResponsavelAbate(db::Database &database, const QString &textoCodigo,
                                        const QVariant &idEntidadeProprietario) {
    ResultadoParte r;
    const Codigo codigo = leCodigo(textoCodigo.trimmed());
    // Tests the text and not `codigo.vazio`, because leCodigo also calls "0" empty. A blank field
    // is cleared quietly, whereas a typed "0" goes on without a number and is refused as not
    // found.
    if (textoCodigo.trimmed().isEmpty()) {
        r.valores = {{S("ID_ENTIDADE_RESPONSAVEL_ABATE"), nulo()}, {S("RESPONSAVEL_ABATE"), nulo()}};
        return r;
    }
    // The type code passed here has no effect on the outcome, since `temTipo` is not read: the
    // responsible may be an entity of any type.
    const std::optional<Entidade> e =
        codigo.numero ? entidadePorCodigo(database, *codigo.numero, 0) : std::nullopt;
    if (!e || e->id == 0) {
        r.valores = {{S("ID_ENTIDADE_RESPONSAVEL_ABATE"), nulo()},
                     {S("RESPONSAVEL_ABATE"), nulo()},
                     {S("CODIGO_RESPONSAVEL_ABATE"), nulo()}};
        r.recusa = recusa(S("Responsável não encontrado, ou não cadastrado"), TipoMensagem::Aviso, true);
        return r;
    }
    // The id is stored before the rancher is checked and the name after it, so a refusal over an
    // inactive rancher returns the id alone.
    r.valores = {{S("ID_ENTIDADE_RESPONSAVEL_ABATE"), e->id}};
    // Only an order that names a rancher can have an inactive one.
    const std::optional<qlonglong> pecuarista = idInformado(idEntidadeProprietario);
    if (pecuarista && !entidadeAtiva(database, *pecuarista)) {
        r.recusa = recusa(S(kPecuaristaInativo), TipoMensagem::Erro, true);
        return r;
    }
    r.valores.emplace_back(S("RESPONSAVEL_ABATE"), e->nome);
    return r;
}

// ---- commission -----------------------------------------------------------------------

int utilizaComissaoEspecie(const QString &metodoCalculo, const QString &tipoValorPercentual) {
    // Both letters must match: "P" for the method together with "E" for the value type gives 1,
    // and every other pair gives 0.
    return metodoCalculo.trimmed() == QLatin1String("P") && tipoValorPercentual.trimmed() == QLatin1String("E") ? 1 : 0;
}

ComissaoEspecie comissaoEspecie(db::Database &database, const QString &codigoAssessor) {
    ComissaoEspecie c;
    const Codigo codigo = leCodigo(codigoAssessor);
    // An empty or unreadable code, like an advisor without a commission type, returns the default
    // result instead of an error.
    if (codigo.vazio || !codigo.numero) return c;
    db::Result r = database.exec(
        S("SELECT tc.metodo_calculo, tc.tipo_valor_percentual, tc.alterar_aliquota_negociacao, tc.id_tipo_comissao\n"
          "  FROM VALTO_PEC.TIPO_COMISSAO tc\n"
          "  JOIN VALTO_PEC.ASSESSOR_PECUARIO a ON a.id_tipo_comissao = tc.id_tipo_comissao\n"
          "  JOIN VALTO_VEN.ENTIDADE e ON e.id_entidade = a.id_entidade\n"
          " WHERE e.codigo_entidade = :codigo"),
        {{S("codigo"), *codigo.numero}});
    if (r.rowCount() == 0) return c;
    c.utiliza = utilizaComissaoEspecie(db::variantToString(r.value(0, 0)), db::variantToString(r.value(0, 1)));
    c.permite_alterar_aliquota = inteiro(r, 0, "alterar_aliquota_negociacao");
    c.idEspecieComissao = inteiro(r, 0, "id_tipo_comissao");
    return c;
}

bool digitaComissao(db::Database &database, const QVariant &idEntidadeAssessor) {
    const std::optional<qlonglong> id = idInformado(idEntidadeAssessor);
    if (!id) return false;
    const QVariant metodo = database.scalar(S("SELECT tc.metodo_calculo\n"
                                              "  FROM VALTO_PEC.ASSESSOR_PECUARIO a\n"
                                              "  JOIN VALTO_PEC.TIPO_COMISSAO tc ON tc.id_tipo_comissao = a.id_tipo_comissao\n"
                                              " WHERE a.id_entidade = :id_entidade"),
                                            {{S("id_entidade"), *id}});
    // True only for method "F". An entity that is no advisor, or has no commission type, finds no
    // row and gives false.
    return !db::isNullValue(metodo) && metodo.toString().trimmed() == QLatin1String("F");
}

QString mensagemSemAliquotaComissao(int idTipoComissao) {
    return S("Atenção Alíquota de Comissão não cadastrada para a Espécie! Verifique as Espécies informadas nos itens "
             "no Tipo de Comissão [") +
           QString::number(idTipoComissao) + S("]");
}

Decimal aliquotaComissaoEspecie(db::Database &database, int idTipoComissao, int idEspecieGado) {
    db::Result r = database.exec(S("SELECT aliquota_comissao FROM VALTO_PEC.TIPO_COMISSAO_ESPECIE\n"
                                   " WHERE id_tipo_comissao = :id_tipo AND id_especie_gado = :id_especie"),
                                 {{S("id_tipo"), idTipoComissao}, {S("id_especie"), idEspecieGado}});
    // A missing row is an error that names the commission type, while a row with a null rate is
    // accepted as 0.
    if (r.rowCount() == 0) throw Error(mensagemSemAliquotaComissao(idTipoComissao));
    return decimal(r.value(0, 0));
}

bool reescreveComissao(const CasoComissao &caso) {
    // There are two ways to qualify: an order in situation "FE" that modifies another one (id
    // above 0), or one that still takes items and has `validarEspecieNegociada` at 0.
    const bool modificacao = caso.situacao.trimmed() == QLatin1String("FE") && caso.idModificaOc > 0;
    if (!modificacao && !(caso.podeIncluirItens && caso.validarEspecieNegociada == 0)) return false;
    const Codigo atual = leCodigo(caso.codigoAssessor);
    const Codigo anterior = leCodigo(caso.assessorAnterior);
    // Compares the codes as numbers, so "12" and " 12 " are no change. Going from no advisor to an
    // unreadable code is one, because `vazio` differs.
    if (atual.vazio == anterior.vazio && atual.numero == anterior.numero) return false;
    return caso.temItens;
}

// ---- Funrural rate -----------------------------------------------------------------

std::optional<Decimal> aliquotaFunrural(const CasoFunrural &caso) {
    std::optional<Decimal> aliquota;
    if (caso.destacaFunrural == 1) {
        // Blank incidence falls back to "R", the same default the query in leCasoFunrural applies
        // to null.
        const QString incidencia = caso.incidencia.trimmed().isEmpty() ? S("R") : caso.incidencia.trimmed();
        // "R" takes the company's rate, where any person type other than "F" gets the legal-entity
        // one; "F" takes the rancher's own. Another letter leaves the result empty, meaning no
        // rate was determined.
        if (incidencia == QLatin1String("R"))
            aliquota = caso.tipoPessoa.trimmed() != QLatin1String("F") ? caso.funruralPessoaJuridica
                                                                       : caso.funruralPessoaFisica;
        else if (incidencia == QLatin1String("F"))
            aliquota = caso.aliquotaPecuarista;
    }
    // Comes last because exemption overrides everything above. It yields an explicit 0, even for a
    // rancher with no Funrural to withhold, where the result would otherwise be empty.
    if (caso.isento) aliquota = Decimal();
    return aliquota;
}

std::optional<CasoFunrural> leCasoFunrural(db::Database &database, const QVariant &idEntidadePecuarista,
                                           const QVariant &codigoEmpresa, bool isento) {
    const std::optional<qlonglong> id = idInformado(idEntidadePecuarista);
    if (!id) return std::nullopt;
    // The company parameters are outer joined, so a company without them still returns the
    // rancher, with both company rates read as 0.
    db::Result r = database.exec(
        S("SELECT coalesce(p.destaca_funrural, 0) destaca_funrural, p.tipo_pessoa,\n"
          "       coalesce(p.incidencia_funrural, 'R') incidencia, p.aliquota_funrural,\n"
          "       par.funrural_pessoa_fisica, par.funrural_pessoa_juridica\n"
          "  FROM VALTO_PEC.PECUARISTA p\n"
          "  LEFT JOIN VALTO_PEC.PARAMETROS par ON par.codigo_empresa = :codigo_empresa::numeric\n"
          " WHERE p.id_entidade = :id_entidade"),
        {{S("id_entidade"), *id}, {S("codigo_empresa"), codigoEmpresa}});
    if (r.rowCount() == 0) return std::nullopt;
    CasoFunrural c;
    c.destacaFunrural = inteiro(r, 0, "destaca_funrural");
    c.tipoPessoa = db::variantToString(r.value(0, 1));
    c.incidencia = db::variantToString(r.value(0, 2));
    c.aliquotaPecuarista = decimal(r.value(0, 3));
    c.funruralPessoaFisica = decimal(r.value(0, 4));
    c.funruralPessoaJuridica = decimal(r.value(0, 5));
    c.isento = isento;
    return c;
}

Decimal aliquotaFunruralOrdem(db::Database &database, const QVariant &idOrdem) {
    const db::Result r = database.exec(
        S("SELECT id_entidade_proprietario, codigo_empresa, coalesce(funrural_livre, 0) AS funrural_livre\n"
          "  FROM VALTO_PEC.ORDEM_COMPRA_GADO WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
        {{S("id_ordem_compra_gado"), idOrdem}});
    if (r.rowCount() == 0) return Decimal();
    const std::optional<CasoFunrural> caso =
        leCasoFunrural(database, r.value(0, 0), r.value(0, 1), inteiro(r, 0, "funrural_livre") == 1);
    // Collapses the outcomes that aliquotaFunrural keeps apart: no rancher, no determined rate and
    // exemption all come out as 0 here.
    return caso ? aliquotaFunrural(*caso).value_or(Decimal()) : Decimal();
}

// ---- item rewrites ---------------------------------------------------------------------

std::vector<ReescritaItem> calculaReescritaItens(const std::vector<ItemOrdem> &itens, const ReescritaPendente &pendente,
                                                 const std::vector<std::pair<qlonglong, Decimal>> &pautaPorEspecie,
                                                 const std::vector<std::pair<qlonglong, Decimal>> &aliquotaPorEspecie) {
    const std::map<qlonglong, Decimal> pautas(pautaPorEspecie.begin(), pautaPorEspecie.end());
    const std::map<qlonglong, Decimal> aliquotas(aliquotaPorEspecie.begin(), aliquotaPorEspecie.end());
    std::vector<ReescritaItem> out;
    // With nothing pending the list is empty, so no item is touched.
    if (pendente.vazia()) return out;
    for (const ItemOrdem &item : itens) {
        ReescritaItem r;
        r.idItem = item.idItem;
        if (pendente.ufPauta) {
            // The flag orders the write and the optional carries the value. A species without a
            // price for the state keeps `valorPauta` empty, which later clears the item's old
            // price to null.
            r.pauta = true;
            if (auto it = pautas.find(item.idEspecie); it != pautas.end()) r.valorPauta = it->second;
        }
        if (pendente.comissao) {
            r.comissao = true;
            // When the commission does not go by species, the item is still marked for writing,
            // with the default rate of ReescritaItem.
            if (pendente.comissao->utiliza == 1) {
                auto it = aliquotas.find(item.idEspecie);
                // Unlike a missing price, a missing rate stops the whole calculation. As it throws
                // before a list is returned, no item gets updated halfway.
                if (it == aliquotas.end()) throw Error(mensagemSemAliquotaComissao(pendente.comissao->idEspecieComissao));
                r.aliquotaComissao = it->second;
            }
        }
        out.push_back(r);
    }
    return out;
}

std::vector<ReescritaItem> leReescritaItens(db::Database &database, qlonglong idOrdem,
                                            const ReescritaPendente &pendente) {
    // The same test as in calculaReescritaItens, made here first to save the item query.
    if (pendente.vazia()) return {};
    std::vector<ItemOrdem> itens;
    db::Result i = database.exec(S("SELECT id_item_ordem_compra_gado, id_especie_gado\n"
                                   "  FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO\n"
                                   " WHERE id_ordem_compra_gado = :id_ordem_compra_gado\n"
                                   " ORDER BY id_item_ordem_compra_gado"),
                                 {{S("id_ordem_compra_gado"), idOrdem}});
    for (int k = 0; k < i.rowCount(); ++k)
        itens.push_back({db::variantToInt(i.value(k, 0)), db::variantToInt(i.value(k, 1))});

    std::vector<std::pair<qlonglong, Decimal>> pautas;
    // Prices without a value are filtered out, so such a species is simply not found later and its
    // item price becomes null instead of 0.
    if (pendente.ufPauta) {
        db::Result p = database.exec(
            S("SELECT id_especie_gado, valor FROM VALTO_PEC.PAUTA_COMPRA_GADO WHERE uf = :uf AND valor IS NOT NULL"),
            {{S("uf"), *pendente.ufPauta}});
        for (int k = 0; k < p.rowCount(); ++k) pautas.emplace_back(db::variantToInt(p.value(k, 0)), decimal(p.value(k, 1)));
    }
    std::vector<std::pair<qlonglong, Decimal>> aliquotas;
    // Here null rates are kept and read as 0: a species that is listed without a rate must not
    // trigger the missing-rate error. The condition has to match the one in calculaReescritaItens,
    // which expects the rates whenever `utiliza` is 1.
    if (pendente.comissao && pendente.comissao->utiliza == 1) {
        db::Result a = database.exec(S("SELECT id_especie_gado, aliquota_comissao FROM VALTO_PEC.TIPO_COMISSAO_ESPECIE\n"
                                       " WHERE id_tipo_comissao = :id_tipo"),
                                     {{S("id_tipo"), pendente.comissao->idEspecieComissao}});
        for (int k = 0; k < a.rowCount(); ++k)
            aliquotas.emplace_back(db::variantToInt(a.value(k, 0)), decimal(a.value(k, 1)));
    }
    return calculaReescritaItens(itens, pendente, pautas, aliquotas);
}

void aplicaReescritaItens(db::Database &database, const std::vector<ReescritaItem> &reescritas) {
    // One transaction spans all items, so that an order does not end up with some items on the new
    // price or rate and others on the old.
    db::Transaction t(database);
    for (const ReescritaItem &r : reescritas) {
        // Price and commission are updated separately, so a rewrite of one leaves the other column
        // untouched. An item with neither flag causes no statement.
        if (r.pauta)
            database.exec(S("UPDATE VALTO_PEC.ITEM_ORDEM_COMPRA_GADO SET valor_pauta = :valor_pauta::numeric\n"
                            " WHERE id_item_ordem_compra_gado = :id_item_ordem_compra_gado"),
                          {{S("valor_pauta"), r.valorPauta ? QVariant::fromValue(*r.valorPauta) : QVariant()},
                           {S("id_item_ordem_compra_gado"), r.idItem}});
        if (r.comissao)
            database.exec(S("UPDATE VALTO_PEC.ITEM_ORDEM_COMPRA_GADO SET aliquota_comissao = :aliquota_comissao::numeric\n"
                            " WHERE id_item_ordem_compra_gado = :id_item_ordem_compra_gado"),
                          {{S("aliquota_comissao"), QVariant::fromValue(r.aliquotaComissao)},
                           {S("id_item_ordem_compra_gado"), r.idItem}});
    }
    // Reached only if no update threw.
    t.commit();
}

} // namespace valto::ordens
