/*
 * Checks the printed sheet of one insurer, from the bare two-column layout of specialties and
 * services up to the finished page. The fixture writes two insurers with their fee tables and
 * currencies, and imprime() takes a fixed path: the mandatory fields go into the form's list, then
 * the document is built, then its text is captured. The tests read that text by label and inspect
 * the kept document for cut or overlapping texts. The marks of mandatory fields live outside the
 * fixture, so TearDown clears them. One form instance prints several insurers in turn, which shows
 * whether anything carries over.
 */
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <cmath>
#include <string>
#include <vector>

#include "billing_reports/xListaConvenio3.h"
#include "data/DadosConvenios.h"
#include "data/DescricoesGuia.h"
#include "data/tests/DataFixture.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// The two columns of specialties and services, worked out by hand: 50
// characters of specialty, 40 of service, a blank and the mark.
TEST(ListaConvenio3Colunas, SpecialtiesAndServicesStandSideBySide)
{
    // Stands in for the specialty column on rows where the services outnumber the specialties, as
    // rows 4 and 5 of the first case.
    const QString b50(50, QLatin1Char(' '));
    // The last argument of leftJustified also cuts, so the name takes exactly 40 characters and
    // the whole piece 42 with the blank and the mark.
    const auto serv = [](const char* nome, const char* aut) {
        return QString::fromUtf8(nome).leftJustified(40, QLatin1Char(' '), true) + QLatin1Char(' ') + QLatin1String(aut);
    };
    const auto esp = [](const QString& nome) { return nome.leftJustified(50, QLatin1Char(' '), true); };
    struct Caso {
        const char* nome;
        QStringList especialidades;
        QVector<QPair<QString, QString>> servicos;
        QStringList linhas;
    };
    const QString longa = QStringLiteral("CIRURGIA DO APARELHO DIGESTIVO E COLOPROCTOLOGIA PEDIÁTRICA");   // 59 characters
    const Caso casos[] = {
        {"three specialties, five services",
         {"CARDIOLOGIA", "CLÍNICA MÉDICA", "PEDIATRIA"},
         {{"CONSULTAS", "N"}, {"EXAMES DE IMAGEM", "S"}, {"CIRURGIAS", "S"}, {"FISIOTERAPIA", "S"}, {"HEMODIÁLISE", "S"}},
         {esp("CARDIOLOGIA") + serv("CONSULTAS", "N"), esp("CLÍNICA MÉDICA") + serv("EXAMES DE IMAGEM", "S"),
          esp("PEDIATRIA") + serv("CIRURGIAS", "S"), b50 + serv("FISIOTERAPIA", "S"), b50 + serv("HEMODIÁLISE", "S")}},
        {"two specialties, no service", {"CARDIOLOGIA", "PEDIATRIA"}, {}, {esp("CARDIOLOGIA"), esp("PEDIATRIA")}},
        {"a long specialty is cut at 50 so the services stay aligned", {longa}, {{"CONSULTAS", "N"}},
         {longa.left(50) + serv("CONSULTAS", "N")}},
        {"nothing", {}, {}, {}},
    };
    for (const Caso& c : casos) {
        const QStringList r = TListaConvenio3::colunasEspServ(c.especialidades, c.servicos);
        EXPECT_EQ(r, c.linhas) << c.nome;
        // Services start at character 50, and 50 % 50 is 0. Where the text is missing indexOf
        // gives -1, and -1 % 50 stays -1 in C++, so one expression covers both kinds of row.
        for (const QString& l : r) EXPECT_EQ(l.indexOf(QStringLiteral("CONSULTAS")) % 50, l.contains(QStringLiteral("CONSULTAS")) ? 0 : -1) << c.nome;
    }
}

// Insurer 950 billed by fee table 951 in currency 952; 960 by the
// hierarchical table 953; both with specialties and services.
class ListaConvenio3 : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO) VALUES (951, 'AMB 92 TESTE')");
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO) VALUES (952, 'TAXAS TESTE')");
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO) VALUES (953, 'CBHPM TESTE')");
        executa("INSERT INTO MOEDAS (A_CODMOE, A_NOME) VALUES (951, 'CH TESTE')");
        executa("INSERT INTO MOEDAS (A_CODMOE, A_NOME) VALUES (952, 'REAL TAXA')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, CODCRED, TABHON, MOETABHON, TABTAXA, MOETABTAXA, TABCBHPM, NOTAFISCAL, IRRF, "
                "ENDERECO1, CIDADE1, UF1, DATACONTRATOINI, OBSERVACAO, KCA_GUIA, PC_CEP) VALUES (950, 'VIDA TESTE', 'CR-950', 951, 951, "
                "952, 952, 0, 'S', 'N', 'RUA DAS FLORES, 10', 'SALVADOR', 'BA', '2025-02-03', 'Guias valem 30 dias.', 'S', 'S')");
        // TABHON is filled here as well as TABCBHPM, so the sheet has to choose: the hierarchical
        // table must win over table 951.
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, MOETABHON, TABCBHPM) VALUES (960, 'HIERARQUICO TESTE', 951, 951, 953)");
        // PEDIATRIA goes in first and has the lower code, so finding CARDIO on the first row
        // proves an order by name, not by insertion or code.
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('PEDIATRIA TESTE', '95')");
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('CARDIO TESTE', '96')");
        for (const char* e : {"95", "96"}) executa("INSERT INTO ESPECCONVENIO (CONVENIO, ESPECIALIDADE) VALUES (950, :P0)", {QString::fromLatin1(e)});
        // This service has the higher codes yet is expected on the first row, so an order by code
        // range would fail the test.
        executa("INSERT INTO SERVCONVENIO (CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA, SERVICO) VALUES (950, '40000000', '40999999', 'S', 'EXAMES')");
        executa("INSERT INTO SERVCONVENIO (CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA) VALUES (950, '30000000', '31999999', 'N')");
        DadosConvenios()->Convenio->open();
    }
    void TearDown() override
    {
        // The marks are reached by reference and outlive the fixture; left in place they would add
        // mandatory fields to the next test's sheet.
        core::MarcasCamposConvenio().clear();
        DadosFixture::TearDown();
    }
    report::TextCapture imprime(TListaConvenio3& f, int convenio)
    {
        // The list must be filled before Documento() builds the sheet, which prints these lines.
        core::ListaCamposObrigatorios(convenio, f.ficha, false);
        doc = f.Documento();
        return report::captureText(doc);
    }
    // The text printed right of a label on its line.
    static std::string aoLado(const report::TextCapture& c, const char* rotulo)
    {
        // A missing label and a label with nothing beside it return different texts, so a failed
        // comparison tells the two apart.
        const report::CapturedItem* r = c.first(QString::fromUtf8(rotulo));
        if (!r) return "<sem rótulo>";
        const report::CapturedItem* melhor = nullptr;
        // Keeps the nearest item to the right: same page, height within 0.5, smallest x beyond the
        // label's own.
        for (const report::CapturedItem& i : c.items)
            if (i.page == r->page && std::abs(i.y - r->y) < 0.5 && i.x > r->x && (!melhor || i.x < melhor->x)) melhor = &i;
        return melhor ? s(melhor->text) : "<nada>";
    }
    // The document of the last imprime(), kept because cut and overlapping texts are looked for in
    // it, not in the captured text.
    report::Document doc;
};

TEST_F(ListaConvenio3, TheSheetShowsTheInsurersTablesFieldsAndMandatoryFields)
{
    TListaConvenio3 f;
    const report::TextCapture c = imprime(f, 950);
    ASSERT_EQ(c.pageCount, 1) << s(c.toString());
    EXPECT_TRUE(c.contains("950 - VIDA TESTE")) << s(c.toString());
    EXPECT_TRUE(c.contains("CR-950"));
    // Table 951 and currency 951 joined by a comma; TABCBHPM is 0 for this insurer, so no
    // hierarchical table takes their place.
    EXPECT_EQ(aoLado(c, "Honorários:"), "AMB 92 TESTE, CH TESTE");
    EXPECT_EQ(aoLado(c, "Tabela Taxa:"), "TAXAS TESTE, REAL TAXA (Conf. Tab. Anexo )");
    EXPECT_EQ(aoLado(c, "Emitir Nota Fiscal"), "SIM");
    EXPECT_EQ(aoLado(c, "I.R.R.F."), "NÃO");
    EXPECT_EQ(aoLado(c, "ANS"), "NÃO");   // empty
    EXPECT_EQ(aoLado(c, "Cidade:"), "SALVADOR");
    EXPECT_EQ(aoLado(c, "Assinatura:"), "03/02/2025");
    EXPECT_TRUE(c.contains("Guias valem 30 dias.")) << s(c.toString());
    // No field is marked as mandatory unless a module marks it.
    EXPECT_TRUE(c.contains("CPS......: Sem campos obrigatórios personalizados")) << s(c.toString());
    EXPECT_TRUE(c.contains("Paciente.: Sem campos obrigatórios personalizados"));
    // The specialties by name beside the services in their order; a service
    // without a name of its own shows its code range.
    const report::CapturedItem* linha1 = c.first(QStringLiteral("CARDIO TESTE").leftJustified(50) + QStringLiteral("EXAMES").leftJustified(40) +
                                                 QStringLiteral(" S"));
    const report::CapturedItem* linha2 = c.first(QStringLiteral("PEDIATRIA TESTE").leftJustified(50) +
                                                 QStringLiteral("30000000 a 31999999").leftJustified(40) + QStringLiteral(" N"));
    // Stops the test here when a row is missing, since the next line dereferences both pointers.
    ASSERT_TRUE(linha1 && linha2) << s(c.toString());
    EXPECT_LT(linha1->y, linha2->y);
    EXPECT_TRUE(c.contains("ListaConvenio3"));
    // Nothing is cut at a box's edge, nothing prints over something else.
    for (const report::CutText& t : report::cutTexts(doc)) ADD_FAILURE() << "cut: " << s(t.text);
    // Both layout checks read doc, so they have to run before the next imprime() replaces it.
    for (const report::Overprint& o : report::overprints(doc)) ADD_FAILURE() << "over: " << s(o.first) << " / " << s(o.second);

    // Marked fields holding "S" are listed; the same instance serves the next insurer.
    core::MarcasCamposConvenio() = {{"KCA_GUIA", 1}, {"PC_CEP", 2}};
    // Insurer 950 holds "S" in both fields, so only the marks have changed since the first print:
    // mark 1 lists its field under CPS and mark 2 under Paciente.
    const report::TextCapture m = imprime(f, 950);
    // (the closing blank of each list is not drawn)
    EXPECT_TRUE(m.contains("CPS......: KCA_GUIA,")) << s(m.toString());
    EXPECT_TRUE(m.contains("Paciente.: PC_CEP,"));
    EXPECT_FALSE(m.contains("CPS......: Sem campos obrigatórios personalizados"));
    const report::TextCapture h = imprime(f, 960);
    // A hierarchical table: its description alone.
    EXPECT_EQ(aoLado(h, "Honorários:"), "CBHPM TESTE");
    EXPECT_TRUE(h.contains("960 - HIERARQUICO TESTE"));
    // Insurer 960 has no specialties, so this text could only be left over from the print of 950.
    EXPECT_FALSE(h.contains("CARDIO TESTE"));
}

TEST_F(ListaConvenio3, AnInsurerThatDoesNotExistPrintsNothing)
{
    TListaConvenio3 f;
    EXPECT_EQ(imprime(f, 12345).pageCount, 0);
    // The queries are closed after every use.
    EXPECT_FALSE(f.Convenio->active());
    // The instance that has just printed nothing must still print a full sheet, so the empty run
    // may not leave it in a state that blocks the next one.
    EXPECT_EQ(imprime(f, 950).pageCount, 1);
    EXPECT_FALSE(f.Servicos->active());
}

}  // namespace
