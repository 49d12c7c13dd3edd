#pragma once
// The connection module: every database connection of the program and the
// transaction of each, configured from the workstation's config.ini, and the
// global handler that turns database errors into messages.
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <array>
#include <exception>
#include <functional>
#include <memory>

#include "core/xCripto.h"

namespace db {
class Database;
class Transaction;
class Query;
class DataSource;
class Error;
}
namespace os {
class IniFile;
}

// Values an installation sets once and that used to be built into the
// program: default credentials and paths, the scrambler's key and numbers.
// They live in "instalacao.ini" beside the program.
struct ConfigInstalacao {
    QString usuario;            // default database user of the connections
    QString senha;              // its password
    // The user user-defined SQL reports attach as (with the role
    // RELATORIO_LEITURA, schema/main/990_relatorios_leitura.sql) and its
    // password on a server; section [relatorios].
    QString usuarioRelatorios;
    QString senhaRelatorios;
    QString caminhos[9];        // default database name per connection tag (1..8)
    QString chaveFixa;          // key with which config.ini's `chave` is scrambled
    QString palavraVerificacao; // key that asks for the password rebuild
    QString letrasSenha;        // three letters put into the rebuilt password
    int trechosSenha[3][2] = {};// start and length of the three runs taken from the password
    core::NumerosCripto numeros{0, 0, 0};
    // Installation switches (section [chaves], value 1/S/true): behaviour
    // tied to one installation, off unless named here. Names in lower case.
    QSet<QString> chaves;

    static ConfigInstalacao le(const QString& arquivo);
    // Rebuilds the 19-character password from the unscrambled one.
    QString remontaSenha(const QString& senha) const;
};

class TSGBD : public QObject {
    Q_OBJECT
public:
    // `pasta` is the program's folder, where config.ini and user.ini live.
    explicit TSGBD(const QString& pasta, QObject* parent = nullptr);
    ~TSGBD() override;

    void DataModuleCreate();

    db::Database* Fatura = nullptr;
    db::Database* Almoxa = nullptr;
    db::Database* Patrim = nullptr;
    db::Database* CEP = nullptr;
    db::Database* Imagens = nullptr;
    db::Database* Financeiro = nullptr;
    db::Database* Contabil = nullptr;
    db::Database* Pacsdb = nullptr;
    db::Transaction* TransFatura = nullptr;
    db::Transaction* TransAlmoxa = nullptr;
    db::Transaction* TransPatrim = nullptr;
    db::Transaction* TransCEP = nullptr;
    db::Transaction* TransImagens = nullptr;
    db::Transaction* TransFinanceiro = nullptr;
    db::Transaction* TransContabil = nullptr;
    db::Transaction* TransPacsdb = nullptr;

    db::Query* ExecSQL = nullptr;
    db::Query* Consulta = nullptr;
    db::DataSource* DConsulta = nullptr;

    std::unique_ptr<os::IniFile> xUserIni;
    std::array<bool, 9> vBancoAtivo{};   // index = connection tag (1..8)
    int vContTabelaAtiva = 0;
    QStringList vNomeTabelaAtiva;
    QList<bool> vStatTabelaAtiva;
    bool ErroFinal = false;

    const ConfigInstalacao& instalacao() const { return m_inst; }
    void ligaChave(const QString& nome, bool ligada);
    const QString& pasta() const { return m_pasta; }

    // Global handler of every exception no window caught.
    void ControleDeErroException(std::exception_ptr e);
    // Names the logged-in user (the session's UsuarioEmUso, none when empty)
    // on the main database's attachment, for the logs its triggers keep of
    // deleted rows. Run at each connection and whenever a user logs in.
    void NomeiaUsuario();
    // Asks the application to end (overridable in tests).
    std::function<void()> encerraAplicacao;
    bool encerramentoPedido() const { return m_encerrar; }

private:
    void TrataErroBanco(const db::Error& e);
    void MostraDonoDoBloqueio(const db::Error& e);
    void FaturaAfterConnect(db::Database& d);
    void FaturaAfterDisconnect(db::Database& d);
    void descarta(db::Database*& d, db::Transaction*& t);
    void encerra();

    QString m_pasta;
    ConfigInstalacao m_inst;
    bool m_encerrar = false;
};

// Line n (from 1) of a text whose lines end with CR; the LF after a CR is skipped.
QString LinhaDoTexto(const QString& texto, int n);

// Points a query at the main database and its transaction; throws when the
// main database is not configured.
db::Query* NaPrincipal(db::Query& q);

// Whether the installation switch of that name is on (names compare
// without regard to case); off when no connection module exists.
bool ChaveInstalacao(const QString& nome);
// Turns a switch on or off for the rest of the run (tests, set-up).
void setChaveInstalacao(const QString& nome, bool ligada);
// A value of instalacao.ini (beside the databases of the connection module,
// else in the current folder), read when asked; empty when absent.
QString ValorInstalacao(const QString& secao, const QString& chave);

// The program's connection module.
TSGBD* SGBD();
void setSGBD(TSGBD* m);
