// Reading back what a mirror document shows: every format the styling pass
// decides, character by character and block by block, so that a document
// written piece by piece can be compared with a fresh one.
#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>

#include <vector>

namespace vevu::fixtures {

// The format of the character at `position`; a line end reads as the format
// of its block.
inline QTextCharFormat formatAt(QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(position)) return it.fragment().charFormat();
    }
    return block.charFormat();
}

// Everything the pass decides about a document, character by character.
struct Shown {
    std::vector<QTextCharFormat> characters;
    std::vector<QTextBlockFormat> blocks;
    friend bool operator==(const Shown&, const Shown&) = default;
};

inline Shown shownBy(QTextDocument& document) {
    Shown shown;
    for (int at = 0; at + 1 < document.characterCount(); ++at) shown.characters.push_back(formatAt(document, at));
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        shown.blocks.push_back(b.blockFormat());
        shown.characters.push_back(b.charFormat());
    }
    return shown;
}

}  // namespace vevu::fixtures
