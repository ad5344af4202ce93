// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QByteArray>

#include "LaunchIds.h"

class QWidget;

namespace kubaro::ui {

// Answers a launch of the program with a window that is already shown: ends
// the launch's startup sequence on X (Qt does that only for a window it
// shows for the first time) and asks for the focus with the launch's proof
// that the user wanted it: the time of the launch on X, the activation
// token on Wayland. False when nothing asked for the focus (no id with a
// time, no token, another platform): then the caller asks as it can.
bool activateForLaunch(QWidget& window, const LaunchIds& launch);

// Asks for the focus for a window already shown, without a launch's proof.
// On X the request carries the server's present time, which the window
// learns from a change of a property of its own: X ignores a request
// stamped earlier than the last change of focus, and the time of the
// window's last event may be old. The request goes as soon as that change
// comes back, not after a set pause.
void activateAtServerTime(QWidget& window);

// The text of the startup-notification message that ends the sequence of
// this id, with the id quoted as the protocol wants when it has to be.
QByteArray startupRemoveMessage(const QByteArray& startupId);

} // namespace kubaro::ui
