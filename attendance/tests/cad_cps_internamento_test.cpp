// The internment page of the attendance window: the nutrition row made
// once per attendance and stored with the attendance's save, in one unit of
// work, and the accompanying physicians' checks.
#include <gtest/gtest.h>
#include <vector>
#include <utility>
#include <QtCore/QStringList>
#include "platform/report/Document.h"
#include "clinical_documents/ReceitaComum.h"

#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>
#include <QtCore/QFile>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtCore/QStringListModel>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInternamento.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/DadosProntuario.h"
#include "data/U_SGBD.h"
#include "inpatient/RelEtiqueS4M.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "lookups/Consulta.h"
#include "platform/ui/Messages.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class CadCpsInternamento : public CadCpsJanelaFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        sessao(1);
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
    }
    // Attendance 1 was in BOX 3 of the ICU, and is in BOX 4 since the next day.
    void doisLeitosUti()
    {
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (771, 'UTI ADULTO', 'S')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (772, 771, 'BOX 3', 'S', 0, '1')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (773, 771, 'BOX 4', 'S', 0, '1')");
        executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (7701, 1, '2026-03-10', '08:00', 772, 771)");
        executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (7702, 1, '2026-03-11', '08:00', 773, 771)");
    }
    QString complementoGravado() { return valorGravado("SELECT COALESCE(COMPLEMENTO, '-') FROM CPSNUT WHERE CODIGOCPS = 1").toString(); }
};

// The row is made the first time the tab opens (shown on the map); what is
// typed in it is stored by the attendance's save, with the header, or not
// at all: a save that fails leaves both as typed, and the next one stores both.
TEST_F(CadCpsInternamento, NutritionTypedOnThePageIsStoredWithTheAttendanceInOneUnit)
{
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('31000010', 1, 'H', 10, 0, 'S', 'CONSULTA')");
    executa("UPDATE CPS1 SET PRINCIPAL = '31000010' WHERE CODIGOCPS = 1");
    abre();
    vaiPara(1);
    cadcpsinternamento::AbreNutricao(janela.get());
    cadcpsinternamento::AbreNutricao(janela.get());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSNUT WHERE CODIGOCPS = 1").toInt(), 1);
    EXPECT_EQ(s(valorGravado("SELECT MAPA FROM CPSNUT WHERE CODIGOCPS = 1").toString()), "S");

    executa("CREATE EXCEPTION E_TESTE_INTERNAMENTO 'gravação recusada'");
    executa("CREATE TRIGGER CPS1_TESTE_INTERNAMENTO FOR CPS1 ACTIVE BEFORE UPDATE POSITION 99 AS BEGIN "
            "IF (NEW.RESPONSAVEL = 'FALHA') THEN EXCEPTION E_TESTE_INTERNAMENTO; END");
    db::DataSet* nut = DadosInternacao()->CPSNUT;
    clica("AlteraNut");
    ASSERT_EQ(nut->state(), db::State::Edit);
    nut->fieldByName(QStringLiteral("COMPLEMENTO"))->setValue(QStringLiteral("SEM SAL"));
    db::DataSet* c1 = DadosAtendimento()->CPS1;
    clica("Alterar");
    c1->fieldByName(QStringLiteral("RESPONSAVEL"))->setValue(QStringLiteral("FALHA"));
    geral->allowAny();
    clica("Confirmar");
    // The header's post failed inside the save's unit, after the row was posted.
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("gravação recusada"))) << s(geral->transcript());
    // Nothing of the failed save is left for a later commit to store.
    sgbd->TransFatura->commitRetaining();
    EXPECT_EQ(s(complementoGravado()), "-");
    EXPECT_EQ(nut->state(), db::State::Edit);
    EXPECT_EQ(s(nut->fieldByName(QStringLiteral("COMPLEMENTO"))->asString()), "SEM SAL");

    c1->fieldByName(QStringLiteral("RESPONSAVEL"))->setValue(QStringLiteral("JOANA"));
    clica("Confirmar");
    ASSERT_EQ(c1->state(), db::State::Browse) << s(geral->transcript());
    EXPECT_EQ(nut->state(), db::State::Browse);
    EXPECT_EQ(s(complementoGravado()), "SEM SAL");
    EXPECT_EQ(s(valorGravado("SELECT RESPONSAVEL FROM CPS1 WHERE CODIGOCPS = 1").toString()), "JOANA");
}

// A physician unknown, inactive, or restricted for the attendance's insurer
// and type is refused; a restriction of another type is not.
TEST_F(CadCpsInternamento, AccompanyingPhysiciansAreCheckedAgainstTheirRestrictions)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF) VALUES (2, 'DR. INATIVO', 'N', '11111111111')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF) VALUES (3, 'DR. RESTRITO', 'S', '22222222222')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF) VALUES (4, 'DR. OUTRO TIPO', 'S', '33333333333')");
    executa("INSERT INTO MEDICOREST (A_MEDICOS, CONVENIO, TIPO) VALUES (3, 10, 1)");
    executa("INSERT INTO MEDICOREST (A_MEDICOS, CONVENIO, TIPO) VALUES (4, 10, 3)");
    abre();
    vaiPara(1);
    db::DataSet* e = janela->EscalaMedica;
    if (!e->active()) e->open();
    e->append();
    EXPECT_EQ(e->fieldByName(QStringLiteral("SITUACAO"))->asInteger(), 1);
    EXPECT_EQ(e->fieldByName(QStringLiteral("A_ALA"))->asInteger(), 0);
    const struct {
        int medico;
        const char* mensagem;
    } recusas[] = {{99, "Profissional não Cadastrado"},
                   {2, "Profissional encontra-se Inativo"},
                   {3, "Profissional não pode realizar esse tipo de atendimento nesse Convênio"}};
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.medico);
        geral->expect(ui::MsgKind::Warning, QString::fromUtf8(r.mensagem));
        EXPECT_THROW(e->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(r.medico), db::Abort);
        geral->verifyDone();
        EXPECT_TRUE(e->fieldByName(QStringLiteral("A_MEDICOS"))->isNull());
    }
    e->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(4);
    EXPECT_EQ(s(e->fieldByName(QStringLiteral("A_NOME"))->asString()), "DR. OUTRO TIPO");
    e->post();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM ESCALAMEDICA WHERE CODIGOCPS = 1 AND A_MEDICOS = 4 AND SITUACAO = 1").toInt(), 1);
    // The remarks below the list write into the current row.
    c<QPlainTextEdit>("DBMemo7")->setPlainText(QStringLiteral("Acompanha a cirurgia"));
    EXPECT_EQ(e->state(), db::State::Edit);
    e->post();
    EXPECT_EQ(s(valorGravado("SELECT OBSERVACAO FROM ESCALAMEDICA WHERE CODIGOCPS = 1 AND A_MEDICOS = 4").toString()), "Acompanha a cirurgia");
}

// The patient's address goes into the attendance being edited; browsing,
// the button changes nothing.
TEST_F(CadCpsInternamento, CopyingThePatientsAddressFillsTheAttendanceBeingEdited)
{
    executa("UPDATE PACIENTE SET CEP = '40000000', UF = 'BA', CIDADE = 'SALVADOR', BAIRRO = 'CENTRO', "
            "TELEFONE = '7133330000' WHERE CODIGOPAC = 1");
    abre();
    vaiPara(1);
    db::DataSet* c1 = DadosAtendimento()->CPS1;
    c<QPushButton>("SpeedButton31")->click();
    EXPECT_TRUE(c1->fieldByName(QStringLiteral("ENDERECO"))->isNull());
    clica("Alterar");
    c<QPushButton>("SpeedButton31")->click();
    const auto tx = [c1](const char* n) { return s(c1->fieldByName(QLatin1String(n))->asString()); };
    EXPECT_EQ(tx("ENDERECO"), "RUA A");
    EXPECT_EQ(tx("CEP"), "40000000");
    EXPECT_EQ(tx("UF"), "BA");
    EXPECT_EQ(tx("CIDADE"), "SALVADOR");
    EXPECT_EQ(tx("TELEFONE"), "7133330000");

    // The companion's city offers the cities of the attendance's state.
    executa("INSERT INTO MUNICIPIO2 (UFCOD, UFSIGLA, MUNNOMEX) VALUES ('29', 'BA', 'SALVADOR')");
    executa("INSERT INTO MUNICIPIO2 (UFCOD, UFSIGLA, MUNNOMEX) VALUES ('29', 'BA', 'FEIRA DE SANTANA')");
    executa("INSERT INTO MUNICIPIO2 (UFCOD, UFSIGLA, MUNNOMEX) VALUES ('35', 'SP', 'CAMPINAS')");
    auto* cidade = c<QLineEdit>("w_RespCidade");
    cadcpsinternamento::ListaCidades(cidade);
    ASSERT_NE(cidade->completer(), nullptr);
    auto* modelo = qobject_cast<QStringListModel*>(cidade->completer()->model());
    ASSERT_NE(modelo, nullptr);
    EXPECT_EQ(s(modelo->stringList().join(QLatin1Char(','))), "FEIRA DE SANTANA,SALVADOR");
}

// "Executante" on the "Leito" tab: its eraser asks first; only Yes on an
// attendance being edited clears the executing unit.
TEST_F(CadCpsInternamento, TheExecutingUnitIsClearedOnlyWhenConfirmedWhileEditing)
{
    executa("UPDATE CPS1 SET CNESEXECUTANTE = '2345678' WHERE CODIGOCPS = 1");
    abre();
    vaiPara(1);
    db::DataSet* c1 = DadosAtendimento()->CPS1;
    auto* limpa = c<QPushButton>("w_limpacnes");
    ASSERT_NE(limpa, nullptr);
    EXPECT_EQ(s(c<QLineEdit>("w_CNESEXECUTANTE")->text()), "2345678");
    const QString pergunta = QStringLiteral("Deseja realmente limpar o campo cnes executante ?");
    const auto cnes = [c1] { return s(c1->fieldByName(QStringLiteral("CNESEXECUTANTE"))->asString()); };
    // Browsing: asked, nothing cleared.
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
    limpa->click();
    geral->verifyDone();
    EXPECT_EQ(cnes(), "2345678");
    clica("Alterar");
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::No);
    limpa->click();
    geral->verifyDone();
    EXPECT_EQ(cnes(), "2345678");
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
    limpa->click();
    geral->verifyDone();
    EXPECT_TRUE(c1->fieldByName(QStringLiteral("CNESEXECUTANTE"))->isNull());
    c1->cancel();
}

// The CID list of the "Leito" tab: the lookup writes the chosen CID into
// the row being edited and is idle while the list is only browsed.
TEST_F(CadCpsInternamento, TheCidLookupWritesTheChosenCidIntoTheRowBeingEdited)
{
    abre();
    vaiPara(1);
    db::DataSet* cids = DadosProntuario()->CPS5;
    if (!cids->active()) cids->open();
    TConsulta generica;
    setConsulta(&generica);
    cadcpsinternamento::BuscaCID();   // browsing: no lookup
    cids->append();
    bool visto = false;
    tav::test::quandoModal<TConsulta>(visto, [](TConsulta* g) {
        EXPECT_TRUE(g->Query1->locate(QStringLiteral("CID10"), {QStringLiteral("J069")}));
        QTest::mouseClick(g->BitBtn1, Qt::LeftButton);
    });
    cadcpsinternamento::BuscaCID();
    setConsulta(nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(cids->fieldByName(QStringLiteral("CID10"))->asString().trimmed()), "J069");
    cids->post();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS5 WHERE CODIGOCPS = 1 AND CID10 = 'J069'").toInt(), 1);
}

// "Etiqueta" of the nutrition tab prints the enteral label on the printer
// chosen: the diet with its complement and the newest bed; nothing when the
// printer choice is cancelled.
TEST_F(CadCpsInternamento, TheEnteralLabelCarriesTheDietAndTheNewestBed)
{
    executa("INSERT INTO DIETA (CODIGO, DESCRICAO) VALUES (77, 'ENTERAL PADRAO')");
    doisLeitosUti();
    abre();
    vaiPara(1);
    cadcpsinternamento::AbreNutricao(janela.get());
    clica("AlteraNut");
    db::DataSet* nut = DadosInternacao()->CPSNUT;
    nut->fieldByName(QStringLiteral("DIETA"))->setValue(77);
    nut->fieldByName(QStringLiteral("COMPLEMENTO"))->setValue(QStringLiteral("1500 KCAL"));
    clica("GravaNut");

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("etiqueta.pdf"));
    bool escolher = false;
    const TRelEtiqueS4M::Escolha antes = TRelEtiqueS4M::escolha();
    TRelEtiqueS4M::escolha() = [&](QWidget*, QString&, QString& arquivo) {
        arquivo = pdf;
        return escolher;
    };
    clica("bbEtiqueDietaEnteral");
    EXPECT_FALSE(QFile::exists(pdf));
    escolher = true;
    clica("bbEtiqueDietaEnteral");
    TRelEtiqueS4M::escolha() = antes;
    auto* etiqueta = janela->findChild<TRelEtiqueS4M*>();
    ASSERT_NE(etiqueta, nullptr);
    EXPECT_EQ(s(etiqueta->CPS), "1");
    EXPECT_EQ(s(etiqueta->leito), "UTI ADULTO BOX 4");
    EXPECT_EQ(s(etiqueta->dieta), "ENTERAL PADRAO - 1500 KCAL");
    EXPECT_TRUE(QFile::exists(pdf));
}

// "Identificação de Leito" on the bed page previews the bedside sheet of the
// attendance shown, in the bed of its newest bed period.
TEST_F(CadCpsInternamento, TheBedIdentificationPreviewsTheBedsideSheetOfTheNewestBed)
{
    doisLeitosUti();
    abre();
    vaiPara(1);
    std::vector<std::pair<QString, bool>> impressos;
    receita::setMostrador([&impressos](const report::Document& doc, bool direto) {
        QStringList t;
        for (const auto& p : doc.pages)
            for (const auto& e : p.elements) t << e.text;
        impressos.emplace_back(t.join(QLatin1Char('|')), direto);
    });
    clica("BitBtn28");
    receita::setMostrador({});
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_FALSE(impressos[0].second);
    EXPECT_TRUE(impressos[0].first.contains(QStringLiteral("Setor:|BOX 4|Atendimento:|1"))) << s(impressos[0].first);
}

}  // namespace
