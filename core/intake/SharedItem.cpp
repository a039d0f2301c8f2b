/*
 * Compares two shared items, with files matched in order by their own equality.
 */
#include "intake/SharedItem.hpp"

#include "model/TextEquality.hpp"

namespace vevu {

bool operator==(const SharedItem& a, const SharedItem& b) {
    return textEqual(a.text, b.text) && textEqual(a.url, b.url) && a.files == b.files;
}

}  // namespace vevu
