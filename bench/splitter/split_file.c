/* Reads a file whole and hands it to SplitStr of the library named on the
   command line, in the current directory: the benchmark's splitter run. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s /abs/path/libsplits.so page-file [pageId]\n", argv[0]);
        return 2;
    }
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    int32_t (*split)(const char *, int32_t) = (int32_t(*)(const char *, int32_t))dlsym(lib, "SplitStr");
    FILE *f = fopen(argv[2], "rb");
    if (!split || !f)
        return 2;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    char *text = malloc((size_t)n + 1);
    if (!text || fread(text, 1, (size_t)n, f) != (size_t)n)
        return 2;
    text[n] = 0;
    fclose(f);
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    int32_t result = split(text, argc > 3 ? atoi(argv[3]) : 1);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    printf("%d\n", result);
    fprintf(stderr, "SplitStr call: %.3f s\n", (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9);
    free(text);
    return result > 0 ? 0 : 1;
}
