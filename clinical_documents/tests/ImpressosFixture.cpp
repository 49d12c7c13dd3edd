/*
 * Gives a test an open attendance with a logged-in user, a settings file in its own folder and a
 * catcher for what would be printed, then helps it seed rows and read results back. SetUp fills
 * the tables first, logs in, opens the attendance and installs the catcher, which appends to
 * impressoes. Seeding helpers return the new key where a test needs it, and imagensGravadas looks
 * at the image database from outside. The two free functions turn plain text into rich text and a
 * laid-out document into the words of its pages.
 */
#include "clinical_documents/tests/ImpressosFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextDocument>

#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Render.h"
#include "platform/text/Rtf.h"
#include "tests/support/ImagemTeste.h"
#include "tests/support/TestDatabase.h"

QString ImpressosFixture::outrosBancos() const
{
    return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
}

void ImpressosFixture::SetUp()
{
    // The rows travel as a callback into the base set-up, so professional 1 and user 7, tied to
    // him by MEDICO = 1, are there for the log-in and the attendance below.
    AtendimentoFixture::SetUpComLinhas(QStringLiteral("impressos"), [this] {
        executa("UPDATE MEDICOS SET A_CREMEB = '5555', UFCREMEB = 'MG', TIPOCONSELHO = 'CRM', TITULO = 'Clínico Geral' "
                "WHERE A_MEDICOS = 1");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        executa("UPDATE PACIENTE SET NASC = '1980-03-10' WHERE CODIGOPAC = 1");
    });
    logaUsuario(7);
    dados->medicoatualsistema = QStringLiteral("1");
    abreAtendimento(1);
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(QDir(pasta.path()).filePath(QStringLiteral("user.ini")));
    // The catcher holds this fixture, so it must be taken out again before the fixture dies.
    receita::setMostrador([this](const report::Document& doc, bool direto) { impressoes.push_back({doc, direto}); });
    mensagens = std::make_unique<tav::test::ScriptedMessages>();
}

// Undoes SetUp in reverse order, the base class last.
void ImpressosFixture::TearDown()
{
    mensagens.reset();
    receita::setMostrador({});
    Arquivos::IniUsuario.reset();
    AtendimentoFixture::TearDown();
}

int ImpressosFixture::modelo(const QString& titulo, const QString& corpo, const QString& tipo, const QString& papel, int medico)
{
    executa("INSERT INTO RECEITA (TITULO, DESCRICAO, TIPO, PAPEL, A_MEDICOS) VALUES (:P0, :P1, :P2, :P3, :P4)",
            {titulo, corpo, tipo, papel, medico});
    // MAX gives the row just inserted as long as keys grow and nothing else inserts in between;
    // documento relies on the same.
    return valor("SELECT MAX(CODIGO) FROM RECEITA").toInt();
}

int ImpressosFixture::documento(const QString& titulo, const QString& texto, const QString& papel, const QString& cabecalho)
{
    // An empty paper or heading is stored as NULL, not as an empty text.
    executa("INSERT INTO CPSIMPRESSO (CODIGOCPS, DATA, TITULO, TEXTO, PAPEL, CABECALHO) VALUES (1, '2026-03-10', :P0, :P1, :P2, :P3)",
            {titulo, texto, papel.isEmpty() ? QVariant() : QVariant(papel), cabecalho.isEmpty() ? QVariant() : QVariant(cabecalho)});
    return valor("SELECT MAX(INDICE) FROM CPSIMPRESSO").toInt();
}

void ImpressosFixture::opcao(const QString& chave, const QString& valor)
{
    Arquivos::IniUsuario->writeString(QStringLiteral("relatorios"), chave, valor);
}

QList<std::tuple<QString, QString, QByteArray>> ImpressosFixture::imagensGravadas(const QString& tipo)
{
    // A connection of its own sees committed rows alone, so work the bank left pending does not
    // show up here.
    db::Database outro;
    outro.setDatabaseName(sgbd->Imagens->databaseName());
    outro.setUserName(QStringLiteral("SYSDBA"));
    QList<std::tuple<QString, QString, QByteArray>> r;
    {
        // The inner block destroys the query before its transaction is committed.
        db::Query q(&outro, outro.defaultTransaction());
        q.setSql(QStringLiteral("SELECT NOME, EXTENSAO, IMAGEM FROM IMAGENS WHERE TIPO = :TIPO ORDER BY NUMERO"));
        q.setParam(QStringLiteral("TIPO"), tipo);
        q.open();
        for (; !q.eof(); q.next()) r.append({q.field(0)->asString(), q.field(1)->asString(), q.field(2)->value().toByteArray()});
    }
    outro.defaultTransaction()->commit();
    return r;
}

void ImpressosFixture::assinatura(int medico, const QString& nome)
{
    const QByteArray jpeg = tav::test::imagemCodificada(120, 40);
    db::Query q(sgbd->Imagens, sgbd->TransImagens);
    q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (:N, :T, :NOME, :I)"));
    // Professional 1 gets 901 for the signature and 801 for a picture of another name, so the two
    // can stand side by side.
    q.setParam(QStringLiteral("N"), (nome == QLatin1String("ASSINATURA") ? 900 : 800) + medico);
    q.setParam(QStringLiteral("NOME"), nome);
    q.setParam(QStringLiteral("T"), QStringLiteral("medicos") + QString::number(medico));
    q.setParam(QStringLiteral("I"), jpeg);
    q.execSQL();
    sgbd->TransImagens->commit();
}

QString rtfDe(const QString& texto)
{
    QTextDocument d;
    d.setPlainText(texto);
    return text::documentToRtf(&d);
}

QStringList textoPdf(const report::Document& doc)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("impresso.pdf"));
    QString erro;
    // Failures come back as the text of a single page, so the failed comparison in the test shows
    // the reason.
    if (!report::exportPdf(doc, arquivo, &erro)) return {QStringLiteral("PDF não gravado: ") + erro};
    // TAV_PDFS names a folder that keeps a copy of each file, to look at.
    static int copia = 0;
    const QString guarda = qEnvironmentVariable("TAV_PDFS");
    // The counter runs through the whole process: impresso_1.pdf, impresso_2.pdf. QFile::copy does
    // not overwrite, so files from an earlier run stay as they were.
    if (!guarda.isEmpty()) QFile::copy(arquivo, QDir(guarda).filePath(QStringLiteral("impresso_%1.pdf").arg(++copia)));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("pdftotext falhou")};
    // pdftotext closes each page with a form feed, so two pages split into three pieces and the
    // blank last one is dropped.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    // Line breaks are left alone, so a test can still tell the lines apart.
    for (QString& pg : paginas) pg.replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" "));
    return paginas;
}
