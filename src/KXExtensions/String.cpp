/*
 * Text utilities: replacement over an optional range by literal text or by regular expression with
 * $n templates, and regex helpers that return optionals instead of failing. A trailing-counter
 * incrementer is built on a strict 64-bit parser and a printf formatter that takes one value.
 * Grapheme-aware counting, camel-case splitting and number padding complete the set. Patterns
 * built by regularExpression and replacingOccurrences use Unicode properties, so \d and \w match
 * beyond ASCII. File queries go through QFileInfo, and ordering through a numeric,
 * case-insensitive collator.
 */
#include "String.h"

#include "StringReplacementError.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <cstdio>
#include <limits>

namespace kx {

namespace {

// Titlecase letters count as uppercase, so they also start a new word in camelCaps.
bool isUppercaseLetter(char32_t c) {
    const auto category = QChar::category(c);
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase;
}

// Only tab and space separators count; line feeds and other control characters are kept.
bool isWhiteSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The expanded replacement template of a regular-expression match: $n is group n (as many
// digits as name a group), a backslash takes the next character literally.
QString expandTemplate(const QString& tmpl, const QRegularExpressionMatch& match) {
    QString out;
    // A $ takes as many following digits as still name a group: with 12 groups, "$13" is group 1
    // followed by a literal 3.
    const int groups = match.regularExpression().captureCount();
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl[i];
        // A trailing backslash, and a $ not followed by an ASCII digit, are copied literally.
        if (c == u'\\' && i + 1 < tmpl.size()) {
            out += tmpl[++i];
        } else if (c == u'$' && i + 1 < tmpl.size() && tmpl[i + 1].isDigit() &&
                   tmpl[i + 1].unicode() < 128) {
            int group = tmpl[++i].unicode() - '0';
            while (i + 1 < tmpl.size() && tmpl[i + 1].unicode() >= '0' &&
                   tmpl[i + 1].unicode() <= '9' &&
                   group * 10 + (tmpl[i + 1].unicode() - '0') <= groups) {
                group = group * 10 + (tmpl[++i].unicode() - '0');
            }
            // A first digit beyond the group count, such as $5 with two groups, adds nothing.
            if (group <= groups)
                out += match.captured(group);
        } else {
            out += c;
        }
    }
    return out;
}

// Reads a whole text as a decimal signed 64-bit number (an optional sign, ASCII digits).
std::optional<std::int64_t> readInt64(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    // A lone sign or an empty text has no digits and is rejected.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    // The negative limit is one larger because the minimum int64 has no positive counterpart:
    // "-9223372036854775808" reads, "9223372036854775808" does not.
    const std::uint64_t limit = negative
                                    ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                    : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const unsigned digit = c - u'0';
        // Comparing with (limit - digit) / 10 before multiplying keeps the magnitude from ever
        // passing the limit.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -std::int64_t(magnitude);
    return std::int64_t(magnitude);
}

// printf-style formatting of one 64-bit integer. Only the first integer conversion takes the
// value; other conversions, and widths too large to be meant, are written as they stand.
QString formatInteger(const QString& format, std::int64_t value) {
    const QByteArray f = format.toUtf8();
    QByteArray out;
    bool used = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            out += f[i];
            continue;
        }
        // "%%" is a literal percent and never consumes the value.
        if (i + 1 < f.size() && f[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        QByteArray flags;
        while (j < f.size() && QByteArrayView("-+ #0").contains(f[j]))
            flags += f[j++];
        auto number = [&](qsizetype& k) {
            const qsizetype start = k;
            while (k < f.size() && f[k] >= '0' && f[k] <= '9')
                ++k;
            return f.mid(start, k - start);
        };
        const QByteArray width = number(j);
        QByteArray precision;
        bool hasPrecision = false;
        if (j < f.size() && f[j] == '.') {
            ++j;
            hasPrecision = true;
            precision = number(j);
        }
        // Length modifiers are skipped; the spec is rebuilt with ll so that it matches the 64-bit
        // argument.
        while (j < f.size() && QByteArrayView("hlqjztL").contains(f[j]))
            ++j;
        const char conversion = j < f.size() ? f[j] : '\0';
        const bool integer = conversion && QByteArrayView("diouxXDUO").contains(conversion);
        // Unknown conversions, later integer conversions, and widths or precisions of five or more
        // digits are copied through unchanged; a % at the very end of the format is copied alone.
        if (!integer || used || width.size() > 4 || precision.size() > 4) {
            out += f.mid(i, j - i + (conversion ? 1 : 0));
            i = j;
            continue;
        }
        used = true;
        // Uppercase D, U and O are rewritten as d, u and o, which the C library's printf accepts.
        char type = conversion;
        if (type == 'D')
            type = 'd';
        else if (type == 'U')
            type = 'u';
        else if (type == 'O')
            type = 'o';
        // E.g. "%03d" with 7 becomes "%03lld" and yields "007"; "%x" with -1 prints the value's
        // bits as unsigned, ffffffffffffffff.
        const QByteArray spec =
            '%' + flags + width + (hasPrecision ? '.' + precision : QByteArray()) + "ll" + type;
        char buffer[128];
        int written;
        if (type == 'd' || type == 'i')
            written = std::snprintf(buffer, sizeof buffer, spec.constData(), (long long)value);
        else
            written =
                std::snprintf(buffer, sizeof buffer, spec.constData(), (unsigned long long)value);
        // snprintf reports the full length even when it truncated, so the output is capped at the
        // 127 characters actually in the buffer; a negative result adds nothing.
        if (written > 0)
            out.append(buffer, std::min<qsizetype>(written, sizeof buffer - 1));
        i = j;
    }
    return QString::fromUtf8(out);
}

// Trims whole Unicode scalars that appear anywhere in `set`, from both ends, and leaves inner
// ones: trimming "-" from "-12-" gives "12".
QString trimmingScalars(const QString& text, const QString& set) {
    const QList<uint> members = set.toUcs4();
    const QSet<uint> scalars(members.begin(), members.end());
    QList<uint> ucs = text.toUcs4();
    qsizetype begin = 0, end = ucs.size();
    while (begin < end && scalars.contains(ucs[begin]))
        ++begin;
    while (end > begin && scalars.contains(ucs[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()) + begin,
                             end - begin);
}

} // namespace

QString replacingOccurrences(const QString& text, const QString& target, const QString& replacement,
                             CompareOptions options, std::optional<StringRange> range) {
    // The range is clamped to the text and a negative length counts as 0: location 3 with length
    // 10 on a five-character text covers 3 to 5.
    qsizetype start = 0, end = text.size();
    if (range) {
        start = std::clamp<qsizetype>(range->location, 0, text.size());
        end = std::clamp<qsizetype>(range->location + std::max<qsizetype>(range->length, 0), start,
                                    text.size());
    }
    // An empty target leaves the text unchanged.
    if (target.isEmpty())
        return text;
    const bool anchored = options.testFlag(CompareOption::anchored);
    const bool backwards = options.testFlag(CompareOption::backwards);
    const QString window = text.mid(start, end - start);

    QString out;
    if (options.testFlag(CompareOption::regularExpression)) {
        QRegularExpression::PatternOptions po = QRegularExpression::UseUnicodePropertiesOption;
        if (options.testFlag(CompareOption::caseInsensitive))
            po |= QRegularExpression::CaseInsensitiveOption;
        const QRegularExpression re(target, po);
        // An invalid pattern leaves the text unchanged rather than failing.
        if (!re.isValid())
            return text;
        qsizetype last = 0;
        for (auto it = re.globalMatch(window); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Anchored forward, the first match must start at the window's start; anchored
            // backwards, matches are skipped until one ends at the window's end. Either way at
            // most one replacement is made.
            if (anchored && !backwards && m.capturedStart() != 0)
                break;
            if (anchored && backwards && m.capturedEnd() != window.size())
                continue;
            out += window.mid(last, m.capturedStart() - last) + expandTemplate(replacement, m);
            last = m.capturedEnd();
            if (anchored)
                break;
        }
        out += window.mid(last);
    } else {
        const Qt::CaseSensitivity cs = options.testFlag(CompareOption::caseInsensitive)
                                           ? Qt::CaseInsensitive
                                           : Qt::CaseSensitive;
        // An anchored literal search replaces a single prefix or suffix; without anchoring every
        // occurrence is replaced, and the backwards flag has no effect.
        if (anchored) {
            const bool hit =
                backwards ? window.endsWith(target, cs) : window.startsWith(target, cs);
            if (!hit)
                out = window;
            else if (backwards)
                out = window.left(window.size() - target.size()) + replacement;
            else
                out = replacement + window.mid(target.size());
        } else {
            out = window;
            out.replace(target, replacement, cs);
        }
    }
    // Text outside the range is copied back around the replaced window.
    return text.left(start) + out + text.mid(end);
}

QStringList batchReplacingOccurrences(const QStringList& inputs, const QString& target,
                                      const QStringList& replacements, CompareOptions options,
                                      std::optional<StringRange> range) {
    // Replacements pair with inputs by index; extra replacements are ignored, and too few throw
    // before anything is replaced.
    if (replacements.size() < inputs.size())
        throw StringReplacementError::tooManyElements(inputs.size(), replacements.size());
    QStringList result;
    result.reserve(inputs.size());
    for (qsizetype p = 0; p < inputs.size(); ++p)
        result.append(replacingOccurrences(inputs[p], target, replacements[p], options, range));
    return result;
}

QRegularExpression regularExpression(const QString& pattern,
                                     QRegularExpression::PatternOptions options) {
    return QRegularExpression(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
}

std::optional<QRegularExpressionMatch> firstMatch(const QRegularExpression& expression,
                                                  const QString& text) {
    if (!expression.isValid())
        return std::nullopt;
    QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match;
}

QList<QRegularExpressionMatch> matches(const QRegularExpression& expression, const QString& text) {
    QList<QRegularExpressionMatch> result;
    if (!expression.isValid())
        return result;
    for (auto it = expression.globalMatch(text); it.hasNext();)
        result.append(it.next());
    return result;
}

namespace {
// Offsets of -1, as for a group that took no part in the match, give nothing; the offsets are
// applied to `text`, which should be the string that was matched.
std::optional<QString> slice(const QString& text, qsizetype start, qsizetype end) {
    if (start < 0 || end < start || end > text.size())
        return std::nullopt;
    return text.mid(start, end - start);
}
} // namespace

std::optional<QString> matchedString(const QRegularExpressionMatch& match, const QString& name,
                                     const QString& text) {
    // An empty name, or one the pattern does not define, gives nothing.
    if (name.isEmpty() || !match.regularExpression().namedCaptureGroups().contains(name))
        return std::nullopt;
    return slice(text, match.capturedStart(name), match.capturedEnd(name));
}

std::optional<QString> matchedString(const QRegularExpressionMatch& match, std::int64_t group,
                                     const QString& text) {
    if (group < 0 || group > match.regularExpression().captureCount())
        return std::nullopt;
    return slice(text, match.capturedStart(int(group)), match.capturedEnd(int(group)));
}

std::optional<QString> substring(const QString& text, const QString& pattern) {
    const QRegularExpression re = regularExpression(pattern);
    const auto match = firstMatch(re, text);
    if (!match)
        return std::nullopt;
    // A pattern with exactly one group yields that group, and any other yields the whole match:
    // "v(\d+)" on "v12" gives "12".
    return matchedString(*match, re.captureCount() == 1 ? 1 : 0, text);
}

bool matchesRegex(const QString& text, const QString& pattern) {
    return firstMatch(regularExpression(pattern), text).has_value();
}

QString incrementingCounter(const QString& text, std::int64_t starting, std::int64_t by,
                            const QString& format, const QString& delimiter) {
    std::int64_t counter = starting;
    QString base = text;
    // The delimiter goes into the pattern as written, so it is read as regex syntax; the match is
    // the delimiter and the digits at the very end.
    if (const auto match =
            firstMatch(regularExpression(delimiter + QStringLiteral("\\d+$")), text)) {
        // Non-ASCII digits matched by \d, numbers beyond int64 or an overflowing add leave the
        // text whole, and the count restarts at `starting`.
        const auto number = readInt64(trimmingScalars(match->captured(0), delimiter));
        std::int64_t next;
        if (number && !__builtin_add_overflow(*number, by, &next)) {
            counter = next;
            base = text.left(match->capturedStart(0)) + text.mid(match->capturedEnd(0));
        }
    }
    // E.g. "file-3" with by 1, delimiter "-" and format "%d" gives "file-4"; "file" with starting
    // 1 gives "file-1".
    return base + delimiter + formatInteger(format, counter);
}

void incrementCounter(QString& text, std::int64_t starting, std::int64_t by, const QString& format,
                      const QString& delimiter) {
    text = incrementingCounter(text, starting, by, format, delimiter);
}

QString minified(const QString& text) {
    QString out = text;
    // Only line feeds are removed; carriage returns and other spaces stay.
    out.remove(u'\n');
    return out;
}

QString camelCaps(const QString& text) {
    const QList<uint> scalars = text.toUcs4();
    if (scalars.isEmpty())
        return text;
    auto append = [](QString& s, uint scalar) {
        const char32_t c = scalar;
        s += QString::fromUcs4(&c, 1);
    };
    QString result;
    append(result, scalars[0]);
    for (qsizetype i = 1; i < scalars.size(); ++i) {
        const uint s = scalars[i];
        if (isUppercaseLetter(s)) {
            // The previous character is the last grapheme built so far; its first scalar decides
            // whether a run of capitals continues.
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, result);
            finder.toEnd();
            const qsizetype lastStart = finder.toPreviousBoundary();
            const bool lastIsUpper = isUppercaseLetter(result.mid(lastStart).toUcs4().value(0));
            // A space goes before a capital that follows a non-capital, so "myURL" becomes "my
            // URL" while the letters of URL stay together.
            if (!lastIsUpper || characterCount(result) == 1)
                result += u' ';
        }
        append(result, s);
    }
    return result;
}

QString trimmingWhiteSpace(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString paddingNumbers(const QString& text, std::int64_t width, const QString& character) {
    static const QRegularExpression digits(QStringLiteral("\\d+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QList<QRegularExpressionMatch> runs = matches(digits, text);
    QString out = text;
    // Runs are padded from last to first so that each insertion leaves the offsets of earlier runs
    // valid.
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        // Width is counted in graphemes; e.g. "a7b12" with width 3 and "0" gives "a007b012".
        const qsizetype count = characterCount(it->captured(0));
        if (count < width)
            out.insert(it->capturedStart(0), character.repeated(qsizetype(width - count)));
    }
    return out;
}

void padNumbers(QString& text, std::int64_t width, const QString& character) {
    text = paddingNumbers(text, width, character);
}

qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool fileExists(const QUrl& url, bool* isDirectory) {
    // A local file URL is resolved to its path; for any other URL its path part is checked on the
    // local file system.
    const QFileInfo info(url.isLocalFile() ? url.toLocalFile() : url.path());
    const bool exists = info.exists();
    // isDirectory is optional, and is set false when nothing exists there.
    if (isDirectory)
        *isDirectory = exists && info.isDir();
    return exists;
}

bool fileIsDirectory(const QUrl& url) {
    bool isDirectory = false;
    return fileExists(url, &isDirectory) && isDirectory;
}

bool naturallyPrecedes(const QString& left, const QString& right) {
    // The C locale has no collation of its own (Qt compares code units there): use the root
    // order of the English locale instead.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator{locale};
    // Numeric mode orders "file2" before "file10", and case is ignored.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(left, right) < 0;
}

} // namespace kx
