/*
 * Deletes a clip's file; the error_code overload keeps a failure from throwing out of a noexcept
 * method.
 */
#include "Vevu/services/speech/ClipFiles.hpp"

#include <system_error>

namespace vevu::speech {

void DiskClipFiles::remove(const std::filesystem::path& file) noexcept {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace vevu::speech
