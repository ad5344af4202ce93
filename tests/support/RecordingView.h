// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <map>
#include <string>
#include <vector>

#include "GameView.h"

namespace kubaro::test {

// A GameView that writes down every call as one line, in order, and keeps the
// latest caption texts, timer periods and cell looks for quick checks.
class RecordingView : public GameView {
public:
    // Only ever appended to here, so a mark taken from its size stays valid for since().
    std::vector<std::string> log;
    std::map<Caption, std::string> captions;
    std::map<Timer, int> timers;
    // Keyed by column, then row. Holds only what was drawn since the board was last placed or
    // cleared.
    std::map<std::pair<int, int>, Look> cells;
    // -1 means no call yet, which keeps it apart from level 0.
    int checkedLevel = -1;
    int checkedColor = -1;
    bool saveEnabled = false;

    void setCaption(Caption caption, const std::string& text) override
    {
        captions[caption] = text;
        // A Score caption of "50" gives "caption Score 50"; an empty text still leaves the space
        // after the name.
        log.push_back("caption " + name(caption) + " " + text);
    }
    void setTimer(Timer timer, int periodMs) override
    {
        timers[timer] = periodMs;
        log.push_back("timer " + name(timer) + " " + std::to_string(periodMs));
    }
    void drawCell(int col, int row, Look look) override
    {
        cells[{col, row}] = look;
        log.push_back("draw " + std::to_string(col) + " " + std::to_string(row) + " " + name(look));
    }
    void placeBoard(const LevelSpec& level) override
    {
        // Looks of the previous board must not answer for cells that the new one has not drawn
        // yet.
        cells.clear();
        log.push_back("place " + std::to_string(level.level));
    }
    void clearBoard() override
    {
        cells.clear();
        log.push_back("clear");
    }
    void checkLevel(int level) override
    {
        checkedLevel = level;
        log.push_back("check level " + std::to_string(level));
    }
    void checkColor(ColorScheme scheme) override
    {
        // Kept and logged as a number, which relies on ColorScheme converting to int without a
        // cast.
        checkedColor = scheme;
        log.push_back("check color " + std::to_string(scheme));
    }
    void setSaveEnabled(bool enabled) override
    {
        saveEnabled = enabled;
        log.push_back(enabled ? "save on" : "save off");
    }

    // A caption never set reads as empty, just like one set to an empty text; only the log tells
    // them apart.
    std::string caption(Caption c) const
    {
        const auto it = captions.find(c);
        return it == captions.end() ? std::string() : it->second;
    }
    // Likewise 0 stands both for a timer never set and for one set to a period of 0.
    int timer(Timer t) const
    {
        const auto it = timers.find(t);
        return it == timers.end() ? 0 : it->second;
    }
    // Throws std::out_of_range for a cell not drawn since the last placing or clearing, so a
    // missing draw can't pass as some default look.
    Look look(int col, int row) const { return cells.at({col, row}); }

    // The lines logged since a mark taken as log.size().
    std::vector<std::string> since(std::size_t mark) const
    {
        // The mark must not exceed the log's size; with five lines and a mark of 2 this copies the
        // last three.
        return {log.begin() + static_cast<std::ptrdiff_t>(mark), log.end()};
    }

    // With no default case, a compiler can warn when a new enumerator lacks its name; "?" covers
    // values outside the list.
    static std::string name(Caption c)
    {
        switch (c) {
        case Caption::CubesLeft: return "CubesLeft";
        case Caption::Score: return "Score";
        case Caption::Move: return "Move";
        case Caption::Jumps: return "Jumps";
        case Caption::Time: return "Time";
        }
        return "?";
    }
    static std::string name(Timer t)
    {
        switch (t) {
        case Timer::Blink: return "Blink";
        case Timer::Clock: return "Clock";
        case Timer::GameEnd: return "GameEnd";
        }
        return "?";
    }
    static std::string name(Look l)
    {
        switch (l) {
        case Look::Void: return "Void";
        case Look::Cube: return "Cube";
        case Look::Empty: return "Empty";
        case Look::Lit: return "Lit";
        }
        return "?";
    }
};

} // namespace kubaro::test
