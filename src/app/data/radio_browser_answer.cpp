#include "data/radio_browser_answer.h"

#include <QString>

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brizolet::radio_browser_answer {

namespace {

namespace od = simdjson::ondemand;
using radio_browser_mapping::DirectoryRecord;

// Deeper nesting than any directory record has; the limit keeps the recursion bounded.
constexpr int maxDepth = 256;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// simdjson walks the structure and checks the text's UTF-8, the quotes and the characters inside
// strings; the scalars this class reads or passes over it takes from their raw tokens, so that
// every one is checked against the grammar, lone surrogates survive and numbers beyond a double's
// range read as the nearest double does.
class Reader {
public:
    Reader(const simdjson::padded_string &text, const std::function<bool(const DirectoryRecord &)> &keep)
        : _text(text)
        , _keep(keep)
    { }

    StationsAnswer readAnswer()
    {
        if (std::string_view(_text).find_first_not_of(" \n\r\t") == std::string_view::npos)
            fail(nullptr, "expected a value");
        od::parser parser;
        check(parser.allocate(_text.size(), maxDepth + 2), nullptr);
        const simdjson::error_code error = parser.iterate(_text).get(_document);
        if (error == simdjson::UTF8_ERROR)
            throw std::runtime_error("The answer is not valid UTF-8");
        if (error)
            throw std::runtime_error("Malformed JSON: " + std::string(simdjson::error_message(error)));
        if (const char *at = structureError())
            fail(at, "unexpected character");
        StationsAnswer answer;
        // Records take at least a few hundred bytes in a real answer; growing the list by doubling
        // moved every record several times.
        answer.records.reserve(qsizetype(_text.size() / 1024));
        od::json_type type {};
        check(_document.type().get(type), nullptr);
        if (type == od::json_type::array) {
            od::array array;
            check(_document.get_array().get(array), nullptr);
            for (auto element : array) {
                od::value value;
                check(element.get(value), nullptr);
                od::json_type elementType {};
                check(value.type().get(elementType), &value);
                if (elementType == od::json_type::object) {
                    DirectoryRecord record = readRecord(value);
                    if (!_keep || _keep(record))
                        answer.records.append(std::move(record));
                } else {
                    answer.arrayOfObjects = false;
                    pass(value, 1);
                }
            }
        } else {
            answer.arrayOfObjects = false;
            if (type == od::json_type::object) {
                od::object object;
                check(_document.get_object().get(object), nullptr);
                passFields(object, 0);
            } else {
                std::string_view token;
                check(_document.raw_json_token().get(token), nullptr);
                passScalar(trimmed(token));
                // The token runs up to the next value, if there is one.
                if (token.data() + token.size() != _text.data() + _text.size())
                    fail(token.data() + token.size(), "unexpected text after the value");
                return answer;
            }
        }
        // Past the last value the walk has no location left.
        const char *rest = nullptr;
        if (!_document.current_location().get(rest))
            fail(rest, "unexpected text after the value");
        return answer;
    }

private:
    [[noreturn]] void fail(const char *at, const char *reason) const
    {
        const auto offset = at ? at - _text.data() : std::ptrdiff_t(_text.size());
        throw std::runtime_error(
            "Malformed JSON at offset " + std::to_string(offset) + ": " + std::string(reason));
    }

    // The on-demand walk checks the separators only around the values it reads itself, and the
    // scalars are read from their raw tokens: two faults can cancel out (a stray ':' after a
    // value and a ']' for a '}' were accepted). So the order of brackets, keys, colons, values and
    // commas is checked once over the whole text first; strings and scalars are checked where they
    // are read. Returns where the structure breaks, or nullptr.
    const char *structureError() const
    {
        enum class Next { value, valueOrClose, key, keyOrClose, colon, commaOrClose, nothing };
        const char *p = _text.data();
        const char *const end = p + _text.size();
        std::string open;
        Next next = Next::value;
        const auto afterValue = [&] { next = open.empty() ? Next::nothing : Next::commaOrClose; };
        while (p < end) {
            const char c = *p;
            if (isBlank(c)) {
                ++p;
                continue;
            }
            switch (next) {
            case Next::value:
            case Next::valueOrClose:
                if (c == ']' && next == Next::valueOrClose) {
                    open.pop_back();
                    afterValue();
                    ++p;
                } else if (c == '[' || c == '{') {
                    open.push_back(c);
                    next = c == '[' ? Next::valueOrClose : Next::keyOrClose;
                    ++p;
                } else if (c == '"') {
                    if (!(p = skipString(p, end)))
                        return end;
                    afterValue();
                } else if (c == ',' || c == ':' || c == ']' || c == '}') {
                    return p;
                } else {
                    while (p < end && !isBlank(*p) && !std::strchr(",:[]{}\"", *p))
                        ++p;
                    afterValue();
                }
                break;
            case Next::key:
            case Next::keyOrClose:
                if (c == '}' && next == Next::keyOrClose) {
                    open.pop_back();
                    afterValue();
                    ++p;
                } else if (c == '"') {
                    if (!(p = skipString(p, end)))
                        return end;
                    next = Next::colon;
                } else {
                    return p;
                }
                break;
            case Next::colon:
                if (c != ':')
                    return p;
                next = Next::value;
                ++p;
                break;
            case Next::commaOrClose:
                if (c == ',') {
                    next = open.back() == '{' ? Next::key : Next::value;
                } else if ((c == '}' && open.back() == '{') || (c == ']' && open.back() == '[')) {
                    open.pop_back();
                    afterValue();
                } else {
                    return p;
                }
                ++p;
                break;
            case Next::nothing:
                return p;
            }
        }
        return next == Next::nothing ? nullptr : end;
    }

    // Past the closing quote of the string that starts at `quote`, or nullptr when it has none.
    static const char *skipString(const char *quote, const char *end)
    {
        const char *p = quote + 1;
        while (p < end) {
            const auto *found = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
            if (!found)
                return nullptr;
            const char *backslash = found;
            while (backslash > p && backslash[-1] == '\\')
                --backslash;
            if ((found - backslash) % 2 == 0)
                return found + 1;
            p = found + 1;
        }
        return nullptr;
    }

    // Where the walk stands, for messages.
    const char *location(od::value *value)
    {
        const char *at = nullptr;
        if (value ? value->current_location().get(at) : _document.current_location().get(at))
            return nullptr;
        return at;
    }

    void check(simdjson::error_code error, od::value *value)
    {
        if (error)
            fail(location(value), simdjson::error_message(error));
    }

    static std::string_view trimmed(std::string_view token)
    {
        while (!token.empty() && isBlank(token.back()))
            token.remove_suffix(1);
        return token;
    }

    DirectoryRecord readRecord(od::value &value)
    {
        DirectoryRecord record;
        od::object object;
        check(value.get_object().get(object), &value);
        for (auto result : object) {
            od::field field;
            check(std::move(result).get(field), &value);
            const int key = keyIndex(field.key());
            if (key < 0)
                pass(field.value(), 2);
            else
                record.fields[size_t(key)] = readField(field.value());
        }
        return record;
    }

    // The index of the key among the fields read, or -1. Keys are compared as they stand unless
    // they hold an escape, which is rare enough to be decoded first.
    int keyIndex(od::raw_json_string rawKey)
    {
        const char *start = rawKey.raw();
        const char *end = stringEnd(start);
        const std::string_view key(start, size_t(end - start));
        if (key.find('\\') != std::string_view::npos) {
            const QString decoded = decodeString(start - 1, end + 1);
            for (size_t i = 0; i < DirectoryRecord::keyNames.size(); ++i) {
                if (decoded == QLatin1StringView(DirectoryRecord::keyNames[i]))
                    return int(i);
            }
            return -1;
        }
        for (size_t i = 0; i < DirectoryRecord::keyNames.size(); ++i) {
            if (key == DirectoryRecord::keyNames[i])
                return int(i);
        }
        return -1;
    }

    // The closing quote of a string whose text starts at `start`; simdjson has already found it.
    static const char *stringEnd(const char *start)
    {
        const char *p = start;
        while (*p != '"') {
            if (*p == '\\')
                ++p;
            ++p;
        }
        return p;
    }

    DirectoryRecord::Field readField(od::value &value)
    {
        using Type = DirectoryRecord::Type;
        od::json_type type {};
        check(value.type().get(type), &value);
        switch (type) {
        case od::json_type::string:
        case od::json_type::number:
        case od::json_type::null: {
            const std::string_view token = trimmed(value.raw_json_token());
            if (type == od::json_type::string)
                return { Type::string, decodeString(token.data(), token.data() + token.size()) };
            if (type == od::json_type::number)
                return { Type::number, {}, readNumber(token) };
            passScalar(token);
            return { Type::null };
        }
        default:
            pass(value, 2);
            return { Type::other };
        }
    }

    // Checks a value that is not kept.
    void pass(od::value &value, int depth)
    {
        if (depth > maxDepth)
            fail(location(&value), "nested too deeply");
        od::json_type type {};
        check(value.type().get(type), &value);
        if (type == od::json_type::array) {
            od::array array;
            check(value.get_array().get(array), &value);
            for (auto element : array) {
                od::value inner;
                check(element.get(inner), &value);
                pass(inner, depth + 1);
            }
        } else if (type == od::json_type::object) {
            od::object object;
            check(value.get_object().get(object), &value);
            passFields(object, depth);
        } else {
            passScalar(trimmed(value.raw_json_token()));
        }
    }

    void passFields(od::object &object, int depth)
    {
        for (auto result : object) {
            od::field field;
            check(std::move(result).get(field), nullptr);
            const char *start = field.key().raw();
            const char *end = stringEnd(start);
            if (std::string_view(start, size_t(end - start)).find('\\') != std::string_view::npos)
                (void)decodeString(start - 1, end + 1);
            pass(field.value(), depth + 1);
        }
    }

    void passScalar(std::string_view token)
    {
        if (token.empty())
            fail(token.data(), "expected a value");
        switch (token.front()) {
        case '"':
            if (token.find('\\') != std::string_view::npos)
                (void)decodeString(token.data(), token.data() + token.size());
            else if (token.size() < 2 || token.back() != '"')
                fail(token.data(), "unexpected character");
            return;
        case 't':
        case 'f':
        case 'n':
            if (token != "true" && token != "false" && token != "null")
                fail(token.data(), "unexpected character");
            return;
        default:
            (void)readNumber(token);
        }
    }

    double readNumber(std::string_view token) const
    {
        const char *p = token.data();
        const char *end = p + token.size();
        const auto take = [&](char c) {
            if (p == end || *p != c)
                return false;
            ++p;
            return true;
        };
        const auto digits = [&] {
            if (p == end || !isDigit(*p))
                fail(p, "bad number");
            while (p != end && isDigit(*p))
                ++p;
        };
        take('-');
        if (!take('0'))
            digits();
        if (take('.'))
            digits();
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (!take('+'))
                take('-');
            digits();
        }
        if (p != end)
            fail(p, "bad number");
        double value = 0;
        // from_chars, unlike strtod, ignores the locale's decimal separator.
        const auto [stop, error] = std::from_chars(token.data(), end, value);
        if (error == std::errc::result_out_of_range)
            return beyondRange(token);
        if (error != std::errc() || stop != end)
            fail(token.data(), "bad number");
        return value;
    }

    // A well-formed number that a double cannot hold: too large (±infinity) or too close to zero
    // (±0), told apart by the power of ten of its first significant digit.
    static double beyondRange(std::string_view token)
    {
        const bool negative = token.front() == '-';
        const size_t e = token.find_first_of("eE");
        const std::string_view mantissa = token.substr(0, e);
        long long exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view digits = token.substr(e + 1);
            const bool down = !digits.empty() && digits.front() == '-';
            if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
                digits.remove_prefix(1);
            // Exponents past any double's range all mean the same; the cap keeps the sum in bounds.
            for (const char c : digits)
                exponent = std::min(exponent * 10 + (c - '0'), 100000LL);
            if (down)
                exponent = -exponent;
        }
        // The power of ten of the first non-zero digit of the mantissa.
        const size_t point = mantissa.find('.');
        const size_t integerEnd = point == std::string_view::npos ? mantissa.size() : point;
        long long magnitude = 0;
        bool found = false;
        for (size_t i = negative ? 1 : 0; i < mantissa.size() && !found; ++i) {
            if (mantissa[i] >= '1' && mantissa[i] <= '9') {
                magnitude = i < integerEnd ? (long long)(integerEnd - i - 1) : -(long long)(i - integerEnd);
                found = true;
            }
        }
        const double result = (found && magnitude + exponent > 0) ? HUGE_VAL : 0.0;
        return negative ? -result : result;
    }

    // The text of the string token from `begin` (its opening quote) to `end` (past its closing
    // quote). Lone surrogates from \u escapes are kept as they are, as a UTF-16 string can hold
    // them; a leading byte order mark is text like any other.
    QString decodeString(const char *begin, const char *end) const
    {
        const char *start = begin + 1;
        const char *stop = end - 1;
        const auto utf8 = [](const char *from, const char *to) {
            QString text = QString::fromUtf8(from, to - from);
            // fromUtf8 takes a leading byte order mark for a marker and drops it.
            if (to - from >= 3 && std::string_view(from, 3) == "\xEF\xBB\xBF"
                && !text.startsWith(QChar(0xFEFF)))
                text.prepend(QChar(0xFEFF));
            return text;
        };
        const char *q = start;
        while (q < stop && *q != '\\')
            ++q;
        if (q == stop)
            return utf8(start, stop);
        QString text;
        q = start;
        while (q < stop) {
            const char *run = q;
            while (q < stop && *q != '\\')
                ++q;
            text.append(utf8(run, q));
            if (q == stop)
                break;
            const char *escape = q++;
            switch (q < stop ? *q++ : '\0') {
            case '"':
                text.append(u'"');
                break;
            case '\\':
                text.append(u'\\');
                break;
            case '/':
                text.append(u'/');
                break;
            case 'b':
                text.append(u'\b');
                break;
            case 'f':
                text.append(u'\f');
                break;
            case 'n':
                text.append(u'\n');
                break;
            case 'r':
                text.append(u'\r');
                break;
            case 't':
                text.append(u'\t');
                break;
            case 'u': {
                char16_t value = 0;
                for (int i = 0; i < 4; ++i) {
                    const char c = q < stop ? *q++ : '\0';
                    int digit = -1;
                    if (c >= '0' && c <= '9')
                        digit = c - '0';
                    else if (c >= 'a' && c <= 'f')
                        digit = c - 'a' + 10;
                    else if (c >= 'A' && c <= 'F')
                        digit = c - 'A' + 10;
                    if (digit < 0)
                        fail(escape, "bad \\u escape");
                    value = char16_t((value << 4) | digit);
                }
                text.append(QChar(value));
                break;
            }
            default:
                fail(escape, "bad escape");
            }
        }
        return text;
    }

    const simdjson::padded_string &_text;
    const std::function<bool(const DirectoryRecord &)> &_keep;
    od::document _document;
};

} // namespace

StationsAnswer read(QByteArrayView body, const std::function<bool(const DirectoryRecord &)> &keep)
{
    const simdjson::padded_string text(body.data(), size_t(body.size()));
    return Reader(text, keep).readAnswer();
}

} // namespace brizolet::radio_browser_answer
