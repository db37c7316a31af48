#pragma once

#include "sorvel/core/gestures_store_protocol.h"

#include <QObject>

#include <memory>

namespace sorvel::features {

// The observable face of the gestures store that the screens bind to. `allGestures` answers a mirror that is
// refreshed after every change the store announces (whoever made it); every other request goes to the store as it
// is. The box itself is a GesturesStoreProtocol, so it can be handed wherever a store is expected. GUI thread only.
class GesturesStoreBox final : public QObject, public GesturesStoreProtocol {
    Q_OBJECT

public:
    explicit GesturesStoreBox(std::shared_ptr<GesturesStoreProtocol> store, QObject *parent = nullptr);
    ~GesturesStoreBox() override;

    GestureSet allGestures() const override { return m_baseAllGestures; }
    QList<GestureInfo> gestures(const GestureScope &scope) const override;
    std::optional<GestureInfo> gesture(const QUuid &id) const override;
    std::optional<GestureInfo> findDuplicate(const GesturePattern &pattern, const GestureScope &scope,
                                             const std::optional<QUuid> &excludingIdentifier) const override;
    bool add(const GestureInfo &gesture) override;
    qsizetype addAll(const QList<GestureInfo> &gestures) override;
    void remove(const GestureInfo &gesture) override;
    bool update(const GestureInfo &gesture) override;
    void move(const GestureScope &scope, const std::set<qsizetype> &offsets, qsizetype destination) override;
    void resetGlobalGesturesToDefaults() override;
    std::optional<StorageBoundExceeded> exceededBound(const QList<GestureInfo> &gestures) const override;

    // The wrapped store, for the screens of this library that call it directly.
    GesturesStoreProtocol &base() const { return *m_base; }
    const std::shared_ptr<GesturesStoreProtocol> &wrapped() const { return m_base; }

    // The box's own announcements: will-change before a mirror is written, did-change after, as a store does.
    [[nodiscard]] foundation::ObservationToken observeWillChange(std::function<void()> observer) override;
    [[nodiscard]] foundation::ObservationToken observeDidChange(std::function<void()> observer) override;

Q_SIGNALS:
    // After every refresh, whether or not the mirrored gestures changed.
    void changed();

private:
    void refresh();

    std::shared_ptr<GesturesStoreProtocol> m_base;
    GestureSet m_baseAllGestures;
    StoreChangeNotifier m_notifier;
    foundation::ObservationToken m_relay;
};

} // namespace sorvel::features
