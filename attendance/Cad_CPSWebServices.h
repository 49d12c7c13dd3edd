#pragma once
// The attendance's requests to its insurer's TISS web service: the
// beneficiary's eligibility (speed button SB4), the authorisation of an
// SP/SADT procedure ("Guia de Autorização", which writes the insurer's
// guide, password, date and validity into the attendance) and the
// cancellation of the attendance's guide ("Cancela Guia"). Each request is
// written by the window's TISS component (TissANS) in its private folder,
// posted and removed; the answer shows in the hidden memo w_Campo1, is kept
// as a file of its own in the installation's data folder and, for the
// eligibility and the authorisation, in the attendance's image bank.
#include <QtCore/QDate>
#include <QtCore/QString>

class TCad_CPS;

namespace wscps {

// One call of the window's creation: the button SB4 beside the card number,
// the component TissANS, the memo w_Campo1, the panel PanelMensagem and the
// handlers of the three buttons.
void Liga(TCad_CPS* janela);

void SB4Click(TCad_CPS* janela);
void webServiceAutorizacaoClick(TCad_CPS* janela);
void webserviceCancelaClick(TCad_CPS* janela);

// The folder under which the answers are kept ("XML/ELEGIBILIDADE",
// "XML/SOLICITAPROCEDIMENTO", "XML/CANCELAGUIA"): the installation's data
// folder of the workstation's user, never the program's folder. Tests point
// it elsewhere; empty goes back to the default.
void setPastaRespostas(const QString& pasta);
QString pastaRespostas();

// The time limit of a post (12 s); tests shorten it.
void setTempoLimite(int milissegundos);

// The password's validity as the insurer writes it ("yyyy-mm-dd");
// anything else is no date.
QDate ValidadeSenha(const QString& texto);

}  // namespace wscps
