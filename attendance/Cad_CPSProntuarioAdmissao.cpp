// The physician's admission note of the attendance on the record page: the
// documents panel's "Admissão" and the admission sheet of the QZ record.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuarioDocs.h"
#include "attendance/PainelProntuario.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/XRelAdmissaoMedica.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"

namespace prontuariodocs {

namespace {

// The attendance's latest admission note: its INDICE (0 when there is none)
// and the physician who wrote it (0 when the user is no physician).
struct NotaAdmissao {
    int indice = 0, medico = 0;
};

NotaAdmissao prontuarioAdmissaoNota()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 INDICE, USER1 FROM ADMISSAOMEDICA"),
                         QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE DESC")});
    q.setParam(QStringLiteral("CODIGOCPS"), receita::campoInteiro(cps, "CODIGOCPS"));
    q.open();
    if (q.isEmpty()) return {};
    NotaAdmissao n;
    n.indice = receita::campoInteiro(&q, "INDICE");
    admissaoprint::MedicoDoUsuario(receita::campoInteiro(&q, "USER1"), nullptr, &n.medico);
    return n;
}

// The window's print form of the note, kept; the QZ twin under a name of its own.
TRelAdmissaoMedica* prontuarioAdmissaoForm(TCad_CPS* j, bool qz)
{
    const QString nome = qz ? QStringLiteral("RelAdmissaoMedicaQZ") : QStringLiteral("RelAdmissaoMedica");
    auto* f = j->findChild<TRelAdmissaoMedica*>(nome, Qt::FindDirectChildrenOnly);
    if (!f) {
        f = qz ? new TRelAdmissaoMedicaQZ(j) : new TRelAdmissaoMedica(j);
        f->setObjectName(nome);
    }
    return f;
}

// Opens the note in the form, with the signature picture or without.
TRelAdmissaoMedica* prontuarioAdmissaoAbre(TCad_CPS* j, bool qz, int indice, const QImage& assinatura)
{
    TRelAdmissaoMedica* f = prontuarioAdmissaoForm(j, qz);
    f->xCodigoPac = receita::campo(DadosAtendimento()->CPS1, "CODIGOPAC");
    f->admissao->close();
    f->admissao->setParam(QStringLiteral("INDICE"), indice);
    f->admissao->open();
    f->AssinaturaAtiva = !assinatura.isNull();
    f->Assinatura = assinatura;
    return f;
}

QImage prontuarioAdmissaoImagem(int medico, const QString& nome)
{
    return medico > 0 ? receita::imagemBanco(QStringLiteral("medicos") + QString::number(medico), nome) : QImage();
}

}  // namespace

void BitBtn2Click(TCad_CPS* j)
{
    const NotaAdmissao nota = prontuarioAdmissaoNota();
    // Without an admission note there is nothing to print.
    if (nota.indice == 0) return;
    TPainelProntuario* painel = j->findChild<TPainelProntuario*>();
    if (painel) painel->alvo(QStringLiteral("admissão.pdf"));
    QImage rubrica = prontuarioAdmissaoImagem(nota.medico, QStringLiteral("RUBRICA"));
    // Asked only when there is a picture to add.
    if (!rubrica.isNull() && painel && !painel->incluiAssinatura()) rubrica = QImage();
    TRelAdmissaoMedica* f = prontuarioAdmissaoAbre(j, false, nota.indice, rubrica);
    f->PaginaInicial = 0;
    saida(j, f->Documento());
    j->CaminhoPDF.clear();
}

report::Document AdmissaoQZ(TCad_CPS* j, int paginaInicial)
{
    const NotaAdmissao nota = prontuarioAdmissaoNota();
    if (nota.indice == 0) return {};
    // As the internment sheet: the physician's signature picture in whole-record mode only.
    const QImage assinatura = j->prontuariototal ? prontuarioAdmissaoImagem(nota.medico, QStringLiteral("ASSINATURA")) : QImage();
    TRelAdmissaoMedica* f = prontuarioAdmissaoAbre(j, true, nota.indice, assinatura);
    f->PaginaInicial = paginaInicial;
    return f->Documento();
}

}  // namespace prontuariodocs
