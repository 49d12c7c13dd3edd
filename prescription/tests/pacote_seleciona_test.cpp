// The package item picker: the services of the selectable packages by the
// attendance's kind, one package's services, ticks and the codes handed back.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "data/DadosAtendimento.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "prescription/Pacote_Seleciona.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Two selectable packages (insurer 10 first in 701, insurer 2 in 702) and
// one of another group; services for admissions ('E'), for others ('A') and
// for any (none), one with a public-system group.
class PacoteSeleciona : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("pacote_seleciona"), [this] {
            executa("DELETE FROM PACOTE1 WHERE GRUPO = 'Selecionáveis'");
            const char* servicos[] = {
                "7101, '40301010', NULL, 'E', 'HEMOGRAMA', 'HMG'",
                "7102, '40302040', '02', NULL, 'DOSAGEM DE GLICOSE', 'GLI'",
                "7103, '40901017', NULL, 'A', 'RAIO X TORAX', 'RX'",
                "7104, '40301020', NULL, NULL, 'DOSAGEM DE UREIA', 'URE'",
            };
            for (const char* v : servicos)
                executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, TIPOPROC, A_NOME, LAB, TABELA, ATIVO) "
                                       "VALUES (%1, 1, 'S')").arg(QLatin1String(v)));
            executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO) VALUES (701, 'LABORATORIO', 'Selecionáveis', 'S')");
            executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO) VALUES (702, 'IMAGEM', 'Selecionáveis', 'S')");
            executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO) VALUES (703, 'OUTRO GRUPO', 'Ambulatório', 'S')");
            const char* itens[] = {"7011, 701, 10, 7101", "7012, 701, 10, 7102", "7013, 701, 10, 7104",
                                   "7021, 702, 2, 7103",  "7022, 702, 2, 7101",  "7031, 703, 10, 7103"};
            for (const char* v : itens)
                executa(QStringLiteral("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOSERV) VALUES (%1)").arg(QLatin1String(v)));
        });
        if (HasFatalFailure()) return;
    }
    void tipo(int codigoPla)
    {
        executa("UPDATE CPS1 SET CODIGOPLA = :P0 WHERE CODIGOCPS = 1", {codigoPla});
        abreAtendimento(1);
    }
    static QStringList codigos(const TPacote_Seleciona& d)
    {
        QStringList l;
        for (int r = 0; r < d.DBGrid1->rowCount(); ++r) l << d.codigo(r);
        return l;
    }
    static QStringList marcados(const TPacote_Seleciona& d)
    {
        QStringList l;
        for (int r = 0; r < d.DBGrid1->rowCount(); ++r)
            if (d.marcado(r)) l << d.codigo(r);
        return l;
    }
};

}  // namespace

TEST_F(PacoteSeleciona, AttendanceKindNarrowsTheServicesButOnePackageShowsThemAll)
{
    const struct {
        int codigoPla;
        const char* lista;
    } casos[] = {
        {1, "40301010,0240302040,40301020,40901017"},   // outpatient: every service once, in the packages' order
        {2, "0240302040,40301020,40901017"},            // emergency: none for admissions
        {3, "40301010,0240302040,40301020"},            // admission: those for admissions or for any
    };
    for (const auto& c : casos) {
        tipo(c.codigoPla);
        TPacote_Seleciona d;
        d.FormActivate();
        EXPECT_EQ(s(codigos(d).join(QLatin1Char(','))), c.lista) << c.codigoPla;
        // The package list: an empty entry, then the selectable packages by name.
        ASSERT_EQ(d.w_PCT->count(), 3);
        EXPECT_EQ(s(d.w_PCT->itemText(1)), "IMAGEM");
        EXPECT_TRUE(d.SpeedButton1->isVisibleTo(&d));
    }
    // One package: all of its services, the admission's one included, without "DOSAGEM DE".
    tipo(2);
    TPacote_Seleciona d;
    d.FormActivate();
    d.w_PCT->setCurrentIndex(d.w_PCT->findText(QStringLiteral("LABORATORIO")));
    EXPECT_EQ(s(codigos(d).join(QLatin1Char(','))), "40301010,0240302040,40301020");
    EXPECT_EQ(s(d.DBGrid1->item(1, 3)->text()), "GLICOSE");
}

TEST_F(PacoteSeleciona, TheAttendanceTheOpenerGivesNarrowsTheListNotTheSharedOne)
{
    // The shared attendance (1) is an emergency another window left there;
    // the opener's attendance 5 is an admission.
    tipo(2);
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (5, 1, 10, 3, 1, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1)");
    TPacote_Seleciona d;
    d.Atendimento = 5;
    d.FormActivate();
    EXPECT_EQ(s(codigos(d).join(QLatin1Char(','))), "40301010,0240302040,40301020");
    // Given no attendance, the shared one still serves (the account window's).
    TPacote_Seleciona conta;
    conta.FormActivate();
    EXPECT_EQ(s(codigos(conta).join(QLatin1Char(','))), "0240302040,40301020,40901017");
}

TEST_F(PacoteSeleciona, TicksGiveTheCodesInListOrder)
{
    tipo(1);
    TPacote_Seleciona d;
    d.FormActivate();
    // OK with nothing ticked gives an empty list.
    d.BitBtn1Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.property("Lista_PK").toStringList().isEmpty());

    // The search moves to the first name that begins with the text.
    d.Edit1->setText(QStringLiteral("raio"));
    EXPECT_EQ(d.DBGrid1->currentRow(), 3);
    d.DBGrid1->item(3, 0)->setCheckState(Qt::Checked);
    d.DBGrid1->item(1, 0)->setCheckState(Qt::Checked);
    d.BitBtn1Click();
    EXPECT_EQ(s(d.property("Lista_PK").toStringList().join(QLatin1Char(','))), "0240302040,40901017");

    d.SpeedButton1->click();
    EXPECT_EQ(marcados(d).size(), 4);
    d.SpeedButton2->click();
    EXPECT_TRUE(marcados(d).isEmpty());
    d.BitBtn1Click();
    EXPECT_TRUE(d.Lista_PK.isEmpty());
}

TEST_F(PacoteSeleciona, EmergencyOfAnInstallationThatTiesPackagesToTheInsurer)
{
    parametro(QStringLiteral("PacoteSelecaoConvenioEmergencia"), QStringLiteral("S"));
    tipo(2);
    TPacote_Seleciona d;
    d.FormActivate();
    // Only the package whose first insurer row is the attendance's (10).
    EXPECT_EQ(s(codigos(d).join(QLatin1Char(','))), "0240302040,40301020");
    ASSERT_EQ(d.w_PCT->count(), 2);
    EXPECT_EQ(s(d.w_PCT->itemText(1)), "LABORATORIO");
    EXPECT_FALSE(d.SpeedButton1->isVisibleTo(&d));

    // An outpatient attendance of the same installation is not narrowed.
    tipo(1);
    d.FormActivate();
    EXPECT_EQ(d.w_PCT->count(), 3);
    EXPECT_TRUE(d.SpeedButton1->isVisibleTo(&d));
}
