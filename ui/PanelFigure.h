// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QString>
#include <QWidget>

namespace kubaro::ui {

// A figure of the main window's side panel: one line of read-only text,
// centred, that Tab reaches, so that a screen reader reads it with its
// caption ("Счёт: 110"), and that shows the focus as every focusable control
// does, with the style's frame around its text. It paints its text itself,
// in its font and its palette's window text color: a new text repaints the
// figure alone, once, and the same text again repaints nothing.
class PanelFigure : public QWidget {
    Q_OBJECT

public:
    PanelFigure(const QString& caption, QWidget* parent);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // What a screen reader reads: the caption, a space, the text.
    QString spokenName() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QString m_text;
};

} // namespace kubaro::ui
