/*
 * Both queries take the insurer code from CPS1 and run in the Fatura transaction; the guard's
 * constructor makes the insurer's company current, and m_mudou tells its destructor whether there
 * is anything to put back.
 */
#include "data/EmpresaConvenio.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"

int TipoConvenioAtendimento()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    q.setParam(QStringLiteral("CONVENIO"), regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO"));
    q.open();
    return q.isEmpty() ? 0 : regra::inteiro(&q, "FROMCONVENIO");
}

EmpresaConvenio::EmpresaConvenio()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT EMPRESA FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    q.setParam(QStringLiteral("CONVENIO"), regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO"));
    q.open();
    // An unknown insurer or a null EMPRESA changes nothing, so the destructor leaves the company
    // alone too.
    if (!q.isEmpty() && !regra::nulo(&q, "EMPRESA")) {
        m_mudou = true;
        Dados()->MudaEmpresa(regra::inteiro(&q, "EMPRESA"));
    }
}

// A destructor is noexcept by default: an exception escaping it would end the program, hence the
// guarded call.
EmpresaConvenio::~EmpresaConvenio()
{
    // Straight to company 1: the shared routine leaves the company alone
    // when it is the attendance's own.
    if (m_mudou) ui::runGuarded([] { DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {1}); });
}
