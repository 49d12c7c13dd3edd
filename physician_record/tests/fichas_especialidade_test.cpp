// The endocrinopathy programme's report forms: the nutritionist's initial
// and follow-up reports and the endocrinologist's initial report, printed
// to PDF and read back; the pages' prints filled, the record menu's blank.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QColor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xImagemLaudo.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/Cad_CPSMedImpressao.h"
#include "physician_record/FichasEspecialidade.h"
#include "physician_record/FichasPlanserv.h"
#include "physician_record/PaginaEndocrino.h"
#include "physician_record/PaginaFisioterapia.h"
#include "physician_record/PaginaGinecologia.h"
#include "physician_record/PaginaNutricao.h"
#include "physician_record/PaginaObstetrica.h"
#include "physician_record/PaginaOncologia.h"
#include "physician_record/RelAtendimentoGinecologia.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/ImagemTeste.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The document as a PDF read back by pdftotext: one line of words per page.
QStringList planservTextoPdf(const report::Document& doc)
{
    // The folder goes when this function returns, so the PDF lives just long enough to be read
    // back. A failure to write or to convert comes back as a one-entry list holding its message,
    // which then shows up in the text that the failed assertion prints.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("programa.pdf"));
    QString erro;
    if (!report::exportPdf(doc, arquivo, &erro)) return {QStringLiteral("PDF não gravado: ") + erro};
    const QString guarda = qEnvironmentVariable("TAV_PDFS");
    // With TAV_PDFS set to a folder, a copy of each PDF is kept there for looking at. The counter
    // is static, so it runs on over the tests of one process: programa_1.pdf, programa_2.pdf and
    // so on. QFile::copy does not overwrite, so a file left by an earlier run keeps its old
    // content.
    static int copia = 0;
    if (!guarda.isEmpty()) QFile::copy(arquivo, QDir(guarda).filePath(QStringLiteral("programa_%1.pdf").arg(++copia)));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // A converter that cannot be started, runs beyond 30 seconds or ends with an error code is
    // reported in the same way as a failed export.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("pdftotext falhou")};
    // pdftotext ends every page with a form feed, so the split leaves one empty piece after the
    // last page and that piece is dropped. Only one is removed: a document whose second page is
    // blank splits into three pieces and still counts as two pages.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    // Runs of blanks and line ends become single spaces. The expected strings can therefore span
    // the columns and lines of a form, but they depend on the order in which -layout reads the
    // boxes.
    for (QString& pg : paginas) pg = pg.simplified();
    return paginas;
}

// Counts the picture elements over all pages by their kind alone, whether or not the element holds
// an image. The signature tests use it, since a picture leaves nothing in the text read back.
int planservImagens(const report::Document& doc)
{
    int n = 0;
    for (const report::Page& p : doc.pages)
        for (const report::Element& e : p.elements) n += e.kind == report::ElementKind::Image ? 1 : 0;
    return n;
}

// Attendance 1 (outpatient, 10/03/2026) of MARIA, born 10/03/1980, with
// professional 1 (DR. TESTE, CRM 5555/MG) responsible; user 7 logged in.
class FichasEspecialidadeTest : public AtendimentoFixture {
protected:
    // Adds a fresh database file for the pictures, under the key "imagens". Signatures and exam
    // pictures are written through sgbd->Imagens, while the attendance and programme rows go
    // through sgbd->Fatura.
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    // The rows are written first, then the company dataset is reopened, the user logged in and
    // attendance 1 opened last, so that it is read with the patient, plan and professional data
    // set here. A test that changes these rows later has to read them again itself.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("FichasEspecialidadeTest"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("UPDATE MEDICOS SET A_NOME = 'DR. TESTE', A_CREMEB = '5555', UFCREMEB = 'MG', TIPOCONSELHO = 'CRM' WHERE A_MEDICOS = 1");
            executa("UPDATE PACIENTE SET NASC = '1980-03-10', SEXO = 'F' WHERE CODIGOPAC = 1");
            executa("UPDATE CPS1 SET MATRICULA = 'PS123' WHERE CODIGOCPS = 1");
            executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'CLINICA DO PROGRAMA', CIDADE = 'SALVADOR' WHERE CODIGO = 1");
            // Insert or update by the code, so the row ends up the same whether or not the
            // catalogue already has E669.
            executa("UPDATE OR INSERT INTO CID (CID10, DESCR) VALUES ('E669', 'OBESIDADE NAO ESPECIFICADA') MATCHING (CID10)");
        });
        // Opening again makes the dataset read the name and city just written. The forms print
        // both, and the cursor has to be put back on company 1 because reopening does not keep the
        // position.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {1});
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        geral = std::make_unique<ScriptedMessages>();
        abreAtendimento(1);
    }
    // The window goes first, while the message script, the ini files, the session and the database
    // it was built with still exist. The ini files and the session are global, so they are cleared
    // here to keep one test from handing its state to the next.
    void TearDown() override
    {
        janela.reset();
        geral.reset();
        Arquivos::IniUsuario.reset();
        Arquivos::IniMed.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Stores a picture for professional 1: the owner's number is part of TIPO, 'medicos1'. The
    // tests then fetch it with receita::assinatura(1), and professional 2, who has no such row,
    // gets none. The commit ends the write before anything reads it.
    void assinatura()
    {
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (901, 'medicos1', 'ASSINATURA', :I)"));
        q.setParam(QStringLiteral("I"), tav::test::imagemCodificada(120, 40));
        q.execSQL();
        sgbd->TransImagens->commit();
    }
    // The stored row of a programme table of attendance 1, as the pages read it.
    std::unique_ptr<db::Query> linha(const char* tabela)
    {
        // The caller owns the query, and it comes back open, standing on the row or at the end if
        // the table has none for the attendance. The tests pass linha(...).get() straight to a
        // form, so the query lives only until that statement ends and the form has to be built
        // within it. The table name is put into the text because SQL takes no parameter there.
        auto q = std::make_unique<db::Query>(sgbd->Fatura, sgbd->TransFatura);
        q->setSql(QStringLiteral("SELECT * FROM %1 WHERE CODIGOCPS = 1").arg(QLatin1String(tabela)));
        q->open();
        return q;
    }
    // For documents that must have exactly one page. An ASSERT cannot be used in a function that
    // returns a value, so a wrong count is only recorded and value(0) gives an empty string when
    // there is no page at all.
    static QString pagina(const report::Document& doc)
    {
        const QStringList p = planservTextoPdf(doc);
        EXPECT_EQ(p.size(), 1);
        return p.value(0);
    }
    // Holds the message boxes a test expects, from SetUp to TearDown.
    std::unique_ptr<ScriptedMessages> geral;
    // Left empty by SetUp. The tests that need the window build it themselves, after setting the
    // two ini files.
    std::unique_ptr<TCad_CPSMed> janela;
    QTemporaryDir pasta;
};

}  // namespace

TEST_F(FichasEspecialidadeTest, NutritionInitialReportFillsTheInsurersBoxes)
{
    // The index is stored with four decimals to show the rounding on the form: 68.5 / 1.64² is
    // about 25.4685 and prints as 25,47. The CID is in lower case on purpose, while the catalogue
    // has E669.
    executa("INSERT INTO REL_MED_NUTRI (INDICE, CODIGOCPS, PESO, ALTURA, IMC, CIRC_ABDOM, PA, CID, EXAMES_LAB, ANTEC_NUTRI, COND_NUTRI, "
            "JUSTIFICATIVA, OBSERVACAO, CONT_PROGR) VALUES (1, 1, 68.5, 1.64, 25.4685, 92.5, '12x8', 'e669', 'Glicemia 110', "
            "'Dieta rica em açúcar', 'Plano de 1800 kcal', 'Perda de 2 kg', 'Retorno em 30 dias', 'S')");
    assinatura();
    const fichasesp::Atendimento a = fichasesp::leAtendimento(1);
    const QString t = pagina(fichasesp::RelConsultaIniNutri(linha("REL_MED_NUTRI").get(), a, receita::assinatura(1)));
    // The X stands before the option it marks, so "Masculino X Feminino" means Feminino. The age
    // fits the dates of the fixture: from 10/03/1980 to 10/03/2026 is 46 full years, the birthday
    // included.
    for (const char* esperado :
         {"Secretaria da Administração do Estado da Bahia", "ANEXO IV", "RELATÓRIO NUTRICIONAL – CONSULTA INICIAL",
          "Prestador: CLINICA DO PROGRAMA", "Nome: MARIA", "Código de Identificação: PS123", "Sexo: Masculino X Feminino",
          "Data Nascimento: 10/03/1980", "Idade: 46",
          // The weight as typed, the height with two places, the index with two.
          "Peso (Kg): 68,5", "Altura (m): 1,64", "IMC (kg/m2): 25,47", "PCT:", "Circunf. Abdominal (Cm): 92,5",
          // The code as written, its description found whatever the case.
          "CID: e669", "Diagnóstico nutricional: OBESIDADE NAO ESPECIFICADA", "Exames: Glicemia 110",
          "Antecedentes Nutricionais: Dieta rica em açúcar", "Conduta Nutricional: Plano de 1800 kcal",
          "O paciente deve continuar no Programa? X Sim Não", "Justificativa: Perda de 2 kg",
          "Outros encaminhamentos e observações: Retorno em 30 dias", "NUTRICIONISTA: DR. TESTE", "CRN: 5555 / MG",
          "SALVADOR, 10 de Março de 2026", "ASSINATURA E CARIMBO DO NUTRICIONISTA:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // The caption for a place and date to be written by hand must not appear when the form already
    // has the city of the company and the date of the attendance.
    EXPECT_FALSE(t.contains(QStringLiteral("LOCAL E DATA"))) << s(t);
    // Exactly one picture also means that the form has no picture besides the signature. The row
    // is queried again because the earlier query ended with its statement.
    EXPECT_EQ(planservImagens(fichasesp::RelConsultaIniNutri(linha("REL_MED_NUTRI").get(), a, receita::assinatura(1))), 1);
}

TEST_F(FichasEspecialidadeTest, NutritionFollowUpAndEndocrinologyInitialReports)
{
    // CONT_PROGR is left out, so it is null and the follow-up form has to answer the programme
    // question with "Não". ZZ9 is not among the codes the fixture adds.
    executa("INSERT INTO REL_MED_NUTRI (INDICE, CODIGOCPS, PESO, ALTURA, IMC, CID, ANTEC_NUTRI) VALUES (1, 1, 68.5, 1.64, 25.4685, 'ZZ9', "
            "'Perdeu 3 kg')");
    // The family history mixes 'S', 'N' and a null. Only the three marked 'S' (obesity,
    // hypertension and psychiatric illness) may get an X, so 'N' and null print alike.
    executa("INSERT INTO REL_MED_ENDO (INDICE, CODIGOCPS, OBSIDADE, DIABETES, HIPERTENSAO, INFARTOMIOCARDIO, ACIDENTEVASCULAR, PSIQUIATRICA, "
            "PESO, ALTURA, IMC, CIRC_ABDOM, PA, CID, EXAMES_LAB, EXAMES_COMPL, ACHA_ANORMAIL, COND_TERAP, JUSTIFICATIVA, OBSERVACAO) "
            "VALUES (1, 1, 'S', 'N', 'S', NULL, 'N', 'S', 80, 1.6, 31.25, 101, '14x9', 'E11', 'HbA1c 8', 'USG normal', 'Acantose', "
            "'Metformina', 'Controle', 'Nutricionista')");
    // The sex has to be changed before leAtendimento reads the patient, for the form prints from
    // what it returned. The X then moves to Masculino, the opposite of the initial report's test.
    executa("UPDATE PACIENTE SET SEXO = 'M' WHERE CODIGOPAC = 1");
    const fichasesp::Atendimento a = fichasesp::leAtendimento(1);
    // A null QImage stands for a professional without signature. This form prints the weight with
    // two places, 68,50, where the nutritionist's initial report prints 68,5 from the same stored
    // value.
    const QString sub = pagina(fichasesp::FichaNutriSub(linha("REL_MED_NUTRI").get(), a, QImage()));
    for (const char* esperado : {"ANEXO IV", "RELATÓRIO NUTRICIONAL – CONSULTAS SUBSEQUENTES", "Sexo: X Masculino Feminino",
                                 "Peso (Kg): 68,50", "Altura (m): 1,64", "EVOLUÇÃO NUTRICIONAL DO PACIENTE",
                                 "Exames (laboratoriais e complementares):", "aceitação do plano alimentar, etc.) Perdeu 3 kg",
                                 // An empty mark falls on "Não"; a code outside the catalogue has no description.
                                 "O paciente deve continuar no Programa? Sim X Não", "CID: ZZ9"})
        EXPECT_TRUE(sub.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(sub);
    EXPECT_TRUE(fichasesp::DescricaoCid(QStringLiteral("ZZ9")).isEmpty());
    EXPECT_EQ(s(fichasesp::DescricaoCid(QStringLiteral("e669"))), "OBESIDADE NAO ESPECIFICADA");

    const QString endo = pagina(fichasesp::FichaEndocInicial(linha("REL_MED_ENDO").get(), a, QImage()));
    // The history is matched in whole runs of words because that also shows where no X stands: "X
    // Obesidade Infarto do Miocárdio Diabetes Mellitus" fails if either of the last two is marked.
    // Weight and height get two places here, 80 to 80,00 and 1.6 to 1,60, while the waist stays
    // 101.
    for (const char* esperado :
         {"ANEXO II", "RELATÓRIO MÉDICO ENDOCRINOLOGISTA – CONSULTA INICIAL", "ANTECEDENTES FAMILIARES", "X Obesidade Infarto do Miocárdio Diabetes Mellitus",
          "Acidente Vascular Cerebral X Hipertensão Arterial X Doenças Psiquiátricas", "Peso (Kg): 80,00", "Altura (m): 1,60",
          "IMC (kg/m2): 31,25", "P.A.: 14x9", "Circunf. Abdominal (Cm): 101", "CID (Patologia de base): E11", "Exames Laboratoriais: HbA1c 8",
          "Exames Complementares: USG normal", "Achados Anormais: Acantose", "Conduta terapêutica: Metformina",
          "O paciente deve continuar no Programa? Não", "Encaminhamento para Nutrição: Não", "MÉDICO ASSISTENTE: DR. TESTE",
          "CREMEB: CRM: 5555 / MG", "SALVADOR, 10 de Março de 2026", "ASSINATURA E/OU CARIMBO DO MÉDICO:"})
        EXPECT_TRUE(endo.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(endo);
}

TEST_F(FichasEspecialidadeTest, AnEmergencyAttendanceLeavesTheProfessionalToBeWrittenAndNoSignatureIsCarriedOver)
{
    executa("INSERT INTO REL_MED_NUTRI (INDICE, CODIGOCPS, PESO) VALUES (1, 1, 70)");
    assinatura();
    fichasesp::Atendimento a = fichasesp::leAtendimento(1);
    // The first print has the signature and the second, of the same row and attendance, must not.
    // Had the form kept the picture between calls, the second count would be 1.
    EXPECT_EQ(planservImagens(fichasesp::FichaNutriSub(linha("REL_MED_NUTRI").get(), a, receita::assinatura(1))), 1);
    // Professional 2 has no signature picture: none is printed after one that had it.
    EXPECT_EQ(planservImagens(fichasesp::FichaNutriSub(linha("REL_MED_NUTRI").get(), a, receita::assinatura(2))), 0);
    // The plan code is what turns the attendance into an emergency one here. The data in a was
    // read before this change, so it has to be read again for the forms to see it.
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    a = fichasesp::leAtendimento(1);
    // This test adds no row to REL_MED_ENDO, so the endocrinologist's form is built from a query
    // without records and still has to give its one page. The documents are copied into the list,
    // and so outlast the queries they were built from.
    for (const report::Document& doc : {fichasesp::FichaNutriSub(linha("REL_MED_NUTRI").get(), a, QImage()),
                                        fichasesp::FichaEndocInicial(linha("REL_MED_ENDO").get(), a, QImage())}) {
        const QString t = pagina(doc);
        // Both the name and the council number have to be gone, as the form prints them in
        // separate boxes.
        EXPECT_FALSE(t.contains(QStringLiteral("DR. TESTE"))) << s(t);
        EXPECT_FALSE(t.contains(QStringLiteral("5555"))) << s(t);
    }
}

TEST_F(FichasEspecialidadeTest, ThePagesPrintTheirRowAndTheRecordMenuPrintsTheFormsBlank)
{
    executa("INSERT INTO REL_MED_NUTRI (INDICE, CODIGOCPS, PESO, COND_NUTRI, CONT_PROGR) VALUES (1, 1, 68.5, 'Plano de 1800 kcal', 'S')");
    executa("INSERT INTO REL_MED_ENDO (INDICE, CODIGOCPS, PESO, COND_TERAP, OBSIDADE) VALUES (1, 1, 80, 'Metformina', 'S')");
    // The ini files are set before the window is constructed, as in the other tests that build it.
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
    Arquivos::IniMed = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("med.ini")));
    janela = std::make_unique<TCad_CPSMed>();
    std::vector<report::Document> impressos;
    // Takes the place of showing the print: the window hands over the finished document and the
    // test keeps a copy. The pages have a callback of their own, without the second argument, and
    // fill the same list so that the order of printing can be checked.
    janela->mostraImpressao = [&impressos](const report::Document& doc, bool) { impressos.push_back(doc); };
    // The pages print the attendance's rows.
    db::DataSource fonte(DadosAtendimento()->CPS1);
    // Each page is bound to the attendance's data source, then opened, and only then asked to
    // print. The source is declared before the pages, so it is destroyed after them.
    TPaginaNutricao nutricao;
    nutricao.ligaAtendimento(&fonte);
    nutricao.abre();
    nutricao.mostraImpressao = [&impressos](const report::Document& doc) { impressos.push_back(doc); };
    nutricao.MenuItem1Click();
    TPaginaEndocrino endocrino;
    endocrino.ligaAtendimento(&fonte);
    endocrino.abre();
    endocrino.mostraImpressao = [&impressos](const report::Document& doc) { impressos.push_back(doc); };
    endocrino.ConsultaInicial1Click();
    // An ASSERT, because the checks below index the list and would read past its end if a print
    // had not arrived.
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(pagina(impressos[0]).contains(QStringLiteral("Conduta Nutricional: Plano de 1800 kcal")));
    EXPECT_TRUE(pagina(impressos[0]).contains(QStringLiteral("Peso (Kg): 68,5")));
    EXPECT_TRUE(pagina(impressos[1]).contains(QStringLiteral("Conduta terapêutica: Metformina")));
    EXPECT_TRUE(pagina(impressos[1]).contains(QStringLiteral("X Obesidade")));

    // Items 8 to 10 of the record's menu: the same forms, the patient and
    // professional filled, the programme's boxes left to be written.
    impressaomed::N7FichaPlanservAnexoII1Click(janela.get());
    impressaomed::N9FichaPlanservConsultaSubsequenteNutricionista1Click(janela.get());
    impressaomed::N7FichaPlanservAnexoIV1Click(janela.get());
    ASSERT_EQ(impressos.size(), 5u);
    const char* const titulos[] = {"RELATÓRIO NUTRICIONAL – CONSULTA INICIAL", "RELATÓRIO NUTRICIONAL – CONSULTAS SUBSEQUENTES",
                                   "RELATÓRIO MÉDICO ENDOCRINOLOGISTA – CONSULTA INICIAL"};
    // The first two documents are the pages' prints, so the menu's forms are at 2, 3 and 4.
    for (int i = 0; i < 3; ++i) {
        const QString t = pagina(impressos[size_t(i) + 2]);
        EXPECT_TRUE(t.contains(QString::fromUtf8(titulos[i]))) << s(t);
        EXPECT_TRUE(t.contains(QStringLiteral("Nome: MARIA"))) << s(t);
        EXPECT_TRUE(t.contains(QStringLiteral("DR. TESTE"))) << s(t);
        // These values are in the attendance's rows and the pages have just printed from them, so
        // finding one here would mean that the menu's form had read the programme's tables.
        for (const char* dado : {"1800", "Metformina", "68,5", "80,00", "X Obesidade"}) EXPECT_FALSE(t.contains(QLatin1String(dado))) << dado << s(t);
    }
}

namespace {

// The day's sessions of the report: two modalities alternating within one
// day, and a session of the next day.
class RelatorioSessoesTest : public FichasEspecialidadeTest {
protected:
    // Adds the phone, two modalities and four sessions to the base fixture: RPG at 08:00,
    // HIDROTERAPIA at 09:00 and RPG at 10:00 on 08/03/2024, then RPG at 07:30 on 11/03. The last
    // one has no intensity and lies outside the period set at the end. The physiotherapy page is
    // used without the record's window.
    void SetUp() override
    {
        FichasEspecialidadeTest::SetUp();
        executa("UPDATE PACIENTE SET TELEFONE = '7133330000' WHERE CODIGOPAC = 1");
        executa("INSERT INTO MODALIDADE (INDICE, NOME) VALUES (1, 'RPG')");
        executa("INSERT INTO MODALIDADE (INDICE, NOME) VALUES (2, 'HIDROTERAPIA')");
        executa("INSERT INTO CPSFISIO (DATA, HORAENTRADA, HORASAIDA, MODALIDADE, CODIGOCPS, INTENSIDADE) VALUES "
                "('2024-03-08', '2024-03-08 08:00', '2024-03-08 08:40', 1, 1, 'Leve')");
        executa("INSERT INTO CPSFISIO (DATA, HORAENTRADA, HORASAIDA, MODALIDADE, CODIGOCPS, INTENSIDADE) VALUES "
                "('2024-03-08', '2024-03-08 09:00', '2024-03-08 09:40', 2, 1, 'Moderada')");
        executa("INSERT INTO CPSFISIO (DATA, HORAENTRADA, HORASAIDA, MODALIDADE, CODIGOCPS, INTENSIDADE) VALUES "
                "('2024-03-08', '2024-03-08 10:00', '2024-03-08 10:40', 1, 1, 'Forte')");
        executa("INSERT INTO CPSFISIO (DATA, HORAENTRADA, HORASAIDA, MODALIDADE, CODIGOCPS) VALUES "
                "('2024-03-11', '2024-03-11 07:30', '2024-03-11 08:00', 1, 1)");
        fonte = std::make_unique<db::DataSource>(DadosAtendimento()->CPS1);
        fisio = std::make_unique<TPaginaFisioterapia>();
        fisio->ligaAtendimento(fonte.get());
        // The page is shown before the dates are set, so the period in the two fields when a test
        // prints is the one chosen here.
        fisio->tsFisioShow();
        fisio->mostraImpressao = [this](const report::Document& d, bool) { impressos.push_back(d); };
        fisio->findChild<QDateEdit*>(QStringLiteral("InicioFisio"))->setDate(QDate(2024, 3, 8));
        fisio->findChild<QDateEdit*>(QStringLiteral("FimFisio"))->setDate(QDate(2024, 3, 8));
    }
    // The page is bound to the data source, so it goes first. Both go before the base class takes
    // down the database they read from.
    void TearDown() override
    {
        fisio.reset();
        fonte.reset();
        FichasEspecialidadeTest::TearDown();
    }
    // Sets the report's two colours as the company record keeps them, as text, so that a test can
    // also store something that is not a number. The dataset is reopened and put back on company
    // 1, or the report would still find the old values.
    void cores(const char* modalidade, const char* dia)
    {
        executa("UPDATE EMPRESAS SET CORRELATORIO = :P0, CORRELATORIO1 = :P1 WHERE CODIGO = 1",
                {QString::fromLatin1(modalidade), QString::fromLatin1(dia)});
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {1});
    }
    std::unique_ptr<db::DataSource> fonte;
    std::unique_ptr<TPaginaFisioterapia> fisio;
    std::vector<report::Document> impressos;
};

}  // namespace

TEST_F(RelatorioSessoesTest, AlternatingModalitiesStartAPageEachAndLinesAreNumbered)
{
    // The colours are whole numbers with red in the lowest byte and green in the next: 255 is pure
    // red, and 65280 is 255 × 256, pure green. The shapes checked below must come out as (255, 0,
    // 0) and (0, 255, 0).
    cores("255", "65280");
    fisio->BitBtn16Click();
    ASSERT_EQ(impressos.size(), 1u);
    const QStringList p = planservTextoPdf(impressos[0]);
    // RPG, HIDROTERAPIA, RPG: three pages; the next day is outside the period.
    ASSERT_EQ(p.size(), 3) << s(p.join(u'|'));
    // The line under the headings reads as order 1, entry 08:00, patient code 1, name, exit 08:40,
    // phone and intensity. The phone is stored as 7133330000 and printed as (71) 3333-0000.
    for (const char* t : {"CLINICA DO PROGRAMA", "Relatório de Sessões da Fisioterapia", "Data: de 08/03/2024 até 08/03/2024", "Modalidade: RPG",
                          "08/03/2024 Ord. Hora Código Paciente Saída Telefone Intensidade", "1 08:00 1 MARIA 08:40 (71) 3333-0000 Leve",
                          "RelMarcacaoFisio", "Brenvoldt"})
        EXPECT_TRUE(p[0].contains(QString::fromUtf8(t))) << t << "\n" << s(p[0]);
    // The order number runs on over the page breaks: 1, 2 and 3 on the three pages. The RPG
    // sessions are not gathered under one heading, since the sessions follow the clock and each
    // change of modality starts a page.
    EXPECT_TRUE(p[1].contains(QStringLiteral("Modalidade: HIDROTERAPIA"))) << s(p[1]);
    EXPECT_TRUE(p[1].contains(QStringLiteral("2 09:00 1 MARIA 09:40 (71) 3333-0000 Moderada"))) << s(p[1]);
    EXPECT_TRUE(p[2].contains(QStringLiteral("Modalidade: RPG"))) << s(p[2]);
    EXPECT_TRUE(p[2].contains(QStringLiteral("3 10:00 1 MARIA 10:40 (71) 3333-0000 Forte"))) << s(p[2]);
    EXPECT_FALSE(p[0].contains(QStringLiteral("07:30")));
    // The modality bar in the first colour, the day's circle in the second.
    bool vermelho = false, verde = false;
    // Only the first page's shapes are looked at. Other shapes may be there too, as one rectangle
    // and one ellipse of the right colours are enough.
    for (const report::Element& e : impressos[0].pages.at(0).elements) {
        if (e.kind != report::ElementKind::Shape) continue;
        vermelho = vermelho || (e.shape == report::ShapeType::Rectangle && e.background == QColor(255, 0, 0));
        verde = verde || (e.shape == report::ShapeType::Ellipse && e.background == QColor(0, 255, 0));
    }
    EXPECT_TRUE(vermelho);
    EXPECT_TRUE(verde);

    // One modality only while its box is ticked; all again without it.
    fisio->findChild<QCheckBox*>(QStringLiteral("CheckBox9"))->setChecked(true);
    // The item is found by its data, the modality's INDICE 2, so neither the sorting nor the names
    // in the list matter.
    auto* combo = fisio->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox3"));
    combo->setCurrentIndex(combo->findData(2));
    fisio->BitBtn16Click();
    ASSERT_EQ(impressos.size(), 2u);
    const QStringList so = planservTextoPdf(impressos[1]);
    ASSERT_EQ(so.size(), 1);
    EXPECT_TRUE(so[0].contains(QStringLiteral("Modalidade: HIDROTERAPIA"))) << s(so[0]);
    EXPECT_FALSE(so[0].contains(QStringLiteral("RPG"))) << s(so[0]);
    // The list still stands on HIDROTERAPIA, but without the tick it no longer filters. The
    // session of 11/03, an RPG one, now falls within the period and is numbered 4, so the count
    // does not start again with a new day either.
    fisio->findChild<QCheckBox*>(QStringLiteral("CheckBox9"))->setChecked(false);
    fisio->findChild<QDateEdit*>(QStringLiteral("FimFisio"))->setDate(QDate(2024, 3, 11));
    fisio->BitBtn16Click();
    ASSERT_EQ(impressos.size(), 3u);
    const QString todas = planservTextoPdf(impressos[2]).join(u'|');
    EXPECT_TRUE(todas.contains(QStringLiteral("HIDROTERAPIA")));
    EXPECT_TRUE(todas.contains(QStringLiteral("11/03/2024"))) << s(todas);
    EXPECT_TRUE(todas.contains(QStringLiteral("4 07:30"))) << s(todas);
}

TEST_F(RelatorioSessoesTest, AColourThatIsNoNumberStopsTheReportAndAnEmptyPeriodPrintsNothing)
{
    // A colour name in place of a number. The message has to be scripted before the click that
    // raises it, and it quotes both the value and the column at fault.
    cores("clRed", "");
    geral->expect(ui::MsgKind::Error, QStringLiteral("'clRed' não é um valor inteiro válido (cor CORRELATORIO da empresa)."));
    // The button's own path: the message, then the print given up.
    fisio->findChild<QPushButton*>(QStringLiteral("BitBtn16"))->click();
    // Confirms that the scripted message was really shown. Without this, a report that simply
    // printed nothing would pass as well.
    geral->verifyDone();
    EXPECT_TRUE(impressos.empty());
    // The bad colour is cleared so that only the period can stop this print. The four sessions are
    // all in March 2024, so April has none and no document is handed over.
    cores("", "");
    fisio->findChild<QDateEdit*>(QStringLiteral("InicioFisio"))->setDate(QDate(2024, 4, 1));
    fisio->findChild<QDateEdit*>(QStringLiteral("FimFisio"))->setDate(QDate(2024, 4, 30));
    fisio->BitBtn16Click();
    EXPECT_TRUE(impressos.empty());
}

TEST_F(FichasEspecialidadeTest, TheExamPicturesPrintOnePerBandAndAllOfThePatientOnRequest)
{
    // An earlier attendance of the same patient, whose picture may print only when all the
    // patient's pictures are asked for.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (2, 1, 10, 1, 1, '2026-02-01', '2026-02-01 09:00', '2026-02-01', 1, 1, 0, 1)");
    // Stores a picture of a single colour for an attendance, whose number ends TIPO: 'exdigitais1'
    // belongs to attendance 1. The colour is what tells the pictures apart in the finished report.
    const auto imagem = [this](int numero, const char* tipo, const QColor& cor) {
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (:N, :T, 'exame', :I)"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("T"), QString::fromLatin1(tipo));
        q.setParam(QStringLiteral("I"), tav::test::imagemCodificada(40, 30, cor));
        q.execSQL();
        sgbd->TransImagens->commit();
    };
    // Written in falling order of number, 5, 4, 3, so that the order of insertion differs from
    // that of NUMERO. The expected "RG" is pictures 3 and 4 in rising order.
    imagem(5, "exdigitais2", Qt::blue);
    imagem(4, "exdigitais1", Qt::green);
    imagem(3, "exdigitais1", Qt::red);
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
    Arquivos::IniMed = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("med.ini")));
    janela = std::make_unique<TCad_CPSMed>();
    std::vector<report::Document> impressos;
    janela->mostraImpressao = [&impressos](const report::Document& doc, bool) { impressos.push_back(doc); };
    abreAtendimento(1);
    // Not on the digital exams: the button opens its menu instead.
    EXPECT_FALSE(impressaomed::BitBtn2Click(janela.get()));
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // Both tab controls have to stand on the right page, the outer one on TabExames and the inner
    // one on TabSheet8, before the button prints and returns true.
    paginas->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabExames")));
    janela->PageControl4->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabSheet8")));
    // The colours of the pictures printed, page by page.
    const auto cores = [](const report::Document& doc) {
        // Reads the pixel in the middle of each picture and takes a channel above 200 as the
        // colour, so it needs no exact match. Anything neither red nor green counts as blue, and
        // elements without an image are passed over.
        QStringList l;
        for (const report::Page& p : doc.pages)
            for (const report::Element& e : p.elements)
                if (e.kind == report::ElementKind::Image && !e.image.isNull()) {
                    const QColor c = e.image.pixelColor(e.image.width() / 2, e.image.height() / 2);
                    l << (c.red() > 200 ? QStringLiteral("R") : c.green() > 200 ? QStringLiteral("G") : QStringLiteral("B"));
                }
        return l.join(QString());
    };
    ASSERT_TRUE(impressaomed::BitBtn2Click(janela.get()));
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(s(cores(impressos[0])), "RG");
    const QString t = planservTextoPdf(impressos[0]).join(u'|');
    EXPECT_TRUE(t.contains(QStringLiteral("Paciente: MARIA"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("RelImagem"))) << s(t);
    // Ticking the box adds the blue picture of attendance 2 after the two of the open one.
    // Unticking it must bring back "RG", which shows that the wider choice is not kept from one
    // print to the next.
    janela->CheckBox14->setChecked(true);
    ASSERT_TRUE(impressaomed::BitBtn2Click(janela.get()));
    EXPECT_EQ(s(cores(impressos[1])), "RGB");
    janela->CheckBox14->setChecked(false);
    ASSERT_TRUE(impressaomed::BitBtn2Click(janela.get()));
    EXPECT_EQ(s(cores(impressos[2])), "RG");
    // An attendance without pictures: the header and an empty frame, one page.
    const report::Document vazio = ImprimeImagemLaudoPac({QStringLiteral("exdigitais77")});
    // No picture has this TIPO. The report is still made, with its one page, rather than given up.
    EXPECT_EQ(vazio.pageCount(), 1);
    EXPECT_EQ(s(cores(vazio)), "");
}

TEST_F(FichasEspecialidadeTest, TheGynaecologyRecordPrintsItsValuesAndItsAgeToday)
{
    // The birthday is moved to 1 June so that the age printed depends on whether that day has
    // already passed in the current year.
    executa("UPDATE PACIENTE SET NASC = '1980-06-01', NATURALIDADE = 'ILHEUS', MAE = 'JOANA', CIVIL = 'C' WHERE CODIGOPAC = 1");
    executa("UPDATE OR INSERT INTO CID (CID10, DESCR) VALUES ('N94', 'DOR PELVICA') MATCHING (CID10)");
    executa("UPDATE CPS1 SET A_CID = 'N94' WHERE CODIGOCPS = 1");
    // The complaint is stored as rich text and has to print as plain words, without the markup.
    // The record's INDICE is 5 and its attendance is 1, so mistaking one key for the other would
    // show.
    executa("INSERT INTO REL_MED_GINECOLOGIA (INDICE, CODIGOCPS, QUEIXA_HISTORICO, INTERROGATORIO, EXAME_GINECOLOGICO, "
            "CONDUTA_TRAT_ENCAMINHAMENTO, MENARCA, DUM, DUM_1, SANGRAMENTO, COLICA, COLICA_ANOS, METRORRAGIA, COITARCA, G, P, NAT, CES, "
            "DPP, SEMANAS, TA, PESO, BCF, FU) VALUES (5, 1, :P0, 'Ciclos regulares', 'Mamas sem nodulos', 'Ultrassom pelvico', 12, "
            "'2026-02-01', '28d', 3, 2, 4, 'N', '17', 2, 1, 1, 0, '2026-11-08', 5, 120, 62, 140, 20)",
            {QStringLiteral("{\\rtf1 Dor pelvica ha um mes}")});
    // SetUp opened the attendance before these updates, so it is opened again to take the new
    // patient data and CID.
    abreAtendimento(1);
    db::DataSource fonte(DadosAtendimento()->CPS1);
    TPaginaGinecologia gineco;
    gineco.ligaAtendimento(&fonte);
    gineco.abre();
    std::vector<report::Document> impressos;
    gineco.mostraImpressao = [&impressos](const report::Document& doc) { impressos.push_back(doc); };
    // Printed twice in a row, and the second document is the one examined, since texts left over
    // from the first print would appear there twice.
    gineco.bbImprimirGinecologiaClick();
    gineco.bbImprimirGinecologiaClick();
    ASSERT_EQ(impressos.size(), 2u);
    const QString t = pagina(impressos[1]);
    const QDate hoje = QDate::currentDate();
    // A year is taken off until the birthday comes: on 31/05/2026 this gives 45 and on 01/06/2026
    // it gives 46. It is worked out from today's date, so the test holds in any year.
    const int idade = hoje.year() - 1980 - (hoje < QDate(hoje.year(), 6, 1) ? 1 : 0);
    for (const QString& esperado :
         {QStringLiteral("Ficha de prontuário médico"), QStringLiteral("Ficha de atendimento"), QStringLiteral("MARIA"), QStringLiteral("ILHEUS"),
          QStringLiteral("JOANA"), QStringLiteral("PLANO SAUDE"), QStringLiteral("10/03/2026"),
          QStringLiteral("Queixa principal / Historico da doença Dor pelvica ha um mes"),
          QStringLiteral("Interrogatório especial Ciclos regulares"), QStringLiteral("Mamas sem nodulos"), QStringLiteral("Ultrassom pelvico"),
          QStringLiteral("Menarca: 12 anos DUM: 01/02/2026 28d Sangramento: 3"), QStringLiteral("Metrorragia: N"),
          QStringLiteral("Coitarca: 17"), QStringLiteral("G: 2 P: 1 NAT: 1 CES: 0"), QStringLiteral("DPP: 08/11/2026 Semana: 5"),
          QStringLiteral("T.A.: 120 Peso: 62 FU: 20 BCF: 140"), QStringLiteral("CID / Suspeita diagnóstica N94 - DOR PELVICA"),
          QStringLiteral("Ass. paciente/responsável:"), QStringLiteral("Ass. do médico:"), QStringLiteral("RelAtendimentoGinecologia")})
        EXPECT_TRUE(t.contains(esperado)) << s(esperado) << "\n" << s(t);
    // Compared without blanks, so the spacing between these small boxes does not matter. The run
    // reads 3/4, 2/4 and 4 anos, from SANGRAMENTO 3, COLICA 2 and COLICA_ANOS 4.
    EXPECT_TRUE(QString(t).remove(u' ').contains(QStringLiteral("Sangramento:3/4Cólica:2/44anos"))) << s(t);
    // The age is counted to the day of printing.
    EXPECT_EQ(fichasesp::LeAtendimentoGinecologia(5).value(QStringLiteral("IDADE")).toInt(), idade);
    // Printed twice, its texts once.
    EXPECT_EQ(t.count(QStringLiteral("Ciclos regulares")), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("DR. TESTE"))) << s(t);
    // An attendance without responsible professional or registering user still gives its record.
    executa("UPDATE CPS1 SET MEDRESP = NULL, CODIGO = NULL WHERE CODIGOCPS = 1");
    // The record is read by its own number and must come back whole, with only the professional's
    // name null. A query that required a matching professional or user would give no row, and the
    // patient's name would be lost too.
    const QVariantMap semMedico = fichasesp::LeAtendimentoGinecologia(5);
    EXPECT_EQ(s(semMedico.value(QStringLiteral("INTERROGATORIO")).toString()), "Ciclos regulares");
    EXPECT_EQ(s(semMedico.value(QStringLiteral("NOME_PACIENTE")).toString()), "MARIA");
    EXPECT_TRUE(semMedico.value(QStringLiteral("NOME_MEDICO")).isNull());
}

TEST_F(FichasEspecialidadeTest, TheAttendanceSheetOfTheOncologyAndObstetricPages)
{
    // Each page gets a row of its own table for the same attendance, so the choice of sheet can
    // only come from the tab that is open. SC is stored as 1.7 to show the two places of 1,70.
    executa("UPDATE CPS1 SET A_CID = 'C50', ATENDIMENTO = 'Nodulo' WHERE CODIGOCPS = 1");
    executa("INSERT INTO CPSONCO (INDICE, CODIGOCPS, CODIGOPAC, PRIMEIRA, HMA, SC) VALUES (10, 1, 1, 'P', 'Nodulo ha 3 meses', 1.7)");
    executa("INSERT INTO CPSPARTO (CODIGOCPS, AVALIACAO, RETORNODOM) VALUES (1, 'C', 'S')");
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
    Arquivos::IniMed = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("med.ini")));
    janela = std::make_unique<TCad_CPSMed>();
    std::vector<report::Document> impressos;
    janela->mostraImpressao = [&impressos](const report::Document& doc, bool) { impressos.push_back(doc); };
    abreAtendimento(1);
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // The tab is made visible and then current, because the one handler called below prints the
    // sheet of whichever page is open.
    const auto vaiPara = [paginas](QWidget* pagina) {
        paginas->setTabVisible(paginas->indexOf(pagina), true);
        paginas->setCurrentWidget(pagina);
    };
    vaiPara(janela->tsOncologia);
    ASSERT_TRUE(impressaomed::FichadoAtendimento1Click(janela.get(), 0));
    vaiPara(janela->tsAvalObstetrica);
    ASSERT_TRUE(impressaomed::FichadoAtendimento1Click(janela.get(), 0));
    ASSERT_EQ(impressos.size(), 2u);
    const QString onco = pagina(impressos[0]);
    EXPECT_TRUE(onco.contains(QStringLiteral("Ficha de Atendimento Oncologico"))) << s(onco);
    EXPECT_TRUE(onco.contains(QStringLiteral("HMA Nodulo ha 3 meses"))) << s(onco);
    EXPECT_TRUE(onco.contains(QStringLiteral("SC: 1,70"))) << s(onco);
    const QString kz = pagina(impressos[1]);
    EXPECT_TRUE(kz.contains(QStringLiteral("Ficha de Pronto Atendimento"))) << s(kz);
    // AVALIACAO 'C' marks Clinica and leaves the other bracket empty, and RETORNODOM 'S' marks the
    // return home.
    EXPECT_TRUE(kz.contains(QStringLiteral("Avaliação: [ X ] Clinica [ ] Obstetrica"))) << s(kz);
    EXPECT_TRUE(kz.contains(QStringLiteral("[ X ] Retorno ao domicilio"))) << s(kz);
}

TEST_F(FichasEspecialidadeTest, TheProgrammesReportsPauseTheListsRefreshWhileShown)
{
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
    Arquivos::IniMed = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("med.ini")));
    janela = std::make_unique<TCad_CPSMed>();
    // One entry for each report shown, telling whether the refresh timer was running at that
    // moment. It has to be noted inside the callback, since the timer is running again once the
    // handler returns.
    std::vector<bool> ativoAoMostrar;
    janela->mostraImpressao = [this, &ativoAoMostrar](const report::Document&, bool) { ativoAoMostrar.push_back(janela->AtualizaTempo->isActive()); };
    abreAtendimento(1);
    janela->AtualizaTempo->start();
    janela->tsNutricao->MenuItem1Click();
    janela->tsEndocrinologia->ConsultaInicial1Click();
    // Two entries, both false: each handler showed exactly one report and had stopped the timer by
    // then. The check after it shows that the timer was started again.
    EXPECT_EQ(ativoAoMostrar, (std::vector<bool>{false, false}));
    EXPECT_TRUE(janela->AtualizaTempo->isActive());
    // A stopped refresh stays stopped.
    janela->AtualizaTempo->stop();
    // The handler may restart the timer only if it was the one that stopped it. Starting it
    // regardless would pass the checks above and fail here.
    janela->tsNutricao->MenuItem2Click();
    EXPECT_FALSE(janela->AtualizaTempo->isActive());
}
