#include "document.h"

namespace fd::print {

Row Row::line(const QString& text, Align align, double fontPt, bool bold)
{
    Row r;
    r.cells.push_back(Cell{text, 1, align});
    r.fontPt = fontPt;
    r.bold = bold;
    return r;
}

Row Row::columns(std::vector<Cell> cells, double heightMm)
{
    Row r;
    r.cells = std::move(cells);
    r.heightMm = heightMm;
    return r;
}

Row Row::rule()
{
    Row r;
    r.kind = Kind::Rule;
    return r;
}

Row Row::gap(double heightMm)
{
    Row r;
    r.kind = Kind::Gap;
    r.heightMm = heightMm;
    return r;
}

QString Row::plainText() const
{
    switch (kind) {
    case Kind::Rule:
        return QStringLiteral("---");
    case Kind::Gap:
        return {};
    case Kind::Text:
        break;
    }
    QStringList parts;
    for (const Cell& c : cells)
        parts << c.text;
    return parts.join(u'\t');
}

QStringList Document::textRows() const
{
    QStringList out;
    for (const Row& r : rows)
        if (r.kind != Row::Kind::Gap)
            out << r.plainText();
    return out;
}

} // namespace fd::print
