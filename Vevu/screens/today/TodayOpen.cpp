/*
 * Prefixes the item's id by kind, so equal ids of different kinds stay apart.
 */
#include "Vevu/screens/today/TodayOpen.hpp"

namespace vevu {

std::string TodayOpen::id() const {
    switch (kind) {
        case Kind::todo: return "todo-" + itemId;
        case Kind::await: return "await-" + itemId;
        case Kind::note: return "note-" + itemId;
    }
    return itemId;
}

}  // namespace vevu
