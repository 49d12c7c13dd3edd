#include "surgery/Formularios.h"

#include <QtCore/QVariantMap>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "clinical_documents/xRelDocumentosPaciente.h"
#include "platform/report/Report.h"
#include "surgery/AutorizacaoMat.h"
#include "surgery/BoletimAnestQXV.h"
#include "surgery/FichaAnestesiaPE.h"
#include "surgery/Ficha_OPME.h"
#include "surgery/Ficha_RelatorioAnestesico.h"
#include "surgery/Ficha_RelatorioMedico.h"
#include "surgery/RelCirurgiaPe.h"
#include "surgery/RelatorioOPME.h"

namespace surgery {

void registerForms(report::FormRegistry& registro)
{
    // The bulletin "BOLETIM" signed, and every bulletin of its attendance.
    registro.add(QStringLiteral("Ficha_RelatorioMedico"), [](const QVariantMap& k) {
        TFicha_RelatorioMedico f;
        f.AssinaturaDig = QStringLiteral("ASSINATURA");
        f.PorBoletim(k.value(QStringLiteral("BOLETIM")).toInt());
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_RelatorioAnestesico"), [](const QVariantMap& k) {
        TFicha_RelatorioAnestesico f;
        f.Assinatura = true;
        f.PorBoletim(k.value(QStringLiteral("BOLETIM")).toInt());
        return f.Documento();
    });
    // The blank anaesthesia chart of the bulletin "BOLETIM", its kit listed.
    registro.add(QStringLiteral("BoletimAnestQXV"), [](const QVariantMap& k) {
        TBoletimAnestQXV f;
        f.DoBoletim(k.value(QStringLiteral("BOLETIM")).toInt());
        return f.Documento();
    });
    // The report of the other layout of the bulletin "BOLETIM" over its attendance.
    registro.add(QStringLiteral("RelCirurgiaPe"), [](const QVariantMap& k) {
        const int numero = k.value(QStringLiteral("BOLETIM")).toInt();
        TRelCirurgiaPe f;
        f.PorBoletim(numero);
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGOINT FROM NOTASALA1 WHERE NUMERO = :NUMERO"));
        q.setParam(QStringLiteral("NUMERO"), numero);
        q.open();
        return f.Documento(q.isEmpty() ? 0 : q.field(0)->asInteger());
    });
    // The public health system's anaesthesia sheet of the attendance "CODIGOCPS".
    registro.add(QStringLiteral("FichaAnestesiaPE"), [](const QVariantMap& k) {
        TFichaAnestesiaPE f;
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toInt());
    });
    // The pre-anaesthetic evaluation "AVALIACAO" and consultation "CONSULTAANES".
    registro.add(QStringLiteral("Rel_AvaliacaoPreAnestesica"), [](const QVariantMap& k) {
        TRel_AvaliacaoPreAnestesica f;
        f.Abre(k.value(QStringLiteral("AVALIACAO")).toInt());
        return f.QuickRep().layout();
    });
    registro.add(QStringLiteral("Rel_PreAnestesica"), [](const QVariantMap& k) {
        TRel_PreAnestesica f;
        f.Abre(k.value(QStringLiteral("CONSULTAANES")).toInt());
        return f.QuickRep().layout();
    });
    // The OPME requests "OPME" and "OPMEP".
    registro.add(QStringLiteral("ficha_OPME"), [](const QVariantMap& k) {
        Tficha_OPME f;
        return f.Documento(k.value(QStringLiteral("OPME")).toInt());
    });
    registro.add(QStringLiteral("AutorizacaoMat"), [](const QVariantMap& k) {
        TAutorizacaoMat f;
        return f.Documento(k.value(QStringLiteral("OPMEP")).toInt());
    });
    // The request "SOLICITACAO".
    registro.add(QStringLiteral("RelatorioOPME"), [](const QVariantMap& k) {
        TRelatorioOPME f;
        return f.Documento(k.value(QStringLiteral("SOLICITACAO")).toInt());
    });
}

}  // namespace surgery
