// The key commands the editor view hands to its controller before Qt's own
// handling of the key.
#pragma once

namespace vevu {

enum class RichKey : unsigned char { newline, backspace, tab, backtab, up, down, escape };

}  // namespace vevu
