/*
 * Prepares the item queries of the installation's own exam sheets and narrows them to one
 * attendance before a print. The constructors write a four-line SELECT; PorTipo or Selecionado
 * later swaps its WHERE line and binds the values through seleciona. One of those two has to run
 * before the sheet is produced, because the constructors bind no attendance.
 */
#include "clinical_documents/xFicha_SOLEXAME1.h"

#include <QtCore/QStringList>

#include "data/U_SGBD.h"
#include "platform/db/Query.h"

namespace {

// The charged lines of the attendance (the CPS procedure takes the WHERE
// text, which the program writes from the attendance's number alone). Fee
// entries recorded beside the account are no exams of their own.
QStringList solexame1Sql(bool completa)
{
    // The position of the lines matters: seleciona replaces index 2, the WHERE, so a line inserted
    // above it would make it overwrite the wrong part.
    return {completa ? QStringLiteral("select cps.codigoamb, cps.quantidade, cps.gruposus, servicos.a_nome, cps.A_MEDICOS, servicos.a_filme, "
                                      "servicos.matcoleta, servicos.tipoproc, SERVICOS.A_TIPO, servicos.ORDEMSADT from cps(:consulta)")
                     : QStringLiteral("select cps.codigoamb, cps.gruposus, servicos.a_nome, cps.A_MEDICOS, servicos.a_filme, servicos.matcoleta, "
                                      "servicos.ORDEMSADT from cps(:consulta)"),
            QStringLiteral("inner join servicos on (servicos.codigoserv=cps.codigoserv and coalesce(cps.dhe, '') <> 'M' and cps.lancamento is null)"),
            QStringLiteral("WHERE CPS.CODIGOCPS=:CODIGOCPS"), QStringLiteral("ORDER BY SERVICOS.ORDEMSADT DESC")};
}

}  // namespace

TFicha_SOLEXAME1::TFicha_SOLEXAME1(QObject* parent) : TFicha_SOLEXAME(parent)
{
    m_modelo = 1;
    CPS->setSql(solexame1Sql(true));
}

TFicha_SOLEXAME1::~TFicha_SOLEXAME1() = default;

void TFicha_SOLEXAME1::seleciona(db::Query* q, int codigoCps, const QString& linha, const QString& tipo)
{
    q->close();
    q->setSqlLine(2, linha);
    q->setParam(QStringLiteral("consulta"), QStringLiteral("WHERE CODIGOCPS=") + QString::number(codigoCps));
    // Binding follows what the line contains, upper and lower case included. Selecionado's line
    // has no :CODIGOCPS and relies on the consulta text alone to stay within the attendance.
    if (linha.contains(QLatin1String(":CODIGOCPS"))) q->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    if (linha.contains(QLatin1String(":tipo"))) q->setParam(QStringLiteral("tipo"), tipo);
}

void TFicha_SOLEXAME1::PorTipo(int codigoCps, const QString& tipo)
{
    ExameSelecionado = false;
    m_tipo = tipo.trimmed();
    const QString linha =
        m_tipo.isEmpty() ? QStringLiteral("WHERE CPS.CODIGOCPS=:CODIGOCPS") : QStringLiteral("WHERE CPS.CODIGOCPS=:CODIGOCPS AND SERVICOS.A_TIPO=:tipo");
    seleciona(CPS, codigoCps, linha, m_tipo);
    // The second list gets the same line and values, so both lists show the same items.
    if (m_segundaLista) seleciona(m_segundaLista, codigoCps, linha, m_tipo);
}

void TFicha_SOLEXAME1::Selecionado(int codigoCps, const QString& codigoAmb)
{
    ExameSelecionado = true;
    // Here m_tipo holds a service code, not a kind letter; it is bound to the same :tipo
    // placeholder.
    m_tipo = codigoAmb;
    seleciona(CPS, codigoCps, QStringLiteral("where servicos.a_codamb = :tipo"), codigoAmb);
}

TFicha_SOLEXAME2::TFicha_SOLEXAME2(QObject* parent) : TFicha_SOLEXAME1(parent)
{
    m_modelo = 2;
    CPS1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    CPS1->setSql(solexame1Sql(false));
    m_segundaLista = CPS1;
}

TFicha_SOLEXAME2::~TFicha_SOLEXAME2() = default;
