// Spreadsheet files: what an export writes, an import reads back; csv in either
// encoding; damaged files are refused with a message.
#include "common/gbk.h"
#include "common/money.h"
#include "common/sheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

using fd::Money;
namespace sheet = fd::sheet;

QString q(const char16_t* t) { return QString::fromUtf16(t); }

// Writes raw bytes as given, so each case controls the encoding and any byte order mark exactly.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Writes a workbook with a header and three rows, then reads it back as strings: row 0 is the
// header.
TEST(Sheet, XlsxWrittenIsReadBackCellForCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(q(u"菜单.xlsx"));
    sheet::write(path, q(u"菜单"), {q(u"菜品名称"), q(u"价格"), q(u"编号")},
                 {{q(u"宫保鸡丁"), QVariant::fromValue(Money::parse(u"28.5")), q(u"0001")},
                  {q(u"茶, \"龙井\""), QVariant::fromValue(Money::parse(u"0.3")), QVariant()},
                  {q(u"米饭"), QVariant::fromValue(Money::parse(u"2")), q(u"13812345678")}});
    const sheet::Rows rows = sheet::read(path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (QStringList{q(u"菜品名称"), q(u"价格"), q(u"编号")}));
    // "0001" was written as text, so its leading zeros come back.
    EXPECT_EQ(rows[1], (QStringList{q(u"宫保鸡丁"), q(u"28.5"), q(u"0001")}));
    // Money goes out as a number; 0.3 comes back as "0.3", not a binary double's digits.
    EXPECT_EQ(rows[2], (QStringList{q(u"茶, \"龙井\""), q(u"0.3")}));
    // An 11-digit string stays text, not a number that could lose digits or change form.
    EXPECT_EQ(rows[3], (QStringList{q(u"米饭"), q(u"2"), q(u"13812345678")}));
}

TEST(Sheet, CsvInGbkOrUtf8)
{
    QTemporaryDir dir;
    // The second row's name is quoted because it holds a comma. The third row's name uses a
    // doubled quote inside quotes for one literal quote.
    const QString text = q(u"卡号,姓名,储值金额\r\n8001,\"张三, 李四\",100.5\r\n8002,\"王\"\"五\",0\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The same rows as GBK, as UTF-8, and as UTF-8 led by the byte order mark, which must not end
    // up in the first header cell.
    const Case cases[] = {
        {"gbk", fd::toGbk(text)},
        {"utf8", text.toUtf8()},
        {"utf8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same k.csv before it is read.
        const QString path = dir.filePath(QStringLiteral("k.csv"));
        writeBytes(path, c.bytes);
        const sheet::Rows rows = sheet::read(path);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0], (QStringList{q(u"卡号"), q(u"姓名"), q(u"储值金额")}));
        EXPECT_EQ(rows[1], (QStringList{q(u"8001"), q(u"张三, 李四"), q(u"100.5")}));
        EXPECT_EQ(rows[2], (QStringList{q(u"8002"), q(u"王\"五"), q(u"0")}));
    }
}

TEST(Sheet, CsvExportIsGbkAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    // CSV takes no sheet name. The cell holding a newline must be quoted, and the four decimals of
    // the Money value must be kept.
    sheet::write(path, {}, {q(u"名称"), q(u"金额")},
                 {{q(u"多行\n备注"), QVariant::fromValue(Money::parse(u"12.3456"))}});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts straight with the GBK bytes of the header, so no byte order mark or other
    // prefix comes first.
    EXPECT_TRUE(bytes.startsWith(fd::toGbk(q(u"名称,金额"))));
    const sheet::Rows rows = sheet::read(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{q(u"多行\n备注"), q(u"12.3456")}));
}

// What a spreadsheet would run as a formula is written as text; numbers, and
// text that is a plain negative number, stay as they are.
TEST(Sheet, CsvCellsASpreadsheetWouldRunAreWrittenAsText)
{
    struct Case {
        QVariant cell;
        const char16_t* written;
    };
    // "written" is the exact data line. Cells starting with =, +, -, @ or a tab get a leading
    // apostrophe; a plain negative number does not. Quoting still applies after the apostrophe,
    // because of the quotes and comma in the HYPERLINK cell and the carriage return in "\rcmd".
    const std::vector<Case> cases = {
        {q(u"=HYPERLINK(\"http://x\",\"点我\")"), u"\"'=HYPERLINK(\"\"http://x\"\",\"\"点我\"\")\""},
        {q(u"+1+2"), u"'+1+2"},
        {q(u"-1+2"), u"'-1+2"},
        {q(u"-"), u"'-"},
        {q(u"@SUM(A1)"), u"'@SUM(A1)"},
        {q(u"\tcmd"), u"'\tcmd"},
        {q(u"\rcmd"), u"\"'\rcmd\""},
        {q(u"-12.5"), u"-12.5"},
        {q(u"-3"), u"-3"},
        {QVariant::fromValue(Money::parse(u"-12.5")), u"-12.5"},
        {-7, u"-7"},
        {q(u"张=三"), u"张=三"},
        {q(u"12.5"), u"12.5"},
        {QVariant(), u""},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.csv"));
    for (const Case& c : cases) {
        sheet::write(path, {}, {q(u"名称")}, {{c.cell}});
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(fd::fromGbk(f.readAll()), q(u"名称\r\n") + q(c.written) + q(u"\r\n")) << c.cell.toString().toStdString();
    }
}

TEST(Sheet, CsvRefusesTextGbkCannotHoldNamingTheRowAndWritesNothing)
{
    struct Case {
        QStringList header;
        std::vector<QVariantList> rows;
        const char16_t* message;
    };
    // The message names the 1-based data row, or 表头 for the header, and quotes the first character
    // GBK cannot hold. The first case fails at row 2, on ☕.
    const std::vector<Case> cases = {
        {{q(u"名称")}, {{q(u"可乐")}, {q(u"咖啡☕")}}, u"第2行含有GBK无法保存的字符“☕”，无法用GBK保存为CSV文件，请改存为xlsx文件"},
        {{q(u"名称"), q(u"备注")}, {{q(u"甲"), q(u"😀好")}}, u"第1行含有GBK无法保存的字符“😀”，无法用GBK保存为CSV文件，请改存为xlsx文件"},
        {{q(u"名称🍺")}, {{q(u"甲")}}, u"表头含有GBK无法保存的字符“🍺”，无法用GBK保存为CSV文件，请改存为xlsx文件"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    for (const Case& c : cases) {
        // The write must throw SheetError; getting to ADD_FAILURE means it wrote instead.
        try {
            sheet::write(path, {}, c.header, c.rows);
            ADD_FAILURE() << "written";
        } catch (const sheet::SheetError& e) {
            EXPECT_EQ(e.text, q(c.message));
        }
        EXPECT_FALSE(QFile::exists(path));
        // After the refusal the directory holds no file at all, not even a partial or temporary
        // one.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
    // The same text goes into a workbook untouched.
    const QString xlsx = dir.filePath(QStringLiteral("out.xlsx"));
    // A workbook holds any Unicode, so the same cell is written and read back unchanged.
    sheet::write(xlsx, {}, {q(u"名称")}, {{q(u"咖啡☕")}});
    EXPECT_EQ(sheet::read(xlsx)[1], QStringList{q(u"咖啡☕")});
}

TEST(Sheet, CsvParserEdges)
{
    // An empty field between commas is an empty cell, and a last line with no line ending is still
    // a row.
    EXPECT_EQ(sheet::parseCsv(QStringLiteral("a,,b\nc")),
              (sheet::Rows{{QStringLiteral("a"), {}, QStringLiteral("b")}, {QStringLiteral("c")}}));
    // A quoted empty field gives one row with one empty cell. The CRLF after it starts no extra
    // empty row.
    EXPECT_EQ(sheet::parseCsv(QStringLiteral("\"\"\r\n")), (sheet::Rows{{QString()}}));
    EXPECT_TRUE(sheet::parseCsv(QString()).empty());
}

// A sheet made by another program: inline strings, a skipped row and column,
// a boolean, and the first sheet found through the workbook's relations.
TEST(Sheet, XlsxFromAnotherProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    int err = 0;
    // Builds the .xlsx by hand with libzip. ZIP_TRUNCATE discards anything already at the path.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // The sheet is named only by r:id rId7, so the reader must resolve it through the relations
    // file rather than expect a fixed worksheet file name.
    const QByteArray workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>";
    // Maps rId7 to worksheets/first.xml, a target relative to the xl/ folder.
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId7\" Type=\"x\" Target=\"worksheets/first.xml\"/></Relationships>";
    // Row 2 and cell B1 are absent. C1's text is split over two runs that join into 价格. B3 is a
    // boolean, and C3 is a double with binary rounding noise.
    const QByteArray sheetXml = QStringLiteral(
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><r><t>价</t></r><r><t>格</t></r></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"str\"><v>茶</v></c><c r=\"B3\" t=\"b\"><v>1</v></c>"
        "<c r=\"C3\"><v>0.30000000000000004</v></c></row>"
        "</sheetData></worksheet>").toUtf8();
    // With freep 0, zip_source_buffer neither copies nor frees the bytes; libzip reads them at
    // zip_close. The QByteArrays must therefore outlive zip_close, as these locals do. The ASSERT
    // leaves only the lambda.
    auto add = [z](const char* name, const QByteArray& data) {
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_OVERWRITE), 0);
    };
    add("xl/workbook.xml", workbook);
    add("xl/_rels/workbook.xml.rels", rels);
    add("xl/worksheets/first.xml", sheetXml);
    ASSERT_EQ(zip_close(z), 0);

    const sheet::Rows rows = sheet::read(path);
    ASSERT_EQ(rows.size(), 3u);
    // The absent column B is filled in with an empty string, so C1 stays in the third position.
    EXPECT_EQ(rows[0], (QStringList{q(u"名称"), QString(), q(u"价格")}));
    // The absent row 2 comes back as an empty row, so later rows keep their row numbers.
    EXPECT_TRUE(rows[1].isEmpty());
    // The boolean 1 reads as TRUE, and 0.30000000000000004 reads as 0.3.
    EXPECT_EQ(rows[2], (QStringList{q(u"茶"), QStringLiteral("TRUE"), QStringLiteral("0.3")}));
}

TEST(Sheet, DamagedOrMissingFilesAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath(QStringLiteral("bad.xlsx"));
    writeBytes(notZip, "this is no spreadsheet");
    const QString missing = dir.filePath(QStringLiteral("none.xlsx"));
    // A file that is not a zip archive and a path with no file must both throw SheetError carrying
    // a non-empty message.
    for (const QString& path : {notZip, missing}) {
        try {
            sheet::read(path);
            ADD_FAILURE() << "read of " << path.toStdString() << " did not fail";
        } catch (const sheet::SheetError& e) {
            EXPECT_FALSE(e.text.isEmpty());
        }
    }
    // Writing into a directory that does not exist throws as well, even with no header or rows.
    EXPECT_THROW(sheet::write(dir.filePath(QStringLiteral("no/such/dir/x.xlsx")), {}, {}, {}),
                 sheet::SheetError);
}

} // namespace
