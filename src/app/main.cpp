/*
 * Global entry point that passes straight through to vistrels::main.
 */
#include "VistrelApp.h"

int main(int argc, char** argv) {
    return vistrels::main(argc, argv);
}
