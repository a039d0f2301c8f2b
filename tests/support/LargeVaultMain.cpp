// Writes the large sample vault (support/LargeVault.hpp) to the file named
// on the command line; the build runs it once.
#include <cstdio>
#include <exception>

#include "support/LargeVault.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vevu-large-vault <file>\n");
        return 2;
    }
    try {
        vevu::fixtures::writeLargeVault(argv[1], vevu::fixtures::generateLargeVault(vevu::fixtures::largeVaultNowMs()));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vevu-large-vault: %s\n", error.what());
        return 1;
    }
}
