// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <random>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "IniFile.h"
#include "Records.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "StoreFixture.h"
#include "StoreKeys.h"

using namespace kubaro;

namespace {

// Checks the settings store against real files: its agreement with QSettings, its view of changes
// on disk, its refusals, its handling of damage and its default place. Most tests share the
// fixture's store, its path and a temporary folder: they write through set, change or inspect the
// raw bytes with the helpers here, and read back through get. Where a test builds a second store
// on the same path, the value has to come through the file and not from the first object's memory.
// Limits, mounts and kills act on a whole process, so those tests run their steps in a child and
// get back one number.
class StoreTest : public test::StoreFixture {
protected:
    // Replaces the whole file, since opening a QFile for writing alone truncates it. It makes no
    // folder, so tests first store a value or call mkpath.
    void writeFile(const QByteArray& bytes) { writeBytes(path, bytes); }
    QByteArray fileBytes() const { return readBytes(path); }
    // The Hidden filter matters: QDir leaves out names that begin with a dot by default, and the
    // store's lock file has such a name.
    QStringList folderEntries() const
    {
        return QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Returns void because the ASSERT macros need it. A failure here ends only this helper: the
    // test that called it goes on, with the failure recorded.
    static void writeBytes(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    // The marker keeps a file that cannot be opened distinct from an empty one, so a comparison
    // with expected bytes does not pass by accident when the file is gone.
    static QByteArray readBytes(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
};

using test::inChild;
using test::kSkipped;

// The record key as QSettings spells it, with slashes. The first part becomes the section of the
// INI file and the rest the key inside it; the trailing slash lets a value name be appended
// directly.
const std::string kKey = "HKEY_LOCAL_MACHINE/Software/Orvel Studio/Dudod Kubaro/Record/";

// Texts that take every path of the file format: separators that need
// quotes, blanks at the ends, escapes, a leading "@", Cyrillic and a
// character outside the BMP.
const std::vector<std::string> kAwkwardTexts = {
    "0",
    "",
    "Нет,нач.,0,0;",
    "  leading and trailing blanks  ",
    "a \"quoted\" name;with=signs\\and\\backslashes",
    "@at the start",
    "@@twice",
    "@ByteArray(not really)",
    // "1f" is a literal of its own, so that it is no part of the \x01 escape.
    "tab\there, new\nline, bell\a, nul-free \x01" // NOLINT(bugprone-suspicious-missing-comma)
    "1f",
    "emoji 😀 and ключ",
    "6,6,0,0,00:00,0,0011100001110011111111112111111111100111000011100;",
    std::string(441, '1'),
};

} // namespace

TEST_F(StoreTest, QSettingsAndTheStoreReadEachOthersFiles)
{
    // QSettings is the reference for the file's dialect: a file the program
    // wrote with it before must load here, and the reverse.
    for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i)
        set(storeKeys::kRecordKey, "Rec0" + std::to_string(i), kAwkwardTexts[i]);
    {
        QSettings reference(path, QSettings::IniFormat);
        for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i) {
            const QVariant value = reference.value(QString::fromStdString(kKey + "Rec0" + std::to_string(i)));
            // The type is checked apart from the text: if the leading "@" of "@ByteArray(not
            // really)" were written unescaped, QSettings would decode a byte array, and toString
            // alone would not show that the type had changed.
            EXPECT_EQ(value.typeId(), QMetaType::QString) << kAwkwardTexts[i];
            EXPECT_EQ(value.toString().toStdString(), kAwkwardTexts[i]);
        }
    }

    const QString other = dir.filePath(QStringLiteral("reference.ini"));
    {
        QSettings reference(other, QSettings::IniFormat);
        for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i)
            reference.setValue(QString::fromStdString(kKey + "Rec0" + std::to_string(i)),
                               QString::fromStdString(kAwkwardTexts[i]));
        // Two values outside the store's own keys. QSettings writes a group called General as
        // [%General] and keeps keys without a group under [General], so a rewrite that confused
        // the two sections would lose or move one of them.
        reference.setValue(QStringLiteral("General/x"), QStringLiteral("g"));
        reference.setValue(QStringLiteral("top"), QStringLiteral("t"));
        // QSettings holds changes in memory, so the status says whether the file was written only
        // after a sync.
        reference.sync();
        ASSERT_EQ(reference.status(), QSettings::NoError);
    }
    SettingsStore fromQt(other);
    for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i)
        EXPECT_EQ(fromQt.RegGetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec0" + std::to_string(i)),
                  kAwkwardTexts[i]);
    // A write keeps what it does not own, in the form QSettings reads.
    const QByteArray before = readBytes(other);
    // Writes to another key than the records, so everything checked below must have been carried
    // over from the file as it was read.
    ASSERT_TRUE(fromQt.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"));
    QSettings reference(other, QSettings::IniFormat);
    EXPECT_EQ(reference.value(QStringLiteral("General/x")).toString(), QStringLiteral("g"));
    EXPECT_EQ(reference.value(QStringLiteral("top")).toString(), QStringLiteral("t"));
    EXPECT_EQ(reference.value(QString::fromStdString(kKey + "Rec00")).toString(), QStringLiteral("0"));
    // Compares bytes, not values: whatever stands in front of the first HKEY section must come
    // through the rewrite exactly as QSettings laid it out.
    EXPECT_TRUE(readBytes(other).startsWith(before.left(before.indexOf("[HKEY"))));
}

TEST_F(StoreTest, AChangeOnDiskIsSeenAtTheNextRead)
{
    set(storeKeys::kSetsKey, "Level", "1");
    // This read also gives the store its chance to remember the file's content, which the reads
    // below must not answer from.
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "1");
    // Another writer, a text of the same length: only the file's identity differs.
    SettingsStore other(path);
    ASSERT_TRUE(other.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"));
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "2");
    QFile::remove(path);
    // A file that has gone counts as a change too: the value reads as empty, not as the last one
    // seen.
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "");
}

TEST_F(StoreTest, AWriteTheDiskRefusesChangesNothingAndSaysSo)
{
    // A file size limit makes write() fail with EFBIG once the file passes
    // it, as a full disk fails with ENOSPC, without needing either.
    for (std::size_t i = 0; i < 20; ++i)
        set(storeKeys::kRecordKey, recordValueName(static_cast<int>(i)), "Игрок,про.,1000,3;");
    const QByteArray before = fileBytes();
    const QStringList entries = folderEntries();
    // The three limits stop the write at different points: at the first byte, halfway through the
    // old content, and after room for all of the old content plus 100 bytes, which is still too
    // little for the added value of 500 characters.
    for (const qint64 room : {qint64(0), before.size() / 2, before.size() + 100}) {
        SCOPED_TRACE(room);
        const int status = inChild([&] {
            // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets
            // write() return EFBIG, which the store can then report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(room), static_cast<rlim_t>(room)};
            // Both the soft and the hard limit are lowered, and an ordinary process cannot raise
            // the hard one again. That is why each round gets a child of its own.
            setrlimit(RLIMIT_FSIZE, &limit);
            SettingsStore writer(path);
            const WriteResult stored =
                writer.RegSetString(Root::LocalMachine, storeKeys::kSaveKey, "Save", std::string(500, '1'));
            // 0 means refused with the expected error, 1 that the store claimed success, 2 that it
            // failed with some other error.
            return stored ? 1 : stored.error == EFBIG ? 0 : 2;
        });
        EXPECT_EQ(status, 0);
        // Checked in the parent, where no limit holds. As nothing may have changed, each round
        // also starts from the same file as the one before.
        EXPECT_EQ(fileBytes(), before);
        EXPECT_EQ(folderEntries(), entries); // no temporary file left
        EXPECT_EQ(get(storeKeys::kSaveKey, "Save"), "");
    }
}

TEST_F(StoreTest, AFullDiskChangesNothingAndSaysSo)
{
    // A real small tmpfs, filled so that less room is left than the new
    // file needs but more than nothing. Needs a mount namespace of its own.
    const QString folder = QFileInfo(path).absolutePath();
    const int status = inChild([&] {
        // The new namespace alone is not enough: where "/" is a shared mount, the tmpfs would
        // still spread to the rest of the system. Marking the whole tree private stops that, and
        // the mount goes when the child ends.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return kSkipped;
        QDir().mkpath(folder);
        if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            return kSkipped;
        SettingsStore writer(path);
        for (int i = 0; i < kRecordRows; ++i)
            if (!writer.RegSetString(Root::LocalMachine, storeKeys::kRecordKey, recordValueName(i),
                                     std::string(400, 'x')))
                return 2;
        const QByteArray before = readBytes(path);
        // The old file must span at least two pages of 4096 bytes. Only then is the single page
        // freed below too small for a complete new copy, so that the write has to fail partway.
        if (before.size() < 8192)
            return 3;
        // Fill the disk, then free one page.
        {
            QFile filler(folder + QStringLiteral("/filler"));
            filler.open(QIODevice::WriteOnly);
            const QByteArray page(4096, 'f');
            // The flush belongs to the condition because QFile buffers: write() can accept a page
            // that the disk has no room for, and the failure then shows only when the buffer is
            // handed to the system.
            while (filler.write(page) == page.size() && filler.flush()) {
            }
            filler.close();
            // Done after the close, so that no buffered bytes are left and the size is that of the
            // file on disk. Cutting 4096 bytes gives back the one page.
            filler.resize(filler.size() - 4096);
        }
        if (writer.RegSetString(Root::LocalMachine, storeKeys::kSaveKey, "Save", "x").error != ENOSPC)
            return 4;
        if (readBytes(path) != before)
            return 5;
        // A temporary file left by the failed write would be a fourth name. Hidden is needed for
        // the lock file to be counted.
        if (QDir(folder).entryList(QDir::Files | QDir::Hidden).size() != 3) // the store, its lock file and the filler
            return 6;
        // A new store object has to load the file itself, so this shows that the file can still be
        // parsed, and not only that its bytes are the same.
        return SettingsStore(path).RegGetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec019")
                       == std::string(400, 'x')
                   ? 0
                   : 7;
    });
    // Skipping has to happen here in the parent, as only the child's number comes back. Every
    // other nonzero number names the step that went wrong.
    if (status == kSkipped)
        GTEST_SKIP() << "no mount namespace here (needs root)";
    EXPECT_EQ(status, 0);
}

TEST_F(StoreTest, LocksLeftBehindDelayNoWrite)
{
    set(storeKeys::kSetsKey, "Level", "1");
    // A writer killed while it held the store's lock leaves the lock file
    // behind: the lock went with the writer, so the next write goes ahead.
    const QByteArray lock = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.kubaro.ini.lock"));
    const int killed = inChild([&] {
        // Opened without O_CREAT, so this fails unless the write above has already made the lock
        // file under exactly this name.
        const int fd = open(lock.constData(), O_RDWR | O_CLOEXEC);
        // LOCK_NB turns a lock still held by the earlier write into a failure at once, where a
        // plain request would wait.
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)
            return 1;
        // SIGKILL cannot be caught, so no cleanup code runs. The kernel closes the descriptor and
        // with it drops the flock, while the file itself stays.
        raise(SIGKILL);
        return 2;
    });
    ASSERT_EQ(killed, -1); // it held the lock when it was killed
    ASSERT_TRUE(QFile::exists(QFile::decodeName(lock)));
    SettingsStore writer(path);
    EXPECT_EQ(writer.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2").error, 0);
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "2");
}

TEST_F(StoreTest, DamagedFilesAreKeptAsideWithTheirBytes)
{
    set(storeKeys::kRecordKey, "Rec00", "Петя,нач.,300,1;");
    std::vector<QByteArray> damaged;
    // One round more than the copies kept, so that the oldest must drop out. With three copies the
    // rounds are 0 to 3: round 3 ends in .damaged, round 2 in .damaged.1, round 1 in .damaged.2,
    // and the bytes of round 0 are gone.
    for (int round = 0; round < SettingsStore::kDamagedCopies + 1; ++round) {
        // A section header without its closing bracket is the damage, and the round number makes
        // each damaged file different, so the copies can be told apart below.
        QByteArray bytes = fileBytes() + "\n[broken " + QByteArray::number(round) + "\n";
        writeFile(bytes);
        damaged.push_back(bytes);
        ASSERT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", std::to_string(round)));
        EXPECT_EQ(get(storeKeys::kRecordKey, "Rec00"), "Петя,нач.,300,1;");
        // The write has also cleaned the file, so the next round starts from a sound one and each
        // kept copy holds only its own broken header.
        EXPECT_FALSE(fileBytes().contains("broken"));
    }
    // The newest first; the oldest beyond the last kept copy is gone.
    EXPECT_EQ(readBytes(path + QStringLiteral(".damaged")), damaged[3]);
    EXPECT_EQ(readBytes(path + QStringLiteral(".damaged.1")), damaged[2]);
    EXPECT_EQ(readBytes(path + QStringLiteral(".damaged.2")), damaged[1]);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".damaged.3")));
}

TEST_F(StoreTest, AFileLargerThanAnyTheProgramWritesCountsAsDamaged)
{
    set(storeKeys::kSetsKey, "Level", "1");
    QByteArray huge = fileBytes();
    // The added line is well formed and its value alone is as long as the largest file allowed.
    // Size is therefore the only thing that can make this file count as damaged.
    huge += "[HKEY_LOCAL_MACHINE]\nSoftware\\Orvel%20Studio\\Dudod%20Kubaro\\Sets\\Color="
            + QByteArray(SettingsStore::kLargestFile, '1') + "\n";
    writeFile(huge);
    // The file does hold a Level, but nothing is taken from a file over the limit.
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "");
    ASSERT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"));
    EXPECT_EQ(readBytes(path + QStringLiteral(".damaged")), huge);
    // Unlike a file with a broken line, whose readable values are kept, this one is started
    // afresh: the long Color value is not carried over.
    EXPECT_LT(fileBytes().size(), 200);
}

TEST_F(StoreTest, ALinkIsFollowedAndAForeignFileKeptAside)
{
    set(storeKeys::kSetsKey, "Level", "1");
    const QString foreign = dir.filePath(QStringLiteral("elsewhere/notes.txt"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(foreign).absolutePath()));
    const QByteArray notes = "my notes\nnot an ini file at all\n";
    writeBytes(foreign, notes);
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(foreign, path));

    ASSERT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"));
    // Writing a new file and renaming it onto the path would have replaced the link itself. The
    // store has to work on the file the link leads to.
    EXPECT_TRUE(QFileInfo(path).isSymLink()); // still the player's link
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "2");
    // The copy stands beside the link's target, not beside the link.
    EXPECT_EQ(readBytes(foreign + QStringLiteral(".damaged")), notes);

    // A link that leads nowhere is refused, and nothing is made.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing/kubaro.ini")), path));
    EXPECT_NE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2").error, 0);
    // The first write normally makes the folders it needs, so this checks that a link's missing
    // target folder is left out of that.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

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
    // Each text replaces the one before it under the same name, so a remainder of the earlier
    // value would show as well as a fault in the escaping.
    for (const std::string& text : texts) {
        set(storeKeys::kRecordKey, "Rec00", text);
        EXPECT_EQ(get(storeKeys::kRecordKey, "Rec00"), text);
    }
}

TEST_F(StoreTest, MissingAndEmptyBothReadAsEmpty)
{
    // Nothing has been written yet, so this reads from a file that does not exist, which gives an
    // empty text and no failure.
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "");
    set(storeKeys::kSetsKey, "Level", "");
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "");
    // The third way to read empty: the file exists, but this key is not in it. Callers cannot tell
    // the three apart.
    EXPECT_EQ(get(storeKeys::kSaveKey, "Save"), "");
}

TEST_F(StoreTest, FirstWriteCreatesTheKeyPathAndTheFile)
{
    EXPECT_FALSE(QFile::exists(path));
    set(storeKeys::kSaveKey, "Save", "x");
    EXPECT_TRUE(QFile::exists(path));
    // Values of other key paths and names stay apart.
    set(storeKeys::kSetsKey, "Save", "y");
    // The name Save now exists under two key paths with different values, and the third path must
    // not pick up either of them.
    EXPECT_EQ(get(storeKeys::kSaveKey, "Save"), "x");
    EXPECT_EQ(get(storeKeys::kSetsKey, "Save"), "y");
    EXPECT_EQ(get(storeKeys::kRecordKey, "Save"), "");
}

TEST_F(StoreTest, ValuesOutliveTheStoreObject)
{
    set(storeKeys::kSetsKey, "Color", "3");
    set(storeKeys::kRecordKey, "Rec019", "Маша,люб.,500,2;");
    const SettingsStore later(path);
    EXPECT_EQ(later.RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Color"), "3");
    EXPECT_EQ(later.RegGetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec019"), "Маша,люб.,500,2;");
}

TEST_F(StoreTest, HandEditedValuesReadAsTheirText)
{
    set(storeKeys::kSetsKey, "Level", "1"); // creates the file and its folder
    // The doubled backslashes put single ones in the file: between the levels of a key, and in
    // Rec02 as escapes in the text, not as the bytes they stand for. A blank in a key is written
    // %20.
    writeFile("[HKEY_LOCAL_MACHINE]\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec00=\"Петя,нач.,300,1;\"\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec01=@ByteArray(abc)\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec02=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec03=Петя,нач.,300,1\n"
              "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Sets\\Level=2\n");
    EXPECT_EQ(get(storeKeys::kRecordKey, "Rec00"), "Петя,нач.,300,1;");
    // An "@" with a type name marks a value that is not a string in this dialect. The store gives
    // an empty text for it, not the raw characters.
    EXPECT_EQ(get(storeKeys::kRecordKey, "Rec01"), ""); // not a text
    EXPECT_EQ(get(storeKeys::kRecordKey, "Rec02"), "");
    // Unquoted commas make a list in an INI file; it reads back as the text typed.
    EXPECT_EQ(get(storeKeys::kRecordKey, "Rec03"), "Петя,нач.,300,1");
    // This line comes after the values of other types, so it shows that they spoil only their own
    // reads and not the rest of the file.
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "2");
}

TEST_F(StoreTest, DamagedFileReadsEmptyAndTakesNewValues)
{
    set(storeKeys::kSetsKey, "Level", "1");
    // The seed is fixed and the generator's sequence is set by the C++ standard, so every run
    // tests the same bytes and a failure can be repeated.
    std::mt19937 random(12345);
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>(random() & 0xff));
    writeFile(garbage);
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "");
    set(storeKeys::kSetsKey, "Level", "2");
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "2");
    EXPECT_EQ(SettingsStore(path).RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level"), "2");
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged"))); // kept aside, not thrown away
}

TEST_F(StoreTest, DamagedFileKeepsTheValuesThatCanStillBeRead)
{
    set(storeKeys::kRecordKey, "Rec00", "Петя,нач.,300,1;");
    QFile file(path);
    // Append keeps the sound content in front of the damage, which is what separates this test
    // from the one with nothing but garbage.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\n[broken\n\xff\xfe=\x01\n");
    // Without the close the bytes could still sit in QFile's buffer, and the store would find an
    // undamaged file.
    file.close();
    set(storeKeys::kSetsKey, "Level", "2");
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "2");
    EXPECT_EQ(get(storeKeys::kRecordKey, "Rec00"), "Петя,нач.,300,1;");
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged")));
}

TEST_F(StoreTest, OddKeysOfOthersAreWrittenBackSoThatTheFileReadsUndamaged)
{
    // A key whose only level mark ends it, and one that is a BOM alone in a
    // section: each write keeps them in a form the next read takes as it is.
    set(storeKeys::kSetsKey, "Level", "1");
    writeFile(fileBytes() + "[General]\ntop\\=t\n[s]\n\xEF\xBB\xBF=x\n");
    // One write would not be enough: the form a write leaves behind is judged only when the next
    // one reads it. Three in a row also show that the form settles and does not change a little
    // each time.
    for (const char* level : {"2", "3", "4"}) {
        set(storeKeys::kSetsKey, "Level", level);
        EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), level);
    }
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".damaged")));
    // Parses the bytes directly, because the store's own reads would not show entries under
    // foreign keys. The key "top\" is found as "top/", and the lone BOM in section s as "s/" with
    // an empty name.
    const ini::Parsed kept = ini::parse(fileBytes());
    EXPECT_FALSE(kept.damaged);
    // Must stop the test on failure, since at() on the next line throws when the key is absent.
    ASSERT_EQ(kept.entries.count(QStringLiteral("top/")), 1U);
    EXPECT_EQ(kept.entries.at(QStringLiteral("top/")).raw, "t");
    ASSERT_EQ(kept.entries.count(QStringLiteral("s/")), 1U);
    EXPECT_EQ(kept.entries.at(QStringLiteral("s/")).raw, "x");
}

TEST_F(StoreTest, UnwritableStoreKeepsNothing)
{
    // A folder that cannot be made, whoever runs the test: its parent is a file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    writeFile("");
    // The path treats the empty file just written as a folder, so making the store's folder fails
    // with ENOTDIR even for root, whom permissions would not stop.
    SettingsStore blocked(path + QStringLiteral("/kubaro.ini"));
    EXPECT_EQ(blocked.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2").error, ENOTDIR);
    // The refused value must not linger in memory either, or the game would show a setting that is
    // lost at the next start.
    EXPECT_EQ(blocked.RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level"), "");
    // The second pass shows that the failed first one left no trace: the settings are still found
    // empty, and storing the defaults is tried and refused again.
    for (int load = 0; load < 2; ++load) {
        EXPECT_FALSE(storeMissingDefaults(blocked, readSettings(blocked)));
        EXPECT_EQ(readSettings(blocked).level, "");
    }
}

TEST_F(StoreTest, SettingsFoundEmptyAreWrittenWithTheirDefaults)
{
    StoredSettings found = readSettings(store);
    EXPECT_EQ(found.level, "");
    EXPECT_EQ(found.color, "");
    EXPECT_TRUE(storeMissingDefaults(store, readSettings(store)));
    // The count of commits tells one write of two values from two writes, which the file's content
    // alone could not.
    EXPECT_EQ(store.commits(), 1); // both defaults in one write
    found = readSettings(store);
    EXPECT_EQ(found.level, "0");
    EXPECT_EQ(found.color, "1");
    EXPECT_TRUE(storeMissingDefaults(store, readSettings(store)));
    EXPECT_EQ(store.commits(), 1); // nothing missing, nothing written

    ASSERT_TRUE(saveSetting(store, Setting::Color, "2"));
    // An empty text counts as missing, so Level gets its default 0 back, while Color keeps the
    // chosen 2 and is not reset to 1.
    ASSERT_TRUE(saveSetting(store, Setting::Level, ""));
    EXPECT_TRUE(storeMissingDefaults(store, readSettings(store)));
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "0");
    EXPECT_EQ(get(storeKeys::kSetsKey, "Color"), "2");
}

TEST(StorePlace, FollowsTheXdgRules)
{
    const QByteArray home = qgetenv("HOME");
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing. The last line relies on that difference.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // Copied into a string at once, because getpwuid returns a pointer to storage that a later
    // call may overwrite.
    const QString fromPasswd = QFile::decodeName(getpwuid(getuid())->pw_dir);
    struct Case {
        const char* home;
        const char* config;
        QString expected;
    };
    // In order: an absolute config folder wins; an empty or a relative one is passed over for
    // .config under HOME; and where HOME is unset or relative, the home folder from the user
    // database takes its place.
    const Case cases[] = {
        {"/home/someone", "/elsewhere/config", QStringLiteral("/elsewhere/config/kubaro/kubaro.ini")},
        {"/home/someone", "", QStringLiteral("/home/someone/.config/kubaro/kubaro.ini")},
        {"/home/someone", "relative/config", QStringLiteral("/home/someone/.config/kubaro/kubaro.ini")},
        {nullptr, nullptr, fromPasswd + QStringLiteral("/.config/kubaro/kubaro.ini")},
        {"relative/home", nullptr, fromPasswd + QStringLiteral("/.config/kubaro/kubaro.ini")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // A null pointer in a case means unset, which is not the same as the empty text in the
        // second case.
        c.home ? qputenv("HOME", c.home) : qunsetenv("HOME");
        c.config ? qputenv("XDG_CONFIG_HOME", c.config) : qunsetenv("XDG_CONFIG_HOME");
        // EXPECT and not ASSERT, so that a failing case still reaches the lines that put the
        // environment back for later tests in this process.
        EXPECT_EQ(SettingsStore::defaultFilePath(), c.expected);
    }
    qputenv("HOME", home);
    config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);
}
