// The surgical bulletin's prints: the surgeon's and the anaesthetist's
// reports and the OPME request, read from their text capture.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <vector>

#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "surgery/BoletimComum.h"
#include "surgery/FichaAnestesiaPE.h"
#include "surgery/Ficha_RelatorioAnestesico.h"
#include "surgery/Ficha_RelatorioMedico.h"
#include "surgery/RelatorioOPME.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

// ---- the codes and durations

TEST(BoletimTextos, CodigosPorExtenso)
{
    // Each function maps a stored code to its printed words, and a code outside the table gives
    // empty text. Qt compares a null QString equal to an empty one, so the checks against
    // QString() accept either.
    EXPECT_EQ(boletim::tipoCirurgia(QStringLiteral("1")), QStringLiteral("Eletivo"));
    EXPECT_EQ(boletim::tipoCirurgia(QStringLiteral("2")), QStringLiteral("Emergência"));
    EXPECT_EQ(boletim::tipoCirurgia(QStringLiteral("3")), QString());
    // One code, two names: the surgeon's report and the anaesthetist's.
    EXPECT_EQ(boletim::anestesiaCirurgiao(QStringLiteral("3")), QStringLiteral("Bloqueio com Sedação"));
    // The same code 3 is checked in both functions because the wording differs: "com" is shortened
    // to "c/" for the anaesthetist. Merging the two tables would change one of the reports.
    EXPECT_EQ(boletim::anestesiaAnestesista(QStringLiteral("3")), QStringLiteral("Bloqueio c/Sedação"));
    EXPECT_EQ(boletim::anestesiaCirurgiao(QStringLiteral("2")), QStringLiteral("Geral com Bloqueio"));
    EXPECT_EQ(boletim::anestesiaAnestesista(QStringLiteral("2")), QStringLiteral("Geral c/Bloqueio"));
    EXPECT_EQ(boletim::anestesiaCirurgiao(QStringLiteral("7")), QString());
    EXPECT_EQ(boletim::anestesiaAnestesista(QString()), QString());
    EXPECT_EQ(boletim::potencialCirurgico(QVariant(0)), QStringLiteral("Limpa"));
    EXPECT_EQ(boletim::potencialCirurgico(QVariant(1)), QStringLiteral("Potencialmente Contaminada"));
    EXPECT_EQ(boletim::potencialCirurgico(QVariant(3)), QStringLiteral("Infectada"));
    // A null QVariant converts to 0 with toInt(), and 0 is "Limpa". The null has to be caught
    // before the conversion, or a bulletin with no value would be printed as a clean surgery.
    EXPECT_EQ(boletim::potencialCirurgico(QVariant()), QString());
    EXPECT_EQ(boletim::potencialCirurgico(QVariant(4)), QString());
    // Anything but the cooperative is the hospital, empty included.
    EXPECT_EQ(boletim::tipoCobranca(QStringLiteral("C")), QStringLiteral("TipoCobrança: Cooperativa"));
    EXPECT_EQ(boletim::tipoCobranca(QStringLiteral("H")), QStringLiteral("TipoCobrança: Hospital"));
    EXPECT_EQ(boletim::tipoCobranca(QString()), QStringLiteral("TipoCobrança: Hospital"));
}

// The result is HH:MM:SS text. An end earlier than its start is taken as the following day: 23:30
// to 00:30 on one date is minus 23 hours, and a day added makes 01:00:00. Equal times must stay at
// zero and not become 24 hours, and a missing end gives empty text instead of a zero duration.
TEST(BoletimTextos, Duracao)
{
    const QDate d(2026, 3, 10);
    const struct {
        QDateTime inicio, fim;
        const char* esperado;
    } casos[] = {
        {QDateTime(d, QTime(8, 0)), QDateTime(d, QTime(10, 15, 30)), "02:15:30"},
        // Past midnight, the times typed on one day or on the next.
        {QDateTime(d, QTime(23, 30)), QDateTime(d, QTime(0, 30)), "01:00:00"},
        {QDateTime(d, QTime(23, 30)), QDateTime(d.addDays(1), QTime(0, 30)), "01:00:00"},
        {QDateTime(d, QTime(9, 0)), QDateTime(d, QTime(9, 0)), "00:00:00"},
        {QDateTime(d, QTime(9, 0)), QDateTime(), ""},
    };
    for (const auto& c : casos) EXPECT_EQ(s(boletim::duracao(c.inicio, c.fim)), c.esperado) << c.esperado;
}

// ---- the prints

class BoletimPrints : public AtendimentoFixture {
protected:
    // Adds a second database beside the fixture's own, as one key=value line closed by a line
    // feed. The file is a fresh one, so pictures stored by imagem() in one test are not found by
    // the next.
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    // Seeds the people and codes that boletim() refers to by fixed number: doctor 1 as surgeon, 2
    // as first assistant, 3 as anaesthetist, treatment 40 and CID K35. Changing a number here
    // means changing it there too.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("BoletimPrints"), [this] {
            // MATCHING makes this work whether or not code 6 is already in the table. The three
            // doctors carry it in TIPOCONSELHO, and the "CRM" in expected texts such as "CRM:
            // 5555/MG" comes from this description.
            executa("UPDATE OR INSERT INTO TISS12 (CODIGO, DESCRICAO) VALUES ('6', 'CRM') MATCHING (CODIGO)");
            // An update, not an insert, so it relies on doctor 1 already being in the fixture's
            // rows. With no such row it would change nothing and raise no error, and the surgeon's
            // name would be missing from the prints.
            executa("UPDATE MEDICOS SET A_NOME = 'DR. CIRURGIAO', A_CREMEB = '5555', UFCREMEB = 'MG', TIPOCONSELHO = '6' WHERE A_MEDICOS = 1");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB, UFCREMEB, TIPOCONSELHO) VALUES (2, 'DRA. AUXILIAR', 'S', '6666', 'SP', '6')");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB, UFCREMEB, TIPOCONSELHO) VALUES (3, 'DR. ANESTESISTA', 'S', '7777', 'BA', '6')");
            executa("INSERT INTO CID (CID10, DESCR) VALUES ('K35', 'APENDICITE AGUDA')");
            executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, A_CODAMB) VALUES (40, 'APENDICECTOMIA', '31003079')");
        });
    }
    // Inserts one bulletin for attendance 1. The date, treatment, surgeon and anaesthetist are
    // fixed, and the caller chooses what the tests vary. An auxiliar of 0 is stored as NULL,
    // meaning no first assistant.
    void boletim(int numero, const char* tipoAnest, const char* cobranca, const char* inicio, const char* fim, int auxiliar = 2)
    {
        // Some parameters are used twice. :P0 is the number and also ends the surgeon's text, so
        // "nota 6" and "nota 7" tell two bulletins apart on paper. :P3 and :P4 fill both the
        // surgery's and the anaesthesia's times, so both last equally long.
        executa(QStringLiteral("INSERT INTO NOTASALA1 (NUMERO, DATA, CODIGOINT, TRATAMENTO, TIPO, TIPOANEST, ESTADOCIRURG, RISCOCIRURG, "
                               "TIPOCOBRANCA, CIRURGIAO, AUXILIAR1, ANESTESISTA, CID, INICIOCIR, FINALCIR, INICIOANEST, FINALANEST, "
                               "DIAGNOSTICOPRE, DIAGNOSTICOPOS, RESUMOMEDICO, RESUMOANEST, OPME) VALUES (:P0, '2026-03-10 23:00', 1, 40, '2', "
                               ":P1, 1, 2, :P2, 1, :P5, 3, 'K35', :P3, :P4, :P3, :P4, 'DOR ABDOMINAL', 'APENDICITE', "
                               "'Incisão de McBurney, nota ' || :P0, 'Raquianestesia sem intercorrências', 'Fio absorvível')"),
                {numero, QString::fromLatin1(tipoAnest), QString::fromLatin1(cobranca), QString::fromLatin1(inicio), QString::fromLatin1(fim),
                 auxiliar ? QVariant(auxiliar) : QVariant()});
    }
    // Stores a small real JPEG, so that the report has bytes it can decode and draw. For a
    // doctor's signature, tipo is "medicos" followed by the doctor's number and nome is the
    // picture's name; numero only has to differ between calls within a test.
    void imagem(int numero, const QString& tipo, const QString& nome)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        // A QImage built from a size and format starts with undefined pixels, so it is filled
        // before being saved.
        img.fill(QColor(Qt::blue));
        QByteArray jpg;
        QBuffer b(&jpg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        // The pictures sit in their own database with their own transaction, hence the explicit
        // query here instead of executa(), and the commit at the end that makes the row visible to
        // other transactions.
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (:N, :T, :NOME, :IMG)"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("T"), tipo);
        q.setParam(QStringLiteral("NOME"), nome);
        q.setParam(QStringLiteral("IMG"), jpg);
        q.execSQL();
        SGBD()->TransImagens->commit();
    }
    // The capture records a drawn picture as an item with the text "[imagem]", so counting those
    // items counts the pictures.
    static int imagens(const report::TextCapture& t) { return static_cast<int>(t.find(QStringLiteral("[imagem]")).size()); }
};

TEST_F(BoletimPrints, RelatorioMedicoDeUmBoletim)
{
    // Service 901 is of kind C and 902 of kind M. Of the three CPS2 rows below, only the first is
    // a surgical procedure to be listed; it alone has a GRUPOSUS and a CID.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (901, '31003079', 'APENDICECTOMIA', 'C')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (902, '10101012', 'CONSULTA', 'M')");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, CID) VALUES (1, 1, 901, '31003079', '04', 'K35')");
    // A fee participation and a service of another kind are not surgical procedures.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRAUPARTICIPACAO) VALUES (2, 1, 901, '31003079', '01')");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB) VALUES (3, 1, 902, '10101012')");
    // The end is typed with the same date as the start although it falls after midnight, so the
    // expected "01:00:00" also proves that the report uses the wrap-around rule of duracao().
    boletim(5, "3", "H", "2026-03-10 23:30", "2026-03-10 00:30");
    TFicha_RelatorioMedico f;
    f.PorBoletim(5);
    const report::TextCapture t = report::captureText(f.Documento());
    const QString todo = t.toString();
    ASSERT_EQ(t.pageCount, 1) << s(todo);
    // These are searched as parts of the whole page's text. The surgeon's registration is expected
    // in two forms, "5555/MG" after the name and "5555 / MG" with blanks, so both places are
    // covered.
    for (const char* esperado : {"Boletim Cirúrgico", "MARIA", "PLANO SAUDE", "DR. CIRURGIAO, CRM: 5555/MG", "DRA. AUXILIAR, CRM: 6666/SP",
                                 "DR. ANESTESISTA, CRM: 7777/BA", "Emergência", "Bloqueio com Sedação", "Potencialmente Contaminada",
                                 "TipoCobrança: Hospital", "01:00:00", "APENDICITE AGUDA", "31003079 APENDICECTOMIA", "DOR ABDOMINAL",
                                 "Incisão de McBurney, nota 5", "Fio absorvível", "CRM: 5555 / MG", "Digitador: "})
        EXPECT_TRUE(todo.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(todo);
    // The line is put together from the CPS2 row: group 04 directly followed by code 31003079,
    // then the service's name and the row's CID.
    EXPECT_TRUE(t.contains(QStringLiteral("0431003079 - APENDICECTOMIA, CID:K35"))) << s(todo);
    EXPECT_FALSE(todo.contains(QStringLiteral("CONSULTA")));
    // The billing caption reads the bulletin's kind, not its own placeholder.
    EXPECT_FALSE(t.contains(QStringLiteral("Tipo de Cobrança:")));
    // No scrub nurse: no caption either; no signature asked: no pictures, no assistants' band.
    EXPECT_FALSE(t.contains(QStringLiteral("Instrumentador:")));
    EXPECT_EQ(imagens(t), 0);
    EXPECT_FALSE(t.contains(QStringLiteral("1º Auxiliar")));
}

TEST_F(BoletimPrints, RelatorioMedicoDoAtendimentoComAssinaturas)
{
    // Bulletin 7 is inserted before 6 on purpose: pages in number order then prove a sort, not
    // just the order of insertion.
    boletim(7, "1", "C", "2026-03-10 08:00", "2026-03-10 09:30");
    // The empty billing kind must print as Hospital, and the 0 leaves this bulletin without a
    // first assistant.
    boletim(6, "1", "", "2026-03-10 10:00", "2026-03-10 10:45", 0);
    imagem(1, QStringLiteral("medicos1"), QStringLiteral("ASSINATURA"));
    imagem(2, QStringLiteral("medicos2"), QStringLiteral("ASSINATURA"));
    // A second picture of the surgeon under another name. If the report ignored the name in
    // AssinaturaDig, this one could be drawn as well, and the counts per page would go up.
    imagem(3, QStringLiteral("medicos1"), QStringLiteral("RUBRICA"));
    TFicha_RelatorioMedico f;
    f.PorAtendimento(1);
    f.AssinaturaDig = QStringLiteral("ASSINATURA");
    const report::TextCapture t = report::captureText(f.Documento());
    // Each bulletin on its page, in number order.
    ASSERT_EQ(t.pageCount, 2) << s(t.toString());
    // Pages are counted from 1 in texts() and in an item's page.
    const QString p1 = t.texts(1).join(QLatin1Char('\n'));
    const QString p2 = t.texts(2).join(QLatin1Char('\n'));
    EXPECT_TRUE(p1.contains(QStringLiteral("Incisão de McBurney, nota 6"))) << s(p1);
    EXPECT_TRUE(p1.contains(QStringLiteral("TipoCobrança: Hospital")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Incisão de McBurney, nota 7"))) << s(p2);
    EXPECT_TRUE(p2.contains(QStringLiteral("TipoCobrança: Cooperativa")));
    // The surgeon signs both; the assistant's band only where there is a first assistant.
    EXPECT_FALSE(p1.contains(QStringLiteral("1º Auxiliar")));
    EXPECT_TRUE(p2.contains(QStringLiteral("1º Auxiliar")));
    int fotos1 = 0, fotos2 = 0;
    // Page 1 goes to the first counter and any other page to the second, which is exact because
    // the page count was asserted to be 2. Expected are one picture for bulletin 6 (surgeon) and
    // two for bulletin 7 (surgeon and assistant).
    for (const auto& i : t.items)
        if (i.text == QLatin1String("[imagem]")) ++(i.page == 1 ? fotos1 : fotos2);
    EXPECT_EQ(fotos1, 1);
    EXPECT_EQ(fotos2, 2);
    // With the start and end shown instead of the date.
    parametro(QStringLiteral("BoletimInicioFinalCirurgia"), QStringLiteral("S"));
    // The same form is loaded again: PorBoletim replaces the earlier choice by attendance. The
    // form was built before the parameter changed, so the setting must not be fixed at
    // construction.
    f.PorBoletim(7);
    const report::TextCapture t2 = report::captureText(f.Documento());
    EXPECT_TRUE(t2.contains(QStringLiteral("Inicio Cirurgia:")));
    EXPECT_FALSE(t2.contains(QStringLiteral("Data e Hora")));
}

TEST_F(BoletimPrints, RelatorioAnestesicoComMateriais)
{
    // Here the end carries the next day's date: 23:30 to 00:10 gives the expected "00:40:00".
    boletim(5, "3", "H", "2026-03-10 23:30", "2026-03-11 00:10");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (501, 'BUPIVACAINA')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (502, 'SERINGA 10ML')");
    // Material 501 is entered twice, 2 and 1, and must come out as one total of 3; 502 has a
    // single entry of 4.
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE) VALUES (1, 1, 40, 501, 2)");
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE) VALUES (2, 1, 40, 501, 1)");
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE) VALUES (3, 1, 40, 502, 4)");
    // Another treatment's material is not the surgery's.
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE) VALUES (4, 1, 41, 502, 9)");
    imagem(1, QStringLiteral("medicos3"), QStringLiteral("ASSINATURA"));
    TFicha_RelatorioAnestesico f;
    f.PorBoletim(5);
    f.Assinatura = true;
    const report::TextCapture t = report::captureText(f.Documento());
    const QString todo = t.toString();
    for (const char* esperado : {"Relatório Médico Anestésico", "MARIA", "APENDICECTOMIA", "Bloqueio c/Sedação", "00:40:00",
                                 "Raquianestesia sem intercorrências", "Materiais e Medicamentos Utilizados para Cirurgia", "BUPIVACAINA",
                                 "DR. ANESTESISTA", "CRM: 7777 / BA"})
        EXPECT_TRUE(todo.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(todo);
    // The quantities are looked up as captured items, not in the joined text, where a 3 or a 4
    // could come from a date or a time. Had treatment 41 leaked in, its 9 would show by itself or
    // turn the 4 into 13, and one of these two checks would fail.
    EXPECT_TRUE(t.contains(QStringLiteral("3")) && t.contains(QStringLiteral("4")));
    EXPECT_FALSE(t.contains(QStringLiteral("9")));
    EXPECT_EQ(imagens(t), 1);
    // Documento() must leave its dataset closed once the pages are built.
    EXPECT_FALSE(f.NotaSala1->active());
    // Without materials no heading; without the signature no picture.
    executa("DELETE FROM INTER32");
    f.PorBoletim(5);
    // The anaesthetist's picture is still stored, so its absence from this print is due to the
    // flag alone.
    f.Assinatura = false;
    const report::TextCapture t2 = report::captureText(f.Documento());
    EXPECT_FALSE(t2.contains(QStringLiteral("Materiais e Medicamentos Utilizados para Cirurgia")));
    EXPECT_EQ(imagens(t2), 0);
    // No bulletin: no page.
    f.PorAtendimento(99);
    EXPECT_EQ(f.Documento().pageCount(), 0);
}

TEST_F(BoletimPrints, RelatorioOPME)
{
    // The number 5555 is the link between three tables: the request's MEDRESP, this requester's
    // CRM and the registration of doctor 1. The printed name comes from this row, while the
    // signature is the picture stored for doctor 1.
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, CRM, NOME, UF) VALUES (901, '5555', 'DR. SOLICITANTE', 'MG')");
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, A_DATA, MEDRESP, A_CID, MATRICULA, OPME) "
            "VALUES (30, 1, 10, '2026-03-09', 5555, 'K35', 'M-77', 'Placa de titânio 4 furos')");
    // Nobody has registration 4242, and the CID and the patient's card number are left NULL, so
    // this request also prints with those fields empty.
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, A_DATA, MEDRESP, OPME) VALUES (31, 1, 10, '2026-03-09', 4242, 'Parafusos')");
    imagem(1, QStringLiteral("medicos1"), QStringLiteral("ASSINATURA"));
    TRelatorioOPME f;
    const report::TextCapture t = report::captureText(f.Documento(30));
    const QString todo = t.toString();
    for (const char* esperado : {"Solicitação de Ortese, Protese e Materiais Especiais", "Nº 30", "MARIA", "M-77", "DR. SOLICITANTE",
                                 "5555 / MG", "APENDICITE AGUDA", "Placa de titânio 4 furos", "09/03/2026", "Uso Exclusivo do Convênio",
                                 "Assinatura e Carimbo"})
        EXPECT_TRUE(todo.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(todo);
    EXPECT_EQ(imagens(t), 1);
    EXPECT_FALSE(f.Solicitacao->active());
    // A professional the request names but nobody knows: empty lines, no signature.
    const report::TextCapture t2 = report::captureText(f.Documento(31));
    EXPECT_TRUE(t2.contains(QStringLiteral("Parafusos")));
    // The same object printed request 30 just before, so this also shows that the previous
    // requester is not carried over.
    EXPECT_FALSE(t2.toString().contains(QStringLiteral("DR. SOLICITANTE")));
    EXPECT_EQ(imagens(t2), 0);
    // An unknown request gives an empty document, not a blank form.
    EXPECT_EQ(f.Documento(99).pageCount(), 0);
}

// The public health system's anaesthesia sheet: the company, the patient
// and the attendance over a grid filled in by hand. Its scale runs from 240
// down to 20 in steps of 20; the patient's position and the notes are
// written down the side, a letter a line; an attendance that is not there
// prints the grid without patient. A preview open with a minimise button
// loses it and stays shown.
TEST_F(BoletimPrints, FichaAnestesiaSUS)
{
    executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'CASA DE SAUDE', CNPJ = '99888777000166'");
    // The company's dataset may already be open with the rows it read earlier; reopening it makes
    // the sheet see the updated name and CNPJ.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    report::PreviewDialog previa(report::Document{});
    // The flag is set before show(), because changing window flags on a visible widget hides it.
    previa.setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    previa.show();
    QApplication::processEvents();
    TFichaAnestesiaPE f;
    const report::TextCapture t = report::captureText(f.Documento(1));
    EXPECT_FALSE(previa.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // Qt hides a window when its flags change, so whoever removes the button must also show the
    // preview again. Checking the flag alone would miss a preview that vanished.
    EXPECT_TRUE(previa.isVisible());
    ASSERT_EQ(t.pageCount, 1) << s(t.toString());
    for (const char* esperado : {"SUS - Sistema Único de Saúde", "FICHA DE ANESTESIA", "CASA DE SAUDE", "CNPJ: 99888777000166", "MARIA", "Nº Atend.",
                                 "Prontuário", "Clínica", "Sala", "Leito", "Categoria", "Agentes", "Líquidos", "Médico Solicitante", "CRM",
                                 "CPF Médico Solicitante", "Anestesista", "CPF Médico do Anestesista", "Auxiliar", "CPF Auxiliar", "Peso",
                                 "Complicações Pré-Operatórias", "Estado Geral", "Risco", "Pré-Anestesia", "Efeito", "Hora",
                                 "Diagnóstico Pré-Operatório", "Cirurgia", "Cirurgião"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t.toString());
    // The scale, top down: 240, 220 ... 20, each once.
    std::vector<double> alturas;
    // Twelve values, each looked up as a whole item: "20" must not match inside "220" or "120", or
    // the count would not be 1. The assertion stops the test before achados[0] could be read from
    // an empty result.
    for (int v = 240; v >= 20; v -= 20) {
        const std::vector<report::CapturedItem> achados = t.find(QString::number(v));
        ASSERT_EQ(achados.size(), 1u) << v;
        alturas.push_back(achados[0].y);
    }
    // Vertical positions grow downwards on the page, so values collected from 240 to 20 must have
    // rising y.
    EXPECT_TRUE(std::is_sorted(alturas.begin(), alturas.end())) << "240 on top, 20 at the bottom";
    EXPECT_TRUE(t.find(QStringLiteral("260")).empty());
    EXPECT_TRUE(t.find(QStringLiteral("0")).empty());
    // Line feeds go between the letters only, with none after the last.
    EXPECT_EQ(TFichaAnestesiaPE::Vertical(QStringLiteral("ANOTAÇÕES")), QStringLiteral("A\nN\nO\nT\nA\nÇ\nÕ\nE\nS"));
    // Down the side, one letter under the other (the blanks draw nothing).
    const QString linhas = t.texts(1).join(QLatin1Char('\n'));
    // Each letter is captured as its own item and the items are joined by line feeds. The line
    // feeds at both ends of the pattern make it start and finish on whole items.
    EXPECT_TRUE(linhas.contains(QStringLiteral("\nA\nN\nO\nT\nA\nÇ\nÕ\nE\nS\n"))) << s(linhas);
    EXPECT_TRUE(linhas.contains(QStringLiteral("\nP\nO\nS\nI\nÇ\nÃ\nO\nD\nO\nP\nA\nC\nI\nE\nN\nT\nE\n"))) << s(linhas);
    // Nothing of a bulletin is printed on it.
    boletim(5, "3", "H", "2026-03-10 23:30", "2026-03-10 00:30");
    // The bulletin just inserted belongs to attendance 1, the one being printed, so its surgeon's
    // name would appear if the sheet read bulletins.
    EXPECT_FALSE(report::captureText(f.Documento(1)).toString().contains(QStringLiteral("DR. CIRURGIAO")));
    // No such attendance: the grid, no patient, no number.
    const report::TextCapture vazio = report::captureText(f.Documento(99));
    // Unlike the bulletin reports and the OPME request, which give no page for an unknown number,
    // this sheet still gives one, since it can be filled in by hand.
    ASSERT_EQ(vazio.pageCount, 1);
    EXPECT_FALSE(vazio.contains(QStringLiteral("MARIA")));
    EXPECT_FALSE(vazio.contains(QStringLiteral("99")));
    EXPECT_TRUE(vazio.contains(QStringLiteral("CPF Auxiliar")));
}

}  // namespace
