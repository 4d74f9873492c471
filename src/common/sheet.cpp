/*
 * Reads a spreadsheet into rows of cell text and writes a header with data rows back, choosing CSV
 * or XLSX by the path's extension. XLSX reading opens the archive with libzip, loads the shared
 * strings, finds the first sheet through the workbook's relationships and turns each cell into
 * text, shortening numbers. CSV reading decodes UTF-8 when it can and GBK otherwise, then parses
 * quoting and line breaks. read drops trailing blank rows. CSV writing checks every cell fits GBK,
 * prefixes formula-like text and replaces the file whole; XLSX writing uses libxlsxwriter and
 * stores numbers as numbers.
 */
#include "sheet.h"
#include "gbk.h"
#include "money.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <xlsxwriter.h>
#include <zip.h>

#include <cmath>
#include <memory>

namespace fd::sheet {

namespace {

QString s(const char16_t* t) { return QString::fromUtf16(t); }

// --- reading .xlsx -------------------------------------------------------

struct ZipCloser {
    // zip_discard closes without writing anything back; the archive is opened read-only and never
    // changed.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// One member of the archive, or an empty array with *found false.
QByteArray member(zip_t* z, const QString& name, bool* found = nullptr)
{
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // A missing member, or one whose size is not known, is reported through *found rather than
    // thrown, so callers decide whether it is required.
    if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        if (found)
            *found = false;
        return {};
    }
    // A member far larger than any sheet we import is a damaged or hostile file.
    if (st.size > 256ull * 1024 * 1024)
        throw SheetError(s(u"文件太大，无法读取"));
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f)
        throw SheetError(s(u"文件已损坏，无法读取：") + name);
    // The whole member is read at once; a short read counts as damage.
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    if (got < 0 || zip_uint64_t(got) != st.size)
        throw SheetError(s(u"文件已损坏，无法读取：") + name);
    if (found)
        *found = true;
    return out;
}

// The text of an <si> or <is> element: every <t> inside it, runs included.
QString readRichText(QXmlStreamReader& x)
{
    // Called on the opening <si> or <is>; its name marks where to stop, so text from a following
    // element is never taken.
    const QString end = x.name().toString();
    QString out;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"t")
            out += x.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (x.isStartElement() && (x.name() == u"rPh" || x.name() == u"phoneticPr"))
            x.skipCurrentElement(); // phonetic guides are not part of the text
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return out;
}

QStringList sharedStrings(zip_t* z)
{
    bool found = false;
    const QByteArray xml = member(z, QStringLiteral("xl/sharedStrings.xml"), &found);
    QStringList out;
    // No shared-string table is allowed; every shared-string cell then resolves to empty text.
    if (!found)
        return out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si")
            out << readRichText(x);
    }
    if (x.hasError())
        throw SheetError(s(u"文件已损坏，无法读取"));
    return out;
}

// The path inside the archive of the workbook's first sheet.
QString firstSheetPath(zip_t* z)
{
    bool found = false;
    const QByteArray wb = member(z, QStringLiteral("xl/workbook.xml"), &found);
    if (!found)
        throw SheetError(s(u"不是有效的Excel文件（.xlsx）"));
    QString relId;
    {
        QXmlStreamReader x(wb);
        // Only the first <sheet> element is used; its relationship id is taken from the attribute
        // with prefix r.
        while (!x.atEnd() && relId.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"sheet")
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.name() == u"id" && a.prefix() == u"r")
                        relId = a.value().toString();
        }
    }
    // The relationship target is relative to xl/ unless it starts with a slash:
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", "/xl/worksheets/a.xml" gives
    // "xl/worksheets/a.xml".
    const QByteArray rels = member(z, QStringLiteral("xl/_rels/workbook.xml.rels"), &found);
    if (found && !relId.isEmpty()) {
        QXmlStreamReader x(rels);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Relationship" &&
                x.attributes().value(QStringLiteral("Id")) == relId) {
                QString target = x.attributes().value(QStringLiteral("Target")).toString();
                if (target.startsWith(u'/'))
                    return target.mid(1);
                return QStringLiteral("xl/") + target;
            }
        }
    }
    // With no relationship file or no matching id, the usual first-sheet path is tried.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "BC12" -> 54 (0-based column), -1 when there is no column part.
int columnOf(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    return i == 0 ? -1 : col - 1;
}

// A number as a spreadsheet stores it (binary double text) in its shortest
// form: 0.30000000000000004 -> "0.3", 13812345678 -> "13812345678".
QString numberText(const QString& raw)
{
    bool ok = false;
    const double d = raw.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return raw;
    // A whole number below 1e15 prints without a fraction, so a phone number stored as 13812345678
    // keeps all its digits.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    // Fifteen significant digits is what a double holds for sure.
    const QString g = QString::number(d, 'g', 15);
    if (!g.contains(u'e'))
        return g;
    // For exponent forms, fixed notation is trimmed: 1e-05 becomes "0.0000100000" and then
    // "0.00001"; 1e20 drops the ".0000000000" and keeps its digits.
    QString t = QString::number(d, 'f', 10);
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    return t;
}

Rows readXlsx(const QString& path)
{
    int err = 0;
    ZipPtr z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err));
    if (!z)
        throw SheetError(s(u"不是有效的Excel文件（.xlsx）：") + QFileInfo(path).fileName());
    const QStringList shared = sharedStrings(z.get());
    bool found = false;
    const QByteArray xml = member(z.get(), firstSheetPath(z.get()), &found);
    if (!found)
        throw SheetError(s(u"Excel文件中没有工作表"));

    Rows rows;
    QXmlStreamReader x(xml);
    QStringList row;
    int rowNo = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"row") {
            // The r attribute is 1-based; a row without one goes after the rows read so far.
            const int r = x.attributes().value(QStringLiteral("r")).toInt();
            rowNo = r > 0 ? r - 1 : int(rows.size());
            row.clear();
        } else if (x.isEndElement() && x.name() == u"row") {
            // Rows the sheet skipped become empty rows, so a row's index in the result matches its
            // place in the sheet.
            while (int(rows.size()) < rowNo)
                rows.emplace_back(); // rows the sheet skipped are empty
            rows.push_back(row);
        } else if (x.isStartElement() && x.name() == u"c") {
            const QString type = x.attributes().value(QStringLiteral("t")).toString();
            // A cell without a reference goes after the cells of its row already read.
            int col = columnOf(x.attributes().value(QStringLiteral("r")));
            if (col < 0)
                col = int(row.size());
            QString value;
            bool isValue = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"v") {
                    value = x.readElementText();
                    isValue = true;
                } else if (x.isStartElement() && x.name() == u"is") {
                    value = readRichText(x);
                } else if (x.isEndElement() && x.name() == u"c") {
                    break;
                }
            }
            // Shared strings are looked up by index, and an index outside the table gives empty
            // text; inline strings arrive already resolved.
            if (type == u"s") {
                const int idx = value.toInt();
                value = idx >= 0 && idx < shared.size() ? shared[idx] : QString();
            } else if (type == u"b") {
                value = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (isValue && (type.isEmpty() || type == u"n")) {
                value = numberText(value);
            }
            // 16384 columns is the XLSX limit, and the check also bounds the padding below.
            if (col > 16383)
                throw SheetError(s(u"文件已损坏，无法读取"));
            // Skipped columns become empty cells, so a cell's index matches its column.
            while (row.size() < col)
                row << QString();
            row << value;
        }
    }
    if (x.hasError())
        throw SheetError(s(u"文件已损坏，无法读取"));
    return rows;
}

// --- .csv ------------------------------------------------------------------

QString decodeCsv(const QByteArray& bytes)
{
    // A UTF-8 byte-order mark is dropped so it does not become part of the first cell.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Stateless strict decoding flags any invalid sequence; a file that is not valid UTF-8 as a
    // whole is read as GBK.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromGbk(bytes);
}

QString csvField(const QString& v)
{
    // A field with a comma, quote or line break is quoted and its quotes doubled: a"b,c becomes
    // "a""b,c".
    if (!v.contains(u',') && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r'))
        return v;
    QString q = v;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString cellText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    // Money has its own text form rather than the variant's conversion.
    if (v.typeId() == qMetaTypeId<Money>())
        return v.value<Money>().toString();
    return v.toString();
}

bool isNumberCell(const QVariant& v)
{
    // Cells counted as numbers skip csvSafe and are stored as numbers in XLSX.
    if (v.typeId() == qMetaTypeId<Money>())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A spreadsheet opening the file runs a cell beginning with one of these as a
// formula (a name like "=HYPERLINK(...)" becomes a link); a leading ' makes it
// text. A plain negative number ("-12.5") cannot run and stays a number.
QString csvSafe(const QString& v)
{
    static const QRegularExpression plainNegative(QStringLiteral("^-[0-9]+(\\.[0-9]+)?$"));
    // "=1+1" becomes "'=1+1" and "-3x" becomes "'-3x", while "-12.5" and text starting with
    // anything else are left as they are.
    if (v.isEmpty() || !QStringView(u"=+-@\t\r").contains(v.front()) || plainNegative.match(v).hasMatch())
        return v;
    return u'\'' + v;
}

// The first character of the text GBK has no code for (empty when it has one
// for every character).
QString notInGbk(const QString& v)
{
    // The whole text is round-tripped first, so the per-character search runs only when something
    // was lost.
    if (fromGbk(toGbk(v)) == v)
        return {};
    for (qsizetype i = 0; i < v.size();) {
        // A surrogate pair is tested as one character so a character beyond the basic plane is not
        // split.
        const qsizetype n = v.at(i).isHighSurrogate() && i + 1 < v.size() ? 2 : 1;
        const QString c = v.mid(i, n);
        if (fromGbk(toGbk(c)) != c)
            return c;
        i += n;
    }
    // No single character failed alone, so the whole text is reported.
    return v;
}

void writeCsv(const QString& path, const QStringList& header, const std::vector<QVariantList>& rows)
{
    // The full text is built before the file is opened, so a character GBK cannot hold throws
    // before anything is written.
    QString text;
    // `row` counts the data rows from 1, as the window lists them; 0 is the header.
    auto line = [&text](const QStringList& cells, std::size_t row) {
        QStringList out;
        for (const QString& c : cells) {
            if (const QString bad = notInGbk(c); !bad.isEmpty())
                throw SheetError((row == 0 ? s(u"表头") : s(u"第%1行").arg(row))
                                 + s(u"含有GBK无法保存的字符“%1”，无法用GBK保存为CSV文件，请改存为xlsx文件").arg(bad));
            out << csvField(c);
        }
        text += out.join(u',') + QStringLiteral("\r\n");
    };
    // The header is row 0 in the error text; data rows count from 1, as the window lists them.
    line(header, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QStringList cells;
        for (const QVariant& v : rows[i])
            cells << (isNumberCell(v) ? cellText(v) : csvSafe(cellText(v)));
        line(cells, i + 1);
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file as
    // it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toGbk(text)) < 0 || !f.commit())
        throw SheetError(s(u"无法写入文件：") + path);
}

void writeXlsx(const QString& path, const QString& sheetName, const QStringList& header,
               const std::vector<QVariantList>& rows)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        throw SheetError(s(u"无法写入文件：") + path);
    // A sheet name may not hold []:*?/\ and is at most 31 characters.
    QString name = sheetName;
    for (QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, u'_');
    name = name.left(31);
    // An empty name after cleaning becomes Sheet1, since a sheet must have a name.
    const QByteArray nameUtf8 = (name.isEmpty() ? QStringLiteral("Sheet1") : name).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, nameUtf8.constData());
    // Null cells are left blank; numbers, Money included, are written as doubles and everything
    // else as UTF-8 text.
    auto put = [ws](int r, int c, const QVariant& v) {
        if (v.isNull() || !v.isValid())
            return;
        if (isNumberCell(v)) {
            const double d = v.typeId() == qMetaTypeId<Money>() ? v.value<Money>().toDouble() : v.toDouble();
            worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), d, nullptr);
        } else {
            const QByteArray t = v.toString().toUtf8();
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), t.constData(), nullptr);
        }
    };
    // The header is row 0 and data rows start at 1.
    for (int c = 0; c < header.size(); ++c)
        put(0, c, header[c]);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            put(int(r) + 1, c, rows[r][c]);
    // The file is written out at close; a failure there throws.
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw SheetError(s(u"无法写入文件：") + path);
}

// Any other extension, or none, is treated as XLSX.
bool isCsv(const QString& path) { return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive); }

} // namespace

// A quote opens quoting anywhere in a field and a lone quote closes it, so ab"c,d"e reads as one
// field "abc,de"; inside quotes a doubled quote gives one quote.
Rows parseCsv(const QString& text)
{
    Rows rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Set by a quote as well, so a final line holding just "" still gives a row with one empty
    // field.
    bool any = false; // the current row has begun
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            // CRLF counts as one line break; a lone CR or LF also ends the row, and an empty line
            // gives a row with one empty field.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            row << field;
            rows.push_back(row);
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // A trailing line break does not add an empty row: "a,b\r\n" gives one row [a, b].
    if (any || !field.isEmpty()) {
        row << field;
        rows.push_back(row);
    }
    return rows;
}

Rows read(const QString& path)
{
    // Checked first so a missing file gets its own message rather than an open or archive error.
    if (!QFileInfo::exists(path))
        throw SheetError(s(u"文件不存在：") + path);
    Rows rows;
    if (isCsv(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw SheetError(s(u"无法打开文件：") + path);
        rows = parseCsv(decodeCsv(f.readAll()));
    } else {
        rows = readXlsx(path);
    }
    auto blank = [](const QStringList& r) {
        for (const QString& c : r)
            if (!c.trimmed().isEmpty())
                return false;
        return true;
    };
    // Only trailing rows whose cells are all blank or whitespace are dropped; blank rows between
    // data stay, so row numbers keep their places.
    while (!rows.empty() && blank(rows.back()))
        rows.pop_back();
    return rows;
}

void write(const QString& path, const QString& sheetName, const QStringList& header,
           const std::vector<QVariantList>& rows)
{
    // The extension alone picks the format, as read does.
    if (isCsv(path))
        writeCsv(path, header, rows);
    else
        writeXlsx(path, sheetName, header, rows);
}

} // namespace fd::sheet
