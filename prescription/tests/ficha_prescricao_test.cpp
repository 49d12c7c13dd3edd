// The ward's prescription prints: the item line rules on their own, then a
// prescription with items in every section printed to PDF and read back with
// pdftotext (lines, marks, day counts, hour headers, the nursing legend) and
// its bar code read with zbarimg; the partial print from the prescription
// window, the part numbering under its lock, the controlled-drug receipt,
// the portrait layout, and the prescriptions in the attendance's record
// composite.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QPushButton>
#include <memory>
#include <optional>
#include <vector>

#include "attendance/ProntuarioPrescricoes.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "clinical_documents/xReceitaA4_Controlados.h"
#include "clinical_documents/xRelPrescricaoRetrato.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/ImpressaoParcial.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

using fichaprescricao::Medicamento;

// ---- the line rules

TEST(FichaPrescricaoLinhas, MedicineLinesByRouteQuantityDiluentAndSwitch)
{
    // Each row feeds TextoMedicamento() a quantity, route, diluent, posology, "if needed" flag and
    // the USO switch, with the exact line expected. A quantity above 1 prints as "n und."; 0 and 1
    // print no quantity unless the switch is on, which gives "USO: 1 und.". A diluent goes on a
    // second line when there is a route and stays on the first when there is none: "1 - DIPIRONA,
    // 6/6 h,  via EV\nAGUA 10ML" against "1 - DIPIRONA,  6/6 h, AGUA". The doubled blanks are part
    // of the expected text.
    const struct {
        int q;
        const char *via, *diluente, *posologia;
        bool sn, uso;
        const char* esperado;
    } casos[] = {
        // Quantity 0, no route, switch off: the trailing ", " loses its comma and blank.
        {0, "", "", "6/6 h", false, false, "1 - DIPIRONA,  6/6 h"},
        {0, "", "", "6/6 h", false, true, "1 - DIPIRONA, USO: 1 und., 6/6 h"},
        {1, "EV", "", "6/6 h", false, false, "1 - DIPIRONA,  6/6 h, via EV"},
        {1, "EV", "", "6/6 h", false, true, "1 - DIPIRONA, USO: 1 und., 6/6 h, via EV"},
        {1, "EV", "AGUA 10ML", "6/6 h", false, false, "1 - DIPIRONA,  6/6 h,  via EV\nAGUA 10ML"},
        {3, "EV", "", "6/6 h", false, false, "1 - DIPIRONA,  3 und., 6/6 h, via EV"},
        {3, "EV", "AGUA 10ML", "6/6 h", false, false, "1 - DIPIRONA,  3 und., 6/6 h,  via EV\nAGUA 10ML"},
        {0, "IM", "AGUA 10ML", "6/6 h", false, false, "1 - DIPIRONA,  6/6 h,  via IM\nAGUA 10ML"},
        {1, "", "AGUA", "6/6 h", false, false, "1 - DIPIRONA,  6/6 h, AGUA"},
        {1, "", "AGUA", "", false, false, "1 - DIPIRONA, AGUA"},
        {2, "", "", "6/6 h", false, false, "1 - DIPIRONA, 2 und., 6/6 h"},
        // "se necessário" only when the posology does not say it already.
        {1, "EV", "", "6/6 h", true, false, "1 - DIPIRONA,  6/6 h, se necessário, via EV"},
        {1, "EV", "", "S/N dor", true, false, "1 - DIPIRONA,  S/N dor, via EV"},
        {1, "EV", "", "se necessario", true, false, "1 - DIPIRONA,  se necessario, via EV"},
    };
    // A fresh Medicamento per row keeps one row's fields out of the next. semKit and obs stay at
    // their defaults here, so the table covers neither the "(N.P.)" mark nor the note.
    for (const auto& c : casos) {
        Medicamento m;
        m.medicamento = QStringLiteral("DIPIRONA");
        m.quantidade = c.q;
        m.via = QString::fromUtf8(c.via);
        m.diluente = QString::fromUtf8(c.diluente);
        m.posologia = QString::fromUtf8(c.posologia);
        m.seNecessario = c.sn;
        // The streamed quantity, route and posology name the failing row, since every row shares
        // the item number 1 and the name DIPIRONA.
        EXPECT_EQ(s(fichaprescricao::TextoMedicamento(1, m, c.uso, false)), c.esperado) << c.q << " " << c.via << " " << c.posologia;
    }
    // Outside the catalogue with the switch on, then the note.
    Medicamento m;
    // Here the last argument is true and the two calls differ in semKit alone: with it the line
    // gains "(N.P.)" between the route and the note, without it the rest of the line is unchanged.
    // The blanks round " morno " are trimmed before the note is joined with a comma.
    m.medicamento = QStringLiteral("CHA DE CAMOMILA");
    m.quantidade = 1;
    m.via = QStringLiteral("ORAL");
    m.posologia = QStringLiteral("noite");
    m.obs = QStringLiteral(" morno ");
    m.semKit = true;
    EXPECT_EQ(s(fichaprescricao::TextoMedicamento(4, m, false, true)), "4 - CHA DE CAMOMILA,  noite, via ORAL (N.P.), morno");
    m.semKit = false;
    EXPECT_EQ(s(fichaprescricao::TextoMedicamento(4, m, false, true)), "4 - CHA DE CAMOMILA,  noite, via ORAL, morno");
}

// DiasAntibiotico() walks back from the prescription's day through the dates on which the
// antibiotic was prescribed, newest first in these cases. The count is the length of the unbroken
// run that ends on the day before, and D0 is the first day of that run.
TEST(FichaPrescricaoLinhas, AntibioticDaysCountOnlyDaysInARowBeforeThePrescription)
{
    const QDate dia(2026, 3, 12);
    // No earlier date at all gives a bare ", D0:" to be filled in by hand, which differs from a
    // list whose dates do not touch the prescription's day: that one prints D0 with the
    // prescription's own date.
    EXPECT_EQ(s(fichaprescricao::DiasAntibiotico(dia, {})), ", D0:");
    // 11, 10 and 9 March are the three days right before the 12th, so the count is 3 and the run
    // began on 09/03.
    EXPECT_EQ(s(fichaprescricao::DiasAntibiotico(dia, {QDate(2026, 3, 11), QDate(2026, 3, 10), QDate(2026, 3, 9)})), ", D3 - D0:09/03/2026");
    // Two and four days before: no day in a row.
    EXPECT_EQ(s(fichaprescricao::DiasAntibiotico(dia, {QDate(2026, 3, 10), QDate(2026, 3, 8)})), ", D0 - D0:12/03/2026");
    // A gap stops the count; across a month's end.
    EXPECT_EQ(s(fichaprescricao::DiasAntibiotico(QDate(2026, 3, 2), {QDate(2026, 3, 1), QDate(2026, 2, 28), QDate(2026, 2, 20)})),
              ", D2 - D0:28/02/2026");
}

// TitulosHoras() takes the start hour, an hourly flag and the nutrition flag. The normal grid has
// twelve columns, two hours apart or one when hourly; hours wrap modulo 24 and print with two
// digits, so 22 is followed by 00 and not 24.
TEST(FichaPrescricaoLinhas, HourHeadersWrapPastMidnight)
{
    EXPECT_EQ(s(fichaprescricao::TitulosHoras(22, false, false).join(' ')), "22 00 02 04 06 08 10 12 14 16 18 20");
    EXPECT_EQ(s(fichaprescricao::TitulosHoras(23, true, false).join(' ')), "23 00 01 02 03 04 05 06 07 08 09 10");
    // The nutrition grid fills eight columns and pads the list with four empty titles, so it still
    // has twelve entries. Hourly from 10 it ends at 17; otherwise the step is three hours, and 22
    // is followed by 01.
    EXPECT_EQ(s(fichaprescricao::TitulosHoras(10, true, true).join('|')), "10|11|12|13|14|15|16|17||||");
    EXPECT_EQ(s(fichaprescricao::TitulosHoras(10, false, true).join('|')), "10|13|16|19|22|01|04|07||||");
    // The start: the prescription's, the company's, config.ini's, 10; 24 is midnight.
    EXPECT_EQ(fichaprescricao::HoraInicial(QStringLiteral("24"), QStringLiteral("8"), QString()), 0);
    // The first source that is filled in wins: with no start on the prescription, the second
    // argument's " 8" is trimmed to 8 and the third argument's 6 is not looked at.
    EXPECT_EQ(fichaprescricao::HoraInicial(QString(), QStringLiteral(" 8"), QStringLiteral("6")), 8);
    EXPECT_EQ(fichaprescricao::HoraInicial(QString(), QString(), QStringLiteral("6")), 6);
    // With all three sources empty the grid starts at the fixed default, 10 h.
    EXPECT_EQ(fichaprescricao::HoraInicial(QString(), QString(), QString()), 10);
}

TEST(FichaPrescricaoLinhas, PhysiotherapyNoteSolutionsAndProcedureCodes)
{
    // The nurse's note is trimmed and pushed to the right with blanks. For this short item the
    // whole line comes to 78 characters: 24 of item text, the padding, then the 16 of "Obs
    // Enf.:Aspirar".
    const QString curta = fichaprescricao::NotaFisioterapia(QStringLiteral("7 - Respiratória, 6/6 hs"), QStringLiteral(" Aspirar "));
    EXPECT_EQ(curta.size(), 78);
    EXPECT_TRUE(curta.startsWith(QStringLiteral("7 - Respiratória, 6/6 hs ")));
    EXPECT_TRUE(curta.endsWith(QStringLiteral(" Obs Enf.:Aspirar")));
    // This item has 66 characters and its note 33, more than a 78-character line can hold. The
    // note is then right-justified in a field of 60 after one blank, which gives 66 + 1 + 60 = 127
    // characters.
    const QString base = QStringLiteral("7 - Motora passiva e ativa assistida dos quatro membros, 2x ao dia");
    const QString longa = fichaprescricao::NotaFisioterapia(base, QStringLiteral("paciente sedado, cuidado"));
    EXPECT_EQ(s(longa), s(base + QStringLiteral(" ") + QStringLiteral("Obs Enf.:paciente sedado, cuidado").rightJustified(60, ' ')));

    // With equipment the interval follows it without a comma ("em Bomba 12/12 h"). A quantity of 3
    // is written out as "3 unidades" and the note closes the line.
    EXPECT_EQ(s(fichaprescricao::TextoSolucao(8, QStringLiteral("SF 0,9%"), QStringLiteral("500 mL"), QStringLiteral("Bomba"),
                                              QStringLiteral("12/12 h"), 3, QStringLiteral("lento"))),
              "8 - Solução SF 0,9%, 500 mL, em Bomba 12/12 h, 3 unidades, lento");
    // Without equipment a comma separates presentation and interval. A quantity of 1 and an empty
    // note leave no trace in the line.
    EXPECT_EQ(s(fichaprescricao::TextoSolucao(8, QStringLiteral("SG 5%"), QStringLiteral("1000 mL"), QString(), QStringLiteral("24 h"), 1, QString())),
              "8 - Solução SG 5%, 1000 mL, 24 h");
    // A name that begins with blanks is a component added to the solution above it: the word
    // "Solução" is left out, the blanks stay as an indent, and no comma stands before "ampola".
    EXPECT_EQ(s(fichaprescricao::TextoSolucao(9, QStringLiteral("  KCl 19,1%"), QStringLiteral("10 mL"), QString(), QStringLiteral("ampola"), 1,
                                              QString())),
              "9 -   KCl 19,1%, 10 mL ampola");
    // An eight-digit code is cut 2.2.3-1, so 40301630 becomes 40.30.163-0. The four-digit code
    // cannot be cut that way and comes back unchanged.
    EXPECT_EQ(s(fichaprescricao::CodigoAmbFormatado(QStringLiteral("40301630"))), "40.30.163-0");
    EXPECT_EQ(s(fichaprescricao::CodigoAmbFormatado(QStringLiteral("0211"))), "0211");
}

// ---- printed from the database

// Attendance 2 of MARIA (inpatient) with prescription 900 of 12/03/2026 09:00
// whose schedule starts at 22 h; user 7 is physician 1; the stock database
// holds the kits' products.
class FichaPrescricaoTest : public AtendimentoFixture {
protected:
    // The stock tables live in a database file of their own. This hands the fixture an "almoxa="
    // configuration line naming a new empty-schema copy, and the tests then write to it through
    // almoxa(), not executa().
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("FichaPrescricaoTest"), [this] {
            // The stamp checks rest on these values: council, number and state make "CRM:5555 /
            // MG". User 7 points to this physician through MEDICO, and that link is what gives a
            // part written by user 7 a stamp.
            executa("UPDATE MEDICOS SET A_NOME = 'DR. PRESCRITOR', A_CREMEB = '5555', UFCREMEB = 'MG', TIPOCONSELHO = 'CRM', A_CPF = '11122233344' "
                    "WHERE A_MEDICOS = 1");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR', 'DR. PRESCRITOR', 'DR', 'S', 1)");
            // MATRICULA is what the legend prints after COREN, so 21 and 22 need one. User 23 has
            // none and appears as the person who suspended a medicine, not as a scheduler.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MATRICULA) VALUES (21, 'ANA', 'ANA ENFERMEIRA', 'ANA', 'S', 4711)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MATRICULA) VALUES (22, 'BIA', 'BIA TECNICA', 'BIA', 'S', 4712)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO) VALUES (23, 'CARLOS', 'CARLOS PLANTONISTA', 'CARLOS', 'S')");
            // CODIGOPLA 3 makes this an inpatient attendance, which brings the validity line and
            // the bed lookup. Tests that need an emergency attendance change it to 2.
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                    "EMPRESA, A_CID) VALUES (2, 3, 1, 10, 1, '2026-03-08', '2026-03-08 10:00', '2026-03-08', 1, 1, 0, 1, 'J18')");
            // Several tests lean on this row: HORAINICIO 22 puts midnight inside the grid, 09:00
            // on the 12th is the time bed moves are compared with, and IMPRESSO 'S' lets the
            // record composite pick 900 up.
            executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO, IMPRESSO, INTERCORRENCIA, REPOUSO, "
                    "ISOLAMENTO, EVOLUCAO, DATAHORAVALIDADE) VALUES (900, 2, '2026-03-12 09:00', 1, 7, 7, 22, 'S', 'N', 'Relativo', 'Gotícula', "
                    "'Afebril há 24 horas.', '2026-03-13 09:59')");
        });
        logaUsuario(7);
        // Message boxes and input prompts are answered from a script. A test has to queue its
        // expected answers before the click that raises them.
        mensagens = std::make_unique<ScriptedMessages>();
        // Documents that would go to the preview are collected in mostrados instead. The lambda
        // holds this fixture's address, so TearDown() has to remove it before the fixture is gone.
        receita::setMostrador([this](const report::Document& doc, bool) { mostrados.push_back(doc); });
    }
    void TearDown() override
    {
        // The display hooks go first, since they point at the fixture and, in the partial print
        // test, at a local variable of a test body that has already ended. The session is then
        // reset so that the logged user does not carry over into the next test.
        receita::setMostrador({});
        prescricaoimpressao::setAntesDeMostrar({});
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Runs one statement on the stock database in its own transaction. commitRetaining() makes the
    // rows visible to other transactions and keeps this one open for the next call.
    void almoxa(const QString& sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
    }
    // Items in every section, marks in the schedule, three kits.
    void itensEmTodasAsSecoes()
    {
        // In the schedule columns OKn holds the mark of slot n and QXn or QCn the nurse beside it.
        // The sections below use different slots, and nurses 21 and 22 each turn up in more than
        // one section, which is what the legend's listing has to reduce to one line per nurse.
        executa("INSERT INTO NOTAMEDDIETA (PRESCRICAO, DIETA, OK1, QX1) VALUES (900, 'Branda', 'H', 21)");
        executa("INSERT INTO NOTAMED5 (SEQUENCIA, PRESCRICAO, MONITORIZACAO, INTERVALO, OK2, QC2) VALUES (1, 900, 'Oximetro', 'Continua', 'S', 22)");
        executa("INSERT INTO NOTAMED4 (SEQUENCIA, PRESCRICAO, CONTROLE, INTERVALO, OBSERVACAO, OK3, QC3) "
                "VALUES (1, 900, 'Balanço Hidrico', 'Diário', 'Anotar diurese', 'C', 21)");
        executa("INSERT INTO NOTAMED9 (SEQUENCIA, PRESCRICAO, QUANTIDADE, TIPO) VALUES (1, 900, '2 L/Min.', 'Cateter Nasal')");
        executa("INSERT INTO NOTAMED10 (SEQUENCIA, PRESCRICAO, TIPO, GAS, INTERVALO) VALUES (1, 900, 'Nebulização simples', 'Oxigênio', '6/6 h')");
        // The suspension prints with its day and hour only: 08:15 becomes "(Suspenso 12/03 às
        // 08)".
        executa("INSERT INTO NOTAMED8 (SEQUENCIA, PRESCRICAO, TIPO, ASSISTIDA, MARCA, SUSPENSO, SUSPENSO_DATA) "
                "VALUES (1, 900, 'Não Invasiva', 'CPAP', 'DIXTAL', 'S', '2026-03-12 08:15')");
        // This 'H' slot has no nurse, so its cell shows the hour of its column instead of a user
        // code.
        executa("INSERT INTO NOTAMED6 (PRESCRICAO, FISIOTERAPIA, INTERVALO, OBS, OK4) VALUES (900, 'Respiratória', '6/6 hs', 'Aspirar', 'H')");
        executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, SOLUCAO, APRESENTACAO, QUANTIDADE, EQUIPO, LIVRO) "
                "VALUES (1, 900, 'SF 0,9%', '500 mL', 3, 'Bomba', '12/12 h')");
        // The two leading blanks in the name matter: they make this row print as an additive, "9 -
        // KCl 19,1%", and not as a second "Solução".
        executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, SOLUCAO, APRESENTACAO, QUANTIDADE, LIVRO) VALUES (2, 900, '  KCl 19,1%', '10 mL', 1, 'ampola')");
        executa("INSERT INTO NOTAMED13 (SEQUENCIA, PRESCRICAO, DESCRICAO) VALUES (1, 900, 'Manter acesso venoso')");
        // The two exams come by different roads. The first is an item of the prescription and
        // prints the service's name with its note; the second is a procedure of the attendance
        // tied to 900 by PRESCRICAO and prints its formatted code before the name.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (9901, '40304361', 'HEMOGRAMA COMPLETO', 'E')");
        executa("INSERT INTO NOTAMED3 (A_NOTAMED, CODIGOAMB, CODIGOSERV, OBS) VALUES (900, '40304361', 9901, 'jejum')");
        executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, PRESCRICAO) VALUES (9901, 2, '40301630', 'CREATININA', 900)");
        // A high-alert kit, an antibiotic the patient is allergic to, a suspended medicine.
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (301, 'DIPIRONA 1G', 'S')");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3011, 301, 501, 1)");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO, ANTIBIOTICO) VALUES (302, 'AMOXICILINA 500MG', 'S', 'S')");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3021, 302, 502, 1)");
        // The marks depend on rows in both databases. For high alert the path is NOTAMED2.A_KITS
        // 301, PACOTE2 product 501, then ALTAVIGILANCIA in the stock. For the allergy it is kit
        // 302, product 502, PRODUTOSUB substance 77, matched with PRINCIPIO 77 of patient 1.
        almoxa("INSERT INTO PRODUTOS (NUMERO, A_NOME, ALTAVIGILANCIA) VALUES (501, 'DIPIRONA 1G AMPOLA', 'S')");
        almoxa("INSERT INTO PRODUTOS (NUMERO, A_NOME) VALUES (502, 'AMOXICILINA 500MG CAPSULA')");
        almoxa("INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) VALUES (77, 'AMOXICILINA')");
        almoxa("INSERT INTO PRODUTOSUB (INDICE, PRODUTO, SUB_CODIX) VALUES (1, 502, 77)");
        executa("INSERT INTO PACIENTEALERGIA (INDICE, CODIGOPAC, PRINCIPIO, DESCRICAO) VALUES (1, 1, 77, 'AMOXICILINA')");
        executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, A_KITS, MEDICAMENT, DESCRICAO, QUANTIDADE, POSOLOGIA, VIA, DILUENTE, OK5, QX5) "
                "VALUES (900, 1, 1, 301, 'DIPIRONA 1G', 'DIPIRONA 1G', 2, '6/6 h', 'EV', 'AGUA DESTILADA 10ML', 'H', 22)");
        executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, A_KITS, MEDICAMENT, DESCRICAO, QUANTIDADE, POSOLOGIA, VIA) "
                "VALUES (900, 2, 2, 302, 'AMOXICILINA 500MG', 'AMOXICILINA 500MG', 1, '8/8 h', 'ORAL')");
        // This medicine has no kit, so it can have neither mark nor a day count. It carries the
        // suspension's user, time and reason for the justification list under the items.
        executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, MEDICAMENT, DESCRICAO, POSOLOGIA, VIA, SUSPENSO, SUSPENSO_DATA, SUSPENSO_USER, "
                "SUSPENSO_JUSTIF) VALUES (900, 3, 3, 'CEFTRIAXONA 1G', 'CEFTRIAXONA 1G', '12/12 h', 'EV', 'S', '2026-03-12 08:30', 23, 'Rash cutâneo')");
        // The antibiotic on each of the three days before.
        for (int d = 1; d <= 3; ++d) {
            // Makes prescriptions 899, 898 and 897 on 11, 10 and 9 March, which gives kit 302 on
            // prescription 900 the text "D3 - D0:09/03/2026". The medicine rows take sequences 101
            // to 103, clear of the 1 to 3 used by 900.
            executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1) VALUES (:P0, 2, :P1, 1, 7)",
                    {900 - d, QDateTime(QDate(2026, 3, 12).addDays(-d), QTime(9, 0))});
            executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, A_KITS, MEDICAMENT) VALUES (:P0, :P1, 302, 'AMOXICILINA 500MG')",
                    {900 - d, 100 + d});
        }
    }
    // pdftotext of a document written to PDF, blanks collapsed, one text per page.
    QStringList pdfTexto(const report::Document& doc, const QString& nome)
    {
        const QString arquivo = pasta.filePath(nome);
        QString erro;
        EXPECT_TRUE(report::exportPdf(doc, arquivo, &erro)) << s(erro);
        // With TAV_PDFS set to a folder, the printed PDFs are also kept there for a look by eye,
        // since the temporary folder vanishes with the fixture. QFile::copy() does not overwrite,
        // so a file of the same name from an earlier run stays as it was.
        const QString guarda = qEnvironmentVariable("TAV_PDFS");
        if (!guarda.isEmpty()) QFile::copy(arquivo, QDir(guarda).filePath(nome));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        // A tool that does not start, runs past 30 seconds or ends with an error yields this
        // marker text. The caller's contains checks then fail and show it in their messages.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("pdftotext falhou")};
        QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        // pdftotext closes each page with a form feed, so the split leaves an empty piece after
        // the last page. It is dropped to keep one entry per page.
        if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
        // The -layout option pads columns with runs of blanks that depend on the font and
        // position. Only blanks and tabs are collapsed, so line breaks survive, and expected texts
        // must be written with single blanks.
        for (QString& pg : paginas) pg.replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" "));
        return paginas;
    }
    // Text taken straight from the document, without a PDF or an outside tool. Each captured item
    // ends its line after a closing parenthesis and a blank, which is why some tests match "\)
    // 22\n" to find an item that is exactly "22".
    QString texto(const report::Document& doc) const { return report::captureText(doc).toString(); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::vector<report::Document> mostrados;
    QTemporaryDir pasta;
};

// The item numbers run on through all the sections, from the diet at 1 to the last exam at 15, so
// a section that loses or gains an item shifts every number after it in the list below.
TEST_F(FichaPrescricaoTest, EverySectionPrintedToPdfWithMarksDayCountsHoursAndLegend)
{
    itensEmTodasAsSecoes();
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(900);
    const report::Document doc = ficha.Documento();
    ASSERT_GE(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].orientation, report::Orientation::Landscape);
    // The pages are joined because the test does not care on which one a text lands.
    const QString t = pdfTexto(doc, QStringLiteral("prescricao_900.pdf")).join(QLatin1Char('\n'));
    for (const char* esperado : {
             "Dieta", "1 - Branda", "Monitorização", "2 - Oximetro, Continua", "Controles", "3 - Balanço Hidrico, Diário, Anotar diurese",
             "Oxigenioterapia", "4 - Oxigênio a 2 L/Min., administrado sob Cateter Nasal", "Nebulização",
             "5 - Nebulização simples, c/ Oxigênio, 6/6 h", "Ventilação", "6 - Não Invasiva, CPAP, DIXTAL, (Suspenso 12/03 às 08)",
             "Fisioterapia", "7 - Respiratória, 6/6 hs", "Obs Enf.:Aspirar", "Solução para Venoclise",
             "8 - Solução SF 0,9%, 500 mL, em Bomba 12/12 h, 3 unidades", "9 - KCl 19,1%, 10 mL ampola", "Medicações",
             "10 - DIPIRONA 1G, 2 und., 6/6 h, via EV", "AGUA DESTILADA 10ML", "11 - AMOXICILINA 500MG, 8/8 h, via ORAL, D3 - D0:09/03/2026",
             "12 - CEFTRIAXONA 1G, 12/12 h, via EV, (Suspenso 12/03 às 08)", "Outros Itens", "13 - Manter acesso venoso",
             "Exames/Consulta c/ Especialista", "14 - HEMOGRAMA COMPLETO", "jejum", "15 - 40.30.163-0 - CREATININA",
             // The marks, the legend and the suspended medicine's justification.
             "ALERGIA", "ALTA VIG.", "Justificativas Medicações Suspensas:",
             "Número 12, Suspenso por: CARLOS PLANTONISTA 12/03/2026 08:30 : Rash cutâneo", "Cód. Aprazador",
             ", 21 - ANA ENFERMEIRA COREN:4711", ", 22 - BIA TECNICA COREN:4712",
             // The headers from 22 h, past midnight.
             "Obs 22 00 02 04 06 08 10 12 14 16 18 20", "Atendimento 2", "Prescrição 900", "Validade: 13/03/2026 09:59", "Admissão: 08/03/2026",
             "Observação:", "Afebril há 24 horas.", "Repouso: Relativo", "Isolamento: Gotícula", "DR. PRESCRITOR", "CRM:5555 / MG",
             "Digitador: DR. PRESCRITOR", "xFicha_Prescricao"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // A nurse shown in two sections is listed once; the legend's head once.
    EXPECT_EQ(t.count(QStringLiteral("ANA ENFERMEIRA")), 1);
    EXPECT_EQ(t.count(QStringLiteral("Cód. Aprazador")), 1);
    // One mark of each kind on the medicine rows, and the legend's allergy sample.
    EXPECT_EQ(t.count(QStringLiteral("ALTA VIG.")), 1);
    EXPECT_EQ(t.count(QStringLiteral("ALERGIA")), 2);
    // The physiotherapy row's hand-scheduled slot shows its column's hour (column 4: 04 h).
    EXPECT_EQ(s(ficha.Horas.join(' ')), "22 00 02 04 06 08 10 12 14 16 18 20");
    EXPECT_EQ(s(ficha.TituloImpresso), "Prescrição");

    // Nothing the capture shows is cut at the sheet's edges.
    const report::TextCapture cap = report::captureText(doc);
    for (const report::Page& p : doc.pages)
        for (const report::Element& e : p.elements) {
            // Positions are in millimetres on a landscape A4 sheet of 297 by 210. An element may
            // begin no further left than 7.9 and end no further right than 289.1 or lower than
            // 202.1.
            EXPECT_GE(e.rect.left(), 7.9) << s(e.text);
            EXPECT_LE(e.rect.right(), 297 - 7.9) << s(e.text);
            EXPECT_LE(e.rect.bottom(), 210 - 7.9) << s(e.text);
        }
}

// The two marks of kit 303 come from two different products, so the row has to gather them over
// the whole kit. Kit 301 shares only the high-alert product and shows that the allergy mark stays
// off the neighbouring row.
TEST_F(FichaPrescricaoTest, AKitWithAHighAlertProductAndAnAllergenPrintsBothMarksOnItsRow)
{
    // Kit 303 holds a high-alert product and one whose substance the patient is allergic to; kit 301 only the first.
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (301, 'DIPIRONA 1G', 'S')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3011, 301, 501, 1)");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (303, 'COMBINADO', 'S')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3031, 303, 501, 1)");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3032, 303, 502, 1)");
    almoxa("INSERT INTO PRODUTOS (NUMERO, A_NOME, ALTAVIGILANCIA) VALUES (501, 'DIPIRONA 1G AMPOLA', 'S')");
    almoxa("INSERT INTO PRODUTOS (NUMERO, A_NOME) VALUES (502, 'AMOXICILINA 500MG CAPSULA')");
    almoxa("INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) VALUES (77, 'AMOXICILINA')");
    almoxa("INSERT INTO PRODUTOSUB (INDICE, PRODUTO, SUB_CODIX) VALUES (1, 502, 77)");
    executa("INSERT INTO PACIENTEALERGIA (INDICE, CODIGOPAC, PRINCIPIO, DESCRICAO) VALUES (1, 1, 77, 'AMOXICILINA')");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, A_KITS, MEDICAMENT, QUANTIDADE, POSOLOGIA, VIA) "
            "VALUES (900, 1, 1, 303, 'COMBINADO', 1, '8/8 h', 'EV')");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, A_KITS, MEDICAMENT, QUANTIDADE, POSOLOGIA, VIA) "
            "VALUES (900, 2, 2, 301, 'DIPIRONA 1G', 1, '6/6 h', 'EV')");
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(900);
    const report::TextCapture cap = report::captureText(ficha.Documento());
    // The marks drawn beside a row: from its top to the next row's.
    const auto marcas = [&cap](const QString& inicio) {
        // If several items begin with the text, the last one is used. The pointer refers into
        // cap.items, which stays alive for the whole test.
        const report::CapturedItem* linha = nullptr;
        for (const report::CapturedItem& i : cap.items)
            if (i.text.startsWith(inicio)) linha = &i;
        QStringList r;
        if (!linha) return QStringList{QStringLiteral("sem a linha")};
        // A mark belongs to the row when it is on the same page, in the left strip under x 12, and
        // between 0.5 above the row's top and 4.2 below it. Widening that band could take in the
        // next row's mark.
        for (const report::CapturedItem& i : cap.items)
            if (i.page == linha->page && i.x < 12 && i.y >= linha->y - 0.5 && i.y < linha->y + 4.2 &&
                (i.text == QLatin1String("ALERGIA") || i.text == QLatin1String("ALTA VIG.")))
                r << i.text;
        // Sorted so that the comparison does not depend on the order in which the marks are drawn.
        r.sort();
        return r;
    };
    EXPECT_EQ(s(marcas(QStringLiteral("1 - COMBINADO")).join(QLatin1Char(','))), "ALERGIA,ALTA VIG.") << s(cap.toString());
    EXPECT_EQ(s(marcas(QStringLiteral("2 - DIPIRONA 1G")).join(QLatin1Char(','))), "ALTA VIG.") << s(cap.toString());
}

// The sheet is exported, rendered to an image and read back by a real decoder, so the check covers
// the bars as drawn and not just the text handed to them. It is skipped on a machine without the
// two tools.
TEST_F(FichaPrescricaoTest, BarCodesDecodeToTheAttendanceAndThePrescription)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (pdftoppm.isEmpty() || zbarimg.isEmpty()) GTEST_SKIP() << "pdftoppm or zbarimg missing";
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(900);
    const QString arquivo = pasta.filePath(QStringLiteral("barras.pdf"));
    ASSERT_TRUE(report::exportPdf(ficha.Documento(), arquivo));
    // -singlefile renders the first page alone and adds no page number to the name, so the result
    // is exactly barras.png, the file zbarimg is given below.
    ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                           arquivo, pasta.filePath(QStringLiteral("barras"))}),
              0);
    QProcess z;
    z.start(zbarimg, {QStringLiteral("-q"), pasta.filePath(QStringLiteral("barras.png"))});
    ASSERT_TRUE(z.waitForFinished(30000));
    QStringList lidos = QString::fromLatin1(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The decoder's order follows its scan of the image, so the lines are sorted. The code 2 is
    // the attendance and 900 the prescription.
    lidos.sort();
    EXPECT_EQ(s(lidos.join(' ')), "CODE-128:2 CODE-128:900");
}

// One form is selected once and printed again after each change to the database. This works
// because Documento() reads the record anew on every call, and the test would fail if the form
// kept values from its selection.
TEST_F(FichaPrescricaoTest, TitleBedAndScheduleCellsFollowTheRecord)
{
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (951, 'ALA NORTE', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (951, 951, 'LEITO A', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (952, 951, 'LEITO B', 'S')");
    // Three kinds of slot side by side: scheduled by hand without a nurse, circled with nurse 21,
    // and ticked without a nurse. The cell checks further down count what each of them prints.
    executa("INSERT INTO NOTAMEDDIETA (PRESCRICAO, DIETA, OK1, OK2, QC2, OK3) VALUES (900, 'Zero', 'H', 'C', 21, 'S')");
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(900);
    // No bed period: the observation bed.
    EXPECT_TRUE(texto(ficha.Documento()).contains(QStringLiteral("Ala/Leito: Leito de Observação")));
    // A bed since before; on the day a move after the prescription's time does not count yet.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (951, 2, '2026-03-09', '08:00', 951, 951)");
    // The move to LEITO B is at 15:00 and the prescription at 09:00 of the same day, so LEITO A
    // still holds. Setting the hour to 08:00 below puts the move before the prescription and LEITO
    // B wins.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (952, 2, '2026-03-12', '15:00', 952, 951)");
    QString t = texto(ficha.Documento());
    EXPECT_TRUE(t.contains(QStringLiteral("Ala/Leito: ALA NORTE,LEITO A"))) << s(t);
    executa("UPDATE INTER4 SET HORA = '08:00' WHERE INTER4NO = 952");
    t = texto(ficha.Documento());
    EXPECT_TRUE(t.contains(QStringLiteral("Ala/Leito: ALA NORTE,LEITO B"))) << s(t);
    // Only a period beginning later that day: no bed, not a lone ",".
    executa("DELETE FROM INTER4 WHERE INTER4NO = 951");
    executa("UPDATE INTER4 SET HORA = '15:00' WHERE INTER4NO = 952");
    t = texto(ficha.Documento());
    EXPECT_TRUE(t.contains(QStringLiteral("Ala/Leito:"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("Ala/Leito: ,")));
    EXPECT_FALSE(t.contains(QStringLiteral("LEITO B")));
    EXPECT_EQ(s(ficha.w_Leito), "");
    // A hand-scheduled slot shows its column's hour (22, beside the header's),
    // a circled one its nurse, a tick without nurse nothing; only the nurse is in the legend.
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("\\) 22\\n"))), 2) << s(t);
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("\\) 21\\n"))), 1) << s(t);
    // ListaMed collects the user codes for the legend. The hour 22 printed in a cell must not
    // enter it, although 22 is also the code of a nurse.
    EXPECT_EQ(s(ficha.ListaMed.join(' ')), "21");

    // Council, intercurrence and the home prescription choose the title; 24 h starts at 00.
    const struct {
        const char *conselho, *intercorrencia, *casa, *titulo;
    } casos[] = {{"CRO", "N", "N", "Prescrição Odontologica"},
                 {"CRN", "S", "N", "Prescrição de Nutrição (Intercorrência)"},
                 {"CRM", "S", "N", "Prescrição (Intercorrência)"},
                 {"CRM", "N", "S", "PRESCRIÇÃO PARA SER ADMINISTRADA EM CASA"}};
    for (const auto& c : casos) {
        // The rows run one after the other on the same record, so each sets council, intercurrence
        // and home flag together to undo what the row before left behind.
        executa("UPDATE MEDICOS SET TIPOCONSELHO = :P0 WHERE A_MEDICOS = 1", {QString::fromLatin1(c.conselho)});
        executa("UPDATE NOTAMED SET INTERCORRENCIA = :P0, PARACASA = :P1, HORAINICIO = 24 WHERE A_NOTAMED = 900",
                {QString::fromLatin1(c.intercorrencia), QString::fromLatin1(c.casa)});
        t = texto(ficha.Documento());
        EXPECT_EQ(s(ficha.TituloImpresso), c.titulo);
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.titulo)));
        // The home prescription is the one case that prints without the admission line.
        EXPECT_EQ(t.contains(QStringLiteral("Admissão:")), QLatin1String(c.casa) != QLatin1String("S"));
        EXPECT_EQ(s(ficha.Horas.first()), "00");
    }
}

// Without the prescription's own start the company's start hour counts; a
// nutritionist's prescription uses eight columns, hourly with "intervaloprescricao" 1.
TEST_F(FichaPrescricaoTest, ConfiguredStartHourAndNutritionColumns)
{
    executa("UPDATE NOTAMED SET HORAINICIO = NULL WHERE A_NOTAMED = 900");
    // Slot 9 is filled on purpose: it exists in the twelve-column grid and falls outside the eight
    // columns of the nutrition grid.
    executa("INSERT INTO NOTAMEDDIETA (PRESCRICAO, DIETA, OK9) VALUES (900, 'Branda', 'H')");
    parametro("inicioprescricao", "23");
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(900);
    // Called for its effect on Horas, which is filled while the document is built; the returned
    // document is not needed.
    ficha.Documento();
    EXPECT_EQ(s(ficha.Horas.join(' ')), "23 01 03 05 07 09 11 13 15 17 19 21");
    // From here the same prescription counts as a nutritionist's. Hourly from 23 the eight titles
    // end at 06; a ninth column would be 07, the hour the last check makes sure no cell shows.
    executa("UPDATE MEDICOS SET NUTRICAO = 'S' WHERE A_MEDICOS = 1");
    parametro("intervaloprescricao", "1");
    const QString t = texto(ficha.Documento());
    EXPECT_EQ(s(ficha.Horas.join('|')), "23|00|01|02|03|04|05|06||||");
    // The ninth slot is past the eight columns: nothing in it.
    EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\) 07\\n")))) << s(t);
}

TEST_F(FichaPrescricaoTest, PublicSystemFirstPrescriptionCarriesTheComplaintAndTitlesFollowThePhysician)
{
    executa("INSERT INTO NOTAMEDDIETA (PRESCRICAO, DIETA) VALUES (900, 'Branda')");
    executa("INSERT INTO NOTAMED13 (SEQUENCIA, PRESCRICAO, DESCRICAO) VALUES (1, 900, 'Manter acesso venoso')");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The clinical fields reach the print under other labels: TA2 as the temperature, PA as the
    // blood pressure, and GRAVIDADE 'A' as the yellow classification. CODIGOPLA 2 is an emergency
    // type, which also takes the validity line away.
    executa("UPDATE CPS1 SET CODIGOPLA = 2, ATENDIMENTO = 'Tosse seca', EXAME = 'Crepitos em base', TA2 = '37,8', PA = '12x8', "
            "GRAVIDADE = 'A' WHERE CODIGOCPS = 2");
    parametro("SinaisVitaisPrescricao", "S");
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(900);
    QString t = texto(ficha.Documento());
    for (const char* esperado : {"Queixa:", "Tosse seca", "Exame Físico:", "Crepitos em base", "Temp. 37,8", "PA: 12x8", "CLASSIFICAÇÃO:  AMARELO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // An emergency attendance: no validity, the admission only.
    EXPECT_FALSE(t.contains(QStringLiteral("Validade:")));
    EXPECT_TRUE(t.contains(QStringLiteral("Admissão:")));
    // Its second prescription does not.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1) VALUES (901, 2, '2026-03-13 09:00', 1, 7)");
    // The form still holds 900. Its complaint goes from the print once the attendance has a second
    // prescription.
    t = texto(ficha.Documento());
    EXPECT_FALSE(t.contains(QStringLiteral("Queixa:")));
    // A physician without section titles: only "Outros Itens" keeps its title.
    executa("UPDATE MEDICOS SET TITULOPRESC = 'N' WHERE A_MEDICOS = 1");
    t = texto(ficha.Documento());
    // The title is gone but the item and its number stay, so TITULOPRESC changes headings and not
    // numbering.
    EXPECT_FALSE(t.contains(QStringLiteral("Dieta")));
    EXPECT_TRUE(t.contains(QStringLiteral("1 - Branda")));
    EXPECT_TRUE(t.contains(QStringLiteral("Outros Itens")));
}

// The whole route is driven through the window: the button numbers medicines without a part,
// proposes the newest part, asks which one to print and hands the document to the hook that fills
// mostrados.
TEST_F(FichaPrescricaoTest, PartialPrintsOnlyThePartAskedForAndNumbersTheNewItemsFirst)
{
    itensEmTodasAsSecoes();
    // Medicines 1 and 2 already form part 1, written by user 7. Medicine 3 has an author but no
    // PARCELA, so it is the one the first click has to number.
    executa("UPDATE NOTAMED2 SET PARCELA = 1, USER1 = 7 WHERE A_NOTAMED = 900 AND SEQUENCIA IN (1, 2)");
    executa("UPDATE NOTAMED2 SET USER1 = 7 WHERE A_NOTAMED = 900 AND SEQUENCIA = 3");
    // The access row and the loaded rights have to be in place before the window is built and
    // opens the prescription.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
    Sessao().UsuarioEmUso = QStringLiteral("7");
    CarregaAcessos(7);
    parametro("PrescricaoDigital", "S");
    auto janela = std::make_unique<TCad_PrescricaoMed>();
    janela->AbrePrescricao(900);
    auto* botao = janela->controle<QPushButton>("BotaoParcial");
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(s(botao->text()), "Prescrição Parcial");

    // The suspended medicine had no part: it becomes part 2, which is proposed; 0 prints nothing.
    mensagens->expectInput(QStringLiteral("Parte - 0 não Imprime"), QStringLiteral("0"));
    botao->click();
    mensagens->verifyDone();
    EXPECT_TRUE(mostrados.empty());
    // The highest part so far is 1, so the new one is 2. It is saved before the question, and
    // answering 0 cancels the print but not the numbering, as the next check shows.
    EXPECT_EQ(s(mensagens->inputs().back().defaultText), "2");
    EXPECT_EQ(valorGravado("SELECT PARCELA FROM NOTAMED2 WHERE A_NOTAMED = 900 AND SEQUENCIA = 3").toInt(), 2);

    // Part 1: its two medicines, every other section, the author's stamp.
    std::optional<QString> titulo;
    // The title is set on the form just before the document is shown, so the hook is the place to
    // read it. It writes to a local of this test and stays installed for the later clicks, until
    // TearDown() removes it.
    prescricaoimpressao::setAntesDeMostrar([&titulo](TFicha_Prescricao& f, const report::Document&) { titulo = f.w_Titulo; });
    mensagens->expectInput(QStringLiteral("Parte - 0 não Imprime"), QStringLiteral("1"));
    botao->click();
    mensagens->verifyDone();
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(s(titulo.value_or(QString())), "Prescrição Parcial");
    QString t = texto(mostrados.back());
    EXPECT_TRUE(t.contains(QStringLiteral("DIPIRONA 1G"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("AMOXICILINA 500MG")));
    EXPECT_FALSE(t.contains(QStringLiteral("CEFTRIAXONA")));
    // Under the title "Prescrição Parcial" the part filter touches the medicines alone, and the
    // other sections print in full.
    EXPECT_TRUE(t.contains(QStringLiteral("Branda")));
    // The name also occurs inside "Digitador: DR. PRESCRITOR". Matching the closing parenthesis
    // before it and the line end after it finds only the item that is the name by itself, which is
    // the stamp.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\\) DR\\. PRESCRITOR\\n")))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("CRM: 5555")));

    // Part 2 alone.
    mensagens->expectInput(QStringLiteral("Parte - 0 não Imprime"), QStringLiteral("2"));
    botao->click();
    ASSERT_EQ(mostrados.size(), 2u);
    t = texto(mostrados.back());
    EXPECT_TRUE(t.contains(QStringLiteral("CEFTRIAXONA"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("DIPIRONA 1G")));
    // A part written by a user without a professional prints an empty stamp.
    executa("UPDATE NOTAMED2 SET USER1 = 21 WHERE A_NOTAMED = 900 AND SEQUENCIA = 3");
    mensagens->expectInput(QStringLiteral("Parte - 0 não Imprime"), QStringLiteral("2"));
    botao->click();
    ASSERT_EQ(mostrados.size(), 3u);
    t = texto(mostrados.back());
    EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\) DR\\. PRESCRITOR\\n")))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("5555")));
    // Nothing unnumbered now: nothing renumbered, the newest part proposed;
    // a discharged patient is told first, and the print goes on.
    executa("UPDATE CPS1 SET DATASAIDA = '2026-03-13' WHERE CODIGOCPS = 2");
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Atenção!!! Paciente se Encontra de Alta!"));
    // An empty answer stands for a cancelled prompt. The warning is queued before it because the
    // window raises it first.
    mensagens->expectInput(QStringLiteral("Parte - 0 não Imprime"), std::nullopt);
    botao->click();
    mensagens->verifyDone();
    EXPECT_EQ(s(mensagens->inputs().back().defaultText), "2");
    EXPECT_EQ(valorGravado("SELECT MAX(PARCELA) FROM NOTAMED2 WHERE A_NOTAMED = 900").toInt(), 2);
    // The window is destroyed here, while the scripted messages, the session and the database it
    // may still use are in place.
    janela.reset();
}

// The title is more than a caption: with "Prescrição Médica Parcial" and a part number the form
// prints that part's medicines and nothing else, numbered again from 1. AMOXICILINA is item 1 here
// and item 11 in the whole prescription.
TEST_F(FichaPrescricaoTest, MedicinesOnlyPartialModeLeavesTheOtherSectionsOut)
{
    itensEmTodasAsSecoes();
    executa("UPDATE NOTAMED2 SET PARCELA = 1 WHERE A_NOTAMED = 900 AND SEQUENCIA = 1");
    executa("UPDATE NOTAMED2 SET PARCELA = 2 WHERE A_NOTAMED = 900 AND SEQUENCIA IN (2, 3)");
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(900);
    ficha.w_Titulo = QStringLiteral("Prescrição Médica Parcial");
    ficha.parcela = 2;
    const QString t = texto(ficha.Documento());
    EXPECT_TRUE(t.contains(QStringLiteral("1 - AMOXICILINA 500MG"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("2 - CEFTRIAXONA 1G")));
    for (const char* fora : {"DIPIRONA 1G", "Branda", "Dieta", "Solução", "Manter acesso", "HEMOGRAMA", "CREATININA"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(fora))) << fora;
    // The next run of the same form prints the whole prescription again, its legend afresh.
    ficha.w_Titulo = QStringLiteral("Prescrição");
    // Part 0 means no part filter. Both fields have to be put back, since the form keeps them
    // between runs, while the legend is built anew and so appears once.
    ficha.parcela = 0;
    const QString todo = texto(ficha.Documento());
    EXPECT_TRUE(todo.contains(QStringLiteral("DIPIRONA 1G")));
    EXPECT_TRUE(todo.contains(QStringLiteral("Branda")));
    EXPECT_EQ(todo.count(QStringLiteral("Cód. Aprazador")), 1);
}

// Without the digital stamp a part is stamped with the prescriber, as the
// whole prescription is; a part alone on the form stays unstamped.
TEST_F(FichaPrescricaoTest, APartWithoutTheDigitalStampCarriesThePrescribers)
{
    itensEmTodasAsSecoes();
    // PrescricaoDigital is not switched on in this test, so the window takes the prescriber's
    // stamp with the council state, "CRM:5555 / MG", and not the author's "CRM: 5555".
    executa("UPDATE NOTAMED2 SET PARCELA = 1 WHERE A_NOTAMED = 900");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
    Sessao().UsuarioEmUso = QStringLiteral("7");
    CarregaAcessos(7);
    auto janela = std::make_unique<TCad_PrescricaoMed>();
    janela->AbrePrescricao(900);
    mensagens->expectInput(QStringLiteral("Parte - 0 não Imprime"), QStringLiteral("1"));
    janela->controle<QPushButton>("BotaoParcial")->click();
    mensagens->verifyDone();
    ASSERT_EQ(mostrados.size(), 1u);
    const QString t = texto(mostrados.back());
    EXPECT_TRUE(t.contains(QStringLiteral("DR. PRESCRITOR"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("CRM:5555 / MG"))) << s(t);
    janela.reset();

    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(900);
    // The form is now used without the window. The part is chosen and also set as the filter, and
    // only carimboDoPrescritor decides whether the prescriber's stamp prints.
    ficha.SelecionaParte(1);
    ficha.parcela = 1;
    EXPECT_FALSE(texto(ficha.Documento()).contains(QStringLiteral("CRM:5555")));
    ficha.carimboDoPrescritor = true;
    EXPECT_TRUE(texto(ficha.Documento()).contains(QStringLiteral("CRM:5555 / MG")));
}

// Numbering takes a lock on the prescription's row, so that two stations cannot give out the same
// part number. When the row is held elsewhere the call fails at once instead of waiting, and the
// caller gets a db::Error.
TEST_F(FichaPrescricaoTest, NumberingAPartWaitsForNoOneHoldingThePrescription)
{
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT, PARCELA) VALUES (900, 1, 'A', 1)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT) VALUES (900, 2, 'B')");
    // Another workstation is saving the prescription's header.
    db::Database outra;
    outra.setDatabaseName(sgbd->Fatura->databaseName());
    outra.setUserName(QStringLiteral("SYSDBA"));
    db::Transaction trOutra(&outra);
    db::Query u(&outra, &trOutra);
    u.setSql(QStringLiteral("UPDATE NOTAMED SET REPOUSO = 'Absoluto' WHERE A_NOTAMED = 900"));
    // The update is left uncommitted on purpose: until trOutra commits, the row of prescription
    // 900 stays locked.
    u.execSQL();
    EXPECT_THROW(prescricao::NumeraParteNova(*sgbd->Fatura, *sgbd->TransFatura, 900), db::Error);
    // The failed attempt must leave the medicine without a part, so that a later try can still
    // number it.
    EXPECT_TRUE(valorGravado("SELECT PARCELA FROM NOTAMED2 WHERE SEQUENCIA = 2").isNull());
    trOutra.commit();
    // Part 1 exists, so the return value is the new number, 2. Called again with nothing left to
    // number, it returns 0 and changes nothing.
    EXPECT_EQ(prescricao::NumeraParteNova(*sgbd->Fatura, *sgbd->TransFatura, 900), 2);
    EXPECT_EQ(valorGravado("SELECT PARCELA FROM NOTAMED2 WHERE SEQUENCIA = 2").toInt(), 2);
    EXPECT_EQ(prescricao::NumeraParteNova(*sgbd->Fatura, *sgbd->TransFatura, 900), 0);
}

// The receipt lists products from the stock and not the prescription's kits, so it needs the kit's
// contents as well as the CONTROLADO flag. Prepara() returns false when nothing qualifies, and
// that has to be checked before Documento().
TEST_F(FichaPrescricaoTest, ControlledDrugReceiptListsTheControlledProductsWithTheStamp)
{
    itensEmTodasAsSecoes();
    executa("UPDATE MEDICOS SET TITULO = 'Clínico Geral' WHERE A_MEDICOS = 1");
    TReceitaA4_Controlados receitaC;
    // No controlled product: nothing to print.
    EXPECT_FALSE(receitaC.Prepara(900));
    // This runs before the syringe is inserted, so products 501 and 502 get the flag and 503 does
    // not. The syringe is in kit 301 as well and must stay off the receipt.
    almoxa("UPDATE PRODUTOS SET CONTROLADO = 'S'");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3012, 301, 503, 1)");
    almoxa("INSERT INTO PRODUTOS (NUMERO, A_NOME) VALUES (503, 'SERINGA 10ML')");
    ASSERT_TRUE(receitaC.Prepara(900));
    // The lines carry the product's name, "DIPIRONA 1G AMPOLA", where the prescription has
    // "DIPIRONA 1G". The quantity 2 leads its line and a quantity of 1 is left out. CEFTRIAXONA
    // has no kit, hence no product to list.
    EXPECT_EQ(s(receitaC.QRMemo1.join('|')), "2, DIPIRONA 1G AMPOLA, 6/6 h|AMOXICILINA 500MG CAPSULA, 8/8 h");
    const QString t = pdfTexto(receitaC.Documento(), QStringLiteral("controlado_900.pdf")).join(QLatin1Char('\n'));
    for (const char* esperado : {"RECEITA DE CONTROLADOS", "Paciente", "CPS: 2", "2, DIPIRONA 1G AMPOLA, 6/6 h", "AMOXICILINA 500MG CAPSULA, 8/8 h",
                                 "Data: 12/03/2026", "DR. PRESCRITOR", "CRM 5555 / MG", "Clínico Geral"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // A physician without council state prints no council line.
    executa("UPDATE MEDICOS SET UFCREMEB = NULL WHERE A_MEDICOS = 1");
    // Built again for its effect on w_Cremeb. The physician is read while the document is made, so
    // no new Prepara() is needed after the update.
    receitaC.Documento();
    EXPECT_EQ(s(receitaC.w_Cremeb), "");
}

// The upright layout prints the same record through another class, with its own section names,
// "Medicacao" and "Solucao" without accents among them.
TEST_F(FichaPrescricaoTest, PortraitLayoutListsTheItemsWithTheirSchedulersOnce)
{
    itensEmTodasAsSecoes();
    // Nurse 21 now fills two slots on every medicine besides those in the diet and the controls,
    // and must still be listed once.
    executa("UPDATE NOTAMED2 SET QX1 = 21, QX2 = 21, QX3 = 22 WHERE A_NOTAMED = 900");
    executa("UPDATE CPS1 SET ESPECIALIDADE = (SELECT FIRST 1 CODESP FROM ESPECIALIDADE) WHERE CODIGOCPS = 2");
    TRelPrescricaoRetrato retrato;
    retrato.SelecionaPrescricao(900);
    const report::Document doc = retrato.Documento();
    ASSERT_GE(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].orientation, report::Orientation::Portrait);
    const QString t = pdfTexto(doc, QStringLiteral("retrato_900.pdf")).join(QLatin1Char('\n'));
    // Every section of the schedule, under the schedule's section names.
    for (const char* esperado : {"Prescrição Médica", "DIPIRONA 1G", "CEFTRIAXONA 1G", "Medicacao", "FISIOTERAPIA", "Respiratória", "CONTROLE",
                                 "Balanço Hidrico", "Solucao", "Outros Itens", "Manter acesso venoso", "Descrição", "RelPrescricaoRetrato"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    EXPECT_EQ(s(retrato.Horas.join(' ')), "22 00 02 04 06 08 10 12 14 16 18 20");
    EXPECT_EQ(t.count(QStringLiteral("21 - ANA ENFERMEIRA")), 1);
    EXPECT_EQ(t.count(QStringLiteral("22 - BIA TECNICA")), 1);
    // Hours off; an emergency attendance's bed.
    retrato.desativahora = true;
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 2");
    // Selected again after the update, so that the form takes in the attendance's new type.
    retrato.SelecionaPrescricao(900);
    const QString sem = texto(retrato.Documento());
    EXPECT_TRUE(retrato.Horas.isEmpty());
    EXPECT_TRUE(sem.contains(QStringLiteral("Ala/Leito: Emergência"))) << s(sem);
}

// The attendance type is a number: type 10 sorts before "3" as text, yet it
// is an inpatient type like 3, not an outpatient or emergency one (below 3).
// Both layouts: the validity, the public system's complaint, the bed, and a
// slot scheduled by a nurse shown as scheduled (a clock) rather than given.
TEST_F(FichaPrescricaoTest, AnAttendanceTypeAboveNineIsAnInpatientTypeOnBothLayouts)
{
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (951, 'ALA NORTE', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (951, 951, 'LEITO A', 'S')");
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (951, 2, '2026-03-09', '08:00', 951, 951)");
    executa("INSERT INTO NOTAMEDDIETA (PRESCRICAO, DIETA, OK1, QX1) VALUES (900, 'Branda', 'H', 21)");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET ATENDIMENTO = 'Tosse seca', ESPECIALIDADE = (SELECT FIRST 1 CODESP FROM ESPECIALIDADE) WHERE CODIGOCPS = 2");
    parametro("SinaisVitaisPrescricao", "S");
    // Clocks (the scheduled mark: its hand is blue) and ticks (green) among the pictures.
    const auto marcas = [](const report::Document& doc, const QColor& cor, int x, int y) {
        int n = 0;
        for (const auto& p : doc.pages)
            for (const report::Element& e : p.elements)
                n += e.kind == report::ElementKind::Image && e.image.size() == QSize(48, 48) && e.image.pixelColor(x, y) == cor;
        return n;
    };
    const QColor relogio(0, 70, 160), tique(0, 130, 0);
    // Type 2 lies below the limit of 3, type 3 on it, and type 10 is the one a text comparison
    // would misplace, because "10" sorts before "3".
    const struct {
        int tipo;
        bool internado;
    } casos[] = {{2, false}, {3, true}, {10, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        executa("UPDATE CPS1 SET CODIGOPLA = :P0 WHERE CODIGOCPS = 2", {c.tipo});
        TFicha_Prescricao ficha;
        ficha.SelecionaPrescricao(900);
        const report::Document doc = ficha.Documento();
        const QString t = texto(doc);
        EXPECT_EQ(t.contains(QStringLiteral("Validade: 13/03/2026 09:59")), c.internado) << s(t);
        EXPECT_EQ(t.contains(QStringLiteral("Queixa:")), !c.internado) << s(t);
        // The legend shows one of each; the diet's slot adds its own.
        EXPECT_EQ(marcas(doc, relogio, 24, 16), c.internado ? 2 : 1);
        EXPECT_EQ(marcas(doc, tique, 18, 40), c.internado ? 1 : 2);
        TRelPrescricaoRetrato retrato;
        retrato.SelecionaPrescricao(900);
        retrato.Documento();
        // The bed period exists for all three types, so "Emergência" comes from the type and not
        // from a missing bed.
        EXPECT_EQ(s(retrato.w_Leito), c.internado ? "ALA NORTE,LEITO A" : "Emergência");
    }
}

// Only prescriptions with IMPRESSO 'S' enter the record: 900 from the fixture and 901, but not
// 902.
TEST_F(FichaPrescricaoTest, RecordCompositeTakesEachPrintedPrescriptionAndRecordsItsSignedPage)
{
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, IMPRESSO) VALUES (901, 2, '2026-03-13 09:00', 1, 7, 'S')");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, IMPRESSO) VALUES (902, 2, '2026-03-14 09:00', 1, 7, 'N')");
    EXPECT_EQ(prontuariocps::PrescricoesImpressas(2), (QList<int>{900, 901}));
    // The switch sits in the shared Dados() object, so it is put back right after the call to keep
    // the signature records out of whatever runs next.
    Dados()->ProntuarioDigitalQZ = true;
    const report::Document doc = prontuariocps::Prescricoes(2, 3);
    Dados()->ProntuarioDigitalQZ = false;
    const QString t = texto(doc);
    EXPECT_TRUE(t.contains(QStringLiteral("Prescrição 900")));
    EXPECT_TRUE(t.contains(QStringLiteral("Prescrição 901")));
    EXPECT_FALSE(t.contains(QStringLiteral("Prescrição 902")));
    // Each prescription's signing page, counted after the three pages before it.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM ASSINATURAS WHERE RELATORIO = 'Ficha_Prescricao'").toInt(), 2);
    // The second argument above says that three pages come before these, so the first signing page
    // is 3 + 1 = 4.
    EXPECT_EQ(valorGravado("SELECT MIN(PAGINA) FROM ASSINATURAS WHERE RELATORIO = 'Ficha_Prescricao'").toInt(), 4);
}

}  // namespace
