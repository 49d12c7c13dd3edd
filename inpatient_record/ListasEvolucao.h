#pragma once
// The evolution lists that widen from the attendance in the header to every
// attendance of its patient: which box does it on which page, and the list's
// filter line either way.
#include <QtCore/QString>
#include <QtGui/QColor>

namespace listasevolucao {

struct CaixaTudo {
    const char* caixa;      // the check box's object name
    const char* lista;      // the list it widens (the box stands above it)
    const char* rotulo;
    const char* tipo;       // TIPO of the page's evolutions
    bool desdeInicio;       // each evolution from its own attendance's start onward
};

// The five lists that widen.
extern const CaixaTudo kCaixasTudo[5];
// The box of the list of a TIPO (null: that list does not widen).
const CaixaTudo* caixaDoTipo(const QString& tipo);
// The filter line of a widened list (parameter CODIGOPAC: the patient).
QString linhaTudoDoPaciente(const CaixaTudo& c);

// The colours of a cell of the physicians' evolution list: a row of an
// earlier attendance (widened list) is money green on black whatever its
// state; a row of the attendance in the header takes the highlight when its
// cell has a state, else light grey on odd record numbers (`linha` counts
// from 0, record 1) and white on even ones. `realce`/`realceTexto`: the
// palette's highlight colours.
struct CoresCelula {
    QColor fundo;
    QColor texto;
};
CoresCelula coresDaEvolucaoMedica(const QString& atendimentoDaLinha, const QString& atendimento, bool comEstado, int linha,
                                  const QColor& realce, const QColor& realceTexto);

}  // namespace listasevolucao
