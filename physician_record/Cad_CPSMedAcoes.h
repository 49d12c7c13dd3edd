#pragma once
// The side panel of actions of the record's attendance page: the physician's
// prescription ("Gerar"), the public system's 24-hour observation charge
// ("Cobrar Obs 24h"), the risk-classification sheet, the return appointment
// ("Retorno") and the online help.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <functional>

class QDialog;
class QWidget;
class TCad_CPSMed;

namespace acoesmed {

// The procedure "Cobrar Obs 24h" charges: group "03", code "01060029".
inline constexpr const char* GrupoObservacao = "03";
inline constexpr const char* CodigoObservacao = "01060029";

// Puts the side panel beside the record's pages and binds the buttons of the window.
void Liga(TCad_CPSMed* janela);

// "Gerar": the checks before a prescription; true when it may be opened
// (each refusal shows its message).
bool PodeGerarPrescricao(TCad_CPSMed* janela);
void Button1Click(TCad_CPSMed* janela);
// The professional's prescription of the attendance on that day (0: none).
int PrescricaoDoDia(int medico, int cps, const QDate& dia);
// The prescription "Gerar" opens: the professional's of today; 0 starts one.
int PrescricaoParaGerar(int medico, int cps);
void lancaobservacaoClick(TCad_CPSMed* janela);
// "Cobrar Sutura": the procedure of the company parameter "CodigoSuturaMed".
void suturaClick(TCad_CPSMed* janela);
// The public system's charge of a procedure by the logged-in physician.
void CobraProcedimentoSUS(const QString& grupo, const QString& codigoAmb);
void BtClassificacaoRiscoClick(TCad_CPSMed* janela);
void SpeedButton32Click(TCad_CPSMed* janela);
void BitBtn13Click(TCad_CPSMed* janela);
void SpeedButton10Click();
// The online help's address: the company parameter "EnderecoManual" (the
// manual's host) + "/manual/relatorio.asp?INDICE=229"; empty without a host.
QString EnderecoAjuda();

// Shows a modal dialog (tests replace it).
extern std::function<int(QDialog*)> mostraDialogo;

}  // namespace acoesmed
