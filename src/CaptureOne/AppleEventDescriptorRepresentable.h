#pragma once

#include <platform/AppleEvents/AEDescriptor.h>

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <concepts>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace captureone {

// How a value travels to a script handler and back: `descriptor` gives a new descriptor for
// the value, `fromDescriptor` reads one back and gives nothing when it cannot be read as the
// type. Specialised below for the basic types, lists and optionals; a type with members
//     platform::AEDescriptor descriptor() const;
//     static std::optional<T> fromDescriptor(const platform::AEDescriptor&);
// uses them, and a raw-value type (RawValue, rawValue(), fromRawValue()) goes by its raw value.
template <class T, class Enable = void> struct DescriptorRepresentation {};

template <class T>
concept AppleEventDescriptorRepresentable = requires(const T& value,
                                                     const platform::AEDescriptor& descriptor) {
    { DescriptorRepresentation<T>::descriptor(value) } -> std::same_as<platform::AEDescriptor>;
    { DescriptorRepresentation<T>::fromDescriptor(descriptor) } -> std::same_as<std::optional<T>>;
};

template <AppleEventDescriptorRepresentable T> platform::AEDescriptor descriptor(const T& value) {
    return DescriptorRepresentation<T>::descriptor(value);
}

template <AppleEventDescriptorRepresentable T>
std::optional<T> fromDescriptor(const platform::AEDescriptor& descriptor) {
    return DescriptorRepresentation<T>::fromDescriptor(descriptor);
}

// ---- descriptor builders -------------------------------------------------------------------

// AppleScript's missing value: a type descriptor holding 'msng'.
platform::AEDescriptor missingValue();
// A list descriptor holding the descriptors at positions 1 to n in the given order.
platform::AEDescriptor listDescriptor(const std::vector<platform::AEDescriptor>& list);
// Each text as a Unicode text descriptor, in a list.
platform::AEDescriptor stringListDescriptor(const std::vector<QString>& strings);
// Each URL as a file URL descriptor, in a list.
platform::AEDescriptor fileListDescriptor(const std::vector<QUrl>& urls);
// Each URL's file-system path as a Unicode text descriptor, in a list.
platform::AEDescriptor pathListDescriptor(const std::vector<QUrl>& urls);

// ---- the basic types -----------------------------------------------------------------------

template <> struct DescriptorRepresentation<QString> {
    static platform::AEDescriptor descriptor(const QString& value) {
        return platform::AEDescriptor::withString(value);
    }
    static std::optional<QString> fromDescriptor(const platform::AEDescriptor& d) {
        return d.stringValue();
    }
};

template <> struct DescriptorRepresentation<QDateTime> {
    static platform::AEDescriptor descriptor(const QDateTime& value) {
        return platform::AEDescriptor::withDate(value);
    }
    static std::optional<QDateTime> fromDescriptor(const platform::AEDescriptor& d) {
        return d.dateValue();
    }
};

template <> struct DescriptorRepresentation<bool> {
    static platform::AEDescriptor descriptor(bool value) {
        return platform::AEDescriptor::withBoolean(value);
    }
    static std::optional<bool> fromDescriptor(const platform::AEDescriptor& d) {
        return d.booleanValue();
    }
};

template <> struct DescriptorRepresentation<double> {
    static platform::AEDescriptor descriptor(double value) {
        return platform::AEDescriptor::withDouble(value);
    }
    static std::optional<double> fromDescriptor(const platform::AEDescriptor& d) {
        return d.doubleValue();
    }
};

template <> struct DescriptorRepresentation<QUrl> {
    static platform::AEDescriptor descriptor(const QUrl& value) {
        return platform::AEDescriptor::withFileURL(value);
    }
    static std::optional<QUrl> fromDescriptor(const platform::AEDescriptor& d) {
        return d.fileURLValue();
    }
};

// Integers travel as signed 32-bit integers. A value beyond that range, which callers do not
// pass, is sent as the nearest end of the range.
template <> struct DescriptorRepresentation<std::int64_t> {
    static platform::AEDescriptor descriptor(std::int64_t value);
    static std::optional<std::int64_t> fromDescriptor(const platform::AEDescriptor& d) {
        return std::int64_t(d.int32Value());
    }
};

// ---- lists and optionals -------------------------------------------------------------------

// A list becomes a list descriptor of its elements' descriptors. Reading never fails: the items
// the element type can read are kept, in order, and the others skipped.
template <class T>
struct DescriptorRepresentation<std::vector<T>,
                                std::enable_if_t<AppleEventDescriptorRepresentable<T>>> {
    static platform::AEDescriptor descriptor(const std::vector<T>& list) {
        platform::AEDescriptor result = platform::AEDescriptor::listDescriptor();
        for (const T& element : list)
            result.insertDescriptor(captureone::descriptor(element), 0); // 0 appends
        return result;
    }
    static std::optional<std::vector<T>> fromDescriptor(const platform::AEDescriptor& d) {
        std::vector<T> result;
        const int count = d.numberOfItems();
        for (int index = 0; index <= count; ++index) {
            const std::optional<platform::AEDescriptor> item = d.descriptorAtIndex(index);
            if (!item)
                continue;
            if (std::optional<T> element = captureone::fromDescriptor<T>(*item))
                result.push_back(std::move(*element));
        }
        return result;
    }
};

// An empty optional is the missing value. Reading never fails: it holds the wrapped type's
// reading, or is empty when that fails.
template <class T>
struct DescriptorRepresentation<std::optional<T>,
                                std::enable_if_t<AppleEventDescriptorRepresentable<T>>> {
    static platform::AEDescriptor descriptor(const std::optional<T>& value) {
        return value ? captureone::descriptor(*value) : missingValue();
    }
    static std::optional<std::optional<T>> fromDescriptor(const platform::AEDescriptor& d) {
        return std::optional<std::optional<T>>(captureone::fromDescriptor<T>(d));
    }
};

// A list read from a descriptor, never failing.
template <AppleEventDescriptorRepresentable T>
std::vector<T> fromDescriptorOrEmpty(const platform::AEDescriptor& d) {
    return *DescriptorRepresentation<std::vector<T>>::fromDescriptor(d);
}

// ---- types with their own conversion, and raw-value types ----------------------------------

template <class T>
concept HasDescriptorMembers = requires(const T& value, const platform::AEDescriptor& d) {
    { value.descriptor() } -> std::same_as<platform::AEDescriptor>;
    { T::fromDescriptor(d) } -> std::same_as<std::optional<T>>;
};

template <class T>
concept RawRepresentable = requires(const T& value) {
    typename T::RawValue;
    { value.rawValue() } -> std::convertible_to<typename T::RawValue>;
    { T::fromRawValue(std::declval<typename T::RawValue>()) } -> std::same_as<std::optional<T>>;
};

template <class T> struct DescriptorRepresentation<T, std::enable_if_t<HasDescriptorMembers<T>>> {
    static platform::AEDescriptor descriptor(const T& value) { return value.descriptor(); }
    static std::optional<T> fromDescriptor(const platform::AEDescriptor& d) {
        return T::fromDescriptor(d);
    }
};

// The raw value's descriptor; read back by reading the raw value, then the case with it.
template <class T>
struct DescriptorRepresentation<
    T, std::enable_if_t<RawRepresentable<T> && !HasDescriptorMembers<T> &&
                        AppleEventDescriptorRepresentable<typename T::RawValue>>> {
    static platform::AEDescriptor descriptor(const T& value) {
        return captureone::descriptor(typename T::RawValue(value.rawValue()));
    }
    static std::optional<T> fromDescriptor(const platform::AEDescriptor& d) {
        const auto raw = captureone::fromDescriptor<typename T::RawValue>(d);
        if (!raw)
            return std::nullopt;
        return T::fromRawValue(*raw);
    }
};

// The distinct elements of a list; their order is that of a hash set, not the list's.
// Hash and Equal say which elements are the same.
template <class T, class Hash = std::hash<T>, class Equal = std::equal_to<T>>
std::vector<T> unique(const std::vector<T>& list) {
    const std::unordered_set<T, Hash, Equal> set(list.begin(), list.end());
    return std::vector<T>(set.begin(), set.end());
}

} // namespace captureone
