#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace kubaro::ui {

namespace {

QString LockPath()
{
    // Asking Qt for the runtime folder when XDG_RUNTIME_DIR is unset prints
    // a warning; the temporary folder is per machine, so the user's id goes
    // into the name there.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(QStringLiteral("kubaro.lock"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kubaro-%1.lock").arg(getuid()));
}

} // namespace

SingleInstance::SingleInstance()
    : m_lock(std::make_unique<QLockFile>(LockPath()))
{
    // Never stale by age: only a lock whose process has gone is taken over.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    if (m_lock->tryLock(0))
        return true;
    return m_lock->error() != QLockFile::LockFailedError;
}

} // namespace kubaro::ui
