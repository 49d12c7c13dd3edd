// The A4 prescription of the attendance's items and the detailed A5 receipt,
// read back from their PDF files.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "clinical_documents/Receita.h"
#include "clinical_documents/Receita1.h"
#include "clinical_documents/ReceitaA5Detalhada.h"
#include "clinical_documents/frImpressoV2.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Attendance 1 (10/03/2026) of MARIA (born 10/03/1980), responsible professional 2.
class Receita1Test : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        // Professional 2 is responsible for the attendance while DR. TESTE is the one logged in,
        // so the printed name tells which of the two signed.
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, APELIDO, ATIVO, TIPOCONSELHO, A_CREMEB, UFCREMEB) "
                "VALUES (2, 'DR. OUTRO', 'DR. OUTRINHO', 'S', 'CRM', '777', 'BA')");
        executa("UPDATE CPS1 SET MEDRESP = 2 WHERE CODIGOCPS = 1");
        // The posologies cover the stored forms: a leading blank, a dash before a digit and a dash
        // before a word. The last item has no quantity.
        item("DIPIRONA 500MG", "2", "COMPRIMIDO", "ORAL", " 1 cp de 6/6h");
        item("AMOXICILINA 500MG CP", "21", "CAPSULA", "ORAL", "-1 cp de 8/8h");
        item("SORO FISIOLOGICO", "", "FRASCO", "NASAL", "-gotas");
        // The attendance is opened last, after its professional and items are in the tables.
        abreAtendimento(1);
    }
    void item(const char* nome, const char* qtde, const char* apres, const char* via, const char* posologia)
    {
        // An empty quantity is stored as NULL, not 0, so an item can print without a number.
        executa("INSERT INTO CPS7 (SEQUENCIA, CODIGOCPS7, MEDICAMENTO, QUANTIDADE, TIPO_APRES, TIPO_ADM, TIPO_POSOLOGIA) "
                "VALUES (:P0, 1, :P1, :P2, :P3, :P4, :P5)",
                {++sequencia, QString::fromUtf8(nome), *qtde ? QVariant(QString::fromLatin1(qtde).toInt()) : QVariant(), QString::fromUtf8(apres),
                 QString::fromUtf8(via), QString::fromUtf8(posologia)});
    }
    // A company parameter set or changed.
    void poe(const QString& nome, const QString& valor)
    {
        const int i = int(cache.VetorConfig.indexOf(nome));
        if (i >= 0) cache.VetorConfigVal[i] = valor;
        else parametro(nome, valor);
    }
    int sequencia = 0;
};

}  // namespace

TEST_F(Receita1Test, TheModelZeroNumbersTheItemsOverTheirUseAndSignsAsTheAttendancesProfessional)
{
    parametro(QStringLiteral("MODELORECEITA"), QStringLiteral("0"));
    parametro(QStringLiteral("RM_CONTADOR"), QStringLiteral("N"));
    // The second round must start numbering at 1 again; a counter kept between documents would
    // print the first item as 4.
    for (int vez = 0; vez < 2; ++vez) {
        const QStringList p = textoPdf(Receita1().Documento());
        ASSERT_EQ(p.size(), 1) << s(p.join("\n===\n"));
        const QString& t = p[0];
        // The item without a quantity starts its use line straight at "FRASCO". Age 46 is 2026
        // less 1980, the attendance falling exactly on the birthday.
        for (const char* esperado :
             {"Receita Médica", "Paciente", "Nome: MARIA", "Idade: 46", "Nasc: 10/03/1980", "- Itens Prescritos -", "1 DIPIRONA 500MG",
              "Uso: 2 COMPRIMIDO, via ORAL, 1 cp de 6/6h", "2 AMOXICILINA 500MG CP", "3 SORO FISIOLOGICO", "Uso: FRASCO, via NASAL, -gotas",
              "DR. OUTRO", "CRM - 777 / BA", "Brenvoldt", "receita"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << vez << " " << esperado << "\n" << s(t);
        // This layout prints today's date, not that of the attendance.
        EXPECT_TRUE(t.contains(QStringLiteral("Belo Horizonte-MG, ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))) << s(t);
    }
    // A dash for every number.
    poe(QStringLiteral("RM_CONTADOR"), QStringLiteral("S"));
    const QString t = textoPdf(Receita1().Documento()).value(0);
    EXPECT_TRUE(t.contains(QStringLiteral("- DIPIRONA 500MG")) && !t.contains(QStringLiteral("1 DIPIRONA"))) << s(t);
}

TEST_F(Receita1Test, TheOtherModelFillsTheNameWithDashesAndSignsAnInternmentAsTheLoggedProfessional)
{
    parametro(QStringLiteral("MODELORECEITA"), QStringLiteral("1"));
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    // The changed plan is seen only once the attendance is opened again. Plan 3 makes it an
    // internment, so the logged DR. TESTE signs in place of the responsible professional.
    abreAtendimento(1);
    const QString t = textoPdf(Receita1().Documento()).value(0);
    // 20 characters, a blank and 39 dashes, then the quantity and presentation.
    EXPECT_TRUE(t.contains(QStringLiteral("AMOXICILINA 500MG CP ") + QString(39, u'-') + QStringLiteral(" 21 CAPSULA"))) << s(t);
    // This layout drops the leading dash of the posology, which model 0 keeps, as in "-gotas".
    EXPECT_TRUE(t.contains(QStringLiteral("1 cp de 8/8h")) && !t.contains(QStringLiteral("-1 cp de 8/8h"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("DR. TESTE")) && t.contains(QStringLiteral("CRM - 5555 / MG"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("DR. OUTRO")));
    // An insurer of kind 23 prints the professional's nickname.
    executa("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 23 WHERE CONVENIO = 10");
    // The insurer's dataset is closed so that the new FROMCONVENIO is read from the table when the
    // attendance is opened again.
    DadosConvenios()->Convenio->close();
    abreAtendimento(1);
    EXPECT_TRUE(textoPdf(Receita1().Documento()).value(0).contains(QStringLiteral("DR. OUTRINHO")));
}

TEST_F(Receita1Test, TheItemsPagePrintsItOnA4ReceiptPaper)
{
    parametro(QStringLiteral("PapelReceita"), QStringLiteral("A4"));
    TfrImpressoV2 itens;
    itens.Load(1);
    itens.BitBtn1Click();
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_FALSE(impressoes[0].direto);
    // Half a millimetre of tolerance absorbs rounding in the page size.
    EXPECT_NEAR(impressoes[0].doc.pages[0].size.width(), 210, 0.5);
    EXPECT_TRUE(textoPdf(impressoes[0].doc).value(0).contains(QStringLiteral("- Itens Prescritos -")));
}

TEST_F(Receita1Test, TheDetailedA5ReceiptReadsBackItsCaptionsAndValues)
{
    parametro(QStringLiteral("RECEITAA5DETALHADA"), QStringLiteral("S"));
    const int indice = documento(QStringLiteral("RECEITA"), rtfDe(QStringLiteral("Tomar dipirona se dor.")));
    ImprimeReceitaA5Prontuario(indice, false, false);
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_NEAR(impressoes[0].doc.pages[0].size.width(), 148, 0.5);
    // Unlike the A4 layout, this receipt carries 10/03/2026 rather than today's date, and DR.
    // TESTE signs although professional 2 is responsible for the attendance.
    const QString t = textoPdf(impressoes[0].doc).value(0);
    for (const char* esperado : {"Nome:", "MARIA", "CPS:", "Nasc:", "10/03/1980", "Idade:", "46", "Convênio:", "PLANO SAUDE",
                                 "Belo Horizonte, 10/03/2026", "Tomar dipirona se dor.", "DR. TESTE", "CRM:5555 / MG"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
}

// A posology stored without the old leading separator keeps its first
// letter, and an item typed on the manual page (its text in NOME alone)
// prints that text on both layouts instead of a bare line.
TEST_F(Receita1Test, PickedPosologyKeepsItsFirstLetterAndManualItemsPrintTheirText)
{
    // The "T" stands where other rows have a blank or dash, so dropping the first character
    // blindly would print "omar 1 cápsula".
    item("CEFALEXINA 500MG", "1", "CAPSULA", "ORAL", "Tomar 1 cápsula de 6/6h");
    // Sequence 9 stays clear of the 1 to 4 already used by item(). MEDICAMENTO and the other item
    // columns stay empty.
    executa("INSERT INTO CPS7 (SEQUENCIA, CODIGOCPS7, NOME) VALUES (9, 1, 'Paracetamol gotas, uso oral, se dor')");
    parametro(QStringLiteral("MODELORECEITA"), QStringLiteral("1"));
    const QString t = textoPdf(Receita1().Documento()).value(0);
    EXPECT_TRUE(t.contains(QString::fromUtf8("Tomar 1 cápsula de 6/6h"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Paracetamol gotas, uso oral, se dor"))) << s(t);
    // The manual item's line is its text alone, no dashes before it.
    EXPECT_FALSE(t.contains(QStringLiteral("- Paracetamol")) || t.contains(QString(60, u'-'))) << s(t);

    db::Query itens(SGBD()->Fatura, SGBD()->TransFatura);
    itens.setSql(QStringLiteral("SELECT * FROM CPS7 WHERE SEQUENCIA = 9"));
    itens.open();
    const struct {
        const char *modelo, *duasLinhas;
    } layouts[] = {{"0", "S"}, {"0", "N"}, {"1", "N"}};
    // Whatever the model and the two-line setting, a manual item gives its text alone: no number
    // or dash before it and no use line below. The counter starts at 0 for each layout, so none
    // depends on the one before.
    for (const auto& l : layouts) {
        int contador = 0;
        const LinhaReceita r = linhaReceita(&itens, QLatin1String(l.modelo), QStringLiteral("N"), QLatin1String(l.duasLinhas), contador);
        EXPECT_EQ(s(r.linha1), "Paracetamol gotas, uso oral, se dor") << l.modelo << l.duasLinhas;
        EXPECT_TRUE(r.linha2.isEmpty()) << l.modelo << l.duasLinhas;
    }
}
