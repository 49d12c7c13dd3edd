/*
 * Fills in two callbacks of the shared Quadro: one creates a TfrProntuario on the given page, the
 * other enters that frame and then loads codigopac, ignoring a widget of another type.
 */
#include "physician_record/ProntuarioBoletim.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "physician_record/ListaProntuario.h"
#include "surgery/BoletimCirurgico.h"

namespace physician_record {

void registraProntuarioBoletim()
{
    boletimprontuario::Quadro& q = boletimprontuario::quadro();
    q.cria = [](QWidget* pagina) -> QWidget* { return new TfrProntuario(pagina); };
    q.carrega = [](QWidget* quadro, const QString& codigopac) {
        auto* historico = qobject_cast<TfrProntuario*>(quadro);
        if (!historico) return;
        historico->FrameEnter();
        historico->LoadProntuario(codigopac);
    };
}

}  // namespace physician_record
