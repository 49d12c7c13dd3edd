// The record page of the attendance window: the record text, the
// attendance's image bank and the panel's prints of the ward's prescriptions
// and of the documents other windows wrote for the patient.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <vector>

#include "attendance/Cad_CPSProntuario.h"
#include "attendance/Cad_CPSProntuarioDocs.h"
#include "attendance/PainelProntuario.h"
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include "attendance/ProntuarioTexto.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/RelatorioQZ.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// ---- the record text, from values already read

prontuariotexto::Registro prontuarioDocsRegistro()
{
    // The initialiser is positional, so the order of the slots matters. Of the two empty strings,
    // one is the history, printed as a bare "Antecedente.......:" label. The other is the physical
    // examination, which gets no line at all until the next test fills `exameFisico`.
    prontuariotexto::Registro r;
    r.atendimento = {QStringLiteral("10/03/2026"), QStringLiteral("J11"), QStringLiteral("1"), QStringLiteral("DR. TESTE"),
                     QStringLiteral("Febre"), QString(), QString(), QStringLiteral("Normal"), QStringLiteral("Gripe"),
                     QStringLiteral("Repouso")};
    return r;
}

// The whole list is compared, so one extra, missing or reordered line fails the test. An empty
// history or exam list keeps its label, while an empty physical examination is dropped. "Normal"
// is indented by 19 blanks because labels such as "Exame Compl.......:" are 19 characters wide,
// which puts it in the column of the values.
TEST(ProntuarioTexto, LinhasSemExamesNemExameFisico)
{
    const QStringList t = prontuariotexto::linhas(prontuarioDocsRegistro());
    const QStringList esperado{QStringLiteral("Data:10/03/2026 CID: J11 Atendimento nº 1"), QString(45, QLatin1Char('-')),
                               QStringLiteral("Médico............:DR. TESTE"), QStringLiteral("Queixas...........:Febre"),
                               QStringLiteral("Antecedente.......:"), QStringLiteral("Exame Compl.......:"),
                               QString(19, QLatin1Char(' ')) + QStringLiteral("Normal"), QStringLiteral("Diagnóstico.......:Gripe"),
                               QStringLiteral("Tratamento........:Repouso")};
    EXPECT_EQ(t, esperado) << s(t.join(QLatin1Char('\n')));
}

TEST(ProntuarioTexto, ExamesOftalmoENotasCirurgicas)
{
    prontuariotexto::Registro r = prontuarioDocsRegistro();
    r.atendimento.exameFisico = QStringLiteral("Corado");
    // The exam names carry trailing blanks and capitals on purpose: they come out trimmed and in
    // sentence case, "HEMOGRAMA COMPLETO  " as "Hemograma completo". The first name shares the
    // line of the label and the next one goes below it, indented by 19 blanks.
    r.exames = {QStringLiteral("HEMOGRAMA COMPLETO  "), QStringLiteral("Rx DE TORAX")};
    // One key only, so the other measurements are absent from the map. The block must still print
    // its full set of lines, with blanks where a value is lacking.
    r.oftalmo = QMap<QString, QString>{{QStringLiteral("ACUIDADEOD"), QStringLiteral("1")}};
    // The notes are handed over newest first, the same order in which they are expected in the
    // text. The last field is the anaesthesia report, empty here and "Local" in the second note.
    r.notas.push_back({QDate(2026, 3, 11), QStringLiteral("1"), QStringLiteral("APENDICECTOMIA"), QStringLiteral("DR. B"),
                       QStringLiteral("Sem intercorrências"), QString()});
    r.notas.push_back({QDate(2026, 3, 10), QStringLiteral("1"), QStringLiteral("SUTURA"), QStringLiteral("DR. C"), QStringLiteral("Ok"),
                       QStringLiteral("Local")});
    const QStringList t = prontuariotexto::linhas(r);
    const QString todo = t.join(QLatin1Char('\n'));
    // The examination before the ophthalmic block, which ends with one blank line.
    const qsizetype fisico = t.indexOf(QStringLiteral("Exame Físico......:Corado"));
    // `indexOf` gives -1 when the line is absent, and the offsets below would then point at
    // unrelated lines, so the test stops here.
    ASSERT_GE(fisico, 0) << s(todo);
    EXPECT_EQ(t.value(fisico + 1), QStringLiteral("Exame Oftalmologico:"));
    // Each eye has a field 20 characters wide: "1" is followed by 19 blanks, and the left eye,
    // which has no value, is 20 blanks.
    EXPECT_EQ(t.value(fisico + 2), QStringLiteral("Acuidade visual s/c - (OD) : 20/1") + QString(19, QLatin1Char(' ')) +
                                       QStringLiteral("  (OE): 20/") + QString(20, QLatin1Char(' ')));
    // The heading is at offset 1 and the measurements fill offsets 2 to 13, so the closing line
    // falls at 14. It holds a single space and is not an empty string.
    EXPECT_EQ(t.value(fisico + 14), QStringLiteral(" "));
    EXPECT_TRUE(t.contains(QStringLiteral("Exame Compl.......:Hemograma completo")));
    EXPECT_TRUE(t.contains(QString(19, QLatin1Char(' ')) + QStringLiteral("Rx de torax")));
    // Newest first; the note without anaesthesia has no anaesthesia block.
    const qsizetype primeira = t.indexOf(QStringLiteral("BOLETIM CIRURGICO  Data: 11/03/2026 CPS: 1"));
    const qsizetype segunda = t.indexOf(QStringLiteral("BOLETIM CIRURGICO  Data: 10/03/2026 CPS: 1"));
    ASSERT_TRUE(primeira >= 0 && segunda > primeira) << s(todo);
    // Six lines follow the heading of a note: the "=" rule, procedure, surgeon, report, the "#"
    // rule and an empty line. The empty line straight after the "#" rule is what shows that the
    // anaesthesia block was left out.
    EXPECT_EQ(t.mid(primeira + 1, 6), (QStringList{QString(48, QLatin1Char('=')), QStringLiteral("Cirurgica/Procedimento: APENDICECTOMIA"),
                                                   QStringLiteral("Cirurgião.............: DR. B"),
                                                   QStringLiteral("Relatório Médico......:Sem intercorrências"),
                                                   QString(48, QLatin1Char('#')), QString()}));
    // Offset 6 is where the first note had its empty line. With anaesthesia text, the report, a
    // closing "=" rule and then the empty line come there instead.
    EXPECT_EQ(t.mid(segunda + 6, 3), (QStringList{QStringLiteral("RELATÓRIO ANESTÉSICO..:Local"), QString(48, QLatin1Char('=')), QString()}));
    EXPECT_EQ(t.last(), QString());
}

// ---- the window

class ProntuarioDocs : public CadCpsJanelaFixture {
protected:
    // Adds the image databases to those the fixture sets up; `imagem()` writes to them through a
    // connection of their own.
    QString outrosBancos() const override { return bancosComImagens(); }
    void SetUp() override
    {
        // Calls the setup of AtendimentoFixture directly instead of that of CadCpsJanelaFixture,
        // so that the doctor's registration and the two users are stored before the session starts
        // and the window opens. The session, the scripted messages and the window are therefore
        // set up by hand below, in that order.
        AtendimentoFixture::SetUp();
        executa("UPDATE MEDICOS SET A_CREMEB = '5555', UFCREMEB = 'MG' WHERE A_MEDICOS = 1");
        // The codes 7 and 8 are what the prescription items store in their QX columns, and
        // MATRICULA is the number printed after "COREN:".
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MATRICULA) VALUES (7, 'ANA', 'ANA ENFERMEIRA', 'ANA', 'S', 4711)");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MATRICULA) VALUES (8, 'BIA', 'BIA TECNICA', 'BIA', 'S', 4712)");
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
        // Prints leave by two routes, a global hook in `receita` and a hook on the window itself.
        // Both append to `saidas`, so a test counts documents in one list whichever route a button
        // takes. The window's hook can only be set after `abre()` has created the window.
        receita::setMostrador([this](const report::Document& doc, bool) { saidas.push_back(doc); });
        janela->mostraImpressao = [this](const report::Document& doc) { saidas.push_back(doc); };
    }
    void TearDown() override
    {
        // The global hook captured `this`. It outlives the fixture unless it is cleared, and a
        // later print would then append to a destroyed vector.
        receita::setMostrador({});
        CadCpsJanelaFixture::TearDown();
    }
    // Gives an empty string when there is no document at that index. A check that some text is
    // absent would pass on it, so assert the size of `saidas` before such a check.
    QString texto(size_t i = 0) const { return saidas.size() > i ? report::captureText(saidas[i]).toString() : QString(); }
    // `tipo` is the key that ties an image to its owner, for example "cps1" for attendance 1. The
    // image bank has its own connection and transaction, so the row has to be committed here,
    // apart from the other test data.
    void imagem(int numero, const QString& tipo, const QString& nome)
    {
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME) VALUES (:N, :T, :NOME)"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("T"), tipo);
        q.setParam(QStringLiteral("NOME"), nome);
        q.execSQL();
        SGBD()->TransImagens->commit();
    }
    // Documents in the order they were output, from index 0. The pages inside a capture are
    // counted from 1, so `texts(1)` is the first page.
    std::vector<report::Document> saidas;
};

// The bed printed on a prescription is the one the patient had at its date, not the current one.
// The patient is in LEITO A from 10 March and in LEITO B from 12 March, so prescription 501 of 11
// March shows A and 502 of 13 March shows B.
TEST_F(ProntuarioDocs, PrescricoesImpressasComLeitoHorasEAprazadores)
{
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (951, 'ALA NORTE', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (951, 951, 'LEITO A', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (952, 951, 'LEITO B', 'S')");
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (951, 1, '2026-03-10', '08:00', 951, 951)");
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (952, 1, '2026-03-12', '08:00', 952, 951)");
    // With plan code 3 the prescription names the ward and the bed; the next test uses code 2,
    // where "Emergência" stands in their place.
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    // Two printed prescriptions, before and after the move, and one not printed.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, A_MEDICOS, REPOUSO, HORAINICIO) "
            "VALUES (501, 1, '2026-03-11 09:00', 'S', 1, 'Repouso relativo', '23')");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, A_MEDICOS) VALUES (502, 1, '2026-03-13 09:00', 'S', 1)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, A_MEDICOS) VALUES (503, 1, '2026-03-14 09:00', 'N', 1)");
    // The QX columns hold the codes of the users who scheduled the item. User 7 appears twice here
    // and once more in the second item, user 8 once, so the list needs duplicates removed across
    // items as well as within one.
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, DESCRICAO, QX1, QX2, QX5) VALUES (501, 1, 'DIPIRONA 500MG', 7, 8, 7)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, DESCRICAO, QX3) VALUES (501, 2, 'SORO FISIOLOGICO', 7)");
    // No QX value at all, so prescription 502 has no scheduler to list.
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, DESCRICAO) VALUES (502, 1, 'OMEPRAZOL 20MG')");
    clicaPainel("BitBtnPresc");
    ASSERT_EQ(saidas.size(), 1u);
    const QString t = texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Prescrição: 501")) && t.contains(QStringLiteral("Prescrição: 502"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("Prescrição: 503")));
    for (const char* esperado : {"Ala/Leito: ALA NORTE,LEITO A", "Ala/Leito: ALA NORTE,LEITO B", "Repouso relativo", "DIPIRONA 500MG",
                                 "OMEPRAZOL 20MG", "CRM: 5555/MG", "RelPrescricaoRetratoVarias"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // Each scheduler once for the first prescription; none (nor the header) for the second.
    EXPECT_EQ(t.count(QStringLiteral("7 - ANA ENFERMEIRA COREN: 4711")), 1) << s(t);
    // The single header also covers prescription 502: had it printed an empty list of schedulers,
    // the count would be 2.
    EXPECT_EQ(t.count(QStringLiteral("8 - BIA TECNICA COREN: 4712")), 1);
    EXPECT_EQ(t.count(QStringLiteral("Cód. Aprazador")), 1);
}

// Three cases in turn: no prescription gives no document, one not marked as printed gives a
// document without it, and one marked 'S' is included. A button that yields a document has
// therefore not necessarily found something to print.
TEST_F(ProntuarioDocs, PrescricaoDeEmergenciaSemPrescricoesImpressas)
{
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    // Nothing at all without prescriptions.
    clicaPainel("BitBtnPresc");
    EXPECT_TRUE(saidas.empty());
    // None printed: the report still runs, without prescriptions.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, A_MEDICOS) VALUES (601, 1, '2026-03-11 09:00', 'N', 1)");
    clicaPainel("BitBtnPresc");
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_FALSE(texto().contains(QStringLiteral("Prescrição: 601")));
    // Prescription 601 is the only row this test stored, so no WHERE is needed.
    executa("UPDATE NOTAMED SET IMPRESSO = 'S'");
    clicaPainel("BitBtnPresc");
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(texto(1).contains(QStringLiteral("Ala/Leito: Emergência"))) << s(texto(1));
}

// Both consultations are unlinked. The newer one, 12, is offered, and accepting writes the
// attendance number into that row only.
TEST_F(ProntuarioDocs, ConsultaDeEnfermagemMaisRecenteVinculadaEImpressa)
{
    executa("INSERT INTO HIS_ENFERMAGEM (INDICE, CODPAC, DATA, QUEIXA) VALUES (11, 1, '2026-03-01', 'Antiga')");
    executa("INSERT INTO HIS_ENFERMAGEM (INDICE, CODPAC, DATA, CIRUPROG, OBSER) VALUES (12, 1, '2026-03-09', 'Dor lombar', 'Analgesia')");
    // Messages must be scripted before the click, because the question is asked and answered while
    // the click is handled. No answer is given here, and the default counts as acceptance, as the
    // stored link shows.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria de Adicionar a consulta de enfermagem do dia: 09/03/2026"));
    clicaPainel("BitBtn17");
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM HIS_ENFERMAGEM WHERE INDICE = 12").toInt(), 1);
    EXPECT_TRUE(valorGravado("SELECT CODIGOCPS FROM HIS_ENFERMAGEM WHERE INDICE = 11").isNull());
    ASSERT_EQ(saidas.size(), 1u);
    // The consultation takes two pages: the text from CIRUPROG is on the first and that from OBSER
    // on the second.
    ASSERT_EQ(saidas[0].pageCount(), 2);
    const report::TextCapture cap = report::captureText(saidas[0]);
    EXPECT_TRUE(cap.texts(1).join(QLatin1Char('\n')).contains(QStringLiteral("Dor lombar")));
    EXPECT_TRUE(cap.texts(2).join(QLatin1Char('\n')).contains(QStringLiteral("Analgesia")));
    // Linked now: printed again without a question.
    clicaPainel("BitBtn17");
    EXPECT_EQ(saidas.size(), 2u);
}

// The newest consultation of the patient, 22, belongs to attendance 2. The button does not fall
// back to the older one, 21, although that one is still free: there is no question, no print and
// no link.
TEST_F(ProntuarioDocs, ConsultaDeEnfermagemDeOutroAtendimentoNaoEOferecidaNemImpressa)
{
    insereCPS(2, 1, 10, 1, dia);
    executa("INSERT INTO HIS_ENFERMAGEM (INDICE, CODPAC, DATA) VALUES (21, 1, '2026-03-01')");
    executa("INSERT INTO HIS_ENFERMAGEM (INDICE, CODPAC, CODIGOCPS, DATA) VALUES (22, 1, 2, '2026-03-09')");
    clicaPainel("BitBtn17");
    EXPECT_TRUE(geral->seen().empty());
    EXPECT_TRUE(saidas.empty());
    EXPECT_TRUE(valorGravado("SELECT CODIGOCPS FROM HIS_ENFERMAGEM WHERE INDICE = 21").isNull());
}

// The button joins two sources, the evaluation and the consultation. The evaluation already
// carries this attendance's number and prints without asking, while the consultation has none and
// needs an answer first.
TEST_F(ProntuarioDocs, PreAnestesicoPerguntaSoPeloNaoVinculado)
{
    executa("INSERT INTO AVALIA_ANEST (INDICE, CODIGOPAC, CODIGOCPS, DATA, PROCPROPOSTO, ASMA) VALUES (31, 1, 1, '2026-03-08', 'COLECISTECTOMIA', 'S')");
    executa("INSERT INTO CONSULTA_ANES (INDICE, CODIGOPAC, DATA, OBSERVACAO) VALUES (41, 1, '2026-03-09', 'Jejum de 8 horas')");
    // Declined: the consultation stays unlinked and only the evaluation prints.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria de Adicionar a Consulta Pré-Anestésica do dia: 09/03/2026"),
                  ui::Answer::No);
    clicaPainel("BitBtn160");
    geral->verifyDone();
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(saidas[0].pageCount(), 1);
    // The evaluation's own form: its title, the proposed procedure and the crossed box.
    EXPECT_TRUE(texto().contains(QStringLiteral("Ficha de Avaliação Pré-Anestésica")));
    EXPECT_TRUE(texto().contains(QStringLiteral("COLECISTECTOMIA")));
    // ASMA is the only box set to 'S' in the stored row, so just one cross is expected.
    EXPECT_EQ(report::captureText(saidas[0]).find(QStringLiteral("X")).size(), 1u);
    EXPECT_TRUE(valorGravado("SELECT CODIGOCPS FROM CONSULTA_ANES WHERE INDICE = 41").isNull());
    // Accepted: linked, and both print, the evaluation first.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Consulta Pré-Anestésica"), ui::Answer::Yes);
    clicaPainel("BitBtn160");
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM CONSULTA_ANES WHERE INDICE = 41").toInt(), 1);
    ASSERT_EQ(saidas.size(), 2u);
    ASSERT_EQ(saidas[1].pageCount(), 2);
    const report::TextCapture cap = report::captureText(saidas[1]);
    EXPECT_TRUE(cap.texts(1).join(QLatin1Char('\n')).contains(QStringLiteral("Ficha de Avaliação Pré-Anestésica")));
    EXPECT_TRUE(cap.texts(2).join(QLatin1Char('\n')).contains(QStringLiteral("Consulta Pré_Anestésica")));
    EXPECT_TRUE(cap.texts(2).join(QLatin1Char('\n')).contains(QStringLiteral("Jejum de 8 horas")));
}

// The only evaluation of the patient is linked to attendance 2, so it is neither offered for
// linking nor printed from attendance 1.
TEST_F(ProntuarioDocs, PreAnestesicoDeOutroAtendimentoNadaImprime)
{
    insereCPS(2, 1, 10, 1, dia);
    executa("INSERT INTO AVALIA_ANEST (INDICE, CODIGOPAC, CODIGOCPS, DATA) VALUES (32, 1, 2, '2026-03-08')");
    clicaPainel("BitBtn160");
    EXPECT_TRUE(geral->seen().empty());
    EXPECT_TRUE(saidas.empty());
}

// With `chkPDF` ticked the button writes a file and `saidas` stays empty. Both sources are already
// linked to attendance 1, so no question gets in the way.
TEST_F(ProntuarioDocs, GerarPdfGravaNaPastaDoProntuarioOuPara)
{
    executa("INSERT INTO AVALIA_ANEST (INDICE, CODIGOPAC, CODIGOCPS, DATA) VALUES (33, 1, 1, '2026-03-08')");
    executa("INSERT INTO CONSULTA_ANES (INDICE, CODIGOPAC, CODIGOCPS, DATA) VALUES (43, 1, 1, '2026-03-09')");
    painel()->findChild<QCheckBox*>(QStringLiteral("chkPDF"))->setChecked(true);
    // A missing base folder: the message, and nothing output.
    const QString base = QDir(pasta.path()).filePath(QStringLiteral("prontuarios"));
    parametro(QStringLiteral("pasta_prontuario"), base);
    geral->expect(ui::MsgKind::Error, QStringLiteral("A pasta não foi encontrada Impossivel continuar."));
    clicaPainel("BitBtn160");
    geral->verifyDone();
    EXPECT_TRUE(saidas.empty());
    // Only the base folder is created by the test. The "prontuario_1" folder below it has to come
    // from the export.
    ASSERT_TRUE(QDir().mkpath(base));
    clicaPainel("BitBtn160");
    EXPECT_TRUE(saidas.empty());
    const QString arquivo = QDir(base).filePath(QStringLiteral("prontuario_1/avaliação pré-anestésica.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s(arquivo);
    // A PDF file starts with these five bytes, which tells a real document from an empty or
    // partial file.
    EXPECT_TRUE(f.read(5) == QByteArray("%PDF-"));
    // The path is state kept on the window, so it has to be empty again once the export is over.
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());
    // While the general record is collected nothing is written: the ticked documents join it in their place.
    QFile::remove(arquivo);
    executa("INSERT INTO HIS_ENFERMAGEM (INDICE, CODPAC, CODIGOCPS, DATA, CIRUPROG) VALUES (12, 1, 1, '2026-03-09', 'Dor lombar')");
    // Leaves "CheckBox27" as the only document ticked. The name `chkPDF` does not start with
    // "CheckBox", so the PDF option stays on, and the checks below prove that collecting takes
    // precedence over it.
    for (QCheckBox* caixa : painel()->findChildren<QCheckBox*>())
        if (caixa->objectName().startsWith(QLatin1String("CheckBox"))) caixa->setChecked(caixa->objectName() == QLatin1String("CheckBox27"));
    const report::Document geralDoc = painel()->Relatorios();
    // The flag marks that documents are being joined. It must be down again afterwards, or later
    // prints would still be treated as parts of a collection.
    EXPECT_FALSE(janela->UnirRelatorio);
    EXPECT_FALSE(QFile::exists(QDir(base).filePath(QStringLiteral("prontuario_1/consulta enfermagem.pdf"))));
    // Two pages are the nursing consultation alone, so no unticked document has joined.
    EXPECT_EQ(geralDoc.pageCount(), 2);
    EXPECT_TRUE(report::captureText(geralDoc).texts(1).join(QLatin1Char('\n')).contains(QStringLiteral("Dor lombar")));
}

TEST_F(ProntuarioDocs, PaginaProntuarioEscreveOTextoDoAtendimento)
{
    executa("UPDATE CPS1 SET A_CID = 'J11', ATENDIMENTO = 'Tosse seca' WHERE CODIGOCPS = 1");
    // A CPS6 row of type 'E' supplies the exam line of the text.
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, PROCEDIMENTO, TIPO) VALUES (961, 1, 'HEMOGRAMA', 'E')");
    executa("INSERT INTO NOTASALA1 (NUMERO, CODIGOINT, DATA, CIRURGIAO, RESUMOMEDICO) VALUES (1, 1, '2026-03-10', 1, 'Sem intercorrências')");
    // SetUp has already moved to this attendance, before the rows above were written. Moving to it
    // again loads the changed values.
    vaiPara(1);
    auto* paginas = c<QTabWidget>("PageControl1");
    // The text is written when the page is shown, so the tab has to be selected and the events
    // processed before the field is read.
    paginas->setCurrentWidget(c<QWidget>("TabProntuario"));
    QApplication::processEvents();
    const QString t = c<QPlainTextEdit>("w_ObsTotal")->toPlainText();
    for (const char* esperado : {"Data:10/03/2026 CID: J11 Atendimento nº 1", "Queixas...........:Tosse seca", "Exame Compl.......:Hemograma",
                                 "BOLETIM CIRURGICO  Data: 10/03/2026 CPS: 1", "Relatório Médico......:Sem intercorrências"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
}

// The bank gathers images under three keys: "cps" with the attendance number, "paciente" with the
// patient's, and "sola" with the number in SOLICITAINTER, here 77. Of the four images stored, the
// one under "cps2" belongs to another attendance, which leaves three.
TEST_F(ProntuarioDocs, BancoDeImagensDoAtendimentoPacienteESolicitacao)
{
    executa("UPDATE CPS1 SET SOLICITAINTER = 77 WHERE CODIGOCPS = 1");
    // Loads the request number 77 into the current record before the page builds its keys from it.
    vaiPara(1);
    imagem(1, QStringLiteral("cps1"), QStringLiteral("GUIA"));
    imagem(2, QStringLiteral("paciente1"), QStringLiteral("RG"));
    imagem(3, QStringLiteral("sola77"), QStringLiteral("PEDIDO"));
    imagem(4, QStringLiteral("cps2"), QStringLiteral("OUTRO"));
    auto* paginas = c<QTabWidget>("PageControl1");
    paginas->setCurrentWidget(c<QWidget>("Imagens"));
    QApplication::processEvents();
    auto* banco = janela->findChild<TBancoImagens*>(QStringLiteral("BancoImagensAtendimento"));
    ASSERT_NE(banco, nullptr);
    EXPECT_EQ(banco->Imag->recordCount(), 3);
    // Although images of three owners are listed, the type of the bank itself is the key of the
    // attendance.
    EXPECT_EQ(banco->tipo(), QStringLiteral("cps1"));
}

TEST_F(ProntuarioDocs, BancoDeImagensDeAtendimentoNaoGravado)
{
    auto* paginas = c<QTabWidget>("PageControl1");
    // Puts the dataset in insert state: the attendance has not been saved, so there is nothing to
    // attach images to.
    DadosAtendimento()->CPS1->append();
    geral->expect(ui::MsgKind::Error, QStringLiteral("Primeiro Grave o Registro para poder Trabalhar com Imagens"));
    // Called directly rather than by selecting the tab, so that the exception reaches the test and
    // does not have to cross Qt's event handling.
    EXPECT_THROW(prontuariodocs::AbreImagensAtendimento(janela.get()), db::Abort);
    geral->verifyDone();
    EXPECT_EQ(paginas->currentIndex(), 0);
    // Drops the pending row so that the dataset is not left in insert state when the window is
    // torn down.
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(ProntuarioDocs, MenuDeImpressaoTemOsFormulariosEmPapel)
{
    // Looks first among the actions owned by the menu and its descendants, then through the
    // actions listed in the submenus, since a submenu can list an action that has another owner.
    // The cast on the last return is needed: the returns of a lambda without a declared type must
    // all deduce the same one, and a bare `nullptr` would not be a `QAction*`.
    const auto acao = [this](const char* nome) {
        for (QAction* a : janela->PopAtendimento->findChildren<QAction*>(QLatin1String(nome))) return a;
        for (QMenu* m : janela->PopAtendimento->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->objectName() == QLatin1String(nome)) return a;
        return static_cast<QAction*>(nullptr);
    };
    QAction* transfusao = acao("SolicitaoTransfusodeSangue1");
    ASSERT_NE(transfusao, nullptr);
    transfusao->trigger();
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(saidas[0].pageCount(), 2);
    // The form has two pages and is marked for printing on both sides of one sheet.
    EXPECT_TRUE(saidas[0].duplex);
    EXPECT_TRUE(texto(0).contains(QStringLiteral("Ficha de Transfusão de sangue")));
    ASSERT_NE(acao("FichaObsttrica1"), nullptr);
    acao("FichaObsttrica1")->trigger();
    // The count goes from 1 to 3: the obstetric form is output as two separate documents.
    EXPECT_EQ(saidas.size(), 3u);
    // The blank form prints no patient data.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), ui::Answer::Yes);
    acao("RelatrioPrescrioMdica1")->trigger();
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), ui::Answer::No);
    acao("FormulriodeAudiometria1")->trigger();
    geral->verifyDone();
    // Three documents came before, so the blank prescription is at index 3 and the audiometry form
    // at index 4.
    ASSERT_EQ(saidas.size(), 5u);
    EXPECT_FALSE(texto(3).contains(QStringLiteral("Nº PRONTUÁRIO 1")));
    EXPECT_TRUE(texto(4).contains(QStringLiteral("AUDIOGRAMA ORELHA ESQUERDA")));
}


// ---- the admission note of the attendance

class ProntuarioAdmissao : public ProntuarioDocs {
protected:
    // The notes all get the same date and time, so when two belong to one attendance the date
    // cannot decide which is the latest. `motivo` is pasted into the SQL and read as Latin-1: keep
    // it free of single quotes and accents.
    void nota(int indice, int cps, const char* motivo)
    {
        executa(QStringLiteral("INSERT INTO ADMISSAOMEDICA (INDICE, CODIGOCPS, DATA, USER1, MOTIVO) VALUES (%1, %2, '2026-03-10 10:30', 7, '%3')")
                    .arg(indice)
                    .arg(cps)
                    .arg(QLatin1String(motivo)));
    }
    // `isHidden()` reports whether the button itself was hidden. `isVisible()` would also be false
    // when just the page around it is not on show. The name must exist, since the result of
    // `findChild` is used without a test for null.
    bool escondido(const char* nome) const { return painel()->findChild<QAbstractButton*>(QLatin1String(nome))->isHidden(); }
};

TEST_F(ProntuarioAdmissao, AdmissaoImprimeANotaMaisRecenteDoAtendimento)
{
    // Every document button of the panel has its print now.
    for (const char* nome : {"BitBtn26", "BitBtnCtrl"}) EXPECT_FALSE(escondido(nome)) << nome;
    EXPECT_FALSE(escondido("BitBtn2"));
    EXPECT_FALSE(escondido("BitBtn25"));
    // Without a note of this attendance: nothing.
    nota(70, 2, "Outro atendimento");
    clicaPainel("BitBtn2");
    EXPECT_TRUE(saidas.empty());
    nota(71, 1, "Dispneia antiga");
    // Same date as note 71, but a higher number and stored later: this is the one that must print.
    nota(72, 1, "Dor toracica");
    clicaPainel("BitBtn2");
    ASSERT_EQ(saidas.size(), 1u);
    const QString t = texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Dor toracica"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("Dispneia antiga")));
    // The first name is the beginning of the second, so finding it proves nothing by itself. The
    // second check is what tells the plain form from the QZ one.
    EXPECT_TRUE(t.contains(QStringLiteral("RelAdmissaoMedica")) && !t.contains(QStringLiteral("RelAdmissaoMedicaQZ"))) << s(t);
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());
}

TEST_F(ProntuarioAdmissao, AdmissaoGeraPdfNaPastaDoProntuario)
{
    nota(71, 1, "Dor toracica");
    const QString base = QDir(pasta.path()).filePath(QStringLiteral("prontuarios"));
    // The base folder must exist beforehand, since a missing one stops the export with an error;
    // "prontuario_1" is left for the export to create.
    ASSERT_TRUE(QDir().mkpath(base));
    parametro(QStringLiteral("pasta_prontuario"), base);
    painel()->findChild<QCheckBox*>(QStringLiteral("chkPDF"))->setChecked(true);
    clicaPainel("BitBtn2");
    EXPECT_TRUE(saidas.empty());
    QFile f(QDir(base).filePath(QStringLiteral("prontuario_1/admissão.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == QByteArray("%PDF-"));
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());
}

// A failed write must be reported. It must not turn into an ordinary print, and the path on the
// window has to be cleared as it is after a successful export.
TEST_F(ProntuarioAdmissao, AdmissaoAvisaQuandoOPdfNaoPodeSerGravado)
{
    nota(71, 1, "Dor toracica");
    const QString base = QDir(pasta.path()).filePath(QStringLiteral("prontuarios"));
    // A folder where the file should go: the PDF cannot be written there.
    ASSERT_TRUE(QDir().mkpath(QDir(base).filePath(QStringLiteral("prontuario_1/admissão.pdf"))));
    parametro(QStringLiteral("pasta_prontuario"), base);
    painel()->findChild<QCheckBox*>(QStringLiteral("chkPDF"))->setChecked(true);
    geral->expect(ui::MsgKind::Error, QString());
    clicaPainel("BitBtn2");
    geral->verifyDone();
    EXPECT_TRUE(saidas.empty());
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());
}

TEST_F(ProntuarioAdmissao, ProntuarioGeralPoeAAdmissaoEmSeuLugar)
{
    nota(71, 1, "Dor toracica");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, A_MEDICOS) VALUES (501, 1, '2026-03-11 09:00', 'S', 1)");
    executa("INSERT INTO HIS_ENFERMAGEM (INDICE, CODPAC, CODIGOCPS, DATA, CIRUPROG) VALUES (12, 1, 1, '2026-03-09', 'Dor lombar')");
    // Ticked: Pré-Enferm, Presc. Médica and Admissão; the general record puts them in its own order.
    const QStringList marcadas{QStringLiteral("CheckBox27"), QStringLiteral("CheckBox22"), QStringLiteral("CheckBox28")};
    // Sets all the document boxes, not just the three wanted, so that boxes ticked by default add
    // no pages.
    for (QCheckBox* caixa : painel()->findChildren<QCheckBox*>())
        if (caixa->objectName().startsWith(QLatin1String("CheckBox"))) caixa->setChecked(marcadas.contains(caixa->objectName()));
    const report::Document geralDoc = painel()->Relatorios();
    const auto capturado = report::captureText(geralDoc);
    // Gives the first page, counted from 1, that contains the text, or -1 if none does.
    const auto pagina = [&](const QString& trecho) {
        for (int i = 1; i <= geralDoc.pageCount(); ++i)
            if (capturado.texts(i).join(QLatin1Char('\n')).contains(trecho)) return i;
        return -1;
    };
    const int admissao = pagina(QStringLiteral("Dor toracica"));
    const int prescricao = pagina(QStringLiteral("Prescrição: 501"));
    const int enfermagem = pagina(QStringLiteral("Dor lombar"));
    // The chain also covers text that was not found: the admission must be at least 1 and the
    // others must be greater, so a -1 anywhere fails.
    EXPECT_TRUE(admissao >= 1 && admissao < prescricao && prescricao < enfermagem) << admissao << " " << prescricao << " " << enfermagem;
    // Unticked, the note stays out.
    painel()->findChild<QCheckBox*>(QStringLiteral("CheckBox28"))->setChecked(false);
    const report::Document semAdmissao = painel()->Relatorios();
    // The prescription directly follows the admission, so the difference of their first pages is
    // the length of the note. With the note on page 1 and the prescription on page 2, the document
    // must lose 2 - 1 = 1 page.
    EXPECT_EQ(semAdmissao.pageCount(), geralDoc.pageCount() - (prescricao - admissao));
}

TEST_F(ProntuarioAdmissao, ProntuarioQZTrazANotaDeAdmissaoDaInternacao)
{
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    vaiPara(1);
    // The same composite object serves both captures. The note is stored between them, so the
    // second call to `Documento()` has to read the data again instead of returning the earlier
    // result.
    TRelatorioQZ& composto = prontuariocps::Composto(janela.get());
    const QString semNota = report::captureText(composto.Documento()).toString();
    // Without a note the admission form is left out altogether; it does not appear as an empty
    // page.
    EXPECT_FALSE(semNota.contains(QStringLiteral("RelAdmissaoMedicaQZ")));
    nota(71, 1, "Dor toracica");
    const QString t = report::captureText(composto.Documento()).toString();
    EXPECT_TRUE(t.contains(QStringLiteral("RelAdmissaoMedicaQZ")) && t.contains(QStringLiteral("Dor toracica"))) << s(t);
}

}  // namespace
