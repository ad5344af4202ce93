// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Records.h"
#include "StoreFixture.h"
#include "StoreKeys.h"
#include "WorkFiles.h"

using namespace kubaro;

namespace {

using Values = std::vector<std::string>;

// Runs updates of the records table against a store file and compares the twenty values that
// result. A RecordsUpdate reads the table with dump, places a result with merge, which asks for a
// name through a callback, and stores the rows with writeBack; work files in the program folder
// carry the rows between these steps. The helpers here fill the table, run the steps in that order
// and read the table back. Several tests step in between two calls, by changing a work file or the
// store, to show where the next step gets its rows.
class RecordsTest : public test::StoreFixture {
protected:
    // Goes up by one for each name that merge asks for through update(). It runs on over a whole
    // test, so a test that compares it case by case must set it back to 0.
    int namesAsked = 0;

    // Sets only as many rows as it is given, from the first place down. Later rows keep what they
    // hold, so a short list gives a clean table only on a store without records.
    void storeValues(const Values& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            set(storeKeys::kRecordKey, recordValueName(static_cast<int>(i)), values[i]);
    }
    Values storedValues() const
    {
        Values values;
        for (int i = 0; i < kRecordRows; ++i)
            values.push_back(get(storeKeys::kRecordKey, recordValueName(i)));
        return values;
    }
    // The RecordsUpdate ends with this call, so a look for work files afterwards also covers its
    // destructor. A failed ASSERT leaves this helper only, and the calling test goes on.
    void update(const RecordRow& result, const QString& typed, const QString& folder)
    {
        RecordsUpdate records(store, folder);
        records.dump();
        records.merge(result, [&] {
            ++namesAsked;
            return typed.toStdString();
        });
        ASSERT_TRUE(records.writeBack());
    }
    void update(const RecordRow& result, const QString& typed = QStringLiteral("Вася"))
    {
        update(result, typed, programDir);
    }
    bool workFilesLeft() const { return test::recordsWorkFilesLeft(programDir); }
    static Values defaults(std::size_t count) { return Values(count, std::string(kDefaultRecordValue)); }
    // The score is also part of the name, 500 giving "P500,нач.,500,1;", so a row can still be
    // told apart after others have moved it.
    static Values scores(std::initializer_list<int> scores)
    {
        Values values;
        for (const int score : scores)
            values.push_back("P" + std::to_string(score) + ",нач.," + std::to_string(score) + ",1;");
        return values;
    }
};

} // namespace

TEST(RecordValues, NamesSplittingAndRows)
{
    // "Rec0" is a fixed prefix and not padding to two digits: row 10 is "Rec010", not "Rec10".
    EXPECT_EQ(recordValueName(0), "Rec00");
    EXPECT_EQ(recordValueName(9), "Rec09");
    EXPECT_EQ(recordValueName(10), "Rec010");
    EXPECT_EQ(recordValueName(19), "Rec019");

    EXPECT_EQ(SplitRecordValue("Нет,нач.,0,0;"), (Values{"Нет", "нач.", "0", "0"}));
    // Four items are the most a value gives; what follows the fourth is dropped.
    EXPECT_EQ(SplitRecordValue("a,b,c,d,e,f;"), (Values{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitRecordValue(",,;;"), (Values{"", "", "", ""}));
    // An item counts only when a separator ends it, so the "b" here is lost, and a text without a
    // separator gives no items.
    EXPECT_EQ(SplitRecordValue("a,b"), (Values{"a"}));
    EXPECT_TRUE(SplitRecordValue("no separator").empty());

    EXPECT_EQ(rowFromValue("Вася,про.,0300,01;xyz"), (RecordRow{"Вася", "про.", 300, 1}));
    // Numbers that are missing become 0, but the name and the level text are kept. With no item at
    // all, as for "junk", the whole default row takes their place.
    EXPECT_EQ(rowFromValue("Вася,люб.;"), (RecordRow{"Вася", "люб.", 0, 0}));
    EXPECT_EQ(rowFromValue("junk"), defaultRecordRow());
    // Numbers too large for their fields stop at the largest value, 32 bits wide for the first and
    // 16 for the second, and do not wrap.
    EXPECT_EQ(rowFromValue("x,y,9999999999,99999;"), (RecordRow{"x", "y", INT32_MAX, INT16_MAX}));
    EXPECT_EQ(rowFromValue(std::string(300, 'n') + ",нач.,1,1;").name, std::string(20, 'n'));
    EXPECT_EQ(defaultRecordRow(), (RecordRow{"Нет", "нач.", 0, 0}));
    EXPECT_EQ(recordValue(defaultRecordRow()), kDefaultRecordValue);
}

TEST(RecordValues, NamesGoInAsTyped)
{
    EXPECT_EQ(recordName(""), "Без имени");
    // Only a name that is empty or all spaces is replaced; leading spaces before other text stay.
    EXPECT_EQ(recordName("   "), "Без имени");
    EXPECT_EQ(recordName("  Вася"), "  Вася");
    // The limit of 20 counts characters, not bytes: each of these letters takes two bytes in
    // UTF-8, so the name kept is 40 bytes long.
    EXPECT_EQ(recordName(QString(25, QChar(0x0416)).toStdString()), QString(20, QChar(0x0416)).toStdString());
}

TEST(RecordValues, RecordLinesCarryQuotesInNames)
{
    // A quote also encloses the fields of a line, so a name that contains one, or is nothing else,
    // is the hard case for reading back. A negative score and empty texts must come back unchanged
    // too.
    for (const RecordRow& row : {RecordRow{"Ва\"ся", "нач.", -20, 3}, RecordRow{"\"", "про.", 3840, 1},
                                 RecordRow{"", "", 0, 0}, defaultRecordRow()}) {
        std::string line = recordLine(row);
        ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
        // parseRecordLine is given the line without its CR LF.
        line.resize(line.size() - 2);
        RecordRow back;
        ASSERT_TRUE(parseRecordLine(line, back)) << line;
        EXPECT_EQ(back, row);
    }
    RecordRow ignored;
    EXPECT_FALSE(parseRecordLine("", ignored));
    // Three fields are too few: a line that is cut short is refused, not filled up with zeros.
    EXPECT_FALSE(parseRecordLine("\"a\",\"b\",1", ignored));
}

TEST_F(RecordsTest, MergePlacesTheResult)
{
    struct Case {
        const char* what;
        Values before;
        RecordRow result;
        Values after;
        int names;
    };
    const Values defaults19 = defaults(19);
    Values firstOnEmpty{"Вася,нач.,300,1;"};
    firstOnEmpty.insert(firstOnEmpty.end(), defaults19.begin(), defaults19.end());

    const Values twenty = scores({2000, 1900, 1800, 1700, 1600, 1500, 1400, 1300, 1200, 1100,
                                  1000, 900,  800,  700,  600,  500,  400,  300,  200,  100});
    Values tie = twenty;
    // Place 3 holds the old 1800, so the new row goes in before it and the old one moves to place
    // 4. The row with 100 then falls off the end, which keeps the table at twenty.
    tie.insert(tie.begin() + 2, "Вася,люб.,1800,5;");
    tie.pop_back();
    Values last = twenty;
    // The new 100 ties with the last row and goes ahead of it, which pushes the old one out; only
    // place 20 changes.
    last.back() = "Вася,нач.,100,9;";
    Values level2First = twenty;
    level2First.insert(level2First.begin(), "Вася,про.,3000,40;");
    level2First.pop_back();

    const Case cases[] = {
        {"empty store, place 1", {}, {"", "нач.", 300, 1}, firstOnEmpty, 1},
        {"negative score does not enter", {}, {"", "нач.", -20, 17}, defaults(20), 0},
        {"a tie goes ahead", twenty, {"", "люб.", 1800, 5}, tie, 1},
        {"entering at place 20", twenty, {"", "нач.", 100, 9}, last, 1},
        {"below every row", twenty, {"", "нач.", 99, 9}, twenty, 0},
        {"level 2 passes a level-0 row", twenty, {"", "про.", 3000, 40}, level2First, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left. The second case, for one, stores no rows of its own
        // and would otherwise start with the 300 of the first. An empty value reads as a default
        // row.
        for (int i = 0; i < kRecordRows; ++i)
            set(storeKeys::kRecordKey, recordValueName(i), "");
        storeValues(c.before);
        namesAsked = 0;
        update(c.result);
        EXPECT_EQ(storedValues(), c.after);
        EXPECT_EQ(namesAsked, c.names);
        EXPECT_FALSE(workFilesLeft());
    }
}

TEST_F(RecordsTest, WriteBackNormalisesEveryValue)
{
    // "0300" and "01" lose their zeros and the tail goes; "+250.4" becomes 250; a value without a
    // separator becomes the default row.
    storeValues({"Петя,нач.,0300,01;tail", "Маша,люб.,+250.4,2", "only a name"});
    // A score of -10 is below even the default rows, so nothing is placed and the changes come
    // from rewriting the values alone.
    update({"", "нач.", -10, 1});
    const Values values = storedValues();
    EXPECT_EQ(values[0], "Петя,нач.,300,1;");
    EXPECT_EQ(values[1], "Маша,люб.,250,0;"); // the fourth item had no separator after it
    EXPECT_EQ(values[2], "Нет,нач.,0,0;");
    EXPECT_EQ(values[19], kDefaultRecordValue);
}

TEST_F(RecordsTest, NameWithAQuoteSurvivesTheWorkFiles)
{
    update({"", "про.", 3840, 1}, QStringLiteral("  О\"Нил"));
    EXPECT_EQ(storedValues()[0], "  О\"Нил,про.,3840,1;");
}

TEST_F(RecordsTest, ProgramFolderThatCannotHoldFilesStillUpdates)
{
    // A "folder" that is a plain file: nothing can be made in it, as root or not.
    const QString blocked = programDir + QStringLiteral("blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    storeValues(scores({500, 400}));
    // The folder is passed with its closing slash, as programDir has one: file names are joined
    // straight to it.
    update({"", "люб.", 450, 2}, QStringLiteral("Вася"), blocked + QStringLiteral("/"));
    const Values values = storedValues();
    EXPECT_EQ(values[0], "P500,нач.,500,1;");
    EXPECT_EQ(values[1], "Вася,люб.,450,2;");
    EXPECT_EQ(values[2], "P400,нач.,400,1;");
    EXPECT_EQ(values[3], kDefaultRecordValue);
}

TEST_F(RecordsTest, WorkFilesAreNeverWrittenThroughALink)
{
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    // Opening either name for writing in the usual way would follow the link and overwrite the
    // text in the other file. The links themselves must be gone afterwards as well.
    ASSERT_TRUE(QFile::link(victim, programDir + QStringLiteral("recold.tmp")));
    ASSERT_TRUE(QFile::link(victim, programDir + QStringLiteral("recnew.tmp")));

    update({"", "нач.", 300, 1});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(workFilesLeft());
    EXPECT_EQ(storedValues()[0], "Вася,нач.,300,1;");
}

TEST_F(RecordsTest, WorkFilesOfAKilledUpdateAreNeitherTrustedNorLeft)
{
    // An update killed in the name box left both files, full of rows the
    // store never held.
    for (const char* name : {RecordsUpdate::kOldFile, RecordsUpdate::kNewFile}) {
        QFile file(programDir + QLatin1String(name));
        // 900 beats both scores used below, so a single row taken from these files would show at
        // the top of the table.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < kRecordRows; ++i)
            file.write(QByteArray::fromStdString(recordLine({"Stale", "про.", 900, 1})));
    }
    storeValues(scores({500}));
    update({"", "нач.", 300, 1});
    Values expected = defaults(20);
    expected[0] = "P500,нач.,500,1;";
    expected[1] = "Вася,нач.,300,1;";
    EXPECT_EQ(storedValues(), expected);
    EXPECT_FALSE(workFilesLeft());
}

TEST_F(RecordsTest, WorkFilesInAProgramFolderThePlayerCannotWriteAreNeverRead)
{
    // Root's program folder, as installed, with work files of root's that
    // the player can read but neither remove nor replace.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder the player cannot write";
    for (const char* name : {RecordsUpdate::kOldFile, RecordsUpdate::kNewFile}) {
        QFile file(programDir + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < kRecordRows; ++i)
            file.write(QByteArray::fromStdString(recordLine({"Stale", "про.", 900, 1})));
        file.close();
        // The other user may read these files, so a failed read cannot be the reason why their
        // rows stay out.
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    }
    storeValues(scores({500}));
    // The temporary folder must let the other user pass through to the store and the program
    // folder; 0711 allows that without listing it.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    ASSERT_EQ(chmod(QFile::encodeName(programDir).constData(), 0755), 0);
    const QString storeFolder = QFileInfo(path).absolutePath();
    // Climbs from the store's folder and gives each folder to the other user. It stops at the
    // temporary folder, whose own path does not begin with itself and a slash, so that one stays
    // root's.
    for (QString at = storeFolder; at.startsWith(dir.path() + QLatin1Char('/')); at = QFileInfo(at).absolutePath())
        ASSERT_EQ(chown(QFile::encodeName(at).constData(), test::kOtherUser, test::kOtherUser), 0);
    ASSERT_EQ(chown(QFile::encodeName(path).constData(), test::kOtherUser, test::kOtherUser), 0);
    QFile::remove(storeFolder + QStringLiteral("/.kubaro.ini.lock")); // root's, from the writes above

    // Only the child changes its user; this process stays root and reads the result back. The
    // lambda's return value arrives as the status: 0 stored, 1 refused, 10 for a folder that
    // turned out writable.
    const int status = test::inChild([&] {
        if (!test::becomeOtherUser())
            return test::kSkipped;
        if (access(QFile::encodeName(programDir).constData(), W_OK) == 0)
            return 10; // the folder can be written after all: nothing is tested
        SettingsStore player(path);
        RecordsUpdate records(player, programDir);
        records.dump();
        records.merge({"", "нач.", 300, 1}, [] { return std::string("Вася"); });
        return records.writeBack() ? 0 : 1;
    });
    if (status == test::kSkipped)
        GTEST_SKIP() << "cannot become user " << test::kOtherUser;
    ASSERT_EQ(status, 0);
    Values expected = defaults(20);
    expected[0] = "P500,нач.,500,1;";
    expected[1] = "Вася,нач.,300,1;";
    EXPECT_EQ(storedValues(), expected);
}

TEST_F(RecordsTest, WorkFilesGoEvenWhenTheUpdateStopsHalfWay)
{
    {
        RecordsUpdate records(store, programDir);
        records.dump();
        // Without this check the one after the block would also pass if dump had never made a
        // file.
        EXPECT_TRUE(QFile::exists(programDir + QStringLiteral("recold.tmp")));
    }
    EXPECT_FALSE(workFilesLeft());
    EXPECT_EQ(storedValues(), defaults(20)); // the dump stored the default rows
}

TEST_F(RecordsTest, EachStepGoesOnFromTheWorkFileTheStepBeforeWrote)
{
    // Twenty rows written over a work file between two steps.
    const auto overwrite = [this](const char* name, const std::string& player, std::int32_t score) {
        // The file closes when the lambda returns, so the rows are written out before the next
        // step reads them.
        QFile file(programDir + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 0; i < kRecordRows; ++i)
            file.write(QByteArray::fromStdString(recordLine({player, "проф.", score, 5})));
    };
    RecordsUpdate records(store, programDir);
    records.dump();
    overwrite(RecordsUpdate::kOldFile, "Old", 50); // the merge reads the dump's file
    records.merge({"", "нач.", 60, 1}, [] { return std::string("New"); });
    EXPECT_EQ(storedValues(), defaults(20)); // nothing stored before the write-back

    ASSERT_TRUE(records.writeBack());
    // The store holds default rows at this point, so "Old" can only come from the work file. 60
    // beats 50 and takes place 1, which leaves nineteen of the twenty.
    Values expected(20, "Old,проф.,50,5;");
    expected[0] = "New,нач.,60,1;";
    EXPECT_EQ(storedValues(), expected);

    RecordsUpdate again(store, programDir);
    again.dump();
    // 10 is below the 50 of each stored row, so this merge places nothing.
    again.merge({"", "нач.", 10, 1}, [] { return std::string("Nobody"); });
    overwrite(RecordsUpdate::kNewFile, "Later", 70); // the write-back reads the merge's file
    ASSERT_TRUE(again.writeBack());
    EXPECT_EQ(storedValues(), Values(20, "Later,проф.,70,5;"));
}

TEST_F(RecordsTest, ARecordStoredDuringTheNameEntryIsKept)
{
    storeValues(scores({500, 400, 300}));
    RecordsUpdate records(store, programDir);
    records.dump();
    records.merge({"", "нач.", 450, 1}, [this] {
        // While this player types, another copy records a result in the
        // same store.
        SettingsStore other(path);
        // The other copy puts 480 at place 2 and moves 400 to place 3, over the 300. The result of
        // 450 was due at place 2 when the name was asked for and must now end at place 3, with 400
        // below it.
        EXPECT_TRUE(
            other.regSetStrings(Root::LocalMachine, storeKeys::kRecordKey,
                                {{recordValueName(1), "BBB,про.,480,2;"}, {recordValueName(2), "P400,нач.,400,1;"}}));
        return std::string("AAA");
    });
    EXPECT_TRUE(records.writeBack());
    Values expected = {"P500,нач.,500,1;", "BBB,про.,480,2;", "AAA,нач.,450,1;", "P400,нач.,400,1;"};
    const Values stored = storedValues();
    EXPECT_EQ(Values(stored.begin(), stored.begin() + 4), expected);
}

TEST_F(RecordsTest, OneUpdateIsOneWriteOfTheStore)
{
    // On a table with every row stored, the whole update is one replace of
    // the file; on an empty store the dump's default rows are one more.
    update({"", "нач.", 300, 1});
    const int before = store.commits();
    update({"", "нач.", 200, 1});
    EXPECT_EQ(store.commits() - before, 1);

    RecordsUpdate records(store, programDir);
    for (int i = 0; i < kRecordRows; ++i)
        set(storeKeys::kRecordKey, recordValueName(i), "");
    // Taken after the rows are emptied, so that those writes are not counted. The twenty default
    // rows must then go in as one commit, not twenty.
    const int empty = store.commits();
    records.dump();
    EXPECT_EQ(store.commits() - empty, 1);
    EXPECT_EQ(storedValues(), Values(kRecordRows, std::string(kDefaultRecordValue)));
}

TEST_F(RecordsTest, AnUpdateTheStoreRefusesSaysSo)
{
    storeValues(scores({500, 400}));
    const Values before = storedValues();
    // The store's folder becomes a file: no write can reach it.
    const QString folder = QFileInfo(store.filePath()).absolutePath();
    // The path uses the store file itself as a folder, hence ENOTDIR. The dump has no result to
    // report this with, so the error first shows at writeBack.
    SettingsStore blocked(folder + QStringLiteral("/kubaro.ini/kubaro.ini"));
    RecordsUpdate records(blocked, programDir);
    records.dump();
    records.merge({"", "нач.", 450, 1}, [] { return std::string("Вася"); });
    EXPECT_EQ(records.writeBack().error, ENOTDIR);
    EXPECT_EQ(storedValues(), before);
}

TEST_F(RecordsTest, DefaultRowsTheDumpCouldNotStoreGoWithTheWriteBack)
{
    // The store's folder is a file while the table is read, and a folder
    // again by the time it is written back.
    const QString folder = dir.filePath(QStringLiteral("late"));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore late(folder + QStringLiteral("/kubaro.ini"));
    RecordsUpdate records(late, programDir);
    records.dump();
    records.merge({"", "нач.", 450, 1}, [&] {
        // Runs between dump and writeBack. The plain file has to go first, since a folder of the
        // same name cannot be made while it is there.
        EXPECT_TRUE(QFile::remove(folder) && QDir().mkpath(folder));
        return std::string("Вася");
    });
    // The write-back holds every place: the update is stored, and says so.
    EXPECT_EQ(records.writeBack().error, 0);
    // A new store object reads the file again, so the rows checked are those that reached the disk
    // and not those held by late.
    const SettingsStore reread(late.filePath());
    EXPECT_EQ(reread.RegGetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec00"), "Вася,нач.,450,1;");
    for (int i = 1; i < kRecordRows; ++i)
        EXPECT_EQ(reread.RegGetString(Root::LocalMachine, storeKeys::kRecordKey, recordValueName(i)),
                  kDefaultRecordValue);
}
