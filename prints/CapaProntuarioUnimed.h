#pragma once
// "PRONTUÁRIO - CAPA": the cover of one treatment of an admission's account,
// with its accommodation, the kind of process, the discharge of the part, the
// pending sectors and the treatment's observation. Its query reads the
// attendance and the treatment kind given as parameters; the part's
// observation and number come from the current row of the shared Inter2.
#include <QtCore/QString>
#include <memory>

#include "platform/report/Document.h"

namespace db {
class Query;
}

namespace capapront {

// The accommodation line with the "X" of the guide type ("2" APTO, "1" ENF, "+" UTI).
QString Acomodacao(const QString& tipoGuia);
// The three process lines with the "X" of the bill type: "2", "3", "4" UTI,
// "5" surgical, any other the open admission.
QString Processos(const QString& fatura);
// "Alta", "Obito"... by the part's discharge reason; "-" for any other.
QString MotivoAlta(const QString& motivo);
// " Medica ", " Enfermagem ", " Administrativa " for each flag "S", in that order.
QString Pendencia(const QString& medica, const QString& enfermagem, const QString& adm);

}  // namespace capapront

class TCapaProntuarioUnimed {
public:
    TCapaProntuarioUnimed();
    ~TCapaProntuarioUnimed();

    // Parameters `cps` and `tratamento`; the caller sets them and opens it.
    std::unique_ptr<db::Query> Paciente;

    // The cover over the open query.
    report::Document Prepara();
};
