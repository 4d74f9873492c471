#pragma once
// A printable document built from data: rows of text top to bottom on a page
// whose size and margins are given in millimetres. Layouts (built-in or filled
// from a template) produce one; the printer output renders it.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd::print {

// The family every document uses unless told otherwise: it has the Chinese
// glyphs, and PDFs made with it keep their text.
inline constexpr char16_t DefaultFontFamily[] = u"WenQuanYi Zen Hei";

// Band heights of the ticket layouts are counted in screen pixels of the layout
// designer (96 per inch); the page length follows from them.
inline constexpr double MmPerLayoutUnit = 25.4 / 96.0;
inline double layoutUnitsToMm(double units) { return units * MmPerLayoutUnit; }

enum class Align { Left, Center, Right };

struct Cell {
    QString text;       // "\r" or "\n" start a new line inside the cell
    double weight = 1;  // share of the row's width, relative to the other cells
    Align align = Align::Left;
};

struct Row {
    enum class Kind { Text, Rule, Gap };
    Kind kind = Kind::Text;
    std::vector<Cell> cells;
    double fontPt = 0;    // 0: the document's size
    bool bold = false;
    bool boxed = false;   // a ruled box around every cell
    double heightMm = 0;  // least height; taller text makes the row taller

    // One cell across the whole width.
    static Row line(const QString& text, Align align = Align::Left, double fontPt = 0, bool bold = false);
    // Cells side by side; weights and alignments per cell.
    static Row columns(std::vector<Cell> cells, double heightMm = 0);
    static Row rule();
    static Row gap(double heightMm);

    // The row as recorded by the capture sink: cells joined by a tab, "---" for
    // a rule; gaps have no text.
    QString plainText() const;
};

struct PageSetup {
    double widthMm = 80;
    double heightMm = 100; // one page; content that does not fit goes on to the next
    double topMm = 0;
    double bottomMm = 0;
    double leftMm = 0;     // may be negative: some venues shift the print left
    double rightMm = 0;
};

struct Document {
    PageSetup page;
    QString fontFamily = QString::fromUtf16(DefaultFontFamily);
    double fontPt = 9;
    std::vector<Row> rows;

    Document& add(Row row)
    {
        rows.push_back(std::move(row));
        return *this;
    }
    // Every row that has text (rules as "---"), in order.
    QStringList textRows() const;

    // The whole document as JSON text, so that it can be kept and printed again
    // exactly as it was laid out; fromJson gives nothing for a text that is not one.
    QString toJson() const;
    static std::optional<Document> fromJson(const QString& text);
};

// The built-in layout for a width setting: the setting itself when `widths`
// holds it, else the nearest number among them, else `fallback` for a text that
// is no number. When it is not the setting itself, `note` says so in words that
// name the setting `caption` (e.g. "打印幅面").
QString nearestWidth(const QString& setting, const QStringList& widths, const QString& fallback,
                     const QString& caption, QString* note);

} // namespace fd::print
