#include <cstdint>

// Loadable in place of the splitter; the mail tests never call it.
extern "C" __attribute__((visibility("default"))) int32_t SplitStr(const char *, int32_t)
{
    return 0;
}
