/*
 * Cuts the name at a grapheme boundary, not after one QChar, so combining accents stay with their
 * letter.
 */
#include "kit/PersonInitial.hpp"

#include <string>

#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"

namespace vevu {

QString personInitial(const QString& name) {
    const std::string first = text::firstGrapheme(name.toStdString());
    return QString::fromStdString(text::uppercased(first));
}

}  // namespace vevu
