/*
 * Reads the settings that steer the program and keeps them in two stores with different rules.
 * CacheParametros loads the company rows of the program's own system code in one query and answers
 * LeParametro from memory, through a hash index while the name list is unchanged and by walking it
 * otherwise. The other parameter readers query on first use and leave the answer, found or empty,
 * in one session map, which EsqueceParametrosSessao and CarregaVetorConfig empty. BuscaCampo and
 * DataHoraServidor go to the database on each call. LeParametro answers with an empty text until a
 * cache is set.
 */
#include "data/Parametros.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>

#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"

namespace {

CacheParametros* g_cache = nullptr;

const QString kEntradaFixa = QStringLiteral("NUMEROTOTALVETOR");

// The program's system code as EMPRESACONFIG and USUARIOCONFIG store it.
QString sistemaDoPrograma() { return Arquivos::NomeSistema.toUpper(); }

// Code of the logged-in user (current row of the shared users dataset);
// null when nobody is logged in, which matches no row.
QVariant usuarioLogado()
{
    TDados* d = Dados();
    if (!d || !DadosUsuarios()->Vendedor || !DadosUsuarios()->Vendedor->active() || DadosUsuarios()->Vendedor->isEmpty()) return QVariant();
    const db::Field* f = DadosUsuarios()->Vendedor->findField(QStringLiteral("CODIGO"));
    return f ? f->value() : QVariant();
}

// What the session's readers found, absent parameters (empty) included.
QHash<QString, QString>& parametrosDaSessao()
{
    static QHash<QString, QString> lidos;
    return lidos;
}

// Runs `le` only when the key is not in the session map yet. An empty answer is stored like any
// other, so an absent parameter costs one query; if `le` throws, nothing is stored and the next
// call tries again.
template <class Le>
QString parametrosLembrado(const QString& chave, Le le)
{
    QHash<QString, QString>& lidos = parametrosDaSessao();
    if (const auto achado = lidos.constFind(chave); achado != lidos.cend()) return *achado;
    const QString valor = le();
    lidos.insert(chave, valor);
    return valor;
}

QString parametrosPastaDoPrograma()
{
    if (TSGBD* s = SGBD()) return s->pasta();
    return QCoreApplication::applicationDirPath();
}

}  // namespace

CacheParametros::CacheParametros() : VetorConfig{kEntradaFixa}, VetorConfigVal{QStringLiteral("1")} {}

void CacheParametros::CarregaVetorConfig(db::Database* banco, db::Transaction* trans)
{
    // Whatever the session read of the other parameters is read again too.
    EsqueceParametrosSessao();
    // Dropping the index before the lists are refilled makes `le` walk them meanwhile. If the
    // query then fails, the fixed pair is what the cache still answers.
    m_indexados.clear();
    m_indice.clear();
    VetorConfig = QStringList{kEntradaFixa};
    VetorConfigVal = QStringList{QStringLiteral("1")};
    db::Query q;
    if (banco) {
        q.setDatabase(banco);
        q.setTransaction(trans ? trans : banco->defaultTransaction());
    } else {
        NaPrincipal(q);
    }
    q.setSql(QStringLiteral("SELECT SISTEMA, PARAMETRO, VALOR FROM EMPRESACONFIG\n"
                            "WHERE (UPPER(SISTEMA) = :SISTEMA) AND VALOR IS NOT NULL"));
    q.setParam(QStringLiteral("SISTEMA"), sistemaDoPrograma());
    q.batchSize = 1000;   // a few thousand rows, read once
    q.open();
    // The count only sizes the lists, with one place more for the fixed entry; the loop itself
    // runs to the end of the rows.
    const int n = q.recordCount();
    VetorConfig.reserve(n + 1);
    VetorConfigVal.reserve(n + 1);
    // The fields are looked up once, before the loop, and read the current row at each step, which
    // spares a search by name for each row.
    const db::Field* parametro = q.fieldByName(QStringLiteral("PARAMETRO"));
    const db::Field* valor = q.fieldByName(QStringLiteral("VALOR"));
    for (q.first(); !q.eof(); q.next()) {
        VetorConfig.append(parametro->asString());
        VetorConfigVal.append(valor->asString());
    }
    q.close();
    indexa();
}

void CacheParametros::indexa()
{
    m_indice.clear();
    m_indice.reserve(VetorConfig.size());
    for (qsizetype i = 0; i < VetorConfig.size(); ++i) {
        const QString chave = VetorConfig.at(i).toCaseFolded();
        // A repeated name keeps its lowest position, so the index gives the same first match as
        // the walk in `le`.
        if (!m_indice.contains(chave)) m_indice.insert(chave, i);
    }
    m_indexados = VetorConfig;
}

QString CacheParametros::le(const QString& nome) const
{
    // Called from loops and event handlers everywhere.
    const qsizetype n = std::min(VetorConfig.size(), VetorConfigVal.size());
    // The same data pointer and size mean that VetorConfig has not been written since indexa: the
    // copy in m_indexados holds the old buffer, so any write moves VetorConfig to a new one.
    if (!m_indexados.isEmpty() && VetorConfig.constData() == m_indexados.constData() &&
        VetorConfig.size() == m_indexados.size()) {
        const auto achado = m_indice.constFind(nome.toCaseFolded());
        // The value list can be the shorter of the two when a caller has changed it; a name
        // without a value then reads as empty.
        return achado != m_indice.cend() && *achado < n ? VetorConfigVal.at(*achado) : QString();
    }
    // Not indexed: walk the list without allocating. Simple case folding
    // keeps the length, so entries of another length are skipped at once.
    for (qsizetype i = 0; i < n; ++i) {
        const QString& chave = VetorConfig.at(i);
        if (chave.size() == nome.size() && QString::compare(chave, nome, Qt::CaseInsensitive) == 0)
            return VetorConfigVal.at(i);
    }
    return QString();
}

CacheParametros* cacheParametros() { return g_cache; }
void setCacheParametros(CacheParametros* cache) { g_cache = cache; }

QString LeParametro(const QString& nome) { return g_cache ? g_cache->le(nome) : QString(); }

void EsqueceParametrosSessao() { parametrosDaSessao().clear(); }

QString LeParametroSistema(const QString& sistema, const QString& nome)
{
    // The letter in front and the \x1f between the parts keep the three readers apart in one map,
    // and keep "AB" with "C" different from "A" with "BC". Both parts are upper-cased as in the
    // query, so any spelling shares one entry.
    return parametrosLembrado(QStringLiteral("S\x1f%1\x1f%2").arg(sistema.toUpper(), nome.toUpper()), [&] {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringList{QStringLiteral("SELECT VALOR FROM EMPRESACONFIG"),
                             QStringLiteral("WHERE UPPER(SISTEMA) = :SISTEMA AND UPPER(PARAMETRO) = :PARAMETRO AND (VALOR IS NOT NULL)")});
        q.setParam(QStringLiteral("SISTEMA"), sistema.toUpper());
        q.setParam(QStringLiteral("PARAMETRO"), nome.toUpper());
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString();
    });
}

QString LeTextoParametro(const QString& nome)
{
    // The name goes into the key as given, since the query compares it exactly: two spellings are
    // two entries.
    return parametrosLembrado(QStringLiteral("T\x1f%1").arg(nome), [&] {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringList{QStringLiteral("SELECT TEXTO FROM EMPRESACONFIG"),
                             QStringLiteral("WHERE UPPER( SISTEMA ) = :SISTEMA AND PARAMETRO = :PARAMETRO AND (VALOR IS NOT NULL)")});
        q.setParam(QStringLiteral("SISTEMA"), sistemaDoPrograma());
        q.setParam(QStringLiteral("PARAMETRO"), nome);
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString();
    });
}

QString LeParametroUsuario(const QString& nome, const QString& secao)
{
    // The user is part of the key, so after a change of login one user's value is not handed to
    // another. With nobody logged in the query finds no row and the answer comes from user.ini.
    const QVariant usuario = usuarioLogado();
    return parametrosLembrado(QStringLiteral("U\x1f%1\x1f%2\x1f%3").arg(usuario.toString(), nome, secao), [&] {
        {
            db::Query q;
            NaPrincipal(q);
            q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 VALOR FROM USUARIOCONFIG"),
                                 QStringLiteral("WHERE UPPER(SISTEMA) = :SISTEMA AND UPPER(PARAMETRO) = :PARAMETRO"
                                                " AND USUARIO = :USUARIO AND (VALOR IS NOT NULL) ORDER BY SISTEMA DESC")});
            q.setParam(QStringLiteral("SISTEMA"), sistemaDoPrograma());
            q.setParam(QStringLiteral("PARAMETRO"), nome.toUpper());
            q.setParam(QStringLiteral("USUARIO"), usuario);
            q.open();
            if (!q.isEmpty()) return q.field(0)->asString();
        }
        if (secao == QLatin1String("NADA")) return QString();
        const os::IniFile ini(QDir(parametrosPastaDoPrograma()).filePath(QStringLiteral("user.ini")));
        return ini.readString(secao.isEmpty() ? QStringLiteral("main") : secao, nome, QString());
    });
}

QString BuscaCampo(const QString& tabela, const QString& campoChave, const QString& valor, const QString& campo,
                   const QString& mensagem)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela,
                         QStringLiteral("WHERE ") + campoChave + QStringLiteral(" = :VALOR")});
    q.setParam(QStringLiteral("VALOR"), valor);
    q.open();
    if (!q.isEmpty()) return q.field(0)->asString();
    ui::warning(mensagem.isEmpty() ? QStringLiteral("Registro não Encontrado") : mensagem);
    return QString();
}

QDateTime DataHoraServidor()
{
    db::Query q;
    NaPrincipal(q);
    // The time is taken from the first column of AGORA, so the column order of that relation
    // matters here.
    q.setSql(QStringLiteral("SELECT * FROM AGORA"));
    q.open();
    return q.field(0)->asDateTime();
}
