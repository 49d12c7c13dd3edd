// The exam report print: its heading, patient block, text and signing
// block, and how the workstation's settings change them.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <algorithm>
#include <utility>

#include "clinical_documents/ImpLaudo2.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/ArquivosValores.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Report 10 of attendance 1, requested by DR SOLICITANTE and signed by professional 1.
class ImpLaudo2Test : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        // The two dates differ on purpose of the options test: 10 March is printed by default and
        // 14 March once dataexame is "exame".
        executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, CONVENIO, A_DATAFAT, DATASAIDA, LAUDO, NUMEROORIGEM, NOMEMEDICO, SOLCREMEB, "
                "MEDRESP) VALUES (10, 1, 10, '2026-03-10', '2026-03-14', :P0, 1, 'DR SOLICITANTE', '777', 1)",
                {rtfDe(QStringLiteral("Exame sem alterações"))});
        // The exam line has its own text, "Torax", so a print that took the wrong LAUDO would show
        // it. Its CHAPA and FILME do reach the paper, as "R-55" and "N° DE FILMES: 2".
        executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, LAUDO, CHAPA, FILME) VALUES (1, 10, :P0, 'R-55', 2)", {rtfDe(QStringLiteral("Torax"))});
    }
    // Builds a new TImpLaudo2 for each print, so an option changed between two calls is not hidden
    // by state from the earlier one. The document is kept in the member because the tests count
    // its pages after reading the captured text.
    report::TextCapture imprime()
    {
        TImpLaudo2 f;
        f.AbreAtendimento(1);
        f.Assinatura = receita::assinatura(1);
        // The signature is enabled only when an image was found for professional 1.
        f.AssinaturaHabilitada = !f.Assinatura.isNull();
        documento = f.Documento();
        return report::captureText(documento);
    }
    report::Document documento;
};

TEST_F(ImpLaudo2Test, CabecalhoPacienteTextoEAssinatura)
{
    // Has to come before imprime(), which looks the signature up; it is what the "[imagem]"
    // expected below stands for.
    assinatura(1);
    const report::TextCapture cap = imprime();
    const QString t = cap.toString();
    for (const char* esperado : {"Relatório Médico", "Paciente...........:", "MARIA", "Convênio.........:", "PLANO SAUDE", "Cód. Laudo:", "10",
                                 "CPS:", "Data do Exame:", "10/03/2026", "Idade:", "Solicitante:", "Dr(a):", "DR SOLICITANTE", "CRM:",
                                 "777", "Registro:", "R-55", "N° DE FILMES: 2", "Exame sem alterações", "Dr(a). DR. TESTE", "Clínico Geral",
                                 "CRM-MG:5555", "ImpLaudo2", "Página: 1", "[imagem]"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // The report's own text, not its exam line's; no rule lines around the patient by default.
    EXPECT_FALSE(cap.contains(QStringLiteral("Torax")));
    EXPECT_EQ(documento.pageCount(), 1);
}

TEST_F(ImpLaudo2Test, OpcoesDaEstacao)
{
    // Each row sets one option and names a text that must disappear and one that must be there.
    // With todapag the two differ by a single space: "CRM-MG:5555" gives way to "CRM-MG: 5555".
    const struct {
        const char *chave, *valor, *ausente, *presente;
    } casos[] = {
        {"ImprimeRodape", "nao", "Página: 1", "Dr(a). DR. TESTE"},
        {"titulo", "0", "Relatório Médico", "Paciente...........:"},
        {"todapag", "1", "CRM-MG:5555", "CRM-MG: 5555"},
        {"logomarca", "nao", "Registro:", "MARIA"},
        {"dataexame", "exame", "10/03/2026", "14/03/2026"},
    };
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    for (const auto& c : casos) {
        // Clears what the previous round wrote, so each case is printed with its own option alone.
        // The check covers the user's settings not being open yet.
        if (Arquivos::IniUsuario) Arquivos::IniUsuario->eraseSection(QStringLiteral("relatorios"));
        opcao(QLatin1String(c.chave), QLatin1String(c.valor));
        const report::TextCapture cap = imprime();
        EXPECT_FALSE(cap.contains(QString::fromUtf8(c.ausente))) << c.chave << "\n" << s(cap.toString());
        EXPECT_TRUE(cap.contains(QString::fromUtf8(c.presente))) << c.chave << "\n" << s(cap.toString());
    }
}

TEST_F(ImpLaudo2Test, SemSolicitanteNemNascimentoNemProfissional)
{
    // With the values gone their labels must go too: no "Solicitante:", "CRM:" or "Idade:" left
    // standing before a blank.
    executa("UPDATE CPSLAUDO1 SET NOMEMEDICO = NULL, MEDRESP = NULL");
    executa("UPDATE PACIENTE SET NASC = NULL");
    const report::TextCapture cap = imprime();
    for (const char* ausente : {"Solicitante:", "Dr(a):", "CRM:", "Idade:", "Dr(a). DR. TESTE", "[imagem]"})
        EXPECT_FALSE(cap.contains(QString::fromUtf8(ausente))) << ausente << "\n" << s(cap.toString());
    // No report of the attendance: nothing at all.
    TImpLaudo2 f;
    // Attendance 2 has no report, and the result is a document of zero pages, not one blank page.
    f.AbreAtendimento(2);
    EXPECT_EQ(f.Documento().pageCount(), 0);
}

TEST_F(ImpLaudo2Test, PacienteSoNaPrimeiraPaginaETituloUmaVez)
{
    QStringList linhas;
    // Long enough to fill at least three pages, without which counting headings per page would
    // prove nothing.
    for (int i = 1; i <= 160; ++i) linhas << QStringLiteral("Linha %1 do laudo").arg(i);
    executa("UPDATE CPSLAUDO1 SET LAUDO = :P0", {rtfDe(linhas.join(QLatin1Char('\n')))});
    opcao(QStringLiteral("dadospacientesoinicio"), QStringLiteral("1"));
    report::TextCapture cap = imprime();
    ASSERT_GE(documento.pageCount(), 3) << s(cap.toString());
    EXPECT_EQ(cap.find(QStringLiteral("Paciente...........:")).size(), 1u);
    // This option limits the patient block alone; the title still appears once on every page.
    EXPECT_EQ(cap.find(QStringLiteral("Relatório Médico")).size(), size_t(documento.pageCount()));
    // The first option is switched off again, so the single patient block in the second print is
    // due to tituloumavez, which limits the title and the patient block together.
    opcao(QStringLiteral("dadospacientesoinicio"), QStringLiteral("0"));
    opcao(QStringLiteral("tituloumavez"), QStringLiteral("1"));
    cap = imprime();
    EXPECT_EQ(cap.find(QStringLiteral("Paciente...........:")).size(), 1u);
    EXPECT_EQ(cap.find(QStringLiteral("Relatório Médico")).size(), 1u);
    // Page 2 starts with the report's text, at the top margin.
    double topo = 1000;
    // Finds the highest item on page 2. If that page held nothing, topo would stay at 1000 and the
    // check below would fail.
    for (const report::CapturedItem& i : cap.items)
        if (i.page == 2) topo = std::min(topo, i.y);
    EXPECT_LT(topo, 15);
}

TEST_F(ImpLaudo2Test, CabecalhoDoConfigIni)
{
    // The loop writes through this pointer, so the test stops here if the configuration is not
    // open.
    ASSERT_TRUE(Arquivos::IniConfig);
    for (const auto& [chave, valor] : {std::pair{"razao", "CLINICA IMAGEM"}, {"matriz", "Rua Um"}, {"filial", "Rua Dois"},
                                       {"internet", "www.imagem.exemplo"}, {"email", "laudos@imagem.exemplo"}})
        Arquivos::IniConfig->writeString(QStringLiteral("cabecalho"), QLatin1String(chave), QLatin1String(valor));
    const report::TextCapture cap = imprime();
    for (const char* esperado : {"CLINICA IMAGEM", "Matriz..: Rua Um", "Filial..: Rua Dois", "Internet: www.imagem.exemplo",
                                 "E-Mail: laudos@imagem.exemplo"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(cap.toString());
    EXPECT_FALSE(cap.toString().contains(QStringLiteral("Endereço:")));
    // Removes the heading again so that it does not show up in prints made by later tests. The
    // checks above are EXPECTs, which do not return early, so this line is reached even when one
    // of them fails.
    Arquivos::IniConfig->eraseSection(QStringLiteral("cabecalho"));
}

}  // namespace
