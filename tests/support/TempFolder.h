/*
 * Gives a test a uniquely named folder and small helpers to list, read and write files by whole
 * content. The folder lives as long as the object, which cannot be copied because two owners would
 * both remove it.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempFolder {
public:
    using Bytes = std::vector<std::uint8_t>;

    TempFolder() {
        char name[] = "/tmp/pxc-reliability-XXXXXX";
        // mkdtemp fills in the X characters of name in place, so the array holds the real path
        // afterwards.
        if (::mkdtemp(name))
            m_path = name;
    }
    ~TempFolder() {
        std::error_code ignored;
        // A test may have taken away its own rights to the folder; without them its entries could
        // not be removed. Errors are dropped, as a destructor must not throw.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        std::error_code ignored;
        // Lists one level only, in no particular order.
        for (const auto& entry : std::filesystem::directory_iterator(m_path, ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }

    static Bytes ReadFile(const std::string& path) {
        // A file that cannot be opened gives the same empty result as an empty one.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string m_path;
};
