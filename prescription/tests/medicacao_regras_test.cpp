// The medicine items' rules on a main and a stock database: a kit's routes
// and diluent, the blocks and refusals with their texts, the stock check,
// the patient's allergies by substance and the row's marks.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtGui/QColor>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QImage>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtCore/QStringList>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtTest/QTest>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <functional>
#include <QtWidgets/QPlainTextEdit>
#include <memory>
#include <vector>
#include <algorithm>

#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "physician_record/PaginaAlergias.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "platform/report/Document.h"
#include "platform/report/Capture.h"
#include "pharmacy/ProdNPadrao.h"
#include "prescription/EscolhaTipoEvolucao.h"
#include "prescription/InsMedPrescricao.h"
#include "prescription/Justificativa.h"
#include "prescription/ListaDiluentes.h"
#include "prescription/MedicacaoRegras.h"
#include "prescription/CCIH.h"
#include <QtCore/QStringList>
#include "tests/support/QuandoModal.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Kits: 45 "KIT DIPIRONA" (only route sub-cutaneous, oral explicitly "N",
// products 100 and 101, two diluents), 46 two routes, no diluent, 47 a
// diluent without description. Stock: 100 dipyrone (substance 1, balance 0),
// 101 potassium chloride (substance 2, high alert, no stock row). MARIA
// (patient 1) is allergic to substance 1.
class Medicacao : public AtendimentoFixture {
protected:
    // One "almoxa=" settings line, ended by a newline, that names a fresh stock file. The stock
    // rows inserted below therefore start from a known state, apart from the main database that
    // the fixture sets up.
    QString outrosBancos() const override { return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n"); }
    // The rows go to the base fixture as a function together with the name "Medicacao", and both
    // databases are filled inside it. Derived fixtures call this first, since their own rows refer
    // to the kits, products and allergy stored here.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("Medicacao"), [this] {
            // This name is the fallback for a diluent without a description: kit 47 points at
            // product 900, and its blank text gives "AGUA DESTILADA 10ML".
            executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (900, 'AGUA DESTILADA 10ML')");
            // The three route states meet in one kit: 'S' for subcutaneous, an explicit 'N' for
            // oral and NULL for IV. Code that treats NULL like 'N' would hide one button too many
            // and fail the first test.
            executa("INSERT INTO PACOTE1 (PACOTE, NOME, SUBCUTANEA, ORAL, IV, ANTIBIOTICO, EMERGENCIA, SMS) "
                    "VALUES (45, 'KIT DIPIRONA', 'S', 'N', NULL, 'S', 'S', 'S')");
            // Kit 46 gets no products in PACOTE2, so it has no stock, allergy or high-alert
            // consequences. Window tests choose it when they want no allergy message in their way.
            executa("INSERT INTO PACOTE1 (PACOTE, NOME, ORAL, IV) VALUES (46, 'CEFALEXINA', 'S', 'S')");
            executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (47, 'SORO')");
            executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (1, 45, 100)");
            executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (2, 45, 101)");
            // INDICE 2 is inserted before INDICE 1 on purpose. The kit's first diluent is expected
            // to be "AGUA 10ML", so a read that relied on the order of insertion could return this
            // row instead.
            executa("INSERT INTO PACOTE_DILUENTE (INDICE, PACOTE, CODIGO, DESCRICAO, QUANTIDADE) VALUES (2, 45, 900, 'AMPOLAS AD', 1)");
            executa("INSERT INTO PACOTE_DILUENTE (INDICE, PACOTE, CODIGO, DESCRICAO, QUANTIDADE) VALUES (1, 45, 900, 'AGUA 10ML', 2)");
            // The description is two blanks, not NULL, so it has to be trimmed before it counts as
            // missing. The quantity 3 must not turn up in front of the product's name that
            // replaces it.
            executa("INSERT INTO PACOTE_DILUENTE (INDICE, PACOTE, CODIGO, DESCRICAO, QUANTIDADE) VALUES (3, 47, 900, '  ', 3)");
            executa("INSERT INTO PACIENTEALERGIA (INDICE, CODIGOPAC, PRINCIPIO) VALUES (1, 1, 1)");
            // Key 1 was given by hand just above. The generator is moved to it so that an allergy
            // added through the window gets 2 and does not collide.
            executa("SET GENERATOR GEN_PACIENTEALERGIA TO 1");
            // The stock database is copied with the main one.
            estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, ALTAVIGILANCIA) VALUES (100, 'DIPIRONA 500MG', 'S', 'N')");
            estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, ALTAVIGILANCIA) VALUES (101, 'CLORETO DE POTASSIO 19,1%', 'S', 'S')");
            // The balance is above zero and still less than one unit: a check for "more than zero"
            // would let this product through. Product 101 gets no row here at all, which is a
            // separate case.
            estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (100, 1, 0.5)");
            estoque("INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) VALUES (1, 'DIPIRONA SODICA')");
            estoque("INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) VALUES (2, 'CLORETO DE POTASSIO')");
            // Allergies are stored by substance, not by product. Kit 45 reaches the patient's
            // allergy through its product 100, this row's substance 1 and the patient's PRINCIPIO
            // 1; product 101 leads to substance 2, to which nobody is allergic yet.
            estoque("INSERT INTO PRODUTOSUB (INDICE, PRODUTO, SUB_CODIX) VALUES (1, 100, 1)");
            estoque("INSERT INTO PRODUTOSUB (INDICE, PRODUTO, SUB_CODIX) VALUES (2, 101, 2)");
        });
    }
    // Runs one statement without parameters on the stock database, which has its own connection
    // and transaction. The commit is a retaining one, so each row is stored at once and the same
    // transaction stays usable for the next call and for the rules under test.
    void estoque(const char* sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(QString::fromUtf8(sql));
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
    }
    // Shorthands for the main database and its transaction, which the rules take by reference.
    // They dereference the fixture's connection object, so they may be used only once SetUp has
    // run.
    db::Database& fatura() { return *sgbd->Fatura; }
    db::Transaction& tf() { return *sgbd->TransFatura; }
};

// Kits are read directly from the database here, without the window: 45 has one route, 46 has two,
// 47 has a blank diluent and 99 does not exist.
TEST_F(Medicacao, KitGivesItsOnlyRouteItsHiddenButtonsAndItsFirstDiluent)
{
    const prescricao::Kit k = prescricao::LeKit(fatura(), tf(), 45);
    ASSERT_TRUE(k.existe);
    // The VIA text, not the button's caption "Sub-Cutânea".
    EXPECT_EQ(s(k.viaUnica()), "Sub-cutânea");
    // Only an explicit "N" hides a button; the empty IV keeps its own.
    EXPECT_EQ(k.botoesOcultos, QStringList{QStringLiteral("Oral")});
    // With oral and IV both 'S' there is no single route, and the answer is empty instead of the
    // first of the two. The caller can then leave the choice to the physician.
    EXPECT_EQ(s(prescricao::LeKit(fatura(), tf(), 46).viaUnica()), "");
    // An unknown kit is reported through the flag of the returned object, not by an exception.
    EXPECT_FALSE(prescricao::LeKit(fatura(), tf(), 99).existe);

    // A quantity of 2 goes in front of the description. A kit without diluents gives an empty
    // text, and the blank description of kit 47 gives the product's name without its quantity 3.
    EXPECT_EQ(s(prescricao::DiluenteDoKit(fatura(), tf(), 45)), "2 AGUA 10ML");
    EXPECT_EQ(s(prescricao::DiluenteDoKit(fatura(), tf(), 46)), "");
    EXPECT_EQ(s(prescricao::DiluenteDoKit(fatura(), tf(), 47)), "AGUA DESTILADA 10ML");
    // A quantity of 1 is left out, and the third argument, the product's name, is ignored as long
    // as there is a description.
    EXPECT_EQ(s(prescricao::TextoDiluente(QStringLiteral("AMPOLA"), 1, QStringLiteral("X"))), "AMPOLA");
}

// Lists of codes for "IN (...)": a few fixed lengths, so that the text of a
// statement repeats; the first code fills the rest; 512 at most a list.
TEST(ListasDeCodigos, FixedLengthsFilledWithTheFirstCode)
{
    // Each case gives a number of codes and the lengths of the lists expected for it. The lengths
    // step through 8, 32, 128 and 512, so 9 codes already need 32 places. 600 codes fill one list
    // of 512, and the 88 left over go into one of 128. No codes give no list at all, so a caller
    // must not build an "IN ()" from the result.
    const struct {
        int quantos;
        std::vector<int> tamanhos;
    } casos[] = {{0, {}}, {1, {8}}, {8, {8}}, {9, {32}}, {33, {128}}, {129, {512}}, {512, {512}}, {600, {512, 128}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quantos);
        QList<int> codigos;
        // Codes count up from 1000, so the value expected at any place can be computed from its
        // position and cannot be mistaken for an index.
        for (int k = 0; k < c.quantos; ++k) codigos << 1000 + k;
        const QList<prescricao::ListaCodigos> listas = prescricao::ListasDeCodigos(codigos);
        ASSERT_EQ(listas.size(), static_cast<qsizetype>(c.tamanhos.size()));
        int visto = 0;
        for (qsizetype i = 0; i < listas.size(); ++i) {
            const int tamanho = c.tamanhos[static_cast<size_t>(i)];
            EXPECT_EQ(listas[i].valores.size(), tamanho);
            // Each placeholder brings one colon, so counting colons counts the placeholders. Their
            // number must match the values, or a parameter of the statement would stay unbound.
            EXPECT_EQ(listas[i].marcas.count(QLatin1Char(':')), tamanho);
            EXPECT_TRUE(listas[i].marcas.startsWith(QStringLiteral(":K0,:K1")) || tamanho == 1);
            // The number of true codes in this list; the other places are filling. For 600 codes
            // it is min(512, 600) = 512 in the first list and min(128, 600 - 512) = 88 in the
            // second.
            const int reais = std::min(tamanho, c.quantos - visto);
            // Past the true codes the first code of this same list is repeated. In the second list
            // of the 600 case, places 88 to 127 all hold 1512. A repeated value inside "IN (...)"
            // does not change which rows match.
            for (int k = 0; k < tamanho; ++k) EXPECT_EQ(listas[i].valores[k], k < reais ? 1000 + visto + k : 1000 + visto);
            visto += reais;
        }
        // The true codes of all lists add up to the codes given, so none is lost or taken twice
        // where one list ends and the next begins.
        EXPECT_EQ(visto, c.quantos);
    }
}

// The prefix goes whatever its case, but only as a word of its own: "KITDIP" stays whole. After a
// single "KIT " the following "DE" is kept, while "KIT KIT DE X" comes down to "X".
TEST(MedicacaoTextos, KitNameLosesOneLeadingKit)
{
    const struct {
        const char *nome, *esperado;
    } casos[] = {{"KIT DE DIPIRONA", "DE DIPIRONA"}, {"kit soro", "soro"}, {"KITDIP", "KITDIP"}, {"KIT KIT DE X", "X"}, {"DIPIRONA", "DIPIRONA"}};
    for (const auto& c : casos) EXPECT_EQ(s(prescricao::LimpaNomeKit(QString::fromUtf8(c.nome))), c.esperado) << c.nome;
}

TEST(MedicacaoTextos, RefusalsOfKitRowAndDay)
{
    // The kit is put together by hand, with just the two flags the refusals look at, so these
    // rules are tested without a database.
    prescricao::Kit antibiotico;
    antibiotico.antibiotico = QStringLiteral("S");
    antibiotico.emergencia = QStringLiteral("S");
    const std::string intercorrencia =
        "Não é possivel prescrever um antibiótico em uma prescrição de intercorrência,\rfavor adicionar a prescrição principal do dia do paciente";
    const std::string emergencia =
        "Não é possivel prescrever este item em uma prescrição de emergência,\rBloqueio efetuado pela Farmácia no KIT de Produtos";
    // The second argument marks an intercurrence prescription and the last one an emergency
    // prescription. An "S" as the third argument lifts the refusal of antibiotics in an
    // intercurrence, as the next line shows.
    EXPECT_EQ(s(prescricao::RecusaKit(antibiotico, true, QStringLiteral("N"), false)), intercorrencia);
    EXPECT_EQ(s(prescricao::RecusaKit(antibiotico, true, QStringLiteral("S"), false)), "");
    EXPECT_EQ(s(prescricao::RecusaKit(antibiotico, false, QStringLiteral("N"), true)), emergencia);
    // With the emergency flag cleared the kit is still an antibiotic, yet it passes in an
    // emergency prescription. The two refusals depend on separate flags.
    antibiotico.emergencia.clear();
    EXPECT_EQ(s(prescricao::RecusaKit(antibiotico, false, QStringLiteral("N"), true)), "");

    // A valid posology and route, so that each call below lacks exactly one of them and the
    // message can have only one cause.
    const QString pos = QStringLiteral("8/8 h"), via = QStringLiteral("Oral");
    // A blank posology counts as missing. The two leading arguments switch the demands for
    // posology and for route; with both off, even two empty values are accepted further down.
    EXPECT_EQ(s(prescricao::RecusaGravacaoItem(true, true, QStringLiteral(" "), via)),
              "Obrigatório Posologia no Item de Medicação. Parametro:\"ObrigatorioPos\"");
    EXPECT_EQ(s(prescricao::RecusaGravacaoItem(true, true, pos, QString())), "Obrigatório Via no Item de Medicação. Parametro:\"ObrigatorioVia\"");
    EXPECT_EQ(s(prescricao::RecusaGravacaoItem(false, false, QString(), QString())), "");

    // A fixed day is passed in as today, so the result does not depend on the clock of the
    // machine.
    const QDate hoje(2026, 3, 10);
    // Yesterday is still accepted, even from its first minute. The comparison goes by calendar
    // day: 9 March 00:00 passes against 10 March, while 8 March 23:59, just one minute earlier, is
    // refused.
    EXPECT_EQ(s(prescricao::RecusaNovoItem(QDateTime(QDate(2026, 3, 9), QTime(0, 0)), hoje)), "");
    EXPECT_EQ(s(prescricao::RecusaNovoItem(QDateTime(QDate(2026, 3, 8), QTime(23, 59)), hoje)),
              "Impossivel adicionar item na Prescrição c/ data\ranterior a de hoje. Por favor realize\ruma cópia.");
}

TEST_F(Medicacao, StockAllergiesAndMarksOfAKit)
{
    // 0.5 is below one unit; 101 has no stock row and passes.
    EXPECT_EQ(s(prescricao::RecusaSaldo(*sgbd->Almoxa, *sgbd->TransAlmoxa, {101, 100})), "Produto 100 - DIPIRONA 500MG sem Saldo");
    // A product without a stock row is not refused, so the list with both products names 100,
    // although 101 stands before it in the list.
    EXPECT_EQ(s(prescricao::RecusaSaldo(*sgbd->Almoxa, *sgbd->TransAlmoxa, {101})), "");

    // The last argument is the patient. The result holds the substance's name, not the product's,
    // because that is what the warning shows.
    EXPECT_EQ(prescricao::AlergiasDoKit(fatura(), tf(), *sgbd->Almoxa, *sgbd->TransAlmoxa, 45, 1),
              QStringList{QStringLiteral("DIPIRONA SODICA")});
    // Patient 2 has no allergy row, so the same kit gives an empty list. The match belongs to the
    // patient and not to the kit.
    EXPECT_TRUE(prescricao::AlergiasDoKit(fatura(), tf(), *sgbd->Almoxa, *sgbd->TransAlmoxa, 45, 2).isEmpty());
    // The line break in the message is a single carriage return. Tests that expect this warning
    // must spell it the same way, or the texts will not match.
    EXPECT_EQ(s(prescricao::TextoAlergia(QStringLiteral("DIPIRONA SODICA"))), "Atenção!\rPaciente alérgico a DIPIRONA SODICA");

    // The allergic product comes first and the high-alert one after it:
    // both marks stay.
    const prescricao::Marcas m = prescricao::MarcasDoKit(fatura(), tf(), *sgbd->Almoxa, *sgbd->TransAlmoxa, 45, 1);
    EXPECT_TRUE(m.alergia);
    EXPECT_TRUE(m.altaVigilancia);
    // The high-alert letter comes before the allergy letter in the text, although the allergic
    // product 100 has the lower number. Whatever draws or compares the marks can count on "VA".
    EXPECT_EQ(s(m.estado()), "VA");
    EXPECT_EQ(s(m.sms), "S");
    // For a patient without allergies the high-alert mark stays, since it depends on product 101
    // alone. Kit 46 has no products, so it stays unmarked even for the allergic patient.
    EXPECT_EQ(s(prescricao::MarcasDoKit(fatura(), tf(), *sgbd->Almoxa, *sgbd->TransAlmoxa, 45, 2).estado()), "V");
    EXPECT_EQ(s(prescricao::MarcasDoKit(fatura(), tf(), *sgbd->Almoxa, *sgbd->TransAlmoxa, 46, 1).estado()), "");
}

// The marks of a whole prescription are read in one call that receives just its number. The kits
// come from its rows and the patient from its attendance, so the rows below have to link all of
// these.
TEST_F(Medicacao, MarksOfAPrescriptionsKitsComeFromItsRowsAndPatient)
{
    // JOSE (patient 2, attendance 2) has no allergy. Prescription 800 of MARIA
    // holds kit 45 twice, 46, a kit 99 missing from the kits and a row with
    // no kit; 801 of JOSE holds 45 and 47; 802 has no rows.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'JOSE', 'M')");
    // This attendance is the link from prescription 801 to patient 2. Without it there would be no
    // way from the prescription to the patient whose allergies count.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1) VALUES (2, 2, 10, 1, 1, 1, 1)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS) VALUES (800, 1)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS) VALUES (801, 2)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS) VALUES (802, 1)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS) VALUES (800, 1, 45)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS) VALUES (800, 2, 45)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS) VALUES (800, 3, 46)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS) VALUES (800, 4, 99)");
    // A medicine typed as free text has no kit number and must not add an entry to the result.
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT) VALUES (800, 5, 'SEM KIT')");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS) VALUES (801, 6, 45)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS) VALUES (801, 7, 47)");
    // The parameter bears the namespace's name. In front of "::" the language looks only for
    // namespaces, types and templates, so the qualified call inside still finds the function.
    const auto marcas = [this](qint64 prescricao) {
        return prescricao::MarcasDaPrescricao(fatura(), tf(), *sgbd->Almoxa, *sgbd->TransAlmoxa, prescricao);
    };
    const QHash<int, prescricao::Marcas> maria = marcas(800);
    // Five rows give three entries: 45 twice counts once, 46 and 99 count once each, and the row
    // without a kit adds nothing.
    EXPECT_EQ(maria.size(), 3);
    EXPECT_EQ(s(maria.value(45).estado()), "VA");
    EXPECT_EQ(s(maria.value(45).sms), "S");
    EXPECT_EQ(s(maria.value(46).estado()), "");
    // The missing kit is known to have no marks: it is not asked again.
    EXPECT_TRUE(maria.contains(99));
    // QHash::value returns a default object for an absent key, so an empty state alone does not
    // prove that 99 is stored. The check of the key just above is what proves it.
    EXPECT_EQ(s(maria.value(99).estado()), "");
    const QHash<int, prescricao::Marcas> jose = marcas(801);
    EXPECT_EQ(jose.size(), 2);
    // The same kit 45 that gave "VA" for MARIA gives "V" here, so the patient is taken from each
    // prescription's own attendance.
    EXPECT_EQ(s(jose.value(45).estado()), "V");
    EXPECT_TRUE(jose.contains(47));
    // A prescription without rows gives an empty result, not an error.
    EXPECT_TRUE(marcas(802).isEmpty());
}

TEST_F(Medicacao, ActiveRowOfAKitIgnoresSuspendedOnesAndItself)
{
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS, SUSPENSO) VALUES (700, 1, 45, 'S')");
    // The result is the row's SEQUENCIA, or 0 when the kit has no active row. The one row stored
    // so far is suspended, so it does not count.
    EXPECT_EQ(prescricao::LinhaAtivaDoKit(fatura(), tf(), 700, 45), 0);
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS) VALUES (700, 2, 45)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS) VALUES (701, 3, 46)");
    EXPECT_EQ(prescricao::LinhaAtivaDoKit(fatura(), tf(), 700, 45), 2);
    // The optional last argument leaves one row out. A row being saved again would otherwise find
    // itself and be reported as its own duplicate.
    EXPECT_EQ(prescricao::LinhaAtivaDoKit(fatura(), tf(), 700, 45, 2), 0);
    // Kit 46 has an active row, but on prescription 701. The search stays within the prescription
    // asked for.
    EXPECT_EQ(prescricao::LinhaAtivaDoKit(fatura(), tf(), 700, 46), 0);
}

// The physician 7 prescribes on today's prescription 700 of the inpatient
// attendance 2 of MARIA through the window.
class MedicacaoJanela : public Medicacao {
protected:
    // The order matters. User, rights, attendance and prescription are stored before the login and
    // the loading of rights read them; the scripted messages are in place before the window
    // exists, so they can take whatever it shows; the prescription is opened last.
    void SetUp() override
    {
        Medicacao::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        // The window is driven with the right to include, change and delete on "Prescrição". The
        // row has to exist before CarregaAcessos(7) runs further down.
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
        // Attendance 2 belongs to patient 1, the one allergic to substance 1. This is why each
        // window test that chooses kit 45 must first expect the allergy message.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                "EMPRESA) VALUES (2, 3, 1, 10, 1, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1)");
        // The prescription is dated now, so new items are accepted. HORAINICIO 10 makes 10 h the
        // first of the twelve hour columns, which the test of the item list relies on.
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO, INTERCORRENCIA) "
                "VALUES (700, 2, CURRENT_TIMESTAMP, 1, 7, 7, 10, 'N')");
        // The first row saved through the window gets key 41. Rows that tests insert by hand with
        // keys from 1 to 9 stay out of its way.
        executa("SET GENERATOR GEN_NOTAMED2 TO 40");
        parametro("ObgProrrogacao", "N");
        // The session is global state. It has to carry the user before the window opens, and
        // TearDown puts a blank session back.
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        CarregaAcessos(7);
        mensagens = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_PrescricaoMed>();
        janela->AbrePrescricao(700);
    }
    // The window goes first, while the scripted messages and the database still exist for anything
    // it does on closing. The session is then replaced, because it may hold a function that
    // captures this fixture, as the Suspensao tests set one; left in place, it would point at a
    // destroyed object.
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        Medicacao::TearDown();
    }
    // Declared before the window, so that even plain member destruction, which runs in reverse
    // order, would take the window down first.
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoMed> janela;
};

// One kit goes the whole way from the choice to the stored row and then a second time with merging
// switched on. The first half checks each default that the choice fills in, the second the sum of
// the quantities.
TEST_F(MedicacaoJanela, KitChosenWarnsTheAllergyAndIsStoredWithTheGeneratorsKeyThenMergedOnceMore)
{
    const QString alergia = QString::fromUtf8("Atenção!\rPaciente alérgico a DIPIRONA SODICA");
    db::DataSet* itens = janela->NotaMed2;
    ASSERT_TRUE(itens->active());
    // The kit's values are written into the current row, so a new row has to be open before the
    // kit is chosen.
    itens->append();
    // Messages are announced before the call that shows them, here EscolheKit, because the answer
    // is needed while that call is still running.
    mensagens->expect(ui::MsgKind::Error, alergia);
    janela->EscolheKit(45);
    itens->post();
    mensagens->verifyDone();
    // Key 41 comes from the generator at 40. "KIT " is gone from the name, the diluent is the
    // first one with its quantity, the route is the kit's single one, and the quantity is 1.
    // Joining with "||" gives NULL as soon as one part is NULL, so the comparison also proves that
    // every one of these columns was filled.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT SEQUENCIA || '|' || A_NOTAMED || '|' || A_KITS || '|' || MEDICAMENT || '|' || DESCRICAO || '|' || "
                                          "DILUENTE || '|' || VIA || '|' || QUANTIDADE || '|' || SENECESSARIO || '|' || ORDEM || '|' || USER1 "
                                          "FROM NOTAMED2"))
                  .toString(),
              QString::fromUtf8("41|700|45|DIPIRONA|DIPIRONA|2 AGUA 10ML|Sub-cutânea|1|N|99|7"));

    // The same kit again, where the installation merges it: one row with both quantities.
    parametro("DuplicarKitPrescricao", "S");
    itens->append();
    mensagens->expect(ui::MsgKind::Error, alergia);
    janela->EscolheKit(45);
    // A quantity other than the default shows that the amounts are added: 1 stored plus 3 new
    // gives 4.
    itens->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(3);
    mensagens->expect(ui::MsgKind::Warning, QString::fromUtf8("Item de Mat/Med DIPIRONA já está na conta? (Parametro:DuplicarKitPrescricao)"),
                      ui::Answer::Yes);
    // After the "Yes" the quantity goes onto the stored row and the new row must not be written as
    // well. The save is therefore broken off with db::Abort, which a caller has to expect although
    // the merge succeeded.
    EXPECT_THROW(itens->post(), db::Abort);
    mensagens->verifyDone();
    // Count and largest quantity together tell a merge apart from a second row: two rows would
    // give "2|3".
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) || '|' || MAX(QUANTIDADE) FROM NOTAMED2")).toString(), QStringLiteral("1|4"));
}

TEST_F(MedicacaoJanela, RowWithoutPosologyOrRouteRefusedWhereTheInstallationAsks)
{
    parametro("ObrigatorioPos", "S");
    db::DataSet* itens = janela->NotaMed2;
    itens->append();
    // A medicine typed freely, without a kit. No allergy or kit rule takes part, which leaves the
    // missing posology as the one reason for a refusal.
    itens->fieldByName(QStringLiteral("MEDICAMENT"))->setValue(QStringLiteral("CHA DE CAMOMILA"));
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Obrigatório Posologia no Item de Medicação. Parametro:\"ObrigatorioPos\""));
    EXPECT_THROW(itens->post(), db::Abort);
    // The refused row stays open for insertion with what was typed, so the user can add the
    // posology and save again.
    EXPECT_EQ(itens->state(), db::State::Insert);
    mensagens->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED2")).toInt(), 0);
}

TEST_F(MedicacaoJanela, AllergyTypedInThePatientsListCountsForTheNextKit)
{
    TPaginaAlergias* pagina = janela->Alergias;
    ASSERT_TRUE(pagina->Alergias->active());
    // One allergy is already listed, the one stored by the fixture. It gives the first of the two
    // messages expected below.
    ASSERT_EQ(pagina->Alergias->recordCount(), 1);
    EXPECT_EQ(s(pagina->Alergias->fieldByName(QStringLiteral("NOMEPRINCIPIO"))->asString().trimmed()), "DIPIRONA SODICA");
    pagina->Alergias->append();
    // Substance 2 is set in a row that is still being inserted, so the database does not know this
    // allergy yet.
    pagina->poeSubstancia(2);
    // Not yet saved: choosing a kit stores it first.
    janela->NotaMed2->append();
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Atenção!\rPaciente alérgico a DIPIRONA SODICA"));
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Atenção!\rPaciente alérgico a CLORETO DE POTASSIO"));
    // Two messages come, in the order of the two products' substances. The second can appear only
    // if the pending allergy row was stored before the allergies were read.
    janela->EscolheKit(45);
    mensagens->verifyDone();
    // Exactly one row: the pending allergy was posted once.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PACIENTEALERGIA WHERE CODIGOPAC = 1 AND PRINCIPIO = 2")).toInt(), 1);
}

// Three medicines on prescription 700; every fresh login is counted and
// keeps the user; the justification dialog is answered by `resposta`.
class Suspensao : public MedicacaoJanela {
protected:
    // The base opens prescription 700 while it still has no items. The rows are inserted
    // afterwards, so the prescription is opened again at the end. Keys 41 to 43 are set by hand
    // with the generator still at 40; a test that adds a row through the window here must move the
    // generator on first, or key 41 would be handed out again.
    void SetUp() override
    {
        MedicacaoJanela::SetUp();
        for (int i : {41, 42, 43})
            executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, A_KITS, MEDICAMENT, DESCRICAO, POSOLOGIA) "
                    "VALUES (700, :P0, :P0, 46, 'CEFALEXINA ' || :P0, 'CEFALEXINA', '8/8 h')",
                    {i});
        // Counts each login asked for and grants it. The comma expression first raises the counter
        // and then returns true.
        Sessao().Reautentica = [this] { return ++logins, true; };
        // Takes the place of showing the dialog: notes the panel's text and the justification
        // already offered, types the answer and returns true, as for a confirmed dialog. A null
        // answer leaves the offered text as it is, whereas a blank one is typed and overwrites it.
        janela->mostraJustificativa = [this](TJustificativa& j) {
            vistos << j.Panel2->text() + QLatin1Char('|') + j.Memo1->toPlainText();
            if (!resposta.isNull()) j.Memo1->setPlainText(resposta);
            return true;
        };
        janela->AbrePrescricao(700);
    }
    // One line per row for comparing: flag, justification, user and whether the date is from today
    // on. An untouched row gives "-||0|-"; its NULL date makes the comparison unknown, and IIF
    // then takes the "-". With COALESCE on the other parts no NULL can swallow the whole text.
    QString linha(int sequencia)
    {
        return valorGravado(QStringLiteral("SELECT COALESCE(SUSPENSO, '-') || '|' || COALESCE(SUSPENSO_JUSTIF, '') || '|' || "
                                           "COALESCE(SUSPENSO_USER, 0) || '|' || IIF(SUSPENSO_DATA >= CURRENT_DATE, 'hoje', '-') "
                                           "FROM NOTAMED2 WHERE SEQUENCIA = %1")
                                .arg(sequencia))
            .toString()
            .trimmed();
    }
    // What the replaced login and dialog leave behind: the number of logins, the text to type and
    // what each dialog showed when it came up.
    int logins = 0;
    QString resposta;
    QStringList vistos;
};

TEST_F(Suspensao, OneRowWithJustificationAndFreshLoginBlankRefused)
{
    // The click acts on the current row, so the cursor is placed first. Row 42 lies between two
    // others, which helps to show that its neighbour is left alone.
    janela->NotaMed2->locate(QStringLiteral("SEQUENCIA"), {42});
    resposta = QStringLiteral("  ");
    mensagens->expect(ui::MsgKind::Warning, QString::fromUtf8("Medicação não foi Suspensa por falta de Justificativa!"));
    janela->Suspender1Click();
    // A blank justification changes nothing in the row. The login counter still stands at 0, so
    // the text is checked before the password is asked.
    EXPECT_EQ(s(linha(42)), "-||0|-");
    EXPECT_EQ(logins, 0);

    resposta = QStringLiteral("REACAO CUTANEA");
    janela->Suspender1Click();
    mensagens->verifyDone();
    EXPECT_EQ(s(linha(42)), "S|REACAO CUTANEA|7|hoje");
    EXPECT_EQ(logins, 1);
    // The panel names the medicine with its posology. Nothing follows the bar, so the dialog came
    // up with an empty justification; the blank one refused before was not kept.
    EXPECT_EQ(s(vistos.last()), "CEFALEXINA 42, 8/8 h|");
    EXPECT_EQ(s(linha(41)), "-||0|-");

    // Where the installation does without it, no login is asked.
    parametro("SenhaNaPrescricao", "N");
    // The answer from before is still set and is typed again for this row. The row gets user 7 and
    // today's date without a login, and the counter stays at 1.
    janela->NotaMed2->locate(QStringLiteral("SEQUENCIA"), {43});
    janela->Suspender1Click();
    EXPECT_EQ(s(linha(43)), "S|REACAO CUTANEA|7|hoje");
    EXPECT_EQ(logins, 1);
}

TEST_F(Suspensao, AllRowsOfferTheFirstJustificationAgainAndACancelledLoginStops)
{
    // Row 42 is suspended directly in the database, with its own justification and no user.
    // Opening the prescription again brings this into the window's data, so the run over all rows
    // can pass it by.
    executa("UPDATE NOTAMED2 SET SUSPENSO = 'S', SUSPENSO_JUSTIF = 'ANTES' WHERE SEQUENCIA = 42");
    janela->AbrePrescricao(700);
    mensagens->expect(ui::MsgKind::Confirmation, QString::fromUtf8("Suspender todos os itens da Prescrição?"), ui::Answer::Yes);
    resposta = QStringLiteral("ALTA HOSPITALAR");
    // Types a text the first time only. The second dialog is confirmed just as it comes up, which
    // shows whether the first justification was offered again.
    janela->mostraJustificativa = [this](TJustificativa& j) {
        vistos << j.Memo1->toPlainText();
        if (vistos.size() == 1) j.Memo1->setPlainText(resposta);
        return true;
    };
    janela->SpeedButton31Click();
    mensagens->verifyDone();
    // Two dialogs for three rows: the suspended one was skipped. The first came up empty and the
    // second already held the text typed in the first.
    EXPECT_EQ(vistos, (QStringList{QString(), QStringLiteral("ALTA HOSPITALAR")}));
    EXPECT_EQ(s(linha(41)), "S|ALTA HOSPITALAR|7|hoje");
    // The earlier justification and the missing user stay as they were, so the run does not
    // overwrite a former suspension.
    EXPECT_EQ(s(linha(42)), "S|ANTES|0|-");
    EXPECT_EQ(s(linha(43)), "S|ALTA HOSPITALAR|7|hoje");
    // Each row that is suspended asks for its own login, also within one run: rows 41 and 43 make
    // two.
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(s(janela->perguntarepetida), "S");

    // A cancelled login leaves the row active and stops the run.
    executa("UPDATE NOTAMED2 SET SUSPENSO = NULL");
    janela->AbrePrescricao(700);
    // The login now fails as if cancelled. It is set straight on the session, so the counter is
    // not involved any more.
    Sessao().Reautentica = [] { return false; };
    mensagens->expect(ui::MsgKind::Confirmation, QString::fromUtf8("Suspender todos os itens da Prescrição?"), ui::Answer::Yes);
    janela->SpeedButton31Click();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED2 WHERE SUSPENSO = 'S'")).toInt(), 0);
    // One more dialog than the two from before: the run ended at the first row and never asked
    // about the other two.
    EXPECT_EQ(vistos.size(), 3);
}

TEST_F(MedicacaoJanela, RowsShowBothMarksAndSuspendedOnesInRed)
{
    // The suspended row holds the kit with both marks, the active row the kit without any. Each
    // effect can thus be looked for in one row and ruled out in the other.
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS, MEDICAMENT, SUSPENSO) VALUES (700, 1, 45, 'DIPIRONA', 'S')");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS, MEDICAMENT) VALUES (700, 2, 46, 'CEFALEXINA')");
    janela->AbrePrescricao(700);
    auto* grade = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGrid2"));
    ASSERT_TRUE(grade);
    EXPECT_EQ(s(grade->valueAt(0, QStringLiteral("ESTADO")).toString()), "VA");
    EXPECT_EQ(s(grade->valueAt(0, QStringLiteral("SMS")).toString()), "S");
    EXPECT_EQ(s(grade->valueAt(1, QStringLiteral("ESTADO")).toString()), "");
    EXPECT_EQ(prescricao::IconesDoItem(QStringLiteral("VA")), (QStringList{QStringLiteral("V"), QStringLiteral("A")}));
    EXPECT_EQ(prescricao::IconesDoItem(QStringLiteral("A")), QStringList{QStringLiteral("A")});
    // The suspended row's text is drawn in red, the active one's not; the
    // first row carries both badges.
    grade->resize(1200, 300);
    // The grid is sized and shown before it is grabbed, so that the cells to be examined lie
    // inside the picture.
    grade->show();
    // The highlight of a current or selected row could change the colours being counted. The
    // current cell is moved off the first row and the selection cleared before the picture is
    // taken.
    grade->setCurrentIndex(grade->model()->index(1, 0));
    grade->selectionModel()->clear();
    const QImage imagem = grade->viewport()->grab().toImage();
    // Counts the pixels of one cell that satisfy a colour test. The cell's rectangle is in the
    // viewport's logical coordinates, while the picture may have more pixels on a dense screen,
    // hence the multiplication by its pixel ratio.
    const auto conta = [&](int linha, int coluna, const std::function<bool(const QColor&)>& cor) {
        int n = 0;
        const QRect r = grade->visualRect(grade->model()->index(linha, coluna));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (cor(imagem.pixelColor(QPoint(x, y) * imagem.devicePixelRatio()))) ++n;
        return n;
    };
    // Smoothed letters blend into the background, so red text is found by a range of colours. The
    // badge's orange is looked for as an exact value, since a badge has a filled area.
    const auto vermelho = [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    const auto laranja = [](const QColor& c) { return c.rgb() == QColor(230, 140, 0).rgb(); };
    EXPECT_GT(conta(0, 3, vermelho), 0);
    EXPECT_EQ(conta(1, 3, vermelho), 0);
    EXPECT_GT(conta(0, 0, vermelho), 0);
    EXPECT_GT(conta(0, 0, laranja), 0);
    // Kit 46 has no marks, so its cell must be free of the badge's colour. Without this check a
    // background in that colour would pass the test above.
    EXPECT_EQ(conta(1, 0, laranja), 0);
}

// The list of the tab "Prescrições": every section's items, and under each
// hour the state of the slot as a picture, not the code of who scheduled it.
TEST_F(MedicacaoJanela, TheItemListShowsEverySectionAndEachSlotsStateAsAPicture)
{
    // The first four slots carry the four codes: 'H' for scheduled, 'S' for given, 'C' for circled
    // and 'N' for no administration. The fifth is left NULL as the empty slot. The numbers beside
    // them are user codes, which must not appear in the cells.
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT, POSOLOGIA, SENECESSARIO, OBS, OBS1, OK1, QX1, OK2, QX2, QC2, OK3, QX3, QC3, "
            "OK4) VALUES (700, 1, 'DIPIRONA 500MG', '6/6 h', 'S', 'Se febre', 'Sem queixas', 'H', 52, 'S', 52, 53, 'C', 52, 53, 'N')");
    executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, SOLUCAO, APRESENTACAO, OK1, QX1) VALUES (1, 700, 'SF 0,9%', '500 mL', 'H', 52)");
    executa("INSERT INTO NOTAMED4 (SEQUENCIA, PRESCRICAO, CONTROLE, INTERVALO) VALUES (1, 700, 'Diurese', '6/6 h')");
    executa("INSERT INTO NOTAMED6 (SEQUENCIA, PRESCRICAO, FISIOTERAPIA, INTERVALO) VALUES (1, 700, 'Motora', '12/12 h')");
    executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB, POSOLOGIA) VALUES (1, 700, 2, '40304361', 'Em Jejum')");
    executa("INSERT INTO NOTAMED13 (SEQUENCIA, PRESCRICAO, DESCRICAO) VALUES (1, 700, 'Cabeceira elevada')");
    // The items are loaded for the prescription chosen in the list of prescriptions. The tab is
    // therefore opened and row 700 found before the item query is looked at.
    janela->controle<QTabWidget>("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabListaPrescricao"));
    ASSERT_TRUE(janela->ListaPrescricao->locate(QStringLiteral("A_NOTAMED"), {700}));
    db::Query* lista = janela->ListaPrescricaoItem;
    ASSERT_TRUE(lista->active());
    QStringList linhas;
    for (lista->first(); !lista->eof(); lista->next())
        linhas << lista->fieldByName(QStringLiteral("TIPO"))->asString().trimmed() + QLatin1Char('|') +
                      lista->fieldByName(QStringLiteral("DESCRICAO"))->asString().trimmed();
    // The sections come in a fixed order. Medicine, solution and exam lines have their second text
    // joined to the name, while the control and physiotherapy lines show the name without their
    // interval.
    EXPECT_EQ(s(linhas.join(QLatin1Char(';'))), "Medicacao|DIPIRONA 500MG 6/6 h;Solucao|SF 0,9% 500 mL;CONTROLE|Diurese;FISIOTERAPIA|Motora;"
                                                 "Exames|40304361 Em Jejum;Outros Itens|Cabeceira elevada");

    // The columns: mark, item, as-needed, the twelve hours from 10 h, the two notes.
    auto* grade = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGrid21"));
    ASSERT_TRUE(grade);
    QStringList campos, titulos;
    for (int c = 0; c < grade->model()->columnCount(); ++c) {
        campos << grade->dataModel()->columnField(c)->fieldName();
        titulos << grade->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(s(campos.join(QLatin1Char(' '))), "ESTADO DESCRICAO SENECESSARIO OK1 OK2 OK3 OK4 OK5 OK6 OK7 OK8 OK9 OK10 OK11 OK12 OBS OBS1");
    // Twelve slots of two hours from the prescription's start at 10. Slot n stands for 10 + 2(n -
    // 1), wrapped at 24: slot 8 is shown as "24", not "00", and slot 9, which would be 26, as
    // "02".
    EXPECT_EQ(s(titulos.mid(3, 12).join(QLatin1Char(' '))), "10 12 14 16 18 20 22 24 02 04 06 08");
    EXPECT_EQ(s(titulos.mid(15).join(QLatin1Char('|'))), "Observação Médica|Observação de Enfermagem");
    EXPECT_EQ(s(grade->valueAt(0, QStringLiteral("OBS1")).toString().trimmed()), "Sem queixas");

    grade->resize(1300, 300);
    grade->show();
    grade->selectionModel()->clear();
    grade->setCurrentIndex(grade->model()->index(5, 1));
    grade->selectionModel()->clear();
    const QImage imagem = grade->viewport()->grab().toImage();
    // Here a colour matches when each channel lies within 30 of the one expected. The pictures are
    // drawn with thin, smoothed lines, in which an exact colour might hardly occur.
    const auto conta = [&](int linha, int coluna, const QColor& cor) {
        int n = 0;
        const QRect r = grade->visualRect(grade->model()->index(linha, coluna));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = imagem.pixelColor(QPoint(x, y) * imagem.devicePixelRatio());
                if (qAbs(c.red() - cor.red()) < 30 && qAbs(c.green() - cor.green()) < 30 && qAbs(c.blue() - cor.blue()) < 30) ++n;
            }
        return n;
    };
    const QColor relogio(0, 70, 160), visto(0, 130, 0), rodela(200, 0, 0), semHorario(150, 150, 150), seNecessario(110, 60, 160);
    // Scheduled, given, circled, no administration, and an empty slot.
    EXPECT_GT(conta(0, 3, relogio), 0);
    EXPECT_GT(conta(0, 4, visto), 0);
    EXPECT_GT(conta(0, 5, rodela), 0);
    EXPECT_GT(conta(0, 6, semHorario), 0);
    // Slot n lies in column n + 2, so column 7 is the fifth slot, the one without a code. None of
    // the four pictures may leave a trace there.
    for (const QColor& c : {relogio, visto, rodela, semHorario}) EXPECT_EQ(conta(0, 7, c), 0);
    // A dose that was given still carries the user who scheduled it in QX2. The clock must
    // nevertheless give way to the tick instead of being drawn along with it.
    EXPECT_EQ(conta(0, 4, relogio), 0);
    EXPECT_GT(conta(1, 3, relogio), 0);
    EXPECT_GT(conta(0, 2, seNecessario), 0);
    EXPECT_EQ(conta(1, 2, seNecessario), 0);
}

// These checks run when the value is set and not when the row is saved: each bad value shows its
// message and throws db::Abort at once. A caller that fills these fields in code has to be ready
// for that.
TEST_F(Suspensao, FieldChecksOfSuspendedAndIfNeeded)
{
    janela->NotaMed2->locate(QStringLiteral("SEQUENCIA"), {41});
    janela->NotaMed2->edit();
    mensagens->expect(ui::MsgKind::Warning, QString::fromUtf8("Valor Inválido valor informado deve ser \"S\" para Suspender Medicação!"));
    EXPECT_THROW(janela->NotaMed2->fieldByName(QStringLiteral("SUSPENSO"))->setValue(QStringLiteral("X")), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, QString::fromUtf8("O campo só pode ser preenchido com S ou N!"));
    EXPECT_THROW(janela->NotaMed2->fieldByName(QStringLiteral("SENECESSARIO"))->setValue(QStringLiteral("T")), db::Abort);
    // A valid value is taken without a message. The closing check would show an announced message
    // that never came.
    janela->NotaMed2->fieldByName(QStringLiteral("SENECESSARIO"))->setValue(QStringLiteral("S"));
    mensagens->verifyDone();
}


TEST(MedicacaoTextos, DialogOffersTheKitsRoutesUnlessMarkedN)
{
    // The kit is built by hand. Until its flag says that it exists, no routes are offered, which
    // differs from a known kit without restrictions.
    prescricao::Kit k;
    EXPECT_TRUE(prescricao::ViasDialogo(k).isEmpty());  // not in the catalogue
    k.existe = true;
    const QStringList todas = prescricao::ViasDialogo(k);
    ASSERT_EQ(todas.size(), 17);
    EXPECT_EQ(s(todas.first()), "Auriculação");
    // The dialog spells the route "Subcutánea", while a kit gives "Sub-cutânea". ViaNoDialogo
    // translates between the two; comparing the texts directly would find no match.
    EXPECT_EQ(s(todas[2]), "Subcutánea");
    EXPECT_EQ(s(todas.last()), "Sonda Nasogastrica");
    // All route columns are marked "N", which leaves nothing to offer. Taking IV off the list then
    // brings back exactly that one route.
    for (const prescricao::RotaKit& r : prescricao::RotasKit()) k.colunasNao << QLatin1String(r.coluna);
    EXPECT_TRUE(prescricao::ViasDialogo(k).isEmpty());
    k.colunasNao.removeAll(QStringLiteral("IV"));
    EXPECT_EQ(prescricao::ViasDialogo(k), QStringList{QStringLiteral("IV")});
    EXPECT_EQ(prescricao::ViasDialogoPadrao().size(), 17);
}

// The dialog prescribes kit 45: "KIT " goes from its name, its routes and
// diluents come up, the diluent chosen is stored (also after the
// non-standard choice is switched on and off) with the posology chosen.
TEST_F(MedicacaoJanela, DialogStoresTheKitWithTheChosenDiluentAndPosology)
{
    // The dialog has no data of its own: it works on the window's items, so the tests can follow
    // each step in that data set.
    TInsMedPrescricao dialogo(janela->NotaMed2, janela.get());
    // Replaces the kit search that the user would see and returns the kit chosen in it.
    dialogo.escolheKit = [] { return 45; };
    dialogo.show();
    db::DataSet* itens = janela->NotaMed2;
    // Showing the dialog opens a new row by itself. While that row is pending, "Incluir" is off
    // and "Confirmar" is on.
    EXPECT_EQ(itens->state(), db::State::Insert);
    EXPECT_FALSE(dialogo.Incluir->isEnabled());
    EXPECT_TRUE(dialogo.Confirmar->isEnabled());
    // Without a kit the box offers the whole standard list of 17 routes.
    EXPECT_EQ(dialogo.DBComboBox2->count(), 17);
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Atenção!\rPaciente alérgico a DIPIRONA SODICA"));
    dialogo.BuscaKit();
    mensagens->verifyDone();
    EXPECT_EQ(s(itens->fieldByName(QStringLiteral("MEDICAMENT"))->asString()), "DIPIRONA");
    // Oral is "N" for this kit: 16 routes.
    EXPECT_EQ(dialogo.DBComboBox2->count(), 16);
    EXPECT_EQ(dialogo.DBComboBox2->findText(QStringLiteral("Oral")), -1);
    ASSERT_EQ(dialogo.Diluente->recordCount(), 2);
    EXPECT_EQ(s(itens->fieldByName(QStringLiteral("DILUENTE"))->asString()), "2 AGUA 10ML");
    // The second diluent is chosen in place of the proposed one. Its quantity is 1, so the text is
    // stored without a number.
    dialogo.Diluente->next();
    dialogo.DBGrid1DblClick();
    EXPECT_EQ(s(itens->fieldByName(QStringLiteral("DILUENTE"))->asString()), "AMPOLAS AD");
    // QComboBox sends this signal when the user picks an entry, not when code sets the text. The
    // test sends it itself to stand for the user's choice.
    Q_EMIT dialogo.DBComboBox1->textActivated(QStringLiteral("8/8 h"));
    // Switching the non-standard choice on opens DBEdit3 for typing, and switching it off locks it
    // again. The stored row below shows that the diluent chosen before survives both clicks.
    dialogo.findChild<QRadioButton*>(QStringLiteral("NaoPadraoS"))->click();
    EXPECT_FALSE(dialogo.DBEdit3->isReadOnlyByControl());
    dialogo.findChild<QRadioButton*>(QStringLiteral("NaoPadraoN"))->click();
    EXPECT_TRUE(dialogo.DBEdit3->isReadOnlyByControl());
    dialogo.Confirmar->click();
    mensagens->verifyDone();
    // One row read back whole: the chosen diluent and posology, the kit's own spelling of the
    // route and "N" for the non-standard choice, since it was switched off again.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT A_KITS || '|' || MEDICAMENT || '|' || DILUENTE || '|' || POSOLOGIA || '|' || VIA || '|' || "
                                          "NAOPADRAO FROM NOTAMED2"))
                  .toString(),
              QString::fromUtf8("45|DIPIRONA|AMPOLAS AD|8/8 h|Sub-cutânea|N"));
    EXPECT_TRUE(dialogo.Incluir->isEnabled());
    EXPECT_FALSE(dialogo.Confirmar->isEnabled());
    // "Cancelar" is off between items: "Fechar" stays there to close.
    EXPECT_FALSE(dialogo.Cancelar->isEnabled());
    EXPECT_TRUE(dialogo.Fechar->isVisible() && dialogo.Fechar->isEnabled());

    // The next item, left with the title bar's button, is dropped.
    dialogo.Incluir->click();
    EXPECT_EQ(itens->state(), db::State::Insert);
    itens->fieldByName(QStringLiteral("MEDICAMENT"))->setValue(QStringLiteral("CHA"));
    // Closing cancels the pending row. The data set belongs to the window, so a row left in
    // insertion would otherwise live on behind the closed dialog.
    dialogo.close();
    EXPECT_EQ(itens->state(), db::State::Browse);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED2")).toInt(), 1);
    // And with "Fechar".
    dialogo.show();
    dialogo.Incluir->click();
    ASSERT_EQ(itens->state(), db::State::Insert);
    itens->fieldByName(QStringLiteral("MEDICAMENT"))->setValue(QStringLiteral("CHA"));
    QTest::mouseClick(dialogo.Fechar, Qt::LeftButton);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(itens->state(), db::State::Browse);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED2")).toInt(), 1);
}

// Kit 45 has a single route (subcutaneous), stored in the kit's spelling:
// the dialog's box shows it in its own, also when the item is shown again.
TEST_F(MedicacaoJanela, DialogShowsTheSingleRouteOfTheKit)
{
    TInsMedPrescricao dialogo(janela->NotaMed2, janela.get());
    dialogo.escolheKit = [] { return 45; };
    dialogo.show();
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Atenção!\rPaciente alérgico a DIPIRONA SODICA"));
    dialogo.BuscaKit();
    mensagens->verifyDone();
    dialogo.DBEdit2Exit();
    // The field keeps the kit's spelling and the box shows its own. The box must translate for
    // display without writing the translated text back.
    EXPECT_EQ(s(janela->NotaMed2->fieldByName(QStringLiteral("VIA"))->asString()), "Sub-cutânea");
    EXPECT_EQ(s(dialogo.DBComboBox2->currentText()), "Subcutánea");
    // A change to another field shows the item anew. The box has to translate the route again at
    // that point instead of losing it.
    janela->NotaMed2->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(2);
    EXPECT_EQ(s(dialogo.DBComboBox2->currentText()), "Subcutánea");
    // A route button's text maps the same way; an unknown text stays as typed.
    EXPECT_EQ(s(prescricao::ViaNoDialogo(QStringLiteral("E.V."))), "IV");
    EXPECT_EQ(s(prescricao::ViaNoDialogo(QStringLiteral("Sonda Naso-Gástrica"))), "Sonda Nasogastrica");
    EXPECT_EQ(s(prescricao::ViaNoDialogo(QStringLiteral("Intraóssea"))), "Intraóssea");
    // An empty route stays empty; it does not turn into the first entry of the list.
    EXPECT_EQ(s(prescricao::ViaNoDialogo(QString())), "");
    // The row was never meant to be saved, so it is dropped before the dialog and the window go
    // away.
    janela->NotaMed2->cancel();
}

TEST_F(MedicacaoJanela, DialogKeepsARefusedItemPending)
{
    parametro("ObrigatorioVia", "S");
    TInsMedPrescricao dialogo(janela->NotaMed2, janela.get());
    // The dialog opens the new row on being shown, so the medicine can be set in it directly
    // afterwards.
    dialogo.show();
    janela->NotaMed2->fieldByName(QStringLiteral("MEDICAMENT"))->setValue(QStringLiteral("CHA"));
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Obrigatório Via no Item de Medicação. Parametro:\"ObrigatorioVia\""));
    dialogo.Confirmar->click();
    mensagens->verifyDone();
    // The refusal does not leave the dialog's click as an exception. The row stays pending and the
    // buttons stay as they were, so the user can add the route and confirm again.
    EXPECT_EQ(janela->NotaMed2->state(), db::State::Insert);
    EXPECT_TRUE(dialogo.Confirmar->isEnabled());
    EXPECT_FALSE(dialogo.Incluir->isEnabled());
}

// The diluent column's list: the row's kit, quantity in front from 2 on,
// the window closes after the double click.
TEST_F(MedicacaoJanela, DiluentListWritesTheChosenDiluentIntoTheRow)
{
    // The row starts with the diluent "X", a text that no diluent of the kit has, so the change
    // made by the list cannot be missed.
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS, MEDICAMENT, DILUENTE) VALUES (700, 1, 45, 'DIPIRONA', 'X')");
    executa("INSERT INTO PACOTE_DILUENTE (INDICE, PACOTE, CODIGO, DESCRICAO) VALUES (4, 45, 900, 'SEM QUANTIDADE')");
    janela->AbrePrescricao(700);
    bool visto = false;
    QStringList vistos;
    // The handler has to be registered before the click, because the call that opens the modal
    // list returns only after the list is closed. The flag proves that the list really came up.
    tav::test::quandoModal<TListaDiluentes>(visto, [&vistos](TListaDiluentes* l) {
        for (l->Diluente->first(); !l->Diluente->eof(); l->Diluente->next())
            vistos << l->Diluente->fieldByName(QStringLiteral("DESCRICAO"))->asString().trimmed();
        l->Diluente->first();
        l->DBGrid1DblClick();
    });
    janela->DBGrid2EditButtonClick(QStringLiteral("DILUENTE"));
    ASSERT_TRUE(visto);
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("AGUA 10ML"), QStringLiteral("AMPOLAS AD"), QStringLiteral("SEM QUANTIDADE")}));
    // Choosing a diluent puts the row into editing without saving it, so the user can still
    // cancel.
    EXPECT_EQ(janela->NotaMed2->state(), db::State::Edit);
    EXPECT_EQ(s(janela->NotaMed2->fieldByName(QStringLiteral("DILUENTE"))->asString()), "2 AGUA 10ML");
    EXPECT_FALSE(janela->ListaDiluentes->isVisible());
    janela->NotaMed2->cancel();

    // No quantity: the description alone.
    TListaDiluentes lista(janela->NotaMed2);
    // Used on its own, the list gets no kit from the window, so its parameter is set by hand
    // before it is shown.
    lista.Diluente->setParam(QStringLiteral("PACOTE"), 45);
    lista.show();
    lista.Diluente->last();
    // The last diluent, INDICE 4, has a NULL quantity. No number and no stray blank may appear in
    // front of its text.
    TListaDiluentes::poeDiluente(*janela->NotaMed2, *lista.Diluente);
    EXPECT_EQ(s(janela->NotaMed2->fieldByName(QStringLiteral("DILUENTE"))->asString()), "SEM QUANTIDADE");
    janela->NotaMed2->cancel();
    // Just the release of the left button is sent, to a point inside the panel, and that is enough
    // to close the list.
    QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(5, 5), lista.PanelFechar->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(lista.PanelFechar, &solta);
    EXPECT_FALSE(lista.isVisible());
}

// F1 in the grid chooses a kit; the route box hides the kit's "N" routes
// (never "Sonda orogastrica"); a route button saves the row; "4/4 h" saves,
// the other posologies do not; the pop-up clears without saving.
// The physician's road by mouse and keyboard on "Medicações/Dieta": Ins in
// the grid, F1 for the kit, the posology cell chosen and "8/8 h" clicked in
// the buttons beside the grid, Enter to the end of the line; the saved line
// chosen again and "6/6 h" clicked, Enter: the same line changed, no other.
TEST_F(MedicacaoJanela, AMedicineIncludedAndChangedAsThePhysicianDoes)
{
    namespace t = tav::test;
    // Kit 46 brings no allergy message, so no message has to be announced before the keys are
    // pressed.
    janela->ConsultaKits = [] { return 46; };
    // Keys go to the focused widget of the active window. The window therefore has to be active
    // before the first key, or the steps below would have no effect.
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // The tab is found through its page, so the test does not depend on the order of the tabs.
    const int aba = paginas->indexOf(janela->findChild<QWidget*>(QStringLiteral("Tela5")));
    ASSERT_GE(aba, 0);
    QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, Qt::NoModifier, paginas->tabBar()->tabRect(aba).center());
    t::processa();
    auto* g = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGrid2"));
    db::DataSet* itens = janela->NotaMed2;
    t::clica(g);
    ASSERT_TRUE(g->hasFocus()) << s(t::caminhoDoFoco());
    t::tecla(Qt::Key_Insert);
    ASSERT_EQ(itens->state(), db::State::Insert) << s(mensagens->transcript());
    t::tecla(Qt::Key_F1);
    EXPECT_EQ(s(itens->fieldByName(QStringLiteral("MEDICAMENT"))->asString()), "CEFALEXINA");
    const int posologia = g->dataModel()->columnOfField(QStringLiteral("POSOLOGIA"));
    // Finds a posology button by its caption among those whose name starts with "Posologia", and
    // gives null when there is none. The name is checked as well because another button may bear
    // the same caption.
    const auto botao = [this](const char* texto) -> QPushButton* {
        for (QPushButton* b : janela->findChildren<QPushButton*>())
            if (b->objectName().startsWith(QLatin1String("Posologia")) && b->text() == QLatin1String(texto)) return b;
        return nullptr;
    };
    // The two rounds run the same steps from different starts: the first completes the row still
    // being inserted, the second changes the line saved by the first.
    for (const char* p : {"8/8 h", "6/6 h"}) {
        SCOPED_TRACE(p);
        t::clicaCelula(g, itens->recNo(), posologia);
        QPushButton* b = botao(p);
        ASSERT_TRUE(b && b->isVisible());
        t::clica(b);
        EXPECT_EQ(s(itens->fieldByName(QStringLiteral("POSOLOGIA"))->asString()), p);
        // Back on the grid, or on the cell's editor when the click on the
        // chosen cell had time to open it: Enter goes on from either.
        QWidget* foco = t::focado();
        ASSERT_TRUE(foco && (foco == g || g->isAncestorOf(foco))) << s(t::caminhoDoFoco());
        // Enter moves on cell by cell and saves at the end of the line. The number of columns is
        // not fixed here, so the key is repeated until the row is saved; the limit of 20 makes a
        // failure end instead of looping for ever.
        for (int i = 0; i < 20 && itens->state() != db::State::Browse; ++i) t::tecla(Qt::Key_Return);
        ASSERT_EQ(itens->state(), db::State::Browse) << s(mensagens->transcript());
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT A_KITS || '/' || POSOLOGIA FROM NOTAMED2 WHERE A_NOTAMED = 700")).toString()),
                  std::string("46/") + p);
    }
    // Still one line after both rounds: the second one changed the stored line and did not add
    // another.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = 700")).toInt(), 1);
    mensagens->verifyDone();
}

TEST_F(MedicacaoJanela, GridLookupRouteAndPosologyButtonsAndPopup)
{
    janela->ConsultaKits = [] { return 46; };
    // F1 fills the current row, so a new one is opened first. Calling the handler directly does
    // without focus and a shown window.
    janela->NotaMed2->append();
    janela->DBGrid2KeyF1();
    EXPECT_EQ(s(janela->NotaMed2->fieldByName(QStringLiteral("MEDICAMENT"))->asString()), "CEFALEXINA");
    janela->NotaMed2->post();
    ASSERT_EQ(janela->NotaMed2->recordCount(), 1);

    auto* oral = janela->findChild<QPushButton*>(QStringLiteral("ViaORAL"));
    auto* subcutanea = janela->findChild<QPushButton*>(QStringLiteral("ViaSUBCUTANEA"));
    auto* orogastrica = janela->findChild<QPushButton*>(QStringLiteral("ViaSONDAOROGASTRICA"));
    ASSERT_TRUE(oral && subcutanea && orogastrica);
    janela->AtualizaViasKit();
    EXPECT_FALSE(oral->isHidden());
    // The kit is changed in the database behind the window. The next update of the buttons must
    // read it again, as a remembered kit would leave them showing.
    executa("UPDATE PACOTE1 SET ORAL = 'N', SONDAENTERAL = 'N' WHERE PACOTE = 46");
    janela->AtualizaViasKit();
    EXPECT_TRUE(oral->isHidden());
    EXPECT_TRUE(janela->findChild<QPushButton*>(QStringLiteral("ViaSONDAENTERAL"))->isHidden());
    // Kit 46 has NULL for the subcutaneous route, and NULL hides nothing.
    EXPECT_FALSE(subcutanea->isHidden());
    EXPECT_FALSE(orogastrica->isHidden());

    subcutanea->click();
    // The route button stores its own caption, "Sub-Cutânea", at once. This spelling differs from
    // the kit's "Sub-cutânea", so code that compares routes has to know both.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT VIA FROM NOTAMED2")).toString()), "Sub-Cutânea");
    auto* diario = janela->findChild<QPushButton*>(QStringLiteral("Posologia1"));
    ASSERT_TRUE(diario);
    EXPECT_EQ(s(diario->text()), "Diário");
    diario->click();
    // This posology button only puts the row into editing, unlike the route button before it and
    // the "4/4 h" button after it, which both save.
    EXPECT_EQ(janela->NotaMed2->state(), db::State::Edit);
    janela->NotaMed2->cancel();
    janela->BitBtn69Click();
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT POSOLOGIA FROM NOTAMED2")).toString()), "4/4 h");

    ASSERT_TRUE(janela->PopupMenu1);
    QStringList textos;
    for (QAction* a : janela->PopupMenu1->actions()) textos << a->text();
    // The texts are compared in order, so an entry added or moved in the menu has to be changed
    // here too.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Apagar item"), QStringLiteral("Limpar Item"), QString::fromUtf8("Limpar Descrição"),
                                   QStringLiteral("Limpar Diluente"), QStringLiteral("Limpar Quantidade"), QStringLiteral("Limpar Posologia"),
                                   QString::fromUtf8("Limpar Via de Administração"), QStringLiteral("Suspender"),
                                   QString::fromUtf8("Se necessário = S"), QString::fromUtf8("Se necessário = N")}));
    janela->PopupMenu1->findChild<QAction*>(QStringLiteral("LimparPosologia1"))->trigger();
    janela->PopupMenu1->findChild<QAction*>(QStringLiteral("SenecessrioS1"))->trigger();
    EXPECT_EQ(janela->NotaMed2->state(), db::State::Edit);
    EXPECT_TRUE(janela->NotaMed2->fieldByName(QStringLiteral("POSOLOGIA"))->isNull());
    EXPECT_EQ(s(janela->NotaMed2->fieldByName(QStringLiteral("SENECESSARIO"))->asString()), "S");
    // The database still has the old posology and the "N", while the row on screen has both
    // changes. Cancelling afterwards therefore restores everything.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT POSOLOGIA || SENECESSARIO FROM NOTAMED2")).toString()), "4/4 hN");
    janela->NotaMed2->cancel();
}

// DIA is the kit's day of use on the prescription's day: the days in a row
// before it (yesterday counts, the day three days ago after a missed day
// does not); the item list marks its medicine lines as the grid does.
TEST_F(MedicacaoJanela, DaysOfAKitAndTheItemListsMarks)
{
    // Yesterday's prescription continues the run of days. The other two are from three days ago
    // and nothing lies two days ago, so the run breaks there and their use must not be counted.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO) VALUES (701, 2, CURRENT_TIMESTAMP - 1, 1, 7, 7)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO) VALUES (702, 2, CURRENT_TIMESTAMP - 3, 1, 7, 7)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO) VALUES (703, 2, CURRENT_TIMESTAMP - 3, 1, 7, 7)");
    int seq = 1;
    // Prescription 700 is listed twice, giving the kit two rows on the same day, and so do the two
    // prescriptions of three days ago. Days are to be counted, not rows.
    for (int nota : {700, 700, 701, 702, 703})
        executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS, MEDICAMENT, DESCRICAO) VALUES (:P0, :P1, 45, 'DIPIRONA', 'DIPIRONA')", {nota, seq++});
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS, MEDICAMENT, DESCRICAO) VALUES (700, 9, 46, 'CEFALEXINA', 'CEFALEXINA')");
    janela->AbrePrescricao(700);
    ASSERT_TRUE(janela->NotaMed2->locate(QStringLiteral("SEQUENCIA"), {1}));
    EXPECT_EQ(janela->NotaMed2->fieldByName(QStringLiteral("DIA"))->asInteger(), 1);
    ASSERT_TRUE(janela->NotaMed2->locate(QStringLiteral("SEQUENCIA"), {9}));
    // Kit 46 is used for the first time today, so its count is 0.
    EXPECT_EQ(janela->NotaMed2->fieldByName(QStringLiteral("DIA"))->asInteger(), 0);

    janela->controle<QTabWidget>("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabListaPrescricao"));
    ASSERT_TRUE(janela->ListaPrescricao->locate(QStringLiteral("A_NOTAMED"), {700}));
    db::Query* lista = janela->ListaPrescricaoItem;
    ASSERT_TRUE(lista->active());
    QStringList marcas;
    for (lista->first(); !lista->eof(); lista->next())
        if (lista->fieldByName(QStringLiteral("TIPO"))->asString().trimmed() == QLatin1String("Medicacao"))
            marcas << lista->fieldByName(QStringLiteral("ESTADO"))->asString();
    // Both rows of kit 45 carry their marks and the row of kit 46 has none. Qt treats a null and
    // an empty QString as equal, so either would satisfy the last entry.
    EXPECT_EQ(marcas, (QStringList{QStringLiteral("VA"), QStringLiteral("VA"), QString()}));
}

TEST_F(Medicacao, AntimicrobialFormOfAnAntibioticProduct)
{
    const QDateTime prescricao = QDateTime::currentDateTime();
    // Without a form for this attendance and product the first form is asked for.
    EXPECT_EQ(s(prescricao::AvisoFichaAntibiotico(fatura(), tf(), 2, 100, prescricao)), "Preencher Ficha de Atibiotíco Inicial");
    // Ends today: valid; the later form (by INICIO1) is the one read.
    executa("INSERT INTO CCIH (INDICE, CPS, CODIGOMED, INICIO1, FINAL1) VALUES (1, 2, 100, CURRENT_DATE - 20, CURRENT_DATE - 10)");
    // The product stands in the second slot, and CODIGOMED1 goes with FINAL2, one number higher.
    // The older form ended ten days ago and would give the "expired" text if it were read instead
    // of this one.
    executa("INSERT INTO CCIH (INDICE, CPS, CODIGOMED1, INICIO1, FINAL2) VALUES (2, 2, 100, CURRENT_DATE - 5, CURRENT_DATE)");
    EXPECT_EQ(s(prescricao::AvisoFichaAntibiotico(fatura(), tf(), 2, 100, prescricao)), "");
    // Ended two days ago.
    executa("UPDATE CCIH SET FINAL2 = CURRENT_DATE - 2 WHERE INDICE = 2");
    // The text carries the end date of the form that was read, formatted as day, month and year. A
    // date from the other form would show the wrong choice.
    EXPECT_EQ(s(prescricao::AvisoFichaAntibiotico(fatura(), tf(), 2, 100, prescricao)),
              s(QString::fromUtf8("Preencher Ficha Atibiotíco Vencida em %1\r Favor fazer um nova")
                    .arg(QDate::currentDate().addDays(-2).toString(QStringLiteral("dd/MM/yyyy")))));
    // The third slot takes the second's medicine on: the second is not tested alone.
    executa("UPDATE CCIH SET CODIGOMED2 = 100 WHERE INDICE = 2");
    // The second slot is still past its end, but the third slot holds the same product without an
    // end date, so the treatment is taken as going on.
    EXPECT_EQ(s(prescricao::AvisoFichaAntibiotico(fatura(), tf(), 2, 100, prescricao)), "");
    // Another attendance has no form.
    EXPECT_EQ(s(prescricao::AvisoFichaAntibiotico(fatura(), tf(), 3, 100, prescricao)), "Preencher Ficha de Atibiotíco Inicial");
}

TEST_F(MedicacaoJanela, JustificationCancelledGivesNoText)
{
    TJustificativa j;
    bool visto = false;
    // Registered before exec, which does not return until the dialog is closed. A text is typed
    // first, so that there is something to be thrown away.
    tav::test::quandoModal<TJustificativa>(visto, [](TJustificativa* d) {
        d->Memo1->setPlainText(QStringLiteral("DIGITADO"));
        d->BitBtn2->click();
    });
    EXPECT_EQ(j.exec(), QDialog::Rejected);
    EXPECT_TRUE(visto);
    // The typed text is gone after a cancel. A caller that reads the memo without looking at the
    // result of exec gets nothing it could store.
    EXPECT_TRUE(j.Memo1->toPlainText().isEmpty());
}

// A physician's evolution by kind; a nurse always writes a nursing one; only
// a prescriber's "N" flag takes a kind away.
TEST_F(MedicacaoJanela, EvolutionKindFollowsTheUsersFunctionAndThePrescribersFlags)
{
    // A small data set of its own takes the place of the window's evolutions. Its insert statement
    // fixes the attendance, so the dialog only has to provide the two kinds.
    db::DataSet evolucoes(sgbd->Fatura, sgbd->TransFatura);
    evolucoes.setSql(QStringLiteral("SELECT * FROM EVOLUCAOENF WHERE CODIGOCPS = 2"));
    evolucoes.setInsertSql(QStringLiteral("INSERT INTO EVOLUCAOENF (CODIGOCPS, TIPO, TIPOMED) VALUES (2, :TIPO, :TIPOMED)"));
    evolucoes.open();
    db::Query medico(sgbd->Fatura, sgbd->TransFatura);
    // One row made up of the three possible flag values, 'N', empty and NULL, read from
    // RDB$DATABASE, Firebird's system table with a single row.
    medico.setSql(QStringLiteral("SELECT CAST('N' AS CHAR(1)) AS PLANTONISTA, CAST('' AS CHAR(1)) AS DIARISTA, "
                                 "CAST(NULL AS CHAR(1)) AS ESPECIALISTA FROM RDB$DATABASE"));
    medico.open();
    TEscolhaTipoEvolucao escolha;
    escolha.Evolucoes = &evolucoes;
    escolha.Prescricao = &medico;
    // The dialog is not shown in this test, so the step that sets its buttons is called by hand.
    // It runs after both data sets are assigned, as it reads the flags.
    escolha.FormActivate();
    EXPECT_FALSE(escolha.BitBtn1->isEnabled());
    EXPECT_TRUE(escolha.BitBtn2->isEnabled());
    EXPECT_TRUE(escolha.BitBtn3->isEnabled());
    escolha.BitBtn3->click();
    EXPECT_EQ(evolucoes.state(), db::State::Insert);
    // Both fields are joined for one comparison: TIPO 2 and TIPOMED 2.
    EXPECT_EQ(s(evolucoes.fieldByName(QStringLiteral("TIPO"))->asString() + evolucoes.fieldByName(QStringLiteral("TIPOMED"))->asString()), "22");
    evolucoes.cancel();

    // The user's function is changed in the database, and the login is repeated so that the
    // session takes it up. The nurse is recognised from "Enfermeira chefe", so not only from an
    // exact word.
    executa("UPDATE USUARIOS SET FUNCAO = 'Enfermeira chefe' WHERE CODIGO = 7");
    logaUsuario(7);
    escolha.BitBtn2->click();
    // The same button that stands for a physician's kind now gives TIPO 1 without a TIPOMED: the
    // user's function outweighs the button pressed.
    EXPECT_EQ(s(evolucoes.fieldByName(QStringLiteral("TIPO"))->asString()), "1");
    EXPECT_TRUE(evolucoes.fieldByName(QStringLiteral("TIPOMED"))->isNull());
    evolucoes.cancel();
    escolha.BitBtn4->click();
    EXPECT_EQ(evolucoes.state(), db::State::Browse);
}

// A medicine outside the catalogue offers the non-standard request, which
// takes its name and posology (the same name is taken up again); "FNP"
// opens the requests with the name free to type.
TEST_F(MedicacaoJanela, MedicineOutsideTheCatalogueOffersTheNonStandardRequest)
{
    const QString pergunta = QString::fromUtf8("Você gostaria de preencher o formulário de medicamento não padronizado?");
    db::DataSet* itens = janela->NotaMed2;
    int vezes = 0;
    // Saves one free-text medicine and says yes to the question. The handler for the request
    // window is set before the save, since that window opens while post is still running; it
    // checks that the medicine's name cannot be edited and leaves without confirming.
    const auto grava = [&](const char* nome) {
        bool visto = false;
        tav::test::quandoModal<TProdNPadrao>(visto, [&vezes](TProdNPadrao* p) {
            ++vezes;
            EXPECT_FALSE(p->DBEdit2->isEnabled());
            p->reject();
        });
        itens->append();
        itens->fieldByName(QStringLiteral("MEDICAMENT"))->setValue(QString::fromUtf8(nome));
        itens->fieldByName(QStringLiteral("POSOLOGIA"))->setValue(QStringLiteral("12/12 h"));
        mensagens->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
        itens->post();
        mensagens->verifyDone();
        EXPECT_TRUE(visto);
    };
    grava("CHA DE CAMOMILA");
    grava("CHA DE CAMOMILA");
    // The window came up both times, yet the next check finds a single request: the second save
    // took up the first one again.
    EXPECT_EQ(vezes, 2);
    // The request is stored with the row's name and posology and the prescription's number,
    // although its window was closed with a reject.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) || '|' || MAX(NOMEGEN) || '|' || MAX(POSOLOGIA) || '|' || MAX(PRESCRICAO) FROM PRODNPADRAO"))
                  .toString(),
              QStringLiteral("1|CHA DE CAMOMILA|12/12 h|700"));
    // Declined: nothing more is asked or written.
    itens->append();
    itens->fieldByName(QStringLiteral("MEDICAMENT"))->setValue(QStringLiteral("MEL"));
    mensagens->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::No);
    itens->post();
    mensagens->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PRODNPADRAO")).toInt(), 1);

    bool visto = false;
    tav::test::quandoModal<TProdNPadrao>(visto, [](TProdNPadrao* p) {
        EXPECT_TRUE(p->DBEdit2->isEnabled());
        // The request stored before is found again when the window is opened by the button, this
        // time with the name open for typing.
        EXPECT_EQ(p->ProdNPadrao->recordCount(), 1);
        p->reject();
    });
    janela->findChild<QPushButton*>(QStringLiteral("BotaoFNP"))->click();
    EXPECT_TRUE(visto);
}

// A kit whose first committee-followed product has no valid authorisation
// is sent to the committee when saved; one ending today is still valid.
TEST_F(MedicacaoJanela, SavedKitOfACommitteeProductAsksForItsAssessment)
{
    // Product 101 becomes the one followed by the committee. It is the second of the kit, so the
    // search has to go past product 100.
    estoque("UPDATE PRODUTOS SET CCIH = 'S' WHERE NUMERO = 101");
    db::Database& almoxa = *sgbd->Almoxa;
    db::Transaction& ta = *sgbd->TransAlmoxa;
    const QDate hoje = QDate::currentDate();
    // The result is the product that needs an assessment, or 0 when there is none, as for kit 46
    // without products.
    EXPECT_EQ(prescricao::ProdutoParaCCIH(fatura(), tf(), almoxa, ta, 45, 2, hoje), 101);
    EXPECT_EQ(prescricao::ProdutoParaCCIH(fatura(), tf(), almoxa, ta, 46, 2, hoje), 0);
    // An authorisation ending on the very day still holds, so the product is no longer reported.
    executa("INSERT INTO CCIH (INDICE, CPS, CODIGOMED, DATAFINAL) VALUES (1, 2, 101, CURRENT_DATE)");
    EXPECT_EQ(prescricao::ProdutoParaCCIH(fatura(), tf(), almoxa, ta, 45, 2, hoje), 0);
    // The latest authorisation counts: one without an end asks again.
    executa("INSERT INTO CCIH (INDICE, CPS, CODIGOMED) VALUES (2, 2, 101)");
    EXPECT_EQ(prescricao::ProdutoParaCCIH(fatura(), tf(), almoxa, ta, 45, 2, hoje), 101);
    executa("UPDATE CCIH SET DATAFINAL = CURRENT_DATE - 1 WHERE INDICE = 2");
    // Two authorisations were inserted with keys given by hand. The generator is moved on so that
    // the request opened below gets a free key.
    executa("SET GENERATOR GEN_CCIH TO 2");
    EXPECT_EQ(prescricao::ProdutoParaCCIH(fatura(), tf(), almoxa, ta, 45, 2, hoje), 101);

    // This registration number is expected to come back as the form's default in CRMCCIH, which
    // shows that it was looked up and not left empty.
    executa("UPDATE MEDICOS SET A_CREMEB = '4321' WHERE A_MEDICOS = 1");
    janela->NotaMed2->append();
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Atenção!\rPaciente alérgico a DIPIRONA SODICA"));
    janela->EscolheKit(45);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Esta medicação deve ser avaliada pela CCIH."));
    // The committee's form opens on a new request for this medicine, with
    // the form's own defaults, ready to be completed.
    bool visto = false;
    QString pedidoAberto;
    // Reads the form while it is open, since its values are gone once it is rejected. If the form
    // is not inserting, a readable text takes the place of the values, so a failed comparison says
    // why.
    tav::test::quandoModal<TCCIH>(visto, [&pedidoAberto](TCCIH* f) {
        const auto v = [f](const char* c) { return f->ccih->fieldByName(QString::fromLatin1(c))->asString().trimmed(); };
        pedidoAberto = f->ccih->state() == db::State::Insert
                           ? QStringList{v("CODIGOMED"), v("CPS"), v("ANTIMICROBIANO"), v("USOTERAPEUTICO"), v("CRMCCIH")}.join(QLatin1Char('|'))
                           : QStringLiteral("not inserting");
        f->reject();
    });
    janela->NotaMed2->post();
    mensagens->verifyDone();
    EXPECT_TRUE(visto);
    // Product 101 and attendance 2 identify the request, while the antimicrobial carries the
    // medicine's name from the row, "DIPIRONA", and not the product's name.
    EXPECT_EQ(pedidoAberto, QStringLiteral("101|2|DIPIRONA|S|4321"));
    // Closed without "Confirmar": nothing was stored, not even by a later commit.
    SGBD()->TransFatura->commitRetaining();
    // The count is still 2, the authorisations inserted by hand above.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CCIH WHERE CPS = 2")).toInt(), 2);
    // A request of the same antimicrobial is taken up again for this prescription.
    executa("INSERT INTO CCIH (INDICE, CPS, CODIGOMED, ANTIMICROBIANO, PRESCRICAO) VALUES (3, 2, 101, 'DIPIRONA', 1)");
    executa("SET GENERATOR GEN_CCIH TO 3");
    visto = false;
    // Each handler serves one opening of the form, so a new one is set for the second save and the
    // flag is cleared before it.
    tav::test::quandoModal<TCCIH>(visto, [&pedidoAberto](TCCIH* f) {
        pedidoAberto = f->ccih->state() == db::State::Edit
                           ? f->ccih->fieldByName(QStringLiteral("INDICE"))->asString() + QLatin1Char('|') +
                                 f->ccih->fieldByName(QStringLiteral("PRESCRICAO"))->asString()
                           : QStringLiteral("not in edit");
        f->reject();
    });
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Esta medicação deve ser avaliada pela CCIH."));
    janela->NotaMed2->edit();
    // A field is changed just to have something to save; saving the same kit again asks for the
    // assessment once more.
    janela->NotaMed2->fieldByName(QStringLiteral("OBS"))->setValue(QStringLiteral("Y"));
    janela->NotaMed2->post();
    mensagens->verifyDone();
    EXPECT_TRUE(visto);
    // Request 3 was stored for prescription 1 and now names prescription 700, the one being
    // written.
    EXPECT_EQ(pedidoAberto, QStringLiteral("3|700"));
    // The new prescription number is in the database although the form was rejected, and no second
    // request was made. Taking up an existing request is thus stored, unlike a new one that is
    // abandoned.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) || '|' || MAX(PRESCRICAO) FROM CCIH WHERE CPS = 2 AND CODIGOMED = 101 AND ANTIMICROBIANO = 'DIPIRONA'"))
                  .toString(),
              QStringLiteral("1|700"));
    // Where the installation switches it off, nothing is asked.
    parametro("CCIHOBRIGATORIO", "N");
    // The same change as before, now with no message announced and no handler for a form, so an
    // assessment asked for here would not go unnoticed.
    janela->NotaMed2->edit();
    janela->NotaMed2->fieldByName(QStringLiteral("OBS"))->setValue(QStringLiteral("X"));
    janela->NotaMed2->post();
    mensagens->verifyDone();
}

}  // namespace

// An antibiotic prescribed on three days in a row: on the third day's
// prescription the grid and the printed sheet give one day of use, day 2
// (the first day is day 0, as the sheet's "D0:" names it).
TEST_F(MedicacaoJanela, TheGridAndThePrintedSheetGiveOneDayOfUse)
{
    executa("UPDATE PACOTE1 SET ANTIBIOTICO = 'S' WHERE PACOTE = 45");
    // Yesterday and the day before are covered without a gap, so today's prescription is the third
    // day of the run.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO, INTERCORRENCIA) "
            "VALUES (711, 2, CURRENT_TIMESTAMP - 1, 1, 7, 7, 10, 'N')");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO, INTERCORRENCIA) "
            "VALUES (712, 2, CURRENT_TIMESTAMP - 2, 1, 7, 7, 10, 'N')");
    int seq = 1;
    for (int nota : {700, 711, 712})
        executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS, MEDICAMENT, DESCRICAO) VALUES (:P0, :P1, 45, 'AMOXICILINA', 'AMOXICILINA')",
                {nota, seq++});
    janela->AbrePrescricao(700);
    ASSERT_TRUE(janela->NotaMed2->locate(QStringLiteral("SEQUENCIA"), {1}));
    // Two days in a row lie before today, which gives 2. The day itself is not counted.
    EXPECT_EQ(janela->NotaMed2->fieldByName(QStringLiteral("DIA"))->asInteger(), 2);

    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(700);
    // The sheet is built as a document and its text captured, so the printed wording can be
    // searched without a printer.
    const QString folha = report::captureText(ficha.Documento()).toString();
    // The sheet must agree with the grid: "D2" is the same count, and the date after "D0:" is the
    // first day of the run, two days before today.
    const QString esperado = QStringLiteral(", D2 - D0:") + QDate::currentDate().addDays(-2).toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(folha.contains(esperado)) << s(esperado) << "\n" << s(folha);
}
