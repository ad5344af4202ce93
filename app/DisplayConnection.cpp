// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "DisplayConnection.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace kubaro::app {

namespace {

struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};

std::vector<HeldMessage>& held()
{
    static std::vector<HeldMessage> messages;
    return messages;
}

QtMessageHandler previousHandler = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt gives up only when no platform could be started: the display
        // is missing or does not answer. Nothing of the program is made yet.
        std::fputs(noDisplayMessage(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        _exit(1);
    }
    // Where there is no session (a root shell, say), Qt notes that it makes
    // up a runtime folder while it looks for a Wayland display there. The
    // program keeps nothing in that folder, and the note tells the player
    // nothing.
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    held().push_back({type, QString::fromLatin1(context.category ? context.category : ""), text});
}

} // namespace

const char* noDisplayMessage()
{
    const bool named = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return named ? "kubaro: игре нужен графический сеанс (X11 или Wayland), а подключиться к нему не удалось."
                 : "kubaro: игре нужен графический сеанс (X11 или Wayland), а его нет: не заданы ни DISPLAY, ни "
                   "WAYLAND_DISPLAY.";
}

DisplayConnection::DisplayConnection()
{
    previousHandler = qInstallMessageHandler(holdMessage);
}

DisplayConnection::~DisplayConnection()
{
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> messages;
    messages.swap(held());
    for (const HeldMessage& message : messages) {
        const QByteArray category = message.category.toLatin1();
        const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace kubaro::app
