/*
 * Assembles a whole patient record as one document by appending sheets in a fixed order. Each
 * sheet is told how many pages came before it, so the numbering can run on from one to the next.
 * The printers for the admission, the evolutions and the discharge are created on first use, owned
 * by this object and reused, so values set on them last until they are set again. Other sheets
 * come from optional callbacks and are skipped when unset. The shared attendance dataset must
 * already be on the wanted attendance.
 */
#include "clinical_documents/RelatorioQZ.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>

#include "clinical_documents/xFicha_EvolucaoR2_QZ.h"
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

// Tolerates a null or closed dataset, an empty one and a column that the query does not have; in
// each case the text is empty, which toInt turns into 0.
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
    // The group is compared in capitals on both sides, so physician 12 is found as "MEDICOS12"
    // however the bank stores its case.
    q.setParam(QStringLiteral("TIPO"), QStringLiteral("MEDICOS") + medico);
    // The parameter exists only in the second form of the query, so it is bound under the same
    // condition.
    if (!nome.isEmpty()) q.setParam(QStringLiteral("NOME"), nome);
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return {};
    return QImage::fromData(q.field(0)->value().toByteArray());
}

}  // namespace

TRelatorioQZ::TRelatorioQZ(QObject* parent) : QObject(parent) {}

TFicha_EvolucaoR2_QZ* TRelatorioQZ::FichaEvolucao()
{
    // The same object serves each later call, and callers can set it up through this method before
    // printing.
    if (!m_evolucao) m_evolucao = new TFicha_EvolucaoR2_QZ(this);
    return m_evolucao;
}

report::Document TRelatorioQZ::Evolucoes(int paginaInicial, const QString& tipo)
{
    db::Query* cps = DadosAtendimento()->CPS1;
    const int chave = relQZCampo(cps, "CODIGOCPS").toInt();
    TFicha_EvolucaoR2_QZ* f = FichaEvolucao();
    db::Query* ev = f->Evolucao;
    // The dataset is still open from an earlier print, so it is closed before its text is
    // replaced.
    ev->close();
    ev->setSql(QStringList{
        QStringLiteral("SELECT C.CODIGOPAC, E.TIPO, E.CODIGOCPS, E.DATAHORA,E.CONTEUDO,E.EVOLUCAO,E.DATA1,E.DATA2,E.USER1,E.USER2, E.IMPRESSO, "),
        QStringLiteral("C.CONVENIO, P.A_NOME, P.NASC, E.TEMPERATURA, E.FR, E.FC, E.PAS, E.PAD, E.PAM, E.PIC, E.SO2, E.GLICEMIA, E.DOR, "
                       "E.VO, E.IV, E.MED, E.SANGUE, "),
        QStringLiteral("E.DIURESE, E.GI, E.DRE, E.SONOLENCIA, E.CONFUSAOMENTAL, E.AGITACAO, E.COMA, E.DISPNEIA, E.NECESSITAO2, E.HASH"),
        QStringLiteral("FROM EVOLUCAOENF E"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS=E.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C.CODIGOPAC)"),
        // Vital signs have their own sheet; the groups follow the kinds in order.
        tipo.isEmpty() ? QStringLiteral("WHERE E.CODIGOCPS=:CODIGOCPS AND E.CONTEUDO<>'SINAIS VITAIS'")
                       : QStringLiteral("WHERE E.CODIGOCPS=:CODIGOCPS AND E.TIPO=:TIPO AND E.CONTEUDO<>'SINAIS VITAIS'"),
        QStringLiteral("ORDER BY E.TIPO, E.DATAHORA")});
    ev->setParam(QStringLiteral("CODIGOCPS"), chave);
    if (!tipo.isEmpty()) ev->setParam(QStringLiteral("TIPO"), tipo);
    ev->open();
    // With no rows the document is empty, so the record gains no blank sheet, and the query does
    // not stay open.
    if (ev->isEmpty()) {
        ev->close();
        return {};
    }
    if (!tipo.isEmpty()) {
        const QString titulo = TFicha_EvolucaoR2_QZ::TituloDoTipo(tipo);
        // A kind that has no title of its own leaves the form's present title untouched.
        if (!titulo.isEmpty()) f->w_Titulo = titulo;
    }
    f->PaginaInicial = paginaInicial;
    return f->Documento();
}

report::Document TRelatorioQZ::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    report::Document doc;
    doc.title = QStringLiteral("Prontuário");
    if (!m_inter) m_inter = new TFicha_InterQZ(this);
    if (!m_alta) m_alta = new TRelAltaQZ(this);
    // Passes the current page count and appends what comes back: after 3 pages the callback
    // receives 3.
    const auto folha = [&doc](const Folha& f) {
        if (f) doc.append(f(doc.pageCount()));
    };

    // Types 1 and 2: outpatient and emergency attendances (a number: type 10
    // is not one of them).
    if (relQZCampo(cps, "CODIGOPLA").toInt() < 3) {
        folha(FichaAtendimento);
    } else {
        // The form is kept between prints, so the physician and the transfer date are cleared to
        // keep an earlier record's values out of this one.
        m_inter->CodMedico = 0;
        m_inter->DataTrans.clear();
        m_inter->w_Ala = Ala;
        m_inter->w_Leito = Leito;
        m_inter->w_CodPrincipal = relQZCampo(cps, "PRINCIPAL");
        const QString medico = relQZCampo(cps, "MEDRESP");
        // The complete record asks for the picture named "ASSINATURA"; otherwise the empty name
        // takes the first picture in the physician's group.
        m_inter->Assinatura = relQZImagem(medico, prontuariototal ? QStringLiteral("ASSINATURA") : QString());
        m_inter->QRLabel46 = DayHospital;
        m_inter->PaginaInicial = doc.pageCount();
        doc.append(m_inter->Documento());
        folha(FichaAdmissao);
    }
    folha(FichaRisco);
    folha(Prescricoes);
    // Without a kind, all evolutions except the vital signs come here, grouped by kind; the vital
    // signs follow from their own callback.
    doc.append(Evolucoes(doc.pageCount()));
    folha(SinaisVitais);

    const bool publico = DadosConvenios()->Convenio->active() && !DadosConvenios()->Convenio->isEmpty() && relQZCampo(DadosConvenios()->Convenio, "FROMCONVENIO") == QLatin1String("10");
    // The text is set in both cases, because the reused form would otherwise keep the notice from
    // an earlier public attendance.
    m_alta->QRLabel5 = publico ? QStringLiteral("ESTA CONTA SERÁ PAGA EXCLUSIVAMENTE COM RECURSOS PÚBLICOS") : QString();
    // Taken only now, once all the sheets before it are in, because their number of pages varies.
    m_alta->PaginaInicial = doc.pageCount();
    doc.append(m_alta->Documento());
    return doc;
}
