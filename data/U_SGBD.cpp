/*
 * Sets up the program's eight database connections and turns exceptions into messages for the
 * user. The constructor reads instalacao.ini and creates the connections with their default
 * transactions; DataModuleCreate then lays config.ini over them, unscrambling values where asked,
 * and discards those left without a path. Other code reaches the module through a global pointer,
 * which setSGBD must fill before NaPrincipal can bind a query to the main database. Exceptions
 * enter at ControleDeErroException; those with a server status go on to TrataErroBanco, and from
 * there to MostraDonoDoBloqueio when another transaction holds the row.
 */
#include "data/U_SGBD.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>

#include "core/Formatacao.h"
#include "data/ChavesUnicas.h"
#include "data/Legendas.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// Not owned: setSGBD only stores the pointer, and the module's destructor clears it if it still
// points to that module.
TSGBD* g_sgbd = nullptr;

// Raised inside the configuration steps; the step's own message is shown.
struct FalhaConfig : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value unscrambled with the wrong key or numbers comes out as control
// characters; such a value is refused instead of being used as a path or login.
QString exigeTexto(const QString& v)
{
    // Only printable Latin-1 passes: "ã" (0xE3) is accepted, while a tab (0x09), 0x85 and "€"
    // (0x20AC) are refused. An empty text passes, so callers that need a value test for that
    // themselves.
    for (const QChar c : v) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0xFF) throw FalhaConfig("valor embaralhado inválido");
    }
    return v;
}

// The server codes the error translation knows.
constexpr qint64 kSgbdCodigosTraduzidos[] = {
    335544321, 335544333, 335544334, 335544336, 335544344, 335544345, 335544347, 335544351, 335544375, 335544466, 335544472,
    335544517, 335544528, 335544569, 335544653, 335544665, 335544721, 335544726, 335544727, 335544744, 335544856, 335566466};
// "Dynamic SQL error" heads the status vector of many failures whose cause
// comes later (a bound value too long or of the wrong type): it names the
// cause only when no other known code follows.
constexpr qint64 kSgbdErroDinamico = 335544569;

// The code that names the cause of a database error: the first known code of
// its status vector other than the dynamic SQL error; else that one; else the
// first code.
qint64 sgbdCodigoDaCausa(const db::Error& e)
{
    const auto conhecido = [](qint64 c) {
        return std::find(std::begin(kSgbdCodigosTraduzidos), std::end(kSgbdCodigosTraduzidos), c) != std::end(kSgbdCodigosTraduzidos);
    };
    // The order of the status vector decides between known codes. The codes 335544569, 335544321
    // give 335544321; 335544569 followed only by codes outside the table gives 335544569; a vector
    // with no known code gives e.status().
    for (const qint64 c : e.codes())
        if (c != kSgbdErroDinamico && conhecido(c)) return c;
    if (e.hasCode(kSgbdErroDinamico)) return kSgbdErroDinamico;
    return e.status();
}

// Where a text too long for its place was: the parameter (the field of a
// posted row) that brought it, else the routine and line the server names,
// and the lengths the server gives.
QString sgbdOndeTruncou(const db::Error& e)
{
    QString campo = e.parameter().isEmpty() ? QString() : QStringLiteral("\rCampo: ") + e.parameter();
    QString local;
    QString tamanho;
    // "At procedure 'X' line: 12" becomes "Procedimento X, linha 12", and "expected length 10,
    // actual 15" becomes "Cabem 10 caracteres, vieram 15". The isEmpty tests in the loop keep the
    // first match of each kind; a part that is not found adds nothing.
    static const QRegularExpression onde(QStringLiteral("^At (procedure|trigger|function|block)\\s*'?([^']*)'?\\s*line: (\\d+)"));
    static const QRegularExpression quanto(QStringLiteral("expected length (\\d+), actual (\\d+)"));
    for (const QString& linha : e.lines()) {
        if (const QRegularExpressionMatch m = onde.match(linha.trimmed()); m.hasMatch() && local.isEmpty()) {
            const QString tipo = m.captured(1);
            const QString nome = tipo == QLatin1String("procedure") ? QStringLiteral("Procedimento")
                                 : tipo == QLatin1String("trigger") ? QStringLiteral("Gatilho")
                                 : tipo == QLatin1String("function") ? QStringLiteral("Função")
                                                                      : QStringLiteral("Bloco");
            local = QStringLiteral("\r%1 %2, linha %3").arg(nome, m.captured(2).trimmed(), m.captured(3));
        }
        if (const QRegularExpressionMatch m = quanto.match(linha); m.hasMatch() && tamanho.isEmpty())
            tamanho = QStringLiteral("\rCabem %1 caracteres, vieram %2").arg(m.captured(1), m.captured(2));
    }
    return campo + local + tamanho;
}

}  // namespace

TSGBD* SGBD() { return g_sgbd; }

// Binds q to the main database and its shared transaction, so q sees changes still pending there
// and its own are committed together with them. Fatura is null after configuration has discarded
// it; the throw stops the caller before it runs a query without a database. The returned pointer
// is the address of q, which the caller still owns.
db::Query* NaPrincipal(db::Query& q)
{
    if (!g_sgbd || !g_sgbd->Fatura) throw db::Error(QStringLiteral("Banco de dados principal não configurado"));
    q.setDatabase(g_sgbd->Fatura);
    q.setTransaction(g_sgbd->TransFatura);
    return &q;
}
void setSGBD(TSGBD* m) { g_sgbd = m; }

// Names are stored in lower case by ConfigInstalacao::le and ligaChave, so lowering the name here
// makes the test ignore case. Without a module every key reads as off.
bool ChaveInstalacao(const QString& nome)
{
    return g_sgbd && g_sgbd->instalacao().chaves.contains(nome.toLower());
}

void setChaveInstalacao(const QString& nome, bool ligada)
{
    if (!g_sgbd) return;
    g_sgbd->ligaChave(nome, ligada);
}

// Builds its own IniFile instead of using the values kept in m_inst, so it also answers while no
// module is set, then from the current folder.
QString ValorInstalacao(const QString& secao, const QString& chave)
{
    const QString pasta = g_sgbd ? g_sgbd->pasta() : QDir::currentPath();
    return os::IniFile(QDir(pasta).filePath(QStringLiteral("instalacao.ini"))).readString(secao, chave);
}

// Changes the set in memory only; instalacao.ini is not written, so the next module starts again
// from the file.
void TSGBD::ligaChave(const QString& nome, bool ligada)
{
    if (ligada) m_inst.chaves.insert(nome.toLower());
    else m_inst.chaves.remove(nome.toLower());
}

ConfigInstalacao ConfigInstalacao::le(const QString& arquivo)
{
    const os::IniFile ini(arquivo);
    ConfigInstalacao c;
    c.usuario = ini.readString("sgbd", "usuario");
    c.senha = ini.readString("sgbd", "senha");
    c.usuarioRelatorios = ini.readString("relatorios", "usuario");
    c.senhaRelatorios = ini.readString("relatorios", "senha");
    // The position is the connection's tag: "fatura" is 1 and "pacsdb" 8, with 0 left empty. The
    // order has to match the arrays in the TSGBD constructor, or a path would go to another
    // connection.
    static const char* const chaves[9] = {"", "fatura", "almoxa", "patrim", "cep", "imagens", "financeiro", "contabil", "pacsdb"};
    for (int i = 1; i <= 8; ++i) c.caminhos[i] = ini.readString("sgbd", chaves[i]);
    c.chaveFixa = ini.readString("cripto", "chave");
    c.palavraVerificacao = ini.readString("cripto", "verificacao");
    c.letrasSenha = ini.readString("cripto", "letras");
    // Each piece is start:length. "0:2,2:2,4:2" fills the pairs (0,2), (2,2) and (4,2); pieces
    // after the third are ignored, and one without a colon gets length 0.
    const QStringList trechos = ini.readString("cripto", "trechos").split(',', Qt::SkipEmptyParts);
    for (int i = 0; i < 3 && i < trechos.size(); ++i) {
        const QStringList p = trechos[i].split(':');
        c.trechosSenha[i][0] = p.value(0).toInt();
        c.trechosSenha[i][1] = p.value(1).toInt();
    }
    // The cast keeps 16 bits, so 65537 would become 1. A ciclo of 0, the default, marks the
    // numbers as not configured, and DataModuleCreate then refuses to unscramble.
    c.numeros.base = static_cast<quint16>(ini.readInteger("cripto", "base", 0));
    c.numeros.deslocamento = static_cast<quint16>(ini.readInteger("cripto", "deslocamento", 0));
    c.numeros.ciclo = ini.readInteger("cripto", "ciclo", 0);
    for (const QString& k : ini.readSection("chaves")) {
        const QString v = ini.readString("chaves", k).trimmed().toLower();
        if (v == QLatin1String("1") || v == QLatin1String("s") || v == QLatin1String("true")) c.chaves.insert(k.toLower());
    }
    return c;
}

// Cuts three pieces out of s and puts one configured letter after each. With the pieces (0,2),
// (2,2), (4,2) and the letters XYZ, "abcdef" becomes "abXcdYefZ". Exactly three letters are
// required, because the loop indexes them without further checks.
QString ConfigInstalacao::remontaSenha(const QString& s) const
{
    if (letrasSenha.size() != 3) throw FalhaConfig("letras da senha não configuradas");
    QString r;
    for (int i = 0; i < 3; ++i) r += s.mid(trechosSenha[i][0], trechosSenha[i][1]) + letrasSenha[i];
    return r;
}

TSGBD::TSGBD(const QString& pasta, QObject* parent) : QObject(parent), m_pasta(pasta)
{
    // A new connection module starts a new session of parameters.
    EsqueceParametrosSessao();
    // Messages name a field by its column's caption where the window gives it none.
    legendas::instala();
    // A phone column shows in the phone boxes' mask wherever it is shown
    // (grids, lookups, labels, prints), landline or mobile.
    db::setDisplayRuleSource([](const QString& coluna) {
        return core::ColunaDeTelefone(coluna) ? db::DisplayRule(&core::TelefoneFormatado) : db::DisplayRule();
    });
    m_inst = ConfigInstalacao::le(QDir(pasta).filePath(QStringLiteral("instalacao.ini")));
    // Addresses of the members, indexed by tag, let one loop create all connections and fill the
    // named pointers. The transactions are the connections' own default ones, so they are never
    // deleted separately.
    db::Database** conexoes[9] = {nullptr, &Fatura, &Almoxa, &Patrim, &CEP, &Imagens, &Financeiro, &Contabil, &Pacsdb};
    db::Transaction** transacoes[9] = {nullptr, &TransFatura, &TransAlmoxa, &TransPatrim, &TransCEP, &TransImagens,
                                       &TransFinanceiro, &TransContabil, &TransPacsdb};
    for (int tag = 1; tag <= 8; ++tag) {
        auto* d = new db::Database(this);
        d->tag = tag;
        d->setDatabaseName(m_inst.caminhos[tag]);
        d->setUserName(m_inst.usuario);
        d->setPassword(m_inst.senha);
        d->afterConnect = [this](db::Database& x) { FaturaAfterConnect(x); };
        d->afterDisconnect = [this](db::Database& x) { FaturaAfterDisconnect(x); };
        *conexoes[tag] = d;
        *transacoes[tag] = d->defaultTransaction();
        // Pending work is kept when a connection ends without a word from
        // the program (disconnect, end of the run).
        d->defaultTransaction()->setDefaultAction(db::Transaction::DefaultAction::Commit);
    }
    // Under dialect 1 double quotes enclose text and DATE carries a time, so statements for Patrim
    // have to be written for it. DataModuleCreate changes the dialect of almoxa and pacsdb only.
    Patrim->setSqlDialect(1);
    // ExecSQL starts without a database: whoever uses it must set one first. Consulta is tied to
    // Fatura from the start, which is why descarta has to release it.
    ExecSQL = new db::Query(this);
    Consulta = new db::Query(Fatura, TransFatura, this);
    DConsulta = new db::DataSource(Consulta, this);
}

TSGBD::~TSGBD()
{
    // Cleared before anything is torn down, so code that asks for SGBD() meanwhile finds no module
    // instead of one half destroyed. A newer module already set is left in place.
    if (g_sgbd == this) g_sgbd = nullptr;
    EsqueceParametrosSessao();
    // The connections report their disconnect to this module: they go while
    // it is still whole, not later among its QObject children.
    delete DConsulta;
    delete Consulta;
    delete ExecSQL;
    DConsulta = nullptr;
    Consulta = ExecSQL = nullptr;
    db::Database** conexoes[] = {&Fatura, &Almoxa, &Patrim, &CEP, &Imagens, &Financeiro, &Contabil, &Pacsdb};
    db::Transaction** transacoes[] = {&TransFatura, &TransAlmoxa, &TransPatrim, &TransCEP,
                                      &TransImagens, &TransFinanceiro, &TransContabil, &TransPacsdb};
    for (size_t i = 0; i < std::size(conexoes); ++i) {
        db::Database*& d = *conexoes[i];
        if (!d) continue;
        // An exception leaving a destructor would end the program, and one failed disconnect must
        // not keep the remaining connections from being released.
        try {
            d->disconnect();
        } catch (...) {
            os::logSwallowed("TSGBD::~TSGBD");
        }
        delete d;   // owns its default transaction
        d = nullptr;
        *transacoes[i] = nullptr;
    }
}

void TSGBD::FaturaAfterConnect(db::Database& d)
{
    // All eight connections report here, so the tag (1 to 8) serves as index and vBancoAtivo needs
    // room for index 8.
    vBancoAtivo[static_cast<size_t>(d.tag)] = true;
    if (&d == Fatura) NomeiaUsuario();
}

// Stores the user's number in the server session as TAV_USUARIO, where SQL code on this connection
// can read it with RDB$GET_CONTEXT. The number is taken from the session at the time of the call,
// so a login after connecting needs another call. A user that is not a number binds null, which
// removes the variable. The transaction is its own, so the commit leaves pending work in
// TransFatura alone.
void TSGBD::NomeiaUsuario()
{
    if (!Fatura || !Fatura->connected()) return;
    bool ok = false;
    const int usuario = Sessao().UsuarioEmUso.trimmed().toInt(&ok);
    db::Transaction t(Fatura);
    db::Query q(Fatura, &t);
    // RDB$DATABASE holds exactly one row, so the function in the select list runs once.
    q.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'TAV_USUARIO', :USUARIO) FROM RDB$DATABASE"));
    q.setParam(QStringLiteral("USUARIO"), ok ? QVariant(usuario) : QVariant());
    q.open();
    q.close();
    t.commit();
}
void TSGBD::FaturaAfterDisconnect(db::Database& d) { vBancoAtivo[static_cast<size_t>(d.tag)] = false; }

// Takes the pointers by reference so that the module's own members become null, the sign the other
// methods read as "not configured". Consulta must let go of Fatura before the delete, or it would
// keep pointers to freed objects. A null connection is left as it is.
void TSGBD::descarta(db::Database*& d, db::Transaction*& t)
{
    if (!d) return;
    if (d == Fatura) {
        Consulta->setDatabase(nullptr);
        Consulta->setTransaction(nullptr);
    }
    delete d;   // owns its default transaction
    d = nullptr;
    t = nullptr;
}

// Without a hook the quit is queued rather than called: a direct quit has no effect before the
// event loop runs, while a queued one is handled once it starts.
void TSGBD::encerra()
{
    m_encerrar = true;
    if (encerraAplicacao) encerraAplicacao();
    else if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void TSGBD::DataModuleCreate()
{
    vContTabelaAtiva = 0;
    const std::pair<db::Database*, const char*> abertos[] = {
        {Fatura, "Fatura"}, {Almoxa, "Almoxa"}, {Patrim, "Patrimonio"}, {Financeiro, "Financeiro"},
        {Imagens, "Imagens"}, {CEP, "CEP"}, {Contabil, "Contabil"}};
    for (const auto& [d, nome] : abertos)
        if (d && d->connected())
            ui::warning(QStringLiteral("Atenção! Banco %1 esta aberto tempo de projeto").arg(QLatin1String(nome)));

    // Without config.ini the connections keep the paths and login from instalacao.ini. With it,
    // its paths decide, and a connection it gives no path is discarded.
    const QString arqConfig = QDir(m_pasta).filePath(QStringLiteral("config.ini"));
    if (QFileInfo::exists(arqConfig)) {
        std::unique_ptr<os::IniFile> xConfig;
        QString cripto, chave;
        try {
            xConfig = std::make_unique<os::IniFile>(arqConfig);
            xUserIni = std::make_unique<os::IniFile>(QDir(m_pasta).filePath(QStringLiteral("user.ini")));
            cripto = xConfig->readString("sgbd", "cripto");
            // "S" means that the login is scrambled, "T" that the login and the database paths
            // are, pacsdb's path excepted. With other values the texts are used as they stand.
            const bool embaralhado = cripto == QLatin1String("S") || cripto == QLatin1String("T");
            const QString usuario = xConfig->readString("sgbd", "usuario");
            if (!usuario.isEmpty()) {
                QString user = usuario, senha = xConfig->readString("sgbd", "senha");
                if (embaralhado) {
                    if (m_inst.numeros.ciclo <= 0) throw FalhaConfig("números do embaralhador não configurados");
                    const QString guardada = xConfig->readString("sgbd", "chave");
                    // Two steps: chaveFixa unscrambles the stored key, and that key unscrambles
                    // user and password. When no key is stored, the user types it in.
                    if (!guardada.isEmpty()) {
                        chave = exigeTexto(core::Descriptografa(guardada, m_inst.chaveFixa, m_inst.numeros));
                    } else {
                        chave = ui::inputBox(QStringLiteral("Entre com a Chave"), QStringLiteral("Digite a Chave"), {}, true)
                                    .value_or(QString());
                    }
                    user = exigeTexto(core::Descriptografa(user, chave, m_inst.numeros));
                    senha = exigeTexto(core::Descriptografa(senha, chave, m_inst.numeros));
                    // This has to follow the unscrambling: a key equal to the verification word
                    // tells that the plain password still has to be rebuilt from its pieces.
                    if (!m_inst.palavraVerificacao.isEmpty() && chave == m_inst.palavraVerificacao)
                        senha = m_inst.remontaSenha(senha);
                }
                // Stays ahead of the descarta calls below, which leave null pointers behind.
                // Pacsdb is not in the list and keeps the login from instalacao.ini.
                for (db::Database* d : {Fatura, Almoxa, Patrim, Financeiro, Imagens, CEP, Contabil}) {
                    d->setUserName(user);
                    d->setPassword(senha);
                }
            }
            if (xUserIni->readString("sgbd", "traceflag") == QLatin1String("1"))
                for (db::Database* d : {Fatura, Almoxa, Patrim, Financeiro, Imagens, CEP}) d->setTrace(true);

            const QString fatura = xConfig->readString("sgbd", "fatura");
            if (fatura.isEmpty()) descarta(Fatura, TransFatura);
            else Fatura->setDatabaseName(cripto == QLatin1String("T") ? exigeTexto(core::Descriptografa(fatura, chave, m_inst.numeros)) : fatura);
        } catch (const std::exception&) {
            // A failure anywhere in the block above, login included, costs the main database and
            // asks the program to end. The end is only requested, so the loop over the other
            // databases still runs.
            os::logSwallowed("TSGBD::DataModuleCreate fatura");
            ui::warning(QStringLiteral("Não foi possivel a abertura do banco de dados: fatura"));
            descarta(Fatura, TransFatura);
            encerra();
        }

        // Holds addresses of the members, not their values, so that descarta can set the module's
        // own pointers to null.
        struct Outro {
            const char* chave;
            db::Database** d;
            db::Transaction** t;
        };
        const Outro outros[] = {{"almoxa", &Almoxa, &TransAlmoxa},       {"patrim", &Patrim, &TransPatrim},
                                {"imagens", &Imagens, &TransImagens},    {"financeiro", &Financeiro, &TransFinanceiro},
                                {"contabil", &Contabil, &TransContabil}, {"cep", &CEP, &TransCEP},
                                {"pacsdb", &Pacsdb, &TransPacsdb}};
        for (const Outro& o : outros) {
            const QString nome = QLatin1String(o.chave);
            // One try per database: a wrong path or dialect discards that connection with a
            // warning, and the program goes on with the others.
            try {
                // xConfig is null only if creating it threw; each path then reads as empty and its
                // connection is discarded.
                const QString valor = xConfig ? xConfig->readString("sgbd", nome) : QString();
                if (valor.isEmpty()) {
                    descarta(*o.d, *o.t);
                    continue;
                }
                // Only these two take a dialect from the SQLDialect section, under their own name.
                // A missing entry keeps the current one; a text that is not a number discards the
                // connection.
                if (nome == QLatin1String("almoxa") || nome == QLatin1String("pacsdb")) {
                    const QString dialeto = xConfig->readString("SQLDialect", nome);
                    if (!dialeto.isEmpty()) {
                        bool ok = false;
                        const int n = dialeto.toInt(&ok);
                        if (!ok) throw FalhaConfig("dialeto inválido");
                        (*o.d)->setSqlDialect(n);
                    }
                }
                if (nome == QLatin1String("financeiro") || nome == QLatin1String("contabil")) (*o.d)->disconnect();
                const bool desembaralha = cripto == QLatin1String("T") && nome != QLatin1String("pacsdb");
                (*o.d)->setDatabaseName(desembaralha ? exigeTexto(core::Descriptografa(valor, chave, m_inst.numeros)) : valor);
            } catch (const std::exception&) {
                os::logSwallowed("TSGBD::DataModuleCreate");
                ui::warning(nome == QLatin1String("cep") ? QStringLiteral("Nenhum Banco de CEP foi encontrado")
                                                         : QStringLiteral("Não foi possivel a abertura do banco de dados: ") + nome);
                descarta(*o.d, *o.t);
            }
        }
    }
    // Reached without user.ini when config.ini does not exist or failed to load. After this line
    // xUserIni is set in either case.
    if (!xUserIni) xUserIni = std::make_unique<os::IniFile>(QDir(m_pasta).filePath(QStringLiteral("user.ini")));
    ErroFinal = false;
}

// ------------------------------------------------------------ error handling

QString LinhaDoTexto(const QString& texto, int n)
{
    if (texto.isEmpty()) return QString();
    // Lines count from 1 and end in "\r\n", so cr + 2 steps over both characters. In "AA\r\nBB"
    // with n = 2 the first pass finds cr = 2 and moves inicio to 4, and the second returns "BB".
    // Asking for a line after the last returns the last one, since cr < 0 also ends the search.
    int inicio = 0;
    for (int linha = 1;; ++linha) {
        const int cr = texto.indexOf(QChar('\r'), inicio);
        if (linha == n || cr < 0) return texto.mid(inicio, cr < 0 ? -1 : cr - inicio);
        inicio = cr + 2;
        if (inicio > texto.size()) return QString();
    }
}

// Handlers are tried in order, so the narrower types must stay ahead of the broader ones.
// db::Abort is dropped silently: the code that aborts has shown its own message, as
// PodeExcluirPaciente does. The argument must hold an exception, since rethrowing a null
// exception_ptr is undefined.
void TSGBD::ControleDeErroException(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const db::Abort&) {
    } catch (const db::ConflictError& err) {
        // The rule that knows what the other station holds has named it;
        // the log keeps what the server said.
        qCWarning(lcTav).noquote() << QStringLiteral("conflito com outra estação: %1").arg(err.serverLines().join(QStringLiteral(" / ")));
        // A refusal, as the same rule's key met by any other save reads.
        ui::showMessage(ui::MsgKind::Error, err.message());
    } catch (const db::Error& err) {
        // Failures of the dataset layer itself carry no server status and are
        // shown like any other exception.
        if (err.status() != 0) TrataErroBanco(err);
        else ui::warning(err.message());
    } catch (const std::exception& ex) {
        const QString msg = QString::fromUtf8(ex.what());
        // Compared with the whole message, so the slightest difference in wording brings the
        // warning back. A match goes to the log only.
        static const QStringList ignoradas = {QStringLiteral("Indice de grade fora de faixa"), QStringLiteral("Grid index out range"),
                                              QStringLiteral("Grid index out of range"), QStringLiteral("XSQLDA index out of range")};
        if (ignoradas.contains(msg)) os::logSwallowed("TSGBD::ControleDeErroException");
        else ui::warning(msg);
    } catch (...) {
        os::logSwallowed("TSGBD::ControleDeErroException");
        ui::warning(QStringLiteral("Erro desconhecido"));
    }
}

// Reduces the error to one code, logs it, and shows a message for it. A message from an "only one"
// rule comes first and ends the handling. In the switch, branches that ask a question or end the
// program show their own box and leave texto empty; the others fill texto, which the last line
// shows.
void TSGBD::TrataErroBanco(const db::Error& e)
{
    // However the server words a row held by another transaction (lock
    // conflict, deadlock, update or read conflict), the user reads one message.
    const qint64 codigo = db::isLockConflict(e) ? qint64(335544345) : sgbdCodigoDaCausa(e);
    const QString mensagem = e.message();
    // The user sees a translation; the log keeps what the server said and
    // the statement it said it of.
    qCWarning(lcTav).noquote() << QStringLiteral("erro do banco %1: %2").arg(codigo).arg(e.lines().join(QStringLiteral(" / ")))
                               << (e.statement().isEmpty() ? QString() : QStringLiteral("\n  comando: ") + e.statement());
    const QString detalhe = QStringLiteral("\r%1 - %2").arg(codigo).arg(mensagem);
    using ui::Answer;
    using ui::Buttons;
    using ui::MsgKind;
    QString texto;
    // A key that holds an "only one" rule reads the rule's own message,
    // naming who holds it.
    if (const QString regra = chaves::mensagem(e, Fatura, TransFatura); !regra.isEmpty()) {
        ui::showMessage(MsgKind::Error, regra);
        return;
    }
    switch (codigo) {
    case 335544321:
        // Whatever sgbdOndeTruncou finds is appended, for instance "\rCampo: NOME\rCabem 40
        // caracteres, vieram 52"; with nothing found the general sentence stands alone.
        texto = QStringLiteral("Tamanho do texto em algum campo está muito grande. Favor verificar.") + sgbdOndeTruncou(e);
        break;
    case 335544333:
    case 335544466:   // Firebird 3 reports a foreign-key violation with this code
        texto = QStringLiteral("Este resgistro não pode ser excluído porque\nexistem outros que dependem dele e que não foram excluídos");
        break;
    case 335544334: texto = QStringLiteral("Alguns dos valores informados estão nulos ou incorretos. Favor verificar os dados."); break;
    // The program ends only on Yes. ErroFinal is set before encerra, so it already holds when the
    // hook runs.
    case 335544344:
        // The file is there but another program holds it open in its own
        // engine (an embedded database opened twice): nothing is wrong with
        // the configuration, and the user is told what is.
        if (ui::showMessage(MsgKind::Error,
                            e.hasCode(335545107)
                                ? QStringLiteral("O arquivo de Banco de Dados está em uso por outro programa neste computador\r") +
                                      Fatura->databaseName() +
                                      QStringLiteral("\r\rFeche o outro programa (ou outra cópia do sistema) que o abriu, ou use o "
                                                     "banco de dados pelo servidor\rO sistema não pode ser iniciado\rDeseja Encerrar o "
                                                     "sistema?")
                                : QStringLiteral("Erro tentando encontrar/abrir o arquivo de Banco de Dados\rProvavelmente o arquivo config.ini "
                                                 "não está configurado corretamete\rO arquivo de banco de dados foi removido\r\rO sistema não "
                                                 "pode ser iniciado\rDeseja Encerrar o sistema?\rEntre em contato com o T.I. (CPD)"),
                            Buttons::YesNo) == Answer::Yes) {
            ErroFinal = true;
            encerra();
        }
        break;
    // 335544336 gets here only when isLockConflict did not recognize the error; otherwise it has
    // already been turned into 335544345.
    case 335544336:   // deadlock, update or read conflicts with concurrent update
    case 335544345: MostraDonoDoBloqueio(e); break;
    case 335544347: {
        // The column the server names ("validation error for column
        // "TABELA"."COLUNA", value ..."), as the window shows it; a column no
        // window shows reads as a word, never as the server wrote it.
        static const QRegularExpression colunaDoErro(QStringLiteral("column \"?(?:[^\".]+\"?\\.\"?)?([^\",]+)\"?"),
                                                     QRegularExpression::CaseInsensitiveOption);
        QString campo;
        if (const QRegularExpressionMatch m = colunaDoErro.match(mensagem); m.hasMatch()) {
            const QString coluna = m.captured(1).trimmed();
            campo = ui::labelOfColumn(coluna);
            // Used when no window has a caption for the column: DATA_NASC reads "Data nasc". If
            // the message names no column, campo stays empty and the sentence ends at the colon.
            if (campo.isEmpty()) campo = coluna.left(1).toUpper() + coluna.mid(1).toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
        }
        texto = QStringLiteral("Este registro precisa ser preenchido corretamente: ") + campo
                + QStringLiteral("\rNão é permitida a inclusão ou alteração sem o preenchimento correto");
        break;
    }
    case 335544351: texto = QStringLiteral("Não pode executar Comando SQL. Há objetos dependentes"); break;
    case 335544375: texto = QStringLiteral("O banco de dados solicitado nao pode ser contactado\rEntre em contato com o T.I. (CPD)"); break;
    case 335544472:
        ui::showMessage(MsgKind::Warning, QStringLiteral("O usuário de acesso ao banco de dados não está configurado\rO sistema não pode "
                                                         "ser iniciado\rEntre em contato com o T.I. (CPD)"));
        ErroFinal = true;
        encerra();
        break;
    case 335544517: texto = mensagem; break;
    case 335544528:
        ui::showMessage(MsgKind::Warning, QStringLiteral("Banco de dados foi reiniciado. Por Favor Fechar o sistema e tentar executar "
                                                         "novamente.\rEntre em contato com o T.I. (CPD)"));
        encerra();
        break;
    case 335544569:
        texto = QStringLiteral("O sistema não conseguiu encontrar o Objeto de Banco de dados\rObjeto: ") + LinhaDoTexto(mensagem, 3)
                + QStringLiteral("\rNome: ") + LinhaDoTexto(mensagem, 4)
                + QStringLiteral("\rProvavelmente o seu banco de dados pode estar com uma versão inferior\r\rAção cancelada! Algumas "
                                 "funcionalidades estão comprometidas\rEntre em contato com o T.I. (CPD)");
        break;
    case 335544653:
        texto = QStringLiteral("O sistema não consegiu ler o Banco de Dados. Possivelmente ele está corrompido\rEntre em contato com o T.I. (CPD)");
        break;
    case 335544665:
        texto = QStringLiteral("Este registro já está cadastrado.Não é permitida a duplicidade de alguns campos desse registro");
        break;
    case 335544721:
        // The && asks the second question only after a Yes to the first, and the program ends only
        // when both are answered Yes.
        if (ui::showMessage(MsgKind::Error, QStringLiteral("O Sistema esta encontrando dificuldades com sua rede\rDeseja tentar "
                                                           "reconectar?\rEntre em contato com o T.I. (CPD)"),
                            Buttons::YesNo) == Answer::Yes
            && ui::showMessage(MsgKind::Error,
                               QStringLiteral("O sistema nao conseguiu se conectar ao servidor de BANCO DE DADOS\rProssivelmente o seu "
                                              "computador esta:\r1) SEM CONEXÃO REDE;\r2) SEM O CLIENTE FIREBIRD INSTALADO;\r3) SERVIDOR "
                                              "DE BANCO DE DADOS DESATIVADO\r\rDeseja Encerrar o sistema?\rEntre em contato com o T.I. (CPD)"),
                               Buttons::YesNo) == Answer::Yes) {
            ErroFinal = true;
            encerra();
        }
        break;
    case 335544726:
        // Here No is the answer that ends the program; Yes just closes the message.
        if (ui::showMessage(MsgKind::Warning, QStringLiteral("Seu sistema foi desconectado. Pelo servidor de Bancos\rTenta conectar "
                                                             "novamente?\rEntre em contato com o T.I. (CPD)"),
                            Buttons::YesNo) == Answer::No)
            encerra();
        break;
    case 335544727:
        ui::showMessage(MsgKind::Warning, QStringLiteral("Seu sistema ainda se encontra desconectado.\rTenta conectar novamente?\rEntre "
                                                         "em contato com o T.I. (CPD)"),
                        Buttons::YesNo);
        break;
    case 335544744: texto = QStringLiteral("Limite máximo de usuários execedido do Banco de Dados.\rEntre em contato com o T.I. (CPD)"); break;
    case 335544856:
        ui::showMessage(MsgKind::Warning, QStringLiteral("Seu sistema foi desconectado.\rEntre em contato com o T.I. (CPD)"));
        encerra();
        break;
    case 335566466:
        texto = QStringLiteral("A sua alteraçao ainda não foi registrado no Banco de Dados. \rÉ recomendável que você feche o sistema e "
                               "entre novamente.");
        break;
    default:
        // Codes without a translation show their number and the server's text, so that the user
        // can pass them on.
        texto = QStringLiteral("Erro não controlado!\rFavor anotar o código do erro\rEntre em contato com o T.I. (CPD)\r") + detalhe;
        break;
    }
    // An empty texto means that the branch has already shown its own message.
    if (!texto.isEmpty()) ui::showMessage(MsgKind::Warning, texto);
}

void TSGBD::MostraDonoDoBloqueio(const db::Error& e)
{
    // The save waited for another station's pending change of the same row
    // (the transactions' lock timeout) and it is still not stored: nothing
    // was written here. The user is told which station holds it; the
    // server's words and the transaction stay in the log.
    const QString mensagem = e.message();
    qCWarning(lcTav).noquote() << QStringLiteral("registro preso por outra estação: %1").arg(e.lines().join(QStringLiteral(" / ")));
    // "number is " has 10 characters, so pos + 10 is where the number begins. From "number is
    // 1234" followed by a line break, limpo starts with 1234, the loop stops at fim = 4 and
    // transacao is 1234. Without the phrase limpo is empty, ok ends up false and the look-up is
    // skipped.
    const int pos = mensagem.indexOf(QLatin1String("number is "));
    const QString limpo = pos < 0 ? QString() : mensagem.mid(pos + 10, 30).trimmed();
    int fim = 0;
    while (fim < limpo.size() && limpo[fim].isDigit()) ++fim;
    bool ok = false;
    const qint64 transacao = limpo.left(fim).toLongLong(&ok);
    const QString nada = QStringLiteral("Nada foi gravado nesta estação: suas alterações continuam na tela.");
    QString estacao;
    bool ativo = false;
    if (ok && Fatura) {
        // The monitoring tables are a snapshot per transaction: read them in a
        // fresh one so the owner seen is the current one.
        db::Transaction leitura(Fatura);
        leitura.setReadOnly(true);
        db::Query q(Fatura, &leitura);
        // Goes from the blocking transaction to the attachment that runs it, which knows the
        // station. COALESCE turns missing values into empty texts, so the isEmpty tests below are
        // enough.
        q.setSql(QStringList{QStringLiteral("SELECT TRIM(COALESCE(m2.\"MON$REMOTE_HOST\", '')), TRIM(COALESCE(m2.\"MON$REMOTE_OS_USER\", '')),"),
                             QStringLiteral("       TRIM(COALESCE(m2.\"MON$REMOTE_ADDRESS\", ''))"),
                             QStringLiteral("FROM \"MON$TRANSACTIONS\" m1 JOIN \"MON$ATTACHMENTS\" m2 ON m1.\"MON$ATTACHMENT_ID\" = m2.\"MON$ATTACHMENT_ID\""),
                             QStringLiteral("WHERE m1.MON$TRANSACTION_ID = :TRANSACAO")});
        q.setParam(QStringLiteral("TRANSACAO"), transacao);
        q.open();
        // No row means that the transaction is no longer active, so its owner has committed or
        // rolled back in the meantime.
        ativo = !q.isEmpty();
        if (ativo) {
            const QString maquina = q.field(0)->asString();
            const QString usuario = q.field(1)->asString();
            const QString endereco = q.field(2)->asString();
            // With machine and address known the text is "machine (address)"; with one of them,
            // that one alone. The user is added after a comma, or stands alone when both are
            // empty.
            estacao = maquina.isEmpty() ? endereco : endereco.isEmpty() ? maquina : maquina + QStringLiteral(" (") + endereco + QLatin1Char(')');
            if (!usuario.isEmpty()) estacao += (estacao.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("usuário ") + usuario;
        }
        q.close();
        leitura.commit();
    }
    // A message without a transaction number takes the other branch: the user is told that the row
    // is still held, without the name of a station.
    if (ok && !ativo)
        // The holder ended between the refusal and this look-up.
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Outra estação gravava este mesmo registro e acabou de terminar.\r") + nada +
                                                QStringLiteral("\rGrave de novo: o que ela gravou será conferido."));
    else
        ui::showMessage(ui::MsgKind::Error,
                        QStringLiteral("Outra estação está gravando este mesmo registro e ainda não terminou") +
                            (estacao.isEmpty() ? QString() : QStringLiteral(": ") + estacao) + QStringLiteral(".\r") + nada +
                            QStringLiteral("\rTente novamente em instantes."));
}
