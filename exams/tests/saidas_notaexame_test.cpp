// What leaves an intercurrence exam order, on a real database and through
// the window's buttons: the request and evaluation sheets (read back from
// the text of their pages), the mark that locks the order once the sheet
// went out (and only then), the signed copy in the record folder with the
// signer's page fetched from a local HTTPS stand-in, and the laboratory's
// request file.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <functional>
#include <memory>
#include <vector>

#include "clinical_documents/AssinaturaNuvem.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "exams/Cad_NotaExame.h"
#include "exams/Ficha_ExamesInt.h"
#include "exams/MatMedNotaExame.h"
#include "exams/SaidasNotaExame.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "ui_Cad_NotaExame.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

constexpr qint64 kSaidaNota = 42;

// Attendance 1 of MARIA & FILHA (social name MARIAZINHA), an order of
// professional 1 (CRM 5100 / BA) of 10/03/2026 14:07 with three exams of
// three kinds; user 7 (MARIA DAS DORES) logged in.
class SaidasExame : public AtendimentoFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\nalmoxa=") +
               tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (45, 'KIT CURATIVO', 'S')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (46, 'KIT ANTIGO', 'N')");
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (2, 'POSTO DE ENFERMAGEM 1', 'S')");
        estoque("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO) VALUES (1, 'FARMACIA', 'S')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, PODEPACIENTE, TEMPO, CODPUBLICO) VALUES (1, 'DIPIRONA 500MG CP', 'S', 'S', 0, 'P1')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, PODEPACIENTE, TEMPO) VALUES (2, 'LUVA DE PROCEDIMENTO', 'S', 'N', 0)");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, PODEPACIENTE, TEMPO) VALUES (3, 'SERINGA 5ML', 'S', 'S', 30)");
        executa("UPDATE PACIENTE SET A_NOME = 'MARIA & FILHA', APELIDO = 'MARIAZINHA', NASC = '1990-05-20', NUMERO = '12', CIDADE = 'SALVADOR', "
                "UF = 'BA', CEP = '40000000', A_CPF = '11122233344' WHERE CODIGOPAC = 1");
        executa("UPDATE CPS1 SET MATRICULA = ' 998877 ' WHERE CODIGOCPS = 1");
        executa("UPDATE MEDICOS SET A_CREMEB = '5100', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, MEDICO, ATIVO) VALUES (7, 'MARIA', 'MARIA DAS DORES', 1, 'S')");
        executa("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
                "VALUES (9601, 'Exames de Intercorrencia', 7, 'S', 'S', 'S', 'S')");
        const char* const servicos[] = {
            "201, 1, '40304361', 'HEMOGRAMA COMPLETO', 'L', 'E', 'HEMO', '02'",
            "202, 1, '41001010', 'RX DE TORAX PA', 'R', 'I', 'RXT', '02'",
            "203, 1, '04030170', 'ULTRASSONOGRAFIA', 'U', NULL, 'USG', '02'",
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, TABELA, A_CODAMB, A_NOME, A_TIPO, TIPOPROC, LAB, GRUPOSUS, ATIVO) "
                                   "VALUES (%1, 'S')")
                        .arg(QLatin1String(v)));
        executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, A_CODIGO1, TIPOVISITA, JUSTIFICATIVA) "
                "VALUES (42, 1, 1, '2026-03-10 14:07:00', 7, 7, 'E', 'SUSPEITA DE ANEMIA')");
        item(1, 201, "40304361", QDateTime(QDate(2026, 3, 11), QTime(6, 0)));
        item(2, 202, "41001010", QDateTime());
        item(3, 203, "04030170", QDateTime(QDate(2026, 3, 12), QTime(8, 30)));
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        CarregaAcessos(7);
        msgs = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        janelas.clear();
        msgs.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void item(int seq, int servico, const char* codigo, const QDateTime& coleta)
    {
        // Scheduled for the day it is collected.
        executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB, CODIGOSERV, QTD, A_MEDICOS, A_DATA1, PROGRAMADO) "
                "VALUES (:P0, 42, :P1, :P2, 1, 1, :P3, :P3)",
                {seq, QString::fromLatin1(codigo), servico, coleta.isValid() ? QVariant(coleta) : QVariant()});
    }
    // A station's window standing on the order; what it prints is kept.
    TCad_NotaExame* janela()
    {
        auto w = std::make_unique<TCad_NotaExame>();
        w->setProperty("programa", QStringLiteral("Exames de Intercorrencia"));
        w->AplicaDireitos();
        w->mostraImpressao = [this](const report::Document& d, bool direto, int copias, QString* erro) {
            if (falhaImpressora) {
                if (erro) *erro = QStringLiteral("Nenhuma impressora instalada");
                return false;
            }
            impressos.push_back({report::captureText(d), direto, copias});
            return true;
        };
        w->abrePaginaAssinatura = [this](const QString& nome) { paginas << nome; };
        EXPECT_TRUE(w->VaiPara(kSaidaNota));
        janelas.push_back(std::move(w));
        return janelas.back().get();
    }
    void estoque(const QString& sql)
    {
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    QVariant doEstoque(const QString& sql)
    {
        SGBD()->TransAlmoxa->commitRetaining();
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.open();
        return q.isEmpty() || q.field(0)->isNull() ? QVariant() : q.field(0)->value();
    }
    QString impresso() { return valorGravado(QStringLiteral("SELECT COALESCE(IMPRESSO, 'N') FROM EXAMES1 WHERE A_NOTAMED = 42")).toString(); }
    void clica(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    struct Impresso {
        report::TextCapture texto;
        bool direto;
        int copias;
    };
    std::vector<Impresso> impressos;
    QStringList paginas;
    bool falhaImpressora = false;
    std::unique_ptr<ScriptedMessages> msgs;
    std::vector<std::unique_ptr<TCad_NotaExame>> janelas;
};

QStringList saidaTextos(const report::TextCapture& c) { return c.texts(); }

}  // namespace

TEST(FichaExames, CodesGroupsCopiesAndBarCode)
{
    struct {
        const char *codigo, *grupo;
        bool publico;
        const char* esperado;
    } codigos[] = {
        {"28040481", "", false, "28.04.048-1"},
        {"04030170", "02", true, "02.04.03.017-0"},
        {"0403017", "02", true, "0403017"},   // not eight characters: as it is
        {" 40304361 ", "02", false, "40.30.436-1"},
    };
    for (const auto& c : codigos)
        EXPECT_EQ(s(fichaexames::codigoImpresso(QLatin1String(c.codigo), QLatin1String(c.grupo), c.publico)), c.esperado) << c.codigo;

    using fichaexames::Agrupamento;
    EXPECT_EQ(fichaexames::agrupamento(QStringLiteral("3"), QStringLiteral("3")), Agrupamento::Tipo);
    EXPECT_EQ(fichaexames::agrupamento(QStringLiteral("1"), QStringLiteral("3")), Agrupamento::TipoCbhpm);
    EXPECT_EQ(fichaexames::agrupamento(QStringLiteral("1"), QString()), Agrupamento::TipoAmb);
    EXPECT_EQ(s(fichaexames::valorGrupo(Agrupamento::Tipo, QStringLiteral("L"), QStringLiteral("40304361"))), "L");
    EXPECT_EQ(s(fichaexames::valorGrupo(Agrupamento::TipoCbhpm, QStringLiteral("L"), QStringLiteral("40304361"))), "L4030");
    EXPECT_EQ(s(fichaexames::valorGrupo(Agrupamento::TipoAmb, QStringLiteral("L"), QStringLiteral("40304361"))), "L40");

    const std::pair<const char*, int> copias[] = {{"0", 2}, {"-1", 2}, {"", 2}, {"x", 2}, {"3", 3}, {" 4 ", 4}};
    for (const auto& [p, n] : copias) EXPECT_EQ(fichaexames::copias(QLatin1String(p)), n) << p;

    EXPECT_EQ(s(fichaexames::codigoBarras(42)), "000000000042");
    EXPECT_EQ(s(fichaexames::codigoBarras(123456789012)), "123456789012");
}

// Both sheets of the order with three items of three kinds, in a
// public-health company: three groups each closed by the justification and
// the signature block, the item number running on, the codes with their
// group, the bar code, copies, company block and the typist in the footer.
TEST_F(SaidasExame, BothSheetsOfAnOrderWithThreeItems)
{
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '3'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    const QString empresa = DadosEmpresa()->Empresas->fieldByName(QStringLiteral("RAZAOSOCIAL"))->asString().trimmed();
    parametro(QStringLiteral("NumCopiaSolExames"), QStringLiteral("3"));
    TCad_NotaExame* w = janela();
    w->CheckBox1->setChecked(true);
    clica(w->BitBtn1);
    ASSERT_EQ(impressos.size(), 1u) << s(msgs->transcript());
    const Impresso& r = impressos[0];
    EXPECT_TRUE(r.direto);
    EXPECT_EQ(r.copias, 3);
    const QStringList t = saidaTextos(r.texto);
    EXPECT_TRUE(t.contains(QStringLiteral("Solicitação De Exames"))) << s(t.join('|'));
    EXPECT_TRUE(t.contains(QStringLiteral("000000000042")));
    EXPECT_TRUE(t.contains(empresa)) << s(empresa);
    EXPECT_TRUE(t.contains(QStringLiteral("Paciente: MARIAZINHA")));
    EXPECT_TRUE(t.contains(QStringLiteral("02.40.30.436-1")));
    EXPECT_TRUE(t.contains(QStringLiteral("02.04.03.017-0")));
    EXPECT_TRUE(t.contains(QStringLiteral("Externo")));
    EXPECT_TRUE(t.contains(QStringLiteral("Interno")));
    EXPECT_TRUE(t.contains(QStringLiteral("11/03/26 06:00")));
    EXPECT_EQ(t.count(QStringLiteral("Justificativa:")), 3);
    EXPECT_EQ(t.count(QStringLiteral("DR. TESTE")), 3);
    EXPECT_EQ(t.count(QStringLiteral("5100 / BA")), 3);
    for (const char* n : {"1", "2", "3"}) EXPECT_TRUE(t.contains(QLatin1String(n))) << n;
    EXPECT_TRUE(t.contains(QStringLiteral("Digitador: MARIA DAS DORES")));
    EXPECT_TRUE(t.contains(QStringLiteral("xFicha_ExamesInt")));
    // Not the public system's emergency: no line for the patient.
    EXPECT_FALSE(t.contains(QStringLiteral("Assisnatura Paciente/Responsável")));
    EXPECT_EQ(s(impresso()), "S");

    // An interconsultation of the public system's emergency attendance.
    executa("UPDATE EXAMES1 SET TIPOVISITA = 'I', RESULTADO = 'SEM ALTERACOES' WHERE A_NOTAMED = 42");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = (SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = 1)");
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    TFicha_ExamesInt f;
    f.Nota = kSaidaNota;
    f.Grupo = fichaexames::Agrupamento::Tipo;
    const QStringList i = report::captureText(f.monta()->layout()).texts();
    EXPECT_TRUE(i.contains(QStringLiteral("Solicitação De Interconsultas")));
    EXPECT_EQ(i.count(QStringLiteral("Assisnatura Paciente/Responsável")), 3);

    // The evaluation: the first item alone, the registered name as responsible.
    clica(w->BitBtn2);
    ASSERT_EQ(impressos.size(), 2u) << s(msgs->transcript());
    const QStringList a = saidaTextos(impressos[1].texto);
    EXPECT_EQ(impressos[1].copias, 3);
    EXPECT_TRUE(a.contains(QStringLiteral("Avaliação de Especialista")));
    EXPECT_TRUE(a.contains(QStringLiteral("( X ) Interconsulta")));
    EXPECT_TRUE(a.contains(QStringLiteral("(   ) Acompanhamento")));
    EXPECT_TRUE(a.contains(QStringLiteral("Responsável: MARIA & FILHA")));
    EXPECT_TRUE(a.contains(QStringLiteral("Relatório de Consulta")));
    EXPECT_TRUE(a.contains(QStringLiteral("xFicha_ExamesInt2")));
    // Ordered by kind and name: the exam of kind L alone.
    EXPECT_TRUE(a.contains(QStringLiteral("HEMOGRAMA COMPLETO")));
    EXPECT_FALSE(a.contains(QStringLiteral("RX DE TORAX PA")));
    EXPECT_FALSE(a.contains(QStringLiteral("ULTRASSONOGRAFIA")));

    // An order without items prints nothing.
    executa("DELETE FROM EXAMES2 WHERE A_NOTAMED = 42");
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Solicitação sem nenhum Item Exame\rImpossivel Imprimir"));
    clica(w->BitBtn1);
    msgs->verifyDone();
    EXPECT_EQ(impressos.size(), 2u);
}

// Printing locks the order for a second station's window read before it;
// a print that fails, or a record folder that does not exist, leaves the
// order open with one message; printing again does not store it again.
TEST_F(SaidasExame, ThePrintThatWentOutLocksTheOrderAndOnlyThat)
{
    TCad_NotaExame* outra = janela();   // the second station, opened before
    TCad_NotaExame* w = janela();
    w->CheckBox1->setChecked(true);
    falhaImpressora = true;
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Nenhuma impressora instalada"));
    ASSERT_TRUE(tav::test::mostraAtiva(w));
    tav::test::clica(w->form()->DBGrid3);
    tav::test::tecla(Qt::Key_I, Qt::ControlModifier);
    msgs->verifyDone();
    EXPECT_EQ(msgs->seen().size(), 1u);
    EXPECT_EQ(s(impresso()), "N");

    // Signing with a record folder that does not exist: one message, still open.
    // The button takes the client id as the order is shown again.
    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente"));
    ASSERT_TRUE(w->VaiPara(kSaidaNota));
    ASSERT_TRUE(w->BotaoAssinaturaAvancada->isEnabled());
    parametro(QStringLiteral("pasta_prontuario"), QStringLiteral("/nao/existe/prontuarios"));
    falhaImpressora = false;
    msgs->clear();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("A pasta não foi encontrada Impossivel continuar."));
    clica(w->BotaoAssinaturaAvancada);
    msgs->verifyDone();
    EXPECT_EQ(msgs->seen().size(), 1u);
    EXPECT_TRUE(impressos.empty());
    EXPECT_TRUE(paginas.isEmpty());
    EXPECT_EQ(s(impresso()), "N");

    clica(w->BitBtn1);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(s(impresso()), "S");
    EXPECT_TRUE(w->form()->Label8->isVisibleTo(w));
    // The stale window reads the lock from the database and cannot edit.
    EXPECT_FALSE(outra->form()->Label8->isVisibleTo(outra));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Exame já Impresso. Crie um novo"));
    ui::runGuarded([&] { outra->Exames1->edit(); });
    msgs->verifyDone();
    EXPECT_EQ(outra->Exames1->state(), db::State::Browse);

    // Printed again: printed, the stored row untouched.
    executa("UPDATE EXAMES1 SET DATA2 = NULL WHERE A_NOTAMED = 42");
    executa("CREATE EXCEPTION SAIDA_GRAVOU_DE_NOVO 'stored again'");
    executa("CREATE TRIGGER SAIDA_NAO_REGRAVA FOR EXAMES1 BEFORE UPDATE AS BEGIN EXCEPTION SAIDA_GRAVOU_DE_NOVO; END");
    clica(w->BitBtn1);
    clica(w->BitBtn4);
    EXPECT_EQ(impressos.size(), 2u) << s(msgs->transcript());
    EXPECT_TRUE(msgs->seen().size() == 2u) << s(msgs->transcript());
}

// Sending marks the order and says what the mark is; a collected item
// refuses the mark and the order stays open.
TEST_F(SaidasExame, SendingReleasesTheOrderToTheDiagnosticSector)
{
    TCad_NotaExame* w = janela();
    executa("UPDATE EXAMES2 SET USERCOLETA = 9 WHERE A_NOTAMED = 42");
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Procedimentos já coletado"));
    clica(w->BitBtn4);
    msgs->verifyDone();
    EXPECT_EQ(s(impresso()), "N");
    EXPECT_TRUE(w->BitBtn4->isEnabled());
    executa("UPDATE EXAMES2 SET USERCOLETA = NULL WHERE A_NOTAMED = 42");
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Solicitação liberada para o setor de diagnóstico"));
    clica(w->BitBtn4);
    msgs->verifyDone();
    EXPECT_EQ(s(impresso()), "S");
    EXPECT_TRUE(w->form()->Label8->isVisibleTo(w));
    // Pressed again: nothing more to say.
    clica(w->BitBtn4);
    msgs->verifyDone();
    EXPECT_TRUE(impressos.empty());
}

// Signing: the request's PDF in the record folder of the order's
// attendance, the signed folder made, and the signer's page, fetched from a
// local HTTPS stand-in as the browser would, carrying the file and the user
// but never the client secret, in the address, the logs or the files.
TEST_F(SaidasExame, SigningWritesTheRecordsPdfAndKeepsTheSecretOutOfTheAddress)
{
    tav::nettest::Certificate cert;
    tav::nettest::HttpServer assinador(&cert);
    assinador.answer({200, "<html>assine</html>", "text/html"});
    net::setTrustedCaFile(cert.certFile());
    QTemporaryDir base, assinados;
    parametro(QStringLiteral("pasta_prontuario"), base.path());
    parametro(QStringLiteral("pasta_prontuario_assinado"), assinados.path());
    parametro(QStringLiteral("safeid_enderecoassinador"), assinador.baseUrl());
    parametro(QStringLiteral("SafeID_clientSecret"), QStringLiteral("segredo-do-cliente"));
    Dados()->urlAssinaturaEletronica = QStringLiteral("&SafeID_clientSecret=segredo-do-cliente&SafeID_client_id=cliente&usuario=7");
    QStringList registros;
    static QStringList* registrosAtivos = nullptr;
    registrosAtivos = &registros;
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { registrosAtivos->append(m); });
    std::vector<QUrl> abertos;
    setAbridorDeDocumentos([&abertos](const QUrl& u) {
        abertos.push_back(u);
        return net::Http::get(u.toString(QUrl::FullyEncoded)).ok();
    });

    TCad_NotaExame* w = janela();
    w->abrePaginaAssinatura = [](const QString& nome) { AbrePaginaAssinatura(nome); };
    // Without a client id the button is off and nothing happens, not even the print.
    EXPECT_FALSE(w->BotaoAssinaturaAvancada->isEnabled());
    clica(w->BotaoAssinaturaAvancada);
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(s(impresso()), "N");

    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente"));
    ASSERT_TRUE(w->VaiPara(kSaidaNota));
    clica(w->BotaoAssinaturaAvancada);
    qInstallMessageHandler(anterior);
    setAbridorDeDocumentos({});
    net::setTrustedCaFile({});
    Dados()->urlAssinaturaEletronica.clear();

    const QString pdf = QDir(base.path()).filePath(QStringLiteral("prontuario_1/intercorrencia_42.pdf"));
    EXPECT_GT(QFileInfo(pdf).size(), 0) << s(pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_TRUE(QDir(assinados.path()).exists(QStringLiteral("prontuario_1")));
    EXPECT_EQ(impressos.size(), 1u);
    EXPECT_EQ(s(impresso()), "S");
    ASSERT_EQ(abertos.size(), 1u);
    const std::vector<tav::nettest::HttpCall> chamadas = assinador.calls();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].path, "/qrcode.php");
    EXPECT_EQ(chamadas[0].param("tipofolha"), "retrato");
    EXPECT_EQ(chamadas[0].param("nomearquivo"), "\\prontuario_1\\intercorrencia_42");
    EXPECT_EQ(chamadas[0].param("usuario"), "7");
    EXPECT_EQ(chamadas[0].param("SafeID_client_id"), "cliente");
    EXPECT_EQ(chamadas[0].rawTarget.find("segredo"), std::string::npos) << chamadas[0].rawTarget;
    EXPECT_FALSE(abertos[0].toString().contains(QStringLiteral("segredo")));
    EXPECT_FALSE(registros.join('\n').contains(QStringLiteral("segredo"))) << s(registros.join('\n'));
    for (const QString& pasta : {base.path(), assinados.path()}) {
        QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile arq(it.next());
            ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
            EXPECT_FALSE(arq.readAll().contains("segredo")) << s(arq.fileName());
        }
    }
}

// The laboratory's file of the order, from the orders list's menu while
// "Dados" shows it: three requests in the grid's order, the ampersand
// escaped, empty dates empty, CR LF lines in ISO-8859-1; a second export
// replaces the first whole.
TEST_F(SaidasExame, TheLaboratoryFileOfAnOrderWithThreeItems)
{
    QTemporaryDir lab;
    ASSERT_TRUE(Arquivos::IniConfig);
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("PastaLaboratorio"), lab.path());
    executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'CLINICA <SAO> JOSE'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    TCad_NotaExame* w = janela();
    const QString arquivo = QDir(lab.path()).filePath(QStringLiteral("Exm_42_10032026_1407.xml"));
    for (int vez = 0; vez < 2; ++vez) {
        msgs->expect(ui::MsgKind::Information, QStringLiteral("Arquivo XML gerado com sucesso!"));
        w->PopupMenu1->actions().first()->trigger();
        msgs->verifyDone();
        ASSERT_TRUE(QFileInfo::exists(arquivo));
        EXPECT_EQ(QDir(lab.path()).entryList(QDir::Files).size(), 1) << s(QDir(lab.path()).entryList(QDir::Files).join(' '));
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QList<QByteArray> linhas = bytes.split('\n');
    // Every line ends in CR LF, the last one too.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList texto;
    for (QByteArray l : linhas.mid(0, linhas.size() - 1)) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
        texto << QString::fromLatin1(l);
    }
    const QString geracao = texto.value(1).section(QStringLiteral("data_geracao=\""), 1).section(QLatin1Char('"'), 0, 0);
    EXPECT_TRUE(QDateTime::fromString(geracao, QStringLiteral("dd/MM/yyyy hh:mm:ss")).isValid()) << s(geracao);
    const QString solicitacao = QStringLiteral(
        "<solicitacao codigo_lis=\"42\" codigo_paciente=\"42\" crm=\"5100-BA\" unidade_solicitante=\"CLINICA &lt;SAO&gt; JOSE\" "
        "DATA=\"10/03/2026 14:07:00\" dados_adicionais=\"\">");
    const QStringList esperado = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"),
        QStringLiteral("<solicitacoes versao=\"\" data_inicial_ref=\"10/03/2026\" data_final_ref=\"10/03/2026\" data_geracao=\"%1\">").arg(geracao),
        QStringLiteral("<entidade codigo=\"77\" chave=\"\">"),
        QStringLiteral("<pacientes>"),
        QStringLiteral("<paciente codigo_lis=\"42\" nome=\"MARIA &amp; FILHA\" datanasc=\"20/05/1990\" sexo=\"F\" matricula=\"998877\" "
                       "endereco=\"RUA A, 12\" cidade=\"SALVADOR\" estado=\"BA\" cep=\"40000000\" cpf=\"11122233344\" rg=\"123\"/>"),
        QStringLiteral("</pacientes>"),
        QStringLiteral("<medicos>"),
        QStringLiteral("<medico crm=\"5100-BA\" nome=\"DR. TESTE\"/>"),
        QStringLiteral("</medicos>"),
        solicitacao,
        QStringLiteral("<amostra material=\"SAN\" identificacoao=\"\">"),
        QStringLiteral("<exame codigo=\"USG\" dados_adicionais=\"\" data_coleta=\"12/03/2026\" data_resultado=\"\" status=\"A\" ind_urgencia=\"N\" "
                       "ind_result_parcial=\"\" num_item=\"1\"/>"),
        QStringLiteral("</amostra>"),
        QStringLiteral("</solicitacao>"),
        solicitacao,
        QStringLiteral("<amostra material=\"SAN\" identificacoao=\"\">"),
        QStringLiteral("<exame codigo=\"HEMO\" dados_adicionais=\"\" data_coleta=\"11/03/2026\" data_resultado=\"\" status=\"A\" ind_urgencia=\"N\" "
                       "ind_result_parcial=\"\" num_item=\"2\"/>"),
        QStringLiteral("</amostra>"),
        QStringLiteral("</solicitacao>"),
        solicitacao,
        QStringLiteral("<amostra material=\"SAN\" identificacoao=\"\">"),
        QStringLiteral("<exame codigo=\"RXT\" dados_adicionais=\"\" data_coleta=\"\" data_resultado=\"\" status=\"A\" ind_urgencia=\"N\" "
                       "ind_result_parcial=\"\" num_item=\"3\"/>"),
        QStringLiteral("</amostra>"),
        QStringLiteral("</solicitacao>"),
        QStringLiteral("</entidade>"),
        QStringLiteral("</solicitacoes>"),
    };
    ASSERT_EQ(texto.size(), esperado.size()) << s(texto.join('\n'));
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(s(texto[i]), s(esperado[i])) << "linha " << i + 1;
    // It parses, and the reader gives the name back as it is stored.
    QXmlStreamReader leitor(bytes);
    QString nome;
    while (!leitor.atEnd())
        if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == QLatin1String("paciente"))
            nome = leitor.attributes().value(QStringLiteral("nome")).toString();
    EXPECT_FALSE(leitor.hasError()) << s(leitor.errorString());
    EXPECT_EQ(s(nome), "MARIA & FILHA");

    // A folder that cannot be written: no file and no success.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("PastaLaboratorio"), QStringLiteral("/nao/existe/lab"));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Não foi possível gravar o arquivo XML."));
    w->PopupMenu1->actions().first()->trigger();
    msgs->verifyDone();
}

// The order's stock request through the tab: "+" asks, takes the cost
// centre and links one request; pressed again it makes no other. Products
// pass their checks, a kit is added, the request printed (summed); then a
// new kit is refused and a new product is not.
TEST_F(SaidasExame, TheOrdersStockRequestMadeOnceFilledAndPrinted)
{
    TCad_NotaExame* w = janela();
    ASSERT_TRUE(w->MatMed);
    TMatMedNotaExame* m = w->MatMed;
    w->form()->PageControl1->setCurrentWidget(m);
    m->escolheCentroCusto = [] { return 2; };
    std::vector<QStringList> pedidos;
    m->mostraPedido = [&pedidos](const report::Document& d, bool) { pedidos.push_back(report::captureText(d).texts()); };
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Deseja criar uma solicitação de Mat/Med para a farmácia?"), ui::Answer::Yes);
    clica(m->SpeedButton2);
    msgs->verifyDone();
    const qint64 pv = valorGravado(QStringLiteral("SELECT PV FROM EXAMES1 WHERE A_NOTAMED = 42")).toLongLong();
    ASSERT_GT(pv, 0);
    EXPECT_EQ(m->numero(), pv);
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1")).toInt(), 1);
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT CCUSTO FROM PV1 WHERE NUMERO = %1").arg(pv)).toInt(), 2);
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT CAST(CODIGOINT AS INTEGER) FROM PV1 WHERE NUMERO = %1").arg(pv)).toInt(), 1);
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT IMPRESSO FROM PV1 WHERE NUMERO = %1").arg(pv)).toString()), "N");
    // Pressed again: no question, no other request.
    clica(m->SpeedButton2);
    msgs->verifyDone();
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1")).toInt(), 1);

    // The stock chosen.
    ASSERT_EQ(m->DBLEstoque->currentIndex(), -1);
    m->DBLEstoque->setFocus();
    QTest::keyClick(m->DBLEstoque, Qt::Key_Down);
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT ESTOQUE FROM PV1 WHERE NUMERO = %1").arg(pv)).toInt(), 1);

    // Products: one that may not go to a patient, one with an interval, one plain.
    m->escolheProduto = [](const QString&) { return 2; };
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Produto não pode ser solicitado para Paciente"));
    ui::runGuarded([&] { m->DbGrid1->onLookup(nullptr, Qt::Key_F1, QString()); });
    msgs->verifyDone();
    ui::runGuarded([&] { m->PV2->cancel(); });
    m->escolheProduto = [](const QString&) { return 3; };
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Atenção esse produto só pode ser dispensados a cada 30 dias"));
    ui::runGuarded([&] {
        m->DbGrid1->onLookup(nullptr, Qt::Key_F1, QString());
        m->PV2->post();
    });
    msgs->verifyDone();
    // A new line (Ins), then its product by the public code (F4).
    msgs->expectInput(QStringLiteral("Código"), QStringLiteral("P1"));
    ui::runGuarded([&] {
        m->PV2->append();
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        m->DbGrid1->onKeyDown(&f4);
        m->PV2->post();
    });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV2 WHERE NUMERO = %1").arg(pv)).toInt(), 2);
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT USER1 FROM PV2 WHERE NUMERO = %1 AND CODIGO = 1").arg(pv)).toInt(), 7);
    // The products panel's audit button: who wrote the current line.
    auto* paginas = m->findChild<QTabWidget*>(QStringLiteral("PageControlMatMed"));
    ASSERT_TRUE(paginas && m->SpeedButton4 && m->SpeedButton5);
    w->show();
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão: 7 - MARIA"));
    clica(m->SpeedButton4);
    msgs->verifyDone();
    // No kit line yet: its audit button says nothing.
    paginas->setCurrentIndex(1);
    clica(m->SpeedButton5);
    msgs->verifyDone();

    // Kits: an inactive one refused, one added.
    m->escolheKit = [](const QString&) { return 46; };
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Kit Inativo!"));
    ui::runGuarded([&] { m->DBGrid2->onLookup(nullptr, Qt::Key_F1, QString()); });
    msgs->verifyDone();
    ui::runGuarded([&] { m->PV3->cancel(); });
    m->escolheKit = [](const QString&) { return 45; };
    ui::runGuarded([&] {
        m->DBGrid2->onLookup(nullptr, Qt::Key_F1, QString());
        m->PV3->post();
    });
    msgs->verifyDone();
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT NOMEKIT FROM PV3 WHERE NUMERO = %1").arg(pv)).toString()), "KIT CURATIVO");
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão: 7 - MARIA"));
    clica(m->SpeedButton5);
    msgs->verifyDone();

    clica(m->BitBtn3);
    ASSERT_EQ(pedidos.size(), 1u) << s(msgs->transcript());
    EXPECT_TRUE(pedidos[0].contains(QStringLiteral("Solicitação de Produtos"))) << s(pedidos[0].join('|'));
    EXPECT_TRUE(pedidos[0].join('|').contains(QStringLiteral("DIPIRONA 500MG CP")));
    EXPECT_TRUE(pedidos[0].join('|').contains(QStringLiteral("KIT CURATIVO")));
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT IMPRESSO FROM PV1 WHERE NUMERO = %1").arg(pv)).toString()), "S");
    // Printed: a kit refused, a product still taken.
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido já Impresso. Se necessário realizar outro pedido"));
    ui::runGuarded([&] { m->PV3->append(); });
    msgs->verifyDone();
    m->escolheProduto = [](const QString&) { return 1; };
    ui::runGuarded([&] {
        m->PV2->append();
        m->DbGrid1->onLookup(nullptr, Qt::Key_F1, QString());
        m->PV2->post();
    });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV2 WHERE NUMERO = %1").arg(pv)).toInt(), 3);

    // The plain print of the workstation that prints text.
    ASSERT_TRUE(Arquivos::IniUsuario);
    Arquivos::IniUsuario->writeString(QStringLiteral("impressao"), QStringLiteral("tipoprint"), QStringLiteral("dos"));
    QStringList texto;
    m->imprimeTexto = [&texto](const QStringList& l) { texto = l; };
    clica(m->BitBtn3);
    Arquivos::IniUsuario->writeString(QStringLiteral("impressao"), QStringLiteral("tipoprint"), QString());
    EXPECT_EQ(pedidos.size(), 1u);
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_EQ(s(texto.first()), "Solicitação de Produtos");
    EXPECT_TRUE(texto.join('|').contains(QStringLiteral("DIPIRONA 500MG CP")));
    EXPECT_TRUE(texto.join('|').contains(QStringLiteral("2.00"))) << s(texto.join('|'));
}

// Entering the products or the kits grid stores the order being written,
// so that the request's lines hang on an order as stored; an empty grid
// takes F1 or a letter for its first line.
TEST_F(SaidasExame, EnteringTheMatMedGridsStoresTheOrderFirst)
{
    TCad_NotaExame* w = janela();
    ASSERT_TRUE(w->MatMed);
    TMatMedNotaExame* m = w->MatMed;
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->form()->PageControl1->setCurrentWidget(m);
    auto* paginas = m->findChild<QTabWidget*>(QStringLiteral("PageControlMatMed"));
    ASSERT_TRUE(paginas);
    // The grids take lines once the order has its request.
    m->escolheCentroCusto = [] { return 2; };
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Deseja criar uma solicitação de Mat/Med para a farmácia?"), ui::Answer::Yes);
    clica(m->SpeedButton2);
    msgs->verifyDone();
    ASSERT_GT(m->numero(), 0);
    const char* justificativas[] = {"DOR TORACICA", "FEBRE A ESCLARECER"};
    for (int i = 0; i < 2; ++i) {
        ui::DBGrid* grade = i == 0 ? m->DbGrid1 : m->DBGrid2;
        paginas->setCurrentIndex(i);
        m->SpeedButton2->setFocus();
        ui::runGuarded([&] {
            w->Exames1->edit();
            w->Exames1->fieldByName(QStringLiteral("JUSTIFICATIVA"))->setValue(QString::fromLatin1(justificativas[i]));
        });
        ASSERT_NE(w->Exames1->state(), db::State::Browse) << s(msgs->transcript());
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        EXPECT_TRUE(grade->hasFocus());
        EXPECT_EQ(w->Exames1->state(), db::State::Browse) << i << s(msgs->transcript());
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT JUSTIFICATIVA FROM EXAMES1 WHERE A_NOTAMED = 42")).toString()), justificativas[i]);
    }

    // Both grids are empty: F1 or a letter starts the first line from the lookup.
    QString inicial = QStringLiteral("?");
    m->escolheProduto = [&inicial](const QString& i) {
        inicial = i;
        return 1;
    };
    paginas->setCurrentIndex(0);
    m->DbGrid1->setFocus();
    QTest::keyClick(m->DbGrid1, Qt::Key_F1);
    EXPECT_EQ(s(inicial), "");
    ui::runGuarded([&] { m->PV2->post(); });
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT CODIGO FROM PV2 WHERE NUMERO = %1").arg(m->numero())).toInt(), 1) << s(msgs->transcript());
    m->escolheKit = [&inicial](const QString& i) {
        inicial = i;
        return 45;
    };
    paginas->setCurrentIndex(1);
    m->DBGrid2->setFocus();
    QTest::keyClick(m->DBGrid2, Qt::Key_K);
    EXPECT_EQ(s(inicial), "K");
    ui::runGuarded([&] { m->PV3->post(); });
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT KIT FROM PV3 WHERE NUMERO = %1").arg(m->numero())).toInt(), 45) << s(msgs->transcript());
}

// A stock database that refuses the header, or an order that refuses the
// link: neither a request without its order nor an order pointing to none.
TEST_F(SaidasExame, AFailedLinkOrStockLeavesNeitherHalf)
{
    notaexame::NovoPedidoEstoque n;
    n.nota = kSaidaNota;
    n.ccusto = 2;
    n.usuario = 7;
    n.atendimento = 1;
    estoque("CREATE EXCEPTION SAIDA_SEM_ESTOQUE 'estoque fora'");
    estoque("CREATE TRIGGER SAIDA_PV1_FALHA FOR PV1 BEFORE INSERT AS BEGIN EXCEPTION SAIDA_SEM_ESTOQUE; END");
    EXPECT_THROW(notaexame::criaPedidoEstoque(*SGBD()->Fatura, *SGBD()->Almoxa, n), std::exception);
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT PV FROM EXAMES1 WHERE A_NOTAMED = 42")).isNull());
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1")).toInt(), 0);
    estoque("DROP TRIGGER SAIDA_PV1_FALHA");

    executa("CREATE EXCEPTION SAIDA_SEM_LIGACAO 'ligacao recusada'");
    executa("CREATE TRIGGER SAIDA_PV_FALHA FOR EXAMES1 BEFORE UPDATE AS BEGIN IF (NEW.PV IS NOT NULL) THEN EXCEPTION SAIDA_SEM_LIGACAO; END");
    EXPECT_THROW(notaexame::criaPedidoEstoque(*SGBD()->Fatura, *SGBD()->Almoxa, n), std::exception);
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT PV FROM EXAMES1 WHERE A_NOTAMED = 42")).isNull());
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1")).toInt(), 0);
    executa("DROP TRIGGER SAIDA_PV_FALHA");

    bool criado = false;
    const qint64 pv = notaexame::criaPedidoEstoque(*SGBD()->Fatura, *SGBD()->Almoxa, n, &criado);
    EXPECT_TRUE(criado);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT PV FROM EXAMES1 WHERE A_NOTAMED = 42")).toLongLong(), pv);
    EXPECT_EQ(notaexame::criaPedidoEstoque(*SGBD()->Fatura, *SGBD()->Almoxa, n, &criado), pv);
    EXPECT_FALSE(criado);
    EXPECT_EQ(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1")).toInt(), 1);
}
