/*
 * Sets up the application, stops if the instance lock is not acquired, then runs the main window
 * over one settings store.
 */
#include <QApplication>

#include "Artwork.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "UiStyle.h"
#include "frmPano.h"

int main(int argc, char* argv[])
{
    // Must exist before the icon and the window, since Qt needs it for pixmaps and widgets.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kubaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kubaro"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.kubaro.Kubaro"));
    QApplication::setWindowIcon(kubaro::ui::AppIcon());

    // A second copy ends at once, quietly, and writes nothing.
    kubaro::ui::SingleInstance instance;
    if (!instance.acquire())
        return 0;

    // Declared before the window, so it is destroyed after it.
    kubaro::SettingsStore store(kubaro::SettingsStore::defaultFilePath());
    kubaro::ui::frmPano window(store);
    window.show();
    kubaro::ui::CentreOnScreen(window);
    return app.exec();
}
