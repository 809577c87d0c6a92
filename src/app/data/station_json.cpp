#include "data/station_json.h"

#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace brizolet::station_json {

namespace {

// Every key the station reader looks at: its writer emits all of them for a station that has every
// field.
const std::set<std::string> &stationKeys()
{
    static const std::set<std::string> keys = [] {
        const Station complete(u"i"_s, u"n"_s, u"s"_s,
            StationFields { .frequency = u"f"_s, .city = u"c"_s, .logoUrl = u"l"_s, .logoAsset = u"a"_s });
        const Json object = complete.toJson();
        std::set<std::string> names;
        for (auto it = object.begin(); it != object.end(); ++it)
            names.insert(it.key());
        return names;
    }();
    return keys;
}

// nlohmann's own DOM builders are quadratic here: ordered_json looks keys up by walking the object,
// and the filtering builder rescans the enclosing array after every element it ends. This one
// keeps at most the few members of a station record per object and never rescans.
class Reader final : public nlohmann::json_sax<Json> {
public:
    Reader(
        const Shape &shape, const std::function<void(Json &&)> &element, const std::function<void()> &restart)
        : _shape(shape)
        , _element(element)
        , _restart(restart)
    { }

    bool null() override { return _value(Json(nullptr)); }
    bool boolean(bool value) override { return _value(Json(value)); }
    bool number_integer(number_integer_t value) override { return _value(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return _value(Json(value)); }
    bool number_float(number_float_t value, const string_t &) override { return _value(Json(value)); }
    bool string(string_t &value) override { return _value(Json(std::move(value))); }
    bool binary(binary_t &) override { return _value(Json()); }

    bool start_object(std::size_t) override { return _open(Json::object()); }
    bool start_array(std::size_t) override { return _open(Json::array()); }
    bool end_object() override { return _close(); }
    bool end_array() override { return _close(); }

    bool key(string_t &key) override
    {
        if (_skipping > 0)
            return true;
        const std::size_t depth = _depth();
        // Members of the root object, of a record, and nothing else are ever looked at.
        if (depth == 1 && _shape.listKey)
            _keep = key == *_shape.listKey || (_shape.markerKey && key == *_shape.markerKey);
        else
            _keep = depth == _recordDepth() + 1 && stationKeys().contains(key);
        _key = std::move(key);
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) override
    {
        _outcome.error = error.what();
        return false;
    }

    Outcome finish(bool parsed)
    {
        _outcome.wellFormed = parsed && _rootOk && _listSeen;
        return std::move(_outcome);
    }

private:
    // A record is an element of the list: depth of the list plus one.
    [[nodiscard]] std::size_t _recordDepth() const { return _shape.listKey ? 2 : 1; }
    // Containers open around the next value.
    [[nodiscard]] std::size_t _depth() const { return _stack.size() + _skipping; }

    // Whether the value starting now is wanted; keeps the member key of root and record objects.
    bool _wanted()
    {
        if (_skipping > 0)
            return false;
        const std::size_t depth = _depth();
        if (depth == 0)
            return true;
        if (_stack.back()->is_object())
            return std::exchange(_keep, false);
        // Arrays: the list's elements are wanted, and whatever is inside a kept record member.
        return true;
    }

    bool _value(Json &&value)
    {
        if (!_wanted())
            return true;
        const std::size_t depth = _depth();
        if (depth == 0) {
            _rootOk = false; // a scalar document
            return true;
        }
        if (_shape.listKey && depth == 1) {
            if (_key == *_shape.listKey)
                _listSeen = false;
            else if (value.is_string())
                _outcome.marker = value.get<std::string>();
            else
                _outcome.marker.reset();
            return true;
        }
        if (depth == _recordDepth()) {
            _element(std::move(value));
            return true;
        }
        _insert(std::move(value));
        return true;
    }

    bool _open(Json &&container)
    {
        if (!_wanted()) {
            ++_skipping;
            return true;
        }
        const std::size_t depth = _depth();
        if (depth == 0) {
            _rootOk = _shape.listKey ? container.is_object() : container.is_array();
            if (!_rootOk) {
                ++_skipping;
                return true;
            }
            _listSeen = !_shape.listKey;
            _stack.push_back(&_root);
            _root = std::move(container);
            return true;
        }
        if (_shape.listKey && depth == 1) {
            if (_key != *_shape.listKey || !container.is_array()) {
                if (_key == *_shape.listKey)
                    _listSeen = false;
                else
                    _outcome.marker.reset();
                ++_skipping;
                return true;
            }
            if (_listStarted && _restart)
                _restart();
            _listStarted = true;
            _listSeen = true;
            _stack.push_back(&_list);
            _list = std::move(container);
            return true;
        }
        if (depth == _recordDepth()) {
            if (container.is_array() && !_shape.arrayElements) {
                _element(std::move(container));
                ++_skipping;
                return true;
            }
            _record = std::move(container);
            _stack.push_back(&_record);
            return true;
        }
        // Objects below a record's members stay empty: key() keeps none of their members.
        _stack.push_back(_insert(std::move(container)));
        return true;
    }

    bool _close()
    {
        if (_skipping > 0) {
            --_skipping;
            return true;
        }
        Json *closed = _stack.back();
        _stack.pop_back();
        if (closed == &_record)
            _element(std::move(_record));
        return true;
    }

    Json *_insert(Json &&value)
    {
        Json &parent = *_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // At most the handful of record members: the lookup stays short.
        Json &slot = parent[_key];
        slot = std::move(value);
        return &slot;
    }

    const Shape &_shape;
    const std::function<void(Json &&)> &_element;
    const std::function<void()> &_restart;
    Outcome _outcome;
    std::vector<Json *> _stack;
    Json _root;
    Json _list;
    Json _record;
    std::string _key;
    bool _keep = false;
    bool _rootOk = false;
    bool _listSeen = false;
    bool _listStarted = false;
    std::size_t _skipping = 0;
};

} // namespace

Outcome read(const QByteArray &utf8, const Shape &shape, const std::function<void(Json &&)> &element,
    const std::function<void()> &restart)
{
    Reader reader(shape, element, restart);
    const bool parsed
        = Json::sax_parse(utf8.cbegin(), utf8.cend(), &reader, nlohmann::detail::input_format_t::json, true);
    return reader.finish(parsed);
}

} // namespace brizolet::station_json
