/*
 * Implements the row builders, the plain-text view of rows, resolution of a width setting against
 * the known widths, and a JSON round trip for documents. toJson writes enums by name from two
 * fixed tables, and fromJson maps names back to enum values by table position, so each table's
 * order must follow its enum. fromJson refuses unparseable text, a non-positive page size and any
 * unknown kind or align name, and fills absent values with defaults.
 */
#include "document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace fd::print {

Row Row::line(const QString& text, Align align, double fontPt, bool bold)
{
    Row r;
    // A lone cell's weight is irrelevant: it takes the whole row whatever the value.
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
    // Gaps are left out, so a document of only gaps gives an empty list; a text row with no cells
    // gives an empty string.
    for (const Row& r : rows)
        if (r.kind != Row::Kind::Gap)
            out << r.plainText();
    return out;
}

QString nearestWidth(const QString& setting, const QStringList& widths, const QString& fallback,
                     const QString& caption, QString* note)
{
    // An exact text match returns before any note is written, so `note` is left untouched then.
    if (widths.contains(setting))
        return setting;
    bool ok = false;
    const double asked = setting.trimmed().toDouble(&ok);
    QString chosen = fallback;
    if (ok) {
        // best stays -1 until the first candidate; on a tie the earlier width wins. Example: "100"
        // against {"76","80","120"} gives distances 24, 20, 20, so "80" is chosen.
        double best = -1;
        for (const QString& w : widths) {
            const double d = std::abs(w.toDouble() - asked);
            if (best < 0 || d < best) {
                best = d;
                chosen = w;
            }
        }
    }
    // The note is written whenever the setting is not listed, including when a non-number or an
    // empty widths list leaves `fallback` chosen.
    if (note)
        *note = QStringLiteral("[%1]“%2”没有对应的打印格式，已按%3毫米格式打印").arg(caption, setting, chosen);
    return chosen;
}

namespace {

// E(i) in enumOf turns a position back into an enum value, so these arrays must list names in the
// enum's declaration order.
const char* const kindNames[] = {"text", "rule", "gap"};
const char* const alignNames[] = {"left", "center", "right"};

template <typename E, size_t N>
std::optional<E> enumOf(const QJsonValue& v, const char* const (&names)[N])
{
    // The match is case-sensitive, and a non-string value reads as an empty string that matches no
    // name.
    for (size_t i = 0; i < N; ++i)
        if (v.toString() == QLatin1String(names[i]))
            return E(i);
    return std::nullopt;
}

} // namespace

QString Document::toJson() const
{
    QJsonArray rowsJson;
    for (const Row& r : rows) {
        QJsonArray cellsJson;
        for (const Cell& c : r.cells)
            cellsJson.append(QJsonObject{{"text", c.text}, {"weight", c.weight},
                                         {"align", QLatin1String(alignNames[int(c.align)])}});
        rowsJson.append(QJsonObject{{"kind", QLatin1String(kindNames[int(r.kind)])},
                                    {"cells", cellsJson},
                                    {"fontPt", r.fontPt},
                                    {"bold", r.bold},
                                    {"boxed", r.boxed},
                                    {"heightMm", r.heightMm}});
    }
    const QJsonObject pageJson{{"widthMm", page.widthMm},   {"heightMm", page.heightMm},
                               {"topMm", page.topMm},       {"bottomMm", page.bottomMm},
                               {"leftMm", page.leftMm},     {"rightMm", page.rightMm}};
    const QJsonObject doc{{"page", pageJson}, {"fontFamily", fontFamily}, {"fontPt", fontPt}, {"rows", rowsJson}};
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

std::optional<Document> Document::fromJson(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonObject o = json.object();
    const QJsonObject p = o.value("page").toObject();
    Document d;
    // Absent page values read as 0, so a missing width or height fails the check below.
    d.page = {p.value("widthMm").toDouble(),  p.value("heightMm").toDouble(), p.value("topMm").toDouble(),
              p.value("bottomMm").toDouble(), p.value("leftMm").toDouble(),   p.value("rightMm").toDouble()};
    if (d.page.widthMm <= 0 || d.page.heightMm <= 0)
        return std::nullopt;
    // Document-level font values keep the struct defaults when absent or of the wrong type; row
    // numbers default to 0 and cell weight to 1.
    d.fontFamily = o.value("fontFamily").toString(d.fontFamily);
    d.fontPt = o.value("fontPt").toDouble(d.fontPt);
    for (const QJsonValue& rv : o.value("rows").toArray()) {
        const QJsonObject ro = rv.toObject();
        const auto kind = enumOf<Row::Kind>(ro.value("kind"), kindNames);
        // A missing or unknown kind refuses the whole text rather than dropping the row.
        if (!kind)
            return std::nullopt;
        Row r;
        r.kind = *kind;
        r.fontPt = ro.value("fontPt").toDouble();
        r.bold = ro.value("bold").toBool();
        r.boxed = ro.value("boxed").toBool();
        r.heightMm = ro.value("heightMm").toDouble();
        for (const QJsonValue& cv : ro.value("cells").toArray()) {
            const QJsonObject co = cv.toObject();
            const auto align = enumOf<Align>(co.value("align"), alignNames);
            if (!align)
                return std::nullopt;
            r.cells.push_back({co.value("text").toString(), co.value("weight").toDouble(1), *align});
        }
        d.rows.push_back(std::move(r));
    }
    return d;
}

} // namespace fd::print
