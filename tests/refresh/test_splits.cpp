// A splitter for the tests, with the same entry point as the real one. It
// reads lines "proxy <host:port> <note>" and writes the page table; with
// "<!--part-->" in the text the rows carry no rank, as for the parts of a
// multi-part page. "raw <text>" puts <text> into the table as a line of its
// own. "<!--format-changed-->" gives 0, "<!--cannot-write-->" -1;
// "<!--slow-->" takes half a second after writing the table. The text
// received is kept in cache/split-input-<page>.bin for the tests to look at.
// Built with TEST_SPLITS_HANDS_TABLES it also has SplitTable, which hands
// the same table over instead of writing it ("<!--slow-->" then takes its
// half second after handing it over).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The table for text in table; the number of rows, 0 or -1.
int32_t tableOf(const char *text, int32_t pageId, std::string *table)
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

    *table = otherHeading ? "No\tAddress\tRemark\r\n" : "Rank\tProxy\tNote\r\n";
    for (const std::string &row : rows)
        *table += row + "\r\n";
    *table += "\r\n";
    return int32_t(rows.size());
}

void slowIfAsked(const char *text)
{
    if (std::strstr(text, "<!--slow-->"))
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

}

extern "C" __attribute__((visibility("default"))) int32_t SplitStr(const char *text, int32_t pageId)
{
    std::string table;
    const int32_t rows = tableOf(text, pageId, &table);
    if (rows <= 0)
        return rows;
    char name[64];
    std::snprintf(name, sizeof name, "cache/%04d.tmp", int(pageId));
    FILE *f = std::fopen(name, "wb");
    if (!f)
        return -1;
    std::fwrite(table.data(), 1, table.size(), f);
    std::fclose(f);
    slowIfAsked(text);
    return rows;
}

#ifdef TEST_SPLITS_HANDS_TABLES
extern "C" __attribute__((visibility("default"))) int32_t
SplitTable(const char *text, int32_t pageId, void (*sink)(void *, const char *, int64_t), void *context)
{
    std::string table;
    const int32_t rows = tableOf(text, pageId, &table);
    if (rows <= 0)
        return rows;
    sink(context, table.data(), int64_t(table.size()));
    slowIfAsked(text);
    return rows;
}
#endif
