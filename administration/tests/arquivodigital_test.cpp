// The company's digital archive: a search lists the archive's documents and
// never an owner's images; include, change and delete ask the user's right
// each time; a PDF is printed page by page and mailed as it is, its
// temporary file gone afterwards.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QComboBox>
#include <memory>

#include "administration/BancoIMGeral.h"
#include "administration/Empresa.h"
#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

QByteArray pdfDePaginas(int paginas)
{
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&saida);
    escritor.setPageSize(QPageSize(QPageSize::A5));
    QPainter p(&escritor);
    for (int i = 0; i < paginas; ++i) {
        if (i > 0) escritor.newPage();
        p.drawText(QPointF(200, 300), QStringLiteral("Contrato página %1").arg(i + 1));
    }
    p.end();
    return bytes;
}

class ArquivoDigitalFixture : public DadosFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("financeiro=") + tav::test::freshDatabaseFile(QStringLiteral("financial")) + QStringLiteral("\nimagens=") +
               tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (5, 'ANA', 'ANA', 'S')");
        sessao(1);
        // A patient's photo of the image bank and three archive documents.
        imagem("paciente1", "FOTO", "Fotografia", nullptr, "JPG", QByteArray("\xff\xd8\xff", 3));
        notaPdf = pdfDePaginas(2);
        imagem("NF01", "NOTA 1", "FISCAL", "S", "PDF", notaPdf);
        imagem("NFX", "NOTA 2", "FISCAL", "S", "DOCX", QByteArray("PK\x03\x04docx", 8));
        imagem("", "FICHA", "RH", "S", "TXT", QByteArray("linha 1\nlinha 2\n"));
    }
    void TearDown() override
    {
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        DadosFixture::TearDown();
    }
    void imagem(const char* tipo, const char* nome, const char* arquivo, const char* digital, const char* extensao, const QByteArray& bytes)
    {
        db::Database& imagens = *SGBD()->Imagens;
        db::Transaction tr(&imagens);
        db::Query q(&imagens, &tr);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, ARQUIVO, ARQUIVODIGITAL, EXTENSAO, IMAGEM, DATA) "
                                "VALUES (:TIPO, :NOME, :ARQUIVO, :DIGITAL, :EXTENSAO, :IMAGEM, CURRENT_TIMESTAMP)"));
        q.setParam(QStringLiteral("TIPO"), QString::fromLatin1(tipo));
        q.setParam(QStringLiteral("NOME"), QString::fromLatin1(nome));
        q.setParam(QStringLiteral("ARQUIVO"), QString::fromLatin1(arquivo));
        q.setParam(QStringLiteral("DIGITAL"), digital ? QVariant(QString::fromLatin1(digital)) : QVariant());
        q.setParam(QStringLiteral("EXTENSAO"), QString::fromLatin1(extensao));
        q.setParam(QStringLiteral("IMAGEM"), bytes);
        q.execSQL();
        tr.commit();
    }
    int contaImagens()
    {
        db::Transaction tr(SGBD()->Imagens);
        db::Query q(SGBD()->Imagens, &tr);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM IMAGENS"));
        q.open();
        const int n = q.field(0)->asInteger();
        q.close();
        tr.commit();
        return n;
    }
    void sessao(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    TBancoIMGeral& abre()
    {
        janela = std::make_unique<TEmpresa>();
        janela->setProperty("programa", QStringLiteral("Dados da Empresa"));
        janela->resize(1300, 700);
        janela->show();
        janela->ArquivoDigital->FrameEnter();
        return *janela->ArquivoDigital;
    }
    QStringList nomes(TBancoIMGeral& a)
    {
        QStringList r;
        for (a.Imag->first(); !a.Imag->eof(); a.Imag->next()) r << a.Imag->fieldByName(QLatin1String("NOME"))->asString();
        r.sort();
        return r;
    }
    std::unique_ptr<TEmpresa> janela;
    QByteArray notaPdf;
};

TEST_F(ArquivoDigitalFixture, SearchesListOnlyTheArchivesDocuments)
{
    TBancoIMGeral& a = abre();
    EXPECT_EQ(nomes(a), (QStringList{"FICHA", "NOTA 1", "NOTA 2"}));
    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    a.w_SubTipo->setCurrentText(QStringLiteral("NF%"));
    a.Buscar();
    EXPECT_EQ(nomes(a), (QStringList{"NOTA 1", "NOTA 2"}));
    EXPECT_EQ(s(a.w_SubTipo->currentText()), "NF");
    a.w_Tipo->setCurrentText(QString());
    a.w_SubTipo->setCurrentText(QStringLiteral("paciente1"));
    a.Buscar();
    EXPECT_TRUE(nomes(a).isEmpty());
    a.w_SubTipo->setCurrentText(QStringLiteral("NF01"));
    a.Buscar();
    EXPECT_EQ(nomes(a), QStringList{"NOTA 1"});
}

TEST_F(ArquivoDigitalFixture, IncludeChangeAndDeleteAskTheRightEachTimeForAnyUser)
{
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Dados da Empresa', 'N', 'N', 'N')");
    sessao(5);
    TBancoIMGeral& a = abre();
    {
        ScriptedMessages respostas;
        respostas.expect(ui::MsgKind::Warning, QStringLiteral("permissão para Incluir"));
        respostas.expect(ui::MsgKind::Warning, QStringLiteral("permissão para Excluir"));
        respostas.expect(ui::MsgKind::Warning, QStringLiteral("permissão para Alterar"));
        a.BotaoIncluir->click();
        a.BotaoExcluir->click();
        a.BotaoAlterar->click();
        respostas.verifyDone();
    }
    EXPECT_EQ(a.Imag->state(), db::State::Browse);
    EXPECT_EQ(contaImagens(), 4);
    // With the delete right a user other than 1 deletes, after any number of state changes.
    executa("UPDATE ACESSOSM SET INCLUIR = 'S', ALTERAR = 'S', EXCLUIR = 'S' WHERE OPERADOR = 5");
    sessao(5);
    a.IncluirClick();
    a.CancelarClick();
    ScriptedMessages respostas;
    respostas.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    EXPECT_TRUE(a.ExcluirClick());
    respostas.verifyDone();
    EXPECT_EQ(contaImagens(), 3);
}

TEST_F(ArquivoDigitalFixture, ANewDocumentOfAnyKindIsFiledWithItsBytesAndKind)
{
    TBancoIMGeral& a = abre();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("contrato.docx"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 conteudo do contrato", 26);
    f.close();
    a.w_Tipo->setCurrentText(QStringLiteral("JURIDICO"));
    a.w_SubTipo->setCurrentText(QStringLiteral("CONTRATOS"));
    a.IncluirClick();
    a.escolheArquivo = [&] { return arquivo; };
    {
        ScriptedMessages respostas;
        respostas.expect(ui::MsgKind::Error, QStringLiteral("Descreva Primeiro o documento"));
        EXPECT_FALSE(a.IncluirArquivoClick());
    }
    a.Imag->fieldByName(QLatin1String("NOME"))->setValue(QStringLiteral("contrato de aluguel"));
    ASSERT_TRUE(a.IncluirArquivoClick());
    a.GravarClick();
    ASSERT_EQ(a.Imag->state(), db::State::Browse);
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("NOME"))->asString()), "CONTRATO DE ALUGUEL");
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("EXTENSAO"))->asString()), "DOCX");
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("ARQUIVO"))->asString()), "JURIDICO");
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("TIPO"))->asString()), "CONTRATOS");
    EXPECT_EQ(a.Imag->fieldByName(QLatin1String("IMAGEM"))->asBytes().size(), 26);
    EXPECT_EQ(contaImagens(), 5);
}

TEST_F(ArquivoDigitalFixture, APdfIsPrintedPageByPageAndMailedAsItIsItsFileRemoved)
{
    TBancoIMGeral& a = abre();
    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    a.w_SubTipo->setCurrentText(QStringLiteral("NF01"));
    a.Buscar();
    ASSERT_EQ(nomes(a), QStringList{"NOTA 1"});
    a.Imag->first();
    QTemporaryDir pasta;
    const QString impresso = pasta.filePath(QStringLiteral("impresso.pdf"));
    {
        QPdfWriter escritor(impresso);
        ASSERT_TRUE(a.imprime(escritor));
    }
    QPdfDocument lido;
    lido.load(impresso);
    EXPECT_EQ(lido.pageCount(), 2);

    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    net::setTrustedCaFile(cert.certFile());
    tav::nettest::SmtpServer servidor(tav::nettest::SmtpServer::Mode::ImplicitTls, &cert, "adm", "Segredo-9");
    ASSERT_TRUE(servidor.started()) << s(servidor.log());
    executa("UPDATE EMPRESAS SET SMTP = '127.0.0.1', USERID = 'adm', SENHASMTP = 'Segredo-9', EMAIL = 'adm@hosp.test', "
            "RAZAOSOCIAL = 'HOSPITAL DEMO'");
    executa("UPDATE USUARIOS SET PORTAEMAIL = :P0, EMAILAUTENTIC = 'S', EMAILSSL = 'S' WHERE CODIGO = 1", {servidor.port()});
    // The message's files go to a temporary folder the test watches.
    QTemporaryDir temporarios;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporarios.path()));
    {
        ScriptedMessages respostas;
        respostas.expectInput(QStringLiteral("Endereço do Destinatário"), QStringLiteral("contabil@hosp.test"));
        respostas.expectInput(QStringLiteral("Mensagem"), QStringLiteral("Segue a nota"));
        respostas.expect(ui::MsgKind::Information, QStringLiteral("Email enviado com sucesso!"));
        EXPECT_TRUE(a.EnviarEmailClick());
        respostas.verifyDone();
    }
    qputenv("TMPDIR", antes);
    EXPECT_TRUE(QDir(temporarios.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    const auto recebidos = servidor.received();
    ASSERT_EQ(recebidos.size(), 1);
    EXPECT_EQ(recebidos[0].rcptTos, QStringList{"contabil@hosp.test"});
    const QByteArray conteudo = recebidos[0].content;
    EXPECT_TRUE(conteudo.contains("IMAGEM - NOTA 1 - HOSPITAL DEMO")) << conteudo.left(400).toStdString();
    EXPECT_TRUE(conteudo.contains("NOTA 1.pdf"));
    // The attachment is the stored PDF: its first bytes in base64.
    EXPECT_TRUE(conteudo.contains(notaPdf.left(48).toBase64()));
}

TEST_F(ArquivoDigitalFixture, AKindThatCannotBePrintedIsSaid)
{
    TBancoIMGeral& a = abre();
    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    a.w_SubTipo->setCurrentText(QStringLiteral("NFX"));
    a.Buscar();
    a.Imag->first();
    QTemporaryDir pasta;
    QPdfWriter escritor(pasta.filePath(QStringLiteral("x.pdf")));
    ScriptedMessages respostas;
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("DOCX não podem ser impressos"));
    EXPECT_FALSE(a.imprime(escritor));
}

}  // namespace
