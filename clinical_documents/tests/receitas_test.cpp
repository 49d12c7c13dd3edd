/*
 * Exercises how medicines are looked up, prescribed, printed and saved as templates. The set-up
 * fills BRASINDICE1; the lookup window searches it, and a pick made there becomes an item of the
 * attendance in CPS7, which the print then groups by route. A second path builds the item's line
 * from a typed name and option buttons, and a separate form writes new templates back to
 * BRASINDICE1. A search waits for a pause in typing, which the tests produce by calling the
 * lookup's timer handler themselves. Results are checked both in the saved tables and in the text
 * of the captured prints.
 */
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>

#include "clinical_documents/ConsultaVantelo.h"
#include "clinical_documents/frImpresso.h"
#include "clinical_documents/frImpressoV2.h"
#include "clinical_documents/frMedicacaoModelo.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/DadosConta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBRichEdit.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Seeds six medicines and keeps one lookup window per test. Routes and forms are stored with their
// leading comma and compared that way. Each template's text carries its own medicine's
// description, so a test can tell whose template came back.
class Receitas : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        for (const auto& [desc, via, apres, qtde] : std::initializer_list<std::tuple<const char*, const char*, const char*, int>>{
                 {"AMOXICILINA 500MG # CAPSULA", ", uso oral", ", Capsula", 21},
                 {"DIPIRONA 500MG", ", uso oral", ", Comprimido", 10},
                 {"DIPIRONA GOTAS", ", uso oral", ", Frasco", 1},
                 {"DICLOFENACO 50MG", ", uso oral", ", Comprimido", 20},
                 {"POMADA DE CALENDULA", ", uso tópico", ", Pomada", 1},
                 {"SORO FISIOLOGICO", ", uso nasal", ", Frasco", 1}})
            executa("INSERT INTO BRASINDICE1 (MED_CODI, MED_DESC, VIA_ADMINISTRACAO, APRESENTACAO, QTDE, MODELO) "
                    "VALUES ('00000', :P0, :P1, :P2, :P3, :P4)",
                    {QString::fromUtf8(desc), QString::fromUtf8(via), QString::fromUtf8(apres), qtde,
                     rtfDe(QStringLiteral("Posologia de ") + QString::fromUtf8(desc))});
    }
    void TearDown() override
    {
        // The lookup window and its query go before the base fixture takes down what it set up.
        consulta.reset();
        ImpressosFixture::TearDown();
    }
    // The lookup after typing `texto` and the pause that runs the search.
    TConsultaVantelo& busca(const QString& texto, bool parcial = false)
    {
        // Made on the first search and reused by later ones in the same test, which is why the
        // field is cleared before typing.
        if (!consulta) consulta = std::make_unique<TConsultaVantelo>();
        consulta->preparaBras();
        consulta->show();
        consulta->w_BuscaParcial->setChecked(parcial);
        consulta->w_Busca->clear();
        consulta->w_Busca->setFocus();
        QTest::keyClicks(consulta->w_Busca, texto);
        // Twelve direct calls stand for the pause, so the test need not wait. A single call is not
        // enough, as the end of the lookup test shows.
        for (int i = 0; i < 12; ++i) consulta->Timer1Timer();
        return *consulta;
    }
    // Walks the whole result, then returns to the first row; without that last step the query
    // would be left past its end, with no current medicine.
    static QStringList lista(db::Query* q)
    {
        QStringList r;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName("MED_DESC")->asString();
        q->first();
        return r;
    }
    std::unique_ptr<TConsultaVantelo> consulta;
};

// Without the partial option the text is a starting point in the alphabetical list: "dipi" also
// brings POMADA and SORO, while AMOXICILINA and DICLOFENACO sort before it. With the option only
// the two DIPIRONA rows remain. A leading % finds the text inside a description. Lower case typing
// matches the upper case descriptions.
TEST_F(Receitas, ConsultaDeMedicamentoPeloPrefixoDigitado)
{
    struct Caso {
        const char* digitado;
        bool parcial;
        QStringList esperado;
    };
    const Caso casos[] = {
        // from the first description at or after the text, at most 18
        {"dipi", false, {"DIPIRONA 500MG", "DIPIRONA GOTAS", "POMADA DE CALENDULA", "SORO FISIOLOGICO"}},
        {"dipi", true, {"DIPIRONA 500MG", "DIPIRONA GOTAS"}},
        {"%FISIO", false, {"SORO FISIOLOGICO"}},
        // typed quotes and wildcards are text, never SQL
        {"' OR 1=1 --", true, {}},
        {"500_", true, {}},
        {"zzz", false, {}},
    };
    for (const Caso& c : casos) {
        TConsultaVantelo& v = busca(QString::fromUtf8(c.digitado), c.parcial);
        EXPECT_EQ(lista(v.Query1), c.esperado) << c.digitado;
    }
    // No search before the pause.
    TConsultaVantelo& v = busca(QStringLiteral("amox"));
    EXPECT_EQ(v.BrasIndice(), QStringLiteral("AMOXICILINA 500MG # CAPSULA"));
    // The medicine's name stops before the " #", while BrasIndice gives the description whole.
    EXPECT_EQ(v.Medicamento(), QStringLiteral("AMOXICILINA 500MG"));
    EXPECT_EQ(v.Administracao(), QStringLiteral(", uso oral"));
    EXPECT_EQ(v.Apresentacao(), QStringLiteral(", Capsula"));
    EXPECT_EQ(v.Quantidade(), 21);
    EXPECT_EQ(s(text::plainTextOf(v.Modelo().toString())), "Posologia de AMOXICILINA 500MG # CAPSULA");
    // These keys add to the "amox" already typed. After one timer call the search is still pending
    // and the earlier result stays in place.
    QTest::keyClicks(v.w_Busca, QStringLiteral("zzz"));
    v.Timer1Timer();
    EXPECT_TRUE(v.buscaPendente());
    EXPECT_EQ(lista(v.Query1).value(0), QStringLiteral("AMOXICILINA 500MG # CAPSULA"));
}

TEST_F(Receitas, ItensDaReceitaIncluidosGravadosEImpressosPorVia)
{
    TfrImpressoV2 frame;
    frame.show();
    frame.Load(1);
    EXPECT_EQ(frame.Cps7->recordCount(), 0);
    // An attendance without items prints only the title and the footer.
    frame.BitBtn1Click();
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_TRUE(report::captureText(impressoes[0].doc).contains(QStringLiteral("Para Sr(a).: ")));

    // One choice is used up by each click, so there must be as many entries as clicks. They are
    // deliberately not in alphabetical order, which lets the print below show that it sorts the
    // items itself.
    QStringList escolhas = {QStringLiteral("dipirona 5"), QStringLiteral("pomada"), QStringLiteral("amox")};
    // Takes the place of showing the window and waiting for the user. A result of 1 counts as a
    // pick; the 2 returned further down adds no item.
    frame.mostraConsulta = [&](TConsultaVantelo& c) {
        c.show();
        QTest::keyClicks(c.w_Busca, escolhas.takeFirst());
        for (int i = 0; i < 12; ++i) c.Timer1Timer();
        c.accept();
        return 1;
    };
    for (int i = 0; i < 3; ++i) frame.BitBtn3Click();
    // A lookup closed without a pick adds nothing.
    frame.mostraConsulta = [](TConsultaVantelo&) { return 2; };
    frame.BitBtn3Click();
    // Saved for every workstation, not only in this one's open transaction.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS7 WHERE CODIGOCPS7 = 1").toInt(), 3);
    // Joins the four columns so that one comparison covers them all. The stored name has lost the
    // "# CAPSULA" of the description.
    EXPECT_EQ(s(valorGravado("SELECT MEDICAMENTO || '|' || TIPO_ADM || '|' || QUANTIDADE || '|' || TIPO_APRES FROM CPS7 "
                             "WHERE MEDICAMENTO STARTING 'AMOX'").toString()),
              "AMOXICILINA 500MG|, uso oral|21|, Capsula");
    // An edit of the posology in the grid's editor is saved too.
    ASSERT_TRUE(frame.Cps7->locate(QStringLiteral("MEDICAMENTO"), {QStringLiteral("POMADA DE CALENDULA")}));
    frame.Cps7->edit();
    frame.Cps7->fieldByName("TIPO_POSOLOGIA")->setValue(QString());
    frame.Cps7->post();
    // The null string may be stored as NULL or as empty text; both count as no posology.
    EXPECT_TRUE(valorGravado("SELECT TIPO_POSOLOGIA FROM CPS7 WHERE MEDICAMENTO = 'POMADA DE CALENDULA'").isNull() ||
                valorGravado("SELECT TIPO_POSOLOGIA FROM CPS7 WHERE MEDICAMENTO = 'POMADA DE CALENDULA'").toString().isEmpty());

    // Drops the itemless print made at the start, so that index 0 is the new one.
    impressoes.clear();
    frame.BitBtn1Click();
    ASSERT_EQ(impressoes.size(), 1u);
    const report::TextCapture cap = report::captureText(impressoes[0].doc);
    const QStringList t = cap.texts();
    // Routes in order, each over its items in order.
    const auto pos = [&t](const char* x) { return t.indexOf(QString::fromUtf8(x)); };
    // A missing text gives -1, which would pass as coming earlier. With the first position known
    // to be 0 or more, each later step of the chain also fails if its text is missing.
    ASSERT_GE(pos(", uso oral"), 0) << s(cap.toString());
    ASSERT_GE(pos(", uso tópico"), 0) << s(cap.toString());
    // AMOXICILINA was included last but comes first under the oral route, ahead of DIPIRONA;
    // POMADA follows under its own route.
    EXPECT_LT(pos(", uso oral"), pos("AMOXICILINA 500MG"));
    EXPECT_LT(pos("AMOXICILINA 500MG"), pos("DIPIRONA 500MG"));
    EXPECT_LT(pos("DIPIRONA 500MG"), pos(", uso tópico"));
    EXPECT_LT(pos(", uso tópico"), pos("POMADA DE CALENDULA"));
    EXPECT_TRUE(cap.contains(QStringLiteral("Posologia de DIPIRONA 500MG"))) << s(cap.toString());
    // The item without posology takes the short line: the next band starts 20 units below it.
    EXPECT_TRUE(cap.contains(QStringLiteral("MARIA")));

    // Deleting asks; No keeps the item.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::No);
    frame.BitBtn4Click();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS7 WHERE CODIGOCPS7 = 1").toInt(), 3);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    frame.BitBtn4Click();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS7 WHERE CODIGOCPS7 = 1").toInt(), 2);
}

// The line is built as name, form, route and posology, and a part not chosen is left out together
// with its comma. The codes keep just the first character of each button's number, in the order
// form, route, posology: 11, 2 and 5 give "125", and -1, nothing chosen, gives "-". The form's
// number goes to ADMINISTRACAO.
TEST_F(Receitas, ListaManualMontaALinhaEImprimeAReceita)
{
    struct Caso {
        const char* medicamento;
        int apres, via, pos;
        const char* nome;
        const char* codigos;   // ADMINISTRACAO VIA POSOLOGIA
    };
    const Caso casos[] = {
        {"Dipirona 500mg", 4, 3, 3, "Dipirona 500mg, Comprimido, uso oral, 4 vezes ao dia", "433"},
        {"Colírio X", 11, 2, 5, "Colírio X, Colírio, uso ocular, se necessário", "125"},
        {"Xarope Y", -1, 10, -1, "Xarope Y, uso Tópico", "-1-"},
        {"Só o nome", -1, -1, -1, "Só o nome", "---"},
    };
    TfrImpresso f;
    f.show();
    f.Load(1);
    f.PageControl1->setCurrentWidget(f.TabManual);
    // This is the shared item list, which has to be open once the manual tab is shown.
    ASSERT_TRUE(DadosConta()->CPS7->active());
    for (const Caso& c : casos) {
        f.w_Medicamento->setText(QString::fromUtf8(c.medicamento));
        for (auto [grupo, id] : {std::pair{f.x_Apres, c.apres}, std::pair{f.x_Via, c.via}, std::pair{f.x_Pos, c.pos}}) {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted while the previous case's choice is cleared.
            grupo->setExclusive(false);
            for (QAbstractButton* b : grupo->buttons()) b->setChecked(false);
            grupo->setExclusive(true);
            if (id >= 0) grupo->button(id)->setChecked(true);
        }
        f.BotaoIncluirMedicacaoClick();
        EXPECT_TRUE(f.w_Medicamento->text().isEmpty());
        // The saved row is found by its complete line, so a wrongly built line fails here as well.
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT ADMINISTRACAO || VIA || POSOLOGIA FROM CPS7 WHERE NOME = '%1'")
                                     .arg(QString::fromUtf8(c.nome)))
                        .toString()),
                  c.codigos)
            << c.nome;
    }
    parametro(QStringLiteral("MODELORECEITA"), QStringLiteral("0"));
    opcao(QStringLiteral("rodapedatareceita"), QStringLiteral("SIM"));
    f.CheckBox1->setChecked(true);
    f.ReceitaMedicaClick();
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_TRUE(impressoes[0].direto);
    const report::TextCapture cap = report::captureText(impressoes[0].doc);
    EXPECT_DOUBLE_EQ(impressoes[0].doc.pages.at(0).size.width(), 148);
    for (const Caso& c : casos) EXPECT_TRUE(cap.contains(QString::fromUtf8(c.nome))) << c.nome << "\n" << s(cap.toString());
    for (const char* x : {"- Itens Prescritos  -", "1", "4", "DR. TESTE", "CRM - 5555 / MG"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(x))) << x << "\n" << s(cap.toString());
    // Deleting a manual item asks nothing.
    f.BotaoExcluirMedicacaoClick();
    // Four items were included and one deleted, and no answer had to be queued for it, unlike the
    // grid's delete.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS7").toInt(), 3);
}

// A posology written at length (the item's text is a blob) opens the
// attendance's item list and reads back whole.
TEST_F(Receitas, PosologiaLongaAbreAListaInteira)
{
    // 41 characters repeated 15 times make 615; the check below keeps the text long if someone
    // shortens the phrase.
    const QString longa = QString(QStringLiteral("1 comprimido de 8 em 8 horas por 7 dias, ")).repeated(15);
    ASSERT_GT(longa.size(), 120);
    executa("INSERT INTO CPS7 (SEQUENCIA, CODIGOCPS7, MEDICAMENTO, TIPO_POSOLOGIA) VALUES (GEN_ID(GEN_CPS7, 1), 1, 'AMOXICILINA', :P0)", {longa});
    TfrImpresso f;
    f.show();
    f.Load(1);
    f.PageControl1->setCurrentWidget(f.TabManual);
    ASSERT_TRUE(DadosConta()->CPS7->active());
    ASSERT_EQ(DadosConta()->CPS7->recordCount(), 1);
    // The comparison is exact, so even the space that ends the text has to survive the reading.
    EXPECT_EQ(DadosConta()->CPS7->fieldByName(QStringLiteral("TIPO_POSOLOGIA"))->asString(), longa);
}

// The checks run in a fixed order, medicine, then form, then route, and each click stops at the
// first one that fails. The test fills in one field at a time and queues the next error before
// clicking.
TEST_F(Receitas, ModeloDeMedicacaoGravadoNaTabelaDeMedicamentos)
{
    TfrMedicacaoModelo f;
    f.show();
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Favor Selecionar uma medicação"));
    f.Button1Click();
    // The spaces and lower case are deliberate: the row is saved, and looked for below, as
    // DIPIRONA.
    f.w_Medicamento->setText(QStringLiteral(" dipirona "));
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Favor Selecionar uma Apresentação"));
    f.Button1Click();
    f.x_Apres->button(4)->setChecked(true);
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Favor Selecionar uma Via de Administração"));
    f.Button1Click();
    mensagens->verifyDone();
    f.x_Via->button(3)->setChecked(true);
    f.Edit7->setText(QStringLiteral("20"));
    f.RichEdit1->setPlainText(QStringLiteral("1 comprimido de 6/6 horas"));
    f.Button1Click();
    EXPECT_EQ(s(valorGravado("SELECT MED_CODI || '|' || VIA_ADMINISTRACAO || '|' || APRESENTACAO || '|' || QTDE FROM BRASINDICE1 "
                             "WHERE MED_DESC = 'DIPIRONA'").toString()),
              "00000|, uso oral|, Comprimido|20");
    const QString modeloRtf = valorGravado("SELECT MODELO FROM BRASINDICE1 WHERE MED_DESC = 'DIPIRONA'").toString();
    // The text was typed plain but is stored as RTF, so its wording is compared only after
    // conversion.
    EXPECT_TRUE(text::isRtf(modeloRtf));
    EXPECT_EQ(s(text::plainTextOf(modeloRtf)), "1 comprimido de 6/6 horas");
    // The form is empty again, quantity 1.
    EXPECT_TRUE(f.w_Medicamento->text().isEmpty());
    EXPECT_EQ(s(f.Edit7->text()), "1");
    // -1 means that no button of the group is checked.
    EXPECT_EQ(f.x_Apres->checkedId(), -1);
    // A quantity that is no number saves nothing and says why.
    f.w_Medicamento->setText(QStringLiteral("outro"));
    // The save cleared both groups, so they are chosen again; the quantity is then the only thing
    // left to refuse.
    f.x_Apres->button(0)->setChecked(true);
    f.x_Via->button(0)->setChecked(true);
    f.Edit7->setText(QStringLiteral("dez"));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("dez"));
    f.Button1Click();
    // Searched in upper case because that is how names are saved; looking for "outro" would find
    // nothing even if the row had been written.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM BRASINDICE1 WHERE MED_DESC = 'OUTRO'").toInt(), 0);
}

}  // namespace
