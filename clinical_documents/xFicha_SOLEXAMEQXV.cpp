/*
 * Prepares the item query of the inpatient exam sheet and narrows it for one print. The
 * constructor writes the SELECT with its WHERE on a line of its own, and Seleciona rebuilds that
 * line from the filters given, then binds one value per placeholder.
 */
#include "clinical_documents/xFicha_SOLEXAMEQXV.h"

#include <QtCore/QStringList>

#include "data/U_SGBD.h"
#include "platform/db/Query.h"

TFicha_SOLEXAMEQXV::TFicha_SOLEXAMEQXV(QObject* parent) : TFicha_SOLEXAME(parent)
{
    // ColunaQuantidade goes off together with the SELECT below, which fetches no quantity. A line
    // without an hour gets a null data_hora, since date plus null is null.
    m_modelo = 3;
    ColunaQuantidade = false;
    // The account's lines through the CPS procedure (the WHERE text is the
    // attendance's number the program writes); its material lines and the
    // fee entries recorded beside the account are no exams.
    CPS->setSql(QStringList{
        QStringLiteral("select cast(cps.data as date)+cast(cps.hora as time) as data_hora, cps.codigoamb, cps.gruposus, servicos.a_nome, "
                       "cps.A_MEDICOS, servicos.a_filme, servicos.matcoleta, servicos.tipoproc, servicos.ORDEMSADT, SERVICOS.A_TIPO, cps.valor "
                       "from cps(:consulta)"),
        QStringLiteral("inner join servicos on (servicos.codigoserv = cps.codigoserv and coalesce(cps.dhe, '') <> 'M' and cps.lancamento is null)"),
        QStringLiteral("WHERE CPS.CODIGOCPS=:CODIGOCPS"), QStringLiteral("ORDER BY SERVICOS.ORDEMSADT DESC")});
}

TFicha_SOLEXAMEQXV::~TFicha_SOLEXAMEQXV() = default;

void TFicha_SOLEXAMEQXV::Seleciona(int codigoCps, const QString& tipo, const QDate& dia, const QList<int>& medicos)
{
    m_tipo = tipo.trimmed();
    // Placeholders are added under the same conditions as the setParam calls below; the two must
    // change together. With medicos {7, 12} the line ends in "in (:M0,:M1)", bound to 7 and 12. An
    // empty list adds nothing, because "in ()" is not valid SQL.
    QString onde = QStringLiteral("WHERE CPS.CODIGOCPS=:CODIGOCPS");
    if (!m_tipo.isEmpty()) onde += QStringLiteral(" AND SERVICOS.A_TIPO=:tipo");
    if (dia.isValid()) onde += QStringLiteral(" AND cast(CPS.DATA as date)=:DIA");
    if (!medicos.isEmpty()) {
        QStringList marcas;
        for (int i = 0; i < medicos.size(); ++i) marcas << QStringLiteral(":M%1").arg(i);
        onde += QStringLiteral(" AND CPS.A_MEDICOS in (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    CPS->close();
    CPS->setSqlLine(2, onde);
    CPS->setParam(QStringLiteral("consulta"), QStringLiteral("WHERE CODIGOCPS=") + QString::number(codigoCps));
    CPS->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    if (!m_tipo.isEmpty()) CPS->setParam(QStringLiteral("tipo"), m_tipo);
    if (dia.isValid()) CPS->setParam(QStringLiteral("DIA"), dia);
    for (int i = 0; i < medicos.size(); ++i) CPS->setParam(QStringLiteral("M%1").arg(i), medicos[i]);
}
