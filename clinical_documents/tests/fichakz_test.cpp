// The obstetric emergency sheet and the oncology sheet: the patient's
// identification, the gestation data and decision boxes of the childbirth
// row, the oncology record's values, and the company header's pairs.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xFicha_CPSKz.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

using tav::test::s;

TEST(FichaCPSKzRegras, ColourEvaluationAndDecisionBoxes)
{
    // Two sets of codes live side by side: letters give the bare word, digits give the word with
    // the digit in front, so 3 becomes 3-PARDA. Codes outside both sets, such as 7 between 5 and
    // 9, give empty text.
    const struct {
        const char* cor;
        const char* texto;
    } cores[] = {{"P", "PARDO"},       {"B", "BRANCO"},  {"N", "NEGRO"},   {"A", "AMARELA"},    {"I", "INDIGINA"},
                 {"S", "SEM INFORMACAO"}, {"1", "1-BRANCA"}, {"2", "2-PRETA"}, {"3", "3-PARDA"},   {"4", "4-AMARELA"},
                 {"5", "5-INDIGENA"},  {"9", "9-SEM INFORMAÇÃO"}, {"", ""}, {"7", ""}, {"x", ""}};
    // Read as UTF-8 because some expected words carry accents, such as INFORMAÇÃO.
    for (const auto& c : cores) EXPECT_EQ(FichaCPSKzCor(QString::fromUtf8(c.cor)), QString::fromUtf8(c.texto)) << c.cor;
    // Exact spacing is checked here because the sheet tests cannot see it: pagina() reduces runs
    // of blanks to one. A chosen evaluation uses boxes three characters wide, while an evaluation
    // without choice uses six.
    EXPECT_EQ(FichaCPSKzAvaliacao(QStringLiteral("C")), QStringLiteral("[ X ] Clinica               [   ] Obstetrica"));
    EXPECT_EQ(FichaCPSKzAvaliacao(QStringLiteral("O")), QStringLiteral("[   ] Clinica               [ X ] Obstetrica"));
    // Anything else keeps both boxes empty, as designed.
    EXPECT_EQ(FichaCPSKzAvaliacao(QString()), QStringLiteral("[      ] Clinica               [      ] Obstetrica"));
    // Only S ticks the box. N and a missing answer give the same unticked box, so an unanswered
    // decision reads like a refused one.
    EXPECT_EQ(FichaCPSKzDecisao(QStringLiteral("Retorno ao domicilio"), QStringLiteral("S")), QStringLiteral("[ X ] Retorno ao domicilio"));
    EXPECT_EQ(FichaCPSKzDecisao(QStringLiteral("Retorno ao domicilio"), QStringLiteral("N")), QStringLiteral("[   ] Retorno ao domicilio"));
    EXPECT_EQ(FichaCPSKzDecisao(QStringLiteral("Retorno ao domicilio"), QString()), QStringLiteral("[   ] Retorno ao domicilio"));
}

namespace {

// Fills company 1, patient 1 and attendance 1 with values that differ from each other, so that a
// printed text shows which row it came from. The childbirth and oncology rows are left to the
// tests, since their absence is one of the cases.
class FichaCPSKz : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        // The phone is stored as bare digits and prints as (71) 3333-4444, while the CNPJ prints
        // just as it is stored.
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'MATERNIDADE BOA HORA', CNPJ = '11222333000144', ENDERECO = 'RUA DO PARTO', "
                "CIDADE = 'SALVADOR', TELEFONE = '7133334444', EMAIL = 'contato@boahora.br' WHERE CODIGO = 1");
        // MATRICULA and CARTAO are both filled with different numbers, so the tests can tell which
        // of them was printed as CNS. The birth date falls exactly forty years before 10/03/2026,
        // which gives the age of 40.
        executa("UPDATE PACIENTE SET COR = '3', ESCOLARIDADE = 'MEDIO COMPLETO', ENDERECO = 'RUA A', NUMERO = '12', BAIRRO = 'CENTRO', "
                "COMPLEMENTO = 'CASA', CIDADE = 'SALVADOR', UF = 'BA', CELULAR = '71999990000', NATURALIDADE = 'FEIRA', "
                "MATRICULA = '700111', CARTAO = '898001', NASC = '1986-03-10' WHERE CODIGOPAC = 1");
        // The attendance has no MATRICULA of its own, so the patient's 700111 is the number
        // expected as CNS.
        executa("UPDATE CPS1 SET ATENDIMENTO = 'Contrações regulares', EXAME = 'Colo dilatado', DIAGNOSTICO = 'Trabalho de parto', "
                "A_CID = 'O80', ALTORISCOGESTANTE = 'S', MATRICULA = NULL WHERE CODIGOCPS = 1");
        // Both reloads follow the updates; before them, the shared data could still hold the
        // earlier values.
        recarregaEmpresa();
        abreAtendimento(1);
    }
    // Closing and opening runs the shared company query again, which is needed after each change
    // to EMPRESAS. Opening leaves the cursor on the first record, so locate moves it back to
    // company 1.
    void recarregaEmpresa()
    {
        db::Query* e = DadosEmpresa()->Empresas;
        e->close();
        e->open();
        e->locate(QStringLiteral("CODIGO"), {1});
    }
    // The first page as one line of words.
    static QString pagina(TFicha_CPSKz& ficha)
    {
        const QStringList paginas = textoPdf(ficha.Documento());
        // An empty list gives an empty text, so the access to page 0 cannot fail. simplified()
        // turns line breaks and runs of blanks into one blank, which is why the expected texts
        // below write an empty box as [ ].
        return paginas.isEmpty() ? QString() : paginas[0].simplified();
    }
};

}  // namespace

TEST_F(FichaCPSKz, ObstetricSheetPrintsTheGestationAndTheDecisionsOfTheChildbirthRow)
{
    // The decisions cover the three possible states: S for the normal delivery and the observation
    // bed, N for the clinical admission and the internment, and NULL for the return home. Only the
    // two with S may show an X. LEITOOBSHORAS supplies the 6 in the observation line.
    executa("INSERT INTO CPSPARTO (CODIGOCPS, AVALIACAO, DUM, DPP, DPPUSG, IG, CAMPOG, PN, PC, CAMPOA, TA, TEMPERATURA, ADMPARTONORMAL, "
            "ADMCLINICAOBST, LEITOSOBS, LEITOOBSHORAS, RETORNODOM, INTERNAR) VALUES (1, 'O', '2025-06-05', '2026-03-12', '2026-03-15', "
            "'39 sem', '2', '1', '0', '0', '120x80', '36.5', 'S', 'N', 'S', '6', NULL, 'N')");
    TFicha_CPSKz ficha;
    const QString t = pagina(ficha);
    // Each entry joins a caption to its value, so a value printed beside the wrong caption fails.
    // Dates turn from year first to day first, as in 2025-06-05 to 05/06/2025.
    for (const char* esperado :
         {"Ficha de Pronto Atendimento", "MATERNIDADE BOA HORA", "Nome: MARIA", "Cor: 3-PARDA", "Escolaridade: MEDIO COMPLETO",
          "Endereço: RUA A, 12, CENTRO CASA - SALVADOR/BA", "Cel.: (71) 99999-0000", "Natural: FEIRA", "Idade: 40", "CNS: 700111",
          "Queixa Principal Contrações regulares", "Exame Físico Colo dilatado", "Conclusão Diagnostica Trabalho de parto",
          "TA: 120x80 Temperatura: 36.5 CID: O80", "Avaliação: [ ] Clinica [ X ] Obstetrica", "DUM: 05/06/2025 DPP: 12/03/2026 DPP p/ USG: 15/03/2026",
          "IG: 39 sem G: 2 PN: 1 PC: 0 A: 0", "Alto Risco: Sim", "[ X ] Admissão de parto normal", "[ ] Admissão clinica obstretrica",
          "[ X ] Leitos de observação e reavaliar em 6 hora(s)", "[ ] Retorno ao domicilio",
          "[ ] Internar e solicitar regulação p/ outra unidade de saúde", "Assinatura/Carimbo", "Atendente: TESTE", "Brenvoldt", "Ficha_CPSKz"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // The company's three pairs, each with its value.
    EXPECT_TRUE(t.contains(QStringLiteral("E-mail..: contato@boahora.br Telefone: (71) 3333-4444 CNPJ: 11222333000144"))) << s(t);
    // The attendance code as a barcode in the header.
    const report::Document doc = ficha.Documento();
    // The barcode is looked for among the elements of the document because its kind cannot be told
    // from the page text.
    int barras = 0;
    for (const report::Element& e : doc.pages.at(0).elements)
        if (e.kind == report::ElementKind::Barcode) {
            ++barras;
            EXPECT_EQ(e.text, QStringLiteral("1"));
        }
    // The loop also passes when it finds no barcode, so the count has to be checked on its own.
    EXPECT_EQ(barras, 1);
}

TEST_F(FichaCPSKz, WithoutChildbirthRowTheBoxesStayEmptyAndTheCardStandsForTheMissingRegistration)
{
    // A missing high risk answer must read as Não and not as a blank.
    executa("UPDATE CPS1 SET ALTORISCOGESTANTE = NULL WHERE CODIGOCPS = 1");
    // With both registrations missing, the CNS falls back to the card 898001. The full order is
    // the attendance's number, then the patient's, then the card.
    executa("UPDATE PACIENTE SET MATRICULA = NULL, COR = NULL WHERE CODIGOPAC = 1");
    TFicha_CPSKz ficha;
    const QString t = pagina(ficha);
    EXPECT_TRUE(t.contains(QStringLiteral("Avaliação: [ ] Clinica [ ] Obstetrica"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Alto Risco: Não"))) << s(t);
    // One search covers the evaluation and all the decisions, since each ticked box prints the
    // same mark.
    EXPECT_FALSE(t.contains(QStringLiteral("[ X ]"))) << s(t);
    // Without a childbirth row there are no hours, but the sentence still prints with the number
    // left out, ready to be completed by hand.
    EXPECT_TRUE(t.contains(QStringLiteral("[ ] Leitos de observação e reavaliar em hora(s)"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("CNS: 898001"))) << s(t);
    EXPECT_EQ(ficha.w_Cor, QString());
    // The attendance's own registration comes before the patient's.
    executa("UPDATE CPS1 SET MATRICULA = '555' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    EXPECT_TRUE(pagina(ficha).contains(QStringLiteral("CNS: 555")));
}

TEST_F(FichaCPSKz, ParametersHideTheAddressSpellTheAgeAndShowTheOtherRecordNumbers)
{
    executa("UPDATE PACIENTE SET GAVETA = 321, GAVETA1 = 654 WHERE CODIGOPAC = 1");
    // Hides the values of address, phone and birthplace but not their captions, which are checked
    // separately below.
    parametro(QStringLiteral("fatendEndTel"), QStringLiteral("S"));
    parametro(QStringLiteral("idadecompleta"), QStringLiteral("S"));
    parametro(QStringLiteral("ExibeOutrosProntuarios"), QStringLiteral("S"));
    executa("UPDATE EMPRESAS SET EMAIL = NULL WHERE CODIGO = 1");
    // The shared query still holds the e-mail from the set-up, so it has to be read again before
    // the sheet is printed.
    recarregaEmpresa();
    // Comes after the UPDATE of GAVETA and GAVETA1, so that the patient is fixed with 321 and 654
    // already in the row.
    Dados()->FixaPaciente(QStringLiteral("1"));
    TFicha_CPSKz ficha;
    const QString t = pagina(ficha);
    EXPECT_FALSE(t.contains(QStringLiteral("RUA A"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("(71) 99999-0000"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("FEIRA"))) << s(t);
    for (const char* rotulo : {"Endereço:", "Cel.:", "Natural:"}) EXPECT_TRUE(t.contains(QString::fromUtf8(rotulo))) << rotulo;
    // 40 years to the day: the full text of the age, not the bare number.
    EXPECT_EQ(ficha.w_Idade, core::IdadeExtenso(QDate(1986, 3, 10), dia));
    // Guards the check above: if IdadeExtenso itself returned the bare number, both sides would be
    // equal and the test would prove nothing.
    EXPECT_NE(ficha.w_Idade, QStringLiteral("40"));
    EXPECT_TRUE(t.contains(QStringLiteral("Pront. Amb:321"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Pront. Int:654"))) << s(t);
    // No e-mail: its caption is gone and the phone moves in.
    EXPECT_FALSE(t.contains(QStringLiteral("E-mail..:"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Telefone: (71) 3333-4444 CNPJ: 11222333000144"))) << s(t);
}

TEST_F(FichaCPSKz, OncologySheetPrintsTheChosenOncologyRecord)
{
    // The complaint is rich text passed as a bound parameter, which keeps its control characters
    // out of the SQL, and it must print as plain words.
    executa("INSERT INTO CPSONCO (INDICE, CODIGOCPS, CODIGOPAC, PRIMEIRA, QUEIXAP, HMA, TA, TEMPERATURA, SC, PESO, ALTURA, CARCINOGENOS, "
            "MEDICACOES, OUTROS, DIAGNOSTICO, CONDUTA) VALUES (10, 1, 1, 'P', :P0, 'Nodulo ha 3 meses', '13x8', 36.8, 1.72, 68.5, 1.64, "
            "'Tabaco', 'Dipirona', 'Sem outros', 'Neoplasia de mama', 'Quimioterapia')",
            {rtfDe(QStringLiteral("Dor na mama esquerda"))});
    // A second record of the same attendance with a higher INDICE, so the chosen record and the
    // latest one are different rows.
    executa("INSERT INTO CPSONCO (INDICE, CODIGOCPS, CODIGOPAC, PRIMEIRA, QUEIXAP, TA) VALUES (11, 1, 1, 'S', 'Retorno sem queixas', '11x7')");
    executa("UPDATE CPS1 SET A_CID = 'C50' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    TFicha_CPSOnco ficha;
    // Picks record 10 although 11 is newer. The complaint of record 10 on the page shows that the
    // choice wins.
    ficha.indiceOnco = 10;
    const QString t = pagina(ficha);
    // The measures are stored as numbers and print with two decimals and a comma, so 68.5 becomes
    // 68,50. TA is text and prints unchanged.
    for (const char* esperado :
         {"Ficha de Atendimento Oncologico", "Cor: 3-PARDA", "Queixa Principal Dor na mama esquerda", "HMA Nodulo ha 3 meses",
          "TA: 13x8 Temperatura: 36,80 SC: 1,72 Peso: 68,50 Altura: 1,64", "Carcinogenos: Tabaco CID: C50", "Alergias Dipirona",
          "Outros Sem outros", "Conclusão Diagnostica Neoplasia de mama", "Conduta Quimioterapia", "Ficha_CPSOnco"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // The oncology sheet has no gestation block.
    EXPECT_FALSE(t.contains(QStringLiteral("Gestação"))) << s(t);
    // Without a chosen record, the attendance's latest.
    TFicha_CPSOnco ultima;
    // indiceOnco keeps its initial value here, so the sheet has to find record 11 by itself.
    const QString u = pagina(ultima);
    EXPECT_TRUE(u.contains(QStringLiteral("Queixa Principal Retorno sem queixas"))) << s(u);
    EXPECT_TRUE(u.contains(QStringLiteral("TA: 11x7"))) << s(u);
}
