// The visitor notices (their layouts, the stored text that replaces the
// fixed one) and the paediatrics rules.
#include <gtest/gtest.h>

#include <QtCore/QString>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/U_SGBD.h"
#include "inpatient/AvisosInternacao.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Each notice is rendered to a PDF and the checks search its extracted text, so they cover what
// reaches the paper. The layout choice is read from configuration that outlives a single check, so
// it is cleared before each case and the installation key is switched off at the end. The
// stored-text test depends on its order: fixed wording first, then a MEMORANDO row whose text is
// null, then rows with text, with notices that have already printed asked to print again.
class AvisosInternacao : public ImpressosFixture {
protected:
    QString pdf(const report::Document& d) { return textoPdf(d).join(QLatin1Char('\n')); }
};

TEST_F(AvisosInternacao, TheInstallationChoosesTheNoticeLayout)
{
    // 3 and an empty value share the Normas layout, while 1 and 2 each have their own.
    const struct {
        const char* rotina;
        avisos::Layout layout;
    } casos[] = {{"2", avisos::Layout::Normas2}, {"1", avisos::Layout::Padrao}, {"3", avisos::Layout::Normas}, {"", avisos::Layout::Normas}};
    for (const auto& c : casos) {
        // Both lists are emptied so that no value of the previous case can answer for this one.
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        parametro(QStringLiteral("rotinahospitalar"), QString::fromLatin1(c.rotina));
        EXPECT_EQ(avisos::LayoutVisitantes(), c.layout) << c.rotina;
    }
    // The last case left the parameter empty, which by itself gives Normas, so Layout3 can only
    // come from the key.
    setChaveInstalacao(QStringLiteral("CustomerVisitorNoticeLayout3"), true);
    EXPECT_EQ(avisos::LayoutVisitantes(), avisos::Layout::Layout3);
    setChaveInstalacao(QStringLiteral("CustomerVisitorNoticeLayout3"), false);
}

TEST_F(AvisosInternacao, FixedTextsUntilAStoredTextOfTheTitleExists)
{
    TAosVisitantes a;
    TAosVisitantes1 b;
    TAosVisitantes2 c;
    TAosVisitantes3 a3;
    const report::Document docA = a.Documento();
    // An ASSERT, because pages[0] is read next and would be out of range in an empty document.
    ASSERT_GE(docA.pageCount(), 1);
    EXPECT_DOUBLE_EQ(docA.pages[0].size.width(), 210);
    EXPECT_DOUBLE_EQ(docA.pages[0].size.height(), 297);
    const QString ta = pdf(docA);
    for (const char* n : {"ROTINA HOSPITALAR", "AOS VISITANTES", "Enfermaria....: 14:30 às 18h.", "Na Enfermaria, 06 e numero Maximo",
                          "Sábados/Domingos(pela manha)", "AosVisitantes"})
        EXPECT_TRUE(ta.contains(QString::fromUtf8(n))) << n << "\n" << s(ta);
    const QString t3 = pdf(a3.Documento());
    for (const char* n : {"15:00 às 17h.", "03 é numero", "AosVisitantes3"}) EXPECT_TRUE(t3.contains(QString::fromUtf8(n))) << n << "\n" << s(t3);
    // This notice shares its title with the first but has its own hours and limit: 15:00 to 17h
    // and 3 visitors, against 14:30 to 18h and 6.
    for (const char* n : {"14:30 às 18h.", "06 e numero"}) EXPECT_FALSE(t3.contains(QString::fromUtf8(n))) << n;
    const QString tb = pdf(b.Documento());
    for (const char* n : {"NORMAS PARA PACIENTES, ACOMPANHANTES E VISITANTES", "13 - Não será permitida a entrada de crianças menores de 12 anos.",
                          "A DIREÇÃO", "AosVisitantes1"})
        EXPECT_TRUE(tb.contains(QString::fromUtf8(n))) << n << "\n" << s(tb);
    const QString tc = pdf(c.Documento());
    for (const char* n : {"19 - O uso do crachá é obrigatorio.", "AosVisitantes2"}) EXPECT_TRUE(tc.contains(QString::fromUtf8(n))) << n;

    // A null text counts as none; a text of the title replaces the fixed one on both layouts of that title.
    executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO) VALUES (940, 'ROTINA HOSPITALAR', 'Aviso', NULL)");
    EXPECT_TRUE(pdf(a.Documento()).contains(QStringLiteral("AOS VISITANTES")));
    executa("UPDATE MEMORANDO SET TEXTO = :P0 WHERE INDICE = 940", {rtfDe(QStringLiteral("Visitas somente a tarde."))});
    executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO) VALUES (941, 'NORMAS PARA PACIENTES, ACOMPANHANTES E VISITANTES', 'Aviso', "
            "'Normas da casa.')");
    // a and a3 carry the title of row 940, b and c that of row 941. All four printed their fixed
    // text earlier, so each new Documento() has to look the stored text up again.
    for (TAosVisitantesBase* aviso : std::initializer_list<TAosVisitantesBase*>{&a, &a3, &b, &c}) {
        const QString t = pdf(aviso->Documento());
        EXPECT_FALSE(aviso->TextoGravado.isEmpty()) << s(aviso->Identificador);
        EXPECT_TRUE(t.contains(aviso->Titulo == QLatin1String("ROTINA HOSPITALAR") ? QStringLiteral("Visitas somente a tarde.")
                                                                                   : QStringLiteral("Normas da casa.")))
            << s(t);
        // The search is case-sensitive, so the identifier AosVisitantes does not count as the
        // heading AOS VISITANTES.
        for (const char* n : {"AOS VISITANTES", "A DIREÇÃO"}) EXPECT_FALSE(t.contains(QString::fromUtf8(n))) << n;
    }
}

TEST_F(AvisosInternacao, PaediatricsRules)
{
    TRelPediatria p;
    const QString t = pdf(p.Documento());
    // The wording is matched as printed, unaccented words such as PERMANECA and Nao included.
    for (const char* n : {"ROTINA HOSPITALAR", "NORMAS PARA ACOMPANHAMENTO EM PEDIATRIA", "1 - PERMANECA sempre junto do seu filho.",
                          "10- Nao tome decisoes sozinho(a)", "RelPediatria", "Horário:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(n))) << n << "\n" << s(t);
}

}  // namespace
