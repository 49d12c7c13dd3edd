#include <algorithm>
#include <cstdio>
#include <cstring>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QVariantMap>
#include <QtCore/QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Fonetiza.h"
#include "patients/BuscaPaciente.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::s;

// The statements of the name search: limit line, condition line and the
// bound text (typed text never reaches the statement itself).
struct BuscaCaso {
    const char* texto;
    bool parcial, fonetica, militar;
    const char* matricula;
    const char* limite;
    const char* condicao;
    const char* busca;
};

#define BUSCA_FONETICA \
    "INNER JOIN (SELECT DISTINCT PF.CODIGOPAC FROM PACIENTE_FONETICO PF WHERE PF.TRECHO STARTING WITH :BUSCA) PF " \
     "ON PF.CODIGOPAC = P.CODIGOPAC WHERE P.NOMEFONETICO LIKE :FONETICA"

// The partial search through the indexes of the places of the runs: the
// pattern, then for each word its run at the places it can stand at in a
// name of 50 characters holding the words in that order (from the length of
// the words before it, to where the words after it still fit; at most 48).
// Marked in the table below as "parcial:" and the places of each run.
using BuscaLugares = std::vector<std::pair<int, int>>;

std::string buscaParcialEsperada(const BuscaLugares& lugares)
{
    std::string r = "WHERE (P.A_NOME LIKE :BUSCA ESCAPE '\\')";
    for (size_t n = 0; n < lugares.size(); ++n) {
        r += " AND (";
        for (int k = lugares[n].first; k <= lugares[n].second; ++k)
            r += (k > lugares[n].first ? " OR " : "") + std::string("SUBSTRING(P.A_NOME FROM ") + std::to_string(k) + " FOR 3) = :TRIGRAMA" +
                 std::to_string(n + 1);
        r += ")";
    }
    return r;
}

std::string buscaIndicesEsperados(const BuscaLugares& lugares)
{
    std::string r;
    for (const auto& [de, ate] : lugares)
        for (int k = de; k <= ate; ++k) r += (r.empty() ? "" : ", ") + std::string(k < 10 ? "PACIENTE_NOME_G0" : "PACIENTE_NOME_G") + std::to_string(k);
    return r;
}

std::string buscaCondicaoEsperada(const char* c)
{
    const std::string t = c;
    if (!t.starts_with("parcial:")) return t;
    BuscaLugares lugares;
    int de = 0, ate = 0;
    for (const char* p = c + 8; std::sscanf(p, "%d-%d", &de, &ate) == 2;) {
        lugares.emplace_back(de, ate);
        p = std::strchr(p, ',');
        if (!p) break;
        ++p;
    }
    return buscaParcialEsperada(lugares);
}

const BuscaCaso kBuscaCasos[] = {
    {"MARIA", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA)", "MARIA"},
    {"JOSE DA SILVA  ", true, false, false, "", "SELECT FIRST 200 X.*, COUNT(*) OVER () AS QTDBUSCA FROM (SELECT FIRST 2001",
     "parcial:1-40,8-47", "%JOSE%%DA%%SILVA%"},
    // Every word under three letters: the scan.
    {"JO DA SI", true, false, false, "", "SELECT FIRST 200", "WHERE (P.A_NOME LIKE :BUSCA ESCAPE '\\')", "%JO%%DA%%SI%"},
    // The phonetic key's first 16 characters go to the index, the whole key to LIKE.
    {"JOSE DA SILVA", true, true, false, "", "SELECT FIRST 200", BUSCA_FONETICA, "josedasiuva"},
    {"JOSE DA SILVA", false, true, false, "", "SELECT FIRST 100", BUSCA_FONETICA, "josasiuva"},
    {"PHILIPPI WANDERLEY XAVIER", false, true, false, "", "SELECT FIRST 100", BUSCA_FONETICA, "filipavanderleac"},
    {"52998224725", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_CPF = :BUSCA)", "52998224725"},
    // A CPF typed with its points and dash is searched by its digits.
    {"529.982.247-25", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_CPF = :BUSCA)", "52998224725"},
    {" 529 982 247 25 ", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_CPF = :BUSCA)", "52998224725"},
    {"529.982", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA)", "529.982"},
    {"%SILVA", false, false, false, "", "SELECT", "WHERE P.A_NOME LIKE :BUSCA", "%SILVA"},
    {"O'BRIEN", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA)", "O BRIEN"},
    {"100%_A B C D E", true, false, false, "", "SELECT FIRST 200", "parcial:1-40", "%100\\%\\_A%%B%%C%%D E%"},
    {"maria cla", true, false, true, "", "SELECT FIRST 100", "parcial:7-48", "%MARIA CLA%"},
    {"MARIA", false, false, true, "123", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA) AND P.MATRICULA >= :MATRICULA", "MARIA"},
    {"%SOUZA", false, true, true, "12", "SELECT FIRST 100", BUSCA_FONETICA " AND P.MATRICULA >= :MATRICULA", "sousa"},
    // Nothing left of the text to look up: the key (empty) is matched by LIKE alone.
    {"\xc3\x89\xc3\x89\xc3\x89", false, true, false, "", "SELECT FIRST 100", "WHERE P.NOMEFONETICO LIKE :FONETICA", ""},
    {"123", false, false, true, "", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA)", "123"},
};

TEST(BuscaPaciente, CondicoesDaBuscaPorNome)
{
    for (const auto& c : kBuscaCasos) {
        const auto r = pacbusca::porNome(QString::fromUtf8(c.texto), c.parcial, c.fonetica, c.militar, QString::fromUtf8(c.matricula));
        EXPECT_EQ(s(r.limite), c.limite) << c.texto;
        EXPECT_EQ(s(r.condicao), buscaCondicaoEsperada(c.condicao)) << c.texto;
        EXPECT_EQ(s(r.parametros.value("BUSCA").toString()), c.busca) << c.texto;
        if (c.fonetica) {
            const std::string chave = s(r.parametros.value("FONETICA").toString());
            EXPECT_TRUE(chave.starts_with("%" + std::string(c.busca)) && chave.ends_with("%")) << chave;
        }
    }
}

// The partial search looks up, for each word, the run of three letters the
// fewest names should hold (the rarest letters in Portuguese), and asks the
// names holding every one of them from the indexes of their places. Worked
// out from the letters' frequencies (tenths of a percent: A 146, C 39, D 50,
// G 13, I 62, J 4, L 28, M 47, O 107, R 65, S 78, V 17 ...). Several words
// read the names holding them all, sorted, up to 2001 of them, whatever
// order the words are in; more than that, or a single word, walk the name
// index from its start, passing over the rows that do not hold every word
// unread. Either way the plan is given: the engine alone takes one word's
// indexes only and reads every name holding it.
TEST(BuscaPaciente, BuscaParcialProcuraOTrigramaMaisRaroDeCadaPalavra)
{
    // The places: a run at offset o of a word of length w, with b characters
    // of words before it and a after it, stands from b + o + 1 to
    // 51 - a - w + o (at most 48).
    struct Caso {
        const char* texto;
        bool militar;
        std::vector<const char*> trigramas;
        BuscaLugares lugares;
    };
    const Caso casos[] = {
        // JOS 4*107*78, ILV 62*28*17; DA has no run. JOS: 1 to 51-7-4 = 40; ILV: 6+1+1 = 8 to 51-5+1 = 47.
        {"JOSE DA SILVA", false, {"JOS", "ILV"}, {{1, 40}, {8, 47}}},
        {"CLARA SILVA", false, {"CLA", "ILV"}, {{1, 41}, {7, 47}}},   // CLA 39*28*146 against LAR 28*146*65
        // The other way round: the same runs, other places.
        {"SILVA CLARA", false, {"ILV", "CLA"}, {{2, 42}, {6, 46}}},
        {"jo  maria", false, {"MAR"}, {{3, 46}}},   // MAR 47*146*65 against ARI and RIA 146*65*62; after JO
        {"Gra\xc3\xa7" "a das dores", false, {"GRA", "DAS", "DOR"}, {{1, 38}, {6, 43}, {9, 46}}},
        {"100%_A B C D E", false, {"100"}, {{1, 40}}},   // other signs than letters count as the rarest
        {"maria cla", true, {"CLA"}, {{7, 48}}},         // never a run across a blank
        {"SILVANA", false, {"ILV"}, {{2, 45}}},
        {" ARIA", false, {"ARI"}, {{1, 47}}},            // a tie keeps the first
        {"SILVA SILVA", false, {"ILV"}, {{2, 42}}},      // one run asked once, at the first word's places
    };
    for (const auto& c : casos) {
        const auto r = pacbusca::porNome(QString::fromUtf8(c.texto), true, false, c.militar);
        const int n = static_cast<int>(c.trigramas.size());
        EXPECT_EQ(s(r.condicao), buscaParcialEsperada(c.lugares)) << c.texto;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(s(r.parametros.value(QStringLiteral("TRIGRAMA%1").arg(i + 1)).toString()), c.trigramas[i]) << c.texto;
        EXPECT_FALSE(r.parametros.contains(QStringLiteral("TRIGRAMA%1").arg(n + 1))) << c.texto;
        const std::string limite = c.militar ? "SELECT FIRST 100" : "SELECT FIRST 200";
        const std::string percorre =
            "PLAN JOIN (P ORDER PACIENTE_A_NOME INDEX (" + buscaIndicesEsperados(c.lugares) + "), C INDEX (PK_CONVENIO)) ORDER BY P.A_NOME";
        if (n == 1) {
            EXPECT_EQ(s(r.limite), limite) << c.texto;
            EXPECT_EQ(s(r.ordem), percorre) << c.texto;
            EXPECT_EQ(r.teto, 0) << c.texto;
        } else {
            EXPECT_EQ(s(r.limite), limite + " X.*, COUNT(*) OVER () AS QTDBUSCA FROM (SELECT FIRST 2001") << c.texto;
            EXPECT_EQ(s(r.ordem), "PLAN JOIN (P INDEX (" + buscaIndicesEsperados(c.lugares) + "), C INDEX (PK_CONVENIO))) X ORDER BY X.A_NOME")
                << c.texto;
            EXPECT_EQ(r.teto, 2000) << c.texto;
            EXPECT_EQ(s(r.limiteSeLotada), limite) << c.texto;
            EXPECT_EQ(s(r.ordemSeLotada), percorre) << c.texto;
        }
    }
    EXPECT_EQ(s(pacbusca::porNome("jo  maria", true, false, false).parametros.value("BUSCA").toString()), "%JO%%%%MARIA%");
    // Only short words: the scan in the order of the name index.
    for (const auto& [texto, militar] : {std::pair{"MA SI", false}, {"ma si", true}, {"A", false}}) {
        const auto r = pacbusca::porNome(texto, true, false, militar);
        EXPECT_EQ(s(r.condicao), "WHERE (P.A_NOME LIKE :BUSCA ESCAPE '\\')") << texto;
        EXPECT_FALSE(r.parametros.contains("TRIGRAMA1")) << texto;
        EXPECT_EQ(s(r.ordem), "ORDER BY P.A_NOME") << texto;
        EXPECT_EQ(r.teto, 0) << texto;
    }
}

// With a sample of the names, each word's run is the one the fewest of its
// names hold (ties by the letters, then the first), not the one of the
// rarest letters. Counted by hand over the eight names: MAR 5 (MARIA,
// MARCOS, MARCELO, MARTA, MARQUES), ARI 1 and RIA 1 (MARIA); CLA 3, LAR 1,
// ARA 1 (CLARA); SIL, ILV and LVA 6 each; KLEIN's runs none.
TEST(BuscaPaciente, AmostraEscolheOTrechoQueMenosNomesTem)
{
    const pacbusca::Amostra a = pacbusca::Amostra::de({"MARIA SILVA", "MARCOS SILVA", "MARCELO SILVA", "MARTA SILVA", "JOAO MARQUES",
                                                       "CLARA SILVA", "CLAUDIA ROCHA", "CLAUDIO SILVA"},
                                                      8);
    EXPECT_EQ(a.trechos.value("MAR"), 5);
    EXPECT_EQ(a.trechos.value("ILV"), 6);
    EXPECT_EQ(a.nomes.front(), "CLARA SILVA");
    struct Caso {
        const char* texto;
        bool militar;
        std::vector<const char*> trigramas;
        BuscaLugares lugares;
    };
    const Caso casos[] = {
        {"MARIA", false, {"ARI"}, {{2, 47}}},                          // ARI and RIA hold one name, the same letters: the first
        {"CLARA SILVA", false, {"LAR", "ILV"}, {{2, 42}, {7, 47}}},   // LAR and ARA one name, LAR the rarer letters; SILVA's runs tie
        {"SILVA CLARA", false, {"ILV", "LAR"}, {{2, 42}, {7, 47}}},
        {"KLEIN MARIA", false, {"KLE", "ARI"}, {{1, 41}, {7, 47}}},   // runs no name of the sample holds: the letters
        {"clara mar", true, {"LAR"}, {{2, 43}}},   // one piece: CLA 3, LAR 1, ARA 1, "A M" has a blank, MAR 5
    };
    for (const auto& c : casos) {
        const auto r = pacbusca::porNome(QString::fromUtf8(c.texto), true, false, c.militar, QString(), true, &a);
        const int n = static_cast<int>(c.trigramas.size());
        EXPECT_EQ(s(r.condicao), buscaParcialEsperada(c.lugares)) << c.texto;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(s(r.parametros.value(QStringLiteral("TRIGRAMA%1").arg(i + 1)).toString()), c.trigramas[i]) << c.texto;
        EXPECT_FALSE(r.parametros.contains(QStringLiteral("TRIGRAMA%1").arg(n + 1))) << c.texto;
    }
}

// The sample also tells which way fills the first screen (the list's first
// fetch, 64 names) sooner over the table it stands for: walking the name
// index costs every name passed (about 0.1 us over a million patients) and
// the names holding the runs read on the way; sorting costs every name
// holding the runs (about 7 us) and every name holding the words (15 us
// more), at most 2001 before the walk. Extremes worked out by hand over a
// sample of 1,000 names standing for 1,000,000 patients (each sample name
// stands for 1,000 patients):
//  - a tenth of the names hold "CLARA SILVA", the first of them first in
//    order: the walk passes about 1,000 names; sorting would read 100,000
//    and walk anyway: walked, without the count;
//  - one name holds it, the last in order: the walk passes the whole index
//    (100 ms); sorting reads about 1,000 names (22 ms): sorted;
//  - names hold both runs, none the words in that order: nothing for the
//    walk to find before the index ends: sorted;
//  - one word: three tenths of the names hold ANA, from the first: walked;
//    one name holds CLARA, the last: sorted, with its ceiling.
TEST(BuscaPaciente, AmostraEscolheEntrePercorrerEOrdenar)
{
    const auto amostra = [](int comClara, bool noFim, int comAna) {
        QStringList nomes;
        for (int i = 0; i < 1000; ++i) {
            QString nome = QStringLiteral("%1 %2").arg(noFim ? QStringLiteral("ZULMIRA") : QStringLiteral("ABEL")).arg(i, 4, 10, QLatin1Char('0'));
            if (i < comClara) nome += QStringLiteral(" CLARA SILVA");
            else if (i < comClara + 100) nome += QStringLiteral(" SILVA CLARO DA CLAUDIA");
            else nome = QStringLiteral("BETO %1 SOUZA").arg(i, 4, 10, QLatin1Char('0'));
            if (i < comAna) nome += QStringLiteral(" ANA");
            nomes << nome;
        }
        return pacbusca::Amostra::de(nomes, 1000000);
    };
    struct Caso {
        const char* texto;
        pacbusca::Amostra amostra;
        bool percorre;
    };
    const Caso casos[] = {
        {"CLARA SILVA", amostra(100, false, 0), true},
        {"CLARA SILVA", amostra(1, true, 0), false},
        {"SILVA CLARA", amostra(0, false, 0), false},
        {"ANA", amostra(0, false, 300), true},
        {"CLARA", amostra(1, true, 0), false},
    };
    for (const auto& c : casos) {
        const auto r = pacbusca::porNome(QString::fromUtf8(c.texto), true, false, false, QString(), true, &c.amostra);
        // Which way, whatever places the runs take (worked out above).
        const auto percorre = [](const std::string& o) {
            return o.starts_with("PLAN JOIN (P ORDER PACIENTE_A_NOME INDEX (PACIENTE_NOME_G") &&
                   o.ends_with("), C INDEX (PK_CONVENIO)) ORDER BY P.A_NOME");
        };
        if (c.percorre) {
            EXPECT_EQ(s(r.limite), "SELECT FIRST 200") << c.texto;
            EXPECT_TRUE(percorre(s(r.ordem))) << c.texto << ": " << s(r.ordem);
            EXPECT_EQ(r.teto, 0) << c.texto;
        } else {
            EXPECT_EQ(s(r.limite), "SELECT FIRST 200 X.*, COUNT(*) OVER () AS QTDBUSCA FROM (SELECT FIRST 2001") << c.texto;
            EXPECT_TRUE(s(r.ordem).starts_with("PLAN JOIN (P INDEX (PACIENTE_NOME_G") &&
                        s(r.ordem).ends_with("), C INDEX (PK_CONVENIO))) X ORDER BY X.A_NOME"))
                << c.texto << ": " << s(r.ordem);
            EXPECT_EQ(r.teto, 2000) << c.texto;
            EXPECT_TRUE(percorre(s(r.ordemSeLotada))) << c.texto;
        }
    }
    // An empty sample (no patients yet) is no sample: several words sort first.
    const pacbusca::Amostra vazia = pacbusca::Amostra::de({}, 0);
    EXPECT_EQ(pacbusca::porNome("ANA", true, false, false, QString(), true, &vazia).teto, 0);
    EXPECT_EQ(pacbusca::porNome("CLARA SILVA", true, false, false, QString(), true, &vazia).teto, 2000);
}

TEST(BuscaPaciente, BotoesComparamOTextoSemBrancosFinais)
{
    EXPECT_EQ(s(pacbusca::porIdentidade("MG 1 ").parametros.value("BUSCA").toString()), "MG 1");
    EXPECT_EQ(s(pacbusca::porMatricula("ab1").parametros.value("BUSCA").toString()), "AB1");
    EXPECT_EQ(s(pacbusca::porMae("rita ").condicao), "WHERE (UPPER(P.MAE) = :BUSCA)");
    // One document: its rows are sorted, not read along the name index.
    EXPECT_EQ(s(pacbusca::porMae("rita").ordem), "ORDER BY P.A_NOME || ''");
    EXPECT_EQ(s(pacbusca::porNome("52998224725", false, false, false).ordem), "ORDER BY P.A_NOME || ''");
    EXPECT_EQ(s(pacbusca::porNome("MARIA", false, false, false).ordem), "ORDER BY P.A_NOME");
}

// The phonetic search through PACIENTE_FONETICO finds the patients the
// scan of every key (NOMEFONETICO LIKE '%key%') finds, while the trigger
// follows inserts, changed keys and codes, and deletes: keys found across
// words and inside a word, twice in one name, longer than the 16 characters
// indexed, two names sharing the first 16, empty and null keys.
class BuscaFoneticaBanco : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco = tav::test::freshDatabase();
        executa(QStringLiteral("DELETE FROM PACIENTE"));   // the demo's
    }

    void executa(const QString& sql, const QVariantMap& valores = {})
    {
        db::Query q(banco.get(), banco->defaultTransaction());
        q.setSql(sql);
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) q.setParam(it.key(), it.value());
        q.execSQL();
    }
    void paciente(int codigo, const QString& nome)
    {
        executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NOMEFONETICO) VALUES (:C, :N, :F)"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("N"), nome}, {QStringLiteral("F"), Fonetiza(nome)}});
    }
    std::vector<int> codigos(const QString& sql, const QVariantMap& parametros)
    {
        db::Query q(banco.get(), banco->defaultTransaction());
        q.setSql(sql);
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) q.setParam(it.key(), it.value());
        q.open();
        std::vector<int> r;
        for (; !q.eof(); q.next()) r.push_back(q.field(0)->asInteger());
        return r;
    }
    // The search as the list runs it, and the scan.
    std::vector<int> pelaBusca(const QString& texto)
    {
        const pacbusca::Condicao c = pacbusca::porNome(texto, false, true, false);
        return codigos(QStringLiteral("SELECT P.CODIGOPAC FROM PACIENTE P ") + c.condicao + QStringLiteral(" ORDER BY 1"), c.parametros);
    }
    std::vector<int> pelaLeitura(const QString& texto)
    {
        const QVariantMap p{{QStringLiteral("F"), pacbusca::porNome(texto, false, true, false).parametros.value(QStringLiteral("FONETICA"))}};
        return codigos(QStringLiteral("SELECT CODIGOPAC FROM PACIENTE WHERE NOMEFONETICO LIKE :F ORDER BY 1"), p);
    }
    void comparaTodas()
    {
        for (const char* texto : {"SILVA", "ANA", "CLARA SILVA", "RIA", "SILVANA", "PHILIPPI WANDERLEY XAVIER QUEIROZ",
                                  "FERNANDA CRISTINA GONCALVES", "FERNANDA CRISTINA GOMES", "FERNANDA CRISTINA", "KLARA PEREYRA",
                                  "ZZZ", "S"}) {
            EXPECT_EQ(pelaBusca(QLatin1String(texto)), pelaLeitura(QLatin1String(texto))) << texto;
        }
    }

    std::unique_ptr<db::Database> banco;
};

TEST_F(BuscaFoneticaBanco, AchaOsMesmosPacientesQueALeituraDeTodos)
{
    paciente(1, QStringLiteral("MARIA CLARA SILVA"));
    paciente(2, QStringLiteral("ANA MARIANA"));
    paciente(3, QStringLiteral("JOSE DA SILVA SAURO"));
    paciente(4, QStringLiteral("CLARA SILVANA"));
    paciente(5, QStringLiteral("PHILIPPI WANDERLEY XAVIER QUEIROZ KLEIN"));
    paciente(6, QStringLiteral("FERNANDA CRISTINA GONCALVES"));
    paciente(7, QStringLiteral("FERNANDA CRISTINA GOMES"));
    paciente(8, QStringLiteral("MARIA CLARA SILVA"));
    paciente(9, QStringLiteral("ANNA KLARA PEREYRA"));
    executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NOMEFONETICO) VALUES (10, 'SEM CHAVE', '')"));
    executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (11, 'CHAVE NULA')"));
    // Worked out by hand: "silva" is "siuva", found in both Silvas, in
    // Silvana, and after the connector "da" dropped.
    EXPECT_EQ(pelaBusca(QStringLiteral("SILVA")), (std::vector<int>{1, 3, 4, 8}));
    // Sixteen characters in common, the rest apart.
    EXPECT_EQ(pelaBusca(QStringLiteral("FERNANDA CRISTINA GONCALVES")), (std::vector<int>{6}));
    comparaTodas();

    // A changed name, a changed code and a deleted patient.
    executa(QStringLiteral("UPDATE PACIENTE SET A_NOME = 'CLARA SOUZA', NOMEFONETICO = :F WHERE CODIGOPAC = 4"), {{QStringLiteral("F"), Fonetiza(QStringLiteral("CLARA SOUZA"))}});
    executa(QStringLiteral("UPDATE PACIENTE SET CODIGOPAC = 20 WHERE CODIGOPAC = 1"));
    executa(QStringLiteral("DELETE FROM PACIENTE WHERE CODIGOPAC = 3"));
    EXPECT_EQ(pelaBusca(QStringLiteral("SILVA")), (std::vector<int>{8, 20}));
    comparaTodas();
    EXPECT_EQ(codigos(QStringLiteral("SELECT COUNT(*) FROM PACIENTE_FONETICO WHERE CODIGOPAC IN (1, 3)"), {}), (std::vector<int>{0}));
}

TEST_F(BuscaFoneticaBanco, OScriptPreencheOsPacientesQueJaHavia)
{
    paciente(1, QStringLiteral("MARIA CLARA SILVA"));
    paciente(2, QStringLiteral("PHILIPPI WANDERLEY XAVIER QUEIROZ KLEIN"));
    paciente(3, QStringLiteral("ANA MARIANA"));
    executa(QStringLiteral("DELETE FROM PACIENTE_FONETICO"));
    // The schema script's own filling of the rows already there.
    QFile f(QStringLiteral(TAV_SOURCE_DIR "/schema/main/977_paciente_fonetico.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int blocos = 0;
    for (const QString& comando : db::Script::split(QString::fromUtf8(f.readAll())))
        if (comando.contains(QLatin1String("INSERT INTO PACIENTE_FONETICO")) && comando.contains(QLatin1String("WITH RECURSIVE"))) {
            executa(comando);
            ++blocos;
        }
    ASSERT_EQ(blocos, 1);
    EXPECT_EQ(pelaBusca(QStringLiteral("SILVA")), (std::vector<int>{1}));
    EXPECT_EQ(pelaBusca(QStringLiteral("ANA")), (std::vector<int>{3}));
    comparaTodas();
}

// The partial search through PACIENTE_NOME_TRIGRAMA finds the patients the
// scan of every name (A_NOME LIKE :BUSCA) finds, while the trigger follows
// inserts, changed names and codes, and deletes: words in the middle of a
// name and inside a word, several words, words in the wrong order, short
// fragments, accents, the user's own % and _, a name of 50 characters.
class BuscaParcialBanco : public BuscaFoneticaBanco {
protected:
    void pacientes()
    {
        paciente(1, QStringLiteral("MARIA CLARA SILVA"));
        paciente(2, QStringLiteral("ANA MARIANA"));
        paciente(3, QStringLiteral("JOS\u00c9 DA SILVA SAURO"));
        paciente(4, QStringLiteral("CLARA SILVANA"));
        paciente(5, QStringLiteral("JOAO PEDRO DE SOUZA"));
        paciente(6, QStringLiteral("JO\u00c3O BATISTA"));
        paciente(7, QStringLiteral("MARIA DAS GRACAS SILVA"));
        paciente(8, QStringLiteral("100%_A B C D E"));
        paciente(9, QStringLiteral("SILVA SILVA"));
        paciente(10, QStringLiteral("MARIA  CLARA"));
        paciente(11, QStringLiteral("PHILIPPI WANDERLEY XAVIER QUEIROZ KLEIN SANTOS ABC"));   // 50 characters
        paciente(12, QStringLiteral("1000A B"));
        executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (13, '')"));
        executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC) VALUES (14)"));
    }
    // Every patient on the demo's first insurer: the list joins it. The
    // patients on it already are not written again (each write of a row
    // reckons its 48 name indexes' keys).
    void noConvenio()
    {
        executa(QStringLiteral("UPDATE PACIENTE SET CONVENIO = (SELECT MIN(CONVENIO) FROM CONVENIO) "
                               "WHERE CONVENIO IS DISTINCT FROM (SELECT MIN(CONVENIO) FROM CONVENIO)"));
    }
    // The patient list's statement (its lines, as the window keeps them),
    // opened as the list opens it; the rows in the order shown.
    std::vector<int> naLista(const QString& texto, bool militar = false, bool* lotada = nullptr)
    {
        const pacbusca::Condicao c = pacbusca::porNome(texto, true, false, militar, QString(), true, amostra);
        db::Query q(banco.get(), banco->defaultTransaction());
        q.setSql(QStringList{QStringLiteral("SELECT FIRST 100 "),
                             QStringLiteral("P.A_NOME, P.CODIGOPAC, P.CONVENIO|| ' - ' || C.A_NOME AS NOMECONVENIO, ' ' AS TEL"),
                             QStringLiteral("FROM PACIENTE P"), QStringLiteral("INNER JOIN CONVENIO C ON (C.CONVENIO=P.CONVENIO)"),
                             QStringLiteral("WHERE (1=1)"), QStringLiteral("ORDER BY P.A_NOME")});
        pacbusca::abreLista(&q, c);
        if (lotada) *lotada = c.teto > 0 && !q.findField(QStringLiteral("QTDBUSCA"));
        std::vector<int> r;
        for (; !q.eof(); q.next()) r.push_back(q.fieldByName(QStringLiteral("CODIGOPAC"))->asInteger());
        return r;
    }
    // The search as the list runs it, and the scan it replaces.
    std::vector<int> pelaBusca(const QString& texto, bool militar = false)
    {
        noConvenio();
        std::vector<int> r = naLista(texto, militar);
        std::sort(r.begin(), r.end());
        return r;
    }
    std::vector<int> pelaLeitura(const QString& texto, bool militar = false)
    {
        const QVariantMap p{{QStringLiteral("B"), pacbusca::porNome(texto, true, false, militar).parametros.value(QStringLiteral("BUSCA"))}};
        return codigos(QStringLiteral("SELECT CODIGOPAC FROM PACIENTE WHERE A_NOME LIKE :B ESCAPE '\\' ORDER BY 1"), p);
    }
    void comparaTodas()
    {
        for (const char* texto : {"SILVA", "CLARA SILVA", "SILVA CLARA", "ARIA", "RIA CLA", "MARIA SILVA", "DA SILVA SAURO", "JOAO",
                                  "Jo\xc3\xa3o", "GRA\xc3\x87" "AS", "gracas silva", "MARIA CLARA", "MARIA  CLARA", "A CLARA",
                                  "100%_A", "100%", "_A B", "A B C D E", "100%_A B C D E", "B C D E", "ANA", "ANA MARIANA",
                                  "SILVA SILVA", "SILVA SILVA SILVA", "ANTOS AB", "KLEIN SANTOS AB", "SANTOS ABC", "PHILIPPI ABC", "WANDERLEY SANTOS", "ZZZ", "A", "MA",
                                  "S A U R O", "IA  CL", "   ",
                                  "LVA SIL", "ANA SILVAN", "AURO SIL", "100 ABC",
                                  // SILVANA holds SILVA and ANA, but not one after the other.
                                  "SILVA ANA", "SILVA SAURO", "XAVIER ABC"}) {
            for (bool militar : {false, true})
                EXPECT_EQ(pelaBusca(QString::fromUtf8(texto), militar), pelaLeitura(QString::fromUtf8(texto), militar))
                    << texto << (militar ? " (militar)" : "");
        }
    }
    // The sample the list's searches take their runs and their way from
    // (none: the letters' frequencies).
    const pacbusca::Amostra* amostra = nullptr;
};

TEST_F(BuscaParcialBanco, AchaOsMesmosPacientesQueALeituraDeTodos)
{
    pacientes();
    // Worked out by hand: the words in order, anywhere, inside a word too.
    EXPECT_EQ(pelaBusca(QStringLiteral("CLARA SILVA")), (std::vector<int>{1, 4}));
    EXPECT_EQ(pelaBusca(QStringLiteral("SILVA CLARA")), (std::vector<int>{}));
    EXPECT_EQ(pelaBusca(QStringLiteral("ARIA")), (std::vector<int>{1, 2, 7, 10}));
    EXPECT_EQ(pelaBusca(QStringLiteral("DA SILVA")), (std::vector<int>{3, 7}));   // "DAS GRACAS SILVA" too
    EXPECT_EQ(pelaBusca(QStringLiteral("SILVA SILVA")), (std::vector<int>{9}));
    // The user's % and _ are letters; the word after them is found after them.
    EXPECT_EQ(pelaBusca(QStringLiteral("100%_A")), (std::vector<int>{8}));
    EXPECT_EQ(pelaBusca(QStringLiteral("100% B")), (std::vector<int>{8}));
    EXPECT_EQ(pelaBusca(QStringLiteral("KLEIN SANTOS ABC")), (std::vector<int>{11}));
    comparaTodas();

    // A changed name, a changed code and a deleted patient.
    executa(QStringLiteral("UPDATE PACIENTE SET A_NOME = 'CLARA SOUZA' WHERE CODIGOPAC = 4"));
    executa(QStringLiteral("UPDATE PACIENTE SET CODIGOPAC = 20 WHERE CODIGOPAC = 1"));
    executa(QStringLiteral("DELETE FROM PACIENTE WHERE CODIGOPAC = 9"));
    executa(QStringLiteral("UPDATE PACIENTE SET A_NOME = 'ROSA SILVA' WHERE CODIGOPAC = 14"));
    EXPECT_EQ(pelaBusca(QStringLiteral("SILVA")), (std::vector<int>{3, 7, 14, 20}));
    EXPECT_EQ(pelaBusca(QStringLiteral("CLARA SILVA")), (std::vector<int>{20}));
    comparaTodas();
    EXPECT_EQ(pelaBusca(QStringLiteral("CLARA SOUZA")), (std::vector<int>{4}));
    EXPECT_EQ(pelaBusca(QStringLiteral("SILVANA")), (std::vector<int>{}));
}

// More names holding both words than the first read takes (2001): the list
// walks the name index and shows the first names in order, as the scan
// does; the words the other way round, which those names do not hold in
// that order, find the few that do, from the first read alone.
TEST_F(BuscaParcialBanco, MuitosNomesComAsPalavrasMostramOsPrimeirosEmOrdem)
{
    pacientes();
    executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2100) DO BEGIN "
                           "INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (1000 + :I, 'CLARA ' || LPAD(2100 - :I, 4, '0') || ' SILVA'); "
                           "I = I + 1; END END"));
    paciente(50, QStringLiteral("SILVA CLARA"));
    paciente(51, QStringLiteral("ZULMIRA SILVA DA CLARA"));
    noConvenio();
    bool lotada = false;
    const std::vector<int> lista = naLista(QStringLiteral("CLARA SILVA"), false, &lotada);
    EXPECT_TRUE(lotada);
    // Worked out by hand: "CLARA 0001 SILVA" (code 3099) to "CLARA 0200
    // SILVA" (2900); the other holders, "CLARA SILVANA" and "MARIA CLARA
    // SILVA", sort after them.
    ASSERT_EQ(lista.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(lista[static_cast<size_t>(i)], 3099 - i) << i;
    EXPECT_EQ(naLista(QStringLiteral("SILVA CLARA"), false, &lotada), (std::vector<int>{50, 51}));
    EXPECT_FALSE(lotada);
    EXPECT_EQ(pelaBusca(QStringLiteral("SILVA CLARA")), pelaLeitura(QStringLiteral("SILVA CLARA")));
}

// The sample read from the table: every name of a small one, each counted
// once per run it holds; the searches it steers, whichever way each goes,
// show the scan's patients, as the sample of the table itself and as the
// same names standing for a million patients (which turns most of them to
// the walk).
TEST_F(BuscaParcialBanco, AmostraDoBancoNaoMudaOsPacientesAchados)
{
    pacientes();
    banco->defaultTransaction()->commit();
    const pacbusca::Amostra lida = pacbusca::leAmostra(banco.get());
    // 14 patients, 13 names (one null); "SILVA SILVA" counted once.
    EXPECT_EQ(lida.total, 14);
    ASSERT_EQ(lida.nomes.size(), 13);
    EXPECT_TRUE(std::is_sorted(lida.nomes.begin(), lida.nomes.end()));
    EXPECT_EQ(lida.trechos.value("ILV"), 5);   // 1, 3, 4, 7, 9
    EXPECT_EQ(lida.trechos.value("CLA"), 3);   // 1, 4, 10
    EXPECT_EQ(lida.trechos.value("ZZZ"), 0);
    EXPECT_EQ(pacbusca::amostraDe(banco.get())->nomes, lida.nomes);
    amostra = &lida;
    comparaTodas();
    const pacbusca::Amostra milhao = pacbusca::Amostra::de(lida.nomes, 1000000);
    amostra = &milhao;
    comparaTodas();
    EXPECT_EQ(pelaBusca(QStringLiteral("CLARA SILVA")), (std::vector<int>{1, 4}));
    EXPECT_EQ(pelaBusca(QStringLiteral("SILVA CLARA")), (std::vector<int>{}));
}

// A table of more codes than the sample reads whole: 16 slices spread over
// the codes, each below the next one's first code, so no patient is read
// twice; 3,000 patients on every tenth code of 30,000 are all read (fewer
// than 500 a slice), and the patients per code give the table's size.
TEST_F(BuscaParcialBanco, AmostraEmFatiasEstimaOsPacientes)
{
    executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 3000) DO BEGIN "
                           "INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (10 * :I, 'PACIENTE ' || :I); I = I + 1; END END"));
    banco->defaultTransaction()->commit();
    const pacbusca::Amostra a = pacbusca::leAmostra(banco.get());
    EXPECT_EQ(a.nomes.size(), 3000);
    EXPECT_NEAR(a.total, 3000, 1);
    EXPECT_EQ(a.trechos.value("PAC"), 3000);
    EXPECT_EQ(a.trechos.value(" 29"), 111);   // 29, 290-299, 2900-2999
}

// The index changes with the patient's row, in its transaction: a rename
// undone leaves the index as it was, one committed is found at once.
TEST_F(BuscaParcialBanco, OIndiceSegueATransacaoQueGravaOPaciente)
{
    pacientes();
    banco->defaultTransaction()->commit();
    {
        db::Transaction tr(banco.get());
        db::Query q(banco.get(), &tr);
        q.setSql(QStringLiteral("UPDATE PACIENTE SET A_NOME = 'ROSA KLEIN' WHERE CODIGOPAC = 1"));
        q.execSQL();
        db::Query dentro(banco.get(), &tr);
        // "ROSA KLEIN": KLE at the sixth place.
        dentro.setSql(QStringLiteral("SELECT COUNT(*) FROM PACIENTE P WHERE SUBSTRING(P.A_NOME FROM 6 FOR 3) = 'KLE' "
                                     "PLAN (P INDEX (PACIENTE_NOME_G06))"));
        dentro.open();
        EXPECT_EQ(dentro.field(0)->asInteger(), 1);
        dentro.close();
        tr.rollback();
    }
    EXPECT_EQ(pelaBusca(QStringLiteral("CLARA SILVA")), (std::vector<int>{1, 4}));
    EXPECT_EQ(pelaBusca(QStringLiteral("ROSA KLEIN")), (std::vector<int>{}));
    executa(QStringLiteral("UPDATE PACIENTE SET A_NOME = 'ROSA KLEIN' WHERE CODIGOPAC = 1"));
    banco->defaultTransaction()->commit();
    EXPECT_EQ(pelaBusca(QStringLiteral("ROSA KLEIN")), (std::vector<int>{1}));
    EXPECT_EQ(pelaBusca(QStringLiteral("CLARA SILVA")), (std::vector<int>{4}));
    comparaTodas();
}

// A database the schema upgrade has not given the indexes yet (or only
// part of them): the list asks once and reads the names, with the same
// rows, rather than failing on what is missing.
TEST_F(BuscaParcialBanco, SemOsIndicesAListaLeOsNomes)
{
    pacientes();
    banco->defaultTransaction()->commit();
    EXPECT_TRUE(pacbusca::temIndicesBusca(banco.get()));
    // The objects go on an attachment that has not used them.
    const QString arquivo = banco->databaseName();
    banco->disconnect();
    banco = std::make_unique<db::Database>();
    banco->setDatabaseName(arquivo);
    banco->setUserName(QStringLiteral("SYSDBA"));
    executa(QStringLiteral("DROP INDEX PACIENTE_NOME_G48"));
    banco->defaultTransaction()->commit();
    ASSERT_FALSE(pacbusca::temIndicesBusca(banco.get()));
    for (int k = 1; k < 48; ++k) executa(QStringLiteral("DROP INDEX PACIENTE_NOME_G%1").arg(k, 2, 10, QLatin1Char('0')));
    banco->defaultTransaction()->commit();
    for (const char* texto : {"CLARA SILVA", "SILVA", "JOSE DA SILVA"}) {
        for (bool fonetica : {false, true}) {
            const pacbusca::Condicao c = pacbusca::porNome(QLatin1String(texto), !fonetica, fonetica, false, QString(), false);
            EXPECT_FALSE(c.condicao.contains(QLatin1String("INNER JOIN")) || c.condicao.contains(QLatin1String("SUBSTRING")) ||
                         c.ordem.contains(QLatin1String("PLAN")))
                << texto;
            EXPECT_EQ(codigos(QStringLiteral("SELECT P.CODIGOPAC FROM PACIENTE P ") + c.condicao + QStringLiteral(" ORDER BY 1"),
                              c.parametros),
                      fonetica ? BuscaFoneticaBanco::pelaLeitura(QLatin1String(texto)) : pelaLeitura(QLatin1String(texto)))
                << texto;
        }
    }
    EXPECT_EQ(pelaLeitura(QStringLiteral("CLARA SILVA")), (std::vector<int>{1, 4}));
    EXPECT_EQ(pelaLeitura(QStringLiteral("SILVA")), (std::vector<int>{1, 3, 4, 7, 9}));
}

// The schema's script over patients already there (as the upgrade runs it
// on an older database): the indexes are built from their names.
TEST_F(BuscaParcialBanco, OScriptIndexaOsPacientesQueJaHavia)
{
    pacientes();
    banco->defaultTransaction()->commit();
    const QString arquivo = banco->databaseName();
    banco->disconnect();
    banco = std::make_unique<db::Database>();
    banco->setDatabaseName(arquivo);
    banco->setUserName(QStringLiteral("SYSDBA"));
    for (int k = 1; k <= 48; ++k) executa(QStringLiteral("DROP INDEX PACIENTE_NOME_G%1").arg(k, 2, 10, QLatin1Char('0')));
    banco->defaultTransaction()->commit();
    ASSERT_FALSE(pacbusca::temIndicesBusca(banco.get()));
    db::Script(*banco).runFile(QStringLiteral(TAV_SOURCE_DIR "/schema/main/988_paciente_nome_trigrama.sql"));
    banco->defaultTransaction()->commit();
    ASSERT_TRUE(pacbusca::temIndicesBusca(banco.get()));
    EXPECT_EQ(pelaBusca(QStringLiteral("CLARA SILVA")), (std::vector<int>{1, 4}));
    EXPECT_EQ(pelaBusca(QStringLiteral("KLEIN SANTOS ABC")), (std::vector<int>{11}));
    comparaTodas();
}

}  // namespace
