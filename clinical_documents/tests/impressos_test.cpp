/*
 * Drives the TfrImpresso window against the fixture's database: templates in RECEITA become
 * documents in CPSIMPRESSO, and documents become print jobs. A test seeds its rows, opens the
 * window with abre(), acts through the window's handlers and widgets, then reads back the database
 * or the captured jobs in impressoes. Message boxes are queued in mensagens ahead of the action
 * that raises them, and verifyDone() checks that they came. The last test does without the window
 * and calls the A5 print functions directly.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <memory>

#include "clinical_documents/FormVariaveisRec.h"
#include "clinical_documents/ReceitaA5.h"
#include "clinical_documents/frImpresso.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/Arquivos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Render.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBRichEdit.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

class Impressos : public ImpressosFixture {
protected:
    // The window goes before the base fixture, so it does not outlive what the base set up. The
    // hook is emptied too, because a test may have installed a lambda that refers to its own
    // locals, which are dead once its body returns.
    void TearDown() override
    {
        frame.reset();
        setMostraVariaveis({});
        ImpressosFixture::TearDown();
    }
    // Opens a new window on attendance 1 and lets the pending show events run. A second call
    // builds the new window before the old one is destroyed, and references from the first call
    // dangle; call frame.reset() first where the old one must be gone.
    TfrImpresso& abre()
    {
        frame = std::make_unique<TfrImpresso>();
        frame->resize(1000, 600);
        frame->show();
        frame->Load(1);
        QApplication::processEvents();
        return *frame;
    }
    // The plain text of every item of the print's pages.
    static QString textoDe(const report::Document& d) { return report::captureText(d).texts().join(QLatin1Char('|')); }

    std::unique_ptr<TfrImpresso> frame;
};

// Without a <%...%> marker there is nothing to ask, so the document is posted at once and the
// dataset is back in Browse. It keeps the template's RTF unchanged and its A5, while the filled-in
// path of the next test ends on A4.
TEST_F(Impressos, ModeloSemVariaveisCriaOImpressoGravadoComOPapelDoModelo)
{
    const QString corpo = rtfDe(QStringLiteral("Atesto para os devidos fins."));
    modelo(QStringLiteral("ATESTADO SIMPLES"), corpo, QStringLiteral("ATESTADO"), QStringLiteral("A5"));
    TfrImpresso& f = abre();
    // CriaImpressoDoModelo takes the template under the cursor, so a failed locate has to stop the
    // test before another template is used.
    ASSERT_TRUE(f.TabReceita->locate(QStringLiteral("TITULO"), {QStringLiteral("ATESTADO SIMPLES")}));
    f.CriaImpressoDoModelo();
    EXPECT_EQ(f.CPSImpresso->state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado("SELECT TITULO FROM CPSIMPRESSO WHERE CODIGOCPS = 1").toString()), "ATESTADO SIMPLES");
    EXPECT_EQ(s(valorGravado("SELECT PAPEL FROM CPSIMPRESSO WHERE CODIGOCPS = 1").toString()), "A5");
    EXPECT_EQ(s(valorGravado("SELECT TEXTO FROM CPSIMPRESSO WHERE CODIGOCPS = 1").toString()), s(corpo));
}

TEST_F(Impressos, VariaveisPreenchidasEditadasGravadasEReabertasIguais)
{
    const QString corpo = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Atesto que <%paciente%> necessita de "
                                         "<%dias%> dias de repouso a partir de <%data%>.\\par CID <%cid%>}");
    modelo(QStringLiteral("ATESTADO COM DIAS"), corpo, QStringLiteral("ATESTADO"), QStringLiteral("A5"));
    // The variables of the template, each with the value typed in its row.
    struct Linha {
        const char* variavel;
        QString valor;
    };
    // The braces in the first value are RTF's group characters, so they reach the editor as text
    // only if the value is escaped on insertion. An empty value replaces nothing: <%cid%> is still
    // in the text expected below, while <%dias%> has become 3.
    const std::vector<Linha> linhas = {{"paciente", QStringLiteral("Maria {Souza}")},
                                       {"dias", QStringLiteral("3")},
                                       {"data", QStringLiteral("10/03/2026")},
                                       {"cid", QString()}};
    // Runs in place of the modal dialog once its grid is filled: column 0 has the names in the
    // order they appear in the text, column 1 takes the values. Returning Accepted applies them.
    // linhas is captured by reference and must outlive CriaImpressoDoModelo.
    setMostraVariaveis([&](TFormVariaveisRec& d) {
        EXPECT_EQ(s(d.PanelTitulo->text()), "ATESTADO COM DIAS");
        EXPECT_EQ(d.Grid->rowCount(), int(linhas.size()));
        for (int i = 0; i < int(linhas.size()); ++i) {
            EXPECT_EQ(s(d.Grid->item(i, 0)->text()), linhas[i].variavel);
            d.Grid->item(i, 1)->setText(linhas[i].valor);
        }
        return int(QDialog::Accepted);
    });
    TfrImpresso& f = abre();
    ASSERT_TRUE(f.TabReceita->locate(QStringLiteral("TITULO"), {QStringLiteral("ATESTADO COM DIAS")}));
    f.CriaImpressoDoModelo();
    // Filled in, on A4 whatever the template's paper, still being inserted.
    EXPECT_EQ(f.CPSImpresso->state(), db::State::Insert);
    EXPECT_EQ(s(f.CPSImpresso->fieldByName("PAPEL")->asString()), "A4");
    EXPECT_EQ(s(f.EditorCadReceita->toPlainText()),
              "Atesto que Maria {Souza} necessita de 3 dias de repouso a partir de 10/03/2026.\nCID <%cid%>");
    // The physician adds a line, saves, and the document reads back the same.
    QTextCursor c = f.EditorCadReceita->textCursor();
    // keyClicks inserts at the cursor, so the cursor goes to the end first. Typing, unlike setting
    // the text, passes through the editor's own key handling.
    c.movePosition(QTextCursor::End);
    f.EditorCadReceita->setTextCursor(c);
    f.EditorCadReceita->setFocus();
    QTest::keyClicks(f.EditorCadReceita, QStringLiteral(" Retorno em 7 dias."));
    const QString editado = f.EditorCadReceita->toPlainText();
    f.BotaoGravarImpressoClick();
    EXPECT_EQ(f.CPSImpresso->state(), db::State::Browse);
    const QString gravado = valorGravado("SELECT TEXTO FROM CPSIMPRESSO WHERE CODIGOCPS = 1").toString();
    EXPECT_TRUE(text::isRtf(gravado));
    EXPECT_EQ(s(text::plainTextOf(gravado)), s(editado));
    frame.reset();
    TfrImpresso& outro = abre();
    ASSERT_EQ(outro.CPSImpresso->recordCount(), 1);
    EXPECT_EQ(s(outro.EditorCadReceita->toPlainText()), s(editado));
    // The dataset gives under DESCRICAO the same RTF that the table holds in TEXTO.
    EXPECT_EQ(s(outro.CPSImpresso->fieldByName("DESCRICAO")->asString()), s(gravado));
    EXPECT_EQ(s(outro.CPSImpresso->fieldByName("TITULO")->asString()), "ATESTADO COM DIAS");
}

// Rejecting the dialog does not undo the insert: the record stays open with a null title and can
// still be cancelled. Cancelling leaves no row behind and makes a new inclusion possible. The
// template is plain text, so markers are found outside RTF too.
TEST_F(Impressos, VariaveisCanceladasDeixamOImpressoVazioEmInclusao)
{
    modelo(QStringLiteral("LAUDO"), QStringLiteral("Peso <%peso%> kg"), QStringLiteral("LAUDOS"));
    setMostraVariaveis([](TFormVariaveisRec&) { return int(QDialog::Rejected); });
    TfrImpresso& f = abre();
    ASSERT_TRUE(f.TabReceita->locate(QStringLiteral("TITULO"), {QStringLiteral("LAUDO")}));
    f.CriaImpressoDoModelo();
    EXPECT_EQ(f.CPSImpresso->state(), db::State::Insert);
    EXPECT_TRUE(f.CPSImpresso->fieldByName("TITULO")->isNull());
    EXPECT_TRUE(f.BotaoCancelarImpresso->isEnabled());
    f.BotaoCancelarImpressoClick();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSIMPRESSO").toInt(), 0);
    EXPECT_TRUE(f.BotaoIncluirImpresso->isEnabled());
}

// The last argument of modelo is the owner kept in A_MEDICOS: 0 is public, 1 is the physician's
// own, 2 is somebody else's. DE OUTRO therefore stays out of every list, whatever the page or the
// kind chosen.
TEST_F(Impressos, ModelosDoProfissionalFiltroDeTipoEUsuarioSemProfissional)
{
    modelo(QStringLiteral("PUBLICO"), QStringLiteral("a"), QStringLiteral("RECEITA"), QStringLiteral("A4"), 0);
    modelo(QStringLiteral("MEU"), QStringLiteral("b"), QStringLiteral("ATESTADO"), QStringLiteral("A4"), 1);
    modelo(QStringLiteral("DE OUTRO"), QStringLiteral("c"), QStringLiteral("ATESTADO"), QStringLiteral("A4"), 2);
    const auto titulos = [](db::Query* q) {
        QStringList r;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName("TITULO")->asString();
        return r;
    };
    TfrImpresso& f = abre();
    // Until "Modelo" is shown, only the public templates.
    EXPECT_EQ(titulos(f.TabReceita), QStringList({"PUBLICO"}));
    f.PageControl1->setCurrentWidget(f.TabModelo);
    EXPECT_EQ(titulos(f.TabReceita), QStringList({"MEU", "PUBLICO"}));
    EXPECT_EQ(f.titulosModelos, QStringList({"MEU", "PUBLICO"}));
    f.cbTipoReceita->setCurrentText(QStringLiteral("RECEITA"));
    EXPECT_EQ(titulos(f.TabReceita), QStringList({"PUBLICO"}));
    f.cbTipoReceita->setCurrentText(QStringLiteral("TODOS"));
    EXPECT_EQ(titulos(f.TabReceita), QStringList({"MEU", "PUBLICO"}));

    // A user who is no professional is told and keeps the list it had.
    f.PageControl1->setCurrentWidget(f.TabCadastro);
    executa("UPDATE USUARIOS SET MEDICO = NULL WHERE CODIGO = 7");
    logaUsuario(7);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Usuário não vinculado no Cadastro de Usuário com um Profissional"));
    f.PageControl1->setCurrentWidget(f.TabModelo);
    mensagens->verifyDone();
    EXPECT_TRUE(f.titulosModelos.isEmpty());
}

// The answer decides the owner: Yes stores A_MEDICOS 0, No stores 1, the professional of the
// logged-in user. USER1 holds the user, 7, which is a different number from the professional's.
// The kind is entered in lower case and read back as RECEITA.
TEST_F(Impressos, ModeloNovoPerguntaSeEPublicoEGuardaAAutoria)
{
    TfrImpresso& f = abre();
    f.PageControl1->setCurrentWidget(f.TabModelo);
    for (const ui::Answer resposta : {ui::Answer::Yes, ui::Answer::No}) {
        f.BotaoIncluirModeloClick();
        EXPECT_FALSE(f.BotaoIncluirModelo->isEnabled());
        f.TabReceita->fieldByName("TITULO")->setValue(resposta == ui::Answer::Yes ? QStringLiteral("PUB") : QStringLiteral("PRIV"));
        f.ComboTipoModelo->setCurrentText(QStringLiteral("receita"));
        f.EditorModelo->setPlainText(QStringLiteral("Tomar <%qtd%> comprimidos"));
        mensagens->expect(ui::MsgKind::Information, QStringLiteral("Deseja disponibilizar a receita para todos os médicos?"), resposta);
        f.BotaoGravarModeloClick();
        mensagens->verifyDone();
    }
    EXPECT_EQ(valorGravado("SELECT A_MEDICOS FROM RECEITA WHERE TITULO = 'PUB'").toInt(), 0);
    EXPECT_EQ(valorGravado("SELECT A_MEDICOS FROM RECEITA WHERE TITULO = 'PRIV'").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT USER1 FROM RECEITA WHERE TITULO = 'PRIV'").toInt(), 7);
    EXPECT_EQ(s(valorGravado("SELECT TIPO FROM RECEITA WHERE TITULO = 'PRIV'").toString()), "RECEITA");
    // The editor saves formatted text, so the comparison is made on the plain text. The marker
    // must survive saving, since filling in a document later depends on it.
    EXPECT_EQ(s(text::plainTextOf(valorGravado("SELECT DESCRICAO FROM RECEITA WHERE TITULO = 'PRIV'").toString())),
              "Tomar <%qtd%> comprimidos");
}

// The option "impressos" names the folder. Of its three files, one has the title of an existing
// template and one is not .rtf, so a single file is offered and RECEITA goes from one row to two.
// The file's RTF is stored unchanged.
TEST_F(Impressos, ImportaDoDiscoSoOsArquivosDeTitulosNovos)
{
    modelo(QStringLiteral("RECEITA EXISTENTE"), QStringLiteral("x"));
    QTemporaryDir disco;
    const QString rtf = rtfDe(QStringLiteral("Repouso relativo por 7 dias."));
    for (const char* nome : {"RECEITA EXISTENTE.rtf", "ORIENTACOES POS OPERATORIO.rtf", "nota.txt"}) {
        QFile f(QDir(disco.path()).filePath(QString::fromUtf8(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf.toLatin1());
    }
    opcao(QStringLiteral("impressos"), disco.path());
    TfrImpresso& f = abre();
    f.PageControl1->setCurrentWidget(f.TabModelo);
    // Only the new title is offered; it is kept as the physician's own.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Deseja inserir o arquivo ORIENTACOES POS OPERATORIO\r aos seus impressos?"),
                      ui::Answer::Yes);
    // Asked second, after the import itself is confirmed; No is what gives the new template
    // A_MEDICOS 1.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Deseja disponibilizar a receita para todos os médicos?"), ui::Answer::No);
    f.BotaoImportaDiscoClick();
    mensagens->verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM RECEITA").toInt(), 2);
    EXPECT_EQ(valorGravado("SELECT A_MEDICOS FROM RECEITA WHERE TITULO = 'ORIENTACOES POS OPERATORIO'").toInt(), 1);
    EXPECT_EQ(s(valorGravado("SELECT DESCRICAO FROM RECEITA WHERE TITULO = 'ORIENTACOES POS OPERATORIO'").toString()), s(rtf));
}

TEST_F(Impressos, ImportaOModeloDeOutroProfissional)
{
    // The name sorts ahead of DR. TESTE, and the combo is expected to stand on it as soon as the
    // tab opens, without a choice made by the test.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (902, 'AAA COLEGA', 'S')");
    const QString corpo = rtfDe(QStringLiteral("Orientações do colega"));
    modelo(QStringLiteral("MODELO DO COLEGA"), corpo, QStringLiteral("OUTROS"), QStringLiteral("A4"), 902);
    TfrImpresso& f = abre();
    f.PageControl1->setCurrentWidget(f.TabModelo);
    ASSERT_EQ(s(f.ComboMedReceita->currentText()), "AAA COLEGA");
    ASSERT_EQ(s(f.ComboImportImp->currentText()), "MODELO DO COLEGA");
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Deseja importar o impresso MODELO DO COLEGA?"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Deseja disponibilizar a receita para todos os médicos?"), ui::Answer::No);
    f.BotaoImportaClick();
    mensagens->verifyDone();
    EXPECT_EQ(s(valorGravado("SELECT TIPO || '|' || A_MEDICOS FROM RECEITA WHERE TITULO = 'MODELO DO COLEGA' AND A_MEDICOS = 1")
                    .toString()),
              "OUTROS|1");
    EXPECT_EQ(s(valorGravado("SELECT DESCRICAO FROM RECEITA WHERE TITULO = 'MODELO DO COLEGA' AND A_MEDICOS = 1").toString()), s(corpo));
}

// The document's own paper decides when it has one: A5 gives 148 mm even with A4 at the
// workstation. Without it, A5 is the default. A workstation A4 gives 210 mm while the company's
// parameter is empty, but a company A5 brings it back to 148.
TEST_F(Impressos, PapelDaImpressaoPeloImpressoPelaEstacaoEPelaEmpresa)
{
    // Two members differ in case alone and are separate settings: papelreceita goes to the
    // workstation's options, PapelReceita to the company's parameters. largura is the page width
    // expected, in millimetres.
    struct Caso {
        const char* papel;
        const char* papelreceita;
        const char* PapelReceita;
        double largura;
    };
    const Caso casos[] = {
        {"A4", "", "A5", 210}, {"A5", "A4", "", 148}, {"", "", "", 148},
        {"", "A5", "A4", 148}, {"", "A4", "", 210},   {"", "A4", "A5", 148},
    };
    int n = 0;
    for (const Caso& c : casos) {
        documento(QStringLiteral("DOC %1").arg(++n), rtfDe(QStringLiteral("Texto")), QString::fromLatin1(c.papel));
        opcao(QStringLiteral("papelreceita"), QString::fromLatin1(c.papelreceita));
        // Names and values are parallel lists matched by index, so both are emptied together.
        // Otherwise the PapelReceita of an earlier case could still be found.
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        parametro(QStringLiteral("PapelReceita"), QString::fromLatin1(c.PapelReceita));
        TfrImpresso& f = abre();
        f.CPSImpresso->last();
        impressoes.clear();
        f.ImpCadImpClick();
        ASSERT_EQ(impressoes.size(), 1u);
        EXPECT_DOUBLE_EQ(impressoes[0].doc.pages.at(0).size.width(), c.largura) << c.papel << "/" << c.papelreceita << "/" << c.PapelReceita;
        EXPECT_TRUE(impressoes[0].direto);
    }
}

TEST_F(Impressos, ImprimirSemImpressoAvisa)
{
    TfrImpresso& f = abre();
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Favor criar primeiro o Impresso antes de imprimir"));
    f.ImpCadImpClick();
    EXPECT_TRUE(impressoes.empty());
}

TEST_F(Impressos, A4ComCabecalhoPacienteTextoEAssinatura)
{
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, STATUS, CODIGO) "
            "VALUES (950, 1, '2026-03-17', '14:30', 1, 'MARIA', 1, 1)");
    // Same patient and physician, but on the attendance's own day, 10/03/2026, though at a later
    // hour. It must not be announced as the return; the one of 17/03/2026, a Tuesday, must.
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, STATUS, CODIGO) "
            "VALUES (951, 1, '2026-03-10', '16:00', 1, 'MARIA', 1, 1)");
    assinatura(1);
    opcao(QStringLiteral("imprimetituloreceita"), QStringLiteral("SIM"));
    // A value with braces and RTF words typed into a variable prints as typed.
    const int indice = documento(QStringLiteral("ATESTADO"),
                                 QStringLiteral("{\\rtf1\\ansi Atesto que MARIA \\{\\\\b0\\} esteve em consulta.}"));
    TfrImpresso& f = abre();
    ASSERT_TRUE(f.CPSImpresso->locate(QStringLiteral("INDICE"), {indice}));
    f.CheckBox7->setChecked(false);
    f.ImprimirA4();
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_FALSE(impressoes[0].direto);
    const report::TextCapture cap = report::captureText(impressoes[0].doc);
    const QString t = cap.texts().join(QLatin1Char('|'));
    for (const char* esperado : {"Endereço:", "Nome:", "MARIA", "CPS: 1", "Convênio: PLANO SAUDE", "Idade: 46", "DR. TESTE",
                                 "CRM 5555 / MG", "Clínico Geral", "[imagem]", "Atesto que MARIA {\\b0} esteve em consulta."})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // Only the appointment after the attendance's day is the return.
    EXPECT_TRUE(t.contains(QStringLiteral("Retorno marcado para terça-feira 17/03/2026 às 14:30"))) << s(t);
    // The document's own "N" takes the header away whatever the workstation says.
    executa("UPDATE CPSIMPRESSO SET CABECALHO = 'N' WHERE INDICE = :P0", {indice});
    // The window is not reloaded after the update, so the second print depends on the flag being
    // read from the database at print time.
    impressoes.clear();
    f.ImprimirA4();
    EXPECT_FALSE(textoDe(impressoes.at(0).doc).contains(QStringLiteral("Endereço:")));
    // The picture of the page, for whoever looks (TAV_RETRATOS names a folder).
    const QString retratos = qEnvironmentVariable("TAV_RETRATOS");
    if (!retratos.isEmpty()) report::renderPageImage(impressoes[0].doc, 0, 80).save(QDir(retratos).filePath("a4.png"));
}

TEST_F(Impressos, A5SimplesEDuasViasLadoALado)
{
    opcao(QStringLiteral("imprimetituloreceita"), QStringLiteral("SIM"));
    const int indice = documento(QStringLiteral("RECEITA"), rtfDe(QStringLiteral("Dipirona 500 mg, 1 comprimido de 6/6 horas.")));
    ImprimeReceitaA5(indice, false, false);
    ASSERT_EQ(impressoes.size(), 1u);
    // Copied, because the next print adds to impressoes and may move its elements. duplo below can
    // be a reference, since nothing is printed after it.
    const report::Document a5 = impressoes[0].doc;
    EXPECT_DOUBLE_EQ(a5.pages.at(0).size.width(), 148);
    const report::TextCapture c5 = report::captureText(a5);
    for (const char* esperado : {"Receita Médica", "Nome:", "MARIA", "Dipirona 500 mg, 1 comprimido de 6/6 horas.", "DR. TESTE",
                                 "CRM:5555 / MG"})
        EXPECT_TRUE(c5.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(c5.toString());

    ImprimeReceitaA5Duplo(indice, false, false);
    ASSERT_EQ(impressoes.size(), 2u);
    const report::Document& duplo = impressoes[1].doc;
    // Two A5 pages of 148 mm fit side by side on A4 landscape, 297 by 210. The middle is at 297 /
    // 2 = 148.5, the limit used below.
    EXPECT_DOUBLE_EQ(duplo.pages.at(0).size.width(), 297);
    EXPECT_DOUBLE_EQ(duplo.pages.at(0).size.height(), 210);
    const report::TextCapture c2 = report::captureText(duplo);
    // Every text of the copy stands once in each half, at the same height.
    for (const char* texto : {"Receita Médica", "MARIA", "Dipirona 500 mg, 1 comprimido de 6/6 horas.", "CPS: 1"}) {
        const auto achados = c2.find(QString::fromUtf8(texto));
        ASSERT_EQ(achados.size(), 2u) << texto << "\n" << s(c2.toString());
        // The left copy must end by the middle, with 0.01 allowed for rounding, and the right one
        // start there or beyond.
        EXPECT_LT(achados[0].x + achados[0].width, 148.5 + 0.01) << texto;
        EXPECT_GE(achados[1].x, 148.5) << texto;
        EXPECT_DOUBLE_EQ(achados[0].y, achados[1].y) << texto;
    }
    QTemporaryDir saida;
    const QString pdf = QDir(saida.path()).filePath(QStringLiteral("duplo.pdf"));
    ASSERT_TRUE(report::exportPdf(duplo, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    const QString retratos = qEnvironmentVariable("TAV_RETRATOS");
    if (!retratos.isEmpty()) {
        report::renderPageImage(a5, 0, 80).save(QDir(retratos).filePath("a5.png"));
        report::renderPageImage(duplo, 0, 80).save(QDir(retratos).filePath("a5duplo.png"));
    }
}

}  // namespace
