/* Hands a page file to SplitStr of the library named on the command line,
   in the current directory: the benchmark's splitter run. The page is
   mapped rather than copied (the program holds a downloaded page in memory
   already); the zero bytes after the end of the file in its last page make
   it a C string. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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
    int fd = open(argv[2], O_RDONLY);
    struct stat st;
    if (!split || fd < 0 || fstat(fd, &st) != 0)
        return 2;
    const size_t size = (size_t)st.st_size;
    const long page = sysconf(_SC_PAGESIZE);
    char *text;
    if (size % (size_t)page != 0) {
        text = mmap(NULL, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (text == MAP_FAILED)
            return 2;
    } else {
        text = malloc(size + 1);
        if (!text || read(fd, text, size) != (ssize_t)size)
            return 2;
        text[size] = 0;
    }
    close(fd);
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    int32_t result = split(text, argc > 3 ? atoi(argv[3]) : 1);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    printf("%d\n", result);
    fprintf(stderr, "SplitStr call: %.3f s\n", (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9);
    return result > 0 ? 0 : 1;
}
