/*
 * Compares two context commands by kind and by the ids of their gestures, in order; a difference
 * in a gesture's other fields does not count.
 */
#include "features/gesture-list/gesture_list_context_command.h"

namespace sorvel::features {

bool operator==(const GesturesListContextCommand &a, const GesturesListContextCommand &b) {
    if (a.m_kind != b.m_kind || a.m_gestures.size() != b.m_gestures.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.m_gestures.size(); ++i) {
        if (a.m_gestures.at(i).id != b.m_gestures.at(i).id) {
            return false;
        }
    }
    return true;
}

} // namespace sorvel::features
