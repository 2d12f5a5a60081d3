#pragma once

#include <QLatin1StringView>
#include <QString>

// A two-letter country code such as "JP", or empty when the country is not
// known.
class CountryCode {
public:
    constexpr CountryCode() = default;
    constexpr CountryCode(char first, char second) : m_code{first, second} {}
    // Two upper-case ASCII letters; anything else gives an empty code.
    static CountryCode fromText(QLatin1StringView text)
    {
        auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
        return text.size() == 2 && upper(text[0].toLatin1()) && upper(text[1].toLatin1())
                   ? CountryCode(text[0].toLatin1(), text[1].toLatin1())
                   : CountryCode();
    }

    constexpr bool isEmpty() const { return m_code[0] == 0; }
    QString toString() const { return isEmpty() ? QString() : QString::fromLatin1(m_code, 2); }
    constexpr const char *data() const { return m_code; }

    friend constexpr bool operator==(const CountryCode &a, const CountryCode &b)
    {
        return a.m_code[0] == b.m_code[0] && a.m_code[1] == b.m_code[1];
    }

private:
    char m_code[2] = {0, 0};
};
