/*
 * Prints two kinds of admission papers for the attendance current in CPS1: its discharge summary
 * and its stay-extension requests. Both handlers leave quietly without a documents panel or an
 * open attendance. They read the document keys by SQL, name the target on the panel, build the
 * document and hand it to the panel's output. The extension requests can also go straight to a
 * printer, through a function that callers may replace. Both clear CaminhoPDF after output, so a
 * path set for one command does not carry over to the next.
 */
#include "attendance/Cad_CPSProntuarioInternacao.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "attendance/PainelProntuario.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RelAlta.h"
#include "inpatient/RelProrrogacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"

namespace prontuariointernacao {

namespace {

// The function-local static is built on first use and shared by the setter and the print routine;
// until it is set it tests false.
std::function<void(const report::Document&)>& prontIntImpressora()
{
    static std::function<void(const report::Document&)> f;
    return f;
}

db::DataSet* prontIntCps() { return DadosAtendimento()->CPS1; }

bool prontIntAtendimento() { return prontIntCps()->active() && !prontIntCps()->isEmpty(); }

void prontIntImprime(const report::Document& doc)
{
    // A set function takes the place of the default printer altogether, including the error
    // message below.
    if (prontIntImpressora()) {
        prontIntImpressora()(doc);
        return;
    }
    QString erro;
    if (!report::print(doc, report::PrintOptions{}, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
}

}  // namespace

void setImpressora(std::function<void(const report::Document&)> impressora) { prontIntImpressora() = std::move(impressora); }

void BitBtn25Click(TCad_CPS* j)
{
    TPainelProntuario* painel = j->findChild<TPainelProntuario*>();
    if (!painel || !prontIntAtendimento()) return;
    db::Query q;
    NaPrincipal(q);
    // The first row is the one read, so of several summaries the one with the lowest CODIGO is
    // printed.
    q.setSql(QStringLiteral("SELECT CODIGO, A_MEDICO FROM ALTA WHERE CODIGOCPS = :CODIGOCPS ORDER BY CODIGO"));
    q.setParam(QStringLiteral("CODIGOCPS"), regra::inteiro(prontIntCps(), "CODIGOCPS"));
    q.open();
    // No discharge summary: nothing, and nothing said.
    if (q.isEmpty()) return;
    painel->alvo(QStringLiteral("alta.pdf"));
    TRelAlta rel;
    // The initials are those of the physician stored on the summary itself, not of the
    // attendance's physician.
    rel.Assinatura = receita::assinatura(regra::inteiro(&q, "A_MEDICO"), QStringLiteral("RUBRICA"));
    rel.AssinaturaHabilitada = !rel.Assinatura.isNull();
    // Just the value "N" turns this off; an empty parameter leaves it on.
    rel.QRLabel17 = LeParametro(QStringLiteral("assinapacalta")).trimmed() != QLatin1String("N");
    painel->saida(rel.Documento(regra::inteiro(&q, "CODIGO")));
    j->CaminhoPDF.clear();
}

void BitBtn20Click(TCad_CPS* j)
{
    TPainelProntuario* painel = j->findChild<TPainelProntuario*>();
    if (!painel || !prontIntAtendimento()) return;
    QList<int> numeros;
    {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT NUMERO FROM PRORROGACAO WHERE CODIGOCPS = :CODIGOCPS ORDER BY NUMERO"));
        q.setParam(QStringLiteral("CODIGOCPS"), regra::inteiro(prontIntCps(), "CODIGOCPS"));
        for (q.open(); !q.eof(); q.next()) numeros << q.field(0)->asInteger();
    }
    if (numeros.isEmpty()) {
        QApplication::beep();
        return;
    }
    // The requesting physician by the attendance's council number; asked once for all the requests.
    int medico = 0;
    const QString crm = regra::tx(prontIntCps(), "SOLCREMEB");
    if (!crm.isEmpty()) {
        db::Query m;
        NaPrincipal(m);
        m.setSql(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CREMEB = :CREMEB ORDER BY A_MEDICOS"));
        m.setParam(QStringLiteral("CREMEB"), crm);
        m.open();
        if (!m.isEmpty()) medico = m.field(0)->asInteger();
    }
    TRelProrrogacao rel;
    if (medico > 0 && painel->incluiAssinatura()) {
        rel.Assinatura = receita::assinatura(medico, QStringLiteral("RUBRICA"));
        rel.AssinaturaHabilitada = !rel.Assinatura.isNull();
    }
    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(j, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    const bool imprime = direto && direto->isChecked();
    int n = 0;
    for (const int numero : numeros) {
        // The counter rises before the document is built, so an empty document still uses up its
        // number: with the second of three empty, the names are "prorrogacao 1.pdf" and
        // "prorrogacao 3.pdf".
        painel->alvo(QStringLiteral("prorrogacao ") + QString::number(++n) + QStringLiteral(".pdf"));
        const report::Document doc = rel.Documento(numero);
        if (doc.pageCount() == 0) continue;
        // The tick for the printer gives way when the papers are being joined or a PDF path is
        // set.
        if (imprime && !j->UnirRelatorio && j->CaminhoPDF.isEmpty())
            prontIntImprime(doc);
        else
            painel->saida(doc);
    }
    j->CaminhoPDF.clear();
}

}  // namespace prontuariointernacao
