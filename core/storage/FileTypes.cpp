/*
 * Looks up a preferred MIME type in one fixed table, by type identifier or by file name extension.
 * Both lookups lower-case their argument once and compare it with the rows from the top, so the
 * first matching row wins. A row without extensions can be reached by its identifier alone, as
 * com.apple.m4a-audio is. The returned views point at string literals, so they stay valid after
 * the call and need no owner.
 */
#include "storage/FileTypes.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "platform/text/Case.hpp"

namespace vevu::filetypes {
namespace {

// One row of the table. Places left out of `extensions` become empty views, which is why a lookup
// must not search for an empty extension. A type with a fourth extension needs a longer array,
// since too many initialisers do not compile.
struct FileType {
    std::string_view identifier;
    std::string_view mimeType;
    std::array<std::string_view, 3> extensions;  // lower case, the usual one first; unused places empty
};

// Identifiers and extensions are lower case. An extension listed twice
// belongs to its first type.
const std::array kTypes = {
    // Text
    FileType{"public.plain-text", "text/plain", {"txt", "text"}},
    FileType{"public.utf8-plain-text", "text/plain", {}},
    FileType{"public.html", "text/html", {"html", "htm"}},
    FileType{"public.xml", "application/xml", {"xml"}},
    FileType{"public.json", "application/json", {"json"}},
    FileType{"public.yaml", "application/x-yaml", {"yaml", "yml"}},
    FileType{"public.comma-separated-values-text", "text/csv", {"csv"}},
    FileType{"public.tab-separated-values-text", "text/tab-separated-values", {"tsv"}},
    FileType{"public.rtf", "text/rtf", {"rtf"}},
    FileType{"net.daringfireball.markdown", "text/markdown", {"md", "markdown"}},
    FileType{"public.vcard", "text/vcard", {"vcf", "vcard"}},
    FileType{"com.apple.ical.ics", "text/calendar", {"ics"}},
    // Pictures
    FileType{"public.jpeg", "image/jpeg", {"jpg", "jpeg", "jpe"}},
    FileType{"public.png", "image/png", {"png"}},
    FileType{"com.compuserve.gif", "image/gif", {"gif"}},
    FileType{"public.tiff", "image/tiff", {"tiff", "tif"}},
    FileType{"public.heic", "image/heic", {"heic"}},
    FileType{"public.heif", "image/heif", {"heif"}},
    FileType{"public.avif", "image/avif", {"avif"}},
    FileType{"org.webmproject.webp", "image/webp", {"webp"}},
    FileType{"com.microsoft.bmp", "image/bmp", {"bmp"}},
    FileType{"com.microsoft.ico", "image/vnd.microsoft.icon", {"ico"}},
    FileType{"public.svg-image", "image/svg+xml", {"svg"}},
    // Recordings
    FileType{"public.mp3", "audio/mpeg", {"mp3"}},
    FileType{"public.mpeg-4-audio", "audio/mp4", {"m4a"}},
    FileType{"com.apple.m4a-audio", "audio/mp4", {}},
    FileType{"com.microsoft.waveform-audio", "audio/wav", {"wav"}},
    FileType{"public.aiff-audio", "audio/aiff", {"aiff", "aif"}},
    FileType{"public.aac-audio", "audio/aac", {"aac"}},
    FileType{"org.xiph.flac", "audio/flac", {"flac"}},
    FileType{"org.xiph.ogg-audio", "audio/ogg", {"ogg", "oga"}},
    FileType{"org.xiph.opus", "audio/opus", {"opus"}},
    FileType{"com.apple.coreaudio-format", "audio/x-caf", {"caf"}},
    // Films
    FileType{"public.mpeg-4", "video/mp4", {"mp4"}},
    FileType{"com.apple.quicktime-movie", "video/quicktime", {"mov"}},
    FileType{"org.webmproject.webm", "video/webm", {"webm"}},
    FileType{"public.avi", "video/x-msvideo", {"avi"}},
    // Documents and archives
    FileType{"com.adobe.pdf", "application/pdf", {"pdf"}},
    FileType{"org.idpf.epub-container", "application/epub+zip", {"epub"}},
    FileType{"com.microsoft.word.doc", "application/msword", {"doc"}},
    FileType{"org.openxmlformats.wordprocessingml.document",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
             {"docx"}},
    FileType{"com.microsoft.excel.xls", "application/vnd.ms-excel", {"xls"}},
    FileType{"org.openxmlformats.spreadsheetml.sheet",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
             {"xlsx"}},
    FileType{"com.microsoft.powerpoint.ppt", "application/vnd.ms-powerpoint", {"ppt"}},
    FileType{"org.openxmlformats.presentationml.presentation",
             "application/vnd.openxmlformats-officedocument.presentationml.presentation",
             {"pptx"}},
    FileType{"org.oasis-open.opendocument.text", "application/vnd.oasis.opendocument.text", {"odt"}},
    FileType{"org.oasis-open.opendocument.spreadsheet", "application/vnd.oasis.opendocument.spreadsheet", {"ods"}},
    FileType{"public.zip-archive", "application/zip", {"zip"}},
    FileType{"org.gnu.gnu-zip-archive", "application/gzip", {"gz"}},
    FileType{"public.tar-archive", "application/x-tar", {"tar"}},
};

}  // namespace

std::optional<std::string_view> mimeTypeForIdentifier(std::string_view identifier) {
    // Only the argument is folded, not the table: "Public.PNG" becomes "public.png" and meets its
    // row, while a row written with a capital letter could never match.
    const std::string wanted = text::lowercased(identifier);
    const auto found =
        std::find_if(kTypes.begin(), kTypes.end(), [&](const FileType& type) { return type.identifier == wanted; });
    // Abstract types have no row, so they end here just as unknown and empty identifiers do.
    if (found == kTypes.end()) return std::nullopt;
    return found->mimeType;
}

std::optional<std::string_view> mimeTypeForExtension(std::string_view extension) {
    // Without this test an empty text would equal the first unused place in the table, the third
    // one of public.plain-text, and a file without an extension would be reported as text/plain.
    if (extension.empty()) return std::nullopt;
    const std::string wanted = text::lowercased(extension);
    for (const FileType& type : kTypes) {
        // Looks at all three places, not just the usual extension: "JPE" is lower-cased to "jpe"
        // and found in the third place of public.jpeg, giving image/jpeg.
        if (std::find(type.extensions.begin(), type.extensions.end(), wanted) != type.extensions.end()) {
            return type.mimeType;
        }
    }
    // An extension passed with its dot also ends here, since ".png" equals no entry.
    return std::nullopt;
}

}  // namespace vevu::filetypes
