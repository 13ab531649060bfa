/*
 * Opens the same settings store in a new QSettings object per call.
 */
#include "ProgramSettings.h"

#include "ProgramNames.h"

QSettings ProgramSettings() {
    return QSettings(QString::fromLatin1(kSettingsKey), QString::fromLatin1(kProgramName));
}
