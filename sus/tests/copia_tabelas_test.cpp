// The copy tools between price tables on two small tables worked by hand:
// which services each tool changes, which it leaves, what it counts, and a
// save that fails undoing everything the tool had written.
#include <gtest/gtest.h>

#include <QtCore/QVariant>
#include <functional>
#include <string>
#include <utility>

#include "data/tests/DataFixture.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "sus/CopiaTabelas.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Destination services pair with origin ones by code: 9201 with 9101, 9204 with 9104 and 9202 with
// 9102. 9203 shares just its name with 9103, so it shows whether a tool matches by anything but
// the code.
class CopiaTabelas : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (91, 'ORIGEM', '1')");
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (92, 'DESTINO', '1')");
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (93, 'SUS', '8')");
        // The values follow the column list of the INSERT below. The doubled quotes are SQL
        // escapes for one quote, and \r\n puts a real line break into the text, both of which the
        // orientation copy must keep.
        const char* linhas[] = {
            // origin 91
            "9101, 91, '00', '10101012', 'CONSULTA EM CONSULTORIO', 'CONSULTA', 'CONSULTA', 3, 'CON', 'H', 10, 5, NULL, 'Jejum de 8 horas, traga o ''pedido''\r\nsegunda linha'",
            "9104, 91, '00', '10101020', 'CONSULTA EM DOMICILIO', 'DOMICILIO', 'DOMICILIO', 2, 'DOM', 'H', NULL, NULL, NULL, 'Ligue antes'",
            "9102, 91, '00', '40301630', 'HEMOGRAMA COMPLETO', 'HEMO', 'HEMOGRAMA', 0, 'HMG', 'L', NULL, NULL, NULL, NULL",
            "9103, 91, '00', '40302040', 'GLICOSE', 'GLI', 'GLICOSE', 1, 'GLI', 'L', NULL, NULL, NULL, NULL",
            // destination 92
            "9201, 92, '00', '10101012', 'consulta', NULL, NULL, 1, NULL, 'H', NULL, NULL, NULL, 'VELHA'",
            "9204, 92, '00', '10101020', 'outra', NULL, NULL, 2, 'XYZ', 'H', NULL, NULL, '3', NULL",
            "9202, 92, '00', '40301630', 'HEMOGRAMA COMPLETO', 'HEMO', 'HEMOGRAMA', 0, 'HMG', 'L', NULL, NULL, NULL, 'ANTIGA'",
            "9203, 92, '00', '99999999', 'GLICOSE', NULL, NULL, 0, NULL, 'L', NULL, NULL, NULL, NULL",
            // a SUS table
            "9301, 93, '03', '01010072', 'CONSULTA', NULL, NULL, 0, NULL, 'H', NULL, NULL, NULL, NULL",
            "9302, 93, '04', '10101012', 'CIRURGIA', NULL, NULL, 0, NULL, 'C', NULL, NULL, NULL, NULL",
        };
        for (const char* l : linhas)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, TABELA, GRUPOSUS, A_CODAMB, A_NOME, APELIDO, A_RESUMO, A_PORTE, LAB, A_TIPO, "
                                   "COTA, FPO, CODIGO, OBSERVACAO) VALUES (%1)")
                        .arg(QString::fromUtf8(l)));
    }
    // Reads one column of a service as text. NULL comes back as "-", which keeps it apart from an
    // empty value, and the trim removes the padding of fixed-width columns.
    std::string coluna(const char* col, int chave)
    {
        // A column name cannot be a query parameter, so it is put into the text, while the key is
        // bound as :P0.
        const QVariant v = valor(QStringLiteral("SELECT %1 FROM SERVICOS WHERE CODIGOSERV = :P0").arg(QLatin1String(col)), {chave});
        return v.isNull() ? std::string("-") : s(v.toString().trimmed());
    }
};

}  // namespace

TEST_F(CopiaTabelas, OneColumnFromAnotherTableByCode)
{
    // alterados is the number of services whose value really changed, not of those whose code
    // matched.
    struct Caso {
        int opcao;
        int alterados;
        const char* coluna;
        const char* em9201;
        const char* em9204;
    };
    // 9203's code is not in the origin; 9202 already holds the origin's values.
    // One after the other on the same tables (each option its own column).
    const Caso casos[] = {
        {0, 0, "A_PORTE", "1", "2"},
        {10, 0, "A_PORTE", "1", "2"},
        {1, 1, "A_PORTE", "3", "2"},         // 9204's port equals the source's: not counted
        {2, 2, "LAB", "CON", "DOM"},         // the mnemonic
        {4, 0, "A_TIPO", "H", "H"},          // every type already the same
    };
    for (const Caso& c : casos) {
        // The destination comes before the origin in the arguments. Option 1 changes just 9201,
        // from 1 to 3; option 2 fills the empty LAB of 9201 and replaces XYZ in 9204, which makes
        // 2. Options 0 and 10 write nothing.
        EXPECT_EQ(copia::copiaColuna(*sgbd->TransFatura, 92, 91, c.opcao), c.alterados) << c.opcao;
        EXPECT_EQ(coluna(c.coluna, 9201), c.em9201) << c.opcao;
        EXPECT_EQ(coluna(c.coluna, 9204), c.em9204) << c.opcao;
        // 9203 has no partner by code, so it keeps its fixture value under each option: no LAB,
        // type L, port 0.
        EXPECT_EQ(coluna(c.coluna, 9203), c.opcao == 2 ? "-" : c.opcao == 4 ? "L" : "0") << c.opcao;
    }
    EXPECT_EQ(s(QString::fromLatin1(copia::colunaDaOpcao(9))), "A_FILME");
    EXPECT_EQ(s(QString::fromLatin1(copia::colunaDaOpcao(7))), "GRAUPARTICIPACAO");
}

TEST_F(CopiaTabelas, NamesAndNicknamesGoOnlyToTheSameGroupAndCode)
{
    // The keys are services of the origin, 92 is the destination table and 7 the user to record.
    const copia::Apelidos r = copia::copiaApelidos(*sgbd->TransFatura, {9101, 9102, 9103, 9104}, 92, 7);
    // 9101 and 9104 are copied. 9102 matches 9202 with equal values and 9103 finds no code, so
    // neither counts. The differing OBSERVACAO of 9202 plays no part, as this tool does not copy
    // it.
    EXPECT_EQ(r.copiados, 2);
    // Group and code of 9104, the last key in the list and also the last one copied.
    EXPECT_EQ(s(r.ultimoGrupo + QLatin1Char('/') + r.ultimoCodigo), "00/10101020");
    // 9201 took every column; its empty CODIGO takes the user.
    EXPECT_EQ(coluna("A_NOME", 9201) + "|" + coluna("APELIDO", 9201) + "|" + coluna("A_RESUMO", 9201) + "|" + coluna("LAB", 9201) + "|" +
                  coluna("COTA", 9201) + "|" + coluna("FPO", 9201) + "|" + coluna("A_PORTE", 9201),
              "CONSULTA EM CONSULTORIO|CONSULTA|CONSULTA|CON|10|5|3");
    // The user goes into A_CODIGO of a service that is written, but into CODIGO just when that is
    // empty: 9201 gets 7 in both, while 9204 below keeps its 3.
    EXPECT_EQ(coluna("CODIGO", 9201) + "|" + coluna("A_CODIGO", 9201), "7|7");
    // 9204 keeps its own CODIGO.
    EXPECT_EQ(coluna("A_NOME", 9204) + "|" + coluna("CODIGO", 9204) + "|" + coluna("A_CODIGO", 9204), "CONSULTA EM DOMICILIO|3|7");
    // Already equal: not written at all.
    EXPECT_EQ(coluna("A_CODIGO", 9202), "-");
    // Found only by its name: untouched.
    EXPECT_EQ(coluna("APELIDO", 9203) + "|" + coluna("A_CODIGO", 9203), "-|-");
    // Committed.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT A_CODIGO FROM SERVICOS WHERE CODIGOSERV = 9204")).toInt(), 7);
}

TEST_F(CopiaTabelas, DegreeAndOrientations)
{
    // Only the services of the list's table take the degree.
    EXPECT_EQ(copia::copiaGrau(*sgbd->TransFatura, {9201, 9202, 9101}, 92, QStringLiteral("06")), 2);
    // The three results are joined without a separator: 06 for 9201, 06 for 9202, and "-" for
    // 9101, which belongs to table 91 and is passed over although its key was given.
    EXPECT_EQ(coluna("GRAUPARTICIPACAO", 9201) + coluna("GRAUPARTICIPACAO", 9202) + coluna("GRAUPARTICIPACAO", 9101), "0606-");

    // To the same table: nothing.
    EXPECT_EQ(copia::copiaOrientacoes(*sgbd->TransFatura, 91, 91), 0);
    // Counts 9201, 9204 and 9202. The last counts because its ANTIGA is cleared: an origin without
    // orientations empties the destination, so this copy can remove text.
    EXPECT_EQ(copia::copiaOrientacoes(*sgbd->TransFatura, 91, 92), 3);
    EXPECT_EQ(coluna("OBSERVACAO", 9201), "Jejum de 8 horas, traga o 'pedido'\r\nsegunda linha");   // quotes and the break kept
    EXPECT_EQ(coluna("OBSERVACAO", 9204), "Ligue antes");
    EXPECT_EQ(coluna("OBSERVACAO", 9202), "-");   // the origin has none: none
    EXPECT_EQ(coluna("OBSERVACAO", 9203), "-");

    // Text over the limit is cut to exactly 30 characters, and shorter text comes back unchanged,
    // without padding.
    EXPECT_EQ(s(copia::cortaTexto(QString(40, QLatin1Char('A')), 30)), std::string(30, 'A'));
    EXPECT_EQ(s(copia::cortaTexto(QStringLiteral("CURTO"), 30)), "CURTO");
}

TEST_F(CopiaTabelas, TheOriginRangeIsByCodeOnlyOnASusTable)
{
    // Runs the SELECT built for a range and returns the keys in the order they come, each followed
    // by a space, so one comparison checks both the filter and the sorting.
    const auto chaves = [this](const copia::Faixa& f, bool sus) {
        copia::Parametros p;
        // selectOrigem returns the text and fills p with the values for it, so both must come from
        // the same call. The values are bound once setSql has given the query its parameters.
        const QString sql = copia::selectOrigem(f, sus, &p);
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        for (const auto& [nome, v] : p) q.setParam(nome, v);
        std::string r;
        for (q.open(); !q.eof(); q.next()) r += std::to_string(q.field(0)->asInteger()) + " ";
        return r;
    };
    copia::Faixa f;
    f.tabela = 91;
    // The order is that of the codes, not of the keys: 9104 has 10101020 and so comes before 9102
    // with 40301630.
    EXPECT_EQ(chaves(f, false), "9101 9104 9102 9103 ");
    f.codigo1 = QStringLiteral("10101020");
    f.codigo2 = QStringLiteral("40301630");
    // Both ends belong to the range: the two services found are exactly those whose codes were
    // given as limits.
    EXPECT_EQ(chaves(f, false), "9104 9102 ");
    f.tipo = QStringLiteral("L");
    // The range set above still holds, and the type narrows it: 9104 is of type H and drops out.
    EXPECT_EQ(chaves(f, false), "9102 ");
    copia::Faixa sus;
    sus.tabela = 93;
    // Read as a filter, group 04 would leave just 9302. That 9301 of group 03 also comes shows the
    // range ignores it.
    sus.grupo1 = sus.grupo2 = QStringLiteral("04");
    EXPECT_EQ(chaves(sus, true), "9301 9302 ");   // the groups are not read
    // A lower limit alone is enough, and the empty codigo2 sets no upper one. 01010072 falls below
    // 10000000 and 10101012 does not.
    sus.codigo1 = QStringLiteral("10000000");
    EXPECT_EQ(chaves(sus, true), "9302 ");
}

TEST_F(CopiaTabelas, ASaveThatFailsLeavesEveryServiceOfTheToolAsItWas)
{
    // The exception has to exist before the trigger that names it can be created.
    executa("CREATE EXCEPTION E_COPIA_TESTE 'recusado'");
    // Refuses the update of 9204 and of no other service, so a tool has already written 9201 when
    // it fails. That earlier write is what must be undone.
    executa("CREATE TRIGGER T_COPIA_TESTE FOR SERVICOS ACTIVE BEFORE UPDATE POSITION 9 AS BEGIN "
            "IF (NEW.CODIGOSERV = 9204) THEN EXCEPTION E_COPIA_TESTE; END");
    // Each call would change both 9201 and 9204, otherwise it would not reach the trigger or would
    // leave nothing to undo. They run in turn on the same rows, so each also depends on the one
    // before having restored them.
    const std::pair<const char*, std::function<void()>> ferramentas[] = {
        {"portes", [this] { copia::copiaColuna(*sgbd->TransFatura, 92, 91, 2); }},
        {"apelidos", [this] { copia::copiaApelidos(*sgbd->TransFatura, {9101, 9104}, 92, 7); }},
        {"grau", [this] { copia::copiaGrau(*sgbd->TransFatura, {9201, 9204}, 92, QStringLiteral("06")); }},
        {"orientacoes", [this] { copia::copiaOrientacoes(*sgbd->TransFatura, 91, 92); }},
    };
    for (const auto& [nome, roda] : ferramentas) {
        // The failure has to reach the caller as an exception, after the tool has undone its
        // writes. The four columns joined must read as in the fixture: three NULLs and VELHA.
        EXPECT_ANY_THROW(roda()) << nome;
        // 9201 comes before 9204 in every walk.
        EXPECT_EQ(coluna("LAB", 9201) + coluna("A_CODIGO", 9201) + coluna("GRAUPARTICIPACAO", 9201) + coluna("OBSERVACAO", 9201), "---VELHA")
            << nome;
        // coluna reads through valor; this reads the stored value through valorGravado, to show
        // that LAB was not committed before the failure either.
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT COALESCE(LAB, '-') FROM SERVICOS WHERE CODIGOSERV = 9201")).toString(), QStringLiteral("-"))
            << nome;
    }
}
