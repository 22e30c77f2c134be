// A lookup from objects, by their address, to a value each: a list sorted by address.
//
// Tables of this kind hold one entry for each element of a skin while it is exported,
// hundreds of thousands of them in a large skin. A node-based map spends a block of
// 48 to 64 bytes on each entry beside the entry itself; this list spends the entry
// alone. Entries are added first and the table is sealed (sorted) once; a lookup before
// that searches the whole list, so a table still being filled answers too.
#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

template<typename Key, typename Value>
class BcAddressTable
{
public:
    using Entry = std::pair<const Key *, Value>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    void reserve(size_t count) { m_entries.reserve(count); }
    // Each key is added once.
    void add(const Key *key, Value value)
    {
        m_entries.emplace_back(key, std::move(value));
        m_sorted = m_entries.size() < 2;
    }
    void seal()
    {
        if (m_sorted)
            return;
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) { return less(a.first, b.first); });
        m_sorted = true;
    }

    // The entry of the key, or end().
    const_iterator find(const Key *key) const
    {
        if (!m_sorted)
            return std::find_if(m_entries.cbegin(), m_entries.cend(), [key](const Entry &e) { return e.first == key; });
        const auto it = std::lower_bound(m_entries.cbegin(), m_entries.cend(), key,
                                         [](const Entry &e, const Key *k) { return less(e.first, k); });
        return it != m_entries.cend() && it->first == key ? it : m_entries.cend();
    }
    // The key's value; throws std::out_of_range when the table has none, as a map's at().
    const Value &at(const Key *key) const
    {
        const const_iterator it = find(key);
        if (it == m_entries.cend())
            throw std::out_of_range("BcAddressTable::at: no such key");
        return it->second;
    }
    bool contains(const Key *key) const { return find(key) != m_entries.cend(); }

    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear()
    {
        m_entries.clear();
        m_entries.shrink_to_fit();
        m_sorted = true;
    }

private:
    // Addresses of unrelated objects are ordered through std::less, which gives them a
    // total order where the built-in comparison need not.
    static bool less(const Key *a, const Key *b) { return std::less<const Key *>()(a, b); }

    std::vector<Entry> m_entries;
    bool m_sorted = true;
};
