// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace kubaro::app {

// Turns SIGTERM, SIGHUP and SIGINT into a call of end on the event loop's
// thread, where the program can end in order instead of dying mid-step.
class EndSignals {
public:
    explicit EndSignals(std::function<void()> end);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_end;
};

} // namespace kubaro::app
