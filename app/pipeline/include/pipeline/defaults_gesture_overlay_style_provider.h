#pragma once

#include "pellum/gesture_overlay_style.h"

#include <QByteArray>
#include <QColor>

#include <optional>

namespace sorvel {

class UserDefaults;

// The stroke's style from the appearance settings, read afresh for every frame, so a change in the settings shows
// on the next stroke without any notification. The colour is decoded only when its stored bytes change: the
// overlay asks on every frame it draws. GUI thread only.
class DefaultsGestureOverlayStyleProvider final : public pellum::GestureOverlayStyleProviding {
public:
    static constexpr double minimumCornerScale = 0.5;
    static constexpr double maximumCornerScale = 1.5;

    explicit DefaultsGestureOverlayStyleProvider(const UserDefaults &defaults) : m_defaults(defaults) {}

    // The line width as stored, the colour (blue when it cannot be read), the roundness clamped to 0.5 ... 1.5.
    pellum::GestureOverlayStyle currentStyle() override;

    // How many times stored colour bytes were decoded.
    int colorDecodeCount() const { return m_colorDecodeCount; }

private:
    const UserDefaults &m_defaults;
    std::optional<QByteArray> m_cachedColorData;
    // None when the cached bytes could not be read.
    std::optional<QColor> m_cachedColor;
    int m_colorDecodeCount = 0;
};

} // namespace sorvel
