#include "ProgramArguments.h"
#include "Pxcctl.h"

int main(int argc, char** argv) {
    return RunPxcctl(ProgramArguments(argc, argv));
}
