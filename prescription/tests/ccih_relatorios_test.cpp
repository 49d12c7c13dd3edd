// The infection-control committee's report selection ("Filtro de Data"),
// its two report forms and the notice window ("AvisoCCIH").
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "prescription/AvisoCCIH.h"
#include "prescription/FiltroData.h"
#include "prescription/RelCCIH.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The tests check the report conditions first as plain text and then through the windows, against
// a seeded database. The fixture writes four forms and one stock issue and takes over the print
// output, so a click on a report button ends as text in impressos and a flag in diretos. Both
// lists grow by one entry per print, which makes index n the print of the n-th successful click in
// that test. The window tests set widgets, call the click handler and compare the medicine names
// or grid rows that come back.
TEST(CCIHRelatorios, ConditionLinesForEachChoiceWithTypedValuesBound)
{
    // Left at its defaults, which by the expected text mean every medicine, insurer and physician,
    // and the kind that is empty or "N".
    relccih::Filtro todos;
    relccih::Filtro escolhas;
    escolhas.tipoRelatorio = true;
    escolhas.todosMatMed = false;
    escolhas.todosConvenios = false;
    escolhas.todosMedicos = false;
    // The text is compared character by character, doubled and trailing spaces included. The two
    // conditions use different choices of the same filter: the first takes kind and insurer range
    // but no physician, the second takes the physician but neither kind nor insurer.
    const struct {
        const relccih::Filtro* f;
        const char* rel;
        const char* rel2;
    } casos[] = {
        {&todos, "where (ccih.DATA>=:data1) and  (ccih.DATA<=:data2) AND ((CCIH.TIPO IS NULL) OR (CCIH.TIPO='N')) ",
         "WHERE (ccih.datainicio>=:data1) AND (ccih.datainicio<=:data2)"},
        {&escolhas,
         "where (ccih.DATA>=:data1) and  (ccih.DATA<=:data2) AND (CCIH.TIPO='S')  AND CCIH.CODIGOMED=:codigomed"
         " and ((cps1.convenio>=:convenio1) and (cps1.convenio<=:convenio2))",
         "WHERE (ccih.datainicio>=:data1) AND (ccih.datainicio<=:data2) AND CCIH.CODIGOMED=:codigomed AND ccih.medicoresp=:medico"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(s(relccih::CondicaoRelCCIH(*c.f)), c.rel);
        EXPECT_EQ(s(relccih::CondicaoRelCCIH2(*c.f)), c.rel2);
    }
    EXPECT_EQ(s(relccih::TituloRelCCIH(false)), "CONTROLE DE MEDICAÇÕES - CCIH");
    EXPECT_EQ(s(relccih::TituloRelCCIH(true)), "CONTROLE DE MEDICAÇÕES - RELATÓRIO");
    // The numbers stand for the three opinion buttons used in the last test: 0 adds no line, 1
    // keeps forms without PARECER2, 2 those with it.
    EXPECT_EQ(s(TAvisoCCIH::LinhaParecer(0)), "");
    EXPECT_EQ(s(TAvisoCCIH::LinhaParecer(1)), "AND PARECER2 IS NULL");
    EXPECT_EQ(s(TAvisoCCIH::LinhaParecer(2)), "AND PARECER2 IS NOT NULL");
}

// Forms of MARIA's attendance 1 (insurer 10), dated 10/03 to 13/03/2026:
//   1 CEFTRIAXONA  form 10/03 09:00, start 20/03, kind empty, user 5
//   2 VANCOMICINA  form 12/03 17:30, start 01/03, kind "N",   user 7
//   3 MEROPENEM    form 11/03 08:00, start 11/03, kind "S",   user 5
//   4 AMICACINA    form 13/03 08:00, start 12/03, kind empty, user 7
// Stock: product 101 under infection control, 102 not; issue 1 of 11/03
// (prescription 40) gave 2 of each.
class CCIHRelatorio : public AtendimentoFixture {
protected:
    // Gives the stock data a fresh file of its own, as a name=path line closed by a newline.
    // estoque() below writes to that database.
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        // The base goes first, because the inserts below need its open databases.
        AtendimentoFixture::SetUp();
        // Writes one form for attendance 1. DATA carries a time of day while the treatment start
        // is stored at midnight, and the end is six days after the start: a start on 20/03 gives
        // an end on 26/03, seven days counting both.
        const auto forma = [this](int indice, const char* nome, int med, const QDateTime& data, const QDate& inicio, const QVariant& tipo,
                                  const char* usuario, const char* medico) {
            executa("INSERT INTO CCIH (INDICE, CPS, NOMEPAC, ANTIMICROBIANO, CODIGOMED, DATA, DATAINICIO, INICIO1, FINAL1, TIPO, MEDICORESP, "
                    "MEDICOCCIH) VALUES (:P0, 1, 'MARIA', :P1, :P2, :P3, :P4, :P4, :P5, :P6, :P7, :P8)",
                    {indice, QLatin1String(nome), med, data, QDateTime(inicio, QTime(0, 0)), inicio.addDays(6), tipo, QLatin1String(usuario),
                     QLatin1String(medico)});
        };
        // An empty QVariant writes NULL to TIPO, the case the condition covers with "CCIH.TIPO IS
        // NULL".
        forma(1, "CEFTRIAXONA", 101, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), QDate(2026, 3, 20), QVariant(), "5", "DR ALVES");
        forma(2, "VANCOMICINA", 102, QDateTime(QDate(2026, 3, 12), QTime(17, 30)), QDate(2026, 3, 1), QStringLiteral("N"), "7", "DR BRITO");
        forma(3, "MEROPENEM", 103, QDateTime(QDate(2026, 3, 11), QTime(8, 0)), QDate(2026, 3, 11), QStringLiteral("S"), "5", "DR ALVES");
        forma(4, "AMICACINA", 104, QDateTime(QDate(2026, 3, 13), QTime(8, 0)), QDate(2026, 3, 12), QVariant(), "7", "DR BRITO");
        // Both products leave in the same issue, on the same day and in the same quantity, so the
        // CCIH flag is what separates them in the notice test.
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, CCIH) VALUES (101, 'CEFTRIAXONA 1G', 'S')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, CCIH) VALUES (102, 'DIPIRONA 500MG', 'N')");
        estoque("INSERT INTO SAIDA1 (CODSAIDA, DATA, PRESCRICAO) VALUES (1, '2026-03-11', 40)");
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE) VALUES (1, 1, 101, '2026-03-11', 2)");
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE) VALUES (2, 1, 102, '2026-03-11', 2)");
        // Takes the place of the print output. Each element's text ends with a newline, so a
        // search cannot match across two neighbouring elements.
        receita::setMostrador([this](const report::Document& doc, bool direto) {
            QString t;
            for (const auto& pagina : doc.pages)
                for (const auto& e : pagina.elements) t += e.text + QLatin1Char('\n');
            impressos.push_back(t);
            diretos.push_back(direto);
        });
    }
    void TearDown() override
    {
        // The display function holds a pointer to this fixture, so it has to go before the fixture
        // does.
        receita::setMostrador({});
        AtendimentoFixture::TearDown();
    }
    void estoque(const QString& sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        // Commits the row so that other transactions can see it, yet keeps this one open for the
        // next call.
        sgbd->TransAlmoxa->commitRetaining();
    }
    // The medicines a print lists, of the four forms.
    static std::vector<std::string> remedios(const QString& texto)
    {
        // Names come out in the order of the list below, not in the order printed, so comparisons
        // with this result say nothing about sorting.
        std::vector<std::string> r;
        for (const char* m : {"CEFTRIAXONA", "VANCOMICINA", "MEROPENEM", "AMICACINA"})
            if (texto.contains(QLatin1String(m))) r.emplace_back(m);
        return r;
    }
    void periodo(TFiltroData& w)
    {
        // These limits split the four forms differently by each date: form dates keep 1, 2 and 3,
        // treatment starts keep 3 and 4.
        w.w_Data1->setDate(QDate(2026, 3, 10));
        w.w_Data2->setDate(QDate(2026, 3, 12));
    }
    std::vector<QString> impressos;
    std::vector<bool> diretos;
};

using RemediosCcih = std::vector<std::string>;

TEST_F(CCIHRelatorio, FormDateAndKindOfFormWithTheWholeLastDay)
{
    TFiltroData w;
    periodo(w);
    // "CCIH": empty and "N" kinds; the form written at 17:30 of the last day counts.
    w.BotaoRelatorioClick(0);
    // Stops here if nothing was printed, since the next lines index impressos.
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(remedios(impressos[0]), (RemediosCcih{"CEFTRIAXONA", "VANCOMICINA"})) << s(impressos[0]);
    for (const char* t : {"CONTROLE DE MEDICAÇÕES - CCIH", "Atenção: A Liberação só deverá ser efetivada", "Medicação", "Convênio",
                          "Validação:", "PLANO SAUDE", "MARIA", "Rel_CCIH"})
        EXPECT_TRUE(impressos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(impressos[0]);
    EXPECT_FALSE(diretos[0]);
    // "Relatório": the "S" kind only, to the printer.
    w.TipoRelatorio->setChecked(true);
    // The argument picks the destination: 0 gave a preview above, 1 goes straight out and is
    // recorded as true in diretos.
    w.BotaoRelatorioClick(1);
    EXPECT_EQ(remedios(impressos[1]), (RemediosCcih{"MEROPENEM"}));
    EXPECT_TRUE(impressos[1].contains(QString::fromUtf8("CONTROLE DE MEDICAÇÕES - RELATÓRIO")));
    EXPECT_TRUE(diretos[1]);
    // One medicine typed; the kind line and the medicine are not kept from
    // the run before.
    w.TipoCCIH->setChecked(true);
    w.cbmatmed->setChecked(false);
    // Code 102 is form 2, of kind "N". Had the "S" of the previous run stayed in the condition,
    // the list would be empty.
    w.edmatmed->setText(QStringLiteral("102"));
    w.BotaoRelatorioClick(0);
    EXPECT_EQ(remedios(impressos[2]), (RemediosCcih{"VANCOMICINA"}));
    // Insurers 11 to 20 leave out insurer 10's attendance.
    w.cbmatmed->setChecked(true);
    w.w_TodosConvenios->setChecked(false);
    w.edConvenio1->setText(QStringLiteral("11"));
    w.edConvenio2->setText(QStringLiteral("20"));
    w.BotaoRelatorioClick(0);
    // A selection without forms still produces a document, so there is a fourth entry to read,
    // with none of the names in it.
    EXPECT_EQ(remedios(impressos[3]), RemediosCcih{});
}

TEST_F(CCIHRelatorio, SecondFormFiltersOnTreatmentStartAndGroups)
{
    // This parameter makes the same button print the second form, and is set before the window is
    // created.
    parametro(QStringLiteral("CCIH2"), QStringLiteral("S"));
    TFiltroData w;
    periodo(w);
    w.BotaoRelatorioClick(0);
    ASSERT_EQ(impressos.size(), 1u);
    // Started 11/03 and 12/03; CEFTRIAXONA's form is of the period but it starts on 20/03.
    EXPECT_EQ(remedios(impressos[0]), (RemediosCcih{"MEROPENEM", "AMICACINA"})) << s(impressos[0]);
    for (const char* t : {"CONTROLE DE MEDICAÇÕES - CCIH", "MÉDICO SOL.", "Data:", "11/03/2026", "Rel_CCIH2"})
        EXPECT_TRUE(impressos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(impressos[0]);
    // Professional user 7 only, grouped by physician.
    w.w_TodosMedicos->setChecked(false);
    // The number is matched with MEDICORESP, which holds user codes here. Of the two forms in the
    // period, 3 belongs to user 5 and 4 to user 7.
    w.x_med1->setText(QStringLiteral("7"));
    w.GrupoPorMedico->setChecked(true);
    w.BotaoRelatorioClick(0);
    EXPECT_EQ(remedios(impressos[1]), (RemediosCcih{"AMICACINA"}));
    EXPECT_TRUE(impressos[1].contains(QString::fromUtf8("Médico:"))) << s(impressos[1]);
    // The name printed is that of MEDICOCCIH, although the filter went by the user code.
    EXPECT_EQ(impressos[1].count(QStringLiteral("DR BRITO")), 2) << s(impressos[1]);   // group and detail
}

TEST_F(CCIHRelatorio, TypedCodeThatIsNotANumberIsRefused)
{
    TFiltroData w;
    periodo(w);
    w.cbmatmed->setChecked(false);
    // Starts with a valid code, but the whole text has to be a number for the report to run.
    w.edmatmed->setText(QStringLiteral("1 OR 1=1"));
    ScriptedMessages mensagens;
    // Lets the click finish whatever message appears; the wording is checked afterwards in the
    // transcript.
    mensagens.allowAny();
    w.BotaoRelatorioClick(0);
    EXPECT_TRUE(impressos.empty());
    EXPECT_TRUE(mensagens.transcript().contains(QString::fromUtf8("'1 OR 1=1' não é um valor inteiro válido"))) << s(mensagens.transcript());
}

TEST_F(CCIHRelatorio, NoticeListsControlledIssuesAndFormsOfTheWholeLastDay)
{
    TAvisoCCIH w;
    EXPECT_EQ(w.w_Data1->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(w.w_Data4->date(), QDate::currentDate());
    EXPECT_EQ(w.GridFormularios->rowCount(), 0);   // nothing read before "Filtrar"

    // The first pair of dates drives the grid of issued products, the second pair (w_Data3 and
    // w_Data4) the grid of forms.
    w.w_Data1->setDate(QDate(2026, 3, 10));
    w.w_Data2->setDate(QDate(2026, 3, 12));
    w.BotaoFiltrarClick();
    ASSERT_EQ(w.GridDispensados->rowCount(), 1);
    EXPECT_EQ(s(w.GridDispensados->item(0, 2)->text()), "CEFTRIAXONA 1G");
    // Column 4 shows the prescription of the issue, 40.
    EXPECT_EQ(s(w.GridDispensados->item(0, 4)->text()), "40");
    w.BotaoImprimirClick();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("CEFTRIAXONA 1G"))) << s(impressos[0]);
    EXPECT_FALSE(impressos[0].contains(QStringLiteral("DIPIRONA"))) << s(impressos[0]);
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("10/03/2026 a 12/03/2026"))) << s(impressos[0]);

    // Forms of 10/03 to 12/03: the one written at 17:30 on the 12th too.
    executa("UPDATE CCIH SET PARECER2 = 'LIBERADO' WHERE INDICE = 1");
    w.w_Data3->setDate(QDate(2026, 3, 10));
    w.w_Data4->setDate(QDate(2026, 3, 12));
    // Reads column 0 of each row from top to bottom, so unlike remedios() it also checks the
    // order.
    const auto indices = [&w] {
        std::vector<int> r;
        for (int i = 0; i < w.GridFormularios->rowCount(); ++i) r.push_back(w.GridFormularios->item(i, 0)->text().toInt());
        return r;
    };
    const struct {
        QRadioButton* escolha;
        std::vector<int> esperado;
    } casos[] = {{w.ParecerTodos, {1, 3, 2}}, {w.ParecerSem, {3, 2}}, {w.ParecerCom, {1}}};
    for (const auto& c : casos) {
        c.escolha->setChecked(true);
        w.BotaoFiltrar2Click();
        EXPECT_EQ(indices(), c.esperado) << s(c.escolha->text());
    }
    // "Imprimir" previews the current form.
    w.BotaoImprimir2Click();
    // The last choice, ParecerCom, left form 1 alone in the grid, so the current form is number 1.
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(impressos[1].contains(QString::fromUtf8("nº da Guia de Solicitação: 1"))) << s(impressos[1]);
    EXPECT_TRUE(impressos[1].contains(QStringLiteral("REGISTRO: 1"))) << s(impressos[1]);
}

}  // namespace
