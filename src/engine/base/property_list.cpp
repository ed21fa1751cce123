#include "engine/base/property_list.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QVariantList>

#include <plist/plist.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

struct FreePlist {
    void operator()(plist_t p) const { plist_free(p); }
};
using Plist = std::unique_ptr<std::remove_pointer_t<plist_t>, FreePlist>;

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Deeper nesting than any real list has. The library parses, and frees, a
// tree by recursing once per level, so a hostile file nested tens of
// thousands of levels deep would exhaust the stack; such lists are refused
// before the library sees them, and the conversion below stops at the same
// depth.
constexpr int kMaxDepth = 256;
// Binary lists are refused above this size, which bounds how deep their
// object references can nest (real ones are a few kilobytes).
constexpr qsizetype kMaxBinaryBytes = 256 * 1024;

// Whether an XML list opens arrays or dictionaries more than kMaxDepth deep.
bool xmlNestsTooDeep(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    int depth = 0;
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p))))) {
        ++p;
        const bool closing = p < end && *p == '/';
        if (closing)
            ++p;
        for (const char* tag : {"array", "dict"}) {
            const auto length = static_cast<std::ptrdiff_t>(std::strlen(tag));
            if (end - p <= length || std::memcmp(p, tag, static_cast<std::size_t>(length)) != 0)
                continue;
            const char next = p[length];
            if (next != '>' && next != '/' && !std::isspace(static_cast<unsigned char>(next)))
                continue;
            if (closing) {
                --depth;
                break;
            }
            const char* close = static_cast<const char*>(std::memchr(p, '>', static_cast<std::size_t>(end - p)));
            if (close && close[-1] == '/')
                break; // <array/> opens nothing
            if (++depth > kMaxDepth)
                return true;
            break;
        }
    }
    return false;
}

QVariant toVariant(plist_t node, int depth, bool& tooDeep)
{
    if (depth > kMaxDepth) {
        tooDeep = true;
        return {};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return QVariant(b != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return QVariant(static_cast<qint64>(v)); // negative integers arrive as two's complement
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return QVariant(v);
    }
    case PLIST_STRING: {
        char* s = nullptr;
        plist_get_string_val(node, &s);
        const QString text = QString::fromUtf8(s);
        std::free(s);
        return QVariant(text);
    }
    case PLIST_KEY: {
        char* s = nullptr;
        plist_get_key_val(node, &s);
        const QString text = QString::fromUtf8(s);
        std::free(s);
        return QVariant(text);
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &d, &length);
        const QByteArray bytes(d, static_cast<qsizetype>(length));
        std::free(d);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return QVariant(referenceDate().addMSecs(qint64(sec) * 1000 + usec / 1000));
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return QVariant(static_cast<qint64>(v));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            list << toVariant(plist_array_get_item(node, i), depth + 1, tooDeep);
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            map.insert(QString::fromUtf8(key), toVariant(value, depth + 1, tooDeep));
            std::free(key);
        }
        std::free(it);
        return QVariant(map);
    }
    default:
        return {};
    }
}

} // namespace

std::optional<QVariant> PropertyList::parse(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    if (bytes.startsWith("bplist") ? bytes.size() > kMaxBinaryBytes : xmlNestsTooDeep(bytes))
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &raw);
    if (!raw)
        return std::nullopt;
    const Plist root(raw);
    bool tooDeep = false;
    QVariant value = toVariant(root.get(), 0, tooDeep);
    if (!value.isValid() || tooDeep)
        return std::nullopt;
    return value;
}

std::optional<QVariant> PropertyList::read(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt; // never block on a pipe or a device
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

std::optional<QVariantMap> PropertyList::readDictionary(const QString& path)
{
    const auto root = read(path);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return root->toMap();
}
