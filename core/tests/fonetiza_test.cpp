#include <gtest/gtest.h>

#include <QtCore/QString>

#include "core/Fonetiza.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Keys worked out by hand, step by step, from the rules of the key.
struct FonCaso {
    const char* nome;
    const char* chave;
};

const FonCaso kFonCasos[] = {
    {"JOSE DA SILVA", "josasiuva"},          // connector dropped, final e -> a, l before v -> u
    {"MARIA DE SOUZA", "mariasousa"},        // z -> s
    {"PHILIPPE", "filipa"},                  // ph -> f, doubled p folded
    {"HELENA", "lena"},                      // h dropped, leading vowel before a consonant dropped
    {"ALBERTO", "aubeutu"},                  // ert -> eut, o -> u at the end
    {"WELLINGTON", "velintom"},              // w -> v, gt -> t, final n -> m, ll folded
    {"GON\u00c7ALVES", "gonauves"},          // the upper-case cedilla is removed
    {"gon\u00e7alves", "gonsauves"},         // the lower-case one becomes s
    {"JOS\u00c9 DA SILVA", "jussiuva"},      // the accented letter goes: "jos " -> "jus "
    {"AB", "AB"},                            // two characters: the text itself
    {"", ""},
    {"A", "A"},
    {"Jo", "Jo"},
    {"JOSE%%DA%%SILVA", "josedasiuva"},      // a partial search's pattern: no blanks, no connector rule
    {"SCHMIDT", "cmidt"},                    // sch -> c; m before a vowel stays
    {"XAVIER QUEIROZ", "cavierseirus"},      // x -> c, qu -> c, z -> s, ce -> se, os -> us
    {"YARA KELLY", "iarasela"},              // y -> i, k -> c, ce -> se, final i -> a, ll folded
    {"ANA DOS SANTOS", "nasantus"},          // connector dos, leading vowel before n dropped
    {"UESLEI NUNES", "vesleanunes"},         // final i -> a, leading ue -> ve
    {"CAMPOS BENTO", "campusbentu"},         // m before p stays
    {"GEORGE GIULIA", "jorjajulia"},         // giu -> ju, geo -> jo, ge -> je
    {"ROBERTO 2O", "robeutu2u"},
    // The demo patients' stored keys.
    {"JOAO DA SILVA SANTOS", "joausiuvasantus"},
    {"PEDRO HENRIQUE 100%_REAL", "pedruenrisa10real"},   // runs of digits fold too
    {"ANA CAROLINA PEREIRA", "nacarolinapereira"},
    {"CARLOS EDUARDO ROCHA", "carluseduarduroca"},
    {"FERNANDA LIMA COSTA", "fernandalimacosta"},             // digits stay; every o before a blank -> u
    {"ALMEIDA", "aumeida"},                  // l before m -> u; a kept before u (a vowel)
    {"EMBU", "mbu"},                         // m before b stays; leading e before m dropped
};

TEST(Fonetiza, ChavesCalculadasAMao)
{
    for (const auto& c : kFonCasos) EXPECT_EQ(s(Fonetiza(QString::fromUtf8(c.nome))), c.chave) << c.nome;
}

TEST(Fonetiza, ConectoresRepetidosSaemTodos)
{
    // " de " removed leaves " de " again: the search restarts until none is left.
    EXPECT_EQ(s(Fonetiza(QStringLiteral("PAULO DE DE DA SOUZA"))), "paulusousa");
}

TEST(SemAcentoPac, TrocaAcentosEApostrofo)
{
    EXPECT_EQ(s(SemAcentoPac(QString::fromUtf8("JOÃO D'ÁVILA çãé ÅÝÿ"))), s(QString::fromUtf8("JOAO D AVILA cae ÅÝÿ")));
}

}  // namespace
