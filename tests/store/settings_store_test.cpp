#include <random>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Settings.h"
#include "SettingsStore.h"
#include "StoreLayout.h"

using namespace kubaro;

namespace {

class StoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("config/kubaro/kubaro.ini"));
    SettingsStore store{path};

    std::string get(std::string_view key, std::string_view value) const
    {
        return store.RegGetString(Root::LocalMachine, key, value);
    }
    void set(std::string_view key, std::string_view value, std::string_view text)
    {
        store.RegSetString(Root::LocalMachine, key, value, text);
    }
    void writeFile(const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

TEST_F(StoreTest, TextsRoundTripUnchanged)
{
    const std::string texts[] = {
        "0",
        "Нет,нач.,0,0;",
        "Вася Пупкин,про.,3860,0;",
        "  leading and trailing blanks  ",
        "a \"quoted\" name;with=signs\\and\\backslashes",
        "6,6,0,0,00:00,0,0011100001110011111111112111111111100111000011100;",
        std::string(441, '1'),
    };
    for (const std::string& text : texts) {
        set(layout::kRecordKey, "Rec00", text);
        EXPECT_EQ(get(layout::kRecordKey, "Rec00"), text);
    }
}

TEST_F(StoreTest, MissingAndEmptyBothReadAsEmpty)
{
    EXPECT_EQ(get(layout::kSetsKey, "Level"), "");
    set(layout::kSetsKey, "Level", "");
    EXPECT_EQ(get(layout::kSetsKey, "Level"), "");
    EXPECT_EQ(get(layout::kSaveKey, "Save"), "");
}

TEST_F(StoreTest, FirstWriteCreatesTheKeyPathAndTheFile)
{
    EXPECT_FALSE(QFile::exists(path));
    set(layout::kSaveKey, "Save", "x");
    EXPECT_TRUE(QFile::exists(path));
    // Values of other key paths and names stay apart.
    set(layout::kSetsKey, "Save", "y");
    EXPECT_EQ(get(layout::kSaveKey, "Save"), "x");
    EXPECT_EQ(get(layout::kSetsKey, "Save"), "y");
    EXPECT_EQ(get(layout::kRecordKey, "Save"), "");
}

TEST_F(StoreTest, ValuesOutliveTheStoreObject)
{
    set(layout::kSetsKey, "Color", "3");
    set(layout::kRecordKey, "Rec019", "Маша,люб.,500,2;");
    const SettingsStore later(path);
    EXPECT_EQ(later.RegGetString(Root::LocalMachine, layout::kSetsKey, "Color"), "3");
    EXPECT_EQ(later.RegGetString(Root::LocalMachine, layout::kRecordKey, "Rec019"), "Маша,люб.,500,2;");
}

TEST_F(StoreTest, HandEditedValuesReadAsTheirText)
{
    set(layout::kSetsKey, "Level", "1"); // creates the file and its folder
    writeFile("[HKEY_LOCAL_MACHINE]\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec00=\"Петя,нач.,300,1;\"\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec01=@ByteArray(abc)\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec02=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec03=Петя,нач.,300,1\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Sets\\Level=2\n");
    EXPECT_EQ(get(layout::kRecordKey, "Rec00"), "Петя,нач.,300,1;");
    EXPECT_EQ(get(layout::kRecordKey, "Rec01"), ""); // not a text
    EXPECT_EQ(get(layout::kRecordKey, "Rec02"), "");
    // Unquoted commas make a list in an INI file; it reads back as the text typed.
    EXPECT_EQ(get(layout::kRecordKey, "Rec03"), "Петя,нач.,300,1");
    EXPECT_EQ(get(layout::kSetsKey, "Level"), "2");
}

TEST_F(StoreTest, DamagedFileReadsEmptyAndTakesNewValues)
{
    set(layout::kSetsKey, "Level", "1");
    std::mt19937 random(12345);
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>(random() & 0xff));
    writeFile(garbage);
    EXPECT_EQ(get(layout::kSetsKey, "Level"), "");
    set(layout::kSetsKey, "Level", "2");
    EXPECT_EQ(get(layout::kSetsKey, "Level"), "2");
    EXPECT_EQ(SettingsStore(path).RegGetString(Root::LocalMachine, layout::kSetsKey, "Level"), "2");
    EXPECT_TRUE(QFile::exists(path + ".damaged")); // kept aside, not thrown away
}

TEST_F(StoreTest, DamagedFileKeepsTheValuesThatCanStillBeRead)
{
    set(layout::kRecordKey, "Rec00", "Петя,нач.,300,1;");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\n[broken\n\xff\xfe=\x01\n");
    file.close();
    set(layout::kSetsKey, "Level", "2");
    EXPECT_EQ(get(layout::kSetsKey, "Level"), "2");
    EXPECT_EQ(get(layout::kRecordKey, "Rec00"), "Петя,нач.,300,1;");
    EXPECT_TRUE(QFile::exists(path + ".damaged"));
}

TEST_F(StoreTest, UnwritableStoreKeepsNothing)
{
    // A folder that cannot be made, whoever runs the test: its parent is a file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    writeFile("");
    SettingsStore blocked(path + QStringLiteral("/kubaro.ini"));
    blocked.RegSetString(Root::LocalMachine, layout::kSetsKey, "Level", "2");
    EXPECT_EQ(blocked.RegGetString(Root::LocalMachine, layout::kSetsKey, "Level"), "");
    EXPECT_EQ(LoadSetting(blocked, Setting::Level), "");
    EXPECT_EQ(LoadSetting(blocked, Setting::Level), "");
}

TEST_F(StoreTest, SettingsFoundEmptyAreWrittenWithTheirDefaults)
{
    EXPECT_EQ(LoadSetting(store, Setting::Level), "");
    EXPECT_EQ(LoadSetting(store, Setting::Color), "");
    EXPECT_EQ(get(layout::kSetsKey, "Level"), "0");
    EXPECT_EQ(get(layout::kSetsKey, "Color"), "1");
    EXPECT_EQ(LoadSetting(store, Setting::Level), "0");
    EXPECT_EQ(LoadSetting(store, Setting::Color), "1");

    SaveSetting(store, Setting::Color, "2");
    EXPECT_EQ(LoadSetting(store, Setting::Color), "2");
    SaveSetting(store, Setting::Level, "");
    EXPECT_EQ(LoadSetting(store, Setting::Level), ""); // found empty: default written again
    EXPECT_EQ(get(layout::kSetsKey, "Level"), "0");
}
