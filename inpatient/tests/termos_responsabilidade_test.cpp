// The admission terms of responsibility: the payer's term, the long
// admission term and the differentiated accommodation, over attendance 1.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "inpatient/TermosResponsabilidade.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Needs no database: both functions turn a code into a text. RacaCor() takes digits and letters
// alike, so "3" gives PARDA and "P" gives PARDO, while "2" and "N" both give PRETA. A code without
// a name, such as "9" or "X", and the empty code give an empty text.
TEST(TermosTabelas, RaceAndTitle)
{
    const struct {
        const char* cor;
        const char* texto;
    } cores[] = {{"1", "BRANCA"}, {"2", "PRETA"}, {"3", "PARDA"}, {"4", "AMARELA"}, {"5", "INDIGENA"}, {"9", ""},
                 {"P", "PARDO"},  {"B", "BRANCO"}, {"N", "PRETA"}, {"X", ""},       {"", ""}};
    // The code is streamed into the failure message, since the loop runs the same line for the
    // whole table and a failure would not show which row it was.
    for (const auto& c : cores) EXPECT_EQ(s(termos::RacaCor(QString::fromLatin1(c.cor))), c.texto) << c.cor;
    EXPECT_EQ(s(termos::TituloTermo(QStringLiteral("2"))), "TERMO DE RESPONSABILIDADE DA EMERGÊNCIA");
    // Among the codes tried here, "2" alone leads to the emergency title; "1" gets the admission
    // title like "3", "4" and "7".
    for (const char* t : {"3", "4", "7", "1"})
        EXPECT_EQ(s(termos::TituloTermo(QString::fromLatin1(t))), "TERMO DE RESPONSABILIDADE DE INTERNAMENTO") << t;
}

// Fills in company 1, patient 1 and attendance 1 with the values the terms print, so a test states
// just what it changes from this base.
class TermosResponsabilidade : public ImpressosFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the statements below are UPDATEs: they need the rows
        // to exist, and an UPDATE that finds no row changes nothing without failing.
        ImpressosFixture::SetUp();
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL', CIDADE = 'SALVADOR' WHERE CODIGO = 1");
        // COR 'N' is the letter code that prints as PRETA. Nickname, race and COMPLEMENTO are
        // filled in for the tests as a whole, so a term that leaves them out does so by its
        // settings and not for want of data.
        executa("UPDATE PACIENTE SET NUMERO = '12', BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', UF = 'BA', A_CPF = '55566677788', "
                "COMPLEMENTO = 'PERTO DA PRACA', APELIDO = 'MARIAZINHA', COR = 'N', MAE = 'JOANA' WHERE CODIGOPAC = 1");
        // Plan 3 goes with the admission title; the tests that expect the emergency title change
        // CODIGOPLA to 2.
        executa("UPDATE CPS1 SET CODIGOPLA = 3, A_CID = 'J18', RESPONSAVEL = 'CARLOS', IDENTIDADE = '998877', A_CPF = '11122233344', "
                "MATRICULA = 'M-4455' WHERE CODIGOCPS = 1");
        // Closed and opened again so that the company row is read after the UPDATE above.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        abreAtendimento(1);
    }
    // Joins the text pieces of the PDF with line breaks for a single search. An expected phrase
    // has no line break, so it must lie whole within one piece to be found.
    QString pdf(const report::Document& d) { return textoPdf(d).join(QLatin1Char('\n')); }
};

// Builds the same term twice. The first round has a nickname and no stored text, so the built-in
// wording and MARIAZINHA appear; the second has a MEMORANDO row and a null nickname, so the stored
// text and MARIA take their place.
TEST_F(TermosResponsabilidade, PayersTermNamesThePatientByNicknameAndPrefersTheStoredText)
{
    TTermo_Resp t;
    const QString p = pdf(t.Documento());
    for (const char* n : {"HOSPITAL CENTRAL", "Termo de Responsabilidade", "RESPONSÁVEL", "CARLOS", "998877", "C.P.F.", "11122233344",
                          "CÓDIGO:", "RESPONSÁVEL PELO(A) SENHOR(A):", "MARIAZINHA", "Pelo presente termo, assumo plena e geral",
                          "C) Declaro estar ciente e ter recebido da recepção as rotinas do Hospital.",
                          "Assinatura do Paciente/Responsável Legal", "Termo_Resp"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(n))) << n << "\n" << s(p);
    // This term carries the current day, so the expected text is put together at run time.
    EXPECT_TRUE(p.contains(QStringLiteral("SALVADOR, ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(".")));
    executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO) VALUES (930, 'Termo de Responsabilidade', 'Termo', 'Texto da casa.')");
    executa("UPDATE PACIENTE SET APELIDO = NULL WHERE CODIGOPAC = 1");
    abreAtendimento(1);
    // Closed so that the patient row read before the UPDATE, with its old nickname, does not serve
    // the second document.
    DadosPacientes()->Paciente->close();
    // The returned document is not needed: building it refreshes Texto and NomePaciente, which are
    // what the next lines check.
    t.Documento();
    EXPECT_EQ(s(t.Texto), "Texto da casa.");
    EXPECT_EQ(s(t.NomePaciente), "MARIA");
}

// Takes one object through three settings in turn: the plain term, the WQT term and the short
// payer declaration. The settings add up, so the order of the three parts matters.
TEST_F(TermosResponsabilidade, AdmissionTermByInstallation)
{
    TFicha_BoletimInterna2 t;
    // Ward and bed are handed in by the caller and must be set before Documento().
    t.w_Ala = QStringLiteral("ALA SUL");
    t.w_Leito = QStringLiteral("LEITO 21");
    const QString p = pdf(t.Documento());
    // The age 46 is what a birth on 10/03/1980 gives at 10/03/2026, the date the public system
    // term prints. The address line runs street, number, district, then city and state.
    for (const char* n : {"TERMO DE RESPONSABILIDADE DE INTERNAMENTO", "MARIA", "JOANA", "10/03/1980", "46",
                          "RUA A, 12, CENTRO - SALVADOR/BA", "Responsável pelo Paciente", "CARLOS", "Dados do Atendimento", "PLANO SAUDE",
                          "M-4455", "ALA SUL", "LEITO 21", "Enfermaria", "DR. TESTE", "J18", "Eu, infra assinado CARLOS",
                          "ocupando o leito LEITO 21, tipo ALA SUL", "V - O Hospital não se responsabiliza", "Testemunha",
                          "C.P.F___.___.____-___", "Responsável", "Ficha_BoletimInterna2"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(n))) << n << "\n" << s(p);
    // The responsible address empty: the patient's; no nickname, race or reference point.
    EXPECT_EQ(s(t.EnderecoResponsavel), "RUA A, 12, CENTRO - SALVADOR/BA");
    // The patient row does hold a nickname, a race and a reference point, so their absence shows
    // that the plain term leaves them out.
    for (const char* n : {"Apelido:", "Raça/Cor:", "Ponto de Ref.:"}) EXPECT_FALSE(p.contains(QString::fromUtf8(n))) << n;

    // WQT: consent text, nickname, race, reference point; the emergency's title; CID hidden.
    parametro(QStringLiteral("TermodaEmpresa"), QStringLiteral("WQT"));
    parametro(QStringLiteral("ocultatermoresp"), QStringLiteral("S"));
    // The responsible now has an address of their own, which replaces the patient's. No number is
    // given, and the line closes up to "RUA B, PITUBA" without an empty place between commas.
    executa("UPDATE CPS1 SET CODIGOPLA = 2, ENDERECO = 'RUA B', BAIRRO = 'PITUBA', CIDADE = 'SALVADOR', UF = 'BA' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    const QString w = pdf(t.Documento());
    for (const char* n : {"TERMO DE RESPONSABILIDADE DA EMERGÊNCIA", "Apelido:", "MARIAZINHA", "Raça/Cor:", "PRETA", "Ponto de Ref.:",
                          "PERTO DA PRACA", "Declaro consentir em ser submetido", "RESPONSÁVEL PELO PACIENTE", "RUA B, PITUBA - SALVADOR/BA"})
        EXPECT_TRUE(w.contains(QString::fromUtf8(n))) << n << "\n" << s(w);
    // The attendance still has CID J18, so the missing label comes from the setting.
    EXPECT_FALSE(w.contains(QStringLiteral("CID:")));

    // The short payer declaration: no witnesses, the common tail.
    setChaveInstalacao(QStringLiteral("CustomerResponsibilityTermA"), true);
    const QString a = pdf(t.Documento());
    // Switched off as soon as the document is built, before the checks, so the key does not stay
    // on for later documents.
    setChaveInstalacao(QStringLiteral("CustomerResponsibilityTermA"), false);
    EXPECT_TRUE(a.contains(QStringLiteral("Eu declaro, para todos os efeitos"))) << s(a);
    EXPECT_TRUE(a.contains(QStringLiteral("Apelido:")));
    EXPECT_FALSE(a.contains(QStringLiteral("Testemunha")));
    EXPECT_FALSE(a.contains(QStringLiteral("Declaro consentir")));
}

// Checks who is marked as signing, by comparing the policy holder with the patient, and then the
// wording of the clauses, the title and the type of room.
TEST_F(TermosResponsabilidade, PublicSystemTermSaysWhoSignsAndListsItsClauses)
{
    executa("UPDATE EMPRESAS SET APELIDO = 'HOSPITAL BOM JESUS' WHERE CODIGO = 1");
    // SEGURADO holds the patient's own name, which puts the (X) at Paciente; further down 'JOSE'
    // moves it to Responsável.
    executa("UPDATE PACIENTE SET SEGURADO = 'MARIA', IDENTIDADE = 'RG-1' WHERE CODIGOPAC = 1");
    // A_TIPO '3' prints as U.T.I. and '2', set later, as Apartamento.
    executa("UPDATE CPS1 SET A_TIPO = '3' WHERE CODIGOCPS = 1");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    abreAtendimento(1);
    DadosPacientes()->Paciente->close();
    TFicha_BoletimInterna3 t;
    t.w_Ala = QStringLiteral("ALA SUL");
    t.w_Leito = QStringLiteral("LEITO 21");
    // The document has to be built before Texto and Titulo are looked at, because building it
    // fills them.
    const QString p = pdf(t.Documento());
    // The patient is the policy holder: the patient signs.
    EXPECT_TRUE(t.Texto.startsWith(QStringLiteral("Eu, MARIA (X) Paciente ( ) Responsável, CPF: 55566677788, RG RG-1, DECLARO PARA TODOS "
                                                  "OS FINS E PENAS DA LEI QUE ESTOU CIENTE E CONCORDO COM OS SEGUINTES TERMOS DE "
                                                  "RESPONSABILIDADE POR INTERNAÇÃO:\n\na) A HOSPITAL BOM JESUS se responsabiliza")))
        << s(t.Texto);
    // The start, with clause a, and the end are compared word for word; the loop then checks that
    // clauses b to j each open on a new line.
    EXPECT_TRUE(t.Texto.endsWith(QStringLiteral("só deverá sair após liberação da unidade de origem e com acompanhante.")));
    for (const char* c : {"\nb) A proposta", "\nc) O Hospital", "\nd) Durante", "\ne) Tomarei", "\nf) O Hospital", "\ng) Desde logo",
                          "\nh) Caso o paciente", "\ni) As informações", "\nj) É expressamente"})
        EXPECT_TRUE(t.Texto.contains(QString::fromUtf8(c))) << c;
    // The date here is the fixed 10/03/2026 and not the current day, unlike the payer's term.
    for (const char* n : {"TERMO DE RESPONSABILIDADE DE INTERNAMENTO", "Nome Social:", "MARIAZINHA", "Prontuário:", "Idade:", "46",
                          "Segurado:", "Convênio:", "PLANO SAUDE", "Matricula:", "M-4455", "ALA SUL", "LEITO 21", "U.T.I.",
                          "Termo de Responsabilidade", "SALVADOR, 10/03/2026", "Testemunha", "C.P.F___.___.____-___", "Responsável",
                          "Ficha_BoletimInterna3"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(n))) << n << "\n" << s(p);

    // Someone else holds the policy: the one responsible signs; an emergency's title.
    executa("UPDATE PACIENTE SET SEGURADO = 'JOSE' WHERE CODIGOPAC = 1");
    executa("UPDATE CPS1 SET CODIGOPLA = 2, A_TIPO = '2' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    DadosPacientes()->Paciente->close();
    const QString e = pdf(t.Documento());
    EXPECT_TRUE(t.Texto.startsWith(QStringLiteral("Eu, JOSE ( ) Paciente (X) Responsável, CPF:"))) << s(t.Texto);
    EXPECT_EQ(s(t.Titulo), "TERMO DE RESPONSABILIDADE DA EMERGÊNCIA");
    EXPECT_TRUE(e.contains(QStringLiteral("Apartamento")));
}

// Checks the built-in declaration first, then that the DeclaraAcomodacao setting takes its place.
TEST_F(TermosResponsabilidade, DifferentiatedAccommodation)
{
    TTermo_AcomDiferenciada t;
    const QString p = pdf(t.Documento());
    for (const char* n : {"Termo de Acomodação Diferenciada", "Eu CARLOS", "Portador do RG nº 998877 e CPF nº 11122233344",
                          "Declaro ter Escolhido a acomodação DIFERENCIADA", "PLANO SAUDE", "matricula M-4455.",
                          "Declaro também ser responsável", "Assinatura do Paciente/Responsável", "Página:"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(n))) << n << "\n" << s(p);
    // The setting holds a line break, so both lines must reach the page.
    parametro(QStringLiteral("DeclaraAcomodacao"), QStringLiteral("Primeira linha.\nSegunda linha."));
    const QString d = pdf(t.Documento());
    EXPECT_TRUE(d.contains(QStringLiteral("Primeira linha."))) << s(d);
    EXPECT_TRUE(d.contains(QStringLiteral("Segunda linha.")));
    // The stored declaration replaces the built-in one and is not added to it.
    EXPECT_FALSE(d.contains(QStringLiteral("Declaro também")));
}

}  // namespace
