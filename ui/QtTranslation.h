// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

class QWidget;

namespace kubaro::ui {

// Qt's own texts (a text box's context menu, the standard buttons of a
// message box) in Russian, as every other text of the program, whatever the
// locale. Loaded once: later calls do nothing. Whatever shows such a text
// calls it first, before it makes the widget that shows it: a translation
// that comes while a message box is open would put Qt's texts over the
// box's own.
void loadQtTranslation();

// The window's first paint does not wait for the translation, which it does
// not need: it is loaded as soon as that paint is done.
void loadQtTranslationAfterFirstPaint(QWidget& window);

} // namespace kubaro::ui
