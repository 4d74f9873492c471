#pragma once
// The venue-editable layouts: plain GBK text files in the program folder with
// "[名字]" variables, filled into a Document. The format is described in
// TEMPLATES.md beside this file.
#include "document.h"
#include "printer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd::print {

inline constexpr char16_t TemplateExtension[] = u".fdt";

using Variables = QHash<QString, QString>;

struct Template {
    // A piece of a cell: literal text, or the name of a variable.
    struct Piece {
        bool variable = false;
        QString text;
    };
    struct Line {
        Row row;                                  // layout of the row; cell texts unused
        std::vector<std::vector<Piece>> cells;    // what each cell prints
        bool detail = false;                      // repeated once per data line
    };

    PageSetup page;
    QString fontFamily = QString::fromUtf16(DefaultFontFamily);
    double fontPt = 9;
    std::vector<Line> lines;
    QStringList problems; // lines the parser did not understand (they print nothing)

    static Template parse(const QString& text);
    // Every variable name the template uses, in order of first use.
    QStringList variableNames() const;
};

// "<baseName>.fdt" in the program folder.
QString templateFile(const ProgramFolder& folder, const QString& baseName);
// The template of that file; nothing when the file does not exist.
std::optional<Template> loadTemplate(const ProgramFolder& folder, const QString& baseName);

// Fills the template. Consecutive detail rows form one band printed once per
// entry of `lines`; a detail row reads the line's variables first, then `vars`.
// A name found in neither prints empty and is listed in `unknown`.
Document fill(const Template& tpl, const Variables& vars, const std::vector<Variables>& lines = {},
              QStringList* unknown = nullptr);

// How much a custom layout's page grows for its data lines: the whole part of
// (lines - 1) x rowHeight x 2.8, in tenths of a millimetre (rowHeight is the
// [主项数据高度] switch; a text that is not a number gives no growth).
double pageGrowthMm(int lines, const QString& rowHeight);

// The template from the program folder filled and grown (page growth in
// millimetres); nothing when the file is missing.
std::optional<Document> templateDocument(const ProgramFolder& folder, const QString& baseName, const Variables& vars,
                                         const std::vector<Variables>& lines, double growthMm = 0);

// Prints a template from the program folder (variables, data lines, page growth
// in millimetres) as `job`, named after the template. Skipped when the file is missing.
// `document` receives what was printed (to keep it when it did not reach its printer).
JobOutcome printTemplate(Printers& printers, const ProgramFolder& folder, const QString& baseName, const Variables& vars,
                         const std::vector<Variables>& lines, Job job, double growthMm = 0,
                         Document* document = nullptr);

} // namespace fd::print
