#pragma once

// Text helpers on QString. Ranges and regular-expression offsets count UTF-16 code units;
// "characters" are user-perceived characters (grapheme clusters).

#include <QFlags>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QUrl;

namespace kx {

// How a search compares: case-insensitively, anchored at the start of the range (at its end
// with backwards), or with the target read as a regular expression.
enum class CompareOption {
    caseInsensitive = 0x1,
    backwards = 0x4,
    anchored = 0x8,
    regularExpression = 0x400,
};
Q_DECLARE_FLAGS(CompareOptions, CompareOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(CompareOptions)

// A range of UTF-16 code units.
struct StringRange {
    qsizetype location = 0;
    qsizetype length = 0;
};

// Every occurrence of `target` inside `range` (the whole text when absent; a range reaching
// past the text is cut at its end) replaced by `replacement`. With regularExpression, the
// replacement is a template: $n inserts group n, a backslash takes the next character as is.
QString replacingOccurrences(const QString& text, const QString& target, const QString& replacement,
                             CompareOptions options = {}, std::optional<StringRange> range = {});

// Replaces `target` in input text p with replacement p. Fails with
// StringReplacementError::tooManyElements, before replacing anything, when there are fewer
// replacements than inputs; extra replacements are ignored.
QStringList batchReplacingOccurrences(const QStringList& inputs, const QString& target,
                                      const QStringList& replacements, CompareOptions options = {},
                                      std::optional<StringRange> range = {});

// A regular expression with Unicode classes (\d, \w, \s match every script). A pattern that
// does not compile gives an expression that matches nothing.
QRegularExpression regularExpression(const QString& pattern,
                                     QRegularExpression::PatternOptions options = {});
// The first match over the whole text, or nothing.
std::optional<QRegularExpressionMatch> firstMatch(const QRegularExpression& expression,
                                                  const QString& text);
// All matches over the whole text, in text order.
QList<QRegularExpressionMatch> matches(const QRegularExpression& expression, const QString& text);
// The part of `text` that a named or numbered group (0: the whole match) covers; nothing when
// the group took no part in the match or the expression has no such group.
std::optional<QString> matchedString(const QRegularExpressionMatch& match, const QString& name,
                                     const QString& text);
std::optional<QString> matchedString(const QRegularExpressionMatch& match, std::int64_t group,
                                     const QString& text);

// The first match of `pattern`: its one capture group when it has exactly one, else the whole
// match. Nothing for a bad pattern, no match, or a group that took no part.
std::optional<QString> substring(const QString& text, const QString& pattern);
// True when `pattern` matches anywhere in the text (case-sensitive; false for a bad pattern).
bool matchesRegex(const QString& text, const QString& pattern);

// photo -> photo-1 -> photo-2: raises the number that ends the text after `delimiter` by `by`,
// or appends `delimiter` and `starting`. The counter is written with the printf-style `format`
// (one integer conversion such as %d or %03d; anything else in it is written as it stands). A
// counter that would leave the 64-bit range starts a new counter instead.
QString incrementingCounter(const QString& text, std::int64_t starting, std::int64_t by,
                            const QString& format, const QString& delimiter);
void incrementCounter(QString& text, std::int64_t starting, std::int64_t by, const QString& format,
                      const QString& delimiter);

// The text without line feeds (carriage returns stay).
QString minified(const QString& text);
// "camelCaps" -> "camel Caps", "XMLParser" -> "X MLParser".
QString camelCaps(const QString& text);
inline bool isNotEmpty(const QString& text) {
    return !text.isEmpty();
}
// Without leading and trailing spaces and tabs (line breaks stay).
QString trimmingWhiteSpace(const QString& text);
// Pads every run of digits shorter than `width` characters on the left with `character`,
// repeated whole.
QString paddingNumbers(const QString& text, std::int64_t width, const QString& character);
void padNumbers(QString& text, std::int64_t width, const QString& character);
inline QString orEmpty(const std::optional<QString>& text) {
    return text.value_or(QString());
}

// The number of user-perceived characters.
qsizetype characterCount(const QString& text);

// Whether an item exists at the URL's path (following links); `isDirectory` tells whether it
// is a folder.
bool fileExists(const QUrl& url, bool* isDirectory);
// True only when a folder exists at the URL's path.
bool fileIsDirectory(const QUrl& url);

// The file browser's order: case-insensitive, numbers by value, the user's locale. True when
// `left` sorts before `right`.
bool naturallyPrecedes(const QString& left, const QString& right);

} // namespace kx
