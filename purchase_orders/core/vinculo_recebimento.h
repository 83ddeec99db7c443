#pragma once
// A purchase order's link to a receiving order: the origin shown for it, the
// search of receiving orders no order holds yet, the link's state as stored
// and the link and unlink, which the database's package refuses once a lot of
// the order is released for billing. After either, the stored link is what the
// caller shows: it is read back in the same transaction.

#include <QString>
#include <QVariant>

namespace valto::db {
class Database;
class Query;
}

namespace valto::compra {

inline const QString kVincularRecebimento = QStringLiteral("Vincular Recebimento");
inline const QString kDesfazerVinculo = QString::fromUtf8("Desfazer Vínculo");
inline const QString kMsgOrdemLiberadaFaturamento =
    QString::fromUtf8("Operação não permitida! Ordem de Compra Liberada para Faturamento!");
inline const QString kMsgInformeOrdemRecebimento = QStringLiteral("Informe a Ordem de Recebimento!");

// The origin text of a receiving order; invalid when there is none (or no key).
QVariant procedenciaOrdemRecebimento(db::Database &db, const QVariant &idOrdemRecebimento);

// The search statement: receiving orders no order links yet, "Código" and "Procedência".
QString sqlPesquisaOrdemRecebimento();

// The link as stored: the receiving order (null when none) and whether any lot
// of the order is released for billing.
struct EstadoVinculo {
    QVariant idOrdemRecebimento;
    bool liberadoFaturamento = false;
    bool vinculado() const;
};
EstadoVinculo estadoVinculo(db::Database &db, qlonglong ordem);

// The button's caption for a state: the link's, not the screen's.
QString legendaVinculo(const EstadoVinculo &e);

// Links or unlinks through the package in one transaction and reads the stored
// link back. `linhaOrdem`, the order's row when given, keeps its row version, so
// a later save of it is not refused for the package's own write.
EstadoVinculo vinculaOrdemRecebimento(db::Database &db, db::Query *linhaOrdem, qlonglong ordem,
                                      qlonglong idOrdemRecebimento);
EstadoVinculo desvinculaOrdemRecebimento(db::Database &db, db::Query *linhaOrdem, qlonglong ordem);

} // namespace valto::compra
