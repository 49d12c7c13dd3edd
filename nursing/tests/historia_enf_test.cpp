// The nursing history sheets (the worded answers, the "X" of each marked
// item on its own side) and the blank admission forms of an attendance.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QTime>

#include "data/tests/AtendimentoFixture.h"
#include "nursing/RelHistoriaEnfer.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Turns a map into the column reader that Respostas and Marcados take, so the wording and marking
// rules can be tried without a database. A column left out of the map reads as an empty string,
// the same as one set to "".
historiaenf::Coluna hisColunas(const QMap<QString, QString>& linha)
{
    // The map is captured by value because the callable outlives this call; with a reference it
    // would depend on the caller's map still being there.
    return [linha](const char* c) { return linha.value(QLatin1String(c)); };
}

TEST(HistoriaEnf, RespostasEmPalavras)
{
    // Each row gives just the columns that decide its answer, and the others read as empty. Two
    // rules show up in the values: the house flag wins when house and apartment are both "S", and
    // an unanswered locomotion question prints "Não", while an unanswered residence stays blank.
    const struct {
        QMap<QString, QString> linha;
        const char* chave;
        const char* esperado;
    } casos[] = {
        {{{"TIPRESID", "S"}, {"TIPORESIDAPTO", "S"}}, "w_Residencia", "Casa"},
        {{{"TIPORESIDAPTO", "S"}}, "w_Residencia", "Apartamento"},
        {{}, "w_Residencia", ""},
        {{{"TRANSPALTAHOSP", "O"}}, "w_Transporte", "Ônibus"},
        {{{"TRANSPALTAHOSP", "A"}}, "w_Transporte", "Ambulância"},
        {{{"TRANSPALTAHOSP", "X"}}, "w_Transporte", ""},
        {{{"CONHEPROCED", "S"}}, "w_Conhece", "Sim"},
        {{{"CONHEPROCED", "N"}}, "w_Conhece", "Não"},
        {{}, "w_Locomocao", "Não"},
        // Neither walking aid: nothing beside the difficulty.
        {{{"DIFLOCOM", "S"}}, "w_Auxilio", ""},
        {{{"DIFLOCOMTIPO", "S"}, {"DIFLOCOMTIPOM", "S"}}, "w_Auxilio", "Cadeira de Rodas"},
        {{{"DIFLOCOMTIPOM", "S"}}, "w_Auxilio", "Muletas"},
        // Learning difficulty and carer follow their own answers.
        {{{"DIFAPREND", "N"}}, "w_Aprendizagem", "Não"},
        {{{"ACOPOSOPE", "S"}}, "w_Cuidador", "Sim"},
    };
    // QMap::value gives an empty string for an absent key, so the rows expecting "" accept an
    // answer that is not in the map as well as a blank one.
    for (const auto& c : casos) EXPECT_EQ(s(historiaenf::Respostas(hisColunas(c.linha)).value(QLatin1String(c.chave))), c.esperado) << c.chave;
}

TEST(HistoriaEnf, MarcasDeCadaLado)
{
    // One line mixes columns of both sides. Only a capital "S" counts: EEMOANSI with "N", ELINTNOR
    // with "" and INALIMASDEG with a small "s" appear in neither set below.
    const QMap<QString, QString> linha{{"EEMOCALMO", "S"}, {"EEMOANSI", "N"}, {"ALERLAT", "S"}, {"ELURINORM", "S"}, {"ELINTNOR", ""},
                                       {"EXANHIST", "S"}, {"INALIMASDEG", "s"}};
    // The flag picks the side: false for the front, true for the back. The extra parentheses keep
    // the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(historiaenf::Marcados(hisColunas(linha), false), (QSet<QString>{"EEMOCALMO", "ALERLAT"}));
    // The urinary and the intestinal "NORMAL" each follow their own column.
    EXPECT_EQ(historiaenf::Marcados(hisColunas(linha), true), (QSet<QString>{"ELURINORM", "EXANHIST"}));
}

class HistoriaEnfFichas : public AtendimentoFixture {
protected:
    // The base set-up comes first because the UPDATE needs patient 1 to exist. User 7 is logged in
    // since the history row below names no user, yet the front must print BIA ENFERMEIRA.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE PACIENTE SET NASC = '1980-03-11' WHERE CODIGOPAC = 1");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BIA ENFERMEIRA', 'S')");
        logaUsuario(7);
    }
    // Counts the hits instead of testing presence, so a surplus or missing "X" fails too.
    static int quantos(const report::TextCapture& t, const char* texto) { return int(t.find(QString::fromUtf8(texto)).size()); }
};

TEST_F(HistoriaEnfFichas, FrenteEVersoComAsMarcasDaLinha)
{
    // One row feeds both sheets. TIPRESID is also "S" but comes out as the word "Casa", so it adds
    // nothing to the count of X on the front.
    executa("INSERT INTO HIS_ENFERMAGEM (INDICE, CODPAC, CODIGOCPS, DATA, CIRUPROG, TIPRESID, TRANSPALTAHOSP, EEMOCALMO, EEMOANSI, "
            "ALERMED, ALERMEDES, ELURINORM, ELINTDIAR, ELINTDIARDES, OBSER, ENFECOREM, DATAFIN) VALUES (12, 1, 1, '2026-03-09', "
            "'HERNIORRAFIA', 'S', 'T', 'S', 'N', 'S', 'DIPIRONA', 'S', 'S', '3 episódios', 'Orientada.', 'ANA COREN 123', '2026-03-09')");
    TRelHistoriaEnfer frente;
    frente.Abre(12);
    report::Document d = frente.Documento();
    report::TextCapture t = report::captureText(d);
    EXPECT_EQ(d.pageCount(), 1);
    for (const char* texto : {"HISTÓRICO DE ENFERMAGEM", "MARIA", "HERNIORRAFIA", "Casa", "Taxi", "DIPIRONA", "CALMO", "ANSIOSO", "Não",
                              "RelHistoriaEnfer", "BIA ENFERMEIRA"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
    // Two marked items of the front (calm, drug allergy); "N" prints no X.
    EXPECT_EQ(quantos(t, "X"), 2) << s(t.toString());
    for (const auto& c : report::cutTexts(d)) ADD_FAILURE() << "cut: " << s(c.text);

    TRelHistoriaEnferVerso verso;
    verso.Abre(12);
    d = verso.Documento();
    t = report::captureText(d);
    EXPECT_EQ(d.pageCount(), 1);
    for (const char* texto : {"ELIMINAÇÕES", "3 episódios", "Orientada.", "ANA COREN 123", "09/03/2026", "RelHistoriaEnferVerso"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
    // The back's two marks are ELURINORM and ELINTDIAR; the front's "S" columns must not be
    // counted here.
    EXPECT_EQ(quantos(t, "X"), 2) << s(t.toString());
    for (const auto& c : report::cutTexts(d)) ADD_FAILURE() << "cut: " << s(c.text);
}

TEST_F(HistoriaEnfFichas, LinhaInexistenteEPacienteNaoAchado)
{
    TRelHistoriaEnfer frente;
    // No row has this index: the sheet still prints its captions, without patient or marks.
    frente.Abre(999);
    report::TextCapture t = report::captureText(frente.Documento());
    EXPECT_EQ(quantos(t, "X"), 0);
    EXPECT_TRUE(frente.NOMEPAC.isEmpty());
    EXPECT_TRUE(t.contains(QStringLiteral("Paciente:")));
    // The row exists but its patient does not. The mark of EEMOAGI must still print, so a failed
    // patient lookup may not blank the rest of the sheet.
    executa("INSERT INTO HIS_ENFERMAGEM (INDICE, CODPAC, DATA, EEMOAGI) VALUES (13, 4242, '2026-03-09', 'S')");
    frente.Abre(13);
    t = report::captureText(frente.Documento());
    EXPECT_TRUE(frente.NOMEPAC.isEmpty());
    EXPECT_EQ(quantos(t, "X"), 1);
}

TEST_F(HistoriaEnfFichas, FichasDeAdmissaoEmBrancoComOPaciente)
{
    TFicha_admissao_frente frente;
    // These forms take the attendance number directly, with no Abre before. The expected 45 is the
    // age on 10/03/2026: born on 11/03/1980, the patient turns 46 one day later.
    report::Document d = frente.Documento(1);
    report::TextCapture t = report::captureText(d);
    EXPECT_EQ(d.pageCount(), 1);
    for (const char* texto : {"Admissão de Enfermagem", "MARIA", "10/03/2026", "08:00", "45", "1 AVALIAÇÃO NEUROLÓGICA:",
                              "GLASGOW = _________________________________", "CABEÇA E PESCOÇO :", "Ficha_admissao_frente"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
    for (const auto& c : report::cutTexts(d)) ADD_FAILURE() << "cut: " << s(c.text);
    TFicha_admissao_verso verso;
    d = verso.Documento(1);
    t = report::captureText(d);
    EXPECT_EQ(d.pageCount(), 1);
    for (const char* texto : {"Ficha Admissão Verso", "MARIA", "11 SONO REPOUSO :", "PERCEPÇÕES DO ENFERMEIRO", "Data ____/____/____",
                              "Assinatura Enfermeiro  ______________________", "Ficha_admissao_verso"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
    for (const auto& c : report::cutTexts(d)) ADD_FAILURE() << "cut: " << s(c.text);
    // The age in words by the company's choice.
    parametro(QStringLiteral("idadecompleta"), QStringLiteral("S"));
    // The document is dropped; the call is made because it fills w_Idade again, now with the
    // parameter set.
    verso.Documento(1);
    EXPECT_TRUE(verso.w_Idade.contains(QStringLiteral("anos"), Qt::CaseInsensitive)) << s(verso.w_Idade);
}

}  // namespace
