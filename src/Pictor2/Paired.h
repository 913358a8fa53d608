#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace pictor {

// Calls `body` with each consecutive pair (a[i], a[i+1]), in order; fewer than two elements
// give no pair.
template <class T, class F>
requires std::invocable<F&, const T&, const T&>
void paired(const std::vector<T>& elements, F&& body) {
    for (std::size_t i = 1; i < elements.size(); ++i)
        body(elements[i - 1], elements[i]);
}

template <class T> std::vector<std::pair<T, T>> paired(const std::vector<T>& elements) {
    std::vector<std::pair<T, T>> pairs;
    if (elements.size() > 1)
        pairs.reserve(elements.size() - 1);
    paired(elements, [&](const T& a, const T& b) { pairs.emplace_back(a, b); });
    return pairs;
}

template <class T, class F, class R = std::invoke_result_t<F&, const T&, const T&>>
std::vector<R> pairedMap(const std::vector<T>& elements, F&& transform) {
    std::vector<R> results;
    paired(elements, [&](const T& a, const T& b) { results.push_back(transform(a, b)); });
    return results;
}

// Like pairedMap, with the pairs whose transform gives no result left out.
template <class T, class F,
          class R = typename std::invoke_result_t<F&, const T&, const T&>::value_type>
std::vector<R> pairedCompactMap(const std::vector<T>& elements, F&& transform) {
    std::vector<R> results;
    paired(elements, [&](const T& a, const T& b) {
        if (std::optional<R> r = transform(a, b))
            results.push_back(std::move(*r));
    });
    return results;
}

// min(max(value, lower), upper): the value clamped into the closed range lower…upper.
template <class T> constexpr T clamped(const T& value, const T& lower, const T& upper) {
    const T& atLeast = value < lower ? lower : value;
    return upper < atLeast ? upper : atLeast;
}

} // namespace pictor
