// libFuzzer target: any bytes through SplitStr, in a working directory of
// its own whose catalogue has a single page, a multi-part page and a
// remailer site. The first byte picks the page.
#include "splitter/SplitStr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char dir[] = "/tmp/fuzz_splitstr.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        abort();
    std::ofstream("site.ini") << "[REMAILER]\r\nSITE=01\r\n[SITE00]\r\nU01=http://127.0.0.1/a[1,2]\r\n"
                                 "U02=http://127.0.0.1/b\r\n[SITE01]\r\nU01=http://127.0.0.1/r\r\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const int32_t pages[] = {1, 2, 101, 3};
    const int32_t pageId = size ? pages[data[0] % 4] : 2;
    std::string text(reinterpret_cast<const char *>(data), size); // SplitStr stops at the first NUL
    const int32_t result = SplitStr(text.c_str(), pageId);
    if (result < 0)
        abort(); // the working directory is always writable
    return 0;
}
