#pragma once

#include <QSettings>

// The window's settings: ~/.config/Vornakel QR7 Paxmere Programmer 2/pxcconfig.conf (the
// registry on Windows), where pxcctl reads the chosen port too.
QSettings ProgramSettings();
