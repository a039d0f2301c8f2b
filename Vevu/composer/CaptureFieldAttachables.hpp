// What a drag onto the capture field may carry to become attachments: files
// of this computer, or a picture. Dragged text is never taken, so the field
// refuses a text drag rather than inserting it.
#pragma once

class QMimeData;

namespace vevu {

// True, in this order of tests, for a URL list holding a local file, or a
// PNG, TIFF, JPEG or WebP picture. Desktops on this system offer copied and
// dragged pictures as JPEG or WebP as often as PNG, so those count too.
[[nodiscard]] bool hasAttachableContent(const QMimeData& data);

}  // namespace vevu
