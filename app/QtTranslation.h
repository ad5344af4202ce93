// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

namespace kubaro::app {

// Qt's own texts (a text box's context menu, say) in Russian, as every other
// text of the program, whatever the locale.
void loadQtTranslation();

} // namespace kubaro::app
