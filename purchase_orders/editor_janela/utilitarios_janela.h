#pragma once
// Small pieces the editor's windows share: building controls and reading a
// row's values without caring whether a field is there.

#include "framework/dbcontrols.h"
#include "platform/db/query.h"
#include "platform/db/values.h"

#include <QString>
#include <QToolButton>
#include <QVariant>

namespace valto::ordens {

inline QString S(const char *s) { return QString::fromUtf8(s); }

inline ui::DBEdit *edit(QWidget *pai, const char *nome, int largura = 0, bool somenteLeitura = false) {
    auto *e = new ui::DBEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura) e->setMaximumWidth(largura);
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

inline QToolButton *botao(QWidget *pai, const char *nome, const char *texto, const char *dica) {
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(S(texto));
    b->setToolTip(S(dica));
    return b;
}

// A null value reads as 0.
inline int inteiro(const QVariant &v) { return db::isNullValue(v) ? 0 : int(db::variantToInt(v)); }

// The value of a field, or of its other spelling; invalid when neither is there.
inline QVariant campo(db::Query &q, const char *nome, const char *alternativo = nullptr) {
    db::Field f = q.findField(S(nome));
    if (!f.isValid() && alternativo) f = q.findField(QString::fromLatin1(alternativo));
    return f.isValid() ? f.value() : QVariant();
}

} // namespace valto::ordens
