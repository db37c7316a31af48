#pragma once

#include <QHash>
#include <QList>

#include <optional>

namespace sorvel {

// An insertion-ordered set with unique elements, constant-time membership and index access. Two elements are the
// same element when their identity keys (KeyOf) are equal; the other fields do not matter for membership.
// The elements live in an implicitly shared QList, so copying a set or handing out its list is cheap.
template <typename T, typename KeyOf> class OrderedSet {
public:
    using Key = decltype(KeyOf{}(std::declval<const T &>()));
    using const_iterator = typename QList<T>::const_iterator;

    OrderedSet() = default;
    explicit OrderedSet(const QList<T> &elements) {
        m_elements.reserve(elements.size());
        for (const auto &element : elements) {
            append(element);
        }
    }

    // Appends the element unless one with the same key is present; answers whether it was appended.
    bool append(const T &element) {
        const auto key = KeyOf{}(element);
        if (m_positions.contains(key)) {
            return false;
        }
        m_positions.insert(key, m_elements.size());
        m_elements.append(element);
        return true;
    }

    bool contains(const T &element) const { return m_positions.contains(KeyOf{}(element)); }
    bool containsKey(const Key &key) const { return m_positions.contains(key); }
    std::optional<qsizetype> indexOf(const Key &key) const {
        const auto it = m_positions.constFind(key);
        return it == m_positions.cend() ? std::nullopt : std::optional<qsizetype>(*it);
    }
    const T *find(const Key &key) const {
        const auto index = indexOf(key);
        return index ? &m_elements.at(*index) : nullptr;
    }

    // Replaces the element at the index by one with the same key.
    void replace(qsizetype index, const T &element) {
        Q_ASSERT(KeyOf{}(element) == KeyOf{}(m_elements.at(index)));
        m_elements[index] = element;
    }

    // Removes the element with the key, keeping the order of the rest; answers the removed element.
    std::optional<T> remove(const Key &key) {
        const auto index = indexOf(key);
        if (!index) {
            return std::nullopt;
        }
        T removed = m_elements.takeAt(*index);
        m_positions.remove(key);
        for (auto position = *index; position < m_elements.size(); ++position) {
            m_positions[KeyOf{}(m_elements.at(position))] = position;
        }
        return removed;
    }

    void reserve(qsizetype size) {
        m_elements.reserve(size);
        m_positions.reserve(size);
    }

    const QList<T> &elements() const { return m_elements; }
    qsizetype size() const { return m_elements.size(); }
    qsizetype count() const { return m_elements.size(); }
    bool isEmpty() const { return m_elements.isEmpty(); }
    const T &at(qsizetype index) const { return m_elements.at(index); }
    const_iterator begin() const { return m_elements.cbegin(); }
    const_iterator end() const { return m_elements.cend(); }

    // Equal when the elements are equal in the same order.
    friend bool operator==(const OrderedSet &a, const OrderedSet &b) { return a.m_elements == b.m_elements; }

private:
    QList<T> m_elements;
    QHash<Key, qsizetype> m_positions;
};

} // namespace sorvel
