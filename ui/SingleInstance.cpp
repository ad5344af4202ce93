#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace kubaro::ui {

namespace {

QString LockFolder()
{
    // Asking Qt for the runtime folder when XDG_RUNTIME_DIR is unset prints
    // a warning; the temporary folder is per machine, so the user's id goes
    // into the name there.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir::tempPath();
}

QString LockName()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QStringLiteral("kubaro.lock");
    return QStringLiteral("kubaro-%1.lock").arg(QString::number(getuid()));
}

} // namespace

SingleInstance::SingleInstance()
    : m_lock(std::make_unique<QLockFile>(QDir(LockFolder()).filePath(LockName())))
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
