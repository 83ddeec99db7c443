#pragma once
// What the title editor's window tests share: the demo database, a fixed
// clock, the title dataset and the editor shown on stored titles in edit.

#include "framework/dbgrid.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace valto::test {

class EditorTituloComBanco : public ::testing::Test {
protected:
    using Editor = ui::TF_Titulo_Pagar_Detalhe;

    titulos::TituloPagarDados &dados() {
        if (!dadosPtr) dadosPtr = std::make_unique<titulos::TituloPagarDados>(database);
        return *dadosPtr;
    }
    // The editor on stored titles in edit, one after the other in the same window.
    void comEditor(std::initializer_list<qlonglong> chaves, const std::function<void(Editor &, qlonglong)> &acao) {
        std::unique_ptr<Editor> editor;
        for (qlonglong chave : chaves) {
            dados().abre(chave);
            dados().Q_TituloPagar->edit();
            if (!editor) editor = std::make_unique<Editor>(dados());
            editor->show();
            acao(*editor, chave);
            if (dados().Q_TituloPagar->editing()) dados().Q_TituloPagar->cancel();
            editor->hide();
        }
    }
    void comEditor(qlonglong chave, const std::function<void(Editor &)> &acao) {
        comEditor({chave}, [&](Editor &e, qlonglong) { acao(e); });
    }
    static QStringList cabecalhos(ui::DbGrid *g) {
        QStringList l;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            l << g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return l;
    }

    TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    std::unique_ptr<titulos::TituloPagarDados> dadosPtr;
};

} // namespace valto::test
