#pragma once

#include <platform/Foundation/Error.h>

#include <cstdint>

namespace kx {

// The failure of a batch replacement: more input texts than replacement texts.
class StringReplacementError : public platform::Error {
public:
    enum class Kind { tooManyElements };

    static StringReplacementError tooManyElements(std::int64_t elementCount,
                                                  std::int64_t replacementCount) {
        return StringReplacementError(elementCount, replacementCount);
    }

    Kind kind() const { return Kind::tooManyElements; }
    std::int64_t elementCount() const { return elementCount_; }
    std::int64_t replacementCount() const { return replacementCount_; }

    // "More input strings (2) given than replacement strings (1)."
    std::optional<QString> failureReason() const override;

private:
    StringReplacementError(std::int64_t elementCount, std::int64_t replacementCount)
        : elementCount_(elementCount), replacementCount_(replacementCount) {}
    std::int64_t elementCount_;
    std::int64_t replacementCount_;
};

} // namespace kx
