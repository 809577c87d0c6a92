#include "data/radio_browser_answer.h"

#include <QString>
#include <QUtf8StringView>

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace brizolet::radio_browser_answer {

namespace {

using radio_browser_mapping::DirectoryRecord;

// Deeper nesting than any directory record has; the limit keeps the recursion bounded.
constexpr int maxDepth = 256;

class Reader {
public:
    explicit Reader(QByteArrayView body)
        : _begin(body.data())
        , _p(body.data())
        , _end(body.data() + body.size())
    { }

    StationsAnswer readAnswer()
    {
        StationsAnswer answer;
        skipSpace();
        if (peek() == '[') {
            ++_p;
            skipSpace();
            if (peek() == ']') {
                ++_p;
            } else {
                while (true) {
                    skipSpace();
                    if (peek() == '{') {
                        answer.records.append(readRecord());
                    } else {
                        answer.arrayOfObjects = false;
                        skipValue(1);
                    }
                    skipSpace();
                    if (take(']'))
                        break;
                    expect(',');
                }
            }
        } else {
            answer.arrayOfObjects = false;
            skipValue(0);
        }
        skipSpace();
        if (_p != _end)
            fail("unexpected text after the value");
        return answer;
    }

private:
    [[noreturn]] void fail(const char *reason) const
    {
        throw std::runtime_error(
            "Malformed JSON at offset " + std::to_string(_p - _begin) + ": " + std::string(reason));
    }

    [[nodiscard]] char peek() const { return _p < _end ? *_p : '\0'; }

    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++_p;
        return true;
    }

    void expect(char c)
    {
        if (!take(c))
            fail(c == ',' ? "expected ',' or the end of the array or object" : "unexpected character");
    }

    void skipSpace()
    {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t'))
            ++_p;
    }

    DirectoryRecord readRecord()
    {
        DirectoryRecord record;
        ++_p; // '{'
        skipSpace();
        if (take('}'))
            return record;
        while (true) {
            skipSpace();
            if (peek() != '"')
                fail("expected a key");
            const int key = readKey();
            skipSpace();
            expect(':');
            skipSpace();
            if (key < 0)
                skipValue(2);
            else
                record.fields[size_t(key)] = readField();
            skipSpace();
            if (take('}'))
                return record;
            expect(',');
        }
    }

    // The index of the key among the fields read, or -1. Keys are compared as they stand unless
    // they hold an escape, which is rare enough to be read a second time, decoded.
    int readKey()
    {
        const char *quote = _p;
        if (scanString()) {
            _p = quote;
            const QString key = readString();
            for (size_t i = 0; i < DirectoryRecord::keyNames.size(); ++i) {
                if (key == QLatin1StringView(DirectoryRecord::keyNames[i]))
                    return int(i);
            }
            return -1;
        }
        const QByteArrayView key(quote + 1, _p - 1 - (quote + 1));
        for (size_t i = 0; i < DirectoryRecord::keyNames.size(); ++i) {
            if (key == QByteArrayView(DirectoryRecord::keyNames[i]))
                return int(i);
        }
        return -1;
    }

    DirectoryRecord::Field readField()
    {
        using Type = DirectoryRecord::Type;
        switch (peek()) {
        case '"':
            return { Type::string, readString() };
        case 'n':
            skipLiteral("null");
            return { Type::null };
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return { Type::number, {}, readNumber() };
        default:
            skipValue(2);
            return { Type::other };
        }
    }

    void skipValue(int depth)
    {
        if (depth > maxDepth)
            fail("nested too deeply");
        switch (peek()) {
        case '"':
            skipString();
            return;
        case '{':
            ++_p;
            skipSpace();
            if (take('}'))
                return;
            while (true) {
                skipSpace();
                if (peek() != '"')
                    fail("expected a key");
                skipString();
                skipSpace();
                expect(':');
                skipSpace();
                skipValue(depth + 1);
                skipSpace();
                if (take('}'))
                    return;
                expect(',');
            }
        case '[':
            ++_p;
            skipSpace();
            if (take(']'))
                return;
            while (true) {
                skipSpace();
                skipValue(depth + 1);
                skipSpace();
                if (take(']'))
                    return;
                expect(',');
            }
        case 't':
            skipLiteral("true");
            return;
        case 'f':
            skipLiteral("false");
            return;
        case 'n':
            skipLiteral("null");
            return;
        default:
            (void)readNumber();
        }
    }

    void skipLiteral(const char *word)
    {
        const size_t length = std::strlen(word);
        if (size_t(_end - _p) < length || std::memcmp(_p, word, length) != 0)
            fail("unexpected character");
        _p += length;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipDigits()
    {
        if (!isDigit(peek()))
            fail("expected a digit");
        while (isDigit(peek()))
            ++_p;
    }

    double readNumber()
    {
        const char *start = _p;
        take('-');
        if (!take('0'))
            skipDigits();
        if (take('.'))
            skipDigits();
        if (peek() == 'e' || peek() == 'E') {
            ++_p;
            if (!take('+'))
                take('-');
            skipDigits();
        }
        double value = 0;
        // from_chars, unlike strtod, ignores the locale's decimal separator.
        const auto [end, error] = std::from_chars(start, _p, value);
        if (error == std::errc::result_out_of_range) {
            // Too large or too small for a double: the sign of the exponent tells which.
            const QByteArrayView text(start, _p - start);
            const qsizetype e = std::max(text.indexOf('e'), text.indexOf('E'));
            const double magnitude = (e >= 0 && text.at(e + 1) == '-') ? 0.0 : HUGE_VAL;
            return start[0] == '-' ? -magnitude : magnitude;
        }
        if (error != std::errc() || end != _p)
            fail("bad number");
        return value;
    }

    // At '"'. Moves past the closing quote and reports whether an escape occurred.
    bool scanString()
    {
        ++_p;
        bool escaped = false;
        while (true) {
            while (_p < _end && static_cast<unsigned char>(*_p) >= 0x20 && *_p != '"' && *_p != '\\')
                ++_p;
            if (_p == _end)
                fail("unterminated string");
            if (*_p == '"') {
                ++_p;
                return escaped;
            }
            if (*_p != '\\')
                fail("control character in a string");
            escaped = true;
            ++_p;
            switch (peek()) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                ++_p;
                break;
            case 'u':
                ++_p;
                (void)hex4();
                break;
            default:
                fail("bad escape");
            }
        }
    }

    void skipString() { (void)scanString(); }

    char16_t hex4()
    {
        if (_end - _p < 4)
            fail("bad \\u escape");
        char16_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *_p++;
            value = char16_t(value << 4);
            if (c >= '0' && c <= '9')
                value = char16_t(value | (c - '0'));
            else if (c >= 'a' && c <= 'f')
                value = char16_t(value | (c - 'a' + 10));
            else if (c >= 'A' && c <= 'F')
                value = char16_t(value | (c - 'A' + 10));
            else
                fail("bad \\u escape");
        }
        return value;
    }

    // Lone surrogates from \u escapes are kept as they are, as a UTF-16 string can hold them.
    QString readString()
    {
        const char *start = _p + 1;
        if (!scanString())
            return QString::fromUtf8(start, _p - 1 - start);
        QString text;
        const char *end = _p - 1;
        const char *q = start;
        while (q < end) {
            const char *run = q;
            while (q < end && *q != '\\')
                ++q;
            text.append(QString::fromUtf8(run, q - run));
            if (q == end)
                break;
            ++q; // the backslash; the escape is known to be well formed
            switch (*q++) {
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
                    const char c = *q++;
                    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
                    value = char16_t((value << 4) | digit);
                }
                text.append(QChar(value));
                break;
            }
            default: // " \ /
                text.append(QLatin1Char(q[-1]));
            }
        }
        return text;
    }

    const char *_begin;
    const char *_p;
    const char *_end;
};

} // namespace

StationsAnswer read(QByteArrayView body)
{
    if (!QUtf8StringView(body.data(), body.size()).isValidUtf8())
        throw std::runtime_error("The answer is not valid UTF-8");
    return Reader(body).readAnswer();
}

} // namespace brizolet::radio_browser_answer
