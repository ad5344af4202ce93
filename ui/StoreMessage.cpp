// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "StoreMessage.h"

#include <cerrno>

#include "StoreError.h"
#include "UiStyle.h"

namespace kubaro::ui {

namespace {

// Turns a refused write into a Russian message and shows it in a modal warning. The kind of write
// chooses the opening sentence and the error number the reason; storeFailureText joins them with
// the file's path, and showStoreFailure hands the result to showWarning, which blocks until the
// player closes the box. Nothing is kept between calls.
QString reasonText(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("на диске нет места");
    case EDQUOT: return QStringLiteral("исчерпана дисковая квота");
    case EFBIG: return QStringLiteral("превышен допустимый размер файла");
    case EACCES:
    case EPERM: return QStringLiteral("нет прав на запись");
    case EROFS: return QStringLiteral("диск доступен только для чтения");
    case EIO: return QStringLiteral("ошибка ввода-вывода");
    case ENOTDIR: return QStringLiteral("часть пути к файлу не является папкой");
    case ENOENT: return QStringLiteral("папка файла не найдена");
    case ELOOP: return QStringLiteral("ссылки на файл ведут по кругу");
    case EISDIR: return QStringLiteral("на месте файла находится папка");
    // On Linux EAGAIN has the same value, so a separate case for it would not compile.
    case EWOULDBLOCK: return QStringLiteral("файл занят другой копией игры");
    case EINVAL: return QStringLiteral("на месте файла находится не обычный файл");
    // The reason codes share one number space with errno: a code equal to a label above would be a
    // duplicate case. The texts carry no final full stop, because storeFailureText adds it.
    case reason::kTooLarge:
        return QStringLiteral("файл стал бы больше 1 МиБ, а такой файл игра не читает; "
                              "прежний файл оставлен как был");
    case reason::kOthersLink: return QStringLiteral("ссылка принадлежит другому пользователю, и игра по ней не идёт");
    case reason::kOthersFolder:
        return QStringLiteral("игра запущена от имени root, а папка принадлежит другому пользователю; "
                              "в чужую папку игра ничего не записывает");
    case reason::kDanglingLink: return QStringLiteral("ссылка на файл никуда не ведёт");
    case reason::kSideFile:
        return QStringLiteral("служебный файл игры не удаётся ни открыть, ни заменить; "
                              "удалите его, и игра создаст новый");
    case reason::kCannotKeepAside:
        return QStringLiteral("повреждённый файл принадлежит другому пользователю, и отложить его "
                              "в сторону на этом диске нельзя; удалите или переименуйте его");
    // A number without a case still reaches the player: 12 gives "ошибка записи (код 12)".
    default: return QStringLiteral("ошибка записи (код %1)").arg(error);
    }
}

} // namespace

QString storeFailureCaption()
{
    return QStringLiteral("\"Kubaro\": запись не удалась");
}

QString storeFailureText(StoreWrite what, const QString& file, int error)
{
    QString head;
    // A new StoreWrite value needs a case here, or head stays empty and the message opens with
    // blank lines.
    switch (what) {
    case StoreWrite::SavedGame: head = QStringLiteral("Игра не сохранена."); break;
    case StoreWrite::Records: head = QStringLiteral("Результат не записан в таблицу рекордов."); break;
    case StoreWrite::Settings: head = QStringLiteral("Настройки не сохранены."); break;
    case StoreWrite::RecordsTable: head = QStringLiteral("Таблица рекордов не сохранена."); break;
    }
    // The two-argument arg fills both places in one pass, so a "%2" inside a file name stays as it
    // is; chained calls would replace it.
    return head + QStringLiteral("\n\nФайл: %1\nПричина: %2.").arg(file, reasonText(error));
}

void showStoreFailure(QWidget* owner, StoreWrite what, const QString& file, int error)
{
    showWarning(owner, QStringLiteral("msgStore"), storeFailureCaption(), storeFailureText(what, file, error));
}

} // namespace kubaro::ui
