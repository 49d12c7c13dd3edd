// The documents component as the inpatient record hosts it: documents from
// templates with variables, whose templates are the professional's own or
// public, and their prints on A4, A5, two A5 on a landscape A4 and the
// reports with four or six pictures.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtPdf/QPdfDocument>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "clinical_documents/FormVariaveisRec.h"
#include "clinical_documents/frImpresso.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBRichEdit.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Opens the documents frame in its inpatient mode on attendance 1 and checks what it lists, stores
// and prints. Templates, documents and user choices are inserted before abre(), which loads the
// frame; document rows changed by SQL afterwards need another Load(1). Company parameters such as
// ReceitaA5Dupla may be set later and take effect at the next print. Prints end up in impressoes,
// from where imprime() hands them to the text capture or to the PDF helpers.
class ImpressosInternacao : public ImpressosFixture {
protected:
    void TearDown() override
    {
        // The frame is destroyed before the base fixture takes down what it works on. The
        // variables callback is set through a free function and outlives the test object, and the
        // one set below captures locals by reference, so it has to be cleared here.
        frame.reset();
        setMostraVariaveis({});
        ImpressosFixture::TearDown();
    }
    // Creates, shows and loads the frame, and returns a reference that holds until the next abre()
    // or TearDown. The inpatient mode is set before Load. The callback for the report's pictures
    // is replaced by one that does nothing, so no other window opens, and pending events are
    // processed before a test touches the controls.
    TfrImpresso& abre()
    {
        frame = std::make_unique<TfrImpresso>();
        frame->ModoInternacao();
        frame->abreImagensLaudo = [](int) {};
        frame->resize(1000, 600);
        frame->show();
        frame->Load(1);
        frame->PageControl1->setCurrentWidget(frame->TabCadastro);
        QApplication::processEvents();
        return *frame;
    }
    // Walks the frame's own template dataset, so it sees exactly the filter in force, and leaves
    // it at the end; a test that needs a certain template must locate it afterwards. Sorting makes
    // the comparison independent of the query's order.
    QStringList titulosModelos() const
    {
        QStringList t;
        db::DataSet* r = frame->TabReceita;
        for (r->first(); !r->eof(); r->next()) t << r->fieldByName(QStringLiteral("TITULO"))->asString();
        t.sort();
        return t;
    }
    // Prints the current document by its button; the one print made.
    report::Document imprime()
    {
        // Emptied first so that entry 0 is the print made now. It stays there after the return,
        // and the picture test reads its direto flag from it.
        impressoes.clear();
        frame->ImpCadImpClick();
        EXPECT_EQ(impressoes.size(), 1u);
        // EXPECT does not stop the function, so an empty list gives back an empty document instead
        // of being indexed.
        return impressoes.empty() ? report::Document{} : impressoes[0].doc;
    }
    static QByteArray jpeg(QColor cor)
    {
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(cor);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
        return b;
    }
    // Stores one selected picture. TIPO ties it to its report: for a document with INDICE 5 it
    // would be "ImagLaudo5".
    void foto(int numero, const QString& tipo)
    {
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM, EXTENSAO, SELECIONADO) VALUES (:N, :T, 'FOTO', :I, 'JPG', 'S')"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("T"), tipo);
        // The hue moves 40 degrees per number, so neighbours differ: 71 gives 320, 72 gives 0 and
        // 73 gives 40.
        q.setParam(QStringLiteral("I"), jpeg(QColor::fromHsv(numero * 40 % 360, 200, 200)));
        q.execSQL();
        // The pictures have a transaction of their own; committing it makes the row visible to the
        // frame's reading.
        sgbd->TransImagens->commit();
    }
    // The document written to PDF and read back: its pages.
    struct Pdf {
        // Declared before the PDF so that it is destroyed after it: the document lets go of its
        // file before the folder is removed.
        QTemporaryDir dir;
        QPdfDocument pdf;
    };
    // Measures the paper in the exported file itself and not in the report's description of it.
    // The result lives on the heap because a QPdfDocument can be neither copied nor moved, and the
    // caller must hold it while reading pages.
    std::unique_ptr<Pdf> pdf(const report::Document& doc)
    {
        auto p = std::make_unique<Pdf>();
        const QString arquivo = QDir(p->dir.path()).filePath(QStringLiteral("impresso.pdf"));
        EXPECT_TRUE(report::exportPdf(doc, arquivo));
        EXPECT_EQ(p->pdf.load(arquivo), QPdfDocument::Error::None);
        return p;
    }
    // Saves the first page as a picture for viewing when TAV_RETRATOS names a folder; otherwise it
    // does nothing, and it never affects a result.
    static void retrato(const report::Document& doc, const char* nome)
    {
        const QString retratos = qEnvironmentVariable("TAV_RETRATOS");
        if (!retratos.isEmpty()) report::renderPageImage(doc, 0, 80).save(QDir(retratos).filePath(QString::fromLatin1(nome)));
    }

    // A company parameter set or changed.
    void poe(const QString& nome, const QString& valor)
    {
        // Names and values sit in two parallel lists, so the index found in one is used in the
        // other. The picture test sets the same name three times and needs the value replaced in
        // place, not entered again.
        const int i = int(cache.VetorConfig.indexOf(nome));
        if (i >= 0) cache.VetorConfigVal[i] = valor;
        else parametro(nome, valor);
    }

    // Stores a choice of user 7, with the system and parameter names in upper case. The session's
    // remembered parameters are then dropped, so the next reading goes to the new row.
    void porUsuario(const QString& nome, const QString& valor)
    {
        executa("INSERT INTO USUARIOCONFIG (INDICE, USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (:P0, 7, :P1, :P2, :P3)",
                {++chaveConfig, Arquivos::NomeSistema.toUpper(), nome.toUpper(), valor});
        EsqueceParametrosSessao();
    }

    std::unique_ptr<TfrImpresso> frame;
    // Last INDICE used in USUARIOCONFIG. It is raised before use, so the first row gets 1, and
    // each test starts over because Google Test builds a new fixture object for it.
    int chaveConfig = 0;
};

// Millimetres of a PDF page's size in points.
double mm(double pontos) { return pontos * 25.4 / 72.0; }

TEST_F(ImpressosInternacao, EveryVariableIsFilledAndTypedRtfCharactersStayText)
{
    // The patient's certificate: each variable typed for MARIA of the fixture.
    const QString corpo = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Atesto que <%NOME%>, <%IDADE%> anos, "
                                         "atendida em <%DATA%>, necessita de <%DIAS%> dias de repouso.\\par "
                                         "Obs.: <%OBS%>\\par Assinado: <%NOME%>}");
    modelo(QStringLiteral("ATESTADO INTERNACAO"), corpo, QStringLiteral("ATESTADO"), QStringLiteral("A5"), 1);
    // One entry per marker, in the order of the text, and not one per name: NOME occurs twice and
    // gets two rows, filled with MARIA and Dra. Ana.
    const QStringList esperadas = {QStringLiteral("NOME"), QStringLiteral("IDADE"), QStringLiteral("DATA"),
                                   QStringLiteral("DIAS"), QStringLiteral("OBS"), QStringLiteral("NOME")};
    // The OBS value is made of RTF syntax. Put into the text as it is, its braces would open a
    // group and \par would break the line, so the stored text only matches if they are escaped.
    const QStringList valores = {QStringLiteral("MARIA"), QStringLiteral("45"), QStringLiteral("10/03/2026"),
                                 QStringLiteral("3"), QStringLiteral("dose {\\b 2} \\par C:\\temp"), QStringLiteral("Dra. Ana")};
    // Takes the place of the variables dialog: checks the names in column 0, types the values into
    // column 1 and returns Accepted as if the user had confirmed. It must be set before
    // CriaImpressoDoModelo asks for the variables.
    setMostraVariaveis([&](TFormVariaveisRec& d) {
        EXPECT_EQ(s(d.PanelTitulo->text()), "ATESTADO INTERNACAO");
        EXPECT_EQ(d.Grid->rowCount(), int(esperadas.size()));
        // Bounded by both counts, so a wrong number of rows shows as a failed expectation and not
        // as an access past the end of either list.
        for (int i = 0; i < d.Grid->rowCount() && i < int(valores.size()); ++i) {
            EXPECT_EQ(s(d.Grid->item(i, 0)->text()), s(esperadas[i]));
            d.Grid->item(i, 1)->setText(valores[i]);
        }
        return int(QDialog::Accepted);
    });
    TfrImpresso& f = abre();
    // The new document is made from the template the dataset stands on, so the row must be found
    // first.
    ASSERT_TRUE(f.TabReceita->locate(QStringLiteral("TITULO"), {QStringLiteral("ATESTADO INTERNACAO")}));
    f.CriaImpressoDoModelo();
    // Saves only if the new document is still being inserted or edited; the checks below read the
    // table, not the dataset.
    if (f.CPSImpresso->state() != db::State::Browse) f.BotaoGravarImpressoClick();
    const QString gravado = valorGravado("SELECT TEXTO FROM CPSIMPRESSO WHERE CODIGOCPS = 1").toString();
    ASSERT_TRUE(text::isRtf(gravado)) << s(gravado);
    // Worked out by hand: each marker replaced by its own row's value; the
    // braces and backslashes typed print as they were typed.
    EXPECT_EQ(s(text::plainTextOf(gravado).trimmed()),
              "Atesto que MARIA, 45 anos, atendida em 10/03/2026, necessita de 3 dias de repouso.\n"
              "Obs.: dose {\\b 2} \\par C:\\temp\nAssinado: Dra. Ana");
    // The title and the A5 paper were given to the template alone, so finding them here shows that
    // they were carried over to the document.
    EXPECT_EQ(s(valorGravado("SELECT TITULO || '|' || PAPEL FROM CPSIMPRESSO WHERE CODIGOCPS = 1").toString()),
              "ATESTADO INTERNACAO|A5");
    // The print shows the same text: nothing typed became formatting.
    const QString impresso = report::captureText(imprime()).texts().join(QLatin1Char('|'));
    EXPECT_TRUE(impresso.contains(QStringLiteral("\nObs.: dose {\\b 2} \\par C:\\temp\nAssinado: Dra. Ana"))) << s(impresso);
}

TEST_F(ImpressosInternacao, AnotherProfessionalsTemplateIsNeverListed)
{
    // The last argument is the template's owner: 0 is public, 1 the professional in use and 2 a
    // colleague.
    modelo(QStringLiteral("PUBLICO"), rtfDe(QStringLiteral("a")), QStringLiteral("RECEITA"), QStringLiteral("A4"), 0);
    modelo(QStringLiteral("MEU"), rtfDe(QStringLiteral("b")), QStringLiteral("RECEITA"), QStringLiteral("A4"), 1);
    modelo(QStringLiteral("DO COLEGA"), rtfDe(QStringLiteral("c")), QStringLiteral("RECEITA"), QStringLiteral("A4"), 2);
    TfrImpresso& f = abre();
    EXPECT_EQ(titulosModelos(), (QStringList{QStringLiteral("MEU"), QStringLiteral("PUBLICO")}));
    // Narrows the list to the professional's own templates; the other menu entry below adds the
    // public ones again, but not the colleague's.
    f.SomenteMinhas1->trigger();
    EXPECT_EQ(titulosModelos(), (QStringList{QStringLiteral("MEU")}));
    f.ReceitasPublicas1->trigger();
    EXPECT_EQ(titulosModelos(), (QStringList{QStringLiteral("MEU"), QStringLiteral("PUBLICO")}));
    // A title search for the colleague's template still finds nothing of it.
    f.Edit4->setText(QStringLiteral("colega"));
    f.BuscaReceitaChange();
    EXPECT_TRUE(titulosModelos().isEmpty()) << s(titulosModelos().join(QLatin1Char(',')));
    // The letter is in "MEU" and in "DO COLEGA" but not in "PUBLICO", so a result of MEU alone
    // shows both the title search and the owner filter at work.
    f.Edit4->setText(QStringLiteral("e"));
    f.BuscaReceitaChange();
    EXPECT_EQ(titulosModelos(), (QStringList{QStringLiteral("MEU")}));
}

TEST_F(ImpressosInternacao, TheUsersChoiceShowsOnlyOwnTemplatesAgainOnEverySearch)
{
    modelo(QStringLiteral("PUBLICO"), rtfDe(QStringLiteral("a")), QStringLiteral("RECEITA"), QStringLiteral("A4"), 0);
    modelo(QStringLiteral("MEU"), rtfDe(QStringLiteral("b")), QStringLiteral("RECEITA"), QStringLiteral("A4"), 1);
    // Stored before abre(), because the frame takes the choice up as it opens: the list starts
    // narrowed and the menu entry already ticked.
    porUsuario(QStringLiteral("Mostrasoasminhas"), QStringLiteral("S"));
    TfrImpresso& f = abre();
    EXPECT_EQ(titulosModelos(), (QStringList{QStringLiteral("MEU")}));
    EXPECT_TRUE(f.SomenteMinhas1->isChecked());
    // The menu widens the list for the moment without changing the stored choice.
    f.ReceitasPublicas1->trigger();
    EXPECT_EQ(titulosModelos(), (QStringList{QStringLiteral("MEU"), QStringLiteral("PUBLICO")}));
    // Both titles contain a "u", so the search text cannot be what removes PUBLICO; it is the
    // user's choice, applied again by the search.
    f.Edit4->setText(QStringLiteral("u"));
    f.BuscaReceitaChange();
    EXPECT_EQ(titulosModelos(), (QStringList{QStringLiteral("MEU")}));
}

TEST_F(ImpressosInternacao, TheInstallationsStandardPrescriptionStartsANewDocument)
{
    modelo(QStringLiteral("RECEITA PADRAO"), rtfDe(QStringLiteral("Dieta livre.")), QStringLiteral("RECEITA"), QStringLiteral("A5"), 0);
    TfrImpresso& f = abre();
    // With the installation key off, the new document starts without a title, though a template
    // called RECEITA PADRAO exists.
    f.BotaoIncluirImpressoClick();
    EXPECT_TRUE(f.CPSImpresso->fieldByName(QStringLiteral("TITULO"))->asString().isEmpty());
    // Drops the unsaved row so that the next inclusion starts from a dataset at rest.
    f.CPSImpresso->cancel();
    setChaveInstalacao(QStringLiteral("ReceitaPadraoInstalacao"), true);
    f.BotaoIncluirImpressoClick();
    // Switched off right after the click and before the checks, so a failing one cannot leave the
    // key on for other tests.
    setChaveInstalacao(QStringLiteral("ReceitaPadraoInstalacao"), false);
    EXPECT_EQ(s(f.CPSImpresso->fieldByName(QStringLiteral("TITULO"))->asString()), "RECEITA PADRAO");
    EXPECT_EQ(s(text::plainTextOf(f.CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->asString()).trimmed()), "Dieta livre.");
    f.CPSImpresso->cancel();
}

TEST_F(ImpressosInternacao, EachPaperPrintsOnItsSheetAndTwoA5HalvesAreTheSame)
{
    // With this option the single sheet is headed by the document's own title instead of
    // "Receituário", which tells it apart from the double print below.
    opcao(QStringLiteral("imprimetituloreceita"), QStringLiteral("SIM"));
    documento(QStringLiteral("RECEITA DE ALTA"), rtfDe(QStringLiteral("Dipirona 500 mg de 6/6 horas.")), QStringLiteral("A5"));
    TfrImpresso& f = abre();
    EXPECT_TRUE(f.CheckBox7->isChecked());  // straight to the printer at start
    auto* botao = f.findChild<QPushButton*>(QStringLiteral("ImpCadImp"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(s(botao->text()), "Receita Médica");
    auto* gerados = f.findChild<QLabel*>(QStringLiteral("LabelImpressosGerados"));
    ASSERT_NE(gerados, nullptr);
    EXPECT_EQ(s(gerados->text()), "Abaixo Impressos Gerados para o Paciente");
    f.CheckBox7->setChecked(false);         // preview

    // One A5 sheet titled with the document.
    const report::Document a5 = imprime();
    {
        auto p = pdf(a5);
        ASSERT_EQ(p->pdf.pageCount(), 1);
        // A5 is 148 mm wide, about 419.5 points. The half millimetre allowed covers a size rounded
        // to whole points: 420 points are 148.17 mm.
        EXPECT_NEAR(mm(p->pdf.pagePointSize(0).width()), 148, 0.5);
        EXPECT_NEAR(mm(p->pdf.pagePointSize(0).height()), 210, 0.5);
        const report::TextCapture c = report::captureText(a5);
        EXPECT_TRUE(c.contains(QStringLiteral("RECEITA DE ALTA"))) << s(c.toString());
        EXPECT_FALSE(c.contains(QStringLiteral("Receituário")));
    }
    retrato(a5, "internacao_a5.png");

    // Two copies titled "Receituário" on one landscape A4 sheet.
    parametro(QStringLiteral("ReceitaA5Dupla"), QStringLiteral("S"));
    const report::Document duplo = imprime();
    {
        auto p = pdf(duplo);
        ASSERT_EQ(p->pdf.pageCount(), 1);
        // Landscape A4 is 297 by 210 mm, the same height as an A5 sheet, so each half is 148.5 mm
        // wide.
        EXPECT_NEAR(mm(p->pdf.pagePointSize(0).width()), 297, 0.5);
        EXPECT_NEAR(mm(p->pdf.pagePointSize(0).height()), 210, 0.5);
        EXPECT_EQ(report::captureText(duplo).find(QStringLiteral("Receituário")).size(), 2u);
        EXPECT_FALSE(report::captureText(duplo).contains(QStringLiteral("RECEITA DE ALTA")));
        // 254 dots an inch: the half sheet is 1485 dots exactly.
        const QImage pagina = p->pdf.render(0, QSize(2970, 2100)).convertToFormat(QImage::Format_RGB32);
        // The page was drawn at 10 dots per millimetre, so the cut at 1485 falls on the middle of
        // the sheet and the same x means the same place in both copies.
        const QImage esquerda = pagina.copy(0, 0, 1485, 2100);
        const QImage direita = pagina.copy(1485, 0, 1485, 2100);
        // tinta counts the dark dots of the left half and diferentes the places where the halves
        // disagree.
        qint64 diferentes = 0, tinta = 0;
        for (int y = 0; y < 2100; ++y)
            for (int x = 0; x < 1485; ++x) {
                const QRgb a = esquerda.pixel(x, y), b = direita.pixel(x, y);
                if (qGray(a) < 200) ++tinta;
                // Small shifts in grey at the edges of letters are allowed; a dot counts as
                // different beyond 64 of the 255 steps.
                if (std::abs(qGray(a) - qGray(b)) > 64) ++diferentes;
            }
        EXPECT_GT(tinta, 5000);  // the half holds the document, not a blank
        // Fewer than one differing dot per 200 dark ones: with 20000 dark dots the count must stay
        // below 100.
        EXPECT_LT(diferentes, tinta / 200) << diferentes << " of " << tinta;
    }
    retrato(duplo, "internacao_a5duplo.png");

    // A4 portrait.
    executa("UPDATE CPSIMPRESSO SET PAPEL = 'A4'");
    // The paper was changed by SQL, so the frame has to load the document again before printing
    // it.
    f.Load(1);
    const report::Document a4 = imprime();
    auto p = pdf(a4);
    ASSERT_GE(p->pdf.pageCount(), 1);
    EXPECT_NEAR(mm(p->pdf.pagePointSize(0).width()), 210, 0.5);
    EXPECT_NEAR(mm(p->pdf.pagePointSize(0).height()), 297, 0.5);
    EXPECT_TRUE(report::captureText(a4).contains(QStringLiteral("Dipirona 500 mg de 6/6 horas.")));
    retrato(a4, "internacao_a4.png");
}

TEST_F(ImpressosInternacao, ThePrintLeavesTheCompanyAsItFoundItEvenWhenItFails)
{
    // Company 2 belongs to insurer 10 and has a city of its own, while the attendance is under
    // company 1, so the printed city tells which company headed the sheet.
    executa("INSERT INTO EMPRESAS (RAZAOSOCIAL, CODIGO, CIDADE) VALUES ('FILIAL DO PLANO', 2, 'Contagem')");
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET EMPRESA = 1 WHERE CODIGOCPS = 1");
    // Reopened so that the dataset contains the company just inserted.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // Fixes the starting row: company 1 must be current again after each print.
    ASSERT_TRUE(DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {1}));
    const int indice = documento(QStringLiteral("RECEITA"), rtfDe(QStringLiteral("Repouso.")), QStringLiteral("A5"));
    TfrImpresso& f = abre();
    f.CheckBox7->setChecked(false);
    // Reads the code at the current row of the shared company dataset, which is the position the
    // print moves and must restore.
    const auto empresa = [] { return DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CODIGO"))->asInteger(); };
    // The insurer's company heads the sheet, and is left again after it.
    const QString a5 = report::captureText(imprime()).texts().join(QLatin1Char('|'));
    EXPECT_TRUE(a5.contains(QStringLiteral("Contagem"))) << s(a5);
    EXPECT_EQ(empresa(), 1);
    parametro(QStringLiteral("ReceitaA5Dupla"), QStringLiteral("S"));
    imprime();
    EXPECT_EQ(empresa(), 1);
    // A report with pictures whose picture is no image stops; the company comes back all the same.
    executa("UPDATE CPSIMPRESSO SET CABECALHO = 'L' WHERE INDICE = :P0", {indice});
    f.Load(1);
    db::Query q(sgbd->Imagens, sgbd->TransImagens);
    q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM, EXTENSAO, SELECIONADO) VALUES (90, :T, 'X', :I, 'JPG', 'S')"));
    q.setParam(QStringLiteral("T"), QStringLiteral("ImagLaudo") + QString::number(indice));
    // The row claims to be a JPG but its bytes are plain text, so the picture cannot be decoded
    // and the print breaks off partway, after the point where an ordinary print would have changed
    // company.
    q.setParam(QStringLiteral("I"), QByteArray("nao e imagem"));
    q.execSQL();
    sgbd->TransImagens->commit();
    impressoes.clear();
    // The failure may come as a message, as an exception or as both. Either is accepted, since the
    // test is about the company alone.
    mensagens->allowAny();
    try {
        f.ImpCadImpClick();
    } catch (...) {
    }
    EXPECT_EQ(empresa(), 1);
}

TEST_F(ImpressosInternacao, ImageReportsTakeTheFirstFourOrSixPictures)
{
    // The "L" makes this a report with pictures; its INDICE is needed to tie the pictures to it.
    const int indice = documento(QStringLiteral("LAUDO ENDOSCOPIA"), rtfDe(QStringLiteral("Mucosa normal.")), QStringLiteral("A4"),
                                 QStringLiteral("L"));
    // Seven pictures, numbered 71 to 77, are more than either layout holds, so the counts below
    // show the limit and not the supply.
    for (int n = 1; n <= 7; ++n) foto(70 + n, QStringLiteral("ImagLaudo") + QString::number(indice));
    TfrImpresso& f = abre();
    f.CheckBox7->setChecked(true);  // straight to the printer: the report is previewed all the same
    struct Caso {
        const char* exibe;
        size_t fotos;
    };
    // An empty setting gives the same four pictures as "4"; "6" gives six.
    for (const Caso c : {Caso{"", 4}, Caso{"4", 4}, Caso{"6", 6}}) {
        poe(QStringLiteral("Exibe46imagens"), QString::fromLatin1(c.exibe));
        const report::Document doc = imprime();
        // Ends the test before entry 0 is read if nothing was printed.
        ASSERT_FALSE(impressoes.empty());
        EXPECT_FALSE(impressoes[0].direto) << c.exibe;
        // The capture writes "[imagem]" once for each picture, so the number found is the number
        // of pictures placed in the report.
        EXPECT_EQ(report::captureText(doc).find(QStringLiteral("[imagem]")).size(), c.fotos) << c.exibe;
        auto p = pdf(doc);
        EXPECT_GE(p->pdf.pageCount(), 1);
        EXPECT_NEAR(mm(p->pdf.pagePointSize(0).width()), 210, 0.5);
        retrato(doc, c.fotos == 6 ? "internacao_laudo6.png" : "internacao_laudo4.png");
    }
}

}  // namespace
