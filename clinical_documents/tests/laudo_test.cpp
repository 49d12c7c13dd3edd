/*
 * Checks which text the report frame shows for a patient's reports and what it passes to the
 * external image viewers. LoadLaudo fills the report list LCPS1, and the current record there
 * drives the rest: the lines in LCPS2, which of the two text boxes is shown, and the study the
 * viewer buttons use. The tests therefore load first and then step through the records in order, a
 * report with its own text and a study coming before one with neither. The ini setting
 * laudoporexame is shared state and is put back after use.
 */
#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xfrlaudo.h"
#include "data/ArquivosValores.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBRichEdit.h"

namespace {

// Two reports of MARIA: 10 with its own text, from attendance 1 whose
// appointment holds study 77; 11 without text, with two lines, one reported.
class LaudoTest : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        // The study is reached in steps: report 10 has NUMEROORIGEM 1, attendance 1 has MARCACAO
        // 5, and appointment 5 has study 77.
        executa("INSERT INTO MARCACAO (NUMERO, CODIGOPAC, DICOM) VALUES (5, 1, 77)");
        executa("UPDATE CPS1 SET MARCACAO = 5 WHERE CODIGOCPS = 1");
        // Server and path are stored apart and must be joined for the viewer. The space and the
        // semicolon would split or end a command if a shell ever read the path.
        executa("INSERT INTO DICOM (CODIGO, SERVIDOR, CAMINHO) VALUES (77, :P0, :P1)",
                {QStringLiteral("\\\\pacs"), QStringLiteral("\\estudos\\a b; rm -rf x")});
        executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, A_DATAFAT, LAUDO, NUMEROORIGEM) VALUES (10, 1, '2024-01-05', :P0, 1)",
                {rtfDe("laudo geral")});
        // Origin 99 leads to no study, which gives the tests a report whose DICOM field is null.
        executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, A_DATAFAT, NUMEROORIGEM) VALUES (11, 1, '2024-02-05', 99)");
        executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, LAUDO) VALUES (1, 11, :P0)", {rtfDe("linha um")});
        executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2) VALUES (2, 11)");
        executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, LAUDO) VALUES (3, 11, :P0)", {rtfDe("linha tres")});
    }
};

TEST_F(LaudoTest, ReportsShowTheirOwnTextOrTheTextOfTheirReportedLines)
{
    Tframe1 frame;
    frame.LoadLaudo(QStringLiteral("1"));
    ASSERT_EQ(frame.LCPS1->recordCount(), 2);
    EXPECT_EQ(frame.LCPS1->fieldByName(QStringLiteral("DICOM"))->asInteger(), 77);
    // isHidden is asked because the frame is never shown: a child of a window that is not on
    // screen would count as not visible in either case.
    EXPECT_FALSE(frame.DBRichEdit1->isHidden());
    EXPECT_TRUE(frame.DBRichEdit6->isHidden());

    // Moving the record is all the test does; the frame itself must swap the boxes and load the
    // lines of report 11.
    frame.LCPS1->next();
    EXPECT_TRUE(frame.LCPS1->fieldByName(QStringLiteral("DICOM"))->isNull());
    EXPECT_TRUE(frame.DBRichEdit1->isHidden());
    EXPECT_FALSE(frame.DBRichEdit6->isHidden());
    // The line without text is not listed.
    EXPECT_EQ(frame.LCPS2->recordCount(), 2);
    EXPECT_TRUE(frame.DBRichEdit6->toPlainText().contains(QStringLiteral("linha um")));
    frame.LCPS2->next();
    EXPECT_TRUE(frame.DBRichEdit6->toPlainText().contains(QStringLiteral("linha tres")));
}

TEST_F(LaudoTest, ReportTextOnlyWhenNotPerExam)
{
    // Written before the frame is created and loaded, so that the frame works with the setting off
    // from the start.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("laudoporexame"), QStringLiteral("0"));
    Tframe1 frame;
    frame.LoadLaudo(QStringLiteral("1"));
    frame.LCPS1->next();
    // The box for the lines is still shown for a report without its own text, but it stays empty.
    EXPECT_FALSE(frame.DBRichEdit6->isHidden());
    EXPECT_TRUE(frame.DBRichEdit6->toPlainText().trimmed().isEmpty());
    // IniConfig outlives this test, so the setting is turned on again for those that follow.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("laudoporexame"), QStringLiteral("1"));
}

TEST_F(LaudoTest, ViewersGetTheStudyAndItsPathAsSeparateArgumentsNotThroughAShell)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Stand-in viewers that write each argument they get on a line of their own.
    for (const char* nome : {"DICOMView.EXE", "E-DICOM.EXE"}) {
        QFile f(pasta.filePath(QLatin1String(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The quoted $@ keeps each argument whole and printf repeats its format for each, so an
        // argument that had been split would show up as an extra line. The result goes beside the
        // script, in its own name plus .args.
        f.write(QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"));
        f.close();
        // Without the execute right the system would refuse to start the script.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    const auto argumentos = [&](const char* nome) {
        QFile f(pasta.filePath(QLatin1String(nome) + QStringLiteral(".args")));
        // The viewer runs as a process of its own, so the file may appear late; the wait ends
        // after five seconds.
        const QDeadlineTimer prazo(5000);
        while (!f.exists() && !prazo.hasExpired()) QThread::msleep(20);
        // The shell creates the file before printf writes to it, so a short pause leaves time for
        // the content.
        QThread::msleep(50);
        if (!f.open(QIODevice::ReadOnly)) return QStringList{QStringLiteral("<não iniciado>")};
        QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The output ends in a line break, so splitting 77 and its break gives 77 and an empty
        // text, which is dropped.
        linhas.removeLast();
        return linhas;
    };

    Tframe1 frame;
    frame.PastaProgramas = pasta.path();
    frame.LoadLaudo(QStringLiteral("1"));
    frame.sbSlideClick();
    EXPECT_EQ(argumentos("DICOMView.EXE"),
              (QStringList{QStringLiteral("77"), QStringLiteral("1"), QStringLiteral("\\\\pacs\\estudos\\a b; rm -rf x")}));
    frame.SpeedButton1Click();
    EXPECT_EQ(argumentos("E-DICOM.EXE"), QStringList{QStringLiteral("77")});

    // A report without a study starts nothing.
    QStringList iniciados;
    // From here on starting a program is replaced by noting its name, so an unwanted start is seen
    // at once without waiting for a file.
    frame.Inicia = [&](const QString& programa, const QStringList&) {
        iniciados << programa;
        return true;
    };
    frame.LCPS1->next();
    frame.sbSlideClick();
    frame.SpeedButton1Click();
    EXPECT_TRUE(iniciados.isEmpty());
}

}  // namespace
