#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <string>

#include "data/tests/AtendimentoFixture.h"
#include "scheduling/ProcedimentosMarcacao.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Appointment 7100 of patient 1 (MARIA, female, born 2000-06-15) on
// 2026-06-15 (her 26th birthday) with insurer 10 (fee table 1). Services of
// table 1: 40101010 for women of 18 to 26, 40202020 for men, 40303030
// inactive, 40404040 with a note, 40505050 and 40606060 under the insurer's
// rules ("B" refused, "S" authorisation needed); 40707070 only in table 2.
class ProcedimentosMarcacao : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("ProcedimentosMarcacao"), [this] {
            executa("UPDATE PACIENTE SET NASC = '2000-06-15' WHERE CODIGOPAC = 1");
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE, CONVENIO) "
                    "VALUES (7100, 1, '2026-06-15', '08:00', 1, 1, 'MARIA', 10)");
        });
        const char* servicos[] = {
            // key, code, table, active, sex, min, max, note
            "801, '40101010', 1, 'S', 'F', 18, 26, NULL",   "802, '40202020', 1, 'S', 'M', 0, 120, NULL",
            "803, '40303030', 1, 'N', NULL, 0, 120, NULL",  "804, '40404040', 1, 'S', NULL, 0, 120, 'JEJUM DE 8 HORAS'",
            "805, '40505050', 1, 'S', NULL, 0, 120, NULL",  "806, '40606060', 1, 'S', NULL, 0, 120, NULL",
            "807, '40707070', 2, 'S', NULL, 0, 120, NULL",  "808, '40808080', 1, 'S', NULL, 27, 120, NULL",
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, ATIVO, A_SEXO, A_MINIMO, A_MAXIMO, OBSERVACAO, "
                                   "A_NOME, A_TIPO, CH) VALUES (%1, 'SERVICO', 'H', 1)")
                        .arg(QLatin1String(v)));
        executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA, OBSERVACAO) "
                "VALUES (1, 10, '40500000', '40599999', 'B', 'EXCLUIDO DO CONTRATO')");
        executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA) VALUES (2, 10, '40600000', '40699999', 'S')");
    }
};

TEST_F(ProcedimentosMarcacao, EachCodeIsCheckedAgainstTheTableSexAgeAndTheInsurersRules)
{
    const struct Caso {
        const char* procedimento;
        bool aceito;
        std::string recusa;
        int servico;
        const char* avisos;
    } casos[] = {
        {"0340101010", true, "", 801, ""},   // 26 on the appointment's day: the upper bound itself
        {"0340202020", false, procmarc::SexoMasculino, 0, ""},
        {"0340303030", false, procmarc::Inativo, 0, ""},
        {"0340404040", true, "", 804, "JEJUM DE 8 HORAS"},
        {"0340505050", false, "Mensagem Importante\nProcedimento não autorizado para esse convênio\nEXCLUIDO DO CONTRATO", 0, ""},
        {"0340606060", true, "", 806, "Precisa Solicitar Autorização Previa"},
        {"0340707070", false, procmarc::NaoCadastrado, 0, ""},   // only in another insurer's table
        {"40101010", false, procmarc::NaoCadastrado, 0, ""},     // no group: no code
        {"0340808080", false, s(procmarc::idadeFora(27, 120, 26)), 0, ""},
        {"0317120000", true, "", 0, ""},   // the automatic fee line goes unchecked
        {"", true, "", 0, ""},
    };
    for (const Caso& c : casos) {
        const procmarc::Validacao v = procmarc::valida(7100, QLatin1String(c.procedimento));
        EXPECT_EQ(v.aceito, c.aceito) << c.procedimento;
        EXPECT_EQ(s(v.recusa), c.recusa) << c.procedimento;
        EXPECT_EQ(v.codigoServ, c.servico) << c.procedimento;
        EXPECT_EQ(s(v.avisos.join(QStringLiteral("|"))), c.avisos) << c.procedimento;
    }
}

TEST_F(ProcedimentosMarcacao, AgeBoundsAndAPatientWithoutSex)
{
    // A day before her 18th birthday she is 17: under the lower bound.
    executa("UPDATE PACIENTE SET NASC = '2008-06-16' WHERE CODIGOPAC = 1");
    EXPECT_EQ(s(procmarc::valida(7100, QStringLiteral("0340101010")).recusa), s(procmarc::idadeFora(18, 26, 17)));
    // On it she is 18: the lower bound itself.
    executa("UPDATE PACIENTE SET NASC = '2008-06-15' WHERE CODIGOPAC = 1");
    EXPECT_TRUE(procmarc::valida(7100, QStringLiteral("0340101010")).aceito);
    // Sex not recorded: a service for women only is refused.
    executa("UPDATE PACIENTE SET SEXO = NULL WHERE CODIGOPAC = 1");
    EXPECT_EQ(s(procmarc::valida(7100, QStringLiteral("0340101010")).recusa), procmarc::SexoFeminino);
}

TEST_F(ProcedimentosMarcacao, APublicSystemInsurerLooksTheGroupUpAndARefusedCodeIsNotStored)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("UPDATE SERVICOS SET GRUPOSUS = '03' WHERE CODIGOSERV IN (802, 804)");
    EXPECT_TRUE(procmarc::valida(7100, QStringLiteral("0340404040")).aceito);
    EXPECT_EQ(s(procmarc::valida(7100, QStringLiteral("0240404040")).recusa), procmarc::NaoCadastrado);

    QStringList avisos;
    EXPECT_EQ(s(procmarc::inclui(7100, QStringLiteral("0340404040"), 2, &avisos)), "");
    EXPECT_EQ(s(avisos.join(QLatin1Char('|'))), "JEJUM DE 8 HORAS");
    EXPECT_EQ(s(procmarc::inclui(7100, QStringLiteral("0340202020"))), procmarc::SexoMasculino);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_PROC WHERE ID_MARCACAO = 7100").toInt(), 1);
    EXPECT_EQ(s(valorGravado("SELECT PROCEDIEMNTO || '/' || ID_SERVICO || '/' || QTDE FROM MARCACAO_PROC").toString()), "0340404040/804/2");
    procmarc::exclui(valorGravado("SELECT ID_MARCACAOPROC FROM MARCACAO_PROC").toInt());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_PROC").toInt(), 0);
}

// The procedures window opened on MARIA's appointment while another desk
// gave the slot to JOSE: adding and removing are refused naming both, and
// nothing of JOSE's appointment changes; on MARIA, as shown, both go through.
TEST_F(ProcedimentosMarcacao, AWindowOnASlotGivenToAnotherPatientChangesNothing)
{
    EXPECT_EQ(s(procmarc::inclui(7100, QStringLiteral("0340404040"), 1, nullptr, opmarc::exibidoPaciente(QStringLiteral("MARIA")))), "");
    const int linha = valorGravado("SELECT ID_MARCACAOPROC FROM MARCACAO_PROC").toInt();
    executa("UPDATE MARCACAO SET PACIENTE = 'JOSE' WHERE NUMERO = 7100");
    const opmarc::Exibido maria = opmarc::exibidoPaciente(QStringLiteral("MARIA"));
    const QString recusa = procmarc::inclui(7100, QStringLiteral("0340404040"), 1, nullptr, maria);
    EXPECT_TRUE(opmarc::mudouDesdeExibido(recusa)) << s(recusa);
    EXPECT_TRUE(recusa.contains(QStringLiteral("Exibido: MARIA\rAgora: JOSE"))) << s(recusa);
    EXPECT_TRUE(opmarc::mudouDesdeExibido(procmarc::exclui(linha, 7100, maria)));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_PROC").toInt(), 1);
    EXPECT_EQ(s(procmarc::exclui(linha, 7100, opmarc::exibidoPaciente(QStringLiteral("JOSE")))), "");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_PROC").toInt(), 0);
}

}  // namespace
