/*
 * Puts an observable face on a gestures store by keeping a copy of its full list. Requests and
 * edits go straight to the store; the copy is rewritten only when the store announces a change,
 * through the relay set up in the constructor. Observers register with the box and not with the
 * store, so they are told around the rewriting of the copy.
 */
#include "features/services/gestures_store_box.h"

#include "features/services/observable_store_change_relay.h"

namespace sorvel::features {

// `store` must not be null, as it is read at once to fill the copy; `m_base` therefore has to be
// initialised before `m_baseAllGestures`.
GesturesStoreBox::GesturesStoreBox(std::shared_ptr<GesturesStoreProtocol> store, QObject *parent)
    : QObject(parent), m_base(std::move(store)), m_baseAllGestures(m_base->allGestures()) {
    m_relay = observableStoreChangeRelay(
        [this](std::function<void()> observer) { return m_base->observeDidChange(std::move(observer)); }, this,
        &GesturesStoreBox::refresh);
}

GesturesStoreBox::~GesturesStoreBox() = default;

// The order matters: will-change observers run while the copy still holds the old list, did-change
// observers and `changed` once it holds the new one.
void GesturesStoreBox::refresh() {
    m_notifier.notifyWillChange();
    m_baseAllGestures = m_base->allGestures();
    m_notifier.notifyDidChange();
    Q_EMIT changed();
}

// Asks the store and not the copy, so during a will-change notice it can already differ from the
// copied list.
QList<GestureInfo> GesturesStoreBox::gestures(const GestureScope &scope) const {
    return m_base->gestures(scope);
}

std::optional<GestureInfo> GesturesStoreBox::gesture(const QUuid &id) const {
    return m_base->gesture(id);
}

std::optional<GestureInfo> GesturesStoreBox::findDuplicate(const GesturePattern &pattern, const GestureScope &scope,
                                                           const std::optional<QUuid> &excludingIdentifier) const {
    return m_base->findDuplicate(pattern, scope, excludingIdentifier);
}

// Like the other edits, leaves the copy alone; it follows when the store announces the change.
bool GesturesStoreBox::add(const GestureInfo &gesture) {
    return m_base->add(gesture);
}

qsizetype GesturesStoreBox::addAll(const QList<GestureInfo> &gestures) {
    return m_base->addAll(gestures);
}

void GesturesStoreBox::remove(const GestureInfo &gesture) {
    m_base->remove(gesture);
}

bool GesturesStoreBox::update(const GestureInfo &gesture) {
    return m_base->update(gesture);
}

void GesturesStoreBox::move(const GestureScope &scope, const std::set<qsizetype> &offsets, qsizetype destination) {
    m_base->move(scope, offsets, destination);
}

void GesturesStoreBox::resetGlobalGesturesToDefaults() {
    m_base->resetGlobalGesturesToDefaults();
}

foundation::ObservationToken GesturesStoreBox::observeWillChange(std::function<void()> observer) {
    return m_notifier.observeWillChange(std::move(observer));
}

foundation::ObservationToken GesturesStoreBox::observeDidChange(std::function<void()> observer) {
    return m_notifier.observeDidChange(std::move(observer));
}

std::optional<StorageBoundExceeded> GesturesStoreBox::exceededBound(const QList<GestureInfo> &gestures) const {
    return m_base->exceededBound(gestures);
}

} // namespace sorvel::features
