#include "prescription/Janelas.h"

#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "prescription/CCIH.h"
#include "prescription/EscolhaTipoEvolucao.h"
#include "prescription/IncPrescricao.h"
#include "prescription/IncluirPacoteCPS6.h"
#include "prescription/InsMedPrescricao.h"
#include "prescription/Justificativa.h"
#include "prescription/ListaDiluentes.h"
#include "prescription/PrescricaoModelo.h"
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
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString prescricao = QStringLiteral("Prescrição");
    registro.add<TCCIH>(prescricao);
    registro.add<TIncPrescricao>(prescricao);
    registro.add<TEscolhaTipoEvolucao>(prescricao);
    registro.add<TIncluirPacoteCPS6>(prescricao);
    registro.add<TJustificativa>(prescricao);
    registro.add<TPrescricaoModelo>(prescricao);
    // The medication's details and its diluents, on the items of the newest
    // prescription (their dataset goes with the dialog).
    const auto itensDaPrescricao = [] {
        auto* itens = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura);
        itens->setObjectName(QStringLiteral("NotaMed2"));
        itens->setSql(QStringLiteral("SELECT * FROM NOTAMED2 WHERE A_NOTAMED = (SELECT MAX(A_NOTAMED) FROM NOTAMED) ORDER BY ORDEM, SEQUENCIA"));
        itens->setModifySql(QStringLiteral("UPDATE NOTAMED2 SET POSOLOGIA = :POSOLOGIA, VIA = :VIA, SENECESSARIO = :SENECESSARIO, "
                                           "COMPACIENTE = :COMPACIENTE, NAOPADRAO = :NAOPADRAO WHERE SEQUENCIA = :OLD_SEQUENCIA"));
        itens->keyFields = QStringLiteral("SEQUENCIA");
        itens->open();
        return itens;
    };
    registro.add(QStringLiteral("TInsMedPrescricao"), prescricao, [itensDaPrescricao] {
        db::DataSet* itens = itensDaPrescricao();
        auto* w = new TInsMedPrescricao(itens);
        itens->setParent(w);
        return w;
    });
    registro.add(QStringLiteral("TListaDiluentes"), prescricao, [itensDaPrescricao] {
        db::DataSet* itens = itensDaPrescricao();
        auto* w = new TListaDiluentes(itens);
        itens->setParent(w);
        return w;
    });
}

}  // namespace prescription
