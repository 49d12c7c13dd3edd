// The professional's record sheet, the follow-up sheet and the therapy
// control sheet of the attendance window's print menu: their checks, what
// they write, the insurer's company while they print and company 1 again on
// every way out.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuarioProf.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DialogoProprio.h"
#include "prints/CamposImpressao.h"
#include "prints/FichaAtendimento.h"
#include "prints/FichaCPSFisio.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Attendance 1 on an insurer that a second company bills.
class FichasProntuario : public CadCpsJanelaFixture {
protected:
    // Company 2 is attached to insurer 10 before the window opens, so a print that switches
    // company is recorded as "2" and its restoring shows as "1". IMPRESSO starts as 'N', which
    // makes a later stamp visible.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, CIDADE) VALUES (2, 'CLINICA DO PLANO', 'FEIRA')");
        executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
        executa("UPDATE CPS1 SET ESPECIALIDADE = '10', IMPRESSO = 'N' WHERE CODIGOCPS = 1");
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        sessao(1);
        geral = std::make_unique<tav::test::ScriptedMessages>();
        abre();
        vaiPara(1);
        // The company and the text are kept before the throw, so a failed print also counts in
        // both vectors. The company has to be read here, while the print is under way, since it is
        // put back afterwards.
        janela->mostraImpressao = [this](const report::Document& doc) {
            empresas.push_back(impressao::texto(DadosEmpresa()->Empresas, "CODIGO"));
            vistos.push_back(report::captureText(doc));
            if (falha) throw std::runtime_error("impressora");
        };
    }
    QAction* item(const char* nome) const { return janela->PopAtendimento->findChild<QAction*>(QLatin1String(nome)); }
    // Reads a column of attendance 1 through the program's own connection and transaction rather
    // than from the window's dataset. The name is pasted into the SQL, so it has to be a plain
    // column name.
    QString coluna(const char* nome)
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT %1 FROM CPS1 WHERE CODIGOCPS = 1").arg(QLatin1String(nome)));
        q.open();
        return impressao::texto(&q, nome);
    }
    QString empresaAtual() const { return impressao::texto(DadosEmpresa()->Empresas, "CODIGO"); }

    std::vector<report::TextCapture> vistos;
    std::vector<QString> empresas;
    bool falha = false;
};

TEST_F(FichasProntuario, TheRecordSheetGivesEmptyTextsABlankAndPrints)
{
    // The precondition of the test: the text starts out null or empty, so the single blank read
    // after the print can only have been written by it.
    ASSERT_TRUE(coluna("ATENDIMENTO").isNull() || coluna("ATENDIMENTO").isEmpty());
    // The record sheet goes by the prescriptions' way out.
    receita::setMostrador([this](const report::Document& doc, bool) { janela->mostraImpressao(doc); });
    item("N3PronturioMdico1")->trigger();
    // Removed before the first ASSERT, which may leave the test early: the hook captures this
    // fixture and would otherwise outlive it.
    receita::setMostrador({});
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Ficha_CPSMed2"))) << s(vistos[0].toString());
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT ATENDIMENTO, RESULTADO FROM CPS1 WHERE CODIGOCPS = 1"));
    q.open();
    EXPECT_EQ(s(q.fieldByName("ATENDIMENTO")->asString()), " ");
    EXPECT_EQ(s(q.fieldByName("RESULTADO")->asString()), " ");
    // Company 2 was current while the sheet was shown, company 1 is current after it.
    EXPECT_EQ(s(empresas[0]), "2");
    EXPECT_EQ(s(empresaAtual()), "1");
}

// Walks one window through a refusal, a first print, a failed print, a repeat by another user and
// the other admission sheet. Each print that reaches the hook adds an entry, the failed one
// included, so the last sheet is vistos[3]: 0 first, 1 failed, 2 repeated, 3 the admission sheet.
TEST_F(FichasProntuario, TheFollowUpSheetNeedsTheSpecialtyAndStampsTheFirstPrint)
{
    executa("UPDATE CPS1 SET ESPECIALIDADE = NULL WHERE CODIGOCPS = 1");
    // The row was changed by SQL behind the window, so the attendance is visited again to read it
    // before the item is triggered.
    vaiPara(1);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
    item("N2FichadeAcompanhamento1")->trigger();
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());
    EXPECT_EQ(s(coluna("IMPRESSO")), "N");

    executa("UPDATE CPS1 SET ESPECIALIDADE = '10' WHERE CODIGOCPS = 1");
    vaiPara(1);
    item("N2FichadeAcompanhamento1")->trigger();
    ASSERT_EQ(vistos.size(), 1u);
    const report::TextCapture& f = vistos[0];
    EXPECT_TRUE(f.contains(QStringLiteral("Ficha de Acompanhamento"))) << s(f.toString());
    // These headings belong to the attendance sheet, which is the same form; the follow-up variant
    // must leave them out.
    for (const char* t : {"Atendimento Médico", "Resumo de Exame Físico", "Conclusão Diagnostica", "CID-10", "Condutas", "Ficha de Atendimento"})
        EXPECT_FALSE(f.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(f.toString().contains(QStringLiteral("CLINICA DO PLANO")));
    EXPECT_EQ(s(empresas[0]), "2");
    EXPECT_EQ(s(empresaAtual()), "1");
    EXPECT_EQ(s(coluna("IMPRESSO")), "1");
    // The kept sheet is the attendance sheet again, also after a failed print.
    falha = true;
    // The handler is called directly instead of through the menu action, so the exception reaches
    // EXPECT_THROW without travelling through a Qt signal.
    EXPECT_THROW(prontprofcps::N2FichadeAcompanhamento1Click(janela.get()), std::runtime_error);
    falha = false;
    EXPECT_EQ(s(empresaAtual()), "1");
    // Fetches the form the window keeps between prints. The follow-up print changes its title and
    // parts, so both must be back even after the exception, or the next attendance sheet would
    // come out as a follow-up sheet.
    auto* ficha = ui::dialogoProprio<TFicha_CPS>(janela.get());
    EXPECT_EQ(s(ficha->w_Titulo), "Ficha de Atendimento");
    EXPECT_TRUE(ficha->qrCID && ficha->qrAtendimento && ficha->qrShapeCID1);
    EXPECT_TRUE(ficha->Documento().pageCount() > 0);
    // A second print keeps the first stamp.
    logaUsuario(5);
    // User 5 prints now, but IMPRESSO still reads "1" as the first print left it.
    item("N2FichadeAcompanhamento1")->trigger();
    EXPECT_EQ(s(coluna("IMPRESSO")), "1");

    // The public system's admission sheet where the installation asks for it.
    setChaveInstalacao(QStringLiteral("FichaAcompanhamentoInterSUS"), true);
    item("N2FichadeAcompanhamento1")->trigger();
    setChaveInstalacao(QStringLiteral("FichaAcompanhamentoInterSUS"), false);
    ASSERT_EQ(vistos.size(), 4u);
    EXPECT_TRUE(vistos[3].toString().contains(QStringLiteral("Ficha_interSUSPac"))) << s(vistos[3].toString());
}

// The therapy sheet by the answers: sessions, professional, entry and exit.
TEST_F(FichasProntuario, TheTherapySheetByTheAnswers)
{
    const QString linha1 = QStringLiteral("001 ___/___/____   07:00    _______   _  ____________________________  ____________________");
    // For the quantity and the hours a null optional is a cancelled box and an empty QString a box
    // confirmed empty. For the professional a null optional means that the box is not expected at
    // all, because the quantity was already refused.
    const struct {
        const char* nome;
        std::optional<QString> sessoes, profissional, entrada, saida;
        bool imprime;
        const char* aviso;
    } casos[] = {
        {"three sessions from 07:00, no exit", QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("07:00"), QString(), true, nullptr},
        {"no sessions", QStringLiteral("0"), {}, {}, {}, false, nullptr},
        {"an empty quantity", QString(), {}, {}, {}, false, nullptr},
        {"not a number", QStringLiteral("dez"), {}, {}, {}, false, nullptr},
        {"a cancelled quantity", std::nullopt, {}, {}, {}, false, nullptr},
        {"no professional", QStringLiteral("2"), QString(), {}, {}, false, "Atenção!. é necessário definir o profissional"},
        {"more than the sheet holds", QStringLiteral("256"), {}, {}, {}, false, "255"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        vistos.clear();
        // The expectations are queued in the order in which the boxes appear: quantity,
        // professional, entry, exit. A refused answer ends the sequence, so the hours are queued
        // only for the case that prints.
        geral->expectInput(QStringLiteral("Quantidade"), c.sessoes);
        if (c.profissional) geral->expectInput(QStringLiteral("Codigo"), c.profissional);
        if (c.aviso) geral->expect(ui::MsgKind::Warning, QString::fromUtf8(c.aviso));
        if (c.imprime) {
            geral->expectInput(QStringLiteral("Informar hh:mm"), c.entrada);
            geral->expectInput(QStringLiteral("Informar hh:mm"), c.saida);
        }
        item("N4ControledaFisioterapia1")->trigger();
        geral->verifyDone();
        // With 256 sessions both the quantity and the professional are asked before the refusal,
        // and nothing is printed; 255 is the most the sheet holds.
        EXPECT_EQ(vistos.size(), c.imprime ? 1u : 0u);
        EXPECT_EQ(s(empresaAtual()), "1");
    }
    // The first case's sheet: the professional's code offered from the
    // attendance, the memo line by line.
    const std::vector<tav::test::ScriptedMessages::RecordedInput>& caixas = geral->inputs();
    // The recorded inputs run on over all the cases, so the first four entries are the four boxes
    // of the first case.
    ASSERT_GE(caixas.size(), 4u);
    EXPECT_EQ(s(caixas[0].defaultText), "10");
    EXPECT_EQ(s(caixas[1].defaultText), "1");
    // The six later cases were refused, so the kept form still holds the three-session memo: a
    // heading and a blank line, then each session followed by two blank lines, 2 + 3 * 3 = 11
    // lines. mid(3) drops the "001" so that the rest of the line can be reused under the other
    // ordinals.
    auto* ficha = ui::dialogoProprio<TFicha_CPSFisio>(janela.get());
    const QStringList esperado{QStringLiteral("Ord Data           Entrada    Saída    Observação                          Assinatura"),
                               QString(),
                               linha1,
                               QString(),
                               QString(),
                               QStringLiteral("002") + linha1.mid(3),
                               QString(),
                               QString(),
                               QStringLiteral("003") + linha1.mid(3),
                               QString(),
                               QString()};
    EXPECT_EQ(ficha->QRMemo1, esperado) << s(ficha->QRMemo1.join(QLatin1Char('|')));
    EXPECT_EQ(s(ficha->x_medico), "1");
}

TEST_F(FichasProntuario, TheTherapySheetPrintsItsLinesAndAMissingProfessionalAsBlank)
{
    geral->expectInput(QStringLiteral("Quantidade"), QStringLiteral("2"));
    // No professional has the code 999. Unlike an empty answer, which is refused, an unknown code
    // still prints, only without a name.
    geral->expectInput(QStringLiteral("Codigo"), QStringLiteral("999"));
    geral->expectInput(QStringLiteral("Informar hh:mm"), QStringLiteral("07:00"));
    geral->expectInput(QStringLiteral("Informar hh:mm"), QStringLiteral("08:10"));
    item("N4ControledaFisioterapia1")->trigger();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    const report::TextCapture& f = vistos[0];
    EXPECT_TRUE(f.contains(QStringLiteral("002 ___/___/____   07:00    08:10   _  ____________________________  ____________________")))
        << s(f.toString());
    EXPECT_TRUE(f.contains(QStringLiteral("Controle de Terapia")));
    EXPECT_TRUE(f.contains(QStringLiteral("TFicha_CPSFisio")));
    EXPECT_FALSE(f.toString().contains(QStringLiteral("DR. TESTE")));
    EXPECT_EQ(s(empresas[0]), "2");

    // Sixty sessions run over pages; the lines stay whole.
    geral->expectInput(QStringLiteral("Quantidade"), QStringLiteral("60"));
    geral->expectInput(QStringLiteral("Codigo"), QStringLiteral("1"));
    // Cancelling both hour boxes does not cancel the print: the two places come out as
    // underscores. Only the quantity and the professional can stop the sheet.
    geral->expectInput(QStringLiteral("Informar hh:mm"), std::nullopt);
    geral->expectInput(QStringLiteral("Informar hh:mm"), std::nullopt);
    item("N4ControledaFisioterapia1")->trigger();
    ASSERT_EQ(vistos.size(), 2u);
    // More than one page and the whole line of session 060 show that the memo is carried over page
    // breaks and not cut.
    EXPECT_GT(vistos[1].pageCount, 1);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("060 ___/___/____   _______    _______   _  ____________________________  ____________________")));
    EXPECT_TRUE(vistos[1].toString().contains(QStringLiteral("DR. TESTE")));
}

// The prints made of two forms are one job of both, front and back; the
// general record holds what was ticked: nothing, or the cover once.
TEST_F(FichasProntuario, CompositesAreOneJobOfTheirMembers)
{
    // Both ways out collect into one list, because the window's own hook and the prescriptions'
    // hook may each receive one of these prints. A size of 1 then proves that two forms became one
    // job, whichever way they went.
    std::vector<report::Document> docs;
    janela->mostraImpressao = [&docs](const report::Document& doc) { docs.push_back(doc); };
    receita::setMostrador([&docs](const report::Document& doc, bool) { docs.push_back(doc); });
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    vaiPara(1);
    // The page count is a lower limit and an empty member list checks no texts.
    const struct {
        const char* item;
        const char* titulo;   // null: any
        int paginas;
        std::vector<const char*> membros;
    } casos[] = {
        {"RequisicaoCitopatologico", "Relatório Citopatologico", 2, {"REQUISIÇÃO DE EXAME CITOPATOLOGICO - COLO DO ÚTERO", "Resultado do Exame Citopatológico - Colo do Útero"}},
        {"GuiadeTratamentoAmbulatorialGTASUS1", "Ficha GTA", 2, {}},
        {"SolicitaoTransfusodeSangue1", nullptr, 2, {}},
        {"EvolucaodeEnfermagem1", nullptr, 2, {}},
        {"FichaPerscrio1", nullptr, 2, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        docs.clear();
        ASSERT_NE(janela->findChild<QAction*>(QLatin1String(c.item)), nullptr);
        janela->findChild<QAction*>(QLatin1String(c.item))->trigger();
        ASSERT_EQ(docs.size(), 1u);
        EXPECT_TRUE(docs[0].duplex);
        EXPECT_GE(docs[0].pageCount(), c.paginas);
        if (c.titulo) EXPECT_EQ(s(docs[0].title), c.titulo);
        const report::TextCapture t = report::captureText(docs[0]);
        for (const char* m : c.membros) EXPECT_TRUE(t.contains(QString::fromUtf8(m))) << m;
    }
    // A man gets no cytopathology pair.
    executa("UPDATE PACIENTE SET SEXO = 'M' WHERE CODIGOPAC = 1");
    // Closed so that the next visit to the attendance reads the changed sex from the database
    // instead of the patient row already loaded.
    DadosPacientes()->Paciente->close();
    vaiPara(1);
    docs.clear();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Ficha só pode ser emitida p/ pacientes do sexo Feminino"));
    janela->findChild<QAction*>(QStringLiteral("RequisicaoCitopatologico"))->trigger();
    geral->verifyDone();
    EXPECT_TRUE(docs.empty());
    // The hook refers to the local list docs, so it must be gone before this function returns.
    receita::setMostrador({});
}

}  // namespace
