/*
 * Keeps one shared postal-code query module, built on first request.
 */
#include "data/DadosCEP.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "data/U_SGBD.h"
#include "platform/db/Query.h"

namespace {
QPointer<TDadosCEP> dadosCepInstancia;
}

TDadosCEP::TDadosCEP(QObject* dono) : QObject(dono)
{
    TSGBD* s = SGBD();
    Logradouro = new db::Query(s ? s->CEP : nullptr, s ? s->TransCEP : nullptr, this);
    Logradouro->setSql(QStringList{QStringLiteral("SELECT * FROM BUSCAENDERECOPORCEP(:CEP)")});
}

TDadosCEP* DadosCEP(QObject* dono)
{
    // The QPointer turns null when the owner deletes the module; while one lives, `dono` is
    // ignored.
    if (!dadosCepInstancia) dadosCepInstancia = new TDadosCEP(dono);
    return dadosCepInstancia;
}
