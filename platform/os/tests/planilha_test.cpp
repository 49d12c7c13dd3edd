// The .xlsx reader on workbooks written part by part into a valid zip: the
// rows past a sheet's end, workbooks that inflate beyond reason and parts
// that carry a document type are refused with their reason.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <utility>
#include <vector>
#include <minizip/zip.h>

#include "platform/os/Planilha.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;
using Partes = std::vector<std::pair<QString, QByteArray>>;

// A part written as a head, a middle repeated `vezes` times and a tail, so
// that a part of hundreds of megabytes never sits in memory.
struct ParteRepetida {
    QString nome;
    QByteArray inicio, meio, fim;
    qint64 vezes = 0;
};

// A zip of the parts, each deflated, with its checksum.
void planilhaZip(const QString& caminho, const Partes& partes, const std::vector<ParteRepetida>& repetidas = {})
{
    zipFile z = zipOpen64(QFile::encodeName(caminho).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    const auto escreve = [z](const QByteArray& b) {
        return b.isEmpty() || zipWriteInFileInZip(z, b.constData(), static_cast<unsigned>(b.size())) == ZIP_OK;
    };
    for (const auto& [nome, bytes] : partes) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(z, nome.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1), ZIP_OK);
        ASSERT_TRUE(escreve(bytes));
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    for (const ParteRepetida& r : repetidas) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(z, r.nome.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1), ZIP_OK);
        ASSERT_TRUE(escreve(r.inicio));
        // A megabyte at a time.
        QByteArray bloco;
        const qint64 porBloco = std::max<qint64>(1, 1024 * 1024 / r.meio.size());
        for (qint64 i = 0; i < porBloco; ++i) bloco += r.meio;
        qint64 faltam = r.vezes;
        for (; faltam >= porBloco; faltam -= porBloco) ASSERT_TRUE(escreve(bloco));
        for (; faltam > 0; --faltam) ASSERT_TRUE(escreve(r.meio));
        ASSERT_TRUE(escreve(r.fim));
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

const QByteArray kPlanilhaLivro =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"Plan1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kPlanilhaRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

QByteArray planilhaFolha(const QByteArray& linhas, const QByteArray& antes = QByteArray())
{
    return "<?xml version=\"1.0\"?>" + antes +
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + linhas +
           "</sheetData></worksheet>";
}

Partes planilhaPartes(const QByteArray& folha)
{
    return {{QStringLiteral("xl/workbook.xml"), kPlanilhaLivro},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), kPlanilhaRels},
            {QStringLiteral("xl/worksheets/sheet1.xml"), folha}};
}

class PlanilhaLimites : public ::testing::Test {
protected:
    QString grava(const Partes& partes, const std::vector<ParteRepetida>& repetidas = {})
    {
        const QString caminho = pasta.filePath(QStringLiteral("tabela.xlsx"));
        QFile::remove(caminho);
        planilhaZip(caminho, partes, repetidas);
        return caminho;
    }
    QTemporaryDir pasta;
};

TEST_F(PlanilhaLimites, UmaFolhaBemFormadaLeSuasLinhas)
{
    os::PlanilhaXlsx p;
    QString erro;
    ASSERT_TRUE(p.abre(grava(planilhaPartes(planilhaFolha(
                           "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Codigo</t></is></c></row>"
                           "<row><c t=\"inlineStr\"><is><t>Nome</t></is></c></row>"
                           "<row r=\"1048576\"><c r=\"B1048576\"><v>7</v></c></row>"))),
                       &erro))
        << s(erro);
    EXPECT_EQ(s(p.celula(1, 1)), "Codigo");
    EXPECT_EQ(s(p.celula(2, 1)), "Nome");
    EXPECT_EQ(s(p.celula(1048576, 2)), "7");
    EXPECT_EQ(p.ultimaLinha(), 1048576);
}

// A row numbered past the sheet's last row, or a row after the last one, is
// refused: before, the number wrapped around and a later value took the
// place of the title in row 1.
TEST_F(PlanilhaLimites, LinhasAlemDaUltimaDaFolhaSaoRecusadas)
{
    const struct {
        const char* nome;
        QByteArray linhas;
        const char* motivo;
    } casos[] = {
        {"maior inteiro e linha sem número",
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Codigo</t></is></c></row>"
         "<row r=\"2147483647\"></row><row><c t=\"n\"><v>999</v></c></row>",
         "a linha 2147483647 passa da última linha de uma folha (1.048.576)."},
        {"uma além do limite", "<row r=\"1048577\"><c><v>1</v></c></row>",
         "a linha 1048577 passa da última linha de uma folha (1.048.576)."},
        {"sem número depois da última", "<row r=\"1048576\"></row><row><c><v>1</v></c></row>",
         "a linha 1048577 passa da última linha de uma folha (1.048.576)."},
        {"número que não cabe em 64 bits", "<row r=\"99999999999999999999\"></row>", "número de linha inválido (99999999999999999999)."},
        {"negativo", "<row r=\"-3\"></row>", "número de linha inválido (-3)."},
    };
    for (const auto& c : casos) {
        os::PlanilhaXlsx p;
        QString erro;
        EXPECT_FALSE(p.abre(grava(planilhaPartes(planilhaFolha(c.linhas))), &erro)) << c.nome;
        EXPECT_EQ(s(erro), std::string("A planilha tabela.xlsx não pode ser lida: ") + c.motivo) << c.nome;
        EXPECT_TRUE(p.celula(1, 1).isEmpty()) << c.nome;
        EXPECT_EQ(p.ultimaLinha(), 0) << c.nome;
    }
}

// Half a megabyte that inflates to half a gigabyte: refused as it inflates,
// with the reason.
TEST_F(PlanilhaLimites, UmaPlanilhaQueInflaDemaisEhRecusada)
{
    // The sheet and its shared texts, about 250 MB each of the same cell
    // repeated, half a megabyte packed.
    const QByteArray linha = "<row><c t=\"inlineStr\"><is><t>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</t></is></c></row>";
    const qint64 vezes = 250ll * 1024 * 1024 / linha.size();
    const QByteArray cabecaFolha = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QString caminho = grava({{QStringLiteral("xl/workbook.xml"), kPlanilhaLivro}, {QStringLiteral("xl/_rels/workbook.xml.rels"), kPlanilhaRels}},
                                  {{QStringLiteral("xl/worksheets/sheet1.xml"), cabecaFolha, linha, "</sheetData></worksheet>", vezes},
                                   {QStringLiteral("xl/sharedStrings.xml"), "<sst>", "<si><t>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</t></si>", "</sst>",
                                    vezes * 2}});
    EXPECT_LT(QFile(caminho).size(), 2 * 1024 * 1024);
    os::PlanilhaXlsx p;
    QString erro;
    EXPECT_FALSE(p.abre(caminho, &erro));
    EXPECT_EQ(s(erro), "A planilha tabela.xlsx não pode ser lida: uma parte da planilha cresce mais de 200 vezes ao ser descompactada; "
                       "o arquivo parece feito para esgotar a memória.");
    EXPECT_EQ(p.ultimaLinha(), 0);

    // Parts that pack as ordinary sheets do but pass the total together.
    os::PlanilhaXlsx pequena;
    pequena.limites.total = 1024 * 1024;
    QByteArray variadas;
    for (int i = 0; variadas.size() < 700 * 1024; ++i)
        variadas += "<row><c><v>" + QByteArray::number(i * 7919 % 1000003) + "</v></c></row>";
    Partes duas = planilhaPartes(planilhaFolha(variadas));
    duas.push_back({QStringLiteral("xl/sharedStrings.xml"), "<sst>" + variadas + "</sst>"});
    EXPECT_FALSE(pequena.abre(grava(duas), &erro));
    EXPECT_EQ(s(erro), "A planilha tabela.xlsx não pode ser lida: descompactada, a planilha passaria de 1 MB, mais do que uma tabela "
                       "de importação tem.");
    // Each alone fits.
    os::PlanilhaXlsx uma;
    uma.limites.total = 1024 * 1024;
    EXPECT_TRUE(uma.abre(grava(planilhaPartes(planilhaFolha(variadas))), &erro)) << s(erro);
}

// A sheet with a document type opened with no row and no word; now it says why.
TEST_F(PlanilhaLimites, UmaParteComDoctypeEhRecusadaComOMotivo)
{
    const QByteArray doctype = "<!DOCTYPE worksheet [<!ENTITY nome \"Codigo\">]>";
    const QByteArray linhas = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&nome;</t></is></c></row>";
    const std::string motivo = "A planilha tabela.xlsx não pode ser lida: uma parte traz uma declaração DOCTYPE, que uma planilha .xlsx não tem.";
    os::PlanilhaXlsx p;
    QString erro;
    EXPECT_FALSE(p.abre(grava(planilhaPartes(planilhaFolha(linhas, doctype))), &erro));
    EXPECT_EQ(s(erro), motivo);
    Partes livro = planilhaPartes(planilhaFolha("<row><c><v>1</v></c></row>"));
    livro[0].second.insert(livro[0].second.indexOf("<workbook"), doctype);
    EXPECT_FALSE(p.abre(grava(livro), &erro));
    EXPECT_EQ(s(erro), motivo);
}

}  // namespace
