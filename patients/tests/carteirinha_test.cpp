/*
 * Prints patient cards and sheets against a demo database: a patient is made current, ActImprimir
 * writes a PDF, and the tests read the stored row, the form's labels and the text captured from
 * its layout. The second fixture rewrites config.ini to switch between layouts. Forms are reached
 * through accessor functions and outlive a print, so two tests print one patient after another to
 * see whether anything of the first is left behind. A reprint asks a question, whose answer has to
 * be scripted before the call.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <memory>

#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/tests/DataFixture.h"
#include "core/SenhaHash.h"
#include "patients/Carteirinha.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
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
        // The base fixture comes first, since the inserts below go through the database it sets
        // up.
        DadosFixture::SetUp();
        executa(QStringLiteral("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, CNPJ, SITEBOLETIM) VALUES "
                               "(902, 'OPERADORA SAÚDE VIDA', '99.888.777/0001-66', 'https://boletim.example')"));
        // Patient 901 has insurer 2 and so prints under company 902, while patient 902 has insurer
        // 1 and prints under the main company.
        executa(QStringLiteral("UPDATE CONVENIO SET EMPRESA = 902 WHERE CONVENIO = 2"));
        // Patient 901 starts with IMPRESSO 'N' and no password, the state before a first print.
        // APELIDO differs from A_NOME, so a test can tell which of the two was printed. The spaces
        // in MATRICULA are printed as stored by layout 0 and trimmed by the membership card.
        executa(QStringLiteral(
            "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, APELIDO, CIVIL, CONVENIO, CONVPLANO, MATRICULA, SEGURADO, "
            "IMPRESSO, COR) VALUES (901, 'JOSE CARLOS', 'JULIA', '2', 2, 2, ' 4455 ', 'JOSE CARLOS', 'N', '3')"));
        // Patient 902 is the opposite case: already printed, so a print asks first, with a
        // password already stored and a marital status, '9', for which the sheets print nothing.
        executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, CIVIL, CONVENIO, SENHA, IMPRESSO) VALUES "
                               "(902, 'ANA', '9', 1, '12345678', 'S')"));
        criaDados();
        // Closing and reopening makes the company dataset fetch its rows again, with company 902
        // already in the table.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
    }
    // Makes a patient current in the shared dataset, which is where campo() reads from and what
    // ActImprimir prints.
    void fixa(int codigo) { Dados()->FixaPaciente(QString::number(codigo)); }
    db::Field* campo(const char* nome) { return DadosPacientes()->Paciente->fieldByName(QString::fromLatin1(nome)); }
};

TEST_F(CarteirinhaTest, FirstPrintGivesAPasswordUsesTheInsurersCompanyAndMarksThePatient)
{
    fixa(901);
    const QString pdf = pasta.filePath("ficha.pdf");
    // The result is a pointer to the report that was printed, as the layout tests below compare
    // it, so this check means "not null".
    ASSERT_TRUE(carteirinha::ActImprimir(false, nullptr, pdf));
    TMostraCartaoPaciente* folha = &carteirinha::MostraCartaoPaciente();
    EXPECT_TRUE(QFile(pdf).size() > 0);
    // The register keeps only the hash of the password printed on the card.
    const QString guardada = campo("SENHA")->asString();
    EXPECT_TRUE(ehHashSenha(guardada)) << s(guardada);
    EXPECT_EQ(s(campo("IMPRESSO")->asString()), "S");
    // The company record is back on the main company.
    EXPECT_EQ(DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 1);

    // The text is read from the form's layout and not from the PDF, so the form must still hold
    // the values of this print.
    const report::TextCapture c = report::captureText(folha->relatorio().layout());
    // The register holds bare codes that have to come out as descriptions: CIVIL '2' as
    // 2-Casado(a), COR '3' as 3-Parda, and insurer 2 and plan 2 by name.
    for (const char* t : {"OPERADORA SAÚDE VIDA", "CNPJ: 99.888.777/0001-66", "JULIA", "2-Casado(a)", "SAÚDE VIDA",
                          "EXECUTIVO", "3-Parda", "https://boletim.example", "901"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    // The test does not know the clear password, so it looks for it: a captured text of ten
    // characters after trimming is tried against the stored hash. A match proves that the sheet
    // shows the password the hash was made from. Without a match senha stays empty and the size
    // check below fails.
    QString senha;
    for (const QString& t : c.texts())
        if (t.trimmed().size() == 10 && confereSenha(t.trimmed(), guardada)) senha = t.trimmed();
    EXPECT_EQ(senha.size(), 10) << s(c.toString());
    // The social name, not the registered one, heads the sheet.
    EXPECT_EQ(s(folha->w_Nome->text), "JULIA");

    // The password stays the same on a later print.
    ScriptedMessages m;
    // The first print set IMPRESSO to 'S', so the second one asks. The answer is queued before the
    // call because the question opens inside it.
    m.expect(ui::MsgKind::Confirmation, QStringLiteral("Ficha já Impressa. Imprimir Novamente?"), ui::Answer::Yes);
    ASSERT_TRUE(carteirinha::ActImprimir(false, nullptr, pdf));
    EXPECT_EQ(s(campo("SENHA")->asString()), s(guardada));
}

TEST_F(CarteirinhaTest, AnUnknownMaritalStatusPrintsBlankAfterAnotherPatient)
{
    fixa(901);
    ASSERT_TRUE(carteirinha::ActImprimir(false, nullptr, pasta.filePath("a.pdf")));
    // Discards an edit that may still be open on the shared dataset, so that it can move to
    // another patient.
    DadosPacientes()->Paciente->cancel();
    fixa(902);
    ScriptedMessages m;
    m.expect(ui::MsgKind::Confirmation, QStringLiteral("Ficha já Impressa. Imprimir Novamente?"), ui::Answer::Yes);
    ASSERT_TRUE(carteirinha::ActImprimir(false, nullptr, pasta.filePath("b.pdf")));
    TMostraCartaoPaciente* folha = &carteirinha::MostraCartaoPaciente();
    // A label that was not reset for an unmatched code would still show the 2-Casado(a) of patient
    // 901.
    EXPECT_TRUE(folha->W_CIVIL->text.isEmpty());
    EXPECT_EQ(s(folha->w_Nome->text), "ANA");
    const report::TextCapture c = report::captureText(folha->relatorio().layout());
    EXPECT_FALSE(c.contains(QStringLiteral("2-Casado(a)")));
    // The company of the first patient's insurer must not carry over: 902 prints under the main
    // company.
    EXPECT_TRUE(c.contains(QStringLiteral("Hospital Demonstração Ltda")));
}

TEST_F(CarteirinhaTest, ReprintAnsweredNoPrintsAndChangesNothing)
{
    fixa(902);
    ScriptedMessages m;
    m.expect(ui::MsgKind::Confirmation, QStringLiteral("Ficha já Impressa. Imprimir Novamente?"), ui::Answer::No);
    EXPECT_FALSE(carteirinha::ActImprimir(false, nullptr, pasta.filePath("c.pdf")));
    EXPECT_FALSE(QFile::exists(pasta.filePath("c.pdf")));
    // Browse state shows that the refusal left no edit open on the shared dataset for a later post
    // to write.
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Browse);
}

TEST_F(CarteirinhaTest, MembershipCardCarriesALocalQrOfTheHolderOrTheDependant)
{
    fixa(901);
    TRel_Cartao cartao;
    // The text of QRLabel3 decides what goes into the QR code. With the registration ' 4455 ' the
    // holder gets ZOZ4455, the prefix and the trimmed number, and the dependant gets the patient
    // code, 901. The printed name line is the same for both.
    const std::pair<const char*, const char*> casos[] = {{"Titular", "ZOZ4455"}, {"Dependente", "901"}};
    for (const auto& [tipo, qr] : casos) {
        SCOPED_TRACE(tipo);
        // One card object is laid out twice with a different label text, so the QR content has to
        // be worked out again at each layout().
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

namespace {

// config.ini [main] tipocartaosus chooses the layout.
class CarteirinhaLayoutTest : public CarteirinhaTest {
protected:
    // Sets the layout number in config.ini and reloads the settings. Call it before ActImprimir,
    // which picks the form by this value.
    void tipoCartao(const char* tipo)
    {
        QFile f(pasta.filePath(QStringLiteral("config.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString texto = QString::fromUtf8(f.readAll());
        f.close();
        // The old section is cut out first so that the file does not hold two of them. The pattern
        // takes the header and what follows up to the next '[', so other keys of [main] go as
        // well.
        texto.remove(QRegularExpression(QStringLiteral("\\n?\\[main\\][^\\[]*")));
        escreve(QStringLiteral("config.ini"), texto + QStringLiteral("\n[main]\ntipocartaosus=") + QLatin1String(tipo) +
                                                  QStringLiteral("\n"));
        // The settings object is built anew after the file is written, so that the program sees
        // the new layout and not what an earlier object had read.
        Arquivos::IniConfig = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("config.ini")));
    }
};

TEST_F(CarteirinhaLayoutTest, TheIdentificationCardOfLayoutZero)
{
    tipoCartao("0");
    fixa(901);
    const QString pdf = pasta.filePath("cartao0.pdf");
    // Comparing the returned pointer with the form's own report tells which layout was chosen; a
    // check for not null would accept another form.
    ASSERT_EQ(carteirinha::ActImprimir(false, nullptr, pdf), &carteirinha::MostraCartao().relatorio());
    EXPECT_GT(QFile(pdf).size(), 0);
    EXPECT_EQ(s(campo("IMPRESSO")->asString()), "S");
    const QString guardada = campo("SENHA")->asString();
    const report::TextCapture c = report::captureText(carteirinha::MostraCartao().layout());
    EXPECT_EQ(c.pageCount, 1);
    for (const char* t : {"Cartão de Identificação", "US de Emissão", "Hospital Demonstração Ltda", "Nº da Matricula",
                          " 4455 ", "Senha acesso WEB", "OUTROS PRONTUÁRIOS OU FADA", "MÉDICO", "RUBRICA", "Nº SALA",
                          "OBS: APRESENTE ESTE CARTÃO NO SEU COMPARECIMENTO A US. COMPAREÇA",
                          "NO HORÁRIO MARCADO. CONSULTA ODONTOLOGICA TRAZER ESCOVA DENTAL."})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    // The password made for the card is printed; the register has its hash.
    bool impressa = false;
    // Same search as for the sheet: texts of ten characters are tried against the hash, and the ||
    // keeps an earlier match.
    for (const QString& t : c.texts()) impressa = impressa || (t.trimmed().size() == 10 && confereSenha(t.trimmed(), guardada));
    EXPECT_TRUE(impressa) << s(c.toString());
    // This card carries the registered name.
    EXPECT_EQ(s(carteirinha::MostraCartao().w_Nome->text), "JOSE CARLOS");
}

TEST_F(CarteirinhaLayoutTest, TheSheetOfLayoutOnePrintsBlankForUnknownCodesAfterAnotherPatient)
{
    tipoCartao("1");
    // The update runs before fixa(901), so the dataset loads the row with these values in it.
    // Patient 902 has none of them, so they must be gone from the second sheet.
    executa(QStringLiteral("UPDATE PACIENTE SET SEXO = 'M', CARTAO = '898001', PREVIDENCIA = 'PV-77', "
                           "TRABALHO1 = 'PADARIA CENTRAL' WHERE CODIGOPAC = 901"));
    fixa(901);
    ASSERT_EQ(carteirinha::ActImprimir(false, nullptr, pasta.filePath("f1.pdf")), &carteirinha::MostraCartao1().relatorio());
    // The reference is kept over both prints. The form is reused, so after the second print the
    // same labels show patient 902.
    TMostraCartao1& folha = carteirinha::MostraCartao1();
    report::TextCapture c = report::captureText(folha.layout());
    for (const char* t : {"SECRETARIA MUNICIPAL DE SAÚDE", "F I C H A     D E    I D E N T I F I C A Ç Ã O",
                          "01.UNIDADE DE SAÚDE", "Hospital Demonstração Ltda", "03. MATRICULA PREVIDENCIÁRIA", "PV-77",
                          "14. NOME DO RESPOSÁVEL PELO PACIENTE", "PADARIA CENTRAL", "MASCULINO", "2-Casado(a)",
                          "898001", "EXECUTIVO", "SENHA WEB - PRONTUÁRIO", "ASSINATURA DO FUNCIONÁRIO"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    // The social name stands in for the registered one.
    EXPECT_EQ(s(folha.w_Nome->text), "JULIA");

    DadosPacientes()->Paciente->cancel();
    fixa(902);   // marital status "9", no sex stored
    ScriptedMessages m;
    m.expect(ui::MsgKind::Confirmation, QStringLiteral("Ficha já Impressa. Imprimir Novamente?"), ui::Answer::Yes);
    ASSERT_TRUE(carteirinha::ActImprimir(false, nullptr, pasta.filePath("f2.pdf")));
    EXPECT_TRUE(folha.W_CIVIL->text.isEmpty());
    c = report::captureText(folha.layout());
    EXPECT_FALSE(c.contains(QStringLiteral("2-Casado(a)")));
    EXPECT_FALSE(c.contains(QStringLiteral("MASCULINO")));
    EXPECT_FALSE(c.contains(QStringLiteral("PADARIA CENTRAL")));
    // Patient 902 already has a password in the register, so the sheet shows that one and not a
    // newly made one.
    EXPECT_TRUE(c.contains(QStringLiteral("12345678")));
    EXPECT_EQ(s(folha.w_Nome->text), "ANA");
}

}  // namespace
