#pragma once

#include <string>
#include <string_view>

#include <QSettings>
#include <QString>

namespace kubaro {

// The top of the store's hierarchy. The program keeps everything under one.
enum class Root {
    LocalMachine,
};

// A persistent store of named text values, addressed by root, key path ("\"
// between levels) and value name. It is backed by one INI file; every write
// goes straight to disk and replaces the file atomically, so the file always
// holds either the old or the new text of a value.
//
// Texts are UTF-8. Nothing here reports a failure: a read gives "" for a value
// that is missing, empty or not a text, and a write that cannot reach the disk
// leaves the store as it was.
class SettingsStore {
public:
    explicit SettingsStore(QString filePath);

    // $XDG_CONFIG_HOME/kubaro/kubaro.ini, usually ~/.config/kubaro/kubaro.ini.
    static QString defaultFilePath();

    const QString& filePath() const { return m_filePath; }

    std::string RegGetString(Root root, std::string_view keyPath, std::string_view valueName) const;
    void RegSetString(Root root, std::string_view keyPath, std::string_view valueName, std::string_view text);

private:
    QSettings::Status write(const QString& key, const QString& text);
    bool rebuildDamagedFile();

    QString m_filePath;
};

} // namespace kubaro
