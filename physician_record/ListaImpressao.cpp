/*
 * Puts a print button into the physician's window and, on a click, turns the chosen professional
 * and calendar day into a list on paper or on screen. Liga connects the button to
 * SpeedButton6Click, which finds its inputs in the window by object name and lets
 * TListaAtendimento2 prepare the document.
 */
#include "physician_record/ListaImpressao.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "physician_record/Cad_CPSMed.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"
#include "prints/ListaAtendimento2.h"

namespace listaimp {

void SpeedButton6Click(TCad_CPSMed* janela)
{
    auto* codigo = janela->findChild<QLineEdit*>(QStringLiteral("w_Codigo"));
    auto* data = janela->findChild<QCalendarWidget*>(QStringLiteral("w_Data"));
    // toInt gives 0 for empty or non-numeric text, so both end in the same message as a missing
    // field.
    const int medico = codigo ? codigo->text().trimmed().toInt() : 0;
    if (medico == 0 || !data) {
        ui::information(QStringLiteral("Para prosseguir é necessário\rprimeiro selecionar um Profissional"));
        return;
    }
    auto* lista = ui::dialogoProprio<TListaAtendimento2>(janela);
    // A day without attendances prints nothing.
    if (!lista->Prepara(medico, data->selectedDate())) return;
    auto* direto = janela->findChild<QCheckBox*>(QStringLiteral("CheckBox15"));
    const bool imprime = direto && direto->isChecked();
    // A window that has set mostraImpressao takes over the output together with the print choice;
    // otherwise the document goes straight to the printer or the preview.
    if (janela->mostraImpressao) {
        janela->mostraImpressao(lista->Documento, imprime);
    } else if (imprime) {
        QString erro;
        if (!report::print(lista->Documento, report::PrintOptions{}, &erro))
            ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
    } else {
        report::preview(lista->Documento, janela);
    }
}

void Liga(TCad_CPSMed* janela)
{
    auto* layout = janela->findChild<QVBoxLayout*>(QStringLiteral("layoutCalendario"));
    if (!layout) return;
    auto* botao = new QPushButton(QStringLiteral(" --> Imprimir"));
    botao->setObjectName(QStringLiteral("SpeedButton6"));
    botao->setAutoDefault(false);
    layout->insertWidget(1, botao);
    // With janela as context the connection ends with the window, so the captured pointer is not
    // used after it.
    QObject::connect(botao, &QPushButton::clicked, janela, ui::guarded([janela] { SpeedButton6Click(janela); }));
}

}  // namespace listaimp
