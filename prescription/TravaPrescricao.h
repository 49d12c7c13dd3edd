#pragma once
// Locking a prescription ("Travar"): the header is marked printed and
// locked, the medicines added since the last lock become the next part, and
// the work that follows from the prescription is set off: imaging
// appointments and insurer authorisation requests for its exam requests,
// X-ray exam requests with an accession number and the account charges of
// its procedures. Every database write of one lock is one unit of work: a
// failure leaves the prescription as it was and is told to the user.
#include <QtCore/QString>
#include <functional>

class TCad_PrescricaoMed;
class TJustificativa;

namespace travaprescricao {

// The four ways a prescription is locked: the button, and the automatic,
// asked and quiet locks of the print command.
enum class Variante { Botao, Automatica, Perguntada, Silenciosa };

// Imaging modality of an exam code (compared as text, bounds included).
enum class Modalidade { Nenhuma, RX, US, TC, RM };
Modalidade ModalidadeExame(const QString& codigo);
// The company parameter naming the agenda of a modality (empty for none).
QString ParametroAgenda(Modalidade m);

// Medicines of the prescription without a part number.
bool ExisteItemSemParcela(int nota);

// The question of the button and of the asked lock.
QString PerguntaTrava();

// The lock procedure in one of its variants on the prescription the window
// shows. True when the prescription was locked by this run.
bool Travar(TCad_PrescricaoMed* janela, Variante v);

// The button "Travar".
void Button6Click(TCad_PrescricaoMed* janela);

// Puts the lock, print, sign and AI buttons and the print check boxes into
// the window's bottom panel.
void Liga(TCad_PrescricaoMed* janela);

// The justification of an exam the insurer authorises: shows the dialog
// (tests replace it). The dialog cannot be left with an empty text.
using MostraJustificativa = std::function<void(TJustificativa&)>;
void setMostraJustificativa(MostraJustificativa f);

}  // namespace travaprescricao
