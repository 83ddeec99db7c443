#include "sqlmarkers.h"

namespace valto {

void replaceAfterMarker(QStringList &sql, const QString &marker, const QStringList &newLines) {
    for (int i = int(sql.size()) - 1; i >= 1; --i) {
        if (sql[i].contains(marker)) {
            sql.erase(sql.begin() + i, sql.end());
            break;
        }
    }
    sql << marker << newLines;
}

} // namespace valto
