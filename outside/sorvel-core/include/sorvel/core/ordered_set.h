#pragma once

#include <QHash>
#include <QList>

#include <optional>

namespace sorvel {

// An insertion-ordered set with unique elements, constant-time membership and index access. Two elements are the
// same element when their identity keys (KeyOf) are equal; the other fields do not matter for membership.
// The elements live in an implicitly shared QList, so copying a set or handing out its list is cheap. A small set
// finds its keys by looking through its elements, and keeps a position table only past `indexedAbove` elements:
// the gestures store holds a set per application, and at the store's bound a table for each of a thousand sets of
// five gestures took more memory than the gestures themselves.
template <typename T, typename KeyOf> class OrderedSet {
public:
    using Key = decltype(KeyOf{}(std::declval<const T &>()));
    using const_iterator = typename QList<T>::const_iterator;
    static constexpr qsizetype indexedAbove = 16;

    OrderedSet() = default;
    explicit OrderedSet(const QList<T> &elements) {
        reserve(elements.size());
        for (const auto &element : elements) {
            append(element);
        }
    }

    // Appends the element unless one with the same key is present; answers whether it was appended.
    bool append(const T &element) {
        const auto key = KeyOf{}(element);
        if (containsKey(key)) {
            return false;
        }
        m_elements.append(element);
        if (isIndexed()) {
            if (m_positions.isEmpty()) {
                indexAll();
            } else {
                m_positions.insert(key, m_elements.size() - 1);
            }
        }
        return true;
    }

    bool contains(const T &element) const { return containsKey(KeyOf{}(element)); }
    bool containsKey(const Key &key) const { return indexOf(key).has_value(); }
    std::optional<qsizetype> indexOf(const Key &key) const {
        if (!isIndexed()) {
            for (qsizetype index = 0; index < m_elements.size(); ++index) {
                if (KeyOf{}(m_elements.at(index)) == key) {
                    return index;
                }
            }
            return std::nullopt;
        }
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
        if (!isIndexed()) {
            m_positions = {};
            return removed;
        }
        m_positions.remove(key);
        for (auto position = *index; position < m_elements.size(); ++position) {
            m_positions[KeyOf{}(m_elements.at(position))] = position;
        }
        return removed;
    }

    void reserve(qsizetype size) {
        m_elements.reserve(size);
        if (size > indexedAbove) {
            m_positions.reserve(size);
        }
    }

    // Gives back the room reserved or grown beyond the elements.
    void squeeze() {
        m_elements.squeeze();
        if (!m_positions.isEmpty()) {
            m_positions.squeeze();
        }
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
    bool isIndexed() const { return m_elements.size() > indexedAbove; }
    void indexAll() {
        m_positions.reserve(m_elements.size());
        for (qsizetype index = 0; index < m_elements.size(); ++index) {
            m_positions.insert(KeyOf{}(m_elements.at(index)), index);
        }
    }

    QList<T> m_elements;
    // Each element's index by key, while the set is larger than `indexedAbove`; empty otherwise.
    QHash<Key, qsizetype> m_positions;
};

} // namespace sorvel
