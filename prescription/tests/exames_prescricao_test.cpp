// The exam requests of a prescription driven from its window: the checks of
// a typed code, the duplicates, the mnemonic, collected rows, the locked
// prescription; the charge of a public-health exam into the account in the
// same commit as its request; kits; the charges of a prescription into the
// inpatient account (exams, the daily visit); the request sheet grouped for
// the insurer; the results with their report links and the tabulated page.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <memory>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/ContaPrescricao.h"
#include "prescription/ExamesPrescricao.h"
#include "prescription/Ficha_ExamesInt1.h"
#include "prescription/GuiaAutoriza4.h"
#include "prescription/IncluirPacoteCPS6.h"
#include "prescription/Rel_SUS1.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_IncluirPacoteCPS6.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 2: MARIA (female, 30 years old at the admission, yesterday)
// admitted with insurer 10 (fees table 1, rates table 2, no CBHPM table).
// User 7 is physician 1, with every right to the window.
class ExamesPresc : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The rows that are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("exames_presc"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
            // The public health system prices in currency 1.
            executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'REAL', '2020-01-01', '2099-12-31', 1)");
            const char* servicos[] = {
                // code, table, name, kind, sex, minimum, maximum, mnemonic
                "'40304361', 1, 'HEMOGRAMA', 'E', NULL, NULL, NULL, 'HMG'",
                "'40311001', 1, 'UREIA', 'E', NULL, NULL, NULL, 'URE'",
                "'32010125', 1, 'RX TORAX', 'R', NULL, NULL, NULL, NULL",
                "'60000001', 1, 'PROSTATA', 'E', 'M', NULL, NULL, NULL",
                "'61000001', 1, 'ADULTO JOVEM', 'E', NULL, 18, 30, NULL",
                "'62000001', 1, 'A PARTIR DOS TRINTA', 'E', NULL, 30, 60, NULL",
                "'63000001', 1, 'A PARTIR DOS TRINTA E UM', 'E', NULL, 31, 60, NULL",
                "'80000001', 2, 'TAXA DE SALA', 'T', NULL, NULL, NULL, NULL",
                "'10102019', 1, 'VISITA HOSPITALAR', 'H', NULL, NULL, NULL, NULL",
            };
            for (const char* v : servicos)
                executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_NOME, A_TIPO, A_SEXO, A_MINIMO, A_MAXIMO, LAB, CH, CO, A_FILME, "
                                       "ATIVO, INCIDENCIA, CHB) VALUES (%1, 10, 0, 0, 'S', 1, '3A')")
                            .arg(QLatin1String(v)));
            executa("INSERT INTO MATCOLETA (INDICE, NOME) VALUES (3, 'SANGUE')");
        });
        if (HasFatalFailure()) return;
        // Yesterday at this hour, for each case.
        const QDateTime ontem = QDateTime::currentDateTime().addDays(-1);
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                "EMPRESA, A_CID) VALUES (2, 3, 1, 10, 1, :P0, :P0, :P0, 1, 1, 0, 1, 'J18')",
                {ontem});
        executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {ontem.date().addYears(-30).addDays(-10)});
        parametro("ObgProrrogacao", "N");
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        CarregaAcessos(7);
        Dados()->medicoatualsistema = QStringLiteral("1");
        mensagens = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_PrescricaoMed>();
        janela->AplicaDireitos();
        exames = janela->Exames;
    }
    void TearDown() override
    {
        setAbridorDeDocumentos(nullptr);
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // A prescription of today for attendance 2, stored as another workstation stores it.
    int prescricao(int numero = 900, const char* impresso = "", int cps = 2)
    {
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO, IMPRESSO, INTERCORRENCIA) "
                "VALUES (:P0, :P1, :P2, 1, 7, 7, 10, :P3, 'N')",
                {numero, cps, QDateTime::currentDateTime(), QString::fromLatin1(impresso)});
        janela->AbrePrescricao(numero);
        return numero;
    }
    db::DataSet* itens() const { return exames->NotaMed3; }
    QString campo(const char* nome) const { return itens()->fieldByName(QLatin1String(nome))->asString().trimmed(); }
    QVariant gravado(const QString& sql) { return valorGravado(sql); }
    int conta(const QString& sql) { return valorGravado(sql).toInt(); }
    void publico()
    {
        executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
        // The account's header of an admission is stored with its ward and bed.
        executa("UPDATE CPS1 SET A_ALA = 1, A_LEITO = 1 WHERE CODIGOCPS = 2");
        parametro("ExameDiretonaConta", "S");
    }
    // An open treatment (10) of attendance 2.
    void tratamento() { executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, FATURANO) VALUES (950, 2, 10, 10, CURRENT_DATE - 1, '10:00', 1, 0)"); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoMed> janela;
    TExamesPrescricao* exames = nullptr;
};

TEST_F(ExamesPresc, ATypedCodeIsCheckedAgainstTheInsurersTablesSexAndAge)
{
    const int n = prescricao();
    const struct {
        const char* codigo;
        ui::MsgKind tipo;
        const char* recusa;  // empty: accepted
        const char* nome;
    } casos[] = {
        {"99999999", ui::MsgKind::Error, "Procedimento/Taxa não Cadastrado!", ""},
        {"60000001", ui::MsgKind::Error, "Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Masculino", ""},
        {"63000001", ui::MsgKind::Error,
         "Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado apenas p/ idade >= 31 e <= 60\rA Idade do Paciente na data do "
         "Atendimento é de 30",
         ""},
        // Both bounds count; a code only in the rates table; the surgical team's fee without a catalogue row.
        {"62000001", ui::MsgKind::Error, "", "A PARTIR DOS TRINTA"},
        {"61000001", ui::MsgKind::Error, "", "ADULTO JOVEM"},
        {"80000001", ui::MsgKind::Error, "", "TAXA DE SALA"},
        {"17120020", ui::MsgKind::Error, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        exames->BitBtn33Click();
        ASSERT_EQ(itens()->state(), db::State::Insert);
        if (*c.recusa) {
            mensagens->expect(c.tipo, QString::fromUtf8(c.recusa));
            EXPECT_THROW(itens()->fieldByName("CODIGOAMB")->setValue(QString::fromLatin1(c.codigo)), db::Abort);
            mensagens->verifyDone();
            itens()->cancel();
            continue;
        }
        itens()->fieldByName("CODIGOAMB")->setValue(QString::fromLatin1(c.codigo));
        exames->BitBtn103Click();
        EXPECT_EQ(itens()->state(), db::State::Browse) << s(mensagens->transcript());
        EXPECT_EQ(gravado(QStringLiteral("SELECT COALESCE(S.A_NOME, '') FROM NOTAMED3 N LEFT JOIN SERVICOS S ON (S.CODIGOSERV = N.CODIGOSERV) "
                                         "WHERE N.A_NOTAMED = %1 AND N.CODIGOAMB = '%2'")
                              .arg(n)
                              .arg(QLatin1String(c.codigo)))
                      .toString()
                      .trimmed(),
                  QString::fromUtf8(c.nome));
    }
    // Every stored request shows in the grid, the fee without a catalogue row too, with its defaults.
    EXPECT_EQ(itens()->recordCount(), 4);
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT SELECAO || URGENTE || CODIGOCPS FROM NOTAMED3 WHERE CODIGOAMB = '17120020'")).toString()), "SN2");

    // The same code twice in one prescription is refused; in another prescription it is accepted.
    exames->BitBtn33Click();
    itens()->fieldByName("CODIGOAMB")->setValue(QStringLiteral("62000001"));
    mensagens->expect(ui::MsgKind::Error, "Exame já existe na prescrição impossível lançamento duplicado");
    EXPECT_THROW(itens()->post(), db::Abort);
    itens()->cancel();
    // A change of a row that keeps its own code is saved.
    ASSERT_TRUE(itens()->locate(QStringLiteral("CODIGOAMB"), {QStringLiteral("62000001")}));
    itens()->edit();
    itens()->fieldByName("POSOLOGIA")->setValue(QStringLiteral("Diário"));
    itens()->post();
    EXPECT_EQ(s(gravado("SELECT POSOLOGIA FROM NOTAMED3 WHERE CODIGOAMB = '62000001'").toString()), "Diário");
    prescricao(901);
    EXPECT_TRUE(exames->IncluiCodigo(QStringLiteral("62000001")));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE CODIGOAMB = '62000001'"), 2);
    mensagens->verifyDone();
}

TEST_F(ExamesPresc, MnemonicCollectedRowsAndTheLockedPrescription)
{
    prescricao();
    // A standard report whose range holds the code demands the mnemonic.
    executa("INSERT INTO LAUDOPADRX (LAUDO, INDICE, OBRIGATORIO_MNM) VALUES ('HEMATOLOGIA', 5, 'S')");
    executa("INSERT INTO VINCULORX (INDICE, LAUDO, NUMEROLAUDO, A_CODAMB1, A_CODAMB2) VALUES (901, 'HEMATOLOGIA', 5, '40304000', '40304999')");
    mensagens->expect(ui::MsgKind::Information, "Obrigatório preencher Mneumónico. Definido no Cadastro de Laudos Padrões");
    EXPECT_FALSE(exames->IncluiCodigo(QStringLiteral("40304361")));
    exames->escolheMnemonico = [](const QString& codigo) -> std::optional<QString> {
        EXPECT_EQ(s(codigo), "40304361");
        return QStringLiteral("HMG");
    };
    exames->BitBtn33Click();
    itens()->fieldByName("CODIGOAMB")->setValue(QStringLiteral("40304361"));
    exames->GridExamesLookup(QStringLiteral("MNM"), false);
    exames->BitBtn103Click();
    EXPECT_EQ(s(gravado("SELECT MNM FROM NOTAMED3 WHERE CODIGOAMB = '40304361'").toString()), "HMG");

    // Collected rows are frozen; "Apagar Tudo" deletes the rows before one and stops at it.
    EXPECT_TRUE(exames->IncluiCodigo(QStringLiteral("62000001")));
    EXPECT_TRUE(exames->IncluiCodigo(QStringLiteral("61000001")));
    executa("UPDATE NOTAMED3 SET USERCOLETA = 5, DATACOLETA = CURRENT_TIMESTAMP WHERE CODIGOAMB = '40304361'");
    janela->AbrePrescricao(900);
    ASSERT_TRUE(itens()->locate(QStringLiteral("CODIGOAMB"), {QStringLiteral("40304361")}));
    mensagens->expect(ui::MsgKind::Error, "Procedimentos já coletado");
    EXPECT_THROW(itens()->edit(), db::Abort);
    // Newest first: the two later rows go, the collected one stays.
    itens()->first();
    mensagens->expect(ui::MsgKind::Error, "Procedimentos já coletado");
    EXPECT_THROW(exames->bbApagarTodosItensClick(), db::Abort);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE A_NOTAMED = 900"), 1);

    // A locked prescription takes no new request.
    prescricao(901, "S");
    mensagens->expect(ui::MsgKind::Error, "Impossível modificar. Prescrição após travamento. ");
    EXPECT_THROW(exames->BitBtn33Click(), db::Abort);
    EXPECT_EQ(itens()->state(), db::State::Browse);
    mensagens->verifyDone();
}

TEST_F(ExamesPresc, APublicHealthExamIsChargedInTheCommitOfItsRequestOrNotAtAll)
{
    publico();
    const int n = prescricao();
    EXPECT_TRUE(exames->IncluiCodigo(QStringLiteral("32010125"))) << s(mensagens->transcript());
    const int seq = gravado(QStringLiteral("SELECT SEQUENCIA FROM NOTAMED3 WHERE A_NOTAMED = %1 AND CODIGOAMB = '32010125'").arg(n)).toInt();
    ASSERT_GT(seq, 0);
    // One account item, named by the request and naming it back.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '32010125'"), 1);
    EXPECT_EQ(gravado("SELECT EXAME FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '32010125'").toInt(), seq);
    EXPECT_EQ(gravado(QStringLiteral("SELECT CPSIMPOR FROM NOTAMED3 WHERE SEQUENCIA = %1").arg(seq)).toInt(),
              gravado("SELECT INDICE FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '32010125'").toInt());
    // A later change of the request charges nothing more; nor does the same exam in another prescription.
    ASSERT_TRUE(itens()->locate(QStringLiteral("SEQUENCIA"), {seq}));
    itens()->edit();
    itens()->fieldByName("POSOLOGIA")->setValue(QStringLiteral("Diário"));
    itens()->post();
    prescricao(901);
    EXPECT_TRUE(exames->IncluiCodigo(QStringLiteral("32010125")));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '32010125'"), 1);

    // The account refuses the item: neither the request nor the item is stored, the user is told, and the
    // request is offered again as typed.
    executa("CREATE EXCEPTION EXAMES_PRESC_TESTE 'conta fechada para este exame'");
    executa("CREATE TRIGGER EXAMES_PRESC_TESTE FOR CPS2 BEFORE INSERT AS BEGIN IF (NEW.CODIGOAMB = '40304361') THEN EXCEPTION EXAMES_PRESC_TESTE; END");
    mensagens->allowAny();
    exames->BitBtn33Click();
    itens()->fieldByName("CODIGOAMB")->setValue(QStringLiteral("40304361"));
    itens()->fieldByName("POSOLOGIA")->setValue(QStringLiteral("6/6 h"));
    EXPECT_THROW(itens()->post(), db::Abort);
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("não foi gravado: o lançamento na conta do atendimento falhou")))
        << s(mensagens->transcript());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE CODIGOAMB = '40304361'"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOAMB = '40304361'"), 0);
    EXPECT_EQ(itens()->state(), db::State::Insert);
    EXPECT_EQ(s(campo("CODIGOAMB")), "40304361");
    EXPECT_EQ(s(campo("POSOLOGIA")), "6/6 h");
    itens()->cancel();

    // A private insurer's exams stay requests.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = 10");
    EXPECT_TRUE(exames->IncluiCodigo(QStringLiteral("40311001")));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOAMB = '40311001'"), 0);
}

TEST_F(ExamesPresc, ADeletedPublicHealthRequestTakesItsChargeWithItOrIsRefused)
{
    publico();
    prescricao(900);
    for (const char* c : {"40304361", "32010125", "40311001"}) ASSERT_TRUE(exames->IncluiCodigo(QString::fromLatin1(c))) << c;
    // The same X-ray in a later prescription: the account has it already, this request has no charge of its own.
    prescricao(901);
    ASSERT_TRUE(exames->IncluiCodigo(QStringLiteral("32010125")));
    const int rx901 = gravado("SELECT SEQUENCIA FROM NOTAMED3 WHERE A_NOTAMED = 901").toInt();
    ASSERT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2"), 3);
    const auto seq = [this](const char* codigo) {
        return gravado(QStringLiteral("SELECT SEQUENCIA FROM NOTAMED3 WHERE A_NOTAMED = 900 AND CODIGOAMB = '%1'").arg(QLatin1String(codigo))).toInt();
    };
    const auto apaga = [&](const char* codigo) {
        ASSERT_TRUE(itens()->locate(QStringLiteral("SEQUENCIA"), {seq(codigo)})) << codigo;
        exames->ExcluirExameClick();
    };
    janela->AbrePrescricao(900);

    // Deleted: its charge leaves the account in the same commit.
    apaga("40304361");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE A_NOTAMED = 900 AND CODIGOAMB = '40304361'"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '40304361'"), 0);
    // The X-ray's charge passes to the request of prescription 901, which still asks for it.
    const int linhaRx = gravado("SELECT INDICE FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '32010125'").toInt();
    apaga("32010125");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '32010125'"), 1);
    EXPECT_EQ(gravado(QStringLiteral("SELECT EXAME FROM CPS2 WHERE INDICE = %1").arg(linhaRx)).toInt(), rx901);
    EXPECT_EQ(gravado(QStringLiteral("SELECT CPSIMPOR FROM NOTAMED3 WHERE SEQUENCIA = %1").arg(rx901)).toInt(), linhaRx);
    mensagens->verifyDone();

    // The laboratory has begun with the exam: refused, request and charge stay.
    executa("UPDATE CPS2 SET STATUS_LAB = 4 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '40311001'");
    mensagens->expect(ui::MsgKind::Error, "O exame 40311001 já está em andamento no laboratório.\rA solicitação não pode ser excluída.");
    EXPECT_THROW(apaga("40311001"), db::Abort);
    mensagens->verifyDone();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE A_NOTAMED = 900 AND CODIGOAMB = '40311001'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '40311001'"), 1);

    // The whole prescription 901: refused while the account is blocked for billing, then deleted with its charge.
    janela->AbrePrescricao(901);
    executa("UPDATE CPS1 SET FATURA = 1 WHERE CODIGOCPS = 2");
    mensagens->expect(ui::MsgKind::Confirmation, "Excluir Prescrição?", ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Error, "O exame 32010125 está lançado na conta do atendimento, que está bloqueada para o faturamento.");
    EXPECT_THROW(janela->ExcluirClick(), db::Abort);
    mensagens->verifyDone();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED WHERE A_NOTAMED = 901"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '32010125'"), 1);
    executa("UPDATE CPS1 SET FATURA = 0 WHERE CODIGOCPS = 2");
    mensagens->expect(ui::MsgKind::Confirmation, "Excluir Prescrição?", ui::Answer::Yes);
    janela->ExcluirClick();
    mensagens->verifyDone();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED WHERE A_NOTAMED = 901"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE A_NOTAMED = 901"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2 AND CODIGOAMB = '32010125'"), 0);
    // Only the exam the laboratory holds is left in the account.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2"), 1);
}

TEST_F(ExamesPresc, AKitAddsItsProceduresAndReportsWhatItCannot)
{
    prescricao();
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (70, 'ROTINA UTI')");
    // Per insurer: two exams, one of them refused for the patient's sex; for every insurer: one.
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CODIGOAMB, CONVENIO) VALUES (1, 70, '40304361', 10)");
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CODIGOAMB, CONVENIO) VALUES (2, 70, '60000001', 10)");
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CODIGOAMB, CONVENIO) VALUES (3, 70, '40311001', 99)");
    executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB) VALUES (1, 70, '32010125')");
    // A reference code without its edition link.
    executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB) VALUES (1, 70, '49999999')");
    exames->escolheKit = [] { return std::optional<std::pair<int, int>>(std::make_pair(70, 2)); };
    mensagens->expect(ui::MsgKind::Warning, "Não existe Ref. com esse Codigo na Tabela Pacote5.\rFavor comunicar ao CPD. Pacote:70");
    mensagens->expect(ui::MsgKind::Error, "Procedimento indicado apenas p/ o Sexo Masculino");
    mensagens->expect(ui::MsgKind::Error, "Codigo 60000001 não incluido\rFavor Verificar");
    // The second pass: every per-insurer item is a duplicate now.
    mensagens->expect(ui::MsgKind::Error, "Exame já existe na prescrição impossível lançamento duplicado");
    mensagens->expect(ui::MsgKind::Error, "Codigo 40304361 não incluido\rFavor Verificar");
    mensagens->expect(ui::MsgKind::Error, "Procedimento indicado apenas p/ o Sexo Masculino");
    mensagens->expect(ui::MsgKind::Error, "Codigo 60000001 não incluido\rFavor Verificar");
    // The all-insurer list stops at its second pass's first item.
    mensagens->expect(ui::MsgKind::Error, "Exame já existe na prescrição impossível lançamento duplicado");
    exames->PacoteExameClick();
    mensagens->verifyDone();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE A_NOTAMED = 900"), 2);
    EXPECT_EQ(itens()->state(), db::State::Browse);
    EXPECT_EQ(itens()->recordCount(), 2);
}

TEST_F(ExamesPresc, TheExamRequestsOfAPrescriptionGoIntoTheOpenTreatmentOnce)
{
    const int n = prescricao();
    const char* pedidos[] = {"'40304361', 1", "'40311001', 2", "'32010125', 3"};
    for (const char* p : pedidos)
        executa(QStringLiteral("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, QTDE, PRESCRICAO) VALUES (2, %1, %2)").arg(QLatin1String(p)).arg(n));
    // Without an open treatment: the message and nothing charged.
    mensagens->expect(ui::MsgKind::Error, contaprescricao::SemTratamento());
    contaprescricao::LancaExamesContaInter(n);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER3"), 0);
    tratamento();
    contaprescricao::LancaExamesContaInter(n);
    EXPECT_EQ(s(gravado("SELECT LIST(CODIGOAMB || '=' || QUANTIDADE, ',') FROM (SELECT CODIGOAMB, QUANTIDADE FROM INTER3 WHERE CODIGOINT = 2 "
                        "AND TRATAMENTO = 10 ORDER BY CODIGOAMB)")
                    .toString()),
              "32010125=3,40304361=1,40311001=2")
        << s(mensagens->transcript());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS6 C INNER JOIN INTER3 I ON (I.INTER3NO = C.CPSIMPOR) WHERE C.PRESCRICAO = 900"), 3);
    // A second lock charges only what was requested since.
    executa(QStringLiteral("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, QTDE, PRESCRICAO) VALUES (2, '62000001', 1, %1)").arg(n));
    contaprescricao::LancaExamesContaInter(n);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER3"), 4);
    // The installation that never charges the prescription's exams.
    executa(QStringLiteral("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, QTDE, PRESCRICAO) VALUES (2, '61000001', 1, %1)").arg(n));
    parametro("NaoLancaPrescricaoConta", "S");
    contaprescricao::LancaExamesContaInter(n);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER3"), 4);
    mensagens->verifyDone();
}

TEST_F(ExamesPresc, AFailingLineChargesNoneOfThePrescriptionsExamsAndSaysSo)
{
    const int n = prescricao();
    tratamento();
    executa(QStringLiteral("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, QTDE, PRESCRICAO) VALUES (2, '40304361', 1, %1)").arg(n));
    executa(QStringLiteral("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, QTDE, PRESCRICAO) VALUES (2, '40311001', 1, %1)").arg(n));
    executa("CREATE EXCEPTION EXAMES_PRESC_INTER 'linha recusada'");
    executa("CREATE TRIGGER EXAMES_PRESC_INTER FOR INTER3 BEFORE INSERT AS BEGIN IF (NEW.CODIGOAMB = '40311001') THEN EXCEPTION EXAMES_PRESC_INTER; END");
    mensagens->allowAny();
    contaprescricao::LancaExamesContaInter(n);
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("Os exames da prescrição não foram lançados na conta de internamento.")));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER3"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS6 WHERE CPSIMPOR IS NOT NULL"), 0);
}

TEST_F(ExamesPresc, TheDailyVisitIsChargedOnceAndLocksThePrescription)
{
    executa("INSERT INTO EMPRESACONFIG (INDICE, PARAMETRO, SISTEMA, VALOR) VALUES (9001, 'VisitaHospitalar', 'CONVENIO10', '10102019')");
    const int n = prescricao();
    tratamento();
    EXPECT_TRUE(contaprescricao::LancaVisitaHospitalar(n)) << s(mensagens->transcript());
    EXPECT_EQ(s(gravado("SELECT CODIGOAMB || '/' || QUANTIDADE || '/' || COBRAR || '/' || A_MEDICOS FROM INTER3").toString()), "10102019/1/S/1");
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = %1 AND DATAHORATRAVA IS NOT NULL").arg(n)).toString()), "S");
    // Printed again: already locked, nothing charged.
    EXPECT_FALSE(contaprescricao::LancaVisitaHospitalar(n));
    // The day's intercurrence prescription is locked but the day's visit is not charged twice.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, HORAINICIO, INTERCORRENCIA) VALUES (901, 2, CURRENT_TIMESTAMP, 1, 7, 10, 'S')");
    EXPECT_TRUE(contaprescricao::LancaVisitaHospitalar(901));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER3 WHERE CODIGOAMB = '10102019'"), 1);
    EXPECT_EQ(s(gravado("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = 901").toString()), "S");
    mensagens->verifyDone();
}

TEST_F(ExamesPresc, TheRequestSheetGroupsTheExamsForTheInsurer)
{
    const int n = prescricao();
    for (const char* c : {"40304361", "40311001", "32010125"}) ASSERT_TRUE(exames->IncluiCodigo(QString::fromLatin1(c))) << c;
    // One request not selected for printing.
    ASSERT_TRUE(exames->IncluiCodigo(QStringLiteral("80000001")));
    executa("UPDATE NOTAMED3 SET SELECAO = 'N' WHERE CODIGOAMB = '80000001'");
    executa(QStringLiteral("UPDATE NOTAMED3 SET POSOLOGIA = 'Em Jejum', MATERIAL = 3 WHERE CODIGOAMB = '40304361' AND A_NOTAMED = %1").arg(n));
    // The operator's name in the footer is not the prescriber's.
    executa("UPDATE USUARIOS SET A_NOME = 'OPERADOR' WHERE CODIGO = 7");
    logaUsuario(7);
    report::Document visto;
    bool direto = true;
    int copias = 0;
    exames->Ficha().mostra = [&](const report::Document& d, bool imprime, int c) {
        visto = d;
        direto = imprime;
        copias = c;
    };
    // Without a CBHPM table: by kind and the code's first two digits.
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::No);
    exames->BitBtn5Click();
    EXPECT_FALSE(direto);
    EXPECT_EQ(copias, 2);
    report::TextCapture cap = report::captureText(visto);
    EXPECT_EQ(cap.pageCount, 2) << s(cap.toString());
    const report::CapturedItem* hemo = cap.first(QStringLiteral("HEMOGRAMA"));
    const report::CapturedItem* ureia = cap.first(QStringLiteral("UREIA"));
    const report::CapturedItem* rx = cap.first(QStringLiteral("RX TORAX"));
    ASSERT_TRUE(hemo && ureia && rx) << s(cap.toString());
    EXPECT_EQ(hemo->page, ureia->page);
    EXPECT_NE(hemo->page, rx->page);
    EXPECT_TRUE(cap.contains(QStringLiteral("40.30.436-1")));
    EXPECT_TRUE(cap.contains(QStringLiteral("Em Jejum")));
    EXPECT_TRUE(cap.contains(QStringLiteral("SANGUE")));
    EXPECT_TRUE(cap.contains(QStringLiteral("Paciente: MARIA")));
    EXPECT_FALSE(cap.contains(QStringLiteral("TAXA DE SALA")));
    // Each sheet signed by the prescriber.
    EXPECT_EQ(cap.find(QStringLiteral("DR. TESTE")).size(), 2u);
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT COALESCE(IMPRESSO, '') FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).toString()), "");

    // With a CBHPM table: by kind and the first four digits; the copies from the parameter; locked when asked.
    executa("UPDATE CONVENIO SET TABCBHPM = 3 WHERE CONVENIO = 10");
    parametro("NumCopiaSolExames", "3");
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    exames->controle<QCheckBox>("CheckBox2")->setChecked(true);
    exames->BitBtn5Click();
    EXPECT_TRUE(direto);
    EXPECT_EQ(copias, 3);
    cap = report::captureText(visto);
    EXPECT_EQ(cap.pageCount, 3);
    EXPECT_NE(cap.first(QStringLiteral("HEMOGRAMA"))->page, cap.first(QStringLiteral("UREIA"))->page);
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).toString()), "S");

    // The sheet as a PDF, read back.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("exames.pdf"));
        ASSERT_TRUE(report::exportPdf(visto, pdf));
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* t : {"HEMOGRAMA", "UREIA", "RX TORAX", "40.31.100-1", "Prescrição: 900", "xFicha_ExamesInt1"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << s(texto);
    }
    // No request at all: no question, nothing printed.
    prescricao(901);
    visto = report::Document();
    exames->BitBtn5Click();
    EXPECT_EQ(report::captureText(visto).pageCount, 0);
    mensagens->verifyDone();
}

TEST_F(ExamesPresc, TheGroupingCopiesAndStatusRules)
{
    EXPECT_EQ(s(TExamesPrescricao::ExpressaoGrupo(10, QStringLiteral("3"))), "Exames2.A_TIPO");
    EXPECT_EQ(s(TExamesPrescricao::ExpressaoGrupo(1, QStringLiteral("3"))), "Exames2.A_TIPO + COPY(Exames2.CODIGOAMB,1,4)");
    EXPECT_EQ(s(TExamesPrescricao::ExpressaoGrupo(1, QStringLiteral("0"))), "Exames2.A_TIPO + COPY(Exames2.CODIGOAMB,1,2)");
    EXPECT_EQ(s(TExamesPrescricao::ExpressaoGrupo(1, QString())), "Exames2.A_TIPO + COPY(Exames2.CODIGOAMB,1,2)");
    for (const auto& [texto, n] : {std::pair{"", 2}, std::pair{"0", 2}, std::pair{"x", 2}, std::pair{"1", 1}, std::pair{"4", 4}})
        EXPECT_EQ(TExamesPrescricao::CopiasSolicitacao(QString::fromLatin1(texto)), n) << texto;
    const struct {
        const char* tipo;
        bool laudo, assinado;
        const char* status, *esperado;
    } casos[] = {
        // An unsigned imaging report is not concluded.
        {"R", true, false, "", "Para Laudar"},
        {"R", true, true, "", "Concluido"},
        {"E", true, false, "1", "Pendente"},
        {"E", false, false, "3", "Repete nova amostra"},
        {"E", false, false, "4", "Em andamento"},
        {"E", false, false, "9", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(TExamesPrescricao::NomeStatus(QLatin1String(c.tipo), c.laudo, c.assinado, QLatin1String(c.status))), c.esperado)
            << c.tipo << c.status;
    EXPECT_EQ(s(TExamesPrescricao::Dependencia(QStringLiteral("7"))), "Internamento");
    EXPECT_EQ(s(TExamesPrescricao::Dependencia(QStringLiteral("2"))), "Emergência");
    EXPECT_EQ(s(TExamesPrescricao::Dependencia(QStringLiteral("4"))), "");
}

TEST_F(ExamesPresc, ResultsOfThePatientWithTheirReportLinksAndTheTabulatedPage)
{
    prescricao();
    // Attendance 1 (outpatient) and 2 (admission) of MARIA; a laboratory exam with three values and an unsigned X-ray report.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, DATA, HORA, QUANTIDADE, STATUS_LAB) "
            "SELECT 801, 2, CODIGOSERV, A_CODAMB, 1, '2026-03-11', '2026-03-11 07:30', 1, 1 FROM SERVICOS WHERE A_CODAMB = '40304361'");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, DATA, HORA, QUANTIDADE) "
            "SELECT 802, 1, CODIGOSERV, A_CODAMB, 1, '2026-03-10', '2026-03-10 09:15', 1 FROM SERVICOS WHERE A_CODAMB = '32010125'");
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, CODIGOSERV, DATA) SELECT 1, 802, CODIGOSERV, '2026-03-10' FROM SERVICOS WHERE A_CODAMB = '32010125'");
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, CODIGOSERV, DATA) SELECT 2, 801, CODIGOSERV, '2026-03-11' FROM SERVICOS WHERE A_CODAMB = '40304361'");
    const char* valores[] = {"'HEMACIAS', ' 4.5 '", "'LEUCOCITOS', '7000'", "'PLAQUETAS', '250000 '"};
    for (const char* v : valores)
        executa(QStringLiteral("INSERT INTO CPSLAUDOVAR (CPS, CODIGOCPS, MNM, DESCRICAO, VALOR) VALUES (2, 801, 'HMG', %1)").arg(QLatin1String(v)));
    auto* paginas = exames->controle<QTabWidget>("PageControl3");
    paginas->setCurrentIndex(1);
    db::Query* l = exames->LAUDOSLAB;
    ASSERT_EQ(l->recordCount(), 2);
    // Newest first, each with its attendance and place.
    EXPECT_EQ(l->fieldByName(QStringLiteral("CODIGOCPS2"))->asInteger(), 2);
    EXPECT_EQ(s(l->fieldByName(QStringLiteral("Dependencia"))->asString()), "Internamento");
    EXPECT_EQ(s(l->fieldByName(QStringLiteral("RESULTADO"))->asString()), "4.5, 7000, 250000");
    EXPECT_EQ(s(l->fieldByName(QStringLiteral("NomeStatus"))->asString()), "Pendente");
    EXPECT_EQ(s(l->fieldByName(QStringLiteral("CODIGOAMB"))->asString()), "0040304361");
    QList<QUrl> abertos;
    setAbridorDeDocumentos([&abertos](const QUrl& u) {
        abertos << u;
        return true;
    });
    mensagens->expect(ui::MsgKind::Warning, "Parametro enderecoweblaudos não definido para exibição de laudos");
    exames->SpeedButton19Click();
    parametro("enderecoweblaudos", "http://laudos.exemplo");
    exames->SpeedButton19Click();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(s(abertos.first().toString()), "http://laudos.exemplo/laudos/laudo.asp?indice=2&TIPO=L&LOG=N&DATA=11/03/2026&XHORA=07:30");
    // The unsigned X-ray report waits for its signature.
    l->next();
    EXPECT_EQ(s(l->fieldByName(QStringLiteral("Dependencia"))->asString()), "Eletivo");
    mensagens->expect(ui::MsgKind::Warning, "Laudo em Edição. Favor aguardar o laudo ser assinado");
    exames->SpeedButton19Click();
    EXPECT_EQ(abertos.size(), 1);
    executa("UPDATE CPSLAUDO2 SET ASSINATURA1 = 'DR. TESTE' WHERE INDICE = 1");
    exames->wPesqExameChange();
    l->last();
    exames->SpeedButton19Click();
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_TRUE(abertos.last().toString().contains(QStringLiteral("TIPO=R")));

    // The search binds the typed text: a quote is searched as typed.
    auto* busca = exames->controle<QLineEdit>("wPesqExame");
    busca->setText(QStringLiteral("HEMO"));
    EXPECT_EQ(l->recordCount(), 1);
    busca->setText(QStringLiteral("D'AVILA"));
    EXPECT_EQ(l->recordCount(), 0);
    busca->clear();
    EXPECT_EQ(l->recordCount(), 2);

    // The tabulated page: a column per date, a row per exam and variable, the values in place.
    paginas->setCurrentIndex(2);
    auto* g = exames->controle<QTableWidget>("StringGrid2");
    ASSERT_EQ(g->columnCount(), 4);
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(s(g->item(0, 0)->text()), "Exame");
    EXPECT_EQ(s(g->item(0, 3)->text()), "11/03/2026");
    EXPECT_EQ(s(g->item(1, 0)->text()), "HEMOGRAMA");
    EXPECT_EQ(s(g->item(1, 1)->text()), "HEMACIAS");
    EXPECT_EQ(s(g->item(1, 3)->text()), "4.5");
    EXPECT_EQ(s(g->item(3, 3)->text()), "250000");
    mensagens->verifyDone();
}

TEST_F(ExamesPresc, TheInsurersGuideAndThePublicSystemsRequest)
{
    const int n = prescricao();
    for (const char* c : {"40311001", "40304361"}) ASSERT_TRUE(exames->IncluiCodigo(QString::fromLatin1(c)));
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, QTDE, PROCEDIMENTO) VALUES (2, '40311001', 1, 'UREIA')");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, QTDE, PROCEDIMENTO) VALUES (2, '40304361', 2, 'HEMOGRAMA')");
    report::Document guia, sus;
    exames->Guia().mostra = [&guia](const report::Document& d) { guia = d; };
    exames->SUS().mostra = [&sus](const report::Document& d) { sus = d; };
    exames->GuiaAutorizacaoClick();
    const report::TextCapture g = report::captureText(guia);
    // By procedure name; no requesting professional of the outside registry.
    ASSERT_TRUE(g.first(QStringLiteral("HEMOGRAMA")) && g.first(QStringLiteral("UREIA"))) << s(g.toString());
    EXPECT_LT(g.first(QStringLiteral("HEMOGRAMA"))->y, g.first(QStringLiteral("UREIA"))->y);
    EXPECT_TRUE(g.contains(QStringLiteral("MARIA")));
    EXPECT_TRUE(g.contains(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA EXAMES/TERAPIA")));
    EXPECT_TRUE(exames->Guia().w_MedicoSol.isEmpty());
    exames->SolicitacaoSUSClick();
    const report::TextCapture c = report::captureText(sus);
    EXPECT_EQ(c.find(QStringLiteral("EXAME OU PROCEDIMENTO SOLICITADO")).size(), 2u) << s(c.toString());
    EXPECT_EQ(c.find(QStringLiteral("NOME DO PACIENTE")).size(), 1u);
    EXPECT_LT(c.first(QStringLiteral("HEMOGRAMA"))->y, c.first(QStringLiteral("UREIA"))->y);
    EXPECT_TRUE(c.contains(QStringLiteral("DR. TESTE")));
    Q_UNUSED(n);
    mensagens->verifyDone();
}

TEST_F(ExamesPresc, APackageBecomesTheAttendancesExamRequests)
{
    Dados()->FixaCPS(QStringLiteral("2"));
    DadosConta()->CPS6->close();
    DadosConta()->CPS6->open();
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (71, 'CHECK-UP')");
    // A reference code in the CBHPM 2004 column, the fee table of edition "1" (AMB 90).
    executa("INSERT INTO TABHONREL (CODIGO, AMB90, CBHPM04) VALUES (9001, '40311001', '40399999')");
    executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB) VALUES (11, 71, '40399999')");
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CODIGOAMB, CONVENIO) VALUES (11, 71, '40304361', 10)");
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CODIGOAMB, CONVENIO) VALUES (12, 71, '62000001', 99)");
    executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB) VALUES (11, 71, '32010125')");
    TIncluirPacoteCPS6 d;
    d.preparaDoAtendimento();
    EXPECT_FALSE(d.ui->w_Medico->isVisibleTo(&d));
    EXPECT_EQ(s(d.ui->w_NomeMedico->text()), "DR. TESTE");
    d.ui->w_Pacote->setText(QStringLiteral("71"));
    d.ui->w_Quantidade->setValue(2);
    d.BitBtn1Click();
    // The reference once, the insurer's and every insurer's procedures twice; another insurer's none.
    EXPECT_EQ(s(valorGravado("SELECT LIST(CODIGOAMB, ',') FROM (SELECT CODIGOAMB FROM CPS6 WHERE CODIGOCPS6 = 2 ORDER BY CODIGOAMB)").toString()),
              "32010125,32010125,40304361,40304361,40311001")
        << s(mensagens->transcript());
    EXPECT_TRUE(d.ui->w_Pacote->text().isEmpty());
    // A fee table of an edition no column serves adds none of the references, silently.
    executa("DELETE FROM CPS6");
    executa("UPDATE TABELAHON SET PADRAO = '8' WHERE NUMERO = 1");
    EXPECT_TRUE(d.IncluiPacote(71, 1));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS6 WHERE CODIGOAMB = '40311001'"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS6"), 2);
    // Without the attendance's responsible professional nothing is added.
    d.ui->w_Medico->clear();
    mensagens->expect(ui::MsgKind::Information, "Pacote não incluido\rFavor Completar os Dados");
    EXPECT_FALSE(d.IncluiPacote(71, 1));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS6"), 2);
    mensagens->verifyDone();
}

TEST_F(ExamesPresc, QuickButtonsRequestTheInsurersCode)
{
    prescricao();
    const struct {
        const char* nome;
        int tipo;
        int cbhpm;
        bool perfilSus;
        int tag;
        const char* aviso;  // the item-not-added box after the catalogue's refusal
    } casos[] = {
        {"PLANSERV SAUDE", 10, 0, false, 40805018, nullptr},  // the name comes first: its own message only
        {"SUS", 10, 0, false, 40805018, "Codigo 02.04.03.017-0 (Torax P.A) não incluido\rFavor Verificar"},
        {"SUS", 10, 0, false, 40101010, "Codigo 02.11.02.003-6 (ECG) não incluido\rFavor Verificar"},
        {"PLANO", 1, 3, false, 40805018, "Codigo 40805018 não incluido\rFavor Verificar"},
        {"PLANO", 1, 3, false, 40101010, "Codigo 40101010 não incluido\rFavor Verificar"},
        {"PLANO", 1, 0, false, 40805018, "Codigo 32050038 não incluido\rFavor Verificar"},
        {"PLANO", 1, 0, false, 40101010, "Codigo 20010010 não incluido\rFavor Verificar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executa("UPDATE CONVENIO SET A_NOME = :P0, FROMCONVENIO = :P1, TABCBHPM = :P2 WHERE CONVENIO = 10",
                {QString::fromLatin1(c.nome), c.tipo, c.cbhpm});
        mensagens->expect(ui::MsgKind::Error, "Procedimento/Taxa não Cadastrado!");
        if (c.aviso) mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(c.aviso));
        exames->BitBtn41Click(c.tag);
        mensagens->verifyDone();
        EXPECT_EQ(itens()->state(), db::State::Browse);
    }
    // The public system's chest X-ray by the installation's profile.
    executa("UPDATE CONVENIO SET A_NOME = 'SUS', FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_NOME, A_TIPO, GRUPOSUS, CH, CO, A_FILME, ATIVO, INCIDENCIA, CHB) "
            "VALUES ('04030153', 1, 'RX TORAX PA E PERFIL', 'R', '02', 10, 0, 0, 'S', 1, '3A')");
    parametro("ExameToraxPAPerfilSUS", "S");
    exames->BitBtn41Click(40805018);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE CODIGOAMB = '04030153'"), 1) << s(mensagens->transcript());
    mensagens->verifyDone();
}

TEST_F(ExamesPresc, AKitButtonTheLookupTheHeaderAndTheImageFolder)
{
    // A kit button: its per-insurer items with their material and the kit's justification.
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (1, 'ADMISSAO UTI')");
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CODIGOAMB, CONVENIO, MATERIAL) VALUES (21, 1, '40304361', 10, 3)");
    executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB) VALUES (21, 1, '32010125')");
    const int n = prescricao();
    exames->quantidadeKit = [] { return 1; };
    exames->BitBtn43Click(1);
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT LIST(CODIGOAMB || ':' || COALESCE(MATERIAL, 0) || ':' || CAST(JUSTIFICATIVA AS VARCHAR(60)), ',') FROM "
                                       "(SELECT * FROM NOTAMED3 WHERE A_NOTAMED = %1 ORDER BY CODIGOAMB)")
                            .arg(n))
                    .toString()),
              "32010125:0:Exames admissionais na UTI.,40304361:3:Exames admissionais na UTI.")
        << s(mensagens->transcript());
    mensagens->expect(ui::MsgKind::Error, "Pacote não Encontrado!");
    EXPECT_THROW(exames->BitBtn43Click(77), db::Abort);

    // The procedure lookup: its choice saved at once; cancelled, a blank row to type in.
    exames->escolheProcedimento = []() -> std::optional<std::pair<int, QString>> { return std::make_pair(0, QStringLiteral("40311001")); };
    exames->IncluirExameClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NOTAMED3 WHERE A_NOTAMED = %1 AND CODIGOAMB = '40311001'").arg(n)), 1);
    exames->escolheProcedimento = []() -> std::optional<std::pair<int, QString>> { return std::nullopt; };
    exames->IncluirExameClick();
    EXPECT_EQ(itens()->state(), db::State::Insert);
    // Leaving the grid drops a row without a code.
    exames->GridExamesExit();
    EXPECT_EQ(itens()->state(), db::State::Browse);
    EXPECT_EQ(itens()->recordCount(), 3);

    // The patient's image folder opens through the desktop.
    executa("UPDATE EMPRESAS SET CAMINHODICOM = '/srv/dicom/'");
    Dados()->FixaCPS(QStringLiteral("2"));
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    QList<QUrl> abertos;
    setAbridorDeDocumentos([&abertos](const QUrl& u) {
        abertos << u;
        return true;
    });
    exames->SpeedButton22Click();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(s(abertos.first().toLocalFile()), "/srv/dicom/1");
    // Another window moved the shared attendance to another patient's: the
    // folder is still that of the prescription's patient.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (2, 'JOSE')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (3, 2, 10, 1, 1, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1)");
    Dados()->FixaCPS(QStringLiteral("3"));
    exames->SpeedButton22Click();
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(s(abertos.last().toLocalFile()), "/srv/dicom/1");

    // A new prescription is stored when its requests' tab is entered.
    janela->este1Click();
    janela->NotaMed->fieldByName(QStringLiteral("CODIGOCPS"))->setValue(2);
    janela->controle<QTabWidget>("PageControl1")->setCurrentWidget(exames->Tela4);
    EXPECT_EQ(janela->NotaMed->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_TRUE(exames->IncluiCodigo(QStringLiteral("40311001")));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE CODIGOAMB = '40311001'"), 2);
    mensagens->verifyDone();
}

}  // namespace
