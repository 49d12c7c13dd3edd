/*
 * Builds the form of one prescription and joins the forms of an attendance into one document.
 * Prescricoes takes the keys from PrescricoesImpressas and appends a FichaPrescricao for each,
 * telling it how many pages already stand before it.
 */
#include "attendance/ProntuarioPrescricoes.h"

#include <QtCore/QVariant>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"

namespace prontuariocps {

QList<int> PrescricoesImpressas(int codigocps)
{
    db::Query q;
    NaPrincipal(q);
    // A_NOTAMED settles equal times, so the order is the same at each print.
    q.setSql(QStringList{QStringLiteral("SELECT A_NOTAMED FROM NOTAMED"), QStringLiteral("WHERE CODIGOCPS = :CPS AND IMPRESSO = 'S'"),
                         QStringLiteral("ORDER BY DATAHORA, A_NOTAMED")});
    q.setParam(QStringLiteral("CPS"), codigocps);
    q.open();
    QList<int> r;
    for (; !q.eof(); q.next()) r << q.field(0)->asInteger();
    return r;
}

report::Document FichaPrescricao(int notamed, int paginaInicial)
{
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(notamed);
    db::Query m;
    NaPrincipal(m);
    m.setSql(QStringLiteral("SELECT A_MEDICOS FROM NOTAMED WHERE A_NOTAMED = :NOTA"));
    m.setParam(QStringLiteral("NOTA"), notamed);
    m.open();
    // The form is signed by the physician stored in the prescription; without a picture the
    // signature is switched off.
    ficha.Assinatura = receita::assinatura(receita::campoInteiro(&m, "A_MEDICOS"), QStringLiteral("RUBRICA"));
    ficha.AssinaturaHabilitada = !ficha.Assinatura.isNull();
    ficha.EsticaAssinatura = false;
    ficha.Copias = 1;
    ficha.PaginaInicial = paginaInicial;
    return ficha.Documento();
}

report::Document Prescricoes(int codigocps, int paginaInicial)
{
    report::Document doc;
    // With paginaInicial 3 and a first form of two pages, the second form starts from 5.
    for (int nota : PrescricoesImpressas(codigocps)) doc.append(FichaPrescricao(nota, paginaInicial + doc.pageCount()));
    return doc;
}

}  // namespace prontuariocps
