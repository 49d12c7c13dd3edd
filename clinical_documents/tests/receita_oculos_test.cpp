// The A5 glasses prescription: the values where the opener put them, the
// company header on request only, and who signs.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "clinical_documents/ReceitaOculos.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

class ReceitaOculosTest : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'CLINICA VISTA CLARA', CNPJ = '11222333000144', ENDERECO = 'RUA DAS FLORES', "
                "NUMERO = '45', BAIRRO = 'CENTRO', CIDADE = 'UBERABA', TELEFONE = '3433334444', EMAIL = 'contato@vista.br' WHERE CODIGO = 1");
        executa("UPDATE MEDICOS SET APELIDO = 'DR. T' WHERE A_MEDICOS = 1");
        recarrega(DadosEmpresa()->Empresas, "CODIGO", 1);
        v.w_Esferico = QStringLiteral("-1,50");
        v.w_Cilindrico = QStringLiteral("-0,75");
        v.w_Eixo = QStringLiteral("180");
        v.w_DNP = QStringLiteral("31");
        v.w_Esferico1 = QStringLiteral("-2,25");
        v.w_Cilindrico1 = QStringLiteral("-0,50");
        v.w_Eixo1 = QStringLiteral("175");
        v.w_DNP1 = QStringLiteral("32");
        v.w_AdicaoPerto = QStringLiteral("2,50");
        v.w_retorno = QStringLiteral("1 Ano");
        v.W_obS = QStringLiteral("Lentes antirreflexo");
    }
    static void recarrega(db::Query* q, const char* chave, int valor)
    {
        q->close();
        q->open();
        q->locate(QString::fromLatin1(chave), {valor});
    }
    // The whole first page as one line of words.
    QString pagina(bool comCabecalho)
    {
        const QStringList paginas = textoPdf(TReceitaOculos(v, comCabecalho));
        EXPECT_EQ(paginas.size(), 1);
        return paginas.isEmpty() ? QString() : paginas[0].simplified();
    }
    static int imagens(const report::Document& doc)
    {
        int n = 0;
        for (const report::Page& p : doc.pages)
            for (const report::Element& e : p.elements) n += e.kind == report::ElementKind::Image ? 1 : 0;
        return n;
    }
    ValoresReceitaOculos v;
};

TEST_F(ReceitaOculosTest, BothEyesTheAdditionAndTheSignaturePrintWhereTheOpenerPutThem)
{
    const QString t = pagina(true);
    // Each eye's row carries its four values in the order of the captions.
    EXPECT_TRUE(t.contains(QStringLiteral("Direito -1,50 -0,75 180 31"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Esquerdo -2,25 -0,50 175 32"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Esferico Cilindrico Eixo DNP"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Adição Perto 2,50"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Retorno: 1 Ano"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Observação: Lentes antirreflexo"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Para: MARIA"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Receita Médica"))) << s(t);
    // The company header, its address built from street, number and district.
    EXPECT_TRUE(t.contains(QStringLiteral("CLINICA VISTA CLARA"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Endereço: RUA DAS FLORES, 45 - CENTRO"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("CNPJ: 11222333000144"))) << s(t);
    // The logged user's professional signs, with the attendance's city and date.
    EXPECT_TRUE(t.contains(QStringLiteral("DR. TESTE CRM:5555 / MG"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("UBERABA, 10/03/2026"))) << s(t);
}

TEST_F(ReceitaOculosTest, PrePrintedPaperKeepsTheTitleButNoCompanyItem)
{
    const QString t = pagina(false);
    EXPECT_TRUE(t.contains(QStringLiteral("Receita Médica"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("Direito -1,50 -0,75 180 31"))) << s(t);
    for (const char* fora : {"CLINICA VISTA CLARA", "Endereço:", "CNPJ", "Tel:", "E-mail", "Cidade..:"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(fora))) << fora << " | " << s(t);
    // The company's city still goes with the date of the signature.
    EXPECT_TRUE(t.contains(QStringLiteral("UBERABA, 10/03/2026"))) << s(t);
}

TEST_F(ReceitaOculosTest, WhoSignsAndHowTheirNameReads)
{
    // The logged user's professional signs with their picture.
    assinatura(1);
    EXPECT_EQ(imagens(TReceitaOculos(v, false)), 1);
    // A logged user who is no professional: the attendance's responsible one
    // signs (the same professional here), without the picture.
    executa("UPDATE USUARIOS SET MEDICO = NULL WHERE CODIGO = 7");
    executa("UPDATE MEDICOS SET A_NOME = 'DRA. RESPONSAVEL' WHERE A_MEDICOS = 1");
    logaUsuario(7);
    EXPECT_EQ(imagens(TReceitaOculos(v, false)), 0);
    QString t = pagina(false);
    EXPECT_TRUE(t.contains(QStringLiteral("DRA. RESPONSAVEL CRM:5555 / MG"))) << s(t);
    // An insurer of kind 23 prints the nickname.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 23 WHERE CONVENIO = 10");
    recarrega(DadosConvenios()->Convenio, "CONVENIO", 10);
    t = pagina(false);
    EXPECT_TRUE(t.contains(QStringLiteral("DR. T CRM:5555 / MG"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("RESPONSAVEL"))) << s(t);
}

TEST_F(ReceitaOculosTest, ALongObservationWrapsAndNothingIsCut)
{
    v.W_obS = QStringLiteral("Usar as lentes de longe ao dirigir e as de perto para leitura prolongada, trocando a armação "
                             "se houver desconforto, e voltar antes do prazo se a visão piorar de repente");
    const QString t = pagina(false);
    EXPECT_TRUE(t.contains(QStringLiteral("Usar as lentes de longe"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("se a visão piorar de repente"))) << s(t);
    // The signature comes after the wrapped text.
    EXPECT_GT(t.indexOf(QStringLiteral("CRM:5555")), t.indexOf(QStringLiteral("piorar de repente"))) << s(t);
}

}  // namespace
