/*
 * Converts between a time_t and its UTC text with chrono's calendar types. One shared formatter
 * serves both spellings, which differ in separators and suffix, and the way back reads the digit
 * groups of the file-name spelling by fixed position.
 */
#include "UtcTime.h"

#include <chrono>
#include <cstdio>

namespace {

// The stamp with the separators given: date, between date and time, within the time.
std::string Stamp(std::time_t when, char between, char within, const char* after) {
    using namespace std::chrono;
    const sys_seconds moment{seconds{when}};
    // floor rather than a truncating cast, so a moment before 1970 lands in the day that holds it:
    // -1 gives 1969-12-31 and 23:59:59.
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    char text[48];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02u%c%02d%c%02d%c%02d%s", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), between,
        static_cast<int>(time.hours().count()), within, static_cast<int>(time.minutes().count()),
        within, static_cast<int>(time.seconds().count()), after);
    return text;
}

int NumberAt(const std::string& text, std::size_t at, std::size_t digits) {
    // Throws when the text ends before the group or no number can be read there.
    return std::stoi(text.substr(at, digits));
}

} // namespace

std::string UtcTimeText(std::time_t when) {
    return Stamp(when, 'T', ':', "Z");
}

std::string UtcStampOf(std::time_t when) {
    return Stamp(when, '_', '-', "");
}

std::time_t MomentOfUtcStamp(const std::string& stamp) {
    using namespace std::chrono;
    const year_month_day date{year{NumberAt(stamp, 0, 4)},
                              month{static_cast<unsigned>(NumberAt(stamp, 5, 2))},
                              day{static_cast<unsigned>(NumberAt(stamp, 8, 2))}};
    const sys_seconds moment = sys_days{date} + hours{NumberAt(stamp, 11, 2)} +
                               minutes{NumberAt(stamp, 14, 2)} + seconds{NumberAt(stamp, 17, 2)};
    return static_cast<std::time_t>(moment.time_since_epoch().count());
}
