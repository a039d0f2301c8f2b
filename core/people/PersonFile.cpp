/*
 * Compares two files field by field, with texts going through the shared row comparison and the
 * stored entry and plain bytes included.
 */
#include "people/PersonFile.hpp"

#include "model/RowFields.hpp"

namespace vevu {

bool operator==(const PersonFile& a, const PersonFile& b) {
    using rowfields::same;
    return same(a.id, b.id) && a.kind == b.kind && same(a.mimeType, b.mimeType) && same(a.filename, b.filename) &&
           a.size == b.size && a.createdAt == b.createdAt && a.stored == b.stored && a.bytes == b.bytes;
}

}  // namespace vevu
