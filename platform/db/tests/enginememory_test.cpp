// The test programs keep the small anonymous mappings the database engine
// gives back and hand them out again (tests/support/EngineMemory.cpp): what
// the engine gets must be what the system would have given it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr size_t kEngMemTestTamanho = 64 * 1024;

void* engMemTestMapeia(size_t n)
{
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(p, MAP_FAILED);
    return p;
}

bool engMemTestZerada(const void* p, size_t n)
{
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0) return false;
    return true;
}

}  // namespace

TEST(EngineMemory, AMappingGivenBackComesBackZeroedAndWritable)
{
    // Several at once, written all over, given back, asked for again.
    void* antes[8];
    for (void*& p : antes) {
        p = engMemTestMapeia(kEngMemTestTamanho);
        memset(p, 0xA5, kEngMemTestTamanho);
    }
    for (void* p : antes) ASSERT_EQ(munmap(p, kEngMemTestTamanho), 0);
    for (int i = 0; i < 8; ++i) {
        void* p = engMemTestMapeia(kEngMemTestTamanho);
        EXPECT_TRUE(engMemTestZerada(p, kEngMemTestTamanho));
        memset(p, 0x5A, kEngMemTestTamanho);
        ASSERT_EQ(munmap(p, kEngMemTestTamanho), 0);
    }
    // Another size never gets a kept one of this size.
    void* maior = engMemTestMapeia(2 * kEngMemTestTamanho);
    EXPECT_TRUE(engMemTestZerada(maior, 2 * kEngMemTestTamanho));
    memset(maior, 1, 2 * kEngMemTestTamanho);
    ASSERT_EQ(munmap(maior, 2 * kEngMemTestTamanho), 0);
}

TEST(EngineMemory, AMappingChangedInPartIsGivenBackToTheSystem)
{
    // A page made read-only, or half the mapping given back, must not come
    // back to the next caller as a whole writable mapping: writing over all
    // of each later mapping would fault.
    void* protegida = engMemTestMapeia(kEngMemTestTamanho);
    ASSERT_EQ(mprotect(protegida, 4096, PROT_READ), 0);
    ASSERT_EQ(munmap(protegida, kEngMemTestTamanho), 0);

    auto* partida = static_cast<char*>(engMemTestMapeia(kEngMemTestTamanho));
    ASSERT_EQ(munmap(partida + kEngMemTestTamanho / 2, kEngMemTestTamanho / 2), 0);
    ASSERT_EQ(munmap(partida, kEngMemTestTamanho / 2), 0);

    for (int i = 0; i < 16; ++i) {
        void* p = engMemTestMapeia(kEngMemTestTamanho);
        memset(p, 0x33, kEngMemTestTamanho);
        EXPECT_EQ(munmap(p, kEngMemTestTamanho), 0);
    }
}

TEST(EngineMemory, AnAbsentIcuVersionFailsAndTheInstalledOneLoads)
{
    EXPECT_EQ(dlopen("libicuuc.so.3_9", RTLD_LAZY), nullptr);
    const char* erro = dlerror();
    ASSERT_NE(erro, nullptr);
    EXPECT_NE(std::string(erro).find("libicuuc.so.3_9"), std::string::npos) << erro;

    // The ICU this program runs with (Qt's), by its bare name as the engine asks.
    std::ifstream mapas("/proc/self/maps");
    std::string linha, nome;
    while (nome.empty() && std::getline(mapas, linha)) {
        const auto barra = linha.rfind('/');
        if (barra != std::string::npos && linha.compare(barra + 1, 12, "libicuuc.so.") == 0) nome = linha.substr(barra + 1);
    }
    ASSERT_FALSE(nome.empty()) << "the program runs with Qt's ICU";
    nome = nome.substr(0, nome.find('.', 12) == std::string::npos ? nome.size() : nome.find('.', 12));
    void* icu = dlopen(nome.c_str(), RTLD_LAZY);
    EXPECT_NE(icu, nullptr) << nome << ": " << (icu ? "" : dlerror());
    if (icu) dlclose(icu);
}
