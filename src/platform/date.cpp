/*
 * Turns a moment's time or date into system-locale text on each call.
 */
#include "platform/date.h"

#include <QLocale>

namespace platform {

// Read in moment_'s own time zone, without conversion.
QString Date::ShortTime() const { return QLocale::system().toString(moment_.time(), QLocale::ShortFormat); }

QString Date::ShortDate() const { return QLocale::system().toString(moment_.date(), QLocale::ShortFormat); }

}  // namespace platform
