// The test programs' own mmap, munmap, mprotect, mremap and dlopen: the
// executable's definitions come before the C library's for every library of
// the process, the embedded database engine's too.
//
// Each test opens a fresh copy of the template database and detaches from it
// at its end; the engine then gives its memory pools back to the system, a
// few hundred munmap calls of 64 KiB per test. On the virtual machines the
// tests run on, an munmap of memory that was written costs 1-2 ms (the
// address caches are flushed through the hypervisor): that was most of a
// test's CPU time. Here a small private anonymous mapping given back is kept
// and handed out again, zeroed as the system would, to the next mmap of the
// same size; what the engine reads and writes stays the same.
//
// At its first collation the engine looks for the ICU library by trying
// every version from 4.0 up to the installed one, some 480 dlopen calls of
// names that do not exist; each maps and unmaps the loader's cache (about
// 1 s of CPU per test program). A bare libicu* name that no library folder
// holds now fails at once, with the loader's own error.
//
// TAV_TEST_ENGINE_MEMORY=0 turns both off (e.g. to look at the engine's own
// mappings under valgrind); an address-sanitizer build never has them.
#if !defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// CopiasRebobinadas.cpp: a file mapped shared and writable is changed where
// no write shows it.
extern "C" void tav_copia_mapeada(int fd, int prot, int flags);

namespace {

// Mappings of at most 1 MiB, 128 MiB kept at most.
constexpr size_t engMemMaiorGuardado = size_t(1) << 20;
constexpr size_t engMemTotalGuardado = size_t(128) << 20;
constexpr size_t engMemPagina = 4096;

// The eligible mappings handed out and not given back: open addressing by
// address (0 = free), deletion by backward shift.
constexpr size_t engMemVivosTam = size_t(1) << 16;
struct EngMemVivo {
    uintptr_t inicio;
    size_t tamanho;
};
EngMemVivo engMemVivos[engMemVivosTam];
size_t engMemNumVivos = 0;

// The mappings given back and kept.
constexpr size_t engMemGuardadosTam = 8192;
struct EngMemGuardado {
    void* inicio;
    size_t tamanho;
};
EngMemGuardado engMemGuardados[engMemGuardadosTam];
size_t engMemNumGuardados = 0;
size_t engMemBytesGuardados = 0;

pthread_mutex_t engMemTrava = PTHREAD_MUTEX_INITIALIZER;

struct EngMemTrancado {
    EngMemTrancado() { pthread_mutex_lock(&engMemTrava); }
    ~EngMemTrancado() { pthread_mutex_unlock(&engMemTrava); }
    EngMemTrancado(const EngMemTrancado&) = delete;
    EngMemTrancado& operator=(const EngMemTrancado&) = delete;
};

bool engMemLigado()
{
    // 0 = not read yet, 1 = on, 2 = off. getenv allocates nothing.
    static int estado = 0;
    if (estado == 0) {
        const char* v = getenv("TAV_TEST_ENGINE_MEMORY");
        estado = (v && strcmp(v, "0") == 0) ? 2 : 1;
    }
    return estado == 1;
}

void* engMemMmapDireto(void* a, size_t n, int prot, int flags, int fd, off_t off)
{
    return reinterpret_cast<void*>(syscall(SYS_mmap, a, n, prot, flags, fd, off));
}

int engMemMunmapDireto(void* a, size_t n) { return static_cast<int>(syscall(SYS_munmap, a, n)); }

size_t engMemPosicao(uintptr_t inicio) { return (inicio / engMemPagina * 0x9E3779B97F4A7C15ull) >> 48; }

void engMemRegistra(uintptr_t inicio, size_t tamanho)
{
    if (engMemNumVivos >= engMemVivosTam / 2) return;   // not kept when given back
    size_t i = engMemPosicao(inicio);
    while (engMemVivos[i].inicio != 0) {
        if (engMemVivos[i].inicio == inicio) {
            engMemVivos[i].tamanho = tamanho;
            return;
        }
        i = (i + 1) & (engMemVivosTam - 1);
    }
    engMemVivos[i] = {inicio, tamanho};
    ++engMemNumVivos;
}

void engMemApagaEm(size_t i)
{
    engMemVivos[i] = {0, 0};
    --engMemNumVivos;
    // Backward shift: the entries after it that hashed before it move up.
    size_t vazio = i;
    size_t j = (i + 1) & (engMemVivosTam - 1);
    while (engMemVivos[j].inicio != 0) {
        const size_t ideal = engMemPosicao(engMemVivos[j].inicio);
        const bool fica = vazio <= j ? (vazio < ideal && ideal <= j) : (vazio < ideal || ideal <= j);
        if (!fica) {
            engMemVivos[vazio] = engMemVivos[j];
            engMemVivos[j] = {0, 0};
            vazio = j;
        }
        j = (j + 1) & (engMemVivosTam - 1);
    }
}

// The size the mapping at `inicio` was handed out with, taken off the table;
// 0 when it is not one of them.
size_t engMemRetira(uintptr_t inicio)
{
    size_t i = engMemPosicao(inicio);
    while (engMemVivos[i].inicio != 0) {
        if (engMemVivos[i].inicio == inicio) {
            const size_t tamanho = engMemVivos[i].tamanho;
            engMemApagaEm(i);
            return tamanho;
        }
        i = (i + 1) & (engMemVivosTam - 1);
    }
    return 0;
}

// A change to part of the range (another size given back, a protection, a
// move) makes its mappings ordinary ones again. A mapping reaching into the
// range starts at most 1 MiB before it: those start addresses are looked up
// one page at a time, unless the whole table is shorter.
void engMemEsquece(uintptr_t inicio, size_t tamanho)
{
    if (engMemNumVivos == 0 || tamanho == 0) return;
    const uintptr_t fim = inicio + tamanho;
    const uintptr_t de = (inicio > engMemMaiorGuardado ? inicio - engMemMaiorGuardado : 0) / engMemPagina * engMemPagina;
    if ((fim - de) / engMemPagina < engMemVivosTam) {
        for (uintptr_t p = de; p < fim; p += engMemPagina) {
            size_t i = engMemPosicao(p);
            while (engMemVivos[i].inicio != 0 && engMemVivos[i].inicio != p) i = (i + 1) & (engMemVivosTam - 1);
            if (engMemVivos[i].inicio == p && p + engMemVivos[i].tamanho > inicio) engMemApagaEm(i);
        }
        return;
    }
    for (size_t i = 0; i < engMemVivosTam;) {
        const EngMemVivo v = engMemVivos[i];
        if (v.inicio != 0 && v.inicio < fim && inicio < v.inicio + v.tamanho) {
            engMemApagaEm(i);   // another entry may have moved into i
            continue;
        }
        ++i;
    }
}

bool engMemElegivel(void* a, size_t n, int prot, int flags, int fd)
{
    return a == nullptr && fd == -1 && prot == (PROT_READ | PROT_WRITE) && flags == (MAP_PRIVATE | MAP_ANONYMOUS)
        && n > 0 && n <= engMemMaiorGuardado && n % engMemPagina == 0 && engMemLigado();
}

void* engMemMapeia(void* a, size_t n, int prot, int flags, int fd, off_t off)
{
    if (fd != -1) tav_copia_mapeada(fd, prot, flags);
    if (!engMemElegivel(a, n, prot, flags, fd)) return engMemMmapDireto(a, n, prot, flags, fd, off);
    void* p = nullptr;
    {
        const EngMemTrancado t;
        for (size_t i = engMemNumGuardados; i-- > 0;) {
            if (engMemGuardados[i].tamanho == n) {
                p = engMemGuardados[i].inicio;
                engMemGuardados[i] = engMemGuardados[--engMemNumGuardados];
                engMemBytesGuardados -= n;
                break;
            }
        }
        if (!p) {
            p = engMemMmapDireto(nullptr, n, prot, flags, fd, 0);
            if (p == MAP_FAILED) return p;
        }
        engMemRegistra(reinterpret_cast<uintptr_t>(p), n);
    }
    memset(p, 0, n);
    return p;
}

// A child forked while another thread held the lock would wait on it for ever.
__attribute__((constructor)) void engMemAntesDoFork()
{
    pthread_atfork([] { pthread_mutex_lock(&engMemTrava); }, [] { pthread_mutex_unlock(&engMemTrava); },
                   [] { pthread_mutex_unlock(&engMemTrava); });
}

}  // namespace

extern "C" {

void* mmap(void* a, size_t n, int prot, int flags, int fd, off_t off) noexcept
{
    return engMemMapeia(a, n, prot, flags, fd, off);
}

void* mmap64(void* a, size_t n, int prot, int flags, int fd, off64_t off) noexcept
{
    return engMemMapeia(a, n, prot, flags, fd, off);
}

int munmap(void* a, size_t n) noexcept
{
    if (engMemLigado() && n > 0) {
        const EngMemTrancado t;
        const uintptr_t inicio = reinterpret_cast<uintptr_t>(a);
        const size_t tamanho = engMemRetira(inicio);
        if (tamanho == n) {
            if (engMemNumGuardados < engMemGuardadosTam && engMemBytesGuardados + n <= engMemTotalGuardado) {
                engMemGuardados[engMemNumGuardados++] = {a, n};
                engMemBytesGuardados += n;
                return 0;
            }
        } else {
            if (tamanho != 0) engMemRegistra(inicio, tamanho);
            engMemEsquece(inicio, n);
        }
    }
    return engMemMunmapDireto(a, n);
}

int mprotect(void* a, size_t n, int prot) noexcept
{
    if (engMemLigado()) {
        const EngMemTrancado t;
        engMemEsquece(reinterpret_cast<uintptr_t>(a), n);
    }
    return static_cast<int>(syscall(SYS_mprotect, a, n, prot));
}

void* mremap(void* a, size_t n, size_t novo, int flags, ...) noexcept
{
    void* destino = nullptr;
    if (flags & MREMAP_FIXED) {
        va_list args;
        va_start(args, flags);
        destino = va_arg(args, void*);
        va_end(args);
    }
    if (engMemLigado()) {
        const EngMemTrancado t;
        engMemEsquece(reinterpret_cast<uintptr_t>(a), n);
        if (destino) engMemEsquece(reinterpret_cast<uintptr_t>(destino), novo);
    }
    return reinterpret_cast<void*>(syscall(SYS_mremap, a, n, novo, flags, destino));
}

void* dlopen(const char* arquivo, int modo) noexcept
{
    using Dlopen = void* (*)(const char*, int);
    static const Dlopen real = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    if (arquivo && engMemLigado() && strncmp(arquivo, "libicu", 6) == 0 && !strchr(arquivo, '/')) {
        static const char* const pastas[] = {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64",
                                             "/lib", "/usr/lib", "/usr/local/lib"};
        char caminho[512];
        bool existe = false;
        for (const char* pasta : pastas) {
            struct stat st;
            if (snprintf(caminho, sizeof caminho, "%s/%s", pasta, arquivo) < int(sizeof caminho) && stat(caminho, &st) == 0) {
                existe = true;
                break;
            }
        }
        // A folder of LD_LIBRARY_PATH may hold it too: the loader looks.
        if (!existe && !getenv("LD_LIBRARY_PATH")
            && snprintf(caminho, sizeof caminho, "/nonexistent/%s", arquivo) < int(sizeof caminho))
            return real(caminho, modo);
    }
    return real(arquivo, modo);
}

}  // extern "C"

#endif
