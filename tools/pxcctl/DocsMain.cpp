// pxcctl_docs TEMPLATE OUT: the man page or a shell completion with the command table's
// parts written in (CommandDocs.h), for the build.
#include "CommandDocs.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pxcctl_docs TEMPLATE OUT\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string filled;
    std::string error;
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "pxcctl_docs: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!FillDocTemplate(text, &filled, &error)) {
        std::fprintf(stderr, "pxcctl_docs: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << filled;
    out.close();
    if (!out) {
        std::fprintf(stderr, "pxcctl_docs: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
