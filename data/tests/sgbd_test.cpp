/*
 * Checks how the database module TSGBD sets up its connections from the installation defaults,
 * config.ini and user.ini, and how those connections end. A test writes its ini text first and
 * then calls cria(), because the module takes paths, credentials, dialects and trace flags from
 * the files while it is being built. A ScriptedMessages object, where one is used, exists before
 * cria() so that it meets the warnings and key prompts raised during that step. Results are then
 * read from the module's public connections, which are null when discarded, and from the
 * encerramentos counter. The later tests run real database files through disconnect and module
 * destruction.
 */
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QPointer>

#include "data/tests/DataFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/Scramble.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ScriptedMessages.h"

using tav::test::ScriptedMessages;
using ui::Answer;
using ui::MsgKind;

namespace {

class SgbdTest : public ProgramaFixture {
protected:
    // Scrambles with the installation's own numeros, so what a test writes to config.ini is text
    // the module can undo when it is given the same chave.
    QString emb(const QString& plano, const QString& chave) { return core::Criptografa(plano, chave, instalacao().numeros); }
    // Reads sgbd at the moment of the call, so cria() must come first. Entries can be null, since
    // a discarded connection keeps its place in the list. Pacsdb is left out because it does not
    // follow the usuario and senha of config.ini.
    std::vector<db::Database*> setePrimeiras()
    {
        return {sgbd->Fatura, sgbd->Almoxa, sgbd->Patrim, sgbd->Financeiro, sgbd->Imagens, sgbd->CEP, sgbd->Contabil};
    }
};

TEST_F(SgbdTest, WithoutConfigIniTheInstallationDefaultsStand)
{
    ScriptedMessages msgs;
    TSGBD& s = cria();
    const ConfigInstalacao inst = instalacao();
    // The installation's caminhos are picked by position: entry 1 belongs to Fatura, the same
    // index its flag has in vBancoAtivo, and entry 8 to Pacsdb.
    EXPECT_EQ(s.Fatura->databaseName(), inst.caminhos[1]);
    EXPECT_EQ(s.Pacsdb->databaseName(), inst.caminhos[8]);
    EXPECT_EQ(s.Fatura->userName(), inst.usuario);
    EXPECT_EQ(s.Fatura->password(), inst.senha);
    EXPECT_EQ(s.Patrim->sqlDialect(), 1);
    EXPECT_FALSE(s.ErroFinal);
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(msgs.seen().empty());
}

TEST_F(SgbdTest, PlainSettingsAndDiscardedConnections)
{
    escreve("config.ini", "[sgbd]\nusuario=ana\nsenha=segredo\nfatura=srv:/dados/fatura.fdb\nalmoxa=\npatrim=/p.fdb\n"
                          "imagens=/i.fdb\nfinanceiro=/f.fdb\ncontabil=/c.fdb\ncep=/cep.fdb\npacsdb=/pacs.fdb\n"
                          "[SQLDialect]\nalmoxa=x\npacsdb=1\n");
    escreve("user.ini", "[sgbd]\ntraceflag=1\n");
    ScriptedMessages msgs;
    TSGBD& s = cria();
    EXPECT_EQ(s.Almoxa, nullptr);   // empty key: its dialect is never read, so no message
    EXPECT_EQ(s.TransAlmoxa, nullptr);
    EXPECT_EQ(s.Fatura->databaseName(), "srv:/dados/fatura.fdb");
    EXPECT_EQ(s.CEP->databaseName(), "/cep.fdb");
    for (db::Database* d : setePrimeiras()) {
        if (!d) continue;
        EXPECT_EQ(d->userName(), "ana");
        EXPECT_EQ(d->password(), "segredo");
    }
    // Pacsdb takes its path and dialect from config.ini but keeps the installation's user, even
    // though usuario is set there.
    EXPECT_EQ(s.Pacsdb->userName(), instalacao().usuario);
    EXPECT_EQ(s.Pacsdb->sqlDialect(), 1);
    // traceflag=1 in user.ini reaches Fatura and CEP but neither Contabil nor Pacsdb, so both
    // sides are checked.
    EXPECT_TRUE(s.Fatura->trace());
    EXPECT_TRUE(s.CEP->trace());
    EXPECT_FALSE(s.Contabil->trace());
    EXPECT_FALSE(s.Pacsdb->trace());
    EXPECT_TRUE(msgs.seen().empty()) << msgs.transcript().toStdString();
}

// senha counts only together with usuario. Given alone it is ignored, and the installation's pair
// stays whole instead of mixing an old user with a new password.
TEST_F(SgbdTest, PasswordWithoutUserChangesNoCredential)
{
    escreve("config.ini", "[sgbd]\nsenha=outra\nfatura=/f.fdb\n");
    TSGBD& s = cria();
    EXPECT_EQ(s.Fatura->userName(), instalacao().usuario);
    EXPECT_EQ(s.Fatura->password(), instalacao().senha);
}

TEST_F(SgbdTest, ScrambledCredentialsAndPaths)
{
    const ConfigInstalacao inst = instalacao();
    const QString chave = "minhachave";
    // Two layers: the credentials are scrambled with chave, and chave itself is stored scrambled
    // with the installation's chaveFixa. The module has to undo the key before it can undo
    // anything else.
    const QString chaveGuardada = emb(chave, inst.chaveFixa);
    // cripto decides what is unscrambled: S the credentials only, T the credentials and the paths,
    // and another letter or an empty value nothing. The same plain results are expected in the
    // four cases.
    struct Caso {
        QString cripto;
        bool caminhosEmbaralhados;
        bool credenciaisEmbaralhadas;
    } casos[] = {{"S", false, true}, {"T", true, true}, {"X", false, false}, {"", false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cripto.toStdString());
        auto val = [&](const QString& plano, bool embaralha) { return embaralha ? emb(plano, chave) : plano; };
        escreve("config.ini", QString("[sgbd]\ncripto=%1\nchave=%2\nusuario=%3\nsenha=%4\nfatura=%5\ncep=%6\npacsdb=%7\n")
                                  .arg(c.cripto, c.credenciaisEmbaralhadas ? chaveGuardada : QString(),
                                       val("bruno", c.credenciaisEmbaralhadas), val("s3nh@", c.credenciaisEmbaralhadas),
                                       val("/dados/fatura.fdb", c.caminhosEmbaralhados), val("/dados/cep.fdb", c.caminhosEmbaralhados),
                                       "/dados/pacs.fdb"));
        ScriptedMessages msgs;
        TSGBD& s = cria();
        EXPECT_EQ(s.Fatura->userName(), "bruno");
        // The text written above has no contabil entry, and with a config.ini present a missing
        // path discards the connection just as an empty one does.
        EXPECT_EQ(s.Contabil, nullptr);
        EXPECT_EQ(s.CEP->password(), "s3nh@");
        EXPECT_EQ(s.Fatura->databaseName(), "/dados/fatura.fdb");
        EXPECT_EQ(s.CEP->databaseName(), "/dados/cep.fdb");
        EXPECT_EQ(s.Pacsdb->databaseName(), "/dados/pacs.fdb");   // never unscrambled
        EXPECT_TRUE(msgs.seen().empty()) << msgs.transcript().toStdString();
    }
}

// With cripto=S and no chave, the key has to come from the user. One prompt must serve both
// usuario and senha, hence the single input expected.
TEST_F(SgbdTest, EmptyStoredKeyIsAskedOnce)
{
    escreve("config.ini", QString("[sgbd]\ncripto=S\nusuario=%1\nsenha=%2\nfatura=/f.fdb\n")
                              .arg(emb("carla", "digitada"), emb("pw", "digitada")));
    ScriptedMessages msgs;
    // The typed key is used as it is, without the chaveFixa layer of a stored one: both
    // credentials above were scrambled directly with this word.
    msgs.expectInput("Digite a Chave", QString("digitada"));
    TSGBD& s = cria();
    ASSERT_EQ(msgs.inputs().size(), 1u);
    EXPECT_EQ(msgs.inputs()[0].caption, "Entre com a Chave");
    EXPECT_TRUE(msgs.inputs()[0].password);
    EXPECT_EQ(s.Almoxa, nullptr);
    EXPECT_EQ(s.Fatura->userName(), "carla");
    EXPECT_EQ(s.Fatura->password(), "pw");
}

// When the stored key equals palavraVerificacao, the unscrambled password is not used directly.
// Its 16 characters are cut 6, 5 and 5, and one of the letrasSenha follows each piece: 6+1+5+1+5+1
// = 19.
TEST_F(SgbdTest, VerificationKeyRebuildsTheNineteenCharacterPassword)
{
    const ConfigInstalacao inst = instalacao();
    const QString k = inst.palavraVerificacao;
    escreve("config.ini", QString("[sgbd]\ncripto=S\nchave=%1\nusuario=%2\nsenha=%3\nfatura=/f.fdb\n")
                              .arg(emb(k, inst.chaveFixa), emb("a", k), emb("ABCDEFGHIJKLMNOP", k)));
    TSGBD& s = cria();
    EXPECT_EQ(s.Fatura->password().size(), 19);
    EXPECT_EQ(s.Fatura->password(), inst.remontaSenha("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(s.Fatura->password(), QString("ABCDEF") + inst.letrasSenha[0] + "GHIJK" + inst.letrasSenha[1] + "LMNOP" + inst.letrasSenha[2]);
}

TEST_F(SgbdTest, ValuesThatDoNotUnscrambleAreRefusedWithTheirMessage)
{
    const ConfigInstalacao inst = instalacao();
    // Written with another key than the one stored: the user comes out as control characters.
    escreve("config.ini", QString("[sgbd]\ncripto=T\nchave=%1\nusuario=%2\nsenha=x\nfatura=/f.fdb\n")
                              .arg(emb("a", inst.chaveFixa), emb("usuario", "zz")));
    ScriptedMessages msgs;
    // Losing fatura also asks for the program to end, so encerramentos becomes 1, while ErroFinal
    // stays false. The other databases only warn, as the next test shows.
    msgs.expect(MsgKind::Warning, "Não foi possivel a abertura do banco de dados: fatura");
    TSGBD& s = cria();
    EXPECT_EQ(s.Fatura, nullptr);
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(s.ErroFinal);
}

TEST_F(SgbdTest, FailureOfOneFurtherDatabaseDiscardsOnlyIt)
{
    const ConfigInstalacao inst = instalacao();
    // Two separate failures: the cep path is scrambled with a key other than the stored one, and
    // the pacsdb dialect is not a number. Fatura's values all match the stored key, so it must
    // survive.
    escreve("config.ini", QString("[sgbd]\ncripto=T\nchave=%1\nusuario=%2\nsenha=%3\nfatura=%4\ncep=%5\npacsdb=/p.fdb\n"
                                  "[SQLDialect]\npacsdb=x\n")
                              .arg(emb("certa", inst.chaveFixa), emb("u", "certa"), emb("p", "certa"), emb("/f.fdb", "certa"), emb("/cep.fdb", "az")));
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, "Nenhum Banco de CEP foi encontrado");
    msgs.expect(MsgKind::Warning, "Não foi possivel a abertura do banco de dados: pacsdb");
    TSGBD& s = cria();
    EXPECT_EQ(s.CEP, nullptr);
    EXPECT_EQ(s.Pacsdb, nullptr);
    ASSERT_NE(s.Fatura, nullptr);
    EXPECT_EQ(s.Fatura->databaseName(), "/f.fdb");
    EXPECT_EQ(encerramentos, 0);
}

TEST_F(SgbdTest, ConnectionFlagsFollowConnectAndDisconnect)
{
    escreve("config.ini", "[sgbd]\nfatura=" + QString(tav::test::freshDatabaseFile()) + "\n");
    TSGBD& s = cria();
    EXPECT_FALSE(s.vBancoAtivo[1]);
    s.Fatura->connect();
    EXPECT_TRUE(s.vBancoAtivo[1]);
    s.Fatura->disconnect();
    EXPECT_FALSE(s.vBancoAtivo[1]);
}

// Pending work of a connection's transaction is committed when the connection
// ends without a word from the program: a disconnect, or the module's end at
// the end of the run.
TEST_F(SgbdTest, PendingWorkSurvivesDisconnectAndTheEndOfTheRun)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    escreve("config.ini", "[sgbd]\nusuario=SYSDBA\nfatura=" + arquivo + "\n");
    // Looks through a connection of its own, so it sees only committed rows. An empty string means
    // the row was not found.
    const auto gravado = [&arquivo](int codigo) {
        db::Database outra;
        outra.setDatabaseName(arquivo);
        outra.setUserName("SYSDBA");
        db::Query q(&outra, outra.defaultTransaction());
        q.setSql("SELECT NOME FROM USUARIOS WHERE CODIGO = :C");
        q.setParam("C", codigo);
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString();
    };
    // Leaves its insert uncommitted on purpose. No connect() precedes it, not even after the
    // disconnect below, so running the query has to bring the connection up.
    const auto pendente = [this](int codigo, const QString& nome) {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (:C, :N)");
        q.setParam("C", codigo);
        q.setParam("N", nome);
        q.execSQL();
    };

    cria();
    pendente(901, "NA DESCONEXAO");
    sgbd->Fatura->disconnect();
    EXPECT_EQ(gravado(901), "NA DESCONEXAO");

    pendente(902, "NO FIM");
    // Destroying the module is what must commit row 902. The registered pointer is cleared
    // straight after, so it does not keep the address of a destroyed module.
    sgbd.reset();
    setSGBD(nullptr);
    EXPECT_EQ(gravado(902), "NO FIM");
}

// The connections report their disconnect to the module while it is still
// whole: at its end they go before it does.
TEST_F(SgbdTest, ConnectionsLeaveBeforeTheModuleAtItsEnd)
{
    escreve("config.ini", "[sgbd]\nusuario=SYSDBA\nfatura=" + tav::test::freshDatabaseFile() + "\ncep=" +
                              tav::test::freshDatabaseFile("cep") + "\n");
    TSGBD& s = cria();
    s.Fatura->connect();
    s.CEP->connect();
    // A QPointer turns null when its object is destroyed, which lets the last check prove that the
    // connection went with the module.
    QPointer<db::Database> fatura = s.Fatura;
    int desconexoes = 0, semDono = 0;
    // The counters are captured by reference, so the module has to be destroyed inside this test,
    // while they still exist. Both connections are open by now, which makes two disconnects the
    // expected count.
    for (db::Database* d : {s.Fatura, s.CEP})
        QObject::connect(d, &db::Database::connectedChanged, [&desconexoes, &semDono, d](bool ligado) {
            if (ligado) return;
            ++desconexoes;
            // Once the module's own destructor has run, its address is only a QObject.
            if (!qobject_cast<TSGBD*>(d->parent())) ++semDono;
        });
    sgbd.reset();
    setSGBD(nullptr);
    EXPECT_EQ(desconexoes, 2);
    EXPECT_EQ(semDono, 0);
    EXPECT_TRUE(fatura.isNull());
}

}  // namespace

TEST_F(SgbdTest, InstallationSwitchesAreOffUnlessNamedAndCompareWithoutCase)
{
    QTemporaryDir outra;
    QFile f(outra.filePath("instalacao.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[chaves]\nInstalacaoQTN=1\nEsconderTermoInternacao=S\nAlaLeitoApenasTipo7=0\n");
    f.close();
    const ConfigInstalacao c = ConfigInstalacao::le(outra.filePath("instalacao.ini"));
    // Three switches are named but only two are kept: 1 and S turn one on, 0 leaves it out. Names
    // are stored in lower case, which is how lookups can ignore case.
    EXPECT_EQ(c.chaves, (QSet<QString>{"instalacaoqtn", "escondertermointernacao"}));

    ScriptedMessages msgs;
    cria();
    // The ini above was only parsed into c, so the running installation still has this switch off.
    // The calls below spell its name in three ways and must reach the same switch.
    EXPECT_FALSE(ChaveInstalacao("InstalacaoQTN"));
    setChaveInstalacao("InstalacaoQTN", true);
    EXPECT_TRUE(ChaveInstalacao("instalacaoqtn"));
    setChaveInstalacao("INSTALACAOQTN", false);
    EXPECT_FALSE(ChaveInstalacao("InstalacaoQTN"));
}
