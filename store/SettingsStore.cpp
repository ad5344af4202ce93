#include "SettingsStore.h"

#include <QFile>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace kubaro {

namespace {

QString rootName(Root root)
{
    switch (root) {
    case Root::LocalMachine:
        break;
    }
    return QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The QSettings key of a value: root, key path and value name joined by "/".
QString settingsKey(Root root, std::string_view keyPath, std::string_view valueName)
{
    QString path = fromUtf8(keyPath);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return rootName(root) + QLatin1Char('/') + path + QLatin1Char('/') + fromUtf8(valueName);
}

} // namespace

SettingsStore::SettingsStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString SettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kubaro/kubaro.ini");
}

std::string SettingsStore::RegGetString(Root root, std::string_view keyPath, std::string_view valueName) const
{
    const QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant value = settings.value(settingsKey(root, keyPath, valueName));
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QStringList:
        // An unquoted text with commas, as a hand-edited file may hold it.
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    default:
        return {};
    }
}

void SettingsStore::RegSetString(Root root, std::string_view keyPath, std::string_view valueName,
                                 std::string_view text)
{
    const QString key = settingsKey(root, keyPath, valueName);
    if (write(key, fromUtf8(text)) == QSettings::FormatError && rebuildDamagedFile())
        write(key, fromUtf8(text));
}

QSettings::Status SettingsStore::write(const QString& key, const QString& text)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant before = settings.value(key);
    settings.setValue(key, text);
    settings.sync();
    const QSettings::Status status = settings.status();
    if (status != QSettings::NoError) {
        // The write did not reach the disk. QSettings shares its cache
        // within the process, so take the new text back out of it too, or
        // later reads would see a text that was never stored.
        if (before.isValid())
            settings.setValue(key, before);
        else
            settings.remove(key);
    }
    return status;
}

bool SettingsStore::rebuildDamagedFile()
{
    // QSettings will not overwrite a file it could not parse, which would
    // keep every later write out. Keep the values it could read, put the
    // damaged file aside for whoever wants to look at it, and start afresh.
    QList<std::pair<QString, QVariant>> readable;
    {
        QSettings damaged(m_filePath, QSettings::IniFormat);
        damaged.beginGroup(rootName(Root::LocalMachine));
        for (const QString& key : damaged.allKeys())
            readable.append({rootName(Root::LocalMachine) + QLatin1Char('/') + key, damaged.value(key)});
    }
    const QString aside = m_filePath + QStringLiteral(".damaged");
    QFile::remove(aside);
    if (!QFile::rename(m_filePath, aside))
        return false;

    QSettings fresh(m_filePath, QSettings::IniFormat);
    for (const auto& [key, value] : readable)
        fresh.setValue(key, value);
    fresh.sync();
    return fresh.status() == QSettings::NoError;
}

} // namespace kubaro
