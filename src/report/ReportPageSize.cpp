#include "ReportPageSize.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#ifdef __GLIBC__
#include <langinfo.h>
#endif

namespace {

constexpr int kLetterWidthMm = 216;
constexpr int kLetterHeightMm = 279;

#ifdef __GLIBC__
// The paper of the user's locale in millimetres, as LC_ALL, LC_PAPER or LANG names it; false
// when none does, it is the C locale (whose A4 says nothing about the user) or it is missing.
bool LocalePaper(int& widthMm, int& heightMm) {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        name = std::getenv(variable);
        if (name && *name)
            break;
    }
    if (!name || !*name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
        std::strncmp(name, "C.", 2) == 0)
        return false;
    const locale_t paper = newlocale(LC_PAPER_MASK, name, nullptr);
    if (paper == nullptr)
        return false;
    // glibc keeps each size as a word where the text's address would be.
    const auto word = [paper](nl_item item) {
        return static_cast<int>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(item, paper)) &
                                0xFFFF);
    };
    widthMm = word(_NL_PAPER_WIDTH);
    heightMm = word(_NL_PAPER_HEIGHT);
    freelocale(paper);
    return true;
}
#endif

} // namespace

QPageSize::PageSizeId PageSizeForPaper(int widthMm, int heightMm) {
    if (widthMm > heightMm)
        std::swap(widthMm, heightMm);
    return widthMm == kLetterWidthMm && heightMm == kLetterHeightMm ? QPageSize::Letter
                                                                    : QPageSize::A4;
}

QPageSize::PageSizeId PageSizeForLocale(const QLocale& locale) {
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                   : QPageSize::A4;
}

QPageSize ReportPageSize() {
#ifdef __GLIBC__
    int width = 0;
    int height = 0;
    if (LocalePaper(width, height))
        return QPageSize(PageSizeForPaper(width, height));
#endif
    return QPageSize(PageSizeForLocale(QLocale::system()));
}
