#include "ReportPageSize.h"

#include <clocale>
#include <cstdint>
#include <cstring>
#include <langinfo.h>
#include <utility>

namespace {

constexpr int kLetterWidthMm = 216;
constexpr int kLetterHeightMm = 279;

bool IsPlainLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

#ifdef __GLIBC__
// glibc keeps the paper's size in millimetres as a word where the text's address would be.
int PaperWord(nl_item item) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(nl_langinfo(item)) & 0xFFFF);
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
    if (!IsPlainLocale(std::setlocale(LC_PAPER, nullptr)))
        return QPageSize(PageSizeForPaper(PaperWord(_NL_PAPER_WIDTH), PaperWord(_NL_PAPER_HEIGHT)));
#endif
    return QPageSize(PageSizeForLocale(QLocale::system()));
}
