#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <vector>

#include "data/DadosAtendimento.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/FICHAUPA.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Emergency attendance 1 of MARIA in specialty 10, whose public-system
// consultation is 03.01060096.
class FichaUPAJanela : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("FichaUPAJanela"), [this] {
            executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, CODIGOSUS) VALUES ('Clinica Medica', '10', '0301060096')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, GRUPOSUS, ATIVO) VALUES (900, '01060096', 'CONSULTA UPA', 1, '03', 'S')");
            executa("UPDATE USUARIOS SET MEDICO = 1 WHERE CODIGO = 5");
            executa("UPDATE MEDICOS SET TIPOCONSELHO = 'CRM', A_CREMEB = '4455', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
            executa("UPDATE CPS1 SET CODIGOPLA = 2, ESPECIALIDADE = '10', SD = NULL, GRAVIDADE = 'A' WHERE CODIGOCPS = 1");
        });
        logaUsuario(5);
        abreAtendimento(1);
        mensagens = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TFICHAUPA>();
        janela->mostraImpressao = [this](const report::Document& d) { impressos.push_back(d); };
    }
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        AtendimentoFixture::TearDown();
    }
    void escolhe(const char* nome, const QString& texto)
    {
        auto* c = janela->findChild<QComboBox*>(QLatin1String(nome));
        ASSERT_TRUE(c) << nome;
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << s(texto);
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
    QPushButton* botao(const char* nome) { return janela->findChild<QPushButton*>(QLatin1String(nome)); }
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TFICHAUPA> janela;
    std::vector<report::Document> impressos;
};

}  // namespace

TEST_F(FichaUPAJanela, FillsConfirmsAndPrintsAnEmergencyAttendance)
{
    janela->show();
    // TAV_FOTOS names a folder that keeps a picture of the window, to look at.
    if (!qEnvironmentVariable("TAV_FOTOS").isEmpty()) janela->grab().save(qEnvironmentVariable("TAV_FOTOS") + QStringLiteral("/ficha_upa.png"));
    // Opening stores a blank suspicion and leaves the attendance saved.
    EXPECT_EQ(valor("SELECT SD FROM CPS1 WHERE CODIGOCPS = 1").toString(), QStringLiteral(" "));
    EXPECT_EQ(janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex(), 0);
    EXPECT_FALSE(botao("BotaoConfirmar")->isEnabled());

    db::DataSet* c = DadosAtendimento()->CPS1;
    c->edit();
    EXPECT_TRUE(botao("BotaoConfirmar")->isEnabled());
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Favor Preencher o campo Conduta"));
    botao("BotaoConfirmar")->click();
    escolhe("w_CONDUTA", QStringLiteral("4 - Alta"));
    escolhe("w_DESTINOALTA", QStringLiteral("3 - Óbito"));
    escolhe("w_BEG", QStringLiteral("2 - REG"));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Favor Preencher o campo Queixa do Paciente"));
    botao("BotaoConfirmar")->click();
    mensagens->verifyDone();
    c->fieldByName(QStringLiteral("ATENDIMENTO"))->setValue(QStringLiteral("Falta de ar"));
    c->fieldByName(QStringLiteral("FC"))->setValue(QStringLiteral("110"));
    botao("BotaoConfirmar")->click();
    EXPECT_EQ(c->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT CONDUTA || DESTINOALTA || BEG FROM CPS1 WHERE CODIGOCPS = 1").toString(), QStringLiteral("432"));
    // Discharge by death: the TISS discharge type 41; the physician's end stamped.
    EXPECT_EQ(valor("SELECT TIPOALTATISS FROM CPS1 WHERE CODIGOCPS = 1").toString().trimmed(), QStringLiteral("41"));
    EXPECT_FALSE(valor("SELECT DATAHORAMED2 FROM CPS1 WHERE CODIGOCPS = 1").isNull());

    botao("BotaoImprimir")->click();
    ASSERT_EQ(impressos.size(), 1u);
    const QString t = report::captureText(impressos[0]).toString();
    const report::TextCapture cap = report::captureText(impressos[0]);
    for (const char* esperado : {"QUEIXA PRINCIPAL:", "Falta de ar", "FC(bmp): ", "110", "Classificação de Risco:", "Conduta:", "Destino,se alta:",
                                 "DR. TESTE", "CRM:4455 / BA", "Ficha_ZJT_UPA_V11"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // The chosen codes: an "X" just left of REG, AMARELO, Alta and Óbito only.
    const auto marcado = [&cap](const char* opcao) {
        const report::CapturedItem* o = cap.first(QString::fromUtf8(opcao));
        if (!o) return false;
        for (const report::CapturedItem& x : cap.find(QStringLiteral("X")))
            if (x.page == o->page && x.y > o->y - 0.5 && x.y < o->y + 0.5 && x.x < o->x && x.x > o->x - 6) return true;
        return false;
    };
    for (const char* m : {"REG", "AMARELO", "Alta", "Óbito"}) EXPECT_TRUE(marcado(m)) << m << "\n" << s(t);
    for (const char* m : {"BEG", "VERMELHO", "Observação", "Domicílio"}) EXPECT_FALSE(marcado(m)) << m;
    // The consultation of the specialty goes into the account once.
    botao("BotaoImprimir")->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND GRUPOSUS = '03' AND CODIGOAMB = '01060096'").toInt(), 1);
}

TEST_F(FichaUPAJanela, CancelAsksBeforeDroppingTheEdit)
{
    janela->show();
    db::DataSet* c = DadosAtendimento()->CPS1;
    c->edit();
    c->fieldByName(QStringLiteral("CONDUTA"))->setValue(QStringLiteral("2"));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar"), ui::Answer::Yes);
    botao("BotaoCancelar")->click();
    EXPECT_EQ(c->state(), db::State::Browse);
    EXPECT_TRUE(valor("SELECT CONDUTA FROM CPS1 WHERE CODIGOCPS = 1").isNull());
}
