/* The floor of the proxy check benchmarks: the same sockets opened with
 * epoll and nothing else, and a judge for the full checks.
 *
 *   floor connect LIST CONCURRENCY TIMEOUT_MS
 *       connect to every "ip:port" of LIST, close; a connect that does not
 *       finish in TIMEOUT_MS is closed then
 *   floor socks5 LIST CONCURRENCY TIMEOUT_MS JUDGE_IP JUDGE_PORT
 *       through every SOCKS5 proxy of LIST: greeting, CONNECT to the judge,
 *       GET of the judge page, read to the close
 *   floor judge IP PORT
 *       a judge page server: REMOTE_ADDR and the request headers, CGI style
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static long long now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

static struct sockaddr_in *read_list(const char *path, int *count)
{
    FILE *f = fopen(path, "r");
    if (!f) { perror(path); exit(1); }
    int cap = 1024, n = 0;
    struct sockaddr_in *a = malloc(sizeof *a * cap);
    char line[256];
    while (fgets(line, sizeof line, f)) {
        char *colon = strchr(line, ':');
        if (!colon) continue;
        *colon = 0;
        if (n == cap) a = realloc(a, sizeof *a * (cap *= 2));
        memset(&a[n], 0, sizeof a[n]);
        a[n].sin_family = AF_INET;
        a[n].sin_port = htons((unsigned short)atoi(colon + 1));
        inet_pton(AF_INET, line, &a[n].sin_addr);
        n++;
    }
    fclose(f);
    *count = n;
    return a;
}

struct conn {
    int fd;
    int busy;
    unsigned gen;
    int stage; /* 0 connecting, 1 greeting sent, 2 connect sent, 3 reading page */
    long long due;
    int got;
    char in[512];
};

int main(int argc, char **argv)
{
    if (argc >= 4 && strcmp(argv[1], "judge") == 0) {
        int l = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0), one = 1;
        setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        struct sockaddr_in a = {.sin_family = AF_INET, .sin_port = htons((unsigned short)atoi(argv[3]))};
        inet_pton(AF_INET, argv[2], &a.sin_addr);
        if (bind(l, (struct sockaddr *)&a, sizeof a) || listen(l, 4096)) { perror("judge"); return 1; }
        int ep = epoll_create1(0);
        struct epoll_event ev = {.events = EPOLLIN, .data.fd = l};
        epoll_ctl(ep, EPOLL_CTL_ADD, l, &ev);
        static char bufs[65536][1024];
        static int lens[65536];
        struct epoll_event evs[256];
        for (;;) {
            int n = epoll_wait(ep, evs, 256, -1);
            for (int i = 0; i < n; i++) {
                int fd = evs[i].data.fd;
                if (fd == l) {
                    int c;
                    while ((c = accept4(l, NULL, NULL, SOCK_NONBLOCK)) >= 0) {
                        lens[c] = 0;
                        struct epoll_event ce = {.events = EPOLLIN, .data.fd = c};
                        epoll_ctl(ep, EPOLL_CTL_ADD, c, &ce);
                    }
                    continue;
                }
                int r = read(fd, bufs[fd] + lens[fd], sizeof bufs[fd] - 1 - lens[fd]);
                if (r <= 0) { close(fd); continue; }
                lens[fd] += r;
                bufs[fd][lens[fd]] = 0;
                char *end = strstr(bufs[fd], "\r\n\r\n");
                if (!end) continue;
                *end = 0;
                struct sockaddr_in peer;
                socklen_t pl = sizeof peer;
                getpeername(fd, (struct sockaddr *)&peer, &pl);
                char body[2048], addr[32];
                inet_ntop(AF_INET, &peer.sin_addr, addr, sizeof addr);
                int bl = snprintf(body, sizeof body, "<html><body><pre>\nREMOTE_ADDR = %s\n", addr);
                char *line = strchr(bufs[fd], '\n');
                if (line) {
                    *line = 0;
                    bl += snprintf(body + bl, sizeof body - bl, "REQUEST_URI = %s\n", bufs[fd]);
                }
                while (line && bl < 1800) {
                    char *next = strchr(line + 1, '\n');
                    if (next) *next = 0;
                    char *colon = strchr(line + 1, ':');
                    if (colon) {
                        *colon = 0;
                        char *v = colon + 1;
                        while (*v == ' ') v++;
                        char *cr = strchr(v, '\r');
                        if (cr) *cr = 0;
                        bl += snprintf(body + bl, sizeof body - bl, "HTTP_");
                        for (char *c = line + 1; *c; c++)
                            body[bl++] = *c == '-' ? '_' : (*c >= 'a' && *c <= 'z' ? *c - 32 : *c);
                        bl += snprintf(body + bl, sizeof body - bl, " = %s\n", v);
                    }
                    line = next;
                }
                bl += snprintf(body + bl, sizeof body - bl, "</pre></body></html>\n");
                char head[128];
                int hl = snprintf(head, sizeof head, "HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n", bl);
                (void)!write(fd, head, hl);
                (void)!write(fd, body, bl);
                close(fd);
            }
        }
    }

    if (argc < 5) { fprintf(stderr, "usage: see the top of floor.c\n"); return 2; }
    const int socks = strcmp(argv[1], "socks5") == 0;
    int count;
    struct sockaddr_in *list = read_list(argv[2], &count);
    const int concurrency = atoi(argv[3]);
    const int timeout = atoi(argv[4]);
    char request[256], get[512];
    int rl = 0, gl = 0;
    if (socks) {
        struct in_addr judge;
        inet_pton(AF_INET, argv[5], &judge);
        unsigned short jp = htons((unsigned short)atoi(argv[6]));
        memcpy(request, "\x05\x01\x00\x01", 4);
        memcpy(request + 4, &judge, 4);
        memcpy(request + 8, &jp, 2);
        rl = 10;
        gl = snprintf(get, sizeof get, "GET /?t=x HTTP/1.1\r\nHost: %s:%s\r\nUser-Agent: Mozilla/5.0\r\nAccept: */*\r\nConnection: close\r\n\r\n", argv[5], argv[6]);
    }
    struct conn *c = calloc(concurrency, sizeof *c);
    int *free_slots = malloc(sizeof(int) * concurrency), nfree = 0;
    for (int i = concurrency - 1; i >= 0; i--) free_slots[nfree++] = i;
    /* Every connect has the same time-out, so deadlines come due in the
     * order they were set: a queue of them is enough. */
    struct due { long long at; int slot; unsigned gen; } *ring = malloc(sizeof *ring * (count + 1));
    int head = 0, tail = 0, queued = 0;
    int ep = epoll_create1(0);
    int next = 0, inflight = 0, ok = 0, failed = 0;
    struct epoll_event evs[1024];
    long long start = now_ms();
    for (;;) {
        long long t = now_ms();
        while (nfree && next < count) {
            int s = free_slots[--nfree];
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(fd, (struct sockaddr *)&list[next++], sizeof list[0]);
            c[s].fd = fd;
            c[s].busy = 1;
            c[s].gen++;
            c[s].stage = 0;
            c[s].got = 0;
            ring[tail] = (struct due){t + timeout, s, c[s].gen};
            tail++;
            queued++;
            struct epoll_event ev = {.events = EPOLLIN | EPOLLOUT | EPOLLET, .data.u32 = s};
            epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
            inflight++;
        }
        if (!inflight) break;
        int wait = queued ? (int)(ring[head].at - t) : -1;
        int n = epoll_wait(ep, evs, 1024, wait < 0 && queued ? 0 : wait);
        for (int i = 0; i < n; i++) {
            struct conn *k = &c[evs[i].data.u32];
            if (!k->busy) continue;
            int done = 0, good = 0;
            if (k->stage == 0) {
                int err = 0;
                socklen_t l = sizeof err;
                getsockopt(k->fd, SOL_SOCKET, SO_ERROR, &err, &l);
                if (err || !socks) { done = 1; good = !err; }
                else { (void)!write(k->fd, "\x05\x01\x00", 3); k->stage = 1; }
            } else {
                /* Edge-triggered: read until the socket is empty. */
                for (;;) {
                    int r = read(k->fd, k->in + k->got, sizeof k->in - k->got);
                    if (r > 0) {
                        k->got += r;
                        if (k->stage == 1 && k->got >= 2) { k->got = 0; (void)!write(k->fd, request, rl); k->stage = 2; }
                        else if (k->stage == 2 && k->got >= 10) { k->got = 0; (void)!write(k->fd, get, gl); k->stage = 3; }
                        else if (k->stage == 3 && k->got == (int)sizeof k->in) k->got = 0;
                        continue;
                    }
                    if (r == 0) { done = 1; good = k->stage == 3; }
                    else if (errno != EAGAIN) done = 1;
                    break;
                }
            }
            if (done) {
                struct linger lg = {1, 0};
                if (socks) setsockopt(k->fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
                close(k->fd);
                k->busy = 0;
                free_slots[nfree++] = (int)(k - c);
                inflight--;
                good ? ok++ : failed++;
            }
        }
        t = now_ms();
        while (queued && ring[head].at <= t) {
            struct due d = ring[head];
            head++;
            queued--;
            struct conn *k = &c[d.slot];
            if (!k->busy || k->gen != d.gen) continue;
            close(k->fd);
            k->busy = 0;
            free_slots[nfree++] = d.slot;
            inflight--;
            failed++;
        }
    }
    printf("elapsed_ms=%lld ok=%d failed=%d\n", now_ms() - start, ok, failed);
    return 0;
}
