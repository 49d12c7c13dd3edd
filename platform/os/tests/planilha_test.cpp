// The .xlsx reader on workbooks written part by part into a valid zip: the
// rows past a sheet's end, workbooks that inflate beyond reason, sheets of
// more cells or longer texts than the reader keeps and parts that carry a
// document type are refused with their reason.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>
#include <minizip/zip.h>
#include <zlib.h>

#include "platform/os/Planilha.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;
using Partes = std::vector<std::pair<QString, QByteArray>>;

// A part written as a head, a middle repeated `vezes` times and a tail, so
// that a part of hundreds of megabytes never sits in memory. With `gera`,
// the middle's i-th time is what it makes of i.
struct ParteRepetida {
    QString nome;
    QByteArray inicio, meio, fim;
    qint64 vezes = 0;
    std::function<void(qint64, QByteArray&)> gera = {};
};

// `bytes` deflated alone (raw, as a zip holds it, at the level the zips
// here use) into `saida`: the stream's end when `ultimo`, else ending on a
// byte boundary with more to come.
bool planilhaDeflate(const QByteArray& bytes, bool ultimo, QByteArray* saida)
{
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    saida->resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(bytes.size()))) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(saida->data());
    z.avail_out = static_cast<uInt>(saida->size());
    const int r = deflate(&z, ultimo ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = (ultimo ? r == Z_STREAM_END : r == Z_OK && z.avail_out > 0) && z.avail_in == 0;
    saida->resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return ok;
}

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
        if (r.gera) {
            zip_fileinfo info{};
            ASSERT_EQ(zipOpenNewFileInZip64(z, r.nome.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1), ZIP_OK);
            ASSERT_TRUE(escreve(r.inicio));
            QByteArray bloco;
            for (qint64 i = 0; i < r.vezes; ++i) {
                r.gera(i, bloco);
                if (bloco.size() >= 1024 * 1024) {
                    ASSERT_TRUE(escreve(bloco));
                    bloco.clear();
                }
            }
            ASSERT_TRUE(escreve(bloco));
            ASSERT_TRUE(escreve(r.fim));
            ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
            continue;
        }
        // A megabyte at a time, deflated once and written as many times as
        // it repeats: each piece is deflated from a fresh start and ends on a
        // byte boundary, so the pieces one after the other are one stream,
        // which inflates to the head, the middles and the tail. Deflating
        // hundreds of megabytes again and again took seconds.
        QByteArray bloco;
        const qint64 porBloco = std::max<qint64>(1, 1024 * 1024 / r.meio.size());
        for (qint64 i = 0; i < porBloco; ++i) bloco += r.meio;
        const qint64 blocos = r.vezes / porBloco;
        QByteArray resto;
        for (qint64 i = blocos * porBloco; i < r.vezes; ++i) resto += r.meio;
        resto += r.fim;
        QByteArray cabeca, meio, cauda;
        ASSERT_TRUE(planilhaDeflate(r.inicio, false, &cabeca));
        ASSERT_TRUE(planilhaDeflate(bloco, false, &meio));
        ASSERT_TRUE(planilhaDeflate(resto, true, &cauda));
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(r.inicio.constData()), static_cast<uInt>(r.inicio.size()));
        const uLong crcBloco = crc32(0L, reinterpret_cast<const Bytef*>(bloco.constData()), static_cast<uInt>(bloco.size()));
        for (qint64 i = 0; i < blocos; ++i) crc = crc32_combine(crc, crcBloco, bloco.size());
        crc = crc32_combine(crc, crc32(0L, reinterpret_cast<const Bytef*>(resto.constData()), static_cast<uInt>(resto.size())), resto.size());
        const quint64 tamanho = quint64(r.inicio.size()) + quint64(blocos) * quint64(bloco.size()) + quint64(resto.size());
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip2_64(z, r.nome.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1, 1), ZIP_OK);
        ASSERT_TRUE(escreve(cabeca));
        for (qint64 i = 0; i < blocos; ++i) ASSERT_TRUE(escreve(meio));
        ASSERT_TRUE(escreve(cauda));
        ASSERT_EQ(zipCloseFileInZipRaw64(z, tamanho, crc), ZIP_OK);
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

// A whole sheet of one-digit numbers, 1,048,576 rows of 16 cells: 251 MB
// of XML that packs into about 3 MB (91 to 1, as ordinary sheets pack), under
// the inflating limits. Read whole it took 2.27 GB and a minute; it is
// refused once the cells kept pass their limit, having read an eighth of it.
TEST_F(PlanilhaLimites, UmaFolhaDeMaisCelulasDoQueOLimiteEhRecusada)
{
    const QByteArray cabecaFolha = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // Each row one of eight rows of random digits, drawn at random: about
    // 100 to 1 packed, as the sheet that was seen.
    quint32 sorteio = 12345;
    const auto sorteia = [&sorteio] {
        sorteio = sorteio * 1103515245u + 12345u;
        return sorteio >> 16;
    };
    std::vector<QByteArray> linhas(8);
    for (QByteArray& l : linhas) {
        l = "<row>";
        for (int c = 0; c < 16; ++c) l += "<c><v>" + QByteArray(1, char('1' + sorteia() % 9)) + "</v></c>";
        l += "</row>";
    }
    const auto linha = [&](qint64, QByteArray& bloco) { bloco += linhas[sorteia() % 8]; };
    const QString caminho = grava({{QStringLiteral("xl/workbook.xml"), kPlanilhaLivro}, {QStringLiteral("xl/_rels/workbook.xml.rels"), kPlanilhaRels}},
                                  {{QStringLiteral("xl/worksheets/sheet1.xml"), cabecaFolha, {}, "</sheetData></worksheet>", 1048576, linha}});
    EXPECT_LT(QFile(caminho).size(), 4 * 1024 * 1024);
    os::PlanilhaXlsx p;
    QString erro;
    EXPECT_FALSE(p.abre(caminho, &erro));
    EXPECT_EQ(s(erro), "A planilha tabela.xlsx não pode ser lida: a folha passa de 2.000.000 células preenchidas, mais do que uma tabela "
                       "de importação tem.");
    EXPECT_EQ(p.ultimaLinha(), 0);
    EXPECT_TRUE(p.celula(1, 1).isEmpty());
}

// Each of the reader's limits on what it keeps, lowered on a small sheet:
// refused one past it with the reason, read at it. The texts of a cell and
// the XML's pieces are measured as they are read (a text, a CDATA section
// or a comment of hundreds of megabytes is held whole by the XML reader).
TEST_F(PlanilhaLimites, OQueOLeitorGuardaTemLimites)
{
    const auto inline_ = [](const QByteArray& ref, const QByteArray& t) {
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
    };
    const QByteArray tres = "<row r=\"1\">" + inline_("A1", "um") + inline_("B1", "dois") + "<c r=\"C1\"><v>3</v></c></row>";
    const QByteArray comprido(32767, 'x');
    // A row of `n` texts of `tamanho` characters.
    const auto celulasDe = [&inline_](int n, int tamanho) {
        QByteArray r = "<row r=\"1\">";
        for (int i = 0; i < n; ++i) r += inline_("A1", QByteArray(tamanho, char('a' + i % 26))).replace("r=\"A1\" ", "");
        return r + "</row>";
    };
    const auto sst = [](const QByteArray& si) {
        return Partes{{QStringLiteral("xl/sharedStrings.xml"), "<sst>" + si + "</sst>"}};
    };
    const struct {
        const char* nome;
        QByteArray linhas;
        Partes mais;
        std::function<void(os::PlanilhaXlsx::Limites&)> limite;
        const char* motivo;  // nullptr: read
    } casos[] = {
        {"três células no limite de três", tres, {}, [](auto& l) { l.celulas = 3; }, nullptr},
        {"três células no limite de duas", tres, {}, [](auto& l) { l.celulas = 2; },
         "a folha passa de 2 células preenchidas, mais do que uma tabela de importação tem."},
        {"textos compartilhados além do limite de células", "<row><c t=\"s\"><v>0</v></c></row>",
         sst("<si><t>a</t></si><si><t>b</t></si><si><t>c</t></si>"), [](auto& l) { l.celulas = 2; },
         "a folha passa de 2 células preenchidas, mais do que uma tabela de importação tem."},
        {"célula de 32.767 caracteres", "<row r=\"7\">" + inline_("B7", comprido) + "</row>", {}, {}, nullptr},
        {"célula de 32.768 caracteres", "<row r=\"7\">" + inline_("B7", comprido + "x") + "</row>", {}, {},
         "a célula B7 passa de 32.767 caracteres, o máximo de uma célula."},
        {"número de 32.768 algarismos", "<row r=\"7\"><c r=\"AB7\"><v>" + QByteArray(32768, '9') + "</v></c></row>", {}, {},
         "a célula AB7 passa de 32.767 caracteres, o máximo de uma célula."},
        {"texto rico de dois trechos que juntos passam",
         "<row><c r=\"A1\" t=\"inlineStr\"><is><r><t>" + QByteArray(20000, 'a') + "</t></r><r><t>" + QByteArray(20000, 'b') +
             "</t></r></is></c></row>",
         {}, {}, "a célula A1 passa de 32.767 caracteres, o máximo de uma célula."},
        {"texto compartilhado de 32.768 caracteres", "<row><c t=\"s\"><v>0</v></c></row>", sst("<si><t>" + comprido + "y</t></si>"), {},
         "um texto da planilha passa de 32.767 caracteres, o máximo de uma célula."},
        // 34 and 35 texts of 30.000 characters against a megabyte (1.048.576 bytes).
        {"textos guardados dentro do limite", celulasDe(34, 30000), {}, [](auto& l) { l.textos = 1024 * 1024; }, nullptr},
        {"textos guardados além do limite", celulasDe(35, 30000), {}, [](auto& l) { l.textos = 1024 * 1024; },
         "os textos da planilha passam de 1 MB, mais do que uma tabela de importação tem."},
        {"texto solto de 2 MB", "<row><c><v>1</v></c></row>" + QByteArray(2 * 1024 * 1024, ' '), {}, {},
         "um elemento ou texto da planilha passa de 1 MB, mais do que uma célula tem; o arquivo parece feito para esgotar a memória."},
        {"CDATA de 2 MB com marcas dentro", "<row><c><v><![CDATA[" + QByteArray(1024 * 1024, '<') + QByteArray(1024 * 1024, '>') + "]]></v></c></row>",
         {}, {}, "um elemento ou texto da planilha passa de 1 MB, mais do que uma célula tem; o arquivo parece feito para esgotar a memória."},
        {"comentário de 2 MB", "<row><!--" + QByteArray(2 * 1024 * 1024, '>') + "--></row>", {}, {},
         "um elemento ou texto da planilha passa de 1 MB, mais do que uma célula tem; o arquivo parece feito para esgotar a memória."},
        {"atributo de 2 MB", "<row r=\"1\" x=\"" + QByteArray(2 * 1024 * 1024, '>') + "\"></row>", {}, {},
         "um elemento ou texto da planilha passa de 1 MB, mais do que uma célula tem; o arquivo parece feito para esgotar a memória."},
        {"comentários entre os pedaços do valor",
         "<row><c r=\"A1\"><v>" + [] {
             QByteArray v;
             for (int i = 0; i < 40000; ++i) v += "1<!---->";
             return v;
         }() + "</v></c></row>",
         {}, {}, "a célula A1 passa de 32.767 caracteres, o máximo de uma célula."},
    };
    for (const auto& c : casos) {
        Partes partes = planilhaPartes(planilhaFolha(c.linhas));
        partes.insert(partes.end(), c.mais.begin(), c.mais.end());
        os::PlanilhaXlsx p;
        if (c.limite) c.limite(p.limites);
        QString erro;
        const bool lida = p.abre(grava(partes), &erro);
        if (!c.motivo) {
            EXPECT_TRUE(lida) << c.nome << ": " << s(erro);
            continue;
        }
        EXPECT_FALSE(lida) << c.nome;
        EXPECT_EQ(s(erro), std::string("A planilha tabela.xlsx não pode ser lida: ") + c.motivo) << c.nome;
        EXPECT_EQ(p.ultimaLinha(), 0) << c.nome;
    }
}

// Cells kept in little room still read as the sheet shows them: out of
// order, written twice (the last one holds), a shared text in many cells.
TEST_F(PlanilhaLimites, CelulasForaDeOrdemRepetidasECompartilhadas)
{
    Partes partes = planilhaPartes(planilhaFolha(
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>1</v></c><c r=\"A3\"><v>30</v></c></row>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>31</v></c></row>"));
    partes.push_back({QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>São Paulo</t></si><si><r><t>Ação </t></r><r><t>única</t></r></si></sst>"});
    os::PlanilhaXlsx p;
    QString erro;
    ASSERT_TRUE(p.abre(grava(partes), &erro)) << s(erro);
    EXPECT_EQ(s(p.celula(1, 1)), "São Paulo");
    EXPECT_EQ(s(p.celula(1, 3)), "São Paulo");
    EXPECT_TRUE(p.celula(1, 2).isEmpty());
    EXPECT_EQ(s(p.celula(3, 1)), "31");
    EXPECT_EQ(s(p.celula(3, 2)), "Ação única");
    EXPECT_TRUE(p.celula(2, 1).isEmpty());
    EXPECT_TRUE(p.celula(0, 0).isEmpty());
    EXPECT_EQ(p.ultimaLinha(), 3);
    EXPECT_EQ(p.ultimaColuna(), 3);
}

}  // namespace
