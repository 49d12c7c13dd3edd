// The ward's list of requested exams: its selection dialog driven by its
// widgets, the list laid out and read back as text.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "data/tests/AtendimentoFixture.h"
#include "exams/FiltroExames.h"
#include "exams/ListaExames.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_FiltroExames.h"

using tav::test::s;

namespace {

// The group's code range, by the first insurer of the range.
TEST(ListaExamesRegras, TheRangesOfTheMainGroupsAndTheTenDigitLimits)
{
    const struct {
        int grupo, convenio;
        const char *de, *ate;
    } casos[] = {{0, 1, "02020000", "02999999"}, {0, 2, "28000000", "28999999"}, {1, 1, "04000000", "04999999"},
                 {1, 2, "32000000", "32999999"}, {2, 1, "05000000", "05999999"}, {3, 10, "34000000", "34999999"}};
    for (const auto& c : casos) {
        const auto [de, ate] = listaexames::faixaDoGrupo(c.grupo, c.convenio);
        EXPECT_EQ(s(de), c.de) << c.grupo << "/" << c.convenio;
        EXPECT_EQ(s(ate), c.ate) << c.grupo << "/" << c.convenio;
    }
    EXPECT_EQ(s(listaexames::limiteDoCodigo(QStringLiteral("0000000000"))), "00000000");
    EXPECT_EQ(s(listaexames::limiteDoCodigo(QStringLiteral("9999999999"))), "99999999");
    EXPECT_EQ(s(listaexames::limiteDoCodigo(QStringLiteral("0204030170"))), "04030170");
    EXPECT_EQ(s(listaexames::limiteDoCodigo(QStringLiteral("32000000"))), "32000000");
    for (const auto& [codigo, grupo] : {std::pair{"28010140", "Laboratório"}, {"32050038", "RX"}, {"33010013", "UltraSom"},
                                        {"34010017", "Tomografia"}, {"40304361", "Outros"}})
        EXPECT_EQ(s(listaexames::grupoDoCodigo(QLatin1String(codigo))), grupo);
}

// Wards 1 and 2. Attendance 1 (MARIA, insurer 10) lay in ward 1 and lies
// now in ward 2, bed "LEITO 201"; attendance 2 (JOSE, insurer 10) has no
// bed; attendance 3 (ANA, insurer 20) lies in ward 1, bed "LEITO 101".
class ListaExames : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, EMPRESA) VALUES (20, 'OUTRO PLANO', 1)");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC) VALUES (2, 'JOSE', '1950-01-02')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC) VALUES (3, 'ANA', '2000-01-01')");
        executa("UPDATE PACIENTE SET NASC = '1990-05-20' WHERE CODIGOPAC = 1");
        for (const char* a : {"2, 2, 10", "3, 3, 20"})
            executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                                   "EMPRESA) VALUES (%1, 3, 1, CURRENT_DATE, CURRENT_DATE, 1, 1, 0, 1)")
                        .arg(QLatin1String(a)));
        executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (1, 'CLINICA')");
        executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (2, 'UTI')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME) VALUES (9101, 1, 'LEITO 101')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME) VALUES (9201, 2, 'LEITO 201')");
        executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATAFIM, HORAFIM, LEITO, A_ALA) VALUES (1, 1, CURRENT_DATE - 2, '10:00', 9101, 1)");
        executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATAFIM, HORAFIM, LEITO, A_ALA) VALUES (2, 1, CURRENT_DATE + 30, '10:00', 9201, 2)");
        executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATAFIM, HORAFIM, LEITO, A_ALA) VALUES (3, 3, CURRENT_DATE + 30, '10:00', 9101, 1)");
        const char* const servicos[] = {"401, 1, '28010140', 'CREATININA'", "402, 1, '32050038', 'RX TORAX PA'", "403, 1, '40304361', 'HEMOGRAMA'"};
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, TABELA, A_CODAMB, A_NOME) VALUES (%1)").arg(QLatin1String(v)));
        const QDate hoje = QDate::currentDate();
        // Order, attendance, moment; its items.
        pedido(1, 1, QDateTime(hoje, QTime(10, 15)), {{"32050038", 402}, {"28010140", 401}});
        pedido(2, 2, QDateTime(hoje, QTime(9, 0)), {{"28010140", 401}});
        pedido(3, 3, QDateTime(hoje, QTime(8, 30)), {{"28010140", 401}, {"40304361", 403}});
        pedido(4, 1, QDateTime(hoje.addDays(-1), QTime(23, 59, 30)), {{"40304361", 403}});
        pedido(5, 1, QDateTime(hoje.addDays(-1), QTime(23, 59, 0)), {{"28010140", 401}});
        msgs = std::make_unique<tav::test::ScriptedMessages>();
        filtro = std::make_unique<TFiltroExames>();
        filtro->saida = [this](const report::Document& d, bool imprimir) {
            doc = d;
            impresso = imprimir;
        };
        filtro->show();
        tav::test::processa();
    }
    void TearDown() override
    {
        filtro.reset();
        msgs.reset();
        AtendimentoFixture::TearDown();
    }
    void pedido(int nota, int cps, const QDateTime& quando, std::initializer_list<std::pair<const char*, int>> itens)
    {
        executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, A_CODIGO1, TIPOVISITA) VALUES (:P0, :P1, 1, :P2, 1, 1, 'E')",
                {nota, cps, quando});
        for (const auto& [codigo, servico] : itens)
            executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB, CODIGOSERV, QTD, A_MEDICOS) VALUES (GEN_ID(GEN_EXAMES2, 1), :P0, :P1, :P2, 1, 1)",
                    {nota, QString::fromLatin1(codigo), servico});
    }
    // The detail lines of the list: the texts between the column titles and
    // the summary, joined by "/", one string per line (by its y).
    QStringList linhas() const
    {
        const report::TextCapture t = report::captureText(doc);
        QStringList out;
        double y = -1;
        for (const report::CapturedItem& i : t.items) {
            if (i.text.trimmed().isEmpty() && i.text != QLatin1String(" |     |     |")) continue;
            if (i.y != y) {
                out << i.text;
                y = i.y;
            } else {
                out.last() += QLatin1Char('/') + i.text;
            }
        }
        return out;
    }
    std::unique_ptr<tav::test::ScriptedMessages> msgs;
    std::unique_ptr<TFiltroExames> filtro;
    report::Document doc;
    bool impresso = false;
};

// "&Tela" at once: today's items of every insurer, grouped by code, of the
// patients lying in a ward from the lowest to the highest; JOSE, without
// a bed, is left out but keeps his number; the total counts what shows.
TEST_F(ListaExames, TodaysItemsOfEveryInsurerInTheWardsGroupedWithTheirTotal)
{
    namespace t = tav::test;
    Ui::TFiltroExames& f = *filtro->form();
    // The lowest and highest insurers of the installation.
    EXPECT_EQ(f.edConvenio1->text().toInt(), valor(QStringLiteral("SELECT MIN(CONVENIO) FROM CONVENIO")).toInt());
    EXPECT_EQ(f.edConvenio2->text().toInt(), valor(QStringLiteral("SELECT MAX(CONVENIO) FROM CONVENIO")).toInt());
    t::clica(f.BitBtn1);
    ASSERT_GT(doc.pageCount(), 0) << s(msgs->transcript());
    EXPECT_FALSE(impresso);
    const QStringList l = linhas();
    const auto tem = [&l](const QString& linha) { return l.contains(linha); };
    const QString caixas = QStringLiteral(" |     |     |");
    // Whole years today: MARIA born 20/05/1990, ANA 01/01/2000.
    const QDate hoje = QDate::currentDate();
    const int idadeMaria = hoje.year() - 1990 - (hoje < QDate(hoje.year(), 5, 20) ? 1 : 0);
    const int idadeAna = hoje.year() - 2000;
    // Lab items first, in the order's time: ANA 08:30, JOSE 09:00 (hidden), MARIA 10:15.
    EXPECT_TRUE(tem(QStringLiteral("Laboratório"))) << s(l.join(QLatin1Char('\n')));
    EXPECT_TRUE(tem(QStringLiteral("1/08:30/ANA/LEITO 101/CREATININA/3/%1/3/").arg(idadeAna) + caixas)) << s(l.join(QLatin1Char('\n')));
    EXPECT_TRUE(tem(QStringLiteral("3/10:15/MARIA/LEITO 201/CREATININA/1/%1/1/").arg(idadeMaria) + caixas)) << s(l.join(QLatin1Char('\n')));
    EXPECT_TRUE(tem(QStringLiteral("RX")));
    EXPECT_TRUE(tem(QStringLiteral("4/10:15/MARIA/LEITO 201/RX TORAX PA/1/%1/1/").arg(idadeMaria) + caixas)) << s(l.join(QLatin1Char('\n')));
    EXPECT_TRUE(tem(QStringLiteral("Outros")));
    EXPECT_TRUE(tem(QStringLiteral("5/08:30/ANA/LEITO 101/HEMOGRAMA/3/%1/3/").arg(idadeAna) + caixas)) << s(l.join(QLatin1Char('\n')));
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QStringLiteral("JOSE")));
    EXPECT_TRUE(l.join(QLatin1Char('\n')).contains(QStringLiteral("Total de exames: 4"))) << s(l.join(QLatin1Char('\n')));
    for (const char* texto : {"Ord", "Hora", "Nome do Paciente", "Leito", "Procedimento", "Solic. nº", "Idade", "Pontuário", "S - CH - L", "Resumo",
                              "S-Solicitado", "CH-Chapa", "L - Laudo Pronto"})
        EXPECT_TRUE(report::captureText(doc).contains(QString::fromUtf8(texto))) << texto;
}

// The insurer range typed, the ward range narrowed, the group and the
// printer button: insurer 10 in ward 2, the laboratory only, printed.
TEST_F(ListaExames, AnInsurerRangeAWardAndAGroupNarrowTheList)
{
    namespace t = tav::test;
    Ui::TFiltroExames& f = *filtro->form();
    // The public system's codes while the range starts at insurer 1.
    f.edConvenio1->setText(QStringLiteral("1"));
    t::clica(f.GrupoLab);
    EXPECT_EQ(s(f.w_CodAmb1->text()), "02.02.000-0");
    EXPECT_EQ(s(f.w_CodAmb2->text()), "02.99.999-9");
    f.edConvenio1->clear();
    t::clica(f.edConvenio1);
    t::digita(f.edConvenio1, QStringLiteral("10"));
    t::tecla(Qt::Key_Return);
    EXPECT_EQ(f.w_Convenio1->currentData().toInt(), 10);
    f.edConvenio2->clear();
    t::clica(f.edConvenio2);
    t::digita(f.edConvenio2, QStringLiteral("10"));
    t::tecla(Qt::Key_Return);
    EXPECT_EQ(f.w_Convenio2->currentData().toInt(), 10);
    f.w_Ala1->setCurrentIndex(f.w_Ala1->findData(2));
    t::clica(f.GrupoLab);
    EXPECT_EQ(s(f.w_CodAmb1->text()), "28.00.000-0");
    t::clica(f.BitBtn2);
    ASSERT_GT(doc.pageCount(), 0) << s(msgs->transcript());
    EXPECT_TRUE(impresso);
    const QString texto = linhas().join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("MARIA/LEITO 201/CREATININA"))) << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("ANA"))) << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("RX TORAX"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Total de exames: 1"))) << s(texto);
}

// Yesterday, both ends: the order at 23:59:00 is listed, the one at
// 23:59:30 is not; ten-digit limits select every eight-digit code.
TEST_F(ListaExames, TheLastMinuteOfThePeriodAndTenDigitLimits)
{
    namespace t = tav::test;
    Ui::TFiltroExames& f = *filtro->form();
    f.w_Intervalo->setCurrentIndex(1);
    f.w_Intervalo->activated(1);
    EXPECT_EQ(f.w_Data1->date(), QDate::currentDate().addDays(-1));
    t::clica(f.cb10Digitos);
    EXPECT_EQ(s(f.w_CodAmb1->text()), "00.00.00.000-0");
    EXPECT_EQ(filtro->selecao().codAmb1, QStringLiteral("00000000"));
    EXPECT_EQ(filtro->selecao().codAmb2, QStringLiteral("99999999"));
    t::clica(f.BitBtn1);
    const QString texto = linhas().join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("23:59/MARIA/LEITO 201/CREATININA/5/"))) << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("HEMOGRAMA"))) << s(texto);

    // Nothing in the range: no pages, the user told.
    doc = {};
    f.w_Data1->setDate(QDate::currentDate().addDays(-20));
    f.w_Data2->setDate(QDate::currentDate().addDays(-19));
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Nenhum exame encontrado"));
    t::clica(f.BitBtn1);
    msgs->verifyDone();
    EXPECT_EQ(doc.pageCount(), 0);
}

}  // namespace
