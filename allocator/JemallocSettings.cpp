// jemalloc's settings for every program of the project: jemalloc reads this
// symbol from the program when it starts.
//
// Transparent huge pages back the allocator's memory. A vault read from the
// service's record log is hundreds of thousands of small objects made in one
// go; with 4 KiB pages each of the tens of thousands of pages they fill costs
// a page fault when first touched, a third of a rebuild pull's time on a
// virtual machine. With 2 MiB pages those faults all but vanish.
#include <jemalloc/jemalloc.h>

const char* malloc_conf = "thp:always,metadata_thp:auto";

namespace {
// A reference to jemalloc itself, so that linking with --as-needed keeps it
// in the program, ahead of the C library's allocator.
[[gnu::used]] auto* const kAllocatorControl = &mallctl;
}  // namespace
