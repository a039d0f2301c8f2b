// A file's MIME type by its name alone: the desktop's type database by the
// extension, else a type by the kind the name suggests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/services/intake/MimeTypes.hpp"

namespace vevu {
namespace mime_type_tests {

TEST(MimeTypes, ByExtensionThenByKind) {
    struct Case {
        const char* filename;
        const char* mimeType;
    };
    const std::vector<Case> cases = {
        {"report.pdf", "application/pdf"},
        {"REPORT.PDF", "application/pdf"},
        {"photo.png", "image/png"},
        {"photo.JPG", "image/jpeg"},
        {"notes.txt", "text/plain"},
        {"archive.tar.gz", "application/gzip"},
        {"Makefile", "application/octet-stream"},  // no extension: no database, the file kind
        {"data.zzqqx", "application/octet-stream"},
        {"trailing.", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intake::mimeTypeForFilename(c.filename), c.mimeType) << c.filename;
    }
}

TEST(MimeTypes, TheKindTable) {
    EXPECT_EQ(intake::mimeTypeOfKind(AttachmentKind::image), "image/jpeg");
    EXPECT_EQ(intake::mimeTypeOfKind(AttachmentKind::file), "application/octet-stream");
    EXPECT_EQ(intake::mimeTypeOfKind(AttachmentKind::audio), "audio/mp4");
}

}  // namespace mime_type_tests
}  // namespace vevu
