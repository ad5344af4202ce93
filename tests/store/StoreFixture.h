// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SettingsStore.h"

// Some tests act as another user, make files that only root can make (device
// nodes, files of another owner) or mount a file system: as anybody else
// they are skipped.
#define SKIP_UNLESS_ROOT()                                                                                             \
    if (geteuid() != 0)                                                                                                \
    GTEST_SKIP() << "needs root, to act as another user, make their files or mount"

namespace kubaro::test {

// A file's whole content, written or read; "<missing>" for one that cannot be read.
inline bool writeFile(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}
inline QByteArray readFile(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

// A store in a fresh temporary folder, and a program folder beside it.
class StoreFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("config/kubaro/kubaro.ini"));
    SettingsStore store{path};
    QString programDir = dir.filePath(QStringLiteral("program")) + QLatin1Char('/');

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(programDir)); }

    std::string get(std::string_view key, std::string_view value) const
    {
        return store.RegGetString(Root::LocalMachine, key, value);
    }
    void set(std::string_view key, std::string_view value, std::string_view text)
    {
        ASSERT_TRUE(store.RegSetString(Root::LocalMachine, key, value, text));
    }
};

// Runs body in a child process and returns its exit status, or -1 when it
// did not exit normally. What the child changes (limits, mounts, its user)
// stays there.
template <typename Body>
int inChild(Body body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline constexpr int kSkipped = 77;

// The other local user of the tests: nobody.
inline constexpr uid_t kOtherUser = 65534;

// The command line that runs a program as that user, as setpriv runs it.
inline std::vector<std::string> asOtherUser()
{
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
}

// Makes the calling process the other user, as setpriv above does; false
// when it cannot (a test that needs it is then skipped).
inline bool becomeOtherUser()
{
    return setgroups(0, nullptr) == 0 && setresgid(kOtherUser, kOtherUser, kOtherUser) == 0
           && setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
}

// Another user's process that holds a shared lock (flock -s) on each of the
// paths, from when it is made until it is destroyed.
class OtherUserLocks {
public:
    explicit OtherUserLocks(const std::vector<QString>& paths)
    {
        std::vector<std::string> words = asOtherUser();
        for (const QString& path : paths) {
            words.emplace_back("flock");
            words.emplace_back("-s");
            words.push_back(QFile::encodeName(path).toStdString());
        }
        words.insert(words.end(), {"sh", "-c", "echo held; exec cat"});
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            std::vector<char*> argv;
            argv.reserve(words.size() + 1);
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_release = toChild[1];
        char said[5] = {};
        held = read(fromChild[0], said, 5) == 5 && std::string(said, 5) == "held\n";
        close(fromChild[0]);
    }
    ~OtherUserLocks()
    {
        if (m_release >= 0)
            close(m_release);
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
    }
    OtherUserLocks(const OtherUserLocks&) = delete;
    OtherUserLocks& operator=(const OtherUserLocks&) = delete;

    bool held = false;

private:
    pid_t m_child = -1;
    int m_release = -1;
};

} // namespace kubaro::test
