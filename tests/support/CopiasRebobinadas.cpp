// The test programs' own pwrite, pwrite64, write, writev, pwritev, pwritev2,
// ftruncate, fallocate, sendfile and copy_file_range: as with the mmap of
// EngineMemory.cpp, the executable's definitions come before the C
// library's for every library of the process, the embedded engine's too.
//
// Each test case gets fresh copies of template databases of about 20 MB
// (TestDatabase.cpp); a case writes some 150 pages of one (about 1.2 MB),
// and copying the whole file costs about 12 ms of CPU. So the copies made
// while a case runs are followed: the blocks written to each are noted, and
// when the case has ended and nothing has the file open (the engine holds a
// lock on a database file while it is attached), those blocks are read
// again from the template and the file, now the same bytes as the template,
// is the next case's fresh copy. A copy changed in any way not followed
// (a write without an offset, a shared writable mapping, a change after the
// last write seen, e.g. by another process) is thrown away as before.
//
// TAV_TEST_COPY_REWIND=0 turns it off; an address-sanitizer build never has
// it (TestDatabase.cpp then copies every time).
#if !defined(__SANITIZE_ADDRESS__)

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace {

constexpr int rebMaxCopias = 64;
constexpr off_t rebBloco = 4096;

struct RebCopia {
    bool usada;
    dev_t dev;
    ino_t ino;
    off_t tamanho;   // the template's
    uint64_t* sujos;   // one bit per block of the template's size
    size_t palavras;
    bool perdida;   // changed by a way not followed
    timespec ctime;   // after the last change seen
    char* caminho;   // where it was when followed
};

RebCopia rebCopias[rebMaxCopias];
std::atomic<int> rebSeguidas{0};
pthread_mutex_t rebTrava = PTHREAD_MUTEX_INITIALIZER;

struct RebTrancado {
    RebTrancado() { pthread_mutex_lock(&rebTrava); }
    ~RebTrancado() { pthread_mutex_unlock(&rebTrava); }
    RebTrancado(const RebTrancado&) = delete;
    RebTrancado& operator=(const RebTrancado&) = delete;
};

bool rebLigado()
{
    static const bool ligado = [] {
        const char* v = getenv("TAV_TEST_COPY_REWIND");
        return !(v && strcmp(v, "0") == 0);
    }();
    return ligado;
}

RebCopia* rebAcha(dev_t dev, ino_t ino)
{
    for (RebCopia& c : rebCopias)
        if (c.usada && c.dev == dev && c.ino == ino) return &c;
    return nullptr;
}

void rebSolta(RebCopia& c)
{
    free(c.sujos);
    free(c.caminho);
    c = RebCopia{};
    rebSeguidas.fetch_sub(1, std::memory_order_relaxed);
}

// After a change to the file open as `fd`: the bytes [inicio, inicio + n)
// written, or (perdida) a change whose place is not known.
void rebMudou(int fd, off_t inicio, off_t n, bool perdida)
{
    if (rebSeguidas.load(std::memory_order_relaxed) == 0 || fd < 0) return;
    const int erro = errno;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const RebTrancado t;
        if (RebCopia* c = rebAcha(st.st_dev, st.st_ino)) {
            if (perdida || inicio < 0 || n < 0) {
                c->perdida = true;
            } else {
                const off_t fim = inicio + n < c->tamanho ? inicio + n : c->tamanho;
                for (off_t b = inicio / rebBloco; b * rebBloco < fim; ++b)
                    c->sujos[b / 64] |= uint64_t(1) << (b % 64);
            }
            c->ctime = st.st_ctim;
        }
    }
    errno = erro;
}

off_t rebTotal(const iovec* v, int n)
{
    off_t t = 0;
    for (int i = 0; i < n; ++i) t += off_t(v[i].iov_len);
    return t;
}

bool rebMesmoInstante(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

extern "C" {

// Follows the copy at `copia` of a template of `tamanho` bytes, which it
// equals now. 1 when followed.
int tav_copia_segue(const char* copia, long long tamanho)
{
    if (!rebLigado() || tamanho <= 0) return 0;
    struct stat st;
    if (stat(copia, &st) != 0 || st.st_size != tamanho) return 0;
    const RebTrancado t;
    RebCopia* c = rebAcha(st.st_dev, st.st_ino);
    if (c) {
        free(c->sujos);
        free(c->caminho);
    } else {
        // Copies a case removed or renamed itself are no longer followed.
        for (RebCopia& outra : rebCopias) {
            struct stat so;
            if (outra.usada && (stat(outra.caminho, &so) != 0 || so.st_dev != outra.dev || so.st_ino != outra.ino)) rebSolta(outra);
        }
        for (RebCopia& livre : rebCopias)
            if (!livre.usada) {
                c = &livre;
                break;
            }
        if (!c) return 0;
        rebSeguidas.fetch_add(1, std::memory_order_relaxed);
    }
    const size_t blocos = size_t((tamanho + rebBloco - 1) / rebBloco);
    *c = RebCopia{true, st.st_dev, st.st_ino, off_t(tamanho), nullptr, (blocos + 63) / 64, false, st.st_ctim, strdup(copia)};
    c->sujos = static_cast<uint64_t*>(calloc(c->palavras, sizeof(uint64_t)));
    if (!c->sujos || !c->caminho) {
        rebSolta(*c);
        return 0;
    }
    return 1;
}

// Stops following the file at `copia` (before it is removed).
void tav_copia_esquece(const char* copia)
{
    struct stat st;
    if (stat(copia, &st) != 0) return;
    const RebTrancado t;
    if (RebCopia* c = rebAcha(st.st_dev, st.st_ino)) rebSolta(*c);
}

// Brings the followed copy at `copia` back to the bytes of `modelo`, its
// template: 1 when done (it stays followed), 0 when it cannot be (not
// followed, changed in a way not followed, or open by the engine).
int tav_copia_rebobina(const char* copia, const char* modelo)
{
    struct stat st;
    if (stat(copia, &st) != 0) return 0;
    const RebTrancado t;
    RebCopia* c = rebAcha(st.st_dev, st.st_ino);
    if (!c) return 0;
    bool feito = false;
    const int fd = !c->perdida && rebMesmoInstante(st.st_ctim, c->ctime) ? open(copia, O_RDWR | O_CLOEXEC) : -1;
    const int fonte = fd >= 0 ? open(modelo, O_RDONLY | O_CLOEXEC) : -1;
    struct stat sm;
    if (fonte >= 0 && fstat(fonte, &sm) == 0 && sm.st_size == c->tamanho && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        static char buffer[1 << 20];
        const off_t blocos = (c->tamanho + rebBloco - 1) / rebBloco;
        feito = true;
        for (off_t b = 0; b < blocos && feito;) {
            if (!(c->sujos[b / 64] & (uint64_t(1) << (b % 64)))) {
                ++b;
                continue;
            }
            off_t e = b;
            while (e < blocos && (e - b) * rebBloco < off_t(sizeof buffer) && (c->sujos[e / 64] & (uint64_t(1) << (e % 64)))) ++e;
            const off_t inicio = b * rebBloco;
            const off_t n = (e * rebBloco < c->tamanho ? e * rebBloco : c->tamanho) - inicio;
            feito = pread(fonte, buffer, size_t(n), inicio) == n
                && syscall(SYS_pwrite64, fd, buffer, size_t(n), inicio) == n;
            b = e;
        }
        feito = feito && syscall(SYS_ftruncate, fd, c->tamanho) == 0;
        struct stat depois;
        feito = feito && fstat(fd, &depois) == 0 && depois.st_size == c->tamanho;
        if (feito) {
            memset(c->sujos, 0, c->palavras * sizeof(uint64_t));
            c->ctime = depois.st_ctim;
        }
        flock(fd, LOCK_UN);
    }
    if (fonte >= 0) close(fonte);
    if (fd >= 0) close(fd);
    if (!feito) rebSolta(*c);
    return feito ? 1 : 0;
}

// Called by the mmap of EngineMemory.cpp for a mapping of a file.
void tav_copia_mapeada(int fd, int prot, int flags)
{
    if ((prot & PROT_WRITE) && (flags & MAP_SHARED)) rebMudou(fd, 0, 0, true);
}

ssize_t pwrite64(int fd, const void* b, size_t n, off64_t off)
{
    const ssize_t r = syscall(SYS_pwrite64, fd, b, n, off);
    rebMudou(fd, off, off_t(n), false);
    return r;
}

ssize_t pwrite(int fd, const void* b, size_t n, off_t off) { return pwrite64(fd, b, n, off); }

ssize_t write(int fd, const void* b, size_t n)
{
    const ssize_t r = syscall(SYS_write, fd, b, n);
    if (r > 0) rebMudou(fd, 0, 0, true);
    return r;
}

ssize_t writev(int fd, const iovec* v, int n)
{
    const ssize_t r = syscall(SYS_writev, fd, v, n);
    if (r > 0) rebMudou(fd, 0, 0, true);
    return r;
}

ssize_t pwritev64(int fd, const iovec* v, int n, off64_t off)
{
    const ssize_t r = syscall(SYS_pwritev, fd, v, n, off_t(off), off_t(0));
    rebMudou(fd, off, rebTotal(v, n), false);
    return r;
}

ssize_t pwritev(int fd, const iovec* v, int n, off_t off) { return pwritev64(fd, v, n, off); }

ssize_t pwritev64v2(int fd, const iovec* v, int n, off64_t off, int flags)
{
    const ssize_t r = syscall(SYS_pwritev2, fd, v, n, off_t(off), off_t(0), flags);
    // -1: at the file's offset
    rebMudou(fd, off, off < 0 ? -1 : rebTotal(v, n), off < 0);
    return r;
}

ssize_t pwritev2(int fd, const iovec* v, int n, off_t off, int flags) { return pwritev64v2(fd, v, n, off, flags); }

int ftruncate64(int fd, off64_t tamanho)
{
    const int r = static_cast<int>(syscall(SYS_ftruncate, fd, tamanho));
    // What lies past the new end reads as zeros: those blocks are brought back.
    rebMudou(fd, tamanho, off_t(INT64_MAX / 2), false);
    return r;
}

int ftruncate(int fd, off_t tamanho) { return ftruncate64(fd, tamanho); }

int fallocate64(int fd, int modo, off64_t inicio, off64_t n)
{
    const int r = static_cast<int>(syscall(SYS_fallocate, fd, modo, inicio, n));
    // Mode 0 only gives room (past the template's end, that is cut off);
    // the others may change what reads.
    rebMudou(fd, inicio, n, false);
    return r;
}

int fallocate(int fd, int modo, off_t inicio, off_t n) { return fallocate64(fd, modo, inicio, n); }

ssize_t sendfile64(int para, int de, off64_t* desloc, size_t n)
{
    const ssize_t r = syscall(SYS_sendfile, para, de, desloc, n);
    if (r > 0) rebMudou(para, 0, 0, true);
    return r;
}

ssize_t sendfile(int para, int de, off_t* desloc, size_t n) { return sendfile64(para, de, desloc, n); }

ssize_t copy_file_range(int de, off64_t* dDe, int para, off64_t* dPara, size_t n, unsigned int flags)
{
    const ssize_t r = syscall(SYS_copy_file_range, de, dDe, para, dPara, n, flags);
    if (r > 0) rebMudou(para, 0, 0, true);
    return r;
}

}  // extern "C"

#endif
