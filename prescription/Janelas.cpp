#include "prescription/Janelas.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "pharmacy/ImpressoesPrescricao.h"
#include "platform/report/Document.h"
#include "platform/ui/WindowRegistry.h"
#include "prescription/AvisoCCIH.h"
#include "prescription/Cad_Aprasamento.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/Cad_Pres.h"
#include "prescription/Cad_PrescricaoPadrao.h"
#include "prescription/Cad_Solucoes.h"
#include "prescription/FiltroData.h"
#include "prescription/Ficha_PrescricaoItens.h"
#include "prescription/HorariosPrescricao.h"
#include "prescription/Pacote_Seleciona.h"

namespace prescription {

void registerWindows(ui::WindowRegistry& registro)
{
    // The pharmacy's order window prints the items sheet of a scheduled dose's prescription.
    farmacia::fichaItensPrescricao() = [](int n) {
        TFicha_PrescricaoItens ficha;
        ficha.SelecionaPrescricao(n);
        return ficha.Documento();
    };
    // The package item picker of the account and exam requests.
    registro.add<TPacote_Seleciona>();
    // The inpatient prescription: the menu "Prescrição" and the physician's record's "Gerar".
    registro.add<TCad_PrescricaoMed>();
    // The nursing staff's administration schedule ("Aprazamento de Enfermagem")
    // and the standard hours its generation reads.
    registro.add(QString::fromLatin1(TCad_Aprasamento::staticMetaObject.className()), [] { return static_cast<QWidget*>(TCad_Aprasamento::Cria()); });
    registro.add<THorariosPrescricao>();
    // The item phrases of each section ("Dados da Prescrição").
    registro.add<TCad_Pres>();
    // The standard solutions ("Soluções Padrões").
    registro.add<TCad_Solucoes>();
    // The professionals' model prescriptions ("Prescrição Modelo").
    registro.add<TCad_PrescricaoPadrao>();
    // The infection-control committee: "Controle CCIH" and "Medicamentos
    // Utilizados" (also the notice shown after login).
    registro.add<TFiltroData>();
    registro.add<TAvisoCCIH>();
}

}  // namespace prescription
