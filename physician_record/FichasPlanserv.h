#pragma once
// The endocrinopathy programme's report forms in the insurer's layout:
// the nutritionist's initial report (TRelConsultaIniNutri, "ANEXO IV"), the
// nutritionist's follow-up report (TFicha_Nutri_Sub) and the
// endocrinologist's initial report (TFicha_Endoc_Inicial, "ANEXO II"), with
// boxes in the insurer's order and the "X" marks in the right box. A null
// or closed programme row prints the data boxes empty, to be filled by hand.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtGui/QImage>

#include "physician_record/FichasEspecialidade.h"

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace fichasesp {

// The row `nutri` (REL_MED_NUTRI of the attendance) on the initial report.
report::Document RelConsultaIniNutri(db::Query* nutri, const Atendimento& a, const QImage& assinatura);
// The same row on the follow-up report.
report::Document FichaNutriSub(db::Query* nutri, const Atendimento& a, const QImage& assinatura);
// The row `endo` (REL_MED_ENDO of the attendance) on the endocrinologist's initial report.
report::Document FichaEndocInicial(db::Query* endo, const Atendimento& a, const QImage& assinatura);

// The description of a CID-10 code in the catalogue, whatever its case; empty when absent.
QString DescricaoCid(const QString& cid);

}  // namespace fichasesp
