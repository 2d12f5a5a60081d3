// A splitter for the tests, with the same entry point as the real one. It
// reads lines "proxy <host:port> <note>" and writes the page table; with
// "<!--part-->" in the text the rows carry no rank, as for the parts of a
// multi-part page. "raw <text>" puts <text> into the table as a line of its
// own. "<!--format-changed-->" gives 0, "<!--cannot-write-->" -1;
// "<!--slow-->" takes half a second after writing the table. The text
// received is kept in cache/split-input-<page>.bin for the tests to look at.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern "C" __attribute__((visibility("default"))) int32_t SplitStr(const char *text, int32_t pageId)
{
    char name[64];
    std::snprintf(name, sizeof name, "cache/split-input-%04d.bin", int(pageId));
    if (FILE *f = std::fopen(name, "wb")) {
        std::fwrite(text, 1, std::strlen(text), f);
        std::fclose(f);
    }
    if (std::strstr(text, "<!--format-changed-->"))
        return 0;
    if (std::strstr(text, "<!--cannot-write-->"))
        return -1;

    const bool part = std::strstr(text, "<!--part-->") != nullptr;
    const bool otherHeading = std::strstr(text, "<!--other-heading-->") != nullptr;
    std::vector<std::string> rows;
    int rank = 0;
    const char *p = text;
    while (*p) {
        const char *end = p + std::strcspn(p, "\r\n");
        const std::string line(p, end);
        if (line.rfind("proxy ", 0) == 0) {
            std::string rest = line.substr(6);
            const std::size_t blank = rest.find(' ');
            const std::string host = rest.substr(0, blank);
            const std::string note = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
            ++rank;
            rows.push_back((part ? std::string() : std::to_string(rank) + "\t") + host + "\t" + note);
        } else if (line.rfind("raw ", 0) == 0) {
            rows.push_back(line.substr(4));
        }
        p = end;
        while (*p == '\r' || *p == '\n')
            ++p;
    }
    if (rows.empty())
        return 0;

    std::snprintf(name, sizeof name, "cache/%04d.tmp", int(pageId));
    FILE *f = std::fopen(name, "wb");
    if (!f)
        return -1;
    std::string out = otherHeading ? "No\tAddress\tRemark\r\n" : "Rank\tProxy\tNote\r\n";
    for (const std::string &row : rows)
        out += row + "\r\n";
    out += "\r\n";
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    if (std::strstr(text, "<!--slow-->"))
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return int32_t(rows.size());
}
