/*
 * Gives the rest of the program its routes to the outside: running a program and waiting for it,
 * opening documents and map addresses, downloading a file, preparing the record folder, enrolling
 * or identifying a finger, and checking a domain login. The opener for documents and the
 * certificate file for downloads are process-wide settings, each behind its own mutex and copied
 * out before use. The fingerprint routines share one engine object per call, which must be filled
 * from USUARIOS_DIGITAL before anything is searched. Failures come back as -1, false, 0 or an
 * empty string, though the record folder and a malformed user code can also throw.
 */
#include "data/Programas.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "core/NBioBSP.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/os/DirectoryLogin.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/os/Workstation.h"
#include "platform/ui/Messages.h"

// ---------------------------------------------------------------- programs

QStringList DivideLinhaComando(const QString& linha)
{
    // Splits in one pass, with the open quote as the only state. For example, prog "a b" '' gives
    // three parts: prog, a b and an empty one. Quotes do not end a part, so "a"b becomes ab.
    QStringList partes;
    QString atual;
    bool temParte = false;   // "" is an argument too
    QChar aspas;             // the quote we are inside, or null
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        // Inside single quotes a backslash is an ordinary character; only the closing quote is
        // special.
        if (aspas == QLatin1Char('\'')) {
            if (c == aspas)
                aspas = QChar();
            else
                atual += c;
        } else if (aspas == QLatin1Char('"')) {
            // Inside double quotes a backslash escapes only a double quote or another backslash.
            // Before any other character it is kept, so "C:\temp" keeps its backslash.
            if (c == aspas)
                aspas = QChar();
            else if (c == QLatin1Char('\\') && i + 1 < linha.size()
                     && (linha[i + 1] == QLatin1Char('"') || linha[i + 1] == QLatin1Char('\\')))
                atual += linha[++i];
            else
                atual += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspas = c;
            temParte = true;
        } else if (c == QLatin1Char('\\') && i + 1 < linha.size()) {
            atual += linha[++i];
            temParte = true;
        } else if (c.isSpace()) {
            // Runs of spaces add no empty parts, because temParte is already false after the first
            // one.
            if (temParte)
                partes << atual;
            atual.clear();
            temParte = false;
        } else {
            atual += c;
            temParte = true;
        }
    }
    // An unclosed quote voids the whole line. The empty list makes ExecutaEAguarda return -1
    // instead of running a command cut at the wrong place.
    if (!aspas.isNull())
        return {};
    // The last part has no space after it to close it, so it is added here.
    if (temParte)
        partes << atual;
    return partes;
}

int ExecutaEAguarda(const QString& linhaComando, int modoJanela)
{
    QStringList partes = DivideLinhaComando(linhaComando);
    // Covers both a blank line and one with an unclosed quote; takeFirst below needs at least one
    // part.
    if (partes.isEmpty())
        return -1;
    const QString programa = partes.takeFirst();
    return ExecutaEAguarda(programa, partes, modoJanela);
}

// The window mode is accepted but ignored. The arguments go to the program as they are, with no
// shell between, so wildcards, pipes and redirections are not interpreted. The result is the
// program's exit code, or -1 when it did not start or crashed.
int ExecutaEAguarda(const QString& programa, const QStringList& argumentos, int)
{
    QProcess processo;
    processo.setProgram(programa);
    processo.setArguments(argumentos);
    processo.setWorkingDirectory(QDir::currentPath());
    // The program writes where ours does and reads nothing from us: nothing
    // piles up in a pipe while we wait.
    processo.setProcessChannelMode(QProcess::ForwardedChannels);
    processo.setStandardInputFile(QProcess::nullDevice());
    processo.start();
    if (!processo.waitForStarted(-1))
        return -1;
    // The windows keep repainting and answering while the program runs.
    while (processo.state() != QProcess::NotRunning) {
        // Handlers run from here, user input included, so the caller can be entered again before
        // this function returns. Callers must not count on their state standing still meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Sleeps for up to 50 ms or until the program ends, which keeps the loop from spinning
        // while still serving events about twenty times a second.
        processo.waitForFinished(50);
    }
    if (processo.exitStatus() != QProcess::NormalExit)
        return -1;
    return processo.exitCode();
}

// ---------------------------------------------------------------- documents

namespace {

std::mutex abridorMutex;
// Callers must hold abridorMutex while they use the returned reference.
AbridorDeDocumentos& abridor()
{
    static AbridorDeDocumentos a;
    return a;
}

} // namespace

void setAbridorDeDocumentos(AbridorDeDocumentos a)
{
    std::lock_guard lock(abridorMutex);
    abridor() = std::move(a);
}

bool AbreEndereco(const QUrl& endereco)
{
    AbridorDeDocumentos a;
    {
        // The opener is copied under the lock and called outside it, so a slow opener blocks
        // nobody and one that calls setAbridorDeDocumentos does not deadlock.
        std::lock_guard lock(abridorMutex);
        a = abridor();
    }
    // With no opener set, the desktop's own handler takes the address.
    if (a)
        return a(endereco);
    return QDesktopServices::openUrl(endereco);
}

bool AbreDocumento(const QString& arquivoOuEndereco)
{
    // A path such as C:/docs/a.pdf parses with the scheme "c", of length 1, and so goes on as a
    // local file, while an https address goes on as it is.
    const QUrl url(arquivoOuEndereco, QUrl::TolerantMode);
    // A one-letter scheme is a drive letter; no scheme is a path.
    if (url.isValid() && url.scheme().size() > 1)
        return AbreEndereco(url);
    return AbreEndereco(QUrl::fromLocalFile(arquivoOuEndereco));
}

void MostraMapaEndereco(const QString& rua, const QString& cidade, const QString& uf)
{
    static const QStringList servidas{QStringLiteral("SALVADOR"),         QStringLiteral("CANDEIAS"),
                                      QStringLiteral("LORVESTA"),         QStringLiteral("ITABUNA"),
                                      QStringLiteral("LAURO DE FREITAS"), QStringLiteral("SIMOES FILHO"),
                                      QStringLiteral("FEIRA DE SANTANA")};
    // Cuts only the end of the text, control characters included; leading spaces stay and would
    // keep a city from matching.
    auto aparaFim = [](const QString& s) {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1].unicode() <= ' ')
            --n;
        return s.left(n);
    };
    // The list is compared exactly, so its entries must be in capitals, and the city is raised to
    // capitals before the search.
    const QString cidadeMaiuscula = aparaFim(cidade.toUpper());
    if (!servidas.contains(cidadeMaiuscula)) {
        ui::error(QStringLiteral("Cidade ainda não Disponível"));
        return;
    }
    QString servico = QStringLiteral("https://mapas.tavrolin.com.br");
    if (Arquivos::IniConfig) {
        const QString configurado = Arquivos::IniConfig->readString(QStringLiteral("mapas"), QStringLiteral("endereco"));
        if (!configurado.trimmed().isEmpty())
            servico = configurado.trimmed();
    }
    QUrl url(servico);
    // Replaces any path in the configured address: only its scheme, host and port count.
    url.setPath(QStringLiteral("/mapas/busca.asp"));
    // Each value percent-encoded: a street with "&" or "#" stays one value.
    auto valor = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    url.setQuery(QStringLiteral("uf=") + valor(uf) + QStringLiteral("&cidade=") + valor(cidadeMaiuscula) +
                 QStringLiteral("&rua=") + valor(aparaFim(rua)));
    AbreEndereco(url);
}

// ---------------------------------------------------------------- download

namespace {

size_t gravaBloco(char* dados, size_t tamanho, size_t quantos, void* arquivo)
{
    // libcurl takes any count other than the one it offered as a write error and ends the
    // transfer, so a short write returns 0.
    const qint64 n = qint64(tamanho * quantos);
    return static_cast<QSaveFile*>(arquivo)->write(dados, n) == n ? size_t(n) : 0;
}

std::mutex baixaAutoridadesMutex;
// Callers must hold baixaAutoridadesMutex while they use the returned reference.
QString& baixaAutoridades()
{
    static QString arquivo;
    return arquivo;
}

} // namespace

void setAutoridadesDeDownload(const QString& arquivoPem)
{
    std::lock_guard lock(baixaAutoridadesMutex);
    baixaAutoridades() = arquivoPem;
}

bool BaixaArquivo(const QString& endereco, const QString& arquivo)
{
    try {
        const QUrl url(endereco.trimmed(), QUrl::TolerantMode);
        const QString esquema = url.scheme().toLower();
        if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
            return false;
        static std::once_flag iniciado;
        // libcurl's global set-up must come before the first handle and run once, even when two
        // threads download together.
        std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

        // Written beside the target and put in place only when complete.
        QSaveFile destino(arquivo);
        // On each return before commit, the QSaveFile destructor drops the temporary file and an
        // existing target keeps its old content.
        if (!destino.open(QIODevice::WriteOnly))
            return false;
        CURL* c = curl_easy_init();
        if (!c)
            return false;
        const QByteArray texto = url.toEncoded();
        curl_easy_setopt(c, CURLOPT_URL, texto.constData());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, gravaBloco);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &destino);
        // Keeps libcurl from using signals for its timeouts, which is needed when several threads
        // use it.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // A reply of 400 or above becomes an error, so a server's error page is not saved as the
        // file.
        curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        // What was asked over https must not be fetched, nor its request
        // repeated, over plain http.
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, esquema == QLatin1String("https") ? "https" : "http,https");
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        QByteArray autoridades;
        {
            std::lock_guard lock(baixaAutoridadesMutex);
            autoridades = QFile::encodeName(baixaAutoridades());
        }
        // With no file set, libcurl keeps its default certificate authorities.
        if (!autoridades.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, autoridades.constData());
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
        // A stalled transfer ends; a slow but moving one is allowed its time.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Together with the limit above, ends the transfer after 60 seconds below one byte per
        // second.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
        // Caps the whole transfer at ten minutes, moving or not.
        curl_easy_setopt(c, CURLOPT_TIMEOUT, 600L);
        curl_easy_setopt(c, CURLOPT_USERAGENT, "Tavrolin");
        const CURLcode rc = curl_easy_perform(c);
        curl_easy_cleanup(c);
        if (rc != CURLE_OK) {
            destino.cancelWriting();
            return false;
        }
        // Puts the finished file in the target's place; false also when an earlier write or this
        // replacement failed.
        return destino.commit();
    } catch (...) {
        // A failed download is reported as false; what failed goes to the log.
        os::logSwallowed("BaixaArquivo");
        return false;
    }
}

// ---------------------------------------------------------------- record folder

namespace {

// Makes sure the attendance's subfolder exists but returns the base folder: for attendance 123 it
// creates prontuario_123 and the caller appends that name itself. An empty result means the user
// has already been told.
QString pastaProntuarioDe(const QString& atendimento)
{
    const QString pasta = LeParametro(QStringLiteral("pasta_prontuario"));
    // An empty name would be the current folder, which always exists.
    if (pasta.trimmed().isEmpty() || !QDir(pasta).exists()) {
        ui::error(QStringLiteral("A pasta não foi encontrada Impossivel continuar.\rpasta: ") + pasta);
        return {};
    }
    const QString sub = QStringLiteral("prontuario_") + atendimento;
    // mkpath also succeeds when the subfolder is already there, so repeated calls are harmless.
    if (!QDir(pasta).mkpath(sub))
        throw std::runtime_error(("Não foi possível criar a pasta " + QDir(pasta).filePath(sub)).toStdString());
    return pasta;
}

}  // namespace

// Uses the current row of CPS1, so the dataset must be positioned on the wanted attendance.
QString PastaProntuario() { return pastaProntuarioDe(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asString()); }

QString PastaProntuario(qint64 atendimento) { return pastaProntuarioDe(QString::number(atendimento)); }

// ---------------------------------------------------------------- fingerprints

namespace {

bool dispositivoAberto(int codigo)
{
    // A reader that is already open is as usable as one just opened.
    return codigo == ErroBiometrico::Nenhum || codigo == ErroBiometrico::DispositivoJaAberto;
}

// Enrols a finger for the user; its code when the finger was stored.
int cadastra(TNBioBSP& bsp, int usuario)
{
    // Every enrolled finger, so that one finger cannot be enrolled twice.
    CarregaDigitais(bsp, false);
    bsp.Device.Open(TNBioBSP::DispositivoAutomatico);
    if (!dispositivoAberto(bsp.Device.ErrorCode))
        ui::information(QStringLiteral("Erro ao Tentar Acessar Dispositivo"));
    bsp.Extraction.Enroll(usuario, 0);
    // The outcome is kept so that the reader is closed on both paths before the function decides.
    const bool lida = bsp.Extraction.ErrorCode == ErroBiometrico::Nenhum;
    if (!lida)
        ui::information(QStringLiteral("Erro de captura da impressão Digital"));
    bsp.Device.Close(TNBioBSP::DispositivoAutomatico);
    if (!lida)
        return 0;
    const QString texto = bsp.Extraction.TextEncodeFIR();
    bsp.IndexSearch.IdentifyUser(texto, 5);
    // Success is the refusal here: a match means the finger already belongs to somebody, inactive
    // users included.
    if (bsp.IndexSearch.ErrorCode == ErroBiometrico::Nenhum) {
        // Stored twice, the finger would identify two people.
        ui::error(QStringLiteral("Digital cadastrada"));
        return 0;
    }
    // The engine must accept the template before it goes to the database, so a rejected one is
    // never stored.
    bsp.IndexSearch.AddFIR(texto, usuario);
    if (bsp.IndexSearch.ErrorCode != ErroBiometrico::Nenhum) {
        ui::information(QStringLiteral("Falha no Registro da Digital"));
        return 0;
    }
    GravaDigital(usuario, texto);
    return usuario;
}

// Reads a finger; the code of the active user it belongs to, or 0.
int identifica(TNBioBSP& bsp)
{
    // Only active users are loaded, so the finger of an inactive one matches nobody.
    CarregaDigitais(bsp, true);
    bsp.Device.Open(TNBioBSP::DispositivoAutomatico);
    if (!dispositivoAberto(bsp.Device.ErrorCode)) {
        ui::information(QStringLiteral("Erro ao abrir dispositivo biométrico"));
        return 0;
    }
    bsp.Extraction.Capture(TNBioBSP::CapturaParaIdentificacao);
    if (bsp.Extraction.ErrorCode != ErroBiometrico::Nenhum) {
        bsp.Device.Close(TNBioBSP::DispositivoAutomatico);
        ui::information(QStringLiteral("Erro de execução"));
        return 0;
    }
    bsp.Device.Close(TNBioBSP::DispositivoAutomatico);
    if (bsp.Device.ErrorCode != ErroBiometrico::Nenhum) {
        ui::information(QStringLiteral("Erro ao fechar dispositivo biométrico"));
        return 0;
    }
    bsp.IndexSearch.IdentifyUser(bsp.Extraction.TextEncodeFIR(), 6);
    // A finger that matches nobody is a failed identification like any other.
    if (bsp.IndexSearch.ErrorCode != ErroBiometrico::Nenhum) {
        ui::information(QStringLiteral("Erro ao identificar usuário"));
        return 0;
    }
    return bsp.IndexSearch.UserID;
}

} // namespace

// Returns how many templates the engine accepted, not how many rows were read. A user whose ATIVO
// is null counts as active, and the join leaves out fingers without a user row.
int CarregaDigitais(TNBioBSP& bsp, bool somenteAtivos)
{
    db::Query q;
    NaPrincipal(q);
    if (somenteAtivos)
        q.setSql(QStringList{QStringLiteral("SELECT D.USERID, D.TEXTENCODEFIR"), QStringLiteral("FROM USUARIOS_DIGITAL D"),
                             QStringLiteral("INNER JOIN USUARIOS U ON (U.CODIGO=D.USERID)"),
                             QStringLiteral("WHERE U.ATIVO='S' OR U.ATIVO IS NULL")});
    else
        q.setSql(QStringLiteral("SELECT USERID, TEXTENCODEFIR FROM USUARIOS_DIGITAL"));
    q.open();
    int carregadas = 0;
    for (; !q.eof(); q.next()) {
        bsp.IndexSearch.AddFIR(q.fieldByName(QStringLiteral("TEXTENCODEFIR"))->asString(),
                               q.fieldByName(QStringLiteral("USERID"))->asInteger());
        if (bsp.IndexSearch.ErrorCode == ErroBiometrico::Nenhum)
            ++carregadas;
    }
    q.close();
    // Clears the error left by a rejected template, so that the caller does not take it for a
    // failure of its own next step.
    bsp.IndexSearch.ErrorCode = ErroBiometrico::Nenhum;
    return carregadas;
}

void GravaDigital(int usuario, const QString& textoModelo)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("INSERT INTO USUARIOS_DIGITAL (USERID, TEXTENCODEFIR) VALUES (:USERID, :TEXTENCODEFIR)"));
    q.setParam(QStringLiteral("USERID"), usuario);
    q.setParam(QStringLiteral("TEXTENCODEFIR"), textoModelo);
    q.execSQL();
    // Commits at once and keeps the transaction context open for further work.
    q.transaction()->commitRetaining();
}

// The code chooses the action: "12" enrols a finger for user 12, "0" identifies whoever touches
// the reader. Either way the result is a user code, or 0 when nothing was enrolled or recognised.
// Negative or non-numeric text throws.
int CadastraDigital(const QString& codigo, const QString&)
{
    if (codigo.trimmed().isEmpty()) {
        ui::information(QStringLiteral("Informar usuario"));
        return 0;
    }
    bool ok = false;
    const int id = codigo.trimmed().toInt(&ok);
    if (!ok || id < 0)
        throw std::invalid_argument(("'" + codigo + "' não é um número inteiro válido").toStdString());
    TNBioBSP bsp; // no reader: LeitorBiometricoAusente reaches the caller
    return id > 0 ? cadastra(bsp, id) : identifica(bsp);
}

// ---------------------------------------------------------------- directory

os::DirectorySettings ConfiguracaoDiretorio()
{
    // Owns the settings file opened here when the shared one is not loaded; it must live as long
    // as ini points to it.
    std::unique_ptr<os::IniFile> proprio;
    const os::IniFile* ini = Arquivos::IniConfig.get();
    if (!ini) {
        proprio = std::make_unique<os::IniFile>(QDir(os::programDir()).filePath(QStringLiteral("config.ini")));
        ini = proprio.get();
    }
    const QString secao = QStringLiteral("ldap");
    auto le = [&](const char* chave) { return ini->readString(secao, QString::fromLatin1(chave)).trimmed(); };

    os::DirectorySettings s;
    s.server = le("servidor");
    s.port = ini->readInteger(secao, QStringLiteral("porta"), 0);
    // An absent or unknown word leaves the default of DirectorySettings in place, here and for the
    // mode below.
    const QString seguranca = le("seguranca").toLower();
    if (seguranca == QLatin1String("ldaps"))
        s.security = os::DirectorySettings::Security::Tls;
    else if (seguranca == QLatin1String("starttls"))
        s.security = os::DirectorySettings::Security::StartTls;
    const QString modo = le("modo").toLower();
    if (modo == QLatin1String("busca"))
        s.mode = os::DirectorySettings::Mode::Search;
    else if (modo == QLatin1String("upn"))
        s.mode = os::DirectorySettings::Mode::Upn;
    s.baseDn = le("basedn");
    if (const QString atributo = le("atributo"); !atributo.isEmpty())
        s.attribute = atributo;
    s.searchDn = le("usuariobusca");
    // Read without trimming, unlike the other texts, since spaces can be part of a password.
    s.searchPassword = ini->readString(secao, QStringLiteral("senhabusca"));
    s.timeoutSeconds = ini->readInteger(secao, QStringLiteral("tempo"), 10);
    return s;
}

bool ValidaLoginDominio(const QString& dominio, const QString& usuario, const QString& senha)
{
    // Refused before the directory is asked: an LDAP simple bind with an empty password counts as
    // an unauthenticated bind, which a server may answer with success.
    if (senha.trimmed().isEmpty())
        return false;
    return os::directoryLogin(ConfiguracaoDiretorio())->check(dominio, usuario, senha);
}
