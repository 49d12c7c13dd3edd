#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "patients/Carteirinha.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::ScriptedMessages;
using tav::test::s;

// Insurer 2 has its cards issued by a company of its own.
class CarteirinhaTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa(QStringLiteral("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, CNPJ, SITEBOLETIM) VALUES "
                               "(902, 'OPERADORA SAÚDE VIDA', '99.888.777/0001-66', 'https://boletim.example')"));
        executa(QStringLiteral("UPDATE CONVENIO SET EMPRESA = 902 WHERE CONVENIO = 2"));
        executa(QStringLiteral(
            "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, APELIDO, CIVIL, CONVENIO, CONVPLANO, MATRICULA, SEGURADO, "
            "IMPRESSO, COR) VALUES (901, 'JOSE CARLOS', 'JULIA', '2', 2, 2, ' 4455 ', 'JOSE CARLOS', 'N', '3')"));
        executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, CIVIL, CONVENIO, SENHA, IMPRESSO) VALUES "
                               "(902, 'ANA', '9', 1, '12345678', 'S')"));
        criaDados();
        Dados()->Empresas->close();
        Dados()->Empresas->open();
    }
    void fixa(int codigo) { Dados()->FixaPaciente(QString::number(codigo)); }
    db::Field* campo(const char* nome) { return Dados()->Paciente->fieldByName(QString::fromLatin1(nome)); }
};

TEST_F(CarteirinhaTest, FirstPrintGivesAPasswordUsesTheInsurersCompanyAndMarksThePatient)
{
    fixa(901);
    const QString pdf = pasta.filePath("ficha.pdf");
    TMostraCartaoPaciente* folha = carteirinha::ActImprimir(false, nullptr, pdf);
    ASSERT_TRUE(folha);
    EXPECT_TRUE(QFile(pdf).size() > 0);
    const QString senha = campo("SENHA")->asString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8,}$")).match(senha).hasMatch()) << s(senha);
    EXPECT_EQ(s(campo("IMPRESSO")->asString()), "S");
    // The company record is back on the main company.
    EXPECT_EQ(Dados()->Empresas->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 1);

    const report::TextCapture c = report::captureText(folha->relatorio().layout());
    for (const char* t : {"OPERADORA SAÚDE VIDA", "CNPJ: 99.888.777/0001-66", "JULIA", "2-Casado(a)", "SAÚDE VIDA",
                          "EXECUTIVO", "3-Parda", "https://boletim.example", "901"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(c.contains(senha));
    // The social name, not the registered one, heads the sheet.
    EXPECT_EQ(s(folha->w_Nome->text), "JULIA");

    // The password stays the same on a later print.
    ScriptedMessages m;
    m.expect(ui::MsgKind::Confirmation, QStringLiteral("Ficha já Impressa. Imprimir Novamente?"), ui::Answer::Yes);
    ASSERT_TRUE(carteirinha::ActImprimir(false, nullptr, pdf));
    EXPECT_EQ(s(campo("SENHA")->asString()), s(senha));
}

TEST_F(CarteirinhaTest, AnUnknownMaritalStatusPrintsBlankAfterAnotherPatient)
{
    fixa(901);
    ASSERT_TRUE(carteirinha::ActImprimir(false, nullptr, pasta.filePath("a.pdf")));
    Dados()->Paciente->cancel();
    fixa(902);
    ScriptedMessages m;
    m.expect(ui::MsgKind::Confirmation, QStringLiteral("Ficha já Impressa. Imprimir Novamente?"), ui::Answer::Yes);
    TMostraCartaoPaciente* folha = carteirinha::ActImprimir(false, nullptr, pasta.filePath("b.pdf"));
    ASSERT_TRUE(folha);
    EXPECT_TRUE(folha->W_CIVIL->text.isEmpty());
    EXPECT_EQ(s(folha->w_Nome->text), "ANA");
    const report::TextCapture c = report::captureText(folha->relatorio().layout());
    EXPECT_FALSE(c.contains(QStringLiteral("2-Casado(a)")));
    EXPECT_TRUE(c.contains(QStringLiteral("Hospital Demonstração Ltda")));
}

TEST_F(CarteirinhaTest, ReprintAnsweredNoPrintsAndChangesNothing)
{
    fixa(902);
    ScriptedMessages m;
    m.expect(ui::MsgKind::Confirmation, QStringLiteral("Ficha já Impressa. Imprimir Novamente?"), ui::Answer::No);
    EXPECT_FALSE(carteirinha::ActImprimir(false, nullptr, pasta.filePath("c.pdf")));
    EXPECT_FALSE(QFile::exists(pasta.filePath("c.pdf")));
    EXPECT_EQ(Dados()->Paciente->state(), db::State::Browse);
}

TEST_F(CarteirinhaTest, MembershipCardCarriesALocalQrOfTheHolderOrTheDependant)
{
    fixa(901);
    TRel_Cartao cartao;
    const std::pair<const char*, const char*> casos[] = {{"Titular", "ZOZ4455"}, {"Dependente", "901"}};
    for (const auto& [tipo, qr] : casos) {
        SCOPED_TRACE(tipo);
        cartao.QRLabel3->text = QString::fromLatin1(tipo);
        const report::TextCapture c = report::captureText(cartao.layout());
        EXPECT_EQ(c.pageCount, 1);
        EXPECT_TRUE(c.contains(QString::fromLatin1(qr)));
        EXPECT_TRUE(c.contains(QStringLiteral("JOSE CARLOS ZOZ 4455")));
    }
    EXPECT_EQ(s(cartao.QRLabel2->text), "Inscrição:");
    ASSERT_TRUE(cartao.relatorio().exportPdf(pasta.filePath("cartao.pdf")));
    EXPECT_GT(QFile(pasta.filePath("cartao.pdf")).size(), 0);
}

}  // namespace
