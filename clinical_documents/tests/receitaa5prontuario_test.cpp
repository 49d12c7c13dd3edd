// The physician's record's A5 print of a document: the choice of form by the
// company's parameters and the detailed A5 form.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <memory>

#include "clinical_documents/ReceitaA5.h"
#include "clinical_documents/ReceitaA5Detalhada.h"
#include "clinical_documents/frImpresso.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/Messages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Fixture for prints of one plain-text document, keyed by indice. A test first sets parameters,
// options or table rows, then calls imprime; largura and the checks on impressoes read the print
// that call left behind.
class ReceitaA5Prontuario : public ImpressosFixture {
protected:
    // The base set-up comes first because documento stores the text in the tables that it
    // prepares.
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        indice = documento(QStringLiteral("ATESTADO DE REPOUSO"), rtfDe(QStringLiteral("Repouso por dois dias.")));
    }
    // A company parameter set or changed.
    void poe(const QString& nome, const QString& valor)
    {
        // Names and values sit in two parallel lists, so the position found in one is the position
        // to change in the other. Overwriting in place lets a test set the same parameter many
        // times without leaving a second entry under its name.
        const int i = int(cache.VetorConfig.indexOf(nome));
        if (i >= 0) cache.VetorConfigVal[i] = valor;
        else parametro(nome, valor);
    }
    // Stores a parameter for user 7 only, with the system and parameter names in upper case. The
    // pre-increment numbers the rows 1, 2, 3 within a test.
    void porUsuario(const QString& nome, const QString& valor)
    {
        executa("INSERT INTO USUARIOCONFIG (INDICE, USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (:P0, 7, :P1, :P2, :P3)",
                {++chaveConfig, Arquivos::NomeSistema.toUpper(), nome.toUpper(), valor});
        // Must follow the insert: what the session remembers is dropped once the new row is there
        // to be read.
        EsqueceParametrosSessao();
    }
    // Clears earlier prints, so index 0 is the latest one. Text pieces are joined with a bar, so a
    // search for plain words matches only inside a single piece. With nothing printed the size
    // check fails and an empty string comes back, which keeps the test from indexing an empty
    // list.
    QString imprime(bool retorno = false)
    {
        impressoes.clear();
        ImprimeReceitaA5Prontuario(indice, retorno, false);
        EXPECT_EQ(impressoes.size(), 1u);
        return impressoes.empty() ? QString() : report::captureText(impressoes[0].doc).texts().join(QLatin1Char('|'));
    }
    // The company's kind, read again by the shared company list.
    void empresa(const char* tipo)
    {
        // The shared list is already open and would go on showing the old row, hence the close and
        // open after the update. Reopening loses the position, so company 1 is located again.
        executa("UPDATE EMPRESAS SET TIPOEMPRESA = :P0 WHERE CODIGO = 1", {QString::fromLatin1(tipo)});
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {1});
    }
    // Valid only after a print, since at() throws on an empty list. 148 is the width of an A5
    // sheet in millimetres; 297 is A4 on its side, room for two A5 halves.
    double largura() const { return impressoes.at(0).doc.pages.at(0).size.width(); }
    int indice = 0;
    int chaveConfig = 0;
};

// Each row gives three parameter values and the form they must lead to. The detailed form wins
// when both it and the double one are "S". Despite its name, semtituloreceita prints the title
// with "S" and leaves it out with "N".
TEST_F(ReceitaA5Prontuario, TheCompanysParametersChooseTheFormAndItsTitle)
{
    const struct {
        const char* detalhada;
        const char* dupla;
        const char* semTitulo;
        double largura;
        const char* marca;      // a text only that form prints
        const char* titulo;     // the title, or none
        // The double form repeats its content on both halves of the sheet, so its title counts 2
        // where a single sheet counts 1.
        int vezes;              // times the title prints
    } casos[] = {
        {"", "", "S", 148, "Nome:", "ATESTADO DE REPOUSO", 1},
        {"N", "S", "S", 297, "CPS: 1", "Receituário", 2},
        {"N", "S", "N", 297, "CPS: 1", nullptr, 0},
        {"S", "S", "S", 148, "Matricula:", "Receituário", 1},
        {"S", "", "N", 148, "Matricula:", nullptr, 0},
    };
    // Stays "SIM" for all rows, so a missing title can only come from the parameters that the row
    // changes.
    opcao(QStringLiteral("imprimetituloreceita"), QStringLiteral("SIM"));
    for (const auto& c : casos) {
        // All three parameters are written on each pass, empty values included, so nothing carries
        // over from the row before.
        poe(QStringLiteral("RECEITAA5DETALHADA"), QString::fromLatin1(c.detalhada));
        poe(QStringLiteral("ReceitaA5Dupla"), QString::fromLatin1(c.dupla));
        poe(QStringLiteral("semtituloreceita"), QString::fromLatin1(c.semTitulo));
        const QString t = imprime();
        const std::string caso = std::string(c.detalhada) + "/" + c.dupla + "/" + c.semTitulo;
        EXPECT_DOUBLE_EQ(largura(), c.largura) << caso;
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.marca))) << caso << "\n" << s(t);
        const report::TextCapture cap = report::captureText(impressoes[0].doc);
        // A null title means that none is expected; the guard also keeps the null pointer out of
        // the count.
        if (c.titulo) {
            EXPECT_EQ(cap.find(QString::fromUtf8(c.titulo)).size(), size_t(c.vezes)) << caso << "\n" << s(t);
        }
        EXPECT_FALSE(t.contains(QStringLiteral("Receita Médica"))) << caso;
        if (!c.titulo) {
            EXPECT_FALSE(t.contains(QStringLiteral("Receituário"))) << caso;
        }
    }
}

TEST_F(ReceitaA5Prontuario, HeaderHeightsAndTheDateQuestionFollowTheRecordsRules)
{
    opcao(QStringLiteral("mgsupreceita"), QStringLiteral("20"));
    opcao(QStringLiteral("mgesqreceita"), QStringLiteral("5"));
    poe(QStringLiteral("imprimedatareceita"), QStringLiteral("S"));
    for (const char* detalhada : {"", "S"}) {
        poe(QStringLiteral("RECEITAA5DETALHADA"), QString::fromLatin1(detalhada));
        // A header prints 110 units below the workstation's top space.
        executa("UPDATE CPSIMPRESSO SET CABECALHO = 'S' WHERE INDICE = :P0", {indice});
        // Only the form chosen by an empty RECEITAA5DETALHADA asks about the date. The answer has
        // to be queued before imprime, because the question comes up during the print.
        if (!*detalhada) mensagens->expect(ui::MsgKind::Information, QStringLiteral("Deseja imprimir a Data"), ui::Answer::Yes);
        QString t = imprime();
        // A reference to the form's own options, not a copy: after the second print the same name
        // reads the new values, and alturaCabecalho goes from 130 to 20.
        OpcoesReceitaA5& o = *detalhada ? ReceitaA5Detalhada().opcoes : Receita2().opcoes;
        // 110 for the header plus the 20 of mgsupreceita. Without the header only the 20 remain.
        EXPECT_DOUBLE_EQ(o.alturaCabecalho, 130) << detalhada;
        EXPECT_DOUBLE_EQ(o.margemEsquerda, 30) << detalhada;
        EXPECT_DOUBLE_EQ(o.margemSuperior, 9) << detalhada;
        EXPECT_TRUE(t.contains(QStringLiteral("Endereço:"))) << detalhada << "\n" << s(t);
        // "N" keeps the top space blank.
        executa("UPDATE CPSIMPRESSO SET CABECALHO = 'N' WHERE INDICE = :P0", {indice});
        if (!*detalhada) mensagens->expect(ui::MsgKind::Information, QStringLiteral("Deseja imprimir a Data"), ui::Answer::No);
        t = imprime();
        EXPECT_DOUBLE_EQ(o.alturaCabecalho, 20) << detalhada;
        EXPECT_FALSE(t.contains(QStringLiteral("Endereço:"))) << detalhada << "\n" << s(t);
        EXPECT_FALSE(t.contains(QStringLiteral("ATESTADO DE REPOUSO"))) << detalhada;
    }
    // Fails if an expected question never came up.
    mensagens->verifyDone();
}

TEST_F(ReceitaA5Prontuario, TheDetailedFormPrintsThePatientBlockAndTheSigner)
{
    poe(QStringLiteral("RECEITAA5DETALHADA"), QStringLiteral("S"));
    // Written before the attendance is opened again, so that the print works from the new values.
    executa("UPDATE CPS1 SET MATRICULA = '778899', A_CID = 'J06' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    QString t = imprime();
    // The age is 46 because the patient, born on 10/03/1980, has her birthday on the very date of
    // the attendance, 10/03/2026, and that day already counts.
    for (const char* esperado : {"Nome:", "MARIA", "CPS: 1", "Matricula: 778899", "Nasc: 10/03/1980", "Idade: 46",
                                 "Convênio: PLANO SAUDE", "Belo Horizonte, 10/03/2026", "Repouso por dois dias.", "DR. TESTE",
                                 "CRM:5555 / MG", "Horário:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // The diagnosis J06 is already stored here, so its absence comes from the company's type and
    // not from missing data.
    EXPECT_FALSE(t.contains(QStringLiteral("Cid:"))) << s(t);
    // The picture of the page, for whoever looks (TAV_RETRATOS names a folder).
    if (const QString retratos = qEnvironmentVariable("TAV_RETRATOS"); !retratos.isEmpty())
        report::renderPageImage(impressoes[0].doc, 0, 80).save(retratos + QStringLiteral("/a5detalhada.png"));

    // A company of type 4 prints the diagnosis and no professional lines.
    empresa("4");
    t = imprime();
    EXPECT_TRUE(t.contains(QStringLiteral("Cid: J06"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("CRM:5555"))) << s(t);
    // Back to type 1, otherwise the missing CRM line below could be due to type 4 instead of
    // SemRodapeA5Duplo.
    empresa("1");

    // SemRodapeA5Duplo "S" on the company: no page footer, no signature lines.
    poe(QStringLiteral("SemRodapeA5Duplo"), QStringLiteral("S"));
    t = imprime();
    EXPECT_FALSE(t.contains(QStringLiteral("Horário:"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("CRM:5555"))) << s(t);
    poe(QStringLiteral("SemRodapeA5Duplo"), QString());

    // The frame around the patient block goes with contornopac "1".
    const auto retangulos = [this] {
        // Only shapes taller than 10 count, which leaves out thin rules and keeps the frame.
        int n = 0;
        for (const report::Page& p : impressoes.at(0).doc.pages)
            for (const report::Element& e : p.elements) n += e.kind == report::ElementKind::Shape && e.rect.height() > 10;
        return n;
    };
    imprime();
    EXPECT_EQ(retangulos(), 1);
    // The value "1" removes the frame: one tall shape before, none after.
    opcao(QStringLiteral("contornopac"), QStringLiteral("1"));
    imprime();
    EXPECT_EQ(retangulos(), 0);
}

// Two conditions must hold together: a later appointment exists and the caller passes retorno as
// true. The test tries each one alone, then both.
TEST_F(ReceitaA5Prontuario, PersonalTextsSignOnlyAPrintWithABookedReturn)
{
    poe(QStringLiteral("RECEITAA5DETALHADA"), QStringLiteral("S"));
    porUsuario(QStringLiteral("AssinaturaRecA5Personalizada"), QStringLiteral("S"));
    porUsuario(QStringLiteral("AssinaturaRecA5"), QStringLiteral("Dra. Pessoal"));
    porUsuario(QStringLiteral("Titulo1RecA5"), QStringLiteral("Pediatria"));
    porUsuario(QStringLiteral("Titulo2RecA5"), QStringLiteral("CRM 1"));
    // No later appointment: the professional's own lines.
    EXPECT_TRUE(imprime(true).contains(QStringLiteral("DR. TESTE")));
    // Booked for 17/03/2026, a week after the attendance, with the same patient and professional.
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, STATUS, CODIGO) "
            "VALUES (950, 1, '2026-03-17', '14:30', 1, 'MARIA', 1, 1)");
    EXPECT_TRUE(imprime(false).contains(QStringLiteral("DR. TESTE")));
    const QString t = imprime(true);
    for (const char* esperado : {"Dra. Pessoal", "Pediatria", "CRM 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // The personal "CRM 1" does not match this text, so the check shows that the personal lines
    // replace the professional's own instead of joining them.
    EXPECT_FALSE(t.contains(QStringLiteral("CRM:5555")));
}

TEST_F(ReceitaA5Prontuario, TheRecordsDocumentsPrintA5ThroughTheRecordsRule)
{
    poe(QStringLiteral("RECEITAA5DETALHADA"), QStringLiteral("S"));
    executa("UPDATE CPSIMPRESSO SET PAPEL = 'A5' WHERE INDICE = :P0", {indice});
    TfrImpresso f;
    f.ModoProntuario();
    f.Load(1);
    // The click prints the document under the cursor, so the test stops if the row isn't found.
    ASSERT_TRUE(f.CPSImpresso->locate(QStringLiteral("INDICE"), {indice}));
    f.CheckBox7->setChecked(false);
    f.ImpCadImpClick();
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_TRUE(report::captureText(impressoes[0].doc).texts().join(QLatin1Char('|')).contains(QStringLiteral("Matricula:")));
    // Outside the record the documents component keeps its single sheet.
    TfrImpresso comum;
    // The company's parameter is still "S" and the document still A5; the one difference from the
    // first frame is that ModoProntuario is not called.
    comum.Load(1);
    ASSERT_TRUE(comum.CPSImpresso->locate(QStringLiteral("INDICE"), {indice}));
    comum.CheckBox7->setChecked(false);
    comum.ImpCadImpClick();
    // The prints are not cleared in between, so this frame's print is the second, at index 1.
    ASSERT_EQ(impressoes.size(), 2u);
    EXPECT_FALSE(report::captureText(impressoes[1].doc).texts().join(QLatin1Char('|')).contains(QStringLiteral("Matricula:")));
}

}  // namespace
