#pragma once

#include <QString>

namespace kubaro::ui {

inline constexpr const char* kHelpFile = "Tavlo.chm";
inline constexpr const char* kHelpHtmlIndex = "help/index.html";

// Open the help beside the program: Tavlo.chm in the desktop's viewer for it,
// or, where no such viewer is set up, the same pages as HTML in the browser.
void OpenHelp(const QString& appDir);

// The file that OpenHelp opens, given whether a .chm viewer is set up.
QString HelpTarget(const QString& appDir, bool chmViewer);

} // namespace kubaro::ui
