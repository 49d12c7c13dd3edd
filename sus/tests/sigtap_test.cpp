// The monthly procedure tables: a small folder of fixed-width files made
// here, read into a new price table with its services, the national
// procedure register and the relation tables; read again, with a new
// competence, with a taken name and with a bad line.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>

#include "data/tests/DataFixture.h"
#include "platform/db/Database.h"
#include "sus/Sigtap.h"
#include "sus/tests/PastaSigtap.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

class Sigtap : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        ASSERT_TRUE(pasta1.isValid());
        // The origin table knows the consultation: its type, port and mnemonic carry over.
        executa("UPDATE TABELAHON SET PADRAO = '8', PADRAOTISS = '22', PORTE0 = 10.5, PORTE8 = 80, STATUS = 'A' WHERE NUMERO = 12");
        executa("INSERT INTO SERVICOS (GRUPOSUS, A_CODAMB, TABELA, A_NOME, A_TIPO, A_PORTE, LAB, CONTABIL, A_AUXILIO, A_FILME, INCIDENCIA) "
                "VALUES ('03', '01010072', 12, 'CONSULTA', 'C', 3, 'CONS', 7, 1, 2.5, 4)");
        escrevePasta(QStringLiteral("202603"), QStringLiteral("GRUPO DE PROCEDIMENTOS CLINICOS"));
    }

    void escreve(const QString& nome, const QStringList& linhas) { escreveArquivoSigtap(pasta1.path(), nome, linhas); }
    void escrevePasta(const QString& comp, const QString& nomeGrupo3, const QString& quartoSA = QStringLiteral("000000000000"))
    {
        escrevePastaSigtap(pasta1.path(), comp, nomeGrupo3, quartoSA);
    }

    int cria(const QString& nome)
    {
        sigtap::Pedido p;
        p.pasta = pasta1.path();
        p.nome = nome;
        p.origem = 12;
        p.usuario = 1;
        return sigtap::criaTabela(*sgbd->TransFatura, p);
    }
    int conta(const char* tabela) { return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt(); }
    // The rows of every table the import writes, in one text.
    std::string contagens()
    {
        QStringList l;
        for (const char* t : {"TABELAHON", "SERVICOS", "PROCEDIMENTO", "GRUPOSUS", "SUBGRUPOSUS", "FORMA_ORG", "CBOSUS", "PROCEDIMENTO_CBOSUS",
                              "CIDPROC", "TB_SERVICO", "TB_SERVICO_CLASSIFICACAO", "RL_PROCEDIMENTO_SERVICO", "RL_PROCEDIMENTO_REGISTRO",
                              "RL_PROCEDIMENTO_DETALHE", "TB_DETALHE"})
            l << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(conta(t));
        return s(l.join(QLatin1Char(' ')));
    }
    QString servico(int tabela, const char* grupo, const char* codigo, const char* colunas)
    {
        return valor(QStringLiteral("SELECT %1 FROM SERVICOS WHERE TABELA = :P0 AND GRUPOSUS = :P1 AND A_CODAMB = :P2").arg(QLatin1String(colunas)),
                     {tabela, QString::fromLatin1(grupo), QString::fromLatin1(codigo)})
            .toString();
    }
    QString proc(const char* codproc, const char* colunas)
    {
        return valor(QStringLiteral("SELECT %1 FROM PROCEDIMENTO WHERE CODPROC = :P0").arg(QLatin1String(colunas)), {QString::fromLatin1(codproc)})
            .toString();
    }

    QTemporaryDir pasta1;
};

}  // namespace

TEST_F(Sigtap, AFolderBecomesANewPriceTableWithItsServicesAndRegister)
{
    const int antesProc = conta("PROCEDIMENTO");
    const int maior = valor("SELECT MAX(NUMERO) FROM TABELAHON").toInt();
    const int t = cria(QStringLiteral("SUS 03/2026"));
    EXPECT_EQ(t, maior + 1);   // past the tables made before the generator, whatever it held
    EXPECT_EQ(s(valor("SELECT DESCRICAO || '|' || PADRAO || '|' || PADRAOTISS || '|' || USER1 FROM TABELAHON WHERE NUMERO = :P0", {t})
                    .toString()),
              "SUS 03/2026|8|22|1");
    EXPECT_EQ(s(valor("SELECT PORTE0 || '|' || PORTE8 || '|' || STATUS || '|' || COALESCE(CAST(PORTE4 AS VARCHAR(20)), '-') FROM TABELAHON WHERE NUMERO = :P0", {t})
                    .toString()),
              "10.50|80.00|A|-");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM SERVICOS WHERE TABELA = :P0", {t}).toInt(), 4);

    // Ages: 6 months are 1 year, 5 are 0, 9999 is no limit (0); CH of a zero SA is SH + SP.
    const char* cols = "A_SEXO || '|' || A_MINIMO || '|' || A_MAXIMO || '|' || A_VEZES || '|' || PERMANENCIA || '|' || CAST(CH AS NUMERIC(15,2)) "
                       "|| '|' || SADT || '|' || SA || '|' || SP || '|' || A_TIPO || '|' || CAST(A_PORTE AS INTEGER) || '|' || COALESCE(LAB, '-') || '|' || "
                       "CONTABIL || '|' || CAST(CO AS INTEGER) || '|' || GRUPO || '|' || EMPRESA || '|' || ATIVO";
    EXPECT_EQ(s(servico(t, "03", "01010072", cols)), "A|1|0|1|3|120.00|100.00|0.00|20.00|C|3|CONS|7|0|0|1|S");
    EXPECT_EQ(s(servico(t, "02", "02010015", cols)), "F|0|10|1|3|10.00|5.00|10.00|3.00|H|0|-|0|0|0|1|S");
    EXPECT_EQ(s(servico(t, "08", "02010016", "'[' || TRIM(A_SEXO) || ']' || A_MINIMO || '|' || A_MAXIMO")), "[]18|2");
    EXPECT_EQ(s(servico(t, "03", "01010072", "A_NOME")), "CONSULTA MEDICA EM ATENCAO ESPECIALIZADA");

    // The long name: 200 in the service, 30 in the short name, 100 and 40 in the register.
    QString nome = sigtapNomeLongo();
    nome.replace(QStringLiteral("ÇÃO"), QStringLiteral("CAO"));
    EXPECT_EQ(s(servico(t, "04", "01010015", "A_NOME")), s(nome.left(200)));
    EXPECT_EQ(s(servico(t, "04", "01010015", "A_RESUMO")), s(nome.left(30)));
    EXPECT_EQ(s(proc("0401010015", "DESCRICAO")), s(nome.left(100)));
    EXPECT_EQ(s(proc("0401010015", "NOME")), s(nome.left(40)));

    // The register: new codes only, keys one after the other, sex of both as F/M.
    EXPECT_EQ(conta("PROCEDIMENTO"), antesProc + 4);
    EXPECT_EQ(s(proc("0301010072", "SEXO || '|' || IDADE_MIN || '|' || IDADE_MAX || '|' || VLR_SH || '|' || VLR_SA || '|' || VLR_SP || '|' || "
                                   "COMPLEXIDADE || '|' || COD_GRUPO || COD_SUBGRUPO || COD_FORMA_ORG || '|' || USUARIO_INC || '|' || CNRAC")),
              "F/M|1|0|100.00|0.00|20.00|Média Complexidade|030101|Korvantelo|N");
    EXPECT_EQ(s(proc("0401010015", "SEXO")), "F/M");
    EXPECT_EQ(s(proc("0802010016", "'[' || SEXO || ']'")), "[]");
    EXPECT_EQ(valor("SELECT MAX(ID) - MIN(ID) FROM PROCEDIMENTO WHERE CODPROC IN ('0301010072', '0802010016')").toInt(), 3);

    // The relation files: only known procedures, the empty line skipped, the letter CBO kept.
    EXPECT_EQ(s(valor("SELECT LIST(CID10, ',') FROM (SELECT CID10 FROM CIDPROC WHERE TABELA = :P0 AND GRUPOSUS = '03' AND "
                      "CODIGOAMB = '01010072' ORDER BY CID10)", {t})
                    .toString()),
              "I10,R51");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CIDPROC WHERE TABELA = :P0", {t}).toInt(), 2);
    EXPECT_EQ(s(valor("SELECT LIST(COD_CBO || ':' || COD_PROCEDIMENTO, ',') FROM (SELECT P.COD_CBO, P.COD_PROCEDIMENTO FROM "
                      "PROCEDIMENTO_CBOSUS P ORDER BY 1)").toString()),
              s(QStringLiteral("2231F9:%1,225125:%1").arg(proc("0301010072", "CODIGO"))));
    EXPECT_EQ(s(valor("SELECT DESCRICAO || '|' || COMPETENCIA FROM GRUPOSUS WHERE CODIGO = '03'").toString()),
              "GRUPO DE PROCEDIMENTOS CLINICOS|202603");
    EXPECT_EQ(s(valor("SELECT DESCRICAO FROM CBOSUS WHERE CODIGO = '2231F9'").toString()), "MEDICO RESIDENTE");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TB_SERVICO_CLASSIFICACAO WHERE DT_COMPETENCIA = '202603'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RL_PROCEDIMENTO_REGISTRO WHERE PROCEDIMENTO = '0301010072'").toInt(), 2);
    EXPECT_EQ(s(valor("SELECT '[' || NO_DETALHE || ']' FROM TB_DETALHE WHERE CO_DETALHE = '012'").toString()), s("[" + sigtapFixo(QStringLiteral("EXIGE CNS"), 100) + "]"));
    // Committed once: another station sees the table.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM SERVICOS WHERE TABELA = %1").arg(t)).toInt(), 4);
}

// A new table's links: a procedure and CID-10 the file gives again (the
// same line, or another flag after the code) is one link, and the import
// goes on to store the rest.
TEST_F(Sigtap, ALinkTheFileRepeatsIsStoredOnceInTheNewTable)
{
    const QString c = QStringLiteral("202603");
    escreve(QStringLiteral("rl_procedimento_cid.txt"), {QStringLiteral("0301010072I10 1") + c, QStringLiteral("0301010072R51 0") + c,
                                                        QStringLiteral("0301010072I10 1") + c, QStringLiteral("0301010072I10 0") + c,
                                                        QStringLiteral("0401010015R51 1") + c});
    const int t = cria(QStringLiteral("SIGTAP REPETIDO"));
    EXPECT_EQ(s(valor("SELECT LIST(GRUPOSUS || CODIGOAMB || ':' || CID10, ',') FROM (SELECT GRUPOSUS, CODIGOAMB, CID10 FROM CIDPROC "
                      "WHERE TABELA = :P0 ORDER BY 1, 2, 3)", {t})
                    .toString()),
              "0301010072:I10,0301010072:R51,0401010015:R51");
}

TEST_F(Sigtap, ASecondImportAddsOnlyTheNewTableAndANewCompetenceOnlyItsOwnRows)
{
    const int t1 = cria(QStringLiteral("SUS A"));
    const std::string depois1 = contagens();
    const int t2 = cria(QStringLiteral("SUS B"));
    EXPECT_NE(t1, t2);
    // One more table with its four services and the CID-10 codes filed under it; nothing else.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM SERVICOS WHERE TABELA = :P0", {t2}).toInt(), 4);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CIDPROC WHERE TABELA = :P0", {t2}).toInt(), 2);
    std::string esperado = depois1;
    const auto troca = [&esperado](const std::string& de, const std::string& para) { esperado.replace(esperado.find(de), de.size(), para); };
    const int tabelas = conta("TABELAHON"), servicos = conta("SERVICOS"), cids = conta("CIDPROC");
    troca("TABELAHON=" + std::to_string(tabelas - 1), "TABELAHON=" + std::to_string(tabelas));
    troca("SERVICOS=" + std::to_string(servicos - 4), "SERVICOS=" + std::to_string(servicos));
    troca("CIDPROC=" + std::to_string(cids - 2), "CIDPROC=" + std::to_string(cids));
    EXPECT_EQ(contagens(), esperado);

    // April: the competence-keyed rows come again, the groups keep their first text.
    escrevePasta(QStringLiteral("202604"), QStringLiteral("NOME NOVO DO GRUPO"));
    const int procs = conta("PROCEDIMENTO"), grupos = conta("GRUPOSUS"), cbos = conta("CBOSUS");
    cria(QStringLiteral("SUS C"));
    EXPECT_EQ(conta("PROCEDIMENTO"), procs);
    EXPECT_EQ(conta("GRUPOSUS"), grupos);
    EXPECT_EQ(conta("CBOSUS"), cbos);
    EXPECT_EQ(s(valor("SELECT DESCRICAO FROM GRUPOSUS WHERE CODIGO = '03'").toString()), "GRUPO DE PROCEDIMENTOS CLINICOS");
    for (const char* q : {"SELECT COUNT(*) FROM TB_SERVICO WHERE DT_COMPETENCIA = '202604'",
                          "SELECT COUNT(*) FROM PROCEDIMENTO_CBOSUS WHERE COMPETENCIA = '202604'",
                          "SELECT COUNT(*) FROM RL_PROCEDIMENTO_REGISTRO WHERE COMPETENCIA = '202604'",
                          "SELECT COUNT(*) FROM RL_PROCEDIMENTO_SERVICO WHERE DT_COMPETENCIA = '202604'",
                          "SELECT COUNT(*) FROM RL_PROCEDIMENTO_DETALHE WHERE DT_COMPETENCIA = '202604'",
                          "SELECT COUNT(*) FROM TB_DETALHE WHERE DT_COMPETENCIA = '202604'"})
        EXPECT_GE(valor(QString::fromLatin1(q)).toInt(), 1) << q;
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROCEDIMENTO_CBOSUS").toInt(), 4);
}

TEST_F(Sigtap, ATakenNameAndABadAmountStoreNothing)
{
    cria(QStringLiteral("SUS A"));
    const std::string antes = contagens();
    // The name compared as a value: a quote in it is part of it.
    try {
        cria(QStringLiteral("SUS A"));
        ADD_FAILURE() << "the taken name was accepted";
    } catch (const sigtap::Falha& f) {
        EXPECT_EQ(s(f.texto()), "A tabela SUS A já existe \rFavor definir um novo nome");
    }
    EXPECT_EQ(contagens(), antes);
    EXPECT_THROW(cria(QStringLiteral("   ")), sigtap::Falha);

    // The fourth procedure's SA is not a number: no table, no service, no relation row.
    escrevePasta(QStringLiteral("202605"), QStringLiteral("OUTRO"), QStringLiteral("0000000012,5"));
    try {
        cria(QStringLiteral("SUS O'BRIEN"));
        ADD_FAILURE() << "the bad amount was accepted";
    } catch (const sigtap::Falha& f) {
        EXPECT_NE(f.texto().indexOf(QStringLiteral("0802010016 DIARIA DE ACOMPANHANTE")), -1) << s(f.texto());
        EXPECT_NE(f.texto().indexOf(QStringLiteral("linha 4 de tb_procedimento.txt")), -1) << s(f.texto());
    }
    EXPECT_EQ(contagens(), antes);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM TABELAHON WHERE DESCRICAO = 'SUS O''BRIEN'")).toInt(), 0);
}

TEST_F(Sigtap, AReaderAloneStoresItsFileOrNothing)
{
    // A register file whose third line is cut: the two good lines are not kept either.
    escreve(QStringLiteral("rl_procedimento_registro.txt"),
            {QStringLiteral("030101007201202603"), QStringLiteral("030101007202202603"), QStringLiteral("03010100720")});
    const sigtap::Leitor& l = sigtap::leitor(QStringLiteral("ImportaProcedimentoRegistro"));
    try {
        sigtap::importaLeitor(*sgbd->TransFatura, pasta1.path(), l, 0);
        ADD_FAILURE() << "the cut line was accepted";
    } catch (const sigtap::Falha& f) {
        EXPECT_EQ(s(f.texto()), "Arquivo rl_procedimento_registro.txt, linha 3: competência inválida \"\"");
    }
    EXPECT_EQ(conta("RL_PROCEDIMENTO_REGISTRO"), 0);

    // Whole, twice: the second run adds nothing; "No" to keeping the old ones starts over.
    escreve(QStringLiteral("rl_procedimento_registro.txt"), {QStringLiteral("030101007201202603"), QStringLiteral("030101007202202603")});
    EXPECT_EQ(sigtap::importaLeitor(*sgbd->TransFatura, pasta1.path(), l, 0), 2);
    EXPECT_EQ(sigtap::importaLeitor(*sgbd->TransFatura, pasta1.path(), l, 0), 0);
    executa("INSERT INTO RL_PROCEDIMENTO_REGISTRO (PROCEDIMENTO, TIPO, COMPETENCIA) VALUES ('0999999999', '03', '202601')");
    EXPECT_EQ(sigtap::importaLeitor(*sgbd->TransFatura, pasta1.path(), l, 0, {}, true), 2);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM RL_PROCEDIMENTO_REGISTRO")).toInt(), 2);

    // A missing file names itself.
    QFile::remove(QDir(pasta1.path()).filePath(QStringLiteral("tb_grupo.txt")));
    EXPECT_THROW(sigtap::importaLeitor(*sgbd->TransFatura, pasta1.path(), sigtap::leitor(QStringLiteral("ImportaGrupo")), 0), sigtap::Falha);
}

TEST_F(Sigtap, FilesAreReadInTheWorkstationsCodePage)
{
    // Bytes of Windows-1252 a published name may hold: em dash 0x97, curly
    // quotes 0x93/0x94, en dash 0x96, euro 0x80; read as Latin-1 they were
    // control characters.
    QFile f(QDir(pasta1.path()).filePath(QStringLiteral("bytes.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("A\x97" "B \x93x\x94 \x96 \x80\r\nC\xE7\xE3");
    f.close();
    EXPECT_EQ(sigtap::leArquivo(f.fileName()),
              (QStringList{QStringLiteral("A\u2014B \u201Cx\u201D \u2013 \u20AC"), QStringLiteral("Cçã")}));

    // A procedure so named is stored with its dash.
    escreve(QStringLiteral("tb_procedimento.txt"),
            {sigtapProcedimento("0301010072", QStringLiteral("CONSULTA \u2014 RETORNO"), "I", "0006", "9999", "000000010000",
                                "000000000000", "000000002000")});
    const int t = cria(QStringLiteral("SUS TRAVESSAO"));
    const QString nome = servico(t, "03", "01010072", "A_NOME");
    EXPECT_EQ(s(nome), "CONSULTA \u2014 RETORNO");
    EXPECT_FALSE(nome.contains(QChar(0x97)));
}

TEST(SigtapArquivo, PreviewShowsEveryLineWithMonthsAsYearsAndTheAmounts)
{
    const QStringList linhas{sigtapProcedimento("0301010072", QStringLiteral("CONSULTA"), "I", "0006", "9999", "000000001205", "000000000000",
                                          "000000000000"),
                             sigtapProcedimento("0202010015", QStringLiteral("EXAME"), "M", "0005", "0011", "00000000ABCD", "000000000000",
                                          "000000000000")};
    const sigtap::Previa p = sigtap::previaProcedimentos(linhas);
    ASSERT_EQ(p.linhas.size(), 2);
    ASSERT_EQ(p.titulos.size(), 16);
    EXPECT_EQ(s(p.linhas[0].join(QLatin1Char('|'))), "0301010072|CONSULTA|2|A|0001|0003|0000|1|833|12,05|0,00|0,00|06|000000|0000|202603");
    EXPECT_EQ(s(p.linhas[1].value(3)), "M");
    EXPECT_EQ(p.erros, QStringList{QStringLiteral("Linha:2")});

    // Ages of the stored rows, months to years: (months, years).
    const std::pair<const char*, int> idades[] = {{"0006", 1}, {"0005", 0}, {"9999", 0}, {"0018", 2}, {"0017", 1}, {"1200", 100}};
    for (const auto& [m, a] : idades) EXPECT_EQ(sigtap::idadeEmAnos(QLatin1String(m)), a) << m;
    EXPECT_FALSE(sigtap::idadeEmAnos(QStringLiteral("00A1")));

    const sigtap::Previa c = sigtap::previaCompatibilidade({QStringLiteral("03010100720102020100150200001202603")});
    EXPECT_EQ(s(c.linhas.value(0).join(QLatin1Char('|'))), "0301010072|01|0202010015|02|0|0001|202603");
}
