/*
 * Edits the negotiated farm weight and yield of an order's slaughter lots and computes live-weight
 * results for the order. In TNegociacaoLote a post passes two hooks: antesDeGravar refuses the row
 * or completes it in memory, then depoisDeGravar writes it and generates the lot's prices in one
 * transaction. abre must run before altera has a row to edit. ligaNegociacaoEspecie gives another
 * dataset a similar write, bound to the rule that the order has no items yet.
 */
#include "negociacao_ordem.h"

#include "framework/dialogs.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/parentlock.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::ordens {

namespace {

const QString kId = QStringLiteral("ID_LOTE_ABATE");
const QString kPesoFazenda = QStringLiteral("PESO_FAZENDA");
const QString kRendimentoNegociado = QStringLiteral("RENDIMENTO_NEGOCIADO");

// Null stays apart from zero, so typing 0 into an empty weight can count as a change.
std::optional<Decimal> opcional(const db::Field &f) {
    if (f.isNull()) return std::nullopt;
    return f.asDecimal();
}
std::optional<Decimal> opcionalAntigo(const db::Field &f) {
    const QVariant v = f.oldValue();
    if (db::isNullValue(v)) return std::nullopt;
    return Decimal::parse(v.toString());
}

} // namespace

// Weighings and discounts are each summed in their own subquery, since joining both to the lot
// would multiply rows and inflate the sums. The yield is taken on the net farm weight: 10000 less
// a discount of 200 is 9800, and a carcass weight of 5390 gives 5390 / 9800 * 100 = 55.00. Without
// a positive farm weight it is 0; a net weight of zero gives null instead of a division error.
TNegociacaoLote::TNegociacaoLote(db::Database &banco) : Q_LoteAbateNegociacao(&banco), banco_(banco) {
    db::Query &q = Q_LoteAbateNegociacao;
    q.setObjectName(QStringLiteral("Q_LoteAbateNegociacao"));
    q.setSql(QStringLiteral(
        "SELECT x.*, CASE WHEN x.peso_fazenda > 0 THEN round(x.peso_abate / nullif(x.peso_fazenda_liquido, 0) * 100, 2)\n"
        "                 ELSE 0 END AS rendimento\n"
        "  FROM (SELECT l.sequencia, l.data_abate AS data,\n"
        "               substr(valto_pec.pkg_especie_gado__especie_gado(l.id_ordem_compra_gado, NULL, l.id_lote_abate),\n"
        "                      1, 200) AS especie,\n"
        "               l.peso_fazenda, l.rendimento_negociado, l.data_liberacao_fat,\n"
        "               (SELECT sum(c.peso1 + coalesce(c.peso2, 0)) FROM valto_pec.carcaca_pesagem c\n"
        "                 WHERE c.id_lote_abate = l.id_lote_abate) AS peso_abate,\n"
        "               d.desconto_quilos, l.peso_fazenda - coalesce(d.desconto_quilos, 0) AS peso_fazenda_liquido,\n"
        "               l.id_lote_abate, l.id_ordem_compra_gado, l.xmin::text AS versao_registro\n"
        "          FROM valto_pec.lote_abate l\n"
        "          LEFT JOIN LATERAL (SELECT sum(o.desconto_quilos) AS desconto_quilos\n"
        "                               FROM valto_pec.registro_abate r\n"
        "                               JOIN valto_pec.registro_abate_ocorrencia o ON o.id_registro_abate = r.id_registro_abate\n"
        "                              WHERE r.id_lote_abate = l.id_lote_abate) d ON true\n"
        "         WHERE l.id_ordem_compra_gado = :ID_ORDEM_COMPRA) x\n"
        " ORDER BY x.sequencia, x.id_lote_abate"));
    const std::pair<const char *, const char *> rotulos[] = {
        {"SEQUENCIA", "Lote"}, {"DATA", "Data Abate"}, {"ESPECIE", "Espécie"}, {"PESO_FAZENDA", "Peso Fazenda"},
        {"RENDIMENTO_NEGOCIADO", "Rend. Negociado"}, {"DATA_LIBERACAO_FAT", "Liberação Faturamento"},
        {"PESO_ABATE", "Peso Abate"}, {"DESCONTO_QUILOS", "Desconto (Kg)"},
        {"PESO_FAZENDA_LIQUIDO", "Peso Fazenda Líquido"}, {"RENDIMENTO", "Rendimento"}};
    for (const auto &[campo, rotulo] : rotulos)
        q.fieldSetup(QString::fromLatin1(campo)).displayLabel = QString::fromUtf8(rotulo);
    for (const char *c : {"PESO_FAZENDA", "RENDIMENTO_NEGOCIADO", "PESO_ABATE", "DESCONTO_QUILOS",
                          "PESO_FAZENDA_LIQUIDO", "RENDIMENTO"})
        q.fieldSetup(QString::fromLatin1(c)).displayFormat = QStringLiteral("##,###,##0.00");
    q.fieldSetup(QStringLiteral("DATA")).displayFormat = QStringLiteral("dd/mm/yyyy");
    for (const char *c : {"SEQUENCIA", "DATA", "ESPECIE", "DATA_LIBERACAO_FAT", "PESO_ABATE", "DESCONTO_QUILOS",
                          "PESO_FAZENDA_LIQUIDO", "RENDIMENTO"})
        q.fieldSetup(QString::fromLatin1(c)).readOnly = true;
    for (const char *c : {"ID_LOTE_ABATE", "ID_ORDEM_COMPRA_GADO", "VERSAO_REGISTRO"})
        q.fieldSetup(QString::fromLatin1(c)).visible = false;
    q.fieldSetup(QStringLiteral("RENDIMENTO_NEGOCIADO")).meaning = db::FieldMeaning::Percentage;
    // With cached updates a post stays in memory until applyUpdates, which lets depoisDeGravar put
    // the write and the price generation into one transaction.
    q.setCachedUpdates(true);
    UPDSQL_LoteAbateNefociacao.modifySql = QStringList{QStringLiteral(
        "UPDATE VALTO_PEC.LOTE_ABATE SET peso_fazenda = :PESO_FAZENDA, rendimento_negociado = :RENDIMENTO_NEGOCIADO\n"
        " WHERE id_lote_abate = :OLD_ID_LOTE_ABATE")};
    // Insert and delete are bare comments, so this dataset changes existing lots but does not
    // create or remove them.
    UPDSQL_LoteAbateNefociacao.insertSql = QStringList{QStringLiteral("/* */")};
    UPDSQL_LoteAbateNefociacao.deleteSql = QStringList{QStringLiteral("/* */")};
    UPDSQL_LoteAbateNefociacao.version = {QStringLiteral("VALTO_PEC.LOTE_ABATE"),
                                          {{QStringLiteral("id_lote_abate"), kId}}};
    q.setUpdateObject(&UPDSQL_LoteAbateNefociacao);
    q.beforePost = [this](db::Query &d) { antesDeGravar(d); };
    q.afterPost = [this](db::Query &d) { depoisDeGravar(d); };
}

void TNegociacaoLote::abre(qlonglong ordem) {
    db::Query &q = Q_LoteAbateNegociacao;
    q.close();
    q.paramByName(QStringLiteral("ID_ORDEM_COMPRA")).setValue(ordem);
    q.open();
}

void TNegociacaoLote::altera() {
    if (Q_LoteAbateNegociacao.active() && !Q_LoteAbateNegociacao.isEmpty()) Q_LoteAbateNegociacao.edit();
}

// Runs before the post, so a throw here keeps the row from reaching depoisDeGravar.
void TNegociacaoLote::antesDeGravar(db::Query &q) {
    const db::Field peso = q.fieldByName(kPesoFazenda), rendimento = q.fieldByName(kRendimentoNegociado);
    // A changed negotiated yield alone is written too.
    if (q.state() == db::DataSetState::Edit &&
        !compra::negociacaoLoteAlterada(opcionalAntigo(peso), opcional(peso), opcionalAntigo(rendimento),
                                        opcional(rendimento))) {
        // Nothing changed: the edit is closed before aborting, so no write and no new price
        // generation follow. The refusal further down aborts without a cancel and so leaves the
        // typed values in place.
        q.cancel();
        throw Abort();
    }
    // The release as stored now, not as read.
    const QVariant liberacao = banco_.scalar(
        QStringLiteral("SELECT data_liberacao_fat FROM valto_pec.lote_abate WHERE id_lote_abate = :lote"),
        db::Params{{QStringLiteral("lote"), q.fieldByName(kId).value()}});
    const QString recusa = compra::recusaNegociacaoLoteLiberado(!db::isNullValue(liberacao));
    if (!recusa.isEmpty()) {
        ui::warning(recusa);
        throw Abort();
    }
    const auto r = compra::resultadoPesoVivoLote(peso.isNull() ? Decimal() : peso.asDecimal(),
                                                 q.fieldByName(QStringLiteral("DESCONTO_QUILOS")).asDecimal(),
                                                 q.fieldByName(QStringLiteral("PESO_ABATE")).asDecimal());
    // Both results are put into the row so that it shows them at once; the update statement does
    // not store them, and the next abre computes them again in SQL.
    q.fieldByName(QStringLiteral("PESO_FAZENDA_LIQUIDO")).setAsDecimal(r.peso_fazenda_liquido);
    q.fieldByName(QStringLiteral("RENDIMENTO")).setAsDecimal(r.rendimento);
}

void TNegociacaoLote::depoisDeGravar(db::Query &q) {
    try {
        // Weight and prices stand or fall together: if the price function fails, t goes out of
        // scope without a commit. That happens before the catch block runs, so the row returns to
        // edit after the transaction has ended.
        db::Transaction t(banco_);
        q.applyUpdates();
        banco_.exec(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(:lote)"),
                    {{QStringLiteral("lote"), q.fieldByName(kId).value()}});
        t.commit();
    } catch (...) {
        // back to editing the values as typed, to be corrected or cancelled
        q.edit();
        throw;
    }
    // Called after the commit and outside the try block, so an exception from the callback does
    // not put the row back into edit.
    if (precosGerados) precosGerados(q.fieldByName(kId).asInteger());
}

void carregaPrecosNegociacao(db::Database &banco, qlonglong ordem) {
    db::Transaction t(banco);
    banco.exec(QStringLiteral("SELECT valto_pec.pkg_preco_originacao__carregar_precos_negociacao(:p_id_ordem_compra_gado)"),
               {{QStringLiteral("p_id_ordem_compra_gado"), ordem}});
    t.commit();
}

namespace {
// The price refused inside its write: the order had an item when it was held.
struct ComItens : Error {
    // Its own type lets the afterPost handler tell this refusal from other errors.
    ComItens() : Error(compra::kMsgNegociacaoComItens) {}
};
} // namespace

// The update object must be attached to the dataset before this call; without one the item rule is
// skipped and just the write hook is set. The hook keeps a reference to banco, which must live as
// long as the hook can run. An afterPost set earlier is replaced.
void ligaNegociacaoEspecie(db::Database &banco, db::Query &negociacao) {
    // "No item yet" is decided inside the write with the order held; an item
    // is written with the order held too, so one of the two waits for the other.
    if (db::UpdateSql *u = negociacao.updateObject()) {
        u->parents = [](db::Query &q) {
            return std::vector<db::ParentRow>{
                {QStringLiteral("valto_pec.ordem_compra_gado"),
                 {{QStringLiteral("id_ordem_compra_gado"), q.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).value()}}}};
        };
        u->storedRule = [](db::Query &q, const std::vector<db::Result> &pais) {
            if (pais.empty()) return;
            // The id comes from the order's row passed in, not from the line being posted. One
            // item is enough to refuse; the exception leaves through applyUpdates, so the commit
            // is not reached.
            const QVariant itens = q.database()->scalar(
                QStringLiteral("SELECT count(*) FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = :ordem"),
                db::Params{{QStringLiteral("ordem"), pais.front().value(0, QStringLiteral("id_ordem_compra_gado"))}});
            if (db::variantToInt(itens) > 0) throw ComItens();
        };
    }
    negociacao.afterPost = [&banco](db::Query &q) {
        try {
            db::Transaction t(banco);
            q.applyUpdates();
            t.commit();
        } catch (const ComItens &) {
            // back to editing the price as typed
            q.edit();
            // The text is shown here and Abort takes the place of the refusal, while other errors
            // go on to the caller unchanged.
            ui::warning(compra::kMsgNegociacaoComItens);
            throw Abort();
        } catch (...) {
            q.edit();
            throw;
        }
    };
}

compra::PesagensPesoVivo pesagensPesoVivo(db::Database &banco, qlonglong ordem) {
    // An aggregate without GROUP BY returns one row even with no weighings, so row 0 exists and
    // reads 0 and 0. The sum travels as text to reach Decimal without passing through a double. A
    // weighing with a null first weight adds nothing to the sum but is still counted.
    const db::Result r = banco.exec(
        QStringLiteral("SELECT coalesce(sum(c.peso1 + coalesce(c.peso2, 0)), 0)::text, count(*)\n"
                       "  FROM valto_pec.carcaca_pesagem c\n"
                       "  JOIN valto_pec.lote_abate l ON l.id_lote_abate = c.id_lote_abate\n"
                       " WHERE l.id_ordem_compra_gado = :ordem"),
        {{QStringLiteral("ordem"), ordem}});
    compra::PesagensPesoVivo p;
    p.peso_abate = Decimal::parse(r.value(0, 0).toString()).value_or(Decimal());
    p.cabecas = int(db::variantToInt(r.value(0, 1)));
    return p;
}

// Fills the order's row but does not post it: the dataset is left in edit for the caller. The
// input fields may be missing or null and then count as zero, while the three result fields must
// exist.
void atualizaNegociacaoPesoVivo(db::Database &banco, db::Query &ordem) {
    if (!ordem.editing()) ordem.edit();
    auto campo = [&](const char *nome) { return ordem.findField(QString::fromLatin1(nome)); };
    auto valor = [&](const char *nome) {
        const db::Field f = campo(nome);
        return f.isValid() && !f.isNull() ? f.asDecimal() : Decimal();
    };
    const qlonglong id = ordem.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).asInteger();
    const auto pesagens = pesagensPesoVivo(banco, id);
    // Read from the table, not from the dataset, whose value may be older or edited.
    const QVariant balancao = banco.scalar(
        QStringLiteral("SELECT peso_liquido_balancao::text FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = :ordem"),
        db::Params{{QStringLiteral("ordem"), id}});
    const Decimal pesoBalancao =
        db::isNullValue(balancao) ? Decimal() : Decimal::parse(balancao.toString()).value_or(Decimal());
    const auto r = compra::resultadoPesoVivo(valor("PESO_ORIGEM"), valor("RENDIMENTO_NEGOCIADO"), pesoBalancao, pesagens);
    campo("RENDIMENTO_REAL").setAsDecimal(r.rendimento_real);
    campo("QUEBRA_PESO_VIAGEM_CB").setAsDecimal(r.quebra_peso_viagem);
    campo("QUEBRA_SOBRA_CB").setAsDecimal(r.quebra_sobra);
    // without a weighing the big-scale weight keeps what the row shows
    if (pesagens.cabecas <= 0) return;
    if (const db::Field f = campo("PESO_LIQUIDO_BALANCAO"); f.isValid()) f.setValue(balancao);
}

bool AgruparPorIdade(db::Database &banco, qlonglong codigoEmpresa) {
    const QVariant v = banco.scalar(QStringLiteral("SELECT acerto_por_idade_animal FROM valto_pec.parametro_ordem_compra_gado\n"
                                                   " WHERE codigo_empresa = :empresa"),
                                    db::Params{{QStringLiteral("empresa"), codigoEmpresa}});
    // A company without a parameter row, or with a null setting, does not group by age.
    return !db::isNullValue(v) && db::variantToInt(v) == 1;
}

} // namespace valto::ordens
