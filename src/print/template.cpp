/*
 * Reads line-based text templates and turns them into Documents. parse walks the text once and
 * skips lines starting with #. The directives @page, @font and @columns set the page, the font and
 * the current column weights. Every other line becomes a row: a dash rule, or cells split at |
 * whose text is cut into literal pieces and [variables]. fill then replaces variables, from a data
 * line before the shared variables, and repeats each run of detail rows once per data line.
 * loadTemplate decodes the file from GBK, and printTemplate grows the page, fills and prints,
 * reporting a missing file as a skipped job.
 */
#include "template.h"

#include "common/gbk.h"
#include "common/money.h"
#include "common/paths.h"

#include <QFile>
#include <QRegularExpression>

namespace fd::print {

namespace {

// Splits "a=1 b=\"x y\" c" into tokens, keeping quoted blanks.
QStringList tokens(QStringView text)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    bool any = false;
    // A quote toggles quoting and is dropped from the token, and a blank outside quotes ends the
    // token. Example: a=1 b="x y" c gives a=1, b=x y and c. Runs of blanks give no empty tokens,
    // while "" alone gives one empty token.
    for (QChar ch : text) {
        if (ch == u'"') {
            quoted = !quoted;
            any = true;
        } else if (ch.isSpace() && !quoted) {
            if (any)
                out << cur;
            cur.clear();
            any = false;
        } else {
            cur += ch;
            any = true;
        }
    }
    if (any)
        out << cur;
    return out;
}

// nullopt for text that is not a number, so callers can report the word as a problem.
std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Only these three lowercase words match; anything else is nullopt.
std::optional<Align> alignWord(const QString& w)
{
    if (w == u"left")
        return Align::Left;
    if (w == u"center")
        return Align::Center;
    if (w == u"right")
        return Align::Right;
    return std::nullopt;
}

// A cell's text: literal pieces and [variables]; "\" escapes the next character.
std::vector<Template::Piece> pieces(QStringView text)
{
    std::vector<Template::Piece> out;
    QString lit;
    auto flush = [&] {
        if (!lit.isEmpty())
            out.push_back({false, lit});
        lit.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A trailing backslash with nothing after it stays in the literal as a plain character.
        if (ch == u'\\' && i + 1 < text.size()) {
            lit += text[++i];
        } else if (ch == u'[') {
            // A [ without a closing ] makes the rest of the text literal. Example: 合计：[ 应收 ]元
            // gives the literal 合计：, the variable 应收 with its blanks trimmed, and the literal 元.
            const qsizetype end = text.indexOf(u']', i + 1);
            if (end < 0) {
                lit += text.mid(i);
                break;
            }
            flush();
            out.push_back({true, text.mid(i + 1, end - i - 1).trimmed().toString()});
            i = end;
        } else {
            lit += ch;
        }
    }
    flush();
    return out;
}

// Cells of a row line, split at "|" that is not escaped; blanks around each cell dropped.
QStringList splitCells(QStringView text)
{
    QStringList out;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The backslash is kept with the escaped character so that pieces can honour it later, and
        // only an unescaped | splits. Example: a | b\|c gives a and b\|c.
        if (text[i] == u'\\' && i + 1 < text.size()) {
            cur += text[i];
            cur += text[++i];
        } else if (text[i] == u'|') {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += text[i];
        }
    }
    // The last cell is always appended, so a line with no | is one cell and an empty line is one
    // empty cell.
    out << cur.trimmed();
    return out;
}

// Weights and alignments of the latest valid @columns, index-aligned. A bad @columns empties both.
struct Columns {
    std::vector<double> weights;
    std::vector<Align> aligns;
};

} // namespace

Template Template::parse(const QString& text)
{
    Template t;
    Columns columns;
    static const QRegularExpression ruleLine(QStringLiteral("^-{3,}$"));
    // Windows line ends are normalised, and trailing blank lines are dropped so they add no empty
    // rows at the end. Blank lines between rows still become rows of one empty cell.
    QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString raw = lines[n];
        const QString trimmed = raw.trimmed();
        auto problem = [&](const QString& what) {
            // Each problem is recorded as the 1-based line number and the raw line, and parsing
            // goes on afterwards.
            t.problems << QStringLiteral("%1: %2").arg(n + 1).arg(what);
        };
        if (trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'@')) {
            QStringList words = tokens(QStringView(trimmed).mid(1));
            const QString directive = words.value(0);
            words.removeFirst();
            if (directive == u"page") {
                for (const QString& w : words) {
                    const QString key = w.section(u'=', 0, 0);
                    const QString value = w.section(u'=', 1);
                    // margins takes four comma-separated numbers in the order top, bottom, left,
                    // right. Any other count, including entries that are not numbers, is a problem
                    // and leaves all four margins unchanged.
                    if (key == u"margins") {
                        const QStringList m = value.split(u',');
                        std::vector<double> v;
                        for (const QString& s : m)
                            if (auto d = number(s.trimmed()))
                                v.push_back(*d);
                        if (v.size() != 4) {
                            problem(raw);
                            continue;
                        }
                        t.page.topMm = v[0];
                        t.page.bottomMm = v[1];
                        t.page.leftMm = v[2];
                        t.page.rightMm = v[3];
                        continue;
                    }
                    const auto d = number(value);
                    double* field = key == u"width"    ? &t.page.widthMm
                                    : key == u"height" ? &t.page.heightMm
                                    : key == u"top"    ? &t.page.topMm
                                    : key == u"bottom" ? &t.page.bottomMm
                                    : key == u"left"   ? &t.page.leftMm
                                    : key == u"right"  ? &t.page.rightMm
                                                       : nullptr;
                    // An unknown key or a value that is not a number is a problem for that word
                    // only; the other words of the line still apply.
                    if (field && d)
                        *field = *d;
                    else
                        problem(raw);
                }
            } else if (directive == u"font") {
                for (const QString& w : words) {
                    const QString key = w.section(u'=', 0, 0);
                    const QString value = w.section(u'=', 1);
                    if (key == u"size" && number(value))
                        t.fontPt = *number(value);
                    else if (key == u"family" && !value.isEmpty())
                        t.fontFamily = value;
                    else
                        problem(raw);
                }
            } else if (directive == u"columns") {
                // Each @columns replaces the previous set. A word is a weight or weight:alignment,
                // with left as the default, and one bad word clears the whole set. Example:
                // @columns 4 2:right 2:right.
                columns = {};
                for (const QString& w : words) {
                    const auto weight = number(w.section(u':', 0, 0));
                    const auto align = w.contains(u':') ? alignWord(w.section(u':', 1)) : std::optional(Align::Left);
                    if (!weight || !align) {
                        problem(raw);
                        columns = {};
                        break;
                    }
                    columns.weights.push_back(*weight);
                    columns.aligns.push_back(*align);
                }
            } else {
                problem(raw);
            }
            continue;
        }

        // A row: optional {options}, then a rule or cells.
        Line line;
        QStringView body = QStringView(raw);
        std::optional<Align> rowAlign;
        // Options in braces apply to this row. An alignment word overrides every cell's alignment,
        // bold and box style the row, and detail marks it for repetition. size= and height= take
        // numbers, and any other word is a problem.
        if (body.trimmed().startsWith(u'{')) {
            body = body.trimmed();
            const qsizetype end = body.indexOf(u'}');
            if (end < 0) {
                problem(raw);
                continue;
            }
            for (const QString& w : tokens(body.mid(1, end - 1))) {
                const QString key = w.section(u'=', 0, 0);
                const QString value = w.section(u'=', 1);
                if (auto a = alignWord(w))
                    rowAlign = a;
                else if (w == u"bold")
                    line.row.bold = true;
                else if (w == u"box")
                    line.row.boxed = true;
                else if (w == u"detail")
                    line.detail = true;
                else if (key == u"size" && number(value))
                    line.row.fontPt = *number(value);
                else if (key == u"height" && number(value))
                    line.row.heightMm = *number(value);
                else
                    problem(raw);
            }
            body = body.mid(end + 1);
        }
        // Three or more dashes after the options make a rule row, and the options still apply to
        // it.
        if (ruleLine.match(body.trimmed()).hasMatch()) {
            line.row.kind = Row::Kind::Rule;
            t.lines.push_back(std::move(line));
            continue;
        }
        const QStringList cells = splitCells(body);
        // Column settings apply only when the row has more than one cell and exactly as many cells
        // as weights. Otherwise the cells keep the Cell defaults.
        const bool useColumns = cells.size() > 1 && size_t(cells.size()) == columns.weights.size();
        for (qsizetype i = 0; i < cells.size(); ++i) {
            Cell c;
            if (useColumns) {
                c.weight = columns.weights[size_t(i)];
                c.align = columns.aligns[size_t(i)];
            }
            if (rowAlign)
                c.align = *rowAlign;
            line.row.cells.push_back(c);
            // row.cells and cells stay index-aligned, which fill relies on when it writes each
            // cell's text.
            line.cells.push_back(pieces(cells[i]));
        }
        t.lines.push_back(std::move(line));
    }
    return t;
}

// Lists each variable name once, in order of first use.
QStringList Template::variableNames() const
{
    QStringList out;
    for (const Line& l : lines)
        for (const auto& cell : l.cells)
            for (const Piece& p : cell)
                if (p.variable && !out.contains(p.text))
                    out << p.text;
    return out;
}

QString templateFile(const ProgramFolder& folder, const QString& baseName)
{
    return folder.file(baseName + QString::fromUtf16(TemplateExtension));
}

std::optional<Template> loadTemplate(const ProgramFolder& folder, const QString& baseName)
{
    QFile f(templateFile(folder, baseName));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that cannot be opened gives nullopt, and its contents are decoded as GBK.
    return Template::parse(fromGbk(f.readAll()));
}

Document fill(const Template& tpl, const Variables& vars, const std::vector<Variables>& lines, QStringList* unknown)
{
    Document doc;
    doc.page = tpl.page;
    doc.fontFamily = tpl.fontFamily;
    doc.fontPt = tpl.fontPt;

    auto put = [&](const Template::Line& l, const Variables* data) {
        Row row = l.row;
        for (size_t i = 0; i < l.cells.size(); ++i) {
            QString text;
            for (const Template::Piece& p : l.cells[i]) {
                if (!p.variable) {
                    text += p.text;
                } else if (data && data->contains(p.text)) {
                    text += data->value(p.text);
                } else if (vars.contains(p.text)) {
                    text += vars.value(p.text);
                } else if (unknown && !unknown->contains(p.text)) {
                    *unknown << p.text;
                }
            }
            row.cells[i].text = text;
        }
        doc.rows.push_back(std::move(row));
    };

    for (size_t i = 0; i < tpl.lines.size();) {
        if (!tpl.lines[i].detail) {
            put(tpl.lines[i], nullptr);
            ++i;
            continue;
        }
        // A run of consecutive detail lines is repeated as a block for each data line. Example:
        // detail lines A and B with three data lines give A1 B1 A2 B2 A3 B3, and with no data
        // lines the block disappears.
        size_t end = i;
        while (end < tpl.lines.size() && tpl.lines[end].detail)
            ++end;
        for (const Variables& data : lines)
            for (size_t j = i; j < end; ++j)
                put(tpl.lines[j], &data);
        i = end;
    }
    return doc;
}

double pageGrowthMm(int lines, const QString& rowHeight)
{
    // Exact decimals: 22.5 x 2.8 is 63, not 62.99...
    const auto h = Money::tryParse(rowHeight);
    // rowHeight is parsed as an exact decimal, and text that cannot be parsed gives no growth.
    if (!h)
        return 0;
    // Each line after the first adds rowHeight × 2.8 tenths of a millimetre, rounded toward zero.
    // Example: "22.5" with 3 lines gives 22.5 × 2.8 × 2 = 126, so 12.6 mm. With 0 lines the result
    // is -63, which shrinks the page by 6.3 mm.
    const Money v = *h * Money::parse(u"2.8") * std::int64_t(lines - 1);
    const Money whole = v < Money() ? v.ceil() : v.floor();
    return whole.toDouble() / 10.0;
}

std::optional<Document> templateDocument(const ProgramFolder& folder, const QString& baseName, const Variables& vars,
                                         const std::vector<Variables>& lines, double growthMm)
{
    auto tpl = loadTemplate(folder, baseName);
    if (!tpl)
        return std::nullopt;
    // The growth is added to the template's own height before filling.
    tpl->page.heightMm += growthMm;
    return fill(*tpl, vars, lines);
}

JobOutcome printTemplate(Printers& printers, const ProgramFolder& folder, const QString& baseName, const Variables& vars,
                         const std::vector<Variables>& lines, Job job, double growthMm, Document* document)
{
    // The job is always named after the template, whatever name the caller set.
    job.name = baseName;
    const auto doc = templateDocument(folder, baseName, vars, lines, growthMm);
    if (!doc) {
        JobOutcome skipped; // a venue without this layout prints nothing
        // The skipped result names the template and the requested printer but prints nothing, and
        // document is left untouched.
        skipped.job = baseName;
        skipped.asked = job.printer;
        return skipped;
    }
    if (document)
        *document = *doc;
    return print(printers, *doc, job);
}

} // namespace fd::print
