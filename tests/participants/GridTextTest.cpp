#include "app/GridText.h"
#include "app/XlsxWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#endif

#include <clocale>

TEST(GridText, NumericCells)
{
    const std::pair<const char*, bool> cases[] = {
        {"12", true},   {"3.5", true}, {"007", true},    {"0", true},   {"", false},
        {"1.", false},  {".5", false}, {"1.2.3", false}, {"-1", false}, {"1 000", false},
        {"1e5", false}, {" 1", false}, {"１２", false},
    };
    for (const auto& [text, numeric] : cases)
        EXPECT_EQ(IsNumeric(QString::fromUtf8(text)), numeric) << text;
}

TEST(GridText, TheSortOrderOfCells)
{
    struct Case
    {
        const char* first;
        const char* second;
        int sign;
    };
    const Case cases[] = {
        {"1.2", "1.6", 0},  {"1.2", "1.8", -1},   {"9", "10", -1}, {"10", "2", 1},  {"10", "a", -1}, {"a", "A", 0},
        {"abc", "ABD", -1}, {"ab", "abc", -1},    {"2.5", "2", 0}, {"3.5", "2", 1}, {"0.5", "0", 0}, {"1.5", "0", 1},
        {"1.", "1", 1},     {"张三", "李四", -1}, {"_", "a", 1},   {"", "", 0},     {"", "0", -1},   {"007", "7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
        const int result = CompareCells(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

TEST(GridText, TheSearchFindsTheLastMatch)
{
    const QStringList cells{QStringLiteral("Anna"), QStringLiteral(""), QStringLiteral("Bob"), QStringLiteral("Carla"),
                            QStringLiteral("")};
    const auto find = [&](const char* text, bool partial) {
        return FindLastMatch(
            static_cast<int>(cells.size()), [&](int row) { return cells[row]; }, QString::fromUtf8(text), partial);
    };
    EXPECT_EQ(find("a", true), 3);
    EXPECT_EQ(find("ANN", true), 0);
    EXPECT_EQ(find("", true), -1);
    EXPECT_EQ(find("", false), 4);
    EXPECT_EQ(find("bob", false), 2);
    EXPECT_EQ(find("bo", false), -1);
    EXPECT_EQ(find("x", true), -1);
}

TEST(GridText, TheExportFormat)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.txt");
    const QList<QStringList> rows{{QStringLiteral("1"), QStringLiteral("张三"), QString()},
                                  {QStringLiteral("2"), QStringLiteral("😀é€"), QStringLiteral("一等奖")}};
    WriteGridText(path, {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("中奖奖项")},
                  static_cast<int>(rows.size()), [&](int row) { return rows[row]; });
    const QByteArray expected = QByteArray::fromHex("d0f2bac5") + "\t" + QByteArray::fromHex("d0d5c3fb") + "\t" +
                                QByteArray::fromHex("d6d0bdb1bdb1cfee") + "\t\r\n" + "1\t" +
                                QByteArray::fromHex("d5c5c8fd") + "\t\t\r\n" + "2\t?" + QByteArray::fromHex("a8a680") +
                                "\t" + QByteArray::fromHex("d2bbb5c8bdb1") + "\t\r\n";
    EXPECT_EQ(ReadFile(path).toHex(' '), expected.toHex(' '));

    WriteGridText(path, {QStringLiteral("a"), QStringLiteral("b")}, 0, [](int) { return QStringList(); });
    EXPECT_EQ(ReadFile(path), QByteArray("a\tb\t\r\n")) << "an existing file is replaced; no rows, header only";

    EXPECT_TRUE(ErrorText([&] {
                    WriteGridText(dir.path() + QStringLiteral("/missing/out.txt"), {QStringLiteral("a")}, 0,
                                  [](int) { return QStringList(); });
                }).startsWith(QStringLiteral("无法创建文件：")));
}

#ifndef _WIN32 // a file size limit in a forked child
// An export that cannot be completed (a full disk, made by a file size limit in a child process) leaves
// the file it was to replace as it was, leaves nothing beside it, and says why.
TEST(GridText, AFailedExportKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/all.txt");
    const QByteArray old(96000, 'x');
    WriteFile(path, old);
    const int result = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200000, 200000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const QString error = ErrorText([&] {
            WriteGridText(path, {QStringLiteral("序号"), QStringLiteral("抽奖显示内容")}, 6009, [](int row) {
                return QStringList{QString::number(row + 1), QString(40, u'名')};
            });
        });
        return error.startsWith(QStringLiteral("写入文件失败：") + path + u'\n') ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("all.txt")});
}
#endif

#ifndef _WIN32 // a small file system of its own (tmpfs), mounted as root
// A disk that is really full (the system's "No space left on device" at a write or at the commit, not a
// size limit): each export says the disk is full and leaves the file it was to replace byte for byte.
TEST(GridText, AReallyFullDiskIsSaidAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QByteArray where = QFile::encodeName(dir.path());
    if (mount("tmpfs", where.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
    const auto unmount = qScopeGuard([&] { umount(where.constData()); });
    const std::pair<const char*, std::function<void(const QString&)>> exports[] = {
        {"all.txt",
         [](const QString& path) {
             WriteGridText(path, {QStringLiteral("序号"), QStringLiteral("抽奖显示内容")}, 6000, [](int row) {
                 return QStringList{QString::number(row + 1), QString(40, u'名')};
             });
         }},
        {"all.xlsx",
         [](const QString& path) {
             // Names of random letters, so that the workbook does not compress below the space left.
             quint64 state = 1;
             WriteGridXlsx(path, {QStringLiteral("序号"), QStringLiteral("抽奖显示内容")}, 6000, [&](int row) {
                 QString name;
                 for (int i = 0; i < 40; ++i) {
                     state = state * 6364136223846793005u + 1442695040888963407u;
                     name += QChar(u'a' + static_cast<char16_t>((state >> 33) % 26));
                 }
                 return QStringList{QString::number(row + 1), name};
             });
         }},
    };
    const QByteArray old(60000, 'x');
    for (const auto& [name, write] : exports) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        WriteFile(path, old);
        WriteFile(dir.filePath(QStringLiteral("filler")), QByteArray(150000, 'f'));
        const QString error = ErrorText([&] { write(path); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("写入文件失败：") + QDir::toNativeSeparators(path) + u'\n'))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("磁盘已满"))) << error.toStdString();
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QString::fromLatin1(name), QStringLiteral("filler")}));
        QFile::remove(path);
        QFile::remove(dir.filePath(QStringLiteral("filler")));
    }
}
#endif

// The text export is GBK: the names it cannot hold are found (each once) before they become "?", and a
// TAB inside a name is written as a space so that it stays one cell.
TEST(GridText, WhatGbkCannotHoldIsFoundBeforeTheExport)
{
    const QList<QStringList> rows{
        {QStringLiteral("1"), QStringLiteral("张三")},  {QStringLiteral("2"), QStringLiteral("\U00020000明")},
        {QStringLiteral("3"), QStringLiteral("what?")}, {QStringLiteral("4"), QStringLiteral("é€")},
        {QStringLiteral("5"), QStringLiteral("😀")},     {QStringLiteral("6"), QStringLiteral("\U00020000明")}};
    const auto cellsOfRow = [&](int row) { return rows[row]; };
    const QStringList lost = CellsGbkCannotHold(static_cast<int>(rows.size()), cellsOfRow);
    EXPECT_EQ(lost, (QStringList{QStringLiteral("\U00020000明"), QStringLiteral("😀")}));
    EXPECT_EQ(GbkLossQuestion(lost), QStringLiteral("有 2 个名字含有 GBK 无法表示的字符，将显示为“?”：\U00020000明、😀；"
                                                    "可以改用 Excel 工作簿导出。\n\n仍然导出为文本文件吗？"));

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tab.txt");
    WriteGridText(path, {QStringLiteral("a")}, 1, [](int) { return QStringList{QStringLiteral("x\ty")}; });
    EXPECT_EQ(ReadFile(path), QByteArray("a\t\r\nx y\t\r\n"));
}

// Numbers in cells compare by one fixed rule, a point as the separator, whatever the locale the
// program runs in (here German, where the C library's reading takes a comma).
TEST(GridText, NumbersCompareTheSameUnderAnyLocale)
{
    QTemporaryDir locales;
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     locales.path() + QStringLiteral("/de_DE.UTF-8")});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        GTEST_SKIP() << "localedef cannot build a German locale here";
    qputenv("LOCPATH", locales.path().toLocal8Bit());
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    const int later = CompareCells(QStringLiteral("2.9"), QStringLiteral("2"));
    const int earlier = CompareCells(QStringLiteral("10.25"), QStringLiteral("10.9"));
    std::setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");
    EXPECT_EQ(later, 1);
    EXPECT_EQ(earlier, -1);
}
