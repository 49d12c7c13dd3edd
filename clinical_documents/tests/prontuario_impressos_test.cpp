// The documents component as the physician's record uses it, the reports
// with photos, and the image bank's record side.
#include <gtest/gtest.h>
#include "platform/report/Document.h"
#include <vector>
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/ImagensLaudo.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <memory>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/BarraTexto.h"
#include "clinical_documents/ReceitaA4.h"
#include "clinical_documents/frImpresso.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xImpLaudoFoto.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Holds one TfrImpresso window in record mode, opened by abre() on attendance 1. Rows a test needs
// in the window's lists are mostly inserted before abre(). The logged user is 7, so documents
// written by 8 stand for a colleague's.
class ProntuarioImpressos : public ImpressosFixture {
protected:
    void TearDown() override
    {
        // Without this reset the window would be destroyed only with the fixture object, after the
        // base TearDown has already run.
        frame.reset();
        ImpressosFixture::TearDown();
    }
    TfrImpresso& abre()
    {
        frame = std::make_unique<TfrImpresso>();
        frame->ModoProntuario();
        // The request for the images window is only recorded, so a test can check which document
        // asked for it without a second window opening. The callback holds this, and the window
        // never outlives the fixture.
        frame->abreImagensLaudo = [this](int indice) { imagensPedidas << indice; };
        frame->resize(1000, 600);
        frame->show();
        frame->Load(1);
        // Handles the events left pending by show() and Load() before a test starts driving the
        // widgets.
        QApplication::processEvents();
        return *frame;
    }
    // A document of attendance 1 written by `usuario` at `criado`.
    int documentoDe(const QString& titulo, int usuario, const QDateTime& criado, int atendimento = 1)
    {
        // INDICE is left to the database, and MAX(INDICE) finds the new row only as long as the
        // numbers grow. The creation time goes into both DATA and DATAUSER1, and the patient is 1
        // whatever the attendance.
        executa("INSERT INTO CPSIMPRESSO (CODIGOCPS, CODIGOPAC, DATA, TITULO, TEXTO, USER1, DATAUSER1) "
                "VALUES (:P0, 1, :P1, :P2, :P3, :P4, :P5)",
                {atendimento, criado, titulo, rtfDe(QStringLiteral("texto")), usuario, criado});
        return valor("SELECT MAX(INDICE) FROM CPSIMPRESSO").toInt();
    }
    static QByteArray jpeg(QColor cor)
    {
        // A real JPEG encoded in memory, so that the code which lays out the pictures has
        // something it can decode.
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(cor);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
        return b;
    }
    // A picture belongs to a report through its tipo, "ImagLaudo" followed by the document's
    // INDICE: document 12 owns the pictures of type ImagLaudo12. With "S" in selecionado the
    // picture is printed with the report, with "N" it is only listed.
    void foto(int numero, const QString& tipo, const char* selecionado)
    {
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM, EXTENSAO, SELECIONADO) VALUES (:N, :T, 'FOTO', :I, 'JPG', :S)"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("T"), tipo);
        q.setParam(QStringLiteral("I"), jpeg(Qt::red));
        q.setParam(QStringLiteral("S"), QString::fromLatin1(selecionado));
        q.execSQL();
        // Pictures have their own connection and transaction, apart from the documents, so they
        // need their own commit here.
        sgbd->TransImagens->commit();
    }
    // Joins the captured texts of the whole document with bars, enough for contains() checks but
    // not for checks of position.
    static QString textoDe(const report::Document& d) { return report::captureText(d).texts().join(QLatin1Char('|')); }
    // A failed ASSERT here leaves only this helper. The failure is recorded, yet the calling test
    // goes on with the cursor wherever it was.
    void vaiPara(int indice) { ASSERT_TRUE(frame->CPSImpresso->locate(QStringLiteral("INDICE"), {indice})); }

    std::unique_ptr<TfrImpresso> frame;
    QList<int> imagensPedidas;
};

TEST_F(ProntuarioImpressos, EditLocksByAgeAndAuthorAndDeleteChecksInTheirOrder)
{
    const QDateTime agora = QDateTime::currentDateTime();
    // The two times tell calendar days from elapsed hours. Yesterday at 00:05 may be almost 48
    // hours ago and can still be edited, while 23:50 of the day before may be little more than 24
    // hours ago and is already locked.
    const int ontem = documentoDe(QStringLiteral("ONTEM"), 7, QDateTime(QDate::currentDate().addDays(-1), QTime(0, 5)));
    const int anteontem = documentoDe(QStringLiteral("ANTEONTEM"), 7, QDateTime(QDate::currentDate().addDays(-2), QTime(23, 50)));
    const int outro = documentoDe(QStringLiteral("DO OUTRO"), 8, agora);
    const int comFoto = documentoDe(QStringLiteral("COM FOTO"), 7, agora);
    foto(50, QStringLiteral("ImagLaudo") + QString::number(comFoto), "S");
    TfrImpresso& f = abre();

    vaiPara(ontem);
    f.CPSImpresso->edit();
    EXPECT_EQ(f.CPSImpresso->state(), db::State::Edit);
    f.CPSImpresso->cancel();

    // A null erroEdicao skips the edit attempt, so for the document with a photo only the deletion
    // is checked. It is the user's own and from today, which leaves the associated picture as the
    // reason for the refusal.
    const struct {
        int indice;
        const char* erroEdicao;
        const char* erroExclusao;
    } casos[] = {
        {anteontem, "Você não pode Alterar receituário/relatório já se passou mais de um dia",
         "Você não pode Excluir receituário/relatório já se passou mais de um dia"},
        {outro, "Você não pode Alterar receituário/relatório de outro profissional",
         "Você não pode excluir receituário/relatório de outro profissional"},
        {comFoto, nullptr,
         "Impresso contem imagens associadas\rChave Primaria da Imagem(NUMERO): 50\rImpossivel exclusão!"},
    };
    for (const auto& c : casos) {
        vaiPara(c.indice);
        if (c.erroEdicao) {
            // The expected message is scripted before the action that raises it. A refused edit()
            // shows the message and then throws db::Abort, leaving the dataset browsing; the
            // delete button shows its message and returns normally.
            mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(c.erroEdicao));
            EXPECT_THROW(f.CPSImpresso->edit(), db::Abort);
            EXPECT_EQ(f.CPSImpresso->state(), db::State::Browse);
        }
        mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(c.erroExclusao));
        f.BotaoExcluirImpressoClick();
        mensagens->verifyDone();
    }
    // All four documents are still there after three refused deletions.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSIMPRESSO").toInt(), 4);

    // An emergency physician edits another's document of today, and still cannot delete it.
    executa("UPDATE MEDICOS SET MEDEMERGENCIA = 'S' WHERE A_MEDICOS = 1");
    // The window stays open across the change in MEDICOS, so the physician's permission has to
    // take effect without a new Load().
    vaiPara(outro);
    f.CPSImpresso->edit();
    EXPECT_EQ(f.CPSImpresso->state(), db::State::Edit);
    f.CPSImpresso->cancel();
}

TEST_F(ProntuarioImpressos, NewDocumentsCarryTheirAuthorAndTheListsFollowTheBoxes)
{
    // A second attendance of the same patient. Its documents must stay out of the list until one
    // of the boxes widens it from the attendance to the patient.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, FATURA, EMPRESA) "
            "VALUES (2, 1, 10, 1, 1, CURRENT_DATE, CURRENT_DATE, 1, 0, 1)");
    documentoDe(QStringLiteral("OUTRO ATENDIMENTO MEU"), 7, QDateTime::currentDateTime(), 2);
    documentoDe(QStringLiteral("OUTRO ATENDIMENTO DELE"), 8, QDateTime::currentDateTime(), 2);
    TfrImpresso& f = abre();
    f.BotaoIncluirImpressoClick();
    f.CPSImpresso->fieldByName(QStringLiteral("TITULO"))->setValue(QStringLiteral("ATESTADO"));
    f.BotaoGravarImpressoClick();
    // The test fills in the title alone; author, patient and attendance come from the logged user
    // and from Load(1).
    EXPECT_EQ(valor("SELECT USER1 || '|' || CODIGOPAC || '|' || CODIGOCPS FROM CPSIMPRESSO WHERE TITULO = 'ATESTADO'").toString(),
              QStringLiteral("7|1|1"));
    EXPECT_FALSE(valor("SELECT DATAUSER1 FROM CPSIMPRESSO WHERE TITULO = 'ATESTADO'").isNull());
    EXPECT_EQ(s(f.PainelReceita->text()), "ATESTADO");

    // Walks the whole dataset and sorts the titles, so the checks below do not depend on row
    // order. It leaves the cursor past the last row.
    const auto titulos = [&f] {
        QStringList t;
        for (f.CPSImpresso->first(); !f.CPSImpresso->eof(); f.CPSImpresso->next())
            t << f.CPSImpresso->fieldByName(QStringLiteral("TITULO"))->asString();
        t.sort();
        return t.join(u',');
    };
    EXPECT_EQ(s(titulos()), "ATESTADO");
    // The two boxes exclude each other. With neither ticked the list holds attendance 1 only;
    // CheckTodos brings in every document of the patient; CheckSomenteMeus then unticks it and
    // drops the one by user 8. Unticking CheckSomenteMeus goes back to CheckTodos, not to the
    // single attendance.
    f.CheckTodos->click();
    EXPECT_EQ(s(titulos()), "ATESTADO,OUTRO ATENDIMENTO DELE,OUTRO ATENDIMENTO MEU");
    EXPECT_FALSE(f.dbgCadReceita->isColumnHidden(0));
    f.CheckSomenteMeus->click();
    EXPECT_FALSE(f.CheckTodos->isChecked());
    EXPECT_EQ(s(titulos()), "ATESTADO,OUTRO ATENDIMENTO MEU");
    f.CheckSomenteMeus->click();
    EXPECT_TRUE(f.CheckTodos->isChecked());
    EXPECT_EQ(s(titulos()), "ATESTADO,OUTRO ATENDIMENTO DELE,OUTRO ATENDIMENTO MEU");
}

TEST_F(ProntuarioImpressos, TemplateSearchIsBoundAndAnotherUsersTemplateStays)
{
    modelo(QStringLiteral("ATESTADO D'AGUA"), rtfDe(QStringLiteral("a")), QStringLiteral("ATESTADO"), QStringLiteral("A5"), 1);
    modelo(QStringLiteral("RECEITA 100% SIMPLES"), rtfDe(QStringLiteral("b")), QStringLiteral("RECEITA"), QStringLiteral("A5"), 0);
    modelo(QStringLiteral("RECEITA DE OUTRO"), rtfDe(QStringLiteral("c")), QStringLiteral("RECEITA"), QStringLiteral("A5"), 2);
    // All three templates now belong to user 8, so those still listed for user 7 can be seen but
    // neither changed nor deleted.
    executa("UPDATE RECEITA SET USER1 = 8");
    TfrImpresso& f = abre();
    f.PageControl1->setCurrentWidget(f.TabCadastro);
    const struct {
        const char* busca;
        int achados;
    } casos[] = {{"", 2}, {"d'agua", 1}, {"100%", 1}, {"0%", 1}, {"%", 1}, {"_", 0}, {"OUTRO", 0}};
    // The typed text is matched literally and in either case. As a wildcard "%" would find both
    // visible templates, but only one title contains the character, and "_" finds none. The
    // apostrophe in "d'agua" would end a string pasted into the SQL. "OUTRO" finds nothing because
    // that template is outside this user's list, which is also why the empty search gives two of
    // the three.
    for (const auto& c : casos) {
        f.Edit4->setText(QString::fromUtf8(c.busca));
        f.Edit4Change();
        EXPECT_EQ(f.TabReceita->recordCount(), c.achados) << c.busca;
    }
    // The search is emptied first so that the count after choosing a kind comes from the kind
    // alone.
    f.Edit4->clear();
    f.Edit4Change();
    // The record's kinds: the filter keeps "ATESTADO" templates only.
    EXPECT_GE(f.ComboTipoModelo->findText(QStringLiteral("ORIENTAÇÕES")), 0);
    f.cbTipoReceita->setCurrentText(QStringLiteral("ATESTADO"));
    EXPECT_EQ(f.TabReceita->recordCount(), 1);
    f.cbTipoReceita->setCurrentText(QStringLiteral("TODOS"));
    // Changing and deleting are refused with the same message, but edit() also throws, while the
    // delete handler returns and leaves the row in place.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Atenção, não é possivel alterar a Receita que não foi criada pelo seu usuário"));
    EXPECT_THROW(f.TabReceita->edit(), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Atenção, não é possivel alterar a Receita que não foi criada pelo seu usuário"));
    f.BotaoExcluirModeloClick();
    mensagens->verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RECEITA").toInt(), 3);
}

TEST_F(ProntuarioImpressos, NovoLaudoBecomesAReportWithPhotosPrintedWithTheMarkedPictures)
{
    modelo(QStringLiteral("LAUDO ENDOSCOPIA"), rtfDe(QStringLiteral("Mucosa normal.")), QStringLiteral("LAUDOS"), QStringLiteral("A4"), 1);
    TfrImpresso& f = abre();
    f.PageControl1->setCurrentWidget(f.TabCadastro);
    f.BotaoIncluirImpressoClick();
    f.CPSImpresso->fieldByName(QStringLiteral("TITULO"))->setValue(QStringLiteral("NOVO LAUDO"));
    f.BotaoGravarImpressoClick();
    // Saving under the title "NOVO LAUDO" asks for the images window once. The number it passes is
    // the key of the document just saved, and the checks below follow that key.
    ASSERT_EQ(imagensPedidas.size(), 1);
    const int indice = imagensPedidas[0];
    ASSERT_TRUE(f.TabReceita->locate(QStringLiteral("TITULO"), {QStringLiteral("LAUDO ENDOSCOPIA")}));
    // The template under the cursor is written into the document just created: the row keeps its
    // INDICE while the title, text and CABECALHO change. The pictures attached through that INDICE
    // therefore stay with the report.
    f.CriaImpressoDoModelo();
    EXPECT_EQ(valor("SELECT TITULO || '|' || CABECALHO FROM CPSIMPRESSO WHERE INDICE = :P0", {indice}).toString(),
              QStringLiteral("LAUDO ENDOSCOPIA|L"));
    EXPECT_EQ(s(text::plainTextOf(valor("SELECT TEXTO FROM CPSIMPRESSO WHERE INDICE = :P0", {indice}).toString()).trimmed()),
              "Mucosa normal.");

    // Two of the three pictures are marked. The unmarked 61 sits between them, so a choice made by
    // order instead of by mark would let it in.
    foto(60, QStringLiteral("ImagLaudo") + QString::number(indice), "S");
    foto(61, QStringLiteral("ImagLaudo") + QString::number(indice), "N");
    foto(62, QStringLiteral("ImagLaudo") + QString::number(indice), "S");
    EXPECT_EQ(FotosDoLaudo(indice, 4).size(), 2);
    impressoes.clear();
    f.ImpCadImpClick();
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_FALSE(impressoes[0].direto);
    const QString texto = textoDe(impressoes[0].doc);
    // The photo page: patient, signature; the text does not print on it.
    EXPECT_TRUE(texto.contains(QStringLiteral("Nome: MARIA"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("CRM 5555 / MG"))) << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("Mucosa")));
    // The capture writes "[imagem]" for each picture, so exactly two means both marked photos and
    // no other image on the page.
    EXPECT_EQ(report::captureText(impressoes[0].doc).find(QStringLiteral("[imagem]")).size(), 2u);

    // The six-picture form prints title and text, the pictures on a page of their own.
    parametro(QStringLiteral("Exibe46imagens"), QStringLiteral("6"));
    impressoes.clear();
    // The parameter was set after the first print, so the same open window has to read it again at
    // each print.
    f.ImpCadImpClick();
    ASSERT_EQ(impressoes.size(), 1u);
    const QString seis = textoDe(impressoes[0].doc);
    EXPECT_TRUE(seis.contains(QStringLiteral("LAUDO ENDOSCOPIA")));
    EXPECT_TRUE(seis.contains(QStringLiteral("IMAGENS")));
    // One page for the title and text, one for the pictures.
    EXPECT_EQ(impressoes[0].doc.pages.size(), 2u);
}

TEST_F(ProntuarioImpressos, AppendingATemplateAddsItsTextAfterTheDocumentsAndLeavesItInEditing)
{
    modelo(QStringLiteral("ORIENTACOES"), rtfDe(QStringLiteral("Repouso relativo.")), QStringLiteral("ORIENTAÇÕES"), QStringLiteral("A4"), 1);
    documentoDe(QStringLiteral("RECEITA"), 7, QDateTime::currentDateTime());
    TfrImpresso& f = abre();
    f.PageControl1->setCurrentWidget(f.TabCadastro);
    ASSERT_TRUE(f.TabReceita->locate(QStringLiteral("TITULO"), {QStringLiteral("ORIENTACOES")}));
    // The action works on the template under the cursor, hence the locate before it.
    f.AdicionarImpresso1->trigger();
    // The joined text is only in the editor at this point. The document stays in editing, with the
    // toolbar showing, until the save below writes it to the table.
    EXPECT_EQ(f.CPSImpresso->state(), db::State::Edit);
    EXPECT_TRUE(f.ToolBar->isVisible());
    f.BotaoGravarImpressoClick();
    // The row is looked up by the template's title because appending also replaces the document's
    // own, which was "RECEITA". The old text must come first and the template's last.
    const QString corpo = text::plainTextOf(valor("SELECT TEXTO FROM CPSIMPRESSO WHERE TITULO = 'ORIENTACOES'").toString());
    EXPECT_TRUE(corpo.startsWith(QStringLiteral("texto"))) << s(corpo);
    EXPECT_TRUE(corpo.trimmed().endsWith(QStringLiteral("Repouso relativo."))) << s(corpo);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSIMPRESSO").toInt(), 1);
    EXPECT_FALSE(f.ToolBar->isVisible());

    // With the user's choice, the double click appends as well.
    executa("INSERT INTO USUARIOCONFIG (INDICE, USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (1, 7, :P0, 'ADICIONARRECEITACOMDUPLOCLICK', 'S')",
            {Arquivos::NomeSistema.toUpper()});
    // Now the same call that otherwise makes a document out of the template has to append to the
    // open one, and the count staying at 1 shows it. The setting is stored for user 7 under the
    // system's name in capitals.
    f.CriaImpressoDoModelo();
    f.BotaoGravarImpressoClick();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSIMPRESSO").toInt(), 1);
}

TEST_F(ProntuarioImpressos, TheToolbarFollowsTheCaretAndFormatsWhatIsTypedNext)
{
    TfrImpresso& f = abre();
    f.PageControl1->setCurrentWidget(f.TabCadastro);
    f.BotaoIncluirImpressoClick();
    ui::DBRichEdit* editor = f.EditorCadReceita;
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    // Nothing is selected, so the click changes only the format of what is typed next: "abc" stays
    // plain and "def" comes out bold.
    f.ToolBar->Negrito->click();
    QTest::keyClicks(editor, QStringLiteral("def"));
    QTextCursor c(editor->document());
    // charFormat() describes the character before the position, so 2 reads the "b" and 5 reads the
    // "e" of "abcdef". Both lie inside their run, away from the border between the formats.
    c.setPosition(2);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
    c.setPosition(5);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);

    // textCursor() returns a copy, so it is handed back to the editor once the new paragraph is in
    // place. Centring and bullets then apply to that paragraph and not to the first one.
    QTextCursor quebra = editor->textCursor();
    quebra.insertBlock();
    editor->setTextCursor(quebra);
    f.ToolBar->Centro->click();
    f.ToolBar->Marcadores->click();
    QTest::keyClicks(editor, QStringLiteral("item"));
    // A fresh cursor starts at position 0, in the plain first paragraph, so both paragraph buttons
    // have to go off again.
    QTextCursor inicio(editor->document());
    editor->setTextCursor(inicio);
    EXPECT_FALSE(f.ToolBar->Centro->isChecked());
    EXPECT_FALSE(f.ToolBar->Marcadores->isChecked());
    QTextCursor fim(editor->document());
    fim.movePosition(QTextCursor::End);
    editor->setTextCursor(fim);
    // Back at the end, centring and bullets come from the last paragraph, while bold was carried
    // into it from the run typed before the break.
    EXPECT_TRUE(f.ToolBar->Centro->isChecked());
    EXPECT_TRUE(f.ToolBar->Marcadores->isChecked());
    EXPECT_TRUE(f.ToolBar->Negrito->isChecked());
    // Cancelling with typed text asks first; the scripted Yes is what lets the edit be dropped.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar as mudanças?"), ui::Answer::Yes);
    f.BotaoCancelarImpressoClick();
    mensagens->verifyDone();
    EXPECT_EQ(f.CPSImpresso->state(), db::State::Browse);
}

TEST_F(ProntuarioImpressos, TheRecordsA4PrintTakesItsOwnMarginsAndFooterPlace)
{
    // A company parameter set or changed.
    const auto poe = [this](const QString& nome, const QString& valor) {
        // Names and values are parallel lists, and indexOf finds the first match. A known name is
        // therefore overwritten in its place instead of being added a second time.
        const int i = int(cache.VetorConfig.indexOf(nome));
        if (i >= 0) cache.VetorConfigVal[i] = valor;
        else parametro(nome, valor);
    };
    poe(QStringLiteral("RM_MARGEM_SUP"), QStringLiteral("20"));
    poe(QStringLiteral("RM_MARGEM_RDPE"), QStringLiteral("90"));
    const int doc = documento(QStringLiteral("Atestado"), rtfDe(QStringLiteral("Atesto")), QStringLiteral("A4"), QStringLiteral("S"));
    abre();
    vaiPara(doc);
    const struct {
        const char* baixo;
        bool embaixo;
    } casos[] = {{"S", false}, {"N", true}, {"n", true}};
    // RM_RDEP_BAIXO reads the other way round from rodapeEmbaixo: "S" gives false, "N" in either
    // case gives true. The margin of 20 comes out as 30, ten more than the parameter, while the
    // footer takes its 90 unchanged.
    for (const auto& c : casos) {
        poe(QStringLiteral("RM_RDEP_BAIXO"), QString::fromLatin1(c.baixo));
        frame->ImprimirA4();
        EXPECT_EQ(ReceitaA4().rodapeEmbaixo, c.embaixo) << c.baixo;
        EXPECT_DOUBLE_EQ(ReceitaA4().margemSuperior, 30);
        EXPECT_DOUBLE_EQ(ReceitaA4().alturaRodape, 90);
        EXPECT_DOUBLE_EQ(ReceitaA4().alturaCabecalho, 103);
    }
    // Without them the record prints as the other windows do.
    poe(QStringLiteral("RM_MARGEM_SUP"), QString());
    poe(QStringLiteral("RM_MARGEM_RDPE"), QString());
    poe(QStringLiteral("RM_RDEP_BAIXO"), QString());
    opcao(QStringLiteral("assinaturaembaixo"), QStringLiteral("SIM"));
    frame->ImprimirA4();
    EXPECT_TRUE(ReceitaA4().rodapeEmbaixo);
    EXPECT_DOUBLE_EQ(ReceitaA4().margemSuperior, 10);
    EXPECT_DOUBLE_EQ(ReceitaA4().alturaRodape, 160);
    ASSERT_FALSE(impressoes.empty());
    // Three prints from the cases and one with the parameters emptied.
    EXPECT_EQ(impressoes.size(), 4u);
}

// Keeps a TBancoImagens window open for the length of a test. It starts with no pictures loaded;
// each test calls AbreImagens with the record type it wants.
class BancoRegistro : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        banco = std::make_unique<TBancoImagens>();
        banco->resize(900, 600);
        banco->show();
    }
    void TearDown() override
    {
        banco.reset();
        ImpressosFixture::TearDown();
    }
    QString valorImagens(const char* sql)
    {
        // Reads through the pictures' own connection. Only the first column of the first row is
        // returned, and no row at all gives an empty string.
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QString::fromLatin1(sql));
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString();
    }
    std::unique_ptr<TBancoImagens> banco;
};

TEST_F(BancoRegistro, ObservationsAreCommittedAndTitlesSortBothWays)
{
    db::Query q(sgbd->Imagens, sgbd->TransImagens);
    q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, EXTENSAO) VALUES (:N, 'cps1', :NOME, 'PDF')"));
    for (const auto& [n, nome] : {std::pair{1, "BETA"}, std::pair{2, "ALFA"}, std::pair{3, "GAMA"}}) {
        q.setParam(QStringLiteral("N"), n);
        q.setParam(QStringLiteral("NOME"), QString::fromLatin1(nome));
        q.execSQL();
    }
    sgbd->TransImagens->commit();
    banco->AbreImagens(QStringLiteral("cps1"));
    EXPECT_EQ(s(banco->Estado->text()), "Navegando...");
    EXPECT_FALSE(banco->Confirmar->isEnabled());

    // The status text and the Confirmar button follow the dataset's state, so no click is needed
    // to switch them.
    banco->Imag->edit();
    EXPECT_EQ(s(banco->Estado->text()), "Editando...");
    EXPECT_TRUE(banco->Confirmar->isEnabled());
    banco->Imag->fieldByName(QStringLiteral("DESCRICAO"))->setValue(QStringLiteral("Assinado pelo paciente"));
    banco->ConfirmarClick();
    EXPECT_EQ(s(banco->Estado->text()), "Navegando...");
    // A change that ConfirmarClick had left uncommitted would be lost here, so finding it
    // afterwards proves the commit. USER2 was not set by the test and must hold the logged user.
    sgbd->TransImagens->rollback();
    EXPECT_EQ(valorImagens("SELECT DESCRICAO FROM IMAGENS WHERE NUMERO = 1"), QStringLiteral("Assinado pelo paciente"));
    EXPECT_EQ(valorImagens("SELECT USER2 FROM IMAGENS WHERE NUMERO = 1"), QStringLiteral("7"));

    banco->AbreImagens(QStringLiteral("cps1"));
    const auto nomes = [this] {
        QStringList t;
        for (banco->Imag->first(); !banco->Imag->eof(); banco->Imag->next()) t << banco->Imag->fieldByName(QStringLiteral("NOME"))->asString();
        return t.join(u',');
    };
    // The first click on the name column sorts downwards and the second upwards. The rows went in
    // as BETA, ALFA, GAMA, so neither result can be mere insertion order.
    banco->DBGrid4TitleClick(1);
    EXPECT_EQ(s(nomes()), "GAMA,BETA,ALFA");
    banco->DBGrid4TitleClick(1);
    EXPECT_EQ(s(nomes()), "ALFA,BETA,GAMA");
    banco->Imag->first();
    // Steps to the following row, from ALFA to BETA in the ascending order left by the last click.
    banco->SpeedButton5Click();
    EXPECT_EQ(s(banco->Imag->fieldByName(QStringLiteral("NOME"))->asString()), "BETA");
    banco->SpeedButton3Click();
    EXPECT_TRUE(banco->DBGrid4->isHidden());
    banco->SpeedButton3Click();
    EXPECT_FALSE(banco->DBGrid4->isHidden());
}

TEST_F(BancoRegistro, IdentityDocumentsGoToTheAttendancesPatient)
{
    banco->AbreImagens(QStringLiteral("cps1"));
    QAction* identidade = nullptr;
    // The action is found by its caption, so renaming the menu item breaks this test.
    for (QAction* a : banco->PopupMenu1->actions())
        if (a->text() == QLatin1String("IDENTIDADE FRENTE")) identidade = a;
    ASSERT_NE(identidade, nullptr);
    EXPECT_EQ(s(TBancoImagens::SemAcelerador(QStringLiteral("&FOTO"))), "FOTO");
    // Triggering the item sets the name and owner of the next picture saved. Although the window
    // is open on cps1, an identity document is filed under paciente1, the patient of that
    // attendance.
    identidade->trigger();
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(banco->GravaImagem(img));
    EXPECT_EQ(valorImagens("SELECT TIPO || '|' || NOME FROM IMAGENS"), QStringLiteral("paciente1|IDENTIDADE FRENTE"));
}

// "Imagens do Laudo" lists the pictures of its report only, and "Imprimir
// Laudo" previews the report with the ticked ones.
TEST_F(ProntuarioImpressos, TheReportImagesWindowListsItsPicturesAndPrintsTheTickedOnes)
{
    const QDateTime agora = QDateTime::currentDateTime();
    const int laudo = documentoDe(QStringLiteral("LAUDO"), 7, agora);
    const int outro = documentoDe(QStringLiteral("OUTRO"), 7, agora);
    // 62 is unticked but still belongs in the list, while 63 hangs on another report and must not
    // appear.
    foto(61, QStringLiteral("ImagLaudo") + QString::number(laudo), "S");
    foto(62, QStringLiteral("ImagLaudo") + QString::number(laudo), "N");
    foto(63, QStringLiteral("ImagLaudo") + QString::number(outro), "S");
    std::vector<report::Document> previstos;
    // Catches the previews in a local vector held by reference, so the handler is removed below
    // before the first ASSERT can leave the test.
    receita::setMostrador([&previstos](const report::Document& d, bool) { previstos.push_back(d); });
    TImagensLaudo janela;
    // The report's number has to be set before Abre(), which fills the list from it.
    janela.IndiceLaudo = laudo;
    janela.Abre();
    QStringList numeros;
    for (janela.BancoImagensLaudo->Imag->first(); !janela.BancoImagensLaudo->Imag->eof(); janela.BancoImagensLaudo->Imag->next())
        numeros << janela.BancoImagensLaudo->Imag->fieldByName(QStringLiteral("NUMERO"))->asString();
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("61"), QStringLiteral("62")}));
    janela.findChild<QPushButton*>(QStringLiteral("ImprimirLaudo"))->click();
    receita::setMostrador({});
    ASSERT_EQ(previstos.size(), 1u);
    int figuras = 0;
    for (const auto& p : previstos[0].pages)
        for (const auto& e : p.elements)
            if (!e.image.isNull()) ++figuras;
    // One ticked picture; the company logo is absent in the fixture.
    EXPECT_EQ(figuras, 1);
}

}  // namespace
