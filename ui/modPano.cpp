#include "modPano.h"

namespace kubaro::ui::modPano {

QString AppDirFrom(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace kubaro::ui::modPano
