#include "participants/ListFile.h"
#include "app/GridText.h"
#include "app/TextEncoding.h"
#include "app/XlsxWriter.h"
#include "participants/NameImport.h"
#include "participants/XlsxReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <unzip.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <tuple>

namespace {

QStringList Cells(std::initializer_list<const char*> cells)
{
    QStringList list;
    for (const char* cell : cells)
        list << QString::fromUtf8(cell);
    return list;
}

QByteArray Gbk(const char* utf8)
{
    return GbkBytes(QString::fromUtf8(utf8));
}

class ListFiles : public testing::Test
{
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        WriteFile(path, bytes);
        return path;
    }

    // A workbook written by libxlsxwriter: shared strings by default, inline strings in its
    // constant-memory mode.
    QString Workbook(const QString& name, bool inlineStrings, const std::function<void(lxw_worksheet*)>& fill)
    {
        const QString path = m_dir.filePath(name);
        lxw_workbook_options options{};
        options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        fill(workbook_add_worksheet(workbook, nullptr));
        EXPECT_EQ(workbook_close(workbook), LXW_NO_ERROR);
        return path;
    }

    // Reads one part of a package, to see how the workbook stored its cells.
    static QByteArray Part(const QString& path, const QString& name)
    {
        QByteArray bytes;
        unzFile zip = unzOpen64(QFile::encodeName(path).constData());
        if (zip && unzLocateFile(zip, name.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
            char buffer[4096];
            int read = 0;
            while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, read);
            unzCloseCurrentFile(zip);
        }
        if (zip)
            unzClose(zip);
        return bytes;
    }

    // A package of the given parts, as another tool might write one.
    QString Package(const QString& name, std::initializer_list<std::pair<const char*, QByteArray>> parts)
    {
        const QString path = m_dir.filePath(name);
        zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        EXPECT_NE(zip, nullptr);
        for (const auto& [part, bytes] : parts) {
            EXPECT_EQ(zipOpenNewFileInZip(zip, part, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size()));
            zipCloseFileInZip(zip);
        }
        EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ListFiles, TextEncodingsAreDecidedOnTheWholeFile)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    const QString zhang = QStringLiteral("张三");
    const QString li = QStringLiteral("李四");
    QStringEncoder utf16le(QStringConverter::Utf16LE);
    QStringEncoder utf16be(QStringConverter::Utf16BE);
    const Case cases[] = {
        {"gbk.txt", Gbk("张三\r\n李四\r\n"), {zhang, li}},
        {"utf8.txt", QStringLiteral("张三\n李四").toUtf8(), {zhang, li}},
        {"bom.txt", "\xEF\xBB\xBF" + QStringLiteral("张三\r\n李四").toUtf8(), {zhang, li}},
        {"le.txt", "\xFF\xFE" + QByteArray(utf16le.encode(QStringLiteral("张三\r\n李四"))), {zhang, li}},
        {"be.txt", "\xFE\xFF" + QByteArray(utf16be.encode(QStringLiteral("张三\r\n李四"))), {zhang, li}},
        // The GBK bytes of 涓枃 happen to be valid UTF-8 (中文): the rest of the file decides.
        {"mixed.txt", Gbk("涓枃\r\n张三"), {QStringLiteral("涓枃"), zhang}},
        {"ascii.txt",
         "Anna\rBob\n\nCarla",
         {QStringLiteral("Anna"), QStringLiteral("Bob"), QString(), QStringLiteral("Carla")}},
        // UTF-16 without a mark, told by its zero bytes.
        {"le-nomark.txt", QByteArray(utf16le.encode(QStringLiteral("张三\r\n李四"))), {zhang, li}},
        {"be-nomark.txt", QByteArray(utf16be.encode(QStringLiteral("张三\r\n李四\r\n"))), {zhang, li}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListRows rows = ReadListFile(Write(QString::fromUtf8(c.name), c.bytes));
        EXPECT_EQ(ColumnCount(rows), 1);
        EXPECT_EQ(ListColumnText(rows, 0, false), c.lines.join(u'\n'));
    }
}

// A UTF-8 list with one damaged byte near its end stays UTF-8: the names around it are read as written,
// and the decision says where the byte was.
TEST_F(ListFiles, AFewBadBytesDoNotMakeAUtf8FileAnotherEncoding)
{
    QByteArray bytes;
    for (int i = 1; i <= 12; ++i)
        bytes += QStringLiteral("员工%1\n").arg(i).toUtf8();
    bytes += "\xE5\xBC";
    TextDecision decision;
    const ListRows rows = ReadListFile(Write(QStringLiteral("cut.txt"), bytes), &decision);
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[0].front(), QStringLiteral("员工1"));
    EXPECT_EQ(rows[11].front(), QStringLiteral("员工12"));
    EXPECT_EQ(TextDecisionText(decision), QStringLiteral("UTF-8（第 13 行有 1 处无法识别的字节）"));

    // A surrogate written as UTF-8 is no character either; a marked file counts what it could not read.
    (void)ReadListFile(Write(QStringLiteral("surrogate.txt"), bytes.chopped(2) + "\xED\xA0\x80\n"), &decision);
    EXPECT_EQ(decision.badBytes, 1);
    (void)ReadListFile(Write(QStringLiteral("marked.txt"), "\xEF\xBB\xBF" + bytes), &decision);
    EXPECT_EQ(TextDecisionText(decision), QStringLiteral("UTF-8（第 13 行有 1 处无法识别的字节）"));

    // Names keep no control characters: NUL is left out, a TAB inside is a space.
    EXPECT_EQ(CleanName(QStringView(u"\t张\u0000三\tA\u007F ", 8)), QStringLiteral("张三 A"));
}

// Four UTF-8 names and one stray byte are UTF-8 still (a small file's tie-break used to make them GB18030
// mojibake); a UTF-8 sequence cut off at the end, or a line of nothing but such bytes, is no participant.
TEST_F(ListFiles, UndecodableBytesLoseOnlyTheirCharacters)
{
    QByteArray bytes = QStringLiteral("张伟\n李娜\n王芳\n赵强\n").toUtf8();
    bytes += "\xB3\n";   // a stray byte on a line of its own
    bytes += "\xE5\xBC"; // a sequence cut off at the end
    for (const char* name : {"list.txt", "list.csv"}) {
        SCOPED_TRACE(name);
        TextDecision decision;
        const ListRows rows = ReadListFile(Write(QString::fromLatin1(name), bytes), &decision);
        EXPECT_EQ(decision.encoding, QStringLiteral("UTF-8"));
        EXPECT_EQ(decision.badBytes, 2);
        ASSERT_EQ(rows.size(), 6);
        EXPECT_EQ(rows.mid(0, 4), (ListRows{Cells({"张伟"}), Cells({"李娜"}), Cells({"王芳"}), Cells({"赵强"})}));
        EXPECT_EQ(CleanName(rows[4].front()), QString());
        EXPECT_EQ(CleanName(rows[5].front()), QString());
    }
    EXPECT_EQ(CleanName(u"张\uFFFD伟"), QStringLiteral("张\uFFFD伟")) << "a name keeps what was read of it";
}

TEST_F(ListFiles, CsvFields)
{
    struct Case
    {
        const char* text;
        ListRows rows;
    };
    const Case cases[] = {
        {"a,b\r\nc,d\r\n", {Cells({"a", "b"}), Cells({"c", "d"})}},
        {"a,b\nc", {Cells({"a", "b"}), Cells({"c"})}},
        {"\"x, y\",\"say \"\"hi\"\"\"\n", {Cells({"x, y", "say \"hi\""})}},
        {"\"two\nlines\",z", {Cells({"two\nlines", "z"})}},
        {"a\n\nb\n", {Cells({"a"}), Cells({""}), Cells({"b"})}},
        {",,\n", {Cells({"", "", ""})}},
        {"ab\"c,d", {Cells({"ab\"c", "d"})}},
        {"\"open,end", {Cells({"open,end"})}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCsv(QString::fromUtf8(c.text)), c.rows);
    }
    // A GBK file saved by Excel, decided as a whole and split into fields.
    const ListRows rows = ReadListFile(Write(QStringLiteral("staff.CSV"), Gbk("工号,姓名\r\n001,\"王五,销售部\"\r\n")));
    EXPECT_EQ(rows, (ListRows{Cells({"工号", "姓名"}), Cells({"001", "王五,销售部"})}));
}

// Text exports of spreadsheets quote their cells as CSV does: LibreOffice's UTF-16 text quotes every text
// cell, Excel's "Unicode text" (UTF-16 LE with BOM, TAB, CR LF) a cell holding a line break. The quotes
// are no part of a name, and a quoted line break stays inside its cell.
TEST_F(ListFiles, QuotedCellsInTabSeparatedText)
{
    const auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return bytes;
    };
    struct Case
    {
        const char* what;
        QString text;
        ListRows rows;
    };
    const Case cases[] = {
        {"LibreOffice: every text cell quoted",
         QStringLiteral("\"姓名\"\t\"部门\"\r\n\"张伟\"\t\"财务部\"\r\n\"李娜\"\t\"销售部\"\r\n"),
         {Cells({"姓名", "部门"}), Cells({"张伟", "财务部"}), Cells({"李娜", "销售部"})}},
        {"Excel: a cell with a line break",
         QStringLiteral("姓名\t备注\r\n王芳\t\"第一行\n第二行\"\r\n赵强\t\"说 \"\"你好\"\"\"\r\n"),
         {Cells({"姓名", "备注"}), Cells({"王芳", "第一行\n第二行"}), Cells({"赵强", "说 \"你好\""})}},
        {"one column, every line quoted",
         QStringLiteral("\"张伟\"\r\n\"李娜\"\r\n"),
         {Cells({"张伟"}), Cells({"李娜"})}},
        {"one column, a quote inside a name is kept",
         QStringLiteral("张伟\r\n\"小李\"同学\r\n"),
         {Cells({"张伟"}), Cells({"\"小李\"同学"})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadListFile(Write(QStringLiteral("list.txt"), utf16(c.text))), c.rows);
    }
}

TEST_F(ListFiles, TheNameColumnAndTheHeaderRow)
{
    struct Case
    {
        ListRows rows;
        int column;
        bool header;
    };
    const Case cases[] = {
        {{Cells({"工号", "员工姓名", "部门"}), Cells({"1", "张三", "财务"})}, 1, true},
        {{Cells({"No.", "Name"}), Cells({"1", "Anna"})}, 1, true},
        {{Cells({"序号", "人员"}), Cells({"1", "张三"})}, 0, true},
        {{Cells({"序号", "抽奖显示内容(不能重复)", "中奖奖项"})}, 1, true},
        {{Cells({"张三", "财务部"}), Cells({"李四", "人事部"})}, 0, false},
        {{Cells({"Nobody", "x"})}, 0, false},
        {{}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.value(0).join(u',').toStdString());
        EXPECT_EQ(NameColumn(c.rows), c.column);
        EXPECT_EQ(FirstRowIsHeader(c.rows), c.header);
    }
    const ListRows rows{Cells({"姓名", "部门"}), Cells({"张三"}), Cells({"李\r\n四", "人事"}), Cells({"王\n五"})};
    EXPECT_EQ(ListColumnText(rows, 0, true), QStringLiteral("张三\n李 四\n王 五"));
    EXPECT_EQ(ListColumnText(rows, 1, true), QStringLiteral("\n人事\n"));
    EXPECT_EQ(ListColumnText(rows, 1, false), QStringLiteral("部门\n\n人事\n"));
}

// Our own text export (GBK, every cell followed by a TAB, a title row) reads back as its columns; a
// one-column list loses its first row only when that row is nothing but the names' title; files of
// other kinds are refused by name.
TEST_F(ListFiles, TextExportsTitlesAndOtherKindsOfFile)
{
    const QString exported = m_dir.filePath(QStringLiteral("全部名单.txt"));
    const QList<QStringList> rows{Cells({"1", "张三", ""}), Cells({"2", "李四（财务部）", "一等奖"})};
    WriteGridText(exported, Cells({"序号", "抽奖显示内容(不能重复)", "中奖奖项"}), 2,
                  [&](int row) { return rows[row]; });
    const ListRows read = ReadListFile(exported);
    EXPECT_EQ(read, (ListRows{Cells({"序号", "抽奖显示内容(不能重复)", "中奖奖项"}), Cells({"1", "张三", ""}),
                              Cells({"2", "李四（财务部）", "一等奖"})}));
    EXPECT_EQ(NameColumn(read), 1);
    EXPECT_TRUE(FirstRowIsHeader(read));
    EXPECT_EQ(ListColumnText(read, NameColumn(read), true), QString::fromUtf8("张三\n李四（财务部）"));

    const std::pair<const char*, bool> titles[] = {
        {"姓名", true},      {" Name ", true},         {"抽奖显示内容(不能重复)", true},
        {"华为公司", false}, {"张三 市场部门", false}, {"名单管理员王五", false},
    };
    for (const auto& [cell, title] : titles)
        EXPECT_EQ(FirstRowIsNameTitle({Cells({cell}), Cells({"张三"})}), title) << cell;
    EXPECT_FALSE(FirstRowIsNameTitle({Cells({"姓名", "部门"})})) << "a table's title row goes through the picker";

    const QString old = Write(QStringLiteral("staff.xls"), QByteArray("\xD0\xCF\x11\xE0", 4));
    EXPECT_TRUE(ErrorText([&] { (void)ReadListFile(old); }).contains(QStringLiteral("另存为 .xlsx")));
    const QString picture = Write(QStringLiteral("photo.jpg"), QByteArray("\xFF\xD8\xFF", 3));
    EXPECT_TRUE(
        ErrorText([&] { (void)ReadListFile(picture); }).startsWith(QStringLiteral("只能导入 txt、csv 或 xlsx")));
}

TEST_F(ListFiles, WorkbooksWithSharedAndInlineStrings)
{
    const auto fill = [](lxw_worksheet* sheet) {
        worksheet_write_string(sheet, 0, 0, "姓名", nullptr);
        worksheet_write_string(sheet, 0, 2, "工号", nullptr);
        worksheet_write_string(sheet, 1, 0, "张三", nullptr);
        worksheet_write_string(sheet, 1, 2, "001", nullptr);
        worksheet_write_number(sheet, 2, 2, 42, nullptr);
        worksheet_write_number(sheet, 3, 2, 3.5, nullptr);
        worksheet_write_boolean(sheet, 3, 3, 1, nullptr);
        worksheet_write_string(sheet, 4, 0, "tab\there_x", nullptr);
        worksheet_write_number(sheet, 5, 2, 13800138000.0, nullptr);
    };
    const ListRows expected{Cells({"姓名", "", "工号"}),    Cells({"张三", "", "001"}), Cells({"", "", "42"}),
                            Cells({"", "", "3.5", "TRUE"}), Cells({"tab\there_x"}),     Cells({"", "", "13800138000"})};
    for (const bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
        const QString path = Workbook(QStringLiteral("book%1.xlsx").arg(inlineStrings), inlineStrings, fill);
        const QByteArray sheet = Part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_EQ(sheet.contains("t=\"inlineStr\""), inlineStrings) << "the fixture stores strings as intended";
        EXPECT_EQ(ReadXlsxFirstSheet(path), expected);
    }
}

// A workbook named in Chinese is written and read back: on Windows the names went through the ANSI code
// page, which has no Chinese on a Windows set up for another language.
TEST_F(ListFiles, AWorkbookNamedInChineseIsWrittenAndReadBack)
{
    const QString path = m_dir.filePath(QStringLiteral("员工名单 二〇二六.xlsx"));
    WriteGridXlsx(path, {QStringLiteral("姓名"), QStringLiteral("部门")}, 2, [](int row) {
        return QStringList{row == 0 ? QStringLiteral("张三") : QStringLiteral("李四"), QStringLiteral("财务部")};
    });
    EXPECT_EQ(ReadXlsxFirstSheet(path),
              (ListRows{Cells({"姓名", "部门"}), Cells({"张三", "财务部"}), Cells({"李四", "财务部"})}));
}

TEST_F(ListFiles, RichTextRunsAreJoined)
{
    const QString path = Workbook(QStringLiteral("rich.xlsx"), false, [](lxw_worksheet* sheet) {
        char family[] = "张";
        char given[] = "小凡";
        lxw_rich_string_tuple first{nullptr, family};
        lxw_rich_string_tuple second{nullptr, given};
        lxw_rich_string_tuple* runs[] = {&first, &second, nullptr};
        worksheet_write_rich_string(sheet, 0, 0, runs, nullptr);
    });
    EXPECT_EQ(ReadXlsxFirstSheet(path), ListRows{Cells({"张小凡"})});
}

// Written by another tool: namespace prefixes, the first sheet in the workbook's order stored under
// another name and reached by an absolute target, cells and rows without references, a phonetic guide,
// a formula's text result, an escaped line break.
TEST_F(ListFiles, AWorkbookFromAnotherTool)
{
    const QString path = Package(
        QStringLiteral("other-tool.xlsx"),
        {{"xl/workbook.xml",
          "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><x:sheets>"
          "<x:sheet name=\"名单\" sheetId=\"2\" r:id=\"rId7\"/><x:sheet name=\"Other\" sheetId=\"1\" r:id=\"rId1\"/>"
          "</x:sheets></x:workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "worksheet\" Target=\"/xl/worksheets/names.xml\"/>"
          "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
         {"xl/strings.xml",
          QStringLiteral("<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                         "<x:si><x:t>姓名</x:t></x:si><x:si><x:r><x:t>王</x:t></x:r><x:r><x:t>小二</x:t>"
                         "</x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>ワン</x:t></x:rPh></x:si></x:sst>")
              .toUtf8()},
         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>wrong sheet</t></is></c>"
                                      "</row></sheetData></worksheet>"},
         {"xl/worksheets/names.xml",
          QStringLiteral(
              "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
              "<x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"s\"><x:v>1</x:v></x:c></x:row>"
              "<x:row><x:c t=\"str\"><x:f>A1&amp;\"!\"</x:f><x:v>姓名!</x:v></x:c><x:c t=\"inlineStr\">"
              "<x:is><x:t>李_x000A_四</x:t></x:is></x:c><x:c><x:v>1.0</x:v></x:c></x:row>"
              "<x:row r=\"5\"><x:c r=\"C5\" t=\"e\"><x:v>#N/A</x:v></x:c>"
              "<x:c r=\"AAAAAAAAAAAAAAA5\" t=\"inlineStr\"><x:is><x:t>far</x:t></x:is></x:c></x:row>"
              "</x:sheetData></x:worksheet>")
              .toUtf8()}});
    EXPECT_EQ(
        ReadXlsxFirstSheet(path),
        (ListRows{Cells({"姓名", "王小二"}), Cells({"姓名!", "李\n四", "1"}), {}, {}, Cells({"", "", "#N/A", "far"})}));
}

// A sheet with its title above the table (A1:D1 merged "2024年会抽奖名单", row 2 empty, the header in row 3):
// the rows start at the header, so the title's 名单 picks no column; a table without a title, or a list
// whose first rows are names, stays as it is.
TEST_F(ListFiles, ATitleAboveTheHeaderIsLeftOut)
{
    const QString path = Workbook(QStringLiteral("titled.xlsx"), false, [](lxw_worksheet* sheet) {
        worksheet_merge_range(sheet, 0, 0, 0, 3, "2024年会抽奖名单", nullptr);
        const char* header[] = {"序号", "部门", "姓名", "工号"};
        for (lxw_col_t column = 0; column < 4; ++column)
            worksheet_write_string(sheet, 2, column, header[column], nullptr);
        for (lxw_row_t row = 3; row < 13; ++row) {
            worksheet_write_number(sheet, row, 0, row - 2, nullptr);
            worksheet_write_string(sheet, row, 1, "财务部", nullptr);
            worksheet_write_string(sheet, row, 2, QStringLiteral("员工%1").arg(row - 2).toUtf8().constData(), nullptr);
            worksheet_write_string(sheet, row, 3, "A01", nullptr);
        }
    });
    const ListRows rows = DropTitlesAboveHeader(ReadListFile(path));
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows.front(), Cells({"序号", "部门", "姓名", "工号"}));
    EXPECT_EQ(NameColumn(rows), 2);
    EXPECT_TRUE(FirstRowIsHeader(rows));
    EXPECT_EQ(SplitImportLines(ListColumnText(rows, NameColumn(rows), true)).front(), QStringLiteral("员工1"));

    const ListRows plain{Cells({"姓名", "部门"}), Cells({"张伟", "财务部"})};
    EXPECT_EQ(DropTitlesAboveHeader(plain), plain);
    const ListRows names{Cells({"张伟"}), Cells({""}), Cells({"李娜", "销售部"})};
    EXPECT_EQ(DropTitlesAboveHeader(names), names) << "no header below: nothing left out";
}

// A cell is read as the spreadsheet shows it: a date as a date, 工号 formatted 00000 with its zeros, an
// 18-digit number as its digits (no exponent). Hidden rows and formulas whose result was never stored
// are told, not silently imported.
TEST_F(ListFiles, CellsAsTheSpreadsheetShowsThemAndWhatItHides)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(m_dir.filePath(QStringLiteral("cells.xlsx"))).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* builtInDate = workbook_add_format(workbook);
    format_set_num_format_index(builtInDate, 14);
    lxw_format* zeros = workbook_add_format(workbook);
    format_set_num_format(zeros, "00000");
    lxw_format* time = workbook_add_format(workbook);
    format_set_num_format(time, "yyyy-mm-dd hh:mm");
    worksheet_write_string(sheet, 0, 0, "姓名", nullptr);
    worksheet_write_string(sheet, 0, 1, "入职日期", nullptr);
    worksheet_write_string(sheet, 0, 2, "工号", nullptr);
    worksheet_write_string(sheet, 0, 3, "身份证", nullptr);
    worksheet_write_string(sheet, 1, 0, "张伟", nullptr);
    worksheet_write_number(sheet, 1, 1, 42064, date); // 2015-03-01
    worksheet_write_number(sheet, 1, 2, 1, zeros);
    worksheet_write_number(sheet, 1, 3, 110101199003071000.0, nullptr);
    worksheet_write_string(sheet, 2, 0, "李娜", nullptr);
    worksheet_write_number(sheet, 2, 1, 45292.5, time); // 2024-01-01 12:00
    worksheet_write_number(sheet, 2, 2, 10, zeros);
    worksheet_write_number(sheet, 2, 3, 2.5, nullptr);
    worksheet_write_string(sheet, 3, 0, "离职的人", nullptr);
    worksheet_write_number(sheet, 3, 1, 60, builtInDate); // 1900-02-29, the day Excel counts that never was
    lxw_row_col_options hidden{};
    hidden.hidden = LXW_TRUE;
    worksheet_set_row_opt(sheet, 3, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_write_string(sheet, 4, 0, "王芳", nullptr);
    worksheet_write_number(sheet, 4, 1, 61, builtInDate);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    ListFileNotes notes;
    const ListRows rows =
        ReadListFile(m_dir.filePath(QStringLiteral("cells.xlsx")), nullptr, TextEncoding::Auto, nullptr, &notes);
    EXPECT_EQ(rows, (ListRows{Cells({"姓名", "入职日期", "工号", "身份证"}),
                              Cells({"张伟", "2015-03-01", "00001", "110101199003071008"}),
                              Cells({"李娜", "2024-01-01 12:00", "00010", "2.5"}), Cells({"离职的人", "1900-02-29"}),
                              Cells({"王芳", "1900-03-01"})}));
    EXPECT_EQ(notes.hiddenRows, QList<qsizetype>{3});
    EXPECT_EQ(notes.rowsWithFormulasWithoutResult, 0);

    // A formula a script wrote without its result: nothing to show, and said.
    const QString formulas =
        Package(QStringLiteral("formulas.xlsx"),
                {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"1\" sheetId=\"1\"/></sheets></workbook>"},
                 {"xl/worksheets/sheet1.xml",
                  "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>张伟</t></is></c></row>"
                  "<row r=\"2\"><c r=\"A2\"><f>A1&amp;\"2\"</f></c><c r=\"B2\"><f>1+1</f></c></row>"
                  "<row r=\"3\"><c r=\"A3\" t=\"str\"><f>A1</f><v>张伟</v></c></row></sheetData></worksheet>"}});
    EXPECT_EQ(ReadListFile(formulas, nullptr, TextEncoding::Auto, nullptr, &notes),
              (ListRows{Cells({"张伟"}), {}, Cells({"张伟"})}));
    EXPECT_EQ(notes.rowsWithFormulasWithoutResult, 1);
    EXPECT_TRUE(notes.hiddenRows.isEmpty());
}

TEST_F(ListFiles, DamagedWorkbooksAreReportedByName)
{
    const QString good = Workbook(QStringLiteral("good.xlsx"), false, [](lxw_worksheet* sheet) {
        for (int row = 0; row < 2000; ++row)
            worksheet_write_string(sheet, row, 0, QByteArray::number(row * 7919).constData(), nullptr);
    });
    const QByteArray bytes = ReadFile(good);
    QByteArray flipped = bytes;
    flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 0x55);
    const QString other = Package(QStringLiteral("other.xlsx"), {{"readme.txt", "hello"}});
    struct Case
    {
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {Write(QStringLiteral("cut.xlsx"), bytes.left(bytes.size() / 2)), "文件已损坏"},
        {Write(QStringLiteral("flipped.xlsx"), flipped), "文件已损坏"},
        {Write(QStringLiteral("text.xlsx"), "姓名,部门\n"), "文件已损坏"},
        {Write(QStringLiteral("empty.xlsx"), QByteArray()), "文件已损坏"},
        {Write(QStringLiteral("locked.xlsx"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(4096, '\0')),
         "有密码保护"},
        {other, "文件已损坏"},
        {m_dir.filePath(QStringLiteral("missing.xlsx")), "无法打开文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString error = ErrorText([&] { (void)ReadListFile(c.path); });
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(c.path))) << error.toStdString();
    }
}

TEST_F(ListFiles, TheSpreadsheetExportKeepsEveryCellAsText)
{
    const QString path = m_dir.filePath(QStringLiteral("out.xlsx"));
    const QList<QStringList> rows{Cells({"1", "001", "一等奖"}), Cells({"2", "", "二等奖"}),
                                  Cells({"3", "=1+1", "0.50"})};
    WriteGridXlsx(path, Cells({"序号", "抽奖显示内容(不能重复)", "中奖奖项"}), static_cast<int>(rows.size()),
                  [&](int row) { return rows[row]; });
    EXPECT_EQ(ReadXlsxFirstSheet(path), (ListRows{Cells({"序号", "抽奖显示内容(不能重复)", "中奖奖项"})} + rows));
    const QByteArray sheet = Part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(sheet.contains("<v>")) << "no cell is stored as a number or a formula";

    const QString failure = ErrorText([&] {
        WriteGridXlsx(m_dir.filePath(QStringLiteral("no/such/folder/out.xlsx")), Cells({"a"}), 0,
                      [](int) { return QStringList(); });
    });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("写入文件失败："))) << failure.toStdString();
    const QString tooLong =
        ErrorText([&] { WriteGridXlsx(path, Cells({"a"}), 1, [](int) { return QStringList{QString(40000, u'x')}; }); });
    EXPECT_TRUE(tooLong.contains(QStringLiteral("32767"))) << tooLong.toStdString();
    EXPECT_EQ(ReadXlsxFirstSheet(path), (ListRows{Cells({"序号", "抽奖显示内容(不能重复)", "中奖奖项"})} + rows))
        << "a failed export leaves the file it was to replace as it was";
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".partial")));
}

// Several columns make one name in the order picked, empty cells adding nothing; the repeats a choice
// leaves are found as the import would count them (A to Z without case, trimmed).
TEST(ListFile, ColumnsJoinedAndTheRepeatsTheyLeave)
{
    const ListRows rows = {{QStringLiteral("姓名"), QStringLiteral("部门")},
                           {QStringLiteral(" 张伟 "), QStringLiteral("财务部")},
                           {QStringLiteral("张伟"), QStringLiteral("人事\n部")},
                           {QStringLiteral("Li"), QString()},
                           {QStringLiteral("LI")}};
    const std::tuple<QList<int>, bool, QString> cases[] = {
        {{1, 0}, true, QStringLiteral("财务部 张伟\n人事 部 张伟\nLi\nLI")},
        {{0, 1}, false, QStringLiteral("姓名 部门\n张伟 财务部\n张伟 人事 部\nLi\nLI")},
        {{0}, true, QStringLiteral(" 张伟 \n张伟\nLi\nLI")},
    };
    for (const auto& [columns, skip, text] : cases)
        EXPECT_EQ(ListColumnsText(rows, columns, skip), text);

    EXPECT_EQ(RepeatedNames(SplitImportLines(ListColumnsText(rows, {0}, true))),
              (QStringList{QStringLiteral("张伟"), QStringLiteral("LI")}));
    EXPECT_EQ(RepeatedNames(SplitImportLines(ListColumnsText(rows, {1, 0}, true))), QStringList{QStringLiteral("LI")});
    EXPECT_EQ(RepeatedNames({QString(), QStringLiteral(" "), QString()}), QStringList());
    EXPECT_EQ(
        RepeatedNamesWarning(
            {QStringLiteral("张伟"), QStringLiteral("李娜"), QStringLiteral("王芳"), QStringLiteral("赵六")}),
        QStringLiteral(
            "所选列中有 4 个重复的名字，重复的人将不能参加抽奖：张伟、李娜、王芳…；可以再选择 工号 或 部门 列来区分"));
}

#ifndef _WIN32 // a memory limit, devices and pipes in a forked child
// Hostile files cost about what their text costs, or are refused with a message before the memory runs
// away: rows that each reach column XFD (the empty cells on the way count), a shared-strings part of
// millions of tiny strings, a text of millions of empty lines, and names that are no file at all.
TEST_F(ListFiles, HostileFilesAreRefusedBeforeTheyFillTheMemory)
{
    const QByteArray workbook = "<workbook><sheets><sheet name=\"a\" sheetId=\"1\"/></sheets></workbook>";
    QByteArray wide = "<worksheet><sheetData>";
    for (int row = 1; row <= 20001; ++row) {
        const QByteArray r = QByteArray::number(row);
        wide += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>" + QStringLiteral("员工").toUtf8() +
                r + "</t></is></c><c r=\"XFD" + r + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    }
    wide += "</sheetData></worksheet>";
    const QString widePath =
        Package(QStringLiteral("wide.xlsx"), {{"xl/workbook.xml", workbook}, {"xl/worksheets/sheet1.xml", wide}});

    QByteArray strings = "<sst>";
    strings.reserve(2'000'100 * 16);
    for (int i = 0; i < 2'000'100; ++i)
        strings += "<si><t>a</t></si>";
    strings += "</sst>";
    const QString stringsPath =
        Package(QStringLiteral("strings.xlsx"), {{"xl/workbook.xml", workbook},
                                                 {"xl/sharedStrings.xml", strings},
                                                 {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"}});
    strings.clear();
    strings.squeeze();

    const QString lines = Write(QStringLiteral("lines.txt"), QByteArray(2'000'001, '\n'));
    // The peak is measured in a child of its own: the refusals must come before the memory is spent.
    const int result = InChild([&] {
        for (const QString& path : {widePath, stringsPath}) {
            if (!ErrorText([&] { (void)ReadListFile(path); }).startsWith(QStringLiteral("工作表太大，无法导入")))
                return 1;
        }
        if (!ErrorText([&] { (void)ReadListFile(lines); }).startsWith(QStringLiteral("文件的行数太多，无法导入")))
            return 2;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss < 1024 * 1024 ? 0 : 3; // KiB: under 1 GiB
    });
    EXPECT_EQ(result, 0);

    // One line of a megabyte is no list; a row of thousands of columns is looked at as far as it is offered.
    const QString longCell = Write(QStringLiteral("long.csv"), "a," + QByteArray(1024 * 1024, 'x') + "\n");
    EXPECT_TRUE(ErrorText([&] {
                    (void)ReadListFile(longCell);
                }).startsWith(QStringLiteral("第 1 行第 2 列的内容太长（超过 4096 个字符），不像是名单")));
    QStringList wideRow(100000, QStringLiteral("x"));
    wideRow[OfferedColumns + 10] = QStringLiteral("姓名");
    EXPECT_EQ(NameColumn({wideRow}), 0);
    EXPECT_FALSE(FirstRowIsHeader({wideRow}));
    wideRow[3] = QStringLiteral("姓名");
    EXPECT_EQ(NameColumn({wideRow}), 3);

    // A device, a pipe and a folder behind a list's name: refused at once, nothing read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("zero.txt"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.csv"))).constData(), 0644), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    for (const char* name : {"zero.txt", "pipe.csv", "folder.xlsx"}) {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        const QString error = ErrorText([&] { (void)ReadListFile(path); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("不是名单文件，无法导入：") + QDir::toNativeSeparators(path)))
            << error.toStdString();
    }
}
#endif

// A read the operator cancelled stops, whatever kind of file it reads.
TEST_F(ListFiles, ACancelledReadStops)
{
    const std::atomic_bool cancelled{true};
    const QString workbook = Workbook(QStringLiteral("w.xlsx"), false, [](lxw_worksheet* sheet) {
        worksheet_write_string(sheet, 0, 0, "张三", nullptr);
    });
    for (const QString& path :
         {Write(QStringLiteral("a.txt"), "张三\n"), Write(QStringLiteral("a.csv"), "a,b\n"), workbook}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ErrorText([&] { (void)ReadListFile(path, nullptr, TextEncoding::Auto, &cancelled); }),
                  QStringLiteral("已取消读取"));
        EXPECT_EQ(ReadListFile(path).size(), 1) << "read whole when nobody cancels";
    }
}
