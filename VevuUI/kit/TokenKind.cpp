#include "kit/TokenKind.hpp"

namespace vevu {

ColorRole colorRole(TokenKind kind) {
    switch (kind) {
        case TokenKind::tag: return ColorRole::accentText;
        case TokenKind::brain: return ColorRole::forest;
        case TokenKind::person: return ColorRole::indigo;
    }
    return ColorRole::accentText;  // not reached: every kind is listed above
}

QString accessibilityPrefix(TokenKind kind) {
    switch (kind) {
        case TokenKind::tag: return QStringLiteral("Tag");
        case TokenKind::brain: return QStringLiteral("Brain");
        case TokenKind::person: return QStringLiteral("Person");
    }
    return {};  // not reached: every kind is listed above
}

}  // namespace vevu
