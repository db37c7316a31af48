/*
 * Reads three stored defaults at each call, on the application's thread, to build the overlay's
 * style, and keeps the decoded colour between calls so that its text is parsed again only when the
 * stored bytes differ.
 */
#include "pipeline/defaults_gesture_overlay_style_provider.h"

#include "sorvel/core/defaults_keys.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <algorithm>

namespace sorvel {

namespace {

std::optional<QColor> decodeColor(const QByteArray &data) {
    const QColor color(QString::fromLatin1(data.trimmed()));
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

} // namespace

pellum::GestureOverlayStyle DefaultsGestureOverlayStyleProvider::currentStyle() {
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    const double lineWidth = m_defaults.get(DefaultsKeys::Appearance::gestureLineWidth);
    const QByteArray colorData = m_defaults.get(DefaultsKeys::Appearance::gestureColor);
    const double roundness = m_defaults.get(DefaultsKeys::Appearance::gestureCornerRoundness);

    // A colour that cannot be read is cached as empty too: it is parsed once, and each call falls
    // back to the system blue until the stored bytes change.
    if (m_cachedColorData != colorData) {
        m_cachedColorData = colorData;
        m_cachedColor = decodeColor(colorData);
        ++m_colorDecodeCount;
    }
    return pellum::GestureOverlayStyle{m_cachedColor.value_or(pellum::systemBlueColor()), lineWidth,
                                       std::clamp(roundness, minimumCornerScale, maximumCornerScale)};
}

} // namespace sorvel
