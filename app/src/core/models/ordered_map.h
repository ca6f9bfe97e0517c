#pragma once

#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quorlan {

// A small map that keeps its keys in insertion order. Wire documents keyed by
// module or question ids keep the order the backend sent, and writing them
// back must give the same order; the maps are short, so lookups scan.
template <class K, class V> class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto &[key, value] : entries)
            insertOrAssign(key, value);
    }

    // A key already present keeps its place and takes the new value.
    void insertOrAssign(K key, V value) {
        for (auto &entry : entries_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(std::move(key), std::move(value));
    }

    const V *find(const K &key) const {
        for (const auto &entry : entries_) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }
    bool contains(const K &key) const { return find(key) != nullptr; }
    const V &at(const K &key) const {
        if (const V *value = find(key))
            return *value;
        throw std::out_of_range("OrderedMap::at: no such key");
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool operator==(const OrderedMap &) const = default;

private:
    std::vector<value_type> entries_;
};

} // namespace quorlan
