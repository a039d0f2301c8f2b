#include "platform/image/VipsRuntime.hpp"

#include <mutex>

#include <vips/vips.h>

#include "platform/image/ImageError.hpp"
#include "platform/log/Log.hpp"

namespace vevu::image {
namespace {

std::once_flag startOnce;
bool started = false;

constexpr vevu::log::Logger kLog("image");

// The library's warnings (a damaged tile, an ignored colour profile) would go
// to standard error; they become one fixed line in our log instead, since
// their text may quote what a picture carries.
void logLibraryMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {
    kLog.debug("image library reported a warning");
}

void start() {
    g_log_set_handler("VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                      logLibraryMessage, nullptr);
    if (VIPS_INIT("vevu") != 0) {
        vips_error_clear();
        return;
    }
    // No operation results are cached: decoded pixels must not outlive the
    // call that needed them.
    vips_cache_set_max(0);
    // Loaders the library marks untrusted (and any format we do not accept)
    // never see our bytes.
    vips_block_untrusted_set(TRUE);
    started = true;
}

}  // namespace

void startVips() {
    std::call_once(startOnce, start);
    if (!started) throw ImageError(ImageErrorCase::unavailable);
}

}  // namespace vevu::image
