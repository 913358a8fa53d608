#pragma once

// Small helpers on collections whose indices run from 0 (std::vector, QList, std::array).

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kx {

inline bool isFalse(bool value) {
    return !value;
}

// The element at position i modulo the count; a negative position counts back from the end
// (-1 is the last element). An empty collection has no element to give: std::out_of_range.
template <class C> decltype(auto) looping(C& collection, std::int64_t i) {
    const auto count = std::int64_t(std::size(collection));
    if (count == 0)
        throw std::out_of_range("looping access on an empty collection");
    std::int64_t index = i % count;
    if (index < 0)
        index += count;
    return *std::next(std::begin(collection), index);
}

// The element at the index, or nothing when the index is outside 0 ..< count.
template <class C>
auto safe(const C& collection, std::int64_t index)
    -> std::optional<std::decay_t<decltype(*std::begin(collection))>> {
    if (index < 0 || index >= std::int64_t(std::size(collection)))
        return std::nullopt;
    return *std::next(std::begin(collection), index);
}

template <class C> bool indexIsValid(const C& collection, std::int64_t position) {
    return position >= 0 && position < std::int64_t(std::size(collection));
}

// position + 1 == count; with orGreater, position + 1 >= count.
template <class C>
bool indexIsLast(const C& collection, std::int64_t position, bool orGreater = false) {
    const auto count = std::int64_t(std::size(collection));
    return orGreater ? position + 1 >= count : position + 1 == count;
}

// position == 0; with orLess, position < 1.
template <class C> bool indexIsFirst(const C&, std::int64_t position, bool orLess = false) {
    return orLess ? position < 1 : position == 0;
}

template <class C> bool isNotEmpty(const C& collection) {
    return !std::empty(collection);
}

// Sorts the elements by the position of their first equal in `order`. Elements that `order`
// lacks go first (unknownToStart) or take the array's own count as their position. Elements
// with equal positions keep no particular order.
template <class T>
void sort(std::vector<T>& array, const std::vector<T>& order, bool unknownToStart = false) {
    const std::size_t unknown = unknownToStart ? 0 : array.size();
    auto key = [&](const T& element) {
        const auto found = std::find(order.begin(), order.end(), element);
        return found == order.end() ? unknown : std::size_t(found - order.begin());
    };
    std::vector<std::pair<std::size_t, T>> keyed;
    keyed.reserve(array.size());
    for (T& element : array)
        keyed.emplace_back(key(element), std::move(element));
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        array[i] = std::move(keyed[i].second);
}

template <class T>
std::vector<T> sorted(std::vector<T> array, const std::vector<T>& order,
                      bool unknownToStart = false) {
    kx::sort(array, order, unknownToStart);
    return array;
}

template <class T> struct MinMax {
    T min;
    T max;
    friend bool operator==(const MinMax&, const MinMax&) = default;
};

// The smallest and the largest element, or nothing for an empty collection.
template <class C>
auto range(const C& collection)
    -> std::optional<MinMax<std::decay_t<decltype(*std::begin(collection))>>> {
    if (std::empty(collection))
        return std::nullopt;
    const auto [low, high] = std::minmax_element(std::begin(collection), std::end(collection));
    return MinMax<std::decay_t<decltype(*low)>>{*low, *high};
}

// A value that may or may not hold a value: std::optional, and any type with asOptional().
template <class T> std::optional<T> asOptional(const std::optional<T>& value) {
    return value;
}
template <class T>
concept HasAsOptional = requires(const T& t) {
    t.asOptional();
};
template <HasAsOptional T> auto asOptional(const T& value) {
    return value.asOptional();
}

template <class T>
concept OptionalConvertible = requires(const T& t) {
    kx::asOptional(t);
};

// The present values of a sequence of optional values, in order.
template <class Sequence>
requires OptionalConvertible<std::decay_t<decltype(*std::begin(std::declval<const Sequence&>()))>>
auto compacted(const Sequence& sequence) {
    using Wrapped = typename decltype(kx::asOptional(*std::begin(sequence)))::value_type;
    std::vector<Wrapped> result;
    for (const auto& element : sequence)
        if (auto value = kx::asOptional(element))
            result.push_back(std::move(*value));
    return result;
}

} // namespace kx
