#include "clinical_documents/RelatorioQZ.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QImage>

#include "clinical_documents/xFicha_InterQZ.h"
#include "clinical_documents/xRelAltaQZ.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"

namespace {

QString relQZCampo(db::Query* ds, const char* nome)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    return !f || f->isNull() ? QString() : f->asString().trimmed();
}

// The physician's picture in the image bank: the one of that name, or any
// (the first of the bank) when no name is given.
QImage relQZImagem(const QString& medico, const QString& nome)
{
    TSGBD* s = SGBD();
    if (!s->Imagens || medico.isEmpty()) return {};
    db::Query q(s->Imagens, s->TransImagens);
    q.setSql(nome.isEmpty() ? QStringLiteral("SELECT FIRST 1 IMAGEM FROM IMAGENS WHERE UPPER(TIPO)=:TIPO ORDER BY NUMERO")
                            : QStringLiteral("SELECT FIRST 1 IMAGEM FROM IMAGENS WHERE UPPER(TIPO)=:TIPO AND NOME=:NOME ORDER BY NUMERO"));
    q.setParam(QStringLiteral("TIPO"), QStringLiteral("MEDICOS") + medico);
    if (!nome.isEmpty()) q.setParam(QStringLiteral("NOME"), nome);
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return {};
    return QImage::fromData(q.field(0)->value().toByteArray());
}

}  // namespace

TRelatorioQZ::TRelatorioQZ(QObject* parent) : QObject(parent) {}

report::Document TRelatorioQZ::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    report::Document doc;
    doc.title = QStringLiteral("Prontuário");
    if (!m_inter) m_inter = new TFicha_InterQZ(this);
    if (!m_alta) m_alta = new TRelAltaQZ(this);

    m_inter->CodMedico = 0;
    m_inter->DataTrans.clear();
    m_inter->w_Ala = Ala;
    m_inter->w_Leito = Leito;
    m_inter->w_CodPrincipal = relQZCampo(cps, "PRINCIPAL");
    const QString medico = relQZCampo(cps, "MEDRESP");
    m_inter->Assinatura = relQZImagem(medico, prontuariototal ? QStringLiteral("ASSINATURA") : QString());
    m_inter->QRLabel46 = DayHospital;
    m_inter->PaginaInicial = doc.pageCount();
    doc.append(m_inter->Documento());

    const bool publico = DadosConvenios()->Convenio->active() && !DadosConvenios()->Convenio->isEmpty() && relQZCampo(DadosConvenios()->Convenio, "FROMCONVENIO") == QLatin1String("10");
    m_alta->QRLabel5 = publico ? QStringLiteral("ESTA CONTA SERÁ PAGA EXCLUSIVAMENTE COM RECURSOS PÚBLICOS") : QString();
    m_alta->PaginaInicial = doc.pageCount();
    doc.append(m_alta->Documento());
    return doc;
}
