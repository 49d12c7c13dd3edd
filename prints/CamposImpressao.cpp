#include "prints/CamposImpressao.h"

#include <QtCore/QDateTime>
#include <QtCore/QLatin1String>

#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

db::Field* camposImpressaoCampo(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return nullptr;
    db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f : nullptr;
}

}  // namespace

namespace impressao {

QString texto(db::Query* q, const char* nome)
{
    db::Field* f = camposImpressaoCampo(q, nome);
    return f ? f->asString().trimmed() : QString();
}

QString data(db::Query* q, const char* nome)
{
    db::Field* f = camposImpressaoCampo(q, nome);
    return f ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

relsql::Empresa empresaAtual()
{
    return relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, texto(DadosEmpresa()->Empresas, "CODIGO"));
}

relsql::Empresa empresaDoAtendimento(qint64 codigocps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT V.EMPRESA FROM CPS1 C INNER JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) WHERE C.CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    q.open();
    const QString propria = texto(&q, "EMPRESA");
    if (propria.isEmpty() || propria == QLatin1String("0")) return empresaAtual();
    return relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, propria);
}

}  // namespace impressao
