#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

// The program's one reading of decimal numbers in text.
namespace Numbers {

// Blanks (" ") before, an optional sign, then digits and nothing after
// them; anything else, or a value beyond 2^60, gives nothing.
std::optional<qint64> decimal(QStringView text);
std::optional<qint64> decimal(std::string_view text);

// A port: one to five digits, nothing else, from 1 to 65535.
std::optional<quint16> port(QStringView text);
std::optional<quint16> port(std::string_view text);

}

// The platform's strict conversion: decimal() within the range of int.
// Throws AppError::notAnInteger for anything else.
int strToInt(const QString &text);
// The same rule; text that is not an integer gives the default.
int strToIntDef(const QString &text, int def);
