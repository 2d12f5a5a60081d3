#pragma once

#include <QByteArray>

// Range files small enough to read, with ranges at the edges of the address
// space, a single-address range, gaps, and a range across a 16-bit prefix.
inline const QByteArray kV4Ranges =
    "# a header comment\n"
    "# License:   CC BY-SA 4.0\n"
    "16777216,16777471,AU\n"      // 1.0.0.0 - 1.0.0.255
    "16777472,16778239,CN\n"      // 1.0.1.0 - 1.0.3.255
    "16778240,16778240,JP\n"      // 1.0.4.0
    "16778241,16778495,??\n"      // 1.0.4.1 - 1.0.4.255: no country
    "16778496,16779007,JP\n"      // 1.0.5.0 - 1.0.6.255
    "16842496,16843263,KR\r\n"    // 1.0.255.0 - 1.1.1.255, CR LF line end
    "4294967040,4294967295,ZZ\n"; // 255.255.255.0 - 255.255.255.255

inline const QByteArray kV6Ranges =
    "# IPv6\n"
    "2001:200::,2001:200:ffff:ffff:ffff:ffff:ffff:ffff,JP\n"
    "2001:208::,2001:208:ffff:ffff:ffff:ffff:ffff:ffff,SG\n"
    "2001:4860::,2001:4860:0:0:ffff:ffff:ffff:ffff,US\n"
    "2001:4860:0:1::,2001:4860:0:1::ff,DE\n"
    "ffff:ffff:ffff:ffff::,ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff,EU\n";
