/*
 * Runs one SQL text repeatedly on the Fatura database while keeping its prepared statement. Both
 * run methods pass through prepara, which renews the statement if needed and binds the values;
 * abre then copies the first row into m_linha, where valor and linha find it until the next run.
 */
#include "data/ComandoPreparado.h"

#include <QtCore/QStringList>
#include <utility>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

ComandoPreparado::ComandoPreparado(QString sql) : m_sql(std::move(sql)) {}

ComandoPreparado::~ComandoPreparado() = default;

void ComandoPreparado::prepara(const QVariantMap& valores)
{
    TSGBD* s = SGBD();
    if (!s || !s->Fatura) throw db::Error(QStringLiteral("Consulta sem banco de dados"));
    db::Database* banco = s->Fatura;
    banco->ensureConnected();
    // A different attachment pointer means the database reconnected, so the old handle cannot be
    // used.
    if (!m_st || m_anexo != static_cast<const void*>(banco->attachment())) {
        // Dropped first: if the new preparation throws, m_st stays null and the next call prepares
        // again.
        m_st.reset();
        m_st = std::make_unique<db::Statement>(banco, s->TransFatura, m_sql);
        m_anexo = banco->attachment();
        ++m_preparacoes;
    }
    const QStringList& nomes = m_st->paramNames();
    // A name missing from `valores` binds an invalid QVariant, so no value survives from the
    // previous run.
    for (int i = 0; i < nomes.size(); ++i) m_st->setParam(i, valores.value(nomes[i].toUpper()));
}

bool ComandoPreparado::abre(const QVariantMap& valores)
{
    prepara(valores);
    m_st->execute();
    ++m_execucoes;
    m_temLinha = m_st->fetch();
    m_linha.clear();
    if (m_temLinha) m_st->appendRow(m_linha);
    m_st->closeCursor();
    return m_temLinha;
}

int ComandoPreparado::executa(const QVariantMap& valores)
{
    prepara(valores);
    m_st->execute();
    ++m_execucoes;
    // Forgets the row of an earlier abre, so valor returns null after executa.
    m_temLinha = false;
    m_linha.clear();
    return m_st->affectedRows();
}

QVariant ComandoPreparado::valor(const QString& coluna) const
{
    if (!m_st || !m_temLinha) return QVariant();
    const auto& cols = m_st->columns();
    for (size_t i = 0; i < cols.size() && i < m_linha.size(); ++i)
        if (cols[i].name.compare(coluna, Qt::CaseInsensitive) == 0) return m_linha[i];
    // Reached only with a row held; without one, even an unknown name gives null.
    throw db::Error(QStringLiteral("Campo não encontrado: ") + coluna);
}

QVariantMap ComandoPreparado::linha() const
{
    QVariantMap r;
    if (!m_st || !m_temLinha) return r;
    const auto& cols = m_st->columns();
    for (size_t i = 0; i < cols.size() && i < m_linha.size(); ++i) r.insert(cols[i].name.toUpper(), m_linha[i]);
    return r;
}
