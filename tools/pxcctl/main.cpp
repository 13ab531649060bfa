#include "Pxcctl.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return RunPxcctl(std::vector<std::string>(argv + 1, argv + argc));
}
