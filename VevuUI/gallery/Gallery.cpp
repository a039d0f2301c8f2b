/*
 * Collects the families that static Family objects register and hands them out as a sorted copy.
 */
#include "gallery/Gallery.hpp"

#include <algorithm>

namespace vevu::gallery {

namespace {

// Filled by the families' static registrations, before main runs.
std::vector<RegisteredFamily>& registry() {
    // Built on the first call, so registrations from different source files work in whichever
    // order they run.
    static std::vector<RegisteredFamily> families;
    return families;
}

}  // namespace

Family::Family(const char* name, SampleList samples) { registry().push_back({QString::fromUtf8(name), samples}); }

std::vector<RegisteredFamily> families() {
    std::vector<RegisteredFamily> sorted = registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const RegisteredFamily& a, const RegisteredFamily& b) { return a.name < b.name; });
    return sorted;
}

}  // namespace vevu::gallery
