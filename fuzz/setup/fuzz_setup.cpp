// Arbitrary bytes as a setup file: the reader must stay inside the input, allocate no more
// than a small multiple of it, and every file it accepts must write back to bytes that read
// as the same setup and write back unchanged.

#include "SetupArchive.h"
#include "pxcconfigDoc.h"

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Bytes allocated while counting, frees not subtracted: a bound on the peak.
bool g_counting = false;
std::size_t g_allocated = 0;

void OnMalloc(const volatile void*, std::size_t size) {
    if (g_counting)
        g_allocated += size;
}

void OnFree(const volatile void*) {}

const bool g_hooks = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;

// Each element of a store costs at most a string object per byte of the file.
constexpr std::size_t kBytesPerInputByte = 64;
constexpr std::size_t kFixedAllowance = 64 * 1024;

std::vector<std::uint8_t> Store(CPxcconfigDoc& doc) {
    std::vector<std::uint8_t> bytes;
    CSetupArchive archive(bytes);
    doc.Serialize(archive);
    return bytes;
}

bool SameStores(const CPxcconfigDoc& a, const CPxcconfigDoc& b) {
    return a.m_bgMusic == b.m_bgMusic && a.m_labels == b.m_labels && a.m_settings == b.m_settings &&
           a.m_zoneGroups == b.m_zoneGroups;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CPxcconfigDoc doc;
    CSetupArchive archive(data, size);
    g_allocated = 0;
    g_counting = g_hooks;
    const bool accepted = doc.Serialize(archive);
    g_counting = false;
    if (g_allocated > kFixedAllowance + kBytesPerInputByte * size)
        __builtin_trap();
    if (accepted != (archive.GetFailure() == CSetupArchive::Failure::None))
        __builtin_trap();
    if (!accepted)
        return 0;

    const std::vector<std::uint8_t> written = Store(doc);
    CPxcconfigDoc again;
    CSetupArchive reread(written.data(), written.size());
    if (!again.Serialize(reread) || reread.Position() != written.size())
        __builtin_trap();
    if (!SameStores(doc, again) || Store(again) != written)
        __builtin_trap();
    return 0;
}
