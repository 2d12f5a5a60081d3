#include "common/Numbers.h"

#include "common/AppError.h"

#include <limits>

namespace {

char32_t unit(QChar c) { return c.unicode(); }
char32_t unit(char c) { return static_cast<unsigned char>(c); }

template <typename Text> std::optional<qint64> decimalOf(const Text &text)
{
    constexpr qint64 kLimit = qint64(1) << 60;   // beyond any value read here
    const qsizetype n = qsizetype(text.size());
    qsizetype i = 0;
    while (i < n && unit(text[i]) == U' ')
        ++i;
    bool negative = false;
    if (i < n && (unit(text[i]) == U'-' || unit(text[i]) == U'+')) {
        negative = unit(text[i]) == U'-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char32_t c = unit(text[i]);
        if (c < U'0' || c > U'9')
            return std::nullopt;
        value = value * 10 + qint64(c - U'0');
        if (value > kLimit)
            return std::nullopt;
    }
    return negative ? -value : value;
}

template <typename Text> std::optional<quint16> portOf(const Text &text)
{
    const qsizetype n = qsizetype(text.size());
    if (n < 1 || n > 5 || unit(text[0]) < U'0' || unit(text[0]) > U'9')
        return std::nullopt;
    const std::optional<qint64> value = decimalOf(text);
    if (!value || *value < 1 || *value > 65535)
        return std::nullopt;
    return quint16(*value);
}

std::optional<int> intOf(const QString &text)
{
    const std::optional<qint64> v = Numbers::decimal(QStringView(text));
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

}

namespace Numbers {

std::optional<qint64> decimal(QStringView text) { return decimalOf(text); }
std::optional<qint64> decimal(std::string_view text) { return decimalOf(text); }
std::optional<quint16> port(QStringView text) { return portOf(text); }
std::optional<quint16> port(std::string_view text) { return portOf(text); }

}

int strToInt(const QString &text)
{
    const std::optional<int> v = intOf(text);
    if (!v)
        throw AppError::notAnInteger(text);
    return *v;
}

int strToIntDef(const QString &text, int def)
{
    return intOf(text).value_or(def);
}
