// The letter that stands for a person where there is no picture: the name's
// first character (grapheme cluster) upper-cased, "É" for "émile". An empty
// name, or one that starts with a blank, gives no visible letter: names are
// shown as stored, never trimmed.
#pragma once

#include <QString>

namespace vevu {

[[nodiscard]] QString personInitial(const QString& name);

}  // namespace vevu
