#pragma once

#include "geo/CountryCode.h"

#include <QString>

namespace CountryNames {

// The country's name in Japanese ("JP" → "日本"); empty for an unknown code.
QString japanese(CountryCode code);

}
