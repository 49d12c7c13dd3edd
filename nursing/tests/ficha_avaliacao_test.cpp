// The nursing assessment sheets: each answer's mark text, the day's scale
// results (the bronchoaspiration label on its own scale), the patient, bed
// and title of the front, the attendance number's bar code read back by a
// reader, and the author lines of the back.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>

#include "data/tests/AtendimentoFixture.h"
#include "nursing/Ficha_AvaliacaoEnf.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

QMap<QString, QString> marcasDe(const QMap<QString, QString>& linha, const QMap<int, QString>& escalas = {})
{
    return fichaavaliacao::Marcas([&linha](const char* c) { return linha.value(QLatin1String(c)); },
                                  [&escalas](int tipo) { return escalas.value(tipo, QStringLiteral("0")); });
}

TEST(FichaAvaliacaoMarcas, CadaRespostaComSeuTexto)
{
    const struct {
        QMap<QString, QString> linha;
        const char* rotulo;
        const char* esperado;
    } casos[] = {
        {{{"CONFUSAO_MENTAL", "S"}}, "CM", "(X) Confusão mental"},
        {{{"CONFUSAO_MENTAL", "N"}}, "CM", ""},
        // Pupils: the size is always appended, even without a choice.
        {{{"PUPILASEDIT", "3mm"}}, "w_pupilas", ", 3mm"},
        {{{"PUPILAS", "2"}, {"PUPILASEDIT", "4mm"}}, "w_pupilas", "( X ) Anisocóricas, 4mm"},
        {{{"PUPILAS", "3"}, {"PUPILAOUTROS", "puntiformes"}}, "w_pupilas", "( X ) Outros: puntiformes, "},
        {{{"MIDRIASE", "2"}}, "w_midriase", "( X ) Miose"},
        // No photoreaction flag: nothing at all, not even the caption.
        {{}, "w_FotoReacao", ""},
        {{{"FOTOPRESENTE", "S"}, {"FOTODIMINUIDA", "S"}}, "w_FotoReacao", "Fotorreação:  Presente Diminuida"},
        {{{"HIDRATADO", "N"}}, "w_hidratado", "( X ) Desidratado"},
        {{{"HIDRATADO", "X"}}, "w_hidratado", ""},
        // Flag pairs: marked or an empty pair of brackets with three blanks.
        {{{"EXANTEMA", "S"}}, "w_exantema", "( X ) Petéquias"},
        {{{"EXANTEMA", "N"}}, "w_exantema", "(   ) Petéquias"},
        {{}, "w_Atimpanico", "(   ) Atimpânico"},
        {{{"LESAO", "  "}}, "w_lesao", ""},
        {{{"LESAO", "sacral"}}, "w_lesao", "Lesão: sacral"},
        {{{"PADRAO", "4"}}, "w_padrao", "( X ) Tarquipneico"},
        {{{"O2", "S"}, {"O2EDIT", "3"}}, "w_Artefato", "O2 Sob cateter nasal 3 l/min"},
        {{{"VENTMECANICA", "S"}}, "w_respvolume", "( X ) Resp. Pressão"},
        {{{"VENTMECANICA", "S"}, {"RESPVOLUME", "S"}}, "w_respvolume", "( X ) Resp. Volume"},
        {{{"RESPVOLUME", "S"}}, "w_respvolume", ""},
        // The first ticked of the murmur and of the noises.
        {{{"AUSENTE", "S"}, {"DIMINUIDO", "S"}}, "w_murmurio", "( X ) Ausente"},
        {{{"ESTERTORES", "S"}, {"CREPTACOES", "S"}}, "w_ruido", "( X ) Estertores"},
        {{{"SECRECOES", "2"}}, "w_secrecao", "( X )Presente"},
        // Code 9 sits between 4 and 5 in the diet list.
        {{{"DIETAZERO", "9"}}, "w_dietazero", "SNG Aberta"},
        {{{"DIETAZERO", "2"}, {"DIETAVIAORAL", "S"}}, "w_dietazero", "Dieta via Oral, Estimulo via Oral"},
        {{{"TRATOGENITO", "4"}}, "w_avaliacaotratogenital", "SVP (Sonda Vesical Permanência)"},
        {{{"TRATOGENITO", "7"}}, "w_avaliacaotratogenital", ""},
        {{{"TRATOGENITO", "x"}}, "w_avaliacaotratogenital", ""},
        {{{"ELIMINACAOINTES", "2"}, {"ELIMINACAOINTESEDIT", "3"}, {"PASTOSA", "1"}}, "w_eliminacaointestinal",
         "Eliminação Intestinal: Ausente a 3 dias"},
        // Characteristics only when the elimination is present.
        {{{"ELIMINACAOINTES", "2"}, {"PASTOSA", "1"}}, "w_caracteristicas", ""},
        {{{"ELIMINACAOINTES", "1"}, {"LIQUIDA", "4"}, {"MELENA", "S"}}, "w_caracteristicas", "Características: Líquida, Melena"},
        {{{"ASPECTOURINA", "7"}, {"ASPECTOURINAEDIT", "turva"}}, "w_aspectourina", "Aspécto da urína: Outros turva"},
        {{{"ASPECTOURINA", "9"}}, "w_aspectourina", "Aspécto da urína: "},
        {{}, "w_volumeurina24", "Volume urinário (24h): "},
        {{{"ELIMINACAOINTESTINAL", "3"}}, "w_formasevacuacao", "Forma de Evacuação: Colostomia"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(marcasDe(c.linha).value(QLatin1String(c.rotulo))), c.esperado) << c.rotulo;
}

TEST(FichaAvaliacaoMarcas, EscalasDoDiaEBroncoaspiracaoPelaPropriaEscala)
{
    // Morse (9) with a result and no bronchoaspiration (22) result: no risk.
    QMap<QString, QString> m = marcasDe({}, {{9, QStringLiteral("45")}, {3, QStringLiteral("15")}});
    EXPECT_EQ(s(m.value(QStringLiteral("w_Mouse"))), "MORSE: 45");
    EXPECT_EQ(s(m.value(QStringLiteral("w_Glasgow"))), "GLASGOW: 15");
    // A scale not filled that day prints its name and 0.
    EXPECT_EQ(s(m.value(QStringLiteral("w_Broncoaspiracao"))), "BRONCO ASPIRAÇÃO: 0");
    EXPECT_EQ(s(m.value(QStringLiteral("w_ARB"))), "Sem Risco");
    // The bronchoaspiration scale with a result and Morse without: at risk.
    m = marcasDe({}, {{22, QStringLiteral("2")}});
    EXPECT_EQ(s(m.value(QStringLiteral("w_ARB"))), "Com Risco");
    EXPECT_EQ(s(m.value(QStringLiteral("w_Broncoaspiracao"))), "BRONCO ASPIRAÇÃO: 2");
    EXPECT_EQ(s(m.value(QStringLiteral("w_Mouse"))), "MORSE: 0");
}

TEST(FichaAvaliacaoMarcas, MatriculaDoAtendimentoDoPacienteOuCartao)
{
    EXPECT_EQ(s(fichaavaliacao::Matricula(QStringLiteral(" 11 "), QStringLiteral("22"), QStringLiteral("33"))), "11");
    EXPECT_EQ(s(fichaavaliacao::Matricula(QStringLiteral("  "), QStringLiteral("22"), QStringLiteral("33"))), "22");
    EXPECT_EQ(s(fichaavaliacao::Matricula(QString(), QString(), QStringLiteral("33"))), "33");
}

class FichaAvaliacao : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE PACIENTE SET NASC = '1980-03-11', MAE = 'JOANA', MATRICULA = '700123' WHERE CODIGOPAC = 1");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MATRICULA, FUNCAO, UF) "
                "VALUES (7, 'BIA', 'BIA ENFERMEIRA', 'BIAZINHA', 'S', 4711, 'ENFERMEIRA', 'BA')");
        logaUsuario(7);
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (771, 'UTI ADULTO', 'S')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (772, 771, 'BOX 3', 'S', 0, '1')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (773, 771, 'BOX 4', 'S', 0, '1')");
        executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (7701, 1, '2026-03-10', '08:00', 772, 771)");
        executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (7702, 1, '2026-03-12', '14:00', 773, 771)");
    }
    void escala(int id, int tipo, const QDateTime& quando, int resultado)
    {
        executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, RESULTADO, USER1, DATA1) "
                "VALUES (:P0, :P1, 1, 1, :P2, :P3, 7, :P2)",
                {id, tipo, quando, resultado});
    }
    report::Document imprime(fichaavaliacao::FichaAvaliacao& f, int indice)
    {
        f.Evol->setParam(QStringLiteral("INDICE"), indice);
        return f.Documento();
    }
};

TEST_F(FichaAvaliacao, FrenteComPacienteLeitoEscalasDoDiaETitulo)
{
    const QDate d = dia.addDays(2);
    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1, LUCIDO, PUPILAS, PUPILASEDIT, ELIMINACAOINTES, "
            "ELIMINACAOINTESEDIT, RITMO, CAROTIDEOSDIR) VALUES (1, 1, :P0, 7, 'S', '2', '3mm', '2', '4', 'REGULAR', 'CHEIO')",
            {QDateTime(d, QTime(10, 0))});
    // The day's Morse and bronchoaspiration; a Braden of the day before does not count.
    escala(1, 9, QDateTime(d, QTime(7, 0)), 45);
    escala(2, 22, QDateTime(d, QTime(8, 0)), 0);
    escala(3, 8, QDateTime(d.addDays(-1), QTime(23, 0)), 17);
    TFicha_AvaliacaoEnf frente;
    frente.w_Titulo = QStringLiteral("Admissão de Enfermagem");
    const report::Document doc = imprime(frente, 1);
    const report::TextCapture t = report::captureText(doc);
    // The whole front on one sheet.
    EXPECT_EQ(doc.pageCount(), 1);
    for (const char* texto : {"Admissão de Enfermagem", "MARIA", "JOANA", "PLANO SAUDE", "700123", "11/03/1980", "45", "12/03/2026 10:00",
                              "( X ) Lucido", "( X ) Anisocóricas, 3mm", "Eliminação Intestinal: Ausente a 4 dias", "MORSE: 45",
                              "BRONCO ASPIRAÇÃO: 0", "BRADEN: 0", "Sem Risco", "REGULAR", "CHEIO", "Carotídeos", "Ficha_AvaliacaoEnf",
                              "BIAZINHA", "Avaliação do trato genito-urinário", "Eliminação Intestinal"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
    // The bed in force at 10:00 of that day: the one of the 10th (the next began at 14:00).
    EXPECT_TRUE(t.contains(QStringLiteral("UTI ADULTO,BOX 3"))) << s(t.toString());
    // The attendance number, and its bar code with it as data.
    EXPECT_EQ(frente.codigoBarras, QStringLiteral("1"));
    // A sheet printed in full: no text wider than its box.
    for (const auto& c : report::cutTexts(doc)) ADD_FAILURE() << "cut: " << s(c.text);

    // The installation's switch names every sheet a scale sheet.
    parametro(QStringLiteral("TituloEscalaEnfermagem"), QStringLiteral("S"));
    EXPECT_TRUE(report::captureText(imprime(frente, 1)).contains(QStringLiteral("Escala de Enfermagem")));
}

TEST_F(FichaAvaliacao, CodigoDeBarrasLidoComONumeroDoAtendimento)
{
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA) VALUES (40213, 1, 10, 1, 1, :P0, :P0, :P0, 1, 1, 0, 1)",
            {QDateTime(dia, QTime(8, 0))});
    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1) VALUES (3, 40213, :P0, 7)", {QDateTime(dia, QTime(9, 0))});
    TFicha_AvaliacaoEnf1 verso;
    const report::Document doc = imprime(verso, 3);
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg missing";
    QTemporaryDir pasta;
    const QString png = QDir(pasta.path()).filePath(QStringLiteral("verso.png"));
    ASSERT_TRUE(report::renderPageImage(doc, 0, 300).save(png));
    QProcess z;
    z.start(zbar, {QStringLiteral("--quiet"), png});
    ASSERT_TRUE(z.waitForFinished(20000));
    EXPECT_EQ(s(QString::fromUtf8(z.readAllStandardOutput()).trimmed()), "CODE-128:40213");
}

TEST_F(FichaAvaliacao, VersoComAutorSemRubricaEDepoisSemAutor)
{
    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1, CONTEUDO) VALUES (1, 1, :P0, 7, 'Paciente deambulando.')",
            {QDateTime(dia, QTime(9, 0))});
    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1, CONTEUDO) VALUES (2, 1, :P0, 99, 'Sem queixas.')",
            {QDateTime(dia, QTime(21, 0))});
    TFicha_AvaliacaoEnf1 verso;
    verso.w_Titulo = QStringLiteral("Evolução de Enfermagem");
    report::TextCapture t = report::captureText(imprime(verso, 1));
    for (const char* texto : {"Evolução", "Paciente deambulando.", "BIA ENFERMEIRA", "Função: ENFERMEIRA", "Coren: 4711/BA", "Ficha_AvaliacaoEnf1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
    // No picture of the author: the line for a hand signature.
    EXPECT_FALSE(verso.assinaturaImpressa);
    EXPECT_TRUE(t.contains(QStringLiteral("[forma]")));
    // An author who is not a user: the lines come out blank, nothing of the one before.
    t = report::captureText(imprime(verso, 2));
    EXPECT_TRUE(t.contains(QStringLiteral("Sem queixas.")));
    for (const char* fora : {"BIA ENFERMEIRA", "Função: ENFERMEIRA", "Coren: 4711/BA", "Paciente deambulando."})
        EXPECT_FALSE(t.contains(QString::fromUtf8(fora))) << fora;
    EXPECT_TRUE(verso.w_usuario.isEmpty() && verso.funcao.isEmpty() && verso.coren.isEmpty());
}

TEST_F(FichaAvaliacao, IndiceSemAvaliacaoImprimeAsFolhasVazias)
{
    TFicha_AvaliacaoEnf frente;
    const report::TextCapture t = report::captureText(imprime(frente, 999));
    EXPECT_GE(t.pageCount, 1);
    EXPECT_TRUE(t.contains(QStringLiteral("Avaliação Neurológica")));
    EXPECT_FALSE(t.contains(QStringLiteral("MARIA")));
}

}  // namespace
