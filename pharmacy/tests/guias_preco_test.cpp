// The price-guide windows driven as a user drives them: keys typed into the
// searches (the timer searching after the pause), "Por Código" answered.
#include <gtest/gtest.h>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <cmath>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "pharmacy/GuiasPreco.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Simpro: two items whose codes begin with "0" (left out of the first
// list), one code that is not a number, one name in small letters, a TUSS
// code of eight digits with zeros in front. Brasíndice: one number stored
// as TUSS of 8 digits on one row and as TISS of 10 on another, and a row
// holding the same number unpadded (never found by it).
class GuiasPreco : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa("DELETE FROM SIMPRO");
        const char* simpro[] = {
            "'0000123', 'AGULHA HIPODERMICA 40X12', '79000001'", "'0456', 'SONDA URETRAL 10', '00000123'",
            "'789', 'CATETER VENOSO CENTRAL', '79000003'",       "'790', 'EQUIPO MACROGOTAS', '79000004'",
            "'791', 'CATETER INTRAVENOSO 20G', NULL",            "'792', 'Luva cirurgica 7.5', NULL",
            "'A12', 'CAMPO_CIRURGICO 50%', NULL",
        };
        for (const char* r : simpro)
            executa(QStringLiteral("INSERT INTO SIMPRO (CD_SIMPRO, DESCRICAO, TUSS) VALUES (%1)").arg(QLatin1String(r)));
        executa("DELETE FROM BRASINDICE");
        const char* bras[] = {
            "'1', '01', 'AMOXICILINA', '500MG CX 21 CAPS', '0000012345', '00012345'",
            "'2', '01', 'DIPIRONA SODICA', '500MG CX 10 CP', '0000067890', '90000001'",
            "'3', '01', 'DIPIRONA SODICA', '1G AMP 2ML', '1111111111', '00067890'",
            "'4', '01', 'OMEPRAZOL', '20MG CX 28 CAPS', '67890', '67890'",
        };
        for (const char* r : bras)
            executa(QStringLiteral("INSERT INTO BRASINDICE (COD_ITEM, COD_APR, ITEM, APRESENTACAO, TISS, TUSS) VALUES (%1)")
                        .arg(QLatin1String(r)));
    }

    // Types into an edit, key by key, and waits for the search the timer
    // starts after the pause.
    template <class J>
    static bool digita(J& j, QLineEdit* e, const QString& texto)
    {
        QSignalSpy feita(&j, &J::buscaFeita);
        e->clear();
        QTest::keyClicks(e, texto);
        return feita.wait(4000);
    }
    static QStringList coluna(db::Query* q, const char* campo)
    {
        QStringList r;
        if (!q->active()) return r;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName(QLatin1String(campo))->asString().trimmed();
        q->first();
        return r;
    }
};

TEST_F(GuiasPreco, SimproTextListsFromTheNameOnOrByPatternIgnoringCase)
{
    TSimpro j;
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    // At first every name, but the codes beginning with "0".
    EXPECT_EQ(coluna(j.Simpro, "DESCRICAO"),
              (QStringList{"CAMPO_CIRURGICO 50%", "CATETER INTRAVENOSO 20G", "CATETER VENOSO CENTRAL", "EQUIPO MACROGOTAS",
                           "Luva cirurgica 7.5"}));
    const struct {
        const char* digitado;
        QStringList nomes;
    } casos[] = {
        // From "CAT" on, by name; now the codes beginning with "0" too.
        {"cat  ", {"CATETER INTRAVENOSO 20G", "CATETER VENOSO CENTRAL", "EQUIPO MACROGOTAS", "Luva cirurgica 7.5", "SONDA URETRAL 10"}},
        // A pattern, small and capital letters alike; the user's own "%" and "_" are wildcards.
        {"%cirurg%", {"CAMPO_CIRURGICO 50%", "Luva cirurgica 7.5"}},
        {"%venoso c%", {"CATETER VENOSO CENTRAL"}},
        {"%venoso", {}},
        {"%CAMPO_C%50%", {"CAMPO_CIRURGICO 50%"}},
        // An apostrophe is a letter like another.
        {"d'agua", {"EQUIPO MACROGOTAS", "Luva cirurgica 7.5", "SONDA URETRAL 10"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        ASSERT_TRUE(digita(j, j.w_Nome, QString::fromUtf8(c.digitado)));
        EXPECT_EQ(coluna(j.Simpro, "DESCRICAO"), c.nomes);
    }
    // The code column: the Simpro code as ten digits; a code that is no number as it is.
    ASSERT_TRUE(digita(j, j.w_Nome, QStringLiteral("%")));
    QStringList codigos = coluna(j.Simpro, "codigoSimpro");
    std::sort(codigos.begin(), codigos.end());
    EXPECT_EQ(codigos, (QStringList{"0000000123", "0000000456", "0000000789", "0000000790", "0000000791", "0000000792", "A12"}));
}

// Each search reads its list once and the grid takes the rows in once:
// neither at the closing of the list before nor again after the reading.
TEST_F(GuiasPreco, SimproSearchGivesTheGridItsRowsOnce)
{
    TSimpro j;
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    ui::DataSetModel* modelo = j.DBGrid1->dataModel();
    QSignalSpy relidas(modelo, &ui::DataSetModel::rowsReread);
    QSignalSpy refeitas(modelo, &QAbstractItemModel::modelReset);
    QSignalSpy buscas(&j, &TSimpro::buscaFeita);
    const struct {
        const char* digitado;
        int linhas;
    } casos[] = {{"cat", 5}, {"%cirurg%", 2}, {"%venoso", 0}, {"%", 7}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        relidas.clear();
        refeitas.clear();
        buscas.clear();
        ASSERT_TRUE(digita(j, j.w_Nome, QString::fromUtf8(c.digitado)));
        // (A pause in the typing may search on the way.)
        ASSERT_GE(buscas.count(), 1);
        EXPECT_EQ(relidas.count() + refeitas.count(), buscas.count());
        EXPECT_EQ(modelo->rowCount(), c.linhas);
    }
}

TEST_F(GuiasPreco, SimproCodeAsANumberThenAsTussElseEveryItem)
{
    TSimpro j;
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    const struct {
        const char* resposta;
        QStringList nomes;
        const char* aviso;
    } casos[] = {
        // Zeros in front typed or stored: the code as a number.
        {"000789", {"CATETER VENOSO CENTRAL"}, nullptr},
        {"123", {"AGULHA HIPODERMICA 40X12"}, nullptr},
        // A number that is a Simpro code is that item, not the TUSS code typed alike.
        {"00000123", {"AGULHA HIPODERMICA 40X12"}, nullptr},
        // No Simpro code: the TUSS code as typed.
        {"79000004", {"EQUIPO MACROGOTAS"}, nullptr},
        // Neither: told, and every item, those whose codes begin with "0" too.
        {"55555",
         {"AGULHA HIPODERMICA 40X12", "CAMPO_CIRURGICO 50%", "CATETER INTRAVENOSO 20G", "CATETER VENOSO CENTRAL", "EQUIPO MACROGOTAS",
          "Luva cirurgica 7.5", "SONDA URETRAL 10"},
         "Código não encontrado."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Código"), QString::fromUtf8(c.resposta));
        if (c.aviso) m.expect(ui::MsgKind::Warning, QString::fromUtf8(c.aviso));
        QTest::mouseClick(j.bbPesqCodigo, Qt::LeftButton);
        m.verifyDone();
        EXPECT_EQ(coluna(j.Simpro, "DESCRICAO"), c.nomes);
    }
    // Not a number: said plainly, and the list stays as it was.
    const QStringList antes = coluna(j.Simpro, "DESCRICAO");
    {
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Código"), QStringLiteral("12a"));
        m.expect(ui::MsgKind::Error, QStringLiteral("'12a' não é um valor inteiro válido"));
        QTest::mouseClick(j.bbPesqCodigo, Qt::LeftButton);
    }
    EXPECT_EQ(coluna(j.Simpro, "DESCRICAO"), antes);
    // No answer: nothing.
    {
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Código"), std::nullopt);
        QTest::mouseClick(j.bbPesqCodigo, Qt::LeftButton);
    }
    EXPECT_EQ(coluna(j.Simpro, "DESCRICAO"), antes);
}

TEST_F(GuiasPreco, BrasIndiceItemPresentationAndPaddedNumber)
{
    TConsultaBrasIndice j;
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    EXPECT_EQ(coluna(j.BrasIndice, "ITEM").size(), 4);
    // Typed in small letters, shown and searched in capitals.
    ASSERT_TRUE(digita(j, j.w_Nome, QStringLiteral("dip")));
    EXPECT_EQ(j.w_Nome->text(), QStringLiteral("DIP"));
    EXPECT_EQ(coluna(j.BrasIndice, "ITEM"), (QStringList{"DIPIRONA SODICA", "DIPIRONA SODICA", "OMEPRAZOL"}));
    j.w_Nome->clear();
    const struct {
        const char* item;
        const char* apresentacao;
        const char* numero;
        QStringList apresentacoes;   // sorted
    } casos[] = {
        // 67890: TISS "0000067890" on one row, TUSS "00067890" on another; the unpadded row never.
        {"", "", "67890", {"1G AMP 2ML", "500MG CX 10 CP"}},
        {"", "", "0067890", {"1G AMP 2ML", "500MG CX 10 CP"}},
        {"", "", "12345", {"500MG CX 21 CAPS"}},
        {"", "500", "67890", {"500MG CX 10 CP"}},
        {"OME", "", "67890", {}},
        // Blanks alone: every item.
        {"   ", "", "", {"1G AMP 2ML", "20MG CX 28 CAPS", "500MG CX 10 CP", "500MG CX 21 CAPS"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.item) + "|" + c.apresentacao + "|" + c.numero);
        QSignalSpy feita(&j, &TConsultaBrasIndice::buscaFeita);
        for (QLineEdit* e : {j.w_Nome, j.Edit1, j.Edit2}) e->clear();
        QTest::keyClicks(j.w_Nome, QString::fromUtf8(c.item));
        QTest::keyClicks(j.Edit1, QString::fromUtf8(c.apresentacao));
        QTest::keyClicks(j.Edit2, QString::fromUtf8(c.numero));
        ASSERT_TRUE(feita.wait(4000));
        EXPECT_EQ(feita.size(), 1);
        QStringList a = coluna(j.BrasIndice, "APRESENTACAO");
        std::sort(a.begin(), a.end());
        EXPECT_EQ(a, c.apresentacoes);
    }
    // A number edit that holds no whole number: said plainly, the last result kept.
    for (QLineEdit* e : {j.w_Nome, j.Edit1, j.Edit2}) e->clear();
    ASSERT_TRUE(digita(j, j.Edit2, QStringLiteral("12345")));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Error, QStringLiteral("'12X' não é um valor inteiro válido"));
        ASSERT_TRUE(digita(j, j.Edit2, QStringLiteral("12x")));
    }
    EXPECT_EQ(coluna(j.BrasIndice, "ITEM"), QStringList{"AMOXICILINA"});
    // Every edit emptied: no search, the last result stays, also after the window comes back.
    {
        QSignalSpy feita(&j, &TConsultaBrasIndice::buscaFeita);
        j.Edit2->clear();
        EXPECT_FALSE(feita.wait(1600));
    }
    j.hide();
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    EXPECT_EQ(coluna(j.BrasIndice, "ITEM"), QStringList{"AMOXICILINA"});
}

// The search labels on the navy title panel are read as on every title
// panel: in a colour of strong contrast to the panel's (4.5 to 1 at least).
TEST_F(GuiasPreco, BrasIndiceTitlePanelLabelsStandOutOfItsColour)
{
    // The installation's colours: the title panel in its navy.
    criaDados();
    TConsultaBrasIndice j;
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    QWidget* painel = j.findChild<QWidget*>(QStringLiteral("PanelTopo"));
    ASSERT_NE(painel, nullptr);
    // Relative luminance of a colour, and the contrast of two.
    const auto luz = [](const QColor& c) {
        const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    const QColor fundo = painel->palette().color(QPalette::Window);
    ASSERT_LT(luz(fundo), 0.1) << s(fundo.name());
    for (const char* nome : {"Label1", "Label3", "Label4"}) {
        auto* rotulo = painel->findChild<QLabel*>(QLatin1String(nome));
        ASSERT_NE(rotulo, nullptr) << nome;
        const double a = luz(rotulo->palette().color(QPalette::WindowText)), b = luz(fundo);
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5) << nome << " " << s(rotulo->text());
    }
}

TEST_F(GuiasPreco, SimproPageTypedIntoItsCellIsKeptAndNothingElseIsTyped)
{
    // User 7 may note pages in the guide, user 9 may only search it (their rights read by the data module).
    criaDados();
    executa("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) VALUES (7, 'MARIA', 'MARIA DAS DORES', 'S')");
    executa("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) VALUES (9, 'VERA', 'VERA LUCIA', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9601, 'Itens do Simpro', 7, 'N', 'S', 'N', 'N')");
    executa("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9602, 'Itens do Simpro', 9, 'N', 'N', 'N', 'N')");
    struct Sai {
        ~Sai() { Sessao().UsuarioEmUso.clear(); }
    } sai;
    Sessao().UsuarioEmUso = QStringLiteral("7");
    CarregaAcessos(7);
    ScriptedMessages m;
    TSimpro j;
    ASSERT_TRUE(tav::test::mostraAtiva(&j));
    // The first list by name: CAMPO_CIRURGICO, CATETER INTRAVENOSO, CATETER VENOSO (code 789), ...
    ASSERT_EQ(coluna(j.Simpro, "DESCRICAO").value(2), QStringLiteral("CATETER VENOSO CENTRAL"));
    const int pagina = j.DBGrid1->dataModel()->columnOfField(QStringLiteral("PAGINA"));
    const int descricao = j.DBGrid1->dataModel()->columnOfField(QStringLiteral("DESCRICAO"));
    ASSERT_GE(pagina, 0);
    // The page typed into its cell and Enter: noted in that item at once.
    tav::test::clicaCelula(j.DBGrid1, 2, pagina);
    tav::test::digita(j.DBGrid1, QStringLiteral("37"));
    tav::test::tecla(Qt::Key_Return);
    EXPECT_EQ(j.Simpro->state(), db::State::Browse);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT PAGINA FROM SIMPRO WHERE CD_SIMPRO = '789'")).toInt(), 37);
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT PAGINA FROM SIMPRO WHERE CD_SIMPRO = '790'")).isNull());
    // Changed again, on another item: only that item's page moves.
    tav::test::clicaCelula(j.DBGrid1, 3, pagina);
    tav::test::digita(j.DBGrid1, QStringLiteral("5"));
    tav::test::tecla(Qt::Key_Return);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT PAGINA FROM SIMPRO WHERE CD_SIMPRO = '790'")).toInt(), 5);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT PAGINA FROM SIMPRO WHERE CD_SIMPRO = '789'")).toInt(), 37);
    // The guide's own columns take no key.
    tav::test::clicaCelula(j.DBGrid1, 2, descricao);
    tav::test::digita(j.DBGrid1, QStringLiteral("X"));
    tav::test::tecla(Qt::Key_Return);
    EXPECT_EQ(j.Simpro->state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DESCRICAO FROM SIMPRO WHERE CD_SIMPRO = '789'")).toString()), "CATETER VENOSO CENTRAL");
    m.verifyDone();
    // A user who may only search: the page typed is refused and nothing is noted.
    Sessao().UsuarioEmUso = QStringLiteral("9");
    CarregaAcessos(9);
    m.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    tav::test::clicaCelula(j.DBGrid1, 2, pagina);
    tav::test::digita(j.DBGrid1, QStringLiteral("8"));
    tav::test::tecla(Qt::Key_Return);
    m.verifyDone();
    EXPECT_EQ(j.Simpro->state(), db::State::Browse);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT PAGINA FROM SIMPRO WHERE CD_SIMPRO = '789'")).toInt(), 37);
}

}  // namespace
