/*
 * Collects sheets and cells in a libxlsxwriter workbook that is written under a temporary name and
 * renamed to the real path at the end. Sheets are addressed by the index addSheet() returns. An
 * error the library reports for a cell or column does not throw at once; the first one is
 * remembered and makes save() fail. save() must be the last call, since closing the workbook frees
 * it together with its sheets.
 */
#include "workbook.h"

#include "platform/core/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

namespace valto::report {

// wb is set from construction until save() takes it, and the destructor relies on that. The sheets
// and formats belong to wb and die with it.
struct Workbook::Impl {
    QString path;
    QString tempPath;
    lxw_workbook *wb = nullptr;
    std::vector<lxw_worksheet *> sheets;
    lxw_format *dateFormat = nullptr;
    lxw_format *dateTimeFormat = nullptr;
    lxw_error firstError = LXW_NO_ERROR;

    lxw_worksheet *sheet(int i) const {
        if (i < 0 || size_t(i) >= sheets.size()) throw Error(QStringLiteral("Planilha inexistente: %1").arg(i));
        return sheets[size_t(i)];
    }
    void check(lxw_error e) {
        if (e != LXW_NO_ERROR && firstError == LXW_NO_ERROR) firstError = e;
    }
};

Workbook::Workbook(const QString &path) : d(std::make_unique<Impl>()) {
    d->path = path;
    QFileInfo info(path);
    // The temporary file lies beside the target because a rename cannot cross file systems.
    QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // Without this the file would be deleted when tmp goes out of scope at the end of the
    // constructor.
    tmp.setAutoRemove(false);
    if (!tmp.open())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, tmp.errorString()));
    d->tempPath = tmp.fileName();
    tmp.close();
    d->wb = workbook_new(QFile::encodeName(d->tempPath).constData());
    if (!d->wb) {
        // A constructor that throws gets no destructor call, so the file is removed here.
        QFile::remove(d->tempPath);
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    }
    d->dateFormat = workbook_add_format(d->wb);
    format_set_num_format(d->dateFormat, "dd/mm/yyyy");
    d->dateTimeFormat = workbook_add_format(d->wb);
    format_set_num_format(d->dateTimeFormat, "dd/mm/yyyy hh:mm:ss");
}

Workbook::~Workbook() {
    if (d->wb) {
        // Still set means save() never ran: closing frees the library's memory, and the file it
        // writes is discarded.
        workbook_close(d->wb);
        QFile::remove(d->tempPath);
    }
}

int Workbook::addSheet(const QString &name) {
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(d->wb, name.isEmpty() ? nullptr : utf8.constData());
    if (!ws) throw Error(QStringLiteral("Nome de planilha inválido: %1").arg(name));
    d->sheets.push_back(ws);
    return int(d->sheets.size()) - 1;
}

void Workbook::writeString(int sheet, int row, int col, const QString &text) {
    d->check(worksheet_write_string(d->sheet(sheet), lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), nullptr));
}

void Workbook::writeNumber(int sheet, int row, int col, double value) {
    d->check(worksheet_write_number(d->sheet(sheet), lxw_row_t(row), lxw_col_t(col), value, nullptr));
}

void Workbook::writeDateTime(int sheet, int row, int col, const QDateTime &value, bool withTime) {
    lxw_datetime dt{};
    dt.year = value.date().year();
    dt.month = value.date().month();
    dt.day = value.date().day();
    if (withTime) {
        dt.hour = value.time().hour();
        dt.min = value.time().minute();
        dt.sec = value.time().second() + value.time().msec() / 1000.0;
    }
    d->check(worksheet_write_datetime(d->sheet(sheet), lxw_row_t(row), lxw_col_t(col), &dt,
                                      withTime ? d->dateTimeFormat : d->dateFormat));
}

void Workbook::setColumnWidth(int sheet, int col, double width) {
    d->check(worksheet_set_column(d->sheet(sheet), lxw_col_t(col), lxw_col_t(col), width, nullptr));
}

void Workbook::save() {
    lxw_workbook *wb = d->wb;
    // Cleared before closing, because workbook_close frees the workbook even when it fails and the
    // destructor must not close it again after a throw.
    d->wb = nullptr;
    lxw_error e = workbook_close(wb);
    if (e == LXW_NO_ERROR) e = d->firstError;
    if (e != LXW_NO_ERROR) {
        QFile::remove(d->tempPath);
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                        .arg(d->path, QString::fromUtf8(lxw_strerror(e))));
    }
    if (std::rename(QFile::encodeName(d->tempPath).constData(), QFile::encodeName(d->path).constData()) != 0) {
        QFile::remove(d->tempPath);
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(d->path));
    }
    // QTemporaryFile creates its file for the owner alone, and the rename keeps that mode.
    QFile::setPermissions(d->path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace valto::report
