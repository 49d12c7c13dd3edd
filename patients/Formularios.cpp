#include "patients/Formularios.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "patients/Carteirinha.h"
#include "patients/Envelope.h"
#include "patients/Etiquetas.h"
#include "patients/ListaPacServicos.h"
#include "patients/ListaPacServicosFin.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/FormRegistry.h"

namespace {

// The patient "CODIGOPAC" made the current one; its row in the shared dataset.
db::Query* formPacFixa(const QVariantMap& k)
{
    Dados()->FixaPaciente(k.value(QStringLiteral("CODIGOPAC")).toString());
    return DadosPacientes()->Paciente;
}

QString formPacCampo(db::Query* q, const char* nome)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(nome)) : nullptr;
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// The first column of the first row of `sql` with its parameter P.
QString formPacValor(const QString& sql, const QVariant& p)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("P"), p);
    q.open();
    return q.eof() ? QString() : q.field(0)->asString().trimmed();
}

}  // namespace

namespace patients {

void registerForms(report::FormRegistry& registro)
{
    // The envelope of the patient "CODIGOPAC" made the current one.
    registro.add(QStringLiteral("Envelope"), [](const QVariantMap& k) {
        Dados()->FixaPaciente(k.value(QStringLiteral("CODIGOPAC")).toString());
        TEnvelope env;
        etiquetas::preencheEnvelope(env);
        report::Document doc = env.layout();
        // The small envelope with the same addressee.
        TEnvelope pequeno(true);
        etiquetas::preencheEnvelope(pequeno);
        doc.append(pequeno.layout());
        return doc;
    });
    // The services of the patient "CODIGOPAC", and the same with their amounts.
    registro.add(QStringLiteral("ListaPacServicos"), [](const QVariantMap& k) {
        TListaPacServicos l;
        l.setPaciente(k.value(QStringLiteral("CODIGOPAC")).toInt());
        return l.layout();
    });
    registro.add(QStringLiteral("ListaPacServicosFin"), [](const QVariantMap& k) {
        TListaPacServicosFin l;
        l.setPaciente(k.value(QStringLiteral("CODIGOPAC")).toInt());
        l.setPeriodo(QStringLiteral("01/01/2000"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        return l.layout();
    });
    // The patient's identification sheet, card, municipal sheet and the
    // holder's membership card.
    registro.add(QStringLiteral("MostraCartaoPaciente"), [](const QVariantMap& k) {
        formPacFixa(k);
        TMostraCartaoPaciente f;
        return f.layout();
    });
    registro.add(QStringLiteral("MostraCartao"), [](const QVariantMap& k) {
        formPacFixa(k);
        TMostraCartao f;
        return f.layout();
    });
    registro.add(QStringLiteral("MostraCartao1"), [](const QVariantMap& k) {
        formPacFixa(k);
        TMostraCartao1 f;
        return f.layout();
    });
    registro.add(QStringLiteral("Rel_Cartao"), [](const QVariantMap& k) {
        formPacFixa(k);
        TRel_Cartao f;
        f.QRLabel3->text = QStringLiteral("Titular");
        return f.layout();
    });
    // The patient's labels as they show when no label printer is set: the
    // detailed and the short label, the condensed one, and the bar-code
    // labels of a range of patients.
    for (const bool simples : {true, false}) {
        registro.add(simples ? QStringLiteral("EtiquetaPaciente") : QStringLiteral("EtiquetaPacienteCurta"), [simples](const QVariantMap& k) {
            db::Query* p = formPacFixa(k);
            const QByteArray texto = etiquetas::textoEtiqueta2(*p, simples, formPacCampo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"), QDate::currentDate());
            return etiquetas::documentoTexto(QStringLiteral("Etiqueta - ") + formPacCampo(p, "A_NOME"), texto, 100, 40);
        });
    }
    registro.add(QStringLiteral("EtiquetaCondensada"), [](const QVariantMap& k) {
        db::Query* p = formPacFixa(k);
        const QString convenio = formPacValor(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :P"), formPacCampo(p, "CONVENIO").toInt());
        const QByteArray texto = etiquetas::textoEtiquetaCondensada(*p, convenio, QDate::currentDate());
        return etiquetas::documentoTexto(QStringLiteral("Etiqueta - ") + formPacCampo(p, "A_NOME"), texto, 100, 70);
    });
    registro.add(QStringLiteral("EtiquetasCodigo"), [](const QVariantMap& k) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGOPAC, A_NOME, MATRICULA, SEXO, MAE, NASC FROM PACIENTE WHERE CODIGOPAC >= :INICIO AND CODIGOPAC <= :FIM "
                                "ORDER BY CODIGOPAC"));
        q.setParam(QStringLiteral("INICIO"), k.value(QStringLiteral("CODIGOPAC")).toInt() - 2);
        q.setParam(QStringLiteral("FIM"), k.value(QStringLiteral("CODIGOPAC")).toInt() + 2);
        q.open();
        return etiquetas::documentoEtiquetasCodigo(q);
    });
}

}  // namespace patients
