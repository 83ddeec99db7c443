#pragma once
// A row of a cached dataset whose write was refused (another session changed
// it, a commit failed, the row is held elsewhere) goes back to edit, or to
// insert when it was new, with the values it was posted with: the user
// corrects or cancels it instead of typing it again.

#include "platform/db/query.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace valto::ordens {

struct LinhaDigitada {
    bool nova = false;
    QString campoChave;
    QVariant chave;
    std::vector<std::pair<int, QVariant>> valores; // column, value as posted
};

// The current row as posted (its pending cached change), before the write.
LinhaDigitada guardaLinha(db::Query &q, const QString &campoChave);
// Puts the row back in edit with its refused change still cached (the
// dataset's afterCancel must give that change up), or, when it was new, back
// in insert with the values kept. Field-change hooks do not run meanwhile.
void retomaLinha(db::Query &q, const LinhaDigitada &linha);

// The save of a dialog that writes one row of a cached dataset on its own:
// posts the row when in edit and writes whatever is pending (a row an earlier
// refused save gave back pending is written again, never skipped), with
// `junto` run in the same transaction before the commit. Any refusal, the
// COMMIT's included, leaves the row back as typed (retomaLinha) and goes on.
void gravaLinha(db::Database &d, db::Query &q, const QString &campoChave, const std::function<void()> &junto = {});

} // namespace valto::ordens
