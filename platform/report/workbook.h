#pragma once
// A spreadsheet workbook (.xlsx) written with libxlsxwriter. The file appears
// only when save() succeeds; until then an existing file stays as it was.

#include <QDateTime>
#include <QString>
#include <memory>

namespace valto::report {

class Workbook {
public:
    explicit Workbook(const QString &path);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // Adds a sheet; an empty name takes the library's default. Returns its index.
    int addSheet(const QString &name = QString());
    void writeString(int sheet, int row, int col, const QString &text);
    void writeNumber(int sheet, int row, int col, double value);
    void writeDateTime(int sheet, int row, int col, const QDateTime &value, bool withTime);
    void setColumnWidth(int sheet, int col, double width);
    // Writes the file; throws valto::Error on failure.
    void save();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace valto::report
