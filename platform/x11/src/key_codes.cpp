/*
 * Translates between virtual key codes and X keysyms in both directions. One table feeds two
 * hashes, each built on the first call of its lookup and only read afterwards, so a new key needs
 * just a new table row. Codes or keysyms without a row give nullopt.
 */
#include "x11support/key_codes.h"

#include <QHash>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace x11support {

namespace {

struct Entry {
    // Wider than a byte because the brightness and playback codes start at 0x1002. 0 is a real
    // code, that of XK_a, so it cannot stand for "no key".
    quint16 virtualKey;
    unsigned long keysym;
};

constexpr Entry table[] = {
    // Letters.
    {0, XK_a},
    {11, XK_b},
    {8, XK_c},
    {2, XK_d},
    {14, XK_e},
    {3, XK_f},
    {5, XK_g},
    {4, XK_h},
    {34, XK_i},
    {38, XK_j},
    {40, XK_k},
    {37, XK_l},
    {46, XK_m},
    {45, XK_n},
    {31, XK_o},
    {35, XK_p},
    {12, XK_q},
    {15, XK_r},
    {1, XK_s},
    {17, XK_t},
    {32, XK_u},
    {9, XK_v},
    {13, XK_w},
    {7, XK_x},
    {16, XK_y},
    {6, XK_z},
    // Digits.
    {29, XK_0},
    {18, XK_1},
    {19, XK_2},
    {20, XK_3},
    {21, XK_4},
    {23, XK_5},
    {22, XK_6},
    {26, XK_7},
    {28, XK_8},
    {25, XK_9},
    // Punctuation.
    {27, XK_minus},
    {24, XK_equal},
    {33, XK_bracketleft},
    {30, XK_bracketright},
    {41, XK_semicolon},
    {39, XK_apostrophe},
    {43, XK_comma},
    {47, XK_period},
    {44, XK_slash},
    {42, XK_backslash},
    {50, XK_grave},
    // Named keys.
    {36, XK_Return},
    {48, XK_Tab},
    {49, XK_space},
    {51, XK_BackSpace},
    {53, XK_Escape},
    {117, XK_Delete},
    {114, XK_Insert},
    {115, XK_Home},
    {119, XK_End},
    {116, XK_Prior},
    {121, XK_Next},
    {123, XK_Left},
    {124, XK_Right},
    {125, XK_Down},
    {126, XK_Up},
    {76, XK_KP_Enter},
    // Function keys F1 to F20.
    {122, XK_F1},
    {120, XK_F2},
    {99, XK_F3},
    {118, XK_F4},
    {96, XK_F5},
    {97, XK_F6},
    {98, XK_F7},
    {100, XK_F8},
    {101, XK_F9},
    {109, XK_F10},
    {103, XK_F11},
    {111, XK_F12},
    {105, XK_F13},
    {107, XK_F14},
    {113, XK_F15},
    {106, XK_F16},
    {64, XK_F17},
    {79, XK_F18},
    {80, XK_F19},
    {90, XK_F20},
    // The desktop's own keys.
    {72, XF86XK_AudioRaiseVolume},
    {73, XF86XK_AudioLowerVolume},
    {74, XF86XK_AudioMute},
    {0x1002, XF86XK_MonBrightnessUp},
    {0x1003, XF86XK_MonBrightnessDown},
    {0x1010, XF86XK_AudioPlay},
    {0x1011, XF86XK_AudioNext},
    {0x1012, XF86XK_AudioPrev},
};

} // namespace

std::optional<unsigned long> keysymForVirtualKey(quint16 virtualKeyCode) {
    static const QHash<quint16, unsigned long> byCode = [] {
        QHash<quint16, unsigned long> map;
        for (const auto &entry : table) {
            // Inserting replaces an existing key, so codes must stay unique in the table: of two
            // rows with the same code, the later would win here.
            map.insert(entry.virtualKey, entry.keysym);
        }
        return map;
    }();
    const auto found = byCode.constFind(virtualKeyCode);
    if (found == byCode.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

// Case is lost on the way: XK_A and XK_a both give 0, and keysymForVirtualKey(0) gives XK_a. A
// caller that needs Shift must track it separately.
std::optional<quint16> virtualKeyForKeysym(unsigned long keysym) {
    static const QHash<unsigned long, quint16> bySym = [] {
        QHash<unsigned long, quint16> map;
        for (const auto &entry : table) {
            map.insert(entry.keysym, entry.virtualKey);
        }
        // Upper-case letters are the same keys.
        for (unsigned long letter = XK_A; letter <= XK_Z; ++letter) {
            // XK_B - XK_A + XK_a is XK_b, so XK_B gets code 11. A letter without a table row would
            // silently get value()'s default of 0, the code of XK_a, so all 26 rows must stay.
            map.insert(letter, map.value(letter - XK_A + XK_a));
        }
        return map;
    }();
    const auto found = bySym.constFind(keysym);
    if (found == bySym.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace x11support
