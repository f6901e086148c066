/*
 * Tests for the settings-file helpers. The fixture points ExeFolder at a fresh temporary folder
 * holding an empty Data folder, so ConfigFile resolves to Data/Config.ini inside it. The tests
 * cover how values are read, how a write changes one entry and keeps every other byte, how
 * unwritable files and folders fail, how a cut-off write leaves the old file, and how GBK, GB18030
 * and UTF-8 files are read and kept.
 */
#include "app/IniHelper.h"
#include "app/ExeFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

class IniFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every relative settings path resolves inside this test's own folder.
        ASSERT_TRUE(m_dir.isValid());
        SetExeFolder(m_dir.path());
        // The Data folder is made here because a write does not create it; see
        // AMissingDataFolderIsNotCreated.
        QDir(m_dir.path()).mkdir(QStringLiteral("Data"));
    }
    [[nodiscard]] QString Path() const { return m_dir.path() + QStringLiteral("/Data/Config.ini"); }
    void Write(const QByteArray& bytes) const { WriteFile(Path(), bytes); }
    [[nodiscard]] QByteArray Read() const { return ReadFile(Path()); }

    QTemporaryDir m_dir;
};

// The file below spells the section [main], so matching section names ignores case.
const QString Main = ConfigSection;

} // namespace

TEST_F(IniFile, ReadsFollowTheProfileRules)
{
    Write("; a comment\r\n"
          "[Other]\r\n"
          "MainTitle=from another section\r\n"
          "[main]\r\n"
          "  MainTitle  =   年会 抽奖   \r\n"
          "SubTitleBottom=5\r\n"
          "Quoted=\"  spaced  \"\r\n"
          "Single='x'\r\n"
          "HalfQuoted=\"x\r\n"
          "Empty=\r\n"
          "PrizeSort=DESC\r\n"
          "Hex=$1F\r\n"
          "Hex2=0x10\r\n"
          "Bad=12a\r\n"
          "Yes=yes\r\n"
          "Zero=0\r\n"
          "FalseText=False\r\n"
          "TrueLower=true\r\n"
          "Dup=first\r\n"
          "Dup=second\r\n"
          "no equals sign here\r\n");

    struct StringCase
    {
        const char* key;
        const char* defaultValue;
        QString expected;
    };
    // Key names match regardless of case. Names and values are trimmed. Quotes of the same kind at
    // both ends are removed and the spaces inside them kept, while a lone opening quote stays. The
    // first of two Dup lines wins. An entry under [Other] and a line without an equals sign are
    // not read.
    const StringCase strings[] = {
        {"MainTitle", "d", QStringLiteral("年会 抽奖")},
        {"maintitle", "d", QStringLiteral("年会 抽奖")},
        {"SubTitlebottom", "d", QStringLiteral("5")},
        {"Quoted", "d", QStringLiteral("  spaced  ")},
        {"Single", "d", QStringLiteral("x")},
        {"HalfQuoted", "d", QStringLiteral("\"x")},
        {"Empty", "d", QString()},
        {"PrizeSort", "asc", QStringLiteral("DESC")},
        {"Missing", "dflt", QStringLiteral("dflt")},
        {"Dup", "d", QStringLiteral("first")},
    };
    for (const StringCase& c : strings) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IniReadString(Main, QString::fromLatin1(c.key), QString::fromLatin1(c.defaultValue), ConfigFile),
                  c.expected);
    }

    struct IntegerCase
    {
        const char* key;
        qint32 expected;
    };
    // $1F and 0x10 are read as hexadecimal, 31 and 16. Empty, 12a and a missing key fall back to
    // 77.
    const IntegerCase integers[] = {
        {"SubTitleBottom", 5}, {"Hex", 31}, {"Hex2", 16}, {"Empty", 77}, {"Bad", 77}, {"Missing", 77}, {"Zero", 0},
    };
    for (const IntegerCase& c : integers) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IniReadInteger(Main, QString::fromLatin1(c.key), 77, ConfigFile), c.expected);
    }

    struct BoolCase
    {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    // False and true are read whatever their case, 0 is false and any other number is true. yes is
    // not recognised, so it gives the default either way.
    const BoolCase booleans[] = {
        {"FalseText", true, false}, {"TrueLower", false, true}, {"Zero", true, false}, {"Hex", false, true},
        {"Yes", true, true},        {"Yes", false, false},      {"Empty", true, true}, {"Missing", false, false},
    };
    for (const BoolCase& c : booleans) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IniReadBool(Main, QString::fromLatin1(c.key), c.defaultValue, ConfigFile), c.expected);
    }
}

TEST_F(IniFile, MissingFileOrSectionGivesTheDefaults)
{
    // No file has been written yet, so every read gives its default.
    EXPECT_EQ(IniReadString(Main, QStringLiteral("MainTitle"), QStringLiteral("Varnelo抽奖软件"), ConfigFile),
              QStringLiteral("Varnelo抽奖软件"));
    EXPECT_EQ(IniReadInteger(Main, QStringLiteral("MainTitleFontSize"), 35, ConfigFile), 35);
    EXPECT_TRUE(IniReadBool(Main, QStringLiteral("NotAllowRepeat"), true, ConfigFile));
    Write("[Other]\nMainTitle=x\n");
    EXPECT_EQ(IniReadString(Main, QStringLiteral("MainTitle"), QStringLiteral("d"), ConfigFile), QStringLiteral("d"));
    // The reads create no file at the top of the program folder.
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/Config.ini")));
}

TEST_F(IniFile, ValuesAreCutAt2047CharactersAndTheBomIsSkipped)
{
    // The file begins with the UTF-8 BOM and holds a 3000-character value, of which 2047
    // characters come back.
    Write("\xEF\xBB\xBF[Main]\nLong=" + QByteArray(3000, 'a') + "\n");
    EXPECT_EQ(IniReadString(Main, QStringLiteral("Long"), QString(), ConfigFile), QString(2047, u'a'));
}

TEST_F(IniFile, OnlyTheSettingsFileNameIsPlacedUnderTheProgramFolder)
{
    const QString other = m_dir.path() + QStringLiteral("/elsewhere.ini");
    // A path other than ConfigFile's name is used as given; a new file gets CR LF endings.
    ASSERT_TRUE(IniWriteString(Main, QStringLiteral("K"), QStringLiteral("v"), other));
    EXPECT_EQ(ReadFile(other), QByteArray("[Main]\r\nK=v\r\n"));
    EXPECT_EQ(IniFilePath(ConfigFile), ExeFolder() + QStringLiteral("Data/Config.ini"));
    // The match is case-sensitive: a differently spelled name stays unchanged.
    EXPECT_EQ(IniFilePath(QStringLiteral("data/config.ini")), QStringLiteral("data/config.ini"));
}

TEST_F(IniFile, WritesChangeOneEntryAndLeaveEverythingElse)
{
    struct Case
    {
        const char* name;
        QByteArray before;
        const char* key;
        const char* value;
        QByteArray after;
    };
    // A key spelled differently changes the existing entry and keeps its stored name. The same key
    // under [Other] and the spacing of X = 1 stay untouched. A new key goes after the section's
    // last entry, a missing final line break is added first, a missing section goes at the end,
    // and LF endings and the BOM are kept.
    const Case cases[] = {
        {"new file", QByteArray(), "MainTitle", "年会", "[Main]\r\nMainTitle=年会\r\n"},
        {"existing entry, other spelling keeps its name",
         "; keep me\r\n[Main]\r\nSubTitleBottom=5\r\nX = 1 \r\n[Other]\r\nSubTitleBottom=7\r\n", "SubTitlebottom", "9",
         "; keep me\r\n[Main]\r\nSubTitleBottom=9\r\nX = 1 \r\n[Other]\r\nSubTitleBottom=7\r\n"},
        {"new key goes to the end of its section, before blank lines", "[Main]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n", "C",
         "3", "[Main]\r\nA=1\r\nC=3\r\n\r\n[Other]\r\nB=2\r\n"},
        {"last section without a final line break", "[Main]\r\nA=1", "B", "2", "[Main]\r\nA=1\r\nB=2\r\n"},
        {"missing section is added at the end", "[Other]\r\nA=1", "B", "", "[Other]\r\nA=1\r\n[Main]\r\nB=\r\n"},
        {"a file with LF endings keeps them", "[Main]\nA=1\n", "B", "2", "[Main]\nA=1\nB=2\n"},
        {"the BOM stays", "\xEF\xBB\xBF[Main]\r\nA=1\r\n", "A", "2", "\xEF\xBB\xBF[Main]\r\nA=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own file. A null before means no file at all.
        QFile::remove(Path());
        if (!c.before.isNull())
            Write(c.before);
        EXPECT_TRUE(IniWriteString(Main, QString::fromUtf8(c.key), QString::fromUtf8(c.value), ConfigFile));
        EXPECT_EQ(Read(), c.after);
        // Reading the key back returns the value just written.
        EXPECT_EQ(IniReadString(Main, QString::fromUtf8(c.key), QStringLiteral("?"), ConfigFile),
                  QString::fromUtf8(c.value));
    }
}

TEST_F(IniFile, AReadOnlyFileIsNotWritten)
{
    Write("[Main]\r\nA=1\r\n");
    // Read-only is the file's own flag: it holds even for a user whom the system would let write.
    QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // The write reports failure, and the file keeps its old bytes.
    EXPECT_FALSE(IniWriteString(Main, QStringLiteral("A"), QStringLiteral("2"), ConfigFile));
    EXPECT_EQ(Read(), QByteArray("[Main]\r\nA=1\r\n"));
}

TEST_F(IniFile, AMissingDataFolderIsNotCreated)
{
    // ExeFolder points at a folder that does not exist: the write fails and makes no folders.
    SetExeFolder(m_dir.path() + QStringLiteral("/nowhere"));
    EXPECT_FALSE(IniWriteString(Main, QStringLiteral("A"), QStringLiteral("2"), ConfigFile));
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/nowhere")));
}

#ifndef _WIN32 // a file size limit and modes in a forked child
// A write that fails part-way (here: the file size limit cuts it off) must leave the old file whole.
TEST_F(IniFile, AWriteCutOffPartWayLeavesTheOldFileWhole)
{
    const QByteArray before = "[Main]\r\nMainTitle=old\r\nSubTitle=keep\r\n";
    Write(before);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Ignoring SIGXFSZ makes the over-limit write fail with an error instead of ending the
        // child. The 4096-byte limit is far below the roughly 100000-byte new file.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = IniWriteString(Main, QStringLiteral("MainTitle"), QString(100000, u'x'), ConfigFile);
        // Exit code 0 means the helper reported the failure.
        _exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-off write was reported as done";
    EXPECT_EQ(Read(), before);
    // Hidden files are listed too, so any leftover temporary file would show up beside Config.ini.
    const QStringList left = QDir(m_dir.path() + QStringLiteral("/Data")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("Config.ini")});
}
#endif

#ifndef _WIN32 // a file size limit and modes in a forked child
// A Data folder the program cannot write holding a settings file it can: the file is rewritten in place
// (as an ordinary user, in a child process: the root user writes through folder permissions).
TEST_F(IniFile, AWritableFileInAReadOnlyFolderIsRewrittenInPlace)
{
    Write("[Main]\r\nA=1\r\n");
    const QString folder = m_dir.path() + QStringLiteral("/Data");
    // The parent folder stays reachable by other users. Data is made read-only, so no new file can
    // be created in it, while Config.ini is writable by all.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                      QFileDevice::WriteOther);
    const int result = InChild([] {
        // Drops from root to an ordinary user, because root could write through the folder's
        // permissions. Return codes 2, 3 and 4 name the step that went wrong.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 2;
        if (!IniWriteString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("2"), ConfigFile))
            return 3;
        // A new file cannot be made there, and that is reported.
        return IniWriteString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("2"),
                              QStringLiteral("Data/New.ini"))
                   ? 4
                   : 0;
    });
    // Write permission is restored so the temporary folder can be removed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read(), QByteArray("[Main]\r\nA=2\r\n"));
}
#endif

// Code page 936 as Windows writes it: 0x80 is the euro sign; a line another tool wrote in UTF-8 inside
// a GBK file reads as UTF-8; saving another setting leaves both lines' bytes as they were.
TEST_F(IniFile, WindowsCodePageLinesAndUtf8LinesInAGbkFile)
{
    // Prize holds GBK bytes with 0x80, the euro sign in code page 936; Note holds UTF-8 bytes.
    const QByteArray prize = "Prize=" + GbkBytes(QStringLiteral("奖金")) + "\x80" + "100\r\n";
    const QByteArray note = "Note=" + QStringLiteral("年会").toUtf8() + "\r\n";
    Write("[Main]\r\n" + prize + note);
    EXPECT_EQ(IniReadString(Main, QStringLiteral("Prize"), QString(), ConfigFile), QStringLiteral("奖金€100"));
    EXPECT_EQ(IniReadString(Main, QStringLiteral("Note"), QString(), ConfigFile), QStringLiteral("年会"));
    EXPECT_TRUE(IniWriteString(Main, QStringLiteral("Other"), QStringLiteral("1"), ConfigFile));
    // Adding Other appends one line, and the two existing lines keep their exact bytes.
    EXPECT_EQ(Read(), "[Main]\r\n" + prize + note + "Other=1\r\n");
}

// A settings file carried over from a Chinese Windows machine is in GBK: it is read as GB18030 and
// written back in it, and the lines the program does not change keep their bytes, also bytes that
// decode to no character.
TEST_F(IniFile, AGbkFileStaysGbkAndKeepsItsOtherLines)
{
    const auto gbk = [](const char* utf8) { return GbkBytes(QString::fromUtf8(utf8)); };
    // Broken holds 81 20 FF, bytes that decode to no character, and they must come back unchanged.
    const QByteArray kept =
        "; " + gbk("年会设置") + "\r\n[Main]\r\nMainTitle=" + gbk("二〇二六年会") + "\r\nBroken=\x81\x20\xFF\r\n";
    Write(kept + "SubTitle=" + gbk("旧") + "\r\nLast=1");
    EXPECT_EQ(IniReadString(Main, QStringLiteral("MainTitle"), QString(), ConfigFile), QStringLiteral("二〇二六年会"));

    EXPECT_TRUE(IniWriteString(Main, QStringLiteral("SubTitle"), QStringLiteral("抽奖"), ConfigFile));
    EXPECT_TRUE(IniWriteString(Main, QStringLiteral("Added"), QStringLiteral("新的 €"), ConfigFile));
    // The euro sign has no GBK form; GB18030 has one for every character.
    EXPECT_EQ(Read(), kept + "SubTitle=" + gbk("抽奖") + "\r\nLast=1\r\nAdded=" + gbk("新的 ") + "\xA2\xE3\r\n");
    EXPECT_EQ(IniReadString(Main, QStringLiteral("Added"), QString(), ConfigFile), QStringLiteral("新的 €"));

    // A new file, and a UTF-8 one, stay UTF-8.
    Write("[Main]\r\nA=" + QStringLiteral("年会").toUtf8() + "\r\n");
    // A file already in UTF-8 gets its new line in UTF-8.
    EXPECT_TRUE(IniWriteString(Main, QStringLiteral("B"), QStringLiteral("抽奖"), ConfigFile));
    EXPECT_EQ(Read(),
              "[Main]\r\nA=" + QStringLiteral("年会").toUtf8() + "\r\nB=" + QStringLiteral("抽奖").toUtf8() + "\r\n");
}
