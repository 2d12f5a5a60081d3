#include <cstdint>

// Loadable in place of the splitter; these tests never split a page.
extern "C" __attribute__((visibility("default"))) int32_t SplitStr(const char *, int32_t)
{
    return 0;
}
