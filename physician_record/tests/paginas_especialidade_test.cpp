/*
 * Checks the rules behind the specialty pages of the medical record and the pages themselves, from
 * typed value to stored row and printed sheet. The plain rules run on tables of inputs without a
 * database. The page cases use patient 900: dados->FixaCPS makes an attendance current, the page
 * follows it through a data source on CPS1, and gravado or valorGravado reads the result back by
 * SQL. Pickers and print previews are replaced by callbacks set on the page, and message boxes and
 * input prompts by queued ScriptedMessages answers, so both must be in place before the action
 * that needs them.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <cmath>
#include <vector>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "clinical_documents/ConsultaFrases2.h"
#include "clinical_documents/DadosCPSMED.h"
#include "clinical_documents/xBuscaCIDPac.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosProfissionais.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/FichasEspecialidade.h"
#include "physician_record/ImprimirOculos.h"
#include "physician_record/PaginaOftalmo.h"
#include "physician_record/PaginaEndocrino.h"
#include "physician_record/PaginaFisioterapia.h"
#include "physician_record/PaginaGinecologia.h"
#include "physician_record/PaginaNutricao.h"
#include "physician_record/PaginaObstetrica.h"
#include "physician_record/PaginaOncologia.h"
#include "physician_record/RegrasEspecialidades.h"
#include "physician_record/TermoOdonto.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Error.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"

using tav::test::s;
using tav::test::ScriptedMessages;

// The index is weight divided by height squared: 80 / (1.60 * 1.60) = 31.25. A weight of 0 is a
// valid 0.0, but a height of 0 or below has no result at all, which callers must tell apart from
// zero.
TEST(RegrasEspecialidades, BodyMassIndex)
{
    const struct {
        double peso, altura;
        std::optional<double> imc;
    } casos[] = {{80, 1.60, 31.25}, {50, 2.0, 12.5}, {0, 1.70, 0.0}, {80, 0, std::nullopt}, {80, -1.6, std::nullopt}};
    for (const auto& c : casos) {
        const auto imc = especialidades::IndiceMassaCorporal(c.peso, c.altura);
        // Both sides must agree on having a value before either optional is dereferenced below.
        ASSERT_EQ(imc.has_value(), c.imc.has_value()) << c.peso << " " << c.altura;
        if (imc) {
            EXPECT_NEAR(*imc, *c.imc, 1e-9);
        }
    }
}

// The delivery date adds 7 days first and 9 months after, and the order matters: 24 May becomes 31
// May and then the last day of February, whereas months first would give 24 February and then
// early March. An invalid date stays invalid.
TEST(RegrasEspecialidades, ExpectedDateOfDeliveryAndWeeks)
{
    const struct {
        QDate dum, dpp;
    } datas[] = {{QDate(2024, 5, 24), QDate(2025, 2, 28)},   // 31 May + 9 months: February's last day
                 {QDate(2024, 1, 1), QDate(2024, 10, 8)},
                 {QDate(2023, 5, 24), QDate(2024, 2, 29)},   // a leap year keeps the 29th
                 {QDate(2024, 12, 28), QDate(2025, 10, 4)},  // over the year's end
                 {QDate(), QDate()}};
    for (const auto& c : datas) EXPECT_EQ(especialidades::DataProvavelParto(c.dum), c.dpp) << s(c.dum.toString());

    // Weeks are completed ones. Six days and 23:59 hours still give 0, midnight of the seventh day
    // gives 1, and 1 October is 274 days on, so 39. A moment before the start gives 0, not a
    // negative number.
    const QDate dum(2024, 1, 1);
    const struct {
        QDateTime agora;
        int semanas;
    } semanas[] = {{QDateTime(QDate(2024, 1, 15), QTime(12, 0)), 2},
                   {QDateTime(QDate(2024, 1, 7), QTime(23, 59)), 0},
                   {QDateTime(QDate(2024, 1, 8), QTime(0, 0)), 1},
                   {QDateTime(QDate(2023, 12, 20), QTime(9, 0)), 0},
                   {QDateTime(QDate(2024, 10, 1), QTime(9, 0)), 39}};
    for (const auto& c : semanas) EXPECT_EQ(especialidades::SemanasGestacao(dum, c.agora), c.semanas) << s(c.agora.toString());
}

// The result holds day offsets from the starting date, not dates. From Friday 8 March 2024,
// offsets 3, 4 and 5 are Monday 11 to Wednesday 13.
TEST(RegrasEspecialidades, SessionRepeatsSkipWeekendsAndHolidays)
{
    const QDate sexta(2024, 3, 8);
    // The holiday test is handed in as a function, so the rule can be checked without the FERIADO
    // table.
    const auto semFeriado = [](const QDate&) { return false; };
    EXPECT_EQ(especialidades::DeslocamentosSessoes(sexta, 1, 3, semFeriado), (QList<int>{3, 4, 5}));
    // The Monday is a holiday: it is skipped and does not count.
    const auto segunda = [](const QDate& d) { return d == QDate(2024, 3, 11); };
    EXPECT_EQ(especialidades::DeslocamentosSessoes(sexta, 1, 3, segunda), (QList<int>{4, 5, 6}));
    // Every other day from a Thursday: Saturday and Monday... only working days count.
    EXPECT_EQ(especialidades::DeslocamentosSessoes(QDate(2024, 3, 7), 2, 3, semFeriado), (QList<int>{4, 6, 8}));
    // An interval of 0 and a quantity of 0 each give an empty list.
    EXPECT_TRUE(especialidades::DeslocamentosSessoes(sexta, 0, 3, semFeriado).isEmpty());
    EXPECT_TRUE(especialidades::DeslocamentosSessoes(sexta, 1, 0, semFeriado).isEmpty());
}

// The sheet starts with a heading and an empty line, so two sessions make four lines. The date
// printed comes from the first value of a session, and the entry and exit values give just the
// clock time: the second session shows 11/03/2024 although its times were built on 8 March.
TEST(RegrasEspecialidades, TheSessionSheetNumbersItsLines)
{
    const QDateTime dia(QDate(2024, 3, 8), QTime(0, 0));
    const QStringList linhas = especialidades::LinhasSessoesFisio(
        {{dia, QDateTime(dia.date(), QTime(8, 0)), QDateTime(dia.date(), QTime(8, 40)), QStringLiteral("RPG"), QStringLiteral("Leve")},
         {dia.addDays(3), QDateTime(dia.date(), QTime(9, 5)), QDateTime(dia.date(), QTime(9, 45)), QStringLiteral("Hidroterapia"), QString()}});
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(s(linhas[0]), "Ord Data       Entrada Saída Tratamento                      Intensidade");
    EXPECT_TRUE(linhas[1].isEmpty());
    // Treatment is padded to 30 characters (3 + 27) and intensity to 15 (4 + 11), with one blank
    // between them.
    EXPECT_EQ(s(linhas[2]), "001 08/03/2024 08:00   08:40 RPG" + std::string(27, ' ') + " Leve" + std::string(11, ' '));
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("002 11/03/2024 09:05   09:45 Hidroterapia "))) << s(linhas[3]);
}

// The day has no leading zero: the 5th prints as "5", not "05".
TEST(RegrasEspecialidades, PlaceAndDateOfTheAnnex)
{
    EXPECT_EQ(s(fichasesp::LocalEData(QStringLiteral("Salvador"), QDate(2024, 3, 5))), "Salvador, 5 de Março de 2024");
    EXPECT_EQ(s(fichasesp::LocalEData(QStringLiteral("Ilhéus"), QDate(2023, 12, 31))), "Ilhéus, 31 de Dezembro de 2023");
}

// Patient 900 with attendance 910 today and an earlier one, 920; the user 7
// (professional 1) is logged in. The pages follow CPS1 through a data source.
class PaginasEspecialidadeTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // The day is kept in a member so that the rows inserted and the checks made later use the
        // same date.
        hoje = QDate::currentDate();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE) VALUES (900, 'ANA DO PROGRAMA', 'F', "
                "'1970-05-01', 'RUA B', 'MG900')");
        atendimento(910, hoje, 1);
        atendimento(920, hoje.addDays(-30), 1);
        // 930 is today's as well but gets 2 in CODIGOPLA, where 910 and 920 have 1.
        atendimento(930, hoje, 2);
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        geral = std::make_unique<ScriptedMessages>();
        // The source stands on the shared CPS1 dataset, so a page bound to it sees whatever
        // attendance FixaCPS selects.
        fonte = std::make_unique<db::DataSource>(DadosAtendimento()->CPS1);
    }
    // The window and the data source go before the base fixture ends. The user's ini file and the
    // session are global and are cleared so that the next case does not inherit them.
    void TearDown() override
    {
        janela.reset();
        fonte.reset();
        geral.reset();
        Arquivos::IniUsuario.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // The values bind by parameter number, not by place in the text: P1 is the day at midnight and
    // serves both A_DATAFAT and A_DATA, P2 is 08:30 of that day, and P3 is tipo although it
    // appears second.
    void atendimento(int codigo, const QDate& dia, int tipo)
    {
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "FATURA, EMPRESA, A_SITUACAO) VALUES (:P0, 900, 10, :P3, 1, :P1, :P2, :P1, 1, 1, 0, 1, '0')",
                {codigo, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 30)), tipo});
    }
    // The attendance is made current before the page is built and opened, so abre() finds it. The
    // caller owns the page, which was given a raw pointer to fonte and therefore has to be gone
    // before TearDown; a local variable in the test satisfies that.
    template <class Pagina>
    std::unique_ptr<Pagina> pagina(int cps)
    {
        dados->FixaCPS(QString::number(cps));
        auto p = std::make_unique<Pagina>();
        p->ligaAtendimento(fonte.get());
        p->abre();
        return p;
    }
    // Reads the column from the table instead of the page's dataset, so a value still being edited
    // does not pass for a saved one. The two names go in by one arg call, and the attendance
    // number then fills the remaining %3.
    QVariant gravado(const char* tabela, const char* coluna, int cps)
    {
        return valorGravado(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGOCPS = %3").arg(QLatin1String(coluna), QLatin1String(tabela)).arg(cps));
    }
    // Sets the field from text in the form a user types, such as "1,60" or "24/05/2024". It does
    // not start an edit, so Novo() or Modificar() has to come first.
    static void poe(TPaginaRegistro& p, const char* campo, const QString& texto)
    {
        p.Registro->fieldByName(QString::fromLatin1(campo))->setAsString(texto);
    }

    QDate hoje;
    std::unique_ptr<ScriptedMessages> geral;
    std::unique_ptr<db::DataSource> fonte;
    std::unique_ptr<TCad_CPSMed> janela;
};

// Follows one endocrinology row through insert, change, refusal and cancel. The buttons mirror the
// dataset state: "BitBtnIncluir" is on while nothing is being written, and the save and copy
// buttons are on during the insert.
TEST_F(PaginasEspecialidadeTest, EndocrinologyRowIsStoredWithItsIndexAndReadBack)
{
    auto p = pagina<TPaginaEndocrino>(910);
    auto* novo = p->findChild<QPushButton*>(QStringLiteral("BitBtnIncluir"));
    auto* salvar = p->findChild<QPushButton*>(QStringLiteral("bbSalvarEndo"));
    EXPECT_TRUE(novo->isEnabled());
    EXPECT_FALSE(salvar->isEnabled());
    novo->click();
    ASSERT_EQ(p->Registro->state(), db::State::Insert);
    EXPECT_FALSE(novo->isEnabled());
    EXPECT_TRUE(salvar->isEnabled());
    EXPECT_TRUE(p->findChild<QPushButton*>(QStringLiteral("BitBtCopiarEndoAnterior"))->isEnabled());
    poe(*p, "PESO", QStringLiteral("80"));
    poe(*p, "ALTURA", QStringLiteral("1,60"));
    // Setting weight and height is enough to fill the index; nothing asks for the calculation, and
    // the row is not saved yet.
    EXPECT_NEAR(p->Registro->fieldByName(QStringLiteral("IMC"))->asFloat(), 31.25, 1e-9);
    EXPECT_EQ(p->Registro->fieldByName(QStringLiteral("IMC"))->displayText(), QLocale().toString(31.25, 'f', 2));
    // Ticking "Doenças Psiquiátricas" changes that column only.
    p->findChild<QCheckBox*>(QStringLiteral("w_PSIQUIATRICA"))->click();
    salvar->click();
    EXPECT_EQ(p->Registro->state(), db::State::Browse);
    EXPECT_EQ(s(gravado("REL_MED_ENDO", "PSIQUIATRICA", 910).toString()), "S");
    // A box nobody touched is stored as "N" rather than null in a row made with the new-row
    // button.
    EXPECT_EQ(s(gravado("REL_MED_ENDO", "DIABETES", 910).toString()), "N");
    EXPECT_EQ(s(gravado("REL_MED_ENDO", "ENC_NUTRI", 910).toString()), "N");
    EXPECT_NEAR(gravado("REL_MED_ENDO", "IMC", 910).toDouble(), 31.25, 1e-9);
    EXPECT_EQ(gravado("REL_MED_ENDO", "CODUSERINS", 910).toInt(), 7);
    // The key came from the generator at the save.
    EXPECT_EQ(gravado("REL_MED_ENDO", "INDICE", 910).toInt(), valorGravado("SELECT GEN_ID(GEN_REL_MED_ENDO, 0) FROM RDB$DATABASE").toInt());

    // "Novo" again adds nothing; a change of the weight alone recomputes from the stored height.
    novo->click();
    EXPECT_EQ(p->Registro->state(), db::State::Browse);
    p->findChild<QPushButton*>(QStringLiteral("bbAlterarEndo"))->click();
    poe(*p, "PESO", QStringLiteral("64"));
    p->Salvar();
    // 64 / (1.6 * 1.6) = 25, so the height came from the stored row while just the weight was
    // typed.
    EXPECT_NEAR(gravado("REL_MED_ENDO", "IMC", 910).toDouble(), 25.0, 1e-9);
    EXPECT_EQ(gravado("REL_MED_ENDO", "CODUSERMOD", 910).toInt(), 7);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM REL_MED_ENDO").toInt(), 1);

    // A height of 0 is refused and the row keeps its value.
    p->Modificar();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("A altura deve ser maior que zero."));
    // The refusal comes from setting the field itself, before any save: the warning shows,
    // db::Abort is thrown, and the field still holds 1.6.
    EXPECT_THROW(poe(*p, "ALTURA", QStringLiteral("0")), db::Abort);
    EXPECT_NEAR(p->Registro->fieldByName(QStringLiteral("ALTURA"))->asFloat(), 1.6, 1e-9);
    // The edit is dropped here so that the change of attendance below starts from a page that is
    // not being edited.
    p->Cancelar();

    // Another attendance shows none of it.
    dados->FixaCPS(QStringLiteral("930"));
    // The page was not opened again; it followed the attendance through its data source, and 930
    // has no row of its own.
    EXPECT_TRUE(p->Registro->isEmpty());
}

TEST_F(PaginasEspecialidadeTest, TwoNewRowsNeverShareAKey)
{
    // Another station drew the generator's next value meanwhile.
    auto a = pagina<TPaginaNutricao>(910);
    // The insert is open from here, before the other row takes its key. A key computed now from
    // the generator's current value would equal the one drawn by the next statement, so it has to
    // be drawn at the save.
    a->Novo();
    executa("INSERT INTO REL_MED_NUTRI (INDICE, CODIGOCPS, CONT_PROGR) VALUES (GEN_ID(GEN_REL_MED_NUTRI, 1), 920, 'N')");
    poe(*a, "PESO", QStringLiteral("70"));
    a->Salvar();
    // Two distinct keys for two rows: the page's save drew a value after the one used for 920.
    EXPECT_EQ(valorGravado("SELECT COUNT(DISTINCT INDICE) FROM REL_MED_NUTRI").toInt(), 2);
    EXPECT_EQ(s(gravado("REL_MED_NUTRI", "CONT_PROGR", 910).toString()), "N");
}

TEST_F(PaginasEspecialidadeTest, CopyOfAnEarlierAttendanceFillsAndSavesTheRow)
{
    // The source row is consistent in itself, 90 / (1.5 * 1.5) = 40, and names no HIPERTENSAO,
    // which therefore stays null.
    executa("INSERT INTO REL_MED_ENDO (INDICE, CODIGOCPS, OBSIDADE, DIABETES, PESO, ALTURA, IMC, CID, EXAMES_LAB, CONT_PROGR) "
            "VALUES (GEN_ID(GEN_REL_MED_ENDO, 1), 920, 'S', 'S', 90, 1.5, 40, 'E66', 'Glicemia 130', 'S')");
    auto p = pagina<TPaginaEndocrino>(910);
    // Stands in for the window that picks an earlier attendance; its answer is a double.
    p->escolheAnterior = [] { return 920.0; };
    // Copying works on a row being inserted, so the new row has to be started before the click.
    p->Novo();
    p->findChild<QPushButton*>(QStringLiteral("BitBtCopiarEndoAnterior"))->click();
    // The copy saves by itself: the dataset is back in Browse without a click on the save button.
    EXPECT_EQ(p->Registro->state(), db::State::Browse);
    EXPECT_EQ(s(gravado("REL_MED_ENDO", "OBSIDADE", 910).toString()), "S");
    EXPECT_EQ(s(gravado("REL_MED_ENDO", "CID", 910).toString()), "E66");
    EXPECT_EQ(s(gravado("REL_MED_ENDO", "EXAMES_LAB", 910).toString()), "Glicemia 130");
    EXPECT_NEAR(gravado("REL_MED_ENDO", "IMC", 910).toDouble(), 40, 1e-9);
    // The null of the earlier row is copied over the "N" that a new row starts with, so the column
    // reads as empty.
    EXPECT_EQ(s(gravado("REL_MED_ENDO", "HIPERTENSAO", 910).toString()), "");
    // The earlier attendance's row is untouched.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM REL_MED_ENDO").toInt(), 2);
}

TEST_F(PaginasEspecialidadeTest, TheFollowUpAnnexPrintsTheRowOfTheAttendance)
{
    executa("INSERT INTO REL_MED_ENDO (INDICE, CODIGOCPS, PESO, ALTURA, IMC, EXAMES_LAB, ENC_NUTRI) "
            "VALUES (1, 930, 80, 1.6, 31.25, 'HbA1c 7', 'S')");
    auto p = pagina<TPaginaEndocrino>(930);
    std::vector<report::TextCapture> impressos;
    // The document is only lent to the callback by reference, so its text is captured at once and
    // kept for the checks.
    p->mostraImpressao = [&impressos](const report::Document& d) { impressos.push_back(report::captureText(d)); };
    p->ConsultaSubSequentes1Click();
    ASSERT_EQ(impressos.size(), 1u);
    const report::TextCapture& t = impressos[0];
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO MÉDICO ENDOCRINOLOGISTA – CONSULTAS SUBSEQUENTES")));
    // The annex prints the index with a decimal point, unlike the page, which shows it in the
    // format of the locale.
    EXPECT_TRUE(t.contains(QStringLiteral("IMC (kg/m2): 31.25"))) << s(t.toString());
    EXPECT_TRUE(t.contains(QStringLiteral("HbA1c 7")));
    // CONT_PROGR was left out of the INSERT, so a null answer prints as "Não".
    EXPECT_TRUE(t.contains(QStringLiteral("O paciente deve continuar no Programa? Não")));
    EXPECT_TRUE(t.contains(QStringLiteral("Encaminhamento para Nutrição: Sim")));
    EXPECT_TRUE(t.contains(QStringLiteral("(X) Feminino")));
    // An emergency attendance names no professional.
    EXPECT_TRUE(t.contains(QStringLiteral("MÉDICO ASSISTENTE: ")));
    // The next print adds to impressos and may move its elements, so the reference t must not be
    // used from here on.
    p->ConsultaInicial1Click();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(impressos[1].contains(QStringLiteral("RELATÓRIO MÉDICO ENDOCRINOLOGISTA – CONSULTA INICIAL")));
}

// Covers the prenatal box, which fills in dates from DUM, and the two pairs of user stamps: USER1
// and DATAUSER1 are set at creation, USER2 at a later change.
TEST_F(PaginasEspecialidadeTest, GynaecologyPrenatalDatesAndStamps)
{
    auto p = pagina<TPaginaGinecologia>(910);
    auto* preNatal = p->findChild<QCheckBox*>(QStringLiteral("w_PRE_NATAL"));
    p->Novo();
    poe(*p, "DUM", QStringLiteral("24/05/2024"));
    preNatal->click();
    // 24 May 2024 plus 7 days and 9 months falls on the last day of February 2025, the same rule
    // as in the table of dates above.
    EXPECT_EQ(p->Registro->fieldByName(QStringLiteral("DPP"))->asDate(), QDate(2025, 2, 28));
    // The weeks run to the current day, so the expected number is worked out here: whole days
    // divided by 7, without the rest.
    EXPECT_EQ(p->Registro->fieldByName(QStringLiteral("SEMANAS"))->asInteger(), QDate(2024, 5, 24).daysTo(QDate::currentDate()) / 7);
    p->Salvar();
    EXPECT_EQ(s(gravado("REL_MED_GINECOLOGIA", "PRE_NATAL", 910).toString()), "S");
    EXPECT_EQ(gravado("REL_MED_GINECOLOGIA", "USER1", 910).toInt(), 7);
    EXPECT_TRUE(gravado("REL_MED_GINECOLOGIA", "USER2", 910).isNull());
    // Kept to prove later that a change by another user leaves the creation time as it was.
    const QVariant criado = gravado("REL_MED_GINECOLOGIA", "DATAUSER1", 910);

    // Ticking on a browsing row changes nothing.
    executa("UPDATE REL_MED_GINECOLOGIA SET DPP = NULL, PRE_NATAL = 'N'");
    // The row was changed behind the page by SQL, so it is opened again to show the cleared
    // columns before the box is clicked.
    p->abre();
    preNatal->click();
    EXPECT_TRUE(p->Registro->fieldByName(QStringLiteral("DPP"))->isNull());

    // A change is stamped and saved when the page is left; the creation stamps stay.
    Sessao().UsuarioEmUso = QStringLiteral("1");
    // The session user is now 1, not 7, so the stamp of the change can be told from that of the
    // creation.
    p->Modificar();
    poe(*p, "MENARCA", QStringLiteral("12"));
    // Closing saves the pending edit: Salvar() is not called, yet MENARCA and USER2 are in the
    // table afterwards.
    p->fecha();
    EXPECT_EQ(gravado("REL_MED_GINECOLOGIA", "MENARCA", 910).toInt(), 12);
    EXPECT_EQ(gravado("REL_MED_GINECOLOGIA", "USER2", 910).toInt(), 1);
    EXPECT_EQ(gravado("REL_MED_GINECOLOGIA", "USER1", 910).toInt(), 7);
    EXPECT_EQ(gravado("REL_MED_GINECOLOGIA", "DATAUSER1", 910), criado);
}

// Goes through the physiotherapy page: repeating the current session, repeating the whole list,
// bad and empty answers, the printed sheet and a deletion. The total for 910 moves from 1 to 4,
// then 12, and ends at 11.
TEST_F(PaginasEspecialidadeTest, PhysiotherapySessionsRepeatOnWorkingDays)
{
    executa("INSERT INTO MODALIDADE (INDICE, NOME, LIMITE) VALUES (1, 'RPG', 4)");
    // 13 March 2024 is a Wednesday, so without this row it would be a working day that receives a
    // session.
    executa("INSERT INTO FERIADO (A_DATA, A_NOME) VALUES ('2024-03-13', 'FERIADO LOCAL')");
    // A Friday session of 910 and one of another attendance.
    executa("INSERT INTO CPSFISIO (DATA, HORAENTRADA, MODALIDADE, CODIGOCPS, INTENSIDADE) VALUES ('2024-03-08', '2024-03-08 08:00', 1, 910, 'Leve')");
    executa("INSERT INTO CPSFISIO (DATA, MODALIDADE, CODIGOCPS) VALUES ('2024-03-08', 1, 930)");
    dados->FixaCPS(QStringLiteral("910"));
    TPaginaFisioterapia p;
    p.ligaAtendimento(fonte.get());
    p.tsFisioShow();
    // The row of attendance 930 on the same day must not show up in the list.
    ASSERT_EQ(p.CPSFisio->recordCount(), 1);
    EXPECT_EQ(s(p.CPSFisio->fieldByName(QStringLiteral("NOMEMODALIDADE"))->asString()), "RPG");
    // The prompts come in this order, interval first and quantity second, and the script answers
    // them in the same order.
    geral->expectInput(QStringLiteral("Intervalo"), QStringLiteral("1")).expectInput(QStringLiteral("Qtde"), QStringLiteral("3"));
    p.SpeedButton39Click();
    // LIST joins the days in the order it reads them, so the rows are sorted in the inner SELECT.
    const auto dias = [this](int cps) {
        return valorGravado(QStringLiteral("SELECT LIST(EXTRACT(DAY FROM DATA), ',') FROM (SELECT DATA FROM CPSFISIO WHERE CODIGOCPS = %1 ORDER BY DATA)").arg(cps))
            .toString();
    };
    // Monday 11, Tuesday 12, then the holiday 13 is skipped: Thursday 14.
    EXPECT_EQ(s(dias(910)), "8,11,12,14");
    // Three copies plus the two first rows make five, and five distinct keys mean that none was
    // copied along with its session.
    EXPECT_EQ(valorGravado("SELECT COUNT(DISTINCT INDICE) FROM CPSFISIO").toInt(), 5);
    EXPECT_EQ(p.CPSFisio->recordCount(), 4);

    // All sessions, twice, from the last one (Thursday 14): Friday 15 and Monday 18.
    geral->expectInput(QStringLiteral("Intervalo"), QStringLiteral("1")).expectInput(QStringLiteral("Qtde"), QStringLiteral("2"));
    // This button repeats the whole list, not the current session: 4 sessions twice are 8 new
    // rows, and 4 + 8 = 12. The other attendance keeps its single row.
    p.SpeedButton42Click();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSFISIO WHERE CODIGOCPS = 910").toInt(), 12);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSFISIO WHERE CODIGOCPS = 930").toInt(), 1);
    // An answer that is no number copies nothing and says so.
    geral->expectInput(QStringLiteral("Intervalo"), QStringLiteral("x")).expectInput(QStringLiteral("Qtde"), QStringLiteral("2"));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Dados inválidos. Impossível copiar"));
    p.SpeedButton39Click();
    // An empty answer ends it silently.
    geral->expectInput(QStringLiteral("Intervalo"), QString());
    // Only one answer is queued, because an empty interval ends the action before the quantity is
    // asked.
    p.SpeedButton39Click();
    // Confirms that the queued prompts and the warning were really used, not merely that nothing
    // unexpected came up.
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSFISIO WHERE CODIGOCPS = 910").toInt(), 12);

    // The session sheet lists them numbered; "Excluir Item" deletes the current one.
    std::vector<report::TextCapture> impressos;
    p.mostraImpressao = [&impressos](const report::Document& d, bool) { impressos.push_back(report::captureText(d)); };
    p.BitBtn15Click();
    ASSERT_EQ(impressos.size(), 1u);
    // The captured pieces are joined into one string, so "012 " can be looked up as the number of
    // the last of the twelve sessions.
    const QString texto = impressos[0].texts().join(u'|');
    EXPECT_TRUE(texto.contains(QStringLiteral("001 08/03/2024 08:00"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("012 "))) << s(texto);
    p.SpeedButton40Click();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSFISIO WHERE CODIGOCPS = 910").toInt(), 11);
    p.tsFisioExit();
}

// Follows oncology records from insert to list and drugs. In PRIMEIRA, "P" marks a first
// consultation and "S" a subsequent one, and the page opens and enables its controls by that
// letter.
TEST_F(PaginasEspecialidadeTest, OncologyRecordsAndTheirDrugs)
{
    dados->FixaCPS(QStringLiteral("910"));
    TPaginaOncologia p;
    p.ligaAtendimento(fonte.get());
    p.abre();
    auto* alterar = p.findChild<QPushButton*>(QStringLiteral("AlterarQ"));
    // "Incluir": a subsequent record with the six examination headings and no history ones.
    p.findChild<QPushButton*>(QStringLiteral("IncluirQ"))->click();
    ASSERT_EQ(p.CPSONCO->state(), db::State::Insert);
    EXPECT_EQ(s(p.CPSONCO->fieldByName(QStringLiteral("PRIMEIRA"))->asString()), "S");
    EXPECT_EQ(s(p.CPSONCO->fieldByName(QStringLiteral("AP_CARDIOVASC"))->asString()), "APAR. C.VASC:");
    EXPECT_EQ(s(p.CPSONCO->fieldByName(QStringLiteral("LINFONODO"))->asString()), "LINFONODO:");
    EXPECT_TRUE(p.CPSONCO->fieldByName(QStringLiteral("HISTORIAVIDA"))->isNull());
    // "Paliativo" stores "P"; without SC the record is refused and stays being written.
    auto* finalidade = p.findChild<QComboBox*>(QStringLiteral("ComboFinalidadeQ"));
    finalidade->setCurrentIndex(finalidade->findText(QStringLiteral("Paliativo")));
    // Setting the index from code does not emit activated, which Qt sends for a user's choice, so
    // the signal is emitted by hand to reach the page's handler.
    Q_EMIT finalidade->activated(finalidade->currentIndex());
    EXPECT_EQ(s(p.CPSONCO->fieldByName(QStringLiteral("FINALIDADE"))->asString()), "P");
    // SC is still empty. The post throws and leaves the dataset in Insert, so the missing value
    // can be filled in and the same row confirmed.
    EXPECT_THROW(p.CPSONCO->post(), db::RequiredFieldError);
    EXPECT_EQ(p.CPSONCO->state(), db::State::Insert);
    p.CPSONCO->fieldByName(QStringLiteral("SC"))->setAsString(QStringLiteral("1,8"));
    p.findChild<QPushButton*>(QStringLiteral("ConfirmarQ"))->click();
    EXPECT_EQ(p.CPSONCO->state(), db::State::Browse);
    const int numero = valorGravado("SELECT INDICE FROM CPSONCO WHERE CODIGOCPS = 910").toInt();
    // GEN_ID with a step of 0 reads the generator without advancing it, so this compares the
    // stored key with the last one drawn.
    EXPECT_EQ(numero, valorGravado("SELECT GEN_ID(GEN_CPSONCO, 0) FROM RDB$DATABASE").toInt());
    // Neither the patient nor the user was typed: the save filled in 900 and user 7.
    EXPECT_EQ(valorGravado("SELECT CODIGOPAC FROM CPSONCO").toInt(), 900);
    EXPECT_EQ(valorGravado("SELECT USER1 FROM CPSONCO").toInt(), 7);
    EXPECT_TRUE(alterar->isEnabled());

    // The list shows the patient's records, newest first; a double-click on an "S" one opens it alone.
    executa("INSERT INTO CPSONCO (INDICE, CODIGOCPS, CODIGOPAC, PRIMEIRA, SC) VALUES (GEN_ID(GEN_CPSONCO, 1), 920, 900, 'P', 1.7)");
    auto* paginas = p.findChild<QTabWidget*>(QStringLiteral("PageControl9"));
    // The list is read when its tab is shown, so the record inserted above by SQL is already in
    // it.
    paginas->setCurrentWidget(p.findChild<QWidget*>(QStringLiteral("tsPrescricoes")));
    ASSERT_EQ(p.prescquimio->recordCount(), 2);
    // The "P" record comes first although its attendance 920 is 30 days older, since it was the
    // last one added.
    EXPECT_EQ(s(p.prescquimio->fieldByName(QStringLiteral("PRIMEIRA"))->asString()), "P");
    // Steps from the "P" record to the "S" one, which is the one the double-click has to open.
    p.prescquimio->next();
    p.DBGrid15DblClick();
    EXPECT_EQ(paginas->currentWidget()->objectName(), QStringLiteral("tsConsultaSub"));
    EXPECT_EQ(p.CPSONCO->recordCount(), 1);
    EXPECT_EQ(p.CPSONCO->fieldByName(QStringLiteral("INDICE"))->asInteger(), numero);
    // With a first consultation on record, "Alterar" stays off.
    EXPECT_FALSE(alterar->isEnabled());

    // A drug of the listed record: "Q - QUIMITERAPIA" keeps "Q".
    p.CPSOncoItens->append();
    p.CPSOncoItens->fieldByName(QStringLiteral("DROGA"))->setAsString(QStringLiteral("CISPLATINA"));
    p.CPSOncoItens->fieldByName(QStringLiteral("TIPODROGA"))->setAsString(QStringLiteral("Q - QUIMITERAPIA"));
    // The letter before the dash is what reaches the table, and the link to the record is filled
    // in by the dataset, as the case never sets CPSONCO.
    p.CPSOncoItens->post();
    EXPECT_EQ(s(valorGravado("SELECT TIPODROGA FROM CPSONCOITENS").toString()), "Q");
    EXPECT_EQ(valorGravado("SELECT CPSONCO FROM CPSONCOITENS").toInt(), numero);
}

// The module keeps the attendance given to abre(), not the one that is current when the row is
// written. Otherwise a change made by another window would attach the childbirth data to the wrong
// attendance.
TEST_F(PaginasEspecialidadeTest, ChildbirthDataBelongsToTheAttendanceItWasEnteredFor)
{
    dados->FixaCPS(QStringLiteral("910"));
    auto modulo = std::make_unique<TDadosCPSMED>();
    // The module is registered as the one that DadosCPSMED() returns, while modulo keeps the
    // ownership.
    setDadosCPSMED(modulo.get());
    TDadosCPSMED* m = DadosCPSMED();
    m->abre(910);
    // Another window makes another attendance current meanwhile.
    dados->FixaCPS(QStringLiteral("930"));
    m->CPSParto->append();
    m->CPSParto->fieldByName(QStringLiteral("CAMPOG"))->setAsString(QStringLiteral("2"));
    m->CPSParto->fieldByName(QStringLiteral("DUM"))->setAsString(QStringLiteral("01/02/2026"));
    m->CPSParto->post();
    EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM CPSPARTO").toInt(), 910);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSPARTO WHERE CODIGOCPS = 930").toInt(), 0);
    // After the save the dataset still stands on the row, with the server's key.
    ASSERT_FALSE(m->CPSParto->isEmpty());
    // The case never sets INDICE; the dataset has to show the key stored in the table, or later
    // edits could not find their row.
    EXPECT_EQ(m->CPSParto->fieldByName(QStringLiteral("INDICE"))->asInteger(), valorGravado("SELECT INDICE FROM CPSPARTO").toInt());
    EXPECT_EQ(s(m->CPSParto->fieldByName(QStringLiteral("CAMPOG"))->asString()), "2");
    // Opening for 930 drops the view of 910's row and finds none.
    m->abre(930);
    EXPECT_TRUE(m->CPSParto->isEmpty());
}

TEST_F(PaginasEspecialidadeTest, TheDiagnosisPickerListsThePatientsCodesNewestFirst)
{
    // The code may already be in the table, so the row is updated or inserted by CID10 instead of
    // just inserted.
    executa("UPDATE OR INSERT INTO CID (CID10, DESCR, TRATAMENTO) VALUES ('J069', 'IVAS', 'Repouso') MATCHING (CID10)");
    executa("UPDATE CPS1 SET A_CID = 'J069' WHERE CODIGOCPS IN (910, 920)");
    // The current attendance 930 has no code itself; the list is built from the patient's other
    // attendances.
    dados->FixaCPS(QStringLiteral("930"));
    TListaCIDPac d;
    d.FormShow();
    // The same code on two attendances: two rows, the newest first.
    ASSERT_EQ(d.CID->recordCount(), 2);
    // Attendance 910 is today's and 920 is 30 days old, so today's date on the first row proves
    // the order.
    EXPECT_EQ(d.CID->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date(), hoje);
    EXPECT_EQ(s(d.cid()), "J069");
    EXPECT_EQ(s(d.CID->fieldByName(QStringLiteral("TRATAMENTO"))->asString()), "Repouso");
    // A patient without a coded attendance: an empty list gives an empty code.
    executa("UPDATE CPS1 SET A_CID = NULL");
    d.FormShow();
    EXPECT_TRUE(d.CID->isEmpty());
    EXPECT_TRUE(d.cid().isEmpty());
}

// Two datasets are written here: the diagnosis and guide values go to the attendance in CPS1, the
// childbirth fields to CPSPARTO. The case checks that neither takes the other's values.
TEST_F(PaginasEspecialidadeTest, ObstetricEvaluationWritesTheCodeShownAndItsChildbirthRow)
{
    auto modulo = std::make_unique<TDadosCPSMED>();
    setDadosCPSMED(modulo.get());
    for (const char* cid : {"O800", "O801"})
        executa(QStringLiteral("UPDATE OR INSERT INTO CID (CID10, DESCR) VALUES ('%1', 'PARTO') MATCHING (CID10)").arg(QLatin1String(cid)));
    // An earlier attendance with the same diagnosis and the guide values.
    executa("UPDATE CPS1 SET A_CID = 'O800', TIPODOENCA = 'A', INDICAACIDENTE = '9', TEMPODOENCA = 3 WHERE CODIGOCPS = 920");
    dados->FixaCPS(QStringLiteral("910"));
    TPaginaObstetrica p;
    p.ligaAtendimento(fonte.get());
    p.abre();
    db::DataSet* parto = modulo->CPSParto;
    // An attendance without a childbirth row starts one on opening, so typing works at once. The
    // end of the case shows that an untouched one is not stored.
    ASSERT_EQ(parto->state(), db::State::Insert);
    // "Busca CID do Paciente": the code lands in the attendance; the guide values come on Yes.
    p.escolheCidPaciente = [] { return QStringLiteral("O800"); };
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Deseja importar as informações da ANS do atendimento anterior"), ui::Answer::Yes);
    p.findChild<QPushButton*>(QStringLiteral("SpeedButton3"))->click();
    db::DataSet* c = DadosAtendimento()->CPS1;
    EXPECT_EQ(s(c->fieldByName(QStringLiteral("A_CID"))->asString()), "O800");
    EXPECT_EQ(s(c->fieldByName(QStringLiteral("TIPODOENCA"))->asString()), "A");
    EXPECT_EQ(s(c->fieldByName(QStringLiteral("INDICAACIDENTE"))->asString()), "9");
    // F1 in the CID field writes the code shown, not the childbirth row's.
    p.escolheCid = [] { return QStringLiteral("O801"); };
    // The chosen code replaces O800 in the attendance, while the CID column of the childbirth row
    // stays null.
    p.DBEdit108KeyDown();
    EXPECT_EQ(s(c->fieldByName(QStringLiteral("A_CID"))->asString()), "O801");
    EXPECT_TRUE(parto->fieldByName(QStringLiteral("CID"))->isNull());
    // The attendance is posted on its own before the childbirth row is filled in; grava() below is
    // checked on CPSPARTO.
    c->post();

    // The childbirth row: typed, saved for the attendance, a date cleared.
    parto->fieldByName(QStringLiteral("DUM"))->setAsString(QStringLiteral("01/02/2026"));
    parto->fieldByName(QStringLiteral("ULTIMA_MENSTRUACAO"))->setAsString(QStringLiteral("01/02/2026"));
    parto->fieldByName(QStringLiteral("TEMPO_GRAVIDEZ"))->setAsString(QStringLiteral("10 semanas"));
    p.findChild<QCheckBox*>(QStringLiteral("w_INTERNAR"))->click();
    EXPECT_TRUE(p.grava());
    EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM CPSPARTO").toInt(), 910);
    EXPECT_EQ(s(valorGravado("SELECT INTERNAR FROM CPSPARTO").toString()), "S");
    // The two buttons clear three columns between them: DUM, ULTIMA_MENSTRUACAO and TEMPO_GRAVIDEZ
    // are null once fecha() has saved the row.
    p.findChild<QPushButton*>(QStringLiteral("SpeedButton38"))->click();
    p.findChild<QPushButton*>(QStringLiteral("SpeedButton54"))->click();
    p.fecha();
    EXPECT_TRUE(valorGravado("SELECT ULTIMA_MENSTRUACAO FROM CPSPARTO").isNull());
    EXPECT_TRUE(valorGravado("SELECT TEMPO_GRAVIDEZ FROM CPSPARTO").isNull());
    EXPECT_TRUE(valorGravado("SELECT DUM FROM CPSPARTO").isNull());
    // Another attendance left untouched stores no row.
    dados->FixaCPS(QStringLiteral("930"));
    p.abre();
    p.fecha();
    // The single row is the one of 910, so opening and closing 930 left nothing behind.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSPARTO").toInt(), 1);
}

// Checks what the obstetric page takes over from its lookups: a phrase with up to five parts, a
// diagnosis by procedure and a requested procedure. A blank part or a cancelled lookup must leave
// the attendance as it was, and outside edit nothing is taken.
TEST_F(PaginasEspecialidadeTest, ObstetricPageTakesPhrasesProceduresAndDiagnosesByProcedure)
{
    auto modulo = std::make_unique<TDadosCPSMED>();
    setDadosCPSMED(modulo.get());
    for (const char* cid : {"O800", "O801"})
        executa(QStringLiteral("UPDATE OR INSERT INTO CID (CID10, DESCR) VALUES ('%1', 'PARTO') MATCHING (CID10)").arg(QLatin1String(cid)));
    // The three texts start out filled, so both a replacement and an unwanted blanking would show.
    executa("UPDATE CPS1 SET ATENDIMENTO = 'Sem queixa', EXAME = 'Normal', DIAGNOSTICO = 'Gestante' WHERE CODIGOCPS = 910");
    // Phrase 1 holds every part; phrase 2 only blanks besides its diagnosis.
    executa("INSERT INTO FRASESPROF (INDICE, PROFISSIONAL, NOME, FRASE, PRINCIPAISSINAIS, EXAMEFISICO, DIAGNOSTICO, CODIGO, CID) VALUES "
            "(1, 1, 'Trabalho de parto', 'texto da frase', 'Contrações regulares', 'Colo dilatado 4 cm', 'Trabalho de parto', "
            "'0301060029', 'O800')");
    executa("INSERT INTO FRASESPROF (INDICE, PROFISSIONAL, NOME, FRASE, PRINCIPAISSINAIS, EXAMEFISICO, DIAGNOSTICO) VALUES "
            "(2, 1, 'Só diagnóstico', 'outra', '   ', '  ', 'Pré-eclâmpsia')");
    dados->FixaCPS(QStringLiteral("910"));
    TPaginaObstetrica p;
    p.ligaAtendimento(fonte.get());
    p.abre();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const auto campo = [c](const char* n) { return s(c->fieldByName(QString::fromLatin1(n))->asString()); };
    int escolhida = 1;
    // The callback gets the real phrase window, shows it without a modal loop, moves to the wanted
    // phrase and accepts. escolhida is captured by reference, so changing it later selects another
    // phrase with the same callback.
    p.mostraFrases = [&escolhida](TConsultaFrases2& d) {
        d.show();
        d.Query1->locate(QStringLiteral("INDICE"), {escolhida});
        d.done(QDialog::Accepted);
        return d.result();
    };

    // Not in edit: the dataset refuses and nothing changes.
    EXPECT_ANY_THROW(p.DBRichEdit37KeyUp());
    EXPECT_EQ(c->state(), db::State::Browse);
    EXPECT_EQ(campo("DIAGNOSTICO"), "Gestante");

    c->edit();
    auto* sinais = p.findChild<QWidget*>(QStringLiteral("DBRichEdit37"));
    // The key goes through the editor widget, which proves that F1 is wired to the handler; the
    // other two calls invoke the handler directly.
    QTest::keyRelease(sinais, Qt::Key_F1);
    EXPECT_EQ(campo("ATENDIMENTO"), "Contrações regulares");
    EXPECT_EQ(campo("EXAME"), "Colo dilatado 4 cm");
    EXPECT_EQ(campo("DIAGNOSTICO"), "Trabalho de parto");
    // The ten digits of "0301060029" are split: the first two, "03", go to GRUPOSUS and the other
    // eight, "01060029", to PRINCIPAL.
    EXPECT_EQ(campo("GRUPOSUS"), "03");
    EXPECT_EQ(campo("PRINCIPAL"), "01060029");
    EXPECT_EQ(campo("A_CID"), "O800");
    // Blank parts leave the attendance's values as they were.
    escolhida = 2;
    p.DBRichEdit37KeyUp();
    EXPECT_EQ(campo("ATENDIMENTO"), "Contrações regulares");
    EXPECT_EQ(campo("EXAME"), "Colo dilatado 4 cm");
    EXPECT_EQ(campo("DIAGNOSTICO"), "Pré-eclâmpsia");
    // Phrase 2 has no procedure code either, so the one from phrase 1 stays.
    EXPECT_EQ(campo("PRINCIPAL"), "01060029");

    // "Buscar Cid por Procedimento" asks for the main procedure's diagnoses.
    QString pedido;
    p.escolheCidProcedimento = [&pedido](const QString& principal) {
        pedido = principal;
        return QStringLiteral("O801");
    };
    p.findChild<QPushButton*>(QStringLiteral("SB_PesqCidProc"))->click();
    EXPECT_EQ(s(pedido), "01060029");
    EXPECT_EQ(campo("A_CID"), "O801");
    // "Busca Cod. Principal": group and code into the requested procedure; a cancelled lookup changes nothing.
    p.escolheProcedimento = [] { return QStringLiteral("0310010039"); };
    p.findChild<QPushButton*>(QStringLiteral("SBPrincipal"))->click();
    // Unlike PRINCIPAL, this column takes the ten digits together, group included.
    EXPECT_EQ(campo("SOLICITADO1"), "0310010039");
    p.escolheProcedimento = [] { return QString(); };
    p.findChild<QPushButton*>(QStringLiteral("SBPrincipal"))->click();
    EXPECT_EQ(campo("SOLICITADO1"), "0310010039");
    c->post();
    EXPECT_EQ(s(valorGravado("SELECT SOLICITADO1 FROM CPS1 WHERE CODIGOCPS = 910").toString()), "0310010039");
    // Browsing, the diagnosis by procedure is not taken.
    p.escolheCidProcedimento = [](const QString&) { return QStringLiteral("O809"); };
    // The dataset was posted above and is in Browse, so the lookup's O809 must not replace O801.
    p.findChild<QPushButton*>(QStringLiteral("SB_PesqCidProc"))->click();
    EXPECT_EQ(campo("A_CID"), "O801");
}

// Stores two dental plans for one patient and prints each as a consent term. The second is printed
// after the first on purpose: marks left over from the earlier print would show up there.
TEST_F(PaginasEspecialidadeTest, DentalPlansAreStoredUnderTheirOwnKeysAndPrintedAsTheConsentTerm)
{
    executa("UPDATE PACIENTE SET MATRICULA = '70012' WHERE CODIGOPAC = 900");
    Sessao().UsuarioEmUso = QStringLiteral("1");   // the administrator holds every right
    TTermoOdonto termo;
    std::vector<report::TextCapture> impressos;
    std::vector<bool> diretos;
    // The flag tells whether the print goes out directly; it is recorded in diretos next to the
    // captured text, at the same position.
    termo.mostraImpressao = [&](const report::Document& d, bool direto) {
        impressos.push_back(report::captureText(d));
        diretos.push_back(direto);
    };
    termo.abre(900);
    const auto botao = [&termo](const char* nome) { return termo.findChild<QPushButton*>(QLatin1String(nome)); };
    EXPECT_FALSE(botao("Imprimir")->isEnabled());   // no plan yet
    // Two plans: the first answers the talk "S" and the therapy "N", the second leaves them empty.
    const auto novo = [&](const QString& prevencao, const QString& terapia, const QString& cirurgia) {
        botao("Incluir")->click();
        db::DataSet* pl = termo.PLOdonto;
        // An empty answer is set as a null value, not as an empty string, so the plan counts as
        // unanswered.
        pl->fieldByName(QStringLiteral("PREVENCAO"))->setValue(prevencao.isEmpty() ? QVariant() : QVariant(prevencao));
        pl->fieldByName(QStringLiteral("PREVENCAOTERAPIA"))->setValue(terapia.isEmpty() ? QVariant() : QVariant(terapia));
        pl->fieldByName(QStringLiteral("CIRURGIAORAL"))->setValue(cirurgia);
        pl->fieldByName(QStringLiteral("DATAREALIZADA1"))->setValue(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
        botao("Confirmar")->click();
        // Read after the confirm click, when the plan has its key, so that the two plans can be
        // located again by it.
        return pl->fieldByName(QStringLiteral("INDICE"))->asInteger();
    };
    const int primeiro = novo(QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("Exodontia do 38"));
    const int segundo = novo(QString(), QString(), QStringLiteral("Nenhuma"));
    EXPECT_GT(primeiro, 0);
    EXPECT_NE(primeiro, segundo);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PLODONTO WHERE CODIGOPAC = 900").toInt(), 2);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CIRURGIAORAL FROM PLODONTO WHERE INDICE = %1").arg(primeiro)).toString()), "Exodontia do 38");

    // The first plan marks SIM for the talk and NÃO for the therapy; the second, printed after it, marks nothing.
    termo.PLOdonto->locate(QStringLiteral("INDICE"), {primeiro});
    botao("Imprimir")->click();
    termo.PLOdonto->locate(QStringLiteral("INDICE"), {segundo});
    auto* direto = termo.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    direto->setChecked(true);
    botao("Imprimir")->click();
    ASSERT_EQ(impressos.size(), 2u);
    // The check box was off for the first print and on for the second.
    EXPECT_EQ(diretos, (std::vector<bool>{false, true}));
    const report::TextCapture& t = impressos[0];
    EXPECT_TRUE(t.contains(QStringLiteral("PLANO DE TRATAMENTO 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Exodontia do 38")));
    EXPECT_TRUE(t.contains(QStringLiteral("REALIZADA EM 02/03/2026")));
    EXPECT_TRUE(t.contains(QStringLiteral("ANA DO PROGRAMA")));
    EXPECT_TRUE(t.contains(QStringLiteral("70012")));
    EXPECT_TRUE(t.contains(QStringLiteral("ASSINATURA DO DENTISTA")));
    const auto marcas = t.find(QStringLiteral("X"));
    ASSERT_EQ(marcas.size(), 2u) << s(t.toString());
    // SIM for the talk, NÃO for the therapy: each mark inside its own box,
    // between the box's parentheses (printed apart, the mark over none).
    const auto abre = t.find(QStringLiteral("("));
    const auto sim = t.find(QStringLiteral(") SIM"));
    const auto nao = t.find(QStringLiteral(") NÃO"));
    // Four questions with two boxes each make eight opening parentheses, and four closings each
    // for SIM and NÃO.
    ASSERT_EQ(abre.size(), 8u);
    ASSERT_EQ(sim.size(), 4u);
    ASSERT_EQ(nao.size(), 4u);
    // A mark is inside a box when it shares the line of the closing text, to within 0.01, and lies
    // between that text and an opening parenthesis. The limit of 5 on the distance between the two
    // rejects the parenthesis of a box further to the left, which would otherwise pass for this
    // one.
    const auto dentro = [&abre](const report::CapturedItem& marca, const report::CapturedItem& fecha) {
        bool achou = false;
        for (const report::CapturedItem& a : abre)
            if (std::abs(a.y - fecha.y) < 0.01 && a.x < marca.x && fecha.x - a.x < 5) achou = true;
        return achou && marca.x < fecha.x && std::abs(marca.y - fecha.y) < 0.01;
    };
    EXPECT_TRUE(dentro(marcas[0], sim[0]));
    EXPECT_FALSE(dentro(marcas[0], nao[0]));
    EXPECT_TRUE(dentro(marcas[1], nao[1]));
    EXPECT_FALSE(dentro(marcas[1], sim[1]));
    EXPECT_TRUE(impressos[1].find(QStringLiteral("X")).empty());
}

TEST_F(PaginasEspecialidadeTest, DentistryPageKeepsTheImportantObservationAndOpensTheConsentTerm)
{
    executa("UPDATE MEDICOS SET ODONTOLOGIA = 'S' WHERE A_MEDICOS = 1");
    // The professionals' dataset may still hold the row as it was, so it is closed and opened
    // again before the window reads the flag.
    DadosProfissionais()->PesquisaMed->close();
    DadosProfissionais()->PesquisaMed->open();
    janela = std::make_unique<TCad_CPSMed>();
    janela->resize(1200, 760);
    janela->show();
    QApplication::processEvents();
    // The patient is chosen by parameter, which takes effect when the dataset is opened again. No
    // attendance is selected in this case.
    janela->RegistroPaciente->close();
    janela->RegistroPaciente->setParam(QStringLiteral("CODIGOPAC"), 900);
    janela->RegistroPaciente->open();
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    paginas->setCurrentWidget(janela->tsOdontologia);
    QApplication::processEvents();
    // Leaving the observation saves the patient's row.
    janela->DBRichEdit6->setFocus();
    QTest::keyClicks(janela->DBRichEdit6, QStringLiteral("Alergico a latex"));
    // Moving the focus to the button makes the editor lose it, and that is what saves the
    // observation; no save button is pressed.
    janela->findChild<QPushButton*>(QStringLiteral("BtTermoOdonto"))->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s(valorGravado("SELECT OBSERVACAOMED FROM PACIENTE WHERE CODIGOPAC = 900").toString()), "Alergico a latex");
    // "Termo de Consentimento": the plans of the record's patient, in a window of its own.
    janela->findChild<QPushButton*>(QStringLiteral("BtTermoOdonto"))->click();
    // The term is found as a child of the record window, so that window also owns it and destroys
    // it.
    auto* termo = janela->findChild<TTermoOdonto*>();
    ASSERT_NE(termo, nullptr);
    EXPECT_TRUE(termo->isVisible());
    EXPECT_EQ(termo->codigopac, 900);
    EXPECT_TRUE(termo->PLOdonto->active());
}

// The pages shown depend on the professional's flags, read when the window is built, so the UPDATE
// and the reopening come before it. NUTRICAO is the one flag set to "N", and its page is the one
// that must be hidden.
TEST_F(PaginasEspecialidadeTest, TheRecordShowsThePagesByTheProfessionalsFlags)
{
    executa("UPDATE MEDICOS SET AMB = 'S', ENDOCRINO = 'S', GINECOLOGIA = 'S', NUTRICAO = 'N', FISIOTERAPIA = 'S', ONCOLOGIA = 'S', OBSTETRA = 'S' WHERE A_MEDICOS = 1");
    DadosProfissionais()->PesquisaMed->close();
    DadosProfissionais()->PesquisaMed->open();
    janela = std::make_unique<TCad_CPSMed>();
    janela->resize(1200, 760);
    janela->show();
    QApplication::processEvents();
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    const auto visivel = [paginas](QWidget* w) { return paginas->isTabVisible(paginas->indexOf(w)); };
    EXPECT_TRUE(visivel(janela->tsEndocrinologia));
    EXPECT_FALSE(visivel(janela->tsNutricao));
    EXPECT_TRUE(visivel(janela->tsGinecologista));
    EXPECT_TRUE(visivel(janela->tsFisio));
    EXPECT_TRUE(visivel(janela->tsOncologia));
    // The obstetrician's page comes first and in front, instead of the emergency and evolution pages.
    EXPECT_EQ(paginas->indexOf(janela->tsAvalObstetrica), 0);
    EXPECT_EQ(paginas->currentWidget(), janela->tsAvalObstetrica);
    EXPECT_FALSE(visivel(janela->findChild<QWidget*>(QStringLiteral("Tela3"))));
    EXPECT_FALSE(visivel(janela->findChild<QWidget*>(QStringLiteral("TabEvolucao"))));
    // A row typed on the gynaecology page is saved with the record's "Confirmar".
    dados->FixaCPS(QStringLiteral("910"));
    paginas->setCurrentWidget(janela->tsGinecologista);
    QApplication::processEvents();
    janela->tsGinecologista->Novo();
    poe(*janela->tsGinecologista, "MENARCA", QStringLiteral("11"));
    // The record's own confirm action has to reach the pending row of the specialty page, since
    // the page's Salvar() is not called here.
    janela->ActGravarExecute();
    EXPECT_EQ(gravado("REL_MED_GINECOLOGIA", "MENARCA", 910).toInt(), 11);
}

// Takes one prescription through typing, printing unsaved, saving, reopening and printing again.
// The window works on the dataset of painel, so the state checked there is the one the window is
// editing.
TEST_F(PaginasEspecialidadeTest, TheGlassesPrescriptionIsSavedReopenedAndPrintedWithWhatWasTyped)
{
    dados->FixaCPS(QStringLiteral("910"));
    TPaginaOftalmo painel;
    painel.ligaAtendimento(fonte.get());
    std::vector<QString> impressos;
    // Installs the capture before prepara(), which opens the prescription of the current
    // attendance for insert or edit.
    const auto abre = [&](TImprimirOculos& d) {
        d.mostraImpressao = [&impressos](const report::Document& doc) {
            impressos.push_back(report::captureText(doc).texts().join(QLatin1Char('|')));
        };
        d.prepara();
    };
    // Types into an editor and commits it, which writes the text to its field. The fatal assertion
    // leaves only this lambda, so the case itself goes on after a failure here.
    const auto digita = [](TImprimirOculos& d, const char* nome, const QString& texto) {
        auto* e = d.findChild<ui::DBEdit*>(QString::fromLatin1(nome));
        e->clear();
        QTest::keyClicks(e, texto);
        ASSERT_TRUE(e->commit()) << nome;
    };
    {
        // The window lives in this inner block, so it is destroyed before a new one opens the same
        // prescription further down.
        TImprimirOculos d(painel.xCPSOFTALMO);
        // An attendance without a prescription starts one.
        abre(d);
        ASSERT_EQ(painel.CPSOFTALMO->state(), db::State::Insert);
        const struct {
            const char* editor;
            const char* texto;
        } tipos[] = {{"EditEsfOD", "-1,50"}, {"EditCilOD", "-0,75"}, {"EditEixoOD", "180"}, {"EditEsfOE", "-2,25"},
                     {"EditCilOE", "-0,50"}, {"EditEixoOE", "175"},  {"w_ADICAO", "2,5"},   {"w_DNP", "31"},
                     {"w_DNP1", "32"}};
        for (const auto& t : tipos) digita(d, t.editor, QString::fromLatin1(t.texto));
        auto* retorno = d.findChild<QComboBox*>(QStringLiteral("ComboRetorno"));
        retorno->setEditText(QStringLiteral("6 meses"));
        auto* obs = d.findChild<ui::DBRichEdit*>(QStringLiteral("w_OBS2"));
        obs->setPlainText(QStringLiteral("Lentes fotossensiveis"));
        // Printed before saving: what was typed, nothing stored yet.
        d.findChild<QPushButton*>(QStringLiteral("BotaoImprimir"))->click();
        ASSERT_EQ(impressos.size(), 1u);
        // The addition typed as "2,5" is printed with two decimals, "2,50"; the other typed values
        // appear as they were entered.
        for (const char* v : {"-1,50", "-0,75", "180", "-2,25", "-0,50", "175", "2,50", "31", "32", "6 meses", "Lentes fotossensiveis", "ANA DO PROGRAMA"})
            EXPECT_TRUE(impressos[0].contains(QString::fromUtf8(v))) << v << " | " << s(impressos[0]);
        EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSOFTALMO WHERE CODIGOCPS = 910").toInt(), 0);
        d.findChild<QPushButton*>(QStringLiteral("BotaoGravar"))->click();
    }
    // Stored in the prescription's columns; no exam kind nor side chosen: "0" for both.
    const char* const colunas = "REFRACAOOD, ACUIDADEOD, BIOMETRIAOD, REFRACAOOE, ACUIDADEOE, BIOMETRIAOE, DNP, DNP1, OBS, EXAME, LADO";
    // The values stand in the order of the names in colunas and are paired by position. The return
    // period lands in OBS, while the longer note goes to OBS2 and is checked apart.
    const QStringList esperado = {QStringLiteral("-1,50"), QStringLiteral("-0,75"), QStringLiteral("180"), QStringLiteral("-2,25"),
                                  QStringLiteral("-0,50"), QStringLiteral("175"),   QStringLiteral("31"),  QStringLiteral("32"),
                                  QStringLiteral("6 meses"), QStringLiteral("0"),   QStringLiteral("0")};
    const QStringList nomes = QString::fromLatin1(colunas).split(QStringLiteral(", "));
    for (int i = 0; i < nomes.size(); ++i)
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TRIM(%1) FROM CPSOFTALMO WHERE CODIGOCPS = 910").arg(nomes[i])).toString()),
                  s(esperado[i])) << s(nomes[i]);
    // ADICAO is compared as a number, so its decimal sign and trailing zeros do not matter.
    EXPECT_DOUBLE_EQ(valorGravado("SELECT ADICAO FROM CPSOFTALMO WHERE CODIGOCPS = 910").toDouble(), 2.5);
    EXPECT_EQ(s(valorGravado("SELECT OBS2 FROM CPSOFTALMO WHERE CODIGOCPS = 910").toString()), "Lentes fotossensiveis");

    // Opened again for the attendance, the window shows the saved prescription and prints it.
    painel.CPSOFTALMO->close();
    TImprimirOculos d(painel.xCPSOFTALMO);
    abre(d);
    // The same prepara() now finds a stored prescription and edits it, where the first window
    // started an insert.
    EXPECT_EQ(painel.CPSOFTALMO->state(), db::State::Edit);
    EXPECT_EQ(s(d.findChild<ui::DBEdit*>(QStringLiteral("EditEsfOE"))->text()), "-2,25");
    EXPECT_EQ(s(d.findChild<QComboBox*>(QStringLiteral("ComboRetorno"))->currentText()), "6 meses");
    // Emptied so that positions 0 and 1 are the plain and the titled print of the reopened window.
    impressos.clear();
    d.findChild<QPushButton*>(QStringLiteral("BotaoImprimir"))->click();
    d.findChild<QPushButton*>(QStringLiteral("BotaoImprimirTitulo"))->click();
    ASSERT_EQ(impressos.size(), 2u);
    for (const QString& t : impressos)
        for (const char* v : {"-1,50", "-2,25", "175", "2,50", "32", "6 meses", "Lentes fotossensiveis"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(v))) << v << " | " << s(t);
    // Only the titled print carries the company's items.
    EXPECT_FALSE(impressos[0].contains(QStringLiteral("CNPJ")));
    EXPECT_TRUE(impressos[1].contains(QStringLiteral("CNPJ")));
    // Reopening and printing twice added no second prescription.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSOFTALMO WHERE CODIGOCPS = 910").toInt(), 1);
}
