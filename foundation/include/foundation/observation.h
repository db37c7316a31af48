#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace foundation {

// Ends a subscription when cancelled or destroyed. Move-only.
class ObservationToken {
public:
    ObservationToken() = default;
    explicit ObservationToken(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    ObservationToken(ObservationToken &&other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    ObservationToken &operator=(ObservationToken &&other) noexcept;
    ObservationToken(const ObservationToken &) = delete;
    ObservationToken &operator=(const ObservationToken &) = delete;
    ~ObservationToken() { cancel(); }

    void cancel();
    bool isActive() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

// A list of observers called in subscription order. An observer may cancel itself or others while being notified;
// observers added during a notification are first called by the next one. Tokens may outlive the list.
template <typename... Args>
class ObserverList {
public:
    using Observer = std::function<void(const Args &...)>;

    ObservationToken observe(Observer observer) {
        const auto id = m_nextId++;
        m_entries->emplace(id, std::make_shared<Observer>(std::move(observer)));
        std::weak_ptr<Entries> entries = m_entries;
        return ObservationToken([entries, id] {
            if (auto alive = entries.lock()) {
                alive->erase(id);
            }
        });
    }

    void notify(const Args &...args) const {
        const auto entries = m_entries;
        if (entries->empty()) {
            return;
        }
        const auto last = std::prev(entries->end())->first;
        for (auto id = entries->begin()->first; id <= last;) {
            auto it = entries->lower_bound(id);
            if (it == entries->end() || it->first > last) {
                break;
            }
            auto observer = it->second;
            id = it->first + 1;
            (*observer)(args...);
        }
    }

    bool isEmpty() const { return m_entries->empty(); }
    std::size_t count() const { return m_entries->size(); }

private:
    using Entries = std::map<std::uint64_t, std::shared_ptr<Observer>>;
    std::shared_ptr<Entries> m_entries = std::make_shared<Entries>();
    std::uint64_t m_nextId = 0;
};

} // namespace foundation
