#pragma once
// Small pieces the editor's windows share: building controls and reading a
// row's values without caring whether a field is there.

#include "framework/dbcontrols.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"

#include <QHBoxLayout>
#include <QLabel>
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

// Controls side by side on one line of a form. `aEsquerda`: packed at the
// left, so a caption stands beside the box it names, not spread over the row.
inline QHBoxLayout *linha(std::initializer_list<QWidget *> ws, bool aEsquerda = false) {
    auto *h = new QHBoxLayout;
    for (QWidget *w : ws) h->addWidget(w);
    if (aEsquerda) h->addStretch(1);
    return h;
}

// A payee's document caption and edit mask, CPF for a person, CNPJ otherwise
// (the masks are the ERP's configuration).
inline void mostraDocumentoFavorecido(db::Database &d, bool fisica, QLabel *rotulo, ui::DBEdit *documento) {
    rotulo->setText(fisica ? S("CPF") : S("CNPJ"));
    const QVariant mascara = d.scalar(fisica ? S("SELECT mascara_cpf FROM VALTO.CONFIG_VALTO LIMIT 1")
                                             : S("SELECT mascara_cnpj FROM VALTO.CONFIG_VALTO LIMIT 1"));
    documento->setEditMask(db::isNullValue(mascara) ? QString() : mascara.toString());
}

} // namespace valto::ordens
