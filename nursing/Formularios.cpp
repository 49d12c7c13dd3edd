/*
 * Ties form names to functions that build the printed document from a map of keys. Each function
 * creates its report objects for the one call, gives them the key they need and returns a single
 * document, joined from several where a form has two sides or one sheet per record. CODIGOCPS is
 * the usual key; the assessment, the history and the nutrition sheets also or instead read
 * AVALIACAOENF, HISTORIAENF and DATA.
 */
#include "nursing/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include "data/U_SGBD.h"
#include "nursing/Crtl_Enfermagem.h"
#include "nursing/Ficha_AvaliacaoEnf.h"
#include "nursing/Ficha_EvolucaoOutInf.h"
#include "nursing/Ficha_EvolucaoRetrato.h"
#include "nursing/Ficha_SinaisVitaes.h"
#include "nursing/ListaPrescricaoEnf.h"
#include "nursing/RelConsultaEnf.h"
#include "nursing/RelHistoriaEnfer.h"
#include "nursing/RelPrescNutri.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace nursing {

// The functions hold all the work, so no query is opened here while they are being registered. The
// names are the lookup keys of the registry and must match what callers ask for.
void registerForms(report::FormRegistry& registro)
{
    // Every entry of the inpatient attendance.
    registro.add(QStringLiteral("Ficha_SinaisVitaes"), [](const QVariantMap& k) {
        // The report object ends with this call, so the document it returns must not depend on it
        // afterwards. A map without CODIGOCPS yields 0 through toInt().
        TFicha_SinaisVitaes f;
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toInt());
    });
    // The attendance's control values with their chart.
    registro.add(QStringLiteral("Crtl_Enfermagem"), [](const QVariantMap& k) {
        TCrtl_Enfermagem f;
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toInt());
    });
    // The admission form of the attendance, front then back.
    registro.add(QStringLiteral("Ficha_admissao"), [](const QVariantMap& k) {
        report::Document doc;
        TFicha_admissao_frente frente;
        // Pages come out in the order of the append calls, so the front has to be added before the
        // back is built.
        doc.append(frente.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong()));
        TFicha_admissao_verso verso;
        doc.append(verso.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong()));
        return doc;
    });
    // The nursing assessment, front then back.
    registro.add(QStringLiteral("Ficha_AvaliacaoEnf"), [](const QVariantMap& k) {
        report::Document doc;
        TFicha_AvaliacaoEnf frente;
        // Each side has its own query, so the key is set on both objects, and before Documento()
        // is called on them.
        frente.Evol->setParam(QStringLiteral("INDICE"), k.value(QStringLiteral("AVALIACAOENF")));
        doc.append(frente.Documento());
        TFicha_AvaliacaoEnf1 verso;
        verso.Evol->setParam(QStringLiteral("INDICE"), k.value(QStringLiteral("AVALIACAOENF")));
        doc.append(verso.Documento());
        return doc;
    });
    // The nursing history, front then back.
    registro.add(QStringLiteral("RelHistoriaEnfer"), [](const QVariantMap& k) {
        report::Document doc;
        TRelHistoriaEnfer frente;
        // Both sides are opened on the same history before their pages are requested.
        frente.Abre(k.value(QStringLiteral("HISTORIAENF")).toInt());
        doc.append(frente.Documento());
        TRelHistoriaEnferVerso verso;
        verso.Abre(k.value(QStringLiteral("HISTORIAENF")).toInt());
        doc.append(verso.Documento());
        return doc;
    });
    // Every evolution of the attendance.
    registro.add(QStringLiteral("Ficha_EvolucaoRetrato"), [](const QVariantMap& k) {
        TFicha_EvolucaoRetrato f;
        f.AbreAtendimento(k.value(QStringLiteral("CODIGOCPS")).toInt());
        return f.Documento();
    });
    // The attendance's nursing consultations.
    registro.add(QStringLiteral("RelConsultaEnf"), [](const QVariantMap& k) {
        TRelConsultaEnf r;
        return r.Documento(k.value(QStringLiteral("CODIGOCPS")).toDouble());
    });
    // The keys of the attendance's rows of a table, in order.
    const auto chavesDe = [](const QVariantMap& k, const QString& sql) {
        // Collects the first column of each row into a list, so the query is finished before a
        // caller starts building sheets. The SQL must name its parameter :C. No rows give an empty
        // list, and the forms below then return an empty document.
        QList<qint64> out;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(sql);
        q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        for (q.open(); !q.eof(); q.next()) out << q.field(0)->asLargeInt();
        return out;
    };
    // The ICU sheet of the attendance's newest physician's evolution.
    registro.add(QStringLiteral("Ficha_EvolucaoOutInf"), [chavesDe](const QVariantMap& k) {
        // The key reader is captured by copy because this function runs after registerForms has
        // returned and its local variables are gone.
        report::Document doc;
        // FIRST 1 lets the loop run once at most. When two evolutions share a DATAHORA the higher
        // number wins: of 10 and 12 at the same moment, 12 is printed.
        for (const qint64 e : chavesDe(k, QStringLiteral("SELECT FIRST 1 EVOLUCAO FROM EVOLUCAOENF WHERE CODIGOCPS = :C AND TIPO = '2' "
                                                         "ORDER BY DATAHORA DESC, EVOLUCAO DESC"))) {
            TFicha_EvolucaoOutInf f;
            // An evolution that Abre() does not accept adds no page.
            if (f.Abre(k.value(QStringLiteral("CODIGOCPS")).toLongLong(), e)) doc.append(f.Documento());
        }
        return doc;
    });
    // Every nursing prescription of the attendance.
    registro.add(QStringLiteral("ListaPrescricaoEnf"), [chavesDe](const QVariantMap& k) {
        report::Document doc;
        for (const qint64 p : chavesDe(k, QStringLiteral("SELECT INDICE FROM PRESCRICAOENF WHERE CODIGOCPS = :C ORDER BY INDICE"))) {
            // A new object for each prescription keeps the state of one sheet out of the next.
            TListaPrescricaoEnf f;
            doc.append(f.Documento(p));
        }
        return doc;
    });
    // Every nutrition prescription of the attendance.
    registro.add(QStringLiteral("RelPrescNutri"), [chavesDe](const QVariantMap& k) {
        report::Document doc;
        for (const qint64 n : chavesDe(k, QStringLiteral("SELECT SEQUENCIA FROM NUTRICAO WHERE CODIGOCPS = :C ORDER BY SEQUENCIA"))) {
            TRelPrescNutri f;
            // The same DATA goes to each sheet; a map without it passes an invalid date.
            f.Abre(static_cast<int>(n), k.value(QStringLiteral("DATA")).toDate());
            doc.append(f.Documento());
        }
        return doc;
    });
}

}  // namespace nursing
